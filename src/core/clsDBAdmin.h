#pragma once
// Data access: the connections to the three databases, fully fetched results and
// the four operations every part of the program goes through.
//
// Connection strings:
//   local database   "driver={SQLite3};DBQ=<full path of TeskPos.db>"
//   servers          "Provider=SQLOLEDB.1;User ID=<login>;Password=<pw>;Initial Catalog=<db>;Data Source=<host>[,<port>]"
// Keys in any case; each value as ValorCadenaConexion writes it (quoted when it
// holds a ';').
// The servers are PostgreSQL databases reached through Qt's QPSQL driver; a
// server statement with values runs on the driver's client-library connection as
// a statement prepared there once (sentencias_directas.h), with what the driver
// would give back. The local database is a SQLite file reached through QSQLITE;
// the statements run through clsDBAdmin go to SQLite's own prepared statements
// on the driver's connection (sentencias_locales.h), again with what the driver
// would give back.
//
// A query or statement on a server waits at most kEsperaSentenciaMs for its
// answer (limite_servidor.h): one that overruns is cut, fails with "El servidor
// no respondió en ... segundos", and its connection is released and its owner told.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QSqlQuery>

#include "core/sentencias_directas.h"
#include "core/sentencias_locales.h"

namespace teskpos {

// One open connection. Owns its Qt connection and removes it when destroyed or
// replaced. Transactions are begun, committed and rolled back on it directly.
class clsConexion {
public:
    enum class Motor { Ninguno, Local, Servidor };

    clsConexion() = default;
    ~clsConexion();
    clsConexion(const clsConexion&) = delete;
    clsConexion& operator=(const clsConexion&) = delete;

    bool EstaAbierta() const;
    Motor TipoMotor() const { return motor_; }
    bool EsLocal() const { return motor_ == Motor::Local; }
    QSqlDatabase Bd() const;

    // On a server connection each of the three waits at most kEsperaSentenciaMs
    // (limite_servidor.h). A server connection lost inside a transaction (cut,
    // dropped, or closed by its owner) loses the transaction with it: the server
    // rolls it back, every statement on the connection fails until the caller's
    // CommitTrans (false) or RollbackTrans, so nothing of it is written without it.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    // Why the last BeginTrans, CommitTrans or RollbackTrans failed (or the opening,
    // when none of them did): what callers show the cashier.
    QSqlError ErrorTransaccion() const;
    // True between a BeginTrans and its commit or rollback.
    bool EnTransaccion() const { return enTransaccion_; }
    // True when the connection went away inside the caller's transaction.
    bool TransaccionPerdida() const { return transaccionPerdida_; }

    // Rows touched by the last statement executed through clsDBAdmin.
    int FilasAfectadas() const { return filasAfectadas_; }

    // Called (after the connection has been released) when a statement failed on
    // a server connection that turned out to be dead. The shared server
    // connections use it to tell their watcher.
    void AlPerderse(std::function<void(const QString& motivo)> aviso) { alPerderse_ = std::move(aviso); }

