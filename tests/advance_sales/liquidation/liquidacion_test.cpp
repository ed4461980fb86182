// The liquidation tab without servers: its checks, what "&Grabar" leads to for
// each amount to settle and balance (with its question and warning), the totals
// and the taking off and emptying of the lists, and the liquidation's ticket.
#include <gtest/gtest.h>

#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/ticket_liquidacion.h"
#include "core/estado.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// A row as the load lists it: its total shown in column 4 and kept as a number.
FilaLiquidacion Fila(const QString& codigo, const QString& tipo, double total, const QString& ultima)
{
    FilaLiquidacion f;
    f.cOperCode = codigo;
    // The last column depends on the list: the document's row shows its total again with the
    // currency, while a note's row carries the sale code of the document it belongs to. With a
    // total of 80 the fourth column reads "80.00".
    f.columnas = {tipo, QStringLiteral("005-000001"), QStringLiteral("00000002"), QString::number(total, 'f', 2),
                  QStringLiteral("10/12/2026"), ultima};
    // Set from the same argument as the column's text, so the shown amount and the number kept for
    // sums cannot disagree in these rows.
    f.nTotal = total;
    return f;
}

// A FADE of 200.00 (sale code 7) with two notes of 80.00 and 50.00, 150.00 paid.
Liquidacion Cargada()
{
    Liquidacion l;
    l.cboTipoDocumento3 = 0;
    // The same code ties the three parts together: the box, the document row's own code and the
    // last column of both notes.
    l.txtTXL[0] = QStringLiteral("7");
    l.lvwTX[0] = {Fila(QStringLiteral("7"), QStringLiteral("FADE"), 200, QStringLiteral("S/. 200.00"))};
    l.lvwTX[1] = {Fila(QStringLiteral("3"), QStringLiteral("N/C"), 80, QStringLiteral("7")),
                  Fila(QStringLiteral("4"), QStringLiteral("N/C"), 50, QStringLiteral("7"))};
    // Payments are kept as a negative amount, so the balance follows by adding: 200.00 + (-150.00)
    // = 50.00.
    l.cifras.nTotalPagos = -150;
    l.cifras.nSaldoFB = 50;
    // No load runs here, so the boxes have to be filled by hand in step with the numbers above.
    l.txtTotalPagos = QStringLiteral("-150.00");
    l.txtSaldoFB = QStringLiteral("50.00");
    return l;
}

// The rate lives in the shared state, so it is set again before each test of this fixture. The
// dialog record is shared too, and a test that compares messages clears it first.
class LiquidacionLocal : public ::testing::Test {
protected:
    void SetUp() override { Estado().pnTipoCambio = 3.742; }
};

