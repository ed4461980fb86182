/*
 * Totals the product lines of the desk's open period, stores them as work owed, and writes them to
 * the back office under a header found by the closing's key. EnviarZ1 records the work and tries
 * it at once; EnviarResumenZ1Pendiente carries it out from the stored JSON rather than the tables,
 * so a late send keeps the recorded figures. RegistrarCierreCabeceraZ1 later marks that same work
 * to go closed, or records a separate one for CerrarCabeceraZ1Pendiente. The key from
 * ClaveDeAlcance ties these steps together and must come out the same in each. RegistrarResumenZ1
 * has to run first, since it installs the closing's hooks and the executors.
 */
#include "sync/resumen_z1.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/transaccion_local.h"
#include "core/transaccion_trabajo.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/alcance_reporte.h"
#include "core/conciliacion.h"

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
// The WHERE is left open for the scope's conditions. As in the ticket part, nDscto is added as a
// percentage: 2 units at 10 with nDscto -10 give 20 + 20 * -10 / 100 = 18, and with nDscto 10 they
// give 22.
const QString kSqlResumenParalelas = QStringLiteral(
    " SELECT COALESCE(o.cCajaCodi, ?) AS cCajaCodi, substr(o.dOperFech, 1, 10) AS dOperFech,"
    "        COALESCE(d.cAlmaCode, '') AS cAlmaCode, COALESCE(o.cDocTipo, '') AS cDocTipo, d.cProdCode AS cProdCode,"
    "        SUM(d.nProdCant) AS cant,"
    "        SUM((d.nProdCant * d.nProdPrecUnit) + (d.nProdCant * d.nProdPrecUnit) * d.nDscto / 100.0) AS precio"
    "   FROM OperacionParalela o JOIN OperacionParalelaProducto d ON d.cOperCode = o.cOperCode"
    "        JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
    "  WHERE d.cProdCode <> 0 AND o.cOperCodeAnul = 0"
    "    AND ((+o.cEstado = '1' AND +o.cOperTipo IN (20, 21)) OR +o.cDocTipo = '11') ");
// The positions stand for the first five selected expressions, so both SELECTs must keep them in
// the same order. Grouping comes after COALESCE: a row without a desk and a row with this desk's
// code fall into one group.
const QString kAgrupar = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5 ");

// -- The closing's own key: its desk and the first row of its period.
const QString kSqlPrimeraFila = QStringLiteral(
    "SELECT o.cOperID AS cOperID, o.dOperFech AS dOperFech FROM Operacion o WHERE 1 = 1 ");
// The lowest cOperID of the scope is the period's first row; without the order, LIMIT 1 could
// return a different row each time and the key would change.
const QString kOrdenPrimeraFila = QStringLiteral(" ORDER BY o.cOperID LIMIT 1");

// -- Back office.
const QString kSqlCabeceraDelCierre = QStringLiteral(
    "SELECT nidZ1, nidEstado FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cClave = ? FOR UPDATE");
const QString kSqlNuevaCabecera = QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1(?, ?)");
const QString kSqlClaveCabecera = QStringLiteral("UPDATE TCABECERAZ1 SET cClave = ? WHERE nidZ1 = ?");
const QString kSqlBorrarLineas = QStringLiteral("DELETE FROM TDETALLEZ1 WHERE nidZ1 = ?");
const QString kSqlInsertarLinea = QStringLiteral(
    "INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto) "
    "VALUES (?, ?, CAST(? AS timestamp), ?, ?, ?, ?, ?)");
const QString kSqlPromediar = QStringLiteral("SELECT spr_promediar_montos_z1(?)");
// The state condition makes this touch an open header alone; one that is already closed keeps its
// state.
const QString kSqlCerrarCabecera = QStringLiteral("UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidZ1 = ? AND nidEstado = -1");
// This closing's header, and the desk's headers left open by closings that sent
// their summary before headers carried a key.
const QString kSqlCerrarCabeceras = QStringLiteral(
    "UPDATE TCABECERAZ1 SET nidEstado = 0"
    " WHERE cCajaCodi = ? AND nidEstado = -1 AND (cClave = ? OR cClave IS NULL)");

const QString kSinCabecera = QStringLiteral("El servidor no devolvió el número de la cabecera Z1.");
const QString kFechaInvalida =
    QStringLiteral("Una operación del periodo no tiene una fecha válida; no se envió el resumen Z1.");

// The names written here are the ones EnviarResumenZ1Pendiente reads back, so both must change
// together, and works already stored still carry the old ones. The product goes as text because a
// double holds whole numbers exactly only up to 2^53.
QJsonObject LineaAJson(const LineaResumenZ1& l)
{
    return {{QStringLiteral("caja"), l.sCaja},
            {QStringLiteral("fecha"), l.dFecha.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("almacen"), l.sAlmacen},
            {QStringLiteral("doc"), l.sDocTipo},
            {QStringLiteral("producto"), QString::number(l.nProducto)},
            {QStringLiteral("cantidad"), l.nCantidad},
            {QStringLiteral("monto"), l.nMonto}};
}

