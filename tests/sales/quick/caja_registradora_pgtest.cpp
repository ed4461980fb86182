#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/estado.h"
#include "core/limite_servidor.h"
#include "core/numeracion_documentos.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/log_prueba.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/identidad.h"

using namespace teskpos;

namespace {

// The quick screen with both servers answering: the back office, and a customer
// database with the demo customers (card 2 of site 1 with 45 points, card 3 of
// site 1, card 5 expired, card 6 inactive, card 1 at both sites; one point per
// 10.00). Tickets are raw jobs in the folder "spool".
class TarjetaCajaRapida : public ::testing::Test {
protected:
    void SetUp() override
    {
        baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        QSqlDatabase bd = prueba::ConectarPg(baseCliente);
        QFile demo(prueba::Repo(QStringLiteral("db/demo/customer_demo.sql")));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(QString::fromUtf8(demo.readAll()))) << q.lastError().text().toStdString();
        baseLogistica = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        prueba::TurnoAbierto(QStringLiteral("01"));
        e.psUsuario = QStringLiteral("cajero");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.75;
        e.pnFlagCortaPapel = 1;
        e.kPAR_IMPRESORA = carpeta.Archivo(QStringLiteral("spool"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='%1', GAVETA='N'").arg(e.kPAR_IMPRESORA));
        e.psCnnLogistica = proxyLogistica ? proxyLogistica->Cadena(baseLogistica) : prueba::CadenaServidor(baseLogistica);
        e.psCnnCliente = proxyCliente ? proxyCliente->Cadena(baseCliente) : prueba::CadenaServidor(baseCliente);
        w = std::make_unique<frmCajaRegistradora>();
        w->show();
        QApplication::setActiveWindow(w.get());
        prueba::Dialogos().Limpiar();
    }
    QLineEdit* Caja(const char* nombre) { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    void BuscarTarjeta(const QString& tarjeta, const QString& sitio = {})
    {
        Caja("txtLocal")->setText(sitio);
        Caja("txtTarjeta")->setText(tarjeta);
        QTest::keyClick(Caja("txtTarjeta"), Qt::Key_Return);
    }
    // A key as the cashier presses it: it goes to the control that has the focus.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(prueba::DestinoTecla(w.get()), tecla, mod);
    }
    void Escribir(const QString& texto)
    {
        QTest::keyClicks(prueba::DestinoTecla(w.get()), texto);
    }
    // Records the sale on the screen as CASH (no change dialog).
    void GrabarComoCash()
    {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(w->TipoVentaActual(), kVentaCash);
        Tecla(Qt::Key_Return, Qt::ControlModifier);
    }
    // The tickets printed so far, oldest first.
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
    void ServidorCliente(const QString& sql)
    {
        QSqlDatabase bd = prueba::ConectarPg(baseCliente);
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The customer database stops answering (its server is gone from the address
    // the desk uses).
    void ClienteCaido()
    {
        EstadoPrograma& e = Estado();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        e.pbClienteEnLinea = false;
        e.pbClienteFueraLinea = false;
    }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    QString baseCliente;
    QString baseLogistica;
    // When set (before SetUp), the desk reaches that server through the proxy.
    std::unique_ptr<prueba::ProxyTcp> proxyLogistica;
    std::unique_ptr<prueba::ProxyTcp> proxyCliente;
    std::unique_ptr<frmCajaRegistradora> w;
};

TEST_F(TarjetaCajaRapida, TarjetaValidaLlenaElNombreYElSitio)
{
    BuscarTarjeta(QStringLiteral("2"));
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000002"));
    EXPECT_EQ(Caja("txtCliente")->text(), QStringLiteral("00000002 - TORRES VEGA CARLOS"));
    EXPECT_FALSE(Caja("txtCliente")->isEnabled());
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("1"));
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(TarjetaCajaRapida, VencidaEInactivaNoSeAceptan)
{
    for (const char* tarjeta : {"5", "6", "99"}) {
        prueba::Dialogos().Limpiar();
        BuscarTarjeta(QString::fromLatin1(tarjeta));
        EXPECT_EQ(prueba::Dialogos().Mensajes(),
                  QStringList{QStringLiteral("El Código de cliente no existe o la Tarjeta se encuentra Inactiva ")})
            << tarjeta;
        EXPECT_TRUE(Caja("txtTarjeta")->text().isEmpty());
        EXPECT_TRUE(Caja("txtCliente")->isEnabled());
        EXPECT_TRUE(w->sNombreCliente.isEmpty());
    }
}

TEST_F(TarjetaCajaRapida, SoloCerosVaciaSinConsultar)
{
    Caja("txtCliente")->setText(QStringLiteral("ALGUIEN"));
    BuscarTarjeta(QStringLiteral("000"));
    EXPECT_TRUE(Caja("txtTarjeta")->text().isEmpty());
    EXPECT_TRUE(Caja("txtCliente")->text().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(TarjetaCajaRapida, LaMismaTarjetaEnDosSitios)
{
    // With the site typed, one row.
    BuscarTarjeta(QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("SALAZAR LUNA JORGE"));
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("2"));

    // Without it, the lookup dialog offers both; the cashier takes site 1's.
    bool dialogoVisto = false;
    prueba::AlAbrirseModal([&](QWidget* dlg) {
        ASSERT_EQ(dlg->objectName(), QStringLiteral("frmBusquedaArticulos"));
        dialogoVisto = true;
        auto* lista = dlg->findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
        ASSERT_EQ(lista->topLevelItemCount(), 2);
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(1) == QLatin1String("1"))
                lista->setCurrentItem(lista->topLevelItem(i));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    BuscarTarjeta(QStringLiteral("1"));
    EXPECT_TRUE(dialogoVisto);
    EXPECT_EQ(Caja("txtTarjeta")->text(), QStringLiteral("00000001"));
    EXPECT_EQ(Caja("txtLocal")->text(), QStringLiteral("1"));
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("QUISPE MAMANI ROSA"));
    EXPECT_FALSE(Caja("txtCliente")->isEnabled());
}

// A check finds card 2's holder; the next sale's card, typed without Enter and
// without its site, prints no name of the earlier holder, no points, and no error
// of the customer database.
TEST_F(TarjetaCajaRapida, ElTicketSiguienteNoLlevaElNombreDelTitularAnterior)
{
    Tecla(Qt::Key_F1);
    BuscarTarjeta(QStringLiteral("2"));
    ASSERT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));
    GrabarComoCash();
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_TRUE(Tickets()[0].contains(QStringLiteral(" NOMBRE: TORRES VEGA CARLOS\r\n"))) << Tickets()[0].toStdString();
    EXPECT_TRUE(w->sNombreCliente.isEmpty());

    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_L, Qt::ControlModifier);
    Escribir(QStringLiteral("3"));
    GrabarComoCash();
    ASSERT_EQ(Tickets().size(), 2);
    const QString ticket = Tickets()[1];
    EXPECT_TRUE(ticket.contains(QStringLiteral(" COD.TARJ.: 00000003")));
    EXPECT_FALSE(ticket.contains(QStringLiteral("TORRES"))) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains(QStringLiteral("PUNTOS")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

// A check made while the customer database does not answer finds no holder: the
// ticket carries no name of an earlier check.
TEST_F(TarjetaCajaRapida, UnaBusquedaFallidaNoDejaElTitularAnterior)
{
    Tecla(Qt::Key_F1);
    BuscarTarjeta(QStringLiteral("2"));
    ASSERT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));
    ClienteCaido();
    Caja("txtTarjeta")->setFocus();
    QTest::keyClick(Caja("txtTarjeta"), Qt::Key_Return); // the same card checked again
    EXPECT_FALSE(prueba::Dialogos().Mensajes().isEmpty()); // the link's message
    EXPECT_TRUE(w->sNombreCliente.isEmpty());
    GrabarComoCash();
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_FALSE(Tickets()[0].contains(QStringLiteral("TORRES"))) << Tickets()[0].toStdString();
}

// Choosing a site in the sites list names the card's holder there. A customer
// database that cannot be asked leaves the name as it was.
TEST_F(TarjetaCajaRapida, ElSitioElegidoSinBaseDeClientesDejaElNombre)
{
    BuscarTarjeta(QStringLiteral("2"));
    auto* sitios = w->findChild<QComboBox*>(QStringLiteral("dcbLocal"));
    ASSERT_EQ(sitios->count(), 2);
    const QString nombre = Caja("txtCliente")->text();
    ASSERT_EQ(nombre, QStringLiteral("00000002 - TORRES VEGA CARLOS"));

    ClienteCaido();
    sitios->setCurrentIndex(sitios->findData(2));
    EXPECT_EQ(Caja("txtCliente")->text(), nombre);
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));

