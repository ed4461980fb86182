#include <QVariant>
#include <gtest/gtest.h>

#include "core/formato.h"
#include "core/valores.h"
#include "support/nombre_caso.h"

using namespace teskpos;

namespace {

// The ways a field becomes a whole number: rounding half away from zero (Entero)
// and cutting the fraction with whole numbers taken exactly (EnteroTruncado).
struct CasoEntero {
    const char* nombre;
    QVariant valor;
    qint64 redondeado;
    qint64 truncado;
};

class EnteroCasos : public ::testing::TestWithParam<CasoEntero> {};

TEST_P(EnteroCasos, LeeElCampo)
{
    const CasoEntero& c = GetParam();
    EXPECT_EQ(Entero(c.valor), c.redondeado);
    EXPECT_EQ(EnteroTruncado(c.valor), c.truncado);
}

INSTANTIATE_TEST_SUITE_P(
    Campos, EnteroCasos,
    ::testing::Values(CasoEntero{"nulo", QVariant(), 0, 0},
                      CasoEntero{"vacio", QVariant(QStringLiteral("")), 0, 0},
                      CasoEntero{"sin numero", QVariant(QStringLiteral("abc")), 0, 0},
                      CasoEntero{"texto con blancos", QVariant(QStringLiteral(" 58 ")), 58, 58},
                      CasoEntero{"media positiva", QVariant(QStringLiteral("2.5")), 3, 2},
                      CasoEntero{"media negativa", QVariant(QStringLiteral("-2.5")), -3, -2},
                      CasoEntero{"decimal", QVariant(3.742), 4, 3},
                      CasoEntero{"decimal negativo", QVariant(-3.742), -4, -3},
                      // A comma ends the number: fields hold no group separators.
                      CasoEntero{"coma", QVariant(QStringLiteral("1,234")), 1, 1},
                      CasoEntero{"entero", QVariant(qint64(1047)), 1047, 1047},
                      // Beyond a Double's exact whole numbers only the truncating
                      // form keeps every digit.
                      CasoEntero{"entero grande", QVariant(qint64(9007199254740993)), 9007199254740992,
                                 9007199254740993}),
    prueba::PorNombre);

TEST(Entero, UnNumeroSeRedondeaLejosDeCero)
{
    EXPECT_EQ(Entero(2.5), 3);
    EXPECT_EQ(Entero(-2.5), -3);
    EXPECT_EQ(Entero(3.742), 4);
    // The runtime's CLng takes the even neighbour instead.
    EXPECT_EQ(formato::CEnteroLargo(2.5), 2);
}

TEST(Entero, UnNumeroFueraDeUnDoubleEsDesbordamiento)
{
    EXPECT_THROW(Entero(QVariant(QStringLiteral("1E400"))), formato::ErrorDesbordamiento);
}

} // namespace
