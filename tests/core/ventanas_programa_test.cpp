// Every window of the program on a desk's 1024x768 screen: it opens within the
// screen, what the cashier reads or presses in it is on the screen, and no two of
// its controls answer the same access key unless their captions are the program's
// own given ones.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/registro.h"
#include "core/estado.h"
#include "core/frmAcercaDe.h"
#include "core/frmAutorizarOperacion.h"
#include "core/frmPassword.h"
#include "core/frmSplash.h"
#include "core/reglas_ventanas.h"
#include "customers/frmCliente.h"
#include "mainwin/FrmApertura.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "maintenance/FrmTablas.h"
#include "maintenance/FrmTablas_sub.h"
#include "maintenance/frmCabeceraImpresion.h"
#include "maintenance/frmCabeceraImpresionLista.h"
#include "maintenance/frmConfiguraBotonProducto.h"
#include "maintenance/frmConfiguraImpresora.h"
#include "maintenance/frmDepurarTablas.h"
#include "maintenance/frmParametros.h"
#include "maintenance/frmProducto.h"
#include "maintenance/frmProductoLista.h"
#include "maintenance/frmTipoCambio.h"
#include "maintenance/frmTipoCambioLista.h"
#include "maintenance/frmUsuario.h"
#include "maintenance/frmUsuarioLista.h"
#include "reports/parallel/frmOperacionParalelaConsulta.h"
#include "reprint_void/frmAnulaTransaccion.h"
#include "reprint_void/frmAnulaTransaccionSQL.h"
#include "reprint_void/frmReimpresion.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/full/FrmCajaVoucher.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/venta_full.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/frmRetiro.h"
#include "sales/quick/frmVuelto.h"
#include "sync/frmUpdt.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// A control the cashier needs: its name, and the tab page (of the window's first
// tab widget) it lives on, -1 for none.
struct Necesario {
    // With a page of 0 or more the control is looked for inside that page, not in the whole
    // window, so the number has to match the tab's position.
    int pestana;
    // The Qt object name, not the caption.
    const char* nombre;
};

struct CasoVentana {
    // Also the key to the two lists of exceptions further down, so renaming a case means renaming
    // it there; the bracketed suffix tells apart cases that open the same form differently.
    const char* nombre;
    const char* foco;  // the control that has the focus when the window opens ("": none)
    // A factory and not a window, so each one is built when its turn comes, after the fixture has
    // set the program's state and the window before it is gone.
    std::function<std::unique_ptr<QWidget>()> crear;
    // Empty for windows where the frame alone is checked against the screen.
    std::vector<Necesario> necesarios;
};

class VentanasEnPantalla : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so the values written here stand over
    // anything their constructors put in Estado(). The windows are built later, inside the tests,
    // and find the till, the user, the rates and the connections already set.
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        e.psTurno = QStringLiteral("01");
        e.psUsuario = QStringLiteral("admin");
        e.psCodigoPerfil = QStringLiteral("1");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.742;
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        // These registrations belong to the program and not to the fixture, so they outlast it
        // unless TearDown undoes them.
        RegistrarPagosCuenta();
        RegistrarNotasConsumo();
        RegistrarLiquidaciones();
    }
    void TearDown() override
    {
        // Empties the three slots again, so a later test does not find tabs it did not register.
        for (PestanaVentaFutura p :
             {PestanaVentaFutura::PagosACuenta, PestanaVentaFutura::NotaConsumo, PestanaVentaFutura::Liquidacion})
            EstablecerPestanaVentaFutura(p, nullptr);
    }

    // Members go in reverse order, so the folder is the last to be destroyed. The windows get
    // `principal`, `acceso` and `venta` by reference and live inside the test bodies, so they are
    // gone before any of these.
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    prueba::SalidaImpresion salida;
    prueba::PrincipalPrueba principal;
    AccesoSupervisor acceso;
    VentaFull venta;
};

