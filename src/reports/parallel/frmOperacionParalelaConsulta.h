#pragma once
// "Operaciones Paralelas": the read-only query of the local parallel operations.
// The user picks a kind ("Tipo de Operación:"), a state ("Estado:") and a range
// of days ("Fechas:"), presses "&Buscar" and clicks an operation (or moves to it
// with the keys) to see its product lines. The window writes nothing.
//
// The main window opens it modeless from "Consulta OP", without an owner, so it
// stays usable beside it: MostrarConsultaOP(). There is one such window for the
// program's run: choosing "Consulta OP" while it is open brings it forward as it
// is; choosing it after "&Salir" shows it anew (Inicio: lists empty, nothing
// chosen, which searches every kind and every state, the last seven days).
#include <QWidget>

#include "reports/parallel/consulta_op.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace teskpos {

class frmOperacionParalelaConsulta final : public QWidget {
    Q_OBJECT
public:
    explicit frmOperacionParalelaConsulta(QWidget* parent = nullptr);
    frmOperacionParalelaConsulta(const frmOperacionParalelaConsulta&) = delete;
    frmOperacionParalelaConsulta& operator=(const frmOperacionParalelaConsulta&) = delete;

    // Fills the two drop-down lists with nothing chosen (both filters back to
    // "every"), sets up the list columns, empties the lists and sets the days to
    // the last seven up to today. No search runs.
    void Inicio();

    // "&Buscar": the operations of the filters; the first one is selected and its
    // lines shown. The product list is emptied with the operation list, so it
    // never shows the lines of an operation no longer listed.
    void LlenarListaOperaciones();
    // The lines of the selected operation (nothing when the list is empty).
    void LlenarListaProductos();

    const FiltroConsultaOP& Filtro() const { return filtro_; }

    // The controls, for the tests.
    QComboBox* cboTipoVenta() const { return cboTipoVenta_; }
    QComboBox* cboEstado() const { return cboEstado_; }
    QDateEdit* DTDesde() const { return DTDesde_; }
    QDateEdit* DTHasta() const { return DTHasta_; }
    QPushButton* cmdBuscar() const { return cmdBuscar_; }
    QPushButton* cmdSalir() const { return cmdSalir_; }
    QTreeWidget* lvwOperacion() const { return lvwOperacion_; }
    QTreeWidget* lvwProducto() const { return lvwProducto_; }

private slots:
    void cboTipoVenta_Click(int posicion);
    void cboEstado_Click(int posicion);
    void lvwOperacion_ItemClick();

private:
    void InicializaListas();

    QLabel* Label1_ = nullptr;
    QComboBox* cboTipoVenta_ = nullptr;
    QLabel* Label2_ = nullptr;
    QComboBox* cboEstado_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
    QLabel* Label3_ = nullptr;
    QDateEdit* DTDesde_ = nullptr;
    QLabel* Label4_ = nullptr;
    QDateEdit* DTHasta_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QTreeWidget* lvwOperacion_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QTreeWidget* lvwProducto_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;

    FiltroConsultaOP filtro_;
};

// "Consulta OP": shows the program's one query window (see above) and returns at
// once.
void MostrarConsultaOP();
// The window MostrarConsultaOP shows, nullptr before the first time.
frmOperacionParalelaConsulta* VentanaConsultaOP();
// Destroys that window (tests; the program keeps it for its whole run).
void LiberarConsultaOP();

} // namespace teskpos
