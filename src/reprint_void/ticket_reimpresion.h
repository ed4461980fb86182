#pragma once
// The ticket of a reprint: the ticket of a recorded sale or parallel operation
// built again from its stored rows, for a 39-column receipt printer.
//
// It keeps the sales ticket's layout and differs from the ticket printed at the
// time of sale in what only the sale knew: the document line reads
// " TICKET NRO: " (with the registered serial of printer 1), there is no card
// line, no payment lines (cash given, change), no print correlative, the totals
// are those of the stored lines, and the foot is printed for parallel operations
// too. The points lines are those the sale's ticket printed (the points earned and
// the balance after them, kept with the sale's queued points, puntos.h): a reprint
// prints the same figures however the balance has moved since, and none for a
// ticket that printed none. Every line, the last one included, ends with CR LF.
//
// Lines (when):
//   ""; the header lines centred on 40 columns (sales); "";
//   " NOMBRE: " and 28 hyphens, nine blanks and 28 hyphens, " RUC Cliente: " and
//   the RUC, "" (factura);
//   " TICKET NRO: " series "-" number in six digits " NS:" serial;
//   the title centred (VOUCHER, the dollar line, O/C, N/C, PADE, PADV); "";
//   "Producto           Cant. Precio SubTot."; 39 hyphens; the product lines;
//   39 hyphens; the totals of a sale of kind 1 or 2; "" (but after the totals of a
//   boleta); " ITEM" and the quantity; ""; the points lines and "" (a card holder
//   who earned points); the date; the cashier, desk, turn and version; "";
//   three blanks and the program's foot.
//
// Amounts and quantities wider than their column are printed whole (the sales
// ticket never cuts an amount); descriptions are cut to 18 characters.
//
// A line bears service when its stored service is a percentage above 0 (the
// sales screens store the percentage; "SI" reads as the configured one). A line's
// amount is quantity x price with its discount or surcharge (a signed
// percentage), as the sales screens charged it.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "reprint_void/transaccion.h"

namespace teskpos {

struct DatosReimpresion {
    QStringList cabecera;            // header lines (printed for sales only)
    bool bParalela = false;
    int iTipoOperacion = 0;
    QString cRuc;                    // a sale with a RUC is a factura
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    QString sSerieImpresora1;        // registered serial of printer 1
    double nMontoDolares = 0;        // dollars received: the title shows the rate
    double nTipoCambio = 0;          // the rate of the transaction's day
    std::vector<LineaVenta> lineas;
    double nIGV = 0;                 // fraction
    QString sPorcServ;               // configured service percentage ("10")
    qint64 nPuntos = 0;              // points the sale's ticket printed as earned
    std::optional<qint64> nSaldo;    // the balance it printed after them (none: it
                                     // printed no points lines)
    QDateTime dOperFech;
    QString cUserDesc;
    QString cCajaCodi;
    QString cTurnoCodi;
    QString sVersion;                // "2.1.0"
    QLocale idioma;                  // weekday name of the date line
    QString sPie;                    // the program's foot
};

QString TextoReimpresion(const DatosReimpresion& datos);

// The amount a reprint sums: quantity x price with the line's discount or surcharge.
double MontoLineaReimpresion(const LineaVenta& linea);

// The reprint data of a loaded transaction from the shared state: the header
// lines reloaded, IGV, service, the serial of printer 1, and the points lines of
// the sale's own ticket.
DatosReimpresion DatosReimpresionDe(const TransaccionCargada& t, double nTipoCambio);

} // namespace teskpos
