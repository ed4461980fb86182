#pragma once
// The ticket of an operation recorded on the full sales screen: a text of
// fixed-width lines for a 39-column receipt printer ("Courier New" 8), built from
// data alone, and its printing on the printer of the operation.
//
// Kinds (the operation kind the recording settled): 1 cash sale, 2 voucher sale,
// 5 cash sale with change (printer 1, with the shop's header lines and the
// build's foot); 20 O/C, 21 N/C, 22 PADE, 23 PADV, 24 LIQPAD (printer 2, neither
// header nor foot).
//
// The text is six pieces joined as
//     CRLF p1 CRLF p2 CRLF CRLF p3 CRLF p4 CRLF p5 CRLF CRLF p6
//   p1  header lines (centred on 40 columns), customer lines, " TK NRO: " line;
//   p2  the title ("U$(TC: rate)" for cash sales with dollars, "VOUCHER", "O/C",
//       "N/C", "PADE", "PADV", "LIQPAD"), centred, or nothing;
//   p3  the table "Producto         Cant Precio  SubTotal " between dash lines
//       (a LIQPAD lists the lines of each consumption note it settles, each note
//       closed by " AV./ITEM" with the quantity of its last line; PADE and PADV
//       only a dash line);
//   p4  totals and payments of the kind (a LIQPAD's " SUB/TOTL" is what its
//       notes come to, their discounts taken off; a voucher sale whose cards pay
//       more than the total shows the excess handed back as " VUELTO");
//   p5  " ITEM" with the quantity of items, when there are any;
//   p6  date and time (local clock), [supervisor], cashier line, print
//       correlative and, for the sales, the foot.
//
// Line formats: an amount line is its label padded or cut to 23 columns and the
// value right-aligned in 15; a wide amount line (PADE, PADV) 19 and 19 with the
// currency in front of the value; a product line the description cut to 16, the
// quantity in 4, the unit price in 6 and the subtotal in 9 columns. Amounts are
// written "0.00".
//
// No line is wider than the printer's 39 columns, and no amount loses a digit:
// figures wider than their columns take their room from the description or the
// label (which is cut further, or put on a line of its own above them); a header
// line of 40 characters or more is broken at blanks into centred lines; any
// other line too wide (a long customer name, the foot's lines with their
// trailing blanks) loses the blanks past the width and is broken at blanks.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "core/cola_impresion.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/venta_full.h"

