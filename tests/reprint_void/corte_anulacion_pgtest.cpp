// A card sale whose points reached the customer database (100 + 5), voided by a
// process killed at each row it writes, before and after its commit, with both
// servers up: once the void committed, the points are taken back exactly once (by
// the stopped process or by the next start, however often the next start runs);
// a void killed before its commit takes nothing back. With the customer database
// down at the void, the reversal stays owed and the next start with it up takes
// the points back once.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/fixtura_anulacion.h"

using namespace teskpos;

namespace {

class CorteAnulacionPg : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    QString baseLogistica;

    void SetUp() override
    {
        baseLogistica = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        // 2 x 25.50: 51.00 earns five points (one per 10.00), queued with the sale.
        venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)}, {}, kVentaCash,
                            QStringLiteral("1234"), QStringLiteral("1"));
        caja.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    void TearDown() override { OlvidarEjecutoresTrabajo(); }

    // A customer database with the holder of card 00001234 at site 1 (100 points)
    // and the rule 20 / 2.
    QString BaseCliente()
    {
        const QString base = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        QSqlDatabase bd = prueba::ConectarPg(base);
        QSqlQuery q(bd);
        for (const char* sql : {"INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 20, 2)",
                                "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, iTipo, nPuntCant) VALUES (10, 1, 'C', 1, 100)",
                                "INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) VALUES ('00001234', 1, 10, now())"})
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
        return base;
    }
    // Each stop gets a customer database of its own, dropped once looked at.
    static void Borrar(const QString& base)
    {
        QSqlDatabase admin = prueba::ConectarPg(QStringLiteral("postgres"));
        QSqlQuery q(admin);
        EXPECT_TRUE(q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base))) << q.lastError().text().toStdString();
    }
    QString Saldo(const QString& base)
    {
        QSqlDatabase bd = prueba::ConectarPg(base);
        QSqlQuery q(bd);
        if (!q.exec(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 10 AND IdLocal = 1")) || !q.next())
            return QStringLiteral("<error>");
        return q.value(0).toString();
    }

    // A copy of the desk's database in `copia` whose queued points were sent to
    // the customer database `cliente` (as start-up sends them).
    void CopiaConPuntosEnviados(const QTemporaryDir& copia, const QString& cliente)
    {
        EXPECT_TRUE(QFile::copy(caja.carpeta.RutaBD(), copia.filePath(QStringLiteral("TeskPos.db"))));
        EstadoPrograma& e = Estado();
        EXPECT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(copia.filePath(QStringLiteral("TeskPos.db"))), false));
        e.psCnnCliente = prueba::CadenaServidor(cliente);
        e.pbClienteFueraLinea = false;
        ProcesarPendientesCliente(false);
        EXPECT_EQ(Saldo(cliente), QStringLiteral("105"));
        EXPECT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(caja.carpeta.RutaBD()), false));
        DetenerServidores();
    }

    // Voids the sale in a process of its own, on the copy of the desk's database in
    // `copia`, killed at row `fila`; true when it was killed.
    bool AnularEnOtroProceso(const QTemporaryDir& copia, int fila, const QString& cliente)
    {
        QProcess p;
        p.start(QStringLiteral(TESKPOS_CORTE_ANULACION),
                {copia.path(), QString::number(venta), QStringLiteral("0"), QString::number(fila), cliente,
                 prueba::CadenaServidor(baseLogistica)});
        EXPECT_TRUE(p.waitForFinished(60000));
        if (p.exitStatus() != QProcess::CrashExit)
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::CrashExit;
    }

    // The next start on that copy: what is owed is done, here twice. Whether the
    // void was recorded there.
    bool Arrancar(const QTemporaryDir& copia, const QString& cliente)
    {
        EstadoPrograma& e = Estado();
        EXPECT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(copia.filePath(QStringLiteral("TeskPos.db"))), false));
        e.psCnnCliente = prueba::CadenaServidor(cliente);
        e.psCnnLogistica = prueba::CadenaServidor(baseLogistica);
        e.pbClienteFueraLinea = false;
        RegistrarTrabajosAnulacion();
        RegistrarEnvioPuntos();
        ProcesarPendientesCliente(false);
        CompletarTrabajosPendientes();
        ProcesarPendientesCliente(false);
        CompletarTrabajosPendientes();
        const bool anulada = caja.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperCodeAnula = %1").arg(venta))
                             != QStringLiteral("0");
        EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
        EXPECT_TRUE(DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(caja.carpeta.RutaBD()), false));
        DetenerServidores();
        return anulada;
    }

    qint64 venta = 0;
};

TEST_F(CorteAnulacionPg, LosPuntosSeDevuelvenUnaVezSeaDondeSeaQueSeDetenga)
{
    int despues = 0;  // stops after the void's commit
    for (int fila = 1; fila < 60; ++fila) {
        SCOPED_TRACE(fila);
        const QString cliente = BaseCliente();
        QTemporaryDir copia;
        CopiaConPuntosEnviados(copia, cliente);
        const bool muerto = AnularEnOtroProceso(copia, fila, prueba::CadenaServidor(cliente));
        const bool anulada = Arrancar(copia, cliente);
        EXPECT_EQ(Saldo(cliente), anulada ? QStringLiteral("100") : QStringLiteral("105"));
        Borrar(cliente);
        if (muerto && anulada)
            ++despues;
        if (!muerto) {
            EXPECT_TRUE(anulada);
            break;
        }
    }
    // The stops after the commit were tried: between the customer database's
    // commit and the desk's knowing it.
    EXPECT_GE(despues, 2);
}

TEST_F(CorteAnulacionPg, ConLaBaseDeClientesCaidaQuedaDebidaYSeHaceAlArrancar)
{
    const QString cliente = BaseCliente();
    QTemporaryDir copia;
    CopiaConPuntosEnviados(copia, cliente);
    ASSERT_FALSE(AnularEnOtroProceso(copia, 0, prueba::CadenaServidorCaido()));
    EXPECT_EQ(Saldo(cliente), QStringLiteral("105"));
    EXPECT_TRUE(Arrancar(copia, cliente));
    EXPECT_EQ(Saldo(cliente), QStringLiteral("100"));
}

} // namespace
