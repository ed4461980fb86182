// The pickers of pending documents: each one's list for a document kind, the
// filter by the customer's name, and what a chosen row hands to its tab.
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "advance_sales/payments/fixtura_pagos.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"

using namespace teskpos;

namespace {

// Runs the three pickers of pending documents against a PostgreSQL database. MasDocumentos adds
// rows to the documents the fixture already holds, so a test calls it before it reads a list or
// builds a picker. The tests then either read a list directly or drive a shown picker with key
// events, find its grid and filter box by object name, and catch the chosen document in a
// callback. Filas turns the grid into lines of text, so a whole list can be compared at once,
// order included.
class PendientesPg : public prueba::PagosPg {
protected:
    void MasDocumentos()
    {
        // One document per outcome: number 3 is live and must be listed, 4 is voided and 5 is
        // liquidated, so neither may appear. Number 3 also carries the awkward values: blanks
        // around its number, an apostrophe and two asterisks in the name. Its dollar total follows
        // from the rate: 75.50 / 3.742 = 20.18.
        Pg(QStringLiteral(
            "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, NroRuc,"
            " TotVta, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision, FechaAnulacion, bLiquidado) VALUES"
            " (3, '02', 'B01', ' 000078 ', '05', '00000789', 1, 'D''ALESSANDRO *ROSA*', '', 75.50, 20.18, 'N', 3.742, '01',"
            " '2031-05-03 09:00:00', NULL, 0),"
            " (4, '02', 'B01', '000079', '05', '00000790', 2, 'VOIDED CUSTOMER', '', 10, 2.67, 'N', 3.742, '01',"
            " '2031-05-03 09:10:00', now(), 0),"
            " (5, '02', 'B01', '000080', '05', '00000791', 1, 'LIQUIDADO SA', '', 10, 2.67, 'N', 3.742, '01',"
            " '2031-05-03 09:20:00', NULL, 1)"));
    }
    // The cells shown of each row.
    static QStringList Filas(QTableView* grilla, int desde, int hasta)
    {
        // Both bounds are model columns and are included. Hidden columns inside the range are
        // skipped, so Filas(grilla, 1, 12) gives ten cells when 6 and 7 are hidden.
        const QAbstractItemModel* modelo = grilla->model();
        QStringList filas;
        for (int r = 0; r < modelo->rowCount(); ++r) {
            QStringList celdas;
            for (int c = desde; c <= hasta; ++c)
                if (!grilla->isColumnHidden(c))
                    celdas << modelo->index(r, c).data().toString();
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }
};

TEST_F(PendientesPg, LasListasDeCadaPicker)
{
    MasDocumentos();
    // Pays the whole 101.42 dollars the first BADE owes. Without this payment 000001 would still
    // be in the payment list for '02', and the cases could not tell that list from the other two.
    ASSERT_TRUE(Pagar(prueba::EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                        kMonedaDolares, QStringLiteral("101.42")))
                    .bGrabado);
    struct Caso {
        Pendientes tipo;
        QString tipoDoc;
        // Expected numbers in list order, with their blanks kept.
        QStringList numeros;
    };
    // Payment: documents with a balance (the BADE paid in full leaves); consumption
    // notes and liquidation: live documents not liquidated, whatever their balance.
    const std::vector<Caso> casos{
        {Pendientes::Pago, QStringLiteral("01"), {QStringLiteral("000001")}},
        {Pendientes::Pago, QStringLiteral("02"), {QStringLiteral(" 000078 ")}},
        {Pendientes::NotaConsumo, QStringLiteral("02"), {QStringLiteral("000001"), QStringLiteral(" 000078 ")}},
        {Pendientes::Liquidacion, QStringLiteral("02"), {QStringLiteral("000001"), QStringLiteral(" 000078 ")}},
        {Pendientes::Liquidacion, QStringLiteral("01'; DELETE FROM venta01; --"), {}},
    };
    for (const Caso& c : casos) {
        const std::optional<ListaPendientes> l = LeerPendientes(c.tipo, c.tipoDoc);
        // A kind without documents still gives a list, an empty one; no value at all means the
        // read failed.
        ASSERT_TRUE(l.has_value());
        QStringList numeros;
        // The three lists order their columns differently, so the document number sits at 2, 4 or
        // 3. A change in a list's columns has to be followed here.
        const int columna = c.tipo == Pendientes::Pago ? 2 : c.tipo == Pendientes::NotaConsumo ? 4 : 3;
        for (size_t i = 0; i < l->filas.size(); ++i)
            numeros << l->filas[i].value(columna).toString();
        EXPECT_EQ(numeros, c.numeros) << c.tipoDoc.toStdString();
    }
    // Two fixture documents plus the three added. The last case passes SQL text as the document
    // kind, and the unchanged count shows it was compared as a value and not run.
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("5"));
}

