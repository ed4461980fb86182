#pragma once
// "Consulta Cta. Cte. de Clientes": every customer's current account as a tree
// of three levels (cuenta_corriente.h): customers (light blue), their live
// documents (light green) and each document's live payments (light orange), in
// the columns of the three bands; a pending document's "Estado" cell is yellow.
// The box "Cliente:" (txtFiltro) keeps, at each keystroke, the customers whose
// name contains its text (a customer shown keeps all its documents and
// payments); emptied, it shows everyone again with the first customer current.
// The data are those of the moment the window opened: it reads the back office
// once, when it loads.
#include <QDialog>
#include <optional>
#include <vector>

#include "advance_sales/payments/cuenta_corriente.h"

class QLineEdit;
class QTreeWidget;

namespace teskpos {

class frmConsCtaCteCliente final : public QDialog {
    Q_OBJECT
public:
    explicit frmConsCtaCteCliente(QWidget* parent = nullptr);
    frmConsCtaCteCliente(const frmConsCtaCteCliente&) = delete;
    frmConsCtaCteCliente& operator=(const frmConsCtaCteCliente&) = delete;

    QTreeWidget* Grilla() const { return MSHFlexGrid2_; }

private slots:
    void txtFiltro_Change(const QString& texto);

private:
    void CargarConsulta();
    void Mostrar(const QString& filtro);

    std::optional<std::vector<ClienteCtaCte>> clientes_;
    QLineEdit* txtFiltro_ = nullptr;
    QTreeWidget* MSHFlexGrid2_ = nullptr;
};

// Shows the window modal (the main window's "Venta Futura" / "Consultas").
void MostrarConsCtaCteCliente(QWidget* padre);

} // namespace teskpos
