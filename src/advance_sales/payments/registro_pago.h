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
//     locked, must be live, and its balance now must still cover the amount in
//     the payment's currency; a detraction deposit needs the document's detraction
//     still pending. On the desk: the operation code (largest plus one), the
//     payment's number (numeracion_full.h, kinds '12' and '13': the desk's and the
//     back office's highest number of the series count), the operation's row, the
//     print correlative of printer 2, the ticket owed (tickets_pendientes.h) and
//     the work owed of the back-office side (trabajos_pendientes.h, kind
//     kTrabajoPagoCuenta, key desk + "-" + operation code). On the back office the
//     `pagos` row (with the desk and the operation code, unique there) and, for a
//     detraction deposit, its `Detraccion` row marked paid ('C');
//  3. the desk's commit, then the back office's; the work owed is then removed.
//     Any failure before the desk's commit rolls both back: nothing is recorded
//     and nothing printed (a second desk that took the same number in the same
//     moment is refused by the back office's key);
//  4. a back office that fails its commit leaves the payment recorded at the desk
//     with its number and its back-office side owed: it is tried once more at
//     once, then at the next start, synchronisation or periodic check, and
//     written exactly once (the desk's key is looked for first). The cashier is
//     told, and the ticket, which prints only once both sides are written, stays
//     owed (announced at the next start; the reprint prints it);
//  5. with both sides written: the numbering message when the number was raised,
//     the drawer (GAVETA "S"), then the ticket (ticket_pago.h) on printer 2 -
//     through the print queue when the program runs one and printer 2 takes raw
//     jobs (its outcome is reported later). A ticket that does not print leaves
//     the payment recorded and says so.
//
// Amounts: the payment's amount in its currency; the other currency's figure at
// the day's rate, rounded to the cent. The operation's cash is in the payment's
// currency only (nEfectivoSoles for soles, nEfectivoDolares for dollars), as the
// full screen records its PADE and PADV, so the cash balancing counts the money
// once. The operation's related code (cOpercodeRela) is 0: the payment is tied to
// its document by the back office's `pagos` row.
#include <QString>

#include "advance_sales/payments/pagos_cuenta.h"
#include "core/frmAutorizarOperacion.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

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
// of a payment's void (its data: "serie" and "numero" of the payment document;
// the payment is marked voided unless it already is).
inline const QString kTrabajoPagoCuenta = QStringLiteral("pago-cuenta");
inline const QString kTrabajoAnulaPagoCuenta = QStringLiteral("anula-pago-cuenta");

// Registers the works of both kinds (the program does it at start; tests too).
void RegistrarTrabajosPagosCuenta();

// Messages.
inline const QString kMensajeDetraccionNoPendiente =
    QStringLiteral("El documento no tiene una detracción pendiente de pago.");
QString MensajePagoPendienteOficina(const QString& sSerie, qint64 nNumero);

} // namespace teskpos
