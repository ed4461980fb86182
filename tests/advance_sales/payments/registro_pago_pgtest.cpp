// Recording payments on account on both databases: each form of payment on a
// FADE and on a BADE, in soles and in dollars, with their rows and tickets; the
// detraction deposit; the numbering against the back office's series; the
// refusals that leave nothing; and a back office that fails between the desk's
// commit and its own.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include "advance_sales/payments/fixtura_pagos.h"
#include "core/cola_impresion.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/registro_full.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

using prueba::EntradaDe;

class RegistroPagoPg : public prueba::PagosPg {
protected:
    QStringList Paralelas()
    {
        return LocalFilas(QStringLiteral(
            "SELECT cOperCode, cOperTipo, nTarjNumb, nMoneda, printf('%.2f', nMontoSoles), printf('%.2f', nMontoDolares),"
            " printf('%.2f', nEfectivoSoles), printf('%.2f', nEfectivoDolares), nVueltoSoles, nVueltoDolares, sGlosa,"
            " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, cDocSerie, cDocCodigo,"
            " cDocTipo FROM OperacionParalela ORDER BY cOperCode"));
    }
    QStringList Pagos()
    {
        return PgFilas(QStringLiteral(
            "SELECT cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago,"
            " to_char(FechaPago, 'YYYY-MM-DD HH24:MI:SS'), Monto::text, Moneda, nTipoCambio::text, IdTarjeta, IdBanco, NroCtaBancaria,"
            " NroOperacion, NroCertificadoRetencion, NroDepositoDetraccion, cClieCode, idLocal, bEsPagoDetraccion,"
            " cCajaCodi, cOperCode, FechaAnulacion FROM pagos ORDER BY IDPAGO"));
    }
};

