#include "core/clsDBAdmin.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

#include "core/config_en_memoria.h"
#include "core/dialogos.h"
#include "core/limite_servidor.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

struct DatosConexion {
    clsConexion::Motor motor = clsConexion::Motor::Ninguno;
    QString archivo;  // local
    QString servidor; // servers
    int puerto = 0;
    QString base;
    QString usuario;
    QString clave;
};

// The parts "key=value" of a connection string, by key in lower case (the last
// one of a key counts). A value is read up to the next ';', without the blanks
// around it; one that begins with a double or single quote is read up to the
// quote that closes it (a quote written twice inside stands for one) and may hold
// ';' and blanks. A part without '=' is passed over.
QMap<QString, QString> PartesCadenaConexion(const QString& cadena)
{
    QMap<QString, QString> valores;
    const qsizetype n = cadena.size();
    qsizetype i = 0;
    const auto hasta = [&cadena, n](qsizetype desde) {
        const qsizetype fin = cadena.indexOf(QLatin1Char(';'), desde);
        return fin < 0 ? n : fin;
    };
    while (i < n) {
        const qsizetype fin = hasta(i);
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0 || igual > fin) {
            i = fin + 1;
            continue;
        }
        const QString clave = cadena.mid(i, igual - i).trimmed().toLower();
        qsizetype j = igual + 1;
        while (j < n && cadena[j].isSpace())
            ++j;
        if (j < n && (cadena[j] == QLatin1Char('"') || cadena[j] == QLatin1Char('\''))) {
            const QChar comilla = cadena[j++];
            QString valor;
            for (; j < n; ++j) {
                if (cadena[j] != comilla) {
                    valor += cadena[j];
                } else if (j + 1 < n && cadena[j + 1] == comilla) {
                    valor += comilla;
                    ++j;
                } else {
                    ++j;
                    break;
                }
            }
            valores.insert(clave, valor);
            i = hasta(j) + 1;
        } else {
            valores.insert(clave, cadena.mid(j, fin - j).trimmed());
            i = fin + 1;
        }
    }
    return valores;
}

DatosConexion LeerCadenaConexion(const QString& cadena)
{
    DatosConexion d;
    const QMap<QString, QString> valores = PartesCadenaConexion(cadena);
    if (valores.contains(QStringLiteral("dbq"))) {
        d.motor = clsConexion::Motor::Local;
        d.archivo = valores.value(QStringLiteral("dbq"));
        return d;
    }
    if (valores.contains(QStringLiteral("data source")) || valores.contains(QStringLiteral("provider"))) {
        d.motor = clsConexion::Motor::Servidor;
        QString fuente = valores.value(QStringLiteral("data source"));
        int separador = fuente.lastIndexOf(QLatin1Char(','));
        if (separador < 0)
            separador = fuente.lastIndexOf(QLatin1Char(':'));
        if (separador >= 0) {
            d.puerto = fuente.mid(separador + 1).trimmed().toInt();
            fuente = fuente.left(separador).trimmed();
        }
        d.servidor = fuente;
        d.base = valores.value(QStringLiteral("initial catalog"));
        d.usuario = valores.value(QStringLiteral("user id"));
        d.clave = valores.value(QStringLiteral("password"));
    }
    return d;
}

QString TextoError(const QSqlError& error)
{
    QString texto = error.databaseText().trimmed();
    if (texto.isEmpty())
        texto = error.driverText().trimmed();
    if (texto.isEmpty())
        texto = error.text().trimmed();
    return texto;
}

// A server's text cannot hold a NUL character, and the driver cuts a statement
// (or a value written into it) at the first one: such a statement is refused
// here, with the state and message the server gives a NUL, and not sent.
QSqlError TextoQueElServidorNoToma(const clsConexion& cnn, const QString& sql, const QVariantList& valores)
{
    if (cnn.EsLocal())
        return {};
    const QChar nulo(0);
    bool bNulo = sql.contains(nulo);
    for (const QVariant& v : valores)
        bNulo = bNulo || (v.typeId() == QMetaType::QString && v.toString().contains(nulo));
    if (!bNulo)
        return {};
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                     QStringLiteral("ERROR:  invalid byte sequence for encoding \"UTF8\": 0x00"),
                     QSqlError::StatementError, QStringLiteral("22021"));
}

// The server's own sentence of its message: the first line, without its
// "ERROR:" and the state the driver appends.
QString MensajePrincipal(const QSqlError& error)
{
    QString texto = error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (texto.startsWith(QLatin1String("ERROR:")))
        texto = texto.mid(6).trimmed();
    const QString estado = QStringLiteral("(") + error.nativeErrorCode() + QStringLiteral(")");
    if (texto.endsWith(estado))
        texto.chop(estado.size());
    return texto.trimmed();
}

thread_local int nErroresEnPalabras = 0;
thread_local FallosLocalesReunidos* pReunidos = nullptr;

