// Cash reports without the back office: the line buffer and its print walk, the
// retry path, the typed date, the figures of a scope, the layout pieces, and the
// reports when the back office cannot be reached.
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/impresion.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/igv_servicio.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_xz.h"
#include "reports/cash/datos_caja_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

using prueba::ArchivosEn;
using prueba::LeerArchivo;
using prueba::PrincipalPrueba;

// ---------------------------------------------------------------- line buffer

struct CasoBuffer {
    // How many lines the case adds, then the state expected afterwards: the index of the current
    // block and the lines already in it.
    int lineas;
    short bloque;
    short lineasBloque;
    bool bloque0Cerrado;   // block 0 holds 101 lines, the last without a line break
    QString bloque1;
};

// One case per side of the 101-line edge; the test below rebuilds the expected text from the
// buffer's own blocks, so both views of the buffer must agree.
class BufferLimites : public ::testing::TestWithParam<CasoBuffer> {};

TEST_P(BufferLimites, CadaBloqueTieneCientoUnaLineas)
{
    const CasoBuffer c = GetParam();
    BufferReporte b;
    // Numbering starts at 1, so the text of a line is also its position: L101 is the last line
    // that fits in block 0.
    for (int i = 1; i <= c.lineas; ++i)
        b.AgregarLineaBloque(QStringLiteral("L%1").arg(i));
    // The buffer moves on as soon as a block is full, not when the next line arrives. After 101
    // lines the current block is already 1, with 0 lines in it.
    EXPECT_EQ(b.Bloque(), c.bloque);
    EXPECT_EQ(b.LineasBloque(), c.lineasBloque);
    const QString& b0 = b.Bloques()[0];
    // The count is 100 in every case: 100 lines each end in a break, the 101st is stored without
    // one, and the 102nd goes to block 1.
    EXPECT_EQ(b0.count(QStringLiteral("\r\n")), 100);
    EXPECT_TRUE(b0.startsWith(QStringLiteral("L1\r\nL2\r\n")));
    EXPECT_EQ(b0.endsWith(QStringLiteral("L100\r\nL101")), c.bloque0Cerrado);
    EXPECT_EQ(b.Bloques()[1], c.bloque1);
    // The printer object prints blocks 0 to the current one, each ended by its
    // print statement, then two blank lines.
    QString esperado;
    // The current block is included even when it is empty. With 101 lines, block 1 adds nothing
    // but its own line break, so the text has one blank line more before the tail.
    for (int i = 0; i <= c.bloque; ++i)
        esperado += b.Bloques()[i] + QStringLiteral("\r\n");
    EXPECT_EQ(b.TextoImpresora(), esperado + QStringLiteral(" \r\n "));
}

// 100 leaves block 0 one line short, 101 fills it exactly, and 102 puts the first line in block 1,
// where it gets its break again.
INSTANTIATE_TEST_SUITE_P(Lineas, BufferLimites,
                         ::testing::Values(CasoBuffer{100, 0, 100, false, QString()},
                                           CasoBuffer{101, 1, 0, true, QString()},
                                           CasoBuffer{102, 1, 1, true, QStringLiteral("L102\r\n")}),
                         [](const auto& info) { return "lineas_" + std::to_string(info.param.lineas); });

// The buffer counts calls, not line breaks inside the text. A block can therefore take more than
// 101 lines of paper, and callers that pass a text with its own breaks use up only one place.
TEST(BufferReporte, UnaLineaConSaltosPropiosCuentaUnaVez)
{
    BufferReporte b;
    b.AgregarLineaBloque(QStringLiteral("\r\n08/07/2024 18:30 (lun) NS:1"));
    b.AgregarLineaBloque(QString());
    EXPECT_EQ(b.LineasBloque(), 2);
    // The leading break belongs to the first text; of the two at the end, one closes that line and
    // the other is the whole of the empty line.
    EXPECT_EQ(b.Bloques()[0], QStringLiteral("\r\n08/07/2024 18:30 (lun) NS:1\r\n\r\n"));
    // 2 lines are in the block already, so 99 more make 101 and close it, although each of these
    // texts prints as two lines.
    for (int i = 0; i < 99; ++i)
        b.AgregarLineaBloque(QStringLiteral("x\r\ny"));
    EXPECT_EQ(b.Bloque(), 1);
    EXPECT_EQ(b.LineasBloque(), 0);
}

