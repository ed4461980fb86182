#include "reports/parallel/exporta_x1.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/reporte_x1z1.h"

namespace teskpos {

namespace {

// ---------------------------------------------------------------- statements
//
// Each statement reaches the period's rows through the period condition (the
// watermark's key range, or the open flag); the other conditions on indexed
// columns are written "+column" so that no index reading the whole history of a
// kind or state is chosen instead.

// -- A sale line's amount is its quantity times its recorded price; a parallel
// -- line's net price carries its signed percentage.
const QString kPrecioNeto = QStringLiteral("(%1.nProdPrecUnit * (100 + COALESCE(%1.nDscto, 0)) / 100.0)");

// -- Detailed sheet, sections 1 and 8: the product lines of the period's boletas
// -- and facturas, each with the product of its warehouse; section 1 without the
// -- transactions a void has marked, section 8 only those.
const QString kSqlLineasVenta = QStringLiteral(
    " SELECT o.cOperTipo, p.sProdDescCrta, p.nProdPrecUnit AS PrecioProducto,"
    " o.nProdCant, o.cDocSerie, o.cDocCodigo, o.cDocTipo, o.cOperCodeAnula,"
    " o.nProdCant * o.nProdPrecUnit AS TotalMonto, o.cEmisor"
    " FROM Operacion o"
    " LEFT OUTER JOIN Producto p ON p.cProdCode = o.cProdCode AND p.cAlmaCode = o.cAlmaCode"
    " WHERE +o.cDocTipo IN ('01', '02') AND o.cProdCode <> 0 ");
// -- The transactions a void of the period has marked (their mirror rows point at
// -- them); the condition that follows is the period's, unaliased.
const QString kSqlAnuladas = QStringLiteral(
    " (SELECT cOperCodeAnula FROM Operacion WHERE cOperFlagAnula = 1 AND cOperCodeAnula IS NOT NULL ");
const QString kOrdenOperacion = QStringLiteral(" ORDER BY o.cOperID");

// -- Section 2: the lines of the period's O/C, N/C and LIQPAD in every state.
const QString kSqlLineasParalelas = QStringLiteral(
    "SELECT a.cEstado, a.cOperTipo, a.cDocSerie, a.cDocCodigo, a.cDocTipo, a.cOperCodeAnul,"
    " d.nProdCant AS sProdCant, d.nProdPrecUnit AS Precio, d.nDscto,"
    " p.sProdDescCrta AS producto, d.cProdCode, p.cCodCatalogo AS Codigo"
    " FROM OperacionParalelaProducto d JOIN OperacionParalela a ON a.cOperCode = d.cOperCode"
    " LEFT JOIN Producto p ON p.cProdCode = d.cProdCode AND p.cAlmaCode = d.cAlmaCode"
    " WHERE d.cOperCode IN (SELECT o.cOperCode FROM OperacionParalela o WHERE 1 = 1 ");
const QString kColaLineasParalelas = QStringLiteral(
    ") AND a.cDocCodigo <> 0 AND +a.cOperTipo IN (20, 21, 24) ORDER BY a.cOperCode, d.nItem");

// -- Section 3: the live advance payments of the period.
const QString kSqlPagosVivos = QStringLiteral(
    " SELECT o.cDocSerie, o.cDocCodigo, o.cOperCodeAnul, o.cOperCode, o.cOperTipo, o.cEstado,"
    " o.nTarjNumb, o.sGlosa, o.nMontoSoles FROM OperacionParalela o"
    " WHERE +o.cOperTipo IN (22, 23) AND +o.cEstado IN ('1') ");
const QString kOrdenParalela = QStringLiteral(" ORDER BY o.cOperCode");

// -- Sections 4 and 6: advance payments of the period already liquidated.
const QString kSqlLiquidadosDia = QStringLiteral(
    " SELECT o.cDocSerie, o.cDocCodigo, o.cOperCode, o.cOperTipo, o.nTarjNumb, o.sGlosa, o.nMontoSoles"
    " FROM OperacionParalela o WHERE +o.cOperTipo = ? AND +o.cEstado IN ('2') AND o.cOperCodeAnul = 0 ");
// -- Sections 5 and 7: advance payments of closed periods that a liquidation of
// -- the period settled (their cOperCodeRela is an operation of the period). The
// -- period's operations are read first (CROSS JOIN keeps that order) and each
// -- one's related payments through their index: most payments relate to none, so
// -- that index would never be chosen from the other side.
const QString kSqlLiquidadosAntes = QStringLiteral(
    " SELECT x.cDocSerie, x.cDocCodigo, x.cOperCode, x.cOperTipo, x.nTarjNumb, x.sGlosa, x.nMontoSoles"
    " FROM OperacionParalela o CROSS JOIN OperacionParalela x ON x.cOperCodeRela = o.cOperCode"
    " WHERE +x.cOperTipo = ? AND +x.cOperFlagAbierto = 0 AND +x.cEstado IN ('2') AND x.cOperCodeAnul = 0 ");
const QString kOrdenLiquidadosAntes = QStringLiteral(" ORDER BY +x.cOperCode");

// -- Section 9: voided advance payments (and other voided documents that are no
// -- O/C, N/C or LIQPAD) of the period.
const QString kSqlPagosAnulados = QStringLiteral(
    " SELECT o.cEstado, o.cOperTipo, o.cDocSerie, o.cDocCodigo, o.cDocTipo, o.cOperCodeAnul, o.sGlosa, o.nMontoSoles"
    " FROM OperacionParalela o WHERE o.cOperCodeAnul <> 0 AND NOT +o.cOperTipo IN (20, 21, 24) ");

// -- Consolidated sheet, sales per product: every sale line of the period, each
// -- product once (by its code), its short description and current price from
// -- the warehouses it was sold from; ordered by its hot key's caption (products
// -- without a key first), then by description.
const QString kSqlVentasProducto = QStringLiteral(
    " SELECT o.cProdCode, MAX(p.sProdDescCrta) AS sProdDescCrta, MAX(p.nProdPrecUnit) AS PrecioUnit,"
    " SUM(o.nProdCant) AS TotalItem, SUM(o.nProdCant * o.nProdPrecUnit) AS TotalMonto,"
    " (SELECT MIN(c.sTeclDesc) FROM ConfiguracionTeclado c WHERE c.cProdCode = o.cProdCode) AS Tecla"
    " FROM Operacion o LEFT JOIN Producto p ON p.cProdCode = o.cProdCode AND p.cAlmaCode = o.cAlmaCode"
    " WHERE +o.cOperTipo IN (1, 2, 3, 4, 5) AND o.cProdCode <> 0 ");
const QString kColaVentasProducto = QStringLiteral(" GROUP BY o.cProdCode ORDER BY Tecla, 2, 1");

// -- Consolidated sheet, live parallel lines per product and percentage: the O/C
// -- of the period, every N/C not yet liquidated whatever its day.
const QString kSqlLineasVivasProducto = QStringLiteral(
    "SELECT a.cProdCode, SUM(a.nProdCant) AS sProdCant, MAX(a.nProdPrecUnit) AS Precio, a.nDscto,"
    " SUM(a.nProdCant * ") + kPrecioNeto.arg(QStringLiteral("a")) + QStringLiteral(") AS Monto,"
    " MAX(p.sProdDescCrta) AS producto, MAX(p.cCodCatalogo) AS Codigo"
    " FROM OperacionParalelaProducto a"
    " LEFT OUTER JOIN Producto p ON p.cProdCode = a.cProdCode AND p.cAlmaCode = a.cAlmaCode"
    " WHERE a.cOperCode IN (SELECT o.cOperCode FROM OperacionParalela o WHERE ");
// -- The O/C of the period are reached through the period; the N/C of every day
// -- through the index of the live operations.
const QString kOrdenesVivasPeriodo = QStringLiteral("+o.cEstado = '1' AND +o.cOperTipo = 20 ");
const QString kNotasVivas = QStringLiteral("o.cEstado = '1' AND o.cOperTipo = 21 ");
const QString kColaLineasVivasProducto = QStringLiteral(
    ") GROUP BY a.cProdCode, a.nDscto ORDER BY MAX(p.sProdDescCrta), a.cProdCode, a.nDscto");

// -- Totals: the dollars and the soles of the cash sales' money rows, without the
// -- voided sales and without the money of voided parallel operations.
const QString kExclusionAnulados = QStringLiteral(
    " AND (o.cOperCode NOT IN (SELECT cOperCodeAnula FROM Operacion WHERE cOperFlagAnula = 1"
    " AND cOperCodeAnula IS NOT NULL ");
const QString kColaExclusionAnulados = QStringLiteral(
    ") OR +o.cDocTipo NOT IN ('02', '01'))"
    " AND (NOT EXISTS (SELECT 1 FROM OperacionParalela x WHERE x.cOperCode = o.cOperCode AND x.cOperCodeAnul <> 0)"
    " OR +o.cDocTipo IN ('02', '01'))");
const QString kSqlTotalDolares = QStringLiteral(
    " SELECT SUM(o.nMontoDolares - o.nVueltoDolares) AS TOTAL FROM Operacion o WHERE +o.cOperTipo IN (1) ");
const QString kSqlTotalSoles = QStringLiteral(
    " SELECT SUM((o.nProdPrecUnit * o.nProdCant) + o.nMontoSoles) AS TOTAL FROM Operacion o"
    " WHERE +o.cOperTipo IN (1) AND o.cProdCode = 0 ");

// ---------------------------------------------------------------- helpers

// A statement and its bound values, built piece by piece.
struct Consulta {
    QString sql;
    QVariantList valores;

