// The consumption-note tab without a window and without servers: the note's grid
// (which products and quantities it takes, its line amounts and totals), the
// line check and the amount check before a note is recorded, the clearing of the
// tab, and the note's ticket.
#include <gtest/gtest.h>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/nota_prueba.h"
#include "advance_sales/consumption/ticket_nota.h"
#include "core/estado.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// Gives each test its own program folder loaded with the demo database, and sets the global state
// that the note's calculations use. The tests fill a NotaConsumo directly and read back its grid,
// its text fields and the messages kept by the test dialogs.
class NotaConsumoLocal : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};

    void SetUp() override
    {
        // Estado() is shared by the whole process, so the values are written again before each
        // test. The 10 % service and the 0.18 tax lead to the divisors 1.28 and 1.18 in the totals
        // test.
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.742;
        // A product of another warehouse, one withdrawn from sale (cProdEstd) and
        // one deactivated (nActivo).
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, cFlagCanje,"
            " nPuntos, cFlagServicio, cCodCatalogo) VALUES ('02', 30, 'TAZA', 12.00, 1, 1, 0, 0, 0, '700001')"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cProdEstd = 0 WHERE cProdCode = 18"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET nActivo = 0 WHERE cProdCode = 24"));
    }
};

// Runs each code through ValidarCeldaNota on row 0 of a new note and checks three results
// together: whether the cell is accepted, what the grid then holds, and the message shown. A
// refused code has to leave the product and description cells empty. An accepted one ends as a
// six-digit code with its description, whichever of the two columns it was typed in.
TEST_F(NotaConsumoLocal, LaGrillaSoloTomaProductosQueSePuedenVender)
{
    const struct {
        int columna;
        const char* texto;
        bool bAceptada;
        const char* codigo;      // the line's product code afterwards
        const char* descripcion; // its description afterwards
        const char* mensaje;     // "" for none
    } casos[] = {
        {kColCodigo, "17", true, "000017", "HOT DOG", ""},
        {kColCodigo, " 4 ", true, "000004", "PASE LIBRE", ""},
        {kColCodigo, "99", false, "", "", "Articulo No Existe...!!!"},                // no such product
        {kColCodigo, "30", false, "", "", "Articulo No Existe...!!!"},                // another warehouse's
        {kColCodigo, "18", false, "", "", "El Producto no se encuentra activo."},     // withdrawn
        {kColCodigo, "24", false, "", "", "El Producto no se encuentra activo."},     // deactivated
        {kColCodigo, "1A", false, "", "", "Articulo No Existe...!!!"},
        {kColCatalogo, "500001", true, "000017", "HOT DOG", ""},
        {kColCatalogo, "0004", true, "000004", "PASE LIBRE", ""},                     // the ending of 100004
        {kColCatalogo, "10.00.04", true, "000004", "PASE LIBRE", ""},                 // 100004 without its points
        {kColCatalogo, "500002", false, "", "", "El Producto no se encuentra activo."}, // withdrawn, by catalogue
        {kColCatalogo, "999999", false, "", "", "Articulo No Existe...!!!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto));
        // The dialogs keep their messages between cases; without this, the message of a refused
        // code would fail the next accepted one.
        prueba::Dialogos().Limpiar();
        NotaConsumo n;
        const ResultadoCelda r = ValidarCeldaNota(n, 0, c.columna, QString::fromLatin1(c.texto));
        EXPECT_EQ(r.bAceptada, c.bAceptada);
        EXPECT_EQ(n.gfax2.Texto(0, kColCodigo), QString::fromLatin1(c.codigo));
        EXPECT_EQ(n.gfax2.Texto(0, kColDescripcion), QString::fromLatin1(c.descripcion));
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        if (*c.mensaje)
            EXPECT_EQ(mensajes, QStringList{QString::fromUtf8(c.mensaje)});
        else
            EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    }
}

TEST_F(NotaConsumoLocal, CantidadesEnterasYNuncaCero)
{
    const struct {
        const char* texto;
        bool bAceptada;
        const char* guardado;
    } casos[] = {{"2.5", true, "2.00"}, {"3.5", true, "4.00"}, {"1", true, "1.00"},  {"0.4", false, ""},
                 {"0", false, ""},      {"-1", false, ""},     {"abc", false, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        NotaConsumo n;
        // The product comes first, because a line without one refuses even a good quantity, as the
        // last check shows.
        prueba::LineasNota(n, {{17, 1}});
        const ResultadoCelda r = ValidarCeldaNota(n, 0, kColCantidad, QString::fromLatin1(c.texto));
        EXPECT_EQ(r.bAceptada, c.bAceptada);
        if (c.bAceptada)
            EXPECT_EQ(r.texto, QString::fromLatin1(c.guardado));
    }
    // A line without a product takes nothing but its product.
    NotaConsumo vacia;
    EXPECT_FALSE(ValidarCeldaNota(vacia, 0, kColCantidad, QStringLiteral("2")).bAceptada);
}

TEST_F(NotaConsumoLocal, LosTotalesDeLasLineas)
{
    // 2 hot dogs (7.50, service) with 10 % off: 13.50; a day pass (60.00) with 5 %
    // added: 63.00. Total 76.50; at 3.742 soles per dollar, 20.44.
    NotaConsumo n;
    // Each entry gives product, quantity and a signed percentage, negative for a discount.
    prueba::LineasNota(n, {{17, 2, -10}, {4, 1, 5}});
    EXPECT_EQ(n.gfax2.Texto(0, kColSubtotal), QStringLiteral("13.50"));
    // Service and tax are taken out of an amount that already includes them. The hot dog line
    // divides by 1 + 0.10 + 0.18; the day pass carries no service, so its divisor is 1 + 0.18.
    EXPECT_EQ(n.gfax2.Texto(0, kColMontoServicio), QStringLiteral("1.05")); // 13.50 x 0.10 / 1.28
    EXPECT_EQ(n.gfax2.Texto(0, kColIgv), QStringLiteral("1.90"));           // 13.50 x 0.18 / 1.28
    EXPECT_EQ(n.gfax2.Texto(1, kColSubtotal), QStringLiteral("63.00"));
    EXPECT_EQ(n.gfax2.Texto(1, kColMontoServicio), QStringLiteral("0.00"));
    EXPECT_EQ(n.gfax2.Texto(1, kColIgv), QStringLiteral("9.61"));           // 63.00 x 0.18 / 1.18
    EXPECT_EQ(n.txtSolesNC, QStringLiteral("76.50"));
    EXPECT_EQ(n.txtDolaresNC, QStringLiteral("20.44"));
    EXPECT_TRUE(NotaRequiereAutorizacion(n));

    // Choosing "+" on a priced line puts its percentage back to 0.
    const ResultadoCelda signo = ValidarCeldaNota(n, 0, kColSigno, QStringLiteral("+"));
    ASSERT_TRUE(signo.bAceptada);
    n.gfax2.Escribir(0, kColSigno, signo.texto);
    CalculaTotales2(n);
    EXPECT_EQ(n.gfax2.Texto(0, kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(n.txtSolesNC, QStringLiteral("78.00"));
}

// An empty second line is enough to refuse a note whose first line is complete, and it gives a
// single message.
TEST_F(NotaConsumoLocal, LaComprobacionDeLineas)
{
    NotaConsumo n;
    prueba::LineasNota(n, {{17, 1}});
    const int vacia = AgregarFilaNueva(n.gfax2);
    ASSERT_EQ(vacia, 1);
    EXPECT_FALSE(ValidaNotaConsumo(n));
    EXPECT_EQ(n.gfax2.Texto(1, kColItem), QStringLiteral("2"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Debe registrar un artìculo.")});

    // The one empty line a clear leaves is refused; no line at all passes.
    LimpiarNotaConsumo(n);
    EXPECT_FALSE(ValidaNotaConsumo(n));
    n.gfax2.Redimensionar(0);
    EXPECT_TRUE(ValidaNotaConsumo(n));
}

// RevisarMontoNota compares the note's total with what is left of the document, and the limit
// itself is allowed: 142.50 against 142.50 passes, 142.51 does not. A negative remainder refuses
// even a note of 0.00, because 0.00 is greater than -12.30. With no document loaded the note is
// refused, although the same amounts pass with one.
TEST_F(NotaConsumoLocal, NuncaMasQueLoQueQuedaDelDocumento)
{
    const struct {
        bool bDocumento;
        const char* quedan;
        const char* nota;
        const char* mensaje; // "" when the note passes
    } casos[] = {
        {true, "142.50", "142.50", ""},
        {true, "142.50", "142.51", "No puede consumir mas de 142.50 Soles."},
        {true, "0.00", "0.00", ""},
        {true, "0.00", "0.01", "No puede consumir mas de 0.00 Soles."},
        {true, "-12.30", "0.00", "No puede consumir mas de -12.30 Soles."},
        {false, "0.00", "0.00", "Seleccione el documento (FADE o BADE) sobre el que se registra la nota de consumo."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.quedan) + " " + c.nota);
        prueba::Dialogos().Limpiar();
        NotaConsumo n;
        n.bDocumentoCargado = c.bDocumento;
        n.txtMontoPorConsumirDocumento = QString::fromLatin1(c.quedan);
        n.txtSolesNC = QString::fromLatin1(c.nota);
        EXPECT_EQ(RevisarMontoNota(n), !*c.mensaje);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
    }
}

// The fields first get values other than their cleared ones, so a field that LimpiarNotaConsumo
// left alone would show. The document type is the exception: it must keep the 1 set here.
TEST_F(NotaConsumoLocal, LimpiarDejaUnaLineaVaciaYElTipo)
{
    NotaConsumo n;
    n.cboTipoDocumento2 = 1;
    n.bDocumentoCargado = true;
    n.documento.NC_cCodVta = QStringLiteral("7");
    n.lblClienteNC = QStringLiteral("TORRES VEGA CARLOS");
    n.txtMontoDocumento = QStringLiteral("142.50");
    prueba::LineasNota(n, {{17, 2}, {4, 1}});
    LimpiarNotaConsumo(n);
    EXPECT_EQ(n.cboTipoDocumento2, 1);
    EXPECT_FALSE(n.bDocumentoCargado);
    EXPECT_TRUE(n.documento.NC_cCodVta.isEmpty());
    EXPECT_TRUE(n.lblClienteNC.isEmpty());
    EXPECT_EQ(n.txtMontoDocumento, QStringLiteral("0.00"));
    EXPECT_EQ(n.txtSolesNC, QStringLiteral("0.00"));
    ASSERT_EQ(n.gfax2.Filas(), 1);
    EXPECT_FALSE(n.gfax2.Escrita(0, kColCodigo));
}

// ---------------------------------------------------------------- the ticket

DatosTicketNota TicketBase()
{
    // A complete ticket that the ticket tests change only where a case needs it. The total is
    // given and not derived from the lines, so a test that changes the lines sets nTotal as well.
    DatosTicketNota d;
    d.sTarjeta = QStringLiteral("00000002");
    d.sNombre = QStringLiteral("TORRES VEGA CARLOS");
    d.sSerie = QStringLiteral("NC1");
    d.nNumero = 12;
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.lineas = {{QStringLiteral("HOT DOG"), 2, 7.5, 0}};
    d.nTotal = 15;
    // A fixed moment and locale make the printed date the same on every run: 10 December 2026 is a
    // Thursday, printed as (jue).
    d.cierre.momento = QDateTime(QDate(2026, 12, 10), QTime(16, 40, 2));
    d.cierre.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.cierre.sUsuario = QStringLiteral("cajero01");
    d.cierre.sCaja = QStringLiteral("05");
    d.cierre.sTurno = QStringLiteral("01");
    d.cierre.sVersion = QStringLiteral("2.1.0");
    d.cierre.sCorrelativo = QStringLiteral("000007");
    return d;
}

QStringList Lineas(const QString& texto)
{
    return texto.split(QStringLiteral("\r\n"));
}

// The client block at the top takes four shapes. With no card code and a name of blanks it is left
// out. With a code the name is printed as it came, leading space included; without one it is
// trimmed and put in capitals. With a RUC, underscores take the place of the name and the trimmed
// RUC follows.
TEST(TicketNota, ElClienteDelDocumento)
{
    const QString tk = QStringLiteral(" TK NRO: NC1-000012 NS:FFCF654321");
    const QString tkFactura = QStringLiteral(" TK NRO: NC1-000012 NS:FFCF123456");
    const struct {
        const char* caso;
        QString tarjeta, nombre, ruc, serie;
        QStringList inicio;
    } casos[] = {
        {"sin codigo ni nombre", QString(), QStringLiteral("   "), QString(), QStringLiteral("FFCF654321"),
         {QString(), QString(), tk}},
        {"con codigo", QStringLiteral("00001234"), QStringLiteral(" quispe rosa"), QString(), QStringLiteral("FFCF654321"),
         {QString(), QString(), QStringLiteral(" COD.TARJ.: 00001234 "), QStringLiteral(" NOMBRE:  quispe rosa"),
          QString(), tk}},
        {"sin codigo", QString(), QStringLiteral("  maria chavez "), QString(), QStringLiteral("FFCF654321"),
         {QString(), QString(), QStringLiteral(" NOMBRE: MARIA CHAVEZ"), QString(), tk}},
        {"factura", QStringLiteral("00000002"), QStringLiteral("TORRES VEGA CARLOS"), QStringLiteral(" 20601234567 "),
         QStringLiteral("FFCF123456"),
         {QString(), QString(), QStringLiteral(" COD.TARJ.: 00000002 "),
          QStringLiteral(" NOMBRE: ____________________________"), QString(),
          QStringLiteral("         ____________________________"), QString(), QStringLiteral(" RUC Cliente: 20601234567"),
          QString(), tkFactura}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        DatosTicketNota d = TicketBase();
        d.sTarjeta = c.tarjeta;
        d.sNombre = c.nombre;
        d.sRuc = c.ruc;
        d.sSerieImpresora = c.serie;
        const QStringList l = Lineas(TextoTicketNota(d));
        EXPECT_EQ(l.mid(0, c.inicio.size()), c.inicio);
        // The N/C heading must come straight after the expected lines, so an extra client line
        // would fail here. value() gives an empty text if the ticket is shorter.
        EXPECT_EQ(l.value(c.inicio.size()), QStringLiteral("                  N/C"));
    }
}

// The three lines cover the ways a percentage is printed. A discount keeps the full price, 3.50,
// and gets its own line of -0.35. An increase goes into the unit price, 10 plus 10 % being 11.00,
// with no line of its own. With 0 the plain price is printed. A long name is cut to 16 characters.
TEST(TicketNota, LineasDescuentosYCierre)
{
    DatosTicketNota d = TicketBase();
    d.lineas = {{QStringLiteral("ALGODON"), 1, 3.5, -10},
                {QStringLiteral("PASE LIBRE"), 2, 10, 10},
                {QStringLiteral("PAQUETE CUMPLEANOS PREMIUM"), 10, 1250, 0}};
    // The sum of 3.15, 22.00 and 12500.00. The ITEM line adds up the quantities, 1 + 2 + 10 = 13,
    // and does not count lines.
    d.nTotal = 12525.15;
    d.cierre.bAcceso = true;
    d.cierre.sSupervisor = QStringLiteral("admin");
    // Too long for the closing line, which prints the first ten characters.
    d.cierre.sUsuario = QStringLiteral("cajeravespertina");
    const QStringList l = Lineas(TextoTicketNota(d));
    const int tabla = static_cast<int>(l.indexOf(QStringLiteral("Producto         Cant Precio  SubTotal ")));
    // indexOf gives -1 when the column header is missing; stopping here keeps the offsets from
    // tabla meaningful.
    ASSERT_GT(tabla, 0);
    EXPECT_EQ(l.mid(tabla + 1, 10),
              (QStringList{QStringLiteral("---------------------------------------"),
                           QStringLiteral("ALGODON             1   3.50      3.50"),
                           QStringLiteral("*Dscto 10 %                      -0.35"),
                           QStringLiteral("PASE LIBRE          2  11.00     22.00"),
                           // A price and amount wider than their columns keep every digit.
                           QStringLiteral("PAQUETE CUMPLEAN   10 1250.00  12500.00"),
                           QStringLiteral("---------------------------------------"),
                           QStringLiteral(" TOTAL S/.                    12525.15"),
                           QStringLiteral(" ITEM                            13.00"), QString(),
                           QStringLiteral("         (jue) 10/12/2026 16:40")}));
    // Takes everything after the ten entries compared above, so it also checks that nothing
    // follows the correlative.
    EXPECT_EQ(l.mid(tabla + 11),
              (QStringList{QStringLiteral("       SUPERVISOR: admin"), QStringLiteral("   cajeravesp  Cj:05 T:01 v2.1.0"),
                           QStringLiteral("         Correlativo: 000007")}));
    // 39 characters is the width of the ruled lines, and the wide price and amount must fit in it
    // too.
    for (const QString& linea : l)
        EXPECT_LE(linea.size(), 39) << linea.toStdString();
}

// With no lines the two rules stand next to each other and the ITEM line is left blank, which
// keeps the date at the same distance below the total. An empty correlative still prints its
// label.
TEST(TicketNota, SinLineasNiCorrelativo)
{
    DatosTicketNota d = TicketBase();
    d.lineas.clear();
    d.nTotal = 0;
    d.cierre.sCorrelativo.clear();
    const QString texto = TextoTicketNota(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("---------------------------------------\r\n"
                                              "---------------------------------------\r\n"
                                              " TOTAL S/.                        0.00\r\n\r\n\r\n         (jue)")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n         Correlativo: ")));
}

} // namespace
