#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include "core/clsDBAdmin.h"
#include "support/dialogos_prueba.h"
#include "support/lectura_driver.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// Statements with values reach the back office through the client library's own
// prepared statements: everything a caller reads must be what Qt's driver gives
// for the same statement and values, row by row and value by value (kind,
// nullness, value), and on failure the same error.
class SentenciasDirectasServidor : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        ASSERT_TRUE(admin_.AbrirBD(cnn_, prueba::CadenaServidor(base_), true));
        for (const char* sql :
             {"CREATE TABLE Prueba (nId int PRIMARY KEY, nGrande bigint, nCorto smallint, nMonto numeric(12,2),"
              " nTasa float8, bActivo boolean, cSerie char(4), cNombre varchar(40), tNota text, dFecha date,"
              " tMomento timestamp, bDatos bytea)",
              "INSERT INTO Prueba VALUES (1, 9000000000, 7, 1250.50, 3.742, true, 'F004', 'PEÑA ''EL'' LEÓN', 'nota',"
              " '2026-12-16', '2026-12-16 09:41:07.125', '\\x0102')",
              "INSERT INTO Prueba (nId) VALUES (2)",
              "INSERT INTO Prueba VALUES (3, -5, -1, -0.01, 0.5, false, 'B005', '', '', '2026-01-01',"
              " '2026-01-01 00:00:00', '\\x')"})
            ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QString::fromUtf8(sql), true)) << sql;
    }
    void TearDown() override
    {
        admin_.CerrarBD(cnn_);
        prueba::BorrarBaseDatos(base_);
    }

    using Lectura = prueba::LecturaDriver;

    // The same statement as the program ran it before, through the driver alone.
    Lectura PorElDriver(const QString& sql, const QVariantList& valores)
    {
        return prueba::PorElDriver(cnn_.Bd(), sql, valores);
    }

    Lectura PorElPrograma(const QString& sql, const QVariantList& valores)
    {
        return prueba::PorElPrograma(admin_, cnn_, sql, valores);
    }

    // The server's sentence is compared up to its first line: what follows it
    // points into the text the server was sent, which differs (the driver's
    // begins "PREPARE name AS" or "EXECUTE name (values)").
    static void IgualQueElDriver(const Lectura& programa, const Lectura& driver, bool bMismaFrase = true)
    {
        prueba::IgualQueElDriver(programa, driver,
                                 bMismaFrase ? prueba::Frase::PrimeraLinea : prueba::Frase::Ninguna);
    }

    // The statements this connection has prepared under the program's own names.
    QStringList PreparadasDirectas()
    {
        QSqlQuery q(cnn_.Bd());
        q.exec(QStringLiteral("SELECT statement FROM pg_prepared_statements WHERE name LIKE 'teskpos\\_%' ORDER BY 1"));
        QStringList lista;
        while (q.next())
            lista << q.value(0).toString();
        return lista;
    }

    QString base_;
    clsDBAdmin admin_;
    clsConexion cnn_;
};

struct CasoLectura {
    const char* nombre;
    const char* sql;
    QVariantList valores;
};

class LecturasDirectas : public SentenciasDirectasServidor, public testing::WithParamInterface<CasoLectura> {};

