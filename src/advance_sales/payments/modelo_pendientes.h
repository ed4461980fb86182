#pragma once
// The grid of a picker of pending documents as a view on its list: the rows
// shown after the filter, each cell's text (TextoPendiente) made only when the
// grid draws it, amounts to the right, the columns' captions as headers. A list
// of thousands of documents opens without formatting the cells no one sees.
#include <QAbstractTableModel>
#include <vector>

#include "advance_sales/payments/documentos_pendientes.h"

namespace teskpos {

class ModeloPendientes final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloPendientes(Pendientes tipo, QObject* parent = nullptr);

    // Shows the rows `visibles` of `lista` (which must outlive the model or the
    // next call). The first call gives the grid its columns; later ones keep the
    // same columns, so the grid keeps their widths and the hidden ones.
    void Mostrar(const ListaPendientes& lista, std::vector<int> visibles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ColumnaPendientes>& columnas_;
    const ListaPendientes* lista_ = nullptr;
    std::vector<int> visibles_;
};

} // namespace teskpos