// The capacity is 21 blocks of 101 lines, 2121 in all. Filling the last block still moves the
// index on, so Bloque() ends at 21, one past the last valid index, while UltimoBloque() stays at
// 20.
TEST(BufferReporte, VeintiunBloquesYNiUnaLineaMas)
{
    BufferReporte b;
    for (int i = 0; i < 21 * 101; ++i)
        b.AgregarLineaBloque(QStringLiteral("L"));
    EXPECT_EQ(b.Bloque(), 21);
    EXPECT_EQ(b.UltimoBloque(), 20);
    // A copy taken before the overflow, to prove that the rejected line changes neither the blocks
    // nor the index.
    const QStringList antes = b.Bloques();
    EXPECT_THROW(b.AgregarLineaBloque(QStringLiteral("de mas")), ErrorBufferLleno);
    EXPECT_EQ(b.Bloques(), antes);
    EXPECT_EQ(b.Bloque(), 21);
    // The walk stops at the last block that exists.
    EXPECT_EQ(b.TextoImpresora().count(QLatin1Char('L')), 2121);

    // A reset keeps the 21 entries and empties them, so code that indexes Bloques() stays within
    // range right after it.
    b.Reiniciar();
    EXPECT_EQ(b.Bloque(), 0);
    EXPECT_EQ(b.LineasBloque(), 0);
    EXPECT_EQ(b.Bloques(), QStringList(21, QString()));
}

// ---------------------------------------------------------------- print walk

// No printers on this system: the print walk's raw jobs go to the folder "cola".
class RecorridoImpresion : public ::testing::Test {
protected:
    // Runs before each test, once the members below exist, and sends printer 1 to the folder whose
    // files the tests count as jobs.
    void SetUp() override { salida.Impresora1(QStringLiteral("cola/")); }
    prueba::CarpetaPrograma carpeta;
    // Must stay above salida, which takes it in its constructor; members are built in the order
    // they are declared and destroyed in reverse.
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
};

