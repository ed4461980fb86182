#include "core/transaccion_trabajo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/clsDBAdmin.h"

namespace teskpos {

namespace {

QString TextoError(const QSqlError& error)
{
    const QString texto = error.databaseText().trimmed();
    return texto.isEmpty() ? error.text().trimmed() : texto;
}

// A failure the server reported itself carries its SQL state; anything else is a
// connection that may be gone, which a trivial query tells.
bool ConexionPerdida(const QSqlDatabase& bd, const QSqlError& error)
{
    if (!bd.isOpen())
        return true;
    if (!error.nativeErrorCode().isEmpty())
        return false;
    QSqlQuery q(bd);
    return !q.exec(QStringLiteral("select 1")) && q.lastError().nativeErrorCode().isEmpty();
}

} // namespace

TransaccionTrabajo::TransaccionTrabajo(Servidor servidor)
    : servidor_(servidor), cnn_(CnnServidor(servidor))
{
}

TransaccionTrabajo::~TransaccionTrabajo()
{
    if (abierta_)
        cnn_.RollbackTrans();
}

bool TransaccionTrabajo::Iniciar()
{
    if (!cnn_.EstaAbierta())
        return Fallar(QStringLiteral("BEGIN"), MotivoServidor(servidor_), true);
    abierta_ = cnn_.BeginTrans();
    if (!abierta_)
        return Fallar(QStringLiteral("BEGIN"), TextoError(cnn_.Bd().lastError()),
                      ConexionPerdida(cnn_.Bd(), cnn_.Bd().lastError()));
    return true;
}

bool TransaccionTrabajo::Ejecutar(const QString& sql, const QVariantList& valores, QList<QVariantList>* filas)
{
    QSqlQuery q(cnn_.Bd());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        ok = q.exec();
    }
    if (!ok)
        return Fallar(SqlConValores(sql, valores), TextoError(q.lastError()), ConexionPerdida(cnn_.Bd(), q.lastError()));
    if (filas) {
        filas->clear();
        while (q.next()) {
            QVariantList fila;
            for (int i = 0; i < q.record().count(); ++i)
                fila << q.value(i);
            filas->append(fila);
        }
    }
    return true;
}

bool TransaccionTrabajo::Confirmar()
{
    abierta_ = false;
    if (cnn_.CommitTrans())
        return true;
    const QSqlError error = cnn_.Bd().lastError();
    cnn_.RollbackTrans();
    return Fallar(QStringLiteral("COMMIT"), TextoError(error), ConexionPerdida(cnn_.Bd(), error));
}

bool TransaccionTrabajo::Fallar(const QString& paso, const QString& texto, bool bConexion)
{
    if (abierta_) {
        cnn_.RollbackTrans();
        abierta_ = false;
    }
    if (bConexion) {
        // The shared connection is gone: released, the server counted down, and
        // the work tried again once it answers.
        if (cnn_.EstaAbierta())
            ServidorPerdido(servidor_, texto);
        fallo_ = {ResultadoTrabajo::Reintentar, texto};
    } else {
        fallo_ = {ResultadoTrabajo::Fallido, texto + QStringLiteral(" - ") + paso};
    }
    return false;
}

} // namespace teskpos
