#include "advance_sales/liquidation/registro_liquidacion.h"

#include "advance_sales/consumption/registro_nota.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/liquidation/ticket_liquidacion.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"
#include "core/valores.h"
#include "sales/comun/datos_venta.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

const QString kMensajeLiquidacionCambio = QStringLiteral(
    "Las operaciones del documento cambiaron desde que se cargaron. Vuelva a cargar el documento para liquidarlo.");

QString MensajeDocumentoLiquidado(const QString& sDocumento)
{
    return QStringLiteral("El documento ") + sDocumento + QStringLiteral(" ya fue liquidado.");
}

QString MensajeDocumentoAnulado(const QString& sDocumento)
{
    return QStringLiteral("El documento ") + sDocumento + QStringLiteral(" está anulado: no se puede liquidar.");
}

QString MensajeDocumentoInexistente(const QString& cCodVta)
{
    return QStringLiteral("La central no tiene el documento de código ") + cCodVta + QStringLiteral(".");
}

QString AvisoLiquidacionSinMarca(const QString& sLiquidacion, const QString& sMotivo, bool bAmbas)
{
    QString texto = sLiquidacion;
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto + QStringLiteral(" quedó grabada, pero la central no la registró: ") + sMotivo
           + (bAmbas ? QStringLiteral(" Un supervisor debe revisar ambas liquidaciones.")
                     : QStringLiteral(" Un supervisor debe revisar la liquidación."));
}

QString MensajeLiquidacionPendiente(const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("La liquidación ") + sSerie + QLatin1Char('-') + NumeroTicketFull(nNumero)
           + QStringLiteral(" quedó grabada en la caja, pero la central no confirmó la marca de liquidado del documento:"
                            " se registrará en cuanto responda, y entonces se imprimirá su ticket.");
}

namespace {

// ---- back office

const QString kSqlBloquearDocumento = QStringLiteral(
    "SELECT TipoDoc, cSerieDoc, NroDoc, bLiquidado, CASE WHEN FechaAnulacion IS NULL THEN 0 ELSE 1 END AS bAnulado,"
    " cCajaLiquidacion, cOperCodeLiquidacion%1 FROM venta01 WHERE cCodVta = ? FOR UPDATE");
// Another desk's LIQPAD, once its upload reached the back office.
const QString kSqlNumeroLiquidacionOficina = QStringLiteral(
    "SELECT cDocSerie, cDocCodigo FROM OperacionParalela WHERE cCajaCodi = ? AND cOperCode = ? AND cDocTipo = '14'"
    " ORDER BY nIdOperacionParalela DESC LIMIT 1");
// The mark, and with it the desk's notes and payments of the document the back
// office holds live liquidated there too, in one statement: those the desk's file
// knows go up changed as well, but a desk put back from an older copy lacks some it
// drew since (they would stay live under a liquidated document). "marcado" is 1
// when the mark was written, 0 when the document was liquidated or voided first.
const QString kSqlMarcarLiquidado = QStringLiteral(
    "WITH marca AS (UPDATE venta01 SET bLiquidado = 1, cCajaLiquidacion = ?, cOperCodeLiquidacion = ?"
    " WHERE cCodVta = ? AND bLiquidado = 0 AND FechaAnulacion IS NULL RETURNING cCodVta),"
    " liquidadas AS (UPDATE OperacionParalela SET cEstado = '2', dFechRegistro = now()"
    " WHERE cCajaCodi = ? AND cOperCodeRela IN (SELECT cCodVta FROM marca) AND cOperTipo IN (21, 22, 23)"
    " AND cEstado = '1' AND cOperCodeAnul = 0 RETURNING 1)"
    " SELECT COUNT(*) AS marcado FROM marca");

// Writes the mark (kSqlMarcarLiquidado): true when written, false when the
// document was no longer liquidable, std::nullopt when the statement failed.
std::optional<bool> MarcarLiquidado(clsConexion& srv, const QVariant& sCaja, qint64 nOperCode, qint64 cCodVta,
                                    bool bMensajes)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(srv, kSqlMarcarLiquidado, {sCaja, nOperCode, cCodVta, sCaja}, rs, bMensajes))
        return std::nullopt;
    return !rs.Vacio() && EnteroCelda(rs[QStringLiteral("marcado")]) == 1;
}

