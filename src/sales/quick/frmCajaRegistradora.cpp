/*
 * Runs the quick sales dialog, from the first product key to the recorded ticket or the move to
 * the full screen. Key presses reach an event filter before the focused control; shortcuts and
 * button clicks then meet in one command handler that acts by key number. The product keys append
 * lines to the open sale, the quantity box edits the last of them, and the totals are worked out
 * again from the lines. The card check fills the holder's name, site and points, which must be
 * forgotten together when the card changes. Recording works on a copy of the sale and clears the
 * screen only when the sale was recorded.
 */
#include "sales/quick/frmCajaRegistradora.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "core/conciliacion.h"
#include "core/arranque.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "mainwin/ventanas.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/quick/frmRetiro.h"
#include "sales/quick/frmVuelto.h"
#include "sales/quick/registro_venta.h"

namespace teskpos {

namespace {

const QString kFechaInvalida =
    QStringLiteral("La fecha del sistema es anterior a la fecha de la última operación registrada. Verifique la fecha del sistema.");

// Holds the opener of the full sales screen. The function-local static is built on first use, so
// it can be set at any point of the start-up, and it stays empty until EstablecerPantallaFull
// fills it; cmdCambio_Click tests for that.
std::function<void(const TraspasoVentaFull&)>& PantallaFull()
{
    static std::function<void(const TraspasoVentaFull&)> abrir;
    return abrir;
}

// The size of the sale kind's display once a kind is chosen.
constexpr int kPuntosTipoVenta = 18;

QLabel* Visor(QWidget* padre, const QString& nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    // A QLabel does not paint its own background unless this is on; without it the black Window
    // colour set below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(0, 255, 0));
    l->setPalette(p);
    QFont f(QStringLiteral("Courier New"), 14);
    f.setStyleHint(QFont::TypeWriter);
    l->setFont(f);
    l->setMinimumWidth(300);
    ReservarUnaLinea(l, f);
    return l;
}

} // namespace

// Replaces whatever opener was set before. Passing an empty function makes the hand-over
// unavailable again, and the sale then stays on the quick screen.
void EstablecerPantallaFull(std::function<void(const TraspasoVentaFull&)> abrir)
{
    PantallaFull() = std::move(abrir);
}

// Modal: the call returns when the dialog closes, and the dialog dies with this scope. During a
// hand-over the opener of the full screen is called from inside this exec(), so it runs before the
// call returns.
void MostrarCajaRegistradora(QWidget* padre)
{
    frmCajaRegistradora w(padre);
    w.exec();
}

// Puts the screen behind the shared window table, so that callers open it through Ventanas()
// without including this dialog.
void RegistrarCajaRapida()
{
    Ventanas().CajaRegistradora = [](QWidget* padre) { MostrarCajaRegistradora(padre); };
    // The points its sales earn reach the customer database while the program runs.
    RegistrarEnvioPuntos();
}

// Builds the whole window in code. The order matters at the end: the event filters go on after the
// last child exists, because findChildren sees just the widgets already created, and Form_Load
// comes last because it fills the keys and the combo made here. The object names are what
// TextoEtiqueta searches by.
frmCajaRegistradora::frmCajaRegistradora(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCajaRegistradora"));
    setWindowTitle(QStringLiteral("Caja Registradora"));
    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("fraPrincipal"));
    auto* capa = new QVBoxLayout(marco);

    // The four display labels.
    lblProducto_ = Visor(marco, QStringLiteral("lblProducto"));
    lblSubtotal_ = Visor(marco, QStringLiteral("lblSubtotal"));
    lblTotal_ = Visor(marco, QStringLiteral("lblTotal"));
    lblTipo_ = Visor(marco, QStringLiteral("lblTipo"));
    // The sale kind is shown larger once it is chosen (TipoVenta): its row is as
    // tall as that from the start.
    QFont tipoElegido = lblTipo_->font();
    tipoElegido.setPointSize(kPuntosTipoVenta);
    ReservarUnaLinea(lblTipo_, tipoElegido);
    auto* visores = new QGridLayout;
    visores->addWidget(lblProducto_, 0, 0);
    visores->addWidget(lblSubtotal_, 0, 1);
    visores->addWidget(lblTotal_, 1, 0);
    visores->addWidget(lblTipo_, 1, 1);
    capa->addLayout(visores);

