#include "core/puntos.h"

#include <QDate>
#include <QSqlError>
#include <QVariant>
#include <stdexcept>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "core/transaccion_trabajo.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

// -- Card lookups on the customer database
const QString kSqlCodigoTarjeta = QStringLiteral(
    " SELECT cClieCode AS Codigo "
    "   FROM Tarjeta "
    "  WHERE nTarjNumb = ? "
    "    AND IdLocal = ? ");
const QString kSqlPuntosCliente = QStringLiteral(
    " SELECT nPuntcant "
    "   FROM CLIENTE"
    "  WHERE iTipo=1 AND cClieCode = ? "
    "    AND IdLocal = ?");
// A card is one per site: the customer is joined on its code and site.
const QString kSqlClienteTarjeta = QStringLiteral(
    " SELECT Cliente.cClieCode, Cliente.sClieApel, Cliente.sClieName, Cliente.iTipo "
    " FROM Cliente INNER JOIN Tarjeta ON Cliente.cClieCode = Tarjeta.cClieCode"
    "                                AND Cliente.IdLocal = Tarjeta.IdLocal"
    " WHERE Tarjeta.nTarjNumb = ? AND Tarjeta.IdLocal = ?");

// -- The queue of customer data (local side)
const QString kSqlClientesEnCola = QStringLiteral(
    "SELECT * "
    "FROM Cliente "
    "WHERE cSincroFlag = 0 "
    "ORDER BY dUltTDate");
const QString kSqlClienteEnviado = QStringLiteral(
    "UPDATE Cliente "
    "   SET cSincroFlag = 1 "
    " WHERE cClieCode = ? "
    "   AND IdLocal = ?");
// The row's own rowid identifies it: the table has no key of its own.
const QString kSqlAcumulacionesEnCola = QStringLiteral(
    "SELECT rowid AS nFilaCola, * "
    "  FROM Acumulacion_Punto "
    " WHERE cSincroFlag = 0");
// 1 on the customer database, 2 never to be credited, 3 set aside (cannot be sent).
const QString kSqlAcumulacionEnviada = QStringLiteral(
    " UPDATE Acumulacion_Punto"
    "    SET cSincroFlag = ?"
    "  WHERE rowid = ?");
