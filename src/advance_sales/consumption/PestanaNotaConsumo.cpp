/*
 * Builds the tab's controls, connects them to handlers and keeps them in step with one
 * NotaConsumo, nota_. A handler changes nota_ through the functions of nota_consumo.h, then
 * Mostrar copies its document and totals to the controls, and the grid is refreshed when its lines
 * may have changed. A cell still being edited is settled before the note is cleared or recorded.
 * The document picker and the tab itself are reached through registered functions, which
 * RegistrarNotasConsumo sets, so neither is available until it has run.
 */
#include "advance_sales/consumption/PestanaNotaConsumo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "advance_sales/consumption/ticket_nota.h"
#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/pestana_pagina.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "core/dialogos.h"
#include "core/programa.h"
#include "core/reglas_ventanas.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/comun/ventana_venta.h"
#include "sales/comun/vista_lineas.h"

namespace teskpos {

namespace {

// The static is built on first use, so a registration works however early it is made. It stays
// empty until EstablecerSelectorDocumentoNC fills it, which is why cmdBuscarDocumentoNC_Click
// tests it before calling.
SelectorDocumentoNC& Selector()
{
    static SelectorDocumentoNC selector;
    return selector;
}

// The minimum width keeps the box visible while it has no text, as after the document is
// forgotten.
QLabel* Recuadro(const QString& nombre, QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(160);
    ReservarUnaLinea(l);
    return l;
}

// A display box of an amount: grey, right-aligned, written only by the program.
QLineEdit* CajaMonto(const QString& nombre, QWidget* padre, int aumento = 0)
{
    auto* c = new QLineEdit(QStringLiteral("0.00"), padre);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    c->setReadOnly(true);
    // A read-only box would still take the focus by click or Tab; without a focus policy the
    // cashier's keys skip it.
    c->setFocusPolicy(Qt::NoFocus);
    // Base is the background a line edit paints, so giving it the Button colour greys the box with
    // whatever theme is in use.
    QPalette p = c->palette();
    p.setColor(QPalette::Base, c->palette().color(QPalette::Button));
    c->setPalette(p);
    // The increase is in points over the widget's own font: with 6, a 9-point font becomes 15 and
    // bold. With 0 the font is left alone.
    if (aumento) {
        QFont f = c->font();
        f.setPointSize(f.pointSize() + aumento);
        f.setBold(true);
        c->setFont(f);
    }
    return c;
}

// QLineEdit::setText drops the selection, the cursor position and the undo history even when the
// text is the same, so an unchanged box is not written.
void Poner(QLineEdit* caja, const QString& texto)
{
    if (caja->text() != texto)
        caja->setText(texto);
}

// The window's tab 2: its page's load steps, its focus rule and its keys.
class PestanaVentaFuturaNC final : public PestanaDePagina<PestanaNotaConsumo> {
public:
    using PestanaDePagina::PestanaDePagina;
    // The page is tested first here and in Tecla: without one, showing the tab does nothing and a
    // key is reported as not used.
    void AlMostrarse() override
    {
        if (pagina_)
            pagina_->AlMostrarse();
    }
    bool Tecla(QKeyEvent* tecla) override { return pagina_ && pagina_->Tecla(tecla); }
};

} // namespace

void EstablecerSelectorDocumentoNC(SelectorDocumentoNC selector)
{
    Selector() = std::move(selector);
}

// nota_ is built before this body runs and already holds one blank row, so the grid can be given
// its lines straight away.
PestanaNotaConsumo::PestanaNotaConsumo(frmCajaFacturacionPagos& ventana, QWidget* parent)
    : QWidget(parent)
    , ventana_(ventana)
{
    setObjectName(QStringLiteral("pestanaNotaConsumo"));
    auto* principal = new QVBoxLayout(this);

    // "Datos de la Boleta/Factura".
    auto* fraDocumento = new QGroupBox(QStringLiteral("Datos de la Boleta/Factura"), this);
    cboTipoDocumento2_ = new QComboBox(fraDocumento);
    cboTipoDocumento2_->setObjectName(QStringLiteral("cboTipoDocumento2"));
    cmdBuscarDocumentoNC_ = Boton(QStringLiteral("..."), QStringLiteral("cmdBuscarDocumentoNC"), fraDocumento);
    lblNroDocumentoNC_ = Recuadro(QStringLiteral("lblNroDocumentoNC"), fraDocumento);
    lblClienteNC_ = Recuadro(QStringLiteral("lblClienteNC"), fraDocumento);
    lblLocalNC_ = Recuadro(QStringLiteral("lblLocalNC"), fraDocumento);
    lblFecEmisionNC_ = Recuadro(QStringLiteral("lblFecEmisionNC"), fraDocumento);
    lblCreditoaNC_ = Recuadro(QStringLiteral("lblCreditoaNC"), fraDocumento);
    txtMontoDocumento_ = CajaMonto(QStringLiteral("txtMontoDocumento"), fraDocumento);
    txtMontoPorConsumirDocumento_ = CajaMonto(QStringLiteral("txtMontoPorConsumirDocumento"), fraDocumento);
    auto* g = new QGridLayout(fraDocumento);
    g->addWidget(new QLabel(QStringLiteral("Tipo Doc:"), fraDocumento), 0, 0);
    g->addWidget(cboTipoDocumento2_, 0, 1);
    g->addWidget(cmdBuscarDocumentoNC_, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nro Documento:"), fraDocumento), 1, 0);
    g->addWidget(lblNroDocumentoNC_, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), fraDocumento), 2, 0);
    g->addWidget(lblClienteNC_, 2, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Local:"), fraDocumento), 1, 3);
    g->addWidget(lblLocalNC_, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("F. de Emision:"), fraDocumento), 3, 0);
    g->addWidget(lblFecEmisionNC_, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Credito a:"), fraDocumento), 3, 3);
    g->addWidget(lblCreditoaNC_, 3, 4);
    g->addWidget(new QLabel(QStringLiteral("Monto Documento:"), fraDocumento), 0, 5);
    g->addWidget(new QLabel(QStringLiteral("S/."), fraDocumento), 0, 6);
    g->addWidget(txtMontoDocumento_, 0, 7);
    g->addWidget(new QLabel(QStringLiteral("Monto Por Consumir:"), fraDocumento), 1, 5);
    g->addWidget(new QLabel(QStringLiteral("S/."), fraDocumento), 1, 6);
    g->addWidget(txtMontoPorConsumirDocumento_, 1, 7);
    principal->addWidget(fraDocumento);

    // "Ingrese su Consumo".
    auto* fraConsumo = new QGroupBox(QStringLiteral("Ingrese su Consumo"), this);
    std::tie(TDGNotaConsumo_, CmdAddArt_, CmdDelArt_) = ArmarMarcoLineas(fraConsumo, QStringLiteral("TDGNotaConsumo"), 0, true);
    // The grid has to exist before lineas_ is made further down, because GrillaVenta is given
    // *grilla_.
    grilla_ = new VistaLineas(TDGNotaConsumo_, nota_.gfax2, this);
    grilla_->Modelo().columnaEditable = ColumnaEditableNota;
    principal->addWidget(fraConsumo, 1);

    // The note's totals and the commands.
    auto* fraTotal = new QGroupBox(this);
    fraTotal->setObjectName(QStringLiteral("fraTotalNC"));
    txtSolesNC_ = CajaMonto(QStringLiteral("txtSolesNC"), fraTotal, 6);
    txtDolaresNC_ = CajaMonto(QStringLiteral("txtDolaresNC"), fraTotal, 6);
    auto* gTotal = new QGridLayout(fraTotal);
    gTotal->addWidget(new QLabel(QStringLiteral("S/."), fraTotal), 0, 0);
    gTotal->addWidget(txtSolesNC_, 0, 1);
    gTotal->addWidget(new QLabel(QStringLiteral("U$"), fraTotal), 1, 0);
    gTotal->addWidget(txtDolaresNC_, 1, 1);
    cmdGrabarNC_ = Boton(QStringLiteral("&Grabar"), QStringLiteral("cmdGrabarNC"), this);
    Command3_ = Boton(QStringLiteral("&Salir"), QStringLiteral("Command3"), this);
    for (QPushButton* b : {cmdGrabarNC_, Command3_})
        b->setMinimumHeight(40);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdGrabarNC_);
    pie->addWidget(Command3_);
    pie->addStretch();
    pie->addWidget(fraTotal);
    principal->addLayout(pie);

