// The current-account query: customers with paid, pending, overpaid and voided
// documents, their totals and states, the tree's colours and the name filter;
// the main window's entry opens it.
#include <QBrush>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

#include "advance_sales/payments/cuenta_corriente.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/registro.h"
#include "core/limite_servidor.h"
#include "mainwin/ventanas.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class CuentaCorrientePg : public prueba::PagosPg {
protected:
    // Documents and payments written as the back office holds them (a current
    // account reads other desks' documents too), on top of the fixture's two.
    void Cuentas()
    {
        Pg(QStringLiteral(
            "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta, TotVtaUSD,"
            " cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision, FechaAnulacion) VALUES"
            // Paid in full with soles and dollars at the payment's own rate.
            " (3, '02', 'B01', '000080', '00000789', 1, 'ARIAS PEÑA ANA', 100.00, 26.67, 'N', 3.75, '01', '2031-04-01', NULL),"
            // Overpaid by a cent.
            " (4, '02', 'B01', '000081', '00000789', 1, 'ARIAS PEÑA ANA', 100.00, 26.67, 'N', 3.75, '01', '2031-04-02', NULL),"
            // Voided, with a live payment of its own.
            " (5, '02', 'B01', '000082', '00000789', 1, 'ARIAS PEÑA ANA', 500.00, 133.33, 'N', 3.75, '01', '2031-04-03', now()),"
            // A customer whose only document is voided.
            " (6, '01', 'F01', '000130', '00000999', 2, 'BRAVO SOTO JUAN', 80.00, 21.33, 'N', 3.75, '01', '2031-04-04', now())"));
        Pg(QStringLiteral(
            "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
            " Moneda, nTipoCambio, cClieCode, idLocal, FechaAnulacion) VALUES"
            " ('PA2', '000001', '02', 'B01', '000080', 1, '01', '2031-04-05', 60.00, 'N', 4.00, 789, 1, NULL),"
            " ('PV2', '000001', '02', 'B01', '000080', 2, '02', '2031-04-06', 10.00, 'E', 4.00, 789, 1, NULL),"
            " ('PA2', '000002', '02', 'B01', '000081', 1, '01', '2031-04-07', 100.01, 'N', 3.75, 789, 1, NULL),"
            " ('PA2', '000003', '02', 'B01', '000081', 2, '01', '2031-04-07', 55.00, 'N', 3.75, 789, 1, now()),"
            " ('PA2', '000004', '02', 'B01', '000082', 1, '01', '2031-04-08', 70.00, 'N', 3.75, 789, 1, NULL)"));
    }
};

