/*
 * Opens the cash drawer if the desk is set up for it, then sends the ticket to printer 2, either
 * at once or through the queue. Both routes end in the same closing step, which warns of a failed
 * print and marks the ticket attended.
 */
#include "advance_sales/consumption/entrega_ticket.h"

#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/tickets_pendientes.h"
#include "sales/full/registro_full.h"

namespace teskpos {

ImpresionTicketFull EntregarTicketParalelo(const QString& sTicket, qint64 nOperCode, const QString& sSerie,
                                           qint64 nNumero)
{
    const EstadoPrograma& e = Estado();
    // Decided once, so the drawer and the ticket take the same route.
    const bool bEnCola = ImpresionDiferida() && ModoImpresion(2) == 1;
    if (LeerConfig(kSeccionParametros, QStringLiteral("GAVETA"), e.psRutaConfig).trimmed().toUpper()
        == QStringLiteral("S")) {
        SeleccionarImpresora(e.kPAR_IMPRESORA);
        const QString modelo = LeerConfig(kSeccionParametros, QStringLiteral("PRINTER"), e.psRutaConfig);
        if (bEnCola)
            AbrirGavetaEnCola(modelo, 1);
        else
            AbrirGaveta(modelo, 1);
    }
    // The captures are copies because the queue may run this after the function has returned
    // EnCola.
    const auto atendido = [nOperCode, sSerie, nNumero](bool bImpreso) {
        if (!bImpreso)
            Dialogos().Mensaje(MensajeTicketFullNoImpreso(sSerie, nNumero), IconoMensaje::Exclamacion);
        TicketAtendido(kOrigenParalela, nOperCode);
    };
    if (bEnCola) {
        EncolarTicketFull(sTicket, 2, nOperCode, atendido);
        return ImpresionTicketFull::EnCola;
    }
    const ImpresionTicketFull impresion = ImprimirTicketFull(sTicket, 2, nOperCode);
    atendido(impresion != ImpresionTicketFull::Fallido);
    return impresion;
}

} // namespace teskpos
