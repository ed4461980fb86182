#include <QVariant>
#include <gtest/gtest.h>

#include "core/formato.h"
#include "sales/comun/numeros_venta.h"
#include "support/nombre_caso.h"

using namespace teskpos;

namespace {

// A box or cell read as a whole number, and a whole number written back as text:
// the cell forms drop the group commas and read a number beyond a Double as 0;
// TextoEntero reads the runtime's way (a comma ends the number). Written back, a
// number is rounded as the runtime's Round (a binary half to the even neighbour).
struct CasoCelda {
    const char* nombre;
    const char* texto;
    qint64 entero;
    const char* textoEntero;
    const char* textoEnteroCelda;
};

class NumerosCeldaCasos : public ::testing::TestWithParam<CasoCelda> {};

TEST_P(NumerosCeldaCasos, LeeYEscribeElEntero)
{
    const CasoCelda& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto);
    EXPECT_EQ(EnteroCelda(QVariant(texto)), c.entero);
    EXPECT_EQ(TextoEntero(texto), QString::fromUtf8(c.textoEntero));
    EXPECT_EQ(TextoEnteroCelda(texto), QString::fromUtf8(c.textoEnteroCelda));
}

INSTANTIATE_TEST_SUITE_P(
    Celdas, NumerosCeldaCasos,
    ::testing::Values(CasoCelda{"vacio", "", 0, "0", ""},
                      CasoCelda{"sin numero", "abc", 0, "0", "0"},
                      CasoCelda{"miles", "1,234.6", 1235, "1", "1235"},
                      CasoCelda{"media", "2.5", 3, "2", "2"},
                      CasoCelda{"otra media", "3.5", 4, "4", "4"},
                      CasoCelda{"negativo", "-3.742", -4, "-4", "-4"}),
    prueba::PorNombre);

TEST(NumerosCelda, UnCampoNuloEsCero)
{
    EXPECT_EQ(EnteroCelda(QVariant()), 0);
}

TEST(NumerosCelda, UnNumeroFueraDeUnDoubleEsCeroEnLaCelda)
{
    EXPECT_EQ(EnteroCelda(QVariant(QStringLiteral("1E400"))), 0);
    EXPECT_EQ(TextoEnteroCelda(QStringLiteral("1E400")), QStringLiteral("0"));
    EXPECT_THROW(TextoEntero(QStringLiteral("1E400")), formato::ErrorDesbordamiento);
}

} // namespace
