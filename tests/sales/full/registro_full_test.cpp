// Recording an operation of the full sales screen on the local database with the
// back office unreachable: the rows of every kind column by column, the document
// numbering of every kind, one transaction per operation, the checks that refuse
// an operation, the drawer and the printers, and the plans of the queries with a
// year of history.
#include <QRegularExpression>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "core/cola_impresion.h"
#include "core/entrada_venta.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/tickets_pendientes.h"
#include "sales/full/commits_prueba.h"
#include "sales/full/liquidacion_full.h"
#include "sales/full/registro_full_prueba.h"
#include "support/log_prueba.h"

using namespace teskpos;

namespace {

using prueba::LineaFull;
using prueba::OperacionFull;

// Compares the columns named in `esperado` (numbers as numbers, texts as texts,
// a null QVariant for Null).
void EsperarFila(const QVariantMap& fila, const QVariantMap& esperado, const std::string& que)
{
    // Only the columns named in `esperado` are compared, so a column of the row that a test leaves
    // out goes unchecked. Every column named is visited unless one is missing from the row.
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        // Filas() stores its keys in lower case, so the expected names are lowered too. This lets
        // the tests write the columns as the tables spell them, such as "nProdPrecUnit".
        const QString columna = it.key().toLower();
        // A missing column ends this helper, not the test that called it: the remaining columns of
        // the row are skipped and the caller carries on with its next check.
        ASSERT_TRUE(fila.contains(columna)) << que << ": no column " << columna.toStdString();
        const QVariant real = fila.value(columna);
        const QVariant valor = it.value();
        // The null case has to come first. A null QVariant is not of string type, so it would
        // otherwise fall into the numeric branch and be compared as 0, and a Null in the table
        // could not be told from a stored zero.
        if (valor.isNull()) {
            EXPECT_TRUE(real.isNull()) << que << ": " << columna.toStdString() << " = " << real.toString().toStdString();
        } else if (valor.typeId() == QMetaType::QString) {
            // A Null reads as an empty text through toString(), so without this check a Null
            // column would pass where the test expects "". The difference matters: the money row
            // holds Null in cSupervisor and a product line holds "".
            EXPECT_FALSE(real.isNull()) << que << ": " << columna.toStdString() << " is Null";
            EXPECT_EQ(real.toString(), valor.toString()) << que << ": " << columna.toStdString();
        } else {
            EXPECT_FALSE(real.isNull()) << que << ": " << columna.toStdString() << " is Null";
            // The tolerance absorbs the binary form of amounts such as -13.5 or 14.33 and is far
            // below a cent, so a wrong rounding still fails. Whole and real columns can be
            // compared in the same way.
            EXPECT_NEAR(real.toDouble(), valor.toDouble(), 1e-9) << que << ": " << columna.toStdString();
        }
    }
}

// The base is taken by value, so the caller's map stays as it was and one set of common columns
// can serve several rows.
QVariantMap Unir(QVariantMap base, const QVariantMap& mas)
{
    // On a repeated key the second map wins, as when a test replaces "cDocTipo" of the common
    // columns. The keys are matched with their case: a column spelled in another way would be
    // added beside the first one, and both values would then be checked.
    for (auto it = mas.begin(); it != mas.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A default QVariant is null, which is what EsperarFila() takes as "this column must hold Null".
const QVariant kNulo;

// The desk of the base fixture plus ready-made sales and the columns their rows share. The servers
// stay unreachable here, so the numbers come from the local counter and the local documents alone.
class RegistroFullTest : public prueba::RegistroFullPrueba {
protected:
    // What every row of a sale of this desk carries.
    QVariantMap Comun(const ResultadoRegistroFull& r) const
    {
        // The code, date, series and number are taken from the result, so the rows are checked
        // against what the recording reported to its caller. The user, desk and shift are fixed
        // values of the test desk. A test that needs another value overrides it through Unir().
        return {{"cOperCode", r.nOperCode},   {"cUserDesc", "cajero01"},  {"dOperFech", r.sFecha},
                {"cCajaCodi", "05"},          {"cTurnoCodi", "02"},       {"cDocSerie", r.sSerie},
                {"cDocCodigo", r.nNumero},    {"cDocTipo", r.sTipoDoc},   {"cOperFlagAnula", 0},
                {"cOperFlagAbierto", 1},      {"cFlagSincronizacion", "0"}};
    }

    // A cash sale of two lines: 2 x 20.00 less 10 % and 1 x 50.50 bearing service:
    // 86.50.
    static VentaFull VentaDeDosLineas(int tipo = kTipoEfectivo)
    {
        // 2 x 20.00 is 40.00, less 10 % is 36.00, and with 50.50 the total is 86.50: the service
        // mark on the second line adds nothing to the total. The percentage makes the recording
        // ask for a supervisor, so a test that records this sale must have an answer ready.
        VentaFull v = OperacionFull(tipo);
        LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20, QStringLiteral("-"), 10);
        LineaFull(v, 9, QStringLiteral("ALMUERZO"), 1, 50.5, QStringLiteral("-"), 0, true);
        // The totals are computed after the last line is in. The tests then read txtSoles from
        // them and key the cash against it.
        CalculaTotales(v);
        return v;
    }
    static VentaFull VentaSimple(int tipo = kTipoEfectivo)
    {
        // 2 x 3.00 is 6.00, with no percentage and therefore no supervisor to ask for. With
        // another kind as argument the same line serves for an O/C or a voucher sale.
        VentaFull v = OperacionFull(tipo);
        LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
        CalculaTotales(v);
        return v;
    }

    // The sale goes by reference because the recording writes back to it: the kind with change,
    // the cash it filled in, and the liquidation figures. The tests build a new sale for each
    // recording so that nothing is carried over.
    ResultadoRegistroFull Registrar(VentaFull& v) { return RegistrarOperacionFull(v, nullptr); }
};

// ---------------------------------------------------------------- sales

TEST_F(RegistroFullTest, VentaEnEfectivoConVueltoYDescuento)
{
    // Follows one sale through its three rows: a line with a percentage, a line with service and
    // the money row.
    VentaFull v = VentaDeDosLineas();
    // The boxes are filled with stray blanks on purpose: the card " 123" has to reach the rows as
    // "00000123", trimmed and filled to eight digits, and the local "1 " as the number 1.
    v.txtTarjeta = QStringLiteral(" 123");
    v.txtLocal = QStringLiteral("1 ");
    v.txtNombres = QStringLiteral("QUISPE MAMANI ROSA");
    ASSERT_EQ(v.txtSoles, QStringLiteral("86.50"));
    // 100.00 received for 86.50 leaves 13.50 of change. The cash is keyed after the totals, since
    // the change is worked out from them.
    prueba::EfectivoTecleado(v, 100);
    ASSERT_EQ(v.txtVueltoSoles, QStringLiteral("13.50"));

    // The answer to the authorisation dialog has to exist before the recording opens it, and is
    // held in a variable so that it lives until the call returns.
    const auto supervisor = Supervisor();
    const ResultadoRegistroFull r = Registrar(v);

    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(supervisor->Atendida());
    EXPECT_EQ(r.iTipoOperacion, 5);
    EXPECT_EQ(v.iTipoVenta, 5); // the change makes it kind 5, written nowhere but here
    EXPECT_EQ(r.nOperCode, 1);
    EXPECT_EQ(r.sTipoDoc, QStringLiteral("02"));
    EXPECT_EQ(r.sSerie, QStringLiteral("005"));
    EXPECT_EQ(r.nNumero, 1);
    // With two lines nProducto ends at 1, and an advance payment, which has no lines, leaves it at
    // -1: the index of the last line, counted from 0.
    EXPECT_EQ(v.nProducto, 1);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();

    const auto filas = FilasOperacion(r.nOperCode);
    // One row for each product line and one more for the money.
    ASSERT_EQ(filas.size(), 3u);
    // The operation is reported as kind 5 because of the change, but its rows are stored with
    // cOperTipo 1.
    const QVariantMap venta = Unir(Comun(r), {{"nTarjNumb", "00000123"}, {"IdLocal", 1}, {"cRuc", ""},
                                              {"cEmisor", ""}, {"cOperCodeAnula", 0}, {"cOperTipo", 1}});
    // The discount is stored as a signed percentage, -10, beside the full price of 20, and not as
    // a reduced price. The supervisor's name goes only on the line that needed the authorisation.
    EsperarFila(filas[0], Unir(venta, {{"cAlmaCode", "01"}, {"cProdCode", 7}, {"nProdCant", 2}, {"nProdPrecUnit", 20},
                                       {"nMontoDolares", 0}, {"nDscto", -10}, {"nServicio", 0},
                                       {"cSupervisor", "admin"}, {"nMontoSoles", 0}}),
                "descuento");
    // The service mark becomes a 10 in nServicio while the price stays 50.5. This line had no
    // percentage, so its supervisor is an empty text.
    EsperarFila(filas[1], Unir(venta, {{"cAlmaCode", "01"}, {"cProdCode", 9}, {"nProdCant", 1},
                                       {"nProdPrecUnit", 50.5}, {"nDscto", 0}, {"nServicio", 10},
                                       {"cSupervisor", ""}}),
                "servicio");
    // The money row is recognised by product 0. It keeps the cash received in nMontoSoles and the
    // change as a negative price: 100 - 13.50 gives back the sale's 86.50. It comes from no
    // product line, so the warehouse and the supervisor are Null.
    EsperarFila(filas[2], Unir(venta, {{"cAlmaCode", kNulo}, {"cProdCode", 0}, {"nProdCant", 1},
                                       {"nProdPrecUnit", -13.5}, {"nMontoSoles", 100}, {"nMontoDolares", 0},
                                       {"nVueltoDolares", 0}, {"cSupervisor", kNulo}}),
                "dinero");

    // The boleta counter of the desk, created by its first document.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo || '/' || cOperCode || '/' || cUserDesc || "
                                   "'/' || observacion || '/' || dUltAct FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("005/1/1/cajero01/Primer Registro/") + QDate::currentDate().toString(Qt::ISODate));
    // The series of the first boleta is also kept in the program's state, not just in the
    // counter's row.
    EXPECT_EQ(Estado().psSerieBoleta, QStringLiteral("005"));
}

TEST_F(RegistroFullTest, VentaEnEfectivoSinNadaTecleadoPagaElTotal)
{
    // A null text and a lone blank both count as nothing typed. The recording then takes the total
    // as paid in soles, 6.00, and writes the two figures back to the boxes in their printed form.
    VentaFull v = VentaSimple();
    v.txtEfectivoSoles = QString();
    v.txtEfectivoDolares = QStringLiteral(" ");
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.iTipoOperacion, 1);
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("6.00"));
    EXPECT_EQ(v.txtEfectivoDolares, QStringLiteral("0.00"));
    const auto filas = FilasOperacion(r.nOperCode);
    ASSERT_EQ(filas.size(), 2u);
    // A blank card is stored as an empty text while a blank local is stored as Null. A query over
    // these columns has to tell the two apart.
    EsperarFila(filas[1], {{"cProdCode", 0}, {"nMontoSoles", 6}, {"nProdPrecUnit", 0}, {"cOperTipo", 1},
                           {"nTarjNumb", ""}, {"IdLocal", kNulo}},
                "dinero");
}

