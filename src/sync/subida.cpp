#include "sync/subida.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "core/anticipos_contados.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/numeracion_documentos.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_trabajo.h"
#include "core/utilidades.h"
#include "sync/contexto.h"
#include "sync/cuenta_corriente.h"
#include "sync/envio_lineas.h"
#include "sync/envio_paralelas.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"
#include "sync/hist_descuentos.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

// ---- local

const QString kSqlMarcaCierre = QStringLiteral("select iCierreCaja from configuracion");
const QString kSqlPeriodosPendientes = QStringLiteral(
    "SELECT IdZ, Caja, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin FROM CabeceraZ WHERE bFlagSincro = 0 ORDER BY IdZ");
// Closed product lines that are not sent yet: those of a period, and the marks
// of a stretch of them (a block's range of ids, less the lines that did not go).
// The flag of the open period is compared as a value ("+"), not through its
// index: nearly every row of the table is closed, and without the planner's
// statistics (a database never measured, or measured when it was empty) that
// index would be read whole, and the rows sorted, for every piece of a period,
// where the range of ids or days reads just the period's rows.
const QString kCondicionLineasPendientes = QStringLiteral(
    " +cOperFlagAbierto = 0 AND cProdCode <> 0 AND COALESCE(cFlagSincronizacion, '0') <> '1'");
const QString kCondicionPeriodo = QStringLiteral(" cOperID > ? AND cOperID <= ? AND") + kCondicionLineasPendientes;
const QString kSqlLineasPeriodo = QStringLiteral(" SELECT ") + QLatin1String(kColumnasLocalesLinea)
                                  + QStringLiteral(" FROM Operacion WHERE") + kCondicionPeriodo + QStringLiteral(" ORDER BY cOperID");
// A stretch of them: the next lines after an id.
const QString kSqlTramoPeriodo = kSqlLineasPeriodo + QStringLiteral(" LIMIT ?");
// The discounted lines' records, written the way each line's record is.
const QString kSqlHistDescuentosPeriodo = QStringLiteral(
    "INSERT INTO Histdescuentos (fechahora, serie, nrodoc, codiprod, descuento, anulado)"
    " SELECT TRIM(dOperFech), TRIM(IFNULL(cDocSerie, '')), substr('000000' || CAST(IFNULL(cDocCodigo, 0) AS INTEGER), -6),"
    " substr('000000' || TRIM(IFNULL(cProdCode, '')), -6), nDscto, TRIM(IFNULL(cOperFlagAnula, ''))"
    " FROM Operacion WHERE") + kCondicionPeriodo + QStringLiteral(" AND nDscto < 0 ORDER BY cOperID");
const QString kSqlMarcarTramo = QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID >= ? AND cOperID <= ? AND")
                                + kCondicionLineasPendientes;
const QString kSqlMarcarTransaccion = QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperCode = ?");

// Closed parallel operations of the period, not sent yet, that are not voided, are
// not the void of another operation and are no placeholder of the numbering (kind 0).
const QString kSqlParalelasPeriodo = QStringLiteral(
    " SELECT * FROM OperacionParalela p"
    " WHERE p.cOperFlagAbierto = 0 AND p.cOperCodeAnul = 0 AND COALESCE(p.cOperTipo, 0) <> 0"
    "   AND p.cOperCode > ? AND p.cOperCode <= ?"
    "   AND COALESCE(p.cFlagSincronizacion, '0') <> '1'"
    "   AND NOT EXISTS (SELECT 1 FROM OperacionParalela a WHERE a.cOperCodeAnul = p.cOperCode)"
    " ORDER BY p.cOperCode");
const QString kSqlProductosParalelasPeriodo = QStringLiteral(
    " SELECT * FROM OperacionParalelaProducto"
    " WHERE cOperCode > ? AND cOperCode <= ? AND cProdCode <> 0"
    " ORDER BY cOperCode, nItem");
const QString kSqlMarcarParalela =
    QStringLiteral("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = ?");
// The period's voided operations: the back office may hold one of them live (a
// day sent again while it was open).
// The documents just sent that another desk also holds on the back office (the
// index on the kind, series and number serves each).
const QString kSqlNumerosRepetidos = QStringLiteral(
    "SELECT d.cDocTipo, d.cDocSerie, d.cDocCodigo, string_agg(DISTINCT o.cCajaCodi, ', ' ORDER BY o.cCajaCodi) AS cCajas"
    " FROM unnest(?::varchar[], ?::varchar[], ?::bigint[]) AS d (cDocTipo, cDocSerie, cDocCodigo)"
    " JOIN OperacionParalela o ON o.cDocTipo = d.cDocTipo AND o.cDocSerie = d.cDocSerie AND o.cDocCodigo = d.cDocCodigo"
    " AND o.cCajaCodi <> ? GROUP BY d.cDocTipo, d.cDocSerie, d.cDocCodigo ORDER BY d.cDocTipo, d.cDocSerie, d.cDocCodigo");
const QString kSqlParalelasAnuladasPeriodo = QStringLiteral(
    " SELECT cOperCode, cEstado, cOperCodeAnul FROM OperacionParalela"
    " WHERE cOperFlagAbierto = 0 AND cOperCodeAnul <> 0 AND cOperCode > ? AND cOperCode <= ?");

// State changes of uploaded parallel operations owed to the back office, with
// what identifies the operation there.
const QString kSqlEstadosPendientes = QStringLiteral(
    "SELECT e.cOperCode, e.cEstado, e.cOperCodeRela, e.cOperCodeAnul, p.cOperTipo, p.cDocSerie, p.cDocCodigo"
    "  FROM EstadoParalelaPendiente e LEFT JOIN OperacionParalela p ON p.cOperCode = e.cOperCode"
    " ORDER BY e.cOperCode");
// Done: the change the back office holds now (a later change stays owed).
const QString kSqlQuitarEstadoPendiente = QStringLiteral(
    "DELETE FROM EstadoParalelaPendiente"
    " WHERE cOperCode = ? AND cEstado IS ? AND cOperCodeRela IS ? AND cOperCodeAnul IS ?");

const QString kSqlUltimoDia = QStringLiteral(
    "SELECT MAX(dOperFech) AS ultimo FROM Operacion WHERE cOperTipo NOT IN (10, 11) AND cProdCode <> 0");
// Closed product lines of the day not marked as sent (a line marked as sent is on
// the back office, or its document is in the current accounts).
const QString kCondicionDia = QStringLiteral(" AND dOperFech >= ? AND dOperFech < ? AND cOperTipo NOT IN (10, 11)");
const QString kSqlLineasDia = QStringLiteral(" SELECT ") + QLatin1String(kColumnasLocalesLinea) + QStringLiteral(" FROM Operacion WHERE")
                              + kCondicionLineasPendientes + kCondicionDia + QStringLiteral(" ORDER BY cOperID");

const QString kSqlCabecerasZ = QStringLiteral(
    "SELECT IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,"
    "cOperIdPFin,nCodigoZ,nAcumuladoZ,nAcumuladoZ1,nCorrelativo1,nCorrelativo2 FROM CabeceraZ WHERE bFlagSincro=0 ORDER BY IdZ");
