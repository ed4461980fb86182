#include "core/trabajos_pendientes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>
#include <map>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

struct Ejecutor {
    std::optional<Servidor> servidor;
    QString descripcion;
    EjecutorTrabajo trabajo;
};

std::map<QString, Ejecutor>& Ejecutores()
{
    static std::map<QString, Ejecutor> ejecutores;
    return ejecutores;
}

// Known to hold no row since the last look (the periodic check then costs nothing).
bool& SinPendientes()
{
    static bool sin = false;
    return sin;
}

bool& EnCurso()
{
    static bool enCurso = false;
    return enCurso;
}

const QString kSqlRegistrar = QStringLiteral(
    "INSERT INTO TrabajoPendiente (cTipo, cClave, sDatos, dCreado, nIntentos) VALUES (?, ?, ?, ?, 0)");
const QString kSqlAsegurar = QStringLiteral(
    "INSERT OR IGNORE INTO TrabajoPendiente (cTipo, cClave, sDatos, dCreado, nIntentos) VALUES (?, ?, ?, ?, 0)");
const QString kSqlQuitar = QStringLiteral("DELETE FROM TrabajoPendiente WHERE cTipo = ? AND cClave = ?");
const QString kSqlFallo = QStringLiteral(
    "UPDATE TrabajoPendiente SET nIntentos = nIntentos + 1, sUltimoError = ? WHERE cTipo = ? AND cClave = ?");
const QString kSqlLeer = QStringLiteral(
    "SELECT cTipo, cClave, sDatos, dCreado, nIntentos, sUltimoError FROM TrabajoPendiente");
const QString kSqlDatos = QStringLiteral("UPDATE TrabajoPendiente SET sDatos = ? WHERE cTipo = ? AND cClave = ?");
const QString kSqlAviso = QStringLiteral("INSERT INTO AvisoTrabajo (dCreado, sTexto) VALUES (?, ?)");
const QString kSqlAvisos = QStringLiteral("SELECT nAviso, sTexto FROM AvisoTrabajo ORDER BY nAviso");
const QString kSqlQuitarAviso = QStringLiteral("DELETE FROM AvisoTrabajo WHERE nAviso = ?");

// Notices may be waiting (unknown at first; none once read and shown).
bool& HayAvisos()
{
    static bool hay = true;
    return hay;
}

// The desk's own notices not shown yet (AvisoCaja), in the order they came.
QList<std::pair<QString, QString>>& AvisosDeCaja()
{
    return Estado().avisosCaja;
}

// The main window of a logged-in session (EstablecerVentanaSesion).
std::function<QWidget*()>& VentanaSesion()
{
    static std::function<QWidget*()> ventana;
    return ventana;
}

QString Ahora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// A work done: its row goes, and its notice (when it has one) is kept in the same
// transaction, so that it is told once whatever stops the program. The removal
// has no disk sync of its own (a recording's one sync is its own commit's): were
// a power cut to lose it, the work would run again, find its rows on the server
// and change nothing, as after a stop before the removal.
bool Terminar(const TrabajoPendiente& t, const QString& aviso)
{
    clsConexion& cnn = CnnLocal();
    clsDBAdmin& db = DBAdmin();
    SinEsperarAlDisco sinSincronia(cnn);
    if (aviso.isEmpty())
        return db.EjecutarSentencia(cnn, kSqlQuitar, {t.cTipo, t.cClave}, false);
    if (!cnn.BeginTrans())
        return false;
    if (db.EjecutarSentencia(cnn, kSqlQuitar, {t.cTipo, t.cClave}, false)
        && db.EjecutarSentencia(cnn, kSqlAviso, {Ahora(), aviso}, false) && cnn.CommitTrans()) {
        HayAvisos() = true;
        GrabarLog(QStringLiteral("Trabajo pendiente ") + t.cTipo + QLatin1Char(' ') + t.cClave
                  + QStringLiteral(" completado con aviso: ") + aviso);
        return true;
    }
    cnn.RollbackTrans();
    return false;
}

// std::nullopt when the read failed (logged; its message shown with bMensajes):
// never an empty list, which would say nothing is owed.
std::optional<QList<TrabajoPendiente>> Leer(const QString& filtro, const QVariantList& valores, bool bMensajes)
{
    QList<TrabajoPendiente> lista;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer + filtro + QStringLiteral(" ORDER BY dCreado, rowid"), valores, rs,
                                    bMensajes)) {
        GrabarLog(QStringLiteral("No se pudieron leer los trabajos pendientes: ") + DBAdmin().UltimoError());
        return std::nullopt;
    }
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        TrabajoPendiente t;
        t.cTipo = NuloACadena(rs[QStringLiteral("cTipo")]);
        t.cClave = NuloACadena(rs[QStringLiteral("cClave")]);
        t.datos = QJsonDocument::fromJson(NuloACadena(rs[QStringLiteral("sDatos")]).toUtf8()).object();
        t.dCreado = NuloACadena(rs[QStringLiteral("dCreado")]);
        t.nIntentos = rs[QStringLiteral("nIntentos")].toInt();
        t.sUltimoError = NuloACadena(rs[QStringLiteral("sUltimoError")]);
        lista << t;
    }
    return lista;
}

