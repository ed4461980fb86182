// What the payments tab shows of a document: its live payments in the grid, its
// balances read from the back office, the pending-detraction notice, and the
// voucher that marks a detraction paid.
#include <gtest/gtest.h>

#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/fixtura_pagos.h"

using namespace teskpos;

namespace {

using prueba::EntradaDe;

// The tests below lean on what PagosPg sets up: the factura 01 / 005-000001 of 840.00 soles, with
// no payment yet and its detraction pending. gtest builds a new fixture object for each test, so
// the payment numbers expected here start again from 1.
class CargaPagosPg : public prueba::PagosPg {};

// Four payments in different forms are recorded, the first is voided, and the reload must show the
// other three in the order they were made. The form decides the series: card, retention and
// deposit share PV5 (1, 2 and 3), while cash counts in PA5 and so gets 000001 although it was paid
// last.
TEST_F(CargaPagosPg, LosPagosVivosDelDocumentoPorItemConSusSaldos)
{
    // 40.09 dollars at 3.742 are 150.02 soles. If the void left them in the balances, the figures
    // expected below would be short by those amounts.
    EntradaPago tarjeta = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaTarjeta,
                                    kMonedaDolares, QStringLiteral("40.09"));
    tarjeta.cCodTarjeta = QStringLiteral("002");
    tarjeta.dcbTarjeta = QStringLiteral("MASTERCARD");
    ASSERT_TRUE(Pagar(tarjeta).bGrabado);
    EntradaPago retencion = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaRetencion,
                                      kMonedaSoles, QStringLiteral("25.20"));
    retencion.txtNroCertificadoRetencion = QStringLiteral("0001-000345");
    ASSERT_TRUE(Pagar(retencion).bGrabado);
    EntradaPago deposito = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaDeposito,
                                     kMonedaSoles, QStringLiteral("300.00"));
    deposito.cCodBanco = QStringLiteral("01");
    deposito.dcbBanco = QStringLiteral("BCP");
    deposito.txtNroCuenta = QStringLiteral("193-1234567-0-11");
    deposito.txtNroOperacion = QStringLiteral("0045871");
    ASSERT_TRUE(Pagar(deposito).bGrabado);
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("10.00")))
                    .bGrabado);
    // The card payment is voided: it leaves the grid and the balances.
    DocumentoCtaCte anulado;
    // The void looks the payment up by type, series and number; the number goes without its zeros,
    // "1" for PV5-000001.
    anulado.iTipo = kAnulaPago;
    anulado.sSerie = QStringLiteral("PV5");
    anulado.sNumero = QStringLiteral("1");
    ASSERT_TRUE(AnularDocumentoCtaCte(anulado, ContextoActual(QStringLiteral("supervisora"))).bAnulado);

    const std::optional<CargaPagos> c =
        CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    // ASSERT and not EXPECT, because c is dereferenced from here on and an empty optional must
    // stop the test first.
    ASSERT_TRUE(c.has_value());
    QStringList filas;
    // Each row becomes one string of all its cells, blanks included, so a single comparison
    // catches a wrong row count, order, column or value.
    for (const FilaPago& f : c->pagos) {
        QStringList celdas;
        for (int i = 0; i < ColumnasPagos().size(); ++i)
            celdas << CeldaPago(f, i);
        filas << celdas.join(QLatin1Char('|'));
    }
    // The fifth cell changes with the form: the certificate number for a retention, the bank for a
    // deposit, blank for cash. The customer code shows here as 123, while the document itself
    // keeps it as 00000123.
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("PV5|000002|06/05/2031|Certificado de retencion|0001-000345|25.20|Soles||||||"
                                        "0001-000345||123|1"),
                         QStringLiteral("PV5|000003|06/05/2031|Deposito en cuenta|BCP|300.00|Soles|||01|193-1234567-0-11|"
                                        "0045871|||123|1"),
                         QStringLiteral("PA5|000001|06/05/2031|Efectivo||10.00|Soles||||||||123|1"),
                     }));
    // 840.00 less 335.20 in soles; 224.48 less each soles payment at its own rate,
    // each to the cent (6.73, 80.17 and 2.67), as each PADV's own row holds it.
    EXPECT_EQ(c->lblSaldoSoles, QStringLiteral("504.80"));
    // Rounding each payment matters by a cent: 6.73 + 80.17 + 2.67 = 89.57 leaves 134.91, while
    // converting the 335.20 soles in one go gives 89.58 and would leave 134.90.
    EXPECT_EQ(c->lblSaldoDolares, QStringLiteral("134.91"));
    EXPECT_EQ(c->lblNroDocumento2, QStringLiteral("000001"));
    EXPECT_EQ(c->lblMoneda, QStringLiteral("SOLES"));
    EXPECT_EQ(c->cboTipoDocumento1, kFADE);
    EXPECT_FALSE(c->bAvisoDetraccion);
    EXPECT_EQ(c->documento.P_DscCliente, QStringLiteral("QUISPE MAMANI ROSA"));
    EXPECT_EQ(c->documento.P_cClienteCode, QStringLiteral("00000123"));
    EXPECT_EQ(c->documento.P_FechaEmision, QStringLiteral("01/05/2031"));
    EXPECT_DOUBLE_EQ(c->documento.P_TotVta, 840.0);
    EXPECT_DOUBLE_EQ(c->documento.P_MontoRestante, 504.8);
}

