/*
 * Wraps begin, commit and rollback on a database connection so that a failed step ends as a thrown
 * Fallo. The guard objects begin in their constructor and roll back in their destructor unless
 * Confirmar was called; the derived classes supply the messages. EnPuntoGuardado works inside a
 * transaction that is already open, while EnTransaccionLocal opens its own.
 */
#include "sync/transaccion.h"

#include "core/estado.h"
#include "sync/fallo.h"

namespace teskpos::sincro {

namespace {

int& ContadorPuntos()
{
    static int n = 0;
    return n;
}

} // namespace

TransaccionSincro::TransaccionSincro(clsConexion& cnn, const QString& noIniciada, QString noConfirmada)
    : cnn_(cnn), noConfirmada_(std::move(noConfirmada))
{
    if (!cnn_.BeginTrans())
        throw Fallo(noIniciada);
    abierta_ = true;
}

TransaccionSincro::~TransaccionSincro()
{
    if (abierta_)
        cnn_.RollbackTrans();
}

void TransaccionSincro::Confirmar()
{
    // Cleared before the commit, because the failure path below rolls back itself and the
    // destructor must not do so again.
    abierta_ = false;
    if (!cnn_.CommitTrans()) {
        cnn_.RollbackTrans();
        throw Fallo(noConfirmada_);
    }
}

TransaccionServidor::TransaccionServidor(clsConexion& cnn)
    : TransaccionSincro(cnn, QStringLiteral("No se pudo iniciar una transacción en el servidor."),
                        QStringLiteral("El servidor no confirmó la transacción."))
{
}

TransaccionEnCaja::TransaccionEnCaja(clsConexion& cnn)
    : TransaccionSincro(cnn, QStringLiteral("No se pudo iniciar una transacción en la base de datos local."),
                        QStringLiteral("No se pudo guardar en la base de datos local."))
{
}

// SinEsperarAlDisco is the first base, so it is constructed before the transaction begins and
// destroyed after the transaction has ended.
MarcasEnCaja::MarcasEnCaja(clsConexion& cnn)
    : SinEsperarAlDisco(cnn)
    , TransaccionSincro(cnn, QStringLiteral("No se pudo iniciar una transacción en la base de datos local."),
                        QStringLiteral("No se pudo guardar en la base de datos local."))
{
}

bool EnPuntoGuardado(clsConexion& cnn, const std::function<bool()>& trabajo)
{
    // The counter gives each savepoint its own name, so a nested call made from trabajo cannot
    // close the outer one.
    const QString nombre = QStringLiteral("sp_sincro_%1").arg(++ContadorPuntos());
    if (!DBAdmin().EjecutarSentencia(cnn, QStringLiteral("SAVEPOINT ") + nombre, false)) {
        // Throws its own message if the connection is lost; the Fallo below is for a statement
        // that failed with the connection still open.
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo marcar un punto de la transacción en el servidor."));
    }
    const bool hecho = trabajo();
    const QString fin = hecho ? QStringLiteral("RELEASE SAVEPOINT ") : QStringLiteral("ROLLBACK TO SAVEPOINT ");
    if (!DBAdmin().EjecutarSentencia(cnn, fin + nombre, false)) {
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo cerrar un punto de la transacción en el servidor."));
    }
    return hecho;
}

void RevisarConexionServidor(const clsConexion& cnn)
{
    if (!cnn.EstaAbierta())
        throw Fallo(QStringLiteral("Se perdió la conexión con el servidor."));
}

void EnTransaccionLocal(clsConexion& local, const std::function<void()>& trabajo)
{
    if (!local.BeginTrans())
        throw Fallo(QStringLiteral("No se pudo iniciar una transacción en la base de datos local."));
    try {
        trabajo();
    } catch (...) {
        local.CommitTrans();
        throw;
    }
    if (!local.CommitTrans()) {
        local.RollbackTrans();
        throw Fallo(QStringLiteral("No se pudo guardar en la base de datos local."));
    }
}

} // namespace teskpos::sincro
