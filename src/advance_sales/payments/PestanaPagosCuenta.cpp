/*
 * Builds and runs the tab that takes payments on an invoice or receipt: it finds the document,
 * shows its balances and payments, records a new payment and voids an existing one. Loads end in
 * Mostrar, which fills the labels and the grid and keeps the rows in pagos_; P holds the document
 * a new payment belongs to, and ultimaCarga_ the one to read again after a void. Recording goes
 * through Entrada, which copies the boxes into one value that is first validated and then
 * registered. The choice of payment form or bank yields a set of optional changes that Aplicar
 * writes to the controls. LimpiarPagos resets P, so it must run before a new document is assigned.
 */
#include "advance_sales/payments/PestanaPagosCuenta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

QString Codigo(const QComboBox* combo)
{
    // With nothing chosen the code is an empty string, which callers pass on as it is.
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

QLabel* Valor(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(90);
    ReservarUnaLinea(l);
    return l;
}

template <class T>
T* Control(QWidget* padre, const char* nombre)
{
    auto* c = new T(padre);
    // The object name is more than a label: Enfocar finds the control to focus by it, so renaming
    // one here means renaming it wherever a validation failure names it.
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

QLabel* Rotulo(QWidget* padre, const QString& texto, const char* nombre = nullptr)
{
    auto* l = new QLabel(texto, padre);
    if (nombre)
        l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// The width a text of the grid needs to show whole on one line in the grid's own
// font: the text, the margins the view leaves each side of a cell's text, and
// the grid line.
int AnchoTextoCelda(const QTableWidget* grilla, const QString& texto)
{
    // This repeats the margin Qt's item delegate leaves on each side of a text. With a style
    // margin of 2, a text 97.2 wide and the grid shown, the result is 98 + 2 * 3 + 1 = 105.
    // Rounding up matters, as a width one pixel short would already cut or wrap the text.
    const int margen = grilla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grilla) + 1;
    const double ancho = QFontMetricsF(grilla->font()).horizontalAdvance(texto);
    return static_cast<int>(std::ceil(ancho)) + 2 * margen + (grilla->showGrid() ? 1 : 0);
}

// Filling a list chooses nothing: its handlers do not run (the currency list
// would otherwise lock the dollar box while it passes through "SOLES").
void Llenar(QComboBox* combo, const std::vector<OpcionLista>& opciones)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const OpcionLista& o : opciones)
        combo->addItem(o.texto, o.codigo);
    // Adding the first item to an empty combo box selects it, so the selection has to be removed
    // after the items are in, while signals are still blocked.
    combo->setCurrentIndex(-1);
}

} // namespace

