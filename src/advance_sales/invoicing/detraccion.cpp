/*
 * Reads the detraction settings, decides whether a document is subject and works out the amount. A
 * recording takes the three parameters in one query on its own connection, while the single
 * lookups each go through LeerParametro on the shared back office connection and report a failed
 * read through bLeido. The product's flag comes from the local database instead. The last two
 * functions touch no database and work only on the figures given to them.
 */
#include "advance_sales/invoicing/detraccion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kSqlParametros = QStringLiteral(
    "select cCodParam, nmonto1, vtexto1 from parametro where cCodParam in (?, ?, ?)");
const QString kSqlParametro = QStringLiteral("select nmonto1, vtexto1 from parametro where cCodParam=?");
// The desk's warehouse sorts first, and only the first row is read: its flag wins even when
// another warehouse's row differs.
const QString kSqlProducto = QStringLiteral(
    "SELECT  cFlagDetracc FROM Producto WHERE cProdCode=? ORDER BY CASE WHEN cAlmaCode = ? THEN 0 ELSE 1 END");

// A figure that overflows counts as 0, so callers need not catch anything.
double Numero(const QVariant& valor)
{
    try {
        return formato::Val(NuloACadena(valor));
    } catch (const formato::ErrorDesbordamiento&) {
        return 0;
    }
}

// One parameter's row on the shared connection: std::nullopt when it could not be
// read, an empty result when there is no row.
std::optional<clsRecordset> LeerParametro(const QString& cCodParam)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlParametro, {cCodParam}, rs))
        return std::nullopt;
    return rs;
}

void Leido(bool* bLeido, bool valor)
{
    if (bLeido)
        *bLeido = valor;
}

// A missing row is still a successful read: the result is 0 with *bLeido true. Only an unreachable
// server or a failed query sets it to false.
double ParametroNumero(const QString& cCodParam, bool* bLeido)
{
    const std::optional<clsRecordset> rs = LeerParametro(cCodParam);
    Leido(bLeido, rs.has_value());
    if (!rs || rs->Vacio())
        return 0;
    return Numero(rs->Campo(QStringLiteral("nmonto1")));
}

} // namespace

std::optional<ParametrosDetraccion> LeerParametrosDetraccion(clsConexion& cnn)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(
            cnn, kSqlParametros, {kParametroMinimoDetraccion, kParametroPorcDetraccion, kParametroCuentaDetraccion}, rs))
        return std::nullopt;
    ParametrosDetraccion p;
    // The query sets no order, so each row is matched by its code, and a parameter without a row
    // keeps the default of the struct.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString codigo = NuloACadena(rs[QStringLiteral("cCodParam")]);
        if (codigo == kParametroMinimoDetraccion)
            p.nMinimo = Numero(rs[QStringLiteral("nmonto1")]);
        else if (codigo == kParametroPorcDetraccion)
            p.nPorcentaje = Numero(rs[QStringLiteral("nmonto1")]);
        else if (codigo == kParametroCuentaDetraccion)
            p.sCuenta = NuloACadena(rs[QStringLiteral("vtexto1")]);
    }
    return p;
}

bool ProductoConDetraccion(const QString& cProdCode, bool* bLeido)
{
    // Whole numbers only, without thousands separators and of at most fifteen digits. A double
    // holds integers of that size exactly, so the cast to qint64 below loses nothing.
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = 999999999999999.0;
    const std::optional<double> codigo = formato::LeerNumero(cProdCode, regla);
    // Set before the query on purpose: a code that is not a number is a real answer of "no", not a
    // failed read.
    Leido(bLeido, true);
    if (!codigo)
        return false; // no product has such a code
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProducto, {static_cast<qint64>(*codigo), Estado().psAlmacen}, rs)) {
        Leido(bLeido, false);
        return false;
    }
    return !rs.Vacio() && NuloACadena(rs[QStringLiteral("cFlagDetracc")]) == QLatin1String("1");
}

double ObtenerMinimoDetraccion(bool* bLeido)
{
    return ParametroNumero(kParametroMinimoDetraccion, bLeido);
}

double ObtenerPorcDetraccion(bool* bLeido)
{
    return ParametroNumero(kParametroPorcDetraccion, bLeido);
}

QString ObtenerCuentaDetraccion(bool* bLeido)
{
    const std::optional<clsRecordset> rs = LeerParametro(kParametroCuentaDetraccion);
    Leido(bLeido, rs.has_value());
    if (!rs || rs->Vacio())
        return {};
    return NuloACadena(rs->Campo(QStringLiteral("vtexto1")));
}

// With a minimum of 700, a factura of 700.00 is not subject and one of 700.01 is.
bool DocumentoConDetraccion(const QString& sTipoDoc, bool bProductoSujeto, double nTotal, double nMinimo)
{
    return sTipoDoc == QLatin1String("01") && bProductoSujeto && nTotal > nMinimo;
}

// For example, 850.55 at 10 percent gives 85.055; the third decimal stays for the caller to round.
double MontoDetraccion(double nTotal, double nPorcentaje)
{
    return nTotal * nPorcentaje / 100;
}

} // namespace teskpos
