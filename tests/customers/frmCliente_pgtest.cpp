// The customer window as a cashier uses it, offscreen, against the test PostgreSQL.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/clsListAdmin.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "customers/clientes_prueba.h"
#include "customers/foto.h"
#include "customers/frmCliente.h"
#include "customers/tarjetas.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class VentanaCliente : public prueba::BaseClientes {
protected:
    void SetUp() override
    {
        BaseClientes::SetUp();
        Localidades();
    }
    void TearDown() override
    {
        w.reset();
        BaseClientes::TearDown();
    }
    // Opens the window (its load runs) as the one active window.
    void Abrir(short modo = kClienteNuevo, const QString& codigo = {}, int sitio = 0)
    {
        w = std::make_unique<frmCliente>();
        w->iEditar = modo;
        w->sCodigo = codigo;
        w->nIdLocal = sitio;
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    template <class T>
    T* Hijo(const char* nombre)
    {
        T* hijo = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(hijo, nullptr) << nombre;
        return hijo;
    }
    QLineEdit* Caja(const char* nombre) { return Hijo<QLineEdit>(nombre); }
    QComboBox* Combo(const char* nombre) { return Hijo<QComboBox>(nombre); }
    QPushButton* Boton(const char* nombre) { return Hijo<QPushButton>(nombre); }
    static QVariant Codigo(const QComboBox* c) { return c->currentIndex() < 0 ? QVariant() : c->currentData(); }
    static QStringList Opciones(const QComboBox* c)
    {
        QStringList o;
        for (int i = 0; i < c->count(); ++i)
            o << c->itemText(i);
        return o;
    }
    // Types the text as a cashier would, letters beyond ASCII included.
    void Escribir(const char* caja, const QString& texto)
    {
        QWidget* campo = Caja(caja);
        campo->setFocus();
        for (const QChar c : texto) {
            if (c.unicode() < 128)
                QTest::keyClick(campo, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    std::unique_ptr<frmCliente> w;
};

// Opening for a new customer: the caption, the card the save would assign next to
// the default site, Lima (150) and its province 10 with its first district, and the
// free-text boxes of the locations disabled.
TEST_F(VentanaCliente, AperturaParaUnClienteNuevo)
{
    ClienteConTarjeta(123, 1, QStringLiteral("ROJAS"), QStringLiteral("ANA"));
    Abrir();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nuevo Cliente"));
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000124"));
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("1"));
    EXPECT_TRUE(Caja("txtTarjeta")->isVisible());
    EXPECT_FALSE(Hijo<QLabel>("lblPuntos")->isVisible());
    EXPECT_EQ(Combo("dcbLocal")->currentText(), QStringLiteral("Sur"));
    EXPECT_EQ(Codigo(Combo("dcbDepartamento")), QVariant(150));
    EXPECT_EQ(Codigo(Combo("dcbProvincia")), QVariant(10));
    EXPECT_EQ(Opciones(Combo("dcbDistrito")),
              (QStringList{QStringLiteral("LIMA"), QStringLiteral("MIRAFLORES"), QStringLiteral("OTRO"),
                           QStringLiteral("SAN ISIDRO")}));
    EXPECT_EQ(Codigo(Combo("dcbDistrito")), QVariant(1));
    for (const char* libre : {"txtDepartamento", "txtProvincia", "txtDistrito"})
        EXPECT_FALSE(Caja(libre)->isEnabled()) << libre;
    EXPECT_TRUE(Hijo<QCheckBox>("chkFNacimiento")->isChecked());
    EXPECT_EQ(Hijo<QDateEdit>("dtpFNacimiento")->date(), ahora_.date());
    EXPECT_FALSE(Hijo<QTabWidget>("tabCliente")->isTabEnabled(2));
    EXPECT_EQ(Hijo<QTreeWidget>("lvwTarjeta")->columnCount(), 5);
    EXPECT_EQ(Hijo<QTreeWidget>("lvwEstadistica")->columnCount(), 7);
    EXPECT_FALSE(Boton("cmdRenovar")->isEnabled());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

// The "other" departamento leaves only the "other" row below it: the three free
// boxes open, and the departamento's box has the focus.
TEST_F(VentanaCliente, OtroEnLaCascada)
{
    Abrir();
    QComboBox* departamento = Combo("dcbDepartamento");
    departamento->setCurrentIndex(departamento->findData(kLocalidadOtra));
    EXPECT_EQ(Opciones(Combo("dcbProvincia")), QStringList{QStringLiteral("OTRO")});
    EXPECT_EQ(Opciones(Combo("dcbDistrito")), QStringList{QStringLiteral("OTRO")});
    for (const char* libre : {"txtDepartamento", "txtProvincia", "txtDistrito"})
        EXPECT_TRUE(Caja(libre)->isEnabled()) << libre;
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtDepartamento"));

    // Back to La Libertad: its province and district, the free boxes closed again.
    departamento->setCurrentIndex(departamento->findData(130));
    EXPECT_EQ(Opciones(Combo("dcbProvincia")), (QStringList{QStringLiteral("OTRO"), QStringLiteral("TRUJILLO")}));
    EXPECT_EQ(Codigo(Combo("dcbProvincia")), QVariant(999)); // the first row of a departamento other than 150
    Combo("dcbProvincia")->setCurrentIndex(Combo("dcbProvincia")->findData(10));
    EXPECT_EQ(Opciones(Combo("dcbDistrito")), (QStringList{QStringLiteral("OTRO"), QStringLiteral("TRUJILLO")}));
    EXPECT_FALSE(Caja("txtDepartamento")->isEnabled());
    EXPECT_FALSE(Caja("txtProvincia")->isEnabled());
}

// The key filters: upper case as typed, a second blank refused with its message,
// digits only and 8 at most in the card box.
TEST_F(VentanaCliente, FiltrosDeTeclas)
{
    Abrir();
    // The second blank in a row takes the first back: no blank is left.
    Escribir("txtApellidos", QStringLiteral("pérez  muñoz"));
    EXPECT_EQ(Caja("txtApellidos")->text(), QStringLiteral("PÉREZMUÑOZ"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No esta permitido dos espacios en blanco")});
    Caja("txtTarjeta")->clear();
    Escribir("txtTarjeta", QStringLiteral("12a.3456789"));
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("12345678"));
    Escribir("txtTelefono", QStringLiteral("anexo 5"));
    EXPECT_EQ(Caja("txtTelefono")->text(), QStringLiteral("ANEXO 5"));
    Escribir("txtEMail", QStringLiteral("ana@correo.pe"));
    EXPECT_EQ(Caja("txtEMail")->text(), QStringLiteral("ana@correo.pe"));
    auto* direccion = Hijo<QPlainTextEdit>("txtDireccion");
    direccion->setFocus();
    QTest::keyClicks(direccion, QStringLiteral("av. sol"));
    EXPECT_EQ(direccion->toPlainText(), QStringLiteral("AV. SOL"));
    QTest::keyClicks(direccion, QString(300, QLatin1Char('x')));
    EXPECT_EQ(direccion->toPlainText().size(), 255);
}

// Enter on the birth-date box unticks it (the picker off and back to today) and
// ticks it again.
TEST_F(VentanaCliente, EnterEnLaFechaDeNacimiento)
{
    Abrir();
    auto* marca = Hijo<QCheckBox>("chkFNacimiento");
    auto* fecha = Hijo<QDateEdit>("dtpFNacimiento");
    fecha->setDate(QDate(1990, 1, 1));
    marca->setFocus();
    QTest::keyClick(marca, Qt::Key_Return);
    EXPECT_FALSE(marca->isChecked());
    EXPECT_FALSE(fecha->isEnabled());
    EXPECT_EQ(fecha->date(), ahora_.date());
    QTest::keyClick(marca, Qt::Key_Return);
    EXPECT_TRUE(marca->isChecked());
    EXPECT_TRUE(fecha->isEnabled());
}

// A cashier registers a customer: the window closes only once the save committed.
TEST_F(VentanaCliente, RegistroDesdeLaVentana)
{
    Abrir();
    Boton("cmdEstandar_0")->click();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgIngresarApellidos});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtApellidos"));

    Escribir("txtApellidos", QStringLiteral("d'angelo"));
    Escribir("txtNombres", QStringLiteral("luis"));
    Hijo<QDateEdit>("dtpFNacimiento")->setDate(ahora_.date().addDays(1));
    prueba::Dialogos().Limpiar();
    Boton("cmdEstandar_0")->click();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgFechaNacimientoFutura});
    EXPECT_TRUE(w->isVisible());

    Hijo<QDateEdit>("dtpFNacimiento")->setDate(QDate(1985, 7, 9));
    Hijo<QComboBox>("cboTip")->setCurrentIndex(1);
    prueba::Dialogos().Limpiar();
    Boton("cmdEstandar_0")->click();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->Grabado());
    EXPECT_EQ(w->sCodigo, QStringLiteral("1"));
    EXPECT_EQ(w->NroTarjeta(), QStringLiteral("00000001"));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT sClieApel, sClieName, cDepaCode, cProvCode, cDistCode, "
                                     "to_char(dNacmDate, 'YYYY-MM-DD'), iTipo, IdLocal FROM Cliente")),
              QStringList{QStringLiteral("D'ANGELO|LUIS|150|10|1|1985-07-09|2|1")});
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT nTarjNumb, cTarjActi FROM Tarjeta")), QStringList{QStringLiteral("00000001|1")});
}

