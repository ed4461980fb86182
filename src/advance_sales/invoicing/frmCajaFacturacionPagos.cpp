/*
 * Runs the advance-sale window: a modal dialog with four tabs, the first (the invoice) built and
 * handled here and the other three supplied by registered factories. The invoice itself lives in
 * factura_; LeerPantalla copies the controls into it, Mostrar copies it back, and the grid works
 * on its lines. While bActualizando_ is up, the handlers of the lists, the date and the tabs do
 * nothing, so a redraw is not read back half done. Recording confirms the open cell, reads the
 * controls, validates, records and, on success, clears the tab. Factories have to be registered
 * before the window is constructed, because its constructor asks for the pages once.
 */
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "advance_sales/entrega_ticket.h"
#include "advance_sales/invoicing/ticket_anticipo.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/programa.h"
#include "core/reglas_ventanas.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"
#include "mainwin/ventanas.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/comun/ventana_venta.h"
#include "sales/comun/vista_lineas.h"

namespace teskpos {

namespace {

// The column names here are the keys LlenarCombos reads from each record, so renaming a column
// means changing both places.
const QString kSqlLocales = QStringLiteral("SELECT idlocal,dsclocal FROM local");
const QString kSqlTiposCredito = QStringLiteral("select cCodTipoCredito,vDscTipoCredito from TipoCredito");

// The map is created on the first call, so a registration made early in start-up finds it ready
// whatever the order in which source files are initialised. The returned reference is the single
// shared copy.
std::map<PestanaVentaFutura, FabricaPestanaVentaFutura>& Fabricas()
{
    static std::map<PestanaVentaFutura, FabricaPestanaVentaFutura> fabricas;
    return fabricas;
}

// An empty function means that nothing was registered; cmdAnulacionFact_Click tests for that
// before calling it.
std::function<void(QWidget*, int)>& Anulacion()
{
    static std::function<void(QWidget*, int)> abrir;
    return abrir;
}

// indice must be 0 to 3, the tab order; there is no range check. ConstruirVentana passes 0 for its
// own tab and 1 to 3 from its loop.
QString TituloPestana(int indice)
{
    static const char* const kTitulos[4] = {"Facturacion", "Pagos a Cuenta", "Nota de Consumo", "Liquidacion"};
    return QString::fromLatin1(kTitulos[indice]);
}

QString NoDisponible(const QString& nombre)
{
    return QStringLiteral("La opción \"") + nombre + QStringLiteral("\" no está disponible en esta versión.");
}

// The parent owns the box and deletes it, so callers keep a plain pointer and do not free it.
QLineEdit* Caja(const QString& nombre, QWidget* padre)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    return c;
}

QComboBox* Lista(const QString& nombre, QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    return c;
}

// Writes only a text that differs. setText moves the caret to the end and drops the selection and
// the undo history, so rewriting the same text while the cashier is typing would disturb the box.
void Poner(QLineEdit* caja, const QString& texto)
{
    if (caja->text() != texto)
        caja->setText(texto);
}

} // namespace

// An empty factory removes the registration instead of storing a function that cannot be called.
// Windows already built keep their pages, since the map is read only while a window is being
// built.
void EstablecerPestanaVentaFutura(PestanaVentaFutura pestana, FabricaPestanaVentaFutura fabrica)
{
    if (fabrica)
        Fabricas()[pestana] = std::move(fabrica);
    else
        Fabricas().erase(pestana);
}

// Unlike the tab factories this is looked up at each click, so a change also reaches a window
// already open. Passing an empty function brings back the "not available" message.
void EstablecerAnulacionDocumentoVentaFutura(std::function<void(QWidget* padre, int iTipo)> abrir)
{
    Anulacion() = std::move(abrir);
}

// ====================================================================== window