// ---- local

const QString kSqlMaximoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
const QString kSqlNumeroLiquidacion =
    QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ?");
const QString kSqlMaximoOperacion = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion");
const QString kSqlVivas = QStringLiteral(
    "SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ? AND cEstado = '1' AND cOperCodeAnul = 0"
    " ORDER BY cOperCode");
const QString kSqlLiquidacion = QStringLiteral(
    " INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb,"
    " nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa,"
    " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOpercodeRela, "
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo ) "
    " VALUES"
    " (?, 24, ?, ?, 0, ?, ?, ?, ?, '', '2', ?, '0', ?, ?, ? ,? ,0,?,?,?)");
const QString kSqlDinero = QStringLiteral(
    " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
    " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nmontosoles, nVueltoDolares,  cDocSerie, "
    "cDoccodigo, cdocTipo, cOpercodeAnula, IdLocal) "
    " VALUES"
    " (?, ?, ?, 0, 1, ?, ?, ?, 1, ?, ?,? ,0, ?, ?, ?, ?, ?)");
const QString kSqlMarcarOperacion = QStringLiteral(
    " UPDATE OPERACIONPARALELA SET  cEstado = '2' WHERE cOperCode = ? AND cEstado = '1' AND cOperCodeAnul = 0");

// Text columns are written as '' rather than Null, trimmed.
constexpr auto Texto = &TextoColumnaRecortado;

QString TextoDocumento(const QString& tipo, const QString& serie, const QString& numero)
{
    return (tipo == QLatin1String("01") ? QStringLiteral("FADE ") : QStringLiteral("BADE ")) + serie
           + QLatin1Char('-') + numero;
}

// "LQ5-000001 de la caja 05 (operación 3)"; without its number when it is not known.
QString NombreLiquidacion(const QString& sNumero, const QString& sCaja, qint64 nOperCode)
{
    return QStringLiteral("la liquidación ") + (sNumero.isEmpty() ? QString() : sNumero + QLatin1Char(' '))
           + QStringLiteral("de la caja ") + sCaja.trimmed() + QStringLiteral(" (operación ") + QString::number(nOperCode)
           + QLatin1Char(')');
}

QString ClaveTrabajo(const QString& sCaja, qint64 nOperCode)
{
    return sCaja + QLatin1Char('-') + QString::number(nOperCode);
}

// The money of the liquidation.
struct Montos {
    double aLiquidar = 0;      // the amount to settle (txtSolesLQ)
    double dolares = 0;        // txtDolaresLQ
    double efectivoSoles = 0;
    double efectivoDolares = 0;
    double vueltoSoles = 0;    // the amount left in the customer's favour
};

Montos LeerMontos(const Liquidacion& l)
{
    Montos m;
    m.aLiquidar = l.cifras.nSolesLQ;
    m.dolares = l.cifras.nDolaresLQ;
    m.efectivoSoles = NumeroCelda(l.txtEfectivoSolesLQ);
    m.efectivoDolares = std::max(0.0, NumeroCelda(l.txtEfectivoDolaresLQ));
    m.vueltoSoles = m.aLiquidar < 0 ? -m.aLiquidar : 0.0;
    return m;
}

// What the transactions settled.
struct Grabacion {
    qint64 nOperCode = 0;
    qint64 nOperCodeDinero = 0; // the money row's code in Operacion (0: no money row)
    NumeroDocumento documento;
    double nMonto = 0;
    QString sTicket;
};

// The operations listed are the document's live ones now (the same codes).
std::optional<bool> ListaVigente(const Liquidacion& l, qint64 cCodVta, std::vector<qint64>& codigos)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlVivas, {cCodVta}, rs))
        return std::nullopt;
    std::vector<qint64> vivas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        vivas.push_back(EnteroCelda(rs[QStringLiteral("cOperCode")]));
    codigos.clear();
    for (const FilaLiquidacion& f : l.lvwTX[1])
        codigos.push_back(Entero(NumeroCelda(f.cOperCode)));
    std::vector<qint64> listadas = codigos;
    std::sort(listadas.begin(), listadas.end());
    return listadas == vivas;
}

