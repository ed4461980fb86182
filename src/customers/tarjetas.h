#pragma once
// The loyalty cards of one customer (cClieCode and IdLocal) on the customer
// database: the card list, the expiry check that runs before the list is filled,
// and the card states.
//
// States: active (cTarjActi 1), inactive (any other value). A card is due when it
// is inactive or its expiry day (dCaduDate) is before today; a card without an
// expiry date is due as well (no sale finds it).
//
// Every statement acts on one card (its number, site and customer):
//  - renewal: active again, emitted now, expiring one year later less one day
//    (one transaction of two statements);
//  - deactivation: inactive;
//  - activation from the card list: every card of the customer inactive, then
//    the chosen one active, in one transaction; deactivation from the card list:
//    the chosen card inactive.
// A statement that fails is reported (the data layer's message) and stops the
// work: what was committed before stays, the list is not changed.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace teskpos {

// Texts of the card list.
inline const QString kMsgTarjetaCaducada = QStringLiteral("La tarjeta del cliente ha caducado \rDesea Renovarla?");
inline const QString kMsgDesactivarTarjeta = QStringLiteral("Desea Desactivar la tarjeta de Cliente?");
inline const QString kTituloAdvertencia = QStringLiteral("Advertencia");
inline const QString kCaptionRenovar = QStringLiteral("Renovar");
inline const QString kCaptionDesactivar = QStringLiteral("Desactivar");

// A card as the list shows it.
struct TarjetaCliente {
    QString nTarjNumb;  // "Tarjeta"
    QString dEmisDate;  // "F.Emision", dd/mm/yyyy hh:mm
    QString dCaduDate;  // "F.Caducidad", dd/mm/yyyy
    QString sUserDesc;  // "Usuario"
    QString dUltOper;   // "F. Ult. Oper.", dd/mm/yyyy hh:mm
    bool bActiva = false;
    bool bVencida = false; // due: inactive, no expiry date, or expired before `hoy`
};

// The customer's cards, oldest emission first. std::nullopt when the query failed
// (its message shown).
std::optional<std::vector<TarjetaCliente>> LeerTarjetasCliente(const QString& sCodigo, int nIdLocal,
                                                               const QDate& hoy);

// The statements of one card. False after a failure (its message shown; a renewal
// is then rolled back whole).
bool RenovarTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb);
bool DesactivarTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb);

// The activation button: bActivar makes `nTarjNumb` the customer's one active
// card; otherwise it deactivates that card. One transaction; false after a
// failure (its message shown), with nothing changed.
bool CambiarEstadoTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb, bool bActivar);

// The filling of the card list: the expiry check of each card (with its
// questions, through the dialog port), then the list read again.
struct LlenadoTarjetas {
    enum class Lista { SinCambio, Vaciar, Reemplazar } lista = Lista::SinCambio;
    bool bSinTarjetas = false;   // the first reading found no card ("&Nuevo" shown)
    bool bLeida = false;         // the first reading ran
    std::vector<TarjetaCliente> filas; // Reemplazar: the new rows
};
// `captionRenovar` is the renew button's caption (read and rewritten as the list
// fills); bRenovando tells that the renew button asked for the fill.
LlenadoTarjetas LlenarTarjetas(const QString& sCodigo, int nIdLocal, bool bRenovando, QString& captionRenovar,
                               const QDate& hoy);

} // namespace teskpos