TEST_P(LecturasDirectas, LeenLoMismoQueElDriver)
{
    const QString sql = QString::fromUtf8(GetParam().sql);
    // Twice: the first run prepares, the second only sends the values.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        IgualQueElDriver(PorElPrograma(sql, GetParam().valores), PorElDriver(sql, GetParam().valores));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SentenciasDirectas, LecturasDirectas,
    testing::Values(
        CasoLectura{"cada_tipo", "SELECT nId, nGrande, nCorto, nMonto, nTasa, bActivo, cSerie, cNombre, tNota"
                                 " FROM Prueba WHERE nId >= ? ORDER BY nId",
                    {1}},
        CasoLectura{"nulos_de_cada_tipo", "SELECT nGrande, nCorto, nMonto, nTasa, bActivo, cSerie, cNombre, tNota"
                                          " FROM Prueba WHERE nId = ?",
                    {2}},
        CasoLectura{"texto_para_un_numero", "SELECT nId, nMonto FROM Prueba WHERE nMonto = ?", {QStringLiteral("1250.50")}},
        CasoLectura{"decimal_para_un_numero", "SELECT nId FROM Prueba WHERE nTasa = ? OR nMonto = ?", {3.742, -0.01}},
        CasoLectura{"decimal_para_un_entero", "SELECT nId FROM Prueba WHERE nId = ? OR nGrande = ? OR nCorto = ? ORDER BY nId",
                    {0.6, -4.5, 6.5}},
        CasoLectura{"texto_con_comillas_y_enes", "SELECT nId, cNombre FROM Prueba WHERE cNombre = ?",
                    {QStringLiteral("PEÑA 'EL' LEÓN")}},
        CasoLectura{"texto_nulo_es_null",
                    "SELECT nId FROM Prueba WHERE cNombre IS NOT DISTINCT FROM CAST(? AS varchar) ORDER BY nId",
                    {QVariant(QString())}},
        CasoLectura{"texto_vacio_no_es_null", "SELECT nId FROM Prueba WHERE cNombre = ?", {QStringLiteral("")}},
        CasoLectura{"verdadero_y_falso", "SELECT nId FROM Prueba WHERE bActivo = ? OR bActivo = ? ORDER BY 1",
                    {true, false}},
        CasoLectura{"ecos_sin_tipo", "SELECT ? AS a, ? AS b, ? AS c, ? AS d", {QStringLiteral("F004"), 104, 12.5, true}},
        CasoLectura{"numero_a_texto", "SELECT CAST(? AS text) AS t, CAST(? AS varchar) AS u", {12.5, qlonglong(9000000000LL)}},
        CasoLectura{"signo_en_un_texto", "SELECT '¿serie?' AS p, nId FROM Prueba WHERE cSerie = ?", {QStringLiteral("B005")}},
        CasoLectura{"sin_filas", "SELECT nId, nMonto FROM Prueba WHERE nId = ?", {99}},
        CasoLectura{"suma_y_maximo", "SELECT sum(nMonto) AS s, max(nGrande) AS g, max(nCorto) AS c FROM Prueba WHERE nId <> ?",
                    {0}},
        CasoLectura{"filas_con_fechas", "SELECT nId, dFecha, tMomento, bDatos FROM Prueba WHERE nId >= ? ORDER BY nId", {1}},
        CasoLectura{"valor_fecha", "SELECT nId FROM Prueba WHERE dFecha = ?", {QDate(2026, 12, 16)}},
        CasoLectura{"decimal_con_exponente", "SELECT CAST(? AS text) AS t", {0.00001}},
        CasoLectura{"sintaxis", "SELECT nId FRM Prueba WHERE nId = ?", {1}},
        CasoLectura{"columna_que_no_existe", "SELECT nNada FROM Prueba WHERE nId = ?", {1}},
        CasoLectura{"valor_invalido", "SELECT nId FROM Prueba WHERE nId = ?", {QStringLiteral("F004")}},
        CasoLectura{"division_por_cero", "SELECT nId / ? FROM Prueba", {0}}),
    [](const testing::TestParamInfo<CasoLectura>& i) { return std::string(i.param.nombre); });

