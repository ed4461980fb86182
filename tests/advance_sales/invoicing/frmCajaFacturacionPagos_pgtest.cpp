// The advance-sale window driven by its keys as a cashier drives it, with both
// servers answering: its lists, the customer by card (no card, one, one at each
// site, three, a site given), the grid by its keys, "&Grabar" refused until the
// invoice is complete and then recorded, a failure that keeps the invoice, and a
// new customer registered through "Nuevo Cliente" whose card the invoice uses.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/ventana_venta_futura_prueba.h"
#include "core/servidores.h"
#include "core/utilidades.h"
#include "customers/frmCliente.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/dialogos_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class VentanaVentaFutura : public ::testing::Test, protected prueba::ManejoVentanaVentaFutura {
protected:
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    prueba::SalidaImpresion salida;
    prueba::ServidorDePrueba logistica;
    prueba::ServidorDePrueba cliente;

    void SetUp() override
    {
        logistica.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        logistica.Ejecutar(prueba::kParametrosDetraccion);
        cliente.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
        QFile demo(prueba::Repo(QStringLiteral("db/demo/customer_demo.sql")));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        cliente.Ejecutar(QString::fromUtf8(demo.readAll()));
        prueba::CajaAnticipo();
        prueba::ProductosAnticipo(carpeta);
        RegistrarClientes(); // the customer window, as the program registers it
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(logistica.nombre);
        e.psCnnCliente = prueba::CadenaServidor(cliente.nombre);
        salida.Impresora1(QStringLiteral("spool/"));
    }
    void TearDown() override
    {
        w.reset();
        EstablecerRelojTicketFull(nullptr);
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
    }

    QTableView* Grilla() const { return Control<QTableView>("TDGFacturacion"); }
    // A cell of the invoice grid typed into and confirmed with Enter.
    void Celda(int fila, int columna, const QString& texto)
    {
        ManejoVentanaVentaFutura::Celda("TDGFacturacion", fila, columna, texto);
    }
    // A choice in a list, without the list's activation.
    void Elegir(const char* lista, int indice)
    {
        auto* c = Control<QComboBox>(lista);
        c->setFocus();
        c->setCurrentIndex(indice);
    }
    void Grabar() { QTest::mouseClick(Control<QPushButton>("cmdGrabarFactura"), Qt::LeftButton); }
    // The customer, a FADE in soles on credit, its RUC: everything but the lines.
    void Cabecera()
    {
        Tarjeta(QStringLiteral("2"));
        Elegir("cboTipoDocumento", kIndiceFADE);
        Elegir("cboMoneda", kIndiceSoles);
        Elegir("dcbTipoCredito", 0);
        Control("txtRUC")->setFocus();
        Escribir(QStringLiteral("20601234567"));
    }
    // Today's log.
    static QString Log()
    {
        QFile f(RutaLog(AhoraLog().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QStringList Tickets() const { return salida.Trabajos(QStringLiteral("spool")); }
};

TEST_F(VentanaVentaFutura, ListasDeCadaServidor)
{
    Abrir();
    auto* locales = Control<QComboBox>("dcbLocal");
    ASSERT_EQ(locales->count(), 2);
    EXPECT_EQ(locales->itemText(0), QStringLiteral("Sur"));
    EXPECT_EQ(locales->itemData(1).toString(), QStringLiteral("2"));
    auto* creditos = Control<QComboBox>("dcbTipoCredito");
    ASSERT_EQ(creditos->count(), 2);
    EXPECT_EQ(creditos->itemText(1), QStringLiteral("CREDITO 15 DIAS"));
    EXPECT_EQ(creditos->currentIndex(), -1);

    // The customer database down leaves the back office's lists filled.
    w.reset();
    Estado().psCnnCliente = prueba::CadenaServidorCaido();
    Abrir();
    EXPECT_EQ(Control<QComboBox>("dcbLocal")->count(), 0);
    EXPECT_EQ(Control<QComboBox>("dcbTipoCredito")->count(), 2);
}

TEST_F(VentanaVentaFutura, ClientePorTarjeta)
{
    Abrir();
    // One valid card: name and site.
    Tarjeta(QStringLiteral("2"));
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000002"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_EQ(Texto("txtLocal"), QStringLiteral("1"));
    EXPECT_EQ(Control<QComboBox>("dcbLocal")->currentText(), QStringLiteral("Sur"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // No valid card (unknown, expired, inactive): everything goes, the message, the card box.
    for (const char* tarjeta : {"99", "5", "6"}) {
        SCOPED_TRACE(tarjeta);
        prueba::Dialogos().Limpiar();
        Tarjeta(QString::fromLatin1(tarjeta));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeTarjetaNoValida});
        EXPECT_TRUE(Texto("txtTarjeta").isEmpty());
        EXPECT_TRUE(Texto("txtNombres").isEmpty());
        EXPECT_TRUE(Texto("txtLocal").isEmpty());
        EXPECT_EQ(Control<QComboBox>("dcbLocal")->currentIndex(), -1);
        EXPECT_EQ(QApplication::focusWidget(), Control("txtTarjeta"));
    }

    // A site given: Enter in the site box finds that site's card alone.
    prueba::Dialogos().Limpiar();
    Tarjeta(QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("SALAZAR LUNA JORGE"));
    Control("txtLocal")->setFocus();
    Control("txtLocal")->selectAll();
    Escribir(QStringLiteral("1"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("QUISPE MAMANI ROSA"));
    // A site box holding no site of the list: Enter there does nothing.
    Control("txtLocal")->selectAll();
    Escribir(QStringLiteral("3"));
    Control("txtTarjeta")->setText(QStringLiteral("2"));
    Control("txtLocal")->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("QUISPE MAMANI ROSA"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(VentanaVentaFutura, UnaTarjetaEnDosLocalesAbreLaBusqueda)
{
    Abrir();
    Control("txtNombres")->setText(QStringLiteral("ALGUIEN"));
    bool vista = false;
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& d) {
        vista = true;
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::Cliente);
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtBuscar"))->text(), QStringLiteral("00000001"));
        auto* lista = d.findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
        ASSERT_EQ(lista->topLevelItemCount(), 2);
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(1) == QLatin1String("2"))
                lista->setCurrentItem(lista->topLevelItem(i));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    Tarjeta(QStringLiteral("1"));
    ASSERT_TRUE(vista);
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000001"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("SALAZAR LUNA JORGE"));
    EXPECT_EQ(Texto("txtLocal"), QStringLiteral("2"));
    EXPECT_EQ(Control<QComboBox>("dcbLocal")->currentText(), QStringLiteral("Norte"));
    // With a card chosen the name cannot be typed.
    EXPECT_FALSE(Control("txtNombres")->isEnabled());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(VentanaVentaFutura, TresTarjetasNoCambianNada)
{
    cliente.Ejecutar(QStringLiteral(
        "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (3, 'Este', 0);"
        " INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, iTipo) VALUES (1, 3, 'ROJAS', 'ANA', 1, 1);"
        " INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, cTarjActi, dEmisDate) VALUES ('00000001', 3, 1, 1, now())"));
    Abrir();
    Tarjeta(QStringLiteral("2"));
    bool abierta = false;
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& d) {
        abierta = true;
        d.done(QDialog::Rejected);
    });
    Tarjeta(QStringLiteral("1"));
    QTest::qWait(50);
    EXPECT_FALSE(abierta);
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000001"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_EQ(Texto("txtLocal"), QString());
    EXPECT_EQ(Control<QComboBox>("dcbLocal")->currentText(), QStringLiteral("Sur"));
}

TEST_F(VentanaVentaFutura, LaGrillaConSusTeclas)
{
    Abrir();
    // F5: a new line and its product lookup; the choice fills it and the cursor
    // stays in the grid.
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([](frmBusquedaArticulos& d) {
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::Producto);
        auto* lista = d.findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == QLatin1String("17"))
                lista->setCurrentItem(lista->topLevelItem(i));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(busqueda.Atendida());
    Volver();
    const AlmacenLineas& g = w->Factura().gfax;
    ASSERT_EQ(g.Filas(), 1);
    EXPECT_EQ(g.Texto(0, kColCodigo), QStringLiteral("000017"));
    EXPECT_EQ(g.Texto(0, kColDescripcion), QStringLiteral("HOT DOG"));
    EXPECT_TRUE(Grilla()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == Grilla());
    EXPECT_EQ(Grilla()->currentIndex().column(), kColCantidad);

    // The quantity typed: 4 hot dogs; a quantity of 0 is refused.
    Celda(0, kColCantidad, QStringLiteral("4"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("30.00"));
    Celda(0, kColCantidad, QStringLiteral("0"));
    EXPECT_EQ(g.Texto(0, kColCantidad), QStringLiteral("4.00"));

    // "A&dicionar", then a catalogue code: 15 day passes.
    QTest::mouseClick(Control<QPushButton>("CmdAddArt_2"), Qt::LeftButton);
    EXPECT_EQ(Grilla()->currentIndex().row(), 1);
    EXPECT_EQ(Grilla()->currentIndex().column(), kColCatalogo);
    Escribir(QStringLiteral("100004"));
    Tecla(Qt::Key_Return);
    Celda(1, kColCantidad, QStringLiteral("15"));
    // A discount of 5 % on the passes: 30.00 + 855.00.
    Celda(1, kColPorcentaje, QStringLiteral("5"));
    EXPECT_EQ(g.Texto(1, kColSubtotal), QStringLiteral("855.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("885.00"));
    EXPECT_EQ(Texto("txtDolares"), QStringLiteral("236.50"));

    // "E&liminar" on the first line: the passes alone, still numbered 2.
    Grilla()->setCurrentIndex(Grilla()->model()->index(0, kColCatalogo));
    QTest::mouseClick(Control<QPushButton>("CmdDelArt_2"), Qt::LeftButton);
    ASSERT_EQ(g.Filas(), 1);
    EXPECT_EQ(g.Texto(0, kColDescripcion), QStringLiteral("PASE LIBRE"));
    EXPECT_EQ(g.Texto(0, kColItem), QStringLiteral("2"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("855.00"));
    EXPECT_EQ(w->Factura().txtEfectivoSoles, QStringLiteral("0.00")); // the hidden boxes tidied
}

TEST_F(VentanaVentaFutura, GrabarRechazaHastaQueEstaCompletoYLuegoLimpia)
{
    Abrir();
    const struct {
        std::function<void()> completar;
        QString mensaje;
        const char* foco;
    } pasos[] = {
        {[] {}, kMensajeClienteIncorrecto, "txtTarjeta"},
        {[this] { Tarjeta(QStringLiteral("2")); }, kMensajeFaltaTipoDocumento, "cboTipoDocumento"},
        {[this] { Elegir("cboTipoDocumento", kIndiceFADE); }, kMensajeFaltaMoneda, "cboMoneda"},
        {[this] { Elegir("cboMoneda", kIndiceDolares); }, kMensajeFaltaTipoCredito, "dcbTipoCredito"},
        {[this] { Elegir("dcbTipoCredito", 0); }, kMensajeFaltaRuc, "txtRUC"},
        {[this] {
             Control("txtRUC")->setFocus();
             Escribir(QStringLiteral("20601234567"));
         },
         kMensajeFaltaArticulo, nullptr},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.mensaje.toStdString());
        p.completar();
        prueba::Dialogos().Limpiar();
        Grabar();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{p.mensaje});
        if (p.foco)
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(p.foco));
        EXPECT_EQ(Texto("txtTarjeta"), p.mensaje == kMensajeClienteIncorrecto ? QString() : QStringLiteral("00000002"));
    }
    // The blank line got its defaults and stays.
    EXPECT_EQ(w->Factura().gfax.Texto(0, kColItem), QStringLiteral("1"));
    EXPECT_EQ(w->Factura().gfax.Texto(0, kColCantidad), QStringLiteral("1.00"));

    Celda(0, kColCatalogo, QStringLiteral("400002"));
    Celda(0, kColCantidad, QStringLiteral("6"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("24.00"));
    prueba::Dialogos().Limpiar();
    Grabar();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada);
    EXPECT_EQ(logistica.Filas(QStringLiteral("SELECT TipoDoc, NroDoc, cClienteCode, NroRuc, TotVta::text, TotVtaUSD::text,"
                                             " cCodMoneda, cCodTipoCredito FROM venta01")),
              QStringList{QStringLiteral("01|000001|00000002|20601234567|24.00|6.41|E|01")});
    EXPECT_EQ(Tickets().size(), 1);
    // A recorded invoice leaves the tab empty.
    EXPECT_TRUE(Texto("txtTarjeta").isEmpty());
    EXPECT_TRUE(Texto("txtNombres").isEmpty());
    EXPECT_TRUE(Texto("txtRUC").isEmpty());
    EXPECT_EQ(Control<QComboBox>("cboTipoDocumento")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>("cboMoneda")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>("dcbTipoCredito")->currentIndex(), -1);
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("0.00"));
    EXPECT_EQ(w->Factura().gfax.Filas(), 1);
    EXPECT_FALSE(w->Factura().gfax.Escrita(0, kColCodigo));
}

// The quantity typed into its cell and "&Grabar" pressed by its access key
// (Alt+G) without leaving the cell: the factura takes the 20 day passes typed,
// 1,200.00 with its detraction, as a click on the button would.
TEST_F(VentanaVentaFutura, AltGGrabaLaCantidadQueLaCeldaTieneAbierta)
{
    Abrir();
    Cabecera();
    Celda(0, kColCatalogo, QStringLiteral("100004")); // PASE LIBRE 60.00, subject to detraction
    Volver();
    Grilla()->setFocus();
    Grilla()->setCurrentIndex(Grilla()->model()->index(0, kColCantidad));
    Escribir(QStringLiteral("20"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor->objectName() == QStringLiteral("editorCelda"));
    prueba::Dialogos().Limpiar();
    QSignalSpy pulsado(Control<QPushButton>("cmdGrabarFactura"), &QPushButton::clicked);
    QTest::keyClick(editor, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(pulsado.count() > 0 || pulsado.wait(3000));

    ASSERT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada)
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(logistica.Filas(QStringLiteral("SELECT TotVta::text, bTieneDetraccion FROM venta01")),
              QStringList{QStringLiteral("1200.00|1")});
    EXPECT_EQ(logistica.Valor(QStringLiteral("SELECT nQtdVendida::int FROM venta02")), QStringLiteral("20"));
    EXPECT_EQ(logistica.Valor(QStringLiteral("SELECT MontoDetracc::text FROM Detraccion")), QStringLiteral("144.00"));
}

// The boxes take no more than their columns: a name typed on past the back
// office's 100 characters keeps 100 and the factura is recorded with them; the
// site box takes a digit only (the back office's site is a number).
TEST_F(VentanaVentaFutura, LasCajasNoPasanDeSusColumnas)
{
    Abrir();
    Cabecera();
    QLineEdit* nombre = Control("txtNombres");
    nombre->setFocus();
    nombre->end(false);
    Escribir(QStringLiteral(" ") + QString(120, QLatin1Char('X')));
    EXPECT_EQ(Texto("txtNombres").size(), kLargoNombreCliente);
    Control("txtLocal")->setFocus();
    Control("txtLocal")->selectAll();
    Escribir(QStringLiteral("x"));
    EXPECT_EQ(Texto("txtLocal"), QStringLiteral("1"));
    Celda(0, kColCatalogo, QStringLiteral("400002"));
    prueba::Dialogos().Limpiar();
    Grabar();
    ASSERT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada)
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(logistica.Valor(QStringLiteral("SELECT length(DscCliente) || '|' || left(DscCliente, 20) FROM venta01")),
              QStringLiteral("100|TORRES VEGA CARLOS X"));
}

// A card pasted into the card box keeps its digits only: a NUL character (or
// anything else) never reaches the customer database's statement.
TEST_F(VentanaVentaFutura, LaTarjetaPegadaSoloTomaDigitos)
{
    Abrir();
    QGuiApplication::clipboard()->setText(QStringLiteral("12") + QChar(0) + QStringLiteral("a3"));
    if (QGuiApplication::clipboard()->text().size() != 5)
        GTEST_SKIP() << "no clipboard on this platform";
    Control("txtTarjeta")->setFocus();
    QTest::keySequence(Control("txtTarjeta"), QKeySequence::Paste);
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("123"));
}

// A back office that refuses a value (here its RUC column takes 5 characters):
// the cashier reads the program's words, never the statement, which goes to the
// day's log; the invoice stays on the screen.
TEST_F(VentanaVentaFutura, UnErrorDelServidorEnPalabrasDelPrograma)
{
    logistica.Ejecutar(QStringLiteral("ALTER TABLE venta01 ALTER COLUMN NroRuc TYPE varchar(5)"));
    Abrir();
    Cabecera();
    Celda(0, kColCatalogo, QStringLiteral("400002"));
    prueba::Dialogos().Limpiar();
    Grabar();
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              (QStringList{QStringLiteral("Un texto es más largo de lo que admite la base de datos."),
                           kMensajeNoGrabado}));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("INSERT INTO Venta01"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("20601234567"))) << log.toStdString();
    EXPECT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::NoGrabada);
    EXPECT_EQ(Texto("txtRUC"), QStringLiteral("20601234567"));
}

