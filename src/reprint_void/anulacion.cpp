#include "reprint_void/anulacion.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/marcas_caja.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_trabajo.h"
#include "core/valores.h"
#include "reprint_void/extorno_puntos.h"
#include "reprint_void/salida_impresion.h"

namespace teskpos {

namespace {

// ---- checks
const QString kSqlEspejos = QStringLiteral(
    "SELECT COUNT(*) AS total FROM Operacion WHERE cOperCodeAnula = ? AND cOperFlagAnula = 1"
    " AND cOperFlagAbierto = 1 AND IFNULL(cDocTipo, '') = ''");
const QString kSqlVentaViva = QStringLiteral(
    "SELECT COUNT(*) AS filas, SUM(CASE WHEN cOperFlagAnula = 0 AND cOperFlagAbierto = 1 THEN 1 ELSE 0 END) AS vivas,"
    " SUM(CASE WHEN cOperFlagAbierto = 1 THEN 1 ELSE 0 END) AS abiertas, MIN(cOperID) AS primera"
    " FROM Operacion WHERE cOperCode = ? AND cDocTipo IN ('01', '02')");
const QString kSqlParalelaViva =
    QStringLiteral("SELECT cEstado, cOperFlagAbierto, cOperCodeRela FROM OperacionParalela WHERE cOperCode = ?");
const QString kSqlRelacionada = QStringLiteral("SELECT cDocTipo FROM OperacionParalela WHERE cOperCode = ?");

// ---- rows
const QString kSqlNuevoCodigoVenta = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion");
const QString kSqlNuevoCodigoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
const QString kSqlEspejo = QStringLiteral(
    "INSERT INTO Operacion (cOperCode, cUserDesc, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, dOperFech,"
    " cOperTipo, cOperFlagAnula, cOperCodeAnula, cCajaCodi, cTurnoCodi, IdLocal)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
const QString kSqlMarcarVenta = QStringLiteral(
    "UPDATE Operacion SET cOperFlagAnula = 1 WHERE cOperCode = ? AND cOperFlagAbierto = 1 AND cDocTipo IN ('01', '02')");
const QString kSqlFilaAnulacion = QStringLiteral(
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc)"
    " VALUES (?, ?, ?, 'ANULACION', '0', ?, ?, ?)");
const QString kSqlMarcarParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = '0', cOperCodeAnul = ? WHERE cOperCode = ? AND cEstado = '1'");
// The money rows of a parallel operation carry its code and its document: a row
// of another document under the same code (a liquidation's money row takes the
// sales' code sequence) is not its own.
const QString kSqlBorrarDinero = QStringLiteral(
    "DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1 AND cDocTipo = ? AND cDocSerie = ?"
    " AND cDocCodigo = ?");
// ---- release of the related operation
const QString kSqlRelaVenta = QStringLiteral(
    "SELECT cOperCodeAnula AS CodRela FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1"
    " AND cDocTipo IN ('01', '02') ORDER BY cOperID LIMIT 1");
const QString kSqlRelaParalela =
    QStringLiteral("SELECT cOperCodeRela AS CodRela FROM OperacionParalela WHERE cOperCode = ? AND cOperFlagAbierto = 1");
const QString kSqlDocumentoRelacionada = QStringLiteral(
    "SELECT cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ? AND cOperFlagAbierto = 1");
const QString kSqlLiberarVinculados = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = '1', cOperCodeRela = 0"
    " WHERE cOperTipo <> 20 AND cOperCodeRela = ? AND cEstado <> '0'");
const QString kSqlBorrarRelacionada =
    QStringLiteral("DELETE FROM OperacionParalela WHERE cOperCode = ? AND cOperFlagAbierto = 1");

// ---- back office
const QString kSqlPagosVivos = QStringLiteral(
    "SELECT COUNT(1) AS total FROM pagos WHERE FechaAnulacion IS NULL AND cSerieDocPago = ?"
    " AND CAST(TRIM(NroDocPago) AS INTEGER) = ?");
const QString kSqlAnularPagos = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = CAST(now() AS timestamp(0)) WHERE FechaAnulacion IS NULL AND cSerieDocPago = ?"
    " AND CAST(TRIM(NroDocPago) AS INTEGER) = ?");

