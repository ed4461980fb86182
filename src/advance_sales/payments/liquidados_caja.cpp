#include "advance_sales/payments/liquidados_caja.h"

#include <cmath>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/venta_full.h"

namespace teskpos {

namespace {

// This desk's live LIQPADs (served by the index on the document's kind).
const QString kSqlLiquidadosEnLaCaja = QStringLiteral(
    "SELECT DISTINCT cOperCodeRela FROM OperacionParalela WHERE cDocTipo = '14' AND cOperTipo = 24"
    " AND cOperCodeAnul = 0 AND TRIM(cEstado) <> '0'");

} // namespace

std::optional<std::set<qint64>> DocumentosLiquidadosEnLaCaja()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLiquidadosEnLaCaja, rs))
        return std::nullopt;
    std::set<qint64> codigos;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        codigos.insert(std::llround(NumeroCelda(NuloACadena(rs[QStringLiteral("cOperCodeRela")]))));
    for (const TrabajoPendiente& t : TrabajosPendientes(kTrabajoLiquidacionVentaFutura))
        codigos.insert(t.datos.value(QStringLiteral("cCodVta")).toVariant().toLongLong());
    return codigos;
}

std::optional<bool> LiquidadoEnLaCaja(qint64 cCodVta)
{
    const std::optional<std::set<qint64>> codigos = DocumentosLiquidadosEnLaCaja();
    if (!codigos)
        return std::nullopt;
    return codigos->contains(cCodVta);
}

} // namespace teskpos
