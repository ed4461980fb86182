#include "core/numeracion_documentos.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QVariantMap>
#include <algorithm>
#include <map>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "core/valores.h"

namespace teskpos {

namespace {

// ---- local database (each served by the key or an index)

const QString kSqlConfigDocumento = QStringLiteral("SELECT  * FROM Config_Documento WHERE cTipoDoc=?");
const QString kSqlContadores = QStringLiteral("SELECT cTipoDoc, cSerieDoc, nDocCodigo FROM Config_Documento");
const QString kSqlSerieDelTipo = QStringLiteral("SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = ?");
const QString kSqlSeriesDeVentas = QStringLiteral(
    "SELECT TRIM(cSerieDoc) AS cSerieDoc FROM Config_Documento"
    " WHERE cTipoDoc IN ('01', '02') AND TRIM(IFNULL(cSerieDoc, '')) <> '' ORDER BY cTipoDoc");
// The highest number of a kind in one series (the end of its range of the index
// on the kind, the series and the number).
const QString kSqlMaximoSerieOperacion =
    QStringLiteral("SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo = ? AND cDocSerie = ?");
const QString kSqlMaximoSerieParalela =
    QStringLiteral("SELECT MAX(cDocCodigo) AS maximo FROM OperacionParalela WHERE cDocTipo = ? AND cDocSerie = ?");
// A counter stored: made, with the series it prints, by its kind's first document.
const QString kSqlGuardar = QStringLiteral(
    "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
    " VALUES (?, ?, ?, ?, ?, ?, 'Primer Registro')"
    " ON CONFLICT (cTipoDoc) DO UPDATE SET cSerieDoc = excluded.cSerieDoc, nDocCodigo = excluded.nDocCodigo,"
    " cOperCode = excluded.cOperCode, cUserDesc = excluded.cUserDesc");
// The same leaving the operation code and the cashier as they were.
const QString kSqlGuardarNumero = QStringLiteral(
    "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
    " VALUES (?, ?, ?, 0, '', ?, 'Primer Registro')"
    " ON CONFLICT (cTipoDoc) DO UPDATE SET cSerieDoc = excluded.cSerieDoc, nDocCodigo = excluded.nDocCodigo");
// A quick factura: the factura row takes its operation code and cashier, and its
// number when it numbers the factura's series (made with that series when the
// desk has none).
const QString kSqlGuardarFacturaRapida = QStringLiteral(
    "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
    " VALUES ('01', ?, ?, ?, ?, ?, 'Primer Registro')"
    " ON CONFLICT (cTipoDoc) DO UPDATE SET cOperCode = excluded.cOperCode, cUserDesc = excluded.cUserDesc,"
    " nDocCodigo = CASE WHEN cSerieDoc = excluded.cSerieDoc THEN MAX(IFNULL(nDocCodigo, 0), excluded.nDocCodigo)"
    " ELSE nDocCodigo END");
const QString kSqlSeguirContador =
    QStringLiteral("UPDATE Config_Documento SET nDocCodigo = ? WHERE cTipoDoc = ? AND nDocCodigo < ?");

// The quick screen's reads of its counters. The series is the shared counter's,
// or the first use's ("?") without it.
const QString kSerieRapida =
    QStringLiteral("COALESCE((SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = '02'), ?)");
const QString kColumnasVentaRapida =
    QStringLiteral("(SELECT cTipoDoc FROM Config_Documento WHERE cTipoDoc = '02') AS cTipoContador,"
                   " ") + kSerieRapida + QStringLiteral(" AS cSerieContador,"
                   " (SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02') AS nContador,"
                   " (SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '01' AND cSerieDoc = ")
    + kSerieRapida + QStringLiteral(") AS nFacturaSerie,"
                                    " (SELECT MAX(maximo) FROM"
                                    " (SELECT MAX(cDocCodigo) AS maximo FROM Operacion INDEXED BY ixOperacion_Documento"
                                    " WHERE cDocTipo = '01' AND cDocSerie = ")
    + kSerieRapida + QStringLiteral(" UNION ALL SELECT MAX(cDocCodigo) FROM Operacion INDEXED BY ixOperacion_Documento"
                                    " WHERE cDocTipo = '02' AND cDocSerie = ")
    + kSerieRapida + QStringLiteral(")) AS maximoSerie");
constexpr int kValoresColumnasVentaRapida = 4;

// ---- the placeholders of the catch-up: of kind 0, closed and marked as sent
// (never counted by a report nor uploaded), carrying the number (and the code) the
// desk goes on from.
const QString kSqlMarcadorOperacion = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto,"
    " cCajaCodi, cFlagSincronizacion, cAlmaCode, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, 'admin', ?, 0, '0', '0', '0', ?, '1', ?, ?, ?, ?)");
const QString kSqlMarcadorParalela = QStringLiteral(
    "INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, cFlagSincronizacion,"
    " cTurnoCodi, cUserDesc, cOperFlagAbierto, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES (?, '0', ?, '0', ?, '1', '01', 'ADMIN', '0', ?, ?, ?)");
const QString kSqlMoverContador =
    QStringLiteral("UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ? WHERE cTipoDoc = ?");
// The counter of a kind the desk has not issued yet, made where its numbers go on
// (the first document of the kind then follows them as any other).
const QString kSqlCrearContador = QStringLiteral(
    "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, observacion)"
    " VALUES (?, ?, ?, ?, '', ?, 'Numeracion recuperada')");
const QString kSqlCodigoVentaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion");
const QString kSqlCodigoParalelaLocal = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela");
// The rows a first use made, and a counter moved from the previous version's
// shared series to the desk's own.
const QString kSqlFilasPrimerUso =
    QStringLiteral("SELECT cTipoDoc, cSerieDoc, observacion FROM Config_Documento");
const QString kSqlPasarSerie = QStringLiteral(
    "UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ? AND cSerieDoc = ?");

// ---- back office: the highest number of a kind in a series, of every desk (the
// desk's own documents there and those of any desk sharing the series). Each is
// the top row of an index on the kind, the series and the number: its number, or
// (for the other desks) its number when another desk holds it. %1 is the number's
// column, %2 the desk's.

// Facturas and boletas: the advance documents (venta01; the sales the desks have
// sent are looked at by the reconciliation, sync/numeracion.h: their table is
// too costly to ask at each sale).
const QString kSqlTopeVentaServidor = QStringLiteral(
    "coalesce((SELECT %1 FROM venta01 WHERE TipoDoc = ? AND cSerieDoc = ?"
    " ORDER BY CAST(NroDoc AS integer) DESC LIMIT 1), 0)");
const QString kNumeroVenta = QStringLiteral("CAST(NroDoc AS integer)");
const QString kNumeroVentaOtraCaja = QStringLiteral("CASE WHEN cCodCaja <> ? THEN CAST(NroDoc AS integer) ELSE 0 END");
// The parallel kinds: the operations the desks have sent.
const QString kSqlTopeParalelaServidor = QStringLiteral(
    "coalesce((SELECT %1 FROM OperacionParalela WHERE cDocTipo = ? AND cDocSerie = ?"
    " ORDER BY cDocCodigo DESC LIMIT 1), 0)");
const QString kNumeroParalela = QStringLiteral("cDocCodigo");
const QString kNumeroParalelaOtraCaja = QStringLiteral("CASE WHEN cCajaCodi <> ? THEN cDocCodigo ELSE 0 END");
// The payments' numbers: also those of the payments on account.
const QString kSqlTopePagoServidor = QStringLiteral(
    "coalesce((SELECT %1 FROM pagos WHERE cSerieDocPago = ?"
    " ORDER BY CAST(btrim(NroDocPago) AS bigint) DESC LIMIT 1), 0)");
const QString kNumeroPago = QStringLiteral("CAST(btrim(NroDocPago) AS bigint)");
const QString kNumeroPagoOtraCaja = QStringLiteral("CASE WHEN cCajaCodi <> ? THEN CAST(btrim(NroDocPago) AS bigint) ELSE 0 END");

// The kinds the full screen numbers.
const QStringList& TiposFull()
{
    static const QStringList tipos{kDocFactura, kDocBoleta, kDocOC, kDocNC, kDocPADE, kDocPADV, kDocLIQPAD};
    return tipos;
}

// The runtime's description of a value that is no number where one is needed.
const QString kErrorTipos = QStringLiteral("No coinciden los tipos");

bool EsVenta(const QString& sTipoDoc)
{
    return sTipoDoc == kDocFactura || sTipoDoc == kDocBoleta;
}

// The prefix of a parallel kind's series.
QString PrefijoParalela(const QString& sTipoDoc)
{
    if (sTipoDoc == kDocOC)
        return QStringLiteral("OC");
    if (sTipoDoc == kDocNC)
        return QStringLiteral("NC");
    if (sTipoDoc == kDocPADE)
        return QStringLiteral("PA");
    if (sTipoDoc == kDocPADV)
        return QStringLiteral("PV");
    if (sTipoDoc == kDocLIQPAD)
        return QStringLiteral("LQ");
    return {};
}

// The first-use series the previous version gave every desk alike, and how the
// notice names the kind's documents.
struct SerieAnterior {
    QString sTipoDoc;
    QString sSerie;
};
const std::vector<SerieAnterior>& SeriesAnteriores()
{
    static const std::vector<SerieAnterior> series{
        {kDocFactura, QStringLiteral("F01")}, {kDocOC, QStringLiteral("OC1")}, {kDocNC, QStringLiteral("NC1")},
        {kDocPADE, QStringLiteral("PA1")},    {kDocPADV, QStringLiteral("PV1")}, {kDocLIQPAD, QStringLiteral("LQ1")}};
    return series;
}
const QString kObservacionPrimerUso = QStringLiteral("Primer Registro");

QString Hoy()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString LineasConflicto(qint64 generado, qint64 nuevo)
{
    const QChar cr(13);
    return QStringLiteral("Codigo generado ") + QString::number(generado) + cr + QStringLiteral("Nuevo Codigo ")
           + QString::number(nuevo) + cr
           + formato::FormatoFecha(QDateTime::currentDateTime(), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

bool MismaSerie(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<qint64> Mayor(const QString& sql, const QVariantList& valores = {})
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    return rs.Vacio() ? 0 : EnteroTruncado(rs.Campo(0));
}

} // namespace

// ---- The model

int NumeroCaja(const QString& sCaja)
{
    return static_cast<int>(Entero(sCaja.trimmed().right(2)));
}

QString SeriePrimerUso(const QString& sTipoDoc, const QString& sCaja)
{
    const QString caja = sCaja.trimmed().right(2);
    if (sTipoDoc == kDocFactura)
        return (QStringLiteral("000") + caja).right(3);
    if (sTipoDoc == kDocBoleta)
        return (QStringLiteral("00") + caja).right(3);
    const QString prefijo = PrefijoParalela(sTipoDoc);
    return prefijo.isEmpty() ? QString() : prefijo + QString::number(NumeroCaja(sCaja));
}

QStringList TiposDelContador(const QString& sTipoContador)
{
    if (sTipoContador == kContadorVentaRapida)
        return {kDocBoleta, kDocFactura};
    return {sTipoContador};
}

std::optional<std::vector<ContadorDocumento>> LeerContadores()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContadores, rs))
        return std::nullopt;
    std::vector<ContadorDocumento> contadores;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        contadores.push_back({NuloACadena(rs[QStringLiteral("cTipoDoc")]).trimmed(),
                              NuloACadena(rs[QStringLiteral("cSerieDoc")]).trimmed(),
                              EnteroTruncado(rs[QStringLiteral("nDocCodigo")])});
    return contadores;
}

