#pragma once
// The ticket of a reprint: the ticket of a recorded sale or parallel operation
// built again from its stored rows, for a 39-column receipt printer.
//
// It keeps the sales ticket's layout and differs from the ticket printed at the
// time of sale in what only the sale knew: the document line reads
// " TICKET NRO: " (with the registered serial of printer 1), there is no card
// line, no payment lines (cash given, change), no print correlative, the totals
// are those of the stored lines, and the foot is printed for parallel operations
// too. The points lines of a card sale are worked out at the reprint: the points
// its amount earns under the loyalty rule in force (pnPuntImpo, pnPuntCant) and the
// holder's balance as the customer database gives it now (ObtenerPuntosTarjeta,
// with what this desk still has queued for the card). They are left out when the
// amount earns no points or the balance cannot be read (no holder at the site, the
// customer database out of reach): a reprint never prints a balance it did not
// read. Every line, the last one included, ends with CR LF.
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
//   whose amount earns points, with a balance read); the date; the cashier, desk,
//   turn and version; ""; the program's foot.
//
// Amounts and quantities wider than their column are printed whole (the sales
// ticket never cuts an amount): they take their room from the description, which
// is cut to 18 characters and further (left with fewer than 8, it goes on a line
// of its own and the figures on the next). Every line
// is then fitted to the printer's 39 columns: blanks past the width at its end
// are dropped, then as many of its leading blanks as it needs, and a line still
// too wide (a long name) is broken at blanks. So the foot's first line, written
// after three blanks, keeps of them only what fits (the park's rules, 39 columns
// wide, print flush left; the slogan keeps all three); its other lines print as
// the foot holds them.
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
    qint64 nPuntos = 0;              // points the amount earns under the rule now
    std::optional<qint64> nSaldo;    // the card holder's balance now (none: no card,
                                     // no holder at that site, or not read)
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
// lines reloaded, IGV, service, the serial of printer 1, the loyalty rule
// (pnPuntImpo, pnPuntCant) and, for a card sale whose amount earns points, the
// holder's balance now. The card is looked up at the site stored with the sale;
// at `idLocal` (the opener's card site) when the sale stores none. When the
// customer database cannot be reached, ObtenerPuntosTarjeta says so once (not
// while the link is known down) and the points lines are left out.
DatosReimpresion DatosReimpresionDe(const TransaccionCargada& t, double nTipoCambio, const QString& idLocal = {});

} // namespace teskpos
