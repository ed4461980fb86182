// Payments on account when desks and the back office interleave: two desks that
// number a payment in their own series, and in a series the park gave both (where
// the rest of the collisions happen), at the same moment; a payment whose
// back-office side is owed
// while another desk takes its number (and the desk is killed between the work's
// two commits), or takes it and voids it; the void of a payment this desk still
// owes the back office; what this desk still owes counting in its own checks; the
// work owed writing a payment on a document changed from elsewhere meanwhile; a
// dollar document paid at a higher rate; one rounding of balances on both sides;
// the ticket's balance read while recording; and a campaign of kills on two desks,
// after which no number of a series is on the back office twice and every ticket
// printed once.
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/cuenta_corriente.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/anulacion_servidor.h"
#include "reprint_void/frmAnulaTransaccion.h"
#include "reprint_void/vista_anulacion.h"
#include "core/servidores.h"
#include "support/proxy_tcp.h"
#include "support/retencion_prueba.h"
#include "support/sesion_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

using prueba::EntradaDe;

constexpr int kLlave = 5151;

// Desk "07": a program folder of its own, paying in a process of its own.
class OtraCaja {
public:
    // With `seriePagos`, the park gave it that series for its payments in cash.
    explicit OtraCaja(const QString& seriePagos = {})
    {
        QStringList scripts{prueba::Repo(QStringLiteral("db/local/schema.sql")),
                            prueba::Repo(QStringLiteral("db/local/seed.sql")),
                            prueba::Repo(QStringLiteral("db/demo/local_demo.sql"))};
        if (!seriePagos.isEmpty()) {
            QFile serie(dir_.filePath(QStringLiteral("serie.sql")));
            EXPECT_TRUE(serie.open(QIODevice::WriteOnly));
            serie.write(prueba::SerieDelParque(kDocPADE, seriePagos).toUtf8() + ";\n");
            serie.close();
            scripts << serie.fileName();
        }
        EXPECT_TRUE(prueba::CrearBaseLocal(dir_.filePath(QStringLiteral("TeskPos.db")), scripts));
        QDir(dir_.path()).mkpath(QStringLiteral("spool2"));
    }
    // Starts its payment of `monto` soles (50.00 unless told) on the FADE 005-000001
    // (or the document of `tipo` and `numero` of series 005); with `punto`
    // "anula" it voids that payment then.
    void EmpezarPago(const QString& base, const QString& punto = {}, const QString& monto = QStringLiteral("50.00"),
                     const QString& tipo = QStringLiteral("01"), const QString& numero = QStringLiteral("000001"))
    {
        proceso_.start(QStringLiteral(TESKPOS_CORTE_PAGO),
                       {dir_.path(), prueba::CadenaServidor(base), punto, QStringLiteral("07"), monto, tipo, numero});
        EXPECT_TRUE(proceso_.waitForStarted());
    }
    // Its exit code once it ended (the payment recorded with both sides written: 0).
    int Terminar()
    {
        EXPECT_TRUE(proceso_.waitForFinished(60000));
        const int codigo = proceso_.exitCode();
        EXPECT_EQ(codigo, 0) << proceso_.readAllStandardError().toStdString();
        return codigo;
    }
    int Pagar(const QString& base, const QString& punto = {}, const QString& monto = QStringLiteral("50.00"),
              const QString& tipo = QStringLiteral("01"), const QString& numero = QStringLiteral("000001"))
    {
        EmpezarPago(base, punto, monto, tipo, numero);
        return Terminar();
    }
    QString Ruta() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess proceso_;
};

class PagosEntreCajas : public prueba::PagosPg {
protected:
    void TearDown() override
    {
        AvisosTrabajos(); // read, so that nothing carries over
        prueba::PagosPg::TearDown();
    }

    // A payment of this desk whose back-office side is owed.
    ResultadoPagoCuenta PagoPendiente(const EntradaPago& e)
    {
        const ResultadoPagoCuenta r = Pagar(e);
        EXPECT_TRUE(r.bGrabado && r.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();
        return r;
    }

    // 100.00 in cash on factura 005-000001, its back-office side owed.
    ResultadoPagoCuenta PagoPendienteDe100()
    {
        return PagoPendiente(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                       kFormaEfectivo, kMonedaSoles, QStringLiteral("100.00")));
    }

    // The series the park gave both desks for their payments in cash (a row of its
    // own on each, as the README says): desk 07 takes numbers of this desk's series.
    const QString kSerieCompartida = QStringLiteral("PA1");
    void CompartirSerie() { carpeta.Ejecutar(prueba::SerieDelParque(kDocPADE, kSerieCompartida)); }

    QStringList PagosEnOficina()
    {
        return PgFilas(QStringLiteral("SELECT cCajaCodi, cSerieDocPago || '-' || NroDocPago, Monto::text,"
                                      " FechaAnulacion IS NOT NULL FROM pagos ORDER BY IDPAGO"));
    }
};

