/*
 * Reads the pending advance documents of one kind from the back office and turns their rows into
 * grid text or into the structure a tab works with. The column tables tie the steps together:
 * LeerPendientes stores each row in their order, and later code finds a value by its field's
 * position there. After that read, the filter, the cell texts and the hand-over work on the list
 * in memory. Row numbers are positions in the whole list, so a filtered view must first translate
 * its own row through the result of FiltrarPendientes.
 */
#include "advance_sales/payments/documentos_pendientes.h"

#include <QDateTime>

#include "advance_sales/payments/liquidados_caja.h"
#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

// The issue date comes as the text the grid shows ("dd/MM/yyyy"): thousands of
// rows are read only to be listed, and the driver would otherwise turn each one
// into a date and back. The columns in the order of ColumnasPendientes.
const QString kSqlPago = QStringLiteral(
    "SELECT TipoDoc, cSerieDoc, NroDoc, to_char(FechaEmision, 'DD/MM/YYYY') AS FechaEmision, local, DscCliente,"
    " cClienteCode, IdLocal, Moneda, TotVta, TotVtaUSD, MontoRestante, MontoRestanteUSD"
    " FROM usp_sel_ListadoDocumentosPendientesPago(?)");
const QString kSqlNotaConsumo = QStringLiteral(
    "SELECT cCodVta, TipoDoc, DscTipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscLocal, DscCliente, NroRuc,"
    " TotVta, TotVtaUSD, cCodTipoCredito, DscTipoCredito, to_char(FechaEmision, 'DD/MM/YYYY') AS FechaEmision"
    " FROM usp_sel_ListadoDocumentosPendientesNC(?)");
// A local other than 1 or 2, or a currency other than 'N' or 'E', matches no CASE branch and comes
// back as NULL, which the grid shows as an empty cell.
const QString kSqlLiquidacion = QStringLiteral(
    "SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, to_char(v.FechaEmision, 'DD/MM/YYYY') AS FechaEmision,"
    " CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' END AS \"Local\", v.DscCliente, v.cClienteCode, v.IdLocal,"
    " CASE v.cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda, v.TotVta, v.TotVtaUSD"
    " FROM venta01 v WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND v.bLiquidado = 0 ORDER BY v.cCodVta");

// A cell's value as a String target receives it: dates day first, the rest as
// the server sent it (trimmed only when asked).
QString Texto(const QVariant& v, bool bRecortar)
{
    // A null date also ends as empty text here, because an invalid QDateTime formats to an empty
    // string.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.isNull())
        return {};
    return bRecortar ? v.toString().trimmed() : v.toString();
}

double Numero(const QVariant& v)
{
    return NumeroCelda(v.toString());
}

// Position of a field in its list's column table, letter case included, or -1 when the list lacks
// it. Callers pass names because positions differ: NroDoc is 2 for payments, 4 for consumption
// notes and 3 for liquidations.
int Columna(Pendientes tipo, const QString& campo)
{
    const std::vector<ColumnaPendientes>& columnas = ColumnasPendientes(tipo);
    for (size_t i = 0; i < columnas.size(); ++i)
        if (columnas[i].campo == campo)
            return static_cast<int>(i);
    return -1;
}

// Both misses end in an invalid QVariant: a row outside the list by the test below, and a field
// the list lacks because QVariantList::value(-1) returns a default value. Texto makes an empty
// string of it.
QVariant Celda(const ListaPendientes& l, int fila, const char* campo)
{
    if (fila < 0 || fila >= static_cast<int>(l.filas.size()))
        return {};
    return l.filas[static_cast<size_t>(fila)].value(Columna(l.tipo, QString::fromLatin1(campo)));
}