frmCajaFacturacionPagos::frmCajaFacturacionPagos(QWidget* parent)
    : QDialog(parent)
    , erroresBD_(std::make_unique<ErroresBDEnPalabrasDelPrograma>())
{
    setObjectName(QStringLiteral("frmCajaFacturacionPagos"));
    setWindowTitle(QStringLiteral("Modulo de Venta Futura"));
    // The controls have to exist before the next steps: the application-wide filter compares key
    // targets with them, and Form_Load fills them.
    ConstruirVentana();
    qApp->installEventFilter(this);
    // The window closes with "&Salir" or its close box, never on Escape (what was
    // entered would be lost), also when the Escape comes from a grid that lets it by.
    SinCierrePorEscape(this);
    Form_Load();
}

frmCajaFacturacionPagos::~frmCajaFacturacionPagos()
{
    // The filter goes first, so that no key press reaches a window that is being taken apart.
    qApp->removeEventFilter(this);
    // The view was built on factura_.gfax. Members are destroyed before the base class deletes the
    // child widgets, so the grid would outlive its lines if it were still connected.
    grilla_->Desconectar();
}

// The pointer is borrowed; the window keeps the page. It is null for the invoice tab, which is no
// registered page, and for a tab whose factory is absent or returned nothing.
IPestanaVentaFutura* frmCajaFacturacionPagos::Pestana(PestanaVentaFutura pestana) const
{
    return pestanas_[static_cast<size_t>(pestana)].get();
}

