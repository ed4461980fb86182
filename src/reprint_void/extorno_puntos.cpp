/*
 * Takes back the loyalty points a document gave its customer, as a job that is stored first and
 * can be run again. RegistrarExtornoPuntos stores the request as JSON under a key;
 * CompletarExtornoPuntos then runs the job of that key and tells the cashier how it went. The job
 * itself goes through EjecutarExtornoPuntos to ExtornarPuntos, which does the work in one
 * transaction on the customer database. There a row in Extorno_Punto marks the document as done
 * for that customer and site, and a later run that finds it takes nothing more. Accruals still
 * waiting in the local database are handled apart, by QuitarAcumulacionesEnCola.
 */
#include "reprint_void/extorno_puntos.h"

#include <QJsonObject>
#include <optional>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/transaccion_trabajo.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kSqlRegla = QStringLiteral("SELECT nImpoMaxi, nPuntImpo, nPuntCant FROM Regla_Punto LIMIT 1");
// There is no WHERE: the values go into every row of the local table, and an empty table stays
// empty.
const QString kSqlCopiarRegla = QStringLiteral(" UPDATE Regla_Punto SET nImpoMaxi = ?, nPuntImpo = ?, nPuntCant = ?");
// This and the other queries that find the customer must select the code first and the site
// second, as ExtornarPuntos reads both by position.
const QString kSqlTitularEnLocal =
    QStringLiteral("SELECT cClieCode, IdLocal FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?");
const QString kSqlTitulares = QStringLiteral("SELECT cClieCode, IdLocal FROM Tarjeta WHERE nTarjNumb = ? ORDER BY IdLocal");
// Of several holders of a card, those holding the document's accrual.
const QString kSqlTitularesDelDocumento = QStringLiteral(
    "SELECT DISTINCT t.cClieCode, t.IdLocal FROM Tarjeta t JOIN Acumulacion_Punto a"
    "    ON a.cClieCode = t.cClieCode AND a.IdLocal = t.IdLocal"
    " WHERE t.nTarjNumb = ? AND a.cDocTipo = ? AND a.cDocSerie = ? AND a.cDocCodigo = ?");
const QString kSqlCliente = QStringLiteral("SELECT cClieCode, IdLocal FROM Cliente WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlBloquear = QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = ? AND IdLocal = ? FOR UPDATE");
const QString kSqlHecho = QStringLiteral(
    "SELECT nPuntCant FROM Extorno_Punto"
    " WHERE cClieCode = ? AND IdLocal = ? AND cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?");
// The document's accruals, with the points they credited.
const QString kSqlBorrarAcumulaciones = QStringLiteral(
    "DELETE FROM Acumulacion_Punto"
    " WHERE cClieCode = ? AND IdLocal = ? AND cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?"
    " RETURNING nPuntCant");
// The subtraction is done by the database on the stored balance, so no balance read earlier is
// written back.
const QString kSqlRestar = QStringLiteral("UPDATE Cliente SET nPuntCant = nPuntCant - ? WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlAnotar = QStringLiteral(
    "INSERT INTO Extorno_Punto (cClieCode, IdLocal, cDocTipo, cDocSerie, cDocCodigo, nPuntCant)"
    " VALUES (?, ?, ?, ?, ?, ?)");

// A number the customer database keys by (a site, a customer code); std::nullopt
// for a text that is not one.
std::optional<qint64> Numero(const QString& texto)
{
    // " 12 " gives 12, while "" and "12A" give std::nullopt. "0" is a number like any other here.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Keeps the customer code already in r and adds the reason. Only a Reintentar result asks for
// another run.
ResultadoExtorno NoHecho(ResultadoExtorno r, const EjecucionTrabajo& fallo)
{
    r.sMotivo = fallo.motivo;
    r.bReintentar = fallo.resultado == ResultadoTrabajo::Reintentar;
    return r;
}

// The keys must match those in DeJson, and "cliente" is also read by CompletarExtornoPuntos. Jobs
// already stored carry these names, so renaming one would leave its field blank when they run. The
// document number travels as text, which keeps every digit; a JSON number held as a double is
// exact only up to 2^53.
QJsonObject AJson(const ExtornoPuntos& e)
{
    return {{QStringLiteral("tarjeta"), e.sTarjeta},
            {QStringLiteral("cliente"), e.cClieCode},
            {QStringLiteral("local"), e.sIdLocal},
            {QStringLiteral("tipo"), e.documento.cDocTipo},
            {QStringLiteral("serie"), e.documento.cDocSerie},
            {QStringLiteral("numero"), QString::number(e.documento.cDocCodigo)},
            {QStringLiteral("total"), e.nTotal}};
}

// A missing key raises no error: it gives an empty text, or 0 for the numbers.
ExtornoPuntos DeJson(const QJsonObject& o)
{
    ExtornoPuntos e;
    e.sTarjeta = o.value(QStringLiteral("tarjeta")).toString();
    e.cClieCode = o.value(QStringLiteral("cliente")).toString();
    e.sIdLocal = o.value(QStringLiteral("local")).toString();
    e.documento.cDocTipo = o.value(QStringLiteral("tipo")).toString();
    e.documento.cDocSerie = o.value(QStringLiteral("serie")).toString();
    e.documento.cDocCodigo = o.value(QStringLiteral("numero")).toString().toLongLong();
    e.nTotal = o.value(QStringLiteral("total")).toDouble();
    return e;
}

} // namespace