const QString kSqlEncolarAcumulacion = QStringLiteral(
    "INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc,"
    " dAcumDate, cDocTipo, cDocSerie, cDocCodigo, cSincroFlag, nSaldoTicket)"
    " VALUES (NULL, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
const QString kSqlPuntosEnCola = QStringLiteral(
    "SELECT COALESCE(SUM(nPuntCant), 0) AS nPuntos FROM Acumulacion_Punto"
    " WHERE cSincroFlag = 0 AND nTarjNumb = ? AND IdLocal = ?");

// -- The queue of customer data (customer database side)
const QString kSqlUltimaTransaccion = QStringLiteral(
    "UPDATE Cliente "
    "   SET dUltTDate = ?, "
    "       cTranCode = ? "
    " WHERE cClieCode = ? "
    "   AND IdLocal = ?");
// The customer of a queued sale: the holder of the card at the site, when the
// points program counts it (iTipo 1, the customers whose balance the tickets print).
const QString kSqlTitularPuntos = QStringLiteral(
    " SELECT t.cClieCode FROM Tarjeta t JOIN Cliente c ON c.cClieCode = t.cClieCode AND c.IdLocal = t.IdLocal"
    "  WHERE t.nTarjNumb = ? AND t.IdLocal = ? AND c.iTipo = 1");
// Taken first in the accrual's transaction: the accruals of one customer are
// numbered and added one desk at a time.
const QString kSqlBloquearCliente = QStringLiteral(
    " SELECT cClieCode FROM Cliente"
    "  WHERE cClieCode = ? AND IdLocal = ?"
    "    FOR UPDATE");
// An accrual is known by its document (adjustments aside), whoever it credited:
// the same rule as the unique index ux_acumulacion_punto_documento.
const QString kSqlAcumulacionDelDocumento = QStringLiteral(
    " SELECT cAcumCode FROM Acumulacion_Punto"
    "  WHERE cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?"
    "    AND cAjusFlag <> 1");
// The points of the document already taken back by its void, whoever held them.
const QString kSqlExtornoDelDocumento = QStringLiteral(
    " SELECT 1 FROM Extorno_Punto"
    "  WHERE cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?");
const QString kSqlUltimaAcumulacion = QStringLiteral(
    "SELECT MAX(cAcumCode) AS Codigo FROM Acumulacion_Punto "
    " WHERE cClieCode = ? "
    "   AND IdLocal = ?");
const QString kSqlInsertarAcumulacion = QStringLiteral(
    " INSERT INTO Acumulacion_Punto"
    "             (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
    "              nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal) "
    "      VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlSumarPuntos = QStringLiteral(
    " UPDATE Cliente"
    "    SET nPuntCant = nPuntCant + ?"
    "  WHERE cClieCode = ?"
    "    AND IdLocal = ?");

// -- The loyalty rule
const QString kSqlRegla = QStringLiteral("SELECT * FROM Regla_Punto");
const QString kSqlCopiarRegla = QStringLiteral(
    " UPDATE Regla_Punto "
    "    SET nImpoMaxi = ?,"
    "        nPuntImpo = ?,"
    "        nPuntCant = ?");


void MensajeSinBDCliente()
{
    Dialogos().Mensaje(kMensajeSinBDCliente, IconoMensaje::Ninguno);
}

// The cashier hears that the customer database cannot be reached once per outage:
// told, the link is marked down, and nobody tells it again while it is (whatever
// asks: a card check, a sale's recording, a window); the mark goes when the
// customer database answers again (servidores.h).
void AvisarSinBDCliente()
{
    EstadoPrograma& e = Estado();
    if (e.pbClienteFueraLinea)
        return;
    e.pbClienteFueraLinea = true;
    MensajeSinBDCliente();
}

void MensajeError(const std::exception& error)
{
    MsgInfo(QString::fromUtf8(error.what()));
}

// A field as the old string concatenation read it: Null is the empty text,
// anything else its text as it stands.
QString Texto(const QVariant& valor)
{
    return (!valor.isValid() || valor.isNull()) ? QString() : valor.toString();
}

// The site typed or stored as text, as it goes into a statement (never the null
// text, so that an empty site is compared, not skipped).
QString TextoSitio(const QString& idLocal)
{
    const QString sitio = idLocal.trimmed();
    return sitio.isNull() ? QStringLiteral("") : sitio;
}

// The day of a local date ("YYYY-MM-DD[ HH:MM:SS]") for the customer database.
// Empty is a null date; a text that is not an ISO date goes as it stands and the
// server judges it.
QVariant DiaParaServidor(const QVariant& valor)
{
    const QString texto = NuloACadena(valor);
    if (texto.isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    const QDate dia = QDate::fromString(texto.left(10), Qt::ISODate);
    if (dia.isValid())
        return dia;
    return texto;
}

// One queued accrual as it is sent.
struct AcumulacionEnCola {
    QVariant filaLocal;
    QVariant cliente; // Null: a sale's row, whose customer is the card's holder at the site
    QVariant sitio;
    QString tarjeta;
    double importe = 0;
    double puntos = 0;
    QString usuario;
    QVariant fecha;
    QString docTipo;
    QString docSerie;
    qint32 docCodigo = 0;
};

AcumulacionEnCola LeerAcumulacion(const clsRecordset& rs)
{
    AcumulacionEnCola a;
    a.filaLocal = rs[QStringLiteral("nFilaCola")];
    a.cliente = rs[QStringLiteral("cClieCode")];
    a.sitio = rs[QStringLiteral("idLocal")];
    a.tarjeta = Texto(rs[QStringLiteral("nTarjNumb")]);
    a.importe = formato::Val(NuloACadena(rs[QStringLiteral("nAcumImpo")]));
    a.puntos = formato::Val(NuloACadena(rs[QStringLiteral("nPuntCant")]));
    a.usuario = Texto(rs[QStringLiteral("sUserDesc")]);
    a.fecha = DiaParaServidor(rs[QStringLiteral("dAcumDate")]);
    a.docTipo = Texto(rs[QStringLiteral("cdocTipo")]);
    a.docSerie = Texto(rs[QStringLiteral("cDocSerie")]);
    // The document identifies the accrual on the server: a row without one
    // cannot be sent (the caller sets it aside).
    const QString codigo = NuloACadena(rs[QStringLiteral("cDocCodigo")]);
    if (codigo.isEmpty())
        throw std::runtime_error("la fila no tiene documento");
    a.docCodigo = formato::CEnteroLargo(formato::Val(codigo));
    // The server's texts are never Null.
    for (QString* texto : {&a.tarjeta, &a.usuario, &a.docTipo, &a.docSerie})
        if (texto->isNull())
            *texto = QStringLiteral("");
    return a;
}

// What became of one accrual sent.
enum class EnvioAcumulacion {
    Acreditada,   // on the server: credited now, or by an earlier run
    SinAcreditar, // never to be credited: nobody of the points program holds the
                  // card there, or the document's points were taken back already
    Fallida       // nothing of it written (the reason in the transaction)
};

// Sends one accrual in one transaction of the customer database. The document
// is looked for first, whoever holds the card now: a card whose holder changed
// after an earlier run credited the document (and stopped before flagging it)
// credits nobody else.
EnvioAcumulacion EnviarAcumulacion(const AcumulacionEnCola& a, TransaccionTrabajo& tx)
{
    if (!tx.Iniciar())
        return EnvioAcumulacion::Fallida;
    QList<QVariantList> filas;
    const QVariantList documento{a.docTipo, a.docSerie, a.docCodigo};
    if (!tx.Ejecutar(kSqlAcumulacionDelDocumento, documento, &filas))
        return EnvioAcumulacion::Fallida;
    if (!filas.isEmpty()) // sent by an earlier run that stopped before flagging it
        return tx.Confirmar() ? EnvioAcumulacion::Acreditada : EnvioAcumulacion::Fallida;
    if (!tx.Ejecutar(kSqlExtornoDelDocumento, documento, &filas))
        return EnvioAcumulacion::Fallida;
    if (!filas.isEmpty()) // the sale was voided and its points taken back
        return tx.Confirmar() ? EnvioAcumulacion::SinAcreditar : EnvioAcumulacion::Fallida;

    QVariant cliente = a.cliente;
    if (cliente.isNull()) {
        if (!tx.Ejecutar(kSqlTitularPuntos, {a.tarjeta, a.sitio}, &filas))
            return EnvioAcumulacion::Fallida;
        if (filas.isEmpty())
            return tx.Confirmar() ? EnvioAcumulacion::SinAcreditar : EnvioAcumulacion::Fallida;
        cliente = filas.first().value(0);
    }
    if (!tx.Ejecutar(kSqlBloquearCliente, {cliente, a.sitio}))
        return EnvioAcumulacion::Fallida;

    if (!tx.Ejecutar(kSqlUltimaAcumulacion, {cliente, a.sitio}, &filas))
        return EnvioAcumulacion::Fallida;
    const QString ultimo = filas.isEmpty() ? QString() : NuloACadena(filas.first().value(0));
    const qint64 nuevoCodigo = ultimo.isEmpty() ? 1 : static_cast<qint64>(formato::Val(ultimo)) + 1;
    if (!tx.Ejecutar(kSqlInsertarAcumulacion,
                     {cliente, nuevoCodigo, a.tarjeta, a.importe, a.puntos, a.usuario, a.fecha, a.docTipo, a.docSerie,
                      a.docCodigo, a.sitio})
        || !tx.Ejecutar(kSqlSumarPuntos, {a.puntos, cliente, a.sitio}) || !tx.Confirmar())
        return EnvioAcumulacion::Fallida;
    return EnvioAcumulacion::Acreditada;
}

EjecucionTrabajo FalloLocal()
{
    return {ResultadoTrabajo::Fallido, DBAdmin().UltimoError()};
}

// Takes a queued row that cannot be sent out of the queue (flag 3), with a line in
// the log that names it and says why. False when the flag could not be written.
bool ApartarAcumulacion(const clsRecordset& rs, const QString& motivo)
{
    const QVariant fila = rs[QStringLiteral("nFilaCola")];
    GrabarLog(QStringLiteral("Puntos apartados de la cola, sin enviar (") + motivo + QStringLiteral("): fila ")
              + Texto(fila) + QStringLiteral(", tarjeta ") + Texto(rs[QStringLiteral("nTarjNumb")])
              + QStringLiteral(", local ") + Texto(rs[QStringLiteral("idLocal")]) + QStringLiteral(", ")
              + NuloACadena(rs[QStringLiteral("nPuntCant")]) + QStringLiteral(" puntos del ")
              + Texto(rs[QStringLiteral("dAcumDate")]) + QStringLiteral(", documento ")
              + Texto(rs[QStringLiteral("cDocTipo")]) + QLatin1Char(' ') + Texto(rs[QStringLiteral("cDocSerie")])
              + QLatin1Char('-') + NuloACadena(rs[QStringLiteral("cDocCodigo")]));
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAcumulacionEnviada, {3, fila}, false);
}

// The customers' last transaction. False when the run must stop.
bool EnviarClientesPendientes()
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnnCliente = Estado().pcnnCliente;
    clsRecordset rs;
    if (!db.EjecutarConsulta(CnnLocal(), kSqlClientesEnCola, rs))
        return false;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QVariant codigo = rs[QStringLiteral("cClieCode")];
        const QVariant sitio = rs[QStringLiteral("idLocal")];
        const QVariant transaccion = rs[QStringLiteral("cTranCode")];
        const QVariant fecha = DiaParaServidor(rs[QStringLiteral("dUltTDate")]);
        if (!db.EjecutarSentencia(cnnCliente, kSqlUltimaTransaccion, {fecha, transaccion, codigo, sitio}, true))
            return false;
        if (!db.EjecutarSentencia(CnnLocal(), kSqlClienteEnviado, {codigo, sitio}, true))
            return false;
    }
    return true;
}