// Runs one work: skipped (Reintentar) when its kind is unknown, its server does
// not answer now, or a transaction is open on a connection it would write through
// (a recording waiting on a message: the work must not join its transaction).
// A Hecho deletes the row, a Fallido counts and keeps its reason.
EjecucionTrabajo Ejecutar(const TrabajoPendiente& t, bool bEsperar)
{
    const auto it = Ejecutores().find(t.cTipo);
    if (it == Ejecutores().end())
        return {ResultadoTrabajo::Reintentar, QStringLiteral("trabajo no disponible en este programa")};
    const Ejecutor& e = it->second;
    if (CnnLocal().EnTransaccion())
        return {ResultadoTrabajo::Reintentar, QStringLiteral("una grabación está en curso")};
    if (e.servidor) {
        const Alcance alcance = bEsperar ? AlcanceServidor(*e.servidor) : AlcanceSinEsperar(*e.servidor);
        if (alcance != Alcance::Disponible)
            return {ResultadoTrabajo::Reintentar, MotivoServidor(*e.servidor)};
        if (CnnServidor(*e.servidor).EnTransaccion())
            return {ResultadoTrabajo::Reintentar, QStringLiteral("una grabación está en curso")};
        // Nothing goes to the back office under numbers it may hold for other rows
        // (a desk put back from a copy): the desk reconciles with it first.
        if (*e.servidor == Servidor::Logistica && !Conciliar(Entrada::Paso))
            return {ResultadoTrabajo::Reintentar, kMotivoSinConciliar};
    }
    EjecucionTrabajo r = e.trabajo(t);
    if (r.resultado == ResultadoTrabajo::Hecho) {
        if (!Terminar(t, r.aviso)) {
            // Done on the server but still owed here: done again next time, which
            // the work is written to bear (and it finds its notice again).
            GrabarLog(QStringLiteral("No se pudo quitar el trabajo pendiente ") + t.cTipo + QLatin1Char(' ') + t.cClave);
        }
    } else if (r.resultado == ResultadoTrabajo::Fallido) {
        DBAdmin().EjecutarSentencia(CnnLocal(), kSqlFallo, {r.motivo, t.cTipo, t.cClave}, false);
        GrabarLog(QStringLiteral("Trabajo pendiente ") + t.cTipo + QLatin1Char(' ') + t.cClave
                  + QStringLiteral(" no realizado: ") + r.motivo);
    }
    return r;
}

} // namespace

void RegistrarEjecutorTrabajo(const QString& cTipo, std::optional<Servidor> servidor, const QString& descripcion,
                              EjecutorTrabajo ejecutor)
{
    Ejecutores()[cTipo] = Ejecutor{servidor, descripcion, std::move(ejecutor)};
}

void OlvidarEjecutoresTrabajo()
{
    Ejecutores().clear();
    SinPendientes() = false;
}

namespace {

bool Anotar(const QString& sql, const QString& cTipo, const QString& cClave, const QByteArray& datosJson)
{
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), sql, {cTipo, cClave, QString::fromUtf8(datosJson), Ahora()}, true))
        return false;
    SinPendientes() = false;
    return true;
}

QByteArray TextoDe(const QJsonObject& datos)
{
    return QJsonDocument(datos).toJson(QJsonDocument::Compact);
}

} // namespace

bool RegistrarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos)
{
    return Anotar(kSqlRegistrar, cTipo, cClave, TextoDe(datos));
}

bool RegistrarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QByteArray& datosJson)
{
    return Anotar(kSqlRegistrar, cTipo, cClave, datosJson);
}

bool AsegurarTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos)
{
    return Anotar(kSqlAsegurar, cTipo, cClave, TextoDe(datos));
}

bool ActualizarDatosTrabajoPendiente(const QString& cTipo, const QString& cClave, const QJsonObject& datos)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlDatos, {QString::fromUtf8(TextoDe(datos)), cTipo, cClave}, true);
}

bool QuitarTrabajoPendiente(const QString& cTipo, const QString& cClave)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlQuitar, {cTipo, cClave}, true);
}

bool TrabajoPendienteHecho(const QString& cTipo, const QString& cClave)
{
    SinEsperarAlDisco sinSincronia(CnnLocal());
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlQuitar, {cTipo, cClave}, true);
}

