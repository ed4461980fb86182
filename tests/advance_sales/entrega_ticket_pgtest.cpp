// The tickets of the advance-sale documents that did not reach the printer: each
// is told at the next start with the offer to print it now, and prints then as it
// was built, under its own number, once. A ticket held back while its document's
// back-office side is owed prints when that work is done, once.
#include <QDate>
#include <QFile>
#include <functional>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/tickets_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/cola_impresion.h"
#include "core/impresion.h"
#include "reprint_void/reimpresion.h"

using namespace teskpos;

namespace {

// What a recording left: its ticket as it was built, the spool folder of its
// printer, and how the announcement names the document ("LIQPAD LQ5-000001").
struct Registro {
    QString sTicket;
    QString sCarpeta;
    QString sDocumento;
};

class TicketsDebidos : public prueba::MesaVentaFutura {
protected:
    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        RegistrarTrabajoLiquidacionVentaFutura();
        RegistrarTrabajoDocumentoVentaFutura();
        prueba::RegistrarTicketsVentaFutura();
        EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
        // A file where a printer's folder should be: nothing can be written there.
        QFile roto(salida.Ruta(QStringLiteral("roto")));
        ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        EstablecerAtencionTicketPendiente({});
        prueba::MesaVentaFutura::TearDown();
    }

    // The jobs of both printers so far.
    QStringList Impresos() const
    {
        QStringList t;
        for (const QString& f : salida.Trabajos(QStringLiteral("spool")))
            t << QStringLiteral("spool/") + f;
        for (const QString& f : Trabajos2())
            t << QStringLiteral("spool2/") + f;
        return t;
    }
    // The jobs printed since `antes`.
    QStringList Nuevos(const QStringList& antes) const
    {
        QStringList nuevos;
        for (const QString& t : Impresos())
            if (!antes.contains(t))
                nuevos << t;
        return nuevos;
    }

    // A FADE of 142.50 with two notes that consume it whole, ready to be liquidated.
    qint64 DocumentoConsumido()
    {
        const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        EXPECT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
        EXPECT_TRUE(Nota(fade, {{17, 3}}).bGrabada);
        return fade;
    }
    ResultadoLiquidacion Liquidar(qint64 fade, const QString& numero)
    {
        Liquidacion l;
        l.cboTipoDocumento3 = 0;
        l.txtTXL[0] = QString::number(fade);
        l.vSerie = QStringLiteral("005");
        l.vNumero = numero;
        l.vMoneda = QStringLiteral("SOLES");
        EXPECT_EQ(CmdAdd_Click(l), CargaLiquidacion::Hecha);
        AccesoSupervisor acceso;
        return RegistrarLiquidacion(l, acceso, nullptr);
    }
    ResultadoPagoCuenta Pagar(const QString& numero, const QString& monto)
    {
        return RegistrarPagoCuenta(prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), numero, kFormaEfectivo,
                                             kMonedaSoles, monto, QDate::currentDate(), 3.742),
                                   AccesoSupervisor{});
    }
    // A FADE recorded through the invoice tab, whatever became of its ticket.
    ResultadoFactura Factura(const std::vector<prueba::LineaPrueba>& lineas)
    {
        FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceFADE, kIndiceSoles, lineas);
        return RegistrarFactura(f, nullptr);
    }

    // The job holds exactly the ticket as it was built.
    void EsElTicket(const QString& trabajo, const QString& sTicket) const
    {
        const QByteArray bytes = salida.Leer(trabajo);
        EXPECT_TRUE(bytes.contains(BytesImpresora(sTicket))) << bytes.toStdString() << "\n---\n"
                                                             << sTicket.toStdString();
    }
};

