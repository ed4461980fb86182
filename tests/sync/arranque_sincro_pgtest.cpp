// Start-up with the synchronisation in its place, and the main window's entries
// and the last closing step running the real synchronisation.
#include <QAction>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "support/log_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/venta_prueba.h"
#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/frmPassword.h"
#include "core/ini.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmPrincipal.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

// Runs the program's whole start, Main(), against the fixture's own back office. SetUp writes the
// configuration file that Main() reads, so a test that needs another server or rate rewrites the
// entry before calling it.
class ArranqueSincro : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        RegistrarSincronizacionAlIniciar(); // start-up's steps, as the program registers them
        // Removes the splash delay from each start; TearDown sets 1000 again so that the zero does
        // not reach later tests in the same process.
        EstablecerEsperaSplash(0);
        const QString cfg = carpeta.RutaConfig();
        EscribirPerfil(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("001"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("UserName"), QStringLiteral("postgres"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataBase"), base, cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"),
                       QStringLiteral("127.0.0.1,%1").arg(prueba::PuertoServidor()), cfg);
        // Port 1 of the loopback, where no server is expected to listen, so this server is down in
        // these tests.
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("127.0.0.1,1"), cfg);
    }
    void TearDown() override
    {
        // Main() runs several times in one process, so each start is followed by this release
        // before the next one, here or inside a test.
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
        SincroPg::TearDown();
    }
    // A desk with a closed period waiting, a numbering behind the back office and
    // an article to download.
    void TrabajoPendiente()
    {
        // The desk's numbering for type 02, series B01 stands at 58 with operation code 10, while
        // the back office already holds 70 with code 500 for the same desk, 001. Catching up must
        // therefore give 70 and 500.
        Linea({.id = 1, .codigo = 10});
        Periodo(1, 0, 1, 0, 0);
        Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES ('02', 'B01', 58, 10)"), {});
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech, cDocTipo, cDocSerie, cDocCodigo)"
                          " VALUES ('001', 1, 500, now(), '02', 'B01', 70)"));
        Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic) VALUES ('000120', 'VASO')"));
    }
};

TEST_F(ArranqueSincro, AlArrancarSeAlcanzaLaNumeracionYSeSincronizaConMaestros)
{
    TrabajoPendiente();
    ASSERT_TRUE(Main());
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    // The numbering caught up with its placeholder, then the run uploaded the period
    // and brought the article down.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT nDocCodigo || ':' || cOperCode FROM Config_Documento")), QStringLiteral("70:500"));
    // The placeholder is a local row that carries the number 70 and no product.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 70 AND cProdCode IS NULL")), QStringLiteral("1"));
    // cOperIdLocal holds the desk's own line id, which tells the uploaded line from the row
    // TrabajoPendiente wrote straight into the back office without it.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperIdLocal = 1")), 1);
    // The back office's code '000120' is stored on the desk as the number 120.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cProdCode FROM Producto")), QStringLiteral("120"));
    // The run at start-up leaves a Z1 header on the back office, unlike the run of the closing's
    // last step, tested below.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1 WHERE nTipo = -2")), 1);
    // 1900-01-01 is the date of a desk that has not synchronised yet; the offline test finds it
    // unchanged.
    EXPECT_NE(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
    EXPECT_TRUE(Estado().pbSincronizaMaestros);
    EXPECT_FALSE(Estado().pbOmitirCabeceraZ1);
    EXPECT_FALSE(frmUpdt::Cargada());
}

// With the back office down the desk starts offline: no catch-up, no run, and the
// login all the same.
TEST_F(ArranqueSincro, SinServidorLlegaAlIngresoSinTocarNada)
{
    TrabajoPendiente();
    // Replaces the address SetUp wrote; it has to be done before Main() reads the file.
    EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,1"), carpeta.RutaConfig());
    // The IGV rate read at an earlier start holds.
    EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), carpeta.RutaConfig());
    // Clears the rate in memory, so the 0.18 found after the start must have come from the file.
    Estado().pnIGV = 0;
    ASSERT_TRUE(Main());
    EXPECT_DOUBLE_EQ(Estado().pnIGV, 0.18);
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    // With a catch-up these would be 70 and two rows, the second being the placeholder.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento")), QStringLiteral("58"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("1"));
    // Both marks still at 0 leave the line and its period waiting for a later run.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT bFlagSincro FROM CabeceraZ")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
    EXPECT_FALSE(frmUpdt::Cargada());
    // One message says that the back office and the customer database could not be reached.
    const QStringList m = prueba::Dialogos().Mensajes();
    // Stops here unless there is exactly one message, as m[0] is read next.
    ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_TRUE(m[0].contains(QStringLiteral("\n\nNo se pudo conectar a la Base de Datos Cliente."))) << m[0].toStdString();
}