// "&Cancelar" right after opening, and the close box, write nothing; Escape does
// nothing (the surnames typed stay).
TEST_F(VentanaCliente, CancelarNoEscribe)
{
    {
        prueba::RespuestaModal<frmCliente> respuesta([](frmCliente& v) {
            QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtApellidos")), QStringLiteral("NADIE"));
            v.findChild<QPushButton*>(QStringLiteral("cmdEstandar_1"))->click();
        });
        EXPECT_FALSE(MostrarClienteNuevo(nullptr).has_value());
        EXPECT_TRUE(respuesta.Atendida());
    }
    {
        bool abierta = false;
        QString apellidos;
        prueba::RespuestaModal<frmCliente> respuesta([&](frmCliente& v) {
            auto* caja = v.findChild<QLineEdit*>(QStringLiteral("txtApellidos"));
            caja->setFocus();
            QTest::keyClicks(caja, QStringLiteral("NADIE"));
            QTest::keyClick(caja, Qt::Key_Escape);
            abierta = v.isVisible();
            apellidos = caja->text();
            v.close();
        });
        EXPECT_FALSE(MostrarClienteNuevo(nullptr).has_value());
        EXPECT_TRUE(respuesta.Atendida());
        EXPECT_TRUE(abierta);
        EXPECT_EQ(apellidos, QStringLiteral("NADIE"));
    }
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Cliente")), QStringLiteral("0"));
}

