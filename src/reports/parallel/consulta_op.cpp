/*
 * Turns a search over the local database's parallel operations into rows of display text, along
 * with the fixed choices and column titles that go with them. A chosen list position becomes a
 * filter value, the filter value becomes an optional SQL condition, and each record found becomes
 * a row of texts already formatted. The product lines of one operation are read separately by its
 * code. Rows and columns are tied together only by position, so a column added, removed or moved
 * needs the same change in the function that fills the row. Both readers return no value when the
 * query fails and an empty list when there is nothing to show.
 */
#include "reports/parallel/consulta_op.h"

#include <QDateTime>

#include "core/clsListAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kPatronMonto = QStringLiteral("###,###,##0.00");
const QString kPatronFecha = QStringLiteral("yyyy-MM-dd");

// -- The operations of a search: the kind and the state only when chosen, the
// -- days as a range of dOperFech (from the first day up to, not including, the
// -- day after the last), so that its index serves ("+" keeps the kind and state
// -- indexes, which would read every such operation of the history, out of it).
const QString kSqlOperaciones = QStringLiteral(" SELECT * FROM OperacionParalela o WHERE 1 = 1");
// Each optional condition starts with AND, which is valid even as the first one because the base
// query ends in WHERE 1 = 1.
const QString kCondicionTipo = QStringLiteral(" AND +o.cOperTipo = ?");
const QString kCondicionEstado = QStringLiteral(" AND +o.cEstado = ?");
const QString kCondicionDias = QStringLiteral(" AND o.dOperFech >= ? AND o.dOperFech < ?");
const QString kOrdenOperaciones = QStringLiteral(" ORDER BY o.cOperCode");

// -- The product lines of one operation, each with the product of its warehouse.
const QString kSqlProductos = QStringLiteral(
    " SELECT OPP.cAlmaCode, OPP.cProdCode, P.cCodCatalogo, P.sProdDesc, P.sProdDescCrta,"
    " OPP.nProdCant, OPP.nProdPrecUnit, OPP.nDscto, OPP.nServicio, P.cProdEstd,"
    " P.cFlagCanje, P.nPuntos, P.cFlagServicio, P.cUndSalida, UM.vDscUndMd"
    " FROM (OperacionParalelaProducto OPP LEFT JOIN Producto P"
    " ON (OPP.cProdCode = P.cProdCode) AND (OPP.cAlmaCode = P.cAlmaCode))"
    " LEFT JOIN UnidadMedida UM ON P.cUndSalida = UM.cUndMedid"
    " WHERE OPP.cOperCode = ? ORDER BY OPP.nItem");

QString Texto(const clsRecordset& rs, int fila, const char* columna)
{
    return NuloACadena(rs.Valor(fila, QString::fromLatin1(columna)));
}

// Serves quantities and percentages as well as money, so they all show with the same two decimals.
QString Monto(const clsRecordset& rs, int fila, const char* columna)
{
    return formato::FormatoTexto(Texto(rs, fila, columna), kPatronMonto);
}

