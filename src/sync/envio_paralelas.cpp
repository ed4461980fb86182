/*
 * Turns local rows of parallel operations and their products into value lists, and stores them at
 * the back office one operation per savepoint. The lists are positional: the column tables, the
 * row readers, the flag's place and the numeric indexes used when comparing must agree, so a
 * column moved in one has to be followed in the others. The insert adds nothing when the desk and
 * code are there already, and the affected-row count then leads either to the product lines or to
 * comparing and updating. A separate lookup finds the site of an operation among the local ticket
 * rows.
 */
#include "sync/envio_paralelas.h"

#include "core/estado.h"
#include "core/formato.h"
#include "sync/columna_servidor.h"
#include "sync/fallo.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

// One row of a fully fetched result, its columns read by name.
struct Fila {
    // Held by reference: the recordset must outlive the Fila.
    const clsRecordset& rs;
    int fila;
    QVariant operator()(const char* columna) const { return rs.Valor(fila, QString::fromLatin1(columna)); }
};

// The order fixes the places in `valores`, where the desk is not counted: cOperCode is 0 and
// cEstado 10. The sent flag stands at 11 in this table but is left out of `valores`, so there
// cTurnoCodi takes 11 and cDocTipo, the last, is 20.
constexpr Columna kColumnasParalela[] = {
    {"cCajaCodi", "text"},      {"cOperCode", "integer"},    {"cOperTipo", "integer"},   {"dOperFech", "timestamp"},
    {"nTarjNumb", "text"},      {"nMoneda", "integer"},      {"nMontoSoles", "numeric"}, {"nMontoDolares", "numeric"},
    {"nEfectivoSoles", "numeric"}, {"nVueltoSoles", "numeric"}, {"sGlosa", "text"},      {"cEstado", "text"},
    {"cFlagSincronizacion", "text"}, {"cTurnoCodi", "text"}, {"cUserDesc", "text"},      {"cOperCodeRela", "integer"},
    {"cOperCodeAnul", "integer"}, {"cCodiCLie", "text"},      {"vDescClie", "text"},      {"iTipoCliente", "integer"},
    {"cDocCodigo", "integer"},  {"cDocSerie", "text"},       {"cDocTipo", "text"},
};
// The sent flag's place among the values that follow the desk.
constexpr int kPosicionBanderaParalela = 11;

// The sender puts the first two values in front; the other eight come from ProductoParaleloDeFila
// and must keep this order.
constexpr Columna kColumnasProductoParalelo[] = {
    {"cCajaCodi", "text"},     {"cOperCode", "integer"},  {"cAlmaCode", "text"}, {"cProdCode", "text"},
    {"nProdCant", "numeric"},  {"nProdPrecUnit", "numeric"}, {"nDscto", "numeric"}, {"nServicio", "numeric"},
    {"nItem", "integer"},      {"cSupervisor", "text"},
};

// Builds the insert from a column table, with one "?" per column cast to its type. With
// bSoloSiFalta the statement takes two values more at the end, the desk and the code, and adds no
// row when one with both exists. That is not an error: it shows as zero affected rows.
template <size_t N>
QString Insercion(const QString& tabla, const Columna (&columnas)[N], bool bSoloSiFalta)
{
    QStringList nombres;
    QStringList marcas;
    for (const Columna& c : columnas) {
        nombres << QString::fromLatin1(c.nombre);
        marcas << QStringLiteral("?::") + QString::fromLatin1(c.tipo);
    }
    QString sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + nombres.join(QStringLiteral(", ")) + QStringLiteral(") ");
    if (!bSoloSiFalta)
        return sql + QStringLiteral("VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    return sql + QStringLiteral("SELECT ") + marcas.join(QStringLiteral(", "))
           + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + tabla
           + QStringLiteral(" x WHERE x.cCajaCodi = ?::text AND x.cOperCode = ?::integer)");
}

const QString kSqlInsertarParalela = Insercion(QStringLiteral("OperacionParalela"), kColumnasParalela, true);
// There is no existence check here, so running it twice would double the lines; the sender deletes
// the old ones first.
const QString kSqlInsertarProductoParalelo =
    Insercion(QStringLiteral("OperacionParalelaProducto"), kColumnasProductoParalelo, false);
const QString kSqlBorrarProductosParalelos =
    QStringLiteral("DELETE FROM OperacionParalelaProducto WHERE cCajaCodi = ? AND cOperCode = ?");

} // namespace

