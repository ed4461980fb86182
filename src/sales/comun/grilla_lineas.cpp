/*
 * Shows the lines of a sale as an editable table over an AlmacenLineas, with an optional blank row
 * at the end for adding one. The delegate's editors pass the typed text to setData, which opens a
 * stored row if the blank one was edited, asks validar, writes the text that validar returns and
 * then calls trasCambio. filasMostradas_ holds the row count last told to the views, and Refrescar
 * compares it with the store to choose between a repaint and a full reset. Every change in the
 * number of rows therefore has to update it between the begin and end calls.
 */
#include "sales/comun/grilla_lineas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "core/formato.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

// Widths of the columns in twips, 15 to a pixel.
constexpr int kAnchosTwips[kColumnasLinea] = {582,  1270, 3016, 5662, 688,  159,  1693, 2408,
                                              900,  2011, 2805, 1296, 1191, 1005, 2381, 3069};

// Decides both the right alignment in the model and which key filter the delegate installs.
bool ColumnaNumerica(int columna)
{
    switch (columna) {
    case kColCantidad:
    case kColPrecio:
    case kColPorcentaje:
    case kColSubtotal:
    case kColMontoServicio:
    case kColIgv: return true;
    default: return false;
    }
}

} // namespace

QString EncabezadoColumna(int columna)
{
    static const char* const kTitulos[kColumnasLinea] = {
        "Item", "Cod.", "Cod. Catalog", "Descripción", "F5", "U.M.", "Cant.", "Prec.Unit.",
        "", "(+/-) %", "SubTotal", "Canje", "Ptos.", "(%) Serv.", "Serv", "Igv"};
    // An index outside the table gives an empty title. The text is read as UTF-8 because one title
    // has an accented letter.
    return columna >= 0 && columna < kColumnasLinea ? QString::fromUtf8(kTitulos[columna]) : QString();
}

int AnchoColumna(int columna)
{
    // Adding 7 before the division rounds to the nearest pixel: 582 twips give 589 / 15 = 39,
    // where plain division would give 38. A column out of range has width 0.
    return columna >= 0 && columna < kColumnasLinea ? (kAnchosTwips[columna] + 7) / 15 : 0;
}

// Hidden columns still hold data that the code relies on: setData reads kColCodigo to tell whether
// a newly opened row names anything.
bool ColumnaOculta(int columna)
{
    return columna == kColCodigo || columna == kColUnidad || columna == kColCanje || columna == kColPuntos ||
           columna == kColServicio;
}

bool ColumnaEditable(int columna)
{
    return columna == kColCodigo || columna == kColCatalogo || columna == kColCantidad || columna == kColPrecio ||
           columna == kColSigno || columna == kColPorcentaje;
}

// ---------------------------------------------------------------- the model

ModeloLineas::ModeloLineas(AlmacenLineas& lineas, QObject* parent)
    : QAbstractTableModel(parent)
    , gfax_(lineas)
{
    // Starting value for the comparison in Refrescar.
    filasMostradas_ = rowCount();
}

int ModeloLineas::FilaNueva() const
{
    // Rows count from 0, so the number of stored lines is also the index of the blank row after
    // them: with 3 lines it is row 3.
    return gfax_.Filas();
}

int ModeloLineas::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    if (parent.isValid() || bDesconectado_)
        return 0;
    return gfax_.Filas() + (bPermiteAgregar_ ? 1 : 0);
}

int ModeloLineas::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnasLinea;
}

QVariant ModeloLineas::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || bDesconectado_)
        return {};
    const int fila = index.row();
    const int columna = index.column();
    // Alignment is answered before the row is looked at, so the blank row lines up like the
    // others.
    if (role == Qt::TextAlignmentRole) {
        if (ColumnaNumerica(columna))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (columna == kColSigno || columna == kColItem)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The blank row has no line in the store and must not be read from it.
    if (fila >= gfax_.Filas() || columna == kColBoton)
        return QString();
    const QString texto = gfax_.Texto(fila, columna);
    // Only the display is formatted; the editor gets the stored text through EditRole.
    if (role == Qt::DisplayRole && columna == kColMontoServicio)
        return formato::FormatoTexto(texto, QStringLiteral("##0.00"));
    return texto;
}

// Returns true when the cell holds the text or was left as it was, and false when the edit was
// refused. A refusal still refreshes the views, so they show the stored value again.
bool ModeloLineas::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (bDesconectado_ || !index.isValid() || role != Qt::EditRole || !bPermiteCambiar_ ||
        !columnaEditable(index.column()))
        return false;
    const int columna = index.column();
    int fila = index.row();
    const QString texto = value.toString();
    bool bAbierta = false;
    if (EsFilaNueva(fila)) {
        if (texto.isEmpty())
            return false; // nothing typed into the new line: no row
        // The row is opened before the check so that validar works on a line that exists in the
        // store.
        fila = AbrirFilaNueva();
        bAbierta = true;
    } else if (fila >= gfax_.Filas()) {
        return false;
    } else if (gfax_.Celda(fila, columna) == CeldaLinea(texto)) {
        return true; // unchanged: nothing to check
    }
    const ResultadoCelda r = validar ? validar(fila, columna, texto) : ResultadoCelda{true, texto, 0};
    if (!r.bAceptada) {
        // A refused edit keeps the opened row if it has a code by now, for instance one written
        // while validar ran.
        if (bAbierta && gfax_.Texto(fila, kColCodigo).trimmed().isEmpty()) {
            // The row the edit opened names nothing: it goes again.
            beginRemoveRows({}, fila + 1, fila + 1);
            gfax_.EliminarFila(fila);
            filasMostradas_ = rowCount();
            endRemoveRows();
        }
        Refrescar();
        return false;
    }
    // What is stored is the text validar returned, which may differ from what was typed. Without a
    // validar the typed text goes in unchanged.
    gfax_.Escribir(fila, columna, r.texto);
    Refrescar();
    // Called last, when the store and the views already agree.
    if (trasCambio)
        trasCambio();
    return true;
}

