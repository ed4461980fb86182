// The cell check of the product grid on the demo products of warehouse 01: the
// product code, the ending of the catalogue code and the catalogue code read as a
// number, the quantity, price, percentage and sign; what typed text can do to the
// statements; the defaults of a line left; the lines of a liquidation.
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sales/comun/busqueda.h"
#include "sales/full/lineas_full.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

class CeldasPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.pnIGV = 0.18;
        e.psPorcServ = QStringLiteral("10");
        e.pnTipoCambio = 3;
        v.gfax.UnaFilaVacia();
    }

    // Types `texto` into cell (0, columna) and stores it when the check accepts it,
    // as the grid does.
    ResultadoCelda Teclear(int columna, const QString& texto, int fila = 0)
    {
        prueba::Dialogos().Limpiar();
        const ResultadoCelda r = ValidarCelda(v, fila, columna, texto);
        if (r.bAceptada) {
            v.gfax.Escribir(fila, columna, r.texto);
            CalculaTotales(v);
        }
        return r;
    }
    QString C(int columna, int fila = 0) const { return v.gfax.Texto(fila, columna); }
    QStringList Mensajes() const { return prueba::Dialogos().Mensajes(); }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    VentaFull v;
};

TEST_F(CeldasPrueba, CodigoDeProducto)
{
    ResultadoCelda r = Teclear(kColCodigo, QStringLiteral("12"));
    EXPECT_TRUE(r.bAceptada);
    EXPECT_EQ(C(kColCodigo), QStringLiteral("000012"));
    EXPECT_EQ(C(kColCatalogo), QStringLiteral("300003"));
    EXPECT_EQ(C(kColDescripcion), QStringLiteral("CHOCONES"));
    EXPECT_EQ(C(kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(C(kColPrecio), QStringLiteral("6.00"));
    EXPECT_EQ(C(kColSigno), QStringLiteral("-"));
    EXPECT_EQ(C(kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(C(kColCanje), QStringLiteral("NO"));
    EXPECT_EQ(C(kColServicio), QStringLiteral("NO"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("6.00"));
    EXPECT_TRUE(Mensajes().isEmpty());
    // Exchange and service flags of another product.
    Teclear(kColCodigo, QStringLiteral("23"));
    EXPECT_EQ(C(kColCanje), QStringLiteral("PTOS"));
    EXPECT_EQ(C(kColPuntos), QStringLiteral("150"));
    Teclear(kColCodigo, QStringLiteral("13"));
    EXPECT_EQ(C(kColServicio), QStringLiteral("SI"));
}

TEST_F(CeldasPrueba, CodigoInactivoOInexistente)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET nActivo = 0 WHERE cProdCode = 12"));
    ResultadoCelda r = Teclear(kColCodigo, QStringLiteral("12"));
    EXPECT_TRUE(r.bAceptada);
    EXPECT_EQ(C(kColCodigo), QStringLiteral("000012"));
    EXPECT_TRUE(C(kColDescripcion).isEmpty());
    EXPECT_EQ(Mensajes(), QStringList{kMensajeProductoInactivo});
    // Not found: the padded code stays, nothing else, no message.
    r = Teclear(kColCodigo, QStringLiteral("99"));
    EXPECT_TRUE(r.bAceptada);
    EXPECT_EQ(C(kColCodigo), QStringLiteral("000099"));
    EXPECT_TRUE(Mensajes().isEmpty());
    // Another warehouse's product is not this desk's.
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cAlmaCode = '02' WHERE cProdCode = 14"));
    Teclear(kColCodigo, QStringLiteral("14"));
    EXPECT_TRUE(C(kColDescripcion).isEmpty());
}

// What the cashier types never becomes part of a statement: a code that is not a
// whole number is no product; a catalogue text is searched as typed.
TEST_F(CeldasPrueba, TextoTecleadoNoEntraEnLaSentencia)
{
    for (const char* texto : {"1 OR 1=1", "1; DELETE FROM Producto", "12abc"}) {
        SCOPED_TRACE(texto);
        const ResultadoCelda r = Teclear(kColCodigo, QString::fromLatin1(texto));
        EXPECT_FALSE(r.bAceptada);
        EXPECT_EQ(r.nPitidos, 1);
        EXPECT_EQ(Mensajes(), QStringList{kMensajeArticuloNoExiste});
        EXPECT_TRUE(C(kColCodigo).isEmpty());
    }
    for (const char* texto : {"%", "_", "' OR '1'='1", "1%"}) {
        SCOPED_TRACE(texto);
        const ResultadoCelda r = Teclear(kColCatalogo, QString::fromLatin1(texto));
        EXPECT_FALSE(r.bAceptada);
        EXPECT_EQ(Mensajes(), QStringList{kMensajeArticuloNoExiste});
        EXPECT_TRUE(C(kColCodigo).isEmpty());
    }
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Producto")), QStringLiteral("24"));
    // A catalogue code that does hold a "%" is found by it.
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cCodCatalogo = 'DSCTO10%' WHERE cProdCode = 5"));
    EXPECT_TRUE(Teclear(kColCatalogo, QStringLiteral("10%")).bAceptada);
    EXPECT_EQ(C(kColCodigo), QStringLiteral("000005"));
}

struct CasoCatalogo {
    const char* nombre;
    const char* tecleado;
    bool aceptada;
    const char* codigo;   // column 1 afterwards
    const char* catalogo; // the text stored into column 2
    const char* signo;    // column 8 afterwards
};

class Catalogo : public CeldasPrueba, public ::testing::WithParamInterface<CasoCatalogo> {};

TEST_P(Catalogo, TerminacionYNumero)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cCodCatalogo = '12.34' WHERE cProdCode = 20"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cCodCatalogo = '7745' WHERE cProdCode = 21"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET nActivo = 0 WHERE cProdCode = 9"));
    // A line whose sign and percentage were set before.
    v.gfax.Escribir(0, kColSigno, QStringLiteral("+"));
    v.gfax.Escribir(0, kColPorcentaje, QStringLiteral("5.00"));
    const CasoCatalogo& c = GetParam();
    const ResultadoCelda r = Teclear(kColCatalogo, QString::fromLatin1(c.tecleado));
    EXPECT_EQ(r.bAceptada, c.aceptada);
    EXPECT_EQ(C(kColCodigo), QString::fromLatin1(c.codigo));
    if (c.aceptada) {
        EXPECT_EQ(C(kColCatalogo), QString::fromLatin1(c.catalogo));
        EXPECT_EQ(C(kColCantidad), QStringLiteral("1.00"));
        EXPECT_TRUE(Mensajes().isEmpty());
    } else {
        EXPECT_EQ(r.nPitidos, 1);
        EXPECT_EQ(Mensajes(), QStringList{kMensajeArticuloNoExiste});
        EXPECT_TRUE(C(kColDescripcion).isEmpty());
    }
    EXPECT_EQ(C(kColSigno), QString::fromLatin1(c.signo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Catalogo,
    ::testing::Values(
        // The first active product whose catalogue code ends with the text.
        CasoCatalogo{"Terminacion", "45", true, "000021", "7745", "-"},
        CasoCatalogo{"TerminacionEntera", "100002", true, "000002", "100002", "-"},
        // No code ends with 1.234: 1234 as a number is 12.34 without its point.
        CasoCatalogo{"ComoNumeroSinPuntos", "1.234", true, "000020", "12.34", "+"},
        // Leading zeros do not matter to the number.
        CasoCatalogo{"ComoNumeroConCeros", "0001234", true, "000020", "12.34", "+"},
        // An inactive product is not found by either way.
        CasoCatalogo{"Inactivo", "200050", false, "", "", "+"},
        CasoCatalogo{"NoEsNumero", "AB", false, "", "", "+"},
        CasoCatalogo{"NumeroSinProducto", "987654", false, "", "", "+"},
        // An empty text ends every code: it names no product.
        CasoCatalogo{"Vacio", "  ", false, "", "", "+"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Every cell but the codes of a line without a product is refused with a beep.
TEST_F(CeldasPrueba, LineaSinProductoNoCambia)
{
    for (int columna : {kColCantidad, kColPrecio, kColSigno, kColPorcentaje, kColSubtotal}) {
        SCOPED_TRACE(columna);
        const ResultadoCelda r = Teclear(columna, QStringLiteral("2"));
        EXPECT_FALSE(r.bAceptada);
        EXPECT_EQ(r.nPitidos, 1);
        EXPECT_TRUE(Mensajes().isEmpty());
        EXPECT_FALSE(v.gfax.Escrita(0, columna));
    }
}

struct CasoNumero {
    const char* nombre;
    int columna;
    const char* tecleado;
    bool aceptada;
    const char* guardado;
    QStringList mensajes;
    const char* porcentajeDespues; // column 9 after the edit
};

class Numeros : public CeldasPrueba, public ::testing::WithParamInterface<CasoNumero> {};

TEST_P(Numeros, CantidadPrecioPorcentajeYSigno)
{
    Teclear(kColCodigo, QStringLiteral("1")); // ENT ADULTO, 25.00
    v.gfax.Escribir(0, kColPorcentaje, QStringLiteral("5.00"));
    const CasoNumero& c = GetParam();
    const ResultadoCelda r = Teclear(c.columna, QString::fromLatin1(c.tecleado));
    EXPECT_EQ(r.bAceptada, c.aceptada);
    if (c.aceptada)
        EXPECT_EQ(C(c.columna), QString::fromLatin1(c.guardado));
    else
        EXPECT_EQ(r.nPitidos, 1);
    EXPECT_EQ(Mensajes(), c.mensajes);
    EXPECT_EQ(C(kColPorcentaje), QString::fromLatin1(c.porcentajeDespues));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Numeros,
    ::testing::Values(
        // Whole units, a half to the even neighbour; a priced line's percentage goes back to 0.
        CasoNumero{"CantidadMediaAlPar", kColCantidad, "2.5", true, "2.00", {}, "0.00"},
        CasoNumero{"CantidadMediaAlParArriba", kColCantidad, "3.5", true, "4.00", {}, "0.00"},
        CasoNumero{"CantidadConMiles", kColCantidad, "1,000", true, "1000.00", {}, "0.00"},
        // A quantity that rounds to no unit sells nothing: refused.
        CasoNumero{"CantidadQueRedondeaACero", kColCantidad, "0.4", false, "", {}, "5.00"},
        CasoNumero{"CantidadCero", kColCantidad, "0", false, "", {}, "5.00"},
        CasoNumero{"CantidadNegativa", kColCantidad, "-2", false, "", {}, "5.00"},
        CasoNumero{"CantidadNoNumero", kColCantidad, "2x", false, "", {}, "5.00"},
        CasoNumero{"PrecioAlto", kColPrecio, "150", true, "150.00", {}, "5.00"},
        CasoNumero{"PrecioCero", kColPrecio, "0", true, "0.00", {}, "5.00"},
        CasoNumero{"PrecioConDosPuntos", kColPrecio, "1.2.3", false, "", {}, "5.00"},
        CasoNumero{"PorcentajeCien", kColPorcentaje, "100", true, "100.00", {}, "100.00"},
        CasoNumero{"PorcentajeSobreCien", kColPorcentaje, "100.01", false, "", {kMensajePorcentajeIncorrecto}, "5.00"},
        CasoNumero{"PorcentajeNegativo", kColPorcentaje, "-5", false, "", {}, "5.00"},
        // A subtotal typed is taken; the totals then write the line's own.
        CasoNumero{"SubtotalTecleado", kColSubtotal, "12.5", true, "23.75", {}, "5.00"},
        CasoNumero{"SignoMasEnLineaConPrecio", kColSigno, "+", true, "+", {}, "0.00"},
        CasoNumero{"SignoMenosNoCambiaNada", kColSigno, "-", true, "-", {}, "5.00"},
        CasoNumero{"SignoCualquieraEsMenos", kColSigno, "x", true, "-", {}, "5.00"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(CeldasPrueba, ElSubtotalSigueLaCantidad)
{
    Teclear(kColCodigo, QStringLiteral("17")); // HOT DOG 7.50, with service
    Teclear(kColCantidad, QStringLiteral("3"));
    EXPECT_EQ(C(kColSubtotal), QStringLiteral("22.50"));
    EXPECT_EQ(C(kColMontoServicio), QStringLiteral("1.76"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("22.50"));
}

// The money boxes hold 999,999,999.99: an edit that would leave a line or the
// total beyond it is refused with its message, and the lines and totals stay as
// they were. 39,999,999 entries at 25.00 are 999,999,975.00.
TEST_F(CeldasPrueba, NadaMasAllaDeLoQueCabeEnLasCajas)
{
    const int segunda = 1;
    const struct {
        const char* paso;
        int fila;
        int columna;
        const char* texto;
        std::optional<QString> mensaje; // refused with it
        const char* total;              // the total afterwards
    } pasos[] = {
        {"una entrada", 0, kColCodigo, "1", std::nullopt, "25.00"},
        {"una linea de mil millones", 0, kColCantidad, "40000000", kMensajeLineaExcedida, "25.00"},
        {"casi mil millones", 0, kColCantidad, "39999999", std::nullopt, "999999975.00"},
        {"un agua", segunda, kColCodigo, "13", std::nullopt, "999999978.00"},
        {"nueve aguas pasan el tope", segunda, kColCantidad, "9", kMensajeTotalExcedido, "999999978.00"},
        {"ocho aguas llegan justo", segunda, kColCantidad, "8", std::nullopt, "999999999.00"},
        {"un recargo lo pasaria", segunda, kColSigno, "+", std::nullopt, "999999999.00"},
        {"el porcentaje del recargo", segunda, kColPorcentaje, "10", kMensajeTotalExcedido, "999999999.00"},
        {"otra linea con precio", 2, kColCatalogo, "100001", kMensajeTotalExcedido, "999999999.00"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.paso);
        while (v.gfax.Filas() <= p.fila)
            AgregarFilaNueva(v.gfax);
        const AlmacenLineas antes = v.gfax;
        const ResultadoCelda r = Teclear(p.columna, QString::fromLatin1(p.texto), p.fila);
        EXPECT_EQ(r.bAceptada, !p.mensaje);
        EXPECT_EQ(Mensajes(), p.mensaje ? QStringList{*p.mensaje} : QStringList{});
        // What the cashier entered stays as it was (the totals write the rest).
        if (p.mensaje)
            for (int f = 0; f < v.gfax.Filas(); ++f)
                for (int c : {kColCodigo, kColCatalogo, kColDescripcion, kColCantidad, kColPrecio, kColSigno,
                              kColPorcentaje})
                    EXPECT_EQ(v.gfax.Celda(f, c), antes.Celda(f, c)) << f << "," << c;
        EXPECT_EQ(v.txtSoles, QString::fromLatin1(p.total));
    }
}

TEST_F(CeldasPrueba, ProductoDeLaBusqueda)
{
    ProductoElegido p;
    p.lcProdCode = QStringLiteral("000013");
    p.lsCodCatalogo = QStringLiteral("400001");
    p.lsProdDescCrta = QStringLiteral("AGUA");
    p.lnProdPrecUnit = QStringLiteral("3.00");
    p.lsCanje = QStringLiteral("NO");
    p.lsPtos = QStringLiteral("0");
    p.lsServ = QStringLiteral("SI");
    v.gfax.Escribir(0, kColSigno, QStringLiteral("+"));
    v.gfax.Escribir(0, kColPorcentaje, QStringLiteral("5.00"));
    LlenarDesdeBusqueda(v, 0, p);
    EXPECT_EQ(C(kColCodigo), QStringLiteral("000013"));
    EXPECT_EQ(C(kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(C(kColSigno), QStringLiteral("-"));
    EXPECT_EQ(C(kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(C(kColSubtotal), QStringLiteral("0.00"));
    CalculaTotales(v);
    EXPECT_EQ(C(kColSubtotal), QStringLiteral("3.00"));
}

TEST_F(CeldasPrueba, AlDejarUnaLineaRecibeSusValoresPorDefecto)
{
    v.gfax.Redimensionar(2);
    v.gfax.Escribir(1, kColCantidad, QString());
    v.gfax.Escribir(1, kColPrecio, QStringLiteral("10.00"));
    v.gfax.Escribir(1, kColPorcentaje, QStringLiteral("20.00"));
    SalirDeFila(v, 1);
    EXPECT_EQ(C(kColCantidad, 1), QStringLiteral("1.00"));
    EXPECT_EQ(C(kColPorcentaje, 1), QStringLiteral("20.00"));
    EXPECT_EQ(C(kColItem, 1), QStringLiteral("2"));
    EXPECT_EQ(C(kColSubtotal, 1), QStringLiteral("8.00"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("8.00"));
    // A line number written once stays.
    v.gfax.Escribir(0, kColItem, QStringLiteral("7"));
    SalirDeFila(v, 0);
    EXPECT_EQ(C(kColItem, 0), QStringLiteral("7"));
    EXPECT_EQ(C(kColPrecio, 0), QStringLiteral("0.00"));
    // A row the grid opens starts at "0".
    const int f = AgregarFilaNueva(v.gfax);
    EXPECT_EQ(C(kColCantidad, f), QStringLiteral("0"));
    EXPECT_EQ(C(kColPrecio, f), QStringLiteral("0"));
    EXPECT_EQ(C(kColSubtotal, f), QStringLiteral("0"));
    EXPECT_FALSE(v.gfax.Escrita(f, kColPorcentaje));
}

// The lines of the live N/C of the open period related to the LIQPAD, with today's
// products of the desk's warehouse.
TEST_F(CeldasPrueba, LineasDeUnaLiquidacion)
{
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, cOperFlagAbierto) VALUES "
        "(50, 24, '1', 0, 1), (51, 21, '2', 50, 1), (52, 21, '2', 50, 1), (53, 21, '2', 50, 0), (54, 22, '2', 50, 1)"));
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto) VALUES "
        "(51, '01', 1, 2, 20, 0), (52, '02', 13, 1, 2.5, 10), (52, '01', 99, 1, 1, 0), (53, '01', 4, 1, 60, 0),"
        " (54, '01', 4, 1, 60, 0)"));
    const auto lineas = LineasDeLiquidacion(50);
    ASSERT_TRUE(lineas);
    ASSERT_EQ(lineas->size(), 3u);
    AlmacenLineas g;
    g.Reemplazar(*lineas);
    EXPECT_EQ(g.Texto(0, kColCodigo), QStringLiteral("000001"));
    EXPECT_EQ(g.Texto(0, kColCantidad), QStringLiteral("2.00"));
    EXPECT_EQ(g.Texto(0, kColPrecio), QStringLiteral("25.00")); // today's price
    EXPECT_EQ(g.Texto(0, kColSigno), QStringLiteral("-"));
    EXPECT_EQ(g.Texto(1, kColDescripcion), QStringLiteral("AGUA"));
    EXPECT_EQ(g.Texto(1, kColSigno), QStringLiteral("+"));
    EXPECT_EQ(g.Texto(1, kColPorcentaje), QStringLiteral("10.00"));
    EXPECT_EQ(g.Texto(1, kColServicio), QStringLiteral("SI"));
    EXPECT_DOUBLE_EQ(NumeroCelda(g.Texto(1, kColSubtotal)), 3.3);
    // A product not found in the warehouse leaves its row empty.
    for (int c = 0; c < kColumnasLinea; ++c)
        EXPECT_FALSE(g.Escrita(2, c));
}

} // namespace
