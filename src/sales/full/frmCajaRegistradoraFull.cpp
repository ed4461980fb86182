/*
 * Runs the full sales screen, where an operation is keyed, checked, paid and recorded. venta_
 * holds the operation: typed text goes into it through textEdited, the rules work on it, and
 * Mostrar copies it back to the boxes. The chosen sale kind passes through cboTipoVenta_Click to
 * AplicarModo, which decides the tabs, frames and boxes in use. Registrar hands the operation over
 * and TrasRegistrar starts the next one, sometimes with the products of a liquidation. Inicio must
 * follow a completed load, and a transferred sale must be received before it.
 */
#include "sales/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/arranque.h"
#include "core/clsListAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/numeracion_documentos.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "mainwin/ventanas.h"
#include "sales/comun/busqueda.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/comun/ventana_venta.h"
#include "sales/comun/vista_lineas.h"
#include "sales/full/FrmCajaVoucher.h"
#include "sales/full/lineas_full.h"
#include "sales/full/liquidacion_full.h"
#include "sales/full/registro_full.h"
#include "sales/quick/caja_rapida.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/frmRetiro.h"

namespace teskpos {

namespace {

const QString kFechaInvalida =
    QStringLiteral("La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!");
const QString kMensajeTarjetaInvalida =
    QStringLiteral("El Código de cliente no existe o la tarjeta se encuentra inactiva");
const QString kPreguntaLiquidacion = QStringLiteral(
    "Debe Emitir un documento de venta para la Liquidación\nSe emitirá una Boleta de Venta \nDesea continuar?");
const QString kCero = QStringLiteral("0.00");
const QString kDscto = QStringLiteral("Dscto(S/.)");
const QString kRecar = QStringLiteral("Recar(S/.)");

// Holds the window opened by AbrirCajaFullConTraspaso; a screen run by MostrarCajaRegistradoraFull
// is not entered here. QPointer turns null by itself if the window is destroyed.
QPointer<frmCajaRegistradoraFull>& VentanaAbierta()
{
    static QPointer<frmCajaRegistradoraFull> ventana;
    return ventana;
}

// The void and reprint windows, as their part registered them.
std::function<void(QWidget*)>& AnulaTransaccion()
{
    // The reference leads into the shared registry, so assigning through it installs the opener.
    // It may be empty, and callers test it before calling.
    return Ventanas().AnulaTransaccion;
}

std::function<void(QWidget*, const QString&)>& Reimpresion()
{
    return Ventanas().Reimpresion;
}

QLineEdit* Caja(const QString& nombre, QWidget* padre, bool bMonto = false)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (bMonto)
        c->setAlignment(Qt::AlignRight);
    return c;
}

// A box the cashier does not type into.
void SoloLectura(QLineEdit* caja, bool bFoco = false)
{
    // With bFoco the box stays read-only but can still get the focus, which txtTX_ needs for
    // Alt+X. The window's own background colour marks the box as not for typing.
    caja->setReadOnly(true);
    if (!bFoco)
        caja->setFocusPolicy(Qt::NoFocus);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, caja->palette().color(QPalette::Window));
    caja->setPalette(p);
}

// A key that types something into a box: a character (kept or refused by the
// box's filter), Backspace or Delete; not Tab, Escape, Enter or a move.
bool TeclaEscribe(const QKeyEvent* tecla)
{
    // These two keys are tested before the modifiers, so Ctrl+Backspace counts as typing too.
    // Ctrl+V does not count here; pasted cash is caught by the textEdited link in
    // ConstruirVentana.
    if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete)
        return true;
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString texto = tecla->text();
    return !texto.isEmpty() && texto.front().isPrint();
}

// A box the cashier is typing into that takes a blank (its key filter keeps it;
// a box that is full simply takes nothing).
bool CajaTomaBlanco(QWidget* w)
{
    // A null widget gives a null cast and so false, which covers the case of no focus at all.
    auto* caja = qobject_cast<QLineEdit*>(w);
    if (!caja || caja->isReadOnly() || !caja->isEnabled())
        return false;
    for (const FiltroTeclas* filtro : caja->findChildren<FiltroTeclas*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The blank is tried on a copy against each filter installed on the box. ValidarTecla sets
        // the character to 0 when it refuses it, so one refusal is enough to answer false; a box
        // without filters takes the blank.
        char16_t blanco = kTeclaBlanco;
        ValidarTecla(blanco, filtro->Modos());
        if (blanco == 0)
            return false;
    }
    return true;
}

// Focus changes that come from another window or a popup are not the cashier's
// moves between boxes.
bool CambioDeFocoPropio(const QEvent* evento)
{
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(evento)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

} // namespace

void EstablecerVentanaAnulaTransaccion(std::function<void(QWidget*)> abrir)
{
    AnulaTransaccion() = std::move(abrir);
}

void EstablecerVentanaReimpresion(std::function<void(QWidget*, const QString&)> abrir)
{
    Reimpresion() = std::move(abrir);
}

// Null when no transferred sale has its window open.
frmCajaRegistradoraFull* frmCajaRegistradoraFull::Abierta()
{
    return VentanaAbierta().data();
}

void MostrarCajaRegistradoraFull(QWidget* padre)
{
    if (frmCajaRegistradoraFull* abierta = frmCajaRegistradoraFull::Abierta(); abierta && abierta->isVisible()) {
        // The screen the quick screen handed a sale to is open: that sale stays.
        abierta->raise();
        abierta->activateWindow();
        return;
    }
    frmCajaRegistradoraFull w(padre);
    // The load stops early when the system date is refused. Without a complete load the screen is
    // neither reset nor shown.
    if (!w.CargaCompleta())
        return;
    w.Inicio();
    w.exec();
}