std::optional<QString> SerieDelTipo(const QString& sTipoDoc, const QString& sCaja)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlSerieDelTipo, {sTipoDoc}, rs))
        return std::nullopt;
    if (rs.Vacio())
        return SeriePrimerUso(sTipoDoc, sCaja);
    return NuloACadena(rs.Campo(0)).trimmed();
}

std::optional<QStringList> SeriesDeVentasNumeradas(const QString& sCaja)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContadores, {}, rs, false))
        return std::nullopt;
    QStringList series;
    for (const QString& tipo : {kDocFactura, kDocBoleta}) {
        QString serie = SeriePrimerUso(tipo, sCaja);
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            if (NuloACadena(rs[QStringLiteral("cTipoDoc")]).trimmed() == tipo)
                serie = NuloACadena(rs[QStringLiteral("cSerieDoc")]);
        serie = serie.trimmed();
        if (!serie.isEmpty() && !series.contains(serie, Qt::CaseInsensitive))
            series << serie;
    }
    return series;
}

std::optional<QStringList> SeriesDeVentas()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlSeriesDeVentas, {}, rs, false))
        return std::nullopt;
    QStringList series;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString serie = NuloACadena(rs[QStringLiteral("cSerieDoc")]);
        if (!series.contains(serie, Qt::CaseInsensitive))
            series << serie;
    }
    return series;
}