    // The customer boxes and the quantity.
    auto* cliente = new QGridLayout;
    // Adds a caption and its box in two neighbouring cells, so a second box in the same row starts
    // at column 2. A length of 0 leaves Qt's default limit, as for the customer's name. The
    // caption is the buddy of the box, so its & letter moves the focus there.
    auto caja = [&](const QString& nombre, const QString& titulo, int fila, int columna, int largo) {
        auto* t = new QLineEdit(marco);
        t->setObjectName(nombre);
        if (largo > 0)
            t->setMaxLength(largo);
        auto* l = new QLabel(titulo, marco);
        l->setBuddy(t);
        cliente->addWidget(l, fila, columna);
        cliente->addWidget(t, fila, columna + 1);
        return t;
    };
    txtTarjeta_ = caja(QStringLiteral("txtTarjeta"), QStringLiteral("C&liente :"), 0, 0, 8);
    txtTarjeta_->setToolTip(QStringLiteral("CTRL+B: Buscar Cliente"));
    txtCliente_ = caja(QStringLiteral("txtCliente"), QStringLiteral("&Nombre :"), 0, 2, 0);
    txtRUC_ = caja(QStringLiteral("txtRUC"), QStringLiteral("&RUC:"), 1, 0, 11);
    txtLocal_ = caja(QStringLiteral("txtLocal"), QStringLiteral("Sitio:"), 1, 2, 1);
    lblLocal_ = new QLabel(QStringLiteral("&Local :"), marco);
    lblLocal_->setObjectName(QStringLiteral("lblLocal"));
    dcbLocal_ = new QComboBox(marco);
    dcbLocal_->setObjectName(QStringLiteral("dcbLocal"));
    lblLocal_->setBuddy(dcbLocal_);
    cliente->addWidget(lblLocal_, 2, 0);
    cliente->addWidget(dcbLocal_, 2, 1);
    txtCantidad_ = caja(QStringLiteral("txtCantidad"), QStringLiteral("Cantidad:"), 2, 2, 3);
    txtCantidad_->setAlignment(Qt::AlignRight);
    // There is no line to edit until a product is keyed; CapturaDatosProducto enables the box.
    txtCantidad_->setEnabled(false);
    capa->addLayout(cliente);

    // The 24 product keys, four rows of six, with their shortcut under each.
    auto* teclas = new QGridLayout;
    for (int k = 1; k <= 24; ++k) {
        auto* b = new QPushButton(marco);
        b->setObjectName(QStringLiteral("cmdTecla_%1").arg(k));
        b->setMinimumSize(110, 48);
        // Push buttons inside a QDialog are auto-default unless told otherwise, which lets Enter
        // press them. Enter has its own meaning in the boxes of this screen.
        b->setAutoDefault(false);
        // The button is stored under its key number, the same number cmdTecla_Click receives. The
        // command keys 41 to 46 share this array.
        cmdTecla_[static_cast<size_t>(k)] = b;
        // Each row of keys takes two grid rows, the button and its shortcut below. Key 8 gives row
        // 7 / 6 = 1 and column 7 % 6 = 1, so its button lands in grid row 2 and its caption in
        // grid row 3.
        const int fila = (k - 1) / 6;
        const int columna = (k - 1) % 6;
        teclas->addWidget(b, fila * 2, columna);
        const QString atajo = k <= 12 ? QStringLiteral("F%1").arg(k) : QStringLiteral("SHFT+F%1").arg(k - 12);
        auto* l = new QLabel(atajo, marco);
        l->setAlignment(Qt::AlignCenter);
        teclas->addWidget(l, fila * 2 + 1, columna);
        connect(b, &QPushButton::clicked, this, [this, k] { cmdTecla_Click(k); });
    }
    capa->addLayout(teclas);

    // The command keys.
    auto* comandos = new QGridLayout;
    const struct {
        int indice;
        const char* titulo;
        const char* atajo;
    } cmds[] = {{41, "BorraAC/TC", "CTRL+Z"}, {42, "Impr. Tickt", ""},      {43, "AC/TC", "CTRL+ENTER"},
                {44, "Tipo Venta", "CTRL+A"}, {45, "Anula TRANS", "CTRL+S"}, {46, "PAGO", "CTRL+X"}};
    int columna = 0;
    for (const auto& c : cmds) {
        auto* b = new QPushButton(QString::fromUtf8(c.titulo), marco);
        b->setObjectName(QStringLiteral("cmdTecla_%1").arg(c.indice));
        b->setAutoDefault(false);
        cmdTecla_[static_cast<size_t>(c.indice)] = b;
        comandos->addWidget(b, 0, columna);
        comandos->addWidget(new QLabel(QString::fromUtf8(c.atajo), marco), 1, columna);
        // The number is copied into the lambda; a reference to the loop variable would dangle once
        // the loop ends.
        connect(b, &QPushButton::clicked, this, [this, i = c.indice] { cmdTecla_Click(i); });
        ++columna;
    }
    cmdSalir_ = new QPushButton(QStringLiteral("Salir"), marco);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir_->setAutoDefault(false);
    comandos->addWidget(cmdSalir_, 0, columna);
    // The increment after use moves on to the column of the arrow button added next.
    comandos->addWidget(new QLabel(QStringLiteral("ALT+F4"), marco), 1, columna++);
    connect(cmdSalir_, &QPushButton::clicked, this, &QDialog::reject);
    cmdCambio_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), marco);
    cmdCambio_->setObjectName(QStringLiteral("cmdCambio"));
    cmdCambio_->setToolTip(QStringLiteral("Ir a Caja Registradora (Versión Full)"));
    cmdCambio_->setAutoDefault(false);
    comandos->addWidget(cmdCambio_, 0, columna);
    comandos->addWidget(new QLabel(QStringLiteral("SPACE"), marco), 1, columna);
    connect(cmdCambio_, &QPushButton::clicked, this, &frmCajaRegistradora::cmdCambio_Click);
    capa->addLayout(comandos);

    // The stretches on all four sides keep the frame centred at its own size when the dialog is
    // larger.
    auto* fuera = new QVBoxLayout(this);
    fuera->addStretch();
    auto* centro = new QHBoxLayout;
    centro->addStretch();
    centro->addWidget(marco);
    centro->addStretch();
    fuera->addLayout(centro);
    fuera->addStretch();

    // Key filters of the boxes.
    FiltroTeclas::Instalar(txtCantidad_, {4});
    FiltroTeclas::Instalar(txtTarjeta_, {4});
    FiltroTeclas::Instalar(txtRUC_, {4});
    // Reacts to a site picked by the user. Code that sets the combo goes through SeleccionarLocal
    // or a signal blocker, so that this lookup does not run.
    connect(dcbLocal_, &QComboBox::currentIndexChanged, this, [this] { BuscaClienteLocal(LocalSeleccionado()); });
    // A card typed over the one checked is another card: its holder is not known
    // until it is checked (the name a check wrote goes with it).
    connect(txtTarjeta_, &QLineEdit::textEdited, this, [this] {
        OlvidarTitular();
        if (!txtCliente_->isEnabled())
            txtCliente_->clear();
    });

    // The screen sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    Form_Load();
}