    // The owner of a shared server connection (servidores.h): asked to reopen it
    // when a statement or a transaction is about to start on it while it is
    // closed, or after it was found closed by the server while idle. It keeps its
    // owner whatever is opened or released on it.
    void AlReabrir(std::function<void(clsConexion&)> reabrir) { reabrir_ = std::move(reabrir); }
    bool TieneDueno() const { return static_cast<bool>(reabrir_); }

private:
    friend class clsDBAdmin;
    void Liberar();
    // Before a statement: a server connection the server closed while idle is
    // released, and a closed shared one reopened by its owner (outside a
    // transaction). False with the reason when no statement can run on it.
    bool Preparar(QSqlError& error);
    // After a server statement cut by the watchdog: released, owner told.
    void Cortar(const QString& motivo);
    // The statement prepared once for `sql` on this connection and reused (a sale
    // runs the same ones every time).
    QSqlQuery& Preparada(const QString& sql, bool* nueva);
    // A server statement with values run through the client library's prepared
    // statements (sentencias_directas.h), a local one through SQLite's
    // (sentencias_locales.h), its rows into `columnas` and `filas`; not taken when
    // the driver must run it.
    SentenciasDirectas::Resultado Directa(const QString& sql, const QVariantList& valores, bool bEnTransaccion,
                                          QStringList* columnas, std::vector<QVariantList>* filas);
    // A local BEGIN or COMMIT through its statement prepared once (the driver's own
    // prepares it anew every time), SQLite's own where it can be taken; its failure
    // kept in errorTransaccion_.
    bool ControlLocal(std::unique_ptr<QSqlQuery>& sentencia, const QString& sql, const QString& descripcion);
    // Opens or ends the connection's transaction, and keeps the thread's list of
    // open server transactions up to date (TransaccionesServidorAbiertas).
    void FijarTransaccion(bool bAbierta);

    QString nombre_;
    Motor motor_ = Motor::Ninguno;
    int filasAfectadas_ = 0;
    bool enTransaccion_ = false;
    bool transaccionPerdida_ = false;
    bool cuentaServidor_ = false; // among the thread's open server transactions
    std::map<QString, std::unique_ptr<QSqlQuery>> preparadas_;
    SentenciasDirectas directas_;
    sqlite3* local_ = nullptr; // SQLite's connection under a local one, while it is open
    SentenciasLocales locales_;
    std::unique_ptr<QSqlQuery> inicio_;
    std::unique_ptr<QSqlQuery> confirmacion_;
    QSqlError errorTransaccion_;
    std::function<void(const QString&)> alPerderse_;
    std::function<void(clsConexion&)> reabrir_;
};

// A static, fully fetched result: row count known, random access, columns found
// by name without regard to case (the servers fold unquoted names to lower case).
class clsRecordset {
public:
    int RecordCount() const { return static_cast<int>(filas_.size()); }
    bool EOF_() const { return actual_ >= RecordCount(); }
    bool Vacio() const { return filas_.empty(); }
    void MoveFirst() { actual_ = 0; }
    void MoveNext() { ++actual_; }
    int Posicion() const { return actual_; }

    int ColumnCount() const { return static_cast<int>(columnas_.size()); }
    const QStringList& Columnas() const { return columnas_; }
    // Index of a column by name, -1 when there is none.
    int IndiceColumna(const QString& nombre) const;

    // Value of a column of the current row (a missing column or no current row is
    // an invalid QVariant, which NuloACadena reads as the empty text).
    QVariant Campo(const QString& nombre) const;
    QVariant Campo(int columna) const;
    QVariant operator[](const QString& nombre) const { return Campo(nombre); }
    // Value at a given row.
    QVariant Valor(int fila, const QString& nombre) const;
    QVariant Valor(int fila, int columna) const;

    void Cerrar();

private:
    friend class clsDBAdmin;
    QStringList columnas_;
    std::vector<QVariantList> filas_;
    int actual_ = 0;
};

class clsDBAdmin {
public:
    // Opens `cnn` anew on the connection string (whatever it held is released).
    // On failure, with messages on, shows "No se pudo conectar a la BD de Logistica
    // en SQL SERVER. ", a line break and the reason (also given in `motivo`). A
    // server that does not answer is given up after `segundosEspera` seconds.
    bool AbrirBD(clsConexion& cnn, const QString& cadenaConexion, bool bMensajes, int segundosEspera = 20,
                 QString* motivo = nullptr);
    void CerrarBD(clsConexion& cnn);

