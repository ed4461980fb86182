/*
 * Serves a list of pending documents to a Qt table without copying the list. The vector visibles_
 * maps each table row to an index in that list, so a new filter only needs a new vector of indexes
 * passed to Mostrar. Until the first Mostrar there is no list, and the table reports no rows and
 * no columns.
 */
#include "advance_sales/payments/modelo_pendientes.h"

namespace teskpos {

ModeloPendientes::ModeloPendientes(Pendientes tipo, QObject* parent)
    : QAbstractTableModel(parent)
    , columnas_(ColumnasPendientes(tipo))
{
}

void ModeloPendientes::Mostrar(const ListaPendientes& lista, std::vector<int> visibles)
{
    beginResetModel();
    // Only the address is kept, so a temporary list must not be passed. It changes together with
    // visibles_ inside the reset because the old indexes may not exist in the new list.
    lista_ = &lista;
    visibles_ = std::move(visibles);
    endResetModel();
}

int ModeloPendientes::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(visibles_.size());
}

int ModeloPendientes::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !lista_ ? 0 : static_cast<int>(columnas_.size());
}

QVariant ModeloPendientes::data(const QModelIndex& index, int role) const
{
    if (!lista_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return TextoPendiente(*lista_, visibles_[static_cast<size_t>(index.row())], index.column());
    case Qt::TextAlignmentRole:
        if (columnas_[static_cast<size_t>(index.column())].bMonto)
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ModeloPendientes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnaPendientes& c = columnas_[static_cast<size_t>(section)];
    return c.titulo.isEmpty() ? c.campo : c.titulo;
}

} // namespace teskpos
