/*
 * Turns a stored watermark into a period number, for a value the caller already holds or one read
 * from the desk's file.
 */
#include "core/periodo_caja.h"

#include "core/estado.h"
#include "core/sqltexto.h"

namespace teskpos {

std::optional<qint64> PeriodoDeMarca(const QVariant& marca)
{
    const QString texto = NuloACadena(marca).trimmed();
    if (texto.isEmpty())
        return 0;
    bool ok = false;
    // toLongLong gives 0 for unreadable text as well, so only the flag separates it from a real
    // period 0.
    const qint64 periodo = texto.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return periodo;
}

std::optional<qint64> LeerPeriodoAbierto()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT cOperId FROM Configuracion"), rs))
        return std::nullopt;
    // No row counts as an empty mark: period 0, not a failure.
    return PeriodoDeMarca(rs.Vacio() ? QVariant() : rs[QStringLiteral("cOperId")]);
}

} // namespace teskpos