const QString kSqlDetallesZ = QStringLiteral(
    "SELECT IdZ,Caja,nItem,CodProd,DscProd,Cantidad FROM DetalleZ WHERE bFlagSincro=0 AND IdZ=? AND Caja=? ORDER BY IdZ,nItem");
const QString kSqlMarcarCabeceraZ = QStringLiteral("UPDATE CabeceraZ SET bFlagSincro=1 WHERE IdZ=? AND Caja=?");
const QString kSqlMarcarDetalleZ = QStringLiteral("UPDATE DetalleZ SET bFlagSincro=1 WHERE IdZ=? AND Caja=?");
// What of a period is still to go up: its closed product lines and its closed
// parallel operations that the upload sends (not voided, not the void of
// another, not a placeholder of the numbering), not yet sent.
const QString kSqlPendientesPeriodo = QStringLiteral(
    "SELECT (SELECT count(*) FROM Operacion WHERE cOperID > ? AND cOperID <= ? AND")
    + kCondicionLineasPendientes
    + QStringLiteral(") + (SELECT count(*) FROM OperacionParalela p WHERE p.cOperCode > ? AND p.cOperCode <= ?"
                     " AND p.cOperFlagAbierto = 0 AND p.cOperCodeAnul = 0 AND COALESCE(p.cOperTipo, 0) <> 0"
                     " AND COALESCE(p.cFlagSincronizacion, '0') <> '1'"
                     " AND NOT EXISTS (SELECT 1 FROM OperacionParalela a WHERE a.cOperCodeAnul = p.cOperCode)) AS pendientes");
const QString kSqlCambiarIdZ = QStringLiteral("UPDATE CabeceraZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?");
const QString kSqlCambiarIdZDetalle = QStringLiteral("UPDATE DetalleZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?");
const QString kSqlMayorIdZLocal = QStringLiteral("SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ WHERE Caja = ?");
// Details left behind by a header already flagged.
const QString kSqlMarcarDetallesSueltos = QStringLiteral(
    "UPDATE DetalleZ SET bFlagSincro=1 WHERE bFlagSincro=0 AND EXISTS (SELECT 1 FROM CabeceraZ c"
    " WHERE c.IdZ = DetalleZ.IdZ AND c.Caja = DetalleZ.Caja AND c.bFlagSincro = 1)");

// ---- back office

const QString kSqlExisteCabeceraZ = QStringLiteral(
    "SELECT Fecha, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin FROM CabeceraZ WHERE IdZ=? AND Caja=?");
const QString kSqlMayorIdZServidor = QStringLiteral("SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ WHERE Caja = ?");
// Another snapshot of the desk whose period shares lines or parallel operations
// with a period (ini, fin], (iniP, finP] (an empty range is given an end of -1:
// it shares nothing).
const QString kSqlZQueSeCruza = QStringLiteral(
    "SELECT MIN(IdZ) FROM CabeceraZ WHERE Caja = ? AND IdZ <> ?"
    " AND ((cOperIdIni < ? AND cOperIdFin > ? AND cOperIdIni < cOperIdFin)"
    "   OR (cOperIdPIni < ? AND cOperIdPFin > ? AND cOperIdPIni < cOperIdPFin))");
// The back office's copy of voided operations it holds live.
const QString kSqlAnularParalelas = QStringLiteral(
    "UPDATE OperacionParalela o SET cEstado = v.estado, cOperCodeAnul = v.anulacion, dFechRegistro = now()"
    " FROM unnest(?::integer[], ?::text[], ?::integer[]) AS v(codigo, estado, anulacion)"
    " WHERE o.cCajaCodi = ? AND o.cOperCode = v.codigo AND o.cOperCodeAnul = 0");
// The state of operations the back office holds as the desk uploaded them (the
// same kind and document): changed only where it differs, so that a change sent
// again changes nothing; the registration moment moves with it, so that the
// desk's movements of the operation's day are rebuilt (spr_inserta_sincronizacion).
const QString kSqlCambiarEstadosParalelas = QStringLiteral(
    "UPDATE OperacionParalela o SET cEstado = v.estado, cOperCodeRela = v.rela, cOperCodeAnul = v.anulacion,"
    " dFechRegistro = now()"
    " FROM unnest(?::integer[], ?::text[], ?::integer[], ?::integer[], ?::integer[], ?::text[], ?::integer[])"
    "      AS v(codigo, estado, rela, anulacion, tipo, serie, numero)"
    " WHERE o.cCajaCodi = ? AND o.cOperCode = v.codigo AND o.cOperTipo = v.tipo AND o.cDocSerie = v.serie"
    "   AND o.cDocCodigo = v.numero"
    "   AND (o.cEstado, o.cOperCodeRela, o.cOperCodeAnul) IS DISTINCT FROM (v.estado, v.rela, v.anulacion)"
    " RETURNING o.cOperCode");
const QString kSqlObservarCabeceraZ = QStringLiteral("UPDATE CabeceraZ SET obs='Ya existe registro' WHERE IdZ=? AND Caja=?");
const QString kSqlInsertarCabeceraZ = QStringLiteral(
    "INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
    "cOperIdPIni,cOperIdPFin,nCodigoZ,nAcumuladoZ,nAcumuladoZ1,nCorrelativo1,nCorrelativo2)"
    " VALUES (?,?,?,?,?::timestamp,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString kSqlInsertarDetalleZ =
    QStringLiteral("INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (?,?,?,?,?,?)");

const QString kLineaEnviada = QStringLiteral("Se insertó en el Servidor la Operación de código: ");
const QString kLineaNoEnviada = QStringLiteral("No se pudo insertar en el Servidor la Operación de código: ");
const QString kLineaParalelaEnviada = QStringLiteral("Se insertó en el Servidor la Operación Paralela de código: ");
const QString kLineaParalelaNoEnviada = QStringLiteral("No se pudo insertar en el Servidor la Operación Paralela de código: ");
const QString kLineaEstadoParalela = QStringLiteral("Se actualizó en el Servidor el estado de la Operación Paralela de código: ");

// Lines read and sent at a time: each piece goes up in one COPY, the next one
// read while the back office stores it, a stretch of kLineasTramo lines after
// another until the back office is done (at least one stretch, at most
// kLineasMayorTrozo lines). So the first piece is small and the back office
// starts soon, and then each side takes about as long as the other: a desk that
// reads faster than the back office stores sends larger pieces, in fewer round
// trips.
constexpr int kLineasTramo = 500;
constexpr int kLineasMayorTrozo = 16000;
// Lines with one progress line (the pieces they were sent in joined).
constexpr int kLineasPorBloque = 25000;

std::vector<FilaOperacion> Filas(Contexto& ctx, const QString& sql, const QVariantList& valores, const QString& motivo,
                                 size_t previstas = 0)
{
    std::optional<std::vector<FilaOperacion>> filas = LeerFilasOperacion(ctx.local, sql, valores, previstas);
    if (!filas)
        throw Fallo(motivo);
    return std::move(*filas);
}

clsRecordset Local(Contexto& ctx, const QString& sql, const QVariantList& valores, const QString& motivo)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local, sql, valores, rs))
        throw Fallo(motivo);
    return rs;
}

