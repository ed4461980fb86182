/*
 * Checks and completes what is typed into the cells of the sales grid, and builds grid rows from
 * two other sources: a sale handed over by the quick screen and the consumption notes settled by a
 * LIQPAD. ValidarCelda sends each edit to the handler of its column, which may fill the row from
 * the Producto table and call the recalculation it was given. It then sums a copy of the lines and
 * puts the old ones back if the totals are too large. Leaving a row goes through CompletarFila,
 * which fills the gaps and recomputes the subtotal. Product lookups use the local connection and
 * the warehouse in Estado().
 */
#include "sales/full/lineas_full.h"

#include <cmath>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "sales/comun/busqueda.h"
#include "sales/quick/caja_rapida.h"

namespace teskpos {

const QString kMensajeArticuloNoExiste = QStringLiteral("Articulo No Existe...!!!");
const QString kMensajeProductoInactivo = QStringLiteral("El Producto no se encuentra activo.");
const QString kMensajeArticuloNoSeleccionado = QStringLiteral("No se pudo seleccionar el artìculo");
const QString kMensajePorcentajeIncorrecto = QStringLiteral("Porcentaje Recargo/ Descuento incorrecto ");

namespace {

const QString kCero = QStringLiteral("0.00");

// Does not select cProdCode, so LlenarProducto must be given the code when it fills a row from
// this query. The values are bound in order: warehouse, then code.
const QString kSqlProductoPorCodigo = QStringLiteral(
    " SELECT sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio, nActivo, ccodcatalogo"
    " FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?");
// Active products of the warehouse whose catalogue code ends with a text.
const QString kSqlProductoPorTerminacion = QStringLiteral(
    " SELECT cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio, nActivo,"
    " ccodcatalogo FROM Producto WHERE cAlmaCode = ? AND nActivo = 1 AND ccodcatalogo LIKE ? ESCAPE '\\'"
    " ORDER BY cProdCode");
// Has no condition on the catalogue code because CeldaCatalogo compares the codes itself, as
// numbers without their points.
const QString kSqlProductosActivos = QStringLiteral(
    " SELECT cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio, nActivo,"
    " ccodcatalogo FROM Producto WHERE cAlmaCode = ? AND nActivo = 1 ORDER BY cProdCode");
// The lines of the live consumption notes of the open period that a LIQPAD settled.
const QString kSqlLineasLiquidacion = QStringLiteral(
    " SELECT cAlmaCode, cProdCode, nProdCant AS Cant, nProdPrecUnit AS Precio, nDscto AS Dscto,"
    " nServicio AS Servicio FROM OperacionParalelaProducto WHERE cOperCode IN ("
    " SELECT cOperCode FROM OperacionParalela WHERE cOperTipo = 21 AND cOperFlagAbierto = 1"
    " AND cOperCodeRela = ?) ORDER BY cOperCode, nItem");
// The nActivo flag is neither read nor filtered here, so a product that was deactivated after the
// note was made still fills its line.
const QString kSqlProductoLiquidacion = QStringLiteral(
    " SELECT cCodCatalogo, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio"
    " FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?");

QString Campo(const clsRecordset& rs, const char* nombre)
{
    return NuloACadena(rs[QString::fromLatin1(nombre)]);
}

double Numero(const clsRecordset& rs, const char* nombre)
{
    return NumeroCelda(Campo(rs, nombre));
}

// Three results: 0 gives NO, 1 gives VNTA, and any other number, such as 2, gives PTOS.
QString Canje(const clsRecordset& rs)
{
    const double canje = Numero(rs, "cFlagCanje");
    return canje == 0 ? QStringLiteral("NO") : (canje == 1 ? QStringLiteral("VNTA") : QStringLiteral("PTOS"));
}

QString Servicio(const clsRecordset& rs)
{
    return Numero(rs, "cFlagServicio") == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
}

// Both flags must be 1. The two catalogue queries already filter on nActivo, so for their rows
// only cProdEstd can still fail this test.
bool ProductoActivo(const clsRecordset& rs)
{
    return Numero(rs, "cProdEstd") == 1 && Numero(rs, "nActivo") == 1;
}

// How a product fills a line: by its code, by its catalogue code (its ending or
// its number).
enum class Relleno { PorCodigo, PorTerminacion, PorNumero };

// Writes the product of the current row of `rs` into row `fila`; returns the
// catalogue code written into column 2.
QString LlenarProducto(AlmacenLineas& g, int fila, const clsRecordset& rs, Relleno relleno,
                       const QString& codigoRelleno = {})
{
    const QString catalogo = Campo(rs, "ccodcatalogo");
    // With PorCodigo the padded code comes from the caller, because that query has no cProdCode
    // column; the other two ways pad the code read from the row.
    g.Escribir(fila, kColCodigo, relleno == Relleno::PorCodigo ? codigoRelleno : RellenarCodigo(Campo(rs, "cProdCode")));
    g.Escribir(fila, kColCatalogo, catalogo);
    g.Escribir(fila, kColDescripcion, Campo(rs, "sProdDescCrta"));
    // A newly chosen product starts again at one unit, whatever quantity the row held before.
    g.Escribir(fila, kColCantidad, QStringLiteral("1.00"));
    g.Escribir(fila, kColPrecio, Monto(Numero(rs, "nProdPrecUnit")));
    g.Escribir(fila, kColCanje, Canje(rs));
    g.Escribir(fila, kColPuntos, Campo(rs, "nPuntos"));
    g.Escribir(fila, kColServicio, Servicio(rs));
    // A product found by its number keeps the sign and percentage already in the row; the other
    // two ways reset them to "-" and 0.00.
    if (relleno != Relleno::PorNumero) {
        g.Escribir(fila, kColSigno, QStringLiteral("-"));
        g.Escribir(fila, kColPorcentaje, kCero);
    }
    return catalogo;
}

// The refusal carries no text. A handler that wants to tell the cashier why must show its message
// before returning this.
ResultadoCelda Rechazo(int pitidos = 1)
{
    ResultadoCelda r;
    r.bAceptada = false;
    r.nPitidos = pitidos;
    return r;
}

// A whole number typed as a code: digits only (blanks ignored).
std::optional<double> LeerCodigo(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    // Fifteen nines is below 2^53, so a double holds every accepted code exactly and the later
    // cast to qint64 loses nothing.
    regla.nMaximo = 999999999999999.0;
    return formato::LeerNumero(texto, regla);
}

// A number typed into the quantity, price, percentage or subtotal cell.
std::optional<double> LeerCantidad(const QString& texto)
{
    return formato::LeerNumero(texto);
}

// Quantity x price of a row, as whole units (half to even): a "priced" line.
bool LineaConPrecio(const AlmacenLineas& g, int fila)
{
    // Rounding makes very small amounts count as unpriced: 1.00 x 0.40 gives 0, while 1.00 x 0.60
    // gives 1 and counts as priced.
    return formato::Redondear(NumeroCelda(g.Texto(fila, kColCantidad)) * NumeroCelda(g.Texto(fila, kColPrecio)), 0) != 0;
}

// Works in two ways. With bSoloProductosActivos, a failed query, a missing product or an inactive
// one refuses the edit before the row is touched. Without it, the padded code is accepted in all
// three cases and only the message differs. Text that is not a whole number is refused either way.
ResultadoCelda CeldaCodigo(AlmacenLineas& g, int fila, const QString& texto, const std::function<void()>& recalcular,
                           const ReglasCelda& reglas)
{
    const EstadoPrograma& e = Estado();
    ResultadoCelda r;
    const QString codigo = texto.trimmed();
    r.texto = RellenarCodigo(codigo);
    const std::optional<double> numero = LeerCodigo(codigo);
    if (!numero) {
        Mensaje(reglas.sCodigoNoNumerico);
        return Rechazo();
    }
    if (reglas.bSoloProductosActivos) {
        // Only a product that can be sold enters the line; the line stays as it was.
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoPorCodigo,
                                        {e.psAlmacen, static_cast<qint64>(*numero)}, rs)) {
            Mensaje(kMensajeArticuloNoSeleccionado);
            return Rechazo();
        }
        // Two products with the same code are treated like none, since the line could not tell
        // which one is meant.
        if (rs.RecordCount() != 1) {
            Mensaje(kMensajeArticuloNoExiste);
            return Rechazo();
        }
        if (!ProductoActivo(rs)) {
            Mensaje(kMensajeProductoInactivo);
            return Rechazo();
        }
        LlenarProducto(g, fila, rs, Relleno::PorCodigo, r.texto);
        // The row now has a new price and quantity, so the totals must be computed again before
        // the handler returns.
        recalcular();
        return r;
    }
    // Written before the lookup, so the code stays in the row even when no product fills the other
    // columns.
    g.Escribir(fila, kColCodigo, r.texto);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoPorCodigo,
                                    {e.psAlmacen, static_cast<qint64>(*numero)}, rs)) {
        Mensaje(kMensajeArticuloNoSeleccionado);
        return r;
    }
    if (rs.RecordCount() != 1)
        return r; // not found (or found twice): the padded code stays
    if (!ProductoActivo(rs)) {
        Mensaje(kMensajeProductoInactivo);
        return r;
    }
    LlenarProducto(g, fila, rs, Relleno::PorCodigo, r.texto);
    recalcular();
    return r;
}

