// The reprint window: what it opens on, the search, the mode box, one print per
// search, the printer it prints on.
#include <QCheckBox>
#include <QFile>
#include <gtest/gtest.h>

#include "core/cola_impresion.h"
#include "core/impresion.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/frmReimpresion.h"
#include "reprint_void/ticket_reimpresion.h"

using namespace teskpos;

namespace {

class VentanaReimpresion : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    std::unique_ptr<frmReimpresion> w;

    void Abrir(const QString& idLocal = {})
    {
        prueba::Dialogos().Limpiar();
        w = std::make_unique<frmReimpresion>(idLocal);
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    QLineEdit* Caja(const char* nombre) { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QPushButton* Imprimir() { return w->findChild<QPushButton*>(QStringLiteral("cmdImprimir")); }
    QCheckBox* Alterno() { return w->findChild<QCheckBox*>(QStringLiteral("chkAlterno")); }
    void Buscar(const QString& serie, const QString& numero)
    {
        Caja("txtSerie")->setText(serie);
        Caja("txtNumero")->setText(numero);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdBuscar")), Qt::LeftButton);
    }
};

// As the program runs, the reprint goes through the print queue behind the sale's
// ticket queued before it: one worker sends both, in that order.
TEST_F(VentanaReimpresion, ConLaColaLaReimpresionVaTrasElTicket)
{
    struct ColaEncendida {
        ColaEncendida() { EstablecerImpresionDiferida(true); }
        ~ColaEncendida()
        {
            EsperarImpresiones();
            EstablecerImpresionDiferida(false);
        }
    } cola;
    const int antes = caja.NombresTrabajos(1).size();
    const qint64 venta = caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 2, 15.5)});
    Abrir();
    QTest::mouseClick(Imprimir(), Qt::LeftButton);
    ASSERT_TRUE(EsperarImpresiones());
    const QStringList nombres = caja.NombresTrabajos(1);
    ASSERT_EQ(nombres.size(), antes + 2);
    EXPECT_TRUE(nombres[antes].endsWith(QStringLiteral("_%1.prn").arg(venta))) << nombres[antes].toStdString();
    EXPECT_TRUE(nombres[antes + 1].endsWith(QStringLiteral("_textfile.prn"))) << nombres[antes + 1].toStdString();
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()), w->Texto());
}

// It opens on the latest sale with its ticket; one print, then a search before
// the next.
TEST_F(VentanaReimpresion, AbreConLaUltimaVentaEImprimeUnaVez)
{
    caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    const qint64 venta = caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 2, 15)}, {}, kVentaCash,
                                     QStringLiteral("77"), QStringLiteral("2"));
    Abrir();
    ASSERT_TRUE(w->Transaccion().has_value());
    EXPECT_EQ(w->Transaccion()->cOperCode, venta);
    EXPECT_EQ(w->Texto(), TextoReimpresion(DatosReimpresionDe(*w->Transaccion(), 3.76)));
    EXPECT_TRUE(w->Texto().contains(QStringLiteral(" TICKET NRO: ")));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    const int antes = caja.Trabajos(1).size();

    QTest::mouseClick(Imprimir(), Qt::LeftButton);
    EXPECT_FALSE(Imprimir()->isEnabled());
    ASSERT_EQ(caja.Trabajos(1).size(), antes + 1);
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()), w->Texto());
    EXPECT_TRUE(caja.NombresTrabajos(1).last().endsWith(QStringLiteral("_textfile.prn")));

    // Switching the box does not enable it; a search that finds the sale does.
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    EXPECT_FALSE(Imprimir()->isEnabled());
    Buscar(w->Transaccion()->documento.cDocSerie, QStringLiteral("1"));
    EXPECT_TRUE(Imprimir()->isEnabled());
    EXPECT_EQ(w->Transaccion()->cOperCode, venta - 1);
}

