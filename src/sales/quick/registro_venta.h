#pragma once
// Recording a sale of the quick sales screen: document kind and number, operation
// code, the rows of the sale, the cash drawer and the ticket.
//
// The sale goes in as data (VentaRapida) and the outcome comes back as data
// (ResultadoVentaRapida); the screen builds the one from its controls and reads the
// other. A sale with change (C/VUELTO) asks for the cash inside its recording
// (CobroEfectivo: the screen opens "Pago en Efectivo"), once the desk is held and
// its turn checked: a cancelled dialog writes nothing.
//
// Numbering (core/numeracion_documentos.h). On this screen facturas and
// boletas share one sequence: its counter is the boleta row ('02') of
// Config_Documento, which the first sale of the desk makes whatever its kind, with
// the series it prints ("0" + the last two characters of the desk); a row present
// gives its series. The full screen numbers its facturas from the factura row
// ('01'): a factura of this screen takes that row along when it numbers the same
// series (and makes it, with the factura's series, when the desk has none), and the
// next number here is the larger of the two rows of the series plus one, so that
// neither screen's documents look like a numbering error to the other. That number
// is checked against the highest factura or boleta number of the series: the back
// office's (every desk's advance documents, venta01) when it knows one, together
// with the desk's Operacion rows; else the desk's rows alone. The check only raises
// a number, never lowers it (RevisarNumeroDocumento). A correction past a number
// another desk holds in the series is written to a file in the program's Temp
// folder ("Error_Full_1", the document kind, the number, ".log") and announced with
// "Ocurrio un error en la numeración, se asignará el <n> al documento "; one past
// the desk's own numbers is a line in the day's log alone.
//
// One transaction, one commit. The counter, the own-kind row of Config_Documento,
// every Operacion row of the sale, the print correlative of printer 1, the ticket
// owed (tickets_pendientes.h) and, for a card sale with its site, the points the
// sale earns queued for the card's holder with the balance its ticket prints
// (puntos.h: sent to the customer database once) are written in one local transaction, with
// the number check and the largest-plus-one operation code read inside it before
// anything is written. A failure on the way rolls everything back (its message has
// been shown) and the sale stays on the screen; nothing was printed and the drawer
// stayed shut. After the commit: the numbering message (when the check corrected
// the number), the drawer (GAVETA "S"), then the ticket with the stored number on
// printer 1. The settings read after the commit (the drawer, the printer's port,
// the header lines) are kept in memory while they do not change
// (config_en_memoria.h); with the print queue running, the ticket's text is
// written by the queue's worker. A ticket that fails to print leaves the sale recorded and says so; it
// can be reprinted. A stop before the ticket printed is announced at the next start.
//
// What the recording asks of the back office is bounded: its clock is its
// watcher's (servidores.h) and the desk's highest number was asked for when the
// sale opened (PrepararVentaRapida), on the shared connection when it was not.
// Before numbering, a desk that has not reconciled with the back office in this
// run does so when the back office is known to answer (core/conciliacion.h;
// normally done already, at start or at the watcher's first answer): silently,
// within the same bound, so a back office that hangs costs the sale one bounded
// wait and one message, its own. When it cannot be reached its connection message
// shows, the rows take the local clock in the form "YYYY-MM-DD HH:MM:SS" and the
// check takes the local rows alone.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/entrada_venta.h"
#include "core/numeracion_documentos.h"
#include "sales/quick/caja_rapida.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

// One sale as the quick screen holds it when the cashier records it.
struct VentaRapida {
    int iTipoVenta = kVentaCash;       // 1 CASH, 2 VOUCHER, 5 C/VUELTO
    std::vector<LineaVenta> lineas;    // the last one with the quantity of the quantity box
    QString sRuc;                      // RUC box: a factura when not blank (trimmed here)
    QString sTarjeta;                  // card box ("" without card); written as 8 digits
    QString sLocal;                    // site box: "1", "2" or ""
    QString sNombreTitular;            // holder of the card found or chosen for this sale
    QString sNombreCliente;            // name box as typed
    // Cash and change: what the change dialog returned for a C/VUELTO sale; 0 for the
    // other kinds unless the dialog ran for this sale. The money row of a CASH sale
    // takes the sum of its lines as the cash received in soles; the dollars and the
    // change are taken from here for both cash kinds, and the ticket's title shows
    // the exchange rate whenever dollars are given.
    double iEfectivo = 0;
    double iEfectivoDolares = 0;
    double iVuelto = 0;
    double iVueltoDolares = 0;
    // The desk at the moment of the sale (TomarDatosCaja fills them).
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sAlmacen;
    QString sPorcServ;                 // service percentage as configured ("10")
    double nIGV = 0;                   // fraction (0.18)
    double nTipoCambio = 0;
    int nPuntImpo = 0;                 // loyalty rule: amount per block
    int nPuntCant = 0;                 // points per block
    // The card holder's balance as the card check read it (ObtenerPuntosTarjeta),
    // with the card (8 digits) and site it was read for. The ticket uses it when the
    // sale's card and site are those; otherwise the balance is read when the ticket
    // is built.
    struct PuntosLeidos {
        QString sTarjeta;
        QString sLocal;
        QString sPuntos;
    };
    std::optional<PuntosLeidos> puntosLeidos;
};

