#pragma once
// "Cabecera de Impresión": one header line, its number ("Línea", never typed) and
// its text ("Descripción ", at most 60 characters, typed letters upper-cased), in
// one of the four modes: "Nueva Línea", "Editar Línea", "Borrar Línea", "Ver
// Línea". A failed save leaves the window open.
#include "maintenance/mantenimiento.h"

class QLineEdit;

namespace teskpos {

class frmCabeceraImpresion final : public frmDetalleMantenimiento {
    Q_OBJECT
public:
    explicit frmCabeceraImpresion(short iEditar, frmListaMantenimiento* lista = nullptr, QWidget* parent = nullptr);

protected:
    void ValoresIniciales() override;
    void CargarRegistro(const QString& clave) override;
    bool ValidarDatos() override;
    bool GrabarDatos() override;
    FilaLista FilaDeCampos() const override;

private:
    QLineEdit* txtLinea_ = nullptr;
    QLineEdit* txtDescripcion_ = nullptr;
};

} // namespace teskpos
