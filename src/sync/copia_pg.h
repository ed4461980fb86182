#pragma once
// Rows sent to the back office in one go: COPY ... FROM STDIN on the open server
// connection (inside its transaction, when one is open), the way PostgreSQL takes
// many rows fastest. The rows are written into the COPY's text format as they are
// added, so that a large upload does not hold its values twice.
//
//   LoteCopia lote(3);
//   lote.Agregar({fila, QString("B01"), 15.5});
//   if (!CopiarLote(cnn, "subida_operacion", {"fila", "serie", "monto"}, lote, &error)) ...
//
// Values: a null QVariant is SQL NULL; numbers are written with a point and every
// digit they have; dates and date-times in ISO form; text as it is (tabs, line
// breaks and backslashes escaped). The receiving table decides the types: a
// staging table of text columns takes every row, and its rows are cast when they
// move on, where a bad value costs only its own row.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>
#include <algorithm>
#include <vector>

namespace teskpos {

class clsConexion;

class LoteCopia {
public:
    explicit LoteCopia(int columnas)
        : columnas_(columnas)
    {
    }

    // One row: exactly as many values as the lot has columns.
    void Agregar(std::initializer_list<QVariant> valores);
    void Agregar(const QVariantList& valores);
    // The same row written a value at a time, in column order, then ended (a
    // text is written as the same text in a QVariant is).
    void Poner(const QVariant& valor);
    void Poner(qint64 numero);
    void Poner(const QString& texto);
    void FinFila();

    int Filas() const { return filas_; }
    bool Vacio() const { return filas_ == 0; }
    QByteArrayView Texto() const { return QByteArrayView(texto_.data(), static_cast<qsizetype>(usado_)); }
    // Forgets the text written so far (the rows it holds were sent), keeping
    // the count of rows.
    void VaciarTexto() { usado_ = 0; }

    // A value in the COPY text format (without the separator).
    static QByteArray Valor(const QVariant& valor);

private:
    // Room for `n` more bytes at the end of the text (written, then counted).
    char* Espacio(size_t n)
    {
        if (usado_ + n > texto_.size())
            texto_.resize(std::max(texto_.size() * 2, usado_ + n + 4096));
        return texto_.data() + usado_;
    }
    void Separar()
    {
        if (enFila_++ > 0)
            *Espacio(1) = '\t', ++usado_;
    }
    void Cifras(qint64 numero);
    void Decimal(double numero);
    void Texto(const QString& texto);
    void Bytes(const char* datos, size_t n);

    int columnas_;
    int filas_ = 0;
    int enFila_ = 0;          // values of the row being written
    std::vector<char> texto_; // its first usado_ bytes are the text
    size_t usado_ = 0;
};

// Sends the lot into `tabla` (its `columnas`, in the lot's order). False with the
// server's reason in `error` when the COPY failed; the open transaction is then
// aborted on the server (undo it, or the savepoint around the call).
bool CopiarLote(clsConexion& cnn, const QString& tabla, const QStringList& columnas, const LoteCopia& lote,
                QString* error = nullptr);

// A COPY under way: the rows go to the server a piece at a time while the next
// ones are written, so that the server stores the first rows of a large lot
// while the program still makes the last. The whole COPY, from its opening to
// Terminar, runs under the connection's bound on a statement. What Terminar
// reports is what CopiarLote reports for the same rows; a COPY that is never
// finished is abandoned (the server's transaction is aborted, as a failed COPY
// leaves it).
//
//   CopiaEnCurso copia(cnn, "Operacion", columnas);
//   for (...) copia.Agregar({...});
//   if (!copia.Terminar(&error)) ...
class CopiaEnCurso {
public:
    CopiaEnCurso(clsConexion& cnn, const QString& tabla, const QStringList& columnas);
    ~CopiaEnCurso();
    CopiaEnCurso(const CopiaEnCurso&) = delete;
    CopiaEnCurso& operator=(const CopiaEnCurso&) = delete;

    // One row: exactly as many values as the COPY has columns.
    void Agregar(const QVariantList& valores);
    // The same row written a value at a time (LoteCopia::Poner), then ended.
    LoteCopia& Fila() { return lote_; }
    void FinFila();
    int Filas() const { return lote_.Filas(); }
    // Sends the last rows and the COPY's end without waiting: the server goes on
    // storing them while the caller does other work (no other statement goes on
    // the connection until Terminar).
    void Cerrar();
    // After Cerrar, without waiting: whether the server is still storing the
    // rows (false once it has answered, or when the connection failed: Terminar
    // tells how it went).
    bool Guardando();
    // Ends the COPY (closing it when Cerrar did not) and waits for the server:
    // true when it took every row.
    bool Terminar(QString* error = nullptr);

private:
    friend bool CopiarLote(clsConexion&, const QString&, const QStringList&, const LoteCopia&, QString*);
    // Sends text of whole rows (once a piece failed, nothing more is sent).
    void Enviar(QByteArrayView texto);

    struct Estado;
    std::unique_ptr<Estado> e_;
    LoteCopia lote_;
};

// The rows of a query on the back office, read in one go through the
// connection's own client library (the master downloads bring many thousand):
// the same rows and values a query through the data-access layer gives - whole
// numbers, decimals, texts, days and moments, Null as an invalid value - with
// the columns found by name without regard to case.
class ResultadoPg {
public:
    ResultadoPg() = default;
    explicit ResultadoPg(void* resultado);
    ResultadoPg(ResultadoPg&& otro) noexcept;
    ResultadoPg& operator=(ResultadoPg&& otro) noexcept;
    ResultadoPg(const ResultadoPg&) = delete;
    ResultadoPg& operator=(const ResultadoPg&) = delete;
    ~ResultadoPg();

    int RecordCount() const;
    int ColumnCount() const;
    int IndiceColumna(const QString& nombre) const;
    QVariant Valor(int fila, int columna) const;

private:
    void* resultado_ = nullptr; // PGresult
};

// Runs `sql` with `valores` bound to its "?" in order. std::nullopt when it
// failed: the server's message, " - " and the statement are shown, as for every
// failed query.
std::optional<ResultadoPg> ConsultarPg(clsConexion& cnn, const QString& sql, const QVariantList& valores = {});

// A query's rows as the server sends them, one at a time: the program works on
// the first rows while the server still makes the next ones (a master download
// stores each article while the server reads the following). The whole reading,
// from the query to its last row, runs under the connection's bound on a
// statement. It ends at the last row or at a failure: Fallida and Motivo tell
// (the server's message; a lost connection is released as for any statement).
// A reading left before its end cancels the query.
//
//   LecturaPg lectura(cnn, "SELECT ...", {valor});
//   while (lectura.Siguiente()) { lectura.Fila().Valor(0, columna) ... }
//   if (lectura.Fallida()) ...
class LecturaPg {
public:
    LecturaPg(clsConexion& cnn, const QString& sql, const QVariantList& valores = {});
    ~LecturaPg();
    LecturaPg(const LecturaPg&) = delete;
    LecturaPg& operator=(const LecturaPg&) = delete;

    // The next row into Fila(); false at the end of the rows or on a failure.
    bool Siguiente();
    // The current row: row 0 of a result with the query's columns.
    const ResultadoPg& Fila() const { return fila_; }
    bool Fallida() const;
    QString Motivo() const;

private:
    void Terminar(const QString& motivo);

    struct Estado;
    std::unique_ptr<Estado> e_;
    ResultadoPg fila_;
};

} // namespace teskpos
