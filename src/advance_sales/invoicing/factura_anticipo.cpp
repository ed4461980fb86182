/*
 * Holds the rules of the advance document's screen, working on the FacturaAnticipo it is given.
 * Edits in the grid go through ValidarCeldaFactura and SalirDeFilaFactura, which bring the totals
 * up to date, and CalculaVuelto then settles the cash boxes against the total in soles.
 * ValidaFactura checks the form and shows the first problem, and LineasDeFactura turns the grid's
 * texts into typed sale lines or an error. The tax rate, service percentage, exchange rate and
 * warehouse come from the shared Estado(), so results depend on what it holds at the time of the
 * call.
 */
#include "advance_sales/invoicing/factura_anticipo.h"

#include <cmath>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/puntos.h"
#include "core/sqltexto.h"
#include "sales/full/lineas_full.h"
#include "sales/full/venta_full.h"

namespace teskpos {

const QString kMensajeClienteIncorrecto = QStringLiteral("Ingrese correctamente el cliente");
const QString kMensajeFaltaTipoDocumento = QStringLiteral("Ingrese el Tipo Documento");
const QString kMensajeFaltaMoneda = QStringLiteral("Ingrese la Moneda");
const QString kMensajeFaltaTipoCredito = QStringLiteral("Ingrese el Tipo Credito");
const QString kMensajeFaltaRuc = QStringLiteral("Ingrese el RUC del cliente");
const QString kMensajeTarjetaNoValida =
    QStringLiteral("El Código de cliente no existe o la tarjeta se encuentra inactiva");

namespace {

const QString kCero = QStringLiteral("0.00");

// The valid cards of a number with their customers (the site condition is added
// when a site is given).
const QString kSqlTarjeta = QStringLiteral(
    " SELECT a.cClieCode, sClieApel , sClieName , dNacmDate, a.IdLocal,         nPuntCant, nTickCant, dUltTDate"
    "   FROM Cliente a, Tarjeta c "
    "  WHERE a.cClieCode = c.cClieCode and a.IdLocal=c.IdLocal"
    " and (c.cTarjActi=1 and CAST(c.dCaduDate AS date) >= CURRENT_DATE)     AND nTarjNumb = ?");
// Appended to the end of kSqlTarjeta, so it needs its leading blanks, and its value must follow
// the card number in the list.
const QString kSqlTarjetaSitio = QStringLiteral("    AND a.IdLocal = ? ");

// A cell read strictly as a number once its commas are removed.
std::optional<double> NumeroEstricto(const QString& texto)
{
    // "1,250.50" is read as 1250.50. Text that is not a number gives an empty result, which lets
    // callers reject the cell instead of working with a made-up figure.
    QString t = texto;
    t.remove(QLatin1Char(','));
    return formato::CDoble(t);
}

} // namespace

const QStringList& TextosTipoDocumentoAnticipo()
{
    static const QStringList textos{QStringLiteral("FADE"), QStringLiteral("BADE")};
    return textos;
}

const QStringList& TextosMonedaAnticipo()
{
    static const QStringList textos{QStringLiteral("SOLES"), QStringLiteral("DOLARES")};
    return textos;
}

QString TipoDocDeIndice(int indice)
{
    // An index other than these two, such as the -1 left by LimpiarFactura, gives an empty text,
    // which ValidaFactura takes as no choice made.
    return indice == kIndiceFADE ? QStringLiteral("01") : (indice == kIndiceBADE ? QStringLiteral("02") : QString());
}

QString MonedaDeIndice(int indice)
{
    return indice == kIndiceSoles ? QStringLiteral("N") : (indice == kIndiceDolares ? QStringLiteral("E") : QString());
}

// ---------------------------------------------------------------- totals

void CalculaTotales(FacturaAnticipo& f)
{
    // The boxes show amounts without sign, while nTotalIGV keeps the sign it was computed with. At
    // a rate of 3.80, a total of 380.00 soles shows as 100.00 dollars. With a rate of 0 the
    // division is skipped and txtDolares keeps its previous text.
    const EstadoPrograma& e = Estado();
    const TotalesLineas t = TotalizarLineas(f.gfax, e.pnIGV, NumeroCelda(e.psPorcServ));
    f.nTotalIGV = t.nIgv;
    f.txtSoles = Monto(std::abs(t.nTotal));
    if (e.pnTipoCambio != 0)
        f.txtDolares = Monto(std::abs(t.nTotal / e.pnTipoCambio));
}

void CalculaVuelto(FacturaAnticipo& f)
{
    // Blank boxes become "0.00" first, so the comparisons below work on filled boxes.
    for (QString* caja : {&f.txtEfectivoSoles, &f.txtEfectivoDolares, &f.txtVueltoDolares})
        if (caja->trimmed().isEmpty())
            *caja = kCero;
    if (const std::optional<double> vd = NumeroEstricto(f.txtVueltoDolares))
        f.txtVueltoDolares = Monto(*vd);
    // The change in dollars must be less than the dollars handed over: 20 back out of 20 is reset
    // to 0.00.
    if (NumeroCelda(f.txtVueltoDolares) >= NumeroCelda(f.txtEfectivoDolares))
        f.txtVueltoDolares = kCero;
    const double vd = NumeroCelda(f.txtVueltoDolares);
    const double ed = NumeroCelda(f.txtEfectivoDolares);
    // When the dollars kept cover the total, no cash in soles is needed. At a rate of 3.80, 50
    // handed over with 10 back leaves 40, worth 152.00 soles, so a total of 150.00 clears the
    // soles box.
    if (NumeroCelda(f.txtSoles) <= (ed - vd) * Estado().pnTipoCambio)
        f.txtEfectivoSoles = kCero;
}

// ---------------------------------------------------------------- the lines

ResultadoCelda ValidarCeldaFactura(FacturaAnticipo& f, int fila, int columna, const QString& texto)
{
    ReglasCelda reglas;
    reglas.sCodigoNoNumerico = kMensajeArticuloNoSeleccionado;
    // ValidarCelda gets the recalculation as a callback, because it works on the grid alone and
    // does not know the document's totals.
    return ValidarCelda(f.gfax, fila, columna, texto, [&f] { CalculaTotales(f); }, reglas);
}

void SalirDeFilaFactura(FacturaAnticipo& f, int fila)
{
    // The totals are worked out again only when CompletarFila answers true.
    if (CompletarFila(f.gfax, fila))
        CalculaTotales(f);
}

// Description, price and points are not in the list, so the user cannot type over them.
bool ColumnaEditableFactura(int columna)
{
    return columna == kColCatalogo || columna == kColCantidad || columna == kColSigno || columna == kColPorcentaje
           || columna == kColIgv;
}

// All or nothing: the first line that cannot be converted ends the work with no result, and
// `error`, when given, names that line counting from 1.
std::optional<std::vector<LineaVenta>> LineasDeGrilla(const AlmacenLineas& gfax, QString* error)
{
    const QString almacen = Estado().psAlmacen;
    std::vector<LineaVenta> lineas;
    for (int i = 0; i < gfax.Filas(); ++i) {
        const auto numero = [&](int columna) { return NumeroEstricto(gfax.Texto(i, columna)); };
        // Only the percentage has a default: an empty cell counts as 0. Code, quantity and price
        // must each hold a number.
        const QString porcentajeTexto = gfax.Texto(i, kColPorcentaje).isEmpty() ? QStringLiteral("0")
                                                                                  : gfax.Texto(i, kColPorcentaje);
        const std::optional<double> codigo = numero(kColCodigo);
        const std::optional<double> cantidad = numero(kColCantidad);
        const std::optional<double> precio = numero(kColPrecio);
        const std::optional<double> porcentaje = NumeroEstricto(porcentajeTexto);
        if (!codigo || !cantidad || !precio || !porcentaje) {
            if (error)
                *error = QStringLiteral("La línea ") + QString::number(i + 1)
                         + QStringLiteral(" del documento tiene un código, una cantidad, un precio o un porcentaje que"
                                          " no es un número.");
            return std::nullopt;
        }
        LineaVenta l;
        // A figure can be a valid number and still be too large for the whole-number conversions.
        // The overflow is caught here and becomes the line's error message.
        try {
            l.sAlmaCode = almacen;
            l.nProdCode = formato::CEnteroLargo(*codigo);
            l.sDescripcion = gfax.Texto(i, kColDescripcion);
            l.nPrecioUnit = *precio;
            l.nCantidad = formato::CEnteroLargo(*cantidad);
            // The cell holds the figure and the sign column its direction: 10 with "+" becomes 10,
            // a surcharge, and 10 with any other sign text becomes -10, a discount.
            l.nPorcentaje = gfax.Texto(i, kColSigno) == QLatin1String("+") ? *porcentaje : -*porcentaje;
            l.sCanje = gfax.Texto(i, kColCanje);
            // Points are read leniently, unlike the cells checked above: a text that is not a
            // number does not reject the line here.
            l.nPuntosLinea = formato::CEnteroLargo(NumeroCelda(gfax.Texto(i, kColPuntos)));
            l.sServicio = gfax.Texto(i, kColServicio);
        } catch (const formato::ErrorDesbordamiento& desborde) {
            if (error)
                *error = QStringLiteral("La línea ") + QString::number(i + 1) + QStringLiteral(": ")
                         + QString::fromUtf8(desborde.what());
            return std::nullopt;
        }
        lineas.push_back(l);
    }
    return lineas;
}

bool GrillaConPorcentaje(const AlmacenLineas& gfax)
{
    for (int i = 0; i < gfax.Filas(); ++i) {
        const QString texto = gfax.Texto(i, kColPorcentaje);
        const std::optional<double> porcentaje = NumeroEstricto(texto.isEmpty() ? QStringLiteral("0") : texto);
        // A percentage that cannot be read is passed over here; LineasDeGrilla is what rejects it.
        if (porcentaje && *porcentaje != 0)
            return true;
    }
    return false;
}

std::optional<std::vector<LineaVenta>> LineasDeFactura(const FacturaAnticipo& f, QString* error)
{
    return LineasDeGrilla(f.gfax, error);
}

// The sign column is not consulted, so a surcharge needs authorisation just as a discount does.
bool RequiereAutorizacion(const FacturaAnticipo& f)
{
    return GrillaConPorcentaje(f.gfax);
}

// ---------------------------------------------------------------- checks

ValidacionFactura ValidaFactura(FacturaAnticipo& f)
{
    // Each failed check shows its message and returns at once with the field to focus, so the user
    // sees one problem at a time, in the order of the checks below.
    const auto rechazo = [](const QString& mensaje, FocoFactura foco) {
        Mensaje(mensaje);
        return ValidacionFactura{false, foco};
    };
    if (f.txtTarjeta.isEmpty() || f.txtLocal.isEmpty() || f.txtNombres.isEmpty() || f.dcbLocalTexto.isEmpty())
        return rechazo(kMensajeClienteIncorrecto, FocoFactura::Tarjeta);
    if (TipoDocDeIndice(f.cboTipoDocumento).isEmpty())
        return rechazo(kMensajeFaltaTipoDocumento, FocoFactura::TipoDocumento);
    if (MonedaDeIndice(f.cboMoneda).isEmpty())
        return rechazo(kMensajeFaltaMoneda, FocoFactura::Moneda);
    if (f.dcbTipoCreditoTexto.isEmpty())
        return rechazo(kMensajeFaltaTipoCredito, FocoFactura::TipoCredito);
    if (f.cboTipoDocumento == kIndiceFADE && f.txtRUC.isEmpty())
        return rechazo(kMensajeFaltaRuc, FocoFactura::RUC);
    // A document sells something.
    if (f.gfax.Vacio())
        return rechazo(kMensajeFaltaArticulo, FocoFactura::Ninguno);
    // A row without a product code rejects the document, but it is first numbered and its empty
    // cells filled, which is why this check takes the document as non-const. It stops at the first
    // such row.
    for (int i = 0; i < f.gfax.Filas(); ++i) {
        if (!f.gfax.Texto(i, kColCodigo).isEmpty())
            continue;
        // Writes only into empty cells, so what the user has already typed stays.
        const auto porDefecto = [&](int columna, const QString& valor) {
            if (f.gfax.Texto(i, columna).isEmpty())
                f.gfax.Escribir(i, columna, valor);
        };
        f.gfax.Escribir(i, kColItem, QString::number(i + 1));
        porDefecto(kColCantidad, QStringLiteral("1.00"));
        porDefecto(kColPrecio, kCero);
        porDefecto(kColSigno, kCero);
        porDefecto(kColPorcentaje, kCero);
        porDefecto(kColCanje, QStringLiteral("0"));
        porDefecto(kColPuntos, kCero);
        return rechazo(kMensajeFaltaArticulo, FocoFactura::Ninguno);
    }
    return {true, FocoFactura::Ninguno};
}

// Resets the form's fields only. The supervisor's authorisation and the payment confirmation are
// cleared by ReiniciarPantalla, so a fresh document needs both.
void LimpiarFactura(FacturaAnticipo& f)
{
    f.txtTarjeta.clear();
    f.txtLocal.clear();
    f.txtNombres.clear();
    f.dcbLocal = kSinLocal;
    f.dcbLocalTexto.clear();
    f.cboTipoDocumento = -1;
    f.dcbTipoCredito.clear();
    f.dcbTipoCreditoTexto.clear();
    f.DTPFechaEmision = QDate::currentDate();
    f.txtRUC.clear();
    f.txtSoles = kCero;
    f.txtDolares = kCero;
    f.cboMoneda = -1;
    f.gfax.UnaFilaVacia();
}

void ReiniciarPantalla(FacturaAnticipo& f)
{
    // Cleared so that one document's authorisation cannot carry over to the next.
    f.acceso.bAcceso = false;
    f.acceso.txtsupervisor.clear();
    Estado().pbPagoConfirmado = false;
    CursorEspera espera;
    CargarReglaPunto(true);
}

// ---------------------------------------------------------------- the customer

std::optional<std::vector<ClienteFactura>> BuscarClientesTarjeta(const QString& tarjeta, int sitio)
{
    QString sql = kSqlTarjeta;
    QVariantList valores{tarjeta};
    // Only sites 1 and 2 narrow the search. Any other value, such as 0, looks in every site, so
    // one card number may bring back several customers.
    if (sitio == 1 || sitio == 2) {
        sql += kSqlTarjetaSitio;
        valores << sitio;
    }
    clsRecordset rs;
    // An empty optional means the query failed; an empty list means that no valid card has this
    // number. BuscaTarjeta treats the two differently.
    if (!ConsultarBDCliente(sql, valores, rs, true))
        return std::nullopt;
    std::vector<ClienteFactura> clientes;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        clientes.push_back({NuloACadena(rs[QStringLiteral("cClieCode")]), NuloACadena(rs[QStringLiteral("sClieApel")]),
                            NuloACadena(rs[QStringLiteral("sClieName")]), NuloACadena(rs[QStringLiteral("IdLocal")])});
    return clientes;
}

SalidaTarjeta BuscaTarjeta(FacturaAnticipo& f)
{
    if (f.txtTarjeta.trimmed().isEmpty()) {
        f.txtNombres.clear();
        f.dcbLocal = kSinLocal;
        return SalidaTarjeta::Vacia;
    }
    f.txtTarjeta = NormalizarTarjeta(f.txtTarjeta);
    const int sitio = static_cast<int>(formato::Redondear(NumeroCelda(f.txtLocal), 0));
    std::optional<std::vector<ClienteFactura>> clientes;
    {
        // The inner block ends the wait cursor before any message is shown below.
        CursorEspera espera;
        clientes = BuscarClientesTarjeta(f.txtTarjeta, sitio);
    }
    // After a failed query the customer's fields stay as they were, since nothing is known about
    // the card.
    if (!clientes)
        return SalidaTarjeta::Fallida;
    switch (clientes->size()) {
    case 0:
        f.txtTarjeta.clear();
        f.txtNombres.clear();
        f.txtLocal.clear();
        f.dcbLocal = kSinLocal;
        Mensaje(kMensajeTarjetaNoValida);
        return SalidaTarjeta::NoExiste;
    case 1: {
        // The site found is written to both fields, so searching the same card again is limited to
        // that site when it is 1 or 2.
        const ClienteFactura& c = clientes->front();
        f.txtNombres = c.sClieApel + QLatin1Char(' ') + c.sClieName;
        f.dcbLocal = c.IdLocal;
        f.txtLocal = c.IdLocal;
        return SalidaTarjeta::Encontrada;
    }
    case 2:
        // The card number stays in place, so the search can be repeated once a site has been given
        // to tell the two customers apart.
        f.txtNombres.clear();
        f.dcbLocal = kSinLocal;
        return SalidaTarjeta::DosLocales;
    // Three or more matches change nothing but the card number, normalised above; the caller
    // decides from the result.
    default: return SalidaTarjeta::Varias;
    }
}

// Stricter than the search itself: "1.4" is refused here, while BuscaTarjeta would round it to
// site 1.
bool SitioBuscable(const QString& txtLocal)
{
    const std::optional<double> sitio = formato::CDoble(txtLocal);
    return sitio && (*sitio == 1 || *sitio == 2);
}

} // namespace teskpos
