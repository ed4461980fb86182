/*
 * Runs the modal window in which a customer is entered, edited, deleted or viewed, together with
 * the customer's cards, photo, twelve-month statistics and celebrations. A caller sets iEditar,
 * sCodigo and nIdLocal, then exec shows the window and showEvent runs Form_Load, which fills the
 * combos, sets up the mode and loads the customer. The three locality combos form a cascade in
 * which a change in one refills the next. On Aceptar the controls are gathered into a
 * DatosCliente, checked and stored, and grabado_ tells the entry points at the end whether that
 * happened. Card changes are stored at once, apart from Aceptar, and bTarjetasModificadas_
 * remembers them for Cancelar.
 */
#include "customers/frmCliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/clsListAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/puntos.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "mainwin/ventanas.h"
#include "customers/estadistica.h"
#include "customers/foto.h"
#include "customers/tarjetas.h"
#include "sales/comun/frmBusquedaArticulos.h"

namespace teskpos {

namespace {

constexpr int kLargoDireccion = 255;
// The state of a card row, kept as item data in its first column. FilaActiva decides by this
// number and not by the icon, which is only its visible form.
constexpr int kImagenActiva = 1;
constexpr int kImagenInactiva = 2;
// Custom item data starts at Qt::UserRole, so this role cannot clash with the ones Qt uses for
// text and icons.
constexpr int kRolImagen = Qt::UserRole + 1;

// The ampersand marks the Alt key letter. Both captions belong to the same button, cmdActivar_,
// which changes with the selected row.
const QString kCaptionActivar = QStringLiteral("Ac&tivar");
const QString kCaptionDesactivarTarjeta = QStringLiteral("Desac&tivar");

// The address box: several lines, at most 255 characters, letters turned to upper
// case as they are typed, pasted or dropped.
class CajaDireccion final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Drops a key that would add a character or a line when no room is left. Backspace, Delete and
    // the arrows carry no printable text, so they still work in a full box, and so do the Ctrl
    // shortcuts.
    void keyPressEvent(QKeyEvent* evento) override
    {
        const QString texto = evento->text();
        const bool escribe = !texto.isEmpty() && (texto.front().isPrint() || evento->key() == Qt::Key_Return
                                                  || evento->key() == Qt::Key_Enter);
        if (escribe && !(evento->modifiers() & Qt::ControlModifier) && Libres() <= 0)
            return;
        QPlainTextEdit::keyPressEvent(evento);
    }

    // Pasted and dropped text does not arrive as key presses, so the key filter on this box never
    // sees it. Each character therefore goes here through ValidarTecla with the same rule, 2, and
    // the result is cut to the room that is left. Content without text is ignored.
    void insertFromMimeData(const QMimeData* origen) override
    {
        if (!origen || !origen->hasText())
            return;
        QString texto;
        for (QChar c : origen->text()) {
            char16_t codigo = c.unicode();
            ValidarTecla(codigo, {2});
            texto += QChar(codigo);
        }
        // Libres can be negative, because text set by code is not held to the limit, and a
        // negative length would make left return the whole string.
        insertPlainText(texto.left(std::max(0, Libres())));
    }

private:
    // Selected text counts as free room because typing or pasting replaces it. With 250 characters
    // of which 10 are selected, 255 - 250 + 10 gives 15.
    int Libres() const
    {
        return kLargoDireccion - static_cast<int>(toPlainText().size())
            + static_cast<int>(textCursor().selectedText().size());
    }
};

// A largo of 0 leaves Qt's own default limit in place; it does not mean a box that takes no text.
QLineEdit* Caja(const QString& nombre, int largo, QWidget* padre)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    if (largo > 0)
        t->setMaxLength(largo);
    return t;
}

// With a companero, the Alt letter in the label's text moves the focus to that control.
QLabel* Etiqueta(const QString& texto, const QString& nombre, QWidget* padre, QWidget* companero = nullptr)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    if (companero)
        l->setBuddy(companero);
    return l;
}

QTreeWidget* Lista(const QString& nombre, QWidget* padre)
{
    auto* l = new QTreeWidget(padre);
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformRowHeights(true);
    return l;
}

// The titles, widths and alignments run in parallel, one entry per column. The extra empty title
// is added here, so callers list just their real columns.
void Columnas(QTreeWidget* lista, const QStringList& titulos, const std::vector<float>& anchos,
              const std::vector<short>& alineaciones)
{
    QStringList conFinal = titulos;
    conFinal << QString(); // InicializarLista takes one title more than columns
    ListAdmin().InicializarLista(lista, conFinal, anchos, alineaciones, kVistaReporte);
}

// Turns an exception into a message. The handlers use it because an exception must not escape into
// Qt's event loop.
void MostrarError(const std::exception& error)
{
    MsgInfo(QString::fromUtf8(error.what()));
}

} // namespace