TEST_F(RegistroFullTest, FacturaConDolares)
{
    VentaFull v = VentaDeDosLineas();
    // The RUC decides the document: with one the sale is a factura, "01", and without one a
    // boleta, "02". The blanks around it must not reach the rows.
    v.txtRUC = QStringLiteral(" 20512345678 ");
    // 10 dollars at 3.00 and 60 soles for 86.50: 3.50 of change.
    prueba::EfectivoTecleado(v, 60, 10);
    ASSERT_EQ(v.txtVueltoSoles, QStringLiteral("3.50"));
    const auto supervisor = Supervisor();
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sTipoDoc, QStringLiteral("01"));
    EXPECT_EQ(r.sSerie, QStringLiteral("005"));
    EXPECT_EQ(Estado().psSerieFactura, QStringLiteral("005"));
    const auto filas = FilasOperacion(r.nOperCode);
    ASSERT_EQ(filas.size(), 3u);
    // The money row carries the RUC and the document as well, so all three rows are compared with
    // the same columns.
    for (const auto& f : filas)
        EsperarFila(f, Unir(Comun(r), {{"cRuc", "20512345678"}, {"cDocTipo", "01"}}), "factura");
    // Each currency is stored as it was received: 60 soles and 10 dollars, not 90 soles. The
    // change is in soles: 60 + 10 x 3.00 - 86.50 = 3.50.
    EsperarFila(filas[2], {{"nMontoSoles", 60}, {"nMontoDolares", 10}, {"nProdPrecUnit", -3.5}}, "dinero");
    // The factura row keeps the desk's series once its number is stored.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo FROM Config_Documento WHERE cTipoDoc='01'")),
              QStringLiteral("005/1"));
}

TEST_F(RegistroFullTest, VentaConVoucher)
{
    // `filaDinero` says whether the operation has a money row at all; `efectivo` and `vuelto` are
    // looked at only when it has one.
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, QString>> tarjetas;
        QString emisor;
        bool filaDinero;
        double efectivo;
        double vuelto;
    };
    // In the second case the cards pay 30.00 + 36.50 = 66.50 and 20.00 is left for cash. In the
    // third, 100.00 on the card for 86.50 means 13.50 handed back with no cash taken in.
    const std::vector<Caso> casos{
        {"todo con una tarjeta", {{0, QStringLiteral("86.50")}}, QStringLiteral(",001"), false, 0, 0},
        {"dos tarjetas y 20.00 en efectivo", {{1, QStringLiteral("30.00")}, {0, QStringLiteral("36.50")}},
         QStringLiteral(",003,001"), true, 20, 0},
        // The cards pay more than the total: the excess is handed back from the drawer.
        {"tarjeta por encima del total", {{0, QStringLiteral("100.00")}}, QStringLiteral(",001"), true, 0, 13.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentaFull v = VentaDeDosLineas(kTipoVoucher);
        v.acceso = {true, QStringLiteral("admin")};
        // The cards are added in the order of the case, and cEmisor keeps that order with a comma
        // before each code: MASTERCARD and then VISA gives ",003,001".
        PagoConTarjetas(v, c.tarjetas);
        const auto supervisor = Supervisor();
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.iTipoOperacion, 2);
        // The split stays for the command that called (it releases it).
        EXPECT_TRUE(v.prsPagoTarjeta.has_value());
        // When the cards pay the exact total there is neither cash nor change, and the money row
        // is left out.
        const auto filas = FilasOperacion(r.nOperCode);
        ASSERT_EQ(filas.size(), c.filaDinero ? 3u : 2u);
        for (size_t i = 0; i < 2; ++i)
            EsperarFila(filas[i], Unir(Comun(r), {{"cOperTipo", 2}, {"cEmisor", c.emisor}, {"nMontoSoles", 0}}),
                        "producto");
        // The money row of a voucher sale is stored with cOperTipo 1 although its product rows
        // carry 2: it stands for the cash in the drawer. A negative amount of change can appear
        // here with 0 of cash received.
        if (c.filaDinero)
            EsperarFila(filas[2], {{"cProdCode", 0}, {"cOperTipo", 1}, {"cEmisor", c.emisor},
                                   {"nMontoSoles", c.efectivo}, {"nProdPrecUnit", -c.vuelto}},
                        "dinero");
    }
}

// A cash sale or O/C paid partly in dollars records what the screen showed: at
// rates of two and three decimals, with dollars and dollar change with cents,
// the cash in soles and the change the boxes show are the money row's (the check
// rounds the dollars in soles as the boxes do; 10.00 at 3.75 with $3.50 was
// refused as "Ocurrio un error de Cálculo").
TEST_F(RegistroFullTest, LaVentaEnDolaresGrabaLoQueMuestraLaPantalla)
{
    // `efectivo` and `vuelto` are the figures the boxes must show before recording. The same texts
    // are then expected in the rows and on the ticket.
    struct Caso {
        const char* nombre;
        int tipo;
        double tc;
        int cantidad;
        double precio;
        QString dolares, vueltoDolares, tecleado; // tecleado: cash in soles the cashier typed ("": proposed)
        QString efectivo, vuelto;                 // what the screen shows
    };
    // The dollars are rounded to cents once they are in soles, with the half cent going up. In the
    // first case 3.50 x 3.75 = 13.125 becomes 13.13, less 10.00 is 3.13. In "vuelto en dolares",
    // 30.00 x 3.742 = 112.26 less 86.50 is 25.76, and the 2.45 dollars given back are worth 9.17,
    // which leaves 16.59.
    const std::vector<Caso> casos{
        {"el del reporte", kTipoEfectivo, 3.75, 1, 10, QStringLiteral("3.50"), {}, {}, QStringLiteral("0.00"),
         QStringLiteral("3.13")},
        {"dolares que no cubren", kTipoEfectivo, 3.742, 2, 43.25, QStringLiteral("20.37"), {}, {},
         QStringLiteral("10.28"), QStringLiteral("0.00")},
        {"tres decimales y vuelto", kTipoEfectivo, 3.742, 1, 10, QStringLiteral("3.55"), {}, {},
         QStringLiteral("0.00"), QStringLiteral("3.28")},
        {"tres centimos de vuelto", kTipoEfectivo, 3.75, 1, 13.13, QStringLiteral("3.51"), {}, {},
         QStringLiteral("0.00"), QStringLiteral("0.03")},
        {"vuelto en dolares", kTipoEfectivo, 3.742, 2, 43.25, QStringLiteral("30.00"), QStringLiteral("2.45"), {},
         QStringLiteral("0.00"), QStringLiteral("16.59")},
        {"soles tecleados", kTipoEfectivo, 3.75, 1, 7.99, QStringLiteral("1.01"), {}, QStringLiteral("5.00"),
         QStringLiteral("5.00"), QStringLiteral("0.80")},
        {"orden de compra", kTipoOC, 3.742, 2, 20, QStringLiteral("5.15"), {}, {}, QStringLiteral("20.73"),
         QStringLiteral("0.00")},
        {"orden de compra con vuelto", kTipoOC, 3.75, 1, 10, QStringLiteral("3.50"), {}, {}, QStringLiteral("0.00"),
         QStringLiteral("3.13")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rate is state of the program that outlives a case, so each case sets its own, and
        // does so before the sale is built and its change worked out.
        Estado().pnTipoCambio = c.tc;
        VentaFull v = OperacionFull(c.tipo);
        LineaFull(v, 13, QStringLiteral("GASEOSA"), c.cantidad, c.precio);
        CalculaTotales(v);
        // The cashier hands over the dollars (and the dollar change), then maybe types the soles.
        v.txtEfectivoDolares = c.dolares;
        v.txtVueltoDolares = c.vueltoDolares.isEmpty() ? QStringLiteral("0.00") : c.vueltoDolares;
        // With the dollars in place this proposes the soles still missing. For "dolares que no
        // cubren", 20.37 x 3.742 is 76.22, and 86.50 - 76.22 leaves 10.28 to pay in soles.
        CalculaVuelto(v);
        if (!c.tecleado.isEmpty()) {
            // The tag goes with an amount the cashier typed, as opposed to a proposed one, and is
            // set before the change is worked out again so that the 5.00 stays. The dollars are
            // worth 1.01 x 3.75 = 3.79, and 5.00 + 3.79 - 7.99 gives the 0.80 of change.
            v.tagEfectivoSoles = QStringLiteral("1");
            v.txtEfectivoSoles = c.tecleado;
            CalculaVueltoSoles(v);
            CalculaVuelto(v);
        }
        // The screen's figures are settled first. If they were off, comparing them with the rows
        // below would say nothing about the recording.
        ASSERT_EQ(v.txtEfectivoSoles, c.efectivo);
        ASSERT_EQ(v.txtVueltoSoles, c.vuelto);
        prueba::Dialogos().Limpiar();

        const ResultadoRegistroFull r = Registrar(v);

        ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        // Change in either currency makes a cash sale kind 5. In "vuelto en dolares" there is
        // change in both; an O/C keeps its own kind and is not looked at here.
        const bool bVuelto = c.vuelto != QStringLiteral("0.00") || !c.vueltoDolares.isEmpty();
        if (c.tipo == kTipoEfectivo)
            EXPECT_EQ(r.iTipoOperacion, bVuelto ? 5 : 1);
        // The operation code is not enough to find the money row: sales and parallel operations
        // count their codes apart, so an O/C and a sale can both have code 1 in Operacion. The
        // document kind separates them.
        const auto dinero = Filas(QStringLiteral("SELECT * FROM Operacion WHERE cOperCode = %1 AND cDocTipo = '%2' "
                                                 "AND cProdCode = 0")
                                      .arg(r.nOperCode)
                                      .arg(r.sTipoDoc));
        ASSERT_EQ(dinero.size(), 1u);
        EsperarFila(dinero[0],
                    {{"nMontoSoles", c.efectivo.toDouble()}, {"nMontoDolares", c.dolares.toDouble()},
                     {"nProdPrecUnit", -c.vuelto.toDouble()}, {"nVueltoDolares", c.vueltoDolares.toDouble()},
                     {"cOperTipo", 1}},
                    c.nombre);
        // The parallel operation repeats the cash figures of its money row with one difference:
        // the change is positive in nVueltoSoles and negative in nProdPrecUnit.
        if (c.tipo == kTipoOC)
            EsperarFila(Filas(QStringLiteral("SELECT * FROM OperacionParalela WHERE cOperCode = %1").arg(r.nOperCode))[0],
                        {{"nEfectivoSoles", c.efectivo.toDouble()}, {"nEfectivoDolares", c.dolares.toDouble()},
                         {"nVueltoSoles", c.vuelto.toDouble()}},
                        c.nombre);
        // The ticket prints the same figures.
        if (c.vuelto != QStringLiteral("0.00"))
            EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" VUELTO(S/)") + QString(27 - c.vuelto.size(), u' ') + c.vuelto))
                << r.sTicket.toStdString();
    }
}

