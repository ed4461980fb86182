#pragma once
// The IGV and service block near the end of every cash report of the main window:
// the IGV in the factura and boleta sales of the report's scope, each increased by
// the IGV of the back office's advance documents (venta01) of the desk's two series
// in the same scope, the total IGV, the service charge in the sales and, for the
// alternate printer's reports, the service charge in the O/C parallel operations.
//
// The split of one sale line (done by the database inside the queries):
//   line amount = nProdCant * nProdPrecUnit * (1 + nDscto / 100)
//   net base    = line amount / (1 + IGV rate + nServicio / 100)
//   IGV         = net base * IGV rate;   service = net base * nServicio / 100
//
// The back office's documents count only when they are live (not voided) and belong
// to the report's scope, by issue day (the only precision their date has): issued
// on the report's day, or, for the open period, from its first day on (see
// DesdeDocumentosPeriodo). The desk's series are "B" and "F", each
// followed by the last two characters of the desk code. (The documents carry no
// turn: a turn's report counts those of the whole open period.)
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