// Enter in the surnames box opens the customer lookup; choosing a customer there
// brings nothing back: the window stays a new customer's, its fields as they were.
TEST_F(VentanaCliente, LaBusquedaNoCambiaLaVentana)
{
    // Emitted today by the server's calendar, which the lookup's expiry test reads.
    ClienteConTarjeta(2, 1, QStringLiteral("TORRES"), QStringLiteral("CARLOS"),
                      QDate::currentDate().toString(Qt::ISODate));
    Abrir();
    Escribir("txtApellidos", QStringLiteral("TORRES"));
    bool vista = false;
    prueba::AlAbrirseModal([&](QWidget* dlg) {
        ASSERT_EQ(dlg->objectName(), QStringLiteral("frmBusquedaArticulos"));
        vista = true;
        auto* lista = dlg->findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
        EXPECT_EQ(lista->topLevelItemCount(), 0); // nothing listed before a search
        EXPECT_FALSE(dlg->findChild<QPushButton*>(QStringLiteral("cmdNuevoCliente"))->isVisible());
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("txtBuscar")), QStringLiteral("TORRES"));
        QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("txtBuscar")), Qt::Key_Return);
        EXPECT_EQ(lista->topLevelItemCount(), 1);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    QTest::keyClick(Caja("txtApellidos"), Qt::Key_Return);
    EXPECT_TRUE(vista);
    EXPECT_EQ(w->iEditar, kClienteNuevo);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nuevo Cliente"));
    EXPECT_EQ(Caja("txtApellidos")->text(), QStringLiteral("TORRES"));
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000003"));
}