TEST_F(RegistroFullTest, DocumentoDeVentaTrasUnaLiquidacion)
{
    Estado().pnTipoCambio = 3.742;
    // The LIQPAD 57 took 2.52 soles and 2.00 dollars and gave 0.35 back (its own
    // money row holds that): the document that completes it records its own boxes
    // (its total of 6.00, paid out of the advance), related to the LIQPAD, and its
    // ticket prints what the LIQPAD took and gave.
    const auto linea = [](const QString& etiqueta, const QString& monto) {
        // A ticket's money line is 38 characters wide, with the label on the left and the amount
        // on the right. " VUELTO(S/)" has 11 and "0.35" has 4, so 23 blanks go between them.
        return etiqueta + QString(38 - etiqueta.size() - monto.size(), u' ') + monto + QStringLiteral("\r\n");
    };
    VentaFull v = VentaSimple();
    // The flag and the code together tie the document to its liquidation: the rows take kind 3 and
    // carry the 57 in cOperCodeAnula.
    v.bLiquidaNC = true;
    v.txtLiq = QStringLiteral("57");
    v.txtliqefectivosoles = QStringLiteral("2.52");
    v.txtliqefectivodolares = QStringLiteral("2.00");
    v.txtliqvueltosoles = QStringLiteral("0.35");
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    const auto filas = FilasOperacion(r.nOperCode);
    ASSERT_EQ(filas.size(), 2u);
    EsperarFila(filas[0], {{"cOperTipo", 3}, {"cOperCodeAnula", 57}, {"cProdCode", 13}}, "producto");
    // The row holds the 6.00 of the document's own total, not the 2.52 soles and 2.00 dollars of
    // the LIQPAD. Those already stand in the LIQPAD's money row and would be counted twice in the
    // drawer.
    EsperarFila(filas[1], {{"cOperTipo", 3}, {"cOperCodeAnula", 57}, {"cProdCode", 0}, {"nMontoSoles", 6},
                           {"nMontoDolares", 0}, {"nProdPrecUnit", 0}, {"nVueltoDolares", 0}},
                "dinero");
    EXPECT_TRUE(r.sTicket.contains(linea(QStringLiteral(" EFECTIVO(S/)"), QStringLiteral("2.52"))
                                   + linea(QStringLiteral(" EFECTIVO(U$)"), QStringLiteral("2.00"))))
        << r.sTicket.toStdString();
    EXPECT_TRUE(r.sTicket.contains(linea(QStringLiteral(" VUELTO(S/)"), QStringLiteral("0.35")))) << r.sTicket.toStdString();
    // The blank liquidation figures read "0.00" from now on.
    EXPECT_EQ(v.txtliqpade, QStringLiteral("0.00"));
    EXPECT_EQ(v.ttxliqvueltodolares, QStringLiteral("0.00"));

    // A LIQPAD that took no money (the advance payments paid it all): the document
    // records its own cash all the same, and its ticket prints no cash taken.
    VentaFull sinDinero = VentaSimple();
    // Here the liquidation figures are left blank. They must neither stop the recording nor change
    // what the rows hold; only the cash lines of the ticket go.
    sinDinero.bLiquidaNC = true;
    sinDinero.txtLiq = QStringLiteral("59");
    const ResultadoRegistroFull rs = Registrar(sinDinero);
    ASSERT_TRUE(rs.bGrabada);
    const auto filasSinDinero = FilasOperacion(rs.nOperCode);
    ASSERT_EQ(filasSinDinero.size(), 2u);
    EsperarFila(filasSinDinero[0], {{"cOperTipo", 3}, {"cOperCodeAnula", 59}, {"cProdCode", 13}}, "producto");
    EsperarFila(filasSinDinero[1], {{"cOperTipo", 3}, {"cOperCodeAnula", 59}, {"cProdCode", 0}, {"nMontoSoles", 6},
                                    {"nProdPrecUnit", 0}},
                "dinero");
    EXPECT_FALSE(rs.sTicket.contains(QStringLiteral("EFECTIVO"))) << rs.sTicket.toStdString();

    // Cancelar answered Yes after a LIQPAD paid partly by cards issues the boleta as
    // EFECTIVO with that split: it is recorded with its own boxes (its total in
    // cash) and the split's card types, and its ticket prints the LIQPAD's 4.50.
    VentaFull cancelada = VentaSimple();
    cancelada.bLiquidaNC = true;
    cancelada.txtLiq = QStringLiteral("61");
    cancelada.piEmitevoucher = 1;
    // The split is worth 20.25, more than the 6.00 of this document. It belongs to the LIQPAD, so
    // only its card type goes into the rows and its amount is not compared with this total.
    cancelada.prsPagoTarjeta = std::vector<PagoTarjeta>{
        {QStringLiteral("VISA"), QStringLiteral("20.25"), QStringLiteral("Soles"), QStringLiteral("001")}};
    cancelada.txtliqefectivosoles = QStringLiteral("4.50");
    prueba::Dialogos().Limpiar();
    const ResultadoRegistroFull rc = Registrar(cancelada);
    ASSERT_TRUE(rc.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    const auto filasCancelada = FilasOperacion(rc.nOperCode);
    ASSERT_EQ(filasCancelada.size(), 2u);
    // A cash document that carries a split still has its money row, with the whole 6.00 in soles
    // and the card code in cEmisor.
    EsperarFila(filasCancelada[1], {{"cOperTipo", 3}, {"cOperCodeAnula", 61}, {"nMontoSoles", 6}, {"cEmisor", ",001"}},
                "dinero");
    EXPECT_TRUE(rc.sTicket.contains(linea(QStringLiteral(" EFECTIVO(S/)"), QStringLiteral("4.50"))))
        << rc.sTicket.toStdString();

    // After a LIQPAD paid by cards the document goes on as a voucher sale with
    // the LIQPAD's split: its rows name the cards, no cash was taken.
    VentaFull t = VentaSimple(kTipoVoucher);
    t.bLiquidaNC = true;
    t.txtLiq = QStringLiteral("58");
    t.piEmitevoucher = 1;
    // The split pays exactly the document's 6.00, so there is no cash part and a single product
    // row is expected.
    t.prsPagoTarjeta = std::vector<PagoTarjeta>{{QStringLiteral("VISA"), QStringLiteral("6.00"), QStringLiteral("Soles"),
                                                 QStringLiteral("001")}};
    t.txtliqpade = QStringLiteral("30.00");
    const ResultadoRegistroFull rt = Registrar(t);
    ASSERT_TRUE(rt.bGrabada);
    const auto filasTarjeta = FilasOperacion(rt.nOperCode);
    ASSERT_EQ(filasTarjeta.size(), 1u);
    EsperarFila(filasTarjeta[0], {{"cOperTipo", 3}, {"cOperCodeAnula", 58}, {"cEmisor", ",001"}, {"cProdCode", 13}},
                "producto");
    // The ticket shows the total, the card and then the advance that the LIQPAD used, in that
    // order. The 30.00 comes from txtliqpade and takes no part in this document's own total.
    EXPECT_TRUE(rt.sTicket.contains(QStringLiteral(" TOTAL VTA                        6.00\r\n"
                                                   " VISA                             6.00\r\n"
                                                   " PADE/PADV                       30.00\r\n")))
        << rt.sTicket.toStdString();
}

// ---------------------------------------------------------------- parallel operations

TEST_F(RegistroFullTest, OrdenDeCompraConNombreYEfectivo)
{
    VentaFull v = OperacionFull(kTipoOC);
    LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
    // The service mark adds nothing to the total here either: 2 x 20.00 + 3.00 = 43.00.
    LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3, QStringLiteral("-"), 0, true);
    // The apostrophe checks that the name reaches the table whole and does not break the statement
    // that stores it.
    v.txtNombres = QStringLiteral("O'BRIEN LUNA");
    // The gloss typed here is lost on purpose: an O/C takes the customer's name as its gloss, both
    // in the row and back on the screen.
    v.txtGlosa = QStringLiteral("otra cosa");
    CalculaTotales(v);
    ASSERT_EQ(v.txtSoles, QStringLiteral("43.00"));
    prueba::EfectivoTecleado(v, 50);

    const ResultadoRegistroFull r = Registrar(v);

    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(r.iTipoOperacion, 20);
    EXPECT_EQ(v.txtGlosa, QStringLiteral("O'BRIEN LUNA"));
    const auto op = Filas(QStringLiteral("SELECT * FROM OperacionParalela"));
    ASSERT_EQ(op.size(), 1u);
    // The total is kept in both currencies, 43.00 / 3.00 = 14.33, beside the cash received and the
    // change, 50 - 43 = 7. The state "1" is that of an operation not yet settled.
    EsperarFila(op[0],
                {{"cOperCode", 1},        {"cOperTipo", 20},       {"dOperFech", r.sFecha},
                 {"nTarjNumb", ""},       {"nMoneda", 0},          {"nMontoSoles", 43},
                 {"nMontoDolares", 14.33}, {"nEfectivoSoles", 50}, {"nVueltoSoles", 7},
                 {"sGlosa", "O'BRIEN LUNA"}, {"cEstado", "1"},     {"cCajaCodi", "05"},
                 {"cFlagSincronizacion", "0"}, {"cTurnoCodi", "02"}, {"cUserDesc", "cajero01"},
                 {"cOperCodeRela", 0},    {"nEfectivoDolares", 0}, {"nVueltoDolares", 0},
                 {"cDocSerie", "OC5"},    {"cDocCodigo", 1},       {"cDocTipo", "10"},
                 {"cOperCodeAnul", 0},    {"cOperFlagAbierto", 1}},
                "O/C");
    const auto lineas = Filas(QStringLiteral("SELECT * FROM OperacionParalelaProducto ORDER BY nItem"));
    // The products of a parallel operation go to their own table. Operacion receives only the
    // money row, which is why one row is expected there further down.
    ASSERT_EQ(lineas.size(), 2u);
    EsperarFila(lineas[0], {{"cAlmaCode", "01"}, {"cOperCode", 1}, {"cProdCode", 7}, {"nProdCant", 2},
                            {"nProdPrecUnit", 20}, {"nDscto", 0}, {"nServicio", 0}, {"cSupervisor", ""}},
                "linea 1");
    EsperarFila(lineas[1], {{"cProdCode", 13}, {"nProdCant", 1}, {"nProdPrecUnit", 3}, {"nServicio", 10}}, "linea 2");
    const auto dinero = FilasOperacion(1);
    ASSERT_EQ(dinero.size(), 1u);
    // The money row uses the O/C's own code, document and date, so the two tables can be joined.
    // It is stored as kind 1 and not 20, and the 7.00 of change is negative as in a sale.
    EsperarFila(dinero[0],
                {{"cOperCode", 1},     {"cUserDesc", "cajero01"}, {"nTarjNumb", ""},     {"cProdCode", 0},
                 {"nProdCant", 1},     {"nProdPrecUnit", -7},      {"nMontoDolares", 0}, {"dOperFech", r.sFecha},
                 {"cOperTipo", 1},     {"cCajaCodi", "05"},        {"cTurnoCodi", "02"}, {"nMontoSoles", 50},
                 {"nVueltoDolares", 0}, {"cDocSerie", "OC5"},      {"cDocCodigo", 1},    {"cDocTipo", "10"},
                 {"cOperCodeAnula", 0}, {"IdLocal", kNulo},        {"cEmisor", kNulo}},
                "dinero");
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo || '/' || cOperCode || '/' || cUserDesc "
                                   "FROM Config_Documento WHERE cTipoDoc = '10'")),
              QStringLiteral("OC5/1/1/cajero01"));
}

