#pragma once
// Recording a consumption note (N/C): "&Grabar" of the "Nota de Consumo" tab,
// once its checks passed (ValidaNotaConsumo, RevisarMontoNota). A note is a
// parallel operation of kind 21, document kind '11' in the desk's own N/C series
// (core/numeracion_documentos.h: "NC" and the desk's number at first use),
// tied to its advance document by cOperCodeRela = the document's sale code; it
// lives on the desk only and reaches the back office with the synchronisation
// after the day's closing.
//
// In order:
//  1. the totals of the lines again; a note without a document, or with a line
//     that is no number, is refused; a line with a discount or surcharge asks a
//     supervisor (refused: nothing happens);
//  2. one local transaction: the document is read on the back office and must be
//     there, live and not liquidated (nor liquidated by a LIQPAD of this desk whose
//     mark is still owed): a tab kept open across a void or a liquidation is
//     refused, and so is a note while the back office cannot be reached (its
//     connection message); what the document has left is read again (the notes of
//     every desk the back office holds and this desk's own, nota_consumo.h) and
//     the note must fit in it (two notes of the same document, one after the
//     other, never pass its total; "No puede consumir mas de ..." with what is
//     left now); every line's product must still be active in the desk's warehouse;
//     the operation code (largest plus one); the number (numeracion_documentos.h, kind
//     '11': checked against the desk's own notes, only ever raised); the note's
//     row ("REF. SIST. LOGISTICA", live, not yet uploaded, the customer code in 8
//     digits as its card) and one row per line (warehouse, product, quantity,
//     unit price, signed percentage, the service percentage of a line "SI"); the
//     print correlative of printer 2; the ticket owed (tickets_pendientes.h);
//  3. the commit. A failure on the way rolls everything back (its message has
//     been shown): nothing is numbered, written or printed, and the tab keeps the
//     note for another try. The number is settled before the ticket and never
//     changes after it;
//  4. after the commit: the drawer (GAVETA "S"), the ticket (ticket_nota.h) on
//     printer 2, then the numbering message when the desk's notes raised the
//     number. The ticket owed is kept whole (entrega_ticket.h): a ticket that does
//     not print, or a stop before it printed, leaves it owed, offered at the next
//     start and printed then as it was built;
//  5. the tab is emptied (LimpiarNotaConsumo).
// The supervisor's grant serves one note: it is cleared at every end.
#include <QString>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/ticket_nota.h"
#include "core/frmAutorizarOperacion.h"
#include "sales/full/ticket_full.h"

class QWidget;

namespace teskpos {

struct ResultadoNotaConsumo {
    bool bGrabada = false;
    qint64 nOperCode = 0;
    QString sSerie;
    qint64 nNumero = 0;           // the stored (and printed) number
    bool bNumeroCorregido = false; // the desk's notes raised the number
    QString sFecha;                // dOperFech of the row
    QString sTicket;
    ImpresionTicketFull impresion = ImpresionTicketFull::SinImprimir;
};

ResultadoNotaConsumo RegistrarNotaConsumo(NotaConsumo& nota, AccesoSupervisor& acceso, QWidget* padre = nullptr);

// The refusals of the document as the back office holds it ("FADE 005-000001").
QString MensajeDocumentoNCAnulado(const QString& sDocumento);
QString MensajeDocumentoNCLiquidado(const QString& sDocumento);
QString MensajeDocumentoNCInexistente(const QString& cCodVta);

// The product lines of a recorded note (of operation code `cOperCode`) as its
// ticket prints them, in the order they were written: the short description of
// the product in its warehouse ("" when the desk no longer has it), the quantity
// (a whole number), the unit price and the signed percentage. std::nullopt when
// the query failed (its message has been shown).
std::optional<std::vector<LineaTicketNota>> LineasNotaRegistrada(qint64 cOperCode);

} // namespace teskpos
