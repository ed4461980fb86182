/*
 * Streams rows to PostgreSQL with COPY and reads query results directly through libpq, on the
 * connection a clsConexion already has open. LoteCopia turns values into COPY text; CopiaEnCurso
 * sends that text in pieces and learns the server's verdict in Terminar. ConsultarPg waits for a
 * whole result, while LecturaPg fetches one row at a time into a ResultadoPg, which owns its
 * PGresult. A connection carries one command at a time, so pending results are read to the end
 * before the next one starts. A wait cut by LimiteSentencia or a broken connection is reported
 * through DBAdmin.
 */
#include "sync/copia_pg.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <libpq-fe.h>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/limite_servidor.h"

namespace teskpos {

namespace {

// The libpq connection under a QPSQL connection (nullptr for any other).
PGconn* ConexionPg(clsConexion& cnn)
{
    // A closed connection gives nullptr too, so the callers test the handle before they use it and
    // answer with their own message.
    return cnn.EstaAbierta() && !cnn.EsLocal() ? ConexionPq(cnn.Bd()) : nullptr;
}

QString ErrorPg(PGconn* pg, PGresult* r = nullptr)
{
    // The text belongs to the result or the connection; it is copied into a QString here, so the
    // caller may clear the result afterwards.
    const char* texto = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    return QString::fromUtf8(texto).trimmed();
}

// Sends `n` bytes of the COPY text in pieces libpq takes without copying much.
bool EnviarTexto(PGconn* pg, const char* datos, qsizetype n)
{
    // PQputCopyData takes an int length, so a large text has to be cut: 2500000 bytes go as
    // 1048576, 1048576 and 402848. Pieces may end in the middle of a row, since COPY reads them as
    // one stream.
    constexpr qsizetype kTrozo = 1 << 20;
    for (qsizetype hecho = 0; hecho < n; hecho += kTrozo) {
        const int trozo = static_cast<int>(std::min(kTrozo, n - hecho));
        if (PQputCopyData(pg, datos + hecho, trozo) != 1)
            return false;
    }
    return true;
}

} // namespace

// Gives one field in COPY's text format. Null becomes the marker \N, while an empty text stays an
// empty field, so the two remain distinct on the server.
QByteArray LoteCopia::Valor(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QByteArrayLiteral("\\N");
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back as the same double, so 0.1 goes as "0.1" and not with
        // a tail of digits.
        return QByteArray::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QByteArray::number(valor.toLongLong());
    case QMetaType::Bool:
        // Booleans go as 1 or 0, which suits both a numeric and a boolean column in COPY's text
        // input.
        return valor.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::QDate:
        return valor.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    default:
        break;
    }
    const QByteArray texto = valor.toString().toUtf8();
    // Only these four characters need escaping: a tab ends a field, a line break ends a row and a
    // backslash starts an escape. Without it a text that reads \N would arrive as Null; escaped,
    // it goes as \\N and stays text.
    if (std::none_of(texto.begin(), texto.end(), [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }))
        return texto;
    QByteArray escrito;
    escrito.reserve(texto.size() + 8);
    for (const char c : texto) {
        switch (c) {
        case '\\': escrito += "\\\\"; break;
        case '\t': escrito += "\\t"; break;
        case '\n': escrito += "\\n"; break;
        case '\r': escrito += "\\r"; break;
        default: escrito += c;
        }
    }
    return escrito;
}

void LoteCopia::Bytes(const char* datos, size_t n)
{
    std::memcpy(Espacio(n), datos, n);
    usado_ += n;
}

void LoteCopia::Cifras(qint64 numero)
{
    // A 64-bit number takes at most 20 characters with its sign, so 24 always hold it and the
    // result of to_chars needs no check.
    char* d = Espacio(24);
    usado_ += static_cast<size_t>(std::to_chars(d, d + 24, numero).ptr - d);
}

void LoteCopia::Decimal(double v)
{
    // A whole amount of up to five digits is written as its digits, which is
    // its shortest form too (from 100000 on the shortest may be "1e+05").
    if (std::abs(v) < 1e5 && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
        // 12.0 goes as "12" by this path, and 12.5 falls through to to_chars. Negative zero is
        // kept out because the integer conversion would lose its sign.
        Cifras(static_cast<qint64>(v));
        return;
    }
    // The shortest form of a double has at most 24 characters, so 32 leave room to spare.
    char* d = Espacio(32);
    usado_ += static_cast<size_t>(std::to_chars(d, d + 32, v).ptr - d);
}