TEST_F(RegistroFullTest, NotaDeCreditoSinEfectivo)
{
    // The PADE the note refers to. It also fixes the next code: the highest one is 101, so the
    // note has to take 102.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, dOperFech) "
                                    "VALUES (101, 22, '1', '2026-12-01 10:00:00')"));
    VentaFull v = OperacionFull(kTipoNC);
    LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
    // A negative quantity counts against the note: 2 x 20.00 - 2 x 3.00 = 34.00. It is stored
    // without its sign, as the "2.0/2.0" below shows.
    LineaFull(v, 13, QStringLiteral("GASEOSA"), -2, 3);
    // The code is keyed with zeros on the left and has to arrive as the number 101 in
    // cOperCodeRela.
    v.txtTX = QStringLiteral("000101");
    v.txtPADE = v.txtTX;
    CalculaTotales(v);
    ASSERT_EQ(v.txtSoles, QStringLiteral("34.00"));
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nOperCode, 102);
    EXPECT_EQ(r.sSerie, QStringLiteral("NC5"));
    EsperarFila(Filas(QStringLiteral("SELECT * FROM OperacionParalela WHERE cOperCode = 102"))[0],
                {{"cOperTipo", 21}, {"cOperCodeRela", 101}, {"nMontoSoles", 34}, {"nEfectivoSoles", 0},
                 {"cDocTipo", "11"}},
                "N/C");
    // The quantities are written as they are taken back: whole.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(nProdCant, '/') FROM (SELECT nProdCant FROM "
                                   "OperacionParalelaProducto WHERE cOperCode = 102 ORDER BY nItem)")),
              QStringLiteral("2.0/2.0"));
    // A note moves no cash, so nothing is written to Operacion.
    EXPECT_TRUE(FilasOperacion(102).empty());
}

TEST_F(RegistroFullTest, PagosAdelantados)
{
    Estado().pnTipoCambio = 3.742;
    // `montoSoles` and `montoDolares` are the value of the payment in both currencies; the two
    // `efectivo` fields are only the part that came in as cash. With a card the two pairs differ.
    struct Caso {
        const char* nombre;
        int tipo;
        QString soles, dolares;
        QString tarjeta; // what the card pays ("": no card split)
        int moneda;
        double montoSoles, montoDolares;
        double efectivoSoles, efectivoDolares; // the cash the drawer took
        QString serie, tipoDoc;
    };
    // At 3.742, 50.00 soles are 13.36 dollars and 20.35 dollars are 76.15 soles. With 100.50 on
    // the card out of 120.00 the cash is 19.50. The 25.50 dollars are worth 95.42 soles, just what
    // the card pays, so no cash is left in either currency.
    const std::vector<Caso> casos{
        {"PADE en soles", kTipoPADE, QStringLiteral("50.00"), QStringLiteral("0.00"), {}, 1, 50, 13.36, 50, 0,
         QStringLiteral("PA5"), QStringLiteral("12")},
        {"PADE en dolares", kTipoPADE, QStringLiteral("0.00"), QStringLiteral("20.35"), {}, 2, 76.15, 20.35, 0, 20.35,
         QStringLiteral("PA5"), QStringLiteral("12")},
        // A PADV paid by card: the cards are its card row, not cash.
        {"PADV con tarjeta", kTipoPADV, QStringLiteral("120.00"), QStringLiteral("0.00"), QStringLiteral("120.00"), 1,
         120, 32.07, 0, 0, QStringLiteral("PV5"), QStringLiteral("13")},
        {"PADV con tarjeta y efectivo", kTipoPADV, QStringLiteral("120.00"), QStringLiteral("0.00"),
         QStringLiteral("100.50"), 1, 120, 32.07, 19.5, 0, QStringLiteral("PV5"), QStringLiteral("13")},
        // In dollars the split pays its amount in soles at the day's rate.
        {"PADV en dolares con tarjeta", kTipoPADV, QStringLiteral("0.00"), QStringLiteral("25.50"),
         QStringLiteral("95.42"), 2, 95.42, 25.5, 0, 0, QStringLiteral("PV5"), QStringLiteral("13")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentaFull v = OperacionFull(c.tipo);
        // The amounts have to be in the sale before the card split is built, since the split takes
        // what there is to pay from it.
        v.txtPagoAdelantado = c.soles;
        v.txtPADEDolares = c.dolares;
        v.txtGlosa = QStringLiteral("CUMPLEAÑOS");
        v.txtTarjeta = QStringLiteral("1");
        v.txtLocal = QStringLiteral("2");
        if (!c.tarjeta.isEmpty())
            PagoConTarjetas(v, {{0, c.tarjeta}});
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        EXPECT_EQ(v.nProducto, -1);
        const auto op = Filas(QStringLiteral("SELECT * FROM OperacionParalela WHERE cOperCode = %1").arg(r.nOperCode));
        ASSERT_EQ(op.size(), 1u);
        // The kind stored is the screen's plus 16: 22 for a PADE and 23 for a PADV. nMoneda tells
        // in which currency the payment was keyed, 1 for soles and 2 for dollars.
        EsperarFila(op[0],
                    {{"cOperTipo", c.tipo + 16}, {"nTarjNumb", "00000001"}, {"nMoneda", c.moneda},
                     {"nMontoSoles", c.montoSoles}, {"nMontoDolares", c.montoDolares},
                     {"nEfectivoSoles", c.efectivoSoles}, {"nEfectivoDolares", c.efectivoDolares},
                     {"nVueltoSoles", 0}, {"nVueltoDolares", 0}, {"sGlosa", "CUMPLEAÑOS"}, {"cDocSerie", c.serie},
                     {"cDocTipo", c.tipoDoc}, {"cOperCodeRela", 0}},
                    "operacion");
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto WHERE cOperCode = %1")
                            .arg(r.nOperCode)),
                  QStringLiteral("0"));
        const auto filas = FilasOperacion(r.nOperCode);
        // A payment in cash alone leaves no row in Operacion: its cash stands in the parallel
        // operation. This differs from the O/C, which writes a money row.
        if (c.tarjeta.isEmpty()) {
            EXPECT_TRUE(filas.empty());
            continue;
        }
        // The card row carries what the cards paid.
        ASSERT_EQ(filas.size(), 1u);
        // The row holds only the cards' part, 100.50 in the mixed case; the 19.50 in cash is in
        // the parallel operation. cEmisor stays empty here, unlike in a voucher sale.
        EsperarFila(filas[0],
                    {{"cProdCode", 0}, {"nProdCant", 1}, {"nProdPrecUnit", 0}, {"nMontoDolares", 0}, {"cOperTipo", 2},
                     {"nMontoSoles", c.tarjeta.toDouble()}, {"nVueltoDolares", 0}, {"cDocSerie", "PV5"}, {"cDocTipo", "13"},
                     {"cOperCodeAnula", 0}, {"cEmisor", ""}, {"IdLocal", 2}, {"nTarjNumb", "00000001"}},
                    "tarjeta");
    }
}

TEST_F(RegistroFullTest, LiquidacionMarcaLoQueLiquida)
{
    PagosYNotas();
    VentaFull v = OperacionFull(kTipoLIQPAD);
    v.txtTXL[0] = QStringLiteral("000101");
    // Each call adds the operation keyed in the box to the list, so the box is filled again for
    // the second one.
    ASSERT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::Hecho);
    v.txtTXL[0] = QStringLiteral("000102");
    ASSERT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::Hecho);
    ASSERT_EQ(v.lvwTX[1].size(), 2u);
    // The notes come to 49.00 + 80.50 = 129.50 and the two advances to 100.00 + 20.00 = 120.00,
    // which leaves 9.50 to pay.
    ASSERT_EQ(v.txtSoles, QStringLiteral("9.50"));
    prueba::EfectivoTecleado(v, 20);

    const ResultadoRegistroFull r = Registrar(v);

    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(r.nOperCode, 105);
    ASSERT_TRUE(r.cOperCodeLiquidacion);
    EXPECT_EQ(*r.cOperCodeLiquidacion, 105);
    // The liquidation is born settled, in state "2", and holds only the difference that was paid:
    // 9.50 soles, or 3.17 dollars at 3.00.
    EsperarFila(Filas(QStringLiteral("SELECT * FROM OperacionParalela WHERE cOperCode = 105"))[0],
                {{"cOperTipo", 24}, {"nMoneda", 0}, {"nMontoSoles", 9.5}, {"nMontoDolares", 3.17},
                 {"nEfectivoSoles", 20}, {"nVueltoSoles", 10.5}, {"cEstado", "2"}, {"cOperCodeRela", 0},
                 {"cDocSerie", "LQ5"}, {"cDocTipo", "14"}, {"cDocCodigo", 1}},
                "LIQPAD");
    // The advances and the notes all end in state "2" and related to 105. For the notes this
    // replaces the 101 they had: after a liquidation their relation names the LIQPAD and no longer
    // the PADE.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cOperCodeRela || ':' || cEstado, ' ') "
                                   "FROM (SELECT * FROM OperacionParalela WHERE cOperCode < 105 ORDER BY cOperCode)")),
              QStringLiteral("101:105:2 102:105:2 103:105:2 104:105:2"));
    const auto dinero = FilasOperacion(105);
    ASSERT_EQ(dinero.size(), 1u);
    // 20.00 received less 10.50 of change is the 9.50 of the liquidation. The row carries the
    // LIQPAD's document kind, "14", and no related code.
    EsperarFila(dinero[0], {{"cOperTipo", 1}, {"nMontoSoles", 20}, {"nProdPrecUnit", -10.5}, {"cDocTipo", "14"},
                            {"cOperCodeAnula", 0}},
                "dinero");
    // What the sales document that follows takes.
    EXPECT_EQ(v.txtLiq, QStringLiteral("105"));
    EXPECT_EQ(v.txtliqefectivosoles, QStringLiteral("20.00"));
    EXPECT_EQ(v.txtliqvueltosoles, QStringLiteral("10.50"));
    EXPECT_EQ(v.txtliqefectivodolares, QStringLiteral("0.00"));
    // What the advances paid, 100.00 + 20.00, without the cash. The sales document that follows
    // prints it as its PADE/PADV line.
    EXPECT_EQ(v.txtliqpade, QStringLiteral("120.00"));
}

