/*
 * Reads and writes the rows of Cabecera_Impresion over the local connection. Line numbers arrive
 * as text and must pass LeerEntero before they are bound to a statement. GrabarLinea does the
 * insert, update or delete of the given mode and, once it has succeeded, calls
 * RefrescarCabeceraImpresion so that the header held in Estado() follows the table.
 */
#include "maintenance/cabecera_impresion.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kSqlLista =
    QStringLiteral("SELECT cCabeLinea, sCabeDescripcion FROM Cabecera_Impresion ORDER BY cCabeLinea");
const QString kSqlMaximo = QStringLiteral("SELECT MAX(cCabeLinea) AS Linea FROM Cabecera_Impresion");
const QString kSqlLeer = QStringLiteral("SELECT * FROM Cabecera_Impresion WHERE cCabeLinea = ?");
const QString kSqlContar = QStringLiteral("SELECT COUNT(*) FROM Cabecera_Impresion WHERE cCabeLinea = ?");
const QString kSqlInsertar =
    QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (?, ?)");
const QString kSqlActualizar =
    QStringLiteral("UPDATE Cabecera_Impresion SET sCabeDescripcion = ? WHERE cCabeLinea = ?");
const QString kSqlBorrar = QStringLiteral("DELETE FROM cabecera_impresion WHERE cCabeLinea = ?");
const QString kSqlTotal = QStringLiteral("SELECT COUNT(*) FROM Cabecera_Impresion");

} // namespace

std::optional<std::vector<FilaLista>> ListarCabecera()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, rs))
        return std::nullopt;
    std::vector<FilaLista> filas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        filas.push_back({NuloACadena(rs[QStringLiteral("cCabeLinea")]),
                         {NuloACadena(rs[QStringLiteral("sCabeDescripcion")])},
                         std::nullopt});
    return filas;
}

std::optional<QString> SiguienteLinea()
{
    return SiguienteCodigo(kSqlMaximo);
}

std::optional<TextosLinea> LeerLinea(const QString& linea)
{
    // A text that is no number ends here without a query, with the same result as a line that does
    // not exist.
    const std::optional<qint64> numero = LeerEntero(linea);
    if (!numero)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {*numero}, rs) || rs.Vacio())
        return std::nullopt;
    return TextosLinea{NuloACadena(rs[QStringLiteral("cCabeLinea")]),
                       rs[QStringLiteral("sCabeDescripcion")].toString()};
}

bool GrabarLinea(short iEditar, const QString& txtLinea, const QString& txtDescripcion)
{
    // Checked before the mode is looked at, since all three statements need the number.
    const std::optional<qint64> numero = LeerEntero(txtLinea);
    if (!numero) {
        // The number could not be proposed (its query failed).
        MsgInfo(kMsgLineaNoValida);
        return false;
    }
    const QString texto = TextoGuardar(txtDescripcion.trimmed());
    bool ok = false;
    switch (iEditar) {
    case kModoNuevo: {
        // The count and the insert share one transaction, and each return before Confirmar leaves
        // it unconfirmed.
        TransaccionLocal transaccion;
        if (!transaccion.Iniciar())
            return false;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContar, {*numero}, rs))
            return false;
        if (rs.Campo(0).toLongLong() > 0) {
            MsgInfo(kMsgLineaExiste + QString::number(*numero) + QStringLiteral("."));
            return false;
        }
        // The order of the && matters: Confirmar runs only after a successful insert, and ok is
        // true only once the commit has succeeded too.
        ok = DBAdmin().EjecutarSentencia(CnnLocal(), kSqlInsertar, {*numero, texto}, true) && transaccion.Confirmar();
        break;
    }
    case kModoEditar:
        // A single statement, done whole or not at all, so no transaction is opened here or for
        // the delete.
        ok = DBAdmin().EjecutarSentencia(CnnLocal(), kSqlActualizar, {texto, *numero}, true);
        break;
    case kModoBorrar:
        ok = DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {*numero}, true);
        break;
    // An unknown mode writes nothing and leaves the printing's header as it is.
    default:
        return false;
    }
    // A failure to reload does not change the result: the line is already stored by then.
    if (ok)
        RefrescarCabeceraImpresion();
    return ok;
}

void RefrescarCabeceraImpresion()
{
    clsRecordset rs;
    // When the count fails, the header in memory stays as it was.
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlTotal, rs))
        return;
    // The empty table is settled here by clearing the list; CargarCabeceraImpresion is called only
    // when there are rows to load.
    if (rs.Campo(0).toLongLong() == 0)
        Estado().paCabeceraImpresion.clear();
    else
        CargarCabeceraImpresion();
}

} // namespace teskpos
