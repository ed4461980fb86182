/*
 * Runs the same statement with the same values through clsDBAdmin and through Qt's SQLite driver,
 * on one connection, and requires equal results. The base fixture builds a small table in a
 * temporary file and supplies both ways of running, each returning a Lectura that can be compared.
 * Two parameterized suites cover reads and writes. The remaining tests follow state that outlives
 * a single statement: affected rows, locks, transactions, schema changes, and the number of
 * prepared statements up to closing and reopening the connection.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <sqlite3.h>

#include "core/clsDBAdmin.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/lectura_driver.h"

using namespace teskpos;

namespace {

// The desk's statements run through SQLite's own prepared statements: everything
// a caller reads must be what Qt's driver gives for the same statement and
// values, row by row and value by value (kind, nullness, value), the same rows
// affected, and on failure the same error.
class SentenciasLocalesBase : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ruta_ = dir_.filePath(QStringLiteral("caja.db"));
        // An empty file is a valid new database for SQLite, so creating it first gives AbrirBD a
        // file that exists. It is closed before the connection opens it.
        QFile f(ruta_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(admin_.AbrirBD(cnn_, CadenaConexionLocal(ruta_), true));
        // The three rows are chosen for the cases below. Row 1 has a value in each column, row 2
        // leaves its optional columns NULL, and row 3 has an empty text, an empty blob and text in
        // the untyped column. Rows 2 and 3 share the series B005. Changing a row changes the
        // expected counts of several tests.
        for (const char* sql :
             {"CREATE TABLE Prueba (nId INTEGER PRIMARY KEY, nMonto NUMERIC, nTasa REAL, cSerie TEXT NOT NULL,"
              " cNombre VARCHAR(40) UNIQUE, dFecha DATETIME, bDatos BLOB, xLibre)",
              "INSERT INTO Prueba VALUES (1, 1250.5, 3.742, 'F004', 'PEÑA ''EL'' LEÓN', '2026-12-16 09:41:07',"
              " x'0102', 7)",
              "INSERT INTO Prueba (nId, cSerie) VALUES (2, 'B005')",
              "INSERT INTO Prueba VALUES (3, -0.01, 0.5, 'B005', '', '2026-01-01', x'', 'siete')"})
            ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QString::fromUtf8(sql), true)) << sql;
    }

    using Lectura = prueba::LecturaDriver;

    // The same statement as the program ran it before, through the driver alone.
    Lectura PorElDriver(const QString& sql, const QVariantList& valores, bool bSentencia = false)
    {
        return prueba::PorElDriver(cnn_.Bd(), sql, valores, bSentencia);
    }

    Lectura PorElPrograma(const QString& sql, const QVariantList& valores)
    {
        return prueba::PorElPrograma(admin_, cnn_, sql, valores);
    }

    // Packs the outcome of EjecutarSentencia in the same form as a driver reading, so both can go
    // to IgualQueElDriver. It returns no rows, even for a SELECT.
    Lectura SentenciaDelPrograma(const QString& sql, const QVariantList& valores)
    {
        Lectura l;
        l.bOk = admin_.EjecutarSentencia(cnn_, sql, valores, false);
        // The last error is read only after a failure; a success gets an empty QSqlError, so an
        // error left by an earlier statement cannot enter the comparison.
        l.error = l.bOk ? QSqlError() : admin_.UltimoErrorBD();
        l.filasAfectadas = cnn_.FilasAfectadas();
        return l;
    }

    // SQLite's sentence whole: it is the same connection's.
    static void IgualQueElDriver(const Lectura& programa, const Lectura& driver)
    {
        prueba::IgualQueElDriver(programa, driver, prueba::Frase::Entera);
    }

    // Asks for the handle at each call instead of keeping it, since closing and reopening cnn_
    // gives a different one.
    sqlite3* Sqlite() { return ConexionSqlite(cnn_.Bd()); }

    // The statements SQLite holds prepared on the desk's connection.
    int Preparadas()
    {
        int n = 0;
        // Passing null yields the connection's first statement, and a null result ends the walk.
        // It counts statements whoever prepared them, so callers should compare with an earlier
        // count, not with zero.
        for (sqlite3_stmt* st = sqlite3_next_stmt(Sqlite(), nullptr); st; st = sqlite3_next_stmt(Sqlite(), st))
            ++n;
        return n;
    }

    // Declared first and so destroyed last: the directory is deleted only after cnn_ and admin_
    // are gone.
    QTemporaryDir dir_;
    QString ruta_;
    clsDBAdmin admin_;
    clsConexion cnn_;
};

struct CasoLocal {
    const char* nombre;
    const char* sql;
    // Bound by position, the first value to the first placeholder. The count may differ from the
    // placeholders' on purpose.
    QVariantList valores;
};

// Adds the parameter through WithParamInterface because the base is already a testing::Test; this
// lets the plain TEST_F tests use the same base fixture.
class LecturasLocales : public SentenciasLocalesBase, public testing::WithParamInterface<CasoLocal> {};

TEST_P(LecturasLocales, LeenLoMismoQueElDriver)
{
    const QString sql = QString::fromUtf8(GetParam().sql);
    // Twice: the first run prepares, the second only binds and steps.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        // Failing statements are compared too: a case passes when both sides fail alike, so an
        // invalid statement in the table is a valid case.
        IgualQueElDriver(PorElPrograma(sql, GetParam().valores), PorElDriver(sql, GetParam().valores));
    }
}

// Several values sit at the edge of a type: 4000000000 does not fit a signed 32-bit integer, and
// 18000000000000000000 does not fit a signed 64-bit one. The smallest qlonglong has no positive
// counterpart, so abs() fails while the statement runs, not when it is prepared. In
// desborde_en_la_segunda_fila row 1 gives abs(1) = 1 and the error comes at nId 2, after a row has
// already been read. Other cases give too few or too many values, or two statements in one text.
INSTANTIATE_TEST_SUITE_P(
    SentenciasLocales, LecturasLocales,
    testing::Values(
        CasoLocal{"cada_tipo", "SELECT * FROM Prueba WHERE nId >= ? ORDER BY nId", {1}},
        CasoLocal{"nulos_de_cada_tipo", "SELECT nMonto, nTasa, cNombre, dFecha, bDatos, xLibre FROM Prueba WHERE nId = ?",
                  {2}},
        CasoLocal{"texto_con_comillas_y_enes", "SELECT nId, cNombre FROM Prueba WHERE cNombre = ?",
                  {QStringLiteral("PEÑA 'EL' LEÓN")}},
        CasoLocal{"texto_nulo_es_null", "SELECT ? IS NULL AS nulo, typeof(?) AS tipo",
                  {QVariant(QString()), QVariant(QString())}},
        CasoLocal{"texto_vacio_no_es_null", "SELECT nId FROM Prueba WHERE cNombre = ?", {QStringLiteral("")}},
        CasoLocal{"nulos_sin_tipo_y_de_un_tipo", "SELECT typeof(?) AS a, typeof(?) AS b, typeof(?) AS c",
                  {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QByteArray>())}},
        CasoLocal{"cada_clase_de_valor", "SELECT ? AS a, typeof(?) AS b, ? AS c, typeof(?) AS d, ? AS e, ? AS f, ? AS g",
                  {true, false, 104, uint(4000000000u), qlonglong(9000000000LL), 3.742, QStringLiteral("F004")}},
        CasoLocal{"datos_binarios", "SELECT ? AS a, typeof(?) AS b, length(?) AS c, typeof(?) AS d",
                  {QByteArray("\x01\x00\x02", 3), QByteArray(""), QByteArray(""), QVariant(QByteArray())}},
        CasoLocal{"valores_que_convierte_el_driver", "SELECT ? AS a, ? AS b, ? AS c, ? AS d, typeof(?) AS e",
                  {QDate(2026, 12, 16), QDateTime(QDate(2026, 12, 16), QTime(9, 41, 7, 125)),
                   qulonglong(18000000000000000000ULL), 2.5f, QTime(9, 41)}},
        CasoLocal{"nombres_entre_comillas", "SELECT nId AS \"n\"\"x\", cSerie AS [serie], max(nTasa) FROM Prueba WHERE nId < ?",
                  {3}},
        CasoLocal{"sin_filas", "SELECT nId, nMonto FROM Prueba WHERE nId = ?", {99}},
        CasoLocal{"suma_y_maximo", "SELECT sum(nMonto) AS s, max(nId) AS m, total(nTasa) AS t FROM Prueba WHERE nId <> ?",
                  {0}},
        CasoLocal{"signo_en_un_texto", "SELECT '¿serie?' AS p, nId FROM Prueba WHERE cSerie = ? ORDER BY nId",
                  {QStringLiteral("B005")}},
        CasoLocal{"sin_valores", "SELECT count(*) AS n FROM Prueba", {}},
        CasoLocal{"marcador_con_nombre", "SELECT nId FROM Prueba WHERE nId = :id", {1}},
        CasoLocal{"marcador_numerado", "SELECT ?1 AS a, ?1 AS b", {7}},
        CasoLocal{"faltan_valores", "SELECT nId FROM Prueba WHERE nId = ? OR nId = ?", {1}},
        CasoLocal{"sobran_valores", "SELECT nId FROM Prueba WHERE nId = ?", {1, 2}},
        CasoLocal{"dos_sentencias", "SELECT 1; SELECT 2", {}},
        CasoLocal{"punto_y_coma_final", "SELECT nId FROM Prueba WHERE nId = ?;  ", {3}},
        CasoLocal{"sintaxis", "SELECT nId FRM Prueba WHERE nId = ?", {1}},
        CasoLocal{"columna_que_no_existe", "SELECT nNada FROM Prueba WHERE nId = ?", {1}},
        CasoLocal{"tabla_que_no_existe", "SELECT * FROM NoExiste WHERE nId = ?", {1}},
        CasoLocal{"desborde_al_leer", "SELECT abs(?) AS a", {std::numeric_limits<qlonglong>::min()}},
        CasoLocal{"desborde_en_la_segunda_fila",
                  "SELECT abs(CASE WHEN nId = 2 THEN ? ELSE nId END) FROM Prueba ORDER BY nId",
                  {std::numeric_limits<qlonglong>::min()}}),
    [](const testing::TestParamInfo<CasoLocal>& i) { return std::string(i.param.nombre); });

struct CasoEscritura {
    const char* nombre;
    const char* sql;
    QVariantList valores;
};

// Shares the base fixture in the same way as the reads, with a parameter type of its own.
class EscriturasLocales : public SentenciasLocalesBase, public testing::WithParamInterface<CasoEscritura> {};

// Each write in its own transaction, rolled back: the program's and the driver's
// start from the same rows.
TEST_P(EscriturasLocales, EscribenYFallanComoElDriver)
{
    const QString sql = QString::fromUtf8(GetParam().sql);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        ASSERT_TRUE(cnn_.BeginTrans());
        const Lectura programa = SentenciaDelPrograma(sql, GetParam().valores);
        // Must come before the driver's turn: without it, the alta case would insert nId 4 twice
        // and the driver would fail on a repeated key. It must succeed also after a statement that
        // failed.
        ASSERT_TRUE(cnn_.RollbackTrans());
        ASSERT_TRUE(cnn_.BeginTrans());
        const Lectura driver = PorElDriver(sql, GetParam().valores, true);
        ASSERT_TRUE(cnn_.RollbackTrans());
        IgualQueElDriver(programa, driver);
        EXPECT_EQ(programa.filasAfectadas, driver.filasAfectadas);
    }
}

// The expected outcomes depend on the fixture's rows: B005 matches rows 2 and 3, nId 99 matches
// none, nId 1 is already taken, and row 3 already holds the empty cNombre that unico_repetido
// inserts. In no_nulo, a null QString reaches the NOT NULL column cSerie as NULL.
INSTANTIATE_TEST_SUITE_P(
    SentenciasLocales, EscriturasLocales,
    testing::Values(
        CasoEscritura{"alta", "INSERT INTO Prueba (nId, nMonto, cSerie, cNombre) VALUES (?, ?, ?, ?)",
                      {4, 3.742, QStringLiteral("F004"), QStringLiteral("QUISPE")}},
        CasoEscritura{"cambio_de_dos_filas", "UPDATE Prueba SET nTasa = ? WHERE cSerie = ?", {0.18, QStringLiteral("B005")}},
        CasoEscritura{"cambio_de_ninguna", "UPDATE Prueba SET nTasa = ? WHERE nId = ?", {0.18, 99}},
        CasoEscritura{"baja", "DELETE FROM Prueba WHERE nId >= ?", {2}},
        CasoEscritura{"clave_repetida", "INSERT INTO Prueba (nId, cSerie) VALUES (?, ?)", {1, QStringLiteral("F004")}},
        CasoEscritura{"unico_repetido", "INSERT INTO Prueba (nId, cSerie, cNombre) VALUES (?, ?, ?)",
                      {5, QStringLiteral("F004"), QStringLiteral("")}},
        CasoEscritura{"no_nulo", "INSERT INTO Prueba (nId, cSerie) VALUES (?, ?)", {6, QVariant(QString())}},
        CasoEscritura{"lectura_tras_una_escritura", "SELECT nId FROM Prueba WHERE nId > ?", {0}},
        CasoEscritura{"sentencia_que_falla_al_preparar", "UPDATE NoExiste SET a = ?", {1}}),
    [](const testing::TestParamInfo<CasoEscritura>& i) { return std::string(i.param.nombre); });

TEST_F(SentenciasLocalesBase, LasFilasAfectadasSonLasDeLaUltimaEscrituraComoEnElDriver)
{
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("UPDATE Prueba SET nTasa = ? WHERE nId > ?"), {0.5, 1}, true));
    // nId > 1 matches rows 2 and 3.
    EXPECT_EQ(cnn_.FilasAfectadas(), 2);
    // A read leaves SQLite's count of the last change as it was.
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nId FROM Prueba WHERE nId = ?"), {1}, rs));
    // This SELECT matches three rows, so the 2 expected below can only be the count of the earlier
    // UPDATE, not the number of rows read.
    const Lectura programa = SentenciaDelPrograma(QStringLiteral("SELECT nId FROM Prueba WHERE nId > ?"), {0});
    const Lectura driver = PorElDriver(QStringLiteral("SELECT nId FROM Prueba WHERE nId > ?"), {0}, true);
    EXPECT_EQ(programa.filasAfectadas, 2);
    EXPECT_EQ(driver.filasAfectadas, 2);
}

TEST_F(SentenciasLocalesBase, UnaBaseBloqueadaSeDiceConLasPalabrasDelDriver)
{
    // Makes a blocked statement give up after about 20 ms, so the four blocked runs below stay
    // short.
    sqlite3_busy_timeout(Sqlite(), 20);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta_).constData(), &otra), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and a second
    // connection holds it until its ROLLBACK. The UPDATEs on cnn_ therefore fail for a reason
    // outside their own text and values.
    ASSERT_EQ(sqlite3_exec(otra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString sql = QStringLiteral("UPDATE Prueba SET nTasa = ? WHERE nId = ?");
    // The second round repeats the statement after it has already failed once, and must give the
    // same error.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const Lectura programa = SentenciaDelPrograma(sql, {0.5, 1});
        EXPECT_EQ(programa.error.databaseText(), QStringLiteral("database is locked"));
        const Lectura driver = PorElDriver(sql, {0.5, 1}, true);
        IgualQueElDriver(programa, driver);
        EXPECT_EQ(programa.filasAfectadas, driver.filasAfectadas);
    }
    sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otra);
    // The lock gone, the same statement runs.
    EXPECT_TRUE(admin_.EjecutarSentencia(cnn_, sql, {0.5, 1}, false));
    EXPECT_EQ(cnn_.FilasAfectadas(), 1);
}

TEST_F(SentenciasLocalesBase, UnaTransaccionQueNoPuedeEmpezarNiTerminarLoDiceComoAntes)
{
    ASSERT_TRUE(cnn_.BeginTrans());
    // SQLite does not nest transactions, so the second begin is refused and the first stays open.
    EXPECT_FALSE(cnn_.BeginTrans());
    const QSqlError error = cnn_.ErrorTransaccion();
    EXPECT_EQ(error.driverText(), QStringLiteral("Unable to begin transaction"));
    EXPECT_EQ(error.databaseText(), QStringLiteral("cannot start a transaction within a transaction"));
    EXPECT_EQ(error.type(), QSqlError::TransactionError);
    // 1 is SQLITE_ERROR, SQLite's generic error code.
    EXPECT_EQ(error.nativeErrorCode(), QStringLiteral("1"));
    // Succeeds only because the refused begin left the first transaction in place.
    ASSERT_TRUE(cnn_.RollbackTrans());

    // A commit with nothing begun (a transaction SQLite ended on its own).
    ASSERT_TRUE(cnn_.BeginTrans());
    // Goes straight to SQLite's handle, so the transaction ends without cnn_ taking part, and the
    // commit that follows finds none active.
    ASSERT_EQ(sqlite3_exec(Sqlite(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(cnn_.CommitTrans());
    EXPECT_EQ(cnn_.ErrorTransaccion().driverText(), QStringLiteral("Unable to commit transaction"));
    EXPECT_EQ(cnn_.ErrorTransaccion().databaseText(), QStringLiteral("cannot commit - no transaction is active"));
    EXPECT_EQ(cnn_.ErrorTransaccion().type(), QSqlError::TransactionError);
    // The result is not checked, as SQLite has no transaction left to roll back. The BeginTrans
    // below then has to work again.
    cnn_.RollbackTrans();

    // And a transaction that commits keeps its rows.
    ASSERT_TRUE(cnn_.BeginTrans());
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("DELETE FROM Prueba WHERE nId = ?"), {3}, true));
    ASSERT_TRUE(cnn_.CommitTrans());
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT count(*) AS n FROM Prueba"), rs));
    // Three rows in the fixture less the deleted one.
    EXPECT_EQ(rs[QStringLiteral("n")].toInt(), 2);
}

TEST_F(SentenciasLocalesBase, UnaTablaHechaDespuesDeUnFalloSeLeeYUnaColumnaNuevaSeVe)
{
    // The text stays the same through the whole test, so anything remembered about it from an
    // earlier run would show in a later one.
    const QString sql = QStringLiteral("SELECT * FROM Nueva WHERE nId = ?");
    // The table does not exist yet: both sides must fail alike, and the failure must not stick to
    // the text once the table is created.
    IgualQueElDriver(PorElPrograma(sql, {1}), PorElDriver(sql, {1}));
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("CREATE TABLE Nueva (nId INTEGER, cTexto TEXT)"), true));
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("INSERT INTO Nueva VALUES (?, ?)"),
                                         {1, QStringLiteral("uno")}, true));
    Lectura l = PorElPrograma(sql, {1});
    ASSERT_TRUE(l.bOk) << l.error.text().toStdString();
    EXPECT_EQ(l.columnas, QStringList({QStringLiteral("nId"), QStringLiteral("cTexto")}));
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("ALTER TABLE Nueva ADD COLUMN nMonto NUMERIC"), true));
    // The statement already ran with two columns; after the ALTER TABLE, SELECT * must report
    // three, so neither the old column list nor its size may be reused.
    l = PorElPrograma(sql, {1});
    IgualQueElDriver(l, PorElDriver(sql, {1}));
    EXPECT_EQ(l.columnas.size(), 3);
}

TEST_F(SentenciasLocalesBase, LaConexionGuardaPocasSentenciasYSeCierraDelTodo)
{
    // Taken as a baseline, because the fixture's own statements may still be held at this point.
    const int antes = Preparadas();
    // Texts that carry their values differ at every call.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(admin_.EjecutarSentencia(
            cnn_, QStringLiteral("UPDATE Prueba SET nTasa = %1 WHERE nId = ?").arg(i), {1}, true));
    // The loop sends 600 different texts. If each stayed prepared, the difference would be about
    // 600, so passing means that older ones are released along the way.
    EXPECT_LE(Preparadas() - antes, 256);
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nTasa FROM Prueba WHERE nId = ?"), {1}, rs));
    // The last turn of the loop has i = 599, so this also shows that the final UPDATE took effect.
    EXPECT_EQ(rs[QStringLiteral("nTasa")].toDouble(), 599.0);

    // Every statement is released with the connection: SQLite closes the file,
    // which folds its log back in and removes it.
    ASSERT_TRUE(QFile::exists(ruta_ + QStringLiteral("-wal")));
    admin_.CerrarBD(cnn_);
    EXPECT_FALSE(QFile::exists(ruta_ + QStringLiteral("-wal")));

    // Opened again, the connection prepares anew.
    ASSERT_TRUE(admin_.AbrirBD(cnn_, CadenaConexionLocal(ruta_), true));
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nTasa FROM Prueba WHERE nId = ?"), {1}, rs));
    // Read after the log was removed, so the value must have reached the database file itself.
    EXPECT_EQ(rs[QStringLiteral("nTasa")].toDouble(), 599.0);
}

} // namespace
