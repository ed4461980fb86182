#pragma once
// What the maintenance windows need of other parts of the program that register
// it at start-up, and the registration of the maintenance windows in the main
// window.
//
// The back-office synchronisation registers its two services here:
//
//   ServiciosMantenimiento().Sincronizar = [] { ... the full synchronisation ... };
//   ServiciosMantenimiento().LeerProductos = [](const QString& cAlmaCode, bool bReemplazar) { ... };
//
// While a service is not registered, the window that needs it says so with
// kMsgSincronizacionNoDisponible and goes on without it.
#include <QString>
#include <functional>
#include <optional>

namespace teskpos {

struct ServiciosMant {
    // The full synchronisation with the back office with its progress window,
    // masters included (pbSincronizaMaestros is true, pbOmitirCabeceraZ1 false
    // when it is called). Run when the purge window closes after "Depurar".
    std::function<void()> Sincronizar;
    // Reads the back office's articles for sale, the whole list, and gives back
    // the work that writes them as products of the warehouse `cAlmaCode` inside
    // the caller's local transaction (false when a statement failed, its message
    // shown): with bReemplazar every product of every warehouse goes first
    // ("Reprocesar Artículos" of the purge), otherwise only the codes the
    // warehouse lacks are added and the other warehouses are not touched (the
    // desk moves to that warehouse). std::nullopt when the list could not be read
    // (the back office down or refusing; it has said why): the caller changes
    // nothing.
    using EscribirProductos = std::function<bool()>;
    std::function<std::optional<EscribirProductos>(const QString& cAlmaCode, bool bReemplazar)> LeerProductos;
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
