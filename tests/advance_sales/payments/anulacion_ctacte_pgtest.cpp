// The void of current-account documents: a payment (both sides: the back office's
// row and the desk's operation), an advance document (refused while it has live
// payments or live consumption notes), the checks that cannot run, a void the back
// office did not make, and the dialog driven as the supervisor would.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "advance_sales/payments/fixtura_pagos.h"
#include "core/clsDBAdmin.h"
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "reprint_void/anulacion_servidor.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full_prueba.h"

using namespace teskpos;

namespace {

using prueba::EntradaDe;

// Fixture for voiding current-account documents. A test loads a document into a DocumentoCtaCte,
// asks ValidaAnulacionCtaCte whether it may go, voids it with AnularDocumentoCtaCte, and then
// looks at the back office's tables, the desk's OperacionParalela, the recorded messages and the
// printer jobs. The loaded document is a snapshot: tests keep it across changes in the databases
// to show that the check and the void look at the current rows.
class AnulacionCtaCtePg : public prueba::PagosPg {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // load the caller gets an empty document, so a test that indexes filas[0] depends on the load
    // having worked.
    DocumentoCtaCte Cargar(int tipo, const QString& serie, const QString& numero)
    {
        const CargaCtaCte c = CargarDocumentoCtaCte(tipo, serie, numero);
        EXPECT_EQ(c.estado, EstadoCargaCtaCte::Cargado);
        return c.documento.value_or(DocumentoCtaCte{});
    }
    ContextoAnulacion Contexto() { return ContextoActual(QStringLiteral("supervisora")); }
    // Gives the count as text, "0" or "1" in these tests. The condition is pasted after an AND, so
    // one with an OR needs its own parentheses, and "true" counts the voided rows of the whole
    // table.
    QString Anulado(const QString& tabla, const QString& condicion)
    {
        return PgValor(QStringLiteral("SELECT count(*) FROM ") + tabla + QStringLiteral(" WHERE FechaAnulacion IS NOT NULL AND ")
                       + condicion);
    }
};

// A cash payment of this desk: the back office's row voided, the desk's operation
// voided with its "ANULACION" row, "Se anuló el documento!" and the printout on
// printer 1 naming a PADE with its own amount.
TEST_F(AnulacionCtaCtePg, UnPagoDeLaCajaEnAmbasBases)
{
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("234.50")))
                    .bGrabado);
    prueba::Dialogos().Limpiar();
    // The number goes in as "001" here and as "1" further down, and both reach the same payment:
    // leading zeros do not matter when loading.
    const DocumentoCtaCte d = Cargar(kAnulaPago, QStringLiteral("PA5"), QStringLiteral("001"));
    EXPECT_EQ(d.columnas, (QStringList{QStringLiteral("cSerieDoc"), QStringLiteral("NroDoc"), QStringLiteral("Forma Pago"),
                                       QStringLiteral("Fecha"), QStringLiteral("Monto"), QStringLiteral("Moneda")}));
    ASSERT_EQ(d.filas.size(), 1u);
    EXPECT_EQ(d.filas[0].mid(0, 3), (QStringList{QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("Efectivo")}));
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::Correcta);

    const AnulacionCtaCte a = AnularDocumentoCtaCte(d, Contexto());
    EXPECT_TRUE(a.bAnulado);
    EXPECT_TRUE(a.bLocalAnulada);
    EXPECT_FALSE(a.bOficinaPendiente);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAnulado});
    EXPECT_EQ(Anulado(QStringLiteral("pagos"), QStringLiteral("cSerieDocPago = 'PA5'")), QStringLiteral("1"));
    // In the first row, 1|22||0|2|05|02|cajero01, operation 1 ends with cEstado 0 and points
    // through cOperCodeAnul to operation 2. Row 2 is the "ANULACION" itself, also with cEstado 0,
    // pointing to nothing and carrying the same desk, shift and user.
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cOperCode, cOperTipo, sGlosa, cEstado, cOperCodeAnul, cCajaCodi, cTurnoCodi, "
                                        "cUserDesc FROM OperacionParalela ORDER BY cOperCode")),
              (QStringList{QStringLiteral("1|22||0|2|05|02|cajero01"), QStringLiteral("2|22|ANULACION|0|0|05|02|cajero01")}));
    // Both databases committed, so no work is left owed to the back office.
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    const QStringList impresos = Trabajos(1);
    ASSERT_EQ(impresos.size(), 1);
    // The paper carries exactly the text returned in sConstancia, so the line checks below hold
    // for the printout as well.
    EXPECT_EQ(impresos[0], a.sConstancia);
    // Splitting into lines makes contains() compare each one whole: a space more or less in the
    // margin or in the padding fails the test.
    const QStringList lineas = a.sConstancia.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("                  PADE")));
    // The amount ends at column 38: 12 characters of label and sign, 19 spaces and the 7 of
    // "*234.50". The dollar lines in the tests below keep the same width, for instance 12 + 20 + 6
    // for "*40.25".
    EXPECT_TRUE(lineas.contains(QStringLiteral("CASH/TL  S/.") + QString(19, QLatin1Char(' ')) + QStringLiteral("*234.50")));
    // The number is printed with seven digits, one more than the six the pagos table holds.
    EXPECT_TRUE(lineas.contains(QStringLiteral("          Documento:PA5-0000001")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("Supervisor: supervisor ")));
    // The document's balance is whole again.
    EXPECT_EQ(CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"))->lblSaldoSoles,
              QStringLiteral("840.00"));

    // Voided once: not again.
    prueba::Dialogos().Limpiar();
    // Two separate guards: a new load no longer finds the voided payment, while the document
    // loaded before the void is still in hand and has to be stopped by the check.
    EXPECT_EQ(CargarDocumentoCtaCte(kAnulaPago, QStringLiteral("PA5"), QStringLiteral("1")).estado, EstadoCargaCtaCte::NoExiste);
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::YaAnulado);
}

