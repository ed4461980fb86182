#pragma once
// Printing a text of the reprint and void windows on printer 1 (the main one) or
// printer 2 (the alternate one), by that printer's print mode:
//   0  through the printer object: the text, then two lines holding one blank;
//   1  a raw job for that printer, named `nombreTrabajo` ("" : the default name);
//   any other mode prints nothing.
// The printer is selected for this print only: the printer object goes back to the
// printer selected before, so that a sales screen that opened the window keeps
// printing its tickets where it did.
#include <QString>

#include "sales/quick/ticket_rapido.h"

namespace teskpos {

EstadoImpresion ImprimirEnImpresoraDe(const QString& texto, short nImpresora, const QString& nombreTrabajo);

} // namespace teskpos
