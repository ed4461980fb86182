#include "sync/numeracion.h"

#include <algorithm>
#include <vector>

#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/servidores.h"
#include "sales/comun/numeracion_documentos.h"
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
const QString kSqlCodigoVentaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion");

bool Recuperar(bool bParalela)
{
    const EstadoPrograma& e = Estado();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    if (!servidor)
        return false;
    clsRecordset series;
    if (!DBAdmin().EjecutarConsulta(*servidor, bParalela ? kSqlSeriesParalela : kSqlSeriesOperacion, {e.psCaja}, series,
                                    false))
        return false;
    std::vector<NumeroSerie> numeros;
    for (series.MoveFirst(); !series.EOF_(); series.MoveNext())
        numeros.push_back({Texto(series[QStringLiteral("cDocTipo")]).trimmed(), Texto(series[QStringLiteral("cDocSerie")]).trimmed(),
                           EnteroTruncado(series[QStringLiteral("nDocCodigo")])});
    // A sales placeholder carries the back office's last code of the desk in the
    // series; a parallel one the desk's next code.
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
    SeguirNumeros(numeros, codigoVenta, codigoParalela, {}, bFallo);
    return !bFallo;
}

} // namespace

bool RecuperarNumeracionOperacion()
{
    return Recuperar(false);
}

bool RecuperarNumeracionParalela()
{
    return Recuperar(true);
}

int RecuperarNumeracionImpresa(const NumerosImpresos& impresos, bool bMarcarCopia)
{
    std::vector<NumeroSerie> numeros;
    for (const auto& [clave, numero] : impresos.documentos)
        numeros.push_back({clave.section(QLatin1Char('|'), 0, 0), clave.section(QLatin1Char('|'), 1), numero});
    const CodigoMarcador codigoVenta = [&](const QString&, bool& bFallo) -> std::optional<qint64> {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlCodigoVentaLocal, rs)) {
            bFallo = true;
            return std::nullopt;
        }
        return std::max(impresos.nCodigoVenta, (rs.Vacio() ? 0 : EnteroTruncado(rs.Campo(0))) + 1);
    };
    const CodigoMarcador codigoParalela = [&](const QString&, bool&) -> std::optional<qint64> { return impresos.nCodigoParalela; };
    // Without the back office, a move says the file is older than what the desk
    // printed: a copy put back, noted in the move's transaction.
    const AlMover notarCopia = bMarcarCopia ? AlMover([] { return NotarCopiaRepuesta(CnnLocal()); }) : AlMover();
    bool bFallo = false;
    int movidos = SeguirNumeros(numeros, codigoVenta, codigoParalela, notarCopia, bFallo);
    if (SeguirCodigo(false, impresos.nCodigoVenta, notarCopia, bFallo))
        ++movidos;
    if (SeguirCodigo(true, impresos.nCodigoParalela, notarCopia, bFallo))
        ++movidos;
    return movidos;
}

} // namespace teskpos
