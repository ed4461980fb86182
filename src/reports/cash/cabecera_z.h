#pragma once
// What a printed Z1 report leaves in the local database.
//
// The Z1 counter: the alternate printer's row of _Tmp1 (prn 2) holds the last Z1
// number (idz), the number after which the count starts again at 1 (maxid) and the
// accumulated total of the Z1 reports (Imac); a _Tmp row (prn 2) per counted Z1.
//
// The snapshot of the period: one CabeceraZ row (totals, document ranges, the
// printed code line, the period's opening amounts and its id ranges: the Operacion
// rows above Configuracion.cOperId up to the largest cOperID now, the
// OperacionParalela rows above cOperIdP up to the largest cOperCode now) and one
// DetalleZ row per line of the product list of block 01. The synchronisation
// uploads the snapshots not yet flagged (bFlagSincro 0) with their periods.
//
// Both are written together when the Z1 report is kept for printing, before its
// first block goes to the printer (GrabarZ1Impreso, in the transaction that keeps
// the report, ejecucion_reporte.h): a closing has one snapshot however many
// attempts its printing takes, and a Z1 number once counted is never printed on
// another report.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "reports/cash/reporte_x1z1.h"

namespace teskpos {

// The next Z1 number and the stored accumulated total of printer 2.
struct NumeroZ1 {
    qint32 nCodigo = 1;     // idz + 1; 1 past maxid or without the printer's row
    double nAcumulado = 0;  // Imac (0 without the printer's row)
};

// Reads the Z1 counter. Throws ErrorConsultaReporte when the query fails.
NumeroZ1 LeerNumeroZ1();

// The printed code line, "Código Rep. Z1: " and the number in six digits; it is
// also the snapshot's CodigoRep.
QString LineaCodigoZ1(qint32 nCodigo);

// The snapshot of the open period as the Z1 report printed it.
struct InstantaneaZ1 {
    QString sCaja;
    double nCantidadTotal = 0;
    double nMontoTotal = 0;
    QDate dFecha;                    // the day of the report's header
    QString sRangoBoleta;
    QString sRangoFactura;
    QString sCodigoRep;
    AperturaCaja apertura;
    QList<ProductoX1Z1> detalle;     // the product list of block 01, in its order
};

// Writes the snapshot on the local connection (inside the caller's transaction
// when one is open): the next IdZ, the period's id ranges read now, the header and
// its lines. False (the database layer has shown why) when a step failed.
bool GrabarInstantaneaZ1(const InstantaneaZ1& i);

// A printed Z1 report as it is counted.
struct Z1Impreso {
    qint32 nCodigo = 0;              // the number printed
    double nMontoTotal = 0;          // block 01's amount, added to Imac
    QString sFecha;                  // the marker row's date
    InstantaneaZ1 instantanea;
};

// Counts a Z1: the counter of printer 2 (its row made when missing), the _Tmp row
// and the snapshot, in the caller's local transaction when one is open, else in
// one of its own. False when a step failed (said why); with its own transaction
// nothing is then written.
bool GrabarZ1Impreso(const Z1Impreso& z);

// Once the Z1 is counted and committed: its line in the journal of closings
// (marcas_caja.h), from the last snapshot.
void AnotarUltimoZ1Impreso();

// The figures of a closed period's snapshot worked out again from its rows, as
// its Z1 and Z reports count them (a period whose rows changed: a desk put back
// from a copy that closed offline). std::nullopt when a query failed (shown).
struct FigurasPeriodo {
    double nCantidadTotal = 0;
    double nMontoTotal = 0;     // the Z1's
    double nMontoVentas = 0;    // the Z's
    QString sRangoBoleta;
    QString sRangoFactura;
    QList<ProductoX1Z1> detalle;
};
std::optional<FigurasPeriodo> LeerFigurasPeriodo(qint64 ini, qint64 fin, qint64 iniP, qint64 finP);

} // namespace teskpos
