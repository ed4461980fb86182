#pragma once
// The X-1 and Z1 reports of the alternate printer (printer 2): the cash report
// that, beside the ticket sales, accounts for the parallel operations (O/C, N/C,
// PADE, PADV and their liquidations). The X-1 report covers the current turn and
// is asked for from "Reporte X-1"; the Z1 report covers the open period and is
// step 2 of the day's closing; either can be printed again for a day the user
// types ("Z1 Fecha").
//
// A live report (ReportesEspeciales1), one attempt:
//   1. the marker row: an Operacion row of kind 10 or 11 (Z1), one per attempt;
//   2. the back office: the X-1 report prints only while it can be reached (its
//      connection message otherwise, nothing printed, no retry). The Z1 report of
//      the closing does not depend on it: without it the advance payments are not
//      looked up for annulments (the message says why) and the report goes on;
//   3. the figures of the open period (of the current turn for X-1 where a block
//      says so), the layout, the IGV and service block;
//   4. in one local transaction (ejecucion_reporte.h): the next print correlative
//      of printer 2, for a Z1 its count (the Z1 number and accumulated total of
//      printer 2 (_Tmp1), one _Tmp row, the period's snapshot: CabeceraZ and its
//      DetalleZ lines, see cabecera_z.h), and the report kept for printing. So a
//      closing has one snapshot however many attempts its printing takes, also
//      when the printer never takes it (the period still reaches the back office);
//   5. printing on printer 2 by its print mode (raw job "RptX1OZ1"), each block
//      noted as it is handed over; then the main window learns that a report
//      printed (bCerrar) and, for the closing's Z1, the closing's next step is
//      stored as the kept report is removed.
// A failed query or a run-time error before the report is kept goes to the retry
// path of the cash reports (ejecucion_reporte.h), without a message box between
// attempts; once kept, a failed print is retried with the same report from the
// block that failed, and a report stopped while it printed is printed on from
// there, under its number, when it is asked for again (the closing's Z1 when the
// closing resumes).
//
// The report for a typed date (ReportesEspeciales1Fecha, see reporte_fecha.h) asks
// for the date, then needs the back office for the annulment checks; it reads the
// rows of that day, the whole day (no turn), with the opening amounts of that day's
// periods, and writes nothing. Its Z1 form ends with the day's Z1 code and, as
// "Total acumulado", the amount of the day's live N/C (0.00 without any).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "reports/cash/alcance_reporte.h"

namespace teskpos {

class IVentanaPrincipal;
class clsConexion;
struct CifrasOperacion;

// One product line of a product list.
struct ProductoX1Z1 {
    qint64 nCodigo = 0;
    QString sCatalogo;
    QString sDescripcion;
    double nCantidad = 0;   // as summed (printed as a whole number)
};

// One document of a list of parallel operations.
struct DocumentoParalelo {
    QString sGlosa;
    QString sTarjeta;
    bool bDolares = false;  // nMoneda 2: the amount shown is nMontoDolares, else nMontoSoles
    double nMonto = 0;      // the amount shown
};

// A block of parallel operations: its totals head and its document list. For the
// blocks of documents annulled on the back office (05, 09) nMonto is the sum of
// their nMontoSoles in every currency.
struct BloqueParalelo {
    qint64 nCant = 0;       // documents
    double nMonto = 0;      // sum of nMontoSoles
    double nSoles = 0;      // listed: nMontoSoles of the documents in soles
    double nDolares = 0;    // listed: nMontoDolares of the documents in dollars
    QList<DocumentoParalelo> documentos;

    // Lists a document: its line, and its amount in nSoles or nDolares.
    void Listar(const DocumentoParalelo& d);
};

// The opening amounts a report shows.
struct AperturaCaja {
    double nSoles = 0;
    double nDolares = 0;
};

// Everything the blocks print, all 0 or empty when nothing is in scope.
struct FigurasReporteX1Z1 {
    // Block 01: ticket sales and live O/C lines, and the product list.
    double nMontoVentas = 0;
    qint64 nItemsOC = 0;
    double nMontoOC = 0;
    double nTotalItems = 0;  // whole number
    double nTotalMonto = 0;
    QList<ProductoX1Z1> productos;
    // Live N/C not yet liquidated.
    qint64 nItemsNC = 0;
    double nMontoNC = 0;
    QList<ProductoX1Z1> productosNC;
    // Blocks 02 to 09.
    BloqueParalelo pade, padeLiqDia, padeLiq, padeAnul;
    BloqueParalelo padv, padvLiqDia, padvLiq, padvAnul;
    // Blocks 10 and 11.
    double nMontoVoucher = 0;
    qint64 nCantTickets = 0;
    qint64 nCantVouchers = 0;
    double nMontoNulosTK = 0;
    qint64 nCantNulosTK = 0;
    double nMontoRecaudacion = 0;  // capped at the cash in soles plus the opening
    qint64 nCantRecaudacion = 0;
    AperturaCaja apertura;
    double nCajaSoles = 0;
    double nCajaDolares = 0;
    double nMontoNulosOC = 0;
    qint64 nCantNulosOC = 0;
    double nTipoCambio = 0;
    // Z1 only: document ranges (empty text when none), totals per document kind,
    // consumption notes.
    QString sBoletaMin, sBoletaMax, sFacturaMin, sFacturaMax;
    qint64 nBoletas = 0;
    double nMontoBoletas = 0;
    qint64 nFacturas = 0;
    double nMontoFacturas = 0;
    QList<ProductoX1Z1> consumos;