// A payment another desk took in dollars: only the back office's row is voided,
// and the printout pairs the dollar sign with the payment's own amount.
TEST_F(AnulacionCtaCtePg, UnPagoDeOtraCajaSoloEnLaOficinaCentral)
{
    // Written straight into the back office as desk 03's payment, with its operation code 12, so
    // this desk's file has no operation to match it. Moneda 'E' is the code that prints with the
    // dollar sign.
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES ('PV3', '000045', '02', '005', "
                      "'000001', 1, '02', '2031-05-03', 40.25, 'E', 3.75, '03', 12)"));
    const DocumentoCtaCte d = Cargar(kAnulaPago, QStringLiteral("PV3"), QStringLiteral("45"));
    // A void without its local half still counts as done: bAnulado speaks for the back office's
    // row, bLocalAnulada for the desk's operation.
    const AnulacionCtaCte a = AnularDocumentoCtaCte(d, Contexto());
    EXPECT_TRUE(a.bAnulado);
    EXPECT_FALSE(a.bLocalAnulada);
    // Zero rows means that no "ANULACION" row was added here either, which would have belonged to
    // a sale this desk never made.
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringList{QStringLiteral("0")});
    const QStringList lineas = a.sConstancia.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("                  PADV")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("CASH/TL  $  ") + QString(20, QLatin1Char(' ')) + QStringLiteral("*40.25")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("          Documento:PV3-0000045")));
}

