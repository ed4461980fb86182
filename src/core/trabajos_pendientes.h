#pragma once
// Work owed after a commit: what a recording still has to do on a server once its
// local transaction has committed (take a card's points back, mark a payment on
// the back office, send a closing's summary, write the second side of a document
// that lives in both databases).
//
// The recording writes, inside its own local transaction, one row of
// TrabajoPendiente naming the work (its kind), a key the desk owns (desk and
// operation code, sale code, period...) and what the work needs. After the commit
// it tries the work at once (CompletarTrabajoPendiente); whatever did not get done
// (the server down, a stop right after the commit) stays owed and is completed by
// CompletarTrabajosPendientes: at start-up, at each synchronisation, and every few
// seconds while the program runs and something is owed (IniciarRevisionPeriodica).
//
// Exactly once: the row is deleted only after its work answered Hecho, so a stop
// between the server's commit and that delete runs the work again. Each kind's
// work must therefore be written so that doing it twice changes nothing (a key of
// the desk's own on the server, looked for inside the server transaction, with a
// unique index behind it).
//
// A kind's work is registered once (RegistrarEjecutorTrabajo) by the part of the
// program that owns it, with the server it needs; a work whose server does not
// answer now is not tried (no wait beyond the servers' own bound) and stays owed.
// What cannot be done (Fallido: the server refused it) is kept with its reason and
// its count of attempts, and reported (DescribirTrabajosPendientes) so that a
// supervisor learns what is still owed.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/servidores.h"

class QTimer;
class QWidget;

namespace teskpos {

struct TrabajoPendiente {
    QString cTipo;        // the kind of work
    QString cClave;       // the desk's own key of the work, unique within its kind
    QJsonObject datos;    // what the work needs
    QString dCreado;      // when it was recorded (local time, ISO)
    int nIntentos = 0;    // attempts that failed (Fallido)
    QString sUltimoError; // the reason of the last failed attempt
};

enum class ResultadoTrabajo {
    Hecho,      // done: the row is deleted
    Reintentar, // the server could not be reached: kept, tried again later, nothing said
    Fallido     // tried and refused: kept with its reason, counted, reported
};

struct EjecucionTrabajo {
    EjecucionTrabajo(ResultadoTrabajo r = ResultadoTrabajo::Reintentar, QString m = {})
        : resultado(r), motivo(std::move(m))
    {
    }

    ResultadoTrabajo resultado = ResultadoTrabajo::Reintentar;
    QString motivo; // why it was not done (Reintentar, Fallido)
    // Done, but with something the cashier must learn (the document written under
    // another number, a payment on a document voided meanwhile): kept as a notice
    // in the same local transaction that removes the work, and shown (see
    // MostrarAvisosTrabajos).
    QString aviso;
    // The work's data as it ended, when the work changed it (a new number).
    QJsonObject datos;
};

// The work of one kind. Runs on the window's thread; must not show messages (its
// outcome is reported by the caller) and must be safe to run twice.
using EjecutorTrabajo = std::function<EjecucionTrabajo(const TrabajoPendiente&)>;

// Registers the work of a kind: the server it needs (std::nullopt: none), a short
// description for the supervisor ("devolución de puntos de la tarjeta"), and the
// function that does it. A kind registered again replaces the old one.
void RegistrarEjecutorTrabajo(const QString& cTipo, std::optional<Servidor> servidor,
                              const QString& descripcion, EjecutorTrabajo ejecutor);
// Removes every registration (tests).
void OlvidarEjecutoresTrabajo();

// Inside the caller's local transaction: records a work owed. False (the database's
// message shown) when the statement failed, also when that kind and key are owed
// already: the caller rolls back.
bool RegistrarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos = {});
// The same with its data already written as compact JSON text (core/json_texto.h).
bool RegistrarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QByteArray& datosJson);

// The same for a work that stands for a queue of its own (one key for the whole
// queue): recorded unless it is owed already. False when the statement failed.
bool AsegurarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos = {});

// Inside the caller's local transaction: what a work owed needs, as it stands
// now (a work that had to change its document's number keeps the new one). False
// when the statement failed.
bool ActualizarDatosTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos);

// Removes a work owed without doing it (in the caller's transaction when one is
// open), e.g. when a later recording made it needless. False when the statement failed.
bool QuitarTrabajoPendiente(const QString& cTipo, const QString& cClave);

// Removes the work owed of a recording that has just committed that work's server
// side itself. Outside a transaction the removal has no disk sync of its own (the
// recording's one sync is its local commit; the next commit carries this one), as
// for every work done: were a power cut to lose it, the work would run again,
// find its rows on the server and change nothing, as after a stop before the
// removal. False when the statement failed.
bool TrabajoPendienteHecho(const QString& cTipo, const QString& cClave);

// The works owed, oldest first; of one kind when cTipo is not empty.
// std::nullopt when the local read failed (logged; with bMensajes the database's
// message is shown, as for any failed query): what is owed is then not known, and
// a check that counts what the desk owes must fail rather than count nothing.
std::optional<QList<TrabajoPendiente>> LeerTrabajosPendientes(const QString& cTipo = {}, bool bMensajes = false);
// The same for what is only listed: empty also when the read failed.
QList<TrabajoPendiente> TrabajosPendientes(const QString& cTipo = {});

