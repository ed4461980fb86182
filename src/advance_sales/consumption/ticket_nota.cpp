/*
 * Builds the text of the N/C ticket and converts its data to JSON and back, so that a ticket still
 * owed can be printed later. TextoTicketNota gathers the customer block, the product lines, the
 * total and the closing lines in one list, and UnirTicketParalelo joins them at the width of the
 * ticket. The JSON writers and readers work in pairs and must agree on their keys.
 * RegistrarTicketNotaGuardado links the two halves: saved data is read back and goes through the
 * same text builder as a new note.
 */
#include "advance_sales/consumption/ticket_nota.h"

#include <cmath>

#include "advance_sales/datos_ticket.h"
#include "advance_sales/entrega_ticket.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

using namespace formato;

// Serves both as the separator between lines and as the line end given to the helpers, so the
// whole ticket breaks lines the same way.
const QString kFin = QStringLiteral("\r\n");
const QString kCero = QStringLiteral("0.00");
const QString kRenglon = QString(28, QLatin1Char('_'));

QString Renglon(const QString& etiqueta, int ancho, const QString& cifras)
{
    return EtiquetaYCifras(etiqueta, ancho, cifras, kAnchoTicket, kFin);
}

} // namespace

QString LineaMontoParalela(const QString& etiqueta, double valor)
{
    // The label takes 23 columns and the figure 15, 38 in all, the same as a product line.
    return Renglon(etiqueta, 23, CampoMonto(valor, kCero, 15));
}

// Adds the lines of one product and returns its net amount. A surcharge is folded into the unit
// price, while a discount leaves the price alone and gets its own line. For 2 units at 10.00, +10
// % prints a price of 11.00 and returns 22.00; -10 % prints 20.00, then a discount of -2.00, and
// returns 18.00.
double LineasProductoParalelo(QStringList& l, const QString& descripcion, double cantidad, double precio,
                              double porcentaje)
{
    const double p = porcentaje > 0 ? precio + precio * porcentaje / 100 : precio;
    // However wide the figures, the description keeps at least 8 columns.
    l << TextoYCifras(descripcion, 16,
                      QStringLiteral(" ") + CampoMonto(NumeroATexto(cantidad), 4) + QStringLiteral(" ")
                          + CampoMonto(p, kCero, 6) + QStringLiteral(" ") + CampoMonto(cantidad * p, kCero, 9),
                      kAnchoTicket, 8, kFin);
    double descuento = 0;
    if (porcentaje < 0) {
        // Negative, since the percentage is; that is why it is added in the returned amount.
        descuento = cantidad * p * porcentaje / 100;
        // The 11 spaces stand in for the quantity, the price and the space between them, so the
        // discount falls under the amount of the line above.
        l << Renglon(QStringLiteral("*Dscto ") + NumeroATexto(std::abs(porcentaje)) + QStringLiteral(" %"), 16,
                     QStringLiteral(" ") + Espacios(11) + QStringLiteral(" ") + CampoMonto(descuento, kCero, 9));
    }
    return cantidad * p + descuento;
}

// An invoice takes precedence over the card for the name: it prints ruled space instead of
// sNombre, then the RUC. Otherwise a name with a card is printed as it comes, and one without a
// card is trimmed and put in capitals. With no card, no RUC and no name the block is empty. The
// empty strings become blank lines when the list is joined.
QStringList BloqueClienteParalelo(const QString& sTarjeta, const QString& sNombre, bool bFactura, const QString& sRuc)
{
    QStringList l;
    if (!sTarjeta.isEmpty())
        l << QStringLiteral(" COD.TARJ.: ") + sTarjeta + QStringLiteral(" ");
    if (bFactura) {
        // The second rule is indented 9 columns, the length of " NOMBRE: ", so it lines up with
        // the first.
        l << QStringLiteral(" NOMBRE: ") + kRenglon << QString() << Espacios(9) + kRenglon << QString()
          << QStringLiteral(" RUC Cliente: ") + sRuc.trimmed() << QString();
    } else if (!sTarjeta.isEmpty()) {
        l << QStringLiteral(" NOMBRE: ") + sNombre << QString();
    } else if (!sNombre.trimmed().isEmpty()) {
        l << QStringLiteral(" NOMBRE: ") + sNombre.trimmed().toUpper() << QString();
    }
    return l;
}

