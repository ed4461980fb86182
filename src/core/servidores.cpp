#include "core/servidores.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <thread>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/limite_servidor.h"

namespace teskpos {

namespace {

using Reloj = std::chrono::steady_clock;

const QString kPatronReloj = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QString kSqlReloj = QStringLiteral("select to_char(now(),'YYYY-MM-DD HH24:MI:SS.MS')");

// Connection time-out of the watcher's own attempts, and of the window's thread
// when it opens the shared connection of a server that has just answered.
constexpr int kEsperaVigiaSegundos = 5;
constexpr int kEsperaCompartidaSegundos = 2;
// A caller that finds a server down asks its watcher to look again, at most this
// often (the watcher otherwise retries every msReintento).
constexpr int kRevisionPorLlamadaMs = 1000;

struct Intervalos {
    int msReintento = 5000;  // while the server does not answer
    int msRevision = 20000;  // while it does
};

Intervalos& IntervalosActuales()
{
    static Intervalos intervalos;
    return intervalos;
}

// A read asked of the watcher, run on its connection.
std::optional<QVariant> Leer(QSqlDatabase& bd, const LecturaServidor& lectura)
{
    QSqlQuery q(bd);
    if (!q.prepare(lectura.sql))
        return std::nullopt;
    for (const QVariant& v : lectura.valores)
        q.addBindValue(v);
    if (!q.exec())
        return std::nullopt;
    if (lectura.forma == FormaLectura::Valor) {
        if (!q.next())
            return std::nullopt;
        return q.value(0);
    }
    QVariantMap filas;
    while (q.next())
        filas.insert(q.value(0).toString().trimmed(), q.value(1));
    return filas;
}

// Who is told, on the window's thread, that a server answers again.
std::function<void(Servidor)>& AvisoRespuesta()
{
    static std::function<void(Servidor)> aviso;
    return aviso;
}

// From a watcher's thread: the notice runs later on the window's thread (it is
// read there, where it is set).
void AvisarRespuesta(Servidor servidor)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [servidor] {
            if (const std::function<void(Servidor)> aviso = AvisoRespuesta())
                aviso(servidor);
        },
        Qt::QueuedConnection);
}

// One server's watcher: a thread with a connection of its own.
class Vigia {
public:
    explicit Vigia(Servidor servidor)
        : servidor_(servidor)
    {
    }
    ~Vigia() { Detener(); }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    // True when the string changed (everything known is forgotten).
    bool Configurar(const QString& cadena)
    {
        std::lock_guard lk(m_);
        if (hilo_.joinable() && cadena == cadena_)
            return false;
        cadena_ = cadena;
        ++generacion_;
        alcance_ = Alcance::Desconocido;
        motivo_.clear();
        reloj_.reset();
        respuestas_.clear();
        revisar_ = true;
        if (!hilo_.joinable()) {
            salir_ = false;
            hilo_ = std::thread([this] { Bucle(); });
        }
        cvVigia_.notify_all();
        return true;
    }

