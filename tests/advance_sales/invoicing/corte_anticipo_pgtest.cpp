// Advance boletas issued by processes of their own: one stopped inside its two
// transactions or between its two commits, and two desks issuing at the same time
// with the same series. Never a printed number without its rows on both sides,
// never a number or a sale code given twice, and the next number right.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/reimpresion.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

constexpr int kLlave = 4242;

class CorteAnticipo : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    prueba::ServidorDePrueba pg;
    prueba::ServidorDePrueba bloqueo; // the test's second connection, which holds the lock

    void SetUp() override
    {
        const QString base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        pg.Abrir(base);
        bloqueo.Abrir(base);
        pg.Ejecutar(prueba::kParametrosDetraccion);
        prueba::ProductosAnticipo(carpeta);
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
        // A statement or a commit of the back office that waits while the test holds
        // the lock.
        pg.Ejecutar(QStringLiteral("CREATE FUNCTION espera() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$ BEGIN PERFORM pg_advisory_xact_lock(%1); RETURN NEW; END $$")
                        .arg(kLlave));
    }
    void TearDown() override
    {
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
        EstablecerRelojTicketFull(nullptr);
    }

    QString Local(const QString& sql) const { return carpeta.Valor(sql); }

    // The desk's process issues one boleta and is killed once the back office has
    // made it wait (and `listo` holds); its back-office session is ended with it.
    void MatarMientrasEspera(const std::function<bool()>& listo)
    {
        bloqueo.Ejecutar(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLlave));
        QProcess desk;
        desk.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO),
                   {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre), QStringLiteral("05"), QStringLiteral("1")});
        ASSERT_TRUE(desk.waitForStarted());
        QElapsedTimer reloj;
        reloj.start();
        const auto esperando = [&] {
            return pg.Valor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                           " AND wait_event_type = 'Lock'"))
                   == QStringLiteral("1");
        };
        while (!(esperando() && listo()) && reloj.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_TRUE(esperando() && listo()) << desk.readAllStandardError().toStdString();
        desk.kill();
        ASSERT_TRUE(desk.waitForFinished(10000));
        EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit);
        // The server learns of the dead desk: its session goes, and its transaction with it.
        pg.Ejecutar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND pid NOT IN (SELECT pg_backend_pid()) AND wait_event_type = 'Lock'"));
        reloj.restart();
        while (esperando() && reloj.elapsed() < 10000)
            QThread::msleep(20);
        bloqueo.Ejecutar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLlave));
    }

    // This process as the desk's next start: its state, the pending work done.
    void ComoLaCajaAlArrancar()
    {
        prueba::CajaAnticipo();
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(pg.nombre);
        e.psCnnCliente = prueba::CadenaServidorCaido();
        e.pbClienteFueraLinea = true;
        e.kPAR_IMPRESORA = carpeta.Archivo(QStringLiteral("spool")) + QLatin1Char('/');
        RegistrarTrabajoDocumentoVentaFutura();
        prueba::RegistrarTicketsVentaFutura();
    }
    // The tickets owed told at the start (each offer answered Yes).
    QStringList AnunciarConOferta(int ofrecidos)
    {
        EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
        prueba::Dialogos().Limpiar();
        for (int i = 0; i < ofrecidos; ++i)
            prueba::Dialogos().ResponderSiNo(true);
        const QStringList avisos = AnunciarTicketsPendientes();
        EstablecerAtencionTicketPendiente({});
        return avisos;
    }
    QByteArray Ticket(const QString& nombre) const
    {
        return prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("spool/") + nombre));
    }
    QStringList Tickets() const { return QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files); }
};

TEST_F(CorteAnticipo, ParadaDentroDeLasDosTransaccionesNoDejaNada)
{
    pg.Ejecutar(QStringLiteral("CREATE TRIGGER espera BEFORE INSERT ON venta02 FOR EACH ROW EXECUTE FUNCTION espera()"));
    MatarMientrasEspera([] { return true; });
    pg.Ejecutar(QStringLiteral("DROP TRIGGER espera ON venta02"));

    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
    EXPECT_TRUE(Tickets().isEmpty());

    ComoLaCajaAlArrancar();
    FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    const ResultadoFactura r = RegistrarFactura(f, nullptr);
    ASSERT_EQ(r.estado, ResultadoFactura::Estado::Grabada);
    EXPECT_EQ(r.nNumero, 1);
}

