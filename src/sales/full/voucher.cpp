/*
 * Splits the amount of a sale between card payments and cash, in soles. CargarMontosVoucher fills
 * the amount, then adding, editing or removing a payment rewrites the cash and, except when
 * adding, the change. AceptarVoucher judges the split without altering it, and EntregarVoucher
 * copies it into the sale without judging it, so it belongs after an acceptance. Amounts are kept
 * as box texts and become numbers just for the sums.
 */
#include "sales/full/voucher.h"

#include <cmath>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

const QString kMensajeIngreseMonto = QStringLiteral("Ingrese Monto...!!!");
const QString kMensajeTarjetaRepetida = QStringLiteral("Ya se Ingreso Tarjeta...!!!");
const QString kMensajeVoucherMayor = QStringLiteral("Error el importe en voucher es mayor al importe de Venta");
const QString kMensajeFaltaTarjeta = QStringLiteral("Debe seleccionar por lo menos una tarjeta");
const QString kMensajePagoIncompleto =
    QStringLiteral("El importe en voucher y efectivo es menor al importe de Venta");

namespace {

const QString kSoles = QStringLiteral("Soles");

double SumaPagos(const SplitVoucher& s)
{
    double suma = 0;
    for (const PagoTarjeta& p : s.pagos)
        suma += MontoCaja(p.Pago);
    return suma;
}

} // namespace

// An empty table gives an empty list, which differs from the std::nullopt of a failed query.
// AgregarTarjeta takes positions in the dialog's list, so the choices shown must keep its order.
std::optional<std::vector<TipoTarjeta>> LeerTiposTarjeta()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("select cod_tar,descrip from tipo_tarjeta order by cod_tar"),
                                    rs))
        return std::nullopt;
    std::vector<TipoTarjeta> tipos;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        tipos.push_back({NuloACadena(rs[QStringLiteral("cod_tar")]), NuloACadena(rs[QStringLiteral("descrip")])});
    return tipos;
}

void CargarMontosVoucher(SplitVoucher& s, const VentaFull& v)
{
    if (v.iTipoVenta == kTipoPADV) {
        // The advance payment to split, in soles: one in dollars at the day's rate,
        // as the recording stores it.
        const qint64 dolares = CentimosCaja(v.txtPADEDolares);
        // A dollar advance above zero wins and the soles box is then ignored: US$ 10.00 at 3.742
        // gives 37.42.
        s.txtSoles = dolares > 0 ? MontoDeCentimos(SolesDeDolares(dolares, Estado().pnTipoCambio))
                                 : MontoDeCentimos(CentimosCaja(v.txtPagoAdelantado));
        s.txtDolares = QStringLiteral("0.00");
        s.txtEfectivoSoles = QStringLiteral("0.00");
    } else {
        s.txtSoles = v.txtSoles;
        s.txtDolares = v.txtDolares;
        // With no card yet the cash carries everything, as RepartirPago would give for an empty
        // payment list.
        s.txtEfectivoSoles = s.txtSoles;
    }
    s.txtVueltoSoles = QStringLiteral("0.00");
}

bool AgregarTarjeta(SplitVoucher& s, int indice)
{
    if (indice < 0 || indice >= static_cast<int>(s.tarjetas.size()))
        return false;
    const TipoTarjeta& t = s.tarjetas[static_cast<size_t>(indice)];
    const double suma = SumaPagos(s);
    // A payment still at 0.00 blocks the next card. Such a row arises when a card is added while
    // the others already pay the whole amount.
    for (const PagoTarjeta& p : s.pagos) {
        if (MontoCaja(p.Pago) == 0) {
            Mensaje(kMensajeIngreseMonto);
            return false;
        }
    }
    for (const PagoTarjeta& p : s.pagos) {
        if (p.cod_tar.trimmed() == t.Cod_tar.trimmed()) {
            Mensaje(kMensajeTarjetaRepetida);
            return false;
        }
    }
    // With 100.00 to pay and a first card edited to 60.00, the second enters with 40.00, so no
    // cash is needed.
    s.pagos.push_back({t.descrip, Monto(MontoCaja(s.txtSoles) - suma), kSoles, t.Cod_tar});
    s.txtEfectivoSoles = QStringLiteral("0.00");
    return true;
}

