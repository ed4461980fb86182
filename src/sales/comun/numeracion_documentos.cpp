/*
 * Gives a document its number: reads the kind's counter row, proposes the last number plus one,
 * raises it above the highest numbers known on the desk and in the back office, and stores the
 * result. NumerarDocumento does this in one call; the advance documents can split it into reading
 * the counter and numbering from it. A correction travels in the returned document, so that
 * AnunciarCorreccionNumero can report it later. PrepararVentaFull requests early the back-office
 * maximum that MaximoLogisticaFull then looks up under the same key.
 */
#include "sales/comun/numeracion_documentos.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QVariantMap>
#include <algorithm>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"
#include "core/valores.h"

namespace teskpos {

namespace {

// ---- local database (each served by the key or an index)

const QString kSqlConfigDocumento = QStringLiteral("SELECT  * FROM Config_Documento WHERE cTipoDoc=?");
// The row starts at number 0, which together with its series is how LeerContador recognises a row
// never numbered from.
const QString kSqlPrimerRegistro =
    QStringLiteral("INSERT INTO Config_Documento (cTipoDoc,cOperCode,nDocCodigo,cSerieDoc,cUserDesc,dUltAct,observacion)"
                   " VALUES (?,0, 0, ?,'',?,'Primer Registro') ");
// MAX over no rows still returns one row, holding NULL, so a kind without documents does not come
// back as an empty recordset.
const QString kSqlMaximoOperacion =
    QStringLiteral("SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo = ?");
const QString kSqlMaximoParalela =
    QStringLiteral("SELECT MAX(cDocCodigo) AS maximo FROM OperacionParalela WHERE cDocTipo = ?");
// The highest number of a kind in one series (the end of its range of the index
// on the kind, the series and the number).
const QString kSqlMaximoSerie =
    QStringLiteral("SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo = ? AND cDocSerie = ?");
// Updates by kind alone and creates nothing, so LeerContador must have found or made the row
// before.
const QString kSqlGuardar = QStringLiteral(
    "UPDATE Config_Documento  SET cSerieDoc=?, nDocCodigo=?, cOperCode=?, cUserDesc=?  WHERE cTipodoc=?");
const QString kSqlGuardarAnticipo =
    QStringLiteral("UPDATE Config_Documento  SET cSerieDoc=?, nDocCodigo=?  WHERE cTipodoc=?");

// ---- back office: the desk's highest factura and boleta numbers

const QString kSqlMaximosLogistica =
    QStringLiteral("SELECT TipoDoc, coalesce(max(cast(NroDoc as int)),0) AS maximo FROM venta01"
                   " WHERE cCodCaja=? AND TipoDoc IN ('01','02') GROUP BY TipoDoc");
// The cast makes max compare numbers: as text "9" would beat "10". Without documents coalesce
// gives 0, which the checks read as nothing known.
const QString kSqlMaximoLogistica =
    QStringLiteral("select coalesce(max(cast(NroDoc as int)),0) as maximo from venta01 "
                   " WHERE cCodCaja=? AND TipoDoc = ?");

// The runtime's description of a value that is no number where one is needed.
const QString kErrorTipos = QStringLiteral("No coinciden los tipos");

// Splits the kinds in two: these two have their local maximum read from Operacion and can have a
// back-office one; the rest use OperacionParalela.
bool EsVenta(const QString& sTipoDoc)
{
    return sTipoDoc == kDocFactura || sTipoDoc == kDocBoleta;
}

// The series a parallel kind's first document takes.
QString SerieParalela(const QString& sTipoDoc)
{
    if (sTipoDoc == kDocOC)
        return QStringLiteral("OC1");
    if (sTipoDoc == kDocNC)
        return QStringLiteral("NC1");
    if (sTipoDoc == kDocPADE)
        return QStringLiteral("PA1");
    if (sTipoDoc == kDocPADV)
        return QStringLiteral("PV1");
    if (sTipoDoc == kDocLIQPAD)
        return QStringLiteral("LQ1");
    return {};
}

// The row a kind's first document creates holds this series until the number is
// stored (which writes the desk's series over it for facturas and boletas).
QString SerieDeLaFila(const QString& sTipoDoc)
{
    // These two values are also a mark: LeerContador compares a row's series with them to find a
    // row still in its first-use state, so changing one here changes which rows are recognised.
    if (sTipoDoc == kDocFactura)
        return QStringLiteral("F01");
    if (sTipoDoc == kDocBoleta)
        return QStringLiteral("B01");
    return SerieParalela(sTipoDoc);
}

QString LineasConflicto(qint64 generado, qint64 nuevo)
{
    const QChar cr(13);
    return QStringLiteral("Codigo generado ") + QString::number(generado) + cr + QStringLiteral("Nuevo Codigo ")
           + QString::number(nuevo) + cr
           + formato::FormatoFecha(QDateTime::currentDateTime(), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

} // namespace

QString SeriePrimerUso(const QString& sTipoDoc, const QString& sCaja)
{
    // Desk "05" gives "005" for both kinds. The zeros in front pad a one-character desk, "5" also
    // giving "005", and a longer code keeps just its end.
    const QString caja = sCaja.right(2);
    if (sTipoDoc == kDocFactura)
        return (QStringLiteral("000") + caja).right(3);
    if (sTipoDoc == kDocBoleta)
        return (QStringLiteral("00") + caja).right(3);
    return SerieParalela(sTipoDoc);
}

RevisionNumero RevisarNumeroFull(const QString& sTipoDoc, qint64 candidato, qint64 maximoLogistica,
                                 qint64 maximoLocal)
{
    RevisionNumero r{candidato, false};
    // A back-office maximum of 0 means unknown and falls through to the local check below. With
    // candidate 41, back office 50 and local 45 the number is 51, unannounced; candidate 60 stays
    // 60.
    if (EsVenta(sTipoDoc) && maximoLogistica > 0) {
        const qint64 maximo = std::max(maximoLogistica, maximoLocal);
        if (candidato <= maximo)
            r.nNumero = maximo + 1;
        return r;
    }
    // Reached by the parallel kinds, whatever the back office gave, and by sales without a
    // back-office maximum. Candidate 41 with local 45 becomes 46 and is announced.
    if (maximoLocal > 0 && candidato <= maximoLocal) {
        r.nNumero = maximoLocal + 1;
        r.bAnunciar = true;
    }
    return r;
}

namespace {

// Reads (or creates) the kind's counter row: the series and the candidate, and the
// desk's own highest number of the kind. False at the first failure (its message
// shown).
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
        // The value is converted through text so that a counter holding something other than a
        // number stops the numbering instead of counting as 0.
        const std::optional<double> ultimo = formato::CDoble(NuloACadena(rs.Campo(QStringLiteral("nDocCodigo"))));
        if (!ultimo) {
            // A counter that holds no number: nothing is numbered from it.
            MsgInfo(kErrorTipos);
            return false;
        }
        d.nGenerado = Entero(*ultimo) + 1;
        if (EsVenta(sTipoDoc) && Entero(*ultimo) == 0
            && d.sSerie.trimmed().compare(SerieDeLaFila(sTipoDoc), Qt::CaseInsensitive) == 0) {
            // The row as a first use leaves it, never numbered from (the quick
            // screen makes the factura row so at its first factura): the kind's
            // first number here takes the desk's series, after the documents of
            // the kind already printed in it.
            d.sSerie = SeriePrimerUso(sTipoDoc, sCaja);
            // For desk "05" a factura row still at F01 and 0 changes to series "005"; if the
            // highest factura stored there is 37, the candidate becomes 38 rather than 1.
            if (!db.EjecutarConsulta(cnn, kSqlMaximoSerie, {sTipoDoc, d.sSerie}, rs))
                return false;
            d.nGenerado = (rs.Vacio() ? 0 : Entero(rs.Campo(QStringLiteral("maximo")))) + 1;
        }
    } else {
        if (!db.EjecutarSentencia(cnn, kSqlPrimerRegistro,
                                  {sTipoDoc, SerieDeLaFila(sTipoDoc),
                                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                                  true))
            return false;
        // The row just inserted holds SerieDeLaFila's series while the document takes the desk's.
        // They meet when the caller stores the number; until then a factura or boleta row still
        // reads as a first use.
        d.sSerie = SeriePrimerUso(sTipoDoc, sCaja);
        d.nGenerado = 1;
    }

    // The table depends on the kind, and the query filters on the kind alone, not on the series in
    // d.
    if (!db.EjecutarConsulta(cnn, EsVenta(sTipoDoc) ? kSqlMaximoOperacion : kSqlMaximoParalela, {sTipoDoc}, rs))
        return false;
    maximoLocal = rs.Vacio() ? 0 : Entero(rs.Campo(QStringLiteral("maximo")));
    return true;
}

} // namespace

std::optional<NumeroDocumento> NumerarDocumento(const QString& sTipoDoc, const QString& sCaja, qint64 maximoLogistica,
                                                qint64 cOperCode, const QString& sUsuario)
{
    NumeroDocumento d;
    qint64 maximoLocal = 0;
    if (!LeerContador(sTipoDoc, sCaja, d, maximoLocal))
        return std::nullopt;
    // The candidate stays in nGenerado and the checked number goes to nNumero; the conflict file
    // needs both.
    const RevisionNumero revision = RevisarNumeroFull(sTipoDoc, d.nGenerado, maximoLogistica, maximoLocal);
    d.nNumero = revision.nNumero;
    d.bAnunciar = revision.bAnunciar;

    // Stores the checked number, not the candidate, so the next document continues after the
    // correction.
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGuardar,
                                     {d.sSerie, d.nNumero, cOperCode, sUsuario.trimmed(), sTipoDoc}, true))
        return std::nullopt;
    return d;
}