// Two desks number a payment of the series the park gave both at the same moment:
// desk 07 holds PA1-000001 in its commit while this desk reads the series and
// inserts the same number. The second one takes the next number, as the advance documents do,
// instead of showing the back office's duplicate key.
TEST_F(PagosEntreCajas, DosCajasALaVezLaSegundaTomaElNumeroSiguiente)
{
    CompartirSerie();
    // Desk 07's commit waits on a lock a session of the test holds until this desk
    // waits on desk 07's row.
    Pg(QStringLiteral("CREATE FUNCTION espera() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN PERFORM pg_advisory_xact_lock(%1); RETURN NULL; END $$").arg(kLlave));
    Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER espera AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED"
                      " FOR EACH ROW WHEN (NEW.cCajaCodi = '07') EXECUTE FUNCTION espera()"));
    // Each desk pays a document of its own (one document's payments wait for each
    // other on the document's row).
    const EntradaPago e = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaSoles, QStringLiteral("100.00"));
    OtraCaja otra(kSerieCompartida);
    ResultadoPagoCuenta r;
    {
        prueba::SesionPg cerrojo(base, {QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLlave)},
                                 {QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLlave)},
                                 QStringLiteral("SELECT count(*) > 0 FROM pg_stat_activity WHERE datname = current_database()"
                                                " AND wait_event = 'transactionid'"));
        ASSERT_TRUE(cerrojo.Lista());
        otra.EmpezarPago(base);
        QElapsedTimer reloj;
        reloj.start();
        while (PgValor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                      " AND wait_event = 'advisory'")) != QLatin1String("1")
               && reloj.elapsed() < 30000)
            QThread::msleep(20);
        prueba::Dialogos().Limpiar();
        r = Pagar(e);
    }
    EXPECT_EQ(otra.Terminar(), 0);
    ASSERT_TRUE(r.bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_FALSE(r.bOficinaPendiente);
    EXPECT_EQ(r.nNumero, 2);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 2 al documento ")});
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: PA1-000002 NS:FFCF654321")));
    EXPECT_EQ(PagosEnOficina(), (QStringList{QStringLiteral("07|PA1-000001|50.00|false"),
                                             QStringLiteral("05|PA1-000002|100.00|false")}));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela")),
              QStringList{QStringLiteral("PA1|2")});
    EXPECT_EQ(Trabajos(2).size(), 1);
}

// Each desk in a series of its own: this desk's payment owed to the back office
// while desk 07 pays twice keeps its number, written without a notice, and the
// next one follows it; no message, no number of one desk in the other's series.
TEST_F(PagosEntreCajas, CadaCajaEnSuSerieNoTomaLosNumerosDeLaOtra)
{
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta r = PagoPendienteDe100();
    EXPECT_EQ(r.sSerie + QLatin1Char('-') + QString::number(r.nNumero), QStringLiteral("PA5-1"));
    OtraCaja otra;
    ASSERT_EQ(otra.Pagar(base), 0);
    ASSERT_EQ(otra.Pagar(base), 0);
    OficinaAceptaLaCaja05();
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_TRUE(AvisosTrabajos().isEmpty()) << AvisosTrabajos().join(u'|').toStdString();
    const ResultadoPagoCuenta s = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("10.00")));
    ASSERT_TRUE(s.bGrabado);
    EXPECT_FALSE(s.bOficinaPendiente);
    EXPECT_EQ(s.nNumero, 2);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_EQ(PagosEnOficina(), (QStringList{QStringLiteral("07|PA7-000001|50.00|false"),
                                             QStringLiteral("07|PA7-000002|50.00|false"),
                                             QStringLiteral("05|PA5-000001|100.00|false"),
                                             QStringLiteral("05|PA5-000002|10.00|false")}));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela ORDER BY cOperCode")),
              (QStringList{QStringLiteral("PA5|1"), QStringLiteral("PA5|2")}));
}

// This desk's payment is owed to the back office while desk 07 takes its number
// PA1-000001. The work owed writes it under the next free number; the desk's
// operation, its ticket owed and its counter follow in one local transaction
// committed before the back office's, so that a kill between the two commits
// loses nothing: the next start writes it under that number, once, and tells the
// cashier.
TEST_F(PagosEntreCajas, UnPagoPendienteCuyoNumeroTomoOtraCajaTomaElSiguiente)
{
    CompartirSerie();
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta r = PagoPendienteDe100();
    ASSERT_EQ(r.nNumero, 1);
    OtraCaja otra(kSerieCompartida);
    ASSERT_EQ(otra.Pagar(base), 0);
    OficinaAceptaLaCaja05();

    // The desk's start does the work owed in a process of its own, and is killed
    // while the back office commits it.
    Pg(QStringLiteral("CREATE FUNCTION lenta() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$"));
    Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER lenta AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED"
                      " FOR EACH ROW WHEN (NEW.cCajaCodi = '05') EXECUTE FUNCTION lenta()"));
    QProcess inicio;
    inicio.start(QStringLiteral(TESKPOS_CORTE_PAGO), {carpeta.Ruta(), prueba::CadenaServidor(base), QStringLiteral("trabajos")});
    ASSERT_TRUE(inicio.waitForStarted());
    QElapsedTimer reloj;
    reloj.start();
    const QString renumerado = QStringLiteral("SELECT cDocCodigo FROM OperacionParalela WHERE cOperCode = %1").arg(r.nOperCode);
    while (LocalValor(renumerado) != QLatin1String("2") && inicio.state() == QProcess::Running && reloj.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_EQ(LocalValor(renumerado), QStringLiteral("2")) << inicio.readAllStandardError().toStdString();
    inicio.kill();
    ASSERT_TRUE(inicio.waitForFinished(10000));
    CortarConexionesHuerfanas();
    Pg(QStringLiteral("DROP TRIGGER lenta ON pagos"));

    // The desk's side follows the new number; the back office has only desk 07's.
    EXPECT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela")),
              QStringList{QStringLiteral("PA1|2")});
    // (The tickets printed at once before are attended: their rows go at the next start.)
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM TicketPendiente WHERE dAtendido IS NULL")),
              QStringList{QStringLiteral("PA1|2")});
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'")),
              QStringList{QStringLiteral("2")});
    ASSERT_EQ(TrabajosPendientes(kTrabajoPagoCuenta).size(), 1);

    // The next start: written once under PA1-000002, and the cashier told.
    prueba::RegistrarTicketsVentaFutura();
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(Trabajos(2).isEmpty());
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_EQ(PagosEnOficina(), (QStringList{QStringLiteral("07|PA1-000001|50.00|false"),
                                             QStringLiteral("05|PA1-000002|100.00|false")}));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << "a work owed shows nothing itself";
    const QString aviso = QStringLiteral("El pago PA1-000001 de esta caja quedó registrado en la oficina central como el"
                                         " PA1-000002: otra caja tomó su número mientras la oficina central no lo recibía.");
    EXPECT_EQ(MostrarAvisosTrabajos(), QStringList{aviso});
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAvisosTrabajos + QStringLiteral("\n- ") + aviso});
    EXPECT_TRUE(AvisosTrabajos().isEmpty());
    // Its ticket, held back until then, printed once under the number it holds.
    const QStringList impresos = Trabajos(2);
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_TRUE(impresos[0].contains(QStringLiteral("PA1-000002"))) << impresos[0].toStdString();
    EXPECT_FALSE(impresos[0].contains(QStringLiteral("PA1-000001"))) << impresos[0].toStdString();
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{});
    EXPECT_EQ(Trabajos(2).size(), 1);

    // The next payment of the desk follows it.
    const ResultadoPagoCuenta s = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("10.00")));
    ASSERT_TRUE(s.bGrabado);
    EXPECT_EQ(s.nNumero, 3);
}

