#include "advance_sales/payments/registro_pago.h"

#include <QJsonObject>

#include "advance_sales/entrega_ticket.h"
#include "advance_sales/payments/liquidados_caja.h"
#include "advance_sales/payments/ticket_pago.h"
#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/conciliacion.h"
#include "core/configuracion.h"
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
#include "core/trabajos_pendientes.h"
#include "core/transaccion_local.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"
#include "sales/comun/datos_venta.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/venta_full.h"

namespace teskpos {

using formato::Centimos;

namespace {

// How often a payment is numbered again when other desks keep taking its number.
constexpr int kIntentosNumero = 5;

// ---- desk
const QString kSqlMaximoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
const QString kSqlParalela = QStringLiteral(
    " INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb,"
    " nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa,"
    " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOpercodeRela, "
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo ) "
    " VALUES"
    " (?, ?, ?, ?, ?, ?, ?, ?, 0, '', '1', ?, '0', ?, ?, 0, ?, 0, ?, ?, ?)");
const QString kSqlDocumentoDeLaOperacion =
    QStringLiteral("SELECT cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ?");
// The desk's rows of a payment that the work owed numbered again.
const QString kSqlSeguirParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cDocSerie = ?, cDocCodigo = ? WHERE cOperCode = ? AND cDocTipo IN ('12', '13')");

// ---- back office
// The paid document, locked until the commit (voided or not: a payment owed is
// written whatever befell its document since; the recording refuses a voided one).
const QString kSqlBloquearDocumento = QStringLiteral(
    "SELECT cCodVta, cCodMoneda, bLiquidado, CASE WHEN FechaAnulacion IS NULL THEN 0 ELSE 1 END AS anulado"
    " FROM venta01 WHERE TipoDoc = ? AND cSerieDoc = ? AND NroDoc = ? FOR UPDATE");
const QString kSqlSaldo =
    QStringLiteral("SELECT MontoRestante, MontoRestanteUSD FROM vSaldoDocumento WHERE cCodVta = ?");
const QString kSqlDetraccionPendiente = QStringLiteral(
    "SELECT Estado FROM Detraccion WHERE SerieDoc = ? AND NroDoc = ? AND Estado = 'P' FOR UPDATE");
// This desk's payment of an operation, when the back office has it.
const QString kSqlPagoDeLaCaja = QStringLiteral(
    "SELECT cSerieDocPago, CAST(btrim(NroDocPago) AS bigint) AS numero FROM pagos WHERE cCajaCodi = ?"
    " AND cOperCode = ?");
// Which of this desk's operations the back office has a payment of.
const QString kSqlPagosDeLaCaja = QStringLiteral(
    "SELECT cOperCode FROM pagos WHERE cCajaCodi = ? AND cOperCode = ANY (CAST(? AS integer[]))");
// The row, as the document's next item (the document is locked), unless a unique
// key holds it already: this desk's key (a payment the work owed wrote before:
// looked for only then) or the payment's number in its series, voided payments
// included (another desk's, which may be waited for while its transaction is open).
const QString kSqlInsertarPago = QStringLiteral(
    "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
    " Moneda, nTipoCambio, IdTarjeta, IdBanco, NroCtaBancaria, NroOperacion, NroCertificadoRetencion,"
    " NroDepositoDetraccion, cClieCode, idLocal, bEsPagoDetraccion, cCajaCodi, cOperCode)"
    " SELECT ?, ?, d.TipoDoc, d.cSerieDoc, d.NroDoc,"
    " (SELECT coalesce(max(i.NroItem), 0) + 1 FROM pagos i"
    "   WHERE i.TipoDoc = d.TipoDoc AND i.cSerieDoc = d.cSerieDoc AND i.NroDoc = d.NroDoc),"
    " ?, CAST(? AS date), CAST(? AS numeric), ?, CAST(? AS numeric), ?, ?, ?, ?, ?, NULL,"
    " CAST(? AS integer), CAST(? AS integer), CAST(? AS smallint), ?, CAST(? AS integer)"
    " FROM (SELECT CAST(? AS varchar) AS TipoDoc, CAST(? AS varchar) AS cSerieDoc, CAST(? AS varchar) AS NroDoc) d"
    " ON CONFLICT DO NOTHING RETURNING IDPAGO");
const QString kSqlMarcarDetraccion =
    QStringLiteral("UPDATE Detraccion SET Estado = 'C' WHERE SerieDoc = ? AND NroDoc = ?");
// The operation the desk may have uploaded already follows the new number too.
const QString kSqlSeguirParalelaOficina = QStringLiteral(
    "UPDATE OperacionParalela SET cDocSerie = ?, cDocCodigo = ? WHERE cCajaCodi = ? AND cOperCode = ?"
    " AND cDocTipo IN ('12', '13')");
const QString kSqlAnularPagoCaja = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = now() WHERE cCajaCodi = ? AND cOperCode = ? AND FechaAnulacion IS NULL");
// A void recorded before the desk's key was kept: the payment of its number that
// is not another desk's.
const QString kSqlAnularPagoNumero = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = ?"
    " AND CAST(btrim(NroDocPago) AS bigint) = CAST(? AS bigint) AND FechaAnulacion IS NULL"
    " AND (cCajaCodi IS NULL OR cCajaCodi = ?)");