// Creates every control, then sets the initial visibility, and connects the signals last, so that
// none of the setup runs a handler. The lists stay empty until LlenarCombos is called.
PestanaPagosCuenta::PestanaPagosCuenta(AccesoSupervisor& acceso, QWidget* parent)
    : QWidget(parent)
    , acceso_(acceso)
{
    setObjectName(QStringLiteral("PestanaPagosCuenta"));

    // "Datos de la Boleta/Factura"
    auto* fraDocumento = new QGroupBox(QStringLiteral("Datos de la Boleta/Factura"), this);
    cboTipoDocumento1_ = Control<QComboBox>(fraDocumento, "cboTipoDocumento1");
    cmdBuscarDocumento_ = new QPushButton(QStringLiteral("..."), fraDocumento);
    cmdBuscarDocumento_->setObjectName(QStringLiteral("cmdBuscarDocumento"));
    lblNroDocumento2_ = Valor(fraDocumento, "lblNroDocumento2");
    lblMoneda_ = Valor(fraDocumento, "lblMoneda");
    auto* fraSaldo = new QGroupBox(QStringLiteral("Saldo por Pagar"), fraDocumento);
    lblSaldoSoles_ = Valor(fraSaldo, "lblSaldoSoles");
    lblSaldoDolares_ = Valor(fraSaldo, "lblSaldoDolares");
    lblSaldoSoles_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldoDolares_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* saldo = new QGridLayout(fraSaldo);
    saldo->addWidget(Rotulo(fraSaldo, QStringLiteral("Soles")), 0, 0);
    saldo->addWidget(lblSaldoSoles_, 0, 1);
    saldo->addWidget(Rotulo(fraSaldo, QStringLiteral("Dolares")), 1, 0);
    saldo->addWidget(lblSaldoDolares_, 1, 1);
    lblDetraccion_ = Rotulo(fraDocumento, kAvisoDetraccion, "lblDetraccion");
    lblDetraccion_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    cmdActualizarDetracc_ = new QPushButton(QStringLiteral("Actualizar Pago Detracc."), fraDocumento);
    cmdActualizarDetracc_->setObjectName(QStringLiteral("cmdActualizarDetracc"));
    auto* documento = new QGridLayout(fraDocumento);
    documento->addWidget(Rotulo(fraDocumento, QStringLiteral("Tipo Documento:")), 0, 0);
    documento->addWidget(cboTipoDocumento1_, 0, 1);
    documento->addWidget(cmdBuscarDocumento_, 0, 2);
    documento->addWidget(Rotulo(fraDocumento, QStringLiteral("Nro Documento:")), 1, 0);
    documento->addWidget(lblNroDocumento2_, 1, 1);
    documento->addWidget(Rotulo(fraDocumento, QStringLiteral("Moneda:")), 2, 0);
    documento->addWidget(lblMoneda_, 2, 1);
    documento->addWidget(fraSaldo, 0, 3, 3, 1);
    documento->addWidget(lblDetraccion_, 3, 0, 1, 3);
    documento->addWidget(cmdActualizarDetracc_, 3, 3);

    // "Registro de Pago:"
    auto* FraRegistroPago = new QGroupBox(QStringLiteral("Registro de Pago:"), this);
    FraRegistroPago->setObjectName(QStringLiteral("FraRegistroPago"));
    dcbFormaPago_ = Control<QComboBox>(FraRegistroPago, "dcbFormaPago");
    DTPFechaPago_ = Control<QDateEdit>(FraRegistroPago, "DTPFechaPago");
    DTPFechaPago_->setCalendarPopup(true);
    DTPFechaPago_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPFechaPago_->setDate(QDate::currentDate());
    cboMoneda1_ = Control<QComboBox>(FraRegistroPago, "cboMoneda1");
    txtMontoSoles_ = Control<QLineEdit>(FraRegistroPago, "txtMontoSoles");
    txtMontoDolares_ = Control<QLineEdit>(FraRegistroPago, "txtMontoDolares");
    txtMontoSoles_->setAlignment(Qt::AlignRight);
    txtMontoDolares_->setAlignment(Qt::AlignRight);
    lblTipoTarjeta_ = Rotulo(FraRegistroPago, QStringLiteral("Tipo Tarjeta:"), "lblTipoTarjeta");
    dcbTarjeta_ = Control<QComboBox>(FraRegistroPago, "dcbTarjeta");
    lblBanco_ = Rotulo(FraRegistroPago, QStringLiteral("Banco:"), "lblBanco");
    dcbBanco_ = Control<QComboBox>(FraRegistroPago, "dcbBanco");
    lblCertificadoRetencion_ = Rotulo(FraRegistroPago, QStringLiteral("Nro Cert. Retencion:"), "lblCertificadoRetencion");
    txtNroCertificadoRetencion_ = Control<QLineEdit>(FraRegistroPago, "txtNroCertificadoRetencion");
    lblDepositoDetraccion_ = Rotulo(FraRegistroPago, QStringLiteral("Nro Dep. Detraccion:"), "lblDepositoDetraccion");
    txtNroDepositoDetraccion_ = Control<QLineEdit>(FraRegistroPago, "txtNroDepositoDetraccion");
    lblNroCuenta_ = Rotulo(FraRegistroPago, QStringLiteral("Nro Cuenta:"), "lblNroCuenta");
    txtNroCuenta_ = Control<QLineEdit>(FraRegistroPago, "txtNroCuenta");
    lblNroOperacion_ = Rotulo(FraRegistroPago, QStringLiteral("Nro Operacion:"), "lblNroOperacion");
    txtNroOperacion_ = Control<QLineEdit>(FraRegistroPago, "txtNroOperacion");
    // The limit of 15 characters holds for text set by code as well as for typing, since QLineEdit
    // cuts what is longer.
    for (QLineEdit* t : {txtNroCertificadoRetencion_, txtNroDepositoDetraccion_, txtNroCuenta_, txtNroOperacion_})
        t->setMaxLength(15);
    chkEsDetraccion_ = new QCheckBox(QStringLiteral("Es detracción"), FraRegistroPago);
    chkEsDetraccion_->setObjectName(QStringLiteral("chkEsDetraccion"));
    // The cashier cannot tick this box. Its visibility is the flag itself: Aplicar shows or hides
    // it and Entrada reads whether it is shown, so hiding it for layout reasons would change the
    // payment that is recorded.
    chkEsDetraccion_->setEnabled(false);
    chkEsDetraccion_->setVisible(false);
    const char* botones[] = {"&Nuevo", "&Modific.", "&Eliminar", "&Grabar"};
    const char* ayudas[] = {"Ingresar registro", "Modificar", "Eliminar", "Ver "};
    auto* barra = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmdBoton_[static_cast<size_t>(i)] = new QPushButton(QString::fromUtf8(botones[i]), FraRegistroPago);
        QPushButton* b = cmdBoton_[static_cast<size_t>(i)];
        b->setObjectName(QStringLiteral("cmdBoton%1").arg(i));
        b->setToolTip(QString::fromUtf8(ayudas[i]));
        // Only the buttons with index 0 and 3 are shown. The indexes must stay as they are,
        // because cmdBoton_Click decides by them.
        b->setVisible(i == 0 || i == 3);
        barra->addWidget(b);
        // The index is captured by value; each button keeps its own number after the loop has
        // moved on.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdBoton_Click(i); });
    }
    auto* registro = new QGridLayout(FraRegistroPago);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Forma de Pago:")), 0, 0);
    registro->addWidget(dcbFormaPago_, 0, 1);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Fecha de Pago:")), 0, 2);
    registro->addWidget(DTPFechaPago_, 0, 3);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Moneda:")), 1, 0);
    registro->addWidget(cboMoneda1_, 1, 1);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Monto:")), 2, 0);
    auto* montos = new QHBoxLayout;
    montos->addWidget(Rotulo(FraRegistroPago, QStringLiteral("S/.")));
    montos->addWidget(txtMontoSoles_);
    montos->addWidget(Rotulo(FraRegistroPago, QStringLiteral("$/.")));
    montos->addWidget(txtMontoDolares_);
    registro->addLayout(montos, 2, 1, 1, 3);
    // The first four detail pairs share one place: at most one of them shows.
    for (const auto& [rotulo, campo] : {std::pair<QWidget*, QWidget*>{lblTipoTarjeta_, dcbTarjeta_},
                                        {lblBanco_, dcbBanco_},
                                        {lblCertificadoRetencion_, txtNroCertificadoRetencion_},
                                        {lblDepositoDetraccion_, txtNroDepositoDetraccion_}}) {
        registro->addWidget(rotulo, 3, 0);
        registro->addWidget(campo, 3, 1);
    }
    registro->addWidget(chkEsDetraccion_, 3, 2);
    registro->addWidget(lblNroCuenta_, 4, 0);
    registro->addWidget(txtNroCuenta_, 4, 1);
    registro->addWidget(lblNroOperacion_, 5, 0);
    registro->addWidget(txtNroOperacion_, 5, 1);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Tipo Documento:")), 6, 0);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("PADE")), 6, 1);
    registro->addWidget(Rotulo(FraRegistroPago, QStringLiteral("Nro PADE:")), 6, 2);
    registro->addLayout(barra, 7, 0, 1, 4);

    // "Pagos Realizados"
    auto* fraPagos = new QGroupBox(QStringLiteral("Pagos Realizados"), this);
    dgdPagos_ = Control<QTableWidget>(fraPagos, "dgdPagos");
    dgdPagos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdPagos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgdPagos_->setSelectionMode(QAbstractItemView::SingleSelection);
    dgdPagos_->verticalHeader()->setVisible(false);
    const QStringList columnas = ColumnasPagos();
    dgdPagos_->setColumnCount(columnas.size());
    dgdPagos_->setHorizontalHeaderLabels(columnas);
    // Hidden columns still exist and Mostrar fills them too; hiding only keeps them off the
    // screen.
    for (int c = kColumnasVisiblesPagos; c < columnas.size(); ++c)
        dgdPagos_->setColumnHidden(c, true);
    // This has to follow the column count and the header labels, as the width is measured against
    // the header of that column.
    AnchoColumnaEstado();
    dgdPagos_->installEventFilter(this); // its font changes: the width follows
    cmdAnularTransaccionPag_ = new QPushButton(QStringLiteral("Anular Pago"), fraPagos);
    cmdAnularTransaccionPag_->setObjectName(QStringLiteral("cmdAnularTransaccionPag"));
    auto* pagos = new QVBoxLayout(fraPagos);
    pagos->addWidget(dgdPagos_, 1);
    pagos->addWidget(cmdAnularTransaccionPag_, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraDocumento);
    layout->addWidget(FraRegistroPago);
    layout->addWidget(fraPagos, 1);

    lblDetraccion_->setVisible(false);
    cmdActualizarDetracc_->setVisible(false);
    OcultarDatosPago();
    txtMontoSoles_->installEventFilter(this);
    txtMontoDolares_->installEventFilter(this);
    // In the advance-sale window (a dialog) Enter in a box presses no button of
    // the tab: a button is pressed by its own key, Space or a click.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(cmdBuscarDocumento_, &QPushButton::clicked, this, &PestanaPagosCuenta::cmdBuscarDocumento_Click);
    connect(cmdAnularTransaccionPag_, &QPushButton::clicked, this, &PestanaPagosCuenta::cmdAnularTransaccionPag_Click);
    connect(cmdActualizarDetracc_, &QPushButton::clicked, this, &PestanaPagosCuenta::cmdActualizarDetracc_Click);
    // currentIndexChanged also fires when code changes the selection, so LimpiarPagos and Aplicar
    // set these handlers off too. The bank list uses activated instead, which fires only on the
    // user's own choice: clearing the bank from code reads no deposit data.
    connect(cboMoneda1_, &QComboBox::currentIndexChanged, this, [this] { cboMoneda1_Click(); });
    connect(txtMontoSoles_, &QLineEdit::textChanged, this, [this] { txtMontoSoles_Change(); });
    connect(txtMontoDolares_, &QLineEdit::textChanged, this, [this] { txtMontoDolares_Change(); });
    connect(dcbFormaPago_, &QComboBox::currentIndexChanged, this, [this] { dcbFormaPago_Change(); });
    connect(dcbBanco_, &QComboBox::activated, this, [this] { dcbBanco_Click(); });
}

