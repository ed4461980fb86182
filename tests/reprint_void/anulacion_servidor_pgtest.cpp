// The void of back-office documents: an invoice or receipt of the desk (refused
// while it has live payments), and a payment on account of today with the desk's
// copy and the customer's points.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion_servidor.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/frmAnulaTransaccionSQL.h"

using namespace teskpos;

namespace {

// Each test gets its own back-office and customer databases, made from templates, beside the desk
// that caja provides. SetUp points the program's connection strings at them, so the code under
// test opens its own connections while the tests prepare and inspect rows through logistica and
// cliente.
class AnulacionServidorPg : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    QSqlDatabase logistica;
    QSqlDatabase cliente;

    void SetUp() override
    {
        const QString baseLogistica = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        const QString baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        logistica = prueba::ConectarPg(baseLogistica);
        cliente = prueba::ConectarPg(baseCliente);
        // A fixed now() in public, so that a date written by the back office can be told from the
        // desk's own clock and compared to the second.
        Pg(logistica, QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                                     "$$ SELECT timestamptz '2031-05-06 07:08:09' $$"));
        // PostgreSQL looks in pg_catalog first unless the path names it, so it is named after
        // public to let the fixed now() win. The setting reaches sessions opened from here on:
        // those of the program, not the connection already held in logistica.
        Pg(logistica, QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(baseLogistica));
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(baseLogistica);
        e.psCnnCliente = prueba::CadenaServidor(baseCliente);
        e.pbClienteFueraLinea = false;
        // Desk 05: its documents' series end in 05 (a payment's in 5).
        const QString venta = QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, "
                                             "IdLocal, fechaemision, FechaAnulacion) VALUES (%1, '%2', '%3', '%4', '05', '10', 1, "
                                             "'2031-05-01 10:00:00', %5)");
        // Sales 1 and 2 are the desk's live documents. Sale 3 has the same cCodCaja but a series
        // ending in 06, so the series alone sets it apart; sale 4 is already voided. The last
        // value goes in unquoted, which lets it be NULL or a date with its own quotes.
        Pg(logistica, venta.arg(1).arg(QStringLiteral("02"), QStringLiteral("B005"), QStringLiteral("000010"), QStringLiteral("NULL")));
        Pg(logistica, venta.arg(2).arg(QStringLiteral("01"), QStringLiteral("F005"), QStringLiteral("000011"), QStringLiteral("NULL")));
        Pg(logistica, venta.arg(3).arg(QStringLiteral("02"), QStringLiteral("B006"), QStringLiteral("000012"), QStringLiteral("NULL")));
        Pg(logistica, venta.arg(4).arg(QStringLiteral("02"), QStringLiteral("B005"), QStringLiteral("000013"), QStringLiteral("'2031-05-02'")));
        // One line of 2 x 25 for each sale, the 50.00 that the preview shows as total.
        for (int codigo : {1, 2, 3, 4})
            Pg(logistica, QStringLiteral("INSERT INTO venta02 (cCodVta, NroItem, cCodArtic, sProdDscCrta, nPrecioOrig, nQtdVendida) "
                                         "VALUES (%1, 1, '000001', 'ENT ADULTO', 25, 2)")
                              .arg(codigo));
        // Works whether or not the template already has the payment form 01; its name is checked
        // later on a loaded payment.
        Pg(logistica, QStringLiteral("INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago) VALUES ('01', 'EFECTIVO SOLES') "
                                     "ON CONFLICT (cCodTipoPago) DO UPDATE SET vDscTipoPago = EXCLUDED.vDscTipoPago"));
    }
    void TearDown() override
    {
        logistica.close();
        cliente.close();
    }

    // ASSERT_TRUE leaves this helper, not the test that called it: a failed statement is reported
    // and the test goes on.
    static void Pg(QSqlDatabase& bd, const QString& sql)
    {
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // ASSERT macros need a void function, so a failure is added by hand here. An empty string can
    // mean NULL, no row or a failed query; the last is also reported.
    static QString PgValor(QSqlDatabase& bd, const QString& sql)
    {
        QSqlQuery q(bd);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0).toString() : QString();
    }
    // "-" is a live document; a code that does not exist gives an empty string, so the two cannot
    // be confused.
    QString Anulado(int codigo)
    {
        return PgValor(logistica, QStringLiteral("SELECT coalesce(to_char(FechaAnulacion, 'YYYY-MM-DD HH24:MI:SS'), '-') "
                                                 "FROM venta01 WHERE cCodVta = %1")
                                      .arg(codigo));
    }
    // A payment of today on the back office; its key.
    QString Pago(const QString& serie, const QString& numero, const QString& documento, const QString& anulado = QStringLiteral("NULL"))
    {
        // CURRENT_DATE is a keyword that the search path does not touch, so the payment bears the
        // server's real date, although voids are stamped in 2031. The document paid is a receipt
        // of series B005, and anulado is SQL text: NULL or a quoted date.
        Pg(logistica, QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, FechaPago, "
                                     "Monto, Moneda, nTipoCambio, cClieCode, idLocal, FechaAnulacion) "
                                     "VALUES ('%1', '%2', '02', 'B005', '%3', '01', CURRENT_DATE, 150, 'N', 3.75, 10, 1, %4)")
                          .arg(serie, numero, documento, anulado));
        // The highest key is the row just inserted, as long as keys grow and nobody else writes to
        // this test's database.
        return PgValor(logistica, QStringLiteral("SELECT max(IDPAGO) FROM pagos"));
    }
};