bool Descuento(const QVariant& nDscto)
{
    if (nDscto.metaType().id() == QMetaType::Double || nDscto.metaType().id() == QMetaType::LongLong
        || nDscto.metaType().id() == QMetaType::Int)
        return !nDscto.isNull() && nDscto.toDouble() < 0;
    return formato::Val(Texto(nDscto)) < 0;
}

// The local marks of the lines of [desde, hasta] (ids) that went up: the range
// less the ids that did not, as few ranged statements as that takes.
void MarcarTramos(Contexto& ctx, qint64 desde, qint64 hasta, QList<qint64> fuera, const QString& condicion,
                  const QVariantList& valoresCondicion)
{
    std::sort(fuera.begin(), fuera.end());
    const QString sql = kSqlMarcarTramo + condicion;
    qint64 inicio = desde;
    fuera << hasta + 1;
    for (qint64 id : std::as_const(fuera)) {
        if (id > inicio) {
            QVariantList valores{inicio, id - 1};
            valores.append(valoresCondicion);
            if (!DBAdmin().EjecutarSentencia(ctx.local, sql, valores, true))
                throw Fallo(QStringLiteral("No se pudieron marcar como enviadas las operaciones ") + QString::number(inicio)
                            + QStringLiteral(" a ") + QString::number(id - 1) + QLatin1Char('.'));
        }
        inicio = id + 1;
    }
}

// What became of one block of lines.
struct Bloque {
    qint64 desde = 0, hasta = 0; // its stretch of ids
    qint64 enviadas = 0;         // lines on the back office now
    QList<qint64> fuera;         // ids of the lines that did not go
    QList<qint64> conflictos;    // of those, the lines the back office holds others under their ids
    QStringList textosConflicto; // and their progress lines (said unless they are numbered again)
    QList<qint64> enCuenta;      // transactions whose document is in the current accounts
    QStringList errores;         // their progress lines
    QStringList registro;        // and their lines in the daily log
};

// A block's local marks: its stretch (less the lines that did not go) and the
// transactions of its documents in the current accounts, whole.
void MarcarBloque(Contexto& ctx, const Bloque& b, const QString& condicion, const QVariantList& valoresCondicion)
{
    MarcarTramos(ctx, b.desde, b.hasta, b.fuera, condicion, valoresCondicion);
    for (qint64 codigo : b.enCuenta)
        if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarTransaccion, {codigo}, true))
            throw Fallo(QStringLiteral("No se pudo marcar como enviada la operación ") + QString::number(codigo) + QLatin1Char('.'));
}

// The documents of a period the back office already holds in its current
// accounts: their lines are not sent, and their transactions are marked whole.
// The back office is asked once for each series of the period, when its first
// lines come up.
struct Periodo {
    QSet<QString> seriesPreguntadas;
    QSet<QString> enCuenta; // ClaveDocumento of those documents
};

// The next stretch of at most `cuantas` lines after an id (an empty one: no more), in id
// order.
using LectorLineas = std::function<std::vector<FilaOperacion>(qint64 despuesDe, int cuantas)>;

// The lines of a list, a stretch at a time.
LectorLineas LectorDe(const std::vector<FilaOperacion>& filas)
{
    return [&filas](qint64 despuesDe, int cuantas) {
        const auto desde = std::upper_bound(filas.begin(), filas.end(), despuesDe,
                                            [](qint64 id, const FilaOperacion& f) { return id < EnteroTruncado(f[ColumnaLocal::cOperID]); });
        const auto hasta = desde + std::min<std::ptrdiff_t>(cuantas, filas.end() - desde);
        return std::vector<FilaOperacion>(desde, hasta);
    };
}

// What became of a block's lines (read as `filas`, sent as `lineas`): its stretch
// of ids, the lines on the back office now and those that are not, each of these
// with its progress line and its line for the daily log.
Bloque BloqueDe(const std::vector<FilaOperacion>& filas, const std::vector<LineaTicket>& lineas,
                const std::vector<EnvioLinea>& envios, const QList<qint64>& enCuenta)
{
    using C = ColumnaLocal;
    Bloque b;
    b.desde = EnteroTruncado(filas.front()[C::cOperID]);
    b.hasta = EnteroTruncado(filas.back()[C::cOperID]);
    b.enCuenta = enCuenta;
    for (size_t i = 0; i < lineas.size(); ++i) {
        switch (envios[i].estado) {
        case EnvioLinea::Estado::Fallida: {
            b.fuera << lineas[i].nOperID;
            const QString id = QString::number(lineas[i].nOperID);
            b.registro << QStringLiteral("No se pudo insertar la operacion de Codigo: ") + id;
            b.errores << kLineaNoEnviada + id;
            break;
        }
        case EnvioLinea::Estado::Conflicto: {
            b.fuera << lineas[i].nOperID;
            b.conflictos << lineas[i].nOperID;
            const QString texto = QStringLiteral("No se pudo enviar al Servidor la línea ") + QString::number(lineas[i].nOperID)
                                  + QStringLiteral(" de la operación ") + lineas[i].sOperCode
                                  + QStringLiteral(": el Servidor ya tiene otra línea de la caja con ese número (")
                                  + envios[i].sMotivo + QLatin1Char(')');
            b.registro << texto;
            b.textosConflicto << texto;
            break;
        }
        default:
            ++b.enviadas;
        }
    }
    return b;
}

// A piece's lines whose document is in the current accounts (Periodo) are taken
// out of what goes up, each said in the daily log, and their transactions kept
// for the marks; the back office is asked for the series it was not asked for
// yet (no statement of the piece is under way on its connection).
void ApartarEnCuenta(Contexto& ctx, Periodo& periodo, const std::vector<FilaOperacion>& filas, std::vector<LineaTicket>& lineas,
                     QList<qint64>& transacciones)
{
    using C = ColumnaLocal;
    QSet<QString> nuevas;
    for (const FilaOperacion& f : filas) {
        const QString serie = Texto(f[C::cDocSerie]);
        if (!periodo.seriesPreguntadas.contains(serie))
            nuevas.insert(serie);
    }
    if (!nuevas.isEmpty()) {
        periodo.enCuenta += DocumentosEnCuentaCorrienteDeSeries(ctx.servidor, ctx.sCaja, nuevas);
        periodo.seriesPreguntadas += nuevas;
    }
    if (periodo.enCuenta.isEmpty())
        return;
    QSet<qint64> apartadas;
    for (const FilaOperacion& f : filas) {
        const QString serie = Texto(f[C::cDocSerie]);
        const QString numero = NumeroDocumento(f[C::cDocCodigo]);
        if (!periodo.enCuenta.contains(ClaveDocumento(serie, numero)))
            continue;
        GrabarLog(QStringLiteral("El documento ") + serie + QLatin1Char('-') + numero + QStringLiteral(" ya existe en la base de datos."));
        apartadas.insert(EnteroTruncado(f[C::cOperID]));
        const qint64 codigo = EnteroTruncado(f[C::cOperCode]);
        if (!transacciones.contains(codigo))
            transacciones << codigo;
    }
    if (!apartadas.isEmpty())
        lineas.erase(std::remove_if(lineas.begin(), lineas.end(), [&](const LineaTicket& l) { return apartadas.contains(l.nOperID); }),
                     lineas.end());
}

