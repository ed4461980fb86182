#include "sync/identidad.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/anticipos_contados.h"
#include "core/arranque.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/cabecera_z.h"
#include "sync/envio_lineas.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"
#include "sync/numeracion.h"
#include "sync/resumen_z1.h"
#include "sync/subida.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

// ---- back office

// The back office's largest numbers of the desk: its lines, its parallel codes
// (those its payments on account and the liquidation marks carry count as well:
// they are written there at once, long before the operation goes up), its Z
// snapshots and the ends of their ranges.
const QString kSqlMayoresServidor = QStringLiteral(
    "SELECT (SELECT COALESCE(MAX(cOperIdLocal), 0) FROM Operacion WHERE cCajaCodi = ? AND cOperIdLocal IS NOT NULL) AS linea,"
    " GREATEST((SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela WHERE cCajaCodi = ?),"
    "          (SELECT COALESCE(MAX(cOperCode), 0) FROM pagos WHERE cCajaCodi = ? AND cOperCode IS NOT NULL),"
    "          (SELECT COALESCE(MAX(cOperCodeLiquidacion), 0) FROM venta01 WHERE cCajaLiquidacion = ?)) AS paralela,"
    " COALESCE(MAX(IdZ), 0) AS z, COALESCE(MAX(cOperIdFin), 0) AS fin, COALESCE(MAX(cOperIdPFin), 0) AS finp,"
    " (SELECT cOperIdFin || '|' || cOperIdPFin || '|' || COALESCE(CodigoRep, '') || '|' || MontoTotal::float8"
    "    FROM CabeceraZ WHERE Caja = ? ORDER BY IdZ DESC LIMIT 1) AS ultimo"
    " FROM CabeceraZ WHERE Caja = ?");
// The desk's Z snapshots past a point of the desk's: a number, a line, a code.
const QString kSqlCabecerasServidor = QStringLiteral(
    "SELECT IdZ, Caja, CantidadTotal::float8 AS CantidadTotal, MontoTotal::float8 AS MontoTotal,"
    " to_char(Fecha, 'YYYY-MM-DD') AS Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni,"
    " cOperIdPFin, nCodigoZ, nAcumuladoZ::float8 AS nAcumuladoZ, nAcumuladoZ1::float8 AS nAcumuladoZ1, nCorrelativo1,"
    " nCorrelativo2 FROM CabeceraZ WHERE Caja = ? AND (IdZ > ? OR cOperIdFin > ? OR cOperIdPFin > ?) ORDER BY IdZ");
// The desk's parallel operations of some codes (the first of a code repeated by
// an old upload), with their state.
const QString kSqlParalelasServidor = QStringLiteral(
    "SELECT DISTINCT ON (cOperCode) cOperCode, cOperTipo, dOperFech, nMontoSoles, cDocCodigo, cDocSerie, cDocTipo, cEstado,"
    " cOperCodeRela, cOperCodeAnul FROM OperacionParalela WHERE cCajaCodi = ? AND cOperCode = ANY (?::integer[])"
    " ORDER BY cOperCode, nIdOperacionParalela");
// The desk's lines of a stretch that the back office holds voided.
const QString kSqlAnuladasServidor = QStringLiteral(
    "SELECT cOperIdLocal FROM Operacion WHERE cCajaCodi = ? AND cOperIdLocal > ? AND cOperIdLocal <= ? AND cOperFlagAnula = 1");

// ---- local

// The desk's: the line sequence (what it has handed out, also of rows moved to
// history), the largest parallel code, its snapshots, the watermarks of its last
// closing, the closing marker and the note of its first start since it last
// reconciled.
const QString kSqlMayoresLocales = QStringLiteral(
    "SELECT MAX((SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'Operacion' COLLATE NOCASE),"
    "           (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion)) AS linea,"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela) AS paralela,"
    " (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ) AS z,"
    " (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ WHERE bFlagSincro = 1) AS zenviado,"
    " (SELECT cOperId FROM Configuracion) AS marca, (SELECT cOperIdP FROM Configuracion) AS marcap,"
    " (SELECT iCierreCaja FROM Configuracion) AS cierre,"
    " (SELECT nConciliaLinea FROM Configuracion) AS concilia, (SELECT nConciliaParalela FROM Configuracion) AS conciliap,"
    " (SELECT bCopiaRepuesta FROM Configuracion) AS copia, (SELECT cCodiTurno FROM Configuracion) AS turno,"
    " (SELECT bAperturaSinConciliar FROM Configuracion) AS apertura");
// The desk holds a snapshot as the back office does (its last one).
const QString kSqlTieneZ = QStringLiteral(
    "SELECT cOperIdFin || '|' || cOperIdPFin || '|' || COALESCE(CodigoRep, '') || '|' || MontoTotal FROM CabeceraZ"
    " WHERE IdZ = ?");
const QString kSqlZLocales = QStringLiteral(
    "SELECT IdZ, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro, CodigoRep, CantidadTotal, MontoTotal FROM CabeceraZ"
    " WHERE IdZ >= ? OR bFlagSincro = 0 ORDER BY IdZ");
const QString kSqlPrimeraCerrada = QStringLiteral(
    "SELECT COALESCE(MAX(cOperID), 0) FROM Operacion WHERE cOperFlagAbierto = 0");
// Product lines of a stretch of ids, as the uploads read them.
const QString kSqlLineasTramo = QStringLiteral(" SELECT ") + QLatin1String(sincro::kColumnasLocalesLinea)
                                + QStringLiteral(" FROM Operacion WHERE cOperID > ? AND cOperID <= ? AND cProdCode <> 0"
                                                 " ORDER BY cOperID");
const QString kSqlParalelasTramo = QStringLiteral(
    "SELECT cOperCode, cOperTipo, dOperFech, nMontoSoles, cDocCodigo, cDocSerie, cDocTipo, cEstado, cOperCodeRela,"
    " cOperCodeAnul, cOperFlagAbierto, cFlagSincronizacion FROM OperacionParalela WHERE cOperCode > ? AND cOperCode <= ?"
    " ORDER BY cOperCode");
// The rows past an id, with whether each is a placeholder of the numbering (kind 0).
const QString kSqlIdsDesde = QStringLiteral(
    "SELECT cOperID, COALESCE(cOperTipo, 0) = 0 AS marcador FROM Operacion WHERE cOperID > ? ORDER BY cOperID");
// The ends of the desk's closings it has sent.
const QString kSqlFinEnviados = QStringLiteral(
    "SELECT COALESCE(MAX(cOperIdFin), 0), COALESCE(MAX(cOperIdPFin), 0) FROM CabeceraZ WHERE bFlagSincro = 1");
// The last row of some transactions past an id.
const QString kSqlFinTransacciones = QStringLiteral(
    "SELECT COALESCE(MAX(cOperID), 0) FROM Operacion WHERE cOperID > ? AND cOperCode IN (SELECT value FROM json_each(?))");
// The product lines not sent yet up to an id, through the index of the lines still
// to upload (a day's worth at most).
const QString kSqlLineasPorEnviarHasta = QStringLiteral(" SELECT ") + QLatin1String(sincro::kColumnasLocalesLinea)
                                         + QStringLiteral(" FROM Operacion INDEXED BY ixOperacion_PorEnviar"
                                                          " WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0"
                                                          " AND cOperID <= ? ORDER BY cOperID");
// Product lines past an id already on the back office.
const QString kSqlEnviadasDesde = QStringLiteral(
    "SELECT count(*) FROM Operacion WHERE cOperID > ? AND cProdCode <> 0 AND cFlagSincronizacion = '1'");
const QString kSqlCodigosDesde = QStringLiteral(
    "SELECT p.cOperCode, p.cOperTipo,"
    " EXISTS (SELECT 1 FROM TicketPendiente t WHERE t.cOrigen IN ('P', 'AP') AND t.cOperCode = p.cOperCode)"
    " OR EXISTS (SELECT 1 FROM EstadoParalelaPendiente e WHERE e.cOperCode = p.cOperCode) AS atado"
    " FROM OperacionParalela p WHERE p.cOperCode > ? ORDER BY p.cOperCode");
// Notes and payments the desk sent live.
const QString kSqlVivasEnviadas = QStringLiteral(
    "SELECT cOperCode FROM OperacionParalela WHERE cEstado = '1' AND cOperTipo IN (21, 22, 23)"
    " AND cFlagSincronizacion = '1'");
// The desk's payments on account and liquidation marks the back office holds
// under some codes (written there at once, long before their operations go up):
// the payment's document, or the liquidated document.
const QString kSqlPropiasServidor = QStringLiteral(
    "SELECT cOperCode, cSerieDocPago AS serie, NroDocPago AS numero, NULL::integer AS documento FROM pagos"
    " WHERE cCajaCodi = ? AND cOperCode = ANY (?::integer[])"
    " UNION ALL SELECT cOperCodeLiquidacion, NULL, NULL, cCodVta FROM venta01"
    " WHERE cCajaLiquidacion = ? AND cOperCodeLiquidacion = ANY (?::integer[])");
// Rows made since the copy, placeholders aside.
const QString kSqlLineasDesde = QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperID > ? AND cOperTipo <> 0");
const QString kSqlParalelasDesde = QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperCode > ? AND cOperTipo <> 0");

const QString kSqlCerrarTramo = QStringLiteral(
    "UPDATE Operacion SET cOperFlagAbierto = 0, cFlagSincronizacion = '1' WHERE cOperID > ? AND cOperID <= ?"
    " AND (cOperFlagAbierto = 1 OR COALESCE(cFlagSincronizacion, '0') <> '1')");
// A line of the copy's that the back office holds voided (a void of the run the
// copy lost, counted by the back office's closing).
const QString kSqlAnularComoServidor = QStringLiteral("UPDATE Operacion SET cOperFlagAnula = 1 WHERE cOperID = ?");
const QString kSqlVivasTramo = QStringLiteral("SELECT cOperID FROM Operacion WHERE cOperID > ? AND cOperID <= ? AND cOperFlagAnula = 0");
const QString kSqlCerrarParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cOperFlagAbierto = 0, cFlagSincronizacion = '1' WHERE cOperCode = ?");
const QString kSqlCerrarParalelaComoServidor = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = ?, cOperCodeRela = ?, cOperCodeAnul = ?, cOperFlagAbierto = 0,"
    " cFlagSincronizacion = '1' WHERE cOperCode = ?");
const QString kSqlEstadoComoServidor = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = ?, cOperCodeRela = ?, cOperCodeAnul = ? WHERE cOperCode = ?");
// The change the trigger keeps owed for an operation sent: the back office's own
// state is not owed to it.
const QString kSqlNoDeberEstado = QStringLiteral("DELETE FROM EstadoParalelaPendiente WHERE cOperCode = ?");
const QString kSqlDeberEstadoParalela = QStringLiteral(
    "INSERT OR REPLACE INTO EstadoParalelaPendiente (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio)"
    " SELECT cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, datetime('now', 'localtime') FROM OperacionParalela"
    " WHERE cOperCode = ?");
