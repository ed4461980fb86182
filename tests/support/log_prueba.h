#pragma once
// The day's log of the test's program folder, as the program writes it (Latin-1).
#include <QFile>
#include <QString>

#include "core/utilidades.h"

namespace prueba {

inline QString LogDelDia()
{
    QFile f(teskpos::RutaLog(teskpos::AhoraLog().date()));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace prueba
