#include "sync/numeracion.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/servidores.h"
#include "sync/identidad.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

// The desk's highest document number of each kind and series on the back office
// (series that are blank are not counted).
const QString kSqlSeriesOperacion = QStringLiteral(
    "SELECT cDocTipo, cDocSerie, MAX(cDocCodigo) AS nDocCodigo FROM Operacion WHERE cCajaCodi = ?"
    " AND btrim(coalesce(cDocSerie, '')) <> '' AND cDocCodigo IS NOT NULL GROUP BY cDocTipo, cDocSerie");
const QString kSqlSeriesParalela = QStringLiteral(
    "SELECT cDocTipo, cDocSerie, MAX(cDocCodigo) AS nDocCodigo FROM OperacionParalela WHERE cCajaCodi = ?"
    " AND btrim(coalesce(cDocSerie, '')) <> '' AND cDocCodigo IS NOT NULL GROUP BY cDocTipo, cDocSerie");
const QString kSqlCodigoServidor =
    QStringLiteral("SELECT MAX(cOperCode) AS ncOperCode FROM Operacion WHERE cCajaCodi = ? AND cDocSerie = ?");

const QString kSqlContadores = QStringLiteral("SELECT cTipoDoc, cSerieDoc, nDocCodigo FROM Config_Documento");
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
const QString kSqlActualizarNumeracion = QStringLiteral(
    "UPDATE CONFIG_DOCUMENTO SET cOperCode = ?, nDocCodigo = ? WHERE cTipoDoc = ? AND cSerieDoc = ? COLLATE NOCASE");
// The counter of a kind the desk has not issued yet, made where its numbers go on
// (the first document of the kind then follows them as any other).
const QString kSqlCrearNumeracion = QStringLiteral(
    "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, observacion)"
    " VALUES (?, ?, ?, ?, '', ?, 'Numeracion recuperada')");

enum class Tabla { Operacion, Paralela };

// Facturas and boletas are sales (Operacion); the other kinds parallel operations.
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

// A row of Config_Documento: a kind's counter and the series it numbers.
struct Contador {
    QString tipo;
    QString serie;
    qint64 numero = 0;
};

std::optional<std::vector<Contador>> LeerContadores()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContadores, rs))
        return std::nullopt;
    std::vector<Contador> contadores;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        contadores.push_back({Texto(rs[QStringLiteral("cTipoDoc")]).trimmed(), Texto(rs[QStringLiteral("cSerieDoc")]).trimmed(),
                              EnteroTruncado(rs[QStringLiteral("nDocCodigo")])});
    return contadores;
}

QString ClaveSerie(const QString& serie)
{
    return serie.trimmed().toUpper();
}

bool TieneTipo(const std::vector<Contador>& contadores, const QString& tipo)
{
    return std::any_of(contadores.begin(), contadores.end(), [&](const Contador& c) { return c.tipo == tipo; });
}

enum class Subida { Ninguna, Hecha, Fallida };

// What a number printed or held elsewhere asks of the desk's counters.
struct NumeroSerie {
    QString tipo;
    QString serie;
    qint64 numero = 0;
};

// The code a placeholder carries: for a sales series, the code it carries (the
// operation codes go on above it; nothing is done without one: std::nullopt, with
// `bFallo` set when a statement failed); for a parallel series, the lowest code
// it may take.
using CodigoMarcador = std::function<std::optional<qint64>(const QString& serie, bool& bFallo)>;

