#pragma once
// The two servers of the desk (the back office and the customer database): one
// long-lived connection to each, shared by every caller, and what is known of
// their reachability without asking them again.
//
// Each server has a watcher of its own on a background thread, with a connection
// of its own. It connects, reads the server's clock, and keeps checking: every
// few seconds while the server does not answer, now and then while it does, and
// at once when a caller reports the server lost. The window's thread reads what
// the watcher knows and never waits for the network beyond a short bound:
//
//  - a server whose watcher has not answered yet (the first use after start-up,
//    or after its connection string changed) is waited for at most
//    kEsperaPrimeraRespuestaMs; a watcher that takes longer leaves the server
//    counted as unreachable until it answers, so the next callers do not wait
//    again (one bounded wait per outage);
//  - a server known to be unreachable is reported at once, with the reason the
//    watcher gave;
//  - a server known to be unreachable is looked at again by its watcher when a
//    caller asks for it (at most once a second), so that a server that is back
//    is used again within moments;
//  - a server known to answer gets the shared connection (Estado().pcnnLogistica
//    or pcnnCliente), opened on first use with a short connection time-out and
//    kept open. This file is the one place that reopens them: a connection the
//    server closed while it was idle (a restart, a dropped network) is found
//    without a round trip and opened again by the next caller, whether it asks
//    through ConexionServidor or runs a statement on the shared connection
//    straight away (clsDBAdmin asks here first). A query that fails on it is
//    checked: when the connection is dead it is released and the watcher told;
//  - every statement on a server, the watchers' own included, waits at most
//    kEsperaSentenciaMs (limite_servidor.h): one that overruns is cut, its
//    connection released and the server counted unreachable, so a server that
//    hangs while connected costs one bounded wait, like a first answer.
//
// The customer database's link flags (pbClienteEnLinea, pbClienteFueraLinea)
// follow its shared connection: (true, false) whenever it is handed out open,
// pbClienteEnLinea false whenever it cannot be had or is lost (the link is marked
// down, pbClienteFueraLinea, by the customer database's own calls, puntos.h).
//
// The connection strings are the shared state's (psCnnLogistica, psCnnCliente);
// a change of string is noticed at the next call and starts over.
//
// The back office's clock is read by the watcher on its own connection; between
// readings it is the last reading plus the time elapsed since (a monotonic
// clock), so asking for it costs nothing.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace teskpos {

class clsConexion;

enum class Servidor { Logistica, Cliente };

enum class Alcance {
    Desconocido, // the watcher has not answered yet
    Disponible,  // the server answered its last check
    Caido        // the server did not answer, or took too long the first time
};

// How long the window's thread waits for a watcher's first answer.
inline constexpr int kEsperaPrimeraRespuestaMs = 3000;

// The shared connection to a server, open, or nullptr when the server cannot be
// reached now. With bMensajes a server that cannot be reached shows "No se pudo
// conectar a la BD de Logistica en SQL SERVER. ", a line break and the reason.
clsConexion* ConexionServidor(Servidor servidor, bool bMensajes);

// "No se pudo conectar a la BD de Logistica en SQL SERVER. ", a line break and the
// reason the server was last found unreachable.
QString MensajeSinConexion(Servidor servidor);

// Waits for both servers' watchers at once, at most `ms` in all (start-up): then
// each is known to answer or counted unreachable.
void EsperarServidores(int ms = kEsperaPrimeraRespuestaMs);

// The shared connection of a server after ConexionServidor without messages: open
// when the server answers, closed otherwise (a query on it then fails with the
// data layer's message, as on any closed connection).
clsConexion& CnnServidor(Servidor servidor);

// What is known of a server now, waiting (bounded, see above) only when nothing is
// known yet.
Alcance AlcanceServidor(Servidor servidor);
// The same without any wait (a key press).
Alcance AlcanceSinEsperar(Servidor servidor);
inline bool ServidorDisponible(Servidor servidor)
{
    return AlcanceServidor(servidor) == Alcance::Disponible;
}

// The reason a server was last found unreachable ("" when it answers).
QString MotivoServidor(Servidor servidor);

// A caller found the server gone (its shared connection is dead): the connection
// is released, the server counted unreachable and its watcher checks it at once.
void ServidorPerdido(Servidor servidor, const QString& motivo);

// Asks the watcher to check the server now (it answers in the background).
void RevisarServidor(Servidor servidor);
// Asks the watcher to check the server now and waits for that check, at most `ms`
// (a step that must not miss a server that has just come back): what it found, or
// what was known when the check takes longer.
Alcance ComprobarServidor(Servidor servidor, int ms = kEsperaPrimeraRespuestaMs);

// The back office's clock, when the back office answers; std::nullopt otherwise.
std::optional<QDateTime> RelojLogistica();

// A read the watcher of the back office runs on its own connection, off the
// window's thread, while the cashier keys a sale (within the statement bound, as
// every statement on a server): `sql` with its "?" bound to `valores`. Its answer
// is the first column of the first row (FormaLectura::Valor; no row is no
// answer), or a QVariantMap of every row's first column, as trimmed text, to its
// second (FormaLectura::Mapa). A failed query is no answer, and shows nothing. The
// last answer of each key is kept; a new request replaces the old one.
enum class FormaLectura { Valor, Mapa };
struct LecturaServidor {
    QString sql;
    QVariantList valores;
    FormaLectura forma = FormaLectura::Valor;
};
void PedirLecturaLogistica(const QString& clave, LecturaServidor lectura);
// The answer to the last request of `clave`, once it has been read (and the back
// office answered); std::nullopt while it is pending or when it failed.
std::optional<QVariant> LecturaLogistica(const QString& clave);
// Waits at most `ms` for the answer of `clave`.
std::optional<QVariant> EsperarLecturaLogistica(const QString& clave, int ms);

// Run on the window's thread (when its event loop runs) each time a watcher sees
// its server answer after it was not known to answer (the first answer too); an
// empty function stops it.
void AlResponderServidor(std::function<void(Servidor)> aviso);

// Stops the watchers and forgets everything (the end of the program; tests between
// cases). The shared connections themselves belong to the shared state.
void DetenerServidores();

// Times the watcher waits between checks, in milliseconds (tests shorten them).
void EstablecerIntervalosServidores(int msReintento, int msRevision);

} // namespace teskpos
