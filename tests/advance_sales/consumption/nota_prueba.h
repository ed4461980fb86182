#pragma once
// The consumption notes of the tests: lines entered as the note's grid enters them
// (the product code, then the quantity, then a percentage and its sign when
// given), through the tab's own cell check, row leave and totals.
#include <gtest/gtest.h>
#include <vector>

#include "advance_sales/consumption/nota_consumo.h"

namespace prueba {

struct LineaNotaPrueba {
    int codigo;
    int cantidad;
    double porcentaje = 0; // above 0 a surcharge, below 0 a discount
};

inline void LineasNota(teskpos::NotaConsumo& n, const std::vector<LineaNotaPrueba>& lineas)
{
    using namespace teskpos;
    if (n.gfax2.Filas() == 1 && n.gfax2.Texto(0, kColCodigo).isEmpty())
        n.gfax2.Redimensionar(0);
    for (const LineaNotaPrueba& l : lineas) {
        const int fila = AgregarFilaNueva(n.gfax2);
        const auto celda = [&](int columna, const QString& texto) {
            const ResultadoCelda r = ValidarCeldaNota(n, fila, columna, texto);
            EXPECT_TRUE(r.bAceptada) << columna << " " << texto.toStdString();
            if (r.bAceptada)
                n.gfax2.Escribir(fila, columna, r.texto);
            CalculaTotales2(n);
        };
        celda(kColCodigo, QString::number(l.codigo));
        celda(kColCantidad, QString::number(l.cantidad));
        if (l.porcentaje != 0) {
            celda(kColSigno, l.porcentaje > 0 ? QStringLiteral("+") : QStringLiteral("-"));
            celda(kColPorcentaje, QString::number(std::abs(l.porcentaje)));
        }
        SalirDeFilaNota(n, fila);
    }
}

} // namespace prueba
