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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"
#include "mainwin/ventanas.h"
#include "sales/full/vista_lineas.h"
#include "sales/quick/frmBusquedaArticulos.h"

namespace teskpos {

namespace {

const QString kSqlLocales = QStringLiteral("SELECT idlocal,dsclocal FROM local");
const QString kSqlTiposCredito = QStringLiteral("select cCodTipoCredito,vDscTipoCredito from TipoCredito");

std::map<PestanaVentaFutura, FabricaPestanaVentaFutura>& Fabricas()
{
    static std::map<PestanaVentaFutura, FabricaPestanaVentaFutura> fabricas;
    return fabricas;
}

std::function<void(QWidget*, int)>& Anulacion()
{
    static std::function<void(QWidget*, int)> abrir;
    return abrir;
}

QString TituloPestana(int indice)
{
    static const char* const kTitulos[4] = {"Facturacion", "Pagos a Cuenta", "Nota de Consumo", "Liquidacion"};
    return QString::fromLatin1(kTitulos[indice]);
}

QString NoDisponible(const QString& nombre)
{
    return QStringLiteral("La opción \"") + nombre + QStringLiteral("\" no está disponible en esta versión.");
}

bool EsEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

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

QLabel* Etiqueta(const QString& texto, QWidget* padre, QWidget* socio = nullptr)
{
    auto* l = new QLabel(texto, padre);
    if (socio)
        l->setBuddy(socio);
    return l;
}

void Poner(QLineEdit* caja, const QString& texto)
{
    if (caja->text() != texto)
        caja->setText(texto);
}

} // namespace

void EstablecerPestanaVentaFutura(PestanaVentaFutura pestana, FabricaPestanaVentaFutura fabrica)
{
    if (fabrica)
        Fabricas()[pestana] = std::move(fabrica);
    else
        Fabricas().erase(pestana);
}

void EstablecerAnulacionDocumentoVentaFutura(std::function<void(QWidget* padre, int iTipo)> abrir)
{
    Anulacion() = std::move(abrir);
}

// ====================================================================== window

frmCajaFacturacionPagos::frmCajaFacturacionPagos(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCajaFacturacionPagos"));
    setWindowTitle(QStringLiteral("Modulo de Venta Futura"));
    ConstruirVentana();
    qApp->installEventFilter(this);
    Form_Load();
}

frmCajaFacturacionPagos::~frmCajaFacturacionPagos()
{
    qApp->removeEventFilter(this);
    grilla_->Desconectar();
}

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

    auto* fraCliente = new QGroupBox(QStringLiteral(" Datos del Cliente "), factura);
    txtTarjeta_ = Caja(QStringLiteral("txtTarjeta"), fraCliente);
    txtTarjeta_->setMaxLength(8);
    txtNombres_ = Caja(QStringLiteral("txtNombres"), fraCliente);
    txtBuscaCliente_ = Boton(QStringLiteral("..."), QStringLiteral("txtBuscaCliente"), fraCliente);
    txtLocal_ = Caja(QStringLiteral("txtLocal"), fraCliente);
    txtLocal_->setMaxLength(1);
    txtLocal_->setMaximumWidth(30);
    dcbLocal_ = Lista(QStringLiteral("dcbLocal"), fraCliente);
    lblLocal_ = Etiqueta(QStringLiteral("&Local:"), fraCliente, txtLocal_);
    lblLocal_->setObjectName(QStringLiteral("lblLocal"));
    cmdNuevoCliente_ = Boton(QStringLiteral("Nuevo Cliente"), QStringLiteral("cmdNuevoCliente"), fraCliente);
    for (QLineEdit* c : {txtTarjeta_, txtLocal_}) {
        QFont f = c->font();
        f.setBold(true);
        f.setPointSize(12);
        c->setFont(f);
    }
    auto* gCliente = new QGridLayout(fraCliente);
    gCliente->addWidget(Etiqueta(QStringLiteral("Nro. &Tarjeta:"), fraCliente, txtTarjeta_), 0, 0);
    gCliente->addWidget(txtTarjeta_, 0, 1);
    gCliente->addWidget(txtBuscaCliente_, 0, 2);
    gCliente->addWidget(cmdNuevoCliente_, 0, 3);
    gCliente->addWidget(Etiqueta(QStringLiteral("&Nombres:"), fraCliente, txtNombres_), 1, 0);
    gCliente->addWidget(txtNombres_, 1, 1, 1, 3);
    gCliente->addWidget(lblLocal_, 2, 0);
    gCliente->addWidget(txtLocal_, 2, 1, Qt::AlignLeft);
    gCliente->addWidget(dcbLocal_, 2, 2, 1, 2);

