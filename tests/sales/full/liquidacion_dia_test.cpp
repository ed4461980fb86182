// A day with a liquidation, keyed on the full sales screen as a cashier keys it: a
// PADE of 100.00 in cash, an N/C of 15.00 drawn on it, its LIQPAD (85.00 given
// back, no cash taken) and the boleta that completes it. The rows the day leaves,
// and what the X, Z, X-1 and Z1 reports and both balancing sets make of them: the
// drawer took 100.00 and gave 85.00 back, so it holds its opening and 15.00. And
// days of one kind each (a boleta with change, a PADE alone, both, the
// liquidation's boleta voided): the drawer as every figure shows it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/puntos.h"
#include "mainwin/cuadre_caja.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/comun/lineas_venta.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
#include "support/cajon_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"
#include "support/pantalla_full_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class DiaConLiquidacion : public prueba::PantallaFull {
protected:
    void AntesDeAbrir() override
    {
        Estado().pnTipoCambio = 3.742;
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET nImporApertSol = 200, nImporApertDol = 0"));
    }

    // The day's rows, one line each, in the order they were written (no dates).
    QString Filas() const
    {
        return Valor(QStringLiteral(
                   "SELECT group_concat(fila, char(10)) FROM (SELECT 'Operacion ' || cOperCode || ' tipo ' || cOperTipo"
                   " || ' doc ' || IFNULL(cDocTipo, '-') || ' ' || IFNULL(cDocSerie, '-') || '-' || IFNULL(cDocCodigo, '-')"
                   " || ' prod ' || cProdCode || ' cant ' || printf('%.2f', nProdCant) || ' precio '"
                   " || printf('%.2f', nProdPrecUnit) || ' soles ' || printf('%.2f', IFNULL(nMontoSoles, 0))"
                   " || ' dolares ' || printf('%.2f', IFNULL(nMontoDolares, 0)) || ' vueltoUS$ '"
                   " || printf('%.2f', IFNULL(nVueltoDolares, 0)) || ' rela ' || cOperCodeAnula AS fila"
                   " FROM Operacion ORDER BY cOperID)"))
               + QLatin1Char('\n')
               + Valor(QStringLiteral(
                   "SELECT group_concat(fila, char(10)) FROM (SELECT 'OperacionParalela ' || cOperCode || ' tipo '"
                   " || cOperTipo || ' doc ' || cDocTipo || ' ' || cDocSerie || '-' || cDocCodigo || ' estado '"
                   " || cEstado || ' rela ' || cOperCodeRela || ' total ' || printf('%.2f', nMontoSoles)"
                   " || ' efectivo ' || printf('%.2f', nEfectivoSoles) || ' vuelto ' || printf('%.2f', nVueltoSoles)"
                   " AS fila FROM OperacionParalela ORDER BY cOperCode)"));
    }

    // The PADE: 100.00 in cash; its code.
    QString Pade()
    {
        Tipo(4);
        Caja("txtPagoAdelantado")->setFocus();
        Caja("txtPagoAdelantado")->selectAll();
        Escribir(QStringLiteral("100"));
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        const QString pade = Valor(QStringLiteral("SELECT MAX(cOperCode) FROM OperacionParalela WHERE cOperTipo = 22"));
        EXPECT_FALSE(pade.isEmpty());
        return pade;
    }

    // The N/C: a child's entry of 15.00 drawn on the PADE (the advance payment
    // chosen in the lookup the screen opens).
    void Nota(const QString& pade)
    {
        Tecla(Qt::Key_D, Qt::AltModifier);
        Escribir(QStringLiteral("100002"));
        Tecla(Qt::Key_Return);
        Tipo(3);
        {
            prueba::RespuestaModal<frmBusquedaArticulos> busqueda([](frmBusquedaArticulos& d) {
                EXPECT_EQ(d.pOpcion(), OpcionBusqueda::PagoAdelantado);
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
            });
            Tecla(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(busqueda.Atendida());
        }
        ASSERT_EQ(w->Venta().txtTX, pade);
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        ASSERT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 21")),
                  QStringLiteral("1"));
    }

    // The LIQPAD of the PADE (its note comes with it): 85.00 given back; then the
    // boleta that completes it, as the screen leaves it: 15.00, cash 15.00.
    void Liquidar(const QString& pade)
    {
        Tipo(6);
        Caja("txtTXL_0")->setFocus();
        Escribir(pade);
        Tecla(Qt::Key_Tab);
        QTest::mouseClick(Boton("CmdAdd_0"), Qt::LeftButton);
        EXPECT_EQ(Caja("txtVueltoSoles")->text(), QStringLiteral("85.00"));
        EXPECT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("0.00"));
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        ASSERT_TRUE(w->Venta().bLiquidaNC);

        EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("15.00"));
        EXPECT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("15.00"));
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        ASSERT_FALSE(w->Venta().bLiquidaNC);
    }

    // A boleta of three hot dogs (22.50) paid with 50.00: 27.50 of change.
    void BoletaConVuelto()
    {
        Tecla(Qt::Key_D, Qt::AltModifier);
        Escribir(QStringLiteral("500001"));
        Tecla(Qt::Key_Return);
        Celda(0, kColCantidad, QStringLiteral("3"));
        Tecla(Qt::Key_E, Qt::AltModifier);
        Caja("txtEfectivoSoles")->selectAll();
        Escribir(QStringLiteral("50"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("22.50"));
        EXPECT_EQ(Caja("txtVueltoSoles")->text(), QStringLiteral("27.50"));
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    }

    // The boleta that completed the liquidation, voided as the void window does it
    // once a supervisor said yes, the question about the liquidation answered Yes:
    // the liquidation goes with it.
    void AnularBoletaDeLiquidacion()
    {
        const QString boleta = Valor(QStringLiteral("SELECT MAX(cOperCode) FROM Operacion WHERE cOperTipo = 3"));
        ASSERT_FALSE(boleta.isEmpty());
        const CargaAnulacion c = CargarParaAnular(boleta.toLongLong(), false);
        ASSERT_EQ(c.estado, EstadoCarga::Cargada);
        const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*c.transaccion);
        ASSERT_TRUE(datos.has_value());
        prueba::Dialogos().ResponderSiNo(true);
        ASSERT_EQ(RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*datos), ContextoActual(QStringLiteral("supervisora")))
                      .resultado,
                  ResultadoAnulacion::Anulada)
            << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("0"));
    }
};

