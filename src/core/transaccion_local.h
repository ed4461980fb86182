#pragma once
// One transaction of the local database for the length of a scope: rolled back
// when the scope ends without Confirmar (also when an error leaves it). Iniciar
// and Confirmar show the database's reason when they fail ("No se pudo iniciar la
// <operación>: ...", "No se pudo completar la <operación>: ...") and answer false.
// Its own kind: the desk's own file, always at hand, so its failure is told at once
// in the recording's words (a server's is worded by its caller: transaccion_servidor.h).
#include <QString>

struct sqlite3;

namespace teskpos {

class clsConexion;

class TransaccionLocal {
public:
    // `operacion` names what the transaction records, for its messages.
    explicit TransaccionLocal(QString operacion = QStringLiteral("grabación"));
    ~TransaccionLocal();
    TransaccionLocal(const TransaccionLocal&) = delete;
    TransaccionLocal& operator=(const TransaccionLocal&) = delete;

    bool Iniciar();
    // Iniciar for a recording on the open turn `sTurno` (core/conciliacion.h:
    // IniciarGrabacion): false also when the desk's file holds it closed (rolled
    // back, the closed desk's message shown).
    bool IniciarEnTurno(const QString& sTurno);
    bool Confirmar();
    // Rolls back now (before a refusal is shown: nothing waits on the cashier with
    // the desk's file held).
    void Deshacer();

private:
    QString operacion_;
    bool abierta_ = false;
};

// The local database's commits do not wait for the disk while it lives (its
// transactions stay whole: a power cut loses the last ones, never half of one);
// then they wait again as before.
class SinEsperarAlDisco {
public:
    explicit SinEsperarAlDisco(clsConexion& local);
    ~SinEsperarAlDisco();
    SinEsperarAlDisco(const SinEsperarAlDisco&) = delete;
    SinEsperarAlDisco& operator=(const SinEsperarAlDisco&) = delete;

private:
    clsConexion& local_;
    int nivel_ = -1; // the level it had (PRAGMA synchronous), when it changed it
};

// The SQLite handle under a local connection (nullptr when it is not open).
sqlite3* ManejadorLocal(clsConexion& local);

} // namespace teskpos