// The code comes last on purpose of use: CompletarExtornoPuntos calls this with an empty code to
// get the common beginning and recognise messages built here.
QString MensajeExtornoFallido(const QString& cClieCode)
{
    return QStringLiteral("No se logró Extornar los puntos acumulados del cliente Cod:") + cClieCode;
}

QString MensajeTarjetaNoRegistrada(const QString& tarjeta, const QString& idLocal)
{
    // The code shown is 0 because no customer was found. Card 123 and site 5 end in "La tarjeta
    // 123 no está registrada en el local 5."; with a blank site the text stops after "registrada".
    QString texto = MensajeExtornoFallido(QStringLiteral("0")) + QStringLiteral("\nLa tarjeta ") + tarjeta
                    + QStringLiteral(" no está registrada");
    if (!idLocal.trimmed().isEmpty())
        texto += QStringLiteral(" en el local ") + idLocal.trimmed();
    return texto + QLatin1Char('.');
}

ResultadoExtorno ExtornarPuntos(const ExtornoPuntos& e)
{
    ResultadoExtorno r;
    r.cClieCode = e.cClieCode.trimmed().isEmpty() ? QStringLiteral("0") : e.cClieCode.trimmed();
    // Asked before a transaction is opened. A database out of reach is a passing state, so the job
    // is to be tried again.
    if (AlcanceServidor(Servidor::Cliente) != Alcance::Disponible) {
        r.sMotivo = MotivoServidor(Servidor::Cliente);
        r.bReintentar = true;
        return r;
    }
    const DocumentoTransaccion& doc = e.documento;
    TransaccionTrabajo tx(Servidor::Cliente);
    // One list receives the rows of each query in turn, so whatever is needed later (the rule, the
    // customer, the site) is copied out before the next one runs.
    QList<QVariantList> filas;
    if (!tx.Iniciar() || !tx.Ejecutar(kSqlRegla, {}, &filas))
        return NoHecho(r, tx.Fallo());
    // The rule is copied, not used: what is taken back is what was credited.
    const std::optional<QVariantList> regla = filas.isEmpty() ? std::nullopt : std::optional<QVariantList>(filas.first());

    // The customer: at the site given, or the card's only holder (of several, the
    // one holding the document's accrual).
    const std::optional<qint64> sitio = Numero(e.sIdLocal);
    const QString tarjeta = e.sTarjeta.trimmed();
    // The card takes precedence over the customer code, and the code is used only together with a
    // site. For a card held at sites 3 and 5 with no site given, the second query keeps site 5 if
    // the document's accrual is there.
    bool leido = false;
    if (!tarjeta.isEmpty() && sitio)
        leido = tx.Ejecutar(kSqlTitularEnLocal, {tarjeta, *sitio}, &filas);
    else if (!tarjeta.isEmpty())
        leido = tx.Ejecutar(kSqlTitulares, {tarjeta}, &filas)
                && (filas.size() < 2
                    || tx.Ejecutar(kSqlTitularesDelDocumento, {tarjeta, doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo}, &filas));
    else if (const std::optional<qint64> cliente = Numero(e.cClieCode); cliente && sitio)
        leido = tx.Ejecutar(kSqlCliente, {*cliente, *sitio}, &filas);
    else {
        // Without a card or a usable code and site there is no one to look up. The list still
        // holds the rule row read above, which would otherwise be taken for a customer.
        filas.clear();
        leido = true;
    }
    if (!leido)
        return NoHecho(r, tx.Fallo());
    if (filas.isEmpty()) {
        // Nobody at that site holds the card: there is nothing to take back.
        r.bExtornado = true;
        // A reason next to bExtornado means finished, but with something to tell: the job is not
        // repeated and the text is still logged and shown.
        r.sMotivo = tarjeta.isEmpty() ? MensajeExtornoFallido(r.cClieCode) + QStringLiteral("\nEl cliente no está registrado en el local ")
                                            + e.sIdLocal.trimmed() + QLatin1Char('.')
                                      : MensajeTarjetaNoRegistrada(tarjeta, e.sIdLocal);
        tx.Confirmar();
        return r;
    }
    // No holder is picked among several, since the points could come off another customer's
    // balance. Only reads have run up to here.
    if (filas.size() > 1) {
        r.sMotivo = MensajeExtornoFallido(r.cClieCode) + QStringLiteral("\nLa tarjeta ") + tarjeta
                    + QStringLiteral(" está registrada en varios locales y el documento no dice en cuál.");
        return r;
    }
    const QVariant cliente = filas.first().value(0);
    const QVariant local = filas.first().value(1);
    r.cClieCode = cliente.toString();
    // The order follows the placeholders of kSqlHecho and kSqlBorrarAcumulaciones, and the first
    // five of kSqlAnotar, which gets the points as its sixth value.
    const QVariantList clave{cliente, local, doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo};
    // The customer's row is locked before anything is changed, so from here on two runs for the
    // same customer go one after the other. The balance it returns is not used.
    if (!tx.Ejecutar(kSqlBloquear, {cliente, local}) || !tx.Ejecutar(kSqlHecho, clave, &filas))
        return NoHecho(r, tx.Fallo());
    if (!filas.isEmpty()) {
        // Taken back before: nothing more.
        r.bExtornado = tx.Confirmar();
        return r.bExtornado ? r : NoHecho(r, tx.Fallo());
    }
    // The points the document's accruals credited, taken back with them.
    if (!tx.Ejecutar(kSqlBorrarAcumulaciones, clave, &filas))
        return NoHecho(r, tx.Fallo());
    // Accruals of 30 and 12 points give 42 to subtract and record. Without accruals the sum is 0,
    // and a record of 0 is still written, so a later run stops at kSqlHecho.
    qint64 puntos = 0;
    for (const QVariantList& fila : std::as_const(filas))
        puntos += fila.value(0).toLongLong();
    if (!tx.Ejecutar(kSqlRestar, {puntos, cliente, local}) || !tx.Ejecutar(kSqlAnotar, clave + QVariantList{puntos})
        || !tx.Confirmar())
        return NoHecho(r, tx.Fallo());
    // Set only after the commit. The copy of the rule below goes to the local database, outside
    // the transaction, and its outcome does not change the result.
    r.bExtornado = true;
    r.nPuntos = puntos;
    // The customer database's rule is the local copy now.
    if (regla)
        DBAdmin().EjecutarSentencia(CnnLocal(), kSqlCopiarRegla, {regla->value(0), regla->value(1), regla->value(2)}, false);
    return r;
}

