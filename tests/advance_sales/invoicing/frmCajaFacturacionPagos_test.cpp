// The advance-sale window with both servers down: what its load says and fills,
// its four tabs (the three of later parts not available yet, or a part's own page
// once registered), its keys, "Anular Documento", and the main window's "Venta
// Futura" entry that opens it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "core/estado.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// Checked with startsWith, since only the opening of the message is fixed here. The trailing space
// and line break are part of the prefix. Both servers' failures begin with these words, so a test
// tells them apart by their place in the list of messages.
const QString kSinConexion = QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n");

// Fixture for a window that finds neither server. Estado() is shared by the whole program, so
// SetUp fills it before a test calls Abrir(); a test that needs another value, such as a rate of
// 3.20, changes it between the two.
class VentanaSinServidores : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        e.psTurno = QStringLiteral("01");
        e.psUsuario = QStringLiteral("cajero01");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.742;
        // Both connection strings lead to a server that is down, so whatever the window manages to
        // show comes from its own code, the shared state or the local database in carpeta.
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
    }
    void TearDown() override
    {
        // The window goes first, while the pages and handlers registered for it are still in
        // place. The registrations are global and the tests register lambdas that capture their
        // local variables by reference, so they are cleared here and cannot be called from a later
        // test.
        w.reset();
        for (PestanaVentaFutura p : {PestanaVentaFutura::PagosACuenta, PestanaVentaFutura::NotaConsumo,
                                     PestanaVentaFutura::Liquidacion})
            EstablecerPestanaVentaFutura(p, nullptr);
        EstablecerAnulacionDocumentoVentaFutura(nullptr);
    }
    void Abrir()
    {
        // On a second call the new window is built before the assignment destroys the previous
        // one, so for a moment both exist.
        w = std::make_unique<frmCajaFacturacionPagos>();
        w->show();
        // Focus checks and typed keys depend on an active window: QApplication::focusWidget()
        // answers for the active one. The pending events are then handled, so that the window is
        // shown and focused when Abrir() returns.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    template <class T>
    T* Control(const char* nombre) const
    {
        // Matches both the object name and the type T, so a control of another class under the
        // same name is not found. The expectation does not stop the test; it records the name, and
        // the pointer goes back to the caller even when it is null.
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QStringList Elementos(const char* lista) const
    {
        QStringList r;
        auto* c = Control<QComboBox>(lista);
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(prueba::DestinoTecla(w.get()), tecla, mod);
        // Handles what the key left queued, so that the next line of the test sees its effect.
        QApplication::processEvents();
    }

    // Built before SetUp runs, so the local database is ready when the state is filled and the
    // window opens.
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    std::unique_ptr<frmCajaFacturacionPagos> w;
};

TEST_F(VentanaSinServidores, LaCargaDiceQueFaltaCadaServidorYLlenaLoQuePuede)
{
    Abrir();
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    // Fatal, unlike most checks here, because the next lines index the list up to 2.
    ASSERT_EQ(mensajes.size(), 3) << mensajes.join(u'|').toStdString();
    EXPECT_TRUE(mensajes[0].startsWith(kSinConexion)); // the customer database (the sites)
    EXPECT_TRUE(mensajes[1].startsWith(kSinConexion)); // the back office (the credit types)
    EXPECT_EQ(mensajes[2], kMensajeSinBDCliente);      // the reset's point rule
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Modulo de Venta Futura"));
    EXPECT_EQ(Elementos("cboTipoDocumento"), (QStringList{QStringLiteral("FADE"), QStringLiteral("BADE")}));
    EXPECT_EQ(Elementos("cboMoneda"), (QStringList{QStringLiteral("SOLES"), QStringLiteral("DOLARES")}));
    EXPECT_EQ(Control<QComboBox>("cboTipoDocumento")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>("cboMoneda")->currentIndex(), -1);
    EXPECT_TRUE(Elementos("dcbLocal").isEmpty());
    EXPECT_TRUE(Elementos("dcbTipoCredito").isEmpty());
    EXPECT_EQ(Control<QLineEdit>("txtSoles")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Control<QLineEdit>("txtDolares")->text(), QStringLiteral("0.00"));
    // A fresh invoice is not empty: it holds one blank line, the row 0 that the grid tests type
    // into without adding a line first.
    EXPECT_EQ(w->Factura().gfax.Filas(), 1);
    EXPECT_FALSE(w->Factura().acceso.bAcceso);
    // Tab 0 shows, the cursor in the card box.
    auto* tabs = Control<QTabWidget>("SSTab1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtTarjeta"));
    // The tabs of the parts still to come say so.
    ASSERT_EQ(tabs->count(), 4);
    const char* const titulos[4] = {"Facturacion", "Pagos a Cuenta", "Nota de Consumo", "Liquidacion"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i), QString::fromLatin1(titulos[i]));
    // Starts at 1 because tab 0 is the invoice itself, which is always built; the other three show
    // a notice while nothing is registered for them.
    for (int i = 1; i < 4; ++i) {
        auto* aviso = tabs->widget(i)->findChild<QLabel*>(QStringLiteral("lblNoDisponible"));
        ASSERT_NE(aviso, nullptr);
        EXPECT_EQ(aviso->text(), QStringLiteral("La opción \"") + QString::fromLatin1(titulos[i])
                                     + QStringLiteral("\" no está disponible en esta versión."));
    }

    // Opened again: each list holds its items once, and the customer database,
    // marked down, is not asked again by the reset.
    prueba::Dialogos().Limpiar();
    Abrir();
    EXPECT_EQ(Elementos("cboTipoDocumento").size(), 2);
    // One fewer than the 3 of the first opening: the sites and the credit types complain again,
    // the point rule does not. The mark that the customer database is down therefore outlives the
    // window that set it.
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 2);
}

