#pragma once
// The desk's identity on the back office, and its reconciliation.
//
// The numbers that identify the desk's rows on the back office - the local
// cOperID of a ticket line, the cOperCode of a parallel operation (which also
// keys the desk's payments on account and liquidation marks there) and the IdZ of
// a Z snapshot, each together with the desk's code - the numbers of its document
// series, both printers' Z counters with their accumulated totals, and the
// closing in progress, must never be handed out or counted twice. A desk
// database put back from a copy, or made anew on a new PC for a desk the back
// office knows, would start them again from where the copy stood and would count
// again a day the back office holds closed. So the desk reconciles its identity
// with the back office whenever it reaches it (core/conciliacion.h: at start, at
// the first answer after a start without it, before a recording hands out a
// number, at each step of the closing and before every upload), judging by the
// ids, codes and ranges the back office holds, never by clocks:
//
//  - Which rows are the copy's. The program notes, at the first start since the
//    desk last reconciled (Configuracion.nConciliaLinea / nConciliaParalela), the
//    largest line id and parallel code of the file: a file put back from a copy
//    starts with the copy's rows, so rows at or below them are the copy's and rows
//    above were made since. A line or operation above them that the back office
//    holds as it is (the same line under the same id, with the rest of its
//    transaction) is the copy's all the same (a copy taken while the desk ran
//    unreconciled). Without the note (a file put back under a running program)
//    the copy's rows end with the last closing both sides hold, past what the
//    back office holds as it is.
//  - The back office's closings the desk lacks. The copy's rows within their
//    ranges are closed and marked as sent (they are in those Zs); a parallel
//    operation there takes the back office's state unless the desk changed it
//    through an operation made since (that change is then owed to the back
//    office, as every later change of an operation sent). Their snapshots are
//    copied in, marked as sent. A closing the copy was in the middle of that the
//    back office holds is taken as done: it is not printed again and the desk is
//    closed, as that closing left it; so is a turn the copy had open that those
//    closings closed whole (the copy was taken before one) when nothing was made
//    since (placeholders aside). A turn the cashier opened after the start, the
//    desk still unreconciled (Configuracion.bAperturaSinConciliar), is the
//    cashier's own and stays open.
//  - Rows made since, under ids the back office holds: they are numbered again,
//    in their order, after everything it holds, and a period the desk closed
//    meanwhile without the back office follows its rows: its range, its figures
//    (worked out again from its rows: the back office never counts the copy's rows
//    twice), its Z1 summary if still owed, and a number above the back office's
//    Zs. New O/C and N/C under codes the back office holds are numbered again the
//    same way; an operation whose number work owed or a ticket to print carries is
//    not, and the supervisor is told.
//  - Everything is continued above what the back office holds: the line
//    sequence, the parallel codes (a placeholder operation: kind 0, voided,
//    closed, sent), the Z numbers, the printers' Z and Z1 counters and
//    accumulated totals (those of the back office's last Z), the document series
//    (numeracion.h), and the open period starts after the back office's last range.
//  - Of a copy put back - its start found it older than what the desk printed
//    (Configuracion.bCopiaRepuesta, noted by the journal's catch-up while the
//    back office was away), or the back office holds what it lacks - the notes
//    and payments the back office holds liquidated or voided that the desk holds
//    live take the back office's state, whatever their codes. A desk's own rows
//    the back office holds (its payments on account and liquidation marks, written
//    there at once) are never taken for rows made since a copy: a desk that was
//    never put back is never told it was.
//
// It is idempotent: a desk that is not behind costs one query on each side.
// What it writes is one local transaction; then, once a run, the series
// (numeracion.h): until they are caught up the desk is not reconciled. It is the
// program's own housekeeping and shows nothing while it works: what it did is
// written to the daily log and left as a notice for the supervisor; a failure
// too (the notice once a run, in the program's words; the database's own error
// goes to the daily log only, once: CerrarRegistroFallosConciliacion), and until
// it is done the work owed to the back office and the uploads wait. One reconciliation at a time, whatever started it
// (core/conciliacion.h). An upload that meets lines the back office holds others
// under has them numbered again the same way (RenumerarLineasEnConflicto) and
// sends them in the same run.
//
// Without the back office, what lies beside the file and the desk's record
// outside its program folder (core/marcas_caja.h) keep a file put back from an
// older copy from printing again what the desk printed:
// at start the document series and operation codes move above the printed tickets,
// and a closing waits for the back office while the journal of closings names a
// closing the file does not hold (it would count that day again), cannot be read
// or is damaged, or holds another desk's closings only beside a file known for a
// copy put back, saying why.
#include <QString>
#include <optional>