// Cerrada: a closing closed it since it was loaded (its period is closed: it is in
// a Z, live), which is not a void. SinConciliar: a sale a closing of the back
// office may have counted already, before the desk reconciled in this run
// (core/marcas_caja.h: EsperaAnulacionVenta says why, and when it can be voided).
enum class Revision { Correcta, YaAnulada, Cerrada, OCLiquidada, PagoNoRecibido, SinConciliar, Fallo };

// What may stop the void of `t` now; `espera`, the message of a sale that waits
// for the desk to reconcile.
Revision Revisar(const TransaccionCargada& t, QString* espera = nullptr)
{
    clsDBAdmin& db = DBAdmin();
    clsRecordset rs;
    if (!t.bParalela) {
        if (!db.EjecutarConsulta(CnnLocal(), kSqlEspejos, {t.cOperCode}, rs))
            return Revision::Fallo;
        if (Entero(rs[QStringLiteral("total")]) != 0)
            return Revision::YaAnulada;
        if (!db.EjecutarConsulta(CnnLocal(), kSqlVentaViva, {t.cOperCode}, rs))
            return Revision::Fallo;
        const qint64 filas = Entero(rs[QStringLiteral("filas")]);
        if (filas > 0 && Entero(rs[QStringLiteral("abiertas")]) == 0)
            return Revision::Cerrada;
        if (filas == 0 || Entero(rs[QStringLiteral("vivas")]) != filas)
            return Revision::YaAnulada;
        if (const std::optional<QString> motivo = EsperaAnulacionVenta(Entero(rs[QStringLiteral("primera")]))) {
            if (espera)
                *espera = *motivo;
            return Revision::SinConciliar;
        }
        return Revision::Correcta;
    }
    if (!db.EjecutarConsulta(CnnLocal(), kSqlParalelaViva, {t.cOperCode}, rs))
        return Revision::Fallo;
    if (!rs.Vacio() && Entero(rs[QStringLiteral("cOperFlagAbierto")]) != 1)
        return Revision::Cerrada;
    if (rs.Vacio() || NuloACadena(rs[QStringLiteral("cEstado")]) != QLatin1String("1"))
        return Revision::YaAnulada;
    if (t.iTipoOperacion == kOperOC) {
        const std::optional<bool> libre = VerificaLiquidacionOC(Entero(rs[QStringLiteral("cOperCodeRela")]));
        if (!libre)
            return Revision::Fallo;
        if (!*libre)
            return Revision::OCLiquidada;
    }
    return Revision::Correcta;
}

// Says why the void does not go on (`espera`: the message of a sale that waits for
// the desk to reconcile); the result for the window.
ResultadoAnulacion Refusar(Revision r, const QString& espera = {})
{
    switch (r) {
    case Revision::YaAnulada:
        Dialogos().Mensaje(kMensajeYaAnulada, IconoMensaje::Ninguno);
        return ResultadoAnulacion::Detenida;
    case Revision::Cerrada:
        Dialogos().Mensaje(kMensajeNoExisteOCerrada, IconoMensaje::Ninguno);
        return ResultadoAnulacion::Detenida;
    case Revision::OCLiquidada:
        Dialogos().Mensaje(kMensajeOCLiquidada, IconoMensaje::Informacion);
        return ResultadoAnulacion::Rechazada;
    case Revision::PagoNoRecibido:
        Dialogos().Mensaje(kMensajePagoNoRecibido, IconoMensaje::Informacion);
        return ResultadoAnulacion::Rechazada;
    case Revision::SinConciliar:
        Dialogos().Mensaje(espera, IconoMensaje::Informacion);
        return ResultadoAnulacion::Rechazada;
    default:
        return ResultadoAnulacion::Detenida;
    }
}