// Another program holds the desk's file while the start downloads the masters (an
// article changed on the back office): no box with the database's message and the
// statement; one message in the program's words, the statements in the day's log,
// and the login. The next start, with the file free, takes the change.
TEST_F(ArranqueSincro, ConElArchivoTomadoLaDescargaLoDiceEnPalabrasDelPrograma)
{
    EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), carpeta.RutaConfig());
    // Created and changed two days ago, so the first start downloads it as an old article.
    Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic, dFechCrea, dFechModi)"
                      " VALUES ('000120', 'VASO', now() - interval '2 days', now() - interval '2 days')"));
    ASSERT_TRUE(Main());
    ASSERT_EQ(LocalValor(QStringLiteral("SELECT sProdDesc FROM Producto WHERE cProdCode = 120")), QStringLiteral("VASO"));
    LiberarInstancia();
    // An hour ahead puts the change later than the synchronisation the first start has just
    // recorded, even if both happen within the same second.
    Pg(QStringLiteral("UPDATE Articulo SET vDscartic = 'VASO GRANDE', dFechModi = now() + interval '1 hour'"
                      " WHERE cCodArtic = '000120'"));
    // Forgets the first start's messages, so those counted below belong to the start with the file
    // locked.
    prueba::Dialogos().Limpiar();

    const QString otroPrograma = QStringLiteral("otro programa");
    {
        // The connection and its query live in this block because removeDatabase, after it, needs
        // both to be gone.
        QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otroPrograma);
        otro.setDatabaseName(carpeta.RutaBD());
        ASSERT_TRUE(otro.open());
        QSqlQuery bloqueo(otro);
        // Takes SQLite's write lock at once without writing anything, so the program's own writes
        // are refused as locked.
        ASSERT_TRUE(bloqueo.exec(QStringLiteral("BEGIN IMMEDIATE")));
        // EXPECT and not ASSERT: a failed start must still go on to the ROLLBACK and to removing
        // the connection.
        EXPECT_TRUE(Main());
        bloqueo.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(otroPrograma);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    const QStringList m = prueba::Dialogos().Mensajes();
    // Counts the messages containing this text: other messages may appear, but this one must come
    // once, however many statements failed.
    EXPECT_EQ(m.filter(QStringLiteral("Al iniciar, la caja no pudo grabar en su base de datos (TeskPos.db): otro programa la"
                                      " tiene bloqueada."))
                  .size(),
              1)
        << m.join(QLatin1Char('\n')).toStdString();
    // Checks the other messages too: none may show SQLite's own words or the statement, in
    // capitals or not.
    for (const QString& t : m) {
        EXPECT_FALSE(t.contains(QStringLiteral("database is locked"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) << t.toStdString();
    }
    // The log line holds the database's message first and the refused statement after it.
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("database is locked -  UPDATE PRODUCTO SET")))
        << prueba::LogDelDia().toStdString();
    // The refused change left the old description in place.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT sProdDesc FROM Producto WHERE cProdCode = 120")), QStringLiteral("VASO"));

    LiberarInstancia();
    // The locked start must not have counted the change as taken, or this start would skip it and
    // the desk would keep VASO.
    ASSERT_TRUE(Main());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT sProdDesc FROM Producto WHERE cProdCode = 120")), QStringLiteral("VASO GRANDE"));
}