// The printer does not take the ticket: the cashier is told, and every start
// offers it until it printed. Answered No, it stays; answered Yes, it prints as
// it was built under its own number; after that no start offers it again.
TEST_F(TicketsDebidos, UnTicketQueNoSeImprimioSeOfreceAlArrancarHastaQueSeImprime)
{
    const qint64 fade = DocumentoConsumido();
    const qint64 otra = Documento(kIndiceFADE, {{17, 2}});
    const struct {
        const char* nombre;
        bool bImpresora1;
        std::function<Registro()> registrar;
    } casos[] = {
        {"FADE", true,
         [&] {
             const ResultadoFactura r = Factura({{4, 1}, {17, 1}});
             EXPECT_EQ(r.estado, ResultadoFactura::Estado::Grabada);
             EXPECT_EQ(r.impresion, ImpresionTicketFull::Fallido);
             return Registro{r.sTicket, QStringLiteral("spool/"), QStringLiteral("FADE 005-000003")};
         }},
        {"N/C", false,
         [&] {
             const ResultadoNotaConsumo r = Nota(otra, {{17, 1}});
             EXPECT_TRUE(r.bGrabada);
             return Registro{r.sTicket, QStringLiteral("spool2/"), QStringLiteral("N/C NC5-000003")};
         }},
        {"PADE", false,
         [&] {
             const ResultadoPagoCuenta r = Pagar(QStringLiteral("000002"), QStringLiteral("12.35"));
             EXPECT_TRUE(r.bGrabado && !r.bOficinaPendiente);
             return Registro{r.sTicket, QStringLiteral("spool2/"), QStringLiteral("PADE PA5-000001")};
         }},
        {"LIQPAD", false,
         [&] {
             const ResultadoLiquidacion r = Liquidar(fade, QStringLiteral("000001"));
             EXPECT_TRUE(r.bGrabada && !r.bOficinaPendiente);
             return Registro{r.sTicket, QStringLiteral("spool2/"), QStringLiteral("LIQPAD LQ5-000001")};
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.bImpresora1)
            salida.Impresora1(QStringLiteral("roto/"));
        else
            salida.Impresora2(QStringLiteral("roto/"));
        prueba::Dialogos().Limpiar();
        const QStringList antes = Impresos();
        const Registro r = c.registrar();
        ASSERT_FALSE(r.sTicket.isEmpty());
        EXPECT_TRUE(Nuevos(antes).isEmpty());
        EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(QStringLiteral("El documento ") + r.sDocumento
                                                           + QStringLiteral(" quedó registrado, pero el ticket no se pudo"
                                                                            " imprimir: se ofrecerá imprimirlo al iniciar"
                                                                            " de nuevo el programa.")))
            << prueba::Dialogos().Textos().join(u'|').toStdString();
        salida.Impresora1(QStringLiteral("spool/"));
        salida.Impresora2(QStringLiteral("spool2/"));

        // A start, the cashier answers No: told and offered, not printed.
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(false);
        QStringList avisos = AnunciarTicketsPendientes();
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains(r.sDocumento)) << avisos[0].toStdString();
        EXPECT_EQ(prueba::Dialogos().Textos(), (QStringList{avisos[0], kPreguntaReimprimirPendiente}));
        EXPECT_TRUE(Nuevos(antes).isEmpty());

        // The next start, Yes: the ticket as it was built, once.
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(true);
        avisos = AnunciarTicketsPendientes();
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains(r.sDocumento));
        const QStringList impresos = Nuevos(antes);
        ASSERT_EQ(impresos.size(), 1);
        EXPECT_TRUE(impresos[0].startsWith(r.sCarpeta));
        EsElTicket(impresos[0], r.sTicket);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{avisos[0]});

        // Printed: no start offers it again (an unscripted question would fail).
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_EQ(Nuevos(antes).size(), 1);
    }
}

