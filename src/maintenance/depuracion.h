#pragma once
// The purge of old local sales data for a range of days, and on request of every
// hot key's product and every product, so that the synchronisation that follows
// reloads the masters from the back office.
//
// Only what the back office already holds goes: a sale's rows go when its period
// is closed (cOperFlagAbierto 0) and none of its sale lines is waiting to be
// sent; a parallel operation (with its product lines) when it is closed, sent and
// no longer live (cEstado '1' is an advance payment or note still in use). The
// latest operation of each table stays, so that the next code (largest + 1) is
// never handed out twice. Everything is one local transaction: all of it is done
// or nothing.
#include <QDate>
#include <QString>

namespace teskpos {

inline const QString kMsgConfirmarDepuracion =
    QStringLiteral("Esta seguro de eliminar información importante del sistema");
inline const QString kMsgDepuracionExitosa = QStringLiteral("La Operación se realizó con éxito");
inline const QString kMsgReprocesarSinSincronizacion = QStringLiteral(
    "No se pueden reprocesar los artículos: la sincronización, que los vuelve a cargar, no está disponible en esta "
    "versión.");

struct OpcionesDepuracion {
    QDate dFechaInicial; // first day, whole
    QDate dFechaFinal;   // last day, whole
    bool bTeclado = false;  // every hot key loses its product
    bool bProductos = false; // every product of every warehouse is deleted
};

// Runs the purge in one transaction: the rows of the range described above,
// CUADRE_CAJA, canje_punto and canje_ticket of the range, the options, and the
// synchronisation date set back to 1900-01-01 (the next synchronisation reloads
// every master). True when committed; otherwise nothing changed and the
// database's message has been shown.
bool DepurarTablas(const OpcionesDepuracion& opciones);

} // namespace teskpos