// Desk 07 takes PA1-000001 and voids it while this desk's payment of that number
// is owed to the back office. The work owed finds the number taken (voided, still
// written once) and writes the payment under PA1-000002, tells the cashier, and
// its ticket prints under that number alone.
TEST_F(PagosEntreCajas, UnNumeroAnuladoPorOtraCajaNoSeVuelveAEscribir)
{
    CompartirSerie();
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta r = PagoPendienteDe100();
    ASSERT_EQ(r.nNumero, 1);
    OtraCaja otra(kSerieCompartida);
    ASSERT_EQ(otra.Pagar(base, QStringLiteral("anula")), 0);
    ASSERT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|true")});
    OficinaAceptaLaCaja05();

    prueba::RegistrarTicketsVentaFutura();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(PagosEnOficina(), (QStringList{QStringLiteral("07|PA1-000001|50.00|true"),
                                             QStringLiteral("05|PA1-000002|100.00|false")}));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela")),
              QStringList{QStringLiteral("PA1|2")});
    EXPECT_EQ(MostrarAvisosTrabajos(),
              QStringList{QStringLiteral("El pago PA1-000001 de esta caja quedó registrado en la oficina central como el"
                                         " PA1-000002: otra caja tomó su número mientras la oficina central no lo recibía.")});
    const QStringList impresos = Trabajos(2);
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_TRUE(impresos[0].contains(QStringLiteral(" TK NRO: PA1-000002 NS:"))) << impresos[0].toStdString();
    EXPECT_FALSE(impresos[0].contains(QStringLiteral("PA1-000001"))) << impresos[0].toStdString();
}

// The cashier voids "this desk's" PA1-000001 while its back-office side is owed:
// by its number (the void dialog) while no desk has that number on the back
// office, or as this desk's parallel operation (the void window) once desk 07's
// PA1-000001 is there, the void is refused, saying why in one text, with nothing
// voided on either side. Once written (under PA1-000002), this desk's payment is
// voided on both sides; desk 07's, voided from here, on the back office alone.
TEST_F(PagosEntreCajas, UnPagoQueLaOficinaAunNoRecibioNoSeAnula)
{
    CompartirSerie();
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta propio = PagoPendienteDe100();
    ASSERT_EQ(propio.nNumero, 1);
    {
        DocumentoCtaCte d;
        d.iTipo = kAnulaPago;
        d.sSerie = QStringLiteral("PA1");
        d.sNumero = QStringLiteral("000001");
        EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::PagoNoRecibido);
        EXPECT_EQ(MensajeRevisionCtaCte(RevisionCtaCte::PagoNoRecibido),
                  QStringLiteral("El pago de esta caja con ese número aún no llegó a la oficina central: se podrá anular"
                                 " cuando la oficina central lo reciba."));
        // Typed in the void dialog, it is refused for what it is, in one message.
        EXPECT_EQ(CargarDocumentoCtaCte(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("1")).estado,
                  EstadoCargaCtaCte::PagoNoRecibido);
        prueba::Dialogos().Limpiar();
        frmAnularTransaccionCtaCte w(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("000001"));
        EXPECT_FALSE(w.Abierta());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});
    }
    OtraCaja otra(kSerieCompartida);
    ASSERT_EQ(otra.Pagar(base), 0);

    // Nor is it voided as a parallel operation of this desk (the void window), which
    // would mark the back office's PA1-000001: the same text says why.
    const CargaAnulacion operacion = CargarParaAnular(propio.nOperCode, true);
    ASSERT_TRUE(operacion.transaccion.has_value());
    const std::optional<DatosVistaAnulacion> vista = DatosVistaDeTransaccion(*operacion.transaccion);
    ASSERT_TRUE(vista.has_value());
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(RegistrarAnulacion(*operacion.transaccion, ArmarVistaAnulacion(*vista),
                                 ContextoActual(QStringLiteral("supervisora")))
                  .resultado,
              ResultadoAnulacion::Rechazada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});
    EXPECT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cOperCode, cEstado, cOperCodeAnul FROM OperacionParalela")),
              QStringList{QStringLiteral("%1|1|0").arg(propio.nOperCode)});
    EXPECT_TRUE(TrabajosPendientes(kTrabajoPagoAnulado).isEmpty());
    EXPECT_TRUE(TrabajosPendientes(kTrabajoAnulaPagoCuenta).isEmpty());
    EXPECT_TRUE(Trabajos(1).isEmpty()) << "no void printout";

    // Written under the next free number, then voided from here on both sides.
    OficinaAceptaLaCaja05();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    const CargaCtaCte mio = CargarDocumentoCtaCte(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("2"));
    ASSERT_TRUE(mio.documento.has_value());
    EXPECT_EQ(ValidaAnulacionCtaCte(*mio.documento), RevisionCtaCte::Correcta);
    const AnulacionCtaCte b = AnularDocumentoCtaCte(*mio.documento, ContextoActual(QStringLiteral("supervisora")));
    EXPECT_TRUE(b.bAnulado);
    EXPECT_TRUE(b.bLocalAnulada);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = %1").arg(propio.nOperCode)),
              QStringLiteral("0"));
    // Desk 07's payment, voided from here: its back-office row alone.
    const CargaCtaCte ajeno = CargarDocumentoCtaCte(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("1"));
    ASSERT_TRUE(ajeno.documento.has_value());
    const AnulacionCtaCte c = AnularDocumentoCtaCte(*ajeno.documento, ContextoActual(QStringLiteral("supervisora")));
    EXPECT_TRUE(c.bAnulado);
    EXPECT_FALSE(c.bLocalAnulada);
    EXPECT_EQ(PagosEnOficina(), (QStringList{QStringLiteral("07|PA1-000001|50.00|true"),
                                             QStringLiteral("05|PA1-000002|100.00|true")}));
}