// A desk in turn 01, with one closed period to upload and one article to download, reached through
// the main window instead of Main(). What a run did shows in the tables: Operacion on the back
// office for the upload, Producto on the desk for the masters.
class EntradasPrincipal : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        RegistrarSincronizacion();
        prueba::TurnoAbierto(QStringLiteral("01"));
        Linea({.id = 1, .codigo = 10});
        Periodo(1, 0, 1, 0, 0);
        Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic) VALUES ('000120', 'VASO')"));
    }
    // Each run leaves one row on the back office, so 0 means that nothing ran.
    int Corridas() { return PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja")); }
};

TEST_F(EntradasPrincipal, SincronizarDatosCorreConOSinMaestros)
{
    frmPrincipal w;
    prueba::Dialogos().Limpiar();
    // Answering No here still synchronises, but leaves the masters out: the period goes up and
    // Producto stays empty.
    prueba::Dialogos().ResponderSiNo(false);
    w.Entrada(QStringLiteral("mnu_sincronizar"))->trigger();
    EXPECT_EQ(Corridas(), 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 1);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("0"));
    // The No holds for that run alone; the flag is true again after it.
    EXPECT_TRUE(Estado().pbSincronizaMaestros);

    prueba::Dialogos().ResponderSiNo(true);
    w.Entrada(QStringLiteral("mnu_sincronizar"))->trigger();
    EXPECT_EQ(Corridas(), 2);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("1"));
    // The second run does not upload the same line again.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 1);
}

TEST_F(EntradasPrincipal, DiaAnteriorPreguntaYCorre)
{
    frmPrincipal w;
    w.HabilitarSincronizarDiaAnterior(true);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(false);
    // Here No cancels the run altogether, unlike in the plain entry, where it leaves out the
    // masters.
    w.Entrada(QStringLiteral("mnu_sincronizar_DiaAnt"))->trigger();
    EXPECT_EQ(Corridas(), 0);
    prueba::Dialogos().ResponderSiNo(true);
    w.Entrada(QStringLiteral("mnu_sincronizar_DiaAnt"))->trigger();
    EXPECT_EQ(Corridas(), 1);
    // The log was cleared before the first trigger, so its front entry is the question that came
    // before anything else.
    EXPECT_EQ(prueba::Dialogos().Registro().front().texto, QStringLiteral("Seguro de Sincronizar Datos del dia anterior?"));
}

TEST_F(EntradasPrincipal, ElBotonSincronizarPideLaFecha)
{
    frmPrincipal w;
    prueba::Dialogos().Limpiar();
    // No value stands for a cancelled box; it gets the same message as a date in the wrong format.
    prueba::Dialogos().ResponderEntrada(std::nullopt);
    ASSERT_NE(w.Boton(QStringLiteral("SFecha")), nullptr);
    EXPECT_EQ(w.Boton(QStringLiteral("SFecha"))->text(), QStringLiteral("Sincronizar"));
    w.Boton(QStringLiteral("SFecha"))->trigger();
    EXPECT_EQ(prueba::Dialogos().Textos(),
              (QStringList{QStringLiteral("Ingrese una fecha"), QStringLiteral("La fecha debe tener el formato dd/mm/yyyy")}));
}

// The last step of the Z closing closes the period and runs the synchronisation
// without masters and without a Z1 header: the period goes up.
TEST_F(EntradasPrincipal, ElUltimoPasoDelCierreSincroniza)
{
    // Marks the line as open and places the closing at step 5, so EjecutarCierre has just the last
    // step to do and returns 6.
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 1"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 5"));
    prueba::PrincipalPrueba principal;
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperIdLocal = 1")), 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1")), 0);
    EXPECT_EQ(Corridas(), 1);
    // The article waiting on the back office stays there, which shows that the run left the
    // masters out.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT bFlagSincro FROM CabeceraZ")), QStringLiteral("1"));
    // The whole list is compared, so the synchronisation must add no message of its own to the
    // closing's.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
}

} // namespace