// The lines the reader gives (in cOperID order, a stretch of ids at a time, each
// stretch a piece) sent to the back office in one transaction, piece by piece:
// those it does not hold yet in one COPY per piece, those it holds compared (the
// same line after a stop is taken as sent; a line voided or closed since is
// brought up to date; another line under the same id is a conflict). While the
// back office stores a piece, the desk writes its marks, in one local statement
// (`condicion` with its values narrows it as the selection did) within one local
// transaction kept only once the back office has committed, and reads the next
// piece. When the back office refuses a line, everything goes again a line at a
// time, so that the bad one costs only itself, and the marks follow the commit.
// One progress line per block of pieces; a line that did not go has a line of its
// own. With `periodo`, the lines of a period (Periodo).
void EnviarYMarcar(Contexto& ctx, const LectorLineas& lector, qint64 inicio, const QString& condicion = {},
                   const QVariantList& valoresCondicion = {}, Periodo* periodo = nullptr)
{
    using C = ColumnaLocal;
    // A piece of lines read, made ready to go (in the order the back office
    // numbers them: transaction order, most often the order they were read in).
    struct Trozo {
        std::vector<FilaOperacion> filas;
        std::vector<LineaTicket> lineas;
        QList<qint64> enCuenta; // transactions of its documents in the current accounts
    };
    // The next stretch of at most `cuantas` lines after an id, made ready to go.
    const auto leer = [&](qint64 despuesDe, int cuantas) {
        Trozo t;
        t.filas = lector(despuesDe, cuantas);
        const QHash<qint64, DocumentoVenta> anulados = DocumentosAnulados(t.filas);
        t.lineas.reserve(t.filas.size());
        for (const FilaOperacion& f : t.filas) {
            t.lineas.push_back(LineaDeFila(f, ctx.clientes.Buscar(Texto(f[C::nTarjNumb]), Texto(f[C::IdLocal])), anulados));
        }
        return t;
    };
    // A piece in the order the back office numbers its lines.
    const auto ordenar = [](Trozo& t) {
        const auto antes = [](const LineaTicket& a, const LineaTicket& b) {
            return a.nOperCode != b.nOperCode ? a.nOperCode < b.nOperCode : a.nOperID < b.nOperID;
        };
        if (!std::is_sorted(t.lineas.begin(), t.lineas.end(), antes))
            std::sort(t.lineas.begin(), t.lineas.end(), antes);
    };
    // The next piece after an id, read while `guardando` says the back office
    // is still at work.
    const auto leerMientras = [&](qint64 despuesDe, const std::function<bool()>& guardando) {
        Trozo t = leer(despuesDe, kLineasTramo);
        while (t.filas.size() % kLineasTramo == 0 && !t.filas.empty() && t.filas.size() < kLineasMayorTrozo && guardando()) {
            Trozo mas = leer(EnteroTruncado(t.filas.back()[C::cOperID]), kLineasTramo);
            if (mas.filas.empty())
                break;
            std::move(mas.filas.begin(), mas.filas.end(), std::back_inserter(t.filas));
            std::move(mas.lineas.begin(), mas.lineas.end(), std::back_inserter(t.lineas));
        }
        ordenar(t);
        return t;
    };
    // The pieces joined into blocks of about kLineasPorBloque lines, one progress
    // line each; a piece's log lines are written once it is sent for good.
    const auto juntar = [](std::vector<Bloque>& bloques, Bloque&& trozo, qsizetype& lineasEnBloque, qsizetype lineas) {
        for (const QString& texto : std::as_const(trozo.registro))
            GrabarLog(texto);
        trozo.registro.clear();
        if (bloques.empty() || lineasEnBloque + lineas > kLineasPorBloque) {
            bloques.push_back(std::move(trozo));
            lineasEnBloque = lineas;
            return;
        }
        Bloque& b = bloques.back();
        b.hasta = trozo.hasta;
        b.enviadas += trozo.enviadas;
        b.fuera += trozo.fuera;
        b.conflictos += trozo.conflictos;
        b.textosConflicto += trozo.textosConflicto;
        b.enCuenta += trozo.enCuenta;
        b.errores += trozo.errores;
        lineasEnBloque += lineas;
    };
    // The blocks sent; with `marcadas`, their local marks are written and kept
    // already.
    bool marcadas = false;
    const auto enviar = [&](bool bPuntoGuardado) {
        std::vector<Bloque> bloques;
        qsizetype lineasEnBloque = 0;
        std::optional<TransaccionServidor> tx;
        // Pieces that go in one COPY each are marked while the back office stores
        // them, in one local transaction kept only after the back office's commit
        // (without waiting for the disk: marks lost to a power cut are found
        // again by the next run), and the next piece is read meanwhile.
        std::optional<MarcasEnCaja> marcas;
        // The back-office number of the next new line, once known.
        qint64 siguienteNumero = 0;
        // A line at a time (a line the back office refused), the pieces are read
        // whole.
        const auto siguientePieza = [&](qint64 despuesDe) {
            if (!bPuntoGuardado)
                return leerMientras(despuesDe, [] { return false; });
            Trozo t = leer(despuesDe, kLineasMayorTrozo);
            ordenar(t);
            return t;
        };
        Trozo actual = siguientePieza(inicio);
        while (!actual.filas.empty()) {
            if (!tx)
                tx.emplace(ctx.servidor);
            if (periodo)
                ApartarEnCuenta(ctx, *periodo, actual.filas, actual.lineas, actual.enCuenta);
            std::optional<Bloque> hecho;
            std::optional<Trozo> siguiente;
            MientrasGuarda mientras;
            if (!bPuntoGuardado)
                mientras = [&](const std::vector<EnvioLinea>& envios, const std::function<bool()>& guardando) {
                    hecho = BloqueDe(actual.filas, actual.lineas, envios, actual.enCuenta);
                    if (!marcas)
                        marcas.emplace(ctx.local);
                    MarcarBloque(ctx, *hecho, condicion, valoresCondicion);
                    siguiente = leerMientras(hecho->hasta, guardando);
                };
            const std::vector<EnvioLinea> envios =
                EnviarLineas(ctx.servidor, ctx.sCaja, QStringLiteral("0"), actual.lineas, bPuntoGuardado, ctx.idZ1, mientras,
                             &siguienteNumero);
            if (!hecho)
                hecho = BloqueDe(actual.filas, actual.lineas, envios, actual.enCuenta);
            const qint64 hasta = hecho->hasta;
            juntar(bloques, std::move(*hecho), lineasEnBloque, static_cast<qsizetype>(actual.lineas.size()));
            actual = siguiente ? std::move(*siguiente) : siguientePieza(hasta);
        }
        if (tx)
            tx->Confirmar();
        if (marcas) {
            marcas->Confirmar();
            marcadas = true;
        }
        return bloques;
    };
    std::vector<Bloque> bloques;
    try {
        bloques = enviar(false);
    } catch (const CopiaFallida&) {
        bloques = enviar(true);
    }
    if (bloques.empty())
        return;
    if (!marcadas)
        EnTransaccionLocal(ctx.local, [&] {
            for (const Bloque& b : bloques)
                MarcarBloque(ctx, b, condicion, valoresCondicion);
        });
    for (const Bloque& b : bloques) {
        if (b.enviadas > 0)
            ctx.Linea(QStringLiteral("Se enviaron al Servidor %1 Operaciones (códigos %2 al %3)").arg(b.enviadas).arg(b.desde).arg(b.hasta));
        ctx.Lineas(b.errores);
        ctx.lineasEnConflicto += b.conflictos;
        ctx.textosConflicto += b.textosConflicto;
    }
    ctx.Refrescar();
}

} // namespace