    // Answering again, it says card 2 has no holder at site 2.
    Estado().psCnnCliente = prueba::CadenaServidor(baseCliente);
    sitios->setCurrentIndex(sitios->findData(1));
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));
    sitios->setCurrentIndex(sitios->findData(2));
    EXPECT_TRUE(Caja("txtCliente")->text().isEmpty());
    EXPECT_TRUE(w->sNombreCliente.isEmpty());
}

// No network on the key path: product keys open no server connection, and opening
// the screen again reuses the shared ones. The sale that opens asks the back
// office's watcher for the highest number of the desk's series (its counter's,
// B01 here) meanwhile.
TEST_F(TarjetaCajaRapida, LasTeclasNoAbrenConexiones)
{
    {
        QSqlDatabase bd = prueba::ConectarPg(baseLogistica);
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                                          "VALUES (1, '02', 'B01', '150', '05'), (2, '02', '005', '170', '05')")))
            << q.lastError().text().toStdString();
    }
    ASSERT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Disponible);
    const int intentos = IntentosConexionServidor();

    for (const Qt::Key tecla : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F1})
        Tecla(tecla);
    ASSERT_EQ(w->Lineas().size(), 4u);
    const std::optional<QVariant> maximo = EsperarLecturaLogistica(ClaveMaximoVentaRapida(QStringLiteral("B01")), 3000);
    ASSERT_TRUE(maximo.has_value()) << "the opening sale asked for the desk's highest number";
    // The series' highest, the desk's own (no other desk holds a number of it).
    const MaximosServidor maximos = MaximosVentaRapidaDe(*maximo);
    EXPECT_EQ(maximos.nMaximo, 150);
    EXPECT_EQ(maximos.nOtrasCajas, 0);

    frmCajaRegistradora otra;
    EXPECT_TRUE(otra.CargaCompleta());
    EXPECT_EQ(IntentosConexionServidor(), intentos);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