// Ids numbered again through negative ones (the new ones may be taken by old ones
// until every row has moved).
const QString kSqlLineaANegativa = QStringLiteral("UPDATE Operacion SET cOperID = ? WHERE cOperID = ?");
const QString kSqlLineasDeNegativas = QStringLiteral("UPDATE Operacion SET cOperID = -cOperID WHERE cOperID < 0");
const QString kSqlParalelaANegativa = QStringLiteral("UPDATE OperacionParalela SET cOperCode = ? WHERE cOperCode = ?");
const QString kSqlParalelasDeNegativas =
    QStringLiteral("UPDATE OperacionParalela SET cOperCode = -cOperCode WHERE cOperCode < 0");
const QString kSqlProductosParalela = QStringLiteral("UPDATE OperacionParalelaProducto SET cOperCode = ? WHERE cOperCode = ?");
const QString kSqlAnulacionParalela = QStringLiteral("UPDATE OperacionParalela SET cOperCodeAnul = ? WHERE cOperCodeAnul = ?");
const QString kSqlMarcas = QStringLiteral("UPDATE Configuracion SET cOperId = ?, cOperIdP = ?");
const QString kSqlConciliada =
    QStringLiteral("UPDATE Configuracion SET nConciliaLinea = NULL, nConciliaParalela = NULL, bCopiaRepuesta = NULL,"
                   " bAperturaSinConciliar = NULL");
const QString kSqlNotarArranque = QStringLiteral(
    "UPDATE Configuracion SET nConciliaLinea = ?, nConciliaParalela = ? WHERE nConciliaLinea IS NULL");
const QString kSqlCierreHecho = QStringLiteral("UPDATE Configuracion SET iCierreCaja = 6, cCodiTurno = ''");
const QString kSqlReportesDelCierre = QStringLiteral("DELETE FROM ReporteEnImpresion WHERE cClave IN ('Z1', 'Z')");

const QString kSqlNombreTablaOperacion =
    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Operacion' COLLATE NOCASE");
const QString kSqlSubirSecuencia = QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
const QString kSqlCrearSecuencia = QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
const QString kSqlReservaParalela = QStringLiteral(
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc,"
    " cOperFlagAbierto, cFlagSincronizacion) VALUES (?, 0, ?, 'RESERVA', '0', ?, '', 'ADMIN', 0, '1')");
const QString kSqlExisteZ = QStringLiteral("SELECT bFlagSincro FROM CabeceraZ WHERE IdZ = ?");
const QString kSqlCopiaZ = QStringLiteral(
    "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni,"
    " cOperIdFin, cOperIdPIni, cOperIdPFin, nCodigoZ, nAcumuladoZ, nAcumuladoZ1, nCorrelativo1, nCorrelativo2, bFlagSincro)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
// A Z1 (prn 2) or Z (prn 1) among the reports the desk printed, unless it is there.
const QString kSqlReporteImpreso = QStringLiteral(
    "INSERT INTO _Tmp (idz, tvd, fec, prn) SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM _Tmp WHERE prn = ? AND idz = ?)");
// A printer's print correlative, raised (never lowered) to what a closing printed.
const QString kSqlSubirCorrelativo = QStringLiteral("UPDATE _Tmp1 SET idct = MAX(COALESCE(idct, 0), ?) WHERE prn = ?");
const QString kSqlZEnviado = QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 1 WHERE IdZ = ?");
const QString kSqlDetalleZEnviado = QStringLiteral("UPDATE DetalleZ SET bFlagSincro = 1 WHERE IdZ = ?");
const QString kSqlCambiarIdZ = QStringLiteral("UPDATE CabeceraZ SET IdZ = ? WHERE IdZ = ?");
const QString kSqlCambiarIdZDetalle = QStringLiteral("UPDATE DetalleZ SET IdZ = ? WHERE IdZ = ?");
const QString kSqlRangosZ = QStringLiteral(
    "UPDATE CabeceraZ SET cOperIdIni = ?, cOperIdFin = ?, cOperIdPIni = ?, cOperIdPFin = ? WHERE IdZ = ?");
const QString kSqlFigurasZ = QStringLiteral(
    "UPDATE CabeceraZ SET CantidadTotal = ?, MontoTotal = ?, RangoTKBOL = ?, RangoTKFAC = ?, CodigoRep = ?,"
    " nCodigoZ = ?, nAcumuladoZ = ?, nAcumuladoZ1 = ? WHERE IdZ = ?");
const QString kSqlBorrarDetalleZ = QStringLiteral("DELETE FROM DetalleZ WHERE IdZ = ?");
const QString kSqlDetalleZ = QStringLiteral(
    "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES (?, ?, ?, ?, ?, ?)");
const QString kSqlContadores = QStringLiteral("SELECT prn, idz, Imac FROM _Tmp1 WHERE prn IN (1, 2)");
const QString kSqlContador = QStringLiteral("UPDATE _Tmp1 SET idz = ?, Imac = ? WHERE prn = ?");
const QString kSqlCrearContador = QStringLiteral("INSERT INTO _Tmp1 (prn, idz, Imac) VALUES (?, ?, ?)");

struct LoDelServidor {
    QString ultimo; // its last snapshot: ranges' ends, Z1 code and total, as "fin|finP|code|total"
    qint64 linea = 0;
    qint64 paralela = 0;
    qint64 z = 0;
    qint64 fin = 0;  // the end of the desk's last Z range of lines
    qint64 finP = 0; // of parallel operations
};

struct LoLocal {
    qint64 linea = 0;
    qint64 paralela = 0;
    qint64 z = 0;
    qint64 zEnviado = 0;
    std::optional<qint64> marca;
    std::optional<qint64> marcaP;
    int cierre = 6;
    std::optional<qint64> concilia;
    std::optional<qint64> conciliaP;
    bool copia = false; // found older than what the desk printed (a copy put back)
    QString turno;
    bool aperturaPropia = false; // the turn was opened after the start, before reconciling
};

// A snapshot as either side holds it.
struct Z {
    qint64 idZ = 0;
    qint64 ini = 0, fin = 0, iniP = 0, finP = 0;
    bool bEnviado = true;     // the desk's: uploaded
    QString sCodigoRep;
    // The back office's.
    QVariant cantidad, monto, fecha, rangoBol, rangoFac, codigoZ, acumuladoZ, acumuladoZ1, correlativo1, correlativo2;

    bool MismosRangos(const Z& o) const { return ini == o.ini && fin == o.fin && iniP == o.iniP && finP == o.finP; }
    // The same closing on both sides: its number, its ranges, its Z1 and its total.
    bool Mismo(const Z& o) const
    {
        return idZ == o.idZ && MismosRangos(o) && sCodigoRep == o.sCodigoRep && sincro::MismoNumero(monto, o.monto);
    }
};

// A parallel operation of the copy that a closed range of the back office holds.
struct ParalelaRepuesta {
    qint64 codigo = 0;
    enum class Estado { Igual, DelServidor, Debido } estado = Estado::Igual;
    QVariant cEstado, cOperCodeRela, cOperCodeAnul; // the back office's (DelServidor)
};

// A snapshot the desk made since (a closing without the back office) and what
// becomes of it.
struct ZMovido {
    Z antes;
    Z despues;
    bool bRangos = false;        // its period follows its rows
    bool bRefigurar = false;     // rows of its left it: its figures are worked out again
    qint64 nPrimeraAnterior = 0; // the first row of its period before (its Z1 summary's key)
};

std::optional<qint64> Opcional(const QVariant& v)
{
    const QString t = Texto(v);
    if (t.isEmpty())
        return std::nullopt;
    return EnteroTruncado(v);
}

// The number at the end of a Z1 report's code line ("Código Rep. Z1: 000123").
qint64 NumeroCodigoZ1(const QString& codigo)
{
    static const QRegularExpression cifras(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch m = cifras.match(codigo);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// The same last snapshot ("fin|finP|code|total") on both sides.
bool MismoUltimo(const QString& local, const QString& servidor)
{
    const QStringList l = local.split(QLatin1Char('|'));
    const QStringList s = servidor.split(QLatin1Char('|'));
    return l.size() == 4 && s.size() == 4 && l.mid(0, 3) == s.mid(0, 3) && sincro::MismoNumero(l[3], s[3]);
}

std::optional<qint64> ValorLocal(const QString& sql, const QVariantList& valores = {})
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    return rs.Vacio() ? 0 : EnteroTruncado(rs.Campo(0));
}

bool Ejecutar(const QString& sql, const QVariantList& valores = {})
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), sql, valores, true);
}

// A statement of the start's housekeeping: its failure, in the database's words,
// goes to the day's log only.
void EjecutarAlIniciar(const QString& sql, const QVariantList& valores)
{
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), sql, valores, false))
        GrabarLog(QStringLiteral("Puesta al día de la caja al iniciar: ") + DBAdmin().UltimoError());
}

// The work of one reconciliation: what is read of both sides, then written in
// one local transaction.
class Conciliador {
    // What the file is, as both sides say (Diagnosticar): the one answer every
    // step of the plan reads.
    enum class Copia {
        AlDia,      // nothing to do (beyond clearing the start's note)
        Conflictos, // not behind, but lines not sent yet under ids the back office holds for others
        Atrasada,   // a copy put back: noted so at start, or the back office holds numbers or a closing it lacks
        Restaurada, // and the back office holds closings the desk lacks, or the one it is in
    };

public:
    Conciliador(clsConexion& servidor, const QString& caja, std::optional<qint64> desde = std::nullopt)
        : srv_(servidor), caja_(caja), desde_(desde)
    {
    }

    // False when a side could not be read or a statement failed. One pipeline:
    // read both sides, answer once what the file is, plan, write everything in one
    // local transaction, then the notice.
    bool Ejecutar()
    {
        if (!LeerServidor() || !LeerLocal())
            return false;
        const std::optional<Copia> copia = Diagnosticar();
        if (!copia)
            return false;
        copia_ = *copia;
        if (copia_ == Copia::AlDia)
            return (!l_.concilia && !l_.conciliaP) || teskpos::Ejecutar(kSqlConciliada);
        try {
            if (!Umbrales() || !LeerNuevas() || !PlanearZ() || !LeerCopia() || !LeerAnuladasServidor() || !LeerEstadosServidor()
                || !PlanearTurno())
                return false;
        } catch (const sincro::Fallo& fallo) {
            motivo_ = fallo.Motivo();
            return false;
        }
        if (!Escribir())
            return false;
        Contar();
        return true;
    }

    // Lines numbered again.
    int Renumeradas() const { return static_cast<int>(renumeradas_.size()); }
    // Why it failed, when it knows more than the database layer's last message.
    const QString& Motivo() const { return motivo_; }

private:
    // ---- reading

