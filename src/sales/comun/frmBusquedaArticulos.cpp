/*
 * Runs a paged lookup in a modal dialog and hands the chosen row back as a ResultadoBusqueda. A
 * search, a page button or, for products, a keystroke sets pagina_ and modo_; LlenarListado then
 * queries with them and refills the list, and ManejarPaginado has to follow it because it reads
 * the page counts just loaded. Inicio must run before the dialog is shown, since it sets up the
 * columns and decides whether choosing is barred. Button, double click and Enter all end in
 * Elegir, which stores the result and accepts. A count shared by the dialogs tells other code
 * whether one is on screen.
 */
#include "sales/comun/frmBusquedaArticulos.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/clsDBAdmin.h"
#include "core/clsListAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

// A count, not a flag, so closing one lookup does not hide that another is still open. Each dialog
// adds at most one, tracked by its own bMostrado_.
int gDialogosVisibles = 0;

// Returns a reference so that the registration can overwrite the stored function. Being a local
// static, it is built on first use and does not depend on the start-up order of other globals.
std::function<std::optional<QString>(QWidget*)>& NuevoCliente()
{
    static std::function<std::optional<QString>(QWidget*)> abrir;
    return abrir;
}

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool EsEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

// Replaces whatever was registered before. The button's visibility is decided in the dialog's
// constructor, so a new registration shows it only in dialogs built afterwards.
void EstablecerNuevoCliente(std::function<std::optional<QString>(QWidget* padre)> abrir)
{
    NuevoCliente() = std::move(abrir);
}

frmBusquedaArticulos::frmBusquedaArticulos(const QString& frmPadre, OpcionBusqueda pOpcion, QWidget* parent)
    : QDialog(parent)
    , frmPadre_(frmPadre)
    , pOpcion_(pOpcion)
{
    // Kept in a member so that it lasts until the dialog is destroyed; the other kinds leave it
    // null.
    if (pOpcion_ == OpcionBusqueda::Cliente)
        erroresBD_ = std::make_unique<ErroresBDEnPalabrasDelPrograma>();
    setObjectName(QStringLiteral("frmBusquedaArticulos"));
    setWindowTitle(QStringLiteral("Listado de Artículos"));
    TamanoVentana(this, QSize(780, 460));

    auto* lblTexto = new QLabel(QStringLiteral("Texto:"), this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    txtBuscar_ = new QLineEdit(this);
    txtBuscar_->setObjectName(QStringLiteral("txtBuscar"));
    lblTexto->setBuddy(txtBuscar_);
    cmdBuscar_ = Boton(QStringLiteral("&Buscar"), QStringLiteral("cmdBuscar"), this);

    lvwListado_ = new QTreeWidget(this);
    lvwListado_->setObjectName(QStringLiteral("lvwListado"));
    lvwListado_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwListado_->setUniformRowHeights(true);
    // The columns depend on the kind of search and are created later by ConfigurarColumnas.
    lvwListado_->setColumnCount(0);

    static const char* const kPaginado[4] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i)
        cmdPaginado_[i] = Boton(QString::fromLatin1(kPaginado[i]), QStringLiteral("cmdPaginado_%1").arg(i), this);
    txtNroPagina_ = new QLineEdit(this);
    txtNroPagina_->setObjectName(QStringLiteral("txtNroPagina"));
    txtNroPagina_->setReadOnly(true);
    txtNroPagina_->setAlignment(Qt::AlignCenter);
    txtNroPagina_->setMaximumWidth(60);
    txtNroPagina_->setFocusPolicy(Qt::NoFocus);
    cmdSeleccionar_ = Boton(QStringLiteral("&Seleccionar"), QStringLiteral("cmdSeleccionar"), this);
    cmdSalir_ = Boton(QStringLiteral("C&ancelar"), QStringLiteral("cmdSalir"), this);
    cmdNuevoCliente_ = Boton(QStringLiteral("&Nuevo Cliente"), QStringLiteral("cmdNuevoCliente"), this);
    cmdNuevoCliente_->setVisible(pOpcion == OpcionBusqueda::Cliente && frmPadre != kPadreCliente
                                 && static_cast<bool>(NuevoCliente()));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblTexto);
    arriba->addWidget(txtBuscar_, 1);
    arriba->addWidget(cmdBuscar_);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdPaginado_[0]);
    abajo->addWidget(cmdPaginado_[1]);
    abajo->addWidget(txtNroPagina_);
    abajo->addWidget(cmdPaginado_[2]);
    abajo->addWidget(cmdPaginado_[3]);
    abajo->addStretch();
    abajo->addWidget(cmdNuevoCliente_);
    abajo->addWidget(cmdSeleccionar_);
    abajo->addWidget(cmdSalir_);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba);
    principal->addWidget(lvwListado_, 1);
    principal->addLayout(abajo);
    setTabOrder(txtBuscar_, cmdBuscar_);
    setTabOrder(cmdBuscar_, lvwListado_);

    connect(txtBuscar_, &QLineEdit::textChanged, this, &frmBusquedaArticulos::txtBuscar_Change);
    connect(txtBuscar_, &QLineEdit::returnPressed, this, &frmBusquedaArticulos::cmdBuscar_Click);
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdBuscar_Click);
    for (int i = 0; i < 4; ++i)
        connect(cmdPaginado_[i], &QPushButton::clicked, this, [this, i] { cmdPaginado_Click(i); });
    connect(cmdSeleccionar_, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdSeleccionar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdSalir_Click);
    connect(cmdNuevoCliente_, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdNuevoCliente_Click);
    connect(lvwListado_, &QTreeWidget::itemDoubleClicked, this, &frmBusquedaArticulos::lvwListado_DblClick);
    connect(lvwListado_->header(), &QHeaderView::sectionClicked, this,
            &frmBusquedaArticulos::lvwListado_ColumnClick);
    lvwListado_->installEventFilter(this);

    txtNroPagina_->setText(QStringLiteral("0"));
    for (QPushButton* b : cmdPaginado_)
        b->setEnabled(false);
}