// The holder's balance is read once, by the card check: the recording asks the
// customer database nothing (here its card table is gone by then).
TEST_F(TarjetaCajaRapida, LosPuntosSeLeenAlBuscarLaTarjeta)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F1); // 2 x 25.00: 5 points
    BuscarTarjeta(QStringLiteral("2"));
    ServidorCliente(QStringLiteral("ALTER TABLE Tarjeta RENAME TO Tarjeta_retirada"));
    GrabarComoCash();
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_TRUE(Tickets()[0].contains(QStringLiteral(" UD. ACUMULO: 5 PUNTOS\r\n TIENE ACUMULADO: 50 PUNTOS\r\n")))
        << Tickets()[0].toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

// Both servers reached through proxies, which hold (a host that hangs) or drop
// while the desk sells.
class CortesCajaRapida : public TarjetaCajaRapida {
protected:
    CortesCajaRapida()
    {
        proxyLogistica = std::make_unique<prueba::ProxyTcp>(prueba::PuertoServidor());
        proxyCliente = std::make_unique<prueba::ProxyTcp>(prueba::PuertoServidor());
    }
    // One card sale of card 2 (45 points) for 2 x 25.00 (5 points), recorded as
    // CASH; the time the recording took.
    qint64 VentaConTarjeta()
    {
        Tecla(Qt::Key_F1);
        Tecla(Qt::Key_F1);
        BuscarTarjeta(QStringLiteral("2"));
        QElapsedTimer reloj;
        reloj.start();
        GrabarComoCash();
        return reloj.elapsed();
    }
    // Sales, not the placeholders of numbers followed.
    int Ventas() { return carpeta.Valor(QStringLiteral("SELECT count(DISTINCT cOperCode) FROM Operacion WHERE cOperTipo <> 0")).toInt(); }
    // No message shows SQL text.
    void SinTextoSql()
    {
        for (const QString& m : prueba::Dialogos().Mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << m.toStdString();
    }
};

const QString kPuntosDelTitular = QStringLiteral(" UD. ACUMULO: 5 PUNTOS\r\n TIENE ACUMULADO: 50 PUNTOS\r\n");

// The back office hangs after the desk connected: every later sale returns within
// the statement bound (the first one waits for it once) and is stored, with the
// back office's message and no SQL text.
TEST_F(CortesCajaRapida, UnaOficinaColgadaNoDetieneLasVentas)
{
    const int antes = Ventas();
    Tecla(Qt::Key_F1);
    GrabarComoCash();
    ASSERT_EQ(Ventas(), antes + 1);
    ASSERT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();

    proxyLogistica->Retener();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        prueba::Dialogos().Limpiar();
        Tecla(Qt::Key_F1);
        QElapsedTimer reloj;
        reloj.start();
        GrabarComoCash();
        const qint64 ms = reloj.elapsed();
        EXPECT_LT(ms, i == 0 ? kEsperaSentenciaMs + 1500 : 1000);
        EXPECT_EQ(Ventas(), antes + 2 + i) << "the sale is stored";
        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        EXPECT_EQ(prueba::Dialogos().Mensajes()[0], MensajeSinConexion(Servidor::Logistica));
        EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].endsWith(MotivoSentenciaCortada()));
    }
    EXPECT_EQ(Tickets().size(), 5);
    EXPECT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Caido);
}

