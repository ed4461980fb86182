/*
 * Lists the header lines in a window based on frmListaMantenimiento. Definicion() describes the
 * columns and the behaviour, LeerFilas supplies the rows and CrearDetalle makes the edit window
 * for the requested mode. MostrarListaCabeceraImpresion runs it modal.
 */
#include "maintenance/frmCabeceraImpresionLista.h"

#include <QGroupBox>
#include <QTreeWidget>

#include "maintenance/cabecera_impresion.h"
#include "maintenance/frmCabeceraImpresion.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

DefinicionLista Definicion()
{
    DefinicionLista d;
    d.nombre = QStringLiteral("frmCabeceraImpresionLista");
    d.titulo = QStringLiteral("Relación de Cabecera de Impresión");
    d.nombreLista = QStringLiteral("lvwCabecera");
    d.columnas = {
        {QStringLiteral("Linea"), 0.25f, kAlineacionIzquierda, kOrdenNumero},
        {QStringLiteral("Descripcion"), 0.7f, kAlineacionIzquierda, kOrdenTexto},
    };
    d.conEstado = false;
    d.ordenarAlClic = false;
    d.abrirConDobleClic = true;
    return d;
}

} // namespace

frmCabeceraImpresionLista::frmCabeceraImpresionLista(QWidget* parent)
    : frmListaMantenimiento(Definicion(), parent)
{
    if (auto* marco = findChild<QGroupBox*>(QStringLiteral("Frame1")))
        marco->setTitle(QStringLiteral(" Cabecera de Impresión "));
    QFont fuente(QStringLiteral("Courier New"));
    // If "Courier New" is missing, the hint makes Qt look for another typewriter face, which keeps
    // the characters of the lines aligned.
    fuente.setStyleHint(QFont::TypeWriter);
    Lista()->setFont(fuente);
    TamanoVentana(this, QSize(620, 380));
}

std::optional<std::vector<FilaLista>> frmCabeceraImpresionLista::LeerFilas()
{
    return ListarCabecera();
}

std::unique_ptr<frmDetalleMantenimiento> frmCabeceraImpresionLista::CrearDetalle(short iEditar)
{
    // The first "this" is the list the detail works for, the second its Qt parent. The unique_ptr
    // must let go before the list is destroyed, or both owners would delete the window.
    return std::make_unique<frmCabeceraImpresion>(iEditar, this, this);
}

void MostrarListaCabeceraImpresion(QWidget* parent)
{
    frmCabeceraImpresionLista lista(parent);
    lista.exec();
}

} // namespace teskpos
