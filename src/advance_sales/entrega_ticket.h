#pragma once
// What follows the commit of an advance-sale document: its ticket, which its
// recording kept whole as the ticket owed in its own transaction
// (core/tickets_pendientes.h), handed to its printer; and how such a ticket
// prints again later, as it was built, under the number its document holds then.
//
// An advance factura or boleta prints on the main printer (printer 1); a payment,
// a consumption note and a liquidation on the alternate one (printer 2) after the
// drawer when the desk's GAVETA is "S". Each goes by its printer's print mode,
// through the program's print queue when it runs one and the printer takes raw
// jobs. A ticket that printed is noted; one that did not stays owed: the cashier
// is told, and the next start offers to print it (an advance document has no
// other way to its ticket).
#include <QJsonObject>
#include <QString>
#include <functional>

#include "core/tickets_pendientes.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

// The classes of the tickets kept whole (TicketPendiente::cClase).
inline const QString kClaseTicketAnticipo = QStringLiteral("anticipo");       // FADE, BADE
inline const QString kClaseTicketPago = QStringLiteral("pago");               // PADE, PADV
inline const QString kClaseTicketNota = QStringLiteral("nota");               // N/C
inline const QString kClaseTicketLiquidacion = QStringLiteral("liquidacion"); // LIQPAD

// "El documento LIQPAD LQ5-000001 quedó registrado, pero el ticket no se pudo
// imprimir: ..." (the ticket stays owed).
QString MensajeTicketVentaFuturaNoImpreso(const QString& sDocumento, const QString& sSerie, qint64 nNumero);

// Hands the ticket kept whole of row (cOrigen, nCodigo) to printer nImpresora
// (nTrabajo names the raw job of printer 1). Printed, or a print mode that prints
// nothing: noted (TicketAtendido); not printed: `sNoImpreso` is shown and the
// ticket stays owed (TicketNoImpreso).
ImpresionTicketFull EntregarTicketGuardado(const QString& cOrigen, qint64 nCodigo, const QString& sTicket,
                                           short nImpresora, const QString& sNoImpreso, qint64 nTrabajo = 0);

// The drawer (GAVETA "S"), then the ticket of a parallel operation of the
// advance-sale window (`sDocumento` "PADE", "PADV", "N/C" or "LIQPAD") on printer 2.
ImpresionTicketFull EntregarTicketParalelo(const QString& sDocumento, const QString& sTicket, qint64 nOperCode,
                                           const QString& sSerie, qint64 nNumero);

// Registers how the tickets kept whole of class `cClase` print again
// (RegistrarClaseTicket): `texto` builds the ticket from its kept data under the
// number its document holds now (a parallel operation's from its own row, an
// advance factura's or boleta's the one its ticket owed followed: its rows are
// the back office's), and it goes to printer nImpresora; `documento` names the
// document in the message of a ticket that did not print ("LIQPAD"). Each part
// registers its own class when the program registers the part; tests too.
void RegistrarClaseTicketVentaFutura(
    const QString& cClase, short nImpresora, std::function<QString(const QJsonObject& datos)> documento,
    std::function<QString(const QJsonObject& datos, const QString& sSerie, qint64 nNumero)> texto);

} // namespace teskpos
