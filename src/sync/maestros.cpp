/*
 * Copies units of measure, articles, clients and cards from the back office into the local
 * database, and switches local products on or off by what the back office sells. A pass reads the
 * server's rows, turns them into value lists in the order of the local statements, applies them
 * inside a local transaction and then reports its lines through the context. The context's last
 * synchronisation moment decides between a full download and a window of new and changed rows. A
 * failed read throws Fallo and ends the run, while a refused row usually costs just its own line.
 * LeerArticulosEnVenta and GrabarProductos work without a context: they report failure by their
 * return value, and one refused row fails the whole write.
 */
#include "sync/maestros.h"

#include <QHash>
#include <QSet>
#include <functional>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/limite_servidor.h"
#include "sync/contexto.h"
#include "sync/copia_pg.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

// ---- back office (read)

const QString kSqlUnidades = QStringLiteral(" SELECT cUndmedid, vDscundmd, vDscCrta, dFechCrea FROM UnidadMedida");
// The window of a download: from the last synchronisation's moment, less a margin
// that takes in the changes a transaction still open at that moment committed
// later (their rows carry the moment the transaction began). What the margin
// downloads again is applied again, changing nothing.
const QString kDesde = QStringLiteral("(?::timestamp - interval '5 minutes')");
// Takes one value, the moment, for the placeholder inside kDesde.
const QString kNuevasDesde = QStringLiteral(" WHERE dFechCrea > ") + kDesde;
// Takes the moment twice, once per kDesde. The second condition leaves to the new-rows pass what
// was created inside the window. With a moment of 10:00 the window opens at 09:55: a row created
// at 09:57 and changed at 10:03 belongs to the new pass, one created at 09:00 and changed at 10:03
// belongs here.
const QString kCambiadasDesde = QStringLiteral(" WHERE dFechModi > ") + kDesde + QStringLiteral(" AND dFechCrea <= ") + kDesde;

// Per article: its code, descriptions, catalogue code and flags, the name of its
// line and the price of its latest price entry (0 without one).
const QString kSqlArticulos = QStringLiteral(
    " SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, A.bswCtrlStck, P.vRazSocPrv,"
    " A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida,"
    " (SELECT L.vDscLinea FROM Linea L WHERE L.cCodLinea = A.cCodLinea) AS Linea,"
    " COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic"
    "           ORDER BY B.nNumItem DESC LIMIT 1), 0) AS nCostoArt,"
    " A.bFlagDetracc, A.dFechCrea"
    " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve");
// NOT covers the whole comparison, so bFlagDesc 0 passes and 1 does not. A Null in bFlagDesc does
// not pass either, because NOT of an unknown result is still unknown.
const QString kArticulosEnVenta = QStringLiteral(" WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1");
// Created or changed within the window.
const QString kArticulosNuevosDesde =
    QStringLiteral(" AND (A.dFechCrea > ") + kDesde + QStringLiteral(" OR A.dFechModi > ") + kDesde + QLatin1Char(')');
// The new-articles condition also takes articles changed in the window, whatever their creation,
// so that an old article just put on sale gets inserted. This one brings the same old articles
// again, to update those the desk already had.
const QString kArticulosCambiadosDesde =
    QStringLiteral(" AND A.dFechModi > ") + kDesde + QStringLiteral(" AND A.dFechCrea <= ") + kDesde;
const QString kSqlCodigosArticulos = QStringLiteral(" SELECT cCodArtic FROM Articulo");
// Not the exact opposite of the list for sale: an article with a Null bFlagVenta and bFlagDesc 0
// is in neither, so ActivarArticulos leaves its product's state alone in steps 3 and 4.
const QString kSqlArticulosFueraDeVenta =
    QStringLiteral(" SELECT cCodArtic FROM Articulo WHERE bFlagVenta = 0 OR bFlagDesc = 1");
const QString kSqlArticulosEnVenta = QStringLiteral(
    " SELECT cCodArtic, cCodCatal, vDscartic, vDscartCt FROM Articulo WHERE bFlagVenta = 1 AND NOT bFlagDesc = 1");

// The columns are looked up by name when the rows are read, so their order in the server's table
// does not matter.
const QString kSqlClientes = QStringLiteral(" SELECT * FROM Cliente");
const QString kSqlTarjetas = QStringLiteral(" SELECT * FROM Tarjeta");

// ---- local (written)

const QString kInsertarUnidad = QStringLiteral(" INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES ");
// The code goes last, after the SET values, so the value lists for an update are ordered
// differently from those for an insert.
const QString kSqlActualizarUnidad =
    QStringLiteral(" UPDATE UNIDADMEDIDA SET vDscundmd = ?, vDscCrta = ? WHERE cUndmedid = ?");
const QString kSqlCodigosUnidades = QStringLiteral(" SELECT cUndmedid FROM UNIDADMEDIDA");

const QString kSqlCodigosProductos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto");
// The column order is the contract with ValoresArticulo::Insercion, and the number of columns with
// kColumnasProducto. nActivo is not listed, so a new product takes the table's default for it.
const QString kInsertarProducto = QStringLiteral(
    " INSERT INTO PRODUCTO (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, vDescProv,"
    " cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, sDescLinea, cFlagDetracc) VALUES ");
// There is no warehouse in the WHERE, so one update reaches the product in all its warehouses.
// nActivo is not touched: switching products on and off is left to ActivarArticulos.
const QString kSqlActualizarProducto = QStringLiteral(
    " UPDATE PRODUCTO SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, vDescProv = ?,"
    " cFlagCanje = ?, nPuntos = ?, cFlagServicio = ?, cUndSalida = ?, cCodCatalogo = ?, sDescLinea = ?,"
    " cFlagDetracc = ? WHERE cProdCode = ?");
