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
// Step 1 of the closing does not wait for the back office: the summary, read
// when the step runs, is recorded as work owed (trabajos_pendientes.h) under the
// closing's own key, in the local transaction that stores the closing's next
// step, and sent at once when the back office answers; otherwise with the next
// synchronisation (or while the program runs, as soon as it answers again). So
// the summary that goes later carries the figures of the period that was closed,
// whatever the desk has recorded since.
//
// On the back office the summary goes, in one transaction, under a header of its
// own from spr_insertar_cabecera_z1 that carries the closing's key (cClave, with a
// unique index): one TDETALLEZ1 row per summary row, then spr_promediar_montos_z1.
// A summary sent again (a stop after the back office committed and before the
// desk knew it) finds its header and adds nothing, so it reaches the back office
// once. A failure leaves nothing there and the summary owed.
//
// Step 5 closes the closing's header (nidEstado 0). While the summary is still
// owed that is recorded on the summary itself (it then goes closed); otherwise as
// a work of its own, which closes this closing's header (and this desk's headers
// of earlier closings left open without a key), never another closing's.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/trabajos_pendientes.h"
#include "reports/cash/alcance_reporte.h"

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

// The summary of the open period (or of the rows of `alcance`) from the local
// database; std::nullopt when the query failed (the database layer has shown why).
std::optional<QList<LineaResumenZ1>> LeerResumenZ1();
std::optional<QList<LineaResumenZ1>> LeerResumenZ1(const AlcanceReporte& alcance);

// The kinds of work owed to the back office by the closing.
inline const QString kTrabajoResumenZ1 = QStringLiteral("resumen_z1");
inline const QString kTrabajoCierreZ1 = QStringLiteral("cierre_z1");

// The closing's own key: the desk, the first row of the open period and its date
// (the same from step 1 to step 5 of one closing, another for the next one).
// std::nullopt when it could not be read (the database layer has shown why).
std::optional<QString> ClaveCierreZ1();

// Step 1 of the closing (kind -1): records the open period's summary as owed, in
// one local transaction with `alGrabar` (the closing's next step), then tries it
// at once. True once it is recorded (sent or still owed; Estado().psIdZ1 holds the
// header's number once sent); false, with nothing recorded, after the reason was
// shown.
bool EnviarZ1(short iTipoCabecera, const std::function<bool()>& alGrabar = {});

// The summary owed under `clave` was sent (its work done).
bool ResumenZ1Enviado(const QString& clave);

// A closed period whose rows were numbered again (a desk put back from a copy
// that closed offline, see sync/identidad.h), inside the caller's local
// transaction: the summary still owed by the closing whose period began with the
// row `nPrimeraAnterior` goes under the key of its new first row, with the
// figures of the rows of `alcance`; the close of its header follows it. True
// when there was none or it was done; false when a statement failed.
bool ReclavarResumenZ1(qint64 nPrimeraAnterior, const AlcanceReporte& alcance);

// Step 5, inside its local transaction: the closing's header is owed its close on
// the back office. False (said why) when that could not be recorded.
bool RegistrarCierreCabeceraZ1();

// The works themselves (run by CompletarTrabajosPendientes), on the back office.
EjecucionTrabajo EnviarResumenZ1Pendiente(const TrabajoPendiente& t);
EjecucionTrabajo CerrarCabeceraZ1Pendiente(const TrabajoPendiente& t);

// Makes EnviarZ1(-1) the closing's step 1 and the close of its header part of
// step 5, and registers the two works.
void RegistrarResumenZ1();

} // namespace teskpos
