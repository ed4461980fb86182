// One desk of the generated park test, in a process of its own, driven through
// the functions the program's windows call:
//   teskpos_caja_parque FOLDER
// FOLDER is a program folder (VARU.cfg, TeskPos.db, the fake print command `lp`).
// The desk starts as the program does (its start-up and the login of "admin"),
// then reads one order per line on its standard input, a JSON object, and answers
// each with one line on its standard output: "@@ " and a JSON object (see
// Responder). A message or question the program shows is recorded and answered
// as a cashier who looks at the paper would (Dialogos below). The process ends at
// the order "salir" or when its input closes; the test may kill it at any time
// (the print command kills it when asked to, after the printer took a ticket).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/registro_nota.h"
#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro.h"
#include "advance_sales/payments/registro_pago.h"
#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
#include "core/arranque.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/cola_impresion.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "core/frmPassword.h"
#include "core/login.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "customers/clientes.h"
#include "customers/frmCliente.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/caja_dia.h"
#include "maintenance/tipo_cambio.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/principal.h"
#include "mainwin/ventanas.h"
#include "maintenance/servicios_mantenimiento.h"
#include "reports/cash/registro.h"
#include "reports/parallel/registro.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"
#include "reprint_void/ventanas_reimpresion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full.h"
#include "sales/full/voucher.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/registro_venta.h"
#include "sales/quick/retiro_caja.h"
#include "sales/quick/vuelto.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

// What the program showed while an order ran.
struct Vistos {
    QStringList mensajes;
    QStringList preguntas;
};
// Filled by DialogosCaja and emptied by Responder. What a background check shows between two
// orders therefore travels with the next answer.
Vistos& LoVisto()
{
    static Vistos v;
    return v;
}

// The folder where the printers' jobs land (the fake print command's).
QString& CarpetaCaja()
{
    // Set by main before any dialog can appear; NumerosEnPapel finds the printed jobs through it.
    static QString c;
    return c;
}

// The tickets on paper: every job's "TK NRO: SERIE-NUMBER" (with its printer).
QSet<QString> NumerosEnPapel()
{
    // Reads both queues from disk at each call, so a ticket printed a moment ago counts. A queue
    // without a folder adds nothing.
    QSet<QString> numeros;
    static const QRegularExpression re(QStringLiteral(" TK NRO: (\\S+)-(\\d+) "));
    for (const char* cola : {"impresora1", "impresora2"}) {
        QDir d(CarpetaCaja() + QStringLiteral("/spool/") + QLatin1String(cola));
        for (const QString& f : d.entryList(QDir::Files)) {
            QFile archivo(d.filePath(f));
            if (!archivo.open(QIODevice::ReadOnly))
                continue;
            // Latin-1 gives a character to every byte, so printer control codes in the job cannot
            // spoil the decoding.
            const QString texto = QString::fromLatin1(archivo.readAll());
            auto it = re.globalMatch(texto);
            while (it.hasNext()) {
                const auto m = it.next();
                // "B001-000123" is kept as "B001-123", the form PreguntaSiNo builds to look it up.
                numeros.insert(m.captured(1) + QLatin1Char('-') + QString::number(m.captured(2).toLongLong()));
            }
        }
    }
    return numeros;
}

// Every message shown and the marks of the start and the login, written as they
// happen to the file PARQUE_MENSAJES names (a stop at any moment loses none).
void Anotar(const QJsonObject& linea)
{
    // Without the variable nothing is logged, and the desk works the same.
    const QString ruta = qEnvironmentVariable("PARQUE_MENSAJES");
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    // Opened and closed for each line, so the text has left the process before the caller goes on,
    // and a kill afterwards does not lose it.
    if (f.open(QIODevice::Append))
        f.write(QJsonDocument(linea).toJson(QJsonDocument::Compact) + "\n");
}

// Messages are recorded. A question is answered Yes, as a cashier goes on, except
// the offer to print a ticket owed again: the cashier looks at the paper and
// prints it only when it is not there.
class DialogosCaja final : public IDialogos {
public:
    // Logged before returning to the program, so the line is in the file before the program can go
    // on to treat a notice as shown. RevisarAvisos relies on that order.
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        LoVisto().mensajes << texto;
        Anotar({{QStringLiteral("mensaje"), texto}});
        ultimo_ = texto;
    }
    // The question does not supply the ticket's number: it is read from the last message, which
    // must be the one about that ticket.
    bool PreguntaSiNo(const QString& texto, const QString&, IconoMensaje, RespuestaDefecto) override
    {
        LoVisto().preguntas << texto;
        if (texto.contains(QStringLiteral("reimprimir el ticket"))) {
            // "ticket del documento B001-000123 (" gives "B001" and "000123", looked up as
            // "B001-123". The optional groups allow for the document's wording and for one word
            // before the number.
            static const QRegularExpression re(QStringLiteral("(?:ticket|anulación) (?:del documento |de la factura )?(?:\\S+ )?(\\S+)-(\\d+) \\("));
            const auto m = re.match(ultimo_);
            // With no number to look for on paper, the cashier goes on with Yes.
            if (!m.hasMatch())
                return true;
            const QString numero = m.captured(1) + QLatin1Char('-') + QString::number(m.captured(2).toLongLong());
            // Yes only when neither queue holds the ticket; otherwise it would come out twice.
            return !NumerosEnPapel().contains(numero);
        }
        return true;
    }
    // Prompts for text are left without a value.
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }

private:
    QString ultimo_;
};

// The modal windows an order opens are answered at once: the supervisor's
// authorisation by the supervisor "admin", the balancing window closed with its
// button.
class Modales : public QObject {
public:
    // A modal window keeps its caller waiting in an event loop of its own, where this timer still
    // fires. Each tick answers only the window active then, so a window opened from another one is
    // dealt with at a later tick.
    Modales()
    {
        t_.setInterval(10);
        QObject::connect(&t_, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // The fields and the button are found by object name; these must match the form's,
            // since the pointers are used directly.
            if (auto* a = qobject_cast<frmAutorizarOperacion*>(w)) {
                a->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
                a->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
                a->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
            } else if (auto* c = qobject_cast<frmCuadre*>(w)) {
                // Closed directly when the button is absent, so that the order does not wait on
                // the window for ever.
                if (auto* b = c->findChild<QPushButton*>(QStringLiteral("cmdCerrar")))
                    b->click();
                else
                    c->close();
            }
        });
        t_.start();
    }

