// The X-1 workbook: written for a fixture period, read back from the .xlsx file
// (its sheets, titles, sections, figures, totals and page set-up), the period's
// conditions, the signed percentages, and the ways out (a failed query, a file
// that cannot be written, no program to open it).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/ventanas.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "reports/parallel/exporta_x1.h"
#include "reports/parallel/libro_leido.h"
#include "reports/parallel/registro.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"

using namespace teskpos;

namespace {

// The desk of the cash-report tests (datos_x1z1_prueba.h), with the current prices
// of its products (101: 22.00 in warehouse 01 and 99.00 in 02; 102: 5.00), product
// 101 under two hot keys, and two more operations of the open period:
//   20  boleta B01-8 of 1 x 5.00 of 102, paid with a card taken as cash (issuer VIS);
//   21  the voucher money row of a liquidation (document '14'): S/ 7.00 and 1.00;
// and the money rows of O/C 6 (S/ 44.50) and of the voided O/C 7 (S/ 15.00 and
// US$ 2.00), which the totals leave out.
void CargarPeriodo(const prueba::CarpetaPrograma& c)
{
    prueba::CargarDatosX1Z1(c);
    c.Ejecutar(QStringLiteral("UPDATE Producto SET nProdPrecUnit = 22 WHERE cProdCode = 101 AND cAlmaCode = '01'"));
    c.Ejecutar(QStringLiteral("UPDATE Producto SET nProdPrecUnit = 99 WHERE cProdCode = 101 AND cAlmaCode = '02'"));
    c.Ejecutar(QStringLiteral("UPDATE Producto SET nProdPrecUnit = 5 WHERE cProdCode = 102"));
    c.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET sTeclDesc = 'ENTRADA', cTeclFlagAsig = '1', cProdCode = 101"
                              " WHERE cTeclCode = 1"));
    c.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET sTeclDesc = 'ADULTO', cTeclFlagAsig = '1', cProdCode = 101"
                              " WHERE cTeclCode = 13"));
    const QString hora = QStringLiteral("2024-07-08 17:00:00");
    prueba::Linea(c, 20, 102, 1, 5, 0, 0, hora, 1, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("B01"), 8);
    prueba::Linea(c, 20, 0, 1, 0, 0, 0, hora, 1, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("B01"), 8, 5, 0,
                  QStringLiteral("VIS"));
    prueba::Linea(c, 21, 0, 1, 1, 0, 0, hora, 2, QStringLiteral("02"), QStringLiteral("14"), QStringLiteral("LQ1"), 3, 7);
    prueba::Linea(c, 6, 0, 1, 0, 0, 0, hora, 1, QStringLiteral("02"), QStringLiteral("10"), QStringLiteral("OC1"), 1, 44.5);
    prueba::Linea(c, 7, 0, 1, 0, 0, 0, hora, 1, QStringLiteral("02"), QStringLiteral("10"), QStringLiteral("OC1"), 2, 15, 2);
}

QStringList Fila(const char* c1, const char* c2, const char* c3, const char* c4, const char* c5, const char* c6,
                 const char* c7, const char* c8)
{
    return {QString::fromUtf8(c1), QString::fromUtf8(c2), QString::fromUtf8(c3), QString::fromUtf8(c4),
            QString::fromUtf8(c5), QString::fromUtf8(c6), QString::fromUtf8(c7), QString::fromUtf8(c8)};
}

const QStringList kVacia8(8);
const QStringList kEncabezados8 = Fila("Tipo Doc.", "Serie", "Número", "Articulo", "Cantidad", "Precio Unit.", "Sub-Total",
                                       "Operación");
const QStringList kVacia4(4);
const QStringList kEncabezados4{QStringLiteral("Articulo"), QStringLiteral("Cantidad"), QStringLiteral("Precio Unit."),
                                QStringLiteral("Sub-Total")};