// One counter behind `numero`: its placeholder and its number, together or not at
// all (with the note that the file is a copy put back, when asked). `contador` is
// std::nullopt for a kind the desk has not issued: its counter is made.
Subida SubirContador(Tabla tabla, const std::optional<Contador>& contador, const QString& tipo, const QString& serie,
                     qint64 numero, const CodigoMarcador& codigo, bool bMarcarCopia)
{
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    const QString tipoFila = contador ? contador->tipo : tipo;
    const QString serieFila = contador ? contador->serie : serie;
    qint64 numeroLocal = contador ? contador->numero : 0;
    if (numeroLocal <= 0) {
        // A series the desk's numbering has not issued (a database made anew for
        // a desk the back office knows): its documents there are the desk's own,
        // so their numbers are not issued again either. The desk's rows of the
        // series say whether it is behind.
        const std::optional<qint64> mayor =
            Mayor(tabla == Tabla::Operacion ? kSqlMayorLocalOperacion : kSqlMayorLocalParalela, {tipoFila, serieFila});
        if (!mayor)
            return Subida::Fallida;
        numeroLocal = *mayor;
    }
    if (numero <= numeroLocal)
        return Subida::Ninguna;
    bool bFallo = false;
    std::optional<qint64> cod = codigo(serieFila, bFallo);
    if (!cod)
        return bFallo ? Subida::Fallida : Subida::Ninguna;
    if (!local.BeginTrans())
        return Subida::Fallida;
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
                                            ? QVariantList{*cod, sincro::AhoraLocal(), e.psCaja, e.psAlmacen, numero, serieFila, tipoFila}
                                            : QVariantList{*cod, sincro::AhoraLocal(), e.psCaja, numero, serieFila, tipoFila},
                                        true)
         && (contador ? DBAdmin().EjecutarSentencia(local, kSqlActualizarNumeracion, {*cod, numero, tipoFila, serieFila}, true)
                      : DBAdmin().EjecutarSentencia(
                          local, kSqlCrearNumeracion,
                          {tipoFila, *cod, numero, serieFila, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}, true))
         && (!bMarcarCopia || NotarCopiaRepuesta(local));
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return Subida::Fallida;
    }
    return Subida::Hecha;
}

// Every counter of a series moves above every number printed or held in it,
// whatever its kind (the quick screen numbers facturas from the boleta counter).
// A series no counter numbers: a kind the desk has not issued gets its counter
// there, at its own highest number; a kind the desk numbers in another series now
// is not moved by the old one's numbers. Counts the counters moved; `bFallo`
// when a statement failed (what could move has moved).
int SubirSeries(const std::vector<NumeroSerie>& numeros, const CodigoMarcador& codigoVenta, const CodigoMarcador& codigoParalela,
                bool bMarcarCopia, bool& bFallo)
{
    struct Serie {
        QString serie;
        qint64 maximo = 0;
        std::map<QString, qint64> porTipo;
    };
    std::map<QString, Serie> series;
    for (const NumeroSerie& n : numeros) {
        if (n.serie.trimmed().isEmpty())
            continue;
        Serie& s = series[ClaveSerie(n.serie)];
        s.serie = n.serie.trimmed();
        s.maximo = std::max(s.maximo, n.numero);
        if (!n.tipo.trimmed().isEmpty()) {
            qint64& delTipo = s.porTipo[n.tipo.trimmed()];
            delTipo = std::max(delTipo, n.numero);
        }
    }
    int movidos = 0;
    const auto subir = [&](const std::optional<Contador>& contador, const QString& tipo, const QString& serie, qint64 numero) {
        const Tabla tabla = TablaDeTipo(tipo);
        const Subida s = SubirContador(tabla, contador, tipo, serie, numero, tabla == Tabla::Operacion ? codigoVenta : codigoParalela,
                                       bMarcarCopia);
        if (s == Subida::Hecha)
            ++movidos;
        else if (s == Subida::Fallida)
            bFallo = true;
    };
    for (const auto& [clave, serie] : series) {
        const std::optional<std::vector<Contador>> contadores = LeerContadores();
        if (!contadores) {
            bFallo = true;
            return movidos;
        }
        bool numerada = false;
        for (const Contador& c : *contadores)
            if (ClaveSerie(c.serie) == clave) {
                numerada = true;
                subir(c, c.tipo, c.serie, serie.maximo);
            }
        if (numerada)
            continue;
        for (const auto& [tipo, numero] : serie.porTipo)
            if (!TieneTipo(*contadores, tipo))
                subir(std::nullopt, tipo, serie.serie, numero);
    }
    return movidos;
}

