/*
 * Turns the data of one payment on account into the text of its printed ticket, and carries the
 * same data through JSON so that a ticket kept as owed can be printed again. The JSON writer and
 * reader mirror each other key by key, and a reprint runs the restored struct through the same
 * text builder. No state is kept here beyond the handlers that RegistrarTicketPagoGuardado
 * registers, which must happen before a kept ticket can be rebuilt.
 */
#include "advance_sales/payments/ticket_pago.h"

#include <QStringList>

#include "advance_sales/datos_ticket.h"
#include "advance_sales/entrega_ticket.h"
#include "core/json_texto.h"
#include "core/formato.h"
#include "core/impresion.h"

namespace teskpos {

using namespace formato;

QString TextoTicketPago(const DatosTicketPago& d)
{
    const QString titulo = d.bPADE ? QStringLiteral("PADE") : QStringLiteral("PADV");
    // One entry is one printed line and an empty entry a blank one, since the join at the end only
    // puts CR LF between entries.
    QStringList l;
    l << QString() << QString();
    // With neither a code nor a name the block and its blank line drop out, so the number line
    // follows the two opening blanks directly. With a code, the name line is printed even when the
    // name is empty.
    if (!d.sTarjeta.trimmed().isEmpty()) {
        l << QStringLiteral(" COD.TARJ.: ") + d.sTarjeta + QStringLiteral(" ");
        l << QStringLiteral(" NOMBRE: ") + d.sCliente;
        l << QString();
    } else if (!d.sCliente.trimmed().isEmpty()) {
        l << QStringLiteral(" NOMBRE: ") + d.sCliente.trimmed().toUpper();
        l << QString();
    }
    l << QStringLiteral(" TK NRO: ") + d.sSerie + QStringLiteral("-") + Formato(static_cast<double>(d.nNumero), QStringLiteral("000000"))
             + QStringLiteral(" NS:") + d.sSerieImpresora;
    l << Centrar(titulo, kAnchoCentrado);
    l << QString() << QString();
    l << RayaTicket();
    const QString forma = d.bPADE ? d.sFormaPago : d.sFormaPago.toUpper();
    l << RellenarDerecha(QStringLiteral(" ") + forma, 19)
             + CampoMonto(d.nMonto, QStringLiteral("0.00"), 19, d.bDolares ? QStringLiteral("US$ ") : QStringLiteral("S/. "));
    l << QString() << QString();
    // The label is 21 characters, so two blanks pad it to 23 and the amount's 15 end the line at
    // column 38. The balance is in soles even when bDolares put US$ on the amount above.
    l << RellenarDerecha(QStringLiteral("  Saldo x pagar (S/) "), 23) + CampoMonto(d.nSaldo, QStringLiteral("0.00"), 15);
    l << QStringLiteral("  Ref: ") + d.sTipoDocumento + QStringLiteral(" ") + d.sSerieDoc.trimmed() + QStringLiteral("-")
             + d.sNroDoc.trimmed();
    l << QString();
    l << Espacios(9) + FormatoFecha(d.momento, QStringLiteral("(ddd) dd/mm/yyyy "), d.idioma)
             + FormatoFecha(d.momento, QStringLiteral("hh:mm"), d.idioma);
    if (d.bAcceso)
        l << QStringLiteral("       SUPERVISOR: ") + d.sSupervisor;
    l << Espacios(3) + Izquierda(d.sUsuario, 10) + QStringLiteral("  Cj:") + d.sCaja + QStringLiteral(" T:") + d.sTurno
             + QStringLiteral(" v") + d.sVersion;
    l << QStringLiteral("         Correlativo: ") + d.sCorrelativo;
    return l.join(QStringLiteral("\r\n"));
}

QByteArray TextoJsonTicketPago(const DatosTicketPago& d)
{
    // A field the ticket prints needs its line here and one under the same key in
    // TicketPagoDeJson; missing from either, the reprint could differ from the first ticket.
    return ObjetoJson()
        .Texto("sTarjeta", d.sTarjeta)
        .Texto("sCliente", d.sCliente)
        .Texto("sSerie", d.sSerie)
        .Entero("nNumero", d.nNumero)
        .Texto("sSerieImpresora", d.sSerieImpresora)
        .Logico("bPADE", d.bPADE)
        .Texto("sFormaPago", d.sFormaPago)
        .Logico("bDolares", d.bDolares)
        .Numero("nMonto", d.nMonto)
        .Numero("nSaldo", d.nSaldo)
        .Texto("sTipoDocumento", d.sTipoDocumento)
        .Texto("sSerieDoc", d.sSerieDoc)
        .Texto("sNroDoc", d.sNroDoc)
        .Logico("bAcceso", d.bAcceso)
        .Texto("sSupervisor", d.sSupervisor)
        .Texto("sUsuario", d.sUsuario)
        .Texto("sCaja", d.sCaja)
        .Texto("sTurno", d.sTurno)
        .Texto("sVersion", d.sVersion)
        .Texto("momento", datos_ticket::DeMomento(d.momento).toString())
        .Texto("idioma", datos_ticket::DeIdioma(d.idioma).toString())
        .Texto("sCorrelativo", d.sCorrelativo)
        .Terminar();
}

DatosTicketPago TicketPagoDeJson(const QJsonObject& o)
{
    using namespace datos_ticket;
    DatosTicketPago d;
    d.sTarjeta = Texto(o, "sTarjeta");
    d.sCliente = Texto(o, "sCliente");
    d.sSerie = Texto(o, "sSerie");
    d.nNumero = Entero(o, "nNumero");
    d.sSerieImpresora = Texto(o, "sSerieImpresora");
    d.bPADE = Logico(o, "bPADE");
    d.sFormaPago = Texto(o, "sFormaPago");
    d.bDolares = Logico(o, "bDolares");
    d.nMonto = Numero(o, "nMonto");
    d.nSaldo = Numero(o, "nSaldo");
    d.sTipoDocumento = Texto(o, "sTipoDocumento");
    d.sSerieDoc = Texto(o, "sSerieDoc");
    d.sNroDoc = Texto(o, "sNroDoc");
    d.bAcceso = Logico(o, "bAcceso");
    d.sSupervisor = Texto(o, "sSupervisor");
    d.sUsuario = Texto(o, "sUsuario");
    d.sCaja = Texto(o, "sCaja");
    d.sTurno = Texto(o, "sTurno");
    d.sVersion = Texto(o, "sVersion");
    d.momento = Momento(o.value(QStringLiteral("momento")));
    d.idioma = Idioma(o.value(QStringLiteral("idioma")));
    d.sCorrelativo = Texto(o, "sCorrelativo");
    return d;
}

void RegistrarTicketPagoGuardado()
{
    RegistrarClaseTicketVentaFutura(
        kClaseTicketPago, 2, [](const QJsonObject& datos) { return TicketPagoDeJson(datos).bPADE ? QStringLiteral("PADE") : QStringLiteral("PADV"); },
        [](const QJsonObject& datos, const QString& sSerie, qint64 nNumero) {
            DatosTicketPago d = TicketPagoDeJson(datos);
            // The series and number handed in replace the kept ones before the text is built, so a
            // document renumbered since then prints its present number: kept as 45 and handed 46,
            // it prints 000046.
            d.sSerie = sSerie;
            d.nNumero = nNumero;
            return TextoTicketPago(d);
        });
}

} // namespace teskpos