// The text of a failed statement as the user reads it, and the statement's
// message logged when the program's words are due on this thread.
QString TextoFallo(const QSqlError& error, const QString& sql, const QVariantList& valores, bool bLocal)
{
    const QString completo = TextoError(error) + QStringLiteral(" - ") + SqlConValores(sql, valores);
    if (nErroresEnPalabras == 0)
        return completo;
    GrabarLog(QStringLiteral("Falló una sentencia: ") + completo);
    return MensajeErrorBD(error, bLocal);
}

bool EsClaveDuplicadaLocal(const QSqlError& error)
{
    const QString codigo = error.nativeErrorCode();
    const QString texto = error.databaseText();
    return codigo == QLatin1String("1555") || codigo == QLatin1String("2067")
        || texto.contains(QLatin1String("UNIQUE constraint failed"))
        || texto.contains(QLatin1String("PRIMARY KEY constraint failed"));
}

constexpr size_t kMaximoPreparadas = 256;

std::atomic<int>& ContadorIntentos()
{
    static std::atomic<int> intentos{0};
    return intentos;
}

// libpq options of every server connection: a server that does not answer is given
// up after `segundos`, and a connection whose peer has gone quiet is found dead by
// the keepalives and the send time-out instead of hanging the caller. The server
// checks every second that the program is still there while it runs a statement,
// so that one the program cut (limite_servidor.h) stops there and rolls back.
QString OpcionesServidor(int segundos)
{
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=3;"
                          "keepalives_count=3;tcp_user_timeout=15000;"
                          "options=-cclient_connection_check_interval=1000")
        .arg(std::max(2, segundos));
}

const QString kSinConexion = QStringLiteral("La conexión no está abierta");
// The server's refusal of a statement that writes inside a read-only transaction.
constexpr const char* kSinEscrituraEnLectura = "25006";
// A query whose connection was found closed is tried again only with at least this
// much of its bound left (the reopening and the query need some).
constexpr int kMinimoReintentoMs = 100;
const QString kTransaccionPerdida =
    QStringLiteral("La conexión con el servidor se perdió durante la transacción; no se grabó nada de ella");

// After a failed statement on a server: is the connection still usable? A failure
// the server itself reported (it carries an SQL state) leaves it alive; otherwise
// a trivial query tells.
bool ConexionViva(const QSqlDatabase& bd, const QSqlError& error)
{
    if (!error.nativeErrorCode().isEmpty())
        return true;
    LimiteSentencia limite(bd);
    QSqlQuery q(bd);
    const bool respondio = q.exec(QStringLiteral("select 1")) || !q.lastError().nativeErrorCode().isEmpty();
    return respondio && !limite.Cortada();
}

// A prepared statement of a server that no longer serves: the server does not
// keep it any more (its statements discarded) or its rows changed their shape (a
// column added to a table it reads). Nothing of it ran; it is prepared anew.
bool PreparadaCaducada(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("26000") || error.nativeErrorCode() == QLatin1String("0A000");
}

// Runs `sql` with `valores` through the connection's prepared statement for that
// text (prepared on its first use). A server prepares only statements with values
// (it cannot prepare every kind of statement): one without values runs as it is.
bool Ejecutar(QSqlQuery& q, bool nueva, const QString& sql, const QVariantList& valores, bool bLocal)
{
    if (!bLocal && valores.isEmpty())
        return q.exec(sql);
    if (nueva && !q.prepare(sql))
        return false;
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    return q.exec();
}

} // namespace

QSqlQuery* clsDBAdmin::Consulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                                std::optional<QSqlQuery>& libre, bool& nueva)
{
    if (cnn.EsLocal() || !valores.isEmpty())
        return &cnn.Preparada(sql, &nueva);
    libre.emplace(cnn.Bd());
    libre->setForwardOnly(true);
    return &*libre;
}

// ---------------------------------------------------------------- clsConexion

clsConexion::~clsConexion()
{
    Liberar();
}

void clsConexion::Liberar()
{
    preparadas_.clear();
    locales_.Vaciar();
    local_ = nullptr;
    directas_.Vaciar();
    inicio_.reset();
    confirmacion_.reset();
    errorTransaccion_ = QSqlError();
    // A transaction cannot outlive its connection: the server rolls it back.
    if (enTransaccion_)
        transaccionPerdida_ = true;
    FijarTransaccion(false);
    if (nombre_.isEmpty())
        return;
    // The settings' watch holds a statement of the connection: released first.
    DejarDeVigilarAjustes(nombre_);
    {
        QSqlDatabase bd = QSqlDatabase::database(nombre_, false);
        if (bd.isOpen())
            bd.close();
    }
    QSqlDatabase::removeDatabase(nombre_);
    nombre_.clear();
    motor_ = Motor::Ninguno;
}

