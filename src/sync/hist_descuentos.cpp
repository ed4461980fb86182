/*
 * Inserts one Histdescuentos row into the local database with bound values and reports whether it
 * succeeded.
 */
#include "sync/hist_descuentos.h"

#include "core/estado.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

const QString kSqlInsertarHistDescuento =
    QStringLiteral("insert into Histdescuentos (fechahora,serie,nrodoc,codiprod,descuento,anulado) values(?,?,?,?,?,?)");

} // namespace

bool GrabarHistDescuento(clsConexion& local, const QVariant& fecha, const QString& serie, const QString& numero,
                         const QString& producto, const QVariant& descuento, const QString& anulado)
{
    // Values must keep the column order of the insert, one per "?"; the date is bound as text, the
    // discount as received.
    return DBAdmin().EjecutarSentencia(local, kSqlInsertarHistDescuento,
                                       {Texto(fecha), serie, numero, producto, descuento, anulado}, true);
}

} // namespace teskpos::sincro
