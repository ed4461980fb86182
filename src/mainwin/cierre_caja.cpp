#include "mainwin/cierre_caja.h"

#include <optional>

#include "core/arranque.h"
#include "core/conciliacion.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/marcas_caja.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "mainwin/principal.h"

namespace teskpos {

namespace {

// The closing's snapshot (its Z1's, not uploaded yet) keeps both printers' print
// correlatives as the period closes: a desk put back from a copy goes on above them.
const QString kSqlCorrelativosCierre = QStringLiteral(
    "UPDATE CabeceraZ SET nCorrelativo1 = (SELECT idct FROM _Tmp1 WHERE prn = 1),"
    " nCorrelativo2 = (SELECT idct FROM _Tmp1 WHERE prn = 2)"
    " WHERE IdZ = (SELECT MAX(IdZ) FROM CabeceraZ) AND bFlagSincro = 0");

// Runs one step. True when it ran (whatever it achieved: it has said so itself);
// an empty step is not available yet, which keeps the closing where it is.
bool EjecutarPaso(const PasoCierre& paso, IVentanaPrincipal& principal, const QString& nombre)
{
    if (!paso) {
        MsgInfo(QStringLiteral("La opción \"") + nombre + QStringLiteral("\" no está disponible en esta versión."));
        MsgInfo(QStringLiteral("El cierre de caja no ha concluido (") + nombre
                + QStringLiteral("). Elija \"Reporte Z\" para continuar desde este paso."));
        return false;
    }
    paso(principal);
    return true;
}

// A printer's print correlative now (0 when it cannot be read).
qint64 Correlativo(int prn)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = ?"), {prn}, rs, false) || rs.Vacio())
        return 0;
    return rs.Campo(0).toLongLong();
}

QString ValorTexto(const QString& sql, const QString& columna)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs) || rs.Vacio())
        return QStringLiteral("NULL");
    return NuloACadena(rs[columna]);
}

} // namespace

bool GuardarPasoCierre(int paso)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("update configuracion set icierrecaja=%1").arg(paso), true);
}

ServiciosCierre& Cierre()
{
    static ServiciosCierre servicios;
    return servicios;
}

int LeerPasoCierre()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("select icierrecaja from configuracion"), rs))
        return -1;
    return rs.Vacio() ? 0 : static_cast<int>(formato::Val(NuloACadena(rs[QStringLiteral("icierrecaja")])));
}

bool VerificaOperaciones()
{
    QString marca;
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT cOperId FROM Configuracion"), rs) && !rs.Vacio())
        marca = NuloACadena(rs[QStringLiteral("cOperId")]);
    QString sql = QStringLiteral(" SELECT count(*) AS TOTAL FROM Operacion o WHERE +o.cOperTipo in (1,2,3,4,5)");
    QVariantList valores;
    if (!marca.isEmpty()) {
        sql += QStringLiteral("   and o.cOperId > ? ");
        valores << formato::Val(marca);
    } else {
        sql += QStringLiteral("   and o.cOperflagabierto = 1 ");
    }
    if (DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs) && rs[QStringLiteral("TOTAL")].toInt() < 1) {
        Dialogos().Mensaje(QStringLiteral("Debe registrar operaciones."), IconoMensaje::Ninguno);
        return false;
    }
    return true;
}

namespace {

// Whether the closing may go on now (the gate says why when not), or was found
// done on the back office: std::nullopt to go on, else the step it stays at.
std::optional<int> CierreDetenido(IVentanaPrincipal& principal, int s)
{
    ServiciosCierre& servicios = Cierre();
    if (!servicios.PuedeCerrar)
        return std::nullopt;
    if (!servicios.PuedeCerrar())
        return s;
    // Reaching the back office may have found this closing done already (a desk
    // put back from a copy taken in the middle of it): it is not done again.
    const int ahora = LeerPasoCierre();
    if (CierreEnCurso(s) && !CierreEnCurso(ahora)) {
        principal.ProcesoCaja(false);
        Dialogos().Mensaje(kMensajeCierreYaHecho, IconoMensaje::Informacion);
        return ahora;
    }
    return std::nullopt;
}

} // namespace

int CerrarCaja(IVentanaPrincipal& principal, const std::function<bool()>& autorizar)
{
    CajaOcupada ocupada(Ocupacion::Cierre);
    const int s = LeerPasoCierre();
    if (s < 0) {
        Dialogos().Mensaje(QStringLiteral("Error"), IconoMensaje::Ninguno);
        return s;
    }
    if (const std::optional<int> detenido = CierreDetenido(principal, s))
        return *detenido;
    // A desk closed with no closing under way (the reconciliation may have just
    // closed it, as the back office's closing left it) has nothing to close.
    if (!CierreEnCurso(s) && Estado().psTurno.trimmed().isEmpty()) {
        RechazarCajaCerrada();
        return s;
    }
    if (!Dialogos().PreguntaSiNo(QStringLiteral("Esta Operación Cerrará Caja\n Desea Continuar?"),
                                 QStringLiteral("Confirmar Cierre de Caja"), IconoMensaje::Pregunta, RespuestaDefecto::No))
        return s;
    if (!autorizar() || !VerificaOperaciones())
        return s;
    return EjecutarCierre(principal);
}

