// The full sales screen records what the cashier keys in: AC/TC records the
// operation, prints its ticket and leaves the screen ready for the next one; a
// LIQPAD leaves the sales document that completes it on the screen, and that
// document is recorded linked to it; a refused operation stays on the screen.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/puntos.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/pantalla_full_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// An advance document (PA1-5, operation 101) with two consumption notes drawn on it.
class CajaFullRegistro : public prueba::PantallaFull {
protected:
    void AntesDeAbrir() override
    {
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, nMoneda, nMontoSoles,"
            " nMontoDolares, nTarjNumb, cDocSerie, cDocCodigo, cDocTipo, sGlosa, dOperFech, cOperFlagAbierto) VALUES"
            " (101, 22, '1', 0, 1, 100, 33.33, '00000001', 'PA1', 5, '12', 'FIESTA', '2024-03-05 10:00:00', 1),"
            " (102, 21, '1', 101, 0, 30, 10, '00000001', 'NC1', 1, '11', 'NOTA A', '2024-03-06 11:00:00', 1),"
            " (103, 21, '1', 101, 0, 80, 26.67, '00000001', 'NC1', 2, '11', 'NOTA B', '2024-03-07 12:00:00', 1)"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto)"
            " VALUES (102, '01', 1, 2, 20, 0), (103, '01', 13, 1, 3, 0)"));
    }
};

TEST_F(CajaFullRegistro, AcTcGrabaLaVentaYDejaLaPantallaLista)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001")); // ENT ADULTO 25.00
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_R, Qt::AltModifier);
    Escribir(QStringLiteral("20512345678"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);

    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cProdCode || '/' || cOperTipo || '/' || cDocTipo || '/' || "
                                   "cDocSerie || '/' || cDocCodigo || '/' || cRuc, ' ') FROM Operacion")),
              // The series of the desk's factura row (the demo folder's).
              QStringLiteral("1/1/01/F01/1/20512345678 0/1/01/F01/1/20512345678"));
    ASSERT_EQ(salida.Trabajos(QStringLiteral("spool1")).size(), 1);
    EXPECT_TRUE(salida.Leer(QStringLiteral("spool1/") + salida.Trabajos(QStringLiteral("spool1"))[0])
                    .contains(" TK NRO: F01-000001 NS:"));
    // Ready for the next operation.
    EXPECT_EQ(w->Venta().gfax.Filas(), 1);
    EXPECT_TRUE(w->Venta().gfax.Texto(0, kColCodigo).isEmpty());
    EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(Caja("txtRUC")->text().isEmpty());
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtTarjeta"));
}

TEST_F(CajaFullRegistro, LiquidacionYElDocumentoQueLaCompleta)
{
    Tipo(6);
    Caja("txtTXL_0")->setFocus();
    Escribir(QStringLiteral("101"));
    Tecla(Qt::Key_Tab);
    QTest::mouseClick(Boton("CmdAdd_0"), Qt::LeftButton);
    ASSERT_EQ(Caja("txtSoles")->text(), QStringLiteral("10.00"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado || ':' || cOperCodeRela, ' ') "
                                   "FROM OperacionParalela")),
              QStringLiteral("101:2:104 102:2:104 103:2:104 104:2:0"));
    ASSERT_EQ(salida.Trabajos(QStringLiteral("spool2")).size(), 1);
    // The screen holds the sales document of the liquidation: the notes' lines at
    // today's prices.
    EXPECT_TRUE(w->Venta().bLiquidaNC);
    EXPECT_EQ(w->Venta().txtLiq, QStringLiteral("104"));
    ASSERT_EQ(w->Venta().gfax.Filas(), 2);
    EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("53.00"));

    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cProdCode || '/' || cOperTipo || '/' || cOperCodeAnula || '/' "
                                   "|| cDocTipo, ' ') FROM (SELECT * FROM Operacion WHERE cDocTipo = '02' ORDER BY "
                                   "cOperID)")),
              QStringLiteral("1/3/104/02 13/3/104/02 0/3/104/02"));
    ASSERT_EQ(salida.Trabajos(QStringLiteral("spool1")).size(), 1);
    const QByteArray ticket = salida.Leer(QStringLiteral("spool1/") + salida.Trabajos(QStringLiteral("spool1"))[0]);
    // The boleta shows what the LIQPAD took: its cash and the advance payments.
    EXPECT_TRUE(ticket.contains(" EFECTIVO(S/)                    10.00\r\n PADE/PADV                      100.00\r\n"))
        << ticket.toStdString();
    EXPECT_FALSE(w->Venta().bLiquidaNC);
    EXPECT_EQ(w->EntradasTipoVenta().size(), 9);
}