void PestanaPagosCuenta::AnchoColumnaEstado()
{
    // "Pendiente de envío" shows whole, never wrapped into the cell.
    const int ancho = std::max(AnchoTextoCelda(dgdPagos_, kEstadoPagoPendiente),
                               dgdPagos_->horizontalHeader()->sectionSizeHint(kColumnaEstadoPago));
    if (dgdPagos_->columnWidth(kColumnaEstadoPago) != ancho)
        dgdPagos_->setColumnWidth(kColumnaEstadoPago, ancho);
}

void PestanaPagosCuenta::LlenarCombos()
{
    ListasPagos listas;
    {
        // The inner block limits the wait cursor to the read; filling the lists happens after it.
        CursorEspera espera;
        listas = LeerListasPagos();
    }
    LlenarCombos(listas);
}

void PestanaPagosCuenta::LlenarCombos(const ListasPagos& listas)
{
    // The visible texts matter as much as the codes: Mostrar, LimpiarPagos and Aplicar select
    // entries with findText, and the currency handlers compare the current text with the same
    // constants. All five lists end with nothing chosen, so there is no currency until
    // LimpiarPagos or Aplicar sets one.
    Llenar(cboTipoDocumento1_, {{QStringLiteral("01"), kFADE}, {QStringLiteral("02"), kBADE}});
    Llenar(cboMoneda1_, {{QStringLiteral("N"), kMonedaSoles}, {QStringLiteral("E"), kMonedaDolares}});
    Llenar(dcbFormaPago_, listas.formas);
    Llenar(dcbBanco_, listas.bancos);
    Llenar(dcbTarjeta_, listas.tarjetas);
}

