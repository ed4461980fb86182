#pragma once
// The invoice tab ("Facturacion") of the advance-sale window as plain values: the
// customer, the document kind and currency, the credit, the product lines and the
// totals, and the work done on them without a window: the totals and the change,
// the checks before an invoice is recorded, the clearing of the tab, the card
// lookup and the reset of the window's supervisor state and point rule.
//
// The lines share the full sales screen's storage (sales/comun/lineas_venta.h),
// cell check and arithmetic (sales/full/lineas_full.h, venta_full.h): sixteen
// columns of text per row, "never written" kept apart from "" (a quantity never
// written counts 1, an empty one 0). Prices include IGV and service; nothing is
// added on top of them.
//
// Amounts live as text ("0.00": two decimals, a point, no thousands separator);
// a box or a cell is read by removing its commas and taking the number it begins
// with (NumeroCelda).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/frmAutorizarOperacion.h"
#include "sales/comun/datos_venta.h"
#include "sales/comun/lineas_venta.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

// The kinds of the document list (its index) and the currencies (their index).
inline constexpr int kIndiceFADE = 0;
inline constexpr int kIndiceBADE = 1;
inline constexpr int kIndiceSoles = 0;
inline constexpr int kIndiceDolares = 1;
// The texts of the two lists, in order.
const QStringList& TextosTipoDocumentoAnticipo(); // "FADE", "BADE"
const QStringList& TextosMonedaAnticipo();        // "SOLES", "DOLARES"
// The back office's document kind of a list index ('01' factura, '02' boleta; ""
// for no selection) and the currency code ("N" soles, "E" dollars; "").
QString TipoDocDeIndice(int indice);
QString MonedaDeIndice(int indice);

// The site list's value for "no site": it matches no row and shows nothing.
inline const QString kSinLocal = QStringLiteral("-1");

// The longest customer name the document takes (the back office's DscCliente).
inline constexpr int kLargoNombreCliente = 100;

struct FacturaAnticipo {
    // " Datos del Cliente ": card (8 digits once looked up), name, site code, the
    // site list's value (idlocal, or kSinLocal) and the text it shows.
    QString txtTarjeta;
    QString txtNombres;
    QString txtLocal;
    QString dcbLocal = kSinLocal;
    QString dcbLocalTexto;

    // "Datos del Documento": list indexes, -1 while nothing is chosen.
    int cboTipoDocumento = -1;
    int cboMoneda = -1;

    // "Datos del Credito": the RUC, the credit type (its code and the text the
    // list shows) and the issue date.
    QString txtRUC;
    QString dcbTipoCredito;
    QString dcbTipoCreditoTexto;
    QDate DTPFechaEmision = QDate::currentDate();

    // "Detalle": the lines (one row of cells never written on a fresh tab).
    AlmacenLineas gfax;

    // The totals and the IGV kept by the last CalculaTotales (the sum of the
    // unrounded IGV parts of its lines).
    QString txtSoles = QStringLiteral("0.00");
    QString txtDolares = QStringLiteral("0.00");
    double nTotalIGV = 0;

    // The hidden cash boxes (filled only by the window's code).
    QString txtEfectivoSoles;
    QString txtEfectivoDolares;
    QString txtVueltoSoles;
    QString txtVueltoDolares;

    // The supervisor's authorisation (bAcceso, txtsupervisor).
    AccesoSupervisor acceso;

    FacturaAnticipo() { gfax.UnaFilaVacia(); }
};

// ---------------------------------------------------------------- totals

// The invoice's totals: each line's amount after its surcharge ("+") or discount
// (any other sign), and the service (lines "SI", at psPorcServ percent) and IGV
// (pnIGV) that amount contains, written into cells 10, 14 and 15; nTotalIGV the
// sum of the unrounded IGV parts; txtSoles the absolute total and txtDolares the
// absolute total / pnTipoCambio (left as it was while the rate is 0).
void CalculaTotales(FacturaAnticipo& f);

// After a line is deleted: the blank hidden cash boxes (but the change in soles)
// become "0.00"; a dollar change that reaches the dollars given becomes "0.00"; when
// the dollars given, net of their change, pay the total, the cash in soles becomes
// "0.00". The change in soles is never touched.
void CalculaVuelto(FacturaAnticipo& f);

// ---------------------------------------------------------------- the lines

// The cell check of the invoice grid (the full screen's, with this tab's totals):
// a product code that is no whole number shows kMensajeArticuloNoSeleccionado
// and is refused.
ResultadoCelda ValidarCeldaFactura(FacturaAnticipo& f, int fila, int columna, const QString& texto);

// The cashier left row `fila`: its blank quantity, price, percentage and subtotal
// become "1.00", "0.00", "0.00", "0.00", a blank line number the row index + 1;
// then the totals.
void SalirDeFilaFactura(FacturaAnticipo& f, int fila);