const QString kSqlProductosActivos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto WHERE nActivo = 1");
const QString kSqlProductosInactivos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto WHERE nActivo = 0");
const QString kSqlDesactivarProducto = QStringLiteral(" UPDATE producto SET nActivo = 0 WHERE cProdCode = ?");
// The key's row stays; it is just left pointing at product 0 with its assigned flag at '0'.
const QString kSqlLiberarTeclas =
    QStringLiteral(" UPDATE configuracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' WHERE cProdCode = ?");
const QString kSqlLiberarTeclasInactivas = QStringLiteral(
    " UPDATE configuracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0'"
    " WHERE cProdCode IN (SELECT cProdCode FROM Producto WHERE nActivo = 0)");
// Switching on also refreshes both descriptions and the catalogue code; the other columns keep
// what they held.
const QString kSqlActivarProducto = QStringLiteral(
    " UPDATE producto SET nActivo = 1, sProdDesc = ?, sProdDescCrta = ?, cCodCatalogo = ? WHERE cProdCode = ?");
const QString kSqlBorrarProductos = QStringLiteral(" DELETE FROM producto");
// Limited to one warehouse, unlike kSqlCodigosProductos: GrabarProductos may add to a warehouse a
// product that another one already has.
const QString kSqlCodigosDeAlmacen = QStringLiteral(" SELECT cProdCode FROM Producto WHERE cAlmaCode = ?");

// Eighteen columns: the client's code followed by the seventeen values that DescargarClientes
// builds once and shares with the update, in the same order.
const QString kInsertarCliente = QStringLiteral(
    " INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDistCode, cProvCode,"
    " cDepaCode, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant,"
    " sClieRout, sDistDesc, sProvDesc, sDepaDesc) VALUES ");
const QString kSqlActualizarCliente = QStringLiteral(
    " UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDistCode = ?, cProvCode = ?,"
    " cDepaCode = ?, sClieTelf = ?, sClieMail = ?, dNacmDate = ?, dUltTDate = ?, cTranCode = ?,"
    " nPuntCant = ?, nTickCant = ?, sClieRout = ?, sDistDesc = ?, sProvDesc = ?, sDepaDesc = ?"
    " WHERE cClieCode = ?");
const QString kSqlCodigosClientes = QStringLiteral(" SELECT cClieCode FROM Cliente");
const QString kInsertarTarjeta =
    QStringLiteral(" INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, sUserDesc, dUltOper) VALUES ");
// The card number is the key and goes last here, while in the insert it is the second value.
const QString kSqlActualizarTarjeta = QStringLiteral(
    " UPDATE Tarjeta SET cClieCode = ?, cTarjActi = ?, dEmisDate = ?, sUserDesc = ?, dUltOper = ? WHERE nTarjNumb = ?");
const QString kSqlCodigosTarjetas = QStringLiteral(" SELECT nTarjNumb FROM Tarjeta");

// Rows of a local insert that go in one statement.
constexpr int kFilasPorLote = 64;

// A query of the back office; a failure (its message shown) stops the run.
// (read in one go through the client library: the downloads bring many thousand
// rows)
ResultadoPg Servidor(Contexto& ctx, const QString& sql, const QVariantList& valores = {})
{
    EsperaLarga espera;
    std::optional<ResultadoPg> rs = ConsultarPg(ctx.servidor, sql, valores);
    // The message carries the first six words of the query. simplified() drops the leading space,
    // which would otherwise count as an empty first word. For the units it reads "SELECT
    // cUndmedid, vDscundmd, vDscCrta, dFechCrea FROM".
    if (!rs)
        throw Fallo(QStringLiteral("No se pudo leer del servidor: ") + sql.simplified().section(QLatin1Char(' '), 0, 5));
    return std::move(*rs);
}

// The local counterpart of Servidor: a failed read becomes a Fallo, so callers can use the
// recordset without checking it. An empty table is not a failure.
clsRecordset Local(clsConexion& local, const QString& sql, const QVariantList& valores = {})
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(local, sql, valores, rs))
        throw Fallo(QStringLiteral("No se pudo leer la base de datos local."));
    return rs;
}

// Does not throw. A refused statement comes back as false, so that a pass can note the row and go
// on; where the failure must stop the run, the caller throws.
bool Sentencia(clsConexion& local, const QString& sql, const QVariantList& valores, bool bMensajes = false)
{
    return DBAdmin().EjecutarSentencia(local, sql, valores, bMensajes);
}

// A flag of the back office: set when it holds a number other than 0.
bool Activa(const QVariant& valor)
{
    // Null counts as not set here. Callers for which Null means the opposite test it before
    // calling, as ArticuloDeFila does for bSwActivo and bFlagDetracc.
    if (valor.isNull() || !valor.isValid())
        return false;
    // The test goes by the type the value arrives with. A type not listed is turned into text and
    // read as a number, so the text "1" is set and "0" is not.
    switch (valor.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return valor.toLongLong() != 0;
    case QMetaType::Bool:
        return valor.toBool();
    case QMetaType::Double:
        return valor.toDouble() != 0;
    default:
        return formato::Val(Texto(valor)) != 0;
    }
}

// The number a six-digit article code stands for (000120 -> 120).
qint64 CodigoNumerico(const QString& codigo)
{
    // Leading zeros drop out as the digits build up: 000120 goes 0, 0, 0, 1, 12, 120. An empty
    // code gives 0.
    qint64 n = 0;
    for (const QChar ch : codigo) {
        // One character that is not a digit discards what was built so far and hands the whole
        // text to EnteroTruncado.
        if (!ch.isDigit())
            return EnteroTruncado(codigo);
        n = n * 10 + ch.digitValue();
    }
    return n;
}