// A photo taken in the window is shown with its file name and stored with the
// customer; closing the window closes the camera program.
TEST_F(VentanaCliente, FotoDelCliente)
{
    CapturaFoto::EstablecerIntervalo(100);
    const QString imagen = carpeta_.Archivo(QStringLiteral("imagen.png"));
    Imagen(imagen);
    ConfiguracionFoto(ScriptCamara({QStringLiteral("FOTO001.jpg")}, imagen), QStringLiteral("11"));
    Abrir();
    Boton("cmdFoto")->click();
    auto* marco = Hijo<QGroupBox>("fraFoto");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marco->title() == QLatin1String("FOTO012.jpg"); }, 10000));
    EXPECT_FALSE(Hijo<QLabel>("imgFoto")->pixmap().isNull());
    Escribir("txtApellidos", QStringLiteral("CON"));
    Escribir("txtNombres", QStringLiteral("FOTO"));
    Boton("cmdEstandar_0")->click();
    ASSERT_TRUE(w->Grabado());
    EXPECT_EQ(PgValor(QStringLiteral("SELECT sClieRout FROM Cliente")), carpeta_.Archivo(QStringLiteral("Fotos/FOTO012.jpg")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(carpeta_.Archivo(QStringLiteral("camara_cerrada"))); },
                                20000));

    // The next opening starts without a photo.
    Abrir();
    EXPECT_TRUE(w->RutaFoto().isEmpty());
    Escribir("txtApellidos", QStringLiteral("SIN"));
    Escribir("txtNombres", QStringLiteral("FOTO"));
    Boton("cmdEstandar_0")->click();
    EXPECT_EQ(PgValor(QStringLiteral("SELECT sClieRout FROM Cliente WHERE sClieApel = 'SIN'")), QString());
}

// A stored customer in edit mode: its data and cards; the activation button
// answered Yes makes the chosen card the only active one (No by default).
TEST_F(VentanaCliente, TarjetasEnModoEdicion)
{
    const QString hoy = ahora_.date().toString(Qt::ISODate);
    ClienteConTarjeta(5, 1, QStringLiteral("ROJAS"), QStringLiteral("ANA"), hoy);
    Tarjeta(QStringLiteral("00000050"), 1, 5, hoy, 0);
    Tarjeta(QStringLiteral("00000051"), 1, 5, hoy, 0);
    Pg(QStringLiteral("UPDATE Cliente SET cDepaCode = 150, cProvCode = 10, cDistCode = 3, sClieAddr = 'X''Y'"));
    // The inactive cards are due: the expiry check asks to renew each; No keeps them
    // inactive.
    prueba::Dialogos().ResponderSiNo(false);
    prueba::Dialogos().ResponderSiNo(false);
    Abrir(kClienteEditar, QStringLiteral("5"), 1);
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList(2, kMsgTarjetaCaducada));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Editar Cliente"));
    EXPECT_EQ(Caja("txtApellidos")->text(), QStringLiteral("ROJAS"));
    EXPECT_EQ(Hijo<QPlainTextEdit>("txtDireccion")->toPlainText(), QStringLiteral("X'Y"));
    EXPECT_EQ(Codigo(Combo("dcbDistrito")), QVariant(3));
    EXPECT_FALSE(Caja("txtTarjeta")->isVisible());
    EXPECT_FALSE(Boton("cmdBuscar")->isVisible());
    auto* lista = Hijo<QTreeWidget>("lvwTarjeta");
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    EXPECT_EQ(Hijo<QTreeWidget>("lvwEstadistica")->topLevelItemCount(), 1); // first card this month
    ASSERT_TRUE(Boton("cmdActivar")->isEnabled());

    QTreeWidgetItem* elegida = lista->findItems(QStringLiteral("00000051"), Qt::MatchExactly).value(0);
    ASSERT_NE(elegida, nullptr);
    lista->setCurrentItem(elegida);
    EXPECT_EQ(Boton("cmdActivar")->text(), QStringLiteral("Ac&tivar"));

    prueba::Dialogos().ResponderEnter(); // No
    Boton("cmdActivar")->click();
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    const prueba::DialogoRegistrado& q = prueba::Dialogos().Registro()[0];
    EXPECT_EQ(q.texto, QStringLiteral("Se procederá a Renovar a la tarjeta Nro: 00000051. Desea continuar?"));
    EXPECT_EQ(q.defecto, RespuestaDefecto::No);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT cTarjActi FROM Tarjeta WHERE nTarjNumb = '00000051'")), QStringLiteral("0"));
    EXPECT_FALSE(w->TarjetasModificadas());

    prueba::Dialogos().ResponderSiNo(true);
    Boton("cmdActivar")->click();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT nTarjNumb, cTarjActi FROM Tarjeta ORDER BY nTarjNumb")),
              (QStringList{QStringLiteral("00000005|0"), QStringLiteral("00000050|0"), QStringLiteral("00000051|1")}));
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        EXPECT_EQ(frmCliente::FilaActiva(lista->topLevelItem(i)), lista->topLevelItem(i) == elegida) << i;
    EXPECT_EQ(Boton("cmdActivar")->text(), QStringLiteral("Desac&tivar"));
    EXPECT_TRUE(w->TarjetasModificadas());

    // Profile 3 in edit mode: "&Editar" and "&Ver" only; in new mode "&Ver" only.
    Estado().psCodigoPerfil = QStringLiteral("3");
    w->ManejarControles();
    EXPECT_TRUE(Boton("cmdeditar_1")->isEnabled());
    EXPECT_FALSE(Boton("cmdeditar_2")->isEnabled());
    EXPECT_FALSE(Boton("cmdActivar")->isEnabled());
    EXPECT_TRUE(Boton("cmdeditar_3")->isEnabled());
    w->iEditar = kClienteNuevo;
    w->ManejarControles();
    EXPECT_FALSE(Boton("cmdeditar_1")->isEnabled());
    EXPECT_TRUE(Boton("cmdeditar_3")->isEnabled());
}