// The window opens on the latest live invoice or receipt of the desk and offers
// only that mode; its preview is the server variant.
TEST_F(AnulacionServidorPg, AbreConElUltimoDocumentoDeLaCaja)
{
    prueba::Dialogos().Limpiar();
    frmAnulaTransaccionSQL w;
    ASSERT_TRUE(w.Transaccion().has_value());
    // Sale 4 is voided and sale 3 belongs to another series, which leaves 2 as the latest.
    EXPECT_EQ(w.Transaccion()->clave, 2);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtSerie"))->text(), QStringLiteral("F005"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtNumero"))->text(), QStringLiteral("000011"));
    // The window is never shown, so isVisible() would be false for any child; isVisibleTo tells
    // whether the box itself is hidden.
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkAlterno"))->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("chkAlterno"))->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.TextoVista().contains(QStringLiteral("TOTAL :                         *50.00")));
    // The number is stored with six digits and printed with seven.
    EXPECT_TRUE(w.TextoVista().contains(QStringLiteral("Documento:F005-0000011")));
}

// A receipt with a live payment is refused before the supervisor is asked; once
// its payments are voided it is voided on the back office only, and printed.
TEST_F(AnulacionServidorPg, UnDocumentoConPagosNoSeAnula)
{
    // A live payment of receipt 000010, which is sale 1.
    Pago(QStringLiteral("PA05"), QStringLiteral("1"), QStringLiteral("000010"));
    frmAnulaTransaccionSQL w;
    w.findChild<QLineEdit*>(QStringLiteral("txtSerie"))->setText(QStringLiteral("B005"));
    // Typed without its zeros: the search compares numbers, so 10 finds 000010.
    w.findChild<QLineEdit*>(QStringLiteral("txtNumero"))->setText(QStringLiteral("10"));
    w.BuscarDocumento();
    ASSERT_TRUE(w.Transaccion().has_value());
    ASSERT_EQ(w.Transaccion()->clave, 1);
    // Row counts of both desk tables, compared again at the end to show that voiding a back-office
    // receipt adds or removes nothing on the desk.
    const QString filasLocales = caja.Valor(QStringLiteral("SELECT (SELECT count(*) FROM Operacion) || ',' || "
                                                           "(SELECT count(*) FROM OperacionParalela)"));
    QPushButton* anular = w.findChild<QPushButton*>(QStringLiteral("cmdAnular"));
    {
        prueba::Dialogos().Limpiar();
        prueba::SupervisorPrueba supervisor(true);
        w.cmdAnular_Click();
        EXPECT_EQ(supervisor.Vistas(), 0);
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeRegistraPagos);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Mensaje"));
        EXPECT_EQ(Anulado(1), QStringLiteral("-"));
        // The button has to stay usable after a refusal, since the same window is used again
        // below.
        EXPECT_TRUE(anular->isEnabled());
    }
    // The payments are voided behind the window's back and the document is not searched again, so
    // the next click succeeds only if it asks the back office about payments anew.
    Pg(logistica, QStringLiteral("UPDATE pagos SET FechaAnulacion = '2031-05-03'"));
    {
        prueba::Dialogos().Limpiar();
        prueba::SupervisorPrueba supervisor(true);
        w.cmdAnular_Click();
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_EQ(Anulado(1), QStringLiteral("2031-05-06 07:08:09"));
    // The document voided earlier keeps its own date: the update reached one row.
    EXPECT_EQ(Anulado(4), QStringLiteral("2031-05-02 00:00:00"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAnulado});
    EXPECT_FALSE(anular->isEnabled());
    // Invoices and receipts print on printer 1, payments on printer 2.
    ASSERT_EQ(caja.Trabajos(1).size(), 1);
    EXPECT_TRUE(caja.Trabajos(1)[0].contains(QStringLiteral("Documento:B005-0000010")));
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT (SELECT count(*) FROM Operacion) || ',' || (SELECT count(*) FROM OperacionParalela)")),
              filasLocales);
}

