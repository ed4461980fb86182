#pragma once
// Reprinting the ticket of a recorded sale or live parallel operation: what the
// reprint window loads, and how the reprint is printed.
//
// The reprint reads the local tables only (and the customer database for the
// holder's points); it writes no row, takes no print correlative and leaves the
// numbering and the cash day as they were. A sale is reprinted on printer 1, a
// parallel operation on printer 2, by that printer's print mode
// (salida_impresion.h); the raw job takes the default job name.
#include <QString>
#include <optional>

#include "core/tickets_pendientes.h"
#include "reprint_void/transaccion.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

enum class EstadoCargaReimpresion {
    Cargada,
    NoExiste,    // kMensajeNoExiste
    Liquidacion, // kMensajeLiquidacion: a LIQPAD is not reprinted here
    NoVenta,     // kMensajeNoVenta
    Fallo        // a query failed (its message has been shown)
};

struct CargaReimpresion {
    EstadoCargaReimpresion estado = EstadoCargaReimpresion::NoExiste;
    std::optional<TransaccionCargada> transaccion;
};

// Loads a sale document (factura or boleta, of any period, voided or not) or a
// live parallel operation. With bPropia (the desk's own ticket owed since its
// recording) a parallel operation is loaded whatever its state and kind (a LIQPAD,
// a note or payment a liquidation settled since).
CargaReimpresion CargarParaReimprimir(qint64 cOperCode, bool bParalela, bool bPropia = false);

// The message of a refused load ("" for Cargada and Fallo).
QString MensajeCargaReimpresion(EstadoCargaReimpresion estado);

// Prints a reprint: printer 2 for a parallel operation, printer 1 otherwise. The
// reprint of transaction `cOperCode` whose ticket is still owed (one a stop kept
// from printing, not kept whole: TicketSaldadoPorReimpresion) is noted as that
// ticket's print, so no start offers it again.
EstadoImpresion ImprimirReimpresion(const QString& texto, bool bParalela, qint64 cOperCode = 0);

// Start-up, for a ticket a stop kept from printing (registered with
// EstablecerAtencionTicketPendiente): asks "¿Desea reimprimir el ticket ahora?"
// (Yes by default; No for a ticket that may have printed, whose paper the cashier
// looks at first); a sale's reprint asks a supervisor, as the quick screen does;
// then the reprint of the document is printed (a card sale's points lines with
// the loyalty rule in force, read first when no sales screen has loaded it yet),
// noted as the ticket's print. A ticket kept whole prints as it was built
// (ImprimirTicketGuardado), no supervisor asked. A ticket is attended only once
// handed to the printer: answered No, refused by the supervisor or not printed,
// it is offered again at the next start. True (settled) for a document that can
// no longer be reprinted, and for printouts of voids, which are only announced.
bool AtenderTicketPendiente(const TicketPendiente& ticket);
inline const QString kPreguntaReimprimirPendiente = QStringLiteral("¿Desea reimprimir el ticket ahora?");

} // namespace teskpos