OperacionParalelaServidor ParalelaDeFila(const clsRecordset& rs, int fila, const ClienteTarjeta& cliente)
{
    const Fila f{rs, fila};
    OperacionParalelaServidor op;
    op.sOperCode = Texto(f("cOperCode"));
    // An empty void code goes up as 0. The later update compares with 0 as well, so an operation
    // without a void does not look changed when it is sent again.
    const QString anulacion = Texto(f("cOperCodeAnul"));
    op.valores = {
        f("cOperCode"),
        f("cOperTipo"),
        f("dOperFech"),
        Texto(f("nTarjNumb")),
        f("nMoneda"),
        f("nMontoSoles"),
        f("nMontoDolares"),
        f("nEfectivoSoles"),
        f("nVueltoSoles"),
        Texto(f("sGlosa")),
        Texto(f("cEstado")),
        // the sent flag goes here
        Texto(f("cTurnoCodi")),
        Texto(f("cUserDesc")),
        f("cOperCodeRela"),
        anulacion.isEmpty() ? QVariant(0) : f("cOperCodeAnul"),
        cliente.codigo,
        cliente.nombre,
        cliente.iTipo,
        f("cDocCodigo"),
        Texto(f("cDocSerie")),
        Texto(f("cDocTipo")),
    };
    return op;
}

// The "0" put in front of the service and the item gives an empty text a number to read and leaves
// a plain number's value as it was: "" becomes "0", and "12" becomes "012", still 12.
QVariantList ProductoParaleloDeFila(const clsRecordset& rs, int fila)
{
    const Fila f{rs, fila};
    // The item and the service are whole or decimal numbers; an empty one is 0.
    return {Texto(f("cAlmaCode")),
            CodigoProducto(f("cProdCode")),
            f("nProdCant"),
            f("nProdPrecUnit"),
            f("nDscto"),
            formato::Val(QLatin1Char('0') + Texto(f("nServicio"))),
            EnteroTruncado(QString(QLatin1Char('0') + Texto(f("nItem")))),
            Texto(f("cSupervisor"))};
}

namespace {

// If the desk has several rows under the code, the one with the lowest nIdOperacionParalela is the
// one compared.
const QString kSqlParalelaEnServidor = QStringLiteral(
    "SELECT cOperTipo, cDocTipo, cDocSerie, cDocCodigo, nMontoSoles, dOperFech FROM OperacionParalela"
    " WHERE cCajaCodi = ? AND cOperCode = ? ORDER BY nIdOperacionParalela LIMIT 1");

// The back office's copy of an operation it holds as the desk recorded it, given
// the state the desk holds now; nothing is written when nothing differs.
const QString kSqlPonerAlDiaParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = ?, cOperCodeRela = ?::integer, cOperCodeAnul = ?::integer, dFechRegistro = now()"
    " WHERE cCajaCodi = ? AND cOperCode = ?::integer"
    "   AND (cEstado, cOperCodeRela, cOperCodeAnul) IS DISTINCT FROM (?::varchar, ?::integer, ?::integer)");

// Whether the back office's operation of the desk's code is this one.
bool MismaParalela(clsConexion& cnn, const QString& sCaja, const OperacionParalelaServidor& op)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, kSqlParalelaEnServidor, {sCaja, op.valores.value(0)}, rs)) {
        // A failed query ends in an exception and not in false, because the caller would report
        // false as a conflict.
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo consultar las operaciones paralelas de la caja en el servidor."));
    }
    // With no row to compare, the answer is "another operation", which the caller reports as
    // Conflicto.
    if (rs.Vacio())
        return false;
    // The operation's values after the desk: code, kind, moment, ..., amount in
    // soles (5), ..., document number (18), series (19), kind of document (20).
    return EnteroTruncado(rs[QStringLiteral("cOperTipo")]) == EnteroTruncado(op.valores.value(1))
           && MismoMomento(rs[QStringLiteral("dOperFech")], op.valores.value(2))
           && MismoNumero(rs[QStringLiteral("nMontoSoles")], op.valores.value(5))
           && EnteroTruncado(rs[QStringLiteral("cDocCodigo")]) == EnteroTruncado(op.valores.value(18))
           && Texto(rs[QStringLiteral("cDocSerie")]) == Texto(op.valores.value(19))
           && Texto(rs[QStringLiteral("cDocTipo")]) == Texto(op.valores.value(20));
}

} // namespace

