#pragma once
// Recording a payment on account ("&Grabar" of the payments tab, after its
// checks). A payment lives in both databases: the desk's parallel operation (a
// PADE for cash, cOperTipo 22 and document kind '12'; a PADV for card, withholding
// certificate or bank deposit, 23 and '13'), which the synchronisation uploads
// after the day's closing, and the back office's `pagos` row, which the current
// accounts, the pickers, the liquidation and the void read.
//
// It takes only the payments tab's inputs (EntradaPago) and the window's
// supervisor grant (printed on the ticket while it stands).
//
// In order:
//  1. the tab's checks again (ValidaPago); a back office that cannot be reached
//     stops here with its message: nothing is written;
//  2. one transaction on each side. On the back office the paid document is
//     locked and must be live and not liquidated (a LIQPAD of this desk whose
//     mark the back office has not received yet counts as liquidated); its
//     balance now, less this desk's payments of it whose back-office side is still
//     owed (PagosAdeudados), must leave something in the document's currency and
//     cover the payment counted in that currency (MontosDelPago, at the day's
//     rate when the payment is in the other one); a detraction deposit needs the
//     document's detraction still pending. On the desk: the operation code
//     (largest plus one), the payment's number (numeracion_documentos.h, kinds '12' and
//     '13': the desk's and the back office's highest number of the series count),
//     the operation's row, the print correlative of printer 2, the ticket owed
//     (tickets_pendientes.h) and the work owed of the back-office side
//     (trabajos_pendientes.h, kind kTrabajoPagoCuenta, key desk + "-" + operation
//     code). On the back office the `pagos` row (with the desk and the operation
//     code, unique there) and, for a detraction deposit, its `Detraccion` row
//     marked paid ('C'). Every statement goes through the data layer, within the
//     statement bound: a back office that hangs fails the recording in seconds;
//  3. the desk's commit, then the back office's; the work owed is then removed.
//     Any failure before the desk's commit rolls both back: nothing is recorded
//     and nothing printed. A number another desk took in the same moment (the
//     back office's key on the series and number) rolls both back and the payment
//     is numbered again, above it, as the advance documents are;
//  4. a back office that fails its commit leaves the payment recorded at the desk
//     with its number and its back-office side owed: it is tried once more at
//     once, then at the next start, synchronisation or periodic check, and
//     written exactly once (the desk's key is looked for first: a row with it is
//     this payment, whatever its number). While it is owed its number is not
//     promised (no ticket printed): when the work finds that number taken by
//     another desk - live or voided: a number once written is never written
//     again - it takes the next free one, and the desk's operation, the
//     ticket owed, the counter and the work's own data follow in one local
//     transaction committed before the back office's; the cashier is told. A
//     payment the work writes on a document voided, liquidated or paid beyond its
//     total from elsewhere meanwhile is still written (the money was taken), and
//     the cashier is told with the document, the amount and what happened. While
//     it is owed the payment cannot be voided (anulacion_ctacte.h). The ticket, which prints
//     only once both sides are written, is held back by the work owed and prints
//     when it is done (core/tickets_pendientes.h);
//  5. with both sides written: the drawer (GAVETA "S"), the ticket (ticket_pago.h)
//     on printer 2 - through the print queue when the program runs one and
//     printer 2 takes raw jobs (its outcome is reported later) - then the
//     numbering message when the number was raised. Its balance is the one read
//     inside the recording, less the payment. The ticket owed is kept whole
//     (advance_sales/entrega_ticket.h): one that does not print, or a stop before
//     it printed, is offered at the next start and printed then as it was built.
//
// Amounts: the payment's amount in its currency; the other currency's figure at
// the day's rate, rounded to the cent (MontosDelPago, the rule of every balance). The operation's cash is in the payment's
// currency only (nEfectivoSoles for soles, nEfectivoDolares for dollars), as the
// full screen records its PADE and PADV, so the cash balancing counts the money
// once. The operation's related code (cOpercodeRela) is 0: the payment is tied to
// its document by the back office's `pagos` row.
#include <QString>
#include <optional>
#include <vector>

#include "advance_sales/payments/pagos_cuenta.h"
#include "core/frmAutorizarOperacion.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

class clsConexion;

