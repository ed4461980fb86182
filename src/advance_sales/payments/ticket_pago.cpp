#include "advance_sales/payments/ticket_pago.h"

#include <QStringList>

#include "core/formato.h"

namespace teskpos {

using namespace formato;

QString TextoTicketPago(const DatosTicketPago& d)
{
    const QString titulo = d.bPADE ? QStringLiteral("PADE") : QStringLiteral("PADV");
    QStringList l;
    l << QString() << QString();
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
    l << Derecha(Espacios(60) + titulo, (40 + titulo.size()) / 2);
    l << QString() << QString();
    l << Repetir(39, QLatin1Char('-'));
    const QString forma = d.bPADE ? d.sFormaPago : d.sFormaPago.toUpper();
    l << RellenarDerecha(QStringLiteral(" ") + forma, 19)
             + CampoMonto(d.nMonto, QStringLiteral("0.00"), 19, d.bDolares ? QStringLiteral("US$ ") : QStringLiteral("S/. "));
    l << QString() << QString();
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

} // namespace teskpos
