#include "advance_sales/payments/anulacion_ctacte.h"

#include <QJsonObject>
#include <QSqlError>
#include <cmath>

#include "advance_sales/payments/liquidados_caja.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"
#include "reprint_void/anulacion_servidor.h"
#include "reprint_void/salida_impresion.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

namespace {

// ---- loading (live rows only)
// The grid shows a payment's first six columns; its form of payment, the desk's
// key (desk and operation code) and its row stay out.
constexpr int kColumnasPago = 6;
// A live payment: the grid's columns, then the rest.
const QString kSqlPagoVivo = QStringLiteral(
    "SELECT cSerieDoc AS \"cSerieDoc\", NroDoc AS \"NroDoc\","
    " (SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = pagos.FormaPago) AS \"Forma Pago\","
    " FechaPago AS \"Fecha\", Monto AS \"Monto\", CASE Moneda WHEN 'N' THEN 'Soles' WHEN 'E' THEN 'Dolares' END AS \"Moneda\","
    " FormaPago, cCajaCodi, cOperCode, IDPAGO"
    " FROM pagos WHERE FechaAnulacion IS NULL");
// By its series and number, or by its back-office row (a row of the payments grid).
const QString kSqlCargarPago =
    kSqlPagoVivo + QStringLiteral(" AND cSerieDocPago = ? AND CAST(btrim(NroDocPago) AS bigint) = ? ORDER BY IDPAGO");
const QString kSqlCargarPagoFila = kSqlPagoVivo + QStringLiteral(" AND IDPAGO = ?");
// What was paid: the total less the balance of the documents' view (the rule of
// every balance).
const QString kSqlCargarDocumento = QStringLiteral(
    "SELECT v.DscCliente AS \"Cliente\", CASE v.idLocal WHEN 1 THEN 'Sur' WHEN 2 THEN 'Norte' END AS \"Local\","
    " CASE v.cCodMoneda WHEN 'N' THEN 'Soles' WHEN 'E' THEN 'Dolares' END AS \"Moneda\", v.TotVta AS \"TotVta\","
    " v.TotVtaUSD AS \"TotVtaUSD\", v.FechaEmision AS \"FechaEmision\","
    " v.TotVta - s.MontoRestante AS \"TotalPagos\""
    " FROM venta01 v JOIN vSaldoDocumento s ON s.cCodVta = v.cCodVta"
    " WHERE v.FechaAnulacion IS NULL AND v.cSerieDoc = ? AND CAST(btrim(v.NroDoc) AS bigint) = ?"
    " AND v.TipoDoc = ? ORDER BY v.cCodVta");

// ---- checks
// A payment's back-office row: voided or not, and written with a desk's key or not.
const QString kSqlPagoFila = QStringLiteral(
    "SELECT CASE WHEN FechaAnulacion IS NULL THEN 0 ELSE 1 END AS anulado,"
    " CASE WHEN btrim(coalesce(cCajaCodi, '')) <> '' AND cOperCode > 0 THEN 1 ELSE 0 END AS clave"
    " FROM pagos WHERE IDPAGO = ?");
const QString kSqlPagoAnulado = QStringLiteral(
    "SELECT COUNT(1) AS total FROM pagos WHERE FechaAnulacion IS NOT NULL AND cSerieDocPago = ?"
    " AND CAST(btrim(NroDocPago) AS bigint) = ?");
const QString kSqlDocumentoAnulado = QStringLiteral(
    "SELECT COUNT(1) AS total FROM venta01 WHERE FechaAnulacion IS NOT NULL AND cSerieDoc = ?"
    " AND CAST(btrim(NroDoc) AS bigint) = ? AND TipoDoc = ?");
const QString kSqlPagosVivos = QStringLiteral(
    "SELECT COUNT(1) AS total FROM pagos WHERE cSerieDoc = ? AND CAST(btrim(NroDoc) AS bigint) = ? AND TipoDoc = ?"
    " AND FechaAnulacion IS NULL");
const QString kSqlCodigoVenta = QStringLiteral(
    "SELECT cCodVta, bLiquidado FROM venta01 WHERE cSerieDoc = ? AND CAST(btrim(NroDoc) AS bigint) = ? AND TipoDoc = ?"
    " ORDER BY (FechaAnulacion IS NULL) DESC, cCodVta");
const QString kSqlNotasVivas =
    QStringLiteral("SELECT COUNT(1) AS total FROM OperacionParalela WHERE cOperCodeRela = ? AND cOperCodeAnul = 0");

// ---- the void
const QString kSqlBloquearDocumento = QStringLiteral(
    "SELECT cCodVta, bLiquidado FROM venta01 WHERE FechaAnulacion IS NULL AND cSerieDoc = ?"
    " AND CAST(btrim(NroDoc) AS bigint) = ? AND TipoDoc = ? FOR UPDATE");
const QString kSqlAnularDocumento = QStringLiteral(
    "UPDATE venta01 SET FechaAnulacion = now() WHERE cCodVta = ? AND FechaAnulacion IS NULL");
// The payment that was loaded and checked (by its series and number when the
// caller did not load its row).
const QString kSqlAnularPagoCargado =
    QStringLiteral("UPDATE pagos SET FechaAnulacion = now() WHERE IDPAGO = ? AND FechaAnulacion IS NULL");
const QString kSqlAnularPago = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago = ? AND CAST(btrim(NroDocPago) AS bigint) = ?"
    " AND FechaAnulacion IS NULL");
