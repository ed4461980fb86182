#pragma once
// "Configurar Impresora": the main printer ("Seleccione la impresora que usará
// por default:") and the alternate printer ("Seleccione la impresora
// alternativa") among the printers installed, each with its "Impresora Corta
// Papel" box (raw jobs with the paper cut). A kept name that is no installed
// printer is offered as well and stays chosen. "Otra &ruta..." beside a list asks
// for a raw destination (a path, a share or "cups:queue": a device, a file, a
// folder, a queue),
// offers it in both lists and chooses it in its own, so that one replaced can be
// chosen again. A list without a choice unticks and disables its box; a raw
// destination ticks and disables it (it prints only raw jobs). "&Aceptar" stores
// the choice (both in the Configuracion row and for the running program) and
// closes; a refused or failed write leaves the window open and changes nothing.
// "&Salir" closes without changes.
//
// The main window opens it modal:  MostrarConfiguraImpresora(this);
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;

namespace teskpos {

class frmConfiguraImpresora final : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraImpresora(QWidget* parent = nullptr);
    frmConfiguraImpresora(const frmConfiguraImpresora&) = delete;
    frmConfiguraImpresora& operator=(const frmConfiguraImpresora&) = delete;

    void cboImpresora_Click(int Index);
    void cmdRuta_Click(int Index);
    void cmdAceptar_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void LlenarImpresoras();

    bool cargado_ = false;
    std::array<QComboBox*, 2> cboImpresora_{};
    std::array<QCheckBox*, 2> chkFlag_{};
};

void MostrarConfiguraImpresora(QWidget* parent = nullptr);

} // namespace teskpos
