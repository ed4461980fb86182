#pragma once
// The two liquidation lists of the full sales screen (tab " Liquidación de Pago -
// N/C"): list 0 holds the advance payments (PADE, PADV) a LIQPAD settles, list 1
// the consumption notes (N/C) drawn on them. Adding an advance payment lists its
// live related operations too. The totals give the amount still to be paid.
//
// Rows are read from the local OperacionParalela; the holder's name comes from
// the local copies of the card and its customer at the same site (a copy that
// carries no site matches any), at most one name per operation, so an operation
// is listed once and counted once. An operation is in one list at most.
#include <QString>
#include <optional>
#include <vector>

#include "sales/full/venta_full.h"

namespace teskpos {

extern const QString kMensajeFaltaCodigoTransaccion;
extern const QString kMensajeTransaccionRepetida;

// The headings of the lists (list 0: 8 columns, list 1: 7) with their widths as
// a share of the list's width and their alignment.
struct ColumnaListaLiq {
    QString titulo;
    float ancho = 0;
    short alineacion = 0;
};
// The headings of a screen's list `Index`, the last of list 1 (the document
// each row goes with) being `sRelacionado`; list 0 does not use it.
std::vector<ColumnaListaLiq> ColumnasListaLiq(int Index, const QString& sRelacionado);
// This screen's (list 1 of "PADE/PADV").
const std::vector<ColumnaListaLiq>& ColumnasListaTX(int Index);

// A code box left with a code: the last six characters of "000000" and the
// trimmed text; an empty box stays empty.
QString CodigoTransaccion(const QString& texto);

enum class ResultadoAgregarLiq {
    Hecho,       // added what was found (maybe nothing); the totals were computed
    FaltaCodigo, // the box is empty: message shown, the focus goes back to the box
    Repetido,    // the operation is listed already: message shown, nothing changed
    Fallo,       // a query failed (its message has been shown); totals computed
};

// "+" of list `Index`: the live operation whose code is in txtTXL[Index] (and,
// for list 0, its live related operations into list 1), then the totals.
ResultadoAgregarLiq AgregarLiquidacion(VentaFull& venta, int Index);

// The live operations related to `cOperCodeRela` (state '1'), each once, as list
// 1 shows them (its columns 1 to 6, the holder's card in column 3). std::nullopt
// when the query failed (its message has been shown). The advance-sale window's
// liquidation lists the operations drawn on an advance document the same way.
std::optional<std::vector<FilaLiquidacion>> OperacionesRelacionadas(qint64 cOperCodeRela);

// "-" of list `Index`: the row `fila` (nothing when it is -1 or the list is
// empty); for list 0 also the rows of list 1 related to it; then the totals.
void QuitarLiquidacion(VentaFull& venta, int Index, int fila);

// The totals of the lists and the amount to pay (notes less advance payments) in
// soles and dollars; the four cash and change boxes go back to "0.00", then
// CalculaVuelto. True when the amount to pay is "0.00": the cash box is locked.
bool TotalizaLiquidacion(VentaFull& venta);

} // namespace teskpos
