/*
 * Turns the data of one recorded operation into the text of its ticket, and sends such a text to a
 * printer. TextoTicketFull builds the six pieces from small line helpers, each of which pads its
 * label and figures to the printer's width, then passes the joined text once through
 * AjustarLineas. It reads nothing but its argument, so the caller puts the date, language and
 * correlative into the data first. Printing takes the finished text: ImprimirTicketFull prints it
 * during the call, EncolarTicketFull hands it to the print queue. The one state kept here is the
 * replaceable clock behind MomentoTicketFull and IdiomaTicketFull.
 */
#include "sales/full/ticket_full.h"

#include <QRegularExpression>
#include <cmath>

#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kFin = QStringLiteral("\r\n");
const QString kCero = QStringLiteral("0.00");
const QString kRaya = RayaTicket();
// 28 underscores after the 9 columns of " NOMBRE: " or of 9 blanks make 37 columns, so both rules
// of a factura's name start in the same column and fit the printer.
const QString kRenglon = QString(28, QLatin1Char('_'));
// The titles sit over the columns of LineaProducto: description 16, blank, quantity 4, blank,
// price 6, blank, subtotal 9. A change of width there has to be made here and in LineaDescuento
// too.
const QString kEncabezado = QStringLiteral("Producto         Cant Precio  SubTotal ");

// The function and the language count only while bFijo is true; otherwise the computer's clock and
// the default locale are used.
struct Reloj {
    std::function<QDateTime()> reloj;
    QLocale idioma;
    bool bFijo = false;
};

// Built on the first call and shared by the setter and the two readers below, so a clock set once
// holds for all later tickets.
Reloj& RelojTicket()
{
    static Reloj r;
    return r;
}

// A box or cell read as a number: every "," removed, then the leading number.
double Numero(const QString& texto)
{
    return NumeroCelda(texto);
}

// Kinds 20 to 24 are printed without the shop's header and foot, and a RUC in their data does not
// make them a factura.
bool EsParalela(int tipo)
{
    return tipo >= 20 && tipo <= 24;
}

// A centred line; one of 40 characters or more is broken at blanks into lines
// that fit, each centred.
QString Centrada(const QString& texto)
{
    if (texto.size() <= kAnchoTicket)
        return Centrar(texto, kAnchoCentrado) + kFin;
    QString s;
    for (const QString& pieza : Partir(texto, kAnchoTicket))
        s += Centrar(pieza, kAnchoCentrado) + kFin;
    return s;
}

// A label (padded or cut to `ancho`) and its figures, within the printer's width.
QString Renglon(const QString& etiqueta, int ancho, const QString& cifras)
{
    return EtiquetaYCifras(etiqueta, ancho, cifras, kAnchoTicket, kFin);
}

// Label in 23 columns, value right-aligned in 15.
QString LineaMonto(const QString& etiqueta, double valor)
{
    return Renglon(etiqueta, 23, CampoMonto(valor, kCero, 15));
}

// The subtotal multiplies the price as received, not as printed: 3 at 3.333 is computed as 9.999,
// not as 3 times 3.33.
QString LineaProducto(const QString& descripcion, double cantidad, double precio)
{
    // However wide the figures, the description keeps at least 8 columns.
    return TextoYCifras(descripcion, 16,
                        QStringLiteral(" ") + CampoMonto(NumeroATexto(cantidad), 4) + QStringLiteral(" ")
                            + CampoMonto(precio, kCero, 6) + QStringLiteral(" ")
                            + CampoMonto(cantidad * precio, kCero, 9),
                        kAnchoTicket, 8, kFin)
           + kFin;
}

// The 11 blanks stand for the quantity, the gap and the price (4 + 1 + 6), so the amount falls
// under the subtotals. The percentage loses its sign, while the amount keeps the minus it arrives
// with.
QString LineaDescuento(double porcentaje, double monto)
{
    return Renglon(QStringLiteral("*Dscto ") + NumeroATexto(std::abs(porcentaje)) + QStringLiteral(" %"), 16,
                   QStringLiteral(" ") + Espacios(11) + QStringLiteral(" ") + CampoMonto(monto, kCero, 9))
           + kFin;
}