QStringList Fila4(const char* c1, const char* c2, const char* c3, const char* c4)
{
    return {QString::fromUtf8(c1), QString::fromUtf8(c2), QString::fromUtf8(c3), QString::fromUtf8(c4)};
}

// Every row of a sheet, from row 1 to the last written.
std::vector<QStringList> Filas(const prueba::HojaLeida& hoja, int columnas)
{
    std::vector<QStringList> filas;
    for (int f = 1; f <= hoja.UltimaFila(); ++f)
        filas.push_back(hoja.Fila(f, columnas));
    return filas;
}

void CompararFilas(const std::vector<QStringList>& leidas, const std::vector<QStringList>& esperadas)
{
    EXPECT_EQ(leidas.size(), esperadas.size());
    for (size_t i = 0; i < std::min(leidas.size(), esperadas.size()); ++i)
        EXPECT_EQ(leidas[i], esperadas[i]) << "fila " << i + 1;
}

class LibroX1 : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstablecerRelojReportes([] { return prueba::MomentoPrueba(); });
        EstablecerAbridorLibro([this](const QString& ruta) {
            abiertos << ruta;
            return abrirResponde;
        });
    }
    void TearDown() override
    {
        EstablecerAbridorLibro({});
        EstablecerRelojReportes({});
    }

    // Exports and reads back the workbook that was opened.
    prueba::LibroLeido Exportar()
    {
        const std::optional<QString> ruta = ExportaX1aExcel();
        EXPECT_TRUE(ruta.has_value());
        if (!ruta)
            return {};
        EXPECT_EQ(abiertos.value(abiertos.size() - 1), *ruta);
        prueba::LibroLeido libro = prueba::LeerLibroXlsx(*ruta);
        EXPECT_TRUE(libro.ok) << libro.error.toStdString();
        return libro;
    }
    QStringList ArchivosTemp() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.xlsx*")}, QDir::Files);
    }

    prueba::CarpetaPrograma carpeta;
    QStringList abiertos;
    bool abrirResponde = true;
};

// ---------------------------------------------------------------- the fixture period

