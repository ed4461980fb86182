/*
 * Left-pads short card texts with zeros and cuts longer ones to their last 8 characters.
 */
#include "sales/comun/datos_venta.h"

namespace teskpos {

QString NormalizarTarjeta(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    return (QStringLiteral("00000000") + t).right(8);
}

} // namespace teskpos