// A date of the back office as the local database keeps it (Null stays Null).
QVariant DiaDe(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    // A value that does not convert to a valid date is stored as Null too, not as an empty text.
    const QDate dia = valor.toDate();
    return dia.isValid() ? QVariant(TextoDia(dia)) : QVariant(QMetaType(QMetaType::QString));
}

// The moment the download starts from.
QString Desde(const Contexto& ctx)
{
    // Meant for a valid moment: callers look at dMomentoSincro first and leave the window out of
    // the query when there is none. The five-minute margin is not taken off here, because kDesde
    // does it in the query.
    return TextoMomento(ctx.dMomentoSincro);
}

// Whether a row the back office created at `creado` is inside the window (a row
// downloaded before: a run stopped before it stored its moment, or the margin).
bool CreadoEnVentana(const Contexto& ctx, const QVariant& creado)
{
    // Without a moment there is no window to be outside of. DescargarArticulos tests for the
    // moment before calling, so a first download does not get here.
    if (!ctx.dMomentoSincro.isValid())
        return true;
    const QDateTime momento = creado.toDateTime();
    // The margin and the strict comparison must stay equal to those of kDesde. With a moment of
    // 10:00, a row created at 09:56 is inside and one created at exactly 09:55 is not. If the two
    // differed, some articles would be skipped here and also by the changed pass.
    return momento.isValid() && momento > ctx.dMomentoSincro.addSecs(-5 * 60);
}

// The column positions of a result, looked up once for all its rows (the names
// are the literals of this file, known by their address).
struct Columnas {
    // Keeps a reference to the result, which must therefore outlive this object.
    explicit Columnas(const ResultadoPg& rs)
        : rs_(rs)
    {
    }
    int operator()(const char* nombre)
    {
        // Compares addresses, not text. The same literal at two addresses merely adds a second
        // entry with the same position, but a name built in a reused buffer could be given the
        // position of another column, so pass literals.
        for (const auto& [clave, indice] : indices_)
            if (clave == nombre)
                return indice;
        const int indice = rs_.IndiceColumna(QString::fromLatin1(nombre));
        indices_.emplace_back(nombre, indice);
        return indice;
    }

private:
    const ResultadoPg& rs_;
    std::vector<std::pair<const char*, int>> indices_;
};

// The statement that inserts `filas` rows of `columnas` values with `cabeza`
// ("INSERT INTO T (...) VALUES "), made once per size.
const QString& SqlLote(const QString& cabeza, int columnas, int filas)
{
    // The cache lasts as long as the program. The reference returned points into it, and a later
    // call that adds a statement may move the entries, so use it before asking for another size.
    static QHash<QString, QString> hechas;
    // The key holds the head and both sizes, ending for example in "#14x64", because the same head
    // is used with different numbers of rows.
    const QString clave = cabeza + QLatin1Char('#') + QString::number(columnas) + QLatin1Char('x') + QString::number(filas);
    auto it = hechas.constFind(clave);
    if (it != hechas.constEnd())
        return *it;
    QStringList marcas;
    for (int i = 0; i < columnas; ++i)
        marcas << QStringLiteral("?");
    // Three columns and two rows end up as "(?,?,?),(?,?,?)".
    const QString tupla = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList tuplas;
    for (int i = 0; i < filas; ++i)
        tuplas << tupla;
    return *hechas.insert(clave, cabeza + tuplas.join(QLatin1Char(',')));
}

// Inserts the rows into the local database inside the open transaction, through
// one statement prepared once, a row at a time, so that a refused row costs only
// itself. Whether each row went in.
std::vector<bool> InsertarEnLotes(clsConexion& local, const QString& cabeza, size_t n, int columnas,
                                  const std::function<void(size_t fila, QVariantList& destino)>& valoresDe)
{
    // With no rows there is nothing to prepare, and the empty answer matches the number of rows.
    if (n == 0)
        return {};
    // No vector at all means the insert could not be carried out and stops the run. A false inside
    // the vector is one refused row, which the caller reports.
    std::optional<std::vector<bool>> hechas = InsertarFilasLocales(local, SqlLote(cabeza, columnas, 1), n, valoresDe);
    if (!hechas)
        throw Fallo(QStringLiteral("No se pudo escribir en la base de datos local."));
    return std::move(*hechas);
}

std::vector<bool> InsertarEnLotes(clsConexion& local, const QString& cabeza, const std::vector<QVariantList>& filas)
{
    // Needed before front(), which must not be called on an empty vector. The first row gives the
    // number of columns for the rest, so the rows must have the same width.
    if (filas.empty())
        return {};
    return InsertarEnLotes(local, cabeza, filas.size(), static_cast<int>(filas.front().size()),
                           [&](size_t i, QVariantList& destino) { destino.append(filas[i]); });
}

// The local keys of a table (texts compared without regard to case, as the
// local database compares them).
QSet<QString> ClavesLocales(clsConexion& local, const QString& sql)
{
    // The keys are kept in upper case, so whoever looks one up must convert it as well, as
    // AplicarNuevas does. Without that, "kg" and "KG" would pass for two units here and clash in
    // the table.
    QSet<QString> claves;
    clsRecordset rs = Local(local, sql);
    for (int f = 0; f < rs.RecordCount(); ++f)
        claves.insert(Texto(rs.Valor(f, 0)).toUpper());
    return claves;
}

// The values of a product row that the insert and the update share. The state is
// the inverse of the back office's switch; the service and detraction flags
// follow theirs, the same way for a new and for a changed article.
struct ValoresArticulo {
    // Kept as the back office writes it, for the progress lines. It becomes a number when a value
    // list for the local table is built.
    QString codigo;
    QVariant descripcion, corta, precio, estado, proveedor, canje, puntos, servicio, unidad, catalogo, linea, detraccion;