void PestanaPagosCuenta::OcultarDatosPago()
{
    // The list type is spelled out because the controls are of different classes and the compiler
    // could not deduce a common one. The detraction check box is not among them; the constructor
    // hides it separately.
    for (QWidget* w : std::initializer_list<QWidget*>{lblTipoTarjeta_, dcbTarjeta_, lblBanco_, dcbBanco_,
                                                      lblCertificadoRetencion_, txtNroCertificadoRetencion_,
                                                      lblDepositoDetraccion_, txtNroDepositoDetraccion_, lblNroCuenta_,
                                                      txtNroCuenta_, lblNroOperacion_, txtNroOperacion_})
        w->setVisible(false);
}

void PestanaPagosCuenta::LimpiarPagos()
{
    lblNroDocumento2_->clear();
    // Mostrar locks the document type while a document is on screen, and this releases it. The
    // selected type itself is kept, so the next search starts from it.
    cboTipoDocumento1_->setEnabled(true);
    lblSaldoSoles_->clear();
    lblSaldoDolares_->clear();
    // When a form was chosen, this runs dcbFormaPago_Change at once, while P still holds the old
    // document.
    dcbFormaPago_->setCurrentIndex(-1);
    txtMontoSoles_->clear();
    txtMontoDolares_->clear();
    txtNroCertificadoRetencion_->clear();
    dcbBanco_->setCurrentIndex(-1);
    txtNroCuenta_->clear();
    txtNroOperacion_->clear();
    txtNroDepositoDetraccion_->clear();
    dcbTarjeta_->setCurrentIndex(-1);
    DTPFechaPago_->setDate(QDate::currentDate());
    lblMoneda_->clear();
    // From here on the tab has no document. Whoever loads a new one must assign P after this call,
    // not before.
    P = DocumentoPago{};
    cboMoneda1_->setCurrentIndex(cboMoneda1_->findText(kMonedaSoles));
    // Called by hand because selecting the index that is already current emits no signal; without
    // it, boxes left in another state would not be set again when the currency was already soles.
    cboMoneda1_Click();
    chkEsDetraccion_->setVisible(false);
    lblDetraccion_->setVisible(false);
    cmdActualizarDetracc_->setVisible(false);
    dgdPagos_->setRowCount(0);
    // Emptied together with the grid, since a row number is used as an index into this vector.
    pagos_.clear();
}

