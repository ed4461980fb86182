/*
 * Turns a search text and a kind of lookup into one page of display texts, and a chosen row of
 * those texts back into named values. ListarBusqueda normalises the text, has a statement built
 * with its bound values, runs it, cuts out the page and formats its rows through FilaBusqueda;
 * ResultadoDeFila later works from such a row alone, without the database. The two halves meet
 * only by position: the order of the texts in a Fila function must match both ColumnasBusqueda and
 * the indices ResultadoDeFila reads. No listing is kept between calls, so a page change runs the
 * query again; the connections and the offline flag come from Estado().
 */
#include "sales/comun/busqueda.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <algorithm>

#include "core/clsDBAdmin.h"
#include "core/clsListAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/puntos.h"
#include "core/sqltexto.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

using formato::FormatoTexto;
using formato::Val;

// -- Products of the desk, every warehouse.
const QString kSqlProductos = QStringLiteral(
    " SELECT cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, vDescProv,"
    " cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, sDescLinea"
    " FROM Producto WHERE cProdEstd = 1 AND nActivo = 1");
// The warehouse settles ties, because a product can have one row per warehouse with the same
// description and code.
const QString kSqlProductosOrden = QStringLiteral(" ORDER BY sProdDesc, cProdCode, cAlmaCode");

// -- Valid cards with their customer, customer database: the card active and its
// expiry day today or later, the customer of the same code and site.
const QString kSqlTarjetasServidor = QStringLiteral(
    " SELECT c.nTarjNumb, a.cClieCode, a.sClieApel, a.sClieName, a.dNacmDate, c.IdLocal,"
    " a.nPuntCant, a.nTickCant, a.dUltTDate"
    " FROM Cliente a, Tarjeta c"
    " WHERE (c.cTarjActi = 1 AND CAST(c.dCaduDate AS date) >= CURRENT_DATE)"
    " AND a.cClieCode = c.cClieCode AND a.IdLocal = c.IdLocal");
// The pattern is bound upper-cased and PostgreSQL's LIKE respects case, hence UPPER on the
// surname. The two placeholders take the same pattern, surname first and card number second.
const QString kSqlTarjetasServidorFiltro = QStringLiteral(
    " AND (UPPER(a.sClieApel) LIKE ? ESCAPE '\\' OR c.nTarjNumb LIKE ? ESCAPE '\\')");
const QString kSqlTarjetasServidorOrden = QStringLiteral(" ORDER BY c.nTarjNumb, c.IdLocal");

// -- The same from the local copies: the site is compared only when both rows
// carry one, and an unknown expiry date does not make a card expired.
const QString kSqlTarjetasLocal = QStringLiteral(
    " SELECT c.nTarjNumb, a.cClieCode, a.sClieApel, a.sClieName, a.dNacmDate,"
    " COALESCE(c.IdLocal, a.IdLocal) AS IdLocal,"
    " a.nPuntCant, a.nTickCant, a.dUltTDate"
    " FROM Cliente a INNER JOIN Tarjeta c ON a.cClieCode = c.cClieCode"
    " WHERE c.cTarjActi = 1"
    " AND (c.dCaduDate IS NULL OR TRIM(c.dCaduDate) = '' OR SUBSTR(c.dCaduDate, 1, 10) >= ?)"
    " AND (a.IdLocal IS NULL OR c.IdLocal IS NULL OR a.IdLocal = c.IdLocal)");
const QString kSqlTarjetasLocalFiltro = QStringLiteral(
    " AND (a.sClieApel LIKE ? ESCAPE '\\' OR c.nTarjNumb LIKE ? ESCAPE '\\')");
// IdLocal without a table prefix means the COALESCE result named in the select list, so rows are
// ordered by the site the list shows. With a prefix it would sort by one table's column, which may
// be NULL.
const QString kSqlTarjetasLocalOrden = QStringLiteral(" ORDER BY c.nTarjNumb, IdLocal");

