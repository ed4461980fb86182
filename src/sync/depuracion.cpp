/*
 * Moves old local operations into history tables, trims that history and stamps the run's moment.
 * DepurarHistoricos gets a day limit for each live table, joins it to the shared rule and runs an
 * ordered list of statements in one local transaction. GrabarFechaSincronizacion writes
 * separately, so a finished clean-up stands even if the stamp fails. A failed write throws Fallo.
 */
#include "sync/depuracion.h"

#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "maintenance/regla_depuracion.h"
#include "sync/contexto.h"
#include "sync/fallo.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

const QDate kSinLimite(1800, 1, 1);

// What the run moves, within the rule: parallel operations that are not payments
// on account, ticket rows sent themselves that are not of a factura; both older
// than the limit of their table.
QString CondicionParalela()
{
    // A row with a null cDocTipo stays, here and in CondicionOperacion, because the comparison
    // gives null and not true.
    return QStringLiteral(" dOperFech < ? AND NOT (cDocTipo IN ('12', '13')) AND ") + CondicionDepurableParalela();
}
QString CondicionOperacion()
{
    return QStringLiteral(" cFlagSincronizacion = '1' AND cDocTipo <> '01' AND dOperFech < ? AND ") + CondicionDepurableOperacion();
}

} // namespace

QDate LimiteDepuracion(Contexto& ctx, const QString& tabla)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local,
                                    QStringLiteral("SELECT DISTINCT substr(dOperFech, 1, 10) AS fechalimite FROM ") + tabla
                                        + QStringLiteral(" WHERE dOperFech IS NOT NULL ORDER BY 1 DESC LIMIT 8"),
                                    rs)
        || rs.Vacio())
        return kSinLimite;
    // Days come newest first, so the last row is the limit. With sales on days 1 to 10 the query
    // gives 10 down to 3; the strict less-than then lets days 1 and 2 move and keeps day 3.
    const QDate limite = DiaLocal(rs.Valor(rs.RecordCount() - 1, 0));
    return limite.isValid() ? limite : kSinLimite;
}

void DepurarHistoricos(Contexto& ctx, const QDate& hoy)
{
    ctx.Linea(QStringLiteral("Depurando transacciones Historicas"));
    // Limits are read once, before any delete, so a copy and its delete use the same day.
    const QString limiteOperacion = TextoDia(LimiteDepuracion(ctx, QStringLiteral("OPERACION")));
    const QString limiteParalela = TextoDia(LimiteDepuracion(ctx, QStringLiteral("OPERACIONPARALELA")));
    const QString tresMeses = TextoDia(hoy.addMonths(-3));
    ctx.Linea(QStringLiteral("Eliminando operaciones Históricas"));

    const QString kCondicionParalela = CondicionParalela();
    const QString kCondicionOperacion = CondicionOperacion();
    const QString paralelas = QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE") + kCondicionParalela;
    // Order matters: each copy precedes its delete, and product rows go before their parent
    // operations, because the subquery finds them through those parents. SELECT * fills columns by
    // position, so a column added to a live table needs the same place in its history table.
    const std::pair<QString, QVariantList> sentencias[] = {
        {QStringLiteral("INSERT INTO OPERACIONPARALELAPRODUCTOHIST SELECT * FROM OPERACIONPARALELAPRODUCTO WHERE cOperCode IN (")
             + paralelas + QLatin1Char(')'),
         {limiteParalela}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELAPRODUCTO WHERE cOperCode IN (") + paralelas + QLatin1Char(')'), {limiteParalela}},
        {QStringLiteral("INSERT INTO OPERACIONPARALELA_HISTORICO SELECT * FROM OperacionParalela WHERE") + kCondicionParalela,
         {limiteParalela}},
        {QStringLiteral("DELETE FROM OperacionParalela WHERE") + kCondicionParalela, {limiteParalela}},
        {QStringLiteral("INSERT INTO OPERACION_HISTORICO SELECT * FROM Operacion WHERE") + kCondicionOperacion, {limiteOperacion}},
        {QStringLiteral("DELETE FROM Operacion WHERE") + kCondicionOperacion, {limiteOperacion}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELAPRODUCTOHIST WHERE cOperCode IN "
                        "(SELECT cOperCode FROM OPERACIONPARALELA_HISTORICO WHERE dOperFech < ?)"),
         {tresMeses}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELA_HISTORICO WHERE dOperFech < ?"), {tresMeses}},
        {QStringLiteral("DELETE FROM OPERACION_HISTORICO WHERE dOperFech < ?"), {tresMeses}},
        // The points of those sales, once they are out of the queue (sent, or never
        // to be): nothing is left to send or to reprint.
        {QStringLiteral("DELETE FROM Acumulacion_Punto WHERE cSincroFlag <> 0 AND dAcumDate < ?"), {tresMeses}},
    };
    if (!ctx.local.BeginTrans())
        throw Fallo(QStringLiteral("No se pudo iniciar la depuración de históricos."));
    for (const auto& [sql, valores] : sentencias) {
        if (!DBAdmin().EjecutarSentencia(ctx.local, sql, valores, true)) {
            ctx.local.RollbackTrans();
            throw Fallo(QStringLiteral("No se pudo depurar las operaciones históricas."));
        }
    }
    if (!ctx.local.CommitTrans()) {
        ctx.local.RollbackTrans();
        throw Fallo(QStringLiteral("No se pudo depurar las operaciones históricas."));
    }
}

void GrabarFechaSincronizacion(Contexto& ctx)
{
    // Checked first so that an empty moment never replaces the stored one, which the update
    // overwrites in every row.
    if (ctx.sMomento.isEmpty())
        throw Fallo(QStringLiteral("No se pudo leer la fecha del servidor."));
    if (!DBAdmin().EjecutarSentencia(ctx.local, QStringLiteral("UPDATE Sincronizacion SET dFechSincro = ?"), {ctx.sMomento}, true))
        throw Fallo(QStringLiteral("No se pudo guardar la fecha de la sincronización."));
}

} // namespace teskpos::sincro
