#pragma once
// Rules that every window of the program follows, set once for the whole
// application: Qt's own dialogs and standard buttons in Spanish, Enter on a
// focused button pressing it as Space does, every window opening within the
// screen it is shown on, and column headers that read from their start.
#include <QMargins>
#include <QRect>
#include <QSize>

class QFont;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace teskpos {

// Loads Qt's own Spanish translation of its dialogs and standard buttons
// ("Aceptar", "Cancelar", ...) from the system's Qt translations (Debian's
// qt6-translations-l10n). Once per run; false when no translation was found (Qt
// then speaks English).
bool CargarTraduccionQt();

// Installs the application-level rules: a focused push or tool button answers
// Enter as it answers Space, every window being shown is fitted to its screen
// (AjustarAPantalla), and a column header whose caption does not fit its column
// shows the caption's start, cut with "..." (the system's style otherwise).
// Once per run.
void InstalarReglasVentanas();

// A push button named `nombre` that is never the window's default (no default, no
// auto-default): Enter stays with the window's fields, and presses the button only
// when the button has the focus.
QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre);

// A window that holds what the cashier typed or counted until it is closed on
// purpose (its own button, or its close box): Escape does nothing on it. A
// control that uses Escape itself (a cell being edited, a list that drops down)
// keeps it; only the dialog's own Escape, which would close the window, is gone.
void SinCierrePorEscape(QWidget* ventana);

// The size a window was designed for: used where the screen holds it, otherwise
// the window is fitted to the screen's free area (its grids scroll). Every
// window that has a size of its own sets it through this helper.
void TamanoVentana(QWidget* ventana, const QSize& diseno);

// A label that displays a value keeps the height of one line of `fuente` (its
// frame and margins included) while it is empty, so that it reads as a box and
// what stands below it does not move when it is filled.
void ReservarUnaLinea(QLabel* etiqueta, const QFont& fuente);
void ReservarUnaLinea(QLabel* etiqueta);

// Room left for a window's frame and title bar while the window system has not
// told them yet.
inline constexpr QMargins kMarcoSupuesto{4, 30, 4, 4};

// Where a window of geometry `ventana` (its contents, without the frame) goes on
// a screen whose free area is `disponible`: its size no larger than the free area
// less the frame `marco`, never smaller than `minimo`, and moved, when it has to
// be, so that it lies within the free area. `ubicada` false: the window has no
// position of its own yet (the window system places it), so a window that fits is
// left where it is.
QRect GeometriaEnPantalla(const QRect& ventana, const QSize& minimo, const QMargins& marco, const QRect& disponible,
                          bool ubicada = true);

// Fits a top-level window to the screen it is on (or will be shown on).
void AjustarAPantalla(QWidget* ventana);

} // namespace teskpos
