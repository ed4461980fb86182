#pragma once
// "Relación de Productos": every product of the desk's warehouse, active or
// inactive, by code, with "&Nuevo", "&Editar", "&Borrar", "&Ver", "Ac&tivar" /
// "Desac&tivar" and "&Salir". A header click sorts (the code and the price as
// numbers); a double click opens the row.
//
// The main window opens it modal from "&Productos":  MostrarListaProductos(this);
#include "maintenance/mantenimiento.h"

namespace teskpos {

class frmProductoLista final : public frmListaMantenimiento {
    Q_OBJECT
public:
    explicit frmProductoLista(QWidget* parent = nullptr);

protected:
    std::optional<std::vector<FilaLista>> LeerFilas() override;
    std::unique_ptr<frmDetalleMantenimiento> CrearDetalle(short iEditar) override;
    bool GrabarEstado(const QString& clave, bool activo) override;
};

void MostrarListaProductos(QWidget* parent = nullptr);

} // namespace teskpos