// An unknown number gives an empty result and exactly one message, so a caller can tell it from a
// document without payments.
TEST_F(CargaPagosPg, UnDocumentoQueNoExisteNoCambiaNada)
{
    EXPECT_FALSE(CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("999")).has_value());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeDocumentoNoExiste});
}

// A factura paid in full whose detraction is still pending shows the notice; the
// voucher marks it paid once, and says so when there is nothing left to mark.
TEST_F(CargaPagosPg, AvisoYVoucherDeLaDetraccion)
{
    // Stops one cent short of 840.00: with 0.01 still owed the notice must stay off, even though
    // the detraction is pending. The next payment of 0.01 closes the balance and turns it on.
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("839.99")))
                    .bGrabado);
    EXPECT_FALSE(CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"))->bAvisoDetraccion);
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("0.01")))
                    .bGrabado);
    const std::optional<CargaPagos> pagada =
        CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    ASSERT_TRUE(pagada.has_value());
    EXPECT_EQ(pagada->lblSaldoSoles, QStringLiteral("0.00"));
    EXPECT_TRUE(pagada->bAvisoDetraccion);
    // The picker still offers it: its detraction is owed.
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM usp_sel_ListadoDocumentosPendientesPago('01')")),
              QStringLiteral("1"));

    // Empties the dialog record, so that the front and back entries checked further down belong to
    // the voucher calls alone.
    prueba::Dialogos().Limpiar();
    // No answer at all (nullopt) and then an empty text: both must leave the detraction in P and
    // show no message.
    prueba::Dialogos().ResponderEntrada(std::nullopt);
    EXPECT_FALSE(ActualizarPagoDetraccion(QStringLiteral("005"), QStringLiteral("000001")));
    prueba::Dialogos().ResponderEntrada(QString());
    EXPECT_FALSE(ActualizarPagoDetraccion(QStringLiteral("005"), QStringLiteral("000001")));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT Estado FROM Detraccion")), QStringLiteral("P"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());

    // The apostrophe checks that the voucher reaches the table exactly as typed instead of ending
    // an SQL literal early.
    prueba::Dialogos().ResponderEntrada(QStringLiteral("VCH-0045'12"));
    // The blanks around the number must not keep it from matching 000001.
    EXPECT_TRUE(ActualizarPagoDetraccion(QStringLiteral("005"), QStringLiteral(" 000001 ")));
    // The query has no WHERE, so the one-element list also proves that the table holds a single
    // detraction, now moved from P to C.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT Estado, Observaciones FROM Detraccion")),
              QStringList{QStringLiteral("C|Cancelado por QM - Nro Voucher: VCH-0045'12")});
    EXPECT_EQ(prueba::Dialogos().Registro().back().texto, kMensajeDetraccionActualizada);
    EXPECT_EQ(prueba::Dialogos().Registro().back().titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(prueba::Dialogos().Registro().front().texto, QStringLiteral("Ingrese Nro Voucher Pago:"));
    EXPECT_EQ(prueba::Dialogos().Registro().front().titulo, QStringLiteral("Requerido"));
    // The balance is still 0.00, but the detraction is now C: the notice needs both a paid
    // document and a pending detraction.
    EXPECT_FALSE(CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"))->bAvisoDetraccion);

    // Nothing pending any more: not reported as done, and the observation stays.
    prueba::Dialogos().Limpiar();
    // A different voucher number, so that an overwritten observation would show in the last check.
    prueba::Dialogos().ResponderEntrada(QStringLiteral("VCH-0099"));
    EXPECT_FALSE(ActualizarPagoDetraccion(QStringLiteral("005"), QStringLiteral("000001")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinDetraccionPendiente});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT Observaciones FROM Detraccion")),
              QStringLiteral("Cancelado por QM - Nro Voucher: VCH-0045'12"));
}

// A lookup that cannot run is not read as "no detraction" nor as an empty account.
TEST_F(CargaPagosPg, UnaBusquedaFallidaNoSeLeeComoCero)
{
    DetenerServidores();
    // From here the back office's connection string points at a server that is down, so the
    // lookups below fail instead of finding no rows.
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    const DatosDeposito d = LeerDatosDeposito(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    // Account and amount are separate optionals, and a failed read must leave both empty rather
    // than holding a blank text or a zero.
    EXPECT_FALSE(d.cuenta.has_value());
    EXPECT_FALSE(d.monto.has_value());
    // The answer has three states: pending, not pending and unknown. A caller must check
    // has_value() first, since falling back to false would take a failed lookup for a document
    // that owes no detraction.
    EXPECT_FALSE(TieneDetraccionPendiente(QStringLiteral("005"), QStringLiteral("000001")).has_value());
}

} // namespace
