/*
 * Supplies the edit window for one header line on top of frmDetalleMantenimiento. Definicion()
 * gives the base class its captions and closing rules, the constructor lays out two fields in the
 * base's frame and registers them, and the overrides fill, load, store and report the line. The
 * two text fields are the only state kept here; reading and writing go through SiguienteLinea,
 * LeerLinea and GrabarLinea.
 */
#include "maintenance/frmCabeceraImpresion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/utilidades.h"
#include "maintenance/cabecera_impresion.h"

namespace teskpos {

namespace {

// A free function, because its result is an argument of the base constructor and so is needed
// before any member of this class exists.
DefinicionDetalle Definicion()
{
    DefinicionDetalle d;
    d.nombre = QStringLiteral("frmCabeceraImpresion");
    d.tituloDiseno = QStringLiteral("Cabecera de Impresión");
    d.titulos = {QStringLiteral("Nueva Línea"), QStringLiteral("Editar Línea"), QStringLiteral("Borrar Línea"),
                 QStringLiteral("Ver Línea")};
    d.nombreMarco = QStringLiteral("fraUsuario");
    d.cerrarTrasFallo = false;
    d.escapeCancela = true;
    return d;
}

} // namespace

frmCabeceraImpresion::frmCabeceraImpresion(short iEditar, frmListaMantenimiento* lista, QWidget* parent)
    : frmDetalleMantenimiento(Definicion(), iEditar, lista, parent)
{
    auto* rejilla = new QGridLayout(Marco());
    const std::array<QString, 2> etiquetas{QStringLiteral("Línea"), QStringLiteral("Descripción ")};
    // The index is both the label number and the grid row, so the order of the captions must match
    // the rows the fields get below.
    for (int i = 0; i < 2; ++i) {
        auto* lblLabels = new QLabel(etiquetas[static_cast<size_t>(i)], Marco());
        lblLabels->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        rejilla->addWidget(lblLabels, i, 0);
    }
    txtLinea_ = new QLineEdit(Marco());
    txtLinea_->setObjectName(QStringLiteral("txtLinea"));
    LimitarLargo(txtLinea_, 15);
    CampoSoloLectura(txtLinea_);
    txtLinea_->setFocusPolicy(Qt::ClickFocus);
    txtDescripcion_ = new QLineEdit(Marco());
    txtDescripcion_->setObjectName(QStringLiteral("txtDescripcion"));
    txtDescripcion_->setMinimumWidth(420);
    LimitarLargo(txtDescripcion_, kLargoLineaCabecera);
    FiltroTeclas::Instalar(txtDescripcion_, {2});
    rejilla->addWidget(txtLinea_, 0, 1);
    rejilla->addWidget(txtDescripcion_, 1, 1);

    RegistrarClave(txtLinea_);
    RegistrarCampo(txtDescripcion_);
}

void frmCabeceraImpresion::ValoresIniciales()
{
    // Without a next number the field keeps the text it had; the description is cleared either
    // way.
    if (const std::optional<QString> linea = SiguienteLinea())
        txtLinea_->setText(*linea);
    txtDescripcion_->clear();
}

void frmCabeceraImpresion::CargarRegistro(const QString& clave)
{
    const std::optional<TextosLinea> linea = LeerLinea(clave);
    // A line that could not be read leaves both fields untouched.
    if (!linea)
        return;
    txtLinea_->setText(linea->txtLinea);
    txtDescripcion_->setText(linea->txtDescripcion);
}

bool frmCabeceraImpresion::ValidarDatos()
{
    // An empty line is a line of its own (a blank line in the header).
    return true;
}

bool frmCabeceraImpresion::GrabarDatos()
{
    return GrabarLinea(iEditar(), txtLinea_->text(), txtDescripcion_->text());
}

FilaLista frmCabeceraImpresion::FilaDeCampos() const
{
    // The row carries trimmed texts, while GrabarDatos passes on the text exactly as it stands in
    // the fields.
    return {txtLinea_->text().trimmed(), {txtDescripcion_->text().trimmed()}, std::nullopt};
}

} // namespace teskpos
