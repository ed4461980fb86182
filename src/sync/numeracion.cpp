#include "sync/numeracion.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "sync/identidad.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

// The desk's highest document number of each kind and series on the back office
// (series that are blank are not counted), with its operation code for the sales:
// from the top of the desk's last kind and series down to the next, one seek each
// (ix_operacion_caja_documento, ix_operacionparalela_caja_documento), never a walk
// over the desk's history. The desk is each "?".
const QString kSqlSeriesOperacion = QStringLiteral(
    "WITH RECURSIVE t (cDocTipo, cDocSerie, cDocCodigo, cOperCode) AS ("
    "(SELECT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM Operacion WHERE cCajaCodi = ?"
    " ORDER BY cDocTipo DESC, cDocSerie DESC, cDocCodigo DESC LIMIT 1)"
    " UNION ALL SELECT n.* FROM t CROSS JOIN LATERAL (SELECT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM Operacion"
    " WHERE cCajaCodi = ? AND (cDocTipo, cDocSerie) < (t.cDocTipo, t.cDocSerie)"
    " ORDER BY cDocTipo DESC, cDocSerie DESC, cDocCodigo DESC LIMIT 1) n)"
    " SELECT cDocTipo, cDocSerie, cDocCodigo AS nDocCodigo, cOperCode AS ncOperCode FROM t WHERE btrim(cDocSerie) <> ''");
const QString kSqlSeriesParalela = QStringLiteral(
    "WITH RECURSIVE t (cDocSerie, cDocTipo, cDocCodigo) AS ("
    "(SELECT cDocSerie, cDocTipo, cDocCodigo FROM OperacionParalela WHERE cCajaCodi = ?"
    " ORDER BY cDocSerie DESC, cDocTipo DESC, cDocCodigo DESC LIMIT 1)"
    " UNION ALL SELECT n.* FROM t CROSS JOIN LATERAL (SELECT cDocSerie, cDocTipo, cDocCodigo FROM OperacionParalela"
    " WHERE cCajaCodi = ? AND (cDocSerie, cDocTipo) < (t.cDocSerie, t.cDocTipo)"
    " ORDER BY cDocSerie DESC, cDocTipo DESC, cDocCodigo DESC LIMIT 1) n)"
    " SELECT cDocTipo, cDocSerie, cDocCodigo AS nDocCodigo FROM t WHERE btrim(cDocSerie) <> ''");
const QString kSqlCodigoVentaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion");
// Another desk's facturas and boletas in the series the desk numbers its own in
// (a series two desks share): the top of each kind and series, of every desk (a
// seek into each part of the index on the series, kind and number), when another
// desk printed it. Below the desk's own top the desk's counters are above them
// already.
const QString kSqlSeriesDeOtrasCajas = QStringLiteral(
    "SELECT t.cDocTipo, s.cDocSerie, o.cDocCodigo AS nDocCodigo, o.cCajaCodi AS cCaja"
    " FROM unnest(?::varchar[]) AS s (cDocSerie) CROSS JOIN (VALUES ('01'), ('02')) AS t (cDocTipo)"
    " CROSS JOIN LATERAL (SELECT cDocCodigo, cCajaCodi FROM Operacion WHERE cDocSerie = s.cDocSerie"
    " AND cDocTipo = t.cDocTipo ORDER BY cDocCodigo DESC LIMIT 1) AS o WHERE o.cCajaCodi <> ?");
// The desk's own facturas and boletas the back office holds beside the sales it
// sent: its advance documents (FADE, BADE), written to venta01 as they are
// recorded, in the series its sales are numbered in. The top of each kind and
// series of the desk, a seek into the index on the kind, series and number each
// (ix_venta01_serie_numero).
const QString kSqlSeriesVenta01 = QStringLiteral(
    "SELECT t.cDocTipo, s.cDocSerie, d.nDocCodigo"
    " FROM unnest(?::varchar[]) AS s (cDocSerie) CROSS JOIN (VALUES ('01'), ('02')) AS t (cDocTipo)"
    " CROSS JOIN LATERAL (SELECT CAST(NroDoc AS integer) AS nDocCodigo FROM venta01 WHERE TipoDoc = t.cDocTipo"
    " AND cSerieDoc = s.cDocSerie AND cCodCaja = ? ORDER BY CAST(NroDoc AS integer) DESC LIMIT 1) AS d");

// A placeholder of the numbers another desk printed carries the desk's next code.
std::optional<qint64> CodigoVentaLocal(bool& bFallo)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlCodigoVentaLocal, rs)) {
        bFallo = true;
        return std::nullopt;
    }
    return (rs.Vacio() ? 0 : EnteroTruncado(rs.Campo(0))) + 1;
}

// A read of the back office over the series the desk numbers its facturas and
// boletas in (a kind it has not numbered yet: where its first document would go),
// `sql` taking the series and the desk: false when either could not be read; `rs`
// left empty when the desk numbers no sales series.
bool LeerEnSeriesDeVentas(clsConexion& servidor, const QString& sql, clsRecordset& rs)
{
    const std::optional<QStringList> series = SeriesDeVentasNumeradas(Estado().psCaja);
    if (!series)
        return false;
    return series->isEmpty()
           || DBAdmin().EjecutarConsulta(servidor, sql, {sincro::ArregloTextos(*series), Estado().psCaja}, rs, false);
}