TEST_F(CorteAnticipo, ParadaEntreLasDosConfirmacionesSeCompletaAlArrancar)
{
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER espera AFTER INSERT ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION espera()"));
    // Killed while the back office holds its commit, after the desk's own commit.
    MatarMientrasEspera([this] { return Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")) == QLatin1String("1"); });
    pg.Ejecutar(QStringLiteral("DROP TRIGGER espera ON venta01"));

    // The number is the desk's, the rows are owed, nothing was printed.
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cSerieDoc || '-' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("005-1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cClave FROM TrabajoPendiente")), QStringLiteral("05-02-005-000001"));
    EXPECT_TRUE(Tickets().isEmpty());

    // The next start tells nothing of the ticket held back, completes the rows,
    // once, and the ticket prints then, once.
    ComoLaCajaAlArrancar();
    EXPECT_TRUE(AnunciarConOferta(0).isEmpty());
    EXPECT_TRUE(Tickets().isEmpty());
    const ResumenTrabajos resumen = CompletarTrabajosPendientes();
    EXPECT_EQ(resumen.hechos, 1);
    EXPECT_EQ(resumen.pendientes, 0);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_TRUE(Ticket(Tickets()[0]).contains("005-000001"));
    EXPECT_TRUE(AnunciarConOferta(0).isEmpty());
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta::text FROM venta01")),
              QStringList{QStringLiteral("1|02|005|000001|05|37.50")});
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT NroItem, cCodArtic, nQtdVendida::text FROM venta02 ORDER BY NroItem")),
              (QStringList{QStringLiteral("1|2|2.0000"), QStringLiteral("2|17|1.0000")}));

    // The next document follows it, without a conflict.
    FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    const ResultadoFactura r = RegistrarFactura(f, nullptr);
    ASSERT_EQ(r.estado, ResultadoFactura::Estado::Grabada);
    EXPECT_EQ(r.nNumero, 2);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Tickets().size(), 2);
}

// The desk's boleta 005-000001 is owed to the back office when desk "15", whose
// counter uses the same series, issues its own 005-000001. The work owed writes
// this desk's boleta under the next free number, its counter follows, and the
// cashier is told; nothing is lost and no number is given twice.
TEST_F(CorteAnticipo, UnDocumentoPendienteCuyoNumeroTomoOtraCajaTomaElSiguiente)
{
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION rechaza() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central no confirma'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER rechaza AFTER INSERT ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW WHEN (NEW.cCodCaja = '05') EXECUTE FUNCTION rechaza()"));
    ComoLaCajaAlArrancar();
    FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    const ResultadoFactura r = RegistrarFactura(f, nullptr);
    ASSERT_EQ(r.estado, ResultadoFactura::Estado::Pendiente);
    ASSERT_EQ(r.nNumero, 1);

    QTemporaryDir otra;
    ASSERT_TRUE(prueba::CrearBaseLocal(QDir(otra.path()).filePath(QStringLiteral("TeskPos.db")),
                                       {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                        prueba::Repo(QStringLiteral("db/local/seed.sql")),
                                        prueba::Repo(QStringLiteral("db/demo/local_demo.sql")),
                                        prueba::Repo(QStringLiteral("tests/advance_sales/invoicing/serie_005.sql"))}));
    QDir(otra.path()).mkpath(QStringLiteral("spool"));
    QProcess b;
    b.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO),
            {otra.path(), prueba::CadenaServidor(pg.nombre), QStringLiteral("15"), QStringLiteral("1")});
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    pg.Ejecutar(QStringLiteral("DROP TRIGGER rechaza ON venta01"));

    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(Tickets().isEmpty());
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    // Its ticket, held back until then, prints once under the number it has now.
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_TRUE(Ticket(Tickets()[0]).contains("005-000002"));
    EXPECT_FALSE(Ticket(Tickets()[0]).contains("005-000001"));
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cSerieDoc || '-' || NroDoc, cCodCaja FROM venta01 ORDER BY NroDoc")),
              (QStringList{QStringLiteral("005-000001|15"), QStringLiteral("005-000002|05")}));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta02 v2 JOIN venta01 v1 ON v1.cCodVta = v2.cCodVta"
                                      " WHERE v1.cCodCaja = '05'")),
              QStringLiteral("1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cSerieDoc || '-' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("005-2"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(MostrarAvisosTrabajos(),
              QStringList{QStringLiteral("El documento BADE 005-000001 de esta caja quedó registrado en la central como BADE"
                                         " 005-000002: otra caja tomó su número mientras la central no lo recibía.")});

    // The desk's next document follows it.
    FacturaAnticipo g = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    const ResultadoFactura s = RegistrarFactura(g, nullptr);
    ASSERT_EQ(s.estado, ResultadoFactura::Estado::Grabada);
    EXPECT_EQ(s.nNumero, 3);
}

// Killed after both commits, while printer 1 takes the ticket: the next start
// tells it and prints it as it was built, under its number; the start after that
// has nothing to say.
TEST_F(CorteAnticipo, MuertaAlImprimirSuTicketSeImprimeUnaVezAlArrancar)
{
    QProcess desk;
    desk.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO), {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre),
                                                        QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("impresion")});
    ASSERT_TRUE(desk.waitForFinished(60000));
    EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit) << desk.readAllStandardError().toStdString();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT cSerieDoc || '-' || NroDoc FROM venta01")), QStringLiteral("005-000001"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
    const QByteArray cortado = prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("cortado.prn")));
    ASSERT_TRUE(cortado.contains("005-000001")) << cortado.toStdString();

    ComoLaCajaAlArrancar();
    const QStringList avisos = AnunciarConOferta(1);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("BADE 005-000001"))) << avisos[0].toStdString();
    ASSERT_EQ(Tickets().size(), 1);
    EXPECT_EQ(Ticket(Tickets()[0]), cortado);

    EXPECT_TRUE(AnunciarConOferta(0).isEmpty());
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_EQ(Tickets().size(), 1);
}