private:
    QTimer t_;
};

// Opening, closing and the X report need a main window to notify. There are no buttons to refresh
// here: the orders take their results from return values and from Estado().
class Principal final : public IVentanaPrincipal {
public:
    void ProcesoCaja(bool) override {}
    void HabilitarBotonesCaja(bool) override {}
    void HabilitarSincronizarDiaAnterior(bool) override {}
};

// The shape in which every answer names a document. Acciones joins its first three fields as
// "tipo/serie-numero" to recognise a sale again.
QJsonObject Documento(const QString& tipo, const QString& serie, qint64 numero, bool corregido = false)
{
    return {{QStringLiteral("tipo"), tipo},
            {QStringLiteral("serie"), serie},
            {QStringLiteral("numero"), numero},
            {QStringLiteral("corregido"), corregido}};
}

struct Producto {
    qint64 codigo = 0;
    QString descripcion;
    double precio = 0;
};

// The desk's products for sale, as its master download left them.
std::vector<Producto> Productos()
{
    // Ordered by code, so an order's product number picks the same product while the table does
    // not change. A failed query gives an empty list.
    std::vector<Producto> p;
    QSqlQuery q(CnnLocal().Bd());
    q.exec(QStringLiteral("SELECT cProdCode, sProdDescCrta, nProdPrecUnit FROM Producto WHERE cAlmaCode = '%1'"
                          " AND nActivo = 1 AND nProdPrecUnit > 0 ORDER BY cProdCode")
               .arg(Estado().psAlmacen));
    while (q.next())
        p.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()});
    return p;
}

LineaVenta LineaDe(const Producto& p, qint64 cantidad)
{
    LineaVenta l;
    l.sAlmaCode = Estado().psAlmacen;
    l.nProdCode = p.codigo;
    l.sDescripcion = p.descripcion;
    l.nCantidad = cantidad;
    l.nPrecioUnit = p.precio;
    l.sCanje = QStringLiteral("NO");
    l.sServicio = QStringLiteral("NO");
    return l;
}

// VentaRapidaOrden and VentaFullOrden fill in the RUC only when the order asks for a factura, and
// leave it empty otherwise.
const QString kRuc = QStringLiteral("20512345678");

// The cashier before a recording: an unfinished closing is finished ("Reporte
// Z"), a closed desk opened ("Iniciar Caja"), the day's rate recorded when the
// sales screens ask for it.
void PrepararCaja()
{
    // The order matters: the shift is looked at after an unfinished closing has been completed, so
    // a desk which that leaves closed is opened in the same pass.
    Principal principal;
    if (CierreEnCurso(LeerPasoCierre()))
        CerrarCaja(principal, [] { return true; });
    if (Estado().psTurno.trimmed().isEmpty())
        AperturarCaja(100, 20, principal);
    // Two tries at most, so a rate that cannot be recorded does not hold the desk here; the order
    // then runs without it.
    for (int i = 0; i < 2 && Estado().pnTipoCambio <= 0; ++i)
        CapturaTipoCambio(nullptr);
}

// ---- The orders. Each fills `r` (its documents, "ok").

using Orden = std::function<void(const QJsonObject& o, QJsonObject& r)>;

// Sells one line through the quick screen's recording. The payment is by card, in dollars or, for
// any other value, in soles.
void VentaRapidaOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::vector<Producto> productos = Productos();
    if (productos.empty()) {
        r[QStringLiteral("error")] = QStringLiteral("sin productos");
        return;
    }
    // The remainder keeps any number within the list: 7 with three products picks index 1. It
    // needs the check for an empty list above.
    const int n = o.value(QStringLiteral("producto")).toInt() % static_cast<int>(productos.size());
    VentaRapida v;
    // Gives a quantity from 1 to 3: 5 becomes 1 + 2 = 3. A missing field counts as 0 and gives 1.
    v.lineas = {LineaDe(productos[static_cast<size_t>(n)], 1 + o.value(QStringLiteral("cantidad")).toInt() % 3)};
    if (o.value(QStringLiteral("factura")).toBool())
        v.sRuc = kRuc;
    const QString pago = o.value(QStringLiteral("pago")).toString();
    if (pago == QLatin1String("tarjeta")) {
        v.iTipoVenta = kVentaVoucher;
        v.sTarjeta = o.value(QStringLiteral("tarjeta")).toString();
        v.sLocal = QStringLiteral("1");
        v.sNombreTitular = QStringLiteral("CLIENTE DEL PARQUE");
    } else {
        v.iTipoVenta = kVentaConVuelto;
    }
    TomarDatosCaja(v);
    const bool bDolares = pago == QLatin1String("dolares");
    // The recording calls this back for the cash handed over and the change. It returns false when
    // a box or the confirmation is refused, and only otherwise copies the four amounts into the
    // sale.
    const ResultadoVentaRapida res = RegistrarVentaRapida(v, [bDolares](VentaRapida& venta) {
        double total = 0;
        for (const LineaVenta& l : venta.lineas)
            total += static_cast<double>(l.nCantidad) * l.nPrecioUnit;
        CajasVuelto cajas = CargarVuelto(total, Estado().pnTipoCambio);
        if (bDolares) {
            cajas.txtEfectivo = QStringLiteral("0.00");
            cajas.tagEfectivo = QStringLiteral("1");
            // Rounded up to a whole dollar, plus one, so the cash covers the sale: a total of 20
            // at 3.742 is 5.34, so 7.00 is handed over.
            cajas.txtEfectivoDolares = QString::number(std::ceil(total / Estado().pnTipoCambio) + 1, 'f', 2);
            if (!SalirCajaVuelto(cajas, CajaVuelto::EfectivoDolares, Estado().pnTipoCambio))
                return false;
        } else {
            // The next ten and ten more, so there is change to give: 23.50 is paid with 40.00, and
            // an exact 20 with 30.00.
            cajas.txtEfectivo = QString::number(std::ceil(total / 10) * 10 + 10, 'f', 2);
            if (!SalirCajaVuelto(cajas, CajaVuelto::Efectivo, Estado().pnTipoCambio))
                return false;
        }
        const std::optional<ResultadoVuelto> vuelto = ConfirmarVuelto(cajas);
        if (!vuelto)
            return false;
        venta.iEfectivo = vuelto->iEfectivo;
        venta.iEfectivoDolares = vuelto->iEfectivoDolares;
        venta.iVuelto = vuelto->iVuelto;
        venta.iVueltoDolares = vuelto->iVueltoDolares;
        return true;
    });
    r[QStringLiteral("ok")] = res.bGrabada;
    // Set even when the recording failed; TrasOrden also looks at "ok" before taking the document
    // as the live sale.
    r[QStringLiteral("venta")] = true;
    if (res.bGrabada)
        r[QStringLiteral("documentos")] = QJsonArray{Documento(res.sTipoDoc, res.sSerie, res.nNumero, res.bNumeroCorregido)};
}