// A later part's tab: its page in the window, its part of the load in order, its
// keys while it shows.
class PestanaDePrueba final : public IPestanaVentaFutura {
public:
    // Keeps a reference to the test's list, not a copy, so the test can read and clear the record
    // while the window owns the page.
    explicit PestanaDePrueba(QStringList& registro)
        : registro_(registro)
    {
    }
    QWidget* Pagina() override
    {
        // Created without a parent; the tab widget that receives the page becomes its owner.
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("paginaDePrueba"));
        return p;
    }
    void Cargar(EtapaCargaVentaFutura etapa) override { registro_ << QStringLiteral("carga %1").arg(static_cast<int>(etapa)); }
    void AlMostrarse() override { registro_ << QStringLiteral("mostrada"); }
    bool Tecla(QKeyEvent* tecla) override
    {
        registro_ << QStringLiteral("tecla %1").arg(tecla->key() == Qt::Key_F5 ? QStringLiteral("F5") : QStringLiteral("otra"));
        // True tells the window that the page has used the key; any other key is recorded but left
        // unused.
        return tecla->key() == Qt::Key_F5;
    }

private:
    QStringList& registro_;
};

TEST_F(VentanaSinServidores, UnaPestanaRegistradaTomaSuLugar)
{
    QStringList registro;
    frmCajaFacturacionPagos* vista = nullptr;
    // Registered before Abrir(), because the window asks for its pages while it opens. The window
    // under construction is only noted in vista and compared later, since w is not assigned until
    // the constructor has finished.
    EstablecerPestanaVentaFutura(PestanaVentaFutura::NotaConsumo, [&](frmCajaFacturacionPagos& ventana) {
        vista = &ventana;
        return std::make_unique<PestanaDePrueba>(registro);
    });
    Abrir();
    EXPECT_EQ(vista, w.get());
    // The five load stages arrive once each and in ascending order. No "mostrada" appears among
    // them, because the window opens on tab 0 and this page sits at index 2.
    EXPECT_EQ(registro, (QStringList{QStringLiteral("carga 0"), QStringLiteral("carga 1"), QStringLiteral("carga 2"),
                                     QStringLiteral("carga 3"), QStringLiteral("carga 4")}));
    auto* tabs = Control<QTabWidget>("SSTab1");
    EXPECT_EQ(tabs->widget(2)->objectName(), QStringLiteral("paginaDePrueba"));
    EXPECT_NE(w->Pestana(PestanaVentaFutura::NotaConsumo), nullptr);
    // A tab without a registered part still has its notice on screen, but the window returns null
    // for it, so callers must check before using the result.
    EXPECT_EQ(w->Pestana(PestanaVentaFutura::PagosACuenta), nullptr);
    registro.clear();
    tabs->setCurrentIndex(2);
    Tecla(Qt::Key_F5);
    Tecla(Qt::Key_F5, Qt::ShiftModifier); // never with Shift, Ctrl or Alt
    // Two F5 presses leave a single "tecla F5": the window filters out the one with Shift before
    // the page sees it.
    EXPECT_EQ(registro, (QStringList{QStringLiteral("mostrada"), QStringLiteral("tecla F5")}));
}