    // Handlers.
    connect(cboTipoDocumento2_, &QComboBox::activated, this, [this] { cboTipoDocumento2_Click(); });
    connect(cmdBuscarDocumentoNC_, &QPushButton::clicked, this, &PestanaNotaConsumo::cmdBuscarDocumentoNC_Click);
    connect(cmdGrabarNC_, &QPushButton::clicked, this, &PestanaNotaConsumo::cmdGrabarNC_Click);
    connect(Command3_, &QPushButton::clicked, this, &PestanaNotaConsumo::Command3_Click);
    connect(CmdAddArt_, &QPushButton::clicked, this, &PestanaNotaConsumo::CmdAddArt_Click);
    connect(CmdDelArt_, &QPushButton::clicked, this, &PestanaNotaConsumo::CmdDelArt_Click);
    // GrillaVenta gets the note together with this tab's own cell check, totals and row-leaving
    // step. The callback captures this, which is sound because the tab owns lineas_.
    lineas_ = std::make_unique<GrillaVenta>(*grilla_, TDGNotaConsumo_,
                                            TrabajoDeLineas(nota_, ValidarCeldaNota, CalculaTotales2, SalirDeFilaNota,
                                                            nullptr, [this] { Mostrar(); },
                                                            kPadreCajaFacturacionPagos));
    Mostrar();
}

