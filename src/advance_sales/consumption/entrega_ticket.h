#pragma once
// What follows the commit of a parallel operation of the advance-sale window (a
// consumption note, a liquidation): the cash drawer when the desk's GAVETA is
// "S", then the ticket on the alternate printer (printer 2) by its print mode,
// through the program's print queue when it runs one and the printer takes raw
// jobs. A ticket that does not print leaves the operation recorded and says so
// (MensajeTicketFullNoImpreso: it can be reprinted); either way the ticket owed
// (tickets_pendientes.h) is noted as attended.
#include <QString>

#include "sales/full/ticket_full.h"

namespace teskpos {

ImpresionTicketFull EntregarTicketParalelo(const QString& sTicket, qint64 nOperCode, const QString& sSerie,
                                           qint64 nNumero);

} // namespace teskpos