TEST_F(RecorridoImpresion, EnModoCrudoUnTrabajoPorBloque)
{
    BufferReporte b;
    // 205 lines split as 101 + 101 + 3, so blocks 0, 1 and 2 are in use and the third job starts
    // at L203.
    for (int i = 1; i <= 205; ++i)
        b.AgregarLineaBloque(QStringLiteral("L%1").arg(i));
    ASSERT_EQ(ImprimirBloquesReporte(b, 1, 1, QStringLiteral("RptXOZ")), ResultadoImpresion::Impreso);
    const QString cola = salida.Ruta(QStringLiteral("cola"));
    // The jobs are then taken by position, so the test relies on this list being in the order of
    // printing.
    const QStringList trabajos = ArchivosEn(cola);
    ASSERT_EQ(trabajos.size(), 3);
    const QByteArray primero = LeerArchivo(cola + QLatin1Char('/') + trabajos[0]);
    const QByteArray ultimo = LeerArchivo(cola + QLatin1Char('/') + trabajos[2]);
    // The leading bytes are looked for in the first job and the closing bytes in the last. The
    // last job is also checked to start directly with its text, so the opening sequence is not
    // repeated there.
    EXPECT_TRUE(primero.startsWith(QByteArray("\x1B\x40\r\nL1\r\n")));
    EXPECT_TRUE(ultimo.startsWith(QByteArray("L203\r\nL204\r\nL205\r\n")));
    EXPECT_TRUE(ultimo.endsWith(QByteArray("\x1D\x56\x01\r\n")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Only the third argument differs from the raw test above: 2 instead of 1. An unknown mode has its
// own result, SinModo, apart from Fallido, and must leave no job behind.
TEST_F(RecorridoImpresion, OtroModoNoImprimeYLoDice)
{
    BufferReporte b;
    b.AgregarLineaBloque(QStringLiteral("hola"));
    EXPECT_EQ(ImprimirBloquesReporte(b, 1, 2, QStringLiteral("RptXOZ")), ResultadoImpresion::SinModo);
    EXPECT_TRUE(salida.Trabajos(QStringLiteral("cola")).isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("No se imprimió el reporte: el modo de impresión de la impresora 1 no es válido.")});
}

TEST_F(RecorridoImpresion, UnDestinoQueNoSePuedeEscribirEsUnFallo)
{
    // Creates an ordinary file and then uses its name as a folder in the printer path. Nothing can
    // be opened below a file, so writing fails without depending on permissions.
    QFile archivo(salida.Ruta(QStringLiteral("archivo")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    Estado().kPAR_IMPRESORA = salida.Ruta(QStringLiteral("archivo/impresora.prn"));
    BufferReporte b;
    b.AgregarLineaBloque(QStringLiteral("hola"));
    EXPECT_EQ(ImprimirBloquesReporte(b, 1, 1, QStringLiteral("RptXOZ")), ResultadoImpresion::Fallido);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);  // the printing module's reason
}

// ---------------------------------------------------------------- retry path

struct CasoReintento {
    // The retry counter before the first run, and how often the report body runs in all, that
    // first run included.
    short inicial;
    int intentos;
};

class Reintentos : public ::testing::TestWithParam<CasoReintento> {};

// Each failed attempt's description in its box before the next one; a failure
// whose step has already said why (no description) shows no box at all.
TEST_P(Reintentos, HastaElTercerReintentoYLuegoSeRinde)
{
    // The same walk with and without a description: the number of attempts must not depend on
    // whether a box is shown.
    for (const QString& descripcion : {QStringLiteral("Subíndice fuera del intervalo"), QString()}) {
        SCOPED_TRACE(descripcion.toStdString());
        prueba::Dialogos().Limpiar();
        PrincipalPrueba principal;
        principal.iIntentoReporte = GetParam().inicial;
        int intentos = 0;
        // Has to be a named std::function, because the body passes itself on as the action to
        // retry. It is captured by reference, so it must outlive the whole recursion.
        std::function<bool()> reporte = [&] {
            ++intentos;
            // Each run fails at once and hands over to the retry path, so the recursion ends only
            // when RutaReintentoReporte stops calling back.
            return RutaReintentoReporte(principal, QStringLiteral("Z"), descripcion, reporte);
        };
        EXPECT_FALSE(reporte());
        // From 0, the failures raise the counter to 1, 2 and 3, each followed by a new run; the
        // fourth run finds it at 3 and gives up. That makes 4 attempts, or 3 when starting from 1.
        EXPECT_EQ(intentos, GetParam().intentos);
        // Giving up resets the counter, so the next report asked for has its full number of
        // retries again.
        EXPECT_EQ(principal.iIntentoReporte, 0);
        // The last attempt shows the final message in place of its description, hence one
        // description fewer than attempts. From 0 that is three descriptions and then the final
        // box.
        QStringList esperado(descripcion.isEmpty() ? 0 : GetParam().intentos - 1, descripcion);
        esperado << QStringLiteral("No fue posible imprimir reporteZ");
        EXPECT_EQ(prueba::Dialogos().Mensajes(), esperado);
        const auto& ultimo = prueba::Dialogos().Registro().back();
        EXPECT_EQ(ultimo.titulo, QStringLiteral("Error"));
        EXPECT_EQ(ultimo.icono, IconoMensaje::Informacion);
    }
}

// 3 is the limit itself. 9 lies beyond it and must also stop after one run, so a check for exactly
// 3 would not be enough.
INSTANTIATE_TEST_SUITE_P(Marcador, Reintentos,
                         ::testing::Values(CasoReintento{0, 4}, CasoReintento{1, 3}, CasoReintento{2, 2},
                                           CasoReintento{3, 1}, CasoReintento{9, 1}),
                         [](const auto& info) { return "desde_" + std::to_string(info.param.inicial); });

// A retry that succeeds passes its true back to the caller and leaves the counter at the raised
// value, here 2. The reset to 0 belongs to giving up, not to this path.
TEST(Reintentos, UnReintentoQueImprimeDejaElMarcador)
{
    PrincipalPrueba principal;
    principal.iIntentoReporte = 1;
    EXPECT_TRUE(RutaReintentoReporte(principal, QStringLiteral("X"), QStringLiteral("Desbordamiento"), [] { return true; }));
    EXPECT_EQ(principal.iIntentoReporte, 2);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Desbordamiento")});
    // The box between attempts has no icon, unlike the final one, which is shown as information.
    EXPECT_EQ(prueba::Dialogos().Registro().back().icono, IconoMensaje::Ninguno);
}

// ---------------------------------------------------------------- typed date

TEST(FechaTecleada, DiaMesAnioConUnoODosDigitos)
{
    struct Caso {
        const char* texto;
        QDate fecha;
    };
    // Outer spaces and dashes are accepted, but the order must be day, month and four-digit year.
    // A well-formed date that is not in the calendar, such as 31/02, gives the same invalid QDate
    // as text that is no date.
    for (const Caso& c : {Caso{"05/07/2024", QDate(2024, 7, 5)}, Caso{"5/7/2024", QDate(2024, 7, 5)},
                          Caso{" 5/07/2024 ", QDate(2024, 7, 5)}, Caso{"19/07/1979", QDate(1979, 7, 19)},
                          Caso{"5-7-2024", QDate(2024, 7, 5)}, Caso{"31/02/2024", QDate()}, Caso{"2024-07-05", QDate()},
                          Caso{"5/7/24", QDate()}, Caso{"", QDate()}, Caso{"hoy", QDate()}})
        EXPECT_EQ(LeerFechaTecleada(QString::fromUtf8(c.texto)), c.fecha) << c.texto;
}

// ---------------------------------------------------------------- figures

class FigurasCaja : public ::testing::Test {
protected:
    // Every figure below depends on the exact rows loaded here. Each test gets its own folder, so
    // the updates some of them make do not reach the others.
    void SetUp() override { prueba::CargarDatosCaja(carpeta); }
    prueba::CarpetaPrograma carpeta;
};

TEST_F(FigurasCaja, ElTurnoLimitaLasVentasPeroNoLaCaja)
{
    // The first flag limits the sales to the current turn and the second asks for the Z figures.
    // The same scope without the turn limit gives 6 items and 73.50 in the next test, against 4
    // and 33.50 here.
    const FigurasReporteXZ f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), true, false);
    EXPECT_EQ(f.nItems, 4);
    EXPECT_DOUBLE_EQ(f.nMontoVentas, 33.5);
    // Product 101 is kept in two warehouses and still counts its one unit once.
    ASSERT_EQ(f.productos.size(), 2);
    EXPECT_EQ(f.productos[0].sCatalogo, QStringLiteral("CAT-101"));
    EXPECT_EQ(f.productos[0].nCantidad, 1);
    EXPECT_EQ(f.productos[1].sProducto, QStringLiteral("FICHA JUEGOS"));
    EXPECT_EQ(f.productos[1].nCantidad, 3);
    EXPECT_EQ(f.nTickets, 2);
    EXPECT_EQ(f.nVouchers, 1);
    EXPECT_DOUBLE_EQ(f.nMontoVoucher, 20);
    EXPECT_EQ(f.nNulos, 1);
    EXPECT_DOUBLE_EQ(f.nMontoNulos, -10);
    // Whole period: the withdrawal of turn 01 and the cash of both turns.
    EXPECT_EQ(f.nRetiros, 1);
    EXPECT_DOUBLE_EQ(f.nMontoRetiros, 30);
    EXPECT_DOUBLE_EQ(f.nCajaSoles, 34.75);
    EXPECT_DOUBLE_EQ(f.nCajaDolares, 5);
    EXPECT_DOUBLE_EQ(f.nAperturaSoles, 100);
    EXPECT_DOUBLE_EQ(f.nAperturaDolares, 20);
    EXPECT_TRUE(f.sBoletaMin.isEmpty());  // Z figures only for a Z
}

TEST_F(FigurasCaja, ElPeriodoEntero)
{
    // The figures must add up: 2 boletas for 60 and 1 factura for 13.50 make the 3 tickets and the
    // 73.50 of sales. The count is not taken from the number range, since 5 to 7 would give three
    // boletas.
    const FigurasReporteXZ f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, true);
    EXPECT_EQ(f.nItems, 6);
    EXPECT_DOUBLE_EQ(f.nMontoVentas, 73.5);
    ASSERT_EQ(f.productos.size(), 2);
    EXPECT_EQ(f.productos[0].nCantidad, 3);
    EXPECT_EQ(f.nTickets, 3);
    EXPECT_EQ(f.sBoletaMin, QStringLiteral("5"));
    EXPECT_EQ(f.sBoletaMax, QStringLiteral("7"));
    EXPECT_EQ(f.sFacturaMin, QStringLiteral("3"));
    EXPECT_EQ(f.sFacturaMax, QStringLiteral("3"));
    EXPECT_EQ(f.nBoletas, 2);
    EXPECT_DOUBLE_EQ(f.nMontoBoletas, 60);
    EXPECT_EQ(f.nFacturas, 1);
    EXPECT_DOUBLE_EQ(f.nMontoFacturas, 13.5);
}

