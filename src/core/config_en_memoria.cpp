#include "core/config_en_memoria.h"

#include <QHash>
#include <QFile>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/sentencias_locales.h"

namespace teskpos {

namespace {

// What a stat tells of a file: a change of its contents moves its modification
// time or its size, a file put in its place has another inode. Nanoseconds where
// the file system keeps them. All zero for a file that is not there.
struct SelloArchivo {
    qint64 tamano = 0;
    qint64 modificado = 0;
    qint64 cambiado = 0;
    quint64 inodo = 0;
    bool operator==(const SelloArchivo&) const = default;
};

SelloArchivo SelloDe(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim), quint64(st.st_ino)};
}

// A value as it was read: the changes to Configuracion and the file's stamp then.
struct ValorLeido {
    QString valor;
    quint64 cambios = 0;
    SelloArchivo archivo;
};

// What is kept for one local connection.
struct Memoria {
    Memoria() = default;
    Memoria(const Memoria&) = delete;
    Memoria& operator=(const Memoria&) = delete;
    // Released before its connection closes (a statement left would keep the
    // connection from closing).
    ~Memoria() { sqlite3_finalize(consultaVersion); }

    sqlite3* bd = nullptr;
    sqlite3_stmt* consultaVersion = nullptr; // PRAGMA data_version, prepared once
    qint64 versionDatos = -1;         // the file's version when last looked at
    quint64 cambiosConfiguracion = 0; // changes to Configuracion seen so far
    quint64 cambiosCabecera = 0;
    QHash<QString, ValorLeido> valores;  // key -> value as read
    bool bCabecera = false;
    quint64 cabeceraLeida = 0;
    QStringList cabecera;
};

// The watched connections, by connection name (never destroyed: connections are
// released until the very end of the program).
QHash<QString, std::shared_ptr<Memoria>>& Memorias()
{
    static auto* m = new QHash<QString, std::shared_ptr<Memoria>>;
    return *m;
}

// Called by the watching triggers for every row changed: 1 in Configuracion, 2 in
// Cabecera_Impresion.
void AlCambiarFila(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    auto* m = static_cast<Memoria*>(sqlite3_user_data(contexto));
    if (sqlite3_value_int(argumentos[0]) == 1)
        ++m->cambiosConfiguracion;
    else
        ++m->cambiosCabecera;
    sqlite3_result_null(contexto);
}

// Triggers of this connection alone (TEMP: nothing is written into the file) that
// count every insert, update and delete of the two tables of settings, whatever
// statement makes it.
const char* const kVigilancia =
    "BEGIN;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cfg_i AFTER INSERT ON main.Configuracion"
    " BEGIN SELECT teskpos_ajustes_cambiados(1); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cfg_u AFTER UPDATE ON main.Configuracion"
    " BEGIN SELECT teskpos_ajustes_cambiados(1); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cfg_d AFTER DELETE ON main.Configuracion"
    " BEGIN SELECT teskpos_ajustes_cambiados(1); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cab_i AFTER INSERT ON main.Cabecera_Impresion"
    " BEGIN SELECT teskpos_ajustes_cambiados(2); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cab_u AFTER UPDATE ON main.Cabecera_Impresion"
    " BEGIN SELECT teskpos_ajustes_cambiados(2); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS teskpos_cab_d AFTER DELETE ON main.Cabecera_Impresion"
    " BEGIN SELECT teskpos_ajustes_cambiados(2); END;"
    "COMMIT;";

// The file's version as the connection sees it (PRAGMA data_version): it moves
// when another connection or program commits a change to the file, never with the
// connection's own changes (the triggers count those). -1 when it cannot be read.
// The statement is reset at once: it holds no read transaction between reads.
qint64 VersionDatos(Memoria& m)
{
    if (!m.consultaVersion
        && sqlite3_prepare_v3(m.bd, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m.consultaVersion, nullptr)
               != SQLITE_OK) {
        sqlite3_finalize(m.consultaVersion);
        m.consultaVersion = nullptr;
        return -1;
    }
    const qint64 version =
        sqlite3_step(m.consultaVersion) == SQLITE_ROW ? sqlite3_column_int64(m.consultaVersion, 0) : -1;
    sqlite3_reset(m.consultaVersion);
    return version;
}

// The memory of the current local connection, or nullptr when it is not watched
// (then nothing is kept). A change committed to the file by another connection
// since the last look (sqlite3, another program) may have touched the settings:
// everything is read again.
Memoria* MemoriaActual()
{
    clsConexion& local = CnnLocal();
    if (!local.EstaAbierta())
        return nullptr;
    const auto it = Memorias().constFind(local.Bd().connectionName());
    if (it == Memorias().constEnd())
        return nullptr;
    Memoria* m = it->get();
    const qint64 version = VersionDatos(*m);
    if (version < 0 || version != m->versionDatos) {
        ++m->cambiosConfiguracion;
        ++m->cambiosCabecera;
        m->versionDatos = version;
    }
    return m;
}

} // namespace

void VigilarAjustesLocales(const QSqlDatabase& bd)
{
    sqlite3* sqlite = ConexionSqlite(bd);
    if (!sqlite || !sqlite3_get_autocommit(sqlite))
        return;
    auto m = std::make_shared<Memoria>();
    m->bd = sqlite;
    if (sqlite3_create_function_v2(sqlite, "teskpos_ajustes_cambiados", 1, SQLITE_UTF8, m.get(), AlCambiarFila, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        return;
    if (sqlite3_exec(sqlite, kVigilancia, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A file without those tables (one being made): not watched.
        if (!sqlite3_get_autocommit(sqlite))
            sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    Memorias().insert(bd.connectionName(), std::move(m));
}

void DejarDeVigilarAjustes(const QString& conexion)
{
    Memorias().remove(conexion);
}

QString LeerConfigEnMemoria(const QString& seccion, const QString& clave, const QString& archivo)
{
    Memoria* m = MemoriaActual();
    if (!m)
        return LeerConfig(seccion, clave, archivo);
    const QString llave = seccion.toUpper() + QLatin1Char('/') + clave.toUpper() + QLatin1Char('/') + archivo;
    const SelloArchivo sello = SelloDe(archivo);
    const auto it = m->valores.constFind(llave);
    if (it != m->valores.constEnd() && it->cambios == m->cambiosConfiguracion && it->archivo == sello)
        return it->valor;
    const QString valor = LeerConfig(seccion, clave, archivo);
    // The changes are taken after the read (a value LeerConfig copied from the file
    // is a change), the file's stamp before it (an edit made while it read is seen
    // by the next read, and so is LeerConfig's own writing of the file, once).
    m->valores.insert(llave, {valor, m->cambiosConfiguracion, sello});
    return valor;
}

QStringList CabeceraEnMemoria()
{
    Memoria* m = MemoriaActual();
    if (!m) {
        CargarCabeceraImpresion();
        return LineasCabecera();
    }
    if (!m->bCabecera || m->cabeceraLeida != m->cambiosCabecera) {
        CargarCabeceraImpresion();
        m->cabecera = LineasCabecera();
        m->cabeceraLeida = m->cambiosCabecera;
        m->bCabecera = true;
    }
    return m->cabecera;
}

} // namespace teskpos