    // Appends to the list given, so a caller that reuses a list must clear it first. The order is
    // that of kInsertarProducto: warehouse, code, then the twelve shared values.
    void Insercion(const QString& almacen, QVariantList& destino) const
    {
        destino << almacen << CodigoNumerico(codigo) << descripcion << corta << precio << estado << proveedor << canje << puntos
                << servicio << unidad << catalogo << linea << detraccion;
    }
    // The twelve shared values in the order of kSqlActualizarProducto, then the code for its
    // WHERE. The warehouse is left out because the update applies to all of them.
    QVariantList Actualizacion() const
    {
        return {descripcion, corta, precio, estado, proveedor, canje, puntos, servicio,
                unidad, catalogo, linea, detraccion, CodigoNumerico(codigo)};
    }
};
// Warehouse, code and twelve shared values. A column added to kInsertarProducto has to be added to
// Insercion and counted here as well.
constexpr int kColumnasProducto = 14;

// The positions of an article query's columns.
struct IndicesArticulo {
    // Resolves the names once and keeps plain numbers, so nothing here refers to the result
    // afterwards. That lets DescargarArticulos take the positions from the first row that arrives
    // and use them for the following ones.
    explicit IndicesArticulo(const ResultadoPg& rs)
    {
        Columnas c(rs);
        codigo = c("cCodArtic");
        descripcion = c("vDscartic");
        corta = c("vDscartCt");
        precio = c("nCostoArt");
        activo = c("bSwActivo");
        proveedor = c("vRazSocPrv");
        canje = c("cFlagCanje");
        puntos = c("nPtosxItem");
        servicio = c("nFlagServ");
        unidad = c("cUndSalida");
        catalogo = c("cCodCatal");
        linea = c("Linea");
        detraccion = c("bFlagDetracc");
        creado = c("dFechCrea");
    }
    int codigo, descripcion, corta, precio, activo, proveedor, canje, puntos, servicio, unidad, catalogo, linea, detraccion, creado;
};

ValoresArticulo ArticuloDeFila(const ResultadoPg& rs, int f, const IndicesArticulo& c)
{
    ValoresArticulo a;
    a.codigo = Texto(rs.Valor(f, c.codigo));
    a.descripcion = Texto(rs.Valor(f, c.descripcion));
    a.corta = Texto(rs.Valor(f, c.corta));
    // Taken as it arrives: the query already turns a missing price entry into 0.
    a.precio = rs.Valor(f, c.precio);
    const QVariant activo = rs.Valor(f, c.activo);
    // bSwActivo 1 gives 0, 0 gives 1, and Null gives 0, as if the switch were set.
    a.estado = (activo.isNull() || Activa(activo)) ? 0 : 1;
    a.proveedor = Texto(rs.Valor(f, c.proveedor));
    a.canje = rs.Valor(f, c.canje);
    a.puntos = rs.Valor(f, c.puntos);
    a.servicio = Activa(rs.Valor(f, c.servicio)) ? 1 : 0;
    a.unidad = Texto(rs.Valor(f, c.unidad));
    a.catalogo = Texto(rs.Valor(f, c.catalogo));
    a.linea = Texto(rs.Valor(f, c.linea));
    const QVariant detraccion = rs.Valor(f, c.detraccion);
    // Null counts as set here, so an article without the flag gets 1. The service flag above goes
    // the other way and turns Null into 0.
    a.detraccion = (detraccion.isNull() || Activa(detraccion)) ? 1 : 0;
    return a;
}

// Holds the whole result in memory, which suits the changed articles and the list for
// GrabarProductos. The first article pass converts row by row instead.
std::vector<ValoresArticulo> ArticulosDe(const ResultadoPg& rs)
{
    const IndicesArticulo c(rs);
    std::vector<ValoresArticulo> articulos;
    articulos.reserve(static_cast<size_t>(rs.RecordCount()));
    for (int f = 0; f < rs.RecordCount(); ++f)
        articulos.push_back(ArticuloDeFila(rs, f, c));
    return articulos;
}

// Products are compared by number, not by text as the other tables are, because the local table
// holds the code without its leading zeros. A code repeated in several warehouses counts once.
QSet<qint64> CodigosLocales(clsConexion& local, const QString& sql, const QVariantList& valores = {})
{
    QSet<qint64> codigos;
    clsRecordset rs = Local(local, sql, valores);
    for (int f = 0; f < rs.RecordCount(); ++f)
        codigos.insert(EnteroTruncado(rs.Valor(f, 0)));
    return codigos;
}

// The way back from CodigoNumerico, needed to look a local product up among the server's codes.
// The text must match the server's exactly: otherwise ActivarArticulos would take the product for
// one that is gone and switch it off.
QString CodigoServidor(qint64 codigo)
{
    return CodigoProducto(codigo);
}