int LeerMarcaCierre(Contexto& ctx)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local, kSqlMarcaCierre, rs)) {
        Dialogos().Mensaje(QStringLiteral("Error"), IconoMensaje::Ninguno);
        throw Fallo(QStringLiteral("No se pudo leer el estado del cierre de caja."));
    }
    // No row or an empty marker: no closing under way, as start-up counts it.
    const QString valor = Texto(rs.Campo(0));
    return valor.isEmpty() ? 6 : static_cast<int>(formato::Val(valor));
}

void SubirPeriodos(Contexto& ctx)
{
    clsRecordset periodos = Local(ctx, kSqlPeriodosPendientes, {}, QStringLiteral("No se pudieron leer los cierres pendientes de envío."));
    for (periodos.MoveFirst(); !periodos.EOF_(); periodos.MoveNext()) {
        SubirOperacionesPeriodo(ctx, EnteroTruncado(periodos[QStringLiteral("cOperIdIni")]), EnteroTruncado(periodos[QStringLiteral("cOperIdFin")]));
        ctx.Barra(15);
        ctx.Refrescar();
        ctx.Linea(QStringLiteral("Sincronizando Operaciones Paralelas"));
        SubirParalelasPeriodo(ctx, EnteroTruncado(periodos[QStringLiteral("cOperIdPIni")]), EnteroTruncado(periodos[QStringLiteral("cOperIdPFin")]));
    }
}

void SubirOperacionesPeriodo(Contexto& ctx, qint64 ini, qint64 fin)
{
    // The period's lines read a stretch at a time.
    const LectorLineas tramos = [&](qint64 despuesDe, int cuantas) {
        return Filas(ctx, kSqlTramoPeriodo, {std::max(ini, despuesDe), fin, cuantas},
                     QStringLiteral("No se pudieron leer las operaciones del periodo."),
                     static_cast<size_t>(std::clamp<qint64>(fin - std::max(ini, despuesDe), 0, cuantas)));
    };
    // Discounted lines are recorded whatever becomes of their upload.
    if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlHistDescuentosPeriodo, {ini, fin}, true))
        Dialogos().Mensaje(QStringLiteral("Error al insertar historico de descuentos"), IconoMensaje::Ninguno);
    Periodo periodo;
    EnviarYMarcar(ctx, tramos, ini, {}, {}, &periodo);
}

// A series two desks share on purpose (rows a park made): a number the desk could
// not see another desk held when it printed it (offline, or not sent yet) is
// found once both desks have sent it, and told to the supervisor with the series
// and numbers (the day's log too). The later of the two desks to send it tells it.
//
// The look is work owed (kTrabajoNumerosRepetidos), one queue per desk: the
// documents to look at are added to it in the local transaction that marks their
// operations sent, and it is done right after that commit (or, after a stop or
// with the back office gone, by the next start, run or periodic check); its
// notice is kept in the transaction that removes it. So no stop between the
// back office's commit and the look silences a repeat: an operation the run
// finds already there (a run stopped before its marks) is looked at too.
// Each read is an index seek per document.

namespace {

// The documents of the operations the back office holds now (sent by this run,
// or found there as the desk has them or brought up to date): kind, series and
// number of each.
QJsonArray DocumentosEnviados(const std::vector<OperacionParalelaServidor>& envio,
                              const std::vector<ResultadoParalela>& resultados)
{
    QJsonArray documentos;
    for (size_t i = 0; i < envio.size(); ++i) {
        if (resultados[i] != ResultadoParalela::Enviada && resultados[i] != ResultadoParalela::YaEstaba
            && resultados[i] != ResultadoParalela::Actualizada)
            continue;
        const QVariantList& v = envio[i].valores;
        const qint64 numero = EnteroTruncado(v.value(kPosicionDocumentoParalela));
        const QString serie = Texto(v.value(kPosicionDocumentoParalela + 1)).trimmed();
        if (numero <= 0 || serie.isEmpty())
            continue;
        documentos.append(QJsonArray{Texto(v.value(kPosicionDocumentoParalela + 2)).trimmed(), serie, numero});
    }
    return documentos;
}

} // namespace

void AdeudarRevisionNumeros(const QString& sCaja, const QJsonArray& documentos)
{
    if (documentos.isEmpty())
        return;
    const BusquedaTrabajo deuda = BuscarTrabajoPendiente(kTrabajoNumerosRepetidos, sCaja);
    if (!deuda.bLeida)
        throw Fallo(QStringLiteral("No se pudo leer la revisión pendiente de números repetidos."));
    QJsonArray todos = deuda.trabajo ? deuda.trabajo->datos.value(QStringLiteral("documentos")).toArray() : QJsonArray();
    for (const QJsonValue& d : documentos)
        if (!todos.contains(d))
            todos.append(d);
    const QJsonObject datos{{QStringLiteral("caja"), sCaja}, {QStringLiteral("documentos"), todos}};
    const bool ok = deuda.trabajo ? ActualizarDatosTrabajoPendiente(kTrabajoNumerosRepetidos, sCaja, datos)
                                  : RegistrarTrabajoPendiente(kTrabajoNumerosRepetidos, sCaja, datos);
    if (!ok)
        throw Fallo(QStringLiteral("No se pudo guardar la revisión pendiente de números repetidos."));
}

namespace {

EjecucionTrabajo RevisarNumerosRepetidos(const TrabajoPendiente& t)
{
    const QString sCaja = t.datos.value(QStringLiteral("caja")).toString();
    QStringList tipos, series;
    QList<qint64> numeros;
    QSet<QString> vistos;
    for (const QJsonValue& d : t.datos.value(QStringLiteral("documentos")).toArray()) {
        const QJsonArray doc = d.toArray();
        const qint64 numero = doc.at(2).toInteger();
        const QString clave = doc.at(0).toString() + QLatin1Char('|') + doc.at(1).toString() + QLatin1Char('|')
                              + QString::number(numero);
        if (vistos.contains(clave))
            continue;
        vistos.insert(clave);
        tipos << doc.at(0).toString();
        series << doc.at(1).toString();
        numeros << numero;
    }
    if (numeros.isEmpty())
        return {ResultadoTrabajo::Hecho, {}};
    TransaccionTrabajo tx(Servidor::Logistica);
    QList<QVariantList> filas;
    if (!tx.Iniciar()
        || !tx.Ejecutar(kSqlNumerosRepetidos, {ArregloTextos(tipos), ArregloTextos(series), ArregloEnteros(numeros), sCaja},
                        &filas)
        || !tx.Confirmar())
        return tx.Fallo();
    // By kind, series and the other desks: the numbers both printed.
    std::map<std::tuple<QString, QString, QString>, QList<qint64>> repetidos;
    for (const QVariantList& f : filas)
        repetidos[{Texto(f.value(0)).trimmed(), Texto(f.value(1)).trimmed(), Texto(f.value(3)).trimmed()}]
            << EnteroTruncado(f.value(2));
    QStringList textos;
    for (const auto& [clave, lista] : repetidos)
        textos << MensajeNumerosRepetidos(std::get<0>(clave), std::get<1>(clave), sCaja, std::get<2>(clave), lista);
    EjecucionTrabajo r{ResultadoTrabajo::Hecho, {}};
    // One notice, a line for each series (shown as the notices are, one by line).
    r.aviso = textos.join(QStringLiteral("\n- "));
    return r;
}

} // namespace

