// The void window as the cashier and supervisor use it: what it opens on, the
// search, the mode box, and "&Anular" with and without a supervisor.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "reprint_void/anulacion.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/frmAnulaTransaccion.h"

using namespace teskpos;

namespace {

class VentanaAnulacion : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    std::unique_ptr<frmAnulaTransaccion> w;

    void Abrir()
    {
        prueba::Dialogos().Limpiar();
        w = std::make_unique<frmAnulaTransaccion>();
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    QLineEdit* Caja(const char* nombre) { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QPushButton* Boton(const char* nombre) { return w->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    QCheckBox* Alterno() { return w->findChild<QCheckBox*>(QStringLiteral("chkAlterno")); }
    void Escribir(const char* caja, const QString& texto)
    {
        Caja(caja)->setFocus();
        Caja(caja)->clear();
        QTest::keyClicks(Caja(caja), texto);
    }
    QString Valor(const QString& sql) { return caja.Valor(sql); }
    int Anuladas() { return Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1")).toInt(); }
};

TEST_F(VentanaAnulacion, AbreConLaUltimaVentaYSuVista)
{
    caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    const qint64 ultima = caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 2, 15)});
    Abrir();
    ASSERT_TRUE(w->Transaccion().has_value());
    EXPECT_EQ(w->Transaccion()->cOperCode, ultima);
    EXPECT_EQ(Caja("txtSerie")->text(), w->Transaccion()->documento.cDocSerie);
    EXPECT_EQ(Caja("txtNumero")->text(), QStringLiteral("2"));
    EXPECT_EQ(Caja("txttipo")->text(), QStringLiteral("02"));
    EXPECT_TRUE(Boton("cmdAnular")->isEnabled());
    QString vista = w->Partes().Texto();
    vista.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(w->TextoVista(), vista);
    EXPECT_TRUE(vista.contains(QStringLiteral("ENT NINO              2  15.00   30.00")));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// A sale recorded by the quick screen with a line bearing 10 % service: the
// preview's service line is quantity x price x 10 %, and the total is the sum of
// the lines.
TEST_F(VentanaAnulacion, ElServicioDeUnaVentaGrabadaEsCantidadPorPrecioPorPorcentaje)
{
    caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 3, true),
                 prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 2, 12.5)});
    Abrir();
    ASSERT_TRUE(w->Transaccion().has_value());
    const QStringList lineas = w->TextoVista().split(QLatin1Char('\n'));
    EXPECT_TRUE(lineas.contains(QStringLiteral("  %SERVICIO          *0.30"))) << w->TextoVista().toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("CASH/TL                         *28.00"))) << w->TextoVista().toStdString();
}

// The latest sale voided, or closed by a Z: the window opens empty and says nothing.
TEST_F(VentanaAnulacion, AbreVaciaSinMensajeCuandoLaUltimaNoSePuedeAnular)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    caja.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 0 WHERE cOperCode = %1").arg(venta));
    Abrir();
    EXPECT_FALSE(w->Transaccion().has_value());
    EXPECT_TRUE(w->TextoVista().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// Without a supervisor nothing is written and "&Anular" stays; with one the sale
// is voided and "&Anular" is disabled.
TEST_F(VentanaAnulacion, AnularPideSupervisor)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25)});
    Abrir();
    {
        prueba::SupervisorPrueba supervisor(false);
        QTest::mouseClick(Boton("cmdAnular"), Qt::LeftButton);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_EQ(Anuladas(), 0);
    EXPECT_TRUE(Boton("cmdAnular")->isEnabled());
    {
        prueba::SupervisorPrueba supervisor(true);
        QTest::mouseClick(Boton("cmdAnular"), Qt::LeftButton);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCodeAnula = %1 AND cOperFlagAnula = 1").arg(venta)),
              QStringLiteral("1"));
    EXPECT_FALSE(Boton("cmdAnular")->isEnabled());
    EXPECT_TRUE(caja.Trabajos(1).last().contains(QStringLiteral("Supervisor: supervisor")));
}

// The void takes the transaction that was loaded and checked: numbers typed
// afterwards, without a search, change nothing.
TEST_F(VentanaAnulacion, AnulaLoCargadoNoLoTecleado)
{
    const qint64 primera = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    const qint64 segunda = caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 1, 15)});
    Abrir();
    Caja("txtNumero")->setText(QStringLiteral("1"));
    Caja("txtSerie")->setText(QStringLiteral("X"));
    prueba::SupervisorPrueba supervisor(true);
    QTest::mouseClick(Boton("cmdAnular"), Qt::LeftButton);
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT cOperCode) FROM Operacion WHERE cOperFlagAnula = 1 "
                                   "AND cDocTipo IS NOT NULL")),
              QString::number(segunda));
    EXPECT_EQ(Valor(QStringLiteral("SELECT max(cOperFlagAnula) FROM Operacion WHERE cOperCode = %1").arg(primera)),
              QStringLiteral("0"));
}