// Reads a shown text by object name, trying labels, then boxes, then buttons; an unknown name
// gives an empty string. Renaming a widget in the constructor changes what can be found here.
QString frmCajaRegistradora::TextoEtiqueta(const QString& nombre) const
{
    if (auto* l = findChild<QLabel*>(nombre))
        return l->text();
    if (auto* t = findChild<QLineEdit*>(nombre))
        return t->text();
    if (auto* b = findChild<QPushButton*>(nombre))
        return b->text();
    return {};
}

// True when the system date is accepted. Otherwise it shows the message, asks for the program to
// end and returns false, so that a caller stops at once if control comes back to it.
bool frmCajaRegistradora::GuardiaFecha(bool bEnComando)
{
    if (ValidarFechaSistema())
        return true;
    Dialogos().Mensaje(bEnComando ? kFechaInvalida + QStringLiteral("\nEl sistema se cerrara!!!") : kFechaInvalida,
                       IconoMensaje::Informacion, QStringLiteral("Mensaje"));
    TerminarPrograma(1);
    return false;
}

// Loads the screen in steps, each of which can stop it. cargaCompleta_ becomes true only after the
// last one, so an early return leaves it untouched.
void frmCajaRegistradora::Form_Load()
{
    CursorEspera espera;
    if (!GuardiaFecha(false))
        return;
    SeleccionarImpresora(Estado().kPAR_IMPRESORA);
    TeclasProducto teclas;
    const bool teclasLeidas = CargarTeclas(teclas);
    // Runs even when the read failed: the captions are then blank and the codes 0, which
    // CapturaProducto refuses with its message about an unassigned key.
    for (int k = 1; k <= 24; ++k) {
        cmdTecla_[static_cast<size_t>(k)]->setText(teclas[static_cast<size_t>(k)].sCaption);
        aProductoTecla_[static_cast<size_t>(k)] = teclas[static_cast<size_t>(k)].nProdCode;
    }
    if (!teclasLeidas)
        return;
    bVentaAbierta_ = false;
    iTipoVenta_ = kVentaConVuelto;
    {
        // Adding the first item to an empty combo makes it current and emits the change signal,
        // which would start a holder lookup. The blocker covers the fill and the reset to no
        // selection.
        const QSignalBlocker sinAvisos(dcbLocal_);
        for (const auto& [id, nombre] : LeerLocales())
            dcbLocal_->addItem(nombre, id);
        dcbLocal_->setCurrentIndex(-1);
    }
    if (!CargarReglaPunto(true))
        return;
    cargaCompleta_ = true;
}

// ------------------------------------------------------------------ keys

