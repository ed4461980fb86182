#pragma once
// The desk's period as the documents the desk records only on the back office
// carry it (the advance facturas and boletas, venta01): the period a Z closes.
//
// A period is the desk's rows above the watermark Configuracion.cOperId (the last
// line of the period before, stored by the closing and by the cash opening), so a
// period is named by that watermark: empty before the desk's first closing, which
// names the first period 0. Each closing stores a larger one (the closing's Z
// writes its marker row in the period it closes), and a desk put back from a copy
// continues above the closings the back office holds (sync/identidad.h), so:
//   - a document carries the watermark of the period it was issued in (and the
//     turn, and the moment on the desk's clock: core/fecha_servidor.h);
//   - the open period's documents are those that carry a watermark at or above
//     the open period's own, every closed period's being below it.
// A document the previous version wrote carries none (see
// reports/cash/igv_servicio.h for how the X and Z take it in).
#include <QVariant>
#include <optional>

namespace teskpos {

// The period a stored watermark names: an empty one (Null, "") 0, a number
// itself; std::nullopt for anything else.
std::optional<qint64> PeriodoDeMarca(const QVariant& marca);

// The open period, read from the desk's file (inside the caller's transaction
// when one is open). std::nullopt when it cannot be read (the database layer has
// shown why) or holds no number.
std::optional<qint64> LeerPeriodoAbierto();

} // namespace teskpos