// The rows of a new-rows pass: those the desk lacks are inserted in batches;
// those it has already are updated when they came down before (a download from a
// moment), and refused on the first synchronisation. One progress line each.
struct PasoNuevas {
    // The head up to VALUES; SqlLote adds the placeholders. The texts below end where the row's
    // key is appended, and the two for updates also serve the changed-rows pass.
    QString cabezaInsercion;
    QString sqlActualizacion;
    QString lineaInsertada, lineaNoInsertada, lineaActualizada, lineaNoActualizada;
};
// claves, inserciones and actualizaciones run in parallel: position i in the three is the same
// server row. existentes must hold its keys in upper case, as ClavesLocales returns them.
void AplicarNuevas(Contexto& ctx, const PasoNuevas& paso, const QStringList& claves, const std::vector<QVariantList>& inserciones,
                   const std::vector<QVariantList>& actualizaciones, const QSet<QString>& existentes)
{
    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        std::vector<QVariantList> nuevas;
        std::vector<int> indices;
        // An empty entry marks a row that goes to the insert; one with a value holds how its
        // update went.
        std::vector<std::optional<bool>> hecho(claves.size());
        for (int i = 0; i < claves.size(); ++i) {
            // Without a moment the local keys are not consulted. The row goes to the insert, and
            // the table refuses it if the key is already there.
            if (ctx.dMomentoSincro.isValid() && existentes.contains(claves[i].toUpper())) {
                hecho[i] = Sentencia(ctx.local, paso.sqlActualizacion, actualizaciones[i]);
                continue;
            }
            nuevas.push_back(inserciones[i]);
            // Remembers where the row stood among the keys, since the rows to insert are packed
            // together without the updated ones.
            indices.push_back(i);
        }
        const std::vector<bool> insertadas = InsertarEnLotes(ctx.local, paso.cabezaInsercion, nuevas);
        std::vector<bool> insertada(claves.size(), false);
        // Takes each result back to the position of its key. With keys A, B, C and B already on
        // the desk, the inserted rows are A and C, indices holds 0 and 2, and the second result
        // belongs to position 2.
        for (size_t k = 0; k < indices.size(); ++k)
            insertada[indices[k]] = insertadas[k];
        // A second walk over the keys, so that the lines come out in the server's order although
        // the updates ran before the inserts.
        for (int i = 0; i < claves.size(); ++i) {
            if (hecho[i])
                lineas << (*hecho[i] ? paso.lineaActualizada : paso.lineaNoActualizada) + claves[i];
            else
                lineas << (insertada[i] ? paso.lineaInsertada : paso.lineaNoInsertada) + claves[i];
        }
    });
    // Reported once the transaction is over. A Fallo thrown inside it leaves the function before
    // this, so no line claims a row of a pass that was cut short.
    ctx.Lineas(lineas);
}

// The rows of a changed-rows pass, each updated. One progress line each.
void AplicarCambiadas(Contexto& ctx, const QString& sql, const QStringList& claves, const std::vector<QVariantList>& valores,
                      const QString& lineaHecha, const QString& lineaNoHecha, bool bMensajes = false)
{
    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        // A refused update gives its own line and the loop goes on with the next row.
        for (int i = 0; i < claves.size(); ++i)
            lineas << (Sentencia(ctx.local, sql, valores[i], bMensajes) ? lineaHecha : lineaNoHecha) + claves[i];
    });
    ctx.Lineas(lineas);
}

// A table that comes down in two passes, as the units and the cards do: the rows
// created since the last synchronisation's moment (every row on the first one),
// then, from a moment, the rows changed since, each updated with the new-rows
// pass's update and its lines. `leer` turns the server's rows into their keys and
// the values of the local insert and update.
using LectorMaestro = std::function<void(const ResultadoPg& rs, QStringList& claves, std::vector<QVariantList>& inserciones,
                                         std::vector<QVariantList>& actualizaciones)>;
// The reader runs once per result and must fill its three lists with one entry per row, in the
// same order. The changed-rows pass leaves the insert values unused.
void DescargarNuevasYCambiadas(Contexto& ctx, const QString& sqlServidor, const PasoNuevas& paso,
                               const QString& sqlClavesLocales, const LectorMaestro& leer)
{
    const bool conFecha = ctx.dMomentoSincro.isValid();
    {
        // The inner block frees this result and its lists before the changed rows are asked for.
        // On the first synchronisation the query goes without a window and brings the whole table.
        ResultadoPg nuevas = conFecha ? Servidor(ctx, sqlServidor + kNuevasDesde, {Desde(ctx)}) : Servidor(ctx, sqlServidor);
        QStringList claves;
        std::vector<QVariantList> inserciones, actualizaciones;
        leer(nuevas, claves, inserciones, actualizaciones);
        AplicarNuevas(ctx, paso, claves, inserciones, actualizaciones, ClavesLocales(ctx.local, sqlClavesLocales));
    }
    ctx.Barra(5);
    if (conFecha) {
        ResultadoPg cambiadas = Servidor(ctx, sqlServidor + kCambiadasDesde, {Desde(ctx), Desde(ctx)});
        QStringList claves;
        std::vector<QVariantList> inserciones, actualizaciones;
        leer(cambiadas, claves, inserciones, actualizaciones);
        AplicarCambiadas(ctx, paso.sqlActualizacion, claves, actualizaciones, paso.lineaActualizada, paso.lineaNoActualizada);
    }
    // Advances even when there was no changed-rows pass, so the table adds the same 10 to the bar
    // in both kinds of download.
    ctx.Barra(5);
    ctx.Refrescar();
}

} // namespace

// Supplies the statements, the texts and a row reader; DescargarNuevasYCambiadas does the rest.
void DescargarUnidades(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Unidades de Medida"));
    const auto leer = [](const ResultadoPg& rs, QStringList& claves, std::vector<QVariantList>& inserciones,
                         std::vector<QVariantList>& actualizaciones) {
        // Made anew in each call, because the positions belong to one result and the reader is
        // called with two.
        Columnas c(rs);
        for (int f = 0; f < rs.RecordCount(); ++f) {
            const QString codigo = Texto(rs.Valor(f, c("cUndmedid")));
            const QString descripcion = Texto(rs.Valor(f, c("vDscundmd")));
            const QString corta = Texto(rs.Valor(f, c("vDscCrta")));
            claves << codigo;
            inserciones.push_back({codigo, descripcion, corta});
            actualizaciones.push_back({descripcion, corta, codigo});
        }
    };
    DescargarNuevasYCambiadas(ctx, kSqlUnidades,
                              {kInsertarUnidad, kSqlActualizarUnidad, QStringLiteral("Se inserto UM de código: "),
                               QStringLiteral("No se pudo insertar UM de código: "), QStringLiteral("Se actualizó UM de código: "),
                               QStringLiteral("No se pudo actualizar UM de código: ")},
                              kSqlCodigosUnidades, leer);
}