bool frmCajaRegistradora::eventFilter(QObject* objeto, QEvent* evento)
{
    // The screen's shortcuts are tried first, and returning true keeps the key from the focused
    // control. That is why Ctrl+C, Ctrl+A, Ctrl+X and Ctrl+Z act as screen commands and do not
    // edit the text of a box.
    if (evento->type() == QEvent::KeyPress && isVisible()) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (TeclaPantalla(tecla))
            return true;
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (enter && tecla->modifiers() == Qt::NoModifier) {
            // Enter applies the quantity without leaving the box, through the same routine as
            // losing the focus.
            if (objeto == txtCantidad_) {
                txtCantidad_LostFocus();
                return true;
            }
            if (objeto == txtTarjeta_) {
                BuscaTarjeta();
                return true;
            }
            if (objeto == txtLocal_) {
                // Enter in the site box repeats the card check, but only for site 1 or 2. With any
                // other content the key is still consumed.
                const QString t = txtLocal_->text().trimmed();
                if (t == QLatin1String("1") || t == QLatin1String("2"))
                    BuscaTarjeta();
                return true;
            }
        }
        // Drops printable characters other than 1, 2 and the blank. Keys without text, such as the
        // arrows, and control characters such as Tab are not printable and pass through.
        if (objeto == txtLocal_ && !tecla->text().isEmpty() && tecla->modifiers() == Qt::NoModifier) {
            const QChar c = tecla->text().front();
            if (c != QLatin1Char('1') && c != QLatin1Char('2') && c != QLatin1Char(' ') && tecla->key() != Qt::Key_Backspace
                && c.isPrint())
                return true;
        }
    } else if (evento->type() == QEvent::FocusIn) {
        // The state of the arrow button decides what Space does. While the name box has the focus
        // the button is disabled, so Space types a blank there; on leaving that box, or on
        // entering the quantity box, Space hands the sale over again.
        if (objeto == txtCantidad_)
            cmdCambio_->setEnabled(true);
        else if (objeto == txtCliente_)
            cmdCambio_->setEnabled(false);
        // Queued so that it runs after the event that gave the focus: with a mouse click, the
        // press that follows would place the cursor and drop a selection made right here.
        if (objeto == txtTarjeta_)
            QMetaObject::invokeMethod(txtTarjeta_, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (evento->type() == QEvent::FocusOut) {
        if (objeto == txtCliente_)
            cmdCambio_->setEnabled(true);
        // cmdCambio_Click has already applied the quantity when it sets cerrando_, so the focus
        // lost while the window closes must not apply it, or show its message, a second time.
        if (objeto == txtCantidad_ && !cerrando_)
            txtCantidad_LostFocus();
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCajaRegistradora::keyPressEvent(QKeyEvent* evento)
{
    // A key the table does not list does nothing here: not even the dialog's own
    // Escape, which would drop the sale being keyed. The window closes only with
    // "Salir" and Alt+F4.
    TeclaPantalla(evento);
}

// Maps a key to a command and returns true when the key is used up. It is called from the event
// filter and again from keyPressEvent, for keys that reach the dialog itself.
bool frmCajaRegistradora::TeclaPantalla(QKeyEvent* evento)
{
    // Masks out the other modifiers, the keypad flag among them, so that Ctrl with the keypad's
    // Enter counts as plain Ctrl.
    const Qt::KeyboardModifiers mod = evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = evento->key();
    // F1 to F12 give keys 1 to 12 and, with Shift below, keys 13 to 24: F3 is key 3 and Shift+F3
    // is 2 + 13 = key 15.
    if (mod == Qt::NoModifier && k >= Qt::Key_F1 && k <= Qt::Key_F12) {
        cmdTecla_Click(k - Qt::Key_F1 + 1);
        return true;
    }
    if (mod == Qt::ShiftModifier && k >= Qt::Key_F1 && k <= Qt::Key_F12) {
        cmdTecla_Click(k - Qt::Key_F1 + 13);
        return true;
    }
    if (mod == Qt::NoModifier && k == Qt::Key_Space) {
        if (!cmdCambio_->isEnabled())
            return false; // the name box types its blank
        cmdCambio_Click();
        return true;
    }
    if (mod == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_Z: EnfocarYEjecutar(41); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: EnfocarYEjecutar(43); return true;
        case Qt::Key_A: EnfocarYEjecutar(44); return true;
        case Qt::Key_S: EnfocarYEjecutar(45); return true;
        case Qt::Key_X: EnfocarYEjecutar(46); return true;
        case Qt::Key_L: txtTarjeta_->setFocus(); return true;
        case Qt::Key_R: txtRUC_->setFocus(); return true;
        case Qt::Key_C:
            txtCantidad_->setFocus();
            txtCantidad_->selectAll();
            return true;
        default: return false;
        }
    }
    if (mod == Qt::AltModifier && k == Qt::Key_F4) {
        reject();
        return true;
    }
    return false;
}

// Runs a command key from its shortcut. cmdTecla_Click does not refuse a disabled key itself, so
// this test is what keeps Ctrl+S and Ctrl+X from acting while a sale is open.
void frmCajaRegistradora::EnfocarYEjecutar(int indice)
{
    QPushButton* b = cmdTecla_[static_cast<size_t>(indice)];
    if (!b->isEnabled())
        return; // a disabled key cannot take the focus: its shortcut does nothing
    b->setFocus();
    cmdTecla_Click(indice);
}

// ------------------------------------------------------------------ commands

void frmCajaRegistradora::cmdTecla_Click(int indice)
{
    // The date is checked again before each command, product keys included, since it may change
    // while the window stays open.
    if (!GuardiaFecha(true))
        return;
    QPushButton* b = cmdTecla_[static_cast<size_t>(indice)];
    if (b && b->isEnabled() && !b->hasFocus())
        b->setFocus(); // ends an edit of the quantity box (its leave handling runs first)
    if (indice >= 1 && indice <= 24) {
        // Counts key presses, not lines: a key without a product counts too. Cancelling the sale
        // or starting its recording sets it back to 0.
        ++nTeclasPulsadas_;
        CapturaDatosProducto(aProductoTecla_[static_cast<size_t>(indice)]);
        return;
    }
    switch (indice) {
    case 41: CancelarACTC(); break;
    case 42:
        if (SolicitarAutorizacion(acceso, this)) {
            // The window table entry may be empty; calling an empty std::function would throw,
            // hence the test.
            if (Ventanas().Reimpresion)
                Ventanas().Reimpresion(this, txtLocal_->text().trimmed());
            else
                OpcionNoDisponible(QStringLiteral("Impr. Tickt"));
        }
        break;
    case 43:
        // Nothing happens without an open sale. ValidaRUC comes second, so its message does not
        // appear when there is nothing to record.
        if (bVentaAbierta_ && ValidaRUC(txtRUC_->text()))
            RegistrarVenta();
        break;
    case 44:
        if (bVentaAbierta_)
            TipoVenta();
        break;
    case 45: AnularTransaccion(); break;
    case 46: Pago(); break;
    default: break;
    }
}

void frmCajaRegistradora::CapturaDatosProducto(qint64 codigo)
{
    // The key that starts a sale, on a desk left closed under the screen: refused
    // before anything is keyed.
    if (!bVentaAbierta_ && !RevisarCajaAbierta())
        return;
    // The product and the quantity of the line before are both checked before anything changes, so
    // a refusal leaves the lines, the total and the display as they were.
    const std::optional<ProductoVenta> producto = CapturaProducto(codigo);
    if (!producto) {
        lineaActual_ = false;
        return;
    }
    std::optional<qint64> cantidadActual;
    if (bVentaAbierta_) {
        cantidadActual = LeerCantidad(txtCantidad_->text());
        if (!cantidadActual) {
            Dialogos().Mensaje(kMensajeCantidadNoValida, IconoMensaje::Ninguno);
            return; // the current line keeps its quantity; no line is added
        }
    }
    lblProducto_->setText(TextoProducto(producto->sProdDescCrta, producto->linea.nPrecioUnit));
    precioMostrado_ = producto->linea.nPrecioUnit;
    // Enabled before the focus is asked for, because a disabled widget cannot take it.
    txtCantidad_->setEnabled(true);
    txtCantidad_->setFocus();
    if (!bVentaAbierta_) {
        bVentaAbierta_ = true;
        // Anula TRANS and PAGO stay disabled while the sale is open; CancelarACTC and
        // LimpiarTrasGrabar enable them again.
        cmdTecla_[45]->setEnabled(false);
        cmdTecla_[46]->setEnabled(false);
        // CancelarACTC leaves the lines of the cancelled sale in place; without this they would be
        // added to the new one.
        aLineas_.clear();
        iTotalVenta = 0;
        txtCantidad_->setText(QStringLiteral("1"));
        iTipoVenta_ = kVentaConVuelto;
        lblTipo_->setText(EtiquetaTipoVenta(iTipoVenta_));
        // The back office is asked for the desk's highest number while the sale
        // is keyed, so that the recording does not wait for it.
        PrepararVentaRapida(Estado().psCaja);
    } else {
        // The box still shows the quantity of the line before, so that is stored before the box
        // goes back to 1. With a first product at 2.50, 3 typed in the box and then a key at 4.00,
        // the first line gets 3, the new one 1, and the total is 7.50 + 4.00 = 11.50.
        // cantidadActual has a value only on this branch.
        if (!aLineas_.empty())
            aLineas_.back().nCantidad = *cantidadActual;
        txtCantidad_->setText(QStringLiteral("1"));
    }
    LineaVenta linea = producto->linea;
    linea.nCantidad = 1;
    aLineas_.push_back(linea);
    lineaActual_ = true;
    // The subtotal covers the new line alone; the total below covers all the lines.
    lblSubtotal_->setText(TextoSubtotal(static_cast<double>(linea.nCantidad) * linea.nPrecioUnit));
    TotalVenta();
    lblTotal_->setText(TextoTotal(iTotalVenta));
    txtCantidad_->setFocus();
    txtCantidad_->selectAll();
}

// Applies the quantity box: on leaving it, on Enter in it and before a hand-over. A blank box
// counts as 0. With a price of 2.50, typing 4 gives a subtotal of 10 and stores 4 in the current
// line before the total is worked out.
void frmCajaRegistradora::txtCantidad_LostFocus()
{
    if (txtCantidad_->text().trimmed().isEmpty())
        txtCantidad_->setText(QStringLiteral("0"));
    // The box edits the current line: the last one added, while the last product
    // key added one.
    const bool bLinea = lineaActual_ && !aLineas_.empty();
    const std::optional<qint64> q = LeerCantidad(txtCantidad_->text());
    if (!q) {
        // Refused: the box shows again what the line holds.
        Dialogos().Mensaje(kMensajeCantidadNoValida, IconoMensaje::Ninguno);
        txtCantidad_->setText(bLinea ? QString::number(aLineas_.back().nCantidad) : QStringLiteral("0"));
        return;
    }
    // Without a product on the display the price counts as 0, so a quantity left behind after a
    // cancelled sale gives no amount.
    lblSubtotal_->setText(
        TextoSubtotal(static_cast<double>(*q) * (lblProducto_->text().isEmpty() ? 0 : precioMostrado_)));
    if (bLinea)
        aLineas_.back().nCantidad = *q;
    TotalVenta_actual();
    lblTotal_->setText(TextoTotal(iTotalVenta));
}

// Adds up from zero each time instead of adjusting the old total, because quantities are changed
// in place in the lines.
void frmCajaRegistradora::TotalVenta()
{
    iTotalVenta = 0;
    for (const LineaVenta& l : aLineas_)
        iTotalVenta += static_cast<double>(l.nCantidad) * l.nPrecioUnit;
}

void frmCajaRegistradora::TotalVenta_actual()
{
    // The lines of a cancelled sale stay until the next sale opens, but they are no
    // sale's: with no sale open the total is 0.
    if (bVentaAbierta_)
        TotalVenta();
    else
        iTotalVenta = 0;
}

void frmCajaRegistradora::TipoVenta()
{
    QFont f = lblTipo_->font();
    f.setPointSize(kPuntosTipoVenta);
    lblTipo_->setFont(f);
    const auto cambio = SiguienteTipoVenta(iTipoVenta_, Estado().pnTipoCambio);
    if (!cambio)
        return;
    // This only warns: the kind still changes below, to the fall-back that SiguienteTipoVenta
    // returned.
    if (cambio->sinTasa)
        Dialogos().Mensaje(QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio"), IconoMensaje::Ninguno);
    iTipoVenta_ = cambio->nuevo;
    lblTipo_->setText(cambio->etiqueta);
    HabilitarControl(txtRUC_, true);
}

// Drops the sale on the screen but keeps aLineas_ and the site. Closing the sale makes
// TotalVenta_actual give 0, and clearing lineaActual_ keeps a later edit of the box from writing
// into the old lines.
void frmCajaRegistradora::CancelarACTC()
{
    // clear() does not emit textEdited, so the handler that forgets the holder does not run;
    // OlvidarTitular is called for it at the end.
    for (QLineEdit* t : {txtTarjeta_, txtCliente_, txtRUC_, txtCantidad_})
        t->clear();
    for (QLabel* l : {lblProducto_, lblTipo_, lblSubtotal_, lblTotal_})
        l->clear();
    precioMostrado_ = 0;
    bVentaAbierta_ = false;
    cmdTecla_[45]->setEnabled(true);
    cmdTecla_[46]->setEnabled(true);
    iTipoVenta_ = kVentaConVuelto;
    nTeclasPulsadas_ = 0;
    lineaActual_ = false;
    OlvidarTitular();
}

void frmCajaRegistradora::AnularTransaccion()
{
    if (Ventanas().AnulaTransaccion)
        Ventanas().AnulaTransaccion(this);
    else
        OpcionNoDisponible(QStringLiteral("Anula TRANS"));
}

// A payment needs an open desk just as a sale does, so the desk is checked before the dialog
// appears.
void frmCajaRegistradora::Pago()
{
    if (!RevisarCajaAbierta())
        return;
    frmPago::Mostrar(this);
}

// ------------------------------------------------------------------ customer

int frmCajaRegistradora::LocalSeleccionado() const
{
    // The item data is the site's id stored by Form_Load, not its position in the list; -1 means
    // that no site is selected.
    return dcbLocal_->currentIndex() < 0 ? -1 : dcbLocal_->currentData().toInt();
}

// findData gives -1 for an id that is not in the list, and index -1 selects nothing, so
// SeleccionarLocal(-1) is the way to clear the combo.
void frmCajaRegistradora::SeleccionarLocal(int idLocal)
{
    // Set in code: the combo's own change handling does not run.
    const QSignalBlocker sinAvisos(dcbLocal_);
    dcbLocal_->setCurrentIndex(dcbLocal_->findData(idLocal));
}

// Name and points belong to the same holder and are both sent with the sale; clearing one alone
// could mix two customers. The name box is left to the caller.
void frmCajaRegistradora::OlvidarTitular()
{
    sNombreCliente.clear();
    puntosLeidos_.reset();
}

void frmCajaRegistradora::LeerPuntosTitular(const QString& tarjeta, const QString& sitio)
{
    // Without its site a card names no holder: nothing to ask.
    if (sitio.isEmpty())
        return;
    // The points are kept with the card and site they were read for, and RegistrarVenta passes all
    // three on.
    puntosLeidos_ = VentaRapida::PuntosLeidos{tarjeta, sitio, ObtenerPuntosTarjeta(tarjeta, sitio)};
}

// Checks the card in the box and fills in its holder. One match is taken directly, two go to a
// list to choose from, and none clears the boxes and lets a name be typed.
void frmCajaRegistradora::BuscaTarjeta()
{
    if (frmBusquedaArticulos::Visible())
        return;
    // Whatever the check finds, the holder of an earlier check is not this card's.
    OlvidarTitular();
    if (txtTarjeta_->text().trimmed().isEmpty()) {
        txtCliente_->clear();
        SeleccionarLocal(-1);
        return;
    }
    const QString tarjeta = NormalizarTarjeta(txtTarjeta_->text());
    const int sitio = static_cast<int>(formato::Val(txtLocal_->text()));
    // The all-zero card opens the name box for typing and empties the card box. With no card in
    // the box, RegistrarVenta sends no holder name, just the typed one.
    if (tarjeta == QLatin1String("00000000")) {
        txtCliente_->setEnabled(true);
        txtCliente_->clear();
        txtTarjeta_->clear();
        return;
    }
    txtTarjeta_->setText(tarjeta);
    const auto clientes = BuscarTarjetaCliente(tarjeta, sitio);
    // The customer database could not be asked: the card number stays in its box so that the check
    // can be repeated, while the earlier holder is already forgotten.
    if (!clientes)
        return;
    if (clientes->size() == 1) {
        const ClienteDeTarjeta& c = clientes->front();
        // The box shows the card number before the name, while sNombreCliente keeps the name
        // alone; RegistrarVenta sends each in its own field. Disabling the box marks the name as
        // written by a check.
        txtCliente_->setText(tarjeta + QStringLiteral(" - ") + c.sClieApel + QLatin1Char(' ') + c.sClieName);
        sNombreCliente = c.sClieApel + QLatin1Char(' ') + c.sClieName;
        txtCliente_->setEnabled(false);
        txtLocal_->setText(QString::number(c.IdLocal));
        SeleccionarLocal(c.IdLocal);
        LeerPuntosTitular(tarjeta, QString::number(c.IdLocal));
    } else if (clientes->size() == 2) {
        txtCliente_->clear();
        lblLocal_->setVisible(true);
        dcbLocal_->setVisible(true);
        SeleccionarLocal(-1);
        ElegirClienteDeLista();
        txtCliente_->setEnabled(false);
    } else if (clientes->empty()) {
        txtTarjeta_->clear();
        txtCliente_->clear();
        txtLocal_->clear();
        sNombreCliente.clear();
        SeleccionarLocal(-1);
        // Shown after the boxes are emptied and before the focus is set, so the cursor is in the
        // card box once the message is closed.
        Dialogos().Mensaje(QStringLiteral("El Código de cliente no existe o la Tarjeta se encuentra Inactiva "), IconoMensaje::Ninguno);
        txtCliente_->setEnabled(true);
        txtTarjeta_->setFocus();
    }
}

// Lets the user choose among the holders of one card number. The search runs before the window is
// shown, so it opens with its results. False when it is closed without a choice.
bool frmCajaRegistradora::ElegirClienteDeLista()
{
    frmBusquedaArticulos dlg(kPadreCajaRegistradora, OpcionBusqueda::Cliente, this);
    dlg.Inicio();
    dlg.EstablecerTextoBuscar(txtTarjeta_->text());
    dlg.cmdBuscar_Click();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const ResultadoBusqueda& r = dlg.Resultado();
    // An accepted window is not enough: the result must also carry a card, since the fields below
    // are read from it.
    if (!r.bElegido || !r.tarjeta)
        return false;
    // The holder chosen is the sale's: the ticket prints this name and its points.
    OlvidarTitular();
    txtTarjeta_->setText(r.tarjeta->nTarjNumb);
    txtCliente_->setText(r.tarjeta->sNombre);
    sNombreCliente = r.tarjeta->sNombre;
    txtLocal_->setText(r.tarjeta->IdLocal);
    SeleccionarLocal(static_cast<int>(formato::Val(r.tarjeta->IdLocal)));
    LeerPuntosTitular(NormalizarTarjeta(r.tarjeta->nTarjNumb), r.tarjeta->IdLocal.trimmed());
    return true;
}

void frmCajaRegistradora::BuscaClienteLocal(int sitio)
{
    const QString tarjeta = NormalizarTarjeta(txtTarjeta_->text());
    // Without a card or a selected site there is no holder to look for; LocalSeleccionado gives -1
    // for no selection.
    if (formato::Val(tarjeta) == 0 || sitio <= 0)
        return;
    // The holder of this card at that site (a card number is not a customer code).
    // When the customer database cannot tell, the name stays as it was.
    const std::optional<QString> titular = NombreTitularTarjeta(tarjeta, sitio);
    if (!titular)
        return;
    // An empty answer is still an answer: the card has no holder at that site, so the name is
    // cleared. Only a failed query keeps the old one.
    sNombreCliente = *titular;
    txtCliente_->setText(sNombreCliente);
}

// ------------------------------------------------------------------ recording

void frmCajaRegistradora::RegistrarVenta()
{
    nTeclasPulsadas_ = 0;
    TotalVenta();
    VentaRapida venta;
    venta.iTipoVenta = iTipoVenta_;
    // A copy: the quantity set below and whatever the recording changes do not touch the lines on
    // the screen, which must survive a refusal or a cancelled change dialog.
    venta.lineas = aLineas_;
    if (!venta.lineas.empty()) {
        const std::optional<qint64> cantidad = LeerCantidad(txtCantidad_->text());
        if (!cantidad) {
            Dialogos().Mensaje(kMensajeCantidadNoValida, IconoMensaje::Ninguno);
            return;
        }
        // The last line takes its quantity straight from the box, so an edit not yet applied is
        // recorded too. An invalid one stops here with the sale still open.
        venta.lineas.back().nCantidad = *cantidad;
    }
    venta.sRuc = txtRUC_->text();
    venta.sTarjeta = txtTarjeta_->text();
    venta.sLocal = txtLocal_->text().trimmed();
    // A holder's name without a card would credit nobody, so it is sent only when the card box is
    // filled. The text of the name box goes separately on the next line.
    venta.sNombreTitular = txtTarjeta_->text().trimmed().isEmpty() ? QString() : sNombreCliente;
    venta.sNombreCliente = txtCliente_->text();
    venta.puntosLeidos = puntosLeidos_;
    TomarDatosCaja(venta);
    // The recording holds the desk from here (its cash dialog included): a desk
    // left closed under the screen is refused before the cash is asked, and a back
    // office that answers while the cash is typed waits for the sale.
    bVuelto = false;
    // The callback asks for the cash while the recording holds the desk, and returning false
    // abandons the sale. If the recording refuses before calling it, bVuelto is still false from
    // the line above and not left over from an earlier sale.
    const ResultadoVentaRapida r = RegistrarVentaRapida(venta, [this](VentaRapida& v) {
        // Added up from the lines being recorded and not taken from iTotalVenta, which was worked
        // out before the last quantity was read from the box.
        double total = 0;
        for (const LineaVenta& l : v.lineas)
            total += static_cast<double>(l.nCantidad) * l.nPrecioUnit;
        const ResultadoVuelto vuelto = frmVuelto::PagoEnEfectivo(total, v.iTipoVenta, this);
        bVuelto = vuelto.bVuelto;
        if (!bVuelto)
            return false; // a cancelled change dialog abandons the recording
        // The amounts go both to the record and to the dialog's own members; LimpiarTrasGrabar
        // sets the latter back to 0 after a recorded sale.
        iEfectivo = v.iEfectivo = vuelto.iEfectivo;
        iEfectivoDolares = v.iEfectivoDolares = vuelto.iEfectivoDolares;
        iVuelto = v.iVuelto = vuelto.iVuelto;
        iVueltoDolares = v.iVueltoDolares = vuelto.iVueltoDolares;
        return true;
    });
    // A sale that was not recorded stays on the screen as it was, ready for another try.
    if (r.bGrabada)
        LimpiarTrasGrabar();
}

// Clears more than CancelarACTC does: the lines, the site box, the combo and the cash amounts go
// too, and the quantity box is disabled until the next product.
void frmCajaRegistradora::LimpiarTrasGrabar()
{
    bVentaAbierta_ = false;
    aLineas_.clear();
    iTotalVenta = 0;
    cmdTecla_[45]->setEnabled(true);
    cmdTecla_[46]->setEnabled(true);
    // The next sale starts as kVentaConVuelto whatever is set here; in between, a hand-over to the
    // full screen still passes this value on.
    iTipoVenta_ = kVentaCash;
    for (QLabel* l : {lblProducto_, lblTipo_, lblSubtotal_, lblTotal_})
        l->clear();
    precioMostrado_ = 0;
    txtCantidad_->clear();
    txtCantidad_->setEnabled(false);
    for (QLineEdit* t : {txtTarjeta_, txtCliente_, txtRUC_, txtLocal_})
        t->clear();
    SeleccionarLocal(-1);
    iEfectivo = iVuelto = iEfectivoDolares = iVueltoDolares = 0;
    lineaActual_ = false;
    OlvidarTitular();
}

// ------------------------------------------------------------------ hand-over

void frmCajaRegistradora::cmdCambio_Click()
{
    if (!cmdCambio_->isEnabled())
        return;
    // Space does not move the focus away from the quantity box, so a pending edit is applied here.
    // A refused quantity goes back to what the line holds, and the hand-over continues with that.
    txtCantidad_LostFocus();
    if (!PantallaFull()) {
        OpcionNoDisponible(QStringLiteral("Caja Registradora (Versión Full)"));
        return; // the sale stays here
    }
    // Gathered before the window closes. The open flag goes along because aLineas_ may still hold
    // the lines of a cancelled sale.
    const TraspasoVentaFull traspaso = ArmarTraspaso(aLineas_, bVentaAbierta_, iTipoVenta_, txtTarjeta_->text(), txtCliente_->text());
    // Set before accept(), because closing takes the focus from the boxes and the event filter
    // reads this flag.
    cerrando_ = true;
    accept();
    // Called once this dialog has been closed, so that the full screen does not open on top of it.
    PantallaFull()(traspaso);
}

} // namespace teskpos
