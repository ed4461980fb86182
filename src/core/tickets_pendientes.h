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
// deletes the rows. Only a ticket that really did not print is announced.
//
// A ticket is noted once, by the first that reaches it: for a ticket of the print
// queue that is the worker, so the window's thread, told later, writes and syncs
// nothing, and the cashier's path holds one disk sync per sale (its commit). The
// note is synced all the same: a note lost to a power cut would make a printed
// ticket look owed, and the next start would offer to print it a second time. A
// note is never written before the printer took the ticket (or the cashier was
// told it did not print): a ticket that did not print is always announced.
//
// The journal names each ticket by its row (where it lives, its code, document
// and date), so a note keeps answering for that ticket and no other: it is kept
// across starts as long as its row can come back (a desk database restored from
// a copy brings back rows of tickets that printed, and they are not announced),
// and dropped kNotaTicketDias days after the ticket's date. A row older than that
// is written to the daily log, not announced.
#include <QString>
#include <QStringList>
#include <functional>

namespace teskpos {

// Where the document lives: a sale of Operacion or a parallel operation; or the
// printout of a void of either (its code is the void's new code in that table).
inline const QString kOrigenVenta = QStringLiteral("V");
inline const QString kOrigenParalela = QStringLiteral("P");
inline const QString kOrigenAnulacionVenta = QStringLiteral("AV");
inline const QString kOrigenAnulacionParalela = QStringLiteral("AP");

struct TicketPendiente {
    QString cOrigen;    // one of the kOrigen... above
    qint64 cOperCode = 0;
    QString cDocTipo;
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    QString dOperFech;
};

// Inside the caller's local transaction: records the ticket about to be printed
// and deletes the rows of tickets attended since the last recording. False (its
// message shown) when a statement failed; the caller rolls back.
bool MarcarTicketPendiente(const TicketPendiente& ticket);

// After the print (printed, or its failure shown): notes the ticket in the journal
// (unless it is noted already: then nothing is written or synced) and lets the
// next recording delete its row.
void TicketAtendido(const QString& cOrigen, qint64 cOperCode);

// The note of a ticket marked in this run, as something any thread may run once
// the printer has taken the ticket (the print queue's worker does). Empty when
// the ticket was not marked in this run.
std::function<void()> NotaTicketImpreso(const QString& cOrigen, qint64 cOperCode);

// How long a note lasts after the ticket's date.
inline constexpr int kNotaTicketDias = 120;

// The tickets still owed (rows not in the journal), oldest first.
QList<TicketPendiente> TicketsPendientes();

// Start-up: announces every ticket still owed ("El ticket del documento ... no se
// imprimió ..."), logs it and hands it to the attention registered below (the
// reprint offers to print it again), then deletes the rows and drops the notes
// older than kNotaTicketDias days. Returns the announced texts.
QStringList AnunciarTicketsPendientes();

// What start-up does for an owed ticket after announcing it; nothing while none is
// registered. An empty function removes it.
void EstablecerAtencionTicketPendiente(std::function<void(const TicketPendiente&)> atender);

// The text of the announcement of one ticket.
QString AvisoTicketPendiente(const TicketPendiente& ticket);

} // namespace teskpos