ReglaPunto ReglaDeFila(const clsRecordset& rs)
{
    const auto entero = [&rs](const char* columna) {
        return formato::CEnteroLargo(formato::Val(NuloACadena(rs[QLatin1String(columna)])));
    };
    ReglaPunto regla;
    regla.nImpoMaxi = entero("nImpoMaxi");
    regla.nPuntImpo = entero("nPuntImpo");
    regla.nPuntCant = entero("nPuntCant");
    return regla;
}

} // namespace

// ---------------------------------------------------------------- the link

void ConectarBDCliente(bool bMensaje)
{
    try {
        // The shared connection sets pbClienteEnLinea (servidores.h); a failed
        // connect marks the link down.
        if (ConexionServidor(Servidor::Cliente, false))
            return;
        if (bMensaje)
            AvisarSinBDCliente();
        Estado().pbClienteFueraLinea = true;
    } catch (const std::exception&) {
        MensajeSinBDCliente();
    }
}

bool ConsultarBDCliente(const QString& sql, const QVariantList& valores, clsRecordset& rs, bool bMensaje)
{
    clsConexion* cnn = ConexionServidor(Servidor::Cliente, false);
    if (cnn && DBAdmin().EjecutarConsulta(*cnn, sql, valores, rs, false))
        return true;
    if (cnn && cnn->EstaAbierta()) {
        // The server answered with an error of its own.
        MsgInfo(DBAdmin().UltimoError());
        return false;
    }
    // Unreachable, or lost during the query: told (once for the outage), the link
    // is marked down.
    if (bMensaje)
        AvisarSinBDCliente();
    return false;
}