// A document the back office does not void (already voided) is not said to be
// voided and gets no printout.
TEST_F(AnulacionServidorPg, SoloSeDiceAnuladoCuandoSeAnulo)
{
    // Starts as true, so the check at the end passes only if a call has cleared it.
    bool fallo = true;
    // A voided document still loads by its key; the refusal comes from the registration, which
    // finds no live row to void.
    const std::optional<TransaccionServidor> t = CargarDocumentoServidor(4, false, &fallo);
    ASSERT_TRUE(t.has_value());
    prueba::Dialogos().Limpiar();
    const AnulacionHecha h =
        RegistrarAnulacionServidor(*t, ArmarVistaAnulacion(DatosVistaServidor(*t)), ContextoActual(QStringLiteral("s")));
    EXPECT_EQ(h.resultado, ResultadoAnulacion::Detenida);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoAnulado});
    EXPECT_TRUE(caja.Trabajos(1).isEmpty());
    // Another desk's document does not load here.
    EXPECT_FALSE(CargarDocumentoServidor(3, false, &fallo).has_value());
    // No document and no failure: an empty result for another desk's key is told apart from a
    // query that could not run.
    EXPECT_FALSE(fallo);
}

// A payment of today: the back office's row, the desk's copy voided with its void
// row and without its money row, the customer's points of that document taken
// back, the printout on printer 2.
TEST_F(AnulacionServidorPg, PagoDeHoyConSuCopiaYSusPuntos)
{
    const QString clave = Pago(QStringLiteral("PA5"), QStringLiteral("15"), QStringLiteral("000010"));
    // A second payment on the same receipt, which must stay live when 15 is voided.
    Pago(QStringLiteral("PA5"), QStringLiteral("16"), QStringLiteral("000010"));
    // The desk's copy is tied to the payment by document type, series and number; its code 7 is
    // local and has nothing to do with the back office's key.
    prueba::DeskAnulacion::Paralela copia;
    copia.codigo = 7;
    copia.tipo = 22;
    copia.docTipo = QStringLiteral("12");
    copia.serie = QStringLiteral("PA5");
    copia.numero = 15;
    caja.GrabarParalela(copia);
    caja.DineroDe(copia, 150);
    // The balance of 20 includes the 8 points credited by PA5-15, so taking them back must leave
    // 12.
    Pg(cliente, QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, iTipo, nPuntCant) VALUES (10, 1, 'X', 1, 20)"));
    Pg(cliente, QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nPuntCant, cDocTipo, cDocSerie, "
                               "cDocCodigo) VALUES (10, 1, 1, 8, '12', 'PA5', 15)"));
    // A rule that would give another figure: 150 holds 7 whole blocks of 20, at 2 points each 14,
    // which would leave a balance of 6 instead of 12.
    Pg(cliente, QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 20, 2)"));

    const BusquedaServidor encontrados = BuscarDocumentoServidor(true, {QStringLiteral("PA5"), QStringLiteral("15")});
    ASSERT_TRUE(encontrados.has_value());
    ASSERT_EQ(encontrados->size(), 1u);
    EXPECT_EQ(QString::number(encontrados->front().clave), clave);
    bool fallo = true;
    const std::optional<TransaccionServidor> t = CargarDocumentoServidor(encontrados->front().clave, true, &fallo);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->iTipoOperacion, kOperPADE);
    // The payment row stores the code 01; the name comes from tipoformapago.
    EXPECT_EQ(t->sFormaPago, QStringLiteral("EFECTIVO SOLES"));
    prueba::Dialogos().Limpiar();

    const AnulacionHecha h =
        RegistrarAnulacionServidor(*t, ArmarVistaAnulacion(DatosVistaServidor(*t)), ContextoActual(QStringLiteral("supervisora")));

    ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(PgValor(logistica, QStringLiteral("SELECT string_agg(NroDocPago || ':' || coalesce(to_char(FechaAnulacion, "
                                                "'YYYY-MM-DD HH24:MI:SS'), '-'), ' ' ORDER BY IDPAGO) FROM pagos")),
              QStringLiteral("15:2031-05-06 07:08:09 16:-"));
    // The void is a row of its own on the desk, of the same type 22, and carries the back office's
    // time, not the desk's.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT cOperTipo || ',' || sGlosa || ',' || cEstado || ',' || dOperFech FROM "
                                        "OperacionParalela WHERE cOperCode = %1")
                             .arg(h.nCodigoAnulacion)),
              QStringLiteral("22,ANULACION,0,2031-05-06 07:08:09"));
    // The copy goes to state 0 and points to the void's row, which links the two.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT cEstado || ',' || cOperCodeAnul FROM OperacionParalela WHERE cOperCode = 7")),
              QStringLiteral("0,%1").arg(h.nCodigoAnulacion));
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = 7")), QStringLiteral("0"));
    // What the document credited comes off with its accrual (8 points), whatever
    // its 150.00 would earn under the rule now (14).
    EXPECT_EQ(PgValor(cliente, QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 10")), QStringLiteral("12"));
    EXPECT_EQ(PgValor(cliente, QStringLiteral("SELECT COUNT(*) FROM Acumulacion_Punto")), QStringLiteral("0"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAnulado});
    ASSERT_EQ(caja.Trabajos(2).size(), 1);
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(2)[0]), h.sConstancia);
    // The printout cuts the name of the payment form to seven characters.
    EXPECT_TRUE(h.sConstancia.contains(QStringLiteral("EFECTIV  S/.                   *150.00")));
    EXPECT_TRUE(h.sConstancia.contains(QStringLiteral("          TRANSACCION ANULADA\r\n cajero01 ")));
}