// The next code of the sequence of `sql` (1 for an empty table).
std::optional<qint64> NuevoCodigo(const QString& sql)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return std::nullopt;
    return (rs.Vacio() ? 0 : Entero(rs[QStringLiteral("maximo")])) + 1;
}

// The related operation (the liquidation of a sale of kind 3, the link of an
// O/C) goes: the documents it settled are live again, it and its money rows are
// removed while open.
bool LiberarRelacionada(const TransaccionCargada& t)
{
    clsDBAdmin& db = DBAdmin();
    clsRecordset rs;
    if (!db.EjecutarConsulta(CnnLocal(), t.bParalela ? kSqlRelaParalela : kSqlRelaVenta, {t.cOperCode}, rs))
        return false;
    const qint64 rela = rs.Vacio() ? 0 : Entero(rs[QStringLiteral("CodRela")]);
    if (rela == 0)
        return true;
    if (!db.EjecutarConsulta(CnnLocal(), kSqlDocumentoRelacionada, {rela}, rs))
        return false;
    // Its money rows are those of its own document.
    if (!rs.Vacio()
        && !db.EjecutarSentencia(CnnLocal(), kSqlBorrarDinero,
                                 {rela, NuloACadena(rs[QStringLiteral("cDocTipo")]),
                                  NuloACadena(rs[QStringLiteral("cDocSerie")]), Entero(rs[QStringLiteral("cDocCodigo")])},
                                 true))
        return false;
    return db.EjecutarSentencia(CnnLocal(), kSqlLiberarVinculados, {rela}, true)
           && db.EjecutarSentencia(CnnLocal(), kSqlBorrarRelacionada, {rela}, true);
}

// Text columns are written as '' rather than Null.
constexpr auto Texto = &TextoColumna;

// Every row of the void, inside the caller's transaction. False at the first
// failure (its message shown).
bool GrabarAnulacion(const TransaccionCargada& t, const ContextoAnulacion& c, qint64 nuevo)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnn = CnnLocal();
    if (!t.bParalela) {
        const QVariant sitio = t.IdLocal.trimmed().isEmpty() ? QVariant() : QVariant(Entero(t.IdLocal));
        for (const LineaVenta& l : t.aLineas) {
            const QVariantList valores{nuevo,         Texto(c.sUsuario), Texto(l.sAlmaCode), l.nProdCode,
                                       -l.nCantidad,  l.nPrecioUnit,     l.nPorcentaje,      c.sFecha,
                                       t.iTipoOperacion, t.cOperCode,    Texto(c.sCaja),     Texto(c.sTurno),
                                       sitio};
            if (!db.EjecutarSentencia(cnn, kSqlEspejo, valores, true))
                return false;
        }
        if (!db.EjecutarSentencia(cnn, kSqlMarcarVenta, {t.cOperCode}, true))
            return false;
        if (t.iTipoOperacion == kOperVentaLiquidacion && !LiberarRelacionada(t))
            return false;
    } else {
        if (!db.EjecutarSentencia(cnn, kSqlFilaAnulacion,
                                  {nuevo, t.iTipoOperacion, c.sFecha, Texto(c.sCaja), Texto(c.sTurno), Texto(c.sUsuario)},
                                  true))
            return false;
        if (!db.EjecutarSentencia(cnn, kSqlMarcarParalela, {nuevo, t.cOperCode}, true))
            return false;
        if (cnn.FilasAfectadas() != 1) {
            MsgInfo(kMensajeYaAnulada);
            return false;
        }
        if (!db.EjecutarSentencia(cnn, kSqlBorrarDinero,
                                  {t.cOperCode, t.documento.cDocTipo, t.documento.cDocSerie, t.documento.cDocCodigo}, true))
            return false;
        if (t.iTipoOperacion == kOperOC && !LiberarRelacionada(t))
            return false;
    }
    if (!t.nTarjNumb.trimmed().isEmpty() && !QuitarAcumulacionesEnCola(t.nTarjNumb, t.IdLocal, t.documento))
        return false;
    return true;
}

} // namespace

