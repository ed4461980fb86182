// The ticket of the full sales screen: a whole ticket of every kind as the
// recording prints it (golden texts, with the foot of the TeskRules program that
// this test executable links), and the layout rules one by one.
#include <gtest/gtest.h>

#include "core/impresion.h"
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
    // Shared sale of two lines: 2 x 20 less 10 % is 36.00, plus 50.50 with service, so the total
    // is 86.50, which the payment figures of the cases below build on. CalculaTotales comes last
    // because it works from the grid rows, and LineaFull writes the first line into the empty row
    // that OperacionFull leaves.
    static VentaFull DosLineas(int tipo)
    {
        VentaFull v = OperacionFull(tipo);
        LineaFull(v, 7, QStringLiteral("ENTRADA ADULTO FIN DE SEMANA"), 2, 20, QStringLiteral("-"), 10);
        LineaFull(v, 9, QStringLiteral("ALMUERZO"), 1, 50.5, QStringLiteral("-"), 0, true);
        CalculaTotales(v);
        return v;
    }
};

// One golden case. The sale is kept as a function, not as a value, because its totals depend on
// the global state of the program; it is built inside the test body, once the fixture is set up.
struct CasoGolden {
    const char* nombre;
    const char* golden;
    // True when the recording needs the supervisor's answer prepared. In the table these are
    // exactly the cases that hold a line with a percentage other than 0, be it a discount or a
    // surcharge.
    bool bSupervisor;
    std::function<VentaFull(TicketFullGolden&)> operacion;
};

// GoogleTest finds this function through the namespace of CasoGolden, so the two must stay
// together; without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const CasoGolden& c, std::ostream* os)
{
    *os << c.nombre;
}

// The using declarations turn the protected helpers of the base into public ones. The lambdas of
// the table are not members of the class, so they can reach the helpers only through this type.
class TicketFullCaso : public TicketFullGolden, public ::testing::WithParamInterface<CasoGolden> {
public:
    // The fixture's helpers for the cases.
    using TicketFullGolden::DosLineas;
    using TicketFullGolden::PagoConTarjetas;
    using TicketFullGolden::PagosYNotas;
};

// Builds the sale of the case, records it and compares the ticket twice: the returned text with
// the golden file, then the spooled print job with the returned text. A layout error shows up in
// the first comparison, a printing error in the second.
TEST_P(TicketFullCaso, ComoSeImprime)
{
    const CasoGolden& c = GetParam();
    VentaFull v = c.operacion(*this);
    // Declared outside the if so that the prepared answer lives until the test ends. Inside the if
    // block it would be destroyed before RegistrarOperacionFull runs.
    std::unique_ptr<prueba::RespuestaModal<frmAutorizarOperacion>> supervisor;
    if (c.bSupervisor)
        supervisor = Supervisor();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    // A refused operation stops the test here, since there is no ticket worth comparing; the
    // collected messages are added to the failure to show the reason.
    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    prueba::EsperarComoGolden(r.sTicket, QStringLiteral("sales/full/") + QString::fromLatin1(c.golden));
    // What went to the printer is that text.
    const bool bParalela = r.iTipoOperacion >= 20;
    // Kinds from 20 up are looked for in the second spool, the others in the first. The kind is
    // the one the recording returns, not v.iTipoVenta: the kinds of the screen's list stop at 10,
    // so testing that field would send every case to the first spool.
    const QStringList trabajos = bParalela ? Trabajos2() : Trabajos1();
    // Exactly one job is expected, so a second copy fails as well. It must be an ASSERT, because
    // trabajos[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_EQ(TextoTrabajo((bParalela ? QStringLiteral("spool2/") : QStringLiteral("spool1/")) + trabajos[0]),
              r.sTicket);
}

