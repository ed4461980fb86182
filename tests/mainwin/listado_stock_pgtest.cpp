// "Reporte Stock" against a back office: the warehouse name, the balances of the
// last month, the header lines of the desk and the print job.
#include <QFile>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/servidores.h"
#include "core/impresion.h"
#include "mainwin/listado_stock.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// Runs the stock listing against a temporary back office database and compares what it prints or
// reports. SetUp fills the server with articles and movements and the desk's own database with
// header lines. Reporte then calls ReporteStock with a printer callback that only collects the
// text, so a test can check the result, the printed jobs and the dialogs together. Tests change
// the warehouse code, the articles or the server function before running it, and the last one
// prints through the printer object instead.
class ReporteStockPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        // Connects with the string set just above and must come before the inserts, which go
        // through Estado().pcnnLogistica. Servidor::Logistica still finds the type although the
        // fixture has a function called Servidor, because lookup before :: ignores functions.
        ASSERT_TRUE(ConexionServidor(Servidor::Logistica, true));
        Estado().psAlmacen = QStringLiteral("01");
        Servidor(QStringLiteral("INSERT INTO Almacen VALUES ('01','ALMACEN PARQUE'),('02','ALMACEN CENTRAL')"));
        // PAQ has an empty vDscCrta, yet the listing is expected to show PAQ in its unit column.
        Servidor(QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES "
                                "('UND','UNIDAD','UND'),('PAQ','PAQUETE','')"));
        // ENTRADA ADULTO has bswCtrlStck 0 and must not be listed. GASEOSA has no movements and
        // must still appear, with 0.
        Servidor(QStringLiteral(
            "INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bswCtrlStck, cUndSalida, bFlagVenta, bFlagDesc) VALUES "
            "('000013','AGUA MINERAL 500ML','AGUA',1,'UND',1,0),"
            "('000014','GASEOSA 500ML','GASEOSA',1,'PAQ',1,0),"
            "('000001','ENTRADA ADULTO','ENT ADULTO',0,'UND',1,0)"));
        // Before the period: 100 in, 5 out. Within it: 20 in, 3 sold on its last
        // day. After it: 7 sold. Another warehouse: 50 in.
        Servidor(QStringLiteral(
            "INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, cTipoMov, nCantidad) VALUES "
            "('01','000013','2024-01-10','I',100),"
            "('01','000013','2024-02-28 23:00','S',5),"
            "('01','000013','2024-02-29 08:00','I',20),"
            "('02','000013','2024-03-10','I',50)"));
        // The balance expected at the end of March is 100 - 5 + 20 - 3 = 112. Counting the April
        // sale would give 105, and counting the other warehouse 162.
        Servidor(QStringLiteral(
            "INSERT INTO MovimientoVenta (dFecha, cCajaCodi, cAlmaCode, cCodArtic, nCantidad, nMonto) VALUES "
            "('2024-03-31','01','01','000013',3,9),"
            "('2024-04-01','01','01','000013',7,21)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES "
                                        "(1, 'TESK PARQUE'), (2, '  '), (3, 'RUC 20123456789')"));
    }

    void Servidor(const QString& sql)
    {
        // A fatal assertion here leaves only this helper, so the caller carries on with its next
        // statement; gtest still marks the test as failed.
        ASSERT_TRUE(DBAdmin().EjecutarSentencia(Estado().pcnnLogistica, sql, true)) << sql.toStdString();
    }
    // Runs the listing, keeping what would have been printed.
    bool Reporte()
    {
        return ReporteStock(fin, [this](const QString& texto) {
            impresos << texto;
            // Answers as a printer that accepted the job, so a false from Reporte comes from the
            // listing itself.
            return true;
        });
    }

    prueba::CarpetaPrograma carpeta;  // first: it resets the shared state
    QString base;
    // The 31st is a useful edge: one month back there is no 31 February, so the printed start is
    // 29/02/2024 at the same time of day.
    const QDateTime fin{QDate(2024, 3, 31), QTime(18, 45, 10)};
    QStringList impresos;
};

// Joins with CRLF between lines and none after the last, so a comparison also catches an extra
// line break at the end.
QString Lineas(const QStringList& lineas)
{
    return lineas.join(QStringLiteral("\r\n"));
}