// -- Live parallel operations with the name of their card's holder.
const QString kSqlDocumentos = QStringLiteral(
    " SELECT b.cOperCode, b.nTarjNumb, c.cClieCode, c.sName, b.nMoneda, b.nMontoDolares,"
    " b.dOperFech, b.nMontoSoles, b.cOperTipo, b.sGlosa, b.cDocSerie, b.cDocCodigo"
    " FROM OperacionParalela b LEFT JOIN"
    " (SELECT Cliente.cClieCode, Tarjeta.nTarjNumb, sClieApel || ' ' || sClieName AS sName"
    " FROM Cliente INNER JOIN Tarjeta"
    " ON Cliente.cClieCode = Tarjeta.cClieCode) c"
    " ON b.nTarjNumb = c.nTarjNumb");
// This and kSqlNotasCredito supply the WHERE that the search filter continues with AND, so one of
// them has to be appended before any filter.
const QString kSqlPagosAdelantados = QStringLiteral(" WHERE b.cOperTipo IN (22, 23) AND b.cEstado = '1'");
const QString kSqlNotasCredito = QStringLiteral(" WHERE b.cEstado = '1' AND b.cOperTipo = 21");
// The parenthesis opened here stays open so that the operation code test can still join the group;
// SentenciaDocumentos closes it. Without the group, the ORs would let through operations of
// another type or state. An operation without a matching card holder has NULL in the c columns,
// and those tests then fail, but it can still be found by its document or its sGlosa.
const QString kSqlDocumentosFiltro = QStringLiteral(
    " AND (c.sName LIKE ? ESCAPE '\\'"
    " OR c.nTarjNumb LIKE ? ESCAPE '\\'"
    " OR (b.cDocSerie || '-' || CAST(b.cDocCodigo AS TEXT)) LIKE ? ESCAPE '\\'"
    " OR CAST(b.cDocCodigo AS TEXT) LIKE ? ESCAPE '\\'"
    " OR b.cDocSerie LIKE ? ESCAPE '\\'"
    " OR b.sGlosa LIKE ? ESCAPE '\\'");
// Belongs inside the open group of kSqlDocumentosFiltro and adds a seventh placeholder.
const QString kSqlDocumentosFiltroCodigo = QStringLiteral(" OR CAST(b.cOperCode AS TEXT) LIKE ? ESCAPE '\\'");
const QString kSqlDocumentosOrden = QStringLiteral(" ORDER BY b.cOperCode");

const QString kFormatoMonto = QStringLiteral("0.00");

// Reads by column name, so the order of the SELECT list doesn't matter to the Fila functions, but
// a renamed column or alias does.
QString Campo(const clsRecordset& rs, int fila, const char* nombre)
{
    return NuloACadena(rs.Valor(fila, QString::fromLatin1(nombre)));
}

// A field read as a number the way the old code read it (leading numeric part,
// 0 for an empty field).
double Numero(const clsRecordset& rs, int fila, const char* nombre)
{
    return Val(Campo(rs, fila, nombre));
}

// A stored date as dd/mm/yyyy; empty stays empty; a text that is not a date is
// shown as it stands.
QString FechaLista(const QVariant& valor)
{
    // The type decides the route: a driver may deliver a real date or date-time, while the local
    // database may hold dates as text. The pattern is meant for formato::FormatoFecha; in Qt's own
    // date-time formats "mm" would be minutes.
    if (valor.typeId() == QMetaType::QDateTime)
        return formato::FormatoFecha(valor.toDateTime(), QStringLiteral("dd/mm/yyyy"));
    if (valor.typeId() == QMetaType::QDate)
        return formato::FormatoFecha(valor.toDate(), QStringLiteral("dd/mm/yyyy"));
    const QString texto = NuloACadena(valor);
    // Only the first ten characters are parsed, so a time after the day does no harm: "2024-03-05
    // 10:20:00" gives "05/03/2024".
    const QDate dia = QDate::fromString(texto.left(10), Qt::ISODate);
    return dia.isValid() ? formato::FormatoFecha(dia, QStringLiteral("dd/mm/yyyy")) : texto;
}