// Four payments, one of each form, on a FADE and a BADE, in soles and in dollars:
// the desk's operation (PADE '12' for cash, PADV '13' otherwise, cash only in the
// payment's currency, related code 0, waiting for the synchronisation), the back
// office's row (item per document, the desk's key), the numbering and a ticket on
// printer 2 once both sides are written.
TEST_F(RegistroPagoPg, CadaFormaDePagoEnAmbasBases)
{
    EntradaPago efectivo = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                     kMonedaSoles, QStringLiteral("150.00"));
    EntradaPago tarjeta = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaTarjeta,
                                    kMonedaDolares, QStringLiteral("40.09"));
    tarjeta.cCodTarjeta = QStringLiteral("001");
    tarjeta.dcbTarjeta = QStringLiteral("VISA");
    ResultadoPagoCuenta r = Pagar(efectivo);
    ASSERT_TRUE(r.bGrabado);
    EXPECT_FALSE(r.bOficinaPendiente);
    // The second payment is checked against the balance the first one left.
    tarjeta = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaTarjeta, kMonedaDolares,
                        QStringLiteral("40.09"));
    tarjeta.cCodTarjeta = QStringLiteral("001");
    tarjeta.dcbTarjeta = QStringLiteral("VISA");
    EXPECT_EQ(tarjeta.lblSaldoSoles, QStringLiteral("690.00"));
    ASSERT_TRUE(Pagar(tarjeta).bGrabado);

    EntradaPago retencion = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaRetencion,
                                      kMonedaSoles, QStringLiteral("100.25"));
    retencion.txtNroCertificadoRetencion = QStringLiteral("  0001-000345 ");
    ASSERT_TRUE(Pagar(retencion).bGrabado);
    EntradaPago deposito = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaDeposito,
                                     kMonedaDolares, QStringLiteral("20.00"));
    deposito.cCodBanco = QStringLiteral("01");
    deposito.dcbBanco = QStringLiteral("BCP");
    deposito.txtNroCuenta = QStringLiteral(" 193-1234567-0-11");
    deposito.txtNroOperacion = QStringLiteral("0045871 ");
    ASSERT_TRUE(Pagar(deposito).bGrabado);

    EXPECT_EQ(Paralelas(),
              (QStringList{
                  QStringLiteral("1|22|00000123|1|150.00|40.09|150.00|0.00|0|0||1|05|0|02|cajero01|0|PA5|1|12"),
                  QStringLiteral("2|23|00000123|2|150.02|40.09|0.00|40.09|0|0||1|05|0|02|cajero01|0|PV5|1|13"),
                  QStringLiteral("3|23|00000456|1|100.25|26.79|100.25|0.00|0|0||1|05|0|02|cajero01|0|PV5|2|13"),
                  QStringLiteral("4|23|00000456|2|74.84|20.00|0.00|20.00|0|0||1|05|0|02|cajero01|0|PV5|3|13"),
              }));
    EXPECT_EQ(Pagos(),
              (QStringList{
                  QStringLiteral("PA5|000001|01|005|000001|1|01|2031-05-06 00:00:00|150.00|N|3.7420|~|~|~|~|~|~|123|1|0|05|1|~"),
                  QStringLiteral("PV5|000001|01|005|000001|2|02|2031-05-06 00:00:00|40.09|E|3.7420|001|~|~|~|~|~|123|1|0|05|2|~"),
                  QStringLiteral("PV5|000002|02|005|000001|1|03|2031-05-06 00:00:00|100.25|N|3.7420|~|~|~|~|0001-000345|~|456|2|0|05|3|~"),
                  QStringLiteral("PV5|000003|02|005|000001|2|04|2031-05-06 00:00:00|20.00|E|3.7420|~|01|193-1234567-0-11|0045871|~|~|456|2|0|05|4|~"),
              }));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cTipoDoc, cSerieDoc, nDocCodigo, cOperCode FROM Config_Documento WHERE cTipoDoc IN ('12', '13') ORDER BY 1")),
              (QStringList{QStringLiteral("12|PA5|1|0"), QStringLiteral("13|PV5|3|0")}));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_TRUE(TicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('\n')).toStdString();

    const QStringList tickets = Trabajos(2);
    ASSERT_EQ(tickets.size(), 4);
    EXPECT_TRUE(Trabajos(1).isEmpty());
    prueba::EsperarComoGolden(tickets[0], QStringLiteral("advance_sales/pago_pade_soles.txt"));
    prueba::EsperarComoGolden(tickets[3], QStringLiteral("advance_sales/pago_padv_deposito_dolares.txt"));
    // The balance line: what was left in soles after each payment.
    EXPECT_TRUE(tickets[1].contains(QStringLiteral("  Saldo x pagar (S/)            539.98\r\n")));
    EXPECT_TRUE(tickets[2].contains(QStringLiteral(" CERTIFICADO DE RET         S/. 100.25\r\n")));
}

// A payment that takes the whole balance of the boleta in dollars (paid in soles);
// the document then leaves the list of documents pending payment, although the
// factura of the same series and number still owes its detraction.
TEST_F(RegistroPagoPg, ElSaldoExactoCancelaElDocumento)
{
    const EntradaPago e = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaSoles, QStringLiteral("379.50"));
    const ResultadoPagoCuenta r = Pagar(e);
    ASSERT_TRUE(r.bGrabado);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("  Saldo x pagar (S/)              0.00\r\n")));
    const std::optional<CargaPagos> despues = CargarPagos_DesdeLiq(QStringLiteral("02"), QStringLiteral("005"),
                                                                   QStringLiteral("000001"));
    ASSERT_TRUE(despues.has_value());
    EXPECT_EQ(despues->lblSaldoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(despues->lblSaldoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM usp_sel_ListadoDocumentosPendientesPago('02')")),
              QStringLiteral("0"));
}

// Two card slips of the same amount on one document, in the same minute, are two
// payments.
TEST_F(RegistroPagoPg, DosVouchersIgualesSonDosPagos)
{
    for (int i = 0; i < 2; ++i) {
        EntradaPago e = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaTarjeta,
                                  kMonedaDolares, QStringLiteral("20.00"));
        e.cCodTarjeta = QStringLiteral("001");
        e.dcbTarjeta = QStringLiteral("VISA");
        EXPECT_TRUE(Pagar(e).bGrabado) << i;
    }
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT NroDocPago, NroItem FROM pagos ORDER BY IDPAGO")),
              (QStringList{QStringLiteral("000001|1"), QStringLiteral("000002|2")}));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// With the program's print queue the ticket goes to its worker once both sides
