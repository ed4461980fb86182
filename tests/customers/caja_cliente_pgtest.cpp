// From the quick screen: the customer search (a card known at both sites opens
// it) registers a new customer through "Nuevo Cliente", the new card is chosen,
// and the sale's ticket shows the points it earns.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "customers/clientes_prueba.h"
#include "customers/frmCliente.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// Plays a cashier's keystrokes on the quick-sale window against test databases and reads the
// printed ticket back from disk. The setup fills the shared program state and the database before
// a test builds the window. Searching a card held at both sites opens a modal dialog, so the
// handler that answers it is armed before the key is sent and checked once the call returns. The
// window and the registered customer form outlive a test body, so the teardown clears both.
class CajaConClienteNuevo : public prueba::BaseClientes {
protected:
    void SetUp() override
    {
        BaseClientes::SetUp();
        // The window's clock is the program's here: the card must be valid today.
        EstablecerRelojClientes([] { return QDateTime::currentDateTime(); });
        Localidades();
        // With this rule a sale earns one point per 10 of its amount: two items at 25.00 make
        // 50.00, and 50 / 10 gives the 5 points the ticket must show.
        Pg(QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)"));
        QString error;
        // A failed assertion here leaves the setup at once and the test body does not run, but the
        // teardown still does, with no window created yet.
        ASSERT_TRUE(DBAdmin().EjecutarScript(CnnLocal(), prueba::Repo(QStringLiteral("db/demo/local_demo.sql")), &error))
            << error.toStdString();
        baseLogistica_ = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(baseLogistica_);
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        prueba::TurnoAbierto(QStringLiteral("01"));
        e.psUsuario = QStringLiteral("cajero");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.75;
        e.pnFlagCortaPapel = 1;
        // The printer is a folder inside the test's own directory, which Tickets() later reads.
        // The configuration table gets the same path, so both places agree.
        e.kPAR_IMPRESORA = carpeta_.Archivo(QStringLiteral("spool"));
        carpeta_.Ejecutar(
            QStringLiteral("UPDATE Configuracion SET PuertoPrinter='%1', GAVETA='N'").arg(e.kPAR_IMPRESORA));
        RegistrarClientes();
    }
    void TearDown() override
    {
        // The window goes first, while the databases and state set up by the base fixture are
        // still there; as a member it would otherwise live until after the base teardown.
        w_.reset();
        EstablecerNuevoCliente({});
        BaseClientes::TearDown();
    }
    // Card 00000041 is held at both sites: checking it opens the customer search.
    void TarjetaDeDosSitios()
    {
        ClienteConTarjeta(41, 1, QStringLiteral("ROJAS"), QStringLiteral("ANA"),
                          QDate::currentDate().toString(Qt::ISODate));
        ClienteConTarjeta(41, 2, QStringLiteral("DIAZ"), QStringLiteral("LUIS"),
                          QDate::currentDate().toString(Qt::ISODate));
    }
    // The number is typed without its leading zeros, and Return starts the lookup. Arm the answer
    // to the search dialog before calling this.
    void AbrirBusqueda()
    {
        auto* tarjeta = w_->findChild<QLineEdit*>(QStringLiteral("txtTarjeta"));
        tarjeta->setFocus();
        QTest::keyClicks(tarjeta, QStringLiteral("41"));
        QTest::keyClick(tarjeta, Qt::Key_Return);
    }
    // Keys go to the focused child, as a real keyboard would send them. With no focus, or focus
    // outside the window, the window itself receives them.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && w_->isAncestorOf(foco) ? foco : w_.get(), tecla, mod);
    }
    // Returns one string per spool file, in file name order. A missing folder gives an empty list,
    // and a file that cannot be opened is left out, so the count drops.
    QStringList Tickets() const
    {
        QStringList tickets;
        const QDir spool(Estado().kPAR_IMPRESORA);
        for (const QString& nombre : spool.entryList(QDir::Files, QDir::Name)) {
            QFile f(spool.filePath(nombre));
            if (f.open(QIODevice::ReadOnly))
                tickets << QString::fromLatin1(f.readAll());
        }
        return tickets;
    }

    QString baseLogistica_;
    std::unique_ptr<frmCajaRegistradora> w_;
};

