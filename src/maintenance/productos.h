#pragma once
// Products of the desk's warehouse (Producto rows with cAlmaCode = psAlmacen):
// the work of the product windows. Products of other warehouses in the same
// table are neither listed nor touched.
//
// Every value goes into its statement as a bound value; messages go through the
// dialog port. The price and the token count are read by the number reader
// before anything is written: a price with its group separators ("1,500.00") or
// without, never negative; a token count as a whole number from 1.
#include <QString>
#include <optional>
#include <vector>

#include "maintenance/mantenimiento.h"

namespace teskpos {

// Texts of the checks and refusals.
inline const QString kMsgFichasEquivalentes = QStringLiteral("Debe indicar el número de fichas equivalentes");
inline const QString kMsgNumeroFichas = QStringLiteral("Debe ingresar el número de fichas");
inline const QString kMsgNombreProducto = QStringLiteral("Ingresar Nombre de Producto");
inline const QString kMsgDescripcionCorta = QStringLiteral("Ingresar Descripción Corta de Producto");
inline const QString kMsgPrecioUnitario = QStringLiteral("Ingresar PRecio Unitario del Producto");
inline const QString kMsgPrecioNoValido = QStringLiteral("Ingrese un precio unitario válido.");
// A code box left empty (the next code could not be read).
inline const QString kMsgCodigoProductoNoValido = QStringLiteral("El código del producto no es válido.");
// Followed by the code and ".".
inline const QString kMsgProductoExiste = QStringLiteral("Ya existe un producto con el código ");

// Number patterns: the list and the loaded price; the price field once left.
inline const QString kFormatoPrecioLista = QStringLiteral("###,###,###,####.00");
inline const QString kFormatoPrecioCampo = QStringLiteral("###,###,##0.00");

// The largest token count of a product.
inline constexpr double kFichasMaximo = 32767;

// The fields of the product detail window as they stand.
struct DatosProducto {
    QString txtCodigo;
    QString txtDescripcion;
    QString txtCorta;
    QString txtPUnitario;
    QString txtFichas = QStringLiteral("0");
    bool chkFicha = false;
    bool chkCanje = false;
    bool chkControl = false;
    bool bActivo = false; // "Activo" chosen
};

// The field a failed check points at.
enum class CampoProducto { Ninguno, Descripcion, Corta, PUnitario, Fichas };

// Every product of the warehouse, by code: the code as the row's text, then
// description, short description, price "###,###,###,####.00", kind ("Canje",
// "Ficha" or empty) and stock control ("SI"/"NO"), with the state. A state or
// flag that is no number reads as 0. std::nullopt when the query failed.
std::optional<std::vector<FilaLista>> ListarProductos();

// The list row of the fields after a save.
FilaLista FilaProducto(const DatosProducto& datos);

// The next code of the warehouse: its largest code + 1, or 1. std::nullopt when
// the query failed (its message has been shown).
std::optional<QString> SiguienteCodigoProducto();

// The product `codigo` of the warehouse as the detail window shows it (price in
// "###,###,###,####.00"; an exchange product shows the price "0"; the token count
// "0" without the token flag). std::nullopt when there is no such product or the
// query failed.
std::optional<DatosProducto> LeerProducto(const QString& codigo);

// The checks of the detail window, in order (new, edit and delete); the first
// that fails shows its message and points `foco` at its field:
//   1. "Canje" without "Fichas"                      kMsgFichasEquivalentes
//   2. "Fichas" with no whole count from 1           kMsgNumeroFichas
//   3. empty description                             kMsgNombreProducto
//   4. empty short description                       kMsgDescripcionCorta
//   5. empty price                                   kMsgPrecioUnitario
//   6. (new and edit) a price that is no amount      kMsgPrecioNoValido
//      (a blank inside it only between groups of three: "1 5" is none)
bool ValidarProducto(short iEditar, const DatosProducto& datos, CampoProducto* foco = nullptr);

// The write of the mode: 0 inserts the product into the warehouse (a code that
// the warehouse already has: kMsgProductoExiste + code + "." and false), 1
// changes it, 2 deletes it (hot keys that point at it are not touched). The
// price is written rounded to two decimals, 0 for an exchange product. A failed
// statement shows the database's message; false.
bool GrabarProducto(short iEditar, const DatosProducto& datos);

// The activate toggle: writes the product's state.
bool GrabarEstadoProducto(const QString& codigo, bool activo);

// The price field's text once the user leaves it: an amount in
// "###,###,##0.00", an empty text empty, any other text unchanged.
QString FormatoCampoPrecio(const QString& txtPUnitario);

} // namespace teskpos