void frmCajaFacturacionPagos::ConstruirVentana()
{
    auto* principal = new QVBoxLayout(this);
    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    principal->addWidget(SSTab1_);

    // ---- Tab 0 "Facturacion".
    auto* factura = new QWidget(SSTab1_);
    factura->setObjectName(QStringLiteral("pestanaFacturacion"));
    auto* lFactura = new QVBoxLayout(factura);

    cliente_ = ArmarMarcoCliente(factura, QStringLiteral("..."));
    QGroupBox* fraCliente = cliente_.fraCliente;
    // The name goes to the back office's DscCliente (100 characters); the site to
    // its IdLocal, a number.
    cliente_.txtNombres->setMaxLength(kLargoNombreCliente);
    // The pattern lets the cashier type one digit or leave the box empty. A validator checks
    // typing only: a site code set by Mostrar goes in without passing through it.
    cliente_.txtLocal->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), cliente_.txtLocal));
    cmdNuevoCliente_ = Boton(QStringLiteral("Nuevo Cliente"), QStringLiteral("cmdNuevoCliente"), fraCliente);
    cliente_.rejilla->addWidget(cmdNuevoCliente_, 0, 3);
    for (QLineEdit* c : {cliente_.txtTarjeta, cliente_.txtLocal}) {
        QFont f = c->font();
        f.setBold(true);
        f.setPointSize(12);
        c->setFont(f);
    }

    auto* fraDocumento = new QGroupBox(QStringLiteral("Datos del Documento"), factura);
    cboTipoDocumento_ = Lista(QStringLiteral("cboTipoDocumento"), fraDocumento);
    cboMoneda_ = Lista(QStringLiteral("cboMoneda"), fraDocumento);
    lblNroDocumento_ = EtiquetaVenta(QString(), fraDocumento);
    lblNroDocumento_->setObjectName(QStringLiteral("lblNroDocumento"));
    cmdAnulacionFact_ =
        Boton(QStringLiteral("Anular Documento"), QStringLiteral("cmdAnulacionFact"), fraDocumento);
    auto* gDocumento = new QGridLayout(fraDocumento);
    gDocumento->addWidget(EtiquetaVenta(QStringLiteral("Tipo Documento:"), fraDocumento, cboTipoDocumento_), 0, 0);
    gDocumento->addWidget(cboTipoDocumento_, 0, 1);
    gDocumento->addWidget(EtiquetaVenta(QStringLiteral("Moneda:"), fraDocumento, cboMoneda_), 1, 0);
    gDocumento->addWidget(cboMoneda_, 1, 1);
    gDocumento->addWidget(EtiquetaVenta(QStringLiteral("Nro Documento:"), fraDocumento), 2, 0);
    gDocumento->addWidget(lblNroDocumento_, 2, 1);
    gDocumento->addWidget(cmdAnulacionFact_, 3, 1);

    auto* fraCredito = new QGroupBox(QStringLiteral("Datos del Credito"), factura);
    txtRUC_ = Caja(QStringLiteral("txtRUC"), fraCredito);
    txtRUC_->setMaxLength(11);
    dcbTipoCredito_ = Lista(QStringLiteral("dcbTipoCredito"), fraCredito);
    DTPFechaEmision_ = new QDateEdit(QDate::currentDate(), fraCredito);
    DTPFechaEmision_->setObjectName(QStringLiteral("DTPFechaEmision"));
    DTPFechaEmision_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPFechaEmision_->setCalendarPopup(true);
    auto* gCredito = new QGridLayout(fraCredito);
    gCredito->addWidget(EtiquetaVenta(QStringLiteral("&RUC Cliente:"), fraCredito, txtRUC_), 0, 0);
    gCredito->addWidget(txtRUC_, 0, 1);
    gCredito->addWidget(EtiquetaVenta(QStringLiteral("Credito a:"), fraCredito, dcbTipoCredito_), 1, 0);
    gCredito->addWidget(dcbTipoCredito_, 1, 1);
    gCredito->addWidget(EtiquetaVenta(QStringLiteral("Fecha de Emision:"), fraCredito, DTPFechaEmision_), 2, 0);
    gCredito->addWidget(DTPFechaEmision_, 2, 1);

    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(fraCliente, 2);
    fila1->addWidget(fraDocumento, 1);
    fila1->addWidget(fraCredito, 1);
    lFactura->addLayout(fila1);

    auto* fraDetalle = new QGroupBox(QStringLiteral("Detalle"), factura);
    std::tie(TDGFacturacion_, CmdAddArt_, CmdDelArt_) = ArmarMarcoLineas(fraDetalle, QStringLiteral("TDGFacturacion"), 2, false);
    // The view shows factura_.gfax, so code here that changes the lines outside the grid calls
    // Refrescar afterwards.
    grilla_ = new VistaLineas(TDGFacturacion_, factura_.gfax, this);
    grilla_->Modelo().columnaEditable = ColumnaEditableFactura;
    lFactura->addWidget(fraDetalle, 1);

    auto* fraTotal = new QGroupBox(factura);
    fraTotal->setObjectName(QStringLiteral("fraTotal"));
    txtSoles_ = Caja(QStringLiteral("txtSoles"), fraTotal);
    txtDolares_ = Caja(QStringLiteral("txtDolares"), fraTotal);
    for (QLineEdit* c : {txtSoles_, txtDolares_}) {
        c->setAlignment(Qt::AlignRight);
        // The totals are results: they come from factura_ through Mostrar and LeerPantalla does
        // not read them. Without focus, the Tab key passes them by.
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
        QFont f = c->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        c->setFont(f);
    }
    auto* gTotal = new QGridLayout(fraTotal);
    gTotal->addWidget(EtiquetaVenta(QStringLiteral("S/."), fraTotal), 0, 0);
    gTotal->addWidget(txtSoles_, 0, 1);
    gTotal->addWidget(EtiquetaVenta(QStringLiteral("U$"), fraTotal), 1, 0);
    gTotal->addWidget(txtDolares_, 1, 1);

    cmdGrabarFactura_ = Boton(QStringLiteral("&Grabar"), QStringLiteral("cmdGrabarFactura"), factura);
    cmdSalir_ = Boton(QStringLiteral("&Salir"), QStringLiteral("cmdSalir"), factura);
    for (QPushButton* b : {cmdGrabarFactura_, cmdSalir_})
        b->setMinimumHeight(40);
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(cmdGrabarFactura_);
    fila3->addWidget(cmdSalir_);
    fila3->addStretch();
    fila3->addWidget(fraTotal);
    lFactura->addLayout(fila3);
    SSTab1_->addTab(factura, TituloPestana(0));

    // ---- Tabs 1 to 3: their owners' pages, or a page that says they are not there.
    for (int i = 1; i <= 3; ++i) {
        const auto it = Fabricas().find(static_cast<PestanaVentaFutura>(i));
        QWidget* pagina = nullptr;
        // Calling an empty std::function would throw, hence the second test.
        if (it != Fabricas().end() && it->second) {
            // The factory receives the window while it is still being built: lineas_ does not
            // exist yet, the signals are not connected and the lists are empty. A page should
            // leave work that needs them to its Cargar stages.
            pestanas_[static_cast<size_t>(i)] = it->second(*this);
            if (pestanas_[static_cast<size_t>(i)])
                pagina = pestanas_[static_cast<size_t>(i)]->Pagina();
        }
        // Reached when there is no factory, when it returns null or when the page has no widget.
        // The placeholder keeps the tab positions equal to the PestanaVentaFutura values, on which
        // SSTab1_Click and TeclaVentana rely when they index pestanas_.
        if (!pagina) {
            pagina = new QWidget(SSTab1_);
            auto* l = new QVBoxLayout(pagina);
            auto* aviso = new QLabel(NoDisponible(TituloPestana(i)), pagina);
            aviso->setObjectName(QStringLiteral("lblNoDisponible"));
            aviso->setAlignment(Qt::AlignCenter);
            l->addWidget(aviso);
        }
        SSTab1_->addTab(pagina, TituloPestana(i));
    }

    // ---- Handlers.
    connect(cliente_.txtBuscaCliente, &QPushButton::clicked, this, &frmCajaFacturacionPagos::txtBuscaCliente_Click);
    connect(cmdNuevoCliente_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdNuevoCliente_Click);
    connect(cmdAnulacionFact_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdAnulacionFact_Click);
    connect(cmdGrabarFactura_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdGrabarFactura_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdAddArt_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::CmdAddArt_Click);
    connect(CmdDelArt_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::CmdDelArt_Click);
    // The signal also fires when code changes the tab, as Form_Load does; the flag keeps that from
    // counting as a click.
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!bActualizando_)
            SSTab1_Click(i);
    });
    // The shared grid helper gets this tab's own rules as functions: cell check, totals, leaving a
    // row, and the change after a deletion. Mostrar is passed too, so that new totals can reach
    // the boxes.
    lineas_ = std::make_unique<GrillaVenta>(*grilla_, TDGFacturacion_,
                                            TrabajoDeLineas(factura_, ValidarCeldaFactura, teskpos::CalculaTotales,
                                                            SalirDeFilaFactura, CalculaVuelto, [this] { Mostrar(); },
                                                            kPadreCajaFacturacionPagos));
    // What the cashier types or picks goes into the invoice at once.
    for (QLineEdit* c : {cliente_.txtTarjeta, cliente_.txtNombres, cliente_.txtLocal, txtRUC_})
        connect(c, &QLineEdit::textEdited, this, [this] { LeerPantalla(); });
    // currentIndexChanged also fires when code sets the index, unlike textEdited above, so a guard
    // is needed. Without it, clearing an invoice in SOLES would fail: Mostrar sets the document
    // kind to -1, the signal reads the currency list, still at 0, into factura_, and the currency
    // is then set to 0 again instead of -1.
    for (QComboBox* c : {cliente_.dcbLocal, cboTipoDocumento_, cboMoneda_, dcbTipoCredito_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!bActualizando_)
                LeerPantalla();
        });
    connect(DTPFechaEmision_, &QDateEdit::dateChanged, this, [this] {
        if (!bActualizando_)
            LeerPantalla();
    });

    TamanoVentana(this, QSize(1180, 680));
}

