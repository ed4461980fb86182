#pragma once
// The transactions of a synchronisation run, on the back office and on the desk's
// own database, and the savepoints of the back office's.
#include <QString>
#include <functional>

#include "core/clsDBAdmin.h"
#include "core/transaccion_local.h"

namespace teskpos::sincro {

// A transaction of the run: begun here (Fallo when it cannot be), rolled back
// when it goes out of scope without a commit (a failed step never leaves one
// open). On the back office (TransaccionServidor) or on the desk's own database
// (TransaccionEnCaja). Its own kind: a run's failures are thrown (Fallo) and end the
// whole run, where the other guards answer false to their caller.
class TransaccionSincro {
public:
    ~TransaccionSincro();
    TransaccionSincro(const TransaccionSincro&) = delete;
    TransaccionSincro& operator=(const TransaccionSincro&) = delete;

    // Throws Fallo when the commit fails.
    void Confirmar();

protected:
    TransaccionSincro(clsConexion& cnn, const QString& noIniciada, QString noConfirmada);

private:
    clsConexion& cnn_;
    QString noConfirmada_;
    bool abierta_ = false;
};

class TransaccionServidor final : public TransaccionSincro {
public:
    explicit TransaccionServidor(clsConexion& cnn);
};

class TransaccionEnCaja final : public TransaccionSincro {
public:
    explicit TransaccionEnCaja(clsConexion& cnn);
};

// A local transaction of marks that the next run finds again should they be lost
// (rows the back office holds already, which that run takes as sent and marks):
// its commit does not wait for the disk.
class MarcasEnCaja final : private SinEsperarAlDisco, public TransaccionSincro {
public:
    explicit MarcasEnCaja(clsConexion& cnn);
};

// Runs `trabajo` inside a savepoint of the open transaction: kept when it answers
// true, undone when it answers false. A savepoint that cannot be set or released
// means the connection is gone: Fallo.
bool EnPuntoGuardado(clsConexion& cnn, const std::function<bool()>& trabajo);

// Throws Fallo when the back-office connection was lost (after a failed statement).
void RevisarConexionServidor(const clsConexion& cnn);

// A transaction of the local database around a stretch of statements that stand
// each on its own (a failed one costs only its own row): committed at the end,
// also when the stretch throws.
void EnTransaccionLocal(clsConexion& local, const std::function<void()>& trabajo);

} // namespace teskpos::sincro
