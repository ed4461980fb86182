/*
 * Builds the alternate printer's X-1 and Z1 reports in two stages: reading fills a
 * FigurasReporteX1Z1, and layout turns it into ticket lines without touching the database. The
 * figures of Operacion arrive ready in a CifrasOperacion, while the parallel operations are
 * queried here under the same scope. IntentoReporte1 runs the live report: marker, figures, IGV
 * block, footer, save, then printing. IntentoReporte1Fecha supplies the composing step and leaves
 * the rest to IntentoReporteDeUnDia. The entry points at the end wrap these attempts in
 * EjecutarReporte with the options for retrying and resuming.
 */
#include "reports/cash/reporte_x1z1.h"

#include <memory>
#include <optional>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/cabecera_z.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/igv_servicio.h"
#include "reports/cash/reporte_fecha.h"
#include "reports/cash/reporte_xz.h"

namespace teskpos {

namespace {

using formato::CampoMonto;
using formato::Espacios;
using formato::Formato;
using formato::FormatoFecha;

const QString kPatronMonto = QStringLiteral("###,###,##0.00");
// Closes the parenthesis that the prefixes "S/. *(" and "US$ *(" open, so the two must be used
// together.
const QString kPatronParentesis = QStringLiteral("###,###,##0.00)");
const QString kPatronFechaHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kRegla = RayaTicket(QLatin1Char('='));
const QString kGuiones = RayaTicket();
const QString kFinLinea = QStringLiteral("\r\n");
const QString kEncabezadoProductos = QStringLiteral("Producto                        Cant.  ");
const QString kEncabezadoDocumentos = QStringLiteral("Glosa              Tarjeta     Importe ");
const QString kTrabajo = QStringLiteral("RptX1OZ1");

// The figures of Operacion come from one pass over the scope's rows
// (cifras_operacion.h). The queries of the parallel operations reach their rows
// through the scope alone: the period's watermark (the rows above the last closed
// cOperCode) or the day's range of dOperFech. Their other conditions on indexed
// columns (kinds, states, document kinds, void links, the open flag) are written
// "+column" so that no index of those columns, which would read the whole history
// of that kind, is chosen instead.

// -- The amount of a line: quantity times price with its signed percentage.
QString MontoLinea(const QString& alias)
{
    // The percentage is signed: 3 units at 10.00 with nDscto -10 give 30 + 30 * -10 / 100 = 27.00,
    // and +10 gives 33.00. The divisor is written 100.0 so that whole-number columns do not cause
    // an integer division. `alias` goes into the SQL text as it is, so pass a literal table alias.
    return QStringLiteral("((%1.nProdCant * %1.nProdPrecUnit) + (%1.nProdCant * %1.nProdPrecUnit) * %1.nDscto / 100.0)")
        .arg(alias);
}

// -- The product lines of the live parallel operations of one kind (20 O/C, 21 N/C).
const QString kSqlLineasParalelas = QStringLiteral(" SELECT SUM(p.nProdCant) AS items, SUM(") + MontoLinea(QStringLiteral("p"))
                                    + QStringLiteral(") AS precio"
                                                     "   FROM OperacionParalela o JOIN OperacionParalelaProducto p"
                                                     "     ON p.cOperCode = o.cOperCode"
                                                     "  WHERE o.cOperCodeAnul = 0 AND +o.cEstado = '1' AND +o.cOperTipo = ? ");

// -- The product list of block 01: the scope's sold lines of every kind (their
// -- quantities per product and warehouse from the pass) and the lines of its live
// -- O/C and N/C, per product; each line's product row is the one of the warehouse
// -- it was sold from.
const QString kSqlProductosVentas = QStringLiteral(
    " SELECT v.cProdCode AS cProdCode, SUM(v.nProdCant) AS Cantidad, MAX(p.cCodCatalogo) AS Catalogo,"
    "        MAX(p.sProdDesc) AS Descripcion"
    "   FROM ") + FilasCantidadesProductos(QStringLiteral("v")) + QStringLiteral(
    "   JOIN Producto p ON p.cProdCode = v.cProdCode AND p.cAlmaCode = v.cAlmaCode");
// An unfinished query: it names neither the kind nor the grouping. The callers append the kind,
// the scope and a GROUP BY d.cProdCode, in that order. Its columns must keep the order of
// kSqlProductosVentas, because the two are joined by UNION ALL, which matches columns by position.
const QString kSqlProductosParalelos = QStringLiteral(
    " SELECT d.cProdCode AS cProdCode, SUM(d.nProdCant) AS Cantidad, MAX(p.cCodCatalogo) AS Catalogo,"
    "        MAX(p.sProdDesc) AS Descripcion"
    "   FROM OperacionParalela o JOIN OperacionParalelaProducto d ON d.cOperCode = o.cOperCode"
    "        JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
    "  WHERE d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND +o.cEstado = '1' ");

// -- Parallel operations of one kind and state: totals and documents.
const QString kSqlTotalesParalela = QStringLiteral(
    " SELECT SUM(o.nMontoSoles) AS Monto, COUNT(*) AS Cuenta FROM OperacionParalela o"
    "  WHERE +o.cOperTipo = ? AND +o.cEstado = ? AND o.cOperCodeAnul = 0 ");
// The LEFT JOIN keeps a payment whose user has no row in Usuario; its sUsuario is then NULL, which
// LeerPagosVivos uses to fall back on cUserDesc.
const QString kSqlDocumentosVivos = QStringLiteral(
    " SELECT o.cOperCode, o.nTarjNumb, o.cUserDesc, u.sUserDesc AS sUsuario, u.sUserName, u.sUserApel,"
    "        o.nMontoSoles, o.nMontoDolares, o.nMoneda, o.cDocSerie, o.cDocCodigo"
    "   FROM OperacionParalela o LEFT JOIN Usuario u ON u.sUserDesc = o.cUserDesc"
    "  WHERE +o.cOperTipo = ? AND +o.cEstado = '1' AND o.cOperCodeAnul = 0 ");
// State '2' marks the liquidated payments, against '1' for the live ones above, so a payment is
// listed in one of the two blocks according to its present state.
const QString kSqlDocumentosLiquidados = QStringLiteral(
    " SELECT o.cOperCode, o.nTarjNumb, o.sGlosa, o.nMontoSoles, o.nMontoDolares, o.nMoneda FROM OperacionParalela o"
    "  WHERE +o.cOperTipo = ? AND +o.cEstado = '2' AND o.cOperCodeAnul = 0 ");
// Appended last, after the scope and the turn. The plus keeps the sort from pulling in an index on
// cOperCode, as with the conditions above.
const QString kOrdenDocumentos = QStringLiteral(" ORDER BY +o.cOperCode");
// -- Advance payments of closed periods liquidated by a parallel operation of the
// -- scope (the scope, and the turn, are the liquidation's).
const QString kCondicionLiquidadosAntes = QStringLiteral(
    "  WHERE +x.cOperTipo = ? AND +x.cOperFlagAbierto = 0 AND +x.cEstado = '2' AND x.cOperCodeAnul = 0"
    "    AND x.cOperCodeRela IN (SELECT o.cOperCode FROM OperacionParalela o WHERE o.cOperCodeAnul = 0 ");
// The condition ends inside an open subquery on purpose: the scope and the turn are appended there
// and so filter `o`, the liquidating operation, not the payment `x`. The caller has to close the
// parenthesis.
const QString kSqlTotalesLiquidadosAntes =
    QStringLiteral(" SELECT SUM(x.nMontoSoles) AS Monto, COUNT(*) AS Cuenta FROM OperacionParalela x")
    + kCondicionLiquidadosAntes;
// Shares the open subquery of the totals, so its caller closes it as well, together with the ORDER
// BY.
const QString kSqlDocumentosLiquidadosAntes =
    QStringLiteral(" SELECT x.cOperCode, x.nTarjNumb, x.sGlosa, x.nMontoSoles, x.nMontoDolares, x.nMoneda"
                   "   FROM OperacionParalela x")
    + kCondicionLiquidadosAntes;

// -- The annulment of an advance payment on the back office.
const QString kSqlPagoAnulado = QStringLiteral(
    "SELECT COUNT(1) AS EXISTE FROM pagos WHERE FechaAnulacion IS NOT NULL AND cSerieDocPago = ?"
    " AND CAST(NroDocPago AS INT) = ?");

// -- Block 11: the voided O/C.
const QString kSqlNulosOC = QStringLiteral(
    " SELECT SUM(o.nMontoSoles) AS Monto, COUNT(*) AS Cuenta FROM OperacionParalela o"
    "  WHERE +o.cOperCodeAnul <> 0 AND +o.cDocTipo = '10' ");

// -- Z1: consumption notes.
const QString kSqlConsumos = QStringLiteral(
    " SELECT p.cCodCatalogo AS Catalogo, p.sProdDescCrta AS Descripcion, SUM(d.nProdCant) AS Cantidad"
    "   FROM OperacionParalela o JOIN OperacionParalelaProducto d ON d.cOperCode = o.cOperCode"
    "        JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
    "  WHERE +o.cDocTipo = '11' AND o.cOperCodeAnul = 0 ");
// Grouping by both columns gives a catalogue code that carries two descriptions two rows. The
// ORDER BY numbers refer to the select list above, so reordering its columns changes the sort.
const QString kColaConsumos = QStringLiteral(" GROUP BY p.cCodCatalogo, p.sProdDescCrta ORDER BY 1, 2");

// -- Opening amounts: the current opening; the periods of a day.
const QString kSqlApertura = QStringLiteral("SELECT nImporApertSol, nImporApertDol, cOperId FROM Configuracion");
// Finds the periods that overlap the day's range of ids. With a day from 120 to 180, a period from
// 100 to 150 counts (150 >= 120 and 100 < 180); one that ended at 119 does not, nor does one that
// starts at 180, whose rows come after that id.
const QString kSqlAperturasDelDia = QStringLiteral(
    " SELECT SUM(nImporApertSol) AS Soles, SUM(nImporApertDol) AS Dolares FROM CabeceraZ"
    "  WHERE cOperIdFin >= ? AND cOperIdIni < ?");
// Tells whether a snapshot already covers the period that begins at the current watermark.
const QString kSqlPeriodoAbiertoConInstantanea = QStringLiteral(
    " SELECT COUNT(*) AS Cuenta FROM CabeceraZ WHERE cOperIdFin > ? AND cOperIdIni >= ?");

// Adds the turn condition of CondicionTurno when the report is partial; std::nullopt means no
// filter on the turn. The column is qualified with `o`, so a query that uses it must give that
// alias to the operation it filters.
std::optional<CondicionReporte> Turno(bool bParcial)
{
    if (!bParcial)
        return std::nullopt;
    return CondicionTurno(QStringLiteral("o.cTurnoCodi"));
}

// The same condition for a turn given by its code, as a CifrasOperacion carries it. A bool
// argument picks the overload above, so check the argument's type when changing a call.
std::optional<CondicionReporte> Turno(const std::optional<QString>& turno)
{
    if (!turno)
        return std::nullopt;
    return CondicionReporte{QStringLiteral(" AND o.cTurnoCodi = ?"), {*turno}};
}

// ---------------------------------------------------------------- reading

QList<ProductoX1Z1> LeerProductos(const clsRecordset& rs)
{
    // Reads by column name, so a product query must use the aliases cProdCode, Cantidad, Catalogo
    // and Descripcion. The rows keep the order of the query.
    QList<ProductoX1Z1> l;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        ProductoX1Z1 p;
        p.nCodigo = static_cast<qint64>(NumeroReporte(rs.Valor(i, QStringLiteral("cProdCode"))));
        p.sCatalogo = NuloACadena(rs.Valor(i, QStringLiteral("Catalogo")));
        p.sDescripcion = NuloACadena(rs.Valor(i, QStringLiteral("Descripcion")));
        p.nCantidad = NumeroReporte(rs.Valor(i, QStringLiteral("Cantidad")));
        l.append(p);
    }
    return l;
}

// The annulment checks of the advance payments on the back office. Without the
// back office, or after a check failed (shown once), a payment counts as not
// annulled.
class VerificadorPagos {
public:
    // Holds the connection without owning it; null is accepted and makes Anulado answer false.
    explicit VerificadorPagos(clsConexion* logistica) : logistica_(logistica) {}