void PestanaPagosCuenta::Mostrar(const CargaPagos& c)
{
    // Row r of the grid and pagos_[r] must be the same payment: the void takes its payment from
    // the vector by the selected row. Sorting or filtering the grid alone would make it act on
    // another payment.
    pagos_ = c.pagos;
    const int columnas = static_cast<int>(ColumnasPagos().size());
    dgdPagos_->setRowCount(static_cast<int>(c.pagos.size()));
    for (int r = 0; r < static_cast<int>(c.pagos.size()); ++r)
        for (int k = 0; k < columnas; ++k)
            dgdPagos_->setItem(r, k, new QTableWidgetItem(CeldaPago(c.pagos[static_cast<size_t>(r)], k)));
    // No row is selected after a load, so a void needs a row picked by the user and cannot fall on
    // the first one by default.
    dgdPagos_->setCurrentCell(-1, -1);
    lblNroDocumento2_->setText(c.lblNroDocumento2);
    lblMoneda_->setText(c.lblMoneda);
    lblSaldoSoles_->setText(c.lblSaldoSoles);
    lblSaldoDolares_->setText(c.lblSaldoDolares);
    cboTipoDocumento1_->setCurrentIndex(cboTipoDocumento1_->findText(c.cboTipoDocumento1));
    lblDetraccion_->setVisible(c.bAvisoDetraccion);
    cmdActualizarDetracc_->setVisible(c.bAvisoDetraccion);
    // The type now belongs to the loaded document and stays locked until LimpiarPagos.
    cboTipoDocumento1_->setEnabled(false);
}

void PestanaPagosCuenta::CargarPagos(const DocumentoPago& documento)
{
    // Remembered before the read, so it names the document asked for even when nothing comes back.
    // P is not touched here: the search callback sets it before calling.
    ultimaCarga_ = documento;
    std::optional<CargaPagos> carga;
    {
        CursorEspera espera;
        // The namespace has to be written out, because inside the class the plain name finds the
        // member function, which hides the free one.
        carga = teskpos::CargarPagos(documento);
    }
    if (carga)
        Mostrar(*carga);
}

