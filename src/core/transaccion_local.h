#pragma once
// One transaction of the local database for the length of a scope: rolled back
// when the scope ends without Confirmar (also when an error leaves it). Iniciar
// and Confirmar show the database's reason when they fail ("No se pudo iniciar la
// <operación>: ...", "No se pudo completar la <operación>: ...") and answer false.
#include <QString>

namespace teskpos {

class TransaccionLocal {
public:
    // `operacion` names what the transaction records, for its messages.
    explicit TransaccionLocal(QString operacion = QStringLiteral("grabación"));
    ~TransaccionLocal();
    TransaccionLocal(const TransaccionLocal&) = delete;
    TransaccionLocal& operator=(const TransaccionLocal&) = delete;

    bool Iniciar();
    bool Confirmar();

private:
    QString operacion_;
    bool abierta_ = false;
};

} // namespace teskpos