    bool LeerServidor()
    {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(srv_, kSqlMayoresServidor, {caja_, caja_, caja_, caja_, caja_, caja_}, rs, false) || rs.Vacio())
            return false;
        s_.ultimo = Texto(rs[QStringLiteral("ultimo")]);
        s_.linea = EnteroTruncado(rs[QStringLiteral("linea")]);
        s_.paralela = EnteroTruncado(rs[QStringLiteral("paralela")]);
        s_.z = EnteroTruncado(rs[QStringLiteral("z")]);
        s_.fin = EnteroTruncado(rs[QStringLiteral("fin")]);
        s_.finP = EnteroTruncado(rs[QStringLiteral("finp")]);
        return true;
    }

    bool LeerLocal()
    {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlMayoresLocales, rs) || rs.Vacio())
            return false;
        l_.linea = EnteroTruncado(rs[QStringLiteral("linea")]);
        l_.paralela = EnteroTruncado(rs[QStringLiteral("paralela")]);
        l_.z = EnteroTruncado(rs[QStringLiteral("z")]);
        l_.zEnviado = EnteroTruncado(rs[QStringLiteral("zenviado")]);
        l_.marca = Opcional(rs[QStringLiteral("marca")]);
        l_.marcaP = Opcional(rs[QStringLiteral("marcap")]);
        const QString cierre = Texto(rs[QStringLiteral("cierre")]);
        l_.cierre = cierre.isEmpty() ? 6 : static_cast<int>(EnteroTruncado(cierre));
        l_.concilia = Opcional(rs[QStringLiteral("concilia")]);
        l_.conciliaP = Opcional(rs[QStringLiteral("conciliap")]);
        l_.copia = EnteroTruncado(rs[QStringLiteral("copia")]) == 1;
        l_.turno = Texto(rs[QStringLiteral("turno")]).trimmed();
        l_.aperturaPropia = EnteroTruncado(rs[QStringLiteral("apertura")]) == 1;
        return true;
    }

    // What the file is, answered once from both sides' reads; every step after
    // reads this answer. std::nullopt when a side could not be read.
    std::optional<Copia> Diagnosticar()
    {
        std::optional<bool> atras = Detras();
        if (atras && !*atras && CierreEnCurso(l_.cierre) && s_.z > 0) {
            // A closing under way may be one the back office holds done (the copy
            // was taken inside it); otherwise it is the desk's own, and nothing is
            // behind.
            if (!LeerCierres() || !PlanearCierre())
                return std::nullopt;
            atras = !faltan_.empty() || cierreHecho_;
        }
        if (atras && !*atras) {
            // Lines not sent yet under ids the back office holds for other lines
            // (a file put back under a running program): numbered again before
            // anything of them goes up.
            if (!BuscarConflictos())
                return std::nullopt;
            atras = desde_.has_value();
        }
        if (!atras)
            return std::nullopt;
        if (!*atras)
            return Copia::AlDia;
        if (!LeerCierres() || !PlanearCierre())
            return std::nullopt;
        if (!faltan_.empty() || cierreHecho_)
            return Copia::Restaurada;
        if (l_.copia || atrasada_)
            return Copia::Atrasada;
        return Copia::Conflictos;
    }

    // Whether the back office holds what the desk lacks (one local query at most).
    // The note of a copy put back (its start found it older than what the desk
    // printed) counts whatever the numbers say: the start may have moved them past
    // the back office's already.
    std::optional<bool> Detras()
    {
        if (desde_ || l_.copia)
            return true;
        if (std::max(s_.linea, s_.fin) > l_.linea || std::max(s_.paralela, s_.finP) > l_.paralela || s_.z > l_.z) {
            atrasada_ = true;
            return true;
        }
        if (s_.z == 0)
            return false;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTieneZ, {s_.z}, rs))
            return std::nullopt;
        atrasada_ = rs.Vacio() || !MismoUltimo(Texto(rs.Campo(0)), s_.ultimo);
        return atrasada_;
    }

    // The desk's lines not sent yet under ids the back office holds with other
    // contents: the first of them is where the rows to number again start.
    bool BuscarConflictos()
    {
        const qint64 limite = std::max(s_.linea, s_.fin);
        const std::optional<std::vector<sincro::FilaOperacion>> filas =
            sincro::LeerFilasOperacion(CnnLocal(), kSqlLineasPorEnviarHasta, {limite});
        if (!filas)
            return false;
        if (filas->empty())
            return true;
        using C = sincro::ColumnaLocal;
        QList<qint64> ids;
        for (const sincro::FilaOperacion& f : *filas)
            ids << EnteroTruncado(f[C::cOperID]);
        const QHash<qint64, QVariantMap> enServidor = sincro::LineasEnServidor(srv_, caja_, ids);
        const QHash<qint64, sincro::DocumentoVenta> anulados = sincro::DocumentosAnulados(*filas);
        for (const sincro::FilaOperacion& f : *filas) {
            const auto it = enServidor.constFind(EnteroTruncado(f[C::cOperID]));
            if (it != enServidor.constEnd()
                && sincro::CompararLinea(sincro::LineaDeFila(f, ClienteTarjeta{}, anulados), *it) == sincro::Comparacion::Conflicto) {
                desde_ = EnteroTruncado(f[C::cOperID]);
                return true;
            }
        }
        return true;
    }

    // The back office's snapshots past the desk's point, and which the desk holds.
    bool LeerCierres()
    {
        if (cierresLeidos_)
            return true;
        cierresLeidos_ = true;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(srv_, kSqlCabecerasServidor,
                                        {caja_, l_.zEnviado, l_.marca.value_or(0), l_.marcaP.value_or(0)}, rs, false)) {
            sincro::RevisarConexionServidor(srv_);
            return false;
        }
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            Z z;
            z.idZ = EnteroTruncado(rs[QStringLiteral("IdZ")]);
            z.ini = EnteroTruncado(rs[QStringLiteral("cOperIdIni")]);
            z.fin = EnteroTruncado(rs[QStringLiteral("cOperIdFin")]);
            z.iniP = EnteroTruncado(rs[QStringLiteral("cOperIdPIni")]);
            z.finP = EnteroTruncado(rs[QStringLiteral("cOperIdPFin")]);
            z.sCodigoRep = Texto(rs[QStringLiteral("CodigoRep")]);
            z.cantidad = rs[QStringLiteral("CantidadTotal")];
            z.monto = rs[QStringLiteral("MontoTotal")];
            z.fecha = Texto(rs[QStringLiteral("Fecha")]).isEmpty() ? QVariant() : QVariant(Texto(rs[QStringLiteral("Fecha")]));
            z.rangoBol = Texto(rs[QStringLiteral("RangoTKBOL")]);
            z.rangoFac = Texto(rs[QStringLiteral("RangoTKFAC")]);
            z.codigoZ = rs[QStringLiteral("nCodigoZ")];
            z.acumuladoZ = rs[QStringLiteral("nAcumuladoZ")];
            z.acumuladoZ1 = rs[QStringLiteral("nAcumuladoZ1")];
            z.correlativo1 = rs[QStringLiteral("nCorrelativo1")];
            z.correlativo2 = rs[QStringLiteral("nCorrelativo2")];
            servidor_.push_back(z);
        }
        const qint64 desde = servidor_.empty() ? l_.z + 1 : servidor_.front().idZ;
        clsRecordset loc;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlZLocales, {desde}, loc))
            return false;
        for (loc.MoveFirst(); !loc.EOF_(); loc.MoveNext()) {
            Z z;
            z.idZ = EnteroTruncado(loc[QStringLiteral("IdZ")]);
            z.ini = EnteroTruncado(loc[QStringLiteral("cOperIdIni")]);
            z.fin = EnteroTruncado(loc[QStringLiteral("cOperIdFin")]);
            z.iniP = EnteroTruncado(loc[QStringLiteral("cOperIdPIni")]);
            z.finP = EnteroTruncado(loc[QStringLiteral("cOperIdPFin")]);
            z.bEnviado = EnteroTruncado(loc[QStringLiteral("bFlagSincro")]) == 1;
            z.sCodigoRep = Texto(loc[QStringLiteral("CodigoRep")]);
            z.monto = loc[QStringLiteral("MontoTotal")];
            z.cantidad = loc[QStringLiteral("CantidadTotal")];
            locales_.push_back(z);
        }
        for (const Z& b : servidor_) {
            const bool tiene = std::any_of(locales_.begin(), locales_.end(), [&](const Z& z) { return z.Mismo(b); });
            if (!tiene)
                faltan_.push_back(b);
        }
        return true;
    }

    // Whether the closing under way is one the back office holds: a snapshot of
    // its that starts where the desk's open period does.
    bool PlanearCierre()
    {
        if (!CierreEnCurso(l_.cierre) || servidor_.empty())
            return true;
        qint64 inicio = 0;
        if (l_.marca) {
            inicio = *l_.marca;
        } else {
            const std::optional<qint64> cerrada = ValorLocal(kSqlPrimeraCerrada);
            if (!cerrada)
                return false;
            inicio = *cerrada;
        }
        const auto hecho = std::find_if(servidor_.begin(), servidor_.end(), [&](const Z& b) { return b.ini == inicio && b.fin > inicio; });
        if (hecho != servidor_.end()) {
            cierreHecho_ = true;
            zCierreHecho_ = *hecho;
        }
        return true;
    }

    // The back office holds closings the desk lacks, or the one it is in.
    bool Restaurada() const { return copia_ == Copia::Restaurada; }
    // The file is a copy put back: its start said so, or the back office holds
    // what it lacks.
    bool CopiaRepuesta() const { return copia_ >= Copia::Atrasada; }

    // Where the copy's rows end: the note of the first start since the desk last
    // reconciled, past any row the back
    // office holds as it is (the same line under the same id: the copy's, with
    // the rest of its transaction). Rows above it were made since. A run that met
    // lines the back office holds others under (desde_) takes them, and every row
    // after them, for new.
    bool Umbrales()
    {
        if (desde_) {
            t_ = *desde_ - 1;
            tP_ = l_.paralela;
            const std::optional<qint64> enviadas = ValorLocal(kSqlEnviadasDesde, {t_});
            if (!enviadas)
                return false;
            // Lines after it already on the back office keep their ids.
            if (*enviadas > 0)
                t_ = l_.linea;
            return true;
        }
        // Without the note (a file swapped under a running program), the end of the
        // last closing both sides hold: no row made since can be in it.
        qint64 comunes = 0, comunesP = 0;
        if (!l_.concilia || !l_.conciliaP) {
            clsRecordset rs;
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlFinEnviados, rs) || rs.Vacio())
                return false;
            comunes = EnteroTruncado(rs.Campo(0));
            comunesP = EnteroTruncado(rs.Campo(1));
            for (const Z& z : locales_)
                if (std::any_of(servidor_.begin(), servidor_.end(), [&](const Z& b) { return b.Mismo(z); })) {
                    comunes = std::max(comunes, z.fin);
                    comunesP = std::max(comunesP, z.finP);
                }
        }
        t_ = l_.concilia.value_or(comunes);
        tP_ = l_.conciliaP.value_or(comunesP);
        const qint64 limite = std::max(s_.linea, s_.fin);
        if (limite > t_) {
            const std::optional<std::vector<sincro::FilaOperacion>> filas =
                sincro::LeerFilasOperacion(CnnLocal(), kSqlLineasTramo, {t_, limite});
            if (!filas)
                return false;
            using C = sincro::ColumnaLocal;
            QList<qint64> ids;
            for (const sincro::FilaOperacion& f : *filas)
                ids << EnteroTruncado(f[C::cOperID]);
            if (!ids.isEmpty()) {
                const QHash<qint64, QVariantMap> enServidor = sincro::LineasEnServidor(srv_, caja_, ids);
                const QHash<qint64, sincro::DocumentoVenta> anulados = sincro::DocumentosAnulados(*filas);
                QList<qint64> transacciones;
                for (const sincro::FilaOperacion& f : *filas) {
                    const auto it = enServidor.constFind(EnteroTruncado(f[C::cOperID]));
                    if (it != enServidor.constEnd()
                        && sincro::CompararLinea(sincro::LineaDeFila(f, ClienteTarjeta{}, anulados), *it)
                               != sincro::Comparacion::Conflicto)
                        transacciones << EnteroTruncado(f[C::cOperCode]);
                }
                if (!transacciones.isEmpty()) {
                    const std::optional<qint64> hasta =
                        ValorLocal(kSqlFinTransacciones, {t_, sincro::ListaJson(transacciones)});
                    if (!hasta)
                        return false;
                    t_ = std::max(t_, *hasta);
                }
            }
        }
        const qint64 limiteP = std::max(s_.paralela, s_.finP);
        if (limiteP > tP_) {
            clsRecordset ops;
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlParalelasTramo, {tP_, limiteP}, ops))
                return false;
            if (!ops.Vacio()) {
                QList<qint64> codigos;
                for (ops.MoveFirst(); !ops.EOF_(); ops.MoveNext())
                    codigos << EnteroTruncado(ops[QStringLiteral("cOperCode")]);
                const std::optional<clsRecordset> srv = ParalelasServidor(codigos);
                if (!srv)
                    return false;
                const std::optional<clsRecordset> propias = PropiasServidor(codigos);
                if (!propias)
                    return false;
                const QHash<qint64, int> fila = Filas(*srv);
                const QHash<qint64, int> filaPropia = Filas(*propias);
                for (int fl = 0; fl < ops.RecordCount(); ++fl) {
                    const qint64 codigo = EnteroTruncado(ops.Valor(fl, QStringLiteral("cOperCode")));
                    const auto it = fila.constFind(codigo);
                    const auto propia = filaPropia.constFind(codigo);
                    if ((it != fila.constEnd() && Misma(ops, fl, *srv, *it))
                        || (propia != filaPropia.constEnd() && MismaPropia(ops, fl, *propias, *propia)))
                        tP_ = std::max(tP_, codigo);
                }
            }
        }
        return true;
    }

    std::optional<clsRecordset> ParalelasServidor(const QList<qint64>& codigos)
    {
        clsRecordset srv;
        if (!DBAdmin().EjecutarConsulta(srv_, kSqlParalelasServidor, {caja_, sincro::ArregloEnteros(codigos)}, srv, false)) {
            sincro::RevisarConexionServidor(srv_);
            return std::nullopt;
        }
        return srv;
    }

    // The desk's payments and liquidation marks the back office holds under some
    // codes (kSqlPropiasServidor).
    std::optional<clsRecordset> PropiasServidor(const QList<qint64>& codigos)
    {
        clsRecordset srv;
        const QString arreglo = sincro::ArregloEnteros(codigos);
        if (!DBAdmin().EjecutarConsulta(srv_, kSqlPropiasServidor, {caja_, arreglo, caja_, arreglo}, srv, false)) {
            sincro::RevisarConexionServidor(srv_);
            return std::nullopt;
        }
        return srv;
    }

    static QHash<qint64, int> Filas(const clsRecordset& rs)
    {
        QHash<qint64, int> fila;
        for (int i = 0; i < rs.RecordCount(); ++i)
            fila.insert(EnteroTruncado(rs.Valor(i, QStringLiteral("cOperCode"))), i);
        return fila;
    }

    static QVariant Campo(const clsRecordset& rs, int fila, const char* c) { return rs.Valor(fila, QString::fromLatin1(c)); }

    // The same operation on both sides (its kind, moment, amount and document).
    static bool Misma(const clsRecordset& l, int fl, const clsRecordset& s, int fs)
    {
        return EnteroTruncado(Campo(l, fl, "cOperTipo")) == EnteroTruncado(Campo(s, fs, "cOperTipo"))
               && sincro::MismoMomento(Campo(l, fl, "dOperFech"), Campo(s, fs, "dOperFech"))
               && sincro::MismoNumero(Campo(l, fl, "nMontoSoles"), Campo(s, fs, "nMontoSoles"))
               && EnteroTruncado(Campo(l, fl, "cDocCodigo")) == EnteroTruncado(Campo(s, fs, "cDocCodigo"))
               && Texto(Campo(l, fl, "cDocSerie")) == Texto(Campo(s, fs, "cDocSerie"))
               && Texto(Campo(l, fl, "cDocTipo")) == Texto(Campo(s, fs, "cDocTipo"));
    }

    // A payment the back office holds under its code with its document, or a
    // liquidation whose mark it holds on its document: the desk's own, the same
    // operation (the day's own rows are not "made since the copy").
    static bool MismaPropia(const clsRecordset& l, int fl, const clsRecordset& s, int fs)
    {
        const qint64 tipo = EnteroTruncado(Campo(l, fl, "cOperTipo"));
        if (tipo == 22 || tipo == 23)
            return !Campo(s, fs, "serie").isNull()
                   && Texto(Campo(l, fl, "cDocSerie")).trimmed().compare(Texto(Campo(s, fs, "serie")).trimmed(), Qt::CaseInsensitive) == 0
                   && EnteroTruncado(Campo(l, fl, "cDocCodigo")) == Texto(Campo(s, fs, "numero")).trimmed().toLongLong();
        if (tipo == 24)
            return !Campo(s, fs, "documento").isNull()
                   && EnteroTruncado(Campo(l, fl, "cOperCodeRela")) == EnteroTruncado(Campo(s, fs, "documento"));
        return false;
    }

    // The rows made since the copy, and where they go.
    bool LeerNuevas()
    {
        clsRecordset ids;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlIdsDesde, {t_}, ids))
            return false;
        const qint64 limite = std::max(s_.linea, s_.fin);
        if (!ids.Vacio() && EnteroTruncado(ids.Valor(0, 0)) <= limite) {
            base_ = std::max(limite, t_) + 1;
            qint64 nuevo = base_;
            for (int i = 0; i < ids.RecordCount(); ++i) {
                renumeradas_.emplace_back(EnteroTruncado(ids.Valor(i, 0)), nuevo++);
                if (EnteroTruncado(ids.Valor(i, 1)) == 0)
                    filasDichas_.push_back(renumeradas_.back());
            }
        }
        clsRecordset ops;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlCodigosDesde, {tP_}, ops))
            return false;
        const qint64 limiteP = std::max(s_.paralela, s_.finP);
        // Placeholders (kind 0: closed, sent, never uploaded) may share a code with
        // the back office's: only operations of the desk's make the codes move.
        bool enConflicto = false;
        for (int i = 0; i < ops.RecordCount() && !enConflicto; ++i)
            enConflicto = EnteroTruncado(ops.Valor(i, 1)) != 0 && EnteroTruncado(ops.Valor(i, 0)) <= limiteP;
        if (enConflicto) {
            // Only O/C and N/C that nothing owed carries take new codes: the codes
            // of the others are in work owed, tickets to print, documents.
            bool libres = true;
            for (int i = 0; i < ops.RecordCount(); ++i) {
                const qint64 tipo = EnteroTruncado(ops.Valor(i, 1));
                if ((tipo != 20 && tipo != 21 && tipo != 0) || EnteroTruncado(ops.Valor(i, 2)) != 0)
                    libres = false;
            }
            if (libres) {
                baseP_ = std::max(limiteP, tP_) + 1;
                qint64 nuevo = baseP_;
                for (int i = 0; i < ops.RecordCount(); ++i) {
                    renumeradasP_.emplace_back(EnteroTruncado(ops.Valor(i, 0)), nuevo++);
                    if (EnteroTruncado(ops.Valor(i, 1)) != 0)
                        paralelasDichas_.push_back(renumeradasP_.back());
                }
            } else {
                for (int i = 0; i < ops.RecordCount(); ++i)
                    if (EnteroTruncado(ops.Valor(i, 1)) != 0 && EnteroTruncado(ops.Valor(i, 0)) <= limiteP)
                        atadas_ << EnteroTruncado(ops.Valor(i, 0));
            }
        }
        return true;
    }

    // The copy's parallel operations within the back office's closed ranges, with
    // the state they take.
    bool LeerCopia()
    {
        if (!Restaurada())
            return true;
        for (const Z& b : servidor_) {
            const qint64 hasta = std::min(b.finP, tP_);
            if (hasta <= b.iniP)
                continue;
            clsRecordset ops;
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlParalelasTramo, {b.iniP, hasta}, ops))
                return false;
            QList<qint64> codigos;
            QList<int> filasPorRevisar;
            for (int fl = 0; fl < ops.RecordCount(); ++fl) {
                if (EnteroTruncado(Campo(ops, fl, "cOperFlagAbierto")) != 1 && Texto(Campo(ops, fl, "cFlagSincronizacion")) == QLatin1String("1"))
                    continue;
                codigos << EnteroTruncado(Campo(ops, fl, "cOperCode"));
                filasPorRevisar << fl;
            }
            if (codigos.isEmpty())
                continue;
            const std::optional<clsRecordset> srv = ParalelasServidor(codigos);
            if (!srv)
                return false;
            const QHash<qint64, int> filaServidor = Filas(*srv);
            // A code of an operation made since the copy.
            const auto nueva = [&](const QVariant& v) {
                const qint64 c = EnteroTruncado(v);
                return c > tP_;
            };
            for (int fl : filasPorRevisar) {
                ParalelaRepuesta p;
                p.codigo = EnteroTruncado(Campo(ops, fl, "cOperCode"));
                const qint64 numero = EnteroTruncado(Campo(ops, fl, "cDocCodigo"));
                const QString serie = Texto(Campo(ops, fl, "cDocSerie")).trimmed();
                if (numero > 0 && !serie.isEmpty())
                    documentosCopia_.append(QJsonArray{Texto(Campo(ops, fl, "cDocTipo")).trimmed(), serie, numero});
                const auto it = filaServidor.constFind(p.codigo);
                if (it != filaServidor.constEnd()) {
                    const int fs = *it;
                    const bool igual = Texto(Campo(ops, fl, "cEstado")) == Texto(Campo(*srv, fs, "cEstado"))
                                       && EnteroTruncado(Campo(ops, fl, "cOperCodeRela")) == EnteroTruncado(Campo(*srv, fs, "cOperCodeRela"))
                                       && EnteroTruncado(Campo(ops, fl, "cOperCodeAnul")) == EnteroTruncado(Campo(*srv, fs, "cOperCodeAnul"));
                    if (!igual) {
                        // Changed at the desk since the copy was put back (liquidated
                        // or voided there while the back office holds it live, or
                        // through an operation made since): the change is owed to
                        // the back office. Otherwise the back office's state is the
                        // later one (the closing the copy missed changed it).
                        const bool viva = Texto(Campo(ops, fl, "cEstado")) == QLatin1String("1");
                        const bool vivaServidor = Texto(Campo(*srv, fs, "cEstado")) == QLatin1String("1");
                        if ((!viva && vivaServidor) || nueva(Campo(ops, fl, "cOperCodeRela")) || nueva(Campo(ops, fl, "cOperCodeAnul"))) {
                            p.estado = ParalelaRepuesta::Estado::Debido;
                        } else {
                            p.estado = ParalelaRepuesta::Estado::DelServidor;
                            p.cEstado = Texto(Campo(*srv, fs, "cEstado"));
                            p.cOperCodeRela = EnteroTruncado(Campo(*srv, fs, "cOperCodeRela"));
                            p.cOperCodeAnul = EnteroTruncado(Campo(*srv, fs, "cOperCodeAnul"));
                        }
                    }
                }
                paralelas_.push_back(p);
            }
        }
        return true;
    }

    // The copy's lines within the back office's closed ranges that the back office
    // holds voided: a void of the run the copy lost, which the back office's
    // closing counted. A void is never undone, so only live lines of the copy's
    // can differ.
    bool LeerAnuladasServidor()
    {
        if (!Restaurada())
            return true;
        for (const Z& b : servidor_) {
            const qint64 hasta = std::min(b.fin, t_);
            if (hasta <= b.ini)
                continue;
            clsRecordset rs;
            if (!DBAdmin().EjecutarConsulta(srv_, kSqlAnuladasServidor, {caja_, b.ini, hasta}, rs, false)) {
                sincro::RevisarConexionServidor(srv_);
                return false;
            }
            if (rs.Vacio())
                continue;
            QSet<qint64> anuladas;
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                anuladas.insert(EnteroTruncado(rs.Campo(0)));
            clsRecordset vivas;
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlVivasTramo, {b.ini, hasta}, vivas))
                return false;
            for (vivas.MoveFirst(); !vivas.EOF_(); vivas.MoveNext())
                if (anuladas.contains(EnteroTruncado(vivas.Campo(0))))
                    anuladas_.push_back(EnteroTruncado(vivas.Campo(0)));
        }
        return true;
    }

    // The desk's notes and payments sent live that the back office holds
    // liquidated or voided (another closing of the desk, or another desk, settled
    // them after the copy), whatever their codes: of a copy put back.
    bool LeerEstadosServidor()
    {
        if (!CopiaRepuesta())
            return true;
        clsRecordset vivas;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlVivasEnviadas, vivas))
            return false;
        QList<qint64> codigos;
        for (vivas.MoveFirst(); !vivas.EOF_(); vivas.MoveNext())
            codigos << EnteroTruncado(vivas.Campo(0));
        if (codigos.isEmpty())
            return true;
        const std::optional<clsRecordset> srv = ParalelasServidor(codigos);
        if (!srv)
            return false;
        QSet<qint64> ya;
        for (const ParalelaRepuesta& p : paralelas_)
            ya.insert(p.codigo);
        for (int fs = 0; fs < srv->RecordCount(); ++fs) {
            const qint64 codigo = EnteroTruncado(Campo(*srv, fs, "cOperCode"));
            if (Texto(Campo(*srv, fs, "cEstado")) == QLatin1String("1") || ya.contains(codigo))
                continue;
            ParalelaRepuesta p;
            p.codigo = codigo;
            p.estado = ParalelaRepuesta::Estado::DelServidor;
            p.cEstado = Texto(Campo(*srv, fs, "cEstado"));
            p.cOperCodeRela = EnteroTruncado(Campo(*srv, fs, "cOperCodeRela"));
            p.cOperCodeAnul = EnteroTruncado(Campo(*srv, fs, "cOperCodeAnul"));
            estados_.push_back(p);
        }
        return true;
    }

    // The turn the copy had open, closed whole by the back office's closings (the
    // copy was taken before one): nothing of the copy's is left after them and
    // nothing was made since. The desk is left closed, as that closing left it.
    // The placeholders a start without the back office wrote to move a counter
    // are not sales (renumbered or not): they leave the turn to the closing. A turn
    // the cashier opened after the start is not the copy's: it stays open. A row
    // made since that the back office holds already (a payment, a liquidation's
    // mark) moves the copy's end past its closings: the turn stays open too.
    bool PlanearTurno()
    {
        if (faltan_.empty() || cierreHecho_ || CierreEnCurso(l_.cierre) || l_.turno.isEmpty() || l_.aperturaPropia
            || t_ > s_.fin || tP_ > s_.finP)
            return true;
        const std::optional<qint64> lineas = ValorLocal(kSqlLineasDesde, {t_});
        const std::optional<qint64> paralelas = lineas ? ValorLocal(kSqlParalelasDesde, {tP_}) : std::nullopt;
        if (!paralelas)
            return false;
        turnoCerrado_ = *lineas == 0 && *paralelas == 0;
        return true;
    }

    // ---- writing

    // A boundary of a period after the rows made since moved: the ids of the
    // copy's stay, the others follow their rows; never within the back office's
    // closed ranges.
    qint64 Frontera(qint64 x) const
    {
        qint64 m = x;
        if (!renumeradas_.empty() && x > t_) {
            const auto fin = std::upper_bound(renumeradas_.begin(), renumeradas_.end(), x,
                                              [](qint64 v, const std::pair<qint64, qint64>& p) { return v < p.first; });
            m = base_ - 1 + (fin - renumeradas_.begin());
        }
        return std::max(m, s_.fin);
    }
    qint64 FronteraP(qint64 x) const
    {
        qint64 m = x;
        if (!renumeradasP_.empty() && x > tP_) {
            const auto fin = std::upper_bound(renumeradasP_.begin(), renumeradasP_.end(), x,
                                              [](qint64 v, const std::pair<qint64, qint64>& p) { return v < p.first; });
            m = baseP_ - 1 + (fin - renumeradasP_.begin());
        }
        return std::max(m, s_.finP);
    }

    bool Escribir()
    {
        clsConexion& local = CnnLocal();
        if (!local.BeginTrans())
            return false;
        const bool ok = CerrarCopia() && TomarCierreEnCurso() && Renumerar() && MoverZ() && CopiarZ() && Subir()
                        && Contadores() && (!turnoCerrado_ || teskpos::Ejecutar(kSqlCierreHecho)) && teskpos::Ejecutar(kSqlConciliada);
        if (!ok || !local.CommitTrans()) {
            local.RollbackTrans();
            return false;
        }
        if (cierreHecho_ || turnoCerrado_) {
            Estado().psTurno.clear();
            if (Cierre().AlQuedarCerrada)
                Cierre().AlQuedarCerrada();
        }
        return true;
    }

    // The states the back office holds of the desk's live notes and payments; the
    // copy's rows within the back office's closed ranges: voided as the back
    // office holds them, closed and sent.
    bool CerrarCopia()
    {
        for (const ParalelaRepuesta& p : estados_)
            if (!teskpos::Ejecutar(kSqlEstadoComoServidor, {p.cEstado, p.cOperCodeRela, p.cOperCodeAnul, p.codigo})
                || !teskpos::Ejecutar(kSqlNoDeberEstado, {p.codigo}))
                return false;
        if (!Restaurada())
            return true;
        for (qint64 id : anuladas_)
            if (!teskpos::Ejecutar(kSqlAnularComoServidor, {id}))
                return false;
        for (const Z& b : servidor_) {
            const qint64 hasta = std::min(b.fin, t_);
            if (hasta > b.ini && !teskpos::Ejecutar(kSqlCerrarTramo, {b.ini, hasta}))
                return false;
        }
        for (const ParalelaRepuesta& p : paralelas_) {
            const bool ok = p.estado == ParalelaRepuesta::Estado::DelServidor
                                ? teskpos::Ejecutar(kSqlCerrarParalelaComoServidor, {p.cEstado, p.cOperCodeRela, p.cOperCodeAnul, p.codigo})
                                      && teskpos::Ejecutar(kSqlNoDeberEstado, {p.codigo})
                                : teskpos::Ejecutar(kSqlCerrarParalela, {p.codigo})
                                      && (p.estado != ParalelaRepuesta::Estado::Debido
                                          || teskpos::Ejecutar(kSqlDeberEstadoParalela, {p.codigo}));
            if (!ok)
                return false;
        }
        try {
            sincro::AdeudarRevisionNumeros(caja_, documentosCopia_);
        } catch (const sincro::Fallo&) {
            return false;
        }
        return true;
    }

    // A closing the copy was in the middle of, which the back office holds: done.
    bool TomarCierreEnCurso()
    {
        if (!cierreHecho_)
            return true;
        // Its snapshot, when the copy made it, is the back office's.
        for (const Z& z : locales_)
            if (z.Mismo(zCierreHecho_) && !z.bEnviado
                && (!teskpos::Ejecutar(kSqlZEnviado, {z.idZ}) || !teskpos::Ejecutar(kSqlDetalleZEnviado, {z.idZ})))
                return false;
        return teskpos::Ejecutar(kSqlCierreHecho) && teskpos::Ejecutar(kSqlReportesDelCierre) && ReportesImpresos(zCierreHecho_);
    }

    bool Renumerar()
    {
        for (auto it = renumeradas_.rbegin(); it != renumeradas_.rend(); ++it)
            if (!teskpos::Ejecutar(kSqlLineaANegativa, {-it->second, it->first}))
                return false;
        if (!renumeradas_.empty() && !teskpos::Ejecutar(kSqlLineasDeNegativas))
            return false;
        for (const auto& [antes, despues] : renumeradasP_)
            if (!teskpos::Ejecutar(kSqlParalelaANegativa, {-despues, antes}) || !teskpos::Ejecutar(kSqlProductosParalela, {-despues, antes})
                || !teskpos::Ejecutar(kSqlAnulacionParalela, {-despues, antes}))
                return false;
        if (!renumeradasP_.empty()
            && (!teskpos::Ejecutar(kSqlParalelasDeNegativas)
                || !teskpos::Ejecutar(QStringLiteral("UPDATE OperacionParalelaProducto SET cOperCode = -cOperCode WHERE cOperCode < 0"))
                || !teskpos::Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCodeAnul = -cOperCodeAnul WHERE cOperCodeAnul < 0"))))
            return false;
        return true;
    }

    // The desk's snapshots made since the copy (closings without the back office),
    // read before anything moves: their periods follow their rows, their figures
    // are worked out again, and they take numbers above the back office's. One the
    // copy made (its rows all the copy's) keeps its period, and only takes another
    // number when the back office holds another snapshot under its own.
    bool PlanearZ()
    {
        qint64 siguiente = std::max(s_.z, l_.z);
        QSet<qint64> delServidor;
        for (const Z& b : servidor_)
            delServidor.insert(b.idZ);
        for (const Z& z : locales_) {
            if (z.bEnviado)
                continue;
            const bool tenida = std::any_of(servidor_.begin(), servidor_.end(), [&](const Z& b) { return b.Mismo(z); });
            if (tenida)
                continue;
            const bool conNuevas = (z.fin > t_ && !renumeradas_.empty()) || (z.finP > tP_ && !renumeradasP_.empty())
                                   || (Restaurada() && (z.fin > t_ || z.finP > tP_));
            const bool numeroTomado = z.idZ <= s_.z || delServidor.contains(z.idZ);
            if (!conNuevas && !numeroTomado)
                continue;
            ZMovido m;
            m.antes = z;
            m.despues = z;
            if (conNuevas) {
                m.despues.ini = Frontera(z.ini);
                m.despues.fin = std::max(Frontera(z.fin), m.despues.ini);
                m.despues.iniP = FronteraP(z.iniP);
                m.despues.finP = std::max(FronteraP(z.finP), m.despues.iniP);
                m.bRangos = true;
                // Rows the back office holds closed left its period: what it
                // counted is worked out again.
                m.bRefigurar = Restaurada() && (z.ini < std::min(t_, s_.fin) || z.iniP < std::min(tP_, s_.finP));
            }
            if (numeroTomado)
                m.despues.idZ = ++siguiente;
            // The first row of its period as its Z1 summary was keyed.
            const std::optional<qint64> primera =
                ValorLocal(QStringLiteral("SELECT COALESCE(MIN(cOperID), 0) FROM Operacion WHERE cOperID > ?"), {z.ini});
            if (!primera)
                return false;
            m.nPrimeraAnterior = *primera;
            movidos_.push_back(m);
        }
        return true;
    }

    bool MoverZ()
    {
        // Out of the way first: a new number may be another's old one.
        for (const ZMovido& m : movidos_)
            if (m.despues.idZ != m.antes.idZ
                && (!teskpos::Ejecutar(kSqlCambiarIdZ, {-m.despues.idZ, m.antes.idZ})
                    || !teskpos::Ejecutar(kSqlCambiarIdZDetalle, {-m.despues.idZ, m.antes.idZ})
                    || !teskpos::Ejecutar(kSqlCambiarIdZAnticipos, {-m.despues.idZ, m.antes.idZ})))
                return false;
        for (const ZMovido& m : movidos_) {
            if (m.despues.idZ != m.antes.idZ
                && (!teskpos::Ejecutar(kSqlCambiarIdZ, {m.despues.idZ, -m.despues.idZ})
                    || !teskpos::Ejecutar(kSqlCambiarIdZDetalle, {m.despues.idZ, -m.despues.idZ})
                    || !teskpos::Ejecutar(kSqlCambiarIdZAnticipos, {m.despues.idZ, -m.despues.idZ})))
                return false;
            if (!m.bRangos)
                continue;
            if (!teskpos::Ejecutar(kSqlRangosZ, {m.despues.ini, m.despues.fin, m.despues.iniP, m.despues.finP, m.despues.idZ}))
                return false;
            if (!ReclavarResumenZ1(m.nPrimeraAnterior, AlcanceRangos(m.despues.ini, m.despues.fin, m.despues.iniP, m.despues.finP)))
                return false;
        }
        return true;
    }

    // The back office's snapshots the desk lacks, marked as sent.
    bool CopiarZ()
    {
        for (const Z& b : faltan_) {
            const std::optional<qint64> existe = ValorLocal(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE IdZ = ?"), {b.idZ});
            if (!existe)
                return false;
            if (*existe > 0)
                continue;
            if (!teskpos::Ejecutar(kSqlCopiaZ, {b.idZ, caja_, b.cantidad, b.monto, b.fecha, b.rangoBol, b.rangoFac, b.sCodigoRep, b.ini,
                                               b.fin, b.iniP, b.finP, b.codigoZ, b.acumuladoZ, b.acumuladoZ1, b.correlativo1,
                                               b.correlativo2}))
                return false;
            if (!ReportesImpresos(b))
                return false;
        }
        return true;
    }

    // A closing's Z1 and Z among the reports the desk printed (the day of the last
    // Z bounds the open period's documents of the back office, and the opening's
    // rows of earlier days).
    static bool ReportesImpresos(const Z& b)
    {
        const qint64 z1 = NumeroCodigoZ1(b.sCodigoRep);
        return teskpos::Ejecutar(kSqlReporteImpreso, {z1, b.monto, b.fecha, 2, 2, z1})
               && (b.codigoZ.isNull() || teskpos::Ejecutar(kSqlReporteImpreso, {b.codigoZ, b.monto, b.fecha, 1, 1, b.codigoZ}));
    }

    // Everything continues above the back office: the line sequence, the parallel
    // codes, the open period.
    bool Subir()
    {
        qint64 linea = std::max({l_.linea, s_.linea, s_.fin});
        if (!renumeradas_.empty())
            linea = std::max(linea, renumeradas_.back().second);
        if (linea > l_.linea) {
            clsRecordset nombre;
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNombreTablaOperacion, nombre) || nombre.Vacio())
                return false;
            const QString tabla = Texto(nombre.Campo(0));
            if (!teskpos::Ejecutar(kSqlSubirSecuencia, {linea, tabla}))
                return false;
            if (CnnLocal().FilasAfectadas() == 0 && !teskpos::Ejecutar(kSqlCrearSecuencia, {tabla, linea}))
                return false;
        }
        const std::optional<qint64> mayorP = ValorLocal(QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela"));
        if (!mayorP)
            return false;
        const qint64 paralela = std::max(s_.paralela, s_.finP);
        if (paralela > *mayorP && !teskpos::Ejecutar(kSqlReservaParalela, {paralela, sincro::AhoraLocal(), caja_}))
            return false;
        // The open period: after the back office's last range, and after the
        // desk's own closings made since.
        if (!Restaurada() && renumeradas_.empty() && renumeradasP_.empty())
            return true;
        qint64 marca = l_.marca ? Frontera(*l_.marca) : s_.fin;
        qint64 marcaP = l_.marcaP ? FronteraP(*l_.marcaP) : s_.finP;
        for (const ZMovido& m : movidos_) {
            if (!m.bRangos)
                continue;
            // A closing under way starts its period where its snapshot does.
            const bool enCurso = CierreEnCurso(l_.cierre) && !cierreHecho_ && m.antes.idZ == locales_.back().idZ;
            marca = std::max(marca, enCurso ? m.despues.ini : m.despues.fin);
            marcaP = std::max(marcaP, enCurso ? m.despues.iniP : m.despues.finP);
        }
        if (cierreHecho_) {
            marca = std::max(marca, zCierreHecho_.fin);
            marcaP = std::max(marcaP, zCierreHecho_.finP);
        }
        return teskpos::Ejecutar(kSqlMarcas, {marca, marcaP});
    }

    // Both printers' counters: those of the back office's last Z (as the closings
    // that printed them left them), then the desk's own closings made since, their
    // figures worked out again.
    bool Contadores()
    {
        // The desk's closings made since the copy (without the back office) were
        // counted on top of the copy's counters, under numbers the back office's
        // closings hold: they follow the back office's count.
        std::vector<const ZMovido*> nuevos;
        for (const ZMovido& m : movidos_)
            if (m.bRangos && Restaurada())
                nuevos.push_back(&m);
        if (!Restaurada())
            return true;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContadores, rs))
            return false;
        qint64 idz[3] = {0, 0, 0};
        double imac[3] = {0, 0, 0};
        bool fila[3] = {false, false, false};
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            const int prn = static_cast<int>(EnteroTruncado(rs[QStringLiteral("prn")]));
            if (prn != 1 && prn != 2)
                continue;
            idz[prn] = EnteroTruncado(rs[QStringLiteral("idz")]);
            imac[prn] = rs[QStringLiteral("Imac")].toDouble();
            fila[prn] = true;
        }
        // What those closings added to the copy's counters, as they printed it.
        for (const ZMovido* m : nuevos) {
            --idz[1];
            --idz[2];
            imac[2] -= m->antes.monto.toDouble();
            imac[1] -= m->antes.monto.toDouble();
        }
        if (!servidor_.empty()) {
            const Z& ultimo = *std::max_element(servidor_.begin(), servidor_.end(), [](const Z& a, const Z& b) { return a.idZ < b.idZ; });
            const qint64 z1 = NumeroCodigoZ1(ultimo.sCodigoRep);
            if (z1 > idz[2]) {
                if (!ultimo.acumuladoZ1.isNull())
                    imac[2] = ultimo.acumuladoZ1.toDouble();
                else // sent by an earlier version: the copy's total and the Z1s it lacks
                    for (const Z& b : faltan_)
                        imac[2] += b.monto.toDouble();
                idz[2] = z1;
            }
            if (!ultimo.codigoZ.isNull()) {
                if (EnteroTruncado(ultimo.codigoZ) > idz[1]) {
                    idz[1] = EnteroTruncado(ultimo.codigoZ);
                    imac[1] = ultimo.acumuladoZ.toDouble();
                }
            } else {
                // Sent by an earlier version: one Z report per closing, its amount
                // taken as the Z1's.
                for (const Z& b : faltan_) {
                    ++idz[1];
                    imac[1] += b.monto.toDouble();
                }
            }
        }
        for (const ZMovido* m : nuevos) {
            const std::optional<FigurasPeriodo> f = LeerFigurasPeriodo(m->despues.ini, m->despues.fin, m->despues.iniP, m->despues.finP);
            if (!f)
                return false;
            ++idz[1];
            imac[1] += f->nMontoVentas;
            ++idz[2];
            imac[2] += f->nMontoTotal;
            // Its number after the back office's; its figures those of its own rows
            // when rows the back office holds closed left it.
            const double cantidad = m->bRefigurar ? f->nCantidadTotal : m->antes.cantidad.toDouble();
            if (!teskpos::Ejecutar(kSqlFigurasZ, {cantidad, f->nMontoTotal, f->sRangoBoleta, f->sRangoFactura,
                                                  LineaCodigoZ1(static_cast<qint32>(idz[2])), idz[1], imac[1], imac[2], m->despues.idZ}))
                return false;
            if (!m->bRefigurar)
                continue;
            if (!teskpos::Ejecutar(kSqlBorrarDetalleZ, {m->despues.idZ}))
                return false;
            int item = 0;
            for (const ProductoX1Z1& p : f->detalle)
                if (!teskpos::Ejecutar(kSqlDetalleZ, {m->despues.idZ, caja_, ++item, p.nCodigo, p.sDescripcion, p.nCantidad}))
                    return false;
        }
        for (int prn = 1; prn <= 2; ++prn) {
            if (!teskpos::Ejecutar(fila[prn] ? kSqlContador : kSqlCrearContador,
                                   fila[prn] ? QVariantList{idz[prn], imac[prn], prn} : QVariantList{prn, idz[prn], imac[prn]}))
                return false;
        }
        // The print correlatives go on above what the back office's closings printed.
        for (const Z& b : servidor_)
            if (!teskpos::Ejecutar(kSqlSubirCorrelativo, {EnteroTruncado(b.correlativo1), 1})
                || !teskpos::Ejecutar(kSqlSubirCorrelativo, {EnteroTruncado(b.correlativo2), 2}))
                return false;
        return true;
    }

    // What was done, in the daily log and for the supervisor.
    void Contar()
    {
        QStringList hecho;
        if (!faltan_.empty())
            hecho << QStringLiteral("la base de datos de la caja es una copia anterior a %1 cierre(s) que el servidor ya tiene"
                                    " (hasta el Z %2): sus filas de esos días se tomaron como enviadas y no se cuentan de nuevo")
                         .arg(faltan_.size())
                         .arg(s_.z);
        if (cierreHecho_)
            hecho << QStringLiteral("el cierre de caja en curso en la copia ya se había completado (Z %1, %2): no se imprime de nuevo")
                         .arg(zCierreHecho_.idZ)
                         .arg(zCierreHecho_.sCodigoRep);
        if (turnoCerrado_)
            hecho << QStringLiteral("el turno %1, abierto en la copia, ya lo cerró el cierre del servidor (hasta el Z %2): la caja queda"
                                    " cerrada y debe aperturarse")
                         .arg(l_.turno)
                         .arg(s_.z);
        // The placeholders of the numbering move with the rows but are no rows a
        // supervisor looks for: only what was recorded is told.
        if (!filasDichas_.empty()) {
            const bool una = filasDichas_.size() == 1;
            const QString texto =
                desde_ ? (una ? QStringLiteral("1 fila aún no enviada, bajo un número que el servidor tiene para otra línea, se"
                                               " renumeró del %2 al %3")
                              : QStringLiteral("%1 filas aún no enviadas, bajo números que el servidor tiene para otras líneas,"
                                               " se renumeraron desde el %2 al %3"))
                       : (una ? QStringLiteral("1 fila registrada después de la copia se renumeró del %2 al %3")
                              : QStringLiteral("%1 filas registradas después de la copia se renumeraron desde el %2 al %3"));
            hecho << QString(texto)
                         .replace(QStringLiteral("%1"), QString::number(filasDichas_.size()))
                         .replace(QStringLiteral("%2"), QString::number(filasDichas_.front().first))
                         .replace(QStringLiteral("%3"), QString::number(filasDichas_.front().second));
        }
        if (!paralelasDichas_.empty())
            hecho << (paralelasDichas_.size() == 1
                          ? QStringLiteral("1 operación paralela registrada después de la copia tomó el código nuevo %2 (antes %3)")
                          : QStringLiteral("%1 operaciones paralelas registradas después de la copia tomaron códigos nuevos desde el"
                                           " %2 (antes %3)"))
                         .replace(QStringLiteral("%1"), QString::number(paralelasDichas_.size()))
                         .replace(QStringLiteral("%2"), QString::number(paralelasDichas_.front().second))
                         .replace(QStringLiteral("%3"), QString::number(paralelasDichas_.front().first));
        for (const ZMovido& m : movidos_)
            if (m.bRefigurar)
                hecho << QStringLiteral("el cierre hecho sin el servidor (Z %1) se envía como Z %2 con las filas %3 a %4, sin las del día que el"
                                    " servidor ya tenía cerrado")
                         .arg(m.antes.idZ)
                         .arg(m.despues.idZ)
                         .arg(m.despues.ini + 1)
                         .arg(m.despues.fin);
        if (!estados_.empty())
            hecho << QStringLiteral("%1 notas o pagos que el servidor tiene liquidados o anulados se pusieron igual en la caja")
                         .arg(estados_.size());
        if (!anuladas_.empty())
            hecho << QStringLiteral("%1 línea(s) de venta que el servidor tiene anuladas (una anulación que la copia no tenía) se"
                                    " anularon igual en la caja")
                         .arg(anuladas_.size());
        if (!atadas_.isEmpty()) {
            QStringList codigos;
            for (qint64 c : atadas_)
                codigos << QString::number(c);
            hecho << QStringLiteral("las operaciones paralelas de código %1, registradas después de la copia, tienen códigos que el"
                                    " servidor ya usa y no se pueden renumerar: un supervisor debe revisarlas")
                         .arg(codigos.join(QStringLiteral(", ")));
        }
        if (hecho.isEmpty())
            return;
        const QString texto = QStringLiteral("La caja se puso al día con el servidor: ") + hecho.join(QStringLiteral("; ")) + QLatin1Char('.');
        GrabarLog(texto);
        RegistrarAvisoTrabajo(texto);
    }

    clsConexion& srv_;
    const QString caja_;
    std::optional<qint64> desde_;
    QString motivo_;
    LoDelServidor s_;
    LoLocal l_;
    std::vector<Z> servidor_;
    std::vector<Z> locales_;
    std::vector<Z> faltan_;
    qint64 t_ = 0, tP_ = 0;
    qint64 base_ = 0, baseP_ = 0;
    std::vector<std::pair<qint64, qint64>> renumeradas_, renumeradasP_;
    // Of them, those recorded (placeholders aside): what the notice tells.
    std::vector<std::pair<qint64, qint64>> filasDichas_, paralelasDichas_;
    QList<qint64> atadas_;
    std::vector<ParalelaRepuesta> paralelas_;
    // Their documents ([kind, series, number]): the look for numbers repeated in a
    // shared series is owed for them again (its notice was in the file the copy
    // replaced, or the look still owed there).
    QJsonArray documentosCopia_;
    std::vector<ParalelaRepuesta> estados_;
    // The copy's lines the back office holds voided (LeerAnuladasServidor).
    std::vector<qint64> anuladas_;
    std::vector<ZMovido> movidos_;
    bool cierreHecho_ = false;
    Z zCierreHecho_;
    bool cierresLeidos_ = false;
    Copia copia_ = Copia::AlDia;
    bool atrasada_ = false;     // the back office holds numbers or a closing the desk lacks
    bool turnoCerrado_ = false; // the copy's turn is left closed (PlanearTurno)
};