TEST_F(RegistroFullTest, LiquidacionSinNadaQuePagar)
{
    PagosYNotas();
    // Raises the advance to what its two notes add up to, 49.00 + 80.50, so that the balance is
    // exactly zero.
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET nMontoSoles = 129.5 WHERE cOperCode = 101"));
    VentaFull v = OperacionFull(kTipoLIQPAD);
    v.txtTXL[0] = QStringLiteral("000101");
    ASSERT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::Hecho);
    ASSERT_EQ(v.txtSoles, QStringLiteral("0.00"));
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada);
    // With nothing to pay there is no money row, but the operation is still recorded and its code
    // still handed on to the document that follows.
    EXPECT_TRUE(FilasOperacion(r.nOperCode).empty());
    EXPECT_EQ(v.txtLiq, QString::number(r.nOperCode));
    // The PADV 102 has the same card as the PADE but was not added to the list, so the liquidation
    // must leave it pending.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = 102")), QStringLiteral("1"));
}

// An O/C takes the kept LIQPAD code only while that liquidation is pending.
TEST_F(RegistroFullTest, OrdenDeCompraYElCodigoDeLaLiquidacion)
{
    for (const bool bPendiente : {true, false}) {
        SCOPED_TRACE(bPendiente ? "liquidacion pendiente" : "codigo de otra operacion");
        VentaFull v = OperacionFull(kTipoOC);
        LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
        CalculaTotales(v);
        // The code 57 is in the box both times; only the flag says whether it still counts.
        // Without the flag the O/C must be written as an ordinary one, with kind 1 and relation 0,
        // and the stale code is cleared from the sale.
        v.bLiquidaNC = bPendiente;
        v.txtLiq = QStringLiteral("57");
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(Valor(QStringLiteral("SELECT cOperCodeRela FROM OperacionParalela WHERE cOperCode = %1")
                            .arg(r.nOperCode)),
                  bPendiente ? QStringLiteral("57") : QStringLiteral("0"));
        EsperarFila(FilasOperacion(r.nOperCode)[0],
                    {{"cOperTipo", bPendiente ? 3 : 1}, {"cOperCodeAnula", bPendiente ? 57 : 0}}, "dinero");
        EXPECT_EQ(v.txtLiq, bPendiente ? QStringLiteral("57") : QString());
    }
}

// ---------------------------------------------------------------- numbering

struct Clase {
    const char* nombre;
    int tipoVenta;
    // Factura and boleta are both cash sales of the screen; only the RUC tells them apart.
    QString ruc;
    QString tipoDoc;
    QString serie;     // the first document's series on desk "05"
    // Which table holds the documents of the kind: OperacionParalela when true, Operacion when
    // false.
    bool bParalela;
};

const std::vector<Clase>& Clases()
{
    // Built once, on the first call. The test that counts the tickets of each printer relies on
    // this content: the two sales go to printer 1 and the five parallel kinds to printer 2.
    static const std::vector<Clase> clases{
        {"factura", kTipoEfectivo, QStringLiteral("20512345678"), QStringLiteral("01"), QStringLiteral("005"), false},
        {"boleta", kTipoEfectivo, {}, QStringLiteral("02"), QStringLiteral("005"), false},
        {"O/C", kTipoOC, {}, QStringLiteral("10"), QStringLiteral("OC5"), true},
        {"N/C", kTipoNC, {}, QStringLiteral("11"), QStringLiteral("NC5"), true},
        {"PADE", kTipoPADE, {}, QStringLiteral("12"), QStringLiteral("PA5"), true},
        {"PADV", kTipoPADV, {}, QStringLiteral("13"), QStringLiteral("PV5"), true},
        {"LIQPAD", kTipoLIQPAD, {}, QStringLiteral("14"), QStringLiteral("LQ5"), true},
    };
    return clases;
}

// Adds what the numbering tests need for any kind: an operation ready to record, a counter already
// under way and a document recorded earlier.
class NumeracionFullTest : public RegistroFullTest {
protected:
    VentaFull DeClase(const Clase& c)
    {
        VentaFull v = OperacionFull(c.tipoVenta);
        // An advance payment needs an amount and the other kinds need lines. The LIQPAD gets
        // neither and is recorded with an empty list, which is enough to number it.
        if (c.tipoVenta == kTipoPADE || c.tipoVenta == kTipoPADV) {
            v.txtPagoAdelantado = QStringLiteral("50.00");
        } else if (c.tipoVenta != kTipoLIQPAD) {
            LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
            CalculaTotales(v);
        }
        v.txtRUC = c.ruc;
        // An N/C takes the code of its PADE from this box. The other kinds are given it as well,
        // which spares a branch here.
        v.txtTX = QStringLiteral("9");
        return v;
    }
    void Contador(const Clase& c, qint64 numero)
    {
        // The counter goes in with its series, so the recording finds a row and does not go
        // through the first use of the kind. There must be no other row of that kind, hence the
        // deletes between cases.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, "
                                        "cUserDesc) VALUES ('%1', '%2', %3, 0, 'admin')")
                             .arg(c.tipoDoc, c.serie)
                             .arg(numero));
    }
    // A document of the kind already recorded on the desk.
    void Documento(const Clase& c, qint64 numero)
    {
        // The operation kind is 1 even for the parallel classes: the numbering looks at the
        // document kind and the series, and those are what the row has to get right.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO %1 (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, "
                                        "dOperFech) VALUES (900, 1, '%2', '%3', %4, '2026-01-01 10:00:00')")
                             .arg(c.bParalela ? QStringLiteral("OperacionParalela") : QStringLiteral("Operacion"),
                                  c.tipoDoc, c.serie)
                             .arg(numero));
    }
    QStringList Conflictos() const
    {
        // A missing folder gives an empty list too, so a test may delete "Temp" to start clean
        // without creating it again.
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    }
};

TEST_F(NumeracionFullTest, PrimerDocumentoDeCadaClase)
{
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    // The kinds are recorded one after another on the same desk. Factura and boleta share the
    // series "005" and each must still start at 1, because every kind has its own counter row.
    for (const Clase& c : Clases()) {
        SCOPED_TRACE(c.nombre);
        VentaFull v = DeClase(c);
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        EXPECT_EQ(r.sTipoDoc, c.tipoDoc);
        EXPECT_EQ(r.sSerie, c.serie);
        EXPECT_EQ(r.nNumero, 1);
        EXPECT_FALSE(r.bNumeroCorregido);
        // The row of the counter is created by the first document, with the operation code and the
        // user that opened it and today's date.
        EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo || '/' || cOperCode || '/' || "
                                       "cUserDesc || '/' || observacion || '/' || dUltAct FROM Config_Documento "
                                       "WHERE cTipoDoc = '%1'")
                            .arg(c.tipoDoc)),
                  QStringLiteral("%1/1/%2/cajero01/Primer Registro/%3").arg(c.serie).arg(r.nOperCode).arg(hoy));
        // The number is printed with six digits, filled with zeros on the left.
        EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: ") + c.serie + QStringLiteral("-000001 NS:")));
    }
    EXPECT_TRUE(Conflictos().isEmpty());
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_F(NumeracionFullTest, SerieDeLaCajaEnElPrimerUso)
{
    struct Caso {
        QString caja, factura, boleta;
    };
    // The series has three digits: "0012" keeps its last three and "5" is filled up to "005". With
    // no desk code the two kinds differ, "000" for a factura and "00" for a boleta.
    for (const Caso& c : {Caso{QStringLiteral("0012"), QStringLiteral("012"), QStringLiteral("012")},
                          Caso{QStringLiteral("5"), QStringLiteral("005"), QStringLiteral("005")},
                          Caso{QString(), QStringLiteral("000"), QStringLiteral("00")}}) {
        EXPECT_EQ(SeriePrimerUso(QStringLiteral("01"), c.caja), c.factura) << c.caja.toStdString();
        EXPECT_EQ(SeriePrimerUso(QStringLiteral("02"), c.caja), c.boleta) << c.caja.toStdString();
    }
    // The same rule through a whole recording: the desk code is read from the program's state at
    // that moment.
    Estado().psCaja = QStringLiteral("0012");
    VentaFull v = VentaSimple();
    v.txtRUC = QStringLiteral("20512345678");
    const ResultadoRegistroFull r = Registrar(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sSerie, QStringLiteral("012"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = '01'")),
              QStringLiteral("012"));
}

// The number follows the kind's counter and only rises: the desk's own documents
// of the series ahead of the counter (a file put back behind what it printed) raise
// it without a word to the cashier, no other desk holding those numbers; the day's
// log says what moved.
TEST_F(NumeracionFullTest, ElNumeroSigueAlContadorYSoloSube)
{
    struct Caso {
        const char* nombre;
        qint64 contador;
        qint64 maximoLocal; // 0: no document of the kind
        qint64 numero;
    };
    // The number is the greater of the counter plus one and the desk's highest document plus one.
    // For 118 and 130 these are 119 and 131, so 131 is taken; for 140 and 130 the counter's 141
    // stays.
    const std::vector<Caso> casos{
        {"contador al dia", 120, 120, 121},
        {"sin documentos de la clase", 120, 0, 121},
        {"documentos por delante del contador", 118, 130, 131},
        {"contador por delante: no baja", 140, 130, 141},
    };
    for (const Clase& clase : Clases()) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(clase.nombre) + ", " + c.nombre);
            // Both tables and the counters are emptied for every case. A document left from the
            // one before would raise the number of the next.
            carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
            carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela"));
            carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
            QDir(carpeta.Archivo(QStringLiteral("Temp"))).removeRecursively();
            prueba::Dialogos().Limpiar();
            Contador(clase, c.contador);
            // A 0 stands for "no document", and no row is written for it: a document numbered 0
            // would be another case.
            if (c.maximoLocal > 0)
                Documento(clase, c.maximoLocal);

            VentaFull v = DeClase(clase);
            const ResultadoRegistroFull r = Registrar(v);

            ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
            EXPECT_EQ(r.nNumero, c.numero);
            EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo || '/' || cSerieDoc FROM Config_Documento WHERE "
                                           "cTipoDoc = '%1'")
                                .arg(clase.tipoDoc)),
                      QString::number(c.numero) + QStringLiteral("/") + clase.serie);
            // The number is checked in the counter, in the recorded row and on the ticket, since
            // the three have to agree.
            EXPECT_EQ(Valor(QStringLiteral("SELECT cDocCodigo FROM %1 WHERE cOperCode = %2")
                                .arg(clase.bParalela ? QStringLiteral("OperacionParalela") : QStringLiteral("Operacion"))
                                .arg(r.nOperCode)),
                      QString::number(c.numero));
            // The fixed "-000" works because every number of these cases has three digits;
            // together they make the six of the ticket.
            EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: ") + clase.serie + QStringLiteral("-000")
                                           + QString::number(c.numero) + QStringLiteral(" NS:")));
            // The number counts as corrected when it is not the one the counter would have given.
            // For 118 and 130 that is 131 instead of 119.
            EXPECT_EQ(r.bNumeroCorregido, c.numero != c.contador + 1);
            EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u'|').toStdString();
            EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
            // Checked in both directions: a correction must be in the log and a normal number must
            // not. The line names the kind, the series and both numbers, so lines left by earlier
            // cases cannot be taken for this one.
            EXPECT_EQ(prueba::LogDelDia().contains(
                          LogCorreccionNumero(clase.tipoDoc, clase.serie, c.contador + 1, c.numero)),
                      r.bNumeroCorregido);
        }
    }
}

