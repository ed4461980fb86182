// A payment whose recording process is killed between its two sides: the desk's
// side stands with its work owed, and the next start (or synchronisation) writes
// the back office's row exactly once, and the payment's ticket, held back until
// then, prints once.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "core/tickets_pendientes.h"
#include "reprint_void/reimpresion.h"

using namespace teskpos;

namespace {

class CortePagoPg : public prueba::PagosPg {
protected:
    void Terminar(QProcess& proceso)
    {
        proceso.kill();
        ASSERT_TRUE(proceso.waitForFinished(10000));
        EXPECT_EQ(proceso.exitStatus(), QProcess::CrashExit);
    }
    void Completar()
    {
        // The next start: the work owed is done once, the ticket not printed announced.
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
        EXPECT_EQ(PgFilas(QStringLiteral("SELECT cSerieDocPago, NroDocPago, Monto::text, cCajaCodi, cOperCode FROM pagos")),
                  QStringList{QStringLiteral("PA5|000001|50.00|05|1")});
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
    }
};

// Killed while the back office commits: its transaction is gone, the desk's side
// stands with the work owed.
TEST_F(CortePagoPg, MuertoMientrasLaOficinaCentralConfirma)
{
    Pg(QStringLiteral("CREATE FUNCTION fn_lenta() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$"));
    Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER tr_lenta AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED "
                      "FOR EACH ROW EXECUTE FUNCTION fn_lenta()"));
    QProcess pago;
    pago.start(QStringLiteral(TESKPOS_CORTE_PAGO), {carpeta.Ruta(), prueba::CadenaServidor(base), QString()});
    ASSERT_TRUE(pago.waitForStarted());
    QElapsedTimer reloj;
    reloj.start();
    while (LocalValor(QStringLiteral("SELECT count(*) FROM OperacionParalela")) != QLatin1String("1")
           && reloj.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("1"));
    Terminar(pago);
    CortarConexionesHuerfanas();
    Pg(QStringLiteral("DROP TRIGGER tr_lenta ON pagos"));

    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));
    const QList<TrabajoPendiente> owed = TrabajosPendientes(kTrabajoPagoCuenta);
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(owed.first().cClave, QStringLiteral("05-1"));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela")),
              QStringList{QStringLiteral("12|PA5|1")});
    // The next start: nothing told of the ticket held back; once the work is done
    // it prints, once, and nothing is left to tell.
    prueba::RegistrarTicketsVentaFutura();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(salida.Trabajos(QStringLiteral("impresora2")).isEmpty());
    Completar();
    const QStringList impresos = salida.Trabajos(QStringLiteral("impresora2"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_TRUE(salida.Leer(QStringLiteral("impresora2/") + impresos[0]).contains("PA5-000001"));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(salida.Trabajos(QStringLiteral("impresora2")).size(), 1);
}

// Killed after both commits, while it removes the work owed: the back office has
// the row, and the owed work finds it instead of writing it again; the ticket
// prints then.
TEST_F(CortePagoPg, MuertoTrasAmbosCommits)
{
    QProcess pago;
    pago.start(QStringLiteral(TESKPOS_CORTE_PAGO), {carpeta.Ruta(), prueba::CadenaServidor(base), QStringLiteral("marca")});
    ASSERT_TRUE(pago.waitForStarted());
    ASSERT_TRUE(pago.waitForFinished(30000));
    EXPECT_EQ(pago.exitStatus(), QProcess::CrashExit) << pago.readAllStandardError().toStdString();
    CortarConexionesHuerfanas();

    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));
    EXPECT_EQ(TrabajosPendientes(kTrabajoPagoCuenta).size(), 1);
    // Its ticket, not printed before the stop, prints once the work is found done.
    prueba::RegistrarTicketsVentaFutura();
    Completar();
    ASSERT_EQ(salida.Trabajos(QStringLiteral("impresora2")).size(), 1);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(salida.Trabajos(QStringLiteral("impresora2")).size(), 1);
}

