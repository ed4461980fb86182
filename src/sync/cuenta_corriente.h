#pragma once
// The documents of the desk that the back office's current accounts hold.
#include <QSet>
#include <QString>

#include "core/clsDBAdmin.h"

namespace teskpos::sincro {

// The documents (series and six-digit number) of the desk found in the back
// office's current accounts among `documentos` ("serie" "|" "número").
QSet<QString> DocumentosEnCuentaCorriente(clsConexion& cnn, const QString& sCaja, const QSet<QString>& documentos);
// The same, every document of the desk in the current accounts within `series`.
QSet<QString> DocumentosEnCuentaCorrienteDeSeries(clsConexion& cnn, const QString& sCaja, const QSet<QString>& series);
inline QString ClaveDocumento(const QString& serie, const QString& numero)
{
    return serie + QLatin1Char('|') + numero;
}

} // namespace teskpos::sincro
