// A day with a liquidation, keyed on the full sales screen as a cashier keys it: a
// PADE of 100.00 in cash, an N/C of 15.00 drawn on it, its LIQPAD (85.00 given
// back, no cash taken) and the boleta that completes it. The rows the day leaves,
// and what the X, Z, X-1 and Z1 reports and both balancing sets make of them: the
// drawer took 100.00 and gave 85.00 back, so it holds its opening and 15.00.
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
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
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
    // The PADE: 100.00 in cash.
    Tipo(4);
    Caja("txtPagoAdelantado")->setFocus();
    Caja("txtPagoAdelantado")->selectAll();
    Escribir(QStringLiteral("100"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    const QString pade = Valor(QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE cOperTipo = 22"));
    ASSERT_FALSE(pade.isEmpty());

    // The N/C: a child's entry of 15.00 drawn on it (the advance payment chosen in
    // the lookup the screen opens).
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
    ASSERT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 21")), QStringLiteral("1"));

    // The LIQPAD of the PADE (its note comes with it): 85.00 given back.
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

    // The boleta that completes it, as the screen leaves it: 15.00, cash 15.00.
    EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("15.00"));
    EXPECT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("15.00"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    ASSERT_FALSE(w->Venta().bLiquidaNC);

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

} // namespace
