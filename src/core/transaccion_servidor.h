#pragma once
// Two helpers of the recordings that write on a server (the documents that live
// in both databases, and the work owed after a commit):
//
// TransaccionEnServidor: one transaction on a server connection for the length of a
// scope, rolled back when the scope ends without Confirmar. Iniciar and Confirmar
// answer false with the server's reason in `motivo` ("la conexión con la central
// se perdió" when the connection is gone); they show nothing.
//
// DialogosRetenidos: while it lives nothing is shown; what the data layer would
// say is kept in `mensajes` (a work owed runs without messages and reports its
// reason). Questions are answered No, input boxes cancelled.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/dialogos.h"

namespace teskpos {

class clsConexion;

class TransaccionEnServidor {
public:
    explicit TransaccionEnServidor(clsConexion& cnn);
    ~TransaccionEnServidor();
    TransaccionEnServidor(const TransaccionEnServidor&) = delete;
    TransaccionEnServidor& operator=(const TransaccionEnServidor&) = delete;

    bool Iniciar();
    bool Confirmar();
    bool Abierta() const { return abierta_; }

    QString motivo;

private:
    QString Error() const;

    clsConexion& cnn_;
    bool abierta_ = false;
};

class DialogosRetenidos final : public IDialogos {
public:
    DialogosRetenidos();
    ~DialogosRetenidos() override;
    DialogosRetenidos(const DialogosRetenidos&) = delete;
    DialogosRetenidos& operator=(const DialogosRetenidos&) = delete;

    void Mensaje(const QString& texto, IconoMensaje, const QString&) override { mensajes << texto; }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }

    QStringList mensajes;

private:
    IDialogos* anterior_;
};

} // namespace teskpos
