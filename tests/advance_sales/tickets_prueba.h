#pragma once
// The advance documents' tickets kept whole print again as the program's start
// registers them, each part its own class.
#include "advance_sales/consumption/ticket_nota.h"
#include "advance_sales/invoicing/ticket_anticipo.h"
#include "advance_sales/liquidation/ticket_liquidacion.h"
#include "advance_sales/payments/ticket_pago.h"

namespace prueba {

inline void RegistrarTicketsVentaFutura()
{
    teskpos::RegistrarTicketAnticipoGuardado();
    teskpos::RegistrarTicketPagoGuardado();
    teskpos::RegistrarTicketNotaGuardado();
    teskpos::RegistrarTicketLiquidacionGuardado();
}

} // namespace prueba