int ModeloLineas::AbrirFilaNueva()
{
    const int fila = gfax_.Filas();
    // With a blank row on show, the row just edited becomes the stored line and a new blank
    // appears below it: for 3 lines, row 3 is filled and row 4 inserted. This keeps the index
    // being edited valid. Without a blank row the new line itself is what appears, at row 3.
    if (bPermiteAgregar_)
        beginInsertRows({}, fila + 1, fila + 1);
    else
        beginInsertRows({}, fila, fila);
    AgregarFilaNueva(gfax_);
    filasMostradas_ = rowCount();
    endInsertRows();
    return fila;
}

QVariant ModeloLineas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return EsFilaNueva(section) ? QStringLiteral("*") : QString();
    // This title can change at run time through EstablecerEncabezado8; the others are fixed.
    if (section == kColSigno)
        return encabezado8_;
    return EncabezadoColumna(section);
}

Qt::ItemFlags ModeloLineas::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (bPermiteCambiar_ && columnaEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void ModeloLineas::EstablecerPermisos(bool bAgregar, bool bEliminar, bool bCambiar)
{
    const bool bCambiaFilas = bAgregar != bPermiteAgregar_;
    bPermiteEliminar_ = bEliminar;
    bPermiteCambiar_ = bCambiar;
    // Only the permission to add changes the number of rows. It is switched inside the reset
    // because rowCount depends on it; the other two just need a refresh.
    if (bCambiaFilas) {
        beginResetModel();
        bPermiteAgregar_ = bAgregar;
        filasMostradas_ = rowCount();
        endResetModel();
    } else {
        Refrescar();
    }
}

// Cuts the model off from the store for good: from here it reports no rows, returns no data and
// refuses edits. Both callbacks are dropped, along with anything they captured.
void ModeloLineas::Desconectar()
{
    beginResetModel();
    bDesconectado_ = true;
    validar = nullptr;
    trasCambio = nullptr;
    filasMostradas_ = 0;
    endResetModel();
}

void ModeloLineas::EstablecerEncabezado8(const QString& texto)
{
    encabezado8_ = texto;
    emit headerDataChanged(Qt::Horizontal, kColSigno, kColSigno);
}

void ModeloLineas::Refrescar()
{
    if (bDesconectado_)
        return;
    const int filas = rowCount();
    // The store can gain or lose lines without the model being told. Which ones is not known here,
    // so the views are reset, which also drops their selection; with an equal count a repaint is
    // enough and keeps it.
    if (filas != filasMostradas_) {
        beginResetModel();
        filasMostradas_ = filas;
        endResetModel();
        return;
    }
    if (filas > 0)
        emit dataChanged(index(0, 0), index(filas - 1, kColumnasLinea - 1));
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, filas - 1));
}

// ---------------------------------------------------------------- the delegate

DelegadoLineas::DelegadoLineas(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* DelegadoLineas::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    // The sign is offered as a list, but the box is editable, so other text can be typed and
    // reaches setData like any other value.
    if (index.column() == kColSigno) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("+"), QStringLiteral("-")});
        editor = combo;
    } else {
        auto* linea = new QLineEdit(parent);
        linea->setFrame(false);
        if (ColumnaNumerica(index.column()))
            FiltroTeclas::Instalar(linea, {1});
        else if (index.column() == kColCodigo)
            FiltroTeclas::Instalar(linea, {4});
        editor = linea;
    }
    editor->setObjectName(QStringLiteral("editorCelda"));
    ++nEditores_;
    // Qt deletes an editor later, not at the moment it is closed. The count falls only when the
    // widget is really gone, whereas editor_ is cleared at once in destroyEditor.
    connect(editor, &QObject::destroyed, this, [this] { --nEditores_; });
    editor_ = editor;
    return editor;
}

void DelegadoLineas::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // The test keeps the closing of an older editor from clearing the pointer to a newer one.
    if (editor_ == editor)
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DelegadoLineas::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString texto = index.data(Qt::EditRole).toString();
    // A key that opens the editor replaces what the cell held.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(texto);
        combo->lineEdit()->selectAll();
    } else if (auto* linea = qobject_cast<QLineEdit*>(editor)) {
        linea->setText(texto);
        linea->selectAll();
    }
}

void DelegadoLineas::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else if (auto* linea = qobject_cast<QLineEdit*>(editor))
        model->setData(index, linea->text(), Qt::EditRole);
}

void DelegadoLineas::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The button is only painted, not a widget in each row; editorEvent supplies its click.
    if (index.column() != kColBoton) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton boton;
    boton.rect = option.rect.adjusted(1, 1, -1, -1);
    boton.text = QStringLiteral("...");
    boton.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* vista = option.widget;
    QStyle* estilo = vista ? vista->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_PushButton, &boton, painter, vista);
}

bool DelegadoLineas::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (index.column() == kColBoton && event->type() == QEvent::MouseButtonRelease) {
        auto* raton = static_cast<QMouseEvent*>(event);
        // The click counts on release of the left button inside the cell, so dragging off the cell
        // before letting go cancels it.
        if (raton->button() == Qt::LeftButton && option.rect.contains(raton->position().toPoint())) {
            emit botonPulsado(index.row(), index.column());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace teskpos