// ---- The full screen, the advance window and the parallel kinds

RevisionNumero RevisarNumeroDocumento(qint64 candidato, qint64 maximoLogistica, qint64 maximoLocal,
                                      qint64 maximoOtrasCajas)
{
    RevisionNumero r{candidato, false};
    const qint64 maximo = std::max(maximoLogistica, maximoLocal);
    if (maximo > 0 && candidato <= maximo) {
        r.nNumero = maximo + 1;
        // A number another desk holds in the series is never passed over
        // silently; the desk's own numbers are.
        r.bAnunciar = candidato <= maximoOtrasCajas;
    }
    return r;
}

namespace {

// Reads a kind's counter: the series and the candidate (its first use: the series
// it prints, number 1; the row is made as the number is stored), and the desk's
// own highest number of the kind in the counter's series. False at the first
// failure (its message shown).
bool LeerContador(const QString& sTipoDoc, const QString& sCaja, NumeroDocumento& d, qint64& maximoLocal)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnn = CnnLocal();
    d.sTipoDoc = sTipoDoc;

    clsRecordset rs;
    if (!db.EjecutarConsulta(cnn, kSqlConfigDocumento, {sTipoDoc}, rs))
        return false;
    if (!rs.Vacio()) {
        d.sSerie = NuloACadena(rs.Campo(QStringLiteral("cSerieDoc")));
        const std::optional<double> ultimo = formato::CDoble(NuloACadena(rs.Campo(QStringLiteral("nDocCodigo"))));
        if (!ultimo) {
            // A counter that holds no number: nothing is numbered from it.
            MsgInfo(kErrorTipos);
            return false;
        }
        d.nGenerado = Entero(*ultimo) + 1;
    } else {
        d.sSerie = SeriePrimerUso(sTipoDoc, sCaja);
        d.nGenerado = 1;
    }

    if (!db.EjecutarConsulta(cnn, EsVenta(sTipoDoc) ? kSqlMaximoSerieOperacion : kSqlMaximoSerieParalela,
                             {sTipoDoc, d.sSerie}, rs))
        return false;
    maximoLocal = rs.Vacio() ? 0 : Entero(rs.Campo(QStringLiteral("maximo")));
    return true;
}

} // namespace

std::optional<NumeroDocumento> NumerarDocumento(const QString& sTipoDoc, const QString& sCaja, qint64 maximoLogistica,
                                                qint64 cOperCode, const QString& sUsuario, qint64 maximoOtrasCajas,
                                                const QString& sSerieLeida)
{
    NumeroDocumento d;
    qint64 maximoLocal = 0;
    if (!LeerContador(sTipoDoc, sCaja, d, maximoLocal))
        return std::nullopt;
    if (!sSerieLeida.isEmpty() && !MismaSerie(sSerieLeida, d.sSerie))
        maximoLogistica = maximoOtrasCajas = 0; // read for a series the kind no longer numbers
    const RevisionNumero revision = RevisarNumeroDocumento(d.nGenerado, maximoLogistica, maximoLocal, maximoOtrasCajas);
    d.nNumero = revision.nNumero;
    d.bAnunciar = revision.bAnunciar;

    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGuardar,
                                     {sTipoDoc, d.sSerie, d.nNumero, cOperCode, sUsuario.trimmed(), Hoy()}, true))
        return std::nullopt;
    return d;
}

std::optional<ContadorAnticipo> LeerContadorAnticipo(const QString& sTipoDoc, const QString& sCaja)
{
    ContadorAnticipo c;
    if (!LeerContador(sTipoDoc, sCaja, c.numero, c.nMaximoLocal))
        return std::nullopt;
    return c;
}