    QString RangoBoleta() const;
    QString RangoFactura() const;
};

// Everything the layout prints.
struct DatosReporteX1Z1 {
    QString sLetra;                 // "X" or "Z"; the Z1 parts only for "Z" exactly
    bool bPorFecha = false;         // the report for a typed date
    QStringList cabecera;           // the header lines as loaded
    QString sFechaHora;             // the date line without its serial
    QString sSerieImpresora;        // printed after " NS:"
    FigurasReporteX1Z1 f;
    QString sFechaTickets;          // the date of the tickets section (after six blanks)
    QString sUsuario;
    QString sHora;                  // "hh:mm" of the user line
    QStringList lineasCodigoZ;      // the Z1 code and total lines
    QString sCaja;
    QString sTurno;
    QString sVersion;
    QString sCorrelativo;           // live reports only

    bool EsZ() const { return sLetra == QLatin1String("Z"); }
};

// ---------------------------------------------------------------- layout

// The lines up to the IGV and service block: header, blocks 01 to 11 and, for a
// Z1, the tickets section. A line is one entry of the report buffer (a few hold
// line breaks of their own).
QStringList LineasReporteX1Z1(const DatosReporteX1Z1& d);
// The lines after the IGV and service block.
QStringList LineasPieReporteX1Z1(const DatosReporteX1Z1& d);

// One document line (39 columns; an amount too wide for its 8 is printed whole).
QString LineaDocumentoParalelo(const DocumentoParalelo& d);

// ---------------------------------------------------------------- figures

// The product lines of the live parallel operations of one kind (20 O/C, 21 N/C)
// in a scope: their units (a whole number) and their amount, each line's quantity
// times its price with its signed percentage (below 0 a discount).
struct LineasParalelasVivas {
    qint64 nItems = 0;
    double nMonto = 0;
};
// bParcial limits them to the current turn. Throws as LeerFigurasReporteX1Z1.
LineasParalelasVivas LeerLineasParalelasVivas(int iTipo, const AlcanceReporte& alcance, bool bParcial);

// The voucher amount of a scope in its three parts: the live card-voucher sale
// lines (with their percentages), less the card money taken on cash sales (rows
// with an issuer), plus the voucher money of the liquidations (document '14').
struct PartesVoucher {
    double nLineas = 0;
    double nEmisor = 0;
    double nLiquidacion = 0;
    double Total() const { return nLineas - nEmisor + nLiquidacion; }
};
// bParcial limits them to the current turn. Throws as LeerFigurasReporteX1Z1.
PartesVoucher LeerPartesVoucher(const AlcanceReporte& alcance, bool bParcial);
// The same from a pass over the scope's rows (cifras_operacion.h).
PartesVoucher PartesVoucherDe(const CifrasOperacion& cifras);

// The figures of a scope. bParcial limits the blocks of a turn's report to the
// current turn; bZ adds the Z1 sections. `logistica` is the back office's open
// connection for the annulment checks of the advance payments (blocks 02 and 06),
// or nullptr to count none as annulled. A failed check is shown once and the
// documents left count as not annulled. Throws ErrorReporte (empty description:
// the database layer has shown why) when a local query fails.
FigurasReporteX1Z1 LeerFigurasReporteX1Z1(const AlcanceReporte& alcance, bool bParcial, bool bZ,
                                          const AperturaCaja& apertura, clsConexion* logistica);
// The same from a pass over the rows of Operacion of `alcance` already read; the
// parallel operations keep to the pass's turn.
FigurasReporteX1Z1 FigurasReporteX1Z1De(const CifrasOperacion& cifras, const AlcanceReporte& alcance, bool bZ,
                                        const AperturaCaja& apertura, clsConexion* logistica);

// The opening amounts of the current opening (Configuracion; Null counts 0).
AperturaCaja AperturaPeriodoAbierto();
// The opening amounts of a day: those of the periods its sales and withdrawals
// belong to (their Z1 snapshots, and the open period's when that has rows on the
// day and no snapshot yet). 0 for a day without any.
AperturaCaja AperturaDelDia(const QDate& dia);
// The same from the pass over the day's rows (its sales and withdrawals).
AperturaCaja AperturaDelDia(const CifrasOperacion& dia);

// ---------------------------------------------------------------- reports

// One live report: iTipoReporte 10 or 11 (Z1) for the marker row;
// sLetraReporte "X" or "Z"; bParcial: the current turn; bOC is handed on
// unchanged. True when it printed (a Z1's counter and snapshot are stored once it
// is kept for printing).
bool ReportesEspeciales1(IVentanaPrincipal& principal, short iTipoReporte, const QString& sLetraReporte, bool bParcial,
                         bool bOC);

// The report of a typed day ("Ingrese una fecha"): "Z" gives the Z1 form, anything
// else the X-1 form. Writes nothing. True when printed.
bool ReportesEspeciales1Fecha(IVentanaPrincipal& principal, const QString& sLetraReporte);

// "Reporte X-1": the X-1 report of the current turn.
bool ReporteX1(IVentanaPrincipal& principal);
// Step 2 of the day's closing: the Z1 report of the open period (or what is left
// of the one stopped while it printed); the closing's next step is stored as its
// printing ends. True only when it printed.
bool ReporteZ1Cierre(IVentanaPrincipal& principal);

} // namespace teskpos