RevisionNumero RevisarNumeroAnticipo(qint64 candidato, qint64 maximoLogistica, qint64 maximoLocal)
{
    // Unlike RevisarNumeroFull, both maximums count for every kind and each correction is
    // announced: candidate 41 with back office 50 and local 45 gives 51 and a message. With both
    // at 0 the candidate stands.
    const qint64 maximo = std::max(maximoLogistica, maximoLocal);
    if (maximo > 0 && candidato <= maximo)
        return {maximo + 1, true};
    return {candidato, false};
}

std::optional<ContadorAnticipo> LeerContadorAnticipo(const QString& sTipoDoc, const QString& sCaja)
{
    // Only the kind, series and candidate are filled in here; nNumero stays 0 until
    // NumerarContadorAnticipo checks the candidate.
    ContadorAnticipo c;
    if (!LeerContador(sTipoDoc, sCaja, c.numero, c.nMaximoLocal))
        return std::nullopt;
    return c;
}

std::optional<NumeroDocumento> NumerarContadorAnticipo(const ContadorAnticipo& contador, qint64 maximoLogistica)
{
    // Works on a copy, so the counter the caller read keeps its candidate and local maximum.
    NumeroDocumento d = contador.numero;
    const RevisionNumero revision = RevisarNumeroAnticipo(d.nGenerado, maximoLogistica, contador.nMaximoLocal);
    d.nNumero = revision.nNumero;
    d.bAnunciar = revision.bAnunciar;
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGuardarAnticipo, {d.sSerie, d.nNumero, d.sTipoDoc}, true))
        return std::nullopt;
    return d;
}

