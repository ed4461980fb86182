#pragma once
// One card type: "Crear Nuevo" (the code proposed, editable), "Modificar" (the
// description only) or "Consulta" (nothing can be saved). The save button checks
// and writes; the exit button (or Esc) closes without saving.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace teskpos {

class FrmTablas_sub final : public QDialog {
    Q_OBJECT
public:
    // `psModoTabla` "A", "M" or "C"; in "M" and "C" the row's code and description.
    FrmTablas_sub(const QString& psModoTabla, const QString& codigo = {}, const QString& descripcion = {},
                  QWidget* parent = nullptr);
    FrmTablas_sub(const FrmTablas_sub&) = delete;
    FrmTablas_sub& operator=(const FrmTablas_sub&) = delete;

    // The list must be read again (the save button was pressed and did not fail).
    bool pbTablaActualizada() const { return actualizada_; }

    void cmdGrabar_Click();

private:
    QString modo_;
    bool actualizada_ = false;
    QLineEdit* txtcod_ = nullptr;
    QLineEdit* txtDes_ = nullptr;
    QPushButton* cmdGrabar_ = nullptr;
};

} // namespace teskpos