QStringList LineasCierreParalelo(const CierreTicketParalelo& c)
{
    QStringList l;
    // Time and language come from the data and not from the system, so a ticket printed later
    // still shows the moment it was built.
    l << Espacios(9) + FormatoFecha(c.momento, QStringLiteral("(DDD) DD/MM/YYYY "), c.idioma)
             + FormatoFecha(c.momento, QStringLiteral("hh:mm"), c.idioma);
    if (c.bAcceso)
        l << QStringLiteral("       SUPERVISOR: ") + c.sSupervisor;
    // The user is cut to 10 characters because the desk, the turn and the version share this line.
    l << Espacios(3) + Izquierda(c.sUsuario, 10) + QStringLiteral("  Cj:") + c.sCaja + QStringLiteral(" T:") + c.sTurno
             + QStringLiteral(" v") + c.sVersion;
    l << QStringLiteral("         Correlativo: ") + c.sCorrelativo;
    return l;
}

QString UnirTicketParalelo(const QStringList& lineas)
{
    // The width is applied to the joined text, so elements that already contain line ends must use
    // kFin for them.
    return AjustarLineas(lineas.join(kFin), kAnchoTicket, kFin);
}

// The number, the correlative and the clock must already be in the data; nothing is numbered or
// looked up here.
QString TextoTicketNota(const DatosTicketNota& d)
{
    QStringList l;
    l << QString() << QString();
    l << BloqueClienteParalelo(d.sTarjeta, d.sNombre, !d.sRuc.trimmed().isEmpty(), d.sRuc);
    l << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    l << Centrar(QStringLiteral("N/C"), kAnchoCentrado) << QString() << QString();
    l << kEncabezadoTablaParalela << RayaTicket();
    double items = 0;
    for (const LineaTicketNota& x : d.lineas) {
        // The returned net amount is not used: the total printed below is the recorded nTotal, not
        // a new sum of the lines.
        LineasProductoParalelo(l, x.sDescripcion, x.nCantidad, x.nPrecio, x.nPorcentaje);
        // Counts units, not lines: quantities of 2 and 3 give 5.
        items += x.nCantidad;
    }
    l << RayaTicket();
    l << LineaMontoParalela(QStringLiteral(" TOTAL S/."), d.nTotal);
    // Without items an empty line takes the place of the count, so the layout keeps its height.
    l << (items > 0 ? LineaMontoParalela(QStringLiteral(" ITEM"), items) : QString()) << QString();
    l << LineasCierreParalelo(d.cierre);
    return UnirTicketParalelo(l);
}

// The keys are stored with the owed tickets and read by CierreParaleloDeJson. Renaming one on both
// sides would still lose that value in tickets already saved.
QJsonObject JsonCierreParalelo(const CierreTicketParalelo& c)
{
    using namespace datos_ticket;
    return QJsonObject{{QStringLiteral("momento"), DeMomento(c.momento)},
                       {QStringLiteral("idioma"), DeIdioma(c.idioma)},
                       {QStringLiteral("bAcceso"), c.bAcceso},
                       {QStringLiteral("sSupervisor"), c.sSupervisor},
                       {QStringLiteral("sUsuario"), c.sUsuario},
                       {QStringLiteral("sCaja"), c.sCaja},
                       {QStringLiteral("sTurno"), c.sTurno},
                       {QStringLiteral("sVersion"), c.sVersion},
                       {QStringLiteral("sCorrelativo"), c.sCorrelativo}};
}