// An advance document is refused while a payment of it lives, then voided once
// its payments are voided; the printout names the document's own kind.
TEST_F(AnulacionCtaCtePg, UnDocumentoConPagosVivosNoSeAnula)
{
    // Leaves a live payment of 10.00 dollars on document 02 005-000001, the BADE with sale code 2.
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaDolares, QStringLiteral("10.00")))
                    .bGrabado);
    const DocumentoCtaCte d = Cargar(kAnulaBADE, QStringLiteral("005"), QStringLiteral("1"));
    EXPECT_EQ(d.filas[0].mid(0, 3), (QStringList{QStringLiteral("TORRES VEGA LUIS"), QStringLiteral("Norte"),
                                                 QStringLiteral("Dolares")}));
    // Column 6 is TotalPagos, kept in soles even for a document in dollars: the 10.00 dollars paid
    // appear as 37.42, a rate of 3.742.
    EXPECT_EQ(d.filas[0].value(6), QStringLiteral("37.42"));
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::PagosVivos);
    EXPECT_EQ(MensajeRevisionCtaCte(RevisionCtaCte::PagosVivos), kMensajePagosVivos);
    // Even past the checks, the void itself looks again.
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(AnularDocumentoCtaCte(d, Contexto()).bAnulado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagosVivos});
    // A refusal leaves nothing behind: the sale stays live and nothing is printed.
    EXPECT_EQ(Anulado(QStringLiteral("venta01"), QStringLiteral("cCodVta = 2")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos(1).isEmpty());

    // Once its payment is voided the document is free. The same d is checked again without a new
    // load, so the answer has to come from the payments as they are now, not from the 37.42 it was
    // loaded with.
    ASSERT_TRUE(AnularDocumentoCtaCte(Cargar(kAnulaPago, QStringLiteral("PA5"), QStringLiteral("1")), Contexto()).bAnulado);
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::Correcta);
    const AnulacionCtaCte a = AnularDocumentoCtaCte(d, Contexto());
    EXPECT_TRUE(a.bAnulado);
    EXPECT_EQ(Anulado(QStringLiteral("venta01"), QStringLiteral("cCodVta = 2")), QStringLiteral("1"));
    const QStringList lineas = a.sConstancia.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("                  BADE")));
    // A document in dollars prints its dollar total, 101.42, and not the 379.50 soles of the same
    // sale.
    EXPECT_TRUE(lineas.contains(QStringLiteral("CASH/TL  $  ") + QString(19, QLatin1Char(' ')) + QStringLiteral("*101.42")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("          Documento:005-0000001")));
    EXPECT_EQ(CargarDocumentoCtaCte(kAnulaBADE, QStringLiteral("005"), QStringLiteral("1")).estado,
              EstadoCargaCtaCte::NoExiste);
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::YaAnulado);
}