#include "core/marcas_caja.h"

namespace teskpos {

class clsConexion;

// The reconciliation on `servidor`. True when the desk is not behind the back
// office (any more); false when the back office or the local database could not
// be asked or a statement failed (the database layer has shown why).
bool ConciliarIdentidad(clsConexion& servidor, const QString& sCaja);

// An upload met lines the back office holds other lines under (`primera` the
// first): they and every line after them, none of which is on the back office
// yet, are numbered again after everything it holds (their periods follow them).
// Returns how many lines moved (0: none could, the lines after it being on the
// back office already); std::nullopt when a statement failed.
std::optional<int> RenumerarLineasEnConflicto(clsConexion& servidor, const QString& sCaja, qint64 primera);

// At start, before anything is recorded: the file's largest line id and
// parallel code are noted unless a note from an earlier start is still waiting
// for the back office; then, when the back office answers, the reconciliation;
// and the document series and codes above the journal of printed tickets. When
// that catch-up cannot finish (a statement of the desk's file failed: the
// database's words go to the day's log) the cashier is told
// (kMensajeNumeracionImpresaPendiente) and it stays owed (core/conciliacion.h:
// each recording's start tries it again, and the journal of prints keeps its
// marks until a start finishes it).
void ConciliarIdentidadAlIniciar(const QString& sCaja);
inline const QString kMensajeNumeracionImpresaPendiente = QStringLiteral(
    "No se pudo poner al día la numeración de la caja con los tickets ya impresos: falló la base de datos de la caja"
    " TeskPos.db (el detalle queda en el registro del día). Se intentará de nuevo antes de registrar cada operación y"
    " al iniciar de nuevo el programa.");

// The note that the file is a copy put back (NotarCopiaRepuesta,
// CopiaRepuestaNotada) lives with the desk's state, in core/marcas_caja.h.

// The file is older than a closing the desk printed (the journal of closings
// beside it, or the desk's record outside the program folder, names a Z1, Z or
// closed period past the file's): `detalle` says which, `fuente` where it says so.
bool ArchivoAnteriorACierres(QString* detalle = nullptr, QString* fuente = nullptr);

// The message of a closing that waits for the back office (`fuente`: what says the
// file is older, the journal of closings when empty); with `motivoFallo`, the back
// office answered and the reconciliation failed for that reason.
QString MensajeCierreEnEspera(const QString& detalle, const QString& motivoFallo = {}, const QString& fuente = {});
// The message of a closing that waits because the journal of closings cannot be
// read (`motivo`): nothing then says whether the file is older than a closing.
// With `motivoFallo`, as above.
QString MensajeDiarioCierresIlegible(const QString& motivo, const QString& motivoFallo = {});
// The message of a closing that waits because the file is a copy put back
// (Configuracion.bCopiaRepuesta) and the journal of closings holds only the lines
// of another desk (`sOtraCaja`). With `motivoFallo`, as above.
QString MensajeDiarioCierresDeOtraCaja(const QString& sOtraCaja, const QString& motivoFallo = {});
// Why a closing must wait for the back office (the message), while the desk has
// not reconciled in this run: its file is older than a closing the desk printed,
// the journal of closings cannot be read or is damaged (core/marcas_caja.h), or
// the file is a copy put back and the journal holds another desk's closings only.
// std::nullopt when it need not wait.
std::optional<QString> MotivoEsperaCierre();

// Registers the reconciliation (core/conciliacion.h) and the closing's gate
// (ServiciosCierre::PuedeCerrar: on a desk not reconciled in this run, the back
// office asked at once when it is not known to answer; the reconciliation; then
// MotivoEsperaCierre).
void RegistrarConciliacionIdentidad();

// The day's log of a reconciliation that fails: each reason is written once a day,
// with what the data layer said (the database's error and its statement); the
// same failure again is only counted, and the next success writes how many tries
// failed and since when. At the end of the program (registered with the
// reconciliation) this writes the count of a reconciliation still failing.
void CerrarRegistroFallosConciliacion();

} // namespace teskpos
