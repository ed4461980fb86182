#include "advance_sales/payments/liquidados_caja.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

// This desk's live LIQPADs (served by the index on the document's kind).
const QString kSqlLiquidadosEnLaCaja = QStringLiteral(
    "SELECT DISTINCT cOperCodeRela FROM OperacionParalela WHERE cDocTipo = '14' AND cOperTipo = 24"
    " AND cOperCodeAnul = 0 AND TRIM(cEstado) <> '0'");
// Whether one document is among them.
const QString kSqlLiquidadoEnLaCaja = QStringLiteral(
    "SELECT 1 AS liquidado FROM OperacionParalela WHERE cDocTipo = '14' AND cOperTipo = 24"
    " AND cOperCodeAnul = 0 AND TRIM(cEstado) <> '0' AND cOperCodeRela = ? LIMIT 1");

// The documents whose liquidation mark the desk still owes the back office. False
// when they could not be read (its message shown): none owed is not a guess.
bool AnotarMarcasDebidas(std::set<qint64>& codigos)
{
    const std::optional<QList<TrabajoPendiente>> debidas = LeerTrabajosPendientes(kTrabajoLiquidacionVentaFutura, true);
    if (!debidas)
        return false;
    for (const TrabajoPendiente& t : *debidas)
        codigos.insert(t.datos.value(QStringLiteral("cCodVta")).toVariant().toLongLong());
    return true;
}

} // namespace

std::optional<std::set<qint64>> DocumentosLiquidadosEnLaCaja()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLiquidadosEnLaCaja, rs))
        return std::nullopt;
    std::set<qint64> codigos;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        codigos.insert(EnteroCelda(rs[QStringLiteral("cOperCodeRela")]));
    if (!AnotarMarcasDebidas(codigos))
        return std::nullopt;
    return codigos;
}

std::optional<bool> LiquidadoEnLaCaja(qint64 cCodVta)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLiquidadoEnLaCaja, {cCodVta}, rs))
        return std::nullopt;
    if (!rs.Vacio())
        return true;
    std::set<qint64> debidas;
    if (!AnotarMarcasDebidas(debidas))
        return std::nullopt;
    return debidas.contains(cCodVta);
}

} // namespace teskpos