std::optional<QList<TrabajoPendiente>> LeerTrabajosPendientes(const QString& cTipo, bool bMensajes)
{
    if (cTipo.isEmpty())
        return Leer({}, {}, bMensajes);
    return Leer(QStringLiteral(" WHERE cTipo = ?"), {cTipo}, bMensajes);
}

QList<TrabajoPendiente> TrabajosPendientes(const QString& cTipo)
{
    return LeerTrabajosPendientes(cTipo).value_or(QList<TrabajoPendiente>());
}

BusquedaTrabajo BuscarTrabajoPendiente(const QString& cTipo, const QString& cClave)
{
    BusquedaTrabajo b;
    const std::optional<QList<TrabajoPendiente>> lista =
        Leer(QStringLiteral(" WHERE cTipo = ? AND cClave = ?"), {cTipo, cClave}, false);
    if (!lista) {
        b.motivo = DBAdmin().UltimoMotivo();
        return b;
    }
    b.bLeida = true;
    if (!lista->isEmpty())
        b.trabajo = lista->first();
    return b;
}

QString MensajeTrabajoIlegible(const QString& cTipo, const QString& cClave, const QString& motivo)
{
    const auto it = Ejecutores().find(cTipo);
    const QString nombre = it != Ejecutores().end() && !it->second.descripcion.isEmpty() ? it->second.descripcion : cTipo;
    return QStringLiteral("No se pudo leer en TeskPos.db el trabajo pendiente de ") + nombre + QStringLiteral(" (")
           + cClave + QStringLiteral("): ") + motivo
           + QStringLiteral("\nQueda pendiente: se intentará de nuevo en cuanto la caja pueda leerlo.");
}

EjecucionTrabajo CompletarTrabajoPendiente(const QString& cTipo, const QString& cClave)
{
    const BusquedaTrabajo b = BuscarTrabajoPendiente(cTipo, cClave);
    if (!b.bLeida) {
        // Whether it is still owed is not known: it is not taken for done (its
        // document would be reported recorded, its ticket printed).
        const QString texto = MensajeTrabajoIlegible(cTipo, cClave, b.motivo);
        GrabarLog(texto);
        if (!Estado().pcnnLogistica.EnTransaccion() && !Estado().pcnnCliente.EnTransaccion())
            Dialogos().Mensaje(texto, IconoMensaje::Exclamacion);
        return {ResultadoTrabajo::Reintentar, texto};
    }
    if (!b.trabajo)
        return {ResultadoTrabajo::Hecho, {}};
    return Ejecutar(*b.trabajo, true);
}

namespace {

ResumenTrabajos Completar(bool bEsperar)
{
    ResumenTrabajos resumen;
    if (EnCurso() || !CnnLocal().EstaAbierta())
        return resumen;
    EnCurso() = true;
    struct Fin {
        ~Fin() { EnCurso() = false; }
    } fin;
    // What cannot be read is not taken for nothing owed: it is looked for again.
    const std::optional<QList<TrabajoPendiente>> lista = LeerTrabajosPendientes();
    if (!lista) {
        SinPendientes() = false;
        return resumen;
    }
    for (const TrabajoPendiente& t : *lista) {
        const EjecucionTrabajo r = Ejecutar(t, bEsperar);
        if (r.resultado == ResultadoTrabajo::Hecho) {
            ++resumen.hechos;
            // The tickets the work held back (their number settled now) print.
            ImprimirTicketsRetenidos(t.cTipo, t.cClave);
            continue;
        }
        ++resumen.pendientes;
        if (r.resultado == ResultadoTrabajo::Fallido)
            ++resumen.fallidos;
    }
    // (A work done whose row could not be removed is still owed.)
    const std::optional<QList<TrabajoPendiente>> resto = LeerTrabajosPendientes();
    SinPendientes() = resumen.pendientes == 0 && resto && resto->isEmpty();
    return resumen;
}

} // namespace

ResumenTrabajos CompletarTrabajosPendientes()
{
    return Completar(true);
}

QStringList DescribirTrabajosPendientes()
{
    QStringList lineas;
    const std::optional<QList<TrabajoPendiente>> lista = LeerTrabajosPendientes();
    if (!lista)
        return {kTrabajosIlegibles + QStringLiteral(": ") + DBAdmin().UltimoMotivo()};
    for (const TrabajoPendiente& t : *lista) {
        const auto it = Ejecutores().find(t.cTipo);
        QString linea = (it != Ejecutores().end() && !it->second.descripcion.isEmpty() ? it->second.descripcion : t.cTipo)
                        + QStringLiteral(" (") + t.cClave + QStringLiteral("), desde ") + t.dCreado.left(19);
        if (!t.sUltimoError.isEmpty())
            linea += QStringLiteral(": ") + t.sUltimoError;
        lineas << linea;
    }
    return lineas;
}