// Killed while the numbering message is up (desk 15, which numbers its boletas in
// this desk's series by its configuration, holds the next number): the ticket went
// to the printer before it, and no start prints it again.
TEST_F(CorteAnticipo, MuertaDuranteElMensajeDeNumeracionSuTicketYaSalio)
{
    ComoLaCajaAlArrancar();
    FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    ASSERT_EQ(RegistrarFactura(f, nullptr).nNumero, 1);
    DetenerServidores();
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES"
                               " (2, '02', '005', '000002', '15')"));
    ASSERT_EQ(Tickets().size(), 1);

    QProcess desk;
    desk.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO), {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre),
                                                        QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("mensaje")});
    ASSERT_TRUE(desk.waitForFinished(60000));
    const QString error = QString::fromLocal8Bit(desk.readAllStandardError());
    EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("se asignará el 3 al documento"))) << error.toStdString();
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cCodCaja || '|' || cSerieDoc || '-' || NroDoc FROM venta01 ORDER BY NroDoc")),
              (QStringList{QStringLiteral("05|005-000001"), QStringLiteral("15|005-000002"), QStringLiteral("05|005-000003")}));
    ASSERT_EQ(Tickets().size(), 2);
    EXPECT_TRUE(Ticket(Tickets()[1]).contains("005-000003"));

    ComoLaCajaAlArrancar();
    EXPECT_TRUE(AnunciarConOferta(0).isEmpty());
    EXPECT_EQ(Tickets().size(), 2);
}

TEST_F(CorteAnticipo, DosCajasConLaMismaSerieAlMismoTiempo)
{
    // A second desk ("15") in a folder of its own, whose counters use this desk's series.
    QTemporaryDir otra;
    QString error;
    ASSERT_TRUE(prueba::CrearBaseLocal(QDir(otra.path()).filePath(QStringLiteral("TeskPos.db")),
                                       {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                        prueba::Repo(QStringLiteral("db/local/seed.sql")),
                                        prueba::Repo(QStringLiteral("db/demo/local_demo.sql"))},
                                       &error))
        << error.toStdString();
    QDir(otra.path()).mkpath(QStringLiteral("spool"));
    const QString insertar =
        QStringLiteral("INSERT OR REPLACE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES ('02', '005', 0, 0)");
    carpeta.Ejecutar(insertar);
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otra-caja-local"));
        bd.setDatabaseName(QDir(otra.path()).filePath(QStringLiteral("TeskPos.db")));
        ASSERT_TRUE(bd.open());
        ASSERT_TRUE(QSqlQuery(bd).exec(insertar));
        bd.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otra-caja-local"));

    constexpr int kPorCaja = 8;
    QProcess a;
    QProcess b;
    a.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO),
            {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre), QStringLiteral("05"), QString::number(kPorCaja)});
    b.start(QStringLiteral(TESKPOS_CORTE_ANTICIPO),
            {otra.path(), prueba::CadenaServidor(pg.nombre), QStringLiteral("15"), QString::number(kPorCaja)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    // Every document on the back office, each code and number once.
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) || '|' || count(DISTINCT cCodVta) || '|' || count(DISTINCT NroDoc)"
                                      " || '|' || max(cCodVta) FROM venta01")),
              QStringLiteral("16|16|16|16"));
    // Every printed number once, and each desk's counter at its last document.
    QSet<QString> impresos;
    for (const auto& [spool, caja] : {std::pair{carpeta.Archivo(QStringLiteral("spool")), QStringLiteral("05")},
                                      std::pair{QDir(otra.path()).filePath(QStringLiteral("spool")), QStringLiteral("15")}}) {
        const QStringList tickets = QDir(spool).entryList(QDir::Files);
        EXPECT_EQ(tickets.size(), kPorCaja);
        qint64 ultimo = 0;
        for (const QString& t : tickets) {
            const QString texto = QString::fromLatin1(prueba::LeerArchivo(QDir(spool).filePath(t)));
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(" TK NRO: 005-(\\d{6}) ")).match(texto);
            ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
            impresos.insert(m.captured(1));
            ultimo = std::max(ultimo, m.captured(1).toLongLong());
        }
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT max(NroDoc::int) FROM venta01 WHERE cCodCaja = '%1'").arg(caja)),
                  QString::number(ultimo));
    }
    EXPECT_EQ(impresos.size(), 2 * kPorCaja);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
}

} // namespace
