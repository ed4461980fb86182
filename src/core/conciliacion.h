#pragma once
// Whether the desk has reconciled its numbers with the back office in this run,
// and the reconciliation itself (the synchronisation registers it: sync/identidad.h).
//
// A desk put back from an older copy hands out again, from where the copy stood,
// numbers the back office already holds (line ids, parallel codes, document
// numbers, Z counters). The reconciliation puts the desk's whole identity above
// what the back office holds. It is the program's own housekeeping: it shows
// nothing while it works (what it did, and a failure, go to the day's log and
// to one notice for the supervisor). It runs as soon as the desk reaches the
// back office: at start, when the back office's watcher sees it answer again,
// at the periodic check of work owed and at each synchronisation; and, when it
// has still not run, before a recording hands out a number, at the closing's
// steps and before every upload. Once it has run in this run it costs nothing:
// a desk's own numbers cannot fall behind the back office while it runs.
//
// One reconciliation at a time, whatever started it; and while a synchronisation
// or a closing holds the desk's ranges in memory (ConciliacionRetenida), nothing
// in the background starts one under it: the holder runs it at its own steps.
#include <QString>
#include <functional>

namespace teskpos {

// The reconciliation: true when the desk's numbers are above the back office's
// (nothing to do, or done); false when the back office could not be asked or a
// local statement failed. It never waits on the cashier.
using Conciliacion = std::function<bool()>;
// Also makes the back office's watcher start it (in the background) as soon as it
// sees the back office answer; an empty function undoes both.
void RegistrarConciliacion(Conciliacion conciliar);

// Reconciled in this run.
bool IdentidadConciliada();
// Set by the reconciliation when it is done; each start sets it back.
void MarcarIdentidadConciliada(bool bConciliada);

// Why the last reconciliation failed, in the program's words (no statement); empty
// once one succeeded (each start empties it).
QString UltimoFalloConciliacion();
void AnotarFalloConciliacion(const QString& motivo);

// Runs the reconciliation when it has not run in this run, none is running, and
// the back office is known to answer now (no wait when it is not). True when the
// desk is reconciled (now or before). After a failure it is not tried again for
// a few seconds (each recording would try again).
bool ConciliarSiResponde();

// What a recording calls before it hands out a number: ConciliarSiResponde, then
// whether the desk still has its turn open. A reconciliation can leave the desk
// closed, as the back office's closing left it, while a sales window is open:
// then nothing is recorded (a sale never goes on no turn) and the closed desk's
// message is shown; false.
bool ConciliarAntesDeGrabar();

// The main window's text for a desk without an open turn.
extern const QString kMensajeCajaCerrada;

// The same from the background (the periodic check, the watcher's answer): not
// while a synchronisation or a closing holds the desk (ConciliacionRetenida), nor
// inside a local or server transaction.
void ConciliarEnSegundoPlano();

// Held by whatever runs a reconciliation (every entry): while one lives, no other
// starts. Tomada() is true on the one that got it.
class ConciliacionEnCurso {
public:
    ConciliacionEnCurso();
    ~ConciliacionEnCurso();
    ConciliacionEnCurso(const ConciliacionEnCurso&) = delete;
    ConciliacionEnCurso& operator=(const ConciliacionEnCurso&) = delete;
    bool Tomada() const { return tomada_; }
    // A reconciliation is running now.
    static bool Activa();

private:
    bool tomada_ = false;
};

// Held by a synchronisation and a closing for their whole length.
class ConciliacionRetenida {
public:
    ConciliacionRetenida();
    ~ConciliacionRetenida();
    ConciliacionRetenida(const ConciliacionRetenida&) = delete;
    ConciliacionRetenida& operator=(const ConciliacionRetenida&) = delete;
    static bool Activa();
};

} // namespace teskpos