QString Seis(qint64 numero)
{
    return formato::Formato(static_cast<double>(numero), QStringLiteral("000000"));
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

QString TextoDocumento(const QString& tipo, const QString& serie, const QString& numero)
{
    return TextoDeTipoDoc(tipo) + QLatin1Char(' ') + serie.trimmed() + QLatin1Char('-') + numero.trimmed();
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
    o[QStringLiteral("numero")] = Seis(numero);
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

// The fields of a payment's data.
QString Texto(const QJsonObject& o, const char* nombre)
{
    return o.value(QLatin1String(nombre)).toString();
}
QVariant TextoONulo(const QJsonObject& o, const char* nombre)
{
    const QJsonValue v = o.value(QLatin1String(nombre));
    return v.isString() ? QVariant(v.toString()) : QVariant(QMetaType::fromType<QString>());
}
QVariant EnteroONulo(const QJsonObject& o, const char* nombre)
{
    const QJsonValue v = o.value(QLatin1String(nombre));
    return v.isDouble() ? QVariant(static_cast<qlonglong>(v.toDouble())) : QVariant(QMetaType::fromType<qlonglong>());
}
qint64 Codigo(const QJsonObject& o)
{
    return static_cast<qint64>(o.value(QStringLiteral("codigo")).toDouble());
}
qint64 NumeroPago(const QJsonObject& o)
{
    return Texto(o, "numero").trimmed().toLongLong();
}
bool EnSoles(const QJsonObject& o)
{
    return Texto(o, "moneda") != QLatin1String("E");
}
// The payment's document kind: PADE ('12') for cash, PADV ('13') otherwise.
QString TipoDocPago(const QJsonObject& o)
{
    return Texto(o, "forma").trimmed() == kFormaEfectivo ? kDocPADE : kDocPADV;
}
QString TextoPagado(const QJsonObject& o)
{
    return TextoDocumento(Texto(o, "tipo"), Texto(o, "seriedoc"), Texto(o, "nrodoc"));
}
// A payment still owed, from its data, with the row the payments grid lists for it
// (its back-office row as it will be written; the texts of its form of payment and
// annex are the back office's to give).
PagoAdeudado Adeudado(const QJsonObject& o)
{
    PagoAdeudado p{Codigo(o), Texto(o, "serie"), Texto(o, "numero"), o.value(QStringLiteral("monto")).toDouble(),
                   EnSoles(o), o.value(QStringLiteral("tasa")).toDouble(), Texto(o, "forma").trimmed(), {}};
    const auto texto = [&o](const char* nombre) { return NuloACadena(TextoONulo(o, nombre)); };
    const auto entero = [&o](const char* nombre) { return NuloACadena(EnteroONulo(o, nombre)); };
    FilaPago& f = p.fila;
    f.cSerieDocPago = p.sSerie;
    f.NroDocPago = p.sNumero;
    f.fechapago = QDate::fromString(Texto(o, "fecha"), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    f.monto = Monto(p.monto);
    f.moneda = p.bSoles ? QStringLiteral("Soles") : QStringLiteral("Dolares");
    f.IdTarjeta = texto("tarjeta");
    f.IdBanco = texto("banco");
    f.NroCtaBancaria = texto("cuenta");
    f.NroOperacion = texto("operacion");
    f.NroCertificadoRetencion = texto("certificado");
    f.cClieCode = entero("cliente");
    f.IdLocal = entero("local");
    f.bPendienteOficina = true;
    f.cCajaCodi = Texto(o, "caja").trimmed();
    f.cOperCode = p.cOperCode;
    return p;
}

// What writing a payment's back-office row came to.
struct EscrituraPago {
    enum class Estado {
        Escrito,       // the row is in
        Existente,     // this desk's key holds a payment already (its number in nNumero)
        NumeroOcupado, // another payment of the series, live or voided, holds the number
        Fallo          // a statement failed (sMotivo; bConexion when the connection went)
    };
    Estado estado = Estado::Fallo;
    QString sSerie;
    qint64 nNumero = 0;
    QString sMotivo;
    bool bConexion = false;
};

EscrituraPago Fallo()
{
    EscrituraPago e;
    e.sMotivo = DBAdmin().UltimoMotivo();
    return e;
}

// The back office's side of a payment, inside the caller's server transaction on
// `cnn`: its row once and, for a detraction deposit, the detraction marked paid.
// The paid document is locked first, unless the caller's transaction holds its
// lock already (`bDocumentoBloqueado`). Shows nothing.
EscrituraPago EscribirPagoServidor(clsConexion& cnn, const QJsonObject& o, bool bDocumentoBloqueado = false)
{
    clsDBAdmin& db = DBAdmin();
    const auto fallo = [&cnn] {
        EscrituraPago e = Fallo();
        e.bConexion = !cnn.EstaAbierta();
        return e;
    };
    clsRecordset rs;
    const QVariantList documento{Texto(o, "tipo"), Texto(o, "seriedoc"), Texto(o, "nrodoc")};
    if (!bDocumentoBloqueado && !db.EjecutarConsulta(cnn, kSqlBloquearDocumento, documento, rs, false))
        return fallo();
    const QVariantList valores{Texto(o, "serie"),
                               Texto(o, "numero"),
                               Texto(o, "forma"),
                               Texto(o, "fecha"),
                               formato::NumeroATexto(o.value(QStringLiteral("monto")).toDouble()),
                               Texto(o, "moneda"),
                               formato::NumeroATexto(o.value(QStringLiteral("tasa")).toDouble()),
                               TextoONulo(o, "tarjeta"),
                               TextoONulo(o, "banco"),
                               TextoONulo(o, "cuenta"),
                               TextoONulo(o, "operacion"),
                               TextoONulo(o, "certificado"),
                               EnteroONulo(o, "cliente"),
                               EnteroONulo(o, "local"),
                               EnteroONulo(o, "detraccion"),
                               Texto(o, "caja"),
                               Codigo(o),
                               Texto(o, "tipo"),
                               Texto(o, "seriedoc"),
                               Texto(o, "nrodoc")};
    if (!db.EjecutarConsulta(cnn, kSqlInsertarPago, valores, rs, false))
        return fallo();
    if (rs.Vacio()) {
        // A unique key holds it: this desk's own payment of the operation, written
        // before, or another payment under its number.
        if (!db.EjecutarConsulta(cnn, kSqlPagoDeLaCaja, {Texto(o, "caja"), Codigo(o)}, rs, false))
            return fallo();
        EscrituraPago e;
        if (rs.Vacio()) {
            e.estado = EscrituraPago::Estado::NumeroOcupado;
            return e;
        }
        e.estado = EscrituraPago::Estado::Existente;
        e.sSerie = NuloACadena(rs[QStringLiteral("cSerieDocPago")]);
        e.nNumero = rs[QStringLiteral("numero")].toLongLong();
        return e;
    }
    if (o.value(QStringLiteral("detraccion")).toDouble() == 1
        && !db.EjecutarConsulta(cnn, kSqlMarcarDetraccion, {Texto(o, "seriedoc").trimmed(), Texto(o, "nrodoc").trimmed()},
                                rs, false))
        return fallo();
    EscrituraPago e;
    e.estado = EscrituraPago::Estado::Escrito;
    return e;
}

// What the paid document was found to be when the work owed wrote its payment,
// told to the cashier when it should not have taken it: voided, liquidated, or
// paid beyond its total in its own currency - already paid in full before this
// payment, or paid in part from elsewhere meanwhile so that this payment goes
// beyond its total. "" when nothing is wrong; std::nullopt when it could not be
// read.
std::optional<QString> EstadoDelPagado(clsConexion& cnn, const QJsonObject& o)
{
    clsDBAdmin& db = DBAdmin();
    clsRecordset rs;
    if (!db.EjecutarConsulta(cnn, kSqlBloquearDocumento, {Texto(o, "tipo"), Texto(o, "seriedoc"), Texto(o, "nrodoc")},
                             rs, false))
        return std::nullopt;
    if (rs.Vacio())
        return QStringLiteral("que la central no tiene");
    if (EnteroCelda(rs[QStringLiteral("anulado")]) != 0)
        return QStringLiteral("que fue anulado mientras tanto");
    if (EnteroCelda(rs[QStringLiteral("bLiquidado")]) != 0)
        return QStringLiteral("que fue liquidado mientras tanto");
    const bool bDocumentoEnSoles = NuloACadena(rs[QStringLiteral("cCodMoneda")]) != QLatin1String("E");
    if (!db.EjecutarConsulta(cnn, kSqlSaldo, {EnteroCelda(rs[QStringLiteral("cCodVta")])}, rs, false))
        return std::nullopt;
    if (!rs.Vacio()) {
        const double saldo =
            LeerMontoCampo(rs[bDocumentoEnSoles ? QStringLiteral("MontoRestante") : QStringLiteral("MontoRestanteUSD")]);
        if (Centimos(saldo) < 0) {
            // Its balance before this payment, which is counted in it now.
            const MontosPago pago = MontosDelPago(o.value(QStringLiteral("monto")).toDouble(), EnSoles(o),
                                                  o.value(QStringLiteral("tasa")).toDouble());
            const qint64 antes = Centimos(saldo) + Centimos(bDocumentoEnSoles ? pago.soles : pago.dolares);
            const QString deMas = QStringLiteral("(queda pagado de más en ")
                                  + (bDocumentoEnSoles ? QStringLiteral("S/. ") : QStringLiteral("US$ "))
                                  + formato::Formato(-saldo, QStringLiteral("0.00")) + QLatin1Char(')');
            return antes <= 0 ? QStringLiteral("que ya estaba pagado por completo ") + deMas
                              : QStringLiteral("que recibió otros pagos mientras tanto ") + deMas;
        }
    }
    return QString();
}

// Inside the caller's local transaction: the desk's rows of the payment of
// operation `cOperCode` (its work owed `t`) follow its number on the back office,
// and so does its ticket owed.
bool SeguirNumeroLocal(const TrabajoPendiente& t, qint64 cOperCode, const QString& sTipoDoc, const QString& sSerie,
                       qint64 nNumero)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& local = CnnLocal();
    return db.EjecutarSentencia(local, kSqlSeguirParalela, {sSerie, nNumero, cOperCode}, true)
           && SeguirNumeroTicketRetenido(t.cTipo, t.cClave, sSerie, nNumero)
           && SeguirContador(sTipoDoc, nNumero);
}

// The work owed of a payment's back-office side. Shows nothing.
EjecucionTrabajo EjecutarPagoCuenta(const TrabajoPendiente& t)
{
    DialogosRetenidos retenidos;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return {ResultadoTrabajo::Reintentar, MotivoServidor(Servidor::Logistica)};
    const auto fallo = [&](const QString& motivo) {
        const QString texto = motivo.isEmpty() ? retenidos.mensajes.join(QLatin1Char(' ')) : motivo;
        return EjecucionTrabajo{cnn->EstaAbierta() ? ResultadoTrabajo::Fallido : ResultadoTrabajo::Reintentar, texto};
    };
    TransaccionEnServidor servidor(*cnn);
    if (!servidor.Iniciar())
        return {ResultadoTrabajo::Reintentar, servidor.motivo};

    QJsonObject o = t.datos;
    const qint64 cOperCode = Codigo(o);
    const QString sTipoDoc = TipoDocPago(o);
    std::optional<TransaccionLocal> local;
    bool bCambio = false;
    const auto seguir = [&](const QString& sSerie, qint64 nNumero) {
        if (!local) {
            local.emplace(QStringLiteral("renumeración del pago"));
            if (!local->Iniciar())
                return false;
        }
        clsRecordset rs;
        if (!SeguirNumeroLocal(t, cOperCode, sTipoDoc, sSerie, nNumero)
            || !DBAdmin().EjecutarConsulta(*cnn, kSqlSeguirParalelaOficina, {sSerie, nNumero, Texto(o, "caja"), cOperCode},
                                           rs, false))
            return false;
        if (!o.contains(QStringLiteral("numeroOriginal")))
            o[QStringLiteral("numeroOriginal")] = Texto(o, "numero");
        o[QStringLiteral("serie")] = sSerie;
        o[QStringLiteral("numero")] = Seis(nNumero);
        bCambio = true;
        return true;
    };

    bool bEscrito = false;
    for (int intento = 0; intento <= kIntentosNumero && !bEscrito; ++intento) {
        const EscrituraPago e = EscribirPagoServidor(*cnn, o);
        switch (e.estado) {
        case EscrituraPago::Estado::Fallo: return fallo(e.sMotivo);
        case EscrituraPago::Estado::Existente:
            // This desk's payment is there: whatever its number, the desk's rows
            // follow it.
            if ((e.sSerie.trimmed() != Texto(o, "serie").trimmed() || e.nNumero != NumeroPago(o))
                && !seguir(e.sSerie.trimmed(), e.nNumero))
                return fallo({});
            bEscrito = true;
            break;
        case EscrituraPago::Estado::Escrito: bEscrito = true; break;
        case EscrituraPago::Estado::NumeroOcupado: {
            // Another desk holds the number: the next free one of the series.
            clsRecordset rs;
            const ConsultaServidor maximos = ConsultaMaximosServidor(sTipoDoc, Texto(o, "serie").trimmed(), Texto(o, "caja"));
            if (!DBAdmin().EjecutarConsulta(*cnn, maximos.sql, maximos.valores, rs, false))
                return fallo(DBAdmin().UltimoMotivo());
            if (!local) {
                local.emplace(QStringLiteral("renumeración del pago"));
                if (!local->Iniciar())
                    return fallo({});
            }
            const std::optional<NumeroDocumento> numero =
                NumerarDocumentoAnticipo(sTipoDoc, Texto(o, "caja"), MaximosServidorDe(rs));
            if (!numero || !seguir(Texto(o, "serie").trimmed(), numero->nNumero))
                return fallo({});
            break;
        }
        }
    }
    if (!bEscrito)
        return {ResultadoTrabajo::Fallido, QStringLiteral("otras cajas tomaron cada número libre de la serie ")
                                               + Texto(o, "serie")};

    const std::optional<QString> estado = EstadoDelPagado(*cnn, o);
    if (!estado)
        return fallo(DBAdmin().UltimoMotivo());
    QStringList avisos;
    if (o.contains(QStringLiteral("numeroOriginal")) && Texto(o, "numeroOriginal") != Texto(o, "numero"))
        avisos << AvisoPagoRenumerado(Texto(o, "serie"), Texto(o, "numeroOriginal"), Texto(o, "numero"));
    if (!estado->isEmpty())
        avisos << AvisoPagoSobreDocumento(Texto(o, "serie"), Texto(o, "numero"), EnSoles(o),
                                          o.value(QStringLiteral("monto")).toDouble(), TextoPagado(o), *estado);

    // The desk's rows follow before the back office commits: a stop between the
    // commits leaves the work owed with the new number.
    if (local && (!ActualizarDatosTrabajoPendiente(t.cTipo, t.cClave, o) || !local->Confirmar()))
        return fallo({});
    if (!servidor.Confirmar())
        return fallo(servidor.motivo);
    EjecucionTrabajo r{ResultadoTrabajo::Hecho, {}};
    r.aviso = avisos.join(QLatin1Char(' '));
    if (bCambio)
        r.datos = o;
    return r;
}

// The work owed of a payment's void: by the desk's key (or, for a work recorded
// before it was kept, by the payment's number).
EjecucionTrabajo EjecutarAnulaPagoCuenta(const TrabajoPendiente& t)
{
    DialogosRetenidos retenidos;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return {ResultadoTrabajo::Reintentar, MotivoServidor(Servidor::Logistica)};
    TransaccionEnServidor servidor(*cnn);
    if (!servidor.Iniciar())
        return {ResultadoTrabajo::Reintentar, servidor.motivo};
    const QJsonObject& o = t.datos;
    clsRecordset rs;
    const bool bHecho = o.contains(QStringLiteral("codigo"))
                            ? DBAdmin().EjecutarConsulta(*cnn, kSqlAnularPagoCaja, {Texto(o, "caja"), Codigo(o)}, rs, false)
                            : DBAdmin().EjecutarConsulta(*cnn, kSqlAnularPagoNumero,
                                                         {Texto(o, "serie"), Texto(o, "numero"), Estado().psCaja.trimmed()},
                                                         rs, false);
    if (!bHecho || !servidor.Confirmar()) {
        const QString motivo = bHecho ? servidor.motivo : DBAdmin().UltimoMotivo();
        return {cnn->EstaAbierta() ? ResultadoTrabajo::Fallido : ResultadoTrabajo::Reintentar, motivo};
    }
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
    double tasa = 0;
};

QString MensajeErrorServidor(const QString& motivo)
{
    return QStringLiteral("No se pudo registrar el pago en la oficina central: ") + motivo;
}

// What one attempt came to.
enum class Intento { Grabado, Pendiente, Colision, Fallo };

// What the successful attempt settled.
struct Grabacion {
    qint64 cOperCode = 0;
    NumeroDocumento documento;
    DatosTicketPago ticket;
    QString sTicket;
    QString sClave;
};

// One attempt: both transactions, the checks inside them, both sides' rows, the
// desk's commit, then the back office's. Its messages are shown once both
// transactions have ended (the paid document stays locked until then); Colision
// shows none (the payment is numbered again).
Intento IntentarPago(clsConexion& servidor, const EntradaPago& en, const Pago& p, const AccesoSupervisor& acceso,
                     Grabacion& g)
{
    DialogosDiferidos diferidos;
    EstadoPrograma& e = Estado();
    clsDBAdmin& db = DBAdmin();
    clsConexion& local = CnnLocal();
    TransaccionLocal txLocal(QStringLiteral("grabación del pago"));
    if (!txLocal.IniciarEnTurno(e.psTurno))
        return Intento::Fallo;
    // What the desk's side needs of its own database first: the operation's code
    // and the payment's counter (its series). The back office's reads then follow
    // one another (a server kept waiting between statements answers each one later).
    clsRecordset rs;
    if (!db.EjecutarConsulta(local, kSqlMaximoParalela, rs))
        return Intento::Fallo;
    g.cOperCode = (rs.Vacio() ? 0 : static_cast<qint64>(LeerMontoCampo(rs[QStringLiteral("maximo")]))) + 1;
    const std::optional<ContadorAnticipo> contador = LeerContadorAnticipo(p.sTipoDoc, e.psCaja);
    if (!contador)
        return Intento::Fallo;
    const QString serie = contador->numero.sSerie;
    const QString tipoDoc = en.documento.P_TipoDoc.trimmed();
    std::optional<std::vector<PagoAdeudado>> adeudadosEnLaCaja =
        PagosAdeudadosEnLaCaja(tipoDoc, en.documento.P_cSerieDoc, en.lblNroDocumento2);
    if (!adeudadosEnLaCaja)
        return Intento::Fallo;

    TransaccionEnServidor txServidor(servidor);
    if (!txServidor.Iniciar()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la grabación del pago en la oficina central: ") + txServidor.motivo);
        return Intento::Fallo;
    }
    // The document, locked until the commit: live, not liquidated, with the
    // balance to take the payment; and the series' last number.
    if (!db.EjecutarConsulta(servidor, kSqlBloquearDocumento, {tipoDoc, en.documento.P_cSerieDoc, en.lblNroDocumento2}, rs))
        return Intento::Fallo;
    if (rs.Vacio() || EnteroCelda(rs[QStringLiteral("anulado")]) != 0) {
        Mensaje(kMensajeDocumentoNoExiste);
        return Intento::Fallo;
    }
    const qint64 cCodVta = EnteroCelda(rs[QStringLiteral("cCodVta")]);
    const bool bDocumentoEnSoles = NuloACadena(rs[QStringLiteral("cCodMoneda")]) != QLatin1String("E");
    bool bLiquidado = EnteroCelda(rs[QStringLiteral("bLiquidado")]) != 0;
    clsRecordset saldos;
    if (!db.EjecutarConsulta(servidor, kSqlSaldo, {cCodVta}, saldos) || saldos.Vacio())
        return Intento::Fallo;
    const ConsultaServidor consultaMaximos = ConsultaMaximosServidor(p.sTipoDoc, serie, e.psCaja);
    if (!db.EjecutarConsulta(servidor, consultaMaximos.sql, consultaMaximos.valores, rs))
        return Intento::Fallo;
    const MaximosServidor maximoServidor = MaximosServidorDe(rs);

    if (!bLiquidado) {
        const std::optional<bool> enLaCaja = LiquidadoEnLaCaja(cCodVta);
        if (!enLaCaja)
            return Intento::Fallo;
        bLiquidado = *enLaCaja;
    }
    if (bLiquidado) {
        Mensaje(kMensajeDocumentoLiquidadoPago);
        return Intento::Fallo;
    }
    SaldoDocumento saldo{LeerMontoCampo(saldos[QStringLiteral("MontoRestante")]),
                         LeerMontoCampo(saldos[QStringLiteral("MontoRestanteUSD")])};
    const std::optional<std::vector<PagoAdeudado>> adeudados = SinLosRecibidos(servidor, std::move(*adeudadosEnLaCaja));
    if (!adeudados)
        return Intento::Fallo;
    saldo = DescontarPagos(saldo, *adeudados);
    if (Centimos(bDocumentoEnSoles ? saldo.soles : saldo.dolares) <= 0) {
        Mensaje(kMensajeSinSaldo);
        return Intento::Fallo;
    }
    if (Centimos(bDocumentoEnSoles ? p.montoSoles : p.montoDolares) > Centimos(bDocumentoEnSoles ? saldo.soles : saldo.dolares)) {
        Mensaje(kMensajeMontoMayorSaldo);
        return Intento::Fallo;
    }
    if (en.bEsDetraccion) {
        // Only a factura owes a detraction (a boleta may share its series and number).
        if (tipoDoc != QLatin1String("01")) {
            Mensaje(kMensajeDetraccionNoPendiente);
            return Intento::Fallo;
        }
        if (!db.EjecutarConsulta(servidor, kSqlDetraccionPendiente,
                                 {en.documento.P_cSerieDoc.trimmed(), en.lblNroDocumento2.trimmed()}, rs))
            return Intento::Fallo;
        if (rs.Vacio()) {
            Mensaje(kMensajeDetraccionNoPendiente);
            return Intento::Fallo;
        }
    }

    // The number, then the back office's row (it follows the reads above), then
    // the desk's rows.
    const std::optional<NumeroDocumento> documento = NumerarContadorAnticipo(*contador, maximoServidor);
    if (!documento)
        return Intento::Fallo;
    g.documento = *documento;
    // The back office's side, owed from the desk's commit until it is written. The
    // document was locked by the checks above, in this transaction.
    g.sClave = e.psCaja.trimmed() + QLatin1Char('-') + QString::number(g.cOperCode);
    const QJsonObject datos =
        DatosServidor(en, documento->sSerie, documento->nNumero, p.monto, p.bSoles, p.tasa, g.cOperCode);
    const EscrituraPago escrito = EscribirPagoServidor(servidor, datos, true);
    switch (escrito.estado) {
    case EscrituraPago::Estado::Escrito: break;
    case EscrituraPago::Estado::NumeroOcupado: return Intento::Colision;
    case EscrituraPago::Estado::Existente:
        MsgInfo(MensajeErrorServidor(QStringLiteral("la oficina central ya tiene un pago con la clave de esta operación de la caja")));
        return Intento::Fallo;
    case EscrituraPago::Estado::Fallo: MsgInfo(MensajeErrorServidor(escrito.sMotivo)); return Intento::Fallo;
    }

    const double efectivoSoles = p.bSoles ? p.monto : 0.0;
    const double efectivoDolares = p.bSoles ? 0.0 : p.monto;
    if (!db.EjecutarSentencia(local, kSqlParalela,
                              {g.cOperCode, p.iTipo, p.sFecha, p.sTarjeta, p.bSoles ? 1 : 2, p.montoSoles, p.montoDolares,
                               efectivoSoles, e.psCaja.trimmed(), e.psTurno.trimmed(), e.psUsuario.trimmed(),
                               efectivoDolares, documento->sSerie, documento->nNumero, p.sTipoDoc},
                              true))
        return Intento::Fallo;

    // The ticket, with the settled number, the balance read above less this
    // payment, and printer 2's next correlative.
    DatosTicketPago& t = g.ticket;
    t.sTarjeta = p.sTarjeta;
    t.sCliente = en.documento.P_DscCliente;
    t.sSerie = documento->sSerie;
    t.nNumero = documento->nNumero;
    t.sSerieImpresora = e.psSerieImpresora2;
    t.bPADE = p.iTipo == 22;
    t.sFormaPago = en.dcbFormaPago;
    t.bDolares = !p.bSoles;
    t.nMonto = p.monto;
    t.nSaldo = static_cast<double>(Centimos(saldo.soles) - Centimos(p.montoSoles)) / 100.0;
    t.sTipoDocumento = en.cboTipoDocumento1;
    t.sSerieDoc = en.documento.P_cSerieDoc;
    t.sNroDoc = en.lblNroDocumento2;
    t.bAcceso = acceso.bAcceso;
    t.sSupervisor = acceso.txtsupervisor;
    t.sUsuario = e.psUsuario;
    t.sCaja = e.psCaja;
    t.sTurno = e.psTurno;
    t.sVersion = VersionPrograma();
    t.momento = MomentoTicketFull();
    t.idioma = IdiomaTicketFull();
    t.sCorrelativo = SiguienteCorrelativo(2);
    g.sTicket = TextoTicketPago(t);
    // The ticket is owed, kept whole, and held back while the back office's side is.
    TicketPendiente marca{kOrigenParalela, g.cOperCode, p.sTipoDoc, documento->sSerie, documento->nNumero, p.sFecha};
    marca.cTrabajo = kTrabajoPagoCuenta;
    marca.cClaveTrabajo = g.sClave;
    marca.cClase = kClaseTicketPago;
    marca.datosJson = TextoJsonTicketPago(t);
    if (!MarcarTicketPendiente(marca))
        return Intento::Fallo;
    if (!RegistrarTrabajoPendiente(kTrabajoPagoCuenta, g.sClave, datos))
        return Intento::Fallo;

    if (!txLocal.Confirmar())
        return Intento::Fallo;
    if (txServidor.Confirmar()) {
        if (!TrabajoPendienteHecho(kTrabajoPagoCuenta, g.sClave))
            GrabarLog(QStringLiteral("No se pudo quitar el trabajo pendiente ") + kTrabajoPagoCuenta + QLatin1Char(' ')
                      + g.sClave);
        TrabajoDelTicketHecho(kOrigenParalela, g.cOperCode);
        return Intento::Grabado;
    }
    // Recorded at the desk; its back-office side is owed. One more try now (it
    // may find its number taken meanwhile and take the next one: the desk's rows
    // follow, and so does the ticket).
    const EjecucionTrabajo ahora = CompletarTrabajoPendiente(kTrabajoPagoCuenta, g.sClave);
    if (ahora.resultado != ResultadoTrabajo::Hecho)
        return Intento::Pendiente;
    if (db.EjecutarConsulta(local, kSqlDocumentoDeLaOperacion, {g.cOperCode}, rs) && !rs.Vacio()) {
        const qint64 numero = EnteroCelda(rs[QStringLiteral("cDocCodigo")]);
        if (numero != g.documento.nNumero) {
            g.documento.nNumero = numero;
            g.documento.bAnunciar = false;
            t.nNumero = numero;
            g.sTicket = TextoTicketPago(t);
        }
    }
    return Intento::Grabado;
}

} // namespace

QString MensajePagoPendienteOficina(const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("El pago ") + sSerie + QStringLiteral("-") + NumeroTicketFull(nNumero)
           + QStringLiteral(" quedó registrado en la caja, pero la oficina central no lo recibió. Se le enviará "
                            "automáticamente en cuanto responda, y entonces se imprimirá su ticket.");
}

QString AvisoPagoRenumerado(const QString& sSerie, const QString& sNumeroAntes, const QString& sNumero)
{
    return QStringLiteral("El pago ") + sSerie.trimmed() + QLatin1Char('-') + sNumeroAntes.trimmed()
           + QStringLiteral(" de esta caja quedó registrado en la oficina central como el ") + sSerie.trimmed()
           + QLatin1Char('-') + sNumero.trimmed()
           + QStringLiteral(": otra caja tomó su número mientras la oficina central no lo recibía.");
}

QString AvisoPagoSobreDocumento(const QString& sSerie, const QString& sNumero, bool bSoles, double monto,
                                const QString& sDocumento, const QString& sEstado)
{
    return QStringLiteral("El pago ") + sSerie.trimmed() + QLatin1Char('-') + sNumero.trimmed() + QStringLiteral(" por ")
           + (bSoles ? QStringLiteral("S/. ") : QStringLiteral("US$ ")) + formato::Formato(monto, QStringLiteral("0.00"))
           + QStringLiteral(" quedó registrado en la oficina central sobre el documento ") + sDocumento
           + QStringLiteral(", ") + sEstado + QStringLiteral(": un supervisor debe regularizarlo.");
}

std::optional<std::vector<PagoAdeudado>> PagosAdeudadosEnLaCaja(const QString& sTipoDoc, const QString& sSerieDoc,
                                                                const QString& sNroDoc)
{
    std::vector<PagoAdeudado> pagos;
    const auto mismoNumero = [](const QString& a, const QString& b) {
        bool okA = false;
        bool okB = false;
        const qint64 x = a.trimmed().toLongLong(&okA);
        const qint64 y = b.trimmed().toLongLong(&okB);
        return okA && okB ? x == y : a.trimmed() == b.trimmed();
    };
    const QString caja = Estado().psCaja.trimmed();
    const std::optional<QList<TrabajoPendiente>> debidos = LeerTrabajosPendientes(kTrabajoPagoCuenta, true);
    if (!debidos)
        return std::nullopt;
    for (const TrabajoPendiente& t : *debidos) {
        const QJsonObject& o = t.datos;
        if (Texto(o, "tipo").trimmed() != sTipoDoc.trimmed() || Texto(o, "seriedoc").trimmed() != sSerieDoc.trimmed()
            || !mismoNumero(Texto(o, "nrodoc"), sNroDoc) || Texto(o, "caja").trimmed() != caja)
            continue;
        pagos.push_back(Adeudado(o));
    }
    return pagos;
}

std::optional<std::vector<PagoAdeudado>> SinLosRecibidos(clsConexion& logistica, std::vector<PagoAdeudado> pagos)
{
    if (pagos.empty())
        return pagos;
    QStringList codigos;
    for (const PagoAdeudado& p : pagos)
        codigos << QString::number(p.cOperCode);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(logistica, kSqlPagosDeLaCaja,
                                    {Estado().psCaja.trimmed(), QLatin1Char('{') + codigos.join(QLatin1Char(',')) + QLatin1Char('}')},
                                    rs))
        return std::nullopt;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const qint64 escrito = EnteroCelda(rs[QStringLiteral("cOperCode")]);
        std::erase_if(pagos, [escrito](const PagoAdeudado& p) { return p.cOperCode == escrito; });
    }
    return pagos;
}

