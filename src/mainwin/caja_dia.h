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

// Stores the next turn code in Configuracion, where the desk's file holds the
// current one (Estado().psTurno) open. Returns the code; std::nullopt when the file
// holds the desk closed or another turn, or the statement failed (nothing stored).
std::optional<QString> AvanzarTurno();

} // namespace teskpos
