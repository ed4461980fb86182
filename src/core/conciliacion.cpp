#include "core/conciliacion.h"

#include <QDateTime>

#include "core/estado.h"
#include "core/servidores.h"

namespace teskpos {

namespace {

// After a reconciliation that failed, the next try waits this long.
constexpr qint64 kEsperaTrasFalloMs = 5000;

Conciliacion& Registrada()
{
    static Conciliacion conciliar;
    return conciliar;
}

} // namespace

void RegistrarConciliacion(Conciliacion conciliar)
{
    Registrada() = std::move(conciliar);
}

bool IdentidadConciliada()
{
    return Estado().pbIdentidadConciliada;
}

void MarcarIdentidadConciliada(bool bConciliada)
{
    Estado().pbIdentidadConciliada = bConciliada;
    Estado().pnFalloConciliacionMs = 0;
}

bool ConciliarSiResponde()
{
    EstadoPrograma& e = Estado();
    if (e.pbIdentidadConciliada || !Registrada())
        return true; // done, or nothing to reconcile with in this program
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        return false;
    // Not again from inside itself (its statements may call back here), nor more
    // than once in a few seconds after it failed (each recording would ask again).
    static bool enCurso = false;
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    if (enCurso || (e.pnFalloConciliacionMs != 0 && ahora - e.pnFalloConciliacionMs < kEsperaTrasFalloMs))
        return false;
    enCurso = true;
    const bool ok = Registrada()();
    enCurso = false;
    if (!ok)
        Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
    return ok;
}

} // namespace teskpos