// ------------------------------------------------------------------ load

void frmCajaFacturacionPagos::CargarPestanas(EtapaCargaVentaFutura etapa)
{
    // A tab that shows the placeholder has a null entry here, or a page object without a widget,
    // which still gets its stages.
    for (const auto& p : pestanas_)
        if (p)
            p->Cargar(etapa);
}

// The pages are told of each stage in a fixed order: Inicio, Lineas, Fechas, Listas, Final. Listas
// is sent from inside LlenarCombos, once the invoice's own lists are filled. The closing Mostrar
// puts the finished state on the controls.
void frmCajaFacturacionPagos::Form_Load()
{
    CargarPestanas(EtapaCargaVentaFutura::Inicio);
    // The invoice starts with one blank line, as after a recording.
    factura_.gfax.UnaFilaVacia();
    grilla_->Refrescar();
    CargarPestanas(EtapaCargaVentaFutura::Lineas);
    factura_.DTPFechaEmision = QDate::currentDate();
    CargarPestanas(EtapaCargaVentaFutura::Fechas);
    LlenarCombos();
    CargarPestanas(EtapaCargaVentaFutura::Final);
    ReiniciarPantalla();
    // Choosing the first tab here is part of loading, so SSTab1_Click is kept from moving the
    // focus.
    bActualizando_ = true;
    SSTab1_->setCurrentIndex(0);
    bActualizando_ = false;
    Mostrar();
}