// are written; the ticket owed is done once it printed.
TEST_F(RegistroPagoPg, ConLaColaDeImpresionElTicketLoImprimeSuTrabajador)
{
    EstablecerImpresionDiferida(true);
    struct Restaurar {
        ~Restaurar()
        {
            EsperarImpresiones();
            EstablecerImpresionDiferida(false);
        }
    } restaurar;
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("150.00")));
    ASSERT_TRUE(r.bGrabado);
    EXPECT_EQ(r.impresion, ImpresionTicketFull::EnCola);
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_EQ(Trabajos(2), QStringList{r.sTicket});
    EXPECT_TRUE(TicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// The back office's balance decides, not what the tab showed: a payment another
// desk recorded meanwhile makes this one too large, and nothing is written.
TEST_F(RegistroPagoPg, ElSaldoDeLaOficinaCentralSeRevisaAlGrabar)
{
    const EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaSoles, QStringLiteral("800.00"));
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES ('PA2', '000009', '01', '005', "
                      "'000001', 1, '01', '2031-05-06', 100, 'N', 3.742, '07', 31)"));
    const ResultadoPagoCuenta r = Pagar(e);
    EXPECT_FALSE(r.bGrabado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoMayorSaldo});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));
    EXPECT_TRUE(Paralelas().isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc IN ('12', '13')")), QStringLiteral("0"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_TRUE(Trabajos(2).isEmpty());
}

// The refusals before anything is written: the document voided on the back
// office, a form the program does not record, a detraction already paid.
TEST_F(RegistroPagoPg, LoQueSeRechazaNoDejaNada)
{
    struct Caso {
        const char* que;
        std::function<EntradaPago()> entrada;
        std::function<void()> antes;
        QString mensaje;
    };
    const std::vector<Caso> casos{
        {"a voided document",
         [] { return EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo, kMonedaSoles,
                               QStringLiteral("10.00")); },
         [this] { Pg(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE cCodVta = 2")); },
         kMensajeDocumentoNoExiste},
        {"cheque",
         [] { return EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("05"),
                               kMonedaSoles, QStringLiteral("10.00")); },
         [] {}, kMensajeFormaDesconocida},
        {"a detraction already paid",
         [] {
             EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaDeposito,
                                       kMonedaSoles, QStringLiteral("100.8"));
             e.cCodBanco = kBancoDetraccion;
             e.dcbBanco = QStringLiteral("BANCO DE LA NACION");
             e.txtNroCuenta = QStringLiteral("00-068-123456");
             e.txtNroOperacion = QStringLiteral("778899");
             e.bEsDetraccion = true;
             return e;
         },
         [this] { Pg(QStringLiteral("UPDATE Detraccion SET Estado = 'C'")); }, kMensajeDetraccionNoPendiente},
        {"zero",
         [] { return EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo, kMonedaSoles,
                               QStringLiteral("0")); },
         [] {}, kMensajeCantidadMayorCero},
    };
    const QString correlativo = carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const EntradaPago e = c.entrada();
        c.antes();
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(Pagar(e).bGrabado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));
        EXPECT_TRUE(Paralelas().isEmpty());
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc IN ('12', '13')")), QStringLiteral("0"));
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), correlativo);
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
        EXPECT_TRUE(Trabajos(2).isEmpty());
    }
}

