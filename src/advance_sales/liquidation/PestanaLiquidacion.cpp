/*
 * Runs the liquidation tab as a view over one Liquidacion value, liq_. The handlers that need the
 * screen copy its boxes into liq_, call free functions that change or check it, and repaint
 * through Mostrar. A picked document passes from the selector to CargarDocumento and on to the
 * load. "&Grabar" validates, asks for a decision, and then either records or moves to the payments
 * tab. The picker and the hand-over are two process-wide function slots that
 * RegistrarLiquidaciones fills; the payments tab reaches back through two callbacks set in the
 * final load stage.
 */
#include "advance_sales/liquidation/PestanaLiquidacion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/liquidation/ticket_liquidacion.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/pestana_pagina.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/registro.h"
#include "core/clsListAdmin.h"
#include "core/dialogos.h"
#include "core/programa.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

// The static lives inside the function, so it is built on first use and registration does not
// depend on the order in which globals are initialised. The reference lets the setter replace the
// stored function. It starts out empty, and calling an empty std::function throws, so cmdTXL_Click
// tests it first.
SelectorDocumentoLQ& Selector()
{
    static SelectorDocumentoLQ selector;
    return selector;
}

// Kept the same way as Selector. While it is empty, "&Grabar" on a balance still owed only changes
// to the payments tab.
TraspasoPagoLiquidacion& Traspaso()
{
    static TraspasoPagoLiquidacion traspaso;
    return traspaso;
}

// An amount box: read-only, right-aligned, bold; grey unless another colour is given.
QLineEdit* CajaMonto(const QString& nombre, QWidget* padre, QPalette::ColorRole fondo = QPalette::Button)
{
    auto* c = new QLineEdit(QStringLiteral("0.00"), padre);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    c->setReadOnly(true);
    // Without focus the box stays out of the Tab order, so the cashier moves only between controls
    // that take input.
    c->setFocusPolicy(Qt::NoFocus);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    QPalette p = c->palette();
    // A line edit paints its background with the Base role, so the requested role's colour is
    // copied into Base.
    p.setColor(QPalette::Base, c->palette().color(fondo));
    c->setPalette(p);
    return c;
}

// setText moves the cursor to the end and drops the selection and undo history. Mostrar runs after
// almost every action, so a box that already shows the right text is left alone.
void Poner(QLineEdit* caja, const QString& texto)
{
    if (caja->text() != texto)
        caja->setText(texto);
}