// The desk's parallel operation of a payment document of its own: by the desk's
// key the back office keeps with the payment; by its series and number only for a
// payment written before that key was kept.
const QString kSqlBuscarOperacion = QStringLiteral(
    "SELECT cOperCode FROM OperacionParalela WHERE cOperCode = ? AND cDocTipo IN ('12', '13')");
const QString kSqlBuscarDocumento = QStringLiteral(
    "SELECT DISTINCT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM OperacionParalela"
    " WHERE (cOperFlagAbierto = 1 OR cEstado = '1') AND cDocTipo IN ('12', '13') AND cDocSerie = ? AND cDocCodigo = ?");

QString TipoDocDe(int iTipo)
{
    return QStringLiteral("0") + QString::number(iTipo + 1);
}

// The number of the boxes as a whole number; std::nullopt when it is none.
std::optional<qint64> Numero(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> n = formato::LeerNumero(texto.trimmed(), regla);
    if (!n)
        return std::nullopt;
    return static_cast<qint64>(*n);
}

QString Texto(const QVariant& valor)
{
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return NuloACadena(valor);
}

// The grid's amounts (a payment's, a document's totals and its payments' total)
// show their cents.
bool ColumnaMonto(const QString& columna)
{
    return columna == QLatin1String("Monto") || columna == QLatin1String("TotVta")
           || columna == QLatin1String("TotVtaUSD") || columna == QLatin1String("TotalPagos");
}

QString Celda(const QString& columna, const QVariant& valor)
{
    if (ColumnaMonto(columna) && !valor.isNull())
        return formato::Formato(LeerMontoCampo(valor), QStringLiteral("0.00"));
    return Texto(valor);
}

std::optional<qint64> Contar(clsConexion& cnn, const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, sql, valores, rs))
        return std::nullopt;
    return rs.Vacio() ? 0 : rs[QStringLiteral("total")].toLongLong();
}

// The desk's parallel operation of a payment, loaded for its void; std::nullopt
// when the desk has none to void (another desk's payment; not found, found more
// than once, not live or not of the open period).
std::optional<TransaccionCargada> OperacionDelPago(const DocumentoCtaCte& d, qint64 numero)
{
    clsRecordset rs;
    const QString caja = d.sCajaPago.trimmed();
    if (!caja.isEmpty()) {
        if (caja != Estado().psCaja.trimmed() || d.nOperCodePago <= 0)
            return std::nullopt;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlBuscarOperacion, {d.nOperCodePago}, rs) || rs.RecordCount() != 1)
            return std::nullopt;
    } else if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlBuscarDocumento, {d.sSerie, numero}, rs) || rs.RecordCount() != 1) {
        return std::nullopt;
    }
    const CargaAnulacion carga = CargarParaAnular(rs[QStringLiteral("cOperCode")].toLongLong(), true);
    if (carga.estado != EstadoCarga::Cargada)
        return std::nullopt;
    return carga.transaccion;
}

// Whether the document is liquidated: on the back office (`bLiquidado` as read),
// or by this desk while its mark is owed. std::nullopt when the desk's database
// could not be read.
std::optional<bool> Liquidado(qint64 cCodVta, const QVariant& bLiquidado)
{
    if (bLiquidado.toInt() != 0)
        return true;
    return LiquidadoEnLaCaja(cCodVta);
}

