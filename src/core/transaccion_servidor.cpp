#include "core/transaccion_servidor.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"

namespace teskpos {

TransaccionServidor::TransaccionServidor(clsConexion& cnn)
    : cnn_(cnn)
{
}

TransaccionServidor::~TransaccionServidor()
{
    if (abierta_)
        cnn_.RollbackTrans();
}

bool TransaccionServidor::Iniciar()
{
    abierta_ = cnn_.BeginTrans();
    if (!abierta_)
        motivo = Error();
    return abierta_;
}

bool TransaccionServidor::Confirmar()
{
    abierta_ = false;
    if (cnn_.CommitTrans())
        return true;
    motivo = Error();
    cnn_.RollbackTrans();
    return false;
}

QString TransaccionServidor::Error() const
{
    const QString texto = cnn_.EstaAbierta() ? cnn_.Bd().lastError().text().trimmed() : QString();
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

} // namespace teskpos
