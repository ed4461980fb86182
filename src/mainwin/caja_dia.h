#pragma once
// The exchange rate of the day, the turn change and the manual synchronisation
// entries of the main window.
#include <QDate>
#include <QString>
#include <optional>
#include <functional>

class QWidget;

namespace teskpos {

// Loads today's rate (soles per dollar) into pnTipoCambio. Today is the back
// office's date when it answers, else the computer's. Without exactly one rate for
// today: "Para registrar ventas en dólares debe registrar el tipo de cambio", the
// new-rate window, and the rate stays 0 until the next call.
void CapturaTipoCambio(QWidget* padre = nullptr);

// The window CapturaTipoCambio opens for a new rate (the maintenance windows
// register it; tests record the call).
void EstablecerVentanaTipoCambioNuevo(std::function<void(QWidget*)> abrir);

// Today's date: the back office's when it answers, else the computer's.
QDate FechaDelDia();

// The next two-digit turn code: "01" -> "02", "09" -> "10", "99" -> "00"; an empty or
// non-numeric code counts as 0.
QString SiguienteTurno(const QString& turnoActual);

// What AvanzarTurno did.
struct TurnoAvanzado {
    enum class Resultado {
        Avanzado,    // sTurno stored
        CajaCerrada, // the file holds the desk closed or another turn: nothing stored
        Fallo        // the statement failed (the reason in the day's log): nothing stored
    };
    Resultado resultado = Resultado::Fallo;
    QString sTurno; // the next turn code (also when it could not be stored)
};

// Stores the next turn code in Configuracion, where the desk's file holds the
// current one (Estado().psTurno) open. Shows nothing.
TurnoAvanzado AvanzarTurno();

// What the turn change says when the next turn could not be stored: the desk
// stays on `sActual`.
QString MensajeTurnoNoGuardado(const QString& sActual, const QString& sSiguiente);
// What the turn change says when the desk's file refused the X of the turn that
// ends (nothing of it kept): the desk stays on `sActual`, whose X is printed at the
// next turn change.
QString MensajeTurnoSinReporteX(const QString& sActual);

} // namespace teskpos