// Any code other than right or centre falls back to left, so a column with an unexpected alignment
// still displays.
Qt::Alignment Alineacion(short alineacion)
{
    switch (alineacion) {
    case kAlineacionDerecha: return Qt::AlignRight | Qt::AlignVCenter;
    case kAlineacionCentro: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// Replaces whatever picker was set before. Passing an empty function turns the picker off again.
void EstablecerSelectorDocumentoLQ(SelectorDocumentoLQ selector)
{
    Selector() = std::move(selector);
}

void EstablecerTraspasoPagoLiquidacion(TraspasoPagoLiquidacion traspaso)
{
    Traspaso() = std::move(traspaso);
}

// The window is held by reference and must outlive this widget. All controls are created before
// the closing Mostrar, which touches the lists and boxes without null tests and replaces the
// initial "0.00" texts with what liq_ holds. The columns and the type list come later, through
// Cargar.
PestanaLiquidacion::PestanaLiquidacion(frmCajaFacturacionPagos& ventana, QWidget* parent)
    : QWidget(parent)
    , ventana_(ventana)
{
    setObjectName(QStringLiteral("pestanaLiquidacion"));
    auto* principal = new QVBoxLayout(this);

    auto* tipo = new QHBoxLayout;
    cboTipoDocumento3_ = new QComboBox(this);
    cboTipoDocumento3_->setObjectName(QStringLiteral("cboTipoDocumento3"));
    tipo->addWidget(new QLabel(QStringLiteral("Tipo Doc:"), this));
    tipo->addWidget(cboTipoDocumento3_);
    tipo->addStretch();
    principal->addLayout(tipo);

    // Index 0 is the document side and index 1 the related operations. Both sets of controls are
    // created even where they stay hidden, because Mostrar and ConfigurarListaTX loop over both
    // indexes.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        txtTXL_[i] = new QLineEdit(this);
        txtTXL_[i]->setObjectName(QStringLiteral("txtTXL_") + n);
        txtTXL_[i]->setAlignment(Qt::AlignHCenter);
        cmdTXL_[i] = Boton(QStringLiteral("..."), QStringLiteral("cmdTXL_") + n, this);
        CmdDel_[i] = Boton(QStringLiteral("-"), QStringLiteral("CmdDel_") + n, this);
        CmdAdd_[i] = Boton(QStringLiteral("+"), QStringLiteral("CmdAdd_") + n, this);
        lvwTX_[i] = new QTreeWidget(this);
        lvwTX_[i]->setObjectName(QStringLiteral("lvwTX_") + n);
        lvwTX_[i]->setRootIsDecorated(false);
        lvwTX_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        lvwTX_[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        CmdAdd_[i]->setVisible(false);
    }
    txtTXL_[1]->setVisible(false);
    cmdTXL_[1]->setVisible(false);
    CmdDel_[1]->setVisible(false);
    txtTotalPA_ = CajaMonto(QStringLiteral("txtTotalPA"), this);
    txtTotalPagos_ = CajaMonto(QStringLiteral("txtTotalPagos"), this, QPalette::ToolTipBase);
    txtSaldoFB_ = CajaMonto(QStringLiteral("txtSaldoFB"), this, QPalette::ToolTipBase);
    txtTotalNC_ = CajaMonto(QStringLiteral("txtTotalNC"), this);
    txtSolesLQ_ = CajaMonto(QStringLiteral("txtSolesLQ"), this);
    txtDolaresLQ_ = CajaMonto(QStringLiteral("txtDolaresLQ"), this);
    // The two liquidation amounts stand out by being six points larger than the other totals, on
    // top of the bold from CajaMonto.
    for (QLineEdit* c : {txtSolesLQ_, txtDolaresLQ_}) {
        QFont f = c->font();
        f.setPointSize(f.pointSize() + 6);
        c->setFont(f);
    }

    // The left frame: the document.
    auto* izquierda = new QGroupBox(this);
    auto* gIzq = new QGridLayout(izquierda);
    gIzq->addWidget(new QLabel(QStringLiteral("FADE/BADE:"), izquierda), 0, 0);
    gIzq->addWidget(txtTXL_[0], 0, 1);
    gIzq->addWidget(cmdTXL_[0], 0, 2);
    gIzq->addWidget(CmdAdd_[0], 0, 3);
    gIzq->addWidget(CmdDel_[0], 0, 4);
    gIzq->addWidget(lvwTX_[0], 1, 0, 1, 5);
    gIzq->addWidget(new QLabel(QStringLiteral("Total FADE/BADE (S/.):"), izquierda), 2, 0, 1, 3);
    gIzq->addWidget(txtTotalPA_, 2, 3, 1, 2);
    gIzq->addWidget(new QLabel(QStringLiteral("Total Pagos a Cuenta (S/.):"), izquierda), 3, 0, 1, 3);
    gIzq->addWidget(txtTotalPagos_, 3, 3, 1, 2);
    gIzq->addWidget(new QLabel(QStringLiteral("Saldo (S/.):"), izquierda), 4, 0, 1, 3);
    gIzq->addWidget(txtSaldoFB_, 4, 3, 1, 2);

    // The right frame: the operations drawn on it.
    auto* derecha = new QGroupBox(this);
    auto* gDer = new QGridLayout(derecha);
    gDer->addWidget(new QLabel(QStringLiteral("N/C:"), derecha), 0, 0);
    gDer->addWidget(txtTXL_[1], 0, 1);
    gDer->addWidget(cmdTXL_[1], 0, 2);
    gDer->addWidget(CmdAdd_[1], 0, 3);
    gDer->addWidget(CmdDel_[1], 0, 4);
    gDer->addWidget(lvwTX_[1], 1, 0, 1, 5);
    gDer->addWidget(new QLabel(QStringLiteral("Total N/C (S/.):"), derecha), 2, 0, 1, 3);
    gDer->addWidget(txtTotalNC_, 2, 3, 1, 2);

    auto* listas = new QHBoxLayout;
    listas->addWidget(izquierda, 1);
    listas->addWidget(derecha, 1);
    principal->addLayout(listas, 1);

    // The cash frame is the recording's own (never shown).
    auto* fraEfectivo = new QGroupBox(this);
    fraEfectivo->setObjectName(QStringLiteral("fraEfectivoLQ"));
    auto* gEfe = new QGridLayout(fraEfectivo);
    txtEfectivoSolesLQ_ = new QLineEdit(QStringLiteral("0.00"), fraEfectivo);
    txtEfectivoSolesLQ_->setObjectName(QStringLiteral("txtEfectivoSolesLQ"));
    txtVueltoSolesLQ_ = new QLineEdit(QStringLiteral("0.00"), fraEfectivo);
    txtVueltoSolesLQ_->setObjectName(QStringLiteral("txtVueltoSolesLQ"));
    txtEfectivoDolaresLQ_ = new QLineEdit(QStringLiteral("0.00"), fraEfectivo);
    txtEfectivoDolaresLQ_->setObjectName(QStringLiteral("txtEfectivoDolaresLQ"));
    txtVueltoDolaresLQ_ = new QLineEdit(QStringLiteral("0.00"), fraEfectivo);
    txtVueltoDolaresLQ_->setObjectName(QStringLiteral("txtVueltoDolaresLQ"));
    gEfe->addWidget(new QLabel(QStringLiteral("&Efectivo:"), fraEfectivo), 0, 0);
    gEfe->addWidget(new QLabel(QStringLiteral("(S/.)"), fraEfectivo), 0, 1);
    gEfe->addWidget(txtEfectivoSolesLQ_, 0, 2);
    gEfe->addWidget(new QLabel(QStringLiteral("(U$)"), fraEfectivo), 0, 3);
    gEfe->addWidget(txtEfectivoDolaresLQ_, 0, 4);
    gEfe->addWidget(new QLabel(QStringLiteral("Vuelto:"), fraEfectivo), 1, 0);
    gEfe->addWidget(txtVueltoSolesLQ_, 1, 2);
    gEfe->addWidget(txtVueltoDolaresLQ_, 1, 4);
    fraEfectivo->setVisible(false);

    cmdGrabaLiq_ = Boton(QStringLiteral("&Grabar"), QStringLiteral("cmdGrabaLiq"), this);
    Command1_ = Boton(QStringLiteral("&Salir"), QStringLiteral("Command1"), this);
    for (QPushButton* b : {cmdGrabaLiq_, Command1_})
        b->setMinimumHeight(40);
    auto* montos = new QGroupBox(this);
    auto* gMontos = new QGridLayout(montos);
    gMontos->addWidget(new QLabel(QStringLiteral("S/."), montos), 0, 0);
    gMontos->addWidget(txtSolesLQ_, 0, 1);
    gMontos->addWidget(new QLabel(QStringLiteral("U$"), montos), 1, 0);
    gMontos->addWidget(txtDolaresLQ_, 1, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdGrabaLiq_);
    pie->addStretch();
    pie->addWidget(fraEfectivo);
    pie->addWidget(montos);
    pie->addWidget(Command1_);
    principal->addLayout(pie);

    // The activated signal fires only when the user chooses an entry, not on setCurrentIndex.
    // Mostrar and LlenarCombos can therefore move the combo without setting off the handler, which
    // would wipe the loaded document.
    connect(cboTipoDocumento3_, &QComboBox::activated, this, [this] { cboTipoDocumento3_Click(); });
    connect(cmdTXL_[0], &QPushButton::clicked, this, [this] { cmdTXL_Click(0); });
    connect(CmdDel_[0], &QPushButton::clicked, this, [this] { CmdDel_Click(0); });
    connect(CmdAdd_[0], &QPushButton::clicked, this, [this] { CmdAdd_Click(0); });
    // The textEdited signal likewise ignores setText, so only typing arrives here. It keeps the
    // code in liq_ current, which lets CodigoDocumento answer without reading the screen.
    connect(txtTXL_[0], &QLineEdit::textEdited, this, [this](const QString& t) { liq_.txtTXL[0] = t; });
    connect(cmdGrabaLiq_, &QPushButton::clicked, this, &PestanaLiquidacion::cmdGrabaLiq_Click);
    connect(Command1_, &QPushButton::clicked, this, &PestanaLiquidacion::Command1_Click);
    Mostrar();
}

// Each stage does one piece of the set-up, and any other stage is ignored. The link to the
// payments tab waits for the final stage and is skipped when that tab is not found.
void PestanaLiquidacion::Cargar(EtapaCargaVentaFutura etapa)
{
    if (etapa == EtapaCargaVentaFutura::Inicio) {
        ConfigurarListaTX();
    } else if (etapa == EtapaCargaVentaFutura::Listas) {
        LlenarCombos();
    } else if (etapa == EtapaCargaVentaFutura::Final) {
        // A payment on the payments tab reloads this tab while it holds a document.
        if (PestanaPagosCuenta* pagos = PestanaPagosDe(ventana_)) {
            // The payments tab keeps these lambdas and may outlive this widget. A QPointer turns
            // null when its object is destroyed, so a late call gets an empty code or does nothing
            // instead of using a dangling pointer.
            QPointer<PestanaLiquidacion> pagina = this;
            pagos->codigoLiquidacion = [pagina] { return pagina ? pagina->CodigoDocumento() : QString(); };
            pagos->recargarLiquidacion = [pagina] {
                if (pagina)
                    pagina->RecargarLiquidacion();
            };
        }
    }
}

void PestanaLiquidacion::ConfigurarListaTX()
{
    for (int i = 0; i < 2; ++i) {
        const std::vector<ColumnaListaLiq>& columnas = ColumnasListaLiquidacion(i);
        QTreeWidget* lista = lvwTX_[i];
        lista->setColumnCount(static_cast<int>(columnas.size()));
        auto* cabecera = new QTreeWidgetItem;
        for (size_t c = 0; c < columnas.size(); ++c) {
            cabecera->setText(static_cast<int>(c), columnas[c].titulo);
            cabecera->setTextAlignment(static_cast<int>(c), Alineacion(columnas[c].alineacion));
        }
        lista->setHeaderItem(cabecera);
        // Before the first layout a widget's width says little about its final size, so 480 pixels
        // serve as a floor.
        const int ancho = std::max(lista->width(), 480);
        for (size_t c = 0; c < columnas.size(); ++c) {
            // Column widths are fractions of the list's width: 0.25 of 480 gives 120 pixels. A
            // fraction that truncates to 0 hides the column, though MostrarLista still fills its
            // text.
            const int px = static_cast<int>(columnas[c].ancho * static_cast<float>(ancho));
            lista->setColumnWidth(static_cast<int>(c), px);
            lista->setColumnHidden(static_cast<int>(c), px == 0);
        }
    }
}

// Starts with no kind selected, both in the combo and in liq_. If the two differed, the next
// Mostrar would put the old index back.
void PestanaLiquidacion::LlenarCombos()
{
    cboTipoDocumento3_->clear();
    cboTipoDocumento3_->addItems(TextosTipoDocumentoAnticipo());
    cboTipoDocumento3_->setCurrentIndex(-1);
    liq_.cboTipoDocumento3 = -1;
}

// ------------------------------------------------------------------ the document

void PestanaLiquidacion::cboTipoDocumento3_Click()
{
    // The index is stored first, and LimpiarLiquidacion leaves it alone, so the repaint keeps the
    // new kind while the code, lists and totals of the previous one disappear.
    liq_.cboTipoDocumento3 = cboTipoDocumento3_->currentIndex();
    LimpiarLiquidacion(liq_);
    Mostrar();
}

void PestanaLiquidacion::cmdTXL_Click(int Index)
{
    if (Index != 0)
        return;
    const QString texto = cboTipoDocumento3_->currentText();
    // The picker takes the kind as a code: "FADE" becomes "01" and "BADE" becomes "02". With
    // nothing selected the text is empty, the code stays empty too, and the cashier is asked to
    // choose.
    const QString tipo = texto == QLatin1String("FADE") ? QStringLiteral("01")
                         : texto == QLatin1String("BADE") ? QStringLiteral("02")
                                                          : QString();
    if (tipo.isEmpty()) {
        MsgInfo(kMensajeSeleccioneTipoDocumentoLQ);
        cboTipoDocumento3_->setFocus();
        return;
    }
    if (!Selector()) {
        OpcionNoDisponible(QStringLiteral("Docs Pendientes Liquidacion"));
        return;
    }
    // A picker closed without a choice returns nullopt, and the tab keeps what it was showing.
    if (const std::optional<EleccionLiquidacion> elegido = Selector()(tipo, this))
        CargarDocumento(*elegido);
}

// The lists are emptied before the load so that the tab holds one document, and so that picking
// the same document again is not turned away as a repeated transaction.
void PestanaLiquidacion::CargarDocumento(const EleccionLiquidacion& d)
{
    liq_.lvwTX[0].clear();
    liq_.lvwTX[1].clear();
    liq_.documento.reset();
    liq_.txtTXL[0] = d.cCodVta;
    liq_.vSerie = d.vSerie;
    liq_.vNumero = d.vNumero;
    liq_.vMoneda = d.vMoneda;
    // CmdAdd_Click begins by reading the boxes back into liq_. Without this repaint it would
    // overwrite the new code with the text still on the screen.
    Mostrar(); // the code into txtTXL(0), which the load reads
    CmdAdd_Click(0);
}

// This is the text of the code box, so it can hold a code that was typed but not loaded.
QString PestanaLiquidacion::CodigoDocumento() const
{
    return liq_.txtTXL[0];
}

void PestanaLiquidacion::CmdAdd_Click(int Index)
{
    if (Index != 0)
        return;
    LeerPantalla();
    // The qualified name is needed because the member function of the same name hides the free
    // one. An empty code is the one result that also moves the focus; the others just repaint.
    if (teskpos::CmdAdd_Click(liq_) == CargaLiquidacion::FaltaCodigo) {
        Mostrar();
        txtTXL_[0]->setFocus();
        return;
    }
    Mostrar();
}

// The boxes are read first so that the repaint does not undo anything entered in them. The code in
// the box decides what is loaded again.
void PestanaLiquidacion::RecargarLiquidacion()
{
    LeerPantalla();
    teskpos::RecargarLiquidacion(liq_);
    Mostrar();
}

void PestanaLiquidacion::CmdDel_Click(int Index)
{
    if (Index != 0)
        return;
    // Takes out the first document and the operations related to it. The code stays in the box.
    teskpos::CmdDel_Click(liq_);
    Mostrar();
}

// ------------------------------------------------------------------ "&Grabar"

void PestanaLiquidacion::cmdGrabaLiq_Click()
{
    // The cash boxes have no signal that feeds liq_, so they have to be read here before the
    // recording uses them.
    LeerPantalla();
    // The validation has already shown its message, so all that remains is to put the focus on the
    // control that needs attention.
    switch (ValidaLiquidacion(liq_)) {
    case FocoLiquidacion::TipoDocumento: cboTipoDocumento3_->setFocus(); return;
    case FocoLiquidacion::Codigo: txtTXL_[0]->setFocus(); return;
    case FocoLiquidacion::Lista: lvwTX_[0]->setFocus(); return;
    case FocoLiquidacion::Ninguno: break;
    }
    switch (DecidirGrabacion(liq_)) {
    // The cashier answered no to the question about the balance, and nothing is changed.
    case DecisionLiquidacion::Nada: return;
    case DecisionLiquidacion::RegistrarPago: {
        // A combo without a kind was turned away by the validation above, so whatever is not
        // "FADE" goes out as "02".
        const QString tipo = cboTipoDocumento3_->currentText() == QLatin1String("FADE") ? QStringLiteral("01")
                                                                                         : QStringLiteral("02");
        // The page is switched before the hand-over because the hand-over ends by setting the
        // focus on that page, which should be visible by then.
        ventana_.Pestanas()->setCurrentIndex(static_cast<int>(PestanaVentaFutura::PagosACuenta));
        if (Traspaso())
            Traspaso()(ventana_, tipo, liq_.vSerie, liq_.vNumero, liq_.vMoneda);
        return;
    }
    case DecisionLiquidacion::Registrar: break;
    }
    // The window's own fields are set before the recording starts.
    ventana_.iEfectivo = NumeroCelda(liq_.txtEfectivoSolesLQ);
    ventana_.nProducto = -1;
    // The outcome is kept for UltimaLiquidacion, and the repaint then shows whatever liq_ holds
    // after the recording.
    ultima_ = RegistrarLiquidacion(liq_, ventana_.Factura().acceso, this);
    Mostrar();
}

void PestanaLiquidacion::Command1_Click()
{
    // Leaves the whole window, not just this tab.
    ventana_.reject();
}

// ------------------------------------------------------------------ the controls

void PestanaLiquidacion::LeerPantalla()
{
    // Only boxes that can be typed in are read. The totals travel one way, from liq_ to the
    // screen, and the combo's index is stored when the user chooses.
    liq_.txtTXL[0] = txtTXL_[0]->text();
    liq_.txtEfectivoSolesLQ = txtEfectivoSolesLQ_->text();
    liq_.txtEfectivoDolaresLQ = txtEfectivoDolaresLQ_->text();
    liq_.txtVueltoSolesLQ = txtVueltoSolesLQ_->text();
    liq_.txtVueltoDolaresLQ = txtVueltoDolaresLQ_->text();
}

// Rebuilds the list from liq_ on each repaint, so a selection made by the user is lost and the
// first row becomes current again.
void PestanaLiquidacion::MostrarLista(int Index)
{
    QTreeWidget* lista = lvwTX_[Index];
    lista->clear();
    for (const FilaLiquidacion& f : liq_.lvwTX[static_cast<size_t>(Index)]) {
        auto* item = new QTreeWidgetItem(lista);
        item->setText(0, f.cOperCode);
        // Column 0 takes the row's code, so the loop starts at 1. The column count was set by
        // ConfigurarListaTX from the same definition that is indexed here, which keeps c in range.
        for (int c = 1; c < lista->columnCount(); ++c) {
            item->setText(c, f.Columna(c));
            item->setTextAlignment(c, Alineacion(ColumnasListaLiquidacion(Index)[static_cast<size_t>(c)].alineacion));
        }
    }
    if (lista->topLevelItemCount() > 0)
        lista->setCurrentItem(lista->topLevelItem(0));
}

// Paints the whole tab from liq_ and stores nothing. A value typed but not yet read into liq_ is
// overwritten, which is why handlers call LeerPantalla first where that matters.
void PestanaLiquidacion::Mostrar()
{
    if (cboTipoDocumento3_->currentIndex() != liq_.cboTipoDocumento3)
        cboTipoDocumento3_->setCurrentIndex(liq_.cboTipoDocumento3);
    for (int i = 0; i < 2; ++i) {
        Poner(txtTXL_[i], liq_.txtTXL[static_cast<size_t>(i)]);
        MostrarLista(i);
    }
    Poner(txtTotalPA_, liq_.txtTotalPA);
    Poner(txtTotalPagos_, liq_.txtTotalPagos);
    Poner(txtSaldoFB_, liq_.txtSaldoFB);
    Poner(txtTotalNC_, liq_.txtTotalNC);
    Poner(txtSolesLQ_, liq_.txtSolesLQ);
    Poner(txtDolaresLQ_, liq_.txtDolaresLQ);
    Poner(txtEfectivoSolesLQ_, liq_.txtEfectivoSolesLQ);
    Poner(txtEfectivoDolaresLQ_, liq_.txtEfectivoDolaresLQ);
    Poner(txtVueltoSolesLQ_, liq_.txtVueltoSolesLQ);
    Poner(txtVueltoDolaresLQ_, liq_.txtVueltoDolaresLQ);
}

// ------------------------------------------------------------------ registration

PestanaLiquidacion* PestanaLiquidacionDe(frmCajaFacturacionPagos& ventana)
{
    // The search goes down the window's whole child tree, so it does not matter which containers
    // surround the tab.
    return ventana.findChild<PestanaLiquidacion*>();
}

void RegistrarLiquidaciones()
{
    RegistrarTicketLiquidacionGuardado();
    // exec blocks until the picker closes, so the callback can safely write to the local variable
    // it captured by reference. If the callback never runs, the result stays nullopt.
    EstablecerSelectorDocumentoLQ([](const QString& sTipoDoc, QWidget* padre) {
        std::optional<EleccionLiquidacion> elegido;
        frmDocumentosPendientesLQ picker(
            sTipoDoc,
            [&elegido](const DocumentoLQ& d) { elegido = EleccionLiquidacion{d.cCodVta, d.vSerie, d.vNumero, d.vMoneda}; },
            padre);
        picker.exec();
        return elegido;
    });
    // A balance still owed: the document on the payments tab, in soles, the focus
    // on its form of payment.
    EstablecerTraspasoPagoLiquidacion([](frmCajaFacturacionPagos& ventana, const QString& sTipoDoc,
                                         const QString& sSerie, const QString& sNumero, const QString& sMoneda) {
        PestanaPagosCuenta* pagos = PestanaPagosDe(ventana);
        if (!pagos)
            return;
        // The control is looked up by its object name, so renaming it in the payments tab would
        // skip this step without an error. The currency is chosen before the document is loaded.
        if (auto* moneda = pagos->findChild<QComboBox*>(QStringLiteral("cboMoneda1")))
            moneda->setCurrentText(QStringLiteral("SOLES"));
        pagos->CargarPagos_DesdeLiq(sTipoDoc, sSerie, sNumero, sMoneda);
        if (auto* forma = pagos->findChild<QWidget*>(QStringLiteral("dcbFormaPago")))
            forma->setFocus();
    });
    RegistrarTrabajoLiquidacionVentaFutura();
    // The window's tab 3.
    EstablecerPestanaVentaFutura(PestanaVentaFutura::Liquidacion, [](frmCajaFacturacionPagos& ventana) {
        return std::make_unique<PestanaDePagina<PestanaLiquidacion>>(ventana);
    });
}

} // namespace teskpos