// The new articles come through a streamed read and a prepared insert instead of AplicarNuevas,
// and are matched by number. The changed ones follow the same way as in the other tables.
void DescargarArticulos(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Articulos"));
    const bool conFecha = ctx.dMomentoSincro.isValid();
    {
        const QString sql = kSqlArticulos + kArticulosEnVenta + (conFecha ? kArticulosNuevosDesde : QString());
        // Two values, one for the creation date and one for the change date. The full download has
        // no placeholders and must get an empty list.
        const QVariantList valores = conFecha ? QVariantList{Desde(ctx), Desde(ctx)} : QVariantList{};
        // Codes from any warehouse. Rows accepted during the loop are added to it, so it also
        // catches repeats within the download.
        QSet<qint64> existentes = CodigosLocales(ctx.local, kSqlCodigosProductos);
        QStringList actualizadas, insertadas;
        EnTransaccionLocal(ctx.local, [&] {
            // Each article is stored as it arrives, while the server reads the next.
            EsperaLarga espera;
            LecturaPg nuevos(ctx.servidor, sql, valores);
            InsercionLocal insercion(ctx.local, SqlLote(kInsertarProducto, kColumnasProducto, 1));
            if (!insercion.Preparada())
                throw Fallo(QStringLiteral("No se pudo escribir en la base de datos local."));
            const QString insertado = QStringLiteral("Se insertó Artículo de código: ");
            const QString noInsertado = QStringLiteral("No se pudo insertar Artículo de código: ");
            // The positions can be taken only when a first row has arrived; a download without
            // rows leaves this empty.
            std::optional<IndicesArticulo> c;
            QVariantList fila;
            fila.reserve(kColumnasProducto);
            while (nuevos.Siguiente()) {
                const ResultadoPg& rs = nuevos.Fila();
                if (!c)
                    c.emplace(rs);
                const QString codigo = Texto(rs.Valor(0, c->codigo));
                const qint64 numero = CodigoNumerico(codigo);
                // A product the desk has, in any warehouse, is left as it is - but
                // one created within the window came down before and is brought up
                // to date (the changed pass does not see it).
                if (existentes.contains(numero)) {
                    // The moment is tested first because CreadoEnVentana answers true without one.
                    // On a first synchronisation a product the desk has is thus left as it is.
                    if (conFecha && CreadoEnVentana(ctx, rs.Valor(0, c->creado))) {
                        const bool ok = Sentencia(ctx.local, kSqlActualizarProducto, ArticuloDeFila(rs, 0, *c).Actualizacion(), true);
                        actualizadas << (ok ? QStringLiteral("Se actualizó Artículo de código: ")
                                            : QStringLiteral("No se pudo actualizar Artículo de código: "))
                                            + codigo;
                    }
                    continue;
                }
                // Noted before the insert and whatever its outcome, so that a second row with the
                // same number is not inserted again: "120" and "000120" are both 120.
                existentes.insert(numero);
                // The same list serves for the whole download; without clearing it, Insercion
                // would append this row's values after those of the previous one.
                fila.clear();
                ArticuloDeFila(rs, 0, *c).Insercion(ctx.sAlmacen, fila);
                insertadas << (insercion.Insertar(fila) ? insertado : noInsertado) + codigo;
            }
            // The loop ends in the same way at the last row and at a read error, so the difference
            // has to be asked for here. Otherwise a download cut halfway would pass for a complete
            // one.
            if (nuevos.Fallida()) {
                MsgInfo(nuevos.Motivo() + QStringLiteral(" - ") + SqlConValores(sql, valores));
                throw Fallo(QStringLiteral("No se pudo leer del servidor: ") + sql.simplified().section(QLatin1Char(' '), 0, 5));
            }
        });
        // The updates are listed first and then the inserts, not in the order of arrival.
        ctx.Lineas(actualizadas + insertadas);
    }
    ctx.Barra(10);
    ctx.Refrescar();
    // An article that the desk lacked was already inserted by the first pass, which also takes
    // changed articles. One that is no longer for sale is filtered out here and left to
    // ActivarArticulos.
    if (conFecha) {
        const ResultadoPg cambiados =
            Servidor(ctx, kSqlArticulos + kArticulosEnVenta + kArticulosCambiadosDesde, {Desde(ctx), Desde(ctx)});
        QStringList claves;
        std::vector<QVariantList> valores;
        for (const ValoresArticulo& a : ArticulosDe(cambiados)) {
            claves << a.codigo;
            valores.push_back(a.Actualizacion());
        }
        AplicarCambiadas(ctx, kSqlActualizarProducto, claves, valores, QStringLiteral("Se actualizó Artículo de código: "),
                         QStringLiteral("No se pudo actualizar Artículo de código: "), true);
    }
    ctx.Barra(10);
}

// Carries the articles read from the server to the local write, so the two can be done at separate
// moments.
struct ListaArticulos {
    std::vector<ValoresArticulo> articulos;
};

// Returns a null pointer when the server cannot be reached or the query fails. A back office with
// nothing for sale gives a list that exists but is empty, and callers must keep the two cases
// apart.
std::shared_ptr<const ListaArticulos> LeerArticulosEnVenta()
{
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return nullptr;
    EsperaLarga espera;
    const std::optional<ResultadoPg> rs = ConsultarPg(*servidor, kSqlArticulos + kArticulosEnVenta);
    if (!rs)
        return nullptr;
    auto lista = std::make_shared<ListaArticulos>();
    lista->articulos = ArticulosDe(*rs);
    return lista;
}

