#pragma once
// The change of a cash sale with change (kind C/VUELTO): the cash handed over in
// soles and in dollars, the change given in dollars and the change in soles that
// follows at the rate of the day. The window frmVuelto only moves texts between
// its boxes and these functions.
//
// The arithmetic works on the boxes' texts, as the window shows them: the amount
// of a box is its text read by the number reader (formato::LeerNumero: group
// commas, a leading minus of a computed amount), and amounts are written back in
// "###,###,###,##0.00". An editable box that is neither empty (it counts 0) nor
// such a number stops the computation and the confirmation with
// kMensajeMontoVueltoNoValido. Three boxes carry a marker, "0" or "1":
//   - the cash-in-soles box: "1" once the cashier has left it since the dialog
//     opened (until then the soles cash follows the total);
//   - the cash-in-dollars and change-in-dollars boxes: "1" while the computation
//     runs because that box is being left.
#include <QString>
#include <optional>

namespace teskpos {

// The amount pattern of every box of the dialog.
extern const QString kPatronMontoVuelto;
// The confirmation refused while an amount is below zero.
extern const QString kMensajeMontosNegativos;
// An editable box that does not hold a usable amount.
extern const QString kMensajeMontoVueltoNoValido;

// The texts of the dialog's boxes and the markers of the three editable ones.
struct CajasVuelto {
    QString txtTotal;           // "Total(S/.):"  read-only
    QString txtTotalDolares;    // "Total(U$):"   read-only
    QString txtEfectivo;        // "Efectivo(&S/.):"  cash received in soles (E)
    QString txtEfectivoDolares; // "Efectivo(&U$):"   cash received in dollars (D)
    QString txtVueltoDolares;   // "&Vuelto(U$):"     change given in dollars (W)
    QString txtVuelto;          // "Vuelto(S/.):"     change in soles (V), computed
    QString tagEfectivo = QStringLiteral("0");
    QString tagEfectivoDolares = QStringLiteral("0");
    QString tagVueltoDolares = QStringLiteral("0");
};

// The editable boxes.
enum class CajaVuelto { Efectivo, EfectivoDolares, VueltoDolares };

// What the quick screen keeps of a confirmed dialog (all zero and bVuelto false
// when it was cancelled).
struct ResultadoVuelto {
    bool bVuelto = false;
    double iEfectivo = 0;        // cash received in soles
    double iEfectivoDolares = 0; // cash received in dollars
    double iVuelto = 0;          // change in soles
    double iVueltoDolares = 0;   // change in dollars
};

// The amount of a box (0 for an empty box or a text that is no amount).
double MontoCajaVuelto(const QString& texto);

// The first editable box (soles, dollars, dollar change) whose text is neither
// empty nor an amount; std::nullopt when all three can be read. Shows nothing.
std::optional<CajaVuelto> CajaVueltoNoValida(const CajasVuelto& cajas);

// The boxes of a new opening: the total in soles and in dollars, the cash in
// soles equal to the total (an exact payment), everything else "0.00", the
// soles marker "0". A rate of 0 shows the dollar total as "0.00".
CajasVuelto CargarVuelto(double iTotalVenta, double pnTipoCambio);

// Recomputes the boxes from their texts and markers (CalculoVuelto). False, with
// kMensajeMontoVueltoNoValido shown and the boxes untouched, when an editable box
// holds no amount.
bool CalculoVuelto(CajasVuelto& cajas, double pnTipoCambio);

// What leaving an editable box (or Enter in it) does to the boxes; false as
// CalculoVuelto. Leaving a dollar box sends the focus back to the soles box: that
// is the window's part.
bool SalirCajaVuelto(CajasVuelto& cajas, CajaVuelto caja, double pnTipoCambio);

// True when cash was given in soles or in dollars (either above 0).
bool HayEfectivoVuelto(const CajasVuelto& cajas);

// The confirmation, in this order:
//   1. an editable box that holds no amount: kMensajeMontoVueltoNoValido;
//   2. an amount below zero (cash in soles or dollars, change in soles or
//      dollars): kMensajeMontosNegativos;
//   3. with no cash in soles nor in dollars, an exact payment: the soles cash
//      becomes the total and the change 0 (the boxes are rewritten).
// A refusal gives std::nullopt (the dialog stays open). The four amounts come
// back rounded to two decimals. It computes nothing: the window computes the box
// being left first.
std::optional<ResultadoVuelto> ConfirmarVuelto(CajasVuelto& cajas);

} // namespace teskpos
