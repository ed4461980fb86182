#include <QDateTime>
#include <gtest/gtest.h>

#include "core/sqltexto.h"
#include "support/dialogos_prueba.h"
#include "support/nombre_caso.h"

using namespace teskpos;

namespace {

struct CasoArmar {
    const char* nombre;
    const char* plantilla;
    QVariantList valores;
    const char* esperado;
};

class ArmarSQLCasos : public ::testing::TestWithParam<CasoArmar> {};

TEST_P(ArmarSQLCasos, LlenaLosMarcadores)
{
    const CasoArmar& c = GetParam();
    EXPECT_EQ(ArmarSQL(QString::fromUtf8(c.plantilla), c.valores), QString::fromUtf8(c.esperado));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Plantillas, ArmarSQLCasos,
    ::testing::Values(
        // The name is put between the quotes without its surrounding blanks.
        CasoArmar{"texto sin blancos", "SELECT * FROM Usuario WHERE TRIM(sUserDesc) = '$'", {QStringLiteral("  admin  ")},
                  "SELECT * FROM Usuario WHERE TRIM(sUserDesc) = 'admin'"},
        // A quoted Null loses its quotes; a Null in a date conversion loses the conversion.
        CasoArmar{"Null", "UPDATE T SET a='$', b=$ WHERE c=CONVERT(DATETIME,'$')", {QVariant(), QVariant(), QVariant()},
                  "UPDATE T SET a=Null, b=Null WHERE c=Null"},
        // A null text, date or moment is a Null too (an empty text is not).
        CasoArmar{"nulos de cada tipo", "UPDATE T SET a='$', b='$', c=CONVERT(DATETIME,'$'), d='$'",
                  {QVariant(QString()), QVariant(QDate()), QVariant(QDateTime()), QVariant(QStringLiteral(""))},
                  "UPDATE T SET a=Null, b=Null, c=Null, d=''"},
        CasoArmar{"fecha en conversion", "INSERT INTO T VALUES(CONVERT(DATETIME,'$'),'$')",
                  {QStringLiteral("2024-05-07 10:00:00"), QStringLiteral("x")},
                  "INSERT INTO T VALUES(CONVERT(DATETIME,'2024-05-07 10:00:00'),'x')"},
        // Zero is the digit; the empty text leaves two adjacent quotes.
        CasoArmar{"cero y texto vacio", "SELECT $, '$'", {0, QStringLiteral("")}, "SELECT 0, ''"},
        // Numbers in plain decimal form.
        CasoArmar{"numeros decimales", "$ $ $", {2.5, 1234567.125, -0.1}, "2.5 1234567.125 -0.1"},
        // Quotes in text are doubled, so user text cannot end the literal.
        CasoArmar{"comillas duplicadas", "WHERE sClieApel LIKE '%$%'", {QStringLiteral("D'Angelo' OR '1'='1")},
                  "WHERE sClieApel LIKE '%D''Angelo'' OR ''1''=''1%'"},
        // Dates as ISO text.
        CasoArmar{"momento ISO", "'$'", {QDateTime(QDate(2024, 7, 5), QTime(9, 3, 1))}, "'2024-07-05 09:03:01'"}),
    prueba::PorNombre);

TEST(ArmarSQL, MasMarcadoresQueValoresDevuelveVacioYAvisa)
{
    EXPECT_EQ(ArmarSQL(QStringLiteral("SELECT $, $"), {1}), QString());
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

TEST(ArmarTexto, CadenaDeConexionSinEscapar)
{
    EXPECT_EQ(ArmarTexto(QStringLiteral("User ID=$;Password=$"), {QStringLiteral("sa"), QStringLiteral("a'b")}),
              QStringLiteral("User ID=sa;Password=a'b"));
}

TEST(NuloACadena, NuloVacioYRecorte)
{
    EXPECT_EQ(NuloACadena(QVariant()), QString());
    EXPECT_EQ(NuloACadena(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_EQ(NuloACadena(QStringLiteral("  Pérez  ")), QStringLiteral("Pérez"));
    EXPECT_EQ(NuloACadena(12), QStringLiteral("12"));
    EXPECT_EQ(NuloACadena(3.5), QStringLiteral("3.5"));
}

// A text column is bound as '' rather than Null, so "= ''" finds it; only the
// trimmed form drops the blanks.
TEST(TextoColumna, NuncaNuloYRecorteSoloDondeSePide)
{
    struct Caso {
        QString texto;
        QString tal, recortado;
    };
    const Caso casos[] = {
        {QString(), QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("")},
        {QStringLiteral(" 001 "), QStringLiteral(" 001 "), QStringLiteral("001")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const QVariant tal = TextoColumna(c.texto);
        const QVariant recortado = TextoColumnaRecortado(c.texto);
        // The drivers bind a null text as Null.
        EXPECT_FALSE(tal.toString().isNull());
        EXPECT_FALSE(recortado.toString().isNull());
        EXPECT_EQ(tal.toString(), c.tal);
        EXPECT_EQ(recortado.toString(), c.recortado);
    }
}

TEST(EscaparComilla, DoblaCadaComillaYReescribeLaVariable)
{
    QString nombre = QStringLiteral("O'Brien");
    EXPECT_EQ(EscaparComilla(nombre), QStringLiteral("O''Brien"));
    EXPECT_EQ(nombre, QStringLiteral("O''Brien"));
    QString dos = QStringLiteral("a''b");
    EXPECT_EQ(EscaparComilla(dos), QStringLiteral("a''''b"));
    QString vacio;
    EXPECT_EQ(EscaparComilla(vacio), QString());
}

} // namespace
