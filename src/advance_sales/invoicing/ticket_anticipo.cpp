/*
 * Turns the data of one advance factura or boleta into the lines of its receipt, and carries that
 * same data to JSON text and back. The layout takes its values, the date and the locale's day name
 * included, from the struct it is given, so a ticket rebuilt later shows the original moment and
 * not the time of reprinting. When an owed ticket is printed again, the registered handlers read
 * the kept JSON into the struct, put the document's current series and number over the kept ones
 * and run the same layout. The registration has to run before such a ticket can be printed through
 * it.
 */
#include "advance_sales/invoicing/ticket_anticipo.h"

#include <cmath>

#include "advance_sales/datos_ticket.h"
#include "advance_sales/entrega_ticket.h"
#include "core/json_texto.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

namespace {

using namespace formato;

// The format of the amounts on the ticket; quantities go through NumeroATexto instead, so they are
// not forced to two decimals.
const QString kCero = QStringLiteral("0.00");
const QString kRaya = RayaTicket();
const QString kRenglon = QString(28, QLatin1Char('_'));

// Label in 23 columns, value right-aligned in 15 (never cut).
QString LineaMonto(const QString& etiqueta, double valor)
{
    return RellenarDerecha(etiqueta, 23) + CampoMonto(valor, kCero, 15);
}

// The columns add up to 38 (16 + 1 + 4 + 1 + 6 + 1 + 9), the same width as LineaMonto's 23 + 15,
// so subtotals and totals end in the same column. The subtotal is worked out here from the price
// received, which must already include any surcharge.
QString LineaProducto(const QString& descripcion, double cantidad, double precio)
{
    return RellenarDerecha(descripcion, 16) + QStringLiteral(" ") + CampoMonto(NumeroATexto(cantidad), 4)
           + QStringLiteral(" ") + CampoMonto(precio, kCero, 6) + QStringLiteral(" ")
           + CampoMonto(cantidad * precio, kCero, 9);
}

// The 11 spaces stand for the quantity, the price and the space between them (4 + 1 + 6), which
// puts the discount right under the subtotal. The percentage loses its sign in the label because
// the amount already carries it.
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

// Each entry of the list becomes one printed line, so an empty QString is a deliberate blank line.
// The product loop must come before the totals, which use the sums it gathers.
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
    // A factura does not print txtNombres: it leaves two ruled lines for the name, the second
    // indented by 9 to start under the first, after " NOMBRE: ". The blank line is added only
    // without a card, since the card block has already opened with one.
    if (d.bFactura) {
        if (!bTarjeta)
            l << QString();
        l << QStringLiteral(" NOMBRE: ") + kRenglon << QString() << Espacios(9) + kRenglon << QString()
          << QStringLiteral(" RUC Cliente: ") + d.txtRUC.trimmed();
    } else if (bTarjeta) {
        // With a card the name prints exactly as received, even when empty; without one it is
        // trimmed and put in capitals, and a blank name leaves out the whole block.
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
        // A surcharge is folded into the unit price while a discount is not. At price 10 and
        // quantity 2, +5 prints 10.50 and a subtotal of 21.00; -10 prints 10.00 and 20.00, then a
        // discount line of -2.00.
        const double precio = x.nPorcentaje > 0 ? x.nPrecio + x.nPrecio * x.nPorcentaje / 100 : x.nPrecio;
        l << LineaProducto(x.sDescripcion, x.nCantidad, precio);
        if (x.nPorcentaje < 0)
            l << LineaDescuento(x.nPorcentaje, x.nCantidad * x.nPrecio * x.nPorcentaje / 100);
        // A factura counts service only from lines marked "SI", whereas a boleta adds the service
        // of every line and gathers no IGV, as it prints none.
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
        // The sale value is what remains of the total, so the printed parts add up to it: a total
        // of 128 with 18 of IGV and 10 of service gives 100.
        l << LineaMonto(QStringLiteral(" VALOR VTA"), d.nTotal - igv - servicio) << LineaMonto(QStringLiteral(" IGV"), igv);
        if (servicio > 0)
            l << LineaMonto(EtiquetaServicio(d.sPorcServ), servicio);
        l << LineaMonto(QStringLiteral(" TOTAL VTA"), d.nTotal) << QString();
    } else {
        l << LineaMonto(QStringLiteral(" VALOR VTA"), d.nTotal);
        if (servicio > 0)
            l << LineaMonto(EtiquetaServicio(d.sPorcServ), servicio);
    }
    // Only this line changes to dollars; the totals above stay in soles. A zero amount prints no
    // line.
    const double monto = d.bDolares ? d.nTotalDolares : d.nTotal;
    if (monto > 0)
        l << LineaMonto(QStringLiteral(" ") + d.sTipoDocumento.trimmed()
                            + (d.bDolares ? QStringLiteral("(U$)") : QStringLiteral("(S/)")),
                        monto);
    l << QString();
    // Without any quantity a blank line takes the place of the item count, so the ticket keeps its
    // length.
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
    return AjustarLineas(l.join(fin), kAnchoTicket, fin);
}