const QString kSqlMaximosArranque = QStringLiteral(
    "SELECT MAX((SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'Operacion' COLLATE NOCASE),"
    "           (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion)),"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela)");
// A failure's reason as the supervisor reads it: its first line, without the
// statement a database message quotes after it.
QString MotivoSinSentencia(const QString& texto)
{
    return texto.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" - "), 0, 0).trimmed();
}

// A sentence of the program's own (a step's "No se pudo ... ."), as a reason
// within another sentence.
QString ComoMotivo(const QString& texto)
{
    QString m = MotivoSinSentencia(texto);
    while (m.endsWith(QLatin1Char('.')))
        m.chop(1);
    if (!m.isEmpty())
        m[0] = m[0].toLower();
    return m;
}

// The reconciliation's own work: it shows nothing. False when it failed, with the
// reason in the program's words in `motivo`. What the data layer would have said
// (its messages, the database's error with its statement) is left in `detalles`,
// for the day's log.
template <typename Trabajo>
bool EnSilencio(Trabajo trabajo, QString& motivo, QStringList& detalles)
{
    const quint64 fallosAntes = DBAdmin().NumeroFallos();
    DialogosRetenidos silencio;
    const bool ok = trabajo(motivo);
    detalles = silencio.mensajes;
    const bool bErrorBD = DBAdmin().NumeroFallos() != fallosAntes;
    if (bErrorBD && !detalles.contains(DBAdmin().UltimoError()))
        detalles << DBAdmin().UltimoError();
    if (!ok && motivo.isEmpty()) {
        if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
            motivo = QStringLiteral("el servidor central dejó de responder");
        else if (bErrorBD && DBAdmin().UltimoFalloLocal())
            motivo = QStringLiteral("la base de datos de la caja no pudo completar la puesta al día");
        else if (bErrorBD)
            motivo = QStringLiteral("el servidor central no pudo completar una consulta de la puesta al día");
        else
            motivo = QStringLiteral("el servidor central no respondió");
    }
    return ok;
}