// Opens the screen without blocking, for a sale that comes from elsewhere. The window lives on the
// heap and deletes itself when closed, so no caller owns it.
void AbrirCajaFullConTraspaso(const TraspasoVentaFull& traspaso)
{
    // A screen still open from an earlier transfer is closed first. Its closeEvent clears
    // VentanaAbierta at once, although the object itself is deleted later from the event loop.
    if (frmCajaRegistradoraFull* anterior = frmCajaRegistradoraFull::Abierta())
        anterior->close();
    auto* w = new frmCajaRegistradoraFull(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // close() also disposes of a window that was never shown, because WA_DeleteOnClose is already
    // set. It is not yet in VentanaAbierta at this point.
    if (!w->CargaCompleta()) {
        w->close();
        return;
    }
    VentanaAbierta() = w;
    // The transfer goes in before Inicio because it raises bSincronizaPantalla, and Inicio keeps
    // the card, the name and the lines just when that flag is set.
    w->RecibirTraspaso(traspaso);
    w->CalculaTotales();
    w->Inicio();
    w->show();
    w->raise();
    w->activateWindow();
}

// Puts this screen's functions into the shared hooks, through which the rest of the program
// records full sales and opens the screen without naming its class. The menu hook opens it modal;
// the transfer hook opens it without blocking.
void RegistrarCajaFull()
{
    EstablecerRegistroFull(RegistrarOperacionFull);
    RegistrarDocumentoLiquidacionPendiente();
    Ventanas().CajaFull = [](QWidget* padre) { MostrarCajaRegistradoraFull(padre); };
    EstablecerPantallaFull([](const TraspasoVentaFull& t) { AbrirCajaFullConTraspaso(t); });
}

// ====================================================================== window

frmCajaRegistradoraFull::frmCajaRegistradoraFull(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCajaRegistradoraFull"));
    setWindowTitle(QStringLiteral(" Caja Registradora - Versión FULL "));
    // The grid gets its one empty row before ConstruirVentana builds the view over gfax. Form_Load
    // comes last because it sets up the lists and the grid built there. The filter may be
    // installed in between, since it ignores events until the window is visible.
    venta_.gfax.UnaFilaVacia();
    ConstruirVentana();
    qApp->installEventFilter(this);
    Form_Load();
}

frmCajaRegistradoraFull::~frmCajaRegistradoraFull()
{
    // Nothing of the teardown (a cell editor that closes, the focus that moves)
    // reaches the operation, which goes first.
    qApp->removeEventFilter(this);
    grilla_->Desconectar();
    // A window closed to make room for another is destroyed after the new one has been registered.
    // The comparison keeps the old window from erasing the new one's entry.
    if (VentanaAbierta() == this)
        VentanaAbierta() = nullptr;
}

// Builds the widgets, then links the boxes to venta_, then connects the handlers and creates
// lineas_. Nothing here may call CalculaTotales before lineas_ exists, because that method works
// through it.
void frmCajaRegistradoraFull::ConstruirVentana()
{
    auto* principal = new QVBoxLayout(this);

    // ---- " Datos de la Caja "
    auto* fraCaja = new QGroupBox(QStringLiteral(" Datos de la Caja "), this);
    txtCajero_ = Caja(QStringLiteral("txtCajero"), fraCaja);
    txtCaja_ = Caja(QStringLiteral("txtCaja"), fraCaja);
    txtTurno_ = Caja(QStringLiteral("txtTurno"), fraCaja);
    for (QLineEdit* c : {txtCajero_, txtCaja_, txtTurno_})
        SoloLectura(c);
    auto* gCaja = new QGridLayout(fraCaja);
    gCaja->addWidget(EtiquetaVenta(QStringLiteral("Cajero:"), fraCaja), 0, 0);
    gCaja->addWidget(txtCajero_, 0, 1);
    gCaja->addWidget(EtiquetaVenta(QStringLiteral("Caja:"), fraCaja), 1, 0);
    gCaja->addWidget(txtCaja_, 1, 1);
    gCaja->addWidget(EtiquetaVenta(QStringLiteral("Turno:"), fraCaja), 2, 0);
    gCaja->addWidget(txtTurno_, 2, 1);

    // ---- " Datos de la Venta "
    auto* fraVenta = new QGroupBox(QStringLiteral(" Datos de la Venta "), this);
    txtRUC_ = Caja(QStringLiteral("txtRUC"), fraVenta);
    txtRUC_->setMaxLength(11);
    cboTipoVenta_ = new QComboBox(fraVenta);
    cboTipoVenta_->setObjectName(QStringLiteral("cboTipoVenta"));
    txtTC_ = Caja(QStringLiteral("txtTC"), fraVenta, true);
    SoloLectura(txtTC_);
    auto* gVenta = new QGridLayout(fraVenta);
    gVenta->addWidget(EtiquetaVenta(QStringLiteral("&RUC:"), fraVenta, txtRUC_), 0, 0);
    gVenta->addWidget(txtRUC_, 0, 1);
    gVenta->addWidget(EtiquetaVenta(QStringLiteral("Tip&o:"), fraVenta, cboTipoVenta_), 1, 0);
    gVenta->addWidget(cboTipoVenta_, 1, 1);
    gVenta->addWidget(EtiquetaVenta(QStringLiteral("T.C.:"), fraVenta), 2, 0);
    gVenta->addWidget(txtTC_, 2, 1);

    // ---- " Datos del Cliente "
    cliente_ = ArmarMarcoCliente(this, QStringLiteral(".F2."));
    QGroupBox* fraCliente = cliente_.fraCliente;
    // Only a site: 1 or 2 (or a blank), typed or pasted.
    cliente_.txtLocal->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[12 ]?")), cliente_.txtLocal));

    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(fraCaja);
    fila1->addWidget(fraVenta);
    fila1->addWidget(fraCliente, 1);
    principal->addLayout(fila1);

    // ---- The tabs.
    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    // Tab 0 " Artículos ".
    pestanas_[0] = new QWidget(SSTab1_);
    std::tie(TDBGrid1_, CmdAddArt_, CmdDelArt_) = ArmarMarcoLineas(pestanas_[0], QStringLiteral("TDBGrid1"), 2, false);
    grilla_ = new VistaLineas(TDBGrid1_, venta_.gfax, this);
    TDBGrid1_->verticalHeader()->setVisible(true);
    SSTab1_->addTab(pestanas_[0], QStringLiteral(" Artículos "));

    // Tab 1 "Pago Adelantado".
    pestanas_[1] = new QWidget(SSTab1_);
    cmdPagoAdelantado_ = Boton(QStringLiteral("..."), QStringLiteral("cmdPagoAdelantado"), pestanas_[1]);
    txtTX_ = Caja(QStringLiteral("txtTX"), pestanas_[1]);
    // Read-only but focusable, so that Alt+X can reach the document code.
    SoloLectura(txtTX_, true);
    auto* txtEstado = Caja(QStringLiteral("txtEstado"), pestanas_[1]);
    txtEstado->setText(QStringLiteral("INGRESADO"));
    SoloLectura(txtEstado);
    txtGlosa_ = Caja(QStringLiteral("txtGlosa"), pestanas_[1]);
    auto* g1 = new QGridLayout(pestanas_[1]);
    g1->addWidget(EtiquetaVenta(QStringLiteral("Ver Pago Adelantado:"), pestanas_[1]), 0, 0);
    g1->addWidget(cmdPagoAdelantado_, 0, 1);
    g1->addWidget(txtTX_, 0, 2);
    g1->addWidget(EtiquetaVenta(QStringLiteral("Estado:"), pestanas_[1]), 1, 0);
    g1->addWidget(txtEstado, 1, 2);
    g1->addWidget(EtiquetaVenta(QStringLiteral("Glosa:"), pestanas_[1], txtGlosa_), 2, 0);
    g1->addWidget(txtGlosa_, 2, 1, 1, 2);
    g1->setRowStretch(3, 1);
    SSTab1_->addTab(pestanas_[1], QStringLiteral("Pago Adelantado"));

    // Tab 2 " Liquidación de Pago - N/C".
    pestanas_[2] = new QWidget(SSTab1_);
    auto* l2 = new QHBoxLayout(pestanas_[2]);
    const QString titulos[2] = {QStringLiteral("PADE/PADV:"), QStringLiteral("N/C:")};
    const QString totales[2] = {QStringLiteral("Total PADE/PADV (S/.):"), QStringLiteral("Total N/C (S/.):")};
    // Index 0 is the PADE/PADV list and index 1 the N/C list. The same index selects the boxes,
    // the buttons, venta_.txtTXL and venta_.lvwTX, and the handlers receive it.
    for (int i = 0; i < 2; ++i) {
        auto* marco = new QGroupBox(titulos[i], pestanas_[2]);
        txtTXL_[i] = Caja(QStringLiteral("txtTXL_%1").arg(i), marco);
        txtTXL_[i]->setMaxLength(10);
        cmdTXL_[i] = Boton(QStringLiteral("..."), QStringLiteral("cmdTXL_%1").arg(i), marco);
        CmdAdd_[i] = Boton(QStringLiteral("+"), QStringLiteral("CmdAdd_%1").arg(i), marco);
        CmdDel_[i] = Boton(QStringLiteral("-"), QStringLiteral("CmdDel_%1").arg(i), marco);
        lvwTX_[i] = new QTreeWidget(marco);
        lvwTX_[i]->setObjectName(QStringLiteral("lvwTX_%1").arg(i));
        lvwTX_[i]->setRootIsDecorated(false);
        QLineEdit* total = Caja(i == 0 ? QStringLiteral("txtTotalPA") : QStringLiteral("txtTotalNC"), marco, true);
        SoloLectura(total);
        (i == 0 ? txtTotalPA_ : txtTotalNC_) = total;
        auto* g = new QGridLayout(marco);
        g->addWidget(txtTXL_[i], 0, 0);
        g->addWidget(cmdTXL_[i], 0, 1);
        g->addWidget(CmdAdd_[i], 0, 2);
        g->addWidget(CmdDel_[i], 0, 3);
        g->addWidget(lvwTX_[i], 1, 0, 1, 4);
        g->addWidget(EtiquetaVenta(totales[i], marco), 2, 0, 1, 2);
        g->addWidget(total, 2, 2, 1, 2);
        l2->addWidget(marco);
        FiltroTeclas::Instalar(txtTXL_[i], {4});
    }
    SSTab1_->addTab(pestanas_[2], QStringLiteral(" Liquidación de Pago - N/C"));

    // ---- The frames beside the tabs.
    frapade_ = new QGroupBox(QStringLiteral("Datos de Pago Adelantado"), this);
    frapade_->setObjectName(QStringLiteral("frapade"));
    txtPADE_ = Caja(QStringLiteral("txtPADE"), frapade_);
    SoloLectura(txtPADE_);
    txtGlosa1_ = Caja(QStringLiteral("txtGlosa1"), frapade_);
    txtimportepago_ = Caja(QStringLiteral("txtimportepago"), frapade_, true);
    SoloLectura(txtimportepago_);
    Label26_ = new QLabel(QStringLiteral("S/."), frapade_);
    Label26_->setObjectName(QStringLiteral("Label26"));
    cmdBuscaPago_ = Boton(QStringLiteral("ALT+&P"), QStringLiteral("cmdBuscaPago"), frapade_);
    auto* gPade = new QGridLayout(frapade_);
    gPade->addWidget(EtiquetaVenta(QStringLiteral("PAGO"), frapade_), 0, 0);
    gPade->addWidget(txtPADE_, 0, 1);
    gPade->addWidget(cmdBuscaPago_, 0, 2);
    gPade->addWidget(EtiquetaVenta(QStringLiteral("GLOSA"), frapade_, txtGlosa1_), 1, 0);
    gPade->addWidget(txtGlosa1_, 1, 1, 1, 2);
    gPade->addWidget(Label26_, 2, 0);
    gPade->addWidget(txtimportepago_, 2, 1);

    fraPagoAdelantado_ = new QGroupBox(this);
    fraPagoAdelantado_->setObjectName(QStringLiteral("fraPagoAdelantado"));
    txtPagoAdelantado_ = Caja(QStringLiteral("txtPagoAdelantado"), fraPagoAdelantado_, true);
    txtPADEDolares_ = Caja(QStringLiteral("txtPADEDolares"), fraPagoAdelantado_, true);
    auto* gPA = new QGridLayout(fraPagoAdelantado_);
    gPA->addWidget(EtiquetaVenta(QStringLiteral("&PAGO ADELANTADO:"), fraPagoAdelantado_, txtPagoAdelantado_), 0, 0,
                   1, 2);
    gPA->addWidget(EtiquetaVenta(QStringLiteral("S/."), fraPagoAdelantado_), 1, 0);
    gPA->addWidget(txtPagoAdelantado_, 1, 1);
    gPA->addWidget(EtiquetaVenta(QStringLiteral("US$"), fraPagoAdelantado_), 2, 0);
    gPA->addWidget(txtPADEDolares_, 2, 1);

    frmVuelto_ = new QGroupBox(this);
    frmVuelto_->setObjectName(QStringLiteral("frmVuelto"));
    txtEfectivoSoles_ = Caja(QStringLiteral("txtEfectivoSoles"), frmVuelto_, true);
    txtEfectivoDolares_ = Caja(QStringLiteral("txtEfectivoDolares"), frmVuelto_, true);
    txtVueltoSoles_ = Caja(QStringLiteral("txtVueltoSoles"), frmVuelto_, true);
    SoloLectura(txtVueltoSoles_);
    txtVueltoDolares_ = Caja(QStringLiteral("txtVueltoDolares"), frmVuelto_, true);
    auto* gV = new QGridLayout(frmVuelto_);
    gV->addWidget(EtiquetaVenta(QStringLiteral("(S/.)"), frmVuelto_), 0, 1, Qt::AlignCenter);
    gV->addWidget(EtiquetaVenta(QStringLiteral("(U$)"), frmVuelto_), 0, 2, Qt::AlignCenter);
    gV->addWidget(EtiquetaVenta(QStringLiteral("&Efectivo:"), frmVuelto_, txtEfectivoSoles_), 1, 0);
    gV->addWidget(txtEfectivoSoles_, 1, 1);
    gV->addWidget(txtEfectivoDolares_, 1, 2);
    gV->addWidget(EtiquetaVenta(QStringLiteral("Vuelto:"), frmVuelto_), 2, 0);
    gV->addWidget(txtVueltoSoles_, 2, 1);
    gV->addWidget(txtVueltoDolares_, 2, 2);

    fraTotal_ = new QGroupBox(this);
    fraTotal_->setObjectName(QStringLiteral("fraTotal"));
    txtSoles_ = Caja(QStringLiteral("txtSoles"), fraTotal_, true);
    txtDolares_ = Caja(QStringLiteral("txtDolares"), fraTotal_, true);
    for (QLineEdit* c : {txtSoles_, txtDolares_}) {
        SoloLectura(c);
        QFont f = c->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        c->setFont(f);
    }
    // However narrow the window, an amount of five digits and cents shows whole
    // in the totals and in the cash and change boxes.
    for (QLineEdit* c : {txtSoles_, txtDolares_, txtEfectivoSoles_, txtEfectivoDolares_, txtVueltoSoles_,
                         txtVueltoDolares_})
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")) + 16);
    auto* gT = new QGridLayout(fraTotal_);
    gT->addWidget(EtiquetaVenta(QStringLiteral("S/."), fraTotal_), 0, 0);
    gT->addWidget(txtSoles_, 0, 1);
    gT->addWidget(EtiquetaVenta(QStringLiteral("U$"), fraTotal_), 1, 0);
    gT->addWidget(txtDolares_, 1, 1);

    // The grid takes the whole width; the money frames go below it.
    principal->addWidget(SSTab1_, 1);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(frapade_);
    fila2->addWidget(fraPagoAdelantado_);
    fila2->addWidget(frmVuelto_);
    fila2->addStretch();
    fila2->addWidget(fraTotal_);
    principal->addLayout(fila2);

    // ---- The commands.
    const char* const kComandos[5] = {"&Cancelar ", "Caja &Registradora", "&AC/TC", "&Salir", "&Imprimir Tickets"};
    auto* fila3 = new QHBoxLayout;
    // The position in kComandos is the Index that cmdTecla_Click switches on: 0 cancels, 1 goes to
    // the quick screen, 2 records, 3 leaves and 4 reprints. Changing the order of the captions
    // means changing the cases and the direct calls with 2.
    for (int i = 0; i < 5; ++i) {
        cmdTecla_[i] = Boton(QString::fromUtf8(kComandos[i]), QStringLiteral("cmdTecla_%1").arg(i), this);
        cmdTecla_[i]->setMinimumHeight(40);
        fila3->addWidget(cmdTecla_[i]);
        connect(cmdTecla_[i], &QPushButton::clicked, this, [this, i] { cmdTecla_Click(i); });
    }
    cmdVoucher_ = Boton(QStringLiteral("&VOUCHER"), QStringLiteral("cmdVoucher"), this);
    cmdVoucher_->setToolTip(QStringLiteral("Emitir voucher al liquidar"));
    cmdVoucher_->setMinimumHeight(40);
    fila3->addWidget(cmdVoucher_);
    fila3->addStretch();
    auto* ctrlEnter = new QLabel(QStringLiteral("CTRL+ENTER"), this);
    fila3->addWidget(ctrlEnter);
    cmdCambio_ = Boton(QString(), QStringLiteral("cmdCambio"), this);
    cmdCambio_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdCambio_->setToolTip(QStringLiteral("Ir a Caja Registradora"));
    cmdCambio_->setMinimumHeight(40);
    fila3->addWidget(cmdCambio_);
    fila3->addWidget(new QLabel(QStringLiteral("SPACE"), this));
    principal->addLayout(fila3);

    // ---- The boxes shown from the operation.
    EnlazarCaja(txtRUC_, &VentaFull::txtRUC);
    EnlazarCaja(cliente_.txtTarjeta, &VentaFull::txtTarjeta);
    EnlazarCaja(cliente_.txtNombres, &VentaFull::txtNombres);
    EnlazarCaja(cliente_.txtLocal, &VentaFull::txtLocal);
    EnlazarCaja(txtSoles_, &VentaFull::txtSoles);
    EnlazarCaja(txtDolares_, &VentaFull::txtDolares);
    EnlazarCaja(txtEfectivoSoles_, &VentaFull::txtEfectivoSoles);
    EnlazarCaja(txtEfectivoDolares_, &VentaFull::txtEfectivoDolares);
    EnlazarCaja(txtVueltoSoles_, &VentaFull::txtVueltoSoles);
    EnlazarCaja(txtVueltoDolares_, &VentaFull::txtVueltoDolares);
    EnlazarCaja(txtPagoAdelantado_, &VentaFull::txtPagoAdelantado);
    EnlazarCaja(txtPADEDolares_, &VentaFull::txtPADEDolares);
    EnlazarCaja(txtGlosa_, &VentaFull::txtGlosa);
    EnlazarCaja(txtTX_, &VentaFull::txtTX);
    EnlazarCaja(txtPADE_, &VentaFull::txtPADE);
    EnlazarCaja(txtGlosa1_, &VentaFull::txtGlosa1);
    EnlazarCaja(txtimportepago_, &VentaFull::txtimportepago);
    EnlazarCaja(txtTotalPA_, &VentaFull::txtTotalPA);
    EnlazarCaja(txtTotalNC_, &VentaFull::txtTotalNC);
    // Cash pasted into the cash box is the cashier's too.
    connect(txtEfectivoSoles_, &QLineEdit::textEdited, this,
            [this] { venta_.tagEfectivoSoles = QStringLiteral("1"); });
    // The gloss of the advance document is the operation's gloss.
    connect(txtGlosa1_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // EnlazarCaja connected this box earlier, and slots run in the order of connection, so
        // venta_.txtGlosa1 already holds the typed text here. In the opposite order Mostrar would
        // write the old text back over it.
        venta_.txtGlosa = t;
        Mostrar();
    });
    // These codes live in an array, which a pointer to a plain QString member cannot address, so
    // they are linked by hand here and in Mostrar.
    for (int i = 0; i < 2; ++i)
        connect(txtTXL_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { venta_.txtTXL[i] = t; });

    // Key filters.
    FiltroTeclas::Instalar(txtRUC_, {4});
    for (QLineEdit* c : {txtEfectivoSoles_, txtEfectivoDolares_, txtVueltoDolares_, txtPagoAdelantado_, txtPADEDolares_})
        FiltroTeclas::Instalar(c, {1});

    // Handlers.
    connect(cboTipoVenta_, &QComboBox::currentIndexChanged, this, [this] {
        // bActualizando_ is set while the program itself fills or moves the combo. Without it,
        // clearing and refilling the entries would be taken for choices by the cashier.
        if (!bActualizando_)
            cboTipoVenta_Click();
    });
    connect(cliente_.dcbLocal, &QComboBox::currentIndexChanged, this, [this] {
        if (!bActualizando_)
            SitioCambiado();
    });
    connect(cliente_.txtBuscaCliente, &QPushButton::clicked, this, &frmCajaRegistradoraFull::txtBuscaCliente_Click);
    connect(cmdVoucher_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdVoucher_Click);
    connect(cmdCambio_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdCambio_Click);
    connect(cmdBuscaPago_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdBuscaPago_Click);
    connect(cmdPagoAdelantado_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdBuscaPago_Click);
    connect(CmdAddArt_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::CmdAddArt_Click);
    connect(CmdDelArt_, &QPushButton::clicked, this, &frmCajaRegistradoraFull::CmdDelArt_Click);
    for (int i = 0; i < 2; ++i) {
        connect(CmdAdd_[i], &QPushButton::clicked, this, [this, i] { CmdAdd_Click(i); });
        connect(CmdDel_[i], &QPushButton::clicked, this, [this, i] { CmdDel_Click(i); });
        connect(cmdTXL_[i], &QPushButton::clicked, this, [this, i] { cmdTXL_Click(i); });
    }
    // teskpos:: is written out because the member CalculaTotales hides the free function of that
    // name. The lambda lets the line work repaint the boxes once it has changed venta_.
    lineas_ = std::make_unique<GrillaVenta>(*grilla_, TDBGrid1_,
                                            TrabajoDeLineas(venta_, ValidarCelda, teskpos::CalculaTotales, SalirDeFila,
                                                            CalculaVuelto, [this] { Mostrar(); },
                                                            kPadreCajaRegistradoraFull));

    // The window fits a screen of 1024 x 768 with its title bar (and the screen it
    // opens on, when that is smaller and the window can be).
    QSize tamano(1000, 700);
    // The size is first cut to the screen and then raised to the layout's minimum. With 900 x 650
    // available and a minimum of 950 x 600, 1000 x 700 becomes 900 x 650 and then 950 x 650.
    if (const QScreen* pantalla = screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size());
    TamanoVentana(this, tamano.expandedTo(minimumSizeHint()));
}

