#pragma once
// How the core reaches what lies above it: the main window that a login opens and
// the end of the program. The main window registers itself; tests replace both.
#include <QString>
#include <functional>

namespace teskpos {

// Shows the main window after a login (the main window registers it).
void MostrarPrincipal();
void EstablecerMostrarPrincipal(std::function<void()> mostrar);

// Ends the program at once: closes the connections and leaves the event loop (or
// the process, when no loop runs yet) with `codigo`.
void TerminarPrograma(int codigo = 0);
// Tests record the end instead of leaving; nullptr restores the real end.
void EstablecerTerminarPrograma(std::function<void(int)> terminar);

// The program's version as major.minor.revision ("2.1.0"), as tickets, reports and
// the splash print it.
QString VersionPrograma();

} // namespace teskpos

namespace teskpos {
// Tells the user that an option of the program is not available yet.
void OpcionNoDisponible(const QString& nombre);
}