// The desk's facturas and boletas follow what other desks printed in their series
// and sent: numbers never printed twice, and the supervisor told (a park's desks
// should each have their own series: README).
bool SeguirOtrasCajas(clsConexion& servidor)
{
    clsRecordset rs;
    if (!LeerEnSeriesDeVentas(servidor, kSqlSeriesDeOtrasCajas, rs))
        return false;
    // Each kind and series on its own: the supervisor is told of the numbers the
    // desk's counters went above, and of no other.
    bool bFallo = false;
    const CodigoMarcador codigo = [](const QString&, bool& b) { return CodigoVentaLocal(b); };
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const NumeroSerie numero{Texto(rs[QStringLiteral("cDocTipo")]).trimmed(), Texto(rs[QStringLiteral("cDocSerie")]).trimmed(),
                                 EnteroTruncado(rs[QStringLiteral("nDocCodigo")])};
        if (SeguirNumeros({numero}, codigo, codigo, {}, bFallo) == 0)
            continue;
        const QString texto =
            MensajeSerieDeOtraCaja(numero.sTipoDoc, numero.sSerie, Texto(rs[QStringLiteral("cCaja")]).trimmed(), numero.nNumero);
        GrabarLog(texto);
        RegistrarAvisoTrabajo(texto);
    }
    return !bFallo;
}

// The desk's facturas and boletas follow its own advance documents on the back
// office: a file put back lost their numbers, the back office kept them, and a
// sale numbered on the desk's counters alone (the back office not answering at
// the sale) must not print one of them again.
bool SeguirVenta01(clsConexion& servidor)
{
    clsRecordset rs;
    if (!LeerEnSeriesDeVentas(servidor, kSqlSeriesVenta01, rs))
        return false;
    std::vector<NumeroSerie> numeros;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        numeros.push_back({Texto(rs[QStringLiteral("cDocTipo")]).trimmed(), Texto(rs[QStringLiteral("cDocSerie")]).trimmed(),
                           EnteroTruncado(rs[QStringLiteral("nDocCodigo")])});
    bool bFallo = false;
    const CodigoMarcador codigo = [](const QString&, bool& b) { return CodigoVentaLocal(b); };
    SeguirNumeros(numeros, codigo, codigo, {}, bFallo);
    return !bFallo;
}

bool Recuperar(bool bParalela)
{
    const EstadoPrograma& e = Estado();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    if (!servidor)
        return false;
    clsRecordset series;
    if (!DBAdmin().EjecutarConsulta(*servidor, bParalela ? kSqlSeriesParalela : kSqlSeriesOperacion, {e.psCaja, e.psCaja},
                                    series, false))
        return false;
    std::vector<NumeroSerie> numeros;
    // A sales placeholder carries the back office's last code of the desk in the
    // series (that of its highest document there); a parallel one the desk's next
    // code.
    std::map<QString, qint64> codigos;
    for (series.MoveFirst(); !series.EOF_(); series.MoveNext()) {
        const NumeroSerie n{Texto(series[QStringLiteral("cDocTipo")]).trimmed(), Texto(series[QStringLiteral("cDocSerie")]).trimmed(),
                            EnteroTruncado(series[QStringLiteral("nDocCodigo")])};
        numeros.push_back(n);
        if (!bParalela) {
            qint64& codigo = codigos[n.sSerie.toUpper()];
            codigo = std::max(codigo, EnteroTruncado(series[QStringLiteral("ncOperCode")]));
        }
    }
    const CodigoMarcador codigoVenta = [&](const QString& serie, bool&) -> std::optional<qint64> {
        const auto it = codigos.find(serie.trimmed().toUpper());
        if (it == codigos.end())
            return std::nullopt;
        return it->second;
    };
    const CodigoMarcador codigoParalela = [](const QString&, bool&) -> std::optional<qint64> { return 0; };
    bool bFallo = false;
    SeguirNumeros(numeros, codigoVenta, codigoParalela, {}, bFallo);
    return !bFallo && (bParalela || (SeguirVenta01(*servidor) && SeguirOtrasCajas(*servidor)));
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

std::optional<int> RecuperarNumeracionImpresa(const NumerosImpresos& impresos, bool bMarcarCopia)
{
    std::vector<NumeroSerie> numeros;
    for (const auto& [clave, numero] : impresos.documentos)
        numeros.push_back({clave.section(QLatin1Char('|'), 0, 0), clave.section(QLatin1Char('|'), 1), numero});
    const CodigoMarcador codigoVenta = [&](const QString&, bool& bFallo) -> std::optional<qint64> {
        const std::optional<qint64> codigo = CodigoVentaLocal(bFallo);
        if (!codigo)
            return std::nullopt;
        return std::max(impresos.nCodigoVenta, *codigo);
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
    if (bFallo)
        return std::nullopt;
    return movidos;
}

std::vector<ConsultaServidor> ConsultasServidorRecuperacion(const QString& sCaja)
{
    return {{kSqlSeriesOperacion, {sCaja, sCaja}},
            {kSqlSeriesParalela, {sCaja, sCaja}},
            {kSqlSeriesDeOtrasCajas, {sincro::ArregloTextos(SeriesDeVentasNumeradas(sCaja).value_or(QStringList())), sCaja}},
            {kSqlSeriesVenta01, {sincro::ArregloTextos(SeriesDeVentasNumeradas(sCaja).value_or(QStringList())), sCaja}}};
}

} // namespace teskpos