    Consulta& operator<<(const QString& texto)
    {
        sql += texto;
        return *this;
    }
    Consulta& operator<<(const CondicionReporte& condicion)
    {
        sql += condicion.sql;
        valores += condicion.valores;
        return *this;
    }
    Consulta& Valor(const QVariant& valor)
    {
        valores << valor;
        return *this;
    }
    // Throws ErrorConsultaReporte when it fails (its message shown).
    clsRecordset Ejecutar() const { return ConsultarReporte(sql, valores); }
};

// The period condition written for a table without alias (inside a subquery).
CondicionReporte SinAlias(const CondicionReporte& c)
{
    static const QRegularExpression alias(QStringLiteral("\\bo\\."));
    return {QString(c.sql).remove(alias), c.valores};
}

QString Texto(const clsRecordset& rs, int fila, const char* columna)
{
    return NuloACadena(rs.Valor(fila, QString::fromLatin1(columna)));
}

QVariant Valor(const clsRecordset& rs, int fila, const char* columna)
{
    return rs.Valor(fila, QString::fromLatin1(columna));
}

bool EsNulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A value as a number, Null (and missing) 0.
double Numero(const clsRecordset& rs, int fila, const char* columna)
{
    return NumeroReporte(Valor(rs, fila, columna));
}

// The last seven characters of `ceros` followed by the number.
QString NumeroDocumento(const QString& ceros, const QString& numero)
{
    return formato::Derecha(ceros + numero, 7);
}

// The net price of a parallel line: its price with its signed percentage.
double PrecioNeto(double precio, double dscto)
{
    return precio * (100 + dscto) / 100;
}

// ---------------------------------------------------------------- labels

QString EtiquetaVenta(const QString& tipo, const QString& cEmisor, double anula, bool bAnulada)
{
    if (anula != 0 && tipo != QLatin1String("3"))
        return QStringLiteral("ANULACION");
    if (tipo == QLatin1String("1"))
        return bAnulada ? QStringLiteral("VTA EN EFECTIVO Anulada") : QStringLiteral("VTA EN EFECTIVO");
    if (tipo == QLatin1String("2"))
        return bAnulada ? QStringLiteral("VOUCHER Anulada ") : QStringLiteral("VOUCHER");
    if (tipo == QLatin1String("3")) {
        if (!cEmisor.trimmed().isEmpty())
            return bAnulada ? QStringLiteral("LIQUIDACION con voucher Anulada") : QStringLiteral("LIQUIDACION con voucher ");
        return bAnulada ? QStringLiteral("LIQUIDACION  Anulada") : QStringLiteral("LIQUIDACION  ");
    }
    if (tipo == QLatin1String("5"))
        return bAnulada ? QStringLiteral("PAGO Anulado") : QStringLiteral("PAGO");
    return bAnulada ? QStringLiteral("OTROS Anulados") : QStringLiteral("OTROS");
}

QString EtiquetaParalela(const QString& tipo, const QString& estado, double anula)
{
    if (anula != 0)
        return QStringLiteral("ANULACION");
    if (tipo == QLatin1String("20"))
        return estado == QLatin1String("0") ? QStringLiteral("O/C ANULADA") : QStringLiteral("ORDEN DE CONSUMO");
    if (tipo == QLatin1String("21")) {
        if (estado == QLatin1String("0"))
            return QStringLiteral("NC ANULADA");
        if (estado == QLatin1String("1"))
            return QStringLiteral("NC SIN LIQUIDAR ");
        if (estado == QLatin1String("2"))
            return QStringLiteral("NC LIQUIDADAS");
        return QStringLiteral("NOTA CONSUMO");
    }
    return QStringLiteral("OTROS");
}

// ---------------------------------------------------------------- sheets

const QStringList kEncabezadosDetallado{QStringLiteral("Tipo Doc."),     QStringLiteral("Serie"),
                                        QStringLiteral("Número"),        QStringLiteral("Articulo"),
                                        QStringLiteral("Cantidad"),      QStringLiteral("Precio Unit."),
                                        QStringLiteral("Sub-Total"),     QStringLiteral("Operación")};
const QStringList kEncabezadosConsolidado{QStringLiteral("Articulo"), QStringLiteral("Cantidad"),
                                          QStringLiteral("Precio Unit."), QStringLiteral("Sub-Total")};

// The page set-up both sheets share.
PaginaHoja PaginaReporte()
{
    PaginaHoja p;
    p.bVertical = true;
    p.nMargenIzquierdo = 0.3;
    p.nMargenDerecho = 0.3;
    p.nMargenSuperior = 0.5;
    p.nMargenInferior = 0.5;
    p.nMargenEncabezado = 0.1;
    p.nMargenPie = 0.1;
    p.nFilaTituloDesde = 1;
    p.nFilaTituloHasta = 5;
    p.sEncabezadoDerecho = QStringLiteral("&6") + QStringLiteral("TeskPos - Caja Registradora");
    p.sPieDerecho = QStringLiteral("&6página &P");
    return p;
}

void Encabezados(HojaLibro& hoja, int fila, const QStringList& textos)
{
    for (int c = 0; c < textos.size(); ++c)
        hoja.Texto(fila, c + 1, textos[c]);
}

// A number cell only when the value is there (a Null leaves the cell empty).
void NumeroSiHay(HojaLibro& hoja, int fila, int columna, const QVariant& valor)
{
    if (!EsNulo(valor))
        hoja.Numero(fila, columna, NumeroReporte(valor));
}

class HojaDetallada {
public:
    HojaDetallada(const CondicionReporte& operacion, const CondicionReporte& paralela)
        : operacion_(operacion), paralela_(paralela), hoja_(kHojaDetallado)
    {
    }

