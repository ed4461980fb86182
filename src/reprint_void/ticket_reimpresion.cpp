#include "reprint_void/ticket_reimpresion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/pie_ticket.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/sqltexto.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kFin = QStringLiteral("\r\n");
const QString kMonto = QStringLiteral("###,###,##0.00");
const QString kCuenta = QStringLiteral("###,##0.00");
const QString kRaya = RayaTicket();
const QString kGuiones = QString(28, QLatin1Char('-'));

// Label in 23 columns, amount right-aligned in 15 (never cut).
QString LineaTotal(const QString& etiqueta, double monto, const QString& patron = kMonto)
{
    return RellenarDerecha(etiqueta, 23) + CampoMonto(monto, patron, 15);
}

// The service percentage a line bears (0: none).
double ServicioLinea(const LineaVenta& l, const QString& sPorcServ)
{
    const QString s = l.sServicio.trimmed();
    if (s.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
        return Val(sPorcServ);
    return std::max(Val(s), 0.0);
}

QString Titulo(const DatosReimpresion& d)
{
    const QString dolares = QStringLiteral("U$(TC: ") + Formato(d.nTipoCambio, kCuenta) + QLatin1Char(')');
    if (d.nMontoDolares > 0)
        return dolares;
    switch (d.iTipoOperacion) {
    case kOperVentaVoucher: return d.bParalela ? QString() : QStringLiteral("VOUCHER");
    case kOperVentaLiquidacion: return d.bParalela ? QString() : dolares;
    case kOperOC: return QStringLiteral("O/C");
    case kOperNC: return QStringLiteral("N/C");
    case kOperPADE: return QStringLiteral("PADE");
    case kOperPADV: return QStringLiteral("PADV");
    default: return {};
    }
}

} // namespace

double MontoLineaReimpresion(const LineaVenta& l)
{
    return static_cast<double>(l.nCantidad) * l.nPrecioUnit * (100 + l.nPorcentaje) / 100;
}

QString TextoReimpresion(const DatosReimpresion& d)
{
    const bool bVenta = !d.bParalela;
    const bool bFactura = bVenta && !d.cRuc.trimmed().isEmpty();
    const bool bTotales = bVenta && (d.iTipoOperacion == kOperVentaEfectivo || d.iTipoOperacion == kOperVentaVoucher);

    double neto = 0, servicio = 0, bruto = 0, cantidad = 0;
    double tasaServicio = 0; // the rate of the first line that bears service (the label)
    for (const LineaVenta& l : d.lineas) {
        const double monto = MontoLineaReimpresion(l);
        const double s = ServicioLinea(l, d.sPorcServ);
        if (s > 0 && tasaServicio == 0)
            tasaServicio = s;
        const double netoLinea = (bFactura || s > 0) ? monto / (1 + d.nIGV + s / 100) : monto;
        neto += netoLinea;
        servicio += netoLinea * s / 100;
        bruto += monto;
        cantidad += static_cast<double>(l.nCantidad);
    }
    const double base = neto + servicio;

    QString s = kFin;
    if (bVenta)
        for (const QString& linea : d.cabecera)
            if (!linea.trimmed().isEmpty())
                s += Centrar(linea, kAnchoCentrado) + kFin;
    s += kFin;
    if (bFactura)
        s += QStringLiteral(" NOMBRE: ") + kGuiones + kFin + Espacios(9) + kGuiones + kFin
             + QStringLiteral(" RUC Cliente: ") + d.cRuc.trimmed() + kFin + kFin;
    s += QStringLiteral(" TICKET NRO: ") + d.cDocSerie + QLatin1Char('-') + NumeroDocumentoTicket(d.cDocCodigo)
         + QStringLiteral(" NS:") + d.sSerieImpresora1 + kFin;
    const QString titulo = Titulo(d);
    if (!titulo.isEmpty())
        s += Centrar(titulo, kAnchoCentrado) + kFin;
    s += kFin;

    s += QStringLiteral("Producto           Cant. Precio SubTot.") + kFin + kRaya + kFin;
    // Figures wider than their columns take their room from the description, as
    // on the sale's own ticket.
    for (const LineaVenta& l : d.lineas)
        s += TextoYCifras(l.sDescripcion, 18,
                          QLatin1Char(' ') + CampoMonto(QString::number(l.nCantidad), 4) + QLatin1Char(' ')
                              + CampoMonto(l.nPrecioUnit, kMonto, 6) + QLatin1Char(' ')
                              + CampoMonto(MontoLineaReimpresion(l), kMonto, 7),
                          kAnchoTicket, 8, kFin)
             + kFin;
    s += kRaya + kFin;

    if (bTotales) {
        if (bFactura) {
            s += LineaTotal(QStringLiteral(" VALOR VTA"), neto) + kFin;
            s += LineaTotal(QStringLiteral(" IGV"), bruto - Redondear(base, 2)) + kFin;
            if (servicio > 0)
                s += LineaTotal(QStringLiteral(" SERVICIO") + NumeroATexto(tasaServicio) + QStringLiteral(" %"), servicio)
                     + kFin;
            s += LineaTotal(QStringLiteral(" TOTAL"), bruto) + kFin;
        } else {
            s += LineaTotal(d.iTipoOperacion == kOperVentaEfectivo ? QStringLiteral(" VALOR VTA.") : QStringLiteral(" VOUCHER"),
                            base)
                 + kFin;
        }
    }
    if (!bTotales || bFactura)
        s += kFin;
    s += LineaTotal(QStringLiteral(" ITEM"), cantidad, kCuenta) + kFin;
    s += kFin;

    if (d.nSaldo && *d.nSaldo >= 0 && d.nPuntos > 0)
        s += QStringLiteral(" UD. ACUMULO: ") + QString::number(d.nPuntos) + QStringLiteral(" PUNTOS") + kFin
             + QStringLiteral(" TIENE ACUMULADO: ") + QString::number(*d.nSaldo) + QStringLiteral(" PUNTOS") + kFin + kFin;

    s += Espacios(9) + FormatoFecha(d.dOperFech, QStringLiteral("(DDD) DD/MM/YYYY "), d.idioma)
         + FormatoFecha(d.dOperFech, QStringLiteral("hh:mm"), d.idioma) + kFin;
    s += Espacios(3) + Izquierda(d.cUserDesc, 10) + Espacios(2) + QStringLiteral("Cj:") + d.cCajaCodi
         + QStringLiteral("  T:") + d.cTurnoCodi + QStringLiteral(" v") + d.sVersion + kFin;
    s += kFin;
    s += Espacios(3) + d.sPie + kFin;
    // Whatever is too wide for the printer's 39 columns (a long name, the foot's
    // first line with its indent) is made to fit it.
    return AjustarLineas(s, kAnchoTicket, kFin);
}

