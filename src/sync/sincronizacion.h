#pragma once
// The synchronisation run: the one procedure in which a desk meets the back
// office. In a fixed order it brings the masters down when asked (units,
// articles and their activation, customers, cards), asks the back office for a
// new Z1 header, sends up the periods Z closings have closed (ticket lines and
// parallel operations), checks the last sales day, sends the Z snapshots, calls
// the back office's two bookkeeping procedures, moves old rows into the local
// history tables and stores the day of this synchronisation. Its progress shows
// in the window frmUpdt.
//
// Callers steer it through two shared flags, set before the call and set back
// after it: pbSincronizaMaestros (download the masters) and pbOmitirCabeceraZ1
// (no Z1 header and no grouping: the run at the end of the Z closing).
//
// Every run ends in one of two endings: finished (the date stored) or failed (a
// step could not go on). A failed run rolls back what it had open on the back
// office, closes its window and says what failed; the next run converges,
// because nothing is sent twice (see subida.h).
#include <QString>
#include <QStringList>

namespace teskpos {

struct ResultadoSincronizacion {
    // The run reached its finished ending.
    bool bTerminada = false;
    // The progress window was shown (a run that cannot reach the back office or
    // read its local date stops before).
    bool bVentana = false;
    // Why a failed run stopped.
    QString sMotivo;
    // The progress window as it stood when the run closed it.
    QStringList lineas;
    int nBarra = 0;
    QString sTitulo;
    QString sEtiqueta;
};

// The run. iDiaAnterior is -1 from "Sincronizar Datos (Dia Anterior)" and 0 from
// every other caller; the run is the same for both. With bMensajeConexion false a
// back office that cannot be reached stops the run without a message (start-up,
// whose earlier steps have said so already).
ResultadoSincronizacion Sincronizar(short iDiaAnterior, bool bMensajeConexion = true);

// What start-up runs: the catch-up of the desk's row ids (identidad.h) and of its
// document numbers, then (at its own place in the sequence) the run with the
// masters, a new Z1 header and the grouping.
void RecuperarNumeracionAlIniciar();
void SincronizarAlIniciar();

// Hooks the synchronisation into the main window's entries ("Sincronizar Datos",
// "Sincronizar Datos (Dia Anterior)", the turn change, the toolbar's
// "Sincronizar" that sends one day again), the last step of the Z closing and
// start-up's two steps.
void RegistrarSincronizacion();
// Start-up's two steps alone (core/servicios_arranque.h): the number catch-up and
// the run with the masters.
void RegistrarSincronizacionAlIniciar();

} // namespace teskpos