// The eleven texts follow the product columns, hidden ones included, because ResultadoDeFila reads
// the state at index 6 and the supplier at index 10.
QStringList FilaProducto(const clsRecordset& rs, int i)
{
    // 0 shows NO, 1 shows VNTA and any other number PTOS. An empty field reads as 0 and so shows
    // NO.
    const double canje = Numero(rs, i, "cFlagCanje");
    return {
        Campo(rs, i, "cProdCode"),
        Campo(rs, i, "cCodCatalogo"),
        Campo(rs, i, "sProdDesc"),
        Campo(rs, i, "sProdDescCrta"),
        FormatoTexto(Campo(rs, i, "nProdPrecUnit"), kFormatoMonto),
        Campo(rs, i, "sDescLinea"),
        Numero(rs, i, "cProdEstd") == 1 ? QStringLiteral("Activo") : QStringLiteral("Inactivo"),
        canje == 0 ? QStringLiteral("NO") : (canje == 1 ? QStringLiteral("VNTA") : QStringLiteral("PTOS")),
        Campo(rs, i, "nPuntos"),
        Numero(rs, i, "cFlagServicio") == 1 ? QStringLiteral("SI") : QStringLiteral("NO"),
        Campo(rs, i, "vDescProv"),
    };
}

// Serves both the server's and the local statement, which is why the two must return the same
// column names; the local one names its COALESCE IdLocal for this.
QStringList FilaTarjeta(const clsRecordset& rs, int i)
{
    return {
        Campo(rs, i, "nTarjNumb"),
        Campo(rs, i, "IdLocal"),
        Campo(rs, i, "sClieApel") + QLatin1Char(' ') + Campo(rs, i, "sClieName"),
        FechaLista(rs.Valor(i, QStringLiteral("dNacmDate"))),
        FormatoTexto(Campo(rs, i, "nPuntCant"), kFormatoMonto),
        FormatoTexto(Campo(rs, i, "nTickCant"), kFormatoMonto),
        FechaLista(rs.Valor(i, QStringLiteral("dUltTDate"))),
    };
}

// The texts follow the document columns. The amount appears twice: with its currency prefix for
// the eye, and bare in a hidden column for whoever takes the chosen row.
QStringList FilaDocumento(OpcionBusqueda opcion, const clsRecordset& rs, int i)
{
    const double tipo = Numero(rs, i, "cOperTipo");
    QString tipoVenta;
    // The statement for advance payments returns only types 22 and 23, so whatever is not 22 is a
    // PADV. The liquidation kinds need the third case, since list 1 holds type 21.
    if (opcion == OpcionBusqueda::PagoAdelantado)
        tipoVenta = tipo == 22 ? QStringLiteral("PADE") : QStringLiteral("PADV");
    else
        tipoVenta = tipo == 22 ? QStringLiteral("PADE") : (tipo == 23 ? QStringLiteral("PADV") : QStringLiteral("N/C"));

    // Currency 2 picks both the dollar amount and the "US$ " prefix; any other value, an empty one
    // included, picks soles. Choosing both from the same flag keeps prefix and figure in
    // agreement.
    const QString moneda = Campo(rs, i, "nMoneda");
    const bool dolares = Val(moneda) == 2;
    const QString monto = FormatoTexto(Campo(rs, i, dolares ? "nMontoDolares" : "nMontoSoles"), kFormatoMonto);
    return {
        Campo(rs, i, "cOperCode"),
        tipoVenta,
        Campo(rs, i, "nTarjNumb"),
        Campo(rs, i, "cDocSerie") + QLatin1Char('-') + TextoEntero(Campo(rs, i, "cDocCodigo")),
        Campo(rs, i, "sName") + QLatin1Char(' ') + Campo(rs, i, "sGlosa"),
        (dolares ? QStringLiteral("US$ ") : QStringLiteral("S/. ")) + monto,
        FechaLista(rs.Valor(i, QStringLiteral("dOperFech"))),
        monto,
        TextoEntero(moneda),
    };
}