// Opens no transaction of its own. When it returns false, the deletion and the batches already
// written stay unless the caller's transaction is rolled back.
bool GrabarProductos(const ListaArticulos& lista, const QString& cAlmaCode, bool bReemplazar)
{
    clsConexion& local = CnnLocal();
    // The replacement deletes the products of every warehouse, not just those of cAlmaCode.
    if (bReemplazar && !Sentencia(local, kSqlBorrarProductos, {}, true))
        return false;
    // When replacing, it starts empty, as the table now is, and serves just to drop repeated codes
    // from the list itself.
    QSet<qint64> existentes;
    if (!bReemplazar) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(local, kSqlCodigosDeAlmacen, {cAlmaCode}, rs))
            return false;
        for (int f = 0; f < rs.RecordCount(); ++f)
            existentes.insert(EnteroTruncado(rs.Valor(f, 0)));
    }
    std::vector<QVariantList> filas;
    for (const ValoresArticulo& a : lista.articulos) {
        const qint64 codigo = CodigoNumerico(a.codigo);
        // A product the warehouse already has is skipped, not updated.
        if (existentes.contains(codigo))
            continue;
        existentes.insert(codigo);
        QVariantList fila;
        a.Insercion(cAlmaCode, fila);
        filas.push_back(std::move(fila));
    }
    // Every product or none: a refused row fails the whole.
    for (size_t inicio = 0; inicio < filas.size(); inicio += kFilasPorLote) {
        // 150 rows go as 0 to 64, 64 to 128 and 128 to 150. The last batch has 22 rows, so SqlLote
        // makes one statement for 64 rows and another for 22. A full batch binds 64 x 14 = 896
        // values.
        const size_t fin = std::min(filas.size(), inicio + kFilasPorLote);
        QVariantList valores;
        for (size_t i = inicio; i < fin; ++i)
            valores.append(filas[i]);
        if (!Sentencia(local, SqlLote(kInsertarProducto, static_cast<int>(filas.front().size()), static_cast<int>(fin - inicio)),
                       valores, true))
            return false;
    }
    return true;
}

// The order of the steps matters: the active and inactive lists are read again from the local
// database between them, so each step starts from what the previous one left.
void ActivarArticulos(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Desactivando / Activando Articulos"));
    // Every code the back office knows, whatever its sale flags.
    QSet<QString> conocidos;
    {
        // A failed read throws here, before any product is touched, so a missing answer is not
        // taken for products that are gone.
        const ResultadoPg rs = Servidor(ctx, kSqlCodigosArticulos);
        for (int f = 0; f < rs.RecordCount(); ++f)
            conocidos.insert(Texto(rs.Valor(f, 0)));
    }
    QList<qint64> activos = CodigosLocales(ctx.local, kSqlProductosActivos).values();
    // A set has no fixed order; sorting makes the progress lines come out by product code.
    std::sort(activos.begin(), activos.end());
    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        // 1. Products gone from the back office: switched off and their keys released.
        for (qint64 codigo : activos) {
            if (conocidos.contains(CodigoServidor(codigo)))
                continue;
            // A product that cannot be switched off just gets its line, while a failure to release
            // its keys stops the run.
            const bool ok = Sentencia(ctx.local, kSqlDesactivarProducto, {codigo});
            lineas << (ok ? QStringLiteral("Se inhabilitó Artículo de código: ") : QStringLiteral("No se pudo inhabilitar Artículo de código: "))
                          + QString::number(codigo);
            if (!Sentencia(ctx.local, kSqlLiberarTeclas, {codigo}, true))
                throw Fallo(QStringLiteral("No se pudieron liberar las teclas de los productos inhabilitados."));
        }
        // 2. Every key still bound to a switched-off product.
        if (!Sentencia(ctx.local, kSqlLiberarTeclasInactivas, {}, true))
            throw Fallo(QStringLiteral("No se pudieron liberar las teclas de los productos inhabilitados."));
    });
    ctx.Lineas(lineas);
    lineas.clear();

    // 3. Articles no longer for sale.
    const ResultadoPg fuera = Servidor(ctx, kSqlArticulosFueraDeVenta);
    // Read after step 1, so the products it switched off are not handled and reported a second
    // time.
    const QSet<qint64> activosAhora = CodigosLocales(ctx.local, kSqlProductosActivos);
    EnTransaccionLocal(ctx.local, [&] {
        for (int f = 0; f < fuera.RecordCount(); ++f) {
            const QString codigo = Texto(fuera.Valor(f, 0));
            const qint64 numero = CodigoNumerico(codigo);
            // Passes over articles the desk does not have and those already switched off.
            if (!activosAhora.contains(numero))
                continue;
            const bool ok = Sentencia(ctx.local, kSqlDesactivarProducto, {numero});
            lineas << (ok ? QStringLiteral("Se inhabilitó Artículo de código: ") : QStringLiteral("No se pudo inhabilitar Artículo de código: "))
                          + codigo;
        }
    });
    ctx.Lineas(lineas);
    lineas.clear();

    // 4. Switched-off products that are for sale again.
    QHash<QString, std::array<QString, 3>> enVenta;
    {
        const ResultadoPg rs = Servidor(ctx, kSqlArticulosEnVenta);
        Columnas c(rs);
        for (int f = 0; f < rs.RecordCount(); ++f)
            enVenta.insert(Texto(rs.Valor(f, c("cCodArtic"))),
                           {Texto(rs.Valor(f, c("vDscartic"))), Texto(rs.Valor(f, c("vDscartCt"))), Texto(rs.Valor(f, c("cCodCatal")))});
    }
    // Read after step 3, so it includes what that step has just switched off.
    QList<qint64> inactivos = CodigosLocales(ctx.local, kSqlProductosInactivos).values();
    std::sort(inactivos.begin(), inactivos.end());
    EnTransaccionLocal(ctx.local, [&] {
        for (qint64 codigo : inactivos) {
            // The map is keyed by the server's text, so the local number is converted back first.
            // A product not found there stays switched off.
            auto it = enVenta.constFind(CodigoServidor(codigo));
            if (it == enVenta.constEnd())
                continue;
            const bool ok = Sentencia(ctx.local, kSqlActivarProducto, {(*it)[0], (*it)[1], (*it)[2], codigo});
            lineas << (ok ? QStringLiteral("Se habilitó Artículo de código: ") : QStringLiteral("No se pudo habilitar Artículo de código: "))
                          + QString::number(codigo);
        }
    });
    ctx.Lineas(lineas);
    ctx.Barra(10);
    ctx.Refrescar();
}

