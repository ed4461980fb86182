#pragma once
// Helpers of the recordings that write on a server (the customer database's, the
// documents that live in both databases, and the work owed after a commit):
//
// TransaccionEnServidor: one transaction on a server connection for the length of a
// scope, rolled back when the scope ends without Confirmar (or at Deshacer).
// Iniciar and Confirmar answer false with the server's reason in `motivo` ("la
// conexión con la central se perdió" when the connection is gone). By default they
// show nothing: the caller words the failure, once the step's locks are released.
// With AvisoTransaccion::ComoSentencia they show it as the data layer shows a failed
// statement: the server's reason, " - " and the step ("... - COMMIT TRANSACTION").
//
// DialogosRetenidos: while it lives nothing is shown; what the data layer would
// say is kept in `mensajes` (a work owed runs without messages and reports its
// reason). Questions are answered No, input boxes cancelled.
//
// DialogosDiferidos: the messages of a step that holds a server transaction, shown
// once the transaction has ended. Nothing may wait on the cashier while the server
// holds the step's locks (another desk would wait on them, and give up): declared
// before the step's transactions, it outlives them, so what the step says is shown
// after they were committed or rolled back.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/dialogos.h"

namespace teskpos {

class clsConexion;

enum class AvisoTransaccion { Ninguno, ComoSentencia };

// Its own kind: a server's transaction holds locks other desks wait on; it answers
// false and lets the caller word the failure (or words it as a failed statement).
class TransaccionEnServidor {
public:
    explicit TransaccionEnServidor(clsConexion& cnn, AvisoTransaccion aviso = AvisoTransaccion::Ninguno);
    ~TransaccionEnServidor();
    TransaccionEnServidor(const TransaccionEnServidor&) = delete;
    TransaccionEnServidor& operator=(const TransaccionEnServidor&) = delete;

    bool Iniciar();
    // A failed commit is rolled back before it is shown.
    bool Confirmar();
    // Rolls it back now.
    void Deshacer();
    bool Abierta() const { return abierta_; }

    QString motivo;

private:
    QString Error() const;
    QString FalloComoSentencia(const QString& paso) const;

    clsConexion& cnn_;
    AvisoTransaccion aviso_;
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

class DialogosDiferidos final : public IDialogos {
public:
    DialogosDiferidos();
    // Soltar, if it was not called.
    ~DialogosDiferidos() override;
    DialogosDiferidos(const DialogosDiferidos&) = delete;
    DialogosDiferidos& operator=(const DialogosDiferidos&) = delete;

    // Held until Soltar or the end of the scope.
    void Mensaje(const QString& texto, IconoMensaje icono, const QString& titulo) override;
    // A question or an input box cannot wait for an answer: what is held is shown
    // first, then it is asked (the step must have ended its transactions by then).
    bool PreguntaSiNo(const QString& texto, const QString& titulo, IconoMensaje icono,
                      RespuestaDefecto defecto) override;
    std::optional<QString> Entrada(const QString& texto, const QString& titulo, const QString& valorInicial) override;

    // The step's transactions have ended: the port that was in force before is
    // put back and what was held is shown through it, in order.
    void Soltar();

private:
    void MostrarRetenidos();

    struct Retenido {
        QString texto;
        IconoMensaje icono;
        QString titulo;
    };
    IDialogos* anterior_;
    bool bSuelto_ = false;
    std::vector<Retenido> mensajes_;
};

} // namespace teskpos
