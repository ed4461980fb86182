#include "advance_sales/invoicing/ticket_anticipo.h"

#include <cmath>

#include "core/formato.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kCero = QStringLiteral("0.00");
const QString kRaya = QString(39, QLatin1Char('-'));
const QString kRenglon = QString(28, QLatin1Char('_'));
constexpr int kAnchoCentrado = 40;

// Label in 23 columns, value right-aligned in 15 (never cut).
QString LineaMonto(const QString& etiqueta, double valor)
{
    return RellenarDerecha(etiqueta, 23) + CampoMonto(valor, kCero, 15);
}

QString LineaProducto(const QString& descripcion, double cantidad, double precio)
{
    return RellenarDerecha(descripcion, 16) + QStringLiteral(" ") + CampoMonto(NumeroATexto(cantidad), 4)
           + QStringLiteral(" ") + CampoMonto(precio, kCero, 6) + QStringLiteral(" ")
           + CampoMonto(cantidad * precio, kCero, 9);
}

QString LineaDescuento(double porcentaje, double monto)
{
    return RellenarDerecha(QStringLiteral("*Dscto ") + NumeroATexto(std::abs(porcentaje)) + QStringLiteral(" %"), 16)
           + QStringLiteral(" ") + Espacios(11) + QStringLiteral(" ") + CampoMonto(monto, kCero, 9);
}

QString EtiquetaServicio(const QString& sPorcServ)
{
    return QStringLiteral(" SERVICIO(") + sPorcServ + QStringLiteral(" %)");
}

} // namespace

QString TextoTicketAnticipo(const DatosTicketAnticipo& d)
{
    QStringList l;
    l << QString();
    for (const QString& cabecera : d.cabecera)
        if (!cabecera.trimmed().isEmpty())
            l << Centrar(cabecera, kAnchoCentrado);

    // The customer.
    const bool bTarjeta = !d.sTarjeta.isEmpty();
    if (bTarjeta)
        l << QString() << QStringLiteral(" COD.TARJ.: ") + d.sTarjeta + QStringLiteral(" ");
    if (d.bFactura) {
        if (!bTarjeta)
            l << QString();
        l << QStringLiteral(" NOMBRE: ") + kRenglon << QString() << Espacios(9) + kRenglon << QString()
          << QStringLiteral(" RUC Cliente: ") + d.txtRUC.trimmed();
    } else if (bTarjeta) {
        l << QStringLiteral(" NOMBRE: ") + d.txtNombres;
    } else if (!d.txtNombres.trimmed().isEmpty()) {
        l << QString() << QStringLiteral(" NOMBRE: ") + d.txtNombres.trimmed().toUpper();
    }

    // The document.
    l << QString()
      << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    if (d.bDolares)
        l << Centrar(QStringLiteral("U$(TC: ") + Formato(d.nTipoCambio, QStringLiteral("###,##0.00")) + QStringLiteral(")"),
                     kAnchoCentrado);
    l << QString() << QString();

    // The lines.
    l << QStringLiteral("Producto         Cant Precio  SubTotal ") << kRaya;
    double igv = 0;
    double servicio = 0;
    double items = 0;
    for (const LineaTicketAnticipo& x : d.lineas) {
        const double precio = x.nPorcentaje > 0 ? x.nPrecio + x.nPrecio * x.nPorcentaje / 100 : x.nPrecio;
        l << LineaProducto(x.sDescripcion, x.nCantidad, precio);
        if (x.nPorcentaje < 0)
            l << LineaDescuento(x.nPorcentaje, x.nCantidad * x.nPrecio * x.nPorcentaje / 100);
        if (d.bFactura) {
            igv += x.nIgv;
            if (x.sServicio.trimmed() == QLatin1String("SI"))
                servicio += x.nServicio;
        } else {
            servicio += x.nServicio;
        }
        items += x.nCantidad;
    }
    l << kRaya;

    // The totals.
    if (d.bFactura) {
        l << LineaMonto(QStringLiteral(" VALOR VTA"), d.nTotal - igv - servicio) << LineaMonto(QStringLiteral(" IGV"), igv);
        if (servicio > 0)
            l << LineaMonto(EtiquetaServicio(d.sPorcServ), servicio);
        l << LineaMonto(QStringLiteral(" TOTAL VTA"), d.nTotal) << QString();
    } else {
        l << LineaMonto(QStringLiteral(" VALOR VTA"), d.nTotal);
        if (servicio > 0)
            l << LineaMonto(EtiquetaServicio(d.sPorcServ), servicio);
    }
    const double monto = d.bDolares ? d.nTotalDolares : d.nTotal;
    if (monto > 0)
        l << LineaMonto(QStringLiteral(" ") + d.sTipoDocumento.trimmed()
                            + (d.bDolares ? QStringLiteral("(U$)") : QStringLiteral("(S/)")),
                        monto);
    l << QString();
    l << (items > 0 ? LineaMonto(QStringLiteral(" ITEM"), items) : QString());
    if (d.bDetraccion)
        l << QString() << QStringLiteral(" OPERACION AFECTA A LA DETRACCION ")
          << QStringLiteral(" NRO CTA BN: ") + d.sCuentaDetraccion
          << QStringLiteral(" Monto S/.") + Formato(d.nMontoDetraccion, kCero);
    l << QString();

    // Date, supervisor, cashier, correlative and foot.
    l << Espacios(9) + FormatoFecha(d.momento, QStringLiteral("(DDD) DD/MM/YYYY "), d.idioma)
             + FormatoFecha(d.momento, QStringLiteral("hh:mm"), d.idioma);
    if (d.bAcceso)
        l << QStringLiteral("       SUPERVISOR: ") + d.sSupervisor;
    l << QStringLiteral("   ") + Izquierda(d.sUsuario, 10) + QStringLiteral("  Cj:") + d.sCaja + QStringLiteral(" T:")
             + d.sTurno + QStringLiteral(" v") + d.sVersion;
    l << QStringLiteral("         Correlativo: ") + d.sCorrelativo;
    l << QString() << QStringLiteral("   ") + d.sPie;
    // Whatever is too wide for the printer (a long name, the foot's first line
    // with its indent) is made to fit it.
    const QString fin = QStringLiteral("\r\n");
    return AjustarLineas(l.join(fin), kAnchoTicketFull, fin);
}

} // namespace teskpos
