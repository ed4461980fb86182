#pragma once
// "Producto": one product of the desk's warehouse in one of the four modes of the
// maintenance windows ("Nuevo Producto", "Editar Producto", "Borrar Producto",
// "Producto"). The code is proposed (largest of the warehouse + 1) in a read-only
// box; "Fichas" enables the token count (1 when ticked, 0 when not), "Canje"
// puts 0 in the price and disables it. A refused or failed save leaves the window
// open with what was typed.
#include "maintenance/mantenimiento.h"
#include "maintenance/productos.h"

class QCheckBox;
class QLineEdit;

namespace teskpos {

class frmProducto final : public frmDetalleMantenimiento {
    Q_OBJECT
public:
    explicit frmProducto(short iEditar, frmListaMantenimiento* lista = nullptr, QWidget* parent = nullptr);

    // The fields as they stand.
    DatosProducto Datos() const;

protected:
    void ValoresIniciales() override;
    void CargarRegistro(const QString& clave) override;
    bool ValidarDatos() override;
    bool GrabarDatos() override;
    FilaLista FilaDeCampos() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void chkFicha_Click();
    void chkCanje_Click();
    void txtPUnitario_LostFocus();

    QLineEdit* txtCodigo_ = nullptr;
    QLineEdit* txtCorta_ = nullptr;
    QLineEdit* txtDescripcion_ = nullptr;
    QLineEdit* txtPUnitario_ = nullptr;
    QCheckBox* chkControl_ = nullptr;
    QCheckBox* chkFicha_ = nullptr;
    QLineEdit* txtFichas_ = nullptr;
    QCheckBox* chkCanje_ = nullptr;
    OpcionesEstado estado_;
};

} // namespace teskpos