// Everything the LIQPAD writes at the desk, inside the caller's transaction, and
// the back office's mark inside its own. False at the first failure (its message
// has been shown).
bool Grabar(const Liquidacion& l, const DocumentoLiquidacion& d, const Montos& m, const QString& sFecha,
            const MaximosServidor& maximoSerie, DatosTicketLiquidacion& ticket, clsConexion& srv, Grabacion& g)
{
    const EstadoPrograma& e = Estado();
    clsDBAdmin& db = DBAdmin();

    std::vector<qint64> codigos;
    const std::optional<bool> vigente = ListaVigente(l, d.cCodVta, codigos);
    if (!vigente)
        return false;
    if (!*vigente) {
        MsgInfo(kMensajeLiquidacionCambio);
        return false;
    }
    for (const qint64 codigo : codigos) {
        const std::optional<std::vector<LineaTicketNota>> lineas = LineasNotaRegistrada(codigo);
        if (!lineas)
            return false;
        ticket.operaciones.push_back({codigo, *lineas});
    }
    g.nMonto = MontoLiquidacion(ticket.operaciones);

    clsRecordset rs;
    if (!db.EjecutarConsulta(CnnLocal(), kSqlMaximoParalela, rs))
        return false;
    g.nOperCode = (rs.Vacio() ? 0 : EnteroCelda(rs[QStringLiteral("maximo")])) + 1;
    const std::optional<NumeroDocumento> documento =
        NumerarDocumento(kDocLIQPAD, e.psCaja, maximoSerie.nMaximo, g.nOperCode, e.psUsuario, maximoSerie.nOtrasCajas);
    if (!documento)
        return false;
    g.documento = *documento;

    const QString tarjeta = NormalizarTarjeta(d.cClienteCode);
    if (!db.EjecutarSentencia(CnnLocal(), kSqlLiquidacion,
                              {g.nOperCode, Texto(sFecha), Texto(tarjeta), g.nMonto, m.dolares, m.efectivoSoles,
                               m.vueltoSoles, Texto(e.psCaja), Texto(e.psTurno), Texto(e.psUsuario), d.cCodVta,
                               m.efectivoDolares, Texto(g.documento.sSerie), g.documento.nNumero, kDocLIQPAD},
                              true))
        return false;
    if (m.efectivoSoles > 0 || m.efectivoDolares > 0 || m.vueltoSoles > 0) {
        // The money row, when cash was taken or change handed back: the cash in
        // nMontoSoles and nMontoDolares, the change as a negative price, as the full
        // screen's money rows hold them, so that the drawer's figures count what
        // went through it. It is a row of Operacion: its code is the sales' next
        // one (a code of the parallel operations could be a sale's, or fall below
        // the period's last closed code); it names its LIQPAD in cOperCodeAnula, as
        // the full screen's money rows name the LIQPAD they complete, and carries
        // the LIQPAD's document.
        if (!db.EjecutarConsulta(CnnLocal(), kSqlMaximoOperacion, rs))
            return false;
        g.nOperCodeDinero = (rs.Vacio() ? 0 : EnteroCelda(rs[QStringLiteral("maximo")])) + 1;
        QVariant sitio;
        if (const std::optional<double> id = formato::CDoble(d.IdLocal.trimmed()))
            sitio = Entero(*id);
        if (!db.EjecutarSentencia(CnnLocal(), kSqlDinero,
                                  {g.nOperCodeDinero, Texto(e.psUsuario), Texto(tarjeta), -m.vueltoSoles,
                                   m.efectivoDolares, Texto(sFecha), Texto(e.psCaja), Texto(e.psTurno), m.efectivoSoles,
                                   Texto(g.documento.sSerie), g.documento.nNumero, kDocLIQPAD, g.nOperCode, sitio},
                                  true))
            return false;
    }
    for (const qint64 codigo : codigos) {
        if (!db.EjecutarSentencia(CnnLocal(), kSqlMarcarOperacion, {codigo}, true))
            return false;
        if (CnnLocal().FilasAfectadas() != 1) {
            MsgInfo(kMensajeLiquidacionCambio);
            return false;
        }
    }

    ticket.sSerie = g.documento.sSerie;
    ticket.nNumero = g.documento.nNumero;
    ticket.cierre.sCorrelativo = SiguienteCorrelativo(2);
    ticket.cierre.momento = MomentoTicketFull();
    ticket.cierre.idioma = IdiomaTicketFull();
    g.sTicket = TextoTicketLiquidacion(ticket);
    // The ticket is owed, kept whole, and held back while the back office's mark is.
    TicketPendiente marca{kOrigenParalela, g.nOperCode, g.documento.sTipoDoc, g.documento.sSerie, g.documento.nNumero,
                          sFecha};
    marca.cTrabajo = kTrabajoLiquidacionVentaFutura;
    marca.cClaveTrabajo = ClaveTrabajo(e.psCaja, g.nOperCode);
    marca.cClase = kClaseTicketLiquidacion;
    marca.datos = JsonTicketLiquidacion(ticket);
    if (!MarcarTicketPendiente(marca))
        return false;

    // The back office's mark is owed from the local commit on.
    if (!RegistrarTrabajoPendiente(kTrabajoLiquidacionVentaFutura, ClaveTrabajo(e.psCaja, g.nOperCode),
                                   QJsonObject{{QStringLiteral("cCodVta"), d.cCodVta},
                                               {QStringLiteral("cCaja"), e.psCaja},
                                               {QStringLiteral("cOperCode"), g.nOperCode},
                                               {QStringLiteral("documento"),
                                                TextoDocumento(d.TipoDoc, d.cSerieDoc, d.NroDoc)}}))
        return false;
    const std::optional<bool> marcado = MarcarLiquidado(srv, Texto(e.psCaja), g.nOperCode, d.cCodVta, true);
    if (!marcado)
        return false;
    if (!*marcado) {
        MsgInfo(MensajeDocumentoLiquidado(TextoDocumento(d.TipoDoc, d.cSerieDoc, d.NroDoc)));
        return false;
    }
    return true;
}