// Column `i` of a row, "" when the row is shorter.
QString Col(const QStringList& fila, int i)
{
    return i < fila.size() ? fila[i] : QString();
}

} // namespace

QString TextoOpcion(OpcionBusqueda opcion)
{
    switch (opcion) {
    case OpcionBusqueda::Producto:
        return QStringLiteral("Producto");
    case OpcionBusqueda::Cliente:
        return QStringLiteral("Cliente");
    case OpcionBusqueda::PagoAdelantado:
        return QStringLiteral("PagoAdelantado");
    case OpcionBusqueda::Liquidacion0:
        return QStringLiteral("Liquidacion0");
    case OpcionBusqueda::Liquidacion1:
        return QStringLiteral("Liquidacion1");
    }
    // Reached only by a value outside the enumeration, for which the name is a null string.
    return {};
}

std::optional<OpcionBusqueda> OpcionDesdeTexto(const QString& pOpcion)
{
    // The names are taken from TextoOpcion, so the two directions cannot drift apart. A new kind
    // has to be added to this list as well, or its name would give std::nullopt.
    for (OpcionBusqueda o : {OpcionBusqueda::Producto, OpcionBusqueda::Cliente, OpcionBusqueda::PagoAdelantado,
                             OpcionBusqueda::Liquidacion0, OpcionBusqueda::Liquidacion1}) {
        if (TextoOpcion(o) == pOpcion)
            return o;
    }
    return std::nullopt;
}

OpcionBusqueda OpcionLiquidacion(int Index)
{
    // Any index other than 1, a negative one included, falls to list 0.
    return Index == 1 ? OpcionBusqueda::Liquidacion1 : OpcionBusqueda::Liquidacion0;
}

// The tables are built once, on first use, and live until the program ends, so callers may keep
// the reference. A column moved, added or removed here needs the same change in the kind's Fila
// function and in ResultadoDeFila. Width 0 hides a column without freeing its index.
const std::vector<ColumnaBusqueda>& ColumnasBusqueda(OpcionBusqueda opcion)
{
    static const std::vector<ColumnaBusqueda> productos = {
        {QStringLiteral("Cod."), 0.07f, kAlineacionIzquierda},
        {QStringLiteral("Cod. Catálogo"), 0.14f, kAlineacionIzquierda},
        {QStringLiteral("Descripción"), 0.40f, kAlineacionIzquierda},
        {QStringLiteral("Descripción Corta"), 0.10f, kAlineacionIzquierda},
        {QStringLiteral("Precio Unitario"), 0.10f, kAlineacionDerecha},
        {QStringLiteral("Linea"), 0.20f, kAlineacionIzquierda},
        {QStringLiteral("Estado"), 0.0f, kAlineacionIzquierda},
        {QStringLiteral("Canje"), 0.10f, kAlineacionCentro},
        {QStringLiteral("Puntos"), 0.10f, kAlineacionDerecha},
        {QStringLiteral("(%)Serv"), 0.10f, kAlineacionCentro},
        {QStringLiteral("Proveedor"), 0.0f, kAlineacionIzquierda},
    };
    static const std::vector<ColumnaBusqueda> tarjetas = {
        {QStringLiteral("Tarjeta"), 0.13f, kAlineacionIzquierda},
        {QStringLiteral("Id Local"), 0.13f, kAlineacionIzquierda},
        {QStringLiteral("Cliente"), 0.40f, kAlineacionCentro},
        {QStringLiteral("Fecha Nacimiento"), 0.13f, kAlineacionDerecha},
        {QStringLiteral("Puntos"), 0.13f, kAlineacionDerecha},
        {QStringLiteral("Tickets"), 0.13f, kAlineacionCentro},
        {QStringLiteral("Ult.Transacción"), 0.13f, kAlineacionIzquierda},
    };
    static const std::vector<ColumnaBusqueda> documentos = {
        {QStringLiteral("Operacion"), 0.10f, kAlineacionIzquierda},
        {QStringLiteral("Tipo Venta"), 0.10f, kAlineacionIzquierda},
        {QStringLiteral("Nº Tarjeta"), 0.10f, kAlineacionCentro},
        {QStringLiteral("Documento"), 0.13f, kAlineacionIzquierda},
        {QStringLiteral("Cliente - Glosa"), 0.28f, kAlineacionIzquierda},
        {QStringLiteral("Monto"), 0.15f, kAlineacionDerecha},
        {QStringLiteral("Fecha"), 0.15f, kAlineacionCentro},
        {QStringLiteral("MontoVal"), 0.0f, kAlineacionCentro},
        {QStringLiteral("Moneda"), 0.0f, kAlineacionCentro},
    };
    switch (opcion) {
    case OpcionBusqueda::Producto:
        return productos;
    case OpcionBusqueda::Cliente:
        return tarjetas;
    // The advance payments and both liquidation lists share one layout, as they share
    // FilaDocumento.
    default:
        return documentos;
    }
}

