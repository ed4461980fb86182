#pragma once
// "Configurar Botones y Productos": the 24 product keys of the quick sales screen
// as buttons in four rows of six, each showing the short description of its
// product of the desk's warehouse (light cyan) or its design caption. A click
// chooses a key and shows its product; "..." picks a product through the lookup
// dialog; "Grabar" binds the chosen key to it (a product of another warehouse is
// copied into the desk's) and "Quitar Producto" frees the key (light grey). The
// quick screen shows the keys at its next load.
//
// The main window opens it modal:  MostrarConfiguraBotonProducto(this);
#include <QColor>
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

namespace teskpos {

inline const QColor kColorTeclaAsignada{192, 255, 255};
inline const QColor kColorTeclaLibre{224, 224, 224};

class frmConfiguraBotonProducto final : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraBotonProducto(QWidget* parent = nullptr);
    frmConfiguraBotonProducto(const frmConfiguraBotonProducto&) = delete;
    frmConfiguraBotonProducto& operator=(const frmConfiguraBotonProducto&) = delete;

    // The key chosen last, 0 before any.
    int iTeclaSeleccionada() const { return iTeclaSeleccionada_; }

    void cmdTecla_Click(int Index);
    void txtBuscaProductos_Click();
    void cmdGrabar_Click();
    void cmdEliminar_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void MarcarTecla(int tecla, const QString& titulo, const QColor& color);

    bool cargado_ = false;
    int iTeclaSeleccionada_ = 0;
    QString descripcionElegida_;
    std::array<QPushButton*, 25> cmdTecla_{}; // 1 to 24
    QLineEdit* txtBoton_ = nullptr;
    QLineEdit* txtTecla_ = nullptr;
    QLineEdit* txtNombreProducto_ = nullptr;
    QLineEdit* txtCodigoProducto_ = nullptr;
};

void MostrarConfiguraBotonProducto(QWidget* parent = nullptr);

} // namespace teskpos