// The worked figures: a soles document of 100.00 paid with 60.00 soles and 10.00
// dollars at 4.00 is paid (40.00 + 60.00); one paid 100.01 is not pending; the
// voided document, its payment and a voided payment count nowhere; a customer with
// only voided documents is not listed.
TEST_F(CuentaCorrientePg, TotalesYEstadosDeCadaCliente)
{
    Cuentas();
    // The fixture's FADE gets a live dollar payment through the program.
    EntradaPago e = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaTarjeta,
                                      kMonedaDolares, QStringLiteral("40.09"));
    e.cCodTarjeta = QStringLiteral("001");
    e.dcbTarjeta = QStringLiteral("VISA");
    ASSERT_TRUE(Pagar(e).bGrabado);

    qint64 nUltimoPago = 0;
    std::optional<std::vector<ClienteCtaCte>> c = LeerCuentasCorrientes(&nUltimoPago);
    ASSERT_TRUE(c.has_value());
    std::vector<DocumentoCtaCteCliente*> documentos;
    for (ClienteCtaCte& k : *c)
        for (DocumentoCtaCteCliente& d : k.documentos)
            documentos.push_back(&d);
    ASSERT_TRUE(LeerPagosCtaCte(documentos, nUltimoPago, true));
    QStringList filas;
    for (const ClienteCtaCte& k : *c) {
        filas << CeldasCliente(k).mid(1, 7).join(QLatin1Char('|'));
        for (const DocumentoCtaCteCliente& d : k.documentos) {
            filas << QStringLiteral("  ") + CeldasDocumento(d).mid(8, 12).join(QLatin1Char('|'));
            for (const PagoCtaCte& p : d.pagos)
                filas << QStringLiteral("    ") + CeldasPago(p).mid(20, 9).join(QLatin1Char('|'));
        }
    }
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("00000789|1|ARIAS PEÑA ANA|Sur|200.00|200.01|-0.01"),
                         QStringLiteral("  B01|000080|00000789|1|100.00|26.67|Soles|CONTADO|01/04/2031|100.00|25.00|Cancelado"),
                         QStringLiteral("    B01|000080|PA2|000001|05/04/2031|Efectivo|Soles|60.00|15.00"),
                         QStringLiteral("    B01|000080|PV2|000001|06/04/2031|Tarjeta de credito o debito|Dolares|40.00|10.00"),
                         QStringLiteral("  B01|000081|00000789|1|100.00|26.67|Soles|CONTADO|02/04/2031|100.01|26.67|Cancelado"),
                         QStringLiteral("    B01|000081|PA2|000002|07/04/2031|Efectivo|Soles|100.01|26.67"),
                         QStringLiteral("00000123|1|QUISPE MAMANI ROSA|Sur|840.00|150.02|689.98"),
                         QStringLiteral("  005|000001|00000123|1|840.00|224.48|Soles|CREDITO 15 DIAS|01/05/2031|150.02|40.09|Pendiente"),
                         QStringLiteral("    005|000001|PV5|000001|06/05/2031|Tarjeta de credito o debito|Dolares|150.02|40.09"),
                         QStringLiteral("00000456|2|TORRES VEGA LUIS|Norte|379.50|0.00|379.50"),
                         QStringLiteral("  005|000001|00000456|2|379.50|101.42|Dolares|CREDITO 15 DIAS|02/05/2031|0.00|0.00|Pendiente"),
                     }));
}

// A document's payments are read after its sums; another desk voids one of them in
// between. The document takes the sums and the state of the payments read and is
// named among the changed ones (SumarCliente then brings its customer's totals
// along); its other document, unchanged, keeps its figures.
TEST_F(CuentaCorrientePg, UnPagoAnuladoEntreLasDosLecturasDaSusSumasALasFilas)
{
    Cuentas();
    qint64 nUltimoPago = 0;
    std::optional<std::vector<ClienteCtaCte>> c = LeerCuentasCorrientes(&nUltimoPago);
    ASSERT_TRUE(c.has_value());
    ClienteCtaCte& ana = c->front();
    ASSERT_EQ(ana.DscCliente, QStringLiteral("ARIAS PEÑA ANA"));
    ASSERT_EQ(ana.documentos.size(), 2u);
    Pg(QStringLiteral("UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = 'PV2' AND NroDocPago = '000001'"));

    std::vector<DocumentoCtaCteCliente*> cambiados;
    ASSERT_TRUE(LeerPagosCtaCte({&ana.documentos[0], &ana.documentos[1]}, nUltimoPago, true, &cambiados));
    EXPECT_EQ(cambiados, std::vector<DocumentoCtaCteCliente*>{&ana.documentos[0]});
    SumarCliente(ana);
    EXPECT_EQ(CeldasCliente(ana).mid(1, 7).join(QLatin1Char('|')),
              QStringLiteral("00000789|1|ARIAS PEÑA ANA|Sur|200.00|160.01|39.99"));
    EXPECT_EQ(CeldasDocumento(ana.documentos[0]).mid(8, 12).join(QLatin1Char('|')),
              QStringLiteral("B01|000080|00000789|1|100.00|26.67|Soles|CONTADO|01/04/2031|60.00|15.00|Pendiente"));
    ASSERT_EQ(ana.documentos[0].pagos.size(), 1u);
    EXPECT_EQ(CeldasPago(ana.documentos[0].pagos[0]).mid(20, 9).join(QLatin1Char('|')),
              QStringLiteral("B01|000080|PA2|000001|05/04/2031|Efectivo|Soles|60.00|15.00"));
    EXPECT_EQ(CeldasDocumento(ana.documentos[1]).mid(8, 12).join(QLatin1Char('|')),
              QStringLiteral("B01|000081|00000789|1|100.00|26.67|Soles|CONTADO|02/04/2031|100.01|26.67|Cancelado"));
}