// Searches in two steps. First it looks for active products whose catalogue code ends with the
// text, so "034" finds "12.034". If there are none, it drops the points and compares as numbers,
// so "12034" also finds "12.034", which the first step misses because of the point. A failed query
// shows a message and accepts the text as typed.
ResultadoCelda CeldaCatalogo(AlmacenLineas& g, int fila, const QString& texto, const std::function<void()>& recalcular,
                             const ReglasCelda& reglas)
{
    // Under the rule of active products only, an inactive product found by its
    // catalogue code is refused too.
    const auto inactivo = [&](const clsRecordset& encontrado) {
        // Shows the message itself, so the callers only have to return the refusal.
        if (!reglas.bSoloProductosActivos || ProductoActivo(encontrado))
            return false;
        Mensaje(kMensajeProductoInactivo);
        return true;
    };
    const EstadoPrograma& e = Estado();
    ResultadoCelda r;
    r.texto = texto;
    const QString catalogo = texto.trimmed();
    clsRecordset rs;
    // An empty text ends every catalogue code: it names no product.
    if (!catalogo.isEmpty()
        && !DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoPorTerminacion,
                                       {e.psAlmacen, PatronBusqueda(catalogo, ModoCoincidencia::Contiene).chopped(1)},
                                       rs)) {
        Mensaje(kMensajeArticuloNoSeleccionado);
        return r;
    }
    if (!rs.Vacio()) {
        // Several codes can share an ending; the query orders by cProdCode, so the product with
        // the lowest code wins.
        rs.MoveFirst();
        if (inactivo(rs))
            return Rechazo();
        r.texto = LlenarProducto(g, fila, rs, Relleno::PorTerminacion);
        recalcular();
        return r;
    }
    // No catalogue code ends with it: the text without its points as a number.
    QString sinPuntos = catalogo;
    sinPuntos.remove(QLatin1Char('.'));
    const std::optional<double> numero = LeerCodigo(sinPuntos);
    if (!numero) {
        Mensaje(kMensajeArticuloNoExiste);
        return Rechazo();
    }
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductosActivos, {e.psAlmacen}, rs)) {
        Mensaje(kMensajeArticuloNoSeleccionado);
        return r;
    }
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        QString codigo = Campo(rs, "ccodcatalogo");
        codigo.remove(QLatin1Char('.'));
        // Comparing numbers makes leading zeros irrelevant: "0012034" typed matches the catalogue
        // code "12.034". The first match in cProdCode order is taken.
        if (formato::Redondear(NumeroCelda(codigo), 0) == *numero) {
            if (inactivo(rs))
                return Rechazo();
            r.texto = LlenarProducto(g, fila, rs, Relleno::PorNumero);
            recalcular();
            return r;
        }
    }
    // This change outlives the refusal, because ValidarCelda returns a refused result at once
    // without restoring the lines.
    g.Escribir(fila, kColDescripcion, QString());
    Mensaje(kMensajeArticuloNoExiste);
    return Rechazo();
}

