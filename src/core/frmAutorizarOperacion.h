#pragma once
// " Caja Registradora - Autorizaciòn": a supervisor types a user name and password
// so that a sensitive operation may go on. The dialog writes its answer straight
// into what the calling window holds for it (`frmPadre`): its `bAcceso` and its
// `txtsupervisor`, the authorising user's name exactly as typed.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace teskpos {

// What a calling window keeps for the dialog.
struct AccesoSupervisor {
    bool bAcceso = false;
    QString txtsupervisor; // kept between authorisations until the next grant
};

class frmAutorizarOperacion final : public QDialog {
    Q_OBJECT
public:
    explicit frmAutorizarOperacion(AccesoSupervisor& frmPadre, QWidget* parent = nullptr);
    frmAutorizarOperacion(const frmAutorizarOperacion&) = delete;
    frmAutorizarOperacion& operator=(const frmAutorizarOperacion&) = delete;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmdAceptar_Click();
    void cmdCancelar_Click();

private:
    void AlCerrar();

    AccesoSupervisor& frmPadre_;
    QLineEdit* txtUsuario_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
};

// The calling order of every gated operation: bAcceso = false, the dialog modal,
// then the answer. Returns padre.bAcceso.
bool SolicitarAutorizacion(AccesoSupervisor& padre, QWidget* parent = nullptr);

} // namespace teskpos
