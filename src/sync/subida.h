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
// its own cOperCode; a Z snapshot the desk and its IdZ. Start-up keeps those
// numbers above the back office's largest for the desk (identidad.h), so that a
// desk database restored from a copy or made anew never hands one out twice.
// The upload sends only rows whose local mark says not sent. A row the back
// office holds already under the same key is compared with the desk's: the same
// row (a run stopped between the server's commit and the local marks, a double
// click) is taken as sent without adding it again; the same line voided or closed
// since it went up (a day sent again while open), or the same parallel operation
// liquidated or made live again since, is brought up to date there;
// another row under the same key is a conflict, said in the progress window and
// at the end of the run, and never marked as sent. A line is marked sent only
// when the back office holds that line.
//
// A void's mirror rows carry no document of their own at home; they go up with
// the document of the sale they void, which the back office needs.
//
// A desk running on a copy from before a closing the back office holds has that
// closing's rows closed and marked by the catch-up of identidad.h before it sends
// anything, so the copy's stale rows never overwrite the back office's.
//
// Cost. A period's lines travel in one back-office transaction, in blocks of many
// thousand lines: those the back office lacks go in one COPY per block, numbered
// by the run (the desk's lock makes it the only one numbering the desk's lines).
// When the back office refuses a line the COPY fails, and the period goes again a
// line at a time, each in a savepoint of its own, so that a bad line costs only
// itself. After the commit each block's local marks are one ranged statement
// (less the lines that did not go), all in one local transaction, and each block
// writes one progress line (a line that did not go, one of its own). The local
// lines are read in one pass; customers are asked once per card, current
// accounts once per period.
//
// A period goes up whole: its Z snapshot is sent and flagged only once every line
// and parallel operation of its range is on the back office, so that a line that
// failed is tried again by the next run.
#include <QJsonArray>
#include <QString>

namespace teskpos::sincro {

struct Contexto;

// The closing marker (Configuracion.iCierreCaja); a marker that cannot be read
// stops the run.
int LeerMarcaCierre(Contexto& ctx);

// The loop over the unflagged CabeceraZ rows. (The run uploads nothing while a Z
// closing is half done: marker neither 0 nor 6.)
void SubirPeriodos(Contexto& ctx);

// The progress line of a run that uploads nothing because a closing is half done
// (it is no error: the closing's end sends everything).
inline const QString kLineaCierrePendiente =
    QStringLiteral("El cierre de caja no ha concluido: las operaciones se enviarán cuando concluya.");

// The progress line of a run that uploads nothing because the desk could not be
// reconciled with the back office (its reason is in the day's log and in a notice
// for the supervisor): nothing goes up under numbers the back office may hold.
inline const QString kLineaSinConciliar = QStringLiteral(
    "La numeración de la caja aún no está al día con el servidor: las operaciones se enviarán en la próxima sincronización.");

// The period's closed, unsent ticket lines with a product: cOperID above `ini` and
// up to `fin`.
void SubirOperacionesPeriodo(Contexto& ctx, qint64 ini, qint64 fin);
// The period's closed, unsent parallel operations (not voided and not the void of
// another) with their product lines: cOperCode above `ini` and up to `fin`. First
// the period's voided operations that the back office holds live are voided there.
// On a series two desks share, the numbers both printed are told to the
// supervisor: the look is owed in the transaction that marks the operations sent
// (kTrabajoNumerosRepetidos, one queue per desk keyed by the desk's code) and
// done once.
void SubirParalelasPeriodo(Contexto& ctx, qint64 ini, qint64 fin);
inline const QString kTrabajoNumerosRepetidos = QStringLiteral("numeros_repetidos");
// Inside the local transaction of the marks: the documents (each [kind, series,
// number]) join the desk's look owed, each once. Throws Fallo when it cannot be
// written: nothing is marked then. The catch-up of a copy put back owes it too
// for the operations it takes as sent (the look and its notice may have been
// lost with the run the copy lost).
void AdeudarRevisionNumeros(const QString& sCaja, const QJsonArray& documentos);
// Registers the look's work (the synchronisation's registration does it).
void RegistrarRevisionNumerosRepetidos();
void AnularParalelasEnServidor(Contexto& ctx, qint64 ini, qint64 fin);

// The changes of state (liquidated, voided, live again) of parallel operations
// made after they went up, which the desk keeps owed (EstadoParalelaPendiente,
// written in the transaction of the change): sent in one back-office transaction
// to the operation the back office holds under the desk, code, kind and
// document, changing only what differs (a change sent twice changes nothing),
// then no longer owed. Each operation changed there is said in the progress
// window.
void SubirEstadosParalelas(Contexto& ctx);

// The last sales day (unless it is the back office's today): its closed lines not
// marked as sent go up when the back office does not hold them, and are marked.
void VerificarUltimoDia(Contexto& ctx);

// The unsent Z snapshots whose periods are on the back office whole, headers and
// details, in one back-office transaction with a savepoint per header; the headers
// sent (or found already there, the same) are flagged locally with their details.
// A header the back office holds with other contents takes the next free IdZ of
// the desk and goes up under it.
void SubirZ(Contexto& ctx);

} // namespace teskpos::sincro