namespace teskpos {

// One line of the grid as the ticket prints it.
struct LineaTicketFull {
    QString sDescripcion;
    double nCantidad = 0;
    double nPrecio = 0;      // unit price before the surcharge
    double nPorcentaje = 0;  // signed: above 0 a surcharge, below 0 a discount
    bool bServicio = false;  // the line bears service ("SI")
    double nServicio = 0;    // service amount of the line (grid column 14)
    double nIgv = 0;         // IGV amount of the line (grid column 15)
};

// One line of a consumption note settled by a LIQPAD.
struct LineaNotaTicket {
    QString sDescripcion;
    double nCantidad = 0;    // a whole number
    double nPrecio = 0;
    double nDscto = 0;       // signed percentage
};

struct NotaConsumoTicket {
    qint64 cOperCode = 0;
    std::vector<LineaNotaTicket> lineas;
};

// The liquidation figures a sale that follows a LIQPAD prints: what the LIQPAD
// took in cash and advance payments, and the change it gave.
struct LiquidacionTicket {
    double nEfectivoSoles = 0;
    double nEfectivoDolares = 0;
    double nPade = 0;
    double nVueltoSoles = 0;
    double nVueltoDolares = 0;
};

// Everything the ticket prints.
struct DatosTicketFull {
    int iTipoVenta = 1;            // operation kind: 1, 2, 5, 20 to 24
    QStringList cabecera;          // the shop's header lines (sales only)
    QString sRuc;                  // a factura when not empty (sales only)
    QString sTarjeta;              // card, 8 digits, "" without card
    QString sNombres;              // the name box as it stands
    QString sSerie;
    qint64 nNumero = 0;
    QString sSerieImpresora;       // registered serial of the printer of the ticket
    double nDolaresRecibidos = 0;  // cash received in dollars (sales: also the title)
    double nTipoCambio = 0;
    std::vector<LineaTicketFull> lineas;     // kinds 1, 2, 5, 20, 21
    std::vector<NotaConsumoTicket> notas;    // kind 24
    double nTotal = 0;             // the total to pay in soles
    double nTotalPA = 0;           // LIQPAD: the advance payments it settles
    double iEfectivo = 0;          // cash received in soles
    double iVuelto = 0;            // change in soles
    double iVueltoDolares = 0;     // change in dollars
    bool bAdelantoDolares = false; // PADE, PADV: the advance payment is in dollars
    double nAdelanto = 0;          // PADE, PADV: its amount
    bool bLiquidaNC = false;       // the sale that completes a liquidation
    int piEmitevoucher = 0;        // 1: the payment was split over cards
    std::vector<PagoTarjeta> pagos;          // the card payments
    LiquidacionTicket liquidacion;
    bool bAcceso = false;          // a supervisor authorised the operation
    QString sSupervisor;
    QString sPorcServ;             // service percentage as configured ("10")
    QString sUsuario;
    QString sCaja;
    QString sTurno;
    QString sVersion;              // "2.1.0"
    QDateTime momento;             // local clock of the date line
    QLocale idioma;                // short day name of the date line
    QString sCorrelativo;          // print correlative ("" when none was issued)
    QString sPie;                  // the build's foot text
};

// The ticket text (lines joined by CR LF, no line end at its end).
QString TextoTicketFull(const DatosTicketFull& datos);

// A boleta voucher sale whose total carries more than two decimals: the ticket's
// sums cannot match it ("Inconsistencia de Datos" is shown; the ticket is printed).
bool InconsistenciaVoucher(const DatosTicketFull& datos);
inline const QString kMensajeInconsistencia = QStringLiteral("Inconsistencia de Datos");

// The document number as printed: NumeroTicketFull (sales/comun/numeros_venta.h).

// What became of the printing of a ticket.
enum class ImpresionTicketFull {
    Impreso,     // handed to the printer
    Fallido,     // the printer or the raw job failed (the reason has been shown)
    SinImprimir, // the printer's print mode is neither 0 nor 1: nothing is printed
    EnCola       // a raw job handed to the print queue (its outcome is reported later)
};

// The print mode of printer `nImpresora` (pnFlagCortaPapel or pnFlagCortaPapelALT).
int ModoImpresion(short nImpresora);

// Prints the ticket on printer `nImpresora` (1 main, 2 alternate): selects that
// printer object by its name, then by the printer's print mode (pnFlagCortaPapel
// or pnFlagCortaPapelALT): 0 through the printer object (the text, then two lines
// holding one blank); 1 as a raw job, named after `cOperCode` on printer 1 and
// with the default name on printer 2; any other mode prints nothing. `alEnviar`
// runs right before the ticket goes to the printer (the mark that its printing
// began: tickets_pendientes.h).
ImpresionTicketFull ImprimirTicketFull(const QString& texto, short nImpresora, qint64 cOperCode,
                                       const std::function<void()>& alEnviar = {});

// The same raw job (print mode 1) handed to the print queue: the printer is
// selected and the job made ready here, its worker writes and sends it, and
// `alTerminar` runs on the window's thread with its outcome (a failure has been
// shown and logged by then); `notas` on the worker around the printer taking it
// (the ticket's marks, cola_impresion.h).
void EncolarTicketFull(const QString& texto, short nImpresora, qint64 cOperCode,
                       std::function<void(bool impreso)> alTerminar, NotasImpresion notas = {});

// The clock and the language of the ticket's date line (tests fix them); an
// empty function restores the computer's clock and the program's language.
void EstablecerRelojTicketFull(std::function<QDateTime()> reloj, const QLocale& idioma = QLocale());
QDateTime MomentoTicketFull();
QLocale IdiomaTicketFull();

} // namespace teskpos
