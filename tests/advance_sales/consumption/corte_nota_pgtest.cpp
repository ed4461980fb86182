// A consumption note whose process is killed inside its recording: whatever the
// statement it died after, nothing of it stays (no number spent, no row, no
// correlative, no ticket), and the next note takes number 1.
#include <QProcess>

#include "advance_sales/consumption/venta_futura_prueba.h"

using namespace teskpos;

namespace {

class CorteNota : public prueba::MesaVentaFutura {
protected:
    // The note recorded by a process of its own, killed after `punto`.
    QProcess::ExitStatus NotaEnOtroProceso(qint64 cCodVta, const QString& punto)
    {
        QProcess p;
        p.start(QStringLiteral(TESKPOS_CORTE_VENTA_FUTURA),
                {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre), QStringLiteral("nota"), QString::number(cCodVta),
                 punto});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitStatus();
    }
};

TEST_F(CorteNota, UnCorteDentroDeLaGrabacionNoDejaNada)
{
    const qint64 cCodVta = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    const QString correlativo = Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2"));
    // The FADE's own row (its ticket printed) stays until the next recording of this run.
    const QString sinImprimir = Local(QStringLiteral("SELECT count(*) FROM TicketPendiente"));
    for (const char* punto : {"numero", "fila", "linea", "correlativo", "pendiente"}) {
        SCOPED_TRACE(punto);
        EXPECT_EQ(NotaEnOtroProceso(cCodVta, QString::fromLatin1(punto)), QProcess::CrashExit);
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto")), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc = '11'")), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), correlativo);
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TicketPendiente")), sinImprimir);
        EXPECT_TRUE(QDir(carpeta.Archivo(QStringLiteral("spool2"))).isEmpty());
    }
    // Not stopped: the same note goes through, numbered 1.
    EXPECT_EQ(NotaEnOtroProceso(cCodVta, QString()), QProcess::NormalExit);
    EXPECT_EQ(Local(QStringLiteral("SELECT cOperCode || ':' || cDocSerie || '-' || cDocCodigo || ':' || nMontoSoles"
                                   " FROM OperacionParalela")),
              QStringLiteral("1:NC1-1:15.0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto")), QStringLiteral("1"));
    EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files).size(), 1);
}

} // namespace