// The customer lookup with a search text that holds a NUL character: the
// customer database refuses it and the cashier reads the program's words, not
// the statement; the desk's copy of the cards is listed instead.
TEST_F(VentanaVentaFutura, LaBusquedaDeClientesNoMuestraLaSentencia)
{
    Abrir();
    QStringList mensajes;
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& d) {
        prueba::Dialogos().Limpiar();
        d.findChild<QLineEdit*>(QStringLiteral("txtBuscar"))->setText(QStringLiteral("TORRES") + QChar(0));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdBuscar")), Qt::LeftButton);
        mensajes = prueba::Dialogos().Mensajes();
        d.done(QDialog::Rejected);
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(busqueda.Atendida());
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Un texto tiene caracteres que la base de datos no admite.")});
    EXPECT_TRUE(Log().contains(QStringLiteral("FROM Cliente"), Qt::CaseInsensitive));
}

TEST_F(VentanaVentaFutura, UnaFallaDejaLaFacturaEnPantalla)
{
    logistica.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$ BEGIN RAISE EXCEPTION 'sin espacio'; END $$;"
                                      " CREATE TRIGGER falla BEFORE INSERT ON venta02 FOR EACH ROW EXECUTE FUNCTION falla()"));
    Abrir();
    Tarjeta(QStringLiteral("2"));
    Elegir("cboTipoDocumento", kIndiceBADE);
    Elegir("cboMoneda", kIndiceSoles);
    Elegir("dcbTipoCredito", 1);
    Celda(0, kColCatalogo, QStringLiteral("100002"));
    Celda(0, kColCantidad, QStringLiteral("3"));
    prueba::Dialogos().Limpiar();
    Grabar();
    // The back office's refusal in the program's words, the statement in the log.
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              (QStringList{QStringLiteral("La base de datos no aceptó la operación: sin espacio"),
                           kMensajeNoGrabado}));
    EXPECT_TRUE(Log().contains(QStringLiteral("INSERT INTO Venta02")));
    // Everything as entered, ready to be recorded again.
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000002"));
    EXPECT_EQ(Control<QComboBox>("cboTipoDocumento")->currentIndex(), kIndiceBADE);
    EXPECT_EQ(Control<QComboBox>("dcbTipoCredito")->currentIndex(), 1);
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("45.00"));
    EXPECT_TRUE(Tickets().isEmpty());

    logistica.Ejecutar(QStringLiteral("DROP TRIGGER falla ON venta02"));
    prueba::Dialogos().Limpiar();
    Grabar();
    EXPECT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada);
    EXPECT_EQ(logistica.Valor(QStringLiteral("SELECT TipoDoc || NroDoc || DscCliente FROM venta01")),
              QStringLiteral("02000001TORRES VEGA CARLOS"));
    EXPECT_TRUE(Texto("txtTarjeta").isEmpty());
}