    // The sheet; throws ErrorConsultaReporte when a section it cannot do without
    // failed.
    HojaLibro Armar()
    {
        hoja_.pagina = PaginaReporte();
        const double anchos[] = {5, 5, 8, 25, 10, 10, 15};
        for (int c = 0; c < 7; ++c)
            hoja_.AnchoColumna(c + 1, anchos[c]);
        hoja_.Texto(1, 4, QStringLiteral("Operaciones de Venta "));
        Encabezados(hoja_, 2, kEncabezadosDetallado);
        fila_ = 3;

        LineasVenta(false);  // section 1: a failure ends the export
        Omitible([this] { LineasParalelas(); });
        PagosVivos();        // section 3: a failure ends the export
        Omitible([this] { Liquidados(22, QStringLiteral("PADE LIQ Dia"), true); });
        Omitible([this] { LiquidadosAntes(22, QStringLiteral("PADE LIQ Dias anteriores"), true); });
        Omitible([this] { Liquidados(23, QStringLiteral("PADV LIQ Dia"), false); });
        Omitible([this] { LiquidadosAntes(23, QStringLiteral("PADV LIQ Dias anteriores"), false); });
        Omitible([this] { LineasVenta(true); });
        Omitible([this] { PagosAnulados(); });
        return hoja_;
    }

private:
    // A section whose failed query (already shown) only leaves it out.
    static void Omitible(const std::function<void()>& seccion)
    {
        try {
            seccion();
        } catch (const ErrorConsultaReporte&) {
        }
    }

