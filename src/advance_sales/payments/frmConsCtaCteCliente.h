#pragma once
// "Consulta Cta. Cte. de Clientes": every customer's current account as a tree
// of three levels (cuenta_corriente.h): customers (light blue), their live
// documents (light green) and each document's live payments (light orange), in
// the columns of the three bands; a pending document's "Estado" cell is yellow.
// The box "Cliente:" (txtFiltro) keeps, at each keystroke, the customers whose
// name contains its text (a customer shown keeps all its documents and
// payments); emptied, it shows everyone again with the first customer current.
// The data are those of the moment the window opened: it reads the accounts once,
// when it loads, and the payments of the documents as their rows are first about
// to be drawn (a hundred documents at a time), up to the last payment recorded
// when it opened. A document whose payments changed in between (one voided since)
// shows the figures of the payments read, and its customer's totals follow: a
// document's rows and its sums always agree.
//
// The tree is a view on the accounts read (ModeloCtaCte): no row is built until it
// is drawn, so the window opens in the same time whatever the history holds. The
// tree reads the payments of the rows in sight before it paints them; the model
// never reads the back office while the view asks it for cells.
#include <QDialog>
#include <optional>
#include <vector>

#include "advance_sales/payments/cuenta_corriente.h"

class QLineEdit;
class QTreeView;

namespace teskpos {

class frmConsCtaCteCliente final : public QDialog {
    Q_OBJECT
public:
    explicit frmConsCtaCteCliente(QWidget* parent = nullptr);
    frmConsCtaCteCliente(const frmConsCtaCteCliente&) = delete;
    frmConsCtaCteCliente& operator=(const frmConsCtaCteCliente&) = delete;

    // The tree: customers at the top, their documents, each document's payments;
    // its model answers the cells' texts, backgrounds and alignments.
    QTreeView* Grilla() const { return MSHFlexGrid2_; }

private slots:
    void txtFiltro_Change(const QString& texto);

private:
    void CargarConsulta();
    void Mostrar(const QString& filtro);

    class ModeloCtaCte* modelo_ = nullptr;
    QLineEdit* txtFiltro_ = nullptr;
    QTreeView* MSHFlexGrid2_ = nullptr;
};

// Shows the window modal (the main window's "Venta Futura" / "Consultas").
void MostrarConsCtaCteCliente(QWidget* padre);

} // namespace teskpos