// A desk that has not reconciled with the back office in this run (it started
// without it) does so at the first sale once the back office answers, as the
// program registers it; the back office hangs right then. The sale takes its one
// bounded wait and says its own message only: the reconciliation shows nothing,
// and its failure goes to the day's log and to one notice for the supervisor.
TEST_F(CortesCajaRapida, LaPuestaAlDiaNoSeMuestraAunqueLaOficinaSeCuelgue)
{
    const int antes = Ventas();
    Tecla(Qt::Key_F1);
    GrabarComoCash();
    ASSERT_EQ(Ventas(), antes + 1);
    ASSERT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Disponible);
    RegistrarConciliacionIdentidad();
    MarcarIdentidadConciliada(false);

    proxyLogistica->Retener();
    prueba::Dialogos().Limpiar();
    Tecla(Qt::Key_F1);
    QElapsedTimer reloj;
    reloj.start();
    GrabarComoCash();
    const qint64 ms = reloj.elapsed();
    EXPECT_LT(ms, kEsperaSentenciaMs + 1500);
    EXPECT_EQ(Ventas(), antes + 2) << "the sale is stored";
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeSinConexion(Servidor::Logistica)});
    SinTextoSql();
    EXPECT_FALSE(IdentidadConciliada());
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("No se pudo poner al día la numeración de la caja con el servidor (")));
    EXPECT_EQ(AvisosCaja().filter(QStringLiteral("No se pudo poner al día")).size(), 1);
}

