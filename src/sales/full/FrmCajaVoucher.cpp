/*
 * Runs the modal dialog that divides a sale's amount between card payments and cash.
 * CargarTarjetas fills split_ from the card types and venta_, and from then on handlers change
 * split_ first and MostrarSplit copies it back into the boxes and grids. venta_ gets the result in
 * cmdAceptar_Click, once the cash box has been checked and AceptarVoucher has agreed. Keys and
 * focus changes come through an event filter on the whole application, because the keyboard may be
 * in a child widget or a cell editor.
 */
#include "sales/full/FrmCajaVoucher.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

bool EsEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

// Read-only boxes also refuse the focus, so Tab and mouse clicks pass them by and the cash box is
// the one box here that takes keys.
QLineEdit* Caja(const QString& nombre, QWidget* padre, bool bSoloLectura)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    if (bSoloLectura) {
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
    }
    return c;
}

QTableWidget* Tabla(const QString& nombre, const QStringList& columnas, QWidget* padre)
{
    auto* t = new QTableWidget(0, static_cast<int>(columnas.size()), padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels(columnas);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the grid for the next widget set by setTabOrder instead of walking from cell to
    // cell.
    t->setTabKeyNavigation(false);
    return t;
}

// The flags replace the item's defaults, so a cell is editable on request alone. MostrarSplit asks
// for it in the Pago column and nowhere else.
QTableWidgetItem* Celda(const QString& texto, bool bEditable = false)
{
    auto* item = new QTableWidgetItem(texto);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (bEditable)
        f |= Qt::ItemIsEditable;
    item->setFlags(f);
    return item;
}

} // namespace

void FrmCajaVoucher::Mostrar(VentaFull& venta, QWidget* parent)
{
    FrmCajaVoucher dlg(venta, parent);
    // exec blocks until the dialog closes. Its result code is not used: the outcome is left in
    // Estado().pbPagoConfirmado and in venta, which the dialog changes by reference.
    dlg.exec();
}

FrmCajaVoucher::FrmCajaVoucher(VentaFull& venta, QWidget* parent)
    : QDialog(parent)
    , venta_(venta)
{
    setObjectName(QStringLiteral("FrmCajaVoucher"));
    setWindowTitle(QStringLiteral("Caja Voucher"));
    setModal(true);

    auto* fraTotales = new QGroupBox(QStringLiteral("TOTALES"), this);
    txtSoles_ = Caja(QStringLiteral("txtSoles"), fraTotales, true);
    txtDolares_ = Caja(QStringLiteral("txtDolares"), fraTotales, true);
    auto* gT = new QGridLayout(fraTotales);
    gT->addWidget(new QLabel(QStringLiteral("S/."), fraTotales), 0, 0);
    gT->addWidget(txtSoles_, 0, 1);
    gT->addWidget(new QLabel(QStringLiteral("U$"), fraTotales), 1, 0);
    gT->addWidget(txtDolares_, 1, 1);

    auto* fraEfectivo = new QGroupBox(QStringLiteral("EFECTIVO"), this);
    txtEfectivoSoles_ = Caja(QStringLiteral("txtEfectivoSoles"), fraEfectivo, false);
    txtVueltoSoles_ = Caja(QStringLiteral("txtVueltoSoles"), fraEfectivo, true);
    auto* gE = new QGridLayout(fraEfectivo);
    auto* lblEfectivo = new QLabel(QStringLiteral("&Efectivo:"), fraEfectivo);
    lblEfectivo->setBuddy(txtEfectivoSoles_);
    gE->addWidget(new QLabel(QStringLiteral("(S/.)"), fraEfectivo), 0, 1, Qt::AlignCenter);
    gE->addWidget(lblEfectivo, 1, 0);
    gE->addWidget(txtEfectivoSoles_, 1, 1);
    gE->addWidget(new QLabel(QStringLiteral("Vuelto:"), fraEfectivo), 2, 0);
    gE->addWidget(txtVueltoSoles_, 2, 1);

    auto* fraEmisores = new QGroupBox(QStringLiteral("&EMISORES  - - (F1)"), this);
    grdTar_ = Tabla(QStringLiteral("grdTar"), {QStringLiteral("Cod_tar"), QStringLiteral("descrip")}, fraEmisores);
    grdTar_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTar_->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(fraEmisores))->addWidget(grdTar_);

    auto* fraPago = new QGroupBox(QStringLiteral("&PAGO TARJETA (S/.)  - -  (F2)"), this);
    grdPagTar_ = Tabla(QStringLiteral("grdPagTar"),
                       {QStringLiteral("descrip"), QStringLiteral("Pago"), QStringLiteral("SD"), QStringLiteral("cod_tar")},
                       fraPago);
    grdPagTar_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    (new QVBoxLayout(fraPago))->addWidget(grdPagTar_);

    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar  (F5)"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar  (Esc)"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    for (QPushButton* b : {cmdAceptar_, cmdCancelar_}) {
        // QDialog would otherwise let Enter press an auto-default button from another widget.
        // Enter gets its meaning in eventFilter, by the widget that has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraTotales);
    arriba->addWidget(fraEfectivo);
    auto* listas = new QHBoxLayout;
    listas->addWidget(fraEmisores);
    listas->addWidget(fraPago, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdCancelar_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(listas, 1);
    todo->addLayout(botones);
    TamanoVentana(this, QSize(760, 400));
    grdPagTar_->setColumnWidth(0, 150);

    setTabOrder(grdTar_, grdPagTar_);
    setTabOrder(grdPagTar_, txtEfectivoSoles_);
    setTabOrder(txtEfectivoSoles_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);

    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmCajaVoucher::cmdAceptar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmCajaVoucher::cmdCancelar_Click);
    connect(grdTar_, &QTableWidget::cellDoubleClicked, this, [this] { AgregarTarjetaActual(); });
    // itemChanged also fires when MostrarSplit fills the grid. bMostrando_ keeps those changes
    // from being taken for typed amounts, and column 1 is the Pago column.
    connect(grdPagTar_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!bMostrando_ && item && item->column() == 1)
            EditarMonto(item->row(), item->text());
    });
    // textEdited fires for the user's typing and not for setText, so MostrarSplit needs no guard
    // here.
    connect(txtEfectivoSoles_, &QLineEdit::textEdited, this, [this](const QString& t) { split_.txtEfectivoSoles = t; });

    qApp->installEventFilter(this);

    // Loading: the payment step is not confirmed until Aceptar, whatever happens here.
    Estado().pbPagoConfirmado = false;
    CargarTarjetas();
}