const QString kAvisoConciliacion = QStringLiteral("conciliacion");
const QString kPrefijoDetalle = QStringLiteral("Puesta al día de la numeración con el servidor: ");

// The failures of the reconciliation in the day's log: each reason once a day, with
// what the data layer said; the same failure again is only counted, and the count
// is written when the reconciliation succeeds or the program ends.
struct RegistroFallos {
    QDate dia;                  // the day's log the reasons below were written to
    QSet<QString> escritos;     // reasons written there
    int nFallidos = 0;          // tries that failed since the last success
    QDateTime primero;          // the first of them
    QString ultimo;             // the last reason
};

RegistroFallos& Fallos()
{
    static RegistroFallos registro;
    return registro;
}

QString TextoFalloConciliacion(const QString& motivo)
{
    return QStringLiteral("No se pudo poner al día la numeración de la caja con el servidor (") + motivo
           + QStringLiteral("): se intentará de nuevo en cuanto responda.");
}

// How many tries failed since the first, for the day's log.
QString TextoIntentos(const RegistroFallos& f)
{
    const QString desde = f.primero.toString(f.primero.date() == AhoraLog().date() ? QStringLiteral("HH:mm:ss")
                                                                                   : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return (f.nFallidos == 1 ? QStringLiteral("1 intento fallido") : QStringLiteral("%1 intentos fallidos").arg(f.nFallidos))
           + QStringLiteral(" desde las ") + desde;
}

// A failure: once a day in the day's log for each reason (with the data layer's
// detail), else counted; once a run to the supervisor, in the program's words
// (until it is done the work owed to the back office waits, and a closing on an
// older file too).
void AvisarFallo(const QString& motivo, const QStringList& detalles)
{
    AnotarFalloConciliacion(motivo);
    const QString texto = TextoFalloConciliacion(motivo);
    RegistroFallos& f = Fallos();
    const QDateTime ahora = AhoraLog();
    if (f.dia != ahora.date()) {
        f.dia = ahora.date();
        f.escritos.clear();
    }
    if (f.nFallidos++ == 0)
        f.primero = ahora;
    f.ultimo = motivo;
    if (!f.escritos.contains(motivo)) {
        f.escritos.insert(motivo);
        for (const QString& d : detalles)
            GrabarLog(kPrefijoDetalle + d);
        GrabarLog(texto + QStringLiteral(" Los intentos siguientes con el mismo motivo no se anotan: se cuentan."));
    }
    EstadoPrograma& e = Estado();
    if (!e.pbFalloConciliacionAvisado) {
        AvisoCaja(kAvisoConciliacion, texto);
        e.pbFalloConciliacionAvisado = true;
    }
}

// A success after failures: how many there were. A failure after it is news again.
void CerrarFallos()
{
    RegistroFallos& f = Fallos();
    if (f.nFallidos > 0)
        GrabarLog(QStringLiteral("La numeración de la caja se puso al día con el servidor tras ") + TextoIntentos(f)
                  + QLatin1Char('.'));
    f = RegistroFallos{};
}

// One reconciliation, once the rule let it run (core/conciliacion.h).
bool Reconciliar(clsConexion& servidor, const QString& sCaja)
{
    QString motivo;
    QStringList detalles;
    const bool ok = EnSilencio(
        [&](QString& m) {
            Conciliador c(servidor, sCaja.trimmed());
            if (!c.Ejecutar()) {
                if (!c.Motivo().isEmpty())
                    m = ComoMotivo(c.Motivo());
                return false;
            }
            // The document series once a run (one transaction each): the back
            // office may hold documents of the desk's series under higher numbers
            // without anything else of it being ahead. Until they are caught up the
            // desk is not reconciled.
            if (!IdentidadConciliada() && !(RecuperarNumeracionOperacion() && RecuperarNumeracionParalela())) {
                m = QStringLiteral("no se pudo poner al día la numeración de las series de documentos");
                return false;
            }
            return true;
        },
        motivo, detalles);
    if (!ok) {
        AvisarFallo(motivo, detalles);
        return false;
    }
    for (const QString& d : detalles)
        GrabarLog(kPrefijoDetalle + d);
    CerrarFallos();
    AnotarFalloConciliacion({});
    // A failure not shown yet is no longer news.
    AvisoCaja(kAvisoConciliacion, {});
    MarcarIdentidadConciliada(true);
    // The file is where the back office knows it: how far it has gone is written
    // outside the program folder.
    AnotarAvanceConciliado();
    // The IGV rate too: the one last read held while the back office did not
    // answer; a changed one takes effect now.
    ReleerIGV(servidor);
    return true;
}

// The start's catch-up of the numbers the desk printed (what lies beside the
// file: numeracion.h), as housekeeping: what it moved, and a failure with the
// database's own words, go to the day's log only. False when it could not finish
// (what could move has moved).
bool SeguirTicketsImpresos(bool bMarcarCopia)
{
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    if (!impresos)
        return true; // nothing beside the file to follow (the day's log says why)
    std::optional<int> movidos;
    QString motivo;
    QStringList detalles;
    EnSilencio(
        [&](QString&) {
            movidos = RecuperarNumeracionImpresa(*impresos, bMarcarCopia);
            return movidos.has_value();
        },
        motivo, detalles);
    for (const QString& d : detalles)
        GrabarLog(QStringLiteral("Puesta al día de la numeración con los tickets ya impresos: ") + d);
    if (movidos.value_or(0) > 0)
        GrabarLog(QStringLiteral("La numeración de la caja siguió a los tickets ya impresos (") + RutaDiarioTickets()
                  + QStringLiteral("): ") + QString::number(*movidos) + QStringLiteral(" series o códigos."));
    return movidos.has_value();
}

} // namespace

