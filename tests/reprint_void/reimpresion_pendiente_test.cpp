// Start-up and the tickets a stop kept from printing: once announced, the ticket of
// a sale or parallel operation can be reprinted at once; a void's printout is only
// announced.
#include <QFile>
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
        // The stop came before the print was noted.
        QFile::remove(caja.carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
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

TEST_F(ReimpresionPendiente, SinSupervisorONoNoSeImprime)
{
    for (const bool respuesta : {false, true}) {
        VentaSinTicket();
        const int antes = caja.Trabajos(1).size();
        prueba::Dialogos().ResponderSiNo(respuesta);
        prueba::SupervisorPrueba supervisor(false);
        AnunciarTicketsPendientes();
        EXPECT_EQ(supervisor.Vistas(), respuesta ? 1 : 0);
        EXPECT_EQ(caja.Trabajos(1).size(), antes);
    }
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
}

} // namespace