namespace {

// The balance of the card's holder now (none: no site to look the card up at, no
// holder there, or the balance could not be read - never a made-up figure).
std::optional<qint64> SaldoReimpresion(const QString& tarjeta, const QString& idLocal)
{
    if (idLocal.trimmed().isEmpty())
        return std::nullopt;
    const QString saldo = ObtenerPuntosTarjeta(tarjeta, idLocal);
    const double n = Val(saldo);
    // "-1": no holder at that site, or the balance could not be read.
    if (saldo.trimmed().isEmpty() || n < 0)
        return std::nullopt;
    return static_cast<qint64>(ParteEntera(n));
}

} // namespace

DatosReimpresion DatosReimpresionDe(const TransaccionCargada& t, double nTipoCambio, const QString& idLocal)
{
    const EstadoPrograma& e = Estado();
    DatosReimpresion d;
    CargarCabeceraImpresion();
    d.cabecera = LineasCabecera();
    d.bParalela = t.bParalela;
    d.iTipoOperacion = t.iTipoOperacion;
    d.cRuc = t.bParalela ? QString() : t.cRuc;
    d.cDocSerie = t.documento.cDocSerie;
    d.cDocCodigo = t.documento.cDocCodigo;
    d.sSerieImpresora1 = e.psSerieImpresora1;
    d.nMontoDolares = t.nMontoDolares;
    d.nTipoCambio = nTipoCambio;
    d.lineas = t.aLineas;
    d.nIGV = e.pnIGV;
    d.sPorcServ = e.psPorcServ;
    // The points the amount earns under the rule in force, and the holder's balance
    // now. The card's site is the one stored with the sale (the same card number
    // may belong to another customer at another site); the opener's when the sale
    // stores none.
    if (!t.bParalela && !t.nTarjNumb.trimmed().isEmpty()) {
        double bruto = 0;
        for (const LineaVenta& l : t.aLineas)
            bruto += MontoLineaReimpresion(l);
        d.nPuntos = PuntosPorMonto(bruto, e.pnPuntImpo, e.pnPuntCant);
        if (d.nPuntos > 0)
            d.nSaldo = SaldoReimpresion(t.nTarjNumb, t.IdLocal.trimmed().isEmpty() ? idLocal : t.IdLocal);
    }
    d.dOperFech = FechaDeTexto(t.dFechaOperacion);
    d.cUserDesc = t.cUserDesc;
    d.cCajaCodi = t.cCajaCodi;
    d.cTurnoCodi = t.cTurnoCodi;
    d.sVersion = VersionPrograma();
    d.idioma = QLocale();
    d.sPie = PieTicket();
    return d;
}

} // namespace teskpos