    auto* fraDocumento = new QGroupBox(QStringLiteral("Datos del Documento"), factura);
    cboTipoDocumento_ = Lista(QStringLiteral("cboTipoDocumento"), fraDocumento);
    cboMoneda_ = Lista(QStringLiteral("cboMoneda"), fraDocumento);
    lblNroDocumento_ = Etiqueta(QString(), fraDocumento);
    lblNroDocumento_->setObjectName(QStringLiteral("lblNroDocumento"));
    cmdAnulacionFact_ = Boton(QStringLiteral("Anular Documento"), QStringLiteral("cmdAnulacionFact"), fraDocumento);
    auto* gDocumento = new QGridLayout(fraDocumento);
    gDocumento->addWidget(Etiqueta(QStringLiteral("Tipo Documento:"), fraDocumento, cboTipoDocumento_), 0, 0);
    gDocumento->addWidget(cboTipoDocumento_, 0, 1);
    gDocumento->addWidget(Etiqueta(QStringLiteral("Moneda:"), fraDocumento, cboMoneda_), 1, 0);
    gDocumento->addWidget(cboMoneda_, 1, 1);
    gDocumento->addWidget(Etiqueta(QStringLiteral("Nro Documento:"), fraDocumento), 2, 0);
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
    gCredito->addWidget(Etiqueta(QStringLiteral("&RUC Cliente:"), fraCredito, txtRUC_), 0, 0);
    gCredito->addWidget(txtRUC_, 0, 1);
    gCredito->addWidget(Etiqueta(QStringLiteral("Credito a:"), fraCredito, dcbTipoCredito_), 1, 0);
    gCredito->addWidget(dcbTipoCredito_, 1, 1);
    gCredito->addWidget(Etiqueta(QStringLiteral("Fecha de Emision:"), fraCredito, DTPFechaEmision_), 2, 0);
    gCredito->addWidget(DTPFechaEmision_, 2, 1);

    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(fraCliente, 2);
    fila1->addWidget(fraDocumento, 1);
    fila1->addWidget(fraCredito, 1);
    lFactura->addLayout(fila1);

    auto* fraDetalle = new QGroupBox(QStringLiteral("Detalle"), factura);
    std::tie(TDGFacturacion_, CmdAddArt_, CmdDelArt_) = ArmarMarcoLineas(fraDetalle, QStringLiteral("TDGFacturacion"), 2, false);
    grilla_ = new VistaLineas(TDGFacturacion_, factura_.gfax, this);
    grilla_->Modelo().columnaEditable = ColumnaEditableFactura;
    lFactura->addWidget(fraDetalle, 1);

