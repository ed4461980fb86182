/*
 * Composes the ticket-width text of a transaction: the preview in the void window and the slip
 * that records the void. DatosVistaDeTransaccion gathers the data, querying the database further
 * for a parallel LIQPAD; ArmarVistaAnulacion turns it into four text parts without any query;
 * TextoTransaccionAnulada wraps those parts with titles, names and times. Within a preview, a
 * Cuerpo collects the body text and the running sums, and Totales prints from those sums, so the
 * body has to be built first.
 */
#include "reprint_void/vista_anulacion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/valores.h"

namespace teskpos {

namespace {

using namespace formato;

// Line ends are CR LF throughout the text; VentanaDocumento::MostrarVista turns them into plain
// line ends for the preview box.
const QString kFin = QStringLiteral("\r\n");
const QString kMonto = QStringLiteral("###,###,##0.00");
const QString kCuenta = QStringLiteral("###,##0.00");
const QString kRaya = RayaTicket();
const QString kEncabezado = QStringLiteral("Producto         Cant. Precio  SubTotal");
const QString kTituloAnulada = QStringLiteral("TRANSACCION ANULADA");

// "*" and the amount right-aligned in `ancho` columns (never cut).
QString Estrella(double valor, int ancho, const QString& patron = kMonto, const QString& moneda = {})
{
    // The currency goes in front of the field and is not counted in ancho: "S/." with a width of
    // 26 takes 29 columns.
    return moneda + CampoMonto(valor, patron, ancho, QStringLiteral("*"));
}

// Description 18, quantity 4, unit price 6, subtotal 7, blanks between (38).
// Figures wider than their columns are printed whole and take their room from the
// description, so that the line keeps to the printer's 39 columns (as the
// reprint's product line does).
QString LineaProducto(const QString& descripcion, double cantidad, double precio, double subtotal)
{
    return TextoYCifras(descripcion, 18,
                        QLatin1Char(' ') + CampoMonto(NumeroATexto(cantidad), 4) + QLatin1Char(' ')
                            + CampoMonto(precio, kMonto, 6) + QLatin1Char(' ') + CampoMonto(subtotal, kMonto, 7),
                        kAnchoTicket, 8, kFin);
}

QString LineaDescuento(double porcentaje)
{
    return Espacios(4) + RellenarDerecha(QStringLiteral("%Dscto"), 10) + QLatin1Char(' ')
           + Estrella(porcentaje, 11, kCuenta);
}

// A kind without a title of its own, such as a cash sale, gives an empty text, which
// ArmarVistaAnulacion prints as a blank line.
QString Titulo(int iTipo)
{
    switch (iTipo) {
    case kOperVentaVoucher: return QStringLiteral("VOUCHER");
    case kOperOC: return QStringLiteral("O/C");
    case kOperNC: return QStringLiteral("N/C");
    case kOperPADE: return QStringLiteral("PADE");
    case kOperPADV: return QStringLiteral("PADV");
    case kOperLIQPAD: return QStringLiteral("LIQPAD");
    default: return {};
    }
}

// What a line of an O/C charged: quantity x price with its discount or surcharge.
double MontoLinea(double cantidad, double precio, double porcentaje)
{
    // The percentage is signed: 2 x 10.00 gives 18.00 at -10 and 22.00 at 10. Nothing is rounded
    // here.
    return cantidad * precio * (100 + porcentaje) / 100;
}

// Pads with zeros to seven digits and never cuts: 123 becomes "0000123", while 12345678 stays
// whole.
QString NumeroDocumento(qint64 numero)
{
    const QString texto = QString::number(numero);
    return texto.size() >= 7 ? texto : QString(7 - texto.size(), QLatin1Char('0')) + texto;
}

// The work of one preview.
struct Cuerpo {
    QString texto;
    // Sum before discounts when CuerpoLineas fills it; in a liquidation the discounts are already
    // inside.
    double total = 0;
    // Read by Totales for an O/C only.
    double totalDescontado = 0;
    double items = 0;
    double servicio = 0;
};

// Prints and sums each line before its discount. For an O/C line of 3 x 5.00 at -10 the line shows
// 15.00, total grows by 15.00 and totalDescontado by 13.50. For the other kinds the percentage is
// ignored and a service of "10" on the same line adds 1.50 to servicio, which stays out of total.
void CuerpoLineas(const DatosVistaAnulacion& d, Cuerpo& c)
{
    const bool bOC = d.iTipoOperacion == kOperOC;
    c.texto += kEncabezado + kFin + kRaya + kFin;
    for (const LineaVenta& l : d.lineas) {
        const double cantidad = static_cast<double>(l.nCantidad);
        const double subtotal = cantidad * l.nPrecioUnit;
        c.texto += LineaProducto(l.sDescripcion, cantidad, l.nPrecioUnit, subtotal) + kFin;
        c.total += subtotal;
        c.items += cantidad;
        if (bOC) {
            // Only an O/C shows its discounts and charges the discounted total.
            c.totalDescontado += MontoLinea(cantidad, l.nPrecioUnit, l.nPorcentaje);
            if (l.nPorcentaje != 0)
                c.texto += LineaDescuento(l.nPorcentaje) + kFin;
        } else {
            // The service line: quantity x price x the line's service percentage.
            c.servicio += subtotal * Val(l.sServicio) / 100;
        }
    }
}

// Prints each consumption note as a block with its code, lines and subtotal. A note without lines
// still gets its heading and a zero subtotal; without notes the body is empty and the total 0.
void CuerpoLiquidacion(const DatosVistaAnulacion& d, Cuerpo& c)
{
    for (const NotaConsumoVista& nota : d.notas) {
        c.texto += kRaya + kFin + QStringLiteral("TX") + QString::number(nota.cOperCode) + kFin + kEncabezado + kFin
                   + kRaya + kFin;
        double totalNota = 0;
        for (const LineaVenta& l : nota.lineas) {
            const double cantidad = Redondear(static_cast<double>(l.nCantidad));
            const double precio = Redondear(l.nPrecioUnit);
            // Computed from the stored figures, not from the rounded quantity and price printed
            // beside it, so display rounding does not build up in the totals.
            const double monto = MontoLinea(static_cast<double>(l.nCantidad), l.nPrecioUnit, l.nPorcentaje);
            c.texto += LineaProducto(l.sDescripcion, cantidad, precio, monto) + kFin;
            totalNota += monto;
            c.items += cantidad;
        }
        c.texto += QStringLiteral("  AV./ITEM") + Estrella(totalNota, 17) + kFin;
        c.total += totalNota;
    }
    // Each amount above already includes its discount, so the two totals are the same.
    c.totalDescontado = c.total;
}

// Any value other than 2 counts as soles. Both signs are three characters wide, so the amounts
// after them line up.
QString Moneda(int nMoneda)
{
    return nMoneda == 2 ? QStringLiteral("$  ") : QStringLiteral("S/.");
}

// The totals block of the kind (no line end after its last line).
QString Totales(const DatosVistaAnulacion& d, const Cuerpo& c)
{
    // Both labels are nine characters, which with a field of 29 fills 38 columns; a label or width
    // changed alone shifts the amount out of line.
    const QString cash = d.bVarianteServidor ? QStringLiteral("TOTAL :  ") : QStringLiteral("CASH/TL  ");
    switch (d.iTipoOperacion) {
    case 1:
    case 2:
    case 3:
    case 4:
    case kOperNC: return cash + Estrella(c.total, 29);
    case kOperOC:
        // Cash and change are printed only when change was given; otherwise the discounted total
        // stands alone.
        if (d.nVueltoOperacion != 0)
            return QStringLiteral("SUB/TOTL ") + Estrella(c.totalDescontado, 29) + kFin + QStringLiteral("EFECTIVO ")
                   + Estrella(d.nEfectivoOperacion, 29) + kFin + QStringLiteral("VUELTO   ")
                   + Estrella(d.nVueltoOperacion, 29);
        return QStringLiteral("CASH/TL  ") + Estrella(c.totalDescontado, 29);
    case kOperPADE: {
        QString etiqueta = QStringLiteral("CASH/TL  ");
        // The payment form takes the label's place, cut to seven characters plus two blanks:
        // "EFECTIVO" prints as "EFECTIV  ".
        if (d.bVarianteServidor && !d.sFormaPago.trimmed().isEmpty())
            etiqueta = Izquierda(d.sFormaPago.trimmed(), 7) + QStringLiteral("  ");
        return etiqueta + Estrella(c.total, 26, kMonto, Moneda(d.nMoneda));
    }
    case kOperPADV: return QStringLiteral("CASH/TL  ") + Estrella(c.total, 29, kMonto, Moneda(d.nMoneda));
    case kOperLIQPAD:
        // The ten-character labels take a field of 28 instead of 29 to end in the same column.
        // TOT-PAGAR is the advance less the consumption: 100.00 advanced and 80.00 consumed print
        // 20.00, and 130.00 consumed prints -30.00.
        return QStringLiteral("SUB/TOTL ") + Estrella(c.total, 29) + kFin + QStringLiteral("PADE/PADV ")
               + Estrella(d.nAdelantado, 28) + kFin + QStringLiteral("TOT-PAGAR ") + Estrella(d.nAdelantado - c.total, 28)
               + kFin + QStringLiteral("EFECTIVO ") + Estrella(d.nEfectivoOperacion, 29) + kFin
               + QStringLiteral("VUELTO   ") + Estrella(d.nVueltoOperacion, 29);
    default: return {};
    }
}

} // namespace

// The first three parts already end in a line end, so the one added after each shows as a blank
// line between parts.
QString PartesVistaAnulacion::Texto() const
{
    return sParteCabecera + kFin + sParteDetalle + kFin + sParteTotales + kFin + sParteDocumento;
}

// Works only on the data it is given, so the same input gives the same text. The parts are kept
// separate because the void slip inserts its own lines between the heading and the detail.
PartesVistaAnulacion ArmarVistaAnulacion(const DatosVistaAnulacion& d)
{
    PartesVistaAnulacion p;
    for (const QString& linea : d.cabecera) {
        if (linea.trimmed().isEmpty())
            continue;
        p.sParteCabecera += (d.bVarianteServidor ? CentrarEnColumna(linea, 23, 2) : Centrar(linea, kAnchoCentrado)) + kFin;
    }

    p.sParteDetalle += Espacios(12) + FormatoFecha(d.dFechaOperacion, QStringLiteral("DD/MM/YYYY (DDD)"), d.idioma) + kFin;
    const QString titulo = Titulo(d.iTipoOperacion);
    // The line is written even without a title, so the body starts at the same height for the
    // kinds that have none.
    p.sParteDetalle += (titulo.isEmpty() ? QString() : CentrarEnColumna(titulo, 20, 18)) + kFin;
    if (d.iTipoOperacion == kOperVentaVoucher)
        p.sParteDetalle += kFin;

    Cuerpo c;
    switch (d.iTipoOperacion) {
    case kOperPADE:
    case kOperPADV:
        // PADE and PADV have no product lines; their total is the amount in the operation's own
        // currency, so nMoneda 2 with 50 dollars prints 50.00 after the "$" sign.
        c.total = d.nMoneda == 2 ? d.nMontoDolares : d.nMontoSoles;
        c.totalDescontado = c.total;
        break;
    case kOperLIQPAD: CuerpoLiquidacion(d, c); break;
    default: CuerpoLineas(d, c); break;
    }
    // The service is shown for information and is not added to any total; when it is zero the line
    // is left out.
    if (c.servicio != 0)
        c.texto += QStringLiteral("  %SERVICIO") + Estrella(c.servicio, 15) + kFin;
    c.texto += kRaya + kFin;
    p.sParteDetalle += c.texto;

    p.sParteTotales = Totales(d, c);
    // Totales leaves its last line open, hence the line end in front of the item count.
    p.sParteTotales += kFin + QStringLiteral("   ITEM  ") + Estrella(c.items, 29, kCuenta) + kFin;

    p.sParteDocumento = kFin + Espacios(10) + QStringLiteral("Documento:") + d.documento.cDocSerie + QLatin1Char('-')
                        + NumeroDocumento(d.documento.cDocCodigo) + kFin;
    // For an O/C this is the sum before discounts, not the discounted figure that Totales prints.
    p.nTotalDocumento = c.total;
    return p;
}

// Carries two dates: the one written here is the moment of the void, while the transaction's own
// date comes inside sParteDetalle. The title stands both above and below the copied transaction,
// and the last line has no line end.
QString TextoTransaccionAnulada(const PartesVistaAnulacion& p, const DatosConstancia& d)
{
    const QString titulo = CentrarEnColumna(kTituloAnulada, 20, 20);
    QString s = p.sParteCabecera + kFin;
    s += Espacios(13) + FormatoFecha(d.momento, QStringLiteral("DD/MM/YYYY (DDD)"), d.idioma) + kFin;
    s += titulo + kFin;
    s += p.sParteDetalle + kFin;
    s += p.sParteTotales + kFin;
    s += p.sParteDocumento + kFin;
    s += titulo + kFin;
    if (d.bLineaTrasTitulo)
        s += kFin;
    s += QLatin1Char(' ') + Izquierda(d.sUsuario, 10) + QLatin1Char(' ')
         + FormatoFecha(d.momento, QStringLiteral("hh:mm"), d.idioma) + QLatin1Char(' ') + kFin;
    s += QStringLiteral("Supervisor: ") + Izquierda(d.sSupervisor, 10) + QLatin1Char(' ') + kFin;
    s += kFin;
    s += QStringLiteral("CAJA: ") + d.sCaja + QStringLiteral("   TURNO: ") + d.sTurno + kFin;
    s += QStringLiteral("Correlativo: ") + d.sCorrelativo;
    return s;
}

// Returns std::nullopt as soon as one query fails, so a liquidation is not shown with partial
// sums. It leaves bVarianteServidor and sFormaPago unset; a caller that wants that layout fills
// them in before ArmarVistaAnulacion.
std::optional<DatosVistaAnulacion> DatosVistaDeTransaccion(const TransaccionCargada& t)
{
    DatosVistaAnulacion d;
    CargarCabeceraImpresion();
    d.cabecera = LineasCabecera();
    d.iTipoOperacion = t.iTipoOperacion;
    d.dFechaOperacion = FechaDeTexto(t.dFechaOperacion);
    // These three kinds print no lines of their own, and LeerParalela gives an operation without
    // products one empty record that must not reach the preview.
    if (t.iTipoOperacion != kOperPADE && t.iTipoOperacion != kOperPADV && t.iTipoOperacion != kOperLIQPAD)
        d.lineas = t.aLineas;
    d.nEfectivoOperacion = t.nEfectivoSoles;
    d.nVueltoOperacion = t.nVueltoSoles;
    d.nMoneda = t.nMoneda;
    d.nMontoSoles = t.nMontoSoles;
    d.nMontoDolares = t.nMontoDolares;
    d.documento = t.documento;
    d.idioma = QLocale();
    // The bParalela test matters because sales and parallel operations are numbered separately: a
    // sale's code used in these queries could match an unrelated parallel operation.
    if (t.bParalela && t.iTipoOperacion == kOperLIQPAD) {
        clsDBAdmin& db = DBAdmin();
        clsRecordset rs;
        if (!db.EjecutarConsulta(CnnLocal(),
                                 QStringLiteral("SELECT SUM(nMontoSoles) AS Adelantado FROM OperacionParalela"
                                                " WHERE cOperCodeRela = ?"),
                                 {t.cOperCode}, rs))
            return std::nullopt;
        // SUM over no rows still returns one row, holding NULL, so the value passes through
        // NuloACadena before it is parsed.
        d.nAdelantado = rs.Vacio() ? 0 : Val(NuloACadena(rs[QStringLiteral("Adelantado")]));
        // The live N/C of the liquidation, directly or through one of its live PADE or PADV.
        if (!db.EjecutarConsulta(CnnLocal(),
                                 QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ?"
                                                " AND cEstado <> '0' AND cOperTipo = 21"
                                                " UNION SELECT cOperCode FROM OperacionParalela WHERE cEstado <> '0'"
                                                " AND cOperTipo = 21 AND cOperCodeRela IN (SELECT cOperCode FROM"
                                                " OperacionParalela WHERE cOperCodeRela = ? AND cEstado <> '0'"
                                                " AND cOperTipo IN (22, 23)) ORDER BY 1"),
                                 {t.cOperCode, t.cOperCode}, rs))
            return std::nullopt;
        // UNION has removed duplicates, so a note reached both directly and through a PADE or PADV
        // is printed and summed once, in order of code.
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const qint64 codigo = Entero(rs.Valor(i, 0));
            bool fallo = false;
            const std::optional<TransaccionCargada> nota = LeerParalela(codigo, &fallo);
            // An empty result alone could also mean that the note has no rows; only a real failure
            // abandons the preview.
            if (fallo)
                return std::nullopt;
            NotaConsumoVista v;
            v.cOperCode = codigo;
            if (nota)
                for (const LineaVenta& l : nota->aLineas)
                    if (l.nProdCode != 0)
                        v.lineas.push_back(l);
            d.notas.push_back(v);
        }
    }
    return d;
}

} // namespace teskpos