// The same desk, not reconciled in this run, with the reconciliation registered
// as the program registers it, at a sale with the back office up and with it
// refusing connections: the sale shows what it shows without the reconciliation
// (nothing with the back office up, which it reconciles with; with the back
// office refusing, the sale is stored and the reconciliation waits for it).
TEST_F(CortesCajaRapida, LaPuestaAlDiaNoSeMuestraConLaOficinaArribaNiCaida)
{
    struct Caso {
        const char* nombre;
        bool bOficina;
    };
    for (const Caso& c : {Caso{"back office up", true}, Caso{"back office refusing", false}}) {
        SCOPED_TRACE(c.nombre);
        // What the sale shows without the reconciliation registered.
        RegistrarConciliacion({});
        if (c.bOficina)
            proxyLogistica->Reenviar();
        else
            proxyLogistica->Cortar();
        const int antes = Ventas();
        prueba::Dialogos().Limpiar();
        Tecla(Qt::Key_F1);
        GrabarComoCash();
        ASSERT_EQ(Ventas(), antes + 1);
        const QStringList sinConciliacion = prueba::Dialogos().Mensajes();

        // Another desk has sent boletas of this desk's series: the reconciliation
        // follows them (with the back office up), and tells only the supervisor.
        const qint64 otraCaja = carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'"))
                                    .toLongLong()
                                + 40;
        {
            QSqlDatabase bd = prueba::ConectarPg(baseLogistica);
            QSqlQuery q(bd);
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech, cDocTipo, cDocSerie,"
                                              " cDocCodigo) VALUES ('099', %1, %1, now(), '02', 'B01', %1)")
                                   .arg(otraCaja)))
                << q.lastError().text().toStdString();
        }
        const QStringList avisosAntes = AvisosTrabajos();
        RegistrarConciliacionIdentidad();
        MarcarIdentidadConciliada(false);
        prueba::Dialogos().Limpiar();
        Tecla(Qt::Key_F1);
        GrabarComoCash();
        EXPECT_EQ(Ventas(), antes + 2) << "the sale is stored";
        EXPECT_EQ(prueba::Dialogos().Mensajes(), sinConciliacion);
        SinTextoSql();
        EXPECT_EQ(IdentidadConciliada(), c.bOficina);
        const qint64 contador =
            carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")).toLongLong();
        if (c.bOficina) {
            EXPECT_TRUE(sinConciliacion.isEmpty()) << sinConciliacion.join(u'|').toStdString();
            EXPECT_GE(contador, otraCaja);
            EXPECT_EQ(AvisosTrabajos().size(), avisosAntes.size() + 1);
            EXPECT_TRUE(AvisosTrabajos().filter(QStringLiteral("La caja 099 emitió boletas en la serie B01")).size() == 1);
        } else {
            EXPECT_LT(contador, otraCaja);
            EXPECT_EQ(AvisosTrabajos(), avisosAntes);
        }
        EXPECT_TRUE(AvisosCaja().isEmpty()) << AvisosCaja().join(u'|').toStdString();
    }
}

// The customer database hangs: the card check is cut at the bound once, with the
// program's offline message; later card sales do not wait, and are not told again.
// No balance is made up.
TEST_F(CortesCajaRapida, UnaBaseDeClientesColgadaCuestaUnaEsperaYUnMensaje)
{
    proxyCliente->Retener();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        prueba::Dialogos().Limpiar();
        Tecla(Qt::Key_F1);
        QElapsedTimer reloj;
        reloj.start();
        BuscarTarjeta(QStringLiteral("2"));
        GrabarComoCash();
        EXPECT_LT(reloj.elapsed(), i == 0 ? kEsperaSentenciaMs + 1500 : 1000);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), i == 0 ? QStringList{kMensajeSinBDCliente} : QStringList{});
        ASSERT_EQ(Tickets().size(), i + 1);
        EXPECT_TRUE(Tickets()[i].contains(QStringLiteral(" COD.TARJ.: 00000002")));
        EXPECT_FALSE(Tickets()[i].contains(QStringLiteral("PUNTOS"))) << Tickets()[i].toStdString();
    }
}