std::optional<NumeroDocumento> NumerarDocumentoAnticipo(const QString& sTipoDoc, const QString& sCaja,
                                                        qint64 maximoLogistica)
{
    const std::optional<ContadorAnticipo> contador = LeerContadorAnticipo(sTipoDoc, sCaja);
    if (!contador)
        return std::nullopt;
    return NumerarContadorAnticipo(*contador, maximoLogistica);
}

void AnunciarCorreccionNumero(const NumeroDocumento& d)
{
    // An uncorrected document leaves no file and no message, so callers need not test the flag
    // themselves.
    if (!d.bAnunciar)
        return;
    // A factura whose candidate was 41 gives Error_Full_10141.log: the fixed text, then the kind
    // "01", then the number.
    const QString ruta = CarpetaTrabajos() + QStringLiteral("/Error_Full_1") + d.sTipoDoc
                         + QString::number(d.nGenerado) + QStringLiteral(".log");
    QFile f(ruta);
    // Converted to bytes before writing so that the count write returns can be compared with the
    // whole line. A file that cannot be written goes to the log, and the cashier still gets the
    // message.
    const QByteArray linea = LineasConflicto(d.nGenerado, d.nNumero).toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(linea) != linea.size())
        GrabarLog(QStringLiteral("No se pudo escribir ") + ruta + QStringLiteral(": ") + f.errorString());
    f.close();
    Dialogos().Mensaje(QStringLiteral("Ocurrio un error en la numeración, se asignará el ") + QString::number(d.nNumero)
                           + QStringLiteral(" al documento "),
                       IconoMensaje::Ninguno);
}

qint64 MaximoLogisticaFull(const QString& sCaja, const QString& sTipoDoc)
{
    if (!EsVenta(sTipoDoc))
        return 0;
    // The connection comes before the prepared read: without one the answer is 0 even if a read is
    // waiting.
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return 0;
    // A prepared read is final: its map, keyed by kind, answers even when it has no entry for this
    // kind, and no direct query follows.
    if (const std::optional<QVariant> leido = LecturaLogistica(ClaveMaximoVentaFull(sCaja)))
        return Entero(leido->toMap().value(sTipoDoc));
    clsRecordset rs;
    // A failed query also gives 0, so RevisarNumeroFull then checks the candidate against the
    // desk's own numbers alone.
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlMaximoLogistica, {sCaja, sTipoDoc}, rs) || rs.Vacio())
        return 0;
    return Entero(rs.Campo(QStringLiteral("maximo")));
}

void PrepararVentaFull(const QString& sCaja)
{
    // Leaving here costs nothing but time later: with no prepared read, MaximoLogisticaFull runs
    // its own query.
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        return;
    // One query covers facturas and boletas, each row becoming a map entry from kind to maximum,
    // because the kind is not an input here.
    PedirLecturaLogistica(ClaveMaximoVentaFull(sCaja), {kSqlMaximosLogistica, {sCaja}, FormaLectura::Mapa});
}

QString ClaveMaximoVentaFull(const QString& sCaja)
{
    // The desk is part of the key, so a maximum read for one desk is not taken for another.
    // Request and lookup must both build the key here.
    return QStringLiteral("maximo-venta-full:") + sCaja;
}

QStringList ConsultasLocalesNumeracionFull()
{
    // Holds the local reads and updates by hand; the insert of a first row and the back-office
    // queries are not in it.
    return {kSqlConfigDocumento, kSqlMaximoOperacion, kSqlMaximoParalela, kSqlMaximoSerie, kSqlGuardar,
            kSqlGuardarAnticipo};
}

} // namespace teskpos
