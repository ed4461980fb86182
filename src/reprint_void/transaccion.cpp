/*
 * Loads one recorded sale or parallel operation from the local database into a TransaccionCargada,
 * and finds the exchange rate of its day. LeerVenta and LeerParalela each run one joined query,
 * take the heading fields from a single row and walk the rows to collect product lines through
 * LineaDeFila. Dates stay in the record as stored text; FechaDeTexto parses them when a day is
 * needed, as TipoCambioDelDia does. The loaders give std::nullopt both for a code without rows and
 * for a failed query, and only bFallo tells the two apart.
 */
#include "reprint_void/transaccion.h"

#include <QDate>
#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "core/valores.h"

namespace teskpos {

namespace {

// The rows of a sale: every Operacion row of the code but the money rows of a
// parallel document that happens to carry the same code. The money row of the
// sale (product 0) comes too: it holds the dollars received.
const QString kSqlVenta = QStringLiteral(
    "SELECT O.cOperID, O.cOperCode, O.cUserDesc, O.nTarjNumb, O.IdLocal, O.cProdCode, O.cAlmaCode, O.nProdCant,"
    " O.nProdPrecUnit, O.nDscto, O.nServicio, O.dOperFech, O.cOperTipo, O.cOperFlagAnula, O.cOperFlagAbierto,"
    " O.cOperCodeAnula, O.cDocTipo, O.cDocSerie, O.cDocCodigo, O.cRuc, O.cCajaCodi, O.cTurnoCodi, O.nMontoDolares,"
    " P.sProdDescCrta"
    " FROM Operacion AS O LEFT JOIN Producto AS P ON P.cProdCode = O.cProdCode AND P.cAlmaCode = O.cAlmaCode"
    " WHERE O.cOperCode = ? AND IFNULL(O.cDocTipo, '') NOT IN ('10', '11', '12', '13', '14')"
    " ORDER BY O.cOperID");

// The heading columns of OperacionParalela repeat on every product row. Both joins are LEFT, so an
// operation without products still gives one row, with NULL in the product columns, and is not
// mistaken for a missing code.
const QString kSqlParalela = QStringLiteral(
    "SELECT O.cOperCode, O.cUserDesc, O.nTarjNumb, O.dOperFech, O.cOperTipo, O.cOperCodeRela, O.nVueltoSoles,"
    " O.nEfectivoSoles, O.nMoneda, O.nMontoSoles, O.nMontoDolares, O.cEstado, O.cOperFlagAbierto, O.cDocTipo,"
    " O.cDocSerie, O.cDocCodigo, O.cCajaCodi, O.cTurnoCodi,"
    " B.cAlmaCode, B.cProdCode, B.nProdCant, B.nProdPrecUnit, B.nDscto, B.nServicio, P.sProdDescCrta"
    " FROM OperacionParalela AS O"
    " LEFT JOIN OperacionParalelaProducto AS B ON B.cOperCode = O.cOperCode"
    " LEFT JOIN Producto AS P ON P.cProdCode = B.cProdCode AND P.cAlmaCode = B.cAlmaCode"
    " WHERE O.cOperCode = ?"
    " ORDER BY B.nItem");

// Only the first ten characters of the stored date are compared, so a time stored after the day
// does not matter; the parameter has to be in yyyy-MM-dd form.
const QString kSqlTipoCambio =
    QStringLiteral(" SELECT nTipoCambMont FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?");

// Goes through text for any column, so a number stored as text and one stored as a number are
// parsed the same way.
double Numero(const QVariant& valor)
{
    return formato::Val(NuloACadena(valor));
}

// One product line of a row (columns named as the sale and parallel reads name them).
LineaVenta LineaDeFila(const clsRecordset& rs)
{
    LineaVenta l;
    l.sAlmaCode = NuloACadena(rs[QStringLiteral("cAlmaCode")]);
    l.nProdCode = Entero(rs[QStringLiteral("cProdCode")]);
    l.sDescripcion = NuloACadena(rs[QStringLiteral("sProdDescCrta")]);
    l.nPrecioUnit = Numero(rs[QStringLiteral("nProdPrecUnit")]);
    l.nCantidad = Entero(rs[QStringLiteral("nProdCant")]);
    l.nPorcentaje = Numero(rs[QStringLiteral("nDscto")]);
    l.sServicio = NuloACadena(rs[QStringLiteral("nServicio")]);
    return l;
}

} // namespace

// Tries the date-and-time patterns in order, then the bare dates, and returns the first that fits.
// "2024-03-05 14:30" fails the first pattern and is taken by the second. When nothing fits the
// result is an invalid QDateTime, so callers test isValid() before using the day.
QDateTime FechaDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* patron : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "dd/MM/yyyy HH:mm:ss",
                               "dd/MM/yyyy HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(patron));
        if (d.isValid())
            return d;
    }
    // Only the day part is read here, at midnight. A text such as "2024-03-05 14:30:15.250" fits
    // no pattern above, because of its fraction, and ends here as 2024-03-05 00:00: the day
    // survives, the time does not.
    for (const char* patron : {"yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(patron));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

// Makes two passes over the same rows: the first picks the row that gives the heading fields, the
// second derives the amounts and flags that depend on the whole sale and collects the product
// lines.
std::optional<TransaccionCargada> LeerVenta(qint64 cOperCode, bool* bFallo)
{
    if (bFallo)
        *bFallo = false;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlVenta, {cOperCode}, rs)) {
        if (bFallo)
            *bFallo = true;
        return std::nullopt;
    }
    if (rs.Vacio())
        return std::nullopt;

    TransaccionCargada t;
    t.cOperCode = cOperCode;
    // The first product row names the sale; a sale of money rows only, its first row.
    int primera = 0;
    for (int i = 0; i < rs.RecordCount(); ++i)
        if (Entero(rs.Valor(i, QStringLiteral("cProdCode"))) != 0) {
            primera = i;
            break;
        }
    // Reads the heading row by its index, which leaves the recordset's cursor to the loop below.
    const auto campo = [&rs, primera](const char* nombre) { return rs.Valor(primera, QLatin1String(nombre)); };
    t.iTipoOperacion = static_cast<int>(Entero(campo("cOperTipo")));
    t.dFechaOperacion = NuloACadena(campo("dOperFech"));
    t.nTarjNumb = NuloACadena(campo("nTarjNumb"));
    t.IdLocal = NuloACadena(campo("IdLocal"));
    t.cRuc = NuloACadena(campo("cRuc"));
    t.cUserDesc = NuloACadena(campo("cUserDesc"));
    t.cCajaCodi = NuloACadena(campo("cCajaCodi"));
    t.cTurnoCodi = NuloACadena(campo("cTurnoCodi"));
    t.cOperCodeAnula = Entero(campo("cOperCodeAnula"));
    t.documento.cDocTipo = NuloACadena(campo("cDocTipo"));
    t.documento.cDocSerie = NuloACadena(campo("cDocSerie"));
    t.documento.cDocCodigo = Entero(campo("cDocCodigo"));
    // Money rows (product 0) take part in the amount and the flags but give no line. The dollars
    // are the largest value, not a sum: rows holding 0, 0 and 20 give 20. One row whose open flag
    // is not 1 closes the whole sale, and one row whose void flag is anything but "0", an empty
    // text included, marks it voided.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        t.nMontoDolares = std::max(t.nMontoDolares, Numero(rs[QStringLiteral("nMontoDolares")]));
        if (Entero(rs[QStringLiteral("cOperFlagAbierto")]) != 1)
            t.bAbierta = false;
        if (NuloACadena(rs[QStringLiteral("cOperFlagAnula")]) != QLatin1String("0"))
            t.bAnulada = true;
        if (Entero(rs[QStringLiteral("cProdCode")]) != 0)
            t.aLineas.push_back(LineaDeFila(rs));
    }
    return t;
}