// Each campo must be a name its query returns, since LeerPendientes finds the values by it; the
// order within the query does not matter. Columns of width 0 have to stay, because the DeFila
// functions read codes such as cClienteCode and IdLocal from them.
std::vector<ColumnaPendientes> Columnas(Pendientes tipo)
{
    switch (tipo) {
    case Pendientes::Pago:
        return {{QStringLiteral("TipoDoc"), QString(), 0},
                {QStringLiteral("cSerieDoc"), QStringLiteral("Serie"), 800},
                {QStringLiteral("NroDoc"), QStringLiteral("Numero"), 1000},
                {QStringLiteral("FechaEmision"), QStringLiteral("Fec Emision"), 1200},
                {QStringLiteral("Local"), QStringLiteral("Local"), 1000},
                {QStringLiteral("DscCliente"), QStringLiteral("Cliente"), 3200},
                {QStringLiteral("cClienteCode"), QString(), 0},
                {QStringLiteral("IdLocal"), QString(), 0},
                {QStringLiteral("Moneda"), QStringLiteral("Moneda"), 990},
                {QStringLiteral("TotVta"), QStringLiteral("Total Vta"), 1350, true},
                {QStringLiteral("TotVtaUSD"), QStringLiteral("Total Vta USD"), 1350, true},
                {QStringLiteral("MontoRestante"), QStringLiteral("M. Restante"), 1450, true},
                {QStringLiteral("MontoRestanteUSD"), QStringLiteral("M. Restante USD"), 1450, true}};
    case Pendientes::NotaConsumo:
        return {{QStringLiteral("cCodVta"), QString(), 0},
                {QStringLiteral("TipoDoc"), QString(), 0},
                {QStringLiteral("DscTipoDoc"), QStringLiteral("Tipo Doc"), 1000},
                {QStringLiteral("cSerieDoc"), QStringLiteral("Serie"), 700},
                {QStringLiteral("NroDoc"), QStringLiteral("Numero"), 1000},
                {QStringLiteral("cClienteCode"), QString(), 0},
                {QStringLiteral("IdLocal"), QString(), 0},
                {QStringLiteral("DscLocal"), QStringLiteral("Local"), 800},
                {QStringLiteral("DscCliente"), QStringLiteral("Cliente"), 3200},
                {QStringLiteral("NroRuc"), QString(), 0},
                {QStringLiteral("TotVta"), QStringLiteral("Total Vta"), 1200, true},
                {QStringLiteral("TotVtaUSD"), QStringLiteral("Total Vta USD"), 1200, true},
                {QStringLiteral("cCodTipoCredito"), QString(), 0},
                {QStringLiteral("DscTipoCredito"), QStringLiteral("Tipo Credito"), 1800},
                {QStringLiteral("FechaEmision"), QStringLiteral("Fec Emision"), 1200}};
    case Pendientes::Liquidacion:
        return {{QStringLiteral("cCodVta"), QString(), 0},
                {QStringLiteral("TipoDoc"), QString(), 0},
                {QStringLiteral("cSerieDoc"), QStringLiteral("Serie"), 1100},
                {QStringLiteral("NroDoc"), QStringLiteral("Numero"), 1100},
                {QStringLiteral("FechaEmision"), QStringLiteral("Fec Emision"), 1200},
                {QStringLiteral("Local"), QStringLiteral("Local"), 1500},
                {QStringLiteral("DscCliente"), QStringLiteral("Cliente"), 3200},
                {QStringLiteral("cClienteCode"), QString(), 0},
                {QStringLiteral("IdLocal"), QString(), 0},
                {QStringLiteral("Moneda"), QStringLiteral("Moneda"), 1100},
                {QStringLiteral("TotVta"), QStringLiteral("Total Vta"), 1200, true},
                {QStringLiteral("TotVtaUSD"), QStringLiteral("Total Vta USD"), 1200, true}};
    }
    return {};
}

} // namespace

// The tables are built on the first call and live until the program ends, so callers may keep the
// reference. Whatever is neither Pago nor NotaConsumo gets the liquidation table, the same rule
// LeerPendientes uses to pick its query.
const std::vector<ColumnaPendientes>& ColumnasPendientes(Pendientes tipo)
{
    static const std::vector<ColumnaPendientes> pago = Columnas(Pendientes::Pago);
    static const std::vector<ColumnaPendientes> nota = Columnas(Pendientes::NotaConsumo);
    static const std::vector<ColumnaPendientes> liquidacion = Columnas(Pendientes::Liquidacion);
    return tipo == Pendientes::Pago ? pago : tipo == Pendientes::NotaConsumo ? nota : liquidacion;
}

// A failed step gives std::nullopt, never a partial list; a query that finds nothing gives a list
// without rows, so a caller can tell the two apart.
std::optional<ListaPendientes> LeerPendientes(Pendientes tipo, const QString& sTipoDoc)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    const QString sql = tipo == Pendientes::Pago ? kSqlPago : tipo == Pendientes::NotaConsumo ? kSqlNotaConsumo : kSqlLiquidacion;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, sql, {sTipoDoc}, rs))
        return std::nullopt;
    // A document this desk liquidated is not offered again, even while the back
    // office has not received its mark.
    std::set<qint64> liquidados;
    if (tipo != Pendientes::Pago) {
        const std::optional<std::set<qint64>> enLaCaja = DocumentosLiquidadosEnLaCaja();
        // Without the desk's own marks a liquidated document could be offered again, so failing to
        // read them gives up the whole list even though the back office has answered.
        if (!enLaCaja)
            return std::nullopt;
        liquidados = *enLaCaja;
    }
    ListaPendientes l;
    l.tipo = tipo;
    std::vector<int> indices;
    // Positions are looked up once here, so the loop over the rows works by number alone.
    for (const ColumnaPendientes& c : ColumnasPendientes(tipo))
        indices.push_back(rs.IndiceColumna(c.campo));
    const int codigo = rs.IndiceColumna(QStringLiteral("cCodVta"));
    l.filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (int r = 0; r < rs.RecordCount(); ++r) {
        // The payments query selects no cCodVta, so codigo has a meaning only for the other two
        // lists. Testing for an empty set first keeps it from being used for payments, whose set
        // is never filled.
        if (!liquidados.empty() && liquidados.contains(rs.Valor(r, codigo).toLongLong()))
            continue;
        QVariantList fila;
        fila.reserve(static_cast<qsizetype>(indices.size()));
        for (const int i : indices)
            fila << rs.Valor(r, i);
        // Skipped records leave no gap: if the second of three is dropped, the third (r = 2)
        // becomes row 1 of l.filas.
        l.filas.push_back(std::move(fila));
    }
    return l;
}