// The child widgets die in the base class destructor, after split_ and the other members. The
// filter and both connections are cut first so that a closing editor or a focus change cannot call
// a handler that uses them.
FrmCajaVoucher::~FrmCajaVoucher()
{
    qApp->removeEventFilter(this);
    disconnect(grdPagTar_, nullptr, this, nullptr);
    disconnect(txtEfectivoSoles_, nullptr, this, nullptr);
}

void FrmCajaVoucher::CargarTarjetas()
{
    const std::optional<std::vector<TipoTarjeta>> tipos = LeerTiposTarjeta();
    if (!tipos) {
        MostrarSplit();
        return; // the cashier can only cancel
    }
    split_.tarjetas = *tipos;
    CargarMontosVoucher(split_, venta_);
    MostrarSplit();
    if (grdTar_->rowCount() > 0)
        grdTar_->setCurrentCell(0, 0);
    grdTar_->setFocus();
}

void FrmCajaVoucher::MostrarSplit()
{
    bMostrando_ = true;
    txtSoles_->setText(split_.txtSoles);
    txtDolares_->setText(split_.txtDolares);
    if (txtEfectivoSoles_->text() != split_.txtEfectivoSoles)
        txtEfectivoSoles_->setText(split_.txtEfectivoSoles);
    txtVueltoSoles_->setText(split_.txtVueltoSoles);
    // The card list is rebuilt just when its number of rows differs, which keeps the row the
    // cashier has chosen while payments are repainted.
    if (grdTar_->rowCount() != static_cast<int>(split_.tarjetas.size())) {
        grdTar_->setRowCount(static_cast<int>(split_.tarjetas.size()));
        for (int i = 0; i < grdTar_->rowCount(); ++i) {
            grdTar_->setItem(i, 0, Celda(split_.tarjetas[static_cast<size_t>(i)].Cod_tar));
            grdTar_->setItem(i, 1, Celda(split_.tarjetas[static_cast<size_t>(i)].descrip));
        }
    }
    // The row is read before the grid is resized. With three payments and row 2 current, removing
    // one leaves two rows and clamp(2, 0, 1) picks row 1; with no current row, -1 becomes 0. An
    // empty grid is skipped, since clamp needs an upper bound that is not below the lower.
    const int actual = grdPagTar_->currentRow();
    grdPagTar_->setRowCount(static_cast<int>(split_.pagos.size()));
    for (int i = 0; i < grdPagTar_->rowCount(); ++i) {
        const PagoTarjeta& p = split_.pagos[static_cast<size_t>(i)];
        grdPagTar_->setItem(i, 0, Celda(p.descrip));
        grdPagTar_->setItem(i, 1, Celda(p.Pago, true));
        grdPagTar_->setItem(i, 2, Celda(p.SD));
        grdPagTar_->setItem(i, 3, Celda(p.cod_tar));
    }
    if (grdPagTar_->rowCount() > 0)
        grdPagTar_->setCurrentCell(std::clamp(actual, 0, grdPagTar_->rowCount() - 1), 1);
    bMostrando_ = false;
}

void FrmCajaVoucher::AgregarTarjetaActual()
{
    // A payment just added is the last row, so that row is made current. When AgregarTarjeta
    // returns false the split is not repainted and editing goes to the payment that was already
    // current.
    if (AgregarTarjeta(split_, grdTar_->currentRow())) {
        MostrarSplit();
        grdPagTar_->setCurrentCell(grdPagTar_->rowCount() - 1, 1);
    }
    EditarPagoActual();
}

