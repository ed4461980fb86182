#pragma once
// The recording of the operation on the full sales screen: the one function the
// screen's record commands call (AC/TC, Ctrl+Enter, the LIQPAD "&VOUCHER"
// command, and Cancelar or Salir when a liquidation's sales document is pending).
// AC/TC and "&VOUCHER" go through RegistrarOperacionConPago: the recording holds
// the desk from the command on, "Caja Voucher" and the screen's checks included.
//
// It takes the screen's data as it stands (VentaFull: the kind, the lines, the
// customer, the money boxes, the liquidation lists, the card payments) after the
// screen's checks have passed. Until a recording is installed it says that the
// recording is not available and records nothing; the program installs
// RegistrarOperacionFull (RegistrarCajaFull).
//
// What the screen does with the answer: a recorded operation resets the screen
// for the next one (and, after a LIQPAD, prepares the sales document that
// completes it); an operation not recorded leaves everything the cashier entered
// as it was, its sale kind included, so that a second attempt is the same sale.
//
// RegistrarOperacionFull. The sale kind gives the operation:
//
//   sale kind      operation            table              lines                 printer  document
//   1 EFECTIVO     1 (5 with change)    Operacion          rows of type 1        1        '01' with a RUC, else '02'
//   2 VOUCHER      2                    Operacion          rows of type 2        1        the same
//   4 O/C          20                   OperacionParalela  OperacionParalelaProducto  2   '10'
//   5 N/C          21                   OperacionParalela  OperacionParalelaProducto  2   '11'
//   6 PADE         22                   OperacionParalela  none                  2        '12'
//   7 PADV         23                   OperacionParalela  none                  2        '13'
//   8 LIQPAD       24                   OperacionParalela  none                  2        '14'
//
// The sale that completes a liquidation (bLiquidaNC) writes its rows with type 3,
// related to the LIQPAD whose code the screen keeps in txtLiq. Its money row, of
// type 3 too, holds its own boxes as the liquidation leaves them (its total, paid
// out of the advance); its ticket prints what the LIQPAD took or gave back (the
// screen's liquidation figures). The cash the LIQPAD itself took or gave back is
// the LIQPAD's money row (type 1, document '14'), so each amount is counted once:
// the X and Z reports and the plain balancing count the sales documents' money
// rows (types 1 and 3 of facturas and boletas), the X-1 and Z1 reports and the Z1
// balancing the money rows of type 1 (the LIQPAD's among them) with the advance
// payments. An O/C takes that code as its related operation only while the
// liquidation is pending; with no liquidation pending the kept code is cleared.
//
// Before anything is written: a line with a percentage asks for a supervisor
// (refused: nothing happens); a PADE or PADV needs an amount above zero
// ("Debe registar una cantidad mayor que cero."); a cash sale or O/C whose cash
// boxes are both 0 is paid exactly (the cash in soles takes the total); the
// money of cash sales and O/C must add up: cash received less change given is
// the total, to the cent, with the dollars in soles rounded as the boxes round
// them (CuentaCuadra), so every sale the screen shows as payable adds up
// ("Ocurrio un error de Cálculo" otherwise, and the operation goes back to the
// screen); a PADV identical to the parallel operation recorded just before
// it in the same minute (card, currency, amounts, cash, gloss) is the same PADV
// recorded twice and is refused ("Esta operación ya fue registrada.").
//
// One transaction, one commit. The operation code (largest plus one of its
// table), the document number (numeracion_documentos.h), every row of the operation
// (the parallel operation's row, its lines, its money and card rows and the
// LIQPAD's marks on the operations it settles; or the sale's rows and its money
// row), the print correlative of the ticket's printer and the ticket owed
// (tickets_pendientes.h) are written in one local transaction, with the number
// check and the largest-plus-one codes read inside it. A failure on the way rolls
// everything back (its message has been shown) and the operation stays on the
// screen: nothing was printed and the drawer stayed shut.
//
// The screen's money is read once (LeerDinero, in cents) after the screen's own
// steps; the rows, the money check and the ticket all work on those amounts.
//
// A LIQPAD owes the sales document (the boleta) that completes it: its
// transaction records that as work owed (trabajos_pendientes.h), and the sale of
// type 3 that completes it removes it in its own transaction. A stop between the
// two recordings (or a screen left without issuing the boleta) leaves it owed,
// and the supervisor is told at the next start which liquidation still lacks its
// sales document.
//
// After the commit: the numbering message (when the desk's documents corrected
// the number), the drawer (GAVETA "S"), then the ticket with the stored number on
// the operation's printer (ticket_full.h). With the program's print queue and a
// printer that takes raw jobs, the drawer and the ticket go to its worker (the one
// writer of the printers, one job after the other) and the recording returns at
// once (ImpresionTicketFull::EnCola); the ticket's outcome is reported when the
// worker is done. A ticket that fails to print leaves the operation recorded and
// says so; it can be reprinted. A stop before the ticket printed is announced at
// the next start.
//
// Rows. Money rows are Operacion rows with cProdCode 0 and nProdCant 1: the cash
// in soles in nMontoSoles, the dollars in nMontoDolares, the change in soles as a
// negative nProdPrecUnit and the change in dollars in nVueltoDolares. A sale and
// an O/C or LIQPAD write one when money changed hands (cash received or change
// given): a LIQPAD that only gives back what the advance payments left over
// records that as its change, the drawer's one record of it. A parallel operation
// paid by card vouchers writes a card row (type 2)
// with the amount of its card payments (a PADV so paid keeps as its cash only
// what the cards left to pay); a sale paid by cards names the card types in
// cEmisor of its rows ("," + code for each card).
//
// Dates: the back office's clock when it answers, else the local clock, as
// "YYYY-MM-DD HH:MM:SS" on every row of the operation.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "core/trabajos_pendientes.h"
#include "sales/full/ticket_full.h"

