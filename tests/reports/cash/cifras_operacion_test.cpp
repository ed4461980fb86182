// The figures of the cash reports read in one pass over the scope's rows: each one
// equals what the report's own query over the same rows gives, for the open
// period, a turn of it and a day; the pass is the one statement the figures run
// over Operacion. The rows are recorded by the program itself: quick sales (cash,
// change for soles and dollar cents, factura, voucher), full-screen sales (card
// vouchers with cash, a discounted factura paid in dollars), an O/C, a LIQPAD
// partly paid by card, a withdrawal, an X marker row and the voids of two sales
// (one paid in dollars); a closed period before them.
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

#include "core/estado.h"
#include "core/sqltexto.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/full/liquidacion_full.h"
#include "sales/quick/registro_venta.h"
#include "sales/quick/retiro_caja.h"
#include "support/venta_prueba.h"
#include "support/consultas_prueba.h"
#include "sales/full/registro_full_prueba.h"

using namespace teskpos;

namespace {

using prueba::LineaFull;
using prueba::LineaVendida;
using prueba::OperacionFull;

// The amount of a line as the reports' queries write it.
const QString kMonto = QStringLiteral("((o.nProdCant * o.nProdPrecUnit) + (o.nProdCant * o.nProdPrecUnit) * o.nDscto / 100.0)");

// Records the same set of rows afresh before each test, through the program's own functions, so
// that the stored columns are the ones the reports meet in use. The order matters: first a period
// that gets closed, then turn 01, then turn 02, and last the voids. Venta and Vender build and
// record quick sales; Consulta runs a report's query with the scope and turn added.
class CifrasOperacionTest : public prueba::RegistroFullPrueba {
protected:
    void SetUp() override
    {
        RegistroFullPrueba::SetUp();
        EstadoPrograma& e = Estado();
        // The change amounts typed below are worked out from this rate and have to be recalculated
        // if it changes.
        e.pnTipoCambio = 3.742;
        // The same 0.18 is passed to LeerCifrasOperacion and written into the queries of Cifras();
        // the three must stay equal.
        e.pnIGV = 0.18;
        // The voids at the end of SetUp are recorded under this user's name. OR REPLACE lets the
        // insert succeed even if a row with the same key is already there.
        carpeta.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) "
                                        "VALUES ('supervisora', 'clave', 1, 1)"));

        // A closed period: a sale, then the closing's marks.
        Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 4, 3)});
        // Closing by hand takes two marks: the rows lose their open flag, and Configuracion keeps
        // the highest numbers used so far. The open period is then whatever has a higher number,
        // so the sale of 4 at 3 above falls outside it.
        carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 0"));
        // The two tables have separate marks, cOperId for Operacion and cOperIdP for
        // OperacionParalela. MAX over an empty table is NULL, which COALESCE turns into 0, so that
        // later rows still compare as greater.
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion),"
                                        " cOperIdP = (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela)"));

        // Turn 01: a cash boleta (voided below), a sale with change given for soles
        // and dollar cents, a withdrawal, the turn's X marker row.
        prueba::TurnoAbierto(QStringLiteral("01"));
        // A sale of 2 x 20 + 50.50 = 90.50 on two product lines under one operation code. The code
        // is kept for the void below, and the two lines let a count of operations differ from a
        // count of rows.
        const qint64 anulada = Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20),
                                       LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5, true)});
        // Declared outside the block because the loop that records the voids needs it after the
        // sale's own variables are gone.
        qint64 anuladaDolares = 0;
        {
            // The sale is 3 x 3 = 9.00. Paid with 5 soles and 1.50 dollars, 5 + 1.5 x 3.742 =
            // 10.613, so the change is 1.613, typed as 1.61.
            VentaRapida v = Venta({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3)}, kVentaConVuelto);
            v.iEfectivo = 5;
            v.iEfectivoDolares = 1.5;
            v.iVuelto = 1.61;
            const ResultadoVentaRapida r = RegistrarVentaRapida(v);
            ASSERT_TRUE(r.bGrabada);
            anuladaDolares = r.nOperCode;
        }
        {
            // Paid in dollars only: 1 x 3.742 - 3.00 = 0.742, typed as 0.74 of change. This sale
            // is not voided, so turn 01 keeps a live dollar payment after the other one is voided.
            VentaRapida v = Venta({LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3)}, kVentaConVuelto);
            v.iEfectivo = 0;
            v.iEfectivoDolares = 1;
            v.iVuelto = 0.74;
            ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
        }
        // The withdrawal and the marker row lie among the sales but are not sales. They test that
        // the pass separates rows by type just as the queries' conditions do.
        ASSERT_TRUE(GrabarRetiro(30.5, FechaRetiro()));
        InsertarMarcaReporte(10, FechaRetiro());

        // Turn 02: a factura, a voucher sale, the full screen's sales, an O/C, a
        // LIQPAD partly paid by card.
        prueba::TurnoAbierto(QStringLiteral("02"));
        // A RUC makes the sale a factura. Turn 01 has none, so the factura figures of the open
        // period come from turn 02.
        Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5, true)}, QStringLiteral("20512345678"));
        Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 2, 50.5, true)}, {}, kVentaVoucher);
        {
            // The lines add up to 2 x 3 + 50.50 = 56.50. The card takes 36.50, which leaves 20.00
            // in cash, so the operation feeds voucher and drawer figures at once.
            VentaFull v = OperacionFull(kTipoVoucher);
            LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
            LineaFull(v, 9, QStringLiteral("ALMUERZO"), 1, 50.5, QStringLiteral("-"), 0, true);
            CalculaTotales(v);
            PagoConTarjetas(v, {{1, QStringLiteral("36.50")}});
            ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada) << Mensajes().join(u'|').toStdString();
        }
        {
            // 2 x 20 less 10 % is 36.00, and the 10 dollars typed are worth 37.42 at the rate of
            // 3.742, enough to cover it.
            VentaFull v = OperacionFull(kTipoEfectivo);
            LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20, QStringLiteral("-"), 10);
            v.txtRUC = QStringLiteral("20512345678");
            CalculaTotales(v);
            prueba::EfectivoTecleado(v, 0, 10);
            // The result is held in a named variable so that it lives until the end of the block,
            // past the recording of the discounted sale; as a bare call it would be destroyed at
            // once.
            const auto supervisor = Supervisor();
            ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada) << Mensajes().join(u'|').toStdString();
        }
        {
            // The O/C comes to 20 + 3 = 23.00 and is paid with 25 in cash, so it also has change.
            VentaFull v = OperacionFull(kTipoOC);
            LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
            LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3, QStringLiteral("-"), 0, true);
            CalculaTotales(v);
            prueba::EfectivoTecleado(v, 25);
            ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada) << Mensajes().join(u'|').toStdString();
        }
        {
            PagosYNotas();
            VentaFull v = OperacionFull(kTipoLIQPAD);
            v.txtTXL[0] = QStringLiteral("000101");
            // A liquidation that was not added stops SetUp here, before an operation without it
            // could be recorded and give misleading figures.
            ASSERT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::Hecho);
            PagoConTarjetas(v, {{0, QStringLiteral("4.25")}});
            ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada) << Mensajes().join(u'|').toStdString();
        }

        // The voids of two sales of turn 01 (one with dollars), as the void window
        // records them.
        for (const qint64 codigo : {anulada, anuladaDolares}) {
            // Takes the void window's steps in its order: load the transaction, derive the view's
            // data, build the view, record the void. Each optional is checked before it is
            // dereferenced. A failed ASSERT leaves SetUp, and GoogleTest then doesn't run the
            // test's body.
            const CargaAnulacion c = CargarParaAnular(codigo, false);
            ASSERT_TRUE(c.transaccion);
            const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*c.transaccion);
            ASSERT_TRUE(datos);
            ASSERT_EQ(RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*datos),
                                         ContextoActual(QStringLiteral("supervisora")))
                          .resultado,
                      ResultadoAnulacion::Anulada);
        }
    }

    // Builds a quick sale without recording it, so a caller can still type payments into it. An
    // empty RUC leaves it a boleta. The type and the RUC come in the opposite order in Vender, so
    // take care when moving a call from one to the other.
    VentaRapida Venta(std::vector<LineaVenta> lineas, int tipo = kVentaCash, const QString& ruc = {})
    {
        VentaRapida v;
        // Filled from the desk first, so that the type, lines and RUC assigned afterwards are the
        // ones that stand.
        TomarDatosCaja(v);
        v.iTipoVenta = tipo;
        v.lineas = std::move(lineas);
        v.sRuc = ruc;
        return v;
    }
    qint64 Vender(std::vector<LineaVenta> lineas, const QString& ruc = {}, int tipo = kVentaCash)
    {
        const ResultadoVentaRapida r = RegistrarVentaRapida(Venta(std::move(lineas), tipo, ruc));
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(r.bGrabada);
        return r.nOperCode;
    }

    // The first column of the first row of a report query over `alcance` (and the
    // turn), Null as an invalid QVariant.
    static QVariant Consulta(const QString& sql, const AlcanceReporte& alcance, const std::optional<QString>& turno,
                             const QVariantList& antes = {}, const QString& cola = {})
    {
        QSqlQuery q(CnnLocal().Bd());
        // The scope's text is appended straight after the query's last condition, so the query
        // must end inside its WHERE clause and the scope must continue it with an AND.
        QString texto = sql + alcance.operacion.sql;
        // The placeholders are bound by position, so the values follow the order of the text:
        // those in the SELECT list, then the scope's, then the turn. For the factura IGV of turn
        // 02 that is 0.18, the scope's values, and 02.
        QVariantList valores = antes + alcance.operacion.valores;
        if (turno) {
            texto += QStringLiteral(" AND o.cTurnoCodi = ?");
            valores << *turno;
        }
        // Goes on last, after the turn's condition; the closing bracket of a counted subquery
        // placed any earlier would leave that condition outside it.
        texto += cola;
        EXPECT_TRUE(q.prepare(texto)) << texto.toStdString();
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        EXPECT_TRUE(q.exec()) << texto.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

// Every figure beside the query its report gives for it.
struct Cifra {
    const char* nombre;
    QString sql;      // the query, before its scope
    // When false, the figure covers the whole scope even if a turn is asked for: with turn 02 the
    // withdrawal made in turn 01 still counts.
    bool bTurno;      // the figure keeps to the report's turn
    // The type returned picks the comparison: a double is compared as a sum, where Null means 0,
    // and anything else as a stored value, where Null must stay Null.
    std::function<QVariant(const CifrasOperacion&)> valor;
    QVariantList antes = {};
    QString cola = {};  // after the scope (the end of a counted subquery)
};

// To add a figure, add a row here with its query, and make sure SetUp records something for it,
// because the test rejects a figure that is empty in the open period.
std::vector<Cifra> Cifras()
{
    const QString de = QStringLiteral(" FROM Operacion o WHERE ");
    // These three helpers turn a pointer to a member into a function that reads that member: n for
    // amounts, e for counts, v for values kept as stored.
    const auto n = [](double CifrasOperacion::*campo) {
        return [campo](const CifrasOperacion& c) { return QVariant(c.*campo); };
    };
    const auto e = [](qint64 CifrasOperacion::*campo) {
        // Counts are converted to double so that the test takes them down the numeric path; as a
        // qint64 they would be compared as stored values.
        return [campo](const CifrasOperacion& c) { return QVariant(static_cast<double>(c.*campo)); };
    };
    const auto v = [](QVariant CifrasOperacion::*campo) {
        return [campo](const CifrasOperacion& c) { return c.*campo; };
    };
    // Rows with product 0 are left out of the sales; the drawer soles query reads its payments
    // from exactly those rows. The blank at the end matters, because more conditions are appended
    // to this text.
    const QString ventas = QStringLiteral("o.cOperTipo IN (1,2,3) AND o.cProdCode <> 0 AND o.cOperFlagAnula = 0 ");
    const QString nulos = QStringLiteral("o.cOperFlagAnula = 1 AND o.cProdCode <> 0 AND o.cOperCodeAnula <> 0 ");
    const QString retiros = QStringLiteral("o.cOperFlagAnula = 0 AND o.cOperCodeAnula = 0 AND o.cOperTipo = 5 ");
    // The amount includes tax and service, so it is divided by 1 + IGV + service before the share
    // is taken. With a service of 10, 50.50 / 1.28 = 39.45, which gives an IGV of 7.10 and a
    // service of 3.95. The outer brackets also serve as those of SUM, and the ? is bound through
    // the row's own values.
    const QString igv = QStringLiteral("(%1 / (1 + ? + (o.nServicio / 100.0)) * %2)");
    const QString condicionIgv = QStringLiteral("o.cDocTipo = '%1' AND o.cOperFlagAnula = 0 AND o.cProdCode <> 0 ");
    // Tickets, vouchers and voids count distinct operation codes, since one operation has several
    // rows; their queries open a subquery that the row's last text closes. The column names differ
    // in case from query to query, which SQLite ignores.
    return {
        {"sales items", "SELECT SUM(o.nProdCant)" + de + ventas, true, n(&CifrasOperacion::nItemsVentas)},
        {"sales amount", "SELECT SUM(" + kMonto + ")" + de + ventas, true, n(&CifrasOperacion::nMontoVentas)},
        {"voucher lines", "SELECT SUM(" + kMonto + ")" + de + "o.cOperTipo = 2 AND o.cOperFlagAnula = 0 ", true,
         n(&CifrasOperacion::nVoucherLineas)},
        {"live voucher lines",
         "SELECT SUM(" + kMonto + ")" + de + "o.cOperTipo = 2 AND o.cOperFlagAnula = 0 AND o.cOpercodeAnula = 0 ", true,
         n(&CifrasOperacion::nVoucherLineasVivas)},
        {"voucher issuer",
         "SELECT SUM(o.nMontosoles)" + de
             + "o.cOperTipo = 1 AND TRIM(o.cEmisor) <> '' AND o.cDoctipo IN ('01','02') AND o.cOperFlagAnula = 0 ",
         true, n(&CifrasOperacion::nVoucherEmisor)},
        {"voucher issuer, any document",
         "SELECT SUM(o.nMontosoles)" + de + "o.cOperTipo = 1 AND TRIM(o.cEmisor) <> '' AND o.cOperFlagAnula = 0 ", true,
         n(&CifrasOperacion::nVoucherEmisorTodos)},
        {"voucher liquidations",
         "SELECT SUM(o.nmontosoles + o.nprodprecunit)" + de
             + "o.cOperTipo = 2 AND o.cDocTipo = '14' AND o.cOperFlagAnula = 0 ",
         true, n(&CifrasOperacion::nVoucherLiquidacion)},
        {"tickets",
         "SELECT COUNT(*) FROM (SELECT DISTINCT o.cOpercode" + de
             + "(o.cdoctipo = '02' OR o.cdoctipo = '01') AND o.cOperFlaganula = 0 ",
         true, e(&CifrasOperacion::nTickets), {}, QStringLiteral(")")},
        {"vouchers",
         "SELECT COUNT(*) FROM (SELECT DISTINCT o.cOpercode" + de + "(o.cemisor <> '' OR o.cOperTipo = 2) AND o.cOperFlaganula = 0 ",
         true, e(&CifrasOperacion::nVouchers), {}, QStringLiteral(")")},
        {"void amount", "SELECT SUM(" + kMonto + ")" + de + nulos, true, n(&CifrasOperacion::nMontoNulos)},
        {"voids", "SELECT COUNT(*) FROM (SELECT DISTINCT o.cOperCode" + de + nulos, true, e(&CifrasOperacion::nNulos), {},
         QStringLiteral(")")},
        {"withdrawal amount", "SELECT SUM(" + kMonto + ")" + de + retiros, false, n(&CifrasOperacion::nMontoRetiros)},
        {"withdrawals", "SELECT COUNT(*)" + de + retiros, false, e(&CifrasOperacion::nRetiros)},
        {"drawer dollars",
         "SELECT SUM(o.nMontoDolares - o.nVueltoDolares)" + de
             + "o.cOperTipo IN (1, 3) AND o.cDoctipo IN ('01','02') AND o.cOperFlaganula = 0 ",
         false, n(&CifrasOperacion::nCajaDolares)},
        {"drawer soles",
         "SELECT SUM(o.nMontoSoles + o.nProdPrecUnit)" + de
             + "o.cOperTipo IN (1, 3) AND o.cDoctipo IN ('01','02') AND o.cProdCode = 0 AND o.cOperFlaganula = 0 ",
         false, n(&CifrasOperacion::nCajaSoles)},
        {"drawer dollars with parallel documents",
         "SELECT SUM(o.nMontoDolares - o.nVueltoDolares)" + de
             + "o.cOperTipo IN (1) AND o.cDoctipo IN ('01','02', '14', '10') AND o.cOperFlaganula = 0 ",
         false, n(&CifrasOperacion::nCajaDolaresParalela)},
        {"drawer soles with parallel documents",
         "SELECT SUM(o.nMontoSoles + o.nProdPrecUnit)" + de
             + "(o.cOperTipo in( 1)) AND o.cDoctipo in ('01','02','10', '14') AND o.cProdCode = 0 AND o.cOperFlaganula = 0 ",
         false, n(&CifrasOperacion::nCajaSolesParalela)},
        {"lowest boleta", "SELECT MIN(o.cdoccodigo)" + de + "o.cOperTipo in (1,2,3,4,5) and o.cdoctipo IN ('02') ", true,
         v(&CifrasOperacion::boletaMin)},
        {"highest boleta", "SELECT MAX(o.cdoccodigo)" + de + "o.cOperTipo in (1,2,3,4,5) and o.cdoctipo IN ('02') ", true,
         v(&CifrasOperacion::boletaMax)},
        {"lowest factura", "SELECT MIN(o.cdoccodigo)" + de + "o.cOperTipo in (1,2,3,4,5) and o.cdoctipo IN ('01') ", true,
         v(&CifrasOperacion::facturaMin)},
        {"highest factura", "SELECT MAX(o.cdoccodigo)" + de + "o.cOperTipo in (1,2,3,4,5) and o.cdoctipo IN ('01') ", true,
         v(&CifrasOperacion::facturaMax)},
        {"boleta lines", "SELECT COUNT(*)" + de + ventas + "AND o.cdoctipo = '02' ", true, e(&CifrasOperacion::nBoletas)},
        {"boleta amount", "SELECT SUM(" + kMonto + ")" + de + ventas + "AND o.cdoctipo = '02' ", true,
         n(&CifrasOperacion::nMontoBoletas)},
        {"factura lines", "SELECT COUNT(*)" + de + ventas + "AND o.cdoctipo = '01' ", true, e(&CifrasOperacion::nFacturas)},
        {"factura amount", "SELECT SUM(" + kMonto + ")" + de + ventas + "AND o.cdoctipo = '01' ", true,
         n(&CifrasOperacion::nMontoFacturas)},
        {"first dollar payment", "SELECT MIN(o.dOperFech)" + de + "o.nMontoDolares > 0 And o.cOperFlagAnula = 0 ", false,
         v(&CifrasOperacion::primerDolar)},
        {"first sale", "SELECT MIN(o.dOperFech)" + de + "o.cOperTipo IN (1, 2, 3, 5) ", false,
         v(&CifrasOperacion::primeraVenta)},
        {"first sale's id", "SELECT MIN(o.cOperID)" + de + "o.cOperTipo IN (1, 2, 3, 5) ", false,
         v(&CifrasOperacion::primerId)},
        {"last sale's id", "SELECT MAX(o.cOperID)" + de + "o.cOperTipo IN (1, 2, 3, 5) ", false,
         v(&CifrasOperacion::ultimoId)},
        {"factura service", "SELECT SUM" + igv.arg(kMonto, QStringLiteral("(o.nServicio / 100.0)")) + de
                                + condicionIgv.arg(QStringLiteral("01")),
         true, [](const CifrasOperacion& c) { return QVariant(c.igv.S1); }, {0.18}},
        {"factura IGV", "SELECT SUM" + igv.arg(kMonto, QStringLiteral("0.18")) + de + condicionIgv.arg(QStringLiteral("01")),
         true, [](const CifrasOperacion& c) { return QVariant(c.igv.A1); }, {0.18}},
        {"boleta service", "SELECT SUM" + igv.arg(kMonto, QStringLiteral("(o.nServicio / 100.0)")) + de
                               + condicionIgv.arg(QStringLiteral("02")),
         true, [](const CifrasOperacion& c) { return QVariant(c.igv.S2); }, {0.18}},
        {"boleta IGV", "SELECT SUM" + igv.arg(kMonto, QStringLiteral("0.18")) + de + condicionIgv.arg(QStringLiteral("02")),
         true, [](const CifrasOperacion& c) { return QVariant(c.igv.A2); }, {0.18}},
    };
}

TEST_F(CifrasOperacionTest, CadaCifraEsLaDeSuConsulta)
{
    struct Alcance {
        const char* nombre;
        AlcanceReporte alcance;
        std::optional<QString> turno;
    };
    // The turn is not part of the scope but a separate argument, so the first three entries share
    // one scope. The day also takes in the closed period's sale.
    const std::vector<Alcance> alcances{{"open period", AlcancePeriodoAbierto(), std::nullopt},
                                        {"turn 02", AlcancePeriodoAbierto(), QStringLiteral("02")},
                                        {"turn 01", AlcancePeriodoAbierto(), QStringLiteral("01")},
                                        {"today", AlcanceDia(QDate::currentDate()), std::nullopt}};
    for (const Alcance& a : alcances) {
        SCOPED_TRACE(a.nombre);
        // Read once per scope; the loop then compares all the figures from that single pass, each
        // with a query of its own.
        const CifrasOperacion c = LeerCifrasOperacion(a.alcance, a.turno, 0.18);
        for (const Cifra& cifra : Cifras()) {
            SCOPED_TRACE(cifra.nombre);
            // The turn goes to the query only for figures that keep to it, so a pass that filtered
            // a drawer figure by turn would fail here in turn 01 or 02.
            const QVariant esperado =
                Consulta(cifra.sql, a.alcance, cifra.bTurno ? a.turno : std::nullopt, cifra.antes, cifra.cola);
            const QVariant leido = cifra.valor(c);
            if (leido.typeId() == QMetaType::Double) {
                // A sum over no row is 0 to the reports.
                EXPECT_NEAR(leido.toDouble(), NumeroReporte(esperado), 1e-9);
                // Guards against an empty comparison in which both sides are 0. It is limited to
                // the open period because a single turn may lack some rows: turn 01 has no
                // factura.
                if (std::string(a.nombre) == "open period")
                    EXPECT_NE(NumeroReporte(esperado), 0) << "the rows recorded give this figure nothing";
            } else {
                // A range or a date as stored (Null: none).
                EXPECT_EQ(leido.isNull(), esperado.isNull());
                // Compared as text, so a difference of type between the query's value and the
                // pass's doesn't matter. Whether they are Null is checked separately above, as the
                // text alone need not show it.
                EXPECT_EQ(NuloACadena(leido), NuloACadena(esperado));
                if (std::string(a.nombre) == "open period")
                    EXPECT_FALSE(esperado.isNull()) << "the rows recorded give this figure nothing";
            }
        }
    }
    // The closed period is outside the open one, not outside its day.
    EXPECT_NE(LeerCifrasOperacion(AlcanceDia(QDate::currentDate()), std::nullopt, 0.18).nItemsVentas,
              LeerCifrasOperacion(AlcancePeriodoAbierto(), std::nullopt, 0.18).nItemsVentas);
}

// The product lists join the pass's quantities with their products: the same
// lists as the reports' own queries over the rows.
TEST_F(CifrasOperacionTest, LasListasDeProductosSonLasDeSusConsultas)
{
    // The partial case names no turn to the report functions; the queries use 02 because it is the
    // last turn SetUp opened.
    for (bool bParcial : {false, true}) {
        SCOPED_TRACE(bParcial ? "turn" : "period");
        const AlcanceReporte alcance = AlcancePeriodoAbierto();
        const QString turno = bParcial ? QStringLiteral(" AND O.cTurnoCodi = '02'") : QString();
        QSqlQuery q(CnnLocal().Bd());
        // Joins the list into one text so that order, names and quantities are compared together.
        // The conditions on O in the WHERE clause drop products without operations, in spite of
        // the outer join, and HAVING drops those whose quantities add up to zero.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT group_concat(Catalogo || ':' || Producto || ':' || TotalItem, ' | ') FROM ("
                                          " SELECT SUM(O.nProdCant) AS TotalItem, MAX(P.sProdDescCrta) AS Producto,"
                                          " MAX(P.cCodCatalogo) AS Catalogo FROM Producto P LEFT OUTER JOIN Operacion O"
                                          " ON P.cProdCode = O.cProdCode AND P.cAlmaCode = O.cAlmaCode"
                                          " WHERE O.cOperFlagAnula = 0 AND O.cOperId > (SELECT cOperId FROM Configuracion)")
                           + turno
                           + QStringLiteral(" GROUP BY P.cProdCode HAVING SUM(O.nProdCant) > 0 ORDER BY P.cProdCode)")));
        ASSERT_TRUE(q.next());
        const QString esperado = q.value(0).toString();
        QStringList leidos;
        // One decimal matches how SQLite writes a whole REAL, 2.0 and not 2. A quantity with two
        // decimals would need another format on this side.
        for (const ProductoReporte& p : LeerFigurasReporteXZ(alcance, bParcial, false).productos)
            leidos << p.sCatalogo + QLatin1Char(':') + p.sProducto + QLatin1Char(':') + QString::number(p.nCantidad, 'f', 1);
        EXPECT_EQ(leidos.join(QStringLiteral(" | ")), esperado);
        // With no products both texts would be empty and equal, so the list must hold something.
        EXPECT_FALSE(esperado.isEmpty());

        // The X1 list adds the products of live parallel operations of types 20 and 21 to those of
        // Operacion. UNION ALL keeps both halves even when their rows are equal, and the outer SUM
        // merges a product found in both. ORDER BY 3, 1 sorts by catalogue and then by product
        // code. The turn's condition is inserted into each half.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT group_concat(Catalogo || ':' || Descripcion || ':' || Cantidad, ' | ') FROM ("
            " SELECT cProdCode, SUM(Cantidad) AS Cantidad, MAX(Catalogo) AS Catalogo, MAX(Descripcion) AS Descripcion FROM ("
            " SELECT o.cProdCode AS cProdCode, SUM(o.nProdCant) AS Cantidad, MAX(p.cCodCatalogo) AS Catalogo,"
            " MAX(p.sProdDesc) AS Descripcion FROM Operacion o JOIN Producto p ON p.cProdCode = o.cProdCode"
            " AND p.cAlmaCode = o.cAlmaCode WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0"
            " AND o.cOperId > (SELECT cOperId FROM Configuracion)")
                           + QString(turno).replace(QStringLiteral("O."), QStringLiteral("o."))
                           + QStringLiteral(" GROUP BY o.cProdCode UNION ALL"
                                            " SELECT d.cProdCode, SUM(d.nProdCant), MAX(p.cCodCatalogo), MAX(p.sProdDesc)"
                                            " FROM OperacionParalela o JOIN OperacionParalelaProducto d ON d.cOperCode = o.cOperCode"
                                            " JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
                                            " WHERE d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND o.cEstado = '1'"
                                            " AND o.cOperTipo IN (20, 21) AND o.cOperCode > (SELECT cOperIdP FROM Configuracion)")
                           + QString(turno).replace(QStringLiteral("O."), QStringLiteral("o."))
                           + QStringLiteral(" GROUP BY d.cProdCode) GROUP BY cProdCode ORDER BY 3, 1)")));
        ASSERT_TRUE(q.next());
        const QString esperadoX1 = q.value(0).toString();
        // The list still holds the first report's products and must be emptied before it is used
        // again.
        leidos.clear();
        for (const ProductoX1Z1& p :
             LeerFigurasReporteX1Z1(alcance, bParcial, false, AperturaPeriodoAbierto(), nullptr).productos)
            leidos << p.sCatalogo + QLatin1Char(':') + p.sDescripcion + QLatin1Char(':') + QString::number(p.nCantidad, 'f', 1);
        EXPECT_EQ(leidos.join(QStringLiteral(" | ")), esperadoX1);
    }
}

