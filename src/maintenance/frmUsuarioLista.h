#pragma once
// "Relación de Usuarios": every user with a known profile ("Usuario", "Perfil",
// "Nombre"), by names, with "&Nuevo", "&Editar", "&Borrar", "&Ver", "Ac&tivar" /
// "Desac&tivar" and "&Salir". The logged-in user's own row cannot be deleted or
// deactivated, nor the last active supervisor.
//
// The main window opens it modal from "&Usuarios":  MostrarListaUsuarios(this);
#include "maintenance/mantenimiento.h"

namespace teskpos {

class frmUsuarioLista final : public frmListaMantenimiento {
    Q_OBJECT
public:
    explicit frmUsuarioLista(QWidget* parent = nullptr);

protected:
    std::optional<std::vector<FilaLista>> LeerFilas() override;
    std::unique_ptr<frmDetalleMantenimiento> CrearDetalle(short iEditar) override;
    bool GrabarEstado(const QString& clave, bool activo) override;
    bool PuedeAbrir(short iEditar) override;
    bool PuedeCambiarEstado(const QString& clave, bool activo) override;
};

void MostrarListaUsuarios(QWidget* parent = nullptr);

} // namespace teskpos
