#include "reports/cash/igv_servicio.h"

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "sales/comun/numeracion_documentos.h"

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

// -- IGV of the desk's live advance documents (back office): its facturas and
// boletas in the series the desk numbers them in.
const QString kSqlIGVServidor = QStringLiteral(
    "SELECT TipoDoc, SUM(igv) AS SumaIgv FROM venta01"
    " WHERE cCodCaja = ? AND ((TipoDoc = '01' AND cSerieDoc = ?) OR (TipoDoc = '02' AND cSerieDoc = ?))"
    "   AND FechaAnulacion IS NULL");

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

// The issue date of a document is a day (its time, if any, is midnight): the
// documents are taken by day, the range on the column itself so that its index
// serves.
bool SumaServidor(clsConexion& servidor, const AlcanceReporte& alcance, const std::optional<QDate>& desde,
                  SumasIGV& s)
{
    const QString caja = Estado().psCaja;
    const std::optional<QString> serieFactura = SerieDelTipo(kDocFactura, caja.trimmed());
    const std::optional<QString> serieBoleta = SerieDelTipo(kDocBoleta, caja.trimmed());
    if (!serieFactura || !serieBoleta)
        return false;
    const QString kDia = QStringLiteral("yyyy-MM-dd");
    QString sql = kSqlIGVServidor;
    QVariantList valores{caja, *serieFactura, *serieBoleta};
    if (alcance.diaServidor) {
        sql += QStringLiteral(" AND fechaemision >= CAST(? AS date) AND fechaemision < CAST(? AS date)");
        valores << alcance.diaServidor->toString(kDia) << alcance.diaServidor->addDays(1).toString(kDia);
    } else if (desde) {
        sql += QStringLiteral(" AND fechaemision >= CAST(? AS date)");
        valores << desde->toString(kDia);
    }
    sql += QStringLiteral(" GROUP BY TipoDoc");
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
            if (!SumaServidor(*servidor, alcance, desde, s))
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
