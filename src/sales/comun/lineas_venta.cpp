/*
 * Stores the grid's lines as a vector of rows of optional cells, and fills rows for a new line or
 * for a product taken from the lookup. Celda and Escribir check the indexes: outside the storage a
 * read gives a never-written cell and a write is dropped. Sorting, deleting and resizing move or
 * replace rows, so a row index or cell reference taken before them must not be used after.
 */
#include "sales/comun/lineas_venta.h"

#include <algorithm>

#include "sales/comun/busqueda.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

const QString kCero = QStringLiteral("0.00");

} // namespace

const CeldaLinea& AlmacenLineas::Celda(int fila, int columna) const
{
    // Celda returns a reference, so the answer for an index outside the storage has to outlive the
    // call.
    static const CeldaLinea nunca;
    if (fila < 0 || fila >= Filas() || columna < 0 || columna >= kColumnasLinea)
        return nunca;
    return filas_[static_cast<size_t>(fila)][static_cast<size_t>(columna)];
}

QString AlmacenLineas::Texto(int fila, int columna) const
{
    return Celda(fila, columna).value_or(QString());
}

bool AlmacenLineas::Escrita(int fila, int columna) const
{
    return Celda(fila, columna).has_value();
}

void AlmacenLineas::Escribir(int fila, int columna, const QString& texto)
{
    if (fila < 0 || fila >= Filas() || columna < 0 || columna >= kColumnasLinea)
        return;
    filas_[static_cast<size_t>(fila)][static_cast<size_t>(columna)] = texto;
}

void AlmacenLineas::Redimensionar(int filas)
{
    // assign replaces every row, so the old cells are lost even when the count grows; a negative
    // count leaves no rows.
    filas_.assign(static_cast<size_t>(std::max(0, filas)), FilaLinea{});
}

int AlmacenLineas::AgregarFila()
{
    filas_.emplace_back();
    return UltimaFila();
}

void AlmacenLineas::EliminarFila(int fila)
{
    if (fila >= 0 && fila < Filas())
        filas_.erase(filas_.begin() + fila);
}

void AlmacenLineas::Ordenar(int columna, bool bAscendente)
{
    if (columna < 0 || columna >= kColumnasLinea)
        return;
    const bool bNumero = columna == kColItem || columna == kColCodigo;
    // Equal rows keep their order in both directions: descending turns the comparison round
    // instead of reversing the result, and a tie gives false either way, as stable_sort requires.
    // By number "9" comes before "10"; as text it would come after.
    std::stable_sort(filas_.begin(), filas_.end(), [&](const FilaLinea& a, const FilaLinea& b) {
        const QString ta = a[static_cast<size_t>(columna)].value_or(QString());
        const QString tb = b[static_cast<size_t>(columna)].value_or(QString());
        int c = 0;
        if (bNumero) {
            const double na = NumeroCelda(ta);
            const double nb = NumeroCelda(tb);
            c = na < nb ? -1 : (na > nb ? 1 : 0);
        } else {
            c = QString::compare(ta, tb, Qt::CaseInsensitive);
        }
        return bAscendente ? c < 0 : c > 0;
    });
}

void LlenarDesdeBusqueda(AlmacenLineas& g, int fila, const ProductoElegido& p)
{
    // The row must already exist, or each of these writes is dropped. Cells not written here, such
    // as the line number, keep what the row held.
    g.Escribir(fila, kColCodigo, p.lcProdCode);
    g.Escribir(fila, kColCatalogo, p.lsCodCatalogo);
    g.Escribir(fila, kColDescripcion, p.lsProdDescCrta);
    g.Escribir(fila, kColCantidad, QStringLiteral("1.00"));
    g.Escribir(fila, kColPrecio, p.lnProdPrecUnit);
    g.Escribir(fila, kColCanje, p.lsCanje);
    g.Escribir(fila, kColPuntos, p.lsPtos);
    g.Escribir(fila, kColServicio, p.lsServ);
    g.Escribir(fila, kColSigno, QStringLiteral("-"));
    g.Escribir(fila, kColPorcentaje, kCero);
    g.Escribir(fila, kColSubtotal, kCero);
}

int AgregarFilaNueva(AlmacenLineas& gfax)
{
    // The row is added first because Escribir ignores a row that is not there yet.
    const int fila = gfax.AgregarFila();
    for (int columna : {kColCantidad, kColPrecio, kColSubtotal})
        gfax.Escribir(fila, columna, QStringLiteral("0"));
    return fila;
}

} // namespace teskpos