TEST(RevisarNumeroDocumento, SoloSeAnunciaElNumeroQueTieneOtraCaja)
{
    struct Caso {
        // `candidato` is the number the counter proposes, already one above the last. `logistica`
        // and `local` are the highest numbers found in each place, 0 when there are none, and
        // `otras` is the highest held by another desk.
        qint64 candidato, logistica, local, otras, numero;
        bool bAnunciar;
    };
    // The number is the greatest of the candidate, `logistica` + 1 and `local` + 1. It is
    // announced when `otras` reaches the candidate: 150 against 100 is, 119 against 120 is not,
    // although that number moves to 121 as well.
    const std::vector<Caso> casos{
        // The back office ahead with the desk's own documents: silently above it.
        {120, 120, 118, 0, 121, false},
        {100, 150, 0, 0, 151, false},
        // A number another desk holds in the series: above it, said.
        {100, 150, 0, 150, 151, true},
        {5, 50, 0, 50, 51, true},
        // The candidate above what another desk holds: nothing to say.
        {120, 120, 118, 119, 121, false},
        // The desk's own documents ahead of the back office count too, silently.
        {100, 90, 110, 0, 111, false},
        {130, 120, 110, 0, 130, false},
        // Without the back office: the desk's documents, silently.
        {100, 0, 110, 0, 111, false},
        {105, 0, 100, 0, 105, false},
        {5, 0, 7, 0, 8, false},
        // A counter ahead of both keeps its number.
        {60, 50, 0, 50, 60, false},
    };
    for (const Caso& c : casos) {
        const RevisionNumero r = RevisarNumeroDocumento(c.candidato, c.logistica, c.local, c.otras);
        EXPECT_EQ(r.nNumero, c.numero) << c.candidato << "/" << c.logistica << "/" << c.local << "/" << c.otras;
        EXPECT_EQ(r.bAnunciar, c.bAnunciar) << c.candidato << "/" << c.logistica << "/" << c.local << "/" << c.otras;
    }
}

TEST_F(NumeracionFullTest, UnContadorSinNumeroNoNumeraNada)
{
    // A counter row whose number is Null is not the same as no row. A kind without a row starts at
    // 1, while here the recording refuses, since starting over could repeat numbers already
    // printed.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo) "
                                    "VALUES ('02', '005', NULL)"));
    VentaFull v = VentaSimple();
    const ResultadoRegistroFull r = Registrar(v);
    EXPECT_FALSE(r.bGrabada);
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("No coinciden los tipos")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos1().isEmpty());
}

// ---------------------------------------------------------------- one transaction

TEST_F(RegistroFullTest, CadaOperacionEsUnSoloCommit)
{
    PagosYNotas();
    for (const Clase& c : Clases()) {
        SCOPED_TRACE(c.nombre);
        VentaFull v = OperacionFull(c.tipoVenta);
        if (c.tipoVenta == kTipoPADE || c.tipoVenta == kTipoPADV) {
            v.txtPagoAdelantado = QStringLiteral("50.00");
        } else if (c.tipoVenta == kTipoLIQPAD) {
            // The liquidation settles the PADE 101 of PagosYNotas(), so its commit also has to
            // cover the marks on the operations settled.
            v.txtTXL[0] = QStringLiteral("000101");
            ASSERT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::Hecho);
        } else {
            LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
            CalculaTotales(v);
        }
        v.txtRUC = c.ruc;
        // The counter starts after the operation is prepared and just before it is recorded, so
        // that only the commits of the recording are counted.
        prueba::ContadorCommitsLocal contador;
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.impresion, ImpresionTicketFull::Impreso);
        // The number, the rows, the marks, the correlative and the ticket owed together.
        EXPECT_EQ(contador.Commits(), 1);
    }
    // The correlative of each printer after the whole round: the factura and the boleta went to
    // printer 1, the five parallel kinds to printer 2.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("5"));
    EXPECT_TRUE(TicketsPendientes().isEmpty());
}

TEST_F(RegistroFullTest, UnaFallaDeshaceTodaLaOperacion)
{
    PagosYNotas();
    // The drawer is switched on so that a job for it would show up in the folder if it were opened
    // before the operation was stored.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    struct Caso {
        const char* nombre;
        QString disparador;
        int tipoVenta;
    };
    // Each trigger fires late, when part of the operation has been written: the money row comes
    // after the product lines, 104 is the last note marked, and product 13 is the second line. A
    // failure at the first row would leave nothing to undo.
    const std::vector<Caso> casos{
        {"la fila de dinero de una venta",
         QStringLiteral("BEFORE INSERT ON Operacion WHEN NEW.cProdCode = 0"), kTipoEfectivo},
        {"la ultima marca de una liquidacion",
         QStringLiteral("BEFORE UPDATE ON OperacionParalela WHEN OLD.cOperCode = 104"), kTipoLIQPAD},
        {"la segunda linea de una O/C",
         QStringLiteral("BEFORE INSERT ON OperacionParalelaProducto WHEN NEW.cProdCode = 13"), kTipoOC},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        // ABORT undoes only the statement that failed and leaves the transaction open with the
        // rows before it. Clearing those is up to the recording, and that is what this test
        // checks.
        carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER falla ") + c.disparador
                         + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'fila bloqueada'); END"));
        // Builds the same operation twice, once for the failure and once for the retry. The retry
        // gets a fresh one so that it does not depend on what the failed call left in the first.
        const auto nueva = [&] {
            VentaFull v = OperacionFull(c.tipoVenta);
            if (c.tipoVenta == kTipoLIQPAD) {
                v.txtTXL[0] = QStringLiteral("000101");
                AgregarLiquidacion(v, 0);
            } else {
                LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
                LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
                CalculaTotales(v);
            }
            return v;
        };
        VentaFull v = nueva();
        const ResultadoRegistroFull r = Registrar(v);

        EXPECT_FALSE(r.bGrabada);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("4"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto")), QStringLiteral("4"));
        // State and relation joined for the four operations of PagosYNotas(): "10" for each
        // advance, "1101" for each note, which still points to the PADE 101. Marks left by the
        // failed liquidation would show here as a "2" or another code.
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cEstado || cOperCodeRela, ' ') FROM OperacionParalela")),
                  QStringLiteral("10 10 1101 1101"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
        // The two printers' correlatives are still at 0: a ticket that did not come out must not
        // use one up.
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(idct) FROM _Tmp1")), QStringLiteral("0,0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
        // No drawer, no ticket.
        EXPECT_TRUE(Trabajos1().isEmpty()) << Trabajos1().join(u' ').toStdString();
        EXPECT_TRUE(Trabajos2().isEmpty()) << Trabajos2().join(u' ').toStdString();
        const QStringList m = Mensajes();
        // One message and no more, with the text the trigger raised, so the cashier sees the
        // cause.
        ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
        EXPECT_TRUE(m[0].contains(QStringLiteral("fila bloqueada"))) << m[0].toStdString();
        // The operation goes back to the screen as it was.
        EXPECT_EQ(v.txtLiq, QString());

        // Nothing was used up: the next attempt takes the first number and code.
        carpeta.Ejecutar(QStringLiteral("DROP TRIGGER falla"));
        VentaFull otra = nueva();
        const ResultadoRegistroFull bien = Registrar(otra);
        ASSERT_TRUE(bien.bGrabada);
        EXPECT_EQ(bien.nNumero, 1);
        // A sale counts its codes in Operacion, which is empty, and takes 1. The parallel kinds
        // come after the 104 already there and take 105.
        EXPECT_EQ(bien.nOperCode, c.tipoVenta == kTipoEfectivo ? 1 : 105);
        // Back to the start for the next case.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalelaProducto WHERE cOperCode > 104"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela WHERE cOperCode > 104"));
        // Undoes the marks of the liquidation that went well on the retry. The notes, kind 21, get
        // their PADE back and the advances go back to 0.
        carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cEstado = '1', cOperCodeRela = "
                                        "CASE WHEN cOperTipo = 21 THEN 101 ELSE 0 END"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idct = 0"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM TicketPendiente"));
        // The retry did print, so the jobs are removed, and the folders are made again because the
        // printers of the test write into them.
        QDir(salida.Ruta(QStringLiteral("spool1"))).removeRecursively();
        QDir(salida.Ruta(QStringLiteral("spool2"))).removeRecursively();
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool1"));
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool2"));
    }
}

TEST_F(RegistroFullTest, UnTicketQueNoSeImprimeDejaLaOperacionGrabadaYLoDice)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='USB0'")); // names no destination
    VentaFull v = VentaSimple();
    const ResultadoRegistroFull r = Registrar(v);
    EXPECT_TRUE(r.bGrabada);
    // The operation and its ticket are judged apart: a failed print does not undo the recording,
    // whose two rows are in place.
    EXPECT_EQ(r.impresion, ImpresionTicketFull::Fallido);
    EXPECT_EQ(FilasOperacion(r.nOperCode).size(), 2u);
    const QStringList m = Mensajes();
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString(); // the printer's reason, then ours
    EXPECT_EQ(m[1], QStringLiteral("La operación quedó registrada con el documento 005-000001, pero el ticket no se "
                                   "pudo imprimir. Puede reimprimirlo."));
    EXPECT_EQ(prueba::Dialogos().Registro().back().icono, IconoMensaje::Exclamacion);
    // Said once: it is not announced again at the next start.
    EXPECT_TRUE(TicketsPendientes().isEmpty());
}

// ---------------------------------------------------------------- checks

TEST_F(RegistroFullTest, UnaCuentaQueNoCuadraNoSeGraba)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    // O/C of 40.00 paid with 10 dollars at 3.00 and nothing in soles: 30.00 received.
    VentaFull v = OperacionFull(kTipoOC);
    // The cash keyed falls short by 10.00 of the 40.00 total. This must be refused before the
    // drawer opens, hence the checks on both printers with the drawer switched on.
    LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
    CalculaTotales(v);
    prueba::EfectivoTecleado(v, 0, 10);
    const ResultadoRegistroFull r = Registrar(v);
    EXPECT_FALSE(r.bGrabada);
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("Ocurrio un error de Cálculo")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos1().isEmpty());
    EXPECT_TRUE(Trabajos2().isEmpty());
}

TEST_F(RegistroFullTest, UnPagoAdelantadoNecesitaUnMonto)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    struct Caso {
        QString soles, dolares, mensaje;
    };
    // The second case has a valid amount in dollars, but the negative soles are refused all the
    // same. "5,0" gets another message because the comma makes it no amount at all, and not one
    // below the minimum.
    for (const Caso& c : {Caso{QStringLiteral("0.00"), QString(), kMensajeCantidadMayorCero},
                          Caso{QStringLiteral("-5.00"), QStringLiteral("10.00"), kMensajeCantidadMayorCero},
                          Caso{QStringLiteral("5,0"), QStringLiteral("0.00"), kMensajeMontoNoValido}}) {
        SCOPED_TRACE(c.soles.toStdString());
        prueba::Dialogos().Limpiar();
        VentaFull v = OperacionFull(kTipoPADE);
        v.txtPagoAdelantado = c.soles;
        v.txtPADEDolares = c.dolares;
        const ResultadoRegistroFull r = Registrar(v);
        EXPECT_FALSE(r.bGrabada);
        // The result names the box the screen has to go back to, the soles box even when the
        // dollars were filled in.
        EXPECT_EQ(r.sFoco, QStringLiteral("txtPagoAdelantado"));
        EXPECT_EQ(Mensajes(), QStringList{c.mensaje});
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos1().isEmpty()); // the drawer stays shut
}

