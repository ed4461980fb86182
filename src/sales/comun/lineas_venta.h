#pragma once
// The lines of a product grid, shared by the windows that sell through one (the
// full sales screen and the advance-sale window's invoice and consumption note):
// their columns and cells, the line storage, the outcome of a cell check, a new
// row at the end and a product from the lookup written into a row.
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace teskpos {

struct ProductoElegido;

// Columns of a line (the grid's 16 columns).
enum ColumnaLinea : int {
    kColItem = 0,          // "Item": line number
    kColCodigo = 1,        // "Cod." (hidden): product code, six digits
    kColCatalogo = 2,      // "Cod. Catalog"
    kColDescripcion = 3,   // "Descripción"
    kColBoton = 4,         // "F5": the product lookup button
    kColUnidad = 5,        // "U.M." (hidden)
    kColCantidad = 6,      // "Cant."
    kColPrecio = 7,        // "Prec.Unit."
    kColSigno = 8,         // "+" surcharge, "-" discount
    kColPorcentaje = 9,    // "(+/-) %"
    kColSubtotal = 10,     // "SubTotal"
    kColCanje = 11,        // "Canje" (hidden): "NO", "VNTA", "PTOS"
    kColPuntos = 12,       // "Ptos." (hidden)
    kColServicio = 13,     // "(%) Serv." (hidden): "SI" or "NO"
    kColMontoServicio = 14, // "Serv"
    kColIgv = 15,          // "Igv"
};
inline constexpr int kColumnasLinea = 16;

// A cell: std::nullopt while it was never written, otherwise its text (which
// may be empty). The totals tell the two apart: a quantity never written counts
// 1, an empty one 0.
using CeldaLinea = std::optional<QString>;
using FilaLinea = std::array<CeldaLinea, kColumnasLinea>;

// The line storage of the grid (the screen's gfax): rows 0 to Filas() - 1 of 16
// cells each.
class AlmacenLineas {
public:
    int Filas() const { return static_cast<int>(filas_.size()); }
    int UltimaFila() const { return Filas() - 1; }
    bool Vacio() const { return filas_.empty(); }

    const CeldaLinea& Celda(int fila, int columna) const;
    // The text of a cell, "" for one never written (or outside the storage).
    QString Texto(int fila, int columna) const;
    bool Escrita(int fila, int columna) const;
    void Escribir(int fila, int columna, const QString& texto);
    const FilaLinea& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }

    // `filas` rows of cells never written.
    void Redimensionar(int filas);
    // One row of cells never written: the storage of a fresh screen.
    void UnaFilaVacia() { Redimensionar(1); }
    // A row added at the end (cells never written); its index.
    int AgregarFila();
    void EliminarFila(int fila);
    void Reemplazar(std::vector<FilaLinea> filas) { filas_ = std::move(filas); }

    // Sorts every row by one column, the line number and the product code as
    // numbers, the other columns as text. Rows keep their line numbers.
    void Ordenar(int columna, bool bAscendente);

private:
    std::vector<FilaLinea> filas_;
};

// The outcome of the check of an edited cell.
struct ResultadoCelda {
    bool bAceptada = true; // false: the edit is refused and the cell keeps its value
    QString texto;         // the text to store (the check may rewrite it)
    int nPitidos = 0;      // beeps the cashier hears
};

// The product chosen in the lookup written into row `fila`: code, catalogue,
// description, quantity "1.00", price, sign "-", percentage and subtotal "0.00",
// exchange flag, points and service flag.
void LlenarDesdeBusqueda(AlmacenLineas& gfax, int fila, const ProductoElegido& producto);

// A row the grid opens at the end: quantity, price and subtotal start at "0".
int AgregarFilaNueva(AlmacenLineas& gfax);

} // namespace teskpos