// Writes one product line as the screen's grid holds it, taking the last row if its code is still
// blank and adding a row otherwise.
void LineaDeGrilla(VentaFull& v, const Producto& p, double cantidad)
{
    AlmacenLineas& g = v.gfax;
    int f = 0;
    if (g.Vacio())
        f = g.AgregarFila();
    else if (g.Escrita(g.UltimaFila(), kColCodigo))
        f = g.AgregarFila();
    else
        f = g.UltimaFila();
    g.Escribir(f, kColItem, QString::number(f + 1));
    // Pads the code to six digits: 45 becomes "000045".
    g.Escribir(f, kColCodigo, (QStringLiteral("000000") + QString::number(p.codigo)).right(6));
    g.Escribir(f, kColCatalogo, QString());
    g.Escribir(f, kColDescripcion, p.descripcion);
    g.Escribir(f, kColCantidad, Monto(cantidad));
    g.Escribir(f, kColPrecio, Monto(p.precio));
    g.Escribir(f, kColSigno, QStringLiteral("-"));
    g.Escribir(f, kColPorcentaje, Monto(0));
    g.Escribir(f, kColCanje, QStringLiteral("NO"));
    g.Escribir(f, kColPuntos, QStringLiteral("0"));
    g.Escribir(f, kColServicio, QStringLiteral("NO"));
}

// Fills the full screen's form in the order a cashier would: lines, totals, customer, payment,
// recording. "clase" chooses an O/C, a card voucher or cash, where "factura" is a cash sale with a
// RUC.
void VentaFullOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::vector<Producto> productos = Productos();
    if (productos.empty()) {
        r[QStringLiteral("error")] = QStringLiteral("sin productos");
        return;
    }
    const QString clase = o.value(QStringLiteral("clase")).toString();
    VentaFull v;
    v.iTipoVenta = clase == QLatin1String("oc") ? kTipoOC : clase == QLatin1String("voucher") ? kTipoVoucher : kTipoEfectivo;
    // Leaves one blank row, which LineaDeGrilla then fills instead of adding a second.
    v.gfax.UnaFilaVacia();
    const int n = o.value(QStringLiteral("producto")).toInt() % static_cast<int>(productos.size());
    LineaDeGrilla(v, productos[static_cast<size_t>(n)], 1 + o.value(QStringLiteral("cantidad")).toInt() % 3);
    // Must come before the payment: both the card split and the cash start from the total in
    // txtSoles.
    CalculaTotales(v);
    if (clase == QLatin1String("factura"))
        v.txtRUC = kRuc;
    if (clase == QLatin1String("oc")) {
        v.txtTarjeta = o.value(QStringLiteral("tarjeta")).toString();
        v.txtNombres = QStringLiteral("CLIENTE DEL PARQUE");
        v.txtLocal = QStringLiteral("1");
    } else if (clase == QLatin1String("voucher")) {
        // "Caja Voucher": a card for part of the amount (or all of it), the rest in cash.
        SplitVoucher s;
        CargarMontosVoucher(s, v);
        if (const auto tipos = LeerTiposTarjeta())
            s.tarjetas = *tipos;
        const int parte = o.value(QStringLiteral("parte")).toInt() % 3;
        // The empty list is tested first because the remainder that follows would divide by zero.
        if (s.tarjetas.empty() || !AgregarTarjeta(s, parte % static_cast<int>(s.tarjetas.size()))) {
            r[QStringLiteral("error")] = QStringLiteral("tarjeta no agregada");
            return;
        }
        // A part of 0 leaves the card's amount as it is, 1 gives it half and 2 a third: of 100.00,
        // a third is 10000 / 3 cents, cut down to 33.33. Cutting down keeps the card within the
        // total.
        if (parte > 0)
            EditarPagoTarjeta(s, 0, QString::number(std::floor(MontoCaja(v.txtSoles) * 100 / (parte + 1)) / 100, 'f', 2));
        if (!AceptarVoucher(s)) {
            r[QStringLiteral("error")] = QStringLiteral("voucher no aceptado");
            return;
        }
        // The split lives apart from the sale until here; without this step the recording would
        // not have the cards.
        EntregarVoucher(s, v);
    } else {
        // The cash given is exactly the total.
        v.txtEfectivoSoles = v.txtSoles;
        CalculaVuelto(v);
    }
    PrepararVentaFull(Estado().psCaja);
    const ResultadoRegistroFull res = RegistrarOperacionFull(v, nullptr);
    r[QStringLiteral("ok")] = res.bGrabada;
    // False for an O/C, so that TrasOrden does not keep it as the sale whose void must succeed.
    r[QStringLiteral("venta")] = clase != QLatin1String("oc");
    if (res.bGrabada)
        r[QStringLiteral("documentos")] = QJsonArray{Documento(res.sTipoDoc, res.sSerie, res.nNumero, res.bNumeroCorregido)};
}