// What the void finds while it holds the document or the payment locked is told
// once its transactions have ended: while the supervisor reads it, another desk
// takes the lock at once. A document with a live payment, a liquidated one, and a
// payment whose desk side fails (its back office's row is left live).
TEST_F(AnulacionCtaCtePg, OtraCajaNoEsperaMientrasSeLeeLoQueLaAnulacionEncontro)
{
    // This payment serves two cases: it is the live payment that holds back the BADE, and the PA5
    // payment whose void fails on the desk's side.
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaDolares, QStringLiteral("10.00")))
                    .bGrabado);
    // NOWAIT makes PostgreSQL fail at once when the row is locked. A plain FOR UPDATE would wait
    // for a lock held by this same thread, and the test would hang instead of failing.
    const QString bloquearVenta =
        QStringLiteral("SELECT cCodVta FROM venta01 WHERE cCodVta = %1 FOR UPDATE NOWAIT");
    // One refusal to provoke. documento is a function so that its preparation (the liquidation,
    // the trigger) runs when the case's turn comes and not while the list is being built; bloqueo
    // is the lock another desk would ask for on the row concerned.
    struct Caso {
        const char* que;
        std::function<DocumentoCtaCte()> documento;
        QString bloqueo;
        std::optional<QString> mensaje; // none: the database's own words
    };
    const std::vector<Caso> casos{
        {"a document with a live payment", [&] { return Cargar(kAnulaBADE, QStringLiteral("005"), QStringLiteral("1")); },
         bloquearVenta.arg(2), kMensajePagosVivos},
        {"a liquidated document",
         [&] {
             // Done before the load, so the document is already liquidated when the void reads it
             // under lock.
             Pg(QStringLiteral("UPDATE venta01 SET bLiquidado = 1 WHERE cCodVta = 1"));
             return Cargar(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1"));
         },
         bloquearVenta.arg(1), kMensajeLiquidadoCtaCte},
        {"a payment whose desk side fails",
         [&] {
             // The payment is already registered, so the next insert to hit this trigger is the
             // void's "ANULACION" row. Being TEMP, the trigger belongs to this connection and is
             // not stored in the desk's file.
             EXPECT_TRUE(DBAdmin().EjecutarSentencia(
                 CnnLocal(),
                 QStringLiteral("CREATE TEMP TRIGGER falla_local BEFORE INSERT ON main.OperacionParalela"
                                " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"),
                 true));
             return Cargar(kAnulaPago, QStringLiteral("PA5"), QStringLiteral("1"));
         },
         QStringLiteral("SELECT IDPAGO FROM pagos WHERE cSerieDocPago = 'PA5' FOR UPDATE NOWAIT"), std::nullopt},
    };
    // Must be a connection of its own: PostgreSQL lets a session lock again the rows it already
    // holds, so trying from the void's connection would prove nothing.
    QSqlDatabase otra = prueba::ConectarPg(base);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const DocumentoCtaCte d = c.documento();
        prueba::Dialogos().Limpiar();
        QStringList bloqueos;
        // Runs as each message is shown, the moment when the supervisor would be reading it, and
        // keeps what the attempt to lock gave back.
        prueba::Dialogos().AlMostrar(
            [&](const prueba::DialogoRegistrado&) { bloqueos << prueba::BloqueoDeOtraCaja(otra, c.bloqueo); });
        EXPECT_FALSE(AnularDocumentoCtaCte(d, Contexto()).bAnulado);
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        if (c.mensaje) {
            EXPECT_EQ(mensajes, QStringList{*c.mensaje});
        } else {
            ASSERT_FALSE(mensajes.isEmpty());
            EXPECT_TRUE(mensajes.first().contains(QStringLiteral("disco lleno"))) << mensajes.first().toStdString();
        }
        // One empty text per message: the lock was obtained each time. Comparing against the
        // number of messages also catches a message for which the attempt never ran.
        EXPECT_EQ(bloqueos, QStringList(mensajes.size(), QString()));
    }
    // The temp. prefix is needed because the trigger lives in SQLite's temp schema, not in main
    // with its table.
    DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DROP TRIGGER IF EXISTS temp.falla_local"), false);
    EXPECT_EQ(Anulado(QStringLiteral("venta01"), QStringLiteral("true")), QStringLiteral("0"));
    EXPECT_EQ(Anulado(QStringLiteral("pagos"), QStringLiteral("true")), QStringLiteral("0"));
    // A lone "1" says two things: the payment's operation is still live, and the failed void left
    // no second row, which would have shown as a list with a comma.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cEstado) FROM OperacionParalela")), QStringLiteral("1"));
    // A void that fails before any commit owes nothing, unlike the one that fails between the two
    // commits, tested further down.
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_TRUE(Trabajos(1).isEmpty());
    otra.close();
}

// A consumption note of this desk drawn on the factura, still live, refuses its
// void; voided, it no longer does.
TEST_F(AnulacionCtaCtePg, UnaNotaDeConsumoVivaImpideLaAnulacion)
{
    // The note is tied to the factura by txtTX, which holds the sale code (1) and not the printed
    // series and number.
    VentaFull nc = prueba::OperacionFull(kTipoNC);
    nc.txtTX = QStringLiteral("1"); // the factura's sale code
    prueba::LineaFull(nc, 17, QStringLiteral("HOT DOG"), 2, 7.5);
    CalculaTotales(nc);
    const ResultadoRegistroFull r = RegistrarOperacionFull(nc, nullptr);
    ASSERT_TRUE(r.bGrabada);
    const DocumentoCtaCte d = Cargar(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1"));
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::NotasVivas);

    // Changes nothing but cOperCodeAnul, and only in the desk's file. That alone turns the answer
    // to Correcta, so the check counts a note as live by that field and looks for it in this
    // desk's own operations.
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCodeAnul = 99 WHERE cOperCode = %1").arg(r.nOperCode));
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::Correcta);
}