TEST_F(FigurasCaja, SinMarcaDeAguaCuentaLaBanderaAbierta)
{
    // The watermark leaves out the earlier line still flagged open.
    EXPECT_DOUBLE_EQ(LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, false).nMontoVentas, 73.5);
    // With the watermark gone, the open flag alone decides, and the earlier line brings in 100
    // more: 73.50 becomes 173.50. The read above has to come first, as this update removes what it
    // tests.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperIdP = NULL"));
    EXPECT_DOUBLE_EQ(LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, false).nMontoVentas, 173.5);
}

TEST_F(FigurasCaja, UnDiaDeLaHistoria)
{
    // A past day is read through the same function as the open period; only the scope changes.
    const FigurasReporteXZ f = LeerFigurasReporteXZ(AlcanceDia(QDate(2024, 7, 5)), false, true);
    EXPECT_EQ(f.nItems, 4);
    EXPECT_DOUBLE_EQ(f.nMontoVentas, 20);
    EXPECT_DOUBLE_EQ(f.nCajaSoles, 20);
    EXPECT_EQ(f.sBoletaMin, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(TipoCambioReporte(QDate(2024, 7, 5)), 3.7);
    // Checked between the two rate lookups, so that the message found afterwards can only come
    // from the day without a rate, which yields 0.
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(TipoCambioReporte(QDate(2024, 7, 6)), 0);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio")});
}

TEST_F(FigurasCaja, UnaConsultaFallidaEsUnFalloDelIntento)
{
    // Takes away a table the query needs. The failure must come out as an exception rather than as
    // figures of zero, and with a single box, so the reader adds no second message of its own.
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE Producto RENAME TO ProductoViejo"));
    EXPECT_THROW(LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, false), ErrorReporte);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);  // the database layer's message
}