bool clsConexion::EstaAbierta() const
{
    // SQLite's connection is known only while the driver's is open: Liberar, which
    // alone closes it, forgets it first. Every statement asks.
    if (local_)
        return true;
    return !nombre_.isEmpty() && QSqlDatabase::database(nombre_, false).isOpen();
}

QSqlDatabase clsConexion::Bd() const
{
    return nombre_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(nombre_, false);
}

QSqlQuery& clsConexion::Preparada(const QString& sql, bool* nueva)
{
    auto it = preparadas_.find(sql);
    if (it != preparadas_.end()) {
        *nueva = false;
        return *it->second;
    }
    // Statements whose text carries their values differ at every call: the store
    // is emptied now and then so that they cannot pile up.
    if (preparadas_.size() >= kMaximoPreparadas)
        preparadas_.clear();
    auto q = std::make_unique<QSqlQuery>(Bd());
    q->setForwardOnly(true);
    QSqlQuery& referencia = *q;
    preparadas_.emplace(sql, std::move(q));
    *nueva = true;
    return referencia;
}

SentenciasDirectas::Resultado clsConexion::Directa(const QString& sql, const QVariantList& valores,
                                                 bool bEnTransaccion, QStringList* columnas,
                                                 std::vector<QVariantList>* filas)
{
    if (motor_ == Motor::Local)
        return locales_.Ejecutar(local_, sql, valores, columnas, filas);
    if (motor_ != Motor::Servidor)
        return {};
    return directas_.Ejecutar(ConexionPq(Bd()), sql, valores, bEnTransaccion, columnas, filas);
}

bool clsConexion::Preparar(QSqlError& error)
{
    if (motor_ == Motor::Servidor && ConexionServidorCerrada(Bd()))
        Liberar();
    if (transaccionPerdida_) {
        error = QSqlError(kTransaccionPerdida, QString(), QSqlError::ConnectionError);
        return false;
    }
    if (!EstaAbierta() && reabrir_)
        reabrir_(*this);
    if (EstaAbierta())
        return true;
    error = QSqlError(kSinConexion, QString(), QSqlError::ConnectionError);
    return false;
}

void clsConexion::Cortar(const QString& motivo)
{
    auto aviso = alPerderse_;
    Liberar();
    if (aviso)
        aviso(motivo);
}

QSqlError clsConexion::ErrorTransaccion() const
{
    if (errorTransaccion_.type() != QSqlError::NoError)
        return errorTransaccion_;
    return nombre_.isEmpty() ? QSqlError() : Bd().lastError();
}

bool clsConexion::ControlLocal(std::unique_ptr<QSqlQuery>& sentencia, const QString& sql, const QString& descripcion)
{
    // The database's reason, worded as the driver words its own failure.
    const auto fallo = [&] {
        const QSqlError error = sentencia->lastError();
        errorTransaccion_ = QSqlError(descripcion, error.databaseText(), QSqlError::TransactionError, error.nativeErrorCode());
        return false;
    };
    const SentenciasLocales::Resultado propia = locales_.Ejecutar(local_, sql, {}, nullptr, nullptr);
    if (propia.bTomada) {
        if (!propia.bHecha)
            errorTransaccion_ = QSqlError(descripcion, propia.error.databaseText(), QSqlError::TransactionError,
                                          propia.error.nativeErrorCode());
        return propia.bHecha;
    }
    if (!sentencia) {
        sentencia = std::make_unique<QSqlQuery>(Bd());
        if (!sentencia->prepare(sql)) {
            fallo();
            sentencia.reset();
            return false;
        }
    }
    return sentencia->exec() || fallo();
}

namespace {
// The server connections with a transaction open, on each thread
// (clsConexion::FijarTransaccion).
thread_local std::vector<const clsConexion*> tEnTransaccion;
} // namespace

int TransaccionesServidorAbiertas()
{
    // One whose connection the server or the network ended holds nothing any more.
    return static_cast<int>(
        std::count_if(tEnTransaccion.begin(), tEnTransaccion.end(), [](const clsConexion* c) { return c->EstaAbierta(); }));
}

void clsConexion::FijarTransaccion(bool bAbierta)
{
    enTransaccion_ = bAbierta;
    const bool bServidor = bAbierta && motor_ == Motor::Servidor;
    if (bServidor == cuentaServidor_)
        return;
    if (bServidor)
        tEnTransaccion.push_back(this);
    else
        std::erase(tEnTransaccion, this);
    cuentaServidor_ = bServidor;
}