struct ResultadoPagoCuenta {
    bool bGrabado = false;           // recorded at the desk, its number settled
    bool bOficinaPendiente = false;  // its back-office side is owed (the cashier was told)
    qint64 nOperCode = 0;
    int iTipoOperacion = 0;          // 22 PADE, 23 PADV
    QString sTipoDoc;                // '12', '13'
    QString sSerie;
    qint64 nNumero = 0;
    QString sFecha;                  // dOperFech
    QString sTicket;
    ImpresionTicketFull impresion = ImpresionTicketFull::SinImprimir;
};

ResultadoPagoCuenta RegistrarPagoCuenta(const EntradaPago& entrada, const AccesoSupervisor& acceso);

// The work owed of a payment's back-office side (its data: the `pagos` row), and
// of a payment's void (its data: "caja" and "codigo", the desk's key of the
// payment; works recorded before that key was kept name "serie" and "numero" of
// the payment document). The payment is marked voided unless it already is.
inline const QString kTrabajoPagoCuenta = QStringLiteral("pago-cuenta");
inline const QString kTrabajoAnulaPagoCuenta = QStringLiteral("anula-pago-cuenta");

// A payment of this desk whose back-office side is still owed.
struct PagoAdeudado {
    qint64 cOperCode = 0;
    QString sSerie;       // the payment's own document
    QString sNumero;
    double monto = 0;     // in the payment's currency
    bool bSoles = true;
    double tasa = 0;
    QString sFormaPago;   // its form of payment's code
    // The row the payments grid lists for it, marked not received; the texts of
    // its form of payment and annex left to the back office's lists.
    FilaPago fila;
};

// This desk's payments of the document (kind, series, number) that the back
// office does not have yet: the works owed of their back-office side, less those
// whose row the back office holds already (looked for by the desk's key on
// `logistica`; a payment cut while its back office committed may be there).
// std::nullopt when that could not be read (its message shown).
std::optional<std::vector<PagoAdeudado>> PagosAdeudados(clsConexion& logistica, const QString& sTipoDoc,
                                                        const QString& sSerieDoc, const QString& sNroDoc);
// The same in two steps: the desk's owed payments of the document (its own
// database alone; std::nullopt when it could not be read, its message shown),
// then those the back office does not hold yet.
std::optional<std::vector<PagoAdeudado>> PagosAdeudadosEnLaCaja(const QString& sTipoDoc, const QString& sSerieDoc,
                                                                const QString& sNroDoc);
std::optional<std::vector<PagoAdeudado>> SinLosRecibidos(clsConexion& logistica, std::vector<PagoAdeudado> pagos);
// This desk's payments numbered `sSerie`-`nNumero` whose back-office side is still
// owed (the number is not promised yet: the work may write them under another).
// std::nullopt when that could not be read (its message shown).
std::optional<std::vector<PagoAdeudado>> PagosAdeudadosConNumero(clsConexion& logistica, const QString& sSerie,
                                                                 qint64 nNumero);
// A balance less those payments (each as MontosDelPago counts it).
SaldoDocumento DescontarPagos(SaldoDocumento saldo, const std::vector<PagoAdeudado>& pagos);

// Registers the works of both kinds (the program does it at start; tests too).
void RegistrarTrabajosPagosCuenta();

// Messages.
inline const QString kMensajeDetraccionNoPendiente =
    QStringLiteral("El documento no tiene una detracción pendiente de pago.");
inline const QString kMensajeDocumentoLiquidadoPago =
    QStringLiteral("El documento ya fue liquidado: no admite más pagos.");
inline const QString kMensajeNumeroPagoOcupado =
    QStringLiteral("No se grabó el pago: otras cajas tomaron su número mientras se grababa. Vuelva a grabarlo.");
QString MensajePagoPendienteOficina(const QString& sSerie, qint64 nNumero);
// The notices of the work owed (trabajos_pendientes.h): the payment written under
// another number; the payment written on a document voided, liquidated or paid
// beyond its total meanwhile.
QString AvisoPagoRenumerado(const QString& sSerie, const QString& sNumeroAntes, const QString& sNumero);
QString AvisoPagoSobreDocumento(const QString& sSerie, const QString& sNumero, bool bSoles, double monto,
                                const QString& sDocumento, const QString& sEstado);

} // namespace teskpos