// The document's live payments: those of the back office and this desk's own
// whose back-office side is still owed (they land on it later). std::nullopt
// when they could not be counted (its message shown).
std::optional<qint64> PagosDelDocumento(clsConexion& cnn, const DocumentoCtaCte& d, qint64 numero)
{
    const std::optional<qint64> vivos = Contar(cnn, kSqlPagosVivos, {d.sSerie, numero, TipoDocDe(d.iTipo)});
    if (!vivos)
        return std::nullopt;
    const std::optional<std::vector<PagoAdeudado>> adeudados =
        PagosAdeudados(cnn, TipoDocDe(d.iTipo), d.sSerie, QString::number(numero));
    if (!adeudados)
        return std::nullopt;
    return *vivos + static_cast<qint64>(adeudados->size());
}

} // namespace

CargaCtaCte CargarDocumentoCtaCte(int iTipo, const QString& serie, const QString& numeroTexto, qint64 nIdPago)
{
    CargaCtaCte c;
    const std::optional<qint64> numero = Numero(numeroTexto);
    if (!numero) {
        c.estado = EstadoCargaCtaCte::NumeroNoValido;
        return c;
    }
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return c;
    const bool bPago = iTipo != kAnulaFADE && iTipo != kAnulaBADE;
    clsRecordset rs;
    const bool bFila = bPago && nIdPago > 0;
    const bool leido = bFila    ? DBAdmin().EjecutarConsulta(*cnn, kSqlCargarPagoFila, {nIdPago}, rs)
                       : bPago ? DBAdmin().EjecutarConsulta(*cnn, kSqlCargarPago, {serie.trimmed(), *numero}, rs)
                               : DBAdmin().EjecutarConsulta(*cnn, kSqlCargarDocumento,
                                                            {serie.trimmed(), *numero, TipoDocDe(iTipo)}, rs);
    if (!leido)
        return c;
    if (rs.Vacio()) {
        // This desk's own payment on its way to the back office is not "no
        // existe": it is refused for what it is. (A row of the grid voided
        // meanwhile is another thing: it no longer exists.)
        if (bPago && !bFila) {
            const std::optional<std::vector<PagoAdeudado>> adeudados =
                PagosAdeudadosConNumero(*cnn, serie.trimmed(), *numero);
            if (!adeudados)
                return c;
            if (!adeudados->empty()) {
                c.estado = EstadoCargaCtaCte::PagoNoRecibido;
                return c;
            }
        }
        c.estado = EstadoCargaCtaCte::NoExiste;
        return c;
    }
    DocumentoCtaCte d;
    d.iTipo = bPago ? kAnulaPago : iTipo;
    d.sSerie = serie.trimmed();
    d.sNumero = numeroTexto.trimmed();
    const int columnasVisibles = bPago ? kColumnasPago : rs.ColumnCount();
    for (int i = 0; i < columnasVisibles; ++i)
        d.columnas << rs.Columnas().at(i);
    for (int f = 0; f < rs.RecordCount(); ++f) {
        QStringList fila;
        for (int i = 0; i < columnasVisibles; ++i)
            fila << Celda(d.columnas.at(i), rs.Valor(f, i));
        d.filas.push_back(fila);
    }
    rs.MoveFirst();
    d.sMonedaDoc = NuloACadena(rs[QStringLiteral("Moneda")]);
    if (bPago) {
        d.sMontoDoc = NuloACadena(rs[QStringLiteral("Monto")]);
        d.dFechaDoc = rs[QStringLiteral("Fecha")].toDateTime();
        d.sFormaPago = NuloACadena(rs[QStringLiteral("FormaPago")]);
        d.sCajaPago = NuloACadena(rs[QStringLiteral("cCajaCodi")]);
        d.nOperCodePago = rs[QStringLiteral("cOperCode")].toLongLong();
        d.nIdPago = rs[QStringLiteral("IDPAGO")].toLongLong();
        d.bFilaElegida = bFila;
    } else {
        d.sMontoDoc = NuloACadena(rs[QStringLiteral("TotVta")]);
        d.nMontoDolares = LeerMontoCampo(rs[QStringLiteral("TotVtaUSD")]);
        d.dFechaDoc = rs[QStringLiteral("FechaEmision")].toDateTime();
    }
    c.estado = EstadoCargaCtaCte::Cargado;
    c.documento = d;
    return c;
}

