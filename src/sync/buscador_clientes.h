#pragma once
// The customers of the cards of the lines a synchronisation sends.
#include <QHash>
#include <QString>

#include "core/puntos.h"

namespace teskpos::sincro {

// The customer of each card, asked of the customer database once per card and
// site in a run. A card-less line has no customer (the defaults, no query). When
// the customer database cannot be reached, its message is shown once and every
// line goes up with the defaults.
class BuscadorClientes {
public:
    ClienteTarjeta Buscar(const QString& tarjeta, const QString& idLocal);

private:
    QHash<QString, ClienteTarjeta> conocidos_;
    bool intentado_ = false;
};

} // namespace teskpos::sincro