// The window: colours by level, the pending state cell yellow, the filter by name
// (a customer keeps its documents; emptied, all again with the first current).
TEST_F(CuentaCorrientePg, ElArbolSusColoresYElFiltro)
{
    Cuentas();
    frmConsCtaCteCliente w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Cta. Cte. de Clientes"));
    QTreeView* arbol = w.Grilla();
    const QAbstractItemModel* m = arbol->model();
    const auto color = [](const QModelIndex& i) { return i.data(Qt::BackgroundRole).value<QBrush>().color(); };
    ASSERT_EQ(m->rowCount(), 3);
    const QModelIndex ana = m->index(0, 0);
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("ARIAS PEÑA ANA"));
    EXPECT_EQ(color(m->index(0, 3)), QColor(192, 192, 255));
    ASSERT_EQ(m->rowCount(ana), 2);
    const QModelIndex pagado = m->index(0, 0, ana);
    EXPECT_EQ(color(m->index(0, 8, ana)), QColor(192, 255, 192));
    EXPECT_EQ(color(m->index(0, 22, pagado)), QColor(255, 224, 192));
    EXPECT_EQ(m->index(0, kColumnaEstadoCtaCte, ana).data().toString(), kEstadoCancelado);
    EXPECT_EQ(color(m->index(0, kColumnaEstadoCtaCte, ana)), QColor(192, 255, 192));
    // Every level shown, the payments read as their rows are drawn.
    EXPECT_TRUE(arbol->isExpanded(ana));
    EXPECT_TRUE(arbol->isExpanded(pagado));
    ASSERT_EQ(m->rowCount(pagado), 2);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m->index(1, 22, pagado).data().toString().isEmpty(); }, 5000));
    EXPECT_EQ(m->index(1, 22, pagado).data().toString(), QStringLiteral("PV2"));
    EXPECT_EQ(m->index(1, 27, pagado).data().toString(), QStringLiteral("40.00"));
    const QModelIndex luis = m->index(2, 0);
    EXPECT_EQ(m->index(0, kColumnaEstadoCtaCte, luis).data().toString(), kEstadoPendiente);
    EXPECT_EQ(color(m->index(0, kColumnaEstadoCtaCte, luis)), QColor(255, 255, 0));
    EXPECT_EQ(color(m->index(0, 8, luis)), QColor(192, 255, 192));
    EXPECT_EQ(m->index(0, 12, luis).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(m->headerData(kColumnaEstadoCtaCte, Qt::Horizontal).toString(), QStringLiteral("Estado"));
    EXPECT_TRUE(arbol->isColumnHidden(1));
    EXPECT_TRUE(arbol->isColumnHidden(20));

    auto* filtro = w.findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
    QTest::keyClicks(filtro, QStringLiteral("per"));
    EXPECT_EQ(m->rowCount(), 0);
    filtro->clear();
    QTest::keyClicks(filtro, QStringLiteral("as pe"));
    ASSERT_EQ(m->rowCount(), 1);
    filtro->clear();
    filtro->insert(QStringLiteral("ña")); // a letter the keyboard of the tests cannot type
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->rowCount(m->index(0, 0)), 2);
    EXPECT_EQ(m->rowCount(m->index(0, 0, m->index(0, 0))), 2);
    QTest::keyClicks(filtro, QStringLiteral("'*"));
    EXPECT_EQ(m->rowCount(), 0);
    filtro->clear();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(arbol->currentIndex(), m->index(0, 0));
    EXPECT_EQ(m->index(2, 3).data().toString(), QStringLiteral("TORRES VEGA LUIS"));
}

