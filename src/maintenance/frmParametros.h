#pragma once
// "Parametros": three settings of the desk. "Numeración" (ticked box: the next
// operation code), "Almacén" (ticked box: the desk moves to the chosen warehouse
// of the back office) and "% Servicio" (always validated and stored). "Grabar"
// runs the ticked steps in that order and stops at the first that fails, the
// window staying open with what was typed; when all pass it says "Se guardó la
// configuración satisfactoriamente" and closes. "Cerrar" saves nothing.
//
// The main window opens it modal after a supervisor's authorisation:
// MostrarParametros(this);
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace teskpos {

class frmParametros final : public QDialog {
    Q_OBJECT
public:
    explicit frmParametros(QWidget* parent = nullptr);
    frmParametros(const frmParametros&) = delete;
    frmParametros& operator=(const frmParametros&) = delete;

    void cmdGrabar_Click();
    bool bGrabacionOk() const { return bGrabacionOk_; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();

    bool cargado_ = false;
    bool bGrabacionOk_ = false;
    QLineEdit* txtNumeracion_ = nullptr;
    QCheckBox* chkNumeracion_ = nullptr;
    QComboBox* dcbAlmacen_ = nullptr;
    QCheckBox* chkAlmacen_ = nullptr;
    QLineEdit* txtServicio_ = nullptr;
};

void MostrarParametros(QWidget* parent = nullptr);

} // namespace teskpos
