/*
 * Compares what the desk sold on one day, read from its local database, with what the back office
 * holds for the same day and series, and reports each difference through Reportar. Each check
 * starts from LeerSeries and ends without a word when there are no series, the back office cannot
 * be had or a query fails. The number check looks only at the back office, the product checks
 * compare one figure over all the series together, and the totals check goes series by series.
 * Reportar's result steers the two checks that loop: false ends the loop, true lets it go on to
 * the next series.
 */
#include "sync/reconciliacion.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/ini.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/valores.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

const QString kRemitentePorDefecto = QStringLiteral("soporte.cajas@teskpos.local");
const QString kDestinatariosPorDefecto = QStringLiteral("soporte.cajas@teskpos.local;administracion@teskpos.local");

// The bound values go in by position: sender, recipients, subject, body. It is run as a SELECT
// because the mail is sent by a function of the back office.
const QString kSqlCorreo = QStringLiteral("SELECT sp_send_cdosysmail(?, ?, ?, ?)");
// There is no column list, so the three values must keep the order of the table's columns: the day
// as yyyyMMdd, the subject, the body.
const QString kSqlRegistroError = QStringLiteral("INSERT INTO MsgErrorRegistroVentas VALUES (?, ?, ?)");
const QString kMensajeTotales =
    QStringLiteral("Error No cuadran la cantidad y/o totales emitidos en esta caja entre Access y SQL...Informe al administrador!");

// A Series handed out by LeerSeries has at least one entry in lista, which the queries built from
// it and the label rely on.
struct Series {
    QStringList lista;
    QString etiqueta; // "Caja " and the last two characters of the last series
};

// The desk's factura and boleta series; std::nullopt when they cannot be read or
// there are none (nothing to compare).
std::optional<Series> LeerSeries()
{
    const std::optional<QStringList> series = SeriesDeVentas();
    // The empty list must be turned away here: lista.back() below needs an element, and Marcas(0)
    // would build "()" as the IN list.
    if (!series || series->isEmpty())
        return std::nullopt;
    Series s;
    s.lista = *series;
    // With a last series "F012" the label is "Caja 12"; the trim comes first so that trailing
    // blanks are not taken for the two characters.
    s.etiqueta = QStringLiteral("Caja ") + formato::Derecha(s.lista.back().trimmed(), 2);
    return s;
}

// The same label as Series::etiqueta but for one given series, so that a report on a single series
// names that one and not the last of the list.
QString EtiquetaCaja(const QString& serie)
{
    return QStringLiteral("Caja ") + formato::Derecha(serie.trimmed(), 2);
}

// The two bounds of a half-open range, the day itself and the day after. The queries use >= with
// the first and < with the second, so a sale at 23:59:59 is in and one at 00:00 of the next day is
// out. Any query that takes these values needs its two marks side by side and in this order.
QVariantList Dia(const QDate& hoy)
{
    return {sincro::TextoDia(hoy), sincro::TextoDia(hoy.addDays(1))};
}

// Builds the placeholder list of an IN clause: Marcas(3) gives "(?,?,?)". The caller must bind
// exactly n values at that place.
QString Marcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Mail, log row (when asked) and the cashier's message. False when the mail or the
// log row could not be written (its message shown): the check ends there.
bool Reportar(clsConexion& cnn, const QString& asunto, const QString& cuerpo, const QString& mensaje, bool bRegistro,
              const QDate& hoy)
{
    // The order matters: a mail that fails ends the report before the log row and before the
    // cashier's message, and a log row that fails leaves the mail sent but the difference
    // unannounced.
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlCorreo, {RemitenteCorreo(), DestinatariosCorreo(), asunto, cuerpo}, true))
        return false;
    if (bRegistro
        && !DBAdmin().EjecutarSentencia(cnn, kSqlRegistroError, {hoy.toString(QStringLiteral("yyyyMMdd")), asunto, cuerpo}, true))
        return false;
    Dialogos().Mensaje(mensaje, IconoMensaje::Critico, QStringLiteral("Mensaje"));
    return true;
}

