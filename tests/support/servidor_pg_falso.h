#pragma once
// A server on the loopback that speaks the beginning of PostgreSQL's protocol, for
// what a real server cannot be made to do in a test: it refuses encryption, reads
// each connection's start-up packet (its user and database), and then, by its
// greeting, either lets the program in and never answers a statement, or asks for
// the password in clear text, notes it and closes the connection (the opening then
// fails). Its connections are served one after another by a thread of its own.
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace prueba {

class ServidorPgFalso {
public:
    enum class Saludo {
        SilencioTrasEntrar, // AuthenticationOk and ReadyForQuery, then nothing more
        PedirClave          // AuthenticationCleartextPassword, then the connection closes
    };
    // What a connection sent.
    struct Ingreso {
        std::string usuario, base, clave;
    };

    explicit ServidorPgFalso(Saludo saludo);
    ~ServidorPgFalso();
    ServidorPgFalso(const ServidorPgFalso&) = delete;
    ServidorPgFalso& operator=(const ServidorPgFalso&) = delete;

    // "127.0.0.1,<port>", as DataServer names it.
    QString Servidor() const;
    // The program's connection string to it (user postgres, database "nada").
    QString Cadena() const;
    // What each connection sent so far, in order (a connection that closed before
    // its start-up packet, none).
    std::vector<Ingreso> Ingresos();

private:
    void Atender();
    void Conversar(int s);

    const Saludo saludo_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> salir_{false};
    std::vector<int> clientes_;
    std::mutex mutex_;
    std::vector<Ingreso> ingresos_;
    std::thread hilo_;
};

} // namespace prueba
