// The drawer of a day with a liquidation of the advance-sale window: a FADE of
// 100.00 paid on account with a PADE of 100.00 in cash, a consumption note of
// 50.00 drawn on it, and its liquidation, which prints " VUELTO(S/) 50.00": the
// cashier hands 50.00 back, so the drawer holds its opening and 50.00. What the
// balancing ("Cuadre del Día", both sets), the X, the Z, the X-1 and the Z1 make
// of the day, before the liquidation (the PADE alone) and after it.
#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "mainwin/cuadre_caja.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"
#include "reprint_void/anulacion.h"
#include "support/cajon_prueba.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

class CajonLiquidacion : public prueba::MesaVentaFutura {
protected:
    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        RegistrarTrabajoLiquidacionVentaFutura();
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET nImporApertSol = 150.50, nImporApertDol = 20"));
    }

    // The day's rows, one line each (no dates).
    QString Filas() const
    {
        return Local(QStringLiteral(
                   "SELECT group_concat(fila, char(10)) FROM (SELECT 'Operacion ' || cOperCode || ' tipo ' || cOperTipo"
                   " || ' doc ' || IFNULL(cDocTipo, '-') || ' ' || IFNULL(cDocSerie, '-') || '-' || IFNULL(cDocCodigo, '-')"
                   " || ' prod ' || cProdCode || ' cant ' || printf('%.2f', nProdCant) || ' precio '"
                   " || printf('%.2f', nProdPrecUnit) || ' soles ' || printf('%.2f', IFNULL(nMontoSoles, 0))"
                   " || ' dolares ' || printf('%.2f', IFNULL(nMontoDolares, 0)) || ' rela ' || cOperCodeAnula AS fila"
                   " FROM Operacion ORDER BY cOperID)"))
               + QLatin1Char('\n')
               + Local(QStringLiteral(
                   "SELECT group_concat(fila, char(10)) FROM (SELECT 'OperacionParalela ' || cOperCode || ' tipo '"
                   " || cOperTipo || ' doc ' || cDocTipo || ' ' || cDocSerie || '-' || cDocCodigo || ' estado '"
                   " || cEstado || ' total ' || printf('%.2f', nMontoSoles) || ' efectivo '"
                   " || printf('%.2f', nEfectivoSoles) || ' vuelto ' || printf('%.2f', nVueltoSoles)"
                   " AS fila FROM OperacionParalela ORDER BY cOperCode)"));
    }
};

DatosReporteXZ ReporteXZ(const QString& letra)
{
    DatosReporteXZ d;
    d.sLetra = letra;
    d.sFechaHora = QStringLiteral("10/12/2026 18:30 (jue)");
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.sFechaTickets = QStringLiteral("10/12/2026 (jue)");
    d.f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), letra == QLatin1String("X"), letra == QLatin1String("Z"));
    return d;
}

DatosReporteX1Z1 ReporteX1Z1(const QString& letra)
{
    DatosReporteX1Z1 d;
    d.sLetra = letra;
    d.sFechaHora = QStringLiteral("10/12/2026 18:30 (jue)");
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.sFechaTickets = QStringLiteral("10/12/2026 (jue)");
    d.f = LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), letra == QLatin1String("X"), letra == QLatin1String("Z"),
                                 AperturaPeriodoAbierto(), nullptr);
    return d;
}

QString Cuadre(const TextosCuadre& t)
{
    return QStringLiteral("PAGOS ") + t.sPagos + QStringLiteral(" | VOUCHER ") + t.sVoucher + QStringLiteral(" / ")
           + t.sVoucherDolares + QStringLiteral(" | APERTURA ") + t.sAperSoles + QStringLiteral(" / ") + t.sAperDolares
           + QStringLiteral(" | CASH ") + t.sCash + QStringLiteral(" / ") + t.sCashDolares + QStringLiteral(" | CASH-DRW ")
           + t.sCashDRW + QStringLiteral(" / ") + t.sCashDRWDolares;
}