// A factura paid with 10 dollars at 3.75, the dollar box reached by Tab from the
// cash box: the soles proposed are what the dollars leave (12.50 of 50.00), and
// that is what is recorded and printed (not 50.00 in soles and 37.50 of change).
TEST_F(CajaFullRegistro, DolaresAlcanzadosConTabGrabanLoQueFalta)
{
    Estado().pnTipoCambio = 3.75;
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001")); // ENT ADULTO 25.00
    Tecla(Qt::Key_Return);
    Celda(0, kColCantidad, QStringLiteral("2"));
    Tecla(Qt::Key_R, Qt::AltModifier);
    Escribir(QStringLiteral("20512345678"));
    Tecla(Qt::Key_E, Qt::AltModifier);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Caja("txtEfectivoDolares"));
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("10"));
    Tecla(Qt::Key_Tab);
    Tecla(Qt::Key_Return, Qt::ControlModifier);

    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT nMontoSoles || '/' || nMontoDolares || '/' || nProdPrecUnit || '/' || "
                                   "cOperTipo || '/' || cDocTipo FROM Operacion WHERE cProdCode = 0")),
              QStringLiteral("12.5/10.0/0.0/1/01"));
    ASSERT_EQ(salida.Trabajos(QStringLiteral("spool1")).size(), 1);
    const QByteArray ticket = salida.Leer(QStringLiteral("spool1/") + salida.Trabajos(QStringLiteral("spool1"))[0]);
    EXPECT_TRUE(ticket.contains(" EFECTIVO(S/)                    12.50\r\n EFECTIVO(U$)                    10.00\r\n"))
        << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("VUELTO")) << ticket.toStdString();
}

// A LIQPAD paid in dollars and soles at 3.742, then the boleta that completes it:
// the LIQPAD's money row holds what it took, the boleta's its own boxes (its
// total). The X report's drawer counts the boleta's, the X-1 report's the
// LIQPAD's (with the advance payments), each once; the boleta's ticket prints
// what the LIQPAD took.
TEST_F(CajaFullRegistro, LaCajaCuentaUnaVezElEfectivoDeUnaLiquidacion)
{
    Estado().pnTipoCambio = 3.742;
    Tipo(6);
    Caja("txtTXL_0")->setFocus();
    Escribir(QStringLiteral("101"));
    Tecla(Qt::Key_Tab);
    QTest::mouseClick(Boton("CmdAdd_0"), Qt::LeftButton);
    ASSERT_EQ(Caja("txtSoles")->text(), QStringLiteral("10.00"));
    // $2.00 (7.48 in soles) and the rest in soles.
    Caja("txtEfectivoDolares")->setFocus();
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("2"));
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("2.52"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    ASSERT_TRUE(w->Venta().bLiquidaNC);
    const QString total = Caja("txtSoles")->text();
    ASSERT_EQ(total, QStringLiteral("53.00"));
    Tecla(Qt::Key_Return, Qt::ControlModifier); // the boleta
    ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    ASSERT_FALSE(w->Venta().bLiquidaNC);

    // The LIQPAD's money row and the boleta's: its lines (type 3) and its money.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT nMontoSoles || '/' || nMontoDolares"
                                   " || '/' || nProdPrecUnit || '/' || cOperTipo || '/' || cDocTipo AS fila FROM Operacion"
                                   " WHERE cProdCode = 0 ORDER BY cOperID)")),
              QStringLiteral("2.52/2.0/0.0/1/14 53.0/0.0/0.0/3/02"));
    const FigurasReporteXZ x = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, false);
    EXPECT_DOUBLE_EQ(x.nMontoVentas, total.toDouble());
    EXPECT_DOUBLE_EQ(x.nCajaSoles, total.toDouble());
    EXPECT_DOUBLE_EQ(x.nCajaDolares, 0);
    const FigurasReporteX1Z1 x1 =
        LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), false, false, AperturaPeriodoAbierto(), nullptr);
    EXPECT_DOUBLE_EQ(x1.nCajaSoles, 2.52);
    EXPECT_DOUBLE_EQ(x1.nCajaDolares, 2.0);
    // The boleta's ticket shows what the LIQPAD took.
    const QStringList trabajos = salida.Trabajos(QStringLiteral("spool1"));
    ASSERT_EQ(trabajos.size(), 1);
    const QByteArray ticket = salida.Leer(QStringLiteral("spool1/") + trabajos[0]);
    EXPECT_TRUE(ticket.contains(" EFECTIVO(S/)                     2.52\r\n EFECTIVO(U$)                     2.00\r\n"
                                " PADE/PADV                      100.00\r\n"))
        << ticket.toStdString();
}

