#pragma once
// Recording the liquidation of an advance document (LIQPAD): "&Grabar" of the
// "Liquidacion" tab, once its checks passed and the cashier chose to record
// (liquidacion.h). A LIQPAD is a parallel operation of kind 24, document kind
// '14' in the desk's own LIQPAD series (core/numeracion_documentos.h: "LQ" and
// the desk's number at first use), tied to the liquidated document by
// cOperCodeRela = the document's sale code; the document itself is marked
// liquidated on the back office (venta01.bLiquidado).
//
// What it works on is the tab's own: the document listed in lvwTX(0) (its sale
// code, a bound whole number) with its own customer, RUC and site as the back
// office gave them, the operations listed in lvwTX(1), the tab's totals and its
// cash frame. A LIQPAD carries no lines of its own, so no supervisor is asked
// (the invoice tab's lines are not its).
//
// In order:
//  1. the back office (its shared connection) and a transaction on it: the
//     document is locked there and must still be live and not liquidated (a
//     second liquidation of the same document, from this desk or another, is
//     refused: "... ya fue liquidado");
//  2. one local transaction: the operations listed must be exactly the
//     document's live operations now (a note voided or added since the list was
//     loaded refuses the recording: the tab is to be loaded again); the operation
//     code (largest plus one); the number (numeracion_documentos.h, kind '14'); the
//     LIQPAD's row (state 2, related to the document, its amount the settled
//     notes' lines each counted once, the change the amount to settle left in the
//     customer's favour) and, when cash was taken or change handed back, its
//     money row in Operacion (the cash, and the change as a negative price, so
//     that the drawer's figures count both; its code the sales' next one, the
//     LIQPAD's code in its cOperCodeAnula,
//     the LIQPAD's document in its own columns); each listed operation
//     marked liquidated (state 2) while still live; the print correlative of
//     printer 2; the ticket owed; and the work owed of the back office's mark
//     (trabajos_pendientes.h, kind kTrabajoLiquidacionVentaFutura, key desk "-"
//     operation code);
//  3. the back office's mark: bLiquidado 1 with the desk and the LIQPAD's code;
//  4. the local commit, then the back office's; the work owed is then removed.
//     Any failure before the local commit rolls both back: nothing is numbered,
//     recorded or printed, and the tab keeps its document;
//  5. a back office that fails its commit (or a stop between the two commits)
//     leaves the LIQPAD recorded at the desk and the mark owed: it is tried once
//     more at once, then at the next start, synchronisation or periodic check,
//     and written exactly once (the desk's own mark is looked for first); the
//     cashier is told. The ticket, printed only once both sides are written,
//     is held back by that work (core/tickets_pendientes.h) and prints when it
//     is done. A mark that can never be written (another desk liquidated the
//     document meanwhile, or it was voided, or the back office lost it) ends the
//     work too: the ticket prints, and a supervisor is told both liquidations
//     (a notice of the work done, core/trabajos_pendientes.h);
//  6. with both sides written: the drawer (GAVETA "S"), the ticket
//     (ticket_liquidacion.h) on printer 2, then the numbering message when the
//     desk's LIQPADs raised the number; the tab is emptied and its cash frame
//     goes back to "0.00". The ticket owed is kept whole (entrega_ticket.h): one
//     that does not print, or a stop before it printed, is offered at the next
//     start and printed then as it was built.
//
// The figures come from the tab as numbers (liquidacion.h: CifrasLiquidacion),
// never read back from its boxes.
// The supervisor's grant of the window is cleared at every end.
#include <QJsonObject>
#include <QString>

#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/payments/liquidados_caja.h"
#include "core/frmAutorizarOperacion.h"
#include "core/numeracion_documentos.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/ticket_full.h"

class QWidget;

namespace teskpos {


// The messages of the recording.
extern const QString kMensajeLiquidacionCambio; // the listed operations changed since they were loaded
QString MensajeDocumentoLiquidado(const QString& sDocumento);   // "... ya fue liquidado."
QString MensajeDocumentoAnulado(const QString& sDocumento);     // "... está anulado."
QString MensajeDocumentoInexistente(const QString& cCodVta);    // the back office does not have it
QString MensajeLiquidacionPendiente(const QString& sSerie, qint64 nNumero);
// The notice of a LIQPAD whose back-office mark can never be written
// (`sLiquidacion` names it, `sMotivo` says why; with bAmbas another liquidation
// holds the document): "La liquidación LQ5-000001 de la caja 05 (operación 3)
// quedó grabada, pero la central no la registró: ...".
QString AvisoLiquidacionSinMarca(const QString& sLiquidacion, const QString& sMotivo, bool bAmbas);

struct ResultadoLiquidacion {
    bool bGrabada = false;           // recorded at the desk, its number settled
    bool bOficinaPendiente = false;  // the back office's mark is owed (the cashier was told)
    qint64 nOperCode = 0;
    QString sSerie;
    qint64 nNumero = 0;
    bool bNumeroCorregido = false;
    QString sFecha;                  // dOperFech of the rows
    double nMonto = 0;               // the LIQPAD's nMontoSoles
    QString sTicket;
    ImpresionTicketFull impresion = ImpresionTicketFull::SinImprimir;
};

ResultadoLiquidacion RegistrarLiquidacion(Liquidacion& liquidacion, AccesoSupervisor& acceso, QWidget* padre = nullptr);

// The back office's read of step 1: the document `cCodVta` locked, with the highest
// LIQPAD of the series `sSerie` of every desk (nMaximoSerie) and the same when
// another desk holds it (nOtrasSerie).
ConsultaServidor ConsultaDocumentoLiquidable(qint64 cCodVta, const QString& sSerie);

// The work owed of the mark, as the pending-work runner calls it: Hecho once the
// document carries this desk's mark (written now, or found); Hecho too, with its
// notice (AvisoLiquidacionSinMarca), when the mark can never be written (the
// document liquidated by another liquidation, voided, or missing on the back
// office); Reintentar while the back office cannot be reached; Fallido when a
// statement failed (with the reason). Shows nothing.
EjecucionTrabajo EjecutarLiquidacionVentaFutura(const TrabajoPendiente& trabajo);

// Registers that work (the program does it at start; tests too).
void RegistrarTrabajoLiquidacionVentaFutura();


} // namespace teskpos