// Each refusal read inside the back office's transaction (the document locked to
// check it) is shown once that transaction has ended: while the cashier reads it,
// another desk paying the same document takes its lock at once.
TEST_F(RegistroPagoPg, OtraCajaNoEsperaMientrasSeLeeUnRechazo)
{
    struct Caso {
        const char* que;
        QString monto;
        std::function<void()> antes;    // before the tab loads the document
        std::function<void()> mientras; // after it loaded it, before the payment is recorded
        QString mensaje;
    };
    const QString pagoDeOtraCaja = QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
        " Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES ('PA7', '%1', '01', '005', '000001', %1, '01', '2031-05-06',"
        " %2, 'N', 3.742, '07', %1)");
    const std::vector<Caso> casos{
        {"more than the balance", QStringLiteral("500.00"), [] {},
         [&] { Pg(pagoDeOtraCaja.arg(QStringLiteral("1"), QStringLiteral("340.01"))); }, kMensajeMontoMayorSaldo},
        {"nothing left to pay", QStringLiteral("10.00"), [] {},
         [&] { Pg(pagoDeOtraCaja.arg(QStringLiteral("2"), QStringLiteral("499.99"))); }, kMensajeSinSaldo},
        {"liquidated meanwhile", QStringLiteral("10.00"), [&] { Pg(QStringLiteral("DELETE FROM pagos")); },
         [&] { Pg(QStringLiteral("UPDATE venta01 SET bLiquidado = 1 WHERE cCodVta = 1")); }, kMensajeDocumentoLiquidadoPago},
        {"voided meanwhile", QStringLiteral("10.00"),
         [&] { Pg(QStringLiteral("UPDATE venta01 SET bLiquidado = 0 WHERE cCodVta = 1")); },
         [&] { Pg(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE cCodVta = 1")); }, kMensajeDocumentoNoExiste},
    };
    QSqlDatabase otra = prueba::ConectarPg(base);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        c.antes();
        const EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                        kMonedaSoles, c.monto);
        c.mientras();
        prueba::Dialogos().Limpiar();
        QStringList bloqueos;
        prueba::Dialogos().AlMostrar([&](const prueba::DialogoRegistrado&) {
            bloqueos << prueba::BloqueoDeOtraCaja(otra, QStringLiteral("SELECT cCodVta FROM venta01 WHERE cCodVta = 1"
                                                                       " FOR UPDATE NOWAIT"));
        });
        EXPECT_FALSE(Pagar(e).bGrabado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(bloqueos, QStringList{QString()});
        EXPECT_TRUE(Paralelas().isEmpty());
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
    }
    otra.close();
}

// The detraction deposit: the back office's row is a detraction payment, and the
// factura's detraction is paid.
TEST_F(RegistroPagoPg, ElDepositoDeDetraccionLaDaPorPagada)
{
    const std::optional<DetraccionDocumento> antes = ObtenerMontoDetraccion(QStringLiteral("005"), QStringLiteral("000001"));
    ASSERT_TRUE(antes.has_value());
    const DatosDeposito deposito = LeerDatosDeposito(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    EXPECT_EQ(deposito.cuenta, QStringLiteral("00-068-123456"));
    EXPECT_EQ(deposito.monto, 100.8);
    const EfectoFormaPago efecto = ElegirBanco(kBancoDetraccion, deposito);

    EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaDeposito, kMonedaSoles,
                              *efecto.txtMontoSoles);
    e.cCodBanco = kBancoDetraccion;
    e.dcbBanco = QStringLiteral("BANCO DE LA NACION");
    e.txtNroCuenta = *efecto.txtNroCuenta;
    e.txtNroOperacion = QStringLiteral("778899");
    e.bEsDetraccion = true;
    ASSERT_TRUE(Pagar(e).bGrabado);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT Monto::text, IdBanco, NroCtaBancaria, bEsPagoDetraccion FROM pagos")),
              QStringList{QStringLiteral("100.80|02|00-068-123456|1")});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT Estado FROM Detraccion")), QStringLiteral("C"));
    // Paid: not offered again.
    EXPECT_EQ(LeerDatosDeposito(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001")).monto, 0.0);
    EXPECT_EQ(TieneDetraccionPendiente(QStringLiteral("005"), QStringLiteral("000001")), false);
}

// The boleta shares the factura's series and number: a detraction deposit on it
// is refused, and the factura's detraction stays pending.
TEST_F(RegistroPagoPg, LaBoletaNoPagaLaDetraccionDeLaFactura)
{
    EXPECT_EQ(LeerDatosDeposito(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001")).monto, 0.0);
    EntradaPago e = EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaDeposito,
                              kMonedaSoles, QStringLiteral("100.80"));
    e.cCodBanco = kBancoDetraccion;
    e.dcbBanco = QStringLiteral("BANCO DE LA NACION");
    e.txtNroCuenta = QStringLiteral("00-068-123456");
    e.txtNroOperacion = QStringLiteral("778899");
    e.bEsDetraccion = true;
    EXPECT_FALSE(Pagar(e).bGrabado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeDetraccionNoPendiente});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT Estado FROM Detraccion")), QStringLiteral("P"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));
}

// The numbering of a series the back office already holds from other desks (the
// park gave the desk the series PA1, which desk 03 numbers in too): the first
// payment of the desk takes the next number of the series, announced with the
// conflict file; a desk whose counter is ahead keeps its own number.
TEST_F(RegistroPagoPg, ElNumeroSigueALaSerieDeLaOficinaCentral)
{
    carpeta.Ejecutar(prueba::SerieDelParque(kDocPADE, QStringLiteral("PA1")));
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode, FechaAnulacion) VALUES "
                      "('PA1', '000024', '02', '005', '000001', 1, '01', '2031-05-02', 10, 'N', 3.742, '03', 7, now())"));
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00")));
    ASSERT_TRUE(r.bGrabado);
    EXPECT_EQ(r.nNumero, 25);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 25 al documento ")});
    EXPECT_TRUE(QFile::exists(carpeta.Temp(QStringLiteral("Error_Full_1121.log"))));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: PA1-000025 NS:FFCF654321")));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT NroDocPago FROM pagos WHERE cCajaCodi = '05'")), QStringLiteral("000025"));

    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 40 WHERE cTipoDoc = '12'"));
    prueba::Dialogos().Limpiar();
    const ResultadoPagoCuenta s = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00")));
    ASSERT_TRUE(s.bGrabado);
    EXPECT_EQ(s.nNumero, 41);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Two live payments never share a number in a series: a number another desk
