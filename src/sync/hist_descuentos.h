#pragma once
// The record the desk keeps of each discounted line it sends (Histdescuentos).
#include <QString>
#include <QVariant>

#include "core/clsDBAdmin.h"

namespace teskpos::sincro {

// The Histdescuentos record of a discounted line: false when it could not be
// written (its message shown).
bool GrabarHistDescuento(clsConexion& local, const QVariant& fecha, const QString& serie, const QString& numero,
                         const QString& producto, const QVariant& descuento, const QString& anulado);

} // namespace teskpos::sincro