    // Sections 1 (bAnuladas false) and 8.
    void LineasVenta(bool bAnuladas)
    {
        Consulta c;
        c << kSqlLineasVenta << operacion_ << (bAnuladas ? QStringLiteral(" AND o.cOperCode IN")
                                                          : QStringLiteral(" AND NOT o.cOperCode IN"))
          << kSqlAnuladas << SinAlias(operacion_) << QStringLiteral(")") << kOrdenOperacion;
        const clsRecordset rs = c.Ejecutar();
        for (int i = 0; i < rs.RecordCount(); ++i) {
            hoja_.Texto(fila_, 1, Texto(rs, i, "cDocTipo") == QLatin1String("01") ? QStringLiteral("FAC")
                                                                                     : QStringLiteral("BOL"));
            hoja_.Texto(fila_, 2, Texto(rs, i, "cDocSerie"));
            hoja_.Texto(fila_, 3, NumeroDocumento(QStringLiteral("00000000"), Texto(rs, i, "cDocCodigo")));
            hoja_.Texto(fila_, 4, Texto(rs, i, "sProdDescCrta"));
            NumeroSiHay(hoja_, fila_, 5, Valor(rs, i, "nProdCant"));
            NumeroSiHay(hoja_, fila_, 6, Valor(rs, i, "PrecioProducto"));
            NumeroSiHay(hoja_, fila_, 7, Valor(rs, i, "TotalMonto"));
            hoja_.Texto(fila_, 8, EtiquetaVenta(Texto(rs, i, "cOperTipo"), Texto(rs, i, "cEmisor"),
                                                Numero(rs, i, "cOperCodeAnula"), bAnuladas));
            ++fila_;
        }
    }