// Takes the heading from the first row, since it is the same on all of them. bAnulada keeps its
// default false here: whether a parallel operation is voided has to be read from cEstado.
std::optional<TransaccionCargada> LeerParalela(qint64 cOperCode, bool* bFallo)
{
    if (bFallo)
        *bFallo = false;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlParalela, {cOperCode}, rs)) {
        if (bFallo)
            *bFallo = true;
        return std::nullopt;
    }
    if (rs.Vacio())
        return std::nullopt;

    TransaccionCargada t;
    t.bParalela = true;
    t.cOperCode = cOperCode;
    rs.MoveFirst();
    t.iTipoOperacion = static_cast<int>(Entero(rs[QStringLiteral("cOperTipo")]));
    t.dFechaOperacion = NuloACadena(rs[QStringLiteral("dOperFech")]);
    t.nTarjNumb = NuloACadena(rs[QStringLiteral("nTarjNumb")]);
    t.cUserDesc = NuloACadena(rs[QStringLiteral("cUserDesc")]);
    t.cCajaCodi = NuloACadena(rs[QStringLiteral("cCajaCodi")]);
    t.cTurnoCodi = NuloACadena(rs[QStringLiteral("cTurnoCodi")]);
    t.documento.cDocTipo = NuloACadena(rs[QStringLiteral("cDocTipo")]);
    t.documento.cDocSerie = NuloACadena(rs[QStringLiteral("cDocSerie")]);
    t.documento.cDocCodigo = Entero(rs[QStringLiteral("cDocCodigo")]);
    t.cEstado = NuloACadena(rs[QStringLiteral("cEstado")]);
    t.bAbierta = Entero(rs[QStringLiteral("cOperFlagAbierto")]) == 1;
    t.nMoneda = static_cast<int>(Entero(rs[QStringLiteral("nMoneda")]));
    t.nMontoSoles = Numero(rs[QStringLiteral("nMontoSoles")]);
    t.nMontoDolares = Numero(rs[QStringLiteral("nMontoDolares")]);
    t.nEfectivoSoles = Numero(rs[QStringLiteral("nEfectivoSoles")]);
    t.nVueltoSoles = Numero(rs[QStringLiteral("nVueltoSoles")]);
    t.cOperCodeRela = Entero(rs[QStringLiteral("cOperCodeRela")]);
    // No test on the product code, unlike LeerVenta: the row of an operation without products
    // becomes a line with product code 0. Code that needs real products must skip it, as
    // DatosVistaDeTransaccion does for its notes.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        t.aLineas.push_back(LineaDeFila(rs));
    return t;
}

// Normalises the stored date before the lookup, so a day-first "05/03/2024 10:15:00" searches the
// rate of "2024-03-05".
std::optional<double> TipoCambioDelDia(const QString& dFechaOperacion, bool bMensaje)
{
    const QDateTime fecha = FechaDeTexto(dFechaOperacion);
    const QString dia = fecha.isValid() ? fecha.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTipoCambio, {dia}, rs))
        return std::nullopt;
    // Two rates for one day are refused just like none, so that neither is picked arbitrarily.
    if (rs.RecordCount() != 1) {
        if (bMensaje)
            Dialogos().Mensaje(kMensajeSinTipoCambio, IconoMensaje::Ninguno);
        return std::nullopt;
    }
    return Numero(rs[QStringLiteral("nTipoCambMont")]);
}

} // namespace teskpos
