#include "sync/depuracion.h"

#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "sync/comun.h"

namespace teskpos::sincro {

namespace {

const QDate kSinLimite(1800, 1, 1);

// A parallel operation that may move: closed, sent, of an uploaded period, older
// than the limit, not live and not a payment on account.
const QString kCondicionParalela = QStringLiteral(
    " cFlagSincronizacion = '1' AND cOperFlagAbierto = 0 AND dOperFech < ?"
    " AND NOT (cEstado = '1') AND NOT (cDocTipo IN ('12', '13'))"
    " AND NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
    "                  AND OPERACIONPARALELA.cOperCode > z.cOperIdPIni AND OPERACIONPARALELA.cOperCode <= z.cOperIdPFin)");
// A ticket row that may move: closed, sent, of an uploaded period, older than the
// limit, not of a factura.
const QString kCondicionOperacion = QStringLiteral(
    " cFlagSincronizacion = '1' AND cOperFlagAbierto = 0 AND cDocTipo <> '01' AND dOperFech < ?"
    " AND NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
    "                  AND OPERACION.cOperID > z.cOperIdIni AND OPERACION.cOperID <= z.cOperIdFin)");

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
    const QDate limite = DiaLocal(rs.Valor(rs.RecordCount() - 1, 0));
    return limite.isValid() ? limite : kSinLimite;
}

void DepurarHistoricos(Contexto& ctx, const QDate& hoy)
{
    ctx.Linea(QStringLiteral("Depurando transacciones Historicas"));
    const QString limiteOperacion = TextoDia(LimiteDepuracion(ctx, QStringLiteral("OPERACION")));
    const QString limiteParalela = TextoDia(LimiteDepuracion(ctx, QStringLiteral("OPERACIONPARALELA")));
    const QString tresMeses = TextoDia(hoy.addMonths(-3));
    ctx.Linea(QStringLiteral("Eliminando operaciones Históricas"));

    const QString paralelas = QStringLiteral("SELECT cOperCode FROM OPERACIONPARALELA WHERE") + kCondicionParalela;
    const std::pair<QString, QVariantList> sentencias[] = {
        {QStringLiteral("INSERT INTO OPERACIONPARALELAPRODUCTOHIST SELECT * FROM OPERACIONPARALELAPRODUCTO WHERE cOperCode IN (")
             + paralelas + QLatin1Char(')'),
         {limiteParalela}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELAPRODUCTO WHERE cOperCode IN (") + paralelas + QLatin1Char(')'), {limiteParalela}},
        {QStringLiteral("INSERT INTO OPERACIONPARALELA_HISTORICO SELECT * FROM OPERACIONPARALELA WHERE") + kCondicionParalela,
         {limiteParalela}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELA WHERE") + kCondicionParalela, {limiteParalela}},
        {QStringLiteral("INSERT INTO OPERACION_HISTORICO SELECT * FROM OPERACION WHERE") + kCondicionOperacion, {limiteOperacion}},
        {QStringLiteral("DELETE FROM OPERACION WHERE") + kCondicionOperacion, {limiteOperacion}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELAPRODUCTOHIST WHERE cOperCode IN "
                        "(SELECT cOperCode FROM OPERACIONPARALELA_HISTORICO WHERE dOperFech < ?)"),
         {tresMeses}},
        {QStringLiteral("DELETE FROM OPERACIONPARALELA_HISTORICO WHERE dOperFech < ?"), {tresMeses}},
        {QStringLiteral("DELETE FROM OPERACION_HISTORICO WHERE dOperFech < ?"), {tresMeses}},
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
    const std::optional<QString> fecha = FechaServidor(true);
    if (!fecha)
        throw Fallo(QStringLiteral("No se pudo leer la fecha del servidor."));
    if (!DBAdmin().EjecutarSentencia(ctx.local, QStringLiteral("UPDATE Sincronizacion SET dFechSincro = ?"), {fecha->left(10)}, true))
        throw Fallo(QStringLiteral("No se pudo guardar la fecha de la sincronización."));
}

} // namespace teskpos::sincro
