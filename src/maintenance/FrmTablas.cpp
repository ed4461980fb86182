/*
 * Shows the card types in a grid and opens a detail window on them. The rows are held twice in the
 * same order, in filas_ and in the grid, so a grid row number is also an index into filas_;
 * LlenarLista fills both together. The first show event runs Form_Load, which sets the table type
 * and loads the list. Buttons, double click and Enter lead to the detail window, and the list is
 * read again when that window reports a change. Typed keys pass through eventFilter, which opens
 * txtBuscar_ and has Buscar look its text up in filas_.
 */
#include "maintenance/FrmTablas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/reglas_ventanas.h"
#include "maintenance/FrmTablas_sub.h"

namespace teskpos {

namespace {

// Twips of the old grid, at 15 twips a pixel.
constexpr int kAnchoCodigo = 800 / 15;
// Integer division drops the fraction: this gives 266 pixels, and the code column above gets 53.
constexpr int kAnchoDescripcion = 4000 / 15;

QPushButton* BotonImagen(QWidget* padre, const char* nombre, QStyle::StandardPixmap imagen, const char* consejo)
{
    auto* boton = new QPushButton(QApplication::style()->standardIcon(imagen), QString(), padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setToolTip(QString::fromUtf8(consejo));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it; here Enter belongs to the grid and the search box.
    boton->setAutoDefault(false);
    boton->setIconSize(QSize(24, 24));
    return boton;
}

} // namespace

FrmTablas::FrmTablas(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTablas"));
    setWindowTitle(QStringLiteral(" "));
    lblTit2_ = new QLabel(this);
    lblTit2_->setObjectName(QStringLiteral("lblTit2"));
    lblTit2_->setAlignment(Qt::AlignCenter);
    QFont negrita = lblTit2_->font();
    negrita.setBold(true);
    lblTit2_->setFont(negrita);
    QPalette azul = lblTit2_->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblTit2_->setPalette(azul);

    grddatos_ = new QTableWidget(this);
    grddatos_->setObjectName(QStringLiteral("grddatos"));
    grddatos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grddatos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grddatos_->setSelectionMode(QAbstractItemView::SingleSelection);
    grddatos_->verticalHeader()->setVisible(false);
    // The filter sees the grid's keys before the grid does, so a letter can open the search box
    // instead of starting the grid's own keyboard search.
    grddatos_->installEventFilter(this);
    connect(grddatos_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (grddatos_->rowCount() > 0)
            cmdver_Click();
    });

    // A child of the grid and in no layout, so it floats over the rows; eventFilter places it each
    // time it opens.
    txtBuscar_ = new QLineEdit(grddatos_);
    txtBuscar_->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar_->setVisible(false);
    txtBuscar_->installEventFilter(this);

    auto* cmdAdicionar = BotonImagen(this, "cmdAdicionar", QStyle::SP_FileIcon, "Nuevo");
    auto* cmdModificar = BotonImagen(this, "cmdModificar", QStyle::SP_FileDialogDetailedView, "Modifica");
    auto* cmdver = BotonImagen(this, "cmdver", QStyle::SP_FileDialogContentsView, "Consulta");
    auto* cmdSalir = BotonImagen(this, "cmdSalir", QStyle::SP_DialogCloseButton, "Salir");
    connect(cmdAdicionar, &QPushButton::clicked, this, &FrmTablas::cmdAdicionar_Click);
    connect(cmdModificar, &QPushButton::clicked, this, &FrmTablas::cmdModificar_Click);
    connect(cmdver, &QPushButton::clicked, this, &FrmTablas::cmdver_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {cmdAdicionar, cmdModificar, cmdver, cmdSalir})
        botones->addWidget(b);
    botones->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblTit2_);
    principal->addWidget(grddatos_);
    principal->addLayout(botones);
    TamanoVentana(this, QSize(400, 360));
}

void FrmTablas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A show event comes again whenever the window is shown after being hidden; the flag keeps the
    // load, and the jump to the first row, to the first time. It is set before Form_Load so that a
    // show event during the load cannot start a second one.
    if (cargado_)
        return;
    cargado_ = true;
    Form_Load();
}

void FrmTablas::Form_Load()
{
    CursorEspera espera;
    // Must be set before LlenarLista, because ConfigurarColumnas tests this field and leaves the
    // columns alone for another type.
    pnTipoTabla_ = kTablaTipoTarjeta;
    lblTit2_->setText(QStringLiteral("TIPOS DE TARJETA"));
    LlenarLista(pnTipoTabla_);
}

