// The void window's preview and the "TRANSACCION ANULADA" printout: whole layouts
// against golden texts for each kind, and the rules of their fields.
#include <gtest/gtest.h>

#include "reprint_void/vista_anulacion.h"
#include "support/golden_prueba.h"
#include "support/impresion_qt.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

const QLocale kPeru(QLocale::Spanish, QLocale::Peru);

QStringList Lineas(const QString& texto)
{
    return texto.split(QStringLiteral("\r\n"));
}

LineaVenta Linea(const QString& descripcion, qint64 cantidad, double precio, double servicio = 0, double dscto = 0)
{
    LineaVenta l = prueba::LineaVendida(7, descripcion, cantidad, precio);
    l.sServicio = servicio == 0 ? QStringLiteral("0") : QString::number(servicio);
    l.nPorcentaje = dscto;
    return l;
}

// A boleta of kind 1 of two lines, the second bearing 10 % service.
DatosVistaAnulacion Base()
{
    DatosVistaAnulacion d;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789"),
                  QStringLiteral("AV. LAS PALMERAS 123 - LIMA")};
    d.iTipoOperacion = 1;
    d.dFechaOperacion = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.lineas = {Linea(QStringLiteral("ENTRADA GENERAL ADULTO"), 2, 15), Linea(QStringLiteral("ALMUERZO"), 1, 12.8, 10)};
    d.documento = {QStringLiteral("02"), QStringLiteral("005"), 121};
    d.idioma = kPeru;
    return d;
}

DatosConstancia Constancia()
{
    DatosConstancia c;
    c.momento = QDateTime(QDate(2026, 12, 11), QTime(9, 7, 0));
    c.sUsuario = QStringLiteral("cajero01");
    c.sSupervisor = QStringLiteral("supervisora1");
    c.sCaja = QStringLiteral("05");
    c.sTurno = QStringLiteral("02");
    c.sCorrelativo = QStringLiteral("000043");
    c.idioma = kPeru;
    return c;
}

void Golden(const QString& texto, const QString& nombre)
{
    prueba::EsperarComoGolden(texto, QStringLiteral("reprint_void/") + nombre);
}

// The preview ends with the line end of its "Documento:" line.
void GoldenVista(const QString& texto, const QString& nombre)
{
    ASSERT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
    Golden(texto.chopped(2), nombre);
}

TEST(VistaAnulacion, BoletaConServicio)
{
    const PartesVistaAnulacion p = ArmarVistaAnulacion(Base());
    GoldenVista(p.Texto(), QStringLiteral("vista_boleta.txt"));
    EXPECT_DOUBLE_EQ(p.nTotalDocumento, 42.8);
}

TEST(VistaAnulacion, ConstanciaDeUnaVenta)
{
    Golden(TextoTransaccionAnulada(ArmarVistaAnulacion(Base()), Constancia()), QStringLiteral("anulada_boleta.txt"));
}

// A line of 200 x 60.00 (a subtotal of five digits before the decimals) beside
// an ordinary one: every figure whole, every line within the printer's 39 columns.
TEST(VistaAnulacion, ConstanciaDeUnaLineaDeCincoCifras)
{
    DatosVistaAnulacion d = Base();
    d.lineas = {Linea(QStringLiteral("PASE LIBRE"), 200, 60), Linea(QStringLiteral("GASEOSA"), 3, 4.5)};
    const QString texto = TextoTransaccionAnulada(ArmarVistaAnulacion(d), Constancia());
    Golden(texto, QStringLiteral("anulada_cinco_cifras.txt"));
    for (const QString& linea : Lineas(texto))
        EXPECT_LE(linea.size(), 39) << linea.toStdString();
}

TEST(VistaAnulacion, ConstanciaDeUnVoucher)
{
    DatosVistaAnulacion d = Base();
    d.iTipoOperacion = 2;
    d.documento = {QStringLiteral("01"), QStringLiteral("F05"), 7};
    d.lineas = {Linea(QStringLiteral("FICHA"), 10, 1)};
    Golden(TextoTransaccionAnulada(ArmarVistaAnulacion(d), Constancia()), QStringLiteral("anulada_voucher.txt"));
}

