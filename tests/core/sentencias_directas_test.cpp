/*
 * Checks two conversions without a database: MarcadoresNumerados rewrites ? placeholders as $1, $2
 * and so on, and TextoDirecto turns a QVariant into text, flags it as null, or declines it. Both
 * tests are table-driven: a struct holds the input with its expected result, and the parameterized
 * test runs once for each row. The rows share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <limits>

#include "core/sentencias_directas.h"

using namespace teskpos;

namespace {

struct CasoMarcadores {
    // Becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* nombre;
    const char* sql;
    const char* esperado;
};

class Marcadores : public testing::TestWithParam<CasoMarcadores> {};

TEST_P(Marcadores, NumeraLosDeFueraDeLasComillas)
{
    EXPECT_EQ(MarcadoresNumerados(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().esperado));
}

// Only a ? outside quotes takes a number: in en_un_texto the one in '¿Cliente?' stays and the next
// becomes $1. A doubled quote does not end the text, so 'it''s ?' is kept whole. Eleven
// placeholders reach the two-digit numbers $10 and $11.
INSTANTIATE_TEST_SUITE_P(
    SentenciasDirectas, Marcadores,
    testing::Values(
        CasoMarcadores{"en_orden", "INSERT INTO t (a, b, c) VALUES (?, ?, ?)", "INSERT INTO t (a, b, c) VALUES ($1, $2, $3)"},
        CasoMarcadores{"en_un_texto", "SELECT '¿Cliente?' AS p, ? AS x WHERE c = ?", "SELECT '¿Cliente?' AS p, $1 AS x WHERE c = $2"},
        CasoMarcadores{"comilla_doblada", "SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1"},
        CasoMarcadores{"en_un_nombre", "SELECT \"a?b\" FROM t WHERE x = ?", "SELECT \"a?b\" FROM t WHERE x = $1"},
        CasoMarcadores{"pegados", "SELECT ?||?", "SELECT $1||$2"},
        CasoMarcadores{"diez_o_mas", "VALUES (?,?,?,?,?,?,?,?,?,?,?)", "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11)"}),
    [](const testing::TestParamInfo<CasoMarcadores>& i) { return std::string(i.param.nombre); });

struct CasoValor {
    const char* nombre;
    QVariant valor;
    // False when TextoDirecto declines the value; bNulo and texto then go unread.
    bool bTomado;
    bool bNulo;
    const char* texto;
};

class Valores : public testing::TestWithParam<CasoValor> {};

TEST_P(Valores, SeEnvianComoElDriverLosEscribe)
{
    const CasoValor& c = GetParam();
    QByteArray texto;
    bool nulo = false;
    ASSERT_EQ(TextoDirecto(c.valor, texto, nulo), c.bTomado);
    if (!c.bTomado)
        return;
    EXPECT_EQ(nulo, c.bNulo);
    // A null has no text to compare, so the "" in the null rows is only a filler.
    if (!c.bNulo)
        EXPECT_EQ(texto, QByteArray(c.texto));
}

// A null QString is a null, while "" is a value with no characters. Doubles are taken when their
// text has no exponent: 12.0 gives "12", but 0.00001 and 1e20 are declined.
INSTANTIATE_TEST_SUITE_P(
    SentenciasDirectas, Valores,
    testing::Values(
        CasoValor{"sin_valor", QVariant(), true, true, ""},
        CasoValor{"texto_nulo", QVariant(QString()), true, true, ""},
        CasoValor{"texto_vacio", QVariant(QStringLiteral("")), true, false, ""},
        CasoValor{"texto", QVariant(QStringLiteral("PEÑA 'L'")), true, false, "PEÑA 'L'"},
        CasoValor{"entero", QVariant(104), true, false, "104"},
        CasoValor{"entero_largo", QVariant(qlonglong(-9000000000LL)), true, false, "-9000000000"},
        CasoValor{"entero_nulo", QVariant(QMetaType(QMetaType::Int), nullptr), true, true, ""},
        CasoValor{"decimal", QVariant(3.742), true, false, "3.742"},
        CasoValor{"decimal_entero", QVariant(12.0), true, false, "12"},
        CasoValor{"decimal_con_exponente", QVariant(0.00001), false, false, ""},
        CasoValor{"decimal_grande", QVariant(1e20), false, false, ""},
        CasoValor{"no_es_numero", QVariant(std::numeric_limits<double>::quiet_NaN()), true, false, "NaN"},
        CasoValor{"verdadero", QVariant(true), true, false, "true"},
        CasoValor{"falso", QVariant(false), true, false, "false"},
        CasoValor{"fecha", QVariant(QDate(2026, 12, 16)), false, false, ""},
        CasoValor{"fecha_hora", QVariant(QDateTime(QDate(2026, 12, 16), QTime(9, 30))), false, false, ""},
        CasoValor{"bytes", QVariant(QByteArray("\x01\x02", 2)), false, false, ""}),
    [](const testing::TestParamInfo<CasoValor>& i) { return std::string(i.param.nombre); });

} // namespace