// The figures of a report read the period's rows once: one statement over
// Operacion, whatever the report.
TEST_F(CifrasOperacionTest, UnaSolaLecturaDeLasOperaciones)
{
    // The closing word boundary keeps OperacionParalela from matching, so only the main table's
    // reads count. Being static, the pattern can be used in the lambda below without a capture.
    static const QRegularExpression operacion(QStringLiteral("\\b(FROM|JOIN)\\s+Operacion\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Counts the statements recorded while the reading runs. A statement that names Operacion
    // twice still counts as one, because only the presence of a match is added.
    const auto lecturas = [](const std::function<void()>& leer) {
        prueba::RegistroConsultas registro;
        leer();
        int n = 0;
        for (const QString& sql : registro.Sentencias())
            n += operacion.match(sql).hasMatch() ? 1 : 0;
        return n;
    };
    // Built outside the counted part, so any statement run to find the scope is not added to the
    // report's own.
    const AlcanceReporte periodo = AlcancePeriodoAbierto();
    EXPECT_EQ(lecturas([&] { LeerFigurasReporteXZ(periodo, true, false); }), 1);
    EXPECT_EQ(lecturas([&] { LeerFigurasReporteXZ(periodo, false, true); }), 1);
    EXPECT_EQ(lecturas([&] { LeerFigurasReporteX1Z1(periodo, false, true, AperturaPeriodoAbierto(), nullptr); }), 1);
    EXPECT_EQ(lecturas([&] { LeerFigurasReporteXZ(AlcanceDia(QDate::currentDate()), false, true); }), 1);
    // The report of a day as it reads it: the pass gives the day's periods too.
    EXPECT_EQ(lecturas([&] {
                  // Here the scope is built inside the counted part as well. The figures read once
                  // are handed on to both the day's openings and the report, and neither may go
                  // back to Operacion, or the count would be above 1.
                  const AlcanceReporte dia = AlcanceDia(QDate::currentDate());
                  const CifrasOperacion c = LeerCifrasOperacion(dia, std::nullopt, 0.18);
                  FigurasReporteX1Z1De(c, dia, true, AperturaDelDia(c), nullptr);
              }),
              1);
}

} // namespace
