#include "advance_sales/payments/frmConsCtaCteCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/cursor.h"

namespace teskpos {

namespace {

const QColor kColorClientes(192, 192, 255);
const QColor kColorVentas(192, 255, 192);
const QColor kColorPagos(255, 224, 192);
const QColor kColorPendiente(255, 255, 0);

// Column widths in twips (0 hides; -1 keeps the grid's own width).
const int kAnchos[] = {-1,                                     // row header
                       0, 0, 4400, 600, 850, 850, 850,         // customers 1 to 7
                       600, 700, 0, 0, 750, 750, 750, 1300, -1, 750, 750, 850, // documents 8 to 19
                       0, 0, 600, 700, -1, 1100, 750, 750, 750}; // payments 20 to 28
const int kMontos[] = {12, 13, 17, 18, 27, 28};

QTreeWidgetItem* Fila(const QStringList& celdas, const QColor& fondo)
{
    auto* item = new QTreeWidgetItem(celdas);
    for (int c = 0; c < celdas.size(); ++c)
        item->setBackground(c, fondo);
    for (int c : kMontos)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

frmConsCtaCteCliente::frmConsCtaCteCliente(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsCtaCteCliente"));
    setWindowTitle(QStringLiteral("Consulta Cta. Cte. de Clientes"));
    resize(17175 / 15, 9600 / 15);

    auto* Label1 = new QLabel(QStringLiteral("Cliente:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtFiltro_ = new QLineEdit(this);
    txtFiltro_->setObjectName(QStringLiteral("txtFiltro"));
    Label1->setBuddy(txtFiltro_);
    MSHFlexGrid2_ = new QTreeWidget(this);
    MSHFlexGrid2_->setObjectName(QStringLiteral("MSHFlexGrid2"));
    MSHFlexGrid2_->setHeaderLabels(ColumnasCtaCte());
    MSHFlexGrid2_->setRootIsDecorated(true);
    MSHFlexGrid2_->setUniformRowHeights(true);
    for (int c = 0; c < static_cast<int>(std::size(kAnchos)); ++c) {
        if (kAnchos[c] == 0)
            MSHFlexGrid2_->setColumnHidden(c, true);
        else if (kAnchos[c] > 0)
            MSHFlexGrid2_->setColumnWidth(c, kAnchos[c] / 15);
    }

    auto* fila = new QHBoxLayout;
    fila->addSpacing(720 / 15);
    fila->addWidget(Label1);
    fila->addWidget(txtFiltro_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addWidget(MSHFlexGrid2_, 1);

    connect(txtFiltro_, &QLineEdit::textChanged, this, &frmConsCtaCteCliente::txtFiltro_Change);
    CargarConsulta();
}

void frmConsCtaCteCliente::CargarConsulta()
{
    {
        CursorEspera espera;
        clientes_ = LeerCuentasCorrientes();
    }
    Mostrar({});
}

void frmConsCtaCteCliente::Mostrar(const QString& filtro)
{
    MSHFlexGrid2_->clear();
    if (!clientes_)
        return;
    for (const ClienteCtaCte* c : FiltrarClientes(*clientes_, filtro)) {
        QTreeWidgetItem* cliente = Fila(CeldasCliente(*c), kColorClientes);
        for (const DocumentoCtaCteCliente& d : c->documentos) {
            QTreeWidgetItem* documento = Fila(CeldasDocumento(d), kColorVentas);
            if (d.sEstado == kEstadoPendiente)
                documento->setBackground(kColumnaEstadoCtaCte, kColorPendiente);
            for (const PagoCtaCte& p : d.pagos)
                documento->addChild(Fila(CeldasPago(p), kColorPagos));
            cliente->addChild(documento);
        }
        MSHFlexGrid2_->addTopLevelItem(cliente);
    }
    MSHFlexGrid2_->expandAll();
    if (MSHFlexGrid2_->topLevelItemCount() > 0)
        MSHFlexGrid2_->setCurrentItem(MSHFlexGrid2_->topLevelItem(0));
}

void frmConsCtaCteCliente::txtFiltro_Change(const QString& texto)
{
    Mostrar(texto);
}

void MostrarConsCtaCteCliente(QWidget* padre)
{
    frmConsCtaCteCliente w(padre);
    w.exec();
}

} // namespace teskpos
