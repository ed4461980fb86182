// The reprint ticket: whole layouts of each kind against golden texts, its totals,
// title and points lines.
#include <gtest/gtest.h>

#include "core/pie_ticket.h"
#include "reprint_void/ticket_reimpresion.h"
#include "support/golden_prueba.h"
#include "support/impresion_qt.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// The split keeps empty elements, so blank lines count in the indexes the tests use, and the CR LF
// that closes a ticket leaves one empty string at the end of the list.
QStringList Lineas(const QString& texto)
{
    return texto.split(QStringLiteral("\r\n"));
}

// A stored line: the sales screens store the service percentage (10) or 0.
LineaVenta Linea(const QString& descripcion, qint64 cantidad, double precio, double servicio = 0)
{
    LineaVenta l = prueba::LineaVendida(7, descripcion, cantidad, precio);
    // The percentage is stored as text without decimals: 10 becomes "10".
    l.sServicio = servicio == 0 ? QStringLiteral("0") : QString::number(servicio);
    return l;
}

// A boleta of kind 1 of two lines without card.
DatosReimpresion Base()
{
    // Each test alters its own copy. cRuc, nPuntos and nSaldo stay unset here, so a test that
    // needs a tax number or points lines sets them itself. Changing a value below changes the
    // golden texts and the literal lines expected further down.
    DatosReimpresion d;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789"),
                  QStringLiteral("AV. LAS PALMERAS 123 - LIMA")};
    d.iTipoOperacion = 1;
    d.cDocSerie = QStringLiteral("005");
    d.cDocCodigo = 121;
    d.sSerieImpresora1 = QStringLiteral("FFCF123456");
    d.nTipoCambio = 3.75;
    // 2 x 15 + 3 x 1 gives the 33.00 and the quantities 2 + 3 the " ITEM" figure of 5.00 that
    // TituloYTotalesPorTipo expects.
    d.lineas = {Linea(QStringLiteral("ENTRADA GENERAL ADULTO"), 2, 15), Linea(QStringLiteral("FICHA"), 3, 1)};
    d.nIGV = 0.18;
    d.sPorcServ = QStringLiteral("10");
    // A Thursday, printed as "(jue) 10/12/2026 14:05"; the seconds do not appear on that line.
    d.dOperFech = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.cUserDesc = QStringLiteral("cajero01");
    d.cCajaCodi = QStringLiteral("05");
    d.cTurnoCodi = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sPie = PieTicket();
    return d;
}

// Every line ends with CR LF, the last one too.
void Golden(const QString& texto, const QString& nombre)
{
    // A failed ASSERT leaves only this helper, not the calling test. It also guarantees the two
    // characters that chopped(2) takes off before the comparison.
    ASSERT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
    prueba::EsperarComoGolden(texto.chopped(2), QStringLiteral("reprint_void/") + nombre);
}

TEST(TicketReimpresion, BoletaEnEfectivo)
{
    Golden(TextoReimpresion(Base()), QStringLiteral("reimpresion_boleta.txt"));
}

// The worked factura of the sales ticket (service on the second line), with the
// points lines (4 points earned, a balance of 104).
TEST(TicketReimpresion, FacturaConServicioYPuntos)
{
    DatosReimpresion d = Base();
    d.cRuc = QStringLiteral(" 20512345678 ");
    d.cDocCodigo = 123;
    // The prices include IGV and service, so each line is divided by its own rate: 30 / 1.18 =
    // 25.42 and 10 / 1.28 = 7.81, together 33.24. IGV is 18 % of that sum, 5.98; service is 10 %
    // of the second line's value alone, 0.78. The three add up to the 40.00 charged.
    d.lineas = {Linea(QStringLiteral("ENTRADA NINO"), 2, 15), Linea(QStringLiteral("ALMUERZO"), 1, 10, 10)};
    d.nPuntos = 4;
    d.nSaldo = 104;
    Golden(TextoReimpresion(d), QStringLiteral("reimpresion_factura.txt"));
    const QStringList l = Lineas(TextoReimpresion(d));
    EXPECT_TRUE(l.contains(QStringLiteral(" VALOR VTA                       33.24")));
    EXPECT_TRUE(l.contains(QStringLiteral(" IGV                              5.98")));
    EXPECT_TRUE(l.contains(QStringLiteral(" SERVICIO10 %                     0.78")));
    EXPECT_TRUE(l.contains(QStringLiteral(" TOTAL                           40.00")));
}