// Fills the desk part of a sale from the shared state: user, desk, turn, warehouse,
// service, IGV, exchange rate and loyalty rule.
void TomarDatosCaja(VentaRapida& venta);

struct ResultadoVentaRapida {
    bool bGrabada = false;         // the sale is stored (the screen empties itself)
    QString sTipoDoc;              // "01" factura, "02" boleta
    QString sSerie;
    qint64 nNumero = 0;            // the stored (and printed) number
    bool bNumeroCorregido = false; // the number check changed the counter's number
    qint64 nOperCode = 0;
    QString sFecha;                // dOperFech of the rows
    QString sTicket;               // the ticket text ("" when the sale was not stored, and when
                                   // the print queue writes it: impresion EnCola)
    EstadoImpresion impresion = EstadoImpresion::SinImprimir;
};

// Shown when the sale sells nothing (every line at 0 units) or a line holds a
// negative quantity: nothing is recorded.
inline const QString kMensajeCantidadCero = QStringLiteral("La cantidad debe ser mayor a cero.");

// True when the sale sells at least one unit and no line is negative; otherwise
// kMensajeCantidadCero is shown (OK button only) and the answer is false. A line
// set to 0 beside lines that sell stays in the sale (the cashier's way to take a
// product back on this screen), as the screen shows it.
bool RevisarCantidades(const std::vector<LineaVenta>& lineas);

// What the recording checks of the sale by the rules of the screen's boxes
// (entrada_venta.h): the card, site and RUC boxes and the quantity of each line.
EntradaVenta EntradaDeVenta(const VentaRapida& venta);

// Asks for the cash of a sale with change (C/VUELTO) as the screen takes it (the
// change dialog): fills the sale's iEfectivo, iEfectivoDolares, iVuelto and
// iVueltoDolares and answers true; false when the cashier cancelled.
using CobroEfectivo = std::function<bool(VentaRapida&)>;

// Records the sale (see the top of this file). Messages go through the dialog port.
// A sale without lines records nothing; nor does one that sells no unit or holds a
// negative quantity (RevisarCantidades), nor one that holds what a box of the
// screen keeps out (RevisarEntradaVenta: a card, site, RUC or quantity).
//
// The sale is a recording from its start to its end (core/conciliacion.h): the
// reconciliation first when it is owed and the back office answers, then the
// desk's turn (a closed desk is refused with the main window's message before
// anything is asked), then the checks above, then, for a sale with change,
// `cobrar` (the cash is asked while the desk is held: a back office that answers
// meanwhile is reconciled with once the sale has ended, and the sale is recorded
// on its turn). Without `cobrar` a C/VUELTO sale takes the cash and change `venta`
// already carries.
//
// The ticket's points of a card holder are the balance the card check read, or
// else the one read before the recording; a card without a site names no holder
// (a card number is unique only with its site), so its ticket prints no points,
// the customer database is not asked and nothing is queued. A card sale with its
// site queues the points it earns whether or not its ticket could print the
// balance (the customer database out of reach): they are the holder's all the same.
ResultadoVentaRapida RegistrarVentaRapida(VentaRapida venta, const CobroEfectivo& cobrar = {});

// Asks the back office's watcher for the highest number of the desk's series
// while the cashier keys the sale (the screen calls it when a sale opens), so that
// the recording does not wait for it: the read of ClaveMaximoVentaRapida(series)
// (numeracion_documentos.h). Nothing happens while the back office is not known to
// answer.
void PrepararVentaRapida(const QString& sCaja);

// Shown after a stored sale whose ticket did not print (after the printer's own
// message): the document that was stored.
QString MensajeTicketNoImpreso(const QString& sSerie, qint64 nNumero);

// The queries the recording runs on the local database, for checking their plans.
QStringList ConsultasLocalesVentaRapida();

} // namespace teskpos