// "Pagos Realizados" of a document paid from two desks under one number: desk 07's
// PA1-000001, received, and this desk's PA1-000001, still owed to the back office.
// Each is listed once, as what it is (desk 07's back-office row; this desk's key,
// "Pendiente de envío"), and "Anular Pago" acts on the row selected: this desk's
// owed payment is refused at once, desk 07's is voided as any received payment is
// (its back-office row alone), whatever this desk still owes under its number.
// Once this desk's payment is written, it is listed once, under its own number.
TEST_F(PagosEntreCajas, PagosRealizadosDistingueElPagoAdeudadoDelRecibidoConSuNumero)
{
    CompartirSerie();
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta propio = PagoPendienteDe100();
    ASSERT_EQ(propio.nNumero, 1);
    OtraCaja otra(kSerieCompartida);
    ASSERT_EQ(otra.Pagar(base), 0);
    ASSERT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});

    const std::optional<CargaPagos> carga =
        CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    ASSERT_TRUE(carga.has_value());
    ASSERT_EQ(carga->pagos.size(), 2u);
    const FilaPago& recibido = carga->pagos[0];
    const FilaPago& adeudado = carga->pagos[1];
    EXPECT_EQ(recibido.cSerieDocPago + QLatin1Char('-') + recibido.NroDocPago, QStringLiteral("PA1-000001"));
    EXPECT_EQ(adeudado.cSerieDocPago + QLatin1Char('-') + adeudado.NroDocPago, QStringLiteral("PA1-000001"));
    EXPECT_EQ(recibido.cCajaCodi, QStringLiteral("07"));
    EXPECT_GT(recibido.IDPAGO, 0);
    EXPECT_FALSE(recibido.bPendienteOficina);
    EXPECT_EQ(adeudado.cCajaCodi, QStringLiteral("05"));
    EXPECT_EQ(adeudado.cOperCode, propio.nOperCode);
    EXPECT_EQ(adeudado.IDPAGO, 0);
    EXPECT_TRUE(adeudado.bPendienteOficina);
    EXPECT_EQ(carga->lblSaldoSoles, QStringLiteral("690.00"));

    AccesoSupervisor acceso;
    PestanaPagosCuenta tab(acceso);
    tab.LlenarCombos();
    tab.show();
    tab.CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    auto* grilla = tab.findChild<QTableWidget*>(QStringLiteral("dgdPagos"));
    ASSERT_NE(grilla, nullptr);
    const auto filas = [grilla] {
        QStringList f;
        for (int r = 0; r < grilla->rowCount(); ++r) {
            QStringList celdas;
            for (int c = 0; c < kColumnasVisiblesPagos; ++c)
                celdas << grilla->item(r, c)->text();
            f << celdas.join(QLatin1Char('|'));
        }
        return f;
    };
    ASSERT_EQ(filas(), (QStringList{QStringLiteral("PA1|000001|06/05/2031|Efectivo||50.00|Soles|"),
                                    QStringLiteral("PA1|000001|06/05/2031|Efectivo||100.00|Soles|Pendiente de envío")}));

    // This desk's owed payment: refused before anything is asked.
    grilla->setCurrentCell(1, 0);
    prueba::Dialogos().Limpiar();
    {
        prueba::Supervisor supervisor(true);
        prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([](frmAnularTransaccionCtaCte& w) { w.reject(); });
        tab.cmdAnularTransaccionPag_Click();
        EXPECT_FALSE(anular.Atendida());
        EXPECT_EQ(supervisor.Vistas(), 0);
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});
    EXPECT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});

    // Desk 07's received payment: the void dialog loads its row and voids it there.
    grilla->setCurrentCell(0, 0);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEnter();
    QString cargado;
    {
        prueba::Supervisor supervisor(true);
        prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([&cargado](frmAnularTransaccionCtaCte& w) {
            if (w.Cargado())
                cargado = w.Cargado()->sCajaPago + QLatin1Char('|') + w.Cargado()->sSerie + QLatin1Char('-')
                          + w.Cargado()->sNumero;
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        tab.cmdAnularTransaccionPag_Click();
        EXPECT_TRUE(anular.Atendida());
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_EQ(cargado, QStringLiteral("07|PA1-000001"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAnulado})
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|true")});
    // This desk's payment is untouched: its operation live, its back-office side
    // still owed, no void of it owed.
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cOperCode, cEstado, cOperCodeAnul FROM OperacionParalela")),
              QStringList{QStringLiteral("%1|1|0").arg(propio.nOperCode)});
    EXPECT_EQ(TrabajosPendientes(kTrabajoPagoCuenta).size(), 1);
    EXPECT_TRUE(TrabajosPendientes(kTrabajoAnulaPagoCuenta).isEmpty());
    // The tab read the document again: the owed payment alone, 740.00 left.
    EXPECT_EQ(filas(), QStringList{QStringLiteral("PA1|000001|06/05/2031|Efectivo||100.00|Soles|Pendiente de envío")});
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("lblSaldoSoles"))->text(), QStringLiteral("740.00"));

    // Written (under PA1-000002: desk 07's voided number is never given again),
    // it is listed once, as received.
    OficinaAceptaLaCaja05();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    tab.CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("PA1|000002|06/05/2031|Efectivo||100.00|Soles|")});
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("lblSaldoSoles"))->text(), QStringLiteral("740.00"));
}

