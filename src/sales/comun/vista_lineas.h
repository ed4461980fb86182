#pragma once
// The product grid as a window shows it (the full sales screen, the advance-sale
// invoice and the consumption note): one table view over a line storage, with its
// model and delegate, and the glue every such window needs - the current cell,
// the rows "Adicionar", "Eliminar" and the lookup button go to, sorting by a
// heading, leaving a row and the grid losing the focus.
//
// What follows those events is the window's own work: it sets the handlers below
// (and the model's cell check and after-change step) and keeps its totals.
#include <QObject>
#include <functional>
#include <tuple>

#include "sales/comun/grilla_lineas.h"


class QModelIndex;
class QPushButton;
class QTableView;
class QWidget;

namespace teskpos {

// A frame's product grid named `nombreVista`, and its "A&dicionar" and
// "E&liminar" buttons (named CmdAddArt_<indice> and CmdDelArt_<indice>) in a row
// below the grid or stacked at its right (`bBotonesAlLado`); the frame's layout
// is made here. The grid, "A&dicionar", "E&liminar", for std::tie.
std::tuple<QTableView*, QPushButton*, QPushButton*> ArmarMarcoLineas(QWidget* marco, const QString& nombreVista, int indice,
                                                                     bool bBotonesAlLado);

class VistaLineas final : public QObject {
    Q_OBJECT
public:
    // Sets `vista` up over `lineas` (a new model and delegate, one cell selected
    // at a time, editing by a typed key or a double click, Tab between the cells,
    // the columns' widths and hidden columns). `ventana` holds the grid: the focus
    // going from the grid to another of its controls is "the grid lost the focus".
    VistaLineas(QTableView* vista, AlmacenLineas& lineas, QWidget* ventana);
    VistaLineas(const VistaLineas&) = delete;
    VistaLineas& operator=(const VistaLineas&) = delete;

    ModeloLineas& Modelo() const { return *modelo_; }
    DelegadoLineas& Delegado() const { return *delegado_; }

    // The storage changed outside the grid: the grid reads it again.
    void Refrescar();
    // The row of the current cell, -1 without one.
    int FilaActual() const;
    // Puts the cursor on a cell of a shown row; a row outside them changes nothing.
    void IrACelda(int fila, int columna);

    // "Adicionar": the cursor goes to the catalogue code of the new line when the
    // current row holds a product (of the current row while adding is not
    // allowed), of the first row without a current one; the grid takes the focus.
    void Adicionar();
    // "Eliminar": the current row of the storage goes (while removing is allowed)
    // and the cursor goes to the catalogue code of the row now in its place (the
    // last one when it was the last). The totals are the window's.
    void EliminarFilaActual();
    // The row a product picked with the lookup button fills: the current row of
    // the storage, else the first row when the cursor is on none, else a new line
    // opened for it.
    int FilaParaProducto();
    // The lookup button's work: the product lookup opens (called by `frmPadre`);
    // a product chosen there goes, while changes are allowed, into the row
    // FilaParaProducto gives, and the cursor to its quantity. True when a product
    // went in.
    bool BuscarProducto(const QString& frmPadre);

    // A cell being edited is completed now, as leaving it would: its text goes
    // through the cell check (stored, or refused and the cell keeps its value) and
    // the editor closes. Every command that checks or records the lines calls it
    // first, whatever key or button started it. Nothing happens without an editor.
    void ConfirmarEdicion();

    // The screen is going: from here on no handler is called and the model shows
    // and stores nothing.
    void Desconectar();

    // The lookup button of a cell was pressed (the cursor is already there).
    std::function<void(int columna)> botonCelda;
    // The cursor left a row of the storage (the grid is read again afterwards).
    std::function<void(int fila)> salioDeFila;
    // The focus went from the grid to another control of the window.
    std::function<void()> perdioFoco;

private:
    void SalioDeCelda(const QModelIndex& actual, const QModelIndex& anterior);
    bool EnGrilla(const QWidget* w) const;

    QTableView* vista_;
    AlmacenLineas& lineas_;
    QWidget* ventana_;
    ModeloLineas* modelo_;
    DelegadoLineas* delegado_;
    bool bDesconectada_ = false;
};

} // namespace teskpos