bool clsConexion::BeginTrans()
{
    transaccionPerdida_ = false;
    errorTransaccion_ = QSqlError();
    QSqlError error;
    if (!Preparar(error))
        return false;
    if (motor_ == Motor::Local) {
        FijarTransaccion(ControlLocal(inicio_, QStringLiteral("BEGIN"), QStringLiteral("Unable to begin transaction")));
        return enTransaccion_;
    }
    std::optional<LimiteSentencia> limite;
    if (motor_ == Motor::Servidor)
        limite.emplace(Bd());
    const bool iniciada = Bd().transaction();
    if (limite && limite->Cortada()) {
        Cortar(MotivoSentenciaCortada(limite->Ms()));
        transaccionPerdida_ = false; // never begun
        return false;
    }
    FijarTransaccion(iniciada);
    return iniciada;
}

bool clsConexion::CommitTrans()
{
    if (transaccionPerdida_) {
        transaccionPerdida_ = false;
        return false;
    }
    errorTransaccion_ = QSqlError();
    if (!EstaAbierta())
        return false;
    if (motor_ == Motor::Local) {
        if (!ControlLocal(confirmacion_, QStringLiteral("COMMIT"), QStringLiteral("Unable to commit transaction")))
            return false;
        FijarTransaccion(false);
        return true;
    }
    std::optional<LimiteSentencia> limite;
    if (motor_ == Motor::Servidor)
        limite.emplace(Bd());
    const bool confirmada = Bd().commit();
    if (limite && limite->Cortada()) {
        // Whether the server committed cannot be known: reported as not done.
        Cortar(MotivoSentenciaCortada(limite->Ms()));
        transaccionPerdida_ = false;
        return false;
    }
    if (!confirmada)
        return false;
    FijarTransaccion(false);
    return true;
}

bool clsConexion::RollbackTrans()
{
    FijarTransaccion(false);
    if (transaccionPerdida_) {
        transaccionPerdida_ = false;
        return true; // rolled back by the server when the connection went
    }
    if (!EstaAbierta())
        return false;
    std::optional<LimiteSentencia> limite;
    if (motor_ == Motor::Servidor)
        limite.emplace(Bd());
    const bool deshecha = Bd().rollback();
    if (!deshecha && motor_ == Motor::Local)
        errorTransaccion_ = Bd().lastError();
    if (limite && limite->Cortada()) {
        Cortar(MotivoSentenciaCortada(limite->Ms()));
        transaccionPerdida_ = false;
        return true; // the server rolls back what it held when it sees the connection closed
    }
    return deshecha;
}

// ---------------------------------------------------------------- clsRecordset

int clsRecordset::IndiceColumna(const QString& nombre) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant clsRecordset::Campo(const QString& nombre) const
{
    return Valor(actual_, IndiceColumna(nombre));
}

QVariant clsRecordset::Campo(int columna) const
{
    return Valor(actual_, columna);
}

QVariant clsRecordset::Valor(int fila, const QString& nombre) const
{
    return Valor(fila, IndiceColumna(nombre));
}

QVariant clsRecordset::Valor(int fila, int columna) const
{
    if (fila < 0 || fila >= RecordCount() || columna < 0 || columna >= ColumnCount())
        return {};
    return filas_[static_cast<size_t>(fila)][columna];
}

void clsRecordset::Cerrar()
{
    columnas_.clear();
    filas_.clear();
    actual_ = 0;
}

// ---------------------------------------------------------------- clsDBAdmin

bool clsDBAdmin::AbrirBD(clsConexion& cnn, const QString& cadenaConexion, bool bMensajes, int segundosEspera,
                         QString* motivoFallo)
{
    cnn.Liberar();
    cnn.alPerderse_ = nullptr;
    const DatosConexion datos = LeerCadenaConexion(cadenaConexion);
    cnn.nombre_ = QStringLiteral("cnn-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    cnn.motor_ = datos.motor;

    QString motivo;
    if (datos.motor == clsConexion::Motor::Local) {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cnn.nombre_);
        bd.setDatabaseName(datos.archivo);
        bd.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // SQLite would create a missing file: a missing database is a failure here.
        if (!QFileInfo(datos.archivo).isFile())
            motivo = QStringLiteral("No se encuentra el archivo ") + datos.archivo;
        else if (!bd.open())
            motivo = TextoError(bd.lastError());
        else {
            QSqlQuery q(bd);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
            VigilarAjustesLocales(bd);
            cnn.local_ = ConexionSqlite(bd);
        }
    } else if (datos.motor == clsConexion::Motor::Servidor) {
        AbrirConexionServidor(cnn.nombre_, cadenaConexion, segundosEspera, &motivo);
    } else {
        motivo = QStringLiteral("Cadena de conexión no válida");
    }

    if (motivo.isEmpty())
        return true;
    if (motivoFallo)
        *motivoFallo = motivo;
    if (bMensajes)
        MsgInfo(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n") + motivo);
    return false;
}

void clsDBAdmin::CerrarBD(clsConexion& cnn)
{
    cnn.Liberar();
}

bool clsDBAdmin::EjecutarConsulta(clsConexion& cnn, const QString& sql, clsRecordset& rs)
{
    return EjecutarConsulta(cnn, sql, {}, rs, true);
}

bool clsDBAdmin::EjecutarConsulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                                  clsRecordset& rs)
{
    return EjecutarConsulta(cnn, sql, valores, rs, true);
}

