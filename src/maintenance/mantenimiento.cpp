/*
 * Runs the list and detail windows shared by the maintenance screens, with the small field helpers
 * they use. The list fills itself on first show through the instance's LeerFilas, and its buttons
 * create a modal detail window whose mode is the button's index. The detail window loads the
 * record named by the list's selected row, locks its fields according to the mode, and on accept
 * validates, saves and then changes that same row in place, so the list is not queried again.
 * Column 0 of a row is the record key, and the row's state travels in an item role. Failures
 * thrown as exceptions end in a message box.
 */
#include "maintenance/mantenimiento.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSqlError>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <exception>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/reglas_ventanas.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

// The row's state as the list keeps it: the image of its small icon, 1 active, 2 inactive.
constexpr int kRolEstado = Qt::UserRole + 1;
// Neither value is 0, which is what a row without a stored state reads as, so such a row never
// passes for active.
constexpr int kImagenActivo = 1;
constexpr int kImagenInactivo = 2;

// Both captions put the mnemonic on the "t", so the same Alt key works whichever one is showing.
const QString kActivar = QStringLiteral("Ac&tivar");
const QString kDesactivar = QStringLiteral("Desac&tivar");

// Exceptions must not travel out through Qt's event loop, so the windows' load and button handlers
// catch them and finish here. The text is read as UTF-8.
void MostrarError(const std::exception& error)
{
    MsgInfo(QString::fromUtf8(error.what()));
}

QIcon IconoEstado(bool activo)
{
    return QApplication::style()->standardIcon(activo ? QStyle::SP_DialogApplyButton
                                                      : QStyle::SP_DialogCancelButton);
}

// The old text boxes' maximum length: it limits what the user types or pastes,
// never what the program writes into the box.
class FiltroLargo : public QObject {
public:
    FiltroLargo(int largo, QObject* padre) : QObject(padre), largo_(largo) {}

protected:
    // Returning true swallows the key and false lets the box handle it as usual. Only key presses
    // are examined, which is why text set by the program is not limited.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* linea = qobject_cast<QLineEdit*>(objeto);
        if (!linea || linea->isReadOnly())
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Room left, counting selected text as free because typing or pasting replaces it. With a
        // limit of 10, "ABCDEFGH" and "GH" selected, it is 10 - (8 - 2) = 4. It can be negative
        // when the program wrote a longer text; then no further character fits.
        const qsizetype queda = largo_ - (linea->text().size() - linea->selectedText().size());
        if (tecla->matches(QKeySequence::Paste)) {
            const QString pegado = QGuiApplication::clipboard()->text();
            if (pegado.size() <= queda)
                return false;
            // A paste that is too long is cut to the room left instead of being refused: with room
            // for 4, "123456" inserts "1234". With no room nothing is inserted, so the selection
            // stays too. The key is consumed either way, or the box would paste the whole text
            // again.
            if (queda > 0)
                linea->insert(pegado.left(queda));
            return true;
        }
        const QString texto = tecla->text();
        // Ctrl or Meta marks a shortcut, except together with Alt: AltGr arrives as Ctrl+Alt on
        // some platforms and does type characters, so those must be counted.
        const bool atajo = (tecla->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            && !(tecla->modifiers() & Qt::AltModifier);
        // Shortcuts, keys without text and control characters such as Backspace (8) or Delete
        // (0x7F) must pass even when the box is full, or the user could not correct it.
        if (texto.isEmpty() || atajo || texto.at(0).unicode() < 32 || texto.at(0).unicode() == 0x7F)
            return false;
        return texto.size() > queda;
    }

private:
    int largo_;
};

} // namespace

// ---------------------------------------------------------------- helpers

void CampoSoloLectura(QLineEdit* campo)
{
    if (!campo)
        return;
    campo->setReadOnly(true);
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::All, QPalette::Base, kColorSoloLectura);
    campo->setPalette(paleta);
}

// The box is the filter's parent, so the filter is destroyed with it. Qt calls the most recently
// installed filter first, so the installation order decides which filter sees a key before the
// others.
void LimitarLargo(QLineEdit* campo, int largo)
{
    if (campo)
        campo->installEventFilter(new FiltroLargo(largo, campo));
}

std::optional<qint64> LeerEntero(const QString& texto, double maximo)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = maximo;
    const std::optional<double> valor = formato::LeerNumero(texto, regla);
    if (!valor)
        return std::nullopt;
    // The reader returns a double. Whole numbers up to 2^53 are exact in it, so the default
    // maximum of 2147483647 converts without loss.
    return static_cast<qint64>(*valor);
}