bool ConciliarIdentidad(clsConexion& servidor, const QString& sCaja)
{
    return ComoConciliacion(Entrada::Sincronizacion, [&] { return Reconciliar(servidor, sCaja); });
}

std::optional<int> RenumerarLineasEnConflicto(clsConexion& servidor, const QString& sCaja, qint64 primera)
{
    int movidas = 0;
    QString motivo;
    QStringList detalles;
    bool ok = false;
    const bool corrio = ComoConciliacion(Entrada::Sincronizacion, [&] {
        ok = EnSilencio(
        [&](QString& m) {
            Conciliador c(servidor, sCaja.trimmed(), primera);
            if (!c.Ejecutar()) {
                if (!c.Motivo().isEmpty())
                    m = ComoMotivo(c.Motivo());
                return false;
            }
            movidas = c.Renumeradas();
            return true;
        },
        motivo, detalles);
        return ok;
    });
    for (const QString& d : detalles)
        GrabarLog(kPrefijoDetalle + d);
    if (!corrio && motivo.isEmpty())
        motivo = MotivoCajaOcupada(Entrada::Sincronizacion);
    if (!ok) {
        GrabarLog(QStringLiteral("No se pudieron renumerar las líneas de la caja desde la ") + QString::number(primera)
                  + QStringLiteral(" (") + motivo + QStringLiteral(")."));
        return std::nullopt;
    }
    return movidas;
}

