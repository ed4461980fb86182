/*
 * Builds the text of a quick sale's ticket and sends it to the printer. TextoTicketRapido works
 * out the totals first with CalcularTotalesTicketRapido, then appends the sections from top to
 * bottom, using small helpers that pad labels and amounts to fixed columns, and finally fits the
 * whole text to the paper width. The text depends on the data passed in, while
 * ImprimirTicketRapido takes the finished text and chooses the way of printing from the shared
 * Estado().
 */
#include "sales/quick/ticket_rapido.h"

#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kFin = QStringLiteral("\r\n");
const QString kMonto = QStringLiteral("###,###,##0.00");
const QString kMontoCorto = QStringLiteral("###,##0.00");
const QString kRaya = RayaTicket();
// With the 9 characters of " NOMBRE: " in front, a rule ends at column 37. The second rule is
// indented by 9 blanks to line up under the first.
const QString kRenglon = QString(28, QLatin1Char('_'));

bool LlevaServicio(const LineaVenta& linea)
{
    // Blanks around the mark are ignored but case is not: "si" does not count as service.
    return linea.sServicio.trimmed() == QStringLiteral("SI");
}

// Label in 23 columns, amount right-aligned in 15 (never cut: a wider amount takes
// its room from the label's padding).
QString LineaTotal(const QString& etiqueta, double monto, const QString& patron = kMonto)
{
    return EtiquetaYCifras(etiqueta, 23, CampoMonto(monto, patron, 15), kAnchoTicket, kFin);
}

// A centred line; one of 40 characters or more is broken at blanks into centred
// lines that fit.
QString Centrada(const QString& texto)
{
    QString s;
    for (const QString& pieza : Partir(texto, kAnchoTicket))
        s += Centrar(pieza, kAnchoCentrado) + kFin;
    return s;
}

QString EtiquetaServicio(const QString& sPorcServ)
{
    // The percentage prints as configured, without conversion: "10" gives " SERVICIO10 %".
    return QStringLiteral(" SERVICIO") + sPorcServ.trimmed() + QStringLiteral(" %");
}

// The totals of a factura: net value, IGV, [service], total and an empty line.
QString TotalesFactura(const TotalesTicketRapido& t, const QString& sPorcServ)
{
    QString s = LineaTotal(QStringLiteral(" VALOR VTA"), t.nValorVenta) + kFin;
    s += LineaTotal(QStringLiteral(" IGV"), t.nIGV) + kFin;
    if (t.nServicio > 0)
        s += LineaTotal(EtiquetaServicio(sPorcServ), t.nServicio) + kFin;
    s += LineaTotal(QStringLiteral(" TOTAL"), t.nSuma) + kFin + kFin;
    return s;
}

// Cash and change of a sale with change, each only when not 0; the last line has no
// line end of its own.
QString LineasPago(const DatosTicketRapido& d)
{
    QString s;
    if (d.iEfectivo != 0)
        s += LineaTotal(QStringLiteral(" EFECTIVO(S/)"), d.iEfectivo) + kFin;
    if (d.iEfectivoDolares != 0)
        s += LineaTotal(QStringLiteral(" EFECTIVO(U$)"), d.iEfectivoDolares) + kFin;
    if (d.iVuelto != 0)
        s += LineaTotal(QStringLiteral(" VUELTO(S/)"), d.iVuelto) + kFin;
    if (d.iVueltoDolares != 0)
        s += LineaTotal(QStringLiteral(" VUELTO(U$)"), d.iVueltoDolares);
    return s;
}

} // namespace

