#pragma once
// Names of the cases of parameterised tests: readable, and the same from build to
// build (never the bytes of the parameter, which change with where it lies).
#include <string>
#include <string_view>

namespace prueba {

// The text's ASCII letters and digits, each run of anything else one '_' (none
// at either end): "x' OR '1'='1" gives "x_OR_1_1"; a text with neither gives "vacio".
inline std::string NombreCaso(std::string_view texto)
{
    std::string r;
    bool bSeparar = false;
    for (const char ch : texto) {
        const bool bLetraODigito =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!bLetraODigito) {
            bSeparar = true;
            continue;
        }
        if (bSeparar && !r.empty())
            r += '_';
        r += ch;
        bSeparar = false;
    }
    return r.empty() ? std::string("vacio") : r;
}

// The name generator of a suite whose cases carry their name in `nombre`:
// INSTANTIATE_TEST_SUITE_P(Casos, Suite, ::testing::Values(...), prueba::PorNombre).
inline constexpr auto PorNombre = [](const auto& info) { return NombreCaso(info.param.nombre); };

} // namespace prueba
