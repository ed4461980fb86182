// A closing's Z1 report whose process is killed while it prints is printed on,
// when the closing resumes, from its first block not handed over, under the same
// Z1 number and correlative: the printer gets every block once, the Z1 is counted
// once, the period has one snapshot. Killed before it is counted, it is composed
// again under the number it would have had.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_x1z1.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"

using namespace teskpos;

namespace {

class CorteReporte : public ::testing::Test {
protected:
    void SetUp() override
    {
        prueba::CargarDatosX1Z1(carpeta);
        // 120 more products sold: a Z1 of several blocks.
        QSqlQuery q(Estado().pcnnLocal.Bd());
        Estado().pcnnLocal.BeginTrans();
        for (int i = 0; i < 120; ++i) {
            q.exec(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta) VALUES "
                                  "('01', %1, 'P%1', 'P%1')").arg(1000 + i));
            q.exec(QStringLiteral("INSERT INTO Operacion (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
                                  "cOperTipo, cTurnoCodi, cDocTipo, dOperFech) VALUES (20, '01', %1, 1, 2.5, 1, '02', '02', "
                                  "'2024-07-08 17:00:00')")
                       .arg(1000 + i));
        }
        Estado().pcnnLocal.CommitTrans();
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("cola2"));
        Estado().pnFlagCortaPapelALT = 1;
        Estado().kPAR_IMPRESORA_ALTERNA = carpeta.Archivo(QStringLiteral("cola2/"));
        Estado().psCnnLogistica = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
        RegistrarReportesCaja();
    }

    // Prints the closing's Z1 in a process of its own killed at `punto`; true when
    // it was killed.
    bool ImprimirEnOtroProceso(const QString& punto)
    {
        carpeta.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QProcess p;
        p.start(QStringLiteral(TESKPOS_CORTE_REPORTE), {carpeta.Ruta(), punto});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitStatus() == QProcess::CrashExit;
    }
    QByteArray Recibido() const
    {
        QByteArray todo;
        for (const QString& t : prueba::ArchivosEn(carpeta.Archivo(QStringLiteral("cola2"))))
            todo += prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("cola2/") + t));
        return todo;
    }
    int Bloques() const { return static_cast<int>(prueba::ArchivosEn(carpeta.Archivo(QStringLiteral("cola2"))).size()); }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }

    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    prueba::PrincipalPrueba principal;
};

TEST_F(CorteReporte, UnZ1DetenidoSeReanudaConLoQueFaltaYSuMismoNumero)
{
    struct Caso {
        const char* punto;
        int bloquesAntes;  // printed before the stop (-1: all of them)
        int marcas;        // marker rows of kind 11 in the end
    };
    int total = 0;  // its blocks, all of them
    for (const Caso& c : {Caso{"pausa1", 1, 1}, Caso{"ultima", -1, 1}, Caso{"guardar", 0, 2}}) {
        SCOPED_TRACE(c.punto);
        const QString antesZ1 = Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 2"));
        ASSERT_EQ(antesZ1, QStringLiteral("7/20"));
        ASSERT_TRUE(ImprimirEnOtroProceso(QString::fromLatin1(c.punto)));
        const int antes = Bloques();
        if (c.bloquesAntes >= 0)
            EXPECT_EQ(antes, c.bloquesAntes);
        else
            EXPECT_GT(antes, 1);

        prueba::Dialogos().Limpiar();
        principal.iIntentoReporte = 1;
        EXPECT_TRUE(ReporteZ1Cierre(principal));
        if (total == 0)
            total = Bloques();
        EXPECT_EQ(Bloques(), total);
        EXPECT_GE(total, 3);
        if (c.bloquesAntes < 0)
            EXPECT_EQ(antes, total);  // stopped after its last block: nothing printed again
        const QByteArray recibido = Recibido();
        EXPECT_EQ(recibido.count("Z1 CHECK                             01"), 1);
        EXPECT_EQ(recibido.count("P1119 "), 1);
        EXPECT_EQ(recibido.count("C\xF3" "digo Rep. Z1: 000008"), 1);
        EXPECT_EQ(recibido.count("Correlativo: 000021"), 1);
        EXPECT_EQ(recibido.count(prueba::kInicioTrabajo), 1);
        // Counted once, one snapshot, the closing at its next step, nothing kept.
        EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("8/21"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp WHERE prn = 2")), QStringLiteral("1"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(CodigoRep) FROM CabeceraZ WHERE IdZ > 1")),
                  QStringLiteral("1/Código Rep. Z1: 000008"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 11 AND cOperFlagAbierto = 1")),
                  QString::number(c.marcas));
        EXPECT_EQ(Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QStringLiteral("3"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));

        // The next case starts from the same desk.
        for (const QString& t : prueba::ArchivosEn(carpeta.Archivo(QStringLiteral("cola2"))))
            QFile::remove(carpeta.Archivo(QStringLiteral("cola2/") + t));
        carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idz = 7, Imac = 500, idct = 20 WHERE prn = 2"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp WHERE prn = 2"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM DetalleZ WHERE IdZ > 1"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM CabeceraZ WHERE IdZ > 1"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cOperTipo = 11 AND cOperFlagAbierto = 1"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
    }
}

} // namespace
