#pragma once
// The data of one operation on the full sales screen, as plain values: the sale
// kind, the lines of the product grid, the customer, the money boxes, the
// advance-payment boxes, the two liquidation lists and the card payments. The
// window frmCajaRegistradoraFull shows this struct and writes what the cashier
// types back into it; the recording of an operation takes it as it stands.
//
// Every box is kept as the text the screen shows. An amount box is read by the
// number reader (formato::LeerNumero: group commas, a leading minus of a computed
// amount); an empty box, or one that holds no amount, reads 0 here. The window
// refuses an amount the cashier types that is no amount (kMensajeMontoNoValido)
// and shows again what the box held, so such a text never stays in a box.
// Amounts are written with two decimals and a point ("0.00").
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "core/frmAutorizarOperacion.h"
#include "sales/comun/lineas_venta.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

// ---------------------------------------------------------------- sale kinds

// iTipoVenta: the entries of the kind list and the kinds they give (the list's
// entry index + 1, every kind from 3 up raised by one; 3 is the sales document
// that completes a liquidation, which the recording writes).
enum TipoVentaFull : int {
    kTipoEfectivo = 1,
    kTipoVoucher = 2,
    kTipoTrasLiquidacion = 3,
    kTipoOC = 4,
    kTipoNC = 5,
    kTipoPADE = 6,
    kTipoPADV = 7,
    kTipoLIQPAD = 8,
    kTipoAnular = 9,
    kTipoRecaudacion = 10,
};

// The texts of the kind list, in order.
const QStringList& TextosTipoVenta();

// The kind of list entry `indice` (counted from 0): entry + 1; with a
// liquidation pending kind 2 becomes 3; then every kind of 3 or more is raised
// by one (so a pending liquidation turns "VOUCHER", or "O/C" in the reduced list,
// into 4).
int TipoDeEntrada(int indice, bool bLiquidaNC);

// ---------------------------------------------------------------- the operation

// One card payment of the card-voucher split.
struct PagoTarjeta {
    QString descrip;  // the card's description
    QString Pago;     // the amount, "0.00"
    QString SD;       // "Soles"
    QString cod_tar;  // the card type's code
};

// A row of a liquidation list: the operation's code and the columns the list
// shows after it (list 0: 1 to 7, list 1: 1 to 6).
struct FilaLiquidacion {
    QString cOperCode;
    QStringList columnas; // [0] is column 1
    double nTotal = 0;    // the amount its "Total(S/.)" column shows, as a number

    QString Columna(int columna) const;
};

// Where a liquidation list reads its columns.
enum ColumnaLiquidacion : int {
    kLiqTipo = 1,
    kLiqDoc = 2,
    kLiqTarjeta = 3,
    kLiqTotal = 4,
    kLiqFecha = 5,
    kLiqMonto = 6,     // list 0: "Monto Orig."
    kLiqRelacion = 6,  // list 1: "PADE/PADV", the advance payment it belongs to
    kLiqCliente = 7,   // list 0: "Cliente - Glosa"
};

struct VentaFull {
    // The kind of the operation (TipoVentaFull); the recording rewrites it.
    int iTipoVenta = kTipoEfectivo;
    // A LIQPAD was recorded and the sales document that completes it is pending.
    bool bLiquidaNC = false;
    // 1 once a card split was accepted for this operation.
    int piEmitevoucher = 0;
    // Line count of a handed-over sale.
    int nProducto = 0;

    AlmacenLineas gfax;

    // " Datos de la Venta " and " Datos del Cliente ".
    QString txtRUC;
    QString txtTarjeta;
    QString txtNombres;
    QString txtLocal;

    // Totals, cash and change.
    QString txtSoles = QStringLiteral("0.00");
    QString txtDolares = QStringLiteral("0.00");
    QString txtEfectivoSoles = QStringLiteral("0.00");
    QString txtEfectivoDolares = QStringLiteral("0.00");
    QString txtVueltoSoles = QStringLiteral("0.00");
    QString txtVueltoDolares = QStringLiteral("0.00");
    // "1" once a key was pressed in the cash-in-soles box: the change no longer
    // overwrites the cash the cashier typed (a new total still does).
    QString tagEfectivoSoles;

