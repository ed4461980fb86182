/*
 * Shows parallel operations in an upper list and the product lines of the current one in a lower
 * list. MostrarConsultaOP keeps one window behind a QPointer and runs Inicio before each fresh
 * showing. The two drop-down slots only store their filter; nothing is read until
 * LlenarListaOperaciones takes the days, runs the query and fills the upper list.
 * LlenarListaProductos then looks up the current row by the text of its first column. Signals of
 * the upper list are blocked while it is emptied or filled, so the lines are read once per search.
 */
#include "reports/parallel/frmOperacionParalelaConsulta.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/clsListAdmin.h"
#include "core/cursor.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

// The QPointer turns null by itself when the widget is destroyed, so callers test it instead of
// holding a dangling pointer.
QPointer<frmOperacionParalelaConsulta>& Instancia()
{
    static QPointer<frmOperacionParalelaConsulta> ventana;
    return ventana;
}

// The list's columns from a column table (the set-up takes one title more than
// columns).
void PrepararLista(QTreeWidget* lista, const std::vector<ColumnaConsultaOP>& columnas)
{
    QStringList titulos;
    std::vector<float> anchos;
    std::vector<short> alineaciones;
    for (const ColumnaConsultaOP& c : columnas) {
        titulos << c.sTitulo;
        anchos.push_back(c.nAncho);
        alineaciones.push_back(c.iAlineacion);
    }
    // The extra entry goes into all three vectors so that they stay the same length: 5 columns
    // give 6 titles, 6 widths and 6 alignments.
    titulos << QString();
    anchos.push_back(0);
    alineaciones.push_back(kAlineacionIzquierda);
    ListAdmin().InicializarLista(lista, titulos, anchos, alineaciones, kVistaReporte);
}

// Appends without clearing, so callers empty the list first. The items are built without a parent
// and handed over in one call; from then on the list owns and deletes them.
void Llenar(QTreeWidget* lista, const std::vector<FilaConsultaOP>& filas)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(filas.size()));
    for (const FilaConsultaOP& f : filas)
        items << new QTreeWidgetItem(f);
    lista->addTopLevelItems(items);
}

QTreeWidget* NuevaLista(const QString& nombre, QWidget* padre)
{
    auto* lista = new QTreeWidget(padre);
    lista->setObjectName(nombre);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setAlternatingRowColors(false);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lista;
}

} // namespace