// A check that cannot run refuses the void; a void the back office did not make
// (the row voided meanwhile by another desk) is not reported as done.
TEST_F(AnulacionCtaCtePg, LoQueNoSePuedeComprobarOHacerNoSeDaPorHecho)
{
    // Loaded while still live: after the update below a load would answer NoExiste and there would
    // be no document to try to void.
    const DocumentoCtaCte d = Cargar(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1"));
    Pg(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE cCodVta = 1"));
    prueba::Dialogos().Limpiar();
    const AnulacionCtaCte a = AnularDocumentoCtaCte(d, Contexto());
    EXPECT_FALSE(a.bAnulado);
    // The void changed no row in the back office, so it says it was not done, and no printout
    // comes out for it.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoAnulado});
    EXPECT_TRUE(Trabajos(1).isEmpty());

    // Made live again so that the refusal below can only come from the lost connection. The
    // servers are stopped before the string changes, so that the check has to connect anew with
    // the unreachable one.
    Pg(QStringLiteral("UPDATE venta01 SET FechaAnulacion = NULL WHERE cCodVta = 1"));
    DetenerServidores();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(ValidaAnulacionCtaCte(d), RevisionCtaCte::NoSePudo);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1); // the connection's message
    // Still without a server, "1x" is answered as a bad number: the number is examined before the
    // database is needed.
    EXPECT_EQ(CargarDocumentoCtaCte(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1x")).estado,
              EstadoCargaCtaCte::NumeroNoValido);
}

// The back office fails its commit after the desk voided its operation: the void
// is owed and completed once.
TEST_F(AnulacionCtaCtePg, UnaFallaEntreLosDosCommitsDeLaAnulacion)
{
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("100.00")))
                    .bGrabado);
    Pg(QStringLiteral("CREATE FUNCTION fn_caida() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'oficina central sin espacio'; END $$"));
    // A deferred constraint trigger runs at COMMIT, not at the UPDATE. The void's update therefore
    // goes through, the desk commits, and the back office fails last. An ordinary trigger would
    // fail at the update and never reach the gap between the two commits.
    Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER tr_caida AFTER UPDATE ON pagos DEFERRABLE INITIALLY DEFERRED "
                      "FOR EACH ROW EXECUTE FUNCTION fn_caida()"));
    prueba::Dialogos().Limpiar();
    const AnulacionCtaCte a = AnularDocumentoCtaCte(Cargar(kAnulaPago, QStringLiteral("PA5"), QStringLiteral("1")), Contexto());
    // Reported as voided although the back office's row is still live: the desk's half is
    // committed and cannot be taken back, so the rest is recorded as pending work and
    // bOficinaPendiente says so.
    EXPECT_TRUE(a.bAnulado);
    EXPECT_TRUE(a.bLocalAnulada);
    EXPECT_TRUE(a.bOficinaPendiente);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 2);
    EXPECT_EQ(Anulado(QStringLiteral("pagos"), QStringLiteral("true")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = 1")), QStringLiteral("0"));
    ASSERT_EQ(TrabajosPendientes(kTrabajoAnulaPagoCuenta).size(), 1);

    Pg(QStringLiteral("DROP TRIGGER tr_caida ON pagos"));
    // With the cause gone, the pending void is completed. The second run finds nothing to do,
    // which shows that the job was removed and is not applied twice.
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_EQ(Anulado(QStringLiteral("pagos"), QStringLiteral("true")), QStringLiteral("1"));
}

// The dialog: a payment voided elsewhere refuses the opening; a FADE is loaded,
// locked, confirmed and authorised as the supervisor would.
TEST_F(AnulacionCtaCtePg, ElDialogoComoLoUsaElSupervisor)
{
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, FechaAnulacion) VALUES ('PA1', '000009', '01', '005', "
                      "'000001', 1, '01', '2031-05-03', 40, 'N', 3.75, now())"));
    {
        prueba::Dialogos().Limpiar();
        // Given a series and number, the dialog loads in its constructor. A failed load leaves it
        // not open, so callers must look at Abierta() before showing it.
        frmAnularTransaccionCtaCte w(kAnulaPago, QStringLiteral("PA1"), QStringLiteral("000009"));
        EXPECT_FALSE(w.Abierta());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMensajeDocumentoNoExiste, kMensajeYaAnuladoCtaCte}));
    }

    prueba::Dialogos().Limpiar();
    // Given just the kind, it opens empty for the document to be typed, with the kind fixed: the
    // list shows FADE and cannot be changed.
    frmAnularTransaccionCtaCte w(kAnulaFADE);
    ASSERT_TRUE(w.Abierta());
    w.show();
    auto* serie = w.findChild<QLineEdit*>(QStringLiteral("txtSerie"));
    auto* numero = w.findChild<QLineEdit*>(QStringLiteral("txtNumero"));
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("cboTipoDocumento"))->currentText(), QStringLiteral("FADE"));
    EXPECT_FALSE(w.findChild<QComboBox*>(QStringLiteral("cboTipoDocumento"))->isEnabled());
    // Aceptar before a load.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCargueDocumento});
    QTest::keyClicks(serie, QStringLiteral("005"));
    QTest::keyClicks(numero, QStringLiteral("1a"));
    QTest::keyClick(numero, Qt::Key_Return);
    // A rejected number loads nothing and leaves the boxes open for correction, which is why the
    // test can clear and type again.
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), kMensajeNumeroNoValido);
    numero->clear();
    QTest::keyClicks(numero, QStringLiteral("001"));
    QTest::keyClick(numero, Qt::Key_Return);
    ASSERT_TRUE(w.Cargado().has_value());
    EXPECT_EQ(w.findChild<QTableWidget*>(QStringLiteral("dgdDetalle"))->item(0, 0)->text(), QStringLiteral("QUISPE MAMANI ROSA"));
    // Series, number and "Cargar" are locked after a load, so the document voided is the one on
    // view and not one typed afterwards.
    EXPECT_FALSE(serie->isEnabled());
    EXPECT_FALSE(numero->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdCargar"))->isEnabled());

    // Answering No ends the attempt: the window stays open and the sale stays live. No
    // prueba::Supervisor is ready for this click, as the question comes before the authorisation.
    prueba::Dialogos().ResponderSiNo(false);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Anulado(QStringLiteral("venta01"), QStringLiteral("cCodVta = 1")), QStringLiteral("0"));

    prueba::Dialogos().Limpiar();
    // Enter takes the question's default answer, which is Si as checked below, so here it confirms
    // the void.
    prueba::Dialogos().ResponderEnter();
    {
        // Has to exist before the click: the click does not return until the question, the
        // authorisation and the void are over.
        prueba::Supervisor supervisor(true);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_FALSE(w.isVisible());
    // Exactly two messages, the question and then the result.
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kPreguntaAnular);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Confirme"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].defecto, RespuestaDefecto::Si);
    EXPECT_EQ(prueba::Dialogos().Registro()[1].texto, kMensajeAnulado);
    EXPECT_EQ(Anulado(QStringLiteral("venta01"), QStringLiteral("cCodVta = 1")), QStringLiteral("1"));
    EXPECT_TRUE(w.Resultado().sConstancia.contains(QStringLiteral("Supervisor: supervisor \r\n")));
    EXPECT_TRUE(w.Resultado().sConstancia.contains(QStringLiteral("                  FADE\r\n")));
}