// The columns the cashier types into: catalogue code, quantity, sign, percentage
// and IGV (which every totals run rewrites).
bool ColumnaEditableFactura(int columna);

// A line of the invoice as the recording takes it (the shared LineaVenta record):
// the desk's warehouse, the product code as a whole number, the description, the
// unit price, the quantity as a whole number, the signed percentage (a discount
// below 0), the points exchange flag, the points and the service flag. A code,
// quantity, price or points cell that is no number is an error (std::nullopt and
// the text of the failure in `error`).
std::optional<std::vector<LineaVenta>> LineasDeFactura(const FacturaAnticipo& f, QString* error = nullptr);
// The same on any grid of the window (the consumption note's too).
std::optional<std::vector<LineaVenta>> LineasDeGrilla(const AlmacenLineas& gfax, QString* error = nullptr);

// True when some line carries a discount or a surcharge (a percentage other than
// 0, "" counting 0): the recording asks a supervisor.
bool RequiereAutorizacion(const FacturaAnticipo& f);
bool GrillaConPorcentaje(const AlmacenLineas& gfax);

// ---------------------------------------------------------------- checks

// The messages of the checks.
extern const QString kMensajeClienteIncorrecto;   // "Ingrese correctamente el cliente"
extern const QString kMensajeFaltaTipoDocumento;  // "Ingrese el Tipo Documento"
extern const QString kMensajeFaltaMoneda;         // "Ingrese la Moneda"
extern const QString kMensajeFaltaTipoCredito;    // "Ingrese el Tipo Credito"
extern const QString kMensajeFaltaRuc;            // "Ingrese el RUC del cliente"
// "Debe registrar un artìculo." is the full screen's kMensajeFaltaArticulo.

// The control a refused check puts the focus on.
enum class FocoFactura { Ninguno, Tarjeta, TipoDocumento, Moneda, TipoCredito, RUC };

struct ValidacionFactura {
    bool bValida = false;
    FocoFactura foco = FocoFactura::Ninguno;
};

// The checks before an invoice is recorded, in order; the first that fails shows
// its message (OK only, no icon) and ends them:
//  1. card, site code, name and the site list's text all given;
//  2. a document kind;
//  3. a currency;
//  4. a credit type;
//  5. a FADE's RUC;
//  6. lines: a tab without any line is refused; otherwise the first line without
//     a product code is given its defaults (line number, "1.00", "0.00" in the
//     price, sign and percentage, "0" exchange flag, "0.00" points: each only
//     where blank) and refused. The focus does not move for the lines.
ValidacionFactura ValidaFactura(FacturaAnticipo& f);

// Empties the tab after a recorded invoice: customer, site list, RUC, credit type,
// no kind and no currency, today's issue date, totals "0.00", one blank line. The
// supervisor state, the hidden cash boxes and nTotalIGV stay.
void LimpiarFactura(FacturaAnticipo& f);

// The window's reset: no supervisor authorisation (bAcceso false, txtsupervisor
// empty), the card-payment confirmation cleared, and the loyalty point rule loaded
// (the customer database, reconnected unless it is marked down, or else the local
// copy; "Reglas en relación a los puntos no han sido establecidos" when neither
// holds one, the rule in force then kept).
void ReiniciarPantalla(FacturaAnticipo& f);

// ---------------------------------------------------------------- the customer

extern const QString kMensajeTarjetaNoValida; // "El Código de cliente no existe o la tarjeta se encuentra inactiva"

// A customer found by card on the customer database.
struct ClienteFactura {
    QString cClieCode;
    QString sClieApel;
    QString sClieName;
    QString IdLocal;
};

// The valid cards (active, expiring today or later by the server's day) of number
// `tarjeta` with their customers, at site `sitio` when it is 1 or 2, on the
// customer database (connected anew unless it is marked down). The number is bound
// to the statement. std::nullopt when the query failed (its message shown).
std::optional<std::vector<ClienteFactura>> BuscarClientesTarjeta(const QString& tarjeta, int sitio);

// What the card lookup came to.
enum class SalidaTarjeta {
    Vacia,       // no card typed: the name emptied and the site list blank, nothing asked
    Fallida,     // the query failed (its message shown): the padded card stays, nothing else
    NoExiste,    // no valid card: the customer emptied, the message shown (focus to the card)
    Encontrada,  // one card: name and site filled
    DosLocales,  // the number at both sites: the name emptied, the site list blank; the
                 // customer search follows with the padded number
    Varias       // three or more: nothing else changes
};

// Enter in the card box: pads the card to 8 digits and looks it up (the site box
// read as a whole number narrows the search when it is 1 or 2).
SalidaTarjeta BuscaTarjeta(FacturaAnticipo& f);

// Whether Enter in the site box looks the card up: a site of 1 or 2.
bool SitioBuscable(const QString& txtLocal);

} // namespace teskpos
