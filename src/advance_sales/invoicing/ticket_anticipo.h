#pragma once
// The ticket of an advance factura ("FADE") or boleta ("BADE"): one text of
// fixed-width lines for the main receipt printer ("Courier New" 8), built from
// data alone, in the layout of the program's sales tickets:
//
//   header lines centred on 40 columns (a line longer than 40 loses its first
//   characters), the customer block (" COD.TARJ.: ", " NOMBRE: ", a factura's
//   blanks for name and RUC), " TK NRO: " series-number " NS:" serial, the
//   exchange rate of a document in dollars, the product table between two lines of
//   39 dashes ("Producto         Cant Precio  SubTotal "; a surcharge raises the
//   unit price, a discount prints its own "*Dscto" line), the totals (a factura's
//   " VALOR VTA", " IGV", " SERVICIO(..)", " TOTAL VTA"; a boleta's " VALOR VTA",
//   " SERVICIO(..)"), the document's amount in its currency, " ITEM" with the
//   quantity, the detraction block, the date line, the supervisor, the cashier
//   line with the program's version, the print correlative and the build's foot.
//
// Lines end with CR LF; the text ends with the foot's last line. An amount line is
// its label padded or cut to 23 columns and the value right-aligned in 15; a
// product line the description cut to 16, the quantity in 4, the unit price in 6
// and the subtotal in 9 columns. A value wider than its column is printed whole
// and pushes the rest of its line to the right: a ticket never shows an amount
// without its leading digits.
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace teskpos {

// One grid row as the ticket prints it.
struct LineaTicketAnticipo {
    QString sDescripcion;
    double nCantidad = 0;   // grid column 6
    double nPrecio = 0;     // grid column 7, before the surcharge
    double nPorcentaje = 0; // signed: above 0 a surcharge, below 0 a discount
    QString sServicio;      // grid column 13 ("SI" for a line bearing service)
    double nServicio = 0;   // grid column 14
    double nIgv = 0;        // grid column 15
};

struct DatosTicketAnticipo {
    bool bFactura = true;       // FADE (else BADE)
    QString sTipoDocumento;     // the list's text, "FADE" or "BADE"
    bool bDolares = false;      // a document in dollars
    QStringList cabecera;       // the header lines
    QString sTarjeta;           // 8 digits, "" without a card
    QString txtNombres;         // the name as typed
    QString txtRUC;
    QString sSerie;
    qint64 nNumero = 0;
    QString sSerieImpresora;    // registered serial of printer 1
    double nTipoCambio = 0;
    std::vector<LineaTicketAnticipo> lineas;
    double nTotal = 0;          // T: the total in soles
    double nTotalDolares = 0;   // the total in dollars
    bool bDetraccion = false;
    QString sCuentaDetraccion;
    double nMontoDetraccion = 0;
    bool bAcceso = false;       // a supervisor authorised the document
    QString sSupervisor;
    QString sPorcServ;          // the service percentage as configured ("10")
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sVersion;           // "2.1.0"
    QDateTime momento;          // the date line's clock
    QLocale idioma;             // its short day name
    QString sCorrelativo;       // the print correlative of printer 1
    QString sPie;               // the build's foot
};

// The ticket text.
QString TextoTicketAnticipo(const DatosTicketAnticipo& datos);

// The data as a ticket kept whole holds it (core/tickets_pendientes.h: its JSON
// text, written field by field), and back from that text read: the ticket built
// from what comes back is the same text.
QByteArray TextoJsonTicketAnticipo(const DatosTicketAnticipo& datos);
DatosTicketAnticipo TicketAnticipoDeJson(const QJsonObject& json);

// How its ticket kept whole as owed prints again (advance_sales/entrega_ticket.h):
// a FADE or BADE, on printer 1, from its kept data under its document's number.
void RegistrarTicketAnticipoGuardado();

} // namespace teskpos
