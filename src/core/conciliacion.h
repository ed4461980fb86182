#pragma once
// The desk's reconciliation with the back office, and the one rule of when it runs.
//
// A desk put back from an older copy hands out again, from where the copy stood,
// numbers the back office already holds (line ids, parallel codes, document
// numbers, Z counters), and may hold open a turn the back office's closing
// closed. The reconciliation (sync/identidad.h does the work; the
// synchronisation registers it) puts the desk's whole identity above what the
// back office holds. It is the program's own housekeeping: it shows nothing while
// it works (what it did, and a failure, go to the day's log and to one notice for
// the supervisor). Once it has run in this run it costs nothing: a desk's own
// numbers cannot fall behind the back office while it runs.
//
// The rule. It runs, from any entry (Conciliar), only when
//   1. it is owed: not done in this run (the synchronisation asks it every run,
//      and an upload that met lines held for others asks it for those lines);
//   2. the desk is free: no reconciliation is running, no recording is between
//      its start and its end (its dialogs included: GrabacionEnCurso), no
//      transaction is open on the desk's file or the back office; and no
//      synchronisation or closing is at work (CajaOcupada), but for their own
//      steps, which run it themselves;
//   3. the back office is known to answer now (nobody waits for it), and no try
//      failed in the last few seconds (each recording would try again).
// Asked while the desk is not free, it runs as soon as it is: the last holder's
// end queues it to the window's thread. Everything else (the back office's
// watcher, the periodic check, a recording's start, the closing's steps, the
// upload, the work owed to the back office) asks through Conciliar.
//
// A recording never writes on no turn: it starts through GrabacionEnCurso (the
// reconciliation first when owed, then the desk's turn is checked and the desk
// held until the recording ends), and inside its own local transaction it checks
// that the desk's file still holds that turn open (TurnoVigente); a closed desk
// is refused with the main window's message, nothing written.
#include <QString>
#include <functional>

namespace teskpos {

// The reconciliation: true when the desk's numbers are above the back office's
// (nothing to do, or done); false when the back office could not be asked or a
// local statement failed. It never waits on the cashier.
using Conciliacion = std::function<bool()>;
// Also makes the back office's watcher ask for it as soon as it sees the back
// office answer; an empty function undoes both.
void RegistrarConciliacion(Conciliacion conciliar);

// Where a reconciliation is asked from.
enum class Entrada {
    SegundoPlano,  // the back office's watcher, the periodic check, the end of a holder
    Grabacion,     // a recording's start, before it hands out a number
    Paso,          // a step of the synchronisation or the closing, the work owed to the back office
    Sincronizacion // the synchronisation's own run: it runs even when done in this run
};

// Applies the rule above and runs the registered reconciliation when it may.
// True when the desk is reconciled (now or before, or there is nothing to
// reconcile with in this program).
bool Conciliar(Entrada entrada);

// Why the desk is not free for a reconciliation now (rule 2), for the day's log;
// empty when it is.
QString MotivoCajaOcupada(Entrada entrada);
// A reconciliation was asked while the desk was held: it runs as soon as the last
// holder ends.
bool ConciliacionPendiente();

// Runs `trabajo` as the reconciliation, when the desk is free for it (rule 2):
// one at a time. False without running it when it is not. For the entries that
// call the reconciliation's work directly (sync/identidad.h).
bool ComoConciliacion(Entrada entrada, const std::function<bool()>& trabajo);

// Reconciled in this run.
bool IdentidadConciliada();
// Set by the reconciliation when it is done; each start sets it back.
void MarcarIdentidadConciliada(bool bConciliada);

// The start's catch-up of the numbers the desk printed (what lies beside the
// file: sync/identidad.h) could not finish: it is owed until it does, and
// `seguir` does it again (true once done). A recording's start runs it first,
// when the desk is free for it (rule 2), so that no number the desk printed is
// handed out again; and while it is owed the start keeps every mark of the
// journal of prints (core/tickets_pendientes.h). An empty function: nothing owed.
void AdeudarNumeracionImpresa(std::function<bool()> seguir);
bool NumeracionImpresaPendiente();

// Why the last reconciliation failed, in the program's words (no statement); empty
// once one succeeded (each start empties it). A failure also makes the next tries
// wait a few seconds.
QString UltimoFalloConciliacion();
void AnotarFalloConciliacion(const QString& motivo);

// What holds the desk: while one lives, the reconciliation waits (it runs as soon
// as the last one ends). A synchronisation or a closing runs it at their own steps.
enum class Ocupacion { Grabacion, Sincronizacion, Cierre };
class CajaOcupada {
public:
    explicit CajaOcupada(Ocupacion ocupacion);
    ~CajaOcupada();
    CajaOcupada(const CajaOcupada&) = delete;
    CajaOcupada& operator=(const CajaOcupada&) = delete;
    // Something holds the desk now.
    static bool Activa();
    // A recording is at work now.
    static bool EnGrabacion();

private:
    Ocupacion ocupacion_;
};

// The main window's text for a desk without an open turn.
extern const QString kMensajeCajaCerrada;

// A recording, from its start to its end, its dialogs included. Its start runs the
// reconciliation when it is owed and the back office answers (a number is handed
// out only above the back office's), then checks the desk's turn, then holds the
// desk until the recording ends.
class GrabacionEnCurso {
public:
    // bRequiereTurno: the recording writes on the open turn (all but the opening).
    explicit GrabacionEnCurso(bool bRequiereTurno = true);
    GrabacionEnCurso(const GrabacionEnCurso&) = delete;
    GrabacionEnCurso& operator=(const GrabacionEnCurso&) = delete;
    // The desk has its turn open (for a recording that needs one); when it has
    // not, kMensajeCajaCerrada has been shown and nothing is to be recorded.
    bool CajaAbierta() const { return abierta_; }

private:
    bool abierta_;          // first: the reconciliation runs before the desk is held
    CajaOcupada ocupada_;
};

// Inside a recording's local transaction: the desk's file holds `sTurno` open,
// the turn the recording writes. False when it holds the desk closed or another
// turn (or cannot be read): the caller rolls back and calls RechazarCajaCerrada.
bool TurnoVigente(const QString& sTurno);
// The refusal of a recording on a closed desk (after its rollback).
void RechazarCajaCerrada();
// A window's first key of an operation: true when the desk has its turn open;
// false, with kMensajeCajaCerrada shown, when it has not (the reconciliation may
// have left it closed under a sales screen left open), before anything is keyed.
bool RevisarCajaAbierta();

// The local transaction of a recording on the open turn: begun, then the turn
// checked (TurnoVigente).
enum class InicioGrabacion {
    Iniciada,
    Fallo,      // the transaction could not begin: the caller says so in its words
    CajaCerrada // rolled back, kMensajeCajaCerrada shown
};
InicioGrabacion IniciarGrabacion(const QString& sTurno);

} // namespace teskpos
