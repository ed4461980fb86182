#pragma once
// Tickets owed: a recorded document whose ticket has not been handed to the
// printer yet.
//
// A recording writes, in its own transaction, a row of TicketPendiente for the
// ticket it is about to print. As soon as the printer has taken the ticket (noted
// by whoever hands it over: the print queue's worker itself, or the caller right
// after a print made at once), or its failure has been shown to the cashier (who
// was told to reprint it), the program notes it in the journal
// "TicketsAtendidos.log" of the program folder (one line per ticket, appended and
// synced to the disk, no commit); the row is deleted inside the next recording's
// transaction. So a sale costs one commit, and a stop anywhere between the commit
// and the printer taking the ticket leaves the row behind: the next start
// announces each such document with its number, writes it to the daily log and
// offers it for printing.
//
// Right before a ticket's bytes go to the printer, whoever hands it over writes
// its start mark (EMPIEZA) in the journal of prints "TicketsEnImpresion.log",
// beside the other, synced to the disk: a file of its own, kept open, that no
// recording ever holds, with room written ahead of its marks (a full disk takes
// them). A stop after the start mark and before the ticket's end is on the disk
// (its note, or its end mark IMPRESO) leaves a ticket that may have printed: the
// next start announces it with words that say so and ask to look at the paper
// (AvisoTicketPendiente), never as not printed; a stop before the start mark
// leaves a ticket that did not print, announced as such. A refusal of the printer
// voids the start mark (FALLO).
//
// A journal of prints that cannot be written (a folder in its place, no
// permission, a full disk that leaves no room for its marks) is told to the
// cashier once (MensajeImpresionesNoEscribibles: where it is, why, and what to
// do): at each start, and while the program runs once its marks fail. A ticket
// still prints without its start mark; so that a stop after the printer took it
// never leaves it announced as not printed, its row says that its print may go
// without its mark (bImpresionSinMarca): written by the recording when the
// journal of prints is failing then, or by whoever hands the ticket to the
// printer when it fails by then. Such a ticket, its end never noted, is announced
// as one that may have printed. So is every ticket owed while the journal of
// prints cannot be opened at all (which marks it held is not known), and every
// ticket that a mark cut short (a stop or a power cut while it was written, a
// file cut short), or a damaged line, after its last mark may have named.
//
// A ticket is noted once, by the first that reaches it: for a ticket of the print
// queue that is the worker (start mark, then note, both synced on the worker), so
// the window's thread, told later, writes and syncs nothing, and the cashier's path
// holds one disk sync per sale (its commit). The note is synced all the same: a
// note lost to a power cut would make a printed ticket look begun only. A ticket
// printed at once on the window's thread costs that thread one sync besides the
// commit, its start mark: its note is written without a sync of its own (the
// start mark answers for it after a power cut), and so does not count as on the
// disk (its row is marked attended, not deleted, by the next recording). A note
// is never written before the printer took the ticket (or the cashier was told it
// did not print).
//
// A row is deleted only once its note is on the disk. A journal that cannot be
// written (another owner, a folder in its place, a full disk) is told to the
// cashier once (MensajeDiarioNoEscribible: that printed tickets cannot be noted,
// and where), and a ticket attended meanwhile gets its end mark IMPRESO in the
// journal of prints instead: by the print queue's worker itself, synced, before it
// hands the outcome to the window's thread (which may be busy with a recording, or
// stopped, long after the printer took the ticket); by the window's thread for a
// ticket it printed at once (after its synced start mark). Its row is marked
// attended (dAtendido) by the next recording, or at once by the window's thread
// when not even the journal of prints takes the mark. It is never announced, and
// its row stays until a later start writes its note and deletes it.
//
// The journal names each ticket by its row (where it lives, its code, document
// and date), so a note keeps answering for that ticket and no other: it is kept
// across starts as long as its row can come back (a desk database restored from
// a copy brings back rows of tickets that printed, and they are not announced),
// and dropped kNotaTicketDias days after the ticket's date. A row older than that
// is written to the daily log, not announced. The start-up prunes the journal
// while the print queue's worker may be noting a ticket printed again at that very
// start: the pruning reads and replaces the journal under the writers' lock, so a
// note is never lost to it and a ticket that printed is never offered again. When
// the rows, the journal or the journal of prints cannot be read, which tickets
// printed is not known: nothing is announced, printed or deleted on a guess (the
// next start looks again). The start keeps the marks of the rows that stay only,
// one a ticket, rewriting the journal of prints (its lines cut short or damaged
// go; a ticket they left as one that may have printed keeps a start mark until
// it prints); while the start's catch-up of the numbers printed is owed
// (core/conciliacion.h) it keeps every line.
//
// A ticket owed is owed until it printed (or kNotaTicketDias days passed): a
// failed print or a cashier who does not print it now leaves it owed, offered
// again at the next start.
//
// A ticket kept whole (the advance-sale documents): its row also holds the data
// its recording built the ticket from and the class that prints it again
// (RegistrarClaseTicket), so that it prints later exactly as it was built, under
// the number its document holds then. While the work owed of its document's other side is
// not done (a document whose number the back office has not taken yet) the ticket
// is held back: not offered, never dropped; it prints when that work is done
// (the periodic check, a synchronisation or the next start), once.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/cola_impresion.h"