QString MensajeCarga(EstadoCarga estado)
{
    switch (estado) {
    case EstadoCarga::NoExiste: return kMensajeNoExisteOCerrada;
    case EstadoCarga::Liquidacion: return kMensajeLiquidacion;
    case EstadoCarga::Anulacion: return kMensajeAnulacion;
    case EstadoCarga::NoVenta: return kMensajeNoVenta;
    default: return {};
    }
}

QString MensajeConstanciaNoImpresa(const DocumentoTransaccion& d)
{
    return QStringLiteral("La anulación del documento ") + d.cDocSerie + QLatin1Char('-')
           + NumeroDocumentoTicket(d.cDocCodigo)
           + QStringLiteral(" quedó registrada, pero la constancia TRANSACCION ANULADA no se pudo imprimir.");
}

CargaAnulacion CargarParaAnular(qint64 cOperCode, bool bParalela)
{
    CargaAnulacion c;
    bool fallo = false;
    std::optional<TransaccionCargada> t = bParalela ? LeerParalela(cOperCode, &fallo) : LeerVenta(cOperCode, &fallo);
    if (fallo) {
        c.estado = EstadoCarga::Fallo;
        return c;
    }
    if (!t || !t->bAbierta) {
        c.estado = EstadoCarga::NoExiste;
        return c;
    }
    if (bParalela) {
        if (t->cEstado != QLatin1String("1")) {
            c.estado = EstadoCarga::NoExiste;
            return c;
        }
        if (t->iTipoOperacion == kOperLIQPAD) {
            c.estado = EstadoCarga::Liquidacion;
            return c;
        }
    } else {
        // Only a sale with product lines is a transaction to void.
        if (t->aLineas.empty()) {
            c.estado = EstadoCarga::NoExiste;
            return c;
        }
        if (t->bAnulada) {
            c.estado = EstadoCarga::Anulacion;
            return c;
        }
        if (!EsTipoVenta(t->iTipoOperacion)) {
            c.estado = EstadoCarga::NoVenta;
            return c;
        }
    }
    c.estado = EstadoCarga::Cargada;
    c.transaccion = std::move(t);
    return c;
}

std::optional<bool> VerificaLiquidacionOC(qint64 cOperCodeRela)
{
    if (cOperCodeRela == 0)
        return true;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlRelacionada, {cOperCodeRela}, rs))
        return std::nullopt;
    if (rs.Vacio())
        return true;
    return NuloACadena(rs[QStringLiteral("cDocTipo")]) != QLatin1String("14");
}

ContextoAnulacion ContextoActual(const QString& sSupervisor)
{
    const EstadoPrograma& e = Estado();
    ContextoAnulacion c;
    c.sUsuario = e.psUsuario;
    c.sSupervisor = sSupervisor;
    c.sCaja = e.psCaja;
    c.sTurno = e.psTurno;
    c.sFecha = FechaHoraActual();
    return c;
}

// A payment on account of this desk whose back-office side is still owed (its
// ticket is held back by that work): its number is not settled yet (another
// desk's payment may hold it on the back office), and the void marks the back
// office's payment of its number, so it waits until the payment is written there.
Revision RevisarPagoRecibido(const TransaccionCargada& t)
{
    if (!t.bParalela || (t.iTipoOperacion != kOperPADE && t.iTipoOperacion != kOperPADV))
        return Revision::Correcta;
    return TicketRetenido(kOrigenParalela, t.cOperCode) ? Revision::PagoNoRecibido : Revision::Correcta;
}

bool AnulacionRechazadaDeAntemano(const TransaccionCargada& t)
{
    Revision r = RevisarPagoRecibido(t);
    // A closing (the back office's, taken by the reconciliation) closed it or the
    // desk since it was loaded; a sale a closing of the back office may have
    // counted waits for the desk to reconcile.
    QString espera;
    if (r == Revision::Correcta) {
        const Revision ahora = Revisar(t, &espera);
        if (ahora == Revision::Cerrada || ahora == Revision::SinConciliar)
            r = ahora;
    }
    if (r != Revision::Correcta) {
        Refusar(r, espera);
        return true;
    }
    if (Estado().psTurno.trimmed().isEmpty()) {
        RechazarCajaCerrada();
        return true;
    }
    return false;
}