    // `msDichos`: the wait the reason names when it is given up (`ms` when 0).
    Alcance Esperar(int ms, int msDichos = 0)
    {
        std::unique_lock lk(m_);
        if (alcance_ == Alcance::Desconocido
            && !cvLlamantes_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return alcance_ != Alcance::Desconocido; })) {
            // The first answer takes too long: count the server as unreachable until
            // the watcher hears from it, so that nobody else waits for it.
            alcance_ = Alcance::Caido;
            motivo_ = MotivoSentenciaCortada(msDichos > 0 ? msDichos : ms);
        }
        return alcance_;
    }

    Alcance Actual()
    {
        std::lock_guard lk(m_);
        return alcance_;
    }

    QString Motivo()
    {
        std::lock_guard lk(m_);
        return motivo_;
    }

    void Perdido(const QString& motivo)
    {
        std::lock_guard lk(m_);
        alcance_ = Alcance::Caido;
        motivo_ = motivo;
        reloj_.reset();
        revisar_ = true;
        cvVigia_.notify_all();
    }

    void Revisar()
    {
        std::lock_guard lk(m_);
        revisar_ = true;
        cvVigia_.notify_all();
    }

    // Has the watcher look now and waits at most `ms` for that look (one begun
    // before the request does not count): what it found, or what was known when
    // it takes longer.
    Alcance Comprobar(int ms)
    {
        std::unique_lock lk(m_);
        const quint64 pedida = iniciadas_ + 1;
        revisar_ = true;
        cvVigia_.notify_all();
        cvLlamantes_.wait_for(lk, std::chrono::milliseconds(ms), [this, pedida] { return salir_ || terminadas_ >= pedida; });
        return alcance_;
    }

    // A caller found the server down: the watcher looks again unless it looked
    // a moment ago (or is looking now).
    void RevisarPorLlamada()
    {
        std::lock_guard lk(m_);
        if (revisar_ || Reloj::now() - ultimaRevision_ < std::chrono::milliseconds(kRevisionPorLlamadaMs))
            return;
        revisar_ = true;
        cvVigia_.notify_all();
    }

    std::optional<QDateTime> RelojActual()
    {
        std::lock_guard lk(m_);
        if (alcance_ != Alcance::Disponible || !reloj_)
            return std::nullopt;
        const auto transcurrido =
            std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - reloj_->second).count();
        return reloj_->first.addMSecs(transcurrido);
    }

    void Pedir(const QString& clave, LecturaServidor lectura)
    {
        std::lock_guard lk(m_);
        pedidos_[clave] = std::move(lectura);
        respuestas_.erase(clave);
        cvVigia_.notify_all();
    }

    std::optional<QVariant> Respuesta(const QString& clave, int ms)
    {
        std::unique_lock lk(m_);
        const auto lista = [this, &clave] { return respuestas_.count(clave) > 0 || (!pedidos_.count(clave) && !enCurso_.count(clave)); };
        if (ms > 0)
            cvLlamantes_.wait_for(lk, std::chrono::milliseconds(ms), lista);
        auto it = respuestas_.find(clave);
        if (it == respuestas_.end())
            return std::nullopt;
        return it->second;
    }

    void Detener()
    {
        {
            std::lock_guard lk(m_);
            salir_ = true;
            cvVigia_.notify_all();
        }
        if (hilo_.joinable())
            hilo_.join();
        std::lock_guard lk(m_);
        cadena_.clear();
        alcance_ = Alcance::Desconocido;
        motivo_.clear();
        reloj_.reset();
        pedidos_.clear();
        respuestas_.clear();
    }

private:
    void Bucle()
    {
        const QString nombre = QStringLiteral("vigia-%1-%2")
                                   .arg(servidor_ == Servidor::Logistica ? QStringLiteral("logistica") : QStringLiteral("cliente"))
                                   .arg(reinterpret_cast<quintptr>(this));
        quint64 generacionAbierta = 0;
        bool abierta = false;
        const auto cerrar = [&] {
            if (!abierta)
                return;
            QSqlDatabase::removeDatabase(nombre);
            abierta = false;
        };
        std::unique_lock lk(m_);
        while (!salir_) {
            const int espera = alcance_ == Alcance::Disponible ? IntervalosActuales().msRevision : IntervalosActuales().msReintento;
            cvVigia_.wait_for(lk, std::chrono::milliseconds(espera), [this] { return salir_ || revisar_ || !pedidos_.empty(); });
            if (salir_)
                break;
            revisar_ = false;
            const quint64 numero = ++iniciadas_;
            const QString cadena = cadena_;
            const quint64 generacion = generacion_;
            std::map<QString, LecturaServidor> pedidos;
            pedidos.swap(pedidos_);
            for (const auto& [clave, consulta] : pedidos)
                enCurso_.insert(clave);
            lk.unlock();

            if (generacion != generacionAbierta) {
                cerrar();
                generacionAbierta = generacion;
            }
            QString motivo;
            std::optional<QDateTime> reloj;
            Reloj::time_point momento;
            const auto abrir = [&] {
                if (AbrirConexionServidor(nombre, cadena, kEsperaVigiaSegundos, &motivo))
                    abierta = true;
                else
                    QSqlDatabase::removeDatabase(nombre);
            };
            // The watcher's own statements wait within the bound too: a server that
            // hangs while connected is counted down.
            bool cortada = false;
            const auto leerReloj = [&](QSqlDatabase& bd) {
                LimiteSentencia limite(bd);
                QSqlQuery q(bd);
                if (q.exec(kSqlReloj) && q.next() && !limite.Cortada()) {
                    momento = Reloj::now();
                    const QDateTime leido = QDateTime::fromString(q.value(0).toString(), kPatronReloj);
                    if (leido.isValid())
                        reloj = leido;
                } else {
                    cortada = limite.Cortada();
                    motivo = cortada ? MotivoSentenciaCortada() : q.lastError().text().trimmed();
                }
            };
            const bool deAntes = abierta;
            if (!abierta)
                abrir();
            std::map<QString, std::optional<QVariant>> respuestas;
            if (abierta) {
                QSqlDatabase bd = QSqlDatabase::database(nombre, false);
                leerReloj(bd);
                if (!reloj && deAntes && !cortada) {
                    // The connection of an earlier check, dropped by the server since
                    // (a restart): opened anew and asked again at once, so a server
                    // that is back does not count as down until the next retry.
                    bd = QSqlDatabase();
                    cerrar();
                    motivo.clear();
                    abrir();
                    if (abierta) {
                        bd = QSqlDatabase::database(nombre, false);
                        leerReloj(bd);
                    }
                }
                if (reloj) {
                    for (auto& [clave, lectura] : pedidos) {
                        LimiteSentencia limite(bd);
                        std::optional<QVariant> respuesta = Leer(bd, lectura);
                        if (limite.Cortada()) {
                            motivo = MotivoSentenciaCortada();
                            reloj.reset();
                            break;
                        }
                        respuestas[clave] = std::move(respuesta);
                    }
                }
                if (!reloj) {
                    if (motivo.isEmpty())
                        motivo = QStringLiteral("El servidor no devolvió la hora");
                    bd = QSqlDatabase();
                    cerrar();
                }
            }

            lk.lock();
            ultimaRevision_ = Reloj::now();
            terminadas_ = numero;
            for (const auto& [clave, consulta] : pedidos)
                enCurso_.erase(clave);
            if (generacion == generacion_) {
                if (reloj) {
                    if (alcance_ != Alcance::Disponible)
                        AvisarRespuesta(servidor_);
                    alcance_ = Alcance::Disponible;
                    motivo_.clear();
                    reloj_ = std::make_pair(*reloj, momento);
                    for (auto& [clave, respuesta] : respuestas)
                        if (respuesta && !pedidos_.count(clave))
                            respuestas_[clave] = *respuesta;
                } else {
                    alcance_ = Alcance::Caido;
                    motivo_ = motivo;
                    reloj_.reset();
                }
            }
            cvLlamantes_.notify_all();
        }
        lk.unlock();
        cerrar();
    }

    const Servidor servidor_;
    std::mutex m_;
    std::condition_variable cvVigia_;
    std::condition_variable cvLlamantes_;
    std::thread hilo_;
    bool salir_ = false;
    bool revisar_ = false;
    QString cadena_;
    quint64 generacion_ = 0;
    Alcance alcance_ = Alcance::Desconocido;
    QString motivo_;
    std::optional<std::pair<QDateTime, Reloj::time_point>> reloj_;
    Reloj::time_point ultimaRevision_{};
    quint64 iniciadas_ = 0;  // the looks begun, numbered
    quint64 terminadas_ = 0; // the number of the last look ended
    std::map<QString, LecturaServidor> pedidos_;
    std::set<QString> enCurso_;
    std::map<QString, QVariant> respuestas_;
};