class QWidget;

namespace teskpos {

struct VentaFull;

struct ResultadoRegistroFull {
    bool bGrabada = false;
    // A recorded LIQPAD: its operation code, for the sales document that follows.
    std::optional<qint64> cOperCodeLiquidacion;

    // What was recorded.
    int iTipoOperacion = 0;        // 1, 2, 5, 20 to 24
    qint64 nOperCode = 0;
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;            // the stored (and printed) number
    bool bNumeroCorregido = false; // the desk's documents raised the number
    QString sFecha;                // dOperFech of the rows
    QString sTicket;
    ImpresionTicketFull impresion = ImpresionTicketFull::SinImprimir;

    // Not recorded: the box the cashier is sent back to ("txtPagoAdelantado"), or "".
    QString sFoco;
};

using RegistroFull = std::function<ResultadoRegistroFull(VentaFull& venta, QWidget* padre)>;

// Installs the recording (nullptr: not available again).
void EstablecerRegistroFull(RegistroFull registro);

// Records the operation on the screen. `padre` owns the dialogs it opens.
ResultadoRegistroFull RegistrarOperacion(VentaFull& venta, QWidget* padre);

// The screen's payment step, asked once the desk is held: "Caja Voucher" for an
// operation paid by card vouchers whose split was not accepted yet, then the
// screen's checks (ValidaOperacion). True to record; false leaves the operation on
// the screen (the voucher cancelled, or a check refused it with its message).
using PagoFull = std::function<bool(VentaFull& venta)>;

// A record command of the screen (AC/TC, Ctrl+Enter, the LIQPAD's "&VOUCHER"): one
// recording from its start to its end (core/conciliacion.h), its payment step
// included. The reconciliation first when it is owed and the back office answers,
// then the desk's turn (a desk closed under the screen is refused with the main
// window's message before "Caja Voucher" opens), then `pagar`, then
// RegistrarOperacion. A back office that answers while the vouchers are typed is
// reconciled with once the operation has ended, the operation recorded on its
// turn. Not recorded (refused, cancelled): the default result.
ResultadoRegistroFull RegistrarOperacionConPago(VentaFull& venta, QWidget* padre, const PagoFull& pagar);

// The recording of the program (see the top of this file).
ResultadoRegistroFull RegistrarOperacionFull(VentaFull& venta, QWidget* padre);

// Messages of the recording.
inline const QString kMensajeCantidadMayorCero = QStringLiteral("Debe registar una cantidad mayor que cero.");
inline const QString kMensajeErrorCalculo = QStringLiteral("Ocurrio un error de Cálculo");
inline const QString kMensajeOperacionRepetida = QStringLiteral("Esta operación ya fue registrada.");

// Shown after a recorded operation whose ticket did not print (after the
// printer's own message): the document that was stored.
QString MensajeTicketFullNoImpreso(const QString& sSerie, qint64 nNumero);

// The work owed by a LIQPAD until its sales document is issued.
inline const QString kTrabajoDocumentoLiquidacion = QStringLiteral("documento_liquidacion");
// Its key: the desk and the LIQPAD's operation code.
QString ClaveDocumentoLiquidacion(qint64 cOperCodeLiquidacion);
// The work itself: done once a sale of type 3 names the LIQPAD (or the LIQPAD is
// no longer live); until then it stays owed and is described to the supervisor.
EjecucionTrabajo VerificarDocumentoLiquidacion(const TrabajoPendiente& t);
// Registers that work (the program does it at start).
void RegistrarDocumentoLiquidacionPendiente();

// The queries the recording runs on the local database, for checking their plans
// (each with the number of values it binds).
QStringList ConsultasLocalesRegistroFull();

} // namespace teskpos
