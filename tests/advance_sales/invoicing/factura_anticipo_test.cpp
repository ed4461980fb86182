// The invoice tab of the advance-sale window without its window: the totals (the
// worked example and the edge cases of their reading), the hidden change boxes,
// the checks before recording with their messages and focus, the grid's cell
// check on the desk's products, the lines as the recording takes them, the
// clearing and the reset.
#include <gtest/gtest.h>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "sales/full/lineas_full.h"
#include "sales/full/venta_full.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// One grid line as the tests write it. Quantity and price are optional because the totals tell a
// cell never written from one holding an empty text; the other three are written in every case,
// even when empty.
struct Linea {
    std::optional<QString> cantidad;
    std::optional<QString> precio;
    QString signo;
    QString porcentaje;
    QString servicio;
};

// Each test works on a fresh copy of the demo database in carpeta, which is built before SetUp
// runs. The state is program-wide, so a test that needs another exchange rate sets it itself after
// SetUp has put the common values back.
class FacturaAnticipoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        // Warehouse, service 10 %, IGV 18 % and a rate of 3.742 are the base of the expected
        // figures below; changing one of them moves the amounts in several tests.
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("05");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.742;
        // Both servers point at one that is down, so the results have to come from the local
        // database.
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
    }

    // The invoice holding these lines (cells left out stay never written).
    static FacturaAnticipo Con(const std::vector<Linea>& lineas)
    {
        // The grid is sized before it is written, as the rows have to exist. The product code is
        // not set here; tests that need one write it afterwards.
        FacturaAnticipo f;
        f.gfax.Redimensionar(static_cast<int>(lineas.size()));
        for (int i = 0; i < static_cast<int>(lineas.size()); ++i) {
            const Linea& l = lineas[static_cast<size_t>(i)];
            if (l.cantidad)
                f.gfax.Escribir(i, kColCantidad, *l.cantidad);
            if (l.precio)
                f.gfax.Escribir(i, kColPrecio, *l.precio);
            f.gfax.Escribir(i, kColSigno, l.signo);
            f.gfax.Escribir(i, kColPorcentaje, l.porcentaje);
            f.gfax.Escribir(i, kColServicio, l.servicio);
        }
        return f;
    }
    // Joins subtotal, service and IGV as "128.00|10.00|18.00", so one comparison covers the three
    // cells CalculaTotales writes in a row.
    static QString Celdas(const FacturaAnticipo& f, int fila)
    {
        return f.gfax.Texto(fila, kColSubtotal) + QLatin1Char('|') + f.gfax.Texto(fila, kColMontoServicio)
               + QLatin1Char('|') + f.gfax.Texto(fila, kColIgv);
    }
    // A customer, a kind, a currency and a credit type that pass the checks.
    static FacturaAnticipo Completa()
    {
        // The RUC stays empty, which a BADE accepts and a FADE does not. The single line has no
        // product code, so ValidaFactura still turns this invoice down until a test writes one.
        FacturaAnticipo f;
        f.txtTarjeta = QStringLiteral("00000002");
        f.txtNombres = QStringLiteral("TORRES VEGA CARLOS");
        f.txtLocal = QStringLiteral("1");
        f.dcbLocal = QStringLiteral("1");
        f.dcbLocalTexto = QStringLiteral("Sur");
        f.cboTipoDocumento = kIndiceBADE;
        f.cboMoneda = kIndiceSoles;
        f.dcbTipoCredito = QStringLiteral("02");
        f.dcbTipoCreditoTexto = QStringLiteral("CREDITO 15 DIAS");
        return f;
    }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
};

// ---------------------------------------------------------------- totals