    bool Anulado(const QString& serie, const QString& codigo)
    {
        // Once a lookup has failed, later payments skip the query, so one fault on the back office
        // does not bring an error for every payment of the list.
        if (!logistica_ || fallo_)
            return false;
        bool numero = false;
        // The code is compared as a number because the query casts NroDocPago too: "000123"
        // becomes 123 and matches "123" there. An empty text or one with letters fails the
        // conversion.
        const qlonglong nCodigo = codigo.toLongLong(&numero);
        if (!numero)
            return false;  // no document number: no payment to look up
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(*logistica_, kSqlPagoAnulado, {serie, nCodigo}, rs)) {
            fallo_ = true;
            return false;
        }
        return SumaReporte(rs, QStringLiteral("EXISTE")) > 0;
    }

private:
    clsConexion* logistica_;
    bool fallo_ = false;
};

// Reads one payment or liquidation. The gloss comes from the caller because the live payments
// build it from the user's name, while the liquidated ones take it from sGlosa.
DocumentoParalelo LeerDocumento(const clsRecordset& rs, int i, const QString& sGlosa)
{
    DocumentoParalelo d;
    d.sGlosa = sGlosa;
    d.sTarjeta = NuloACadena(rs.Valor(i, QStringLiteral("nTarjNumb")));
    d.bDolares = NuloACadena(rs.Valor(i, QStringLiteral("nMoneda"))) == QLatin1String("2");
    // The amount is taken in the payment's own currency: with nMoneda "2" and nMontoDolares 20.00
    // it is 20.00 with the dollar flag set, whatever nMontoSoles holds.
    d.nMonto = NumeroReporte(rs.Valor(i, d.bDolares ? QStringLiteral("nMontoDolares") : QStringLiteral("nMontoSoles")));
    return d;
}

// Sets the totals that head a block. They come from their own query over nMontoSoles, so they are
// independent of nSoles and nDolares, which Listar adds up by currency.
void Totales(const clsRecordset& rs, BloqueParalelo& b)
{
    b.nMonto = SumaReporte(rs, QStringLiteral("Monto"));
    b.nCant = formato::CEnteroLargo(SumaReporte(rs, QStringLiteral("Cuenta")));
}