QString TituloBusqueda(OpcionBusqueda opcion)
{
    switch (opcion) {
    case OpcionBusqueda::Producto:
        return QStringLiteral("Listado de Articulos");
    case OpcionBusqueda::Cliente:
        return QStringLiteral("Listado de Clientes");
    case OpcionBusqueda::PagoAdelantado:
        return QStringLiteral("Seleccione Pago Adelantado");
    default:
        return QStringLiteral("Liquidación");
    }
}

QString TextoBusqueda(const QString& txtBuscar)
{
    return txtBuscar.trimmed().toUpper();
}

// Walks the text once and puts a backslash before each character LIKE would treat specially. "10%"
// becomes "%10\%%" with Contiene and "10\%%" with Empieza: the escaped sign is the one typed, the
// bare ones are wildcards. The result works only in a condition that declares ESCAPE '\'.
QString PatronBusqueda(const QString& texto, ModoCoincidencia modo)
{
    QString patron;
    patron.reserve(texto.size() + 4);
    if (modo == ModoCoincidencia::Contiene)
        patron += QLatin1Char('%');
    for (const QChar c : texto) {
        // The backslash has to be escaped too; otherwise a typed one would act as the escape for
        // the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            patron += QLatin1Char('\\');
        patron += c;
    }
    patron += QLatin1Char('%');
    return patron;
}

// Relies on the conversion of formato::CDoble, so what counts as a number is decided there and not
// by a test for digits.
bool EsTextoNumerico(const QString& texto)
{
    return formato::CDoble(texto).has_value();
}

// The placeholders and the values must stay equal in number and order: three for a text such as
// "CAFE", four for "750", where the catalogue code is searched too. An empty text binds nothing
// and lists all active products.
SentenciaBusqueda SentenciaProductos(const QString& texto, ModoCoincidencia modo)
{
    SentenciaBusqueda s{kSqlProductos, {}};
    if (!texto.isEmpty()) {
        const QString patron = PatronBusqueda(texto, modo);
        // The parenthesis opened here is closed after the supplier test, so the ORs stay under the
        // active-product conditions.
        s.sql += QStringLiteral(" AND (sProdDesc LIKE ? ESCAPE '\\'"
                                " OR sProdDescCrta LIKE ? ESCAPE '\\'");
        s.valores << patron << patron;
        if (EsTextoNumerico(texto)) {
            s.sql += QStringLiteral(" OR cCodCatalogo LIKE ? ESCAPE '\\'");
            s.valores << patron;
        }
        s.sql += QStringLiteral(" OR vDescProv LIKE ? ESCAPE '\\')");
        s.valores << patron;
    }
    s.sql += kSqlProductosOrden;
    return s;
}