TEST_F(RegistroFullTest, UnPorcentajeNecesitaAlSupervisor)
{
    VentaFull v = VentaDeDosLineas();
    {
        // The supervisor who cancels lives only inside this block. The one who accepts is created
        // later, and the two must not wait for the same dialog.
        const auto supervisor = Supervisor(false);
        const ResultadoRegistroFull r = Registrar(v);
        EXPECT_TRUE(supervisor->Atendida());
        EXPECT_FALSE(r.bGrabada);
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    EXPECT_TRUE(Mensajes().isEmpty());

    // Without percentages nobody is asked, unless an earlier attempt left the
    // authorisation granted without recording.
    VentaFull simple = VentaSimple();
    // Simulates an authorisation left over from an attempt that was not recorded. Although no line
    // has a percentage, the recording has to ask again, and the name goes on the ticket but not on
    // the line.
    simple.acceso.bAcceso = true;
    const auto supervisor = Supervisor();
    const ResultadoRegistroFull r = Registrar(simple);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_TRUE(supervisor->Atendida());
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n       SUPERVISOR: admin\r\n")));
    // The lines without a percentage name no supervisor.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSupervisor FROM Operacion WHERE cProdCode = 13")), QString());

    VentaFull sinNada = VentaSimple();
    // No supervisor is waiting here: a plain sale with no leftover authorisation must get through
    // without opening the dialog.
    ASSERT_TRUE(Registrar(sinNada).bGrabada);
}

TEST_F(RegistroFullTest, UnPadvRepetidoNoSeGrabaDosVeces)
{
    // Every call gives an identical PADV except for the gloss, with the card split built anew. The
    // clock is not fixed for the rows, and the calls follow each other within moments.
    const auto padv = [&](const QString& glosa) {
        VentaFull v = OperacionFull(kTipoPADV);
        v.txtPagoAdelantado = QStringLiteral("120.00");
        v.txtGlosa = glosa;
        v.txtTarjeta = QStringLiteral("1");
        PagoConTarjetas(v, {{0, QStringLiteral("120.00")}});
        return v;
    };
    VentaFull primero = padv(QStringLiteral("FIESTA"));
    const ResultadoRegistroFull r = Registrar(primero);
    ASSERT_TRUE(r.bGrabada);

    VentaFull otra = padv(QStringLiteral("FIESTA"));
    const ResultadoRegistroFull repetida = Registrar(otra);
    EXPECT_FALSE(repetida.bGrabada);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeOperacionRepetida});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("1"));
    // The card row of the first PADV only. The repeated one is refused before its rows, its number
    // or its ticket, as the counter still at 1 and the single job confirm.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '13'")),
              QStringLiteral("1"));
    EXPECT_EQ(Trabajos2().size(), 1);

    // A PADE just like it is another operation; so is a PADV for another gloss.
    prueba::Dialogos().Limpiar();
    // Turns the recorded PADV into a PADE of the same amount, card and gloss. The third payment is
    // then no repetition, which shows that the kind is part of the comparison.
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperTipo = 22"));
    VentaFull tercera = padv(QStringLiteral("FIESTA"));
    EXPECT_TRUE(Registrar(tercera).bGrabada);
    // This one follows a recorded PADV that differs from it only in the gloss, so the gloss is
    // part of the comparison too.
    VentaFull cuarta = padv(QStringLiteral("BODA"));
    EXPECT_TRUE(Registrar(cuarta).bGrabada);
    EXPECT_TRUE(Mensajes().isEmpty());
}

// ---------------------------------------------------------------- drawer and printers

TEST_F(RegistroFullTest, LaGavetaSeAbreDespuesDeGrabarYAntesDelTicket)
{
    // The setting is read without regard to blanks or case: " s " opens the drawer as "S" does.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA=' s '"));
    for (const int tipo : {kTipoEfectivo, kTipoOC}) {
        SCOPED_TRACE(tipo);
        VentaFull v = VentaSimple(tipo);
        const ResultadoRegistroFull r = Registrar(v);
        ASSERT_TRUE(r.bGrabada);
        const QStringList gaveta = Trabajos1().filter(QStringLiteral("_gaveta.prn"));
        ASSERT_EQ(gaveta.size(), 1);
        // The length is given because the sequence has a zero byte in it, which would otherwise
        // end the text there.
        EXPECT_EQ(salida.Leer(QStringLiteral("spool1/") + gaveta[0]), QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7));
        // The drawer hangs from printer 1 for both kinds, while the ticket of an O/C comes out on
        // printer 2. That is why the two jobs are looked for in different folders.
        const QStringList ticket = (tipo == kTipoEfectivo ? Trabajos1() : Trabajos2())
                                       .filter(QRegularExpression(QStringLiteral("_(1|textfile)\\.prn$")));
        ASSERT_EQ(ticket.size(), 1);
        // The jobs' names start with 19 characters of time, which sort as text. Equal ones are
        // accepted, since both jobs can fall on the same instant.
        EXPECT_LE(gaveta[0].left(19), ticket[0].left(19));
        // The folder is emptied so that the next kind finds a single drawer job again.
        QDir(salida.Ruta(QStringLiteral("spool1"))).removeRecursively();
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool1"));
    }
}

TEST_F(RegistroFullTest, CadaTicketVaASuImpresora)
{
    // Print mode 1: raw jobs; printer 1 names its job after the operation.
    VentaFull venta = VentaSimple();
    const ResultadoRegistroFull r1 = Registrar(venta);
    VentaFull oc = VentaSimple(kTipoOC);
    const ResultadoRegistroFull r2 = Registrar(oc);
    ASSERT_TRUE(r1.bGrabada && r2.bGrabada);
    ASSERT_EQ(Trabajos1().size(), 1);
    EXPECT_TRUE(Trabajos1()[0].endsWith(QStringLiteral("_1.prn"))) << Trabajos1()[0].toStdString();
    ASSERT_EQ(Trabajos2().size(), 1);
    EXPECT_TRUE(Trabajos2()[0].endsWith(QStringLiteral("_textfile.prn"))) << Trabajos2()[0].toStdString();
    // The text kept in the result is exactly what the printer received, once its start and end
    // bytes are taken off.
    EXPECT_EQ(TextoTrabajo(QStringLiteral("spool1/") + Trabajos1()[0]), r1.sTicket);
    EXPECT_EQ(TextoTrabajo(QStringLiteral("spool2/") + Trabajos2()[0]), r2.sTicket);
    EXPECT_TRUE(r1.sTicket.contains(QStringLiteral(" NS:FFCF123456\r\n")));
    EXPECT_TRUE(r2.sTicket.contains(QStringLiteral(" NS:FFCF654321\r\n")));

    // Print mode 0: the printer object of each printer.
    EstadoPrograma& e = Estado();
    // Both printers move to mode 0, where the output goes to the printer object of the given name
    // and the test finds a PDF instead of a raw job.
    e.pnFlagCortaPapel = 0;
    e.pnFlagCortaPapelALT = 0;
    e.kPAR_IMPRESORA = QStringLiteral("Caja");
    e.kPAR_IMPRESORA_ALTERNA = QStringLiteral("Alterna");
    VentaFull oc0 = VentaSimple(kTipoOC);
    ASSERT_EQ(Registrar(oc0).impresion, ImpresionTicketFull::Impreso);
    EXPECT_TRUE(QFile::exists(salida.pdf.Pdf(QStringLiteral("Alterna"))));
    // The O/C is printed before the sale so that this can be seen: after the sale "Caja" has its
    // file too.
    EXPECT_FALSE(QFile::exists(salida.pdf.Pdf(QStringLiteral("Caja"))));
    VentaFull venta0 = VentaSimple();
    ASSERT_EQ(Registrar(venta0).impresion, ImpresionTicketFull::Impreso);
    EXPECT_TRUE(QFile::exists(salida.pdf.Pdf(QStringLiteral("Caja"))));

    // Any other mode prints nothing, but the correlative is used.
    e.pnFlagCortaPapel = 2;
    prueba::Dialogos().Limpiar();
    VentaFull venta2 = VentaSimple();
    const ResultadoRegistroFull r = Registrar(venta2);
    ASSERT_TRUE(r.bGrabada);
    // A mode that prints nothing is not a failure: the recording ends with its own result and no
    // message.
    EXPECT_EQ(r.impresion, ImpresionTicketFull::SinImprimir);
    EXPECT_EQ(Trabajos1().size(), 1);
    EXPECT_TRUE(Mensajes().isEmpty());
    // Three sales were recorded in this test, one in each mode, and all three took a correlative
    // of printer 1 even though the last was not printed.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("3"));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n         Correlativo: 000003\r\n")));
}

// With the program's print queue the drawer and the ticket go to its worker, the
// one writer of the printers: the recording is back at once, each job reaches
// its printer whole and in order, and the ticket owed is done once printed; a
// ticket that fails is reported when the worker is done.
TEST_F(RegistroFullTest, ConLaColaDeImpresionElTicketLoImprimeSuTrabajador)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    // The queue is a setting of the whole program and not of the fixture, so it would reach the
    // tests that follow if it were not put back.
    EstablecerImpresionDiferida(true);
    // Its destructor runs even when an ASSERT leaves the test early. It waits for the worker
    // first: switching the queue off with jobs pending would let them reach the folders of a test
    // that is already over.
    struct Restaurar {
        ~Restaurar()
        {
            EsperarImpresiones();
            EstablecerImpresionDiferida(false);
        }
    } restaurar;

    VentaFull venta = VentaSimple();
    const ResultadoRegistroFull r1 = Registrar(venta);
    VentaFull oc = VentaSimple(kTipoOC);
    const ResultadoRegistroFull r2 = Registrar(oc);
    ASSERT_TRUE(r1.bGrabada && r2.bGrabada);
    // The recording returns with the ticket only queued. Whether it printed is not known yet, so
    // nothing may be read from the folders until the wait below ends.
    EXPECT_EQ(r1.impresion, ImpresionTicketFull::EnCola);
    EXPECT_EQ(r2.impresion, ImpresionTicketFull::EnCola);
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();

    // Two jobs of the same millisecond are named ..._02.prn.
    const QStringList gavetas = Trabajos1().filter(QRegularExpression(QStringLiteral("_gaveta(_\\d\\d)?\\.prn$")));
    // The optional two-digit ending takes in jobs that fell on the same millisecond. Without it a
    // fast run would miss a ticket now and then.
    const QStringList tickets1 = Trabajos1().filter(QRegularExpression(QStringLiteral("_1(_\\d\\d)?\\.prn$")));
    // Two drawer jobs and a single ticket: the O/C opens the drawer through printer 1 but prints
    // on printer 2.
    ASSERT_EQ(gavetas.size(), 2);
    ASSERT_EQ(tickets1.size(), 1);
    ASSERT_EQ(Trabajos2().size(), 1);
    EXPECT_EQ(TextoTrabajo(QStringLiteral("spool1/") + tickets1[0]), r1.sTicket);
    EXPECT_EQ(TextoTrabajo(QStringLiteral("spool2/") + Trabajos2()[0]), r2.sTicket);
    // The sale's drawer before its ticket.
    EXPECT_LE(gavetas[0].left(19), tickets1[0].left(19));
    EXPECT_TRUE(TicketsPendientes().isEmpty());

    // A ticket the printer does not take: said once the worker is done, and the
    // operation stays recorded with nothing owed.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PuertoPrinter='USB0'"));
    VentaFull otra = VentaSimple();
    const ResultadoRegistroFull r3 = Registrar(otra);
    ASSERT_TRUE(r3.bGrabada);
    // The result cannot tell that this printer will fail; the failure appears only in the
    // messages, after the wait.
    EXPECT_EQ(r3.impresion, ImpresionTicketFull::EnCola);
    ASSERT_TRUE(EsperarImpresiones());
    const QStringList m = Mensajes();
    // The printer's reason and then the notice that the document is recorded, the same pair as
    // when printing without the queue.
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
    EXPECT_EQ(m[1], MensajeTicketFullNoImpreso(r3.sSerie, r3.nNumero));
    EXPECT_TRUE(TicketsPendientes().isEmpty());
}

