#include "reports/cash/igv_servicio.h"

#include "advance_sales/invoicing/registro_anticipo.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"

namespace teskpos {

namespace {

const QString kPatronMonto = QStringLiteral("###,###,##0.00");
const QString kRegla = RayaTicket(QLatin1Char('='));

// -- Service contained in the product lines of the live O/C operations.
const QString kSqlServicioParalelo = QStringLiteral(
    " SELECT SUM(((p.nProdCant * p.nProdPrecUnit) + (p.nProdCant * p.nProdPrecUnit * p.nDscto / 100.0))"
    " / (1 + (? + (p.nServicio / 100.0))) * (p.nServicio / 100.0)) AS Servicio"
    "   FROM OperacionParalelaProducto p, OperacionParalela o"
    "  WHERE p.cOperCode = o.cOperCode"
    "    AND +o.cOperTipo = 20 AND p.cProdCode <> 0"
    "    AND o.cOperCodeAnul = 0 ");

// -- IGV of the desk's live advance documents (back office), by kind, of the
// -- scope's condition that follows.
const QString kSqlDocumentosServidor = QStringLiteral(
    "SELECT TipoDoc, igv FROM venta01"
    " WHERE cCodCaja = ? AND TipoDoc IN ('01', '02') AND FechaAnulacion IS NULL");
// -- The open period's: at or above its watermark.
const QString kSqlPeriodoServidor = QStringLiteral(" AND cOperIdPeriodo >= CAST(? AS integer)");
// -- A day's: recorded that day on the desk's clock; those an earlier version
// -- wrote, issued that day.
const QString kSqlDiaServidor = QStringLiteral(
    " AND (dOperFech >= CAST(? AS timestamp) AND dOperFech < CAST(? AS timestamp)"
    "      OR dOperFech IS NULL AND fechaemision >= CAST(? AS date) AND fechaemision < CAST(? AS date))");
// -- With the desk's documents whose rows are owed (their kind, series, number
// -- and IGV in the VALUES rows), those the back office does not hold yet.
const QString kSqlConDebidos = QStringLiteral(
    " UNION ALL SELECT d.TipoDoc, d.igv FROM (VALUES %1) AS d (TipoDoc, cSerieDoc, NroDoc, igv)"
    " WHERE NOT EXISTS (SELECT 1 FROM venta01 v WHERE v.TipoDoc = d.TipoDoc AND v.cSerieDoc = d.cSerieDoc"
    "                   AND v.NroDoc = d.NroDoc AND v.cCodCaja = ?)");
const QString kFilaDebido = QStringLiteral("(?, ?, ?, CAST(? AS numeric))");

// -- The desk's documents an earlier version wrote without a period take one: the
// -- open period's (and its turn) from the first issue day of its documents on,
// -- -1 before (periods closed already).
const QString kSqlPeriodoAnteriores = QStringLiteral(
    "UPDATE venta01 SET cOperIdPeriodo = CASE WHEN fechaemision >= CAST(? AS date) THEN CAST(? AS integer) ELSE -1 END,"
    " cTurnoCodi = CASE WHEN fechaemision >= CAST(? AS date) THEN ? END"
    " WHERE cCodCaja = ? AND cOperIdPeriodo IS NULL AND TipoDoc IN ('01', '02')");
const QString kSqlPeriodoAnterioresSinZ = QStringLiteral(
    "UPDATE venta01 SET cOperIdPeriodo = CAST(? AS integer), cTurnoCodi = ?"
    " WHERE cCodCaja = ? AND cOperIdPeriodo IS NULL AND TipoDoc IN ('01', '02')");

// A sum read from a result: Null counts as 0.
double Numero(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    return ok ? numero : formato::Val(NuloACadena(valor));
}

// A query with the scope and, when asked, the turn after its conditions.
bool Consultar(const QString& base, QVariantList valores, const CondicionReporte& alcance,
               const std::optional<CondicionReporte>& turno, const QString& cola, clsRecordset& rs)
{
    QString sql = base + alcance.sql;
    valores += alcance.valores;
    if (turno) {
        sql += turno->sql;
        valores += turno->valores;
    }
    return DBAdmin().EjecutarConsulta(CnnLocal(), sql + cola, valores, rs);
}

// The documents of the desk an earlier version wrote without a period join the
// open period `periodo` (those issued from `desde` on; all of them when no Z was
// printed yet) or the periods closed before it.
bool PeriodoDeAnteriores(clsConexion& servidor, qint64 periodo, const std::optional<QDate>& desde)
{
    const QString caja = Estado().psCaja;
    const QString turno = Estado().psTurno.trimmed();
    const QVariant vTurno = turno.isEmpty() ? QVariant() : QVariant(turno);
    if (!desde)
        return DBAdmin().EjecutarSentencia(servidor, kSqlPeriodoAnterioresSinZ, {periodo, vTurno, caja}, true);
    const QString dia = desde->toString(QStringLiteral("yyyy-MM-dd"));
    return DBAdmin().EjecutarSentencia(servidor, kSqlPeriodoAnteriores, {dia, periodo, dia, vTurno, caja}, true);
}

// The desk's documents of the scope (and of the turn, when given) whose rows are
// still owed to the back office (the work that writes them keeps the whole
// document); std::nullopt when the works cannot be read (shown). Those of a work
// the previous version left carry no period: the open period they reach the back
// office in takes them.
std::optional<std::vector<DocumentoAnticipo>> DocumentosDebidos(const AlcanceReporte& alcance,
                                                                const std::optional<QString>& turno)
{
    const std::optional<QList<TrabajoPendiente>> trabajos = LeerTrabajosPendientes(kTrabajoDocumentoVentaFutura, true);
    if (!trabajos)
        return std::nullopt;
    const QString dia = alcance.diaServidor ? alcance.diaServidor->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    std::vector<DocumentoAnticipo> debidos;
    for (const TrabajoPendiente& t : *trabajos) {
        DocumentoAnticipo d = DocumentoDeDatos(t.datos);
        if (!d.cOperIdPeriodo || d.cCodCaja != Estado().psCaja || (turno && d.cTurnoCodi != *turno))
            continue;
        if (alcance.diaServidor ? d.dOperFech.left(10) == dia
                                : alcance.periodoServidor && *d.cOperIdPeriodo >= *alcance.periodoServidor)
            debidos.push_back(std::move(d));
    }
    return debidos;
}

// The IGV of the desk's advance documents of the scope (and of the turn, when
// given): the open period's, or a day's; those the back office holds and those
// whose rows it is still owed.
bool SumaServidor(clsConexion& servidor, const AlcanceReporte& alcance, const std::optional<QDate>& desde,
                  const std::optional<QString>& turno, SumasIGV& s)
{
    const QString caja = Estado().psCaja;
    QString sql = kSqlDocumentosServidor;
    QVariantList valores{caja};
    if (alcance.diaServidor) {
        const QDate dia = *alcance.diaServidor;
        const QString inicio = dia.toString(QStringLiteral("yyyy-MM-dd"));
        const QString fin = dia.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        sql += kSqlDiaServidor;
        valores << inicio << fin << inicio << fin;
    } else if (alcance.periodoServidor) {
        if (!PeriodoDeAnteriores(servidor, *alcance.periodoServidor, desde))
            return false;
        sql += kSqlPeriodoServidor;
        valores << *alcance.periodoServidor;
    } else {
        return false;
    }
    if (turno) {
        sql += QStringLiteral(" AND cTurnoCodi = ?");
        valores << *turno;
    }
    const std::optional<std::vector<DocumentoAnticipo>> debidos = DocumentosDebidos(alcance, turno);
    if (!debidos)
        return false;
    if (!debidos->empty()) {
        QStringList filas;
        for (const DocumentoAnticipo& d : *debidos) {
            filas << kFilaDebido;
            valores << d.TipoDoc << d.cSerieDoc << d.NroDoc << formato::NumeroATexto(d.Igv);
        }
        sql += kSqlConDebidos.arg(filas.join(QLatin1Char(',')));
        valores << caja;
    }
    sql = QStringLiteral("SELECT TipoDoc, SUM(igv) AS SumaIgv FROM (") + sql + QStringLiteral(") t GROUP BY TipoDoc");
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(servidor, sql, valores, rs))
        return false;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString tipo = NuloACadena(rs[QStringLiteral("TipoDoc")]);
        const QVariant suma = rs[QStringLiteral("SumaIgv")];
        if (tipo != QLatin1String("01") && tipo != QLatin1String("02"))
            continue;
        if (suma.isNull())
            throw ErrorReporte(QStringLiteral("Uso no válido de Null"));
        (tipo == QLatin1String("01") ? s.V1 : s.V2) = Numero(suma);
    }
    return true;
}

