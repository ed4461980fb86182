#include "reprint_void/reimpresion.h"

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "core/puntos.h"
#include "reprint_void/salida_impresion.h"
#include "reprint_void/ticket_reimpresion.h"

namespace teskpos {

CargaReimpresion CargarParaReimprimir(qint64 cOperCode, bool bParalela, bool bPropia)
{
    CargaReimpresion c;
    bool fallo = false;
    std::optional<TransaccionCargada> t = bParalela ? LeerParalela(cOperCode, &fallo) : LeerVenta(cOperCode, &fallo);
    if (fallo) {
        c.estado = EstadoCargaReimpresion::Fallo;
        return c;
    }
    if (!t) {
        c.estado = EstadoCargaReimpresion::NoExiste;
        return c;
    }
    if (bParalela) {
        // The desk's own ticket owed prints whatever befell its operation since.
        if (!bPropia && t->cEstado != QLatin1String("1")) {
            c.estado = EstadoCargaReimpresion::NoExiste;
            return c;
        }
        if (!bPropia && t->iTipoOperacion == kOperLIQPAD) {
            c.estado = EstadoCargaReimpresion::Liquidacion;
            return c;
        }
    } else {
        // A sales document with its product lines (not a void's mirror rows).
        const QString tipo = t->documento.cDocTipo;
        if (t->aLineas.empty() || (tipo != QLatin1String("01") && tipo != QLatin1String("02"))) {
            c.estado = EstadoCargaReimpresion::NoExiste;
            return c;
        }
        if (!EsTipoVenta(t->iTipoOperacion)) {
            c.estado = EstadoCargaReimpresion::NoVenta;
            return c;
        }
    }
    c.estado = EstadoCargaReimpresion::Cargada;
    c.transaccion = std::move(t);
    return c;
}

QString MensajeCargaReimpresion(EstadoCargaReimpresion estado)
{
    switch (estado) {
    case EstadoCargaReimpresion::NoExiste: return kMensajeNoExiste;
    case EstadoCargaReimpresion::Liquidacion: return kMensajeLiquidacion;
    case EstadoCargaReimpresion::NoVenta: return kMensajeNoVenta;
    default: return {};
    }
}

EstadoImpresion ImprimirReimpresion(const QString& texto, bool bParalela, qint64 cOperCode)
{
    const QString origen = bParalela ? kOrigenParalela : kOrigenVenta;
    if (cOperCode <= 0 || !TicketSaldadoPorReimpresion(origen, cOperCode))
        return ImprimirEnImpresoraDe(texto, bParalela ? 2 : 1, QString());
    return ImprimirEnImpresoraDe(
        texto, bParalela ? 2 : 1, QString(),
        [origen, cOperCode](bool bImpreso) {
            if (bImpreso)
                TicketAtendido(origen, cOperCode);
        },
        NotaTicketImpreso(origen, cOperCode));
}

bool AtenderTicketPendiente(const TicketPendiente& ticket)
{
    const bool bGuardado = !ticket.cClase.isEmpty();
    const bool bParalela = ticket.cOrigen == kOrigenParalela;
    if (!bGuardado && !bParalela && ticket.cOrigen != kOrigenVenta)
        return true; // only announced
    // Answered No, or not printed: still owed, offered again at the next start. A
    // ticket handed to the printer is noted by its print (its row goes then). One
    // that may have printed is reprinted only by a cashier who looked at the paper
    // and answers Yes: Enter answers No.
    if (!Dialogos().PreguntaSiNo(kPreguntaReimprimirPendiente, QStringLiteral("Reimpresión"), IconoMensaje::Pregunta,
                                 ticket.bImpresionEmpezada ? RespuestaDefecto::No : RespuestaDefecto::Si))
        return false;
    if (bGuardado) {
        ImprimirTicketGuardado(ticket);
        return false;
    }
    if (!bParalela) {
        AccesoSupervisor acceso;
        if (!SolicitarAutorizacion(acceso))
            return false;
    }
    const CargaReimpresion c = CargarParaReimprimir(ticket.cOperCode, bParalela, true);
    if (c.estado != EstadoCargaReimpresion::Cargada) {
        const QString mensaje = MensajeCargaReimpresion(c.estado);
        if (!mensaje.isEmpty())
            Dialogos().Mensaje(mensaje, IconoMensaje::Ninguno);
        // A document that cannot be reprinted any more is settled; a read that
        // failed leaves it for the next start.
        return c.estado != EstadoCargaReimpresion::Fallo;
    }
    const TransaccionCargada& t = *c.transaccion;
    // The points lines take the loyalty rule in force; no sales screen has loaded
    // it yet at start-up.
    if (!bParalela && !t.nTarjNumb.trimmed().isEmpty() && Estado().pnPuntImpo <= 0)
        CargarReglaPunto(false);
    const double tasa = TipoCambioDelDia(t.dFechaOperacion, false).value_or(0);
    ImprimirEnImpresoraDe(
        TextoReimpresion(DatosReimpresionDe(t, tasa)), bParalela ? 2 : 1, QString(),
        [origen = ticket.cOrigen, codigo = ticket.cOperCode](bool bImpreso) {
            if (bImpreso)
                TicketAtendido(origen, codigo);
            else
                TicketNoImpreso(origen, codigo);
        },
        NotaTicketImpreso(ticket.cOrigen, ticket.cOperCode));
    return false;
}

} // namespace teskpos
