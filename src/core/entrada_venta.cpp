/*
 * Checks the card, site, RUC and quantities of a sale before it is recorded. RevisarEntradaVenta
 * applies the single rules in a fixed order and stops at the first failure, whose message Falla
 * shows through Dialogos().
 */
#include "core/entrada_venta.h"

#include <algorithm>
#include <cmath>

#include "core/dialogos.h"
#include "core/formato.h"

namespace teskpos {

namespace {

// Only the ten digits of the keyboard, from `minimo` to `maximo` of them.
bool SoloDigitos(const QString& texto, qsizetype minimo, qsizetype maximo)
{
    return texto.size() >= minimo && texto.size() <= maximo
           && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool Falla(const QString& mensaje)
{
    Dialogos().Mensaje(mensaje, IconoMensaje::Ninguno);
    return false;
}

} // namespace

bool TarjetaValida(const QString& tarjeta)
{
    // Only a trimmed copy is judged; the caller's text keeps its blanks.
    const QString t = tarjeta.trimmed();
    return t.isEmpty() || SoloDigitos(t, 1, 8);
}

bool LocalValido(const QString& local)
{
    const QString t = local.trimmed();
    return t.isEmpty() || t == QLatin1String("1") || t == QLatin1String("2");
}

bool RucValido(const QString& ruc)
{
    const QString t = ruc.trimmed();
    return t.isEmpty() || SoloDigitos(t, 11, 11);
}

bool CantidadValida(double cantidad, double maxima)
{
    // The finite test refuses NaN and infinity, and the floor comparison refuses fractions: with a
    // maximum of 999, 999 passes while 2.5 and 1000 fail.
    return std::isfinite(cantidad) && cantidad >= 0 && cantidad <= maxima && cantidad == std::floor(cantidad);
}

bool RevisarEntradaVenta(const EntradaVenta& e)
{
    if (!TarjetaValida(e.sTarjeta))
        return Falla(kMensajeEntradaTarjeta);
    if (!LocalValido(e.sLocal))
        return Falla(kMensajeEntradaLocal);
    if (!RucValido(e.sRuc))
        return Falla(kMensajeEntradaRuc);
    // A sale without lines passes this step, since there is no quantity to refuse.
    for (const double cantidad : e.cantidades)
        if (!CantidadValida(cantidad, e.nCantidadMaxima))
            return Falla(kMensajeEntradaCantidad + formato::NumeroATexto(e.nCantidadMaxima) + QStringLiteral("."));
    return true;
}

} // namespace teskpos