TEST_F(SentenciasDirectasServidor, LasSentenciasConValoresVanPreparadasPorElProgramaYLasDeFechasPorElDriver)
{
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nMonto FROM Prueba WHERE nId = ?"), {1}, rs));
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT dFecha FROM Prueba WHERE nId = ?"), {1}, rs));
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("UPDATE Prueba SET tNota = ? WHERE nId = ?"),
                                         {QStringLiteral("otra"), 3}, true));
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nMonto FROM Prueba WHERE nId = ?"), {3}, rs));
    // Each prepared once; the date's too, described there, then left to the driver.
    EXPECT_EQ(PreparadasDirectas(), QStringList({QStringLiteral("SELECT dFecha FROM Prueba WHERE nId = $1"),
                                                 QStringLiteral("SELECT nMonto FROM Prueba WHERE nId = $1"),
                                                 QStringLiteral("UPDATE Prueba SET tNota = $1 WHERE nId = $2")}));
    EXPECT_EQ(rs.Campo(0).toDouble(), -0.01);
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT dFecha FROM Prueba WHERE nId = ?"), {3}, rs));
    EXPECT_EQ(rs.Campo(0), QVariant(QDate(2026, 1, 1)));
}

TEST_F(SentenciasDirectasServidor, LasEscriturasCuentanSusFilasYFallanComoConElDriver)
{
    struct Caso {
        const char* sql;
        QVariantList valores;
        // The server words it otherwise: the value reaches the column's type as a
        // text, where the driver's literal goes through a cast (the same state).
        bool bMismaFrase = true;
    };
    const Caso casos[] = {
        {"UPDATE Prueba SET nMonto = nMonto + ? WHERE nId >= ?", {QStringLiteral("0.10"), 2}},
        {"UPDATE Prueba SET tNota = ? WHERE nId = ?", {QStringLiteral("nada"), 99}},
        {"DELETE FROM Prueba WHERE nId = ? AND cSerie = ?", {3, QStringLiteral("B005")}},
        {"INSERT INTO Prueba (nId, cSerie) VALUES (?, ?)", {1, QStringLiteral("F004")}},     // key repeated
        {"INSERT INTO Prueba (nId, cSerie) VALUES (?, ?)", {10, QStringLiteral("F00400")}},  // too long
        {"INSERT INTO Prueba (nId, nCorto) VALUES (?, ?)", {11, 70000}, false},              // out of range
        {"INSERT INTO Prueba (nId, bActivo) VALUES (?, ?)", {12, QStringLiteral("quizas")}}, // not a truth value
    };
    for (const Caso& c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        // The driver's run first, inside a transaction rolled back, then the program's on the same rows.
        ASSERT_TRUE(cnn_.BeginTrans());
        const Lectura driver = PorElDriver(sql, c.valores);
        ASSERT_TRUE(cnn_.RollbackTrans());
        Lectura programa;
        programa.bOk = admin_.EjecutarSentencia(cnn_, sql, c.valores, false);
        programa.filasAfectadas = cnn_.FilasAfectadas();
        if (!programa.bOk)
            programa.error = admin_.UltimoErrorBD();
        IgualQueElDriver(programa, driver, c.bMismaFrase);
        EXPECT_EQ(programa.filasAfectadas, programa.bOk ? driver.filasAfectadas : 0);
    }
    ASSERT_GE(PreparadasDirectas().size(), 4);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(SentenciasDirectasServidor, UnFalloDentroDeUnaTransaccionLaDejaComoElDriver)
{
    // A failed statement leaves the server's transaction refusing the rest until
    // its rollback, whichever way it ran; after the rollback the statement runs.
    const QString sql = QStringLiteral("INSERT INTO Prueba (nId, cSerie) VALUES (?, ?)");
    ASSERT_TRUE(cnn_.BeginTrans());
    EXPECT_FALSE(admin_.EjecutarSentencia(cnn_, sql, {1, QStringLiteral("F004")}, false));
    EXPECT_EQ(admin_.UltimoErrorBD().nativeErrorCode(), QStringLiteral("23505"));
    EXPECT_FALSE(admin_.EjecutarSentencia(cnn_, sql, {20, QStringLiteral("F004")}, false));
    EXPECT_EQ(admin_.UltimoErrorBD().nativeErrorCode(), QStringLiteral("25P02"));
    ASSERT_TRUE(cnn_.RollbackTrans());
    EXPECT_TRUE(cnn_.EstaAbierta());
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, sql, {20, QStringLiteral("F004")}, false));
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT count(*) FROM Prueba WHERE nId = ?"), {20}, rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 1);
}