void PestanaPagosCuenta::CargarPagos_DesdeLiq(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc,
                                              const QString&)
{
    std::optional<CargaPagos> carga;
    {
        CursorEspera espera;
        carga = teskpos::CargarPagos_DesdeLiq(tipoDoc, serieDoc, nroDoc);
    }
    // When nothing is found the tab stays exactly as it was, P and ultimaCarga_ included. On
    // success both take the document that was read, since the caller gave only its type, series
    // and number.
    if (!carga)
        return;
    P = carga->documento;
    ultimaCarga_ = carga->documento;
    Mostrar(*carga);
}

EntradaPago PestanaPagosCuenta::Entrada() const
{
    // A copy of the whole form at one moment. Amounts and balances go as the text shown, and no
    // conversion happens here; lists give both their code and their visible text, both empty when
    // nothing is chosen.
    EntradaPago e;
    e.documento = P;
    e.lblNroDocumento2 = lblNroDocumento2_->text();
    e.lblSaldoSoles = lblSaldoSoles_->text();
    e.lblSaldoDolares = lblSaldoDolares_->text();
    e.cboTipoDocumento1 = cboTipoDocumento1_->currentText();
    e.cCodFormaPago = Codigo(dcbFormaPago_);
    e.dcbFormaPago = dcbFormaPago_->currentText();
    e.cCodTarjeta = Codigo(dcbTarjeta_);
    e.dcbTarjeta = dcbTarjeta_->currentText();
    e.cCodBanco = Codigo(dcbBanco_);
    e.dcbBanco = dcbBanco_->currentText();
    e.txtNroCertificadoRetencion = txtNroCertificadoRetencion_->text();
    e.txtNroCuenta = txtNroCuenta_->text();
    e.txtNroOperacion = txtNroOperacion_->text();
    e.cboMoneda1 = cboMoneda1_->currentText();
    e.txtMontoSoles = txtMontoSoles_->text();
    e.txtMontoDolares = txtMontoDolares_->text();
    // isVisibleTo asks whether the box would show if the tab did, so the answer is right even
    // while another tab is in front; isVisible would give false then.
    e.bEsDetraccion = chkEsDetraccion_->isVisibleTo(this);
    e.DTPFechaPago = DTPFechaPago_->date();
    return e;
}

void PestanaPagosCuenta::cmdBuscarDocumento_Click()
{
    const std::optional<QString> tipo = ElegirTipoDocumento(cboTipoDocumento1_->currentText(), QStringLiteral("Mensaje"));
    if (!tipo) {
        // Without a type there is nothing to search for; the focus goes to the list where it can
        // be chosen.
        cboTipoDocumento1_->setFocus();
        return;
    }
    frmDocumentosPendientesPago picker(*tipo, [this](const DocumentoPago& d) {
        // The order counts: LimpiarPagos resets P, so assigning P first would lose the chosen
        // document and leave the payment without one. CargarPagos then fills the emptied tab.
        LimpiarPagos();
        P = d;
        CargarPagos(d);
    }, this);
    picker.exec();
}

void PestanaPagosCuenta::cmdBoton_Click(int indice)
{
    if (indice == 0) {
        LimpiarPagos();
        return;
    }
    // Index 0 starts a new entry and 3 records; any other index does nothing.
    if (indice != 3)
        return;
    // Cleared before validation, so a refused attempt does not leave the result of the previous
    // payment behind.
    ultimoPago_ = {};
    const EntradaPago entrada = Entrada();
    // The same copy is validated and then registered, so what is recorded is what was checked,
    // whatever happens to the boxes in between. On a failure the boxes keep their content and the
    // focus moves to the one named.
    if (const std::optional<FalloPago> fallo = ValidaPago(entrada)) {
        Dialogos().Mensaje(fallo->sMensaje, IconoMensaje::Ninguno);
        Enfocar(fallo->sFoco);
        return;
    }
    {
        CursorEspera espera;
        ultimoPago_ = RegistrarPagoCuenta(entrada, acceso_);
    }
    // Both callbacks are optional, and calling an empty one would throw, hence the tests before
    // use. The reload happens only when the liquidation reports a code that is not blank.
    if (codigoLiquidacion && recargarLiquidacion && !codigoLiquidacion().trimmed().isEmpty())
        recargarLiquidacion();
    LimpiarPagos();
}

