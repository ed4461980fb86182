#pragma once
// Tickets owed: a recorded document whose ticket has not been handed to the
// printer yet.
//
// A recording writes, in its own transaction, a row of TicketPendiente for the
// ticket it is about to print. Once the ticket has been printed (or its failure
// shown to the cashier, who was told to reprint it) the program notes it in the
// journal "TicketsAtendidos.log" of the program folder (one line per ticket,
// appended, no commit)
// and the row is deleted inside the next recording's transaction. So a sale
// costs one commit, and a stop anywhere between the commit and the print leaves
// the row behind: the next start announces each such document with its number,
// writes it to the daily log and clears the rows and the journal.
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

// After the print (printed, or its failure shown): notes the ticket in the journal.
void TicketAtendido(const QString& cOrigen, qint64 cOperCode);

// The tickets still owed (rows not in the journal), oldest first.
QList<TicketPendiente> TicketsPendientes();

// Start-up: announces every ticket still owed ("El ticket del documento ... no se
// imprimió ..."), logs it and hands it to the attention registered below (the
// reprint offers to print it again), then clears the rows and the journal.
// Returns the announced texts.
QStringList AnunciarTicketsPendientes();

// What start-up does for an owed ticket after announcing it; nothing while none is
// registered. An empty function removes it.
void EstablecerAtencionTicketPendiente(std::function<void(const TicketPendiente&)> atender);

// The text of the announcement of one ticket.
QString AvisoTicketPendiente(const TicketPendiente& ticket);

} // namespace teskpos
