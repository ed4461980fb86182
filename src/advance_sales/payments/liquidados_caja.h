#pragma once
// The advance documents this desk has liquidated, whatever the back office knows
// of them yet: a live LIQPAD in the desk's database (a parallel operation of kind
// 24, document kind '14', related to the document's sale code), or a liquidation
// mark the desk still owes the back office (the work owed of kind
// kTrabajoLiquidacionVentaFutura, liquidation/registro_liquidacion.h). Such a
// document counts as liquidated at this desk before the back office has the
// mark: the pickers do not offer it again, and a liquidation, a note, a payment or
// a void of it is refused.
#include <QString>
#include <optional>
#include <set>

namespace teskpos {

// The kind of the work owed of the back office's liquidation mark.
inline const QString kTrabajoLiquidacionVentaFutura = QStringLiteral("LiquidacionVentaFutura");

// Their sale codes; std::nullopt when the desk's database could not be read (its
// message shown).
std::optional<std::set<qint64>> DocumentosLiquidadosEnLaCaja();
std::optional<bool> LiquidadoEnLaCaja(qint64 cCodVta);

} // namespace teskpos
