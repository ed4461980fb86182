#pragma once
// The ticket of a consumption note (N/C), printed on the alternate printer
// (printer 2): one text of fixed-width lines for a 39-column receipt printer
// ("Courier New" 8), built from data alone. No header lines, no foot.
//
//   two empty lines
//   " COD.TARJ.: " and the customer code in 8 digits, when the document has one
//   the customer: " NOMBRE: " and the document's name as it stands (with a code),
//     or trimmed in capitals (without a code, when there is a name), then an
//     empty line; for a factura (the note's document has a RUC) the blanks for
//     name and RUC and " RUC Cliente: " with the RUC instead
//   " TK NRO: " series "-" number in six digits " NS:" the serial of printer 2
//     (of printer 1 for a factura)
//   the title "N/C" centred, two empty lines
//   "Producto         Cant Precio  SubTotal " between lines of 39 dashes: one line
//     per grid line (a surcharge raises the unit price; a discount prints its own
//     "*Dscto" line)
//   " TOTAL S/." with the note's total, " ITEM" with the quantity (or an empty
//     line), an empty line
//   the date line, the supervisor (when one authorised the note), the cashier
//   line with desk, turn and version, and "         Correlativo: " with printer
//   2's correlative; the text ends there, without a line end.
//
// Lines end with CR LF. An amount line is its label in 23 columns and the value
// right-aligned in 15; a product line the description cut to 16, the quantity in
// 4, the unit price in 6 and the subtotal in 9 columns. No line is wider than the
// printer and no amount loses a digit: figures wider than their columns take
// their room from the description or the label (sales/full/ticket_full.h).
//
// The line pieces below are shared with the liquidation's ticket.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace teskpos {

// ---------------------------------------------------------------- shared lines

inline const QString kEncabezadoTablaParalela = QStringLiteral("Producto         Cant Precio  SubTotal ");

// A label in 23 columns and an amount ("0.00") right-aligned in 15.
QString LineaMontoParalela(const QString& etiqueta, double valor);

// One product line of the table, with its discount line below it when the
// percentage is below 0: the quantity, the unit price (raised by a surcharge)
// and what they come to. Returns what the line comes to, its discount taken off.
double LineasProductoParalelo(QStringList& lineas, const QString& descripcion, double cantidad, double precio,
                              double porcentaje);

// The customer block: the card line, and the name line with its empty line or a
// factura's blanks and RUC with their empty lines.
QStringList BloqueClienteParalelo(const QString& sTarjeta, const QString& sNombre, bool bFactura,
                                  const QString& sRuc);

// What closes the ticket: date line, supervisor, cashier line, correlative.
struct CierreTicketParalelo {
    QDateTime momento;
    QLocale idioma;
    bool bAcceso = false;
    QString sSupervisor;
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sVersion;
    QString sCorrelativo;
};
QStringList LineasCierreParalelo(const CierreTicketParalelo& c);

// The lines joined by CR LF, each fitted to the printer.
QString UnirTicketParalelo(const QStringList& lineas);

// ---------------------------------------------------------------- the note

// One grid line as the ticket prints it.
struct LineaTicketNota {
    QString sDescripcion;
    double nCantidad = 0;    // grid column 6
    double nPrecio = 0;      // grid column 7, before the surcharge
    double nPorcentaje = 0;  // signed: above 0 a surcharge, below 0 a discount
};

struct DatosTicketNota {
    QString sTarjeta;        // the customer code in 8 digits, "" without one
    QString sNombre;         // the document's customer name as it stands
    QString sRuc;            // the document's RUC (a factura when not blank)
    QString sSerie;
    qint64 nNumero = 0;
    QString sSerieImpresora; // printer 2's serial (printer 1's for a factura)
    std::vector<LineaTicketNota> lineas;
    double nTotal = 0;       // the note's total in soles
    CierreTicketParalelo cierre;
};

QString TextoTicketNota(const DatosTicketNota& datos);

// The data as a ticket kept whole holds it (core/tickets_pendientes.h), and back:
// the ticket built from what comes back is the same text. The pieces are shared
// with the liquidation's ticket.
QJsonObject JsonTicketNota(const DatosTicketNota& datos);
DatosTicketNota TicketNotaDeJson(const QJsonObject& json);
QJsonObject JsonCierreParalelo(const CierreTicketParalelo& cierre);
CierreTicketParalelo CierreParaleloDeJson(const QJsonObject& json);
QJsonArray JsonLineasNota(const std::vector<LineaTicketNota>& lineas);
std::vector<LineaTicketNota> LineasNotaDeJson(const QJsonValue& json);

// How its ticket kept whole as owed prints again (advance_sales/entrega_ticket.h):
// a N/C, on printer 2, from its kept data under its document's number.
void RegistrarTicketNotaGuardado();

} // namespace teskpos
