#pragma once
// The lines of the full sales screen without the grid: the check of an edited
// cell, the products that fill a line (by product code, by the ending of its
// catalogue code, by its catalogue code read as a number, or chosen in the
// lookup), the defaults a line receives when the cashier leaves it, the lines
// that the quick screen hands over, and the lines of a liquidation's
// consumption notes.
//
// Products are read from the local Producto table of the desk's warehouse
// (Estado().psAlmacen). What the cashier typed is bound to the statements, never
// written into them; a catalogue ending is searched as the characters typed ("%"
// and "_" stand for themselves).
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "sales/full/venta_full.h"

namespace teskpos {

struct ProductoElegido;
struct TraspasoVentaFull;

// Messages of the cell check.
extern const QString kMensajeArticuloNoExiste;
extern const QString kMensajeProductoInactivo;
extern const QString kMensajeArticuloNoSeleccionado;
extern const QString kMensajePorcentajeIncorrecto;

// What differs between the grids that share the cell check (this screen's and
// the advance-sale window's).
struct ReglasCelda {
    // The message for a product code that is no whole number (refused, a beep).
    QString sCodigoNoNumerico = kMensajeArticuloNoExiste;
    // A product code that names no product of the warehouse, or an inactive one
    // (cProdEstd or nActivo not 1, also through the catalogue code), is refused
    // with a beep and its message, and the line keeps what it had (the
    // consumption note's grid). Otherwise such a code stays in the line unfilled.
    bool bSoloProductosActivos = false;
};

// The check of the text `texto` typed into cell (fila, columna) before it is
// stored. It may rewrite the text, write other cells of the row and show
// messages:
//  - no cell but the product code (1) and the catalogue code (2) of a line
//    without a product can change (a beep);
//  - 1: the code padded to six digits; the product of that code fills the line
//    (a product not usable or not active: kMensajeProductoInactivo; a code not
//    found: nothing). A code that is not a whole number: a beep and
//    kMensajeArticuloNoExiste, refused;
//  - 2: the first active product whose catalogue code ends with the text fills
//    the line; else, the text without its points read as a number, the first
//    active product whose catalogue code without points is that number (its sign
//    and percentage stay); else kMensajeArticuloNoExiste and a beep, refused;
//  - 6: a quantity above 0, whole ("0.00" form, a half to the even neighbour);
//    one that is 0 once rounded is refused with a beep. A priced line's
//    percentage goes back to "0.00";
//  - 7, 9, 10: an amount of 0 or more ("0.00" form); a percentage above 100:
//    kMensajePorcentajeIncorrecto;
//  - 8: "+" (a priced line's percentage goes back to "0.00") or "-"; anything
//    else becomes "-".
// An edit (or the product it fills in) that would leave a line or the total
// beyond what the money boxes hold (venta_full.h: ExcesoLineas) is refused with
// its message, and the lines stay as they were.
// Numbers typed are read by the number reader. The caller stores `texto` when
// the edit is accepted and then runs the totals. Where the check itself fills
// the line or clears its percentage it runs `recalcular` (the grid's totals).
ResultadoCelda ValidarCelda(AlmacenLineas& gfax, int fila, int columna, const QString& texto,
                            const std::function<void()>& recalcular, const ReglasCelda& reglas = {});
// The same on this screen's lines, with its totals.
ResultadoCelda ValidarCelda(VentaFull& venta, int fila, int columna, const QString& texto);

// LlenarDesdeBusqueda on this screen's lines (sales/comun/lineas_venta.h).
inline void LlenarDesdeBusqueda(VentaFull& venta, int fila, const ProductoElegido& producto)
{
    LlenarDesdeBusqueda(venta.gfax, fila, producto);
}

// The cashier left row `fila`: its empty quantity, price, percentage and
// subtotal become "1.00", "0.00", "0.00", "0.00", an empty line number the row
// index + 1, the subtotal quantity x price less the percentage; then the totals.
void SalirDeFila(VentaFull& venta, int fila);
// The same defaults on any grid's lines, without the totals (the caller runs its
// own). False when the row is not in the storage.
bool CompletarFila(AlmacenLineas& gfax, int fila);

// The lines of a sale handed over by the quick screen (14 columns each) in the
// layout of this screen: code, catalogue, description, quantity, price, sign
// "-", percentage, subtotal, exchange flag, points, service flag.
std::vector<FilaLinea> LineasDeTraspaso(const TraspasoVentaFull& traspaso);

// The lines of the consumption notes (N/C of the open period) settled by the
// LIQPAD `cOperCodeLiq`, with today's products of the desk's warehouse: one row
// per note line, empty when its product is not found exactly once. std::nullopt
// when the query failed (its message has been shown).
std::optional<std::vector<FilaLinea>> LineasDeLiquidacion(qint64 cOperCodeLiq);

} // namespace teskpos
