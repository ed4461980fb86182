// The ticket of the full sales screen: a whole ticket of every kind as the
// recording prints it (golden texts, with the foot of the TeskRules program that
// this test executable links), and the layout rules one by one.
#include <gtest/gtest.h>

#include "core/pie_ticket.h"
#include "sales/full/liquidacion_full.h"
#include "sales/full/registro_full_prueba.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

using prueba::LineaFull;
using prueba::OperacionFull;

// ---------------------------------------------------------------- whole tickets, as printed

class TicketFullGolden : public prueba::RegistroFullPrueba {
protected:
    static VentaFull DosLineas(int tipo)
    {
        VentaFull v = OperacionFull(tipo);
        LineaFull(v, 7, QStringLiteral("ENTRADA ADULTO FIN DE SEMANA"), 2, 20, QStringLiteral("-"), 10);
        LineaFull(v, 9, QStringLiteral("ALMUERZO"), 1, 50.5, QStringLiteral("-"), 0, true);
        CalculaTotales(v);
        return v;
    }
};

struct CasoGolden {
    const char* nombre;
    const char* golden;
    bool bSupervisor;
    std::function<VentaFull(TicketFullGolden&)> operacion;
};

void PrintTo(const CasoGolden& c, std::ostream* os)
{
    *os << c.nombre;
}

class TicketFullCaso : public TicketFullGolden, public ::testing::WithParamInterface<CasoGolden> {
public:
    // The fixture's helpers for the cases.
    using TicketFullGolden::DosLineas;
    using TicketFullGolden::PagoConTarjetas;
    using TicketFullGolden::PagosYNotas;
};

TEST_P(TicketFullCaso, ComoSeImprime)
{
    const CasoGolden& c = GetParam();
    VentaFull v = c.operacion(*this);
    std::unique_ptr<prueba::RespuestaModal<frmAutorizarOperacion>> supervisor;
    if (c.bSupervisor)
        supervisor = Supervisor();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    prueba::EsperarComoGolden(r.sTicket, QStringLiteral("sales/full/") + QString::fromLatin1(c.golden));
    // What went to the printer is that text.
    const bool bParalela = r.iTipoOperacion >= 20;
    const QStringList trabajos = bParalela ? Trabajos2() : Trabajos1();
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_EQ(TextoTrabajo((bParalela ? QStringLiteral("spool2/") : QStringLiteral("spool1/")) + trabajos[0]),
              r.sTicket);
}

const std::vector<CasoGolden>& CasosGolden()
{
    static const std::vector<CasoGolden> casos{
        {"BoletaEnEfectivoConNombre", "boleta_efectivo.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
             v.txtNombres = QStringLiteral(" luis tello ");
             CalculaTotales(v);
             return v;
         }},
        {"BoletaConVueltoTarjetaYSupervisor", "boleta_vuelto.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoEfectivo);
             v.txtTarjeta = QStringLiteral("123");
             v.txtLocal = QStringLiteral("1");
             v.txtNombres = QStringLiteral("Quispe Mamani Rosa");
             prueba::EfectivoTecleado(v, 100);
             return v;
         }},
        {"FacturaConDolares", "factura_dolares.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoEfectivo);
             v.txtRUC = QStringLiteral("20512345678");
             v.txtTarjeta = QStringLiteral("123");
             v.txtNombres = QStringLiteral("QUISPE MAMANI ROSA");
             prueba::EfectivoTecleado(v, 60, 10);
             return v;
         }},
        {"FacturaEnEfectivo", "factura_efectivo.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             LineaFull(v, 9, QStringLiteral("ALMUERZO"), 2, 50.5, QStringLiteral("+"), 10, true);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
             v.txtRUC = QStringLiteral("20512345678");
             CalculaTotales(v);
             return v;
         }},
        {"BoletaVoucherConEfectivo", "boleta_voucher.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoVoucher);
             TicketFullCaso::PagoConTarjetas(v, {{1, QStringLiteral("30.00")}, {0, QStringLiteral("36.50")}});
             return v;
         }},
        {"FacturaVoucherConVuelto", "factura_voucher.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoVoucher);
             v.txtRUC = QStringLiteral("20512345678");
             TicketFullCaso::PagoConTarjetas(v, {{0, QStringLiteral("100.00")}});
             return v;
         }},
        {"BoletaTrasUnaLiquidacion", "boleta_liquidacion.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 4, 20);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 3, 3);
             CalculaTotales(v);
             v.bLiquidaNC = true;
             v.txtLiq = QStringLiteral("105");
             v.txtliqefectivosoles = QStringLiteral("20.00");
             v.txtliqpade = QStringLiteral("120.00");
             v.txtliqvueltosoles = QStringLiteral("10.50");
             return v;
         }},
        {"OrdenDeCompra", "oc.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoOC);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
             LineaFull(v, 9, QStringLiteral("ALMUERZO"), 1, 50.5, QStringLiteral("-"), 0, true);
             v.txtTarjeta = QStringLiteral("123");
             v.txtNombres = QStringLiteral("COLEGIO SAN JOSE");
             CalculaTotales(v);
             prueba::EfectivoTecleado(v, 50, 15);
             return v;
         }},
        {"NotaDeCredito", "nc.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoNC);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 3, 3);
             v.txtTX = QStringLiteral("000101");
             CalculaTotales(v);
             return v;
         }},
        {"PadeEnSoles", "pade.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoPADE);
             v.txtPagoAdelantado = QStringLiteral("150.00");
             v.txtGlosa = QStringLiteral("FIESTA");
             v.txtTarjeta = QStringLiteral("1");
             v.txtNombres = QStringLiteral("Quispe Mamani Rosa");
             return v;
         }},
        {"PadvEnDolares", "padv.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoPADV);
             v.txtPADEDolares = QStringLiteral("40.00");
             v.txtGlosa = QStringLiteral("FIESTA");
             return v;
         }},
        {"LiquidacionConTarjeta", "liqpad.txt", false,
         [](TicketFullGolden& t) {
             static_cast<TicketFullCaso&>(t).PagosYNotas();
             VentaFull v = OperacionFull(kTipoLIQPAD);
             v.txtTXL[0] = QStringLiteral("000101");
             AgregarLiquidacion(v, 0);
             v.txtTXL[0] = QStringLiteral("000102");
             AgregarLiquidacion(v, 0);
             TicketFullCaso::PagoConTarjetas(v, {{0, QStringLiteral("5.00")}});
             return v;
         }},
    };
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Tickets, TicketFullCaso, ::testing::ValuesIn(CasosGolden()),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- the layout, rule by rule

