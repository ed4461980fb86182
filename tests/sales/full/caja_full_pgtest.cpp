// The full sales screen with the servers answering: the card lookup's outcomes on
// the customer database (a valid card, one expired, inactive or unknown, a card at
// both sites, the site chosen in the list, the customer database gone), the
// loyalty rule read at each reset, and the system-date guard of the window.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

const QString kTarjetaInvalida = QStringLiteral("El Código de cliente no existe o la tarjeta se encuentra inactiva");

// Customers of the demo customer database (card 2 of site 1, card 3 of site 1,
// card 5 expired, card 6 inactive, card 1 at both sites), and card 3 also at site
// 2, held there by customer 1 of site 2.
class ClienteCajaFull : public ::testing::Test {
protected:
    void SetUp() override
    {
        baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        QSqlDatabase bd = prueba::ConectarPg(baseCliente);
        QFile demo(prueba::Repo(QStringLiteral("db/demo/customer_demo.sql")));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(QString::fromUtf8(demo.readAll()))) << q.lastError().text().toStdString();
        ServidorCliente(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, cTarjActi, dEmisDate)"
                                       " VALUES ('00000003', 2, 1, 1, now())"));
        baseLogistica = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        prueba::TurnoAbierto(QStringLiteral("01"));
        e.psUsuario = QStringLiteral("cajero");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3;
        e.psCnnLogistica = prueba::CadenaServidor(baseLogistica);
        e.psCnnCliente = prueba::CadenaServidor(baseCliente);
        EstablecerTerminarPrograma([this](int codigo) { fin = codigo; });
    }
    void TearDown() override
    {
        w.reset();
        EstablecerTerminarPrograma(nullptr);
    }
    void Abrir()
    {
        w = std::make_unique<frmCajaRegistradoraFull>();
        w->Inicio();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        prueba::Dialogos().Limpiar();
    }
    QLineEdit* Caja(const char* nombre) const { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QComboBox* Sitios() const { return w->findChild<QComboBox*>(QStringLiteral("dcbLocal")); }
    // The card typed (and the site, when given) and Enter in the card box.
    void BuscarTarjeta(const QString& tarjeta, const QString& sitio = {})
    {
        Caja("txtLocal")->setText(sitio);
        Caja("txtTarjeta")->setFocus();
        Caja("txtTarjeta")->clear();
        QTest::keyClicks(Caja("txtTarjeta"), tarjeta);
        QTest::keyClick(Caja("txtTarjeta"), Qt::Key_Return);
        QApplication::processEvents();
    }
    void ServidorCliente(const QString& sql)
    {
        QSqlDatabase bd = prueba::ConectarPg(baseCliente);
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QString Nombre() const { return Caja("txtNombres")->text(); }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    QString baseCliente;
    QString baseLogistica;
    std::optional<int> fin;
    std::unique_ptr<frmCajaRegistradoraFull> w;
};

TEST_F(ClienteCajaFull, TarjetaValida)
{
    Abrir();
    ASSERT_EQ(Sitios()->count(), 2);
    BuscarTarjeta(QStringLiteral("2"));
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000002"));
    EXPECT_EQ(Nombre(), QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("1"));
    EXPECT_EQ(Sitios()->currentText(), QStringLiteral("Sur"));
    EXPECT_EQ(w->Venta().txtNombres, QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // A card whose expiry day is today is still valid.
    ServidorCliente(QStringLiteral("UPDATE Tarjeta SET dCaduDate = date_trunc('day', now()) WHERE nTarjNumb = '00000006'"
                                   "; UPDATE Tarjeta SET cTarjActi = 1 WHERE nTarjNumb = '00000006'"));
    BuscarTarjeta(QStringLiteral("6"));
    EXPECT_EQ(Nombre(), QStringLiteral("CHAVEZ RIOS MARIA"));
}

TEST_F(ClienteCajaFull, VencidaInactivaODesconocida)
{
    Abrir();
    ServidorCliente(QStringLiteral("UPDATE Tarjeta SET dCaduDate = date_trunc('day', now()) - interval '1 day'"
                                   " WHERE nTarjNumb = '00000004'"));
    for (const char* tarjeta : {"5", "6", "99", "4"}) {
        SCOPED_TRACE(tarjeta);
        Caja("txtNombres")->setText(QStringLiteral("ALGUIEN"));
        w->Venta().txtNombres = QStringLiteral("ALGUIEN");
        prueba::Dialogos().Limpiar();
        BuscarTarjeta(QString::fromLatin1(tarjeta), QStringLiteral("1"));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kTarjetaInvalida});
        EXPECT_TRUE(Caja("txtTarjeta")->text().isEmpty());
        EXPECT_TRUE(Nombre().isEmpty());
        EXPECT_TRUE(Caja("txtLocal")->text().isEmpty());
        EXPECT_EQ(Sitios()->currentIndex(), -1);
        EXPECT_EQ(QApplication::focusWidget(), Caja("txtTarjeta"));
    }
    // A card of the other site only is not found at site 1... but is at site 2.
    prueba::Dialogos().Limpiar();
    BuscarTarjeta(QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_EQ(Nombre(), QStringLiteral("SALAZAR LUNA JORGE"));
    // Enter with the card box empty: the name and the site go, nothing is asked.
    BuscarTarjeta(QString());
    EXPECT_TRUE(Nombre().isEmpty());
    EXPECT_EQ(Sitios()->currentIndex(), -1);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ClienteCajaFull, LaMismaTarjetaEnLosDosSitios)
{
    Abrir();
    Caja("txtNombres")->setText(QStringLiteral("ALGUIEN"));
    w->Venta().txtNombres = QStringLiteral("ALGUIEN");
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
    BuscarTarjeta(QStringLiteral("1"));
    ASSERT_TRUE(vista);
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000001"));
    EXPECT_EQ(Nombre(), QStringLiteral("SALAZAR LUNA JORGE"));
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("2"));
    EXPECT_EQ(Sitios()->currentText(), QStringLiteral("Norte"));
    EXPECT_FALSE(Caja("txtNombres")->isEnabled());
    // With its site typed, Enter in the site box finds it at that site only.
    QApplication::setActiveWindow(w.get()); // back from the lookup
    Caja("txtLocal")->setFocus();
    Caja("txtLocal")->clear();
    QTest::keyClicks(Caja("txtLocal"), QStringLiteral("1"));
    QTest::keyClick(Caja("txtLocal"), Qt::Key_Return);
    EXPECT_EQ(Nombre(), QStringLiteral("QUISPE MAMANI ROSA"));
    EXPECT_EQ(Sitios()->currentText(), QStringLiteral("Sur"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The site chosen in the list names the holder of the card at that site: card 3
// is customer 1's at site 2 (no customer of code 3 is there).
TEST_F(ClienteCajaFull, ElSitioElegidoNombraAlTitularDeLaTarjeta)
{
    Abrir();
    BuscarTarjeta(QStringLiteral("3"), QStringLiteral("1"));
    ASSERT_EQ(Nombre(), QStringLiteral("RAMIREZ SOTO LUCIA"));
    Sitios()->setCurrentIndex(Sitios()->findData(2));
    EXPECT_EQ(Nombre(), QStringLiteral("SALAZAR LUNA JORGE"));
    // Card 2 has no holder at site 2: the name goes.
    BuscarTarjeta(QStringLiteral("2"));
    Sitios()->setCurrentIndex(Sitios()->findData(2));
    EXPECT_TRUE(Nombre().isEmpty());
    // With no card, choosing a site changes nothing.
    Caja("txtTarjeta")->clear();
    w->Venta().txtTarjeta.clear();
    Caja("txtNombres")->setText(QStringLiteral("UN NOMBRE"));
    w->Venta().txtNombres = QStringLiteral("UN NOMBRE");
    Sitios()->setCurrentIndex(Sitios()->findData(1));
    EXPECT_EQ(Nombre(), QStringLiteral("UN NOMBRE"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ClienteCajaFull, SinBaseDeClientes)
{
    Abrir();
    BuscarTarjeta(QStringLiteral("2"));
    ASSERT_EQ(Nombre(), QStringLiteral("TORRES VEGA CARLOS"));
    EstadoPrograma& e = Estado();
    e.psCnnCliente = prueba::CadenaServidorCaido();
    e.pbClienteEnLinea = false;
    e.pbClienteFueraLinea = false;
    prueba::Dialogos().Limpiar();
    BuscarTarjeta(QStringLiteral("45"));
    // One message, in the program's words (no SQL text).
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinBDCliente});
    // The card stays as typed, padded; the screen goes on.
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000045"));
    EXPECT_EQ(Nombre(), QStringLiteral("TORRES VEGA CARLOS"));
    // Known to be down: no wait, and not told again (once for the outage).
    prueba::Dialogos().Limpiar();
    BuscarTarjeta(QStringLiteral("46"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000046"));
    // The site list keeps its sites; a site chosen asks nothing and changes nothing.
    EXPECT_EQ(Sitios()->count(), 2);
    prueba::Dialogos().Limpiar();
    Sitios()->setCurrentIndex(Sitios()->findData(2));
    EXPECT_EQ(Nombre(), QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ClienteCajaFull, ReglaDePuntosEnCadaInicio)
{
    Abrir();
    EXPECT_EQ(Estado().pnPuntImpo, 10);
    EXPECT_EQ(Estado().pnPuntCant, 1);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nPuntImpo FROM Regla_Punto")), QStringLiteral("10"));
    ServidorCliente(QStringLiteral("DELETE FROM Regla_Punto"));
    for (int i = 0; i < 2; ++i) {
        prueba::Dialogos().Limpiar();
        w->Inicio();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinReglaPunto});
        EXPECT_EQ(Estado().pnPuntImpo, 10);
    }
}

// A system date before the last operation ends the program: when the window
// loads, and at any of its command buttons.
TEST_F(ClienteCajaFull, FechaDelSistemaAnteriorALaUltimaOperacion)
{
    ASSERT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Disponible);
    Abrir();
    EXPECT_FALSE(fin);
    const QString manana = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado) VALUES "
                                    "(1, 22, '%1 10:00:00', '1')")
                         .arg(manana));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdTecla_4")), Qt::LeftButton);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    const auto& d = prueba::Dialogos().Registro().front();
    EXPECT_EQ(d.texto, QStringLiteral("La fecha del sistema no puede ser posterior a al ultima operacion realizada..."
                                      "Verifique!!\nEl sistema se cerrara!!!"));
    EXPECT_EQ(d.titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(d.icono, IconoMensaje::Informacion);
    EXPECT_EQ(fin, 1);

    fin.reset();
    prueba::Dialogos().Limpiar();
    frmCajaRegistradoraFull otra;
    EXPECT_FALSE(otra.CargaCompleta());
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("La fecha del sistema no puede ser posterior a al ultima operacion realizada..."
                                         "Verifique!!")});
}

} // namespace
