// The quick-sale ticket: whole layouts against golden texts, the header centring,
// amounts wider than their columns, the points lines and the titles.
#include <gtest/gtest.h>

#include "core/formato.h"
#include "core/pie_ticket.h"
#include "sales/quick/ticket_rapido.h"
#include "support/golden_prueba.h"
#include "support/impresion_qt.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// Lines end with CR LF and the foot has none; the golden texts use plain line ends.
void EsperarComoGolden(const QString& texto, const QString& golden)
{
    // The prueba:: qualifier is needed: unqualified, the name would find this function and call
    // itself without end. Callers pass only the file name, and the sales/quick/ folder is added
    // here.
    prueba::EsperarComoGolden(texto, QStringLiteral("sales/quick/") + golden);
}

QStringList Lineas(const QString& texto)
{
    // Empty parts are kept, so a blank printed line is an entry of its own. The tests that step to
    // the lines before or after a known one rely on that.
    return texto.split(QStringLiteral("\r\n"));
}

// The first argument of LineaVendida is fixed at 1, since the tests vary only the description, the
// quantity, the price and whether the line bears service.
LineaVenta Linea(const QString& descripcion, qint64 cantidad, double precio, bool servicio = false)
{
    return prueba::LineaVendida(1, descripcion, cantidad, precio, servicio);
}

// A boleta of kind 1 without card or name; each test changes what it looks at.
DatosTicketRapido Base()
{
    // The golden texts and many literals below depend on these values, so a change here moves
    // several tests at once. Put a variation in the test that needs it, on its own copy.
    DatosTicketRapido d;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789"),
                  QStringLiteral("AV. LAS PALMERAS 123 - LIMA")};
    d.sTipoDoc = QStringLiteral("02");
    d.sSerie = QStringLiteral("005");
    d.nNumero = 121;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.iTipoVenta = kVentaCash;
    // These lines come to 2 x 15 + 3 x 1 = 33.00, for 5 units.
    d.lineas = {Linea(QStringLiteral("ENTRADA GENERAL ADULTO"), 2, 15), Linea(QStringLiteral("FICHA"), 3, 1)};
    // The two rates are given differently: IGV is a fraction, 0.18, while the service is a
    // percentage held as text, "10", which the service test at the end works out as 0.10.
    d.nIGV = 0.18;
    d.sPorcServ = QStringLiteral("10");
    d.nTipoCambio = 3;
    d.nPuntosGanados = 0;
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    // A fixed moment keeps the output repeatable. The points test finds its place by the text
    // "(jue) 10/12/2026 14:05", as this day is a Thursday, so the date and that text must change
    // together.
    d.momento = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = PieTicket(); // the TeskRules program's, which this test executable links
    return d;
}

TEST(TicketRapido, BoletaEnEfectivoSinTarjetaNiNombre)
{
    EsperarComoGolden(TextoTicketRapido(Base()), QStringLiteral("boleta_tipo1.txt"));
}

TEST(TicketRapido, FacturaConVueltoYTarjetaComoElEjemplo)
{
    DatosTicketRapido d = Base();
    d.sTipoDoc = QStringLiteral("01");
    d.sRuc = QStringLiteral("20512345678");
    d.sTarjeta = QStringLiteral("00012345");
    d.sNombreTitular = QStringLiteral("PEREZ LUNA JUAN");  // a factura never prints it
    d.iTipoVenta = kVentaConVuelto;
    d.nNumero = 123;
    d.lineas = {Linea(QStringLiteral("ENTRADA NINO"), 2, 15), Linea(QStringLiteral("ALMUERZO"), 1, 10, true)};
    d.iEfectivo = 50;
    d.iVuelto = 7.5;
    d.nPuntosGanados = 4;
    d.nPuntosAcumulados = 100;
    EsperarComoGolden(TextoTicketRapido(d), QStringLiteral("factura_tipo5.txt"));
}

TEST(TicketRapido, BoletaVoucherConServicio)
{
    DatosTicketRapido d = Base();
    d.iTipoVenta = kVentaVoucher;
    d.lineas = {Linea(QStringLiteral("BUFFET"), 3, 12.80, true), Linea(QStringLiteral("GASEOSA"), 1, 3.5)};
    // The blanks at both ends, the lower case and the ñ are deliberate input: the golden text
    // settles how the name comes out.
    d.sNombreCliente = QStringLiteral("  maria ñuñez ");
    EsperarComoGolden(TextoTicketRapido(d), QStringLiteral("boleta_servicio.txt"));
}