// Fixed header fields: the reports' own lines are what the test reads.
DatosReporteXZ ReporteXZ(const QString& letra, bool bParcial)
{
    DatosReporteXZ d;
    d.sLetra = letra;
    d.sFechaHora = QStringLiteral("08/07/2024 18:30 (lun)");
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.sFechaTickets = QStringLiteral("08/07/2024 (lun)");
    d.f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), bParcial, letra == QLatin1String("Z"));
    return d;
}

DatosReporteX1Z1 ReporteX1Z1(const QString& letra, bool bParcial)
{
    DatosReporteX1Z1 d;
    d.sLetra = letra;
    d.sFechaHora = QStringLiteral("08/07/2024 18:30 (lun)");
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.sFechaTickets = QStringLiteral("08/07/2024 (lun)");
    d.f = LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), bParcial, letra == QLatin1String("Z"), AperturaPeriodoAbierto(),
                                 nullptr);
    return d;
}

QString Cuadre(const TextosCuadre& t)
{
    return QStringLiteral("PAGOS ") + t.sPagos + QStringLiteral(" | VOUCHER ") + t.sVoucher + QStringLiteral(" / ")
           + t.sVoucherDolares + QStringLiteral(" | APERTURA ") + t.sAperSoles + QStringLiteral(" / ") + t.sAperDolares
           + QStringLiteral(" | CASH ") + t.sCash + QStringLiteral(" / ") + t.sCashDolares + QStringLiteral(" | CASH-DRW ")
           + t.sCashDRW + QStringLiteral(" / ") + t.sCashDRWDolares;
}

TEST_F(DiaConLiquidacion, LaCajaCuentaLoQuePasoPorElCajon)
{
    // The PADE: 100.00 in cash; its N/C of 15.00; its LIQPAD (85.00 given back) and
    // the boleta that completes it.
    const QString pade = Pade();
    ASSERT_FALSE(pade.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Nota(pade));
    ASSERT_NO_FATAL_FAILURE(Liquidar(pade));

    // The 85.00 given back is the LIQPAD's money row; the boleta's money row holds
    // its own 15.00, related to the LIQPAD.
    const QString liqpad = Valor(QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE cOperTipo = 24"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cOperTipo || '/' || cDocTipo || '/' || printf('%.2f', nMontoSoles)"
                                   " || '/' || printf('%.2f', nProdPrecUnit) || '/' || cOperCodeAnula, ' ') FROM"
                                   " (SELECT * FROM Operacion WHERE cProdCode = 0 AND cOperTipo IN (1, 3) ORDER BY cOperID)")),
              QStringLiteral("1/14/0.00/-85.00/0 3/02/15.00/0.00/%1").arg(liqpad));

    // Every report and balancing set: the opening 200.00 and 15.00 in the drawer.
    QString texto = QStringLiteral("== filas\n") + Filas() + QLatin1Char('\n');
    for (const auto& [letra, bParcial] : {std::pair{QStringLiteral("X"), true}, std::pair{QStringLiteral("Z"), false}}) {
        const DatosReporteXZ xz = ReporteXZ(letra, bParcial);
        EXPECT_DOUBLE_EQ(xz.f.nCajaSoles + xz.f.nAperturaSoles - xz.f.nMontoRetiros, 215) << letra.toStdString();
        texto += QStringLiteral("== reporte ") + letra + QLatin1Char('\n') + LineasReporteXZ(xz).join(u'\n')
                 + QLatin1Char('\n');
        const DatosReporteX1Z1 x1 = ReporteX1Z1(letra, bParcial);
        EXPECT_DOUBLE_EQ(x1.f.nCajaSoles + x1.f.apertura.nSoles - x1.f.nMontoRecaudacion + x1.f.pade.nSoles
                             - x1.f.padeAnul.nSoles + x1.f.padeLiqDia.nSoles,
                         215)
            << letra.toStdString();
        texto += QStringLiteral("== reporte ") + letra + QStringLiteral("1\n") + LineasReporteX1Z1(x1).join(u'\n')
                 + QLatin1Char('\n');
    }
    TextosCuadre z1, simple;
    ASSERT_TRUE(CuadreCajaZ1(z1));
    ASSERT_TRUE(CuadreCaja(simple));
    EXPECT_EQ(z1.sCashDRW, QStringLiteral("215.00"));
    EXPECT_EQ(simple.sCashDRW, QStringLiteral("215.00"));
    texto += QStringLiteral("== cuadre Z1\n") + Cuadre(z1) + QStringLiteral("\n== cuadre\n") + Cuadre(simple);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prueba::EsperarComoGolden(texto.replace(u'\n', QStringLiteral("\r\n")), QStringLiteral("sales/full/dia_liquidacion.txt"));
}

