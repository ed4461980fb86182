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
// voided) and of the report's scope, never by their series, so each counts in
// exactly one Z of its desk (core/anticipos_contados.h):
//   - the open period's (the X of a turn: that turn's) are those no Z of the desk
//     counted yet: without the back office's mark (venta01.nIdZ) and not noted by
//     the desk as counted. The closing's Z notes every one it counted. So a
//     document counts in the first Z of its desk that sees it: the Z of the
//     period it was issued in, or, for one that Z could not see (issued in a run a
//     copy put back lost, or on the back office while the Z closed without it),
//     the next one;
//   - a day's, those recorded that day on the desk's clock (with a turn, that
//     turn's).
// A document whose rows the back office is still owed (advance_sales/invoicing/
// registro_anticipo.h) counts from the work that owes them, which keeps the
// whole document, while the back office does not hold it. Without the back
// office the open period's block counts the desk's own rows and those documents
// (the closing's Z then counts them); a day's block needs the back office.
// The desk's documents the versions before the mark wrote are told apart by the
// note of the upgrade (AnotarAnticiposAnteriores): the block of the open period
// marks those they counted first, and gives those still without a period the open
// period (its current turn); a day's block takes those without a moment by their
// issue day (with a turn, only those the open period took in that turn). A work
// the previous version left owes a document without a period: it counts once its
// rows are written.
//
// The block never prints and never fails its caller: it appends its lines to the
// caller's buffer, 17 lines (22 with the parallel-service lines), or stops where a
// step fails after showing why (a local or back-office query, the connection to the
// back office, a full buffer); the lines already appended stay.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/anticipos_contados.h"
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
// `contados`, when given, receives the advance documents the block counted (the
// closing's Z notes them as counted: core/anticipos_contados.h).
void ReportesConsolidado(BufferReporte& buffer, const AlcanceReporte& alcance, const CifrasOperacion& cifras,
                         short Impres, std::vector<DocumentoContado>* contados = nullptr);

} // namespace teskpos