TEST(TicketRapido, BoletaConTarjetaYPuntos)
{
    DatosTicketRapido d = Base();
    d.sTarjeta = QStringLiteral("00000123");
    d.sNombreTitular = QStringLiteral("QUISPE ROJAS ANA");
    d.sNombreCliente = QStringLiteral("00000123 - QUISPE ROJAS ANA");  // the name box after a card check
    d.lineas = {Linea(QStringLiteral("ENTRADA GENERAL"), 5, 15)};
    d.nPuntosGanados = 7;
    d.nPuntosAcumulados = 30;
    EsperarComoGolden(TextoTicketRapido(d), QStringLiteral("boleta_puntos.txt"));
}

// The points lines need a card, points earned in this sale and a usable balance. Each case takes
// away one of these or changes the balance, and the total shown is the balance before the sale
// plus the points earned.
TEST(TicketRapido, LineasDePuntosSoloConTarjetaYPuntosGanados)
{
    struct Caso {
        const char* nombre;
        QString tarjeta;
        qint64 ganados;
        std::optional<qint64> acumulados;
        QStringList esperadas;  // empty: no points lines
    };
    const QStringList ninguna;
    // A balance of -1 acts as a marker and not as a number: 5 - 1 = 4 would be positive, yet no
    // lines are expected. With -10 the sum is -5, so nothing is printed either, while 0 gives 5
    // and 95 gives 100.
    const std::vector<Caso> casos{
        {"sin tarjeta", QString(), 5, std::nullopt, ninguna},
        {"tarjeta desconocida o base fuera de linea", QStringLiteral("00000123"), 5, -1, ninguna},
        {"venta bajo el monto de la regla", QStringLiteral("00000123"), 0, 30, ninguna},
        {"consulta fallida: lo acumulado es lo ganado", QStringLiteral("00000123"), 5, 0,
         {QStringLiteral(" UD. ACUMULO: 5 PUNTOS"), QStringLiteral(" TIENE ACUMULADO: 5 PUNTOS")}},
        {"saldo negativo que no alcanza", QStringLiteral("00000123"), 5, -10, ninguna},
        {"saldo y puntos", QStringLiteral("00000123"), 5, 95,
         {QStringLiteral(" UD. ACUMULO: 5 PUNTOS"), QStringLiteral(" TIENE ACUMULADO: 100 PUNTOS")}},
    };
    for (const Caso& c : casos) {
        DatosTicketRapido d = Base();
        d.sTarjeta = c.tarjeta;
        d.nPuntosGanados = c.ganados;
        d.nPuntosAcumulados = c.acumulados;
        const QStringList lineas = Lineas(TextoTicketRapido(d));
        const qsizetype fecha = lineas.indexOf(QStringLiteral("         (jue) 10/12/2026 14:05"));
        // indexOf gives -1 when the date line is missing, so this stops the test before the
        // indexes fecha - 1 and fecha - 2 are used. Being an ASSERT, it also skips the remaining
        // cases.
        ASSERT_GE(fecha, 2) << c.nombre;
        if (c.esperadas.isEmpty()) {
            // Without points, only one blank line stands between the item count and the date, so
            // no stray gap is left where the points lines would be.
            EXPECT_EQ(lineas[fecha - 1], QString()) << c.nombre;
            EXPECT_TRUE(lineas[fecha - 2].startsWith(QStringLiteral(" ITEM"))) << c.nombre;
        } else {
            // The three entries before the date must be both points lines and then the blank one.
            // Comparing them as one list checks their order too.
            EXPECT_EQ(lineas.mid(fecha - 3, 3), c.esperadas + QStringList{QString()}) << c.nombre;
        }
    }
}