// ---------------------------------------------------------------- a year of history

TEST_F(RegistroFullTest, ConUnAnoDeHistoriaCadaConsultaUsaUnIndice)
{
    // The operations a LIQPAD settles, among a year of others.
    PagosYNotas();
    // Moves the four operations above the 30000 codes of the history added below, and the notes'
    // relation with them: 101 becomes 40101. They then hold the highest codes, so the next one is
    // 40105.
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCode = cOperCode + 40000, cOperCodeRela = "
                                    "CASE WHEN cOperCodeRela = 101 THEN 40101 ELSE 0 END"));
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalelaProducto SET cOperCode = cOperCode + 40000"));
    // 200000 rows, three to a code, end at code and number 200000 / 3 + 1 = 66667 in whole
    // division. One row in ten is a factura and the rest are boletas, all in the desk's series.
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
        "dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
        "SELECT x / 3 + 1, 'cajero01', '', '01', 7, 1, 15, '2025-01-01 10:00:00', 1, '05', '01', "
        "CASE WHEN x % 10 = 0 THEN '01' ELSE '02' END, '005', x / 3 + 1, '' FROM n"));
    // The 30000 operations are shared out evenly among the five parallel kinds, each in its own
    // series and already settled. The last LIQPAD is x = 29999, number 29999 / 5 + 1 = 6000.
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nMontoSoles, cEstado, cDocTipo, cDocSerie, "
        "cDocCodigo, cOperCodeRela) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) "
        "SELECT x, 20 + x % 5, '2025-01-01 10:00:00', 10, '2', '1' || (x % 5), CASE x % 5 WHEN 0 THEN 'OC5' WHEN 1 THEN 'NC5' WHEN 2 THEN 'PA5' WHEN 3 THEN 'PV5' ELSE 'LQ5' END, x / 5 + 1, 0 FROM n"));
    // Two lines for almost every operation, so that a search of the products by code has a large
    // table to go through.
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
        "SELECT x / 2 + 1, '01', 7, 1, 20 FROM n"));
    // Gives the planner the real sizes of the tables, so the plans are those it would choose with
    // this history.
    carpeta.Ejecutar(QStringLiteral("ANALYZE"));

    // The queries come from the program itself and are not copied here. A query added to those
    // lists is checked without touching this test.
    QStringList consultas = ConsultasLocalesRegistroFull();
    consultas << ConsultasLocalesNumeracion();
    for (const QString& sql : consultas) {
        QSqlQuery q(CnnLocal().Bd());
        ASSERT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) << sql.toStdString();
        // Every parameter gets a value only so that the statement can run: EXPLAIN QUERY PLAN
        // reports how the tables would be read and does not read them.
        for (int i = 0; i < sql.count(QLatin1Char('?')); ++i)
            q.addBindValue(QStringLiteral("02"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList plan;
        while (q.next())
            plan << q.value(QStringLiteral("detail")).toString();
        const QString texto = plan.join(u'|');
        // The one constant row of a SELECT without FROM is no table.
        EXPECT_FALSE(QString(texto).remove(QStringLiteral("SCAN CONSTANT ROW")).contains(QStringLiteral("SCAN")))
            << sql.toStdString() << ": " << texto.toStdString();
    }

    QElapsedTimer reloj;
    reloj.start();
    VentaFull venta = VentaSimple();
    const ResultadoRegistroFull r = Registrar(venta);
    // restart() returns the time so far and sets the clock back to zero, so the checks that follow
    // are not part of the sale's figure.
    const qint64 msVenta = reloj.restart();
    ASSERT_TRUE(r.bGrabada);
    // The next after the history's highest, 66667, for the code and for the boleta's number alike.
    EXPECT_EQ(r.nOperCode, 66668);
    EXPECT_EQ(r.nNumero, 66668);

    VentaFull liq = OperacionFull(kTipoLIQPAD);
    liq.txtTXL[0] = QStringLiteral("040101");
    ASSERT_EQ(AgregarLiquidacion(liq, 0), ResultadoAgregarLiq::Hecho);
    // The clock starts again here so that adding the PADE to the list does not count as recording
    // time.
    reloj.restart();
    const ResultadoRegistroFull rl = Registrar(liq);
    const qint64 msLiq = reloj.elapsed();
    ASSERT_TRUE(rl.bGrabada);
    EXPECT_EQ(rl.nOperCode, 40105);
    // One above the 6000 of the last LIQPAD in the history: 30000 / 5 + 1 = 6001.
    EXPECT_EQ(rl.nNumero, 30000 / 5 + 1);
    // A wide limit that a slow machine also meets; the check of the plans above is the strict one.
    EXPECT_LT(msVenta, 1000) << "a sale with a year of history took " << msVenta << " ms";
    EXPECT_LT(msLiq, 1000) << "a LIQPAD with a year of history took " << msLiq << " ms";
}


// ---------------------------------------------------------------- what the boxes keep out

// What a box or cell of the screen keeps out, the recording refuses before it asks
// for a supervisor or writes anything: a caller other than the screen cannot
// store it. A RUC is checked where a sale takes one.
TEST_F(RegistroFullTest, LoQueUnaCajaRechazaNoSeGraba)
{
    struct Caso {
        const char* nombre;
        int tipo;
        // Spoils one box of a sale that could otherwise be recorded, so the refusal can only come
        // from that box.
        std::function<void(VentaFull&)> cambio;
        QString mensaje;
    };
    // The message for a quantity ends with the largest one accepted, so the whole text is put
    // together here.
    const QString cantidad = kMensajeEntradaCantidad + QStringLiteral("999999999.");
    // Each rule is tried with several kinds, as it must hold for whichever takes the box. Among
    // them are values a looser check would let through: a number too large for its type, a text
    // with a zero character inside, digits that are not the plain 0 to 9, and a negative quantity
    // of ten figures.
    const Caso casos[] = {
        {"local 1E400", kTipoEfectivo, [](VentaFull& v) { v.txtLocal = QStringLiteral("1E400"); }, kMensajeEntradaLocal},
        {"local x", kTipoOC, [](VentaFull& v) { v.txtLocal = QStringLiteral("x"); }, kMensajeEntradaLocal},
        {"tarjeta A nulo B", kTipoVoucher,
         [](VentaFull& v) { v.txtTarjeta = QStringLiteral("A") + QChar(0) + QStringLiteral("B"); }, kMensajeEntradaTarjeta},
        {"tarjeta en la PADV", kTipoPADV, [](VentaFull& v) { v.txtTarjeta = QStringLiteral("123456789"); },
         kMensajeEntradaTarjeta},
        {"ruc de letras", kTipoEfectivo, [](VentaFull& v) { v.txtRUC = QStringLiteral("ABCDEFGHIJK"); }, kMensajeEntradaRuc},
        {"ruc en digitos anchos", kTipoVoucher, [](VentaFull& v) { v.txtRUC = QStringLiteral("２０１２３４５６７８９"); },
         kMensajeEntradaRuc},
        {"ruc de diez mil", kTipoEfectivo, [](VentaFull& v) { v.txtRUC = QString(10000, QLatin1Char('2')); },
         kMensajeEntradaRuc},
        {"cantidad 2^63", kTipoEfectivo,
         [](VentaFull& v) { v.gfax.Escribir(0, kColCantidad, QStringLiteral("9223372036854775808")); }, cantidad},
        {"cantidad partida en la O/C", kTipoOC, [](VentaFull& v) { v.gfax.Escribir(0, kColCantidad, QStringLiteral("2.5")); },
         cantidad},
        {"cantidad de diez cifras en la N/C", kTipoNC,
         [](VentaFull& v) { v.gfax.Escribir(0, kColCantidad, QStringLiteral("-1000000000.00")); }, cantidad},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        VentaFull v = VentaSimple(c.tipo);
        c.cambio(v);
        // A supervisor is ready so that a request would be noticed: the test expects nobody to be
        // asked for an operation that is going to be refused.
        const auto supervisor = Supervisor();
        ResultadoRegistroFull r;
        // The result is declared outside because the macro encloses the assignment in its own
        // block. An exception would be reported here with the name of the case.
        EXPECT_NO_THROW(r = Registrar(v));
        EXPECT_FALSE(r.bGrabada);
        EXPECT_FALSE(supervisor->Atendida());
        // The messages are read unfiltered, not through Mensajes(): the servers' connection
        // messages must be missing as well, which shows that the refusal comes before any attempt
        // to reach them.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        // One sum over the three tables: if any of them had received a row it would not be 0.
        // Config_Documento is included because a number taken for a refused document would leave a
        // gap.
        EXPECT_EQ(Valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM Operacion) + (SELECT COUNT(*) FROM OperacionParalela)"
                                       " + (SELECT COUNT(*) FROM Config_Documento)")),
                  QStringLiteral("0"));
        EXPECT_TRUE(Trabajos1().isEmpty());
        EXPECT_TRUE(Trabajos2().isEmpty());
    }

    // A RUC left in the box of an O/C is not the O/C's: it is neither checked nor stored.
    prueba::Dialogos().Limpiar();
    VentaFull oc = VentaSimple(kTipoOC);
    // The same kind of text that stops a sale above. An O/C is recorded with it, while its card
    // and its local are still checked, trimmed and stored.
    oc.txtRUC = QStringLiteral("ABC");
    oc.txtTarjeta = QStringLiteral("123");
    oc.txtLocal = QStringLiteral(" 2");
    const ResultadoRegistroFull r = Registrar(oc);
    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT nTarjNumb FROM OperacionParalela")), QStringLiteral("00000123"));
    // The local of an O/C is found in its money row in Operacion, with the blank in front of it
    // gone.
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdLocal FROM Operacion WHERE cDocTipo = '10'")), QStringLiteral("2"));
}

} // namespace
