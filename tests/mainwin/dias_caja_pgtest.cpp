// Days of one desk with both servers answering, from the recordings through the
// day's closing (and its synchronisation) to the next start: what a card sale's
// ticket prints as earned reaches the card once, its void takes it back, and a
// consumption note liquidated the day after it went up reaches the back office
// liquidated.
#include <QPushButton>
#include <QTest>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/puntos.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "reports/cash/registro.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"
#include "sales/quick/registro_venta.h"
#include "support/cierre_dia_prueba.h"
#include "support/principal_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

using prueba::CerrarDia;

class DiasDeCaja : public prueba::MesaVentaFutura {
protected:
    prueba::ServiciosLimpios servicios;
    prueba::ServidorDePrueba cliente;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        cliente.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
        cliente.Ejecutar(QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 10, 1)"));
        cliente.Ejecutar(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant)"
                                        " VALUES (77, 1, 'QUISPE ROJAS', 'ANA', 1, 100)"));
        cliente.Ejecutar(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate, cTarjActi, dCaduDate)"
                                        " VALUES ('00012345', 1, 77, now(), 1, now() + interval '1 year')"));
        EstadoPrograma& e = Estado();
        e.psCnnCliente = prueba::CadenaServidor(cliente.nombre);
        e.pbClienteFueraLinea = false;
        // What the program registers when it starts.
        RegistrarReportesCaja();
        RegistrarResumenZ1();
        RegistrarVentanaPrincipal();
        RegistrarSincronizacion();
        RegistrarTrabajosAnulacion();
        RegistrarTrabajoLiquidacionVentaFutura();
        RegistrarEnvioPuntos();
        // The quick screen loads the loyalty rule when it opens.
        ASSERT_TRUE(CargarReglaPunto(false));
    }
    void TearDown() override
    {
        frmUpdt::Descargar();
        prueba::MesaVentaFutura::TearDown();
    }

    // A quick sale as the quick screen records it (a card with its site, or none).
    ResultadoVentaRapida Vender(std::vector<LineaVenta> lineas, const QString& tarjeta = {}, const QString& sitio = {})
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.lineas = std::move(lineas);
        v.sTarjeta = tarjeta;
        v.sLocal = sitio;
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        EXPECT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        return r;
    }
    // The next day's cash opening.
    void AbrirDia() { prueba::AbrirDia(500.00); }
    // The start of the program again, as far as the customer data and the work
    // owed go (Main's steps for them): a new process knows nothing of the servers.
    void Arrancar()
    {
        DetenerServidores();
        ProcesarPendientesCliente(false);
        CompletarTrabajosPendientes();
    }
    QString Saldo() { return cliente.Valor(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 77 AND IdLocal = 1")); }
    QString Acumulaciones()
    {
        return cliente.Valor(QStringLiteral("SELECT string_agg(cDocSerie || '-' || cDocCodigo || ':' || nPuntCant, ' '"
                                            " ORDER BY cDocCodigo) FROM Acumulacion_Punto"));
    }
    QString Reimpresion(qint64 cOperCode)
    {
        const CargaReimpresion c = CargarParaReimprimir(cOperCode, false);
        EXPECT_TRUE(c.transaccion.has_value());
        return c.transaccion ? TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.742)) : QString();
    }
};

