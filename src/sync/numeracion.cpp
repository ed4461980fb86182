#include "sync/numeracion.h"

#include <functional>

#include "core/estado.h"
#include "core/marcas_caja.h"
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
const QString kSqlTipoLocal = QStringLiteral("SELECT cSerieDoc, nDocCodigo FROM Config_Documento WHERE cTipoDoc = ?");
// The highest number of a series among the desk's own rows.
const QString kSqlMayorLocalOperacion =
    QStringLiteral("SELECT COALESCE(MAX(cDocCodigo), 0) FROM Operacion WHERE cDocTipo = ? AND cDocSerie = ?");
const QString kSqlMayorLocalParalela =
    QStringLiteral("SELECT COALESCE(MAX(cDocCodigo), 0) FROM OperacionParalela WHERE cDocTipo = ? AND cDocSerie = ?");
const QString kSqlCodigoVentaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion");
const QString kSqlCodigoParalelaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela");
// The placeholders: of kind 0, closed and marked as sent (never counted by a
// report nor uploaded), carrying the number (and the code) the desk goes on from.
const QString kSqlMarcadorOperacion = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto,"
    " cCajaCodi, cFlagSincronizacion, cAlmaCode, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, 'admin', ?, 0, '0', '0', '0', ?, '1', ?, ?, ?, ?)");
const QString kSqlMarcadorParalela = QStringLiteral(
    "INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, cFlagSincronizacion,"
    " cTurnoCodi, cUserDesc, cOperFlagAbierto, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, '0', ?, '0', ?, '1', '01', 'ADMIN', '0', ?, ?, ?)");
const QString kSqlActualizarNumeracion =
    QStringLiteral("UPDATE CONFIG_DOCUMENTO SET cOperCode = ?, nDocCodigo = ? WHERE cSerieDoc = ?");

enum class Tabla { Operacion, Paralela };

Tabla TablaDeTipo(const QString& tipo)
{
    return tipo == QLatin1String("01") || tipo == QLatin1String("02") ? Tabla::Operacion : Tabla::Paralela;
}

std::optional<qint64> Mayor(const QString& sql, const QVariantList& valores = {})
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    return rs.Vacio() ? 0 : EnteroTruncado(rs.Campo(0));
}

// One series of the desk behind `numero`. `tipo`: the kind the series is of where
// the desk has no numbering row for it. `codigo`, asked only once the series is
// known to be behind: for a sales series, the code its placeholder carries (the
// operation codes go on above it; nothing is done without one); for a parallel
// series, the lowest code its placeholder may take. True when it moved.
bool SubirSerie(Tabla tabla, const QString& serie, QString tipo, qint64 numero, const std::function<std::optional<qint64>()>& codigo)
{
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    qint64 numeroLocal = 0;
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
            return false;
        const std::optional<qint64> mayor =
            Mayor(tabla == Tabla::Operacion ? kSqlMayorLocalOperacion : kSqlMayorLocalParalela, {tipo, serie});
        if (!mayor)
            return false;
        numeroLocal = *mayor;
    }
    if (numero <= numeroLocal)
        return false;
    std::optional<qint64> cod = codigo();
    if (!cod)
        return false;
    // The placeholder and the numbering of the series, together or not at all.
    if (!local.BeginTrans())
        return false;
    bool ok = true;
    if (tabla == Tabla::Paralela) {
        const std::optional<qint64> mayor = Mayor(kSqlCodigoParalelaLocal);
        ok = mayor.has_value();
        if (ok)
            cod = std::max(*cod, *mayor + 1);
    }
    ok = ok
         && DBAdmin().EjecutarSentencia(local, tabla == Tabla::Operacion ? kSqlMarcadorOperacion : kSqlMarcadorParalela,
                                        tabla == Tabla::Operacion
                                            ? QVariantList{*cod, sincro::AhoraLocal(), e.psCaja, e.psAlmacen, numero, serie, tipo}
                                            : QVariantList{*cod, sincro::AhoraLocal(), e.psCaja, numero, serie, tipo},
                                        true)
         && (!conNumeracion || DBAdmin().EjecutarSentencia(local, kSqlActualizarNumeracion, {*cod, numero, serie}, true));
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return false;
    }
    return true;
}