std::optional<NumeroDocumento> NumerarContadorAnticipo(const ContadorAnticipo& contador, const MaximosServidor& maximos)
{
    NumeroDocumento d = contador.numero;
    const RevisionNumero revision =
        RevisarNumeroDocumento(d.nGenerado, maximos.nMaximo, contador.nMaximoLocal, maximos.nOtrasCajas);
    d.nNumero = revision.nNumero;
    d.bAnunciar = revision.bAnunciar;
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGuardarNumero, {d.sTipoDoc, d.sSerie, d.nNumero, Hoy()}, true))
        return std::nullopt;
    return d;
}

std::optional<NumeroDocumento> NumerarDocumentoAnticipo(const QString& sTipoDoc, const QString& sCaja,
                                                        const MaximosServidor& maximos)
{
    const std::optional<ContadorAnticipo> contador = LeerContadorAnticipo(sTipoDoc, sCaja);
    if (!contador)
        return std::nullopt;
    return NumerarContadorAnticipo(*contador, maximos);
}

bool SeguirContador(const QString& sTipoDoc, qint64 nNumero)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlSeguirContador, {nNumero, sTipoDoc, nNumero}, true);
}

QString LogCorreccionNumero(const QString& sTipoDoc, const QString& sSerie, qint64 nGenerado, qint64 nNumero)
{
    return QStringLiteral("La numeración de ") + NombreTipoDocumento(sTipoDoc) + QStringLiteral(" en la serie ") + sSerie
           + QStringLiteral(" estaba detrás de los documentos de la caja: el ") + QString::number(nGenerado)
           + QStringLiteral(" pasó al ") + QString::number(nNumero) + QLatin1Char('.');
}

void AnunciarCorreccionNumero(const NumeroDocumento& d)
{
    if (!d.bAnunciar) {
        // The desk's own numbers passed over: a line in the day's log only.
        if (d.nNumero != d.nGenerado && d.nGenerado > 0)
            GrabarLog(LogCorreccionNumero(d.sTipoDoc, d.sSerie, d.nGenerado, d.nNumero));
        return;
    }
    const QString ruta = CarpetaTrabajos() + QStringLiteral("/Error_Full_1") + d.sTipoDoc
                         + QString::number(d.nGenerado) + QStringLiteral(".log");
    QFile f(ruta);
    const QByteArray linea = LineasConflicto(d.nGenerado, d.nNumero).toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(linea) != linea.size())
        GrabarLog(QStringLiteral("No se pudo escribir ") + ruta + QStringLiteral(": ") + f.errorString());
    f.close();
    Dialogos().Mensaje(QStringLiteral("Ocurrio un error en la numeración, se asignará el ") + QString::number(d.nNumero)
                           + QStringLiteral(" al documento "),
                       IconoMensaje::Ninguno);
}

ConsultaServidor ExpresionMaximoServidor(const QString& sTipoDoc, const QString& sSerie, const QString& sSinCaja)
{
    const bool bSin = !sSinCaja.isEmpty();
    const QVariantList caja = bSin ? QVariantList{sSinCaja} : QVariantList{};
    if (EsVenta(sTipoDoc))
        return {kSqlTopeVentaServidor.arg(bSin ? kNumeroVentaOtraCaja : kNumeroVenta), caja + QVariantList{sTipoDoc, sSerie}};
    const ConsultaServidor paralela{kSqlTopeParalelaServidor.arg(bSin ? kNumeroParalelaOtraCaja : kNumeroParalela),
                                    caja + QVariantList{sTipoDoc, sSerie}};
    if (sTipoDoc == kDocPADE || sTipoDoc == kDocPADV)
        return {QStringLiteral("GREATEST(") + paralela.sql + QStringLiteral(", ")
                    + kSqlTopePagoServidor.arg(bSin ? kNumeroPagoOtraCaja : kNumeroPago) + QStringLiteral(")"),
                paralela.valores + caja + QVariantList{sSerie}};
    return paralela;
}

ConsultaServidor ConsultaMaximosServidor(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja)
{
    const ConsultaServidor todas = ExpresionMaximoServidor(sTipoDoc, sSerie);
    const ConsultaServidor otras = ExpresionMaximoServidor(sTipoDoc, sSerie, sCaja);
    return {QStringLiteral("SELECT ") + todas.sql + QStringLiteral(" AS maximo, ") + otras.sql + QStringLiteral(" AS otras"),
            todas.valores + otras.valores};
}

MaximosServidor MaximosServidorDe(const clsRecordset& rs)
{
    if (rs.Vacio())
        return {};
    return {Entero(rs.Campo(QStringLiteral("maximo"))), Entero(rs.Campo(QStringLiteral("otras")))};
}