ResultadoParalela EnviarParalela(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                 const OperacionParalelaServidor& op)
{
    // Follows the marks of kSqlInsertarParalela: the desk, values 0 to 10, the flag, values 11 to
    // 20, and again the desk and the code for the existence check. That makes 1 + 11 + 1 + 10 + 2
    // = 25 values for 23 columns and 2 conditions.
    QVariantList valores{sCaja};
    valores.append(op.valores.mid(0, kPosicionBanderaParalela));
    valores << bandera;
    valores.append(op.valores.mid(kPosicionBanderaParalela));
    valores << sCaja << op.valores.value(0);
    ResultadoParalela resultado = ResultadoParalela::Enviada;
    // The body's answer decides the savepoint: true keeps what was written, false undoes it. The
    // outcome leaves through `resultado`, which the undoing does not touch.
    EnPuntoGuardado(cnn, [&] {
        if (!DBAdmin().EjecutarSentencia(cnn, kSqlInsertarParalela, valores, false)) {
            // Checked before the failure is put down to this operation: a lost connection has to
            // stop the run, not count as one bad operation.
            RevisarConexionServidor(cnn);
            resultado = ResultadoParalela::FalloOperacion;
            return false;
        }
        // Zero rows without an error means the existence check found the desk and code. From here
        // on the product lines at the back office are left as they are.
        if (cnn.FilasAfectadas() == 0) {
            if (!MismaParalela(cnn, sCaja, op)) {
                // Nothing was written, so there is nothing to undo and the body ends with true.
                resultado = ResultadoParalela::Conflicto;
                return true;
            }
            // The operation's values after the desk: state (10), related
            // operation (13), void (14).
            const QString estado = Texto(op.valores.value(10));
            const qint64 relacionada = EnteroTruncado(op.valores.value(13));
            const qint64 anulacion = EnteroTruncado(op.valores.value(14));
            // The three state values go in twice, first to be set and then to be compared. IS
            // DISTINCT FROM takes two Nulls as equal and a Null as different from a value. When
            // nothing differs no row matches, and dFechRegistro keeps its moment.
            if (!DBAdmin().EjecutarSentencia(cnn, kSqlPonerAlDiaParalela,
                                             {estado, relacionada, anulacion, sCaja, op.valores.value(0), estado, relacionada,
                                              anulacion},
                                             true)) {
                RevisarConexionServidor(cnn);
                resultado = ResultadoParalela::FalloOperacion;
                return false;
            }
            resultado = cnn.FilasAfectadas() > 0 ? ResultadoParalela::Actualizada : ResultadoParalela::YaEstaba;
            return true;
        }
        // The operation's row is new, but product lines may remain under its desk and code; they
        // would mix with the ones inserted next. An operation with no products skips this step.
        if (!op.productos.empty()
            && !DBAdmin().EjecutarSentencia(cnn, kSqlBorrarProductosParalelos, {sCaja, op.valores.value(0)}, true)) {
            RevisarConexionServidor(cnn);
            resultado = ResultadoParalela::FalloBorrado;
            return false;
        }
        bool todas = true;
        for (const QVariantList& producto : op.productos) {
            QVariantList v{sCaja, op.valores.value(0)};
            v.append(producto);
            if (!DBAdmin().EjecutarSentencia(cnn, kSqlInsertarProductoParalelo, v, false)) {
                // A failed statement leaves the transaction unusable until the
                // savepoint is undone: the whole operation is given up here.
                RevisarConexionServidor(cnn);
                todas = false;
                break;
            }
        }
        // Returning false also takes back the operation's row and the deletion. Otherwise the next
        // sending would find the operation held and would not add its missing products.
        if (!todas)
            resultado = ResultadoParalela::FalloProducto;
        return todas;
    });
    return resultado;
}

QString ObtenerLocalOperacion(const QString& cOperCode, const QVariant& fecha, bool bHistorico)
{
    const QDate dia = DiaLocal(fecha);
    // The day is a half-open range, from its start up to but not including the next day: for the
    // 5th, a ticket at 23:59 counts and one at midnight of the 6th does not.
    const QVariantList valores{EnteroTruncado(cOperCode), TextoDia(dia), TextoDia(dia.addDays(1))};
    QStringList tablas{QStringLiteral("Operacion")};
    if (bHistorico)
        tablas << QStringLiteral("Operacion_Historico");
    // The live table goes first, and the history is read only when it has no match. A failed query
    // ends the search with "0" without trying the next table.
    for (const QString& tabla : tablas) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                        QStringLiteral("SELECT IdLocal FROM ") + tabla
                                            + QStringLiteral(" WHERE cOperCode = ? AND dOperFech >= ? AND dOperFech < ?"
                                                             " ORDER BY cOperID LIMIT 1"),
                                        valores, rs))
            return QStringLiteral("0");
        if (!rs.Vacio())
            return QString::number(EnteroTruncado(rs.Campo(0)));
    }
    return QStringLiteral("0");
}

} // namespace teskpos::sincro
