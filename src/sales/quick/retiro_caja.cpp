/*
 * Registers a cash withdrawal and prints its receipt. AceptarRetiro drives one press of the
 * button: it reads the amount, compares it with the cash of the open period, asks the cashier,
 * writes the row and then prints. The caller's `registrado` carries the state between presses:
 * while it is empty the whole path runs, and once it holds a withdrawal only the receipt is
 * printed again. User, desk and turn come from the shared Estado(), and both the queries and the
 * insert use the one local connection. The receipt is first built as data by ReciboRetiro and only
 * then drawn by ImprimirRecibo.
 */
#include "sales/quick/retiro_caja.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QSqlError>
#include <exception>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

const QString kPatronMontoRetiro = QStringLiteral("###,###,###,##0.00");
const QString kMensajeSaldoInsuficiente =
    QStringLiteral("No cuenta con saldo suficiente para realizar esta operación ¿Desea continuar?");
const QString kMensajeReciboNoImpreso = QStringLiteral(
    "El retiro ha sido registrado, pero su comprobante no se imprimió. "
    "Presione Aceptar para imprimirlo nuevamente.");
const QString kMensajeMontoRetiroNoValido = QStringLiteral("Ingrese un monto válido.");
const QString kMensajeMontoRetiroCero = QStringLiteral("El monto a retirar debe ser mayor a cero.");

namespace {

// -- Withdrawals: the cash of the open period, the operation code, the row.
const QString kSqlVentasPeriodo = QStringLiteral(" SELECT SUM(nProdCant*nProdPrecUnit) AS Monto")
                                  + QStringLiteral(" FROM Operacion") + QStringLiteral(" WHERE cOperFlagAbierto=1")
                                  + QStringLiteral(" AND cOperTipo=1");
const QString kSqlParalelasPeriodo = QStringLiteral(" SELECT SUM(nMontoSoles) AS Monto")
                                     + QStringLiteral(" FROM OperacionParalela ")
                                     + QStringLiteral(" WHERE cOperFlagAbierto=1") + QStringLiteral(" AND cOperCodeAnul=0 ");
const QString kSqlMaximoCodigo = QStringLiteral(" SELECT MAX(cOperCode) AS maximo FROM Operacion");
// ArmarSQL fills each $ in turn, so the value list in GrabarRetiro must keep this column order.
// Texts and the date stand between quotes here, numbers do not.
const QString kSqlInsertarRetiro =
    QStringLiteral("INSERT INTO OPERACION (cOperCode, cUserDesc, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, "
                   "cCajaCodi, cTurnoCodi) ")
    + QStringLiteral("VALUES") + QStringLiteral("($, '$', $, $, '$', $, '$', '$')");

const QString kPatronFecha = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kFinLinea = QStringLiteral("\r\n");

// Being neither kind 1 nor a parallel operation, a withdrawal row stays out of both sums of
// SaldoPeriodo.
constexpr int kTipoRetiro = 5;

// A sum of the period: "0" in front of its text, read as a number, so that a null
// sum (and a negative one, "0-...") counts as 0.
double SumaPeriodo(const clsRecordset& rs)
{
    // The leading zero does not alter a positive sum: "0150.5" still reads as 150.5.
    return formato::Val(QStringLiteral("0") + NuloACadena(rs.Valor(0, QStringLiteral("Monto"))));
}

// An empty text that ArmarSQL writes as '' rather than Null.
QString TextoNoNulo(const QString& texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

void MostrarError(const std::exception& error)
{
    Dialogos().Mensaje(QString::fromUtf8(error.what()), IconoMensaje::Informacion);
}

} // namespace

QString FormatoMontoRetiro(const QString& texto)
{
    // An empty box ends as "0.00" and "1234.5" as "1,234.50". A text that cannot be read, such as
    // "abc", comes back trimmed so the cashier can still see and correct it.
    QString recortado = texto.trimmed();
    if (recortado.isEmpty())
        recortado = QStringLiteral("0");
    const std::optional<double> monto = MontoRetiro(recortado);
    return monto ? formato::Formato(*monto, kPatronMontoRetiro) : recortado;
}

std::optional<double> MontoRetiro(const QString& texto)
{
    // FormatoMontoRetiro and AceptarRetiro both read through here, so the amount shown in the box
    // and the amount recorded follow the same reading.
    return formato::LeerNumero(texto);
}

std::optional<double> SaldoPeriodo()
{
    CursorEspera espera;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlVentasPeriodo, rs))
        return std::nullopt;
    // The first sum is taken out before `rs` is reused for the second query. If either query fails
    // there is no result at all, rather than a partial balance.
    const double ventas = SumaPeriodo(rs);
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlParalelasPeriodo, rs))
        return std::nullopt;
    return ventas + SumaPeriodo(rs);
}

bool VerificaSaldo(double monto)
{
    // Exceptions are caught here and not left to AceptarRetiro, so an unreadable balance only
    // changes the question asked: the cashier can still confirm the withdrawal.
    try {
        const std::optional<double> saldo = SaldoPeriodo();
        // With 300 in the period, 300 passes and 300.01 does not. A missing balance gives false
        // before it is dereferenced.
        return saldo && *saldo > 0 && *saldo >= monto;
    } catch (const std::exception& error) {
        MostrarError(error);
        return false;
    }
}