// An O/C with change: the discounted total, cash and change; its discount line.
TEST(VistaAnulacion, ConstanciaDeUnaOCConVuelto)
{
    DatosVistaAnulacion d = Base();
    d.iTipoOperacion = kOperOC;
    d.cabecera.clear();
    d.lineas = {Linea(QStringLiteral("COMBO ESCOLAR"), 4, 25, 0, -10), Linea(QStringLiteral("GASEOSA"), 4, 3.5)};
    d.nEfectivoOperacion = 110;
    d.nVueltoOperacion = 6;
    d.documento = {QStringLiteral("10"), QStringLiteral("OC1"), 15};
    const PartesVistaAnulacion p = ArmarVistaAnulacion(d);
    EXPECT_DOUBLE_EQ(p.nTotalDocumento, 114);  // the undiscounted sum
    Golden(TextoTransaccionAnulada(p, Constancia()), QStringLiteral("anulada_oc.txt"));
}

TEST(VistaAnulacion, ConstanciaDeUnPADEEnDolares)
{
    DatosVistaAnulacion d = Base();
    d.iTipoOperacion = kOperPADE;
    d.lineas.clear();
    d.nMoneda = 2;
    d.nMontoSoles = 375;
    d.nMontoDolares = 100;
    d.documento = {QStringLiteral("12"), QStringLiteral("PA1"), 3};
    const PartesVistaAnulacion p = ArmarVistaAnulacion(d);
    EXPECT_DOUBLE_EQ(p.nTotalDocumento, 100);
    Golden(TextoTransaccionAnulada(p, Constancia()), QStringLiteral("anulada_pade.txt"));
}

// The totals block of each kind, as lines.
TEST(VistaAnulacion, TotalesPorTipo)
{
    struct Caso {
        int tipo;
        int moneda;
        double vuelto;
        QStringList totales;
    };
    const std::vector<Caso> casos{
        {3, 0, 0, {QStringLiteral("CASH/TL                         *42.80")}},
        {kOperNC, 0, 0, {QStringLiteral("CASH/TL                         *42.80")}},
        {kOperOC, 0, 0, {QStringLiteral("CASH/TL                         *42.80")}},
        {kOperOC, 0, 2,
         {QStringLiteral("SUB/TOTL                        *42.80"), QStringLiteral("EFECTIVO                        *50.00"),
          QStringLiteral("VUELTO                           *2.00")}},
        {kOperPADE, 1, 0, {QStringLiteral("CASH/TL  S/.                   *300.00")}},
        {kOperPADV, 2, 0, {QStringLiteral("CASH/TL  $                         *80.00")}},
        {kOperPADV, 1, 0, {QStringLiteral("CASH/TL  S/.                      *300.00")}},
        {5, 0, 0, {QString()}},
    };
    for (const Caso& c : casos) {
        DatosVistaAnulacion d = Base();
        d.iTipoOperacion = c.tipo;
        d.nMoneda = c.moneda;
        d.nMontoSoles = 300;
        d.nMontoDolares = 80;
        d.nEfectivoOperacion = 50;
        d.nVueltoOperacion = c.vuelto;
        const QStringList totales = Lineas(ArmarVistaAnulacion(d).sParteTotales);
        ASSERT_EQ(totales.size(), c.totales.size() + 2) << c.tipo;
        EXPECT_EQ(totales.mid(0, c.totales.size()), c.totales) << c.tipo;
    }
}

// A discount of 10 % lowers the O/C's total; a surcharge raises it.
TEST(VistaAnulacion, ElDescuentoBajaElTotalYElRecargoLoSube)
{
    for (const auto& [dscto, total] : {std::pair{-10.0, QStringLiteral("CASH/TL                         *90.00")},
                                       std::pair{10.0, QStringLiteral("CASH/TL                        *110.00")}}) {
        DatosVistaAnulacion d = Base();
        d.iTipoOperacion = kOperOC;
        d.lineas = {Linea(QStringLiteral("COMBO"), 4, 25, 0, dscto)};
        const QStringList totales = Lineas(ArmarVistaAnulacion(d).sParteTotales);
        EXPECT_EQ(totales[0], total) << dscto;
    }
}

