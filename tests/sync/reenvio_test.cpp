// The day typed for sending it again.
#include <gtest/gtest.h>

#include "support/nombre_caso.h"
#include "sync/reenvio.h"

using namespace teskpos;

namespace {

struct CasoFecha {
    const char* texto;
    // An invalid date, written {} in the list below, marks a text that must be refused.
    QDate dia;
};

class FechaDigitada : public ::testing::TestWithParam<CasoFecha> {};

TEST_P(FechaDigitada, DiaMesAnio)
{
    const std::optional<QDate> dia = LeerFechaDigitada(QString::fromUtf8(GetParam().texto));
    if (GetParam().dia.isValid()) {
        // Stops the case here when nothing was read, since the next line dereferences the
        // optional.
        ASSERT_TRUE(dia.has_value()) << GetParam().texto;
        EXPECT_EQ(*dia, GetParam().dia);
    } else {
        EXPECT_FALSE(dia.has_value()) << GetParam().texto;
    }
}

// Day comes before month: 05/03/2024 is 5 March, and 5/13/2024 is refused because there is no
// month 13. 29/02 passes in 2024, a leap year, and fails in 2023.
INSTANTIATE_TEST_SUITE_P(Textos, FechaDigitada,
                         ::testing::Values(CasoFecha{"05/03/2024", QDate(2024, 3, 5)}, CasoFecha{"5/3/2024", QDate(2024, 3, 5)},
                                           CasoFecha{" 19/07/1979 ", QDate(1979, 7, 19)}, CasoFecha{"29/02/2024", QDate(2024, 2, 29)},
                                           CasoFecha{"29/02/2023", {}}, CasoFecha{"2024-03-05", {}}, CasoFecha{"05/03/24", {}},
                                           CasoFecha{"", {}}, CasoFecha{"05-03-2024", {}}, CasoFecha{"5/13/2024", {}},
                                           CasoFecha{"05/03/2024 10:00", {}}),
                         [](const auto& info) {
                             // GoogleTest needs unique names without slashes or spaces; the prefix
                             // also gives the empty text something to be named by.
                             return prueba::NombreCaso(std::string(info.param.dia.isValid() ? "dia " : "rechaza ") + info.param.texto);
                         });

} // namespace