// By the time the base destructor hides a dialog still on screen, this class's hideEvent can no
// longer be reached, so the count is corrected here.
frmBusquedaArticulos::~frmBusquedaArticulos()
{
    if (bMostrado_)
        --gDialogosVisibles;
}

bool frmBusquedaArticulos::Visible()
{
    return gDialogosVisibles > 0;
}

void frmBusquedaArticulos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Show events can arrive more than once; the flag keeps the dialog from being counted twice.
    if (!bMostrado_) {
        bMostrado_ = true;
        ++gDialogosVisibles;
    }
    txtBuscar_->setFocus();
}

void frmBusquedaArticulos::hideEvent(QHideEvent* evento)
{
    QDialog::hideEvent(evento);
    if (bMostrado_) {
        bMostrado_ = false;
        --gDialogosVisibles;
    }
}

void frmBusquedaArticulos::Inicio()
{
    CursorEspera espera;
    // The sale kind is read only here, so EstablecerTipoVentaPadre has to be called before Inicio.
    // Disabling the button covers just one way of choosing; double click and Enter test
    // bSeleccionBloqueada_ themselves.
    if (frmPadre_ == kPadreCajaRegistradoraFull && pOpcion_ == OpcionBusqueda::PagoAdelantado &&
        (iTipoVentaPadre_ == 6 || iTipoVentaPadre_ == 7)) {
        bSeleccionBloqueada_ = true;
        cmdSeleccionar_->setEnabled(false);
    }
    if (pOpcion_ == OpcionBusqueda::Cliente && !Estado().pbClienteFueraLinea)
        ConectarBDCliente(true);
    pagina_ = 1;
    modo_ = ModoCoincidencia::Contiene;
    ConfigurarColumnas();
    if (pOpcion_ != OpcionBusqueda::Cliente)
        LlenarListado();
    ManejarPaginado();
}

void frmBusquedaArticulos::EstablecerTextoBuscar(const QString& texto)
{
    txtBuscar_->setText(texto);
}

void frmBusquedaArticulos::cmdBuscar_Click()
{
    pagina_ = 1;
    // Typing in a product search leaves modo_ at Empieza, so it is set back here. The page buttons
    // do not touch it and go on with the mode of the last search.
    modo_ = ModoCoincidencia::Contiene;
    LlenarListado();
    ManejarPaginado();
}

void frmBusquedaArticulos::ConfigurarColumnas()
{
    QStringList titulos;
    std::vector<float> anchos;
    std::vector<short> alineaciones;
    for (const ColumnaBusqueda& c : ColumnasBusqueda(pOpcion_)) {
        titulos << c.titulo;
        anchos.push_back(c.ancho);
        alineaciones.push_back(c.alineacion);
    }
    titulos << QString(); // InicializarLista takes one title more than columns
    ListAdmin().InicializarLista(lvwListado_, titulos, anchos, alineaciones, kVistaReporte);
}

// Reloads the list for the current text, mode and page. A listing without rows is not a failure
// and brings no message; a thrown error shows its own text first and kMensajeSinDatos after it.
void frmBusquedaArticulos::LlenarListado()
{
    std::optional<ListadoBusqueda> listado;
    {
        CursorEspera espera;
        lvwListado_->clear();
        // Cleared before the query, so that after a failure ManejarPaginado disables the page
        // buttons and shows 0.
        nPaginas_ = 0;
        setWindowTitle(TituloBusqueda(pOpcion_));
        try {
            listado = ListarBusqueda(pOpcion_, txtBuscar_->text(), modo_, pagina_);
        } catch (const std::exception& error) {
            MsgInfo(QString::fromUtf8(error.what()));
        }
        if (listado) {
            nPaginas_ = listado->nPaginas;
            // The listing may answer with another page than the one asked for, and pagina_ follows
            // it; zero or less leaves it as it was.
            if (listado->nPagina > 0)
                pagina_ = listado->nPagina;
            for (const QStringList& fila : listado->filas)
                new QTreeWidgetItem(lvwListado_, fila);
            // Making the first row current lets Enter or the select button take it without a
            // click.
            if (QTreeWidgetItem* primero = lvwListado_->topLevelItem(0))
                lvwListado_->setCurrentItem(primero);
        }
    }
    if (!listado)
        Dialogos().Mensaje(kMensajeSinDatos, IconoMensaje::Ninguno);
}