// The document on the back office, locked for this transaction: live and not
// liquidated; and the highest liquidation of the desk's series there, of every
// desk, and the same when another desk holds it (`maximoSerie`). False (its
// message shown) otherwise.
bool DocumentoLiquidable(clsConexion& srv, const DocumentoLiquidacion& d, MaximosServidor& maximoSerie)
{
    const std::optional<QString> serie = SerieDelTipo(kDocLIQPAD, Estado().psCaja);
    if (!serie)
        return false;
    const ConsultaServidor consulta = ConsultaDocumentoLiquidable(d.cCodVta, *serie);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(srv, consulta.sql, consulta.valores, rs))
        return false;
    maximoSerie = {EnteroCelda(rs[QStringLiteral("nMaximoSerie")]), EnteroCelda(rs[QStringLiteral("nOtrasSerie")])};
    if (rs.Vacio()) {
        MsgInfo(MensajeDocumentoInexistente(QString::number(d.cCodVta)));
        return false;
    }
    const QString sDocumento = TextoDocumento(NuloACadena(rs[QStringLiteral("TipoDoc")]),
                                              NuloACadena(rs[QStringLiteral("cSerieDoc")]),
                                              NuloACadena(rs[QStringLiteral("NroDoc")]));
    if (EnteroCelda(rs[QStringLiteral("bAnulado")]) != 0) {
        MsgInfo(MensajeDocumentoAnulado(sDocumento));
        return false;
    }
    // Liquidated on the back office, or by this desk while its mark is owed.
    bool bLiquidado = EnteroCelda(rs[QStringLiteral("bLiquidado")]) != 0;
    if (!bLiquidado) {
        const std::optional<bool> enLaCaja = LiquidadoEnLaCaja(d.cCodVta);
        if (!enLaCaja)
            return false;
        bLiquidado = *enLaCaja;
    }
    if (bLiquidado) {
        MsgInfo(MensajeDocumentoLiquidado(sDocumento));
        return false;
    }
    return true;
}