// The same two passes as the units and cards, written out here because each one advances the bar
// by 10 instead of 5.
void DescargarClientes(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Clientes"));
    const bool conFecha = ctx.dMomentoSincro.isValid();
    const auto leer = [](const ResultadoPg& rs, QStringList& claves, std::vector<QVariantList>& inserciones,
                         std::vector<QVariantList>& actualizaciones) {
        Columnas c(rs);
        for (int f = 0; f < rs.RecordCount(); ++f) {
            const auto v = [&](const char* nombre) { return rs.Valor(f, c(nombre)); };
            // The seventeen values that the insert and the update share. Names, addresses and
            // similar go through Texto and the two dates through DiaDe; codes and counters are
            // passed on as they arrive.
            const QVariantList comunes{Texto(v("sClieApel")), Texto(v("sClieName")), Texto(v("sClieAddr")), v("cDistCode"),
                                       v("cProvCode"),        v("cDepaCode"),        Texto(v("sClieTelf")), Texto(v("sClieMail")),
                                       DiaDe(v("dNacmDate")), DiaDe(v("dUltTDate")), v("cTranCode"),        v("nPuntCant"),
                                       v("nTickCant"),        Texto(v("sClieRout")), Texto(v("sDistDesc")), Texto(v("sProvDesc")),
                                       Texto(v("sDepaDesc"))};
            claves << Texto(v("cClieCode"));
            QVariantList insercion{v("cClieCode")};
            insercion.append(comunes);
            inserciones.push_back(insercion);
            // The same values with the code at the end, for the WHERE of the update; the insert
            // has it at the front.
            QVariantList actualizacion = comunes;
            actualizacion << v("cClieCode");
            actualizaciones.push_back(actualizacion);
        }
    };
    {
        ResultadoPg nuevos = conFecha ? Servidor(ctx, kSqlClientes + kNuevasDesde, {Desde(ctx)}) : Servidor(ctx, kSqlClientes);
        QStringList claves;
        std::vector<QVariantList> inserciones, actualizaciones;
        leer(nuevos, claves, inserciones, actualizaciones);
        AplicarNuevas(ctx,
                      {kInsertarCliente, kSqlActualizarCliente, QStringLiteral("Se insertó Cliente de código: "),
                       QStringLiteral("No se pudo insertar Cliente de código: "), QStringLiteral("Se actualizó Cliente de código: "),
                       QStringLiteral("No se pudo actualizar Cliente de código: ")},
                      claves, inserciones, actualizaciones, ClavesLocales(ctx.local, kSqlCodigosClientes));
    }
    ctx.Barra(10);
    ctx.Refrescar();
    if (conFecha) {
        ResultadoPg cambiados = Servidor(ctx, kSqlClientes + kCambiadasDesde, {Desde(ctx), Desde(ctx)});
        QStringList claves;
        std::vector<QVariantList> inserciones, actualizaciones;
        leer(cambiados, claves, inserciones, actualizaciones);
        AplicarCambiadas(ctx, kSqlActualizarCliente, claves, actualizaciones, QStringLiteral("Se actualizó Cliente de código: "),
                         QStringLiteral("No se pudo actualizar Cliente de código: "));
    }
    ctx.Barra(10);
    ctx.Refrescar();
}

void DescargarTarjetas(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Tarjetas"));
    // Taken once, so the cards of one download share the same dUltOper. It is the desk's own time
    // and not a value from the server.
    const QString ahora = AhoraLocal();
    const auto leer = [&ahora](const ResultadoPg& rs, QStringList& claves, std::vector<QVariantList>& inserciones,
                               std::vector<QVariantList>& actualizaciones) {
        Columnas c(rs);
        for (int f = 0; f < rs.RecordCount(); ++f) {
            const auto v = [&](const char* nombre) { return rs.Valor(f, c(nombre)); };
            const QString numero = Texto(v("nTarjNumb"));
            claves << numero;
            // The number comes second here and last in the update below, following their two
            // statements.
            inserciones.push_back({v("cClieCode"), numero, v("cTarjActi"), DiaDe(v("dEmisDate")), Texto(v("sUserDesc")), ahora});
            actualizaciones.push_back({v("cClieCode"), v("cTarjActi"), DiaDe(v("dEmisDate")), Texto(v("sUserDesc")), ahora, numero});
        }
    };
    DescargarNuevasYCambiadas(ctx, kSqlTarjetas,
                              {kInsertarTarjeta, kSqlActualizarTarjeta, QStringLiteral("Se insertó Tarjeta de número: "),
                               QStringLiteral("No se pudo insertar Tarjeta de número: "),
                               QStringLiteral("Se actualió Tarjeta de número: "),
                               QStringLiteral("No se pudo actualizar Tarjeta de número: ")},
                              kSqlCodigosTarjetas, leer);
}

// Activation runs after the article download so that it also judges the products just inserted,
// and the cards come after the clients whose codes they carry. A Fallo in one step leaves the
// later ones undone.
void DescargarMaestros(Contexto& ctx)
{
    DescargarUnidades(ctx);
    DescargarArticulos(ctx);
    ActivarArticulos(ctx);
    DescargarClientes(ctx);
    DescargarTarjetas(ctx);
}

} // namespace teskpos::sincro
