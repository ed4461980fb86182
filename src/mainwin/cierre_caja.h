#pragma once
// The day closing ("Reporte Z"): a walk over the steps stored in
// Configuracion.iCierreCaja, storing each step's successor once the step is done,
// so that a closing interrupted anywhere resumes where it stopped.
//
//   0 or 6  begin                               -> 1
//   1       Z1 summary to the back office       -> 2
//   2       Z1 report (alternate printer)       -> 3
//   3       Z report (main printer)             -> 4
//   4       cash balancing                      -> 5
//   5       close the period (BlanqueaTransacciones), which stores 6
//
// Steps 1 to 4 move on whatever happened inside them, as soon as they return:
// a summary the back office did not take is owed and goes with the next
// synchronisation (sync/resumen_z1.h), a report that gave up after its last
// attempt has said so, a balancing that did not print its slips has said so. So
// a closing reaches its end with the back office or a printer down, and the next
// day opens. Only a step whose part of the program is not available keeps the
// closing where it is (and says so). Step 1 stores its marker with the summary
// owed, and the reports theirs as their printing ends (a report stopped while it
// printed is printed on from where it stopped, not again: see
// reports/cash/ejecucion_reporte.h), so a stop between their work and their
// marker loses nothing and does nothing twice.
//
// Step 5 closes the period locally in one transaction that also records, as work
// owed, the close of the closing's Z1 header on the back office: the back office
// down at that moment does not keep the desk from opening the next day.
#include <QString>
#include <functional>

namespace teskpos {

class IVentanaPrincipal;

// The steps stored in Configuracion.iCierreCaja (0 or 6: no closing under way).
inline constexpr int kCierreIniciado = 1;     // closing begun
inline constexpr int kCierreZ1Enviado = 2;    // Z1 summary sent
inline constexpr int kCierreReporteZ1 = 3;    // Z1 report printed
inline constexpr int kCierreReporteZ = 4;     // Z report printed, turn closed
inline constexpr int kCierreCuadre = 5;       // cash balancing done
inline constexpr int kCierreTerminado = 6;    // period closed

// True while a stored step says a closing is under way (1 to 5).
constexpr bool CierreEnCurso(int paso) { return paso >= kCierreIniciado && paso < kCierreTerminado; }

// Stores a closing step on the local connection: inside the caller's transaction
// when one is open, so that a step's marker goes with the step's work. False (the
// database layer has shown why) when it failed.
bool GuardarPasoCierre(int paso);

// The work of each step that lies in other parts of the program. A step gets the
// main window that runs the closing and answers true when it did its work (the
// closing moves on either way: what a step could not do it has said, or left
// owed). An empty step is not available yet: it says so and the closing stays at
// it.
using PasoCierre = std::function<bool(IVentanaPrincipal&)>;
struct ServiciosCierre {
    PasoCierre EnviarZ1;                 // step 1
    PasoCierre ReporteZ1;                // step 2
    PasoCierre ReporteZ;                 // step 3 (empties the turn, menus for a closed desk)
    PasoCierre CuadreCaja;               // step 4 (the balancing window, modal; bCerrar is set first)
    // Step 5, inside its local transaction (before the period's rows are closed):
    // records that the closing's Z1 header is owed its close on the back office.
    std::function<bool()> CerrarCabeceraZ1;
    std::function<bool()> Sincronizar;   // after step 5 (no masters, no new Z1 header)
    // Before any step: whether the closing may go on now (a desk put back from an
    // older copy waits for the back office: sync/identidad.h); it has said why
    // when not. Empty: always.
    std::function<bool()> PuedeCerrar;
    // The desk was left closed outside the closing (the reconciliation found the
    // turn it had open closed by a closing the back office holds): the main window
    // follows.
    std::function<void()> AlQuedarCerrada;
};

// A closing found done on the back office when it was resumed.
inline const QString kMensajeCierreYaHecho = QStringLiteral(
    "El servidor central ya tiene completo este cierre de caja (la base de datos de la caja es una copia tomada durante"
    " el cierre): no se imprime de nuevo. La caja queda cerrada.");

// The services in force (the main window and the reports register theirs).
ServiciosCierre& Cierre();

// True when the open period holds operations of kinds 1 to 5; otherwise shows
// "Debe registrar operaciones." (A failed count lets the closing through.)
bool VerificaOperaciones();

// The stored closing step, or -1 when it cannot be read.
int LeerPasoCierre();

// Walks the steps from the stored one. Returns the step stored at the end. While it
// runs nothing in the background reconciles the desk under it (it does so at its
// own steps: core/conciliacion.h).
int EjecutarCierre(IVentanaPrincipal& principal);

// "Reporte Z" as the main window runs it: a closing that must wait (PuedeCerrar)
// says so before anything is asked, and so does a desk closed with no closing under
// way (the main window's closed-desk message: the reconciliation PuedeCerrar runs
// may have just closed it); then "Esta Operación Cerrará Caja", the supervisor
// (`autorizar`), the open period's operations, and the steps. Returns the step
// stored at the end.
int CerrarCaja(IVentanaPrincipal& principal, const std::function<bool()>& autorizar);

// Step 5: in one local transaction closes every open operation, records the
// close of the closing's Z1 header on the back office as work owed, stores the
// new watermarks and 6; then tries what is owed, refreshes the local database's
// statistics, synchronises, and disables the desk buttons. False (stored step
// stays 5, nothing written) when a local statement failed.
bool BlanqueaTransacciones(IVentanaPrincipal& principal);

} // namespace teskpos