TEST_F(CajaConClienteNuevo, RegistrarYVenderConLaTarjetaNueva)
{
    TarjetaDeDosSitios();
    w_ = std::make_unique<frmCajaRegistradora>();
    w_->show();
    QApplication::setActiveWindow(w_.get());
    ASSERT_TRUE(w_->CargaCompleta());
    // Messages from loading are dropped here, so the final check for none covers only the sale and
    // the registration.
    prueba::Dialogos().Limpiar();

    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F1); // 2 x 25.00: 5 points

    // An assertion that fails inside a handler leaves only that handler. These flags let the test
    // body know that the steps ran to their end.
    bool registrado = false;
    bool elegido = false;
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& dlg) {
        auto* nuevo = dlg.findChild<QPushButton*>(QStringLiteral("cmdNuevoCliente"));
        ASSERT_TRUE(nuevo->isVisible());
        // The inner handler must exist before the button is clicked, because the customer form
        // opens during that click.
        prueba::RespuestaModal<frmCliente> cliente([&](frmCliente& v) {
            EXPECT_EQ(v.windowTitle(), QStringLiteral("Nuevo Cliente"));
            // The proposed card is the site's largest code plus one, padded to eight digits: 41 +
            // 1 gives 00000042.
            EXPECT_EQ(v.findChild<QLineEdit*>(QStringLiteral("txtTarjeta"))->text(), QStringLiteral("00000042"));
            QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtApellidos")), QStringLiteral("vargas llosa"));
            QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtNombres")), QStringLiteral("mario"));
            v.findChild<QPushButton*>(QStringLiteral("cmdEstandar_0"))->click();
            registrado = v.Grabado();
        });
        QTest::mouseClick(nuevo, Qt::LeftButton);
        EXPECT_TRUE(cliente.Atendida());
        // The new card is searched and listed, ready to be chosen.
        auto* lista = dlg.findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
        // Exactly one row shows that the list now holds the new card and no longer the two holders
        // of card 41.
        ASSERT_EQ(lista->topLevelItemCount(), 1);
        EXPECT_EQ(lista->topLevelItem(0)->text(0), QStringLiteral("00000042"));
        EXPECT_EQ(lista->topLevelItem(0)->text(2), QStringLiteral("VARGAS LLOSA MARIO"));
        QTest::keyClick(lista, Qt::Key_Return);
        elegido = true;
    });
    AbrirBusqueda();
    ASSERT_TRUE(busqueda.Atendida());
    ASSERT_TRUE(registrado);
    ASSERT_TRUE(elegido);
    EXPECT_EQ(w_->findChild<QLineEdit*>(QStringLiteral("txtTarjeta"))->text(), QStringLiteral("00000042"));
    EXPECT_EQ(w_->sNombreCliente, QStringLiteral("VARGAS LLOSA MARIO"));

    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(w_->TipoVentaActual(), kVentaCash);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    // The count is asserted before the first ticket is taken, since indexing an empty list is
    // invalid.
    ASSERT_EQ(Tickets().size(), 1);
    const QString ticket = Tickets()[0];
    EXPECT_TRUE(ticket.contains(QStringLiteral(" COD.TARJ.: 00000042"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral(" NOMBRE: VARGAS LLOSA MARIO\r\n"))) << ticket.toStdString();
    // Earned and accumulated points are equal because a new customer starts with 0.
    EXPECT_TRUE(ticket.contains(QStringLiteral(" UD. ACUMULO: 5 PUNTOS\r\n TIENE ACUMULADO: 5 PUNTOS\r\n")))
        << ticket.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

// Without the customer window registered the search offers no "Nuevo Cliente";
// a search cancelled leaves the sale's holder as it was.
TEST_F(CajaConClienteNuevo, SinRegistroNoHayNuevoCliente)
{
    // Undoes the registration made by the setup, before the search is opened.
    EstablecerNuevoCliente({});
    TarjetaDeDosSitios();
    w_ = std::make_unique<frmCajaRegistradora>();
    w_->show();
    QApplication::setActiveWindow(w_.get());
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([&](frmBusquedaArticulos& dlg) {
        EXPECT_FALSE(dlg.findChild<QPushButton*>(QStringLiteral("cmdNuevoCliente"))->isVisible());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("cmdSalir")), Qt::LeftButton);
    });
    AbrirBusqueda();
    EXPECT_TRUE(busqueda.Atendida());
    EXPECT_TRUE(w_->sNombreCliente.isEmpty());
    // After the search of a card held at both sites the name box is disabled,
    // whatever was chosen.
    EXPECT_FALSE(w_->findChild<QLineEdit*>(QStringLiteral("txtCliente"))->isEnabled());
}

} // namespace
