// The back office's reads of the numbering at a park's scale: every number check of
// a recording (the quick and full screens, the advance window's kinds, a note's and
// a liquidation's document read), the payments tab's load of a document and the
// reconciliation's reads of the desk's series are seeks whose cost does not grow
// with the back office's history. Each statement, as the program builds it for
// desk 001, is explained (ANALYZE, BUFFERS) on a back office of four desks, then
// again once their history is four times as long: no table of the history is read
// whole, and the pages a read touches stay as they were.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "core/clsDBAdmin.h"
#include "core/numeracion_documentos.h"
#include "sync/numeracion.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

// How a statement was run: the pages it touched and the tables it read whole.
struct Plan {
    qint64 nBuffers = 0;
    QStringList recorridos;
};

void Recorridos(const QJsonObject& nodo, QStringList& recorridos)
{
    if (nodo.value(QStringLiteral("Node Type")).toString() == QLatin1String("Seq Scan"))
        recorridos << nodo.value(QStringLiteral("Relation Name")).toString();
    for (const QJsonValue& hijo : nodo.value(QStringLiteral("Plans")).toArray())
        Recorridos(hijo.toObject(), recorridos);
}

class NumeracionEscala : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        prueba::SincroPg::SetUp();
        // The desk numbers as the demo's: facturas in F01, boletas (and the quick
        // screen's facturas) in 001; the parallel kinds in their first use.
        Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES"
                             " ('01', 'F01', 0, 0), ('02', '001', 0, 0)"),
              {});
    }

    // The history of desks 001 to 004 past `desde` up to `hasta` sales each, every
    // desk in series of its own: its sale lines (a factura each tenth, in its
    // boleta series; the full screen's facturas in F0k), a parallel operation each
    // fifth sale (the five kinds in turn), an advance document each tenth (FADE and
    // BADE) and a payment on account each twentieth.
    void Historia(int desde, int hasta)
    {
        Pg(QStringLiteral(
               "INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, dOperFech, cDocTipo, cDocSerie, cDocCodigo,"
               " cProdCode, nidZ1)"
               " SELECT '00' || k, i, 2 * i, i, timestamp '2023-01-01' + i * interval '5 minutes',"
               " CASE WHEN i % 10 = 0 OR i % 7 = 0 THEN '01' ELSE '02' END,"
               " CASE WHEN i % 7 = 0 THEN 'F0' || k ELSE '00' || k END, i, '000001', i / 200"
               " FROM generate_series(%1 + 1, %2) i, generate_series(1, 4) k")
               .arg(desde)
               .arg(hasta));
        Pg(QStringLiteral(
               "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cDocTipo, cDocSerie, cDocCodigo,"
               " cOperCodeRela, sGlosa)"
               " SELECT '00' || k, c, 20 + c % 5, timestamp '2023-01-01' + c * interval '25 minutes', '1' || (c % 5),"
               " (ARRAY['OC', 'NC', 'PA', 'PV', 'LQ'])[1 + c % 5] || k, c / 5 + 1, c * 4 + k,"
               " CASE WHEN c % 5 = 1 THEN 'REF. SIST. LOGISTICA' ELSE '' END"
               " FROM generate_series(%1 / 5 + 1, %2 / 5) c, generate_series(1, 4) k")
               .arg(desde)
               .arg(hasta));
        Pg(QStringLiteral(
               "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, fechaemision)"
               " SELECT j * 4 + k, CASE WHEN j % 2 = 0 THEN '01' ELSE '02' END,"
               " CASE WHEN j % 2 = 0 THEN 'F0' || k ELSE '00' || k END, lpad(j::text, 6, '0'), '00' || k, 100,"
               " timestamp '2023-01-01' + j * interval '50 minutes'"
               " FROM generate_series(%1 / 10 + 1, %2 / 10) j, generate_series(1, 4) k")
               .arg(desde)
               .arg(hasta));
        Pg(QStringLiteral(
               "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, Monto, cCajaCodi, cOperCode)"
               " SELECT CASE WHEN p % 2 = 0 THEN 'PA' ELSE 'PV' END || k, lpad(p::text, 6, '0'), '01', 'F0' || k,"
               " lpad((2 * (p / 2 + 1))::text, 6, '0'), '01', 5, '00' || k, p"
               " FROM generate_series(%1 / 20 + 1, %2 / 20) p, generate_series(1, 4) k")
               .arg(desde)
               .arg(hasta));
        Pg(QStringLiteral("VACUUM ANALYZE Operacion, OperacionParalela, venta01, pagos"));
    }

    // Every statement, as the program builds it for the desk.
    std::vector<ConsultaServidor> Consultas()
    {
        std::vector<ConsultaServidor> consultas = ConsultasServidorNumeracion(QStringLiteral("001"));
        for (const ConsultaServidor& c : ConsultasServidorRecuperacion(QStringLiteral("001")))
            consultas.push_back(c);
        // A document of the desk's: its note's read, its liquidation's lock, and the
        // payments tab's load of it by its number.
        consultas.push_back(ConsultaDocumentoYNotasOficina(41, QStringLiteral("NC1")));
        consultas.push_back(ConsultaDocumentoLiquidable(41, QStringLiteral("LQ1")));
        consultas.push_back(ConsultaDocumentoPago(QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("40")));
        return consultas;
    }

    // The statement with its values written in (an EXPLAIN is not prepared).
    Plan Explicar(const ConsultaServidor& c)
    {
        const QString sql = QStringLiteral("EXPLAIN (ANALYZE, BUFFERS, FORMAT JSON) ") + SqlConValores(c.sql, c.valores);
        Plan plan;
        // The second run: the first one may set what later reads of the pages find.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject nodo = QJsonDocument::fromJson(PgValor(sql).toUtf8())
                                         .array()
                                         .at(0)
                                         .toObject()
                                         .value(QStringLiteral("Plan"))
                                         .toObject();
            plan = {};
            plan.nBuffers = nodo.value(QStringLiteral("Shared Hit Blocks")).toInteger()
                            + nodo.value(QStringLiteral("Shared Read Blocks")).toInteger();
            Recorridos(nodo, plan.recorridos);
        }
        return plan;
    }
};

