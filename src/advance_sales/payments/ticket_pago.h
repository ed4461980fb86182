#pragma once
// The ticket of a payment on account: 39 columns for the alternate printer, no
// header lines, no product table and no foot; the customer, the payment document
// (PADE for cash, PADV for the other forms), the amount in the payment's currency,
// the balance in soles left after it and the document it pays.
//
//   (empty)
//   (empty)
//    COD.TARJ.: <customer code, 8 digits>           } only with a customer code;
//    NOMBRE: <customer name as stored>               } without one, " NOMBRE: "
//   (empty)                                          } and the name in capitals
//    TK NRO: <series>-<number, 6 digits> NS:<serial>    when there is a name
//                     PADE | PADV   (centred on 40 columns)
//   (empty)
//   (empty)
//   ---------------------------------------
//    <form of payment, 18>   <S/. | US$ ><amount>   (19 + 19 columns)
//   (empty)
//   (empty)
//     Saldo x pagar (S/)            <balance>        (23 + 15 columns)
//     Ref: <FADE|BADE> <series>-<number>
//   (empty)
//            (<ddd>) dd/mm/yyyy hh:mm
//          SUPERVISOR: <login>                        (only with a supervisor's grant)
//      <user, 10>  Cj:<desk> T:<turn> v<version>
//            Correlativo: <correlative>               (no line end)
//
// A PADV prints the form of payment in capitals, a PADE as it is stored. Amounts
// are written "0.00"; an amount wider than its column is printed whole (the line
// grows) rather than cut.
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QString>

namespace teskpos {

struct DatosTicketPago {
    QString sTarjeta;          // customer code, 8 digits; "" without one
    QString sCliente;          // the customer's name
    QString sSerie;            // payment document
    qint64 nNumero = 0;
    QString sSerieImpresora;   // registered serial of printer 2
    bool bPADE = true;         // cash: PADE; any other form: PADV
    QString sFormaPago;        // the form of payment's name
    bool bDolares = false;     // the payment's currency
    double nMonto = 0;         // in the payment's currency
    double nSaldo = 0;         // balance in soles after the payment
    QString sTipoDocumento;    // "FADE" or "BADE"
    QString sSerieDoc;
    QString sNroDoc;
    bool bAcceso = false;      // a supervisor's grant stands
    QString sSupervisor;
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sVersion;          // "2.1.0"
    QDateTime momento;
    QLocale idioma;            // the short day name of the date line
    QString sCorrelativo;      // print correlative of printer 2 ("" when none)
};

// The ticket text: lines joined by CR LF, none after the last.
QString TextoTicketPago(const DatosTicketPago& datos);

// The data as a ticket kept whole holds it (core/tickets_pendientes.h: its JSON
// text, written field by field), and back from that text read: the ticket built
// from what comes back is the same text.
QByteArray TextoJsonTicketPago(const DatosTicketPago& datos);
DatosTicketPago TicketPagoDeJson(const QJsonObject& json);

// How its ticket kept whole as owed prints again (advance_sales/entrega_ticket.h):
// a PADE or PADV, on printer 2, from its kept data under its document's number.
void RegistrarTicketPagoGuardado();

} // namespace teskpos