// Blocks 02 and 06: the live advance payments of a kind, each looked up on the
// back office; those annulled there go to `anulados` as well.
void LeerPagosVivos(int tipo, const AlcanceReporte& alcance, bool bParcial, VerificadorPagos& verificador,
                    BloqueParalelo& b, BloqueParalelo& anulados)
{
    // The totals and the list must keep the same kind, state, scope and turn, or the head of the
    // block would not match the rows under it.
    Totales(ConsultarReporte(kSqlTotalesParalela, {tipo, QStringLiteral("1")}, alcance.paralela, Turno(bParcial)), b);
    const clsRecordset rs =
        ConsultarReporte(kSqlDocumentosVivos, {tipo}, alcance.paralela, Turno(bParcial), kOrdenDocumentos);
    for (int i = 0; i < rs.RecordCount(); ++i) {
        // The gloss is the name of the user who recorded the payment.
        const QString glosa = rs.Valor(i, QStringLiteral("sUsuario")).isNull()
                                  ? NuloACadena(rs.Valor(i, QStringLiteral("cUserDesc")))
                                  : NuloACadena(rs.Valor(i, QStringLiteral("sUserName"))) + QStringLiteral(" ")
                                        + NuloACadena(rs.Valor(i, QStringLiteral("sUserApel")));
        // The document is read once and may go into two blocks: an annulled payment stays in `b`
        // too. Blocks 10 and 11 therefore subtract the annulled sums from those of `b`; taking the
        // payment out of `b` here would subtract it twice.
        const DocumentoParalelo d = LeerDocumento(rs, i, glosa);
        if (verificador.Anulado(NuloACadena(rs.Valor(i, QStringLiteral("cDocSerie"))),
                                NuloACadena(rs.Valor(i, QStringLiteral("cDocCodigo"))))) {
            anulados.Listar(d);
            ++anulados.nCant;
            // Taken from nMontoSoles even for a dollar payment, to match the column the totals
            // query sums for the other blocks. The split by currency is kept by Listar.
            anulados.nMonto += NumeroReporte(rs.Valor(i, QStringLiteral("nMontoSoles")));
        }
        b.Listar(d);
    }
}

// Lists without touching nCant or nMonto, which Totales has already set. The query must supply
// sGlosa besides the columns LeerDocumento reads.
void ListarDocumentos(const clsRecordset& rs, BloqueParalelo& b)
{
    for (int i = 0; i < rs.RecordCount(); ++i)
        b.Listar(LeerDocumento(rs, i, NuloACadena(rs.Valor(i, QStringLiteral("sGlosa")))));
}

// Blocks 03 and 07: the advance payments of the scope that are liquidated.
void LeerLiquidadosDia(int tipo, const AlcanceReporte& alcance, bool bParcial, BloqueParalelo& b)
{
    // State '2' is bound to the totals query here, while the list query carries it in its text.
    Totales(ConsultarReporte(kSqlTotalesParalela, {tipo, QStringLiteral("2")}, alcance.paralela, Turno(bParcial)), b);
    ListarDocumentos(ConsultarReporte(kSqlDocumentosLiquidados, {tipo}, alcance.paralela, Turno(bParcial), kOrdenDocumentos),
                     b);
}

// Blocks 04 and 08: advance payments of closed periods liquidated in the scope.
void LeerLiquidadosAntes(int tipo, const AlcanceReporte& alcance, bool bParcial, BloqueParalelo& b)
{
    // The last argument closes the subquery left open by kCondicionLiquidadosAntes, after the
    // scope and the turn have been put inside it.
    Totales(ConsultarReporte(kSqlTotalesLiquidadosAntes, {tipo}, alcance.paralela, Turno(bParcial), QStringLiteral(")")),
            b);
    // The parenthesis closes before the ORDER BY, so the sort applies to the payments `x` and not
    // to the subquery.
    ListarDocumentos(ConsultarReporte(kSqlDocumentosLiquidadosAntes, {tipo}, alcance.paralela, Turno(bParcial),
                                      QStringLiteral(") ORDER BY +x.cOperCode")),
                     b);
}

// ---------------------------------------------------------------- layout pieces

QString Titulo(const QString& sLetra, const QString& literal)
{
    // The letter is joined to a text that begins with 1, so "X" gives "X1 CHECK" and "Z" gives "Z1
    // CHECK".
    return sLetra + literal;
}

// A framed totals head: title, rule, TOTAL count, amount, rule. The count takes
// the amount's prefix unless it is given one of its own.
QStringList CabezaEnmarcada(const QString& titulo, double cuenta, double monto, const QString& prefijo,
                            const QString& prefijoCuenta = QString())
{
    // Ten columns of label and 29 of amount make the 39 columns of the line. The count goes
    // through the money pattern, so 5 prints as 5.00. The fallback tests isNull, not isEmpty:
    // passing an empty but non-null text would print the count without a prefix instead of
    // borrowing that of the amount.
    return {titulo, kRegla,
            QStringLiteral("TOTAL     ")
                + CampoMonto(cuenta, kPatronMonto, 29, prefijoCuenta.isNull() ? prefijo : prefijoCuenta),
            Espacios(10) + CampoMonto(monto, kPatronMonto, 29, prefijo), kRegla};
}

QString FilaProducto(const ProductoX1Z1& p)
{
    // The columns are 10 + 1 + 17 + 1 + 10 = 39. The quantity is made a whole number first and
    // then printed with the money pattern, so 7 shows as 7.00.
    return formato::RellenarDerecha(p.sCatalogo, 10) + QStringLiteral(" ") + formato::RellenarDerecha(p.sDescripcion, 17)
           + QStringLiteral(" ") + CampoMonto(static_cast<double>(formato::CEnteroLargo(p.nCantidad)), kPatronMonto, 10);
}

QStringList ListaProductos(const QList<ProductoX1Z1>& productos)
{
    QStringList l;
    // An empty list gives no lines at all, not even the column headings, so callers can append the
    // result without a test.
    if (productos.isEmpty())
        return l;
    l << kEncabezadoProductos << kGuiones;
    for (const ProductoX1Z1& p : productos)
        l << FilaProducto(p);
    l << kRegla;
    return l;
}

QStringList ListaDocumentos(const QList<DocumentoParalelo>& documentos)
{
    QStringList l;
    // As with the products, a block without documents leaves just its framed head.
    if (documentos.isEmpty())
        return l;
    l << kEncabezadoDocumentos << kGuiones;
    for (const DocumentoParalelo& d : documentos)
        l << LineaDocumentoParalelo(d);
    l << kRegla;
    return l;
}

// A block of annulled payments: its list is one entry of the buffer, each line
// ended by a line break (an empty line follows it on paper). Block 05 prints its
// count as money like the blocks around it; block 09 prints a bare count ("*").
QStringList BloqueAnulados(const QString& titulo, const BloqueParalelo& b, const QString& prefijoCuenta)
{
    // A non-null prefijoCuenta replaces the prefix of the count alone; the amount keeps "S/. *".
    QStringList l =
        CabezaEnmarcada(titulo, static_cast<double>(b.nCant), b.nMonto, QStringLiteral("S/. *"), prefijoCuenta);
    if (b.nCant > 0) {
        QString lista;
        // The rows are joined into a single text with their own line breaks, so adding them to `l`
        // one by one would change the spacing on paper. LineaDocumentoParalelo strips breaks from
        // the gloss, which keeps one row per document.
        for (const DocumentoParalelo& d : b.documentos)
            lista += LineaDocumentoParalelo(d) + kFinLinea;
        l << kEncabezadoDocumentos << kGuiones << lista << kRegla;
    }
    return l;
}

QString LineaCuenta(const QString& etiqueta, qint64 cuenta)
{
    return etiqueta + CampoCuentaReporte(cuenta);
}

QString LineaMonto(const QString& prefijo, double monto, const QString& patron = kPatronMonto)
{
    // Twelve blanks stand under the label of the count line above, and 27 columns of amount
    // complete the 39.
    return Espacios(12) + CampoMonto(monto, patron, 27, prefijo);
}

QString LineaTotal(const QString& etiqueta, double monto)
{
    return etiqueta + CampoMontoReporte(monto);
}

