// The query and the X-1 workbook on a desk with a year of history: each statement
// reaches its rows through the period's watermark, the range of days or a key,
// never by reading the history whole; and the history's rows stay out of the
// workbook.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "reports/parallel/consulta_op.h"
#include "reports/parallel/exporta_x1.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

class ConHistoria : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A year of closed sales (two rows each, a product line and its money row)
        // and of closed parallel operations with their lines, a void now and then.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nMontoSoles, dOperFech,"
            " cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto, cOperFlagAnula, cOperCodeAnula) "
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 39999) "
            "SELECT 1 + x / 2, '01', CASE WHEN x % 2 = 0 THEN 101 ELSE 0 END, 1, CASE WHEN x % 2 = 0 THEN 20 ELSE 0 END,"
            " CASE WHEN x % 2 = 0 THEN 0 ELSE 20 END, date('2023-07-01', '+' || (x / 110) || ' days') || ' 10:00:00',"
            " 1 + (x / 2) % 2, '02', 'B01', 1 + x / 2, 0, CASE WHEN x % 97 = 0 THEN 1 ELSE 0 END, 0 FROM n"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperCodeRela, cOperFlagAbierto,"
            " nMoneda, nMontoSoles, sGlosa, nTarjNumb, cDocTipo, cDocSerie, cDocCodigo, dOperFech) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) "
            "SELECT x, 20 + x % 5, CASE WHEN x % 31 = 0 THEN '0' WHEN x % 3 = 0 THEN '1' ELSE '2' END,"
            " CASE WHEN x % 31 = 0 THEN x + 1 ELSE 0 END, 0, 0, 1, 10, 'H', '00000001', '1' || (x % 5), 'S' || (x % 5), x,"
            " date('2023-07-01', '+' || (x / 17) || ' days') || ' 11:00:00' FROM n"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit)"
            " SELECT cOperCode, '01', 101, 1, 10 FROM OperacionParalela WHERE cOperTipo IN (20, 21)"));
        carpeta.Ejecutar(QStringLiteral(
            "UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), cOperIdP = 6000"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) VALUES"
                                        " ('01', 101, 'ENTRADA', 20)"));
        // The open period: one boleta, one live O/C and one live PADE.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperTipo,"
            " cDocTipo, cDocSerie, cDocCodigo) VALUES (30000, '01', 101, 3, 20, '2024-07-08 09:00:00', 1, '02', 'B01', 30000)"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, nMontoSoles, sGlosa, cDocTipo, cDocSerie,"
            " cDocCodigo, dOperFech) VALUES (6001, 20, '1', 20, 'O/C', '10', 'OC1', 9001, '2024-07-08 10:00:00'),"
            " (6002, 22, '1', 50, 'PAGO', '12', 'PA1', 9002, '2024-07-08 11:00:00')"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant,"
                                        " nProdPrecUnit) VALUES (6001, '01', 101, 2, 10)"));
        carpeta.Ejecutar(QStringLiteral("ANALYZE"));
    }

    prueba::CarpetaPrograma carpeta;
};

// Every statement on the history tables finds its rows through a bound: the
// watermark (rowid or cOperCode above it), the days, a code, or the index of the
// live operations; none reads a history table whole.
TEST_F(ConHistoria, CadaConsultaLlegaASusFilasPorUnaCota)
{
    prueba::RegistroConsultas registro;
    const std::optional<LibroExcel> libro = ArmarLibroX1();
    ASSERT_TRUE(libro.has_value());
    ASSERT_TRUE(LeerOperacionesParalelas(FiltroConsultaOP{22, 1, QDate(2024, 7, 1), QDate(2024, 7, 8)}).has_value());
    ASSERT_TRUE(LeerOperacionesParalelas(FiltroConsultaOP{0, 9, QDate(2024, 7, 1), QDate(2024, 7, 8)}).has_value());
    ASSERT_TRUE(LeerProductosOperacionParalela(QStringLiteral("6001")).has_value());

    static const QRegularExpression historia(
        QStringLiteral("\\b(Operacion|OperacionParalela|OperacionParalelaProducto)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression escaneo(
        QStringLiteral("^SCAN (o|x|d|a|OPP|Operacion|OperacionParalela|OperacionParalelaProducto)\\b"));
    int revisadas = 0;
    for (const QString& sql : registro.Sentencias()) {
        const QString t = sql.trimmed();
        if (!t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || !historia.match(t).hasMatch())
            continue;
        ++revisadas;
        const QString plan = prueba::PlanConsulta(t);
        EXPECT_FALSE(plan.startsWith(QStringLiteral("<error"))) << plan.toStdString();
        for (const QString& paso : plan.split(QStringLiteral(" | ")))
            EXPECT_FALSE(escaneo.match(paso).hasMatch()) << t.toStdString() << "\n  " << plan.toStdString();
    }
    EXPECT_GT(revisadas, 15);
}

// The history stays out: only the open period's sale, O/C and PADE are listed, and
// the history's live N/C (every day counts) in their section.
TEST_F(ConHistoria, LaHistoriaQuedaFueraDelLibro)
{
    const std::optional<LibroExcel> libro = ArmarLibroX1();
    ASSERT_TRUE(libro.has_value());
    const HojaLibro& detallado = libro->hojas.at(1);
    ASSERT_EQ(detallado.sNombre, kHojaDetallado);
    EXPECT_EQ(detallado.Celda(3, 3)->Texto(), QStringLiteral("0030000"));
    EXPECT_FALSE(detallado.Celda(4, 1).has_value());  // one sale line, then the empty row
    EXPECT_EQ(detallado.Celda(7, 2)->Texto(), QStringLiteral("OC1"));
    EXPECT_EQ(detallado.Celda(10, 2)->Texto(), QStringLiteral("PA1"));
    EXPECT_EQ(detallado.UltimaFila(), 10);
    const HojaLibro& consolidado = libro->hojas.at(0);
    EXPECT_EQ(consolidado.Celda(3, 2)->Numero(), 3);  // the sale of the period alone
    // Live N/C of the history: codes 21 + 5k not multiple of 31, multiple of 3.
    int notas = 0;
    for (int x = 1; x <= 6000; ++x)
        notas += x % 5 == 1 && x % 31 != 0 && x % 3 == 0 ? 1 : 0;
    EXPECT_EQ(consolidado.Celda(9, 1)->Texto(), QStringLiteral("Articulos en N/C sin Liquidar "));
    EXPECT_EQ(consolidado.Celda(11, 2)->Numero(), notas);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

} // namespace