// The customer database drops for a while, twice, and comes back between: fifty
// card sales of each outage, each card checked on the screen and the sale
// recorded, tell the cashier once that it cannot be reached (the first), store
// every sale and print no balance. Told again only after it answered (a card sale
// printed the holder's points again) and then dropped again.
TEST_F(CortesCajaRapida, UnaBaseDeClientesCaidaSeAvisaUnaVezPorCorte)
{
    VentaConTarjeta();
    ASSERT_EQ(Tickets().size(), 1);
    ASSERT_TRUE(Tickets()[0].contains(kPuntosDelTitular)) << Tickets()[0].toStdString();
    ASSERT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    for (int corte = 1; corte <= 2; ++corte) {
        SCOPED_TRACE(corte);
        proxyCliente->Cortar();
        const int antes = Ventas();
        const int tickets = static_cast<int>(Tickets().size());
        prueba::Dialogos().Limpiar();
        for (int i = 0; i < 50; ++i)
            VentaConTarjeta();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinBDCliente})
            << prueba::Dialogos().Mensajes().size() << ": " << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        EXPECT_EQ(Ventas(), antes + 50);
        const QStringList impresos = Tickets().mid(tickets);
        ASSERT_EQ(impresos.size(), 50);
        for (const QString& t : impresos) {
            EXPECT_TRUE(t.contains(QStringLiteral(" COD.TARJ.: 00000002")));
            EXPECT_FALSE(t.contains(QStringLiteral("PUNTOS"))) << t.toStdString();
        }

        // It answers again: within moments a card sale prints the holder's points,
        // and nothing is said meanwhile.
        proxyCliente->Reenviar();
        prueba::Dialogos().Limpiar();
        const bool conPuntos = QTest::qWaitFor(
            [&] {
                VentaConTarjeta();
                return Tickets().last().contains(QStringLiteral(" TIENE ACUMULADO: "));
            },
            10000);
        EXPECT_TRUE(conPuntos) << Tickets().last().toStdString();
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    }
}

// Both servers drop and come back: while they are gone a card sale shows the
// program's messages only and prints no balance; once they are back, card sales
// print the holder's points again within seconds, without a restart, with every
// earlier card sale's points counted once.
TEST_F(CortesCajaRapida, TrasCaerYVolverLosServidoresLasTarjetasVuelvenASumarPuntos)
{
    const int antes = Ventas();
    VentaConTarjeta();
    ASSERT_EQ(Tickets().size(), 1);
    ASSERT_TRUE(Tickets()[0].contains(kPuntosDelTitular)) << Tickets()[0].toStdString();

    proxyLogistica->Cortar();
    proxyCliente->Cortar();
    prueba::Dialogos().Limpiar();
    EXPECT_LT(VentaConTarjeta(), 1500);
    ASSERT_EQ(Tickets().size(), 2);
    EXPECT_FALSE(Tickets()[1].contains(QStringLiteral("PUNTOS"))) << Tickets()[1].toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes().count(kMensajeSinBDCliente), 1)
        << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    SinTextoSql();

    proxyLogistica->Reenviar();
    proxyCliente->Reenviar();
    QElapsedTimer reloj;
    reloj.start();
    bool conPuntos = false;
    while (!conPuntos && reloj.elapsed() < 10000) {
        prueba::Dialogos().Limpiar();
        VentaConTarjeta();
        // 45 points, and 5 for each card sale so far (this one included).
        const int ventas = carpeta.Valor(QStringLiteral("SELECT count(*) FROM Acumulacion_Punto WHERE nTarjNumb = '00000002'"
                                                        " AND cSincroFlag <> 2")).toInt();
        conPuntos = Tickets().last().contains(QStringLiteral(" UD. ACUMULO: 5 PUNTOS\r\n TIENE ACUMULADO: %1 PUNTOS\r\n")
                                                  .arg(45 + 5 * ventas));
        SinTextoSql();
        if (!conPuntos)
            QThread::msleep(200);
    }
    EXPECT_TRUE(conPuntos) << Tickets().last().toStdString();
    EXPECT_LT(reloj.elapsed(), 5000) << "back within seconds";
    EXPECT_EQ(Ventas() - antes, Tickets().size()) << "every sale stored and printed";
}

} // namespace
