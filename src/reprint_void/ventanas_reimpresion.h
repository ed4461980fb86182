#pragma once
// How the sales screens and start-up reach the reprint and void windows.
//
// The quick sales screen opens the reprint window on its key 42 after a supervisor
// has authorised it, and the void window on its key 45; the full sales screen
// opens the reprint window on its "&Imprimir Tickets" command (no authorisation)
// and the void window when its sale kind "ANULAR TRANSACCION" is chosen (the void
// window asks the supervisor itself). Both set nothing else and read nothing back.
#include <QString>

class QWidget;

namespace teskpos {

// Shows the reprint window modal; `idLocal` is the site of the opener's customer
// card (trimmed, possibly empty).
void MostrarReimpresion(const QString& idLocal, QWidget* padre);

// Shows the void window modal.
void MostrarAnulaTransaccion(QWidget* padre);

// Start-up: a ticket a stop kept from printing is offered for reprint when it is
// announced (tickets_pendientes.h); the works a void owes the servers are
// registered; the sales screens open these windows through the registered
// entries (mainwin/ventanas.h).
void RegistrarReimpresionAnulacion();

} // namespace teskpos
