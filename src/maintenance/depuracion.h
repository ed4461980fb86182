#pragma once
// The purge of old local sales data for a range of days, and on request of every
// hot key's product and every product ("Reprocesar Artículos": the products are
// replaced by the back office's articles), so that the synchronisation that
// follows reloads the masters from the back office.
//
// Only what the synchronisation's clean-up rule lets go is deleted (the one rule
// of sync/depuracion.h: closed, on the back office, not the latest of its table,
// nothing open or still to send refers to it); what it keeps of the chosen days
// is counted and said (MensajeDepuracion). Everything is one local transaction:
// all of it is done or nothing. With "Reprocesar Artículos" the
// back office's article list is read whole first; when it cannot be read, nothing
// at all is purged and the user is told (kMsgReprocesarSinServidor), so that a
// desk never loses its products to a back office that is down.
#include <QDate>
#include <QString>
#include <optional>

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

// What the purge did with the sales rows of the chosen days (Operacion,
// OperacionParalela and the product lines of those parallel operations).
struct ResultadoDepuracion {
    int nEliminados = 0;
    // Kept, by reason:
    int nAbiertos = 0;   // the row (or its parallel operation) is still open
    int nSinEnviar = 0;  // closed, but not yet on the back office
    int nEnUso = 0;      // on the back office, but the desk still needs it (a live
                         // advance, the latest code of its table, a link to an open operation)
    bool bTeclado = false;   // the hot keys lost their products
    bool bProductos = false; // the products were replaced by the back office's articles

    int Conservados() const { return nAbiertos + nSinEnviar + nEnUso; }
};

// The message that ends a purge: kMsgDepuracionExitosa when nothing of the
// chosen days was kept; otherwise how many rows were deleted (or that none
// was), how many were kept and why, and the options that were carried out.
QString MensajeDepuracion(const ResultadoDepuracion& r);

// Runs the purge in one transaction: the rows of the range described above,
// CUADRE_CAJA, canje_punto and canje_ticket of the range, the options, and the
// synchronisation date set back to 1900-01-01 (the next synchronisation reloads
// every master). What it did once committed; otherwise (nullopt) nothing changed
// and the reason has been shown.
std::optional<ResultadoDepuracion> DepurarTablas(const OpcionesDepuracion& opciones);

} // namespace teskpos