TEST_F(LibroX1, ElLibroTieneLasDosHojasConLaConsolidadaDelante)
{
    CargarPeriodo(carpeta);
    const prueba::LibroLeido libro = Exportar();
    EXPECT_EQ(libro.Nombres(), QStringList({"Reporte X - Consolidado ", "Reporte X - Detallado "}));
    EXPECT_EQ(libro.hojaActiva, 0);
    EXPECT_EQ(abiertos.size(), 1);
    EXPECT_EQ(QFileInfo(abiertos.value(0)).absolutePath(), QFileInfo(carpeta.Archivo(QStringLiteral("Temp"))).absoluteFilePath());
    EXPECT_EQ(QFileInfo(abiertos.value(0)).fileName(), QStringLiteral("ReporteX1_20240708_183000.xlsx"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(LibroX1, LaHojaDetalladaTieneSusNueveSecciones)
{
    CargarPeriodo(carpeta);
    const prueba::LibroLeido libro = Exportar();
    const prueba::HojaLeida* hoja = libro.Hoja(kHojaDetallado);
    ASSERT_NE(hoja, nullptr);
    const std::vector<QStringList> esperadas{
        Fila("", "", "", "Operaciones de Venta ", "", "", "", ""),
        kEncabezados8,
        // 1: the period's sale lines, each with the price of its warehouse's product;
        // the void's mirror row; the voided sale is not here.
        Fila("BOL", "B01", "0000005", "ENTRADA GENERAL ADULTO", "2", "22", "40", "VTA EN EFECTIVO"),
        Fila("FAC", "F01", "0000003", "FICHA JUEGOS", "3", "5", "15", "VTA EN EFECTIVO"),
        Fila("BOL", "B01", "0000006", "ENTRADA GENERAL ADULTO", "1", "22", "20", "VOUCHER"),
        Fila("BOL", "B01", "0000007", "FICHA JUEGOS", "-2", "5", "-10", "ANULACION"),
        Fila("BOL", "B01", "0000008", "FICHA JUEGOS", "1", "5", "5", "VTA EN EFECTIVO"),
        kVacia8,
        // 2: the lines of the O/C, N/C and LIQPAD; a discount of 10 % lowers the price.
        Fila("", "", "", "Operaciones Paralelas ", "", "", "", ""),
        kEncabezados8,
        Fila("", "OC1", "0000001", "ENTRADA GENERAL ADULTO", "2", "20", "40", "ORDEN DE CONSUMO"),
        Fila("", "OC1", "0000001", "FICHA JUEGOS", "1", "4.5", "4.5", "ORDEN DE CONSUMO"),
        Fila("", "OC1", "0000002", "FICHA JUEGOS", "0", "0", "0", "ANULACION"),
        Fila("NC", "NC1", "0000001", "FICHA JUEGOS", "4", "5", "20", "NC SIN LIQUIDAR "),
        kVacia8,
        // 3: the live advance payments.
        Fila("", "Serie", "Número", "Glosa", "Tarjeta", "Importe", "", ""),
        Fila("", "PA1", "0000007", "PAGO", "00002222", "50", "", "PADE "),
        Fila("", "PA1", "0000008", "PAGO", "00002223", "112.5", "", "PADE "),
        Fila("", "PV1", "0000003", "PAGO", "00003333", "60", "", "PADV "),
        Fila("", "PV1", "0000004", "PAGO", "00003334", "12345", "", "PADV "),
        kVacia8,
        // 4 to 7: liquidated payments of the period and of earlier periods.
        Fila("", "PA1", "0000009", "PAGO ADELANTADO\r\nFAMILIA RIOS", "123456789012", "40", "", "PADE LIQ Dia"),
        kVacia8,
        Fila("", "PA1", "0000001", "ANTICIPO CUMPLEANOS", "00001234", "25", "", "PADE LIQ Dias anteriores"),
        Fila("", "PV1", "0000005", "CONVENIO EMPRESA", "00003335", "75", "", "PADV LIQ Dia"),
        Fila("", "PV1", "0000001", "GRUPO COLEGIO", "00005678", "37.5", "", "PADV LIQ Dias anteriores"),
        // 8: the voided sale's line; 9: the voided advance payment.
        Fila("BOL", "B01", "0000007", "FICHA JUEGOS", "2", "5", "10", "VTA EN EFECTIVO Anulada"),
        Fila("", "PA1", "0000010", "PAGO", "", "70", "", "PADE ANULADO"),
    };
    CompararFilas(Filas(*hoja, 8), esperadas);

    // Texts stay texts (the padded numbers, the zeros of a voided line); figures are
    // numbers, the liquidated amounts with thousands and two decimals.
    EXPECT_TRUE(hoja->EsTexto(3, 3));
    EXPECT_FALSE(hoja->EsTexto(3, 5));
    EXPECT_FALSE(hoja->EsTexto(3, 7));
    EXPECT_TRUE(hoja->EsTexto(13, 5));
    EXPECT_TRUE(hoja->EsTexto(17, 5));
    EXPECT_FALSE(hoja->EsTexto(17, 6));
    for (int fila : {22, 24, 25, 26})
        EXPECT_EQ(libro.FormatoNumero(hoja->Estilo(fila, 6)), QStringLiteral("#,##0.00")) << fila;
    EXPECT_EQ(libro.FormatoNumero(hoja->Estilo(17, 6)), QStringLiteral("General"));
}

TEST_F(LibroX1, LaHojaConsolidadaSumaPorProductoYCierraConLosTotales)
{
    CargarPeriodo(carpeta);
    const prueba::LibroLeido libro = Exportar();
    const prueba::HojaLeida* hoja = libro.Hoja(kHojaConsolidado);
    ASSERT_NE(hoja, nullptr);
    const std::vector<QStringList> esperadas{
        Fila4("Operaciones de Venta ", "", "", ""),
        kEncabezados4,
        // Each product once, whatever keys hold it (the one without a key first);
        // the current price, and the amounts recorded on the lines.
        Fila4("FICHA JUEGOS", "4", "5", "20"),
        Fila4("ENTRADA GENERAL ADULTO", "3", "22", "60"),
        kVacia4,
        Fila4("Ordenes de Consumo ", "", "", ""),
        kEncabezados4,
        Fila4("ENTRADA GENERAL ADULTO", "2", "20", "40"),
        Fila4("FICHA JUEGOS", "1", "4.5", "4.5"),
        kVacia4,
        Fila4("Articulos en N/C sin Liquidar ", "", "", ""),
        kEncabezados4,
        Fila4("FICHA JUEGOS", "4", "5", "20"),
        kVacia4,
        Fila4("TOTALES ", "", "", ""),
        Fila4("", "O/C", "0000003", ""),
        Fila4("", "", "44.5", ""),
        Fila4("", "Total en vouchers tickets", "21", ""),
        Fila4("", "Total en efectivo en vouchers", "5", ""),
        Fila4("", "Total solo voucher", "16", ""),
        Fila4("", "Total en voucher en liquidacion", "24", ""),
        Fila4("", "Total en dolares", "5", ""),
        Fila4("", "Total en soles", "84.25", ""),
    };
    CompararFilas(Filas(*hoja, 4), esperadas);
    EXPECT_TRUE(hoja->EsTexto(16, 3));  // the O/C unit count is a text
    EXPECT_FALSE(hoja->EsTexto(17, 3));
    EXPECT_EQ(hoja->Celda(16, 5), QString());
}

TEST_F(LibroX1, AmbasHojasTienenSuPaginaYSusAnchos)
{
    CargarPeriodo(carpeta);
    const prueba::LibroLeido libro = Exportar();
    const struct {
        QString hoja;
        std::vector<double> anchos;
    } hojas[] = {{kHojaConsolidado, {30, 10, 10, 10, 13, 10, 15}}, {kHojaDetallado, {5, 5, 8, 25, 10, 10, 15}}};
    for (const auto& h : hojas) {
        SCOPED_TRACE(h.hoja.toStdString());
        const prueba::HojaLeida* hoja = libro.Hoja(h.hoja);
        ASSERT_NE(hoja, nullptr);
        EXPECT_EQ(hoja->orientacion, QStringLiteral("portrait"));
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("left")).toDouble(), 0.3);
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("right")).toDouble(), 0.3);
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("top")).toDouble(), 0.5);
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("bottom")).toDouble(), 0.5);
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("header")).toDouble(), 0.1);
        EXPECT_EQ(hoja->margenes.value(QStringLiteral("footer")).toDouble(), 0.1);
        EXPECT_EQ(hoja->encabezado, QStringLiteral("&R&6TeskPos - Caja Registradora"));
        EXPECT_EQ(hoja->pie, QStringLiteral("&R&6página &P"));
        EXPECT_EQ(hoja->filasTitulo, QStringLiteral("$1:$5"));
        // The stored width is the character width plus the cell padding (under one character).
        ASSERT_EQ(hoja->anchos.size(), h.anchos.size());
        for (size_t c = 0; c < h.anchos.size(); ++c) {
            const double guardado = hoja->anchos.at(static_cast<int>(c) + 1);
            EXPECT_GE(guardado, h.anchos[c]) << c + 1;
            EXPECT_LT(guardado, h.anchos[c] + 1) << c + 1;
        }
    }
}