    auto* fraTotal = new QGroupBox(factura);
    fraTotal->setObjectName(QStringLiteral("fraTotal"));
    txtSoles_ = Caja(QStringLiteral("txtSoles"), fraTotal);
    txtDolares_ = Caja(QStringLiteral("txtDolares"), fraTotal);
    for (QLineEdit* c : {txtSoles_, txtDolares_}) {
        c->setAlignment(Qt::AlignRight);
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
        QFont f = c->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        c->setFont(f);
    }
    auto* gTotal = new QGridLayout(fraTotal);
    gTotal->addWidget(Etiqueta(QStringLiteral("S/."), fraTotal), 0, 0);
    gTotal->addWidget(txtSoles_, 0, 1);
    gTotal->addWidget(Etiqueta(QStringLiteral("U$"), fraTotal), 1, 0);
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
        if (it != Fabricas().end() && it->second) {
            pestanas_[static_cast<size_t>(i)] = it->second(*this);
            if (pestanas_[static_cast<size_t>(i)])
                pagina = pestanas_[static_cast<size_t>(i)]->Pagina();
        }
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
    connect(txtBuscaCliente_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::txtBuscaCliente_Click);
    connect(cmdNuevoCliente_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdNuevoCliente_Click);
    connect(cmdAnulacionFact_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdAnulacionFact_Click);
    connect(cmdGrabarFactura_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdGrabarFactura_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdAddArt_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::CmdAddArt_Click);
    connect(CmdDelArt_, &QPushButton::clicked, this, &frmCajaFacturacionPagos::CmdDelArt_Click);
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!bActualizando_)
            SSTab1_Click(i);
    });
    grilla_->Modelo().validar = [this](int fila, int columna, const QString& texto) {
        return ValidarCeldaGrilla(fila, columna, texto);
    };
    grilla_->Modelo().trasCambio = [this] { CalculaTotales(); };
    grilla_->botonCelda = [this](int columna) { BotonCelda(columna); };
    grilla_->salioDeFila = [this](int fila) {
        SalirDeFilaFactura(factura_, fila);
        Mostrar();
    };
    // The grid losing the focus recomputes the totals.
    grilla_->perdioFoco = [this] { CalculaTotales(); };
    // What the cashier types or picks goes into the invoice at once.
    for (QLineEdit* c : {txtTarjeta_, txtNombres_, txtLocal_, txtRUC_})
        connect(c, &QLineEdit::textEdited, this, [this] { LeerPantalla(); });
    for (QComboBox* c : {dcbLocal_, cboTipoDocumento_, cboMoneda_, dcbTipoCredito_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!bActualizando_)
                LeerPantalla();
        });
    connect(DTPFechaEmision_, &QDateEdit::dateChanged, this, [this] {
        if (!bActualizando_)
            LeerPantalla();
    });

    resize(1180, 680);
}

// ------------------------------------------------------------------ load

void frmCajaFacturacionPagos::CargarPestanas(EtapaCargaVentaFutura etapa)
{
    for (const auto& p : pestanas_)
        if (p)
            p->Cargar(etapa);
}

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
    bActualizando_ = true;
    SSTab1_->setCurrentIndex(0);
    bActualizando_ = false;
    Mostrar();
}

void frmCajaFacturacionPagos::LlenarCombos()
{
    bActualizando_ = true;
    cboTipoDocumento_->clear();
    cboTipoDocumento_->addItems(TextosTipoDocumentoAnticipo());
    cboTipoDocumento_->setCurrentIndex(-1);
    cboMoneda_->clear();
    cboMoneda_->addItems(TextosMonedaAnticipo());
    cboMoneda_->setCurrentIndex(-1);

    // Each list from its own server: one down leaves the other's filled.
    dcbLocal_->clear();
    if (clsConexion* cliente = ConexionServidor(Servidor::Cliente, true)) {
        clsRecordset rs;
        if (DBAdmin().EjecutarConsulta(*cliente, kSqlLocales, rs))
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                dcbLocal_->addItem(NuloACadena(rs[QStringLiteral("dsclocal")]), NuloACadena(rs[QStringLiteral("idlocal")]));
    }
    dcbLocal_->setCurrentIndex(-1);
    dcbTipoCredito_->clear();
    if (clsConexion* logistica = ConexionServidor(Servidor::Logistica, true)) {
        clsRecordset rs;
        if (DBAdmin().EjecutarConsulta(*logistica, kSqlTiposCredito, rs))
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                dcbTipoCredito_->addItem(NuloACadena(rs[QStringLiteral("vDscTipoCredito")]),
                                         NuloACadena(rs[QStringLiteral("cCodTipoCredito")]));
    }
    dcbTipoCredito_->setCurrentIndex(-1);
    bActualizando_ = false;
    CargarPestanas(EtapaCargaVentaFutura::Listas);
}

