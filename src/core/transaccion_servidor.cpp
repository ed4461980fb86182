#include "core/transaccion_servidor.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"

namespace teskpos {

TransaccionEnServidor::TransaccionEnServidor(clsConexion& cnn)
    : cnn_(cnn)
{
}

TransaccionEnServidor::~TransaccionEnServidor()
{
    if (abierta_)
        cnn_.RollbackTrans();
}

bool TransaccionEnServidor::Iniciar()
{
    abierta_ = cnn_.BeginTrans();
    if (!abierta_)
        motivo = Error();
    return abierta_;
}

bool TransaccionEnServidor::Confirmar()
{
    abierta_ = false;
    if (cnn_.CommitTrans())
        return true;
    motivo = Error();
    cnn_.RollbackTrans();
    return false;
}

QString TransaccionEnServidor::Error() const
{
    const QString texto = cnn_.EstaAbierta() ? cnn_.ErrorTransaccion().text().trimmed() : QString();
    return texto.isEmpty() ? QStringLiteral("la conexión con la central se perdió") : texto;
}

DialogosRetenidos::DialogosRetenidos()
    : anterior_(&Dialogos())
{
    EstablecerDialogos(this);
}

DialogosRetenidos::~DialogosRetenidos()
{
    EstablecerDialogos(anterior_);
}

DialogosDiferidos::DialogosDiferidos()
    : anterior_(&Dialogos())
{
    EstablecerDialogos(this);
}

DialogosDiferidos::~DialogosDiferidos()
{
    Soltar();
}

void DialogosDiferidos::Soltar()
{
    if (bSuelto_)
        return;
    bSuelto_ = true;
    EstablecerDialogos(anterior_);
    MostrarRetenidos();
}

void DialogosDiferidos::Mensaje(const QString& texto, IconoMensaje icono, const QString& titulo)
{
    mensajes_.push_back({texto, icono, titulo});
}

bool DialogosDiferidos::PreguntaSiNo(const QString& texto, const QString& titulo, IconoMensaje icono,
                                     RespuestaDefecto defecto)
{
    MostrarRetenidos();
    return anterior_->PreguntaSiNo(texto, titulo, icono, defecto);
}

std::optional<QString> DialogosDiferidos::Entrada(const QString& texto, const QString& titulo,
                                                  const QString& valorInicial)
{
    MostrarRetenidos();
    return anterior_->Entrada(texto, titulo, valorInicial);
}

void DialogosDiferidos::MostrarRetenidos()
{
    const std::vector<Retenido> mensajes = std::move(mensajes_);
    mensajes_.clear();
    for (const Retenido& m : mensajes)
        anterior_->Mensaje(m.texto, m.icono, m.titulo);
}

} // namespace teskpos
