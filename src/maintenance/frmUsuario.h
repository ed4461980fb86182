#pragma once
// "Usuario": one user of the desk in one of the four modes ("Nuevo Usuario",
// "Editar Usuario", "Borrar Usuario", "Usuario"): login, password typed twice,
// profile (a list of the profiles), surnames, names (typed letters upper-cased)
// and the Activo/Inactivo options. A new user starts active with the first
// profile; the login is typed. On the logged-in user's own record the profile
// cannot be changed. A refused or failed save leaves the window open.
#include "maintenance/mantenimiento.h"
#include "maintenance/usuarios_mantenimiento.h"

class QComboBox;
class QLineEdit;

namespace teskpos {

class frmUsuario final : public frmDetalleMantenimiento {
    Q_OBJECT
public:
    explicit frmUsuario(short iEditar, frmListaMantenimiento* lista = nullptr, QWidget* parent = nullptr);

    DatosUsuarioMant Datos() const;

protected:
    void ValoresIniciales() override;
    void CargarRegistro(const QString& clave) override;
    bool ValidarDatos() override;
    bool GrabarDatos() override;
    FilaLista FilaDeCampos() const override;

private:
    void ConfigurarPerfiles();

    QLineEdit* txtUsuario_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtReingresarPassword_ = nullptr;
    QComboBox* dcbPerfil_ = nullptr;
    QString perfilInicial_; // the profile a new user starts with
    QLineEdit* txtApellidos_ = nullptr;
    QLineEdit* txtNombres_ = nullptr;
    OpcionesEstado estado_;
};

} // namespace teskpos
