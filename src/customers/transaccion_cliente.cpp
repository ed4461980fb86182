#include "customers/transaccion_cliente.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"

namespace teskpos {

namespace {

// A step of the transaction that failed, worded the way the data layer reports a
// statement: the database's message, " - " and what was run.
QString TextoError(clsConexion& cnn, const QString& paso)
{
    QString texto = QStringLiteral("La conexión no está abierta");
    if (cnn.EstaAbierta()) {
        const QSqlError error = cnn.ErrorTransaccion();
        texto = error.databaseText().trimmed();
        if (texto.isEmpty())
            texto = error.text().trimmed();
    }
    return texto + QStringLiteral(" - ") + paso;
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
        MsgInfo(TextoError(cnn_, QStringLiteral("BEGIN TRANSACTION")));
    return activa_;
}

bool TransaccionCliente::Confirmar()
{
    if (!activa_)
        return false;
    activa_ = false;
    if (cnn_.CommitTrans())
        return true;
    // Told once the transaction has ended.
    const QString texto = TextoError(cnn_, QStringLiteral("COMMIT TRANSACTION"));
    cnn_.RollbackTrans();
    MsgInfo(texto);
    return false;
}

void TransaccionCliente::Deshacer()
{
    if (activa_)
        cnn_.RollbackTrans();
    activa_ = false;
}

} // namespace teskpos