TEST_F(VentanaReimpresion, BusquedasSinCoincidenciaYConVarias)
{
    caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    caja.Vender({prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 1, 15)});
    Abrir();
    const QString texto = w->Texto();

    Buscar(QString(), QString());  // both sales: nothing loaded, the text shown may be printed
    EXPECT_EQ(w->Texto(), texto);
    EXPECT_TRUE(Imprimir()->isEnabled());

    Buscar(QStringLiteral("X'9"), QStringLiteral("1"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinCoincidencias});
    EXPECT_TRUE(w->Texto().isEmpty());
    EXPECT_FALSE(w->Transaccion().has_value());
    EXPECT_FALSE(Imprimir()->isEnabled());
}

// Ticked: the latest live parallel operation, printed on printer 2. A LIQPAD is
// refused and cannot be printed; with none live the window is empty.
TEST_F(VentanaReimpresion, OperacionesParalelas)
{
    caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    prueba::DeskAnulacion::Paralela nc;
    nc.codigo = 5;
    nc.tipo = 21;
    nc.docTipo = QStringLiteral("11");
    nc.serie = QStringLiteral("NC1");
    nc.numero = 9;
    caja.GrabarParalela(nc);
    caja.LineaParalela(5, 13, 2, 3);
    Abrir();

    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    ASSERT_TRUE(w->Transaccion().has_value());
    EXPECT_TRUE(w->Transaccion()->bParalela);
    EXPECT_TRUE(w->Texto().contains(QStringLiteral(" TICKET NRO: NC1-000009")));
    EXPECT_TRUE(w->Texto().contains(QStringLiteral("AGUA                  2   3.00    6.00")));
    Buscar(QStringLiteral("NC1"), QStringLiteral("9"));
    QTest::mouseClick(Imprimir(), Qt::LeftButton);
    ASSERT_EQ(caja.Trabajos(2).size(), 1);
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(2).last()), w->Texto());

    prueba::DeskAnulacion::Paralela liq;
    liq.codigo = 6;
    liq.tipo = 24;
    liq.docTipo = QStringLiteral("14");
    caja.GrabarParalela(liq);
    prueba::Dialogos().Limpiar();
    Buscar(QString(), QString());
    Buscar(QStringLiteral("OC1"), QString());  // the LIQPAD's series in this fixture
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeLiquidacion});
    EXPECT_TRUE(Imprimir()->isEnabled()); // a search with a match enables it: the text shown before
    caja.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cEstado = '0'"));
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    EXPECT_TRUE(Alterno()->isChecked());
    EXPECT_FALSE(w->Transaccion().has_value());
    EXPECT_TRUE(w->Texto().isEmpty());
}

// A reprint on the alternate printer leaves the printer object on the printer the
// opener had selected (the quick screen prints its next ticket there).
TEST_F(VentanaReimpresion, DevuelveLaImpresoraSeleccionada)
{
    caja.salida.pdf.lista = {{QStringLiteral("Principal"), QStringLiteral("cups:principal")},
                             {QStringLiteral("Alterna"), QStringLiteral("cups:alterna")}};
    caja.salida.Instalar();
    EstadoPrograma& e = Estado();
    e.kPAR_IMPRESORA = QStringLiteral("Principal");
    e.kPAR_IMPRESORA_ALTERNA = QStringLiteral("Alterna");
    e.pnFlagCortaPapelALT = 0;
    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 5;
    caja.GrabarParalela(oc);
    caja.LineaParalela(5, 1, 1, 25);
    SeleccionarImpresora(QStringLiteral("Principal"));
    Abrir();
    QTest::mouseClick(Alterno(), Qt::LeftButton, {}, QPoint(6, Alterno()->height() / 2));
    Buscar(QStringLiteral("OC1"), QStringLiteral("1"));
    QTest::mouseClick(Imprimir(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(caja.salida.pdf.Pdf(QStringLiteral("Alterna"))));
    EXPECT_FALSE(QFile::exists(caja.salida.pdf.Pdf(QStringLiteral("Principal"))));
    EXPECT_EQ(ImpresoraActual().nombre, QStringLiteral("Principal"));
}

} // namespace