TEST_F(NumeracionEscala, CadaLecturaEsUnaBusquedaQueNoCreceConLaHistoria)
{
    // Long enough that the pages of a walk over a desk's documents outweigh those
    // every read touches whatever the history (a function's plan made again).
    constexpr int kVentas = 10000;
    Historia(0, kVentas);
    const std::vector<ConsultaServidor> consultas = Consultas();
    // The quick screen's, the full screen's, the seven kinds', the reconciliation's
    // four, the note's, the liquidation's and the payments tab's.
    ASSERT_EQ(consultas.size(), 16u);
    std::vector<Plan> antes;
    for (const ConsultaServidor& c : consultas)
        antes.push_back(Explicar(c));

    Historia(kVentas, 4 * kVentas);
    for (std::size_t i = 0; i < consultas.size(); ++i) {
        const Plan despues = Explicar(consultas[i]);
        EXPECT_TRUE(despues.recorridos.isEmpty())
            << consultas[i].sql.toStdString() << "\nreads whole: " << despues.recorridos.join(QStringLiteral(", ")).toStdString();
        EXPECT_LE(despues.nBuffers, antes[i].nBuffers + antes[i].nBuffers / 4 + 4)
            << consultas[i].sql.toStdString() << "\npages " << antes[i].nBuffers << " with " << kVentas
            << " sales a desk, " << despues.nBuffers << " with " << 4 * kVentas;
    }
}

// The reconciliation's reads say what the desk's history says: the top of each of
// its kinds and series (and the code of that document), the other desks' tops of
// its sales series, and the top of its own facturas and boletas the back office
// holds in those series beside its sales (its advance documents).
TEST_F(NumeracionEscala, LaConciliacionLeeLaCimaDeCadaSerie)
{
    Historia(0, 300);
    // Another desk's boletas in desk 001's series, above its own.
    Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech, cDocTipo, cDocSerie, cDocCodigo)"
                      " VALUES ('003', 1000, 1000, now(), '02', '001', 400)"));
    Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (9000, '02', '001', '000450', '003')"));
    const std::vector<ConsultaServidor> consultas = ConsultasServidorRecuperacion(QStringLiteral("001"));
    ASSERT_EQ(consultas.size(), 4u);
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    ASSERT_NE(cnn, nullptr);
    const auto filas = [&](const ConsultaServidor& c, const QStringList& columnas) {
        clsRecordset rs;
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(*cnn, c.sql, c.valores, rs, false)) << c.sql.toStdString();
        QStringList leidas;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            QStringList fila;
            for (const QString& columna : columnas)
                fila << rs[columna].toString().trimmed();
            leidas << fila.join(QLatin1Char(':'));
        }
        leidas.sort();
        return leidas;
    };
    const QStringList venta{QStringLiteral("cDocTipo"), QStringLiteral("cDocSerie"), QStringLiteral("nDocCodigo"),
                            QStringLiteral("ncOperCode")};
    EXPECT_EQ(filas(consultas[0], venta),
              (QStringList{QStringLiteral("01:001:300:300"), QStringLiteral("01:F01:294:294"), QStringLiteral("02:001:299:299")}));
    EXPECT_EQ(filas(consultas[1], {QStringLiteral("cDocTipo"), QStringLiteral("cDocSerie"), QStringLiteral("nDocCodigo")}),
              (QStringList{QStringLiteral("10:OC1:13"), QStringLiteral("11:NC1:12"), QStringLiteral("12:PA1:12"),
                           QStringLiteral("13:PV1:12"), QStringLiteral("14:LQ1:12")}));
    EXPECT_EQ(filas(consultas[2], {QStringLiteral("cDocTipo"), QStringLiteral("cDocSerie"), QStringLiteral("nDocCodigo"),
                                   QStringLiteral("cCaja")}),
              QStringList{QStringLiteral("02:001:400:003")});
    EXPECT_EQ(filas(consultas[3], {QStringLiteral("cDocTipo"), QStringLiteral("cDocSerie"), QStringLiteral("nDocCodigo")}),
              (QStringList{QStringLiteral("01:F01:30"), QStringLiteral("02:001:29")}));
}

} // namespace