SentenciaBusqueda SentenciaTarjetas(const QString& texto, bool bServidor)
{
    SentenciaBusqueda s;
    if (bServidor) {
        s.sql = kSqlTarjetasServidor;
    } else {
        s.sql = kSqlTarjetasLocal;
        // Has to be the first value, because the expiry placeholder stands in the base statement,
        // ahead of the filter's. The ISO form makes the text comparison in the SQL agree with date
        // order. Today is the desk's own date here, whereas the server's statement uses
        // CURRENT_DATE.
        s.valores << QDate::currentDate().toString(Qt::ISODate);
    }
    if (!texto.isEmpty()) {
        const QString patron = PatronBusqueda(texto, ModoCoincidencia::Contiene);
        s.sql += bServidor ? kSqlTarjetasServidorFiltro : kSqlTarjetasLocalFiltro;
        s.valores << patron << patron;
    }
    s.sql += bServidor ? kSqlTarjetasServidorOrden : kSqlTarjetasLocalOrden;
    return s;
}

SentenciaBusqueda SentenciaDocumentos(OpcionBusqueda opcion, const QString& texto)
{
    SentenciaBusqueda s{kSqlDocumentos, {}};
    // Only Liquidacion1 reads type 21; PagoAdelantado and Liquidacion0 run the same statement.
    s.sql += opcion == OpcionBusqueda::Liquidacion1 ? kSqlNotasCredito : kSqlPagosAdelantados;
    if (!texto.isEmpty()) {
        const QString patron = PatronBusqueda(texto, ModoCoincidencia::Contiene);
        s.sql += kSqlDocumentosFiltro;
        // One value for each of the six placeholders in kSqlDocumentosFiltro; a condition added
        // there needs this count raised.
        for (int i = 0; i < 6; ++i)
            s.valores << patron;
        if (EsTextoNumerico(texto)) {
            s.sql += kSqlDocumentosFiltroCodigo;
            s.valores << patron;
        }
        s.sql += QStringLiteral(")");
    }
    s.sql += kSqlDocumentosOrden;
    return s;
}

QStringList FilaBusqueda(OpcionBusqueda opcion, const clsRecordset& rs, int fila)
{
    switch (opcion) {
    case OpcionBusqueda::Producto:
        return FilaProducto(rs, fila);
    case OpcionBusqueda::Cliente:
        return FilaTarjeta(rs, fila);
    default:
        return FilaDocumento(opcion, rs, fila);
    }
}

// The mode reaches only the products' statement; cards and operations are searched anywhere in the
// field. The whole result is queried and only the rows of the page are turned into text.
std::optional<ListadoBusqueda> ListarBusqueda(OpcionBusqueda opcion, const QString& txtBuscar,
                                              ModoCoincidencia modo, int pagina)
{
    EstadoPrograma& e = Estado();
    const QString texto = TextoBusqueda(txtBuscar);
    ListadoBusqueda listado;
    clsRecordset rs;
    bool ok = false;

    if (opcion == OpcionBusqueda::Cliente) {
        // The customer database while the desk works with it (a link that dropped
        // is reopened), else the desk's copy.
        if (!e.pbClienteFueraLinea) {
            const SentenciaBusqueda s = SentenciaTarjetas(texto, true);
            ok = ConsultarBDCliente(s.sql, s.valores, rs, false);
        }
        // True both when the desk is offline and when the server's query failed. The statement is
        // built anew because the local one has other SQL and an extra date value.
        if (!ok) {
            const SentenciaBusqueda s = SentenciaTarjetas(texto, false);
            listado.bCopiaLocal = true;
            ok = e.pclsDBAdmin.EjecutarConsulta(e.pcnnLocal, s.sql, s.valores, rs);
        }
    } else {
        const SentenciaBusqueda s = opcion == OpcionBusqueda::Producto ? SentenciaProductos(texto, modo)
                                                                        : SentenciaDocumentos(opcion, texto);
        ok = e.pclsDBAdmin.EjecutarConsulta(e.pcnnLocal, s.sql, s.valores, rs);
    }
    if (!ok)
        return std::nullopt;

    const int total = rs.RecordCount();
    // Rounds up: 35 rows give (35 + 16) / 17 = 3 pages, while 34 give 2.
    listado.nPaginas = (total + kFilasPorPagina - 1) / kFilasPorPagina;
    // Leaves before the clamp, whose upper bound of 0 would lie below its lower bound of 1, which
    // std::clamp does not allow. The caller gets an empty listing, distinct from the std::nullopt
    // of a failed query.
    if (listado.nPaginas == 0)
        return listado;
    // The page asked for may no longer exist if rows went away since the last run, so it is
    // brought into range; 0 or less becomes page 1. With 35 rows, page 3 starts at index 34 and
    // ends at 35, a single row.
    listado.nPagina = std::clamp(pagina, 1, listado.nPaginas);
    const int desde = (listado.nPagina - 1) * kFilasPorPagina;
    const int hasta = std::min(total, desde + kFilasPorPagina);
    for (int i = desde; i < hasta; ++i)
        listado.filas.push_back(FilaBusqueda(opcion, rs, i));
    return listado;
}