TEST(TicketReimpresion, VoucherConDolaresMuestraLaTasa)
{
    DatosReimpresion d = Base();
    d.iTipoOperacion = 2;
    Golden(TextoReimpresion(d), QStringLiteral("reimpresion_voucher.txt"));
    // An amount in dollars replaces the "VOUCHER" title with the exchange rate from nTipoCambio;
    // the kind of operation is still 2.
    d.nMontoDolares = 20;
    const QStringList l = Lineas(TextoReimpresion(d));
    EXPECT_TRUE(l.contains(QStringLiteral("              U$(TC: 3.75)")));
    EXPECT_FALSE(l.contains(QStringLiteral("                VOUCHER")));
}

TEST(TicketReimpresion, OrdenDeCompra)
{
    DatosReimpresion d = Base();
    // The flag goes together with the kind: it marks the operation as parallel, which also drops
    // the header lines, as TituloYTotalesPorTipo checks.
    d.bParalela = true;
    d.iTipoOperacion = kOperOC;
    d.cDocSerie = QStringLiteral("OC1");
    d.cDocCodigo = 15;
    Golden(TextoReimpresion(d), QStringLiteral("reimpresion_oc.txt"));
}

// A PADE has no product lines: one empty line record, as the windows load it.
TEST(TicketReimpresion, PagoAdelantado)
{
    DatosReimpresion d = Base();
    d.bParalela = true;
    d.iTipoOperacion = kOperPADE;
    d.cDocSerie = QStringLiteral("PA1");
    d.cDocCodigo = 3;
    d.lineas = {LineaVenta{}};
    Golden(TextoReimpresion(d), QStringLiteral("reimpresion_pade.txt"));
}

// Title and totals of each kind of sale and parallel operation.
TEST(TicketReimpresion, TituloYTotalesPorTipo)
{
    struct Caso {
        bool paralela;
        int tipo;
        QString ruc;
        QString titulo;        // "" : no title line
        QStringList totales;   // the lines between the second rule and " ITEM"
    };
    const QString raya(39, QLatin1Char('-'));
    // A list holding one empty QString means a blank line is printed where the totals would go,
    // not that nothing is there. With a RUC the 33.00 is split as 33 / 1.18 = 27.97 plus 5.03 of
    // IGV, and no service line appears because neither line bears service.
    const std::vector<Caso> casos{
        {false, 1, {}, {}, {QStringLiteral(" VALOR VTA.                      33.00")}},
        {false, 2, {}, QStringLiteral("                VOUCHER"), {QStringLiteral(" VOUCHER                         33.00")}},
        {false, 3, {}, QStringLiteral("              U$(TC: 3.75)"), {QString()}},
        {false, 1, QStringLiteral("20512345678"), {},
         {QStringLiteral(" VALOR VTA                       27.97"), QStringLiteral(" IGV                              5.03"),
          QStringLiteral(" TOTAL                           33.00"), QString()}},
        {true, kOperNC, {}, QStringLiteral("                  N/C"), {QString()}},
        {true, kOperPADV, {}, QStringLiteral("                  PADV"), {QString()}},
    };
    for (const Caso& c : casos) {
        DatosReimpresion d = Base();
        d.bParalela = c.paralela;
        d.iTipoOperacion = c.tipo;
        d.cRuc = c.ruc;
        const QStringList l = Lineas(TextoReimpresion(d));
        // indexOf gives -1 when the line is missing; the check below stops the test before that is
        // used as a position.
        const qsizetype documento = l.indexOf(QStringLiteral(" TICKET NRO: 005-000121 NS:FFCF123456"));
        ASSERT_GT(documento, 0) << c.tipo;
        if (c.titulo.isEmpty())
            EXPECT_EQ(l[documento + 1], QString()) << c.tipo;
        else
            EXPECT_EQ(l.mid(documento + 1, 2), (QStringList{c.titulo, QString()})) << c.tipo;
        // The same rule is printed earlier in the ticket too, so the search runs from the end to
        // find the one that opens the totals.
        const qsizetype fin = l.lastIndexOf(raya);
        const qsizetype item = l.indexOf(QStringLiteral(" ITEM                             5.00"));
        // Keeps the length given to mid() from going negative, which would return the whole rest
        // of the ticket.
        ASSERT_GT(item, fin) << c.tipo;
        EXPECT_EQ(l.mid(fin + 1, item - fin - 1), c.totales) << c.tipo;
        // Header lines for sales only.
        EXPECT_EQ(l[1] == QStringLiteral("         PARQUE DE DIVERSIONES"), !c.paralela) << c.tipo;
    }
}