std::array<std::unique_ptr<Vigia>, 2>& Vigias()
{
    static std::array<std::unique_ptr<Vigia>, 2> vigias;
    return vigias;
}

Vigia& VigiaDe(Servidor servidor)
{
    static bool rutinaFinal = false;
    if (!rutinaFinal && QCoreApplication::instance()) {
        // The watchers end before the application does (their connections use its
        // database drivers).
        qAddPostRoutine(DetenerServidores);
        rutinaFinal = true;
    }
    auto& v = Vigias()[servidor == Servidor::Logistica ? 0 : 1];
    if (!v)
        v = std::make_unique<Vigia>(servidor);
    return *v;
}

clsConexion* ConexionDe(Servidor servidor, bool bMensajes);

// The shared connection of a server, owned here: a statement about to run on it
// while it is closed reopens it (when the server answers) the way every caller does.
clsConexion& Compartida(Servidor servidor)
{
    EstadoPrograma& e = Estado();
    clsConexion& cnn = servidor == Servidor::Logistica ? e.pcnnLogistica : e.pcnnCliente;
    if (!cnn.TieneDueno())
        cnn.AlReabrir([servidor](clsConexion&) { ConexionDe(servidor, false); });
    return cnn;
}

// The customer database's link flags follow its shared connection: open when it is
// handed out (true, false); not open when it could not be had or was lost (false,
// the mark as it was: the link is marked down where the cashier is told).
void MarcarEnlace(Servidor servidor, bool abierta)
{
    if (servidor != Servidor::Cliente)
        return;
    EstadoPrograma& e = Estado();
    e.pbClienteEnLinea = abierta;
    if (abierta)
        e.pbClienteFueraLinea = false;
}

const QString& Cadena(Servidor servidor)
{
    const EstadoPrograma& e = Estado();
    return servidor == Servidor::Logistica ? e.psCnnLogistica : e.psCnnCliente;
}

