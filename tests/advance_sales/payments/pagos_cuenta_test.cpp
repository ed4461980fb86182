// The payments tab without a server: the checks before a payment, the amount
// conversion, what each form of payment shows, the detraction notice, the
// payment ticket and the void printout.
#include <QDateTime>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/ticket_pago.h"
#include "core/estado.h"
#include "core/formato.h"
#include "sales/full/registro_full.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

// The day's rate of these checks, for the length of a test.
struct TasaDelDia {
    // The rate goes into the shared state because ValidaPago takes no rate argument and reads the
    // day's rate from there.
    explicit TasaDelDia(double tasa) { Estado().pnTipoCambio = tasa; }
    // The rate goes back to 0, not to the value it had before, so two of these alive at once would
    // not nest: the inner one's end would leave the outer test without a rate.
    ~TasaDelDia() { Estado().pnTipoCambio = 0; }
};

// A payment that passes every check: 150.00 soles in cash on F01-000126 with a
// balance of 840.00 soles (224.45 dollars at 3.742).
EntradaPago PagoValido()
{
    // The base that the ValidaPago cases alter. P_Moneda is not set here, and the cases treat such
    // a document as owed in soles; those about a dollar document set it themselves.
    EntradaPago e;
    e.documento.P_TipoDoc = QStringLiteral("01");
    e.documento.P_cSerieDoc = QStringLiteral("F01");
    e.documento.P_NroDoc = QStringLiteral("000126");
    e.lblNroDocumento2 = QStringLiteral("000126");
    // Balances and amounts travel as the text shown on the tab, so the checks have to parse them,
    // thousands commas included.
    e.lblSaldoSoles = QStringLiteral("840.00");
    e.lblSaldoDolares = QStringLiteral("224.45");
    e.cboTipoDocumento1 = kFADE;
    e.cCodFormaPago = kFormaEfectivo;
    e.dcbFormaPago = QStringLiteral("EFECTIVO");
    e.cboMoneda1 = kMonedaSoles;
    e.txtMontoSoles = QStringLiteral("150.00");
    // The same payment in the other currency: 150.00 / 3.742 = 40.0855, shown as 40.09.
    e.txtMontoDolares = QStringLiteral("40.09");
    e.DTPFechaPago = QDate(2031, 5, 6);
    return e;
}