// One line of the table: the surcharge goes into the price, a discount gets a
// line of its own. Returns what the line comes to (its discount taken off); adds
// the quantity.
double LineaTabla(QString& s, const QString& descripcion, double cantidad, double precio, double porcentaje,
                  double& items)
{
    double p = precio;
    // A surcharge of 10 on a price of 10.00 prints 11.00 as the unit price, and the subtotal
    // follows from that.
    if (porcentaje > 0)
        p = p * porcentaje / 100 + p;
    s += LineaProducto(descripcion, cantidad, p);
    double descuento = 0;
    if (porcentaje < 0) {
        // The percentage is negative here, so the discount is too: 2 at 10.00 with -10 prints
        // 20.00, then -2.00 on its own line, and returns 18.00. The price still has no surcharge,
        // as the two signs exclude each other.
        descuento = cantidad * p * porcentaje / 100;
        s += LineaDescuento(porcentaje, descuento);
    }
    // Quantities are summed, not rows, and the caller's counter runs on over several calls.
    items += cantidad;
    return cantidad * p + descuento;
}

QString EtiquetaServicio(const QString& sPorcServ)
{
    return QStringLiteral(" SERVICIO(") + sPorcServ + QStringLiteral(" %)");
}

// Payments are held as text, so each one is read as a number before it is added; with no payments
// the sum is 0.
double SumaPagos(const DatosTicketFull& d)
{
    double suma = 0;
    for (const PagoTarjeta& p : d.pagos)
        suma += Numero(p.Pago);
    return suma;
}

QString LineasTarjetas(const DatosTicketFull& d)
{
    QString s;
    for (const PagoTarjeta& p : d.pagos)
        s += LineaMonto(QStringLiteral(" ") + p.descrip, Numero(p.Pago)) + kFin;
    return s;
}

// The figures of the LIQPAD that a sale after it completes.
QString LineasLiquidacion(const LiquidacionTicket& l)
{
    QString s;
    // Amounts received are printed only above zero, whereas change is printed whenever it is not
    // zero, so a negative change still shows.
    if (l.nEfectivoSoles > 0)
        s += LineaMonto(QStringLiteral(" EFECTIVO(S/)"), l.nEfectivoSoles) + kFin;
    if (l.nEfectivoDolares > 0)
        s += LineaMonto(QStringLiteral(" EFECTIVO(U$)"), l.nEfectivoDolares) + kFin;
    if (l.nPade > 0)
        s += LineaMonto(QStringLiteral(" PADE/PADV"), l.nPade) + kFin;
    if (l.nVueltoSoles != 0)
        s += LineaMonto(QStringLiteral(" VUELTO(S/)"), l.nVueltoSoles) + kFin;
    // No line end here, because the join of the pieces adds one after the totals.
    if (l.nVueltoDolares != 0)
        s += LineaMonto(QStringLiteral(" VUELTO(U$)"), l.nVueltoDolares);
    return s;
}

// Cash received in soles and in dollars.
QString LineasEfectivo(const DatosTicketFull& d)
{
    QString s;
    if (d.iEfectivo > 0)
        s += LineaMonto(QStringLiteral(" EFECTIVO(S/)"), d.iEfectivo) + kFin;
    if (d.nDolaresRecibidos > 0)
        s += LineaMonto(QStringLiteral(" EFECTIVO(U$)"), d.nDolaresRecibidos) + kFin;
    return s;
}

// Change in soles and dollars; the last line has no line end.
QString LineasVuelto(const DatosTicketFull& d)
{
    QString s;
    if (d.iVuelto != 0)
        s += LineaMonto(QStringLiteral(" VUELTO(S/)"), d.iVuelto) + kFin;
    if (d.iVueltoDolares != 0)
        s += LineaMonto(QStringLiteral(" VUELTO(U$)"), d.iVueltoDolares);
    return s;
}

