#include "reports/cash/igv_servicio.h"

#include <algorithm>

#include "advance_sales/invoicing/registro_anticipo.h"
#include "core/anticipos_contados.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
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

// -- The desk's live advance documents (back office) of the scope's condition
// -- that follows.
const QString kSqlDocumentosServidor = QStringLiteral(
    "SELECT TipoDoc, cSerieDoc, NroDoc, igv FROM venta01"
    " WHERE cCodCaja = ? AND TipoDoc IN ('01', '02') AND FechaAnulacion IS NULL");
// -- The open period's: those no Z of the desk counted yet (nIdZ) ...
const QString kSqlSinZServidor = QStringLiteral(" AND nIdZ IS NULL");
// -- ... nor noted by the desk as counted by one (the VALUES rows: kind, series
// -- and number), its mark not on the back office yet.
const QString kSqlSinNotados = QStringLiteral(
    " AND NOT EXISTS (SELECT 1 FROM (VALUES %1) AS n (TipoDoc, cSerieDoc, NroDoc) WHERE n.TipoDoc = venta01.TipoDoc"
    "                 AND n.cSerieDoc = venta01.cSerieDoc AND n.NroDoc = venta01.NroDoc)");
const QString kFilaNotado = QStringLiteral("(CAST(? AS varchar), CAST(? AS varchar), CAST(? AS varchar))");
// -- A day's: recorded that day on the desk's clock; those an earlier version
// -- wrote, issued that day.
const QString kSqlDiaServidor = QStringLiteral(
    " AND (dOperFech >= CAST(? AS timestamp) AND dOperFech < CAST(? AS timestamp)"
    "      OR dOperFech IS NULL AND fechaemision >= CAST(? AS date) AND fechaemision < CAST(? AS date))");
// -- With the desk's documents whose rows are owed (their kind, series, number
// -- and IGV in the VALUES rows), those the back office does not hold yet.
const QString kSqlConDebidos = QStringLiteral(
    " UNION ALL SELECT d.TipoDoc, d.cSerieDoc, d.NroDoc, d.igv"
    " FROM (VALUES %1) AS d (TipoDoc, cSerieDoc, NroDoc, igv)"
    " WHERE NOT EXISTS (SELECT 1 FROM venta01 v WHERE v.TipoDoc = d.TipoDoc AND v.cSerieDoc = d.cSerieDoc"
    "                   AND v.NroDoc = d.NroDoc AND v.cCodCaja = ?)");
const QString kFilaDebido = QStringLiteral("(CAST(? AS varchar), CAST(? AS varchar), CAST(? AS varchar), CAST(? AS numeric))");

// -- The desk's documents the versions before the mark counted (the upgrade's
// -- note, core/anticipos_contados.h) take the mark of a Z that did not mark
// -- them: those of a period before the open one then, and of those written
// -- without a period the ones issued before the first day the last Z then did
// -- not count (none without that day).
const QString kSqlMarcarAnteriores = QStringLiteral(
    "UPDATE venta01 SET nIdZ = 0, cOperIdPeriodo = COALESCE(cOperIdPeriodo, -1)"
    " WHERE cCodCaja = ? AND TipoDoc IN ('01', '02') AND nIdZ IS NULL"
    "   AND (cOperIdPeriodo < CAST(? AS integer) OR cOperIdPeriodo IS NULL AND fechaemision < CAST(? AS date))");
// -- Those still without a period join the open one (and its current turn).
const QString kSqlPeriodoAnteriores = QStringLiteral(
    "UPDATE venta01 SET cOperIdPeriodo = CAST(? AS integer), cTurnoCodi = ?"
    " WHERE cCodCaja = ? AND cOperIdPeriodo IS NULL AND nIdZ IS NULL AND TipoDoc IN ('01', '02')");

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

// The desk's documents the versions before the mark wrote (core/anticipos_contados.h):
// those they counted take the mark, those still without a period join the open
// period `periodo`. A failure shows nothing: the block goes on without the back
// office.
bool MarcarAnteriores(clsConexion& servidor, qint64 periodo, const std::optional<NotaAnteriores>& nota)
{
    const QString caja = Estado().psCaja;
    if (nota) {
        const QVariant desde = nota->desde ? QVariant(nota->desde->toString(QStringLiteral("yyyy-MM-dd")))
                                           : QVariant(QMetaType(QMetaType::QString));
        if (!DBAdmin().EjecutarSentencia(servidor, kSqlMarcarAnteriores, {caja, nota->periodo, desde}, false))
            return false;
    }
    const QString turno = Estado().psTurno.trimmed();
    const QVariant vTurno = turno.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(turno);
    return DBAdmin().EjecutarSentencia(servidor, kSqlPeriodoAnteriores, {periodo, vTurno, caja}, false);
}

// The desk's documents of the scope (and of the turn, when given) whose rows are
// still owed to the back office (the work that writes them keeps the whole
// document); std::nullopt when the works cannot be read (shown). The open
// period's are those no Z counted: not noted as counted (`notados`), nor of a
// period the versions before the mark closed (`nota`). Those of a work the
// previous version left carry no period: they count once their rows are written.
std::optional<std::vector<DocumentoAnticipo>> DocumentosDebidos(const AlcanceReporte& alcance,
                                                                const std::optional<QString>& turno,
                                                                const std::vector<AnticipoContado>& notados,
                                                                const std::optional<NotaAnteriores>& nota)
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
        if (alcance.diaServidor) {
            if (d.dOperFech.left(10) == dia)
                debidos.push_back(std::move(d));
            continue;
        }
        if (nota && *d.cOperIdPeriodo < nota->periodo)
            continue;
        const DocumentoContado este{d.TipoDoc, d.cSerieDoc, d.NroDoc};
        if (std::any_of(notados.begin(), notados.end(), [&este](const AnticipoContado& n) { return n.documento == este; }))
            continue;
        debidos.push_back(std::move(d));
    }
    return debidos;
}