namespace {

// The series each kind was asked for in the full screen's last read, by desk: a
// recording whose counter still numbers that series takes the read's answer
// without reading its counter again.
std::map<QString, std::map<QString, QString>>& SeriesLeidasFull()
{
    static std::map<QString, std::map<QString, QString>> series;
    return series;
}

// The full screen's read: a row per kind, "kind|SERIES" and its highest number,
// and another, "kind|SERIES|otras", that number when another desk holds it; with
// the series each kind was asked for.
struct LecturaFull {
    ConsultaServidor consulta;
    std::map<QString, QString> series;
};
std::optional<LecturaFull> ConsultaMaximosFull(const QString& sCaja)
{
    QStringList partes;
    LecturaFull l;
    for (const QString& tipo : TiposFull()) {
        const std::optional<QString> serie = SerieDelTipo(tipo, sCaja);
        if (!serie)
            return std::nullopt;
        l.series[tipo] = serie->trimmed().toUpper();
        const QString clave = tipo + QLatin1Char('|') + serie->trimmed().toUpper();
        const ConsultaServidor c = ExpresionMaximoServidor(tipo, *serie);
        partes << QStringLiteral("SELECT CAST(? AS varchar), ") + c.sql;
        l.consulta.valores << clave;
        l.consulta.valores += c.valores;
        const ConsultaServidor otras = ExpresionMaximoServidor(tipo, *serie, sCaja);
        partes << QStringLiteral("SELECT CAST(? AS varchar), ") + otras.sql;
        l.consulta.valores << clave + QStringLiteral("|otras");
        l.consulta.valores += otras.valores;
    }
    l.consulta.sql = partes.join(QStringLiteral(" UNION ALL "));
    return l;
}

} // namespace

MaximosLogistica MaximoLogisticaFull(const QString& sCaja, const QString& sTipoDoc)
{
    MaximosLogistica m;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return m;
    // The read asked for while the operation was keyed, of the series the kind was
    // numbered in then (the recording uses it only while its counter still numbers
    // that series: NumerarDocumento).
    const auto leidas = SeriesLeidasFull().find(sCaja);
    if (leidas != SeriesLeidasFull().end() && leidas->second.count(sTipoDoc))
        if (const std::optional<QVariant> leido = LecturaLogistica(ClaveMaximoVentaFull(sCaja))) {
            const QString clave = sTipoDoc + QLatin1Char('|') + leidas->second.at(sTipoDoc);
            const QVariantMap mapa = leido->toMap();
            if (mapa.contains(clave)) {
                m.sSerie = leidas->second.at(sTipoDoc);
                m.nMaximo = Entero(mapa.value(clave));
                m.nOtrasCajas = Entero(mapa.value(clave + QStringLiteral("|otras")));
                return m;
            }
        }
    const std::optional<QString> serie = SerieDelTipo(sTipoDoc, sCaja);
    if (!serie)
        return m;
    m.sSerie = *serie;
    const ConsultaServidor c = ConsultaMaximosServidor(sTipoDoc, *serie, sCaja);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, c.sql, c.valores, rs) || rs.Vacio())
        return m;
    const MaximosServidor maximos = MaximosServidorDe(rs);
    m.nMaximo = maximos.nMaximo;
    m.nOtrasCajas = maximos.nOtrasCajas;
    return m;
}

void PrepararVentaFull(const QString& sCaja)
{
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        return;
    std::optional<LecturaFull> l = ConsultaMaximosFull(sCaja);
    SeriesLeidasFull()[sCaja].clear();
    if (!l)
        return;
    SeriesLeidasFull()[sCaja] = std::move(l->series);
    PedirLecturaLogistica(ClaveMaximoVentaFull(sCaja), {l->consulta.sql, l->consulta.valores, FormaLectura::Mapa});
}

QString ClaveMaximoVentaFull(const QString& sCaja)
{
    return QStringLiteral("maximo-venta-full:") + sCaja;
}

// ---- The quick screen

QString ColumnasVentaRapida()
{
    return kColumnasVentaRapida;
}

int ValoresColumnasVentaRapida()
{
    return kValoresColumnasVentaRapida;
}

ContadorVentaRapida ContadorVentaRapidaDe(const clsRecordset& rs, const QString& sCaja)
{
    ContadorVentaRapida c;
    c.bFila = !rs.Campo(QStringLiteral("cTipoContador")).isNull();
    c.sSerie = c.bFila ? NuloACadena(rs.Campo(QStringLiteral("cSerieContador")))
                       : SeriePrimerUso(kContadorVentaRapida, sCaja);
    c.nNumero = c.bFila ? Entero(rs.Campo(QStringLiteral("nContador"))) : 0;
    const QVariant factura = rs.Campo(QStringLiteral("nFacturaSerie"));
    if (!factura.isNull())
        c.nFactura = Entero(factura);
    c.nMaximoLocal = Entero(rs.Campo(QStringLiteral("maximoSerie")));
    return c;
}

std::optional<ContadorVentaRapida> LeerContadorVentaRapida(const QString& sCaja)
{
    clsRecordset rs;
    const QString serie = SeriePrimerUso(kContadorVentaRapida, sCaja);
    QVariantList valores;
    for (int i = 0; i < kValoresColumnasVentaRapida; ++i)
        valores << serie;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT ") + kColumnasVentaRapida, valores, rs) || rs.Vacio())
        return std::nullopt;
    return ContadorVentaRapidaDe(rs, sCaja);
}

qint64 CandidatoVentaRapida(const ContadorVentaRapida& c)
{
    qint64 numero = c.nNumero + 1;
    if (c.nFactura)
        numero = std::max(numero, *c.nFactura + 1);
    return numero;
}

bool GuardarNumeroVentaRapida(bool bFactura, const QString& sSerie, qint64 nNumero, qint64 cOperCode,
                              const QString& sUsuario)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnn = CnnLocal();
    if (!bFactura)
        return db.EjecutarSentencia(cnn, kSqlGuardar, {kContadorVentaRapida, sSerie, nNumero, cOperCode, sUsuario, Hoy()},
                                    true);
    return db.EjecutarSentencia(cnn, kSqlGuardarNumero, {kContadorVentaRapida, sSerie, nNumero, Hoy()}, true)
           && db.EjecutarSentencia(cnn, kSqlGuardarFacturaRapida, {sSerie, nNumero, cOperCode, sUsuario, Hoy()}, true);
}

