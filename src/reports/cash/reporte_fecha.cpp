/*
 * Runs one attempt of a report for a typed day: it collects the date, the back-office connection,
 * the rate and the day's figures in a DiaReporte, then lets the report's own `componer` turn them
 * into text. The two orders of asking and checking share one path, steered by bPreguntarAntes. The
 * composed report is handed to EntregarReporte once the whole text exists, so a failure while
 * reading or composing prints nothing.
 */
#include "reports/cash/reporte_fecha.h"

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/reporte_xz.h"

namespace teskpos {

namespace {

const QString kMensajeFormatoFecha = QStringLiteral("La fecha debe tener el formato dd/mm/yyyy");

// MAX over no rows is NULL, so COALESCE turns a day without snapshots into 1.
const QString kSqlCodigoZDia = QStringLiteral(
    "SELECT COALESCE(MAX(CodigoRep), 1) AS CodigoRep FROM CabeceraZ WHERE Fecha >= ? AND Fecha < ?");

// The date the user types; std::nullopt (after the format message) when it is no
// date.
std::optional<std::pair<QString, QDate>> PedirDia()
{
    const std::optional<QString> respuesta =
        Dialogos().Entrada(QStringLiteral("Ingrese una fecha"), QStringLiteral("Fecha de Reporte"), QStringLiteral("19/07/1979"));
    // Cancel becomes an empty text here and so takes the same path as an unreadable date.
    const QString sTecleada = respuesta.value_or(QString());
    const QDate dia = LeerFechaTecleada(sTecleada);
    if (!dia.isValid()) {
        Dialogos().Mensaje(kMensajeFormatoFecha, IconoMensaje::Critico);
        return std::nullopt;
    }
    return std::make_pair(sTecleada, dia);
}

} // namespace

QString DiaReporte::FechaHora() const
{
    return sTecleada + QStringLiteral(" ") + formato::FormatoFecha(AhoraReporte(), QStringLiteral("HH:MM"))
           + QStringLiteral(" ") + formato::FormatoFecha(dia, QStringLiteral("(DDD)"));
}

QString DiaReporte::FechaTickets() const
{
    return sTecleada + QStringLiteral(" ") + formato::FormatoFecha(dia, QStringLiteral("(DDD)"));
}

QString CodigoZDelDia(const QDate& dia)
{
    // The upper bound is the next day, excluded: for 5 March 2024 the values are 2024-03-05 and
    // 2024-03-06, so a snapshot stamped 2024-03-05 23:59:59 still counts.
    const QString formato = QStringLiteral("yyyy-MM-dd");
    return TextoReporte(ConsultarReporte(kSqlCodigoZDia, {dia.toString(formato), dia.addDays(1).toString(formato)}),
                        QStringLiteral("CodigoRep"));
}

ResultadoIntento IntentoReporteDeUnDia(const ReporteDeUnDia& r, std::unique_ptr<ReporteCompuesto>& compuesto)
{
    const EstadoPrograma& e = Estado();
    SeleccionarImpresora(r.nImpresora == 1 ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);

    std::optional<std::pair<QString, QDate>> tecleado;
    // The assignment sits inside the condition: the date is asked here just when bPreguntarAntes
    // is set, otherwise after the connection check below.
    if (r.bPreguntarAntes && !(tecleado = PedirDia()))
        return {FinIntento::NoImpreso, {}};
    // The report runs only while the back office can be reached.
    clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
    if (!logistica)
        return {FinIntento::NoImpreso, {}};
    if (!r.bPreguntarAntes && !(tecleado = PedirDia()))
        return {FinIntento::NoImpreso, {}};

    // Created after the dialogs, so the hourglass does not cover them.
    CursorEspera espera;
    compuesto = std::make_unique<ReporteCompuesto>();
    compuesto->trabajo = r.sTrabajo;
    compuesto->nImpresora = r.nImpresora;
    try {
        DiaReporte d;
        d.sTecleada = tecleado->first;
        d.dia = tecleado->second;
        d.alcance = AlcanceDia(d.dia);
        d.logistica = logistica;
        d.nTipoCambio = TipoCambioReporte(d.dia);
        d.cifras = LeerCifrasOperacion(d.alcance, r.turno, e.pnIGV);
        r.componer(d, compuesto->buffer);
    } catch (const ErrorReporte& error) {
        return {FinIntento::Fallo, error.Descripcion()};
    } catch (const std::exception& error) {
        return {FinIntento::Fallo, QString::fromUtf8(error.what())};
    }
    return EntregarReporte(*compuesto);
}

} // namespace teskpos