TEST_F(SentenciasDirectasServidor, LasSentenciasQueLlevanSusValoresEnElTextoNoSeAcumulanEnElServidor)
{
    // Texts that differ at every call (a value written into the text beside the
    // bound ones) are prepared each once; the server keeps a bounded number of
    // them, and inside a transaction past the bound the driver runs them.
    for (int i = 0; i < 600; ++i) {
        clsRecordset rs;
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT %1 + ? AS n").arg(i), {1}, rs));
        ASSERT_EQ(rs.Campo(0).toInt(), i + 1);
    }
    EXPECT_LE(PreparadasDirectas().size(), 256);
    EXPECT_GT(PreparadasDirectas().size(), 0);
    ASSERT_TRUE(cnn_.BeginTrans());
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("UPDATE Prueba SET nCorto = %1 WHERE nId = ?").arg(i % 300), {1}, false));
        ASSERT_EQ(cnn_.FilasAfectadas(), 1);
    }
    ASSERT_TRUE(cnn_.CommitTrans());
    EXPECT_LE(PreparadasDirectas().size(), 256);
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nCorto FROM Prueba WHERE nId = ?"), {1}, rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 599 % 300);
}

TEST_F(SentenciasDirectasServidor, UnaConexionReabiertaPreparaDeNuevo)
{
    const QString sql = QStringLiteral("SELECT cSerie FROM Prueba WHERE nId = ?");
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {1}, rs));
    ASSERT_TRUE(admin_.AbrirBD(cnn_, prueba::CadenaServidor(base_), true));
    EXPECT_TRUE(PreparadasDirectas().isEmpty());
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {3}, rs));
    EXPECT_EQ(rs.Campo(0).toString(), QStringLiteral("B005"));
}

// A number with decimals for a whole-number column: the driver's literal reaches
// it rounded by the server; the program's value is rounded the same way.
TEST_F(SentenciasDirectasServidor, UnDecimalEnUnaColumnaEnteraQuedaComoConElDriver)
{
    const QString escribir = QStringLiteral("UPDATE Prueba SET nCorto = ?, nGrande = ?, nId = ? WHERE nId = ?");
    const QString leer = QStringLiteral("SELECT nId, nCorto, nGrande FROM Prueba WHERE cSerie = 'F004'");
    const QVariantList casos[] = {
        {2.5, -7.5, 1.4, 1}, {0.49999999999999994, -0.5, 0.5, 1}, {12.75, 3.742, 4.5, 1}, {-2.5, 9000000000.5, 1.0, 1}};
    for (const QVariantList& valores : casos) {
        SCOPED_TRACE(QVariant(valores).toStringList().join(u' ').toStdString());
        ASSERT_TRUE(cnn_.BeginTrans());
        const Lectura driver = PorElDriver(escribir, valores);
        const Lectura driverLeida = PorElDriver(leer, {});
        ASSERT_TRUE(cnn_.RollbackTrans());
        ASSERT_TRUE(driver.bOk) << driver.error.text().toStdString();
        ASSERT_TRUE(cnn_.BeginTrans());
        EXPECT_TRUE(admin_.EjecutarSentencia(cnn_, escribir, valores, false)) << admin_.UltimoError().toStdString();
        EXPECT_EQ(cnn_.FilasAfectadas(), driver.filasAfectadas);
        IgualQueElDriver(PorElPrograma(leer, {}), driverLeida);
        ASSERT_TRUE(cnn_.RollbackTrans());
    }
    // 2.5 and -7.5 away from zero, as the server rounds a numeric.
    EXPECT_TRUE(admin_.EjecutarSentencia(cnn_, escribir, {2.5, -7.5, 1.4, 1}, false));
    clsRecordset rs;
    ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, QStringLiteral("SELECT nCorto, nGrande FROM Prueba WHERE nId = ?"), {1}, rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 3);
    EXPECT_EQ(rs.Campo(1).toLongLong(), -8);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// A kept statement the server no longer keeps as it was prepared: the
