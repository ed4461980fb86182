#pragma once
// One transaction of the customer database on its shared connection: rolled back
// when it ends unconfirmed, so that a refusal, a failed statement or an exception
// leaves nothing of it written.
#include <QString>

namespace teskpos {

class clsConexion;

class TransaccionCliente {
public:
    explicit TransaccionCliente(clsConexion& cnn) : cnn_(cnn) {}
    ~TransaccionCliente();
    TransaccionCliente(const TransaccionCliente&) = delete;
    TransaccionCliente& operator=(const TransaccionCliente&) = delete;

    // Begins it; a failure is shown as the data layer shows a failed statement.
    bool Iniciar();
    // Commits it; a failure rolls the transaction back and is shown then.
    bool Confirmar();
    // Rolls it back now.
    void Deshacer();

private:
    clsConexion& cnn_;
    bool activa_ = false;
};

} // namespace teskpos