// The summary's work: what it was recorded with, and whether the closing has
// reached its step 5 (its header then goes closed).
QJsonObject DatosResumen(const QString& caja, short iTipoCabecera, const QList<LineaResumenZ1>& lineas)
{
    QJsonArray filas;
    for (const LineaResumenZ1& l : lineas)
        filas.append(LineaAJson(l));
    return {{QStringLiteral("caja"), caja},
            {QStringLiteral("tipo"), iTipoCabecera},
            {QStringLiteral("lineas"), filas},
            {QStringLiteral("cerrar"), false}};
}

// Records a work owed, in place of one of the same kind and key.
bool Registrar(const QString& tipo, const QString& clave, const QJsonObject& datos)
{
    // The old work is removed first so that one remains per kind and key. The caller's local
    // transaction has to cover both calls, or a failed second one would lose the work that was
    // removed.
    return QuitarTrabajoPendiente(tipo, clave) && RegistrarTrabajoPendiente(tipo, clave, datos);
}

} // namespace

std::optional<QList<LineaResumenZ1>> LeerResumenZ1()
{
    return LeerResumenZ1(AlcancePeriodoAbierto());
}

// Joins both parts in one query and turns each grouped row into a LineaResumenZ1. An empty period
// gives an empty list, which callers must tell apart from std::nullopt, a failed query.
std::optional<QList<LineaResumenZ1>> LeerResumenZ1(const AlcanceReporte& alcance)
{
    const QString caja = Estado().psCaja;
    // The values follow the order of the placeholders in the joined text: desk, ticket scope,
    // desk, parallel scope. With two values in each scope the list holds six, the desk being the
    // first and the fourth.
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
        // A text that is not yyyy-MM-dd gives an invalid QDate here instead of an error; EnviarZ1
        // checks for it before recording.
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

namespace {
// Declared ahead because ClaveCierreZ1 calls it before its body appears. The unnamed namespace
// blocks of one source file are the same namespace, so this is the function defined below.
std::optional<QString> ClaveDeAlcance(const AlcanceReporte& alcance);
} // namespace

std::optional<QString> ClaveCierreZ1()
{
    return ClaveDeAlcance(AlcancePeriodoAbierto());
}

namespace {

// The key of a closing whose period is `alcance`: its desk, its first row and the
// row's date.
std::optional<QString> ClaveDeAlcance(const AlcanceReporte& alcance)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlPrimeraFila + alcance.operacion.sql + kOrdenPrimeraFila,
                                    alcance.operacion.valores, rs))
        return std::nullopt;
    // A period without ticket rows still gets a key, with row 0 and no date: desk 3 gives "3-0-".
    QString fecha = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("dOperFech")]);
    // Keeping just the digits makes the key independent of the separators in the stored date. Desk
    // 3 with first row 1520 gives "3-1520-" followed by the digits of that row's date and time.
    fecha.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return Estado().psCaja.trimmed() + QLatin1Char('-')
           + (rs.Vacio() ? QStringLiteral("0") : NuloACadena(rs[QStringLiteral("cOperID")])) + QLatin1Char('-') + fecha;
}

} // namespace