void Recuperar(Tabla tabla)
{
    const EstadoPrograma& e = Estado();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    if (!servidor)
        return;
    clsRecordset series;
    if (!DBAdmin().EjecutarConsulta(*servidor, tabla == Tabla::Operacion ? kSqlSeriesOperacion : kSqlSeriesParalela,
                                    {e.psCaja}, series))
        return;
    for (series.MoveFirst(); !series.EOF_(); series.MoveNext()) {
        const QVariant maximo = series[QStringLiteral("nDocCodigo")];
        if (maximo.isNull())
            continue;
        const QString serie = Texto(series[QStringLiteral("cDocSerie")]);
        SubirSerie(tabla, serie, Texto(series[QStringLiteral("cDocTipo")]), EnteroTruncado(maximo),
                   [&]() -> std::optional<qint64> {
                       if (tabla == Tabla::Paralela)
                           return 0;
                       clsRecordset cod;
                       if (!DBAdmin().EjecutarConsulta(*servidor, kSqlCodigoServidor, {e.psCaja, serie}, cod) || cod.Vacio()
                           || cod.Campo(0).isNull())
                           return std::nullopt;
                       return EnteroTruncado(cod.Campo(0));
                   });
    }
}

// A placeholder that carries an operation code alone, when the desk's largest is
// below it. True when it moved.
bool SubirCodigo(Tabla tabla, qint64 codigo)
{
    const std::optional<qint64> mayor = Mayor(tabla == Tabla::Operacion ? kSqlCodigoVentaLocal : kSqlCodigoParalelaLocal);
    if (!mayor || codigo <= *mayor)
        return false;
    const EstadoPrograma& e = Estado();
    return DBAdmin().EjecutarSentencia(CnnLocal(), tabla == Tabla::Operacion ? kSqlMarcadorOperacion : kSqlMarcadorParalela,
                                       tabla == Tabla::Operacion
                                           ? QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, e.psAlmacen, QVariant(),
                                                          QVariant(), QVariant()}
                                           : QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, QVariant(), QVariant(), QVariant()},
                                       true);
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

int RecuperarNumeracionImpresa(const NumerosImpresos& impresos)
{
    int movidos = 0;
    for (const auto& [clave, numero] : impresos.documentos) {
        const QString tipo = clave.section(QLatin1Char('|'), 0, 0);
        const QString serie = clave.section(QLatin1Char('|'), 1);
        // The series is the kind's when the desk numbers that kind in another one
        // (a series changed since): only the kind's own series counts then.
        clsRecordset rs;
        if (DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTipoLocal, {tipo}, rs) && !rs.Vacio()
            && Texto(rs[QStringLiteral("cSerieDoc")]).compare(serie, Qt::CaseInsensitive) != 0)
            continue;
        const Tabla tabla = TablaDeTipo(tipo);
        if (SubirSerie(tabla, serie, tipo, numero, [&]() -> std::optional<qint64> {
                if (tabla == Tabla::Paralela)
                    return impresos.nCodigoParalela;
                const std::optional<qint64> mayor = Mayor(kSqlCodigoVentaLocal);
                if (!mayor)
                    return std::nullopt;
                return std::max(impresos.nCodigoVenta, *mayor + 1);
            }))
            ++movidos;
    }
    if (SubirCodigo(Tabla::Operacion, impresos.nCodigoVenta))
        ++movidos;
    if (SubirCodigo(Tabla::Paralela, impresos.nCodigoParalela))
        ++movidos;
    return movidos;
}

} // namespace teskpos