bool SumaParalela(const AlcanceReporte& alcance, const std::optional<QString>& turnoCifras, double& SP)
{
    clsRecordset rs;
    std::optional<CondicionReporte> turno;
    if (turnoCifras)
        turno = CondicionReporte{QStringLiteral(" AND o.cTurnoCodi = ?"), {*turnoCifras}};
    if (!Consultar(kSqlServicioParalelo, {Estado().pnIGV}, alcance.paralela, turno, {}, rs))
        return false;
    SP = rs.Vacio() ? 0 : Numero(rs[QStringLiteral("Servicio")]);
    return true;
}

QStringList Encabezado(const QString& titulo, double monto)
{
    return {kRegla, titulo, kRegla, LineaTotalIGV(monto)};
}

void Bloque(BufferReporte& buffer, const AlcanceReporte& alcance, const std::optional<QDate>& desde,
            const CifrasOperacion& cifras, short Impres)
{
    try {
        SumasIGV s = cifras.igv;
        {
            clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
            if (!servidor)
                return;
            if (!SumaServidor(*servidor, alcance, desde, cifras.turno, s))
                return;
        }
        buffer.AgregarLineas(LineasIGVServicio(s, Estado().psPorcServ));
        if (Impres != 2)
            return;
        double SP = 0;
        if (!SumaParalela(alcance, cifras.turno, SP))
            return;
        buffer.AgregarLineas(LineasServicioParalelo(SP, Estado().psPorcServ));
    } catch (const ErrorReporte& error) {
        MsgInfo(error.Descripcion());
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

// The pass of a block called on its own (a failed one has been shown: no lines).
std::optional<CifrasOperacion> LeerCifras(const AlcanceReporte& alcance, bool bParcial)
{
    try {
        return LeerCifrasOperacion(alcance, TurnoReporte(bParcial), Estado().pnIGV);
    } catch (const ErrorReporte&) {
        return std::nullopt;
    }
}

} // namespace

QString LineaTotalIGV(double monto)
{
    return QStringLiteral(" TOTAL    ") + formato::CampoMonto(monto, kPatronMonto, 29, QStringLiteral("*"));
}

QStringList LineasIGVServicio(const SumasIGV& s, const QString& sPorcServ)
{
    QStringList l;
    l << Encabezado(QStringLiteral("        IGV FACTURA        "), s.V1 + s.A1);
    l << Encabezado(QStringLiteral("        IGV BOLETA         "), s.A2 + s.V2);
    l << Encabezado(QStringLiteral("        TOTAL IGV          "), s.V1 + s.A1 + s.A2 + s.V2);
    l << Encabezado(QStringLiteral("     SERVICIOS ( ") + sPorcServ + QStringLiteral(" % )       "), s.S1 + s.S2);
    l << kRegla;
    return l;
}

QStringList LineasServicioParalelo(double SP, const QString& sPorcServ)
{
    QStringList l = Encabezado(QStringLiteral("     SERV PARALELO( ") + sPorcServ + QStringLiteral(" % )       "), SP);
    l << kRegla;
    return l;
}

void ReportesConsolidado(BufferReporte& buffer, bool bParcial, short Impres)
{
    CursorEspera espera;
    const AlcanceReporte alcance = AlcancePeriodoAbierto();
    if (const std::optional<CifrasOperacion> cifras = LeerCifras(alcance, bParcial))
        ReportesConsolidado(buffer, alcance, *cifras, Impres);
}

void ReportesConsolidadoFecha(BufferReporte& buffer, const QDate& pFecha, bool bParcial, short Impres)
{
    CursorEspera espera;
    const AlcanceReporte alcance = AlcanceDia(pFecha);
    if (const std::optional<CifrasOperacion> cifras = LeerCifras(alcance, bParcial))
        ReportesConsolidado(buffer, alcance, *cifras, Impres);
}

void ReportesConsolidado(BufferReporte& buffer, const AlcanceReporte& alcance, const CifrasOperacion& cifras,
                         short Impres)
{
    CursorEspera espera;
    std::optional<QDate> desde;
    if (!alcance.diaServidor) {
        bool ok = true;
        desde = DesdeDocumentosPeriodo(cifras.primeraVenta, ok);
        if (!ok)
            return;
    }
    Bloque(buffer, alcance, desde, cifras, Impres);
}

} // namespace teskpos