// What the dialog shows of what it loaded, whole: a cash payment of 3.00 (its
// amount with its cents) and a receipt in dollars (its totals), each column as
// wide as its header and its cells need.
TEST_F(AnulacionCtaCtePg, ElDialogoMuestraLoCargadoEntero)
{
    ASSERT_TRUE(Pagar(EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                kMonedaSoles, QStringLiteral("3.00")))
                    .bGrabado);
    // Has no condition, so it depends on the payment just made being the only row in pagos.
    const qint64 idPago = PgValor(QStringLiteral("SELECT IDPAGO FROM pagos")).toLongLong();
    // One way of opening the dialog and what its grid must hold. visibles is how many columns,
    // from the left, are on view; those after it are hidden but still filled.
    struct Caso {
        const char* que;
        std::function<std::unique_ptr<frmAnularTransaccionCtaCte>()> abrir;
        QStringList cabeceras;
        QStringList fila;
        int visibles;
    };
    const std::vector<Caso> casos{
        {"the payment of the row chosen",
         [idPago] {
             // The row's id finds the payment: the series passed here is PA1, while this desk's
             // cash payments come out as PA5 in the tests above.
             return std::make_unique<frmAnularTransaccionCtaCte>(QStringLiteral("PA1"), QStringLiteral("000001"), idPago);
         },
         {QStringLiteral("cSerieDoc"), QStringLiteral("NroDoc"), QStringLiteral("Forma Pago"), QStringLiteral("Fecha"),
          QStringLiteral("Monto"), QStringLiteral("Moneda")},
         {QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("Efectivo"), QStringLiteral("06/05/2031"),
          QStringLiteral("3.00"), QStringLiteral("Soles")},
         6},
        {"a receipt typed",
         [] {
             // Opened empty and filled in by keyboard; Return in the number box does the load. The
             // window is handed over through unique_ptr because a Qt widget cannot be copied.
             auto w = std::make_unique<frmAnularTransaccionCtaCte>(kAnulaBADE);
             QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("txtSerie")), QStringLiteral("005"));
             auto* numero = w->findChild<QLineEdit*>(QStringLiteral("txtNumero"));
             QTest::keyClicks(numero, QStringLiteral("1"));
             QTest::keyClick(numero, Qt::Key_Return);
             return w;
         },
         {QStringLiteral("Cliente"), QStringLiteral("Local"), QStringLiteral("Moneda"), QStringLiteral("TotVta"),
          QStringLiteral("TotVtaUSD"), QStringLiteral("FechaEmision"), QStringLiteral("TotalPagos")},
         {QStringLiteral("TORRES VEGA LUIS"), QStringLiteral("Norte"), QStringLiteral("Dolares"), QStringLiteral("379.50"),
          QStringLiteral("101.42"), QStringLiteral("02/05/2031"), QStringLiteral("0.00")},
         6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        prueba::Dialogos().Limpiar();
        const std::unique_ptr<frmAnularTransaccionCtaCte> w = c.abrir();
        ASSERT_TRUE(w->Abierta()) << prueba::Dialogos().Textos().join(u'|').toStdString();
        ASSERT_TRUE(w->Cargado().has_value());
        w->show();
        auto* grilla = w->findChild<QTableWidget*>(QStringLiteral("dgdDetalle"));
        // These two must stop the test on failure, since the loop below reads the header and cell
        // items without checking that they exist.
        ASSERT_EQ(grilla->columnCount(), c.cabeceras.size());
        ASSERT_EQ(grilla->rowCount(), 1);
        QStringList cabeceras;
        QStringList fila;
        for (int i = 0; i < grilla->columnCount(); ++i) {
            cabeceras << grilla->horizontalHeaderItem(i)->text();
            fila << grilla->item(0, i)->text();
            // For the receipt, 6 of its 7 columns are visible, so index 6, TotalPagos, must be
            // hidden. Its header and text were collected just above and are still compared after
            // the loop.
            EXPECT_EQ(grilla->isColumnHidden(i), i >= c.visibles) << i;
            // A hidden column has width 0 in Qt and would fail both width checks.
            if (grilla->isColumnHidden(i))
                continue;
            // Neither its header nor its cell is cut.
            EXPECT_GE(grilla->columnWidth(i), grilla->horizontalHeader()->sectionSizeHint(i)) << cabeceras.last().toStdString();
            // The cast is needed because sizeHintForColumn is public in QAbstractItemView but
            // protected in QTableView.
            EXPECT_GE(grilla->columnWidth(i), static_cast<QAbstractItemView*>(grilla)->sizeHintForColumn(i))
                << fila.last().toStdString();
        }
        EXPECT_EQ(cabeceras, c.cabeceras);
        EXPECT_EQ(fila, c.fila);
    }
}

} // namespace