void ConciliarIdentidadAlIniciar(const QString& sCaja)
{
    // The counters the previous version left in its shared series go to the
    // desk's own, before anything follows numbers into them.
    if (const std::optional<std::vector<SerieMovida>> movidas = PasarSeriesAnteriores(sCaja.trimmed()))
        for (const SerieMovida& m : *movidas)
            GrabarLog(QStringLiteral("Los documentos ") + NombreTipoDocumento(m.sTipoDoc) + QStringLiteral(" de la caja pasaron de la serie ")
                      + m.sAnterior + QStringLiteral(" a la serie ") + m.sSerie + QStringLiteral("."));
    // A new run: the desk has not reconciled in it yet.
    MarcarIdentidadConciliada(false);
    Estado().pbFalloConciliacionAvisado = false;
    AnotarFalloConciliacion({});
    // What the desk's record outside the program folder says of how far the file
    // had gone, before anything of this run rewrites it.
    const RegistroAvance registro = LeerRegistroAvance();
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), kSqlMaximosArranque, rs) && !rs.Vacio()) {
        NotarArranqueCaja(registro, EnteroTruncado(rs.Campo(0)));
        EjecutarAlIniciar(kSqlNotarArranque, {EnteroTruncado(rs.Campo(0)), EnteroTruncado(rs.Campo(1))});
    } else {
        // The file's rows cannot be read: every sale of before counts as held at the start.
        NotarArranqueCaja(registro, std::numeric_limits<qint64>::max());
    }
    if (clsConexion* servidor = ConexionServidor(Servidor::Logistica, false))
        ConciliarIdentidad(*servidor, sCaja);
    // Without the back office, what the desk printed beside the file says whether
    // the file is a copy put back: noted with what it moves, for the
    // reconciliation once the back office answers.
    const bool bSinConciliar = !IdentidadConciliada();
    // Until it finishes it is owed: each recording tries it first, and the journal
    // of prints keeps its marks.
    if (SeguirTicketsImpresos(bSinConciliar)) {
        AdeudarNumeracionImpresa({});
    } else {
        AdeudarNumeracionImpresa([] { return SeguirTicketsImpresos(!IdentidadConciliada()); });
        GrabarLog(kMensajeNumeracionImpresaPendiente);
        Dialogos().Mensaje(kMensajeNumeracionImpresaPendiente, IconoMensaje::Exclamacion);
    }
    if (bSinConciliar && ArchivoAnteriorACierres())
        NotarCopiaRepuesta(CnnLocal());
    // The print correlatives above what the closings the desk printed had reached.
    if (const std::optional<CierresImpresos> cierres = LeerCierresImpresos()) {
        EjecutarAlIniciar(kSqlSubirCorrelativo, {cierres->nCorrelativo1, 1});
        EjecutarAlIniciar(kSqlSubirCorrelativo, {cierres->nCorrelativo2, 2});
    }
}

