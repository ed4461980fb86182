/*
 * Prints a text on one of two printers, in the mode configured for that printer, and reports the
 * outcome through the return value and alTerminar. The wanted printer is borrowed for an inner
 * scope, so the earlier one, if it had a name, is selected again even when printing throws. A
 * queued job returns EnCola at once and leaves the outcome to the queue's callback.
 */
#include "reprint_void/salida_impresion.h"

#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/impresion.h"

namespace teskpos {

namespace {

// Selects a printer for the length of a scope.
class ImpresoraPrestada {
public:
    explicit ImpresoraPrestada(const QString& nombre)
        : anterior_(ImpresoraActual().nombre)
    {
        SeleccionarImpresora(nombre);
    }
    ~ImpresoraPrestada()
    {
        // With no earlier name there is nothing to go back to, and the borrowed printer stays
        // selected.
        if (!anterior_.isEmpty())
            SeleccionarImpresora(anterior_);
    }
    ImpresoraPrestada(const ImpresoraPrestada&) = delete;
    ImpresoraPrestada& operator=(const ImpresoraPrestada&) = delete;

private:
    QString anterior_;
};

} // namespace

EstadoImpresion ImprimirEnImpresoraDe(const QString& texto, short nImpresora, const QString& nombreTrabajo,
                                      std::function<void(bool impreso)> alTerminar, NotasImpresion notas)
{
    const EstadoPrograma& e = Estado();
    const bool principal = nImpresora == 1;
    const short modo = principal ? e.pnFlagCortaPapel : e.pnFlagCortaPapelALT;
    EstadoImpresion estado = EstadoImpresion::SinImprimir;
    {
        ImpresoraPrestada impresora(principal ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);
        switch (modo) {
        case 0:
            estado = ImprimirEnImpresoraAvisando(texto + QStringLiteral("\r\n \r\n "), notas.alEnviar)
                         ? EstadoImpresion::Impreso
                         : EstadoImpresion::Fallido;
            break;
        case 1:
            if (ImpresionDiferida()) {
                // The job's destination is that of the printer selected now.
                ImprimirTextoEnCola(
                    texto, principal ? 1 : 2, nombreTrabajo,
                    [alTerminar](bool impreso) {
                        if (alTerminar)
                            alTerminar(impreso);
                    },
                    std::move(notas));
                // Leaves before the common call below, so alTerminar is not also run here with an
                // outcome still unknown.
                return EstadoImpresion::EnCola;
            }
            estado = ImprimirTexto(texto, principal ? 1 : 2, nombreTrabajo, notas.alEnviar) ? EstadoImpresion::Impreso
                                                                             : EstadoImpresion::Fallido;
            break;
        default:
            break;
        }
    }
    // The borrowed printer has been given back by now. Anything but Fallido counts as true: mode
    // 2, say, prints nothing, returns SinImprimir and still passes true.
    if (alTerminar)
        alTerminar(estado != EstadoImpresion::Fallido);
    return estado;
}

} // namespace teskpos