// Each part opens with a line end, which sets it off from the header lines above. With a card the
// name is printed as the box holds it, even when empty; without one it is trimmed, put in capitals
// and left out when blank. A factura prints rules in place of the name, then the RUC.
QString PiezaCliente(const DatosTicketFull& d, bool bFactura)
{
    QString s;
    if (!d.sTarjeta.isEmpty()) {
        s += kFin + QStringLiteral(" COD.TARJ.: ") + d.sTarjeta + QStringLiteral(" ");
        if (!bFactura)
            s += kFin + QStringLiteral(" NOMBRE: ") + d.sNombres + kFin;
    } else if (!bFactura && !d.sNombres.trimmed().isEmpty()) {
        s += kFin + QStringLiteral(" NOMBRE: ") + d.sNombres.trimmed().toUpper() + kFin;
    }
    if (bFactura)
        s += kFin + QStringLiteral(" NOMBRE: ") + kRenglon + kFin + kFin + Espacios(9) + kRenglon + kFin + kFin
             + QStringLiteral(" RUC Cliente: ") + d.sRuc + kFin;
    return s;
}

// A kind without a title gives an empty text, yet its line stays on the ticket because the join
// puts line ends on both sides of it.
QString Titulo(const DatosTicketFull& d)
{
    switch (d.iTipoVenta) {
    case 1:
    case 5:
        return d.nDolaresRecibidos > 0
                   ? Centrada(QStringLiteral("U$(TC: ") + Formato(d.nTipoCambio, QStringLiteral("###,##0.00"))
                              + QStringLiteral(")"))
                   : QString();
    case 2: return Centrada(QStringLiteral("VOUCHER"));
    case 20: return Centrada(QStringLiteral("O/C"));
    case 21: return Centrada(QStringLiteral("N/C"));
    case 22: return Centrada(QStringLiteral("PADE"));
    case 23: return Centrada(QStringLiteral("PADV"));
    case 24: return Centrada(QStringLiteral("LIQPAD"));
    default: return {};
    }
}

// Totals and payments of the sales (kinds 1, 2, 5).
QString PiezaTotalesVenta(const DatosTicketFull& d, bool bFactura, double servicio, double igv)
{
    const double total = d.nTotal;
    // Made once because its place differs: a factura has it above the total, among the parts that
    // add up to it, and other sales have it below.
    const QString lineaServicio =
        servicio > 0 ? LineaMonto(EtiquetaServicio(d.sPorcServ), servicio) + kFin : QString();
    QString s;
    if (bFactura) {
        // The net value is what remains of the total: 128.00 with 18.00 of IGV and 10.00 of
        // service gives 100.00, so the three parts add up to the total line.
        s += LineaMonto(QStringLiteral(" VALOR VTA"), total - igv - servicio) + kFin;
        s += LineaMonto(QStringLiteral(" IGV"), igv) + kFin;
        s += lineaServicio;
        s += LineaMonto(QStringLiteral(" TOTAL VTA"), total) + kFin + kFin;
    } else {
        s += LineaMonto(QStringLiteral(" TOTAL VTA"), total) + kFin;
        s += lineaServicio;
    }

    // A voucher sale lists its cards first. After a liquidation the LIQPAD's figures follow and
    // the rest of the total is not worked out.
    if (d.iTipoVenta == 2) {
        const double tarjetas = SumaPagos(d);
        s += LineasTarjetas(d);
        if (d.bLiquidaNC)
            return s + LineasLiquidacion(d.liquidacion);
        // What the cards leave is taken as cash: a total of 100.00 with 80.00 on cards prints
        // 20.00 in cash, while 120.00 on cards prints no cash and 20.00 of change.
        const double efectivo = total - tarjetas;
        if (efectivo > 0)
            s += LineaMonto(QStringLiteral(" EFECTIVO S/."), efectivo) + kFin;
        // Cards above the amount to pay: the excess is handed back.
        if (!d.pagos.empty() && tarjetas - total > 0)
            s += LineaMonto(QStringLiteral(" VUELTO"), tarjetas - total) + kFin;
        return s;
    }

    if (d.bLiquidaNC) {
        // Cash kinds list the cards only when the payment was split over them, unlike the voucher
        // sale above.
        if (d.piEmitevoucher == 1)
            s += LineasTarjetas(d);
        return s + LineasLiquidacion(d.liquidacion);
    }
    return s + LineasEfectivo(d) + LineasVuelto(d);
}

