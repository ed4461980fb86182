#include "customers/transaccion_cliente.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"

namespace teskpos {

namespace {

// A step of the transaction that failed, reported the way the data layer reports
// a statement: the database's message, " - " and what was run.
void MostrarError(clsConexion& cnn, const QString& paso)
{
    QString texto = QStringLiteral("La conexión no está abierta");
    if (cnn.EstaAbierta()) {
        const QSqlError error = cnn.ErrorTransaccion();
        texto = error.databaseText().trimmed();
        if (texto.isEmpty())
            texto = error.text().trimmed();
    }
    MsgInfo(texto + QStringLiteral(" - ") + paso);
}

} // namespace

TransaccionCliente::~TransaccionCliente()
{
    Deshacer();
}

bool TransaccionCliente::Iniciar()
{
    activa_ = cnn_.BeginTrans();
    if (!activa_)
        MostrarError(cnn_, QStringLiteral("BEGIN TRANSACTION"));
    return activa_;
}

bool TransaccionCliente::Confirmar()
{
    if (!activa_)
        return false;
    activa_ = false;
    if (cnn_.CommitTrans())
        return true;
    MostrarError(cnn_, QStringLiteral("COMMIT TRANSACTION"));
    cnn_.RollbackTrans();
    return false;
}

void TransaccionCliente::Deshacer()
{
    if (activa_)
        cnn_.RollbackTrans();
    activa_ = false;
}

} // namespace teskpos