void RegistrarRevisionNumerosRepetidos()
{
    RegistrarEjecutorTrabajo(kTrabajoNumerosRepetidos, Servidor::Logistica,
                             QStringLiteral("revisión de números repetidos en series compartidas"), RevisarNumerosRepetidos);
}

void SubirParalelasPeriodo(Contexto& ctx, qint64 ini, qint64 fin)
{
    AnularParalelasEnServidor(ctx, ini, fin);
    clsRecordset ops = Local(ctx, kSqlParalelasPeriodo, {ini, fin},
                             QStringLiteral("No se pudieron leer las operaciones paralelas del periodo."));
    if (ops.Vacio())
        return;
    clsRecordset productos = Local(ctx, kSqlProductosParalelasPeriodo, {ini, fin},
                                   QStringLiteral("No se pudieron leer los productos de las operaciones paralelas."));

    // The operations with their product lines and customers; discounted lines are
    // recorded first.
    std::vector<OperacionParalelaServidor> envio;
    QStringList documentos;
    QSet<QString> claves;
    std::map<qint64, std::vector<int>> filasProductos;
    for (productos.MoveFirst(); !productos.EOF_(); productos.MoveNext())
        filasProductos[EnteroTruncado(productos[QStringLiteral("cOperCode")])].push_back(productos.Posicion());
    EnTransaccionLocal(ctx.local, [&] {
        for (ops.MoveFirst(); !ops.EOF_(); ops.MoveNext()) {
            const QString codigo = Texto(ops[QStringLiteral("cOperCode")]);
            const QString sitio = ObtenerLocalOperacion(codigo, ops[QStringLiteral("dOperFech")]);
            const ClienteTarjeta cliente = ctx.clientes.Buscar(Texto(ops[QStringLiteral("nTarjNumb")]), sitio);
            OperacionParalelaServidor op = ParalelaDeFila(ops, ops.Posicion(), cliente);
            const QString serie = Texto(ops[QStringLiteral("cDocSerie")]);
            const QString numero = NumeroDocumento(ops[QStringLiteral("cDocCodigo")]);
            for (int fila : filasProductos[EnteroTruncado(codigo)]) {
                op.productos.push_back(ProductoParaleloDeFila(productos, fila));
                const QVariant descuento = productos.Valor(fila, QStringLiteral("nDscto"));
                if (Descuento(descuento)
                    && !GrabarHistDescuento(ctx.local, ops[QStringLiteral("dOperFech")], serie, numero,
                                            CodigoProducto(productos.Valor(fila, QStringLiteral("cProdCode"))), descuento,
                                            Texto(ops[QStringLiteral("cEstado")])))
                    Dialogos().Mensaje(QStringLiteral("Error al insertar Historico Descuentos"), IconoMensaje::Ninguno);
            }
            envio.push_back(std::move(op));
            documentos << ClaveDocumento(serie, numero);
            claves.insert(documentos.back());
        }
    });

    const QSet<QString> enCuenta = DocumentosEnCuentaCorriente(ctx.servidor, ctx.sCaja, claves);
    std::vector<ResultadoParalela> resultados(envio.size(), ResultadoParalela::FalloOperacion);
    std::vector<bool> deCuenta(envio.size(), false);
    {
        TransaccionServidor tx(ctx.servidor);
        for (size_t i = 0; i < envio.size(); ++i) {
            if (enCuenta.contains(documentos[static_cast<int>(i)])) {
                const QString& d = documentos[static_cast<int>(i)];
                GrabarLog(QStringLiteral("El documento ") + d.section(QLatin1Char('|'), 0, 0) + QLatin1Char('-')
                          + d.section(QLatin1Char('|'), 1) + QStringLiteral(" ya existe en la base de datos."));
                deCuenta[i] = true;
                continue;
            }
            resultados[i] = EnviarParalela(ctx.servidor, ctx.sCaja, QStringLiteral("0"), envio[i]);
            if (resultados[i] == ResultadoParalela::FalloBorrado)
                throw Fallo(QStringLiteral("No se pudieron reemplazar los productos de la operación paralela ") + envio[i].sOperCode
                            + QLatin1Char('.'));
        }
        tx.Confirmar();
    }

    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        AdeudarRevisionNumeros(ctx.sCaja, DocumentosEnviados(envio, resultados));
        for (size_t i = 0; i < envio.size(); ++i) {
            const QString& codigo = envio[i].sOperCode;
            if (deCuenta[i]) {
                if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarParalela, {EnteroTruncado(codigo)}, true))
                    throw Fallo(QStringLiteral("No se pudo marcar como enviada la operación paralela ") + codigo + QLatin1Char('.'));
                continue;
            }
            if (resultados[i] == ResultadoParalela::Conflicto) {
                const QString texto = QStringLiteral("No se pudo enviar al Servidor la Operación Paralela de código: ") + codigo
                                      + QStringLiteral(": el Servidor ya tiene otra operación paralela de la caja con ese código");
                GrabarLog(texto);
                lineas << texto;
                continue;
            }
            const bool enviada = resultados[i] == ResultadoParalela::Enviada || resultados[i] == ResultadoParalela::YaEstaba
                                 || resultados[i] == ResultadoParalela::Actualizada;
            if (!enviada) {
                if (resultados[i] == ResultadoParalela::FalloOperacion)
                    GrabarLog(QStringLiteral("No se pudo insertar la operacion Paralela de Codigo: ") + codigo);
                lineas << kLineaParalelaNoEnviada + codigo;
                continue;
            }
            const bool marcada = DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarParalela, {EnteroTruncado(codigo)}, true);
            if (!marcada)
                lineas << kLineaParalelaNoEnviada + codigo;
            else if (resultados[i] == ResultadoParalela::Actualizada)
                lineas << kLineaEstadoParalela + codigo;
            else
                lineas << kLineaParalelaEnviada + codigo;
        }
    });
    ctx.Lineas(lineas);
    // The look owed, now (what it finds goes to the supervisor's notices).
    CompletarTrabajoPendiente(kTrabajoNumerosRepetidos, ctx.sCaja);
}