// An amount that shows as 0.00 is no amount (rounding noise of the sums).
bool NoCero(double monto)
{
    // Compares the amount as it would print: 0.004 rounds to 0.00 and counts as nothing, while
    // -0.006 rounds to -0.01 and counts.
    return formato::RedondearPorFormato(monto, 2) != 0;
}

} // namespace

// Adds the amount to the sum of its currency and keeps the document for the list. nCant and nMonto
// are left alone: they come from Totales or, for the annulled payments, from LeerPagosVivos.
void BloqueParalelo::Listar(const DocumentoParalelo& d)
{
    (d.bDolares ? nDolares : nSoles) += d.nMonto;
    documentos.append(d);
}

// This text is printed and also stored in the Z1 snapshot, so a change of its wording changes
// both.
QString FigurasReporteX1Z1::RangoBoleta() const
{
    return QStringLiteral("RANGO BOLETA [ ") + sBoletaMin + QStringLiteral("  ---  ") + sBoletaMax + QStringLiteral(" ]");
}

QString FigurasReporteX1Z1::RangoFactura() const
{
    return QStringLiteral("RANGO FACTURA [ ") + sFacturaMin + QStringLiteral("  ---  ") + sFacturaMax + QStringLiteral(" ]");
}

// ---------------------------------------------------------------- layout

QString LineaDocumentoParalelo(const DocumentoParalelo& d)
{
    // Line breaks inside the gloss would split the row, so they are removed before padding. The
    // row is 18 + 1 + 8 + 4 + 8 = 39 columns.
    QString glosa = d.sGlosa;
    glosa.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return formato::RellenarDerecha(glosa, 18) + QStringLiteral(" ") + formato::RellenarDerecha(d.sTarjeta, 8)
           + (d.bDolares ? QStringLiteral(" US$") : QStringLiteral(" S/.")) + CampoMonto(d.nMonto, kPatronMonto, 8);
}