// At a start, the owed ticket goes to the print queue, whose worker notes it
// while the start prunes the printed-ticket journal: the pruning is made to wait,
// between its reading of the journal and its rewriting, until the worker has
// printed and noted the ticket. The note stays, so the starts after that offer
// nothing and print nothing. Before that, a start whose printer refuses the
// ticket leaves it owed, offered again under its own number.
TEST_F(TicketsDebidos, ElTicketImpresoAlArrancarNoSeOfreceOtraVezAunqueSeDepureElDiario)
{
    Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    salida.Impresora2(QStringLiteral("roto/"));
    const ResultadoPagoCuenta r = Pagar(QStringLiteral("000001"), QStringLiteral("12.35"));
    ASSERT_TRUE(r.bGrabado && !r.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const QStringList antes = Impresos();
    EstablecerImpresionDiferida(true);
    struct Restaurar {
        ~Restaurar()
        {
            EsperarImpresiones();
            EstablecerImpresionDiferida(false);
            EstablecerAlPodarDiario({});
        }
    } restaurar;

    // A start whose printer refuses it: the cashier is told, it stays owed.
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(AnunciarTicketsPendientes().size(), 1);
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_TRUE(Nuevos(antes).isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(
        MensajeTicketVentaFuturaNoImpreso(QStringLiteral("PADE"), QStringLiteral("PA5"), 1)))
        << prueba::Dialogos().Textos().join(u'|').toStdString();

    // The next start prints it; the worker notes it in the middle of the pruning
    // (the journal holds a note too old to be kept: the start prunes it).
    const QString rutaDiario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    const QString vieja = QStringLiteral("P\t2\t12\tPA1\t7\t")
                          + QDate::currentDate().addDays(-kNotaTicketDias - 30).toString(QStringLiteral("yyyy-MM-dd"))
                          + QStringLiteral(" 10:15:00");
    {
        QFile diario(rutaDiario);
        ASSERT_TRUE(diario.open(QIODevice::Append));
        diario.write('\n' + vieja.toUtf8() + '\n');
    }
    salida.Impresora2(QStringLiteral("spool2/"));
    int podas = 0;
    EstablecerAlPodarDiario([&podas] {
        ++podas;
        EXPECT_TRUE(EsperarColaVacia());
    });
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(AnunciarTicketsPendientes().size(), 1);
    EXPECT_EQ(podas, 1);
    ASSERT_TRUE(EsperarImpresiones());
    const QStringList impresos = Nuevos(antes);
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_TRUE(impresos[0].startsWith(QStringLiteral("spool2/")));
    EsElTicket(impresos[0], r.sTicket);
    EXPECT_FALSE(prueba::LeerArchivo(rutaDiario).contains(vieja.toUtf8()));

    // Two more starts: nothing offered (an unscripted question would fail), nothing printed.
    for (int arranque = 0; arranque < 2; ++arranque) {
        SCOPED_TRACE(arranque);
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        ASSERT_TRUE(EsperarImpresiones());
        EXPECT_EQ(Nuevos(antes), impresos);
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }
}

// The document's back-office side is owed: its ticket is held back (no start
// offers it), and prints, as it was built, when the work owed writes that side;
// nothing prints it again.
TEST_F(TicketsDebidos, UnTicketRetenidoSeImprimeCuandoSeHaceElTrabajo)
{
    const qint64 fade = DocumentoConsumido();
    const struct {
        const char* nombre;
        const char* disparador; // the back office refuses its commit
        std::function<Registro()> registrar;
    } casos[] = {
        {"FADE", "AFTER INSERT ON venta01",
         [&] {
             const ResultadoFactura r = Factura({{17, 2}});
             EXPECT_EQ(r.estado, ResultadoFactura::Estado::Pendiente);
             return Registro{r.sTicket, QStringLiteral("spool/"), QStringLiteral("FADE 005-000002")};
         }},
        {"PADE", "AFTER INSERT ON pagos",
         [&] {
             const ResultadoPagoCuenta r = Pagar(QStringLiteral("000002"), QStringLiteral("4.35"));
             EXPECT_TRUE(r.bGrabado && r.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();
             return Registro{r.sTicket, QStringLiteral("spool2/"), QStringLiteral("PADE PA5-000001")};
         }},
        {"LIQPAD", "AFTER UPDATE ON venta01",
         [&] {
             const ResultadoLiquidacion r = Liquidar(fade, QStringLiteral("000001"));
             EXPECT_TRUE(r.bGrabada && r.bOficinaPendiente);
             return Registro{r.sTicket, QStringLiteral("spool2/"), QStringLiteral("LIQPAD LQ5-000001")};
         }},
    };
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la grabación'; END $$"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString tabla = QString::fromLatin1(c.disparador).section(u' ', -1);
        pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla ") + QString::fromLatin1(c.disparador)
                    + QStringLiteral(" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION falla()"));
        const QStringList antes = Impresos();
        const Registro r = c.registrar();
        ASSERT_FALSE(r.sTicket.isEmpty());
        ASSERT_EQ(TrabajosPendientes().size(), 1);
        EXPECT_TRUE(Nuevos(antes).isEmpty());

        // A start while the back office still refuses: nothing told, nothing printed.
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
        EXPECT_TRUE(Nuevos(antes).isEmpty());
        EXPECT_TRUE(prueba::Dialogos().Registro().empty());

        // The back office takes it: the work is done and the ticket prints, once.
        pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON ") + tabla);
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
        const QStringList impresos = Nuevos(antes);
        ASSERT_EQ(impresos.size(), 1);
        EXPECT_TRUE(impresos[0].startsWith(r.sCarpeta));
        EsElTicket(impresos[0], r.sTicket);
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_EQ(Nuevos(antes).size(), 1);
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }
}

