/*
 * Sets the day's dollar rate and moves the desk to its next turn, working through the shared
 * program state and the local database connection. The rate lookup takes its date from the server
 * when one comes back, and hands over to a window registered beforehand when there isn't exactly
 * one rate. The turn change computes the next code, then stores it only where the database still
 * holds the turn known in memory. It leaves the in-memory turn untouched, so the caller must act
 * on the returned result. The message builders only compose text.
 */
#include "mainwin/caja_dia.h"

#include <QDateTime>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/programa.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {
std::function<void(QWidget*)>& VentanaTipoCambioNuevo()
{
    // Built on first use, so a window can be registered at any point of start-up; setter and
    // reader share this one object.
    static std::function<void(QWidget*)> abrir;
    return abrir;
}
} // namespace

void EstablecerVentanaTipoCambioNuevo(std::function<void(QWidget*)> abrir)
{
    VentanaTipoCambioNuevo() = std::move(abrir);
}

QDate FechaDelDia()
{
    const std::optional<QString> fecha = FechaServidor();
    return fecha ? QDate::fromString(fecha->left(10), QStringLiteral("yyyy-MM-dd")) : QDate::currentDate();
}

void CapturaTipoCambio(QWidget* padre)
{
    EstadoPrograma& e = Estado();
    // Cleared first, so a failed query or an unreadable rate leaves 0, not an earlier day's rate.
    e.pnTipoCambio = 0;
    clsRecordset rs;
    {
        // The inner block ends the wait cursor before any message or window opens.
        CursorEspera espera;
        const QDate hoy = FechaDelDia();
        if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                        QStringLiteral(" SELECT nTipoCambMont FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?"),
                                        {hoy.toString(QStringLiteral("yyyy-MM-dd"))}, rs))
            return;
    }
    if (rs.RecordCount() == 1) {
        const auto tasa = formato::CDoble(NuloACadena(rs[QStringLiteral("nTipoCambMont")]));
        if (tasa)
            e.pnTipoCambio = *tasa;
        else
            MsgInfo(QStringLiteral("No coinciden los tipos"));
        return;
    }
    MsgInfo(QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio"));
    if (VentanaTipoCambioNuevo())
        VentanaTipoCambioNuevo()(padre);
    else
        OpcionNoDisponible(QStringLiteral("Tipo de Cambio"));
}

QString SiguienteTurno(const QString& turnoActual)
{
    bool esNumero = false;
    const long long actual = turnoActual.trimmed().toLongLong(&esNumero);
    // Padding then cutting keeps two digits: "7" gives "008", then "08".
    const QString siguiente = QStringLiteral("00") + QString::number((esNumero ? actual : 0) + 1);
    return siguiente.right(2);
}

TurnoAvanzado AvanzarTurno()
{
    const QString actual = Estado().psTurno.trimmed();
    TurnoAvanzado r;
    r.sTurno = SiguienteTurno(actual);
    // Without this exit, the UPDATE below could match a blank stored code and open turn "01" on a
    // closed desk.
    if (actual.isEmpty()) {
        r.resultado = TurnoAvanzado::Resultado::CajaCerrada;
        return r;
    }
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = ? WHERE TRIM(cCodiTurno) = ?"),
                                     {r.sTurno, actual}, false)) {
        GrabarLog(QStringLiteral("No se pudo guardar el turno ") + r.sTurno + QStringLiteral(" en la base de datos de la caja: ")
                  + DBAdmin().UltimoMotivo());
        r.resultado = TurnoAvanzado::Resultado::Fallo;
        return r;
    }
    // The statement can succeed yet match no row, when the stored turn differs from the one in
    // memory.
    r.resultado = CnnLocal().FilasAfectadas() == 0 ? TurnoAvanzado::Resultado::CajaCerrada : TurnoAvanzado::Resultado::Avanzado;
    return r;
}

QString MensajeTurnoNoGuardado(const QString& sActual, const QString& sSiguiente)
{
    return QStringLiteral("El turno no cambió: no se pudo guardar el turno ") + sSiguiente
           + QStringLiteral(" en la base de datos de la caja (TeskPos.db). La caja sigue en el turno ") + sActual
           + QStringLiteral(".");
}

QString MensajeTurnoSinReporteX(const QString& sActual)
{
    return QStringLiteral("El turno no cambió: el reporte X del turno ") + sActual
           + QStringLiteral(" no se pudo anotar en la base de datos de la caja (TeskPos.db), y el turno no cambia sin su"
                            " reporte X. La caja sigue en el turno ")
           + sActual + QStringLiteral(": cambie el turno de nuevo cuando la base de datos de la caja se pueda grabar.");
}

} // namespace teskpos