// Builds the widgets and connects them, but reads no customer data. MostrarCliente sets the mode
// and the codes after construction, so loading has to wait for Form_Load, when the window is
// shown.
frmCliente::frmCliente(QWidget* parent)
    : QDialog(parent)
    , captura_(std::make_unique<CapturaFoto>())
{
    setObjectName(QStringLiteral("frmCliente"));
    setWindowTitle(QStringLiteral("Cliente"));
    SinCierrePorEscape(this); // its own buttons or its close box close it

    auto* titulo = Etiqueta(QStringLiteral("TeskClient"), QStringLiteral("lblLabels_7"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);

    // The customer's fields.
    auto* datos = new QGridLayout;
    int fila = 0;
    txtTarjeta_ = Caja(QStringLiteral("txtTarjeta"), 8, this);
    lblTarjeta_ = Etiqueta(QStringLiteral("Nuevo Nro. &Tarjeta"), QStringLiteral("lblLabels_0"), this, txtTarjeta_);
    lblRaya_ = Etiqueta(QStringLiteral("_"), QStringLiteral("lblRaya"), this);
    txtLocal_ = Caja(QStringLiteral("txtLocal"), 0, this);
    txtLocal_->setReadOnly(true);
    txtLocal_->setMaximumWidth(50);
    lblPuntos_ = Etiqueta(QStringLiteral("Puntos"), QStringLiteral("lblPuntos"), this);
    lblTickets_ = Etiqueta(QStringLiteral("Tickets"), QStringLiteral("lblTickets"), this);
    auto* tarjeta = new QHBoxLayout;
    tarjeta->addWidget(txtTarjeta_);
    tarjeta->addWidget(lblRaya_);
    tarjeta->addWidget(txtLocal_);
    tarjeta->addWidget(lblPuntos_);
    tarjeta->addWidget(lblTickets_);
    tarjeta->addStretch();
    datos->addWidget(lblTarjeta_, fila, 0);
    datos->addLayout(tarjeta, fila++, 1, 1, 3);

    // Adds one label and field row. The row counter is captured by reference and advances only
    // with the field, so the label lands on the same row.
    auto linea = [&](const QString& etiqueta, const QString& nombreEtiqueta, QWidget* campo) {
        datos->addWidget(Etiqueta(etiqueta, nombreEtiqueta, this, campo), fila, 0);
        datos->addWidget(campo, fila++, 1, 1, 3);
    };
    txtApellidos_ = Caja(QStringLiteral("txtApellidos"), 50, this);
    linea(QStringLiteral("Ape&llidos"), QStringLiteral("lblLabels_1"), txtApellidos_);
    txtNombres_ = Caja(QStringLiteral("txtNombres"), 50, this);
    linea(QStringLiteral("&Nombres"), QStringLiteral("lblLabels_2"), txtNombres_);
    txtDireccion_ = new CajaDireccion(this);
    txtDireccion_->setObjectName(QStringLiteral("txtDireccion"));
    txtDireccion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the Tab key would insert a tab character in the address instead of moving on to
    // the next field.
    txtDireccion_->setTabChangesFocus(true);
    txtDireccion_->setMaximumHeight(60);
    linea(QStringLiteral("&Dirección"), QStringLiteral("lblLabels_3"), txtDireccion_);

    // Builds one locality row: a combo with the known places and, beside it, a box for a name
    // typed by hand. The two pointers are passed by reference so that the members themselves are
    // set.
    auto localidad = [&](const QString& etiqueta, const QString& nombreEtiqueta, const QString& combo,
                         const QString& caja, QComboBox*& dcb, QLineEdit*& txt) {
        dcb = new QComboBox(this);
        dcb->setObjectName(combo);
        dcb->setMinimumWidth(180);
        txt = Caja(caja, 80, this);
        datos->addWidget(Etiqueta(etiqueta, nombreEtiqueta, this, dcb), fila, 0);
        datos->addWidget(dcb, fila, 1);
        datos->addWidget(txt, fila++, 2, 1, 2);
    };
    localidad(QStringLiteral("De&partamento"), QStringLiteral("lblLabels_4"), QStringLiteral("dcbDepartamento"),
              QStringLiteral("txtDepartamento"), dcbDepartamento_, txtDepartamento_);
    localidad(QStringLiteral("&Provincia"), QStringLiteral("lblLabels_5"), QStringLiteral("dcbProvincia"),
              QStringLiteral("txtProvincia"), dcbProvincia_, txtProvincia_);
    localidad(QStringLiteral("Di&strito"), QStringLiteral("lblLabels_6"), QStringLiteral("dcbDistrito"),
              QStringLiteral("txtDistrito"), dcbDistrito_, txtDistrito_);
    // The typed-name boxes start locked. CambioLocalidad opens one when its combo stands on
    // kLocalidadOtra.
    for (QLineEdit* libre : {txtDepartamento_, txtProvincia_, txtDistrito_})
        DeshabilitarControl(libre, true);

    txtTelefono_ = Caja(QStringLiteral("txtTelefono"), 50, this);
    linea(QStringLiteral("Telé&fonos"), QStringLiteral("lblLabels_8"), txtTelefono_);
    txtEMail_ = Caja(QStringLiteral("txtEMail"), 80, this);
    linea(QStringLiteral("E-&Mail"), QStringLiteral("lblLabels_9"), txtEMail_);

    chkFNacimiento_ = new QCheckBox(QStringLiteral("F.Nacimiento"), this);
    chkFNacimiento_->setObjectName(QStringLiteral("chkFNacimiento"));
    dtpFNacimiento_ = new QDateEdit(this);
    dtpFNacimiento_->setObjectName(QStringLiteral("dtpFNacimiento"));
    dtpFNacimiento_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFNacimiento_->setCalendarPopup(true);
    cboTip_ = new QComboBox(this);
    cboTip_->setObjectName(QStringLiteral("cboTip"));
    // The order matters: the position plus one is stored as iTipo, so PN is 1, Colegios 2 and
    // Empresas 3. A new type can only go at the end, and the clamp in CargarCliente must then grow
    // with it.
    cboTip_->addItems({QStringLiteral("PN"), QStringLiteral("Colegios"), QStringLiteral("Empresas")});
    datos->addWidget(chkFNacimiento_, fila, 0);
    datos->addWidget(dtpFNacimiento_, fila, 1);
    datos->addWidget(Etiqueta(QStringLiteral("Tipo"), QStringLiteral("lblLabels_14"), this, cboTip_), fila, 2);
    datos->addWidget(cboTip_, fila++, 3);

    dcbLocal_ = new QComboBox(this);
    dcbLocal_->setObjectName(QStringLiteral("dcbLocal"));
    datos->addWidget(Etiqueta(QStringLiteral("Local"), QStringLiteral("Label1"), this, dcbLocal_), fila, 0);
    datos->addWidget(dcbLocal_, fila++, 1);

    // Never shown; cmdBuscar_Click reads it to learn whether a customer was chosen.
    txtcliecode_ = Caja(QStringLiteral("txtcliecode"), 0, this);
    txtcliecode_->setVisible(false);

    // The photo.
    fraFoto_ = new QGroupBox(this);
    fraFoto_->setObjectName(QStringLiteral("fraFoto"));
    imgFoto_ = new QLabel(fraFoto_);
    imgFoto_->setObjectName(QStringLiteral("imgFoto"));
    imgFoto_->setFixedSize(160, 180);
    imgFoto_->setAlignment(Qt::AlignCenter);
    imgFoto_->setFrameShape(QFrame::StyledPanel);
    cmdFoto_ = Boton(QStringLiteral("&Fotografiar"), QStringLiteral("cmdFoto"), fraFoto_);
    auto* foto = new QVBoxLayout(fraFoto_);
    foto->addWidget(imgFoto_);
    foto->addWidget(cmdFoto_);

    cmdBuscar_ = Boton(QStringLiteral("&Buscar Cliente"), QStringLiteral("cmdBuscar"), this);
    cmdBuscar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdBuscar_->setToolTip(QStringLiteral("Buscar Coincidencia de Cliente"));
    cmdAcumulacion_ = Boton(QStringLiteral("Ac&umulación"), QStringLiteral("cmdAcumulacion"), this);
    cmdCanje_ = Boton(QStringLiteral("Ca&nje"), QStringLiteral("cmdCanje"), this);

    // The tabs.
    tabCliente_ = new QTabWidget(this);
    tabCliente_->setObjectName(QStringLiteral("tabCliente"));
    auto* tabTarjetas = new QWidget(tabCliente_);
    lvwTarjeta_ = Lista(QStringLiteral("lvwTarjeta"), tabTarjetas);
    // The position is the button's index in cmdeditar_, and other code uses it: 1 is Editar, 2
    // Borrar and 3 Ver in ManejarControles and in the double click on a card. Reordering the
    // captions would enable the wrong buttons.
    static const char* const kEditar[4] = {"&Nuevo", "&Editar", "&Borrar", "&Ver"};
    auto* botonesTarjeta = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmdeditar_[static_cast<size_t>(i)] =
            Boton(QString::fromUtf8(kEditar[i]), QStringLiteral("cmdeditar_%1").arg(i), tabTarjetas);
        botonesTarjeta->addWidget(cmdeditar_[static_cast<size_t>(i)]);
    }
    cmdActivar_ = Boton(kCaptionActivar, QStringLiteral("cmdActivar"), tabTarjetas);
    cmdRenovar_ = Boton(QStringLiteral("&Renovar"), QStringLiteral("cmdRenovar"), tabTarjetas);
    botonesTarjeta->addWidget(cmdActivar_);
    botonesTarjeta->addWidget(cmdRenovar_);
    botonesTarjeta->addStretch();
    auto* capaTarjetas = new QHBoxLayout(tabTarjetas);
    capaTarjetas->addWidget(lvwTarjeta_, 1);
    capaTarjetas->addLayout(botonesTarjeta);
    tabCliente_->addTab(tabTarjetas, QStringLiteral("Tarjetas"));

    auto* tabEstadistica = new QWidget(tabCliente_);
    lvwEstadistica_ = Lista(QStringLiteral("lvwEstadistica"), tabEstadistica);
    txtUltTransaccion_ = Caja(QStringLiteral("txtUltTransaccion"), 0, tabEstadistica);
    txtFUltTransaccion_ = Caja(QStringLiteral("txtFUltTransaccion"), 0, tabEstadistica);
    auto* capaEstadistica = new QVBoxLayout(tabEstadistica);
    capaEstadistica->addWidget(Etiqueta(QStringLiteral("Estadística (Ultimos 12 meses)"),
                                        QStringLiteral("lblEstadistica"), tabEstadistica));
    capaEstadistica->addWidget(lvwEstadistica_, 1);
    auto* ultima = new QHBoxLayout;
    ultima->addWidget(Etiqueta(QStringLiteral("UltimaTransacción"), QStringLiteral("lblUltTransaccion"),
                               tabEstadistica, txtUltTransaccion_));
    ultima->addWidget(txtUltTransaccion_);
    ultima->addWidget(Etiqueta(QStringLiteral("F.UltimaTransacción"), QStringLiteral("lblFUltTransaccion"),
                               tabEstadistica, txtFUltTransaccion_));
    ultima->addWidget(txtFUltTransaccion_);
    capaEstadistica->addLayout(ultima);
    tabCliente_->addTab(tabEstadistica, QStringLiteral("Estadística"));

    auto* tabCumple = new QWidget(tabCliente_);
    LvwCumple_ = Lista(QStringLiteral("LvwCumple"), tabCumple);
    cmdnuevo_ = Boton(QStringLiteral("Nuevo"), QStringLiteral("cmdnuevo"), tabCumple);
    cmdedit_ = Boton(QStringLiteral("Editar"), QStringLiteral("cmdedit"), tabCumple);
    CmdDel_ = Boton(QStringLiteral("Borrar"), QStringLiteral("CmdDel"), tabCumple);
    cmdver_ = Boton(QStringLiteral("Ver"), QStringLiteral("cmdver"), tabCumple);
    auto* botonesCumple = new QVBoxLayout;
    for (QPushButton* b : {cmdnuevo_, cmdedit_, CmdDel_, cmdver_})
        botonesCumple->addWidget(b);
    botonesCumple->addStretch();
    auto* capaCumple = new QVBoxLayout(tabCumple);
    capaCumple->addWidget(Etiqueta(QStringLiteral("Celebración de cumpleaños"), QStringLiteral("lblCumple"), tabCumple));
    auto* filaCumple = new QHBoxLayout;
    filaCumple->addWidget(LvwCumple_, 1);
    filaCumple->addLayout(botonesCumple);
    capaCumple->addLayout(filaCumple);
    // This tab must stay third, since ConfiguraModo disables it by its index, 2.
    tabCliente_->addTab(tabCumple, QStringLiteral("Cumpleaños"));

    cmdEstandar_[0] = Boton(QStringLiteral("&Aceptar"), QStringLiteral("cmdEstandar_0"), this);
    cmdEstandar_[1] = Boton(QStringLiteral("&Cancelar"), QStringLiteral("cmdEstandar_1"), this);

    // Layout: the fields and the photo, the tabs, the buttons.
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(datos, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(fraFoto_);
    derecha->addWidget(cmdBuscar_);
    derecha->addStretch();
    arriba->addLayout(derecha);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdAcumulacion_);
    abajo->addWidget(cmdCanje_);
    abajo->addStretch();
    abajo->addWidget(cmdEstandar_[0]);
    abajo->addWidget(cmdEstandar_[1]);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(titulo);
    principal->addLayout(arriba);
    principal->addWidget(tabCliente_, 1);
    principal->addLayout(abajo);
    TamanoVentana(this, QSize(820, 700));

    // The order in which Tab visits the controls. It is chained pair by pair below, so the 18
    // controls give 17 links, and a control added here needs nothing else.
    QWidget* orden[] = {txtTarjeta_,      txtApellidos_, txtNombres_,   txtDireccion_, dcbDepartamento_,
                        txtDepartamento_, dcbProvincia_, txtProvincia_, dcbDistrito_,  txtDistrito_,
                        txtTelefono_,     txtEMail_,     chkFNacimiento_, dtpFNacimiento_, cboTip_,
                        dcbLocal_,        cmdEstandar_[0], cmdEstandar_[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i)
        setTabOrder(orden[i], orden[i + 1]);

    // Key filters.
    FiltroTeclas::Instalar(txtTarjeta_, {4});
    FiltroTeclas::Instalar(txtApellidos_, {2}, FiltroTeclas::Tipo::Nombre);
    FiltroTeclas::Instalar(txtNombres_, {2}, FiltroTeclas::Tipo::Nombre);
    FiltroTeclas::Instalar(txtDireccion_, {2});
    for (QLineEdit* t : {txtDepartamento_, txtProvincia_, txtDistrito_, txtTelefono_})
        FiltroTeclas::Instalar(t, {2});
    // Qt calls the filter installed last first, so this window sees Enter in these controls before
    // the filters already placed on them. eventFilter handles it.
    txtApellidos_->installEventFilter(this);
    txtNombres_->installEventFilter(this);
    chkFNacimiento_->installEventFilter(this);

    // Handlers.
    connect(cmdEstandar_[0], &QPushButton::clicked, this, [this] { cmdEstandar_Click(0); });
    connect(cmdEstandar_[1], &QPushButton::clicked, this, [this] { cmdEstandar_Click(1); });
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmCliente::cmdBuscar_Click);
    connect(cmdAcumulacion_, &QPushButton::clicked, this, &frmCliente::cmdAcumulacion_Click);
    connect(cmdActivar_, &QPushButton::clicked, this, &frmCliente::cmdActivar_Click);
    connect(cmdRenovar_, &QPushButton::clicked, this, &frmCliente::cmdRenovar_Click);
    for (int i = 0; i < 4; ++i)
        connect(cmdeditar_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdeditar_Click(i); });
    connect(cmdFoto_, &QPushButton::clicked, this, &frmCliente::cmdFoto_Click);
    // The clicked signal comes from the user and not from setChecked. Code that sets the box
    // itself must therefore call chkFNacimiento_Click afterwards, as ConfiguraModo, CargarCliente
    // and eventFilter do.
    connect(chkFNacimiento_, &QCheckBox::clicked, this, &frmCliente::chkFNacimiento_Click);
    // Unlike clicked, currentIndexChanged also fires when code changes the combo. That is why
    // LlenarCombo and SeleccionarCodigo block signals, and why the handlers are then called by
    // hand.
    connect(dcbDepartamento_, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDepartamento_Change);
    connect(dcbProvincia_, &QComboBox::currentIndexChanged, this, &frmCliente::dcbProvincia_Change);
    connect(dcbDistrito_, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDistrito_Change);
    connect(lvwTarjeta_, &QTreeWidget::itemClicked, this, [this] { lvwTarjeta_Click(); });
    // Moving through the list with the keyboard changes the current row without a click, so both
    // signals refresh the caption of cmdActivar_.
    connect(lvwTarjeta_, &QTreeWidget::currentItemChanged, this, [this] { lvwTarjeta_Click(); });
    // A double click acts as Editar when that button is enabled and as Ver otherwise.
    connect(lvwTarjeta_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwTarjeta_->topLevelItemCount() > 0)
            cmdeditar_Click(cmdeditar_[1]->isEnabled() ? 1 : 3);
    });
    // Qt counts columns from 0 and OrdenarListView is given them from 1. Column 1, F.Emision, is
    // sorted as a date, so the choice depends on the column order in InicializaListas.
    connect(lvwTarjeta_->header(), &QHeaderView::sectionClicked, this, [this](int columna) {
        try {
            OrdenarListView(lvwTarjeta_, static_cast<short>(columna + 1), columna == 1 ? kOrdenFecha : kOrdenTexto);
        } catch (const std::exception& error) {
            MostrarError(error);
        }
    });
    // Column 0 holds the month and is sorted as text; the sums in the others are sorted as
    // numbers, since as text 10 would come before 9.
    connect(lvwEstadistica_->header(), &QHeaderView::sectionClicked, this, [this](int columna) {
        try {
            OrdenarListView(lvwEstadistica_, static_cast<short>(columna + 1), columna == 0 ? kOrdenTexto : kOrdenNumero);
        } catch (const std::exception& error) {
            MostrarError(error);
        }
    });
    connect(captura_.get(), &CapturaFoto::FotoTomada, this, &frmCliente::AlTomarFoto);
    // "Ca&nje" and the celebration buttons do nothing; a double click on a
    // celebration runs "Ver", which does nothing either.
}

