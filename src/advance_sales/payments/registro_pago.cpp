#include "advance_sales/payments/registro_pago.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVersionNumber>
#include <cmath>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_local.h"
#include "core/utilidades.h"
#include "advance_sales/payments/ticket_pago.h"
#include "sales/full/numeracion_full.h"
#include "sales/full/registro_full.h"
#include "sales/quick/caja_rapida.h"

namespace teskpos {

namespace {

// ---- desk
const QString kSqlMaximoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
const QString kSqlSerie = QStringLiteral("SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = ?");
const QString kSqlParalela = QStringLiteral(
    " INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb,"
    " nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa,"
    " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOpercodeRela, "
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo ) "
    " VALUES"
    " (?, ?, ?, ?, ?, ?, ?, ?, 0, '', '1', ?, '0', ?, ?, 0, ?, 0, ?, ?, ?)");

// ---- back office
const QString kSqlBloquearDocumento = QStringLiteral(
    "SELECT cCodVta FROM venta01 WHERE TipoDoc = ? AND cSerieDoc = ? AND NroDoc = ? AND FechaAnulacion IS NULL"
    " FOR UPDATE");
const QString kSqlSaldo =
    QStringLiteral("SELECT MontoRestante, MontoRestanteUSD FROM vSaldoDocumento WHERE cCodVta = ?");
const QString kSqlDetraccionPendiente = QStringLiteral(
    "SELECT Estado FROM Detraccion WHERE SerieDoc = ? AND NroDoc = ? AND Estado = 'P' FOR UPDATE");
const QString kSqlMaximoSerie = QStringLiteral(
    "SELECT coalesce(max(CAST(btrim(NroDocPago) AS bigint)), 0) AS maximo FROM pagos WHERE cSerieDocPago = ?");
// This desk's payment of an operation, when the back office has it.
const QString kSqlPagoDeLaCaja = QStringLiteral(
    "SELECT cSerieDocPago, CAST(btrim(NroDocPago) AS bigint) AS numero FROM pagos WHERE cCajaCodi = :caja"
    " AND cOperCode = :codigo");
// The paid document locked while its payments are numbered (voided or not: a
// payment owed is written whatever befell its document since).
const QString kSqlBloquearPagado = QStringLiteral(
    "SELECT cCodVta FROM venta01 WHERE TipoDoc = :tipo AND cSerieDoc = :seriedoc AND NroDoc = :nrodoc FOR UPDATE");
const QString kSqlItem = QStringLiteral(
    "SELECT coalesce(max(NroItem), 0) + 1 AS item FROM pagos WHERE TipoDoc = :tipo AND cSerieDoc = :seriedoc"
    " AND NroDoc = :nrodoc");
const QString kSqlInsertarPago = QStringLiteral(
    "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
    " Moneda, nTipoCambio, IdTarjeta, IdBanco, NroCtaBancaria, NroOperacion, NroCertificadoRetencion,"
    " NroDepositoDetraccion, cClieCode, idLocal, bEsPagoDetraccion, cCajaCodi, cOperCode)"
    " VALUES (:serie, :numero, :tipo, :seriedoc, :nrodoc, :item, :forma, :fecha, :monto, :moneda, :tasa, :tarjeta,"
    " :banco, :cuenta, :operacion, :certificado, NULL, :cliente, :local, :detraccion, :caja, :codigo)");
const QString kSqlMarcarDetraccion =
    QStringLiteral("UPDATE Detraccion SET Estado = 'C' WHERE SerieDoc = :seriedoc AND NroDoc = :nrodoc");
const QString kSqlAnularPago = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = :serie"
    " AND CAST(btrim(NroDocPago) AS bigint) = CAST(:numero AS bigint) AND FechaAnulacion IS NULL");

qint64 Centimos(double valor)
{
    return std::llround(formato::RedondearPorFormato(valor, 2) * 100);
}

double Numero(const QVariant& valor)
{
    return LeerMontoCaja(NuloACadena(valor));
}

QString Version()
{
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(TESKPOS_VERSION));
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

void Mensaje(const QString& texto)
{
    Dialogos().Mensaje(texto, IconoMensaje::Ninguno);
}