// Every window the program opens, as it opens it.
std::vector<CasoVentana> Ventanas(prueba::PrincipalPrueba& principal, AccesoSupervisor& acceso, VentaFull& venta)
{
    // Each lambda returns a pointer to its own window class; this wraps them in one function type
    // that returns a QWidget pointer. Some capture the arguments by reference, so the list must
    // not outlive the fixture's objects. The order of the entries matters: the Escape test
    // compares the windows that close in this order.
    const auto hacer = [](auto f) { return std::function<std::unique_ptr<QWidget>()>(f); };
    return {
        {"frmPrincipal", "", hacer([] { return std::make_unique<frmPrincipal>(); }), {}},
        {"FrmApertura", "txtimporsoles", hacer([&principal] { return std::make_unique<FrmApertura>(principal); }),
         {{-1, "CmdGrabar"}, {-1, "Command1"}}},
        {"frmCuadre", "txtCaja", hacer([&principal] { return std::make_unique<frmCuadre>(principal); }),
         {{-1, "txtCaja"}, {-1, "txtCajaDolares"}, {-1, "Command1"}}},
        {"frmCajaRegistradora", "txtTarjeta", hacer([] { return std::make_unique<frmCajaRegistradora>(); }), {}},
        {"frmCajaRegistradoraFull", "txtRUC", hacer([] { return std::make_unique<frmCajaRegistradoraFull>(); }), {}},
        {"FrmCajaVoucher", "grdTar", hacer([&venta] { return std::make_unique<FrmCajaVoucher>(venta); }), {}},
        {"frmVuelto", "txtEfectivo", hacer([] { return std::make_unique<frmVuelto>(37.42, 1); }), {}},
        {"frmBusquedaArticulos", "txtBuscar",
         hacer([] { return std::make_unique<frmBusquedaArticulos>(QStringLiteral("frmCajaRegistradora"), OpcionBusqueda::Producto); }),
         {}},
        {"frmBusquedaArticulos (clientes)", "txtBuscar",
         hacer([] { return std::make_unique<frmBusquedaArticulos>(QStringLiteral("frmCajaFacturacionPagos"), OpcionBusqueda::Cliente); }),
         {}},
        {"frmPago", "txtMonto", hacer([] { return std::make_unique<frmPago>(); }), {}},
        {"frmCajaFacturacionPagos", "txtTarjeta", hacer([] { return std::make_unique<frmCajaFacturacionPagos>(); }),
         {{0, "txtRUC"}, {0, "dcbTipoCredito"}, {0, "DTPFechaEmision"}, {0, "txtSoles"}, {0, "txtDolares"},
          {0, "cmdGrabarFactura"}, {0, "cmdSalir"},
          {1, "lblSaldoSoles"}, {1, "lblSaldoDolares"},
          {2, "txtMontoDocumento"}, {2, "txtMontoPorConsumirDocumento"}, {2, "CmdAddArt_0"}, {2, "CmdDelArt_0"},
          {2, "cmdGrabarNC"}, {2, "Command3"}, {2, "txtSolesNC"}, {2, "txtDolaresNC"},
          {3, "Command1"}}},
        {"frmConsCtaCteCliente", "txtFiltro", hacer([] { return std::make_unique<frmConsCtaCteCliente>(); }), {}},
        {"frmDocumentosPendientes (pago)", "txtCliente",
         hacer([] { return std::make_unique<frmDocumentosPendientesPago>(QStringLiteral("01"), [](const DocumentoPago&) {}); }), {}},
        {"frmDocumentosPendientes (nota)", "txtCliente",
         hacer([] { return std::make_unique<frmDocumentosPendientesNC>(QStringLiteral("01"), [](const DocumentoNC&) {}); }), {}},
        {"frmDocumentosPendientes (liquidacion)", "txtCliente",
         hacer([] { return std::make_unique<frmDocumentosPendientesLQ>(QStringLiteral("01"), [](const DocumentoLQ&) {}); }), {}},
        {"frmAnularTransaccionCtaCte", "txtSerie", hacer([] { return std::make_unique<frmAnularTransaccionCtaCte>(1); }), {}},
        {"frmCliente", "txtTarjeta", hacer([] { return std::make_unique<frmCliente>(); }), {}},
        {"FrmTablas", "grddatos", hacer([] { return std::make_unique<FrmTablas>(); }), {}},
        {"FrmTablas_sub", "txtcod", hacer([] { return std::make_unique<FrmTablas_sub>(QStringLiteral("A")); }), {}},
        {"frmConfiguraBotonProducto", "cmdTecla_1", hacer([] { return std::make_unique<frmConfiguraBotonProducto>(); }), {}},
        {"frmConfiguraImpresora", "cboImpresora_0", hacer([] { return std::make_unique<frmConfiguraImpresora>(); }), {}},
        {"frmDepurarTablas", "dtpFechaInicial", hacer([] { return std::make_unique<frmDepurarTablas>(); }), {}},
        {"frmParametros", "chkNumeracion", hacer([] { return std::make_unique<frmParametros>(); }), {}},
        {"frmProductoLista", "lvwProducto", hacer([] { return std::make_unique<frmProductoLista>(); }), {}},
        {"frmProducto", "txtCorta", hacer([] { return std::make_unique<frmProducto>(short{0}); }), {}},
        {"frmTipoCambioLista", "lvwTipoCambio", hacer([] { return std::make_unique<frmTipoCambioLista>(); }), {}},
        {"frmTipoCambio", "txtFecha", hacer([] { return std::make_unique<frmTipoCambio>(short{0}); }), {}},
        {"frmUsuarioLista", "lvwUsuario", hacer([] { return std::make_unique<frmUsuarioLista>(); }), {}},
        {"frmUsuario", "txtUsuario", hacer([] { return std::make_unique<frmUsuario>(short{0}); }), {}},
        {"frmCabeceraImpresionLista", "lvwCabecera", hacer([] { return std::make_unique<frmCabeceraImpresionLista>(); }), {}},
        {"frmCabeceraImpresion", "txtDescripcion", hacer([] { return std::make_unique<frmCabeceraImpresion>(short{0}); }), {}},
        {"frmOperacionParalelaConsulta", "cboTipoVenta", hacer([] { return std::make_unique<frmOperacionParalelaConsulta>(); }), {}},
        {"frmReimpresion", "txtNumero", hacer([] { return std::make_unique<frmReimpresion>(QStringLiteral("1")); }), {}},
        {"frmAnulaTransaccion", "txtSerie", hacer([] { return std::make_unique<frmAnulaTransaccion>(); }), {}},
        {"frmAnulaTransaccionSQL", "txtSerie", hacer([] { return std::make_unique<frmAnulaTransaccionSQL>(); }), {}},
        {"frmPassword", "txtUsuario", hacer([] { return std::make_unique<frmPassword>(); }), {}},
        {"frmAutorizarOperacion", "txtUsuario", hacer([&acceso] { return std::make_unique<frmAutorizarOperacion>(acceso); }), {}},
        {"frmSplash", "", hacer([] { return std::make_unique<frmSplash>(); }), {}},
        {"frmAcercaDe", "cmdSalir", hacer([] { return std::make_unique<frmAcercaDe>(); }), {}},
    };
}