// The quantity sum (bCantidad false) or the line count (true) of the day.
void CompararProductos(bool bCantidad, const QDate& hoy)
{
    const std::optional<Series> series = LeerSeries();
    if (!series)
        return;
    // Only this fixed piece of SQL is joined into the statement; the dates and series are bound as
    // values.
    const QString que = bCantidad ? QStringLiteral("Count(cProdCode)") : QStringLiteral("Sum(nProdCant)");
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT ") + que
                                        + QStringLiteral(" AS total FROM Operacion WHERE dOperFech >= ? AND dOperFech < ?"
                                                         " AND cProdCode <> 0 AND cOperFlagAnula = 0 AND cDocSerie IN ")
                                        + Marcas(static_cast<int>(series->lista.size())),
                                    Dia(hoy) + QVariantList(series->lista.cbegin(), series->lista.cend()), rs))
        return;
    // Taken out of rs now, because the back-office query below fills the same recordset again.
    const qint64 local = Entero(rs.Campo(0));
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return;
    const QString queServidor = bCantidad ? QStringLiteral("count(cProdCode)") : QStringLiteral("SUM(nProdCant)");
    // Here the series travel as one array value matched with ANY, so the statement has three marks
    // however many series there are, while the local one has two plus one per series.
    if (!DBAdmin().EjecutarConsulta(*cnn,
                                    QStringLiteral("SELECT ") + queServidor
                                        + QStringLiteral(" AS total FROM Operacion WHERE dOperFech >= ?::timestamp"
                                                         " AND dOperFech < ?::timestamp AND cOperFlagAnula = 0"
                                                         " AND cDocSerie = ANY (?::text[])"),
                                    Dia(hoy) << sincro::ArregloTextos(series->lista), rs))
        return;
    // Both figures pass through the same Entero conversion, so the comparison is between integers.
    if (local == Entero(rs.Campo(0)))
        return;
    const QString asunto = QStringLiteral("Error Comparativo RegVta - Caja: ") + series->etiqueta;
    if (bCantidad)
        Reportar(*cnn, asunto,
                 QStringLiteral("La cantidad de productos vendidos entre Access y SQL para el dia de hoy no coincide"),
                 QStringLiteral("Error No cuadran la cantidad de productos vendidos en esta caja, entre Access y SQL...Informe al administrador!"),
                 true, hoy);
    else
        Reportar(*cnn, asunto,
                 QStringLiteral("La suma de productos vendidos entre Access y SQL para el dia de hoy no coincide"),
                 QStringLiteral("Error No cuadran la suma de productos vendidos en esta caja, entre Access y SQL...Informe al administrador!"),
                 true, hoy);
}

} // namespace

QString RemitenteCorreo()
{
    return LeerPerfil(kSeccionParametros, QStringLiteral("CorreoRemitente"), kRemitentePorDefecto, Estado().psRutaConfig);
}

QString DestinatariosCorreo()
{
    return LeerPerfil(kSeccionParametros, QStringLiteral("CorreoDestinatarios"), kDestinatariosPorDefecto, Estado().psRutaConfig);
}

void VerificarCorrelativosSQL(const QDate& hoy)
{
    const std::optional<Series> series = LeerSeries();
    if (!series)
        return;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return;
    // Each series is checked by itself, since numbers of different series need not follow each
    // other. A query that fails ends the whole check, not just this series.
    for (const QString& serie : series->lista) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(
                *cnn,
                QStringLiteral("SELECT count(NroDoc) - 1 AS cantidad, min(NroDoc) AS nromin, max(NroDoc) AS nromax FROM ("
                               " SELECT cDocCodigo::bigint AS NroDoc FROM Operacion WHERE cDocSerie = ?"
                               "   AND dOperFech >= ?::timestamp AND dOperFech < ?::timestamp"
                               " UNION"
                               " SELECT fn_valor_entero(NroDoc) FROM venta01 WHERE cSerieDoc = ?"
                               "   AND fechaemision >= ?::timestamp AND fechaemision < ?::timestamp) o"),
                QVariantList{serie} + Dia(hoy) + QVariantList{serie} + Dia(hoy), rs))
            return;
        // The UNION drops repeated numbers, so a document present in both tables, or with several
        // lines in Operacion, counts once. The query gives the count less one, the distance there
        // must be between the lowest and highest number; with no documents that is -1.
        const qint64 cantidad = EnteroTruncado(rs[QStringLiteral("cantidad")]);
        if (cantidad < 0)
            continue; // no document of the series today
        const qint64 minimo = EnteroTruncado(rs[QStringLiteral("nromin")]);
        const qint64 maximo = EnteroTruncado(rs[QStringLiteral("nromax")]);
        // Numbers 101, 102 and 103 give cantidad 2, and 101 + 2 = 103 passes. With 101, 102 and
        // 104 cantidad is still 2, and 103 against 104 reports a gap.
        if (minimo + cantidad == maximo)
            continue;
        if (!Reportar(*cnn, QStringLiteral("Error Comparativo RegVta Correlativos SQL - Caja: ") + EtiquetaCaja(serie),
                      QStringLiteral("Error en correlativo SQL Tipo Doc: ") + serie,
                      QStringLiteral("Error en correlativo SQL para el Tipo Doc: ") + serie + QStringLiteral(" ...Informe al administrador"),
                      true, hoy))
            return;
    }
}