// The back office refuses an advance document's commit, and the desk cannot read
// back the work owed it has just recorded (its table lacks a column the program
// reads): the one more try must not take a work it cannot read for done. The
// document is not reported recorded and its ticket does not print; the cashier
// hears why. Once the desk reads its works again, the work is done and the
// ticket prints, once.
TEST_F(TicketsDebidos, UnTrabajoQueNoSePuedeLeerNoDaElDocumentoPorRegistrado)
{
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la grabación'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER INSERT ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION falla()"));
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TrabajoPendiente DROP COLUMN sUltimoError"));
    const QStringList antes = Impresos();
    prueba::Dialogos().Limpiar();
    const ResultadoFactura r = Factura({{4, 1}, {17, 2}});
    EXPECT_EQ(r.estado, ResultadoFactura::Estado::Pendiente);
    EXPECT_TRUE(Nuevos(antes).isEmpty());
    EXPECT_EQ(Local(QStringLiteral("SELECT cTipo FROM TrabajoPendiente")), kTrabajoDocumentoVentaFutura);
    const QString ilegible =
        MensajeTrabajoIlegible(kTrabajoDocumentoVentaFutura, Local(QStringLiteral("SELECT cClave FROM TrabajoPendiente")), {});
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_TRUE(mensajes[0].startsWith(ilegible.section(QStringLiteral("): "), 0, 0)))
        << mensajes.join(u'|').toStdString();
    EXPECT_TRUE(mensajes[0].endsWith(ilegible.section(QLatin1Char('\n'), -1))) << mensajes[0].toStdString();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01 WHERE NroDoc = '000001'")), QStringLiteral("0"));

    // The desk reads its works again, the back office takes the document.
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TrabajoPendiente ADD COLUMN sUltimoError TEXT"));
    pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON venta01"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    const QStringList impresos = Nuevos(antes);
    ASSERT_EQ(impresos.size(), 1);
    EsElTicket(impresos[0], r.sTicket);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(Nuevos(antes).size(), 1);
}

// Held back and then not printed either (the printer fails when the work is
// done): the cashier is told, and the next start offers it.
TEST_F(TicketsDebidos, UnTicketRetenidoQueNoSeImprimeSeOfreceAlArrancar)
{
    const qint64 fade = DocumentoConsumido();
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la marca'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER UPDATE ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION falla()"));
    const ResultadoLiquidacion r = Liquidar(fade, QStringLiteral("000001"));
    ASSERT_TRUE(r.bOficinaPendiente);
    pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON venta01"));
    const QStringList antes = Impresos();
    salida.Impresora2(QStringLiteral("roto/"));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_TRUE(Nuevos(antes).isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(MensajeTicketVentaFuturaNoImpreso(
        QStringLiteral("LIQPAD"), QStringLiteral("LQ5"), 1)))
        << prueba::Dialogos().Textos().join(u'|').toStdString();

    salida.Impresora2(QStringLiteral("spool2/"));
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(AnunciarTicketsPendientes().size(), 1);
    const QStringList impresos = Nuevos(antes);
    ASSERT_EQ(impresos.size(), 1);
    EsElTicket(impresos[0], r.sTicket);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// A ticket owed from before tickets were kept whole (a row with no class) of a
// LIQPAD, or of a note its liquidation settled since: the reprint prints the
// desk's own operation instead of saying it does not exist.
TEST_F(TicketsDebidos, LaReimpresionDeUnTicketDebidoSinDatosNoLoRechaza)
{
    const qint64 fade = DocumentoConsumido();
    const ResultadoLiquidacion r = Liquidar(fade, QStringLiteral("000001"));
    ASSERT_TRUE(r.bGrabada);
    carpeta.Ejecutar(QStringLiteral("DELETE FROM TicketPendiente"));
    for (const qint64 cOperCode : {r.nOperCode, qint64{1}}) {
        SCOPED_TRACE(cOperCode);
        TicketPendiente t{kOrigenParalela, cOperCode, cOperCode == 1 ? QStringLiteral("11") : QStringLiteral("14"),
                          QString(), 0, Local(QStringLiteral("SELECT dOperFech FROM OperacionParalela WHERE cOperCode = %1")
                                                  .arg(cOperCode))};
        const QStringList antes = Impresos();
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(true);
        AtenderTicketPendiente(t);
        EXPECT_FALSE(prueba::Dialogos().Textos().contains(QStringLiteral("El número de transacción no existe.")))
            << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(Nuevos(antes).size(), 1);
    }
}

} // namespace
