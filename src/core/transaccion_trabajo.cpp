#include "core/transaccion_trabajo.h"

#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/estado.h"

namespace teskpos {

namespace {

QString TextoError(const QSqlError& error)
{
    const QString texto = error.databaseText().trimmed();
    return texto.isEmpty() ? error.text().trimmed() : texto;
}

// A failure the server reported itself carries its SQL state; anything else is a
// connection that may be gone, which a trivial query tells (within the bound, as
// every statement on a server).
bool ConexionPerdida(clsConexion& cnn, const QSqlError& error)
{
    if (!cnn.EstaAbierta())
        return true;
    if (!error.nativeErrorCode().isEmpty())
        return false;
    clsRecordset rs;
    return !DBAdmin().EjecutarConsulta(cnn, QStringLiteral("select 1"), {}, rs, false) && !cnn.EstaAbierta();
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
    if (!abierta_) {
        const QSqlError error = cnn_.EstaAbierta() ? cnn_.ErrorTransaccion() : QSqlError();
        return Fallar(QStringLiteral("BEGIN"), TextoError(error), ConexionPerdida(cnn_, error));
    }
    return true;
}

// Every statement goes through the data layer, within the statement bound
// (limite_servidor.h): a server that hangs costs one bounded wait, and a cut
// connection is released and its watcher told.
bool TransaccionTrabajo::Ejecutar(const QString& sql, const QVariantList& valores, QList<QVariantList>* filas)
{
    clsRecordset rs;
    clsDBAdmin& db = DBAdmin();
    if (!db.EjecutarConsulta(cnn_, sql, valores, rs, false))
        return Fallar(SqlConValores(sql, valores), db.UltimoMotivo(), !cnn_.EstaAbierta());
    if (filas) {
        filas->clear();
        for (int f = 0; f < rs.RecordCount(); ++f) {
            QVariantList fila;
            for (int i = 0; i < rs.ColumnCount(); ++i)
                fila << rs.Valor(f, i);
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
    const QSqlError error = cnn_.EstaAbierta() ? cnn_.ErrorTransaccion() : QSqlError();
    const bool perdida = ConexionPerdida(cnn_, error);
    cnn_.RollbackTrans();
    return Fallar(QStringLiteral("COMMIT"), TextoError(error), perdida);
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
        const QString motivo = texto.isEmpty() ? MotivoServidor(servidor_) : texto;
        if (cnn_.EstaAbierta())
            ServidorPerdido(servidor_, motivo);
        fallo_ = {ResultadoTrabajo::Reintentar, motivo};
    } else {
        fallo_ = {ResultadoTrabajo::Fallido, texto + QStringLiteral(" - ") + paso};
    }
    return false;
}

} // namespace teskpos
