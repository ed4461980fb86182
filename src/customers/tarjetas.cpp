/*
 * Reads and updates the Tarjeta rows of one customer at one site, and takes the cashier through
 * the cards that are due. LlenarTarjetas drives most of it: it reads the cards, carries out each
 * answer at once as a renewal or a deactivation, then reads again so that the rows it returns show
 * what was stored. CambiarEstadoTarjeta stands apart from that path and asks nothing. Placeholders
 * are positional, so each value list must follow the order of its statement.
 */
#include "customers/tarjetas.h"

#include <QVariant>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/transaccion_servidor.h"
#include "customers/clientes.h"

namespace teskpos {

namespace {

const QString kSqlTarjetas = QStringLiteral(
    "SELECT * FROM Tarjeta WHERE cClieCode = ? AND IdLocal = ? ORDER BY dEmisDate, nTarjNumb");
const QString kSqlRenovar = QStringLiteral(
    "UPDATE Tarjeta SET cTarjActi = 1, dEmisDate = ?, dUltOper = ?, nUltOper = 1, sUserDesc = ?, bFlagSincro = 0 "
    "WHERE cClieCode = ? AND IdLocal = ? AND nTarjNumb = ?");
// Counts from the stored dEmisDate, so it has to run after kSqlRenovar has written the new one;
// run first, it would extend the old emission. A card emitted on 15/03/2024 expires on 14/03/2025.
const QString kSqlCaducidad = QStringLiteral(
    "UPDATE Tarjeta SET dCaduDate = dEmisDate + interval '1 year' - interval '1 day', bFlagSincro = 0, dUltOper = ? "
    "WHERE cClieCode = ? AND IdLocal = ? AND nTarjNumb = ?");
const QString kSqlDesactivar = QStringLiteral(
    "UPDATE Tarjeta SET cTarjActi = 0, dUltOper = ?, nUltOper = 0, sUserDesc = ?, bFlagSincro = 0 "
    "WHERE cClieCode = ? AND IdLocal = ? AND nTarjNumb = ?");
const QString kSqlDesactivarTodas = QStringLiteral(
    "UPDATE Tarjeta SET cTarjActi = 0, bFlagSincro = 0, dUltOper = ? WHERE cClieCode = ? AND IdLocal = ?");
// Takes number, site and customer, the reverse of the order Clave gives, so its values are listed
// by hand. Both sides are trimmed, so padding around the number does not prevent a match.
const QString kSqlEstadoTarjeta = QStringLiteral(
    "UPDATE Tarjeta SET cTarjActi = ?, bFlagSincro = 0, dUltOper = ? "
    "WHERE trim(nTarjNumb) = trim(?) AND IdLocal = ? AND cClieCode = ?");

QString Momento()
{
    return AhoraClientes().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TextoFecha(const QVariant& valor, const QString& patron)
{
    // A card without a date gets empty text here, which the list can show as a blank cell.
    if (!valor.isValid() || valor.isNull())
        return {};
    return formato::FormatoFecha(valor.toDateTime(), patron);
}

// The site and the customer of a card statement.
QVariantList Clave(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb)
{
    // Customer, site, number: the order in which the renewal, expiry and deactivation statements
    // end, after their SET values.
    return {formato::Val(sCodigo), nIdLocal, nTarjNumb.trimmed()};
}

} // namespace

std::optional<std::vector<TarjetaCliente>> LeerTarjetasCliente(const QString& sCodigo, int nIdLocal,
                                                               const QDate& hoy)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlTarjetas, {formato::Val(sCodigo), nIdLocal},
                                    rs))
        return std::nullopt;
    std::vector<TarjetaCliente> tarjetas;
    // Compared with midnight, a card stays good through its whole expiry day: with hoy 14/03/2025,
    // an expiry of 14/03/2025 00:00 is not before the limit, one of 13/03/2025 23:59 is.
    const QDateTime inicioDeHoy(hoy, QTime(0, 0));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        TarjetaCliente t;
        t.nTarjNumb = NuloACadena(rs[QStringLiteral("nTarjNumb")]);
        t.dEmisDate = TextoFecha(rs[QStringLiteral("dEmisDate")], QStringLiteral("dd/mm/yyyy hh:mm"));
        t.dCaduDate = TextoFecha(rs[QStringLiteral("dCaduDate")], QStringLiteral("dd/mm/yyyy"));
        t.sUserDesc = NuloACadena(rs[QStringLiteral("sUserDesc")]);
        t.dUltOper = TextoFecha(rs[QStringLiteral("dUltOper")], QStringLiteral("dd/mm/yyyy hh:mm"));
        const QString estado = NuloACadena(rs[QStringLiteral("cTarjActi")]);
        t.bActiva = !estado.isEmpty() && formato::Val(estado) == 1;
        const QVariant caducidad = rs[QStringLiteral("dCaduDate")];
        const bool inactiva = estado.isEmpty() || formato::Val(estado) == 0;
        t.bVencida = inactiva || caducidad.isNull() || caducidad.toDateTime() < inicioDeHoy;
        tarjetas.push_back(t);
    }
    return tarjetas;
}

