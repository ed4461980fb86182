#include "sync/resumen_z1.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/alcance_reporte.h"

namespace teskpos {

namespace {

// -- The two parts of the summary, each reached through the period's scope ("+"
// -- keeps the indexes of the kinds, states and document kinds out of it). The
// -- desk of a row without one is this desk.
const QString kSqlResumenTickets = QStringLiteral(
    " SELECT COALESCE(o.cCajaCodi, ?) AS cCajaCodi, substr(o.dOperFech, 1, 10) AS dOperFech,"
    "        COALESCE(o.cAlmaCode, '') AS cAlmaCode, COALESCE(o.cDocTipo, '') AS cDocTipo, o.cProdCode AS cProdCode,"
    "        SUM(o.nProdCant) AS cant,"
    "        SUM((o.nProdCant * o.nProdPrecUnit) + (o.nProdCant * o.nProdPrecUnit) * o.nDscto / 100.0) AS precio"
    "   FROM Operacion o JOIN Producto p ON p.cProdCode = o.cProdCode AND p.cAlmaCode = o.cAlmaCode"
    "  WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0 ");
const QString kSqlResumenParalelas = QStringLiteral(
    " SELECT COALESCE(o.cCajaCodi, ?) AS cCajaCodi, substr(o.dOperFech, 1, 10) AS dOperFech,"
    "        COALESCE(d.cAlmaCode, '') AS cAlmaCode, COALESCE(o.cDocTipo, '') AS cDocTipo, d.cProdCode AS cProdCode,"
    "        SUM(d.nProdCant) AS cant,"
    "        SUM((d.nProdCant * d.nProdPrecUnit) + (d.nProdCant * d.nProdPrecUnit) * d.nDscto / 100.0) AS precio"
    "   FROM OperacionParalela o JOIN OperacionParalelaProducto d ON d.cOperCode = o.cOperCode"
    "        JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
    "  WHERE d.cProdCode <> 0 AND o.cOperCodeAnul = 0"
    "    AND ((+o.cEstado = '1' AND +o.cOperTipo IN (20, 21)) OR +o.cDocTipo = '11') ");
const QString kAgrupar = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5 ");

// -- Back office.
const QString kSqlCabeceraAbierta = QStringLiteral(
    "SELECT nidZ1 FROM TCABECERAZ1 WHERE cCajaCodi = ? AND nTipo = ? AND nidEstado = ? "
    "ORDER BY nidZ1 DESC LIMIT 1 FOR UPDATE");
const QString kSqlBorrarLineas = QStringLiteral("DELETE FROM TDETALLEZ1 WHERE nidZ1 = ?");
const QString kSqlNuevaCabecera = QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1(?, ?)");
const QString kSqlInsertarLinea = QStringLiteral(
    "INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto) "
    "VALUES (?, ?, CAST(? AS timestamp), ?, ?, ?, ?, ?)");
const QString kSqlPromediar = QStringLiteral("SELECT spr_promediar_montos_z1(?)");

const QString kSinCabecera = QStringLiteral("El servidor no devolvió el número de la cabecera Z1.");

// One transaction of the back office, rolled back unless confirmed.
class TransaccionLogistica {
public:
    explicit TransaccionLogistica(clsConexion& cnn) : cnn_(cnn) {}
    ~TransaccionLogistica()
    {
        if (activa_)
            cnn_.RollbackTrans();
    }
    TransaccionLogistica(const TransaccionLogistica&) = delete;
    TransaccionLogistica& operator=(const TransaccionLogistica&) = delete;

