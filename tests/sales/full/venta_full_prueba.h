#pragma once
// Operations of the full sales screen for the recording tests: the grid lines as
// the screen leaves them, the products they name, and a sale with its totals.
#include <QString>

#include "core/formato.h"
#include "sales/full/venta_full.h"
#include "support/carpeta_prueba.h"

namespace prueba {

// The products the lines below name (warehouse 01).
inline void ProductosFull(const CarpetaPrograma& carpeta)
{
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo,"
        " cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo) VALUES"
        " ('01', 7, 'ENTRADA ADULTO', 'ENT ADULTO', 20, 1, 1, 0, 0, 0, '10.07'),"
        " ('01', 9, 'ALMUERZO EJECUTIVO', 'ALMUERZO', 50.5, 1, 1, 0, 0, 1, '20.09'),"
        " ('01', 13, 'GASEOSA PERSONAL', 'GASEOSA', 3, 1, 1, 0, 0, 0, '30.13')"));
}

// A line of the grid as the screen leaves it once the cashier moves on: code,
// catalogue, description, quantity, price, sign, percentage, exchange, points,
// service. The first line goes into the empty row of a fresh screen.
inline void LineaFull(teskpos::VentaFull& v, qint64 codigo, const QString& descripcion, double cantidad,
                      double precio, const QString& signo = QStringLiteral("-"), double porcentaje = 0,
                      bool servicio = false)
{
    using namespace teskpos;
    AlmacenLineas& g = v.gfax;
    int f = 0;
    if (g.Vacio())
        f = g.AgregarFila();
    else if (g.Escrita(g.UltimaFila(), kColCodigo))
        f = g.AgregarFila();
    else
        f = g.UltimaFila();
    g.Escribir(f, kColItem, QString::number(f + 1));
    g.Escribir(f, kColCodigo, (QStringLiteral("000000") + QString::number(codigo)).right(6));
    g.Escribir(f, kColCatalogo, QString());
    g.Escribir(f, kColDescripcion, descripcion);
    g.Escribir(f, kColCantidad, Monto(cantidad));
    g.Escribir(f, kColPrecio, Monto(precio));
    g.Escribir(f, kColSigno, signo);
    g.Escribir(f, kColPorcentaje, Monto(porcentaje));
    g.Escribir(f, kColCanje, QStringLiteral("NO"));
    g.Escribir(f, kColPuntos, QStringLiteral("0"));
    g.Escribir(f, kColServicio, servicio ? QStringLiteral("SI") : QStringLiteral("NO"));
}

// A fresh operation of sale kind `tipo` (a cash or voucher sale, an O/C or N/C,
// ...) with one empty grid row, as Inicio leaves it.
inline teskpos::VentaFull OperacionFull(int tipo)
{
    teskpos::VentaFull v;
    v.iTipoVenta = tipo;
    v.gfax.UnaFilaVacia();
    return v;
}

// The cash the cashier typed into the cash box (the change follows).
inline void EfectivoTecleado(teskpos::VentaFull& v, double soles, double dolares = 0)
{
    v.txtEfectivoSoles = teskpos::Monto(soles);
    v.txtEfectivoDolares = teskpos::Monto(dolares);
    v.tagEfectivoSoles = QStringLiteral("1");
    teskpos::CalculaVuelto(v);
}

} // namespace prueba
