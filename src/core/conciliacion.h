#pragma once
// Whether the desk has reconciled its numbers with the back office in this run,
// and the reconciliation itself (the synchronisation registers it: sync/identidad.h).
//
// A desk put back from an older copy hands out again, from where the copy stood,
// numbers the back office already holds (line ids, parallel codes, document
// numbers, Z counters). The reconciliation puts the desk's whole identity above
// what the back office holds. It runs whenever the desk reaches the back office:
// at start, at the first answer after a start without it (the periodic check of
// work owed), before a recording hands out a number, at the closing's steps and
// before every upload. Once it has run in this run it costs nothing: a desk's own
// numbers cannot fall behind the back office while it runs.
#include <functional>

namespace teskpos {

// The reconciliation: true when the desk's numbers are above the back office's
// (nothing to do, or done); false when the back office could not be asked or a
// local statement failed (said why). It never waits on the cashier inside a
// transaction.
using Conciliacion = std::function<bool()>;
void RegistrarConciliacion(Conciliacion conciliar);

// Reconciled in this run.
bool IdentidadConciliada();
// Set by the reconciliation when it is done; each start sets it back.
void MarcarIdentidadConciliada(bool bConciliada);

// Runs the reconciliation when it has not run in this run and the back office is
// known to answer now (no wait when it is not). True when the desk is reconciled
// (now or before).
bool ConciliarSiResponde();

} // namespace teskpos
