#pragma once
// The product grid of the full sales screen (and of the advance-sale window's
// invoice): a table model over a line storage (VentaFull::gfax) and the delegate
// of its cells.
//
// The model shows one row per storage row and, while adding is allowed, one more
// "new line" at the end: typing into it opens a row in the storage (its
// quantity, price and subtotal start at "0"); an edit of the new line that is
// refused leaves no row behind. An edited cell is checked before it is stored
// (the screen's cell check may rewrite the text, fill the row or refuse the
// edit); after a stored change the screen recomputes its totals.
//
// The delegate edits the sign column with a drop-down of "+" and "-" (a typed
// text is accepted too), the number columns with the number key filter, and
// draws the lookup button of column 4, which reports its clicks.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "sales/comun/lineas_venta.h"


namespace teskpos {

bool ColumnaEditable(int columna);

class ModeloLineas final : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloLineas(AlmacenLineas& lineas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row index of the new line (the storage's row count).
    int FilaNueva() const;
    bool EsFilaNueva(int fila) const { return bPermiteAgregar_ && fila == FilaNueva(); }

    // The three permissions of the grid.
    void EstablecerPermisos(bool bAgregar, bool bEliminar, bool bCambiar);
    bool PermiteAgregar() const { return bPermiteAgregar_; }
    bool PermiteEliminar() const { return bPermiteEliminar_; }
    bool PermiteCambiar() const { return bPermiteCambiar_; }

    // The heading of column 8 (F3 switches it).
    QString Encabezado8() const { return encabezado8_; }
    void EstablecerEncabezado8(const QString& texto);

    // The storage changed outside the model: the grid reads it again.
    void Refrescar();

    // Opens a row at the end of the storage, as typing into the new line does.
    int AbrirFilaNueva();

    // The screen is going: from here on the model shows nothing and stores nothing
    // (an editor closed by the teardown commits into nothing).
    void Desconectar();

    // The cell check, and what follows a stored change.
    std::function<ResultadoCelda(int fila, int columna, const QString& texto)> validar;
    std::function<void()> trasCambio;
    // The columns the cashier types into (this screen's: ColumnaEditable).
    std::function<bool(int columna)> columnaEditable = ColumnaEditable;

private:
    AlmacenLineas& gfax_;
    int filasMostradas_ = 0;
    bool bPermiteAgregar_ = true;
    bool bPermiteEliminar_ = true;
    bool bPermiteCambiar_ = true;
    QString encabezado8_;
    bool bDesconectado_ = false;
};

class DelegadoLineas final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoLineas(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // True while a cell editor is open.
    bool Editando() const { return nEditores_ > 0; }
    // The editor the grid has open now (nullptr while none is).
    QWidget* EditorAbierto() const { return editor_; }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

signals:
    void botonPulsado(int fila, int columna);

private:
    mutable int nEditores_ = 0;
    mutable QPointer<QWidget> editor_;
};

// The headings of the columns (column 8's is the model's).
QString EncabezadoColumna(int columna);
// The widths of the columns in pixels (from the layout's twips).
int AnchoColumna(int columna);
// Hidden columns: code, unit, exchange flag, points, service flag.
bool ColumnaOculta(int columna);
// The columns the cashier types into.
bool ColumnaEditable(int columna);

} // namespace teskpos