// Records an advance invoice by taking its form through the checks of the window: each cell, the
// row when it is left, and then the whole document. A refusal at a cell or at the document ends
// the order with "error" and records nothing.
void AnticipoOrden(const QJsonObject& o, QJsonObject& r)
{
    FacturaAnticipo f;
    const bool bFactura = o.value(QStringLiteral("clase")).toString() == QLatin1String("fade");
    f.txtTarjeta = o.value(QStringLiteral("tarjeta")).toString();
    f.txtNombres = QStringLiteral("CLIENTE DEL PARQUE");
    f.txtLocal = QStringLiteral("1");
    f.dcbLocal = QStringLiteral("1");
    f.dcbLocalTexto = QStringLiteral("Sur");
    f.cboTipoDocumento = bFactura ? kIndiceFADE : kIndiceBADE;
    f.cboMoneda = o.value(QStringLiteral("dolares")).toBool() ? kIndiceDolares : kIndiceSoles;
    f.txtRUC = bFactura ? kRuc : QString();
    f.dcbTipoCredito = QStringLiteral("01");
    f.dcbTipoCreditoTexto = QStringLiteral("CONTADO");
    f.DTPFechaEmision = QDate::currentDate();
    // Starts without rows, so the line added below is the document's only one.
    f.gfax.Redimensionar(0);
    const std::vector<Producto> productos = Productos();
    if (productos.empty()) {
        r[QStringLiteral("error")] = QStringLiteral("sin productos");
        return;
    }
    const Producto& p = productos[static_cast<size_t>(o.value(QStringLiteral("producto")).toInt()) % productos.size()];
    const int fila = AgregarFilaNueva(f.gfax);
    // The code goes before the quantity, as a cashier fills the row. The quantity runs from 2 to
    // 6: 8 gives 2 + 3 = 5.
    for (const auto& [columna, texto] : {std::pair{kColCodigo, QString::number(p.codigo)},
                                         std::pair{kColCantidad, QString::number(2 + o.value(QStringLiteral("cantidad")).toInt() % 5)}}) {
        const ResultadoCelda c = ValidarCeldaFactura(f, fila, columna, texto);
        if (!c.bAceptada) {
            r[QStringLiteral("error")] = QStringLiteral("celda %1 rechazada").arg(columna);
            return;
        }
        // The grid takes the text the check returned, not the one typed, and the totals are worked
        // out again before the next cell is checked.
        f.gfax.Escribir(fila, columna, c.texto);
        CalculaTotales(f);
    }
    SalirDeFilaFactura(f, fila);
    const ValidacionFactura val = ValidaFactura(f);
    if (!val.bValida) {
        r[QStringLiteral("error")] = QStringLiteral("factura no valida");
        return;
    }
    const ResultadoFactura res = RegistrarFactura(f, nullptr);
    // A pending invoice is recorded too, so it counts as done and gives its number; "pendiente"
    // tells the two apart.
    r[QStringLiteral("ok")] = res.estado != ResultadoFactura::Estado::NoGrabada;
    r[QStringLiteral("pendiente")] = res.estado == ResultadoFactura::Estado::Pendiente;
    if (res.estado != ResultadoFactura::Estado::NoGrabada)
        r[QStringLiteral("documentos")] =
            QJsonArray{Documento(bFactura ? QStringLiteral("01") : QStringLiteral("02"), res.sSerie, res.nNumero,
                                 res.bNumeroCorregido)};
}

// The `indice`-th document of a picker's list of either kind (FADE first), or
// std::nullopt when both lists are empty.
struct Elegido {
    // Holds its own copy of the list, because the functions that read a row are given both the
    // list and the row's index.
    ListaPendientes lista;
    int fila = 0;
    QString sTipoDoc;
};
std::optional<Elegido> Elegir(Pendientes tipo, int indice)
{
    // Puts the rows of both lists in one sequence. With two rows of "01" and three of "02", index
    // 3 is the second row of "02", and 6 wraps round to 1, the second of "01". A list that cannot
    // be read is passed over like an empty one.
    std::vector<Elegido> todos;
    for (const QString& t : {QStringLiteral("01"), QStringLiteral("02")}) {
        const std::optional<ListaPendientes> l = LeerPendientes(tipo, t);
        if (!l)
            continue;
        for (int i = 0; i < static_cast<int>(l->filas.size()); ++i)
            todos.push_back({*l, i, t});
    }
    if (todos.empty())
        return std::nullopt;
    return todos[static_cast<size_t>(indice) % todos.size()];
}

// Pays part of the balance of a document from the picker, in cash or, for "padv", by card. An
// empty picker is "omitida"; a document that does not load or a payment that is not valid is an
// "error".
void PagoOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::optional<Elegido> e = Elegir(Pendientes::Pago, o.value(QStringLiteral("documento")).toInt());
    if (!e) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    const std::optional<CargaPagos> carga = CargarPagos(DocumentoPagoDeFila(e->lista, e->fila));
    if (!carga) {
        r[QStringLiteral("error")] = QStringLiteral("documento no cargado");
        return;
    }
    const bool bTarjeta = o.value(QStringLiteral("clase")).toString() == QLatin1String("padv");
    const bool bSoles = !o.value(QStringLiteral("dolares")).toBool();
    EntradaPago en;
    // The document and its balances are carried over from the load, since ValidaPago and the
    // recording see only this entry.
    en.documento = carga->documento;
    en.lblNroDocumento2 = carga->lblNroDocumento2;
    en.lblSaldoSoles = carga->lblSaldoSoles;
    en.lblSaldoDolares = carga->lblSaldoDolares;
    en.cboTipoDocumento1 = carga->cboTipoDocumento1;
    en.cCodFormaPago = bTarjeta ? kFormaTarjeta : kFormaEfectivo;
    en.dcbFormaPago = bTarjeta ? QStringLiteral("Tarjeta de credito o debito") : QStringLiteral("Efectivo");
    if (bTarjeta) {
        en.cCodTarjeta = QStringLiteral("001");
        en.dcbTarjeta = QStringLiteral("VISA");
        en.txtNroOperacion = QStringLiteral("123456");
    }
    en.cboMoneda1 = bSoles ? kMonedaSoles : kMonedaDolares;
    // A part of the balance, in cents.
    const double saldo = MontoCaja(bSoles ? carga->lblSaldoSoles : carga->lblSaldoDolares);
    // Takes a half, a third or a quarter, cut to the cent: 100.00 with a remainder of 1 gives
    // 33.33. The floor of 0.01 keeps a tiny balance from giving a payment of zero.
    const double monto = std::max(0.01, std::floor(saldo * 100 / (2 + o.value(QStringLiteral("parte")).toInt() % 3)) / 100);
    // The same text goes to the box of the payment's currency and, converted at the day's rate, to
    // the other one, which stays empty if the conversion fails.
    const QString texto = QString::number(monto, 'f', 2);
    (bSoles ? en.txtMontoSoles : en.txtMontoDolares) = texto;
    (bSoles ? en.txtMontoDolares : en.txtMontoSoles) = ConvertirMonto(texto, bSoles, Estado().pnTipoCambio).value_or(QString());
    en.DTPFechaPago = QDate::currentDate();
    // A value here is the reason for refusing; an empty result means the payment may be recorded.
    if (const std::optional<FalloPago> fallo = ValidaPago(en)) {
        r[QStringLiteral("error")] = QStringLiteral("pago no valido: ") + fallo->sMensaje;
        return;
    }
    const ResultadoPagoCuenta res = RegistrarPagoCuenta(en, AccesoSupervisor{});
    r[QStringLiteral("ok")] = res.bGrabado;
    r[QStringLiteral("pendiente")] = res.bOficinaPendiente;
    if (res.bGrabado)
        r[QStringLiteral("documentos")] = QJsonArray{Documento(res.sTipoDoc, res.sSerie, res.nNumero)};
}

