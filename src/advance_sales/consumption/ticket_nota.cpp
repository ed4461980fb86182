#include "advance_sales/consumption/ticket_nota.h"

#include <cmath>

#include "core/formato.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/ticket_full.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kFin = QStringLiteral("\r\n");
const QString kCero = QStringLiteral("0.00");
const QString kRenglon = QString(28, QLatin1Char('_'));
constexpr int kAnchoCentrado = 40;

QString Renglon(const QString& etiqueta, int ancho, const QString& cifras)
{
    return EtiquetaYCifras(etiqueta, ancho, cifras, kAnchoTicketParalelo, kFin);
}

} // namespace

QString LineaMontoParalela(const QString& etiqueta, double valor)
{
    return Renglon(etiqueta, 23, CampoMonto(valor, kCero, 15));
}

QString LineaTextoParalela(const QString& etiqueta, const QString& valor)
{
    return Renglon(etiqueta, 23, CampoMonto(valor, 15));
}

double LineasProductoParalelo(QStringList& l, const QString& descripcion, double cantidad, double precio,
                              double porcentaje)
{
    const double p = porcentaje > 0 ? precio + precio * porcentaje / 100 : precio;
    // However wide the figures, the description keeps at least 8 columns.
    l << TextoYCifras(descripcion, 16,
                      QStringLiteral(" ") + CampoMonto(NumeroATexto(cantidad), 4) + QStringLiteral(" ")
                          + CampoMonto(p, kCero, 6) + QStringLiteral(" ") + CampoMonto(cantidad * p, kCero, 9),
                      kAnchoTicketParalelo, 8, kFin);
    double descuento = 0;
    if (porcentaje < 0) {
        descuento = cantidad * p * porcentaje / 100;
        l << Renglon(QStringLiteral("*Dscto ") + NumeroATexto(std::abs(porcentaje)) + QStringLiteral(" %"), 16,
                     QStringLiteral(" ") + Espacios(11) + QStringLiteral(" ") + CampoMonto(descuento, kCero, 9));
    }
    return cantidad * p + descuento;
}

QStringList BloqueClienteParalelo(const QString& sTarjeta, const QString& sNombre, bool bFactura, const QString& sRuc)
{
    QStringList l;
    if (!sTarjeta.isEmpty())
        l << QStringLiteral(" COD.TARJ.: ") + sTarjeta + QStringLiteral(" ");
    if (bFactura) {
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
    l << Espacios(9) + FormatoFecha(c.momento, QStringLiteral("(DDD) DD/MM/YYYY "), c.idioma)
             + FormatoFecha(c.momento, QStringLiteral("hh:mm"), c.idioma);
    if (c.bAcceso)
        l << QStringLiteral("       SUPERVISOR: ") + c.sSupervisor;
    l << Espacios(3) + Izquierda(c.sUsuario, 10) + QStringLiteral("  Cj:") + c.sCaja + QStringLiteral(" T:") + c.sTurno
             + QStringLiteral(" v") + c.sVersion;
    l << QStringLiteral("         Correlativo: ") + c.sCorrelativo;
    return l;
}

QString UnirTicketParalelo(const QStringList& lineas)
{
    return AjustarLineas(lineas.join(kFin), kAnchoTicketParalelo, kFin);
}

QString TextoTicketNota(const DatosTicketNota& d)
{
    QStringList l;
    l << QString() << QString();
    l << BloqueClienteParalelo(d.sTarjeta, d.sNombre, !d.sRuc.trimmed().isEmpty(), d.sRuc);
    l << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + NumeroTicketFull(d.nNumero)
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    l << Centrar(QStringLiteral("N/C"), kAnchoCentrado) << QString() << QString();
    l << kEncabezadoTablaParalela << kRayaTicketParalelo;
    double items = 0;
    for (const LineaTicketNota& x : d.lineas) {
        LineasProductoParalelo(l, x.sDescripcion, x.nCantidad, x.nPrecio, x.nPorcentaje);
        items += x.nCantidad;
    }
    l << kRayaTicketParalelo;
    l << LineaMontoParalela(QStringLiteral(" TOTAL S/."), d.nTotal);
    l << (items > 0 ? LineaMontoParalela(QStringLiteral(" ITEM"), items) : QString()) << QString();
    l << LineasCierreParalelo(d.cierre);
    return UnirTicketParalelo(l);
}

} // namespace teskpos
