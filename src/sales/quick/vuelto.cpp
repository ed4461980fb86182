#include "sales/quick/vuelto.h"

#include "core/dialogos.h"
#include "core/formato.h"

namespace teskpos {

const QString kPatronMontoVuelto = QStringLiteral("###,###,###,##0.00");
const QString kMensajeMontosNegativos = QStringLiteral("No pueden existir montos negativos");
const QString kMensajeMontoVueltoNoValido = QStringLiteral("Ingrese un monto válido.");

namespace {

const QString kCero = QStringLiteral("0.00");
const QString kUno = QStringLiteral("1");
const QString kMarcaCero = QStringLiteral("0");

QString Monto(double valor)
{
    return formato::Formato(valor, kPatronMontoVuelto);
}

// A box's text rewritten in the amount pattern (a text that is not a number
// stays as it is).
QString Reescribir(const QString& texto)
{
    return formato::FormatoTexto(texto, kPatronMontoVuelto);
}

// Read back as a number from its text in "###########0.00".
double DosDecimales(double valor)
{
    return formato::RedondearPorFormato(valor, 2);
}

// What a box of the dialog holds: an amount with group commas; a computed one may
// be negative.
std::optional<double> LeerMontoVuelto(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bNegativo = true;
    return formato::LeerNumero(texto, regla);
}

bool NoValida(const QString& texto)
{
    return !texto.trimmed().isEmpty() && !LeerMontoVuelto(texto);
}

// Shows the refusal when an editable box holds no amount.
bool CajasLegibles(const CajasVuelto& c)
{
    if (!CajaVueltoNoValida(c))
        return true;
    Dialogos().Mensaje(kMensajeMontoVueltoNoValido, IconoMensaje::Ninguno);
    return false;
}

} // namespace

double MontoCajaVuelto(const QString& texto)
{
    return LeerMontoVuelto(texto).value_or(0.0);
}

std::optional<CajaVuelto> CajaVueltoNoValida(const CajasVuelto& c)
{
    if (NoValida(c.txtEfectivo))
        return CajaVuelto::Efectivo;
    if (NoValida(c.txtEfectivoDolares))
        return CajaVuelto::EfectivoDolares;
    if (NoValida(c.txtVueltoDolares))
        return CajaVuelto::VueltoDolares;
    return std::nullopt;
}

bool HayEfectivoVuelto(const CajasVuelto& c)
{
    return MontoCajaVuelto(c.txtEfectivo) > 0 || MontoCajaVuelto(c.txtEfectivoDolares) > 0;
}

CajasVuelto CargarVuelto(double iTotalVenta, double pnTipoCambio)
{
    CajasVuelto c;
    c.txtTotal = Monto(iTotalVenta);
    c.txtTotalDolares = pnTipoCambio != 0 ? Monto(iTotalVenta / pnTipoCambio) : kCero;
    c.txtEfectivo = Reescribir(c.txtTotal);
    c.txtEfectivoDolares = Monto(0);
    c.txtVuelto = Monto(0);
    c.txtVueltoDolares = Monto(0);
    c.tagEfectivo = kMarcaCero;
    return c;
}

bool CalculoVuelto(CajasVuelto& c, double R)
{
    if (!CajasLegibles(c))
        return false;
    const auto T = [&] { return MontoCajaVuelto(c.txtTotal); };
    const auto E = [&] { return MontoCajaVuelto(c.txtEfectivo); };
    const auto D = [&] { return MontoCajaVuelto(c.txtEfectivoDolares); };
    const auto W = [&] { return MontoCajaVuelto(c.txtVueltoDolares); };
    const auto V = [&] { return MontoCajaVuelto(c.txtVuelto); };

    // 1. Empty editable boxes count as zero.
    for (QString* caja : {&c.txtEfectivo, &c.txtEfectivoDolares, &c.txtVueltoDolares})
        if (caja->trimmed().isEmpty())
            *caja = kCero;

    // 2. The dollar change never reaches the dollars received.
    if (W() >= D())
        c.txtVueltoDolares = kCero;

    // 3. The net dollars already pay the total: no soles cash.
    if (T() <= (D() - W()) * R)
        c.txtEfectivo = kCero;

    // 4. Until the soles box has been left, the soles cash follows the total.
    if (c.tagEfectivo == kMarcaCero) {
        c.txtEfectivo = Monto(T() - D() * R + W() * R + V());
    } else if (c.tagEfectivoDolares == kUno || c.tagVueltoDolares == kUno) {
        if (T() <= E() - V() && c.txtEfectivoDolares == kCero)
            c.txtVueltoDolares = kCero;
    }

    // 5. The change in soles, then every amount box in the pattern.
    c.txtVuelto = formato::NumeroATexto(E() + D() * R - W() * R - T());
    c.txtVuelto = Reescribir(c.txtVuelto);
    c.txtEfectivo = Reescribir(c.txtEfectivo);
    c.txtEfectivoDolares = Reescribir(c.txtEfectivoDolares);
    c.txtVueltoDolares = Reescribir(c.txtVueltoDolares);

    // 6. Leaving the dollar change before the soles box was ever left: a shortfall
    //    goes into the soles cash.
    if (c.tagVueltoDolares == kUno && c.tagEfectivo == kMarcaCero && V() < 0) {
        c.txtEfectivo = Monto(-V());
        c.txtVuelto = kCero;
    }

    // 7. The dollar markers are down again; the soles marker keeps its value.
    c.tagVueltoDolares = kMarcaCero;
    c.tagEfectivoDolares = kMarcaCero;
    return true;
}

bool SalirCajaVuelto(CajasVuelto& c, CajaVuelto caja, double R)
{
    if (!CajasLegibles(c))
        return false;
    bool calculado = false;
    switch (caja) {
    case CajaVuelto::Efectivo:
        c.tagEfectivo = kUno;
        calculado = CalculoVuelto(c, R);
        break;
    case CajaVuelto::EfectivoDolares:
        c.txtVuelto = kCero;
        c.tagEfectivoDolares = kUno;
        calculado = CalculoVuelto(c, R);
        c.tagEfectivoDolares = kMarcaCero;
        break;
    case CajaVuelto::VueltoDolares:
        c.tagVueltoDolares = kUno;
        c.txtVuelto = kCero;
        calculado = CalculoVuelto(c, R);
        c.tagVueltoDolares = kMarcaCero;
        break;
    }
    return calculado;
}

std::optional<ResultadoVuelto> ConfirmarVuelto(CajasVuelto& c)
{
    if (!CajasLegibles(c))
        return std::nullopt;
    const double E = MontoCajaVuelto(c.txtEfectivo);
    const double D = MontoCajaVuelto(c.txtEfectivoDolares);
    const double V = MontoCajaVuelto(c.txtVuelto);
    const double W = MontoCajaVuelto(c.txtVueltoDolares);
    // A change below zero is cash short of the total: the cashier corrects it.
    if (E < 0 || D < 0 || V < 0 || W < 0) {
        Dialogos().Mensaje(kMensajeMontosNegativos, IconoMensaje::Ninguno);
        return std::nullopt;
    }
    // No cash in either currency: an exact payment in soles, which gives no change.
    if (!(E > 0) && !(D > 0)) {
        c.txtEfectivo = c.txtTotal;
        c.txtVuelto = kCero;
        c.txtVueltoDolares = kCero;
    }

    ResultadoVuelto r;
    r.iEfectivo = DosDecimales(MontoCajaVuelto(c.txtEfectivo));
    r.iEfectivoDolares = DosDecimales(D);
    r.iVuelto = DosDecimales(MontoCajaVuelto(c.txtVuelto));
    r.iVueltoDolares = DosDecimales(MontoCajaVuelto(c.txtVueltoDolares));
    r.bVuelto = true;
    return r;
}

} // namespace teskpos
