#pragma once
// Start-up: the sequence that runs before the login at every start and after every
// turn change, and the system-date check of the sales screens.
#include <QApplication>
#include <QDate>
#include <QSqlError>

class QTimer;

namespace teskpos {

class frmPassword;
class clsConexion;

// Runs the program: start-up, then the windows until the user leaves. Returns the
// process exit code.
int EjecutarPrograma(QApplication& app);

// The housekeeping the running program keeps on the window's thread: every
// kRevisionTrabajosMs the reconciliation, when owed, and the work owed to the
// servers (core/trabajos_pendientes.h), never under a recording, a
// synchronisation or a closing. Its timer.
QTimer* IniciarRevisionesDeFondo();

// The start-up sequence, ending with the login window shown. False when it
// stopped (its message has been shown): at a first start the program then ends,
// and so must a turn change that runs it again, so that no hidden process is left.
bool Main();

// The start's message when the desk's file refused a write of the start's own
// housekeeping (the first refusal's reason, what to do): told once, in the
// program's words, the statements in the day's log; the start goes on.
QString MensajeArchivoAlIniciar(const QSqlError& error);

// The login window that the last Main showed (nullptr before).
frmPassword* VentanaLoginActual();
// How long the splash stays (1000 ms; tests shorten it).
void EstablecerEsperaSplash(int milisegundos);
// Gives up the single-instance lock (tests; the program keeps it for its whole run).
void LiberarInstancia();

// Program folder paths and the customer-database flags.
void InicializarRutas();
// Waits for the back office and the customer database at once (one bounded wait,
// kEsperaPrimeraRespuestaMs in all) and shows one message for those that cannot
// be reached: the back office's connection message with its reason, and the
// customer database's offline message, one below the other. The customer
// database's message names no reason: the day's log gets a line with it
// (kLogSinBDCliente and the reason).
void ConectarServidoresAlIniciar();
inline const QString kLogSinBDCliente = QStringLiteral("No se pudo conectar a la Base de Datos Cliente: ");
// Fetches the IGV rate from the back office into pnIGV and records it under
// PARAMETROS/nIGV (VARU.cfg and the settings row). While the back office cannot be
// reached (its connection message first when bMensajes) the rate the desk last
// read holds (that nIGV); a desk that never read one calculates the IGV as 0 and
// says so (kMensajeSinTasaIGV, with an exclamation, and in the day's log) until
// it reconciles (ReleerIGV). A back office that answers without the rate (no
// parametro row 'IGV', or one without its nmonto1) gives 0, and that is said every
// time (kMensajeSinIGV, with an exclamation) and written to the day's log.
void ActualizarIGV(bool bMensajes = true);
inline const QString kMensajeSinTasaIGV = QStringLiteral(
    "El servidor central no responde y esta caja no tiene una tasa del IGV leída antes: hasta que la caja se ponga al"
    " día con el servidor central, sus facturas, boletas y reportes X y Z calculan el IGV como 0.00. Avise al"
    " supervisor.");
// The reconciliation's read of the rate (sync/identidad.h), the program's own
// housekeeping: nothing shown. A rate that changed takes effect at once and the
// day's log says so; a back office without the rate, or a read that failed,
// leaves the rate held (the day's log says why). True when the rate was read.
bool ReleerIGV(clsConexion& servidor);
inline const QString kMensajeSinIGV = QStringLiteral(
    "La BD de Logistica no tiene la tasa del IGV: en la tabla parametro falta la fila 'IGV' con el IGV en por"
    " ciento en nmonto1. Mientras falte, esta caja calcula el IGV de sus tickets y reportes como 0. Avise al"
    " supervisor.");
// The version of the desk's file that this program keeps (its PRAGMA
// user_version); db/local/schema.sql makes a new file at it.
inline constexpr int kVersionBaseLocal = 7;
// Brings the desk's file up to kVersionBaseLocal, from any earlier version of the
// program, with all its rows: each upgrade step runs in one transaction with its
// version, so a stop leaves a file that the next start takes on from there. An
// upgraded file gets its statistics gathered. A file of the current version costs
// one read. False, with its message shown (after the step's rollback), when a step
// failed, and when the file is of a newer version than this program knows (it is
// left untouched).
bool ActualizarEsquemaLocal();
// The desk's file holds the servers' passwords and the users' own. When it (or its
// write-ahead log or shared memory beside it) belongs to the user running the
// program and others may read it but not write it (sqlite3 under the usual umask
// makes it so), it is made its owner's alone. A file writable by its group or by
// others is shared on purpose and left as it is, and so is another user's file.
// Nothing is shown; a change that fails goes to the day's log.
void ReservarArchivoLocal(const QString& rutaBD);
// Gathers the statistics the query planner uses to pick the indexes (ANALYZE):
// when the database is made and at the day's closing.
bool ActualizarEstadisticasLocales();
// A finished or empty closing marker (6 or Null) becomes 0; 1 to 5 stay.
// False when the reset statement failed.
bool ReiniciarMarcaCierre();
// Printer names, print modes and the current turn from Configuracion; empty
// printer names become the system's default printer. A raw destination (a name
// that is a path, a share or "cups:queue") prints in mode 1 whatever mode its row
// holds.
void LeerConfiguracionImpresoras();
// False when today is earlier than the day of the latest recorded operation. The
// date is only tested while the back office can be reached.
bool ValidarFechaSistema(const QDate& hoy = QDate::currentDate());

} // namespace teskpos