RevisionCtaCte ValidaAnulacionCtaCte(const DocumentoCtaCte& d)
{
    const std::optional<qint64> numero = Numero(d.sNumero);
    clsConexion* cnn = numero ? ConexionServidor(Servidor::Logistica, true) : nullptr;
    if (!cnn)
        return RevisionCtaCte::NoSePudo;
    if (d.iTipo == kAnulaPago) {
        // The payment's back-office row, when it was loaded: voided meanwhile or
        // not, and whose (a desk's key).
        std::optional<qint64> anulados;
        bool bConClave = false;
        if (d.nIdPago > 0) {
            clsRecordset rs;
            if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPagoFila, {d.nIdPago}, rs) || rs.Vacio())
                return RevisionCtaCte::NoSePudo;
            anulados = rs[QStringLiteral("anulado")].toLongLong();
            bConClave = rs[QStringLiteral("clave")].toInt() != 0;
        }
        // A payment not told apart from this desk's payment of that number still
        // owed to the back office (only the row the cashier chose is) is refused
        // while there is one.
        if (!(d.bFilaElegida && bConClave)) {
            const std::optional<std::vector<PagoAdeudado>> adeudados = PagosAdeudadosConNumero(*cnn, d.sSerie, *numero);
            if (!adeudados)
                return RevisionCtaCte::NoSePudo;
            if (!adeudados->empty())
                return RevisionCtaCte::PagoNoRecibido;
        }
        if (!anulados)
            anulados = Contar(*cnn, kSqlPagoAnulado, {d.sSerie, *numero});
        if (!anulados)
            return RevisionCtaCte::NoSePudo;
        return *anulados != 0 ? RevisionCtaCte::YaAnulado : RevisionCtaCte::Correcta;
    }
    const QVariantList clave{d.sSerie, *numero, TipoDocDe(d.iTipo)};
    const std::optional<qint64> anulados = Contar(*cnn, kSqlDocumentoAnulado, clave);
    if (!anulados)
        return RevisionCtaCte::NoSePudo;
    if (*anulados != 0)
        return RevisionCtaCte::YaAnulado;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlCodigoVenta, clave, rs))
        return RevisionCtaCte::NoSePudo;
    const std::optional<qint64> cCodVta =
        rs.Vacio() ? std::nullopt : std::optional<qint64>(rs[QStringLiteral("cCodVta")].toLongLong());
    if (cCodVta) {
        const std::optional<bool> liquidado = Liquidado(*cCodVta, rs[QStringLiteral("bLiquidado")]);
        if (!liquidado)
            return RevisionCtaCte::NoSePudo;
        if (*liquidado)
            return RevisionCtaCte::Liquidado;
    }
    const std::optional<qint64> pagos = PagosDelDocumento(*cnn, d, *numero);
    if (!pagos)
        return RevisionCtaCte::NoSePudo;
    if (*pagos != 0)
        return RevisionCtaCte::PagosVivos;
    if (!cCodVta)
        return RevisionCtaCte::Correcta;
    const std::optional<qint64> notas = Contar(CnnLocal(), kSqlNotasVivas, {*cCodVta});
    if (!notas)
        return RevisionCtaCte::NoSePudo;
    return *notas != 0 ? RevisionCtaCte::NotasVivas : RevisionCtaCte::Correcta;
}

QString MensajeRevisionCtaCte(RevisionCtaCte r)
{
    switch (r) {
    case RevisionCtaCte::YaAnulado: return kMensajeYaAnuladoCtaCte;
    case RevisionCtaCte::PagosVivos: return kMensajePagosVivos;
    case RevisionCtaCte::NotasVivas: return kMensajeNotasVivas;
    case RevisionCtaCte::Liquidado: return kMensajeLiquidadoCtaCte;
    case RevisionCtaCte::PagoNoRecibido: return kMensajePagoNoRecibido;
    case RevisionCtaCte::NoSePudo: return kMensajeNoSePudoRevisar;
    default: return {};
    }
}