namespace {

// Which closing of `impresos` the file `archivo` lacks ("" when none).
QString CierreQueFalta(const AvanceCaja& impresos, const AvanceCaja& archivo)
{
    if (impresos.nCodigoZ1 > archivo.nCodigoZ1)
        return QStringLiteral("el Z1 %1").arg(impresos.nCodigoZ1, 6, 10, QLatin1Char('0'));
    if (impresos.nCodigoZ > archivo.nCodigoZ)
        return QStringLiteral("el Z %1").arg(impresos.nCodigoZ, 6, 10, QLatin1Char('0'));
    if (impresos.nIdZ > archivo.nIdZ)
        return QStringLiteral("el cierre %1").arg(impresos.nIdZ);
    if (impresos.nFinLinea > archivo.nFinLinea || impresos.nFinParalela > archivo.nFinParalela)
        return QStringLiteral("el cierre que llegó a la operación %1").arg(std::max(impresos.nFinLinea, archivo.nFinLinea));
    return {};
}

} // namespace

bool ArchivoAnteriorACierres(QString* detalle, QString* fuente)
{
    const std::optional<AvanceCaja> archivo = AvanceDelArchivo();
    if (!archivo)
        return false;
    QString d;
    QString f;
    if (const std::optional<CierresImpresos> impresos = LeerCierresImpresos(); impresos && !impresos->Vacio()) {
        AvanceCaja a;
        a.nIdZ = impresos->nIdZ;
        a.nCodigoZ1 = impresos->nCodigoZ1;
        a.nCodigoZ = impresos->nCodigoZ;
        a.nFinLinea = impresos->nFinLinea;
        a.nFinParalela = impresos->nFinParalela;
        d = CierreQueFalta(a, *archivo);
        f = RutaDiarioCierres();
    }
    // A program folder put back whole brings its journal of closings with it: the
    // desk's record outside the folder is where it was.
    if (d.isEmpty()) {
        const RegistroAvance registro = LeerRegistroAvance();
        if (registro.lectura == RegistroAvance::Lectura::Leido) {
            d = CierreQueFalta(registro.avance, *archivo);
            f = RutaRegistroAvance();
        }
    }
    if (d.isEmpty())
        return false;
    if (detalle)
        *detalle = d;
    if (fuente)
        *fuente = f;
    return true;
}

namespace {

// How a message of a closing that waits ends: until the back office answers; or,
// when it answered and the desk could not be caught up with it, until that is
// done, with the reason.
QString FinEspera(const QString& motivoFallo)
{
    const QString inicio = QStringLiteral(" Para no contar de nuevo un día ya cerrado, el cierre de caja continuará cuando");
    if (motivoFallo.isEmpty())
        return inicio + QStringLiteral(" responda el servidor central.");
    return inicio + QStringLiteral(" la caja se ponga al día con el servidor central, que respondió pero no la pudo poner al día (")
           + motivoFallo + QStringLiteral(").");
}

} // namespace

QString MensajeCierreEnEspera(const QString& detalle, const QString& motivoFallo, const QString& fuente)
{
    return QStringLiteral("La base de datos de la caja es una copia anterior a cierres que esta caja ya imprimió (") + detalle
           + QStringLiteral(", según ") + (fuente.isEmpty() ? RutaDiarioCierres() : fuente) + QStringLiteral(").")
           + FinEspera(motivoFallo);
}

QString MensajeDiarioCierresIlegible(const QString& motivo, const QString& motivoFallo)
{
    return QStringLiteral("No se puede leer el registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" (") + motivo
           + QStringLiteral("): sin él no se sabe si la base de datos de la caja es una copia anterior a cierres que esta caja ya"
                            " imprimió.")
           + FinEspera(motivoFallo);
}

QString MensajeDiarioCierresDeOtraCaja(const QString& sOtraCaja, const QString& motivoFallo)
{
    return QStringLiteral("El registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" solo tiene cierres de otra caja (")
           + sOtraCaja + QStringLiteral(", no la caja ") + Estado().psCaja.trimmed()
           + QStringLiteral(") y la base de datos de la caja es una copia repuesta: no se sabe si es anterior a cierres que esta"
                            " caja ya imprimió.")
           + FinEspera(motivoFallo);
}

std::optional<QString> MotivoEsperaCierre()
{
    if (IdentidadConciliada())
        return std::nullopt;
    // The back office answered and the reconciliation failed: each message says so,
    // with the reason.
    const QString fallo = AlcanceSinEsperar(Servidor::Logistica) == Alcance::Disponible ? UltimoFalloConciliacion() : QString();
    // A journal damaged counts as unreadable: what its damaged lines held is not known.
    QString motivoLectura;
    const std::optional<CierresImpresos> cierres = LeerCierresImpresos(&motivoLectura);
    if (!cierres || !cierres->sDano.isEmpty())
        return MensajeDiarioCierresIlegible(cierres ? cierres->sDano : motivoLectura, fallo);
    QString detalle;
    QString fuente;
    if (ArchivoAnteriorACierres(&detalle, &fuente))
        return MensajeCierreEnEspera(detalle, fallo, fuente);
    // A file the desk knows for a copy put back, beside the closings of another desk
    // only: nothing says which closings this desk printed after the copy.
    if (cierres->SoloDeOtraCaja() && CopiaRepuestaNotada())
        return MensajeDiarioCierresDeOtraCaja(cierres->sOtraCaja, fallo);
    return std::nullopt;
}

void CerrarRegistroFallosConciliacion()
{
    RegistroFallos& f = Fallos();
    if (f.nFallidos > 0)
        GrabarLog(QStringLiteral("La numeración de la caja terminó sin ponerse al día con el servidor: ") + TextoIntentos(f)
                  + QStringLiteral(" (el último: ") + f.ultimo + QStringLiteral(")."));
    f = RegistroFallos{};
}

void RegistrarConciliacionIdentidad()
{
    // The end of the program closes the count of the failures.
    static bool bAlTerminar = false;
    if (!bAlTerminar && QCoreApplication::instance()) {
        bAlTerminar = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { CerrarRegistroFallosConciliacion(); });
    }
    RegistrarConciliacion([] {
        clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
        return servidor && Reconciliar(*servidor, Estado().psCaja);
    });
    Cierre().PuedeCerrar = [] {
        // A closing that finds the back office answering catches up with it first:
        // one that has just come back, before its watcher looked again, is asked now
        // (a bounded wait, on a desk that has not caught up in this run).
        if (!IdentidadConciliada() && AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
            ComprobarServidor(Servidor::Logistica);
        Conciliar(Entrada::Paso);
        const std::optional<QString> espera = MotivoEsperaCierre();
        if (!espera)
            return true;
        Dialogos().Mensaje(*espera, IconoMensaje::Exclamacion);
        return false;
    };
}

} // namespace teskpos