ConsultaServidor ConsultaMaximoVentaRapida(const QString& sSerie, const QString& sCaja)
{
    // A row per kind of the series' top, and per kind that top when another desk
    // holds it: read as a map ("01", "01|otras", ...).
    QStringList partes;
    QVariantList valores;
    for (const QString& tipo : {kDocFactura, kDocBoleta}) {
        const ConsultaServidor todas = ExpresionMaximoServidor(tipo, sSerie);
        const ConsultaServidor otras = ExpresionMaximoServidor(tipo, sSerie, sCaja);
        partes << QStringLiteral("SELECT CAST(? AS varchar), ") + todas.sql
               << QStringLiteral("SELECT CAST(? AS varchar), ") + otras.sql;
        valores << tipo;
        valores += todas.valores;
        valores << tipo + QStringLiteral("|otras");
        valores += otras.valores;
    }
    return {partes.join(QStringLiteral(" UNION ALL ")), valores};
}

MaximosServidor MaximosVentaRapidaDe(const QVariant& leido)
{
    const QVariantMap m = leido.toMap();
    MaximosServidor r;
    for (const QString& tipo : {kDocFactura, kDocBoleta}) {
        r.nMaximo = std::max(r.nMaximo, Entero(m.value(tipo)));
        r.nOtrasCajas = std::max(r.nOtrasCajas, Entero(m.value(tipo + QStringLiteral("|otras"))));
    }
    return r;
}

QString ClaveMaximoVentaRapida(const QString& sSerie)
{
    return QStringLiteral("maximo-venta-rapida:") + sSerie.trimmed().toUpper();
}

// ---- Catch-up

namespace {

enum class Subida { Ninguna, Hecha, Fallida };

// The kinds a counter numbers in its series. The boleta counter numbers every
// boleta (the full screen's follow it alone) and the quick screen's facturas; a
// factura row of the same series goes on after those facturas itself, so they
// count for the boleta counter only without one.
QStringList TiposNumerados(const ContadorDocumento& c, const std::vector<ContadorDocumento>& contadores)
{
    QStringList tipos = TiposDelContador(c.sTipoDoc);
    if (c.sTipoDoc == kContadorVentaRapida
        && std::any_of(contadores.begin(), contadores.end(), [&](const ContadorDocumento& f) {
               return f.sTipoDoc == kDocFactura && MismaSerie(f.sSerie, c.sSerie);
           }))
        tipos.removeAll(kDocFactura);
    return tipos;
}

// The number a counter must stand at after the numbers of the kinds it numbers
// in its series (`mayores`, by kind and series).
qint64 NumeroNecesario(const ContadorDocumento& c, const std::vector<ContadorDocumento>& contadores,
                       const std::map<std::pair<QString, QString>, NumeroSerie>& mayores)
{
    qint64 numero = 0;
    for (const QString& tipo : TiposNumerados(c, contadores)) {
        const auto it = mayores.find({tipo, c.sSerie.toUpper()});
        if (it != mayores.end())
            numero = std::max(numero, it->second.nNumero);
    }
    return numero;
}

// One counter behind `numero`: its placeholder and its number, together or not at
// all (with the note that the file is a copy put back, when asked). `contador` is
// std::nullopt for a kind the desk has not issued: its counter is made.
Subida SubirContador(const std::optional<ContadorDocumento>& contador, const QString& tipo, const QString& serie,
                     const QStringList& tipos, qint64 numero, qint64 numeroLocal, const CodigoMarcador& codigo,
                     const AlMover& alMover)
{
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    const bool bVenta = EsVenta(tipo);
    if (numeroLocal <= 0) {
        // A counter that has not numbered (a file made anew for a desk the back
        // office knows): the desk's rows of the kinds it numbers (`tipos`) say
        // whether it is behind. A factura row's placeholder says nothing of the
        // boletas when that row numbers the facturas of the series.
        for (const QString& t : tipos) {
            const std::optional<qint64> mayor = Mayor(bVenta ? kSqlMaximoSerieOperacion : kSqlMaximoSerieParalela, {t, serie});
            if (!mayor)
                return Subida::Fallida;
            numeroLocal = std::max(numeroLocal, *mayor);
        }
    }
    if (numero <= numeroLocal)
        return Subida::Ninguna;
    bool bFallo = false;
    std::optional<qint64> cod = codigo(serie, bFallo);
    if (!cod)
        return bFallo ? Subida::Fallida : Subida::Ninguna;
    if (!local.BeginTrans())
        return Subida::Fallida;
    bool ok = true;
    if (!bVenta) {
        const std::optional<qint64> mayor = Mayor(kSqlCodigoParalelaLocal);
        ok = mayor.has_value();
        if (ok)
            cod = std::max(*cod, *mayor + 1);
    }
    const QString ahora = TextoFechaHora(QDateTime::currentDateTime());
    ok = ok
         && DBAdmin().EjecutarSentencia(local, bVenta ? kSqlMarcadorOperacion : kSqlMarcadorParalela,
                                        bVenta ? QVariantList{*cod, ahora, e.psCaja, e.psAlmacen, numero, serie, tipo}
                                               : QVariantList{*cod, ahora, e.psCaja, numero, serie, tipo},
                                        true)
         && (contador ? DBAdmin().EjecutarSentencia(local, kSqlMoverContador, {*cod, numero, tipo}, true)
                      : DBAdmin().EjecutarSentencia(local, kSqlCrearContador, {tipo, *cod, numero, serie, Hoy()}, true))
         && (!alMover || alMover());
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return Subida::Fallida;
    }
    return Subida::Hecha;
}

