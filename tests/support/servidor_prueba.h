#pragma once
// The private PostgreSQL of the test run (started by the CTest fixture). Each test
// makes its own databases from the templates, so tests never see each other's rows.
#include <QSqlDatabase>
#include <QString>

namespace prueba {

inline const QString kPlantillaLogistica = QStringLiteral("teskpos_logistica_plantilla");
inline const QString kPlantillaCliente = QStringLiteral("teskpos_cliente_plantilla");

// Port of the running test server; fails the current test (fatal) when the server
// is not running, so a missing server is never a silent skip.
int PuertoServidor();

// Creates a fresh database copied from `plantilla`; returns its name.
QString CrearBaseDatos(const QString& plantilla);
// Drops a database CrearBaseDatos made, ending the sessions still on it: a run
// that makes thousands (the generated park's soak) does not fill the disk.
void BorrarBaseDatos(const QString& nombre);

// An open QPSQL connection to `nombreBase` (a unique connection name each call).
QSqlDatabase ConectarPg(const QString& nombreBase);

// What another desk's session (`otra`, a connection of its own) gets when it asks
// at once for the locks `sql` takes: a "... FOR UPDATE NOWAIT", or any statement,
// run under a lock timeout of a fifth of a second in a transaction it then rolls
// back. "" when it got them; otherwise the server's refusal (55P03, "could not
// obtain lock ..." or "canceling statement due to lock timeout").
QString BloqueoDeOtraCaja(QSqlDatabase& otra, const QString& sql);

// The program's connection string for `nombreBase` (as VARU.cfg would build it).
QString CadenaServidor(const QString& nombreBase);

// A connection string to a server that is not there (a closed port on loopback).
QString CadenaServidorCaido();

// A socket listening on a free port of the loopback, with `pendientes` connections
// waiting at most: its descriptor and, in `puerto`, its port; -1 (and a test
// failure) when it cannot be opened.
int EscucharEnLoopback(int& puerto, int pendientes);

// A server that hangs: a port on loopback that takes connections and never
// answers (the kernel completes the handshake; nobody reads). Closed when it ends.
class ServidorMudo {
public:
    ServidorMudo();
    ~ServidorMudo();
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    int Puerto() const { return puerto_; }
    // The program's connection string to it.
    QString Cadena() const;

private:
    int socket_ = -1;
    int puerto_ = 0;
};

} // namespace prueba