// A boleta line bearing service counts at its value without IGV but with service;
// the lines without service at their full price.
TEST(TicketReimpresion, BoletaConServicioCuentaSinIGVLaLineaConServicio)
{
    DatosReimpresion d = Base();
    // The divisor 1.28 is 1 + 0.18 of IGV + 0.10 of service: 12.80 becomes 10.00, then 11.00 with
    // service. Adding both full prices would give 16.30 instead.
    d.lineas = {Linea(QStringLiteral("BUFFET"), 1, 12.8, 10), Linea(QStringLiteral("GASEOSA"), 1, 3.5)};
    const QStringList l = Lineas(TextoReimpresion(d));
    // 12.80 / 1.28 x 1.10 + 3.50
    EXPECT_TRUE(l.contains(QStringLiteral(" VALOR VTA.                      14.50"))) << l.join(u'|').toStdString();
}

TEST(TicketReimpresion, LineasDePuntos)
{
    struct Caso {
        const char* nombre;
        qint64 puntos;
        std::optional<qint64> saldo;
        bool mostradas;
    };
    // The two lines appear only with points above zero and a known balance of zero or more. An
    // empty optional is an unknown balance, which differs from a balance of 0.
    const std::vector<Caso> casos{
        {"sin tarjeta o saldo desconocido", 5, std::nullopt, false},
        {"regla sin monto: ningun punto", 0, 40, false},
        {"saldo cero", 5, 0, true},
        {"saldo y puntos", 5, 95, true},
        {"saldo negativo", 5, -1, false},
    };
    for (const Caso& c : casos) {
        DatosReimpresion d = Base();
        d.nPuntos = c.puntos;
        d.nSaldo = c.saldo;
        const QStringList l = Lineas(TextoReimpresion(d));
        // The points block sits just above the date: two lines and a blank, hence fecha - 3.
        // Without it only one line separates " ITEM" from the date, hence fecha - 2.
        const qsizetype fecha = l.indexOf(QStringLiteral("         (jue) 10/12/2026 14:05"));
        ASSERT_GT(fecha, 3) << c.nombre;
        if (c.mostradas)
            EXPECT_EQ(l.mid(fecha - 3, 3),
                      (QStringList{QStringLiteral(" UD. ACUMULO: 5 PUNTOS"),
                                   QStringLiteral(" TIENE ACUMULADO: ") + QString::number(*c.saldo) + QStringLiteral(" PUNTOS"),
                                   QString()}))
                << c.nombre;
        else
            EXPECT_TRUE(l[fecha - 2].startsWith(QStringLiteral(" ITEM"))) << c.nombre;
    }
}

TEST(TicketReimpresion, CamposAnchosNoSeCortan)
{
    DatosReimpresion d = Base();
    // Seven digits, one more than the six that shorter numbers are padded to with zeros, as in
    // 005-000121.
    d.cDocCodigo = 1234567;
    // 10000 x 1,234.50 = 12,345,000.00. The three figures and their separating blanks take 29
    // columns, which leaves 10 for the description: "UNA DESCRI".
    d.lineas = {Linea(QStringLiteral("UNA DESCRIPCION MUY LARGA"), 10000, 1234.5)};
    const QStringList l = Lineas(TextoReimpresion(d));
    EXPECT_TRUE(l.contains(QStringLiteral(" TICKET NRO: 005-1234567 NS:FFCF123456")));
    // Every figure whole, taking its room from the description, and no line wider
    // than the printer's 39 columns.
    EXPECT_TRUE(l.contains(QStringLiteral("UNA DESCRI 10000 1,234.50 12,345,000.00")));
    // Covers the whole ticket, so the longer document number must fit as well; its line takes 38
    // columns.
    for (const QString& linea : l)
        EXPECT_LE(linea.size(), 39) << linea.toStdString();
}

} // namespace