std::optional<std::vector<PagoAdeudado>> PagosAdeudadosConNumero(clsConexion& logistica, const QString& sSerie,
                                                                 qint64 nNumero)
{
    const std::optional<QList<TrabajoPendiente>> debidos = LeerTrabajosPendientes(kTrabajoPagoCuenta, true);
    if (!debidos)
        return std::nullopt;
    const QString caja = Estado().psCaja.trimmed();
    std::vector<PagoAdeudado> pagos;
    for (const TrabajoPendiente& t : *debidos) {
        const QJsonObject& o = t.datos;
        if (Texto(o, "caja").trimmed() == caja && Texto(o, "serie").trimmed() == sSerie.trimmed()
            && NumeroPago(o) == nNumero)
            pagos.push_back(Adeudado(o));
    }
    return SinLosRecibidos(logistica, std::move(pagos));
}

std::optional<std::vector<PagoAdeudado>> PagosAdeudados(clsConexion& logistica, const QString& sTipoDoc,
                                                        const QString& sSerieDoc, const QString& sNroDoc)
{
    std::optional<std::vector<PagoAdeudado>> enLaCaja = PagosAdeudadosEnLaCaja(sTipoDoc, sSerieDoc, sNroDoc);
    if (!enLaCaja)
        return std::nullopt;
    return SinLosRecibidos(logistica, std::move(*enLaCaja));
}