// Accepts only quantities that round to at least one unit: 2.6 becomes 3.00, while 0.4, zero and
// negative numbers are refused without a message.
ResultadoCelda CeldaCantidad(AlmacenLineas& g, int fila, const QString& texto, const std::function<void()>& recalcular)
{
    const std::optional<double> cantidad = LeerCantidad(texto);
    if (!cantidad || *cantidad <= 0)
        return Rechazo();
    // Units are whole: a quantity that rounds to no unit sells nothing.
    const double unidades = formato::Redondear(*cantidad, 0);
    if (unidades == 0)
        return Rechazo();
    // A new quantity on a priced line clears its percentage. The row still holds the old quantity
    // here, since the new one only travels back in r.texto.
    if (LineaConPrecio(g, fila)) {
        g.Escribir(fila, kColPorcentaje, kCero);
        recalcular();
    }
    ResultadoCelda r;
    r.texto = Monto(unidades);
    return r;
}

// Needs no access to the row. Zero is allowed, unlike for a quantity; negative or unreadable
// numbers are refused silently, and a percentage over 100 with a message. Exactly 100 passes.
ResultadoCelda CeldaMonto(int columna, const QString& texto)
{
    const std::optional<double> monto = LeerCantidad(texto);
    if (!monto || *monto < 0)
        return Rechazo();
    if (columna == kColPorcentaje && *monto > 100) {
        Mensaje(kMensajePorcentajeIncorrecto);
        return Rechazo();
    }
    ResultadoCelda r;
    r.texto = Monto(*monto);
    return r;
}