TEST_F(VentanaVentaFutura, NuevoClienteYLaFacturaConSuTarjeta)
{
    Abrir();
    QString tarjeta;
    prueba::RespuestaModal<frmCliente> nuevo([&](frmCliente& v) {
        tarjeta = v.findChild<QLineEdit*>(QStringLiteral("txtTarjeta"))->text();
        QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtApellidos")), QStringLiteral("vargas llosa"));
        QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtNombres")), QStringLiteral("mario"));
        v.findChild<QPushButton*>(QStringLiteral("cmdEstandar_0"))->click();
        EXPECT_TRUE(v.Grabado());
    });
    QTest::mouseClick(Control<QPushButton>("cmdNuevoCliente"), Qt::LeftButton);
    ASSERT_TRUE(nuevo.Atendida());
    ASSERT_FALSE(tarjeta.isEmpty());
    Volver();
    // Nothing comes back: the cashier types the new card.
    EXPECT_TRUE(Texto("txtTarjeta").isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Control("txtTarjeta"));
    prueba::Dialogos().Limpiar();
    Tarjeta(QString::number(tarjeta.toInt()));
    EXPECT_EQ(Texto("txtTarjeta"), tarjeta);
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("VARGAS LLOSA MARIO"));

    Elegir("cboTipoDocumento", kIndiceBADE);
    Elegir("cboMoneda", kIndiceSoles);
    Elegir("dcbTipoCredito", 0);
    Celda(0, kColCatalogo, QStringLiteral("600001"));
    Grabar();
    ASSERT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada)
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(logistica.Valor(QStringLiteral("SELECT cClienteCode || '|' || DscCliente || '|' || TotVta FROM venta01")),
              tarjeta + QStringLiteral("|VARGAS LLOSA MARIO|30.00"));
}

} // namespace