bool RegistrarAvisoTrabajo(const QString& texto)
{
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAviso, {Ahora(), texto}, true))
        return false;
    HayAvisos() = true;
    return true;
}

QStringList AvisosTrabajos()
{
    QStringList avisos;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlAvisos, {}, rs, false))
        return avisos;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        avisos << NuloACadena(rs[QStringLiteral("sTexto")]);
    HayAvisos() = !avisos.isEmpty() || !AvisosDeCaja().isEmpty();
    return avisos;
}

void AvisoCaja(const QString& clave, const QString& texto)
{
    auto& avisos = AvisosDeCaja();
    avisos.removeIf([&](const auto& a) { return a.first == clave; });
    if (texto.isEmpty())
        return;
    avisos.emplace_back(clave, texto);
    HayAvisos() = true;
}

QStringList AvisosCaja()
{
    QStringList textos;
    for (const auto& [clave, texto] : AvisosDeCaja())
        textos << texto;
    return textos;
}

QStringList MostrarAvisosTrabajos()
{
    QStringList avisos;
    clsRecordset rs;
    if (!CnnLocal().EstaAbierta() || !DBAdmin().EjecutarConsulta(CnnLocal(), kSqlAvisos, {}, rs, false))
        return avisos;
    std::vector<qint64> numeros;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        avisos << NuloACadena(rs[QStringLiteral("sTexto")]);
        numeros.push_back(rs[QStringLiteral("nAviso")].toLongLong());
    }
    const auto mostrados = AvisosDeCaja();
    const QStringList deCaja = AvisosCaja();
    QStringList partes;
    if (!avisos.isEmpty())
        partes << kMensajeAvisosTrabajos + QStringLiteral("\n- ") + avisos.join(QStringLiteral("\n- "));
    if (!deCaja.isEmpty())
        partes << kMensajeAvisosCaja + QStringLiteral("\n- ") + deCaja.join(QStringLiteral("\n- "));
    avisos << deCaja;
    if (partes.isEmpty()) {
        HayAvisos() = false;
        return avisos;
    }
    Dialogos().Mensaje(partes.join(QStringLiteral("\n\n")), IconoMensaje::Exclamacion);
    // Told: forgotten, only now (one that cannot be removed is told again, never
    // lost; one that came while the message was up waits for the next).
    for (const qint64 n : numeros)
        DBAdmin().EjecutarSentencia(CnnLocal(), kSqlQuitarAviso, {n}, false);
    AvisosDeCaja().removeIf([&](const auto& a) { return mostrados.contains(a); });
    clsRecordset resto;
    HayAvisos() = !AvisosDeCaja().isEmpty()
                  || !DBAdmin().EjecutarConsulta(CnnLocal(), kSqlAvisos, {}, resto, false) || !resto.Vacio();
    return avisos;
}

void AvisarTrabajosPendientes()
{
    MostrarAvisosTrabajos();
    const QStringList lineas = DescribirTrabajosPendientes();
    if (lineas.isEmpty())
        return;
    Dialogos().Mensaje(kMensajeTrabajosPendientes + QStringLiteral("\n- ") + lineas.join(QStringLiteral("\n- ")),
                       IconoMensaje::Exclamacion);
}

void EstablecerVentanaSesion(std::function<QWidget*()> ventana)
{
    VentanaSesion() = std::move(ventana);
}

bool AvisosPuedenMostrarse()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QApplication::activeModalWidget()
        || CnnLocal().EnTransaccion())
        return false;
    const QWidget* ventana = VentanaSesion() ? VentanaSesion()() : nullptr;
    return ventana && ventana->isVisible();
}

void RevisarPendientes()
{
    // Nothing under a recording, a synchronisation or a closing at work (a dialog
    // or a wait of theirs lets the window's loop run): the synchronisation and the
    // closing do the same at their own steps, and what a recording holds back runs
    // as soon as it ends.
    if (CajaOcupada::Activa())
        return;
    // The first answer of the back office after a start without it.
    Conciliar(Entrada::SegundoPlano);
    if (!SinPendientes())
        Completar(false);
    // What a work done had to tell, in a logged-in session's main window once no
    // window waits on the cashier: never over the login (a key there would
    // dismiss it unread).
    if (HayAvisos() && AvisosPuedenMostrarse())
        MostrarAvisosTrabajos();
}

QTimer* IniciarRevisionPeriodica(int msIntervalo)
{
    static QTimer* reloj = nullptr;
    if (msIntervalo <= 0) {
        if (reloj)
            reloj->stop();
        return reloj;
    }
    if (!reloj) {
        reloj = new QTimer(QCoreApplication::instance());
        QObject::connect(reloj, &QTimer::timeout, [] { RevisarPendientes(); });
    }
    reloj->start(msIntervalo);
    return reloj;
}

} // namespace teskpos