DatosTicketLiquidacion DatosTicket(const Liquidacion& l, const DocumentoLiquidacion& d, const Montos& m)
{
    const EstadoPrograma& e = Estado();
    DatosTicketLiquidacion t;
    t.sTarjeta = NormalizarTarjeta(d.cClienteCode);
    t.sNombre = d.DscCliente;
    t.sRuc = d.NroRuc;
    t.sSerieImpresora = d.NroRuc.trimmed().isEmpty() ? e.psSerieImpresora2 : e.psSerieImpresora1;
    t.nTotalNC = l.cifras.nTotalNC;
    t.nTotalPA = l.cifras.nTotalPA;
    t.nTotalPagos = l.cifras.nTotalPagos;
    t.nSaldoFB = l.cifras.nSaldoFB;
    t.nEfectivoSoles = m.efectivoSoles;
    t.nEfectivoDolares = m.efectivoDolares;
    t.nVueltoSoles = m.vueltoSoles;
    t.cierre.sUsuario = e.psUsuario;
    t.cierre.sCaja = e.psCaja;
    t.cierre.sTurno = e.psTurno;
    t.cierre.sVersion = VersionPrograma();
    return t;
}

} // namespace

ConsultaServidor ConsultaDocumentoLiquidable(qint64 cCodVta, const QString& sSerie)
{
    const ConsultaServidor maximo = ExpresionMaximoServidor(kDocLIQPAD, sSerie);
    const ConsultaServidor otras = ExpresionMaximoServidor(kDocLIQPAD, sSerie, Estado().psCaja);
    return {kSqlBloquearDocumento.arg(QStringLiteral(", ") + maximo.sql + QStringLiteral(" AS nMaximoSerie, ") + otras.sql
                                      + QStringLiteral(" AS nOtrasSerie")),
            maximo.valores + otras.valores + QVariantList{cCodVta}};
}