TEST(TicketRapido, CabeceraCentradaEnCuarentaColumnas)
{
    struct Caso {
        QString linea;
        QStringList impresas;
    };
    const QString de39 = QString(39, QLatin1Char('X'));
    // The left margin is (40 - length) / 2, rounded down: 20 letters get 10 blanks, 6 get 17 and
    // 39 get none. Lines break at 39, however: "CORPORACION ... SA" has 35 characters and adding "
    // LIMA" would make 40, so LIMA goes to the next line. A 50-character word without blanks is
    // cut into 39 and 11.
    const std::vector<Caso> casos{
        {QString(20, QLatin1Char('A')), {QString(10, QLatin1Char(' ')) + QString(20, QLatin1Char('A'))}},
        {QStringLiteral("PARQUE"), {QString(17, QLatin1Char(' ')) + QStringLiteral("PARQUE")}},
        {de39, {de39}},
        // Wider than the printer: broken at its blanks into centred lines, nothing lost.
        {QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA LIMA PERU"),
         {QStringLiteral("  CORPORACION DE PARQUES LOS PINOS SA"), QString(15, QLatin1Char(' ')) + QStringLiteral("LIMA PERU")}},
        {QStringLiteral("12345") + QString(45, QLatin1Char('Y')),
         {QStringLiteral("12345") + QString(34, QLatin1Char('Y')), QString(14, QLatin1Char(' ')) + QString(11, QLatin1Char('Y'))}},
    };
    for (const Caso& c : casos) {
        DatosTicketRapido d = Base();
        d.cabecera = {c.linea};
        const QStringList lineas = Lineas(TextoTicketRapido(d));
        // This guards the highest index read below, the blank line that follows the header.
        ASSERT_GT(lineas.size(), c.impresas.size() + 1);
        EXPECT_EQ(lineas[0], QString());
        EXPECT_EQ(lineas.mid(1, c.impresas.size()), c.impresas) << c.linea.toStdString();
        EXPECT_EQ(lineas[c.impresas.size() + 1], QString());
    }

    // Blank header lines print nothing; no header at all starts with the document.
    DatosTicketRapido d = Base();
    // The blank lines around the header stay even when it has no text, so the document number is
    // at index 2.
    d.cabecera = {QStringLiteral("   "), QString()};
    QStringList lineas = Lineas(TextoTicketRapido(d));
    EXPECT_EQ(lineas[0], QString());
    EXPECT_EQ(lineas[1], QString());
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral(" TK NRO: "))) << lineas[2].toStdString();
}

TEST(TicketRapido, MontosYCantidadesNuncaSeCortan)
{
    DatosTicketRapido d = Base();
    d.sTipoDoc = QStringLiteral("01");
    d.sRuc = QStringLiteral("20512345678");
    // The totals expected below come from these lines: 1,000 + 12,345 + 7 = 13,352.00, and 1 +
    // 12,345 + 2 = 12,348 units.
    d.lineas = {Linea(QStringLiteral("PAQUETE CORPORATIVO ANUAL"), 1, 1000),
                Linea(QStringLiteral("FICHA"), 12345, 1), Linea(QStringLiteral("GASEOSA"), 2, 3.5)};
    const QStringList lineas = Lineas(TextoTicketRapido(d));

    // An amount that fits keeps its column: 38 characters.
    EXPECT_TRUE(lineas.contains(QStringLiteral("GASEOSA               2   3.50    7.00"))) << lineas.join(u'|').toStdString();
    // Wider values are printed whole and take their room from the description: the
    // line stays within the printer's 39 columns.
    EXPECT_TRUE(lineas.contains(QStringLiteral("PAQUETE CORPORAT    1 1,000.00 1,000.00"))) << lineas.join(u'|').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("FICHA            12345   1.00 12,345.00"))) << lineas.join(u'|').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral(" TOTAL                       13,352.00"))) << lineas.join(u'|').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral(" ITEM                        12,348.00"))) << lineas.join(u'|').toStdString();

    // A total far beyond 15 columns is whole as well, its label's padding shorter.
    d.lineas = {Linea(QStringLiteral("LOTE"), 999, 123456789.5)};
    EXPECT_TRUE(Lineas(TextoTicketRapido(d)).contains(QStringLiteral(" TOTAL               123,333,332,710.50")));
}