// The pages a window shows one at a time: those of its first tab widget (none: the
// window as it is).
QTabWidget* Pestanas(QWidget* w)
{
    // The search goes through all levels and gives the first tab widget found, or null when the
    // window has none; callers have to allow for null.
    return w->findChild<QTabWidget*>();
}

void MostrarPagina(QWidget* w, int pagina)
{
    // A page of -1, or a window without tabs, is left as it is.
    if (QTabWidget* t = Pestanas(w); t && pagina >= 0) {
        t->setCurrentIndex(pagina);
        // Lets the page be shown and laid out, so that the visibility and sizes read next are
        // those of this page.
        QApplication::processEvents();
    }
}

// The access key of a caption ('&' before a character; "&&" is a plain '&').
QChar Acceso(const QString& texto)
{
    // "C&liente :" gives L. In "A && &B" the pair is stepped over and B is the answer. The loop
    // stops one short of the end, so a last '&' with nothing behind it gives no key, and the
    // result is then a null character.
    for (int i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&'))
            continue;
        if (texto[i + 1] == QLatin1Char('&')) {
            // Skips the second '&' of the pair, which would otherwise be taken as the start of a
            // key.
            ++i;
            continue;
        }
        // In capitals, because "&S" and "&s" answer the same key and must meet under one entry.
        return texto[i + 1].toUpper();
    }
    return {};
}

