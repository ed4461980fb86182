/*
 * Turns the data of a liquidation into ticket text, adds up its product lines, and moves the same
 * data to and from JSON so that a kept ticket can be rebuilt. TextoTicketLiquidacion works from
 * the struct alone, so the first print and a later one follow the same path.
 * RegistrarTicketLiquidacionGuardado links the two halves: its callback reads the JSON back and
 * hands the result to the text builder. A field added to the struct therefore has to be added to
 * both JSON functions, or a reprint would differ from the first print.
 */
#include "advance_sales/liquidation/ticket_liquidacion.h"

#include "advance_sales/datos_ticket.h"
#include "advance_sales/entrega_ticket.h"
#include "core/formato.h"
#include "core/impresion.h"

namespace teskpos {

namespace {

// What one line comes to, its surcharge or discount applied.
double MontoLinea(const LineaTicketNota& l)
{
    // A positive percentage raises the unit price before multiplying; a negative one leaves the
    // price alone and is taken off the line's total. With 2 units at 10.00, +10 gives a price of
    // 11.00 and a line of 22.00, while -10 gives 20.00 - 2.00 = 18.00. Zero changes nothing.
    const double p = l.nPorcentaje > 0 ? l.nPrecio + l.nPrecio * l.nPorcentaje / 100 : l.nPrecio;
    return l.nCantidad * p + (l.nPorcentaje < 0 ? l.nCantidad * p * l.nPorcentaje / 100 : 0.0);
}

} // namespace

double MontoLiquidacion(const std::vector<OperacionTicketLiquidacion>& operaciones)
{
    double monto = 0;
    for (const OperacionTicketLiquidacion& o : operaciones) {
        // Each operation is summed apart and then added; one without product lines adds 0. Nothing
        // is rounded here.
        double suma = 0;
        for (const LineaTicketNota& l : o.lineas)
            suma += MontoLinea(l);
        monto += suma;
    }
    return monto;
}

QString TextoTicketLiquidacion(const DatosTicketLiquidacion& d)
{
    QStringList l;
    l << QString() << QString();
    // The third argument marks a factura: it is true only when the RUC holds something other than
    // blanks.
    l << BloqueClienteParalelo(d.sTarjeta, d.sNombre, !d.sRuc.trimmed().isEmpty(), d.sRuc);
    l << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    l << formato::Centrar(QStringLiteral("LIQPAD"), kAnchoCentrado) << QString() << QString();
    l << kEncabezadoTablaParalela << RayaTicket();
    // Quantities are doubles because they are summed as the lines give them, fractions included:
    // 1.5 and 2 make 3.5.
    double items = 0;
    for (const OperacionTicketLiquidacion& o : d.operaciones) {
        l << QStringLiteral("TX") + QString::number(o.cOperCode);
        for (const LineaTicketNota& x : o.lineas) {
            LineasProductoParalelo(l, x.sDescripcion, x.nCantidad, x.nPrecio, x.nPorcentaje);
            items += x.nCantidad;
        }
    }
    l << RayaTicket();
    l << LineaMontoParalela(QStringLiteral(" SUB/TOTL-N/C"), d.nTotalNC);
    l << LineaMontoParalela(QStringLiteral(" FADE/BADE"), d.nTotalPA);
    l << LineaMontoParalela(QStringLiteral(" TOT-PADE"), d.nTotalPagos);
    l << LineaMontoParalela(QStringLiteral(" TOT-PAGAR"), d.nSaldoFB);
    // Cash lines appear only for amounts above zero, whereas the change line below appears for any
    // value other than zero.
    if (d.nEfectivoSoles > 0)
        l << LineaMontoParalela(QStringLiteral(" EFECTIVO(S/)"), d.nEfectivoSoles);
    if (d.nEfectivoDolares > 0)
        l << LineaMontoParalela(QStringLiteral(" EFECTIVO(U$)"), d.nEfectivoDolares);
    if (d.nVueltoSoles != 0)
        l << LineaMontoParalela(QStringLiteral(" VUELTO(S/)"), d.nVueltoSoles);
    l << QString();
    // Without a quantity an empty line takes the place of the item line, so the ticket keeps the
    // same number of lines here.
    l << (items > 0 ? LineaMontoParalela(QStringLiteral(" ITEM"), items) : QString()) << QString();
    l << LineasCierreParalelo(d.cierre);
    return UnirTicketParalelo(l);
}

QJsonObject JsonTicketLiquidacion(const DatosTicketLiquidacion& d)
{
    QJsonArray operaciones;
    for (const OperacionTicketLiquidacion& o : d.operaciones)
        operaciones.append(QJsonObject{{QStringLiteral("cOperCode"), o.cOperCode},
                                       {QStringLiteral("lineas"), JsonLineasNota(o.lineas)}});
    return QJsonObject{{QStringLiteral("sTarjeta"), d.sTarjeta},
                       {QStringLiteral("sNombre"), d.sNombre},
                       {QStringLiteral("sRuc"), d.sRuc},
                       {QStringLiteral("sSerie"), d.sSerie},
                       {QStringLiteral("nNumero"), d.nNumero},
                       {QStringLiteral("sSerieImpresora"), d.sSerieImpresora},
                       {QStringLiteral("operaciones"), operaciones},
                       {QStringLiteral("nTotalNC"), d.nTotalNC},
                       {QStringLiteral("nTotalPA"), d.nTotalPA},
                       {QStringLiteral("nTotalPagos"), d.nTotalPagos},
                       {QStringLiteral("nSaldoFB"), d.nSaldoFB},
                       {QStringLiteral("nEfectivoSoles"), d.nEfectivoSoles},
                       {QStringLiteral("nEfectivoDolares"), d.nEfectivoDolares},
                       {QStringLiteral("nVueltoSoles"), d.nVueltoSoles},
                       {QStringLiteral("cierre"), JsonCierreParalelo(d.cierre)}};
}

DatosTicketLiquidacion TicketLiquidacionDeJson(const QJsonObject& o)
{
    using namespace datos_ticket;
    // The keys must match those JsonTicketLiquidacion writes, letter for letter.
    DatosTicketLiquidacion d;
    d.sTarjeta = Texto(o, "sTarjeta");
    d.sNombre = Texto(o, "sNombre");
    d.sRuc = Texto(o, "sRuc");
    d.sSerie = Texto(o, "sSerie");
    d.nNumero = Entero(o, "nNumero");
    d.sSerieImpresora = Texto(o, "sSerieImpresora");
    for (const QJsonValue& v : o.value(QStringLiteral("operaciones")).toArray()) {
        const QJsonObject x = v.toObject();
        d.operaciones.push_back({Entero(x, "cOperCode"), LineasNotaDeJson(x.value(QStringLiteral("lineas")))});
    }
    d.nTotalNC = Numero(o, "nTotalNC");
    d.nTotalPA = Numero(o, "nTotalPA");
    d.nTotalPagos = Numero(o, "nTotalPagos");
    d.nSaldoFB = Numero(o, "nSaldoFB");
    d.nEfectivoSoles = Numero(o, "nEfectivoSoles");
    d.nEfectivoDolares = Numero(o, "nEfectivoDolares");
    d.nVueltoSoles = Numero(o, "nVueltoSoles");
    d.cierre = CierreParaleloDeJson(o.value(QStringLiteral("cierre")).toObject());
    return d;
}

void RegistrarTicketLiquidacionGuardado()
{
    RegistrarClaseTicketVentaFutura(
        kClaseTicketLiquidacion, 2, [](const QJsonObject&) { return QStringLiteral("LIQPAD"); },
        [](const QJsonObject& datos, const QString& sSerie, qint64 nNumero) {
            // The series and number handed to the callback replace those in the kept data, so the
            // text carries the number the document has when it is printed.
            DatosTicketLiquidacion d = TicketLiquidacionDeJson(datos);
            d.sSerie = sSerie;
            d.nNumero = nNumero;
            return TextoTicketLiquidacion(d);
        });
}

} // namespace teskpos