int EjecutarCierre(IVentanaPrincipal& principal)
{
    CajaOcupada ocupada(Ocupacion::Cierre);
    int s = LeerPasoCierre();
    if (s < 0) {
        Dialogos().Mensaje(QStringLiteral("Error"), IconoMensaje::Ninguno);
        return s;
    }
    ServiciosCierre& servicios = Cierre();
    if (const std::optional<int> detenido = CierreDetenido(principal, s))
        return *detenido;
    if (s == 0 || s == 6) {
        if (!GuardarPasoCierre(1))
            return s;
        s = 1;
    }
    if (s == 1) {
        if (!EjecutarPaso(servicios.EnviarZ1, principal, QStringLiteral("Envío del resumen Z1")) || !GuardarPasoCierre(2))
            return 1;
        s = 2;
    }
    if (s == 2) {
        principal.bCerrar = false;
        principal.iIntentoReporte = 1;
        if (!EjecutarPaso(servicios.ReporteZ1, principal, QStringLiteral("Reporte Z1")) || !GuardarPasoCierre(3))
            return 2;
        s = 3;
    }
    if (s == 3) {
        principal.iIntentoReporte = 1;
        if (!EjecutarPaso(servicios.ReporteZ, principal, QStringLiteral("Reporte Z")) || !GuardarPasoCierre(4))
            return 3;
        s = 4;
    }
    if (s == 4) {
        // The stored step says this closing's Z has been counted: the balancing
        // prints its slips, also when the closing resumes here after a restart.
        principal.bCerrar = true;
        if (!EjecutarPaso(servicios.CuadreCaja, principal, QStringLiteral("Cuadre de Caja")) || !GuardarPasoCierre(5))
            return 4;
        s = 5;
    }
    if (s == 5) {
        BlanqueaTransacciones(principal);
        principal.ProcesoCaja(false);
        s = LeerPasoCierre();
    }
    return s;
}

bool BlanqueaTransacciones(IVentanaPrincipal& principal)
{
    EstadoPrograma& e = Estado();
    clsConexion& local = e.pcnnLocal;
    {
        CursorEspera espera;
        // The local closing is one transaction, with the close of the closing's Z1
        // header on the back office recorded in it as work owed: a failure leaves
        // nothing half-done and the step is simply repeated; the back office down
        // leaves the close owed, never the desk closed half-way.
        if (!local.BeginTrans()) {
            MsgInfo(QStringLiteral("No se pudo iniciar la transacción local."));
            return false;
        }
        bool ok = !Cierre().CerrarCabeceraZ1 || Cierre().CerrarCabeceraZ1();
        ok = ok && DBAdmin().EjecutarSentencia(local, QStringLiteral(" UPDATE OPERACION SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1"), true)
            && DBAdmin().EjecutarSentencia(local, QStringLiteral(" UPDATE OPERACIONPARALELA SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1"), true);
        QString idOperacion, idParalela;
        if (ok) {
            idOperacion = ValorTexto(
                QStringLiteral("SELECT COALESCE(MAX(cOperID),0) as cOperIDx FROM Operacion Where coperflagabierto = 0 "),
                QStringLiteral("cOperIDx"));
            idParalela = ValorTexto(
                QStringLiteral("SELECT COALESCE(MAX(cOperCode),0) as cOperCodex FROM OperacionParalela Where coperflagabierto = 0 "),
                QStringLiteral("cOperCodex"));
            ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("UPDATE Configuracion SET cOperId = ") + idOperacion
                                                        + QStringLiteral(", cOperIdP = ") + idParalela, true)
                && DBAdmin().EjecutarSentencia(local, kSqlCorrelativosCierre, true) && GuardarPasoCierre(6);
        }
        if (!ok || !local.CommitTrans()) {
            local.RollbackTrans();
            return false;
        }
        AnotarPeriodoCerrado(idOperacion.toLongLong(), idParalela.toLongLong(), Correlativo(1), Correlativo(2));
        // What the closing owes the back office goes now when it answers.
        CompletarTrabajosPendientes();
        // The day's rows have moved from the open period to the history: the
        // planner's statistics follow, so that the reports keep their indexes.
        ActualizarEstadisticasLocales();
    }
    e.pbSincronizaMaestros = false;
    e.pbOmitirCabeceraZ1 = true;
    if (Cierre().Sincronizar)
        Cierre().Sincronizar();
    else
        MsgInfo(QStringLiteral("La opción \"Sincronizar Datos\" no está disponible en esta versión."));
    e.pbSincronizaMaestros = true;
    e.pbOmitirCabeceraZ1 = false;
    principal.HabilitarBotonesCaja(false);
    Dialogos().Mensaje(QStringLiteral("Se han cerrado todas las operaciones."), IconoMensaje::Ninguno);
    return true;
}

} // namespace teskpos