// Pure layout: it reads `d` alone and returns the lines in printing order, without queries or
// changes to the figures. The IGV and service block and the footer are appended by the caller
// afterwards. The report's letter and bPorFecha decide the variants.
QStringList LineasReporteX1Z1(const DatosReporteX1Z1& d)
{
    const FigurasReporteX1Z1& f = d.f;
    const QString& x = d.sLetra;
    QStringList l;
    for (const QString& linea : d.cabecera)
        if (!linea.trimmed().isEmpty())
            l << formato::CentrarEnColumna(linea, 20, 18);
    const QString fecha = d.sFechaHora + QStringLiteral(" NS:") + d.sSerieImpresora;
    // The entries differ by kind: the report of a day puts an empty entry before the date, while
    // the live one opens its date entry with a line break.
    if (d.bPorFecha)
        l << QString() << fecha;
    else
        l << kFinLinea + fecha;

    // Block 01 and the N/C block.
    l << kRegla;
    // The item count is passed as the `cuenta` of the frame, so 15 items print as *15.00.
    l << CabezaEnmarcada(Titulo(x, QStringLiteral("1 CHECK                             01")), f.nTotalItems, f.nTotalMonto,
                         QStringLiteral("*"));
    l << ListaProductos(f.productos);
    // The N/C block appears when there are N/C items to liquidate, unlike the numbered blocks,
    // which print their heads even at zero.
    if (f.nItemsNC > 0) {
        l << CabezaEnmarcada(Titulo(x, QStringLiteral("1 CHECK NC S/LIQUIDAR                ")),
                             static_cast<double>(f.nItemsNC), f.nMontoNC, QStringLiteral("*"));
        l << ListaProductos(f.productosNC);
    }

    // Blocks 02 to 09.
    const QString soles = QStringLiteral("S/. *");
    // Prints a numbered block: its framed head from nCant and nMonto, then its documents when
    // there are any.
    const auto bloque = [&](const QString& literal, const BloqueParalelo& b) {
        l << CabezaEnmarcada(Titulo(x, literal), static_cast<double>(b.nCant), b.nMonto, soles);
        l << ListaDocumentos(b.documentos);
    };
    bloque(QStringLiteral("1 CHECK PADE                        02"), f.pade);
    bloque(QStringLiteral("1 CHECK PADE LIQ  Dia               03"), f.padeLiqDia);
    bloque(QStringLiteral("1 CHECK PADE LIQ                    04"), f.padeLiq);
    // Passes the money prefix for the count explicitly, which gives the same result as leaving it
    // null.
    l << BloqueAnulados(Titulo(x, QStringLiteral("1 CHECK PADE ANULADOS               05")), f.padeAnul, soles);
    bloque(QStringLiteral("1 CHECK PADV                        06"), f.padv);
    bloque(QStringLiteral("1 CHECK PADV LIQ Dia                07"), f.padvLiqDia);
    bloque(QStringLiteral("1 CHECK PADV LIQ                    08"), f.padvLiq);
    l << BloqueAnulados(Titulo(x, QStringLiteral("1 CHECK PADV ANULADOS               09")), f.padvAnul,
                        QStringLiteral("*"));

    // Block 10.
    l << kRegla << Titulo(x, QStringLiteral("1 CHECK  TOTAL TRANSACCIONES       10")) << kRegla;
    // From here on a line is left out when its figure is zero. The tests on counts compare with 0
    // directly; those on amounts go through NoCero because the sums are floating point.
    if (f.nCantTickets != 0)
        l << LineaCuenta(QStringLiteral("TICKET      "), f.nCantTickets) << LineaMonto(QStringLiteral("*"), f.nMontoVentas);
    // The amounts are net of the annulled payments but the count is not: three payments of 100.00
    // soles with one annulled print a count of 3 and 200.00.
    if (f.pade.nCant != 0)
        l << LineaCuenta(QStringLiteral("PADE        "), f.pade.nCant)
          << LineaMonto(QStringLiteral("S/. *"), f.pade.nSoles - f.padeAnul.nSoles)
          << LineaMonto(QStringLiteral("US$ *"), f.pade.nDolares - f.padeAnul.nDolares);
    // The test uses nMonto, the soles total of the query, while the two lines print the sums by
    // currency. Both amounts go in parentheses.
    if (NoCero(f.padeLiq.nMonto))
        l << LineaCuenta(QStringLiteral("PADE LIQ    "), f.padeLiq.nCant)
          << LineaMonto(QStringLiteral("S/. *("), f.padeLiq.nSoles, kPatronParentesis)
          << LineaMonto(QStringLiteral("US$ *("), f.padeLiq.nDolares, kPatronParentesis);
    if (f.padv.nCant != 0)
        l << LineaCuenta(QStringLiteral("PADV        "), f.padv.nCant)
          << LineaMonto(QStringLiteral("S/. *"), f.padv.nSoles - f.padvAnul.nSoles)
          << LineaMonto(QStringLiteral("US$ *"), f.padv.nDolares - f.padvAnul.nDolares);
    if (NoCero(f.padvLiq.nMonto))
        l << LineaCuenta(QStringLiteral("PADV LIQ    "), f.padvLiq.nCant)
          << LineaMonto(QStringLiteral("S/. *("), f.padvLiq.nSoles, kPatronParentesis)
          << LineaMonto(QStringLiteral("US$ *("), f.padvLiq.nDolares, kPatronParentesis);
    // The break added to the amount leaves an empty line before the dashes.
    if (f.nItemsOC != 0)
        l << LineaCuenta(QStringLiteral("O/C         "), f.nItemsOC) << LineaMonto(QStringLiteral("*"), f.nMontoOC) + kFinLinea;
    l << kGuiones;
    if (f.nCantVouchers != 0)
        l << LineaCuenta(QStringLiteral("VOUCHER VTA "), f.nCantVouchers) << LineaMonto(QStringLiteral("*"), f.nMontoVoucher);
    if (NoCero(f.padeLiqDia.nMonto))
        l << LineaCuenta(QStringLiteral("PADE LQ Día "), f.padeLiqDia.nCant)
          << LineaMonto(QStringLiteral("S/. *"), f.padeLiqDia.nSoles)
          << LineaMonto(QStringLiteral("US$ *"), f.padeLiqDia.nDolares);
    if (NoCero(f.padvLiqDia.nMonto))
        l << LineaCuenta(QStringLiteral("PADV LQ Día "), f.padvLiqDia.nCant)
          << LineaMonto(QStringLiteral("S/. *"), f.padvLiqDia.nSoles)
          << LineaMonto(QStringLiteral("US$ *"), f.padvLiqDia.nDolares);
    // The amount tested here has already been capped by FigurasReporteX1Z1De to what the drawer
    // held.
    if (f.nMontoRecaudacion > 0) {
        // The zeros are a fixed prefix and not padding: a count of 3 gives 0000003 and a count of
        // 12 gives 00000012. The blanks after it are part of the right-aligned text.
        l << QStringLiteral("RECAUDACION ")
                 + CampoMonto(QStringLiteral("000000") + QString::number(f.nCantRecaudacion) + QStringLiteral("   "), 29)
                 + QStringLiteral("   ");
        // Printed in parentheses because CASH-DRW S/. below takes this amount off.
        l << Espacios(10)
                 + CampoMonto(QStringLiteral("(") + Formato(f.nMontoRecaudacion, kPatronMonto) + QStringLiteral(")"), 29);
    }

    // Block 11.
    l << kRegla << Titulo(x, QStringLiteral("1 CHECK  TOTALES                    11")) << kRegla;
    if (f.apertura.nSoles > 0)
        l << LineaTotal(QStringLiteral("APERT.  S/  "), f.apertura.nSoles);
    if (f.apertura.nDolares > 0)
        l << LineaTotal(QStringLiteral("APERT. US$  "), f.apertura.nDolares);
    // The annulled payments are not part of this test: with 50.00 of PADE, all of it annulled, and
    // nothing else, the line is still printed, as 0.00.
    if (NoCero(f.nCajaSoles + f.apertura.nSoles - f.nMontoRecaudacion + f.pade.nSoles + f.padeLiqDia.nSoles)) {
        l << kGuiones;
        // Soles expected in the drawer: with sales cash 1,000.00, opening 200.00, withdrawals
        // 300.00, PADE 150.00 of which 50.00 annulled, and 80.00 of PADE liquidated in the scope,
        // it is 1000 + 200 - 300 + 150 - 50 + 80 = 1,080.00.
        l << LineaTotal(QStringLiteral("CASH-DRW S/."), f.nCajaSoles + f.apertura.nSoles - f.nMontoRecaudacion + f.pade.nSoles
                                                          - f.padeAnul.nSoles + f.padeLiqDia.nSoles);
    }
    // The dollar drawer has no withdrawals to take off, since nMontoRecaudacion enters the soles
    // sum alone. The line is 16 + 5 + 1 + 17 = 39 columns, so the rate has room for five
    // characters, such as 3.755.
    if (NoCero(f.nCajaDolares + f.apertura.nDolares + f.pade.nDolares + f.padeLiqDia.nDolares))
        l << QStringLiteral("CASH-DRW$(TC S/.") + CampoMonto(formato::NumeroATexto(f.nTipoCambio), 5) + QStringLiteral(")")
                 + CampoMonto(f.nCajaDolares + f.apertura.nDolares + f.pade.nDolares - f.padeAnul.nDolares
                                  + f.padeLiqDia.nDolares,
                              kPatronMonto, 17, QStringLiteral("*"));
    if (f.nCantVouchers != 0)
        l << LineaTotal(QStringLiteral("VOUCHER     "), f.nMontoVoucher);
    // PADV keeps lines of its own and is not part of either CASH-DRW sum.
    if (NoCero(f.padv.nSoles + f.padvLiqDia.nSoles))
        l << LineaTotal(QStringLiteral("PADEV S/.   "), f.padv.nSoles - f.padvAnul.nSoles + f.padvLiqDia.nSoles);
    if (NoCero(f.padv.nDolares + f.padvLiqDia.nDolares))
        l << LineaTotal(QStringLiteral("PADEV US$   "), f.padv.nDolares - f.padvAnul.nDolares + f.padvLiqDia.nDolares);
    if (f.nCantNulosOC != 0)
        l << LineaCuenta(QStringLiteral("NULOS  OC   "), f.nCantNulosOC) + QStringLiteral("   ")
          << LineaMonto(QStringLiteral("*-"), f.nMontoNulosOC);
    if (f.nCantNulosTK != 0)
        l << LineaCuenta(QStringLiteral("NULOS  TK   "), f.nCantNulosTK) + QStringLiteral("   ")
          << LineaMonto(QStringLiteral("*"), f.nMontoNulosTK);
    l << QString();

    // The Z1 sections.
    if (d.EsZ()) {
        // The same indented date line heads the three TICKETS sections and the consumption notes,
        // so it is built once.
        const QString fechaTickets = Espacios(6) + d.sFechaTickets;
        l << kRegla << QStringLiteral("TICKETS ") << kRegla << fechaTickets;
        l << f.RangoBoleta() << f.RangoFactura();
        l << kRegla << kRegla << QStringLiteral("TICKETS -- BOLETA TOTAL TRANSACC.") << kRegla << fechaTickets;
        l << LineaCuenta(QStringLiteral("TICKET      "), f.nBoletas) << LineaMonto(QStringLiteral("*"), f.nMontoBoletas);
        l << kRegla << kRegla << QStringLiteral("TICKETS -- FACTURA TOTAL TRANSACC.") << kRegla << fechaTickets;
        l << LineaCuenta(QStringLiteral("TICKET      "), f.nFacturas) << LineaMonto(QStringLiteral("*"), f.nMontoFacturas);
        l << kRegla << kRegla << QStringLiteral("NOTAS DE CONSUMO X VENTA FUTURA ") << kRegla << fechaTickets;
        // Without consumption notes this adds nothing and the section ends at its date line.
        l << ListaProductos(f.consumos);
    }
    return l;
}

QStringList LineasPieReporteX1Z1(const DatosReporteX1Z1& d)
{
    QStringList l;
    l << QString();
    // The user is cut to ten characters; the leading blank belongs to the live report.
    l << (d.bPorFecha ? QString() : QStringLiteral(" ")) + d.sUsuario.left(10) + QStringLiteral(" ") + d.sHora
             + QStringLiteral(" ");
    // The code and the accumulated total are ready-made lines, because the live Z1 and the Z1 of a
    // day fill them from different sources.
    if (d.EsZ())
        l << d.lineasCodigoZ;
    l << QStringLiteral("CAJA: ") + d.sCaja + QStringLiteral("   TURNO: ") + d.sTurno;
    l << QStringLiteral("Versión ") + d.sVersion;
    // A report for a day takes no correlative, so its line is left out instead of printing an
    // empty number.
    if (!d.bPorFecha)
        l << QStringLiteral("Correlativo: ") + d.sCorrelativo;
    return l;
}

// ---------------------------------------------------------------- figures

