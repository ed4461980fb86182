#pragma once
// What the steps of the synchronisation share: the run's context (its two
// connections, its progress window, its last-synchronisation day and the customer
// lookups), the value forms of the uploaded rows, the server transaction guard and
// the sender of ticket lines.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/puntos.h"

namespace teskpos {

class frmUpdt;

namespace sincro {

// A step that cannot go on: the run takes its failed ending and says why.
class Fallo : public std::runtime_error {
public:
    explicit Fallo(const QString& motivo)
        : std::runtime_error(motivo.toStdString()), motivo_(motivo)
    {
    }
    const QString& Motivo() const { return motivo_; }

private:
    QString motivo_;
};

// ---------------------------------------------------------------- value forms

// The text of a column: "" for Null, otherwise its trimmed text.
QString Texto(const QVariant& valor);
// A whole number read from a value: the leading number of its text, 0 when none.
qint64 Entero(const QVariant& valor);
// The six-character code of a product: the last six characters of "000000" and
// the code (7 -> "000007").
QString CodigoProducto(const QVariant& cProdCode);
// The six-digit document number: the number of cDocCodigo, zeros in front, the
// last six digits (58 -> "000058").
QString NumeroDocumento(const QVariant& cDocCodigo);
// A date-time value of the local database ("YYYY-MM-DD[ HH:MM:SS]") as its day,
// or an invalid date.
QDate DiaLocal(const QVariant& valor);
// A day as the local database writes it, "YYYY-MM-DD".
QString TextoDia(const QDate& dia);
// The local clock as the local database writes it, "YYYY-MM-DD HH:MM:SS".
QString AhoraLocal();

// A PostgreSQL array literal of texts or numbers, for "= ANY (?::text[])".
QString ArregloTextos(const QStringList& textos);
QString ArregloEnteros(const QList<qint64>& numeros);

// ---------------------------------------------------------------- customers

// The customer of each card, asked of the customer database once per card and
// site in a run. A card-less line has no customer (the defaults, no query). When
// the customer database cannot be reached, its message is shown once and every
// line goes up with the defaults.
class BuscadorClientes {
public:
    ClienteTarjeta Buscar(const QString& tarjeta, const QString& idLocal);

private:
    QHash<QString, ClienteTarjeta> conocidos_;
    bool intentado_ = false;
};

// ---------------------------------------------------------------- the run

struct Contexto {
    clsConexion& servidor;
    clsConexion& local;
    QString sCaja;
    QString sAlmacen;
    // The day of the last finished synchronisation; invalid on the first one.
    QDate dFechaSincro;
    // The window the steps write into (the re-sending of a day writes without
    // showing it).
    frmUpdt* ventana = nullptr;
    BuscadorClientes clientes;

    void Linea(const QString& texto) const;
    void Barra(int incremento) const;
    void Refrescar() const;
};

// ---------------------------------------------------------------- transactions

// A transaction on the back office: begun here, rolled back when it goes out of
// scope without a commit (a failed step never leaves one open).
class TransaccionServidor {
public:
    explicit TransaccionServidor(clsConexion& cnn);
    ~TransaccionServidor();
    TransaccionServidor(const TransaccionServidor&) = delete;
    TransaccionServidor& operator=(const TransaccionServidor&) = delete;