// The captions of `w`'s window that answer an access key while the page shown is
// shown: visible buttons, labels that lead to a control, group boxes, tab titles
// and the menu bar's titles.
QMultiMap<QChar, QString> AccesosVisibles(QWidget* w)
{
    // One key can hold several captions; more than one under a key is what the caller looks for.
    QMultiMap<QChar, QString> r;
    // Captions without a key are left out. The others are kept with the name of their control, as
    // in cmdSalir "&Salir", so a clash can be traced to both sides.
    const auto agregar = [&r](const QString& texto, const QString& quien) {
        if (const QChar c = Acceso(texto); !c.isNull())
            r.insert(c, quien + QStringLiteral(" \"") + texto + QStringLiteral("\""));
    };
    // isVisible is false for a control on a page that is not in front, so two pages may use the
    // same key without counting as a clash.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            agregar(b->text(), b->objectName());
    // An '&' in a label works as an access key only when the label has a buddy to pass the focus
    // to; other labels are no rivals.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy())
            agregar(l->text(), l->objectName());
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (g->isVisible())
            agregar(g->title(), g->objectName());
    // Tab titles can be pressed from whichever page is in front, so all of them count on every
    // page.
    for (QTabBar* t : w->findChildren<QTabBar*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i)
                agregar(t->tabText(i), QStringLiteral("tab"));
    // Only the bar's own titles are taken. The entries inside a menu answer once that menu is
    // open, so they do not compete with the window's controls.
    if (auto* m = qobject_cast<QMainWindow*>(w))
        for (QAction* a : m->menuBar()->actions())
            if (a->isVisible())
                agregar(a->text(), QStringLiteral("menu"));
    return r;
}

// Keys two captions of one window share as the window was designed (both captions
// are its own, given with the window): "window: key".
const QStringList kAccesosDeDiseno{
    QStringLiteral("frmReimpresion: S"),          // "&Serie", "&Salir"
    QStringLiteral("frmCajaRegistradora: L"),     // "&Local :", "C&liente :"
    QStringLiteral("frmCajaRegistradoraFull: L"), // "&Local:", "E&liminar"
    QStringLiteral("frmCajaRegistradoraFull: P"), // "&PAGO ADELANTADO:", "ALT+&P"
    QStringLiteral("frmCajaRegistradoraFull: R"), // "&RUC:", the hot key "Caja &Registradora"
    QStringLiteral("FrmCajaVoucher: E"),          // "&EMISORES  - - (F1)", "&Efectivo:"
    QStringLiteral("frmVuelto: S"),               // "Efectivo(&S/.):", "&Salir"
    QStringLiteral("frmCajaFacturacionPagos: L"), // "&Local:", "E&liminar"
    QStringLiteral("frmCliente: B"),              // "&Borrar", "&Buscar Cliente"
    QStringLiteral("frmCliente: F"),              // "Telé&fonos", "&Fotografiar"
    QStringLiteral("frmCliente: N"),              // "&Nombres", "&Nuevo", "Ca&nje"
    QStringLiteral("frmCliente: P"),              // "&Provincia", "De&partamento"
    QStringLiteral("frmCliente: T"),              // "Nuevo Nro. &Tarjeta", "Ac&tivar"
    QStringLiteral("frmProducto: C"),             // "&Código", "&Cancelar"
    QStringLiteral("frmAnulaTransaccion: S"),     // "&Serie", "&Salir"
    QStringLiteral("frmAnulaTransaccionSQL: S"),  // "&Serie", "&Salir"
};