// ---------------------------------------------------------------- the period and the figures

// A percentage counts with its sign, as the sale recorded it: -10 is a discount,
// 10 a surcharge; the O/C amount of the totals is the sum of the O/C rows.
TEST_F(LibroX1, ElPorcentajeDeUnaLineaCuentaConSuSigno)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) VALUES "
                                    "('01', 101, 'ADULTO', 10), ('01', 102, 'NINO', 10)"));
    prueba::Paralela(carpeta, 1, 20, QStringLiteral("1"), 0, 0, 1, 1, 40, 0, QStringLiteral("O/C"), QString(),
                     QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("OC1"), 1);
    prueba::LineaParalela(carpeta, 1, 101, 2, 10, -10);
    prueba::LineaParalela(carpeta, 1, 102, 2, 10, 10);
    const prueba::LibroLeido libro = Exportar();
    const prueba::HojaLeida* detallado = libro.Hoja(kHojaDetallado);
    const prueba::HojaLeida* consolidado = libro.Hoja(kHojaConsolidado);
    ASSERT_TRUE(detallado && consolidado);
    // Detailed: no sales, so the parallel lines start in row 6.
    EXPECT_EQ(detallado->Fila(6, 8), Fila("", "OC1", "0000001", "ADULTO", "2", "9", "18", "ORDEN DE CONSUMO"));
    EXPECT_EQ(detallado->Fila(7, 8), Fila("", "OC1", "0000001", "NINO", "2", "11", "22", "ORDEN DE CONSUMO"));
    // Consolidated: no sales, so the O/C rows start in row 6.
    EXPECT_EQ(consolidado->Fila(6, 4), Fila4("ADULTO", "2", "9", "18"));
    EXPECT_EQ(consolidado->Fila(7, 4), Fila4("NINO", "2", "11", "22"));
    EXPECT_EQ(consolidado->Fila(10, 3), QStringList({"", "O/C", "0000004"}));
    EXPECT_EQ(consolidado->Celda(11, 3), QStringLiteral("40"));
}