bool Recuperar(Tabla tabla)
{
    const EstadoPrograma& e = Estado();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    if (!servidor)
        return false;
    clsRecordset series;
    if (!DBAdmin().EjecutarConsulta(*servidor, tabla == Tabla::Operacion ? kSqlSeriesOperacion : kSqlSeriesParalela,
                                    {e.psCaja}, series, false))
        return false;
    std::vector<NumeroSerie> numeros;
    for (series.MoveFirst(); !series.EOF_(); series.MoveNext())
        numeros.push_back({Texto(series[QStringLiteral("cDocTipo")]).trimmed(), Texto(series[QStringLiteral("cDocSerie")]).trimmed(),
                           EnteroTruncado(series[QStringLiteral("nDocCodigo")])});
    const CodigoMarcador codigoVenta = [&](const QString& serie, bool& bFallo) -> std::optional<qint64> {
        clsRecordset cod;
        if (!DBAdmin().EjecutarConsulta(*servidor, kSqlCodigoServidor, {e.psCaja, serie}, cod, false)) {
            bFallo = true;
            return std::nullopt;
        }
        if (cod.Vacio() || cod.Campo(0).isNull())
            return std::nullopt;
        return EnteroTruncado(cod.Campo(0));
    };
    const CodigoMarcador codigoParalela = [](const QString&, bool&) -> std::optional<qint64> { return 0; };
    bool bFallo = false;
    SubirSeries(numeros, codigoVenta, codigoParalela, false, bFallo);
    return !bFallo;
}

// A placeholder that carries an operation code alone, when the desk's largest is
// below it. True when it moved.
Subida SubirCodigo(Tabla tabla, qint64 codigo, bool bMarcarCopia)
{
    const std::optional<qint64> mayor = Mayor(tabla == Tabla::Operacion ? kSqlCodigoVentaLocal : kSqlCodigoParalelaLocal);
    if (!mayor)
        return Subida::Fallida;
    if (codigo <= *mayor)
        return Subida::Ninguna;
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    if (!local.BeginTrans())
        return Subida::Fallida;
    const bool ok = DBAdmin().EjecutarSentencia(local, tabla == Tabla::Operacion ? kSqlMarcadorOperacion : kSqlMarcadorParalela,
                                                tabla == Tabla::Operacion
                                                    ? QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, e.psAlmacen, QVariant(),
                                                                   QVariant(), QVariant()}
                                                    : QVariantList{codigo, sincro::AhoraLocal(), e.psCaja, QVariant(), QVariant(), QVariant()},
                                                true)
                    && (!bMarcarCopia || NotarCopiaRepuesta(local));
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return Subida::Fallida;
    }
    return Subida::Hecha;
}

} // namespace

bool RecuperarNumeracionOperacion()
{
    return Recuperar(Tabla::Operacion);
}

bool RecuperarNumeracionParalela()
{
    return Recuperar(Tabla::Paralela);
}

int RecuperarNumeracionImpresa(const NumerosImpresos& impresos, bool bMarcarCopia)
{
    std::vector<NumeroSerie> numeros;
    for (const auto& [clave, numero] : impresos.documentos)
        numeros.push_back({clave.section(QLatin1Char('|'), 0, 0), clave.section(QLatin1Char('|'), 1), numero});
    const CodigoMarcador codigoVenta = [&](const QString&, bool& bFallo) -> std::optional<qint64> {
        const std::optional<qint64> mayor = Mayor(kSqlCodigoVentaLocal);
        if (!mayor) {
            bFallo = true;
            return std::nullopt;
        }
        return std::max(impresos.nCodigoVenta, *mayor + 1);
    };
    const CodigoMarcador codigoParalela = [&](const QString&, bool&) -> std::optional<qint64> { return impresos.nCodigoParalela; };
    bool bFallo = false;
    int movidos = SubirSeries(numeros, codigoVenta, codigoParalela, bMarcarCopia, bFallo);
    if (SubirCodigo(Tabla::Operacion, impresos.nCodigoVenta, bMarcarCopia) == Subida::Hecha)
        ++movidos;
    if (SubirCodigo(Tabla::Paralela, impresos.nCodigoParalela, bMarcarCopia) == Subida::Hecha)
        ++movidos;
    return movidos;
}

} // namespace teskpos