// Makes both halves of a link: typing writes the field at once, and the pair stored in cajas_ lets
// Mostrar write the field back. CajaMontoSale also finds a box's field in cajas_, so a money box
// left out of it would be neither checked nor formatted.
void frmCajaRegistradoraFull::EnlazarCaja(QLineEdit* caja, QString VentaFull::* campo)
{
    cajas_.emplace_back(caja, campo);
    connect(caja, &QLineEdit::textEdited, this, [this, campo](const QString& t) { venta_.*campo = t; });
}

// Copies venta_ to the boxes. A text that is already equal is not set again, since setText would
// move the cursor and drop the selection while the cashier is typing. setText does not fire
// textEdited, so nothing runs back into venta_.
void frmCajaRegistradoraFull::Mostrar()
{
    for (const auto& [caja, campo] : cajas_)
        if (caja->text() != venta_.*campo)
            caja->setText(venta_.*campo);
    for (int i = 0; i < 2; ++i)
        if (txtTXL_[i]->text() != venta_.txtTXL[i])
            txtTXL_[i]->setText(venta_.txtTXL[i]);
    Label26_->setText(venta_.Label26.isEmpty() ? QStringLiteral("S/.") : venta_.Label26);
}

// Rebuilds both liquidation lists from venta_ and then repaints the boxes. It also applies
// bEfectivoBloqueado_ to the cash box, so code that changes that flag has to call this afterwards.
void frmCajaRegistradoraFull::MostrarListas()
{
    for (int i = 0; i < 2; ++i) {
        QTreeWidget* lista = lvwTX_[i];
        // The row is noted before clear() and restored within the new limits. If row 3 was current
        // and three rows remain, clamp(3, 0, 2) selects row 2; with nothing current, -1 leads to
        // row 0.
        const int actual = lista->currentItem() ? lista->indexOfTopLevelItem(lista->currentItem()) : -1;
        lista->clear();
        const int columnas = lista->columnCount();
        for (const FilaLiquidacion& f : venta_.lvwTX[i]) {
            auto* item = new QTreeWidgetItem(lista);
            for (int c = 0; c < columnas; ++c)
                item->setText(c, f.Columna(c));
        }
        if (lista->topLevelItemCount() > 0) {
            const int fila = std::clamp(actual, 0, lista->topLevelItemCount() - 1);
            lista->setCurrentItem(lista->topLevelItem(fila));
        }
    }
    Editable(txtEfectivoSoles_, !bEfectivoBloqueado_);
    Mostrar();
}