// This desk pays through a network that drops at its commit: its PA1-000001 is
// recorded at the desk and owed to the back office. Desk 07 then takes
// PA1-000001 there. Once the back office answers again, the void dialog typed with
// that series and number loads desk 07's payment, and refuses it while this
// desk's payment of that number is owed, in the one text of an owed payment:
// before the supervisor is asked, and again in the void itself. Desk 07's payment
// stays live, this desk's stays owed. (Only where the cashier chose desk 07's row,
// in "Pagos Realizados", is it told apart from this desk's.)
TEST_F(PagosEntreCajas, PorNumeroNoSeAnulaElPagoDeOtraCajaMientrasElPropioSeDebe)
{
    CompartirSerie();
    prueba::ProxyTcp proxy(prueba::PuertoServidor());
    Estado().psCnnLogistica = proxy.Cadena(base);
    ASSERT_TRUE(prueba::CortarTras(proxy, QStringLiteral("AFTER INSERT ON main.TrabajoPendiente")));
    const ResultadoPagoCuenta propio = PagoPendienteDe100();
    prueba::QuitarRetencion();
    ASSERT_EQ(propio.nNumero, 1);
    ASSERT_TRUE(PagosEnOficina().isEmpty());
    OtraCaja otra(kSerieCompartida);
    ASSERT_EQ(otra.Pagar(base), 0);
    ASSERT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});
    proxy.Reenviar();
    RevisarServidor(Servidor::Logistica);
    ASSERT_TRUE(QTest::qWaitFor([] { return AlcanceSinEsperar(Servidor::Logistica) == Alcance::Disponible; }, 15000));

    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEnter();
    {
        prueba::Supervisor supervisor(true);
        prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([](frmAnularTransaccionCtaCte& w) {
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        EXPECT_FALSE(AnularTransaccionCtaCte(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("000001"), nullptr));
        EXPECT_FALSE(anular.Atendida()) << "the dialog is not shown";
        EXPECT_EQ(supervisor.Vistas(), 0);
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});

    // The void itself, handed the payment loaded by its number, refuses it too.
    const CargaCtaCte porNumero = CargarDocumentoCtaCte(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("1"));
    ASSERT_TRUE(porNumero.documento.has_value());
    EXPECT_EQ(porNumero.documento->sCajaPago, QStringLiteral("07"));
    EXPECT_EQ(ValidaAnulacionCtaCte(*porNumero.documento), RevisionCtaCte::PagoNoRecibido);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(AnularDocumentoCtaCte(*porNumero.documento, ContextoActual(QStringLiteral("supervisora"))).bAnulado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});

    EXPECT_EQ(PagosEnOficina(), QStringList{QStringLiteral("07|PA1-000001|50.00|false")});
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cOperCode, cEstado, cOperCodeAnul FROM OperacionParalela")),
              QStringList{QStringLiteral("%1|1|0").arg(propio.nOperCode)});
    EXPECT_EQ(TrabajosPendientes(kTrabajoPagoCuenta).size(), 1);
    EXPECT_TRUE(TrabajosPendientes(kTrabajoAnulaPagoCuenta).isEmpty());
    EXPECT_TRUE(Trabajos(1).isEmpty()) << "no void printout";
}

// The void window ("Anula Transacción") on the operation of a payment whose
// back-office side is owed refuses it before asking for a supervisor, and voids
// nothing.
TEST_F(PagosEntreCajas, LaVentanaDeAnulacionRechazaElPagoPendienteSinPedirSupervisor)
{
    OficinaRechazaLaCaja05();
    const ResultadoPagoCuenta propio = PagoPendienteDe100();
    frmAnulaTransaccion w;
    w.show();
    auto* paralelas = w.findChild<QCheckBox*>(QStringLiteral("chkAlterno"));
    ASSERT_NE(paralelas, nullptr);
    QTest::mouseClick(paralelas, Qt::LeftButton, {}, QPoint(6, paralelas->height() / 2)); // on its box
    ASSERT_TRUE(w.Transaccion().has_value());
    ASSERT_EQ(w.Transaccion()->cOperCode, propio.nOperCode);

    prueba::Dialogos().Limpiar();
    prueba::Supervisor supervisor(true);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAnular")), Qt::LeftButton);
    EXPECT_EQ(supervisor.Vistas(), 0);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cOperCode, cEstado, cOperCodeAnul FROM OperacionParalela")),
              QStringList{QStringLiteral("%1|1|0").arg(propio.nOperCode)});
    EXPECT_TRUE(TrabajosPendientes(kTrabajoPagoAnulado).isEmpty());
    EXPECT_TRUE(Trabajos(1).isEmpty()) << "no void printout";
}

