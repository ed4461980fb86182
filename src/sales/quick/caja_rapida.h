#pragma once
// The work of the quick sales screen that does not need the window: its keys, the
// product of a key, the display texts, the sale kinds, the customer card check and
// the hand-over of a sale to the full sales screen.
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

#include "sales/comun/datos_venta.h"

namespace teskpos {

// Sale kinds of the quick screen.
enum TipoVentaRapida : int { kVentaCash = 1, kVentaVoucher = 2, kVentaConVuelto = 5 };

// The product keys 1 to 24 (index 0 unused): caption and product code (0: none).
struct TeclaProducto {
    QString sCaption;
    qint64 nProdCode = 0;
};
using TeclasProducto = std::array<TeclaProducto, 25>;

// Reads the keys bound to products of the desk's warehouse. False when the query
// failed (its message has been shown); the keys then stay empty.
bool CargarTeclas(TeclasProducto& teclas);

// A product of the desk's warehouse as the screen shows and sells it.
struct ProductoVenta {
    QString sProdDescCrta;
    LineaVenta linea; // quantity 0: the caller sets it
};

// The product of a key: "Este botón no tiene un producto asignado" for code 0, "El
// producto asignado no existe. Actualice la configuración de este botón." unless
// exactly one row; std::nullopt then (and when the query failed).
std::optional<ProductoVenta> CapturaProducto(qint64 codigo);

// Display texts: the product's short name (11 characters) and its price; "Sub:" and
// "TOT:" with an amount right-aligned in 14 characters (never cut).
QString TextoProducto(const QString& descripcionCorta, double precio);
QString TextoSubtotal(double monto);
QString TextoTotal(double monto);

// The next sale kind and its caption; `mensaje` when VOUCHER falls back to CASH
// for lack of a rate of the day.
struct CambioTipoVenta {
    int nuevo = 0;
    QString etiqueta;
    bool sinTasa = false;
};
std::optional<CambioTipoVenta> SiguienteTipoVenta(int actual, double tipoCambio);
QString EtiquetaTipoVenta(int tipo);

// The quantity box of the current line: a whole number of 0 to 999 (blanks are
// ignored); std::nullopt for anything else, which the screen refuses with
// kMensajeCantidadNoValida.
std::optional<qint64> LeerCantidad(const QString& texto);
inline const QString kMensajeCantidadNoValida = QStringLiteral("Ingrese una cantidad válida.");

// An empty RUC or one of 11 characters passes; otherwise "El RUC debe poseer 11 dígitos".
bool ValidaRUC(const QString& ruc);

// The valid cards of that number (active, not expired, customer with a
// transaction kind), at `sitio` when it is 1 or 2, on the customer database.
struct ClienteDeTarjeta {
    QString cClieCode;
    QString sClieApel;
    QString sClieName;
    int IdLocal = 0;
};
// std::nullopt when the customer database could not be asked: one message,
// kMensajeSinBDCliente when it cannot be reached or was lost (no SQL text), the
// data layer's when the server reported an error.
std::optional<std::vector<ClienteDeTarjeta>> BuscarTarjetaCliente(const QString& tarjeta, int sitio);

// The holder of a card at a site: surnames, a blank, names; "" when the card has
// no holder there. std::nullopt when the customer database could not be asked
// (not reachable, or the query failed: its message has been shown), so that the
// caller keeps what it had.
std::optional<QString> NombreTitularTarjeta(const QString& tarjeta, int sitio);

// The sites of the customer database (idlocal, dsclocal); empty when unreachable.
std::vector<std::pair<int, QString>> LeerLocales();

// The catalogue code of a product (any warehouse).
QString ObtenerCodCatalogo(const QString& codigo);

// The sale handed to the full sales screen.
struct TraspasoVentaFull {
    bool bSincronizaPantalla = false;
    int nProducto = 0;
    int iTipoVenta = 0;
    QString txtTarjeta;
    QString txtNombres;
    std::vector<QVariantList> gfax; // 14 columns a line
};
TraspasoVentaFull ArmarTraspaso(const std::vector<LineaVenta>& lineas, bool bVentaAbierta, int iTipoVenta,
                                const QString& tarjeta, const QString& nombre);

} // namespace teskpos