// A payment in a series the park gave the desk (PA05, which ends in its number as
// the window asks): the desk's copy voided and the points taken back are those of
// that series; the desk's document of the same number in its first-use series
// (PA5-15) is left as it was.
TEST_F(AnulacionServidorPg, UnPagoDeUnaSerieDelParqueAnulaSuCopiaDeEsaSerie)
{
    const QString clave = Pago(QStringLiteral("PA05"), QStringLiteral("15"), QStringLiteral("000010"));
    // Two copies alike in type, number and amount; the series is what tells them apart, so a match
    // by number alone would void the wrong one or both.
    for (const auto& [codigo, serie] : {std::pair{7, "PA05"}, std::pair{8, "PA5"}}) {
        prueba::DeskAnulacion::Paralela copia;
        copia.codigo = codigo;
        copia.tipo = 22;
        copia.docTipo = QStringLiteral("12");
        copia.serie = QString::fromLatin1(serie);
        copia.numero = 15;
        caja.GrabarParalela(copia);
        caja.DineroDe(copia, 150);
    }
    Pg(cliente, QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, iTipo, nPuntCant) VALUES (10, 1, 'X', 1, 20)"));
    // The amounts differ so that the balance shows which accrual came off: from 20, taking PA05's
    // 8 leaves 12, PA5's 5 would leave 15, and both would leave 7.
    Pg(cliente, QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nPuntCant, cDocTipo, cDocSerie, "
                               "cDocCodigo) VALUES (10, 1, 1, 8, '12', 'PA05', 15), (10, 1, 2, 5, '12', 'PA5', 15)"));
    bool fallo = true;
    const std::optional<TransaccionServidor> t = CargarDocumentoServidor(clave.toLongLong(), true, &fallo);
    ASSERT_TRUE(t.has_value());
    prueba::Dialogos().Limpiar();

    const AnulacionHecha h =
        RegistrarAnulacionServidor(*t, ArmarVistaAnulacion(DatosVistaServidor(*t)), ContextoActual(QStringLiteral("supervisora")));

    ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
    // Copy 7 is voided and linked to its void; copy 8 keeps state 1 and no void code.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado || ',' || cOperCodeAnul, ' ') FROM "
                                        "(SELECT * FROM OperacionParalela WHERE cOperCode IN (7, 8) ORDER BY cOperCode)")),
              QStringLiteral("7:0,%1 8:1,0").arg(h.nCodigoAnulacion));
    // The money row of copy 7 is gone and that of copy 8 remains.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT group_concat(cOperCode) FROM Operacion WHERE cOperCode IN (7, 8)")),
              QStringLiteral("8"));
    EXPECT_EQ(PgValor(cliente, QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 10")), QStringLiteral("12"));
    EXPECT_EQ(PgValor(cliente, QStringLiteral("SELECT string_agg(cDocSerie || '-' || cDocCodigo, ' ') FROM Acumulacion_Punto")),
              QStringLiteral("PA5-15"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
}

// Searches: invoices by a series pattern and a number read as a number; a
// payment by its whole series and number, of today and of this desk only.
TEST_F(AnulacionServidorPg, Busquedas)
{
    // A failed search reads "failed" and one without matches reads "", so an expected empty string
    // also proves that the query ran.
    const auto claves = [](const BusquedaServidor& r) {
        QStringList l;
        if (!r)
            return QStringLiteral("failed");
        for (const DocumentoServidor& d : *r)
            l << QString::number(d.clave);
        return l.join(u',');
    };
    // Without criteria the search lists the live documents of the desk's series; 3 and 4 are left
    // out.
    EXPECT_EQ(claves(BuscarDocumentoServidor(false, {})), QStringLiteral("1,2"));
    // The pattern ignores case, and 0010 and the stored 000010 are both the number 10.
    EXPECT_EQ(claves(BuscarDocumentoServidor(false, {QStringLiteral("b%"), QStringLiteral("0010")})), QStringLiteral("1"));
    // The quote and the OR are compared as text of a series, which no document has; read as SQL,
    // the condition would have matched rows.
    EXPECT_EQ(claves(BuscarDocumentoServidor(false, {QStringLiteral("B005' OR '1'='1"), QString()})), QString());
    Pago(QStringLiteral("PA05"), QStringLiteral("3"), QStringLiteral("000010"));
    // Run before the next payments are added, so only the first one moves to yesterday.
    Pg(logistica, QStringLiteral("UPDATE pagos SET FechaPago = CURRENT_DATE - 1"));
    EXPECT_EQ(claves(BuscarDocumentoServidor(true, {QStringLiteral("PA05"), QStringLiteral("3")})), QString());
    const QString hoy = Pago(QStringLiteral("PA05"), QStringLiteral("4"), QStringLiteral("000010"));
    Pago(QStringLiteral("PA06"), QStringLiteral("4"), QStringLiteral("000010"));
    EXPECT_EQ(claves(BuscarDocumentoServidor(true, {QStringLiteral("PA05"), QStringLiteral("4")})), hoy);
    // A payment needs both series and number: with an empty number today's PA05-4 is not found,
    // while the document search takes empty criteria as no limit.
    EXPECT_EQ(claves(BuscarDocumentoServidor(true, {QStringLiteral("PA05"), QString()})), QString());
}

} // namespace