// One tab goes through totalling, taking off and, loaded afresh, emptying. The order matters:
// taking off must find totals already worked out, so that the zeros seen afterwards show they were
// recalculated.
TEST_F(LiquidacionLocal, LosTotalesYElMontoALiquidar)
{
    Liquidacion l = Cargada();
    TotalizaLiquidacion(l);
    EXPECT_EQ(l.txtTotalPA, QStringLiteral("200.00"));
    EXPECT_EQ(l.txtTotalNC, QStringLiteral("130.00"));
    // The notes less the document: 80 + 50 - 200 = -70. A negative amount means the notes do not
    // cover the whole document.
    EXPECT_EQ(l.txtSolesLQ, QStringLiteral("-70.00"));
    EXPECT_EQ(l.txtDolaresLQ, QStringLiteral("-18.71")); // -70 / 3.742

    EXPECT_EQ(l.cifras.nTotalPA, 200.0);
    EXPECT_EQ(l.cifras.nTotalNC, 130.0);
    EXPECT_EQ(l.cifras.nSolesLQ, -70.0);
    // Exact comparison on purpose: the number is kept rounded to the cent like its box, -18.71 and
    // not the -18.7066... that the division gives.
    EXPECT_EQ(l.cifras.nDolaresLQ, -18.71);

    // "-": the document and its notes go; the code, payments and balance stay.
    CmdDel_Click(l);
    EXPECT_TRUE(l.lvwTX[0].empty());
    EXPECT_TRUE(l.lvwTX[1].empty());
    // With the lists empty the totals are worked out again and come to zero, shown as "0.00"; only
    // the full emptying further down leaves blank boxes.
    EXPECT_EQ(l.txtTotalPA, QStringLiteral("0.00"));
    EXPECT_EQ(l.txtSolesLQ, QStringLiteral("0.00"));
    EXPECT_EQ(l.txtTXL[0], QStringLiteral("7"));
    EXPECT_EQ(l.txtTotalPagos, QStringLiteral("-150.00"));
    EXPECT_EQ(l.txtSaldoFB, QStringLiteral("50.00"));
    CmdDel_Click(l); // a second "-" does nothing
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 0);
    prueba::Dialogos().Limpiar();
    // The type and the code survived the taking off, so the check gets past both and stops at the
    // empty list.
    EXPECT_EQ(ValidaLiquidacion(l), FocoLiquidacion::Lista);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeDebeIngresarDocumento});

    // Emptied: every box empty, not "0.00"; the type, the cash frame and the
    // picker's values stay.
    l = Cargada();
    // Given a value here because the loaded tab leaves it unset, and its survival could not be
    // told otherwise.
    l.vSerie = QStringLiteral("005");
    LimpiarLiquidacion(l);
    for (const QString* caja : {&l.txtTXL[0], &l.txtTotalPA, &l.txtTotalNC, &l.txtSolesLQ, &l.txtDolaresLQ,
                                &l.txtTotalPagos, &l.txtSaldoFB})
        EXPECT_TRUE(caja->isEmpty());
    EXPECT_TRUE(l.lvwTX[0].empty() && l.lvwTX[1].empty());
    EXPECT_EQ(l.cboTipoDocumento3, 0);
    EXPECT_EQ(l.vSerie, QStringLiteral("005"));
    EXPECT_EQ(l.txtEfectivoSolesLQ, QStringLiteral("0.00"));
}

