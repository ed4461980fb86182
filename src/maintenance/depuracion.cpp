#include "maintenance/depuracion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/dialogos.h"
#include "maintenance/mantenimiento.h"
#include "maintenance/servicios_mantenimiento.h"
#include "maintenance/regla_depuracion.h"

namespace teskpos {

namespace {

// The range: from the start of the first day to the start of the day after the
// last one (dates are ISO texts, so text comparison is date order).
const QString kRango = QStringLiteral(" >= ? AND %1 < ?");

QString Rango(const QString& columna)
{
    return columna + kRango.arg(columna);
}

// Parallel operations and sale rows of the range that the synchronisation's
// clean-up rule lets go.
QString CondicionParalela()
{
    return QStringLiteral(" WHERE ") + Rango(QStringLiteral("dOperFech")) + QStringLiteral(" AND ")
           + sincro::CondicionDepurableParalela();
}
QString CondicionOperacion()
{
    return QStringLiteral(" WHERE ") + Rango(QStringLiteral("dOperFech")) + QStringLiteral(" AND ")
           + sincro::CondicionDepurableOperacion();
}

} // namespace

bool DepurarTablas(const OpcionesDepuracion& o)
{
    const QString desde = o.dFechaInicial.toString(QStringLiteral("yyyy-MM-dd"));
    const QString hasta = o.dFechaFinal.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QVariantList rango{desde, hasta};

    struct Paso {
        QString sql;
        QVariantList valores;
    };
    const QString kCondicionParalela = CondicionParalela();
    const QString kCondicionOperacion = CondicionOperacion();
    std::vector<Paso> pasos{
        {QStringLiteral("DELETE FROM OperacionParalelaProducto WHERE cOperCode IN (SELECT cOperCode FROM OperacionParalela")
             + kCondicionParalela + QStringLiteral(")"),
         rango},
        {QStringLiteral("DELETE FROM OperacionParalela") + kCondicionParalela, rango},
        {QStringLiteral("DELETE FROM Operacion") + kCondicionOperacion, rango},
        {QStringLiteral("DELETE FROM cuadre_caja WHERE ") + Rango(QStringLiteral("dCuadreFecha")), rango},
        {QStringLiteral("DELETE FROM canje_punto WHERE ") + Rango(QStringLiteral("dCanjDate")), rango},
        {QStringLiteral("DELETE FROM canje_ticket WHERE ") + Rango(QStringLiteral("dCanjDate")), rango},
    };
    if (o.bTeclado)
        pasos.push_back({QStringLiteral("UPDATE configuracionTeclado SET cProdCode = 0"), {}});
    pasos.push_back({QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '1900-01-01'"), {}});

    // "Reprocesar Artículos": the back office's list is read whole before anything
    // is deleted; the products are replaced inside the purge's transaction.
    std::optional<ServiciosMant::EscribirProductos> productos;
    if (o.bProductos) {
        if (!ServiciosMantenimiento().LeerProductos) {
            MsgInfo(kMsgReprocesarSinSincronizacion);
            return false;
        }
        productos = ServiciosMantenimiento().LeerProductos(Estado().psAlmacen, true);
        if (!productos) {
            MsgInfo(kMsgReprocesarSinServidor);
            return false;
        }
    }

    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return false;
    for (const Paso& paso : pasos)
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), paso.sql, paso.valores, true))
            return false;
    if (productos && !(*productos)())
        return false;
    return transaccion.Confirmar();
}

} // namespace teskpos