// The total is printed as it stands, with neither service nor IGV taken off; the service line only
// informs.
QString PiezaTotalesOC(const DatosTicketFull& d, double servicio)
{
    QString s = LineaMonto(QStringLiteral(" VALOR VTA"), d.nTotal) + kFin;
    if (servicio > 0)
        s += LineaMonto(EtiquetaServicio(d.sPorcServ), servicio) + kFin;
    if (d.bLiquidaNC)
        return s + LineasLiquidacion(d.liquidacion);
    return s + LineasEfectivo(d) + LineasVuelto(d);
}

// The subtotal comes from the notes as TextoTicketFull printed them, while the advance payments
// and the amount to pay are taken from the data without being recomputed.
QString PiezaTotalesLiquidacion(const DatosTicketFull& d, double subtotal)
{
    QString s = LineaMonto(QStringLiteral(" SUB/TOTL"), subtotal) + kFin;
    s += LineaMonto(QStringLiteral(" PADE/PADV"), d.nTotalPA) + kFin;
    s += LineaMonto(QStringLiteral(" TOT-PAGAR"), d.nTotal) + kFin;
    s += LineasEfectivo(d);
    if (d.piEmitevoucher == 1)
        s += LineasTarjetas(d);
    return s + LineasVuelto(d);
}

// Label 19 and value 19 fill the same 38 columns as the 23 and 15 of LineaMonto, leaving room for
// the currency in front of the value.
QString LineaAncha(const QString& etiqueta, const DatosTicketFull& d)
{
    return Renglon(etiqueta, 19,
                   CampoMonto(d.nAdelanto, kCero, 19,
                              d.bAdelantoDolares ? QStringLiteral("US$ ") : QStringLiteral("S/. ")));
}

} // namespace

bool InconsistenciaVoucher(const DatosTicketFull& d)
{
    // Only voucher sales without a RUC are tested; other operations are reported as consistent
    // whatever their total.
    if (d.iTipoVenta != 2 || !d.sRuc.isEmpty())
        return false;
    // The ticket's sums are the rows' net values plus the tax part, to the cent.
    const double centimos = d.nTotal * 100;
    // The margin absorbs the binary residue of the product: 12.30 lands next to 1230 and passes,
    // 12.345 gives 1234.5, half a cent away, and is reported.
    return std::abs(centimos - std::round(centimos)) > 1e-6;
}

