#include "sales/comun/numeros_venta.h"

#include "core/formato.h"

namespace teskpos {

double NumeroCelda(const QString& texto)
{
    QString t = texto;
    t.remove(QLatin1Char(','));
    try {
        return formato::Val(t);
    } catch (const formato::ErrorDesbordamiento&) {
        return 0;
    }
}

QString NumeroTicketFull(qint64 numero)
{
    const QString texto = QString::number(numero);
    return texto.size() >= 6 ? texto : QString(6 - texto.size(), QLatin1Char('0')) + texto;
}

} // namespace teskpos
