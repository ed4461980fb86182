// Ten desks, each its own process with its own database, start their day (with
// the start-up synchronisation), then close the day and synchronise at the same
// moment against one back office: every line arrives once, every desk's record of
// the synchronisation and its movements are kept, and no desk is shown an error.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "sync/sincro_prueba.h"

namespace {

constexpr int kCajas = 10;
constexpr int kVentas = 30; // two lines each

class CajasALaVez : public ::testing::Test, public prueba::OficinaPrueba {
protected:
    void SetUp() override { Crear(); }
    void TearDown() override { Cerrar(); }
};

TEST_F(CajasALaVez, DiezCajasCierranYSincronizanALaVez)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString senal = dir.filePath(QStringLiteral("ya"));
    std::vector<std::unique_ptr<QProcess>> cajas;
    std::vector<QByteArray> salidas(kCajas);
    for (int i = 0; i < kCajas; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(TESKPOS_CAJA_SINCRO),
                 {dir.filePath(QStringLiteral("caja%1").arg(i)), prueba::CadenaServidor(base), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')),
                  QString::number(kVentas), senal});
        ASSERT_TRUE(p->waitForStarted());
        cajas.push_back(std::move(p));
    }
    // Every desk has recorded its day.
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kCajas; ++i) {
        while (!salidas[i].contains("listo\n") && reloj.elapsed() < 240000) {
            cajas[i]->waitForReadyRead(100);
            salidas[i] += cajas[i]->readAllStandardOutput();
            ASSERT_NE(cajas[i]->state(), QProcess::NotRunning) << i << ": " << cajas[i]->readAllStandardError().toStdString();
        }
        ASSERT_TRUE(salidas[i].contains("listo\n")) << i;
    }
    // All of them close at once.
    {
        QFile f(senal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (int i = 0; i < kCajas; ++i) {
        ASSERT_TRUE(cajas[i]->waitForFinished(240000)) << i;
        salidas[i] += cajas[i]->readAllStandardOutput();
        EXPECT_EQ(cajas[i]->exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(cajas[i]->exitCode(), 0) << i << ":\n" << salidas[i].toStdString() << cajas[i]->readAllStandardError().toStdString();
    }

    // Every line once, under its desk; every desk's closing and record kept.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), kCajas * kVentas * 2);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(DISTINCT (cCajaCodi, cOperIdLocal)) FROM Operacion")), kCajas * kVentas * 2);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT count(*) FROM (SELECT cCajaCodi FROM Operacion GROUP BY cCajaCodi"
                                     " HAVING count(*) = %1) x")
                          .arg(kVentas * 2)),
              QStringList{QString::number(kCajas)});
    // Two records a desk: its start-up synchronisation's and its closing's, which
    // counts the day's lines.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(DISTINCT cCajaCodi) FROM SincronizacionCaja")), kCajas);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja")), kCajas * 2);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT DISTINCT nOperaciones FROM SincronizacionCaja s WHERE dFechSincro ="
                                     " (SELECT max(dFechSincro) FROM SincronizacionCaja t WHERE t.cCajaCodi = s.cCajaCodi)")),
              QStringList{QString::number(kVentas * 2)});
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ")), kCajas);
    // Each desk's movements: its two articles, its own quantities.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM MovimientoVenta")), kCajas * 2);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT DISTINCT nCantidad::float8 FROM MovimientoVenta WHERE cCodArtic = '000013'")),
              QStringList{QString::number(kVentas)});
}

} // namespace