void frmCajaRegistradoraFull::Editable(QLineEdit* caja, bool bEditable)
{
    // A locked box also leaves the Tab order. CajaMontoSale reads the focus policy set here to
    // decide whether the focus may go to the cash box.
    caja->setReadOnly(!bEditable);
    caja->setFocusPolicy(bEditable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, bEditable ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase));
    caja->setPalette(p);
}

// ------------------------------------------------------------------ load and reset

bool frmCajaRegistradoraFull::GuardiaFecha(bool bEnComando)
{
    // Returns true when work may go on. After a refused date it asks the program to end, and
    // callers must still return on false so that nothing more is done to the operation.
    if (ValidarFechaSistema())
        return true;
    Dialogos().Mensaje(bEnComando ? kFechaInvalida + QStringLiteral("\nEl sistema se cerrara!!!") : kFechaInvalida,
                       IconoMensaje::Informacion, QStringLiteral("Mensaje"));
    TerminarPrograma(1);
    return false;
}

// Second half of the construction. When the date is refused it returns before cargaCompleta_ is
// set, which is how the two functions that open the screen learn that they must not go on.
void frmCajaRegistradoraFull::Form_Load()
{
    if (!GuardiaFecha(false))
        return;
    // The headings of the two liquidation lists.
    for (int i = 0; i < 2; ++i) {
        QStringList titulos;
        std::vector<float> anchos;
        std::vector<short> alineaciones;
        for (const ColumnaListaLiq& c : ColumnasListaTX(i)) {
            titulos << c.titulo;
            anchos.push_back(c.ancho);
            alineaciones.push_back(c.alineacion);
        }
        // An extra empty heading is added after the widths and alignments have been collected, so
        // the titles are one longer than the other two lists.
        titulos << QString();
        ListAdmin().InicializarLista(lvwTX_[i], titulos, anchos, alineaciones, kVistaReporte);
    }
    if (!bSincronizaPantalla) {
        venta_.gfax.UnaFilaVacia();
        grilla_->Refrescar();
    }
    // The percentage column is shown where the desk's setting allows it.
    TDBGrid1_->setColumnHidden(kColPorcentaje, Estado().psDFlag.trimmed().toUpper() != QLatin1String("S"));
    cargaCompleta_ = true;
}

// Takes over the sale keyed on another screen. A transfer without the flag leaves venta_
// untouched, and the Inicio that follows then starts an ordinary empty sale.
void frmCajaRegistradoraFull::RecibirTraspaso(const TraspasoVentaFull& t)
{
    if (!t.bSincronizaPantalla) {
        bSincronizaPantalla = false;
        return;
    }
    bSincronizaPantalla = true;
    venta_.nProducto = t.nProducto;
    venta_.txtTarjeta = t.txtTarjeta;
    venta_.txtNombres = t.txtNombres;
    venta_.iTipoVenta = t.iTipoVenta;
    // The lines are replaced as a whole, so the empty row put in by the constructor does not
    // remain beside them.
    venta_.gfax.Reemplazar(LineasDeTraspaso(t));
    grilla_->Refrescar();
    Mostrar();
}

// Resets the screen for the next operation. It does not empty the grid: a caller that wants no
// lines clears gfax first, as cmdTecla_Click and TrasRegistrar do. bSincronizaPantalla decides
// whether the card, the name and the totals are kept.
void frmCajaRegistradoraFull::Inicio()
{
    CursorEspera espera;
    EstadoPrograma& e = Estado();
    // This must be false before a sale kind is selected below, because cboTipoVenta_Click does not
    // apply the mode while a liquidation document is pending.
    venta_.bLiquidaNC = false;
    venta_.acceso.bAcceso = false;
    venta_.acceso.txtsupervisor.clear();
    venta_.lvwTX[0].clear();
    venta_.lvwTX[1].clear();
    e.pbPagoConfirmado = false;
    LlenarTiposVenta();
    LlenarLocales();
    cliente_.lblLocal->setVisible(true);
    cliente_.dcbLocal->setVisible(true);
    txtTC_->setText(formato::NumeroATexto(e.pnTipoCambio));
    // Undoes the locks left by CargarProductosLiquidacion, which forbids changes to the lines and
    // hides the two line buttons.
    grilla_->Modelo().EstablecerPermisos(true, true, true);
    CmdAddArt_->setVisible(true);
    CmdDelArt_->setVisible(true);
    cmdVoucher_->setVisible(SSTab1_->currentIndex() == 2);
    if (bSincronizaPantalla) {
        // A received sale starts on entry 1 of the combo, an ordinary one on entry 0. The kind set
        // by RecibirTraspaso is replaced by the one this entry stands for.
        SeleccionarTipoVenta(1);
        grilla_->Refrescar();
        // The flag serves for one reset. If it stayed set, the next Inicio would keep the previous
        // customer.
        bSincronizaPantalla = false;
    } else {
        venta_.txtTarjeta.clear();
        venta_.txtNombres.clear();
        for (QString* caja : {&venta_.txtEfectivoSoles, &venta_.txtEfectivoDolares, &venta_.txtVueltoSoles,
                              &venta_.txtVueltoDolares, &venta_.txtSoles, &venta_.txtDolares})
            *caja = kCero;
        // Selected before the split is looked at, because the condition below reads the iTipoVenta
        // that this call sets.
        SeleccionarTipoVenta(0);
        // A card split accepted for a LIQPAD stays for the sales document that follows it.
        if (!(venta_.piEmitevoucher == 1 && venta_.iTipoVenta == kTipoEfectivo)) {
            venta_.piEmitevoucher = 0;
            venta_.prsPagoTarjeta.reset();
        }
    }
    txtCajero_->setText(e.psUsuario);
    txtCaja_->setText(e.psCaja);
    txtTurno_->setText(e.psTurno);
    venta_.txtPagoAdelantado = kCero;
    venta_.txtPADE.clear();
    venta_.txtGlosa1.clear();
    venta_.txtimportepago = kCero;
    venta_.txtGlosa.clear();
    venta_.txtTX.clear();
    venta_.txtRUC.clear();
    venta_.txtLocal.clear();
    // With -1 no site is looked up: BuscaClienteLocal returns for a site that is not above zero,
    // so a name received from another screen is not replaced here.
    SeleccionarSitio(-1);
    // Shows the cleared lists and, through Mostrar, the fields set above. Until here they were
    // changed in venta_ and not necessarily on the screen.
    MostrarListas();
    CargarReglaPunto(true);
    // The back office's highest numbers, read while the cashier keys the operation.
    PrepararVentaFull(e.psCaja);
}

// Restores the full set of kinds and enables the combo again, since CargarProductosLiquidacion may
// have left a shorter list or a locked one. Nothing is selected yet, so the caller must choose an
// entry.
void frmCajaRegistradoraFull::LlenarTiposVenta()
{
    bActualizando_ = true;
    cboTipoVenta_->clear();
    cboTipoVenta_->addItems(TextosTipoVenta());
    cboTipoVenta_->setCurrentIndex(-1);
    cboTipoVenta_->setEnabled(true);
    bActualizando_ = false;
}

void frmCajaRegistradoraFull::LlenarLocales()
{
    const auto locales = LeerLocales();
    if (locales.empty())
        return; // the list stays as it was
    bActualizando_ = true;
    cliente_.dcbLocal->clear();
    // The site number travels as the item's data. SitioSeleccionado reads it back and
    // SeleccionarSitio searches by it, so the order of the list does not matter.
    for (const auto& [id, nombre] : locales)
        cliente_.dcbLocal->addItem(nombre, id);
    cliente_.dcbLocal->setCurrentIndex(-1);
    bActualizando_ = false;
}

