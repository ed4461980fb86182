// A liquidation whose process is killed: inside its transactions (whatever the
// local statement it died after, nothing of it stays on either side and the next
// one takes number 1), and between the desk's commit and the back office's (the
// LIQPAD stays at the desk with the back office's mark owed, which the next start
// writes exactly once; its ticket held back meanwhile prints then, once); and
// after both commits, while its ticket prints or while the numbering message is
// up (the ticket prints exactly once).
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "reprint_void/reimpresion.h"

using namespace teskpos;

namespace {

constexpr int kLlave = 4343;

class CorteLiquidacion : public prueba::MesaVentaFutura {
protected:
    prueba::ServidorDePrueba bloqueo; // the test's second connection, which holds the lock
    qint64 fade = 0;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        bloqueo.Abrir(pg.nombre);
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
        // A FADE with two notes (codes 1 and 2), recorded and printed by this desk.
        fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
        ASSERT_TRUE(Nota(fade, {{17, 3}}).bGrabada);
    }

    QStringList Tickets() const { return QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files); }
    QString Oficina()
    {
        return pg.Valor(QStringLiteral("SELECT bLiquidado || '|' || coalesce(cCajaLiquidacion, '') || '|' ||"
                                       " coalesce(cOperCodeLiquidacion::text, '') FROM venta01 WHERE cCodVta = %1")
                            .arg(fade));
    }
    QString Estados() const
    {
        return Local(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado, ' ') FROM (SELECT cOperCode,"
                                    " cEstado FROM OperacionParalela ORDER BY cOperCode)"));
    }
    // This process as the desk's next start: the tickets owed told and offered
    // (each offer answered Yes).
    QStringList Arrancar(int ofrecidos)
    {
        prueba::RegistrarTicketsVentaFutura();
        EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
        prueba::Dialogos().Limpiar();
        for (int i = 0; i < ofrecidos; ++i)
            prueba::Dialogos().ResponderSiNo(true);
        const QStringList avisos = AnunciarTicketsPendientes();
        EstablecerAtencionTicketPendiente({});
        return avisos;
    }
    void Lanzar(QProcess& p, const QString& punto)
    {
        p.start(QStringLiteral(TESKPOS_CORTE_VENTA_FUTURA), {carpeta.Ruta(), prueba::CadenaServidor(pg.nombre),
                                                              QStringLiteral("liquidacion"), QString::number(fade), punto});
        ASSERT_TRUE(p.waitForStarted());
    }
    // The back office learns of a dead desk: its session, and its transaction, go.
    void SinSesionesDeOtros()
    {
        pg.Ejecutar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname ="
                                   " current_database() AND pid <> pg_backend_pid() AND pid <> %1")
                        .arg(bloqueo.Valor(QStringLiteral("SELECT pg_backend_pid()"))));
        QElapsedTimer reloj;
        reloj.start();
        while (pg.Valor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"))
                   != QLatin1String("2")
               && reloj.elapsed() < 10000)
            QThread::msleep(20);
    }
};

TEST_F(CorteLiquidacion, UnCorteDentroDeLaGrabacionNoDejaNada)
{
    const QString correlativo = Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2"));
    const QStringList tickets = Tickets();
    const QString sinImprimir = Local(QStringLiteral("SELECT count(*) FROM TicketPendiente"));
    // This process's own connection to the back office is let go, so that nothing
    // of this desk holds the document while the other process works.
    DetenerServidores();
    for (const char* punto : {"numero", "fila", "marca", "correlativo", "pendiente", "trabajo"}) {
        SCOPED_TRACE(punto);
        QProcess p;
        Lanzar(p, QString::fromLatin1(punto));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
        SinSesionesDeOtros();
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("0"));
        EXPECT_EQ(Estados(), QStringLiteral("1:1 2:1"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc = '14'")), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), correlativo);
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TicketPendiente")), sinImprimir);
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
        EXPECT_EQ(Tickets(), tickets);
        EXPECT_EQ(Oficina(), QStringLiteral("0||"));
    }
    // Not stopped: the same liquidation goes through, numbered 1, on both sides.
    QProcess p;
    Lanzar(p, QString());
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT cOperCode || ':' || cDocSerie || '-' || cDocCodigo FROM OperacionParalela"
                                   " WHERE cOperTipo = 24")),
              QStringLiteral("3:LQ5-1"));
    EXPECT_EQ(Estados(), QStringLiteral("1:2 2:2 3:2"));
    EXPECT_EQ(Oficina(), QStringLiteral("1|05|3"));
    EXPECT_EQ(Tickets().size(), tickets.size() + 1);
}