LineasParalelasVivas LeerLineasParalelasVivas(int iTipo, const AlcanceReporte& alcance, bool bParcial)
{
    // The operations carry no amount of their own here: items and money are added up from their
    // product lines, so an operation without lines adds nothing.
    const clsRecordset rs = ConsultarReporte(kSqlLineasParalelas, {iTipo}, alcance.paralela, Turno(bParcial));
    return {formato::CEnteroLargo(SumaReporte(rs, QStringLiteral("items"))), SumaReporte(rs, QStringLiteral("precio"))};
}

PartesVoucher LeerPartesVoucher(const AlcanceReporte& alcance, bool bParcial)
{
    // Reads a whole pass over the scope for three sums. A caller that already holds a
    // CifrasOperacion should use PartesVoucherDe, which costs no query.
    return PartesVoucherDe(LeerCifrasOperacion(alcance, TurnoReporte(bParcial), Estado().pnIGV));
}

PartesVoucher PartesVoucherDe(const CifrasOperacion& c)
{
    // Filled by position, so the order has to follow the fields of PartesVoucher.
    return {c.nVoucherLineasVivas, c.nVoucherEmisorTodos, c.nVoucherLiquidacion};
}

FigurasReporteX1Z1 LeerFigurasReporteX1Z1(const AlcanceReporte& alcance, bool bParcial, bool bZ,
                                          const AperturaCaja& apertura, clsConexion* logistica)
{
    // Reads the pass first and hands it on; the overload below serves callers that also need the
    // pass for the IGV block.
    return FigurasReporteX1Z1De(LeerCifrasOperacion(alcance, TurnoReporte(bParcial), Estado().pnIGV), alcance, bZ,
                                apertura, logistica);
}

// Combines the pass with the queries of the parallel operations. `c` must have been read over the
// same `alcance`, or sales and parallel operations would cover different rows. `logistica` may be
// null: the annulment checks are then skipped. A failed query leaves as an exception, so no
// half-filled figures are returned.
FigurasReporteX1Z1 FigurasReporteX1Z1De(const CifrasOperacion& c, const AlcanceReporte& alcance, bool bZ,
                                        const AperturaCaja& apertura, clsConexion* logistica)
{
    FigurasReporteX1Z1 f;
    const CondicionReporte& paralela = alcance.paralela;
    // Whether the report is of a turn is taken from the pass itself, so the parallel queries
    // cannot be asked for a whole period while the sales are those of a turn.
    const bool bParcial = c.turno.has_value();
    const std::optional<CondicionReporte> turno = Turno(c.turno);

    // Block 01.
    const qint64 itemsVentas = formato::CEnteroLargo(c.nItemsVentas);
    f.nMontoVentas = c.nMontoVentas;
    const LineasParalelasVivas oc = LeerLineasParalelasVivas(20, alcance, bParcial);
    f.nItemsOC = oc.nItems;
    f.nMontoOC = oc.nMonto;
    // Sales and O/C together: 12 sold items and 3 in O/C give 15. N/C items are counted apart, in
    // nItemsNC.
    f.nTotalItems = static_cast<double>(itemsVentas + f.nItemsOC);
    f.nTotalMonto = f.nMontoVentas + f.nMontoOC;

    // The product list: both sources, each with its scope (and the turn of a
    // turn's report, as the totals above).
    {
        // The inner halves each give one row per product, and the outer SUM joins them: 5 sold in
        // tickets and 2 in O/C become one row of 7.
        QString sql = QStringLiteral("SELECT cProdCode, SUM(Cantidad) AS Cantidad, MAX(Catalogo) AS Catalogo,"
                                     " MAX(Descripcion) AS Descripcion FROM (")
                      + kSqlProductosVentas;
        // The values are bound by position, so they are added in the order their marks appear in
        // the text: the quantities of the pass, the scope, then the turn.
        QVariantList valores{ValoresCantidadesProductos(c, true)};
        // Both O/C (20) and N/C (21) lines enter this list, while nTotalItems takes the O/C alone,
        // so the quantities need not add up to the printed total when there are N/C.
        sql += QStringLiteral(" GROUP BY v.cProdCode UNION ALL") + kSqlProductosParalelos
               + QStringLiteral(" AND +o.cOperTipo IN (20, 21) ") + paralela.sql;
        valores += paralela.valores;
        if (turno) {
            sql += turno->sql;
            valores += turno->valores;
        }
        // Sorts by column 3, the catalogue code, and then by product code. The first GROUP BY
        // closes the parallel half; the second merges the halves.
        sql += QStringLiteral(" GROUP BY d.cProdCode) GROUP BY cProdCode ORDER BY 3, 1");
        f.productos = LeerProductos(ConsultarReporte(sql, valores));
    }

    // Live N/C not yet liquidated (the whole scope, also in a turn's report).
    const LineasParalelasVivas nc = LeerLineasParalelasVivas(21, alcance, false);
    // Kept out of nTotalItems and nTotalMonto; this block has its own head and product list.
    f.nItemsNC = nc.nItems;
    f.nMontoNC = nc.nMonto;
    if (f.nItemsNC > 0)
        f.productosNC = LeerProductos(ConsultarReporte(kSqlProductosParalelos + QStringLiteral(" AND +o.cOperTipo = 21 "), {},
                                                       paralela, std::nullopt,
                                                       QStringLiteral(" GROUP BY d.cProdCode ORDER BY 4, 1")));

    // Blocks 02 to 09.
    VerificadorPagos verificador(logistica);
    // Kind 22 fills the PADE blocks and 23 the PADV blocks. Both share one verifier, so a lookup
    // that fails during PADE also stops the lookups for PADV.
    LeerPagosVivos(22, alcance, bParcial, verificador, f.pade, f.padeAnul);
    LeerLiquidadosDia(22, alcance, bParcial, f.padeLiqDia);
    LeerLiquidadosAntes(22, alcance, bParcial, f.padeLiq);
    LeerPagosVivos(23, alcance, bParcial, verificador, f.padv, f.padvAnul);
    LeerLiquidadosDia(23, alcance, bParcial, f.padvLiqDia);
    LeerLiquidadosAntes(23, alcance, bParcial, f.padvLiq);

    // Block 10.
    f.nMontoVoucher = PartesVoucherDe(c).Total();
    f.nCantTickets = c.nTickets;
    f.nCantVouchers = c.nVouchers;
    f.nMontoNulosTK = c.nMontoNulos;
    f.nCantNulosTK = c.nNulos;
    // Withdrawals, the drawer and the voided O/C cover the whole scope.
    f.nMontoRecaudacion = c.nMontoRetiros;
    // The count of withdrawals stays as read even when the amount is capped below.
    f.nCantRecaudacion = c.nRetiros;
    f.apertura = apertura;
    f.nCajaDolares = c.nCajaDolaresParalela;
    // The drawer and the opening must be set before the comparison that follows: with 100.00 in
    // the drawer, 50.00 of opening and 180.00 withdrawn, the amount becomes 150.00.
    f.nCajaSoles = c.nCajaSolesParalela;
    // No more can have been withdrawn than the drawer held in soles.
    if (f.nCajaSoles + f.apertura.nSoles < f.nMontoRecaudacion)
        f.nMontoRecaudacion = f.nCajaSoles + f.apertura.nSoles;
    // Selects the O/C by document kind '10' with a void link, where the live figures ask for a
    // link of 0, so a voided O/C is not in nMontoOC as well.
    clsRecordset rs = ConsultarReporte(kSqlNulosOC, {}, paralela, std::nullopt);
    f.nMontoNulosOC = SumaReporte(rs, QStringLiteral("Monto"));
    f.nCantNulosOC = CuentaReporte(rs, QStringLiteral("Cuenta"));

    // For an X-1 these fields keep their defaults; the layout does not print them and the query of
    // the consumption notes is saved.
    if (bZ) {
        f.sBoletaMin = NuloACadena(c.boletaMin);
        f.sBoletaMax = NuloACadena(c.boletaMax);
        f.sFacturaMin = NuloACadena(c.facturaMin);
        f.sFacturaMax = NuloACadena(c.facturaMax);
        f.nBoletas = c.nBoletas;
        f.nMontoBoletas = c.nMontoBoletas;
        f.nFacturas = c.nFacturas;
        f.nMontoFacturas = c.nMontoFacturas;
        rs = ConsultarReporte(kSqlConsumos, {}, paralela, std::nullopt, kColaConsumos);
        // The notes are grouped by catalogue code and description, so there is no single product
        // code to store and nCodigo is 0.
        for (int i = 0; i < rs.RecordCount(); ++i)
            f.consumos.append({0, NuloACadena(rs.Valor(i, QStringLiteral("Catalogo"))),
                               NuloACadena(rs.Valor(i, QStringLiteral("Descripcion"))),
                               NumeroReporte(rs.Valor(i, QStringLiteral("Cantidad")))});
    }
    return f;
}

