/*
 * Hands a finished ticket text to its printer and settles the owed record by the outcome. Each
 * delivery passes through EntregarTicketGuardado, which marks the row as printing, sends the text
 * at once or through the queue, and closes with one step that notes the ticket as done or leaves
 * it owed with a message. EntregarTicketParalelo opens the drawer before that when the desk asks
 * for it. Reprints enter through the handler registered for a ticket class: it looks up the
 * document's current number, rebuilds the text with it and takes the same delivery path.
 */
#include "advance_sales/entrega_ticket.h"

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kSqlNumeroParalela =
    QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ?");

// Both conditions are needed: deferred printing switched on, and this printer in mode 1. The
// drawer and the ticket ask the same question, so both take the same route.
bool EnCola(short nImpresora)
{
    return ImpresionDiferida() && ModoImpresion(nImpresora) == 1;
}

// The document's series and number now: a parallel operation's from its own row
// (which follows its number), else those its ticket owed followed.
std::pair<QString, qint64> NumeroDelDocumento(const TicketPendiente& t)
{
    std::pair<QString, qint64> numero{t.cDocSerie, t.cDocCodigo};
    if (t.cOrigen != kOrigenParalela)
        return numero;
    clsRecordset rs;
    // A failed query and a missing row end the same way: the reprint goes on with the number kept
    // in the ticket, and the log says so.
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNumeroParalela, {t.cOperCode}, rs, false) || rs.Vacio()) {
        GrabarLog(QStringLiteral("La operación ") + QString::number(t.cOperCode)
                  + QStringLiteral(" no está en la caja: su ticket se imprime con el número que guardó"));
        return numero;
    }
    numero.first = NuloACadena(rs[QStringLiteral("cDocSerie")]);
    numero.second = rs[QStringLiteral("cDocCodigo")].toLongLong();
    return numero;
}

// A ticket of a class printed again: its text built for the document's number now.
bool ImprimirDeNuevo(const TicketPendiente& t, short nImpresora, const QString& sDocumento,
                     const std::function<QString(const QString& sSerie, qint64 nNumero)>& armar)
{
    // Read once and used for both the text and the failure message, so the two name the same
    // number.
    const auto [sSerie, nNumero] = NumeroDelDocumento(t);
    // A queued ticket counts as true here although its outcome is not known yet; if it fails
    // later, the closing step reports it.
    return EntregarTicketGuardado(t.cOrigen, t.cOperCode, armar(sSerie, nNumero), nImpresora,
                                  MensajeTicketVentaFuturaNoImpreso(sDocumento, sSerie, nNumero), t.cOperCode)
           != ImpresionTicketFull::Fallido;
}

} // namespace

QString MensajeTicketVentaFuturaNoImpreso(const QString& sDocumento, const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("El documento ") + sDocumento + QLatin1Char(' ') + sSerie + QLatin1Char('-')
           + NumeroTicketFull(nNumero)
           + QStringLiteral(" quedó registrado, pero el ticket no se pudo imprimir: se ofrecerá imprimirlo al iniciar"
                            " de nuevo el programa.");
}

ImpresionTicketFull EntregarTicketGuardado(const QString& cOrigen, qint64 nCodigo, const QString& sTicket,
                                           short nImpresora, const QString& sNoImpreso, qint64 nTrabajo)
{
    // Comes before both routes, so that the closing step always finds the row already marked.
    TicketEnImpresion(cOrigen, nCodigo);
    // Captures copies, not references, because a queued job can finish after this function has
    // returned.
    const auto fin = [cOrigen, nCodigo, sNoImpreso](bool bImpreso) {
        if (bImpreso) {
            TicketAtendido(cOrigen, nCodigo);
            return;
        }
        TicketNoImpreso(cOrigen, nCodigo);
        Dialogos().Mensaje(sNoImpreso, IconoMensaje::Exclamacion);
    };
    if (EnCola(nImpresora)) {
        EncolarTicketFull(sTicket, nImpresora, nTrabajo, fin, NotaTicketImpreso(cOrigen, nCodigo));
        return ImpresionTicketFull::EnCola;
    }
    // On the direct route only the sending part of the note is handed over; the closing step runs
    // here as soon as the result is known.
    const ImpresionTicketFull impresion =
        ImprimirTicketFull(sTicket, nImpresora, nTrabajo, NotaTicketImpreso(cOrigen, nCodigo).alEnviar);
    fin(impresion != ImpresionTicketFull::Fallido);
    return impresion;
}

ImpresionTicketFull EntregarTicketParalelo(const QString& sDocumento, const QString& sTicket, qint64 nOperCode,
                                           const QString& sSerie, qint64 nNumero)
{
    const EstadoPrograma& e = Estado();
    if (LeerConfig(kSeccionParametros, QStringLiteral("GAVETA"), e.psRutaConfig).trimmed().toUpper()
        == QStringLiteral("S")) {
        SeleccionarImpresora(e.kPAR_IMPRESORA);
        const QString modelo = LeerConfig(kSeccionParametros, QStringLiteral("PRINTER"), e.psRutaConfig);
        // The drawer follows the ticket's route. With printer 2 on the queue, its opening is
        // queued ahead of the ticket, which keeps the order of drawer first, ticket second.
        if (EnCola(2))
            AbrirGavetaEnCola(modelo, 1);
        else
            AbrirGaveta(modelo, 1);
    }
    return EntregarTicketGuardado(kOrigenParalela, nOperCode, sTicket, 2,
                                  MensajeTicketVentaFuturaNoImpreso(sDocumento, sSerie, nNumero), nOperCode);
}

void RegistrarClaseTicketVentaFutura(
    const QString& cClase, short nImpresora, std::function<QString(const QJsonObject& datos)> documento,
    std::function<QString(const QJsonObject& datos, const QString& sSerie, qint64 nNumero)> texto)
{
    // The handler outlives this call, so it owns the two functions, moved into it. The inner
    // lambda may hold references because ImprimirDeNuevo uses it before returning.
    RegistrarClaseTicket(cClase, [nImpresora, documento = std::move(documento),
                                  texto = std::move(texto)](const TicketPendiente& t) {
        return ImprimirDeNuevo(t, nImpresora, documento(t.datos), [&](const QString& sSerie, qint64 nNumero) {
            return texto(t.datos, sSerie, nNumero);
        });
    });
}

} // namespace teskpos
