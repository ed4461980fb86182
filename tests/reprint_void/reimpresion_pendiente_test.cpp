// Start-up and the tickets a stop kept from printing: once announced, the ticket of
// a sale or parallel operation can be reprinted at once, or left for the next
// start (answered No, or refused by the supervisor) until it prints; a void's
// printout is only announced.
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include "core/tickets_pendientes.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"
#include "reprint_void/ventanas_reimpresion.h"

using namespace teskpos;

namespace {

class ReimpresionPendiente : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;

    void SetUp() override { RegistrarReimpresionAnulacion(); }
    void TearDown() override { EstablecerAtencionTicketPendiente({}); }

    // A recorded sale whose ticket a stop kept from printing.
    TicketPendiente VentaSinTicket()
    {
        const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25)});
        TicketPendiente t{kOrigenVenta, venta, QStringLiteral("02"),
                          caja.Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta)), 1,
                          caja.Valor(QStringLiteral("SELECT dOperFech FROM Operacion WHERE cOperCode = %1").arg(venta))};
        EXPECT_TRUE(MarcarTicketPendiente(t));
        // The stop came before the print began.
        QFile::remove(caja.carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
        QFile::remove(caja.carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log")));
        prueba::Dialogos().Limpiar();
        return t;
    }
};

TEST_F(ReimpresionPendiente, ConSupervisorSeReimprimeAlArrancar)
{
    const TicketPendiente t = VentaSinTicket();
    const int antes = caja.Trabajos(1).size();
    prueba::Dialogos().ResponderEnter(); // Yes is the default
    prueba::SupervisorPrueba supervisor(true);

    const QStringList avisos = AnunciarTicketsPendientes();

    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(prueba::Dialogos().Textos(), (QStringList{avisos[0], kPreguntaReimprimirPendiente}));
    EXPECT_TRUE(prueba::Dialogos().Registro()[1].defecto == RespuestaDefecto::Si);
    EXPECT_EQ(supervisor.Vistas(), 1);
    ASSERT_EQ(caja.Trabajos(1).size(), antes + 1);
    const CargaReimpresion c = CargarParaReimprimir(t.cOperCode, false);
    ASSERT_TRUE(c.transaccion);
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()),
              TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76)));
    EXPECT_TRUE(TicketsPendientes().isEmpty());
}

// Answered No, or with the supervisor refusing, the ticket stays owed: the next
// start announces and offers it again, until it prints; then no start does.
TEST_F(ReimpresionPendiente, NoOSinSupervisorQuedaParaElSiguienteArranque)
{
    const TicketPendiente t = VentaSinTicket();
    const QString aviso = AvisoTicketPendiente(t);
    const int antes = caja.Trabajos(1).size();
    prueba::SupervisorPrueba supervisor(false);
    struct Arranque {
        const char* que;
        bool bRespuesta;
        bool bConcede;
        int vistas; // the supervisor's windows so far
        int impresos;
    };
    for (const Arranque& a : {Arranque{"No", false, false, 0, 0}, Arranque{"no supervisor", true, false, 1, 0},
                              Arranque{"printed", true, true, 2, 1}}) {
        SCOPED_TRACE(a.que);
        supervisor.Conceder(a.bConcede);
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(a.bRespuesta);
        EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{aviso});
        EXPECT_EQ(prueba::Dialogos().Textos(), (QStringList{aviso, kPreguntaReimprimirPendiente}));
        EXPECT_EQ(supervisor.Vistas(), a.vistas);
        EXPECT_EQ(caja.Trabajos(1).size(), antes + a.impresos);
    }
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(caja.Trabajos(1).size(), antes + 1);
}

// Answered No at start, then reprinted from the reprint window: that print is the
// ticket's, and the next start has nothing to offer.
TEST_F(ReimpresionPendiente, ReimpresoDesdeLaVentanaNoSeOfreceDeNuevo)
{
    const TicketPendiente t = VentaSinTicket();
    prueba::Dialogos().ResponderSiNo(false);
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{AvisoTicketPendiente(t)});
    const int antes = caja.Trabajos(1).size();

    const CargaReimpresion c = CargarParaReimprimir(t.cOperCode, false);
    ASSERT_TRUE(c.transaccion);
    EXPECT_EQ(ImprimirReimpresion(TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76)), false, t.cOperCode),
              EstadoImpresion::Impreso);
    EXPECT_EQ(caja.Trabajos(1).size(), antes + 1);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// A parallel operation is reprinted on printer 2 without a supervisor (as the full
