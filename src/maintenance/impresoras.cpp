/*
 * Reads, checks and stores the configuration of the two printers. The shared program state is the
 * source for reads, while a save goes through the mode checks, then the database, then that same
 * state. Nothing is cached here, so each read reflects the state at that moment.
 */
#include "maintenance/impresoras.h"

#include "core/clsDBAdmin.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"

namespace teskpos {

namespace {

// There is no WHERE clause because the table holds a single row. The values are bound by position:
// both names first, then both modes.
const QString kSqlGrabar = QStringLiteral(
    "UPDATE Configuracion SET sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = ?, nFlagCortaPapelALT = ?");

// A printer without a name is stored as an empty name, never as Null.
QString Nombre(const QString& nombre)
{
    return nombre.isNull() ? QStringLiteral("") : nombre;
}

bool ModoValido(short modo)
{
    return modo == 0 || modo == 1;
}

} // namespace

ConfigImpresoras ImpresorasActuales()
{
    const EstadoPrograma& e = Estado();
    return {e.kPAR_IMPRESORA, e.kPAR_IMPRESORA_ALTERNA, e.pnFlagCortaPapel, e.pnFlagCortaPapelALT};
}

bool DestinoDirectoValido(const QString& nombre)
{
    // Looking like a raw destination is not enough; the name must also resolve to a port of a
    // usable type.
    return EsDestinoCrudo(nombre) && ResolverPuerto(nombre).tipo != DestinoImpresion::Tipo::Invalido;
}

bool GrabarImpresoras(const ConfigImpresoras& c)
{
    if (!ModoValido(c.nFlagCortaPapel) || !ModoValido(c.nFlagCortaPapelALT)) {
        MsgInfo(kMsgModoImpresionNoValido);
        return false;
    }
    if ((EsDestinoCrudo(c.sImpresora) && c.nFlagCortaPapel != 1)
        || (EsDestinoCrudo(c.sImpresoraAlterna) && c.nFlagCortaPapelALT != 1)) {
        MsgInfo(kMsgDestinoSoloDirecto);
        return false;
    }
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGrabar,
                                     {Nombre(c.sImpresora), Nombre(c.sImpresoraAlterna), c.nFlagCortaPapel, c.nFlagCortaPapelALT},
                                     true))
        return false;
    // Reached only after the UPDATE succeeded, so a failed write leaves the state as it was.
    EstadoPrograma& e = Estado();
    e.kPAR_IMPRESORA = c.sImpresora;
    e.kPAR_IMPRESORA_ALTERNA = c.sImpresoraAlterna;
    e.pnFlagCortaPapel = c.nFlagCortaPapel;
    e.pnFlagCortaPapelALT = c.nFlagCortaPapelALT;
    return true;
}

} // namespace teskpos