// The rows are changed so that the withdrawal is larger than the money available. The 500 written
// here comes back as 400, so the limit is applied while reading and the layout prints the amount
// it is given.
TEST_F(FigurasCaja, LosRetirosNoPasanDeLoQueHayEnCaja)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET nProdPrecUnit = 500 WHERE cOperCode = 15"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cOperCode = 11"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET nMontoSoles = 310 WHERE cOperCode = 10 AND cProdCode = 0"));
    DatosReporteXZ d;
    d.sLetra = QStringLiteral("X");
    d.f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, false);
    EXPECT_DOUBLE_EQ(d.f.nCajaSoles, 300);
    EXPECT_DOUBLE_EQ(d.f.nMontoRetiros, 400);
    const QStringList l = LineasReporteXZ(d);
    // 12 + 19 blanks and the 8 characters of the amount fill the 39 columns of the report. The
    // drawer line in soles is left out altogether in this case.
    EXPECT_TRUE(l.contains(QStringLiteral("            ") + QString(19, QLatin1Char(' ')) + QStringLiteral("(400.00)")));
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QStringLiteral("CASH-DRW S/.")));
}

// ---------------------------------------------------------------- layout pieces

TEST(DisenoReporte, CamposDeCuentaYMonto)
{
    // Six zeros are put before the number whatever its length, and blanks fill the field to 27
    // columns: 17 + 7 + 3 for 7, and 14 + 10 + 3 for 1234.
    EXPECT_EQ(CampoCuentaReporte(7), QString(17, QLatin1Char(' ')) + QStringLiteral("0000007   "));
    EXPECT_EQ(CampoCuentaReporte(1234), QString(14, QLatin1Char(' ')) + QStringLiteral("0000001234   "));
    EXPECT_EQ(CampoMontoReporte(0), QString(22, QLatin1Char(' ')) + QStringLiteral("*0.00"));
    // An amount wider than its field is printed whole.
    EXPECT_EQ(CampoMontoReporte(1e20), QStringLiteral("*100,000,000,000,000,000,000.00"));
    // The label takes 10 columns and the amount is set to the right in the other 29, rounded to
    // two decimals: 16 blanks + 13 characters.
    EXPECT_EQ(LineaTotalIGV(1200000.0 + 1.0 / 3), QStringLiteral(" TOTAL    ") + QString(16, QLatin1Char(' '))
                                                       + QStringLiteral("*1,200,000.33"));
    // 10 + 31 characters pass the 39 columns; the line grows, because a cut amount would read as a
    // different, smaller one.
    EXPECT_EQ(LineaTotalIGV(1e20), QStringLiteral(" TOTAL    *100,000,000,000,000,000,000.00"));
}

