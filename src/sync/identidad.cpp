#include "sync/identidad.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "sync/comun.h"

namespace teskpos {

namespace {

using sincro::Entero;

// The back office's largest numbers of the desk.
const QString kSqlMayoresServidor = QStringLiteral(
    "SELECT (SELECT COALESCE(MAX(cOperIdLocal), 0) FROM Operacion WHERE cCajaCodi = ? AND cOperIdLocal IS NOT NULL) AS linea,"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela WHERE cCajaCodi = ?) AS paralela,"
    " (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ WHERE Caja = ?) AS z");
// The desk's: the line sequence (what it has handed out, also of rows moved to
// history) and the largest codes the next ones are counted from.
const QString kSqlMayoresLocales = QStringLiteral(
    "SELECT MAX((SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'Operacion' COLLATE NOCASE),"
    "           (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion)) AS linea,"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela) AS paralela,"
    " (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ) AS z");

const QString kSqlNombreTablaOperacion =
    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Operacion' COLLATE NOCASE");
const QString kSqlSubirSecuencia = QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
const QString kSqlCrearSecuencia = QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
const QString kSqlReservaParalela = QStringLiteral(
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc,"
    " cOperFlagAbierto, cFlagSincronizacion) VALUES (?, 0, ?, 'RESERVA', '0', ?, '', 'ADMIN', 0, '1')");
const QString kSqlReservaZ = QStringLiteral(
    "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, bFlagSincro) VALUES (?, ?, 0, 0, 1)");

} // namespace

bool AlcanzarIdentidades(clsConexion& servidor, const QString& sCaja)
{
    const QString caja = sCaja.trimmed();
    clsRecordset srv;
    if (!DBAdmin().EjecutarConsulta(servidor, kSqlMayoresServidor, {caja, caja, caja}, srv) || srv.Vacio())
        return false;
    clsConexion& local = CnnLocal();
    clsRecordset loc;
    if (!DBAdmin().EjecutarConsulta(local, kSqlMayoresLocales, loc) || loc.Vacio())
        return false;
    const qint64 linea = Entero(srv[QStringLiteral("linea")]);
    const qint64 paralela = Entero(srv[QStringLiteral("paralela")]);
    const qint64 z = Entero(srv[QStringLiteral("z")]);
    const bool subirLinea = linea > Entero(loc[QStringLiteral("linea")]);
    const bool subirParalela = paralela > Entero(loc[QStringLiteral("paralela")]);
    const bool subirZ = z > Entero(loc[QStringLiteral("z")]);
    if (!subirLinea && !subirParalela && !subirZ)
        return true;

    if (!local.BeginTrans())
        return false;
    bool ok = true;
    if (subirLinea) {
        clsRecordset nombre;
        ok = DBAdmin().EjecutarConsulta(local, kSqlNombreTablaOperacion, nombre) && !nombre.Vacio();
        const QString tabla = ok ? sincro::Texto(nombre.Campo(0)) : QString();
        ok = ok && DBAdmin().EjecutarSentencia(local, kSqlSubirSecuencia, {linea, tabla}, true);
        if (ok && local.FilasAfectadas() == 0)
            ok = DBAdmin().EjecutarSentencia(local, kSqlCrearSecuencia, {tabla, linea}, true);
    }
    if (ok && subirParalela)
        ok = DBAdmin().EjecutarSentencia(local, kSqlReservaParalela, {paralela, sincro::AhoraLocal(), caja}, true);
    if (ok && subirZ)
        ok = DBAdmin().EjecutarSentencia(local, kSqlReservaZ, {z, caja}, true);
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return false;
    }
    return true;
}

} // namespace teskpos