// Records a consumption note of one unit against a chosen advance document. Where the document
// does not allow it, the order counts as "omitida" and not as an error.
void NotaOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::optional<Elegido> e = Elegir(Pendientes::NotaConsumo, o.value(QStringLiteral("documento")).toInt());
    if (!e) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    NotaConsumo n;
    // The combo's index follows the list the document came from: 0 for "01" and 1 for "02".
    n.cboTipoDocumento2 = e->sTipoDoc == QLatin1String("01") ? 0 : 1;
    if (!CargarDocumentoNC(n, DocumentoNCDeFila(e->lista, e->fila))) {
        r[QStringLiteral("error")] = QStringLiteral("documento no cargado");
        return;
    }
    const std::vector<Producto> productos = Productos();
    const Producto& p = productos[static_cast<size_t>(o.value(QStringLiteral("producto")).toInt()) % productos.size()];
    // A grid with a single row and no code in it holds nothing yet; it is emptied so that the new
    // line becomes row 0.
    if (n.gfax2.Filas() == 1 && n.gfax2.Texto(0, kColCodigo).isEmpty())
        n.gfax2.Redimensionar(0);
    const int fila = AgregarFilaNueva(n.gfax2);
    for (const auto& [columna, texto] : {std::pair{kColCodigo, QString::number(p.codigo)}, std::pair{kColCantidad, QStringLiteral("1")}}) {
        const ResultadoCelda c = ValidarCeldaNota(n, fila, columna, texto);
        if (!c.bAceptada) {
            r[QStringLiteral("omitida")] = true;
            return;
        }
        n.gfax2.Escribir(fila, columna, c.texto);
        CalculaTotales2(n);
    }
    SalirDeFilaNota(n, fila);
    // The amount is reviewed only once the note itself is valid.
    if (!ValidaNotaConsumo(n) || !RevisarMontoNota(n)) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    AccesoSupervisor acceso;
    const ResultadoNotaConsumo res = RegistrarNotaConsumo(n, acceso, nullptr);
    r[QStringLiteral("ok")] = res.bGrabada;
    if (res.bGrabada)
        r[QStringLiteral("documentos")] = QJsonArray{Documento(kDocNC, res.sSerie, res.nNumero, res.bNumeroCorregido)};
}

// Settles a document picked from the list. The form is filled first, because CmdAdd_Click loads
// the document from those fields.
void LiquidacionOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::optional<Elegido> e = Elegir(Pendientes::Liquidacion, o.value(QStringLiteral("documento")).toInt());
    if (!e) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    const DocumentoLQ d = DocumentoLQDeFila(e->lista, e->fila);
    Liquidacion l;
    l.cboTipoDocumento3 = e->sTipoDoc == QLatin1String("01") ? 0 : 1;
    l.txtTXL[0] = d.cCodVta;
    l.vSerie = d.vSerie;
    l.vNumero = d.vNumero;
    l.vMoneda = d.vMoneda;
    // Anything but Hecha means there is nothing loaded to record, so the order ends there.
    if (CmdAdd_Click(l) != CargaLiquidacion::Hecha) {
        r[QStringLiteral("error")] = QStringLiteral("documento no cargado");
        return;
    }
    AccesoSupervisor acceso;
    const ResultadoLiquidacion res = RegistrarLiquidacion(l, acceso, nullptr);
    r[QStringLiteral("ok")] = res.bGrabada;
    r[QStringLiteral("pendiente")] = res.bOficinaPendiente;
    if (res.bGrabada)
        r[QStringLiteral("documentos")] = QJsonArray{Documento(kDocLIQPAD, res.sSerie, res.nNumero, res.bNumeroCorregido)};
}

// The void window: the latest sale, or the document typed.
void AnularVentaOrden(const QJsonObject& o, QJsonObject& r)
{
    const bool bParalela = o.value(QStringLiteral("paralela")).toBool();
    const DocumentosEncontrados d = bParalela ? Busca_operparalela() : Busca_operacion(VentanaBusqueda::Anulacion);
    if (!d || d->empty()) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    const DocumentoEncontrado& doc = d->front();
    // Set before the sale is loaded, so that a refusal at any later step still names its document
    // and TrasOrden can tell whether it was the live sale.
    r[QStringLiteral("ultimo")] = Documento(doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo);
    const CargaAnulacion c = CargarParaAnular(doc.cOperCode, bParalela);
    if (!c.transaccion) {
        r[QStringLiteral("error")] = MensajeCarga(c.estado);
        return;
    }
    // Read before the wait below, so the void uses the sale as it was when the window loaded it.
    const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*c.transaccion);
    if (!datos) {
        r[QStringLiteral("error")] = QStringLiteral("sin vista");
        return;
    }
    if (o.value(QStringLiteral("esperar_conciliacion")).toBool()) {
        // The window stays up, its sale loaded, while the back office comes back:
        // the program's periodic check reconciles the desk meanwhile (or gives up
        // within its interval twice over).
        QElapsedTimer reloj;
        reloj.start();
        // Waits in slices of 50 ms of a nested event loop. A plain sleep would also stop the
        // timers, and with them the check this is waiting for.
        while (!IdentidadConciliada() && reloj.elapsed() < 25000) {
            QEventLoop espera;
            QTimer::singleShot(50, &espera, &QEventLoop::quit);
            espera.exec();
        }
        r[QStringLiteral("conciliada")] = IdentidadConciliada();
    }
    // Goes on even if the wait ran out: "conciliada" in the answer says in which of the two states
    // the void was tried.
    const AnulacionHecha h = RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*datos), ContextoActual(QStringLiteral("admin")));
    r[QStringLiteral("ok")] = h.resultado == ResultadoAnulacion::Anulada;
    r[QStringLiteral("anulado")] = Documento(doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo);
}