// A payment this desk owes the back office counts in this desk's checks: the
// balance the tab shows, the recording's own check (also for a tab loaded before
// it), and the void of its document.
TEST_F(PagosEntreCajas, UnPagoPendienteCuentaEnLasComprobacionesDeSuCaja)
{
    const EntradaPago antes = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"),
                                        kFormaEfectivo, kMonedaDolares, QStringLiteral("101.42"));
    OficinaRechazaLaCaja05();
    PagoPendiente(antes);
    OficinaAceptaLaCaja05(); // the back office would take a second payment now

    const EntradaPago despues = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"),
                                          kFormaEfectivo, kMonedaDolares, QStringLiteral("101.42"));
    // Paid in full in its currency (101.42 US$ at 3.742 is 379.51 soles).
    EXPECT_EQ(despues.lblSaldoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(despues.lblSaldoSoles, QStringLiteral("-0.01"));
    for (const EntradaPago* e : {&despues, &antes}) {
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(Pagar(*e).bGrabado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinSaldo});
    }
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));

    // Its document cannot be voided while the payment is on its way to it.
    const CargaCtaCte carga = CargarDocumentoCtaCte(kAnulaBADE, QStringLiteral("005"), QStringLiteral("1"));
    ASSERT_TRUE(carga.documento.has_value());
    EXPECT_EQ(ValidaAnulacionCtaCte(*carga.documento), RevisionCtaCte::PagosVivos);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(AnularDocumentoCtaCte(*carga.documento, ContextoActual(QStringLiteral("supervisora"))).bAnulado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagosVivos});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM venta01 WHERE FechaAnulacion IS NOT NULL")), QStringLiteral("0"));
}

// The work owed writes a payment whose document changed from elsewhere since the
// money was taken: still written, and the cashier told with the document, the
// amount and what happened, for a supervisor to settle.
TEST_F(PagosEntreCajas, ElTrabajoPendienteAvisaSiElDocumentoCambioMientrasTanto)
{
    CompartirSerie();
    struct Caso {
        const char* que;
        QString tipo;
        QString numero;
        QString monto;
        std::function<void()> mientras; // what happens elsewhere meanwhile
        QString aviso;
    };
    OtraCaja otra(kSerieCompartida);
    const std::vector<Caso> casos{
        {"voided by another desk", QStringLiteral("02"), QStringLiteral("000001"), QStringLiteral("100.00"),
         [this] { Pg(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE TipoDoc = '02' AND NroDoc = '000001'")); },
         QStringLiteral("El pago PA1-000001 por S/. 100.00 quedó registrado en la oficina central sobre el documento"
                        " BADE 005-000001, que fue anulado mientras tanto: un supervisor debe regularizarlo.")},
        // Desk 07's payment takes PA1-000002, this desk's owed number, as well; the
        // document of 840.00 still owed 790.00 before this payment.
        {"paid in part by another desk", QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("800.00"),
         [&] { ASSERT_EQ(otra.Pagar(base), 0); },
         QStringLiteral("El pago PA1-000002 de esta caja quedó registrado en la oficina central como el PA1-000003: otra"
                        " caja tomó su número mientras la oficina central no lo recibía. El pago PA1-000003 por S/. 800.00"
                        " quedó registrado en la oficina central sobre el documento FADE 005-000001, que recibió otros"
                        " pagos mientras tanto (queda pagado de más en S/. 10.00): un supervisor debe regularizarlo.")},
        {"liquidated by another desk", QStringLiteral("02"), QStringLiteral("000002"), QStringLiteral("30.00"),
         [this] {
             Pg(QStringLiteral("UPDATE venta01 SET bLiquidado = 1, cCajaLiquidacion = '07', cOperCodeLiquidacion = 12"
                               " WHERE TipoDoc = '02' AND NroDoc = '000002'"));
         },
         QStringLiteral("El pago PA1-000004 por S/. 30.00 quedó registrado en la oficina central sobre el documento"
                        " BADE 005-000002, que fue liquidado mientras tanto: un supervisor debe regularizarlo.")},
        // Desk 07 pays the whole 100.00 under PA1-000005, this desk's owed number.
        {"paid in full by another desk", QStringLiteral("02"), QStringLiteral("000003"), QStringLiteral("21.54"),
         [&] {
             ASSERT_EQ(otra.Pagar(base, QString(), QStringLiteral("100.00"), QStringLiteral("02"), QStringLiteral("000003")),
                       0);
         },
         QStringLiteral("El pago PA1-000005 de esta caja quedó registrado en la oficina central como el PA1-000006: otra"
                        " caja tomó su número mientras la oficina central no lo recibía. El pago PA1-000006 por S/. 21.54"
                        " quedó registrado en la oficina central sobre el documento BADE 005-000003, que ya estaba pagado"
                        " por completo (queda pagado de más en S/. 21.54): un supervisor debe regularizarlo.")},
    };
    // Two more boletas of 100.00 soles for the last cases.
    for (int i = 0; i < 2; ++i) {
        FacturaAnticipo bade = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{1, 4}});
        ASSERT_EQ(RegistrarFactura(bade, nullptr).estado, ResultadoFactura::Estado::Grabada);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        OficinaRechazaLaCaja05();
        PagoPendiente(EntradaDe(c.tipo, QStringLiteral("005"), c.numero, kFormaEfectivo, kMonedaSoles, c.monto));
        c.mientras();
        OficinaAceptaLaCaja05();
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
        EXPECT_EQ(AvisosTrabajos(), QStringList{c.aviso});
        MostrarAvisosTrabajos();
        EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos WHERE cCajaCodi = '05' AND Monto = %1").arg(c.monto)),
                  QStringLiteral("1"));
    }
}