void frmCajaFacturacionPagos::ReiniciarPantalla()
{
    teskpos::ReiniciarPantalla(factura_);
}

// ------------------------------------------------------------------ keys, focus, tabs

bool frmCajaFacturacionPagos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    // Each key once: where it is first delivered (the control with the focus).
    QWidget* foco = QApplication::focusWidget();
    const bool bFocoAqui = foco && (foco == this || isAncestorOf(foco));
    if (bFocoAqui ? w != foco : w != this)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (TeclaVentana(tecla))
        return true;
    const bool bSinModificador = (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (EsEnter(tecla) && bSinModificador) {
        if (w == txtTarjeta_) {
            BuscaTarjeta();
            return true;
        }
        if (w == txtLocal_) {
            if (SitioBuscable(txtLocal_->text()))
                BuscaTarjeta();
            return true;
        }
    }
    // The window does not close with Escape (what was entered would be lost).
    return tecla->key() == Qt::Key_Escape && !TDGFacturacion_->isAncestorOf(w);
}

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
        CmdAddArt_Click();
        BotonCelda(kColBoton);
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
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmCajaFacturacionPagos::Form_Activate()
{
    // The window's own focus (the control that gets it back now).
    QWidget* foco = focusWidget();
    const bool bEnGrilla = foco && (foco == TDGFacturacion_ || TDGFacturacion_->isAncestorOf(foco));
    if (SSTab1_->currentIndex() == 0 && !bEnGrilla)
        txtTarjeta_->setFocus();
}

void frmCajaFacturacionPagos::SSTab1_Click(int indice)
{
    if (indice == 0) {
        txtTarjeta_->setFocus();
        return;
    }
    if (IPestanaVentaFutura* p = pestanas_[static_cast<size_t>(indice)].get())
        p->AlMostrarse();
}

// ------------------------------------------------------------------ the invoice and the controls

void frmCajaFacturacionPagos::LeerPantalla()
{
    FacturaAnticipo& f = factura_;
    f.txtTarjeta = txtTarjeta_->text();
    f.txtNombres = txtNombres_->text();
    f.txtLocal = txtLocal_->text();
    f.dcbLocal = dcbLocal_->currentIndex() < 0 ? kSinLocal : dcbLocal_->currentData().toString();
    f.dcbLocalTexto = dcbLocal_->currentText();
    f.cboTipoDocumento = cboTipoDocumento_->currentIndex();
    f.cboMoneda = cboMoneda_->currentIndex();
    f.txtRUC = txtRUC_->text();
    f.dcbTipoCredito = dcbTipoCredito_->currentIndex() < 0 ? QString() : dcbTipoCredito_->currentData().toString();
    f.dcbTipoCreditoTexto = dcbTipoCredito_->currentText();
    f.DTPFechaEmision = DTPFechaEmision_->date();
}

void frmCajaFacturacionPagos::Mostrar()
{
    const FacturaAnticipo& f = factura_;
    bActualizando_ = true;
    Poner(txtTarjeta_, f.txtTarjeta);
    Poner(txtNombres_, f.txtNombres);
    Poner(txtLocal_, f.txtLocal);
    SeleccionarSitio(f.dcbLocal);
    cboTipoDocumento_->setCurrentIndex(f.cboTipoDocumento);
    cboMoneda_->setCurrentIndex(f.cboMoneda);
    Poner(txtRUC_, f.txtRUC);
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
    dcbLocal_->setCurrentIndex(idLocal == kSinLocal ? -1 : dcbLocal_->findData(idLocal));
    factura_.dcbLocalTexto = dcbLocal_->currentText();
}