// connection's statements discarded (a pooler or a supervisor's DISCARD ALL), or
// a column added to a table it reads with "*" (the back office upgraded while
// desks run). Outside a transaction it is prepared anew and runs at once;
// inside one the error ends the transaction, as with the driver, and the next run
// prepares it. Statements of both paths: the program's own and the driver's
// (rows with dates).
struct CasoCaducada {
    const char* nombre;
    const char* cambio; // what happens on the server meanwhile
    const char* estado; // the server's state for the kept statement
};

class PreparadasCaducadas : public SentenciasDirectasServidor, public testing::WithParamInterface<CasoCaducada> {};

TEST_P(PreparadasCaducadas, SePreparanDeNuevoFueraDeUnaTransaccion)
{
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("CREATE TABLE Serie (nId int PRIMARY KEY, cSerie char(4))"), true));
    ASSERT_TRUE(admin_.EjecutarSentencia(cnn_, QStringLiteral("INSERT INTO Serie VALUES (1, 'F004'), (3, 'B005')"), true));
    int columna = 0;
    const auto cambiar = [&] {
        const QString cambio = QString::fromUtf8(GetParam().cambio).arg(++columna);
        for (const QString& sql : cambio.split(u';'))
            ASSERT_TRUE(QSqlQuery(cnn_.Bd()).exec(sql)) << sql.toStdString();
    };
    const struct {
        const char* nombre;
        const char* sql;
    } sentencias[] = {
        {"del programa", "SELECT * FROM Serie WHERE nId = ?"},
        {"del driver", "SELECT * FROM Prueba WHERE nId = ?"},
    };
    for (const auto& sentencia : sentencias) {
        SCOPED_TRACE(sentencia.nombre);
        const QString sql = QString::fromUtf8(sentencia.sql);
        clsRecordset rs;
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {1}, rs));

        cambiar();
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {3}, rs, false)) << admin_.UltimoError().toStdString();
        EXPECT_EQ(rs[QStringLiteral("cSerie")].toString(), QStringLiteral("B005"));
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {1}, rs, false)) << admin_.UltimoError().toStdString();
        EXPECT_EQ(rs[QStringLiteral("cSerie")].toString(), QStringLiteral("F004"));

        cambiar();
        ASSERT_TRUE(cnn_.BeginTrans());
        EXPECT_FALSE(admin_.EjecutarConsulta(cnn_, sql, {3}, rs, false));
        EXPECT_EQ(admin_.UltimoErrorBD().nativeErrorCode(), QString::fromLatin1(GetParam().estado));
        ASSERT_TRUE(cnn_.RollbackTrans());
        ASSERT_TRUE(cnn_.BeginTrans());
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {3}, rs, false)) << admin_.UltimoError().toStdString();
        EXPECT_EQ(rs[QStringLiteral("cSerie")].toString(), QStringLiteral("B005"));
        ASSERT_TRUE(cnn_.CommitTrans());
        ASSERT_TRUE(admin_.EjecutarConsulta(cnn_, sql, {1}, rs, false)) << admin_.UltimoError().toStdString();
    }
    // Each statement of the program's kept once on the server.
    QStringList unicas = PreparadasDirectas();
    unicas.removeDuplicates();
    EXPECT_EQ(PreparadasDirectas(), unicas);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SentenciasDirectas, PreparadasCaducadas,
    testing::Values(CasoCaducada{"deallocate_all", "DEALLOCATE ALL", "26000"},
                    CasoCaducada{"discard_all", "DISCARD ALL", "26000"},
                    CasoCaducada{"columna_nueva",
                                 "ALTER TABLE Serie ADD COLUMN nNueva%1 int;ALTER TABLE Prueba ADD COLUMN nNueva%1 int",
                                 "0A000"}),
    [](const testing::TestParamInfo<CasoCaducada>& i) { return std::string(i.param.nombre); });

} // namespace
