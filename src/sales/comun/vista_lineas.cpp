/*
 * Joins a table view, its model and its delegate over one line storage, and decides which row each
 * command works on. Changes go to the storage first; Refrescar then makes the model read it again,
 * and only after that is the cursor moved, since IrACelda checks the row against the model's row
 * count. The model can show a new line beyond the storage's rows, so a current row at or past
 * Filas() is not a stored line. Events are passed to the window through handlers that may be
 * empty, until Desconectar cuts them off.
 */
#include "sales/comun/vista_lineas.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/comun/lineas_venta.h"

namespace teskpos {

std::tuple<QTableView*, QPushButton*, QPushButton*> ArmarMarcoLineas(QWidget* marco, const QString& nombreVista, int indice,
                                                                     bool bBotonesAlLado)
{
    auto* vista = new QTableView(marco);
    vista->setObjectName(nombreVista);
    const auto boton = [&](const QString& texto, const QString& nombre) {
        auto* b = new QPushButton(texto, marco);
        b->setObjectName(nombre + QString::number(indice));
        // In a dialog, an auto-default button would be pressed by Enter, which the grid and the
        // boxes need for themselves.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    QPushButton* adicionar = boton(QStringLiteral("A&dicionar"), QStringLiteral("CmdAddArt_"));
    QPushButton* eliminar = boton(QStringLiteral("E&liminar"), QStringLiteral("CmdDelArt_"));
    auto* l = new QBoxLayout(bBotonesAlLado ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, marco);
    // The stretch of 1 gives the grid the spare room; the buttons keep their own size.
    l->addWidget(vista, 1);
    auto* botones = new QBoxLayout(bBotonesAlLado ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    botones->addWidget(adicionar);
    botones->addWidget(eliminar);
    botones->addStretch();
    l->addLayout(botones);
    return {vista, adicionar, eliminar};
}

VistaLineas::VistaLineas(QTableView* vista, AlmacenLineas& lineas, QWidget* ventana)
    : QObject(ventana)
    , vista_(vista)
    , lineas_(lineas)
    , ventana_(ventana)
    , modelo_(new ModeloLineas(lineas, this))
    , delegado_(new DelegadoLineas(this))
{
    vista_->setModel(modelo_);
    vista_->setItemDelegate(delegado_);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setSelectionBehavior(QAbstractItemView::SelectItems);
    vista_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    vista_->setTabKeyNavigation(true);
    vista_->verticalHeader()->setDefaultSectionSize(22);
    for (int c = 0; c < kColumnasLinea; ++c) {
        vista_->setColumnWidth(c, AnchoColumna(c));
        vista_->setColumnHidden(c, ColumnaOculta(c));
    }

    // The cursor moves before the handler runs, because the handler's work, such as
    // BuscarProducto, takes its row from the current cell.
    connect(delegado_, &DelegadoLineas::botonPulsado, this, [this](int fila, int columna) {
        IrACelda(fila, columna);
        if (botonCelda)
            botonCelda(columna);
    });
    // currentChanged also fires on a move between columns of one row, so salioDeFila can run
    // several times for the same row.
    connect(vista_->selectionModel(), &QItemSelectionModel::currentChanged, this, &VistaLineas::SalioDeCelda);
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        // UniqueConnection keeps a single connection however often the model resets; without it
        // each reset would add another call per cursor move.
        connect(vista_->selectionModel(), &QItemSelectionModel::currentChanged, this, &VistaLineas::SalioDeCelda,
                Qt::UniqueConnection);
    });
    // A click on a heading sorts ascending, a double click descending.
    connect(vista_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The storage itself is reordered, so row numbers held from before the sort may name other
        // lines.
        lineas_.Ordenar(c, true);
        Refrescar();
    });
    connect(vista_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
        lineas_.Ordenar(c, false);
        Refrescar();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // `ahora` is null when the focus leaves the application, and a separate dialog is not
        // inside ventana_; neither counts as the grid losing the focus.
        if (EnGrilla(antes) && !EnGrilla(ahora) && ahora && ventana_->isAncestorOf(ahora) && perdioFoco)
            perdioFoco();
    });
}