TEST(DisenoReporte, CabeceraTasaYCantidadesSinCortar)
{
    DatosReporteXZ d;
    d.sLetra = QStringLiteral("X");
    // The second heading is only blanks and gets no line, which is why the third one is expected
    // at l[1].
    d.cabecera = {QStringLiteral("PARQUE"), QStringLiteral("   "), QString(42, QLatin1Char('A')) + QStringLiteral("B")};
    d.sFechaHora = QStringLiteral("08/07/2024 18:30 (lun)");
    d.f.nCajaDolares = 10;
    d.f.nTipoCambio = 3.7565;
    d.f.productos = {{QStringLiteral("CATALOGO-LARGO-1"), QStringLiteral("PRODUCTO DE NOMBRE LARGO"), 12345678}};
    const QStringList l = LineasReporteXZ(d);
    // The left margin is 20 less half the length: 20 - 3 = 17 blanks for the 6 letters.
    EXPECT_EQ(l[0], QString(17, QLatin1Char(' ')) + QStringLiteral("PARQUE"));
    // 43 characters: centred on column 20 it keeps its last 41.
    EXPECT_EQ(l[1], QString(40, QLatin1Char('A')) + QStringLiteral("B"));
    // The break at the start is part of the line's own text, so in the line buffer the entry still
    // counts once. No number was set, so nothing follows NS:.
    EXPECT_EQ(l[2], QStringLiteral("\r\n08/07/2024 18:30 (lun) NS:"));
    // The catalogue code is cut to 10 characters and the name to 17, but the quantity is kept
    // whole, even though the line then reaches 42 columns.
    EXPECT_TRUE(l.contains(QStringLiteral("CATALOGO-L PRODUCTO DE NOMBR 12,345,678.00")));
    // The rate keeps its four decimals and the amount stays in dollars, not converted.
    EXPECT_TRUE(l.contains(QStringLiteral("CASH-DRW$(TC S/.3.7565)") + QString(11, QLatin1Char(' ')) + QStringLiteral("*10.00")));
}