CierreTicketParalelo CierreParaleloDeJson(const QJsonObject& o)
{
    using namespace datos_ticket;
    CierreTicketParalelo c;
    c.momento = Momento(o.value(QStringLiteral("momento")));
    c.idioma = Idioma(o.value(QStringLiteral("idioma")));
    c.bAcceso = Logico(o, "bAcceso");
    c.sSupervisor = Texto(o, "sSupervisor");
    c.sUsuario = Texto(o, "sUsuario");
    c.sCaja = Texto(o, "sCaja");
    c.sTurno = Texto(o, "sTurno");
    c.sVersion = Texto(o, "sVersion");
    c.sCorrelativo = Texto(o, "sCorrelativo");
    return c;
}

// The array keeps the order of the lines, which is the order they are printed in.
QJsonArray JsonLineasNota(const std::vector<LineaTicketNota>& lineas)
{
    QJsonArray a;
    for (const LineaTicketNota& x : lineas)
        a.append(QJsonObject{{QStringLiteral("sDescripcion"), x.sDescripcion},
                             {QStringLiteral("nCantidad"), x.nCantidad},
                             {QStringLiteral("nPrecio"), x.nPrecio},
                             {QStringLiteral("nPorcentaje"), x.nPorcentaje}});
    return a;
}

std::vector<LineaTicketNota> LineasNotaDeJson(const QJsonValue& json)
{
    using namespace datos_ticket;
    std::vector<LineaTicketNota> lineas;
    // A value that is no array gives no lines, since Qt converts it to an empty array; likewise an
    // element that is no object is read as an empty one.
    for (const QJsonValue& v : json.toArray()) {
        const QJsonObject x = v.toObject();
        lineas.push_back({Texto(x, "sDescripcion"), Numero(x, "nCantidad"), Numero(x, "nPrecio"), Numero(x, "nPorcentaje")});
    }
    return lineas;
}

// Holds all that TextoTicketNota reads, the total included, so the text can be rebuilt without the
// database. A field added to the ticket has to be added here and in TicketNotaDeJson too.
QJsonObject JsonTicketNota(const DatosTicketNota& d)
{
    return QJsonObject{{QStringLiteral("sTarjeta"), d.sTarjeta},
                       {QStringLiteral("sNombre"), d.sNombre},
                       {QStringLiteral("sRuc"), d.sRuc},
                       {QStringLiteral("sSerie"), d.sSerie},
                       {QStringLiteral("nNumero"), d.nNumero},
                       {QStringLiteral("sSerieImpresora"), d.sSerieImpresora},
                       {QStringLiteral("lineas"), JsonLineasNota(d.lineas)},
                       {QStringLiteral("nTotal"), d.nTotal},
                       {QStringLiteral("cierre"), JsonCierreParalelo(d.cierre)}};
}

DatosTicketNota TicketNotaDeJson(const QJsonObject& o)
{
    using namespace datos_ticket;
    DatosTicketNota d;
    d.sTarjeta = Texto(o, "sTarjeta");
    d.sNombre = Texto(o, "sNombre");
    d.sRuc = Texto(o, "sRuc");
    d.sSerie = Texto(o, "sSerie");
    d.nNumero = Entero(o, "nNumero");
    d.sSerieImpresora = Texto(o, "sSerieImpresora");
    d.lineas = LineasNotaDeJson(o.value(QStringLiteral("lineas")));
    d.nTotal = Numero(o, "nTotal");
    // If the closing block is absent it is read from an empty object, and the rest of the ticket
    // is still recovered.
    d.cierre = CierreParaleloDeJson(o.value(QStringLiteral("cierre")).toObject());
    return d;
}

// Ties the class that Grabar writes in the pending ticket to the functions that give its label and
// its text. Both ignore the screen and work from what they are handed.
void RegistrarTicketNotaGuardado()
{
    RegistrarClaseTicketVentaFutura(
        kClaseTicketNota, 2, [](const QJsonObject&) { return QStringLiteral("N/C"); },
        [](const QJsonObject& datos, const QString& sSerie, qint64 nNumero) {
            DatosTicketNota d = TicketNotaDeJson(datos);
            // The series and number passed in replace those saved in the JSON; everything else is
            // printed from the saved data.
            d.sSerie = sSerie;
            d.nNumero = nNumero;
            return TextoTicketNota(d);
        });
}

} // namespace teskpos