bool clsDBAdmin::EjecutarConsulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                                  clsRecordset& rs, bool bMensajes)
{
    rs.Cerrar();
    QSqlError error = TextoQueElServidorNoToma(cnn, sql, valores);
    int ms = kEsperaSentenciaMs;
    const auto inicio = std::chrono::steady_clock::now();
    Resultado r = error.isValid() ? Resultado::Fallida : Consultar(cnn, sql, valores, rs, error, false, &ms);
    if (r == Resultado::SinRespuesta) {
        // Once more on a reopened connection, within the first try's bound.
        const auto tope = inicio + std::chrono::milliseconds(ms);
        if (tope - std::chrono::steady_clock::now() < std::chrono::milliseconds(kMinimoReintentoMs)) {
            cnn.Cortar(TextoError(error)); // too late: lost, as any other
            r = Resultado::Fallida;
        } else {
            TopeEspera limite(tope);
            QSqlError otro;
            r = Consultar(cnn, sql, valores, rs, otro, true, nullptr);
            // The second try's reason, when it ran: the server's own error, the
            // connection lost again, or cut at the bound (its owner has been told).
            // A refusal to write, or no connection to try on (the opening told the
            // owner why), leaves the first failure's.
            if (r == Resultado::Fallida && otro.driverText() != kSinConexion
                && otro.nativeErrorCode() != QLatin1String(kSinEscrituraEnLectura))
                error = otro;
        }
    }
    if (r == Resultado::Leida)
        return true;
    ultimoMotivo_ = TextoError(error);
    ultimoErrorBD_ = error;
    ultimoFalloLocal_ = cnn.EsLocal();
    ++nFallos_;
    ultimoError_ = TextoFallo(error, sql, valores, cnn.EsLocal());
    if (bMensajes && !(cnn.EsLocal() && FallosLocalesReunidos::Reunir(error, sql, valores)))
        MsgInfo(ultimoError_);
    return false;
}

clsDBAdmin::Resultado clsDBAdmin::Consultar(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                                            clsRecordset& rs, QSqlError& error, bool bSoloLectura, int* msLimite)
{
    rs.Cerrar();
    if (!cnn.Preparar(error))
        return Resultado::Fallida;
    // The answer of a server is waited for within the bound, rows included.
    std::optional<LimiteSentencia> limite;
    if (!cnn.EsLocal()) {
        limite.emplace(cnn.Bd());
        if (msLimite)
            *msLimite = limite->Ms();
    }
    const auto cortada = [&] { return limite && limite->Cortada(); };
    std::optional<QSqlQuery> marco;
    if (bSoloLectura)
        marco.emplace(cnn.Bd());
    const bool enMarco = marco && marco->exec(QStringLiteral("BEGIN READ ONLY"));
    bool nueva = false;
    std::optional<QSqlQuery> libre;
    QSqlQuery* q = nullptr;
    if (enMarco || !bSoloLectura) {
        const SentenciasDirectas::Resultado directa =
            cnn.Directa(sql, valores, cnn.EnTransaccion() || enMarco, &rs.columnas_, &rs.filas_);
        bool leida = false;
        if (directa.bTomada) {
            leida = directa.bHecha && !cortada();
        } else {
            q = Consulta(cnn, sql, valores, libre, nueva);
            bool hecha = Ejecutar(*q, nueva, sql, valores, cnn.EsLocal());
            // The driver's kept statement prepared anew and run once more, outside
            // a transaction (inside one its error has ended the transaction).
            if (!hecha && !nueva && !cnn.EsLocal() && !cnn.EnTransaccion() && !enMarco && !cortada()
                && PreparadaCaducada(q->lastError())) {
                q->finish();
                cnn.preparadas_.erase(sql);
                q = Consulta(cnn, sql, valores, libre, nueva);
                hecha = Ejecutar(*q, nueva, sql, valores, cnn.EsLocal());
            }
            if (hecha) {
                const QSqlRecord registro = q->record();
                for (int i = 0; i < registro.count(); ++i)
                    rs.columnas_ << registro.fieldName(i);
                while (q->next()) {
                    QVariantList fila;
                    fila.reserve(registro.count());
                    for (int i = 0; i < registro.count(); ++i)
                        fila << q->value(i);
                    rs.filas_.push_back(std::move(fila));
                }
                leida = !q->lastError().isValid() && !cortada();
                if (leida)
                    q->finish();
            }
        }
        if (leida) {
            // Every row is in: however the read-only transaction ends, the
            // answer stands (a connection lost meanwhile is found by the next
            // caller).
            if (enMarco && !marco->exec(QStringLiteral("ROLLBACK")) && !limite->Cortada())
                RevisarConexion(cnn, marco->lastError());
            if (cortada())
                cnn.Cortar(MotivoSentenciaCortada(limite->Ms()));
            return Resultado::Leida;
        }
        error = cortada() ? QSqlError(MotivoSentenciaCortada(limite->Ms()), QString(), QSqlError::ConnectionError)
                : q       ? q->lastError()
                          : directa.error;
    } else {
        error = cortada() ? QSqlError(MotivoSentenciaCortada(limite->Ms()), QString(), QSqlError::ConnectionError)
                          : marco->lastError();
    }
    rs.Cerrar();
    if (q) {
        q->finish();
        if (nueva || (!cnn.EsLocal() && PreparadaCaducada(error)))
            cnn.preparadas_.erase(sql);
    }
    if (cortada()) {
        cnn.Cortar(error.text());
        return Resultado::Fallida;
    }
    // The driver counts a server connection whose end it met as no longer open.
    const bool cerrada = !cnn.EsLocal() && (!cnn.EstaAbierta() || ConexionServidorCerrada(cnn.Bd()));
    // Out of the failed read-only transaction, on a connection that is still there.
    if (enMarco && !cerrada)
        marco->exec(QStringLiteral("ROLLBACK"));
    // Nothing came back but the end of the connection: the server had closed it.
    if (!bSoloLectura && cerrada && cnn.TieneDueno() && !cnn.EnTransaccion()) {
        cnn.Liberar();
        return Resultado::SinRespuesta;
    }
    RevisarConexion(cnn, error);
    return Resultado::Fallida;
}