TEST_F(DiasDeCaja, LosPuntosDeLaVentaLleganUnaVezYLaAnulacionLosDevuelve)
{
    // 2 x 25.50 and 18.90: 69.90 earns 6 points on a balance of 100.
    const QString seis = QStringLiteral(" UD. ACUMULO: 6 PUNTOS\r\n TIENE ACUMULADO: 106 PUNTOS\r\n");
    const ResultadoVentaRapida a = Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50),
                                           prueba::LineaVendida(2, QStringLiteral("POLLO BROASTER"), 1, 18.90)},
                                          QStringLiteral("12345"), QStringLiteral("1"));
    ASSERT_TRUE(a.bGrabada);
    EXPECT_TRUE(a.sTicket.contains(seis)) << a.sTicket.toStdString();
    Vender({prueba::LineaVendida(2, QStringLiteral("POLLO BROASTER"), 3, 18.90)}); // a sale without card

    CerrarDia();
    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        Arrancar();
        EXPECT_EQ(Saldo(), QStringLiteral("106"));
        EXPECT_EQ(Acumulaciones(), a.sSerie + QStringLiteral("-%1:6").arg(a.nNumero));
    }
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();

    // The next day: 45.00 earns 4 more; the ticket counts the 6 already there.
    AbrirDia();
    const ResultadoVentaRapida c = Vender({prueba::LineaVendida(3, QStringLiteral("PASEO EN BOTE"), 1, 45.00)},
                                          QStringLiteral("12345"), QStringLiteral("1"));
    EXPECT_TRUE(c.sTicket.contains(QStringLiteral(" UD. ACUMULO: 4 PUNTOS\r\n TIENE ACUMULADO: 110 PUNTOS\r\n")))
        << c.sTicket.toStdString();
    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        Arrancar();
        EXPECT_EQ(Saldo(), QStringLiteral("110"));
    }

    // That sale voided: the balance is back where it was, and stays there.
    const CargaAnulacion carga = CargarParaAnular(c.nOperCode, false);
    ASSERT_EQ(carga.estado, EstadoCarga::Cargada);
    prueba::Dialogos().Limpiar();
    ASSERT_EQ(RegistrarAnulacion(*carga.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*carga.transaccion)),
                                 ContextoActual(QStringLiteral("admin")))
                  .resultado,
              ResultadoAnulacion::Anulada);
    EXPECT_EQ(Saldo(), QStringLiteral("106"));
    Arrancar();
    CerrarDia();
    Arrancar();
    EXPECT_EQ(Saldo(), QStringLiteral("106"));
    EXPECT_EQ(Acumulaciones(), a.sSerie + QStringLiteral("-%1:6").arg(a.nNumero));

    // The first sale's reprint prints today's rule and balance, here what its ticket printed.
    EXPECT_TRUE(Reimpresion(a.nOperCode).contains(seis)) << Reimpresion(a.nOperCode).toStdString();
}

TEST_F(DiasDeCaja, UnaNotaLiquidadaAlDiaSiguienteLlegaLiquidadaALaOficina)
{
    // A FADE of 142.50 (2 day passes and 3 hot dogs), consumed whole in two notes.
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const ResultadoNotaConsumo pases = Nota(fade, {{4, 2}});
    const ResultadoNotaConsumo hotdogs = Nota(fade, {{17, 3}});
    ASSERT_TRUE(pases.bGrabada && hotdogs.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(2, QStringLiteral("POLLO BROASTER"), 2, 18.90)});
    CerrarDia();
    const QString estados = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cEstado, ' ' ORDER BY cOperCode) FROM OperacionParalela"
        " WHERE cCajaCodi = '05' AND cOperTipo = 21");
    const QString vivas = QStringLiteral("%1:1 %2:1").arg(pases.nOperCode).arg(hotdogs.nOperCode);
    ASSERT_EQ(pg.Valor(estados), vivas);
    AbrirDia();

    // The next day the document is liquidated (exact, no cash): the notes are
    // liquidated at the desk, and on the back office with the document's mark;
    // that day's synchronisation changes nothing more of them.
    Liquidacion l;
    ASSERT_EQ(LiquidacionSobre(l, fade, QStringLiteral("005"), QStringLiteral("000001")), CargaLiquidacion::Hecha);
    ASSERT_EQ(l.txtSolesLQ, QStringLiteral("0.00"));
    AccesoSupervisor acceso;
    const ResultadoLiquidacion r = RegistrarLiquidacion(l, acceso, nullptr);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(2, QStringLiteral("POLLO BROASTER"), 1, 18.90)});
    const QString liquidadas = QStringLiteral("%1:2 %2:2").arg(pases.nOperCode).arg(hotdogs.nOperCode);
    EXPECT_EQ(pg.Valor(estados), liquidadas);
    CerrarDia();

    EXPECT_EQ(pg.Valor(estados), liquidadas);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));
    // Once: another run changes nothing there.
    const QString registro = QStringLiteral(
        "SELECT string_agg(dFechRegistro::text, ' ' ORDER BY cOperCode) FROM OperacionParalela WHERE cCajaCodi = '05'");
    const QString antes = pg.Valor(registro);
    const ResultadoSincronizacion otra = Sincronizar(0);
    EXPECT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_EQ(pg.Valor(estados), liquidadas);
    EXPECT_EQ(pg.Valor(registro), antes);
}

} // namespace