void AnularParalelasEnServidor(Contexto& ctx, qint64 ini, qint64 fin)
{
    clsRecordset anuladas = Local(ctx, kSqlParalelasAnuladasPeriodo, {ini, fin},
                                  QStringLiteral("No se pudieron leer las operaciones paralelas anuladas del periodo."));
    if (anuladas.Vacio())
        return;
    QList<qint64> codigos;
    QStringList estados;
    QList<qint64> anulaciones;
    for (anuladas.MoveFirst(); !anuladas.EOF_(); anuladas.MoveNext()) {
        codigos << EnteroTruncado(anuladas[QStringLiteral("cOperCode")]);
        estados << Texto(anuladas[QStringLiteral("cEstado")]);
        anulaciones << EnteroTruncado(anuladas[QStringLiteral("cOperCodeAnul")]);
    }
    TransaccionServidor tx(ctx.servidor);
    if (!DBAdmin().EjecutarSentencia(ctx.servidor, kSqlAnularParalelas,
                                     {ArregloEnteros(codigos), ArregloTextos(estados), ArregloEnteros(anulaciones), ctx.sCaja}, true)) {
        RevisarConexionServidor(ctx.servidor);
        throw Fallo(QStringLiteral("No se pudieron anular en el servidor las operaciones paralelas anuladas en la caja."));
    }
    tx.Confirmar();
}

void SubirEstadosParalelas(Contexto& ctx)
{
    clsRecordset pendientes = Local(ctx, kSqlEstadosPendientes, {},
                                    QStringLiteral("No se pudieron leer los cambios de estado de las operaciones paralelas."));
    if (pendientes.Vacio())
        return;
    QList<qint64> codigos, relacionadas, anulaciones, tipos, numeros;
    QStringList estados, series;
    for (pendientes.MoveFirst(); !pendientes.EOF_(); pendientes.MoveNext()) {
        const QVariant tipo = pendientes[QStringLiteral("cOperTipo")];
        if (tipo.isNull()) {
            // The operation is no longer at the desk: nothing to say of it.
            GrabarLog(QStringLiteral("Cambio de estado sin operación paralela en la caja, código: ")
                      + Texto(pendientes[QStringLiteral("cOperCode")]));
            continue;
        }
        codigos << EnteroTruncado(pendientes[QStringLiteral("cOperCode")]);
        estados << Texto(pendientes[QStringLiteral("cEstado")]);
        relacionadas << EnteroTruncado(pendientes[QStringLiteral("cOperCodeRela")]);
        anulaciones << EnteroTruncado(pendientes[QStringLiteral("cOperCodeAnul")]);
        tipos << EnteroTruncado(tipo);
        series << Texto(pendientes[QStringLiteral("cDocSerie")]);
        numeros << EnteroTruncado(pendientes[QStringLiteral("cDocCodigo")]);
    }

    clsRecordset cambiadas;
    if (!codigos.isEmpty()) {
        TransaccionServidor tx(ctx.servidor);
        if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlCambiarEstadosParalelas,
                                        {ArregloEnteros(codigos), ArregloTextos(estados), ArregloEnteros(relacionadas),
                                         ArregloEnteros(anulaciones), ArregloEnteros(tipos), ArregloTextos(series),
                                         ArregloEnteros(numeros), ctx.sCaja},
                                        cambiadas)) {
            RevisarConexionServidor(ctx.servidor);
            throw Fallo(QStringLiteral("No se pudo actualizar en el servidor el estado de las operaciones paralelas."));
        }
        tx.Confirmar();
    }

    // The back office holds each change now (or never held the operation as the
    // desk has it): none is owed any more, unless it changed again meanwhile.
    QStringList lineas;
    for (cambiadas.MoveFirst(); !cambiadas.EOF_(); cambiadas.MoveNext())
        lineas << kLineaEstadoParalela + Texto(cambiadas.Campo(0));
    EnTransaccionLocal(ctx.local, [&] {
        for (pendientes.MoveFirst(); !pendientes.EOF_(); pendientes.MoveNext())
            if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlQuitarEstadoPendiente,
                                             {pendientes[QStringLiteral("cOperCode")], pendientes[QStringLiteral("cEstado")],
                                              pendientes[QStringLiteral("cOperCodeRela")],
                                              pendientes[QStringLiteral("cOperCodeAnul")]},
                                             true))
                throw Fallo(QStringLiteral("No se pudo marcar como enviado el estado de la operación paralela ")
                            + Texto(pendientes[QStringLiteral("cOperCode")]) + QLatin1Char('.'));
    });
    ctx.Lineas(lineas);
}

void VerificarUltimoDia(Contexto& ctx)
{
    // The back office's day (the local one when it cannot be told).
    const std::optional<QString> servidor = FechaServidor();
    const QDate hoy = servidor ? QDate::fromString(servidor->left(10), QStringLiteral("yyyy-MM-dd")) : QDate::currentDate();
    clsRecordset rs = Local(ctx, kSqlUltimoDia, {}, QStringLiteral("No se pudo leer el último día de ventas."));
    const QDate ultimo = DiaLocal(rs.Campo(0));
    if (!ultimo.isValid() || ultimo == hoy)
        return;
    const QVariantList dia{TextoDia(ultimo), TextoDia(ultimo.addDays(1))};
    const std::vector<FilaOperacion> filas =
        Filas(ctx, kSqlLineasDia, dia, QStringLiteral("No se pudieron leer las operaciones del último día de ventas."));
    // Those the back office lacks go up; those it holds are marked as sent.
    EnviarYMarcar(ctx, LectorDe(filas), 0, kCondicionDia, dia);
}

namespace {

// Whether the back office's header `servidor` is the snapshot of `cabeceras`'
// current row (the same report, day and ranges).
bool MismaCabeceraZ(const clsRecordset& servidor, const clsRecordset& cabeceras)
{
    const auto mismo = [&](const char* c) {
        return EnteroTruncado(servidor[QString::fromLatin1(c)]) == EnteroTruncado(cabeceras[QString::fromLatin1(c)]);
    };
    return Texto(servidor[QStringLiteral("CodigoRep")]) == Texto(cabeceras[QStringLiteral("CodigoRep")])
           && DiaLocal(servidor[QStringLiteral("Fecha")]) == DiaLocal(cabeceras[QStringLiteral("Fecha")]) && mismo("cOperIdIni")
           && mismo("cOperIdFin") && mismo("cOperIdPIni") && mismo("cOperIdPFin");
}

qint64 MayorIdZ(clsConexion& cnn, const QString& sql, const QString& caja)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, sql, {caja}, rs)) {
        if (!cnn.EsLocal())
            RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo leer la numeración de los Z."));
    }
    return EnteroTruncado(rs.Campo(0));
}

} // namespace

// The advance documents each Z the back office holds counted take its mark there
// (a failure leaves the notes for the next run, and the reports leave those
// documents out meanwhile).
void MarcarAnticiposContados(Contexto& ctx)
{
    if (!EnviarAnticiposContados(ctx.servidor, Estado().psCaja))
        GrabarLog(QStringLiteral("No se pudieron marcar en el servidor los documentos de venta futura contados por los Z: ")
                  + DBAdmin().UltimoError());
}