QLineEdit* CrearCampoTexto(QWidget* padre, const QString& nombre, int largo)
{
    auto* campo = new QLineEdit(padre);
    campo->setObjectName(nombre);
    LimitarLargo(campo, largo);
    return campo;
}

// The result is only a proposal computed from what the table holds now; nothing is reserved by
// calling this.
std::optional<QString> SiguienteCodigo(const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    // No row at all is treated like a failure. An empty table queried for its largest key still
    // gives one row, holding Null, and that is the case answered with "1" below.
    if (rs.Vacio())
        return std::nullopt;
    const QString maximo = NuloACadena(rs.Campo(0));
    if (maximo.isEmpty())
        return QStringLiteral("1");
    // The key is converted to a number before adding, so "9" gives "10". The sum is done in 64
    // bits, so it cannot overflow at the top of the 32-bit range.
    return QString::number(static_cast<qint64>(formato::CEnteroLargo(formato::Val(maximo))) + 1);
}


OpcionesEstado CrearOpcionesEstado(QWidget* padre, const QString& titulo)
{
    OpcionesEstado opciones;
    opciones.fraActivo = new QGroupBox(titulo, padre);
    opciones.fraActivo->setObjectName(QStringLiteral("fraActivo"));
    auto* fila = new QHBoxLayout(opciones.fraActivo);
    const std::array<QString, 2> textos{QStringLiteral("Inactivo"), QStringLiteral("Activo")};
    // The index is the state itself, 0 inactive and 1 active. Both buttons share the group box as
    // parent, which makes Qt treat them as mutually exclusive.
    for (int i = 0; i < 2; ++i) {
        opciones.optActivo[i] = new QRadioButton(textos[i], opciones.fraActivo);
        opciones.optActivo[i]->setObjectName(QStringLiteral("optActivo_%1").arg(i));
        fila->addWidget(opciones.optActivo[i]);
    }
    return opciones;
}

// ---------------------------------------------------------------- list window

frmListaMantenimiento::frmListaMantenimiento(DefinicionLista definicion, QWidget* parent)
    : QDialog(parent)
    , def_(std::move(definicion))
{
    setObjectName(def_.nombre);
    setWindowTitle(def_.titulo);
    SinCierrePorEscape(this); // its own buttons or its close box close it
    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* vertical = new QVBoxLayout(Frame1);
    if (!def_.etiqueta.isEmpty()) {
        auto* lblLabels = new QLabel(def_.etiqueta, Frame1);
        lblLabels->setObjectName(QStringLiteral("lblLabels"));
        vertical->addWidget(lblLabels);
    }
    lvw_ = new QTreeWidget(Frame1);
    lvw_->setObjectName(def_.nombreLista);
    lvw_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw_->setRootIsDecorated(false);
    lvw_->setUniformRowHeights(true);
    vertical->addWidget(lvw_);

    auto* botones = new QHBoxLayout;
    const std::array<QString, 4> textos{QStringLiteral("&Nuevo"), QStringLiteral("&Editar"),
                                        QStringLiteral("&Borrar"), QStringLiteral("&Ver")};
    // The button's index is passed on as the detail mode, so the order of these captions must
    // match kModoNuevo to kModoVer.
    for (int i = 0; i < 4; ++i) {
        cmdEditar_[i] = new QPushButton(textos[i], Frame1);
        cmdEditar_[i]->setObjectName(QStringLiteral("cmdEditar_%1").arg(i));
        // Without this, Qt would make the buttons of a dialog press themselves on Enter while they
        // have the focus or act as its default.
        cmdEditar_[i]->setAutoDefault(false);
        botones->addWidget(cmdEditar_[i]);
        connect(cmdEditar_[i], &QPushButton::clicked, this, [this, i] { cmdEditar_Click(i); });
    }
    // Lists without a state have no activate button: cmdActivar_ stays null, and code that uses it
    // directly has to check for that.
    if (def_.conEstado) {
        cmdActivar_ = new QPushButton(kActivar, Frame1);
        cmdActivar_->setObjectName(QStringLiteral("cmdActivar"));
        cmdActivar_->setAutoDefault(false);
        botones->addWidget(cmdActivar_);
        connect(cmdActivar_, &QPushButton::clicked, this, &frmListaMantenimiento::cmdActivar_Click);
        // The caption follows the selected row, whether chosen by mouse or keys.
        connect(lvw_, &QTreeWidget::currentItemChanged, this, &frmListaMantenimiento::lvw_Click);
    }
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), Frame1);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir_->setAutoDefault(false);
    botones->addWidget(cmdSalir_);
    connect(cmdSalir_, &QPushButton::clicked, this, &QDialog::close);
    vertical->addLayout(botones);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame1);
    TamanoVentana(this, QSize(520, 380));

    if (def_.ordenarAlClic)
        connect(lvw_->header(), &QHeaderView::sectionClicked, this, &frmListaMantenimiento::lvw_ColumnClick);
    if (def_.abrirConDobleClic)
        connect(lvw_, &QTreeWidget::itemDoubleClicked, this, &frmListaMantenimiento::lvw_DblClick);
}