// The watcher of a server, set to the connection string in force; a new string
// releases the shared connection made on the old one.
Vigia& VigiaAlDia(Servidor servidor)
{
    Vigia& v = VigiaDe(servidor);
    if (v.Configurar(Cadena(servidor)))
        DBAdmin().CerrarBD(Compartida(servidor));
    return v;
}

clsConexion* ConexionDe(Servidor servidor, bool bMensajes)
{
    Vigia& v = VigiaAlDia(servidor);
    clsConexion& cnn = Compartida(servidor);
    if (v.Esperar(kEsperaPrimeraRespuestaMs) == Alcance::Disponible) {
        // A connection the server closed while it was idle (a restart, a dropped
        // network) is found here without a round trip, and opened again.
        if (cnn.EstaAbierta() && ConexionServidorCerrada(cnn.Bd()))
            DBAdmin().CerrarBD(cnn);
        if (cnn.EstaAbierta()) {
            MarcarEnlace(servidor, true);
            return &cnn;
        }
        QString motivo;
        if (!cnn.TransaccionPerdida()
            && DBAdmin().AbrirBD(cnn, Cadena(servidor), false, kEsperaCompartidaSegundos, &motivo)) {
            cnn.AlPerderse([servidor](const QString& m) {
                MarcarEnlace(servidor, false);
                VigiaDe(servidor).Perdido(m);
            });
            MarcarEnlace(servidor, true);
            return &cnn;
        }
        if (!cnn.TransaccionPerdida())
            v.Perdido(motivo);
    } else {
        v.RevisarPorLlamada();
    }
    MarcarEnlace(servidor, false);
    if (bMensajes)
        MsgInfo(MensajeSinConexion(servidor));
    return nullptr;
}

} // namespace

clsConexion* ConexionServidor(Servidor servidor, bool bMensajes)
{
    return ConexionDe(servidor, bMensajes);
}

QString MensajeSinConexion(Servidor servidor)
{
    return QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n") + MotivoServidor(servidor);
}

void EsperarServidores(int ms)
{
    const auto limite = Reloj::now() + std::chrono::milliseconds(ms);
    // Both watchers start before either is waited for: they are heard at once.
    Vigia& logistica = VigiaAlDia(Servidor::Logistica);
    Vigia& cliente = VigiaAlDia(Servidor::Cliente);
    for (Vigia* v : {&logistica, &cliente}) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
        v->Esperar(static_cast<int>(std::max<long long>(0, resta)), ms);
    }
}

clsConexion& CnnServidor(Servidor servidor)
{
    ConexionServidor(servidor, false);
    return Compartida(servidor);
}

Alcance AlcanceServidor(Servidor servidor)
{
    return VigiaAlDia(servidor).Esperar(kEsperaPrimeraRespuestaMs);
}

Alcance AlcanceSinEsperar(Servidor servidor)
{
    return VigiaAlDia(servidor).Actual();
}

QString MotivoServidor(Servidor servidor)
{
    return VigiaAlDia(servidor).Motivo();
}

void ServidorPerdido(Servidor servidor, const QString& motivo)
{
    DBAdmin().CerrarBD(Compartida(servidor));
    MarcarEnlace(servidor, false);
    VigiaAlDia(servidor).Perdido(motivo);
}

void RevisarServidor(Servidor servidor)
{
    VigiaAlDia(servidor).Revisar();
}

Alcance ComprobarServidor(Servidor servidor, int ms)
{
    return VigiaAlDia(servidor).Comprobar(ms);
}

std::optional<QDateTime> RelojLogistica()
{
    Vigia& v = VigiaAlDia(Servidor::Logistica);
    if (v.Esperar(kEsperaPrimeraRespuestaMs) != Alcance::Disponible)
        return std::nullopt;
    return v.RelojActual();
}

void PedirLecturaLogistica(const QString& clave, LecturaServidor lectura)
{
    VigiaAlDia(Servidor::Logistica).Pedir(clave, std::move(lectura));
}

std::optional<QVariant> LecturaLogistica(const QString& clave)
{
    return VigiaAlDia(Servidor::Logistica).Respuesta(clave, 0);
}

std::optional<QVariant> EsperarLecturaLogistica(const QString& clave, int ms)
{
    return VigiaAlDia(Servidor::Logistica).Respuesta(clave, ms);
}

void AlResponderServidor(std::function<void(Servidor)> aviso)
{
    AvisoRespuesta() = std::move(aviso);
}

void DetenerServidores()
{
    for (auto& v : Vigias())
        if (v)
            v->Detener();
}

void EstablecerIntervalosServidores(int msReintento, int msRevision)
{
    IntervalosActuales() = {msReintento, msRevision};
}

} // namespace teskpos
