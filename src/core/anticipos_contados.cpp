/*
 * Keeps local notes of which Z counted each advance document and moves those marks to the back
 * office. A note may follow its document to another number, and EnviarAnticiposContados deletes it
 * only after seeing a mark for that document on the server. AnotarAnticiposAnteriores and
 * LeerNotaAnteriores separately write and read, in Configuracion, the cut-off for documents older
 * than these notes. No function here opens a transaction, so undoing a half-done run is left to
 * the caller.
 */
#include "core/anticipos_contados.h"

#include <QDateTime>

#include "core/estado.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// The table's key is kind, series and number, so noting a document again replaces the IdZ of its
// note instead of adding a second one.
const QString kSqlAnotar = QStringLiteral(
    "INSERT OR REPLACE INTO AnticipoContadoZ (cTipoDoc, cSerieDoc, cNroDoc, IdZ) VALUES (?, ?, ?, ?)");
const QString kSqlNotas = QStringLiteral("SELECT cTipoDoc, cSerieDoc, cNroDoc, IdZ FROM AnticipoContadoZ");
// -- The notes of the Zs whose snapshot the back office holds (0: no snapshot).
const QString kSqlNotasEnviables = QStringLiteral(
    "SELECT a.cTipoDoc, a.cSerieDoc, a.cNroDoc, a.IdZ FROM AnticipoContadoZ a"
    " WHERE a.IdZ = 0 OR EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.IdZ = a.IdZ AND z.bFlagSincro = 1)");
const QString kSqlMarcarServidor = QStringLiteral(
    "UPDATE venta01 SET nIdZ = CAST(? AS integer) WHERE cCodCaja = ? AND TipoDoc = ? AND cSerieDoc = ? AND NroDoc = ?"
    " AND nIdZ IS NULL");
const QString kSqlMarcadoServidor = QStringLiteral(
    "SELECT count(*) FROM venta01 WHERE cCodCaja = ? AND TipoDoc = ? AND cSerieDoc = ? AND NroDoc = ? AND nIdZ IS NOT NULL");
// IdZ is matched too, so a note that has meanwhile passed to another snapshot is not deleted.
const QString kSqlSoltar = QStringLiteral(
    "DELETE FROM AnticipoContadoZ WHERE cTipoDoc = ? AND cSerieDoc = ? AND cNroDoc = ? AND IdZ = ?");

const QString kPatronFechaHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");

std::optional<QDateTime> Momento(const QString& texto)
{
    // The cut at 19 drops fractions of a second. Text that does not fit the full pattern falls
    // back to its date at 00:00, which DesdeAnteriores then treats as a morning Z.
    QDateTime m = QDateTime::fromString(texto.left(19), kPatronFechaHora);
    if (!m.isValid())
        m = QDateTime(QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!m.isValid())
        return std::nullopt;
    return m;
}

} // namespace

bool AnotarAnticiposContados(qint64 idZ, const std::vector<DocumentoContado>& documentos)
{
    // Stops at the first failure with the earlier documents already noted, so the caller must roll
    // back on false. An empty list succeeds.
    for (const DocumentoContado& d : documentos)
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAnotar, {d.TipoDoc, d.cSerieDoc, d.NroDoc, idZ}, true))
            return false;
    return true;
}

bool RenumerarAnticipoContado(const QString& tipo, const QString& serie, const QString& antes, const QString& despues)
{
    return antes == despues
           || DBAdmin().EjecutarSentencia(CnnLocal(),
                                          QStringLiteral("UPDATE AnticipoContadoZ SET cNroDoc = ? WHERE cTipoDoc = ?"
                                                         " AND cSerieDoc = ? AND cNroDoc = ?"),
                                          {despues, tipo, serie, antes}, false);
}

std::optional<std::vector<AnticipoContado>> AnticiposContados()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNotas, {}, rs, true))
        return std::nullopt;
    std::vector<AnticipoContado> notas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        notas.push_back({{NuloACadena(rs[QStringLiteral("cTipoDoc")]), NuloACadena(rs[QStringLiteral("cSerieDoc")]),
                          NuloACadena(rs[QStringLiteral("cNroDoc")])},
                         rs[QStringLiteral("IdZ")].toLongLong()});
    return notas;
}

