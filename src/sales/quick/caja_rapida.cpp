/*
 * Supports the quick sale screen with functions that keep no state of their own: they read keys,
 * products and customers from the local and customer databases, check what the cashier types and
 * format display texts. CapturaProducto turns the product code of a key into a sale line, and
 * ArmarTraspaso packs the collected lines for the full sales screen, asking ObtenerCodCatalogo for
 * each catalogue code. The product and card lookups tell a failed query from an empty result by
 * returning std::nullopt.
 */
#include "sales/quick/caja_rapida.h"

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/puntos.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {
const QString kPatronMonto = QStringLiteral("###,###,##0.00");
const QString kPatronTotal = QStringLiteral("###,###,###,##0.00");
} // namespace

bool CargarTeclas(TeclasProducto& teclas)
{
    // Cleared before the query, so a failed read leaves the keys reset rather than showing the
    // previous layout.
    teclas = {};
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral(" SELECT C.cTeclCode, C.sTeclDesc, C.sTeclRapd, C.cTeclFlagAsig, C.cProdCode,"
                                                   " P.sProdDescCrta FROM ConfiguracionTeclado AS C LEFT JOIN Producto AS P"
                                                   " ON C.cProdCode = P.cProdCode where P.cAlmaCode = ?"),
                                    {Estado().psAlmacen}, rs))
        return false;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const int k = rs[QStringLiteral("cTeclCode")].toInt();
        // Keys run from 1 to 24; a row with another code is dropped before it can index the array.
        if (k < 1 || k > 24)
            continue;
        const QString producto = NuloACadena(rs[QStringLiteral("cProdCode")]);
        if (!producto.isEmpty()) {
            const QString nombre = NuloACadena(rs[QStringLiteral("sProdDescCrta")]);
            // A name of 25 characters stays whole; one of 26 shows its first 25 and three dots.
            teclas[k].sCaption = nombre.size() > 25 ? nombre.left(25) + QStringLiteral("...") : nombre;
            teclas[k].nProdCode = static_cast<qint64>(formato::Val(producto));
        } else {
            teclas[k].sCaption = NuloACadena(rs[QStringLiteral("sTeclDesc")]);
        }
    }
    return true;
}

std::optional<ProductoVenta> CapturaProducto(qint64 codigo)
{
    if (codigo == 0) {
        Dialogos().Mensaje(QStringLiteral("Este botón no tiene un producto asignado"), IconoMensaje::Ninguno);
        return std::nullopt;
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral(" SELECT sProdDescCrta, sProdDesc, nProdPrecUnit, cFlagCanje, nPuntos, cFlagServicio"
                                                   " FROM Producto WHERE cProdCode = ? AND cAlmaCode = ?"),
                                    {codigo, Estado().psAlmacen}, rs))
        return std::nullopt;
    // A code found twice in the store is refused like a missing one, since the line needs one
    // definite price.
    if (rs.RecordCount() != 1) {
        Dialogos().Mensaje(QStringLiteral("El producto asignado no existe. Actualice la configuración de este botón."),
                           IconoMensaje::Ninguno);
        return std::nullopt;
    }
    ProductoVenta p;
    p.sProdDescCrta = NuloACadena(rs[QStringLiteral("sProdDescCrta")]);
    LineaVenta& l = p.linea;
    l.sAlmaCode = Estado().psAlmacen;
    l.nProdCode = codigo;
    l.sDescripcion = NuloACadena(rs[QStringLiteral("sProdDesc")]);
    l.nPrecioUnit = formato::Val(NuloACadena(rs[QStringLiteral("nProdPrecUnit")]));
    const QString canje = NuloACadena(rs[QStringLiteral("cFlagCanje")]);
    // Any value but 0 and 1, an empty one included, gives PTOS; the service flag below likewise
    // gives SI for everything but 0.
    l.sCanje = canje == QLatin1String("0") ? QStringLiteral("NO") : canje == QLatin1String("1") ? QStringLiteral("VNTA") : QStringLiteral("PTOS");
    l.nPuntosLinea = static_cast<qint64>(formato::Val(NuloACadena(rs[QStringLiteral("nPuntos")])));
    l.sServicio = NuloACadena(rs[QStringLiteral("cFlagServicio")]) == QLatin1String("0") ? QStringLiteral("NO") : QStringLiteral("SI");
    return p;
}