QString TextoTicketFull(const DatosTicketFull& d)
{
    const int tipo = d.iTipoVenta;
    const bool bParalela = EsParalela(tipo);
    // The customer piece, the service sum and the totals all depend on this flag, so a kind from
    // 20 to 24 keeps its own layout even when a RUC is present.
    const bool bFactura = !bParalela && !d.sRuc.isEmpty();

    // Piece 1: header, customer and document.
    QString p1;
    if (!bParalela)
        for (const QString& linea : d.cabecera)
            if (!linea.trimmed().isEmpty())
                p1 += Centrada(linea);
    p1 += PiezaCliente(d, bFactura);
    p1 += kFin + QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
          + QStringLiteral(" NS:") + d.sSerieImpresora;

    // Piece 2: the title.
    const QString p2 = Titulo(d);

    // Piece 3: the lines.
    QString p3;
    // LineaTabla adds to this while piece 3 is built, so that piece must be finished before piece
    // 5 reads it.
    double items = 0;
    double subtotalLiquidacion = 0;
    // No table is printed for these kinds, so the item count stays 0 and piece 5 comes out empty.
    if (tipo == 22 || tipo == 23) {
        p3 = kRaya;
    } else if (tipo == 24) {
        p3 = kEncabezado + kFin + kRaya + kFin;
        for (const NotaConsumoTicket& nota : d.notas) {
            p3 += QStringLiteral("TX") + QString::number(nota.cOperCode) + kFin;
            double suma = 0;
            // Overwritten by each line, so the note closes with the quantity of its last line and
            // not with their sum; a note without lines closes with 0.
            double ultima = 0;
            for (const LineaNotaTicket& l : nota.lineas) {
                suma += LineaTabla(p3, l.sDescripcion, l.nCantidad, l.nPrecio, l.nDscto, items);
                ultima = l.nCantidad;
            }
            // The carriage return in front has no line feed after it, so on a raw job it only
            // returns to the start of the line. ImprimirTicketFull removes it in print mode 0.
            p3 += QStringLiteral("\r") + LineaMonto(QStringLiteral(" AV./ITEM"), ultima) + kFin;
            subtotalLiquidacion += suma;
        }
        p3 += kRaya;
    } else {
        p3 = kEncabezado + kFin + kRaya + kFin;
        // What each line comes to is ignored here, because the total of these kinds is taken from
        // the data.
        for (const LineaTicketFull& l : d.lineas)
            LineaTabla(p3, l.sDescripcion, l.nCantidad, l.nPrecio, l.nPorcentaje, items);
        p3 += kRaya;
    }

    // Piece 4: totals and payments.
    double servicio = 0;
    double igv = 0;
    for (const LineaTicketFull& l : d.lineas) {
        // A factura adds up the service of the lines marked as bearing it; other operations add
        // the amount of every line, marked or not. IGV is summed for a factura alone, the one
        // layout that prints it.
        if (!bFactura || l.bServicio)
            servicio += l.nServicio;
        if (bFactura)
            igv += l.nIgv;
    }
    QString p4;
    switch (tipo) {
    case 1:
    case 2:
    case 5: p4 = PiezaTotalesVenta(d, bFactura, servicio, igv); break;
    case 20: p4 = PiezaTotalesOC(d, servicio); break;
    case 21: p4 = LineaMonto(QStringLiteral(" TOTAL S/."), d.nTotal); break;
    case 22: p4 = LineaAncha(QStringLiteral(" CASH/TL"), d); break;
    case 23: p4 = LineaAncha(QStringLiteral(" TARJETA"), d); break;
    case 24: p4 = PiezaTotalesLiquidacion(d, subtotalLiquidacion); break;
    // A kind not listed gets no totals, though it still gets the product table from piece 3.
    default: break;
    }

    // Piece 5: the items.
    const QString p5 = items > 0 ? LineaMonto(QStringLiteral(" ITEM"), items) : QString();

    // Piece 6: closing lines.
    QString p6 = Espacios(9) + FormatoFecha(d.momento, QStringLiteral("(DDD) DD/MM/YYYY "), d.idioma)
                 + FormatoFecha(d.momento, QStringLiteral("hh:mm"), d.idioma) + kFin;
    if (d.bAcceso)
        p6 += QStringLiteral("       SUPERVISOR: ") + d.sSupervisor + kFin;
    p6 += Espacios(3) + Izquierda(d.sUsuario, 10) + QStringLiteral(" ") + QStringLiteral(" Cj:") + d.sCaja
          + QStringLiteral(" T:") + d.sTurno + QStringLiteral(" v") + d.sVersion;
    // The label is printed even when no correlative was issued, with nothing after it.
    p6 += kFin + QStringLiteral("         Correlativo: ") + d.sCorrelativo;
    if (!bParalela)
        p6 += kFin + kFin + d.sPie;

    // Whatever else is too wide for the printer (a long name, the blanks that end
    // the foot's lines) is made to fit.
    return AjustarLineas(kFin + p1 + kFin + p2 + kFin + kFin + p3 + kFin + p4 + kFin + p5 + kFin + kFin + p6,
                         kAnchoTicket, kFin);
}