ResultadoLiquidacion RegistrarLiquidacion(Liquidacion& l, AccesoSupervisor& acceso, QWidget* padre)
{
    Q_UNUSED(padre);
    ResultadoLiquidacion r;
    struct FinAcceso {
        AccesoSupervisor& acceso;
        ~FinAcceso()
        {
            acceso.bAcceso = false;
            acceso.txtsupervisor.clear();
        }
    } finAcceso{acceso};
    // Numbers above the back office's before one is handed out, on an open turn;
    // then nothing else changes the desk until the recording ends.
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;

    // The document is the one listed, as the back office gave it.
    if (l.lvwTX[0].size() != 1 || !l.documento
        || Entero(NumeroCelda(l.lvwTX[0].front().cOperCode)) != l.documento->cCodVta) {
        Dialogos().Mensaje(kMensajeDebeIngresarDocumento, IconoMensaje::Ninguno);
        return r;
    }
    const DocumentoLiquidacion d = *l.documento;
    const Montos m = LeerMontos(l);
    const EstadoPrograma& e = Estado();

    clsConexion* srv = ConexionServidor(Servidor::Logistica, true);
    if (!srv)
        return r;
    RegistrarTrabajoLiquidacionVentaFutura();
    const QString sFecha = FechaHoraActual();
    CargarCabeceraImpresion();
    DatosTicketLiquidacion ticket = DatosTicket(l, d, m);

    Grabacion g;
    bool bOficina = false;
    QString motivo;
    {
        // What the recording has to say is shown once its transactions have
        // ended: the document stays locked until then.
        DialogosDiferidos diferidos;
        TransaccionEnServidor servidor(*srv);
        if (!servidor.Iniciar()) {
            MsgInfo(QStringLiteral("No se pudo iniciar la liquidación en la central: ") + servidor.motivo);
            return r;
        }
        MaximosServidor maximoSerie;
        if (!DocumentoLiquidable(*srv, d, maximoSerie))
            return r;
        TransaccionLocal local(QStringLiteral("grabación de la liquidación"));
        if (!local.IniciarEnTurno(e.psTurno) || !Grabar(l, d, m, sFecha, maximoSerie, ticket, *srv, g) || !local.Confirmar())
            return r;
        bOficina = servidor.Confirmar();
        motivo = servidor.motivo;
    }
    const QString clave = ClaveTrabajo(e.psCaja, g.nOperCode);
    if (bOficina) {
        TrabajoPendienteHecho(kTrabajoLiquidacionVentaFutura, clave);
        TrabajoDelTicketHecho(kOrigenParalela, g.nOperCode);
    } else {
        // Recorded at the desk; the back office's mark is owed. One more try now.
        const EjecucionTrabajo ahora = CompletarTrabajoPendiente(kTrabajoLiquidacionVentaFutura, clave);
        bOficina = ahora.resultado == ResultadoTrabajo::Hecho;
        if (!bOficina && !ahora.motivo.isEmpty())
            motivo = ahora.motivo;
    }

    r.bGrabada = true;
    r.nOperCode = g.nOperCode;
    r.sSerie = g.documento.sSerie;
    r.nNumero = g.documento.nNumero;
    r.bNumeroCorregido = g.documento.nNumero != g.documento.nGenerado;
    r.sFecha = sFecha;
    r.nMonto = g.nMonto;
    r.sTicket = g.sTicket;
    LimpiarLiquidacion(l);
    for (QString* caja : {&l.txtEfectivoSolesLQ, &l.txtEfectivoDolaresLQ, &l.txtVueltoSolesLQ, &l.txtVueltoDolaresLQ})
        *caja = QStringLiteral("0.00");

    if (!bOficina) {
        // The ticket stays held back until the mark is written (then it prints).
        r.bOficinaPendiente = true;
        GrabarLog(QStringLiteral("Liquidación ") + r.sSerie + QLatin1Char('-') + NumeroTicketFull(r.nNumero)
                  + QStringLiteral(": la marca de liquidado del documento queda pendiente en la central: ") + motivo);
        AnunciarCorreccionNumero(g.documento);
        Dialogos().Mensaje(MensajeLiquidacionPendiente(r.sSerie, r.nNumero), IconoMensaje::Exclamacion);
        return r;
    }
    // The ticket goes to the printer before the numbering message keeps the cashier.
    r.impresion = EntregarTicketParalelo(QStringLiteral("LIQPAD"), r.sTicket, r.nOperCode, r.sSerie, r.nNumero);
    AnunciarCorreccionNumero(g.documento);
    return r;
}

// ---------------------------------------------------------------- the work owed

