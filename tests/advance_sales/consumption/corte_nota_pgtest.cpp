// A consumption note whose process is killed inside its recording: whatever the
// statement it died after, nothing of it stays (no number spent, no row, no
// correlative, no ticket), and the next note takes number 1. Killed after its
// commit: its ticket, printed or not, is printed exactly once.
#include <QProcess>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "core/impresion.h"
#include "reprint_void/reimpresion.h"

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
        salida_ = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus();
    }
    QString salida_; // what the last process wrote to its error output
    QStringList Tickets() const { return QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files); }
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
              QStringLiteral("1:NC5-1:15.0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto")), QStringLiteral("1"));
    EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files).size(), 1);
}

} // namespace

namespace {

// Killed while the printer takes the ticket, after the commit: the next start
// tells it and prints it as it was built, under its number; the start after that
// has nothing to say.
TEST_F(CorteNota, MuertaAlImprimirSuTicketSeImprimeUnaVezAlArrancar)
{
    const qint64 cCodVta = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    EXPECT_EQ(NotaEnOtroProceso(cCodVta, QStringLiteral("impresion")), QProcess::CrashExit) << salida_.toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT cDocSerie || '-' || cDocCodigo FROM OperacionParalela")), QStringLiteral("NC5-1"));
    const QByteArray cortado = prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("cortado.prn")));
    ASSERT_TRUE(cortado.contains("NC5-000001")) << cortado.toStdString();

    const QStringList avisos = Arrancar(1);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("N/C NC5-000001"))) << avisos[0].toStdString();
    ASSERT_EQ(Trabajos2().size(), 1);
    EXPECT_EQ(salida.Leer(QStringLiteral("spool2/") + Trabajos2()[0]), cortado);

    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_EQ(Trabajos2().size(), 1);
}

// Killed while the numbering message is up: the ticket went to the printer before
// it, and no start prints it again.
TEST_F(CorteNota, MuertaDuranteElMensajeDeNumeracionSuTicketYaSalio)
{
    // The park gave desks 05 and 07 one series for their notes.
    SerieDelParque(QStringLiteral("11"), QStringLiteral("NC9"));
    const qint64 cCodVta = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    ASSERT_EQ(NotaEnOtroProceso(cCodVta, QString()), QProcess::NormalExit);
    ASSERT_EQ(NotaEnOtroProceso(cCodVta, QString()), QProcess::NormalExit);
    // Desk 07's note NC9-3 reached the back office: the next note is raised to 4, with the message.
    ParalelaDeOtraCaja(QStringLiteral("07"), 1, 21, QStringLiteral("11"), QStringLiteral("NC9"), 3);
    EXPECT_EQ(NotaEnOtroProceso(cCodVta, QStringLiteral("mensaje")), QProcess::CrashExit);
    EXPECT_TRUE(salida_.contains(QStringLiteral("se asignará el 4 al documento"))) << salida_.toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT group_concat(cDocSerie || '-' || cDocCodigo, ' ') FROM OperacionParalela")),
              QStringLiteral("NC9-1 NC9-2 NC9-4"));
    const QStringList tickets = Tickets();
    ASSERT_EQ(tickets.size(), 3);
    EXPECT_TRUE(prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("spool2/") + tickets.last())).contains("NC9-000004"));

    EXPECT_TRUE(Arrancar(0).isEmpty());
    EXPECT_TRUE(Trabajos2().isEmpty());
}

} // namespace