    // Section 2: its title and headings stand even when its lines cannot be read.
    void LineasParalelas()
    {
        ++fila_;
        hoja_.Texto(fila_++, 4, QStringLiteral("Operaciones Paralelas "));
        Encabezados(hoja_, fila_++, kEncabezadosDetallado);
        Consulta c;
        c << kSqlLineasParalelas << paralela_ << kColaLineasParalelas;
        const clsRecordset rs = c.Ejecutar();
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const QString estado = Texto(rs, i, "cEstado");
            hoja_.Texto(fila_, 1, Texto(rs, i, "cDocTipo") == QLatin1String("11") ? QStringLiteral("NC") : QString());
            hoja_.Texto(fila_, 2, Texto(rs, i, "cDocSerie"));
            hoja_.Texto(fila_, 3, NumeroDocumento(QStringLiteral("0000000"), Texto(rs, i, "cDocCodigo")));
            hoja_.Texto(fila_, 4, Texto(rs, i, "producto"));
            if (estado != QLatin1String("0")) {
                const double neto = PrecioNeto(Numero(rs, i, "Precio"), Numero(rs, i, "nDscto"));
                NumeroSiHay(hoja_, fila_, 5, Valor(rs, i, "sProdCant"));
                hoja_.Numero(fila_, 6, neto);
                hoja_.Numero(fila_, 7, Numero(rs, i, "sProdCant") * neto);
            } else {
                for (int col = 5; col <= 7; ++col)
                    hoja_.Texto(fila_, col, QStringLiteral("0"));
            }
            hoja_.Texto(fila_, 8, EtiquetaParalela(Texto(rs, i, "cOperTipo"), estado, Numero(rs, i, "cOperCodeAnul")));
            ++fila_;
        }
        ++fila_;  // one empty row after the lines, also when there were none
    }