// Searching by series and number with Enter; a refused load disables "&Anular"
// and leaves nothing to void; a search that finds nothing says so.
TEST_F(VentanaAnulacion, BusquedaPorSerieYNumero)
{
    const qint64 primera = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 1, 15)});
    const QString serie = Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(primera));
    Abrir();

    Escribir("txtSerie", serie);
    Escribir("txtNumero", QStringLiteral("1x"));  // the letter is dropped
    EXPECT_EQ(Caja("txtNumero")->text(), QStringLiteral("1"));
    QTest::keyClick(Caja("txtNumero"), Qt::Key_Return);
    ASSERT_TRUE(w->Transaccion().has_value());
    EXPECT_EQ(w->Transaccion()->cOperCode, primera);
    EXPECT_TRUE(Boton("cmdAnular")->isEnabled());

    // Closed by a Z meanwhile: found (a live document) but refused at load.
    caja.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cDocTipo, "
                                 "cDocSerie, cDocCodigo) VALUES (50, 1, 1, 25, 5, '02', 'Z99', 7)"));
    prueba::Dialogos().Limpiar();
    Escribir("txtSerie", QStringLiteral("Z99"));
    Escribir("txtNumero", QStringLiteral("7"));
    QTest::keyClick(Caja("txtSerie"), Qt::Key_Return);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoVenta});
    EXPECT_FALSE(w->Transaccion().has_value());
    EXPECT_FALSE(Boton("cmdAnular")->isEnabled());
    QTest::mouseClick(Boton("cmdAnular"), Qt::LeftButton);  // disabled: nothing happens
    EXPECT_EQ(Anuladas(), 0);

    prueba::Dialogos().Limpiar();
    Escribir("txtNumero", QStringLiteral("8"));
    QTest::mouseClick(Boton("cmdBuscar"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinCoincidencias});
    EXPECT_TRUE(w->TextoVista().isEmpty());
    EXPECT_FALSE(Boton("cmdAnular")->isEnabled());
}

// The mode box: ticked loads the latest live parallel operation; with none, the
// window is empty (the sale's code is not looked up as a parallel operation);
// Enter on the box switches it.
TEST_F(VentanaAnulacion, CasillaDeOperacionesParalelas)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    prueba::DeskAnulacion::Paralela mismoCodigo;  // a live O/C with the sale's code, not the latest one
    mismoCodigo.codigo = venta;
    mismoCodigo.estado = QStringLiteral("2");
    caja.GrabarParalela(mismoCodigo);
    Abrir();
    ASSERT_TRUE(w->Transaccion().has_value());

    Alterno()->setFocus();
    QTest::keyClick(Alterno(), Qt::Key_Return);
    EXPECT_TRUE(Alterno()->isChecked());
    EXPECT_FALSE(w->Transaccion().has_value());
    EXPECT_TRUE(Caja("txtSerie")->text().isEmpty());
    EXPECT_TRUE(w->TextoVista().isEmpty());

    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 30;
    oc.serie = QStringLiteral("OC1");
    oc.numero = 4;
    caja.GrabarParalela(oc);
    caja.LineaParalela(30, 1, 2, 25);
    QTest::keyClick(Alterno(), Qt::Key_Return);
    EXPECT_FALSE(Alterno()->isChecked());
    EXPECT_EQ(w->Transaccion()->cOperCode, venta);
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));  // on its box
    ASSERT_TRUE(Alterno()->isChecked());
    ASSERT_TRUE(w->Transaccion().has_value());
    EXPECT_TRUE(w->Transaccion()->bParalela);
    EXPECT_EQ(w->Transaccion()->cOperCode, 30);
    EXPECT_EQ(Caja("txtSerie")->text(), QStringLiteral("OC1"));
    EXPECT_TRUE(w->TextoVista().contains(QStringLiteral("O/C")));

    prueba::SupervisorPrueba supervisor(true);
    QTest::mouseClick(Boton("cmdAnular"), Qt::LeftButton);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = 30")), QStringLiteral("0"));
    EXPECT_EQ(caja.Trabajos(2).size(), 1);
}

} // namespace