// On page 1 of 3 the two back buttons are off and the two forward ones on; on page 3 it is the
// reverse. With a single page all four are off.
void frmBusquedaArticulos::ManejarPaginado()
{
    if (nPaginas_ > 0) {
        cmdPaginado_[0]->setEnabled(pagina_ > 1);
        cmdPaginado_[1]->setEnabled(pagina_ > 1);
        cmdPaginado_[2]->setEnabled(pagina_ < nPaginas_);
        cmdPaginado_[3]->setEnabled(pagina_ < nPaginas_);
        txtNroPagina_->setText(QString::number(pagina_));
    } else {
        for (QPushButton* b : cmdPaginado_)
            b->setEnabled(false);
        txtNroPagina_->setText(QStringLiteral("0"));
    }
}

void frmBusquedaArticulos::txtBuscar_Change()
{
    pagina_ = 1;
    // Only products are queried again at each change, matching the start of the text. The other
    // kinds wait for cmdBuscar_Click.
    if (pOpcion_ == OpcionBusqueda::Producto) {
        modo_ = ModoCoincidencia::Empieza;
        LlenarListado();
    }
    ManejarPaginado();
}

// The target page is worked out before LlenarListado, which resets nPaginas_ to 0. Going forward
// needs no upper limit here because ManejarPaginado disables that button on the last page.
void frmBusquedaArticulos::cmdPaginado_Click(int Index)
{
    switch (Index) {
    case 0:
        pagina_ = 1;
        break;
    case 1:
        pagina_ = std::max(1, pagina_ - 1);
        break;
    case 2:
        pagina_ = pagina_ + 1;
        break;
    case 3:
        pagina_ = std::max(1, nPaginas_);
        break;
    default:
        return;
    }
    LlenarListado();
    ManejarPaginado();
}

void frmBusquedaArticulos::cmdSeleccionar_Click()
{
    Elegir();
}

void frmBusquedaArticulos::lvwListado_DblClick()
{
    if (!bSeleccionBloqueada_)
        Elegir();
}

// With an empty list nothing happens and the dialog stays open. The row is passed on as the texts
// of its columns from left to right, so ResultadoDeFila depends on the order set by
// ConfigurarColumnas.
void frmBusquedaArticulos::Elegir()
{
    if (lvwListado_->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = lvwListado_->currentItem();
    if (!item)
        item = lvwListado_->topLevelItem(0);
    QStringList fila;
    for (int i = 0; i < lvwListado_->columnCount(); ++i)
        fila << item->text(i);
    resultado_ = ResultadoDeFila(pOpcion_, fila);
    // resultado_ is already filled at this point, so the caller's function sees the same values
    // through its argument and through Resultado.
    if (alElegir_)
        alElegir_(resultado_);
    accept();
}

void frmBusquedaArticulos::cmdNuevoCliente_Click()
{
    // Calling an empty std::function would throw, so the registration is tested again at the
    // click.
    if (!NuevoCliente())
        return;
    const std::optional<QString> tarjeta = NuevoCliente()(this);
    if (!tarjeta)
        return;
    // The new card is listed, ready to be chosen.
    EstablecerTextoBuscar(*tarjeta);
    cmdBuscar_Click();
}

void frmBusquedaArticulos::cmdSalir_Click()
{
    reject();
}

void frmBusquedaArticulos::lvwListado_ColumnClick(int columna)
{
    try {
        // The header counts columns from 0 and OrdenarListView from 1, so a click on the first
        // column passes 1. Only the loaded page is in the widget, so the sort does not reach the
        // other pages.
        OrdenarListView(lvwListado_, static_cast<short>(columna + 1), kOrdenTexto);
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

bool frmBusquedaArticulos::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true consumes Enter even when choosing is barred; otherwise the key could go on to
    // the dialog and press its default button.
    if (objeto == lvwListado_ && evento->type() == QEvent::KeyPress &&
        EsEnter(static_cast<QKeyEvent*>(evento))) {
        if (!bSeleccionBloqueada_)
            Elegir();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

ResultadoBusqueda AbrirBusqueda(const AperturaBusqueda& apertura, QWidget* parent)
{
    frmBusquedaArticulos dlg(apertura.frmPadre, apertura.pOpcion, parent);
    dlg.EstablecerTipoVentaPadre(apertura.iTipoVentaPadre);
    dlg.EstablecerAlElegir(apertura.alElegir);
    dlg.Inicio();
    // A preset that is set but empty still runs the search; only an unset one skips it. For
    // products the preset already lists by prefix through txtBuscar_Change, and the click then
    // replaces that with the Contiene listing.
    if (apertura.txtBuscar) {
        dlg.EstablecerTextoBuscar(*apertura.txtBuscar);
        dlg.cmdBuscar_Click();
    }
    dlg.exec();
    // The result is copied out before the local dialog is destroyed.
    return dlg.Resultado();
}

} // namespace teskpos