TEST_F(CajonLiquidacion, ElVueltoDeLaLiquidacionSaleDelCajon)
{
    // The opening alone: 150.50 soles (and 20.00 dollars, counted apart).
    EXPECT_EQ(prueba::CajonSoles(),
              QStringLiteral("cuadre Z1 150.50 | cuadre 150.50 | X *150.50 | X1 *150.50 | Z *150.50 | Z1 *150.50"));

    // A FADE of 100.00 (four adult entries), paid on account in cash: the PADE,
    // not liquidated, is in the drawer of the balancing's Z1 set and of the X-1
    // and Z1; the plain set, the X and the Z count facturas and boletas only.
    const qint64 fade = Documento(kIndiceFADE, {{1, 4}});
    ASSERT_GT(fade, 0);
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 100);
    EXPECT_EQ(prueba::CajonSoles(),
              QStringLiteral("cuadre Z1 250.50 | cuadre 150.50 | X *150.50 | X1 *250.50 | Z *150.50 | Z1 *250.50"));

    // Two entries of it consumed (50.00): a note moves no money.
    ASSERT_TRUE(Nota(fade, {{1, 2}}).bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(prueba::CajonSoles(),
              QStringLiteral("cuadre Z1 250.50 | cuadre 150.50 | X *150.50 | X1 *250.50 | Z *150.50 | Z1 *250.50"));

    // The liquidation: 50.00 in the customer's favour, handed back as change.
    Liquidacion l;
    ASSERT_EQ(LiquidacionSobre(l, fade, QStringLiteral("005"), QStringLiteral("000001")), CargaLiquidacion::Hecha);
    EXPECT_EQ(l.txtSolesLQ, QStringLiteral("-50.00"));
    EXPECT_EQ(l.txtSaldoFB, QStringLiteral("0.00"));
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(DecidirGrabacion(l), DecisionLiquidacion::Registrar);
    AccesoSupervisor acceso;
    const ResultadoLiquidacion r = RegistrarLiquidacion(l, acceso, nullptr);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    ASSERT_FALSE(r.bOficinaPendiente);
    EXPECT_TRUE(r.sTicket.split(QStringLiteral("\r\n")).contains(QStringLiteral(" VUELTO(S/)                      50.00")))
        << r.sTicket.toStdString();

    // The change is money out of the drawer, once: the Z1 set, the X-1 and the Z1
    // count the 100.00 taken and the 50.00 handed back; the others neither.
    EXPECT_EQ(prueba::CajonSoles(),
              QStringLiteral("cuadre Z1 200.50 | cuadre 150.50 | X *150.50 | X1 *200.50 | Z *150.50 | Z1 *200.50"));

    // With the real drawer counted (200.50 and 20.00) the balancing squares.
    TextosCuadre z1;
    ASSERT_TRUE(CuadreCajaZ1(z1));
    z1.sCaja = ReformatearMontoCuadre(QStringLiteral("200.50"));
    z1.sCajaDolares = ReformatearMontoCuadre(QStringLiteral("20"));
    CuadreCajaTotal(z1);
    EXPECT_EQ(z1.sFaltSob, QStringLiteral("0.00"));
    EXPECT_EQ(z1.sFaltSobDolares, QStringLiteral("0.00"));

    // A liquidation is not voided: its change stays where it is.
    EXPECT_NE(CargarParaAnular(r.nOperCode, true).estado, EstadoCarga::Cargada);

    // The rows and every report's lines, the balancing's two sets.
    QString texto = QStringLiteral("== filas\n") + Filas() + QLatin1Char('\n');
    for (const QString& letra : {QStringLiteral("X"), QStringLiteral("Z")}) {
        texto += QStringLiteral("== reporte ") + letra + QLatin1Char('\n') + LineasReporteXZ(ReporteXZ(letra)).join(u'\n')
                 + QLatin1Char('\n');
        texto += QStringLiteral("== reporte ") + letra + QStringLiteral("1\n")
                 + LineasReporteX1Z1(ReporteX1Z1(letra)).join(u'\n') + QLatin1Char('\n');
    }
    TextosCuadre simple;
    ASSERT_TRUE(CuadreCaja(simple));
    texto += QStringLiteral("== cuadre Z1\n") + Cuadre(z1) + QStringLiteral("\n== cuadre\n") + Cuadre(simple);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prueba::EsperarComoGolden(texto.replace(u'\n', QStringLiteral("\r\n")),
                              QStringLiteral("advance_sales/liquidation/cajon_liquidacion.txt"));
}

} // namespace