// Never refuses: anything other than "+" becomes "-". Choosing "+" on a priced line clears the
// percentage, so one entered as a discount does not turn into a surcharge.
ResultadoCelda CeldaSigno(AlmacenLineas& g, int fila, const QString& texto, const std::function<void()>& recalcular)
{
    ResultadoCelda r;
    r.texto = texto.trimmed();
    if (r.texto != QLatin1String("-") && r.texto != QLatin1String("+")) {
        r.texto = QStringLiteral("-");
    } else if (r.texto == QLatin1String("+") && LineaConPrecio(g, fila)) {
        g.Escribir(fila, kColPorcentaje, kCero);
        recalcular();
    }
    return r;
}

} // namespace

namespace {

ResultadoCelda CeldaSegunColumna(AlmacenLineas& g, int fila, int columna, const QString& texto,
                                 const std::function<void()>& recalcular, const ReglasCelda& reglas)
{
    switch (columna) {
    case kColCodigo: return CeldaCodigo(g, fila, texto, recalcular, reglas);
    case kColCatalogo: return CeldaCatalogo(g, fila, texto, recalcular, reglas);
    case kColCantidad: return CeldaCantidad(g, fila, texto, recalcular);
    case kColPrecio:
    case kColPorcentaje:
    case kColSubtotal: return CeldaMonto(columna, texto);
    case kColSigno: return CeldaSigno(g, fila, texto, recalcular);
    // The remaining columns have no rule of their own and take the text as typed.
    default: {
        ResultadoCelda r;
        r.texto = texto;
        return r;
    }
    }
}

} // namespace

// The accepted text is returned in the result, not written here; only the copy used for the check
// receives it. A row without a code accepts edits only in the code and catalogue columns, the two
// that can name a product.
ResultadoCelda ValidarCelda(AlmacenLineas& g, int fila, int columna, const QString& texto,
                            const std::function<void()>& recalcular, const ReglasCelda& reglas)
{
    if (g.Texto(fila, kColCodigo).trimmed().isEmpty() && columna != kColCodigo && columna != kColCatalogo)
        return Rechazo();
    // Taken before the handler runs, because a handler can rewrite the whole row and not just the
    // edited cell.
    const AlmacenLineas antes = g;
    const ResultadoCelda r = CeldaSegunColumna(g, fila, columna, texto, recalcular, reglas);
    if (!r.bAceptada)
        return r;
    // The lines as the edit leaves them fit the money boxes, or the edit is
    // refused and the lines are as they were.
    AlmacenLineas despues = g;
    despues.Escribir(fila, columna, r.texto);
    const std::optional<QString> exceso = ExcesoLineas(SumarLineas(despues));
    if (!exceso)
        return r;
    g = antes;
    // The handler may already have computed totals from the refused lines, so they are computed
    // again from the restored ones.
    recalcular();
    Mensaje(*exceso);
    return Rechazo();
}

ResultadoCelda ValidarCelda(VentaFull& v, int fila, int columna, const QString& texto)
{
    return ValidarCelda(v.gfax, fila, columna, texto, [&v] { CalculaTotales(v); });
}

void SalirDeFila(VentaFull& v, int fila)
{
    if (CompletarFila(v.gfax, fila))
        CalculaTotales(v);
}

// Only empty cells receive defaults, but the subtotal is always rewritten from quantity, price and
// percentage. Returns false for a row outside the grid, which lets SalirDeFila skip the totals.
bool CompletarFila(AlmacenLineas& g, int fila)
{
    if (fila < 0 || fila >= g.Filas())
        return false;
    const auto porDefecto = [&](int columna, const QString& valor) {
        if (g.Texto(fila, columna).isEmpty())
            g.Escribir(fila, columna, valor);
    };
    porDefecto(kColCantidad, QStringLiteral("1.00"));
    porDefecto(kColPrecio, kCero);
    porDefecto(kColPorcentaje, kCero);
    porDefecto(kColSubtotal, kCero);
    porDefecto(kColItem, QString::number(fila + 1));
    const double q = NumeroCelda(g.Texto(fila, kColCantidad));
    const double p = NumeroCelda(g.Texto(fila, kColPrecio));
    const double k = NumeroCelda(g.Texto(fila, kColPorcentaje));
    // For example, 3 units at 2.50 with 10 percent give 3 * 2.50 * 90 / 100 = 6.75.
    g.Escribir(fila, kColSubtotal, Monto(q * p * (100 - k) / 100));
    return true;
}

