#pragma once
// The pieces of a ticket's data as a ticket kept whole holds them
// (core/tickets_pendientes.h): texts as they are, figures as JSON numbers (each
// comes back as the same double), the clock with its milliseconds and the locale
// by its name, so that the ticket built again from them is the same text.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

namespace teskpos::datos_ticket {

inline QJsonValue DeMomento(const QDateTime& momento)
{
    return momento.toString(Qt::ISODateWithMs);
}

inline QDateTime Momento(const QJsonValue& valor)
{
    return QDateTime::fromString(valor.toString(), Qt::ISODateWithMs);
}

inline QJsonValue DeIdioma(const QLocale& idioma)
{
    return idioma.name();
}

inline QLocale Idioma(const QJsonValue& valor)
{
    return QLocale(valor.toString());
}

inline QJsonValue DeTextos(const QStringList& textos)
{
    return QJsonArray::fromStringList(textos);
}

inline QStringList Textos(const QJsonValue& valor)
{
    QStringList textos;
    for (const QJsonValue& v : valor.toArray())
        textos << v.toString();
    return textos;
}

// A field of an object.
inline QString Texto(const QJsonObject& o, const char* clave)
{
    return o.value(QLatin1String(clave)).toString();
}
inline double Numero(const QJsonObject& o, const char* clave)
{
    return o.value(QLatin1String(clave)).toDouble();
}
inline qint64 Entero(const QJsonObject& o, const char* clave)
{
    return o.value(QLatin1String(clave)).toInteger();
}
inline bool Logico(const QJsonObject& o, const char* clave)
{
    return o.value(QLatin1String(clave)).toBool();
}

} // namespace teskpos::datos_ticket