TEST(DisenoReporte, BloqueIGVConYSinServicioParalelo)
{
    // Only two sums are set; the others count as zero, which the first total, at l[3], shows.
    SumasIGV s;
    s.A2 = 18;
    s.S2 = 10;
    const QStringList l = LineasIGVServicio(s, QStringLiteral("10"));
    // Four blocks of four lines, each with its total last, and a closing rule: totals at 3, 7, 11
    // and 15, the rule at 16.
    ASSERT_EQ(l.size(), 17);
    const QString regla(39, QLatin1Char('='));
    EXPECT_EQ(l[0], regla);
    EXPECT_EQ(l[1], QStringLiteral("        IGV FACTURA        "));
    EXPECT_EQ(l[3], QStringLiteral(" TOTAL    ") + QString(24, QLatin1Char(' ')) + QStringLiteral("*0.00"));
    EXPECT_EQ(l[7], QStringLiteral(" TOTAL    ") + QString(23, QLatin1Char(' ')) + QStringLiteral("*18.00"));
    EXPECT_EQ(l[7].size(), 39);
    // The third total is the sum of the first two, 0 + 18. The 10 of services stays in its own
    // block and is not added here.
    EXPECT_EQ(l[11], l[7]);
    EXPECT_EQ(l[13], QStringLiteral("     SERVICIOS ( 10 % )       "));
    EXPECT_EQ(l[15], QStringLiteral(" TOTAL    ") + QString(23, QLatin1Char(' ')) + QStringLiteral("*10.00"));
    EXPECT_EQ(l[16], regla);
    // The parallel service has a separate block of five lines, printed even when its sum is zero.
    // The percentage is passed as text and goes into the caption unchanged.
    const QStringList p = LineasServicioParalelo(0, QStringLiteral("10"));
    EXPECT_EQ(p, (QStringList{regla, QStringLiteral("     SERV PARALELO( 10 % )       "), regla,
                              QStringLiteral(" TOTAL    ") + QString(24, QLatin1Char(' ')) + QStringLiteral("*0.00"), regla}));
}

// ---------------------------------------------------------------- back office unreachable

class SinServidor : public ::testing::Test {
protected:
    // Local data and a working printer, with only the back office connection broken, so a failure
    // in these tests comes from that connection.
    void SetUp() override
    {
        prueba::CargarDatosCaja(carpeta);
        salida.Impresora1(QStringLiteral("cola/"));
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }

    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    PrincipalPrueba principal;
};