// Without a closing yet (a watermark missing), the period is the rows with the open
// flag: the sale of 7 July, still flagged open, is in it.
TEST_F(LibroX1, SinMarcaDeAguaElPeriodoEsElDeLaBanderaAbierta)
{
    CargarPeriodo(carpeta);
    for (const char* vaciar : {"cOperId", "cOperIdP"}) {
        SCOPED_TRACE(vaciar);
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion WHERE "
                                        "cOperCode = 5), cOperIdP = 5"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET %1 = NULL").arg(QString::fromLatin1(vaciar)));
        const prueba::LibroLeido libro = Exportar();
        const prueba::HojaLeida* hoja = libro.Hoja(kHojaDetallado);
        ASSERT_NE(hoja, nullptr);
        EXPECT_EQ(hoja->Fila(3, 8), Fila("BOL", "B01", "0000004", "ENTRADA GENERAL ADULTO", "5", "22", "100", "VTA EN EFECTIVO"));
        EXPECT_EQ(hoja->Fila(4, 8), Fila("BOL", "B01", "0000005", "ENTRADA GENERAL ADULTO", "2", "22", "40", "VTA EN EFECTIVO"));
        // The payments of closed periods carry the open flag 0: no PADE of them is live.
        EXPECT_EQ(libro.Hoja(kHojaConsolidado)->Celda(4, 2), QStringLiteral("8"));  // 101: 5 + 2 + 1
    }
}

