#pragma once
// The ticket of a sale recorded on the quick sales screen: a text of fixed-width
// lines for a 39-column receipt printer ("Courier New" 8), built from data alone,
// and its printing on printer 1.
//
// Layout (CR LF between lines; "total line" = label padded or cut to 23 columns and
// the amount right-aligned in 15):
//   an empty line; the header lines that are not blank, centred on 40 columns;
//   the card line " COD.TARJ.: 00012345 " when the sale has a card;
//   the name: a boleta prints " NOMBRE: " and the card holder (with a card) or the
//   typed name trimmed in capitals (without a card, when one was typed); a factura
//   prints two ruled lines for a handwritten name and " RUC Cliente: " + RUC;
//   " TK NRO: " + series + "-" + number in six digits + " NS:" + printer serial;
//   a centred title: "U$(TC: rate)" when dollars were received, else "VOUCHER" for a
//   voucher sale, else none;
//   the table "Producto           Cant. Precio SubTot." between dash lines;
//   the totals of the sale kind and document, the payment lines of a sale with
//   change, " ITEM" with the quantity of items;
//   for a card holder the points earned and accumulated;
//   the date (local clock), the cashier line, the print correlative and the foot.
//
// No line is wider than the printer's 39 columns and no amount or quantity loses
// a digit: figures wider than their columns take their room from the description
// or the label (cut further, or put on a line of their own above the figures); a
// header line of 40 characters or more is broken at blanks into centred lines;
// any other line too wide (a long name, the foot's first line with its indent)
// loses the blanks past the width, then its indent, and is broken at blanks.
// Descriptions are cut to 18 characters, as the layout always did.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "sales/quick/caja_rapida.h"

namespace teskpos {

// Everything the ticket prints.
struct DatosTicketRapido {
    QStringList cabecera;          // header lines (the shop's), as CargarCabeceraImpresion left them
    QString sTarjeta;              // card: 8 digits, "" without card
    QString sNombreTitular;        // card holder of this sale (boleta with card)
    QString sNombreCliente;        // name typed for this sale (boleta without card)
    QString sRuc;                  // factura: the customer's RUC
    QString sTipoDoc;              // "01" factura, "02" boleta
    QString sSerie;
    qint64 nNumero = 0;
    QString sSerieImpresora;       // registered serial of printer 1
    int iTipoVenta = kVentaCash;   // 1 CASH, 2 VOUCHER, 5 C/VUELTO
    std::vector<LineaVenta> lineas;
    double iEfectivo = 0;          // cash received in soles
    double iEfectivoDolares = 0;   // cash received in dollars
    double iVuelto = 0;            // change in soles
    double iVueltoDolares = 0;     // change in dollars
    double nIGV = 0;               // IGV as a fraction (0.18)
    QString sPorcServ;             // service percentage as configured ("10")
    double nTipoCambio = 0;        // soles per dollar
    qint64 nPuntosGanados = 0;     // points the sale earns
    // Card sales: the holder's balance before this sale (-1: card unknown or the
    // customer database unreachable). std::nullopt for a sale without card.
    std::optional<qint64> nPuntosAcumulados;
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sVersion;              // "2.1.0"
    QDateTime momento;             // local clock of the date line
    QLocale idioma;                // short day name of the date line
    QString sCorrelativo;          // print correlative of printer 1 ("" when none was issued)
    QString sPie;                  // the build's foot text
};

// Sums of a sale for its ticket.
struct TotalesTicketRapido {
    double nSuma = 0;       // sum of quantity x unit price
    double nItems = 0;      // sum of the quantities
    double nIGV = 0;        // factura only
    double nServicio = 0;   // lines bearing service ("SI")
    double nValorVenta = 0; // factura: sum - IGV - service
};

// The unit price holds IGV and, on a line bearing service, the service: the base is
// price / (1 + IGV) or price / (1 + IGV + service / 100). A factura splits IGV and
// service out of the sum; a boleta only the service.
TotalesTicketRapido CalcularTotalesTicketRapido(const std::vector<LineaVenta>& lineas, bool bFactura, double nIGV,
                                                const QString& sPorcServ);

// The ticket text (lines joined by CR LF, no line end after the foot).
QString TextoTicketRapido(const DatosTicketRapido& datos);

// The balance the points lines of a card sale print: the holder's `acumulado`
// points before the sale plus the `ganado` it earns. std::nullopt when the
// ticket prints no points lines: no balance known (-1), nothing earned, or a
// balance that would stay below 0.
std::optional<qint64> SaldoTrasVenta(qint64 acumulado, qint64 ganado);

// The document number as printed: six digits with zeros in front; a number of more
// digits is printed whole.
QString NumeroDocumentoTicket(qint64 numero);

// What became of the printing of a ticket.
enum class EstadoImpresion {
    Impreso,     // handed to printer 1
    Fallido,     // the printer or the raw job failed (the reason has been shown)
    SinImprimir, // print mode of printer 1 is neither 0 nor 1: nothing is printed
    EnCola       // a raw job handed to the print queue (its outcome is reported later)
};

// Prints the ticket on printer 1 (the current printer object, selected by the quick
// screen when it opened) by its print mode pnFlagCortaPapel: 0 through the printer
// object (the text, then two lines holding one blank); 1 as a raw job named
// `nombreTrabajo` (the operation code); any other mode prints nothing. `alEnviar`
// runs right before the ticket goes to the printer (the mark that its printing
// began: tickets_pendientes.h).
EstadoImpresion ImprimirTicketRapido(const QString& texto, const QString& nombreTrabajo,
                                     const std::function<void()>& alEnviar = {});

} // namespace teskpos
