#pragma once
// What the drawer should hold in soles for the open period, as every figure that
// says it shows it: the balancing's Z1 set (what the cashier sees in "Cuadre del
// Día") and its plain set, and the "CASH-DRW S/." line the X, X-1, Z and Z1 print
// ("-" when a report prints none). One line, e.g.
//   "cuadre Z1 200.50 | cuadre 150.50 | X *150.50 | X1 *200.50 | Z *150.50 | Z1 *200.50"
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "mainwin/cuadre_caja.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"

namespace prueba {

inline QString LineaCajonSoles(const QStringList& lineas)
{
    for (const QString& l : lineas)
        if (l.startsWith(QStringLiteral("CASH-DRW S/.")))
            return l.mid(12).trimmed();
    return QStringLiteral("-");
}

inline QString CajonSoles()
{
    using namespace teskpos;
    TextosCuadre z1, simple;
    EXPECT_TRUE(CuadreCajaZ1(z1));
    EXPECT_TRUE(CuadreCaja(simple));
    QStringList c{QStringLiteral("cuadre Z1 ") + z1.sCashDRW, QStringLiteral("cuadre ") + simple.sCashDRW};
    for (const QString& letra : {QStringLiteral("X"), QStringLiteral("Z")}) {
        const bool bX = letra == QLatin1String("X");
        DatosReporteXZ xz;
        xz.sLetra = letra;
        xz.f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), bX, !bX);
        c << letra + QLatin1Char(' ') + LineaCajonSoles(LineasReporteXZ(xz));
        DatosReporteX1Z1 x1;
        x1.sLetra = letra;
        x1.f = LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), bX, !bX, AperturaPeriodoAbierto(), nullptr);
        c << letra + QStringLiteral("1 ") + LineaCajonSoles(LineasReporteX1Z1(x1));
    }
    return c.join(QStringLiteral(" | "));
}

} // namespace prueba