AperturaCaja AperturaPeriodoAbierto()
{
    const clsRecordset rs = ConsultarReporte(kSqlApertura);
    return {SumaReporte(rs, QStringLiteral("nImporApertSol")), SumaReporte(rs, QStringLiteral("nImporApertDol"))};
}

AperturaCaja AperturaDelDia(const QDate& dia)
{
    // Reads the whole day without a turn to find its first and last ids; use the overload below
    // when the pass is at hand.
    return AperturaDelDia(LeerCifrasOperacion(AlcanceDia(dia), std::nullopt, Estado().pnIGV));
}

// Adds up the opening amounts of the periods that hold rows of the day. A day may span several
// periods, and a period several days, so the opening is found through the ids and not through the
// snapshot's date.
AperturaCaja AperturaDelDia(const CifrasOperacion& dia)
{
    AperturaCaja a;
    // A day without operations has no ids to look periods up by, and its opening amounts stay 0.
    if (dia.ultimoId.isNull())
        return a;
    const qint64 primero = dia.primerId.toLongLong();
    const qint64 ultimo = dia.ultimoId.toLongLong();
    // The periods already closed (or snapshotted) that hold rows of the day.
    const clsRecordset cerrados = ConsultarReporte(kSqlAperturasDelDia, {primero, ultimo});
    a.nSoles = SumaReporte(cerrados, QStringLiteral("Soles"));
    a.nDolares = SumaReporte(cerrados, QStringLiteral("Dolares"));
    // The open period, when it holds rows of the day and has no snapshot yet.
    const clsRecordset actual = ConsultarReporte(kSqlApertura);
    // The cOperId of Configuracion is the id at which the open period begins; rows above it belong
    // to that period.
    const qint64 marca = static_cast<qint64>(SumaReporte(actual, QStringLiteral("cOperId")));
    // With the watermark at 150 and the day's last id at 180, the open period holds rows of the
    // day. If a snapshot from 150 to 170 exists, its opening may already be in the sum above, so
    // adding Configuracion's too would count it twice.
    if (ultimo > marca
        && CuentaReporte(ConsultarReporte(kSqlPeriodoAbiertoConInstantanea, {marca, marca}), QStringLiteral("Cuenta")) == 0) {
        a.nSoles += SumaReporte(actual, QStringLiteral("nImporApertSol"));
        a.nDolares += SumaReporte(actual, QStringLiteral("nImporApertDol"));
    }
    return a;
}

// ---------------------------------------------------------------- reports

