#pragma once
// The bound on every wait for a server's answer.
//
// A server whose host hangs while the connection is open (its kernel still
// acknowledges, so TCP keepalives never fire) would keep a statement waiting for
// its answer for ever. Every statement on a server connection — on the window's
// thread and on the watchers' threads alike — runs under a LimiteSentencia: a
// watchdog thread shuts the connection's socket down when the answer has not
// come within the bound. The wait then ends at once with a failure, the
// connection is dead (its owner releases it and counts the server as down) and
// the server rolls back whatever the cut statement's transaction had written
// when it hears of the closed connection. A statement cut while it committed
// is reported as failed although the server may have committed it: work that
// must reach a server exactly once is written so that doing it twice changes
// nothing (trabajos_pendientes.h).
#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

typedef struct pg_conn PGconn;

namespace teskpos {

// The client library's connection under a server connection of Qt's driver
// (nullptr for any other, or one that is not open).
PGconn* ConexionPq(const QSqlDatabase& bd);

// How long a statement may wait for a server's answer, in milliseconds.
inline constexpr int kEsperaSentenciaMs = 3000;

// What a cut statement reports.
QString MotivoSentenciaCortada(int ms = kEsperaSentenciaMs);

// The longer bound of the few statements known to take long however well the
// server answers: the COPY of a block of many thousand ticket lines, the reading
// of every article of a master download, the rebuilding of a desk's sales
// movements at the end of a synchronisation.
inline constexpr int kEsperaSentenciaLargaMs = 60000;

// While it lives, every statement its thread runs on a server connection may wait
// `ms` for its answer (when that is more than the statement's own bound); nested
// scopes restore the outer one's bound when they end. A server that hangs inside
// such a scope is still cut, only later.
class EsperaLarga {
public:
    explicit EsperaLarga(int ms = kEsperaSentenciaLargaMs);
    ~EsperaLarga();
    EsperaLarga(const EsperaLarga&) = delete;
    EsperaLarga& operator=(const EsperaLarga&) = delete;

private:
    int anterior_;
};

// While it lives, every wait for a server that its thread starts (a statement, the
// opening of a connection) is cut at `momento` at the latest, however long its own
// bound: a statement tried again after its connection was found closed keeps the
// first try's bound for both. Nested scopes keep the earlier moment.
class TopeEspera {
public:
    explicit TopeEspera(std::chrono::steady_clock::time_point momento);
    ~TopeEspera();
    TopeEspera(const TopeEspera&) = delete;
    TopeEspera& operator=(const TopeEspera&) = delete;

private:
    std::optional<std::chrono::steady_clock::time_point> anterior_;
};

// While it lives, the statements run on `bd` are watched: when `ms` have passed
// since it was made, the connection's socket is shut down. A connection that is
// not a server's (the local database) or not open is not watched.
// Inside an EsperaLarga of its thread, the scope's bound when it is longer.
class LimiteSentencia {
public:
    explicit LimiteSentencia(const QSqlDatabase& bd, int ms = kEsperaSentenciaMs);
    ~LimiteSentencia();
    LimiteSentencia(const LimiteSentencia&) = delete;
    LimiteSentencia& operator=(const LimiteSentencia&) = delete;

    // True once the watchdog cut the connection: whatever the statement answered,
    // the connection is dead.
    bool Cortada() const;
    // The bound it keeps, in milliseconds (for the cut statement's message).
    int Ms() const { return ms_; }

private:
    std::uint64_t id_ = 0;
    int ms_ = kEsperaSentenciaMs;
};

// The same for the opening of a server connection on `puerto`: its socket does not
// exist before, so when `ms` have passed since it was made, every socket the
// process opened since then towards that port is shut down (the opening waits
// for the server's answers to the driver's first statements too).
class LimiteApertura {
public:
    LimiteApertura(int puerto, int ms);
    ~LimiteApertura();
    LimiteApertura(const LimiteApertura&) = delete;
    LimiteApertura& operator=(const LimiteApertura&) = delete;

    bool Cortada() const;

private:
    std::uint64_t id_ = 0;
};

// The socket of a server connection (-1 for any other connection, or a closed one).
int SocketServidor(const QSqlDatabase& bd);

// A server connection that has gone away while idle: its socket holds the end of
// the stream or an error (the server closed it, or the network dropped it), read
// without waiting. False for a connection that is not a server's.
bool ConexionServidorCerrada(const QSqlDatabase& bd);

// Statements the watchdog has cut since the program started (tests).
int SentenciasCortadas();

} // namespace teskpos