QString PreguntaRetiro(bool bSaldoSuficiente, const QString& textoCaja)
{
    if (!bSaldoSuficiente)
        return kMensajeSaldoInsuficiente;
    return QStringLiteral("Se registrará un retiro de ") + textoCaja + QChar(13) + QStringLiteral(" ¿Desea continuar?");
}

QString FechaRetiro()
{
    return FechaHoraActual();
}

std::optional<RetiroCaja> GrabarRetiro(double monto, const QString& dOperFech)
{
    // Written as a negated comparison so that NaN is refused too; `monto <= 0` would let it
    // through.
    if (!(monto > 0)) {
        Dialogos().Mensaje(kMensajeMontoRetiroCero, IconoMensaje::Ninguno);
        return std::nullopt;
    }
    const EstadoPrograma& e = Estado();
    clsConexion& cnn = CnnLocal();
    // After Iniciada a local transaction is open, and the code below must end it with a commit or
    // a rollback. The other two results return before anything is written.
    switch (IniciarGrabacion(e.psTurno)) {
    case InicioGrabacion::Iniciada: break;
    case InicioGrabacion::CajaCerrada: return std::nullopt;
    case InicioGrabacion::Fallo:
        Dialogos().Mensaje(QStringLiteral("No se pudo registrar el retiro: ") + cnn.ErrorTransaccion().text(),
                           IconoMensaje::Informacion);
        return std::nullopt;
    }

    RetiroCaja retiro;
    retiro.cUserDesc = TextoNoNulo(e.psUsuario);
    retiro.nMonto = monto;
    retiro.dOperFech = dOperFech;
    retiro.cCajaCodi = TextoNoNulo(e.psCaja);
    retiro.cTurnoCodi = TextoNoNulo(e.psTurno);

    bool grabado = false;
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(cnn, kSqlMaximoCodigo, rs)) {
        const QVariant maximo = rs.Valor(0, QStringLiteral("maximo"));
        // An empty table gives a null maximum and the first code is 1; with 1041 as the maximum
        // the new code is 1042. The read stays in the same transaction as the insert that uses the
        // code.
        retiro.cOperCode = NuloACadena(maximo).isEmpty() ? 1 : maximo.toLongLong() + 1;
        const QString sql = ArmarSQL(kSqlInsertarRetiro,
                                     {retiro.cOperCode, retiro.cUserDesc, 1, retiro.nMonto, retiro.dOperFech,
                                      kTipoRetiro, retiro.cCajaCodi, retiro.cTurnoCodi});
        // Counts as written only when the statement could be built, ran, and touched exactly one
        // row. The checks run in this order, so an empty statement is never sent.
        grabado = !sql.isEmpty() && DBAdmin().EjecutarSentencia(cnn, sql, true) && cnn.FilasAfectadas() == 1;
    }
    // A failed commit clears `grabado`, so it falls into the same rollback as a failed insert and
    // the caller never gets a withdrawal that was not stored.
    if (grabado && !cnn.CommitTrans()) {
        Dialogos().Mensaje(QStringLiteral("No se pudo registrar el retiro: ") + cnn.ErrorTransaccion().text(),
                           IconoMensaje::Informacion);
        grabado = false;
    }
    if (!grabado) {
        cnn.RollbackTrans();
        return std::nullopt;
    }
    return retiro;
}

std::vector<ImpresionRecibo> ReciboRetiro(const QStringList& cabecera, const RetiroCaja& retiro,
                                          const QDateTime& momento, const QLocale& idioma)
{
    using namespace formato;
    QString encabezado;
    for (const QString& linea : cabecera)
        encabezado += CentrarEnColumna(linea, 14, 14) + kFinLinea;
    encabezado += kFinLinea + kFinLinea + Espacios(6) + FormatoFecha(momento.date(), QStringLiteral("DD/MM/YYYY (DDD)"), idioma);

    // Code 1042 becomes "0000001042", whose last six characters print as "001042".
    const QString pie = QStringLiteral(" ") + Izquierda(retiro.cUserDesc, 10) + QStringLiteral(" ")
                        + FormatoFecha(momento, QStringLiteral("hh:mm")) + QStringLiteral(" ")
                        + Derecha(QStringLiteral("000000") + QString::number(retiro.cOperCode), 6);

    // Each entry prints in its own font and takes at least one line, so the entries holding one
    // blank add vertical space. The line end in front of "PAGO" gives an empty line in the 9 point
    // bold font.
    return {
        {8, false, encabezado},
        {9, true, kFinLinea + QStringLiteral("PAGO     ") + CampoMonto(retiro.nMonto, QStringLiteral("###,###,##0.00"), 15, QStringLiteral("*"))},
        {9, true, QStringLiteral(" ")},
        {8, false, pie},
        {8, false, QStringLiteral(" ")},
        {8, false, QStringLiteral(" ")},
    };
}