AnulacionHecha RegistrarAnulacion(const TransaccionCargada& t, const PartesVistaAnulacion& partes,
                                  const ContextoAnulacion& c)
{
    AnulacionHecha h;
    // Nothing else changes the desk from here to the commit (the question
    // included); a closing that closed the transaction meanwhile is said before the
    // closed desk.
    const GrabacionEnCurso grabacion(false);
    const Revision recibido = RevisarPagoRecibido(t);
    if (recibido != Revision::Correcta) {
        h.resultado = Refusar(recibido);
        return h;
    }
    QString espera;
    const Revision antes = Revisar(t, &espera);
    if (antes != Revision::Correcta) {
        h.resultado = Refusar(antes, espera);
        return h;
    }
    if (Estado().psTurno.trimmed().isEmpty()) {
        RechazarCajaCerrada();
        return h;
    }
    if (!t.bParalela && t.iTipoOperacion == kOperVentaLiquidacion
        && !Dialogos().PreguntaSiNo(kPreguntaLiquidacion, QStringLiteral("Confirmación"), IconoMensaje::Pregunta,
                                    RespuestaDefecto::No)) {
        h.resultado = ResultadoAnulacion::Rechazada;
        return h;
    }

    const short impresora = t.bParalela ? 2 : 1;
    const QString origen = t.bParalela ? kOrigenAnulacionParalela : kOrigenAnulacionVenta;
    TransaccionLocal transaccion(QStringLiteral("anulación"));
    if (!transaccion.IniciarEnTurno(c.sTurno))
        return h;
    // The checks again, now that nothing else can write before the commit.
    const Revision dentro = Revisar(t, &espera);
    if (dentro != Revision::Correcta) {
        transaccion.Deshacer();
        h.resultado = Refusar(dentro, espera);
        return h;
    }
    const std::optional<qint64> nuevo = NuevoCodigo(t.bParalela ? kSqlNuevoCodigoParalela : kSqlNuevoCodigoVenta);
    if (!nuevo || !GrabarAnulacion(t, c, *nuevo))
        return h;
    const QString correlativo = SiguienteCorrelativo(impresora);
    if (!MarcarTicketPendiente({origen, *nuevo, t.documento.cDocTipo, t.documento.cDocSerie, t.documento.cDocCodigo,
                                c.sFecha}))
        return h;
    // What the void owes the servers after its commit, recorded with it.
    const QString clave = ClaveTrabajoAnulacion(c.sCaja, origen, *nuevo);
    const bool bPuntos = !t.nTarjNumb.trimmed().isEmpty();
    if (bPuntos
        && !RegistrarExtornoPuntos(clave, {t.nTarjNumb, QString(), t.IdLocal, t.documento, partes.nTotalDocumento}))
        return h;
    if (!RegistrarPagoAnulado(clave, t.documento.cDocSerie, t.documento.cDocCodigo))
        return h;
    if (!transaccion.Confirmar())
        return h;
    h.resultado = ResultadoAnulacion::Anulada;
    h.nCodigoAnulacion = *nuevo;

    DatosConstancia d;
    d.momento = FechaDeTexto(c.sFecha);
    d.sUsuario = c.sUsuario;
    d.sSupervisor = c.sSupervisor;
    d.sCaja = c.sCaja;
    d.sTurno = c.sTurno;
    d.sCorrelativo = correlativo;
    d.idioma = QLocale();
    h.sConstancia = TextoTransaccionAnulada(partes, d);
    // Printed, or not (said), the printout owed is attended.
    h.impresion = ImprimirEnImpresoraDe(h.sConstancia, impresora, impresora == 1 ? QString::number(*nuevo) : QString(),
                                        [documento = t.documento, origen, codigo = *nuevo](bool impreso) {
                                            if (!impreso)
                                                Dialogos().Mensaje(MensajeConstanciaNoImpresa(documento),
                                                                   IconoMensaje::Exclamacion);
                                            TicketAtendido(origen, codigo);
                                        },
                                        NotaTicketImpreso(origen, *nuevo));

    if (bPuntos)
        CompletarExtornoPuntos(clave);
    CompletarPagoAnulado(clave);
    return h;
}

