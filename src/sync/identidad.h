#pragma once
// The numbers that identify the desk's rows on the back office - the local
// cOperID of a ticket line, the cOperCode of a parallel operation and the IdZ of
// a Z snapshot, each together with the desk's code - must never be handed out
// twice. A desk database restored from a copy, or made anew on a new PC for a
// desk the back office knows, would start them again from where the copy stood;
// so, as the document numbers are caught up at start-up, these are raised above
// the back office's largest for the desk:
//   - the line ids: the Operacion table's own sequence (it never goes back);
//   - the parallel codes (largest plus one): a placeholder operation carrying the
//     back office's largest code (kind 0, voided, closed, and marked as sent: it
//     stands for the back office's own operation and never goes up);
//   - the Z snapshots (largest plus one): a placeholder snapshot with that IdZ,
//     marked as sent, without day, report or ranges.
// Nothing is written while the desk is ahead already. Start-up runs it before
// the document numbers; every synchronisation run at its start, so that a desk
// that started offline is caught up before it sends anything.
#include <QString>

namespace teskpos {

class clsConexion;

// False when the back office or the local database could not be asked or a
// local statement failed (their messages shown); what it writes is one local
// transaction.
bool AlcanzarIdentidades(clsConexion& servidor, const QString& sCaja);

} // namespace teskpos