namespace {

const QString kPatronFechaReporte = QStringLiteral("DD/MM/YYYY HH:MM (DDD)");

// One attempt of a live report.
ResultadoIntento IntentoReporte1(short iTipoReporte, const QString& sLetra, bool bParcial,
                                 std::unique_ptr<ReporteCompuesto>& compuesto)
{
    // Writes in two steps: the marker row at the start, and the rest inside the transaction near
    // the end. The text is complete before anything is sent to the printer. `compuesto` is handed
    // back through the reference, so the caller holds the composed report after the attempt.
    EstadoPrograma& e = Estado();
    const bool bZ = sLetra == QLatin1String("Z");
    CursorEspera espera;
    SeleccionarImpresora(e.kPAR_IMPRESORA_ALTERNA);
    compuesto = std::make_unique<ReporteCompuesto>();
    compuesto->trabajo = kTrabajo;
    compuesto->nImpresora = 2;
    compuesto->clave = bZ ? kReporteZ1 : kReporteX1;
    // Shared because the saving callback keeps its own copy of the pointer. The fields are filled
    // further down, before Guardar is given that callback.
    const auto z1 = std::make_shared<Z1Impreso>();
    BufferReporte& buffer = compuesto->buffer;
    try {
        // The date of the marker row: the back office's clock, else the local one.
        const std::optional<QString> fechaServidor = FechaServidor();
        z1->sFecha = fechaServidor.value_or(AhoraReporte().toString(kPatronFechaHora));
        // Runs before the back-office check and outside the transaction below, so an X-1 attempt
        // that stops for lack of connection has already passed this step.
        InsertarMarcaReporte(iTipoReporte, z1->sFecha);
        // The X-1 report prints only while the back office can be reached. The Z1
        // report of the closing goes on without it (the annulments of the advance
        // payments are then not looked up): its snapshot must not wait for it.
        clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
        // For a Z1 the null pointer goes on into the figures, where VerificadorPagos accepts it.
        if (!logistica && !bZ)
            return {FinIntento::NoImpreso, {}};

        // One pass over the period's rows gives the figures of Operacion.
        const AlcanceReporte alcance = AlcancePeriodoAbierto();
        const CifrasOperacion cifras = LeerCifrasOperacion(alcance, TurnoReporte(bParcial), e.pnIGV);
        // The rate of the day of the first dollar payment (of the marker's day
        // when there was none).
        const QString fechaDolares = NuloACadena(cifras.primerDolar);
        // The first ten characters are the day: "2024-03-05 14:20:11" gives 2024-03-05. An empty
        // primerDolar means that no dollar payment was found.
        const double tasa = TipoCambioReporte(QDate::fromString((fechaDolares.isEmpty() ? z1->sFecha : fechaDolares).left(10),
                                                                QStringLiteral("yyyy-MM-dd")));

        DatosReporteX1Z1 d;
        d.sLetra = sLetra;
        d.f = FigurasReporteX1Z1De(cifras, alcance, bZ, AperturaPeriodoAbierto(), logistica);
        d.f.nTipoCambio = tasa;
        // Read once: the printed code, the accumulated total and the saved Z1 all use this value.
        const NumeroZ1 numero = bZ ? LeerNumeroZ1() : NumeroZ1{};

        CargarCabeceraImpresion();
        // One moment serves the heading, the tickets' date and the snapshot's day, so they agree
        // even when midnight passes while composing. The footer's hour is read anew.
        const QDateTime ahora = AhoraReporte();
        d.cabecera = LineasCabecera();
        d.sFechaHora = FormatoFecha(ahora, kPatronFechaReporte);
        d.sSerieImpresora = e.psSerieImpresora1;
        d.sFechaTickets = FormatoFecha(ahora, QStringLiteral("DD/MM/YYYY (DDD)"));
        buffer.AgregarLineas(LineasReporteX1Z1(d));

        // The pass is handed on, so the IGV and service sums rest on the same rows as the blocks
        // above. The 2 asks for the parallel-service lines.
        ReportesConsolidado(buffer, alcance, cifras, 2);

        d.sUsuario = e.psUsuario;
        d.sHora = FormatoFecha(AhoraReporte(), QStringLiteral("hh:mm"));
        // The total includes this report: 5,000.00 accumulated so far and 320.00 of this period
        // print as 5,320.00.
        if (bZ)
            d.lineasCodigoZ = {LineaCodigoZ1(numero.nCodigo),
                               QStringLiteral("Total acumulado: *") + Formato(numero.nAcumulado + d.f.nTotalMonto, kPatronMonto)};
        d.sCaja = e.psCaja;
        d.sTurno = e.psTurno;
        d.sVersion = VersionPrograma();
        // The correlative, the Z1's count and snapshot, and the report kept for
        // printing: one transaction, before the first block goes out.
        GuardadoReporte guardado;
        // Taken after the transaction object exists, so the number is stored or dropped along with
        // the report. The footer prints it, which is why the footer is composed this late.
        d.sCorrelativo = SiguienteCorrelativo(2);
        buffer.AgregarLineas(LineasPieReporteX1Z1(d));

        // Copies the printed figures into what will be stored, so that the snapshot agrees with
        // the paper. This must come before Guardar, whose callback reads z1.
        if (bZ) {
            z1->nCodigo = numero.nCodigo;
            z1->nMontoTotal = d.f.nTotalMonto;
            InstantaneaZ1& i = z1->instantanea;
            i.sCaja = e.psCaja;
            i.nCantidadTotal = d.f.nTotalItems;
            i.nMontoTotal = d.f.nTotalMonto;
            i.dFecha = ahora.date();
            i.sRangoBoleta = d.f.RangoBoleta();
            i.sRangoFactura = d.f.RangoFactura();
            i.sCodigoRep = LineaCodigoZ1(numero.nCodigo);
            i.apertura = d.f.apertura;
            // The same product list that block 01 printed, O/C and N/C quantities included.
            i.detalle = d.f.productos;
        }
        // The Z1 adds its own writes through the callback; an X-1 passes an empty function, as it
        // has no snapshot to store.
        guardado.Guardar(*compuesto, bZ ? std::function<bool()>([z1] { return GrabarZ1Impreso(*z1); })
                                        : std::function<bool()>());
        // Reached when Guardar did not throw, so a Z1 whose save failed is not noted.
        if (bZ)
            AnotarUltimoZ1Impreso();
    } catch (const ErrorReporte& error) {
        return {FinIntento::Fallo, error.Descripcion()};
    } catch (const std::exception& error) {
        return {FinIntento::Fallo, QString::fromUtf8(error.what())};
    }
    // Outside the try and after the save: a printing problem does not undo the stored report,
    // which is then printed on from what was kept.
    return EntregarReporte(*compuesto);
}

// One attempt of the report for a typed date (reporte_fecha.h): the date first,
// then the back office; the whole day, with the opening amounts of that day.
ResultadoIntento IntentoReporte1Fecha(const QString& sLetra, std::unique_ptr<ReporteCompuesto>& compuesto)
{
    // The key and the turn are left unset: the day is read whole, and the live report's saving
    // step has no counterpart here.
    ReporteDeUnDia r;
    r.nImpresora = 2;
    r.sTrabajo = kTrabajo;
    r.bPreguntarAntes = true;
    // Captures sLetra by reference, which holds because the function is called within
    // IntentoReporteDeUnDia, before this one returns.
    r.componer = [&sLetra](const DiaReporte& dia, BufferReporte& buffer) {
        const EstadoPrograma& e = Estado();
        DatosReporteX1Z1 d;
        d.sLetra = sLetra;
        d.bPorFecha = true;
        // The opening is worked out from the pass already read, so the day's rows are not read
        // again.
        d.f = FigurasReporteX1Z1De(dia.cifras, dia.alcance, d.EsZ(), AperturaDelDia(dia.cifras), dia.logistica);
        d.f.nTipoCambio = dia.nTipoCambio;

        CargarCabeceraImpresion();
        d.cabecera = LineasCabecera();
        d.sFechaHora = dia.FechaHora();
        d.sSerieImpresora = e.psSerieImpresora1;
        d.sFechaTickets = dia.FechaTickets();
        buffer.AgregarLineas(LineasReporteX1Z1(d));

        ReportesConsolidado(buffer, dia.alcance, dia.cifras, 2);

        d.sUsuario = e.psUsuario;
        d.sHora = FormatoFecha(AhoraReporte(), QStringLiteral("hh:mm"));
        // The day's code and, as its total, the amount of its N/C block.
        if (d.EsZ())
            d.lineasCodigoZ = {CodigoZDelDia(dia.dia), QStringLiteral("Total acumulado: *") + Formato(d.f.nMontoNC, kPatronMonto)};
        d.sCaja = e.psCaja;
        d.sTurno = e.psTurno;
        d.sVersion = VersionPrograma();
        buffer.AgregarLineas(LineasPieReporteX1Z1(d));
    };
    return IntentoReporteDeUnDia(r, compuesto);
}

} // namespace

// Common entry of the live reports. The letter decides the behaviour (Z takes a number and a
// snapshot), while iTipoReporte just goes into the marker row, so the two must be passed in
// agreement.
bool ReportesEspeciales1(IVentanaPrincipal& principal, short iTipoReporte, const QString& sLetraReporte, bool bParcial,
                         bool bOC)
{
    // bOC is not read by the report: a retry would hand it on unchanged.
    Q_UNUSED(bOC);
    OpcionesReporte o;
    // The same key that IntentoReporte1 puts in the composed report; the two choices have to stay
    // in step for a stored report to be found again.
    o.clave = sLetraReporte == QLatin1String("Z") ? kReporteZ1 : kReporteX1;
    o.bAvisoReintento = false;
    return EjecutarReporte(
        principal, sLetraReporte,
        [&](std::unique_ptr<ReporteCompuesto>& compuesto) {
            return IntentoReporte1(iTipoReporte, sLetraReporte, bParcial, compuesto);
        },
        o);
}

bool ReportesEspeciales1Fecha(IVentanaPrincipal& principal, const QString& sLetraReporte)
{
    // No key is set, since the report of a day is not kept for resuming; a retry runs the whole
    // attempt again.
    OpcionesReporte o;
    o.bAvisoReintento = false;
    return EjecutarReporte(
        principal, sLetraReporte,
        [&](std::unique_ptr<ReporteCompuesto>& compuesto) { return IntentoReporte1Fecha(sLetraReporte, compuesto); }, o);
}

bool ReporteX1(IVentanaPrincipal& principal)
{
    // Marker type 10 and bParcial true: the X-1 covers the current turn, apart from the figures
    // that are read for the whole scope.
    return ReportesEspeciales1(principal, 10, QStringLiteral("X"), true, false);
}

bool ReporteZ1Cierre(IVentanaPrincipal& principal)
{
    // A Z1 stopped while it printed is printed on from where it stopped; the
    // closing's next step is stored as its printing ends.
    OpcionesReporte o;
    o.clave = kReporteZ1;
    o.bSoloLoQueFalta = true;
    o.bAvisoReintento = false;
    // Returns the result of storing the step, so the caller of this callback learns whether it was
    // saved.
    o.alConcluir = [] { return GuardarPasoCierre(kCierreReporteZ1); };
    return EjecutarReporte(
        principal, QStringLiteral("Z"),
        [&](std::unique_ptr<ReporteCompuesto>& compuesto) {
            // Marker type 11 and bParcial false: the closing's Z1 covers the whole open period,
            // whatever turn is active.
            return IntentoReporte1(11, QStringLiteral("Z"), false, compuesto);
        },
        o);
}

} // namespace teskpos
