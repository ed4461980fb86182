/*
 * Shares one program-wide set of start-up steps.
 */
#include "core/servicios_arranque.h"

namespace teskpos {

ServiciosArranque& ServiciosDeArranque()
{
    // Built on first call, so even static initialisers can register.
    static ServiciosArranque servicios;
    return servicios;
}

} // namespace teskpos