// The catalogue code typed into its cell and "&AC/TC" pressed by its access key
// while the cell is still being edited: the sale records that line, as a click
// on the button would.
TEST_F(CajaFullRegistro, AltAGrabaLoQueLaCeldaTieneAbierto)
{
    Tecla(Qt::Key_D, Qt::AltModifier); // "A&dicionar": the catalogue code of line 1
    Escribir(QStringLiteral("100001")); // ENT ADULTO 25.00, not confirmed
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor->objectName() == QStringLiteral("editorCelda"));
    QSignalSpy pulsado(Boton("cmdTecla_2"), &QPushButton::clicked);
    QTest::keyClick(editor, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(pulsado.count() > 0 || pulsado.wait(3000));

    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT printf('%d x %.2f', cProdCode, nProdCant) FROM Operacion WHERE cProdCode <> 0")),
              QStringLiteral("1 x 1.00"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT printf('%.2f', nMontoSoles) FROM Operacion WHERE cProdCode = 0")),
              QStringLiteral("25.00"));
    EXPECT_EQ(salida.Trabajos(QStringLiteral("spool1")).size(), 1);
}

// 35.00 at 3.742 paid with US$ 20.00 and US$ 2.45 given back, the boxes keyed in
// the order the screen takes them: the dollars, then the dollar change (Enter
// takes it and goes back to the cash in soles). The customer owes no soles:
// cash 0.00 and change 30.67, shown, recorded and printed.
TEST_F(CajaFullRegistro, VueltoEnDolaresTecleadoDespuesDeLosDolares)
{
    Estado().pnTipoCambio = 3.742;
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("200025")); // 25 FICHAS 35.00
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Caja("txtSoles")->text(), QStringLiteral("35.00"));
    Tecla(Qt::Key_E, Qt::AltModifier);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Caja("txtEfectivoDolares"));
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("20"));
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Caja("txtVueltoDolares"));
    EXPECT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Caja("txtVueltoSoles")->text(), QStringLiteral("39.84"));
    Caja("txtVueltoDolares")->selectAll();
    Escribir(QStringLiteral("2.45"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Caja("txtEfectivoSoles"); }, 3000));
    EXPECT_EQ(Caja("txtEfectivoSoles")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Caja("txtVueltoSoles")->text(), QStringLiteral("30.67"));
    EXPECT_EQ(Caja("txtVueltoDolares")->text(), QStringLiteral("2.45"));

    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    // The money row: cash in soles and dollars, the change in soles (as a negative
    // price) and in dollars.
    EXPECT_EQ(Valor(QStringLiteral("SELECT nMontoSoles || '/' || nMontoDolares || '/' || nProdPrecUnit || '/' || "
                                   "nVueltoDolares FROM Operacion WHERE cProdCode = 0")),
              QStringLiteral("0.0/20.0/-30.67/2.45"));
    const QStringList trabajos = salida.Trabajos(QStringLiteral("spool1"));
    ASSERT_EQ(trabajos.size(), 1);
    const QByteArray ticket = salida.Leer(QStringLiteral("spool1/") + trabajos[0]);
    EXPECT_TRUE(ticket.contains(" EFECTIVO(U$)                    20.00\r\n VUELTO(S/)                      30.67\r\n"
                                " VUELTO(U$)                       2.45"))
        << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("EFECTIVO(S/)")) << ticket.toStdString();
}

// The money boxes hold 999,999,999.99: a line or a total beyond it is refused
// as it is keyed, with its message, and the sale that fits is recorded with its
// total (never as 0).
TEST_F(CajaFullRegistro, UnTotalMasAllaDeLasCajasSeRechaza)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001")); // ENT ADULTO 25.00
    Tecla(Qt::Key_Return);
    Celda(0, kColCantidad, QStringLiteral("40000000"));
    EXPECT_EQ(Mensajes(), QStringList{kMensajeLineaExcedida});
    EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("25.00"));
    Celda(0, kColCantidad, QStringLiteral("39999999"));
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("400001")); // AGUA 3.00
    Tecla(Qt::Key_Return);
    prueba::Dialogos().Limpiar();
    Celda(1, kColCantidad, QStringLiteral("9"));
    EXPECT_EQ(Mensajes(), QStringList{kMensajeTotalExcedido});
    EXPECT_EQ(w->Venta().gfax.Texto(1, kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(Caja("txtSoles")->text(), QStringLiteral("999999978.00"));
    prueba::Dialogos().Limpiar();
    Celda(1, kColCantidad, QStringLiteral("8"));
    ASSERT_EQ(Caja("txtSoles")->text(), QStringLiteral("999999999.00"));

    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT printf('%.2f', nMontoSoles) FROM Operacion WHERE cProdCode = 0")),
              QStringLiteral("999999999.00"));
    const QStringList trabajos = salida.Trabajos(QStringLiteral("spool1"));
    ASSERT_EQ(trabajos.size(), 1);
    const QByteArray ticket = salida.Leer(QStringLiteral("spool1/") + trabajos[0]);
    EXPECT_TRUE(ticket.contains(" TOTAL VTA                999999999.00\r\n")) << ticket.toStdString();
}

TEST_F(CajaFullRegistro, UnPagoAdelantadoSinMontoVuelveAlMonto)
{
    Tipo(4);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeCantidadMayorCero});
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtPagoAdelantado"));
    EXPECT_EQ(w->iTipoVenta(), kTipoPADE);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("3"));
}

} // namespace
