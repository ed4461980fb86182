#include "advance_sales/invoicing/registro_anticipo.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "advance_sales/entrega_ticket.h"
#include "advance_sales/invoicing/detraccion.h"
#include "advance_sales/invoicing/ticket_anticipo.h"
#include "core/anticipos_contados.h"
#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/conciliacion.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/json_texto.h"
#include "core/numeracion_documentos.h"
#include "core/periodo_caja.h"
#include "core/pie_ticket.h"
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

namespace teskpos {

const QString kMensajeSinAutorizacion =
    QStringLiteral("No se grabó el documento: sus descuentos o recargos necesitan la autorización de un supervisor.");
const QString kMensajeNoGrabado =
    QStringLiteral("No se grabó el documento. Sigue en pantalla para volver a grabarlo.");
const QString kMensajeNumeroOcupado =
    QStringLiteral("No se grabó el documento: otras cajas tomaron su número mientras se grababa. Vuelva a grabarlo.");

namespace {

// How often a document is numbered again when other desks keep taking its number,
// and how often its sale code is taken again when another desk took it. A desk
// that loses a number waits for the other's commit before it reads the next one,
// so a busy desk beside it can win several rounds in a row on a loaded server.
constexpr int kIntentosNumero = 20;
constexpr int kIntentosCodigo = 20;

// The work's data: the number the desk gave the document first, once the work
// had to number it again.
const QString kClaveNumeroOriginal = QStringLiteral("NroDocOriginal");

// ---- back office

// The header with the next sale code, taken in the insert itself: a code another
// desk took meanwhile makes the insert give way (no row comes back).
const QString kSqlCabecera = QStringLiteral(
    "INSERT INTO Venta01(cCodVta,TipoDoc,cSerieDoc,NroDoc,cCodCaja,cClienteCode,IdLocal,DscCliente,NroRuc,ValorVta,Igv,"
    "Serv,TotVta,nPorcIGV,TotVtaUSD,cCodMoneda,nTipoCambio,cCodTipoCredito,fechaemision,FechaAnulacion,"
    "FechaVencimiento,cCodCabVtaRef,bTieneDetraccion,cOperIdPeriodo,cTurnoCodi,dOperFech) "
    "SELECT coalesce(max(cCodVta),0) + 1,?,?,?,?,?,CAST(? AS integer),?,?,CAST(? AS numeric),CAST(? AS numeric),"
    "CAST(? AS numeric),CAST(? AS numeric),CAST(? AS numeric),CAST(? AS numeric),?,CAST(? AS numeric),?,"
    "CAST(? AS date),null,null,null,CAST(? AS smallint),CAST(? AS integer),?,CAST(? AS timestamp) FROM venta01 "
    "ON CONFLICT DO NOTHING RETURNING cCodVta");
const QString kSqlDocumento = QStringLiteral(
    "SELECT cCodVta, cCodCaja FROM venta01 WHERE TipoDoc = ? AND cSerieDoc = ? AND NroDoc = ?");
// Every line of a document in one statement: its text follows their count.
QString SqlLineas(size_t nLineas)
{
    QString sql = QStringLiteral(
        "INSERT INTO Venta02(cCodVta,NroItem,cCodartic,sProdDscCrta,nPrecioOrig,nQtdVendida,nDescuento,nServicio) VALUES ");
    for (size_t i = 0; i < nLineas; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += QLatin1String("(?,?,?,?,CAST(? AS numeric),CAST(? AS numeric),CAST(? AS numeric),CAST(? AS numeric))");
    }
    return sql;
}
const QString kSqlDetraccion = QStringLiteral(
    "INSERT INTO Detraccion (SerieDoc,NroDoc,MontoDetracc,PorcDetracc,Estado)VALUES (?,?,CAST(? AS numeric),"
    "CAST(? AS numeric),'P')");

// A number as the statements take it: plain decimal text, 15 significant digits.
QString Dec(double valor)
{
    return formato::NumeroATexto(valor);
}

// A text as the statements take it: an empty text, never a null one (the back
// office's text columns take no null).
QString Txt(const QString& texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

double LeerDec(const QJsonValue& valor)
{
    return formato::CDoble(valor.toString()).value_or(0.0);
}

QString DocumentoTexto(const QString& sTipoDocumento, const QString& sSerie, qint64 nNumero)
{
    return sTipoDocumento + QLatin1Char(' ') + sSerie + QLatin1Char('-') + NumeroTicketFull(nNumero);
}

QString TextoDocumento(const DocumentoAnticipo& d)
{
    return (d.TipoDoc == QLatin1String("01") ? QStringLiteral("FADE ") : QStringLiteral("BADE ")) + d.cSerieDoc
           + QLatin1Char('-') + d.NroDoc;
}

// ---- the recording

// What one attempt came to.
enum class Intento { Grabada, Pendiente, Colision, Fallo };

// What the attempts share: the document and the ticket as far as they are known
// before the number, and what the successful attempt settled.
struct Grabacion {
    DocumentoAnticipo documento;
    DatosTicketAnticipo ticket;
    bool bProductoSujeto = false;
    // Settled by the attempt.
    NumeroDocumento numero;
    qint64 cCodVta = 0;
    qint64 nTicket = 0; // the code of its ticket owed
    QString sTicket;
    QString sMotivoPendiente;
};

Intento IntentarGrabacion(clsConexion& srv, Grabacion& g)
{
    // What the attempt has to say is shown once its transactions have ended.
    DialogosDiferidos diferidos;
    const EstadoPrograma& e = Estado();
    DocumentoAnticipo& d = g.documento;

    // The number: the desk's counter, checked against the back office's highest
    // number of the kind in its series (every desk) and the desk's own. The desk's side is read
    // first: the back office's statements then follow one another (a server kept
    // waiting between statements answers each one later).
    TransaccionLocal local(QStringLiteral("grabación del documento"));
    if (!local.IniciarEnTurno(e.psTurno))
        return Intento::Fallo;
    // Where the desk's reports count it: the period and turn the transaction holds
    // open (core/periodo_caja.h).
    const std::optional<qint64> periodo = LeerPeriodoAbierto();
    if (!periodo)
        return Intento::Fallo;
    d.cOperIdPeriodo = periodo;
    d.cTurnoCodi = e.psTurno;
    d.dOperFech = FechaHoraActual();
    const std::optional<ContadorAnticipo> contador = LeerContadorAnticipo(d.TipoDoc, e.psCaja);
    if (!contador)
        return Intento::Fallo;
    TransaccionEnServidor servidor(srv);
    if (!servidor.Iniciar()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la grabación en la central: ") + servidor.motivo);
        return Intento::Fallo;
    }
    clsRecordset rs;
    const ConsultaServidor maximos = ConsultaMaximosServidor(d.TipoDoc, contador->numero.sSerie, e.psCaja);
    if (!DBAdmin().EjecutarConsulta(srv, maximos.sql, maximos.valores, rs))
        return Intento::Fallo;
    const std::optional<NumeroDocumento> numero = NumerarContadorAnticipo(*contador, MaximosServidorDe(rs));
    if (!numero)
        return Intento::Fallo;
    g.numero = *numero;
    d.cSerieDoc = numero->sSerie;
    d.NroDoc = NumeroTicketFull(numero->nNumero);

    // The detraction of a factura with a product subject to it.
    ParametrosDetraccion parametros;
    if (g.bProductoSujeto) {
        const std::optional<ParametrosDetraccion> leidos = LeerParametrosDetraccion(srv);
        if (!leidos)
            return Intento::Fallo;
        parametros = *leidos;
    }
    d.bTieneDetraccion = DocumentoConDetraccion(d.TipoDoc, g.bProductoSujeto, d.TotVta, parametros.nMinimo);
    d.MontoDetracc = d.bTieneDetraccion ? MontoDetraccion(d.TotVta, parametros.nPorcentaje) : 0;
    d.PorcDetracc = d.bTieneDetraccion ? parametros.nPorcentaje / 100 : 0;

    // The back office's rows, right after its number was read (a server kept
    // waiting between statements answers each one later).
    switch (EscribirDocumentoAnticipo(srv, d, g.cCodVta, true)) {
    case EscrituraDocumento::Escrito: break;
    case EscrituraDocumento::Existente:
    case EscrituraDocumento::Ocupado: return Intento::Colision;
    case EscrituraDocumento::Fallo: return Intento::Fallo;
    }

    // The ticket, with the print correlative of printer 1 (stored with the number).
    DatosTicketAnticipo& t = g.ticket;
    t.sSerie = d.cSerieDoc;
    t.nNumero = numero->nNumero;
    t.bDetraccion = d.bTieneDetraccion;
    t.sCuentaDetraccion = parametros.sCuenta;
    t.nMontoDetraccion = d.MontoDetracc;
    t.sCorrelativo = SiguienteCorrelativo(1);
    CargarCabeceraImpresion();
    t.cabecera = LineasCabecera();
    g.sTicket = TextoTicketAnticipo(t);

    // The server side stays owed until its commit is known; the ticket is owed,
    // kept whole, and held back while the server side is.
    const QString clave = ClaveDocumentoAnticipo(d);
    g.nTicket = SiguienteCodigoTicket(kOrigenVentaFutura);
    if (g.nTicket == 0)
        return Intento::Fallo;
    TicketPendiente marca{kOrigenVentaFutura, g.nTicket, d.TipoDoc, d.cSerieDoc, numero->nNumero, FechaHoraActual()};
    marca.cTrabajo = kTrabajoDocumentoVentaFutura;
    marca.cClaveTrabajo = clave;
    marca.cClase = kClaseTicketAnticipo;
    marca.datosJson = TextoJsonTicketAnticipo(t);
    if (!MarcarTicketPendiente(marca))
        return Intento::Fallo;
    if (!RegistrarTrabajoPendiente(kTrabajoDocumentoVentaFutura, clave, TextoDatosDocumento(d)))
        return Intento::Fallo;
    if (!local.Confirmar())
        return Intento::Fallo;
    if (servidor.Confirmar()) {
        TrabajoPendienteHecho(kTrabajoDocumentoVentaFutura, clave);
        TrabajoDelTicketHecho(kOrigenVentaFutura, g.nTicket);
        return Intento::Grabada;
    }

    // The number is the desk's; its rows are owed to the back office. One more try
    // now (a new transaction), then later.
    const EjecucionTrabajo ahora = CompletarTrabajoPendiente(kTrabajoDocumentoVentaFutura, clave);
    if (ahora.resultado != ResultadoTrabajo::Hecho) {
        g.sMotivoPendiente = ahora.motivo.isEmpty() ? servidor.motivo : ahora.motivo;
        return Intento::Pendiente;
    }
    if (!ahora.datos.isEmpty()) {
        // Written under the next free number (another desk took this one in the
        // meantime): the ticket, not printed yet, carries the number written.
        const DocumentoAnticipo escrito = DocumentoDeDatos(ahora.datos);
        d.NroDoc = escrito.NroDoc;
        g.numero.nNumero = escrito.NroDoc.toLongLong();
        g.numero.bAnunciar = false;
        t.nNumero = g.numero.nNumero;
        g.sTicket = TextoTicketAnticipo(t);
    }
    if (DBAdmin().EjecutarConsulta(srv, kSqlDocumento, {d.TipoDoc, d.cSerieDoc, d.NroDoc}, rs) && !rs.Vacio())
        g.cCodVta = EnteroCelda(rs[QStringLiteral("cCodVta")]);
    return Intento::Grabada;
}

// The document's rows and ticket as far as they are known before the number.
Grabacion Preparar(const FacturaAnticipo& f, const std::vector<LineaVenta>& lineas, const QString& sTipoDoc,
                   const QString& sMoneda)
{
    const EstadoPrograma& e = Estado();
    Grabacion g;
    const double total = NumeroCelda(f.txtSoles);
    const double totalDolares = NumeroCelda(f.txtDolares);
    const double porcServ = NumeroCelda(e.psPorcServ);
    double servicio = 0;
    for (int i = 0; i < f.gfax.Filas(); ++i)
        if (f.gfax.Texto(i, kColServicio).toUpper() == QLatin1String("SI"))
            servicio += NumeroCelda(f.gfax.Texto(i, kColMontoServicio));
    const double igv = formato::Redondear(f.nTotalIGV, 2);

    DocumentoAnticipo& d = g.documento;
    d.TipoDoc = sTipoDoc;
    d.cCodCaja = e.psCaja;
    d.cClienteCode = f.txtTarjeta;
    d.IdLocal = f.txtLocal;
    d.DscCliente = f.txtNombres;
    d.NroRuc = f.txtRUC;
    d.ValorVta = total - igv - servicio;
    d.Igv = igv;
    d.Serv = servicio;
    d.TotVta = total;
    d.nPorcIGV = e.pnIGV;
    d.TotVtaUSD = totalDolares;
    d.cCodMoneda = sMoneda;
    d.nTipoCambio = e.pnTipoCambio;
    d.cCodTipoCredito = f.dcbTipoCredito;
    d.fechaemision = f.DTPFechaEmision;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaVenta& l = lineas[i];
        d.lineas.push_back({QString::number(l.nProdCode), l.sDescripcion, l.nPrecioUnit, l.nCantidad, l.nPorcentaje,
                            f.gfax.Texto(static_cast<int>(i), kColServicio) == QLatin1String("SI") ? porcServ : 0});
    }

    DatosTicketAnticipo& t = g.ticket;
    t.bFactura = sTipoDoc == QLatin1String("01");
    t.sTipoDocumento = TextosTipoDocumentoAnticipo().value(f.cboTipoDocumento);
    t.bDolares = sMoneda == QLatin1String("E");
    t.sTarjeta = NormalizarTarjeta(f.txtTarjeta);
    t.txtNombres = f.txtNombres;
    t.txtRUC = f.txtRUC;
    t.sSerieImpresora = e.psSerieImpresora1;
    t.nTipoCambio = e.pnTipoCambio;
    for (int i = 0; i < f.gfax.Filas(); ++i) {
        const LineaVenta& l = lineas[static_cast<size_t>(i)];
        t.lineas.push_back({l.sDescripcion, NumeroCelda(f.gfax.Texto(i, kColCantidad)),
                            NumeroCelda(f.gfax.Texto(i, kColPrecio)), l.nPorcentaje, f.gfax.Texto(i, kColServicio),
                            NumeroCelda(f.gfax.Texto(i, kColMontoServicio)), NumeroCelda(f.gfax.Texto(i, kColIgv))});
    }
    t.nTotal = total;
    t.nTotalDolares = totalDolares;
    t.bAcceso = f.acceso.bAcceso;
    t.sSupervisor = f.acceso.txtsupervisor;
    t.sPorcServ = e.psPorcServ;
    t.sUsuario = e.psUsuario;
    t.sCaja = e.psCaja;
    t.sTurno = e.psTurno;
    t.sVersion = VersionPrograma();
    t.momento = MomentoTicketFull();
    t.idioma = IdiomaTicketFull();
    t.sPie = PieTicket();
    return g;
}

} // namespace

QString MensajeDocumentoPendiente(const QString& sTipoDocumento, const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("El documento ") + DocumentoTexto(sTipoDocumento, sSerie, nNumero)
           + QStringLiteral(" quedó grabado en la caja, pero la central no confirmó su registro: se registrará en"
                            " cuanto responda, y entonces se imprimirá su ticket.");
}

QString MensajeTicketAnticipoNoImpreso(const QString& sTipoDocumento, const QString& sSerie, qint64 nNumero)
{
    return MensajeTicketVentaFuturaNoImpreso(sTipoDocumento, sSerie, nNumero);
}

// ---------------------------------------------------------------- the document on the back office

QByteArray TextoDatosDocumento(const DocumentoAnticipo& d)
{
    QList<QByteArray> lineas;
    lineas.reserve(static_cast<qsizetype>(d.lineas.size()));
    for (const LineaDocumentoAnticipo& l : d.lineas)
        lineas << ObjetoJson()
                      .Texto("cCodartic", l.cCodartic)
                      .Texto("sProdDscCrta", l.sProdDscCrta)
                      .Texto("nPrecioOrig", Dec(l.nPrecioOrig))
                      .Texto("nQtdVendida", QString::number(l.nQtdVendida))
                      .Texto("nDescuento", Dec(l.nDescuento))
                      .Texto("nServicio", Dec(l.nServicio))
                      .Terminar();
    ObjetoJson o;
    o.Texto("TipoDoc", d.TipoDoc)
        .Texto("cSerieDoc", d.cSerieDoc)
        .Texto("NroDoc", d.NroDoc)
        .Texto("cCodCaja", d.cCodCaja)
        .Texto("cClienteCode", d.cClienteCode)
        .Texto("IdLocal", d.IdLocal)
        .Texto("DscCliente", d.DscCliente)
        .Texto("NroRuc", d.NroRuc)
        .Texto("ValorVta", Dec(d.ValorVta))
        .Texto("Igv", Dec(d.Igv))
        .Texto("Serv", Dec(d.Serv))
        .Texto("TotVta", Dec(d.TotVta))
        .Texto("nPorcIGV", Dec(d.nPorcIGV))
        .Texto("TotVtaUSD", Dec(d.TotVtaUSD))
        .Texto("cCodMoneda", d.cCodMoneda)
        .Texto("nTipoCambio", Dec(d.nTipoCambio))
        .Texto("cCodTipoCredito", d.cCodTipoCredito)
        .Texto("fechaemision", d.fechaemision.toString(Qt::ISODate))
        .Logico("bTieneDetraccion", d.bTieneDetraccion)
        .Texto("MontoDetracc", Dec(d.MontoDetracc))
        .Texto("PorcDetracc", Dec(d.PorcDetracc))
        .Objetos("lineas", lineas);
    if (d.cOperIdPeriodo)
        o.Entero("cOperIdPeriodo", *d.cOperIdPeriodo).Texto("cTurnoCodi", d.cTurnoCodi).Texto("dOperFech", d.dOperFech);
    return o.Terminar();
}

QJsonObject DatosDocumento(const DocumentoAnticipo& d)
{
    return QJsonDocument::fromJson(TextoDatosDocumento(d)).object();
}

DocumentoAnticipo DocumentoDeDatos(const QJsonObject& o)
{
    DocumentoAnticipo d;
    const auto texto = [&o](const char* clave) { return o.value(QLatin1String(clave)).toString(); };
    const auto numero = [&o](const char* clave) { return LeerDec(o.value(QLatin1String(clave))); };
    d.TipoDoc = texto("TipoDoc");
    d.cSerieDoc = texto("cSerieDoc");
    d.NroDoc = texto("NroDoc");
    d.cCodCaja = texto("cCodCaja");
    d.cClienteCode = texto("cClienteCode");
    d.IdLocal = texto("IdLocal");
    d.DscCliente = texto("DscCliente");
    d.NroRuc = texto("NroRuc");
    d.ValorVta = numero("ValorVta");
    d.Igv = numero("Igv");
    d.Serv = numero("Serv");
    d.TotVta = numero("TotVta");
    d.nPorcIGV = numero("nPorcIGV");
    d.TotVtaUSD = numero("TotVtaUSD");
    d.cCodMoneda = texto("cCodMoneda");
    d.nTipoCambio = numero("nTipoCambio");
    d.cCodTipoCredito = texto("cCodTipoCredito");
    d.fechaemision = QDate::fromString(texto("fechaemision"), Qt::ISODate);
    d.bTieneDetraccion = o.value(QStringLiteral("bTieneDetraccion")).toBool();
    d.MontoDetracc = numero("MontoDetracc");
    d.PorcDetracc = numero("PorcDetracc");
    if (const QJsonValue periodo = o.value(QStringLiteral("cOperIdPeriodo")); periodo.isDouble()) {
        d.cOperIdPeriodo = periodo.toInteger();
        d.cTurnoCodi = texto("cTurnoCodi");
        d.dOperFech = texto("dOperFech");
    }
    for (const QJsonValue& v : o.value(QStringLiteral("lineas")).toArray()) {
        const QJsonObject l = v.toObject();
        d.lineas.push_back({l.value(QStringLiteral("cCodartic")).toString(),
                            l.value(QStringLiteral("sProdDscCrta")).toString(),
                            LeerDec(l.value(QStringLiteral("nPrecioOrig"))),
                            l.value(QStringLiteral("nQtdVendida")).toString().toLongLong(),
                            LeerDec(l.value(QStringLiteral("nDescuento"))),
                            LeerDec(l.value(QStringLiteral("nServicio")))});
    }
    return d;
}

QString ClaveDocumentoAnticipo(const DocumentoAnticipo& d)
{
    return QStringList{d.cCodCaja, d.TipoDoc, d.cSerieDoc, d.NroDoc}.join(QLatin1Char('-'));
}

EscrituraDocumento EscribirDocumentoAnticipo(clsConexion& cnn, const DocumentoAnticipo& d, qint64& cCodVta,
                                              bool bMensajes, QString* motivo)
{
    std::optional<DialogosRetenidos> retenidos;
    if (!bMensajes)
        retenidos.emplace();
    const auto fallo = [&]() {
        if (motivo && retenidos)
            *motivo = retenidos->mensajes.join(QLatin1Char(' '));
        return EscrituraDocumento::Fallo;
    };
    clsDBAdmin& db = DBAdmin();
    const QVariantList cabecera{Txt(d.TipoDoc),
                                Txt(d.cSerieDoc),
                                Txt(d.NroDoc),
                                Txt(d.cCodCaja),
                                Txt(d.cClienteCode),
                                Txt(d.IdLocal),
                                Txt(d.DscCliente),
                                Txt(d.NroRuc),
                                Dec(d.ValorVta),
                                Dec(d.Igv),
                                Dec(d.Serv),
                                Dec(d.TotVta),
                                Dec(d.nPorcIGV),
                                Dec(d.TotVtaUSD),
                                Txt(d.cCodMoneda),
                                Dec(d.nTipoCambio),
                                Txt(d.cCodTipoCredito),
                                d.fechaemision.toString(Qt::ISODate),
                                d.bTieneDetraccion ? 1 : 0,
                                d.cOperIdPeriodo ? QVariant(*d.cOperIdPeriodo) : QVariant(),
                                d.cOperIdPeriodo ? QVariant(Txt(d.cTurnoCodi)) : QVariant(),
                                d.dOperFech.isEmpty() ? QVariant() : QVariant(d.dOperFech)};
    clsRecordset rs;
    bool bEscrito = false;
    for (int intento = 0; intento < kIntentosCodigo && !bEscrito; ++intento) {
        if (!db.EjecutarConsulta(cnn, kSqlCabecera, cabecera, rs))
            return fallo();
        if (!rs.Vacio()) {
            cCodVta = EnteroCelda(rs[QStringLiteral("cCodVta")]);
            bEscrito = true;
            break;
        }
        // Nothing written: the sale code or the document's number was taken.
        if (!db.EjecutarConsulta(cnn, kSqlDocumento, {d.TipoDoc, d.cSerieDoc, d.NroDoc}, rs))
            return fallo();
        if (!rs.Vacio()) {
            cCodVta = EnteroCelda(rs[QStringLiteral("cCodVta")]);
            return NuloACadena(rs[QStringLiteral("cCodCaja")]) == d.cCodCaja ? EscrituraDocumento::Existente
                                                                              : EscrituraDocumento::Ocupado;
        }
    }
    if (!bEscrito) {
        if (motivo)
            *motivo = QStringLiteral("no se obtuvo un código de venta libre");
        return EscrituraDocumento::Fallo;
    }
    if (!d.lineas.empty()) {
        QVariantList valores;
        valores.reserve(static_cast<qsizetype>(d.lineas.size() * 8));
        for (size_t i = 0; i < d.lineas.size(); ++i) {
            const LineaDocumentoAnticipo& l = d.lineas[i];
            valores << cCodVta << static_cast<qint64>(i + 1) << Txt(l.cCodartic) << Txt(l.sProdDscCrta)
                    << Dec(l.nPrecioOrig) << QString::number(l.nQtdVendida) << Dec(l.nDescuento) << Dec(l.nServicio);
        }
        if (!db.EjecutarSentencia(cnn, SqlLineas(d.lineas.size()), valores, bMensajes))
            return fallo();
    }
    if (d.bTieneDetraccion
        && !db.EjecutarSentencia(cnn, kSqlDetraccion, {d.cSerieDoc, d.NroDoc, Dec(d.MontoDetracc), Dec(d.PorcDetracc)},
                                 bMensajes))
        return fallo();
    return EscrituraDocumento::Escrito;
}

// ---------------------------------------------------------------- the pending work

EjecucionTrabajo EjecutarDocumentoVentaFutura(const TrabajoPendiente& trabajo)
{
    DialogosRetenidos retenidos;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    if (!cnn)
        return {ResultadoTrabajo::Reintentar, MotivoServidor(Servidor::Logistica)};
    const auto fallo = [&](const QString& motivo) {
        const QString texto = motivo.isEmpty() ? retenidos.mensajes.join(QLatin1Char(' ')) : motivo;
        return EjecucionTrabajo{cnn->EstaAbierta() ? ResultadoTrabajo::Fallido : ResultadoTrabajo::Reintentar, texto};
    };
    DocumentoAnticipo d = DocumentoDeDatos(trabajo.datos);
    // The number the desk gave it first, kept once the work had to number it again.
    QString sOriginal = trabajo.datos.value(kClaveNumeroOriginal).toString();
    // The number a Z that counted it noted it under (core/anticipos_contados.h).
    const QString sNumeroNotado = d.NroDoc;
    TransaccionEnServidor servidor(*cnn);
    if (!servidor.Iniciar())
        return {ResultadoTrabajo::Reintentar, servidor.motivo};
    std::optional<TransaccionLocal> local;
    qint64 cCodVta = 0;
    bool bEscrito = false;
    bool bCambio = false;
    for (int intento = 0; intento <= kIntentosNumero && !bEscrito; ++intento) {
        QString motivo;
        switch (EscribirDocumentoAnticipo(*cnn, d, cCodVta, false, &motivo)) {
        case EscrituraDocumento::Existente:
        case EscrituraDocumento::Escrito: bEscrito = true; break;
        case EscrituraDocumento::Fallo: return fallo(motivo);
        case EscrituraDocumento::Ocupado: {
            // Another desk holds the number (its ticket never printed here, so the
            // number was not promised): the next free one of the kind, the desk's
            // counter following in its own transaction.
            clsRecordset rs;
            const ConsultaServidor maximos = ConsultaMaximosServidor(d.TipoDoc, d.cSerieDoc.trimmed(), d.cCodCaja);
            if (!DBAdmin().EjecutarConsulta(*cnn, maximos.sql, maximos.valores, rs, false))
                return fallo(DBAdmin().UltimoMotivo());
            if (!local) {
                local.emplace(QStringLiteral("renumeración del documento"));
                if (!local->Iniciar())
                    return fallo({});
            }
            const std::optional<NumeroDocumento> numero =
                NumerarDocumentoAnticipo(d.TipoDoc, d.cCodCaja, MaximosServidorDe(rs));
            if (!numero)
                return fallo({});
            if (sOriginal.isEmpty())
                sOriginal = d.NroDoc;
            d.NroDoc = NumeroTicketFull(numero->nNumero);
            bCambio = true;
            break;
        }
        }
    }
    if (!bEscrito)
        return {ResultadoTrabajo::Fallido, QStringLiteral("otras cajas tomaron cada número libre del documento ")
                                               + TextoDocumento(d)};
    QJsonObject datos = DatosDocumento(d);
    if (!sOriginal.isEmpty())
        datos[kClaveNumeroOriginal] = sOriginal;
    // The desk's side (the work's data, the ticket owed) follows before the back
    // office commits: a stop between the commits leaves the work owed under the
    // new number.
    if (bCambio
        && (!ActualizarDatosTrabajoPendiente(trabajo.cTipo, trabajo.cClave, datos)
            || !SeguirNumeroTicketRetenido(trabajo.cTipo, trabajo.cClave, d.cSerieDoc, d.NroDoc.toLongLong())
            || !RenumerarAnticipoContado(d.TipoDoc, d.cSerieDoc, sNumeroNotado, d.NroDoc) || !local->Confirmar()))
        return fallo({});
    if (!servidor.Confirmar())
        return fallo(servidor.motivo);
    GrabarLog(QStringLiteral("Documento ") + TextoDocumento(d) + QStringLiteral(" registrado en la central con el código ")
              + QString::number(cCodVta) + QStringLiteral(" por el trabajo pendiente"));
    EjecucionTrabajo r{ResultadoTrabajo::Hecho, {}};
    if (!sOriginal.isEmpty() && sOriginal != d.NroDoc) {
        DocumentoAnticipo antes = d;
        antes.NroDoc = sOriginal;
        r.aviso = QStringLiteral("El documento ") + TextoDocumento(antes)
                  + QStringLiteral(" de esta caja quedó registrado en la central como ") + TextoDocumento(d)
                  + QStringLiteral(": otra caja tomó su número mientras la central no lo recibía.");
    }
    if (bCambio)
        r.datos = datos;
    return r;
}

void RegistrarTrabajoDocumentoVentaFutura()
{
    RegistrarEjecutorTrabajo(kTrabajoDocumentoVentaFutura, Servidor::Logistica,
                             QStringLiteral("registro en la central de un documento de venta futura"),
                             EjecutarDocumentoVentaFutura);
}

// ---------------------------------------------------------------- the recording

ResultadoFactura RegistrarFactura(FacturaAnticipo& f, QWidget* padre)
{
    ResultadoFactura r;
    // A supervisor's grant serves one document.
    struct FinAcceso {
        AccesoSupervisor& acceso;
        ~FinAcceso()
        {
            acceso.bAcceso = false;
            acceso.txtsupervisor.clear();
        }
    } finAcceso{f.acceso};
    // Numbers above the back office's before one is handed out, on an open turn;
    // then nothing else changes the desk until the recording ends.
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;

    r.sTipoDoc = TipoDocDeIndice(f.cboTipoDocumento);
    const QString moneda = MonedaDeIndice(f.cboMoneda);
    if (r.sTipoDoc.isEmpty() || moneda.isEmpty())
        return r;
    // The document records what its lines come to now.
    CalculaTotales(f);
    QString error;
    const std::optional<std::vector<LineaVenta>> lineas = LineasDeFactura(f, &error);
    if (!lineas) {
        Mensaje(error);
        return r;
    }
    if (lineas->empty()) {
        Mensaje(kMensajeFaltaArticulo);
        return r;
    }
    if (RequiereAutorizacion(f) && !SolicitarAutorizacion(f.acceso, padre)) {
        Mensaje(kMensajeSinAutorizacion);
        return r;
    }

    Grabacion g = Preparar(f, *lineas, r.sTipoDoc, moneda);
    if (g.ticket.bFactura) {
        for (const LineaVenta& l : *lineas) {
            bool bLeido = true;
            if (ProductoConDetraccion(QString::number(l.nProdCode), &bLeido)) {
                g.bProductoSujeto = true;
                break;
            }
            if (!bLeido) {
                Mensaje(kMensajeNoGrabado);
                return r;
            }
        }
    }

    clsConexion* srv = ConexionServidor(Servidor::Logistica, true);
    if (!srv)
        return r;
    RegistrarTrabajoDocumentoVentaFutura();
    Intento intento = Intento::Fallo;
    {
        CursorEspera espera;
        for (int i = 0; i < kIntentosNumero; ++i) {
            const Grabacion inicial = g;
            intento = IntentarGrabacion(*srv, g);
            if (intento != Intento::Colision)
                break;
            g = inicial; // numbered again from scratch
        }
    }
    switch (intento) {
    case Intento::Colision: Mensaje(kMensajeNumeroOcupado); return r;
    case Intento::Fallo: Mensaje(kMensajeNoGrabado); return r;
    case Intento::Grabada:
    case Intento::Pendiente: break;
    }

    EstadoPrograma& e = Estado();
    (r.sTipoDoc == QLatin1String("01") ? e.psSerieFactura : e.psSerieBoleta) = g.numero.sSerie;
    r.sSerie = g.numero.sSerie;
    r.nNumero = g.numero.nNumero;
    r.cCodVta = g.cCodVta;
    r.bNumeroCorregido = g.numero.bAnunciar;
    r.bDetraccion = g.documento.bTieneDetraccion;
    r.nMontoDetraccion = g.documento.MontoDetracc;
    r.sTicket = g.sTicket;

    const QString sDocumento = g.ticket.sTipoDocumento;
    if (intento == Intento::Pendiente) {
        // The ticket stays held back until the back office has the rows (then it prints).
        r.estado = ResultadoFactura::Estado::Pendiente;
        GrabarLog(QStringLiteral("Documento ") + DocumentoTexto(sDocumento, r.sSerie, r.nNumero)
                  + QStringLiteral(" pendiente de registrar en la central: ") + g.sMotivoPendiente);
        AnunciarCorreccionNumero(g.numero);
        Dialogos().Mensaje(MensajeDocumentoPendiente(sDocumento, r.sSerie, r.nNumero), IconoMensaje::Exclamacion);
        return r;
    }

    // The ticket goes to the printer before the numbering message and what the work
    // owed tried at once may have had to tell (a new number) keep the cashier.
    r.estado = ResultadoFactura::Estado::Grabada;
    r.impresion = EntregarTicketGuardado(kOrigenVentaFutura, g.nTicket, r.sTicket, 1,
                                         MensajeTicketAnticipoNoImpreso(sDocumento, r.sSerie, r.nNumero), r.cCodVta);
    r.bEnCola = r.impresion == ImpresionTicketFull::EnCola;
    AnunciarCorreccionNumero(g.numero);
    MostrarAvisosTrabajos();
    return r;
}

} // namespace teskpos
