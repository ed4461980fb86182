#include "core/sentencias_locales.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace teskpos {

namespace {

// How many statements the desk's connection keeps prepared this way. Statements
// whose text carries values differ at every call: past this many the store is
// emptied so that they cannot pile up.
constexpr int kMaximoLocales = 256;

// The driver's own words for a failure, with SQLite's sentence and code, as the
// driver makes them.
QSqlError ErrorDelDriver(sqlite3* bd, const char* descripcion, QSqlError::ErrorType tipo, int codigo)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", descripcion),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(bd))), tipo, QString::number(codigo));
}

// A value the driver binds as SQL's NULL.
bool EsNulo(const QVariant& valor)
{
    if (valor.isNull())
        return true;
    switch (valor.userType()) {
    case QMetaType::QString: return static_cast<const QString*>(valor.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(valor.constData())->isNull();
    default: return false;
    }
}

// The kinds of value bound here as the driver binds them; any other is left to
// the driver (it writes dates and times in its own formats, and turns the rest
// into text its own way).
bool Vinculable(const QVariant& valor)
{
    if (!valor.isValid())
        return true;
    switch (valor.userType()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// Binds `valor` to the statement's `n`th placeholder, as the driver does. Text
// and binary data are bound in place: the caller's values outlive the run, and
// the bindings are cleared when it ends.
int Vincular(sqlite3_stmt* st, int n, const QVariant& valor)
{
    if (EsNulo(valor))
        return sqlite3_bind_null(st, n);
    switch (valor.userType()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(valor.constData());
        return sqlite3_bind_blob(st, n, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, n, valor.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, n, valor.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, n, valor.toLongLong());
    default: {
        const auto* texto = static_cast<const QString*>(valor.constData());
        return sqlite3_bind_text16(st, n, texto->unicode(), int(texto->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    }
}

// The current row, each column as the driver reads it.
QVariantList Fila(sqlite3_stmt* st)
{
    const int n = sqlite3_column_count(st);
    QVariantList fila;
    fila.reserve(n);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: fila.append(QVariant(qlonglong(sqlite3_column_int64(st, i)))); break;
        case SQLITE_FLOAT: fila.append(QVariant(sqlite3_column_double(st, i))); break;
        case SQLITE_NULL: fila.append(QVariant(QMetaType::fromType<QString>())); break;
        case SQLITE_BLOB:
            fila.append(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                            sqlite3_column_bytes(st, i))));
            break;
        default: {
            const auto* texto = static_cast<const QChar*>(sqlite3_column_text16(st, i));
            fila.append(QVariant(QString(texto, sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar)))));
            break;
        }
        }
    }
    return fila;
}

// The statement for `sql` as SQLite prepares it, or nullptr for one the driver
// runs: a second statement after it (the driver refuses it), no statement at all,
// or a placeholder other than a bare "?". SQLite's code when it cannot prepare it
// (SQLITE_OK otherwise).
int Preparar(sqlite3* bd, const QString& sql, sqlite3_stmt*& st)
{
    st = nullptr;
    const void* resto = nullptr;
    const int res =
        sqlite3_prepare16_v3(bd, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &st, &resto);
    if (res != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return res;
    }
    bool bPropia = st != nullptr;
    if (bPropia && resto) {
        const qsizetype consumidos = static_cast<const QChar*>(resto) - reinterpret_cast<const QChar*>(sql.utf16());
        bPropia = QStringView(sql).mid(consumidos).trimmed().isEmpty();
    }
    for (int i = 1; bPropia && i <= sqlite3_bind_parameter_count(st); ++i)
        bPropia = sqlite3_bind_parameter_name(st, i) == nullptr;
    if (!bPropia) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    return SQLITE_OK;
}

} // namespace

sqlite3* ConexionSqlite(const QSqlDatabase& bd)
{
    const QVariant manejador = bd.isOpen() && bd.driver() ? bd.driver()->handle() : QVariant();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(manejador.constData());
}

void SentenciasLocales::Vaciar()
{
    for (sqlite3_stmt* st : std::as_const(preparadas_))
        sqlite3_finalize(st);
    preparadas_.clear();
}

SentenciasLocales::Resultado SentenciasLocales::Ejecutar(sqlite3* bd, const QString& sql, const QVariantList& valores,
                                                       QStringList* columnas, std::vector<QVariantList>* filas)
{
    Resultado r;
    if (!bd)
        return r;
    if (bd != bd_) {
        Vaciar();
        bd_ = bd;
    }
    sqlite3_stmt* st = nullptr;
    const auto it = preparadas_.constFind(sql);
    if (it != preparadas_.constEnd()) {
        st = *it;
    } else {
        // One SQLite cannot prepare fails as the driver's preparing fails, and is
        // not kept: a table made since makes it valid at the next call.
        if (const int res = Preparar(bd, sql, st); res != SQLITE_OK) {
            r.bTomada = true;
            r.error = ErrorDelDriver(bd, "Unable to execute statement", QSqlError::StatementError, res);
            return r;
        }
        if (preparadas_.size() >= kMaximoLocales)
            Vaciar();
        preparadas_.insert(sql, st);
    }
    if (!st || sqlite3_bind_parameter_count(st) != valores.size())
        return r;
    for (const QVariant& valor : valores)
        if (!Vinculable(valor))
            return r;

    r.bTomada = true;
    for (int i = 0; i < valores.size(); ++i) {
        const int res = Vincular(st, i + 1, valores[i]);
        if (res != SQLITE_OK) {
            r.error = ErrorDelDriver(bd, "Unable to bind parameters", QSqlError::StatementError, res);
            // As the driver, which drops its statement then.
            preparadas_.remove(sql);
            sqlite3_finalize(st);
            return r;
        }
    }

    bool bColumnas = false;
    for (;;) {
        const int res = sqlite3_step(st);
        if (res == SQLITE_ROW || res == SQLITE_DONE) {
            if (columnas && !bColumnas) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    columnas->append(QString(reinterpret_cast<const QChar*>(sqlite3_column_name16(st, i)))
                                         .remove(QLatin1Char('"')));
            }
            bColumnas = true;
            if (res == SQLITE_ROW && filas) {
                filas->push_back(Fila(st));
                continue;
            }
            // Done, or a statement that is run and finished: read no further.
            sqlite3_reset(st);
            break;
        }
        // SQLite's sentence and code as the step gave them (a statement prepared
        // this way tells the exact failure there, as the reset would again).
        r.error = ErrorDelDriver(bd, "Unable to fetch row", QSqlError::ConnectionError, res);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return r;
    }
    sqlite3_clear_bindings(st);
    r.filasAfectadas = sqlite3_changes(bd);
    r.bHecha = true;
    return r;
}

} // namespace teskpos
