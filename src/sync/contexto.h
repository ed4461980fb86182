#pragma once
// The context of a synchronisation run, which its steps share: its two
// connections, its desk, its progress window, its last-synchronisation moment and
// the customer lookups.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/clsDBAdmin.h"
#include "sync/buscador_clientes.h"

namespace teskpos {

class frmUpdt;

namespace sincro {

struct Contexto {
    clsConexion& servidor;
    clsConexion& local;
    QString sCaja;
    QString sAlmacen;
    // The moment the last finished synchronisation's download started from (the
    // back office's clock); invalid on the first one. Masters created or changed
    // after it are downloaded.
    QDateTime dMomentoSincro;
    // This run's moment on the back office's clock ("YYYY-MM-DD HH:MM:SS"), read
    // before its download; stored when the run finishes.
    QString sMomento;
    // The window the steps write into (the re-sending of a day writes without
    // showing it).
    frmUpdt* ventana = nullptr;
    BuscadorClientes clientes;
    // The Z1 header this run asked for and got (its new lines go up under it);
    // Null when it has none of its own.
    QVariant idZ1;
    // Local lines the back office refused because it holds other lines under their
    // ids (numbered again after the run's uploads: sync/identidad.h).
    QList<qint64> lineasEnConflicto{};
    QStringList textosConflicto{}; // their progress lines, said when they cannot be

    void Linea(const QString& texto) const;
    void Lineas(const QStringList& textos) const;
    void Barra(int incremento) const;
    void Refrescar() const;
};

} // namespace sincro
} // namespace teskpos