// The counters in the order the catch-up takes them: the factura row before the
// quick screen's counter, which goes on after it.
void Ordenar(std::vector<ContadorDocumento>& contadores)
{
    std::stable_sort(contadores.begin(), contadores.end(), [](const ContadorDocumento& a, const ContadorDocumento& b) {
        return a.sTipoDoc < b.sTipoDoc;
    });
}

} // namespace

int SeguirNumeros(const std::vector<NumeroSerie>& numeros, const CodigoMarcador& codigoVenta,
                  const CodigoMarcador& codigoParalela, const AlMover& alMover, bool& bFallo)
{
    // The highest number of each kind in each series.
    std::map<std::pair<QString, QString>, NumeroSerie> mayores;
    for (const NumeroSerie& n : numeros) {
        const QString tipo = n.sTipoDoc.trimmed();
        const QString serie = n.sSerie.trimmed();
        if (serie.isEmpty() || tipo.isEmpty())
            continue;
        NumeroSerie& m = mayores[{tipo, serie.toUpper()}];
        if (m.sSerie.isEmpty())
            m = {tipo, serie, 0};
        m.nNumero = std::max(m.nNumero, n.nNumero);
    }
    if (mayores.empty())
        return 0;

    int movidos = 0;

    std::optional<std::vector<ContadorDocumento>> contadores = LeerContadores();
    if (!contadores) {
        bFallo = true;
        return movidos;
    }
    const auto subir = [&](const std::optional<ContadorDocumento>& contador, const QString& tipo, const QString& serie,
                           qint64 numero, qint64 numeroLocal) {
        const Subida s = SubirContador(contador, tipo, serie, TiposNumerados({tipo, serie, 0}, *contadores), numero,
                                       numeroLocal, EsVenta(tipo) ? codigoVenta : codigoParalela, alMover);
        if (s == Subida::Hecha)
            ++movidos;
        else if (s == Subida::Fallida)
            bFallo = true;
    };
    Ordenar(*contadores);
    // Each counter above the numbers of the kinds it numbers in its series.
    for (std::size_t i = 0; i < contadores->size(); ++i) {
        const ContadorDocumento c = (*contadores)[i];
        const qint64 numero = NumeroNecesario(c, *contadores, mayores);
        if (numero <= 0)
            continue;
        const qint64 antes = movidos;
        subir(c, c.sTipoDoc, c.sSerie, numero, c.nNumero);
        if (movidos != antes)
            (*contadores)[i].nNumero = numero;
    }
    // A kind no counter numbers in a series: its counter there, when the desk has
    // none for it. The facturas of a series the quick counter numbers too: the
    // full screen and the FADE number them from a factura counter of their own,
    // which, made by their first document, would start again at 1.
    for (const auto& [clave, n] : mayores) {
        const bool numerada = std::any_of(contadores->begin(), contadores->end(), [&](const ContadorDocumento& c) {
            return MismaSerie(c.sSerie, n.sSerie) && TiposDelContador(c.sTipoDoc).contains(n.sTipoDoc);
        });
        const bool tieneContador = std::any_of(contadores->begin(), contadores->end(),
                                               [&](const ContadorDocumento& c) { return c.sTipoDoc == n.sTipoDoc; });
        if (tieneContador || (numerada && n.sTipoDoc != kDocFactura))
            continue;
        const qint64 antes = movidos;
        subir(std::nullopt, n.sTipoDoc, n.sSerie, n.nNumero, 0);
        if (movidos != antes)
            contadores->push_back({n.sTipoDoc, n.sSerie, n.nNumero});
    }
    return movidos;
}

bool SeguirCodigo(bool bParalela, qint64 codigo, const AlMover& alMover, bool& bFallo)
{
    const std::optional<qint64> mayor = Mayor(bParalela ? kSqlCodigoParalelaLocal : kSqlCodigoVentaLocal);
    if (!mayor) {
        bFallo = true;
        return false;
    }
    if (codigo <= *mayor)
        return false;
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    if (!local.BeginTrans()) {
        bFallo = true;
        return false;
    }
    const QString ahora = TextoFechaHora(QDateTime::currentDateTime());
    const bool ok = DBAdmin().EjecutarSentencia(local, bParalela ? kSqlMarcadorParalela : kSqlMarcadorOperacion,
                                                bParalela ? QVariantList{codigo, ahora, e.psCaja, QVariant(), QVariant(), QVariant()}
                                                          : QVariantList{codigo, ahora, e.psCaja, e.psAlmacen, QVariant(),
                                                                         QVariant(), QVariant()},
                                                true)
                    && (!alMover || alMover());
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        bFallo = true;
        return false;
    }
    return true;
}

QString MensajeSerieDeLaCaja(const QString& sTipoDoc, const QString& sAnterior, const QString& sSerie, qint64 nSiguiente)
{
    const QString desde = formato::Formato(static_cast<double>(nSiguiente), QStringLiteral("000000"));
    const QString anterior = QStringLiteral(": la serie ") + sAnterior
                             + QStringLiteral(" que les daba la versión anterior del programa era la misma en otras cajas.");
    if (sTipoDoc == kDocFactura)
        return QStringLiteral("Las facturas de la caja se numeran desde ahora en la serie ") + sSerie
               + QStringLiteral(", la de sus boletas, desde el ") + desde + anterior;
    return QStringLiteral("Los documentos ") + NombreTipoDocumento(sTipoDoc)
           + QStringLiteral(" de la caja se numeran desde ahora en la serie ") + sSerie + QStringLiteral(", desde el ")
           + desde + anterior;
}