    // Section 3.
    void PagosVivos()
    {
        Consulta c;
        c << kSqlPagosVivos << paralela_ << kOrdenParalela;
        const clsRecordset rs = c.Ejecutar();
        if (rs.RecordCount() == 0)
            return;
        hoja_.Texto(fila_, 2, QStringLiteral("Serie"));
        hoja_.Texto(fila_, 3, QStringLiteral("Número"));
        hoja_.Texto(fila_, 4, QStringLiteral("Glosa"));
        hoja_.Texto(fila_, 5, QStringLiteral("Tarjeta"));
        hoja_.Texto(fila_, 6, QStringLiteral("Importe"));
        ++fila_;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            hoja_.Texto(fila_, 2, Texto(rs, i, "cDocSerie"));
            hoja_.Texto(fila_, 3, NumeroDocumento(QStringLiteral("0000000"), Texto(rs, i, "cDocCodigo")));
            hoja_.Texto(fila_, 4, Texto(rs, i, "sGlosa"));
            hoja_.Texto(fila_, 5, Texto(rs, i, "nTarjNumb"));
            hoja_.Numero(fila_, 6, Numero(rs, i, "nMontoSoles"));
            QString etiqueta = Texto(rs, i, "cOperTipo") == QLatin1String("22") ? QStringLiteral("PADE ")
                                                                                : QStringLiteral("PADV ");
            if (Numero(rs, i, "cOperCodeAnul") != 0)
                etiqueta = QStringLiteral("ANULACION");
            hoja_.Texto(fila_, 8, etiqueta);
            ++fila_;
        }
    }

    // The rows of sections 4 to 7.
    void FilasLiquidados(const clsRecordset& rs, const QString& etiqueta)
    {
        for (int i = 0; i < rs.RecordCount(); ++i) {
            hoja_.Texto(fila_, 2, Texto(rs, i, "cDocSerie"));
            hoja_.Texto(fila_, 3, NumeroDocumento(QStringLiteral("0000000"), Texto(rs, i, "cDocCodigo")));
            hoja_.Texto(fila_, 4, Texto(rs, i, "sGlosa"));
            hoja_.Texto(fila_, 5, Texto(rs, i, "nTarjNumb"));
            hoja_.Monto(fila_, 6, Numero(rs, i, "nMontoSoles"));
            hoja_.Texto(fila_, 8, etiqueta);
            ++fila_;
        }
    }

    // Sections 4 and 6 (bFilaVacia: section 4 opens with an empty row).
    void Liquidados(int tipo, const QString& etiqueta, bool bFilaVacia)
    {
        Consulta c;
        c << kSqlLiquidadosDia;
        c.Valor(tipo);
        c << paralela_ << kOrdenParalela;
        const clsRecordset rs = c.Ejecutar();
        if (bFilaVacia)
            ++fila_;
        FilasLiquidados(rs, etiqueta);
    }

    // Sections 5 and 7 (bFilaVacia: section 5 opens with an empty row).
    void LiquidadosAntes(int tipo, const QString& etiqueta, bool bFilaVacia)
    {
        Consulta c;
        c << kSqlLiquidadosAntes;
        c.Valor(tipo);
        c << paralela_ << kOrdenLiquidadosAntes;
        const clsRecordset rs = c.Ejecutar();
        if (bFilaVacia)
            ++fila_;
        FilasLiquidados(rs, etiqueta);
    }