// ------------------------------------------------------------------ sale kinds

QStringList frmCajaRegistradoraFull::EntradasTipoVenta() const
{
    QStringList r;
    for (int i = 0; i < cboTipoVenta_->count(); ++i)
        r << cboTipoVenta_->itemText(i);
    return r;
}

int frmCajaRegistradoraFull::EntradaTipoVenta() const
{
    return cboTipoVenta_->currentIndex();
}

// The combo's signal is muted and the handler called directly. The signal fires just on a change,
// so relying on it would skip the mode when the entry is already current; leaving it unmuted would
// apply the mode twice when it is not.
void frmCajaRegistradoraFull::SeleccionarTipoVenta(int indice)
{
    bActualizando_ = true;
    cboTipoVenta_->setCurrentIndex(indice);
    bActualizando_ = false;
    cboTipoVenta_Click();
}

// Turns the combo's entry into a sale kind and applies it. Entry numbers mean different kinds
// while a liquidation document is pending, which is why TipoDeEntrada is told about bLiquidaNC.
void frmCajaRegistradoraFull::cboTipoVenta_Click()
{
    const int indice = cboTipoVenta_->currentIndex();
    if (indice < 0)
        return;
    venta_.iTipoVenta = TipoDeEntrada(indice, venta_.bLiquidaNC);
    if (venta_.bLiquidaNC)
        return; // the screen of the pending sales document stays as it is
    AplicarModo(venta_.iTipoVenta);
}

// Sets up the screen for one sale kind. It first puts everything in a common state, with tab 0
// alone and the extra frames hidden, and then the switch adds what the kind needs, so nothing
// shown by the previous kind is left over.
void frmCajaRegistradoraFull::AplicarModo(int tipo)
{
    // Common part. The cash the cashier typed is gone with the boxes: the cash is
    // proposed again.
    for (QString* caja : {&venta_.txtEfectivoSoles, &venta_.txtEfectivoDolares, &venta_.txtVueltoSoles,
                          &venta_.txtVueltoDolares})
        *caja = kCero;
    venta_.tagEfectivoSoles.clear();
    SSTab1_->setTabVisible(0, true);
    SSTab1_->setTabEnabled(0, true);
    for (int i = 1; i < 3; ++i) {
        SSTab1_->setTabVisible(i, false);
        SSTab1_->setTabEnabled(i, false);
    }
    fraPagoAdelantado_->setVisible(false);
    venta_.txtPADE.clear();
    venta_.txtimportepago = kCero;
    venta_.txtGlosa1.clear();
    venta_.txtTX.clear();
    venta_.txtGlosa.clear();
    frapade_->setVisible(false);
    fraTotal_->setVisible(true);
    SSTab1_->setCurrentIndex(0);
    // The RUC box is usable for a range of kinds, so this test depends on the numeric order of the
    // kTipo constants. A kind outside the range also loses the RUC already typed.
    if (tipo >= kTipoEfectivo && tipo <= kTipoTrasLiquidacion) {
        HabilitarControl(txtRUC_, true);
    } else {
        venta_.txtRUC.clear();
        DeshabilitarControl(txtRUC_, true);
    }
    cmdVoucher_->setVisible(false);
    bEfectivoBloqueado_ = false;

    // The kind's own part.
    const auto soloPestana = [this](int pestana) {
        // Shows and enables one tab, hides the other two and moves to it. The advance payment
        // kinds use tab 1 and LIQPAD uses tab 2.
        for (int i = 0; i < 3; ++i) {
            SSTab1_->setTabVisible(i, i == pestana);
            SSTab1_->setTabEnabled(i, i == pestana);
        }
        SSTab1_->setCurrentIndex(pestana);
    };
    switch (tipo) {
    case kTipoEfectivo:
    case kTipoOC:
        frmVuelto_->setVisible(true);
        Editable(txtEfectivoSoles_, true);
        Editable(txtEfectivoDolares_, true);
        CalculaTotales();
        break;
    case kTipoVoucher:
        frmVuelto_->setVisible(false);
        // The total is the lines' (another kind may have left its own).
        CalculaTotales();
        break;
    case kTipoNC:
        frmVuelto_->setVisible(false);
        frapade_->setVisible(true);
        Editable(txtEfectivoSoles_, true);
        Editable(txtEfectivoDolares_, false);
        CalculaTotales();
        break;
    case kTipoPADE:
    case kTipoPADV:
        soloPestana(1);
        frmVuelto_->setVisible(false);
        fraPagoAdelantado_->setVisible(true);
        fraTotal_->setVisible(false);
        venta_.txtTX.clear();
        venta_.txtGlosa.clear();
        // The amounts are zeroed in venta_ here and reach the boxes with the MostrarListas call
        // after the switch.
        venta_.txtPagoAdelantado = kCero;
        venta_.txtPADEDolares = kCero;
        break;
    case kTipoLIQPAD:
        soloPestana(2);
        frmVuelto_->setVisible(true);
        venta_.txtTX.clear();
        venta_.txtGlosa.clear();
        venta_.txtPagoAdelantado = kCero;
        venta_.txtPADEDolares = kCero;
        cmdVoucher_->setVisible(true);
        Editable(txtEfectivoDolares_, true);
        // The amount to pay is the lists' (another kind may have left its own).
        bEfectivoBloqueado_ = TotalizaLiquidacion(venta_);
        break;
    case kTipoAnular:
    case kTipoRecaudacion:
        Mostrar();
        // These two kinds are errands and not sales: their window is opened from here and the
        // screen then returns to an ordinary sale.
        if (tipo == kTipoAnular) {
            if (AnulaTransaccion())
                AnulaTransaccion()(this);
            else
                OpcionNoDisponible(QStringLiteral("ANULAR TRANSACCION"));
        } else {
            frmPago::Mostrar(this);
        }
        // Goes through this method again for entry 0, which does the complete set-up. The return
        // keeps the rest of this call from running on top of it.
        SeleccionarTipoVenta(0);
        return;
    default: break;
    }
    // Tab 0 holds the lines. Disabling the grid with its tab keeps line editing out of kinds that
    // have no lines.
    TDBGrid1_->setEnabled(SSTab1_->isTabEnabled(0));
    // Must follow the switch, because bEfectivoBloqueado_ gets its final value there and is
    // applied to the cash box inside this call.
    MostrarListas();
    grilla_->Refrescar();
}

// ------------------------------------------------------------------ keys

bool frmCajaRegistradoraFull::TeclaVentana(QKeyEvent* tecla)
{
    // Keypad and similar flags are masked out so that a key counts as unmodified when Shift, Ctrl
    // and Alt are up. A return of true consumes the key; false leaves it to the rest of
    // eventFilter and to the widget.
    const Qt::KeyboardModifiers mod =
        tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = tecla->key();
    if (mod == Qt::NoModifier) {
        switch (k) {
        // These function keys are consumed without effect, so they do not reach the focused
        // widget.
        case Qt::Key_F1:
        case Qt::Key_F4:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
        case Qt::Key_F12: return true;
        case Qt::Key_Space:
            if (venta_.iTipoVenta == kTipoPADE || venta_.iTipoVenta == kTipoPADV)
                return false;
            // A blank typed into a box that types names, into a cell being edited or
            // into any box that takes blanks (cash, RUC, card, site) stays there.
            if (!cmdCambio_->isEnabled() || grilla_->Delegado().Editando() || CajaTomaBlanco(QApplication::focusWidget()))
                return false;
            cmdCambio_Click();
            return true;
        case Qt::Key_F2: txtBuscaCliente_Click(); return true;
        case Qt::Key_F3:
            // Switches the heading between discount and surcharge. The heading itself is the
            // state: Dscto(S/.) becomes Recar(S/.), and whatever else is there becomes Dscto(S/.).
            grilla_->Modelo().EstablecerEncabezado8(grilla_->Modelo().Encabezado8() == kDscto ? kRecar : kDscto);
            return true;
        case Qt::Key_F5: lineas_->NuevaLineaConBusqueda(); return true;
        default: return false;
        }
    }
    if (mod == Qt::ControlModifier && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        // Moving the focus first makes the box being typed in lose it, which runs CajaMontoSale
        // and brings its amount and the change up to date before the operation is recorded.
        cmdTecla_[2]->setFocus();
        cmdTecla_Click(2);
        return true;
    }
    if (mod == Qt::AltModifier) {
        // A box that is hidden or disabled for the current kind is left alone, yet the key still
        // counts as handled and does not fall through to a caption's access key.
        const auto enfocar = [](QWidget* w) {
            if (w->isVisible() && w->isEnabled())
                w->setFocus(Qt::OtherFocusReason);
        };
        switch (k) {
        case Qt::Key_E: enfocar(txtEfectivoSoles_); return true;
        case Qt::Key_V: enfocar(txtVueltoDolares_); return true;
        case Qt::Key_R: enfocar(txtRUC_); return true;
        case Qt::Key_T: enfocar(cliente_.txtTarjeta); return true;
        case Qt::Key_X: enfocar(txtTX_); return true;
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3: {
            // The digit keys have consecutive codes, so Alt+1 gives tab 0 and Alt+3 gives tab 2.
            const int pestana = k - Qt::Key_1;
            if (SSTab1_->isTabVisible(pestana) && SSTab1_->isTabEnabled(pestana))
                SSTab1_->setCurrentIndex(pestana);
            return true;
        }
        case Qt::Key_F4: close(); return true;
        default: return false;
        }
    }
    return false;
}

