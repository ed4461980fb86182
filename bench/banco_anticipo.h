#pragma once
// The advance sales' rows of the speed benchmark (bench/banco_anticipo.cpp).
#include <QString>

namespace teskpos_banco {

// On the back office `base` of the bench's PostgreSQL (port `puertoPg`): the demo
// one (teskpos_logistica), filled first to 10,000 advance documents and 30,000
// payments of other desks, with the current-account window and the three pickers
// of pending documents against their goals; or a park's (teskpos_parque, filled by
// scripts/bench), the recordings alone. Then `n` rounds of the advance recordings
// through the program's own code (an advance document, a cash payment in soles, a
// card payment in dollars, a consumption note and the liquidation of that
// document), each beside its floor measured in the same round: the same local
// statements replayed by a bare SQLite transaction on `copia` (a copy of the
// program's file) plus one server transaction of the statements the back office's
// side needs, prepared once on a connection of its own. The program is open on its
// folder (the caller's).
void VentaFutura(const QString& copia, int n, int puertoPg, const char* base);

} // namespace teskpos_banco