TEST_F(VentanasEnPantalla, CadaVentanaCabeEnLaPantallaConLoQueElCajeroNecesita)
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // The placement checks mean something only for this size, so any other screen stops the test
    // here.
    ASSERT_EQ(pantalla->geometry().size(), QSize(1024, 768)) << "the tests run on a desk's 1024x768 screen";
    // The usable part of the screen, which can be smaller than the whole when a desktop keeps a
    // bar for itself.
    const QRect disponible = pantalla->availableGeometry();
    for (const CasoVentana& c : Ventanas(principal, acceso, venta)) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<QWidget> w = c.crear();
        w->show();
        // Lets the window be placed and laid out before its geometry is read.
        QApplication::processEvents();
        // The frame is measured with its title bar and borders, since a window whose contents fit
        // can still have its edge outside.
        EXPECT_TRUE(disponible.contains(w->frameGeometry()))
            << "window " << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " at "
            << w->frameGeometry().x() << "," << w->frameGeometry().y();
        for (const Necesario& n : c.necesarios) {
            MostrarPagina(w.get(), n.pestana);
            // Searching the page and not the window also proves that the control is on the tab
            // given in the table.
            QWidget* ambito = n.pestana >= 0 ? Pestanas(w.get())->widget(n.pestana) : w.get();
            auto* control = ambito->findChild<QWidget*>(QString::fromLatin1(n.nombre));
            // Ends the whole test, as the checks below use the pointer; the window is still freed
            // by its unique_ptr.
            ASSERT_NE(control, nullptr) << n.nombre;
            EXPECT_TRUE(control->isVisible()) << n.nombre;
            // isVisible stays true for a control that runs over the window's edge, so its
            // rectangle is checked too: 200 wide at x 900 in a window 1024 wide, it reaches 1099
            // and fails.
            const QRect enVentana(control->mapTo(w.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(w->rect().contains(enVentana)) << n.nombre;
            // The same rectangle in screen coordinates, which also catches a control inside a
            // window that is itself partly off the screen.
            const QRect enPantalla(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_TRUE(disponible.contains(enPantalla)) << n.nombre;
            // A layout short of room can squeeze a control below what its contents need while it
            // still counts as visible, so the size is held against the control's own minimum.
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << n.nombre;
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << n.nombre;
        }
        w->hide();
        // Messages shown while a window opens are not what is tested here; they are dropped so
        // that they do not pile up from window to window.
        prueba::Dialogos().Limpiar();
    }
}

TEST_F(VentanasEnPantalla, NingunaVentanaRepiteUnaTeclaDeAcceso)
{
    // Clashes are gathered over all the windows and reported together, so one run shows the
    // complete list.
    QStringList repetidas;
    for (const CasoVentana& c : Ventanas(principal, acceso, venta)) {
        std::unique_ptr<QWidget> w = c.crear();
        w->show();
        QApplication::processEvents();
        QTabWidget* t = Pestanas(w.get());
        // A window without tabs is read once, as it stands.
        const int paginas = t ? t->count() : 1;
        // Controls outside the tabs, and the tab titles, are met again on each page; this keeps
        // one clash from being reported once per page.
        QSet<QString> vistas;
        for (int p = 0; p < paginas; ++p) {
            // A disabled tab cannot be opened by the cashier, so its controls are not compared.
            if (t && !t->isTabEnabled(p))
                continue;
            MostrarPagina(w.get(), t ? p : -1);
            const QMultiMap<QChar, QString> accesos = AccesosVisibles(w.get());
            for (const QChar tecla : accesos.uniqueKeys()) {
                const QStringList quienes = accesos.values(tecla);
                // The same "window: key" form as the list of keys shared by design, for example
                // "frmCliente: N". A listed key is skipped as a whole, whichever captions share
                // it.
                const QString clave = QString::fromLatin1(c.nombre) + QStringLiteral(": ") + tecla;
                if (quienes.size() > 1 && !kAccesosDeDiseno.contains(clave) && !vistas.contains(clave)) {
                    vistas.insert(clave);
                    repetidas << clave + QStringLiteral(" - ") + quienes.join(QStringLiteral(", "));
                }
            }
        }
        w->hide();
        prueba::Dialogos().Limpiar();
    }
    EXPECT_TRUE(repetidas.isEmpty()) << repetidas.join(QLatin1Char('\n')).toStdString();
}

// Each window opens with the focus on its first entry, where the cashier types first.
TEST_F(VentanasEnPantalla, CadaVentanaAbreConElFocoEnSuPrimeraEntrada)
{
    for (const CasoVentana& c : Ventanas(principal, acceso, venta)) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<QWidget> w = c.crear();
        w->show();
        // Qt reports a focus widget only while one of the program's windows is active, so the
        // window is activated and waited for before the focus is read.
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWidget* foco = QApplication::focusWidget();
        // Without a focus widget the name is empty, which is what the table's "" stands for.
        EXPECT_EQ(foco ? foco->objectName() : QString(), QString::fromLatin1(c.foco));
        w->hide();
        prueba::Dialogos().Limpiar();
    }
}

// The windows whose own "Cancelar"/"Salir" is their cancel key: Escape presses it.
// Every other window keeps what was typed or chosen in it until it is closed on
// purpose: Escape, wherever the focus is when the window opens, leaves it open and
// that control's text as it was. (The login window's Escape ends the program:
// login_test.)
const QStringList kCierranConEscape{
    QStringLiteral("frmVuelto"),          QStringLiteral("frmBusquedaArticulos"),
    QStringLiteral("frmBusquedaArticulos (clientes)"), QStringLiteral("frmPago"),
    QStringLiteral("FrmTablas"),          QStringLiteral("FrmTablas_sub"),
    QStringLiteral("frmTipoCambio"),      QStringLiteral("frmCabeceraImpresion"),
    QStringLiteral("frmAnulaTransaccion"), QStringLiteral("frmAnulaTransaccionSQL"),
};

