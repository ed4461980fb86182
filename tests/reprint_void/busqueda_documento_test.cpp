// Finding the document to reprint or void: by series and number, the latest sale,
// the latest parallel operation; each window's own documents, typed text bound.
#include <gtest/gtest.h>

#include "reprint_void/busqueda_documento.h"
#include "reprint_void/fixtura_anulacion.h"
#include "support/consultas_prueba.h"

using namespace teskpos;

namespace {

class BusquedaDocumento : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;

    // Code, kind, series and number of each document found, or "failed".
    static QString Texto(const DocumentosEncontrados& r)
    {
        if (!r)
            return QStringLiteral("failed");
        QStringList t;
        for (const DocumentoEncontrado& d : *r)
            t << QStringLiteral("%1:%2:%3-%4").arg(d.cOperCode).arg(d.cDocTipo, d.cDocSerie).arg(d.cDocCodigo);
        return t.join(u' ');
    }

    // Sales 1 (number 10, series B01, open), 2 (number 11, voided), 3 (number 12,
    // closed) and 4 (a withdrawal without document); parallel operations 1 (O/C
    // live), 2 (N/C voided, open), 3 (PADE liquidated, closed) and the void row 4.
    void SetUp() override
    {
        const QString venta = QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cDocTipo, cDocSerie, "
            "cDocCodigo, cOperFlagAnula, cOperFlagAbierto) VALUES (%1, %2, 1, 10, %3, %4, 'B01', %5, %6, %7)");
        caja.Ejecutar(venta.arg(1).arg(1).arg(1).arg(QStringLiteral("'02'")).arg(10).arg(0).arg(1));
        caja.Ejecutar(venta.arg(1).arg(0).arg(1).arg(QStringLiteral("'02'")).arg(10).arg(0).arg(1));
        caja.Ejecutar(venta.arg(2).arg(1).arg(1).arg(QStringLiteral("'01'")).arg(11).arg(1).arg(1));
        caja.Ejecutar(venta.arg(3).arg(1).arg(1).arg(QStringLiteral("'02'")).arg(12).arg(0).arg(0));
        caja.Ejecutar(venta.arg(4).arg(0).arg(5).arg(QStringLiteral("NULL")).arg(0).arg(0).arg(1));
        for (const auto& [codigo, tipo, doc, serie, estado, abierto] :
             {std::tuple{1, 20, "10", "OC1", "1", 1}, std::tuple{2, 21, "11", "NC1", "0", 1},
              std::tuple{3, 22, "12", "PA1", "2", 0}}) {
            prueba::DeskAnulacion::Paralela p;
            p.codigo = codigo;
            p.tipo = tipo;
            p.docTipo = QString::fromLatin1(doc);
            p.serie = QString::fromLatin1(serie);
            p.numero = 10;
            p.estado = QString::fromLatin1(estado);
            p.abierto = abierto;
            caja.GrabarParalela(p);
        }
        caja.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, sGlosa, cEstado) "
                                     "VALUES (4, 21, 'ANULACION', '0')"));
        // A money row of the O/C carries its code (1) and its own series.
        caja.DineroParalela(1, QStringLiteral("10"), 50);
    }
};

TEST_F(BusquedaDocumento, CadaVentanaBuscaSusDocumentos)
{
    struct Caso {
        VentanaBusqueda ventana;
        bool paralela;
        FiltroDocumento filtro;
        QString encontrados;
    };
    const auto anula = VentanaBusqueda::Anulacion;
    const auto reimprime = VentanaBusqueda::Reimpresion;
    const std::vector<Caso> casos{
        // Sales: open and not voided to void; any period to reprint; never a money
        // row of a parallel document nor a row without document.
        {anula, false, {}, QStringLiteral("1:02:B01-10")},
        {reimprime, false, {}, QStringLiteral("1:02:B01-10 3:02:B01-12")},
        {reimprime, false, {QStringLiteral(" b01 "), QStringLiteral("12")}, QStringLiteral("3:02:B01-12")},
        {anula, false, {QStringLiteral("OC1"), QString()}, QString()},
        // The series as a pattern, the number as a number (zeros in front do not matter).
        {reimprime, false, {QStringLiteral("B%"), QStringLiteral("0012")}, QStringLiteral("3:02:B01-12")},
        // Parallel documents: of the open period or live to void; live to reprint.
        {anula, true, {}, QStringLiteral("1:10:OC1-10 2:11:NC1-10")},
        {reimprime, true, {}, QStringLiteral("1:10:OC1-10")},
        {anula, true, {QStringLiteral("PA1"), QStringLiteral("10")}, QString()},
        // Quotes and wildcards typed by the cashier are values, not SQL.
        {anula, false, {QStringLiteral("B01' OR '1'='1"), QString()}, QString()},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(Texto(BuscarDocumento(c.ventana, c.paralela, c.filtro)), c.encontrados)
            << c.filtro.sSerie.toStdString() << "/" << c.filtro.sNumero.toStdString() << " " << c.paralela;
        EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    }
}