// A whole number typed as text ("00000123" is 123); null when it is none.
QVariant EnteroONulo(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> n = formato::LeerNumero(texto.trimmed(), regla);
    return n ? QVariant(static_cast<qint64>(*n)) : QVariant();
}

// A detail value: trimmed text, or null.
QVariant TextoONulo(const QString& texto, bool bUsado)
{
    return bUsado ? QVariant(texto.trimmed()) : QVariant();
}

// The back office's row of a payment, as the work owed keeps it.
QJsonObject DatosServidor(const EntradaPago& en, const QString& serie, qint64 numero, double monto, bool bSoles,
                          double tasa, qint64 cOperCode)
{
    const QString forma = en.cCodFormaPago.trimmed();
    const auto texto = [](const QVariant& v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toString()); };
    const auto entero = [](const QVariant& v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toLongLong()); };
    QJsonObject o;
    o[QStringLiteral("serie")] = serie;
    o[QStringLiteral("numero")] = formato::Formato(static_cast<double>(numero), QStringLiteral("000000"));
    o[QStringLiteral("tipo")] = en.documento.P_TipoDoc.trimmed();
    o[QStringLiteral("seriedoc")] = en.documento.P_cSerieDoc;
    o[QStringLiteral("nrodoc")] = en.lblNroDocumento2;
    o[QStringLiteral("forma")] = forma;
    o[QStringLiteral("fecha")] = en.DTPFechaPago.toString(Qt::ISODate);
    o[QStringLiteral("monto")] = monto;
    o[QStringLiteral("moneda")] = bSoles ? QStringLiteral("N") : QStringLiteral("E");
    o[QStringLiteral("tasa")] = tasa;
    o[QStringLiteral("tarjeta")] = texto(TextoONulo(en.cCodTarjeta, forma == kFormaTarjeta));
    o[QStringLiteral("banco")] = texto(TextoONulo(en.cCodBanco, forma == kFormaDeposito));
    o[QStringLiteral("cuenta")] = texto(TextoONulo(en.txtNroCuenta, forma == kFormaDeposito));
    o[QStringLiteral("operacion")] = texto(TextoONulo(en.txtNroOperacion, forma == kFormaDeposito));
    o[QStringLiteral("certificado")] = texto(TextoONulo(en.txtNroCertificadoRetencion, forma == kFormaRetencion));
    o[QStringLiteral("cliente")] = entero(EnteroONulo(en.documento.P_cClienteCode));
    o[QStringLiteral("local")] = entero(EnteroONulo(en.documento.P_IdLocal));
    o[QStringLiteral("detraccion")] = en.bEsDetraccion ? 1 : 0;
    o[QStringLiteral("caja")] = Estado().psCaja;
    o[QStringLiteral("codigo")] = cOperCode;
    return o;
}

// The values of a payment's statements, typed as their columns.
QVariantMap ValoresServidor(const QJsonObject& o)
{
    const auto texto = [&o](const char* nombre) {
        const QJsonValue v = o.value(QString::fromLatin1(nombre));
        return v.isString() ? QVariant(v.toString()) : QVariant(QMetaType::fromType<QString>());
    };
    const auto entero = [&o](const char* nombre) {
        const QJsonValue v = o.value(QString::fromLatin1(nombre));
        return v.isDouble() ? QVariant(static_cast<qlonglong>(v.toDouble())) : QVariant(QMetaType::fromType<qlonglong>());
    };
    QVariantMap m;
    for (const char* nombre : {"serie", "numero", "tipo", "seriedoc", "nrodoc", "forma", "moneda", "tarjeta", "banco",
                               "cuenta", "operacion", "certificado", "caja"})
        m.insert(QString::fromLatin1(nombre), texto(nombre));
    for (const char* nombre : {"cliente", "local", "detraccion", "codigo"})
        m.insert(QString::fromLatin1(nombre), entero(nombre));
    m.insert(QStringLiteral("fecha"), QDate::fromString(o.value(QStringLiteral("fecha")).toString(), Qt::ISODate));
    m.insert(QStringLiteral("monto"), o.value(QStringLiteral("monto")).toDouble());
    m.insert(QStringLiteral("tasa"), o.value(QStringLiteral("tasa")).toDouble());
    return m;
}

