#include "advance_sales/liquidation/ticket_liquidacion.h"

#include "core/formato.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

namespace {

constexpr int kAnchoCentrado = 40;

// What one line comes to, its surcharge or discount applied.
double MontoLinea(const LineaTicketNota& l)
{
    const double p = l.nPorcentaje > 0 ? l.nPrecio + l.nPrecio * l.nPorcentaje / 100 : l.nPrecio;
    return l.nCantidad * p + (l.nPorcentaje < 0 ? l.nCantidad * p * l.nPorcentaje / 100 : 0.0);
}

} // namespace

double MontoLiquidacion(const std::vector<OperacionTicketLiquidacion>& operaciones)
{
    double monto = 0;
    for (const OperacionTicketLiquidacion& o : operaciones) {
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
    l << BloqueClienteParalelo(d.sTarjeta, d.sNombre, !d.sRuc.trimmed().isEmpty(), d.sRuc);
    l << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    l << formato::Centrar(QStringLiteral("LIQPAD"), kAnchoCentrado) << QString() << QString();
    l << kEncabezadoTablaParalela << kRayaTicketParalelo;
    double items = 0;
    for (const OperacionTicketLiquidacion& o : d.operaciones) {
        l << QStringLiteral("TX") + QString::number(o.cOperCode);
        for (const LineaTicketNota& x : o.lineas) {
            LineasProductoParalelo(l, x.sDescripcion, x.nCantidad, x.nPrecio, x.nPorcentaje);
            items += x.nCantidad;
        }
    }
    l << kRayaTicketParalelo;
    l << LineaMontoParalela(QStringLiteral(" SUB/TOTL-N/C"), NumeroCelda(d.txtTotalNC));
    l << LineaTextoParalela(QStringLiteral(" FADE/BADE"), d.txtTotalPA);
    l << LineaTextoParalela(QStringLiteral(" TOT-PADE"), d.txtTotalPagos);
    l << LineaTextoParalela(QStringLiteral(" TOT-PAGAR"), d.txtSaldoFB);
    if (d.nEfectivoSoles > 0)
        l << LineaMontoParalela(QStringLiteral(" EFECTIVO(S/)"), d.nEfectivoSoles);
    if (d.nEfectivoDolares > 0)
        l << LineaMontoParalela(QStringLiteral(" EFECTIVO(U$)"), d.nEfectivoDolares);
    if (d.nVueltoSoles != 0)
        l << LineaMontoParalela(QStringLiteral(" VUELTO(S/)"), d.nVueltoSoles);
    l << QString();
    l << (items > 0 ? LineaMontoParalela(QStringLiteral(" ITEM"), items) : QString()) << QString();
    l << LineasCierreParalelo(d.cierre);
    return UnirTicketParalelo(l);
}

} // namespace teskpos
