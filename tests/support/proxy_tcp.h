#pragma once
// A TCP proxy on loopback in front of a server, for what a desk lives through when
// its server's host hangs or the network drops while the program is connected:
//   Reenviar  bytes go both ways (the state it starts in);
//   Retener   nothing is forwarded any more, and every socket stays open: the
//             program's side is still acknowledged by the kernel, as with a host
//             that hangs. New connections are taken and held too. Reenviar lets
//             whatever waited through;
//   Cortar    every connection is closed, and new ones are closed as soon as they
//             arrive, until Reenviar: a server that dropped.
// And once, whatever the mode:
//   Abandonar the server's side of every connection open now is closed; the
//             program's side stays open and silent until the program sends
//             something, and is then closed unanswered: a server that ended its
//             sessions while they were idle (a restart), whose close the program
//             has not seen yet. New connections go as the mode says.
// Each change has taken effect when the call returns. It needs no test framework
// (the benchmark uses it too).
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace prueba {

class ProxyTcp {
public:
    // Listens on a free loopback port and forwards to 127.0.0.1:puertoDestino.
    explicit ProxyTcp(int puertoDestino);
    ~ProxyTcp();
    ProxyTcp(const ProxyTcp&) = delete;
    ProxyTcp& operator=(const ProxyTcp&) = delete;

    int Puerto() const { return puerto_; }
    // The program's connection string to database `base` through the proxy.
    QString Cadena(const QString& base) const;

    void Reenviar();
    void Retener();
    void Cortar();
    void Abandonar();

    // Connections open through the proxy now.
    int Conexiones();

private:
    enum class Modo { Reenviar, Retener, Cortar };
    struct Par {
        int cliente = -1;
        int servidor = -1; // -1 until it is connected (a connection taken while held)
        bool abandonado = false;
    };

    void Cambiar(Modo modo);
    void Bucle();
    void Cerrar(Par& par);
    bool Conectar(Par& par);
    // False when either side closed.
    bool Pasar(int desde, int hacia);

    int destino_ = 0;
    int escucha_ = -1;
    int puerto_ = 0;
    int aviso_[2] = {-1, -1};
    std::mutex m_;
    std::condition_variable cv_;
    Modo modo_ = Modo::Reenviar;
    bool abandonar_ = false;
    unsigned long pedido_ = 0;   // changes asked for
    unsigned long atendido_ = 0; // changes the thread has applied
    bool salir_ = false;
    int conexiones_ = 0;
    std::vector<Par> pares_;
    std::thread hilo_;
};

} // namespace prueba