// Each case breaks a single thing in a freshly loaded tab that is otherwise valid, so the focus
// and the message can come only from that change.
TEST_F(LiquidacionLocal, LasComprobacionesAntesDeGrabar)
{
    // An empty message stands for no dialog at all. The last case pins that blanks count as a
    // code: the box is not trimmed, and the check passes with no box to focus.
    const struct {
        const char* caso;
        std::function<void(Liquidacion&)> cambio;
        FocoLiquidacion foco;
        QString mensaje;
    } casos[] = {
        {"sin tipo", [](Liquidacion& l) { l.cboTipoDocumento3 = -1; }, FocoLiquidacion::TipoDocumento,
         QStringLiteral("Ingrese el Tipo Documento")},
        {"sin codigo", [](Liquidacion& l) { l.txtTXL[0].clear(); }, FocoLiquidacion::Codigo,
         QStringLiteral("Ingrese correctamente el nro documento")},
        {"sin documento", [](Liquidacion& l) { l.lvwTX[0].clear(); }, FocoLiquidacion::Lista,
         QStringLiteral("Debe ingresar 1 documento")},
        {"dos documentos", [](Liquidacion& l) { l.lvwTX[0].push_back(l.lvwTX[0].front()); }, FocoLiquidacion::Lista,
         QStringLiteral("Debe ingresar solo 1 documento")},
        {"blancos en el codigo", [](Liquidacion& l) { l.txtTXL[0] = QStringLiteral("  "); }, FocoLiquidacion::Ninguno,
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        prueba::Dialogos().Limpiar();
        Liquidacion l = Cargada();
        c.cambio(l);
        EXPECT_EQ(ValidaLiquidacion(l), c.foco);
        // An empty text must become an empty list here; a list holding one empty string would
        // never equal a record without messages.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
    }
}

TEST_F(LiquidacionLocal, LoQueDecideGrabar)
{
    const QString pregunta = QStringLiteral("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?");
    const struct {
        double aLiquidar;
        double saldo;
        // Left empty where no question is expected; the empty dialog list of those rows then
        // proves that none came up.
        std::optional<bool> respuesta; // the answer to the question, when it is asked
        DecisionLiquidacion decision;
        QStringList dialogos;
    } casos[] = {
        {0, 50, std::nullopt, DecisionLiquidacion::Registrar, {}},
        {12.30, 50, std::nullopt, DecisionLiquidacion::Registrar, {}},
        {-70, 0, true, DecisionLiquidacion::Registrar, {pregunta}},
        {-70, -5, true, DecisionLiquidacion::Registrar, {pregunta}},
        {-70, 50, false, DecisionLiquidacion::Nada, {pregunta}},
        {-70, 50, true, DecisionLiquidacion::RegistrarPago,
         {pregunta, QStringLiteral("Debe registrar un Pago a Cuenta (PADE), porque tiene un saldo a favor de: S/.50.00")}},
        {-0.01, 0.01, true, DecisionLiquidacion::RegistrarPago,
         {pregunta, QStringLiteral("Debe registrar un Pago a Cuenta (PADE), porque tiene un saldo a favor de: S/.0.01")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.aLiquidar) + " " + std::to_string(c.saldo));
        prueba::Dialogos().Limpiar();
        // The answer has to be queued before the decision runs, since the question is asked and
        // answered inside that call.
        if (c.respuesta)
            prueba::Dialogos().ResponderSiNo(*c.respuesta);
        Liquidacion l = Cargada();
        // The numbers are changed and the boxes are not: the balance box still reads 50.00 in the
        // last case while the warning must say 0.01, so both the decision and its text come from
        // the numbers.
        l.cifras.nSolesLQ = c.aLiquidar;
        l.cifras.nSaldoFB = c.saldo;
        EXPECT_EQ(DecidirGrabacion(l), c.decision);
        EXPECT_EQ(prueba::Dialogos().Textos(), c.dialogos);
    }
    // The question and the warning as the cashier sees them.
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    Liquidacion l = Cargada();
    // The balance stays at the 50 of the loaded tab, so answering Yes brings up the question and
    // then the warning.
    l.cifras.nSolesLQ = -70;
    DecidirGrabacion(l);
    const auto& registro = prueba::Dialogos().Registro();
    // Stops the test when a dialog is missing, because the lines below index both entries.
    ASSERT_EQ(registro.size(), 2u);
    EXPECT_EQ(registro[0].titulo, QStringLiteral("Confirmar"));
    EXPECT_EQ(registro[0].icono, IconoMensaje::Pregunta);
    EXPECT_EQ(registro[1].titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(registro[1].icono, IconoMensaje::Exclamacion);
}

// ---------------------------------------------------------------- the ticket

DatosTicketLiquidacion TicketBase()
{
    DatosTicketLiquidacion d;
    d.sTarjeta = QStringLiteral("00001234");
    d.sSerie = QStringLiteral("LQ1");
    // Printed padded to six digits after the series: LQ1-000003.
    d.nNumero = 3;
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.nTotalNC = 0;
    // Paid in full by the -142.50 below, which leaves a balance of 0.
    d.nTotalPA = 142.50;
    d.nTotalPagos = -142.50;
    d.nSaldoFB = 0;
    d.cierre.momento = QDateTime(QDate(2026, 12, 11), QTime(9, 5, 0));
    // Fixed so that the day's name prints as "vie" whatever the language of the machine running
    // the test.
    d.cierre.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.cierre.sUsuario = QStringLiteral("cajero01");
    d.cierre.sCaja = QStringLiteral("05");
    d.cierre.sTurno = QStringLiteral("02");
    d.cierre.sVersion = QStringLiteral("2.1.0");
    d.cierre.sCorrelativo = QStringLiteral("000010");
    return d;
}

// The tab's lists are the full screen's, list 1 naming the advance document.
TEST(ColumnasListaLiquidacion, LasDelaPantallaCompletaConElDocumento)
{
    for (int lista = 0; lista < 2; ++lista) {
        SCOPED_TRACE(lista);
        const std::vector<ColumnaListaLiq>& tab = ColumnasListaLiquidacion(lista);
        const std::vector<ColumnaListaLiq>& full = ColumnasListaTX(lista);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(tab.size(), full.size());
        for (size_t c = 0; c < tab.size(); ++c) {
            // True only for the last column of list 1, the one title that differs; its width and
            // alignment must still match.
            const bool bDocumento = lista == 1 && c + 1 == tab.size();
            EXPECT_EQ(tab[c].titulo, bDocumento ? QStringLiteral("FADE/BADE") : full[c].titulo) << c;
            EXPECT_EQ(tab[c].ancho, full[c].ancho) << c;
            EXPECT_EQ(tab[c].alineacion, full[c].alineacion) << c;
        }
    }
}

TEST(TicketLiquidacion, SinOperacionesYConUnPago)
{
    // Nothing settled: the heading, two rules, the totals, an empty item line. A
    // name box left empty still gives its line after the card.
    DatosTicketLiquidacion d = TicketBase();
    QStringList l = TextoTicketLiquidacion(d).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.mid(0, 7), (QStringList{QString(), QString(), QStringLiteral(" COD.TARJ.: 00001234 "),
                                        QStringLiteral(" NOMBRE: "), QString(),
                                        QStringLiteral(" TK NRO: LQ1-000003 NS:FFCF654321"),
                                        QStringLiteral("                 LIQPAD")}));
    // Runs to the end of the ticket, so an extra line or a trailing line break would also fail.
    // The two lines between this part and the one above are not compared.
    EXPECT_EQ(l.mid(9),
              (QStringList{QStringLiteral("Producto         Cant Precio  SubTotal "),
                           QStringLiteral("---------------------------------------"),
                           QStringLiteral("---------------------------------------"),
                           QStringLiteral(" SUB/TOTL-N/C                     0.00"),
                           QStringLiteral(" FADE/BADE                      142.50"),
                           QStringLiteral(" TOT-PADE                      -142.50"),
                           QStringLiteral(" TOT-PAGAR                        0.00"), QString(), QString(), QString(),
                           QStringLiteral("         (vie) 11/12/2026 09:05"), QStringLiteral("   cajero01  Cj:05 T:02 v2.1.0"),
                           QStringLiteral("         Correlativo: 000010")}));

    // An operation without product lines (a payment) prints its "TX" line alone;
    // cash in both currencies prints both lines.
    d.operaciones = {{9, {}}, {12, {{QStringLiteral("ALGODON"), 1, 3.5, -10}}}};
    // Given by hand, as the ticket takes this total from its data: 3.50 less 10 % is 3.15. The
    // last check of this test confirms that the operations add up to the same.
    d.nTotalNC = 3.15;
    d.nEfectivoSoles = 50;
    d.nEfectivoDolares = 10;
    l = TextoTicketLiquidacion(d).split(QStringLiteral("\r\n"));
    // The table is found by its heading; two lines on, past the heading and its rule, the
    // operations begin.
    const int tabla = static_cast<int>(l.indexOf(QStringLiteral("Producto         Cant Precio  SubTotal ")));
    EXPECT_EQ(l.mid(tabla + 2, 12),
              (QStringList{QStringLiteral("TX9"), QStringLiteral("TX12"), QStringLiteral("ALGODON             1   3.50      3.50"),
                           QStringLiteral("*Dscto 10 %                      -0.35"),
                           QStringLiteral("---------------------------------------"),
                           QStringLiteral(" SUB/TOTL-N/C                     3.15"),
                           QStringLiteral(" FADE/BADE                      142.50"),
                           QStringLiteral(" TOT-PADE                      -142.50"),
                           QStringLiteral(" TOT-PAGAR                        0.00"),
                           QStringLiteral(" EFECTIVO(S/)                    50.00"),
                           QStringLiteral(" EFECTIVO(U$)                    10.00"), QString()}));
    EXPECT_DOUBLE_EQ(MontoLiquidacion(d.operaciones), 3.15);
}

// The sign of the percentage decides its direction, and the sum runs across operations: 22.00 +
// 3.15 from the first and 22.50 from the second make 47.65. The small tolerance absorbs floating
// point error.
TEST(TicketLiquidacion, LoQueSumanLasLineasConSusPorcentajes)
{
    // 2 x 10.00 with 10 % added is 22.00; 1 x 3.50 with 10 % off is 3.15; 3 x 7.50 is 22.50.
    EXPECT_NEAR(MontoLiquidacion({{1, {{QStringLiteral("A"), 2, 10, 10}, {QStringLiteral("B"), 1, 3.5, -10}}},
                                  {2, {{QStringLiteral("C"), 3, 7.5, 0}}}}),
                47.65, 1e-9);
    // No operations at all is valid input and gives exactly zero.
    EXPECT_EQ(MontoLiquidacion({}), 0.0);
}

} // namespace