// Each row spoils the valid payment, and ValidaPago must answer with the first check that fails.
// The first row empties the whole entry and still expects the document's message, which puts that
// check ahead of those for the form, currency and amount.
TEST(ValidaPago, LasComprobacionesEnSuOrdenConSuMensajeYSuFoco)
{
    // Needed by the rows that pay in one currency a balance held in the other; it must outlive the
    // loop below.
    const TasaDelDia tasa(3.742);
    struct Caso {
        const char* que;
        std::function<void(EntradaPago&)> cambio;
        QString mensaje;
        // Name of the widget that should take the focus. It is empty for a document without
        // balance, where no field can be corrected.
        QString foco;
    };
    // A complete card payment, so that a row can take away one piece. The row that clears
    // dcbTarjeta leaves cCodTarjeta at 001 and is still refused: the check goes by the text of the
    // list, not by its code.
    const auto tarjeta = [](EntradaPago& e) {
        e.cCodFormaPago = kFormaTarjeta;
        e.dcbFormaPago = QStringLiteral("TARJETA");
        e.dcbTarjeta = QStringLiteral("VISA");
        e.cCodTarjeta = QStringLiteral("001");
    };
    // A complete deposit for the rows to break one piece at a time. The row without a bank empties
    // the account as well and expects the bank's message, so the bank is checked before the
    // account.
    const auto deposito = [](EntradaPago& e) {
        e.cCodFormaPago = kFormaDeposito;
        e.dcbFormaPago = QStringLiteral("DEPOSITO");
        e.dcbBanco = QStringLiteral("BANCO DE LA NACION");
        e.cCodBanco = QStringLiteral("02");
        e.txtNroCuenta = QStringLiteral("00-068-123456");
        e.txtNroOperacion = QStringLiteral("778899");
    };
    // The text of an amount is judged by steps. "15O.00" holds a letter O and is no number;
    // "1.005" is a number but finer than a cent; "1,000" reads as one thousand and fails only
    // against the balance of 840.00. A change in how commas or decimals are parsed would move rows
    // from one message to another.
    const std::vector<Caso> casos{
        {"no document, every other field empty too",
         [](EntradaPago& e) { e = EntradaPago{}; }, kMensajeSeleccioneDocumento, QStringLiteral("cmdBuscarDocumento")},
        {"no balance in soles, though dollars show one",
         [](EntradaPago& e) { e.lblSaldoSoles = QStringLiteral("0.00"); e.cboMoneda1 = kMonedaDolares; },
         kMensajeSinSaldo, QString()},
        {"an overpaid document has no balance", [](EntradaPago& e) { e.lblSaldoSoles = QStringLiteral("-0.50"); },
         kMensajeSinSaldo, QString()},
        {"a dollar document paid in full, whatever its soles balance shows",
         [](EntradaPago& e) {
             // The document's currency decides which balance counts: 0.50 soles would look like a
             // debt, but 0.00 dollars means this document is paid.
             e.documento.P_Moneda = kMonedaDolares;
             e.lblSaldoSoles = QStringLiteral("0.50");
             e.lblSaldoDolares = QStringLiteral("0.00");
         },
         kMensajeSinSaldo, QString()},
        {"no form of payment", [](EntradaPago& e) { e.dcbFormaPago.clear(); e.cCodFormaPago.clear(); },
         kMensajeFormaPago, QStringLiteral("dcbFormaPago")},
        {"a form the program does not record",
         [](EntradaPago& e) { e.cCodFormaPago = QStringLiteral("05"); e.dcbFormaPago = QStringLiteral("CHEQUE"); },
         kMensajeFormaDesconocida, QStringLiteral("dcbFormaPago")},
        {"card without its type", [&](EntradaPago& e) { tarjeta(e); e.dcbTarjeta.clear(); },
         kMensajeTarjeta, QStringLiteral("dcbTarjeta")},
        {"certificate made of blanks",
         [](EntradaPago& e) {
             // Three blanks count as an empty certificate, so the text has to be trimmed before it
             // is tested.
             e.cCodFormaPago = kFormaRetencion;
             e.dcbFormaPago = QStringLiteral("RETENCION");
             e.txtNroCertificadoRetencion = QStringLiteral("   ");
         },
         kMensajeCertificado, QStringLiteral("txtNroCertificadoRetencion")},
        {"deposit without bank", [&](EntradaPago& e) { deposito(e); e.dcbBanco.clear(); e.txtNroCuenta.clear(); },
         kMensajeBanco, QStringLiteral("dcbBanco")},
        {"deposit without account", [&](EntradaPago& e) { deposito(e); e.txtNroCuenta = QStringLiteral(" "); },
         kMensajeCuenta, QStringLiteral("txtNroCuenta")},
        {"deposit without operation", [&](EntradaPago& e) { deposito(e); e.txtNroOperacion.clear(); },
         kMensajeOperacion, QStringLiteral("txtNroOperacion")},
        {"no currency", [](EntradaPago& e) { e.cboMoneda1.clear(); }, kMensajeSeleccioneMoneda,
         QStringLiteral("cboMoneda1")},
        {"no amount in the chosen currency",
         [](EntradaPago& e) { e.cboMoneda1 = kMonedaDolares; e.txtMontoDolares.clear(); }, kMensajeIngreseMontoPago,
         QStringLiteral("txtMontoDolares")},
        {"an amount that is no number", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("15O.00"); },
         kMensajeValorNumerico, QStringLiteral("txtMontoSoles")},
        {"an amount below the cent", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("1.005"); },
         kMensajeMontoDosDecimales, QStringLiteral("txtMontoSoles")},
        {"dollars below the cent",
         [](EntradaPago& e) { e.cboMoneda1 = kMonedaDolares; e.txtMontoDolares = QStringLiteral("40.091"); },
         kMensajeMontoDosDecimales, QStringLiteral("txtMontoDolares")},
        {"zero", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("0.00"); }, kMensajeCantidadMayorCero,
         QStringLiteral("txtMontoSoles")},
        {"below zero", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("-20"); }, kMensajeCantidadMayorCero,
         QStringLiteral("txtMontoSoles")},
        {"a cent above the soles balance", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("840.01"); },
         kMensajeMontoMayorSaldo, QStringLiteral("txtMontoSoles")},
        {"a thousand read as a number, above the balance", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("1,000"); },
         kMensajeMontoMayorSaldo, QStringLiteral("txtMontoSoles")},
        {"dollars that come to a cent above the soles balance at the day's rate (840.04)",
         [](EntradaPago& e) { e.cboMoneda1 = kMonedaDolares; e.txtMontoDolares = QStringLiteral("224.49"); },
         kMensajeMontoMayorSaldo, QStringLiteral("txtMontoDolares")},
        {"soles that come to a cent above a dollar document's balance at the day's rate",
         [](EntradaPago& e) {
             // Paying across currencies: the soles are turned into the document's dollars before
             // they are compared. 5.34 / 3.742 rounds to 1.43, one cent over the 1.42 owed, while
             // 5.33 would give 1.42.
             e.documento.P_Moneda = kMonedaDolares;
             e.lblSaldoDolares = QStringLiteral("1.42");
             e.txtMontoSoles = QStringLiteral("5.34"); // 1.4270 US$
         },
         kMensajeMontoMayorSaldo, QStringLiteral("txtMontoSoles")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // A fresh valid payment for each row, so that no change leaks into the next one.
        EntradaPago e = PagoValido();
        c.cambio(e);
        const std::optional<FalloPago> f = ValidaPago(e);
        // An ASSERT and not an EXPECT, because the lines below dereference the optional. It also
        // ends the whole test, so the rows after a failing one are not run.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->sMensaje, c.mensaje);
        EXPECT_EQ(f->sFoco, c.foco);
    }
}

