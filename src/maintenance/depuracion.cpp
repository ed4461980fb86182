/*
 * Builds the purge as a list of SQL steps and runs them in one local transaction. DepurarTablas
 * first turns the chosen days into two bound texts and, if asked, fetches the articles; then it
 * deletes, counts what is left of the range by reason, writes the products and commits. Range and
 * clean-up conditions are joined as text, the latter taken from sincro, so deleting and counting
 * rest on the same source. MensajeDepuracion turns the resulting counts into the text for the
 * user.
 */
#include "maintenance/depuracion.h"

#include <QStringList>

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
    // The column is needed twice, once in front and once for %1: "dCanjDate" gives "dCanjDate >= ?
    // AND dCanjDate < ?". The two marks take the first day and the day after the last, in that
    // order.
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
    // The clean-up condition must bring no marks of its own, because the steps bind only the two
    // values of the range.
    return QStringLiteral(" WHERE ") + Rango(QStringLiteral("dOperFech")) + QStringLiteral(" AND ")
           + sincro::CondicionDepurableOperacion();
}

// Why a row of the range stays, as a number per row: 0 open, 1 not yet on the
// back office, 2 still needed on the desk.
QString Motivo(const QString& enviada)
{
    // Being closed is tested first, so an open row gives 0 whether it was sent or not; `enviada`
    // only parts the closed ones into 1 and 2.
    return QStringLiteral("CASE WHEN ") + sincro::CondicionCerrada() + QStringLiteral(" THEN CASE WHEN ") + enviada
           + QStringLiteral(" THEN 2 ELSE 1 END ELSE 0 END");
}

// Adds the rows of the range still there, by reason, to `r`. A parallel operation
// counts with its product lines.
bool ContarConservados(const QVariantList& rango, ResultadoDepuracion& r)
{
    const QString kRangoOperacion = QStringLiteral(" WHERE ") + Rango(QStringLiteral("dOperFech"));
    // GROUP BY 1 groups by the first column, the reason. In the second query a parallel operation
    // with 3 product lines adds 4, one for itself and one for each line.
    const QString consultas[] = {
        QStringLiteral("SELECT ") + Motivo(sincro::CondicionEnviadaOperacion())
            + QStringLiteral(" AS motivo, COUNT(*) AS n FROM Operacion") + kRangoOperacion + QStringLiteral(" GROUP BY 1"),
        QStringLiteral("SELECT ") + Motivo(sincro::CondicionEnviadaParalela())
            + QStringLiteral(" AS motivo, SUM(1 + (SELECT COUNT(*) FROM OperacionParalelaProducto l"
                             " WHERE l.cOperCode = OperacionParalela.cOperCode)) AS n FROM OperacionParalela")
            + kRangoOperacion + QStringLiteral(" GROUP BY 1"),
    };
    for (const QString& sql : consultas) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rango, rs))
            return false;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            const int n = rs[QStringLiteral("n")].toInt();
            switch (rs[QStringLiteral("motivo")].toInt()) {
            // Added and not assigned, as both queries feed the same counters: 2 open operations
            // and an open parallel one with 3 lines make nAbiertos 6.
            case 0: r.nAbiertos += n; break;
            case 1: r.nSinEnviar += n; break;
            default: r.nEnUso += n; break;
            }
        }
    }
    return true;
}

QString Registros(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" registro") : QStringLiteral(" registros"));
}

} // namespace

QString MensajeDepuracion(const ResultadoDepuracion& r)
{
    // Leaving here when nothing was kept also ensures that at least one reason exists further
    // down, which takeLast needs. The options carried out are not mentioned in this short message.
    if (r.Conservados() == 0)
        return kMsgDepuracionExitosa;
    QStringList lineas;
    if (r.nEliminados == 0)
        lineas << QStringLiteral("No se eliminó ningún registro de ventas de los días elegidos.");
    else
        lineas << (r.nEliminados == 1 ? QStringLiteral("Se eliminó ") : QStringLiteral("Se eliminaron "))
                      + Registros(r.nEliminados) + QStringLiteral(" de ventas de los días elegidos.");
    QStringList motivos;
    if (r.nAbiertos > 0)
        motivos << QString::number(r.nAbiertos) + QStringLiteral(" de operaciones abiertas");
    if (r.nSinEnviar > 0)
        motivos << QString::number(r.nSinEnviar)
                       + (r.nSinEnviar == 1 ? QStringLiteral(" aún no enviado al servidor")
                                            : QStringLiteral(" aún no enviados al servidor"));
    if (r.nEnUso > 0)
        motivos << QString::number(r.nEnUso) + QStringLiteral(" que la caja todavía necesita");
    // The last reason is taken off so that "y" can stand before it and commas between the others:
    // "2 de operaciones abiertas, 1 aún no enviado al servidor y 3 que la caja todavía necesita".
    QString porque = motivos.takeLast();
    if (!motivos.isEmpty())
        porque = motivos.join(QStringLiteral(", ")) + QStringLiteral(" y ") + porque;
    lineas << (r.Conservados() == 1 ? QStringLiteral("Se conservó ") : QStringLiteral("Se conservaron "))
                  + Registros(r.Conservados()) + QStringLiteral(": ") + porque + QLatin1Char('.');
    if (r.bProductos)
        lineas << QStringLiteral("Se reprocesaron los artículos.");
    if (r.bTeclado)
        lineas << QStringLiteral("Se quitaron los productos de las teclas.");
    return lineas.join(QStringLiteral("\r\n"));
}