PestanaNotaConsumo::~PestanaNotaConsumo()
{
    // This body runs before the members are destroyed, so the grid lets go while nota_ and lineas_
    // still exist. The child widgets are deleted later, by the QWidget base.
    grilla_->Desconectar();
}

void PestanaNotaConsumo::Cargar(EtapaCargaVentaFutura etapa)
{
    // Stages other than these two pass without effect.
    if (etapa == EtapaCargaVentaFutura::Lineas)
        CargarLineas();
    else if (etapa == EtapaCargaVentaFutura::Listas)
        LlenarCombos();
}

void PestanaNotaConsumo::CargarLineas()
{
    nota_.gfax2.UnaFilaVacia();
    grilla_->Refrescar();
}

void PestanaNotaConsumo::LlenarCombos()
{
    cboTipoDocumento2_->clear();
    cboTipoDocumento2_->addItems(TextosTipoDocumentoAnticipo());
    // QComboBox selects the first item when items are added to an empty list, so the choice is
    // undone here. The note's index is set to the same -1, or the box and the note would disagree.
    cboTipoDocumento2_->setCurrentIndex(-1);
    nota_.cboTipoDocumento2 = -1;
}

void PestanaNotaConsumo::AlMostrarse()
{
    cboTipoDocumento2_->setFocus();
}

bool PestanaNotaConsumo::Tecla(QKeyEvent* tecla)
{
    if (tecla->key() != Qt::Key_F5)
        return false;
    lineas_->NuevaLineaConBusqueda();
    return true;
}

// ------------------------------------------------------------------ the document

void PestanaNotaConsumo::cboTipoDocumento2_Click()
{
    // An open editor is settled while its row still exists; the clearing below cuts the lines down
    // to one blank row.
    grilla_->ConfirmarEdicion();
    // The index is stored before Mostrar, which makes the box follow the note. With the note still
    // at -1, a pick of index 1 would be turned back to no choice.
    nota_.cboTipoDocumento2 = cboTipoDocumento2_->currentIndex();
    LimpiarNotaConsumo(nota_);
    Mostrar();
    grilla_->Refrescar();
}

void PestanaNotaConsumo::cmdBuscarDocumentoNC_Click()
{
    // With no choice the text is empty and matches neither kind, so tipo stays empty and the
    // search stops at the message.
    const QString texto = cboTipoDocumento2_->currentText();
    const QString tipo = texto == QLatin1String("FADE") ? QStringLiteral("01")
                         : texto == QLatin1String("BADE") ? QStringLiteral("02")
                                                          : QString();
    if (tipo.isEmpty()) {
        MsgInfo(kMensajeSeleccioneTipoDocumento);
        cboTipoDocumento2_->setFocus();
        return;
    }
    // Calling an empty std::function would throw, so a picker that was not registered ends in a
    // message.
    if (!Selector()) {
        OpcionNoDisponible(QStringLiteral("Documentos pendientes"));
        return;
    }
    // A picker closed without a choice gives std::nullopt, and the document already loaded stays
    // as it is.
    if (const std::optional<DocumentoNC> documento = Selector()(tipo, this))
        CargarDocumentoNC(*documento);
}