TEST_F(CorteLiquidacion, UnCorteEntreLasDosConfirmacionesSeCompletaAlArrancar)
{
    const QStringList tickets = Tickets();
    const int sinImprimir = Local(QStringLiteral("SELECT count(*) FROM TicketPendiente")).toInt();
    DetenerServidores();
    // The back office's commit waits while the test holds the lock.
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION espera() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN PERFORM pg_advisory_xact_lock(%1); RETURN NEW; END $$")
                    .arg(kLlave));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER espera AFTER UPDATE ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION espera()"));
    bloqueo.Ejecutar(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLlave));
    QProcess p;
    Lanzar(p, QString());
    // Killed once the desk committed (its work owed is there) and the back office
    // waits at its commit.
    QElapsedTimer reloj;
    reloj.start();
    const auto listo = [&] {
        return Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")) == QLatin1String("1")
               && pg.Valor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND wait_event_type = 'Lock'"))
                      == QLatin1String("1");
    };
    while (!listo() && reloj.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(listo()) << p.readAllStandardError().toStdString();
    p.kill();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    SinSesionesDeOtros();
    bloqueo.Ejecutar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLlave));
    pg.Ejecutar(QStringLiteral("DROP TRIGGER espera ON venta01"));

    // The LIQPAD is the desk's, the mark is owed, nothing printed, the ticket owed.
    EXPECT_EQ(Local(QStringLiteral("SELECT cOperCode || ':' || cDocSerie || '-' || cDocCodigo FROM OperacionParalela"
                                   " WHERE cOperTipo = 24")),
              QStringLiteral("3:LQ5-1"));
    EXPECT_EQ(Estados(), QStringLiteral("1:2 2:2 3:2"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cTipo || '|' || cClave FROM TrabajoPendiente")),
              kTrabajoLiquidacionVentaFutura + QStringLiteral("|05-3"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TicketPendiente")).toInt(), sinImprimir + 1);
    EXPECT_EQ(Tickets(), tickets);
    EXPECT_EQ(Oficina(), QStringLiteral("0||"));

    // The next start tells nothing of the ticket held back, writes the mark, once,
    // and the ticket prints then, once; a second run finds nothing to do.
    RegistrarTrabajoLiquidacionVentaFutura();
    const QStringList notas = Trabajos2(); // this process printed the notes' tickets
    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_EQ(Trabajos2(), notas);
    const ResumenTrabajos resumen = CompletarTrabajosPendientes();
    EXPECT_EQ(resumen.hechos, 1);
    EXPECT_EQ(resumen.pendientes, 0);
    EXPECT_EQ(Oficina(), QStringLiteral("1|05|3"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
    ASSERT_EQ(Trabajos2().size(), notas.size() + 1);
    EXPECT_TRUE(salida.Leer(QStringLiteral("spool2/") + Trabajos2().last()).contains(" LQ5-000001"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_EQ(Trabajos2().size(), notas.size() + 1);
    EXPECT_EQ(Oficina(), QStringLiteral("1|05|3"));

    // And the document is not liquidated a second time.
    Liquidacion l;
    l.cboTipoDocumento3 = 0;
    l.txtTXL[0] = QString::number(fade);
    ASSERT_EQ(CmdAdd_Click(l), CargaLiquidacion::Hecha);
    prueba::Dialogos().Limpiar();
    AccesoSupervisor acceso;
    EXPECT_FALSE(RegistrarLiquidacion(l, acceso, nullptr).bGrabada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeDocumentoLiquidado(QStringLiteral("FADE 005-000001"))});
}

// Killed while printer 2 takes the ticket, after both commits: the next start
// tells it and prints it as it was built, under its number (a LIQPAD, which the
// reprint window refuses); the start after that has nothing to say.
TEST_F(CorteLiquidacion, MuertaAlImprimirSuTicketSeImprimeUnaVezAlArrancar)
{
    const QStringList notas = Trabajos2(); // this process printed the notes' tickets
    DetenerServidores();
    QProcess p;
    Lanzar(p, QStringLiteral("impresion"));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
    SinSesionesDeOtros();
    EXPECT_EQ(Oficina(), QStringLiteral("1|05|3"));
    const QByteArray cortado = prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("cortado.prn")));
    ASSERT_TRUE(cortado.contains(" LQ5-000001")) << cortado.toStdString();

    const QStringList avisos = Arrancar(1);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("LIQPAD LQ5-000001"))) << avisos[0].toStdString();
    ASSERT_EQ(Trabajos2().size(), notas.size() + 1);
    EXPECT_EQ(salida.Leer(QStringLiteral("spool2/") + Trabajos2().last()), cortado);
    EXPECT_FALSE(prueba::Dialogos().Textos().contains(QStringLiteral("El número de transacción no existe.")));

    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_EQ(Trabajos2().size(), notas.size() + 1);
}

// Killed while the numbering message is up (another desk holds the number, in a
// series the park gave both): the ticket went to the printer before it, and no
// start prints it again.
TEST_F(CorteLiquidacion, MuertaDuranteElMensajeDeNumeracionSuTicketYaSalio)
{
    // The park gave desks 05 and 07 the series LQ9 for their LIQPADs; desk 07's LQ9-1 reached the back office.
    SerieDelParque(QStringLiteral("14"), QStringLiteral("LQ9"));
    ParalelaDeOtraCaja(QStringLiteral("07"), 1, 24, QStringLiteral("14"), QStringLiteral("LQ9"), 1);
    const QStringList tickets = Tickets();
    const int impresos = static_cast<int>(Trabajos2().size());
    DetenerServidores();

    QProcess p;
    Lanzar(p, QStringLiteral("mensaje"));
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("se asignará el 2 al documento"))) << error.toStdString();
    SinSesionesDeOtros();
    ASSERT_EQ(Tickets().size(), tickets.size() + 1);
    QString nuevo;
    for (const QString& t : Tickets())
        if (!tickets.contains(t))
            nuevo = t;
    EXPECT_TRUE(prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("spool2/") + nuevo)).contains(" LQ9-000002"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cOperCode || ':' || cDocSerie || '-' || cDocCodigo FROM OperacionParalela"
                                   " WHERE cOperTipo = 24")),
              QStringLiteral("3:LQ9-2"));
    EXPECT_EQ(Oficina(), QStringLiteral("1|05|3"));

    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_EQ(static_cast<int>(Trabajos2().size()), impresos);
}

} // namespace
