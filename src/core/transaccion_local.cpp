/*
 * Two scope guards over the shared local connection (CnnLocal). TransaccionLocal tracks in
 * abierta_ whether it owes a rollback: a successful start sets it, and Confirmar or Deshacer
 * clears it, so the destructor acts only on a transaction left open. SinEsperarAlDisco lowers
 * SQLite's synchronous level through the raw handle and puts it back when destroyed.
 */
#include "core/transaccion_local.h"

#include <QSqlError>
#include <sqlite3.h>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/utilidades.h"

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
    MsgInfo(QStringLiteral("No se pudo iniciar la ") + operacion_ + QStringLiteral(": ") + CnnLocal().ErrorTransaccion().text());
    return false;
}

// abierta_ is set only for Iniciada; with CajaCerrada nothing is left for the destructor to roll
// back.
bool TransaccionLocal::IniciarEnTurno(const QString& sTurno)
{
    switch (IniciarGrabacion(sTurno)) {
    case InicioGrabacion::Iniciada: abierta_ = true; return true;
    case InicioGrabacion::CajaCerrada: return false;
    case InicioGrabacion::Fallo: break;
    }
    MsgInfo(QStringLiteral("No se pudo iniciar la ") + operacion_ + QStringLiteral(": ") + CnnLocal().ErrorTransaccion().text());
    return false;
}

void TransaccionLocal::Deshacer()
{
    if (abierta_)
        CnnLocal().RollbackTrans();
    abierta_ = false;
}

bool TransaccionLocal::Confirmar()
{
    if (!abierta_)
        return false;
    // Cleared before the commit because both outcomes end the transaction here; otherwise the
    // destructor would roll back again.
    abierta_ = false;
    if (CnnLocal().CommitTrans())
        return true;
    MsgInfo(QStringLiteral("No se pudo completar la ") + operacion_ + QStringLiteral(": ") + CnnLocal().ErrorTransaccion().text());
    CnnLocal().RollbackTrans();
    return false;
}

sqlite3* ManejadorLocal(clsConexion& local)
{
    return local.EstaAbierta() && local.EsLocal() ? ConexionSqlite(local.Bd()) : nullptr;
}

// SQLite refuses to change this level inside a transaction, so create and destroy the guard with
// none open. Nested guards work: the outer one reads 2 (FULL) and sets 1; the inner one reads 1,
// keeps nivel_ at -1 and restores nothing; the outer one then writes 2 back.
SinEsperarAlDisco::SinEsperarAlDisco(clsConexion& local)
    : local_(local)
{
    sqlite3* db = ManejadorLocal(local_);
    if (!db)
        return;
    int nivel = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA synchronous", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        nivel = sqlite3_column_int(st, 0);
    // Also reached when the prepare failed: finalizing a null statement does nothing, and nivel
    // stays -1, so the level is left alone.
    sqlite3_finalize(st);
    // NORMAL: in WAL mode a commit is written to the log, which is synced at the
    // next checkpoint or at the next commit that waits for the disk.
    if (nivel > 1 && sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK)
        nivel_ = nivel;
}

SinEsperarAlDisco::~SinEsperarAlDisco()
{
    // The handle is looked up again because the connection may have closed since the constructor
    // ran.
    sqlite3* db = nivel_ > 1 ? ManejadorLocal(local_) : nullptr;
    if (!db)
        return;
    const QByteArray pragma = "PRAGMA synchronous = " + QByteArray::number(nivel_);
    if (sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        GrabarLog(QStringLiteral("No se pudo restablecer la espera al disco de la base local: ")
                  + QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace teskpos