// The service line is quantity x price x the line's service percentage, on every
// kind but the O/C; only an O/C shows its discounts and charges them in its total.
TEST(VistaAnulacion, ServicioSobreElPrecioYDescuentosSoloEnLaOC)
{
    struct Caso {
        int tipo;
        std::vector<LineaVenta> lineas;
        QString servicio;  // the "  %SERVICIO" line, "" for none
        bool bDescuento;   // a "%Dscto" line is shown
        QString totales;   // the first line of the totals block
    };
    const std::vector<Caso> casos{
        {1, {Linea(QStringLiteral("FICHA"), 1, 3, 10)}, QStringLiteral("  %SERVICIO          *0.30"), false,
         QStringLiteral("CASH/TL                          *3.00")},
        {2, {Linea(QStringLiteral("ALMUERZO"), 3, 12.85, 10), Linea(QStringLiteral("FICHA"), 4, 2.5)},
         QStringLiteral("  %SERVICIO          *3.86"), false, QStringLiteral("CASH/TL                         *48.55")},
        // A discount stored on a sale's line prints no "%Dscto" and leaves the total whole.
        {3, {Linea(QStringLiteral("COMBO"), 4, 25, 10, -10)}, QStringLiteral("  %SERVICIO         *10.00"), false,
         QStringLiteral("CASH/TL                        *100.00")},
        {kOperNC, {Linea(QStringLiteral("COMBO"), 2, 17.5, 0, -10)}, QString(), false,
         QStringLiteral("CASH/TL                         *35.00")},
        {kOperOC, {Linea(QStringLiteral("COMBO"), 4, 25, 10, -10), Linea(QStringLiteral("FICHA"), 3, 1.5, 10)},
         QString(), true, QStringLiteral("CASH/TL                         *94.50")},
    };
    for (const Caso& c : casos) {
        DatosVistaAnulacion d = Base();
        d.iTipoOperacion = c.tipo;
        d.lineas = c.lineas;
        const PartesVistaAnulacion p = ArmarVistaAnulacion(d);
        const QStringList detalle = Lineas(p.sParteDetalle);
        const QStringList servicio = detalle.filter(QStringLiteral("%SERVICIO"));
        EXPECT_EQ(servicio.value(0), c.servicio) << c.tipo;
        EXPECT_LE(servicio.size(), 1) << c.tipo;
        EXPECT_EQ(!detalle.filter(QStringLiteral("%Dscto")).isEmpty(), c.bDescuento) << c.tipo;
        EXPECT_EQ(Lineas(p.sParteTotales).value(0), c.totales) << c.tipo;
    }
}

TEST(VistaAnulacion, CamposDeLaLineaDeProducto)
{
    struct Caso {
        LineaVenta linea;
        QString impresa;
    };
    const std::vector<Caso> casos{
        {Linea(QStringLiteral("ENTRADA GENERAL ADULTO"), 2, 15), QStringLiteral("ENTRADA GENERAL AD    2  15.00   30.00")},
        // Wider than their columns: printed whole, never cut to a wrong figure; the
        // description gives up the room so that the line keeps to 39 columns.
        {Linea(QStringLiteral("PASE LIBRE"), 200, 60), QStringLiteral("PASE LIBRE         200  60.00 12,000.00")},
        {Linea(QStringLiteral("PAQUETE"), 12345, 1), QStringLiteral("PAQUETE          12345   1.00 12,345.00")},
        {Linea(QStringLiteral("PAQUETE"), 1, 1000), QStringLiteral("PAQUETE             1 1,000.00 1,000.00")},
    };
    for (const Caso& c : casos) {
        DatosVistaAnulacion d = Base();
        d.lineas = {c.linea};
        const QStringList detalle = Lineas(ArmarVistaAnulacion(d).sParteDetalle);
        EXPECT_EQ(detalle[4], c.impresa);
        EXPECT_LE(detalle[4].size(), 39);
    }
}

