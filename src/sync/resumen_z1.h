#pragma once
// The Z1 summary of the open period, sent to the back office by step 1 of the
// day's closing (EnviarZ1 with the kind -1).
//
// The summary: the product lines of the open period per desk, day, warehouse,
// document kind and product, with their quantity and amount (quantity x price x
// (1 + nDscto / 100)):
//   - the ticket lines that are not voided (Operacion, cProdCode not 0);
//   - the lines of the parallel operations without a void code that are live O/C
//     or N/C, or consumption notes (document kind '11') in any state; their
//     warehouse is the line's, the desk, day and document kind the operation's.
// The two parts are added one after the other (identical rows of both are two
// rows). A line whose product and warehouse have no Producto row is left out.
//
// On the back office the summary goes, in one transaction, under the closing's Z1
// header: the desk's header of this kind still open (left by an earlier attempt of
// the same closing, whose lines are replaced), else a new one from
// spr_insertar_cabecera_z1; then one TDETALLEZ1 row per summary row and
// spr_promediar_montos_z1. A failure anywhere (the back office unreachable, no
// header number, a refused row) leaves nothing on the back office and is no
// success: the closing stays at its step 1, and the next attempt converges to the
// same single header.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace teskpos {

// One row of the summary.
struct LineaResumenZ1 {
    QString sCaja;
    QDate dFecha;
    QString sAlmacen;
    QString sDocTipo;
    qint64 nProducto = 0;
    double nCantidad = 0;
    double nMonto = 0;
};

// The summary of the open period from the local database; std::nullopt when the
// query failed (the database layer has shown why).
std::optional<QList<LineaResumenZ1>> LeerResumenZ1();

// Sends the summary of the open period under a Z1 header of the kind
// `iTipoCabecera` (-1 for the closing). True when the header, every row and the
// averaging are on the back office; the header's number is then in
// Estado().psIdZ1. False after the reason has been shown, with nothing written.
bool EnviarZ1(short iTipoCabecera);

// Makes EnviarZ1(-1) the closing's step 1.
void RegistrarResumenZ1();

} // namespace teskpos