TEST_F(ReporteStockPg, ImprimeLosSaldosDelAlmacenDeLaCaja)
{
    EXPECT_TRUE(Reporte());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    const QString raya(39, QLatin1Char('-'));
    // Fatal, because impresos[0] is read next.
    ASSERT_EQ(impresos.size(), 1);
    // 000013: 95 before, 17 more within the period (the sale after it does not count).
    EXPECT_EQ(impresos[0], Lineas({QStringLiteral("              TESK PARQUE"),
                                   QStringLiteral("            RUC 20123456789"),
                                   raya,
                                   QStringLiteral("          LISTADO DE SALDOS"),
                                   raya,
                                   QStringLiteral("Fecha Inicio: 29/02/2024 06:45:10 p.m."),
                                   QStringLiteral("Fecha Fin   : 31/03/2024 06:45:10 p.m."),
                                   QStringLiteral("Almacen     : ALMACEN PARQUE"),
                                   QString(),
                                   QStringLiteral("Codigo      Descripcion    UM  Cantidad"),
                                   QStringLiteral("000013  AGUA MINERAL 500  UND  112"),
                                   QStringLiteral("000014  GASEOSA 500ML     PAQ  0"),
                                   raya,
                                   QStringLiteral(" "),
                                   QStringLiteral(" ")}));
}

TEST_F(ReporteStockPg, UnAlmacenQueElServidorNoConoceSeImprimeSinNombre)
{
    // The code is bound, never spliced into the statement: a quote in it finds nothing.
    for (const QString& codigo : {QStringLiteral("99"), QStringLiteral("x' OR 'a'='a")}) {
        SCOPED_TRACE(codigo.toStdString());
        // The list gathers the jobs of every run; without clearing it the second code would find
        // two.
        impresos.clear();
        Estado().psAlmacen = codigo;
        EXPECT_TRUE(Reporte());
        ASSERT_EQ(impresos.size(), 1);
        const QStringList lineas = impresos[0].split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Almacen     : ")));
        // The articles are still listed for an unknown warehouse, with a balance of 0.
        EXPECT_TRUE(lineas.contains(QStringLiteral("000013  AGUA MINERAL 500  UND  0")));
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ReporteStockPg, SinFilasAvisaYNoImprime)
{
    // With no article under stock control the query succeeds but gives no rows, which is told
    // apart from the failed query of the next test by its message.
    Servidor(QStringLiteral("UPDATE Articulo SET bswCtrlStck = 0"));
    EXPECT_FALSE(Reporte());
    EXPECT_TRUE(impresos.isEmpty());
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeSinDatosStock);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Ninguno);
}

TEST_F(ReporteStockPg, UnaConsultaFallidaNoImprime)
{
    // The balances come from this function, so dropping it makes the query fail while the
    // connection stays good.
    Servidor(QStringLiteral("DROP FUNCTION usp_Log_Saldos"));
    EXPECT_FALSE(Reporte());
    EXPECT_TRUE(impresos.isEmpty());
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    // PostgreSQL folds unquoted names to lower case, so the error may spell the function
    // differently from the code.
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("usp_Log_Saldos"), Qt::CaseInsensitive)) << mensajes[0].toStdString();
}

// Through the printer object, whatever the print mode of the desk's printers.
TEST_F(ReporteStockPg, SaleEnLaImpresoraActual)
{
    prueba::SalidaImpresion salida;
    salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("cups:Caja 1")}};
    Estado().pnFlagCortaPapel = 1;
    Estado().pnFlagCortaPapelALT = 1;

    EXPECT_TRUE(ReporteStock(fin, ImprimirEnImpresora));
    QFile pdf(salida.pdf.Pdf(QStringLiteral("Caja 1")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Checks only that a PDF was written; the text of the listing is compared in the first test.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // A printer that refuses the job: its reason is shown and the listing fails.
    salida.pdf.lista[0].nombre = QStringLiteral("sin carpeta/Caja 2");
    salida.Instalar();
    EXPECT_FALSE(ReporteStock(fin, ImprimirEnImpresora));
    // The dialog record was empty after the first print, so this single message belongs to the
    // refused job.
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("No se pudo imprimir en la impresora sin carpeta/Caja 2")});
}

} // namespace