bool EditarPagoTarjeta(SplitVoucher& s, int fila, const QString& texto)
{
    if (fila < 0 || fila >= static_cast<int>(s.pagos.size()))
        return false;
    const std::optional<double> monto = formato::LeerNumero(texto);
    if (!monto) {
        Mensaje(kMensajeMontoNoValido);
        return false;
    }
    s.pagos[static_cast<size_t>(fila)].Pago = Monto(*monto);
    if (s.pagos[static_cast<size_t>(fila)].SD.trimmed() == kSoles)
        RepartirPago(s);
    return true;
}

void QuitarTarjeta(SplitVoucher& s, int fila)
{
    if (fila < 0 || fila >= static_cast<int>(s.pagos.size()))
        return;
    // Copied, since the erase destroys the row it comes from. AgregarTarjeta lets a card in once,
    // so the first match is row `fila` itself.
    const QString codigo = s.pagos[static_cast<size_t>(fila)].cod_tar;
    for (auto it = s.pagos.begin(); it != s.pagos.end(); ++it) {
        if (it->cod_tar == codigo) {
            s.pagos.erase(it);
            break;
        }
    }
    // What the card paid is paid in cash now (or the change shrinks).
    RepartirPago(s);
}

void RepartirPago(SplitVoucher& s)
{
    const double suma = SumaPagos(s);
    const double total = MontoCaja(s.txtSoles);
    // For 100.00, cards of 120.00 give cash 0.00 and change 20.00; cards of 70.00 give cash 30.00
    // and change 0.00.
    if (suma > total) {
        s.txtEfectivoSoles = QStringLiteral("0.00");
        s.txtVueltoSoles = Monto(suma - total);
    } else {
        s.txtEfectivoSoles = Monto(total - suma);
        s.txtVueltoSoles = QStringLiteral("0.00");
    }
}

// Unlike RepartirPago it leaves the cash box alone, so cash the cashier typed stays; without cards
// the change stays too.
void CalculaVueltoVoucher(SplitVoucher& s)
{
    if (s.pagos.empty())
        return;
    const double suma = SumaPagos(s);
    const double total = MontoCaja(s.txtSoles);
    s.txtVueltoSoles = total >= suma ? QStringLiteral("0.00") : Monto(suma - total);
}

// The last check refuses just a shortfall: cards and cash that add up to more than the amount
// pass.
bool AceptarVoucher(const SplitVoucher& s)
{
    const double efectivo = MontoCaja(s.txtEfectivoSoles);
    if (efectivo < 0) {
        Mensaje(kMensajeVoucherMayor);
        return false;
    }
    if (s.pagos.empty()) {
        Mensaje(kMensajeFaltaTarjeta);
        return false;
    }
    // Compared in cents, as the boxes show the amounts.
    if (formato::Centimos(SumaPagos(s) + efectivo) < CentimosCaja(s.txtSoles)) {
        Mensaje(kMensajePagoIncompleto);
        return false;
    }
    return true;
}

void EntregarVoucher(const SplitVoucher& s, VentaFull& v)
{
    v.txtEfectivoSoles = s.txtEfectivoSoles;
    v.txtliqefectivosoles = s.txtEfectivoSoles;
    v.txtVueltoSoles = s.txtVueltoSoles;
    v.txtliqvueltosoles = s.txtVueltoSoles;
    // The split is in soles: no dollars of an earlier liquidation stay behind.
    v.txtliqefectivodolares = QStringLiteral("0.00");
    v.ttxliqvueltodolares = QStringLiteral("0.00");
    v.piEmitevoucher = 1;
    v.prsPagoTarjeta = s.pagos;
    Estado().pbPagoConfirmado = true;
}

} // namespace teskpos
