// A sale whose process is killed after its commit and before its ticket printed:
// the sale stays, and the next start says which ticket is owed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

class CorteVenta : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;

    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES')"));
    }

    // The printer queue's program: kills the recording process while it prints.
    void ColaQueMata()
    {
        QFile lp(carpeta.Archivo(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\nkill -9 $PPID\nsleep 5\n");
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Records one sale in a process of its own; true when that process was killed.
    bool VenderEnOtroProceso(const QString& puerto, bool bCola = false)
    {
        QProcess venta;
        QStringList argumentos{carpeta.Ruta(), puerto};
        if (bCola)
            argumentos << QStringLiteral("cola");
        venta.start(QStringLiteral(TESKPOS_CORTE_VENTA), argumentos);
        EXPECT_TRUE(venta.waitForFinished(30000));
        return venta.exitStatus() == QProcess::CrashExit;
    }

    // Records one sale in a process of its own whose ticket goes through the print
    // queue, and kills it once the queue's worker is done with the ticket, before
    // the window's thread (hung meanwhile) heard of its outcome.
    void VenderYCortarTrasLaCola(const QString& puerto)
    {
        QProcess venta;
        venta.start(QStringLiteral(TESKPOS_CORTE_VENTA), {carpeta.Ruta(), puerto, QStringLiteral("colgada")});
        ASSERT_TRUE(venta.waitForStarted());
        QByteArray salida;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (salida += venta.readAllStandardOutput()).contains("cola vacia"); }, 20000))
            << venta.readAllStandardError().toStdString();
        venta.kill();
        venta.waitForFinished();
    }
};

TEST_F(CorteVenta, UnaVentaSinTicketPorUnCorteSeAnunciaAlArrancarConSuNumero)
{
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte")));

    // The sale is stored whole: its line, its money row, its number.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 1")), QStringLiteral("2"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("1"));

    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
    // Said once: the next start has nothing to say.
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(CorteVenta, ConLaColaDeImpresionTambienSeAnuncia)
{
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte"), true));
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
}

TEST_F(CorteVenta, UnTicketImpresoNoSeAnuncia)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/"))));
    EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/"))));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
}

TEST_F(CorteVenta, UnTicketQueNoSePudoImprimirYaSeDijoYNoSeVuelveAAnunciar)
{
    // A port that names nothing: the recording says the ticket did not print.
    ASSERT_FALSE(VenderEnOtroProceso(QStringLiteral("NOESUNPUERTO")));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// The print queue's worker notes the ticket as soon as the printer took it, and
// only then: a stop once the worker is done and before the outcome reaches the
// window's thread leaves a printed ticket quiet and announces one that failed.
TEST_F(CorteVenta, TrasLaColaYAntesDeQueLaVentanaSeEntereSoloSeAnunciaElQueNoSeImprimio)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    // The printer's program refuses every job.
    QFile lp(carpeta.Archivo(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write("#!/bin/sh\necho 'impresora apagada' >&2\nexit 1\n");
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Caso {
        QString puerto;
        const char* documento;
        bool bImprime;
    };
    for (const Caso& caso : {Caso{carpeta.Archivo(QStringLiteral("spool/")), "005-000001", true},
                             Caso{QStringLiteral("cups:apagada"), "005-000002", false}}) {
        SCOPED_TRACE(caso.documento);
        VenderYCortarTrasLaCola(caso.puerto);
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
        prueba::Dialogos().Limpiar();
        const QStringList avisos = AnunciarTicketsPendientes();
        if (caso.bImprime) {
            EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
            EXPECT_TRUE(prueba::Dialogos().Registro().empty());
        } else {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(avisos[0].contains(QString::fromLatin1(caso.documento))) << avisos[0].toStdString();
            // Once.
            EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        }
    }
}

// The same stop while the journal cannot be written (a folder in its place): the
// worker, unable to note the ticket the printer took, marked its row itself before
// it handed the outcome on, so no start offers it again; the first start that can
// write the journal notes it there and lets the row go.
TEST_F(CorteVenta, SinPoderEscribirElDiarioUnTicketImpresoPorLaColaNoSeVuelveAOfrecer)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    ASSERT_TRUE(QDir().mkpath(diario));
    VenderYCortarTrasLaCola(carpeta.Archivo(QStringLiteral("spool/")));
    ASSERT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) || '|' || count(dAtendido) FROM TicketPendiente")),
              QStringLiteral("1|1"));

    // The next start, the journal mended: nothing is offered or said.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_EQ(QString::fromUtf8(prueba::LeerArchivo(diario)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
}

// A ticket of the print queue is noted once, by the worker: the window's thread,
// told later, writes (and syncs) nothing more.
TEST_F(CorteVenta, UnTicketDeLaColaSeAnotaUnaSolaVez)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    QFile diario(carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
    ASSERT_TRUE(diario.open(QIODevice::ReadOnly));
    QStringList notas;
    for (const QByteArray& linea : diario.readAll().split('\n'))
        if (!linea.trimmed().isEmpty())
            notas << QString::fromUtf8(linea);
    ASSERT_EQ(notas.size(), 2) << notas.join(u'|').toStdString();
    EXPECT_NE(notas[0], notas[1]);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// The notes outlive the start that deleted the rows: a desk database restored
// from a copy brings the rows of printed tickets back, and they are not
// announced; a ticket recorded under the same code after the restore that did not
// print is.
TEST_F(CorteVenta, UnaCopiaRestauradaNoAnunciaLosTicketsImpresos)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    carpeta.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString copia = carpeta.Archivo(QStringLiteral("copia.db"));
    ASSERT_TRUE(QFile::copy(carpeta.RutaBD(), copia));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());

    // The copy comes back in place of the database.
    DBAdmin().CerrarBD(Estado().pcnnLocal);
    ASSERT_TRUE(QFile::remove(carpeta.RutaBD()));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-wal"));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
    ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLocal, CadenaConexionLocal(carpeta.RutaBD()), false));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // Restored once more; this time the same code's ticket does not print.
    DBAdmin().CerrarBD(Estado().pcnnLocal);
    ASSERT_TRUE(QFile::remove(carpeta.RutaBD()));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-wal"));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
    ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLocal, CadenaConexionLocal(carpeta.RutaBD()), false));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM TicketPendiente"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 0"));
    // (A later second: the new ticket's row differs from the printed one's only
    // by its date.)
    QTest::qWait(1100);
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte"), true));
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
}

} // namespace
