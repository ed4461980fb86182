#pragma once
// What the windows that sell through a product grid share: the full sales screen
// (sales/full) and the advance-sale window (advance_sales), whose invoice tab
// names its customer as the full screen does and whose invoice and
// consumption-note tabs keep their lines in the same grid (vista_lineas.h).
//
//   EtiquetaVenta               a label of their forms (their buttons: Boton,
//                               core/reglas_ventanas.h)
//   DestinoTecla, EsTeclaEnter  their keys: such a window sees every key before
//                               the control that has the focus
//   ArmarMarcoCliente           the frame " Datos del Cliente "
//   BuscarCliente               its customer search ("..."/".F2.", F2)
//   GrillaVenta                 the glue between the product grid and the
//                               window's lines: the cell check, the totals after
//                               a change, leaving a row, the grid losing the
//                               focus, "A&dicionar", "E&liminar", the lookup
//                               button and F5
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

#include "sales/comun/busqueda.h"
#include "sales/comun/lineas_venta.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class QWidget;

namespace teskpos {

class VistaLineas;

// ---------------------------------------------------------------- controls

// A label; its access key gives the focus to `socio`.
QLabel* EtiquetaVenta(const QString& texto, QWidget* padre, QWidget* socio = nullptr);

// ---------------------------------------------------------------- keys

bool EsTeclaEnter(const QKeyEvent* tecla);

// A window that sees every key first (an application event filter) handles each
// key once, where it is first delivered: at the control of the window that has
// the focus, or at the window itself when none of its controls has it. The
// control (or the window) to handle the key delivered to `objeto` at; nullptr
// when this delivery is not the one (another window's, or a delivery the key
// goes through on its way).
QWidget* DestinoTecla(QWidget* ventana, QObject* objeto);

// ---------------------------------------------------------------- the customer

// The frame " Datos del Cliente ": row 0 "Nro. &Tarjeta:", the card box (eight
// characters, digits and blanks only, typed or pasted) and the search button;
// row 1 "&Nombres:" and the name box (columns 1 to 3); row 2 "&Local:" (the site
// list's label lblLocal), the site box (one character) and the site list.
// Column 3 of row 0 is free for the window's own button.
struct MarcoCliente {
    QGroupBox* fraCliente = nullptr;
    QGridLayout* rejilla = nullptr;
    QLineEdit* txtTarjeta = nullptr;
    QLineEdit* txtNombres = nullptr;
    QPushButton* txtBuscaCliente = nullptr;
    QLabel* lblLocal = nullptr;
    QLineEdit* txtLocal = nullptr;
    QComboBox* dcbLocal = nullptr;
};
MarcoCliente ArmarMarcoCliente(QWidget* padre, const QString& textoBusqueda);

// The customer search: the customers' lookup opens for the window `frmPadre`
// with the card box's text as its search text. The card chosen, or std::nullopt.
std::optional<TarjetaElegida> BuscarCliente(const QString& frmPadre, const QString& txtTarjeta, QWidget* padre);
// After the customer search: a name can be typed only while no card is given.
void NombreSegunTarjeta(QLineEdit* txtNombres, const QString& txtTarjeta);

// ---------------------------------------------------------------- the grid

// What a window does with its lines; the grid's glue runs it.
struct TrabajoLineas {
    // The check of an edited cell on the window's lines (ValidarCelda).
    std::function<ResultadoCelda(int fila, int columna, const QString& texto)> validar;
    // The totals of the lines, computed (not shown).
    std::function<void()> totales;
    // The cashier left a row: its defaults and the totals.
    std::function<void(int fila)> salirDeFila;
    // After "E&liminar", once the totals are done (the change boxes); optional.
    std::function<void()> trasEliminar;
    // The window's boxes written from its data.
    std::function<void()> mostrar;
    // The window the product lookup is opened for.
    QString frmPadre;
};

// The work of a window whose lines live in `datos` (the full screen's VentaFull,
// the invoice's FacturaAnticipo), done by the functions of its kind; `vuelto`
// may be null.
template <class Datos>
TrabajoLineas TrabajoDeLineas(Datos& datos,
                              std::type_identity_t<ResultadoCelda (*)(Datos&, int, int, const QString&)> validar,
                              std::type_identity_t<void (*)(Datos&)> totales,
                              std::type_identity_t<void (*)(Datos&, int)> salirDeFila,
                              std::type_identity_t<void (*)(Datos&)> vuelto, std::function<void()> mostrar,
                              const QString& frmPadre)
{
    TrabajoLineas t;
    t.validar = [&datos, validar](int fila, int columna, const QString& texto) {
        return validar(datos, fila, columna, texto);
    };
    t.totales = [&datos, totales] { totales(datos); };
    t.salirDeFila = [&datos, salirDeFila](int fila) { salirDeFila(datos, fila); };
    if (vuelto)
        t.trasEliminar = [&datos, vuelto] { vuelto(datos); };
    t.mostrar = std::move(mostrar);
    t.frmPadre = frmPadre;
    return t;
}

class GrillaVenta final {
public:
    // Sets the model's cell check and after-change step and the grid's handlers:
    // a checked cell beeps as the check says and the boxes show what it wrote;
    // a stored change, the grid losing the focus: the totals, shown; a row left:
    // its defaults, shown.
    GrillaVenta(VistaLineas& grilla, QTableView* vista, TrabajoLineas trabajo);
    GrillaVenta(const GrillaVenta&) = delete;
    GrillaVenta& operator=(const GrillaVenta&) = delete;

    // "A&dicionar".
    void Adicionar();
    // "E&liminar": the current row goes; the totals (and trasEliminar), shown; the
    // grid keeps the focus.
    void Eliminar();
    // The lookup button of a cell (column 4): the totals, the product lookup, the
    // totals again when a product went in; the grid keeps the focus. Another
    // column only redraws the grid.
    void BotonCelda(int columna);
    // F5: "A&dicionar", then the lookup of that line.
    void NuevaLineaConBusqueda();
    // The totals, shown (after a change of the lines, the grid losing the focus).
    void Totales();

private:
    VistaLineas& grilla_;
    QTableView* vista_;
    TrabajoLineas trabajo_;
};

} // namespace teskpos