// The counterpart of the refusals: these rows sit right on the limits, and a check made stricter
// by a cent would refuse them.
TEST(ValidaPago, PasanElSaldoExactoYCadaFormaConSusDatos)
{
    const TasaDelDia tasa(3.742);
    struct Caso {
        const char* que;
        std::function<void(EntradaPago&)> cambio;
    };
    // On a soles document, dollars are measured by what they come to in soles. 224.48 dollars is
    // more than the 224.45 shown as the dollar balance and still passes, because 224.48 x 3.742 =
    // 840.0042 is 840.00 to the cent; 224.49 comes to 840.04 and is refused in the test above.
    const std::vector<Caso> casos{
        {"cash", [](EntradaPago&) {}},
        {"the whole soles balance", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("840.00"); }},
        {"the whole dollar balance",
         [](EntradaPago& e) { e.cboMoneda1 = kMonedaDolares; e.txtMontoDolares = QStringLiteral("224.45"); }},
        {"dollars that come to the whole soles balance at the day's rate (840.0042)",
         [](EntradaPago& e) { e.cboMoneda1 = kMonedaDolares; e.txtMontoDolares = QStringLiteral("224.48"); }},
        {"a dollar document paid at a higher rate still owes dollars",
         [](EntradaPago& e) {
             e.documento.P_Moneda = kMonedaDolares;
             // A negative soles balance would refuse a soles document. Here it is ignored, since
             // the document is in dollars and still owes 1.42, which this payment covers exactly.
             e.lblSaldoSoles = QStringLiteral("-0.50");
             e.lblSaldoDolares = QStringLiteral("1.42");
             e.cboMoneda1 = kMonedaDolares;
             e.txtMontoDolares = QStringLiteral("1.42");
         }},
        {"a zero below the cent", [](EntradaPago& e) { e.txtMontoSoles = QStringLiteral("150.000"); }},
        {"with a thousands comma", [](EntradaPago& e) {
             // The balance is raised along with the amount: 1,000.50 would not fit in the base's
             // 840.00. Both texts carry a comma, so both sides of the comparison must be parsed
             // alike.
             e.lblSaldoSoles = QStringLiteral("1,200.00");
             e.txtMontoSoles = QStringLiteral("1,000.50");
         }},
        {"card", [](EntradaPago& e) {
             // The card's code is left out and the payment still passes; the name in dcbTarjeta is
             // enough for this check. The deposit row below likewise gives a bank name without its
             // code.
             e.cCodFormaPago = kFormaTarjeta;
             e.dcbFormaPago = QStringLiteral("TARJETA");
             e.dcbTarjeta = QStringLiteral("VISA");
         }},
        {"certificate", [](EntradaPago& e) {
             e.cCodFormaPago = kFormaRetencion;
             e.dcbFormaPago = QStringLiteral("RETENCION");
             e.txtNroCertificadoRetencion = QStringLiteral("0001-000345");
         }},
        {"deposit", [](EntradaPago& e) {
             e.cCodFormaPago = kFormaDeposito;
             e.dcbFormaPago = QStringLiteral("DEPOSITO");
             e.dcbBanco = QStringLiteral("BCP");
             e.txtNroCuenta = QStringLiteral("193-1234567-0-11");
             e.txtNroOperacion = QStringLiteral("0045871");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EntradaPago e = PagoValido();
        c.cambio(e);
        // An empty optional is the pass; on a failure the message of the check that refused is
        // printed with the row's name.
        const std::optional<FalloPago> f = ValidaPago(e);
        EXPECT_FALSE(f.has_value()) << (f ? f->sMensaje.toStdString() : std::string());
    }
}

// A payment counts in the other currency at its own rate, to the cent, half away
// from zero on the decimal figure (99.995 is 100.00, as the back office rounds).
TEST(MontosDelPago, LaOtraMonedaAlCentimo)
{
    // One amount goes in with its currency and both come out: the paid currency keeps its figure
    // and the other is derived. For example 40.09 dollars at 3.742 is 150.0168, hence 150.02
    // soles, and 379.50 soles is 101.4164, hence 101.42 dollars.
    struct Caso {
        double monto;
        bool bSoles;
        // A rate of 0 is valid input: the last row pays 5.00 soles and expects 0 dollars, so the
        // division by the rate has to be guarded.
        double tasa;
        double soles;
        double dolares;
    };
    const Caso casos[] = {
        {28.57, false, 3.50, 100.00, 28.57}, {100.00, true, 3.742, 100.00, 26.72}, {40.09, false, 3.742, 150.02, 40.09},
        {379.50, true, 3.742, 379.50, 101.42}, {10.00, false, 3.74249, 37.43, 10.00}, {5.00, true, 0, 5.00, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.monto);
        const MontosPago m = MontosDelPago(c.monto, c.bSoles, c.tasa);
        // Compared as cents, because two doubles for the same amount may differ in their last
        // bits.
        EXPECT_EQ(formato::Centimos(m.soles), formato::Centimos(c.soles));
        EXPECT_EQ(formato::Centimos(m.dolares), formato::Centimos(c.dolares));
    }
}

// The rate is an argument here, unlike in ValidaPago, so the shared state needs no rate. The
// result is text with two decimals: 10 dollars at 3.5 gives "35.00", not "35".
TEST(ConvertirMonto, LaOtraMonedaAlCambioDelDia)
{
    struct Caso {
        QString texto;
        bool bSoles;
        double tasa;
        // Two different empty answers: an empty box converts to an empty text, while text that is
        // no number gives no value at all. A caller must tell them apart before using the result.
        // A minus sign is dropped, so "-100" and "100" both give "28.57".
        std::optional<QString> esperado;
    };
    const std::vector<Caso> casos{
        {QStringLiteral("100"), true, 3.5, QStringLiteral("28.57")},
        {QStringLiteral("-100"), true, 3.5, QStringLiteral("28.57")},
        {QStringLiteral("10"), false, 3.5, QStringLiteral("35.00")},
        {QStringLiteral("150.00"), true, 3.742, QStringLiteral("40.09")},
        {QStringLiteral("40.09"), false, 3.742, QStringLiteral("150.02")},
        {QStringLiteral("1,000.00"), true, 3.75, QStringLiteral("266.67")},
        {QStringLiteral("12.345"), false, 3.75, QStringLiteral("46.29")},
        {QString(), true, 3.5, QString()},
        {QStringLiteral("abc"), true, 3.5, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConvertirMonto(c.texto, c.bSoles, c.tasa), c.esperado) << c.texto.toStdString();
}

TEST(FormaPago, CadaFormaMuestraSusCamposYLimpiaLosMontos)
{
    // The account and the detraction amount that a deposit to the detraction bank should offer;
    // the other forms and banks must not use them.
    const DatosDeposito deposito{QStringLiteral("00-068-123456"), 100.8};
    struct Caso {
        QString forma;
        QString banco;
        // The fields to show. Those a row does not name keep their default, and the comparison
        // covers the whole struct, so a field shown by mistake fails too. The cash row passes the
        // detraction bank on purpose: a bank left from before must show nothing once the form is
        // cash.
        CamposFormaPago campos;
    };
    const std::vector<Caso> casos{
        {kFormaEfectivo, kBancoDetraccion, {}},
        {kFormaTarjeta, {}, {.bTarjeta = true}},
        {kFormaRetencion, {}, {.bCertificado = true}},
        {kFormaDeposito, QStringLiteral("01"), {.bBanco = true, .bCuenta = true, .bOperacion = true}},
        {kFormaDeposito, kBancoDetraccion,
         {.bBanco = true, .bCuenta = true, .bOperacion = true, .bMarcaDetraccion = true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma.toStdString() + "/" + c.banco.toStdString());
        const std::optional<EfectoFormaPago> e = ElegirFormaPago(c.forma, c.banco, deposito);
        // No value would mean that the form is unknown and the frame stays as it was; the forms in
        // this table must all be recognised.
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(*e->campos, c.campos);
        // Leaving a deposit must not carry its account or amounts into another form. The members
        // of the effect are optional: an empty text means empty the box, whereas no value means do
        // not touch it.
        if (c.forma != kFormaDeposito) {
            EXPECT_EQ(e->txtNroCuenta, QString());
            EXPECT_EQ(e->txtMontoSoles, QString());
            EXPECT_EQ(e->txtMontoDolares, QString());
            // An optional without value is not equal to false, so this demands an explicit unlock.
            // Without it the amount locked by a detraction deposit would stay locked for a cash
            // payment.
            EXPECT_EQ(e->bMontoBloqueado, false);
        }
    }
    // The detraction deposit fills and locks the amount, not the currency nor the
    // account's lock; any other bank leaves the amount and unlocks it.
    const EfectoFormaPago detraccion = *ElegirFormaPago(kFormaDeposito, kBancoDetraccion, deposito);
    EXPECT_EQ(detraccion.txtNroCuenta, QStringLiteral("00-068-123456"));
    // The amount is written without trailing zeros, "100.8" and not "100.80".
    EXPECT_EQ(detraccion.txtMontoSoles, QStringLiteral("100.8"));
    EXPECT_EQ(detraccion.bMontoBloqueado, true);
    EXPECT_FALSE(detraccion.cboMoneda1.has_value());
    EXPECT_FALSE(detraccion.bCuentaBloqueada.has_value());
    const EfectoFormaPago otro = *ElegirFormaPago(kFormaDeposito, QStringLiteral("01"), deposito);
    EXPECT_EQ(otro.txtNroCuenta, QString());
    // No value, not an empty text: an amount already typed survives this call. ElegirBanco with
    // the same bank does empty it.
    EXPECT_FALSE(otro.txtMontoSoles.has_value());
    EXPECT_EQ(otro.bMontoBloqueado, false);
    // Any other code leaves the frame as it was.
    EXPECT_FALSE(ElegirFormaPago(QStringLiteral("05"), {}, deposito).has_value());
    // An empty code, as when no form is chosen, is treated like an unknown one.
    EXPECT_FALSE(ElegirFormaPago(QString(), {}, deposito).has_value());
}

TEST(FormaPago, ElBancoDeLaDetraccionYLasBusquedasFallidas)
{
    // The step after the form: the bank itself is picked. Here the account's lock and the currency
    // are set too, which ElegirFormaPago leaves alone.
    const EfectoFormaPago e = ElegirBanco(kBancoDetraccion, {QStringLiteral("00-068-123456"), 150.0});
    EXPECT_EQ(e.bMarcaDetraccion, true);
    EXPECT_EQ(e.txtNroCuenta, QStringLiteral("00-068-123456"));
    EXPECT_EQ(e.bCuentaBloqueada, true);
    // The detraction amount is in soles, so the currency is forced to match the box that is
    // filled.
    EXPECT_EQ(e.cboMoneda1, kMonedaSoles);
    EXPECT_EQ(e.txtMontoSoles, QStringLiteral("150"));
    EXPECT_EQ(e.bMontoBloqueado, true);
    // Choosing a bank does not decide again which fields are shown; it only switches the
    // detraction mark through its own member.
    EXPECT_FALSE(e.campos.has_value());

    // A lookup that failed is neither an empty account nor a zero amount: the
    // boxes stay empty and locked, so the checks refuse the payment.
    const EfectoFormaPago fallida = ElegirBanco(kBancoDetraccion, {});
    EXPECT_EQ(fallida.txtNroCuenta, QString());
    EXPECT_EQ(fallida.txtMontoSoles, QString());
    EXPECT_EQ(fallida.bMontoBloqueado, true);
    // The failed lookup is carried on into the checks, to show that the two functions together
    // stop the payment. Account and amount are both empty, and the account is checked first, so
    // its message is the one expected.
    EntradaPago p = PagoValido();
    p.cCodFormaPago = kFormaDeposito;
    p.dcbFormaPago = QStringLiteral("DEPOSITO");
    p.dcbBanco = QStringLiteral("BANCO DE LA NACION");
    p.txtNroCuenta = *fallida.txtNroCuenta;
    p.txtMontoSoles = *fallida.txtMontoSoles;
    p.txtNroOperacion = QStringLiteral("778899");
    EXPECT_EQ(ValidaPago(p)->sMensaje, kMensajeCuenta);

    // Any data of the detraction deposit is undone: the mark goes, both boxes are unlocked, and
    // the account, amounts and operation number are emptied. The currency keeps its choice.
    const EfectoFormaPago otro = ElegirBanco(QStringLiteral("01"), {});
    EXPECT_EQ(otro.bMarcaDetraccion, false);
    EXPECT_EQ(otro.txtNroCuenta, QString());
    EXPECT_EQ(otro.bCuentaBloqueada, false);
    EXPECT_EQ(otro.txtMontoSoles, QString());
    EXPECT_EQ(otro.txtMontoDolares, QString());
    EXPECT_EQ(otro.txtNroOperacion, QString());
    EXPECT_EQ(otro.bMontoBloqueado, false);
    EXPECT_FALSE(otro.cboMoneda1.has_value());
}

TEST(AvisoDetraccion, SoloUnaFacturaPagadaConSuDetraccionPendiente)
{
    struct Caso {
        QString tipo;
        QString saldo;
        // No value means that the state of the detraction is not known; it gives no notice, the
        // same as false.
        std::optional<bool> pendiente;
        bool aviso;
    };
    // The notice needs three things at once: type 01, a balance of zero and a pending detraction.
    // The rows after the first break one of them each; a single cent owed is enough to hide it.
    const std::vector<Caso> casos{
        {QStringLiteral("01"), QStringLiteral("0.00"), true, true},
        {QStringLiteral("01"), QStringLiteral("0.01"), true, false},
        {QStringLiteral("01"), QStringLiteral("0.00"), false, false},
        {QStringLiteral("01"), QStringLiteral("0.00"), std::nullopt, false},
        {QStringLiteral("02"), QStringLiteral("0.00"), true, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MostrarAvisoDetraccion(c.tipo, c.saldo, c.pendiente), c.aviso)
            << c.tipo.toStdString() << " " << c.saldo.toStdString();
}

DatosTicketPago TicketBase()
{
    // A complete dollar ticket that the tests below alter. bAcceso and sSupervisor are left unset,
    // so the cases with a supervisor have to fill them.
    DatosTicketPago d;
    d.sTarjeta = QStringLiteral("00000123");
    d.sCliente = QStringLiteral("QUISPE MAMANI ROSA");
    d.sSerie = QStringLiteral("PV1");
    d.nNumero = 25;
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.bPADE = false;
    d.sFormaPago = QStringLiteral("Tarjeta de credito o debito");
    d.bDolares = true;
    d.nMonto = 40.09;
    // What remains in soles after this payment: 40.09 x 3.742 = 150.02, and 840.00 - 150.02 =
    // 689.98. The amount is in dollars and the balance in soles, so the two cannot be subtracted
    // as they stand.
    d.nSaldo = 689.98;
    d.sTipoDocumento = kFADE;
    d.sSerieDoc = QStringLiteral("F01");
    d.sNroDoc = QStringLiteral("000126");
    d.sUsuario = QStringLiteral("cajero.principal");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("02");
    d.sVersion = QStringLiteral("2.1.0");
    // A fixed moment and a fixed locale keep the text the same on any day and machine; with the
    // current ones the golden comparison could not hold.
    d.momento = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000043");
    return d;
}

TEST(TicketPago, UnPadvEnDolaresConSuSaldoEnSoles)
{
    prueba::EsperarComoGolden(TextoTicketPago(TicketBase()), QStringLiteral("advance_sales/pago_padv_dolares.txt"));
}

TEST(TicketPago, UnPadeQueCancelaElDocumentoConSupervisor)
{
    DatosTicketPago d = TicketBase();
    d.sSerie = QStringLiteral("PA1");
    // Seven digits, one more than the six to which a short number such as 25 is padded.
    d.nNumero = 1234567;
    d.bPADE = true;
    d.sFormaPago = QStringLiteral("Efectivo");
    d.bDolares = false;
    d.nMonto = 1250.5;
    d.nSaldo = 0;
    d.sTipoDocumento = kBADE;
    // Blanks around the series and the number are deliberate input; the golden text settles how
    // they print.
    d.sSerieDoc = QStringLiteral(" B01 ");
    d.sNroDoc = QStringLiteral(" 000077");
    d.bAcceso = true;
    d.sSupervisor = QStringLiteral("supervisora");
    prueba::EsperarComoGolden(TextoTicketPago(d), QStringLiteral("advance_sales/pago_pade_cancela.txt"));
}

// A payment's ticket kept whole (its data as the recording writes it) prints again
// as the same text, whatever its names hold.
TEST(TicketPago, ElGuardadoSeImprimeIgual)
{
    DatosTicketPago pade = TicketBase();
    pade.bPADE = true;
    pade.bDolares = false;
    // In binary this sum is not exactly 0.3, so the amount that is stored has no short decimal
    // form. Together with the three decimals of the balance it tests how numbers come through the
    // JSON.
    pade.nMonto = 0.1 + 0.2;
    pade.nSaldo = 3.742;
    pade.bAcceso = true;
    pade.sSupervisor = QStringLiteral("supervisora");
    DatosTicketPago raro = TicketBase();
    // Quotes, a backslash and a tab need escaping in JSON, and the accented letters need their
    // encoding kept; losing any of them would change the name on the reprint.
    raro.sCliente = QStringLiteral("PEÑA \"EL CHATO\" D'ÁVILA \\ HNOS\tS.A.C.");
    raro.nNumero = 1234567;
    for (const DatosTicketPago& d : {TicketBase(), pade, raro}) {
        SCOPED_TRACE(d.sCliente.toStdString());
        const QJsonObject guardado = QJsonDocument::fromJson(TextoJsonTicketPago(d)).object();
        // Text that does not parse gives an empty object, which would otherwise be printed as a
        // ticket of defaults.
        ASSERT_FALSE(guardado.isEmpty());
        // The texts are compared, not the members, so a member that does not reach the printed
        // ticket is not covered by this test.
        EXPECT_EQ(TextoTicketPago(TicketPagoDeJson(guardado)), TextoTicketPago(d));
    }
}

TEST(TicketPago, SinCodigoDeClienteElNombreEnMayusculasOSoloElNumero)
{
    DatosTicketPago d = TicketBase();
    d.sTarjeta.clear();
    d.sCliente = QStringLiteral("  Empresa de Eventos SAC ");
    const QStringList conNombre = TextoTicketPago(d).split(QStringLiteral("\r\n"));
    // The top of the ticket is two blank lines, the name trimmed and in capitals, a blank line,
    // then the number padded to six digits.
    EXPECT_EQ(conNombre.mid(0, 5), (QStringList{QString(), QString(), QStringLiteral(" NOMBRE: EMPRESA DE EVENTOS SAC"),
                                               QString(), QStringLiteral(" TK NRO: PV1-000025 NS:FFCF654321")}));
    // A name of blanks counts as none: its line goes together with the blank line after it, and
    // the ticket number moves up to third place.
    d.sCliente = QStringLiteral("   ");
    const QStringList sinNombre = TextoTicketPago(d).split(QStringLiteral("\r\n"));
    EXPECT_EQ(sinNombre.mid(0, 3),
              (QStringList{QString(), QString(), QStringLiteral(" TK NRO: PV1-000025 NS:FFCF654321")}));
}

DatosConstanciaCtaCte ConstanciaBase()
{
    DatosConstanciaCtaCte d;
    // The header includes a line of blanks and one of forty digits, to fix how an empty and a long
    // line come out.
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("   "), QStringLiteral("RUC 20123456789"),
                  QStringLiteral("1234567890123456789012345678901234567890")};
    d.ahora = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9));
    // Five days before the moment of the void, so that swapping the two dates would show in the
    // text.
    d.dFechaDoc = QDateTime(QDate(2031, 5, 1), QTime(10, 0));
    d.sTipo = QStringLiteral("PADE");
    d.nMonto = 1234.5;
    // Series and number are given raw, in lower case and without padding; the golden text holds
    // the form they take in print.
    d.sSerie = QStringLiteral("pa1");
    d.sNumero = QStringLiteral("45");
    d.sUsuario = QStringLiteral("cajero.principal");
    d.sSupervisor = QStringLiteral("supervisora.general");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("02");
    d.sCorrelativo = QStringLiteral("000043");
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    return d;
}

TEST(ConstanciaCtaCte, UnPagoEnSoles)
{
    prueba::EsperarComoGolden(TextoAnulacionCtaCte(ConstanciaBase()), QStringLiteral("advance_sales/anulada_pago.txt"));
}

TEST(ConstanciaCtaCte, UnaFacturaEnDolaresConSuPropioTotal)
{
    DocumentoCtaCte doc;
    doc.iTipo = kAnulaFADE;
    doc.sSerie = QStringLiteral("F01");
    doc.sNumero = QStringLiteral("000126");
    doc.sMonedaDoc = QStringLiteral("Dolares");
    doc.sMontoDoc = QStringLiteral("840.00");
    // A dollar document carries its total twice, as text in sMontoDoc and here in dollars. The
    // printout must take this one: 224.49, not 840.00.
    doc.nMontoDolares = 224.49;
    doc.dFechaDoc = QDateTime(QDate(2031, 5, 1), QTime(10, 0));
    // Only the document's own data comes from here. Header, users, desk, shift and moment are
    // added below, since the document does not hold them.
    DatosConstanciaCtaCte d = DatosConstanciaDe(doc);
    EXPECT_EQ(d.sTipo, kFADE);
    EXPECT_TRUE(d.bDolares);
    EXPECT_DOUBLE_EQ(d.nMonto, 224.49);
    const DatosConstanciaCtaCte base = ConstanciaBase();
    d.cabecera = {};
    d.ahora = base.ahora;
    d.sUsuario = QStringLiteral("cajero01");
    d.sSupervisor = QStringLiteral("sup");
    d.sCaja = base.sCaja;
    d.sTurno = base.sTurno;
    d.sCorrelativo = base.sCorrelativo;
    d.idioma = base.idioma;
    prueba::EsperarComoGolden(TextoAnulacionCtaCte(d), QStringLiteral("advance_sales/anulada_fade_dolares.txt"));
}

TEST(ConstanciaCtaCte, CadaDocumentoNombraSuPropioTipo)
{
    // For an invoice the kind alone gives the name. For a payment the form decides first, cash
    // being PADE and card PADV; the start of the series is used when there is no form, in either
    // case of letters.
    struct Caso {
        int tipo;
        QString serie;
        QString forma;
        QString moneda;
        QString esperado;
        bool bDolares;
    };
    const std::vector<Caso> casos{
        {kAnulaFADE, QStringLiteral("F01"), {}, QStringLiteral("Soles"), kFADE, false},
        {kAnulaBADE, QStringLiteral("B01"), {}, QStringLiteral("Soles"), kBADE, false},
        {kAnulaPago, QStringLiteral("PA1"), kFormaEfectivo, QStringLiteral("Soles"), QStringLiteral("PADE"), false},
        {kAnulaPago, QStringLiteral("PV1"), kFormaTarjeta, QStringLiteral("Dolares"), QStringLiteral("PADV"), true},
        // A cash payment of a series of another name is still a PADE.
        {kAnulaPago, QStringLiteral("XP2"), kFormaEfectivo, QStringLiteral("Soles"), QStringLiteral("PADE"), false},
        // Without its form, the series tells.
        {kAnulaPago, QStringLiteral("pa1"), {}, QStringLiteral("Soles"), QStringLiteral("PADE"), false},
        {kAnulaPago, QStringLiteral("PV1"), {}, QStringLiteral("Soles"), QStringLiteral("PADV"), false},
    };
    for (const Caso& c : casos) {
        DocumentoCtaCte d;
        d.iTipo = c.tipo;
        d.sSerie = c.serie;
        d.sFormaPago = c.forma;
        d.sMonedaDoc = c.moneda;
        // nMontoDolares is not set in these rows, and the payment in dollars still expects 150.00
        // from this text, unlike the FADE above, which used its dollar total.
        d.sMontoDoc = QStringLiteral("150.00");
        const DatosConstanciaCtaCte k = DatosConstanciaDe(d);
        EXPECT_EQ(k.sTipo, c.esperado) << c.serie.toStdString();
        EXPECT_EQ(k.bDolares, c.bDolares) << c.serie.toStdString();
        EXPECT_DOUBLE_EQ(k.nMonto, 150.0);
    }
}

} // namespace