// Every quick-sale ticket, with data as wide as a desk gives it (a long shop
// line, a long holder's name, large amounts and quantities, the park's rules as
// the foot), fits the printer's 39 columns, and every figure is printed whole.
TEST(TicketRapido, NingunaLineaEsMasAnchaQueLaImpresora)
{
    struct Caso {
        const char* nombre;
        int tipo;
        bool bFactura;
    };
    for (const Caso c : {Caso{"boleta en efectivo", kVentaCash, false}, Caso{"factura voucher", kVentaVoucher, true},
                         Caso{"boleta con vuelto", kVentaConVuelto, false}, Caso{"factura con vuelto", kVentaConVuelto, true}}) {
        DatosTicketRapido d = Base();
        d.iTipoVenta = c.tipo;
        d.cabecera = {QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA LIMA PERU"), QStringLiteral("RUC 20123456789")};
        if (c.bFactura) {
            d.sTipoDoc = QStringLiteral("01");
            d.sRuc = QStringLiteral("20512345678");
        }
        d.sTarjeta = QStringLiteral("00012345");
        d.sNombreTitular = QStringLiteral("QUISPE MAMANI DE LA CRUZ ROSA ELENA MARIA");
        d.nPuntosGanados = 123456;
        d.nPuntosAcumulados = 98765432;
        // These give amounts of 1,200 x 1,523.75 = 1,828,500.00 and 123,456 x 2 = 246,912.00, both
        // looked for below.
        d.lineas = {Linea(QStringLiteral("PAQUETE CORPORATIVO ANUAL"), 1200, 1523.75, true),
                    Linea(QStringLiteral("FICHA"), 123456, 2)};
        d.iEfectivo = 2075000.5;
        d.iEfectivoDolares = 12500.75;
        d.nTipoCambio = 3.742;
        d.iVuelto = 1250.35;
        d.iVueltoDolares = 25.5;
        d.sUsuario = QStringLiteral("supervisora01");
        const QString texto = TextoTicketRapido(d);
        // The widest line is measured over the whole text, header and foot included, so one line
        // that is too long fails the case.
        int ancho = 0;
        for (const QString& l : Lineas(texto))
            ancho = std::max(ancho, static_cast<int>(l.size()));
        EXPECT_LE(ancho, 39) << c.nombre << "\n" << texto.toStdString();
        // The width check alone would still pass if an amount had lost digits to fit, so the
        // figures are looked for as well.
        for (const char* cifra : {"1,828,500.00", "1,523.75", "123456", "246,912.00"})
            EXPECT_TRUE(texto.contains(QString::fromLatin1(cifra))) << c.nombre << ": " << cifra << "\n"
                                                                  << texto.toStdString();
    }
}

TEST(TicketRapido, NumeroDeDocumentoConSeisDigitosOEntero)
{
    // Six digits is a minimum, filled with zeros on the left: 999999 is the last number that just
    // fills it, and a seventh digit widens the field instead of being dropped.
    EXPECT_EQ(NumeroDocumentoTicket(123), QStringLiteral("000123"));
    EXPECT_EQ(NumeroDocumentoTicket(999999), QStringLiteral("999999"));
    EXPECT_EQ(NumeroDocumentoTicket(1234567), QStringLiteral("1234567"));
    DatosTicketRapido d = Base();
    d.nNumero = 1000001;
    EXPECT_TRUE(Lineas(TextoTicketRapido(d)).contains(QStringLiteral(" TK NRO: 005-1000001 NS:FFCF123456")));
}

TEST(TicketRapido, TituloDeDolaresEnLugarDeVoucher)
{
    DatosTicketRapido d = Base();
    d.iTipoVenta = kVentaVoucher;
    // The third decimal shows the rounding: the title prints 3.456 as 3.46.
    d.nTipoCambio = 3.456;
    QStringList lineas = Lineas(TextoTicketRapido(d));
    // contains() on a list compares whole lines, so the leading blanks of the title are checked
    // along with its words.
    EXPECT_TRUE(lineas.contains(QStringLiteral("                VOUCHER")));

    d.iEfectivoDolares = 10;  // a voucher sale still holding dollars from the change dialog
    lineas = Lineas(TextoTicketRapido(d));
    EXPECT_FALSE(lineas.contains(QStringLiteral("                VOUCHER")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("              U$(TC: 3.46)"))) << lineas.join(u'|').toStdString();
}

TEST(TicketRapido, BoletaConVueltoEnDolares)
{
    // The dollar change is the last payment line, without a line end of its own: the
    // item line follows it directly.
    DatosTicketRapido d = Base();
    d.iTipoVenta = kVentaConVuelto;
    // The figures balance at the rate of 3 from Base(): the sale is 4 x 25 = 100, the customer
    // gives 40 x 3 = 120, and the change is 5 + 5 x 3 = 20.
    d.lineas = {Linea(QStringLiteral("ENTRADA"), 4, 25)};
    d.iEfectivo = 0;
    d.iEfectivoDolares = 40;
    d.iVuelto = 5;
    d.iVueltoDolares = 5;
    const QStringList lineas = Lineas(TextoTicketRapido(d));
    const qsizetype total = lineas.indexOf(QStringLiteral(" TOTAL VTA                      100.00"));
    ASSERT_GT(total, 0) << lineas.join(u'|').toStdString();
    EXPECT_EQ(lineas[total - 1], QString(39, QLatin1Char('-')));
    // With no soles received, no line for them may appear between the total and the dollars. The
    // parentheses around the expected list are required, because the macro would otherwise take
    // the commas inside the braces as separators between its own arguments.
    EXPECT_EQ(lineas.mid(total + 1, 4),
              (QStringList{QStringLiteral(" EFECTIVO(U$)                    40.00"),
                           QStringLiteral(" VUELTO(S/)                       5.00"),
                           QStringLiteral(" VUELTO(U$)                       5.00"),
                           QStringLiteral(" ITEM                             4.00")}));
    EXPECT_TRUE(lineas.contains(QStringLiteral("              U$(TC: 3.00)")));
}

TEST(TicketRapido, FacturaEnEfectivoDejaDosLineasAntesDelItem)
{
    DatosTicketRapido d = Base();
    d.sTipoDoc = QStringLiteral("01");
    d.sRuc = QStringLiteral("20512345678");
    d.lineas = {Linea(QStringLiteral("ENTRADA"), 1, 1234.5)};
    const QStringList lineas = Lineas(TextoTicketRapido(d));
    const qsizetype total = lineas.indexOf(QStringLiteral(" TOTAL                        1,234.50"));
    ASSERT_GT(total, 0) << lineas.join(u'|').toStdString();
    // A factura paid in cash has no payment lines here, yet both blank lines must remain, which
    // puts the item count exactly three lines below the total.
    EXPECT_EQ(lineas[total + 1], QString());
    EXPECT_EQ(lineas[total + 2], QString());
    EXPECT_TRUE(lineas[total + 3].startsWith(QStringLiteral(" ITEM")));
    // The lines are joined so that the word is searched for inside every line, whatever its
    // padding.
    EXPECT_FALSE(lineas.join(u'|').contains(QStringLiteral("EFECTIVO")));
}

TEST(TicketRapido, ServicioDeUnaBoletaSeSeparaDelPrecio)
{
    // 3 x 12.80 with service 10 % and IGV 18 %: the service is 3 x 0.10 x 12.80 / 1.28.
    const TotalesTicketRapido t = CalcularTotalesTicketRapido({Linea(QStringLiteral("X"), 3, 12.80, true)}, false, 0.18,
                                                              QStringLiteral("10"));
    // The divisor 1.28 is 1 + 0.10 + 0.18, so 12.80 contains a net price of 10.00 and a service of
    // 1.00 per unit, 3.00 for three. The tolerance allows for floating-point rounding.
    EXPECT_NEAR(t.nServicio, 3.0, 1e-9);
    // For this boleta the IGV is not reported apart, and the sum remains the full 3 x 12.80 with
    // the service still inside it.
    EXPECT_EQ(t.nIGV, 0);
    EXPECT_NEAR(t.nSuma, 38.4, 1e-9);
}

TEST(TicketRapido, ElPieEsElDelPrograma)
{
    DatosTicketRapido d = Base();
    // The indent is added before the text is wrapped, so its three blanks count towards the 39
    // columns. Matching the end of the ticket also proves that nothing is printed after the foot.
    d.sPie = PieTicket();
    // Indented by three blanks, each line within the printer's 39 columns.
    EXPECT_TRUE(TextoTicketRapido(d).endsWith(
        QStringLiteral("\r\n\r\n") + formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))));
}

} // namespace