// Sees the events of the whole application and keeps the key presses, shortcut checks and focus
// changes of this window and its children. Keys go first to TeclaVentana and then to the rules of
// single boxes. For focus changes it does its work and returns false, so the widgets still receive
// them.
bool frmCajaRegistradoraFull::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride && tipo != QEvent::FocusIn &&
        tipo != QEvent::FocusOut)
        return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;

    if (tipo == QEvent::KeyPress || tipo == QEvent::ShortcutOverride) {
        // A key press can pass the filter again on its way up through parent widgets. Acting just
        // for the widget that DestinoTecla names prevents the same key from being handled twice.
        if (DestinoTecla(this, objeto) != w)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tipo == QEvent::ShortcutOverride) {
            // The keys of the window's table win over the captions' access keys.
            const Qt::KeyboardModifiers mod =
                tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            const int k = tecla->key();
            const bool bPropia =
                (mod == Qt::AltModifier && (k == Qt::Key_E || k == Qt::Key_V || k == Qt::Key_R || k == Qt::Key_T ||
                                            k == Qt::Key_X || k == Qt::Key_1 || k == Qt::Key_2 || k == Qt::Key_3 ||
                                            k == Qt::Key_F4)) ||
                (mod == Qt::ControlModifier && EsTeclaEnter(tecla));
            // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary key press
            // instead of a shortcut. That press comes back through this filter and reaches
            // TeclaVentana.
            if (bPropia)
                evento->accept();
            return bPropia;
        }
        if (TeclaVentana(tecla))
            return true;
        if (EsTeclaEnter(tecla) && (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            if (w == cliente_.txtTarjeta) {
                BuscaTarjeta();
                return true;
            }
            if (w == cliente_.txtLocal) {
                // Enter searches when the site is exactly 1 or 2. With a blank it is consumed and
                // nothing happens.
                const QString t = cliente_.txtLocal->text().trimmed();
                if (t == QLatin1String("1") || t == QLatin1String("2"))
                    BuscaTarjeta();
                return true;
            }
            if (w == txtEfectivoSoles_ || w == txtEfectivoDolares_ || w == txtVueltoDolares_) {
                // Enter settles the amount just as leaving the box would. As the focus may stay,
                // the text held is noted again on success; a later refusal then goes back to this
                // amount and not to the one from before it.
                if (CajaMontoSale(w == txtEfectivoSoles_ ? txtEfectivoSoles_
                                                          : (w == txtEfectivoDolares_ ? txtEfectivoDolares_
                                                                                      : txtVueltoDolares_)))
                    textoAlEntrar_ = static_cast<QLineEdit*>(w)->text();
                return true;
            }
            if (w == txtPagoAdelantado_ || w == txtPADEDolares_)
                return true;
        }
        // Blocks printable characters other than 1, 2 and blank. Control characters such as
        // Backspace are not printable and go on to the box.
        if (w == cliente_.txtLocal && !tecla->text().isEmpty()) {
            const QChar c = tecla->text().front();
            if (c.isPrint() && c != QLatin1Char('1') && c != QLatin1Char('2') && c != QLatin1Char(' '))
                return true;
        }
        // The mark tells cash typed by the cashier from cash proposed by the program. It is set
        // before the box handles the key, and AplicarModo clears it together with the amounts.
        if (w == txtEfectivoSoles_ && TeclaEscribe(tecla))
            venta_.tagEfectivoSoles = QStringLiteral("1"); // a character typed, kept or not
        // Escape in a cell being edited gives the cell back its value.
        if (tecla->key() == Qt::Key_Escape && grilla_->Delegado().Editando())
            return false;
        if (tecla->key() == Qt::Key_Escape || (EsTeclaEnter(tecla) && w == this))
            return true; // nothing: the window does not close with Escape
        return false;
    }

    if (!CambioDeFocoPropio(evento))
        return false;
    if (tipo == QEvent::FocusIn) {
        if (w == txtEfectivoSoles_) {
            // The text is noted before the calculation, because Mostrar may change the box and
            // CajaMontoSale needs the earlier content to fall back on.
            CajaMontoEntra(txtEfectivoSoles_);
            CalculaVuelto(venta_);
            Mostrar();
        } else if (w == txtEfectivoDolares_) {
            CajaMontoEntra(txtEfectivoDolares_);
            CalculaTotales();
        } else if (w == txtVueltoDolares_) {
            CajaMontoEntra(txtVueltoDolares_);
            CalculaVuelto(venta_);
            Mostrar();
        } else if (w == txtPagoAdelantado_) {
            CajaMontoEntra(txtPagoAdelantado_);
            // An advance payment is in soles or in dollars, not both. Entering the soles box
            // zeroes the dollars here, and the branch below does the opposite.
            venta_.txtPADEDolares = kCero;
            Mostrar();
        } else if (w == txtPADEDolares_) {
            CajaMontoEntra(txtPADEDolares_);
            venta_.txtPagoAdelantado = kCero;
            Mostrar();
        } else if (w == txtGlosa_ || w == txtGlosa1_ || w == cliente_.txtNombres) {
            // While a gloss or the customer's name is typed, the change button is disabled.
            // TeclaVentana checks that state for the space bar, so blanks go into the text instead
            // of leaving the screen.
            cmdCambio_->setEnabled(false);
        }
        // The filter runs before the box has processed the event, and a mouse click would place
        // the cursor afterwards. Queuing selectAll lets the selection be the last thing done, so
        // the next digit replaces the old amount.
        if (auto* caja = qobject_cast<QLineEdit*>(w);
            caja && (caja == txtEfectivoSoles_ || caja == txtEfectivoDolares_ || caja == txtVueltoDolares_ ||
                     caja == txtPagoAdelantado_ || caja == txtPADEDolares_))
            QMetaObject::invokeMethod(caja, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    // FocusOut.
    if (w == txtEfectivoSoles_ || w == txtEfectivoDolares_ || w == txtVueltoDolares_ || w == txtPagoAdelantado_ ||
        w == txtPADEDolares_) {
        CajaMontoSale(static_cast<QLineEdit*>(w));
    } else if (w == txtGlosa_ || w == txtGlosa1_ || w == cliente_.txtNombres) {
        cmdCambio_->setEnabled(true);
    } else if (w == cliente_.txtTarjeta) {
        // Leaving the box just formats the number. The customer is looked up when Enter is
        // pressed.
        venta_.txtTarjeta = formato::FormatoTexto(cliente_.txtTarjeta->text(), QStringLiteral("00000000"));
        Mostrar();
    } else if (w == txtTXL_[0] || w == txtTXL_[1]) {
        const int i = w == txtTXL_[0] ? 0 : 1;
        venta_.txtTXL[i] = CodigoTransaccion(txtTXL_[i]->text());
        Mostrar();
    }
    return false;
}

void frmCajaRegistradoraFull::keyPressEvent(QKeyEvent* evento)
{
    // Keys the table does not list do nothing here: not Escape (the operation
    // being keyed stays) nor Enter (no default button).
    evento->accept();
}

void frmCajaRegistradoraFull::closeEvent(QCloseEvent* evento)
{
    // Cleared as soon as the window closes, so that Abierta does not return a window that is
    // merely waiting to be deleted.
    if (VentanaAbierta() == this)
        VentanaAbierta() = nullptr;
    QDialog::closeEvent(evento);
}

// ------------------------------------------------------------------ money boxes

void frmCajaRegistradoraFull::CajaMontoEntra(QLineEdit* caja)
{
    // There is one remembered text for the whole window, which is enough because one box has the
    // focus at a time.
    textoAlEntrar_ = caja->text();
}

// Settles a money box, on Enter or when it loses the focus: checks the text, formats it and
// recalculates what depends on it. Returns false for a box without a linked field and for a
// refused text.
bool frmCajaRegistradoraFull::CajaMontoSale(QLineEdit* caja)
{
    QString VentaFull::* campo = nullptr;
    for (const auto& [c, f] : cajas_)
        if (c == caja)
            campo = f;
    if (!campo)
        return false;
    if (!CajaLegible(venta_.*campo)) {
        // Not an amount: refused, the box shows again what it held.
        Dialogos().Mensaje(kMensajeMontoNoValido, IconoMensaje::Ninguno);
        // The earlier text may be unreadable as well, and then 0.00 is used, so the field is left
        // with something the calculations can read.
        venta_.*campo = CajaLegible(textoAlEntrar_) ? textoAlEntrar_ : kCero;
        Mostrar();
        return false;
    }
    // An empty dollar change stays empty, while the other boxes are turned into a formatted amount
    // even when blank.
    if (!(venta_.*campo).trimmed().isEmpty() || caja != txtVueltoDolares_)
        venta_.*campo = Monto(MontoCaja(venta_.*campo));
    if (caja == txtEfectivoSoles_) {
        // Cash in soles updates the change in soles first and then the general change. The dollar
        // boxes go straight to the second calculation.
        CalculaVueltoSoles(venta_);
        CalculaVuelto(venta_);
    } else if (caja == txtEfectivoDolares_) {
        CalculaVuelto(venta_);
    } else if (caja == txtVueltoDolares_) {
        CalculaVuelto(venta_);
        // After the dollar change the cashier is taken back to the cash in soles. This may run in
        // the middle of a focus change, so the move is queued until that one has ended, and it is
        // dropped if the cash box is hidden or locked.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (txtEfectivoSoles_->isVisible() && txtEfectivoSoles_->focusPolicy() != Qt::NoFocus) {
                    txtEfectivoSoles_->setFocus(Qt::OtherFocusReason);
                    txtEfectivoSoles_->selectAll();
                }
            },
            Qt::QueuedConnection);
    }
    Mostrar();
    return true;
}

void frmCajaRegistradoraFull::CalculaTotales()
{
    // Goes through lineas_ and not straight to the free function, so the grid's own handling of
    // the totals takes part.
    lineas_->Totales();
}

