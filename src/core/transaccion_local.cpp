#include "core/transaccion_local.h"

#include <QSqlError>

#include "core/dialogos.h"
#include "core/estado.h"

namespace teskpos {

TransaccionLocal::TransaccionLocal(QString operacion)
    : operacion_(std::move(operacion))
{
}

TransaccionLocal::~TransaccionLocal()
{
    if (abierta_)
        CnnLocal().RollbackTrans();
}

bool TransaccionLocal::Iniciar()
{
    if (CnnLocal().BeginTrans()) {
        abierta_ = true;
        return true;
    }
    MsgInfo(QStringLiteral("No se pudo iniciar la ") + operacion_ + QStringLiteral(": ") + CnnLocal().Bd().lastError().text());
    return false;
}

bool TransaccionLocal::Confirmar()
{
    if (!abierta_)
        return false;
    abierta_ = false;
    if (CnnLocal().CommitTrans())
        return true;
    MsgInfo(QStringLiteral("No se pudo completar la ") + operacion_ + QStringLiteral(": ") + CnnLocal().Bd().lastError().text());
    CnnLocal().RollbackTrans();
    return false;
}

} // namespace teskpos