bool clsDBAdmin::EjecutarSentencia(clsConexion& cnn, const QString& sql, bool bMensajes)
{
    return EjecutarSentencia(cnn, sql, {}, bMensajes);
}

bool clsDBAdmin::EjecutarSentencia(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                                   bool bMensajes)
{
    cnn.filasAfectadas_ = 0;
    QSqlError error = TextoQueElServidorNoToma(cnn, sql, valores);
    if (!error.isValid() && cnn.Preparar(error)) {
        std::optional<LimiteSentencia> limite;
        if (!cnn.EsLocal())
            limite.emplace(cnn.Bd());
        const auto cortada = [&] { return limite && limite->Cortada(); };
        const SentenciasDirectas::Resultado directa = cnn.Directa(sql, valores, cnn.EnTransaccion(), nullptr, nullptr);
        bool nueva = false;
        std::optional<QSqlQuery> libre;
        QSqlQuery* q = directa.bTomada ? nullptr : Consulta(cnn, sql, valores, libre, nueva);
        bool ejecutada = q ? Ejecutar(*q, nueva, sql, valores, cnn.EsLocal()) : directa.bHecha;
        // The driver's kept statement prepared anew and run once more, outside a
        // transaction (inside one its error has ended the transaction).
        if (q && !ejecutada && !nueva && !cnn.EsLocal() && !cnn.EnTransaccion() && !cortada()
            && PreparadaCaducada(q->lastError())) {
            q->finish();
            cnn.preparadas_.erase(sql);
            q = Consulta(cnn, sql, valores, libre, nueva);
            ejecutada = Ejecutar(*q, nueva, sql, valores, cnn.EsLocal());
        }
        if (ejecutada && !cortada()) {
            cnn.filasAfectadas_ = q ? q->numRowsAffected() : directa.filasAfectadas;
            if (q)
                q->finish();
            return true;
        }
        error = cortada() ? QSqlError(MotivoSentenciaCortada(limite->Ms()), QString(), QSqlError::ConnectionError)
                : q       ? q->lastError()
                          : directa.error;
        if (q) {
            q->finish();
            if (nueva || (!cnn.EsLocal() && PreparadaCaducada(error)))
                cnn.preparadas_.erase(sql);
        }
        if (cortada())
            cnn.Cortar(error.text());
        else
            RevisarConexion(cnn, error);
    }
    ultimoMotivo_ = TextoError(error);
    ultimoErrorBD_ = error;
    ultimoFalloLocal_ = cnn.EsLocal();
    ++nFallos_;
    ultimoError_ = TextoFallo(error, sql, valores, cnn.EsLocal());
    if (bMensajes && !(cnn.EsLocal() && (EsClaveDuplicadaLocal(error) || FallosLocalesReunidos::Reunir(error, sql, valores))))
        MsgInfo(ultimoError_);
    return false;
}

void clsDBAdmin::RevisarConexion(clsConexion& cnn, const QSqlError& error)
{
    if (cnn.motor_ != clsConexion::Motor::Servidor || !cnn.EstaAbierta() || ConexionViva(cnn.Bd(), error))
        return;
    cnn.Cortar(TextoError(error));
}