// Killed while printer 2 takes the ticket, after both commits: the next start
// tells it and prints it as it was built, under its number; the start after that
// has nothing to say.
TEST_F(CortePagoPg, MuertoAlImprimirSuTicketSeImprimeUnaVezAlArrancar)
{
    QProcess pago;
    pago.start(QStringLiteral(TESKPOS_CORTE_PAGO),
               {carpeta.Ruta(), prueba::CadenaServidor(base), QStringLiteral("impresion")});
    ASSERT_TRUE(pago.waitForFinished(30000));
    EXPECT_EQ(pago.exitStatus(), QProcess::CrashExit) << pago.readAllStandardError().toStdString();
    CortarConexionesHuerfanas();
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    const QByteArray cortado = prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("cortado.prn")));
    ASSERT_TRUE(cortado.contains("PA5-000001")) << cortado.toStdString();

    prueba::RegistrarTicketsVentaFutura();
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().ResponderSiNo(true);
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("PADE PA5-000001"))) << avisos[0].toStdString();
    const QStringList impresos = salida.Trabajos(QStringLiteral("impresora2"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(salida.Leer(QStringLiteral("impresora2/") + impresos[0]), cortado);

    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EstablecerAtencionTicketPendiente({});
    EXPECT_EQ(salida.Trabajos(QStringLiteral("impresora2")).size(), 1);
}

// Killed while the numbering message is up: the ticket went to the printer before
// it, under the number the message tells, and no start prints it again. The park
// gave the desk the series PA1, which desk 03 numbers in too; passing over the
// desk's own numbers shows nothing (the process would die at any message).
TEST_F(CortePagoPg, MuertoDuranteElMensajeDeNumeracionSuTicketYaSalio)
{
    const auto pagar = [this](const QString& punto) {
        QProcess pago;
        pago.start(QStringLiteral(TESKPOS_CORTE_PAGO), {carpeta.Ruta(), prueba::CadenaServidor(base), punto});
        EXPECT_TRUE(pago.waitForFinished(30000));
        return std::make_pair(pago.exitStatus(), pago.readAllStandardError());
    };
    carpeta.Ejecutar(prueba::SerieDelParque(kDocPADE, QStringLiteral("PA1")));
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    ASSERT_EQ(pagar(QString()).first, QProcess::NormalExit);
    ASSERT_EQ(pagar(QString()).first, QProcess::NormalExit);
    // The desk's counter set back (an older copy of its database): the next payment
    // is raised above the desk's own numbers, to 3, without a message.
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 1 WHERE cTipoDoc = '12'"));
    {
        const auto [estado, mensajes] = pagar(QStringLiteral("mensaje"));
        ASSERT_EQ(estado, QProcess::NormalExit) << mensajes.toStdString();
    }
    // Desk 03 records PA1-000004 meanwhile: the next payment of this desk is raised
    // to 5, with the message.
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES "
                      "('PA1', '000004', '02', '005', '000001', 1, '01', '2031-05-06', 10, 'N', 3.742, '03', 7)"));
    const auto [estado, mensajes] = pagar(QStringLiteral("mensaje"));
    EXPECT_EQ(estado, QProcess::CrashExit) << mensajes.toStdString();
    EXPECT_TRUE(mensajes.contains(" el 5 al documento")) << mensajes.toStdString();
    CortarConexionesHuerfanas();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCajaCodi || '|' || cSerieDocPago || '-' || NroDocPago FROM pagos ORDER BY NroDocPago")),
              (QStringList{QStringLiteral("05|PA1-000001"), QStringLiteral("05|PA1-000002"), QStringLiteral("05|PA1-000003"),
                           QStringLiteral("03|PA1-000004"), QStringLiteral("05|PA1-000005")}));
    QStringList tickets = QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files, QDir::Time | QDir::Reversed);
    ASSERT_EQ(tickets.size(), 4);
    bool quinto = false;
    for (const QString& t : tickets)
        quinto = quinto || prueba::LeerArchivo(carpeta.Archivo(QStringLiteral("spool2/") + t)).contains("PA1-000005");
    EXPECT_TRUE(quinto);

    prueba::RegistrarTicketsVentaFutura();
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EstablecerAtencionTicketPendiente({});
    EXPECT_TRUE(salida.Trabajos(QStringLiteral("impresora2")).isEmpty());
}

} // namespace