QString ObtenerPuntosTarjeta(const QString& tarjeta, const QString& idLocal)
{
    const QString sinSaldo = QStringLiteral("-1");
    try {
        const QString sitio = TextoSitio(idLocal);
        // The cashier hears once for the outage that the customer database cannot be
        // reached (ConsultarBDCliente): not again while the link is marked down.
        clsRecordset rs;
        if (!ConsultarBDCliente(kSqlCodigoTarjeta, {tarjeta.trimmed(), sitio}, rs, true) || rs.Vacio())
            return sinSaldo;
        const QString codigo = NuloACadena(rs[QStringLiteral("Codigo")]);
        clsRecordset rsPuntos;
        if (!ConsultarBDCliente(kSqlPuntosCliente, {codigo, sitio}, rsPuntos, true) || rsPuntos.Vacio())
            return sinSaldo;
        // What this desk has queued for the card counts: it is the customer's already.
        const double saldo = formato::Val(NuloACadena(rsPuntos[QStringLiteral("nPuntCant")]));
        return formato::NumeroATexto(saldo + static_cast<double>(PuntosEnCola(tarjeta, sitio)));
    } catch (const std::exception& error) {
        MensajeError(error);
    }
    return sinSaldo;
}

ClienteTarjeta ObtenerClienteTarjeta(const QString& tarjeta, const QString& idLocal)
{
    EstadoPrograma& e = Estado();
    ClienteTarjeta cliente;
    if (!e.pbClienteEnLinea) {
        ConectarBDCliente(true);
        if (!e.pbClienteEnLinea)
            return cliente;
    }
    // An operation without a card has no site: it finds no customer.
    const QString sitio = TextoSitio(idLocal);
    const QVariant valorSitio = sitio.isEmpty() ? QVariant(0) : QVariant(sitio);
    clsRecordset rs;
    if (!ConsultarBDCliente(kSqlClienteTarjeta, {tarjeta.trimmed(), valorSitio}, rs, true))
        return cliente;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        cliente.nombre = formato::Izquierda(Texto(rs[QStringLiteral("sClieApel")]) + QLatin1Char(' ')
                                                + Texto(rs[QStringLiteral("sClieName")]),
                                            50);
        cliente.codigo = NuloACadena(rs[QStringLiteral("cClieCode")]);
        cliente.iTipo = formato::CEntero(formato::Val(QLatin1Char('0') + Texto(rs[QStringLiteral("iTipo")])));
    }
    return cliente;
}

