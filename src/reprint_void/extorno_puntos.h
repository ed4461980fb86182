#pragma once
// Taking back the loyalty points of a voided document on the customer database.
//
// A document earns its customer's points as accruals (Acumulacion_Punto) of that
// customer and site naming the document (kind, series, number). The reversal
// removes exactly those accruals and lowers the customer's balance by what they
// held, never below 0, in one transaction of the customer database: run again it
// finds nothing left and takes nothing more, so the points go back once.
//
// The customer is found from the card: at the site stored with the sale, or, for
// a document that stores no site (a parallel operation), at every site that holds
// the card (only the accruals of the document come off). A card that no site holds
// is an error, and said so.
//
// Accruals of the document still waiting in the local queue (Acumulacion_Punto
// rows with cSincroFlag 0) never reach the customer database: the void removes
// them in its own local transaction (QuitarAcumulacionesEnCola).
//
// When the customer database cannot be reached the reversal is reported and
// dropped; nothing is kept for a later attempt.
#include <QString>

#include "reprint_void/transaccion.h"

namespace teskpos {

struct ResultadoExtorno {
    bool bExtornado = false; // the customer database has no accrual of the document left
    qint64 nPuntos = 0;      // the points taken off the balance
    QString cClieCode;       // the customer ("0" when none was found)
};

// The failure message: "No se logró Extornar los puntos acumulados del cliente Cod:"
// and the customer code.
QString MensajeExtornoFallido(const QString& cClieCode);
// The card not held by any site (or not by the one given).
QString MensajeTarjetaNoRegistrada(const QString& tarjeta, const QString& idLocal);

// The reversal for the holder of `tarjeta` at `nIdLocal` ("" : any site).
// Connects to the customer database first (with its message) unless it is known
// to be off line. The loyalty rule of the customer database is copied into the
// local Regla_Punto when it answers.
ResultadoExtorno Extorna_puntos(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento);

// The same for a customer known by its code and site (a payment on account names
// its customer, not a card).
ResultadoExtorno ExtornaPuntosCliente(const QString& cClieCode, const QString& nIdLocal,
                                      const DocumentoTransaccion& documento);

// Inside the caller's local transaction: removes the queued (unsent) accruals of
// the document for that card (and site, when given). False when the statement
// failed (its message shown).
bool QuitarAcumulacionesEnCola(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento);

} // namespace teskpos