    // Section 9.
    void PagosAnulados()
    {
        Consulta c;
        c << kSqlPagosAnulados << paralela_ << kOrdenParalela;
        const clsRecordset rs = c.Ejecutar();
        for (int i = 0; i < rs.RecordCount(); ++i) {
            hoja_.Texto(fila_, 2, Texto(rs, i, "cDocSerie"));
            hoja_.Texto(fila_, 3, NumeroDocumento(QStringLiteral("00000000"), Texto(rs, i, "cDocCodigo")));
            hoja_.Texto(fila_, 4, Texto(rs, i, "sGlosa"));
            NumeroSiHay(hoja_, fila_, 6, Valor(rs, i, "nMontoSoles"));
            const QString tipo = Texto(rs, i, "cOperTipo");
            hoja_.Texto(fila_, 8, tipo == QLatin1String("22")   ? QStringLiteral("PADE ANULADO")
                                  : tipo == QLatin1String("23") ? QStringLiteral("PADV   ANULADO")
                                                                : QStringLiteral("OTROS"));
            ++fila_;
        }
    }

    CondicionReporte operacion_;
    CondicionReporte paralela_;
    HojaLibro hoja_;
    int fila_ = 3;
};

class HojaConsolidada {
public:
    explicit HojaConsolidada(const AlcanceReporte& alcance)
        : alcance_(alcance), hoja_(kHojaConsolidado)
    {
    }

    // The sheet; throws ErrorConsultaReporte when any of its queries failed.
    HojaLibro Armar()
    {
        hoja_.pagina = PaginaReporte();
        const double anchos[] = {30, 10, 10, 10, 13, 10, 15};
        for (int c = 0; c < 7; ++c)
            hoja_.AnchoColumna(c + 1, anchos[c]);

        hoja_.Texto(1, 1, QStringLiteral("Operaciones de Venta "));
        Encabezados(hoja_, 2, kEncabezadosConsolidado);
        fila_ = 3;
        VentasPorProducto();
        LineasVivas(QStringLiteral("Ordenes de Consumo "), kOrdenesVivasPeriodo, alcance_.paralela);
        // Every N/C not yet liquidated counts, whatever its day.
        LineasVivas(QStringLiteral("Articulos en N/C sin Liquidar "), kNotasVivas, CondicionReporte{});
        Totales();
        return hoja_;
    }

private:
    void VentasPorProducto()
    {
        Consulta c;
        c << kSqlVentasProducto << alcance_.operacion << kColaVentasProducto;
        const clsRecordset rs = c.Ejecutar();
        for (int i = 0; i < rs.RecordCount(); ++i) {
            hoja_.Texto(fila_, 1, Texto(rs, i, "sProdDescCrta"));
            hoja_.Numero(fila_, 2, Numero(rs, i, "TotalItem"));
            hoja_.Numero(fila_, 3, Numero(rs, i, "PrecioUnit"));
            hoja_.Numero(fila_, 4, Numero(rs, i, "TotalMonto"));
            ++fila_;
        }
    }