// The view lays out every level open, as the cashier reads it from the top: each
// customer, under it its documents, under each document its payments.
TEST_F(CuentaCorrientePg, ElArbolMuestraCadaNivelAbierto)
{
    Cuentas();
    frmConsCtaCteCliente w;
    w.show();
    QTreeView* arbol = w.Grilla();
    const QAbstractItemModel* m = arbol->model();
    // Once drawn (the payments in sight are read before).
    const QModelIndex primerPago = m->index(0, 22, m->index(0, 0, m->index(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !primerPago.data().toString().isEmpty(); }, 5000));
    QStringList filas;
    for (QModelIndex i = m->index(0, 0); i.isValid(); i = arbol->indexBelow(i)) {
        const QModelIndex padre = i.parent();
        if (!padre.isValid())
            filas << m->index(i.row(), 3).data().toString();
        else if (!padre.parent().isValid())
            filas << QStringLiteral("  ") + m->index(i.row(), 9, padre).data().toString();
        else
            filas << QStringLiteral("    ") + m->index(i.row(), 22, padre).data().toString() + QLatin1Char(' ')
                         + m->index(i.row(), 27, padre).data().toString();
        if (!padre.isValid() || !padre.parent().isValid())
            EXPECT_TRUE(arbol->isExpanded(i)) << filas.back().toStdString();
    }
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("ARIAS PEÑA ANA"),
                         QStringLiteral("  000080"),
                         QStringLiteral("    PA2 60.00"),
                         QStringLiteral("    PV2 40.00"),
                         QStringLiteral("  000081"),
                         QStringLiteral("    PA2 100.01"),
                         QStringLiteral("QUISPE MAMANI ROSA"),
                         QStringLiteral("  000001"),
                         QStringLiteral("TORRES VEGA LUIS"),
                         QStringLiteral("  000001"),
                     }));
}

// Customers by name whatever the letter case: a name with an accented or a lower-
// case letter among capitals takes its place by the letter (accented letters
// after the plain ones), and customers of the same name (the same code at two
// sites, or two codes) stay in the order of their first document.
TEST_F(CuentaCorrientePg, LosClientesPorNombreSinMirarMayusculas)
{
    Pg(QStringLiteral(
        "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta, TotVtaUSD,"
        " cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision) VALUES"
        " (11, '02', 'B01', '000201', '00000801', 2, 'ARIAS PEÑA ANA', 12.50, 3.34, 'N', 3.742, '01', '2031-03-01'),"
        " (12, '02', 'B01', '000202', '00000802', 1, 'zea luis', 20.00, 5.34, 'N', 3.742, '01', '2031-03-02'),"
        " (13, '02', 'B01', '000203', '00000801', 1, 'ARIAS PEÑA ANA', 30.10, 8.04, 'N', 3.742, '01', '2031-03-03'),"
        " (14, '02', 'B01', '000204', '00000803', 1, 'Ávila Rosa', 40.00, 10.69, 'N', 3.742, '01', '2031-03-04'),"
        " (15, '02', 'B01', '000205', '00000804', 2, 'arias peña ana', 50.00, 13.36, 'N', 3.742, '01', '2031-03-05'),"
        " (16, '02', 'B01', '000206', '00000805', 1, 'Nuñez Paz', 60.00, 16.03, 'N', 3.742, '01', '2031-03-06'),"
        " (17, '02', 'B01', '000207', '00000806', 1, 'NUNEZ PAZ', 70.00, 18.71, 'N', 3.742, '01', '2031-03-07'),"
        " (18, '02', 'B01', '000208', '00000801', 2, 'ARIAS PEÑA ANA', 0.05, 0.01, 'N', 3.742, '01', '2031-03-08')"));
    const std::optional<std::vector<ClienteCtaCte>> c = LeerCuentasCorrientes();
    ASSERT_TRUE(c.has_value());
    QStringList orden;
    for (const ClienteCtaCte& k : *c)
        orden << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(k.cClienteCode)
                     .arg(k.IdLocal)
                     .arg(k.DscCliente)
                     .arg(k.documentos.size())
                     .arg(CeldasCliente(k).at(5));
    EXPECT_EQ(orden, (QStringList{
                         QStringLiteral("00000801|2|ARIAS PEÑA ANA|2|12.55"),
                         QStringLiteral("00000801|1|ARIAS PEÑA ANA|1|30.10"),
                         QStringLiteral("00000804|2|arias peña ana|1|50.00"),
                         QStringLiteral("00000806|1|NUNEZ PAZ|1|70.00"),
                         QStringLiteral("00000805|1|Nuñez Paz|1|60.00"),
                         QStringLiteral("00000123|1|QUISPE MAMANI ROSA|1|840.00"),
                         QStringLiteral("00000456|2|TORRES VEGA LUIS|1|379.50"),
                         QStringLiteral("00000802|1|zea luis|1|20.00"),
                         QStringLiteral("00000803|1|Ávila Rosa|1|40.00"),
                     }));
}

