#pragma once
// The detraction of an advance factura: a factura (kind '01') that carries a
// product subject to detraction and whose total in soles is strictly above the
// back office's minimum owes a percentage of that total, to be deposited into the
// back office's detraction account.
//
//   the minimum      parametro 'DETRS', nmonto1
//   the percentage   parametro 'DETRP', nmonto1
//   the account      parametro 'CTABN', vtexto1
//   a product        local Producto.cFlagDetracc = 1
//
// The lookups the advance-sale window and its payments use are here, once. The
// back office is reached through its shared connection (servidores.h). Each
// lookup answers 0, "" or false when it cannot read its value (the reason has
// been shown); `bLeido`, when given, tells such a failure from a value that is
// really 0, so that a recording never goes on with a detraction it could not read.
#include <QString>
#include <optional>

namespace teskpos {

class clsConexion;

inline const QString kParametroMinimoDetraccion = QStringLiteral("DETRS");
inline const QString kParametroPorcDetraccion = QStringLiteral("DETRP");
inline const QString kParametroCuentaDetraccion = QStringLiteral("CTABN");

struct ParametrosDetraccion {
    double nMinimo = 0;     // a factura whose total is above it (strictly) is subject
    double nPorcentaje = 0; // percentage of the total
    QString sCuenta;        // bank account of the deposits
};

// The three parameters in one query on `cnn` (a recording's open connection); a
// parameter without its row counts 0 or "". std::nullopt when the query failed
// (its message shown).
std::optional<ParametrosDetraccion> LeerParametrosDetraccion(clsConexion& cnn);

// True when the desk's product `cProdCode` carries the detraction flag (the row of
// the desk's warehouse first, any warehouse's otherwise). False for a code that is
// no product, and when the query failed (its message shown, *bLeido false).
bool ProductoConDetraccion(const QString& cProdCode, bool* bLeido = nullptr);

// The back office's minimum, percentage and account, each on its own. 0 or "" when
// the back office cannot be reached (its connection message shown) or the query
// failed (its message shown), with *bLeido false.
double ObtenerMinimoDetraccion(bool* bLeido = nullptr);
double ObtenerPorcDetraccion(bool* bLeido = nullptr);
QString ObtenerCuentaDetraccion(bool* bLeido = nullptr);

// Whether a document is subject: a factura with a product subject and a total in
// soles strictly above the minimum. A boleta never is.
bool DocumentoConDetraccion(const QString& sTipoDoc, bool bProductoSujeto, double nTotal, double nMinimo);

// The amount owed: total x percentage / 100, not rounded (the ticket and the
// back office's column round it to the cent).
double MontoDetraccion(double nTotal, double nPorcentaje);

} // namespace teskpos