SaldoDocumento DescontarPagos(SaldoDocumento saldo, const std::vector<PagoAdeudado>& pagos)
{
    qint64 soles = Centimos(saldo.soles);
    qint64 dolares = Centimos(saldo.dolares);
    for (const PagoAdeudado& p : pagos) {
        const MontosPago m = MontosDelPago(p.monto, p.bSoles, p.tasa);
        soles -= Centimos(m.soles);
        dolares -= Centimos(m.dolares);
    }
    return {static_cast<double>(soles) / 100.0, static_cast<double>(dolares) / 100.0};
}

ResultadoPagoCuenta RegistrarPagoCuenta(const EntradaPago& en, const AccesoSupervisor& acceso)
{
    ResultadoPagoCuenta r;
    // Numbers above the back office's before one is handed out, on an open turn;
    // then nothing else changes the desk until the recording ends.
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;
    if (const std::optional<FalloPago> fallo = ValidaPago(en)) {
        Mensaje(fallo->sMensaje);
        return r;
    }
    EstadoPrograma& e = Estado();
    if (e.pnTipoCambio <= 0) {
        Mensaje(QStringLiteral("No se conoce el tipo de cambio del día."));
        return r;
    }

    Pago p;
    p.tasa = e.pnTipoCambio;
    p.bSoles = en.cboMoneda1 == kMonedaSoles;
    p.monto = MontoDelPago(en).value_or(0);
    const MontosPago montos = MontosDelPago(p.monto, p.bSoles, p.tasa);
    p.montoSoles = montos.soles;
    p.montoDolares = montos.dolares;
    const bool bPADE = en.cCodFormaPago.trimmed() == kFormaEfectivo;
    p.iTipo = bPADE ? 22 : 23;
    p.sTipoDoc = bPADE ? kDocPADE : kDocPADV;
    p.sTarjeta = NormalizarTarjeta(en.documento.P_cClienteCode);

    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return r;
    p.sFecha = FechaHoraActual();

    Grabacion g;
    Intento intento = Intento::Fallo;
    for (int i = 0; i < kIntentosNumero; ++i) {
        g = Grabacion{};
        intento = IntentarPago(*servidor, en, p, acceso, g);
        if (intento != Intento::Colision)
            break;
    }
    if (intento == Intento::Colision)
        Mensaje(kMensajeNumeroPagoOcupado);
    if (intento == Intento::Colision || intento == Intento::Fallo)
        return r;

    r.bGrabado = true;
    r.bOficinaPendiente = intento == Intento::Pendiente;
    r.nOperCode = g.cOperCode;
    r.iTipoOperacion = p.iTipo;
    r.sTipoDoc = p.sTipoDoc;
    r.sSerie = g.documento.sSerie;
    r.nNumero = g.documento.nNumero;
    r.sFecha = p.sFecha;
    r.sTicket = g.sTicket;

    if (r.bOficinaPendiente) {
        // The ticket stays held back until the back office has the payment (then it prints).
        AnunciarCorreccionNumero(g.documento);
        Dialogos().Mensaje(MensajePagoPendienteOficina(r.sSerie, r.nNumero), IconoMensaje::Exclamacion);
        return r;
    }
    // The drawer, then the ticket, before the numbering message and what the work
    // owed tried at once may have had to tell keep the cashier.
    r.impresion = EntregarTicketParalelo(p.iTipo == 22 ? QStringLiteral("PADE") : QStringLiteral("PADV"), r.sTicket,
                                         r.nOperCode, r.sSerie, r.nNumero);
    AnunciarCorreccionNumero(g.documento);
    MostrarAvisosTrabajos();
    return r;
}

void RegistrarTrabajosPagosCuenta()
{
    RegistrarEjecutorTrabajo(kTrabajoPagoCuenta, Servidor::Logistica, QStringLiteral("pago a cuenta en la oficina central"),
                             EjecutarPagoCuenta);
    RegistrarEjecutorTrabajo(kTrabajoAnulaPagoCuenta, Servidor::Logistica,
                             QStringLiteral("anulación de un pago a cuenta en la oficina central"),
                             EjecutarAnulaPagoCuenta);
}

} // namespace teskpos
