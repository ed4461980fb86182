// A void killed at any row it writes leaves the local database as it was; let run
// to its end it leaves the whole void. (The process kills itself as SQLite is
// about to change its n-th row, for every n until the void completes.)
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "reprint_void/fixtura_anulacion.h"

using namespace teskpos;

namespace {

// Every row of the tables a void writes, as text.
QString Volcado(const QString& ruta)
{
    static int n = 0;
    const QString nombre = QStringLiteral("volcado_%1").arg(++n);
    QString texto;
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        bd.setDatabaseName(ruta);
        if (!bd.open())
            return QStringLiteral("<not opened>");
        for (const char* tabla : {"Operacion", "OperacionParalela", "OperacionParalelaProducto", "Acumulacion_Punto",
                                  "_Tmp1", "TicketPendiente"}) {
            QSqlQuery q(bd);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QString::fromLatin1(tabla))))
                return QStringLiteral("<failed>");
            texto += QString::fromLatin1(tabla) + QLatin1Char('\n');
            while (q.next()) {
                QStringList valores;
                for (int i = 0; i < q.record().count(); ++i)
                    valores << q.value(i).toString();
                texto += valores.join(u'|') + QLatin1Char('\n');
            }
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return texto;
}

class CorteAnulacion : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;

    // Runs the void of `codigo` on a copy of the folder's database, killed at row
    // `fila`; the copy's contents afterwards, and whether the void was recorded.
    std::pair<QString, bool> Anular(qint64 codigo, bool bParalela, int fila, bool* muerto)
    {
        QTemporaryDir copia;
        const QString bd = copia.filePath(QStringLiteral("TeskPos.db"));
        EXPECT_TRUE(QFile::copy(caja.carpeta.RutaBD(), bd));
        QProcess p;
        p.start(QStringLiteral(TESKPOS_CORTE_ANULACION),
                {copia.path(), QString::number(codigo), bParalela ? QStringLiteral("1") : QStringLiteral("0"),
                 QString::number(fila)});
        EXPECT_TRUE(p.waitForFinished(30000));
        *muerto = p.exitStatus() == QProcess::CrashExit;
        const bool grabada = !*muerto && p.exitCode() == 0;
        if (!*muerto && !grabada)
            ADD_FAILURE() << "exit " << p.exitCode() << ": " << p.readAllStandardError().toStdString();
        return {Volcado(bd), grabada};
    }

    // Kills the void at every row until it runs to its end; returns what the
    // whole void left and how many rows it wrote.
    std::pair<QString, int> AnularConCortes(qint64 codigo, bool bParalela)
    {
        // The database is in write-ahead mode: everything into the file before it is copied.
        caja.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString inicial = Volcado(caja.carpeta.RutaBD());
        for (int fila = 1; fila < 100; ++fila) {
            bool muerto = false;
            const auto [volcado, grabada] = Anular(codigo, bParalela, fila, &muerto);
            if (!muerto) {
                EXPECT_TRUE(grabada) << fila;
                EXPECT_NE(volcado, inicial);
                return {volcado, fila - 1};
            }
            EXPECT_EQ(volcado, inicial) << "killed at row " << fila;
            if (volcado != inicial)
                return {volcado, fila};
        }
        ADD_FAILURE() << "the void never completed";
        return {};
    }
};

// A sale that completes a liquidation: mirror rows, marks, the liquidation released.
TEST_F(CorteAnulacion, VentaDeLiquidacionTodoONada)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25),
                                      prueba::LineaVendida(2, QStringLiteral("ENT NINO"), 2, 15),
                                      prueba::LineaVendida(14, QStringLiteral("GASEOSA"), 1, 4)});
    caja.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = 3, cOperCodeAnula = 70 WHERE cOperCode = %1").arg(venta));
    prueba::DeskAnulacion::Paralela liq;
    liq.codigo = 70;
    liq.tipo = 24;
    liq.docTipo = QStringLiteral("14");
    caja.GrabarParalela(liq);
    caja.DineroDe(liq, 25);
    prueba::DeskAnulacion::Paralela nc;
    nc.codigo = 71;
    nc.tipo = 21;
    nc.estado = QStringLiteral("2");
    nc.rela = 70;
    caja.GrabarParalela(nc);

    const auto [final, filas] = AnularConCortes(venta, false);

    EXPECT_GE(filas, 8); // three mirror rows, four marks, the release, the correlative, the ticket owed
    EXPECT_TRUE(final.contains(QStringLiteral("71|21|")));
    EXPECT_FALSE(final.contains(QStringLiteral("70|24|")));
}

// A parallel operation with a card: its void row, its mark, its money row and the
// queued accrual of its document taken out of the queue.
TEST_F(CorteAnulacion, OperacionParalelaTodoONada)
{
    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 80;
    oc.tarjeta = QStringLiteral("00001234");
    caja.GrabarParalela(oc);
    caja.LineaParalela(80, 1, 2, 25);
    caja.DineroParalela(80, QStringLiteral("10"), 50);
    caja.Ejecutar(QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, nTarjNumb, nPuntCant, cDocTipo, cDocSerie, "
                                 "cDocCodigo, cSincroFlag) VALUES (10, 1, '00001234', 5, '10', 'OC1', 1, 0)"));

    const auto [final, filas] = AnularConCortes(80, true);

    EXPECT_GE(filas, 5);
    EXPECT_TRUE(final.contains(QStringLiteral("ANULACION")));
    // Out of the queue (never to be sent), kept for the reprint.
    EXPECT_EQ(final.section(QStringLiteral("Acumulacion_Punto\n"), 1).section(QStringLiteral("_Tmp1\n"), 0, 0),
              QStringLiteral("10|1||00001234||5|||10|OC1|1|2|\n"));
}

} // namespace
