#include "reprint_void/salida_impresion.h"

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
        if (!anterior_.isEmpty())
            SeleccionarImpresora(anterior_);
    }
    ImpresoraPrestada(const ImpresoraPrestada&) = delete;
    ImpresoraPrestada& operator=(const ImpresoraPrestada&) = delete;

private:
    QString anterior_;
};

} // namespace

EstadoImpresion ImprimirEnImpresoraDe(const QString& texto, short nImpresora, const QString& nombreTrabajo)
{
    const EstadoPrograma& e = Estado();
    const bool principal = nImpresora == 1;
    ImpresoraPrestada impresora(principal ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);
    switch (principal ? e.pnFlagCortaPapel : e.pnFlagCortaPapelALT) {
    case 0:
        return ImprimirEnImpresora(texto + QStringLiteral("\r\n \r\n ")) ? EstadoImpresion::Impreso
                                                                          : EstadoImpresion::Fallido;
    case 1:
        return ImprimirTexto(texto, principal ? 1 : 2, nombreTrabajo) ? EstadoImpresion::Impreso
                                                                       : EstadoImpresion::Fallido;
    default:
        return EstadoImpresion::SinImprimir;
    }
}

} // namespace teskpos