// A dollar boleta paid 100.00 US$ at a higher rate shows a soles balance below
// zero and still owes 1.42 US$: that payment is taken, and the document is paid.
TEST_F(PagosEntreCajas, UnDocumentoEnDolaresPagadoAMayorTasaSigueCobrable)
{
    Estado().pnTipoCambio = 3.80;
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaDolares, QStringLiteral("100.00"), QDate(2031, 5, 6), 3.80))
                    .bGrabado);
    const EntradaPago e = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaDolares, QStringLiteral("1.42"), QDate(2031, 5, 6), 3.80);
    EXPECT_EQ(e.lblSaldoSoles, QStringLiteral("-0.50"));
    EXPECT_EQ(e.lblSaldoDolares, QStringLiteral("1.42"));
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Pagar(e).bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(PgValor(QStringLiteral("SELECT MontoRestanteUSD::text FROM vSaldoDocumento WHERE cCodVta = 2")),
              QStringLiteral("0.00"));
    const std::optional<ListaPendientes> pendientes = LeerPendientes(Pendientes::Pago, QStringLiteral("02"));
    ASSERT_TRUE(pendientes.has_value());
    EXPECT_TRUE(pendientes->filas.empty());
}

// A boleta of 100.00 soles paid exactly with 28.57 US$ at 3.50 (99.995 soles, the
// cent of 100.00): paid on the tab, in the current account, on the ticket and on
// the back office's pending list alike.
TEST_F(PagosEntreCajas, UnDocumentoPagadoExactoEstaPagadoEnAmbosLados)
{
    salida.Impresora1(QStringLiteral("facturas/"));
    FacturaAnticipo bade = prueba::FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{1, 4}});
    const ResultadoFactura doc = RegistrarFactura(bade, nullptr);
    ASSERT_EQ(doc.estado, ResultadoFactura::Estado::Grabada);
    ASSERT_EQ(PgValor(QStringLiteral("SELECT TotVta::text FROM venta01 WHERE cCodVta = %1").arg(doc.cCodVta)),
              QStringLiteral("100.00"));
    const QString numero = NumeroTicketFull(doc.nNumero);

    Estado().pnTipoCambio = 3.50;
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("02"), QStringLiteral("005"), numero, kFormaEfectivo,
                                                  kMonedaDolares, QStringLiteral("28.57"), QDate(2031, 5, 6), 3.50));
    ASSERT_TRUE(r.bGrabado);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("  Saldo x pagar (S/)              0.00\r\n")));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT printf('%.2f', nMontoSoles) FROM OperacionParalela")),
              QStringList{QStringLiteral("100.00")});

    const std::optional<CargaPagos> carga = CargarPagos_DesdeLiq(QStringLiteral("02"), QStringLiteral("005"), numero);
    ASSERT_TRUE(carga.has_value());
    EXPECT_EQ(carga->lblSaldoSoles, QStringLiteral("0.00"));
    const std::optional<ListaPendientes> pendientes = LeerPendientes(Pendientes::Pago, QStringLiteral("02"));
    ASSERT_TRUE(pendientes.has_value());
    for (int i = 0; i < static_cast<int>(pendientes->filas.size()); ++i)
        EXPECT_NE(DocumentoPagoDeFila(*pendientes, i).P_NroDoc, numero) << "still listed as owing";
    const std::optional<std::vector<ClienteCtaCte>> cuentas = LeerCuentasCorrientes();
    ASSERT_TRUE(cuentas.has_value());
    bool bVisto = false;
    for (const ClienteCtaCte& c : *cuentas)
        for (const DocumentoCtaCteCliente& d : c.documentos)
            if (d.NroDoc == numero && d.cSerieDoc == QLatin1String("005") && d.sMoneda == QLatin1String("Soles")) {
                bVisto = true;
                EXPECT_EQ(d.sEstado, kEstadoCancelado);
                EXPECT_EQ(CeldasDocumento(d).value(17), QStringLiteral("100.00"));
            }
    EXPECT_TRUE(bVisto);
}

// The ticket prints the balance the recording read, not the one the tab loaded:
// desk 07 paid 50.00 in between.
TEST_F(PagosEntreCajas, ElTicketLlevaElSaldoLeidoAlGrabar)
{
    const EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaSoles, QStringLiteral("100.00"));
    ASSERT_EQ(e.lblSaldoSoles, QStringLiteral("840.00"));
    ASSERT_EQ(OtraCaja().Pagar(base), 0);
    const ResultadoPagoCuenta r = Pagar(e);
    ASSERT_TRUE(r.bGrabado);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("  Saldo x pagar (S/)            690.00\r\n"))) << r.sTicket.toStdString();
}