// The keys must match those TicketAnticipoDeJson reads. A new field of the struct has to be added
// to both functions, or it is lost when an owed ticket is reprinted.
QByteArray TextoJsonTicketAnticipo(const DatosTicketAnticipo& d)
{
    QList<QByteArray> lineas;
    lineas.reserve(static_cast<qsizetype>(d.lineas.size()));
    for (const LineaTicketAnticipo& x : d.lineas)
        lineas << ObjetoJson()
                      .Texto("sDescripcion", x.sDescripcion)
                      .Numero("nCantidad", x.nCantidad)
                      .Numero("nPrecio", x.nPrecio)
                      .Numero("nPorcentaje", x.nPorcentaje)
                      .Texto("sServicio", x.sServicio)
                      .Numero("nServicio", x.nServicio)
                      .Numero("nIgv", x.nIgv)
                      .Terminar();
    return ObjetoJson()
        .Logico("bFactura", d.bFactura)
        .Texto("sTipoDocumento", d.sTipoDocumento)
        .Logico("bDolares", d.bDolares)
        .Textos("cabecera", d.cabecera)
        .Texto("sTarjeta", d.sTarjeta)
        .Texto("txtNombres", d.txtNombres)
        .Texto("txtRUC", d.txtRUC)
        .Texto("sSerie", d.sSerie)
        .Entero("nNumero", d.nNumero)
        .Texto("sSerieImpresora", d.sSerieImpresora)
        .Numero("nTipoCambio", d.nTipoCambio)
        .Objetos("lineas", lineas)
        .Numero("nTotal", d.nTotal)
        .Numero("nTotalDolares", d.nTotalDolares)
        .Logico("bDetraccion", d.bDetraccion)
        .Texto("sCuentaDetraccion", d.sCuentaDetraccion)
        .Numero("nMontoDetraccion", d.nMontoDetraccion)
        .Logico("bAcceso", d.bAcceso)
        .Texto("sSupervisor", d.sSupervisor)
        .Texto("sPorcServ", d.sPorcServ)
        .Texto("sUsuario", d.sUsuario)
        .Texto("sCaja", d.sCaja)
        .Texto("sTurno", d.sTurno)
        .Texto("sVersion", d.sVersion)
        .Texto("momento", datos_ticket::DeMomento(d.momento).toString())
        .Texto("idioma", datos_ticket::DeIdioma(d.idioma).toString())
        .Texto("sCorrelativo", d.sCorrelativo)
        .Texto("sPie", d.sPie)
        .Terminar();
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
    // A missing or wrongly typed "lineas" reads as an empty array, which gives a ticket without
    // products rather than an error.
    for (const QJsonValue& v : o.value(QStringLiteral("lineas")).toArray()) {
        const QJsonObject x = v.toObject();
        // The values are matched by position to the members of LineaTicketAnticipo. Reordering its
        // numeric members would still compile and would swap amounts silently.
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
    // The moment and the locale are kept as text and turned back by the counterparts of the
    // functions that wrote them, so the date line reads the same on another day.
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
            // The series and number passed in win over the kept ones, because the document may
            // have been renumbered while owed: data kept with number 7 and called with 9 prints 9.
            // Everything else, the correlative included, stays as kept.
            DatosTicketAnticipo d = TicketAnticipoDeJson(datos);
            d.sSerie = sSerie;
            d.nNumero = nNumero;
            return TextoTicketAnticipo(d);
        });
}

} // namespace teskpos
