// The tickets of a consumption note and of a liquidation as this program prints
// them (the same test is built once per program): neither carries the program's
// foot, so both programs print the same text.
#include <gtest/gtest.h>

#include "advance_sales/consumption/ticket_nota.h"
#include "advance_sales/liquidation/ticket_liquidacion.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

const QString kPrograma = QStringLiteral(TESKPOS_PROGRAMA);

CierreTicketParalelo Cierre()
{
    CierreTicketParalelo c;
    c.momento = QDateTime(QDate(2026, 12, 10), QTime(16, 40, 2));
    c.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    c.sUsuario = QStringLiteral("cajero01");
    c.sCaja = QStringLiteral("05");
    c.sTurno = QStringLiteral("01");
    c.sVersion = QStringLiteral("2.1.0");
    c.sCorrelativo = QStringLiteral("000007");
    return c;
}

TEST(TicketsVentaFuturaDelPrograma, NotaDeConsumo)
{
    // A note on a boleta: two day passes and three hot dogs, one of them with 10 % off.
    DatosTicketNota d;
    d.sTarjeta = QStringLiteral("00000002");
    d.sNombre = QStringLiteral("TORRES VEGA CARLOS");
    d.sSerie = QStringLiteral("NC1");
    d.nNumero = 1;
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.lineas = {{QStringLiteral("PASE LIBRE"), 2, 60, 0}, {QStringLiteral("HOT DOG"), 3, 7.5, -10}};
    d.nTotal = 140.25;
    d.cierre = Cierre();
    prueba::EsperarComoGolden(TextoTicketNota(d),
                              QStringLiteral("advance_sales/consumption/nota_") + kPrograma + QStringLiteral(".txt"));
}

TEST(TicketsVentaFuturaDelPrograma, Liquidacion)
{
    // A factura of 142.50 liquidated with its two notes (120.00 and 20.25) and a
    // payment of 100.00: 2.25 left in the customer's favour, paid back.
    DatosTicketLiquidacion d;
    d.sTarjeta = QStringLiteral("00000002");
    d.sNombre = QStringLiteral("TORRES VEGA CARLOS");
    d.sRuc = QStringLiteral("20601234567");
    d.sSerie = QStringLiteral("LQ1");
    d.nNumero = 1;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.operaciones = {{3, {{QStringLiteral("PASE LIBRE"), 2, 60, 0}}},
                     {5, {{QStringLiteral("HOT DOG"), 3, 7.5, -10}}}};
    d.nTotalNC = 140.25;
    d.nTotalPA = 142.50;
    d.nTotalPagos = -142.50;
    d.nSaldoFB = 0;
    d.nVueltoSoles = 2.25;
    d.cierre = Cierre();
    d.cierre.sCorrelativo = QStringLiteral("000009");
    prueba::EsperarComoGolden(TextoTicketLiquidacion(d),
                              QStringLiteral("advance_sales/liquidation/liquidacion_") + kPrograma + QStringLiteral(".txt"));
}

} // namespace