void frmCajaFacturacionPagos::LlenarCombos()
{
    // Clearing and filling the lists emits index changes; read back, they would put passing
    // selections into factura_.
    bActualizando_ = true;
    cboTipoDocumento_->clear();
    cboTipoDocumento_->addItems(TextosTipoDocumentoAnticipo());
    // Adding items to an empty list selects the first one. Without this reset a new invoice would
    // open with "FADE" already chosen, and the check for a missing document kind could not catch
    // it.
    cboTipoDocumento_->setCurrentIndex(-1);
    cboMoneda_->clear();
    cboMoneda_->addItems(TextosMonedaAnticipo());
    cboMoneda_->setCurrentIndex(-1);

    // Each list from its own server: one down leaves the other's filled.
    cliente_.dcbLocal->clear();
    // Without a connection, or when the query fails, the list stays empty. The site's text then
    // stays empty too, and ValidaFactura asks for that text.
    if (clsConexion* cliente = ConexionServidor(Servidor::Cliente, true)) {
        clsRecordset rs;
        // The name is what the list shows; the id travels as item data, stored as text because
        // LeerPantalla reads it as text and SeleccionarSitio searches for it with findData.
        if (DBAdmin().EjecutarConsulta(*cliente, kSqlLocales, rs))
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                cliente_.dcbLocal->addItem(NuloACadena(rs[QStringLiteral("dsclocal")]),
                                           NuloACadena(rs[QStringLiteral("idlocal")]));
    }
    cliente_.dcbLocal->setCurrentIndex(-1);
    dcbTipoCredito_->clear();
    if (clsConexion* logistica = ConexionServidor(Servidor::Logistica, true)) {
        clsRecordset rs;
        if (DBAdmin().EjecutarConsulta(*logistica, kSqlTiposCredito, rs))
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                dcbTipoCredito_->addItem(NuloACadena(rs[QStringLiteral("vDscTipoCredito")]),
                                         NuloACadena(rs[QStringLiteral("cCodTipoCredito")]));
    }
    dcbTipoCredito_->setCurrentIndex(-1);
    // The flag comes down before the pages hear of the Listas stage, so the guard does not cover
    // their loading.
    bActualizando_ = false;
    CargarPestanas(EtapaCargaVentaFutura::Listas);
}

void frmCajaFacturacionPagos::ReiniciarPantalla()
{
    // The qualifier is needed: inside the class the bare name finds this method and hides the free
    // function that does the work.
    teskpos::ReiniciarPantalla(factura_);
}

// ------------------------------------------------------------------ keys, focus, tabs

