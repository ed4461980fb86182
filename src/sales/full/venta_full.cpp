/*
 * Keeps the money boxes of the full sales screen in agreement with the grid and decides whether an
 * operation may be recorded. The boxes hold text, which is read into whole céntimos, computed and
 * written back with two decimals. CalculaTotales prices the rows and sets the total; a changed
 * total resets the cash through CalculaEfectivo, and CalculaVuelto then settles cash and change,
 * ending in CalculaVueltoSoles. ValidaOperacion checks the ceiling and that the boxes are
 * readable, runs CalculaVuelto again, and only then judges signs, products and RUC. Exchange rate,
 * IGV and service come from Estado(), so they must be set before the totals are computed.
 */
#include "sales/full/venta_full.h"

#include <algorithm>
#include <cmath>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"

namespace teskpos {

const QString kMensajeMontoNoValido = QStringLiteral("Ingrese un monto válido.");
const QString kMensajeFaltaNotaConsumo = QStringLiteral("Debe seleccionar Nota de Consumo a Liquidar");
const QString kMensajeVueltoNegativo = QStringLiteral("No se puede registrar la operacion si el vuelto es negativo");
const QString kMensajeEfectivoNegativo = QStringLiteral("No se puede registrar la operacion si el efectivo es negativo");
const QString kMensajeFaltaArticulo = QStringLiteral("Debe registrar un artìculo.");
const QString kMensajeRucOnceDigitos = QStringLiteral("El RUC debe poseer 11 dígitos");
const QString kMensajeLineaExcedida = QStringLiteral("El importe de una línea no puede pasar de 999,999,999.99.");
const QString kMensajeTotalExcedido = QStringLiteral("El total no puede pasar de 999,999,999.99.");

namespace {

const QString kCero = QStringLiteral("0.00");

std::optional<double> LeerMonto(const QString& texto)
{
    formato::ReglaNumero regla;
    // Negative amounts are read as such, so that ValidaOperacion can refuse them with their own
    // message instead of taking them for unreadable text.
    regla.bNegativo = true;
    return formato::LeerNumero(texto, regla);
}

// A box's text written again with two decimals (a text that is no amount stays).
QString Reescribir(const QString& texto)
{
    // Text that is no amount is left alone, since turning it into 0.00 would hide it from
    // CajaLegible.
    const std::optional<double> monto = LeerMonto(texto);
    return monto ? Monto(*monto) : texto;
}

// The first steps of the three cash procedures: empty boxes count 0.00 and the
// dollar change is written with two decimals.
void RellenarVacias(VentaFull& v)
{
    // The change in soles is not among them because it is a result: the procedures write it
    // themselves.
    for (QString* caja : {&v.txtEfectivoSoles, &v.txtEfectivoDolares, &v.txtVueltoDolares})
        if (caja->trimmed().isEmpty())
            *caja = kCero;
    v.txtVueltoDolares = Reescribir(v.txtVueltoDolares);
}

// The text of a quantity, price or percentage cell as the totals take it.
QString TextoCelda(const CeldaLinea& celda, const QString& siNuncaEscrita, const QString& siVacia)
{
    // A cell never written and a cell emptied later are different cases: for a quantity the first
    // counts as 1.00 and the second as 0.00.
    if (!celda)
        return siNuncaEscrita;
    if (celda->isEmpty())
        return siVacia;
    return *celda;
}

} // namespace

// ---------------------------------------------------------------- sale kinds

const QStringList& TextosTipoVenta()
{
    static const QStringList textos = {
        QStringLiteral("EFECTIVO"), QStringLiteral("VOUCHER"), QStringLiteral("O/C"),
        QStringLiteral("N/C"),      QStringLiteral("PADE"),    QStringLiteral("PADV"),
        QStringLiteral("LIQPAD"),   QStringLiteral("ANULAR TRANSACCION"), QStringLiteral("RECAUDACION - PAGO"),
    };
    return textos;
}

int TipoDeEntrada(int indice, bool bLiquidaNC)
{
    // Positions start at 0 and kinds at 1.
    int tipo = indice + 1;
    if (bLiquidaNC && tipo == kTipoVoucher)
        tipo = kTipoTrasLiquidacion;
    if (tipo >= kTipoTrasLiquidacion)
        ++tipo;
    return tipo;
}

QString FilaLiquidacion::Columna(int columna) const
{
    if (columna == 0)
        return cOperCode;
    // Column 0 is the operation code, kept apart from the list, so column 3 reads entry 2. A
    // column past the end gives an empty text.
    return columna - 1 < columnas.size() ? columnas[columna - 1] : QString();
}

// ---------------------------------------------------------------- amounts

QString Monto(double valor)
{
    return formato::Formato(valor, kCero);
}

// An empty or unreadable box counts as 0, so a result of 0 does not show that the text was an
// amount; CajaLegible tells the cases apart.
double MontoCaja(const QString& texto)
{
    return LeerMonto(texto).value_or(0.0);
}

bool CajaLegible(const QString& texto)
{
    return texto.trimmed().isEmpty() || LeerMonto(texto).has_value();
}

// Whole céntimos make sums and comparisons exact: "12.34" becomes 1234.
qint64 CentimosCaja(const QString& texto)
{
    return formato::Centimos(MontoCaja(texto));
}

QString MontoDeCentimos(qint64 centimos)
{
    return Monto(Soles(centimos));
}

double Soles(qint64 centimos)
{
    return static_cast<double>(centimos) / 100.0;
}

// Each conversion ends in whole céntimos of its own: 10.00 dollars at 3.75 give 3750. Code that
// must agree to the céntimo has to convert received and returned dollars separately, as the
// callers here do, and not their difference.
qint64 SolesDeDolares(qint64 centimosDolares, double tipoCambio)
{
    return formato::Centimos(Soles(centimosDolares) * tipoCambio);
}

// Takes all the boxes at one moment as céntimos, without changing the sale. Unreadable boxes come
// out as 0, so they should have been checked before.
DineroVenta LeerDinero(const VentaFull& v)
{
    DineroVenta d;
    d.total = CentimosCaja(v.txtSoles);
    d.totalDolares = CentimosCaja(v.txtDolares);
    d.efectivoSoles = CentimosCaja(v.txtEfectivoSoles);
    d.efectivoDolares = CentimosCaja(v.txtEfectivoDolares);
    d.vueltoSoles = CentimosCaja(v.txtVueltoSoles);
    d.vueltoDolares = CentimosCaja(v.txtVueltoDolares);
    d.pagoAdelantado = CentimosCaja(v.txtPagoAdelantado);
    d.padeDolares = CentimosCaja(v.txtPADEDolares);
    d.totalPA = CentimosCaja(v.txtTotalPA);
    d.liqEfectivoSoles = CentimosCaja(v.txtliqefectivosoles);
    d.liqEfectivoDolares = CentimosCaja(v.txtliqefectivodolares);
    d.liqPade = CentimosCaja(v.txtliqpade);
    d.liqVueltoSoles = CentimosCaja(v.txtliqvueltosoles);
    d.liqVueltoDolares = CentimosCaja(v.ttxliqvueltodolares);
    // The list of card payments may be absent, which adds nothing. Each payment is turned into
    // céntimos before it is added, so the sum carries no fractions.
    if (v.prsPagoTarjeta)
        for (const PagoTarjeta& p : *v.prsPagoTarjeta)
            d.tarjetas += formato::Centimos(NumeroCelda(p.Pago));
    return d;
}

// With a total of 50.00, 20.00 dollars at 3.75 bring in 75.00, and 25.00 of change in soles leaves
// exactly the total. Equality can be exact because CalculaVueltoSoles derives the change from the
// same separately converted amounts.
bool CuentaCuadra(qint64 total, qint64 efectivoSoles, qint64 efectivoDolares, qint64 vueltoSoles,
                  qint64 vueltoDolares, double tipoCambio)
{
    const qint64 recibido = SolesDeDolares(efectivoDolares, tipoCambio) + efectivoSoles;
    const qint64 devuelto = SolesDeDolares(vueltoDolares, tipoCambio) + vueltoSoles;
    return recibido - devuelto == total;
}

// For these kinds cash and change are worked out from the total; for the others the procedures
// leave both soles boxes as they are, apart from filling blanks and clearing cash that the dollars
// already cover.
bool EsTipoConEfectivo(int iTipoVenta)
{
    return iTipoVenta == kTipoEfectivo || iTipoVenta == kTipoOC || iTipoVenta == kTipoLIQPAD;
}

// ---------------------------------------------------------------- totals

void EstablecerSoles(VentaFull& v, const QString& texto)
{
    // An unchanged total must stop here, because CalculaEfectivo would replace the cash handed
    // over with the exact amount and set the change to zero.
    if (v.txtSoles == texto)
        return;
    v.txtSoles = texto;
    CalculaEfectivo(v);
}

namespace {

// A row's amount after its surcharge or discount; nothing when its quantity or
// price is not a number.
std::optional<double> MontoFila(const AlmacenLineas& gfax, int f)
{
    QString q = TextoCelda(gfax.Celda(f, kColCantidad), QStringLiteral("1.00"), kCero);
    QString p = TextoCelda(gfax.Celda(f, kColPrecio), kCero, kCero);
    QString k = TextoCelda(gfax.Celda(f, kColPorcentaje), kCero, kCero);
    // Thousands separators go before the conversion, so "1,200.50" is read as 1200.50.
    for (QString* texto : {&q, &p, &k})
        texto->remove(QLatin1Char(','));
    const std::optional<double> cantidad = formato::CDoble(q);
    const std::optional<double> precio = formato::CDoble(p);
    if (!cantidad || !precio)
        return std::nullopt; // not a line that counts
    // Unlike quantity and price, a percentage that is no number does not drop the row.
    const double porcentaje = NumeroCelda(k);
    const double a = *precio * *cantidad * porcentaje / 100;
    const bool bRecargo = gfax.Texto(f, kColSigno).trimmed() == QLatin1String("+");
    // 2 at 50.00 with 10 percent comes to 110.00 with "+" and to 90.00 with any other sign, an
    // empty one included.
    return bRecargo ? *cantidad * *precio + a : *cantidad * *precio - a;
}

} // namespace

// Row amounts already contain IGV and service, so both are extracted rather than added. nIGV is a
// fraction and nPorcServ a percentage: with 0.18 and 10, an amount of 128.00 is divided by 1.28,
// giving 18.00 of IGV and 10.00 of service.
TotalesLineas TotalizarLineas(AlmacenLineas& gfax, double nIGV, double nPorcServ)
{
    TotalesLineas t;
    for (int f = 0; f < gfax.Filas(); ++f) {
        const std::optional<double> leido = MontoFila(gfax, f);
        // A skipped row is not written to either, so its subtotal, service and IGV cells keep what
        // they held.
        if (!leido)
            continue;
        const double monto = *leido;
        const bool bSirve = gfax.Texto(f, kColServicio).trimmed() == QLatin1String("SI");
        const double s = nPorcServ * (bSirve ? 1 : 0) / 100;
        const double igv = nIGV * monto / (nIGV + s + 1);
        gfax.Escribir(f, kColSubtotal, Monto(monto));
        gfax.Escribir(f, kColMontoServicio, Monto(s * monto / (nIGV + s + 1)));
        gfax.Escribir(f, kColIgv, Monto(igv));
        t.nTotal += monto;
        t.nIgv += igv;
        // The magnitude is kept so that ExcesoLineas can test the largest row, even a negative
        // one.
        t.nLineaMayor = std::max(t.nLineaMayor, std::abs(monto));
    }
    return t;
}

// Adds the rows by the same rule as TotalizarLineas but leaves the grid untouched, which lets
// ExcesoVenta check a sale without altering it. The IGV is not worked out.
TotalesLineas SumarLineas(const AlmacenLineas& gfax)
{
    TotalesLineas t;
    for (int f = 0; f < gfax.Filas(); ++f) {
        if (const std::optional<double> monto = MontoFila(gfax, f)) {
            t.nTotal += *monto;
            t.nLineaMayor = std::max(t.nLineaMayor, std::abs(*monto));
        }
    }
    return t;
}

void CalculaTotales(VentaFull& v)
{
    const EstadoPrograma& e = Estado();
    // The total of a LIQPAD does not come from the grid, so only its change is worked out again.
    if (v.iTipoVenta != kTipoLIQPAD) {
        const bool bConServicio = v.iTipoVenta >= kTipoEfectivo && v.iTipoVenta <= kTipoNC;
        const double total = TotalizarLineas(v.gfax, e.pnIGV, bConServicio ? NumeroCelda(e.psPorcServ) : 0).nTotal;
        // The boxes show the total without its sign, even when the rows add up to less than zero.
        EstablecerSoles(v, Monto(std::abs(total)));
        // Without an exchange rate there is nothing to divide by, and the dollar box keeps its
        // earlier text.
        if (e.pnTipoCambio != 0)
            v.txtDolares = Monto(std::abs(total / e.pnTipoCambio));
    }
    // Must follow EstablecerSoles, which may just have reset the cash and the change this starts
    // from.
    CalculaVuelto(v);
}

// Fits the cash in soles to the total while tagEfectivoSoles is blank, and otherwise respects the
// amount in the box unless the dollars already cover the total. In both cases CalculaVueltoSoles
// has the last word on the change.
void CalculaVuelto(VentaFull& v)
{
    const double R = Estado().pnTipoCambio;
    RellenarVacias(v);
    const qint64 T = CentimosCaja(v.txtSoles);
    const qint64 ED = CentimosCaja(v.txtEfectivoDolares);
    // The change in dollars never reaches the dollars handed over.
    if (CentimosCaja(v.txtVueltoDolares) >= ED)
        v.txtVueltoDolares = kCero;
    const qint64 netoDolares = SolesDeDolares(ED, R) - SolesDeDolares(CentimosCaja(v.txtVueltoDolares), R);
    // The net dollars already pay the total.
    if (T <= netoDolares)
        v.txtEfectivoSoles = kCero;
    if (EsTipoConEfectivo(v.iTipoVenta) && v.tagEfectivoSoles.trimmed().isEmpty()) {
        // What the dollars leave to pay, and the change the soles handed over
        // already gave (with nothing changed this is the cash the box holds). Only
        // soles can give that change: the part of the change that came from the
        // dollars was worked out on the dollar boxes as they were, and a dollar
        // change typed since would come back as cash the customer does not owe.
        const qint64 vueltoDeSoles =
            std::max<qint64>(0, std::min(CentimosCaja(v.txtVueltoSoles), CentimosCaja(v.txtEfectivoSoles)));
        // With a total of 100.00 and net dollars worth 75.00, 50.00 in soles had given 25.00 of
        // change: 100 - 75 + 25 returns the same 50.00, so repeating the calculation does not
        // shift the cash.
        const qint64 efectivo = T - netoDolares + vueltoDeSoles;
        v.txtEfectivoSoles = MontoDeCentimos(efectivo);
        // The dollars exceed the total: 50.00 to pay against 75.00 gives -25.00, which becomes
        // 25.00 of change and no cash in soles.
        if (efectivo < 0) {
            v.txtVueltoSoles = MontoDeCentimos(-efectivo);
            v.txtEfectivoSoles = kCero;
        }
    }
    CalculaVueltoSoles(v);
}

// Assumes exact payment: the soles box takes whatever the dollars leave to pay, and there is no
// change in soles. The result is negative when the dollars exceed the total, a case CalculaVuelto
// turns into change.
void CalculaEfectivo(VentaFull& v)
{
    const double R = Estado().pnTipoCambio;
    RellenarVacias(v);
    if (!EsTipoConEfectivo(v.iTipoVenta))
        return;
    // A total of 100.00 with 20.00 dollars received and 2.00 returned at 3.75 gives 100 - 75 +
    // 7.50, that is 32.50 in soles.
    v.txtEfectivoSoles = MontoDeCentimos(CentimosCaja(v.txtSoles) - SolesDeDolares(CentimosCaja(v.txtEfectivoDolares), R)
                                         + SolesDeDolares(CentimosCaja(v.txtVueltoDolares), R));
    v.txtVueltoSoles = kCero;
}

void CalculaVueltoSoles(VentaFull& v)
{
    const double R = Estado().pnTipoCambio;
    RellenarVacias(v);
    if (!EsTipoConEfectivo(v.iTipoVenta))
        return;
    // The same sale with 50.00 in soles gives 75 + 50 - 7.50 - 100, that is 17.50 of change. Too
    // little cash gives a negative change, which is kept so that ValidaOperacion can see it.
    v.txtVueltoSoles = MontoDeCentimos(SolesDeDolares(CentimosCaja(v.txtEfectivoDolares), R)
                                       + CentimosCaja(v.txtEfectivoSoles)
                                       - SolesDeDolares(CentimosCaja(v.txtVueltoDolares), R) - CentimosCaja(v.txtSoles));
}

// ---------------------------------------------------------------- the ceiling

bool MontoCabe(double monto)
{
    // The order matters: only a finite value below 1e15 reaches Centimos, where its hundredfold
    // still fits in 64 bits. Negative amounts are held to the same ceiling.
    return std::isfinite(monto) && std::abs(monto) < 1e15 && formato::Centimos(std::abs(monto)) <= kCentimosMaximos;
}

std::optional<QString> ExcesoLineas(const TotalesLineas& t)
{
    // The row is tested before the total, so that a single oversized row is named as the cause.
    if (!MontoCabe(t.nLineaMayor))
        return kMensajeLineaExcedida;
    if (!MontoCabe(t.nTotal))
        return kMensajeTotalExcedido;
    return std::nullopt;
}

std::optional<QString> ExcesoVenta(const VentaFull& v)
{
    // These two kinds are not tested against the ceiling here.
    if (v.iTipoVenta == kTipoPADE || v.iTipoVenta == kTipoPADV)
        return std::nullopt;
    if (v.iTipoVenta != kTipoLIQPAD)
        if (const std::optional<QString> exceso = ExcesoLineas(SumarLineas(v.gfax)))
            return exceso;
    formato::ReglaNumero regla;
    // The reader's limit is set far above the ceiling, so that a total past it is still read as a
    // number and gets the right message. Text that is no number raises no excess.
    regla.nMaximo = 1e15;
    const std::optional<double> total = formato::LeerNumero(v.txtSoles, regla);
    if (total && !MontoCabe(*total))
        return kMensajeTotalExcedido;
    return std::nullopt;
}

// ---------------------------------------------------------------- checks

ResultadoValidacion ValidaOperacion(VentaFull& v, const VistaVenta& vista)
{
    // 0. Nothing beyond what the boxes hold.
    if (const std::optional<QString> exceso = ExcesoVenta(v)) {
        // Tested before any calculation, so the procedures below work on amounts within the
        // ceiling.
        Mensaje(*exceso);
        return ResultadoValidacion::Rechazada;
    }
    // 1. The change from the cash boxes; a box that holds no amount counts nothing.
    for (const QString* caja : {&v.txtEfectivoSoles, &v.txtEfectivoDolares, &v.txtVueltoDolares,
                                &v.txtPagoAdelantado, &v.txtPADEDolares}) {
        // This has to come before CalculaVuelto, which counts unreadable text as 0 and may
        // overwrite it with 0.00. An empty box passes.
        if (!CajaLegible(*caja)) {
            Mensaje(kMensajeMontoNoValido);
            return ResultadoValidacion::Rechazada;
        }
    }
    // This writes to the boxes, so the sale may have changed even when a later check refuses it.
    // The sign checks below judge these fresh values.
    CalculaVuelto(v);
    // 2. The advance document of an N/C.
    if (vista.bFrapadeVisible && v.txtPADE.trimmed().isEmpty())
        return ResultadoValidacion::BuscarPagoAdelantado;
    // 3. The notes a liquidation settles.
    if (vista.pestanaActiva == 2 && v.lvwTX[1].empty()) {
        Mensaje(kMensajeFaltaNotaConsumo);
        return ResultadoValidacion::Rechazada;
    }
    // 4. Change.
    if (MontoCaja(v.txtVueltoDolares) < 0 || (MontoCaja(v.txtVueltoSoles) < 0 && !v.bLiquidaNC)) {
        // A sale with bLiquidaNC may carry a negative change in soles, but a negative change in
        // dollars is refused in every case.
        Mensaje(kMensajeVueltoNegativo);
        return ResultadoValidacion::Rechazada;
    }
    // 5. Cash.
    if (MontoCaja(v.txtEfectivoSoles) < 0 || (MontoCaja(v.txtEfectivoDolares) < 0 && !v.bLiquidaNC)) {
        // Here the exception covers the dollars: with bLiquidaNC they may be negative, while the
        // cash in soles may not.
        Mensaje(kMensajeEfectivoNegativo);
        return ResultadoValidacion::Rechazada;
    }
    // 6. Every line names a product (a sale of no lines sells nothing).
    if (vista.pestanaActiva == 0) {
        // An empty grid counts as a missing product from the start; otherwise the loop stops at
        // the first row without a code.
        bool bFalta = v.gfax.Vacio();
        for (int f = 0; f < v.gfax.Filas() && !bFalta; ++f)
            bFalta = v.gfax.Texto(f, kColCodigo).trimmed().isEmpty();
        if (bFalta) {
            Mensaje(kMensajeFaltaArticulo);
            return ResultadoValidacion::Rechazada;
        }
    }
    // 7. RUC.
    const QString ruc = v.txtRUC.trimmed();
    // The RUC is optional: blank text passes, and anything else must have 11 characters once
    // trimmed.
    if (!ruc.isEmpty() && ruc.size() != 11) {
        Mensaje(kMensajeRucOnceDigitos);
        return ResultadoValidacion::Rechazada;
    }
    return ResultadoValidacion::Valida;
}

} // namespace teskpos