TotalesTicketRapido CalcularTotalesTicketRapido(const std::vector<LineaVenta>& lineas, bool bFactura, double nIGV,
                                                const QString& sPorcServ)
{
    const double s = Val(sPorcServ);
    TotalesTicketRapido t;
    for (const LineaVenta& linea : lineas) {
        const double cantidad = static_cast<double>(linea.nCantidad);
        t.nSuma += cantidad * linea.nPrecioUnit;
        t.nItems += cantidad;
        const bool servicio = LlevaServicio(linea);
        // Example with IGV 0.18 and service 10: two units at 12.80 bearing service have a base of
        // 12.80 / 1.28 = 10, so IGV adds 3.60 and service 2.00 to a sum of 25.60. Without service
        // the divisor is 1.18.
        const double base = servicio ? linea.nPrecioUnit / (1 + nIGV + s / 100) : linea.nPrecioUnit / (1 + nIGV);
        if (bFactura)
            t.nIGV += nIGV * base * cantidad;
        if (servicio)
            t.nServicio += s / 100 * base * cantidad;
    }
    // Obtained by subtraction, so net value, IGV and service add back to the printed total; in the
    // example above 25.60 - 3.60 - 2.00 = 20.00. In a boleta it stays 0, as does the IGV.
    if (bFactura)
        t.nValorVenta = t.nSuma - t.nIGV - t.nServicio;
    return t;
}

QString NumeroDocumentoTicket(qint64 numero)
{
    const QString texto = QString::number(numero);
    return texto.size() >= 6 ? texto : QString(6 - texto.size(), QLatin1Char('0')) + texto;
}

std::optional<qint64> SaldoTrasVenta(qint64 acumulado, qint64 ganado)
{
    // Only -1 means an unknown balance; other negative balances are added up. A holder at -5 who
    // earns 10 gets 5, while one at -10 who earns 4 would stay at -6 and gets no points lines.
    if (acumulado == -1 || ganado <= 0 || acumulado + ganado < 0)
        return std::nullopt;
    return acumulado + ganado;
}

