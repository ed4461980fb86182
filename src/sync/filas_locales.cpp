/*
 * Reads and writes the local SQLite database through its own prepared statements, so that one
 * statement serves many rows. Inserting and reading share the same binding of values, which keeps
 * Null, empty text, numbers and moments distinct. A bulk insert reports success row by row and
 * goes on after a bad one, while a read gives the whole result or nothing.
 */
#include "sync/filas_locales.h"

#include <cstring>
#include <memory>
#include <sqlite3.h>

#include "core/dialogos.h"
#include "core/transaccion_local.h"
#include "core/utilidades.h"

namespace teskpos::sincro {

namespace {

// A value bound to the `i`-th "?" (from 1) the way the data-access layer binds it.
int Enlazar(sqlite3_stmt* st, int i, const QVariant& v)
{
    // An invalid value and a null one are both stored as Null.
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QString: {
        // A null text is Null, an empty one is a text.
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isNull())
            return sqlite3_bind_null(st, i);
        // The length is in bytes, two per UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes
        // SQLite take its own copy, so the text need not last until the statement runs.
        return sqlite3_bind_text16(st, i, t.utf16(), static_cast<int>(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        if (v.toDate().isNull())
            return sqlite3_bind_null(st, i);
        // A valid date goes on to the common ending and is bound as its text.
        break;
    case QMetaType::QDateTime: {
        if (v.toDateTime().isNull())
            return sqlite3_bind_null(st, i);
        const QString t = v.toDateTime().toString(Qt::ISODateWithMs);
        // `t` ends with this block, before the statement runs, so SQLite must copy it.
        return sqlite3_bind_text16(st, i, t.utf16(), static_cast<int>(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    const QString t = v.toString();
    return sqlite3_bind_text16(st, i, t.utf16(), static_cast<int>(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

} // namespace

InsercionLocal::InsercionLocal(clsConexion& local, const QString& sql)
{
    sqlite3* db = ManejadorLocal(local);
    if (!db)
        return;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st_, nullptr) != SQLITE_OK) {
        GrabarLog(QStringLiteral("No se pudo preparar: ") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" - ") + sql);
        // st_ is left null, and Insertar then answers false for each row.
        sqlite3_finalize(st_);
        st_ = nullptr;
    }
}

InsercionLocal::~InsercionLocal()
{
    // Finalizing a null statement does nothing, so a failed preparation needs no case of its own.
    sqlite3_finalize(st_);
}

bool InsercionLocal::Insertar(const QVariantList& valores)
{
    if (!st_)
        return false;
    // The count must match exactly: SQLite would take a mark without a value as Null and store an
    // incomplete row without an error.
    bool hecha = valores.size() == sqlite3_bind_parameter_count(st_);
    for (int i = 0; hecha && i < valores.size(); ++i)
        hecha = Enlazar(st_, i + 1, valores[i]) == SQLITE_OK;
    hecha = hecha && sqlite3_step(st_) == SQLITE_DONE;
    // Done after a failure too: a statement that has run takes no new bindings until it is reset.
    // Its result is not needed, as `hecha` already holds the outcome of the step.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    return hecha;
}

// No value at all means the statement could not be prepared; otherwise there is one flag per row,
// in row order. No transaction is opened here, so rows already inserted stay when a later one
// fails, unless the caller undoes them.
std::optional<std::vector<bool>> InsertarFilasLocales(clsConexion& local, const QString& sql, size_t filas,
                                                      const std::function<void(size_t fila, QVariantList& valores)>& valoresDe)
{
    InsercionLocal insercion(local, sql);
    if (!insercion.Preparada())
        return std::nullopt;
    std::vector<bool> hechas(filas, false);
    QVariantList valores;
    for (size_t f = 0; f < filas; ++f) {
        // The list is reused between rows and handed over empty, so `valoresDe` has to add the
        // full set of values for its row.
        valores.clear();
        valoresDe(f, valores);
        hechas[f] = insercion.Insertar(valores);
    }
    return hechas;
}

std::optional<std::vector<FilaOperacion>> LeerFilasOperacion(clsConexion& local, const QString& sql, const QVariantList& valores,
                                                             size_t previstas)
{
    const auto fallo = [&](const QString& motivo) -> std::optional<std::vector<FilaOperacion>> {
        MsgInfo(motivo + QStringLiteral(" - ") + SqlConValores(sql, valores));
        return std::nullopt;
    };
    sqlite3* db = ManejadorLocal(local);
    if (!db)
        return fallo(QStringLiteral("La base de datos local no está abierta"));
    sqlite3_stmt* st = nullptr;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK)
        return fallo(QString::fromUtf8(sqlite3_errmsg(db)));
    // Finalizes the statement on every return below. The failed preparation above returns before
    // it, with no statement to release.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
    for (int i = 0; i < valores.size(); ++i)
        if (Enlazar(st, i + 1, valores[i]) != SQLITE_OK)
            return fallo(QString::fromUtf8(sqlite3_errmsg(db)));
    // Columns are read by index into a row of fixed size, so a query with another number of
    // columns is refused before the first step.
    if (sqlite3_column_count(st) != ColumnaLocal::kNumero)
        return fallo(QStringLiteral("La consulta no da las columnas de una línea"));
    std::vector<FilaOperacion> filas;
    filas.reserve(previstas);
    // A text the column held on the row before is shared, not made again (the
    // lines of a period repeat their user, warehouse, turn, document and moment).
    std::array<QByteArray, ColumnaLocal::kNumero> previo;
    int r = SQLITE_ROW;
    while ((r = sqlite3_step(st)) == SQLITE_ROW) {
        FilaOperacion& f = filas.emplace_back();
        // Taken after the new row is added, because growing the vector may move the rows; it holds
        // for this turn of the loop only.
        const FilaOperacion* anterior = filas.size() > 1 ? &filas[filas.size() - 2] : nullptr;
        for (int c = 0; c < ColumnaLocal::kNumero; ++c) {
            // The type is that of the stored value, not of the column's declaration, so it may
            // change from row to row. A Null leaves the cell as an invalid QVariant.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                f[c] = QVariant(static_cast<qint64>(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                f[c] = QVariant(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                break;
            default: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int n = sqlite3_column_bytes(st, c);
                // `previo` keeps the column's last text even across rows without one, so the cell
                // above must be a text as well. With "A", Null, "A", the third row matches
                // `previo` but has a Null above it, and makes its text anew.
                if (anterior && (*anterior)[c].metaType().id() == QMetaType::QString && previo[c].size() == n
                    && std::memcmp(previo[c].constData(), t, static_cast<size_t>(n)) == 0) {
                    f[c] = (*anterior)[c];
                } else {
                    previo[c] = QByteArray(t, n);
                    f[c] = QVariant(QString::fromUtf8(t, n));
                }
            }
            }
        }
    }
    // The loop also ends on an error. The rows read so far are then dropped, so that a partial
    // result is not taken for the whole; a query without matches gives an empty list instead.
    if (r != SQLITE_DONE)
        return fallo(QString::fromUtf8(sqlite3_errmsg(db)));
    return filas;
}

} // namespace teskpos::sincro
