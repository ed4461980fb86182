// A card sale's points sent at start-up by a process killed after the customer
// database's commit and before the desk marked the row: the points are on the
// customer's balance once, and the next starts (however many) add nothing and
// mark the row.
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// Sets up a desk whose customer database is a real PostgreSQL one and whose back office can't be
// reached, so that the points sending is the only server work that can succeed.
class CortePuntosPg : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    // Built from impresoras, so it must be declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    prueba::SalidaImpresion salida{impresoras};
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        pg = prueba::ConectarPg(base);
        // The rule gives 1 point for each 10 of the amount. Customer 77 starts with 100 points,
        // and the card is stored with leading zeros, as 00012345, while the sale below gives it as
        // 12345.
        for (const char* sql : {"INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 10, 1)",
                                "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant)"
                                " VALUES (77, 1, 'QUISPE ROJAS', 'ANA', 1, 100)",
                                "INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) VALUES ('00012345', 1, 77, now())"}) {
            QSqlQuery q(pg);
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
        }
        prueba::CajaDeVenta(QStringLiteral("01"));
        EstadoPrograma& e = Estado();
        e.pnFlagCortaPapel = 2; // nothing printed
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidor(base);
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
        // Registers what carries out the queued points sending; TearDown forgets it again so that
        // it doesn't carry over into another test.
        RegistrarEnvioPuntos();
    }
    void TearDown() override
    {
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
        pg.close();
    }
    // A failed statement and one without rows both give "<error>", so neither can be mistaken for
    // an expected value.
    QString Pg(const QString& sql)
    {
        QSqlQuery q(pg);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<error>");
        return q.value(0).toString();
    }
};

TEST_F(CortePuntosPg, UnCorteEntreElEnvioYLaMarcaNoAcreditaDosVeces)
{
    // 2 x 25.50 and 18.90: 69.90 earns 6 points.
    VentaRapida v;
    TomarDatosCaja(v);
    // 2 x 25.50 + 18.90 = 69.90, and at one point for each full 10 that makes 6; the remaining
    // 9.90 earns nothing.
    v.lineas = {prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50),
                prueba::LineaVendida(2, QStringLiteral("POLLO BROASTER"), 1, 18.90)};
    v.sTarjeta = QStringLiteral("12345");
    v.sLocal = QStringLiteral("1");
    const ResultadoVentaRapida r = RegistrarVentaRapida(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" UD. ACUMULO: 6 PUNTOS\r\n TIENE ACUMULADO: 106 PUNTOS\r\n")))
        << r.sTicket.toStdString();
    // The ticket already announces 106, but the server still has 100: the sale only queued the
    // points, and the balance printed is the old one plus the 6 just earned.
    EXPECT_EQ(Pg(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 77")), QStringLiteral("100"));
    prueba::Dialogos().Limpiar(); // the back office's connection message
    DetenerServidores();
    // Moves what is still in the write-ahead log into the database file. Only TeskPos.db is copied
    // below, so a sale left in the log would be missing from the copy.
    carpeta.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    // The start-up's sending, killed once the customer database has committed.
    QTemporaryDir copia;
    ASSERT_TRUE(QFile::copy(carpeta.RutaBD(), copia.filePath(QStringLiteral("TeskPos.db"))));
    QProcess p;
    // The arguments follow the helper's order: folder, customer database, point of the stop.
    // "marca" kills it as the row is about to be marked sent.
    p.start(QStringLiteral(TESKPOS_CORTE_PUNTOS), {copia.path(), prueba::CadenaServidor(base), QStringLiteral("marca")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // CrashExit tells the kill from a normal end. Had the helper finished its work or given up
    // with an exit code, the state to be tested would never have arisen.
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(Pg(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 77")), QStringLiteral("106"));

    // The next starts on that desk database.
    EstadoPrograma& e = Estado();
    // Points the program's local connection at the copy the killed process left, so the reads
    // through carpeta and the sending below work on that database.
    ASSERT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(copia.filePath(QStringLiteral("TeskPos.db"))), false));
    // The dangerous state: the server has credited the points, yet the desk's row still counts as
    // unsent and will be sent again.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));
    // The first start meets the row that was credited but not marked, and has to mark it without
    // adding points; the second finds it marked. Crediting again would show as 112 on the balance
    // or as 2:12 in the movements.
    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        ProcesarPendientesCliente(false);
        CompletarTrabajosPendientes();
        EXPECT_EQ(Pg(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 77")), QStringLiteral("106"));
        EXPECT_EQ(Pg(QStringLiteral("SELECT count(*) || ':' || sum(nPuntCant) FROM Acumulacion_Punto")), QStringLiteral("1:6"));
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("1"));
        EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    // Goes back to the fixture's own database, because the temporary folder with the copy is
    // deleted when this test's body ends, before TearDown runs.
    EXPECT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(carpeta.RutaBD()), false));
}

} // namespace