QString RellenarCodigo(const QString& codigo)
{
    // "42" becomes "00000042" and then "000042"; an empty code becomes "000000", so the result is
    // never empty.
    return formato::Derecha(QStringLiteral("000000") + codigo, 6);
}

// Copies the texts as listed, so prices and amounts arrive as formatted text and not as numbers. A
// row shorter than expected leaves the missing members empty, because Col checks the index. Only
// the optional of the given kind is set, so `opcion` must be the kind the row was listed with.
ResultadoBusqueda ResultadoDeFila(OpcionBusqueda opcion, const QStringList& fila)
{
    ResultadoBusqueda r;
    r.bElegido = true;
    r.opcion = opcion;
    r.fila = fila;
    switch (opcion) {
    case OpcionBusqueda::Producto: {
        ProductoElegido p;
        p.cProdCode = Col(fila, 0);
        p.lcProdCode = RellenarCodigo(p.cProdCode);
        p.lsCodCatalogo = Col(fila, 1);
        p.sProdDesc = Col(fila, 2);
        p.lsProdDescCrta = Col(fila, 3);
        p.lnProdPrecUnit = Col(fila, 4);
        p.sDescLinea = Col(fila, 5);
        p.sEstado = Col(fila, 6);
        p.lsCanje = Col(fila, 7);
        p.lsPtos = Col(fila, 8);
        p.lsServ = Col(fila, 9);
        p.vDescProv = Col(fila, 10);
        r.producto = p;
        break;
    }
    case OpcionBusqueda::Cliente: {
        TarjetaElegida t;
        t.nTarjNumb = Col(fila, 0);
        t.IdLocal = Col(fila, 1);
        t.sNombre = Col(fila, 2);
        t.dNacmDate = Col(fila, 3);
        t.nPuntCant = Col(fila, 4);
        t.nTickCant = Col(fila, 5);
        t.dUltTDate = Col(fila, 6);
        r.tarjeta = t;
        break;
    }
    // Takes the three document kinds together; r.opcion still tells the caller which of them was
    // chosen.
    default: {
        DocumentoElegido d;
        d.cOperCode = Col(fila, 0);
        d.lcOperCode = RellenarCodigo(d.cOperCode);
        d.sTipoVenta = Col(fila, 1);
        d.nTarjNumb = Col(fila, 2);
        d.sDocumento = Col(fila, 3);
        d.sClienteGlosa = Col(fila, 4);
        d.sMonto = Col(fila, 5);
        d.dOperFech = Col(fila, 6);
        d.sMontoVal = Col(fila, 7);
        d.nMoneda = Col(fila, 8);
        d.sEtiquetaMoneda = Val(d.nMoneda) == 1 ? QStringLiteral("S/.") : QStringLiteral("US$");
        r.documento = d;
        break;
    }
    }
    return r;
}

} // namespace teskpos
