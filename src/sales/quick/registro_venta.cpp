#include "sales/quick/registro_venta.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <algorithm>
#include <map>
#include <optional>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/conciliacion.h"
#include "core/config_en_memoria.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/pie_ticket.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/utilidades.h"
#include "core/valores.h"

namespace teskpos {

namespace {

// ---- local database (every read and update is served by an index or the key)

const QString kSqlMaximoOperacion = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion");
// What a sale reads before it writes, in one statement: its counters (what the
// numbering asks of them, each "?" the desk's first-use series), the largest
// operation code and the desk's turn. When it cannot run, the reads are made one
// by one (their failures have their own messages and outcomes).
const QString kSqlLecturasVenta = QStringLiteral("SELECT ") + ColumnasVentaRapida()
                                  + QStringLiteral(", (SELECT MAX(cOperCode) FROM Operacion) AS maximoOperacion,"
                                                   " (SELECT cCodiTurno FROM Configuracion) AS cCodiTurno");
const QString kSqlLineaVenta = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
    "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, cDocCodigo, cRuc, cDocSerie, cDocTipo, "
    "IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlLineaDinero = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
    "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocCodigo, cRuc, "
    "cDocSerie, cDocTipo, IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// ---- back office

// Text columns are written as '' rather than Null.
constexpr auto Texto = &TextoColumna;

// What the back office says for this sale: its clock and the highest factura or
// boleta number of the series the desk numbers its sales in, of every desk (0 when
// it knows none or cannot be asked).
struct DatosLogistica {
    QString sFecha;
    QString sSerie; // the series the highest numbers are of
    MaximosServidor maximos;
};

// The series each desk's last sale asked the back office's watcher about.
std::map<QString, QString>& SeriesPreparadas()
{
    static std::map<QString, QString> series;
    return series;
}

// The clock comes from the back office's watcher; the highest number from the read
// the screen asked for when the sale opened, else from the shared connection now
// (within the statement bound). A back office known to be unreachable costs no
// wait, and one lost during the read no more than the bound: its message and the
// local variant.
DatosLogistica LeerLogistica(const QString& sCaja)
{
    DatosLogistica d;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return d;
    d.sFecha = FechaServidor().value_or(QString());
    // The read asked for when the sale opened, of the series the desk numbered in
    // then (GrabarVenta takes it only for that series).
    if (const auto preparada = SeriesPreparadas().find(sCaja); preparada != SeriesPreparadas().end())
        if (const std::optional<QVariant> leido = LecturaLogistica(ClaveMaximoVentaRapida(preparada->second))) {
            d.sSerie = preparada->second;
            d.maximos = MaximosVentaRapidaDe(*leido);
            return d;
        }
    const std::optional<QString> serie = SerieDelTipo(kContadorVentaRapida, sCaja);
    if (!serie)
        return d;
    d.sSerie = *serie;
    const ConsultaServidor consulta = ConsultaMaximoVentaRapida(d.sSerie, sCaja);
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(*cnn, consulta.sql, consulta.valores, rs, false)) {
        QVariantMap leido;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            leido.insert(NuloACadena(rs.Campo(0)).trimmed(), rs.Campo(1));
        d.maximos = MaximosVentaRapidaDe(leido);
    } else if (cnn->EstaAbierta()) {
        MsgInfo(DBAdmin().UltimoError());
    } else {
        // Lost during the read (it hung past the bound, or dropped): the sale goes
        // on as with a back office known to be down, with its message.
        MsgInfo(MensajeSinConexion(Servidor::Logistica));
    }
    return d;
}

// A numbering conflict found by the check: the log file and the corrected number.
struct ConflictoNumeracion {
    QString sArchivo;
    QString sTexto;
    qint64 nNuevo = 0;
};

QString LineasConflicto(qint64 generado, qint64 nuevo)
{
    const QChar cr(13);
    return QStringLiteral("Codigo generado ") + QString::number(generado) + cr + QStringLiteral("Nuevo Codigo ")
           + QString::number(nuevo) + cr
           + formato::FormatoFecha(QDateTime::currentDateTime(), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

// The check of a candidate number (RevisarNumeroDocumento): the back office's
// highest of the series (when it was read for this one) and the desk's own; a
// correction is a conflict only where another desk holds the number passed over.
// The number only rises.
std::optional<ConflictoNumeracion> RevisarNumero(const QString& sTipoDoc, qint64& numero, const MaximosServidor& logistica,
                                                 qint64 maximoLocal)
{
    const RevisionNumero r = RevisarNumeroDocumento(numero, logistica.nMaximo, maximoLocal, logistica.nOtrasCajas);
    numero = r.nNumero;
    if (!r.bAnunciar)
        return std::nullopt;
    return ConflictoNumeracion{QStringLiteral("Error_Full_1") + sTipoDoc + QString::number(numero),
                               LineasConflicto(numero, numero), numero};
}

void AnunciarConflicto(const ConflictoNumeracion& c)
{
    const QString ruta = CarpetaTrabajos() + QLatin1Char('/') + c.sArchivo + QStringLiteral(".log");
    QFile f(ruta);
    const QByteArray linea = c.sTexto.toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(linea) != linea.size())
        GrabarLog(QStringLiteral("No se pudo escribir ") + ruta + QStringLiteral(": ") + f.errorString());
    f.close();
    Dialogos().Mensaje(QStringLiteral("Ocurrio un error en la numeración, se asignará el ") + QString::number(c.nNuevo)
                           + QStringLiteral(" al documento "),
                       IconoMensaje::Ninguno);
}

// What the transaction settled.
struct Grabacion {
    QString sSerie;
    qint64 nNumero = 0;
    qint64 nGenerado = 0; // the candidate before the check
    qint64 nOperCode = 0;
    std::optional<ConflictoNumeracion> conflicto;
    bool bCajaCerrada = false; // the desk's file holds the sale's turn closed: nothing written
};

// Everything the sale writes, inside the caller's transaction. False at the first
// failure (its message shown); the caller rolls back.
bool GrabarVenta(const VentaRapida& v, const QString& sTipoDoc, const QString& sRuc, const QString& sTarjeta,
                 const QVariant& idLocal, const QString& sFecha, const DatosLogistica& logistica, Grabacion& g)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnn = CnnLocal();
    const bool bFactura = sTipoDoc == QStringLiteral("01");

    // The counters and the largest operation code: one read when it can be.
    clsRecordset rs;
    std::optional<ContadorVentaRapida> contador;
    std::optional<qint64> maximoOperacionLeido;
    QVariantList valores;
    for (int i = 0; i < ValoresColumnasVentaRapida(); ++i)
        valores << SeriePrimerUso(kContadorVentaRapida, v.sCaja);
    if (db.EjecutarConsulta(cnn, kSqlLecturasVenta, valores, rs, false) && !rs.Vacio()) {
        // The sale's turn, as the desk's file holds it now (in the same read).
        const QString turno = NuloACadena(rs.Campo(QStringLiteral("cCodiTurno"))).trimmed();
        if (turno.isEmpty() || turno != v.sTurno.trimmed()) {
            g.bCajaCerrada = true;
            return false;
        }
        contador = ContadorVentaRapidaDe(rs, v.sCaja);
        maximoOperacionLeido = Entero(rs.Campo(QStringLiteral("maximoOperacion")));
    } else {
        // The one read did not answer: the turn on its own, then the counters.
        if (!TurnoVigente(v.sTurno)) {
            g.bCajaCerrada = true;
            return false;
        }
        contador = LeerContadorVentaRapida(v.sCaja);
    }

    qint64 maximoLocal = 0;
    if (contador) {
        g.sSerie = contador->sSerie;
        g.nNumero = CandidatoVentaRapida(*contador);
        maximoLocal = contador->nMaximoLocal;
    } else {
        // The counters cannot be read: the configured series and last number.
        const QString& ruta = Estado().psRutaConfig;
        g.sSerie = LeerConfig(kSeccionParametros, bFactura ? QStringLiteral("SerieFAC") : QStringLiteral("SerieBOL"), ruta);
        g.nNumero = Entero(LeerConfig(kSeccionParametros, bFactura ? QStringLiteral("cOpeF") : QStringLiteral("cOpeB"),
                                      ruta))
                    + 1;
    }

    // The number check, before anything of the sale is written: the back office's
    // highest of the series counts when it was read for this one.
    const MaximosServidor maximoLogistica = logistica.sSerie.trimmed().compare(g.sSerie.trimmed(), Qt::CaseInsensitive) == 0
                                                ? logistica.maximos
                                                : MaximosServidor{};
    g.nGenerado = g.nNumero;
    g.conflicto = RevisarNumero(sTipoDoc, g.nNumero, maximoLogistica, maximoLocal);

    if (!maximoOperacionLeido) {
        if (!db.EjecutarConsulta(cnn, kSqlMaximoOperacion, rs))
            return false;
        maximoOperacionLeido = rs.Vacio() ? 0 : Entero(rs.Campo(QStringLiteral("maximo")));
    }
    g.nOperCode = *maximoOperacionLeido + 1;

    if (!GuardarNumeroVentaRapida(bFactura, g.sSerie, g.nNumero, g.nOperCode, Texto(v.sUsuario).toString()))
        return false;

    const int cOperTipo = v.iTipoVenta == kVentaVoucher ? 2 : 1;
    const double servicio = formato::Val(v.sPorcServ);
    double suma = 0;
    for (const LineaVenta& linea : v.lineas) {
        suma += static_cast<double>(linea.nCantidad) * linea.nPrecioUnit;
        const QVariantList valores{g.nOperCode,
                                   Texto(v.sUsuario),
                                   Texto(sTarjeta),
                                   Texto(v.sAlmacen),
                                   linea.nProdCode,
                                   linea.nCantidad,
                                   linea.nPrecioUnit,
                                   0,
                                   sFecha,
                                   cOperTipo,
                                   Texto(v.sCaja),
                                   Texto(v.sTurno),
                                   linea.sServicio.trimmed() == QStringLiteral("SI") ? servicio : 0.0,
                                   g.nNumero,
                                   Texto(sRuc),
                                   Texto(g.sSerie),
                                   sTipoDoc,
                                   idLocal};
        if (!db.EjecutarSentencia(cnn, kSqlLineaVenta, valores, true))
            return false;
    }

    // The money line of a cash sale: cash received, minus the change in soles as its
    // price, dollars received and dollar change. A voucher sale has none.
    if (v.iTipoVenta == kVentaCash || v.iTipoVenta == kVentaConVuelto) {
        const double efectivo = v.iTipoVenta == kVentaCash ? suma : v.iEfectivo;
        const QVariantList valores{g.nOperCode,
                                   Texto(v.sUsuario),
                                   Texto(sTarjeta),
                                   Texto(v.sAlmacen),
                                   0,
                                   1,
                                   -v.iVuelto,
                                   v.iEfectivoDolares,
                                   sFecha,
                                   1,
                                   Texto(v.sCaja),
                                   Texto(v.sTurno),
                                   efectivo,
                                   v.iVueltoDolares,
                                   g.nNumero,
                                   Texto(sRuc),
                                   Texto(g.sSerie),
                                   sTipoDoc,
                                   idLocal};
        if (!db.EjecutarSentencia(cnn, kSqlLineaDinero, valores, true))
            return false;
    }
    return true;
}

QString TextoErrorTransaccion(const QString& paso)
{
    return QStringLiteral("No se pudo ") + paso + QStringLiteral(" la grabación de la venta: ")
           + CnnLocal().ErrorTransaccion().text();
}

// The card holder's balance: as the card check read it for this card and site, or
// read now. A card without a site has no holder to ask for (-1: no points lines).
qint64 PuntosAcumulados(const VentaRapida& v, const QString& sTarjeta)
{
    const QString sitio = v.sLocal.trimmed();
    if (v.puntosLeidos && v.puntosLeidos->sTarjeta == sTarjeta && v.puntosLeidos->sLocal == sitio)
        return Entero(v.puntosLeidos->sPuntos);
    if (sitio.isEmpty())
        return -1;
    return Entero(ObtenerPuntosTarjeta(sTarjeta, sitio));
}

double SumaLineas(const std::vector<LineaVenta>& lineas)
{
    double suma = 0;
    for (const LineaVenta& linea : lineas)
        suma += static_cast<double>(linea.nCantidad) * linea.nPrecioUnit;
    return suma;
}

// The points of a sale: those it earns and, for a card, the holder's balance
// before it.
struct PuntosVenta {
    qint64 nGanados = 0;
    std::optional<qint64> nAcumulados;
};

// What the ticket of a stored sale prints: the header lines (as they stand; kept
// in memory while they do not change), the card holder's points, the print
// correlative of printer 1 the recording took.
DatosTicketRapido DatosTicket(const VentaRapida& v, const ResultadoVentaRapida& r, const QString& sTarjeta,
                              const QString& sRuc, const QString& sCorrelativo, const PuntosVenta& puntos)
{
    DatosTicketRapido d;
    d.cabecera = CabeceraEnMemoria();
    d.sTarjeta = sTarjeta;
    d.sNombreTitular = v.sNombreTitular;
    d.sNombreCliente = v.sNombreCliente;
    d.sRuc = sRuc;
    d.sTipoDoc = r.sTipoDoc;
    d.sSerie = r.sSerie;
    d.nNumero = r.nNumero;
    d.sSerieImpresora = Estado().psSerieImpresora1;
    d.iTipoVenta = v.iTipoVenta;
    d.lineas = v.lineas;
    d.iEfectivo = v.iEfectivo;
    d.iEfectivoDolares = v.iEfectivoDolares;
    d.iVuelto = v.iVuelto;
    d.iVueltoDolares = v.iVueltoDolares;
    d.nIGV = v.nIGV;
    d.sPorcServ = v.sPorcServ;
    d.nTipoCambio = v.nTipoCambio;
    d.nPuntosGanados = puntos.nGanados;
    d.nPuntosAcumulados = puntos.nAcumulados;
    d.sUsuario = v.sUsuario;
    d.sCaja = v.sCaja;
    d.sTurno = v.sTurno;
    d.sVersion = VersionPrograma();
    d.momento = QDateTime::currentDateTime();
    d.idioma = QLocale();
    d.sCorrelativo = sCorrelativo;
    d.sPie = PieTicket();
    return d;
}

} // namespace