void ObtenerClienteTarjeta(const QString& tarjeta, const QString& idLocal, QString& codigo, QString& nombre,
                           int& iTipo)
{
    codigo = QStringLiteral("0");
    nombre = QStringLiteral("Público en General");
    iTipo = 0;
    const ClienteTarjeta cliente = ObtenerClienteTarjeta(tarjeta, idLocal);
    codigo = cliente.codigo;
    nombre = cliente.nombre;
    iTipo = cliente.iTipo;
}

// ---------------------------------------------------------------- the queue

bool EncolarAcumulacionVenta(const AcumulacionVenta& a)
{
    const QVariant saldo = a.nSaldoTicket ? QVariant(*a.nSaldoTicket) : QVariant(QMetaType(QMetaType::LongLong));
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlEncolarAcumulacion,
                                     {a.nIdLocal, a.sTarjeta, a.nImporte, a.nPuntos, a.sUsuario, a.sFecha, a.sDocTipo,
                                      a.sDocSerie, a.nDocCodigo, saldo},
                                     true))
        return false;
    return AsegurarTrabajoPendiente(kTrabajoEnvioPuntos, QStringLiteral("cola"));
}

qint64 PuntosEnCola(const QString& tarjeta, const QString& idLocal)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlPuntosEnCola, {tarjeta.trimmed(), TextoSitio(idLocal)}, rs) || rs.Vacio())
        return 0;
    return static_cast<qint64>(formato::Val(NuloACadena(rs[QStringLiteral("nPuntos")])));
}

EjecucionTrabajo EnviarAcumulacionesEnCola()
{
    try {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlAcumulacionesEnCola, {}, rs, false))
            return FalloLocal();
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            AcumulacionEnCola acumulacion;
            try {
                acumulacion = LeerAcumulacion(rs);
            } catch (const std::exception& error) {
                // A row that cannot be sent (a file from before the queue kept the
                // document) waits no more, nor holds back the rows after it: set
                // aside, and said in the log.
                if (!ApartarAcumulacion(rs, QString::fromUtf8(error.what())))
                    return FalloLocal();
                continue;
            }
            TransaccionTrabajo tx(Servidor::Cliente);
            const EnvioAcumulacion envio = EnviarAcumulacion(acumulacion, tx);
            if (envio == EnvioAcumulacion::Fallida)
                return tx.Fallo();
            if (envio == EnvioAcumulacion::SinAcreditar)
                GrabarLog(QStringLiteral("Puntos no acreditados (la tarjeta ") + acumulacion.tarjeta
                          + QStringLiteral(" no tiene titular con puntos en el local ") + Texto(acumulacion.sitio)
                          + QStringLiteral(", o el documento fue anulado): ") + acumulacion.docTipo + QLatin1Char(' ')
                          + acumulacion.docSerie + QLatin1Char('-') + QString::number(acumulacion.docCodigo));
            // Only after the server's commit: a run cut short here sends the row
            // again next time, and the server recognises its document.
            const int bandera = envio == EnvioAcumulacion::Acreditada ? 1 : 2;
            if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAcumulacionEnviada, {bandera, acumulacion.filaLocal}, false))
                return FalloLocal();
        }
    } catch (const std::exception& error) {
        return {ResultadoTrabajo::Fallido, QString::fromUtf8(error.what())};
    }
    return {ResultadoTrabajo::Hecho, {}};
}

