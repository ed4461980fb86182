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

} // namespace teskpos