// One work owed looked for by its kind and key.
struct BusquedaTrabajo {
    bool bLeida = false;                     // false: the local read failed
    std::optional<TrabajoPendiente> trabajo; // the work, when it is owed
    QString motivo;                          // why the read failed
    // Owed, or perhaps owed (the read failed): never taken for done.
    bool PuedeDeberse() const { return !bLeida || trabajo.has_value(); }
};
BusquedaTrabajo BuscarTrabajoPendiente(const QString& cTipo, const QString& cClave);

// Tries one work owed now (right after the commit that recorded it, with no
// transaction open). Returns the outcome; Hecho also when it was no longer owed.
// A kind with no registered work answers Reintentar. When the work cannot be read
// it is not taken for done: it stays owed (Reintentar, with the reason), and the
// cashier is told at once (MensajeTrabajoIlegible) - unless a transaction is open
// on a server, when it is only logged.
EjecucionTrabajo CompletarTrabajoPendiente(const QString& cTipo, const QString& cClave);
// "No se pudo leer en TeskPos.db el trabajo pendiente ...": the work stays owed.
QString MensajeTrabajoIlegible(const QString& cTipo, const QString& cClave, const QString& motivo);

struct ResumenTrabajos {
    int hechos = 0;
    int pendientes = 0; // still owed after the run (not tried or not done)
    int fallidos = 0;   // of those, tried in this run and refused
};

// Tries every work owed whose server answers now, oldest first; the tickets a work
// done held back print then (tickets_pendientes.h). A run while one is running
// does nothing.
ResumenTrabajos CompletarTrabajosPendientes();

// One line per work still owed, for the supervisor: its description, key, since
// when, and the last reason when it failed. When the works cannot be read, one
// line that says so (kTrabajosIlegibles and the reason).
QStringList DescribirTrabajosPendientes();
inline const QString kTrabajosIlegibles =
    QStringLiteral("no se pudieron leer los trabajos pendientes de TeskPos.db");

// Tells the supervisor, in one message, what is still owed (one line each, as
// DescribirTrabajosPendientes gives them); nothing when nothing is owed. The main
// window does it when it opens, after start-up has tried everything owed; the
// notices of works done (MostrarAvisosTrabajos) come first.
void AvisarTrabajosPendientes();
inline const QString kMensajeTrabajosPendientes = QStringLiteral("Hay trabajos pendientes que aún no se completaron:");

// The notices of works done with something to tell (EjecucionTrabajo::aviso),
// oldest first, not yet shown.
QStringList AvisosTrabajos();
// Shows every notice not yet shown in one message, and forgets them once it has
// been closed (a notice that came meanwhile waits for the next); nothing when
// there is none. The recordings call it after trying their own work at once; the
// main window when it opens (through AvisarTrabajosPendientes), and the periodic
// check while a logged-in session's main window is up and no window is waiting on
// the cashier (AvisosPuedenMostrarse). Returns the texts shown.
QStringList MostrarAvisosTrabajos();
inline const QString kMensajeAvisosTrabajos =
    QStringLiteral("Trabajos pendientes completados que un supervisor debe revisar:");
// Keeps a notice of something else the supervisor must learn, shown as those of
// works done are; inside the caller's local transaction when one is open. False
// when it could not be written.
bool RegistrarAvisoTrabajo(const QString& texto);

// A notice of the desk's own housekeeping that is no work done (the
// reconciliation's failure, which is tried again): kept for this run only (the
// day's log has it, and a next run that fails again says it again), one of each
// `clave`, shown with the notices of works done under its own heading
// (kMensajeAvisosCaja). An empty text withdraws one not shown yet.
void AvisoCaja(const QString& clave, const QString& texto);
// The notices of AvisoCaja not shown yet.
QStringList AvisosCaja();
inline const QString kMensajeAvisosCaja = QStringLiteral("Avisos de la caja que un supervisor debe revisar:");

// Why a work for the back office waits: the desk could not reconcile its numbers
// with it yet (core/conciliacion.h).
inline const QString kMotivoSinConciliar =
    QStringLiteral("la caja aún no pudo poner al día su numeración con el servidor");

// The main window of a logged-in session, as the main window registers it: the
// function gives it while it is up for a session (nullptr, or a hidden window,
// before the first login and from a turn change to the next login).
void EstablecerVentanaSesion(std::function<QWidget*()> ventana);
// The periodic check may show the notices now: that window is up, and no modal
// window and no local transaction is open. Never over the login window, where a
// key meant for the password would dismiss them unread.
bool AvisosPuedenMostrarse();

// One pass of the periodic check: the reconciliation when owed, the work owed,
// then the notices when they may be shown. Nothing while the desk is held.
void RevisarPendientes();

// How often the running program tries again what is owed.
inline constexpr int kRevisionTrabajosMs = 10000;

// While the program runs: every `msIntervalo` ms, when something is owed, tries it
// again on the window's thread (a server that answers again gets its work at
// once). 0 stops it. Its timer (a child of the application), once made.
QTimer* IniciarRevisionPeriodica(int msIntervalo);

} // namespace teskpos