    // The live lines of a kind per product and percentage, under their title.
    void LineasVivas(const QString& titulo, const QString& operaciones, const CondicionReporte& condicion)
    {
        Consulta c;
        c << kSqlLineasVivasProducto << operaciones << condicion << kColaLineasVivasProducto;
        const clsRecordset rs = c.Ejecutar();
        if (rs.RecordCount() == 0)
            return;
        hoja_.Texto(fila_ + 1, 1, titulo);
        Encabezados(hoja_, fila_ + 2, kEncabezadosConsolidado);
        fila_ += 3;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const double neto = PrecioNeto(Numero(rs, i, "Precio"), Numero(rs, i, "nDscto"));
            hoja_.Texto(fila_, 1, Texto(rs, i, "producto"));
            hoja_.Numero(fila_, 2, Numero(rs, i, "sProdCant"));
            hoja_.Numero(fila_, 3, neto);
            // The lines' own amounts: a product sold at two prices adds both.
            hoja_.Numero(fila_, 4, Numero(rs, i, "Monto"));
            ++fila_;
        }
    }

    double Total(const QString& base)
    {
        Consulta c;
        c << base << alcance_.operacion << kExclusionAnulados << SinAlias(alcance_.operacion) << kColaExclusionAnulados;
        return SumaReporte(c.Ejecutar(), QStringLiteral("TOTAL"));
    }

    void Totales()
    {
        // The O/C and the voucher figures are the X-1 report's, for the whole period.
        const LineasParalelasVivas oc = LeerLineasParalelasVivas(20, alcance_, false);
        const PartesVoucher voucher = LeerPartesVoucher(alcance_, false);
        const double dolares = Total(kSqlTotalDolares);
        const double soles = Total(kSqlTotalSoles);

        const int r = fila_;
        hoja_.Texto(r + 1, 1, QStringLiteral("TOTALES "));
        hoja_.Texto(r + 2, 2, QStringLiteral("O/C"));
        hoja_.Texto(r + 2, 3, formato::Derecha(QStringLiteral("0000000") + formato::NumeroATexto(static_cast<double>(oc.nItems)), 7));
        hoja_.Numero(r + 3, 3, oc.nMonto);
        const auto linea = [&](int fila, const QString& etiqueta, double valor) {
            hoja_.Texto(fila, 2, etiqueta);
            hoja_.Numero(fila, 3, valor);
        };
        linea(r + 4, QStringLiteral("Total en vouchers tickets"), voucher.nLineas);
        linea(r + 5, QStringLiteral("Total en efectivo en vouchers"), voucher.nEmisor);
        linea(r + 6, QStringLiteral("Total solo voucher"), voucher.nLineas - voucher.nEmisor);
        linea(r + 7, QStringLiteral("Total en voucher en liquidacion"), voucher.Total());
        linea(r + 8, QStringLiteral("Total en dolares"), dolares);
        linea(r + 9, QStringLiteral("Total en soles"), soles);
        fila_ = r + 10;
    }

    AlcanceReporte alcance_;
    HojaLibro hoja_;
    int fila_ = 3;
};

AbridorLibro& Abridor()
{
    static AbridorLibro abridor;
    return abridor;
}

bool AbrirLibro(const QString& ruta)
{
    if (Abridor())
        return Abridor()(ruta);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

// A new file of the Temp folder, named by the moment of the export.
QString RutaNuevoLibro()
{
    const QDir carpeta(CarpetaTrabajos());
    const QString base = QStringLiteral("ReporteX1_") + AhoraReporte().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString ruta = carpeta.filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = carpeta.filePath(base + QStringLiteral("_") + QString::number(n) + QStringLiteral(".xlsx"));
    return ruta;
}

} // namespace

std::optional<LibroExcel> ArmarLibroX1()
{
    try {
        const AlcanceReporte alcance = AlcancePeriodoAbierto();
        HojaLibro detallado = HojaDetallada(alcance.operacion, alcance.paralela).Armar();
        HojaLibro consolidado = HojaConsolidada(alcance).Armar();
        LibroExcel libro;
        libro.hojas.push_back(std::move(consolidado));
        libro.hojas.push_back(std::move(detallado));
        libro.iHojaActiva = 0;
        return libro;
    } catch (const ErrorConsultaReporte&) {
        return std::nullopt;  // the database layer has said why
    }
}

std::optional<QString> ExportaX1aExcel()
{
    QString ruta;
    {
        CursorEspera espera;
        const std::optional<LibroExcel> libro = ArmarLibroX1();
        if (!libro)
            return std::nullopt;
        ruta = RutaNuevoLibro();
        QString error;
        if (!GuardarLibroXlsx(*libro, ruta, &error))
            throw ErrorExportacion(QStringLiteral("No se pudo guardar el Reporte X-1 en ") + QDir::toNativeSeparators(ruta)
                                   + QStringLiteral(": ") + error);
    }
    if (!AbrirLibro(ruta))
        Dialogos().Mensaje(MensajeLibroSinPrograma(ruta), IconoMensaje::Informacion);
    return ruta;
}

void EstablecerAbridorLibro(AbridorLibro abridor)
{
    Abridor() = std::move(abridor);
}

QString MensajeLibroSinPrograma(const QString& ruta)
{
    return QStringLiteral("No se encontró un programa para abrir el libro.\nEl Reporte X-1 se guardó en: ")
           + QDir::toNativeSeparators(ruta);
}

} // namespace teskpos