bool EnviarAnticiposContados(clsConexion& servidor, const QString& caja)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNotasEnviables, {}, rs, false))
        return false;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString tipo = NuloACadena(rs[QStringLiteral("cTipoDoc")]);
        const QString serie = NuloACadena(rs[QStringLiteral("cSerieDoc")]);
        const QString numero = NuloACadena(rs[QStringLiteral("cNroDoc")]);
        const qint64 idZ = rs[QStringLiteral("IdZ")].toLongLong();
        // An UPDATE that matches no row is no error in SQL, so the count below decides whether a
        // mark exists. Any mark will do: with 12 on the server and 15 in the note, the NULL test
        // keeps 12, the count is 1 and the note goes. Deleting last means a stop in between leaves
        // the note for the next call.
        if (!DBAdmin().EjecutarSentencia(servidor, kSqlMarcarServidor, {idZ, caja, tipo, serie, numero}, false))
            return false;
        clsRecordset marcado;
        if (!DBAdmin().EjecutarConsulta(servidor, kSqlMarcadoServidor, {caja, tipo, serie, numero}, marcado, false))
            return false;
        // A document the back office does not hold yet (its rows still owed)
        // keeps its note: its rows take the mark once written.
        if (!marcado.Vacio() && marcado.Campo(0).toLongLong() > 0
            && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlSoltar, {tipo, serie, numero, idZ}, false))
            return false;
    }
    return true;
}

std::optional<QDate> DesdeAnteriores(const QString& ultimoZ, const QString& primeraVenta)
{
    const std::optional<QDateTime> z = Momento(ultimoZ);
    if (!z)
        return std::nullopt;
    // A Z printed from noon on closed its own day; one printed after midnight or
    // in the morning the day before.
    QDate desde = z->time().hour() >= 12 ? z->date().addDays(1) : z->date();
    // The first sale can only move the day later: a Z at 22:10 on the 3rd gives the 4th, a first
    // sale on the 6th makes it the 6th, and one on the 3rd leaves the 4th.
    if (const std::optional<QDateTime> primera = Momento(primeraVenta); primera && primera->date() > desde)
        desde = primera->date();
    return desde;
}

bool AnotarAnticiposAnteriores(clsConexion& cnn)
{
    clsRecordset rs;
    // With a blank cOperId the period is 0 and the first sale is sought among operations flagged
    // open; otherwise among those whose cOperID is above it.
    if (!DBAdmin().EjecutarConsulta(
            cnn,
            QStringLiteral(
                "SELECT COALESCE(CAST(NULLIF(TRIM(c.cOperId), '') AS INTEGER), 0) AS periodo,"
                " (SELECT MAX(fec) FROM _Tmp WHERE prn = 1) AS ultimoZ,"
                " (SELECT MIN(o.dOperFech) FROM Operacion o WHERE o.cOperTipo IN (1, 2, 3, 5)"
                "   AND (CASE WHEN NULLIF(TRIM(c.cOperId), '') IS NULL THEN o.cOperFlagAbierto = 1"
                "        ELSE o.cOperID > CAST(c.cOperId AS INTEGER) END)) AS primeraVenta"
                " FROM Configuracion c"),
            {}, rs, false))
        return false;
    if (rs.Vacio())
        return true;
    const std::optional<QDate> desde =
        DesdeAnteriores(NuloACadena(rs[QStringLiteral("ultimoZ")]), NuloACadena(rs[QStringLiteral("primeraVenta")]));
    // The period is written even as 0, because LeerNotaAnteriores takes a NULL period as no note
    // at all. The day is NULL when no Z moment could be read.
    return DBAdmin().EjecutarSentencia(
        cnn, QStringLiteral("UPDATE Configuracion SET cOperIdAnteriores = ?, dAnterioresDesde = ?"),
        {rs[QStringLiteral("periodo")].toLongLong(),
         desde ? QVariant(desde->toString(QStringLiteral("yyyy-MM-dd"))) : QVariant()},
        false);
}

std::optional<NotaAnteriores> LeerNotaAnteriores(bool& ok)
{
    clsRecordset rs;
    ok = DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT cOperIdAnteriores, dAnterioresDesde FROM Configuracion"),
                                    {}, rs, true);
    // std::nullopt covers both a failed read and an absent note; only ok tells them apart.
    if (!ok || rs.Vacio() || rs[QStringLiteral("cOperIdAnteriores")].isNull())
        return std::nullopt;
    NotaAnteriores n;
    n.periodo = rs[QStringLiteral("cOperIdAnteriores")].toLongLong();
    const QDate desde = QDate::fromString(NuloACadena(rs[QStringLiteral("dAnterioresDesde")]).left(10),
                                          QStringLiteral("yyyy-MM-dd"));
    if (desde.isValid())
        n.desde = desde;
    return n;
}

} // namespace teskpos