    // Runs a query into `rs`. On failure always shows the database's message,
    // " - " and the SQL.
    // On a shared server connection (servidores.h), outside a transaction, a query
    // that fails because the server had already closed the connection when it was
    // sent (a restart, an idle session dropped; the close not seen yet) is tried
    // once more on a reopened connection, without a message, within what is left
    // of the first try's bound. The second try runs in a read-only transaction, so
    // a statement that writes never runs twice: the server refuses it and the
    // first failure is reported. A query cut at the bound is never tried again.
    bool EjecutarConsulta(clsConexion& cnn, const QString& sql, clsRecordset& rs);
    // The same with values bound to the "?" placeholders of the statement.
    bool EjecutarConsulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                          clsRecordset& rs);
    // The same, showing nothing when it fails with bMensajes false (a caller that
    // has another way to the same data).
    bool EjecutarConsulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                          clsRecordset& rs, bool bMensajes);

    // Executes a statement. On failure, with messages on, shows the database's
    // message, " - " and the SQL, except a duplicate key on the local database,
    // which is silent.
    bool EjecutarSentencia(clsConexion& cnn, const QString& sql, bool bMensajes);
    bool EjecutarSentencia(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                           bool bMensajes);

    // The message of the last failed query or statement (the database's message,
    // " - " and the SQL), shown or not.
    const QString& UltimoError() const { return ultimoError_; }
    // The database's reason alone, without the SQL (for a message in the
    // program's own words).
    const QString& UltimoMotivo() const { return ultimoMotivo_; }
    // The database's error of the last failure, as the driver gave it.
    const QSqlError& UltimoErrorBD() const { return ultimoErrorBD_; }
    // The last failure was on the local database (else on a server).
    bool UltimoFalloLocal() const { return ultimoFalloLocal_; }
    // How many queries and statements failed so far: a caller tells by it whether
    // one failed during its work (the same failure twice leaves the texts above
    // as they were).
    quint64 NumeroFallos() const { return nFallos_; }

    // A server statement run on the connection's client library directly (many
    // rows at once, limite_servidor.h) that was cut or lost its connection: the
    // connection is released and its owner told, as for a statement run here.
    void ConexionServidorPerdida(clsConexion& cnn, const QString& motivo);

    // Runs a script of ';'-terminated statements on the local database (comments
    // with "--"; quotes respected), all in one transaction. False on the first failure.
    bool EjecutarScript(clsConexion& cnn, const QString& rutaArchivo, QString* error = nullptr);

private:
    // After a failed statement on a server connection: a dead connection is
    // released and its owner told.
    void RevisarConexion(clsConexion& cnn, const QSqlError& error);

    enum class Resultado {
        Leida,
        Fallida,
        // Nothing came back but the end of the shared connection (the server had
        // closed it; not cut at the bound), outside any transaction: the
        // connection has been released without telling its owner, for the query
        // to be tried once more.
        SinRespuesta
    };
    // One run of a query. With bSoloLectura it runs in a read-only transaction (the
    // server refuses it if it would write) and is never SinRespuesta. `msLimite`
    // gets the bound it ran under.
    Resultado Consultar(clsConexion& cnn, const QString& sql, const QVariantList& valores, clsRecordset& rs,
                        QSqlError& error, bool bSoloLectura, int* msLimite);
    // The query a statement runs on (made in `libre` only when it is not the
    // connection's prepared one); `nueva` when it was prepared just now.
    static QSqlQuery* Consulta(clsConexion& cnn, const QString& sql, const QVariantList& valores,
                               std::optional<QSqlQuery>& libre, bool& nueva);

    QString ultimoError_;
    QString ultimoMotivo_;
    QSqlError ultimoErrorBD_;
    bool ultimoFalloLocal_ = false;
    quint64 nFallos_ = 0;
};

// The windows whose cashier must never read a statement hold one of these while
// they are open (the advance-sale window, the customer lookup). While one lives on
// a thread, a query or statement that fails on that thread is told in the
// program's words (MensajeErrorBD), both in its message and in UltimoError; the
// database's message with the statement goes to the day's log only. Everywhere
// else a failure shows the database's message, " - " and the statement.
class ErroresBDEnPalabrasDelPrograma {
public:
    ErroresBDEnPalabrasDelPrograma();
    ~ErroresBDEnPalabrasDelPrograma();
    ErroresBDEnPalabrasDelPrograma(const ErroresBDEnPalabrasDelPrograma&) = delete;
    ErroresBDEnPalabrasDelPrograma& operator=(const ErroresBDEnPalabrasDelPrograma&) = delete;
    // True while one lives on the calling thread.
    static bool Activo();
};