// The sums are read when the window opens, each document's payments just before
// their rows are first drawn (never while the view asks for cells). Another desk,
// between the two reads, records a payment (not listed: the window's moment is
// its opening) and voids one of the 100.00 paid: the document shows its one live
// payment under the 60.00 it adds up to (pending again), and the customer's totals
// follow; its other document is as it was.
TEST_F(CuentaCorrientePg, UnPagoAnuladoEntreLasDosLecturasNoDescuadraLasFilas)
{
    Cuentas();
    frmConsCtaCteCliente w;
    const QAbstractItemModel* m = w.Grilla()->model();
    const QModelIndex ana = m->index(0, 0);
    const QModelIndex pagado = m->index(0, 0, ana);
    ASSERT_EQ(m->index(0, 9, ana).data().toString(), QStringLiteral("000080"));
    ASSERT_EQ(m->index(0, 17, ana).data().toString(), QStringLiteral("100.00"));
    ASSERT_EQ(m->rowCount(pagado), 2);
    EXPECT_EQ(m->index(0, 22, pagado).data().toString(), QString()); // not read yet
    QSqlDatabase otra = prueba::ConectarPg(base);
    QSqlQuery q(otra);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
        " Moneda, nTipoCambio, cClieCode, idLocal) VALUES ('PA2', '000009', '02', 'B01', '000080', 3, '01', '2031-04-04',"
        " 5.50, 'N', 3.75, 789, 1)")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = 'PV2' AND NroDocPago = '000001'")));
    otra.close();

    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m->index(0, 22, pagado).data().toString().isEmpty(); }, 5000));
    ASSERT_EQ(m->rowCount(pagado), 1);
    EXPECT_EQ(m->index(0, 23, pagado).data().toString(), QStringLiteral("000001"));
    EXPECT_EQ(m->index(0, 27, pagado).data().toString(), QStringLiteral("60.00"));
    EXPECT_EQ(m->index(0, 17, ana).data().toString(), QStringLiteral("60.00"));
    EXPECT_EQ(m->index(0, 18, ana).data().toString(), QStringLiteral("15.00"));
    EXPECT_EQ(m->index(0, kColumnaEstadoCtaCte, ana).data().toString(), kEstadoPendiente);
    EXPECT_EQ(m->index(0, kColumnaEstadoCtaCte, ana).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("200.00"));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("160.01"));
    EXPECT_EQ(m->index(0, 7).data().toString(), QStringLiteral("39.99"));
    const QModelIndex otroDocumento = m->index(1, 0, ana);
    EXPECT_EQ(m->index(1, 17, ana).data().toString(), QStringLiteral("100.01"));
    ASSERT_EQ(m->rowCount(otroDocumento), 1);
    EXPECT_EQ(m->index(0, 27, otroDocumento).data().toString(), QStringLiteral("100.01"));
}

// The main window's "Venta Futura" / "Consultas" entry opens it, modal.
TEST_F(CuentaCorrientePg, LaEntradaDelMenuAbreLaConsulta)
{
    RegistrarPagosCuenta();
    ASSERT_TRUE(static_cast<bool>(Ventanas().ConsultasCtaCte));
    bool abierta = false;
    prueba::AlAbrirseModal([&abierta](QWidget* w) {
        abierta = dynamic_cast<frmConsCtaCteCliente*>(w) != nullptr;
        static_cast<QDialog*>(w)->reject();
    });
    Ventanas().ConsultasCtaCte(nullptr);
    EXPECT_TRUE(abierta);
}