void EnviarPuntosPendientes()
{
    CursorEspera espera;
    try {
        if (!EnviarClientesPendientes())
            return;
        const EjecucionTrabajo envio = EnviarAcumulacionesEnCola();
        if (envio.resultado != ResultadoTrabajo::Hecho)
            MsgInfo(envio.motivo);
    } catch (const std::exception& error) {
        MensajeError(error);
    }
}

void RegistrarEnvioPuntos()
{
    RegistrarEjecutorTrabajo(kTrabajoEnvioPuntos, Servidor::Cliente, QStringLiteral("envío de puntos a la Base de Datos Cliente"),
                             [](const TrabajoPendiente&) { return EnviarAcumulacionesEnCola(); });
}

void ProcesarPendientesCliente(bool bMensaje)
{
    EstadoPrograma& e = Estado();
    ConectarBDCliente(bMensaje);
    if (!e.pbClienteEnLinea)
        return;
    EnviarPuntosPendientes();
}

// ---------------------------------------------------------------- the rule

std::optional<ReglaPunto> LeerReglaPunto(bool bMensajeConexion)
{
    EstadoPrograma& e = Estado();
    try {
        // Asking again costs nothing while the link is marked down (servidores.h):
        // a customer database that is back gives its rule; no second message.
        ConectarBDCliente(bMensajeConexion && !e.pbClienteFueraLinea);
        clsRecordset rs;
        if (e.pbClienteEnLinea) {
            if (!e.pclsDBAdmin.EjecutarConsulta(e.pcnnCliente, kSqlRegla, rs))
                return std::nullopt;
            if (rs.Vacio()) {
                MsgInfo(kMensajeSinReglaPunto);
                return std::nullopt;
            }
            const ReglaPunto regla = ReglaDeFila(rs);
            e.pclsDBAdmin.EjecutarSentencia(CnnLocal(), kSqlCopiarRegla,
                                            {regla.nImpoMaxi, regla.nPuntImpo, regla.nPuntCant}, true);
            return regla;
        }
        if (!e.pclsDBAdmin.EjecutarConsulta(CnnLocal(), kSqlRegla, rs))
            return std::nullopt;
        if (rs.Vacio()) {
            MsgInfo(kMensajeSinReglaPunto);
            return std::nullopt;
        }
        return ReglaDeFila(rs);
    } catch (const std::exception& error) {
        MensajeError(error);
        return std::nullopt;
    }
}

bool CargarReglaPunto(bool bMensajeConexion)
{
    const std::optional<ReglaPunto> regla = LeerReglaPunto(bMensajeConexion);
    if (!regla)
        return false;
    EstadoPrograma& e = Estado();
    e.pnImpoMaxi = regla->nImpoMaxi;
    e.pnPuntImpo = regla->nPuntImpo;
    e.pnPuntCant = regla->nPuntCant;
    return true;
}

qint64 PuntosPorMonto(double monto, int nPuntImpo, int nPuntCant)
{
    if (nPuntImpo <= 0)
        return 0;
    const double bloques = formato::ParteEntera(monto / nPuntImpo);
    return static_cast<qint64>(bloques) * nPuntCant;
}

qint64 PuntosPorMonto(double monto)
{
    return PuntosPorMonto(monto, Estado().pnPuntImpo, Estado().pnPuntCant);
}

} // namespace teskpos