// A statement on the back office that failed: the server's reason, and whether
// the server itself gave it (otherwise the connection may be gone).
struct FalloServidor {
    QString sMotivo;
    bool bServidorRespondio = false;
};

struct Respuesta {
    std::optional<FalloServidor> fallo;
    std::vector<QVariantList> filas;
};

// Runs `sql` with the values of `valores` it names (":nombre").
Respuesta Ejecutar(clsConexion& cnn, const QString& sql, const QVariantMap& valores)
{
    Respuesta r;
    QSqlQuery q(cnn.Bd());
    const auto fallo = [&q] {
        return FalloServidor{q.lastError().text(), !q.lastError().nativeErrorCode().isEmpty()};
    };
    if (!q.prepare(sql)) {
        r.fallo = fallo();
        return r;
    }
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (sql.contains(QLatin1Char(':') + it.key()))
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        r.fallo = fallo();
        return r;
    }
    while (q.isSelect() && q.next()) {
        QVariantList fila;
        for (int i = 0; i < q.record().count(); ++i)
            fila << q.value(i);
        r.filas.push_back(fila);
    }
    return r;
}

// The back office's side of a payment, inside the caller's server transaction:
// its row once (nothing when this desk's payment is there already; another
// payment holding the desk's key is refused) and, for a detraction deposit, the
// detraction marked paid.
std::optional<FalloServidor> EscribirPagoServidor(clsConexion& cnn, const QJsonObject& datos)
{
    QVariantMap v = ValoresServidor(datos);
    Respuesta r = Ejecutar(cnn, kSqlPagoDeLaCaja, v);
    if (r.fallo)
        return r.fallo;
    if (!r.filas.empty()) {
        const QVariantList& fila = r.filas.front();
        if (fila.value(0).toString().trimmed() == v.value(QStringLiteral("serie")).toString().trimmed()
            && fila.value(1).toLongLong() == v.value(QStringLiteral("numero")).toString().trimmed().toLongLong())
            return std::nullopt;
        return FalloServidor{QStringLiteral("la oficina central ya tiene otro pago (") + fila.value(0).toString().trimmed()
                                 + QLatin1Char('-') + fila.value(1).toString()
                                 + QStringLiteral(") con la clave de esta operación de la caja"),
                             true};
    }
    if (r = Ejecutar(cnn, kSqlBloquearPagado, v); r.fallo)
        return r.fallo;
    if (r = Ejecutar(cnn, kSqlItem, v); r.fallo)
        return r.fallo;
    v.insert(QStringLiteral("item"), r.filas.empty() ? QVariant(1) : r.filas.front().value(0));
    if (r = Ejecutar(cnn, kSqlInsertarPago, v); r.fallo)
        return r.fallo;
    if (v.value(QStringLiteral("detraccion")).toInt() == 1)
        return Ejecutar(cnn, kSqlMarcarDetraccion, v).fallo;
    return std::nullopt;
}

// A server transaction rolled back unless committed.
class TransaccionServidor {
public:
    explicit TransaccionServidor(clsConexion& cnn)
        : cnn_(cnn)
    {
    }
    ~TransaccionServidor()
    {
        if (abierta_)
            cnn_.RollbackTrans();
    }
    TransaccionServidor(const TransaccionServidor&) = delete;
    TransaccionServidor& operator=(const TransaccionServidor&) = delete;

    bool Iniciar()
    {
        abierta_ = cnn_.BeginTrans();
        return abierta_;
    }
    // On failure `fallo` (when given) takes the server's reason.
    bool Confirmar(FalloServidor* fallo = nullptr)
    {
        const bool ok = cnn_.CommitTrans();
        if (!ok) {
            const QSqlError error = cnn_.Bd().lastError();
            if (fallo)
                *fallo = FalloServidor{error.text(), !error.nativeErrorCode().isEmpty()};
            cnn_.RollbackTrans();
        }
        abierta_ = false;
        return ok;
    }

private:
    clsConexion& cnn_;
    bool abierta_ = false;
};

