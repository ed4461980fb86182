/*
 * Turns what the cashier typed, or a request for the latest document, into queries on the local
 * database and returns the rows as a list of documents. The document rows are read through
 * Consultar, which binds the values, runs the SQL and passes the result to Documentos. A failed
 * query comes back as std::nullopt and a query without rows as an empty list, so a caller can tell
 * the two apart. The searches for the latest document take two steps: first the largest operation
 * code, then the data of that code. No state is kept between calls.
 */
#include "reprint_void/busqueda_documento.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "core/valores.h"

namespace teskpos {

namespace {

// Both conditions start with a blank because they are joined straight after a keyword (AND or
// WHERE) that has no blank behind it.
const QString kDocumentosVenta = QStringLiteral(" cDocTipo IN ('01', '02') ");
const QString kDocumentosParalela = QStringLiteral(" cDocTipo IN ('10', '11', '12', '13', '14') ");

// The latest sale document: the largest code of each kind, each read from the end
// of its range of the index on (cDocTipo, cOperCode), whatever the size of the
// history. The numbering's placeholders (cOperTipo 0) are no documents.
const QString kSqlUltimaVenta = QStringLiteral(
    "SELECT MAX(IFNULL((SELECT cOperCode FROM Operacion INDEXED BY ixOperacion_DocTipoOper"
    " WHERE cDocTipo = '01' AND cOperTipo <> 0 ORDER BY cOperCode DESC LIMIT 1), 0),"
    " IFNULL((SELECT cOperCode FROM Operacion INDEXED BY ixOperacion_DocTipoOper"
    " WHERE cDocTipo = '02' AND cOperTipo <> 0 ORDER BY cOperCode DESC LIMIT 1), 0)) AS maximo");

// Columns are read by name, so their order in a SELECT does not matter. Of the queries that end
// here, only the one in Busca_operacion selects IdLocal.
std::vector<DocumentoEncontrado> Documentos(const clsRecordset& rs)
{
    std::vector<DocumentoEncontrado> lista;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        DocumentoEncontrado d;
        d.cDocTipo = NuloACadena(rs.Valor(i, QStringLiteral("cDocTipo")));
        d.cDocSerie = NuloACadena(rs.Valor(i, QStringLiteral("cDocSerie")));
        d.cDocCodigo = Entero(rs.Valor(i, QStringLiteral("cDocCodigo")));
        d.cOperCode = Entero(rs.Valor(i, QStringLiteral("cOperCode")));
        d.IdLocal = NuloACadena(rs.Valor(i, QStringLiteral("IdLocal")));
        lista.push_back(d);
    }
    return lista;
}

DocumentosEncontrados Consultar(const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        return std::nullopt;
    return Documentos(rs);
}

} // namespace

DocumentosEncontrados BuscarDocumento(VentanaBusqueda ventana, bool bParalela, const FiltroDocumento& filtro)
{
    // The text and the values grow together: each ? added to condicion needs its value appended in
    // the same step, series before number, because the values are bound by position.
    QString condicion;
    QVariantList valores;
    const QString serie = filtro.sSerie.trimmed();
    if (!serie.isEmpty()) {
        condicion += QStringLiteral(" AND cDocSerie LIKE ?");
        valores << serie;
    }
    // A blank number box adds no condition; with the series blank too, the search lists every
    // document the window may look at. A box holding 123 adds cDocCodigo = 123, bound as an
    // integer.
    if (!filtro.sNumero.trimmed().isEmpty()) {
        formato::ReglaNumero regla;
        regla.bDecimales = false;
        regla.bMiles = false;
        regla.nMaximo = 2147483647.0;
        const std::optional<double> numero = formato::LeerNumero(filtro.sNumero, regla);
        if (!numero) {
            Dialogos().Mensaje(kMensajeNumeroDocumento, IconoMensaje::Ninguno);
            return std::nullopt;
        }
        condicion += QStringLiteral(" AND cDocCodigo = ?");
        valores << static_cast<qint64>(*numero);
    }

    // DISTINCT folds rows that agree in all four columns, so an operation stored as several rows
    // is listed once.
    QString sql = QStringLiteral("SELECT DISTINCT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM ");
    if (!bParalela) {
        sql += QStringLiteral("Operacion WHERE cOperFlagAnula = 0 AND cOperTipo <> 0 AND") + kDocumentosVenta;
        if (ventana == VentanaBusqueda::Anulacion)
            sql += QStringLiteral(" AND cOperFlagAbierto = 1 ");
    } else {
        sql += QStringLiteral("OperacionParalela WHERE") + kDocumentosParalela;
        // The brackets around the OR must stay: the series and number conditions are appended with
        // AND, which binds tighter, and would otherwise apply to the cEstado side only.
        sql += ventana == VentanaBusqueda::Anulacion ? QStringLiteral(" AND (cOperFlagAbierto = 1 OR cEstado = '1') ")
                                                      : QStringLiteral(" AND cEstado = '1' ");
    }
    sql += condicion + QStringLiteral(" ORDER BY cOperCode");
    return Consultar(sql, valores);
}

DocumentosEncontrados Busca_operacion(VentanaBusqueda ventana)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlUltimaVenta, rs))
        return std::nullopt;
    // If the last '01' document has code 120 and the last '02' has 135, this is 135. A kind
    // without documents counts as 0, so 0 means there is no sale at all.
    const qint64 codigo = rs.Vacio() ? 0 : Entero(rs[QStringLiteral("maximo")]);
    if (codigo <= 0)
        return std::vector<DocumentoEncontrado>{};
    if (ventana == VentanaBusqueda::Anulacion) {
        // The mirror rows of the open period that point at it: it has been voided.
        if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                        QStringLiteral("SELECT COUNT(*) AS nulo FROM Operacion WHERE cOperFlagAnula = 1"
                                                       " AND cOperFlagAbierto = 1 AND cOperCodeAnula = ?"
                                                       " AND IFNULL(cDocTipo, '') = ''"),
                                        {codigo}, rs))
            return std::nullopt;
        // A COUNT without GROUP BY gives one row even when nothing matches, so the row is read
        // without testing for an empty result.
        if (Entero(rs[QStringLiteral("nulo")]) != 0)
            return std::vector<DocumentoEncontrado>{};
    }
    // Of several rows with this code, the one with the lowest cOperID stands for the document.
    DocumentosEncontrados r = Consultar(QStringLiteral("SELECT cDocTipo, cDocSerie, cDocCodigo, cOperCode, IdLocal FROM Operacion"
                                                   " WHERE cOperCode = ? AND cOperTipo <> 0 AND") + kDocumentosVenta
                                        + QStringLiteral(" ORDER BY cOperID LIMIT 1"),
                                    {codigo});
    return r;
}

DocumentosEncontrados Busca_operparalela()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela"
                                                   " WHERE (cOperCodeAnul = 0 OR cOperTipo = 3) AND cEstado = '1'"),
                                    rs))
        return std::nullopt;
    const qint64 codigo = rs.Vacio() ? 0 : Entero(rs[QStringLiteral("maximo")]);
    if (codigo <= 0)
        return std::vector<DocumentoEncontrado>{};
    // The code is the only condition of this second step, so every row that shares it is returned.
    return Consultar(QStringLiteral("SELECT cOperCode, cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela"
                                    " WHERE cOperCode = ?"),
                     {codigo});
}

} // namespace teskpos