std::optional<ResultadoDepuracion> DepurarTablas(const OpcionesDepuracion& o)
{
    const QString desde = o.dFechaInicial.toString(QStringLiteral("yyyy-MM-dd"));
    // The day after the last one, as an excluded limit. For the 1st to the 31st of a month it is
    // the 1st of the next, and any time on the 31st still sorts below it; a limit on the 31st
    // itself would lose that day.
    const QString hasta = o.dFechaFinal.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QVariantList rango{desde, hasta};

    struct Paso {
        QString sql;
        QVariantList valores;
        bool bVentas = false; // its deleted rows count as sales rows of the range
    };
    const QString kCondicionParalela = CondicionParalela();
    const QString kCondicionOperacion = CondicionOperacion();
    // The order matters: the product lines are found through their parent rows in
    // OperacionParalela, so they must go first. Once the parents were deleted the subquery would
    // find nothing and the lines would stay behind.
    std::vector<Paso> pasos{
        {QStringLiteral("DELETE FROM OperacionParalelaProducto WHERE cOperCode IN (SELECT cOperCode FROM OperacionParalela")
             + kCondicionParalela + QStringLiteral(")"),
         rango, true},
        {QStringLiteral("DELETE FROM OperacionParalela") + kCondicionParalela, rango, true},
        {QStringLiteral("DELETE FROM Operacion") + kCondicionOperacion, rango, true},
        {QStringLiteral("DELETE FROM cuadre_caja WHERE ") + Rango(QStringLiteral("dCuadreFecha")), rango},
        {QStringLiteral("DELETE FROM canje_punto WHERE ") + Rango(QStringLiteral("dCanjDate")), rango},
        {QStringLiteral("DELETE FROM canje_ticket WHERE ") + Rango(QStringLiteral("dCanjDate")), rango},
    };
    // Covers the whole table whatever the range, hence no bound values.
    if (o.bTeclado)
        pasos.push_back({QStringLiteral("UPDATE configuracionTeclado SET cProdCode = 0"), {}});
    pasos.push_back({QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '1900-01-01'"), {}});

    // "Reprocesar Artículos": the back office's list is read whole before anything
    // is deleted; the products are replaced inside the purge's transaction.
    std::optional<ServiciosMant::EscribirProductos> productos;
    if (o.bProductos) {
        // The service is a function that may not be set; calling it unset would fail, so this is
        // tested first and the purge ends before it has touched anything.
        if (!ServiciosMantenimiento().LeerProductos) {
            MsgInfo(kMsgReprocesarSinSincronizacion);
            return std::nullopt;
        }
        // This only reads. What comes back is a function that writes the products later, so a slow
        // or failed read happens before the transaction begins.
        productos = ServiciosMantenimiento().LeerProductos(Estado().psAlmacen, true);
        if (!productos) {
            MsgInfo(kMsgReprocesarSinServidor);
            return std::nullopt;
        }
    }

    ResultadoDepuracion r;
    r.bTeclado = o.bTeclado;
    r.bProductos = o.bProductos;
    // From here on each return before Confirmar leaves the transaction unconfirmed, so a failure
    // at any step gives up the earlier ones too.
    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return std::nullopt;
    for (const Paso& paso : pasos) {
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), paso.sql, paso.valores, true))
            return std::nullopt;
        // Read straight after its own statement, before the next one runs. Only the three sales
        // steps count: a parallel operation with 3 lines adds 3 in the first step and 1 in the
        // second, the same measure ContarConservados uses.
        if (paso.bVentas)
            r.nEliminados += CnnLocal().FilasAfectadas();
    }
    // Must follow the deletes: it counts every row of the range still in the tables, and run
    // earlier it would report the deleted ones as kept.
    if (!ContarConservados(rango, r))
        return std::nullopt;
    // Calls the writing function obtained above, now inside the transaction, so a failed write
    // also undoes the deletes.
    if (productos && !(*productos)())
        return std::nullopt;
    // The counts are handed out only after the commit, so a caller holding a result knows that the
    // purge is stored.
    if (!transaccion.Confirmar())
        return std::nullopt;
    return r;
}

} // namespace teskpos
