#include "core/conciliacion.h"

#include <QDateTime>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"

namespace teskpos {

const QString kMensajeCajaCerrada =
    QStringLiteral("La caja se encuentra cerrada, debe aperturarla para empezar \nregistrar operaciones.");

namespace {

// After a reconciliation that failed, the next try waits this long.
constexpr qint64 kEsperaTrasFalloMs = 5000;

Conciliacion& Registrada()
{
    static Conciliacion conciliar;
    return conciliar;
}

bool gEnCurso = false;
QString gUltimoFallo;
int gRetenciones = 0;

} // namespace

ConciliacionEnCurso::ConciliacionEnCurso()
    : tomada_(!gEnCurso)
{
    gEnCurso = true;
}

ConciliacionEnCurso::~ConciliacionEnCurso()
{
    if (tomada_)
        gEnCurso = false;
}

bool ConciliacionEnCurso::Activa()
{
    return gEnCurso;
}

ConciliacionRetenida::ConciliacionRetenida()
{
    ++gRetenciones;
}

ConciliacionRetenida::~ConciliacionRetenida()
{
    --gRetenciones;
}

bool ConciliacionRetenida::Activa()
{
    return gRetenciones > 0;
}

void RegistrarConciliacion(Conciliacion conciliar)
{
    const bool registrada = static_cast<bool>(conciliar);
    Registrada() = std::move(conciliar);
    if (!registrada) {
        AlResponderServidor({});
        return;
    }
    AlResponderServidor([](Servidor servidor) {
        if (servidor == Servidor::Logistica)
            ConciliarEnSegundoPlano();
    });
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

QString UltimoFalloConciliacion()
{
    return gUltimoFallo;
}

void AnotarFalloConciliacion(const QString& motivo)
{
    gUltimoFallo = motivo;
}

bool ConciliarSiResponde()
{
    EstadoPrograma& e = Estado();
    if (e.pbIdentidadConciliada || !Registrada())
        return true; // done, or nothing to reconcile with in this program
    if (ConciliacionEnCurso::Activa() || AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        return false;
    // Not more than once in a few seconds after it failed (each recording would
    // ask again).
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    if (e.pnFalloConciliacionMs != 0 && ahora - e.pnFalloConciliacionMs < kEsperaTrasFalloMs)
        return false;
    const bool ok = Registrada()();
    if (!ok)
        Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
    return ok;
}

bool ConciliarAntesDeGrabar()
{
    ConciliarSiResponde();
    if (!Estado().psTurno.trimmed().isEmpty())
        return true;
    Dialogos().Mensaje(kMensajeCajaCerrada, IconoMensaje::Ninguno);
    return false;
}

void ConciliarEnSegundoPlano()
{
    if (ConciliacionRetenida::Activa() || CnnLocal().EnTransaccion()
        || Estado().pcnnLogistica.EnTransaccion())
        return;
    ConciliarSiResponde();
}

} // namespace teskpos
