#pragma once
// The preview of a transaction in the void window, and the "TRANSACCION ANULADA"
// printout framed around it once the void is recorded.
//
// The preview is kept in four pieces that the printout reuses:
//   cabecera   the header lines, centred on 40 columns
//   detalle    the transaction's date line, its title, the body (product lines,
//              or the amount of a PADE or PADV, or the consumption notes of a
//              LIQPAD), the service line and the closing rule
//   totales    the totals block of the kind and the "   ITEM  " line
//   documento  an empty line and the "Documento:" line
// The window shows cabecera, an empty line, detalle, an empty line, totales, an
// empty line and documento.
//
// Amounts use "###,###,##0.00", counts and percentages "###,##0.00"; a starred
// amount is "*" and the value right-aligned in its columns. An amount or a
// quantity wider than its column is printed whole: a cut amount would print a
// wrong figure. On a product line such figures take their room from the
// description, which is cut to 18 characters and further, so that the line keeps
// to the printer's 39 columns (a description left with fewer than 8 goes on a line
// of its own, the figures right-aligned on the next).
//
// Only an O/C shows its discounts: a line with a discount or surcharge (nDscto, a
// signed percentage: below 0 a discount) is followed by its "%Dscto" line, and
// the O/C's discounted total is the sum of quantity x price x (100 + nDscto) / 100.
// Every other kind shows the plain sum of quantity x price as its "CASH/TL" and,
// when its lines bear service, the "  %SERVICIO" line: the sum of quantity x price
// x the line's service percentage / 100 (an item of 3.00 at 10 % shows *0.30).
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "reprint_void/transaccion.h"

namespace teskpos {

// A consumption note of a liquidation, with its product lines.
struct NotaConsumoVista {
    qint64 cOperCode = 0;
    std::vector<LineaVenta> lineas;
};

// Everything the preview shows.
struct DatosVistaAnulacion {
    QStringList cabecera;           // header lines (CargarCabeceraImpresion)
    int iTipoOperacion = 0;
    QDateTime dFechaOperacion;
    std::vector<LineaVenta> lineas;
    double nEfectivoOperacion = 0;  // O/C and LIQPAD: cash given
    double nVueltoOperacion = 0;    // O/C and LIQPAD: change
    int nMoneda = 0;                // PADE, PADV: 2 dollars, anything else soles
    double nMontoSoles = 0;
    double nMontoDolares = 0;
    double nAdelantado = 0;         // LIQPAD: the advance payments
    std::vector<NotaConsumoVista> notas; // LIQPAD: its consumption notes
    DocumentoTransaccion documento; // series and number on the "Documento:" line
    QLocale idioma;                 // weekday names

    // The server-document void window's variant: header lines after two blanks
    // instead of centred, "TOTAL :  " where the sales show "CASH/TL  ", and the
    // name of the form of payment (up to 7 characters) on the line of a PADE.
    bool bVarianteServidor = false;
    QString sFormaPago;
};

struct PartesVistaAnulacion {
    QString sParteCabecera;
    QString sParteDetalle;
    QString sParteTotales;
    QString sParteDocumento;
    double nTotalDocumento = 0; // the plain total (undiscounted for an O/C; a PADE or PADV in its own currency)

    // The text the window shows.
    QString Texto() const;
};

PartesVistaAnulacion ArmarVistaAnulacion(const DatosVistaAnulacion& datos);

// The printout's own lines.
struct DatosConstancia {
    QDateTime momento;      // the void's date and time
    QString sUsuario;       // the logged-in cashier
    QString sSupervisor;    // the supervisor who authorised the void
    QString sCaja;
    QString sTurno;
    QString sCorrelativo;   // print correlative of the printer ("" when none was drawn)
    QLocale idioma;
    bool bLineaTrasTitulo = true; // the empty line after the closing title (the server window has none)
};

// "TRANSACCION ANULADA" printout: the pieces framed by the current date, the title
// twice, the cashier and time, the supervisor, the desk and turn and the
// correlative (no line end after it).
QString TextoTransaccionAnulada(const PartesVistaAnulacion& partes, const DatosConstancia& datos);

// The preview data of a loaded transaction: the header lines reloaded, its lines,
// amounts and document; for a LIQPAD its advance payments and consumption notes
// read from the local database (std::nullopt when a query failed, its message
// shown).
std::optional<DatosVistaAnulacion> DatosVistaDeTransaccion(const TransaccionCargada& t);

} // namespace teskpos