// A customer with more documents than are read at once: wherever the cashier
// looks, each document's rows are its own payments, read when they are drawn.
TEST_F(CuentaCorrientePg, CadaDocumentoMuestraSusPropiosPagosEnCualquierLectura)
{
    Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta,"
                      " TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision) SELECT 1000 + g, '02', 'B07',"
                      " lpad(g::text, 6, '0'), '00000654', 1, 'CHAVEZ ROJAS ELSA', 37.40, 9.99, 'N', 3.742, '01',"
                      " timestamp '2031-01-01' + g * interval '1 hour' FROM generate_series(1, 350) g"));
    // Document g gets g % 3 payments (none, one or two), of g.10 and g.20 soles.
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago,"
                      " Monto, Moneda, nTipoCambio, cClieCode, idLocal) SELECT 'PA7', lpad((g * 10 + i)::text, 6, '0'), '02',"
                      " 'B07', lpad(g::text, 6, '0'), i, '01', timestamp '2031-02-01' + i * interval '1 day', g + i / 10.0, 'N',"
                      " 3.742, 654, 1 FROM generate_series(1, 350) g, generate_series(1, 2) i WHERE i <= g % 3"));
    frmConsCtaCteCliente w;
    const QAbstractItemModel* m = w.Grilla()->model();
    QModelIndex elsa;
    for (int f = 0; f < m->rowCount(); ++f)
        if (m->index(f, 3).data().toString() == QLatin1String("CHAVEZ ROJAS ELSA"))
            elsa = m->index(f, 0);
    ASSERT_TRUE(elsa.isValid());
    ASSERT_EQ(m->rowCount(elsa), 350);
    w.show();
    QTreeView* arbol = w.Grilla();
    // From the last documents back to the first, across several reads: each one
    // brought into sight, and read before it is drawn.
    for (int g : {350, 349, 205, 101, 100, 2, 1, 3}) {
        const QModelIndex doc = m->index(g - 1, 0, elsa);
        ASSERT_EQ(m->index(g - 1, 9, elsa).data().toString(), QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0')));
        arbol->scrollTo(doc, QAbstractItemView::PositionAtTop);
        if (g % 3 != 0)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m->index(0, 23, doc).data().toString().isEmpty(); }, 5000)) << g;
        QStringList pagos;
        for (int f = 0; f < m->rowCount(doc); ++f)
            pagos << m->index(f, 23, doc).data().toString() + QLatin1Char(' ') + m->index(f, 27, doc).data().toString();
        QStringList esperados;
        for (int i = 1; i <= g % 3; ++i)
            esperados << QStringLiteral("%1 %2.%3").arg(g * 10 + i, 6, 10, QLatin1Char('0')).arg(g).arg(i * 10);
        EXPECT_EQ(pagos, esperados) << g;
    }
}