bool frmCajaFacturacionPagos::eventFilter(QObject* objeto, QEvent* evento)
{
    // The filter sits on the application, so events of other windows pass through here as well.
    // Returning false lets an event go on to its target; true consumes it.
    if (evento->type() != QEvent::KeyPress)
        return false;
    QWidget* w = DestinoTecla(this, objeto);
    if (!w)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // The window's function keys come before the Enter handling, and a key taken there goes no
    // further.
    if (TeclaVentana(tecla))
        return true;
    // Shift and the keypad flag are not looked at; Ctrl or Alt with Enter is left to the focused
    // control.
    const bool bSinModificador = (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (EsTeclaEnter(tecla) && bSinModificador) {
        if (w == cliente_.txtTarjeta) {
            BuscaTarjeta();
            return true;
        }
        // Enter is consumed even when the site is not 1 or 2 and nothing is looked up; passed on,
        // it could press the dialog's default button.
        if (w == cliente_.txtLocal) {
            if (SitioBuscable(cliente_.txtLocal->text()))
                BuscaTarjeta();
            return true;
        }
    }
    // Escape goes on to the focused control (a cell being typed drops its text);
    // the window itself never closes on it (SinCierrePorEscape).
    return false;
}

// Returns true when the key was used. F5 and F2 belong to the invoice tab; on another tab the page
// decides, and a tab without a page uses none. With Shift, Ctrl or Alt held, or while the article
// search is open, nothing is taken.
bool frmCajaFacturacionPagos::TeclaVentana(QKeyEvent* tecla)
{
    if (frmBusquedaArticulos::Visible())
        return false;
    if (tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int pestana = SSTab1_->currentIndex();
    if (pestana != 0) {
        IPestanaVentaFutura* p = pestanas_[static_cast<size_t>(pestana)].get();
        return p && p->Tecla(tecla);
    }
    if (tecla->key() == Qt::Key_F5) {
        lineas_->NuevaLineaConBusqueda();
        return true;
    }
    if (tecla->key() == Qt::Key_F2) {
        txtBuscaCliente_Click();
        return true;
    }
    return false;
}

void frmCajaFacturacionPagos::changeEvent(QEvent* evento)
{
    QDialog::changeEvent(evento);
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // keeps the gain.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmCajaFacturacionPagos::Form_Activate()
{
    // The window's own focus (the control that gets it back now).
    QWidget* foco = focusWidget();
    // The editor of an open cell is a descendant of the grid, so both the grid and its children
    // count. Moving the focus away from them would interrupt a line being typed each time the
    // window is activated again.
    const bool bEnGrilla = foco && (foco == TDGFacturacion_ || TDGFacturacion_->isAncestorOf(foco));
    if (SSTab1_->currentIndex() == 0 && !bEnGrilla)
        cliente_.txtTarjeta->setFocus();
}

void frmCajaFacturacionPagos::SSTab1_Click(int indice)
{
    if (indice == 0) {
        cliente_.txtTarjeta->setFocus();
        return;
    }
    // A tab showing the placeholder may have no page object, and then there is nobody to tell.
    if (IPestanaVentaFutura* p = pestanas_[static_cast<size_t>(indice)].get())
        p->AlMostrarse();
}

// ------------------------------------------------------------------ the invoice and the controls

void frmCajaFacturacionPagos::LeerPantalla()
{
    // Copies what the cashier can edit outside the grid. Lines and totals are left out: the grid
    // keeps the first and CalculaTotales produces the second.
    FacturaAnticipo& f = factura_;
    f.txtTarjeta = cliente_.txtTarjeta->text();
    f.txtNombres = cliente_.txtNombres->text();
    f.txtLocal = cliente_.txtLocal->text();
    // No selection becomes kSinLocal rather than an empty text, the same value SeleccionarSitio
    // turns back into a blank list.
    f.dcbLocal = cliente_.dcbLocal->currentIndex() < 0 ? kSinLocal : cliente_.dcbLocal->currentData().toString();
    f.dcbLocalTexto = cliente_.dcbLocal->currentText();
    f.cboTipoDocumento = cboTipoDocumento_->currentIndex();
    f.cboMoneda = cboMoneda_->currentIndex();
    f.txtRUC = txtRUC_->text();
    f.dcbTipoCredito = dcbTipoCredito_->currentIndex() < 0 ? QString() : dcbTipoCredito_->currentData().toString();
    f.dcbTipoCreditoTexto = dcbTipoCredito_->currentText();
    f.DTPFechaEmision = DTPFechaEmision_->date();
}

// Redraws the boxes, lists and totals but not the grid; callers that changed the lines also call
// Refrescar.
void frmCajaFacturacionPagos::Mostrar()
{
    const FacturaAnticipo& f = factura_;
    // The flag is a plain bool, not a counter: it is down when this method returns, even if the
    // caller had raised it, so a guarded stretch should not call Mostrar halfway.
    bActualizando_ = true;
    Poner(cliente_.txtTarjeta, f.txtTarjeta);
    Poner(cliente_.txtNombres, f.txtNombres);
    Poner(cliente_.txtLocal, f.txtLocal);
    SeleccionarSitio(f.dcbLocal);
    cboTipoDocumento_->setCurrentIndex(f.cboTipoDocumento);
    cboMoneda_->setCurrentIndex(f.cboMoneda);
    Poner(txtRUC_, f.txtRUC);
    // findData gives -1 for a code that is not in the list, which also leaves the list blank.
    dcbTipoCredito_->setCurrentIndex(f.dcbTipoCredito.isEmpty() ? -1 : dcbTipoCredito_->findData(f.dcbTipoCredito));
    if (DTPFechaEmision_->date() != f.DTPFechaEmision)
        DTPFechaEmision_->setDate(f.DTPFechaEmision);
    Poner(txtSoles_, f.txtSoles);
    Poner(txtDolares_, f.txtDolares);
    bActualizando_ = false;
}

void frmCajaFacturacionPagos::SeleccionarSitio(const QString& idLocal)
{
    // A value that matches no site leaves the list blank.
    cliente_.dcbLocal->setCurrentIndex(idLocal == kSinLocal ? -1 : cliente_.dcbLocal->findData(idLocal));
    // The list's signal is muted while Mostrar runs, so the text is copied by hand. The customer
    // search, for one, sets only the id; without this line ValidaFactura would see the previous
    // site's text.
    factura_.dcbLocalTexto = cliente_.dcbLocal->currentText();
}

// Ninguno leaves the focus where it is, as when the lines are what was refused.
void frmCajaFacturacionPagos::MoverFoco(FocoFactura foco)
{
    switch (foco) {
    case FocoFactura::Tarjeta: cliente_.txtTarjeta->setFocus(); break;
    case FocoFactura::TipoDocumento: cboTipoDocumento_->setFocus(); break;
    case FocoFactura::Moneda: cboMoneda_->setFocus(); break;
    case FocoFactura::TipoCredito: dcbTipoCredito_->setFocus(); break;
    case FocoFactura::RUC: txtRUC_->setFocus(); break;
    case FocoFactura::Ninguno: break;
    }
}

void frmCajaFacturacionPagos::CalculaTotales()
{
    lineas_->Totales();
}

// The data is emptied first, then shown. The document number label is no part of factura_, so
// Mostrar would not clear it.
void frmCajaFacturacionPagos::LimpiarFactura()
{
    teskpos::LimpiarFactura(factura_);
    lblNroDocumento_->clear();
    Mostrar();
    grilla_->Refrescar();
}

// ------------------------------------------------------------------ commands

void frmCajaFacturacionPagos::cmdGrabarFactura_Click()
{
    // What a cell being edited holds is part of the invoice, however "&Grabar" was
    // pressed (its access key leaves the editor open).
    grilla_->ConfirmarEdicion();
    LeerPantalla();
    const ValidacionFactura v = ValidaFactura(factura_);
    if (!v.bValida) {
        // A refused check may have written default values into the line that lacks a product code;
        // the grid has to be redrawn to show them.
        grilla_->Refrescar();
        MoverFoco(v.foco);
        return;
    }
    // Taken before recording, because LimpiarFactura leaves a single blank line.
    nProducto = factura_.gfax.UltimaFila();
    ultimo_ = RegistrarFactura(factura_, this);
    // Only an invoice recorded (or owed to the back office with its number) leaves
    // the tab; anything else stays for the cashier to correct and record again.
    if (ultimo_.estado != ResultadoFactura::Estado::NoGrabada)
        LimpiarFactura();
    Mostrar();
    grilla_->Refrescar();
}

void frmCajaFacturacionPagos::cmdAnulacionFact_Click()
{
    const int indice = cboTipoDocumento_->currentIndex();
    if (indice < 0) {
        Dialogos().Mensaje(QStringLiteral("Debe elegir un tipo de documento...!"), IconoMensaje::Informacion,
                           QStringLiteral("Mensaje"));
        return;
    }
    if (!Anulacion()) {
        MsgInfo(NoDisponible(QStringLiteral("Anular Documento")));
        return;
    }
    // The list index is passed as iTipo: 0 for FADE, 1 for BADE. The choice is read from the list
    // itself, so no invoice data is needed.
    Anulacion()(this, indice);
}

void frmCajaFacturacionPagos::cmdNuevoCliente_Click()
{
    // A new customer with a first card; nothing comes back into the invoice (the
    // cashier types or searches the new card).
    if (Ventanas().ClienteNuevo)
        Ventanas().ClienteNuevo(this);
    else
        OpcionNoDisponible(QStringLiteral("Nuevo Cliente"));
}

// Reads the boxes, lets the free function of the same name work on factura_, shows the result and
// then acts on the outcome. Outcomes other than the two handled below need nothing beyond the
// redraw.
void frmCajaFacturacionPagos::BuscaTarjeta()
{
    if (frmBusquedaArticulos::Visible())
        return;
    LeerPantalla();
    const SalidaTarjeta salida = teskpos::BuscaTarjeta(factura_);
    // This has to come before the search is opened: txtBuscaCliente_Click reads the boxes again. A
    // typed "123" is padded to "00000123" in factura_; without the redraw the box would still hold
    // "123" and overwrite it.
    Mostrar();
    switch (salida) {
    case SalidaTarjeta::NoExiste: cliente_.txtTarjeta->setFocus(); break;
    case SalidaTarjeta::DosLocales:
        cliente_.lblLocal->setVisible(true);
        cliente_.dcbLocal->setVisible(true);
        txtBuscaCliente_Click();
        break;
    default: break;
    }
}

void frmCajaFacturacionPagos::txtBuscaCliente_Click()
{
    LeerPantalla();
    // No value means that no card was chosen, and the invoice keeps its customer. A chosen card's
    // site id goes both to the code box and to the list, whose text Mostrar then fills in.
    if (const std::optional<TarjetaElegida> t = BuscarCliente(kPadreCajaFacturacionPagos, factura_.txtTarjeta, this)) {
        factura_.txtTarjeta = t->nTarjNumb;
        factura_.txtNombres = t->sNombre;
        factura_.txtLocal = t->IdLocal;
        factura_.dcbLocal = t->IdLocal;
        Mostrar();
    }
    // Runs whether or not a card was chosen.
    NombreSegunTarjeta(cliente_.txtNombres, factura_.txtTarjeta);
}

// ------------------------------------------------------------------ the grid

void frmCajaFacturacionPagos::CmdAddArt_Click()
{
    lineas_->Adicionar();
}

void frmCajaFacturacionPagos::CmdDelArt_Click()
{
    lineas_->Eliminar();
}

void frmCajaFacturacionPagos::BotonCelda(int columna)
{
    lineas_->BotonCelda(columna);
}

// ====================================================================== opening

void MostrarCajaFacturacionPagos(QWidget* padre)
{
    // The window lives on the stack and exec returns when it closes, so each opening starts a new
    // invoice and what was not recorded is gone with the old one.
    frmCajaFacturacionPagos w(padre);
    w.exec();
}

// Has to run before the program opens the window through Ventanas().VentaFutura, which is set
// here. The lambda captures nothing, so it can be kept for as long as the program runs.
void RegistrarVentaFutura()
{
    Ventanas().VentaFutura = [](QWidget* padre) { MostrarCajaFacturacionPagos(padre); };
    RegistrarTrabajoDocumentoVentaFutura();
    // The advance documents' tickets a stop or a printer kept from printing.
    RegistrarTicketAnticipoGuardado();
}

} // namespace teskpos
