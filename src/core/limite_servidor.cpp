#include "core/limite_servidor.h"

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>

#include <dirent.h>
#include <netinet/in.h>
#include <libpq-fe.h>

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace teskpos {

namespace {

using Reloj = std::chrono::steady_clock;

// The watchdog: one thread for the whole program, with the statements that are
// waiting for a server and the moment each one is cut.
class Guardian {
public:
    Guardian() = default;
    ~Guardian()
    {
        {
            std::lock_guard lk(m_);
            salir_ = true;
        }
        cv_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;

    // `cortar` shuts the sockets down when the time is up.
    std::uint64_t Vigilar(std::function<void()> cortar, int ms)
    {
        const Reloj::time_point limite = Reloj::now() + std::chrono::milliseconds(ms);
        std::lock_guard lk(m_);
        if (!hilo_.joinable())
            hilo_ = std::thread([this] { Bucle(); });
        const std::uint64_t id = ++ultimo_;
        entradas_.emplace(id, Entrada{std::move(cortar), limite});
        // The thread is woken only when it sleeps past the new limit.
        if (!despierto_ && (!proximo_ || limite < *proximo_))
            cv_.notify_one();
        return id;
    }

    // True when the statement had been cut.
    bool Soltar(std::uint64_t id)
    {
        std::lock_guard lk(m_);
        if (cortadas_.erase(id) > 0)
            return true;
        entradas_.erase(id);
        return false;
    }

    bool Cortada(std::uint64_t id)
    {
        std::lock_guard lk(m_);
        return cortadas_.count(id) > 0;
    }

    int Total() const { return total_.load(); }

private:
    struct Entrada {
        std::function<void()> cortar;
        Reloj::time_point limite;
    };

    void Bucle()
    {
        std::unique_lock lk(m_);
        while (!salir_) {
            proximo_.reset();
            for (const auto& [id, e] : entradas_)
                if (!proximo_ || e.limite < *proximo_)
                    proximo_ = e.limite;
            despierto_ = false;
            if (proximo_)
                cv_.wait_until(lk, *proximo_);
            else
                cv_.wait(lk);
            despierto_ = true;
            const Reloj::time_point ahora = Reloj::now();
            for (auto it = entradas_.begin(); it != entradas_.end();) {
                if (it->second.limite > ahora) {
                    ++it;
                    continue;
                }
                // Under the lock: the statement's thread cannot have let go of the
                // socket (it unregisters under the same lock before anything closes it).
                it->second.cortar();
                cortadas_.insert(it->first);
                ++total_;
                it = entradas_.erase(it);
            }
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread hilo_;
    bool salir_ = false;
    bool despierto_ = false;
    std::optional<Reloj::time_point> proximo_;
    std::uint64_t ultimo_ = 0;
    std::map<std::uint64_t, Entrada> entradas_;
    std::set<std::uint64_t> cortadas_;
    std::atomic<int> total_{0};
};

Guardian& ElGuardian()
{
    static Guardian guardian;
    return guardian;
}

// The open descriptors of this process.
std::set<int> SocketsAbiertos()
{
    std::set<int> sockets;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        const int propio = ::dirfd(d); // the listing's own, closed right after
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != propio)
                sockets.insert(std::atoi(e->d_name));
        ::closedir(d);
    }
    return sockets;
}

// The remote port of a TCP socket (0 for anything else).
int PuertoRemoto(int fd)
{
    sockaddr_storage dir{};
    socklen_t largo = sizeof dir;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        return 0;
    if (dir.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&dir)->sin_port);
    if (dir.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&dir)->sin6_port);
    return 0;
}

} // namespace

PGconn* ConexionPq(const QSqlDatabase& bd)
{
    if (!bd.isValid() || !bd.isOpen() || !bd.driver())
        return nullptr;
    // QPSQL hands its libpq connection out under the name of its struct.
    const QVariant v = bd.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

QString MotivoSentenciaCortada(int ms)
{
    return QStringLiteral("El servidor no respondió en %1 segundos").arg(ms / 1000.0);
}

namespace {
// The bound of the innermost EsperaLarga of this thread (0 outside any).
thread_local int tEsperaLargaMs = 0;
// The moment of the innermost TopeEspera of this thread.
thread_local std::optional<Reloj::time_point> tTope;

// `ms`, or what is left until this thread's TopeEspera when that is sooner (a
// moment already past cuts at once).
int HastaElTope(int ms)
{
    if (!tTope)
        return ms;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*tTope - Reloj::now()).count();
    return static_cast<int>(std::clamp<long long>(resta, 0, ms));
}
} // namespace

TopeEspera::TopeEspera(Reloj::time_point momento)
    : anterior_(tTope)
{
    tTope = tTope ? std::min(*tTope, momento) : momento;
}

TopeEspera::~TopeEspera()
{
    tTope = anterior_;
}

EsperaLarga::EsperaLarga(int ms)
    : anterior_(tEsperaLargaMs)
{
    tEsperaLargaMs = ms;
}

EsperaLarga::~EsperaLarga()
{
    tEsperaLargaMs = anterior_;
}

LimiteSentencia::LimiteSentencia(const QSqlDatabase& bd, int ms)
    : ms_(std::max(ms, tEsperaLargaMs))
{
    const int socket = SocketServidor(bd);
    if (socket >= 0)
        id_ = ElGuardian().Vigilar([socket] { ::shutdown(socket, SHUT_RDWR); }, HastaElTope(ms_));
}

LimiteApertura::LimiteApertura(int puerto, int ms)
{
    // The connection's socket does not exist yet: when the time is up, the
    // sockets opened since now towards the server's port are the opening's.
    id_ = ElGuardian().Vigilar(
        [puerto, antes = SocketsAbiertos()] {
            for (const int fd : SocketsAbiertos())
                if (!antes.count(fd) && PuertoRemoto(fd) == puerto)
                    ::shutdown(fd, SHUT_RDWR);
        },
        HastaElTope(ms));
}

LimiteApertura::~LimiteApertura()
{
    ElGuardian().Soltar(id_);
}

bool LimiteApertura::Cortada() const
{
    return ElGuardian().Cortada(id_);
}

LimiteSentencia::~LimiteSentencia()
{
    if (id_)
        ElGuardian().Soltar(id_);
}

bool LimiteSentencia::Cortada() const
{
    return id_ && ElGuardian().Cortada(id_);
}

int SocketServidor(const QSqlDatabase& bd)
{
    PGconn* c = ConexionPq(bd);
    if (!c || PQstatus(c) != CONNECTION_OK)
        return -1;
    return PQsocket(c);
}

bool ConexionServidorCerrada(const QSqlDatabase& bd)
{
    PGconn* c = ConexionPq(bd);
    if (!c)
        return false;
    if (PQstatus(c) != CONNECTION_OK)
        return true;
    const int socket = PQsocket(c);
    if (socket < 0)
        return true;
    // Looked at without waiting: the end of the stream (the server closed it), an
    // error (the network dropped it), or something that arrived while nobody asked
    // (the server's farewell before its end, or a notice), which libpq takes in
    // before the next look.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        char byte;
        const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        if (PQconsumeInput(c) == 0 || PQstatus(c) != CONNECTION_OK)
            return true;
    }
    return false;
}

int SentenciasCortadas()
{
    return ElGuardian().Total();
}

} // namespace teskpos