// The payment picker: its columns, the filter (any part of the name, letter case
// ignored, an apostrophe or an asterisk taken as they are), and Enter on a row
// hands its twelve values untrimmed to the payments tab; closing it hands nothing.
TEST_F(PendientesPg, ElPickerDePagosEntregaLaFilaElegida)
{
    MasDocumentos();
    // Declared before the picker, whose callback keeps a reference to it, so it outlives the
    // window.
    std::vector<DocumentoPago> entregados;
    frmDocumentosPendientesPago w(QStringLiteral("02"), [&](const DocumentoPago& d) { entregados.push_back(d); });
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Docs Pendientes de Pago"));
    auto* grilla = w.findChild<QTableView*>(QStringLiteral("DgdPendientes"));
    auto* cliente = w.findChild<QLineEdit*>(QStringLiteral("txtCliente"));
    EXPECT_EQ(grilla->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Serie"));
    EXPECT_TRUE(grilla->isColumnHidden(0));
    EXPECT_TRUE(grilla->isColumnHidden(6));
    EXPECT_TRUE(grilla->isColumnHidden(7));
    EXPECT_EQ(Filas(grilla, 1, 12),
              (QStringList{QStringLiteral("005|000001|02/05/2031|NORTE|TORRES VEGA LUIS|DOLARES|379.50|101.42|379.50|101.42"),
                           QStringLiteral("B01| 000078 |03/05/2031|SUR|D'ALESSANDRO *ROSA*|SOLES|75.50|20.18|75.50|20.18")}));
    // The role holds combined flags, possibly a vertical one too, so the right-alignment bit is
    // masked out before comparing.
    EXPECT_EQ(grilla->model()->index(0, 9).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    EXPECT_EQ(grilla->currentIndex().row(), 0);
    // Column 0 is hidden, so the first cell that can be current is in column 1.
    EXPECT_EQ(grilla->currentIndex().column(), 1);

    // The cashier widens the customer's column, then filters: the grid keeps its
    // columns as they were (hidden ones hidden, every width), the first row current.
    grilla->setColumnWidth(5, 300);
    // The text must match literally, whatever its case: "O *R" is found in "D'ALESSANDRO *ROSA*".
    // Read as a regular expression it would mean an o, any number of blanks and an r, and TORRES
    // would match as well, leaving two rows.
    QTest::keyClicks(cliente, QStringLiteral("o *r"));
    EXPECT_EQ(grilla->model()->rowCount(), 1);
    EXPECT_EQ(Filas(grilla, 2, 2), QStringList{QStringLiteral(" 000078 ")});
    for (const int oculta : {0, 6, 7})
        EXPECT_TRUE(grilla->isColumnHidden(oculta)) << oculta;
    // Integer division: 800 / 15 gives 53 pixels.
    EXPECT_EQ(grilla->columnWidth(1), 800 / 15);
    EXPECT_EQ(grilla->columnWidth(5), 300);
    EXPECT_EQ(grilla->currentIndex().row(), 0);
    EXPECT_EQ(grilla->currentIndex().column(), 1);
    // Typed keys are added to the text already in the box, so the first filter has to go before
    // the second is typed.
    cliente->clear();
    QTest::keyClicks(cliente, QStringLiteral("d'ALE"));
    ASSERT_EQ(grilla->model()->rowCount(), 1);
    grilla->setFocus();
    QTest::keyClick(grilla, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    // Stops the test here if nothing arrived, since front() on an empty vector is undefined.
    ASSERT_EQ(entregados.size(), 1u);
    // Refers to the vector's own storage, which a later push_back may move. Read it before the
    // next pickers, which share the vector, are used.
    const DocumentoPago& d = entregados.front();
    EXPECT_EQ(d.P_TipoDoc, QStringLiteral("02"));
    EXPECT_EQ(d.P_cSerieDoc, QStringLiteral("B01"));
    EXPECT_EQ(d.P_NroDoc, QStringLiteral(" 000078 "));
    EXPECT_EQ(d.P_FechaEmision, QStringLiteral("03/05/2031"));
    EXPECT_EQ(d.P_DscCliente, QStringLiteral("D'ALESSANDRO *ROSA*"));
    // The customer code and the local's number below are not among the cells shown, yet they must
    // reach the tab with the row.
    EXPECT_EQ(d.P_cClienteCode, QStringLiteral("00000789"));
    EXPECT_EQ(d.P_IdLocal, QStringLiteral("1"));
    EXPECT_EQ(d.P_Moneda, QStringLiteral("SOLES"));
    EXPECT_DOUBLE_EQ(d.P_TotVta, 75.5);
    EXPECT_DOUBLE_EQ(d.P_TotVtaUSD, 20.18);
    // No payment was recorded on this document, so what remains equals its total in both
    // currencies.
    EXPECT_DOUBLE_EQ(d.P_MontoRestante, 75.5);
    EXPECT_DOUBLE_EQ(d.P_MontoRestanteUSD, 20.18);

    // A filter that leaves nothing, or the close box, hands nothing over; Escape
    // does not close the picker.
    frmDocumentosPendientesPago vacio(QStringLiteral("02"), [&](const DocumentoPago& d2) { entregados.push_back(d2); });
    vacio.show();
    QTest::keyClicks(vacio.findChild<QLineEdit*>(QStringLiteral("txtCliente")), QStringLiteral("nadie"));
    QTest::keyClick(vacio.findChild<QTableView*>(QStringLiteral("DgdPendientes")), Qt::Key_Return);
    frmDocumentosPendientesPago cerrado(QStringLiteral("02"), [&](const DocumentoPago& d2) { entregados.push_back(d2); });
    cerrado.show();
    QTest::keyClick(&cerrado, Qt::Key_Escape);
    EXPECT_TRUE(cerrado.isVisible());
    cerrado.close();
    // Still the one document from the Enter above, which covers the empty picker and the closed
    // one together.
    EXPECT_EQ(entregados.size(), 1u);
}

TEST_F(PendientesPg, LosPickersDeNotaYLiquidacion)
{
    MasDocumentos();
    std::optional<DocumentoNC> nota;
    frmDocumentosPendientesNC nc(QStringLiteral("02"), [&](const DocumentoNC& d) { nota = d; });
    nc.show();
    EXPECT_EQ(nc.windowTitle(), QStringLiteral("Seleccione Documento"));
    auto* grillaNC = nc.findChild<QTableView*>(QStringLiteral("DgdPendientes"));
    // Fifteen model columns, nine of them visible. The sale code that the callback receives is not
    // among the visible ones.
    EXPECT_EQ(Filas(grillaNC, 0, 14),
              (QStringList{QStringLiteral("BADE|005|000001|NORTE|TORRES VEGA LUIS|379.50|101.42|CREDITO 15 DIAS|02/05/2031"),
                           QStringLiteral("BADE|B01| 000078 |SUR|D'ALESSANDRO *ROSA*|75.50|20.18|CONTADO|03/05/2031")}));
    // Moves to the second row, so that Enter is seen to follow the current row and not just take
    // the first.
    grillaNC->setCurrentIndex(grillaNC->model()->index(1, 2));
    QTest::keyClick(grillaNC, Qt::Key_Return);
    ASSERT_TRUE(nota.has_value());
    EXPECT_EQ(nota->NC_cCodVta, QStringLiteral("3"));
    // Handed over trimmed, although the grid shows the blanks; the payments picker keeps them.
    EXPECT_EQ(nota->NC_NroDoc, QStringLiteral("000078"));
    EXPECT_EQ(nota->NC_DscLocal, QStringLiteral("SUR"));
    EXPECT_EQ(nota->NC_DscTipoCredito, QStringLiteral("CONTADO"));
    EXPECT_EQ(nota->NC_FecEmision, QStringLiteral("03/05/2031"));
    EXPECT_DOUBLE_EQ(nota->NC_TotVta, 75.5);

    std::optional<DocumentoLQ> liquidacion;
    frmDocumentosPendientesLQ lq(QStringLiteral("02"), [&](const DocumentoLQ& d) { liquidacion = d; });
    lq.show();
    EXPECT_EQ(lq.windowTitle(), QStringLiteral("Docs Pendientes Liquidacion"));
    auto* grillaLQ = lq.findChild<QTableView*>(QStringLiteral("DgdPendientes"));
    EXPECT_EQ(Filas(grillaLQ, 0, 11),
              (QStringList{QStringLiteral("005|000001|02/05/2031|NORTE|TORRES VEGA LUIS|DOLARES|379.50|101.42"),
                           QStringLiteral("B01| 000078 |03/05/2031|SUR|D'ALESSANDRO *ROSA*|SOLES|75.50|20.18")}));
    // No row is chosen first: Enter takes the one that is current on opening, sale 2.
    QTest::keyClick(grillaLQ, Qt::Key_Return);
    ASSERT_TRUE(liquidacion.has_value());
    EXPECT_EQ(liquidacion->cCodVta, QStringLiteral("2"));
    EXPECT_EQ(liquidacion->vSerie, QStringLiteral("005"));
    EXPECT_EQ(liquidacion->vNumero, QStringLiteral("000001"));
    EXPECT_EQ(liquidacion->vMoneda, QStringLiteral("DOLARES"));
}

// Each picker shows every column whole: as wide as its header ("Total Vta USD",
// "M. Restante USD") and its cells need, at least its design width.
TEST_F(PendientesPg, NingunaColumnaSeCorta)
{
    MasDocumentos();
    // Takes the pickers' common base, so one check serves the three. A failed ASSERT leaves just
    // this lambda, and the test goes on with the next picker.
    const auto revisar = [](frmDocumentosPendientes& w, Pendientes tipo) {
        SCOPED_TRACE(w.windowTitle().toStdString());
        w.show();
        auto* grilla = w.findChild<QTableView*>(QStringLiteral("DgdPendientes"));
        // With no rows the cell widths checked below would prove nothing.
        ASSERT_GT(grilla->model()->rowCount(), 0);
        const QHeaderView* cabecera = grilla->horizontalHeader();
        for (int i = 0; i < grilla->model()->columnCount(); ++i) {
            // A hidden section reports a width of 0 and would fail each comparison.
            if (grilla->isColumnHidden(i))
                continue;
            const QString texto = grilla->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GT(grilla->columnWidth(i), cabecera->fontMetrics().horizontalAdvance(texto)) << texto.toStdString();
            EXPECT_GE(grilla->columnWidth(i), cabecera->sectionSizeHint(i)) << texto.toStdString();
            // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, hence
            // the cast; being virtual, the table's own version still runs.
            EXPECT_GE(grilla->columnWidth(i), static_cast<QAbstractItemView*>(grilla)->sizeHintForColumn(i))
                << texto.toStdString();
            // The design list is indexed by model column, so both must keep the same order, hidden
            // columns included.
            EXPECT_GE(grilla->columnWidth(i), ColumnasPendientes(tipo)[static_cast<size_t>(i)].ancho / 15)
                << texto.toStdString();
        }
    };
    frmDocumentosPendientesPago pago(QStringLiteral("02"), [](const DocumentoPago&) {});
    revisar(pago, Pendientes::Pago);
    frmDocumentosPendientesNC nota(QStringLiteral("02"), [](const DocumentoNC&) {});
    revisar(nota, Pendientes::NotaConsumo);
    frmDocumentosPendientesLQ liquidacion(QStringLiteral("02"), [](const DocumentoLQ&) {});
    revisar(liquidacion, Pendientes::Liquidacion);
}

// The opening rule: a type list that shows neither kind opens no picker.
TEST_F(PendientesPg, SinTipoDeDocumentoNoSeAbre)
{
    EXPECT_FALSE(ElegirTipoDocumento(QString(), QStringLiteral("Mensaje")).has_value());
    // Guards the two reads of element 0 that follow.
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeSeleccioneTipo);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(ElegirTipoDocumento(kBADE), QStringLiteral("02"));
}

// The back office out of reach: the picker opens empty after its message.
TEST_F(PendientesPg, SinOficinaCentralElPickerAbreVacio)
{
    // Both steps come before the picker is built, so its read of the list meets a server that does
    // not answer.
    DetenerServidores();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    int entregas = 0;
    frmDocumentosPendientesLQ lq(QStringLiteral("01"), [&](const DocumentoLQ&) { ++entregas; });
    lq.show();
    // No value marks the failed read, as distinct from a list that came back empty.
    EXPECT_FALSE(lq.Lista().has_value());
    EXPECT_EQ(lq.findChild<QTableView*>(QStringLiteral("DgdPendientes"))->model()->rowCount(), 0);
    QTest::keyClicks(lq.findChild<QLineEdit*>(QStringLiteral("txtCliente")), QStringLiteral("ana"));
    QTest::keyClick(lq.findChild<QTableView*>(QStringLiteral("DgdPendientes")), Qt::Key_Return);
    EXPECT_EQ(entregas, 0);
    // Three letters typed and an Enter add no further message to the one from the failed read.
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

} // namespace