void PestanaNotaConsumo::CargarDocumentoNC(const DocumentoNC& documento)
{
    // The teskpos:: is needed: inside the class the plain name finds this one-argument member and
    // hides the free function. The result is not tested because a failed load has already emptied
    // the document fields, and Mostrar has to show that too.
    teskpos::CargarDocumentoNC(nota_, documento);
    Mostrar();
}

// ------------------------------------------------------------------ the recording

void PestanaNotaConsumo::cmdGrabarNC_Click()
{
    // A cell being edited is committed (or refused) before the lines are read,
    // however "&Grabar" was pressed.
    grilla_->ConfirmarEdicion();
    // The totals are worked out again from the committed lines, since RevisarMontoNota compares
    // the total as stored in the note.
    CalculaTotales2(nota_);
    if (!ValidaNotaConsumo(nota_)) {
        // ValidaNotaConsumo has written a line number into the row without a product, and the
        // refresh makes it visible.
        grilla_->Refrescar();
        return;
    }
    if (!RevisarMontoNota(nota_)) {
        Mostrar();
        return;
    }
    ventana_.iEfectivo = 0;
    // ultima_ is replaced even when the note was not recorded. The early returns above leave the
    // earlier result in place.
    ultima_ = RegistrarNotaConsumo(nota_, ventana_.Factura().acceso, this);
    if (ultima_.bGrabada) {
        ventana_.ReiniciarPantalla();
        cboTipoDocumento2_->setFocus();
    }
    // Both outcomes are repainted, so the tab shows whatever state nota_ was left in.
    Mostrar();
    grilla_->Refrescar();
}

void PestanaNotaConsumo::Command3_Click()
{
    // This leaves the whole window, not just the tab, and records nothing first.
    ventana_.reject();
}

// ------------------------------------------------------------------ the grid

void PestanaNotaConsumo::Mostrar()
{
    // Only the document and the totals are copied here. A caller that changes the lines must
    // refresh the grid as well.
    const NotaConsumo& n = nota_;
    // setCurrentIndex does not emit activated, the signal the constructor connects, so showing the
    // note does not run cboTipoDocumento2_Click and empty it.
    if (cboTipoDocumento2_->currentIndex() != n.cboTipoDocumento2)
        cboTipoDocumento2_->setCurrentIndex(n.cboTipoDocumento2);
    lblNroDocumentoNC_->setText(n.lblNroDocumentoNC);
    lblClienteNC_->setText(n.lblClienteNC);
    lblLocalNC_->setText(n.lblLocalNC);
    lblFecEmisionNC_->setText(n.lblFecEmisionNC);
    lblCreditoaNC_->setText(n.lblCreditoaNC);
    Poner(txtMontoDocumento_, n.txtMontoDocumento);
    Poner(txtMontoPorConsumirDocumento_, n.txtMontoPorConsumirDocumento);
    Poner(txtSolesNC_, n.txtSolesNC);
    Poner(txtDolaresNC_, n.txtDolaresNC);
}

void PestanaNotaConsumo::CmdAddArt_Click()
{
    lineas_->Adicionar();
}

void PestanaNotaConsumo::CmdDelArt_Click()
{
    lineas_->Eliminar();
}

void PestanaNotaConsumo::BotonCelda(int columna)
{
    lineas_->BotonCelda(columna);
}

// ------------------------------------------------------------------ registration

PestanaNotaConsumo* PestanaNotaConsumoDe(frmCajaFacturacionPagos& ventana)
{
    // findChild searches by type through all levels and returns the first match, so this counts on
    // one such tab per window.
    return ventana.findChild<PestanaNotaConsumo*>();
}

void RegistrarNotasConsumo()
{
    RegistrarTicketNotaGuardado();
    EstablecerSelectorDocumentoNC([](const QString& sTipoDoc, QWidget* padre) {
        std::optional<DocumentoNC> elegido;
        // The callback writes to a local by reference, which holds because exec does not return
        // until the dialog is closed.
        frmDocumentosPendientesNC picker(sTipoDoc, [&elegido](const DocumentoNC& d) { elegido = d; }, padre);
        picker.exec();
        return elegido;
    });
    // The factory makes a new tab object for each window it is called with.
    EstablecerPestanaVentaFutura(PestanaVentaFutura::NotaConsumo, [](frmCajaFacturacionPagos& ventana) {
        return std::make_unique<PestanaVentaFuturaNC>(ventana);
    });
}

} // namespace teskpos
