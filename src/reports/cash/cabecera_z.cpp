/*
 * Reads and advances the Z1 counter and stores the snapshot of a closing. GrabarZ1Impreso drives
 * the writing: first the counter in _Tmp1, then the _Tmp row, then GrabarInstantaneaZ1 with its
 * header and detail lines. That order matters, because the header insert copies Imac from _Tmp1
 * after this report's amount has been added. AnotarUltimoZ1Impreso reads the stored snapshot back
 * for the journal, and LeerFigurasPeriodo works out a period's figures from its rows without
 * writing anything.
 */
#include "reports/cash/cabecera_z.h"

#include <QSqlError>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/sqltexto.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/ejecucion_reporte.h"

namespace teskpos {

namespace {

const QString kSqlNumeroZ1 = QStringLiteral("SELECT idz + 1 AS cod, maxid, Imac FROM _Tmp1 WHERE prn = 2");

const QString kSqlSiguienteIdZ = QStringLiteral("SELECT COALESCE(MAX(IdZ), 0) + 1 AS IdZ FROM CabeceraZ");
// The period's first ids: the watermarks of the last closing; before any, the
// last closed rows (the watermarks the cash opening would store).
const QString kSqlInicioPeriodo = QStringLiteral("SELECT cOperId, cOperIdP FROM Configuracion");
const QString kSqlUltimaCerrada = QStringLiteral(
    "SELECT COALESCE(MAX(cOperID), 0) AS Ini FROM Operacion WHERE cOperFlagAbierto = 0");
const QString kSqlUltimaParalelaCerrada = QStringLiteral(
    "SELECT COALESCE(MAX(cOperCode), 0) AS Ini FROM OperacionParalela WHERE cOperFlagAbierto = 0");
const QString kSqlFinOperacion = QStringLiteral("SELECT COALESCE(MAX(cOperID), 0) AS Fin FROM Operacion");
const QString kSqlFinParalela = QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) AS Fin FROM OperacionParalela");

// Fifteen columns but fourteen bound values: nAcumuladoZ1 comes from the subquery, so the value
// list in GrabarInstantaneaZ1 ends with the opening dollars.
const QString kSqlInsertarCabecera = QStringLiteral(
    "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, "
    "cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, nImporApertSol, nImporApertDol, nAcumuladoZ1) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT Imac FROM _Tmp1 WHERE prn = 2))");
// The last snapshot, for the journal of closings.
const QString kSqlUltimaInstantanea = QStringLiteral(
    "SELECT IdZ, CodigoRep, COALESCE(nAcumuladoZ1, 0) AS nAcumuladoZ1, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin"
    " FROM CabeceraZ WHERE IdZ = (SELECT MAX(IdZ) FROM CabeceraZ)");
const QString kSqlInsertarDetalle = QStringLiteral(
    "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES (?, ?, ?, ?, ?, ?)");

// The first column of a one-row query; std::nullopt when it failed (shown).
std::optional<QVariant> Valor(const QString& sql, const QString& columna)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return std::nullopt;
    // An empty result gives a null QVariant, which callers can tell from the std::nullopt of a
    // failed query.
    return rs.Vacio() ? QVariant() : rs.Valor(0, columna);
}

// A watermark of Configuracion, or the last closed row when it is empty.
std::optional<qint64> InicioPeriodo(const QVariant& marca, const QString& sqlSinMarca)
{
    // A stored 0 is not empty and is used as it stands. The extra query runs just for a missing
    // watermark.
    if (!NuloACadena(marca).isEmpty())
        return marca.toLongLong();
    const std::optional<QVariant> ini = Valor(sqlSinMarca, QStringLiteral("Ini"));
    if (!ini)
        return std::nullopt;
    return ini->toLongLong();
}

} // namespace

NumeroZ1 LeerNumeroZ1()
{
    const clsRecordset rs = ConsultarReporte(kSqlNumeroZ1);
    NumeroZ1 n;
    if (rs.Vacio())
        return n;
    const QVariant cod = rs.Valor(0, QStringLiteral("cod"));
    const QVariant maxid = rs.Valor(0, QStringLiteral("maxid"));
    const qint64 siguiente = cod.isNull() ? 1 : cod.toLongLong();
    // With maxid 9999, idz 41 gives 42, while idz 9999 gives 10000, which is past the limit and
    // becomes 1. A null idz makes cod null and also starts at 1. A null maxid sets no upper limit.
    n.nCodigo = static_cast<qint32>((!maxid.isNull() && siguiente > maxid.toLongLong()) || siguiente < 1 ? 1 : siguiente);
    n.nAcumulado = NumeroReporte(rs.Valor(0, QStringLiteral("Imac")));
    return n;
}

QString LineaCodigoZ1(qint32 nCodigo)
{
    // Six zeros go in front and the last six characters are kept: 42 becomes "00000042" and then
    // "000042".
    return QStringLiteral("Código Rep. Z1: ") + (QStringLiteral("000000") + QString::number(nCodigo)).right(6);
}