QString TextoRecibo(const std::vector<ImpresionRecibo>& impresiones)
{
    QString texto;
    for (const ImpresionRecibo& impresion : impresiones)
        texto += impresion.sTexto + kFinLinea;
    return texto;
}

bool ImprimirRecibo(const std::vector<ImpresionRecibo>& impresiones)
{
    // Logs and shows the reason, then returns false, so each failing step can simply return its
    // result.
    const auto fallo = [](const QString& descripcion) {
        GrabarLog(descripcion);
        Dialogos().Mensaje(descripcion, IconoMensaje::Informacion);
        return false;
    };
    QPrinter& impresora = Impresora();
    QPainter pintor;
    if (!pintor.begin(&impresora))
        return fallo(QStringLiteral("No se pudo imprimir en la impresora ") + NombreImpresoraEnMensaje());

    const int alto = pintor.device()->height();
    int y = 0;
    for (const ImpresionRecibo& impresion : impresiones) {
        // The font is set before the metrics are read, because line height and ascent depend on
        // the size and weight of this entry.
        QFont fuente = FuenteTicket();
        fuente.setPointSize(impresion.nPuntos);
        fuente.setBold(impresion.bNegrita);
        pintor.setFont(fuente);
        const QFontMetrics medidas = pintor.fontMetrics();
        for (const QString& linea : impresion.sTexto.split(kFinLinea)) {
            // Starts a new page when the line would pass the bottom: with a height of 1000 and
            // lines of 40, a line at 970 would end at 1010 and moves to the next page. The test on
            // `y` keeps a line taller than the page from leaving a blank page before it.
            if (y > 0 && y + medidas.height() > alto) {
                impresora.newPage();
                y = 0;
            }
            // drawText places the baseline, not the top, so the ascent is added; without it the
            // first line would lie above the page.
            pintor.drawText(0, y + medidas.ascent(), linea);
            y += medidas.lineSpacing();
        }
    }
    if (!pintor.end())
        return fallo(QStringLiteral("No se pudo terminar la impresión en la impresora ") + NombreImpresoraEnMensaje());
    return true;
}

bool ImprimirReciboRetiro(const RetiroCaja& retiro)
{
    // The header must be loaded before LineasCabecera is read. The receipt carries the time of
    // this printing, not `dOperFech`, so a reprint shows a later time than the recorded row.
    CargarCabeceraImpresion();
    return ImprimirRecibo(ReciboRetiro(LineasCabecera(), retiro, QDateTime::currentDateTime()));
}

EstadoRetiro AceptarRetiro(const QString& textoCaja, std::optional<RetiroCaja>& registrado)
{
    try {
        if (!registrado) {
            // The withdrawal is recorded on the open turn; nothing else changes the
            // desk from here to its commit (the question included).
            const GrabacionEnCurso grabacion;
            // `grabacion` lives until the end of this block, so it covers the question and the
            // write but is gone before the receipt prints.
            if (!grabacion.CajaAbierta())
                return EstadoRetiro::NoGrabado;
            const std::optional<double> leido = MontoRetiro(textoCaja);
            if (!leido || !(*leido > 0)) {
                Dialogos().Mensaje(leido ? kMensajeMontoRetiroCero : kMensajeMontoRetiroNoValido, IconoMensaje::Ninguno);
                return EstadoRetiro::MontoNoValido;
            }
            const double monto = *leido;
            const bool bSaldo = VerificaSaldo(monto);
            // No is the default answer, so a careless Enter does not record a withdrawal.
            if (!Dialogos().PreguntaSiNo(PreguntaRetiro(bSaldo, textoCaja), {}, IconoMensaje::Critico,
                                         RespuestaDefecto::No))
                return EstadoRetiro::NoConfirmado;
            // The date is taken after the answer, so time spent on the question does not make it
            // old. The inner block ends the wait cursor before GrabarRetiro can show a message.
            QString fecha;
            {
                CursorEspera espera;
                fecha = FechaRetiro();
            }
            // Stored in the caller's variable before printing starts; from here on a failure leads
            // to a reprint, not to a second row.
            registrado = GrabarRetiro(monto, fecha);
            if (!registrado)
                return EstadoRetiro::NoGrabado;
        }
        if (!ImprimirReciboRetiro(*registrado)) {
            Dialogos().Mensaje(kMensajeReciboNoImpreso, IconoMensaje::Informacion);
            return EstadoRetiro::ReciboNoImpreso;
        }
        Dialogos().Mensaje(QStringLiteral("Se ha registrado un retiro por ") + textoCaja + QStringLiteral("."),
                           IconoMensaje::Ninguno);
        return EstadoRetiro::Completado;
    } catch (const std::exception& error) {
        MostrarError(error);
        // `registrado` tells whether the exception came before or after the row was stored. Once
        // stored, the result must be ReciboNoImpreso so the next press prints only.
        if (!registrado)
            return EstadoRetiro::NoGrabado;
        Dialogos().Mensaje(kMensajeReciboNoImpreso, IconoMensaje::Informacion);
        return EstadoRetiro::ReciboNoImpreso;
    }
}

} // namespace teskpos