// A boleta of kind 1 that each test changes where it looks.
DatosTicketFull Base()
{
    DatosTicketFull d;
    d.iTipoVenta = 1;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES")};
    d.sSerie = QStringLiteral("005");
    d.nNumero = 7;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.nTipoCambio = 3;
    d.lineas = {{QStringLiteral("ENT ADULTO"), 2, 20, 0, false, 0, 6.10}};
    d.txtSoles = QStringLiteral("40.00");
    d.txtEfectivoSoles = QStringLiteral("40.00");
    d.iEfectivo = 40;
    d.sPorcServ = QStringLiteral("10");
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    d.momento = prueba::MomentoTicketPrueba();
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = QStringLiteral("PIE");
    return d;
}

QStringList Lineas(const QString& texto)
{
    return texto.split(QStringLiteral("\r\n"));
}

TEST(TicketFull, LineasDeCabeceraCentradas)
{
    DatosTicketFull d = Base();
    d.cabecera = {QStringLiteral("PARQUES"), QString(40, QLatin1Char('X')), QStringLiteral("   "),
                  QStringLiteral("12345") + QString(45, QLatin1Char('Y'))};
    const QStringList l = Lineas(TextoTicketFull(d));
    EXPECT_EQ(l[0], QString());
    EXPECT_EQ(l[1], QString(16, QLatin1Char(' ')) + QStringLiteral("PARQUES"));
    EXPECT_EQ(l[2], QString(40, QLatin1Char('X')));
    EXPECT_EQ(l[3], QString(45, QLatin1Char('Y'))); // a line of 50 loses its first 5
    EXPECT_EQ(l[4], QString());
    EXPECT_TRUE(l[5].startsWith(QStringLiteral(" TK NRO: 005-000007 NS:FFCF123456")));

    // The parallel operations have neither header nor foot.
    d.iTipoVenta = 20;
    const QString oc = TextoTicketFull(d);
    EXPECT_FALSE(oc.contains(QStringLiteral("PARQUES")));
    EXPECT_TRUE(oc.endsWith(QStringLiteral("         Correlativo: 000042")));
    d.iTipoVenta = 1;
    EXPECT_TRUE(TextoTicketFull(d).endsWith(QStringLiteral("Correlativo: 000042\r\n\r\nPIE")));
}