TEST_F(FacturaAnticipoTest, ElEjemploDeLosTotales)
{
    // Prices include service and IGV. With 10 % and 18 %, 128.00 is 1.28 times its base of 100.00,
    // which gives 10.00 of service and 18.00 of IGV. At a rate of 3.20 the dollars are 128 / 3.20
    // = 40.00.
    Estado().pnTipoCambio = 3.20;
    FacturaAnticipo f = Con({{QStringLiteral("1.00"), QStringLiteral("128.00"), QStringLiteral("+"), QStringLiteral("0.00"),
                              QStringLiteral("SI")}});
    CalculaTotales(f);
    EXPECT_EQ(Celdas(f, 0), QStringLiteral("128.00|10.00|18.00"));
    EXPECT_EQ(f.txtSoles, QStringLiteral("128.00"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("40.00"));
    EXPECT_DOUBLE_EQ(f.nTotalIGV, 18.0);

    f = Con({{QStringLiteral("1.00"), QStringLiteral("128.00"), QStringLiteral("+"), QStringLiteral("0.00"), QStringLiteral("SI")},
             {QStringLiteral("2"), QStringLiteral("50.00"), QStringLiteral("-"), QStringLiteral("10"), QStringLiteral("NO")}});
    // Line two: 2 * 50.00 = 100.00, less 10 % is 90.00. Without service the divisor is 1.18, so
    // the base is 76.27 and the IGV 13.73. The total of 218.00 gives 68.125 dollars. The IGV total
    // is 18 + 13.72881..., which the rounded cells would turn into 31.73.
    CalculaTotales(f);
    EXPECT_EQ(Celdas(f, 1), QStringLiteral("90.00|0.00|13.73"));
    EXPECT_EQ(f.txtSoles, QStringLiteral("218.00"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("68.13")); // 68.125, a half away from zero
    // The IGV total is the sum of the unrounded parts, not of the cells.
    EXPECT_NEAR(f.nTotalIGV, 31.7288135593, 1e-9);
}

TEST_F(FacturaAnticipoTest, LecturaDeLasCeldasEnLosTotales)
{
    // An empty optional: Con skips the cell, which leaves it never written, unlike the empty text
    // used in other cases.
    const std::optional<QString> nunca;
    struct Caso {
        const char* nombre;
        Linea linea;
        const char* celdas; // "" when the row is left out (its cells keep nothing)
        const char* soles;
    };
    // A quantity never written counts 1, an empty one 0. Only "+" adds the percentage; "-" and a
    // blank sign take it off, so "-" with -10 raises 100.00 to 110.00. Only "SI" in capitals
    // carries service: 22.50 / 1.28 = 17.58, hence 1.76 of service and 3.16 of IGV, against 3.43
    // of IGV without it. At 150 % off, 10.00 becomes -5.00 in the cell while the total box shows
    // 5.00 without its sign. The comma in "1,250.00" is read as a thousands separator.
    const Caso casos[] = {
        {"fila en blanco", {nunca, nunca, "", "", ""}, "0.00|0.00|0.00", "0.00"},
        {"cantidad nunca escrita cuenta 1", {nunca, QStringLiteral("12.50"), "-", "", "NO"}, "12.50|0.00|1.91", "12.50"},
        {"cantidad vacía cuenta 0", {QStringLiteral(""), QStringLiteral("12.50"), "-", "", "NO"}, "0.00|0.00|0.00", "0.00"},
        {"precio con miles", {QStringLiteral("1"), QStringLiteral("1,250.00"), "-", "", "NO"}, "1250.00|0.00|190.68", "1250.00"},
        {"recargo", {QStringLiteral("1"), QStringLiteral("100.00"), "+", "10", "NO"}, "110.00|0.00|16.78", "110.00"},
        {"descuento", {QStringLiteral("1"), QStringLiteral("100.00"), "-", "10", "NO"}, "90.00|0.00|13.73", "90.00"},
        {"signo en blanco descuenta", {QStringLiteral("1"), QStringLiteral("100.00"), "", "10", "NO"}, "90.00|0.00|13.73", "90.00"},
        {"porcentaje negativo con - sube", {QStringLiteral("1"), QStringLiteral("100.00"), "-", "-10", "NO"}, "110.00|0.00|16.78", "110.00"},
        {"si en minúsculas no lleva servicio", {QStringLiteral("3"), QStringLiteral("7.50"), "-", "", "si"}, "22.50|0.00|3.43", "22.50"},
        {"servicio", {QStringLiteral("3"), QStringLiteral("7.50"), "-", "", "SI"}, "22.50|1.76|3.16", "22.50"},
        {"descuento sobre 100 se ve sin signo", {QStringLiteral("1"), QStringLiteral("10.00"), "-", "150", "NO"}, "-5.00|0.00|-0.76", "5.00"},
        {"cantidad que no es número queda fuera", {QStringLiteral("dos"), QStringLiteral("10.00"), "-", "", "NO"}, "", "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FacturaAnticipo f = Con({c.linea});
        CalculaTotales(f);
        const QString celdas = QString::fromUtf8(c.celdas);
        // A row whose quantity cannot be read is skipped before its cells are written, which an
        // empty text alone would not prove; Escrita does.
        if (celdas.isEmpty())
            EXPECT_FALSE(f.gfax.Escrita(0, kColSubtotal) || f.gfax.Escrita(0, kColIgv));
        else
            EXPECT_EQ(Celdas(f, 0), celdas);
        EXPECT_EQ(f.txtSoles, QString::fromUtf8(c.soles));
    }
}

TEST_F(FacturaAnticipoTest, SinFilasYSinTipoDeCambio)
{
    FacturaAnticipo f;
    f.gfax.Redimensionar(0);
    // A leftover amount, so that the 0.00 below shows the box was rewritten even with no rows to
    // add up.
    f.txtSoles = QStringLiteral("9.99");
    CalculaTotales(f);
    EXPECT_EQ(f.txtSoles, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("0.00"));
    EXPECT_EQ(f.nTotalIGV, 0);

    // Without a rate of the day the dollars keep their text; the soles are written.
    Estado().pnTipoCambio = 0;
    // 2 * 18.75 = 37.50. A rate of 0 cannot divide the total, so the old text of the dollar box
    // has to survive.
    f = Con({{QStringLiteral("2"), QStringLiteral("18.75"), QStringLiteral("-"), QString(), QStringLiteral("NO")}});
    f.txtDolares = QStringLiteral("1.23");
    CalculaTotales(f);
    EXPECT_EQ(f.txtSoles, QStringLiteral("37.50"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("1.23"));
}

TEST_F(FacturaAnticipoTest, CambioDeLasCajasOcultas)
{
    // A round rate keeps the sums easy: the total of 100.00 soles is paid from 33.34 dollars on.
    // CalculaVuelto reads and writes the text of the boxes, so each step starts from what the
    // previous one left unless it sets the box again.
    Estado().pnTipoCambio = 3.00;
    FacturaAnticipo f;
    f.txtSoles = QStringLiteral("100.00");
    CalculaVuelto(f);
    // Boxes that were empty come back as "0.00", so later steps have a number to read.
    EXPECT_EQ(f.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtEfectivoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtVueltoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtVueltoSoles, QString()); // never touched

    // The dollars given, net of their change, pay the total: no cash in soles.
    f.txtEfectivoSoles = QStringLiteral("25.50");
    // 40.00 dollars without change are worth 120.00 soles at 3.00. That covers the 100.00, so the
    // 25.50 in soles is set back to 0.00.
    f.txtEfectivoDolares = QStringLiteral("40.00");
    f.txtVueltoDolares = QStringLiteral("0");
    CalculaVuelto(f);
    EXPECT_EQ(f.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtVueltoDolares, QStringLiteral("0.00"));

    // A dollar change that reaches the dollars given is no change.
    f.txtEfectivoSoles = QStringLiteral("25.50");
    // The change of 50 is not below the 20.00 given, so it is dropped to 0.00 first; the full
    // 20.00 dollars then count as 60.00 soles.
    f.txtEfectivoDolares = QStringLiteral("20.00");
    f.txtVueltoDolares = QStringLiteral("50");
    CalculaVuelto(f);
    EXPECT_EQ(f.txtVueltoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtEfectivoSoles, QStringLiteral("25.50")); // 60.00 do not pay 100.00
}

// ---------------------------------------------------------------- checks

TEST_F(FacturaAnticipoTest, ComprobacionesEnOrdenConSuMensajeYSuFoco)
{
    // Each case takes the invoice of Completa, spoils it through cambio and names the message and
    // the focus expected.
    struct Caso {
        const char* nombre;
        std::function<void(FacturaAnticipo&)> cambio;
        QString mensaje;
        FocoFactura foco;
    };
    // Completa has no product on its line, so every case here also fails the check on the lines.
    // Only the earlier message appears, which shows that the lines are checked last. The customer
    // card, its name, its site and the site's text in the list share one message and one focus,
    // while the checks on the lines leave the focus at Ninguno.
    const Caso casos[] = {
        {"sin tarjeta", [](FacturaAnticipo& f) { f.txtTarjeta.clear(); }, kMensajeClienteIncorrecto, FocoFactura::Tarjeta},
        {"sin local", [](FacturaAnticipo& f) { f.txtLocal.clear(); }, kMensajeClienteIncorrecto, FocoFactura::Tarjeta},
        {"sin nombre", [](FacturaAnticipo& f) { f.txtNombres.clear(); }, kMensajeClienteIncorrecto, FocoFactura::Tarjeta},
        {"lista de locales en blanco", [](FacturaAnticipo& f) { f.dcbLocalTexto.clear(); }, kMensajeClienteIncorrecto,
         FocoFactura::Tarjeta},
        {"sin tipo de documento (y sin crédito)",
         [](FacturaAnticipo& f) {
             // Two faults at once: the message is the one for the document type, so that check has
             // to come before the credit type.
             f.cboTipoDocumento = -1;
             f.dcbTipoCreditoTexto.clear();
         },
         kMensajeFaltaTipoDocumento, FocoFactura::TipoDocumento},
        {"sin moneda", [](FacturaAnticipo& f) { f.cboMoneda = -1; }, kMensajeFaltaMoneda, FocoFactura::Moneda},
        {"sin tipo de crédito", [](FacturaAnticipo& f) { f.dcbTipoCreditoTexto.clear(); }, kMensajeFaltaTipoCredito,
         FocoFactura::TipoCredito},
        {"FADE sin RUC", [](FacturaAnticipo& f) { f.cboTipoDocumento = kIndiceFADE; }, kMensajeFaltaRuc, FocoFactura::RUC},
        {"sin ninguna línea", [](FacturaAnticipo& f) { f.gfax.Redimensionar(0); }, kMensajeFaltaArticulo,
         FocoFactura::Ninguno},
        {"una línea sin producto", [](FacturaAnticipo&) {}, kMensajeFaltaArticulo, FocoFactura::Ninguno},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        FacturaAnticipo f = Completa();
        c.cambio(f);
        const ValidacionFactura v = ValidaFactura(f);
        EXPECT_FALSE(v.bValida);
        EXPECT_EQ(v.foco, c.foco);
        // Exactly one message: the checks stop at the first failure instead of listing them all.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Ninguno);
    }

    // A BADE needs no RUC; every line with a product passes.
    prueba::Dialogos().Limpiar();
    FacturaAnticipo f = Completa();
    // The product code alone makes the line pass; quantity and price are not written here.
    f.gfax.Escribir(0, kColCodigo, QStringLiteral("000001"));
    EXPECT_TRUE(ValidaFactura(f).bValida);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(FacturaAnticipoTest, LaLineaSinProductoRecibeSusValoresYSeRechaza)
{
    FacturaAnticipo f = Completa();
    // Row 0 has a product, rows 1 and 2 have none. Row 1 brings a percentage of its own, to show
    // that only cells without a value are filled.
    f.gfax.Redimensionar(3);
    f.gfax.Escribir(0, kColCodigo, QStringLiteral("000001"));
    f.gfax.Escribir(0, kColCantidad, QStringLiteral("2.00"));
    f.gfax.Escribir(1, kColPorcentaje, QStringLiteral("7.50"));
    ASSERT_FALSE(ValidaFactura(f).bValida);
    // The first line without a product, and only it.
    EXPECT_EQ(f.gfax.Texto(1, kColItem), QStringLiteral("2"));
    // The item number counts from 1, so row 1 shows "2". The cells below get their defaults as
    // text, as the rest of the grid holds it.
    EXPECT_EQ(f.gfax.Texto(1, kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(f.gfax.Texto(1, kColPrecio), QStringLiteral("0.00"));
    // The default for the sign is the text "0.00" here, whereas a line filled from a product gets
    // "-".
    EXPECT_EQ(f.gfax.Texto(1, kColSigno), QStringLiteral("0.00"));
    EXPECT_EQ(f.gfax.Texto(1, kColPorcentaje), QStringLiteral("7.50")); // kept
    EXPECT_EQ(f.gfax.Texto(1, kColCanje), QStringLiteral("0"));
    EXPECT_EQ(f.gfax.Texto(1, kColPuntos), QStringLiteral("0.00"));
    // The row with a product gets no item number, and the row after the refused one is not
    // reached, because validation ends there.
    EXPECT_FALSE(f.gfax.Escrita(0, kColItem));
    EXPECT_FALSE(f.gfax.Escrita(2, kColItem));
}

TEST_F(FacturaAnticipoTest, LimpiarDejaUnaLineaEnBlancoYGuardaElSupervisor)
{
    FacturaAnticipo f = Completa();
    f.txtRUC = QStringLiteral("20123456789");
    f.gfax.Redimensionar(2);
    f.txtSoles = QStringLiteral("40.00");
    f.txtDolares = QStringLiteral("10.69");
    // LimpiarFactura does not touch this figure: it stays as the last CalculaTotales left it, even
    // though the soles and dollar boxes go back to 0.00.
    f.nTotalIGV = 6.1;
    f.txtEfectivoSoles = QStringLiteral("50.00");
    // A supervisor's permission outlives the clearing; ReiniciarPantalla is what takes it away.
    f.acceso = {true, QStringLiteral("admin")};
    // A past date, so that today's date afterwards can only come from the clearing.
    f.DTPFechaEmision = QDate(2025, 1, 31);
    LimpiarFactura(f);
    EXPECT_TRUE(f.txtTarjeta.isEmpty() && f.txtNombres.isEmpty() && f.txtLocal.isEmpty() && f.txtRUC.isEmpty());
    EXPECT_EQ(f.dcbLocal, kSinLocal);
    EXPECT_EQ(f.cboTipoDocumento, -1);
    EXPECT_EQ(f.cboMoneda, -1);
    EXPECT_TRUE(f.dcbTipoCredito.isEmpty());
    EXPECT_EQ(f.DTPFechaEmision, QDate::currentDate());
    EXPECT_EQ(f.txtSoles, QStringLiteral("0.00"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("0.00"));
    // One row remains and none of its cells counts as written. That matters to the totals, which
    // read a quantity never written as 1 but an empty one as 0.
    ASSERT_EQ(f.gfax.Filas(), 1);
    for (int c = 0; c < kColumnasLinea; ++c)
        EXPECT_FALSE(f.gfax.Escrita(0, c));
    // Left as they were.
    EXPECT_DOUBLE_EQ(f.nTotalIGV, 6.1);
    EXPECT_EQ(f.txtEfectivoSoles, QStringLiteral("50.00"));
    EXPECT_TRUE(f.acceso.bAcceso);
}

// ---------------------------------------------------------------- the grid's cells

TEST_F(FacturaAnticipoTest, ComprobacionDeCeldas)
{
    // Product 40 has a dot in its catalogue code, 41 is inactive through cProdEstd = 0 even with
    // nActivo = 1, and 1234567 has one digit more than the six the grid keeps.
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, cCodCatalogo)"
        " VALUES ('01', 40, 'COMBO FAMILIAR', 89.90, 1, 1, '1.234'), ('01', 41, 'ENT ANTIGUA', 9.90, 0, 1, '700001'),"
        " ('01', 1234567, 'CODIGO LARGO', 1.50, 1, 1, '800001')"));
    // A line with product 1 (25.00), quantity 2, percentage 5 and sign "-".
    const auto conProducto = [] {
        // Builds a new line for each case by writing the cells directly, without validation, so no
        // totals have run and the 5.00 is still there to be kept or reset.
        FacturaAnticipo f;
        f.gfax.Escribir(0, kColCodigo, QStringLiteral("000001"));
        f.gfax.Escribir(0, kColDescripcion, QStringLiteral("ENT ADULTO"));
        f.gfax.Escribir(0, kColCantidad, QStringLiteral("2.00"));
        f.gfax.Escribir(0, kColPrecio, QStringLiteral("25.00"));
        f.gfax.Escribir(0, kColSigno, QStringLiteral("-"));
        f.gfax.Escribir(0, kColPorcentaje, QStringLiteral("5.00"));
        return f;
    };
    // One entry typed into one cell, with the answer of ValidarCeldaFactura and the state of the
    // whole line afterwards, since a single cell can change its neighbours.
    struct Caso {
        const char* nombre;
        bool bConProducto;
        int columna;
        QString texto;
        bool bAceptada;
        // The accepted text is returned, not necessarily written: with percentage 100 the answer
        // is "100.00" while the cell still reads "5.00", so the caller has to store it.
        QString guardado;   // what the cell stores when accepted
        // Each refused entry beeps once, with or without a message; an accepted one is silent,
        // even for the inactive product that brings up a message.
        int pitidos;
        QString mensaje;    // "" for none
        QString codigo;     // column 1 afterwards
        // An unknown catalogue number on a line that had a product is refused, yet it empties the
        // description while the product code stays.
        QString descripcion; // column 3 afterwards
        // Accepting a quantity or the sign "+" puts the percentage back to 0.00; the sign "-" and
        // refused entries leave the 5.00 alone.
        QString porcentaje; // column 9 afterwards
    };
    const QString kNoExiste = kMensajeArticuloNoExiste;
    // Codes are padded or cut to their last six digits: "1" gives "000001", and "1234567" gives
    // "234567" although the product is found by the full number. A catalogue entry matches by its
    // ending ("34" finds "1.234") or as a number without the dot ("01234"). Quantities round half
    // to even, so 2.5 gives 2.00 and 3.5 gives 4.00, while 0.4 becomes 0 and is refused. Any sign
    // other than "+" is stored as "-", and the percentage may reach 100 but not 100.01. An unknown
    // product code is accepted without a message, with no description.
    const Caso casos[] = {
        {"código", false, kColCodigo, QStringLiteral("1"), true, QStringLiteral("000001"), 0, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("0.00")},
        {"código de siete cifras", false, kColCodigo, QStringLiteral("1234567"), true, QStringLiteral("234567"), 0, {},
         QStringLiteral("234567"), QStringLiteral("CODIGO LARGO"), QStringLiteral("0.00")},
        {"código que no es número", false, kColCodigo, QStringLiteral("1A"), false, {}, 1, kMensajeArticuloNoSeleccionado, {}, {},
         {}},
        {"código de un producto inactivo", false, kColCodigo, QStringLiteral("41"), true, QStringLiteral("000041"), 0,
         kMensajeProductoInactivo, QStringLiteral("000041"), {}, {}},
        {"código que no existe", false, kColCodigo, QStringLiteral("999"), true, QStringLiteral("000999"), 0, {},
         QStringLiteral("000999"), {}, {}},
        {"final del código de catálogo", false, kColCatalogo, QStringLiteral("0001"), true, QStringLiteral("100001"), 0, {},
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("0.00")},
        {"catálogo con punto por su final", false, kColCatalogo, QStringLiteral("34"), true, QStringLiteral("1.234"), 0, {},
         QStringLiteral("000040"), QStringLiteral("COMBO FAMILIAR"), QStringLiteral("0.00")},
        {"catálogo con punto por su número", true, kColCatalogo, QStringLiteral("01234"), true, QStringLiteral("1.234"), 0, {},
         QStringLiteral("000040"), QStringLiteral("COMBO FAMILIAR"), QStringLiteral("5.00")},
        {"catálogo vacío no elige ningún producto", false, kColCatalogo, QString(), false, {}, 1, kNoExiste, {}, {}, {}},
        {"catálogo que no es número", false, kColCatalogo, QStringLiteral("XYZ"), false, {}, 1, kNoExiste, {}, {}, {}},
        {"catálogo numérico que no existe", true, kColCatalogo, QStringLiteral("999999"), false, {}, 1, kNoExiste,
         QStringLiteral("000001"), QString(), QStringLiteral("5.00")},
        {"cantidad en una línea sin producto", false, kColCantidad, QStringLiteral("2"), false, {}, 1, {}, {}, {}, {}},
        {"cantidad que redondea a par", true, kColCantidad, QStringLiteral("2.5"), true, QStringLiteral("2.00"), 0, {},
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("0.00")},
        {"cantidad que redondea hacia arriba", true, kColCantidad, QStringLiteral("3.5"), true, QStringLiteral("4.00"), 0, {},
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("0.00")},
        {"cantidad que redondea a cero", true, kColCantidad, QStringLiteral("0.4"), false, {}, 1, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"cantidad cero", true, kColCantidad, QStringLiteral("0"), false, {}, 1, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"cantidad negativa", true, kColCantidad, QStringLiteral("-1"), false, {}, 1, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"cantidad pegada con letras", true, kColCantidad, QStringLiteral("3x"), false, {}, 1, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"signo +", true, kColSigno, QStringLiteral("+"), true, QStringLiteral("+"), 0, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("0.00")},
        {"signo -", true, kColSigno, QStringLiteral("-"), true, QStringLiteral("-"), 0, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"otro signo", true, kColSigno, QStringLiteral("x"), true, QStringLiteral("-"), 0, {}, QStringLiteral("000001"),
         QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"porcentaje 100", true, kColPorcentaje, QStringLiteral("100"), true, QStringLiteral("100.00"), 0, {},
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"porcentaje 100.01", true, kColPorcentaje, QStringLiteral("100.01"), false, {}, 1, kMensajePorcentajeIncorrecto,
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
        {"porcentaje con coma decimal", true, kColPorcentaje, QStringLiteral("7,5"), false, {}, 1, {},
         QStringLiteral("000001"), QStringLiteral("ENT ADULTO"), QStringLiteral("5.00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        // A case starts either from the line with product 1 or from a blank invoice, whose one row
        // has no cell written.
        FacturaAnticipo f = c.bConProducto ? conProducto() : FacturaAnticipo{};
        const ResultadoCelda r = ValidarCeldaFactura(f, 0, c.columna, c.texto);
        EXPECT_EQ(r.bAceptada, c.bAceptada);
        // The text is compared for accepted entries only; for a refusal the cases state nothing
        // about it.
        if (c.bAceptada)
            EXPECT_EQ(r.texto, c.guardado);
        EXPECT_EQ(r.nPitidos, c.pitidos);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        EXPECT_EQ(f.gfax.Texto(0, kColCodigo), c.codigo);
        EXPECT_EQ(f.gfax.Texto(0, kColDescripcion), c.descripcion);
        EXPECT_EQ(f.gfax.Texto(0, kColPorcentaje), c.porcentaje);
    }
}

TEST_F(FacturaAnticipoTest, UnProductoLlenaLaLineaYLosTotales)
{
    // Product 17 gets service, points and an exchange flag, so that the cells depending on them
    // differ from their defaults.
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagServicio = 1, nPuntos = 15, cFlagCanje = 2 WHERE cProdCode = 17"));
    FacturaAnticipo f;
    const ResultadoCelda r = ValidarCeldaFactura(f, 0, kColCodigo, QStringLiteral("17"));
    ASSERT_TRUE(r.bAceptada);
    const FilaLinea& fila = f.gfax.Fila(0);
    // Returns a marker for a cell never written, which would otherwise look the same as an empty
    // one.
    const auto texto = [&](int c) { return fila[static_cast<size_t>(c)].value_or(QStringLiteral("<nunca>")); };
    EXPECT_EQ(texto(kColCatalogo), QStringLiteral("500001"));
    EXPECT_EQ(texto(kColDescripcion), QStringLiteral("HOT DOG"));
    EXPECT_EQ(texto(kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(texto(kColPrecio), QStringLiteral("7.50"));
    EXPECT_EQ(texto(kColSigno), QStringLiteral("-"));
    // The numeric flags of the product turn into words: cFlagCanje 2 gives "PTOS" and
    // cFlagServicio 1 gives "SI", the exact text CalculaTotales needs to apply service.
    EXPECT_EQ(texto(kColCanje), QStringLiteral("PTOS"));
    EXPECT_EQ(texto(kColPuntos), QStringLiteral("15"));
    EXPECT_EQ(texto(kColServicio), QStringLiteral("SI"));
    // The totals ran: 7.50 with service 10 % and IGV 18 %.
    EXPECT_EQ(Celdas(f, 0), QStringLiteral("7.50|0.59|1.05"));
    // 7.50 / 1.28 = 5.86 of base, from which come 0.59 of service and 1.05 of IGV. In dollars,
    // 7.50 / 3.742 = 2.004, shown as 2.00.
    EXPECT_EQ(f.txtSoles, QStringLiteral("7.50"));
    EXPECT_EQ(f.txtDolares, QStringLiteral("2.00"));
}

TEST_F(FacturaAnticipoTest, AlSalirDeUnaLineaEnBlancoRecibeSusValores)
{
    FacturaAnticipo f;
    // Leaving a row that has no product fills in its defaults and also runs the totals, as the
    // written subtotal shows. The product code stays unwritten, so ValidaFactura would still
    // refuse the line.
    SalirDeFilaFactura(f, 0);
    EXPECT_EQ(f.gfax.Texto(0, kColItem), QStringLiteral("1"));
    EXPECT_EQ(f.gfax.Texto(0, kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(f.gfax.Texto(0, kColPrecio), QStringLiteral("0.00"));
    EXPECT_EQ(f.gfax.Texto(0, kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(f.gfax.Texto(0, kColSubtotal), QStringLiteral("0.00"));
    EXPECT_FALSE(f.gfax.Escrita(0, kColCodigo));
}

// ---------------------------------------------------------------- lines for the recording

TEST_F(FacturaAnticipoTest, LineasComoLasTomaLaGrabacion)
{
    // The three lines cover the signs of the percentage: "-" with 12.50 becomes -12.5, "+" with
    // 5.00 becomes 5.0 and an empty cell becomes 0. The comma in the price is a thousands
    // separator, so it is read as 1250.50.
    FacturaAnticipo f = Con({{QStringLiteral("3.00"), QStringLiteral("1,250.50"), QStringLiteral("-"), QStringLiteral("12.50"),
                              QStringLiteral("SI")},
                             {QStringLiteral("1.00"), QStringLiteral("7.50"), QStringLiteral("+"), QStringLiteral("5.00"),
                              QStringLiteral("NO")},
                             {QStringLiteral("2.00"), QStringLiteral("4.00"), QStringLiteral("-"), QString(), QStringLiteral("NO")}});
    // The codes are six-digit texts in the grid and plain numbers in the recording: "000017"
    // becomes 17.
    f.gfax.Escribir(0, kColCodigo, QStringLiteral("000017"));
    f.gfax.Escribir(1, kColCodigo, QStringLiteral("000013"));
    f.gfax.Escribir(2, kColCodigo, QStringLiteral("000002"));
    f.gfax.Escribir(0, kColDescripcion, QStringLiteral("HOT DOG"));
    const auto lineas = LineasDeFactura(f);
    ASSERT_TRUE(lineas.has_value());
    ASSERT_EQ(lineas->size(), 3u);
    EXPECT_EQ((*lineas)[0].nProdCode, 17);
    // The warehouse is not in the grid; it matches the desk's own, set in SetUp.
    EXPECT_EQ((*lineas)[0].sAlmaCode, QStringLiteral("01"));
    EXPECT_EQ((*lineas)[0].sDescripcion, QStringLiteral("HOT DOG"));
    EXPECT_DOUBLE_EQ((*lineas)[0].nPrecioUnit, 1250.50);
    EXPECT_EQ((*lineas)[0].nCantidad, 3);
    EXPECT_DOUBLE_EQ((*lineas)[0].nPorcentaje, -12.5);
    EXPECT_DOUBLE_EQ((*lineas)[1].nPorcentaje, 5.0);
    EXPECT_DOUBLE_EQ((*lineas)[2].nPorcentaje, 0.0);
    EXPECT_TRUE(RequiereAutorizacion(f));

    // Lines at 0 % (or with the cell empty) need no supervisor.
    f.gfax.Escribir(0, kColPorcentaje, QStringLiteral("0.00"));
    // With the first percentage at 0.00 and this one empty, no line differs from its list price
    // any more.
    f.gfax.Escribir(1, kColPorcentaje, QString());
    EXPECT_FALSE(RequiereAutorizacion(f));

    // A quantity that is no number is no line to record.
    f.gfax.Escribir(2, kColCantidad, QStringLiteral("dos"));
    QString error;
    // One unreadable line voids the whole result instead of being dropped, so no partial document
    // can be recorded. The error names the line counted from 1: row 2 is "línea 3".
    EXPECT_FALSE(LineasDeFactura(f, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("línea 3"))) << error.toStdString();
}

// ---------------------------------------------------------------- the reset

TEST_F(FacturaAnticipoTest, ReiniciarQuitaElSupervisorYLeeLaReglaLocal)
{
    // ReiniciarPantalla changes the program-wide state as well as the invoice, so the test checks
    // both.
    EstadoPrograma& e = Estado();
    e.pbClienteFueraLinea = true; // the customer database is known to be down
    e.pbPagoConfirmado = true;
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Regla_Punto"));
    // The second and third values end up in pnPuntImpo and pnPuntCant; 20 and 3 differ, so
    // swapping them would show.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Regla_Punto VALUES (1000, 20, 3)"));
    FacturaAnticipo f;
    f.acceso = {true, QStringLiteral("admin")};
    ReiniciarPantalla(f);
    EXPECT_FALSE(f.acceso.bAcceso);
    EXPECT_TRUE(f.acceso.txtsupervisor.isEmpty());
    EXPECT_FALSE(e.pbPagoConfirmado);
    EXPECT_EQ(e.pnPuntImpo, 20);
    EXPECT_EQ(e.pnPuntCant, 3);
    // With the customer database already flagged as down, the local rule is used without any
    // dialog.
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // Without a rule anywhere: the message, and the rule in force stays.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Regla_Punto"));
    // The second call finds the table empty. The 20 read by the first call has to remain, since
    // overwriting it with 0 would leave the program without a rule.
    ReiniciarPantalla(f);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinReglaPunto});
    EXPECT_EQ(e.pnPuntImpo, 20);
}

TEST_F(FacturaAnticipoTest, ElLocalQueBusca)
{
    // Only "1" and "2" can be looked up. Another digit, 0, a letter, an empty text and a blank are
    // all refused, and the text streamed after the check names the one that failed.
    EXPECT_TRUE(SitioBuscable(QStringLiteral("1")));
    EXPECT_TRUE(SitioBuscable(QStringLiteral("2")));
    for (const char* t : {"3", "0", "A", "", " "})
        EXPECT_FALSE(SitioBuscable(QString::fromLatin1(t))) << t;
}

} // namespace