// Padding before the cut gives short names a fixed width: CAFE grows to 14 characters and is cut
// to 11, so the prices line up.
QString TextoProducto(const QString& descripcionCorta, double precio)
{
    return formato::Izquierda(descripcionCorta + formato::Espacios(10), 11) + formato::CampoMonto(precio, kPatronMonto, 11);
}

QString TextoSubtotal(double monto)
{
    return QStringLiteral("Sub:") + formato::CampoMonto(monto, kPatronTotal, 14);
}

QString TextoTotal(double monto)
{
    return QStringLiteral("TOT:") + formato::CampoMonto(monto, kPatronTotal, 14);
}

QString EtiquetaTipoVenta(int tipo)
{
    switch (tipo) {
    case kVentaCash: return QStringLiteral("CASH");
    case kVentaVoucher: return QStringLiteral("VOUCHER");
    case kVentaConVuelto: return QStringLiteral("C/VUELTO");
    default: return {};
    }
}

// The kinds go round from CASH to VOUCHER to C/VUELTO and back. With a rate of 0, VOUCHER goes
// straight to CASH and sinTasa tells the caller why C/VUELTO was skipped. An unknown kind yields
// std::nullopt.
std::optional<CambioTipoVenta> SiguienteTipoVenta(int actual, double tipoCambio)
{
    CambioTipoVenta c;
    switch (actual) {
    case kVentaCash: c.nuevo = kVentaVoucher; break;
    case kVentaVoucher:
        if (tipoCambio != 0) {
            c.nuevo = kVentaConVuelto;
        } else {
            c.nuevo = kVentaCash;
            c.sinTasa = true;
        }
        break;
    case kVentaConVuelto: c.nuevo = kVentaCash; break;
    default: return std::nullopt;
    }
    c.etiqueta = EtiquetaTipoVenta(c.nuevo);
    return c;
}

// Only whole numbers up to 999 without group commas are read: 12 gives 12, while 2.5 and 1000 give
// std::nullopt. With decimals ruled out, the cast drops nothing.
std::optional<qint64> LeerCantidad(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = 999;
    const std::optional<double> cantidad = formato::LeerNumero(texto, regla);
    if (!cantidad)
        return std::nullopt;
    return static_cast<qint64>(*cantidad);
}

bool ValidaRUC(const QString& ruc)
{
    const QString t = ruc.trimmed();
    if (!t.isEmpty() && t.size() != 11) {
        Dialogos().Mensaje(QStringLiteral("El RUC debe poseer 11 dígitos"), IconoMensaje::Ninguno);
        return false;
    }
    return true;
}

// Finds the holders of a card that is active and not expired; one expiring today still counts. No
// match gives an empty list, and more than one row can come back, so the caller must be ready to
// choose.
std::optional<std::vector<ClienteDeTarjeta>> BuscarTarjetaCliente(const QString& tarjeta, int sitio)
{
    QString sql = QStringLiteral(
        "SELECT a.cClieCode, sClieApel, sClieName, dNacmDate, c.IdLocal, nPuntCant, nTickCant, dUltTDate, sTranDesc "
        "FROM Cliente a, Transaccion b, Tarjeta c "
        "WHERE a.cTranCode = b.cTranCode AND "
        " (c.cTarjActi=1 and CAST(c.dCaduDate AS date) >= CURRENT_DATE) and "
        "a.cClieCode = c.cClieCode AND a.IdLocal=c.IdLocal AND nTarjNumb = ?");
    QVariantList valores{tarjeta};
    // Sites 1 and 2 narrow the search; any other value searches without a site condition. The site
    // is appended after the card number because the values fill the question marks in order.
    if (sitio == 1 || sitio == 2) {
        sql += QStringLiteral("    AND a.IdLocal = ? ");
        valores << sitio;
    }
    // A customer database that cannot be reached is said once, in the program's
    // words; one that is back is used again at once.
    clsRecordset rs;
    if (!ConsultarBDCliente(sql, valores, rs, true))
        return std::nullopt;
    std::vector<ClienteDeTarjeta> r;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        r.push_back({NuloACadena(rs[QStringLiteral("cClieCode")]), NuloACadena(rs[QStringLiteral("sClieApel")]),
                     NuloACadena(rs[QStringLiteral("sClieName")]), rs[QStringLiteral("IdLocal")].toInt()});
    return r;
}