AnulacionCtaCte AnularDocumentoCtaCte(const DocumentoCtaCte& d, const ContextoAnulacion& contexto)
{
    AnulacionCtaCte a;
    // Nothing else changes the desk until the void ends (a payment's copy at the
    // desk is written on the open turn).
    const GrabacionEnCurso grabacion(false);
    const std::optional<qint64> numero = Numero(d.sNumero);
    clsConexion* cnn = numero ? ConexionServidor(Servidor::Logistica, true) : nullptr;
    if (!cnn)
        return a;
    clsDBAdmin& db = DBAdmin();
    // What the void has to say waits until its transactions have ended: the
    // document or payment stays locked until then.
    DialogosDiferidos diferidos;
    TransaccionEnServidor oficina(*cnn);
    if (!oficina.Iniciar()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la anulación en la oficina central: ")
                + cnn->ErrorTransaccion().text());
        return a;
    }

    if (d.iTipo != kAnulaPago) {
        const QVariantList clave{d.sSerie, *numero, TipoDocDe(d.iTipo)};
        clsRecordset rs;
        if (!db.EjecutarConsulta(*cnn, kSqlBloquearDocumento, clave, rs))
            return a;
        if (rs.Vacio()) {
            MsgInfoMensaje(kMensajeNoAnulado);
            return a;
        }
        const qint64 cCodVta = rs[QStringLiteral("cCodVta")].toLongLong();
        const std::optional<bool> liquidado = Liquidado(cCodVta, rs[QStringLiteral("bLiquidado")]);
        if (!liquidado)
            return a;
        if (*liquidado) {
            MsgInfoMensaje(kMensajeLiquidadoCtaCte);
            return a;
        }
        const std::optional<qint64> pagos = PagosDelDocumento(*cnn, d, *numero);
        if (!pagos)
            return a;
        if (*pagos != 0) {
            MsgInfoMensaje(kMensajePagosVivos);
            return a;
        }
        if (!db.EjecutarSentencia(*cnn, kSqlAnularDocumento, {cCodVta}, true))
            return a;
        if (cnn->FilasAfectadas() == 0) {
            MsgInfoMensaje(kMensajeNoAnulado);
            return a;
        }
        if (!oficina.Confirmar()) {
            MsgInfo(QStringLiteral("No se pudo completar la anulación en la oficina central: ") + cnn->ErrorTransaccion().text());
            return a;
        }
    } else {
        // A payment not told apart from this desk's payment of that number on its
        // way to the back office (loaded by its number): not while there is one
        // (the number may be another desk's then).
        if (!PagoConClaveDeCaja(d)) {
            const std::optional<std::vector<PagoAdeudado>> adeudados = PagosAdeudadosConNumero(*cnn, d.sSerie, *numero);
            if (!adeudados)
                return a;
            if (!adeudados->empty()) {
                MsgInfoMensaje(kMensajePagoNoRecibido);
                return a;
            }
        }
        if (!(d.nIdPago > 0 ? db.EjecutarSentencia(*cnn, kSqlAnularPagoCargado, {d.nIdPago}, true)
                            : db.EjecutarSentencia(*cnn, kSqlAnularPago, {d.sSerie, *numero}, true)))
            return a;
        if (cnn->FilasAfectadas() == 0) {
            MsgInfoMensaje(kMensajeNoAnulado);
            return a;
        }
        // The desk's copy (a payment of this desk's own), with the back office's
        // side owed until it commits.
        QString clave;
        if (const std::optional<TransaccionCargada> t = OperacionDelPago(d, *numero)) {
            QJsonObject datos;
            datos[QStringLiteral("serie")] = d.sSerie;
            datos[QStringLiteral("numero")] = QString::number(*numero);
            if (d.nOperCodePago > 0) {
                datos[QStringLiteral("caja")] = d.sCajaPago.trimmed();
                datos[QStringLiteral("codigo")] = d.nOperCodePago;
                clave = d.sCajaPago.trimmed() + QLatin1Char('-') + QString::number(d.nOperCodePago);
            } else {
                clave = contexto.sCaja.trimmed() + QLatin1Char('-') + d.sSerie + QLatin1Char('-') + QString::number(*numero);
            }
            if (!AnularParalelaLocal(*t, contexto,
                                     [&] { return RegistrarTrabajoPendiente(kTrabajoAnulaPagoCuenta, clave, datos); }))
                return a;
            a.bLocalAnulada = true;
        }
        if (oficina.Confirmar()) {
            if (a.bLocalAnulada && !QuitarTrabajoPendiente(kTrabajoAnulaPagoCuenta, clave))
                GrabarLog(QStringLiteral("No se pudo quitar el trabajo pendiente ") + kTrabajoAnulaPagoCuenta
                          + QLatin1Char(' ') + clave);
        } else if (a.bLocalAnulada) {
            a.bOficinaPendiente =
                CompletarTrabajoPendiente(kTrabajoAnulaPagoCuenta, clave).resultado != ResultadoTrabajo::Hecho;
        } else {
            MsgInfo(QStringLiteral("No se pudo completar la anulación en la oficina central: ") + cnn->ErrorTransaccion().text());
            return a;
        }
    }
    diferidos.Soltar();
    a.bAnulado = true;
    MsgInfoMensaje(kMensajeAnulado);
    if (a.bOficinaPendiente)
        Dialogos().Mensaje(QStringLiteral("La anulación del pago ") + d.sSerie + QLatin1Char('-') + d.sNumero
                               + QStringLiteral(" quedó registrada en la caja, pero la oficina central no la recibió: se "
                                                "le enviará automáticamente en cuanto responda."),
                           IconoMensaje::Exclamacion);

    // The printout on printer 1.
    DatosConstanciaCtaCte c = DatosConstanciaDe(d);
    CargarCabeceraImpresion();
    c.cabecera = LineasCabecera();
    c.ahora = QDateTime::currentDateTime();
    c.sUsuario = contexto.sUsuario;
    c.sSupervisor = contexto.sSupervisor;
    c.sCaja = contexto.sCaja;
    c.sTurno = contexto.sTurno;
    c.sCorrelativo = SiguienteCorrelativo(1);
    c.idioma = QLocale();
    a.sConstancia = TextoAnulacionCtaCte(c);
    a.impresion = ImprimirEnImpresoraDe(a.sConstancia, 1, QStringLiteral("0"));
    return a;
}