// Any number other than 1 means the alternate printer, the same rule the two printing functions
// use to pick the printer's name.
int ModoImpresion(short nImpresora)
{
    const EstadoPrograma& e = Estado();
    return nImpresora == 1 ? e.pnFlagCortaPapel : e.pnFlagCortaPapelALT;
}

// Makes a raw job whatever the printer's mode is, so the caller must have checked ModoImpresion
// first. The text is copied into the job, since the worker reads it after this call may have
// returned. Only jobs of the main printer carry the operation code as their name.
void EncolarTicketFull(const QString& texto, short nImpresora, qint64 cOperCode,
                       std::function<void(bool impreso)> alTerminar, NotasImpresion notas)
{
    const EstadoPrograma& e = Estado();
    const bool bPrincipal = nImpresora == 1;
    const QString& nombre = bPrincipal ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA;
    // The system's printers are listed only to change the selected one: a printer
    // named by its raw destination takes the job there whichever is selected, and
    // the one selected already stays as it is.
    if (!EsDestinoCrudo(nombre) && ImpresoraActual().nombre != nombre)
        SeleccionarImpresora(nombre);
    // The job's bytes are made by the queue's worker.
    ImprimirEnCola([texto] { return texto; }, bPrincipal ? 1 : 2, bPrincipal ? QString::number(cOperCode) : QString(),
                   std::move(alTerminar), std::move(notas));
}

// The printer is selected before the mode is looked at, so the selection changes even when nothing
// is printed. The result is known on return, hence EnCola is not among the values given back.
ImpresionTicketFull ImprimirTicketFull(const QString& texto, short nImpresora, qint64 cOperCode,
                                       const std::function<void()>& alEnviar)
{
    const EstadoPrograma& e = Estado();
    const bool bPrincipal = nImpresora == 1;
    SeleccionarImpresora(bPrincipal ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);
    switch (ModoImpresion(nImpresora)) {
    case 0: {
        // A carriage return alone moves nothing on the printer object's page.
        QString pagina = texto;
        // A carriage return followed by a line feed is a line end and stays; only a lone one, as
        // before " AV./ITEM", is dropped.
        pagina.replace(QRegularExpression(QStringLiteral("\r(?!\n)")), QString());
        return ImprimirEnImpresoraAvisando(pagina + kFin + QStringLiteral(" ") + kFin + QStringLiteral(" "), alEnviar)
                   ? ImpresionTicketFull::Impreso
                   : ImpresionTicketFull::Fallido;
    }
    case 1:
        return ImprimirTexto(texto, bPrincipal ? 1 : 2, bPrincipal ? QString::number(cOperCode) : QString(), alEnviar)
                   ? ImpresionTicketFull::Impreso
                   : ImpresionTicketFull::Fallido;
    // In this case alEnviar does not run, so the ticket is not marked as having begun to print.
    default: return ImpresionTicketFull::SinImprimir;
    }
}

void EstablecerRelojTicketFull(std::function<QDateTime()> reloj, const QLocale& idioma)
{
    Reloj& r = RelojTicket();
    // Read before the move below, because a moved-from std::function may be empty or not.
    r.bFijo = static_cast<bool>(reloj);
    r.reloj = std::move(reloj);
    r.idioma = idioma;
}

QDateTime MomentoTicketFull()
{
    const Reloj& r = RelojTicket();
    // The stored function is called on each request, so a test may supply a clock that advances.
    return r.bFijo ? r.reloj() : QDateTime::currentDateTime();
}

QLocale IdiomaTicketFull()
{
    const Reloj& r = RelojTicket();
    // A language passed along with an empty function is stored but not used.
    return r.bFijo ? r.idioma : QLocale();
}

} // namespace teskpos
