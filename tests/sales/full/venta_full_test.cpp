// The operation of the full sales screen as plain data: the sale kinds of the
// list, the line amounts with their service and IGV, the totals in soles and
// dollars, the cash and change, the checks before recording, the sorting of the
// lines and the lines handed over by the quick screen.
#include <array>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sales/full/lineas_full.h"
#include "sales/full/venta_full.h"
#include "sales/quick/caja_rapida.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

class VentaFullPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.pnIGV = 0.18;
        e.psPorcServ = QStringLiteral("10");
        e.pnTipoCambio = 3;
    }
    void TearDown() override { ReiniciarEstado(); }
};

// ---------------------------------------------------------------- kinds

TEST(TipoVentaFull, EntradaDeLaListaYSuTipo)
{
    const int sinLiquidacion[9] = {1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(TipoDeEntrada(i, false), sinLiquidacion[i]) << i;
    // With a liquidation pending, "VOUCHER" (or "O/C" of the reduced list) is an
    // O/C; kind 3 never comes from the list.
    EXPECT_EQ(TipoDeEntrada(0, true), kTipoEfectivo);
    EXPECT_EQ(TipoDeEntrada(1, true), kTipoOC);
    EXPECT_EQ(TipoDeEntrada(2, true), kTipoOC);
    for (int i = 0; i < 9; ++i)
        for (bool b : {false, true})
            EXPECT_NE(TipoDeEntrada(i, b), kTipoTrasLiquidacion);
    EXPECT_EQ(TextosTipoVenta().size(), 9);
    EXPECT_EQ(TextosTipoVenta()[7], QStringLiteral("ANULAR TRANSACCION"));
}

// ---------------------------------------------------------------- totals

struct CasoTotal {
    const char* nombre;
    int tipo;
    std::optional<const char*> cantidad; // std::nullopt: never written
    const char* precio;
    const char* signo;
    const char* porcentaje;
    const char* servicio;
    // Expected: subtotal (nullptr: the row is skipped), service, IGV, total S/., total US$.
    const char* subtotal;
    const char* montoServicio;
    const char* igv;
    const char* soles;
    const char* dolares;
};

class Totales : public VentaFullPrueba, public ::testing::WithParamInterface<CasoTotal> {};

TEST_P(Totales, UnaLinea)
{
    const CasoTotal& c = GetParam();
    VentaFull v;
    v.iTipoVenta = c.tipo;
    v.gfax.UnaFilaVacia();
    if (c.cantidad)
        v.gfax.Escribir(0, kColCantidad, QString::fromUtf8(*c.cantidad));
    v.gfax.Escribir(0, kColPrecio, QString::fromUtf8(c.precio));
    v.gfax.Escribir(0, kColSigno, QString::fromUtf8(c.signo));
    v.gfax.Escribir(0, kColPorcentaje, QString::fromUtf8(c.porcentaje));
    v.gfax.Escribir(0, kColServicio, QString::fromUtf8(c.servicio));
    CalculaTotales(v);
    if (!c.subtotal) {
        EXPECT_FALSE(v.gfax.Escrita(0, kColSubtotal));
        EXPECT_FALSE(v.gfax.Escrita(0, kColIgv));
    } else {
        EXPECT_EQ(v.gfax.Texto(0, kColSubtotal), QString::fromUtf8(c.subtotal));
        EXPECT_EQ(v.gfax.Texto(0, kColMontoServicio), QString::fromUtf8(c.montoServicio));
        EXPECT_EQ(v.gfax.Texto(0, kColIgv), QString::fromUtf8(c.igv));
    }
    EXPECT_EQ(v.txtSoles, QString::fromUtf8(c.soles));
    EXPECT_EQ(v.txtDolares, QString::fromUtf8(c.dolares));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Totales,
    ::testing::Values(
        // 2 x 50.00 less 10 %, with service: 90.00 holding 7.03 of service and 12.66 of IGV.
        CasoTotal{"EjemploConServicio", 1, "2.00", "50.00", "-", "10", "SI", "90.00", "7.03", "12.66", "90.00", "30.00"},
        CasoTotal{"RecargoCantidadNuncaEscrita", 1, std::nullopt, "100.00", "+", "10", "NO", "110.00", "0.00", "16.78",
                  "110.00", "36.67"},
        CasoTotal{"SignoVacioDescuenta", 2, "1", "100", "", "10", "SI", "90.00", "7.03", "12.66", "90.00", "30.00"},
        CasoTotal{"CantidadVaciaEsCero", 1, "", "100.00", "-", "0", "NO", "0.00", "0.00", "0.00", "0.00", "0.00"},
        CasoTotal{"PadeSinServicio", 6, "1.00", "118.00", "-", "0", "SI", "118.00", "0.00", "18.00", "118.00", "39.33"},
        CasoTotal{"PadvSinServicio", 7, "1", "10", "-", "0", "SI", "10.00", "0.00", "1.53", "10.00", "3.33"},
        CasoTotal{"NotaConComas", 5, "3", "1,000.00", "-", "0", "SI", "3000.00", "234.38", "421.88", "3000.00",
                  "1000.00"},
        CasoTotal{"CantidadNoNumericaNoCuenta", 1, "abc", "10.00", "-", "0", "NO", nullptr, nullptr, nullptr, "0.00",
                  "0.00"},
        // A discount above the amount: the totals show the absolute value.
        CasoTotal{"TotalEnValorAbsoluto", 1, "1", "10", "-", "150", "NO", "-5.00", "0.00", "-0.76", "5.00", "1.67"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(VentaFullPrueba, VariasLineasYTipoDeCambioCero)
{
    VentaFull v;
    v.gfax.Redimensionar(2);
    v.gfax.Escribir(0, kColPrecio, QStringLiteral("25.00"));
    v.gfax.Escribir(1, kColCantidad, QStringLiteral("2.00"));
    v.gfax.Escribir(1, kColPrecio, QStringLiteral("7.50"));
    v.gfax.Escribir(1, kColServicio, QStringLiteral("SI"));
    CalculaTotales(v);
    EXPECT_EQ(v.txtSoles, QStringLiteral("40.00"));
    EXPECT_EQ(v.txtDolares, QStringLiteral("13.33"));
    EXPECT_EQ(v.gfax.Texto(1, kColMontoServicio), QStringLiteral("1.17"));
    // A rate of 0 leaves the dollar total as it was.
    Estado().pnTipoCambio = 0;
    v.gfax.Escribir(0, kColPrecio, QStringLiteral("35.00"));
    CalculaTotales(v);
    EXPECT_EQ(v.txtSoles, QStringLiteral("50.00"));
    EXPECT_EQ(v.txtDolares, QStringLiteral("13.33"));
}

// The ceiling checks add the lines up without writing them: the same total and
// largest line the totals write (surcharge, discount, a blank quantity, commas, a
// row that is no line, a discount beyond the amount).
TEST(SumarLineas, SumaComoLosTotalesSinTocarLasCeldas)
{
    AlmacenLineas g;
    g.Redimensionar(6);
    const char* filas[6][4] = {{"3", "3.742", "+", "10"},      {"2.00", "12.35", "-", "5"}, {nullptr, "7.50", "", "0"},
                               {"1", "1,250.40", "-", "0"},    {"abc", "10.00", "-", "0"},  {"1", "10", "-", "150"}};
    for (int f = 0; f < 6; ++f) {
        if (filas[f][0])
            g.Escribir(f, kColCantidad, QString::fromLatin1(filas[f][0]));
        g.Escribir(f, kColPrecio, QString::fromLatin1(filas[f][1]));
        g.Escribir(f, kColSigno, QString::fromLatin1(filas[f][2]));
        g.Escribir(f, kColPorcentaje, QString::fromLatin1(filas[f][3]));
        g.Escribir(f, kColServicio, QStringLiteral("SI"));
    }
    const TotalesLineas sumadas = SumarLineas(g);
    EXPECT_FALSE(g.Escrita(0, kColSubtotal));
    AlmacenLineas escritas = g;
    const TotalesLineas t = TotalizarLineas(escritas, 0.18, 10);
    EXPECT_EQ(sumadas.nTotal, t.nTotal);
    EXPECT_EQ(sumadas.nLineaMayor, t.nLineaMayor);
    EXPECT_EQ(sumadas.nLineaMayor, 1250.40);
    EXPECT_NEAR(sumadas.nTotal, 3 * 3.742 * 1.1 + 2 * 12.35 * 0.95 + 7.50 + 1250.40 - 5, 1e-9);
}

TEST_F(VentaFullPrueba, UnaLiquidacionNoRecalculaSusLineas)
{
    VentaFull v;
    v.iTipoVenta = kTipoLIQPAD;
    v.gfax.UnaFilaVacia();
    v.gfax.Escribir(0, kColPrecio, QStringLiteral("25.00"));
    v.txtSoles = QStringLiteral("10.00");
    v.txtEfectivoDolares = QStringLiteral("5.00");
    CalculaTotales(v);
    EXPECT_FALSE(v.gfax.Escrita(0, kColSubtotal));
    EXPECT_EQ(v.txtSoles, QStringLiteral("10.00"));
    // Cash and change still follow: 5 dollars at 3.00 pay 10.00 and leave 5.00.
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("5.00"));
}

// ---------------------------------------------------------------- cash and change

VentaFull Venta(int tipo, const char* total)
{
    VentaFull v;
    v.iTipoVenta = tipo;
    v.txtSoles = QString::fromLatin1(total);
    return v;
}

TEST_F(VentaFullPrueba, DolaresEntregadosYEfectivoTecleado)
{
    VentaFull v = Venta(kTipoEfectivo, "100.00");
    v.txtEfectivoDolares = QStringLiteral("20.00");
    CalculaVuelto(v);
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("40.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("0.00"));
    // The cashier types 50.00 and leaves the box.
    v.tagEfectivoSoles = QStringLiteral("1");
    v.txtEfectivoSoles = QStringLiteral("50.00");
    CalculaVueltoSoles(v);
    CalculaVuelto(v);
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("10.00"));
    // A later recalculation without a new total keeps the typed cash; a new total replaces it.
    CalculaVuelto(v);
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("50.00"));
    EstablecerSoles(v, QStringLiteral("70.00"));
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("10.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("0.00"));
}

struct CasoVuelto {
    const char* nombre;
    int tipo;
    const char* total;
    const char* efectivoDolares;
    const char* vueltoDolares;
    const char* efectivoSoles; // before
    // after CalculaVuelto
    const char* esperadoEfectivo;
    const char* esperadoVuelto;
    const char* esperadoVueltoDolares;
};

class Vuelto : public VentaFullPrueba, public ::testing::WithParamInterface<CasoVuelto> {};

TEST_P(Vuelto, CalculaVuelto)
{
    const CasoVuelto& c = GetParam();
    VentaFull v = Venta(c.tipo, c.total);
    v.txtEfectivoDolares = QString::fromLatin1(c.efectivoDolares);
    v.txtVueltoDolares = QString::fromLatin1(c.vueltoDolares);
    v.txtEfectivoSoles = QString::fromLatin1(c.efectivoSoles);
    CalculaVuelto(v);
    EXPECT_EQ(v.txtEfectivoSoles, QString::fromLatin1(c.esperadoEfectivo));
    EXPECT_EQ(v.txtVueltoSoles, QString::fromLatin1(c.esperadoVuelto));
    EXPECT_EQ(v.txtVueltoDolares, QString::fromLatin1(c.esperadoVueltoDolares));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Vuelto,
    ::testing::Values(
        // 40 dollars at 3.00 pay 100.00: no soles, 20.00 back.
        CasoVuelto{"DolaresCubrenElTotal", 1, "100.00", "40.00", "0.00", "0.00", "0.00", "20.00", "0.00"},
        // A dollar change as large as the dollars handed over is no change.
        CasoVuelto{"VueltoEnDolaresNoAlcanzaLoEntregado", 1, "100.00", "10.00", "10.00", "", "70.00", "0.00", "0.00"},
        CasoVuelto{"VueltoEnDolaresDescontado", 4, "100.00", "40.00", "5.00", "", "0.00", "5.00", "5.00"},
        CasoVuelto{"CajasVaciasSonCero", 8, "12.50", "", "", "", "12.50", "0.00", "0.00"},
        // A voucher sale takes no cash: its boxes are not proposed.
        CasoVuelto{"VoucherNoProponeEfectivo", 2, "100.00", "0.00", "0.00", "30.00", "30.00", "0.00", "0.00"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The four cash and change boxes.
std::array<QString, 4> Cajas(const VentaFull& v)
{
    return {v.txtEfectivoSoles, v.txtEfectivoDolares, v.txtVueltoSoles, v.txtVueltoDolares};
}

// Every cash sale the screen can show, at rates of two and three decimals and
// dollars with cents (handed over, and given back): once the screen has worked
// out the cash and the change, moving the focus through the boxes again changes
// nothing, and what it shows adds up to the total to the cent, as the recording
// checks it.
TEST_F(VentaFullPrueba, ElDineroQueMuestraLaPantallaCuadraYNoSeMueve)
{
    int pagables = 0;
    for (const double tc : {3.75, 3.742}) {
        Estado().pnTipoCambio = tc;
        for (const char* total : {"10.00", "13.13", "86.50", "7.99"}) {
            for (qint64 dolares = 0; dolares <= 3000; dolares += 7) {
                for (const qint64 vueltoDolares : {0, 50, 137}) {
                    for (const char* tecleado : {"", "20.05", "100.00"}) {
                        VentaFull v = Venta(kTipoEfectivo, total);
                        v.txtEfectivoDolares = MontoDeCentimos(dolares);
                        v.txtVueltoDolares = MontoDeCentimos(vueltoDolares);
                        CalculaVuelto(v); // the dollars' box left
                        if (*tecleado) {  // the cashier types the soles and leaves the box
                            v.tagEfectivoSoles = QStringLiteral("1");
                            v.txtEfectivoSoles = QString::fromLatin1(tecleado);
                            CalculaVueltoSoles(v);
                            CalculaVuelto(v);
                        }
                        const auto vistas = Cajas(v);
                        for (int i = 0; i < 3; ++i) { // the focus goes round the boxes
                            CalculaVuelto(v);
                            CalculaVueltoSoles(v);
                            CalculaVuelto(v);
                        }
                        const auto caso = [&] {
                            return QStringLiteral("tc %1 total %2 US$ %3 vuelto US$ %4 S/ %5")
                                .arg(tc)
                                .arg(QString::fromLatin1(total), MontoDeCentimos(dolares),
                                     MontoDeCentimos(vueltoDolares), QString::fromLatin1(tecleado))
                                .toStdString();
                        };
                        ASSERT_EQ(Cajas(v), vistas) << caso();
                        const DineroVenta d = LeerDinero(v);
                        if (d.vueltoSoles < 0 || d.efectivoSoles < 0)
                            continue; // not payable: the checks refuse it
                        ++pagables;
                        EXPECT_TRUE(CuentaCuadra(d.total, d.efectivoSoles, d.efectivoDolares, d.vueltoSoles,
                                                 d.vueltoDolares, tc))
                            << caso() << ": shows " << v.txtEfectivoSoles.toStdString() << " / "
                            << v.txtVueltoSoles.toStdString();
                    }
                }
            }
        }
    }
    EXPECT_GT(pagables, 10000);
}

// The boxes in the order the screen takes them: the dollars handed over (their
// box left), then the dollar change typed (its box left, the focus back on the
// cash in soles). At 3.742, 35.00 paid with US$ 20 and US$ 2.45 given back asks
// no soles: the change in soles is what the net dollars leave over. Cash the
// customer has typed in soles, with a dollar change typed after it, is kept.
TEST_F(VentaFullPrueba, UnVueltoEnDolaresTecleadoDespuesNoVuelveEfectivo)
{
    Estado().pnTipoCambio = 3.742;
    const struct {
        const char* nombre;
        const char* total;
        const char* efectivoSoles; // typed (and its box left) before the dollars; "" none
        const char* dolares;
        const char* vueltoDolares;
        const char* efectivo; // then
        const char* vuelto;
    } casos[] = {
        {"los dolares pagan todo", "35.00", "", "20.00", "2.45", "0.00", "30.67"},
        {"los dolares pagan una parte", "100.00", "", "20.00", "2.45", "34.33", "0.00"},
        {"soles tecleados con vuelto", "100.00", "50.00", "20.00", "2.45", "50.00", "15.67"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentaFull v = Venta(kTipoEfectivo, c.total);
        CalculaEfectivo(v);
        if (*c.efectivoSoles) {
            v.tagEfectivoSoles = QStringLiteral("1");
            v.txtEfectivoSoles = QString::fromLatin1(c.efectivoSoles);
            CalculaVueltoSoles(v);
            CalculaVuelto(v);
        }
        v.txtEfectivoDolares = QString::fromLatin1(c.dolares);
        CalculaVuelto(v); // the dollars' box left
        CalculaVuelto(v); // the dollar change's box entered
        v.txtVueltoDolares = QString::fromLatin1(c.vueltoDolares);
        CalculaVuelto(v); // and left
        CalculaVuelto(v); // the cash box entered
        EXPECT_EQ(v.txtEfectivoSoles, QString::fromLatin1(c.efectivo));
        EXPECT_EQ(v.txtVueltoSoles, QString::fromLatin1(c.vuelto));
        EXPECT_EQ(v.txtVueltoDolares, QString::fromLatin1(c.vueltoDolares));
        const DineroVenta d = LeerDinero(v);
        EXPECT_TRUE(CuentaCuadra(d.total, d.efectivoSoles, d.efectivoDolares, d.vueltoSoles, d.vueltoDolares, 3.742));
    }
}

// The sale of the report: 10.00 at 3.75 with $3.50 handed over shows a change of
// 3.13 (13.125 in soles, rounded as the box rounds); the check agrees.
TEST_F(VentaFullPrueba, TresDolaresCincuentaATresSetentaYCinco)
{
    Estado().pnTipoCambio = 3.75;
    VentaFull v = Venta(kTipoEfectivo, "10.00");
    v.txtEfectivoDolares = QStringLiteral("3.50");
    CalculaVuelto(v);
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("3.13"));
    EXPECT_EQ(SolesDeDolares(350, 3.75), 1313);
    EXPECT_TRUE(CuentaCuadra(1000, 0, 350, 313, 0, 3.75));
    // A change that does not follow from the cash is still refused.
    EXPECT_FALSE(CuentaCuadra(1000, 0, 350, 312, 0, 3.75));
    EXPECT_FALSE(CuentaCuadra(1000, 0, 350, 314, 0, 3.75));
}

TEST_F(VentaFullPrueba, LasCajasSeLeenConElLectorDeNumeros)
{
    EXPECT_DOUBLE_EQ(MontoCaja(QStringLiteral("1,234.50")), 1234.5);
    EXPECT_DOUBLE_EQ(MontoCaja(QStringLiteral("-0.50")), -0.5);
    EXPECT_DOUBLE_EQ(MontoCaja(QStringLiteral("12.5.3")), 0);
    EXPECT_TRUE(CajaLegible(QStringLiteral(" ")));
    EXPECT_FALSE(CajaLegible(QStringLiteral("12.5.3")));
    EXPECT_FALSE(CajaLegible(QStringLiteral("3,76")));
}

// ---------------------------------------------------------------- the checks

// A sale that passes every check: one line with its product, cash that covers it.
VentaFull VentaValida()
{
    VentaFull v;
    v.iTipoVenta = kTipoEfectivo;
    v.gfax.UnaFilaVacia();
    v.gfax.Escribir(0, kColCodigo, QStringLiteral("000001"));
    v.gfax.Escribir(0, kColCantidad, QStringLiteral("1.00"));
    v.gfax.Escribir(0, kColPrecio, QStringLiteral("25.00"));
    CalculaTotales(v);
    return v;
}

struct CasoCheck {
    const char* nombre;
    std::function<void(VentaFull&, VistaVenta&)> preparar;
    ResultadoValidacion resultado;
    QStringList mensajes;
};

class Checks : public VentaFullPrueba, public ::testing::WithParamInterface<CasoCheck> {};

TEST_P(Checks, EnOrdenConSusMensajes)
{
    VentaFull v = VentaValida();
    VistaVenta vista;
    GetParam().preparar(v, vista);
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(ValidaOperacion(v, vista), GetParam().resultado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), GetParam().mensajes);
    for (const auto& d : prueba::Dialogos().Registro())
        EXPECT_EQ(d.icono, IconoMensaje::Ninguno);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Checks,
    ::testing::Values(
        CasoCheck{"TodoBien", [](VentaFull&, VistaVenta&) {}, ResultadoValidacion::Valida, {}},
        CasoCheck{"NotaDeCreditoSinDocumentoAbreLaBusqueda",
                  [](VentaFull& v, VistaVenta& vista) {
                      vista.bFrapadeVisible = true;
                      v.txtRUC = QStringLiteral("123"); // later checks do not run
                  },
                  ResultadoValidacion::BuscarPagoAdelantado, {}},
        CasoCheck{"LiquidacionSinNotas",
                  [](VentaFull& v, VistaVenta& vista) {
                      vista.pestanaActiva = 2;
                      v.iTipoVenta = kTipoLIQPAD;
                      v.txtVueltoDolares = QStringLiteral("-1.00");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeFaltaNotaConsumo}},
        CasoCheck{"VueltoEnDolaresNegativo",
                  [](VentaFull& v, VistaVenta&) {
                      v.iTipoVenta = kTipoVoucher;
                      v.bLiquidaNC = true;
                      v.txtEfectivoDolares = QStringLiteral("-1.00");
                      v.txtVueltoDolares = QStringLiteral("-2.00");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeVueltoNegativo}},
        CasoCheck{"VueltoEnSolesNegativo",
                  [](VentaFull& v, VistaVenta&) {
                      v.tagEfectivoSoles = QStringLiteral("1");
                      v.txtEfectivoSoles = QStringLiteral("20.00"); // 5.00 short of 25.00
                  },
                  ResultadoValidacion::Rechazada, {kMensajeVueltoNegativo}},
        CasoCheck{"EfectivoNegativo",
                  [](VentaFull& v, VistaVenta&) {
                      v.iTipoVenta = kTipoVoucher;
                      v.txtEfectivoSoles = QStringLiteral("-0.50");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeEfectivoNegativo}},
        CasoCheck{"EfectivoEnDolaresNegativo",
                  [](VentaFull& v, VistaVenta&) {
                      v.iTipoVenta = kTipoVoucher;
                      v.txtEfectivoDolares = QStringLiteral("-1.00");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeEfectivoNegativo}},
        CasoCheck{"LineaSinProductoEntreOtras",
                  [](VentaFull& v, VistaVenta&) {
                      v.gfax.AgregarFila();
                      v.gfax.AgregarFila();
                      v.gfax.Escribir(2, kColCodigo, QStringLiteral("000002"));
                      v.txtRUC = QStringLiteral("123");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeFaltaArticulo}},
        CasoCheck{"VentaSinLineas", [](VentaFull& v, VistaVenta&) { v.gfax.Redimensionar(0); },
                  ResultadoValidacion::Rechazada, {kMensajeFaltaArticulo}},
        CasoCheck{"RucDeDiezCaracteres", [](VentaFull& v, VistaVenta&) { v.txtRUC = QStringLiteral("2012345678"); },
                  ResultadoValidacion::Rechazada, {kMensajeRucOnceDigitos}},
        CasoCheck{"RucDeDoceCaracteres", [](VentaFull& v, VistaVenta&) { v.txtRUC = QStringLiteral("201234567890"); },
                  ResultadoValidacion::Rechazada, {kMensajeRucOnceDigitos}},
        CasoCheck{"RucDeOnceCaracteres", [](VentaFull& v, VistaVenta&) { v.txtRUC = QStringLiteral("20123456789"); },
                  ResultadoValidacion::Valida, {}},
        CasoCheck{"RucDeBlancosEsVacio", [](VentaFull& v, VistaVenta&) { v.txtRUC = QStringLiteral("     "); },
                  ResultadoValidacion::Valida, {}},
        // A cash box that holds no amount counts for nothing: refused first.
        CasoCheck{"EfectivoQueNoEsMonto",
                  [](VentaFull& v, VistaVenta&) {
                      v.txtEfectivoDolares = QStringLiteral("1.2.3");
                      v.txtRUC = QStringLiteral("123");
                  },
                  ResultadoValidacion::Rechazada, {kMensajeMontoNoValido}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// While a liquidation's sales document is pending a negative change in soles and a
// negative cash in dollars pass; the same in dollars change is refused.
TEST_F(VentaFullPrueba, LiquidacionPendienteDejaPasarElVueltoEnSolesNegativo)
{
    VentaFull v = VentaValida();
    v.bLiquidaNC = true;
    v.tagEfectivoSoles = QStringLiteral("1");
    v.txtEfectivoSoles = QStringLiteral("24.50"); // change -0.50
    EXPECT_EQ(ValidaOperacion(v, {}), ResultadoValidacion::Valida);
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("-0.50"));
    v.txtEfectivoDolares = QStringLiteral("-1.00");
    EXPECT_EQ(ValidaOperacion(v, {}), ResultadoValidacion::Valida);
    v.iTipoVenta = kTipoVoucher;
    v.txtEfectivoDolares = QStringLiteral("1.00");
    v.txtVueltoDolares = QStringLiteral("-0.50");
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(ValidaOperacion(v, {}), ResultadoValidacion::Rechazada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVueltoNegativo});
}

// In the advance-payment and liquidation modes the lines are not examined.
TEST_F(VentaFullPrueba, FueraDeLosArticulosNoSeMiranLasLineas)
{
    VentaFull v = VentaValida();
    v.gfax.UnaFilaVacia();
    v.iTipoVenta = kTipoPADE;
    VistaVenta vista;
    vista.pestanaActiva = 1;
    EXPECT_EQ(ValidaOperacion(v, vista), ResultadoValidacion::Valida);
    vista.pestanaActiva = 0;
    EXPECT_EQ(ValidaOperacion(v, vista), ResultadoValidacion::Rechazada);
}

// ---------------------------------------------------------------- storage

TEST(AlmacenLineas, OrdenaNumerosYTextosConservandoLosNumerosDeLinea)
{
    AlmacenLineas g;
    g.Redimensionar(3);
    const char* codigos[] = {"000010", "000002", "000100"};
    const char* descripciones[] = {"gaseosa", "AGUA", "Café"};
    for (int f = 0; f < 3; ++f) {
        g.Escribir(f, kColItem, QString::number(f + 1));
        g.Escribir(f, kColCodigo, QString::fromLatin1(codigos[f]));
        g.Escribir(f, kColDescripcion, QString::fromUtf8(descripciones[f]));
    }
    const auto columna = [&g](int c) {
        QStringList r;
        for (int f = 0; f < g.Filas(); ++f)
            r << g.Texto(f, c);
        return r;
    };
    g.Ordenar(kColCodigo, true);
    EXPECT_EQ(columna(kColCodigo), (QStringList{"000002", "000010", "000100"}));
    EXPECT_EQ(columna(kColItem), (QStringList{"2", "1", "3"}));
    g.Ordenar(kColCodigo, false);
    EXPECT_EQ(columna(kColCodigo), (QStringList{"000100", "000010", "000002"}));
    g.Ordenar(kColDescripcion, true);
    EXPECT_EQ(columna(kColDescripcion), (QStringList{"AGUA", "Café", "gaseosa"}));
    // Cells never written sort as empty texts; the storage keeps them unwritten.
    g.AgregarFila();
    g.Ordenar(kColDescripcion, true);
    EXPECT_FALSE(g.Escrita(0, kColDescripcion));
}

// The quick screen's rows (14 columns) arrive in this screen's layout, so that the
// totals read quantity, price, sign, percentage and service where they are.
TEST_F(VentaFullPrueba, LineasDeLaCajaRapida)
{
    LineaVenta a;
    a.sAlmaCode = QStringLiteral("01");
    a.nProdCode = 42;
    a.sDescripcion = QStringLiteral("PRODUCTO 42");
    a.nCantidad = 2;
    a.nPrecioUnit = 1000;
    a.sCanje = QStringLiteral("VNTA");
    a.nPuntosLinea = 5;
    a.sServicio = QStringLiteral("SI");
    LineaVenta b = a;
    b.nProdCode = 7;
    b.nCantidad = 0; // a line taken back to 0
    b.nPrecioUnit = 18;
    b.sServicio = QStringLiteral("NO");
    const TraspasoVentaFull t = ArmarTraspaso({a, b}, true, kVentaConVuelto, QStringLiteral("00000002"),
                                              QStringLiteral("TORRES VEGA CARLOS"));
    VentaFull v;
    v.gfax.Reemplazar(LineasDeTraspaso(t));
    ASSERT_EQ(v.gfax.Filas(), 2);
    EXPECT_EQ(v.gfax.Texto(0, kColCodigo), QStringLiteral("000042"));
    EXPECT_EQ(v.gfax.Texto(0, kColDescripcion), QStringLiteral("PRODUCTO 42"));
    EXPECT_EQ(v.gfax.Texto(0, kColCantidad), QStringLiteral("2.00"));
    EXPECT_EQ(v.gfax.Texto(0, kColPrecio), QStringLiteral("1,000.00"));
    EXPECT_EQ(v.gfax.Texto(0, kColSigno), QStringLiteral("-"));
    EXPECT_EQ(v.gfax.Texto(0, kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(v.gfax.Texto(0, kColCanje), QStringLiteral("VNTA"));
    EXPECT_EQ(v.gfax.Texto(0, kColPuntos), QStringLiteral("5"));
    EXPECT_EQ(v.gfax.Texto(0, kColServicio), QStringLiteral("SI"));
    v.iTipoVenta = kTipoVoucher;
    CalculaTotales(v);
    EXPECT_EQ(v.gfax.Texto(0, kColSubtotal), QStringLiteral("2000.00"));
    EXPECT_EQ(v.gfax.Texto(0, kColMontoServicio), QStringLiteral("156.25"));
    EXPECT_EQ(v.gfax.Texto(1, kColSubtotal), QStringLiteral("0.00"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("2000.00"));
}

// The money boxes hold 999,999,999.99. Lines the quick screen hands over (at
// most 999 units, at a price the back office allows) can come to more: the checks
// before recording refuse them with a message instead of letting the total read
// as 0.
TEST_F(VentaFullPrueba, NadaMasAllaDeLoQueCabeEnLasCajas)
{
    const auto linea = [](qint64 codigo, qint64 cantidad, double precio) {
        LineaVenta l;
        l.sAlmaCode = QStringLiteral("01");
        l.nProdCode = codigo;
        l.sDescripcion = QStringLiteral("PRODUCTO");
        l.nCantidad = cantidad;
        l.nPrecioUnit = precio;
        l.sCanje = QStringLiteral("NO");
        l.sServicio = QStringLiteral("NO");
        return l;
    };
    const struct {
        const char* nombre;
        std::vector<LineaVenta> lineas;
        std::optional<QString> mensaje;
    } casos[] = {
        {"una linea mas alla", {linea(42, 300, 5000000.0)}, kMensajeLineaExcedida},
        {"el total mas alla", {linea(42, 999, 1001000.0), linea(7, 2, 500.0)}, kMensajeTotalExcedido},
        {"justo lo que cabe", {linea(42, 999, 1001000.0), linea(7, 1, 999.99)}, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentaFull v;
        v.iTipoVenta = kTipoVoucher;
        v.gfax.Reemplazar(
            LineasDeTraspaso(ArmarTraspaso(c.lineas, true, kVentaConVuelto, QString(), QString())));
        CalculaTotales(v);
        prueba::Dialogos().Limpiar();
        const ResultadoValidacion r = ValidaOperacion(v, VistaVenta{});
        if (c.mensaje) {
            EXPECT_EQ(r, ResultadoValidacion::Rechazada);
            EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{*c.mensaje});
        } else {
            EXPECT_EQ(r, ResultadoValidacion::Valida) << prueba::Dialogos().Textos().join(u'|').toStdString();
            EXPECT_EQ(v.txtSoles, QStringLiteral("999999999.99"));
        }
    }
}

} // namespace
