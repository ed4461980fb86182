#include "advance_sales/invoicing/ticket_anticipo.h"

#include <cmath>

#include "advance_sales/datos_ticket.h"
#include "advance_sales/entrega_ticket.h"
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

QJsonObject JsonTicketAnticipo(const DatosTicketAnticipo& d)
{
    using namespace datos_ticket;
    QJsonArray lineas;
    for (const LineaTicketAnticipo& x : d.lineas)
        lineas.append(QJsonObject{{QStringLiteral("sDescripcion"), x.sDescripcion},
                                  {QStringLiteral("nCantidad"), x.nCantidad},
                                  {QStringLiteral("nPrecio"), x.nPrecio},
                                  {QStringLiteral("nPorcentaje"), x.nPorcentaje},
                                  {QStringLiteral("sServicio"), x.sServicio},
                                  {QStringLiteral("nServicio"), x.nServicio},
                                  {QStringLiteral("nIgv"), x.nIgv}});
    return QJsonObject{{QStringLiteral("bFactura"), d.bFactura},
                       {QStringLiteral("sTipoDocumento"), d.sTipoDocumento},
                       {QStringLiteral("bDolares"), d.bDolares},
                       {QStringLiteral("cabecera"), DeTextos(d.cabecera)},
                       {QStringLiteral("sTarjeta"), d.sTarjeta},
                       {QStringLiteral("txtNombres"), d.txtNombres},
                       {QStringLiteral("txtRUC"), d.txtRUC},
                       {QStringLiteral("sSerie"), d.sSerie},
                       {QStringLiteral("nNumero"), d.nNumero},
                       {QStringLiteral("sSerieImpresora"), d.sSerieImpresora},
                       {QStringLiteral("nTipoCambio"), d.nTipoCambio},
                       {QStringLiteral("lineas"), lineas},
                       {QStringLiteral("nTotal"), d.nTotal},
                       {QStringLiteral("nTotalDolares"), d.nTotalDolares},
                       {QStringLiteral("bDetraccion"), d.bDetraccion},
                       {QStringLiteral("sCuentaDetraccion"), d.sCuentaDetraccion},
                       {QStringLiteral("nMontoDetraccion"), d.nMontoDetraccion},
                       {QStringLiteral("bAcceso"), d.bAcceso},
                       {QStringLiteral("sSupervisor"), d.sSupervisor},
                       {QStringLiteral("sPorcServ"), d.sPorcServ},
                       {QStringLiteral("sUsuario"), d.sUsuario},
                       {QStringLiteral("sCaja"), d.sCaja},
                       {QStringLiteral("sTurno"), d.sTurno},
                       {QStringLiteral("sVersion"), d.sVersion},
                       {QStringLiteral("momento"), DeMomento(d.momento)},
                       {QStringLiteral("idioma"), DeIdioma(d.idioma)},
                       {QStringLiteral("sCorrelativo"), d.sCorrelativo},
                       {QStringLiteral("sPie"), d.sPie}};
}

DatosTicketAnticipo TicketAnticipoDeJson(const QJsonObject& o)
{
    using namespace datos_ticket;
    DatosTicketAnticipo d;
    d.bFactura = Logico(o, "bFactura");
    d.sTipoDocumento = Texto(o, "sTipoDocumento");
    d.bDolares = Logico(o, "bDolares");
    d.cabecera = Textos(o.value(QStringLiteral("cabecera")));
    d.sTarjeta = Texto(o, "sTarjeta");
    d.txtNombres = Texto(o, "txtNombres");
    d.txtRUC = Texto(o, "txtRUC");
    d.sSerie = Texto(o, "sSerie");
    d.nNumero = Entero(o, "nNumero");
    d.sSerieImpresora = Texto(o, "sSerieImpresora");
    d.nTipoCambio = Numero(o, "nTipoCambio");
    for (const QJsonValue& v : o.value(QStringLiteral("lineas")).toArray()) {
        const QJsonObject x = v.toObject();
        d.lineas.push_back({Texto(x, "sDescripcion"), Numero(x, "nCantidad"), Numero(x, "nPrecio"),
                            Numero(x, "nPorcentaje"), Texto(x, "sServicio"), Numero(x, "nServicio"), Numero(x, "nIgv")});
    }
    d.nTotal = Numero(o, "nTotal");
    d.nTotalDolares = Numero(o, "nTotalDolares");
    d.bDetraccion = Logico(o, "bDetraccion");
    d.sCuentaDetraccion = Texto(o, "sCuentaDetraccion");
    d.nMontoDetraccion = Numero(o, "nMontoDetraccion");
    d.bAcceso = Logico(o, "bAcceso");
    d.sSupervisor = Texto(o, "sSupervisor");
    d.sPorcServ = Texto(o, "sPorcServ");
    d.sUsuario = Texto(o, "sUsuario");
    d.sCaja = Texto(o, "sCaja");
    d.sTurno = Texto(o, "sTurno");
    d.sVersion = Texto(o, "sVersion");
    d.momento = Momento(o.value(QStringLiteral("momento")));
    d.idioma = Idioma(o.value(QStringLiteral("idioma")));
    d.sCorrelativo = Texto(o, "sCorrelativo");
    d.sPie = Texto(o, "sPie");
    return d;
}

void RegistrarTicketAnticipoGuardado()
{
    RegistrarClaseTicketVentaFutura(
        kClaseTicketAnticipo, 1, [](const QJsonObject& datos) { return TicketAnticipoDeJson(datos).sTipoDocumento.trimmed(); },
        [](const QJsonObject& datos, const QString& sSerie, qint64 nNumero) {
            DatosTicketAnticipo d = TicketAnticipoDeJson(datos);
            d.sSerie = sSerie;
            d.nNumero = nNumero;
            return TextoTicketAnticipo(d);
        });
}

} // namespace teskpos