QString ClaveTrabajoAnulacion(const QString& sCaja, const QString& cOrigen, qint64 nCodigoAnulacion)
{
    return sCaja.trimmed() + QLatin1Char('-') + cOrigen + QLatin1Char('-') + QString::number(nCodigoAnulacion);
}

bool RegistrarPagoAnulado(const QString& clave, const QString& sSerie, qint64 nNumero)
{
    return RegistrarTrabajoPendiente(kTrabajoPagoAnulado, clave,
                                     {{QStringLiteral("serie"), sSerie}, {QStringLiteral("numero"), QString::number(nNumero)}});
}

EjecucionTrabajo EjecutarPagoAnulado(const TrabajoPendiente& t)
{
    TransaccionTrabajo tx(Servidor::Logistica);
    if (!tx.Iniciar()
        || !tx.Ejecutar(kSqlAnularPagos, {t.datos.value(QStringLiteral("serie")).toString(),
                                          t.datos.value(QStringLiteral("numero")).toString().toLongLong()})
        || !tx.Confirmar())
        return tx.Fallo();
    return {ResultadoTrabajo::Hecho, {}};
}

ResultadoTrabajo CompletarPagoAnulado(const QString& clave)
{
    const EjecucionTrabajo r = CompletarTrabajoPendiente(kTrabajoPagoAnulado, clave);
    if (r.resultado == ResultadoTrabajo::Reintentar && AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        ConexionServidor(Servidor::Logistica, true); // the back office's connection message
    else if (r.resultado == ResultadoTrabajo::Fallido)
        MsgInfo(r.motivo);
    return r.resultado;
}

void RegistrarTrabajosAnulacion()
{
    RegistrarEjecutorTrabajo(kTrabajoExtornoPuntos, Servidor::Cliente, QStringLiteral("devolución de puntos de la tarjeta"),
                             EjecutarExtornoPuntos);
    RegistrarEjecutorTrabajo(kTrabajoPagoAnulado, Servidor::Logistica,
                             QStringLiteral("marca de anulación del pago en el servidor"), EjecutarPagoAnulado);
}

int MarcarPagoAnulado(const QString& sSerie, qint64 nNumero)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return 0;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPagosVivos, {sSerie, nNumero}, rs) || rs.Vacio()
        || Entero(rs[QStringLiteral("total")]) == 0)
        return 0;
    if (!DBAdmin().EjecutarSentencia(*cnn, kSqlAnularPagos, {sSerie, nNumero}, true))
        return 0;
    return cnn->FilasAfectadas();
}

std::optional<qint64> AnularParalelaLocal(const TransaccionCargada& t, const ContextoAnulacion& c,
                                          const std::function<bool()>& enLaTransaccion)
{
    if (!t.bParalela)
        return std::nullopt;
    TransaccionLocal transaccion(QStringLiteral("anulación"));
    if (!transaccion.IniciarEnTurno(c.sTurno))
        return std::nullopt;
    const Revision revision = Revisar(t);
    if (revision != Revision::Correcta) {
        transaccion.Deshacer();
        Refusar(revision);
        return std::nullopt;
    }
    const std::optional<qint64> nuevo = NuevoCodigo(kSqlNuevoCodigoParalela);
    if (!nuevo || !GrabarAnulacion(t, c, *nuevo))
        return std::nullopt;
    if (enLaTransaccion && !enLaTransaccion())
        return std::nullopt;
    if (!transaccion.Confirmar())
        return std::nullopt;
    return nuevo;
}

} // namespace teskpos