TEST(VistaAnulacion, CabeceraTituloYDocumento)
{
    DatosVistaAnulacion d = Base();
    const QString de40 = QString(40, QLatin1Char('A'));
    const QString de44 = QStringLiteral("XY") + QString(42, QLatin1Char('B'));
    d.cabecera = {de40, QStringLiteral("   "), de44, QString()};
    d.documento.cDocCodigo = 123456789;
    const PartesVistaAnulacion p = ArmarVistaAnulacion(d);
    EXPECT_EQ(Lineas(p.sParteCabecera), (QStringList{de40, QString(42, QLatin1Char('B')), QString()}));
    EXPECT_EQ(p.sParteDocumento, QStringLiteral("\r\n          Documento:005-123456789\r\n"));
    d.documento.cDocCodigo = 5;
    EXPECT_EQ(ArmarVistaAnulacion(d).sParteDocumento, QStringLiteral("\r\n          Documento:005-0000005\r\n"));

    // The titles: "VOUCHER" after 16 blanks and an empty line, the others after 18 or 17.
    for (const auto& [tipo, titulo] : {std::pair{2, QStringLiteral("                VOUCHER")},
                                       std::pair{kOperOC, QStringLiteral("                  O/C")},
                                       std::pair{kOperLIQPAD, QStringLiteral("                 LIQPAD")},
                                       std::pair{1, QString()}}) {
        d.iTipoOperacion = tipo;
        const QStringList detalle = Lineas(ArmarVistaAnulacion(d).sParteDetalle);
        EXPECT_EQ(detalle[0], QStringLiteral("            10/12/2026 (jue)")) << tipo;
        EXPECT_EQ(detalle[1], titulo) << tipo;
        EXPECT_EQ(detalle[2].isEmpty(), tipo == 2) << tipo;
    }
}

// The liquidation layout (the window refuses a LIQPAD before it is shown, but the
// preview knows it): each consumption note with its lines, advance and amount due.
TEST(VistaAnulacion, LiquidacionConSusNotas)
{
    DatosVistaAnulacion d = Base();
    d.iTipoOperacion = kOperLIQPAD;
    d.lineas.clear();
    d.notas = {{31, {Linea(QStringLiteral("ALMUERZO"), 10, 12.5), Linea(QStringLiteral("GASEOSA"), 10, 3, 0, -10)}},
               {32, {Linea(QStringLiteral("TORTA"), 1, 80)}}};
    d.nAdelantado = 300;
    d.nEfectivoOperacion = 0;
    const PartesVistaAnulacion p = ArmarVistaAnulacion(d);
    GoldenVista(p.Texto(), QStringLiteral("vista_liqpad.txt"));
    EXPECT_DOUBLE_EQ(p.nTotalDocumento, 232);
}

} // namespace

namespace {

// The server-document void window's variant: header lines after two blanks, the
// total as "TOTAL :  ", and no empty line after the closing title.
TEST(VistaAnulacion, ConstanciaDeUnDocumentoDelServidor)
{
    DatosVistaAnulacion d = Base();
    d.bVarianteServidor = true;
    d.cabecera << QStringLiteral("UNA LINEA DE CABECERA MAS LARGA QUE CUARENTA Y DOS");
    d.documento = {QStringLiteral("02"), QStringLiteral("B005"), 10};
    DatosConstancia c = Constancia();
    c.bLineaTrasTitulo = false;
    Golden(TextoTransaccionAnulada(ArmarVistaAnulacion(d), c), QStringLiteral("anulada_servidor.txt"));
}

// A payment of a PADE: its form of payment (up to 7 characters) where a sale
// shows "CASH/TL"; without one, "CASH/TL".
TEST(VistaAnulacion, PagoConSuFormaDePago)
{
    DatosVistaAnulacion d = Base();
    d.bVarianteServidor = true;
    d.cabecera.clear();
    d.iTipoOperacion = kOperPADE;
    d.lineas.clear();
    d.nMoneda = 1;
    d.nMontoSoles = 150;
    for (const auto& [forma, linea] : {std::pair{QStringLiteral(" TARJETA DE CREDITO "), QStringLiteral("TARJETA  S/.                   *150.00")},
                                       std::pair{QStringLiteral("EFECT."), QStringLiteral("EFECT.  S/.                   *150.00")},
                                       std::pair{QString(), QStringLiteral("CASH/TL  S/.                   *150.00")}}) {
        d.sFormaPago = forma;
        EXPECT_EQ(Lineas(ArmarVistaAnulacion(d).sParteTotales).value(0), linea) << forma.toStdString();
    }
}

} // namespace
