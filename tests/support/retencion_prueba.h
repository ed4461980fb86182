#pragma once
// A back office that hangs at a chosen point of a recording, and a bound on how
// long the test lets it hang.
//
// RetenerTras: right after the desk's database runs the statement `disparador`
// names (a trigger's timing and event, "AFTER UPDATE ON main.Config_Documento"),
// the proxy in front of the back office holds every connection (ProxyTcp::Retener):
// the recording's later back-office statements meet a host that hangs while the
// connection is open. The trigger lives on the desk's connection until
// QuitarRetencion. CortarTras does the same with ProxyTcp::Cortar: the back
// office drops at that point, as a network that fails there.
//
// Liberador: the wait a test puts up with before it lets the back office go again
// (`soltar`, run on a thread of its own), so that a recording that does not bound
// its wait comes back late and the test fails, instead of hanging the run. It ends
// as soon as the test is done with it.
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/limite_servidor.h"
#include "support/proxy_tcp.h"

namespace prueba {

// How long a wait for a server may last, as the program bounds it: the statement
// bound and a margin for the machine's load.
inline qint64 CotaEsperaServidorMs()
{
    return teskpos::kEsperaSentenciaMs + 2000;
}

// The proxy's `accion` right after each statement `disparador` names (several
// joined by "|": whichever runs first).
inline bool TrasSentencia(ProxyTcp& proxy, const QString& disparador, void (ProxyTcp::*accion)())
{
    struct Llamada {
        ProxyTcp* proxy;
        void (ProxyTcp::*accion)();
    };
    static Llamada llamada;
    llamada = {&proxy, accion};
    teskpos::EstadoPrograma& e = teskpos::Estado();
    const QVariant manejador = e.pcnnLocal.Bd().driver()->handle();
    sqlite3* bd = *static_cast<sqlite3* const*>(manejador.data());
    sqlite3_create_function(
        bd, "accion_oficina", 0, SQLITE_UTF8, &llamada,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            const Llamada* l = static_cast<Llamada*>(sqlite3_user_data(ctx));
            (l->proxy->*(l->accion))();
        },
        nullptr, nullptr);
    const QStringList disparadores = disparador.split(QLatin1Char('|'));
    for (int i = 0; i < disparadores.size(); ++i)
        if (!teskpos::DBAdmin().EjecutarSentencia(e.pcnnLocal,
                                                  QStringLiteral("CREATE TEMP TRIGGER retencion%1 ").arg(i) + disparadores[i]
                                                      + QStringLiteral(" BEGIN SELECT accion_oficina(); END"),
                                                  true))
            return false;
    return true;
}

inline bool RetenerTras(ProxyTcp& proxy, const QString& disparador)
{
    return TrasSentencia(proxy, disparador, &ProxyTcp::Retener);
}

inline bool CortarTras(ProxyTcp& proxy, const QString& disparador)
{
    return TrasSentencia(proxy, disparador, &ProxyTcp::Cortar);
}

inline void QuitarRetencion()
{
    for (int i = 0; i < 4; ++i)
        teskpos::DBAdmin().EjecutarSentencia(teskpos::Estado().pcnnLocal,
                                             QStringLiteral("DROP TRIGGER IF EXISTS temp.retencion%1").arg(i), false);
}

class Liberador {
public:
    Liberador(std::function<void()> soltar, qint64 ms = 4 * teskpos::kEsperaSentenciaMs)
        : hilo_([this, soltar = std::move(soltar), ms] {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return fin_; });
            soltar();
        })
    {
    }
    ~Liberador()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    Liberador(const Liberador&) = delete;
    Liberador& operator=(const Liberador&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fin_ = false;
    std::thread hilo_;
};

} // namespace prueba
