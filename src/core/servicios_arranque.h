#pragma once
// What start-up runs of the parts of the program above the core, registered by
// those parts (as the closing's steps are, mainwin/cierre_caja.h): the
// synchronisation registers its two steps (RegistrarSincronizacion). A step that
// nobody registered is skipped.
#include <functional>

namespace teskpos {

struct ServiciosArranque {
    // Step 12: document numbers issued elsewhere (before the printers are read).
    std::function<void()> RecuperarNumeracion;
    // Step 15: the synchronisation with master download (after the printers and
    // the work owed, before the splash).
    std::function<void()> Sincronizar;
};

ServiciosArranque& ServiciosDeArranque();

} // namespace teskpos
