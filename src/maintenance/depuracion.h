#pragma once
// The purge of old local sales data for a range of days, and on request of every
// hot key's product and every product ("Reprocesar Artículos": the products are
// replaced by the back office's articles), so that the synchronisation that
// follows reloads the masters from the back office.
//
// Only what the synchronisation's clean-up rule lets go is deleted (the one rule
// of sync/depuracion.h: closed, on the back office, not the latest of its table,
// nothing open or still to send refers to it). Everything is one local
// transaction: all of it is done or nothing. With "Reprocesar Artículos" the
// back office's article list is read whole first; when it cannot be read, nothing
// at all is purged and the user is told (kMsgReprocesarSinServidor), so that a
// desk never loses its products to a back office that is down.
#include <QDate>
#include <QString>

namespace teskpos {

inline const QString kMsgConfirmarDepuracion =
    QStringLiteral("Esta seguro de eliminar información importante del sistema");
inline const QString kMsgDepuracionExitosa = QStringLiteral("La Operación se realizó con éxito");
inline const QString kMsgReprocesarSinSincronizacion = QStringLiteral(
    "No se pueden reprocesar los artículos: la sincronización, que los vuelve a cargar, no está disponible en esta "
    "versión.");
inline const QString kMsgReprocesarSinServidor = QStringLiteral(
    "No se pudo leer la lista de artículos del servidor: no se depuró nada y los productos quedan como estaban.");

struct OpcionesDepuracion {
    QDate dFechaInicial; // first day, whole
    QDate dFechaFinal;   // last day, whole
    bool bTeclado = false;  // every hot key loses its product
    bool bProductos = false; // every product of every warehouse is replaced by the back office's articles
};

// Runs the purge in one transaction: the rows of the range described above,
// CUADRE_CAJA, canje_punto and canje_ticket of the range, the options, and the
// synchronisation date set back to 1900-01-01 (the next synchronisation reloads
// every master). True when committed; otherwise nothing changed and the reason
// has been shown.
bool DepurarTablas(const OpcionesDepuracion& opciones);

} // namespace teskpos