QString TextoTicketRapido(const DatosTicketRapido& d)
{
    // Any code other than "01" is laid out as a boleta.
    const bool bFactura = d.sTipoDoc == QStringLiteral("01");
    const bool bTarjeta = !d.sTarjeta.isEmpty();
    const TotalesTicketRapido t = CalcularTotalesTicketRapido(d.lineas, bFactura, d.nIGV, d.sPorcServ);

    QString s = kFin;

    for (const QString& linea : d.cabecera)
        if (!linea.trimmed().isEmpty())
            s += Centrada(linea);

    if (bTarjeta)
        s += kFin + QStringLiteral(" COD.TARJ.: ") + d.sTarjeta + QStringLiteral(" ");

    // The order decides: a factura keeps its ruled lines even when a card is present, and with a
    // card the holder's name wins over a typed one.
    if (bFactura) {
        s += kFin + QStringLiteral(" NOMBRE: ") + kRenglon + kFin + kFin + Espacios(9) + kRenglon + kFin + kFin
             + QStringLiteral(" RUC Cliente: ") + d.sRuc + kFin;
    } else if (bTarjeta) {
        s += kFin + QStringLiteral(" NOMBRE: ") + d.sNombreTitular + kFin;
    } else if (!d.sNombreCliente.trimmed().isEmpty()) {
        s += kFin + QStringLiteral(" NOMBRE: ") + d.sNombreCliente.trimmed().toUpper() + kFin;
    }

    s += kFin + QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroDocumentoTicket(d.nNumero)
         + QStringLiteral(" NS:") + d.sSerieImpresora;

    s += kFin;
    // Dollars received take precedence, so a voucher sale with dollars shows the exchange rate and
    // not "VOUCHER".
    if (d.iEfectivoDolares > 0)
        s += Centrada(QStringLiteral("U$(TC: ") + Formato(d.nTipoCambio, kMontoCorto) + QStringLiteral(")"));
    else if (d.iTipoVenta == kVentaVoucher)
        s += Centrada(QStringLiteral("VOUCHER"));

    s += kFin + QStringLiteral("Producto           Cant. Precio SubTot.") + kFin + kRaya + kFin;
    for (const LineaVenta& linea : d.lineas) {
        // Description and figures normally fill 18 + 1 + 4 + 1 + 6 + 1 + 7 = 38 columns. The
        // quantity is passed as text, so it prints without decimals.
        const double subtotal = static_cast<double>(linea.nCantidad) * linea.nPrecioUnit;
        // Figures wider than their columns take their room from the description.
        s += TextoYCifras(linea.sDescripcion, 18,
                          QStringLiteral(" ") + CampoMonto(QString::number(linea.nCantidad), 4) + QStringLiteral(" ")
                              + CampoMonto(linea.nPrecioUnit, kMonto, 6) + QStringLiteral(" ")
                              + CampoMonto(subtotal, kMonto, 7),
                          kAnchoTicket, 8, kFin)
             + kFin;
    }
    s += kRaya;

    s += kFin;
    // Used only by the boleta branches below; a factura gets its service line inside
    // TotalesFactura.
    const QString lineaServicio =
        t.nServicio > 0 ? LineaTotal(EtiquetaServicio(d.sPorcServ), t.nServicio) : QString();
    switch (d.iTipoVenta) {
    case kVentaCash:
    case kVentaVoucher:
        if (bFactura) {
            s += TotalesFactura(t, d.sPorcServ);
        } else {
            const QString etiqueta =
                d.iTipoVenta == kVentaCash ? QStringLiteral(" EFECTIVO") : QStringLiteral(" VOUCHER");
            // The amount is the full sum with service included; the service line that may follow
            // shows a part of it, not an addition.
            s += kFin + LineaTotal(etiqueta, t.nSuma);
            if (!lineaServicio.isEmpty())
                s += kFin + lineaServicio + kFin;
        }
        break;
    case kVentaConVuelto:
        if (bFactura) {
            s += TotalesFactura(t, d.sPorcServ);
        } else {
            s += LineaTotal(QStringLiteral(" TOTAL VTA"), t.nSuma) + kFin;
            if (!lineaServicio.isEmpty())
                s += lineaServicio + kFin;
        }
        s += LineasPago(d);
        break;
    // A sale of another kind gets no totals or payment lines, but the item count and the foot
    // still print.
    default:
        break;
    }

    // The item count goes through the amount pattern, so 3 items print as "3.00".
    s += kFin + LineaTotal(QStringLiteral(" ITEM"), t.nItems, kMontoCorto) + kFin;

    s += kFin;
    // Both a card and a known holder record are needed here; SaldoTrasVenta then drops the lines
    // when there is no balance worth printing.
    if (bTarjeta && d.nPuntosAcumulados) {
        if (const std::optional<qint64> saldo = SaldoTrasVenta(*d.nPuntosAcumulados, d.nPuntosGanados))
            s += QStringLiteral(" UD. ACUMULO: ") + QString::number(d.nPuntosGanados) + QStringLiteral(" PUNTOS") + kFin
                 + QStringLiteral(" TIENE ACUMULADO: ") + QString::number(*saldo) + QStringLiteral(" PUNTOS") + kFin + kFin;
    }
    s += Espacios(9) + FormatoFecha(d.momento, QStringLiteral("(DDD) DD/MM/YYYY "), d.idioma)
         + FormatoFecha(d.momento, QStringLiteral("hh:mm"), d.idioma) + kFin;
    s += Espacios(3) + Izquierda(d.sUsuario, 10) + Espacios(2) + QStringLiteral("Cj:") + d.sCaja + QStringLiteral("T:")
         + d.sTurno + QStringLiteral(" v") + d.sVersion;
    s += kFin + QStringLiteral("         Correlativo: ") + d.sCorrelativo;
    s += kFin + kFin + QStringLiteral("   ") + d.sPie;
    // Whatever else is too wide for the printer (a long name, the foot's first
    // line with its indent and trailing blank) is made to fit.
    return AjustarLineas(s, kAnchoTicket, kFin);
}

EstadoImpresion ImprimirTicketRapido(const QString& texto, const QString& nombreTrabajo,
                                     const std::function<void()>& alEnviar)
{
    // The mode is read at each call, so a change in the shared state applies to the next ticket.
    // `alEnviar` is handed on to the printing function, which has to run it before sending.
    switch (Estado().pnFlagCortaPapel) {
    case 0:
        return ImprimirEnImpresoraAvisando(texto + kFin + QStringLiteral(" ") + kFin + QStringLiteral(" "), alEnviar)
                   ? EstadoImpresion::Impreso
                   : EstadoImpresion::Fallido;
    case 1:
        return ImprimirTexto(texto, 1, nombreTrabajo, alEnviar) ? EstadoImpresion::Impreso : EstadoImpresion::Fallido;
    // `alEnviar` is not run here, so a ticket that is not printed is not marked as begun.
    default:
        return EstadoImpresion::SinImprimir;
    }
}

} // namespace teskpos