void VerificarSumaProductos(const QDate& hoy)
{
    CompararProductos(false, hoy);
}

void VerificarCantidadProductos(const QDate& hoy)
{
    CompararProductos(true, hoy);
}

bool ObtenerTotalSerieLocal(const QString& serie, int& cantidad, double& monto, const QDate& hoy)
{
    cantidad = 0;
    monto = 0;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT count(cDocSerie) AS Cantidad, Sum(nProdCant * nProdPrecUnit / ?) AS Monto"
                                                   " FROM Operacion WHERE dOperFech >= ? AND dOperFech < ? AND cProdCode <> 0"
                                                   " AND cDocSerie = ? AND cOperFlagAnula = 0 GROUP BY cDocSerie"),
                                    QVariantList{1 + Estado().pnIGV} + Dia(hoy) + QVariantList{serie}, rs)
        || rs.Vacio())
        return false;
    cantidad = static_cast<int>(EnteroTruncado(rs[QStringLiteral("Cantidad")]));
    monto = formato::Val(Texto(rs[QStringLiteral("Monto")]));
    return true;
}

void VerificarTotalesSerie(const QDate& hoy)
{
    const std::optional<Series> series = LeerSeries();
    if (!series)
        return;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(
            *cnn,
            QStringLiteral("SELECT cDocSerie AS SerieDoc, count(cDocCodigo) AS CantNroDoc,"
                           " Sum(Round(Abs(nProdCant) * nProdPrecUnit / (1 + fnRetornarIGV()), 2)) AS ValVta"
                           " FROM Operacion WHERE cDocSerie = ANY (?::text[])"
                           "   AND dOperFech >= ?::timestamp AND dOperFech < ?::timestamp AND cOperFlagAnula = 0"
                           " GROUP BY cDocSerie ORDER BY cDocSerie"),
            QVariantList{sincro::ArregloTextos(series->lista)} + Dia(hoy), rs))
        return;
    // The back office's rows drive the loop. ObtenerTotalSerieLocal works on a recordset of its
    // own, so calling it does not disturb the position in this one.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString serie = Texto(rs[QStringLiteral("SerieDoc")]);
        const QString asunto = QStringLiteral("Error Comparativo RegVta - Serie: ") + serie;
        int cantidad = 0;
        double monto = 0;
        if (!ObtenerTotalSerieLocal(serie, cantidad, monto, hoy)) {
            // No local lines at all: the amounts are not compared, the log row is left out, and
            // the loop goes on with the next series if the mail went through.
            if (!Reportar(*cnn, asunto, QStringLiteral("No hay informacion en Access para el dia de hoy"), kMensajeTotales, false, hoy))
                return;
            continue;
        }
        // Both amounts are rounded to cents before the == below; without it, tiny remainders of
        // the floating-point sums would count as differences.
        const double local = formato::Redondear(monto, 2);
        const double servidor = formato::Redondear(formato::Val(Texto(rs[QStringLiteral("ValVta")])), 2);
        if (cantidad == EnteroTruncado(rs[QStringLiteral("CantNroDoc")]) && local == servidor)
            continue;
        if (!Reportar(*cnn, asunto,
                      QStringLiteral("Monto Access: ") + formato::NumeroATexto(local) + QStringLiteral(", Monto SQL=")
                          + formato::NumeroATexto(servidor),
                      kMensajeTotales, true, hoy))
            return;
    }
}

} // namespace teskpos
