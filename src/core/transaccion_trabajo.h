#pragma once
// The server side of a work owed (trabajos_pendientes.h): one transaction of a
// server, run without showing anything, since a work's outcome is reported by
// whoever ran it. The first step that fails ends the work: Fallo() tells why, as
// Reintentar when the server was lost on the way (the watcher is told, the work
// stays owed and is tried again once the server answers) and as Fallido when the
// server refused the step.
// Its own kind: it runs the work's statements itself, to tell a lost server (tried
// again later) from a refused step.
#include <QList>
#include <QString>
#include <QVariantList>

#include "core/servidores.h"
#include "core/trabajos_pendientes.h"

namespace teskpos {

class clsConexion;

class TransaccionTrabajo {
public:
    explicit TransaccionTrabajo(Servidor servidor);
    ~TransaccionTrabajo();  // rolls back what was not confirmed
    TransaccionTrabajo(const TransaccionTrabajo&) = delete;
    TransaccionTrabajo& operator=(const TransaccionTrabajo&) = delete;

    bool Iniciar();
    // Runs `sql` with its "?" placeholders bound to `valores`; the rows it
    // returns go to `filas` when given.
    bool Ejecutar(const QString& sql, const QVariantList& valores = {}, QList<QVariantList>* filas = nullptr);
    bool Confirmar();

    // Why the last step failed.
    EjecucionTrabajo Fallo() const { return fallo_; }

private:
    bool Fallar(const QString& paso, const QString& texto, bool bConexion);

    Servidor servidor_;
    clsConexion& cnn_;
    bool abierta_ = false;
    EjecucionTrabajo fallo_;
};

} // namespace teskpos