// What a reprint must leave as it was: the counters and the rows of sales and
// parallel operations.
QString Huella()
{
    // Gives one text to compare before and after, such as "01 F001-12 02 B001-7 5/2": each counter
    // in order of kind, then the number of sales and of parallel operations.
    QStringList partes;
    QSqlQuery q(CnnLocal().Bd());
    q.exec(QStringLiteral("SELECT cTipoDoc || ' ' || cSerieDoc || '-' || nDocCodigo FROM Config_Documento ORDER BY cTipoDoc"));
    while (q.next())
        partes << q.value(0).toString();
    q.exec(QStringLiteral("SELECT (SELECT count(*) FROM Operacion) || '/' || (SELECT count(*) FROM OperacionParalela)"));
    if (q.next())
        partes << q.value(0).toString();
    return partes.join(QLatin1Char(' '));
}

// "Reimpresión": the latest sale (or parallel document) printed again, as the
// window prints the text it shows.
void ReimprimirOrden(const QJsonObject& o, QJsonObject& r)
{
    const bool bParalela = o.value(QStringLiteral("paralela")).toBool();
    const DocumentosEncontrados d = bParalela ? Busca_operparalela() : Busca_operacion(VentanaBusqueda::Reimpresion);
    if (!d || d->empty()) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    const DocumentoEncontrado& doc = d->front();
    // Named before the load, so that a failure can be traced to the document that was offered.
    r[QStringLiteral("ultimo")] = Documento(doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo);
    const CargaReimpresion c = CargarParaReimprimir(doc.cOperCode, bParalela);
    if (!c.transaccion) {
        r[QStringLiteral("error")] = MensajeCargaReimpresion(c.estado);
        // A liquidation is not printed from here, so it is marked as skipped. Any other failed
        // load leaves "omitida" false, and TrasOrden reports it.
        r[QStringLiteral("omitida")] = c.estado == EstadoCargaReimpresion::Liquidacion;
        return;
    }
    const QString texto = TextoReimpresion(DatosReimpresionDe(*c.transaccion, Estado().pnTipoCambio, doc.IdLocal));
    r[QStringLiteral("huella_antes")] = Huella();
    const EstadoImpresion e = ImprimirReimpresion(texto, bParalela, c.transaccion->cOperCode);
    // Printing is deferred, so the second fingerprint waits for the jobs to end; taken earlier, it
    // could miss something written when a job finishes.
    EsperarImpresiones();
    r[QStringLiteral("huella_despues")] = Huella();
    // A job still in the queue counts as done, since the program has accepted it.
    r[QStringLiteral("ok")] = e == EstadoImpresion::Impreso || e == EstadoImpresion::EnCola;
}

// "Anular Pago": a payment of a live document, chosen as the row of "Pagos
// Realizados" or typed by its series and number.
void AnularPagoOrden(const QJsonObject& o, QJsonObject& r)
{
    const std::optional<Elegido> e = Elegir(Pendientes::Liquidacion, o.value(QStringLiteral("documento")).toInt());
    if (!e) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    const DocumentoLQ d = DocumentoLQDeFila(e->lista, e->fila);
    const std::optional<std::vector<FilaPago>> pagos = LeerPagosDocumento(e->sTipoDoc, d.vSerie, d.vNumero);
    if (!pagos || pagos->empty()) {
        r[QStringLiteral("omitida")] = true;
        return;
    }
    // The remainder keeps the choice within the payments read: 5 with three payments takes index
    // 2.
    const FilaPago& p = (*pagos)[static_cast<size_t>(o.value(QStringLiteral("pago")).toInt()) % pagos->size()];
    const bool bPorFila = o.value(QStringLiteral("por_fila")).toBool();
    // The kind is worked out from the series: one that begins with "PV", in either case, is
    // kDocPADV and any other is kDocPADE.
    r[QStringLiteral("pago")] = Documento(p.cSerieDocPago.trimmed().startsWith(QStringLiteral("PV"), Qt::CaseInsensitive)
                                              ? kDocPADV
                                              : kDocPADE,
                                          p.cSerieDocPago.trimmed(), p.NroDocPago.trimmed().toLongLong());
    // Sends the payment's own id when it was chosen as a row, and 0 when it was typed, so that
    // only the series and the number identify it.
    const CargaCtaCte carga = CargarDocumentoCtaCte(kAnulaPago, p.cSerieDocPago.trimmed(), p.NroDocPago.trimmed(),
                                                    bPorFila ? p.IDPAGO : 0);
    if (!carga.documento) {
        r[QStringLiteral("rechazo")] = QStringLiteral("no cargado");
        return;
    }
    const RevisionCtaCte rev = ValidaAnulacionCtaCte(*carga.documento);
    // A refusal goes in "rechazo" and not in "error", with "ok" still false: the void was turned
    // down by a rule of the program.
    if (rev != RevisionCtaCte::Correcta) {
        r[QStringLiteral("rechazo")] = MensajeRevisionCtaCte(rev);
        return;
    }
    const AnulacionCtaCte a = AnularDocumentoCtaCte(*carga.documento, ContextoActual(QStringLiteral("admin")));
    r[QStringLiteral("ok")] = a.bAnulado;
}

void RetiroOrden(const QJsonObject& o, QJsonObject& r)
{
    std::optional<RetiroCaja> registrado;
    // Withdraws from 5.00 to 24.00: 27 gives 5 + 7 = 12.00. "ok" depends on whether a withdrawal
    // was handed back, and the state is only passed on.
    const EstadoRetiro e = AceptarRetiro(QString::number(5 + o.value(QStringLiteral("monto")).toInt() % 20, 'f', 2), registrado);
    r[QStringLiteral("ok")] = registrado.has_value();
    r[QStringLiteral("estado")] = static_cast<int>(e);
}

