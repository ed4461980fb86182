#pragma once
// "Relación de Cabecera de Impresión": the header lines of tickets and reports by
// number ("Linea", "Descripcion", in "Courier New"), with "&Nuevo", "&Editar",
// "&Borrar", "&Ver" and "&Salir". A double click opens the row; the list keeps
// the order of the numbers (no header sorting).
//
// The main window opens it modal:  MostrarListaCabeceraImpresion(this);
#include "maintenance/mantenimiento.h"

namespace teskpos {

class frmCabeceraImpresionLista final : public frmListaMantenimiento {
    Q_OBJECT
public:
    explicit frmCabeceraImpresionLista(QWidget* parent = nullptr);

protected:
    std::optional<std::vector<FilaLista>> LeerFilas() override;
    std::unique_ptr<frmDetalleMantenimiento> CrearDetalle(short iEditar) override;
};

void MostrarListaCabeceraImpresion(QWidget* parent = nullptr);

} // namespace teskpos