    // Advance payments (PADE, PADV) and the advance document of an N/C.
    QString txtPagoAdelantado = QStringLiteral("0.00");
    QString txtPADEDolares = QStringLiteral("0.00");
    QString txtGlosa;
    QString txtTX;
    QString txtPADE;
    QString txtGlosa1;
    QString txtimportepago = QStringLiteral("0.00");
    QString Label26; // "S/." or "US$": the currency of the chosen advance document

    // Liquidation (LIQPAD): the code boxes, the two lists and their totals.
    std::array<QString, 2> txtTXL;
    std::array<std::vector<FilaLiquidacion>, 2> lvwTX;
    QString txtTotalPA;
    QString txtTotalNC;
    // Cash and change kept for the sales document that follows a liquidation.
    QString txtliqefectivosoles;
    QString txtliqefectivodolares;
    QString txtliqvueltosoles;
    QString ttxliqvueltodolares;
    QString txtliqpade;
    QString txtLiq;

    // The card payments of an accepted split (the shared prsPagoTarjeta);
    // std::nullopt once released.
    std::optional<std::vector<PagoTarjeta>> prsPagoTarjeta;

    // The supervisor's authorisation (bAcceso, txtsupervisor).
    AccesoSupervisor acceso;
};

// ---------------------------------------------------------------- amounts

// The message for an amount typed into a box that is no amount.
extern const QString kMensajeMontoNoValido;

// An amount as the boxes show it: two decimals, a point, a half away from zero.
QString Monto(double valor);
// The amount a box holds (0 when it is empty or holds no amount).
double MontoCaja(const QString& texto);
// True when the box is empty or holds an amount.
bool CajaLegible(const QString& texto);
// A cell is read as the totals read it: NumeroCelda (sales/comun/numeros_venta.h).

// ---------------------------------------------------------------- money in cents
//
// The cash and change of the screen are worked out in whole cents: an amount box
// is read as the amount it shows with two decimals, and dollars are turned into
// soles once, rounded to the cent as a box rounds (formato::Centimos). The boxes,
// the recording's money check and the ticket use these same conversions, so what
// the screen shows adds up exactly and a recalculation with nothing changed
// changes nothing.

// The amount a box holds, in cents (0 when it is empty or holds no amount).
qint64 CentimosCaja(const QString& texto);
// Cents written as an amount box writes them ("0.00", "-3.13").
QString MontoDeCentimos(qint64 centimos);
// Cents as a number (for the rows and the ticket).
double Soles(qint64 centimos);
// Dollars (in cents) in soles at `tipoCambio`, rounded to the cent.
qint64 SolesDeDolares(qint64 centimosDolares, double tipoCambio);

// The money of the operation on the screen, read once from its boxes, in cents.
// The recording, its money check and the ticket work on this.
struct DineroVenta {
    qint64 total = 0;            // txtSoles
    qint64 totalDolares = 0;     // txtDolares
    qint64 efectivoSoles = 0;    // txtEfectivoSoles
    qint64 efectivoDolares = 0;  // txtEfectivoDolares
    qint64 vueltoSoles = 0;      // txtVueltoSoles
    qint64 vueltoDolares = 0;    // txtVueltoDolares
    qint64 pagoAdelantado = 0;   // txtPagoAdelantado
    qint64 padeDolares = 0;      // txtPADEDolares
    qint64 totalPA = 0;          // txtTotalPA
    // The figures a LIQPAD left for the sales document that completes it.
    qint64 liqEfectivoSoles = 0;
    qint64 liqEfectivoDolares = 0;
    qint64 liqPade = 0;
    qint64 liqVueltoSoles = 0;
    qint64 liqVueltoDolares = 0;
    // The card payments of an accepted split, added up.
    qint64 tarjetas = 0;
};
DineroVenta LeerDinero(const VentaFull& venta);

// The money check of a cash sale or an O/C: the cash received (the dollars in
// soles plus the soles) less the change given (likewise) is the total, to the cent.
bool CuentaCuadra(qint64 total, qint64 efectivoSoles, qint64 efectivoDolares, qint64 vueltoSoles,
                  qint64 vueltoDolares, double tipoCambio);

// ---------------------------------------------------------------- totals