// A work owed on the back office, in a transaction of its own.
EjecucionTrabajo TrabajoServidor(const std::function<std::optional<FalloServidor>(clsConexion&)>& trabajo)
{
    clsConexion& cnn = CnnServidor(Servidor::Logistica);
    if (!cnn.EstaAbierta())
        return {ResultadoTrabajo::Reintentar, MotivoServidor(Servidor::Logistica)};
    TransaccionServidor tx(cnn);
    if (!tx.Iniciar())
        return {ResultadoTrabajo::Reintentar, cnn.Bd().lastError().text()};
    if (const std::optional<FalloServidor> fallo = trabajo(cnn)) {
        if (!fallo->bServidorRespondio) {
            ServidorPerdido(Servidor::Logistica, fallo->sMotivo);
            return {ResultadoTrabajo::Reintentar, fallo->sMotivo};
        }
        return {ResultadoTrabajo::Fallido, fallo->sMotivo};
    }
    FalloServidor fallo;
    if (!tx.Confirmar(&fallo))
        return {fallo.bServidorRespondio ? ResultadoTrabajo::Fallido : ResultadoTrabajo::Reintentar, fallo.sMotivo};
    return {ResultadoTrabajo::Hecho, {}};
}

// Everything settled before the transactions.
struct Pago {
    bool bSoles = true;
    double monto = 0;          // in the payment's currency
    double montoSoles = 0;
    double montoDolares = 0;
    int iTipo = 22;
    QString sTipoDoc;
    QString sTarjeta;
    QString sFecha;
};

QString MensajeErrorServidor(const FalloServidor& f)
{
    return QStringLiteral("No se pudo registrar el pago en la oficina central: ") + f.sMotivo;
}

} // namespace

QString MensajePagoPendienteOficina(const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("El pago ") + sSerie + QStringLiteral("-") + NumeroTicketFull(nNumero)
           + QStringLiteral(" quedó registrado en la caja, pero la oficina central no lo recibió. Se le enviará "
                            "automáticamente en cuanto responda; su ticket no se imprimió: puede reimprimirlo.");
}

