/*
 * Converts between the text of boxes, cells and tickets and numbers: the cell functions go through
 * NumeroCelda, which drops the commas before formato::Val parses, and whole-number text is rounded
 * with formato::Redondear.
 */
#include "sales/comun/numeros_venta.h"

#include "core/formato.h"
#include "core/sqltexto.h"
#include "core/valores.h"

namespace teskpos {

double NumeroCelda(const QString& texto)
{
    QString t = texto;
    // "1,234.50" reaches Val as "1234.50".
    t.remove(QLatin1Char(','));
    try {
        return formato::Val(t);
    } catch (const formato::ErrorDesbordamiento&) {
        return 0;
    }
}

qint64 EnteroCelda(const QVariant& valor)
{
    return Entero(NumeroCelda(NuloACadena(valor)));
}

QString TextoEntero(const QString& texto)
{
    return formato::NumeroATexto(formato::Redondear(formato::Val(texto), 0));
}

QString TextoEnteroCelda(const QString& texto)
{
    return texto.isEmpty() ? texto : formato::NumeroATexto(formato::Redondear(NumeroCelda(texto), 0));
}

QString NumeroTicketFull(qint64 numero)
{
    const QString texto = QString::number(numero);
    // 42 has two characters, so four zeros go in front: "000042".
    return texto.size() >= 6 ? texto : QString(6 - texto.size(), QLatin1Char('0')) + texto;
}

} // namespace teskpos