EjecucionTrabajo EjecutarLiquidacionVentaFutura(const TrabajoPendiente& trabajo)
{
    DialogosRetenidos retenidos;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return {ResultadoTrabajo::Reintentar, MotivoServidor(Servidor::Logistica)};
    const qint64 cCodVta = trabajo.datos.value(QStringLiteral("cCodVta")).toVariant().toLongLong();
    const QString sCaja = trabajo.datos.value(QStringLiteral("cCaja")).toString();
    const qint64 nOperCode = trabajo.datos.value(QStringLiteral("cOperCode")).toVariant().toLongLong();
    const QString sDocumento = trabajo.datos.value(QStringLiteral("documento")).toString();

    const auto fallo = [&](ResultadoTrabajo resultado, const QString& motivo) {
        return EjecucionTrabajo{cnn->EstaAbierta() ? resultado : ResultadoTrabajo::Reintentar,
                                motivo.isEmpty() ? retenidos.mensajes.join(QLatin1Char(' ')) : motivo};
    };
    // The mark can never be written (the document liquidated by another
    // liquidation, voided, or not on the back office): the work ends, its ticket
    // prints (the money was taken), and a supervisor is told what stands.
    const auto sinMarca = [&](const QString& sMotivo, bool bAmbas) {
        clsRecordset fila;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNumeroLiquidacion, {nOperCode}, fila, false))
            return EjecucionTrabajo{ResultadoTrabajo::Fallido, DBAdmin().UltimoMotivo()};
        const QString sNumero = fila.Vacio() ? QString()
                                             : NuloACadena(fila[QStringLiteral("cDocSerie")]).trimmed() + QLatin1Char('-')
                                                   + NumeroTicketFull(EnteroCelda(fila[QStringLiteral("cDocCodigo")]));
        EjecucionTrabajo r{ResultadoTrabajo::Hecho, {}};
        r.aviso = AvisoLiquidacionSinMarca(NombreLiquidacion(sNumero, sCaja, nOperCode), sMotivo, bAmbas);
        return r;
    };
    TransaccionEnServidor servidor(*cnn);
    if (!servidor.Iniciar())
        return {ResultadoTrabajo::Reintentar, servidor.motivo};
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlBloquearDocumento.arg(QString()), {cCodVta}, rs))
        return fallo(ResultadoTrabajo::Fallido, {});
    if (rs.Vacio())
        return sinMarca(QStringLiteral("la central no tiene el documento ") + sDocumento + QStringLiteral(" (código ")
                            + QString::number(cCodVta) + QStringLiteral(")."),
                        false);
    if (EnteroCelda(rs[QStringLiteral("bLiquidado")]) != 0) {
        const QString sOtraCaja = NuloACadena(rs[QStringLiteral("cCajaLiquidacion")]).trimmed();
        const qint64 nOtraOperacion = EnteroCelda(rs[QStringLiteral("cOperCodeLiquidacion")]);
        if (sOtraCaja == sCaja.trimmed() && nOtraOperacion == nOperCode)
            return {ResultadoTrabajo::Hecho, {}};
        // The other liquidation as the back office has it (its LIQPAD once uploaded).
        QString sOtra = QStringLiteral("otra liquidación");
        if (!sOtraCaja.isEmpty()) {
            clsRecordset otra;
            if (!DBAdmin().EjecutarConsulta(*cnn, kSqlNumeroLiquidacionOficina, {sOtraCaja, nOtraOperacion}, otra))
                return fallo(ResultadoTrabajo::Fallido, {});
            sOtra = NombreLiquidacion(otra.Vacio() ? QString()
                                                   : NuloACadena(otra[QStringLiteral("cDocSerie")]).trimmed()
                                                         + QLatin1Char('-')
                                                         + NumeroTicketFull(EnteroCelda(otra[QStringLiteral("cDocCodigo")])),
                                      sOtraCaja, nOtraOperacion);
        }
        return sinMarca(QStringLiteral("el documento ") + sDocumento + QStringLiteral(" ya fue liquidado por ") + sOtra
                            + QLatin1Char('.'),
                        true);
    }
    if (EnteroCelda(rs[QStringLiteral("bAnulado")]) != 0)
        return sinMarca(QStringLiteral("el documento ") + sDocumento + QStringLiteral(" está anulado."), false);
    // The document is locked and was found liquidable: the mark is written.
    if (!MarcarLiquidado(*cnn, sCaja, nOperCode, cCodVta, false))
        return fallo(ResultadoTrabajo::Fallido, DBAdmin().UltimoMotivo());
    if (!servidor.Confirmar())
        return {ResultadoTrabajo::Reintentar, servidor.motivo};
    GrabarLog(QStringLiteral("Documento ") + sDocumento
              + QStringLiteral(" marcado como liquidado en la central por el trabajo pendiente de la liquidación ")
              + sCaja + QLatin1Char('-') + QString::number(nOperCode));
    return {ResultadoTrabajo::Hecho, {}};
}

void RegistrarTrabajoLiquidacionVentaFutura()
{
    RegistrarEjecutorTrabajo(kTrabajoLiquidacionVentaFutura, Servidor::Logistica,
                             QStringLiteral("marca de liquidado de un documento de venta futura en la central"),
                             EjecutarLiquidacionVentaFutura);
}

} // namespace teskpos
