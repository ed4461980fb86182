#include "core/estado.h"

#include <QCoreApplication>
#include <memory>

#include "core/conciliacion.h"

namespace teskpos {

namespace {
std::unique_ptr<EstadoPrograma>& Instancia()
{
    static std::unique_ptr<EstadoPrograma> estado = std::make_unique<EstadoPrograma>();
    return estado;
}

// The connections go before the application does: the database drivers are
// gone by the time static objects are destroyed.
void CerrarConexiones()
{
    EstadoPrograma& e = *Instancia();
    e.pclsDBAdmin.CerrarBD(e.pcnnCliente);
    e.pclsDBAdmin.CerrarBD(e.pcnnLogistica);
    e.pclsDBAdmin.CerrarBD(e.pcnnLocal);
}
} // namespace

EstadoPrograma& Estado()
{
    static bool rutinaFinal = false;
    if (!rutinaFinal && QCoreApplication::instance()) {
        qAddPostRoutine(CerrarConexiones);
        rutinaFinal = true;
    }
    return *Instancia();
}

void ReiniciarEstado()
{
    Instancia() = std::make_unique<EstadoPrograma>();
    // The reconciliation is registered by the synchronisation of each run, and
    // the start's catch-up owes nothing yet.
    RegistrarConciliacion({});
    AdeudarNumeracionImpresa({});
}

} // namespace teskpos