// A text in UTF-8 with its backslashes, tabs and line breaks escaped; plain
// ASCII (the common case) is written in place, without a text of its own.
void LoteCopia::Texto(const QString& t)
{
    // One byte per UTF-16 unit is enough while the text is plain ASCII; the branch below asks for
    // more room once that stops being true.
    char* d = Espacio(static_cast<size_t>(t.size()));
    const QChar* u16 = t.constData();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = u16[i].unicode();
        if (u >= 0x80 || u == '\\' || u == '\t' || u == '\n' || u == '\r') {
            // The rest goes as UTF-8 (the escaped bytes never occur inside a
            // character of more than one byte).
            usado_ = static_cast<size_t>(d - texto_.data());
            const QByteArray resto = QStringView(t).mid(i).toUtf8();
            // Twice the size covers the worst case, where each byte is escaped into two. For an
            // "a", a tab and an "ñ", the "a" is already written, the rest is 3 bytes, 6 are
            // reserved and 4 are used.
            d = Espacio(2 * static_cast<size_t>(resto.size()));
            for (const char c : resto) {
                switch (c) {
                case '\\': *d++ = '\\', *d++ = '\\'; break;
                case '\t': *d++ = '\\', *d++ = 't'; break;
                case '\n': *d++ = '\\', *d++ = 'n'; break;
                case '\r': *d++ = '\\', *d++ = 'r'; break;
                default: *d++ = c;
                }
            }
            break;
        }
        *d++ = static_cast<char>(u);
    }
    usado_ = static_cast<size_t>(d - texto_.data());
}

void LoteCopia::Poner(qint64 numero)
{
    Separar();
    Cifras(numero);
}

void LoteCopia::Poner(const QString& texto)
{
    Separar();
    Texto(texto);
}

void LoteCopia::Poner(const QVariant& valor)
{
    Separar();
    // The common kinds written in place, without a text of their own.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Int:
        // Reading through constData with a fixed type is valid only because the switch has just
        // matched the stored type; a new case must cast to exactly its own type.
        Cifras(*static_cast<const int*>(valor.constData()));
        return;
    case QMetaType::LongLong:
        Cifras(*static_cast<const qlonglong*>(valor.constData()));
        return;
    case QMetaType::Double:
        Decimal(*static_cast<const double*>(valor.constData()));
        return;
    case QMetaType::QString:
        Texto(*static_cast<const QString*>(valor.constData()));
        return;
    default:
        break;
    }
    // Kinds without a case above, Null among them, take the slower path through a temporary text.
    const QByteArray escrito = Valor(valor);
    Bytes(escrito.constData(), static_cast<size_t>(escrito.size()));
}

void LoteCopia::FinFila()
{
    // A row must hold one value per column, or the server would reject the COPY; the assertion
    // checks it in debug builds only.
    Q_ASSERT(enFila_ == columnas_);
    *Espacio(1) = '\n', ++usado_;
    enFila_ = 0;
    ++filas_;
}

void LoteCopia::Agregar(std::initializer_list<QVariant> valores)
{
    Q_ASSERT(static_cast<int>(valores.size()) == columnas_);
    for (const QVariant& v : valores)
        Poner(v);
    FinFila();
}

void LoteCopia::Agregar(const QVariantList& valores)
{
    Q_ASSERT(valores.size() == columnas_);
    for (const QVariant& v : valores)
        Poner(v);
    FinFila();
}

// The rows of a COPY under way go to the server in pieces of about this size.
constexpr qsizetype kTrozoCopia = 128 * 1024;

namespace {

// What a COPY under way and a reading row by row hold of their connection: the
// client library's handle, the bound on the wait and the reason of a failure.
struct EnConexion {
    explicit EnConexion(clsConexion& c)
        : cnn(c)
    {
    }
    clsConexion& cnn;
    PGconn* pg = nullptr;
    // Present only while a command is being waited for; it is read for the reason of a cut before
    // it is reset.
    std::optional<LimiteSentencia> limite;
    QString motivo;
};

} // namespace