// screen reprints); a void's printout is announced and not asked about.
TEST_F(ReimpresionPendiente, ParalelaYAnulacion)
{
    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 8;
    caja.GrabarParalela(oc);
    caja.LineaParalela(8, 1, 1, 25);
    ASSERT_TRUE(MarcarTicketPendiente({kOrigenParalela, 8, QStringLiteral("10"), QStringLiteral("OC1"), 1, QString()}));
    ASSERT_TRUE(MarcarTicketPendiente(
        {kOrigenAnulacionVenta, 3, QStringLiteral("02"), QStringLiteral("B01"), 12, QStringLiteral("2026-12-10 10:00:00")}));
    prueba::Dialogos().ResponderSiNo(true);
    prueba::SupervisorPrueba supervisor(true);

    const QStringList avisos = AnunciarTicketsPendientes();

    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos.contains(QStringLiteral("La anulación del documento B01-000012 (operación 3, 2026-12-10 10:00:00) "
                                               "quedó registrada pero su constancia TRANSACCION ANULADA no se imprimió.")))
        << avisos.join(u'|').toStdString();
    EXPECT_EQ(prueba::Dialogos().Textos().count(kPreguntaReimprimirPendiente), 1);
    EXPECT_EQ(supervisor.Vistas(), 0);
    ASSERT_EQ(caja.Trabajos(2).size(), 1);
    EXPECT_TRUE(caja.Trabajos(2)[0].contains(QStringLiteral(" TICKET NRO: OC1-000001")));
    // Printed once: the next start has nothing to offer.
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(caja.Trabajos(2).size(), 1);
}

// A parallel operation's ticket answered No is offered again at the next start.
TEST_F(ReimpresionPendiente, ParalelaRespondidaNoSeOfreceDeNuevo)
{
    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 8;
    caja.GrabarParalela(oc);
    caja.LineaParalela(8, 1, 1, 25);
    const TicketPendiente t{kOrigenParalela, 8, QStringLiteral("10"), QStringLiteral("OC1"), 1, QString()};
    ASSERT_TRUE(MarcarTicketPendiente(t));
    for (const bool respuesta : {false, true}) {
        SCOPED_TRACE(respuesta);
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(respuesta);
        EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{AvisoTicketPendiente(t)});
        EXPECT_EQ(caja.Trabajos(2).size(), respuesta ? 1 : 0);
    }
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(caja.Trabajos(2).size(), 1);
}

// A ticket whose print began and whose end was never noted (the stop came while
// the printer took it) may be on paper: the start says so, and asks to look at the
// paper before it is reprinted. Enter answers No (the question's default): nothing
// prints, and the next start offers it again. Reprinted then, answered Yes, once,
// no start offers it again. A void's printout in that state is only announced, in
// the same words.
TEST_F(ReimpresionPendiente, UnTicketQuePudoImprimirseLoDiceYSeReimprimeUnaVez)
{
    const TicketPendiente t = VentaSinTicket();
    ASSERT_TRUE(MarcarTicketPendiente({kOrigenAnulacionVenta, 3, QStringLiteral("02"), QStringLiteral("B01"), 12,
                                       QStringLiteral("2026-12-10 10:00:00")}));
    for (const auto& [origen, codigo] :
         {std::pair{kOrigenVenta, t.cOperCode}, std::pair{kOrigenAnulacionVenta, qint64{3}}}) {
        const NotasImpresion notas = NotaTicketImpreso(origen, codigo);
        ASSERT_TRUE(notas.alEnviar);
        notas.alEnviar();
    }
    const int antes = caja.Trabajos(1).size();
    prueba::SupervisorPrueba supervisor(true);
    const QString venta =
        QStringLiteral("El ticket del documento %1-000001 (operación %2, %3) quedó registrado y se estaba imprimiendo"
                       " cuando el programa se detuvo: puede haberse impreso. Revise el papel antes de reimprimirlo.")
            .arg(t.cDocSerie)
            .arg(t.cOperCode)
            .arg(t.dOperFech);
    const QStringList esperados{
        venta, QStringLiteral("La anulación del documento B01-000012 (operación 3, 2026-12-10 10:00:00) quedó registrada y"
                              " su constancia TRANSACCION ANULADA se estaba imprimiendo cuando el programa se detuvo: puede"
                              " haberse impreso. Revise el papel.")};

    prueba::Dialogos().ResponderEnter();
    QStringList avisos = AnunciarTicketsPendientes();
    EXPECT_EQ(QSet<QString>(avisos.begin(), avisos.end()), QSet<QString>(esperados.begin(), esperados.end()));
    ASSERT_EQ(prueba::Dialogos().Textos().count(kPreguntaReimprimirPendiente), 1);
    for (const prueba::DialogoRegistrado& r : prueba::Dialogos().Registro())
        if (r.texto == kPreguntaReimprimirPendiente)
            EXPECT_TRUE(r.defecto == RespuestaDefecto::No);
    EXPECT_EQ(supervisor.Vistas(), 0);
    EXPECT_EQ(caja.Trabajos(1).size(), antes);

    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{venta});
    EXPECT_EQ(supervisor.Vistas(), 1);
    EXPECT_EQ(caja.Trabajos(1).size(), antes + 1);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(caja.Trabajos(1).size(), antes + 1);
}

} // namespace