QString NombreTipoDocumento(const QString& sTipoDoc)
{
    static const std::map<QString, QString> nombres{
        {kDocFactura, QStringLiteral("factura")}, {kDocBoleta, QStringLiteral("boleta")}, {kDocOC, QStringLiteral("O/C")},
        {kDocNC, QStringLiteral("N/C")},          {kDocPADE, QStringLiteral("PADE")},     {kDocPADV, QStringLiteral("PADV")},
        {kDocLIQPAD, QStringLiteral("LIQPAD")}};
    const auto it = nombres.find(sTipoDoc);
    return it == nombres.end() ? sTipoDoc : it->second;
}

QString MensajeNumerosRepetidos(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja,
                                const QString& sOtras, const QList<qint64>& numeros)
{
    QStringList lista;
    for (const qint64 n : numeros)
        lista << sSerie + QLatin1Char('-') + formato::Formato(static_cast<double>(n), QStringLiteral("000000"));
    return QStringLiteral("La caja ") + sCaja + QStringLiteral(" y la caja ") + sOtras + QStringLiteral(" emitieron ")
           + (numeros.size() == 1 ? QStringLiteral("el mismo número") : QStringLiteral("los mismos números"))
           + QStringLiteral(" de ")
           + NombreTipoDocumento(sTipoDoc) + QStringLiteral(" en la serie ") + sSerie + QStringLiteral(", que comparten: ")
           + lista.join(QStringLiteral(", "))
           + QStringLiteral(". Revise esos documentos; cada caja debe tener sus propias series.");
}

QString MensajeSerieDeOtraCaja(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja, qint64 nNumero)
{
    return QStringLiteral("La caja ") + sCaja + QStringLiteral(" emitió ")
           + (sTipoDoc == kDocFactura ? QStringLiteral("facturas") : QStringLiteral("boletas"))
           + QStringLiteral(" en la serie ") + sSerie + QStringLiteral(" de esta caja, hasta el ")
           + formato::Formato(static_cast<double>(nNumero), QStringLiteral("000000"))
           + QStringLiteral(": la numeración de esta caja siguió desde ahí. Cada caja debe tener sus propias series.");
}

std::optional<std::vector<SerieMovida>> PasarSeriesAnteriores(const QString& sCaja)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlFilasPrimerUso, rs))
        return std::nullopt;
    std::map<QString, std::pair<QString, QString>> filas; // kind -> series, observation
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        filas[NuloACadena(rs[QStringLiteral("cTipoDoc")]).trimmed()] = {NuloACadena(rs[QStringLiteral("cSerieDoc")]).trimmed(),
                                                                         NuloACadena(rs[QStringLiteral("observacion")]).trimmed()};
    // A boleta counter in a series that is not the desk's own: the park chose the
    // desk's series (the demo's B01 and F01), and its factura row is kept.
    const auto boleta = filas.find(kDocBoleta);
    const bool bSeriesDelParque = boleta != filas.end() && !MismaSerie(boleta->second.first, SeriePrimerUso(kDocBoleta, sCaja));
    std::vector<SerieMovida> movidas;
    clsConexion& local = CnnLocal();
    for (const SerieAnterior& a : SeriesAnteriores()) {
        const auto fila = filas.find(a.sTipoDoc);
        const QString propia = SeriePrimerUso(a.sTipoDoc, sCaja);
        if (fila == filas.end() || !MismaSerie(fila->second.first, a.sSerie) || MismaSerie(propia, a.sSerie)
            || fila->second.second.compare(kObservacionPrimerUso, Qt::CaseInsensitive) != 0
            || (a.sTipoDoc == kDocFactura && bSeriesDelParque))
            continue;
        if (!local.BeginTrans())
            return std::nullopt;
        const std::optional<qint64> mayor =
            Mayor(EsVenta(a.sTipoDoc) ? kSqlMaximoSerieOperacion : kSqlMaximoSerieParalela, {a.sTipoDoc, propia});
        const SerieMovida m{a.sTipoDoc, fila->second.first, propia, mayor.value_or(0) + 1};
        const bool ok = mayor
                        && DBAdmin().EjecutarSentencia(local, kSqlPasarSerie, {propia, *mayor, a.sTipoDoc, fila->second.first}, true)
                        && RegistrarAvisoTrabajo(MensajeSerieDeLaCaja(m.sTipoDoc, m.sAnterior, m.sSerie, m.nSiguiente));
        if (!ok || !local.CommitTrans()) {
            local.RollbackTrans();
            return std::nullopt;
        }
        movidas.push_back(m);
    }
    return movidas;
}

std::vector<ConsultaServidor> ConsultasServidorNumeracion(const QString& sCaja)
{
    std::vector<ConsultaServidor> consultas;
    if (const std::optional<QString> serie = SerieDelTipo(kContadorVentaRapida, sCaja))
        consultas.push_back(ConsultaMaximoVentaRapida(*serie, sCaja));
    if (const std::optional<LecturaFull> l = ConsultaMaximosFull(sCaja))
        consultas.push_back(l->consulta);
    for (const QString& tipo : TiposFull())
        if (const std::optional<QString> serie = SerieDelTipo(tipo, sCaja))
            consultas.push_back(ConsultaMaximosServidor(tipo, *serie, sCaja));
    return consultas;
}

QStringList ConsultasLocalesNumeracion()
{
    return {kSqlConfigDocumento, kSqlSerieDelTipo, kSqlMaximoSerieOperacion, kSqlMaximoSerieParalela,
            QStringLiteral("SELECT ") + kColumnasVentaRapida};
}

} // namespace teskpos