void clsDBAdmin::ConexionServidorPerdida(clsConexion& cnn, const QString& motivo)
{
    if (cnn.motor_ == clsConexion::Motor::Servidor && cnn.EstaAbierta())
        cnn.Cortar(motivo);
}

bool clsDBAdmin::EjecutarScript(clsConexion& cnn, const QString& rutaArchivo, QString* error)
{
    QFile archivo(rutaArchivo);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("No se pudo leer ") + rutaArchivo;
        return false;
    }
    const QStringList sentencias = DividirScriptSql(QString::fromUtf8(archivo.readAll()));
    if (!cnn.BeginTrans()) {
        if (error)
            *error = TextoError(cnn.ErrorTransaccion());
        return false;
    }
    for (const QString& sentencia : sentencias) {
        QSqlQuery q(cnn.Bd());
        if (!q.exec(sentencia)) {
            if (error)
                *error = TextoError(q.lastError()) + QStringLiteral(" - ") + sentencia;
            cnn.RollbackTrans();
            return false;
        }
    }
    return cnn.CommitTrans();
}

namespace {

// Whether `sentencia` (up to a ';') is a CREATE TRIGGER whose body has not reached
// its END yet.
bool DentroDeDisparador(const QString& sentencia)
{
    static const QRegularExpression disparador(QStringLiteral("^CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fin(QStringLiteral("\\bEND$"), QRegularExpression::CaseInsensitiveOption);
    const QString texto = sentencia.trimmed();
    return disparador.match(texto).hasMatch() && !fin.match(texto).hasMatch();
}

} // namespace
ErroresBDEnPalabrasDelPrograma::ErroresBDEnPalabrasDelPrograma()
{
    ++nErroresEnPalabras;
}

ErroresBDEnPalabrasDelPrograma::~ErroresBDEnPalabrasDelPrograma()
{
    --nErroresEnPalabras;
}

bool ErroresBDEnPalabrasDelPrograma::Activo()
{
    return nErroresEnPalabras > 0;
}

FallosLocalesReunidos::FallosLocalesReunidos()
    : anterior_(pReunidos)
{
    pReunidos = this;
}

FallosLocalesReunidos::~FallosLocalesReunidos()
{
    pReunidos = anterior_;
}

bool FallosLocalesReunidos::Reunir(const QSqlError& error, const QString& sql, const QVariantList& valores)
{
    if (!pReunidos)
        return false;
    // In the program's words the statement is in the day's log already.
    if (nErroresEnPalabras == 0)
        GrabarLog(QStringLiteral("Falló una sentencia: ") + TextoError(error) + QStringLiteral(" - ")
                  + SqlConValores(sql, valores));
    if (pReunidos->nFallos_++ == 0)
        pReunidos->primero_ = error;
    return true;
}

QString RemedioErrorLocal(const QSqlError& error)
{
    bool bNumero = false;
    const int codigo = error.nativeErrorCode().trimmed().toInt(&bNumero);
    switch (bNumero ? codigo & 0xff : -1) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("Cierre el programa que tenga abierto el archivo TeskPos.db (un visor de bases de datos, una"
                              " copia de respaldo en curso)");
    case 13: // SQLITE_FULL
        return QStringLiteral("Libere espacio en el disco de la caja");
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return QStringLiteral("Pida a soporte que devuelva al usuario de la caja el permiso de escribir el archivo"
                              " TeskPos.db y la carpeta del programa");
    default: break;
    }
    return QStringLiteral("Avise a soporte: el detalle está en el registro del día");
}

QString MensajeErrorBD(const QSqlError& error, bool bLocal)
{
    const QString texto = TextoError(error);
    const QString estado = error.nativeErrorCode().trimmed();
    if (bLocal)
        return QStringLiteral("La base de datos de la caja (TeskPos.db) no pudo completar la operación: ")
               + MotivoErrorLocal(error) + QStringLiteral(".");
    if (estado.size() != 5)
        return texto;
    if (estado == QLatin1String("22001"))
        return QStringLiteral("Un texto es más largo de lo que admite la base de datos.");
    if (estado == QLatin1String("22021") || estado == QLatin1String("22P05"))
        return QStringLiteral("Un texto tiene caracteres que la base de datos no admite.");
    if (estado.startsWith(QLatin1String("22")))
        return QStringLiteral("Un dato no tiene un valor que la base de datos admita.");
    if (estado == QLatin1String("23505"))
        return QStringLiteral("El registro ya existe en la base de datos.");
    if (estado.startsWith(QLatin1String("23")))
        return QStringLiteral("La base de datos rechazó un dato por sus reglas.");
    if (estado.startsWith(QLatin1String("08")) || estado.startsWith(QLatin1String("57")))
        return QStringLiteral("Se perdió la conexión con la base de datos.");
    if (estado == QLatin1String("P0001"))
        return QStringLiteral("La base de datos no aceptó la operación: ") + MensajePrincipal(error);
    return QStringLiteral("La base de datos no pudo completar la operación (código ") + estado + QStringLiteral(").");
}

QString MotivoErrorLocal(const QSqlError& error)
{
    bool bNumero = false;
    const int codigo = error.nativeErrorCode().trimmed().toInt(&bNumero);
    if (!bNumero)
        return QStringLiteral("un error de la base de datos");
    // SQLite's primary result codes (the low byte of an extended one).
    switch (codigo & 0xff) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("otro programa la tiene bloqueada");
    case 13: // SQLITE_FULL
        return QStringLiteral("el disco está lleno");
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return QStringLiteral("el archivo no se puede escribir");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("el archivo está dañado");
    case 10: // SQLITE_IOERR
        return QStringLiteral("falló la lectura o la escritura del disco");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("el archivo no se puede abrir");
    default: break;
    }
    return QStringLiteral("el error ") + QString::number(codigo) + QStringLiteral(" de la base de datos");
}

