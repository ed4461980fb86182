/*
 * Holds the two fixed ticket footers, spelled without accents, for a program's own footer function
 * to choose from.
 */
#include "core/pie_ticket.h"

#include <QStringList>

namespace teskpos {

QString PieTicketTeskRules()
{
    // Built at the first call and kept for the later ones; only the joining is repeated.
    static const QStringList lineas{
        QStringLiteral("No se realizan devoluciones del pago de "),
        QStringLiteral("ingreso una vez que haya ingresado al "),
        QStringLiteral("parque."),
        QStringLiteral("El pago de ingreso al parque, le da "),
        QStringLiteral("acceso al ingreso en una ocasion, si "),
        QStringLiteral("se retira del parque, asi sea el mismo "),
        QStringLiteral("dia, no podra volver a ingresar."),
        QStringLiteral("El pago del ingreso al parque, incluye "),
        QStringLiteral("el cumplimiento de las normativas del "),
        QStringLiteral("parque, por lo que no estar de acuerdo "),
        QStringLiteral("con ellas no es motivo para pedir la "),
        QStringLiteral("devolucion del pago realizado."),
    };
    // The separator goes between lines only: twelve lines take eleven breaks, so whatever is
    // printed next needs its own line end first.
    return lineas.join(QStringLiteral("\r\n"));
}

QString PieTicketTeskSlogan()
{
    return QStringLiteral("...LA QUINTAMAR ES EL LUGAR!!!");
}

} // namespace teskpos