// Defined here because the unique_ptr member can only delete a CapturaFoto where that type is
// complete.
frmCliente::~frmCliente() = default;

const QString& frmCliente::RutaFoto() const
{
    return sRutaFotoActual_;
}

// ------------------------------------------------------------------ opening

void frmCliente::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Reloading then would throw away what the user has typed.
    if (!evento->spontaneous())
        Form_Load();
}

// Loads the window from scratch, in an order the steps depend on. The default local must be known
// before ConfiguraModo, because the proposed card number is built from txtLocal_. The
// departamentos must be in their combo before CargarCliente can select one, and ConfiguraModo must
// run first because it resets the birth date that CargarCliente then fills in.
void frmCliente::Form_Load()
{
    try {
        CursorEspera espera;
        cboTip_->setCurrentIndex(0);
        ManejarControles();
        bClienteBuscado_ = false;
        grabado_ = false;
        sRutaFotoActual_.clear();
        captura_->OlvidarFoto();
        imgFoto_->clear();
        fraFoto_->setTitle(QString());
        // With pbClienteFueraLinea set, no connection to the customer database is attempted.
        if (!Estado().pbClienteFueraLinea)
            ConectarBDCliente(true);
        // If the locals cannot be read the load stops here, before the lists and the mode are set
        // up.
        if (!LlenarLocales())
            return;
        LlenarDepartamentos();
        LocalPorDefecto();
        InicializaListas();
        ConfiguraModo();
        // A new customer, or a blank code, has nothing to load, and the window stays as
        // ConfiguraModo left it.
        if (iEditar != kClienteNuevo && !sCodigo.trimmed().isEmpty()) {
            CargarCliente();
            CargarDatosCliente();
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// Only a failed read returns false. An empty list of locals counts as read and leaves an empty
// combo.
bool frmCliente::LlenarLocales()
{
    const std::optional<std::vector<OpcionCodigo>> sitios = LeerSitios();
    if (!sitios)
        return false;
    LlenarCombo(dcbLocal_, *sitios);
    return true;
}

// Replaces the options and leaves none selected. Signals are blocked because clear, and addItem on
// an empty combo, which selects its first item, would otherwise start the locality cascade halfway
// through the filling. The blocker releases the signals on return.
void frmCliente::LlenarCombo(QComboBox* combo, const std::vector<OpcionCodigo>& opciones)
{
    const QSignalBlocker sinAvisos(combo);
    combo->clear();
    for (const OpcionCodigo& o : opciones)
        combo->addItem(o.nombre, o.codigo);
    combo->setCurrentIndex(-1);
}

// Selects by code without running the change handler; a caller that needs the cascade calls the
// handler itself. With no code, or one that is not in the list, findData gives -1 and nothing ends
// up selected.
void frmCliente::SeleccionarCodigo(QComboBox* combo, std::optional<int> codigo)
{
    const QSignalBlocker sinAvisos(combo);
    combo->setCurrentIndex(codigo ? combo->findData(*codigo) : -1);
}

// Returns no value when nothing is selected, which keeps that case apart from a real code of 0.
std::optional<int> frmCliente::CodigoElegido(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toInt();
}

void frmCliente::LlenarDepartamentos()
{
    const std::optional<std::vector<OpcionCodigo>> lista = LeerDepartamentos();
    // A failed read empties all three combos, so that no province or district is offered without
    // its departamento.
    if (!lista) {
        LlenarCombo(dcbDepartamento_, {});
        LlenarCombo(dcbProvincia_, {});
        LlenarCombo(dcbDistrito_, {});
        return;
    }
    LlenarCombo(dcbDepartamento_, *lista);
    if (lista->empty())
        return;
    SeleccionarCodigo(dcbDepartamento_, kDepartamentoPropuesto);
    // SeleccionarCodigo has blocked the signal, so the cascade down to provinces and districts is
    // started by hand.
    dcbDepartamento_Change();
}

// Refills the provinces for the chosen departamento, selects one and passes the change on to the
// districts. With no departamento chosen, the list stays unset and is treated like a failed read.
void frmCliente::LlenarProvincias()
{
    const std::optional<int> departamento = CodigoElegido(dcbDepartamento_);
    std::optional<std::vector<OpcionCodigo>> lista;
    if (departamento)
        lista = LeerProvincias(*departamento);
    if (!lista) {
        // No province of another departamento stays offered.
        LlenarCombo(dcbProvincia_, {});
        LlenarCombo(dcbDistrito_, {});
        return;
    }
    LlenarCombo(dcbProvincia_, *lista);
    if (lista->empty())
        return;
    // The proposed departamento has its own proposed province; in the others the first of the list
    // is taken. The departamento can be dereferenced here, because the list is only read when it
    // has a value.
    int propuesta = *departamento == kDepartamentoPropuesto ? kProvinciaPropuesta : lista->front().codigo;
    // A province left by CargarCliente takes precedence over the proposal. It is used once and
    // cleared, so a later change by the user gets the normal proposal.
    if (provinciaPendiente_) {
        propuesta = *provinciaPendiente_;
        provinciaPendiente_.reset();
    }
    SeleccionarCodigo(dcbProvincia_, propuesta);
    dcbProvincia_Change();
}

// Last step of the cascade. It needs both codes, since LeerDistritos is asked by departamento and
// province together.
void frmCliente::LlenarDistritos()
{
    const std::optional<int> departamento = CodigoElegido(dcbDepartamento_);
    const std::optional<int> provincia = CodigoElegido(dcbProvincia_);
    std::optional<std::vector<OpcionCodigo>> lista;
    if (departamento && provincia)
        lista = LeerDistritos(*departamento, *provincia);
    if (!lista) {
        LlenarCombo(dcbDistrito_, {});
        return;
    }
    LlenarCombo(dcbDistrito_, *lista);
    if (lista->empty())
        return;
    int propuesta = lista->front().codigo;
    // As with the province, the stored customer's district replaces the first of the list a single
    // time.
    if (distritoPendiente_) {
        propuesta = *distritoPendiente_;
        distritoPendiente_.reset();
    }
    SeleccionarCodigo(dcbDistrito_, propuesta);
    dcbDistrito_Change();
}

// The lower levels are refilled before this level's own box is handled. CambioLocalidad moves the
// focus, so the outermost level runs last and wins: if province and district both stand on
// kLocalidadOtra, the focus ends in the province box.
void frmCliente::dcbDepartamento_Change()
{
    CursorEspera espera;
    LlenarProvincias();
    CambioLocalidad(dcbDepartamento_, txtDepartamento_);
}

void frmCliente::dcbProvincia_Change()
{
    CursorEspera espera;
    LlenarDistritos();
    CambioLocalidad(dcbProvincia_, txtProvincia_);
}

void frmCliente::dcbDistrito_Change()
{
    CambioLocalidad(dcbDistrito_, txtDistrito_);
}

// Opens the typed-name box and moves the focus there when the combo stands on kLocalidadOtra, and
// locks it for any other code.
void frmCliente::CambioLocalidad(QComboBox* combo, QLineEdit* libre)
{
    const std::optional<int> codigo = CodigoElegido(combo);
    if (!codigo)
        return; // nothing chosen: the free box keeps its state
    if (*codigo != kLocalidadOtra) {
        DeshabilitarControl(libre, true);
        return;
    }
    HabilitarControl(libre, true);
    libre->setFocus();
}

// Shows the default local in the box and selects it in the combo. Without one both are cleared,
// and the user is told only when bConsultado is set, so a failed lookup passes without this
// message.
bool frmCliente::LocalPorDefecto()
{
    const SitioPorDefecto sitio = LeerSitioPorDefecto();
    if (!sitio.idLocal) {
        if (sitio.bConsultado)
            MsgInfo(kMsgSinLocalPorDefecto);
        txtLocal_->clear();
        SeleccionarCodigo(dcbLocal_, std::nullopt);
        return false;
    }
    txtLocal_->setText(QString::number(*sitio.idLocal));
    SeleccionarCodigo(dcbLocal_, sitio.idLocal);
    return true;
}

// Other code depends on these column positions: the sort handlers pick date, text or number by
// index, the row builders add their texts in this order, and LlenarCumpleanos aligns column 3 to
// the right.
void frmCliente::InicializaListas()
{
    Columnas(lvwTarjeta_,
             {QStringLiteral("Tarjeta"), QStringLiteral("F.Emision"), QStringLiteral("F.Caducidad"),
              QStringLiteral("Usuario"), QStringLiteral("F. Ult. Oper.")},
             {0.25F, 0.25F, 0.25F, 0.35F, 0.25F}, {0, 0, 0, 0, 0});
    Columnas(lvwEstadistica_,
             {QStringLiteral("Mes/Año"), QStringLiteral("Puntos Acum."), QStringLiteral("Tickets Acum."),
              QStringLiteral("Ajuste Puntos Acum."), QStringLiteral("Ajuste Tickets Acum."),
              QStringLiteral("Puntos Canj."), QStringLiteral("Tickets Canj.")},
             {0.15F, 0.20F, 0.20F, 0.20F, 0.20F, 0.20F, 0.20F}, {0, 1, 1, 1, 1, 1, 1});
    Columnas(LvwCumple_,
             {QString(), QStringLiteral("F.Celebración"), QStringLiteral("Concepto"),
              QStringLiteral("Importe contratado"), QString()},
             {0.05F, 0.15F, 0.50F, 0.25F, 0.05F}, {0, 0, 0, 1, 0});
}

// Puts the controls in the state that iEditar asks for. It also runs when cmdBuscar_Click switches
// the window to edit mode, so it must not count on a freshly built window.
void frmCliente::ConfiguraModo()
{
    try {
        bTarjetasModificadas_ = false;
        // The celebrations tab is disabled in all modes.
        tabCliente_->setTabEnabled(2, false);
        chkFNacimiento_->setChecked(true);
        // setChecked does not emit clicked, so the handler is called to enable the date box.
        chkFNacimiento_Click();
        dtpFNacimiento_->setDate(AhoraClientes().date());
        tabCliente_->setCurrentIndex(0);
        cmdRenovar_->setEnabled(iEditar == kClienteEditar);
        switch (iEditar) {
        case kClienteNuevo:
            setWindowTitle(QStringLiteral("Nuevo Cliente"));
            MuestraEtiquetasModo();
            ProponerTarjeta();
            break;
        case kClienteEditar:
            setWindowTitle(QStringLiteral("Editar Cliente"));
            MuestraEtiquetasModo();
            cmdBuscar_->setVisible(false);
            // The local of an existing customer is shown but cannot be changed.
            dcbLocal_->setEnabled(false);
            lblRaya_->setVisible(false);
            txtLocal_->clear();
            txtLocal_->setVisible(false);
            break;
        case kClienteBorrar:
        case kClienteVer:
            setWindowTitle(iEditar == kClienteBorrar ? QStringLiteral("Borrar Cliente") : QStringLiteral("Cliente"));
            MuestraEtiquetasModo();
            BloqueaControles();
            lblRaya_->setVisible(false);
            txtLocal_->clear();
            txtLocal_->setVisible(false);
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// A new customer has a card number to type and no points or tickets yet; in the other modes it is
// the other way round.
void frmCliente::MuestraEtiquetasModo()
{
    const bool nuevo = iEditar == kClienteNuevo;
    lblTarjeta_->setVisible(nuevo);
    txtTarjeta_->setVisible(nuevo);
    lblPuntos_->setVisible(!nuevo);
    lblTickets_->setVisible(!nuevo);
}

// Locks the customer's fields for the delete and view modes. It runs twice when a customer is
// loaded: once from ConfiguraModo and again at the end of CargarCliente.
void frmCliente::BloqueaControles()
{
    for (QWidget* c : std::initializer_list<QWidget*>{txtApellidos_, txtNombres_, txtDireccion_, dcbDepartamento_})
        DeshabilitarControl(c, true);
    for (QWidget* c : std::initializer_list<QWidget*>{txtDepartamento_, dcbProvincia_, txtProvincia_, dcbDistrito_,
                                                      txtDistrito_, txtTelefono_, txtEMail_, chkFNacimiento_,
                                                      dtpFNacimiento_, cmdFoto_, cboTip_, dcbLocal_})
        DeshabilitarControl(c, false);
}

void frmCliente::ProponerTarjeta()
{
    const std::optional<QString> propuesta = PropuestaTarjeta(txtLocal_->text());
    // Without a proposal the box is left blank for the user to fill.
    txtTarjeta_->setText(propuesta.value_or(QString()));
}

// Reads the customer by code and local and copies it into the controls. If it is not found, the
// user is told and the fields keep the values that Form_Load gave them.
void frmCliente::CargarCliente()
{
    const std::optional<DatosCliente> d = LeerCliente(sCodigo, nIdLocal);
    if (!d) {
        MsgInfo(kMsgClienteNoEncontrado);
        return;
    }
    txtApellidos_->setText(d->txtApellidos);
    txtNombres_->setText(d->txtNombres);
    txtDireccion_->setPlainText(d->txtDireccion);
    txtDepartamento_->setText(d->txtDepartamento);
    txtProvincia_->setText(d->txtProvincia);
    txtDistrito_->setText(d->txtDistrito);
    // Set before the cascade runs, because the lists of provinces and districts do not exist until
    // it fills them. For a customer with province 3 and district 7, LlenarProvincias selects 3,
    // which makes LlenarDistritos read the districts of 3 and select 7.
    provinciaPendiente_ = d->cProvCode;
    distritoPendiente_ = d->cDistCode;
    SeleccionarCodigo(dcbDepartamento_, d->cDepaCode);
    dcbDepartamento_Change();
    // The cascade can stop before using these codes, for instance when a list comes back empty. A
    // code left over would then be forced on the user's next choice.
    provinciaPendiente_.reset();
    distritoPendiente_.reset();
    txtTelefono_->setText(d->txtTelefono);
    txtEMail_->setText(d->txtEMail);
    chkFNacimiento_->setChecked(d->chkFNacimiento);
    // The handler sets the date to today, so it has to run before the stored date is put in.
    chkFNacimiento_Click();
    if (d->chkFNacimiento)
        dtpFNacimiento_->setDate(d->dtpFNacimiento);
    // The combo counts from 0 and iTipo from 1. Values out of range go to the nearest end: 0
    // becomes 1 and gives index 0, and 7 becomes 3 and gives index 2.
    cboTip_->setCurrentIndex(std::clamp(d->iTipo, 1, 3) - 1);
    SeleccionarCodigo(dcbLocal_, d->IdLocal);
    sRutaFotoActual_ = d->sRutaFoto;
    if (!sRutaFotoActual_.isEmpty())
        MostrarFoto(sRutaFotoActual_, QFileInfo(sRutaFotoActual_).fileName());
    // The cascade and chkFNacimiento_Click above may have enabled some boxes again, so a customer
    // that is only viewed or deleted is locked once more.
    if (iEditar == kClienteBorrar || iEditar == kClienteVer)
        BloqueaControles();
}

// ------------------------------------------------------------------ fields

void frmCliente::chkFNacimiento_Click()
{
    if (chkFNacimiento_->isChecked())
        HabilitarControl(dtpFNacimiento_, false);
    else
        DeshabilitarControl(dtpFNacimiento_, false);
    // The date returns to today both when the box is ticked and when it is cleared, so a date
    // typed earlier is lost. A caller with a date to show must set it after this call.
    dtpFNacimiento_->setDate(AhoraClientes().date());
}

// Handles Enter in the two name boxes and in the birth date check box, and leaves other keys
// alone. Returning true consumes the key, so neither the control nor keyPressEvent sees it.
bool frmCliente::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that both
        // keys count. With Shift, Ctrl or Alt held the key is not treated as Enter here.
        const bool enter = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
            && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && (objeto == txtApellidos_ || objeto == txtNombres_)) {
            // In a new customer, Enter in a name opens the lookup. In the other modes the key is
            // swallowed without any action.
            if (iEditar == kClienteNuevo)
                cmdBuscar_Click();
            return true;
        }
        if (enter && objeto == chkFNacimiento_) {
            chkFNacimiento_->setChecked(!chkFNacimiento_->isChecked());
            // Changing the box by code emits no clicked signal, so its handler is called to keep
            // the date box in step.
            chkFNacimiento_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Keeps Enter away from QDialog, which would press the default button and could accept the window
// while the user is still filling in fields.
void frmCliente::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter presses the button that has the focus, and nothing else.
        if (auto* boton = qobject_cast<QPushButton*>(focusWidget()); boton && boton->isEnabled())
            boton->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Takes a snapshot of the controls for checking and saving, the reverse of CargarCliente. Combos
// with nothing selected give no value, and iTipo is the combo position plus one.
DatosCliente frmCliente::Datos() const
{
    DatosCliente d;
    d.txtTarjeta = txtTarjeta_->text();
    d.txtApellidos = txtApellidos_->text();
    d.txtNombres = txtNombres_->text();
    d.txtDireccion = txtDireccion_->toPlainText();
    d.cDepaCode = CodigoElegido(dcbDepartamento_);
    d.cProvCode = CodigoElegido(dcbProvincia_);
    d.cDistCode = CodigoElegido(dcbDistrito_);
    d.txtDepartamento = txtDepartamento_->text();
    d.txtProvincia = txtProvincia_->text();
    d.txtDistrito = txtDistrito_->text();
    d.txtTelefono = txtTelefono_->text();
    d.txtEMail = txtEMail_->text();
    d.chkFNacimiento = chkFNacimiento_->isChecked();
    d.dtpFNacimiento = dtpFNacimiento_->date();
    d.iTipo = cboTip_->currentIndex() + 1;
    d.IdLocal = CodigoElegido(dcbLocal_);
    d.sRutaFoto = sRutaFotoActual_;
    return d;
}

// Maps the field named by a failed check to its control. Ninguno gives nullptr, which ValidaDatos
// tests before moving the focus.
QWidget* frmCliente::Control(CampoCliente campo) const
{
    switch (campo) {
    case CampoCliente::Tarjeta: return txtTarjeta_;
    case CampoCliente::Apellidos: return txtApellidos_;
    case CampoCliente::Nombres: return txtNombres_;
    case CampoCliente::Departamento: return dcbDepartamento_;
    case CampoCliente::Provincia: return dcbProvincia_;
    case CampoCliente::Distrito: return dcbDistrito_;
    case CampoCliente::FechaNacimiento: return dtpFNacimiento_;
    case CampoCliente::Local: return dcbLocal_;
    case CampoCliente::Ninguno: break;
    }
    return nullptr;
}

// ------------------------------------------------------------------ buttons

bool frmCliente::ValidaDatos()
{
    DatosCliente d = Datos();
    const std::optional<FalloDatos> fallo = RevisarDatos(iEditar, d, AhoraClientes().date());
    // The card number in d is written back to its box after the check, so the window shows the
    // number as the check left it. When the card itself is at fault the box keeps what the user
    // typed, ready to be corrected.
    if (!fallo || fallo->campo != CampoCliente::Tarjeta)
        txtTarjeta_->setText(d.txtTarjeta);
    if (!fallo)
        return true;
    MsgInfo(fallo->mensaje);
    // Some controls are hidden or disabled in certain modes, such as the card box and the local
    // combo when editing, and the focus cannot go there.
    if (QWidget* control = Control(fallo->campo); control && control->isEnabled() && control->isVisible())
        control->setFocus();
    return false;
}

// Stores the customer as iEditar asks and returns false if nothing was saved, in which case the
// members keep their values.
bool frmCliente::GrabarCliente()
{
    ResultadoGrabacion r;
    {
        CursorEspera espera;
        // The qualifier is needed: this method has the same name as the free function and would
        // hide it. The wait cursor lasts just for this block.
        r = teskpos::GrabarCliente(iEditar, Datos(), sCodigo);
    }
    if (!r.bGrabado)
        return false;
    // The code and card number of a new customer come from the save. They are kept so that
    // MostrarClienteNuevo can hand them to its caller after the window closes.
    if (iEditar == kClienteNuevo) {
        sCodigo = r.sCodigo;
        sNroTarjeta_ = r.sNroTarjeta;
        nIdLocalGrabado_ = CodigoElegido(dcbLocal_).value_or(0);
    }
    return true;
}

// Index 0 is Aceptar and 1 is Cancelar. In view mode Aceptar closes without saving, so grabado_
// stays false. In the other modes, delete included, a failed check or save leaves the window open
// with the data as typed.
void frmCliente::cmdEstandar_Click(int Index)
{
    try {
        if (Index == 0) {
            if (iEditar == kClienteVer) {
                accept();
                return;
            }
            if (!ValidaDatos() || !GrabarCliente())
                return;
            grabado_ = true;
            // The main window's ManejarControles(False) that followed a new
            // customer changed nothing: there is nothing to call.
            accept();
            return;
        }
        // Card changes made in this window are already stored by cmdActivar_Click and are not
        // undone by Cancelar, so the updated row is prepared before closing.
        if (bTarjetasModificadas_)
            ActualizaListaTarjetas();
        reject();
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmCliente::cmdBuscar_Click()
{
    frmBusquedaArticulos dlg(kPadreCliente, OpcionBusqueda::Cliente, this);
    dlg.Inicio();
    // exec returns only when the lookup has been closed, so the test below runs after the user has
    // finished with it.
    dlg.exec();
    // The lookup writes nothing back into this window: txtcliecode stays as it was.
    if (!txtcliecode_->text().trimmed().isEmpty()) {
        bClienteBuscado_ = true;
        iEditar = kClienteEditar;
        ConfiguraModo();
    } else {
        bClienteBuscado_ = false;
    }
}

// Uses the caption of cmdRenovar_ as a state: LlenarListaTarjeta sets it from the customer's
// cards, and kCaptionRenovar is taken to mean that none is active. The range test needs the mode
// constants from kClienteEditar to kClienteVer to stay contiguous and to include the delete mode.
void frmCliente::cmdAcumulacion_Click()
{
    if (iEditar >= kClienteEditar && iEditar <= kClienteVer && cmdRenovar_->text().trimmed() == kCaptionRenovar)
        MsgInfo(QStringLiteral("Cliente no tiene tarjetas activas"));
}

// Only starts the capture. The picture arrives later through the FotoTomada signal, which runs
// AlTomarFoto.
void frmCliente::cmdFoto_Click()
{
    captura_->Iniciar();
}

void frmCliente::AlTomarFoto(const QString& ruta, const QString& nombre)
{
    // The path is what Datos saves with the customer; the picture on the label is only for
    // display.
    sRutaFotoActual_ = ruta;
    MostrarFoto(ruta, nombre);
}

// Scales the picture to fit the label without distorting it: a 640 x 480 photo in the 160 x 180
// label becomes 160 x 120. If the file is missing or cannot be read the label is emptied, but the
// name still appears as the frame's title.
void frmCliente::MostrarFoto(const QString& ruta, const QString& nombre)
{
    const QPixmap imagen(ruta);
    if (imagen.isNull())
        imgFoto_->clear();
    else
        imgFoto_->setPixmap(imagen.scaled(imgFoto_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fraFoto_->setTitle(nombre);
}

// accept, reject and the close box all end in done, which makes it the one place needed for
// cleaning up on closing.
void frmCliente::done(int resultado)
{
    // The camera program a capture started goes with the window.
    captura_->Cerrar();
    QDialog::done(resultado);
}

// Asks for the customer's row as it now stands and keeps it in filaActualizada_. The birth date
// comes from the controls, so it reflects what is on screen.
void frmCliente::ActualizaListaTarjetas()
{
    filaActualizada_ = FilaActualizadaCliente(iEditar, sCodigo, nIdLocal, chkFNacimiento_->isChecked(),
                                              dtpFNacimiento_->date(), AhoraClientes().date());
}

// ------------------------------------------------------------------ cards

bool frmCliente::FilaActiva(const QTreeWidgetItem* fila)
{
    // A null row, or one whose state was never set, counts as inactive.
    return fila && fila->data(0, kRolImagen).toInt() == kImagenActiva;
}

// State and icon have to change together, or the row would show one thing while FilaActiva answers
// another. Change a card's state on screen only through here.
void frmCliente::EstablecerEstadoFila(QTreeWidgetItem* fila, bool bActiva)
{
    fila->setData(0, kRolImagen, bActiva ? kImagenActiva : kImagenInactiva);
    fila->setIcon(0, style()->standardIcon(bActiva ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
}

// Fills the card list from LlenarTarjetas, which also decides the caption of cmdRenovar_ and
// whether Nuevo is visible. The caption goes in with its current text and is updated in place, and
// bRenovando_ tells a renewal from a plain load. If the cards cannot be read, the list and the
// buttons stay as they were.
void frmCliente::LlenarListaTarjeta()
{
    try {
        QString caption = cmdRenovar_->text();
        const LlenadoTarjetas llenado =
            LlenarTarjetas(sCodigo, nIdLocal, bRenovando_, caption, AhoraClientes().date());
        if (!llenado.bLeida)
            return;
        cmdeditar_[0]->setVisible(llenado.bSinTarjetas);
        cmdRenovar_->setText(caption);
        // The caption and the Nuevo button have been updated by now; SinCambio only means that the
        // rows on screen are kept.
        if (llenado.lista == LlenadoTarjetas::Lista::SinCambio)
            return;
        lvwTarjeta_->clear();
        for (const TarjetaCliente& t : llenado.filas) {
            // Passing the tree to the constructor appends the row and makes the tree its owner, so
            // clear deletes it later.
            auto* fila = new QTreeWidgetItem(lvwTarjeta_, QStringList{t.nTarjNumb, t.dEmisDate, t.dCaduDate,
                                                                       t.sUserDesc, t.dUltOper});
            EstablecerEstadoFila(fila, t.bActiva);
        }
        // topLevelItem returns null for an empty list. The states are set before this selection,
        // because it triggers lvwTarjeta_Click, which reads them for the caption.
        if (QTreeWidgetItem* primera = lvwTarjeta_->topLevelItem(0))
            lvwTarjeta_->setCurrentItem(primera);
        // The card buttons follow the list just filled.
        ManejarControles();
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// Disables the card buttons first and then enables those that the mode, the list and the user's
// profile allow. With profile 1 in view mode and one card listed, only Ver ends up enabled; in
// edit mode the same user also gets Editar, Borrar and cmdActivar_.
void frmCliente::ManejarControles()
{
    try {
        for (QPushButton* b : cmdeditar_)
            DeshabilitarControl(b, false);
        DeshabilitarControl(cmdActivar_, false);
        // In edit mode Editar is available even when the customer has no cards.
        if (iEditar == kClienteEditar)
            HabilitarControl(cmdeditar_[1], false);
        if (lvwTarjeta_->topLevelItemCount() > 0) {
            QTreeWidgetItem* seleccionada = lvwTarjeta_->currentItem();
            if (!seleccionada)
                seleccionada = lvwTarjeta_->topLevelItem(0);
            lvwTarjeta_->scrollToItem(seleccionada);
            cmdActivar_->setText(FilaActiva(seleccionada) ? kCaptionDesactivarTarjeta : kCaptionActivar);
            const double perfil = formato::Val(Estado().psCodigoPerfil);
            // Profile 2 may change cards in any mode, profile 1 only while editing a customer. The
            // profile is stored as text, which Val turns into a number.
            if (perfil == 2 || (perfil == 1 && iEditar == kClienteEditar)) {
                HabilitarControl(cmdeditar_[1], false);
                HabilitarControl(cmdeditar_[2], false);
                HabilitarControl(cmdActivar_, false);
            }
            HabilitarControl(cmdeditar_[3], false);
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// Makes the caption of cmdActivar_ match the selected card, or the first one when none is
// selected.
void frmCliente::lvwTarjeta_Click()
{
    if (lvwTarjeta_->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* seleccionada = lvwTarjeta_->currentItem();
    if (!seleccionada)
        seleccionada = lvwTarjeta_->topLevelItem(0);
    cmdActivar_->setText(FilaActiva(seleccionada) ? kCaptionDesactivarTarjeta : kCaptionActivar);
}

// Marks the other cards as inactive on screen after one has been activated, so that a single card
// shows as active. It changes nothing in the database. Numbers are compared without surrounding
// spaces.
void frmCliente::IconosDesactivados(const QString& sTarjeta)
{
    for (int i = 0; i < lvwTarjeta_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvwTarjeta_->topLevelItem(i);
        if (fila->text(0).trimmed() != sTarjeta.trimmed())
            EstablecerEstadoFila(fila, false);
    }
}

// Switches the selected card between active and inactive, after a question whose default answer is
// No. The change is stored at once and the list is updated only if that succeeded, so the rows do
// not get ahead of the stored state.
void frmCliente::cmdActivar_Click()
{
    QTreeWidgetItem* seleccionada = lvwTarjeta_->currentItem();
    if (!seleccionada)
        return;
    const bool activa = FilaActiva(seleccionada);
    const QString accion = activa ? QStringLiteral("desactivar") : QStringLiteral("Renovar");
    const QString tarjeta = seleccionada->text(0);
    if (!Dialogos().PreguntaSiNo(QStringLiteral("Se procederá a ") + accion + QStringLiteral(" a la tarjeta Nro: ")
                                     + tarjeta + QStringLiteral(". Desea continuar?"),
                                 QString(), IconoMensaje::Pregunta, RespuestaDefecto::No))
        return;
    // Set before the change is tried, so even a failed attempt makes Cancelar prepare the updated
    // row.
    bTarjetasModificadas_ = true;
    bool hecho = false;
    {
        CursorEspera espera;
        // Receives the new state, the opposite of the one shown.
        hecho = CambiarEstadoTarjeta(sCodigo, nIdLocal, tarjeta, !activa);
    }
    if (!hecho)
        return; // the list is not changed
    EstablecerEstadoFila(seleccionada, !activa);
    // Activating a card leaves the customer's others inactive; deactivating one does not touch
    // them.
    if (!activa)
        IconosDesactivados(tarjeta);
    lvwTarjeta_Click();
}

// The flag is an input to LlenarListaTarjeta and must hold only for this call. That method catches
// standard exceptions itself, so they do not keep the flag from being cleared.
void frmCliente::cmdRenovar_Click()
{
    bRenovando_ = true;
    LlenarListaTarjeta();
    bRenovando_ = false;
}

// Shared by the four card buttons and by the double click on a row; the index makes no difference.
void frmCliente::cmdeditar_Click(int /*Index*/)
{
    // No card window opens: in edit mode the click marks the list as changed.
    if (iEditar == kClienteEditar)
        bTarjetasModificadas_ = true;
}

// ------------------------------------------------------------------ statistics

void frmCliente::CargarDatosCliente()
{
    try {
        LlenarListaTarjeta();
        // Statistics and celebrations are read only for a customer with at least one card in the
        // list, so the cards have to be loaded first.
        if (lvwTarjeta_->topLevelItemCount() > 0) {
            LlenarEstadistica();
            LlenarCumpleanos();
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// Adds one row per month, with the month first and the sums after it. The sums must come in the
// column order of InicializaListas, because they are placed by position. They are aligned to the
// right so that their digits line up.
void frmCliente::LlenarEstadistica()
{
    CursorEspera espera;
    const Estadistica estadistica = EstadisticaCliente(sCodigo, nIdLocal, AhoraClientes().date());
    for (const FilaEstadistica& f : estadistica.filas) {
        QStringList columnas{f.mesAnio};
        columnas << f.sumas;
        auto* fila = new QTreeWidgetItem(lvwEstadistica_, columnas);
        for (int c = 1; c < columnas.size(); ++c)
            fila->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmCliente::LlenarCumpleanos()
{
    CursorEspera espera;
    // Cleared before reading, so a failed read leaves an empty list and not the celebrations shown
    // earlier.
    LvwCumple_->clear();
    const Cumpleanos cumpleanos = CumpleanosCliente(sCodigo, nIdLocal);
    if (!cumpleanos.bLeida)
        return;
    for (const FilaCumpleanos& f : cumpleanos.filas) {
        auto* fila = new QTreeWidgetItem(LvwCumple_, f.columnas);
        fila->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Editar, Borrar and Ver need a row to act on, so they follow whether any celebration was
    // found.
    const bool hay = !cumpleanos.filas.empty();
    cmdedit_->setEnabled(hay);
    CmdDel_->setEnabled(hay);
    cmdver_->setEnabled(hay);
}

// ------------------------------------------------------------------ entry points

std::optional<ClienteRegistrado> MostrarClienteNuevo(QWidget* padre)
{
    frmCliente w(padre);
    // The window lives on the stack and exec blocks until it closes, so its results can still be
    // read below. Closing without saving gives no value.
    w.exec();
    if (!w.Grabado())
        return std::nullopt;
    return ClienteRegistrado{w.sCodigo, w.NroTarjeta(), w.LocalGrabado()};
}

bool MostrarCliente(QWidget* padre, short iEditar, const QString& sCodigo, int nIdLocal)
{
    frmCliente w(padre);
    // The mode and the codes must be set before exec, since showing the window runs Form_Load,
    // which reads them.
    w.iEditar = iEditar;
    w.sCodigo = sCodigo;
    w.nIdLocal = nIdLocal;
    w.exec();
    return w.Grabado();
}

// Registers this window with the rest of the program, so that other modules can open it without
// including it. The menu-style hook ignores the result, while the second one returns the new card
// number, or no value if nothing was saved. The lambdas capture nothing, so they can be kept for
// as long as the program runs.
void RegistrarClientes()
{
    Ventanas().ClienteNuevo = [](QWidget* padre) { MostrarClienteNuevo(padre); };
    EstablecerNuevoCliente([](QWidget* padre) -> std::optional<QString> {
        const std::optional<ClienteRegistrado> cliente = MostrarClienteNuevo(padre);
        if (!cliente)
            return std::nullopt;
        return cliente->nTarjNumb;
    });
}

} // namespace teskpos