TEST_F(VentanasEnPantalla, EscapeCierraSoloLasVentanasQueTienenTeclaDeCancelar)
{
    QStringList cierran;
    for (const CasoVentana& c : Ventanas(principal, acceso, venta)) {
        const QString nombre = QString::fromLatin1(c.nombre);
        // Left out because Escape there ends the program, which would spoil the rest of this run.
        if (nombre == QStringLiteral("frmPassword"))
            continue;
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<QWidget> w = c.crear();
        // Turns null by itself if the window is deleted, which the unique_ptr cannot notice.
        QPointer<QWidget> viva(w.get());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWidget* destino = prueba::DestinoTecla(w.get());
        // Null when the key goes to something other than a text box; then just the window's
        // staying open is checked.
        auto* texto = qobject_cast<QLineEdit*>(destino);
        const QString antes = texto ? texto->text() : QString();
        QTest::keyClick(destino, Qt::Key_Escape);
        // Runs what the key press left in the event queue before the window is looked at.
        QApplication::processEvents();
        if (!viva) { // a window that deletes itself on closing
            (void)w.release();
            cierran << nombre;
            continue;
        }
        // A window that was merely hidden counts as closed too, and it is still owned here.
        if (!w->isVisible())
            cierran << nombre;
        else if (texto)
            EXPECT_EQ(texto->text(), antes);
        w->hide();
        prueba::Dialogos().Limpiar();
    }
    // Both lists are compared in order, so a new entry goes where its window stands in Ventanas().
    // A window that closes without being listed fails just like a listed one that stays open.
    EXPECT_EQ(cierran, kCierranConEscape);
}

// The current-account query reads a document's number whole (eight digits), the
// sale's and the payment's, where its other columns keep their widths and scroll.
TEST_F(VentanasEnPantalla, LaConsultaDeCuentaCorrienteMuestraElNumeroEntero)
{
    frmConsCtaCteCliente w;
    w.show();
    auto* grilla = w.findChild<QTreeView*>(QStringLiteral("MSHFlexGrid2"));
    ASSERT_NE(grilla, nullptr);
    // Measured in the grid's own font, so the check holds whatever font the machine uses.
    const int ocho = grilla->fontMetrics().horizontalAdvance(QStringLiteral("00000000"));
    // The comparison is strict: a column exactly as wide as eight digits would leave no room for
    // the cell's margins.
    for (int columna : {9, 23})
        EXPECT_GT(grilla->columnWidth(columna), ocho) << columna;
    // Column 8 stands for those that keep their width: 600 / 15 is 40 pixels. Widening the number
    // columns must not widen this one.
    EXPECT_EQ(grilla->columnWidth(8), 600 / 15);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w.frameGeometry()));
}

// The advance window opens with its totals at 0.00 on every tab, and its boxes that
// show a document's customer and credit are a line of text tall before they are
// filled.
TEST_F(VentanasEnPantalla, LaVentaFuturaAbreConSusTotalesYRecuadrosLegibles)
{
    frmCajaFacturacionPagos w;
    w.show();
    QApplication::processEvents();
    for (const char* total : {"txtSoles", "txtDolares", "txtSolesNC", "txtDolaresNC", "txtSolesLQ", "txtDolaresLQ"}) {
        // findChild also reaches pages that are not in front, so the totals are read without
        // changing tabs.
        auto* caja = w.findChild<QLineEdit*>(QString::fromLatin1(total));
        ASSERT_NE(caja, nullptr) << total;
        EXPECT_EQ(caja->text(), QStringLiteral("0.00")) << total;
    }
    for (const auto& [pestana, nombre] : {std::pair{1, "lblSaldoSoles"}, std::pair{1, "lblSaldoDolares"},
                                          std::pair{2, "lblClienteNC"}, std::pair{2, "lblCreditoaNC"}}) {
        // Needed here, unlike for the totals: a page gets its final layout when it is shown, so a
        // height read earlier could be a provisional one.
        MostrarPagina(&w, pestana);
        auto* recuadro = w.findChild<QLabel*>(QString::fromLatin1(nombre));
        ASSERT_NE(recuadro, nullptr) << nombre;
        // The height has to come from the layout, since a label that already had text would be
        // tall enough because of it.
        EXPECT_TRUE(recuadro->text().isEmpty()) << nombre;
        // One line of text plus the frame above and below: with a font 16 pixels high and a frame
        // of 1 the box needs at least 18.
        EXPECT_GE(recuadro->height(), recuadro->fontMetrics().height() + 2 * recuadro->frameWidth()) << nombre;
    }
}

} // namespace