void PestanaPagosCuenta::cmdAnularTransaccionPag_Click()
{
    const int fila = dgdPagos_->currentRow();
    // The row is checked against the grid and against the vector, because it is used to index the
    // vector. With no selection currentRow is -1 and the message is shown.
    if (fila < 0 || fila >= dgdPagos_->rowCount() || fila >= static_cast<int>(pagos_.size())) {
        MsgInfoMensaje(kMensajeSeleccionePago);
        return;
    }
    // The void acts on the payment of the row selected, as what it is: a payment
    // the back office has not received yet is refused before anything is asked;
    // a received one (whichever desk's, whatever payment this desk still owes
    // under its number) is voided by its back-office row.
    const FilaPago& pago = pagos_[static_cast<size_t>(fila)];
    if (pago.bPendienteOficina || pago.IDPAGO <= 0) {
        MsgInfoMensaje(kMensajePagoNoRecibido);
        return;
    }
    AnularPagoCtaCte(pago.cSerieDocPago.trimmed(), pago.NroDocPago.trimmed(), pago.IDPAGO, this);
    // The document again as the back office has it now: its live payments and
    // balances.
    std::optional<CargaPagos> carga;
    {
        CursorEspera espera;
        carga = RecargarDocumento(ultimaCarga_);
    }
    if (!carga)
        return;
    // Both are replaced by the document as just read, so a payment recorded next starts from its
    // current data. If the read gives nothing, the old rows stay on screen.
    P = carga->documento;
    ultimaCarga_ = carga->documento;
    Mostrar(*carga);
}

void PestanaPagosCuenta::cmdActualizarDetracc_Click()
{
    // The tab is emptied only when the update reports success; otherwise the document stays
    // loaded.
    if (ActualizarPagoDetraccion(P.P_cSerieDoc, lblNroDocumento2_->text()))
        LimpiarPagos();
}

void PestanaPagosCuenta::cboMoneda1_Click()
{
    // One box takes the typing and the other shows the converted amount. With no currency chosen
    // neither branch runs and both boxes stay as they are; eventFilter then stops the typing.
    const QString moneda = cboMoneda1_->currentText();
    if (moneda == kMonedaSoles) {
        HabilitarControl(txtMontoSoles_, true);
        DeshabilitarControl(txtMontoDolares_, true);
    } else if (moneda == kMonedaDolares) {
        HabilitarControl(txtMontoDolares_, true);
        DeshabilitarControl(txtMontoSoles_, true);
    }
}

void PestanaPagosCuenta::txtMontoSoles_Change()
{
    // This test also ends the echo between the boxes. In soles, writing the dollar box sets off
    // txtMontoDolares_Change, which sees that the currency is not dollars and returns. Without the
    // two tests each conversion would overwrite the amount being typed.
    if (cboMoneda1_->currentText() != kMonedaSoles)
        return;
    // When the conversion gives no value, the other box keeps its previous text.
    if (const std::optional<QString> dolares = ConvertirMonto(txtMontoSoles_->text(), true, Estado().pnTipoCambio))
        txtMontoDolares_->setText(*dolares);
}

void PestanaPagosCuenta::txtMontoDolares_Change()
{
    if (cboMoneda1_->currentText() != kMonedaDolares)
        return;
    if (const std::optional<QString> soles = ConvertirMonto(txtMontoDolares_->text(), false, Estado().pnTipoCambio))
        txtMontoSoles_->setText(*soles);
}

void PestanaPagosCuenta::dcbFormaPago_Change()
{
    const QString codigo = Codigo(dcbFormaPago_);
    DatosDeposito deposito;
    // The deposit data is read only for a deposit in the detraction bank; in every other case the
    // default, empty data goes on. The choice may yield no effect at all, and then no control
    // changes.
    if (codigo == kFormaDeposito && Codigo(dcbBanco_) == kBancoDetraccion) {
        CursorEspera espera;
        deposito = LeerDatosDeposito(P.P_TipoDoc, P.P_cSerieDoc, P.P_NroDoc);
    }
    if (const std::optional<EfectoFormaPago> efecto = ElegirFormaPago(codigo, Codigo(dcbBanco_), deposito))
        Aplicar(*efecto);
}