std::vector<FilaLinea> LineasDeTraspaso(const TraspasoVentaFull& t)
{
    // Columns of the quick screen's rows.
    enum { kRapCodigo = 1, kRapCatalogo = 2, kRapDescripcion = 3, kRapCantidad = 6, kRapPrecio = 7,
           kRapPorcentaje = 8, kRapSubtotal = 9, kRapCanje = 10, kRapPuntos = 11, kRapServicio = 12 };
    std::vector<FilaLinea> filas;
    for (const QVariantList& r : t.gfax) {
        // A row shorter than expected yields empty text for its missing columns instead of reading
        // past its end.
        const auto col = [&r](int i) { return i < r.size() ? NuloACadena(r[i]) : QString(); };
        FilaLinea f{};
        // Left blank; CompletarFila numbers a row whose item is empty, giving row 0 the number 1.
        f[kColItem] = QString();
        f[kColCodigo] = col(kRapCodigo);
        f[kColCatalogo] = col(kRapCatalogo);
        f[kColDescripcion] = col(kRapDescripcion);
        f[kColUnidad] = QString();
        f[kColCantidad] = col(kRapCantidad);
        f[kColPrecio] = col(kRapPrecio);
        f[kColSigno] = QStringLiteral("-");
        f[kColPorcentaje] = col(kRapPorcentaje);
        f[kColSubtotal] = col(kRapSubtotal);
        f[kColCanje] = col(kRapCanje);
        f[kColPuntos] = col(kRapPuntos);
        f[kColServicio] = col(kRapServicio);
        filas.push_back(f);
    }
    return filas;
}

// Returns nullopt if any query fails, so a partial list never reaches the caller; an empty list
// means the LIQPAD has no open notes with lines. Description, price and flags come from the
// product as it stands now in the current warehouse, while quantity and percentage come from the
// note.
std::optional<std::vector<FilaLinea>> LineasDeLiquidacion(qint64 cOperCodeLiq)
{
    const EstadoPrograma& e = Estado();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLineasLiquidacion, {cOperCodeLiq}, rs))
        return std::nullopt;
    // Sized in advance so that each note line keeps its position even when its product is not
    // found.
    std::vector<FilaLinea> filas(static_cast<size_t>(rs.RecordCount()));
    for (int i = 0; i < rs.RecordCount(); ++i) {
        const QString codigo = NuloACadena(rs.Valor(i, QStringLiteral("cProdCode")));
        clsRecordset p;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoLiquidacion,
                                        {e.psAlmacen, static_cast<qint64>(NumeroCelda(codigo))}, p))
            return std::nullopt;
        if (p.RecordCount() != 1)
            continue; // the row stays empty
        const double cantidad = NumeroCelda(NuloACadena(rs.Valor(i, QStringLiteral("Cant"))));
        const double dscto = NumeroCelda(NuloACadena(rs.Valor(i, QStringLiteral("Dscto"))));
        const double precio = Numero(p, "nProdPrecUnit");
        FilaLinea& f = filas[static_cast<size_t>(i)];
        f[kColCodigo] = RellenarCodigo(codigo);
        f[kColCatalogo] = Campo(p, "cCodCatalogo");
        f[kColDescripcion] = Campo(p, "sProdDescCrta");
        f[kColUnidad] = QString();
        f[kColCantidad] = Monto(cantidad);
        f[kColPrecio] = Monto(precio);
        // The stored percentage is signed, positive for a surcharge. The grid splits it into a
        // sign column and an absolute value, so -5 becomes "-" and 5.00.
        f[kColSigno] = dscto > 0 ? QStringLiteral("+") : QStringLiteral("-");
        f[kColPorcentaje] = formato::Formato(std::abs(dscto), QStringLiteral("##0.00"));
        // Uses the signed percentage: 2 units at 10.00 give 20 + 20 * 0.05 = 21 with 5, and 19
        // with -5.
        f[kColSubtotal] = formato::NumeroATexto(cantidad * precio + precio * cantidad * (dscto / 100));
        f[kColCanje] = Canje(p);
        f[kColPuntos] = Campo(p, "nPuntos");
        f[kColServicio] = Servicio(p);
    }
    return filas;
}

} // namespace teskpos