void ReporteXOrden(const QJsonObject&, QJsonObject& r)
{
    Principal principal;
    // Answers false when no X report has been registered, instead of calling an empty function.
    r[QStringLiteral("ok")] = Ventanas().ReporteX ? Ventanas().ReporteX(principal) : false;
}

void AbrirOrden(const QJsonObject&, QJsonObject& r)
{
    Principal principal;
    // PrepararCaja runs before this order and has already tried to open a closed desk, so this is
    // normally an opening asked of an open one.
    const ResultadoApertura a = AperturarCaja(100, 20, principal);
    r[QStringLiteral("ok")] = a.bAperturada;
}

// Whether the last closing's synchronisation reached its finished ending.
bool& SincronizacionTerminada()
{
    // Shared between CierreOrden, which clears it, and the function main puts in
    // Cierre().Sincronizar, which sets it.
    static bool terminada = false;
    return terminada;
}

void CierreOrden(const QJsonObject&, QJsonObject& r)
{
    Principal principal;
    // Cleared first, or a closing that never reached its synchronisation would report the result
    // of an earlier one.
    SincronizacionTerminada() = false;
    // PrepararCaja has already finished any closing left halfway and opened the desk again, so
    // this one closes the new period.
    const int paso = CerrarCaja(principal, [] { return true; });
    r[QStringLiteral("paso")] = paso;
    r[QStringLiteral("ok")] = paso == kCierreTerminado;
    // Kept apart from "ok": a closing can finish while its synchronisation does not.
    r[QStringLiteral("sincronizada")] = paso == kCierreTerminado && SincronizacionTerminada();
}

void ClienteOrden(const QJsonObject& o, QJsonObject& r)
{
    DatosCliente d;
    d.txtTarjeta = PropuestaTarjeta(QStringLiteral("1")).value_or(QString());
    d.txtApellidos = QStringLiteral("QUISPE MAMANI");
    d.txtNombres = QStringLiteral("ROSA");
    // A new customer database has only "OTRO": the place typed by hand.
    if (const auto departamentos = LeerDepartamentos(); departamentos && !departamentos->empty())
        d.cDepaCode = departamentos->front().codigo;
    // Each level needs the code of the one above, so the chain stops at the first empty or
    // unreadable list and leaves the remaining codes unset.
    if (d.cDepaCode)
        if (const auto provincias = LeerProvincias(*d.cDepaCode); provincias && !provincias->empty())
            d.cProvCode = provincias->front().codigo;
    if (d.cDepaCode && d.cProvCode)
        if (const auto distritos = LeerDistritos(*d.cDepaCode, *d.cProvCode); distritos && !distritos->empty())
            d.cDistCode = distritos->front().codigo;
    // The names are written in any case, so the customer has a place even without codes.
    d.txtDepartamento = QStringLiteral("LIMA");
    d.txtProvincia = QStringLiteral("LIMA");
    d.txtDistrito = QStringLiteral("SURCO");
    d.chkFNacimiento = false;
    d.IdLocal = 1;
    const ResultadoGrabacion g = GrabarCliente(0, d);
    r[QStringLiteral("ok")] = g.bGrabado;
    // The number goes back to the test, as other orders take a card in their "tarjeta" field.
    r[QStringLiteral("tarjeta")] = g.sNroTarjeta;
}

// What the desk's file holds of its numbering, for the test's own checks.
void EstadoOrden(const QJsonObject&, QJsonObject& r)
{
    // Only reads, and main does not call PrepararCaja for it, so asking neither closes nor opens
    // the desk. If the counters cannot be read, the list is empty.
    QJsonArray contadores;
    if (const auto c = LeerContadores())
        for (const ContadorDocumento& x : *c)
            contadores.append(Documento(x.sTipoDoc, x.sSerie, x.nNumero));
    r[QStringLiteral("contadores")] = contadores;
    r[QStringLiteral("turno")] = Estado().psTurno;
    r[QStringLiteral("ok")] = true;
}

const std::map<QString, Orden>& Ordenes()
{
    // Ties the names of the orders to their functions. A new recording that must work without the
    // back office also needs its name in Grabaciones() of accion_parque.cpp.
    static const std::map<QString, Orden> o{
        {QStringLiteral("rapida"), VentaRapidaOrden},     {QStringLiteral("full"), VentaFullOrden},
        {QStringLiteral("anticipo"), AnticipoOrden},      {QStringLiteral("pago"), PagoOrden},
        {QStringLiteral("nota"), NotaOrden},              {QStringLiteral("liquidacion"), LiquidacionOrden},
        {QStringLiteral("anular"), AnularVentaOrden},     {QStringLiteral("anular_pago"), AnularPagoOrden},
        {QStringLiteral("reimprimir"), ReimprimirOrden},
        {QStringLiteral("retiro"), RetiroOrden},          {QStringLiteral("x"), ReporteXOrden},
        {QStringLiteral("abrir"), AbrirOrden},            {QStringLiteral("cierre"), CierreOrden},
        {QStringLiteral("cliente"), ClienteOrden},        {QStringLiteral("estado"), EstadoOrden},
    };
    return o;
}

// Adds what was shown since the last answer and then empties it, so each message is reported once.
void Responder(QJsonObject r)
{
    r[QStringLiteral("mensajes")] = QJsonArray::fromStringList(LoVisto().mensajes);
    r[QStringLiteral("preguntas")] = QJsonArray::fromStringList(LoVisto().preguntas);
    LoVisto() = {};
    // Compact JSON escapes line breaks inside texts, so an answer is always a single line, as the
    // test reads it.
    std::printf("@@ %s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
    // Standard output to a pipe is buffered; without this the test would go on waiting for an
    // answer already given.
    std::fflush(stdout);
}

} // namespace