bool VistaLineas::EnGrilla(const QWidget* w) const
{
    // A cell editor is a descendant of the view, so going from the grid into its editor is not
    // leaving it.
    return w && (w == vista_ || vista_->isAncestorOf(w));
}

void VistaLineas::Refrescar()
{
    modelo_->Refrescar();
}

int VistaLineas::FilaActual() const
{
    const QModelIndex i = vista_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void VistaLineas::IrACelda(int fila, int columna)
{
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    vista_->setCurrentIndex(modelo_->index(fila, columna));
}

void VistaLineas::Adicionar()
{
    int fila = FilaActual();
    // A current row whose code is blank is reused instead of opening another, and so is the new
    // line itself, whose row is not below Filas().
    if (fila >= 0 && fila < lineas_.Filas() && !lineas_.Texto(fila, kColCodigo).trimmed().isEmpty()) {
        fila = modelo_->PermiteAgregar() ? modelo_->FilaNueva() : fila;
    } else if (fila < 0) {
        fila = 0; // the first line (or the new line of an empty grid)
    }
    // The code column is hidden: the cursor goes to the catalogue code.
    IrACelda(fila, kColCatalogo);
    vista_->setFocus();
}

void VistaLineas::EliminarFilaActual()
{
    const int fila = FilaActual();
    if (fila >= 0 && fila < lineas_.Filas() && modelo_->PermiteEliminar()) {
        lineas_.EliminarFila(fila);
        Refrescar();
    }
    // If row 2 was removed and two rows remain shown, min(2, 1) puts the cursor on row 1. Without
    // a current row, -1 becomes 0; with no rows shown the result is -1, which IrACelda ignores.
    IrACelda(std::min(std::max(fila, 0), modelo_->rowCount() - 1), kColCatalogo);
}

int VistaLineas::FilaParaProducto()
{
    const int fila = FilaActual();
    if (fila >= 0 && fila < lineas_.Filas())
        return fila;
    if (fila < 0 && lineas_.Filas() > 0)
        return 0;
    // Reached with the cursor on the new line or with an empty storage. With three stored rows,
    // cursor row 3 opens a line here, while no cursor gives row 0 above.
    return modelo_->AbrirFilaNueva();
}

bool VistaLineas::BuscarProducto(const QString& frmPadre)
{
    AperturaBusqueda a;
    a.frmPadre = frmPadre;
    a.pOpcion = OpcionBusqueda::Producto;
    const ResultadoBusqueda r = AbrirBusqueda(a, ventana_);
    // Permission is asked after the lookup closes, so the state at that moment decides. The target
    // row is chosen only past this point, so a cancelled lookup opens no empty line.
    if (!r.bElegido || !r.producto || r.producto->lcProdCode.trimmed().isEmpty() || !modelo_->PermiteCambiar())
        return false;
    const int fila = FilaParaProducto();
    LlenarDesdeBusqueda(lineas_, fila, *r.producto);
    Refrescar();
    IrACelda(fila, kColCantidad);
    return true;
}

void VistaLineas::ConfirmarEdicion()
{
    QWidget* editor = delegado_->EditorAbierto();
    if (bDesconectada_ || !editor)
        return;
    // The view answers this signal by writing the editor's text to the model, which runs the cell
    // check; closing the editor first would lose the text.
    emit delegado_->commitData(editor);
    // The check may have closed it already (a refused new line goes with its row).
    if (delegado_->EditorAbierto() == editor)
        emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void VistaLineas::Desconectar()
{
    // The flag is needed besides the disconnection from qApp: the selection model stays connected,
    // and SalioDeCelda returns early because of it.
    bDesconectada_ = true;
    disconnect(qApp, nullptr, this, nullptr);
    botonCelda = nullptr;
    salioDeFila = nullptr;
    perdioFoco = nullptr;
    modelo_->Desconectar();
}

void VistaLineas::SalioDeCelda(const QModelIndex& actual, const QModelIndex& anterior)
{
    Q_UNUSED(actual);
    // Leaving the new line runs no handler, since its row is not in the storage; the same test
    // covers a row just removed from the end.
    if (bDesconectada_ || !anterior.isValid() || anterior.row() >= lineas_.Filas())
        return;
    if (salioDeFila)
        salioDeFila(anterior.row());
    Refrescar();
}

} // namespace teskpos