// Only builds and connects the controls. The drop-down lists have no entries and the list columns
// are not set up until Inicio runs, so Inicio must come before the first showing.
frmOperacionParalelaConsulta::frmOperacionParalelaConsulta(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmOperacionParalelaConsulta"));
    setWindowTitle(QStringLiteral("Operaciones Paralelas"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    TamanoVentana(this, QSize(920, 600));

    Label1_ = new QLabel(QStringLiteral("Tipo de Operación:"), this);
    cboTipoVenta_ = new QComboBox(this);
    cboTipoVenta_->setObjectName(QStringLiteral("cboTipoVenta"));
    cboTipoVenta_->setMinimumWidth(110);
    Label1_->setBuddy(cboTipoVenta_);
    Label2_ = new QLabel(QStringLiteral("Estado:"), this);
    cboEstado_ = new QComboBox(this);
    cboEstado_->setObjectName(QStringLiteral("cboEstado"));
    cboEstado_->setMinimumWidth(110);
    Label2_->setBuddy(cboEstado_);
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar_->setAutoDefault(false);

    Label3_ = new QLabel(QStringLiteral("Fechas:"), this);
    DTDesde_ = new QDateEdit(this);
    DTDesde_->setObjectName(QStringLiteral("DTDesde"));
    Label4_ = new QLabel(QStringLiteral("-"), this);
    DTHasta_ = new QDateEdit(this);
    DTHasta_->setObjectName(QStringLiteral("DTHasta"));
    for (QDateEdit* d : {DTDesde_, DTHasta_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }

    Frame1_ = new QGroupBox(QStringLiteral(" Operación "), this);
    lvwOperacion_ = NuevaLista(QStringLiteral("lvwOperacion"), Frame1_);
    Frame2_ = new QGroupBox(QStringLiteral(" Productos "), this);
    lvwProducto_ = NuevaLista(QStringLiteral("lvwProducto"), Frame2_);
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir_->setAutoDefault(false);

    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(Label1_);
    fila1->addWidget(cboTipoVenta_);
    fila1->addSpacing(16);
    fila1->addWidget(Label2_);
    fila1->addWidget(cboEstado_);
    fila1->addStretch(1);
    fila1->addWidget(cmdBuscar_);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(Label3_);
    fila2->addWidget(DTDesde_);
    fila2->addWidget(Label4_);
    fila2->addWidget(DTHasta_);
    fila2->addStretch(1);
    auto* marco1 = new QVBoxLayout(Frame1_);
    marco1->addWidget(lvwOperacion_);
    auto* marco2 = new QVBoxLayout(Frame2_);
    marco2->addWidget(lvwProducto_);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cmdSalir_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(fila1);
    todo->addLayout(fila2);
    // Spare height is shared 3 to 2: of 500 pixels, about 300 go to the operations and 200 to the
    // products.
    todo->addWidget(Frame1_, 3);
    todo->addWidget(Frame2_, 2);
    todo->addLayout(pie);

    // currentIndexChanged also reports a choice made with the keyboard, so the filter follows the
    // box however it was changed.
    connect(cboTipoVenta_, &QComboBox::currentIndexChanged, this, &frmOperacionParalelaConsulta::cboTipoVenta_Click);
    connect(cboEstado_, &QComboBox::currentIndexChanged, this, &frmOperacionParalelaConsulta::cboEstado_Click);
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmOperacionParalelaConsulta::LlenarListaOperaciones);
    // close() only hides the window, as it is not set to delete itself on closing;
    // MostrarConsultaOP finds the same object again.
    connect(cmdSalir_, &QPushButton::clicked, this, &QWidget::close);
    connect(lvwOperacion_, &QTreeWidget::currentItemChanged, this, &frmOperacionParalelaConsulta::lvwOperacion_ItemClick);
}

void frmOperacionParalelaConsulta::Inicio()
{
    {
        // Filling an empty QComboBox selects its first entry by itself. The blockers keep the
        // slots from storing such passing positions, and setCurrentIndex(-1) takes the selection
        // back.
        const QSignalBlocker bloqueo1(cboTipoVenta_);
        const QSignalBlocker bloqueo2(cboEstado_);
        cboTipoVenta_->clear();
        cboTipoVenta_->addItems(ItemsTipoOperacion());
        cboTipoVenta_->setCurrentIndex(-1);
        cboEstado_->clear();
        cboEstado_->addItems(ItemsEstadoOperacion());
        cboEstado_->setCurrentIndex(-1);
    }
    // Nothing chosen is every kind and every state, as the lists show it.
    filtro_.iTipo = FiltroTipoDePosicion(-1);
    // The slots did not run above, so both filters are set here by hand from the same position,
    // -1.
    filtro_.iEstado = FiltroEstadoDePosicion(-1);
    InicializaListas();
    {
        // Removing the current row can emit currentItemChanged, which would start a product query
        // in the middle of the reset.
        const QSignalBlocker bloqueo(lvwOperacion_);
        lvwOperacion_->clear();
    }
    lvwProducto_->clear();
    const QDate hoy = QDate::currentDate();
    // On the 15th the two fields read the 8th and the 15th.
    DTDesde_->setDate(hoy.addDays(-7));
    DTHasta_->setDate(hoy);
}

void frmOperacionParalelaConsulta::InicializaListas()
{
    // The set-up replaces the columns: showing the window again never doubles them.
    PrepararLista(lvwOperacion_, ColumnasOperacion());
    PrepararLista(lvwProducto_, ColumnasProducto());
}

// Stores the filter and searches nothing; the lists keep the previous result until the next
// search. The position is -1 when nothing is chosen.
void frmOperacionParalelaConsulta::cboTipoVenta_Click(int posicion)
{
    filtro_.iTipo = FiltroTipoDePosicion(posicion);
}

void frmOperacionParalelaConsulta::cboEstado_Click(int posicion)
{
    filtro_.iEstado = FiltroEstadoDePosicion(posicion);
}

// The days have no slot of their own and are copied into the filter here, so Filtro() holds those
// of the last search, not necessarily those on screen. Both lists are emptied before the query, so
// a failed one leaves them empty rather than showing an older result.
void frmOperacionParalelaConsulta::LlenarListaOperaciones()
{
    CursorEspera espera;
    {
        const QSignalBlocker bloqueo(lvwOperacion_);
        lvwOperacion_->clear();
    }
    lvwProducto_->clear();
    filtro_.dDesde = DTDesde_->date();
    filtro_.dHasta = DTHasta_->date();
    const std::optional<std::vector<FilaConsultaOP>> filas = LeerOperacionesParalelas(filtro_);
    if (!filas)
        return;  // the database layer has said why
    {
        // Without the blocker, setCurrentItem would call lvwOperacion_ItemClick and the product
        // lines would be read twice, there and at the end of this method.
        const QSignalBlocker bloqueo(lvwOperacion_);
        Llenar(lvwOperacion_, *filas);
        // topLevelItem(0) is null when the query found nothing; then no row is selected and
        // LlenarListaProductos returns at once.
        if (QTreeWidgetItem* primera = lvwOperacion_->topLevelItem(0)) {
            lvwOperacion_->setCurrentItem(primera);
            primera->setSelected(true);
        }
    }
    lvwOperacion_->setFocus();
    LlenarListaProductos();
}

// Serves both the search and a change of row. With rows present but none current, it falls back to
// the first one.
void frmOperacionParalelaConsulta::LlenarListaProductos()
{
    if (lvwOperacion_->topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem* item = lvwOperacion_->currentItem();
    if (!item)
        item = lvwOperacion_->topLevelItem(0);
    lvwProducto_->clear();
    // The text of column 0 is the key of the lookup, so the first column of ColumnasOperacion has
    // to go on holding it; moving another column there would break the product list.
    const std::optional<std::vector<FilaConsultaOP>> filas = LeerProductosOperacionParalela(item->text(0));
    if (!filas)
        return;  // the database layer has said why; the list stays empty
    Llenar(lvwProducto_, *filas);
}

void frmOperacionParalelaConsulta::lvwOperacion_ItemClick()
{
    LlenarListaProductos();
}

// Tells three cases apart: a window on screen keeps its filters and results, one hidden by closing
// is reused after a reset, and a missing one is created first.
void MostrarConsultaOP()
{
    QPointer<frmOperacionParalelaConsulta>& ventana = Instancia();
    // Qt counts a minimised window as visible, so it comes through here and is restored without
    // losing its contents.
    if (ventana && ventana->isVisible()) {
        // Already open: brought forward as it is.
        if (ventana->isMinimized())
            ventana->showNormal();
        ventana->raise();
        ventana->activateWindow();
        return;
    }
    if (!ventana)
        ventana = new frmOperacionParalelaConsulta;  // no owner: lives for the program's run
    // The reset runs before show(), so the results of the earlier use do not appear.
    ventana->Inicio();
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

// Also nullptr after LiberarConsultaOP, until the window is shown again.
frmOperacionParalelaConsulta* VentanaConsultaOP()
{
    return Instancia().data();
}

// Deleting a null pointer does nothing, so this may be called with no window open. The controls go
// with the window, as its children.
void LiberarConsultaOP()
{
    delete Instancia().data();
    Instancia() = nullptr;
}

} // namespace teskpos
