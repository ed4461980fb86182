// The consumption-note and liquidation tabs inside the advance-sale window, with
// both servers down: their controls, the type lists, "..." without a type, the
// note's grid keyed as a cashier keys it (F5 and the lookup, the catalogue code,
// the totals, Escape in a cell), a type chosen that empties the tab, and "&Salir".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
#include "core/estado.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// Opens the real advance-sale window with the note and liquidation tabs registered, and drives it
// through clicks, keys and signals. The window and both registrations are made anew for each test
// and undone after it, so what one test leaves on a tab doesn't reach the next. Controls are found
// by object name, so renaming one in the window breaks these tests at run time and not at compile
// time.
class PestanasVentaFutura : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program state is global and is filled before the window is built. The exchange rate
        // matters to the dollar total checked below.
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        e.psTurno = QStringLiteral("01");
        e.psUsuario = QStringLiteral("cajero01");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.742;
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        // The tabs are registered before the window is constructed, and TearDown takes both
        // registrations back.
        RegistrarNotasConsumo();
        RegistrarLiquidaciones();
        w = std::make_unique<frmCajaFacturacionPagos>();
        w->show();
        // The checks on QApplication::focusWidget() need an active window; the events processed
        // next let the pending focus changes settle.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        // Messages accumulate and the tests compare the whole list, so whatever opening the window
        // raised is dropped here.
        prueba::Dialogos().Limpiar();
    }
    void TearDown() override
    {
        // The window goes first, while the registrations its tabs came from are still in place.
        w.reset();
        EstablecerPestanaVentaFutura(PestanaVentaFutura::NotaConsumo, nullptr);
        EstablecerPestanaVentaFutura(PestanaVentaFutura::Liquidacion, nullptr);
    }
    template <class T>
    T* Control(const char* nombre) const
    {
        // A missing control is reported by name but doesn't end the test: the caller still
        // receives the null pointer.
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    void Pestana(int i)
    {
        Control<QTabWidget>("SSTab1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void Tecla(Qt::Key tecla)
    {
        // The target is worked out again at each press, because the previous key may have moved
        // the focus.
        QTest::keyClick(prueba::DestinoTecla(w.get()), tecla);
        QApplication::processEvents();
    }

    // Declared before the window, so it is constructed earlier and destroyed later than the
    // window.
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    std::unique_ptr<frmCajaFacturacionPagos> w;
};

TEST_F(PestanasVentaFutura, LaNotaDeConsumoConSusTeclas)
{
    Pestana(2);
    EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>("cboTipoDocumento2"));
    auto* tipo = Control<QComboBox>("cboTipoDocumento2");
    ASSERT_EQ(tipo->count(), 2);
    EXPECT_EQ(tipo->itemText(0), QStringLiteral("FADE"));
    // Two types are listed but none is preselected, which is what lets the "..." button be tried
    // without a type.
    EXPECT_EQ(tipo->currentIndex(), -1);
    for (const char* caja : {"txtMontoDocumento", "txtMontoPorConsumirDocumento", "txtSolesNC", "txtDolaresNC"})
        EXPECT_EQ(Control<QLineEdit>(caja)->text(), QStringLiteral("0.00")) << caja;

    // "..." with no type: the message, the focus back on the list, no picker.
    bool elegido = false;
    EstablecerSelectorDocumentoNC([&](const QString&, QWidget*) {
        elegido = true;
        return std::optional<DocumentoNC>();
    });
    QTest::mouseClick(Control<QPushButton>("cmdBuscarDocumentoNC"), Qt::LeftButton);
    EXPECT_FALSE(elegido);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Seleccione tipo documento")});
    EXPECT_EQ(QApplication::focusWidget(), tipo);
    EstablecerSelectorDocumentoNC(nullptr);

    // F5: a line and the product lookup; the hot dog chosen there.
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([](frmBusquedaArticulos& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtBuscar"))->setText(QStringLiteral("HOT"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    // The answer to the lookup is prepared before the key is pressed, because the lookup has to be
    // answered by the time this call returns.
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(busqueda.Atendida());
    PestanaNotaConsumo* p = PestanaNotaConsumoDe(*w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Nota().gfax2.Texto(0, kColCodigo), QStringLiteral("000017"));
    auto* grilla = Control<QTableView>("TDGNotaConsumo");
    EXPECT_EQ(grilla->currentIndex().column(), kColCantidad);
    // The quantity typed, then a second line by its catalogue code.
    const auto celda = [&](int fila, int columna, const QString& texto) {
        // The lookup may have taken the activation, so the window is made active again before the
        // grid gets the focus.
        QApplication::setActiveWindow(w.get());
        grilla->setFocus();
        grilla->setCurrentIndex(grilla->model()->index(fila, columna));
        // The focused widget is asked for at every character: the first key lands on the grid and
        // opens the cell's editor, and the rest must go to that editor. Return then commits the
        // cell.
        for (const QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    celda(0, kColCantidad, QStringLiteral("3"));
    QTest::mouseClick(Control<QPushButton>("CmdAddArt_0"), Qt::LeftButton);
    EXPECT_EQ(grilla->currentIndex().row(), 1);
    EXPECT_EQ(grilla->currentIndex().column(), kColCatalogo);
    celda(1, kColCatalogo, QStringLiteral("100004"));
    EXPECT_EQ(p->Nota().gfax2.Filas(), 2);
    // Three hot dogs at 7.50 make 22.50 and the second line brings 60.00, so 82.50 in all; 82.50 /
    // 3.742 = 22.047, shown as 22.05.
    EXPECT_EQ(Control<QLineEdit>("txtSolesNC")->text(), QStringLiteral("82.50"));
    EXPECT_EQ(Control<QLineEdit>("txtDolaresNC")->text(), QStringLiteral("22.05"));

    // Escape in a cell being typed drops what was typed there, and nothing more:
    // the window stays open, the line and the totals as they were.
    const QString cantidad = p->Nota().gfax2.Texto(0, kColCantidad);
    grilla->setFocus();
    grilla->setCurrentIndex(grilla->model()->index(0, kColCantidad));
    // The key opens the editor and nothing commits it. The next check makes sure the editor has
    // the focus, since otherwise Escape would be tried on the grid alone.
    QTest::keyClick(QApplication::focusWidget(), '7');
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())); // the cell's editor
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grilla);
    EXPECT_EQ(p->Nota().gfax2.Texto(0, kColCantidad), cantidad);
    EXPECT_EQ(Control<QLineEdit>("txtSolesNC")->text(), QStringLiteral("82.50"));
    // This second Escape finds no editor open and reaches the grid itself; it must not close the
    // window either.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());

    // Without a document "&Grabar" records nothing; a type chosen empties the tab.
    prueba::Dialogos().Limpiar();
    QTest::mouseClick(Control<QPushButton>("cmdGrabarNC"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinDocumentoNC});
    EXPECT_FALSE(p->UltimaNota().bGrabada);
    tipo->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to run the tab's handler.
    emit tipo->activated(1);
    // An emptied grid keeps one blank row, so the count is 1 and not 0.
    EXPECT_EQ(p->Nota().gfax2.Filas(), 1);
    EXPECT_EQ(Control<QLineEdit>("txtSolesNC")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(tipo->currentIndex(), 1);

    // "&Salir" closes the whole window.
    QTest::mouseClick(Control<QPushButton>("Command3"), Qt::LeftButton);
    // The window is closed but still owned by the fixture, so it can be queried here.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PestanasVentaFutura, LaLiquidacionSinDocumento)
{
    // The tab has to be the current one first: isVisible() is false for everything on a page not
    // shown, and the hidden-control checks below would then pass for no reason.
    Pestana(3);
    auto* lista0 = Control<QTreeWidget>("lvwTX_0");
    auto* lista1 = Control<QTreeWidget>("lvwTX_1");
    ASSERT_EQ(lista0->columnCount(), 8);
    ASSERT_EQ(lista1->columnCount(), 7);
    EXPECT_EQ(lista0->headerItem()->text(7), QStringLiteral("Cliente - Glosa"));
    EXPECT_EQ(lista1->headerItem()->text(6), QStringLiteral("FADE/BADE"));
    // The first two columns exist but are hidden, so column numbers count them: the first one seen
    // is 2.
    EXPECT_TRUE(lista0->isColumnHidden(0) && lista0->isColumnHidden(1) && !lista0->isColumnHidden(2));
    EXPECT_FALSE(Control<QLineEdit>("txtTXL_1")->isVisible());
    EXPECT_FALSE(Control<QPushButton>("CmdAdd_0")->isVisible());
    EXPECT_FALSE(Control<QLineEdit>("txtEfectivoSolesLQ")->isVisible());

    QTest::mouseClick(Control<QPushButton>("cmdTXL_0"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Seleccione tipo documento")});
    prueba::Dialogos().Limpiar();
    // Saving stops at the first thing wanting: the type, then the document number, then a listed
    // document. Each step below supplies one of them and expects the next message, with the
    // earlier messages cleared in between.
    QTest::mouseClick(Control<QPushButton>("cmdGrabaLiq"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Ingrese el Tipo Documento")});
    EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>("cboTipoDocumento3"));
    auto* tipo = Control<QComboBox>("cboTipoDocumento3");
    tipo->setCurrentIndex(0);
    emit tipo->activated(0);
    prueba::Dialogos().Limpiar();
    QTest::mouseClick(Control<QPushButton>("cmdGrabaLiq"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Ingrese correctamente el nro documento")});
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtTXL_0"));
    // A code typed: still no document listed.
    QTest::keyClicks(Control<QLineEdit>("txtTXL_0"), QStringLiteral("12"));
    prueba::Dialogos().Limpiar();
    QTest::mouseClick(Control<QPushButton>("cmdGrabaLiq"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Debe ingresar 1 documento")});
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
