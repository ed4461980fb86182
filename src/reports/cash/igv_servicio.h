#pragma once
// The IGV and service block near the end of every cash report of the main window:
// the IGV in the factura and boleta sales of the report's scope, each increased by
// the IGV of the desk's advance documents on the back office (venta01: FADE, BADE,
// whatever their series) of the same scope, the total IGV, the service charge in
// the sales and, for the alternate printer's reports, the service charge in the
// O/C parallel operations.
//
// The split of one sale line (done by the database inside the queries):
//   line amount = nProdCant * nProdPrecUnit * (1 + nDscto / 100)
//   net base    = line amount / (1 + IGV rate + nServicio / 100)
//   IGV         = net base * IGV rate;   service = net base * nServicio / 100
//
// The advance documents count when they are the desk's (cCodCaja), live (not
// voided) and of the report's scope as each carries it (core/periodo_caja.h),
// never by their series or issue date, so each counts in one Z of its desk: the
// open period's (the X of a turn: that turn's of the open period), whatever
// closings and copies put back followed; a day's, those recorded that day on the
// desk's clock (with a turn, that turn's). A document whose rows the back office
// is still owed (advance_sales/invoicing/registro_anticipo.h) counts from the
// work that owes them, which keeps the whole document, while the back office does
// not hold it: in its own period's Z, however late its rows are written.
// The desk's documents an earlier version wrote carry no period: the block of the
// open period gives them one first, the open period's (its current turn) when they
// were issued from the first day DesdeDocumentosPeriodo gives (all of them before
// any Z), else that of the periods closed before (-1); a day's block takes those
// without a moment by their issue day (with a turn, only those the open period
// took in that turn). A work the previous version left owes a document without
// one: it counts once its rows are written, in the open period then.
//
// The block never prints and never fails its caller: it appends its lines to the
// caller's buffer, 17 lines (22 with the parallel-service lines), or stops where a
// step fails after showing why (a local or back-office query, the connection to the
// back office, a full buffer); the lines already appended stay.
#include <QDate>
#include <QString>
#include <QStringList>

#include "reports/cash/bloques_reporte.h"

namespace teskpos {

struct AlcanceReporte;
struct CifrasOperacion;

// The sums of one block, all 0 when nothing is in scope.
struct SumasIGV {
    double A1 = 0;  // IGV of the factura lines ('01')
    double S1 = 0;  // service of the factura lines
    double A2 = 0;  // IGV of the boleta lines ('02')
    double S2 = 0;  // service of the boleta lines
    double V1 = 0;  // IGV of the back office's facturas
    double V2 = 0;  // IGV of the back office's boletas
};

// Lines 1 to 17: IGV FACTURA, IGV BOLETA, TOTAL IGV and SERVICIOS, each framed by
// rules with its TOTAL line.
QStringList LineasIGVServicio(const SumasIGV& s, const QString& sPorcServ);

// Lines 18 to 22: SERV PARALELO with the service of the O/C operations.
QStringList LineasServicioParalelo(double SP, const QString& sPorcServ);

// " TOTAL    " and the amount with the star right-aligned in 29 columns (an amount
// too long for them is printed whole).
QString LineaTotalIGV(double monto);

// The block of the open period (the live X, Z, X-1 and Z1 reports). bParcial: only
// the current turn's local rows. Impres: the printer of the calling report; 2 adds
// the parallel-service lines.
void ReportesConsolidado(BufferReporte& buffer, bool bParcial, short Impres);

// The block of one day (the reports for a chosen date).
void ReportesConsolidadoFecha(BufferReporte& buffer, const QDate& pFecha, bool bParcial, short Impres);

// The same blocks with the local sums taken from the pass the report has read over
// `alcance` (cifras_operacion.h): the open period, or a day (AlcanceDia); the
// parallel-service lines keep to the pass's turn.
void ReportesConsolidado(BufferReporte& buffer, const AlcanceReporte& alcance, const CifrasOperacion& cifras,
                         short Impres);

} // namespace teskpos