ResultadoPagoCuenta RegistrarPagoCuenta(const EntradaPago& en, const AccesoSupervisor& acceso)
{
    ResultadoPagoCuenta r;
    if (const std::optional<FalloPago> fallo = ValidaPago(en)) {
        Mensaje(fallo->sMensaje);
        return r;
    }
    EstadoPrograma& e = Estado();
    const double tasa = e.pnTipoCambio;
    if (tasa <= 0) {
        Mensaje(QStringLiteral("No se conoce el tipo de cambio del día."));
        return r;
    }

    Pago p;
    p.bSoles = en.cboMoneda1 == kMonedaSoles;
    p.monto = MontoDelPago(en).value_or(0);
    p.montoSoles = p.bSoles ? p.monto : formato::RedondearPorFormato(p.monto * tasa, 2);
    p.montoDolares = p.bSoles ? formato::RedondearPorFormato(p.monto / tasa, 2) : p.monto;
    const bool bPADE = en.cCodFormaPago.trimmed() == kFormaEfectivo;
    p.iTipo = bPADE ? 22 : 23;
    p.sTipoDoc = bPADE ? kDocPADE : kDocPADV;
    p.sTarjeta = NormalizarTarjeta(en.documento.P_cClienteCode);

    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return r;
    p.sFecha = FechaHoraActual();

    clsDBAdmin& db = DBAdmin();
    clsConexion& local = CnnLocal();
    TransaccionServidor txServidor(*servidor);
    if (!txServidor.Iniciar()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la grabación del pago en la oficina central: ")
                + servidor->Bd().lastError().text());
        return r;
    }
    TransaccionLocal txLocal(QStringLiteral("grabación del pago"));
    if (!txLocal.Iniciar())
        return r;

    // The document, locked until the commit: live, with the balance to take it.
    clsRecordset rs;
    const QString tipoDoc = en.documento.P_TipoDoc.trimmed();
    if (!db.EjecutarConsulta(*servidor, kSqlBloquearDocumento, {tipoDoc, en.documento.P_cSerieDoc, en.lblNroDocumento2}, rs))
        return r;
    if (rs.Vacio()) {
        Mensaje(kMensajeDocumentoNoExiste);
        return r;
    }
    const qint64 cCodVta = rs[QStringLiteral("cCodVta")].toLongLong();
    if (!db.EjecutarConsulta(*servidor, kSqlSaldo, {cCodVta}, rs) || rs.Vacio())
        return r;
    const double saldo = Numero(rs[p.bSoles ? QStringLiteral("MontoRestante") : QStringLiteral("MontoRestanteUSD")]);
    if (Centimos(p.monto) > Centimos(saldo)) {
        Mensaje(kMensajeMontoMayorSaldo);
        return r;
    }
    if (en.bEsDetraccion) {
        // Only a factura owes a detraction (a boleta may share its series and number).
        if (tipoDoc != QLatin1String("01")) {
            Mensaje(kMensajeDetraccionNoPendiente);
            return r;
        }
        if (!db.EjecutarConsulta(*servidor, kSqlDetraccionPendiente, {en.documento.P_cSerieDoc.trimmed(),
                                                                      en.lblNroDocumento2.trimmed()},
                                 rs))
            return r;
        if (rs.Vacio()) {
            Mensaje(kMensajeDetraccionNoPendiente);
            return r;
        }
    }

    // The desk's side.
    if (!db.EjecutarConsulta(local, kSqlMaximoParalela, rs))
        return r;
    const qint64 cOperCode = (rs.Vacio() ? 0 : static_cast<qint64>(Numero(rs[QStringLiteral("maximo")]))) + 1;
    if (!db.EjecutarConsulta(local, kSqlSerie, {p.sTipoDoc}, rs))
        return r;
    const QString serie = rs.Vacio() ? SeriePrimerUso(p.sTipoDoc, e.psCaja) : NuloACadena(rs[QStringLiteral("cSerieDoc")]);
    if (!db.EjecutarConsulta(*servidor, kSqlMaximoSerie, {serie}, rs))
        return r;
    const qint64 maximoServidor = rs.Vacio() ? 0 : rs[QStringLiteral("maximo")].toLongLong();
    const std::optional<NumeroDocumento> documento = NumerarDocumentoAnticipo(p.sTipoDoc, e.psCaja, maximoServidor);
    if (!documento)
        return r;

    const double efectivoSoles = p.bSoles ? p.monto : 0.0;
    const double efectivoDolares = p.bSoles ? 0.0 : p.monto;
    if (!db.EjecutarSentencia(local, kSqlParalela,
                              {cOperCode, p.iTipo, p.sFecha, p.sTarjeta, p.bSoles ? 1 : 2, p.montoSoles, p.montoDolares,
                               efectivoSoles, e.psCaja.trimmed(), e.psTurno.trimmed(), e.psUsuario.trimmed(),
                               efectivoDolares, documento->sSerie, documento->nNumero, p.sTipoDoc},
                              true))
        return r;

    // The ticket, with the settled number and printer 2's next correlative.
    DatosTicketPago t;
    t.sTarjeta = p.sTarjeta;
    t.sCliente = en.documento.P_DscCliente;
    t.sSerie = documento->sSerie;
    t.nNumero = documento->nNumero;
    t.sSerieImpresora = e.psSerieImpresora2;
    t.bPADE = bPADE;
    t.sFormaPago = en.dcbFormaPago;
    t.bDolares = !p.bSoles;
    t.nMonto = p.monto;
    t.nSaldo = static_cast<double>(Centimos(LeerMontoCaja(en.lblSaldoSoles)) - Centimos(p.montoSoles)) / 100.0;
    t.sTipoDocumento = en.cboTipoDocumento1;
    t.sSerieDoc = en.documento.P_cSerieDoc;
    t.sNroDoc = en.lblNroDocumento2;
    t.bAcceso = acceso.bAcceso;
    t.sSupervisor = acceso.txtsupervisor;
    t.sUsuario = e.psUsuario;
    t.sCaja = e.psCaja;
    t.sTurno = e.psTurno;
    t.sVersion = Version();
    t.momento = MomentoTicketFull();
    t.idioma = IdiomaTicketFull();
    t.sCorrelativo = SiguienteCorrelativo(2);
    const QString ticket = TextoTicketPago(t);
    if (!MarcarTicketPendiente({kOrigenParalela, cOperCode, p.sTipoDoc, documento->sSerie, documento->nNumero, p.sFecha}))
        return r;

    // The back office's side, owed from the desk's commit until it is written.
    const QJsonObject datos = DatosServidor(en, documento->sSerie, documento->nNumero, p.monto, p.bSoles, tasa, cOperCode);
    const QString clave = e.psCaja.trimmed() + QLatin1Char('-') + QString::number(cOperCode);
    if (!RegistrarTrabajoPendiente(kTrabajoPagoCuenta, clave, datos))
        return r;
    if (const std::optional<FalloServidor> fallo = EscribirPagoServidor(*servidor, datos)) {
        MsgInfo(MensajeErrorServidor(*fallo));
        if (!fallo->bServidorRespondio)
            ServidorPerdido(Servidor::Logistica, fallo->sMotivo);
        return r;
    }

    if (!txLocal.Confirmar())
        return r;
    r.bGrabado = true;
    r.nOperCode = cOperCode;
    r.iTipoOperacion = p.iTipo;
    r.sTipoDoc = p.sTipoDoc;
    r.sSerie = documento->sSerie;
    r.nNumero = documento->nNumero;
    r.sFecha = p.sFecha;
    r.sTicket = ticket;
    if (txServidor.Confirmar()) {
        if (!QuitarTrabajoPendiente(kTrabajoPagoCuenta, clave))
            GrabarLog(QStringLiteral("No se pudo quitar el trabajo pendiente ") + kTrabajoPagoCuenta + QLatin1Char(' ') + clave);
    } else {
        r.bOficinaPendiente = CompletarTrabajoPendiente(kTrabajoPagoCuenta, clave).resultado != ResultadoTrabajo::Hecho;
    }

    AnunciarCorreccionNumero(*documento);
    if (r.bOficinaPendiente) {
        Dialogos().Mensaje(MensajePagoPendienteOficina(r.sSerie, r.nNumero), IconoMensaje::Exclamacion);
        return r;
    }
    // The drawer, then the ticket: through the print queue when the program runs
    // one and printer 2 takes raw jobs, as the sales screens' tickets.
    const bool bEnCola = ImpresionDiferida() && ModoImpresion(2) == 1;
    if (LeerConfig(kSeccionParametros, QStringLiteral("GAVETA"), e.psRutaConfig).trimmed().toUpper() == QStringLiteral("S")) {
        SeleccionarImpresora(e.kPAR_IMPRESORA);
        const QString modelo = LeerConfig(kSeccionParametros, QStringLiteral("PRINTER"), e.psRutaConfig);
        if (bEnCola)
            AbrirGavetaEnCola(modelo, 1);
        else
            AbrirGaveta(modelo, 1);
    }
    const auto atendido = [nOperCode = cOperCode, sSerie = r.sSerie, nNumero = r.nNumero](bool bImpreso) {
        if (!bImpreso)
            Dialogos().Mensaje(MensajeTicketFullNoImpreso(sSerie, nNumero), IconoMensaje::Exclamacion);
        TicketAtendido(kOrigenParalela, nOperCode);
    };
    if (bEnCola) {
        r.impresion = ImpresionTicketFull::EnCola;
        EncolarTicketFull(ticket, 2, cOperCode, atendido, NotaTicketImpreso(kOrigenParalela, cOperCode));
        return r;
    }
    r.impresion = ImprimirTicketFull(ticket, 2, cOperCode);
    atendido(r.impresion != ImpresionTicketFull::Fallido);
    return r;
}

void RegistrarTrabajosPagosCuenta()
{
    RegistrarEjecutorTrabajo(kTrabajoPagoCuenta, Servidor::Logistica, QStringLiteral("pago a cuenta en la oficina central"),
                             [](const TrabajoPendiente& t) {
                                 return TrabajoServidor(
                                     [&t](clsConexion& cnn) { return EscribirPagoServidor(cnn, t.datos); });
                             });
    RegistrarEjecutorTrabajo(kTrabajoAnulaPagoCuenta, Servidor::Logistica,
                             QStringLiteral("anulación de un pago a cuenta en la oficina central"),
                             [](const TrabajoPendiente& t) {
                                 return TrabajoServidor([&t](clsConexion& cnn) {
                                     return Ejecutar(cnn, kSqlAnularPago, ValoresServidor(t.datos)).fallo;
                                 });
                             });
}

} // namespace teskpos