// A number box that holds no document number is refused before any search.
TEST_F(BusquedaDocumento, UnNumeroQueNoEsNumeroSeRechaza)
{
    for (const char* numero : {"1.5", "12a", "-3", "99999999999"}) {
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(Texto(BuscarDocumento(VentanaBusqueda::Anulacion, false, {QString(), QString::fromLatin1(numero)})),
                  QStringLiteral("failed"))
            << numero;
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNumeroDocumento}) << numero;
    }
}

TEST_F(BusquedaDocumento, LaUltimaVentaYLaUltimaParalela)
{
    // The latest sale document is 3 (closed): the void window hands it on (its load
    // refuses it); so does the reprint window.
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Anulacion)), QStringLiteral("3:02:B01-12"));
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Reimpresion)), QStringLiteral("3:02:B01-12"));
    // Voided by an open mirror: the void window finds nothing (no earlier one either).
    caja.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, cOperTipo, cOperFlagAnula, "
                                 "cOperCodeAnula) VALUES (9, 1, -1, 1, 1, 3)"));
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Anulacion)), QString());
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Reimpresion)), QStringLiteral("3:02:B01-12"));
    // A sale that completes a liquidation whose liquidation code is 3 is not a void of it.
    caja.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cOperCode = 9"));
    caja.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, cOperTipo, cOperFlagAnula, "
                                 "cOperCodeAnula, cDocTipo, cDocSerie, cDocCodigo) VALUES (2, 1, 1, 3, 1, 3, '01', 'B01', 11)"));
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Anulacion)), QStringLiteral("3:02:B01-12"));

    EXPECT_EQ(Texto(Busca_operparalela()), QStringLiteral("1:10:OC1-10"));
    caja.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cEstado = '0' WHERE cOperCode = 1"));
    EXPECT_EQ(Texto(Busca_operparalela()), QString());
}

// With a long history whose latest rows are no sales (withdrawals, report markers),
// the latest sale is still found by seeks: every statement the search runs reaches
// its rows through an index, none walks the history.
TEST_F(BusquedaDocumento, LaUltimaVentaSeBuscaEnUnIndice)
{
    caja.Ejecutar(QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cDocTipo, cDocSerie, cDocCodigo,"
        " dOperFech) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000)"
        " SELECT 100 + x, CASE WHEN x > 40000 THEN 0 ELSE 7 END, 1, 15, CASE WHEN x > 40000 THEN 5 ELSE 1 END,"
        " CASE WHEN x > 40000 THEN NULL WHEN x % 10 = 0 THEN '01' ELSE '02' END, 'B01', 100 + x, '2024-01-01 10:00:00' FROM n"));
    caja.Ejecutar(QStringLiteral("ANALYZE"));
    prueba::RegistroConsultas registro;
    EXPECT_EQ(Texto(Busca_operacion(VentanaBusqueda::Anulacion)), QStringLiteral("40100:01:B01-40100"));
    int revisadas = 0;
    for (const QString& sql : registro.Sentencias()) {
        if (!sql.contains(QStringLiteral("FROM Operacion")))
            continue;
        ++revisadas;
        const QString plan = prueba::PlanConsulta(sql);
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN Operacion"))) << sql.toStdString() << "\n  " << plan.toStdString();
        EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH Operacion"))) << sql.toStdString() << "\n  " << plan.toStdString();
        if (sql.contains(QStringLiteral("MAX(cOperCode)")))
            EXPECT_TRUE(plan.contains(QStringLiteral("ixOperacion_DocTipoOper (cDocTipo=?)"))) << plan.toStdString();
    }
    EXPECT_EQ(revisadas, 3);  // the latest code, its void, its document
}

} // namespace
