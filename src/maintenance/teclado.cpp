/*
 * Reads and writes which product each quick-sale key sells, and builds the captions the keys show.
 * The two readers join the key table with the products of the desk's warehouse, so a key bound to
 * a product of another warehouse reads as unbound. GrabarTecla closes that gap when a key is
 * bound: it copies the product into the desk's warehouse first, and the copy and the binding are
 * confirmed together.
 */
#include "maintenance/teclado.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "maintenance/mantenimiento.h"

namespace teskpos {

namespace {

// The warehouse condition on P drops the rows where the LEFT JOIN found no product, so free keys
// do not come back at all.
const QString kSqlTeclas = QStringLiteral(
    " SELECT C.cTeclCode, C.sTeclDesc, C.sTeclRapd, C.cTeclFlagAsig, C.cProdCode, P.sProdDescCrta"
    " FROM ConfiguracionTeclado AS C LEFT JOIN Producto AS P ON C.cProdCode = P.cProdCode"
    " WHERE C.cTeclCode between 1 and 24 AND P.cAlmaCode = ? ORDER BY cTeclCode");
const QString kSqlTecla = QStringLiteral(
    " SELECT c.cProdCode, p.sProdDesc FROM ConfiguracionTeclado c, Producto p"
    " WHERE cTeclCode = ? AND c.cProdCode = p.cProdCode AND p.cAlmaCode = ?");
const QString kSqlProductoAlmacen =
    QStringLiteral(" SELECT cProdCode, sProdDescCrta FROM Producto WHERE cProdCode = ? AND cAlmaCode = ?");
// Every column of Producto but the warehouse, in one list.
const QString kColumnasProducto = QStringLiteral(
    "cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, cProdFlagFicha, cProdFichaCant,"
    " cProdFlagCanje, cProdFlagControl, cFlagCanje, nPuntos, cFlagServicio, cFlagDetracc, vDescProv, cUndSalida,"
    " cCodCatalogo, sDescLinea");
// One row of another warehouse copied into the desk's: the one with the chosen
// description first, then by warehouse.
const QString kSqlCopiarProducto = QStringLiteral("INSERT INTO Producto (cAlmaCode, ") + kColumnasProducto
    + QStringLiteral(") SELECT ?, ") + kColumnasProducto
    + QStringLiteral(" FROM Producto WHERE cProdCode = ? AND cAlmaCode <> ?"
                     " ORDER BY CASE WHEN sProdDesc = ? THEN 0 ELSE 1 END, cAlmaCode LIMIT 1");
// An UPDATE only: the key's row has to exist already.
const QString kSqlGrabar =
    QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = ?, cTeclFlagAsig = '1' WHERE cTeclCode = ?");

// The range check shared by the reading and the writing of keys: 1 and 24 pass, 0 and 25 do not.
bool TeclaValida(int tecla)
{
    return tecla >= 1 && tecla <= kTeclasProducto;
}

} // namespace

QString TituloTecla(const QString& sProdDescCrta)
{
    // The limit applies before the dots are added: 25 characters stay whole, while 26 become 25
    // plus "..", 27 in all.
    return sProdDescCrta.size() > 25 ? sProdDescCrta.left(25) + QStringLiteral("..") : sProdDescCrta;
}

QString TituloDisenoTecla(int tecla)
{
    return QStringLiteral("Producto") + QString::number(tecla);
}

QString TextoBoton(int tecla)
{
    return QStringLiteral("DEP ") + QString::number(tecla);
}

QString TextoTecla(int tecla)
{
    // Key 12 is still "F12"; key 13 gives 13 - 12 = 1, so "SHFT+F1", and key 24 gives "SHFT+F12".
    return tecla <= 12 ? QStringLiteral("F") + QString::number(tecla)
                       : QStringLiteral("SHFT+F") + QString::number(tecla - 12);
}

std::optional<std::map<int, QString>> LeerTeclasAsignadas()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTeclas, {Estado().psAlmacen}, rs))
        return std::nullopt;
    // Only bound keys get an entry, so a key missing from the map is a free one, and an empty map
    // is a valid answer, unlike std::nullopt.
    std::map<int, QString> teclas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const int tecla = static_cast<int>(formato::Val(NuloACadena(rs[QStringLiteral("cTeclCode")])));
        if (TeclaValida(tecla))
            teclas[tecla] = TituloTecla(NuloACadena(rs[QStringLiteral("sProdDescCrta")]));
    }
    return teclas;
}

std::optional<ProductoTecla> ProductoDeTecla(int tecla)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTecla, {tecla, Estado().psAlmacen}, rs))
        return std::nullopt;
    // No row still returns a value, with both texts empty: the caller can tell a free key from a
    // failed query.
    ProductoTecla p;
    if (!rs.Vacio()) {
        p.cProdCode = NuloACadena(rs[QStringLiteral("cProdCode")]);
        if (!p.cProdCode.isEmpty())
            p.sProdDesc = NuloACadena(rs[QStringLiteral("sProdDesc")]);
    }
    return p;
}

std::optional<QString> GrabarTecla(int tecla, const QString& codigo, const QString& descripcion)
{
    if (!TeclaValida(tecla))
        return std::nullopt;
    // 0 stands for no product; a blank code keeps it and a typed "0" arrives at the same value.
    qint64 cProdCode = 0;
    if (!codigo.trimmed().isEmpty()) {
        const std::optional<qint64> leido = LeerEntero(codigo);
        if (!leido) {
            MsgInfo(kMsgProductoNoExiste);
            return std::nullopt;
        }
        cProdCode = *leido;
    }
    const QString& almacen = Estado().psAlmacen;

    // Begun before the product is looked up, so that a copied product and the key's new binding
    // are confirmed as one; the early returns below leave without Confirmar.
    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return std::nullopt;
    // The caption of a freed key; a bound product replaces it further down.
    QString titulo = TituloDisenoTecla(tecla);
    if (cProdCode != 0) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoAlmacen, {cProdCode, almacen}, rs))
            return std::nullopt;
        if (rs.Vacio()) {
            // A product of another warehouse: the desk gets a copy of its own.
            if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlCopiarProducto,
                                             {almacen, cProdCode, almacen, descripcion.trimmed()}, true))
                return std::nullopt;
            // INSERT ... SELECT succeeds even when it finds no source row, so the count of rows is
            // what tells that no other warehouse holds the product.
            if (CnnLocal().FilasAfectadas() < 1) {
                MsgInfo(kMsgProductoNoExiste);
                return std::nullopt;
            }
            // Read again because the first query came back empty: the caption is taken from the
            // row just copied.
            if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoAlmacen, {cProdCode, almacen}, rs))
                return std::nullopt;
        }
        titulo = TituloTecla(NuloACadena(rs[QStringLiteral("sProdDescCrta")]));
    }
    // Freeing a key takes this same path, with 0 written as its product.
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGrabar, {cProdCode, tecla}, true))
        return std::nullopt;
    if (!transaccion.Confirmar())
        return std::nullopt;
    return titulo;
}

} // namespace teskpos
