#include "core/fecha_servidor.h"

#include <QDateTime>

#include "core/dialogos.h"
#include "core/servidores.h"

namespace teskpos {

namespace {
const QString kPatron = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

std::optional<QString> FechaServidor(bool bMensajes)
{
    if (const std::optional<QDateTime> reloj = RelojLogistica())
        return TextoFechaHora(*reloj);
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
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    // Years of four digits; any other (or an invalid moment) as Qt writes it.
    if (!dia.isValid() || !hora.isValid() || dia.year() < 1000 || dia.year() > 9999)
        return momento.toString(kPatron);
    char16_t texto[19];
    const auto poner = [&texto](int desde, int valor, int cifras) {
        for (int i = desde + cifras - 1; i >= desde; --i, valor /= 10)
            texto[i] = static_cast<char16_t>(u'0' + valor % 10);
    };
    poner(0, dia.year(), 4);
    texto[4] = u'-';
    poner(5, dia.month(), 2);
    texto[7] = u'-';
    poner(8, dia.day(), 2);
    texto[10] = u' ';
    poner(11, hora.hour(), 2);
    texto[13] = u':';
    poner(14, hora.minute(), 2);
    texto[16] = u':';
    poner(17, hora.second(), 2);
    return QString(reinterpret_cast<const QChar*>(texto), 19);
}

} // namespace teskpos