void PestanaPagosCuenta::dcbBanco_Click()
{
    DatosDeposito deposito;
    if (Codigo(dcbBanco_) == kBancoDetraccion) {
        CursorEspera espera;
        deposito = LeerDatosDeposito(P.P_TipoDoc, P.P_cSerieDoc, P.P_NroDoc);
    }
    // Unlike the payment form, a bank choice always yields an effect to apply, though each of its
    // parts may still be absent.
    Aplicar(ElegirBanco(Codigo(dcbBanco_), deposito));
}

void PestanaPagosCuenta::Aplicar(const EfectoFormaPago& e)
{
    // Each part is optional, and an absent one leaves its control untouched, which is different
    // from an empty text, which clears it. The detraction mark comes after the group of fields, so
    // it prevails when both are given.
    if (e.campos) {
        const CamposFormaPago& c = *e.campos;
        lblTipoTarjeta_->setVisible(c.bTarjeta);
        dcbTarjeta_->setVisible(c.bTarjeta);
        lblBanco_->setVisible(c.bBanco);
        dcbBanco_->setVisible(c.bBanco);
        lblCertificadoRetencion_->setVisible(c.bCertificado);
        txtNroCertificadoRetencion_->setVisible(c.bCertificado);
        lblDepositoDetraccion_->setVisible(c.bDeposito);
        txtNroDepositoDetraccion_->setVisible(c.bDeposito);
        lblNroCuenta_->setVisible(c.bCuenta);
        txtNroCuenta_->setVisible(c.bCuenta);
        lblNroOperacion_->setVisible(c.bOperacion);
        txtNroOperacion_->setVisible(c.bOperacion);
        chkEsDetraccion_->setVisible(c.bMarcaDetraccion);
    }
    if (e.bMarcaDetraccion)
        chkEsDetraccion_->setVisible(*e.bMarcaDetraccion);
    if (e.txtNroCuenta)
        txtNroCuenta_->setText(*e.txtNroCuenta);
    if (e.bCuentaBloqueada)
        txtNroCuenta_->setReadOnly(*e.bCuentaBloqueada);
    // The currency goes before the amounts because it decides which way the change handlers
    // convert. In soles, writing the soles amount fills the dollar box, and a dollar amount given
    // as well then replaces that figure.
    if (e.cboMoneda1) {
        cboMoneda1_->setCurrentIndex(cboMoneda1_->findText(*e.cboMoneda1));
        cboMoneda1_Click();
    }
    if (e.txtMontoSoles)
        txtMontoSoles_->setText(*e.txtMontoSoles);
    if (e.txtMontoDolares)
        txtMontoDolares_->setText(*e.txtMontoDolares);
    if (e.txtNroOperacion)
        txtNroOperacion_->setText(*e.txtNroOperacion);
    // Read-only stops typing but not setText, so later code can still write to a locked box.
    if (e.bMontoBloqueado)
        txtMontoSoles_->setReadOnly(*e.bMontoBloqueado);
}

void PestanaPagosCuenta::Enfocar(const QString& control)
{
    if (control.isEmpty())
        return;
    // Searches all descendants by object name; a name that matches no control is ignored.
    if (auto* w = findChild<QWidget*>(control))
        w->setFocus();
}

bool PestanaPagosCuenta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dgdPagos_ && evento->type() == QEvent::FontChange)
        AnchoColumnaEstado();
    // Covers the time before a currency is chosen, when an amount could not be converted. Any key
    // other than Tab and Backtab brings the message, empties the box and is consumed; those two
    // pass, so the keyboard can still leave the box.
    if ((objeto == txtMontoSoles_ || objeto == txtMontoDolares_) && evento->type() == QEvent::KeyPress
        && cboMoneda1_->currentIndex() < 0) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab) {
            MsgInfoMensaje(kMensajeSeleccioneMoneda);
            static_cast<QLineEdit*>(objeto)->clear();
            return true;
        }
    }
    // Everything else goes on as usual, the font change included: it is only observed, not
    // consumed.
    return QWidget::eventFilter(objeto, evento);
}

} // namespace teskpos