// recorded in the same moment in a series both number in (the park gave both the
// series PA1) is refused by the back office's key, and this payment takes the next
// one, as the advance documents do.
TEST_F(RegistroPagoPg, UnNumeroTomadoPorOtraCajaNoSeRepite)
{
    carpeta.Ejecutar(prueba::SerieDelParque(kDocPADE, QStringLiteral("PA1")));
    // Another desk's payment PA1-1 sits in a transaction of its own, not committed
    // yet: this desk reads the series' highest number without it, and that desk
    // commits while this one waits on the number's key.
    std::atomic<bool> lista{false};
    const QString host = pg.hostName();
    const int puerto = pg.port();
    const QString nombre = pg.databaseName();
    const QString usuario = pg.userName();
    std::thread otraCaja([&] {
        {
            QSqlDatabase otra = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("otra-caja"));
            otra.setHostName(host);
            otra.setPort(puerto);
            otra.setDatabaseName(nombre);
            otra.setUserName(usuario);
            EXPECT_TRUE(otra.open());
            QSqlQuery q(otra);
            EXPECT_TRUE(q.exec(QStringLiteral("BEGIN")));
            EXPECT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, "
                "Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES ('PA1', '000001', '02', '005', '000001', 1, '01', "
                "'2031-05-06', 10, 'N', 3.742, '03', 7)")));
            lista = true;
            // Committed once this desk waits on the number's key.
            QElapsedTimer reloj;
            reloj.start();
            while (reloj.elapsed() < 20000) {
                q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                if (q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND wait_event_type = 'Lock'"))
                    && q.next() && q.value(0).toInt() > 0)
                    break;
                QThread::msleep(5);
            }
            EXPECT_TRUE(q.exec(QStringLiteral("COMMIT")));
            otra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otra-caja"));
    });
    QElapsedTimer espera;
    espera.start();
    while (!lista && espera.elapsed() < 20000)
        QThread::msleep(5);
    if (!lista) {
        otraCaja.join();
        FAIL() << "the other desk's transaction never began";
    }
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00")));
    otraCaja.join();
    ASSERT_TRUE(r.bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.nNumero, 2);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 2 al documento ")});
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCajaCodi, cSerieDocPago || '-' || NroDocPago FROM pagos ORDER BY IDPAGO")),
              (QStringList{QStringLiteral("03|PA1-000001"), QStringLiteral("05|PA1-000002")}));
    EXPECT_EQ(Paralelas().size(), 1);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(Trabajos(2).size(), 1);
}