// A campaign of kills on two desks. Each round this desk (a process of its own)
// pays with the back office's commit cut (killed in it), so its payment is owed;
// desk 07 pays the same document meanwhile, taking that number, and on some rounds
// voids its payment at once; this desk's start then writes what it owes, killed
// between the work's two commits on some rounds and started again. Afterwards no
// number of the series is on the back office twice, voided or not; each desk's
// payment is under the number its operation holds; nothing is owed; and every
// payment printed its ticket once, under that number, on one desk.
TEST_F(PagosEntreCajas, TrasUnaCampanaDeCortesNingunNumeroSeEscribeDosVeces)
{
    CompartirSerie();
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    Pg(QStringLiteral("CREATE FUNCTION lenta() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$"));
    const auto cortarLaCaja05 = [this] {
        Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER lenta AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED"
                          " FOR EACH ROW WHEN (NEW.cCajaCodi = '05') EXECUTE FUNCTION lenta()"));
    };
    // The desk's back-office commit is hanging in the trigger.
    const auto enElCommit = [this] {
        return PgValor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                      " AND wait_event = 'PgSleep'"))
               == QLatin1String("1");
    };
    // Runs this desk's process until `listo` holds and its back-office commit
    // hangs, then kills it there and ends what it left on the back office. True
    // when it was cut so: still running at that point, and ended by the kill.
    const auto matarCuando = [&](const QString& punto, const std::function<bool()>& listo) {
        QProcess caja;
        caja.start(QStringLiteral(TESKPOS_CORTE_PAGO),
                   {carpeta.Ruta(), prueba::CadenaServidor(base), punto, QStringLiteral("05"), QStringLiteral("5.00")});
        EXPECT_TRUE(caja.waitForStarted());
        QElapsedTimer reloj;
        reloj.start();
        while (!(listo() && enElCommit()) && caja.state() == QProcess::Running && reloj.elapsed() < 30000)
            QThread::msleep(20);
        const bool bEnElCorte = caja.state() == QProcess::Running && listo() && enElCommit();
        EXPECT_TRUE(bEnElCorte) << caja.readAllStandardError().toStdString();
        caja.kill();
        EXPECT_TRUE(caja.waitForFinished(10000));
        CortarConexionesHuerfanas();
        Pg(QStringLiteral("DROP TRIGGER lenta ON pagos"));
        return bEnElCorte && caja.exitStatus() == QProcess::CrashExit;
    };
    const auto trabajos = [this] {
        QProcess inicio;
        inicio.start(QStringLiteral(TESKPOS_CORTE_PAGO),
                     {carpeta.Ruta(), prueba::CadenaServidor(base), QStringLiteral("trabajos")});
        EXPECT_TRUE(inicio.waitForFinished(30000));
        EXPECT_EQ(inicio.exitCode(), 0) << inicio.readAllStandardError().toStdString();
    };
    const QString kPagosDeLaCaja = QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cDocTipo = '12'");
    OtraCaja otra(kSerieCompartida);
    // The cuts meant, and those that happened as meant.
    int cortesPrevistos = 0;
    int cortes = 0;
    constexpr int kRondas = 6;
    for (int ronda = 1; ronda <= kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        cortarLaCaja05();
        ++cortesPrevistos;
        cortes += matarCuando(QString(), [&] { return LocalValor(kPagosDeLaCaja) == QString::number(ronda); }) ? 1 : 0;
        ASSERT_EQ(otra.Pagar(base, ronda % 2 == 0 ? QStringLiteral("anula") : QString(), QStringLiteral("5.00")), 0);
        if (ronda % 3 != 2) {
            // Killed once the desk's rows follow the number the work took.
            const QString numero =
                QStringLiteral("SELECT cDocCodigo FROM OperacionParalela WHERE cOperCode = (SELECT max(cOperCode)"
                               " FROM OperacionParalela WHERE cDocTipo = '12')");
            const QString antes = LocalValor(numero);
            cortarLaCaja05();
            ++cortesPrevistos;
            cortes += matarCuando(QStringLiteral("trabajos"), [&] { return LocalValor(numero) != antes; }) ? 1 : 0;
        }
        trabajos();
    }
    EXPECT_EQ(cortes, cortesPrevistos);

    // No number twice, voided or not.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cSerieDocPago, CAST(NroDocPago AS integer), count(*) FROM pagos"
                                     " GROUP BY 1, 2 HAVING count(*) > 1")),
              QStringList{});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QString::number(2 * kRondas));
    // This desk's payments are under the numbers its operations hold, and nothing is owed.
    QStringList propios;
    for (const QString& fila : PgFilas(QStringLiteral("SELECT cOperCode, CAST(NroDocPago AS integer) FROM pagos"
                                                      " WHERE cCajaCodi = '05' ORDER BY cOperCode")))
        propios << fila;
    QStringList locales;
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("campana"));
        bd.setDatabaseName(carpeta.RutaBD());
        ASSERT_TRUE(bd.open());
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT cOperCode, cDocCodigo FROM OperacionParalela WHERE cDocTipo = '12'"
                                          " ORDER BY cOperCode")));
        while (q.next())
            locales << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("0"));
        bd.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("campana"));
    EXPECT_EQ(locales, propios);
    EXPECT_EQ(propios.size(), kRondas);
    // Its next start has no ticket to announce, and keeps no row of one.
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));

    // Every payment's ticket once, on one desk, under the number it is written under.
    QStringList impresos;
    static const QRegularExpression numeroImpreso(QStringLiteral(" TK NRO: (PA1-\\d{6}) NS:"));
    for (const QString& spool : {carpeta.Archivo(QStringLiteral("spool2")), otra.Ruta() + QStringLiteral("/spool2")})
        for (const QString& archivo : QDir(spool).entryList(QDir::Files)) {
            const QString texto = QString::fromLatin1(prueba::LeerArchivo(spool + QLatin1Char('/') + archivo));
            for (auto m = numeroImpreso.globalMatch(texto); m.hasNext();)
                impresos << m.next().captured(1);
        }
    impresos.sort();
    QStringList escritos = PgFilas(QStringLiteral("SELECT btrim(cSerieDocPago) || '-' || btrim(NroDocPago) FROM pagos"));
    escritos.sort();
    EXPECT_EQ(impresos, escritos);
}

} // namespace
