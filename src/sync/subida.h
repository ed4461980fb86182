#pragma once
// The uploads of a synchronisation run.
//
// Closed periods. Each Z1 report leaves a CabeceraZ row naming the Operacion and
// OperacionParalela ranges of the period it closed; while the row is not flagged
// as uploaded, every run sends the period's closed lines and parallel operations
// that are not yet sent, and the Z upload then sends and flags the snapshot.
//
// Once and only once. A back-office ticket line carries the desk and the desk's
// own cOperID (cOperIdLocal, unique per desk); a parallel operation the desk and
// its own cOperCode. The upload sends only rows whose local mark says not sent,
// and the back office takes a row it already holds as sent without adding it
// again, so a run repeated after a failure, a double click or a stop between the
// server's commit and the local mark never adds a row twice.
//
// Cost. A period travels in one back-office transaction; its lines go many to a
// statement, and a statement that fails is undone (a savepoint) and its lines
// sent one by one, each in a savepoint of its own, so that a bad line costs only
// itself. Customers are asked once per card, current accounts once per period.
// The local marks are written after the server's commit, in one local
// transaction.
#include <QString>

namespace teskpos::sincro {

struct Contexto;

// The closing marker (Configuracion.iCierreCaja); a marker that cannot be read
// stops the run.
int LeerMarcaCierre(Contexto& ctx);

// The gate and the loop over the unflagged CabeceraZ rows. Stops the run (Fallo)
// while a Z closing is half done (marker neither 0 nor 6). Returns the marker.
int SubirPeriodos(Contexto& ctx);

// The period's closed, unsent ticket lines with a product: cOperID above `ini` and
// up to `fin`.
void SubirOperacionesPeriodo(Contexto& ctx, qint64 ini, qint64 fin);
// The period's closed, unsent parallel operations (not voided and not the void of
// another) with their product lines: cOperCode above `ini` and up to `fin`.
void SubirParalelasPeriodo(Contexto& ctx, qint64 ini, qint64 fin);

// The last sales day (unless it is the back office's today): its closed lines not
// marked as sent go up when the back office does not hold them, and are marked.
void VerificarUltimoDia(Contexto& ctx);

// The unsent Z snapshots, headers and details, in one back-office transaction
// with a savepoint per header; the headers sent (or found already there) are
// flagged locally with their details.
void SubirZ(Contexto& ctx);

} // namespace teskpos::sincro
