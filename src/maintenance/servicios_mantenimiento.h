#pragma once
// What the maintenance windows need of other parts of the program that register
// it at start-up, and the registration of the maintenance windows in the main
// window.
//
// The back-office synchronisation registers its two services here:
//
//   ServiciosMantenimiento().Sincronizar = [] { ... the full synchronisation ... };
//   ServiciosMantenimiento().RecargarProductos = [](const QString& cAlmaCode) { ...; return ok; };
//
// While a service is not registered, the window that needs it says so with
// kMsgSincronizacionNoDisponible and goes on without it.
#include <QString>
#include <functional>

namespace teskpos {

struct ServiciosMant {
    // The full synchronisation with the back office with its progress window,
    // masters included (pbSincronizaMaestros is true, pbOmitirCabeceraZ1 false
    // when it is called). Run when the purge window closes after "Depurar".
    std::function<void()> Sincronizar;
    // Downloads the products of the warehouse `cAlmaCode` from the back office
    // into the local Producto table (rows of that warehouse only). True when
    // done; otherwise it has said why. Run when the desk moves to another
    // warehouse.
    std::function<bool(const QString& cAlmaCode)> RecargarProductos;
};

// The services in force.
ServiciosMant& ServiciosMantenimiento();

inline const QString kMsgSincronizacionNoDisponible =
    QStringLiteral("La opción \"Sincronizar Datos\" no está disponible en esta versión.");

// Runs the registered synchronisation, or says that it is not available.
void SincronizarTrasMantenimiento();

// Registers the maintenance windows in the main window's registry, and the
// window of the rate of the day that the main window asks for when it has none.
void RegistrarMantenimiento();

} // namespace teskpos
