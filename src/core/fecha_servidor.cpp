/*
 * Gives the date and time as text from the back office's clock, falling back to the computer's
 * clock in FechaHoraActual().
 */
#include "core/fecha_servidor.h"

#include <QDateTime>

#include "core/dialogos.h"
#include "core/servidores.h"

namespace teskpos {

namespace {
// Fields are zero-padded and run from year to second, so comparing two such texts also compares
// their moments.
const QString kPatron = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

std::optional<QString> FechaServidor(bool bMensajes)
{
    if (const std::optional<QDateTime> reloj = RelojLogistica())
        return TextoFechaHora(*reloj);
    // The message is optional because FechaHoraActual() has a fallback and asks without it.
    if (bMensajes)
        MsgInfo(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")
                + MotivoServidor(Servidor::Logistica));
    return std::nullopt;
}

QString FechaHoraActual()
{
    // The computer's clock is read only when the back office's is not known.
    if (std::optional<QString> fecha = FechaServidor())
        return *std::move(fecha);
    return TextoFechaHora(QDateTime::currentDateTime());
}

QString TextoFechaHora(const QDateTime& momento)
{
    return momento.toString(kPatron);
}

} // namespace teskpos