// Adds a document's IGV to its kind's sum.
void Sumar(SumasIGV& s, const QString& tipo, double igv)
{
    if (tipo == QLatin1String("01"))
        s.V1 = formato::Redondear(s.V1 + igv, 2);
    else if (tipo == QLatin1String("02"))
        s.V2 = formato::Redondear(s.V2 + igv, 2);
}

// The IGV of the desk's advance documents of the scope (and of the turn, when
// given): the open period's (no Z counted them), or a day's; those the back
// office holds and those whose rows it is still owed. Without the back office
// (`servidor` null, the open period only), those the desk owes. The documents
// summed go to `contados`.
bool SumaAnticipos(clsConexion* servidor, const AlcanceReporte& alcance, const std::optional<QString>& turno, SumasIGV& s,
                   std::vector<DocumentoContado>& contados)
{
    const QString caja = Estado().psCaja;
    std::vector<AnticipoContado> notados;
    std::optional<NotaAnteriores> nota;
    if (!alcance.diaServidor) {
        if (!alcance.periodoServidor)
            return false;
        bool ok = true;
        nota = LeerNotaAnteriores(ok);
        if (!ok)
            return false;
        if (servidor && !MarcarAnteriores(*servidor, *alcance.periodoServidor, nota))
            return false;
        std::optional<std::vector<AnticipoContado>> leidos = AnticiposContados();
        if (!leidos)
            return false;
        notados = std::move(*leidos);
    }
    const std::optional<std::vector<DocumentoAnticipo>> debidos = DocumentosDebidos(alcance, turno, notados, nota);
    if (!debidos)
        return false;
    if (!servidor) {
        for (const DocumentoAnticipo& d : *debidos) {
            Sumar(s, d.TipoDoc, formato::Redondear(d.Igv, 2));
            contados.push_back({d.TipoDoc, d.cSerieDoc, d.NroDoc});
        }
        return true;
    }
    QString sql = kSqlDocumentosServidor;
    QVariantList valores{caja};
    if (alcance.diaServidor) {
        const QDate dia = *alcance.diaServidor;
        const QString inicio = dia.toString(QStringLiteral("yyyy-MM-dd"));
        const QString fin = dia.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        sql += kSqlDiaServidor;
        valores << inicio << fin << inicio << fin;
    } else {
        sql += kSqlSinZServidor;
        if (!notados.empty()) {
            QStringList filas;
            for (const AnticipoContado& n : notados) {
                filas << kFilaNotado;
                valores << n.documento.TipoDoc << n.documento.cSerieDoc << n.documento.NroDoc;
            }
            sql += kSqlSinNotados.arg(filas.join(QLatin1Char(',')));
        }
    }
    if (turno) {
        sql += QStringLiteral(" AND cTurnoCodi = ?");
        valores << *turno;
    }
    if (!debidos->empty()) {
        QStringList filas;
        for (const DocumentoAnticipo& d : *debidos) {
            filas << kFilaDebido;
            valores << d.TipoDoc << d.cSerieDoc << d.NroDoc << formato::NumeroATexto(d.Igv);
        }
        sql += kSqlConDebidos.arg(filas.join(QLatin1Char(',')));
        valores << caja;
    }
    // The open period's block goes on without the back office when its read
    // fails (Bloque): nothing is shown then. A day's needs it.
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*servidor, sql, valores, rs, alcance.diaServidor.has_value()))
        return false;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString tipo = NuloACadena(rs[QStringLiteral("TipoDoc")]);
        const QVariant igv = rs[QStringLiteral("igv")];
        if (tipo != QLatin1String("01") && tipo != QLatin1String("02"))
            continue;
        if (igv.isNull())
            throw ErrorReporte(QStringLiteral("Uso no válido de Null"));
        Sumar(s, tipo, Numero(igv));
        contados.push_back({tipo, NuloACadena(rs[QStringLiteral("cSerieDoc")]), NuloACadena(rs[QStringLiteral("NroDoc")])});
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

void Bloque(BufferReporte& buffer, const AlcanceReporte& alcance, const CifrasOperacion& cifras, short Impres,
            std::vector<DocumentoContado>* contados)
{
    try {
        SumasIGV s = cifras.igv;
        {
            // The open period's block goes on without the back office (the
            // closing's Z): the desk's own rows and the documents it owes. A day's
            // needs it.
            const bool bPeriodo = !alcance.diaServidor;
            clsConexion* servidor = ConexionServidor(Servidor::Logistica, !bPeriodo);
            if (!servidor && !bPeriodo)
                return;
            std::vector<DocumentoContado> sumados;
            if (!SumaAnticipos(servidor, alcance, cifras.turno, s, sumados)) {
                // A back office that stops answering halfway (its read fails or
                // times out) leaves the open period's block as without it.
                if (!servidor || !bPeriodo)
                    return;
                GrabarLog(QStringLiteral("El bloque de IGV del reporte se hizo sin el servidor central, que no respondió: ")
                          + DBAdmin().UltimoError());
                s = cifras.igv;
                sumados.clear();
                if (!SumaAnticipos(nullptr, alcance, cifras.turno, s, sumados))
                    return;
            }
            if (contados)
                *contados = std::move(sumados);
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
                         short Impres, std::vector<DocumentoContado>* contados)
{
    CursorEspera espera;
    Bloque(buffer, alcance, cifras, Impres, contados);
}

} // namespace teskpos
