#pragma once
// The card-voucher split of the dialog "Caja Voucher" (FrmCajaVoucher): the
// amount of a VOUCHER sale, a PADV advance payment or a liquidation is spread
// over one or more card vouchers and cash. The part the cards do not cover is
// paid in cash; cards above the amount give that excess back as change.
//
// The cash and change follow every change of the cards: adding a card gives it
// what is still to pay, editing an amount or removing a card computes the cash
// and change again, so the split the cashier accepts always covers the amount.
#include <QString>
#include <optional>
#include <vector>

#include "sales/full/venta_full.h"

namespace teskpos {

extern const QString kMensajeIngreseMonto;
extern const QString kMensajeTarjetaRepetida;
extern const QString kMensajeVoucherMayor;
extern const QString kMensajeFaltaTarjeta;
extern const QString kMensajePagoIncompleto;

// A card type of the local tipo_tarjeta.
struct TipoTarjeta {
    QString Cod_tar;
    QString descrip;
};

// The boxes and the two lists of the dialog.
struct SplitVoucher {
    QString txtSoles = QStringLiteral("0.00");         // the amount to pay
    QString txtDolares = QStringLiteral("0.00");
    QString txtEfectivoSoles = QStringLiteral("0.00"); // the part paid in cash
    QString txtVueltoSoles = QStringLiteral("0.00");   // the change
    std::vector<TipoTarjeta> tarjetas;                 // prsTipoTarjeta
    std::vector<PagoTarjeta> pagos;                    // prsPagoTarjeta
};

// The card types, in the table's order; std::nullopt when the query failed (its
// message has been shown).
std::optional<std::vector<TipoTarjeta>> LeerTiposTarjeta();

// The amounts of a new opening: for a PADV its advance payment in soles (one in
// dollars at the day's rate; the dollars and the cash "0.00"), otherwise the
// screen's totals with the whole amount in cash to begin with.
void CargarMontosVoucher(SplitVoucher& split, const VentaFull& venta);

// Adds card type `indice` with what is still to pay; refused while a card has no
// amount (kMensajeIngreseMonto) or when the card is there already
// (kMensajeTarjetaRepetida). The cash becomes "0.00". True when added.
bool AgregarTarjeta(SplitVoucher& split, int indice);

// The cashier typed `texto` as the amount of payment `fila`: refused (false,
// kMensajeMontoNoValido) unless it is an amount of 0 or more. The cash and
// change follow.
bool EditarPagoTarjeta(SplitVoucher& split, int fila, const QString& texto);

// Removes payment `fila`; the cash and change follow.
void QuitarTarjeta(SplitVoucher& split, int fila);

// The cash is what the cards leave to pay (0.00 when they cover it), the change
// their excess.
void RepartirPago(SplitVoucher& split);

// The change from the cards alone (Enter in the cash box, or leaving it).
void CalculaVueltoVoucher(SplitVoucher& split);

// Aceptar: refused with its message (false) when the cash is below 0, when no
// card was added, or when the cards and the cash do not pay the amount.
bool AceptarVoucher(const SplitVoucher& split);

// The accepted split handed to the screen: its cash and change boxes and the
// liquidation copies (no cash in dollars), piEmitevoucher 1 and the card
// payments.
void EntregarVoucher(const SplitVoucher& split, VentaFull& venta);

} // namespace teskpos