// The closing's Z does not wait for the back office (every figure is local): it
// prints, counts, closes the turn, and the closing goes on to its end.
TEST_F(SinServidor, ElZDelCierreImprimeSinServidor)
{
    RegistrarReportesCaja();
    ASSERT_TRUE(Cierre().ReporteZ);
    int cuadres = 0;
    // Stands in for the cash count: it returns true to let the closing continue, and the counter
    // proves that it was called exactly once.
    Cierre().CuadreCaja = [&](IVentanaPrincipal&) {
        ++cuadres;
        return true;
    };
    // The closing picks up from the step stored in the database, so this starts it at 3; the run
    // must then reach 6.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 3"));

    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(cuadres, 1);
    EXPECT_EQ(salida.Trabajos(QStringLiteral("cola")).size(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 11")), QStringLiteral("2"));
    // The turn has to be cleared both in the table and in the state held in memory. COALESCE makes
    // NULL and empty text compare alike.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(cCodiTurno, '') FROM Configuracion")), QString());
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    // Joins three columns to check them in one comparison; a NULL in one of them would make the
    // whole text NULL and fail it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || Imac || '/' || idct FROM _Tmp1 WHERE prn = 1")),
              QStringLiteral("42/1073.5/7"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp")), QStringLiteral("2"));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(principal.llamadas.first(), QStringLiteral("ProcesoCaja(0)"));
    const QStringList m = prueba::Dialogos().Mensajes();
    // A failure that was already explained carries an empty description, so a blank box here would
    // mean that it was shown all the same.
    EXPECT_FALSE(m.contains(QString())) << m.join(u'|').toStdString();
    EXPECT_EQ(m.last(), QStringLiteral("Se han cerrado todas las operaciones."));
}

TEST_F(SinServidor, ElReporteXNoSeReintenta)
{
    RegistrarReportesCaja();
    ASSERT_TRUE(Ventanas().ReporteX);
    EXPECT_FALSE(Ventanas().ReporteX(principal));
    EXPECT_EQ(principal.iIntentoReporte, 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cTurnoCodi || '/' || cUserDesc || '/' || cCajaCodi FROM Operacion WHERE cOperCode = 17 "
                                   "AND cOperTipo = 10")),
              QStringLiteral("02/cajero/001"));
    // The counter alone proves little, as giving up also sets it back to 0. A retry that gave up
    // would have added its own final message, so the single box is what rules it out.
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_FALSE(principal.bCerrar);
}

// "Z Fecha" checks the back office before it asks for the date; "Z1 Fecha" asks
// first and then finds the back office down. Either way nothing is printed or
// written.
TEST_F(SinServidor, ElReportePorFechaSinServidor)
{
    // Must run before the table below is built, because the table copies the functions held in
    // Ventanas() at that moment.
    RegistrarReportesCaja();
    using Tipo = prueba::DialogoRegistrado::Tipo;
    const struct {
        const char* nombre;
        std::function<bool(IVentanaPrincipal&, QWidget*)> reporte;
        // The dialogs expected, in order; this is where the two reports differ.
        std::vector<Tipo> dialogos;
    } casos[] = {{"Z Fecha", Ventanas().ReporteZFecha, {Tipo::Mensaje}},
                 {"Z1 Fecha", Ventanas().ReporteZ1Fecha, {Tipo::Entrada, Tipo::Mensaje}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        // An answer is prepared for both reports, although the first one stops before it asks.
        prueba::Dialogos().ResponderEntrada(QStringLiteral("05/07/2024"));
        ASSERT_TRUE(c.reporte);
        EXPECT_FALSE(c.reporte(principal, nullptr));
        const auto& registro = prueba::Dialogos().Registro();
        // Stops the test when the counts differ, so the loop below never indexes past the expected
        // list.
        ASSERT_EQ(registro.size(), c.dialogos.size());
        for (size_t i = 0; i < registro.size(); ++i)
            EXPECT_EQ(registro[i].tipo, c.dialogos[i]);
        if (c.dialogos.size() == 2)
            EXPECT_EQ(registro[0].texto, QStringLiteral("Ingrese una fecha"));
        // Only the fixed start is compared, since the rest of the text is not part of what this
        // test checks.
        EXPECT_TRUE(registro.back().texto.startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
        EXPECT_TRUE(salida.Trabajos(QStringLiteral("cola")).isEmpty());
        // The loaded data has 18 operations; the same count afterwards shows that no row was
        // added.
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion")), QStringLiteral("18"));
    }
    // A date that is none: only the format message, the back office not asked.
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEntrada(QStringLiteral("2024-07-05"));
    EXPECT_FALSE(Ventanas().ReporteZ1Fecha(principal, nullptr));
    // Mensajes() leaves out the request for the date, so one entry means one message box: a
    // connection attempt would have added a second.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("La fecha debe tener el formato dd/mm/yyyy")});
}

} // namespace