bool GrabarInstantaneaZ1(const InstantaneaZ1& i)
{
    clsConexion& local = CnnLocal();
    // Every read comes before the first insert, so a failed read returns with nothing written by
    // this function.
    const std::optional<QVariant> idZ = Valor(kSqlSiguienteIdZ, QStringLiteral("IdZ"));
    if (!idZ)
        return false;
    clsRecordset marcas;
    if (!DBAdmin().EjecutarConsulta(local, kSqlInicioPeriodo, marcas))
        return false;
    const std::optional<qint64> ini =
        InicioPeriodo(marcas.Vacio() ? QVariant() : marcas.Valor(0, QStringLiteral("cOperId")), kSqlUltimaCerrada);
    if (!ini)
        return false;
    const std::optional<qint64> iniP =
        InicioPeriodo(marcas.Vacio() ? QVariant() : marcas.Valor(0, QStringLiteral("cOperIdP")), kSqlUltimaParalelaCerrada);
    if (!iniP)
        return false;
    // The ends are the largest ids at this moment, whether their rows are open or closed. Run in
    // the same transaction as the counter, they belong to the report being counted.
    const std::optional<QVariant> fin = Valor(kSqlFinOperacion, QStringLiteral("Fin"));
    if (!fin)
        return false;
    const std::optional<QVariant> finP = Valor(kSqlFinParalela, QStringLiteral("Fin"));
    if (!finP)
        return false;
    const qint64 nIdZ = idZ->toLongLong();
    if (!DBAdmin().EjecutarSentencia(local, kSqlInsertarCabecera,
                                     {nIdZ, i.sCaja, i.nCantidadTotal, i.nMontoTotal,
                                      i.dFecha.toString(QStringLiteral("yyyy-MM-dd")), i.sRangoBoleta, i.sRangoFactura,
                                      i.sCodigoRep, *ini, fin->toLongLong(), *iniP,
                                      finP->toLongLong(), i.apertura.nSoles, i.apertura.nDolares},
                                     true))
        return false;
    // Items are numbered from 1 in list order. A failure here leaves the header and earlier lines
    // inserted, so whoever owns the transaction has to roll back.
    int nItem = 0;
    for (const ProductoX1Z1& p : i.detalle) {
        if (!DBAdmin().EjecutarSentencia(local, kSqlInsertarDetalle,
                                         {nIdZ, i.sCaja, ++nItem, p.nCodigo, p.sDescripcion, p.nCantidad}, true))
            return false;
    }
    return true;
}

bool GrabarZ1Impreso(const Z1Impreso& z)
{
    clsConexion& local = CnnLocal();
    // Inside the caller's transaction (the report kept for printing), or one of its own.
    const bool bPropia = !local.EnTransaccion();
    if (bPropia && !local.BeginTrans()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la transacción local: ") + local.ErrorTransaccion().text());
        return false;
    }
    bool ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("UPDATE _Tmp1 SET idz = ?, Imac = Imac + ? WHERE prn = 2"),
                                          {z.nCodigo, z.nMontoTotal}, true);
    // No row updated means printer 2 has no counter yet. It is then created with this report as
    // its start: number 1 and amount 150 give idz 1 and Imac 150.
    if (ok && local.FilasAfectadas() == 0)
        ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("INSERT INTO _Tmp1 (prn, idz, Imac) VALUES (2, ?, ?)"),
                                         {z.nCodigo, z.nMontoTotal}, true);
    if (ok)
        ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (?, ?, ?, 2)"),
                                         {z.nCodigo, z.nMontoTotal, z.sFecha}, true);
    if (ok)
        ok = GrabarInstantaneaZ1(z.instantanea);
    // In a caller's transaction nothing is committed or rolled back here. On false the caller must
    // undo the steps that did succeed.
    if (!bPropia)
        return ok;
    if (ok && !local.CommitTrans()) {
        MsgInfo(local.ErrorTransaccion().text());
        ok = false;
    }
    // A failed commit also arrives here, as ok was set to false above.
    if (!ok)
        local.RollbackTrans();
    return ok;
}

void AnotarUltimoZ1Impreso()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlUltimaInstantanea, {}, rs, false) || rs.Vacio())
        return;
    const QString codigo = NuloACadena(rs[QStringLiteral("CodigoRep")]);
    // The number is what follows the last blank of the code line: "Código Rep. Z1: 000042" gives
    // 42. Without a blank, lastIndexOf returns -1 and the whole text is converted.
    AnotarZ1Impreso(rs[QStringLiteral("IdZ")].toLongLong(), codigo.mid(codigo.lastIndexOf(QLatin1Char(' ')) + 1).toLongLong(),
                    rs[QStringLiteral("nAcumuladoZ1")].toDouble(), rs[QStringLiteral("cOperIdIni")].toLongLong(),
                    rs[QStringLiteral("cOperIdFin")].toLongLong(), rs[QStringLiteral("cOperIdPIni")].toLongLong(),
                    rs[QStringLiteral("cOperIdPFin")].toLongLong());
}

std::optional<FigurasPeriodo> LeerFigurasPeriodo(qint64 ini, qint64 fin, qint64 iniP, qint64 finP)
{
    try {
        const AlcanceReporte alcance = AlcanceRangos(ini, fin, iniP, finP);
        // No turn is passed, so the figures cover the whole period, and the IGV rate is the one in
        // Estado() now.
        const CifrasOperacion cifras = LeerCifrasOperacion(alcance, std::nullopt, Estado().pnIGV);
        const FigurasReporteX1Z1 f = FigurasReporteX1Z1De(cifras, alcance, true, AperturaCaja{}, nullptr);
        FigurasPeriodo p;
        p.nCantidadTotal = f.nTotalItems;
        p.nMontoTotal = f.nTotalMonto;
        // This total comes straight from the figures read, whereas nMontoTotal is the one worked
        // out for the X1 and Z1 reports.
        p.nMontoVentas = cifras.nMontoVentas;
        p.sRangoBoleta = f.RangoBoleta();
        p.sRangoFactura = f.RangoFactura();
        p.detalle = f.productos;
        return p;
    } catch (const ErrorReporte&) {
        return std::nullopt;
    }
}

} // namespace teskpos