// Sets up the program's functions, runs its start and login, and then serves orders from the event
// loop. The settings come before Main() because the start itself may show messages, print or open
// windows.
int main(int argc, char** argv)
{
    FijarZonaHoraria();
    // Qt picks its platform when the QApplication is built, so this must come before it; the desk
    // then runs without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CarpetaCaja() = QString::fromLocal8Bit(argv[1]);
    DialogosCaja dialogos;
    // Comes before the registrations and the start, so that their messages are recorded and nobody
    // has to answer them.
    EstablecerDialogos(&dialogos);
    Anotar({{QStringLiteral("marca"), QStringLiteral("arranque")}});
    // What the program's own main registers.
    RegistrarVentanaPrincipal();
    RegistrarCajaRapida();
    RegistrarCajaFull();
    RegistrarMantenimiento();
    RegistrarReportesCaja();
    RegistrarOperacionesParalelas();
    RegistrarClientes();
    RegistrarVentaFutura();
    RegistrarNotasConsumo();
    RegistrarLiquidaciones();
    RegistrarSincronizacion();
    RegistrarResumenZ1();
    RegistrarReimpresionAnulacion();
    RegistrarPagosCuenta();
    // The closing's synchronisation, as the program runs it, telling whether it finished.
    Cierre().Sincronizar = [sincronizar = Cierre().Sincronizar] {
        // Calls the function the registrations had left in Cierre(), captured before being
        // replaced, so this must follow them. An empty one counts as not finished.
        SincronizacionTerminada() = sincronizar && sincronizar();
        return SincronizacionTerminada();
    };
    EstablecerMostrarPrincipal([] {});
    // "Tipo de Cambio" as the cashier fills it when the day has none.
    EstablecerVentanaTipoCambioNuevo([](QWidget*) {
        // The rate is recorded only if it passes the program's own check. The sales screens reach
        // this when Estado() has no rate for the day.
        const QString dia = FechaPropuesta();
        if (ValidarTipoCambio(0, dia, QStringLiteral("3.742")))
            GrabarTipoCambio(0, dia, QStringLiteral("3.742"));
    });
    EstablecerTerminarPrograma([](int codigo) {
        // Flushes the streams by hand, because _Exit runs neither destructors nor exit handlers
        // and would lose an answer still in the buffer.
        std::fflush(nullptr);
        std::_Exit(codigo);
    });
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru));
    // Windows open and close while orders run; without this, closing the last one would end the
    // desk.
    app.setQuitOnLastWindowClosed(false);
    Estado().psRutaApp = CarpetaCaja();
    EstablecerProgramaCola(QDir(CarpetaCaja()).filePath(QStringLiteral("lp")));
    // Jobs go through a queue, which is why EsperarImpresiones is called before each answer that
    // depends on paper.
    EstablecerImpresionDiferida(true);
    IniciarRevisionesDeFondo();
    EstablecerEsperaSplash(0);
    // The printer takes each report block at once.
    EstablecerPausaImpresion([](int) {});
    // Created before Main(), so that a modal window opened during the start is answered too.
    Modales modales;

    // A failed start still sends its answer, so the test can tell it from a desk that died.
    if (!Main()) {
        Responder({{QStringLiteral("arranque"), false}});
        return 1;
    }
    EsperarImpresiones();
    if (qEnvironmentVariableIsSet("PARQUE_LOGIN_LENTO")) {
        // The login window up while the cashier types: the program's periodic
        // check runs meanwhile (within its interval) with notices listed.
        QElapsedTimer reloj;
        reloj.start();
        // Ends as soon as no notice is listed, or after 12 seconds. The "login" mark is not
        // written yet, so LeerMostrados would report any notice shown here.
        while (!AvisosTrabajos().isEmpty() && reloj.elapsed() < 12000) {
            QEventLoop espera;
            QTimer::singleShot(50, &espera, &QEventLoop::quit);
            espera.exec();
        }
    }
    if (VentanaLoginActual())
        VentanaLoginActual()->hide();
    LogicaLogin login;
    // The session's variables are set before the user is accepted.
    login.InicializarVariables();
    login.Aceptar(QStringLiteral("admin"), QStringLiteral("admin"));
    // The logged-in session's main window, where the supervisor's notices are shown.
    QWidget principal;
    principal.show();
    // The window lives on main's stack, so the pointer stays good for as long as the event loop
    // runs.
    EstablecerVentanaSesion([&principal] { return &principal; });
    // LeerMostrados takes what is logged after this mark as shown to a logged-in session. A
    // refused login leaves no mark.
    if (login.IngresoValido())
        Anotar({{QStringLiteral("marca"), QStringLiteral("login")}});
    Responder({{QStringLiteral("arranque"), true}, {QStringLiteral("login"), login.IngresoValido()}});

    // Orders arrive as events, so the timers of the background checks go on between them; a
    // blocking read would stop them.
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pendiente;
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Zero means the test closed its end, and a negative value a failed read; both end the
        // desk. The notifier is switched off because it would keep firing on a closed input.
        if (n <= 0) {
            entrada.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        // One read may bring half an order or several. What follows the last newline waits here
        // for the next read.
        pendiente.append(buf, n);
        qsizetype fin;
        while ((fin = pendiente.indexOf('\n')) >= 0) {
            const QByteArray linea = pendiente.left(fin);
            pendiente.remove(0, fin + 1);
            const QJsonObject o = QJsonDocument::fromJson(linea).object();
            const QString nombre = o.value(QStringLiteral("orden")).toString();
            if (nombre == QLatin1String("salir")) {
                EsperarImpresiones();
                Responder({{QStringLiteral("ok"), true}});
                QCoreApplication::exit(0);
                // Leaves at once: orders that came after "salir" in the same read are not run.
                return;
            }
            // Starts as not done, so an order that returns early with "omitida" or "error" needs
            // no other mark.
            QJsonObject r{{QStringLiteral("ok"), false}};
            // These two are left out so that they run on the desk as it stands, without closing,
            // opening or recording a rate.
            if (nombre != QLatin1String("cliente") && nombre != QLatin1String("estado"))
                PrepararCaja();
            const auto it = Ordenes().find(nombre);
            if (it == Ordenes().end())
                r[QStringLiteral("error")] = QStringLiteral("orden desconocida");
            else
                it->second(o, r);
            // The answer goes out once the jobs are over, so the tickets are on paper and the
            // messages about printing travel with the order that caused them.
            EsperarImpresiones();
            Responder(r);
        }
    });
    const int codigo = app.exec();
    // Reached after "salir" or when the input closes. A desk that is killed runs none of it, and
    // its next start works with whatever was left.
    DetenerColaImpresion();
    DetenerServidores();
    LiberarInstancia();
    return codigo;
}