bool RegistrarExtornoPuntos(const QString& clave, const ExtornoPuntos& e)
{
    return RegistrarTrabajoPendiente(kTrabajoExtornoPuntos, clave, AJson(e));
}

EjecucionTrabajo EjecutarExtornoPuntos(const TrabajoPendiente& t)
{
    const ResultadoExtorno r = ExtornarPuntos(DeJson(t.datos));
    // The reason is passed on even when the job is done, because CompletarExtornoPuntos shows it.
    if (r.bExtornado) {
        if (!r.sMotivo.isEmpty())
            GrabarLog(r.sMotivo);
        return {ResultadoTrabajo::Hecho, r.sMotivo};
    }
    return {r.bReintentar ? ResultadoTrabajo::Reintentar : ResultadoTrabajo::Fallido, r.sMotivo};
}

ResultadoTrabajo CompletarExtornoPuntos(const QString& clave)
{
    // Looked up before the job runs, so that the customer code for a failure message is at hand
    // whatever becomes of the stored job.
    const std::optional<TrabajoPendiente> t = BuscarTrabajoPendiente(kTrabajoExtornoPuntos, clave).trabajo;
    const EjecucionTrabajo r = CompletarTrabajoPendiente(kTrabajoExtornoPuntos, clave);
    if (r.resultado == ResultadoTrabajo::Hecho) {
        // Done; a card no site holds is said.
        if (!r.motivo.isEmpty())
            Dialogos().Mensaje(r.motivo, IconoMensaje::Ninguno);
        return r.resultado;
    }
    const QString cliente = t && !t->datos.value(QStringLiteral("cliente")).toString().trimmed().isEmpty()
                                ? t->datos.value(QStringLiteral("cliente")).toString().trimmed()
                                : QStringLiteral("0");
    QString texto = MensajeExtornoFallido(cliente);
    // A reason that already opens with the standard sentence replaces the text, so the sentence is
    // not shown twice; another reason goes on a line below it. When the job is to be retried, its
    // reason is left out.
    if (r.resultado == ResultadoTrabajo::Fallido && !r.motivo.isEmpty())
        texto = r.motivo.startsWith(MensajeExtornoFallido(QString())) ? r.motivo : texto + QLatin1Char('\n') + r.motivo;
    Dialogos().Mensaje(texto + QLatin1Char('\n') + kMensajeExtornoPendiente, IconoMensaje::Ninguno);
    return r.resultado;
}

// Only rows with cSincroFlag 0 change, so a second call for the same document finds nothing to do.
bool QuitarAcumulacionesEnCola(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento)
{
    // Kept, never to be sent: the reprint still prints what the ticket printed.
    QString sql = QStringLiteral(
        "UPDATE Acumulacion_Punto SET cSincroFlag = 2 WHERE cSincroFlag = 0 AND nTarjNumb = ? AND cDocTipo = ?"
        " AND cDocSerie = ? AND cDocCodigo = ?");
    QVariantList valores{tarjeta.trimmed(), documento.cDocTipo, documento.cDocSerie, documento.cDocCodigo};
    // With a blank site the rows of every site match. The extra condition goes last in the text,
    // and its value last in the list.
    if (!nIdLocal.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND IdLocal = ?");
        valores << nIdLocal.trimmed();
    }
    return DBAdmin().EjecutarSentencia(CnnLocal(), sql, valores, true);
}

} // namespace teskpos