namespace teskpos {

// Where the document lives: a sale of Operacion or a parallel operation; or the
// printout of a void of either (its code is the void's new code in that table).
inline const QString kOrigenVenta = QStringLiteral("V");
inline const QString kOrigenParalela = QStringLiteral("P");
inline const QString kOrigenAnulacionVenta = QStringLiteral("AV");
inline const QString kOrigenAnulacionParalela = QStringLiteral("AP");
// An advance factura or boleta, whose rows live on the back office only: its code
// is its ticket's own (SiguienteCodigoTicket).
inline const QString kOrigenVentaFutura = QStringLiteral("F");

struct TicketPendiente {
    QString cOrigen;    // one of the kOrigen... above
    qint64 cOperCode = 0;
    QString cDocTipo;
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    QString dOperFech;
    // The work owed (trabajos_pendientes.h: its kind and key) that holds the
    // ticket back; empty when nothing does.
    QString cTrabajo{};
    QString cClaveTrabajo{};
    // A ticket kept whole: the class that prints it again and the data it was
    // built from; empty for a ticket the reprint rebuilds from its rows.
    QString cClase{};
    QJsonObject datos{};
    // The same data already written as compact JSON text (core/json_texto.h):
    // when set, it is kept instead of `datos`.
    QByteArray datosJson{};
    // When it was attended while its note could not be written ("" otherwise).
    QString dAtendido{};
    // Its print began in an earlier run and its end was never noted (the program
    // stopped while the printer took it): it may have printed. Set by the start.
    bool bImpresionEmpezada = false;
    // Its row says its print may have gone without its start mark (the journal
    // of prints could not be written).
    bool bImpresionSinMarca = false;
};

// Inside the caller's local transaction: records the ticket about to be printed
// and deletes the rows of tickets attended since the last recording. False (its
// message shown) when a statement failed; the caller rolls back.
bool MarcarTicketPendiente(const TicketPendiente& ticket);

// Inside the caller's local transaction: the code of the next ticket of an
// origin whose documents have no operation code of their own (kOrigenVentaFutura).
// 0 when the query failed (its message shown).
qint64 SiguienteCodigoTicket(const QString& cOrigen);

// Inside the caller's local transaction: the tickets held back by a work owed
// follow their document to another number (the work had to number it again).
// False when a statement failed.
bool SeguirNumeroTicketRetenido(const QString& cTrabajo, const QString& cClaveTrabajo, const QString& sSerie,
                                qint64 nNumero);

// After the print (printed, or its failure shown): notes the ticket in the journal
// (unless it is noted already: then nothing is written or synced) and lets the
// next recording delete its row. When the note cannot be written, the row is
// marked attended instead (kept, never announced) and the cashier is told that
// the journal cannot be written, once.
void TicketAtendido(const QString& cOrigen, qint64 cOperCode);

// Whether the ticket of (origin, code) is held back by a work owed: its document's
// other side is not written yet. True also when that cannot be read.
bool TicketRetenido(const QString& cOrigen, qint64 cOperCode);

// Whether a reprint of its document (the reprint window's) settles the ticket owed
// of (origin, code): its row is there, owed, neither kept whole (that one prints
// only as it was built) nor held back by a work owed. The reprint's print is then
// noted as the ticket's (TicketAtendido).
bool TicketSaldadoPorReimpresion(const QString& cOrigen, qint64 cOperCode);

// A ticket kept whole is being handed to the printer in this run: nothing else
// hands it over again in this run (ImprimirTicketGuardado) unless its print fails
// (TicketNoImpreso).
void TicketEnImpresion(const QString& cOrigen, qint64 cOperCode);
// A ticket kept whole that did not print: still owed (offered at the next start).
void TicketNoImpreso(const QString& cOrigen, qint64 cOperCode);

// The work owed that held back a ticket marked in this run was done by the
// recording that marked it, under the number the ticket was marked with: the
// ticket's note is the one marked (its row need not be read again).
void TrabajoDelTicketHecho(const QString& cOrigen, qint64 cOperCode);

// The marks of a ticket's print, for the thread that hands it to the printer (the
// print queue's worker, or the window's thread printing at once): `alEnviar`
// writes its start mark, synced, right before its bytes go; `alSalir` (the
// worker's) its note once the printer took it, synced, or when the journal cannot
// be written its end mark in the journal of prints, synced; a refusal voids the
// start mark. Printed at once, the window's thread runs `alEnviar` only, and
// TicketAtendido / TicketNoImpreso note the rest. Nothing here waits for the
// desk's file. Empty when the ticket has no row.
NotasImpresion NotaTicketImpreso(const QString& cOrigen, qint64 cOperCode);

// How long a note lasts after the ticket's date.
inline constexpr int kNotaTicketDias = 120;

// Where the journal of printed tickets lives (beside the database).
QString RutaDiarioTickets();

// The tickets still owed (rows not in the journal), oldest first; none also when
// the rows or the journal cannot be read (for what is only listed).
QList<TicketPendiente> TicketsPendientes();

// Start-up: announces every ticket still owed ("El ticket del documento ... no se
// imprimió ...", or "... puede haberse impreso ..." for one whose print began and
// whose end was not noted), but those held back by a work still owed (or whose
// work cannot be read) and those attended while the journal could not be written
// (their row or their end mark says so), logs it and hands it to the attention
// registered below (the reprint offers to print it again). Then it deletes the
// rows the journal notes, those of tickets older than kNotaTicketDias days, those
// the attention settled, and those it attended without a note once their note is
// written; the others stay owed for the next start. It drops the notes older than
// kNotaTicketDias days, and the marks of prints of rows gone (but while the
// catch-up of the numbers printed is owed). Returns the announced texts. A
// journal that is there but cannot be read announces nothing and says so
// (kMensajeDiarioIlegible; a damaged journal: marcas_caja.h,
// MensajeDiarioTicketsDanado). A journal of prints that cannot be opened leaves
// every ticket owed announced as one that may have printed; one with a mark cut
// short or a damaged line, each ticket owed that line may have named (the day's
// log says where it is damaged), and the start rewrites it. A journal that
// cannot be written is told once (MensajeDiarioNoEscribible), and so is a
// journal of prints (MensajeImpresionesNoEscribibles).
QStringList AnunciarTicketsPendientes();
inline const QString kMensajeDiarioIlegible = QStringLiteral(
    "No se pudo leer el registro de tickets impresos TicketsAtendidos.log: los tickets que quedaron sin imprimir se"
    " revisarán al iniciar de nuevo el programa.");
// The journal at `ruta` cannot be written.
QString MensajeDiarioNoEscribible(const QString& ruta);
// Why the journal of prints cannot take the marks of the tickets.
enum class FallaImpresiones { Carpeta, DiscoLleno, SinPermiso, Otra };
// The journal of prints at `ruta` cannot be written, for `falla` (`detalle`: the
// system's words, for Otra).
QString MensajeImpresionesNoEscribibles(const QString& ruta, FallaImpresiones falla, const QString& detalle = {});

// Where the journal of prints lives (beside the journal of printed tickets).
QString RutaDiarioImpresiones();

// The notes of the tickets the journal of prints marks (their print began), in
// the order of their marks, a mark cut short as far as it goes; damaged lines
// are left out. std::nullopt when it is there but cannot be opened. None when
// there is none.
std::optional<QStringList> NotasEnImpresion();

// For the tests: runs when the start-up has read the journal to prune it and is
// about to replace it (a note the print queue's worker appends then must stay).
// An empty function removes it.
void EstablecerAlPodarDiario(std::function<void()> alPodar);

// What start-up does for an owed ticket after announcing it. It answers whether
// the ticket is settled, its row to go now (one that can no longer be printed, or
// is only announced); a ticket it hands to the printer is noted by its print
// (TicketAtendido), and one it did not print stays owed. While none is registered
// an announced ticket is settled, but one kept whole. An empty function removes
// it.
void EstablecerAtencionTicketPendiente(std::function<bool(const TicketPendiente&)> atender);

// How the tickets kept whole of a class print again: the function builds the
// ticket from its kept data and its document's rows as they stand now, hands it
// to its printer (noting its outcome: TicketAtendido once printed, TicketNoImpreso
// when not), and answers whether it handed it over.
void RegistrarClaseTicket(const QString& cClase, std::function<bool(const TicketPendiente&)> imprimir);

// Prints a ticket kept whole now, through its class. False when it has no class
// registered, when it was handed over already in this run, or when its class did
// not hand it over.
bool ImprimirTicketGuardado(const TicketPendiente& ticket);

// A work owed was done: the tickets it held back print now (the pending-work
// runner calls it for the works it completes later than their recording).
// Returns how many were handed to the printer. When they cannot be read none is
// printed now: no longer held back, the next start offers them.
int ImprimirTicketsRetenidos(const QString& cTrabajo, const QString& cClaveTrabajo);

// The text of the announcement of one ticket.
QString AvisoTicketPendiente(const TicketPendiente& ticket);

} // namespace teskpos