TEST(TicketFull, ColumnasDeLaTabla)
{
    DatosTicketFull d = Base();
    d.lineas = {{QStringLiteral("ENTRADA GENERAL ADULTO"), 12345, 1234.5, 0, false, 0, 0},
                {QStringLiteral("RECARGO"), 2, 5, 10, false, 0, 0},
                {QStringLiteral("DESCUENTO"), 2, 5, -10, false, 0, 0},
                {QStringLiteral("MEDIA"), 1.5, 2, 0, false, 0, 0}};
    const QStringList l = Lineas(TextoTicketFull(d));
    const int t = static_cast<int>(l.indexOf(QStringLiteral("Producto         Cant Precio  SubTotal ")));
    ASSERT_GT(t, 0);
    EXPECT_EQ(l[t + 1], QString(39, QLatin1Char('-')));
    // Too wide for their columns, the figures are printed whole.
    EXPECT_EQ(l[t + 2], QStringLiteral("ENTRADA GENERAL  12345 1234.50 15239902.50"));
    // A surcharge goes into the price; a discount gets a line of its own.
    EXPECT_EQ(l[t + 3], QStringLiteral("RECARGO             2   5.50     11.00"));
    EXPECT_EQ(l[t + 4], QStringLiteral("DESCUENTO           2   5.00     10.00"));
    EXPECT_EQ(l[t + 5], QStringLiteral("*Dscto 10 %                      -1.00"));
    EXPECT_EQ(l[t + 6], QStringLiteral("MEDIA             1.5   2.00      3.00"));
    EXPECT_EQ(l[t + 7], QString(39, QLatin1Char('-')));
    for (int i = t + 3; i <= t + 6; ++i)
        EXPECT_EQ(l[i].size(), 38) << i;
}

TEST(TicketFull, TituloYPagosDeUnaVentaEnEfectivo)
{
    DatosTicketFull d = Base();
    // No dollars: no title, two empty lines before the table.
    QStringList l = Lineas(TextoTicketFull(d));
    int tk = static_cast<int>(l.indexOf(QRegularExpression(QStringLiteral("^ TK NRO.*"))));
    EXPECT_EQ(l[tk + 1], QString());
    EXPECT_EQ(l[tk + 2], QString());
    EXPECT_TRUE(l[tk + 3].startsWith(QStringLiteral("Producto")));

    d.iTipoVenta = 5;
    d.nDolaresRecibidos = 10;
    d.txtEfectivoDolares = QStringLiteral("10.00");
    d.nTipoCambio = 2.85;
    d.iEfectivo = 20;
    d.iVuelto = 0;
    d.iVueltoDolares = 2.5;
    const QString texto = TextoTicketFull(d);
    l = Lineas(texto);
    tk = static_cast<int>(l.indexOf(QRegularExpression(QStringLiteral("^ TK NRO.*"))));
    EXPECT_EQ(l[tk + 1], QStringLiteral("              U$(TC: 2.85)"));
    // The dollar change ends the payments without a line end of its own.
    EXPECT_TRUE(texto.contains(QStringLiteral(" EFECTIVO(U$)                    10.00\r\n"
                                              " VUELTO(U$)                       2.50\r\n ITEM")))
        << texto.toStdString();
}

TEST(TicketFull, ElUsuarioSeCortaADiezLetras)
{
    DatosTicketFull d = Base();
    d.sUsuario = QStringLiteral("supervisora01");
    d.bAcceso = true;
    d.sSupervisor = QStringLiteral("admin");
    const QStringList l = Lineas(TextoTicketFull(d));
    const int fecha = static_cast<int>(l.indexOf(QStringLiteral("         (jue) 10/12/2026 14:05")));
    ASSERT_GT(fecha, 0);
    EXPECT_EQ(l[fecha + 1], QStringLiteral("       SUPERVISOR: admin"));
    EXPECT_EQ(l[fecha + 2], QStringLiteral("   supervisor  Cj:05 T:01 v2.1.0"));
}

TEST(TicketFull, PagosAdelantadosEnSuMoneda)
{
    DatosTicketFull d = Base();
    d.lineas.clear();
    d.iTipoVenta = 22;
    d.bAdelantoDolares = true;
    d.nAdelanto = 40;
    QString texto = TextoTicketFull(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\n CASH/TL                     US$ 40.00\r\n\r\n\r\n")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(" ITEM")));
    d.iTipoVenta = 23;
    d.bAdelantoDolares = false;
    d.nAdelanto = 150;
    texto = TextoTicketFull(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("PADV\r\n\r\n\r\n---------------------------------------\r\n"
                                              " TARJETA                    S/. 150.00")))
        << texto.toStdString();
}

TEST(TicketFull, UnTotalConMasDeDosDecimalesEsUnaInconsistencia)
{
    DatosTicketFull d = Base();
    d.iTipoVenta = 2;
    EXPECT_FALSE(InconsistenciaVoucher(d));
    d.txtSoles = QStringLiteral("40.005");
    EXPECT_TRUE(InconsistenciaVoucher(d));
    d.sRuc = QStringLiteral("20512345678");
    EXPECT_FALSE(InconsistenciaVoucher(d)); // a factura is not checked
}

} // namespace