void TomarDatosCaja(VentaRapida& venta)
{
    const EstadoPrograma& e = Estado();
    venta.sUsuario = e.psUsuario;
    venta.sCaja = e.psCaja;
    venta.sTurno = e.psTurno;
    venta.sAlmacen = e.psAlmacen;
    venta.sPorcServ = e.psPorcServ;
    venta.nIGV = e.pnIGV;
    venta.nTipoCambio = e.pnTipoCambio;
    venta.nPuntImpo = e.pnPuntImpo;
    venta.nPuntCant = e.pnPuntCant;
}

QString MensajeTicketNoImpreso(const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("La venta quedó registrada con el documento ") + sSerie + QStringLiteral("-")
           + NumeroDocumentoTicket(nNumero)
           + QStringLiteral(", pero el ticket no se pudo imprimir. Puede reimprimirlo.");
}

bool RevisarCantidades(const std::vector<LineaVenta>& lineas)
{
    qint64 unidades = 0;
    bool negativa = false;
    for (const LineaVenta& linea : lineas) {
        unidades += std::max<qint64>(linea.nCantidad, 0);
        negativa = negativa || linea.nCantidad < 0;
    }
    if (unidades > 0 && !negativa)
        return true;
    Dialogos().Mensaje(kMensajeCantidadCero, IconoMensaje::Ninguno);
    return false;
}