// ------------------------------------------------------------------ commands

void frmCajaRegistradoraFull::cmdTecla_Click(int Index)
{
    // The date is checked for each command, and a refusal stops it before the operation is
    // touched.
    if (!GuardiaFecha(true))
        return;
    // A cell being edited is part of the operation, whatever key or button
    // started the command (a caption's access key leaves the editor open).
    grilla_->ConfirmarEdicion();
    switch (Index) {
    case 0:
        // A pending liquidation document is not simply discarded. Cancelling asks whether to issue
        // it, and on yes it is recorded; on no the screen stays as it is.
        if (!venta_.bLiquidaNC) {
            // A cancelled operation leaves nothing behind, its card split included.
            venta_.gfax.UnaFilaVacia();
            grilla_->Refrescar();
            venta_.piEmitevoucher = 0;
            venta_.prsPagoTarjeta.reset();
            Inicio();
            venta_.tagEfectivoSoles.clear();
        } else if (PreguntaLiquidacion()) {
            // While bLiquidaNC is set this changes the sale kind and nothing on the screen, since
            // cboTipoVenta_Click returns before AplicarModo. The products loaded from the
            // liquidation therefore stay in place.
            SeleccionarTipoVenta(0);
            Registrar();
        }
        break;
    case 1: IrACajaRapida(); break;
    case 2:
        AcTc();
        venta_.tagEfectivoSoles.clear();
        break;
    case 3:
        if (!venta_.bLiquidaNC) {
            close();
        } else if (PreguntaLiquidacion()) {
            SeleccionarTipoVenta(0);
            // Leaving with a document pending takes the normal route of command 2, with its date
            // check and payment step, and does not close the window by itself.
            cmdTecla_Click(2);
        }
        break;
    case 4:
        if (Reimpresion())
            Reimpresion()(this, venta_.txtLocal.trimmed());
        else
            OpcionNoDisponible(QStringLiteral("Imprimir Tickets"));
        venta_.tagEfectivoSoles.clear();
        break;
    default: break;
    }
}

bool frmCajaRegistradoraFull::PreguntaLiquidacion()
{
    return Dialogos().PreguntaSiNo(kPreguntaLiquidacion, QStringLiteral("Liquidación"), IconoMensaje::Pregunta,
                                   RespuestaDefecto::Si);
}

// Records the operation with its payment step. Registrar calls the lambda at the point where
// payment is due, and bPagado tells afterwards whether that step was reached and passed.
void frmCajaRegistradoraFull::AcTc()
{
    EstadoPrograma& e = Estado();
    e.pbPagoConfirmado = false;
    bool bPagado = false;
    // The payment step is asked inside the recording: a desk closed under the
    // screen is refused before "Caja Voucher" opens, and a back office that answers
    // while the vouchers are typed waits for the operation.
    Registrar([this, &bPagado](VentaFull&) {
        EstadoPrograma& e = Estado();
        const int tipo = venta_.iTipoVenta;
        // "Caja Voucher" opens for a VOUCHER sale or a PADV that has no accepted split yet. Other
        // kinds, and an operation whose split was accepted in an earlier attempt, count as paid at
        // once.
        if ((tipo != kTipoVoucher && tipo != kTipoPADV) || venta_.piEmitevoucher == 1) {
            e.pbPagoConfirmado = true;
        } else {
            FrmCajaVoucher::Mostrar(venta_, this);
            // The dialog has changed venta_ directly, so the cash, the change and the rest must be
            // copied to the boxes before the checks.
            Mostrar();
        }
        // A check that refuses keeps the split accepted: it is not asked for again.
        bPagado = e.pbPagoConfirmado && Validar();
        return bPagado;
    });
    // Without a passed payment step the split is left alone, so a second attempt after a failed
    // check finds piEmitevoucher still at 1. Once the step has passed, the split has served and is
    // released.
    if (!bPagado)
        return;
    venta_.piEmitevoucher = 0;
    venta_.prsPagoTarjeta.reset();
    e.pbPagoConfirmado = false;
}

// Records a liquidation that is paid with vouchers. Unlike AcTc it releases nothing afterwards:
// the accepted split has to last until the sales document that follows, and Inicio and
// CargarProductosLiquidacion recognise it by piEmitevoucher.
void frmCajaRegistradoraFull::cmdVoucher_Click()
{
    grilla_->ConfirmarEdicion();
    Registrar([this](VentaFull&) {
        EstadoPrograma& e = Estado();
        e.pbPagoConfirmado = true;
        // Clearing the mark means a split accepted earlier does not stand for this attempt, so the
        // dialog has to be accepted again.
        venta_.piEmitevoucher = 0;
        // The dialog sets pbPagoConfirmado to false as it opens, so the value read after it is the
        // cashier's answer to this dialog.
        FrmCajaVoucher::Mostrar(venta_, this);
        Mostrar();
        return e.pbPagoConfirmado && Validar();
    });
}

// Runs the checks against venta_ and the state of the tabs and frames, then repaints. It is called
// inside the recording, so a request to search for an advance document is just noted here and
// carried out by Registrar.
bool frmCajaRegistradoraFull::Validar()
{
    const ResultadoValidacion r = ValidaOperacion(venta_, Vista());
    Mostrar();
    // The search of the advance document opens once the recording has ended.
    bBuscarPago_ = r == ResultadoValidacion::BuscarPagoAdelantado;
    return r == ResultadoValidacion::Valida;
}