QStringList DividirScriptSql(const QString& texto)
{
    QStringList sentencias;
    QString actual;
    QChar comilla;
    bool enComentario = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (enComentario) {
            if (c == QLatin1Char('\n')) {
                enComentario = false;
                actual += c;
            }
            continue;
        }
        if (!comilla.isNull()) {
            actual += c;
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('-')) {
            enComentario = true;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
            actual += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (DentroDeDisparador(actual)) {
                actual += c;
                continue;
            }
            if (!actual.trimmed().isEmpty())
                sentencias << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        sentencias << actual.trimmed();
    return sentencias;
}

QString ValorCadenaConexion(const QString& valor)
{
    if (!valor.contains(QLatin1Char(';')) && !valor.startsWith(QLatin1Char('"')) && !valor.startsWith(QLatin1Char('\''))
        && valor == valor.trimmed())
        return valor;
    QString entre = valor;
    entre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + entre + QLatin1Char('"');
}

QString CadenaConexionLocal(const QString& rutaArchivo)
{
    return QStringLiteral("driver={SQLite3};DBQ=") + ValorCadenaConexion(rutaArchivo);
}

QString SqlConValores(const QString& sql, const QVariantList& valores)
{
    if (valores.isEmpty())
        return sql;
    QString resultado;
    resultado.reserve(sql.size() + 16 * valores.size());
    QChar comilla;
    int j = 0;
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            resultado += c;
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
            resultado += c;
            continue;
        }
        if (c != QLatin1Char('?') || j >= valores.size()) {
            resultado += c;
            continue;
        }
        const QVariant& v = valores[j++];
        const int tipo = v.typeId();
        if (!v.isValid() || v.isNull()) {
            resultado += QStringLiteral("Null");
        } else if (tipo == QMetaType::QString || tipo == QMetaType::QChar || tipo == QMetaType::QDate
                   || tipo == QMetaType::QDateTime || tipo == QMetaType::QTime || tipo == QMetaType::QByteArray) {
            QString texto = tipo == QMetaType::QString ? v.toString() : TextoDeValor(v);
            texto.replace(QLatin1Char('\''), QStringLiteral("''"));
            resultado += QLatin1Char('\'') + texto + QLatin1Char('\'');
        } else {
            resultado += TextoDeValor(v);
        }
    }
    return resultado;
}

bool AbrirConexionServidor(const QString& nombre, const QString& cadenaConexion, int segundosEspera,
                           QString* motivo)
{
    const DatosConexion datos = LeerCadenaConexion(cadenaConexion);
    if (datos.motor != clsConexion::Motor::Servidor) {
        if (motivo)
            *motivo = QStringLiteral("Cadena de conexión no válida");
        return false;
    }
    ++ContadorIntentos();
    bool abierta = false;
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        bd.setHostName(datos.servidor);
        if (datos.puerto > 0)
            bd.setPort(datos.puerto);
        bd.setDatabaseName(datos.base);
        bd.setUserName(datos.usuario);
        bd.setPassword(datos.clave);
        bd.setConnectOptions(OpcionesServidor(segundosEspera));
        // The driver's own statements after the connection (encoding, date style)
        // wait for the server too: the whole opening is bounded, a second past the
        // connection time-out.
        LimiteApertura limite(datos.puerto > 0 ? datos.puerto : 5432, std::max(2, segundosEspera) * 1000 + 1000);
        abierta = bd.open();
        if (limite.Cortada()) {
            bd.close();
            abierta = false;
            if (motivo)
                *motivo = MotivoSentenciaCortada(std::max(2, segundosEspera) * 1000 + 1000);
        } else if (!abierta && motivo) {
            *motivo = TextoError(bd.lastError());
        }
    }
    return abierta;
}

int IntentosConexionServidor()
{
    return ContadorIntentos().load();
}

} // namespace teskpos