// The documents in issue order whatever order the back office sends them in: by
// the moment (the hour counts), then by sale code; one without an issue moment
// last, with no day shown.
TEST_F(CuentaCorrientePg, LosDocumentosVanPorMomentoDeEmisionYCodigo)
{
    Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta,"
                      " TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision) VALUES"
                      " (23, '02', 'B05', '000005', '00000777', 1, 'DIAZ LUNA EVA', 10, 2.67, 'N', 3.742, '01', NULL),"
                      " (22, '02', 'B05', '000004', '00000777', 1, 'DIAZ LUNA EVA', 10, 2.67, 'N', 3.742, '01', '2031-03-02 09:00'),"
                      " (21, '02', 'B05', '000003', '00000777', 1, 'DIAZ LUNA EVA', 10, 2.67, 'N', 3.742, '01', '2031-03-02 09:00'),"
                      " (20, '02', 'B05', '000002', '00000777', 1, 'DIAZ LUNA EVA', 10, 2.67, 'N', 3.742, '01', '2031-03-02 18:30'),"
                      " (24, '02', 'B05', '000001', '00000777', 1, 'DIAZ LUNA EVA', 10, 2.67, 'N', 3.742, '01', '2031-03-01 23:59:59')"));
    const std::optional<std::vector<ClienteCtaCte>> c = LeerCuentasCorrientes();
    ASSERT_TRUE(c.has_value());
    const auto eva = std::find_if(c->begin(), c->end(), [](const ClienteCtaCte& k) { return k.cClienteCode == QLatin1String("00000777"); });
    ASSERT_NE(eva, c->end());
    QStringList documentos;
    for (const DocumentoCtaCteCliente& d : eva->documentos)
        documentos << d.NroDoc + QLatin1Char(' ') + d.sFecEmision;
    EXPECT_EQ(documentos, (QStringList{QStringLiteral("000001 01/03/2031"), QStringLiteral("000003 02/03/2031"),
                                       QStringLiteral("000004 02/03/2031"), QStringLiteral("000002 02/03/2031"),
                                       QStringLiteral("000005 ")}));
}

// The sums each document's payments are read from follow every change to the
// payments, whatever writes it: payments of several documents at once (one voided
// from the start), a payment voided and restored, moved to another document, its
// amount or rate changed, another column changed, deleted, and the table emptied.
TEST_F(CuentaCorrientePg, LasSumasDeCadaDocumentoSiguenACadaCambioDeLosPagos)
{
    const QString distintas = QStringLiteral(
        "SELECT count(*) FROM (SELECT TipoDoc, cSerieDoc, NroDoc, nPagSol, nPagUSD, nPagos FROM PagosDocumento"
        " WHERE nPagos <> 0 OR nPagSol <> 0 OR nPagUSD <> 0) s"
        " FULL JOIN (SELECT TipoDoc, cSerieDoc, NroDoc, sum(nPagSol) AS nPagSol, sum(nPagUSD) AS nPagUSD,"
        " count(*) AS nPagos FROM pagos WHERE FechaAnulacion IS NULL GROUP BY 1, 2, 3) p"
        " USING (TipoDoc, cSerieDoc, NroDoc)"
        " WHERE s.nPagSol IS DISTINCT FROM p.nPagSol OR s.nPagUSD IS DISTINCT FROM p.nPagUSD"
        " OR s.nPagos IS DISTINCT FROM p.nPagos");
    const QString pagosDe = QStringLiteral("SELECT nPagSol || ' ' || nPagUSD || ' ' || nPagos FROM PagosDocumento"
                                           " WHERE TipoDoc = '02' AND cSerieDoc = 'B08' AND NroDoc = '%1'");
    const QStringList pasos{
        QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, Monto, Moneda,"
                       " nTipoCambio, FechaAnulacion) VALUES"
                       " ('PA8', '000001', '02', 'B08', '000001', '01', 12.35, 'N', 3.742, NULL),"
                       " ('PV8', '000001', '02', 'B08', '000001', '02', 3.33, 'E', 3.742, NULL),"
                       " ('PA8', '000002', '02', 'B08', '000002', '01', 0.07, 'N', 3.75, NULL),"
                       " ('PA8', '000003', '02', 'B08', '000002', '01', 99.99, 'N', 3.75, now()),"
                       " ('PA8', '000004', '01', 'B08', '000002', '01', 5.00, 'N', 3.75, NULL)"),
        QStringLiteral("UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = 'PV8'"),
        QStringLiteral("UPDATE pagos SET FechaAnulacion = NULL WHERE cSerieDocPago = 'PV8'"),
        QStringLiteral("UPDATE pagos SET FechaAnulacion = NULL WHERE cSerieDocPago = 'PA8' AND NroDocPago = '000003'"),
        QStringLiteral("UPDATE pagos SET NroDoc = '000002' WHERE cSerieDocPago = 'PA8' AND NroDocPago = '000001'"),
        QStringLiteral("UPDATE pagos SET nTipoCambio = 3.7385 WHERE cSerieDocPago = 'PV8'"),
        QStringLiteral("UPDATE pagos SET Monto = Monto + 0.01 WHERE NroDoc = '000002'"),
        QStringLiteral("UPDATE pagos SET FormaPago = '03' WHERE cSerieDoc = 'B08'"),
        QStringLiteral("DELETE FROM pagos WHERE cSerieDocPago = 'PV8'"),
    };
    for (const QString& paso : pasos) {
        Pg(paso);
        EXPECT_EQ(PgValor(distintas), QStringLiteral("0")) << paso.toStdString();
    }
    // The worked figures of the last step: 12.36 + 0.08 + 100.00 soles, each
    // payment's dollars at its own rate (3.30 + 0.02 + 26.67).
    EXPECT_EQ(PgValor(pagosDe.arg(QStringLiteral("000002"))), QStringLiteral("112.44 29.99 3"));
    EXPECT_EQ(PgValor(pagosDe.arg(QStringLiteral("000001"))), QStringLiteral("0.00 0.00 0"));
    Pg(QStringLiteral("TRUNCATE pagos"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM PagosDocumento")), QStringLiteral("0"));
}

// Two desks paying the same document at once, neither committed when the other
// writes: the second waits for the first, and the sums hold both payments.
TEST_F(CuentaCorrientePg, DosCajasPaganElMismoDocumentoALaVez)
{
    const QString pago = QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, Monto, Moneda, nTipoCambio)"
        " VALUES ('%1', '000001', '02', 'B06', '000001', '01', %2, 'N', 3.742)");
    QSqlDatabase otra = prueba::ConectarPg(base);
    QSqlQuery q(otra);
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(q.exec(pago.arg(QStringLiteral("PA6")).arg(QStringLiteral("10.25"))));
    std::atomic<bool> escrito{false};
    std::thread segunda([&] {
        {
            QSqlDatabase bd = prueba::ConectarPg(base);
            QSqlQuery w(bd);
            escrito = w.exec(QStringLiteral("BEGIN")) && w.exec(pago.arg(QStringLiteral("PB6")).arg(QStringLiteral("0.37")))
                      && w.exec(QStringLiteral("COMMIT"));
            bd.close();
        }
    });
    // The second desk waits on the first one's sums.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return PgValor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND wait_event_type = 'Lock'"))
                   == QLatin1String("1");
        },
        10000));
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    segunda.join();
    EXPECT_TRUE(escrito);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nPagSol || ' ' || nPagos FROM PagosDocumento WHERE cSerieDoc = 'B06'")),
              QStringLiteral("10.62 2"));
    otra.close();
}

