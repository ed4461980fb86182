/*
 * Turns database fields and doubles into qint64. Text goes through NuloACadena and formato::Val,
 * while EnteroTruncado asks EsEntero first, because a Double cannot hold each whole number beyond
 * 2^53.
 */
#include "core/valores.h"

#include <cmath>

#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

qint64 Entero(const QVariant& valor)
{
    return static_cast<qint64>(std::llround(formato::Val(NuloACadena(valor))));
}

qint64 Entero(double valor)
{
    return static_cast<qint64>(std::llround(valor));
}

bool EsEntero(const QVariant& valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // A Null column can still carry a whole-number type, so the type alone does not prove a
        // value.
        return !valor.isNull();
    default:
        return false;
    }
}

qint64 EnteroTruncado(const QVariant& valor)
{
    if (EsEntero(valor))
        return valor.toLongLong();
    if (valor.metaType().id() == QMetaType::Double && !valor.isNull())
        return static_cast<qint64>(valor.toDouble());
    return static_cast<qint64>(formato::Val(NuloACadena(valor)));
}

} // namespace teskpos