bool EnviarZ1(short iTipoCabecera, const std::function<bool()>& alGrabar)
{
    CursorEspera espera;
    const std::optional<QList<LineaResumenZ1>> resumen = LeerResumenZ1();
    if (!resumen)
        return false;
    // The whole summary is checked before anything is recorded, so one row with a bad date stops
    // the step with nothing stored.
    for (const LineaResumenZ1& l : *resumen) {
        if (!l.dFecha.isValid()) {
            MsgInfo(kFechaInvalida);
            return false;
        }
    }
    const std::optional<QString> clave = ClaveCierreZ1();
    if (!clave)
        return false;
    {
        // The block ends the local transaction before the sending below, so the back office is not
        // contacted while it is open.
        TransaccionLocal transaccion(QStringLiteral("grabación del resumen Z1"));
        // The order matters: alGrabar runs after the work is recorded and before the commit, so
        // the summary and the closing's next step are stored together or not at all. An empty
        // alGrabar is skipped.
        if (!transaccion.Iniciar()
            || !Registrar(kTrabajoResumenZ1, *clave, DatosResumen(Estado().psCaja.trimmed(), iTipoCabecera, *resumen))
            || (alGrabar && !alGrabar()) || !transaccion.Confirmar())
            return false;
    }
    // Tried after the commit, so a stop during the sending still finds the work recorded.
    const EjecucionTrabajo r = CompletarTrabajoPendiente(kTrabajoResumenZ1, *clave);
    if (r.resultado == ResultadoTrabajo::Reintentar && AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        ConexionServidor(Servidor::Logistica, true); // the back office's connection message
    else if (r.resultado != ResultadoTrabajo::Hecho)
        MsgInfo(QStringLiteral("No se pudo enviar el resumen Z1 al servidor: ") + r.motivo
                + QStringLiteral("\nSe enviará en la próxima sincronización."));
    // True even when the sending failed: the work is recorded and the closing can go on.
    return true;
}

bool ResumenZ1Enviado(const QString& clave)
{
    // Answered from the record of owed work, without asking the back office.
    return !BuscarTrabajoPendiente(kTrabajoResumenZ1, clave).PuedeDeberse();
}

bool ReclavarResumenZ1(qint64 nPrimeraAnterior, const AlcanceReporte& alcance)
{
    // The date part of the old key is not known here, so works are matched by desk and row. The
    // closing hyphen keeps row 15 from matching row 152: "3-15-" is no prefix of "3-152-".
    const QString prefijo = Estado().psCaja.trimmed() + QLatin1Char('-') + QString::number(nPrimeraAnterior) + QLatin1Char('-');
    for (const QString& tipo : {kTrabajoResumenZ1, kTrabajoCierreZ1}) {
        const std::optional<QList<TrabajoPendiente>> trabajos = LeerTrabajosPendientes(tipo, true);
        if (!trabajos)
            return false;
        for (const TrabajoPendiente& t : *trabajos) {
            if (!t.cClave.startsWith(prefijo))
                continue;
            const std::optional<QString> clave = ClaveDeAlcance(alcance);
            if (!clave)
                return false;
            // Starts from the stored data so that the desk, the header kind and a "cerrar" already
            // set survive; for a summary, just the lines are replaced.
            QJsonObject datos = t.datos;
            if (tipo == kTrabajoResumenZ1) {
                const std::optional<QList<LineaResumenZ1>> resumen = LeerResumenZ1(alcance);
                if (!resumen)
                    return false;
                QJsonArray filas;
                for (const LineaResumenZ1& l : *resumen)
                    filas.append(LineaAJson(l));
                datos[QStringLiteral("lineas")] = filas;
            }
            // The work moves from the old key to the new one in two steps. On false the caller
            // must not commit, or the removed work would be lost.
            if (!QuitarTrabajoPendiente(tipo, t.cClave) || !RegistrarTrabajoPendiente(tipo, *clave, datos))
                return false;
        }
    }
    return true;
}

bool RegistrarCierreCabeceraZ1()
{
    // The key is worked out again from the open period, so this must run while that period is
    // still the one step 1 recorded.
    const std::optional<QString> clave = ClaveCierreZ1();
    if (!clave)
        return false;
    BusquedaTrabajo resumen = BuscarTrabajoPendiente(kTrabajoResumenZ1, *clave);
    // A failed reading is not taken as "already sent", because the summary may still be owed and
    // would then go without its close.
    if (!resumen.bLeida) {
        MsgInfo(MensajeTrabajoIlegible(kTrabajoResumenZ1, *clave, resumen.motivo));
        return false;
    }
    if (resumen.trabajo) {
        // Still owed: the summary goes with its header closed.
        resumen.trabajo->datos[QStringLiteral("cerrar")] = true;
        return Registrar(kTrabajoResumenZ1, *clave, resumen.trabajo->datos);
    }
    // The summary is no longer owed, so the close becomes its own work under the same key, which
    // CerrarCabeceraZ1Pendiente uses to find the header.
    return Registrar(kTrabajoCierreZ1, *clave, {{QStringLiteral("caja"), Estado().psCaja.trimmed()}});
}

// Looks for the header by key, then reuses, refills or creates it, all in one back office
// transaction. Each early return before Confirmar leaves the summary unsent, and running it again
// with the same work is expected.
EjecucionTrabajo EnviarResumenZ1Pendiente(const TrabajoPendiente& t)
{
    const QString caja = t.datos.value(QStringLiteral("caja")).toString();
    const int tipo = t.datos.value(QStringLiteral("tipo")).toInt(-1);
    const bool cerrar = t.datos.value(QStringLiteral("cerrar")).toBool();
    TransaccionTrabajo tx(Servidor::Logistica);
    QList<QVariantList> filas;
    if (!tx.Iniciar() || !tx.Ejecutar(kSqlCabeceraDelCierre, {caja, t.cClave}, &filas))
        return tx.Fallo();
    qint64 id = 0;
    if (!filas.isEmpty()) {
        // Column 0 is the header's number and column 1 its state, where -1 means still open.
        id = filas.first().value(0).toLongLong();
        // Sent before and its closing finished: nothing is added.
        if (filas.first().value(1).toInt() != -1) {
            if (!tx.Confirmar())
                return tx.Fallo();
            return {ResultadoTrabajo::Hecho, {}};
        }
        // Sent before by a closing that has not finished: this one, sent again
        // after a stop (the same lines), or one of a run a copy put back lost (the
        // same key, the desk's first row, with other lines). The lines are the
        // ones the desk's file holds: they take the header's place.
        if (!tx.Ejecutar(kSqlBorrarLineas, {id}))
            return tx.Fallo();
    } else {
        // filas is empty in this branch, so its first row afterwards is the one the procedure
        // returned.
        if (!tx.Ejecutar(kSqlNuevaCabecera, {caja, tipo}, &filas))
            return tx.Fallo();
        bool ok = false;
        id = filas.isEmpty() ? 0 : filas.first().value(0).toLongLong(&ok);
        // ok tells a real number from a missing or unreadable one, both of which would read as 0.
        // Leaving without Confirmar keeps the new header from being committed without lines.
        if (!ok)
            return {ResultadoTrabajo::Fallido, kSinCabecera};
        // The key is set in the transaction that creates the header, so a repeated send finds this
        // header instead of making a second one.
        if (!tx.Ejecutar(kSqlClaveCabecera, {t.cClave, id}))
            return tx.Fallo();
    }
    for (const QJsonValue& v : t.datos.value(QStringLiteral("lineas")).toArray()) {
        const QJsonObject l = v.toObject();
        if (!tx.Ejecutar(kSqlInsertarLinea,
                         {id, l.value(QStringLiteral("caja")).toString(), l.value(QStringLiteral("fecha")).toString(),
                          l.value(QStringLiteral("almacen")).toString(), l.value(QStringLiteral("doc")).toString(),
                          l.value(QStringLiteral("producto")).toString(), l.value(QStringLiteral("cantidad")).toDouble(),
                          l.value(QStringLiteral("monto")).toDouble()}))
            return tx.Fallo();
    }
    // The averaging runs once all lines are in, and the close follows it when step 5 was reached
    // before the summary could go. The commit comes last, so a failure in either undoes the lines
    // too.
    if (!tx.Ejecutar(kSqlPromediar, {id}) || (cerrar && !tx.Ejecutar(kSqlCerrarCabecera, {id})) || !tx.Confirmar())
        return tx.Fallo();
    // Set after the commit, so a failed send leaves the previous number in place.
    Estado().psIdZ1 = QString::number(id);
    return {ResultadoTrabajo::Hecho, {}};
}

EjecucionTrabajo CerrarCabeceraZ1Pendiente(const TrabajoPendiente& t)
{
    // The summary first: its header is closed as it goes.
    const BusquedaTrabajo resumen = BuscarTrabajoPendiente(kTrabajoResumenZ1, t.cClave);
    // An unreadable record ends as Fallido, while a summary still owed ends as Reintentar, so the
    // close is tried again after the summary has gone.
    if (!resumen.bLeida)
        return {ResultadoTrabajo::Fallido, resumen.motivo};
    if (resumen.trabajo)
        return {ResultadoTrabajo::Reintentar, QStringLiteral("el resumen Z1 del cierre aún no se envió")};
    TransaccionTrabajo tx(Servidor::Logistica);
    // Repeating this is harmless to the states: headers it has closed no longer match nidEstado =
    // -1.
    if (!tx.Iniciar() || !tx.Ejecutar(kSqlCerrarCabeceras, {t.datos.value(QStringLiteral("caja")).toString(), t.cClave})
        || !tx.Confirmar())
        return tx.Fallo();
    return {ResultadoTrabajo::Hecho, {}};
}

void RegistrarResumenZ1()
{
    Cierre().EnviarZ1 = [](IVentanaPrincipal&) {
        // A desk that started without the back office reconciles with it before its
        // period is counted (identidad.h), when it answers now.
        Conciliar(Entrada::Paso);
        // The closing's step marker is passed as alGrabar, so it is saved in the same local
        // transaction as the summary.
        return EnviarZ1(-1, [] { return GuardarPasoCierre(kCierreZ1Enviado); });
    };
    Cierre().CerrarCabeceraZ1 = [] { return RegistrarCierreCabeceraZ1(); };
    // Each executor is registered under the kind its work is recorded with; a work stored under
    // another text would not reach it.
    RegistrarEjecutorTrabajo(kTrabajoResumenZ1, Servidor::Logistica, QStringLiteral("resumen Z1 del cierre de caja"),
                             EnviarResumenZ1Pendiente);
    RegistrarEjecutorTrabajo(kTrabajoCierreZ1, Servidor::Logistica, QStringLiteral("cierre de la cabecera Z1 en el servidor"),
                             CerrarCabeceraZ1Pendiente);
}

} // namespace teskpos