    bool Iniciar()
    {
        activa_ = cnn_.BeginTrans();
        if (!activa_)
            MsgInfo(cnn_.Bd().lastError().text() + QStringLiteral(" - BEGIN"));
        return activa_;
    }
    bool Confirmar()
    {
        activa_ = false;
        if (cnn_.CommitTrans())
            return true;
        MsgInfo(cnn_.Bd().lastError().text() + QStringLiteral(" - COMMIT"));
        cnn_.RollbackTrans();
        return false;
    }

private:
    clsConexion& cnn_;
    bool activa_ = false;
};

// The closing's header: the one an earlier attempt left open (its lines removed),
// or a new one. std::nullopt after the reason was shown.
std::optional<qint64> CabeceraZ1(clsConexion& cnn, const QString& caja, short iTipoCabecera)
{
    clsRecordset rs;
    const int tipo = iTipoCabecera;
    if (!DBAdmin().EjecutarConsulta(cnn, kSqlCabeceraAbierta, {caja, tipo, tipo}, rs))
        return std::nullopt;
    if (!rs.Vacio()) {
        const qint64 id = rs.Valor(0, QStringLiteral("nidZ1")).toLongLong();
        if (!DBAdmin().EjecutarSentencia(cnn, kSqlBorrarLineas, {id}, true))
            return std::nullopt;
        return id;
    }
    if (!DBAdmin().EjecutarConsulta(cnn, kSqlNuevaCabecera, {caja, tipo}, rs))
        return std::nullopt;
    const QString id = rs.Vacio() ? QString() : NuloACadena(rs.Valor(0, QStringLiteral("idZ1")));
    bool ok = false;
    const qint64 numero = id.toLongLong(&ok);
    if (!ok) {
        MsgInfo(kSinCabecera);
        return std::nullopt;
    }
    return numero;
}

} // namespace

std::optional<QList<LineaResumenZ1>> LeerResumenZ1()
{
    const AlcanceReporte alcance = AlcancePeriodoAbierto();
    const QString caja = Estado().psCaja;
    QVariantList valores{caja};
    valores += alcance.operacion.valores;
    valores << caja;
    valores += alcance.paralela.valores;
    const QString sql = kSqlResumenTickets + alcance.operacion.sql + kAgrupar + QStringLiteral(" UNION ALL")
                        + kSqlResumenParalelas + alcance.paralela.sql + kAgrupar + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5");
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    QList<LineaResumenZ1> lineas;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        LineaResumenZ1 l;
        l.sCaja = NuloACadena(rs.Valor(i, QStringLiteral("cCajaCodi")));
        l.dFecha = QDate::fromString(NuloACadena(rs.Valor(i, QStringLiteral("dOperFech"))), QStringLiteral("yyyy-MM-dd"));
        l.sAlmacen = NuloACadena(rs.Valor(i, QStringLiteral("cAlmaCode")));
        l.sDocTipo = NuloACadena(rs.Valor(i, QStringLiteral("cDocTipo")));
        l.nProducto = rs.Valor(i, QStringLiteral("cProdCode")).toLongLong();
        l.nCantidad = rs.Valor(i, QStringLiteral("cant")).toDouble();
        l.nMonto = rs.Valor(i, QStringLiteral("precio")).toDouble();
        lineas.append(l);
    }
    return lineas;
}

bool EnviarZ1(short iTipoCabecera)
{
    CursorEspera espera;
    const std::optional<QList<LineaResumenZ1>> resumen = LeerResumenZ1();
    if (!resumen)
        return false;
    for (const LineaResumenZ1& l : *resumen) {
        if (!l.dFecha.isValid()) {
            MsgInfo(QStringLiteral("Una operación del periodo no tiene una fecha válida; no se envió el resumen Z1."));
            return false;
        }
    }
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return false;

    TransaccionLogistica transaccion(*cnn);
    if (!transaccion.Iniciar())
        return false;
    const std::optional<qint64> id = CabeceraZ1(*cnn, Estado().psCaja.trimmed(), iTipoCabecera);
    if (!id)
        return false;
    for (const LineaResumenZ1& l : *resumen) {
        if (!DBAdmin().EjecutarSentencia(*cnn, kSqlInsertarLinea,
                                         {*id, l.sCaja, l.dFecha.toString(QStringLiteral("yyyy-MM-dd")), l.sAlmacen,
                                          l.sDocTipo, QString::number(l.nProducto), l.nCantidad, l.nMonto},
                                         true))
            return false;
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPromediar, {*id}, rs))
        return false;
    if (!transaccion.Confirmar())
        return false;
    Estado().psIdZ1 = QString::number(*id);
    return true;
}

void RegistrarResumenZ1()
{
    Cierre().EnviarZ1 = [](IVentanaPrincipal&) { return EnviarZ1(-1); };
}

} // namespace teskpos