// A stored date and time as "dd/mm/yyyy hh:mm:ss"; a text that is no date shows as
// it stands.
QString FechaHora(const QString& texto)
{
    // Only the first 19 characters are read, so fractions of a second after them do not spoil the
    // parse.
    QDateTime momento = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text with only a readable day is shown at midnight: "2024-03-05" gives 05/03/2024
    // 00:00:00.
    if (!momento.isValid())
        momento = QDateTime(QDate::fromString(texto.left(10), kPatronFecha), QTime(0, 0));
    if (!momento.isValid())
        return texto;
    return formato::FormatoFecha(momento, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

// A flag read as a whole number ("" counts 0) equal to 1.
bool EsUno(const QString& texto)
{
    return formato::Redondear(formato::Val(texto), 0) == 1;
}

} // namespace

// The positions of this list are the input of FiltroTipoDePosicion, so both must keep the same
// order.
const QStringList& ItemsTipoOperacion()
{
    static const QStringList items{QStringLiteral("-->"),  QStringLiteral("O/C"),  QStringLiteral("N/C"),
                                   QStringLiteral("PADE"), QStringLiteral("PADV"), QStringLiteral("LIQPAD")};
    return items;
}

// The positions of this list are the input of FiltroEstadoDePosicion, so both must keep the same
// order.
const QStringList& ItemsEstadoOperacion()
{
    static const QStringList items{QStringLiteral("-->"), QStringLiteral("Vigente"), QStringLiteral("Liquidado"),
                                   QStringLiteral("Anulado")};
    return items;
}

// Position 0 and any position outside the list give 0, which adds no condition on the kind.
// Position 3, "PADE", gives 22, the same number TextoTipoOperacion turns back into "PADE".
short FiltroTipoDePosicion(int posicion)
{
    static const short tipos[] = {0, 20, 21, 22, 23, 24};
    return posicion >= 0 && posicion < 6 ? tipos[posicion] : 0;
}

// Here "no filter" is 9 and not 0, because 0 is a real state: position 3, "Anulado", gives 0 and
// searches for voided operations. A position outside the list also gives 9.
short FiltroEstadoDePosicion(int posicion)
{
    static const short estados[] = {9, 1, 2, 0};
    return posicion >= 0 && posicion < 4 ? estados[posicion] : 9;
}

// One entry for each text that LeerOperacionesParalelas puts in a row, in the same order.
const std::vector<ColumnaConsultaOP>& ColumnasOperacion()
{
    static const std::vector<ColumnaConsultaOP> columnas{
        {QStringLiteral("TX"), 0.05f, kAlineacionIzquierda},
        {QStringLiteral("Tipo"), 0.1f, kAlineacionCentro},
        {QStringLiteral("Fecha"), 0.15f, kAlineacionCentro},
        {QStringLiteral("Tarjeta"), 0.15f, kAlineacionIzquierda},
        {QStringLiteral("Documento"), 0.15f, kAlineacionIzquierda},
        {QStringLiteral("Glosa"), 0.2f, kAlineacionIzquierda},
        {QStringLiteral("(S/.)"), 0.1f, kAlineacionDerecha},
        {QStringLiteral("Efectivo"), 0.1f, kAlineacionDerecha},
        {QStringLiteral("Vuelto"), 0.1f, kAlineacionDerecha},
        {QStringLiteral("Estado"), 0.1f, kAlineacionCentro},
        {QStringLiteral("Caja"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Sinc."), 0.05f, kAlineacionIzquierda},
        {QStringLiteral("Turno"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Usuario"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("TXRelac."), 0.05f, kAlineacionIzquierda},
        {QStringLiteral("TXAnul."), 0.05f, kAlineacionIzquierda},
    };
    return columnas;
}

// One entry for each text that LeerProductosOperacionParalela puts in a row, in the same order.
const std::vector<ColumnaConsultaOP>& ColumnasProducto()
{
    static const std::vector<ColumnaConsultaOP> columnas{
        {QStringLiteral("Alm."), 0.05f, kAlineacionIzquierda},
        {QStringLiteral("Cod."), 0.05f, kAlineacionCentro},
        {QStringLiteral("Cod. Catalogo"), 0.12f, kAlineacionIzquierda},
        {QStringLiteral("Descripción"), 0.2f, kAlineacionIzquierda},
        {QStringLiteral("Abrev."), 0.1f, kAlineacionDerecha},
        {QStringLiteral("Cant."), 0.1f, kAlineacionDerecha},
        {QStringLiteral("PUnit(S/.)"), 0.1f, kAlineacionDerecha},
        {QStringLiteral("Dscto(%)"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Serv.(%)"), 0.1f, kAlineacionCentro},
        {QStringLiteral("TipoCanje"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Puntos"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Servicio"), 0.05f, kAlineacionIzquierda},
        {QStringLiteral("UM"), 0.1f, kAlineacionIzquierda},
        {QStringLiteral("Estado"), 0.1f, kAlineacionIzquierda},
    };
    return columnas;
}

// Kinds 20 to 24 index the list after subtracting 20, so "23" takes entry 3, "PADV". A text that
// is no number, or a number outside that range, gives an empty text.
QString TextoTipoOperacion(const QString& cOperTipo)
{
    static const QStringList textos{QStringLiteral("O/C"), QStringLiteral("N/C"), QStringLiteral("PADE"),
                                    QStringLiteral("PADV"), QStringLiteral("LIQPAD")};
    bool numero = false;
    const int tipo = cOperTipo.toInt(&numero);
    return numero && tipo >= 20 && tipo <= 24 ? textos[tipo - 20] : QString();
}

// The state is compared as exact text, so a value such as "01" matches nothing and shows empty.
QString TextoEstadoOperacion(const QString& cEstado)
{
    if (cEstado == QLatin1String("1"))
        return QStringLiteral("VIGT");
    if (cEstado == QLatin1String("2"))
        return QStringLiteral("LIQU");
    if (cEstado == QLatin1String("0"))
        return QStringLiteral("ANUL");
    return {};
}

// Series "F001" with number "00001234" gives "F001-1234"; with a null number it gives "F001-0".
QString TextoDocumentoOperacion(const QString& cDocSerie, const QVariant& cDocCodigo)
{
    // The number as a number: leading zeros dropped, nothing gives 0.
    return cDocSerie + QStringLiteral("-") + formato::NumeroATexto(formato::Val(NuloACadena(cDocCodigo)));
}

QString TextoTipoCanje(const QVariant& cFlagCanje)
{
    // Null is settled before the conversion, so that it cannot pass for the number 0 and show as
    // "NO". A product line without a matching product also ends here.
    if (!cFlagCanje.isValid() || cFlagCanje.isNull())
        return QStringLiteral("PTOS");
    bool numero = false;
    const double valor = cFlagCanje.toDouble(&numero);
    if (numero && valor == 0)
        return QStringLiteral("NO");
    if (numero && valor == 1)
        return QStringLiteral("VNTA");
    return QStringLiteral("PTOS");
}

// The placeholders carry no names, so values must be appended in the order of their conditions:
// kind, state, first day, end day. Kind 22 and state 9 bind three values, since the state
// condition is left out.
std::optional<std::vector<FilaConsultaOP>> LeerOperacionesParalelas(const FiltroConsultaOP& filtro)
{
    QString sql = kSqlOperaciones;
    QVariantList valores;
    if (filtro.iTipo != 0) {
        sql += kCondicionTipo;
        valores << static_cast<int>(filtro.iTipo);
    }
    if (filtro.iEstado != 9) {
        sql += kCondicionEstado;
        valores << QString::number(filtro.iEstado);
    }
    sql += kCondicionDias + kOrdenOperaciones;
    // The end is the day after the last one and is excluded. A search from 2024-03-01 to
    // 2024-03-01 binds 2024-03-01 and 2024-03-02, so an operation at 23:59:59 of that day is still
    // found.
    valores << filtro.dDesde.toString(kPatronFecha) << filtro.dHasta.addDays(1).toString(kPatronFecha);

    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    std::vector<FilaConsultaOP> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (int i = 0; i < rs.RecordCount(); ++i) {
        FilaConsultaOP f;
        f << Texto(rs, i, "cOperCode") << TextoTipoOperacion(Texto(rs, i, "cOperTipo"))
          << FechaHora(Texto(rs, i, "dOperFech")) << Texto(rs, i, "nTarjNumb")
          << TextoDocumentoOperacion(Texto(rs, i, "cDocSerie"), rs.Valor(i, QStringLiteral("cDocCodigo")))
          << Texto(rs, i, "sGlosa") << Monto(rs, i, "nMontoSoles") << Monto(rs, i, "nEfectivoSoles")
          << Monto(rs, i, "nVueltoSoles") << TextoEstadoOperacion(Texto(rs, i, "cEstado")) << Texto(rs, i, "cCajaCodi")
          << Texto(rs, i, "cFlagSincronizacion") << Texto(rs, i, "cTurnoCodi") << Texto(rs, i, "cUserDesc")
          << Texto(rs, i, "cOperCodeRela") << Texto(rs, i, "cOperCodeAnul");
        filas.push_back(f);
    }
    return filas;
}

// The code arrives as text and is bound as a whole number, without surrounding blanks. Text that
// is no number gives an empty list without querying, which the caller can tell apart from a failed
// query.
std::optional<std::vector<FilaConsultaOP>> LeerProductosOperacionParalela(const QString& cOperCode)
{
    bool numero = false;
    const qlonglong codigo = cOperCode.trimmed().toLongLong(&numero);
    if (!numero)
        return std::vector<FilaConsultaOP>{};
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductos, {codigo}, rs))
        return std::nullopt;
    std::vector<FilaConsultaOP> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    // The products are outer joined, so a line whose product is not in its warehouse still gets a
    // row: its two flags read as 0 and show "NO" and "Inactivo", and its exchange type shows
    // "PTOS".
    for (int i = 0; i < rs.RecordCount(); ++i) {
        FilaConsultaOP f;
        f << Texto(rs, i, "cAlmaCode") << Texto(rs, i, "cProdCode") << Texto(rs, i, "cCodCatalogo")
          << Texto(rs, i, "sProdDesc") << Texto(rs, i, "sProdDescCrta") << Monto(rs, i, "nProdCant")
          << Monto(rs, i, "nProdPrecUnit") << Monto(rs, i, "nDscto") << Monto(rs, i, "nServicio")
          << TextoTipoCanje(rs.Valor(i, QStringLiteral("cFlagCanje"))) << Texto(rs, i, "nPuntos")
          << (EsUno(Texto(rs, i, "cFlagServicio")) ? QStringLiteral("SI") : QStringLiteral("NO"))
          << Texto(rs, i, "vDscUndMd")
          << (EsUno(Texto(rs, i, "cProdEstd")) ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
        filas.push_back(f);
    }
    return filas;
}

} // namespace teskpos