void frmCajaFacturacionPagos::MoverFoco(FocoFactura foco)
{
    switch (foco) {
    case FocoFactura::Tarjeta: txtTarjeta_->setFocus(); break;
    case FocoFactura::TipoDocumento: cboTipoDocumento_->setFocus(); break;
    case FocoFactura::Moneda: cboMoneda_->setFocus(); break;
    case FocoFactura::TipoCredito: dcbTipoCredito_->setFocus(); break;
    case FocoFactura::RUC: txtRUC_->setFocus(); break;
    case FocoFactura::Ninguno: break;
    }
}

void frmCajaFacturacionPagos::CalculaTotales()
{
    teskpos::CalculaTotales(factura_);
    Mostrar();
    grilla_->Refrescar();
}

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
    LeerPantalla();
    const ValidacionFactura v = ValidaFactura(factura_);
    if (!v.bValida) {
        grilla_->Refrescar();
        MoverFoco(v.foco);
        return;
    }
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

void frmCajaFacturacionPagos::BuscaTarjeta()
{
    if (frmBusquedaArticulos::Visible())
        return;
    LeerPantalla();
    const SalidaTarjeta salida = teskpos::BuscaTarjeta(factura_);
    Mostrar();
    switch (salida) {
    case SalidaTarjeta::NoExiste: txtTarjeta_->setFocus(); break;
    case SalidaTarjeta::DosLocales:
        lblLocal_->setVisible(true);
        dcbLocal_->setVisible(true);
        txtBuscaCliente_Click();
        break;
    default: break;
    }
}

void frmCajaFacturacionPagos::txtBuscaCliente_Click()
{
    LeerPantalla();
    AperturaBusqueda a;
    a.frmPadre = kPadreCajaFacturacionPagos;
    a.pOpcion = OpcionBusqueda::Cliente;
    a.txtBuscar = factura_.txtTarjeta;
    const ResultadoBusqueda r = AbrirBusqueda(a, this);
    if (r.bElegido && r.tarjeta) {
        factura_.txtTarjeta = r.tarjeta->nTarjNumb;
        factura_.txtNombres = r.tarjeta->sNombre;
        factura_.txtLocal = r.tarjeta->IdLocal;
        factura_.dcbLocal = r.tarjeta->IdLocal;
        Mostrar();
    }
    // A name can be typed only while no card is given.
    const bool bSinTarjeta = factura_.txtTarjeta.trimmed().isEmpty();
    txtNombres_->setEnabled(bSinTarjeta);
    txtNombres_->setReadOnly(!bSinTarjeta);
}

// ------------------------------------------------------------------ the grid

void frmCajaFacturacionPagos::CmdAddArt_Click()
{
    grilla_->Adicionar();
}

void frmCajaFacturacionPagos::CmdDelArt_Click()
{
    grilla_->EliminarFilaActual();
    teskpos::CalculaTotales(factura_);
    CalculaVuelto(factura_);
    Mostrar();
    grilla_->Refrescar();
    TDGFacturacion_->setFocus();
}

void frmCajaFacturacionPagos::BotonCelda(int columna)
{
    if (columna == kColBoton) {
        CalculaTotales();
        if (grilla_->BuscarProducto(kPadreCajaFacturacionPagos))
            CalculaTotales();
    }
    grilla_->Refrescar();
    TDGFacturacion_->setFocus();
}

ResultadoCelda frmCajaFacturacionPagos::ValidarCeldaGrilla(int fila, int columna, const QString& texto)
{
    const ResultadoCelda r = ValidarCeldaFactura(factura_, fila, columna, texto);
    for (int i = 0; i < r.nPitidos; ++i)
        QApplication::beep();
    Mostrar();
    return r;
}

// ====================================================================== opening

void MostrarCajaFacturacionPagos(QWidget* padre)
{
    frmCajaFacturacionPagos w(padre);
    w.exec();
}

void RegistrarVentaFutura()
{
    Ventanas().VentaFutura = [](QWidget* padre) { MostrarCajaFacturacionPagos(padre); };
    RegistrarTrabajoDocumentoVentaFutura();
}

} // namespace teskpos