    // Throws Fallo when the commit fails.
    void Confirmar();

private:
    clsConexion& cnn_;
    bool abierta_ = false;
};

// Runs `trabajo` inside a savepoint of the open transaction: kept when it answers
// true, undone when it answers false. A savepoint that cannot be set or released
// means the connection is gone: Fallo.
bool EnPuntoGuardado(clsConexion& cnn, const std::function<bool()>& trabajo);

// Throws Fallo when the back-office connection was lost (after a failed statement).
void RevisarConexionServidor(const clsConexion& cnn);

// A transaction of the local database around a stretch of statements that stand
// each on its own (a failed one costs only its own row): committed at the end,
// also when the stretch throws.
void EnTransaccionLocal(clsConexion& local, const std::function<void()>& trabajo);

// ---------------------------------------------------------------- ticket lines

// One ticket line on its way to the back office.
struct LineaTicket {
    qint64 nOperID = 0;   // the local cOperID, the line's key on the back office with the desk
    QString sOperCode;    // the text of cOperCode
    QVariantList valores; // the values after cOperID and cOperIdLocal, in kColumnasLinea order
};

// The line of a local Operacion row (row `fila` of `rs`) with its customer.
LineaTicket LineaDeFila(const clsRecordset& rs, int fila, const ClienteTarjeta& cliente);

// The local cOperID of the lines the back office already holds for the desk.
QSet<qint64> LineasEnServidor(clsConexion& cnn, const QString& sCaja, const QList<qint64>& ids);

// What became of a line sent.
struct EnvioLinea {
    bool bEnviada = false;
    qint64 nServidor = 0; // its back-office cOperID (the one tried, when it failed)
    QString sSql;         // the single-line statement with its values (for the log)
};

// Inserts the lines into the back office's Operacion inside the open transaction,
// numbered after the desk's highest cOperID, in their order, with the sent flag
// `bandera` ('0' an upload, '1' a day sent again). Many lines go in one statement;
// when such a statement fails its lines go one by one, each in a savepoint of its
// own, so that a bad line costs only itself. Fallo when the connection is lost.
std::vector<EnvioLinea> EnviarLineas(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                     const std::vector<LineaTicket>& lineas);

// ---------------------------------------------------------------- parallel operations

// One parallel operation on its way to the back office, with its product lines.
struct OperacionParalelaServidor {
    QString sOperCode;
    QVariantList valores;                // after the desk, in kColumnasParalela order, without the sent flag
    std::vector<QVariantList> productos; // after the desk and the code, in kColumnasProductoParalelo order
};

// The operation of a local OperacionParalela row (row `fila` of `rs`).
OperacionParalelaServidor ParalelaDeFila(const clsRecordset& rs, int fila, const ClienteTarjeta& cliente);
// A product line of a local OperacionParalelaProducto row.
QVariantList ProductoParaleloDeFila(const clsRecordset& rs, int fila);

enum class ResultadoParalela {
    Enviada,   // inserted now with its product lines
    YaEstaba,  // the back office holds it already (desk and code): nothing added
    FalloOperacion, // its insert failed
    FalloProducto,  // a product line failed: nothing of it stays
    FalloBorrado    // the old product lines could not be deleted: nothing of it stays
};

// Sends one operation inside the open transaction, in a savepoint of its own:
// the operation, then (for an operation the back office did not hold) the
// deletion of the desk's old lines of that code and its product lines. Fallo when
// the connection is lost.
ResultadoParalela EnviarParalela(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                 const OperacionParalelaServidor& op);

// The Histdescuentos record of a discounted line: false when it could not be
// written (its message shown).
bool GrabarHistDescuento(clsConexion& local, const QVariant& fecha, const QString& serie, const QString& numero,
                         const QString& producto, const QVariant& descuento, const QString& anulado);

// The site of a parallel operation: the idLocal of the ticket row with the same
// code on the same day ("0" when there is none or the query fails). With
// bHistorico the history table is searched too.
QString ObtenerLocalOperacion(const QString& cOperCode, const QVariant& fecha, bool bHistorico = false);

// The documents (series and six-digit number) of the desk found in the back
// office's current accounts among `documentos` ("serie" "|" "número").
QSet<QString> DocumentosEnCuentaCorriente(clsConexion& cnn, const QString& sCaja, const QSet<QString>& documentos);
inline QString ClaveDocumento(const QString& serie, const QString& numero)
{
    return serie + QLatin1Char('|') + numero;
}

} // namespace sincro
} // namespace teskpos