// Gives the positions in l.filas of the matching rows, in list order. With customers "ALFA",
// "BETA" and "Alfabeto", the text "alfa" gives 0 and 2, so row 1 of the filtered view is row 2 of
// the list. A null name matches only an empty filter.
std::vector<int> FiltrarPendientes(const ListaPendientes& l, const QString& texto)
{
    const int cliente = Columna(l.tipo, QStringLiteral("DscCliente"));
    std::vector<int> filas;
    filas.reserve(l.filas.size());
    for (int i = 0; i < static_cast<int>(l.filas.size()); ++i)
        if (texto.isEmpty() || l.filas[static_cast<size_t>(i)].value(cliente).toString().contains(texto, Qt::CaseInsensitive))
            filas.push_back(i);
    return filas;
}

// Here `fila` counts rows of the whole list and `columna` counts hidden columns too; either one
// out of range gives empty text.
QString TextoPendiente(const ListaPendientes& l, int fila, int columna)
{
    const std::vector<ColumnaPendientes>& columnas = ColumnasPendientes(l.tipo);
    if (fila < 0 || fila >= static_cast<int>(l.filas.size()) || columna < 0 || columna >= static_cast<int>(columnas.size()))
        return {};
    const QVariant v = l.filas[static_cast<size_t>(fila)].value(columna);
    // A missing amount stays blank, so it can be told from a real zero.
    if (columnas[static_cast<size_t>(columna)].bMonto)
        return v.isNull() ? QString() : formato::Formato(Numero(v), QStringLiteral("0.00"));
    return Texto(v, false);
}

// Expects a row of the payments list, the only one with the two MontoRestante fields. Texts keep
// whatever padding the server sent.
DocumentoPago DocumentoPagoDeFila(const ListaPendientes& l, int fila)
{
    DocumentoPago d;
    d.P_TipoDoc = Texto(Celda(l, fila, "TipoDoc"), false);
    d.P_cSerieDoc = Texto(Celda(l, fila, "cSerieDoc"), false);
    d.P_NroDoc = Texto(Celda(l, fila, "NroDoc"), false);
    d.P_FechaEmision = Texto(Celda(l, fila, "FechaEmision"), false);
    d.P_DscCliente = Texto(Celda(l, fila, "DscCliente"), false);
    d.P_cClienteCode = Texto(Celda(l, fila, "cClienteCode"), false);
    d.P_IdLocal = Texto(Celda(l, fila, "IdLocal"), false);
    d.P_Moneda = Texto(Celda(l, fila, "Moneda"), false);
    d.P_TotVta = Numero(Celda(l, fila, "TotVta"));
    d.P_TotVtaUSD = Numero(Celda(l, fila, "TotVtaUSD"));
    d.P_MontoRestante = Numero(Celda(l, fila, "MontoRestante"));
    d.P_MontoRestanteUSD = Numero(Celda(l, fila, "MontoRestanteUSD"));
    return d;
}

// Expects a row of the consumption-note list, the only one with NroRuc, DscLocal and
// DscTipoCredito.
DocumentoNC DocumentoNCDeFila(const ListaPendientes& l, int fila)
{
    DocumentoNC d;
    d.NC_cCodVta = Texto(Celda(l, fila, "cCodVta"), true);
    d.NC_NroDoc = Texto(Celda(l, fila, "NroDoc"), true);
    d.NC_DscCliente = Texto(Celda(l, fila, "DscCliente"), true);
    d.NC_cClienteCode = Texto(Celda(l, fila, "cClienteCode"), true);
    d.NC_IdLocal = Texto(Celda(l, fila, "IdLocal"), true);
    d.NC_DscLocal = Texto(Celda(l, fila, "DscLocal"), true);
    d.NC_NroRuc = Texto(Celda(l, fila, "NroRuc"), true);
    d.NC_DscTipoCredito = Texto(Celda(l, fila, "DscTipoCredito"), true);
    d.NC_TotVta = Numero(Celda(l, fila, "TotVta"));
    d.NC_TotVtaUSD = Numero(Celda(l, fila, "TotVtaUSD"));
    d.NC_FecEmision = Texto(Celda(l, fila, "FechaEmision"), true);
    return d;
}

// Expects a row of the liquidation list. The currency is the word made by that query's CASE, so a
// code it does not cover arrives empty.
DocumentoLQ DocumentoLQDeFila(const ListaPendientes& l, int fila)
{
    DocumentoLQ d;
    d.cCodVta = Texto(Celda(l, fila, "cCodVta"), false);
    d.vSerie = Texto(Celda(l, fila, "cSerieDoc"), false);
    d.vNumero = Texto(Celda(l, fila, "NroDoc"), false);
    d.vMoneda = Texto(Celda(l, fila, "Moneda"), false);
    return d;
}

} // namespace teskpos
