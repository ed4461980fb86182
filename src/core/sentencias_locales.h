#pragma once
// The statements the desk's file runs through SQLite's own prepared statements,
// under Qt's driver's connection: prepared once, then each run binds its values
// and steps, with nothing between the caller and SQLite but the conversion of the
// values.
//
// Qt's driver runs a prepared statement through its result machinery: each value
// is bound under a name it writes for the position, the rows go through a cache
// of values, the columns through a record. A recording of a sale runs a dozen
// statements, and that machinery is a good part of what it costs beyond its
// reads and writes. What a caller gets here is what the driver gives for the same
// statement: the same values bound (a null text is NULL, true is 1), the columns'
// values of the same kinds (whole numbers as LongLong, decimals as Double, text
// as QString, binary data as QByteArray, NULL as a null QString), the column
// names without their double quotes, the same rows affected (SQLite's count of
// the last change, whatever the statement), and on failure the same error: the
// driver's words, its kind, SQLite's sentence and its (extended) code.
//
// Only what converts exactly is taken: statements with "?" placeholders alone,
// as many values as placeholders, values of text, whole numbers, decimals, true
// or false and binary data (null or not). Anything else stays with the driver
// (bTomada false). A statement SQLite cannot prepare fails here as the driver's
// preparing fails (its words, SQLite's sentence and code), without being
// prepared a second time.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "core/sentencias_directas.h"

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;

class QSqlDatabase;

namespace teskpos {

// SQLite's connection under a connection of Qt's driver (nullptr for any other,
// or one that is not open).
sqlite3* ConexionSqlite(const QSqlDatabase& bd);

class SentenciasLocales {
public:
    using Resultado = SentenciasDirectas::Resultado;

    SentenciasLocales() = default;
    ~SentenciasLocales() { Vaciar(); }
    SentenciasLocales(const SentenciasLocales&) = delete;
    SentenciasLocales& operator=(const SentenciasLocales&) = delete;

    // Runs `sql` with `valores` on `bd` when it can be taken (see above), its
    // rows into `columnas` and `filas`. Without `filas` it stops at the first row,
    // as the driver's statement that is run and then finished does.
    Resultado Ejecutar(sqlite3* bd, const QString& sql, const QVariantList& valores, QStringList* columnas,
                       std::vector<QVariantList>* filas);

    // Finalises every statement: before the connection closes (a statement left
    // would keep it open), and when the store is full.
    void Vaciar();

private:
    sqlite3* bd_ = nullptr; // the connection the statements were prepared on
    // The statements by their text; nullptr: one the driver runs.
    QHash<QString, sqlite3_stmt*> preparadas_;
};

} // namespace teskpos