// The arithmetic of the product grids (this screen's and the advance-sale
// window's): for every row, its amount after the surcharge ("+") or discount
// (any other sign) of its percentage (cell 10), and the service and IGV that
// amount contains (cells 14, 15; the service only on rows marked "SI", at
// `nPorcServ` percent, 0 for none). A quantity never written counts 1, an empty
// one 0; a row whose quantity or price is not a number is left out and keeps its
// cells. Returns the sum of the unrounded amounts and of the unrounded IGV parts.
struct TotalesLineas {
    double nTotal = 0;
    double nIgv = 0;
    double nLineaMayor = 0; // the largest line amount, in absolute value
};
TotalesLineas TotalizarLineas(AlmacenLineas& gfax, double nIGV, double nPorcServ);
// The same sum of the amounts and largest line, the cells untouched (nIgv is 0):
// what the ceiling checks read.
TotalesLineas SumarLineas(const AlmacenLineas& gfax);

// Line amounts and totals: for every row, its subtotal after the surcharge or
// discount (cell 10) and the service and IGV contained in it (cells 14, 15); the
// total in soles and dollars (absolute values); then CalculaVuelto. A LIQPAD
// (kind 8) keeps its lines and totals (they come from the liquidation lists). A
// row whose quantity or price is not a number is skipped.
void CalculaTotales(VentaFull& venta);
// Cash and change: what the dollars handed over (net of their change) leave to
// pay in soles, plus the change the soles already handed over gave (unless the
// cashier typed the cash in soles: then it stays), then CalculaVueltoSoles. A
// change that came from the dollars is never turned into soles cash: 35.00 paid
// with US$ 20 and US$ 2.45 back at 3.742 is cash 0.00, change 30.67.
void CalculaVuelto(VentaFull& venta);
// The total changed: the cash in soles proposed again (kinds 1, 4, 8).
void CalculaEfectivo(VentaFull& venta);
// The change in soles (kinds 1, 4, 8).
void CalculaVueltoSoles(VentaFull& venta);
// Writes the total in soles; a new text runs CalculaEfectivo, as the box's
// change does on the screen.
void EstablecerSoles(VentaFull& venta, const QString& texto);

// The cash kinds, whose cash and change the screen computes: 1, 4 and 8.
bool EsTipoConEfectivo(int iTipoVenta);

// ---------------------------------------------------------------- the ceiling
//
// The money boxes hold at most 999,999,999.99 (what the number reader takes): a
// larger total would read back as no amount, and so as 0. No line and no total
// goes beyond it: the grid's cell check refuses the edit (lineas_full.h) and the
// checks before recording refuse the operation, each with its message.

inline constexpr qint64 kCentimosMaximos = 99999999999;
extern const QString kMensajeLineaExcedida; // "El importe de una línea no puede pasar de 999,999,999.99."
extern const QString kMensajeTotalExcedido; // "El total no puede pasar de 999,999,999.99."

// True when the amount fits the boxes (its absolute value, rounded to the cent
// as a box rounds it).
bool MontoCabe(double monto);
// The message of lines beyond the ceiling (a line, else the total), or
// std::nullopt when they fit.
std::optional<QString> ExcesoLineas(const TotalesLineas& totales);
// The same for an operation: its lines (of the kinds that sell lines) and the
// total its box shows (every kind but the advance payments).
std::optional<QString> ExcesoVenta(const VentaFull& venta);

// ---------------------------------------------------------------- checks

// What the screen shows that the checks before recording read.
struct VistaVenta {
    int pestanaActiva = 0;        // 0 articles, 1 advance payment, 2 liquidation
    bool bFrapadeVisible = false; // the advance-document frame of an N/C
};

enum class ResultadoValidacion {
    Valida,
    // N/C without its advance document: the lookup opens, nothing is shown.
    BuscarPagoAdelantado,
    Rechazada, // its message has been shown
};

// The messages of the checks.
extern const QString kMensajeFaltaNotaConsumo;
extern const QString kMensajeVueltoNegativo;
extern const QString kMensajeEfectivoNegativo;
extern const QString kMensajeFaltaArticulo;
extern const QString kMensajeRucOnceDigitos;

// The checks before recording, in order; the first that fails ends them:
//  0. a line or a total beyond the ceiling (ExcesoVenta);
//  1. CalculaVuelto (a cash box that holds no amount is refused first);
//  2. an N/C without its advance document;
//  3. a liquidation without consumption notes;
//  4. a negative change (in soles only while no liquidation is pending);
//  5. a negative cash amount (in dollars only while no liquidation is pending);
//  6. in the product modes, a row without a product (and a storage of no rows);
//  7. a RUC that is neither empty nor 11 characters.
ResultadoValidacion ValidaOperacion(VentaFull& venta, const VistaVenta& vista);

} // namespace teskpos