struct CopiaEnCurso::Estado : EnConexion {
    using EnConexion::EnConexion;
    // Stays false when the connection is closed or the server refuses the COPY; sending and
    // closing then do nothing, and Terminar returns false with the reason.
    bool abierta = false;   // the server takes the COPY's rows
    bool enviado = true;    // every piece went
    bool cerrada = false;   // its end went (the server finishes on its own)
    // Set by the first Terminar, so later calls repeat the same answer without touching the
    // connection.
    bool terminada = false;
    bool ok = false;
};

CopiaEnCurso::CopiaEnCurso(clsConexion& cnn, const QString& tabla, const QStringList& columnas)
    : e_(std::make_unique<Estado>(cnn))
    , lote_(static_cast<int>(columnas.size()))
{
    // From here until Terminar or the destructor, the connection is in COPY mode and must not be
    // given other statements.
    e_->pg = ConexionPg(cnn);
    if (!e_->pg) {
        e_->motivo = QStringLiteral("La conexión con el servidor no está abierta.");
        return;
    }
    // The whole COPY waits for the server within the bound, as any statement.
    e_->limite.emplace(cnn.Bd());
    // Whatever an earlier statement left unread goes first (the connection takes
    // one command at a time).
    while (PGresult* pendiente = PQgetResult(e_->pg))
        PQclear(pendiente);
    const QByteArray sql =
        (QStringLiteral("COPY ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) + QStringLiteral(") FROM STDIN"))
            .toUtf8();
    // PQexec may return a null result, which PQresultStatus counts as a fatal error; ErrorPg then
    // takes the connection's message and PQclear accepts the null.
    PGresult* r = PQexec(e_->pg, sql.constData());
    if (PQresultStatus(r) == PGRES_COPY_IN)
        e_->abierta = true;
    else
        e_->motivo = ErrorPg(e_->pg, r);
    PQclear(r);
}

CopiaEnCurso::~CopiaEnCurso()
{
    if (!e_->terminada && e_->abierta) {
        // Ending with an error text makes the server discard the rows sent. After Cerrar the
        // normal end has already gone, so the rows may still be stored even if Terminar was never
        // called.
        if (!e_->cerrada)
            PQputCopyEnd(e_->pg, "copia abandonada");
        // Reading until null takes the connection out of COPY mode; without it the next command
        // would be refused.
        while (PGresult* fin = PQgetResult(e_->pg))
            PQclear(fin);
    }
}

void CopiaEnCurso::Enviar(QByteArrayView texto)
{
    // After the first failed piece nothing more is sent, so `motivo` keeps the original reason.
    if (!e_->abierta || !e_->enviado || texto.isEmpty())
        return;
    if (!EnviarTexto(e_->pg, texto.constData(), texto.size())) {
        e_->enviado = false;
        e_->motivo = ErrorPg(e_->pg);
    }
}

void CopiaEnCurso::Agregar(const QVariantList& valores)
{
    for (const QVariant& v : valores)
        lote_.Poner(v);
    FinFila();
}

void CopiaEnCurso::FinFila()
{
    lote_.FinFila();
    // Checked only at the end of a row, so a piece holds whole rows and can pass the limit by part
    // of its last one: 131000 bytes plus a row of 200 go together as 131200.
    if (lote_.Texto().size() >= kTrozoCopia) {
        Enviar(lote_.Texto());
        // Emptied even when sending has failed, so a long run of rows does not pile up in memory.
        lote_.VaciarTexto();
    }
}

// Sends the rows still in the lot and the end mark, without waiting for the server to store them.
// Rows must not be added afterwards; the caller can do other work and poll Guardando before asking
// Terminar for the outcome.
void CopiaEnCurso::Cerrar()
{
    if (e_->cerrada || e_->terminada || !e_->abierta)
        return;
    e_->cerrada = true;
    Enviar(lote_.Texto());
    lote_.VaciarTexto();
    // When a piece was lost, an error text takes the place of the normal end, so the server
    // rejects the whole COPY instead of keeping part of the rows.
    if (PQputCopyEnd(e_->pg, e_->enviado ? nullptr : "envío interrumpido") != 1 && e_->motivo.isEmpty())
        e_->motivo = ErrorPg(e_->pg);
}

bool CopiaEnCurso::Guardando()
{
    if (!e_->cerrada || e_->terminada || !e_->abierta)
        return false;
    // Takes in what has arrived without blocking; true means Terminar would still have to wait.
    // False can also mean that reading failed, so the outcome has to come from Terminar.
    return PQconsumeInput(e_->pg) == 1 && PQisBusy(e_->pg) == 1;
}

// Closes the COPY if Cerrar was not called, waits for the server and returns whether the rows were
// accepted. `error` is written only on failure.
bool CopiaEnCurso::Terminar(QString* error)
{
    if (!e_->terminada) {
        Cerrar();
        e_->terminada = true;
        if (e_->abierta) {
            e_->ok = e_->enviado;
            // Even with all rows sent, the server can refuse them at the end, for a duplicate key
            // for example, so success needs an OK status here too.
            while (PGresult* fin = PQgetResult(e_->pg)) {
                if (PQresultStatus(fin) != PGRES_COMMAND_OK) {
                    e_->ok = false;
                    if (e_->motivo.isEmpty())
                        e_->motivo = ErrorPg(e_->pg, fin);
                }
                PQclear(fin);
            }
        }
        if (e_->limite) {
            // The limit exists only when there was a handle, which is why PQstatus can be called
            // here without testing `pg`.
            const bool cortada = e_->limite->Cortada();
            const bool perdida = cortada || PQstatus(e_->pg) != CONNECTION_OK;
            if (cortada)
                e_->motivo = MotivoSentenciaCortada(e_->limite->Ms());
            else if (perdida && e_->motivo.isEmpty())
                e_->motivo = ErrorPg(e_->pg);
            e_->limite.reset();
            if (perdida) {
                // A lost connection counts as a failure even if an OK result was read before it.
                e_->ok = false;
                DBAdmin().ConexionServidorPerdida(e_->cnn, e_->motivo);
            }
        }
    }
    if (!e_->ok && error)
        *error = e_->motivo;
    return e_->ok;
}

bool CopiarLote(clsConexion& cnn, const QString& tabla, const QStringList& columnas, const LoteCopia& lote, QString* error)
{
    CopiaEnCurso copia(cnn, tabla, columnas);
    // If the COPY did not open, this does nothing and Terminar gives the reason.
    copia.Enviar(lote.Texto());
    return copia.Terminar(error);
}

// ---------------------------------------------------------------- queries

namespace {

// Postgres type oids of the values told apart.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184;

PGresult* R(void* r)
{
    return static_cast<PGresult*>(r);
}

// The digits of `texto` from `desde`, `n` of them.
int Cifras(const char* texto, int desde, int n)
{
    int v = 0;
    // Builds the number digit by digit: "17" gives 1, then 1 * 10 + 7 = 17. The characters are not
    // checked, so the caller must point at digits.
    for (int i = desde; i < desde + n; ++i)
        v = v * 10 + (texto[i] - '0');
    return v;
}

// "YYYY-MM-DD" as the server writes a day.
QDate Dia(const char* texto, int n)
{
    // Shorter texts, such as "infinity", hold no calendar day and give an invalid date.
    if (n < 10)
        return {};
    return QDate(Cifras(texto, 0, 4), Cifras(texto, 5, 2), Cifras(texto, 8, 2));
}

} // namespace

// Takes ownership of a PGresult, which the destructor clears; a null one behaves as a result
// without rows or columns.
ResultadoPg::ResultadoPg(void* resultado)
    : resultado_(resultado)
{
}

ResultadoPg::ResultadoPg(ResultadoPg&& otro) noexcept
    : resultado_(otro.resultado_)
{
    otro.resultado_ = nullptr;
}

ResultadoPg& ResultadoPg::operator=(ResultadoPg&& otro) noexcept
{
    // After the swap `otro` holds the old result and frees it when it is destroyed. Assigning a
    // temporary therefore releases the previous result at once.
    std::swap(resultado_, otro.resultado_);
    return *this;
}

ResultadoPg::~ResultadoPg()
{
    if (resultado_)
        PQclear(R(resultado_));
}

int ResultadoPg::RecordCount() const
{
    return resultado_ ? PQntuples(R(resultado_)) : 0;
}

int ResultadoPg::ColumnCount() const
{
    return resultado_ ? PQnfields(R(resultado_)) : 0;
}

int ResultadoPg::IndiceColumna(const QString& nombre) const
{
    // Case is ignored and the first match wins when two columns share a name. The -1 for an
    // unknown name can go straight to Valor, which answers it with an empty QVariant.
    for (int c = 0; c < ColumnCount(); ++c)
        if (QString::fromUtf8(PQfname(R(resultado_), c)).compare(nombre, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant ResultadoPg::Valor(int fila, int columna) const
{
    if (!resultado_ || columna < 0 || columna >= ColumnCount() || fila < 0 || fila >= RecordCount()
        || PQgetisnull(R(resultado_), fila, columna))
        return {};
    // libpq returns values as text here because the queries ask for result format 0; each case
    // below turns that text into the type of its column.
    const char* texto = PQgetvalue(R(resultado_), fila, columna);
    const int n = PQgetlength(R(resultado_), fila, columna);
    switch (PQftype(R(resultado_), columna)) {
    case kInt2:
    case kInt4:
    case kInt8: {
        qint64 v = 0;
        std::from_chars(texto, texto + n, v);
        return QVariant(v);
    }
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        double v = 0;
        std::from_chars(texto, texto + n, v);
        return QVariant(v);
    }
    case kBool:
        return QVariant(n > 0 && texto[0] == 't');
    case kDate:
        return QVariant(Dia(texto, n));
    case kTimestamp:
    case kTimestampTz: // "YYYY-MM-DD HH:MM:SS[.ffffff]"
        if (n < 19)
            return QVariant(QDateTime(Dia(texto, n), QTime(0, 0)));
        // The fixed positions stop at the seconds, so a fraction or a zone offset after them is
        // not read.
        return QVariant(QDateTime(Dia(texto, n), QTime(Cifras(texto, 11, 2), Cifras(texto, 14, 2), Cifras(texto, 17, 2))));
    default:
        return QVariant(QString::fromUtf8(texto, n));
    }
}

namespace {

// `sql` with its "?" as $1, $2... (the statements here carry no "?" inside
// texts), and `valores` as the texts libpq sends.
struct SentenciaPg {
    // Turns "a = ? AND b = ?" into "a = $1 AND b = $2". `valores` must follow the order of the
    // marks, one value for each.
    SentenciaPg(const QString& sql, const QVariantList& valores)
    {
        QString numerada;
        int n = 0;
        for (const QChar ch : sql)
            numerada += ch == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(ch);
        texto = numerada.toUtf8();
        parametros.reserve(static_cast<size_t>(valores.size()));
        for (const QVariant& v : valores) {
            parametros.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
            // A null pointer is how libpq sends SQL Null; an empty text keeps a real pointer. The
            // pointers refer to bytes held in `parametros`, so this object must live until the
            // statement has been sent.
            punteros.push_back(v.isNull() ? nullptr : parametros.back().constData());
        }
    }
    QByteArray texto;
    std::vector<QByteArray> parametros;
    std::vector<const char*> punteros;
};

} // namespace

struct LecturaPg::Estado : EnConexion {
    using EnConexion::EnConexion;
    bool enCurso = false; // rows may still come
    bool fallida = false;
};

// Sends the query and returns without waiting for rows. A failure here is not thrown: Siguiente
// then returns false and Fallida tells why it matters to check.
LecturaPg::LecturaPg(clsConexion& cnn, const QString& sql, const QVariantList& valores)
    : e_(std::make_unique<Estado>(cnn))
{
    e_->pg = ConexionPg(cnn);
    if (!e_->pg) {
        e_->fallida = true;
        e_->motivo = QStringLiteral("La conexión no está abierta");
        return;
    }
    e_->limite.emplace(cnn.Bd());
    while (PGresult* pendiente = PQgetResult(e_->pg))
        PQclear(pendiente);
    const SentenciaPg sentencia(sql, valores);
    if (PQsendQueryParams(e_->pg, sentencia.texto.constData(), static_cast<int>(sentencia.punteros.size()), nullptr,
                          sentencia.punteros.data(), nullptr, nullptr, 0)
        != 1) {
        Terminar(ErrorPg(e_->pg));
        return;
    }
    // Must come after the send and before the first PQgetResult; otherwise libpq would gather the
    // whole result in memory before handing it over.
    PQsetSingleRowMode(e_->pg);
    e_->enCurso = true;
}

LecturaPg::~LecturaPg()
{
    if (e_->enCurso) {
        // Left before its end: the server stops sending, what it sent is dropped.
        if (PGcancel* cancelar = PQgetCancel(e_->pg)) {
            char error[256];
            PQcancel(cancelar, error, sizeof error);
            PQfreeCancel(cancelar);
        }
        // The cancel is only a request, and rows already on their way still arrive; they have to
        // be read before the connection can take another command.
        while (PGresult* r = PQgetResult(e_->pg))
            PQclear(r);
        e_->enCurso = false;
    }
}

// Ends the reading once, with an empty `motivo` for a normal end. A cut wait replaces the given
// reason, while a broken connection supplies one only if none is known.
void LecturaPg::Terminar(const QString& motivo)
{
    e_->enCurso = false;
    if (!motivo.isEmpty()) {
        e_->fallida = true;
        e_->motivo = motivo;
    }
    if (!e_->limite)
        return;
    const bool cortada = e_->limite->Cortada();
    const bool perdida = cortada || PQstatus(e_->pg) != CONNECTION_OK;
    if (cortada) {
        e_->fallida = true;
        e_->motivo = MotivoSentenciaCortada(e_->limite->Ms());
    } else if (perdida && e_->motivo.isEmpty()) {
        e_->fallida = true;
        e_->motivo = ErrorPg(e_->pg);
    }
    e_->limite.reset();
    if (perdida)
        DBAdmin().ConexionServidorPerdida(e_->cnn, e_->motivo);
}

bool LecturaPg::Siguiente()
{
    // Frees the previous row before the next is fetched, so memory holds one row at a time.
    fila_ = ResultadoPg();
    if (!e_->enCurso)
        return false;
    PGresult* r = PQgetResult(e_->pg);
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        fila_ = ResultadoPg(r);
        return true;
    }
    // The end: the last result (no row) or the failure, then nothing more.
    QString motivo;
    // A normal end brings a PGRES_TUPLES_OK result without rows and leaves `motivo` empty. No
    // result at all means the query never finished, which counts as a failure.
    if (!r)
        motivo = ErrorPg(e_->pg).isEmpty() ? QStringLiteral("El servidor no terminó la consulta") : ErrorPg(e_->pg);
    else if (PQresultStatus(r) != PGRES_TUPLES_OK)
        motivo = ErrorPg(e_->pg, r).isEmpty() ? ErrorPg(e_->pg) : ErrorPg(e_->pg, r);
    PQclear(r);
    while (PGresult* resto = PQgetResult(e_->pg))
        PQclear(resto);
    Terminar(motivo);
    return false;
}

// Siguiente returns false both at the end and on a failure, so this must be asked after the loop
// before the rows are taken as complete.
bool LecturaPg::Fallida() const
{
    return e_->fallida;
}

QString LecturaPg::Motivo() const
{
    return e_->motivo;
}

std::optional<ResultadoPg> ConsultarPg(clsConexion& cnn, const QString& sql, const QVariantList& valores)
{
    PGconn* pg = ConexionPg(cnn);
    // Failures share this exit: the message is shown with the statement and its values, and the
    // caller gets nullopt. A query that finds nothing gives a result with zero rows instead.
    const auto fallo = [&](const QString& motivo) -> std::optional<ResultadoPg> {
        MsgInfo(motivo + QStringLiteral(" - ") + SqlConValores(sql, valores));
        return std::nullopt;
    };
    if (!pg)
        return fallo(QStringLiteral("La conexión no está abierta"));
    const SentenciaPg sentencia(sql, valores);
    PGresult* r = nullptr;
    QString motivo;
    bool perdida = false;
    {
        // The answer, every row of it, is waited for within the bound.
        LimiteSentencia limite(cnn.Bd());
        while (PGresult* pendiente = PQgetResult(pg))
            PQclear(pendiente);
        r = PQexecParams(pg, sentencia.texto.constData(), static_cast<int>(sentencia.punteros.size()), nullptr,
                         sentencia.punteros.data(), nullptr, nullptr, 0);
        perdida = limite.Cortada() || PQstatus(pg) != CONNECTION_OK;
        if (limite.Cortada())
            motivo = MotivoSentenciaCortada(limite.Ms());
        else if (perdida || PQresultStatus(r) != PGRES_TUPLES_OK)
            motivo = r && !ErrorPg(pg, r).isEmpty() ? ErrorPg(pg, r) : ErrorPg(pg);
    }
    if (perdida || !motivo.isEmpty()) {
        // The reason was copied out of the result above, so it can be cleared before the message
        // is shown.
        PQclear(r);
        if (perdida)
            DBAdmin().ConexionServidorPerdida(cnn, motivo);
        return fallo(motivo);
    }
    // The returned object now owns `r` and clears it when destroyed.
    return ResultadoPg(r);
}

} // namespace teskpos