void FrmCajaVoucher::EditarPagoActual()
{
    if (grdPagTar_->rowCount() == 0)
        return;
    const int fila = grdPagTar_->currentRow() >= 0 ? grdPagTar_->currentRow() : 0;
    grdPagTar_->setFocus();
    grdPagTar_->setCurrentCell(fila, 1);
    grdPagTar_->editItem(grdPagTar_->item(fila, 1));
}

void FrmCajaVoucher::QuitarTarjetaActual()
{
    if (split_.pagos.empty())
        return;
    QuitarTarjeta(split_, grdPagTar_->currentRow());
    MostrarSplit();
}

void FrmCajaVoucher::EditarMonto(int fila, const QString& texto)
{
    // The repaint waits in the event queue because this runs inside itemChanged, and MostrarSplit
    // replaces the cell items: setItem would delete the very item whose signal is still being
    // delivered.
    EditarPagoTarjeta(split_, fila, texto);
    // The grid shows what the split holds (an amount refused shows the old one).
    QMetaObject::invokeMethod(this, [this] { MostrarSplit(); }, Qt::QueuedConnection);
}

// Takes the cash box as finished: checks it, rewrites it as an amount and recomputes the change.
// An unreadable text gives a message, goes back to the text held when the box got the focus (or
// 0.00 if that is unreadable too) and returns false, which stops cmdAceptar_Click.
bool FrmCajaVoucher::SalirEfectivo()
{
    split_.txtEfectivoSoles = txtEfectivoSoles_->text();
    if (!CajaLegible(split_.txtEfectivoSoles)) {
        Dialogos().Mensaje(kMensajeMontoNoValido, IconoMensaje::Ninguno);
        split_.txtEfectivoSoles = CajaLegible(efectivoAlEntrar_) ? efectivoAlEntrar_ : QStringLiteral("0.00");
        MostrarSplit();
        return false;
    }
    split_.txtEfectivoSoles = Monto(MontoCaja(split_.txtEfectivoSoles));
    CalculaVueltoVoucher(split_);
    MostrarSplit();
    return true;
}

void FrmCajaVoucher::cmdAceptar_Click()
{
    // The cash is settled first because its text may still be as typed; AceptarVoucher then judges
    // the split with the change up to date.
    if (!SalirEfectivo())
        return;
    if (!AceptarVoucher(split_))
        return;
    EntregarVoucher(split_, venta_);
    accept();
}

void FrmCajaVoucher::cmdCancelar_Click()
{
    Estado().pbPagoConfirmado = false;
    venta_.prsPagoTarjeta.reset();
    split_.pagos.clear();
    split_.tarjetas.clear();
    reject();
}

void FrmCajaVoucher::keyPressEvent(QKeyEvent* evento)
{
    // Escape and Enter are the window's keys (see eventFilter), never the dialog's.
    evento->accept();
}

bool FrmCajaVoucher::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    if (tipo == QEvent::FocusIn) {
        if (w == txtEfectivoSoles_)
            efectivoAlEntrar_ = txtEfectivoSoles_->text();
        return false;
    }
    if (tipo == QEvent::FocusOut) {
        // Losing the focus to another window or a popup is not leaving the box. This also keeps
        // the message box shown by SalirEfectivo after Enter from starting the same check again.
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (w == txtEfectivoSoles_ && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            SalirEfectivo();
        return false;
    }
    // An unhandled key press travels from the focused widget up through its parents, passing this
    // filter at each stop. Acting just on the focused widget, or on the dialog when nothing in it
    // has the focus, handles a key once.
    QWidget* foco = QApplication::focusWidget();
    const bool bFocoAqui = foco && (foco == this || isAncestorOf(foco));
    if (bFocoAqui ? w != foco : w != this)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // A cell editor is a child of the grid's viewport, so a descendant that is neither the grid
    // nor the viewport is taken for the open editor.
    const bool bEnEditor = grdPagTar_->isAncestorOf(w) && w != grdPagTar_->viewport() && w != grdPagTar_;
    // The card list: Enter adds the card; the amount of the current payment is
    // then being typed.
    if (w == grdTar_ && EsEnter(tecla)) {
        AgregarTarjetaActual();
        return true;
    }
    // The payments: Delete removes one (not while its amount is being typed).
    if (w == grdPagTar_ && tecla->key() == Qt::Key_Delete) {
        QuitarTarjetaActual();
        return true;
    }
    if (w == txtEfectivoSoles_ && EsEnter(tecla)) {
        SalirEfectivo();
        return true;
    }
    if ((tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0)
        return false;
    switch (tecla->key()) {
    case Qt::Key_F1: grdTar_->setFocus(); return true;
    case Qt::Key_F2: EditarPagoActual(); return true;
    case Qt::Key_F5: cmdAceptar_->setFocus(); return true;
    case Qt::Key_Escape:
        if (bEnEditor)
            return false; // the amount being typed is dropped
        cmdCancelar_->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (w == cmdAceptar_) {
            cmdAceptar_Click();
            return true;
        }
        if (w == cmdCancelar_) {
            cmdCancelar_Click();
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace teskpos
