#pragma once
// Printing a text of the reprint and void windows on printer 1 (the main one) or
// printer 2 (the alternate one), by that printer's print mode:
//   0  through the printer object: the text, then two lines holding one blank;
//   1  a raw job for that printer, named `nombreTrabajo` ("" : the default name);
//   any other mode prints nothing.
// The printer is selected for this print only: the printer object goes back to the
// printer selected before, so that a sales screen that opened the window keeps
// printing its tickets where it did.
//
// While the program runs its print queue (cola_impresion.h), a raw job goes
// through it like the sales tickets (one worker sends every ticket, one after the
// other): the answer is EnCola and the outcome comes later, on the window's thread.
// `alTerminar` (when given) runs with the outcome: false after a failure has been
// shown, true otherwise (printed, or nothing to print in another mode); at once
// when the text is printed at once.
#include <QString>
#include <functional>

#include "core/cola_impresion.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

// `notas` are the marks of an owed printout (tickets_pendientes.h:
// NotaTicketImpreso): on the print worker for a queued job; printed at once, its
// `alEnviar` runs right before the text goes to the printer, and `alTerminar`
// notes the rest.
EstadoImpresion ImprimirEnImpresoraDe(const QString& texto, short nImpresora, const QString& nombreTrabajo,
                                      std::function<void(bool impreso)> alTerminar = {}, NotasImpresion notas = {});

} // namespace teskpos