// Common route of the recording commands. With a payment function the payment is asked during the
// recording; an empty one records without that step. Success goes to TrasRegistrar, and failure
// leaves the operation on the screen.
void frmCajaRegistradoraFull::Registrar(const PagoFull& pagar)
{
    // What the recording finds in the grid is what the screen shows.
    grilla_->ConfirmarEdicion();
    const int tipo = venta_.iTipoVenta;
    bBuscarPago_ = false;
    const ResultadoRegistroFull r = pagar ? RegistrarOperacionConPago(venta_, this, pagar) : RegistrarOperacion(venta_, this);
    if (!r.bGrabada) {
        // Not recorded: the same sale, of the same kind, for the next attempt.
        venta_.iTipoVenta = tipo;
        Mostrar();
        if (bBuscarPago_) {
            // The request is cleared before the search opens, so it is served once.
            bBuscarPago_ = false;
            // The code chosen here goes into the operation, but the recording is not repeated; the
            // cashier starts it again.
            cmdBuscaPago_Click();
        } else if (r.sFoco == QLatin1String("txtPagoAdelantado") && txtPagoAdelantado_->isVisible()) {
            txtPagoAdelantado_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    TrasRegistrar(r);
}

// Empties the recorded sale and prepares the next one. For a liquidation, the code in the result
// then brings its products in as a new document to be issued, which has to come after Inicio
// because Inicio clears bLiquidaNC and the locks.
void frmCajaRegistradoraFull::TrasRegistrar(const ResultadoRegistroFull& r)
{
    venta_.bLiquidaNC = false;
    venta_.gfax.UnaFilaVacia();
    grilla_->Refrescar();
    Inicio();
    cliente_.txtTarjeta->setFocus();
    if (r.cOperCodeLiquidacion)
        CargarProductosLiquidacion(*r.cOperCodeLiquidacion);
}

void frmCajaRegistradoraFull::cmdCambio_Click()
{
    // Disabling the button stops clicks but not direct calls, such as the one made for the space
    // bar.
    if (!cmdCambio_->isEnabled())
        return;
    IrACajaRapida();
}

// Closes this screen before opening the quick one, so the two are not in use together. The quick
// screen gets the same parent, which is null for a window opened by a transfer.
void frmCajaRegistradoraFull::IrACajaRapida()
{
    QWidget* padre = parentWidget();
    close();
    MostrarCajaRegistradora(padre);
}

// Gives the checks the little they need to know about the window, so that they can work without
// its widgets.
VistaVenta frmCajaRegistradoraFull::Vista() const
{
    VistaVenta v;
    v.pestanaActiva = PestanaActiva();
    // isVisibleTo asks whether the frame would show within this window. The answer depends on the
    // sale kind and not on whether the window itself is visible at the moment.
    v.bFrapadeVisible = frapade_->isVisibleTo(this);
    return v;
}

int frmCajaRegistradoraFull::PestanaActiva() const
{
    return SSTab1_->currentIndex();
}

// ------------------------------------------------------------------ advance payments

void frmCajaRegistradoraFull::cmdBuscaPago_Click()
{
    // Serves the search buttons of the frame and of tab 1. Closing the search without a choice
    // leaves the operation unchanged.
    AperturaBusqueda a;
    a.frmPadre = kPadreCajaRegistradoraFull;
    a.pOpcion = OpcionBusqueda::PagoAdelantado;
    a.iTipoVentaPadre = venta_.iTipoVenta;
    const ResultadoBusqueda r = AbrirBusqueda(a, this);
    if (!r.bElegido || !r.documento)
        return;
    const DocumentoElegido& d = *r.documento;
    // The code and the gloss go into the fields of both places, txtTX and txtGlosa for the tab,
    // txtPADE and txtGlosa1 for the frame, so the two show the same document.
    venta_.txtTX = d.cOperCode;
    venta_.txtPADE = d.cOperCode;
    venta_.txtGlosa1 = d.sClienteGlosa;
    venta_.txtGlosa = d.sClienteGlosa;
    venta_.txtimportepago = d.sMontoVal;
    venta_.Label26 = d.sEtiquetaMoneda;
    Mostrar();
}

// ------------------------------------------------------------------ liquidation lists

void frmCajaRegistradoraFull::CmdAdd_Click(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    venta_.txtTXL[Index] = txtTXL_[Index]->text();
    const ResultadoAgregarLiq r = AgregarLiquidacion(venta_, Index);
    if (r == ResultadoAgregarLiq::FaltaCodigo) {
        txtTXL_[Index]->setFocus();
        return;
    }
    // Cash is locked when nothing is left to pay. The comparison is between texts: txtSoles at
    // 0.00 locks the box and 35.50 leaves it open, so the total must be kept in that format. A
    // repeated code adds nothing, so the lock stays as it was.
    if (r != ResultadoAgregarLiq::Repetido)
        bEfectivoBloqueado_ = venta_.txtSoles == kCero;
    MostrarListas();
}

// Removes the current row of a list. The position is taken from the widget because its rows are
// built in the order of venta_.lvwTX; -1 is passed when no row is current.
void frmCajaRegistradoraFull::CmdDel_Click(int Index)
{
    if ((Index != 0 && Index != 1) || venta_.lvwTX[Index].empty())
        return;
    QTreeWidget* lista = lvwTX_[Index];
    QTreeWidgetItem* item = lista->currentItem();
    QuitarLiquidacion(venta_, Index, item ? lista->indexOfTopLevelItem(item) : -1);
    bEfectivoBloqueado_ = venta_.txtSoles == kCero;
    MostrarListas();
}

void frmCajaRegistradoraFull::cmdTXL_Click(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    AperturaBusqueda a;
    a.frmPadre = kPadreCajaRegistradoraFull;
    a.pOpcion = OpcionLiquidacion(Index);
    // Runs when a document is chosen, with the list's index captured by value. Mostrar must come
    // before CmdAdd_Click, which reads the code from the box and not from venta_, and would
    // otherwise add the old one.
    a.alElegir = [this, Index](const ResultadoBusqueda& r) {
        if (!r.documento)
            return;
        venta_.txtTXL[Index] = r.documento->lcOperCode;
        Mostrar();
        CmdAdd_Click(Index);
    };
    AbrirBusqueda(a, this);
}

// Turns a liquidation just recorded into the sales document that has to follow it. It loads the
// products, resets the screen around them, locks the lines, limits the sale kinds and finally
// marks the document as pending. If the lines cannot be read, the empty sale prepared by
// TrasRegistrar stays.
void frmCajaRegistradoraFull::CargarProductosLiquidacion(qint64 cOperCode)
{
    const std::optional<std::vector<FilaLinea>> lineas = LineasDeLiquidacion(cOperCode);
    if (!lineas)
        return;
    venta_.gfax.Reemplazar(*lineas);
    teskpos::CalculaTotales(venta_);
    // Set so that the Inicio below keeps the lines' operation instead of clearing the customer and
    // the totals; Inicio lowers it again.
    bSincronizaPantalla = true;
    Inicio();
    // The locks come after Inicio, which shows both buttons and gives all three grid permissions
    // back.
    CmdAddArt_->setVisible(false);
    CmdDelArt_->setVisible(false);
    if (venta_.piEmitevoucher != 1)
        teskpos::CalculaTotales(venta_);
    CalculaTotales();
    grilla_->Modelo().EstablecerPermisos(false, false, false);
    const bool bConTarjetas = venta_.piEmitevoucher == 1;
    bActualizando_ = true;
    // With an accepted card split the kinds are three and VOUCHER, entry 1, is fixed. Without one
    // there are two, EFECTIVO is selected and the cashier may change to O/C.
    cboTipoVenta_->clear();
    cboTipoVenta_->addItems(bConTarjetas ? QStringList{QStringLiteral("EFECTIVO"), QStringLiteral("VOUCHER"),
                                                       QStringLiteral("O/C")}
                                         : QStringList{QStringLiteral("EFECTIVO"), QStringLiteral("O/C")});
    bActualizando_ = false;
    SeleccionarTipoVenta(bConTarjetas ? 1 : 0);
    cboTipoVenta_->setEnabled(!bConTarjetas);
    // Hidden after the selection, because the mode of a cash sale shows this frame.
    frmVuelto_->setVisible(false);
    // Set last on purpose of order: the selection above still had to apply its mode. From here on
    // a change of kind updates iTipoVenta and leaves the screen alone.
    venta_.bLiquidaNC = true;
    Mostrar();
}

// ------------------------------------------------------------------ customer

int frmCajaRegistradoraFull::SitioSeleccionado() const
{
    return cliente_.dcbLocal->currentIndex() < 0 ? -1 : cliente_.dcbLocal->currentData().toInt();
}

// An unknown number selects nothing, as findData then gives -1. The signal is muted and the
// choices before and after are compared, so the site's work runs once on a real change and not
// when the same site is set again.
void frmCajaRegistradoraFull::SeleccionarSitio(int idLocal)
{
    // A site set by the program is a site change whenever the choice changes.
    const int antes = SitioSeleccionado();
    bActualizando_ = true;
    cliente_.dcbLocal->setCurrentIndex(cliente_.dcbLocal->findData(idLocal));
    bActualizando_ = false;
    if (SitioSeleccionado() != antes)
        SitioCambiado();
}

void frmCajaRegistradoraFull::SitioCambiado()
{
    BuscaClienteLocal(SitioSeleccionado());
}

// Looks up the card holder's name for a site. Without a card number or a real site there is
// nothing to ask, and the name stays.
void frmCajaRegistradoraFull::BuscaClienteLocal(int sitio)
{
    const QString tarjeta = NormalizarTarjeta(venta_.txtTarjeta);
    if (NumeroCelda(tarjeta) == 0 || sitio <= 0)
        return;
    // The holder of this card at that site; when the customer database cannot
    // tell, the name stays as it was.
    const std::optional<QString> titular = NombreTitularTarjeta(tarjeta, sitio);
    if (!titular)
        return;
    venta_.txtNombres = *titular;
    Mostrar();
}

// Looks up the customer of the typed card. One match fills in the name and the site, two leave the
// choice to the cashier, and none clears the boxes with a message. It does nothing while the
// article search is visible.
void frmCajaRegistradoraFull::BuscaTarjeta()
{
    if (frmBusquedaArticulos::Visible())
        return;
    venta_.txtTarjeta = cliente_.txtTarjeta->text();
    venta_.txtLocal = cliente_.txtLocal->text();
    // An empty card means a sale without a customer, so the name and the site are cleared and no
    // search is made.
    if (venta_.txtTarjeta.trimmed().isEmpty()) {
        venta_.txtNombres.clear();
        Mostrar();
        SeleccionarSitio(-1);
        return;
    }
    const QString tarjeta = NormalizarTarjeta(venta_.txtTarjeta);
    const int sitio = static_cast<int>(NumeroCelda(venta_.txtLocal));
    venta_.txtTarjeta = tarjeta;
    Mostrar();
    if (cliente_.dcbLocal->count() == 0)
        LlenarLocales(); // the sites could not be read when the screen was reset
    std::optional<std::vector<ClienteDeTarjeta>> clientes;
    {
        // The inner block ends the wait cursor before a message or a search window can open.
        CursorEspera espera;
        clientes = BuscarTarjetaCliente(tarjeta, sitio);
    }
    // No result at all is different from an empty one: the card may be good, so what was typed is
    // kept and no message says that it is invalid.
    if (!clientes)
        return;
    if (clientes->empty()) {
        venta_.txtTarjeta.clear();
        venta_.txtNombres.clear();
        venta_.txtLocal.clear();
        Mostrar();
        SeleccionarSitio(-1);
        Dialogos().Mensaje(kMensajeTarjetaInvalida, IconoMensaje::Ninguno);
        cliente_.txtTarjeta->setFocus();
    } else if (clientes->size() == 1) {
        const ClienteDeTarjeta& c = clientes->front();
        venta_.txtNombres = c.sClieApel + QLatin1Char(' ') + c.sClieName;
        Mostrar();
        // Selecting a different site looks up the holder again and may replace the name set above,
        // so the name is written first. The site box is filled after that, and the second Mostrar
        // shows it.
        SeleccionarSitio(c.IdLocal);
        venta_.txtLocal = QString::number(c.IdLocal);
        Mostrar();
    } else if (clientes->size() == 2) {
        venta_.txtNombres.clear();
        Mostrar();
        cliente_.lblLocal->setVisible(true);
        cliente_.dcbLocal->setVisible(true);
        // The site is unset before the search opens, so the one chosen there counts as a change.
        SeleccionarSitio(-1);
        txtBuscaCliente_Click();
    }
}

// Opens the customer search with the card as it stands in the box. A choice fills the card, the
// name and the site; without one these stay. NombreSegunTarjeta runs in both cases, with whichever
// card is then in venta_.
void frmCajaRegistradoraFull::txtBuscaCliente_Click()
{
    venta_.txtTarjeta = cliente_.txtTarjeta->text();
    if (const std::optional<TarjetaElegida> t = BuscarCliente(kPadreCajaRegistradoraFull, venta_.txtTarjeta, this)) {
        venta_.txtTarjeta = t->nTarjNumb;
        venta_.txtNombres = t->sNombre;
        venta_.txtLocal = t->IdLocal;
        Mostrar();
        SeleccionarSitio(static_cast<int>(NumeroCelda(t->IdLocal)));
    }
    NombreSegunTarjeta(cliente_.txtNombres, venta_.txtTarjeta);
}

// ------------------------------------------------------------------ grid

void frmCajaRegistradoraFull::CmdAddArt_Click()
{
    // The line buttons pass straight to lineas_, which works on venta_ with the calculation and
    // repaint functions it was given in ConstruirVentana.
    lineas_->Adicionar();
}

void frmCajaRegistradoraFull::CmdDelArt_Click()
{
    lineas_->Eliminar();
}

void frmCajaRegistradoraFull::BotonCelda(int columna)
{
    lineas_->BotonCelda(columna);
}

} // namespace teskpos