// ---------------------------------------------------------------- the printout

DatosConstanciaCtaCte DatosConstanciaDe(const DocumentoCtaCte& d)
{
    DatosConstanciaCtaCte c;
    c.dFechaDoc = d.dFechaDoc;
    c.sSerie = d.sSerie;
    c.sNumero = d.sNumero;
    c.bDolares = d.sMonedaDoc == QLatin1String("Dolares");
    if (d.iTipo == kAnulaPago) {
        if (d.sFormaPago.trimmed().isEmpty())
            c.sTipo = d.sSerie.left(2).toUpper() == QLatin1String("PA") ? QStringLiteral("PADE") : QStringLiteral("PADV");
        else
            c.sTipo = d.sFormaPago.trimmed() == kFormaEfectivo ? QStringLiteral("PADE") : QStringLiteral("PADV");
        c.nMonto = NumeroCelda(d.sMontoDoc);
    } else {
        c.sTipo = d.iTipo == kAnulaFADE ? kFADE : kBADE;
        c.nMonto = c.bDolares ? d.nMontoDolares : NumeroCelda(d.sMontoDoc);
    }
    return c;
}

QString TextoAnulacionCtaCte(const DatosConstanciaCtaCte& d)
{
    using namespace formato;
    const QString titulo = Espacios(10) + QStringLiteral("TRANSACCION ANULADA");
    QStringList l;
    for (const QString& linea : d.cabecera)
        if (!linea.trimmed().isEmpty())
            l << Centrar(linea, kAnchoCentrado);
    l << QString();
    l << Espacios(13) + FormatoFecha(d.ahora, QStringLiteral("dd/mm/yyyy (ddd)"), d.idioma);
    l << titulo;
    l << Espacios(13) + FormatoFecha(d.dFechaDoc, QStringLiteral("dd/mm/yyyy (ddd)"), d.idioma);
    l << Espacios(18) + d.sTipo;
    l << RayaTicket();
    l << QString();
    l << QStringLiteral("CASH/TL  ") + (d.bDolares ? QStringLiteral("$  ") : QStringLiteral("S/."))
             + CampoMonto(d.nMonto, QStringLiteral("###,###,##0.00"), 26, QStringLiteral("*"));
    l << QStringLiteral("   ITEM  ") + CampoMonto(1, QStringLiteral("###,##0.00"), 29, QStringLiteral("*"));
    l << QString();
    l << Espacios(10) + QStringLiteral("Documento:") + d.sSerie.toUpper() + QStringLiteral("-")
             + Derecha(QStringLiteral("0000000") + d.sNumero, 7);
    l << QString();
    l << titulo;
    l << QString();
    l << QStringLiteral(" ") + Izquierda(d.sUsuario, 10) + QStringLiteral(" ")
             + FormatoFecha(d.ahora, QStringLiteral("hh:mm"), d.idioma) + QStringLiteral(" ");
    l << QStringLiteral("Supervisor: ") + Izquierda(d.sSupervisor, 10) + QStringLiteral(" ");
    l << QStringLiteral("CAJA: ") + d.sCaja + QStringLiteral("   TURNO: ") + d.sTurno;
    l << QStringLiteral("Correlativo: ") + d.sCorrelativo;
    return l.join(QStringLiteral("\r\n"));
}

} // namespace teskpos