// A click on "F.Emision" orders the cards by date, not by their day-first text.
TEST_F(VentanaCliente, OrdenPorFechaDeEmision)
{
    ClienteConTarjeta(5, 1, QStringLiteral("ROJAS"), QStringLiteral("ANA"), QStringLiteral("2024-01-05"));
    Tarjeta(QStringLiteral("00000050"), 1, 5, QStringLiteral("2023-11-20"));
    Tarjeta(QStringLiteral("00000051"), 1, 5, QStringLiteral("2024-02-10"));
    Abrir(kClienteVer, QStringLiteral("5"), 1);
    auto* lista = Hijo<QTreeWidget>("lvwTarjeta");
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    ReiniciarEstadoOrden();
    QHeaderView* cabecera = lista->header();
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(cabecera->sectionViewportPosition(1) + 5, 5));
    QStringList orden;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        orden << lista->topLevelItem(i)->text(1).left(10);
    EXPECT_EQ(orden, (QStringList{QStringLiteral("20/11/2023"), QStringLiteral("05/01/2024"), QStringLiteral("10/02/2024")}));
    ReiniciarEstadoOrden();
}

// The customer database out of reach at opening: the link's message, then the
// connection's; the window opens with its design caption and nothing filled.
TEST_F(VentanaCliente, SinBaseDeClientes)
{
    Estado().psCnnCliente = prueba::CadenaServidorCaido();
    Abrir();
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 2) << mensajes.join(u'|').toStdString();
    EXPECT_EQ(mensajes[0], kMensajeSinBDCliente);
    EXPECT_TRUE(mensajes[1].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cliente"));
    EXPECT_TRUE(Caja("txtTarjeta")->text().isEmpty());
    EXPECT_EQ(Combo("dcbLocal")->count(), 0);
    // "&Aceptar" refuses; "&Cancelar" closes.
    prueba::Dialogos().Limpiar();
    Boton("cmdEstandar_0")->click();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgIngresarTarjeta});
    Boton("cmdEstandar_1")->click();
    EXPECT_FALSE(w->isVisible());
}

} // namespace
