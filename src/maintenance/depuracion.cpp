#include "maintenance/depuracion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "maintenance/mantenimiento.h"

namespace teskpos {

namespace {

// The range: from the start of the first day to the start of the day after the
// last one (dates are ISO texts, so text comparison is date order).
const QString kRango = QStringLiteral(" >= ? AND %1 < ?");

QString Rango(const QString& columna)
{
    return columna + kRango.arg(columna);
}

// Parallel operations that the back office holds and nothing here uses any more.
const QString kCondicionParalela = QStringLiteral(
    " WHERE ") + Rango(QStringLiteral("dOperFech")) + QStringLiteral(
    " AND cOperFlagAbierto = 0 AND cFlagSincronizacion = '1' AND COALESCE(cEstado, '') <> '1'"
    " AND cOperCode < (SELECT MAX(cOperCode) FROM OperacionParalela)");

// Sale rows of closed periods whose transaction has no sale line left to send.
const QString kCondicionOperacion = QStringLiteral(
    " WHERE ") + Rango(QStringLiteral("dOperFech")) + QStringLiteral(
    " AND cOperFlagAbierto = 0"
    " AND cOperCode < (SELECT MAX(cOperCode) FROM Operacion)"
    " AND cOperCode NOT IN (SELECT cOperCode FROM Operacion WHERE cOperCode IS NOT NULL"
    "   AND COALESCE(cProdCode, 0) <> 0 AND COALESCE(cOperTipo, 0) NOT IN (10, 11)"
    "   AND COALESCE(cFlagSincronizacion, '0') <> '1')");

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
    if (o.bProductos)
        pasos.push_back({QStringLiteral("DELETE FROM producto"), {}});
    pasos.push_back({QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '1900-01-01'"), {}});

    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return false;
    for (const Paso& paso : pasos)
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), paso.sql, paso.valores, true))
            return false;
    return transaccion.Confirmar();
}

} // namespace teskpos