frmListaMantenimiento::~frmListaMantenimiento() = default;

// The load waits for the first show because it calls virtual methods of the instance, which are
// not available while this base class is being constructed. The flag is set before loading, so
// showing the window again neither repeats the load nor retries a failed one.
void frmListaMantenimiento::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (cargada_)
        return;
    cargada_ = true;
    Form_Load();
}

void frmListaMantenimiento::Form_Load()
{
    CursorEspera espera;
    try {
        // The columns must exist before the rows are written, and the buttons are set last because
        // they depend on whether any row was loaded.
        ConfigurarColumnas();
        LlenarLista();
        ManejarControles();
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmListaMantenimiento::ConfigurarColumnas()
{
    QStringList titulos;
    std::vector<float> anchos;
    std::vector<short> alineaciones;
    for (const ColumnaLista& columna : def_.columnas) {
        titulos << columna.titulo;
        anchos.push_back(columna.ancho);
        alineaciones.push_back(columna.alineacion);
    }
    // The set-up never turns the last element into a column.
    titulos << QString();
    anchos.push_back(0);
    alineaciones.push_back(kAlineacionIzquierda);
    ListAdmin().InicializarLista(lvw_, titulos, anchos, alineaciones, kVistaReporte);
}

void frmListaMantenimiento::LlenarLista()
{
    try {
        // The old rows go before the query runs, so a failed query leaves an empty list and not
        // outdated records.
        lvw_->clear();
        const std::optional<std::vector<FilaLista>> filas = LeerFilas();
        if (!filas)
            return;
        // Rows are built completely and added in one call, which spares the tree an update per
        // row. Once added, the tree owns them.
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(filas->size()));
        for (const FilaLista& fila : *filas) {
            auto* item = new QTreeWidgetItem;
            EstablecerFila(item, fila);
            items << item;
        }
        lvw_->addTopLevelItems(items);
        // Selecting the first row also raises currentItemChanged, which sets the activate caption
        // in lists with a state.
        if (lvw_->topLevelItemCount() > 0)
            Seleccionar(lvw_->topLevelItem(0));
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmListaMantenimiento::ManejarControles()
{
    // Starts at 1 so that "&Nuevo" (0) stays usable on an empty list. Everything that needs a row
    // is switched off first and back on only if there is one, so this must be called again after
    // rows are added or removed.
    for (int i = 1; i < 4; ++i)
        DeshabilitarControl(cmdEditar_[i], false);
    DeshabilitarControl(cmdActivar_, false);
    if (lvw_->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* fila = FilaSeleccionada();
    if (fila)
        lvw_->scrollToItem(fila);
    if (cmdActivar_)
        cmdActivar_->setText(FilaActiva(fila) ? kDesactivar : kActivar);
    for (int i = 1; i < 4; ++i)
        HabilitarControl(cmdEditar_[i], false);
    HabilitarControl(cmdActivar_, false);
}

void frmListaMantenimiento::lvw_Click()
{
    // Clearing the list also changes the current item, so this can run with no rows; the caption
    // is then left alone.
    if (!cmdActivar_ || lvw_->topLevelItemCount() == 0)
        return;
    cmdActivar_->setText(FilaActiva(FilaSeleccionada()) ? kDesactivar : kActivar);
}

void frmListaMantenimiento::lvw_ColumnClick(int columna)
{
    try {
        if (columna < 0 || columna >= static_cast<int>(def_.columnas.size()))
            return;
        // OrdenarListView counts columns from 1, while the header counts from 0: a click on the
        // first header passes 1 together with the sort type of def_.columnas[0].
        OrdenarListView(lvw_, static_cast<short>(columna + 1), def_.columnas[columna].tipoOrden);
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmListaMantenimiento::lvw_DblClick()
{
    if (lvw_->topLevelItemCount() == 0)
        return;
    // A double click opens the record for editing, or only for viewing when the edit button is
    // disabled.
    cmdEditar_Click(cmdEditar_[kModoEditar]->isEnabled() ? kModoEditar : kModoVer);
}

void frmListaMantenimiento::cmdEditar_Click(int Index)
{
    try {
        // The instance may refuse before any window is built. A null result from CrearDetalle is
        // also accepted and opens nothing.
        if (!PuedeAbrir(static_cast<short>(Index)))
            return;
        std::unique_ptr<frmDetalleMantenimiento> detalle = CrearDetalle(static_cast<short>(Index));
        // exec blocks until the window closes, and the window is destroyed on leaving this block.
        // Nothing is refreshed here because the detail window has already updated the list after a
        // successful save.
        if (detalle)
            detalle->exec();
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmListaMantenimiento::cmdActivar_Click()
{
    CursorEspera espera;
    try {
        QTreeWidgetItem* fila = FilaSeleccionada();
        if (!fila)
            return;
        const bool activo = FilaActiva(fila);
        const QString verbo = activo ? QStringLiteral("desactivar") : QStringLiteral("activar");
        // From here on `nuevo` is the state to be written. For an active row, activo is true, the
        // question says "desactivar" and false goes to the instance.
        const bool nuevo = !activo;
        // The instance's refusal comes before the question, so the user is not asked to confirm
        // something that will be rejected. The question itself defaults to No.
        if (!PuedeCambiarEstado(fila->text(0), nuevo))
            return;
        if (!Dialogos().PreguntaSiNo(QStringLiteral("Se procederá a ") + verbo + QStringLiteral(" a ") + fila->text(0)
                                         + QStringLiteral(". Desea continuar?"),
                                     QString(), IconoMensaje::Pregunta, RespuestaDefecto::No))
            return;
        // The row changes only after the record was written, so the list keeps showing the stored
        // state when the write fails. The current row stays the same, so no selection signal
        // arrives and the caption must be updated by hand.
        if (GrabarEstado(fila->text(0), nuevo)) {
            EstablecerEstado(fila, nuevo);
            lvw_Click();
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

// A list with a state must override this; with the base answer the activate button asks but
// changes nothing.
bool frmListaMantenimiento::GrabarEstado(const QString&, bool)
{
    return false;
}

bool frmListaMantenimiento::PuedeAbrir(short)
{
    return true;
}

bool frmListaMantenimiento::PuedeCambiarEstado(const QString&, bool)
{
    return true;
}

QTreeWidgetItem* frmListaMantenimiento::FilaSeleccionada() const
{
    if (lvw_->topLevelItemCount() == 0)
        return nullptr;
    // Without a current row the first one stands in, so a list with rows always yields a row. The
    // key loaded by the detail window and the row it changes afterwards both come from here.
    QTreeWidgetItem* actual = lvw_->currentItem();
    return actual ? actual : lvw_->topLevelItem(0);
}

bool frmListaMantenimiento::FilaActiva(const QTreeWidgetItem* fila)
{
    return fila && fila->data(0, kRolEstado).toInt() == kImagenActivo;
}

void frmListaMantenimiento::EstablecerEstado(QTreeWidgetItem* item, bool activo)
{
    // The role holds the state that FilaActiva reads and the icon is only its picture, so both are
    // set together.
    item->setData(0, kRolEstado, activo ? kImagenActivo : kImagenInactivo);
    item->setIcon(0, IconoEstado(activo));
}

void frmListaMantenimiento::EstablecerFila(QTreeWidgetItem* item, const FilaLista& fila)
{
    item->setText(0, fila.clave);
    // The key takes column 0, so subitems[0] goes to column 1. Reusing an existing row overwrites
    // only as many columns as `fila` brings.
    for (int i = 0; i < fila.subitems.size(); ++i)
        item->setText(i + 1, fila.subitems[i]);
    // In a list with a state, a row that comes without one is shown as inactive.
    if (def_.conEstado)
        EstablecerEstado(item, fila.activo.value_or(false));
}

void frmListaMantenimiento::Seleccionar(QTreeWidgetItem* item)
{
    if (!item)
        return;
    lvw_->setCurrentItem(item);
    item->setSelected(true);
    lvw_->scrollToItem(item);
}

void frmListaMantenimiento::AgregarFila(const FilaLista& fila)
{
    auto* item = new QTreeWidgetItem;
    // The row is filled before it is selected, because the selection signal reads its state for
    // the activate caption.
    EstablecerFila(item, fila);
    lvw_->addTopLevelItem(item);
    Seleccionar(item);
}

void frmListaMantenimiento::CambiarFilaSeleccionada(const FilaLista& fila)
{
    QTreeWidgetItem* item = FilaSeleccionada();
    if (!item)
        return;
    // The row is rewritten in its place, key included; it is not moved even if the new text would
    // sort elsewhere.
    EstablecerFila(item, fila);
    Seleccionar(item);
}

void frmListaMantenimiento::QuitarFilaSeleccionada()
{
    QTreeWidgetItem* item = FilaSeleccionada();
    if (!item)
        return;
    const int indice = lvw_->indexOfTopLevelItem(item);
    // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
    delete lvw_->takeTopLevelItem(indice);
    const int filas = lvw_->topLevelItemCount();
    // The row that moves up into the gap is selected, or the new last one if the end was removed.
    // With 3 rows, removing index 0 selects index 0, and removing index 2 selects min(2, 1) = 1.
    if (filas > 0)
        Seleccionar(lvw_->topLevelItem(std::min(indice, filas - 1)));
}

// ---------------------------------------------------------------- detail window

frmDetalleMantenimiento::frmDetalleMantenimiento(DefinicionDetalle definicion, short iEditar,
                                                 frmListaMantenimiento* lista, QWidget* parent)
    : QDialog(parent)
    , def_(std::move(definicion))
    , iEditar_(iEditar)
    , lista_(lista)
{
    // Only the frame and the two buttons are built here; the instance's constructor adds and
    // registers its fields afterwards. The list is kept as a plain pointer, not owned, and may be
    // null.
    setObjectName(def_.nombre);
    setWindowTitle(def_.tituloDiseno);
    marco_ = new QGroupBox(def_.tituloMarco, this);
    marco_->setObjectName(def_.nombreMarco);

    cmdEstandar_[0] = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdEstandar_[1] = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdEstandar_[i]->setObjectName(QStringLiteral("cmdEstandar_%1").arg(i));
        botones->addWidget(cmdEstandar_[i]);
        connect(cmdEstandar_[i], &QPushButton::clicked, this, [this, i] { cmdEstandar_Click(i); });
    }
    cmdEstandar_[0]->setDefault(true); // Enter
    if (!def_.escapeCancela)
        SinCierrePorEscape(this);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(marco_);
    principal->addLayout(botones);
}

frmDetalleMantenimiento::~frmDetalleMantenimiento() = default;

// The order of the Registrar calls is kept in campos_ and decides both the tab order and which
// control gets the first focus. The type stored with each control decides how BloquearControles
// treats it.
void frmDetalleMantenimiento::RegistrarClave(QWidget* campo)
{
    clave_ = campo;
    campos_.push_back({campo, Campo::Tipo::Clave});
}

void frmDetalleMantenimiento::RegistrarCampo(QWidget* campo, bool conTodo)
{
    campos_.push_back({campo, conTodo ? Campo::Tipo::Dato : Campo::Tipo::DatoLibre});
}

void frmDetalleMantenimiento::RegistrarOpcion(QWidget* opcion)
{
    campos_.push_back({opcion, Campo::Tipo::Opcion});
}

// As in the list window, loading waits for the first show, when the instance is fully built and
// its fields are registered.
void frmDetalleMantenimiento::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (cargado_)
        return;
    cargado_ = true;
    Form_Load();
}

void frmDetalleMantenimiento::Form_Load()
{
    {
        // The inner block ends the wait cursor before the focus moves. Tab order and focus are set
        // even if the load failed, and they come after it because the focus search skips the
        // controls the mode has disabled.
        CursorEspera espera;
        try {
            ConfigurarModo();
        } catch (const std::exception& error) {
            MostrarError(error);
        }
    }
    OrdenarTabulacion();
    EnfocarPrimerControl();
}

void frmDetalleMantenimiento::ConfigurarModo()
{
    // Also guards the index into `titulos`. A mode outside the range loads nothing, and the accept
    // button will save nothing for it either.
    if (iEditar_ < kModoNuevo || iEditar_ > kModoVer)
        return;
    setWindowTitle(def_.titulos[static_cast<size_t>(iEditar_)]);
    if (iEditar_ == kModoNuevo) {
        ValoresIniciales();
        return;
    }
    // The record is loaded first and locked afterwards. Editing locks only the key, so the
    // record's identity cannot change; deleting and viewing lock the data as well.
    CargarRegistro(ClaveSeleccionada());
    BloquearControles(iEditar_ != kModoEditar);
}

QString frmDetalleMantenimiento::ClaveSeleccionada() const
{
    const QTreeWidgetItem* fila = lista_ ? lista_->FilaSeleccionada() : nullptr;
    // Opened without a list, or on an empty one, the key is a null text, and CargarRegistro must
    // cope with that.
    return fila ? fila->text(0) : QString();
}

void frmDetalleMantenimiento::BloquearControles(bool bTodo)
{
    for (const Campo& campo : campos_) {
        switch (campo.tipo) {
        case Campo::Tipo::Clave:
            DeshabilitarControl(campo.control, true);
            break;
        case Campo::Tipo::Dato:
            if (bTodo)
                DeshabilitarControl(campo.control, true);
            break;
        case Campo::Tipo::Opcion:
            if (bTodo)
                DeshabilitarControl(campo.control, false);
            break;
        // These fields stay editable even in the delete and view modes.
        case Campo::Tipo::DatoLibre:
            break;
        }
    }
}

void frmDetalleMantenimiento::OrdenarTabulacion()
{
    std::vector<QWidget*> orden;
    for (const Campo& campo : campos_)
        orden.push_back(campo.control);
    orden.push_back(cmdEstandar_[0]);
    orden.push_back(cmdEstandar_[1]);
    // Qt links tab stops in pairs, so each control is chained to the next. With fields A and B the
    // chain is A, B, "&Aceptar", "&Cancelar".
    for (size_t i = 0; i + 1 < orden.size(); ++i)
        QWidget::setTabOrder(orden[i], orden[i + 1]);
}

void frmDetalleMantenimiento::EnfocarPrimerControl()
{
    std::vector<QWidget*> orden;
    for (const Campo& campo : campos_)
        orden.push_back(campo.control);
    orden.push_back(cmdEstandar_[0]);
    orden.push_back(cmdEstandar_[1]);
    for (QWidget* control : orden) {
        // Takes the first control the user could reach with Tab. isVisibleTo is relative to this
        // window, so it also rules out controls hidden by the instance. When no field qualifies,
        // the focus goes to a button.
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(this)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void frmDetalleMantenimiento::cmdEstandar_Click(int Index)
{
    CursorEspera espera;
    try {
        if (Index == 1) {
            // done is called and not reject, because reject is overridden to come back to this
            // method and would recurse without end.
            done(QDialog::Rejected);
            return;
        }
        if (Index != 0)
            return;
        // In view mode accepting only closes the window, and the result is Rejected because
        // nothing was saved.
        if (iEditar_ == kModoVer) {
            done(QDialog::Rejected);
            return;
        }
        if (iEditar_ < kModoNuevo || iEditar_ > kModoBorrar)
            return;
        // A failed check leaves the window open with the user's entries intact.
        if (!ValidarDatos())
            return;
        if (GrabarDatos()) {
            // Set as soon as the write has succeeded, so Grabado stays true even if updating the
            // list throws.
            grabado_ = true;
            ActualizarLista();
            if (lista_) {
                // The number of rows may have changed: the first record added enables the row
                // buttons, and the last one deleted disables them.
                lista_->ManejarControles();
                if (lista_->TieneEstado())
                    lista_->lvw_Click();
            }
            // A failed save closes the window only if the definition asks for it; otherwise it
            // stays open so the user can try again.
            done(QDialog::Accepted);
        } else if (def_.cerrarTrasFallo) {
            done(QDialog::Rejected);
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmDetalleMantenimiento::reject()
{
    // The close box, and Escape where it is the window's cancel key, are "&Cancelar".
    cmdEstandar_Click(1);
}

void frmDetalleMantenimiento::ActualizarLista()
{
    if (!lista_)
        return;
    // The window is opened modal from the list, so the selected row is still the one whose record
    // was loaded. New and edited rows are rebuilt from the fields, so the instance's FilaDeCampos
    // must give the columns in the same order as LeerFilas; deleting needs no field values.
    switch (iEditar_) {
    case kModoNuevo:
        lista_->AgregarFila(FilaDeCampos());
        break;
    case kModoEditar:
        lista_->CambiarFilaSeleccionada(FilaDeCampos());
        break;
    case kModoBorrar:
        lista_->QuitarFilaSeleccionada();
        break;
    default:
        break;
    }
}

} // namespace teskpos