const std::vector<CasoGolden>& CasosGolden()
{
    // A local static is built on the first call, so the table does not depend on the order in
    // which the globals of different files are initialized.
    static const std::vector<CasoGolden> casos{
        {"BoletaEnEfectivoConNombre", "boleta_efectivo.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
             // The outer blanks and lower case are deliberate input: the golden text pins how such
             // a name comes out on the ticket.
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
             // 100.00 against the total of 86.50 gives a change of 13.50. The cash goes in after
             // the totals, because the change is worked out against txtSoles.
             prueba::EfectivoTecleado(v, 100);
             return v;
         }},
        {"FacturaConDolares", "factura_dolares.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoEfectivo);
             // A RUC has to be 11 characters long to pass the checks before recording; filling it
             // in is what sets the factura cases apart from the boletas here.
             v.txtRUC = QStringLiteral("20512345678");
             v.txtTarjeta = QStringLiteral("123");
             v.txtNombres = QStringLiteral("QUISPE MAMANI ROSA");
             // 60 soles leave 26.50 of the 86.50 to the 10 dollars, so the printed change depends
             // on the fixture's exchange rate: at 3.00 it would be 3.50.
             prueba::EfectivoTecleado(v, 60, 10);
             return v;
         }},
        {"FacturaEnEfectivo", "factura_efectivo.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             // The surcharge counterpart of the discount in DosLineas: 2 x 50.50 plus 10 % is
             // 111.10, and with the 6.00 of the next line the total is 117.10.
             LineaFull(v, 9, QStringLiteral("ALMUERZO"), 2, 50.5, QStringLiteral("+"), 10, true);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
             v.txtRUC = QStringLiteral("20512345678");
             CalculaTotales(v);
             return v;
         }},
        {"BoletaVoucherConEfectivo", "boleta_voucher.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoVoucher);
             // The two card amounts add up to 66.50 of the 86.50, which leaves 20.00 that the
             // cards do not cover.
             TicketFullCaso::PagoConTarjetas(v, {{1, QStringLiteral("30.00")}, {0, QStringLiteral("36.50")}});
             return v;
         }},
        {"FacturaVoucherConVuelto", "factura_voucher.txt", true,
         [](TicketFullGolden&) {
             VentaFull v = TicketFullCaso::DosLineas(kTipoVoucher);
             v.txtRUC = QStringLiteral("20512345678");
             // A single card amount above the total: 100.00 against 86.50 is 13.50 too much, which
             // makes this the voucher case with change.
             TicketFullCaso::PagoConTarjetas(v, {{0, QStringLiteral("100.00")}});
             return v;
         }},
        {"BoletaTrasUnaLiquidacion", "boleta_liquidacion.txt", false,
         [](TicketFullGolden&) {
             VentaFull v = OperacionFull(kTipoEfectivo);
             LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 4, 20);
             LineaFull(v, 13, QStringLiteral("GASEOSA"), 3, 3);
             CalculaTotales(v);
             // No liquidation is run in this case. The flag and the boxes below are filled by
             // hand, after the totals, to put the sale in the state that follows one.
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
             // The total is 90.50, so 50 soles leave 40.50 for the 15 dollars to cover.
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
             // An advance payment has no products: the grid keeps its one empty row,
             // CalculaTotales is not called and the amount comes from this box. The dollar case
             // below fills txtPADEDolares instead.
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
             // The cast is valid because TEST_P passes its own object, which derives from
             // TicketFullCaso. It is needed because PagosYNotas is called on an object and is
             // public only in that class.
             static_cast<TicketFullCaso&>(t).PagosYNotas();
             VentaFull v = OperacionFull(kTipoLIQPAD);
             // Both documents go through the same box, so each number has to be added before the
             // next one overwrites it. CalculaTotales is not called, as it leaves the lines and
             // total of a liquidation alone.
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

// The case names become part of the test names, so they must be unique and made of ASCII letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Tickets, TicketFullCaso, ::testing::ValuesIn(CasosGolden()),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- the layout, rule by rule

// A boleta of kind 1 that each test changes where it looks.
DatosTicketFull Base()
{
    // The figures agree with each other: 2 x 20 is the total of 40, paid exactly in cash, so no
    // change is due. A test that alters one of them has to consider the rest.
    DatosTicketFull d;
    d.iTipoVenta = 1;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES")};
    d.sSerie = QStringLiteral("005");
    d.nNumero = 7;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.nTipoCambio = 3;
    d.lineas = {{QStringLiteral("ENT ADULTO"), 2, 20, 0, false, 0, 6.10}};
    d.nTotal = 40;
    d.iEfectivo = 40;
    d.sPorcServ = QStringLiteral("10");
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    // A fixed moment and an explicit locale keep the printed date, with its Spanish weekday, the
    // same on every machine and day.
    d.momento = prueba::MomentoTicketPrueba();
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = QStringLiteral("PIE");
    return d;
}

QStringList Lineas(const QString& texto)
{
    // Splits on the full CR LF pair only, so a CR on its own stays inside its line. A text that
    // begins with a line end gives an empty first element, which the header test expects.
    return texto.split(QStringLiteral("\r\n"));
}

TEST(TicketFull, LineasDeCabeceraCentradas)
{
    DatosTicketFull d = Base();
    // One header for each situation: short, exactly 39 wide, blank, too wide with blanks to break
    // at, and too wide without any. The blank one prints nothing, so the lines after it move up by
    // one.
    d.cabecera = {QStringLiteral("PARQUES"), QString(39, QLatin1Char('X')), QStringLiteral("   "),
                  QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA LIMA PERU"), QString(41, QLatin1Char('Y'))};
    const QStringList l = Lineas(TextoTicketFull(d));
    EXPECT_EQ(l[0], QString());
    // Centred in 39 columns: (39 - 7) / 2 is 16 blanks.
    EXPECT_EQ(l[1], QString(16, QLatin1Char(' ')) + QStringLiteral("PARQUES"));
    EXPECT_EQ(l[2], QString(39, QLatin1Char('X')));
    // Too wide for the printer: broken at its blanks into centred lines, nothing lost.
    EXPECT_EQ(l[3], QStringLiteral("  CORPORACION DE PARQUES LOS PINOS SA"));
    // The first part is 35 wide and " LIMA" would make it 40, one more than fits, so LIMA starts
    // the next line, with (39 - 9) / 2 = 15 blanks.
    EXPECT_EQ(l[4], QString(15, QLatin1Char(' ')) + QStringLiteral("LIMA PERU"));
    EXPECT_EQ(l[5], QString(39, QLatin1Char('Y')));
    // With no blank to break at, the 41 letters are cut at column 39. The two left over get 19
    // blanks, since half of 37 is rounded up.
    EXPECT_EQ(l[6], QString(19, QLatin1Char(' ')) + QStringLiteral("YY"));
    EXPECT_EQ(l[7], QString());
    EXPECT_TRUE(l[8].startsWith(QStringLiteral(" TK NRO: 005-000007 NS:FFCF123456")));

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
    // 12345 x 1234.50 is 15239902.50. With single blanks between them the three figures need 26 of
    // the 39 columns, which leaves 13 for the description.
    d.lineas = {{QStringLiteral("ENTRADA GENERAL ADULTO"), 12345, 1234.5, 0, false, 0, 0},
                {QStringLiteral("RECARGO"), 2, 5, 10, false, 0, 0},
                {QStringLiteral("DESCUENTO"), 2, 5, -10, false, 0, 0},
                {QStringLiteral("MEDIA"), 1.5, 2, 0, false, 0, 0}};
    const QStringList l = Lineas(TextoTicketFull(d));
    const int t = static_cast<int>(l.indexOf(QStringLiteral("Producto         Cant Precio  SubTotal ")));
    // indexOf gives -1 when the heading is missing; the check stops the test before the offsets
    // from t read unrelated lines.
    ASSERT_GT(t, 0);
    EXPECT_EQ(l[t + 1], QString(39, QLatin1Char('-')));
    // Too wide for their columns, the figures are printed whole and take their
    // room from the description.
    EXPECT_EQ(l[t + 2], QStringLiteral("ENTRADA GENER 12345 1234.50 15239902.50"));
    // A surcharge goes into the price; a discount gets a line of its own.
    EXPECT_EQ(l[t + 3], QStringLiteral("RECARGO             2   5.50     11.00"));
    // The surcharge above printed 5.00 plus 10 % as 5.50. Here price and subtotal stay at 5.00 and
    // 10.00, and the line below takes off 10 % of 10.00.
    EXPECT_EQ(l[t + 4], QStringLiteral("DESCUENTO           2   5.00     10.00"));
    EXPECT_EQ(l[t + 5], QStringLiteral("*Dscto 10 %                      -1.00"));
    EXPECT_EQ(l[t + 6], QStringLiteral("MEDIA             1.5   2.00      3.00"));
    EXPECT_EQ(l[t + 7], QString(39, QLatin1Char('-')));
    // Rows whose figures fit their columns are 38 wide; only the row with oversized figures fills
    // all 39. The discount line has to keep its amount in the same column as the others.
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
    // The layout prints the money as given and does not balance it: these amounts do not add up to
    // the total of 40, and need not. The zero change in soles gets no line between the two dollar
    // lines.
    d.nDolaresRecibidos = 10;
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
    // Looking for the whole line also pins the weekday and the day/month order; the two lines
    // checked next are found relative to it.
    const int fecha = static_cast<int>(l.indexOf(QStringLiteral("         (jue) 10/12/2026 14:05")));
    ASSERT_GT(fecha, 0);
    EXPECT_EQ(l[fecha + 1], QStringLiteral("       SUPERVISOR: admin"));
    // The word here is the user name cut to ten letters, "supervisora01" to "supervisor", not a
    // role. The authorizing supervisor is on the line before.
    EXPECT_EQ(l[fecha + 2], QStringLiteral("   supervisor  Cj:05 T:01 v2.1.0"));
}

TEST(TicketFull, PagosAdelantadosEnSuMoneda)
{
    DatosTicketFull d = Base();
    d.lineas.clear();
    d.iTipoVenta = 22;
    // This flag alone picks the currency mark, US$ or S/., in front of nAdelanto; no conversion
    // takes place.
    d.bAdelantoDolares = true;
    d.nAdelanto = 40;
    QString texto = TextoTicketFull(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\n CASH/TL                     US$ 40.00\r\n\r\n\r\n")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(" ITEM")));
    d.iTipoVenta = 23;
    d.bAdelantoDolares = false;
    // 150 differs from the 40 that Base sets as total and cash, so the expected text can come only
    // from the advance.
    d.nAdelanto = 150;
    texto = TextoTicketFull(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("PADV\r\n\r\n\r\n---------------------------------------\r\n"
                                              " TARJETA                    S/. 150.00")))
        << texto.toStdString();
}

// The widest line of a text (lines end with CR LF, or a CR alone).
int AnchoMaximo(const QString& texto)
{
    int ancho = 0;
    // Works on a copy, as replace changes the string in place. Once each CR is an LF, a CR LF pair
    // yields an extra empty line, which cannot raise the maximum.
    for (const QString& linea : QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
        ancho = std::max(ancho, static_cast<int>(linea.size()));
    return ancho;
}

// Every ticket of the full screen, with data as wide as a desk gives it (a long
// shop line, a long customer name, large amounts and quantities, a long card
// name, the park's rules as the foot), fits the 39 columns of its printer, and
// every figure is printed whole.
TEST(TicketFull, NingunaLineaEsMasAnchaQueLaImpresora)
{
    struct Caso {
        const char* nombre;
        int tipo;
        std::function<void(DatosTicketFull&)> datos;
        QStringList cifras; // printed whole
    };
    // Lines with large figures for the sale kinds: 1200 x 1523.75 is 1828500.00, 12.5 % of 892.50
    // is the discount of 111.56, and 12 x 1050 plus 10 % is 13860.00. The cases look for these
    // results in the text.
    const auto grandes = [](DatosTicketFull& d) {
        d.lineas = {{QStringLiteral("PAQUETE CORPORATIVO ANUAL"), 1200, 1523.75, 0, true, 15460.15, 27831.27},
                    {QStringLiteral("ENTRADA ADULTO"), 35, 25.5, -12.5, false, 0, 119.11},
                    {QStringLiteral("RECARGO FERIADO"), 12, 1050, 10, false, 0, 1762.37}};
        d.nTotal = 1855752.19;
    };
    const std::vector<Caso> casos{
        {"boleta con tarjeta", 1,
         [&](DatosTicketFull& d) {
             grandes(d);
             d.sTarjeta = QStringLiteral("00012345");
             d.sNombres = QStringLiteral("QUISPE MAMANI DE LA CRUZ ROSA ELENA MARIA");
             d.iEfectivo = 1855752.19;
         },
         {QStringLiteral("1828500.00"), QStringLiteral("1855752.19"), QStringLiteral("-111.56")}},
        {"factura con dolares y vuelto", 5,
         [&](DatosTicketFull& d) {
             grandes(d);
             d.sRuc = QStringLiteral("20512345678");
             d.nDolaresRecibidos = 495000.5;
             d.nTipoCambio = 3.742;
             d.iEfectivo = 3500.45;
             d.iVuelto = 1252.13;
             d.iVueltoDolares = 12.75;
         },
         {QStringLiteral("495000.50"), QStringLiteral("1252.13"), QStringLiteral("13860.00")}},
        {"voucher", 2,
         [&](DatosTicketFull& d) {
             grandes(d);
             d.pagos = {{QStringLiteral("TARJETA DE CREDITO INTERNACIONAL AMERICAN"), QStringLiteral("1855752.19"),
                         QStringLiteral("Soles"), QStringLiteral("003")}};
         },
         {QStringLiteral("1855752.19")}},
        {"tras una liquidacion", 1,
         [&](DatosTicketFull& d) {
             grandes(d);
             d.bLiquidaNC = true;
             d.liquidacion = {2520.52, 1200.5, 1250000, 35.75, 0};
         },
         {QStringLiteral("1250000.00"), QStringLiteral("2520.52")}},
        {"orden de compra", 20,
         [&](DatosTicketFull& d) {
             grandes(d);
             d.iEfectivo = 1855752.19;
         },
         {QStringLiteral("1855752.19")}},
        {"nota de credito", 21, [&](DatosTicketFull& d) { grandes(d); }, {QStringLiteral("1855752.19")}},
        {"pade en dolares", 22,
         [](DatosTicketFull& d) {
             d.lineas.clear();
             d.bAdelantoDolares = true;
             d.nAdelanto = 123456789012.25;
         },
         {QStringLiteral("US$ 123456789012.25")}},
        {"padv", 23,
         [](DatosTicketFull& d) {
             d.lineas.clear();
             d.nAdelanto = 98765.43;
         },
         {QStringLiteral("S/. 98765.43")}},
        {"liqpad con sus notas", 24,
         [](DatosTicketFull& d) {
             d.lineas.clear();
             // 1500 x 1025.50 is 1538250.00 and its 25 % discount is 384562.50, expected with a
             // minus sign.
             d.notas = {{104, {{QStringLiteral("ENTRADA ADULTO FIN DE SEMANA"), 1500, 1025.5, -25},
                               {QStringLiteral("GASEOSA"), 3, 3, 0}}},
                        {105, {{QStringLiteral("ALMUERZO EJECUTIVO"), 250, 50.5, 10}}}};
             d.nTotalPA = 1000000;
             d.nTotal = 166708.75;
             d.iEfectivo = 166708.75;
         },
         {QStringLiteral("1538250.00"), QStringLiteral("-384562.50"), QStringLiteral("1000000.00"),
          QStringLiteral("166708.75")}},
    };
    for (const Caso& c : casos) {
        // Each case starts from a fresh Base, so nothing carries over. The wide common data is set
        // first and c.datos runs last, which lets a case override any of it.
        DatosTicketFull d = Base();
        d.iTipoVenta = c.tipo;
        d.cabecera = {QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA LIMA PERU"), QStringLiteral("RUC 20123456789")};
        d.sUsuario = QStringLiteral("supervisora01");
        d.bAcceso = true;
        d.sSupervisor = QStringLiteral("admin");
        d.sPie = PieTicket();
        c.datos(d);
        const QString texto = TextoTicketFull(d);
        EXPECT_LE(AnchoMaximo(texto), kAnchoTicket) << c.nombre << "\n" << texto.toStdString();
        // The width check alone would pass if a figure were cut or broken over two lines;
        // searching for the unbroken text rules that out.
        for (const QString& cifra : c.cifras)
            EXPECT_TRUE(texto.contains(cifra)) << c.nombre << ": " << cifra.toStdString() << "\n" << texto.toStdString();
    }
}

TEST(TicketFull, UnTotalConMasDeDosDecimalesEsUnaInconsistencia)
{
    DatosTicketFull d = Base();
    d.iTipoVenta = 2;
    EXPECT_FALSE(InconsistenciaVoucher(d));
    // Half a cent more than 40.00 is enough to be reported, so the total must not be rounded
    // before it is compared.
    d.nTotal = 40.005;
    EXPECT_TRUE(InconsistenciaVoucher(d));
    d.sRuc = QStringLiteral("20512345678");
    EXPECT_FALSE(InconsistenciaVoucher(d)); // a factura is not checked
}

} // namespace