TEST_F(VentanaSinServidores, TeclasQueNoHacenNada)
{
    Abrir();
    // Not on the invoice tab, or with Shift, Ctrl or Alt: no line, no lookup.
    bool abierta = false;
    // Should a lookup open after all, it is closed at once, so the test fails on abierta instead
    // of waiting inside a modal dialog.
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& d) {
        abierta = true;
        d.done(QDialog::Rejected);
    });
    Control<QLineEdit>("txtTarjeta")->setFocus();
    Tecla(Qt::Key_F5, Qt::ShiftModifier);
    Tecla(Qt::Key_F5, Qt::ControlModifier);
    Tecla(Qt::Key_F2, Qt::AltModifier);
    Control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    Tecla(Qt::Key_F5);
    Tecla(Qt::Key_F2);
    Control<QTabWidget>("SSTab1")->setCurrentIndex(3);
    Tecla(Qt::Key_F5);
    // Leaves time for a lookup that opens late, so that abierta is not read too early.
    QTest::qWait(50);
    EXPECT_FALSE(abierta);
    // F5 on the invoice tab adds a line before its lookup, so the count still being 1 shows that
    // no key got even that far.
    EXPECT_EQ(w->Factura().gfax.Filas(), 1);
    // Back on tab 0 the cursor goes to the card box; Escape does not close.
    Control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("txtTarjeta"));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // Nor on the invoice grid (a cell being typed takes its own Escape).
    auto* grilla = Control<QTableView>("TDGFacturacion");
    grilla->setFocus();
    grilla->setCurrentIndex(grilla->model()->index(0, kColCatalogo));
    QApplication::processEvents();
    // Makes sure the grid itself has the focus and no cell editor is open; otherwise the editor
    // would take the Escape and the check would prove nothing about the window.
    ASSERT_EQ(QApplication::focusWidget(), grilla);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(VentanaSinServidores, ElEjemploDeLosTotalesConLasTeclas)
{
    // IGV 18 %, service 10 %, rate 3.20; a product at 128.00 bearing service and
    // one at 50.00 without it.
    Estado().pnTipoCambio = 3.20;
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo,"
                                    " cFlagServicio, cCodCatalogo) VALUES ('01', 60, 'CENA SHOW', 128, 1, 1, 1, '970060'),"
                                    " ('01', 61, 'TALLER', 50, 1, 1, 0, '970061')"));
    Abrir();
    auto* grilla = Control<QTableView>("TDGFacturacion");
    const auto celda = [&](int fila, int columna, const QString& texto) {
        grilla->setFocus();
        grilla->setCurrentIndex(grilla->model()->index(fila, columna));
        // The focused widget is read again for each character: the first key opens the cell's
        // editor, which takes the focus, and the remaining characters and the Return must go
        // there.
        for (const QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    celda(0, kColCatalogo, QStringLiteral("970060"));
    celda(0, kColSigno, QStringLiteral("+"));
    QTest::mouseClick(Control<QPushButton>("CmdAddArt_2"), Qt::LeftButton);
    celda(1, kColCatalogo, QStringLiteral("970061"));
    celda(1, kColCantidad, QStringLiteral("2"));
    celda(1, kColPorcentaje, QStringLiteral("10"));
    const AlmacenLineas& g = w->Factura().gfax;
    const auto celdas = [&](int fila) {
        return QStringList{g.Texto(fila, kColSubtotal), g.Texto(fila, kColMontoServicio), g.Texto(fila, kColIgv)};
    };
    // The price already includes service and tax: 128.00 / (1 + 0.18 + 0.10) = 100.00, of which 10
    // % is 10.00 and 18 % is 18.00.
    EXPECT_EQ(celdas(0), (QStringList{QStringLiteral("128.00"), QStringLiteral("10.00"), QStringLiteral("18.00")}));
    // Two at 50.00 less 10 % make 90.00. Without service the base is 90.00 / 1.18 = 76.27, which
    // leaves 13.73 of tax.
    EXPECT_EQ(celdas(1), (QStringList{QStringLiteral("90.00"), QStringLiteral("0.00"), QStringLiteral("13.73")}));
    EXPECT_EQ(Control<QLineEdit>("txtSoles")->text(), QStringLiteral("218.00"));
    // 128.00 + 90.00 = 218.00 in soles, and 218.00 / 3.20 = 68.125, shown rounded up to 68.13.
    EXPECT_EQ(Control<QLineEdit>("txtDolares")->text(), QStringLiteral("68.13"));
    // The grid shows what the lines hold.
    EXPECT_EQ(grilla->model()->index(1, kColSubtotal).data().toString(), QStringLiteral("90.00"));
}

TEST_F(VentanaSinServidores, AnularDocumento)
{
    Abrir();
    prueba::Dialogos().Limpiar();
    QTest::mouseClick(Control<QPushButton>("cmdAnulacionFact"), Qt::LeftButton);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Debe elegir un tipo de documento...!"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion);

    // With BADE chosen: the void dialog of the payments part, given its kind 1.
    Control<QComboBox>("cboTipoDocumento")->setCurrentIndex(kIndiceBADE);
    prueba::Dialogos().Limpiar();
    QTest::mouseClick(Control<QPushButton>("cmdAnulacionFact"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("La opción \"Anular Documento\" no está disponible en esta versión.")});
    int iTipo = -1;
    // Set with the window already open, which shows that the handler is looked up at the click and
    // not at the load. The initial -1 tells a handler never called from one given a kind.
    EstablecerAnulacionDocumentoVentaFutura([&](QWidget*, int tipo) { iTipo = tipo; });
    QTest::mouseClick(Control<QPushButton>("cmdAnulacionFact"), Qt::LeftButton);
    EXPECT_EQ(iTipo, 1);
}

TEST_F(VentanaSinServidores, LaEntradaVentaFuturaLaAbreConElTipoDeCambioDelDia)
{
    // Removes every rate, so the first attempt to open the window finds none for today.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Tipo_Cambio"));
    // The table of windows is shared by the program; this copy is put back at the end so the
    // registration made here does not reach other tests.
    const VentanasPrincipal anteriores = Ventanas();
    EstablecerTerminarPrograma([](int) {});
    RegistrarVentaFutura();
    {
        frmPrincipal principal;
        QAction* entrada = principal.Entrada(QStringLiteral("mnuOperCtaCte"));
        ASSERT_NE(entrada, nullptr);
        EXPECT_EQ(entrada->text(), QStringLiteral("Operaciones"));

        // No rate of the day: the window does not open.
        bool abierta = false;
        {
            // The inner block ends this responder before the second one is created, so each press
            // of the entry is met by one responder only.
            prueba::RespuestaModal<frmCajaFacturacionPagos> ventana([&](frmCajaFacturacionPagos& v) {
                abierta = true;
                v.done(QDialog::Rejected);
            });
            entrada->trigger();
            QTest::qWait(50);
        }
        EXPECT_FALSE(abierta);

        carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('%1', 3.742)")
                             .arg(QDate::currentDate().toString(Qt::ISODate)));
        prueba::RespuestaModal<frmCajaFacturacionPagos> ventana([&](frmCajaFacturacionPagos& v) {
            EXPECT_EQ(Estado().pnTipoCambio, 3.742);
            // Closing with the window's own button ends its modal run, so trigger() returns and
            // the check after it can read the result directly.
            QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("cmdSalir")), Qt::LeftButton);
        });
        entrada->trigger();
        EXPECT_TRUE(ventana.Atendida());
    }
    Ventanas() = anteriores;
    EstablecerTerminarPrograma(nullptr);
}

} // namespace