EntradaVenta EntradaDeVenta(const VentaRapida& venta)
{
    EntradaVenta e{venta.sTarjeta, venta.sLocal, venta.sRuc, {}, kCantidadMaximaRapida};
    for (const LineaVenta& linea : venta.lineas)
        e.cantidades.push_back(static_cast<double>(linea.nCantidad));
    return e;
}

ResultadoVentaRapida RegistrarVentaRapida(VentaRapida venta, const CobroEfectivo& cobrar)
{
    ResultadoVentaRapida r;
    // Numbers above the back office's before one is handed out (a desk put back
    // from a copy that started without it), on an open turn; then nothing else
    // changes the desk until the sale ends (the cash dialog and the messages
    // included).
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;
    if (venta.lineas.empty() || !RevisarCantidades(venta.lineas))
        return r;
    if (!RevisarEntradaVenta(EntradaDeVenta(venta)))
        return r;
    // The cash of a sale with change, asked while the desk is held.
    if (venta.iTipoVenta == kVentaConVuelto && cobrar && !cobrar(venta))
        return r;

    const QString sRuc = venta.sRuc.trimmed();
    r.sTipoDoc = sRuc.isEmpty() ? QStringLiteral("02") : QStringLiteral("01");
    const QString sTarjeta = NormalizarTarjeta(venta.sTarjeta);
    const QString sitio = venta.sLocal.trimmed();
    const QVariant idLocal = sitio.isEmpty() ? QVariant() : QVariant(Entero(sitio));

    // The points: those the sale earns, and the holder's balance before it (read
    // before the transaction, which may not wait on the customer database).
    const double suma = SumaLineas(venta.lineas);
    PuntosVenta puntos;
    puntos.nGanados = PuntosPorMonto(suma, venta.nPuntImpo, venta.nPuntCant);
    if (!sTarjeta.isEmpty())
        puntos.nAcumulados = PuntosAcumulados(venta, sTarjeta);

    const DatosLogistica logistica = LeerLogistica(venta.sCaja);
    r.sFecha = logistica.sFecha.isEmpty()
                   ? TextoFechaHora(QDateTime::currentDateTime())
                   : logistica.sFecha;

    clsConexion& cnn = CnnLocal();
    if (!cnn.BeginTrans()) {
        MsgInfo(TextoErrorTransaccion(QStringLiteral("iniciar")));
        return r;
    }
    // The sale takes its turn inside the transaction (in its first read).
    Grabacion g;
    if (!GrabarVenta(venta, r.sTipoDoc, sRuc, sTarjeta, idLocal, r.sFecha, logistica, g)) {
        cnn.RollbackTrans();
        if (g.bCajaCerrada)
            RechazarCajaCerrada();
        return r;
    }
    // The print correlative and the ticket owed go in with the sale: one commit.
    const QString sCorrelativo = SiguienteCorrelativo(1);
    if (!MarcarTicketPendiente({kOrigenVenta, g.nOperCode, r.sTipoDoc, g.sSerie, g.nNumero, r.sFecha})) {
        cnn.RollbackTrans();
        return r;
    }
    // The points a card sale earns go to its holder through the queue, with the
    // balance the ticket prints: one commit with the sale.
    if (!sTarjeta.isEmpty() && !sitio.isEmpty() && puntos.nGanados > 0) {
        const std::optional<qint64> saldo =
            puntos.nAcumulados ? SaldoTrasVenta(*puntos.nAcumulados, puntos.nGanados) : std::nullopt;
        if (!EncolarAcumulacionVenta({sTarjeta, Entero(sitio), suma, puntos.nGanados, venta.sUsuario, r.sFecha, r.sTipoDoc,
                                      g.sSerie, g.nNumero, saldo})) {
            cnn.RollbackTrans();
            return r;
        }
    }
    if (!cnn.CommitTrans()) {
        MsgInfo(TextoErrorTransaccion(QStringLiteral("completar")));
        cnn.RollbackTrans();
        return r;
    }

    r.bGrabada = true;
    r.sSerie = g.sSerie;
    r.nNumero = g.nNumero;
    r.nOperCode = g.nOperCode;
    r.bNumeroCorregido = g.nNumero != g.nGenerado;
    EstadoPrograma& e = Estado();
    (r.sTipoDoc == QStringLiteral("01") ? e.psSerieFactura : e.psSerieBoleta) = g.sSerie;

    if (g.conflicto)
        AnunciarConflicto(*g.conflicto);
    else if (r.bNumeroCorregido)
        GrabarLog(LogCorreccionNumero(r.sTipoDoc, g.sSerie, g.nGenerado, g.nNumero));

    // A raw ticket goes to the print queue when the program runs one: the drawer
    // and the ticket then reach the printer while the cashier keys the next sale,
    // and the ticket's text is written there.
    const bool bEnCola = ImpresionDiferida() && e.pnFlagCortaPapel == 1;
    if (LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("GAVETA"), e.psRutaConfig).trimmed().toUpper()
        == QStringLiteral("S")) {
        const QString modelo = LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("PRINTER"), e.psRutaConfig);
        if (bEnCola)
            AbrirGavetaEnCola(modelo, 1);
        else
            AbrirGaveta(modelo, 1);
    }

    DatosTicketRapido ticket = DatosTicket(venta, r, sTarjeta, sRuc, sCorrelativo, puntos);
    if (bEnCola) {
        r.impresion = EstadoImpresion::EnCola;
        ImprimirEnCola([ticket = std::move(ticket)] { return TextoTicketRapido(ticket); }, 1, QString::number(r.nOperCode),
                       [sSerie = r.sSerie, nNumero = r.nNumero, nOperCode = r.nOperCode](bool impreso) {
                           if (!impreso)
                               Dialogos().Mensaje(MensajeTicketNoImpreso(sSerie, nNumero), IconoMensaje::Exclamacion);
                           TicketAtendido(kOrigenVenta, nOperCode);
                       },
                       NotaTicketImpreso(kOrigenVenta, r.nOperCode));
        return r;
    }
    r.sTicket = TextoTicketRapido(ticket);
    r.impresion = ImprimirTicketRapido(r.sTicket, QString::number(r.nOperCode),
                                       NotaTicketImpreso(kOrigenVenta, r.nOperCode).alEnviar);
    if (r.impresion == EstadoImpresion::Fallido)
        Dialogos().Mensaje(MensajeTicketNoImpreso(r.sSerie, r.nNumero), IconoMensaje::Exclamacion);
    TicketAtendido(kOrigenVenta, r.nOperCode);
    return r;
}

void PrepararVentaRapida(const QString& sCaja)
{
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        return;
    const std::optional<QString> serie = SerieDelTipo(kContadorVentaRapida, sCaja);
    if (!serie)
        return;
    const ConsultaServidor consulta = ConsultaMaximoVentaRapida(*serie, sCaja);
    SeriesPreparadas()[sCaja] = *serie;
    PedirLecturaLogistica(ClaveMaximoVentaRapida(*serie), {consulta.sql, consulta.valores, FormaLectura::Mapa});
}

QStringList ConsultasLocalesVentaRapida()
{
    return QStringList{kSqlLecturasVenta, kSqlMaximoOperacion} + ConsultasLocalesNumeracion();
}

} // namespace teskpos