TEST_F(LibroX1, UnPeriodoVacioDejaTitulosEncabezadosYTotalesEnCero)
{
    const prueba::LibroLeido libro = Exportar();
    const prueba::HojaLeida* detallado = libro.Hoja(kHojaDetallado);
    const prueba::HojaLeida* consolidado = libro.Hoja(kHojaConsolidado);
    ASSERT_TRUE(detallado && consolidado);
    CompararFilas(Filas(*detallado, 8), {Fila("", "", "", "Operaciones de Venta ", "", "", "", ""), kEncabezados8, kVacia8,
                                         Fila("", "", "", "Operaciones Paralelas ", "", "", "", ""), kEncabezados8});
    CompararFilas(Filas(*consolidado, 4),
                  {Fila4("Operaciones de Venta ", "", "", ""), kEncabezados4, kVacia4, Fila4("TOTALES ", "", "", ""),
                   Fila4("", "O/C", "0000000", ""), Fila4("", "", "0", ""), Fila4("", "Total en vouchers tickets", "0", ""),
                   Fila4("", "Total en efectivo en vouchers", "0", ""), Fila4("", "Total solo voucher", "0", ""),
                   Fila4("", "Total en voucher en liquidacion", "0", ""), Fila4("", "Total en dolares", "0", ""),
                   Fila4("", "Total en soles", "0", "")});
}

// ---------------------------------------------------------------- ways out

TEST_F(LibroX1, UnaConsultaIndispensableFallidaTerminaSinArchivo)
{
    CargarPeriodo(carpeta);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE Producto RENAME TO ProductoAparte"));
    EXPECT_FALSE(ArmarLibroX1().has_value());
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(ExportaX1aExcel(), std::nullopt);
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_TRUE(ArchivosTemp().isEmpty());
    // Only the database layer's message: its reason, " - " and the statement.
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().at(0).contains(QStringLiteral(" - ")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().at(0).contains(QStringLiteral("FROM Operacion o")));
}

TEST_F(LibroX1, SinProgramaParaAbrirloSeDiceDondeQuedo)
{
    CargarPeriodo(carpeta);
    abrirResponde = false;
    const std::optional<QString> ruta = ExportaX1aExcel();
    ASSERT_TRUE(ruta.has_value());
    EXPECT_TRUE(QFileInfo::exists(*ruta));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeLibroSinPrograma(*ruta)});
    EXPECT_TRUE(MensajeLibroSinPrograma(*ruta).endsWith(QDir::toNativeSeparators(*ruta)));
    EXPECT_TRUE(prueba::LeerLibroXlsx(*ruta).ok);
}

TEST_F(LibroX1, CadaExportacionEsUnArchivoNuevo)
{
    CargarPeriodo(carpeta);
    const std::optional<QString> primero = ExportaX1aExcel();
    const std::optional<QString> segundo = ExportaX1aExcel();
    ASSERT_TRUE(primero && segundo);
    EXPECT_NE(*primero, *segundo);
    EXPECT_EQ(QFileInfo(*segundo).fileName(), QStringLiteral("ReporteX1_20240708_183000_2.xlsx"));
    EXPECT_EQ(ArchivosTemp(), QStringList({"ReporteX1_20240708_183000.xlsx", "ReporteX1_20240708_183000_2.xlsx"}));
}

TEST_F(LibroX1, UnArchivoQueNoSePuedeEscribirSeInformaYNoSeAbre)
{
    CargarPeriodo(carpeta);
    QDir(carpeta.Ruta()).rmdir(QStringLiteral("Temp"));
    QFile estorbo(carpeta.Archivo(QStringLiteral("Temp")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));  // a file where the folder should be
    estorbo.close();
    try {
        ExportaX1aExcel();
        ADD_FAILURE() << "no error";
    } catch (const ErrorExportacion& error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).startsWith(QStringLiteral("No se pudo guardar el Reporte X-1 en ")));
    }
    EXPECT_TRUE(abiertos.isEmpty());
}

// The main window's entry reaches the export through the registry.
TEST_F(LibroX1, LaEntradaDelMenuExportaYAbreElLibro)
{
    CargarPeriodo(carpeta);
    prueba::ServiciosLimpios servicios;
    RegistrarOperacionesParalelas();
    ASSERT_TRUE(static_cast<bool>(Ventanas().ExportaX1aExcel));
    Ventanas().ExportaX1aExcel(nullptr);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(prueba::LeerLibroXlsx(abiertos.at(0)).Nombres().size(), 2);
}

} // namespace