// The active flag and expiry are not looked at here, so a lapsed card still gives its holder. An
// empty text means no such card at that site.
std::optional<QString> NombreTitularTarjeta(const QString& tarjeta, int sitio)
{
    clsRecordset rs;
    if (!ConsultarBDCliente(QStringLiteral("SELECT a.sClieApel, a.sClieName FROM Cliente a JOIN Tarjeta c"
                                           " ON a.cClieCode = c.cClieCode AND a.IdLocal = c.IdLocal"
                                           " WHERE c.nTarjNumb = ? AND c.IdLocal = ?"),
                            {tarjeta, sitio}, rs, false))
        return std::nullopt;
    if (rs.Vacio())
        return QString();
    return NuloACadena(rs[QStringLiteral("sClieApel")]) + QLatin1Char(' ') + NuloACadena(rs[QStringLiteral("sClieName")]);
}

// A failed query and an empty table both give an empty list; the order is whatever the database
// returns.
std::vector<std::pair<int, QString>> LeerLocales()
{
    std::vector<std::pair<int, QString>> locales;
    clsRecordset rs;
    if (!ConsultarBDCliente(QStringLiteral("SELECT idlocal,dsclocal FROM local"), {}, rs, false))
        return locales;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        locales.emplace_back(rs[QStringLiteral("idlocal")].toInt(), NuloACadena(rs[QStringLiteral("dsclocal")]));
    return locales;
}

// Val reads a padded code such as 000123 as 123. A failed query and an unknown product both give
// an empty text, so a missing catalogue code never stops a handover.
QString ObtenerCodCatalogo(const QString& codigo)
{
    CursorEspera espera;
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral(" SELECT cCodCatalogo FROM Producto WHERE cProdCode = ? LIMIT 1"),
                                   {formato::Val(codigo)}, rs)
        && !rs.Vacio())
        return NuloACadena(rs[QStringLiteral("cCodCatalogo")]);
    return {};
}

TraspasoVentaFull ArmarTraspaso(const std::vector<LineaVenta>& lineas, bool bVentaAbierta, int iTipoVenta,
                                const QString& tarjeta, const QString& nombre)
{
    TraspasoVentaFull t;
    // Without lines or an open sale the handover goes back as constructed, with
    // bSincronizaPantalla not raised here.
    if (lineas.empty() || !bVentaAbierta)
        return t;
    t.bSincronizaPantalla = true;
    t.nProducto = static_cast<int>(lineas.size());
    t.txtTarjeta = tarjeta;
    t.txtNombres = nombre;
    // The full screen has no separate kind for cash with change, as its cash kinds work out the
    // change themselves, so C/VUELTO goes over as CASH.
    t.iTipoVenta = iTipoVenta == kVentaConVuelto ? kVentaCash : iTipoVenta;
    for (const LineaVenta& l : lineas) {
        // Product 123 becomes 000123. The catalogue lookup below gets the unpadded number and runs
        // one query per line.
        const QString codigo = (QStringLiteral("000000") + QString::number(l.nProdCode)).right(6);
        QVariantList fila(14);
        fila[0] = QString();
        fila[1] = codigo;
        fila[2] = ObtenerCodCatalogo(QString::number(l.nProdCode));
        fila[3] = l.sDescripcion;
        fila[4] = QString();
        fila[5] = QString();
        fila[6] = formato::Formato(static_cast<double>(l.nCantidad), kPatronMonto);
        fila[7] = formato::Formato(l.nPrecioUnit, kPatronMonto);
        fila[8] = formato::Formato(l.nPorcentaje, kPatronMonto);
        // Quantity times price before the percentage, which travels apart in cell 8: 3 at 4.50
        // gives 13.50 whatever the percentage.
        fila[9] = formato::Formato(static_cast<double>(l.nCantidad) * l.nPrecioUnit, kPatronMonto);
        fila[10] = l.sCanje;
        fila[11] = static_cast<double>(l.nPuntosLinea);
        fila[12] = l.sServicio;
        fila[13] = QString();
        t.gfax.push_back(fila);
    }
    return t;
}

} // namespace teskpos
