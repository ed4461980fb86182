#include "sync/numeracion.h"

#include "core/estado.h"
#include "core/servidores.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

// The desk's highest document number of each series on the back office (series
// that are blank are not counted).
const QString kSqlSeriesOperacion = QStringLiteral(
    "SELECT cDocSerie, MAX(cDocCodigo) AS nDocCodigo, MAX(cDocTipo) AS cDocTipo FROM Operacion WHERE cCajaCodi = ?"
    " AND btrim(coalesce(cDocSerie, '')) <> '' GROUP BY cDocSerie ORDER BY cDocSerie");
const QString kSqlSeriesParalela = QStringLiteral(
    "SELECT cDocSerie, MAX(cDocCodigo) AS nDocCodigo, MAX(cDocTipo) AS cDocTipo FROM OperacionParalela WHERE cCajaCodi = ?"
    " AND btrim(coalesce(cDocSerie, '')) <> '' GROUP BY cDocSerie ORDER BY cDocSerie");
const QString kSqlCodigoServidor =
    QStringLiteral("SELECT MAX(cOperCode) AS ncOperCode FROM Operacion WHERE cCajaCodi = ? AND cDocSerie = ?");

const QString kSqlNumeracionLocal = QStringLiteral("SELECT nDocCodigo, cTipoDoc FROM Config_Documento WHERE cSerieDoc = ?");
// The highest number of a series among the desk's own rows.
const QString kSqlMayorLocalOperacion =
    QStringLiteral("SELECT COALESCE(MAX(cDocCodigo), 0) FROM Operacion WHERE cDocTipo = ? AND cDocSerie = ?");
const QString kSqlMayorLocalParalela =
    QStringLiteral("SELECT COALESCE(MAX(cDocCodigo), 0) FROM OperacionParalela WHERE cDocTipo = ? AND cDocSerie = ?");
const QString kSqlCodigoParalelaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) + 1 AS ncOperCode FROM OperacionParalela");
const QString kSqlMarcadorOperacion = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto,"
    " cCajaCodi, cFlagSincronizacion, cAlmaCode, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, 'admin', ?, '0', '0', '0', ?, '0', ?, ?, ?, ?)");
const QString kSqlMarcadorParalela = QStringLiteral(
    "INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, cFlagSincronizacion,"
    " cTurnoCodi, cUserDesc, cOperFlagAbierto, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, '0', ?, '0', ?, '0', '01', 'ADMIN', '0', ?, ?, ?)");
const QString kSqlActualizarNumeracion =
    QStringLiteral("UPDATE CONFIG_DOCUMENTO SET cOperCode = ?, nDocCodigo = ? WHERE cSerieDoc = ?");

enum class Tabla { Operacion, Paralela };

void Recuperar(Tabla tabla)
{
    const EstadoPrograma& e = Estado();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    if (!servidor)
        return;
    clsConexion& local = CnnLocal();
    clsRecordset series;
    if (!DBAdmin().EjecutarConsulta(*servidor, tabla == Tabla::Operacion ? kSqlSeriesOperacion : kSqlSeriesParalela,
                                    {e.psCaja}, series))
        return;
    for (series.MoveFirst(); !series.EOF_(); series.MoveNext()) {
        const QVariant maximo = series[QStringLiteral("nDocCodigo")];
        if (maximo.isNull())
            continue;
        const QString serie = Texto(series[QStringLiteral("cDocSerie")]);
        const qint64 numeroServidor = EnteroTruncado(maximo);
        qint64 numeroLocal = 0;
        QString tipo;
        bool conNumeracion = false;
        clsRecordset rs;
        if (DBAdmin().EjecutarConsulta(local, kSqlNumeracionLocal, {serie}, rs) && !rs.Vacio()) {
            numeroLocal = EnteroTruncado(rs[QStringLiteral("nDocCodigo")]);
            tipo = Texto(rs[QStringLiteral("cTipoDoc")]);
            conNumeracion = true;
        }
        if (numeroLocal <= 0) {
            // A series the desk's numbering has not issued (a database made anew
            // for a desk the back office knows): its documents there are the
            // desk's own, so their numbers are not issued again either. The
            // desk's rows of the series say whether it is behind.
            if (tipo.isEmpty())
                tipo = Texto(series[QStringLiteral("cDocTipo")]);
            clsRecordset mayor;
            if (tipo.isEmpty()
                || !DBAdmin().EjecutarConsulta(local, tabla == Tabla::Operacion ? kSqlMayorLocalOperacion : kSqlMayorLocalParalela,
                                               {tipo, serie}, mayor))
                continue;
            numeroLocal = EnteroTruncado(mayor.Campo(0));
        }
        if (numeroServidor <= numeroLocal)
            continue;
        QVariant codigo;
        if (tabla == Tabla::Operacion) {
            clsRecordset cod;
            if (!DBAdmin().EjecutarConsulta(*servidor, kSqlCodigoServidor, {e.psCaja, serie}, cod) || cod.Vacio())
                continue;
            codigo = cod.Campo(0);
            if (codigo.isNull())
                continue;
        }
        // The placeholder and the numbering of the series, together or not at all.
        if (!local.BeginTrans())
            continue;
        bool ok = true;
        if (tabla == Tabla::Paralela) {
            clsRecordset cod;
            ok = DBAdmin().EjecutarConsulta(local, kSqlCodigoParalelaLocal, cod) && !cod.Vacio();
            if (ok)
                codigo = cod.Campo(0);
        }
        ok = ok
            && DBAdmin().EjecutarSentencia(local, tabla == Tabla::Operacion ? kSqlMarcadorOperacion : kSqlMarcadorParalela,
                                           tabla == Tabla::Operacion
                                               ? QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, e.psAlmacen,
                                                              numeroServidor, serie, tipo}
                                               : QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, numeroServidor, serie, tipo},
                                           true)
            && (!conNumeracion || DBAdmin().EjecutarSentencia(local, kSqlActualizarNumeracion, {codigo, numeroServidor, serie}, true));
        if (!ok || !local.CommitTrans())
            local.RollbackTrans();
    }
}

} // namespace

void RecuperarNumeracionOperacion()
{
    Recuperar(Tabla::Operacion);
}

void RecuperarNumeracionParalela()
{
    Recuperar(Tabla::Paralela);
}

} // namespace teskpos
