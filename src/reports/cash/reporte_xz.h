#pragma once
// The X and Z reports of the main printer (printer 1): the X report of the current
// turn, the Z report of the open cash period, and either of them again for a day
// the user types.
//
// A live report (ReportesEspeciales), one attempt:
//   1. the marker row: an Operacion row of kind 10 (X) or 11 (Z) with the next
//      operation code, the user, the back office's date (the local clock when the
//      back office does not answer), the desk and the turn; one per attempt;
//   2. the back office must be reachable: otherwise its connection message and the
//      report ends, printed nothing, written nothing else. The closing's Z does not
//      wait for it (every figure is local): a day closes with the back office down;
//   3. the figures of the open period (some of them of the current turn for X),
//      the header lines, the IGV and service block;
//   4. in one local transaction (ejecucion_reporte.h): the next print correlative,
//      what the report counts (for X nothing: its turn must still be open in the
//      desk's file, else the X is dropped with the closed desk's message and an X
//      never opens a desk; for Z the turn emptied, the Z number and accumulated
//      total of printer 1 (_Tmp1) and one _Tmp row) and the report kept for
//      printing. After a Z the main window learns that the desk is closed (psTurno
//      empty, ProcesoCaja(false));
//   5. printing on printer 1 by its print mode (raw job "RptXOZ"), each block
//      noted as it is handed over; then the main window learns that a report
//      printed (bCerrar) and, for the closing's Z, the closing's next step is
//      stored as the kept report is removed.
// A failed query or a run-time error before the report is kept sends the attempt
// to the retry path (ReintentoReporte): up to the attempt marker's limit the
// report runs again from the start, with a new marker row. Once kept, a failed
// print is retried with the same report from the block that failed, and a report
// stopped while it printed is printed on from there when it is asked for again
// (the closing's Z when the closing resumes): what was printed is not printed
// again, and its number is the one it was counted with.
//
// The report for a chosen date (ReportesEspecialesFecha, see reporte_fecha.h) needs
// the back office before it asks for the date; it reads the rows of the day the
// user types and writes nothing.
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "reports/cash/alcance_reporte.h"

namespace teskpos {

class IVentanaPrincipal;
struct CifrasOperacion;

// One line of the product list.
struct ProductoReporte {
    QString sCatalogo;
    QString sProducto;
    double nCantidad = 0;
};

// The figures of one report (all 0 when nothing is in scope).
struct FigurasReporteXZ {
    qint32 nItems = 0;            // quantity of the sale lines, as a whole number
    double nMontoVentas = 0;      // amount of the sale lines
    QList<ProductoReporte> productos;
    qint64 nTickets = 0;          // facturas and boletas
    qint64 nVouchers = 0;         // operations paid by card voucher
    double nMontoVoucher = 0;
    qint64 nNulos = 0;            // voided transactions
    double nMontoNulos = 0;
    qint64 nRetiros = 0;          // cash withdrawals
    double nMontoRetiros = 0;     // capped at what the drawer holds in soles
    double nAperturaSoles = 0;
    double nAperturaDolares = 0;
    double nCajaSoles = 0;        // cash taken in soles (change given deducted)
    double nCajaDolares = 0;      // cash taken in dollars (change given deducted)
    double nTipoCambio = 0;
    // Z only: document ranges (empty text when none) and totals.
    QString sBoletaMin, sBoletaMax, sFacturaMin, sFacturaMax;
    qint64 nBoletas = 0;
    double nMontoBoletas = 0;
    qint64 nFacturas = 0;
    double nMontoFacturas = 0;
};

// Everything the layout prints.
struct DatosReporteXZ {
    QString sLetra;               // "X" or "Z"; the Z parts only for "Z" exactly
    QStringList cabecera;         // the header lines as loaded
    QString sFechaHora;           // the date line (after its leading line break)
    QString sSerieImpresora;      // printed after " NS:"
    FigurasReporteXZ f;
    QString sFechaTickets;        // the date of the tickets block (after six blanks)
    QString sUsuario;
    QString sHora;                // "hh:mm" of the user line
    QStringList lineasCodigoZ;    // the Z code lines
    QString sCaja;
    QString sTurno;
    QString sVersion;
    QString sCorrelativo;

    bool EsZ() const { return sLetra == QLatin1String("Z"); }
};

// ---------------------------------------------------------------- layout

// The lines up to the IGV and service block: header lines, date line (one line
// that starts with a line break), CHECK 01, product list, CHECK 02, CHECK 03 and,
// for a Z, the tickets block.
QStringList LineasReporteXZ(const DatosReporteXZ& d);
// The lines after the IGV and service block: an empty line, the user line, the Z
// code lines (Z), the desk, version and correlative lines.
QStringList LineasPieReporteXZ(const DatosReporteXZ& d);

// "000000", the count and three blanks, right-aligned in 27 columns.
QString CampoCuentaReporte(qint64 cuenta);
// "*" and the amount, right-aligned in 27 columns. Neither field is ever cut.
QString CampoMontoReporte(double monto);

// ---------------------------------------------------------------- figures

// The figures of a scope except the exchange rate: one pass over its rows
// (cifras_operacion.h), the product names and the opening amounts. bParcial limits
// the figures of a turn's report to the current turn; bZ adds the ranges and
// totals of the tickets block. Throws ErrorReporte (with an empty description:
// the database layer has shown why) when a query fails.
FigurasReporteXZ LeerFigurasReporteXZ(const AlcanceReporte& alcance, bool bParcial, bool bZ);
// The same from a pass already read (with the turn of the report).
FigurasReporteXZ FigurasReporteXZDe(const CifrasOperacion& cifras, bool bZ);

// The rate of a day from Tipo_Cambio. Without exactly one rate for the day:
// "Para registrar ventas en dólares debe registrar el tipo de cambio" and 0. Throws
// ErrorReporte when the query fails or the stored rate is not a number.
double TipoCambioReporte(const QDate& dia);

// ---------------------------------------------------------------- reports

// One live report: iTipoReporte 10 (X) or 11 (Z) for the marker row; sLetraReporte
// "X" or "Z"; bParcial: the current turn only (the X report); bOC is handed on to a
// retry. True when the report printed (and, for a Z, its counter and the closed
// turn were stored); false when it did not (back office unreachable, printing
// failed on every attempt, ...).
bool ReportesEspeciales(IVentanaPrincipal& principal, short iTipoReporte, const QString& sLetraReporte, bool bParcial,
                        bool bOC);

// The report of a day the user types ("Ingrese una fecha"), in the layout of the
// live report; "Z" gives the Z form, anything else the X form; bParcial limits it
// to the current turn. Needs the back office; writes nothing. True when printed.
bool ReportesEspecialesFecha(IVentanaPrincipal& principal, const QString& sLetraReporte, bool bParcial);

// The "Reporte X" entry: the X report of the current turn. A turn the desk's file
// does not hold open is refused with the closed desk's message, nothing written.
bool ReporteX(IVentanaPrincipal& principal);
// Step 3 of the day's closing: the Z report of the open period (or what is left of
// the one stopped while it printed), which closes the turn; the closing's next
// step is stored as its printing ends. True only when it printed.
bool ReporteZCierre(IVentanaPrincipal& principal);

} // namespace teskpos
