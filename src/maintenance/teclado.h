#pragma once
// The 24 product keys of the quick sales screen (ConfiguracionTeclado, rows 1 to
// 24, which exist beforehand): the work of the hot-key window. Keys 1 to 12 are
// F1 to F12, keys 13 to 24 the same keys with Shift. Only products of the desk's
// warehouse (psAlmacen) are shown on the keys.
#include <QString>
#include <map>
#include <optional>

namespace teskpos {

inline constexpr int kTeclasProducto = 24;

// A key bound to a product that no warehouse holds any more.
inline const QString kMsgProductoNoExiste = QStringLiteral("El producto elegido no existe.");

// The caption of a bound key: the short description, cut to its first 25
// characters followed by ".." when it is longer.
QString TituloTecla(const QString& sProdDescCrta);
// The design caption of a key: "Producto" and its number.
QString TituloDisenoTecla(int tecla);
// "DEP " and the number.
QString TextoBoton(int tecla);
// "F1" to "F12", "SHFT+F1" to "SHFT+F12".
QString TextoTecla(int tecla);

// The captions of the keys bound to a product of the warehouse, by key number.
// std::nullopt when the query failed (its message has been shown).
std::optional<std::map<int, QString>> LeerTeclasAsignadas();

// The product bound to a key, when it is a product of the warehouse.
struct ProductoTecla {
    QString cProdCode; // empty: none
    QString sProdDesc;
};
// std::nullopt when the query failed.
std::optional<ProductoTecla> ProductoDeTecla(int tecla);

// Binds the key to the product `codigo` ("" or "0" frees it) and marks it
// assigned ("1"), in one transaction. A product that the desk's warehouse does
// not hold is copied into it from the warehouse that does (the row whose
// description is `descripcion` when there are several); other warehouses' rows
// are never changed. Returns the caption the key shows now: TituloTecla of the
// product, or the design caption for a freed key; std::nullopt when nothing was
// written (its message has been shown).
std::optional<QString> GrabarTecla(int tecla, const QString& codigo, const QString& descripcion = {});

} // namespace teskpos