void FrmTablas::LlenarLista(short tipo)
{
    if (tipo != kTablaTipoTarjeta)
        return;
    filas_.clear();
    grddatos_->clearContents();
    grddatos_->setRowCount(0);
    grddatos_->setColumnCount(2);
    // filas_ and the grid were emptied above, so when the query gives no value the window shows an
    // empty list and not the former rows.
    if (const auto filas = ListarTiposTarjeta())
        filas_ = *filas;
    // The rows must exist before setItem, which accepts only positions inside the table. The table
    // owns the items and deletes them when it is cleared.
    grddatos_->setRowCount(static_cast<int>(filas_.size()));
    for (int i = 0; i < static_cast<int>(filas_.size()); ++i) {
        grddatos_->setItem(i, 0, new QTableWidgetItem(filas_[static_cast<size_t>(i)].cod_tar));
        grddatos_->setItem(i, 1, new QTableWidgetItem(filas_[static_cast<size_t>(i)].descrip));
    }
    // With a current row from the start, the buttons and Enter work without a click first.
    if (!filas_.empty())
        grddatos_->setCurrentCell(0, 0);
    ConfigurarColumnas();
}

void FrmTablas::ConfigurarColumnas()
{
    if (pnTipoTabla_ != kTablaTipoTarjeta)
        return;
    grddatos_->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descripción")});
    grddatos_->setColumnWidth(0, kAnchoCodigo);
    grddatos_->setColumnWidth(1, kAnchoDescripcion);
}

void FrmTablas::cmdAdicionar_Click()
{
    // Code and description go in empty; the detail window proposes the code itself.
    FrmTablas_sub detalle(kModoTablaAdicionar, {}, {}, this);
    detalle.exec();
    if (detalle.pbTablaActualizada())
        LlenarLista(kTablaTipoTarjeta);
    ConfigurarColumnas();
}

void FrmTablas::cmdModificar_Click()
{
    AbrirFila(kModoTablaModificar);
}

void FrmTablas::cmdver_Click()
{
    AbrirFila(kModoTablaConsultar);
}

void FrmTablas::AbrirFila(const QString& modo)
{
    // Qt does not support an exception leaving a slot, so whatever is thrown while the row is
    // opened ends here as a message.
    try {
        const int fila = grddatos_->currentRow();
        // currentRow is -1 when no cell is current; filas_ must not be indexed with it.
        if (grddatos_->rowCount() == 0 || fila < 0) {
            Dialogos().Mensaje(kMsgSinRegistros, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
            return;
        }
        const FilaTipoTarjeta actual = filas_[static_cast<size_t>(fila)];
        FrmTablas_sub detalle(modo, actual.cod_tar, actual.descrip, this);
        detalle.exec();
        if (detalle.pbTablaActualizada())
            LlenarLista(kTablaTipoTarjeta);
        // A reload has made row 0 current, so the former row is chosen again if it still exists.
        // After row 4 is edited the grid returns to row 4; if only 3 rows came back, row 0 stays
        // current.
        if (fila < grddatos_->rowCount())
            grddatos_->setCurrentCell(fila, 0);
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

void FrmTablas::Buscar()
{
    // Copied before anything else, since the box is cleared as soon as it loses the focus. With no
    // text the box stays open.
    const QString texto = txtBuscar_->text();
    if (texto.isEmpty())
        return;
    {
        CursorEspera espera;
        if (grddatos_->rowCount() > 0) {
            const int recordada = grddatos_->currentRow();
            const int hallada = BuscarTipoTarjeta(filas_, texto);
            if (hallada >= 0) {
                grddatos_->setCurrentCell(hallada, 0);
            } else {
                Dialogos().Mensaje(kMsgDatoNoEncontrado, IconoMensaje::Informacion,
                                   QStringLiteral("Búsqueda finalizada"));
                txtBuscar_->selectAll();
                if (recordada >= 0)
                    grddatos_->setCurrentCell(recordada, 0);
            }
        }
    }
    // Moving the focus is also what closes the box: its FocusOut, handled in eventFilter, clears
    // and hides it.
    grddatos_->setFocus();
}

bool FrmTablas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grddatos_ && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // On an empty list Enter is swallowed quietly, without the message AbrirFila would
            // show; either way it does not reach the dialog.
            if (!filas_.empty())
                cmdver_Click();
            return true;
        }
        const QString texto = tecla->text().toUpper();
        // Arrows and function keys carry no text, and Ctrl or Alt combinations are left to the
        // grid. Shift is let through: "v" and "V" both open the box with "V", while "Ñ" lies
        // outside A to Z and goes on to the grid.
        if (texto.size() == 1 && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QChar c = texto.at(0);
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
                txtBuscar_->setText(texto);
                // Along the bottom edge, half as wide as the grid: in a grid of 380 by 260 the box
                // is 190 wide, starts at 234 and leaves 2 pixels below it.
                txtBuscar_->setGeometry(0, grddatos_->height() - 26, grddatos_->width() / 2, 24);
                txtBuscar_->setVisible(true);
                txtBuscar_->setFocus();
                // Behind the first character, so that the next key continues the word.
                txtBuscar_->setCursorPosition(1);
                return true;
            }
        }
    }
    if (objeto == txtBuscar_) {
        if (evento->type() == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                Buscar();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // The event is not consumed: it goes on below, so the line edit still does its own
            // work on losing the focus.
            txtBuscar_->clear();
            txtBuscar_->setVisible(false);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void MostrarTablas(QWidget* parent)
{
    FrmTablas ventana(parent);
    ventana.exec();
}

} // namespace teskpos
