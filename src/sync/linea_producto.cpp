/*
 * Reads pairs of article code and line name from the logistics server in one join, then writes
 * each name to the local products with that code, inside one local transaction. An article whose
 * line code has no match in Linea is not in the join, so its products keep their name.
 */
#include "sync/linea_producto.h"

#include "core/estado.h"
#include "core/servidores.h"
#include "sync/valores.h"

namespace teskpos {

void ActualizarLineaProducto()
{
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*servidor,
                                    QStringLiteral(" SELECT A.cCodArtic, L.vDscLinea FROM Linea L, Articulo A"
                                                   " WHERE L.cCodLinea = A.cCodLinea"),
                                    rs))
        return;
    clsConexion& local = CnnLocal();
    // If the transaction does not open, the updates still run and the commit is skipped.
    const bool enTransaccion = local.BeginTrans();
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        DBAdmin().EjecutarSentencia(local, QStringLiteral(" UPDATE PRODUCTO SET sDescLinea = ? WHERE cProdCode = ?"),
                                    {sincro::Texto(rs[QStringLiteral("vDscLinea")]), EnteroTruncado(rs[QStringLiteral("cCodArtic")])},
                                    false);
    if (enTransaccion && !local.CommitTrans())
        local.RollbackTrans();
}

} // namespace teskpos
