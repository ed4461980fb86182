#pragma once
// The lock that keeps a desk to one run against the back office.
#include <QString>

#include "core/clsDBAdmin.h"

namespace teskpos::sincro {

// One run of a desk at a time against the back office, from any process or PC: a
// lock of the back office's own on the desk's code (an advisory lock of the
// session), taken by a synchronisation run and by a day sent again, released when
// they end or when their connection goes. A second run of the desk does not wait:
// it is refused (MensajeCajaOcupada) and sends nothing.
class BloqueoCaja {
public:
    BloqueoCaja(clsConexion& cnn, const QString& sCaja);
    ~BloqueoCaja();
    BloqueoCaja(const BloqueoCaja&) = delete;
    BloqueoCaja& operator=(const BloqueoCaja&) = delete;

    // True when this run holds the desk's lock.
    bool Tomado() const { return tomado_; }

private:
    clsConexion& cnn_;
    QString sCaja_;
    bool tomado_ = false;
};

// "La caja <desk> se está sincronizando en este momento ..."
QString MensajeCajaOcupada(const QString& sCaja);

} // namespace teskpos::sincro