// The start-up's housekeeping on the desk's file holds one of these: while one
// lives on a thread, a query or statement on the desk's file that fails there with
// its messages on shows nothing; the database's error with the statement goes to
// the day's log, and the failure is counted here, for the holder to tell once in
// the program's words (MensajeFallosLocales) instead of one box per statement.
class FallosLocalesReunidos {
public:
    FallosLocalesReunidos();
    ~FallosLocalesReunidos();
    FallosLocalesReunidos(const FallosLocalesReunidos&) = delete;
    FallosLocalesReunidos& operator=(const FallosLocalesReunidos&) = delete;
    int Cantidad() const { return nFallos_; }
    // The first failure's error.
    const QSqlError& Primero() const { return primero_; }
    // The database layer: true when a failure on the desk's file was taken by the
    // one living on this thread (logged and counted), false when none lives.
    static bool Reunir(const QSqlError& error, const QString& sql, const QVariantList& valores);

private:
    FallosLocalesReunidos* anterior_;
    int nFallos_ = 0;
    QSqlError primero_;
};

// What the cashier can do about a failure of the desk's file, by its reason (see
// MotivoErrorLocal): close the program that holds it, free the disk, have the
// file's permission given back, or call support.
QString RemedioErrorLocal(const QSqlError& error);

// A failed query or statement in the program's words, by the server's SQL state: a
// text longer than its column, characters the database does not take, a value it
// does not take, a record that already exists, a rule of the database, the
// connection lost, a refusal of the database's own procedures (their message,
// which this program's procedures write), anything else with its state. A failure
// without a state (the driver's, the connection's, a statement cut for not
// answering) is its own text; on the desk's local database the database's message
// follows the program's words. Never the statement.
QString MensajeErrorBD(const QSqlError& error, bool bLocal);

// Why the desk's database (TeskPos.db) refused a query or statement, in the
// program's words ("otro programa la tiene bloqueada", "el disco está lleno", ...),
// by its error code; "el error N de la base de datos" for any other failure. Never
// the database's own text.
QString MotivoErrorLocal(const QSqlError& error);

// Splits a SQL script into statements at ';' outside quotes and comments. A
// CREATE TRIGGER statement runs to the ';' after its END: the ';' that end the
// statements of its body stay in it.
QStringList DividirScriptSql(const QString& texto);

// A statement with its bound values written in place of its "?" placeholders (as
// literals: texts quoted, Null for a null value), for messages and the log.
QString SqlConValores(const QString& sql, const QVariantList& valores);

// Opens a server connection named `nombre` in the calling thread (any thread) on a
// server connection string. False with the reason when it cannot be opened.
bool AbrirConexionServidor(const QString& nombre, const QString& cadenaConexion, int segundosEspera,
                           QString* motivo);

// Server transactions open on the calling thread: begun on a server connection
// and not yet committed, rolled back or lost with the connection. While one is
// open the server holds its locks, so nothing may wait on the cashier (a message,
// a question, an authorisation): the test dialog port fails a test that shows
// one then.
int TransaccionesServidorAbiertas();

// Server connections attempted since the program started, by every thread (tests
// check that a path opens none).
int IntentosConexionServidor();

// A value as a connection string holds it: as it is, or between double quotes
// (a double quote inside written twice) when it holds a ';', begins with a quote
// or has blanks around it, as OLE DB connection strings write such values. So a
// password or a folder may hold any of them.
QString ValorCadenaConexion(const QString& valor);

// The local connection string for a database file.
QString CadenaConexionLocal(const QString& rutaArchivo);

} // namespace teskpos