// The back office refuses the payment row while both transactions are open:
// nothing is recorded on either side, nothing is printed.
TEST_F(RegistroPagoPg, UnRechazoDeLaOficinaCentralAntesDeConfirmarNoDejaNada)
{
    Pg(QStringLiteral("CREATE FUNCTION fn_rechazo() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'pagos cerrados por mantenimiento'; END $$"));
    Pg(QStringLiteral("CREATE TRIGGER tr_rechazo BEFORE INSERT ON pagos FOR EACH ROW EXECUTE FUNCTION fn_rechazo()"));
    const QString correlativo = carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2"));
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00")));
    EXPECT_FALSE(r.bGrabado);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().first().contains(QStringLiteral("pagos cerrados por mantenimiento")));
    EXPECT_TRUE(Paralelas().isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc IN ('12', '13')")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), correlativo);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_TRUE(TicketsPendientes().isEmpty());
    EXPECT_TRUE(Trabajos(2).isEmpty());
}

// The back office fails its commit after the desk's: the payment stands at the
// desk with its number, its back-office side owed and its ticket not printed; the
// cashier is told. Once the back office takes it, the owed work writes the row
// exactly once, whatever the number of runs.
TEST_F(RegistroPagoPg, UnaFallaEntreLosDosCommitsSeCompletaUnaSolaVez)
{
    Pg(QStringLiteral("CREATE FUNCTION fn_caida() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'disco lleno en la oficina central'; END $$"));
    Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER tr_caida AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED "
                      "FOR EACH ROW EXECUTE FUNCTION fn_caida()"));
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaDolares, QStringLiteral("20.00")));
    ASSERT_TRUE(r.bGrabado);
    EXPECT_TRUE(r.bOficinaPendiente);
    EXPECT_EQ(r.impresion, ImpresionTicketFull::SinImprimir);
    EXPECT_TRUE(Trabajos(2).isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajePagoPendienteOficina(QStringLiteral("PA5"), 1)});
    EXPECT_EQ(Paralelas().size(), 1);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));
    const QList<TrabajoPendiente> owed = TrabajosPendientes(kTrabajoPagoCuenta);
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(owed.first().cClave, QStringLiteral("05-1"));
    EXPECT_EQ(owed.first().nIntentos, 1);
    EXPECT_TRUE(owed.first().sUltimoError.contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(TicketsPendientes().size(), 1);
    EXPECT_EQ(DescribirTrabajosPendientes().size(), 1);

    Pg(QStringLiteral("DROP TRIGGER tr_caida ON pagos"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cSerieDocPago, NroDocPago, Monto::text, Moneda, cCajaCodi, cOperCode FROM pagos")),
              QStringList{QStringLiteral("PA5|000001|20.00|E|05|1")});
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
}

// The owed work of a payment whose row the back office already has (a stop after
// its commit, before the desk noted it) writes nothing more; another payment
// holding the desk's key is not taken for it.
TEST_F(RegistroPagoPg, ElTrabajoPendienteBuscaLaClaveDeLaCaja)
{
    const ResultadoPagoCuenta r = Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                  kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00")));
    ASSERT_TRUE(r.bGrabado);
    QJsonObject datos;
    datos[QStringLiteral("serie")] = QStringLiteral("PA5");
    datos[QStringLiteral("numero")] = QStringLiteral("000001");
    datos[QStringLiteral("tipo")] = QStringLiteral("01");
    datos[QStringLiteral("seriedoc")] = QStringLiteral("005");
    datos[QStringLiteral("nrodoc")] = QStringLiteral("000001");
    datos[QStringLiteral("forma")] = QStringLiteral("01");
    datos[QStringLiteral("fecha")] = QStringLiteral("2031-05-06");
    datos[QStringLiteral("monto")] = 50.0;
    datos[QStringLiteral("moneda")] = QStringLiteral("N");
    datos[QStringLiteral("tasa")] = 3.742;
    datos[QStringLiteral("detraccion")] = 0;
    datos[QStringLiteral("caja")] = QStringLiteral("05");
    datos[QStringLiteral("codigo")] = 1;
    carpeta.Ejecutar(QStringLiteral("INSERT INTO TrabajoPendiente (cTipo, cClave, sDatos, dCreado) VALUES ('pago-cuenta', "
                                    "'05-1', '") + QString::fromUtf8(QJsonDocument(datos).toJson(QJsonDocument::Compact))
                     + QStringLiteral("', '2031-05-06 07:08:09.000')"));
    EXPECT_EQ(CompletarTrabajoPendiente(kTrabajoPagoCuenta, QStringLiteral("05-1")).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));

    // The desk's key under another number (the work numbered it again, and the
    // back office committed it before a stop): that row is this payment; nothing
    // more is written, the desk's rows keep the number the back office holds.
    datos[QStringLiteral("numero")] = QStringLiteral("000002");
    carpeta.Ejecutar(QStringLiteral("INSERT INTO TrabajoPendiente (cTipo, cClave, sDatos, dCreado) VALUES ('pago-cuenta', "
                                    "'05-1', '") + QString::fromUtf8(QJsonDocument(datos).toJson(QJsonDocument::Compact))
                     + QStringLiteral("', '2031-05-06 07:08:09.000')"));
    const EjecucionTrabajo otra = CompletarTrabajoPendiente(kTrabajoPagoCuenta, QStringLiteral("05-1"));
    EXPECT_EQ(otra.resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));
    EXPECT_TRUE(TrabajosPendientes(kTrabajoPagoCuenta).isEmpty());
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela")),
              QStringList{QStringLiteral("PA5|1")});
    MostrarAvisosTrabajos();
}