void SubirZ(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando los Z"));
    clsRecordset cabeceras = Local(ctx, kSqlCabecerasZ, {}, QStringLiteral("No se pudieron leer los Z pendientes de envío."));
    if (cabeceras.Vacio()) {
        // Documents a Z sent before counted whose rows reached the back office
        // since take its mark.
        MarcarAnticiposContados(ctx);
        return;
    }
    std::vector<std::pair<QVariant, QVariant>> enviadas;
    QStringList lineas;
    {
        TransaccionServidor tx(ctx.servidor);
        for (cabeceras.MoveFirst(); !cabeceras.EOF_(); cabeceras.MoveNext()) {
            QVariant idZ = cabeceras[QStringLiteral("IdZ")];
            const QVariant caja = Texto(cabeceras[QStringLiteral("Caja")]);
            // A period goes up whole: its snapshot waits while a line of it has
            // not gone (a failed line is tried again by the next run).
            clsRecordset pendientes = Local(ctx, kSqlPendientesPeriodo,
                                            {cabeceras[QStringLiteral("cOperIdIni")], cabeceras[QStringLiteral("cOperIdFin")],
                                             cabeceras[QStringLiteral("cOperIdPIni")], cabeceras[QStringLiteral("cOperIdPFin")]},
                                            QStringLiteral("No se pudo revisar lo pendiente de los Z."));
            if (EnteroTruncado(pendientes.Campo(0)) > 0) {
                lineas << QStringLiteral("Queda pendiente el Z ") + Texto(idZ)
                              + QStringLiteral(": se enviará cuando todas las operaciones de su periodo estén en el Servidor");
                continue;
            }
            clsRecordset existe;
            if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlExisteCabeceraZ, {idZ, caja}, existe)) {
                RevisarConexionServidor(ctx.servidor);
                throw Fallo(QStringLiteral("No se pudo consultar los Z en el servidor."));
            }
            bool observar = !existe.Vacio() && MismaCabeceraZ(existe, cabeceras);
            if (!observar) {
                // A period the back office holds (part of) under another Z is never
                // sent as one more: it would count those sales twice.
                const qint64 ini = EnteroTruncado(cabeceras[QStringLiteral("cOperIdIni")]);
                const qint64 fin = EnteroTruncado(cabeceras[QStringLiteral("cOperIdFin")]);
                const qint64 iniP = EnteroTruncado(cabeceras[QStringLiteral("cOperIdPIni")]);
                const qint64 finP = EnteroTruncado(cabeceras[QStringLiteral("cOperIdPFin")]);
                clsRecordset cruce;
                if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlZQueSeCruza,
                                                {caja, idZ, ini < fin ? fin : -1, ini, iniP < finP ? finP : -1, iniP}, cruce)) {
                    RevisarConexionServidor(ctx.servidor);
                    throw Fallo(QStringLiteral("No se pudo consultar los Z en el servidor."));
                }
                if (!cruce.Vacio() && !cruce.Campo(0).isNull()) {
                    const QString texto = QStringLiteral("No se envió al Servidor el Z ") + Texto(idZ)
                                          + QStringLiteral(": su periodo se cruza con el del Z ") + Texto(cruce.Campo(0))
                                          + QStringLiteral(" que el Servidor ya tiene de la caja");
                    GrabarLog(texto);
                    lineas << texto;
                    continue;
                }
            }
            if (!existe.Vacio() && !observar) {
                // The back office holds another snapshot of the desk under this
                // number (a desk database restored or made anew): the number is
                // only the snapshot's own key, so it takes the next free one.
                const qint64 nuevo = std::max(MayorIdZ(ctx.local, kSqlMayorIdZLocal, caja.toString()),
                                              MayorIdZ(ctx.servidor, kSqlMayorIdZServidor, caja.toString()))
                                     + 1;
                EnTransaccionLocal(ctx.local, [&] {
                    if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlCambiarIdZ, {nuevo, idZ, caja}, true)
                        || !DBAdmin().EjecutarSentencia(ctx.local, kSqlCambiarIdZDetalle, {nuevo, idZ, caja}, true)
                        || !DBAdmin().EjecutarSentencia(ctx.local, kSqlCambiarIdZAnticipos, {nuevo, idZ}, true))
                        throw Fallo(QStringLiteral("No se pudo renumerar el Z ") + Texto(idZ) + QLatin1Char('.'));
                });
                lineas << QStringLiteral("Se envía el Z ") + Texto(idZ) + QStringLiteral(" con el número ") + QString::number(nuevo)
                              + QStringLiteral(": el Servidor ya tenía otro Z ") + Texto(idZ) + QStringLiteral(" de la caja");
                idZ = nuevo;
            }
            clsRecordset detalles;
            if (!observar)
                detalles = Local(ctx, kSqlDetallesZ, {idZ, caja}, QStringLiteral("No se pudieron leer los detalles de los Z."));
            const bool hecho = EnPuntoGuardado(ctx.servidor, [&] {
                // A header the back office holds already is only noted there.
                if (observar)
                    return DBAdmin().EjecutarSentencia(ctx.servidor, kSqlObservarCabeceraZ, {idZ, caja}, true);
                if (!DBAdmin().EjecutarSentencia(
                        ctx.servidor, kSqlInsertarCabeceraZ,
                        {idZ, caja, cabeceras[QStringLiteral("CantidadTotal")], cabeceras[QStringLiteral("MontoTotal")],
                         Texto(cabeceras[QStringLiteral("Fecha")]), Texto(cabeceras[QStringLiteral("RangoTKBOL")]),
                         Texto(cabeceras[QStringLiteral("RangoTKFAC")]), Texto(cabeceras[QStringLiteral("CodigoRep")]),
                         cabeceras[QStringLiteral("cOperIdIni")], cabeceras[QStringLiteral("cOperIdFin")],
                         cabeceras[QStringLiteral("cOperIdPIni")], cabeceras[QStringLiteral("cOperIdPFin")],
                         cabeceras[QStringLiteral("nCodigoZ")], cabeceras[QStringLiteral("nAcumuladoZ")],
                         cabeceras[QStringLiteral("nAcumuladoZ1")], cabeceras[QStringLiteral("nCorrelativo1")],
                         cabeceras[QStringLiteral("nCorrelativo2")]},
                        true))
                    return false;
                for (detalles.MoveFirst(); !detalles.EOF_(); detalles.MoveNext()) {
                    if (!DBAdmin().EjecutarSentencia(ctx.servidor, kSqlInsertarDetalleZ,
                                                     {idZ, caja, detalles[QStringLiteral("nItem")], detalles[QStringLiteral("CodProd")],
                                                      Texto(detalles[QStringLiteral("DscProd")]), detalles[QStringLiteral("Cantidad")]},
                                                     true))
                        return false;
                }
                return true;
            });
            if (hecho) {
                enviadas.emplace_back(idZ, caja);
            } else {
                RevisarConexionServidor(ctx.servidor);
                lineas << QStringLiteral("No se pudo enviar al Servidor el Z ") + Texto(idZ);
            }
        }
        tx.Confirmar();
    }
    EnTransaccionLocal(ctx.local, [&] {
        for (const auto& [idZ, caja] : enviadas) {
            if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarCabeceraZ, {idZ, caja}, true)
                || !DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarDetalleZ, {idZ, caja}, true))
                throw Fallo(QStringLiteral("No se pudo marcar como enviado el Z ") + Texto(idZ) + QLatin1Char('.'));
        }
        if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarDetallesSueltos, {}, true))
            throw Fallo(QStringLiteral("No se pudieron marcar los detalles de los Z enviados."));
    });
    MarcarAnticiposContados(ctx);
    ctx.Lineas(lineas);
}

} // namespace teskpos::sincro