// What the drawer should hold, keyed on the full screen in days of one kind each:
// every figure counts a sale's change once, a PADE taken, a LIQPAD's change once
// (in its money row, not again in the boleta that completes it), and a voided
// liquidation takes its change back out.
enum class PasoDia { BoletaConVuelto, Pade, Liquidacion, AnularLiquidacion };

struct DiaDelCajon {
    const char* nombre;
    std::vector<PasoDia> pasos;
    const char* cajon; // prueba::CajonSoles()
};

void PrintTo(const DiaDelCajon& d, std::ostream* os)
{
    *os << d.nombre;
}

class CajonFull : public DiaConLiquidacion, public ::testing::WithParamInterface<DiaDelCajon> {};

TEST_P(CajonFull, CadaCifraCuentaLoQuePasoPorElCajon)
{
    QString pade;
    for (const PasoDia paso : GetParam().pasos) {
        switch (paso) {
        case PasoDia::BoletaConVuelto: ASSERT_NO_FATAL_FAILURE(BoletaConVuelto()); break;
        case PasoDia::Pade: pade = Pade(); break;
        case PasoDia::Liquidacion:
            ASSERT_NO_FATAL_FAILURE(Nota(pade));
            ASSERT_NO_FATAL_FAILURE(Liquidar(pade));
            break;
        case PasoDia::AnularLiquidacion: ASSERT_NO_FATAL_FAILURE(AnularBoletaDeLiquidacion()); break;
        }
    }
    EXPECT_EQ(prueba::CajonSoles(), QString::fromLatin1(GetParam().cajon));
}

INSTANTIATE_TEST_SUITE_P(
    Dias, CajonFull,
    ::testing::Values(
        // 22.50 taken in a boleta of 50.00 with 27.50 of change.
        DiaDelCajon{"BoletaConVuelto", {PasoDia::BoletaConVuelto},
                    "cuadre Z1 222.50 | cuadre 222.50 | X *222.50 | X1 *222.50 | Z *222.50 | Z1 *222.50"},
        // A PADE not liquidated: in the Z1 set, the X-1 and the Z1 only.
        DiaDelCajon{"PadeSinLiquidar", {PasoDia::Pade},
                    "cuadre Z1 300.00 | cuadre 200.00 | X *200.00 | X1 *300.00 | Z *200.00 | Z1 *300.00"},
        // 100.00 taken, 85.00 given back by the LIQPAD, its boleta of 15.00.
        DiaDelCajon{"LiquidacionConVuelto", {PasoDia::Pade, PasoDia::Liquidacion},
                    "cuadre Z1 215.00 | cuadre 215.00 | X *215.00 | X1 *215.00 | Z *215.00 | Z1 *215.00"},
        // Both on one day.
        DiaDelCajon{"BoletaYLiquidacion", {PasoDia::BoletaConVuelto, PasoDia::Pade, PasoDia::Liquidacion},
                    "cuadre Z1 237.50 | cuadre 237.50 | X *237.50 | X1 *237.50 | Z *237.50 | Z1 *237.50"},
        // The boleta that completed the liquidation voided: the LIQPAD goes with its
        // change, the PADE is live again.
        DiaDelCajon{"LiquidacionAnulada", {PasoDia::Pade, PasoDia::Liquidacion, PasoDia::AnularLiquidacion},
                    "cuadre Z1 300.00 | cuadre 200.00 | X *200.00 | X1 *300.00 | Z *200.00 | Z1 *300.00"}),
    [](const ::testing::TestParamInfo<DiaDelCajon>& i) { return std::string(i.param.nombre); });

} // namespace
