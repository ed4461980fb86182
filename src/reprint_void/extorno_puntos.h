#pragma once
// Taking back the loyalty points of a voided document on the customer database.
//
// The amount: what the document credited, no more and no less. The document's
// accruals (Acumulacion_Punto) of that customer and site are removed and the
// customer's balance is lowered by the points they held; a document that
// credited nothing (its points never sent, a sale of the full screen, which earns
// none) takes nothing back. So a card's balance is always the points its sales
// earned less those their voids took back. Only that customer, at that site, for that
// document: the customer is found from the card at the site stored with the sale;
// a document that stores no site (a parallel operation) takes the card's only
// holder, or among several the one that holds the document's accrual. A card no
// site holds has nothing to take back (and that is said). A payment on account
// names its customer and site instead of a card.
//
// Once: the reversal writes, in the same transaction of the customer database, a
// row of Extorno_Punto keyed by customer, site and document; a reversal that finds
// it takes nothing more. So a reversal done again (a stop after the customer
// database committed and before the desk knew it) changes nothing.
//
// Work owed: the void records the reversal (RegistrarExtornoPuntos) in its own
// local transaction and tries it after its commit (CompletarExtornoPuntos). With
// the customer database down the reversal stays owed and is done when it answers
// again (at start-up, at each synchronisation, while the program runs); the
// cashier is told that it is still owed.
//
// Accruals of the document still waiting in the local queue (Acumulacion_Punto
// rows with cSincroFlag 0) never reach the customer database: the void takes them
// out of the queue in its own local transaction (QuitarAcumulacionesEnCola), and
// the customer database credits no accrual of a document it holds a reversal of.
#include <QString>

#include "core/trabajos_pendientes.h"
#include "reprint_void/transaccion.h"

namespace teskpos {

// What a reversal needs.
struct ExtornoPuntos {
    QString sTarjeta;     // the card ("" when the customer is named by its code)
    QString cClieCode;    // the customer of a payment on account ("" with a card)
    QString sIdLocal;     // the site ("" : the card's holder is looked for at every site)
    DocumentoTransaccion documento;
    double nTotal = 0;    // the document's amount (for the record: the points are its accruals')
};

struct ResultadoExtorno {
    bool bExtornado = false; // done (or found done before): nothing left to take back
    qint64 nPuntos = 0;      // the points taken off the balance now
    QString cClieCode;       // the customer ("0" when none was found)
    QString sMotivo;         // why it was not done; or what the cashier learns (a card no site holds)
    bool bReintentar = false; // not done because the customer database could not be reached
};

inline const QString kTrabajoExtornoPuntos = QStringLiteral("extorno_puntos");

// The failure message: "No se logró Extornar los puntos acumulados del cliente Cod:"
// and the customer code.
QString MensajeExtornoFallido(const QString& cClieCode);
// The card not held by any site (or not by the one given).
QString MensajeTarjetaNoRegistrada(const QString& tarjeta, const QString& idLocal);
// Said after the failure message when the reversal stays owed.
inline const QString kMensajeExtornoPendiente = QStringLiteral(
    "La devolución de los puntos quedó pendiente: se hará cuando responda la Base de Datos Cliente.");

// The reversal now, on the customer database (which must answer: otherwise
// bReintentar). Shows nothing. The loyalty rule of the customer database is
// copied into the local Regla_Punto.
ResultadoExtorno ExtornarPuntos(const ExtornoPuntos& e);

// Inside the void's local transaction: records the reversal as owed under `clave`
// (the desk's key of the void). False when it could not be recorded (said why).
bool RegistrarExtornoPuntos(const QString& clave, const ExtornoPuntos& e);

// After the void's commit: the reversal owed under `clave`, tried now. Says what
// the cashier must know: the failure message and that it stays owed; a card no
// site holds.
ResultadoTrabajo CompletarExtornoPuntos(const QString& clave);

// The work owed (run by CompletarTrabajosPendientes).
EjecucionTrabajo EjecutarExtornoPuntos(const TrabajoPendiente& t);

// Inside the caller's local transaction: takes the queued (unsent) accruals of
// the document for that card (and site, when given) out of the queue (cSincroFlag
// 2, kept for the reprint). False when the statement failed (its message shown).
bool QuitarAcumulacionesEnCola(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento);

} // namespace teskpos