bool RenovarTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb)
{
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    // Declared ahead of the transaction and therefore destroyed after it; swapping the two would
    // end the deferral of dialogs while the transaction object still exists.
    DialogosDiferidos diferidos;
    TransaccionEnServidor transaccion(cnn, AvisoTransaccion::ComoSentencia);
    if (!transaccion.Iniciar())
        return false;
    // One reading of the clock for both statements.
    const QString ahora = Momento();
    QVariantList valores{ahora, ahora, TextoServidor(Estado().psUsuario)};
    // Appends the three key values one by one, not as a nested list, which makes six values for
    // the six placeholders.
    valores << Clave(sCodigo, nIdLocal, nTarjNumb);
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlRenovar, valores, true))
        return false;
    valores = QVariantList{ahora};
    valores << Clave(sCodigo, nIdLocal, nTarjNumb);
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlCaducidad, valores, true))
        return false;
    return transaccion.Confirmar();
}

bool DesactivarTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb)
{
    QVariantList valores{Momento(), TextoServidor(Estado().psUsuario)};
    valores << Clave(sCodigo, nIdLocal, nTarjNumb);
    return DBAdmin().EjecutarSentencia(CnnServidor(Servidor::Cliente), kSqlDesactivar, valores, true);
}

bool CambiarEstadoTarjeta(const QString& sCodigo, int nIdLocal, const QString& nTarjNumb, bool bActivar)
{
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    DialogosDiferidos diferidos;
    TransaccionEnServidor transaccion(cnn, AvisoTransaccion::ComoSentencia);
    if (!transaccion.Iniciar())
        return false;
    // Clearing comes first because it also covers the chosen card; in the other order the card
    // would end inactive. With A active and B inactive, activating B sets both to 0 and then B to
    // 1. A deactivation skips this step and leaves the other cards as they are.
    if (bActivar
        && !DBAdmin().EjecutarSentencia(cnn, kSqlDesactivarTodas, {Momento(), formato::Val(sCodigo), nIdLocal}, true))
        return false;
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlEstadoTarjeta,
                                     {bActivar ? 1 : 0, Momento(), nTarjNumb, nIdLocal, formato::Val(sCodigo)}, true))
        return false;
    return transaccion.Confirmar();
}

LlenadoTarjetas LlenarTarjetas(const QString& sCodigo, int nIdLocal, bool bRenovando, QString& captionRenovar,
                               const QDate& hoy)
{
    LlenadoTarjetas llenado;
    const std::optional<std::vector<TarjetaCliente>> leidas = LeerTarjetasCliente(sCodigo, nIdLocal, hoy);
    // Here bLeida is still false, which tells a failed reading from a failed statement further
    // down; both leave the list as SinCambio.
    if (!leidas)
        return llenado;
    llenado.bLeida = true;
    llenado.bSinTarjetas = leidas->empty();

    // The expiry check, card by card, on the values read before any answer.
    for (const TarjetaCliente& t : *leidas) {
        if (t.bVencida) {
            if (Dialogos().PreguntaSiNo(kMsgTarjetaCaducada, kTituloAdvertencia, IconoMensaje::Pregunta,
                                        RespuestaDefecto::Si)) {
                if (!RenovarTarjeta(sCodigo, nIdLocal, t.nTarjNumb))
                    return llenado;
                // This also affects the cards still to come: during a fill asked for by the renew
                // button, a later card that is not due now reaches the deactivation question.
                captionRenovar = kCaptionDesactivar;
            } else if (!DesactivarTarjeta(sCodigo, nIdLocal, t.nTarjNumb)) {
                return llenado;
            }
        } else if (captionRenovar == kCaptionDesactivar && bRenovando) {
            if (Dialogos().PreguntaSiNo(kMsgDesactivarTarjeta, kTituloAdvertencia, IconoMensaje::Pregunta,
                                        RespuestaDefecto::Si)
                && !DesactivarTarjeta(sCodigo, nIdLocal, t.nTarjNumb))
                return llenado;
        }
    }

    // From here a failed second reading empties the list, since the old rows may no longer match
    // the states just written.
    llenado.lista = LlenadoTarjetas::Lista::Vaciar;
    const std::optional<std::vector<TarjetaCliente>> nuevas = LeerTarjetasCliente(sCodigo, nIdLocal, hoy);
    if (!nuevas)
        return llenado;
    llenado.lista = LlenadoTarjetas::Lista::Reemplazar;
    llenado.filas = *nuevas;
    // Each row overwrites the caption, so the last one, the newest emission, decides it; with no
    // rows the caption keeps its value.
    for (const TarjetaCliente& t : llenado.filas)
        captionRenovar = t.bActiva ? kCaptionDesactivar : kCaptionRenovar;
    return llenado;
}

} // namespace teskpos
