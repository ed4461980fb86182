#pragma once
// The numbers that identify the desk's rows on the back office - the local
// cOperID of a ticket line, the cOperCode of a parallel operation and the IdZ of
// a Z snapshot, each together with the desk's code - must never be handed out
// twice, and a sale must be in one Z only. A desk database restored from a copy,
// or made anew on a new PC for a desk the back office knows, would start them
// again from where the copy stood, and would count again a day the back office
// holds closed already. So, as the document numbers are caught up at start-up,
// the desk catches up with what the back office holds for it:
//
//   - the line ids: the Operacion table's own sequence (it never goes back) moves
//     above the back office's largest line of the desk and the end of its last Z
//     range (the marker rows of a closing are in its range, not among its lines);
//   - the parallel codes (largest plus one): a placeholder operation carrying the
//     larger of the back office's largest code and the end of its last Z range
//     (kind 0, voided, closed, and marked as sent: it stands for the back office's
//     own operations and never goes up);
//   - the Z snapshots (largest plus one): the back office's snapshots the desk
//     lacks are copied in, marked as sent (a placeholder with the number when
//     none can be read), and the Z1 report's number and accumulated total move on
//     past them, as the closings that printed them had moved them;
//   - the open period: when the back office holds closed, for this desk, a range
//     that reaches past the desk's own last closing (Configuracion.cOperId /
//     cOperIdP), the desk holds a copy from before that closing. Its rows within
//     the back office's closed ranges are that closing's: they are closed and
//     marked as sent, and the period starts after the back office's last range. A
//     parallel operation there takes the back office's state, unless the desk
//     changed it after the copy was put back (liquidated or voided it while the
//     back office holds it live, or through an operation made after the copy):
//     that change is then owed to the back office, as every later change of an
//     operation sent. Rows recorded after the copy was put back (a start
//     without the back office) are told apart from the copy's: a line the back
//     office holds as it is, and the rest of its transaction, is the copy's; a
//     line the back office holds differently under its id is new; otherwise a row
//     older than the back office's last Z is the copy's. New open lines whose ids
//     the back office holds are numbered again after everything it holds, keeping
//     their order, so that they stay in the open period; a new parallel operation
//     under a code of that range (its code cannot change: documents and work owed
//     carry it) keeps the period's start below it (its upload reports it when the
//     back office holds another operation under that code).
//
// Nothing is written while the desk is ahead already (one query on each side).
// The period is not moved while a closing is past its summary (steps 2 to 5):
// that closing goes on with the period it counted. Start-up runs it before the
// document numbers; every synchronisation run at its start, and the closing's
// first step when the back office answers, so that a desk that started offline
// is caught up before it counts or sends its period.
#include <QString>

namespace teskpos {

class clsConexion;

// False when the back office or the local database could not be asked or a
// local statement failed (their messages shown); what it writes is one local
// transaction.
bool AlcanzarIdentidades(clsConexion& servidor, const QString& sCaja);

// The same when the back office answers now (no wait when it is known to be
// down); false when it does not.
bool AlcanzarIdentidadesSiResponde(const QString& sCaja);

} // namespace teskpos
