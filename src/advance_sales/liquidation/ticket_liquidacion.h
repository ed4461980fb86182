#pragma once
// The ticket of a liquidation (LIQPAD), printed on the alternate printer
// (printer 2): one text of fixed-width lines for a 39-column receipt printer,
// built from data alone, in the layout of the consumption note's ticket
// (consumption/ticket_nota.h): no header lines, no foot.
//
//   two empty lines, the customer block of the liquidated document (its customer
//   code, name, and for a factura the blanks and its RUC), " TK NRO: " with the
//   LIQPAD's series and number and the printer's serial, the title "LIQPAD"
//   centred and two empty lines;
//   the table "Producto         Cant Precio  SubTotal " between dash lines: for
//   each operation it settles, "TX" and its code, then its product lines (a
//   payment on account has none);
//   " SUB/TOTL-N/C" what the notes come to, " FADE/BADE" the document's total,
//   " TOT-PADE" its payments and " TOT-PAGAR" its balance (the tab's figures,
//   written "0.00" as its boxes show them), " EFECTIVO(S/)" and " EFECTIVO(U$)"
//   when cash was taken, " VUELTO(S/)" with the change when there is one;
//   an empty line, " ITEM" with the quantity (or an empty line), an empty line,
//   and the date, supervisor, cashier and correlative lines.
#include <QJsonObject>
#include <QString>
#include <vector>

#include "advance_sales/consumption/ticket_nota.h"

namespace teskpos {

// One operation the liquidation settles, with its product lines.
struct OperacionTicketLiquidacion {
    qint64 cOperCode = 0;
    std::vector<LineaTicketNota> lineas;
};

struct DatosTicketLiquidacion {
    QString sTarjeta;        // the document's customer code in 8 digits, "" without one
    QString sNombre;         // the document's customer name as it stands
    QString sRuc;            // the document's RUC (a factura when not blank)
    QString sSerie;
    qint64 nNumero = 0;
    QString sSerieImpresora; // printer 2's serial (printer 1's for a factura)
    std::vector<OperacionTicketLiquidacion> operaciones;
    double nTotalNC = 0;     // what the notes come to
    double nTotalPA = 0;     // the document's total
    double nTotalPagos = 0;  // its payments (below 0)
    double nSaldoFB = 0;     // its balance
    double nEfectivoSoles = 0;
    double nEfectivoDolares = 0;
    double nVueltoSoles = 0;
    CierreTicketParalelo cierre;
};

// The ticket text.
QString TextoTicketLiquidacion(const DatosTicketLiquidacion& datos);

// The data as a ticket kept whole holds it (core/tickets_pendientes.h), and back:
// the ticket built from what comes back is the same text.
QJsonObject JsonTicketLiquidacion(const DatosTicketLiquidacion& datos);
DatosTicketLiquidacion TicketLiquidacionDeJson(const QJsonObject& json);

// What the settled operations' product lines come to, each line once: its
// quantity by its unit price raised by a surcharge or lowered by a discount (the
// LIQPAD's amount).
double MontoLiquidacion(const std::vector<OperacionTicketLiquidacion>& operaciones);

// How its ticket kept whole as owed prints again (advance_sales/entrega_ticket.h):
// a LIQPAD, on printer 2, from its kept data under its document's number.
void RegistrarTicketLiquidacionGuardado();

} // namespace teskpos