// Many rows: every pending state is marked (no counter that stops at 32,767).
TEST_F(CuentaCorrientePg, MuchasFilasSeMarcanTodas)
{
    Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta,"
                      " TotVtaUSD, cCodMoneda, nTipoCambio, fechaemision) SELECT 100 + g, '02', 'B09', lpad(g::text, 6, '0'),"
                      " '00000321', 1, 'CLIENTE MASIVO', 10, 2.67, 'N', 3.75, '2031-01-01' FROM generate_series(1, 33000) g"));
    // What is looked at here is every row's state, not the time: the read of all
    // of them may take a busy test machine longer than a statement's bound (the
    // window's time is the bench's).
    std::optional<std::vector<ClienteCtaCte>> c;
    {
        EsperaLarga espera;
        c = LeerCuentasCorrientes();
    }
    ASSERT_TRUE(c.has_value());
    const auto it = std::find_if(c->begin(), c->end(), [](const ClienteCtaCte& k) { return k.cClienteCode == QLatin1String("00000321"); });
    ASSERT_NE(it, c->end());
    ASSERT_EQ(it->documentos.size(), 33000u);
    EXPECT_EQ(it->documentos.back().sEstado, kEstadoPendiente);
    EXPECT_DOUBLE_EQ(it->nTotVentas, 330000.0);
}

} // namespace