// A back office out of reach stops the payment before anything is written.
TEST_F(RegistroPagoPg, SinOficinaCentralNoSeGrabaNada)
{
    const EntradaPago e = EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                    kMonedaSoles, QStringLiteral("50.00"));
    DetenerServidores();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(Pagar(e).bGrabado);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().first().startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")));
    EXPECT_TRUE(Paralelas().isEmpty());
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
}

// The back office's keys of the payments: a number is written once in a series,
// voided or not (compared by its value), and a desk's operation has one payment.
TEST_F(RegistroPagoPg, LasClavesDeLosPagos)
{
    const QString pago = QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, Monto, cCajaCodi, cOperCode,"
        " FechaAnulacion) VALUES ('%1', '%2', '01', '005', '000001', '01', 10, %3, %4, %5)");
    Pg(pago.arg(QStringLiteral("PA1"), QStringLiteral("000007"), QStringLiteral("'05'"), QStringLiteral("1"),
                QStringLiteral("now()")));
    Pg(pago.arg(QStringLiteral("PV1"), QStringLiteral("000007"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                QStringLiteral("NULL")));
    Pg(pago.arg(QStringLiteral("PA1"), QStringLiteral("000008"), QStringLiteral("'06'"), QStringLiteral("1"),
                QStringLiteral("NULL")));
    struct Caso {
        const char* que;
        QString sql;
    };
    const std::vector<Caso> rechazadas{
        {"the number of a voided payment",
         pago.arg(QStringLiteral("PA1"), QStringLiteral("7"), QStringLiteral("'07'"), QStringLiteral("1"),
                  QStringLiteral("NULL"))},
        {"a live number, written otherwise",
         pago.arg(QStringLiteral("PV1"), QStringLiteral(" 000007"), QStringLiteral("'07'"), QStringLiteral("2"),
                  QStringLiteral("NULL"))},
        {"a second payment of a desk's operation",
         pago.arg(QStringLiteral("PA1"), QStringLiteral("000009"), QStringLiteral("'06'"), QStringLiteral("1"),
                  QStringLiteral("NULL"))},
    };
    for (const Caso& c : rechazadas) {
        QSqlQuery q(pg);
        EXPECT_FALSE(q.exec(c.sql)) << c.que;
    }
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("3"));
}

} // namespace
