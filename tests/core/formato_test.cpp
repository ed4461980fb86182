// Numbers, dates and fixed-width text as the old runtime wrote them.
#include "core/formato.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <vector>
#include <ostream>

#include "support/nombre_caso.h"

namespace teskpos::formato {
namespace {

// ---- Format with number patterns -------------------------------------------------

struct CasoFormato {
    double valor;
    const char* patron;
    const char* esperado;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a failing parameter,
// so it must stay in the same namespace as CasoFormato. The stream keeps its default six digits,
// so 1234567.5 shows as 1.23457e+06 here; the test name carries the exact value instead.
std::ostream& operator<<(std::ostream& os, const CasoFormato& c)
{
    return os << c.valor << " with \"" << c.patron << "\"";
}

// "menos2_5_con_0": the value (its shortest form), then the pattern.
std::string NombreFormato(const ::testing::TestParamInfo<CasoFormato>& info)
{
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // -1.7976931348623157e+308, so 32 are enough and the error code is not looked at. to_chars
    // writes no terminating null, which is why the string is built from the pointer range.
    char texto[32];
    const auto fin = std::to_chars(std::begin(texto), std::end(texto), info.param.valor).ptr;
    std::string valor(texto, fin);
    // A minus is not allowed in a test name, and dropping it would give 2.5 and -2.5 with the
    // pattern "0" the same name, which GoogleTest refuses. front() is valid because to_chars
    // writes at least one character.
    if (valor.front() == '-')
        valor = "menos" + valor.substr(1);
    return ::prueba::NombreCaso(valor + " con " + info.param.patron);
}

// An empty fixture that lets the three tables below share one test body. A new group needs only
// another instantiation with its own prefix, and the value and pattern pair must be unique within
// its table because the name is made from both.
class FormatoNumero : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoNumero, EscribeComoElRuntime)
{
    const CasoFormato& c = GetParam();
    // The pattern is decoded as UTF-8 and the result encoded back to it, so a row can hold any
    // literal text, and a failure prints as readable text.
    EXPECT_EQ(Formato(c.valor, QString::fromUtf8(c.patron)).toStdString(), c.esperado);
}

// Traced for 2.675: the stored double lies just below the half, but its 15-digit form is
// 2.67500000000000, so it goes up to 2.68. There is one rounding only: 2.4949 gives 2.49 and does
// not pass through 2.495 to 2.50. In 9.995 the carry adds an integer digit. The minus follows from
// being less than zero and not from the sign bit, so -0.0 is written without it.
INSTANTIATE_TEST_SUITE_P(
    Redondeo, FormatoNumero,
    ::testing::Values(
        // Half away from zero on the 15-digit decimal form, not on the binary value.
        CasoFormato{2.675, "0.00", "2.68"},
        CasoFormato{0.125, "0.00", "0.13"},
        CasoFormato{1.005, "0.00", "1.01"},
        CasoFormato{0.285, "0.00", "0.29"},
        CasoFormato{1.45, "0.0", "1.5"},
        CasoFormato{0.1 + 0.2, "0.00", "0.30"},
        CasoFormato{2.5, "0", "3"},
        CasoFormato{-2.5, "0", "-3"},
        CasoFormato{2.4949, "0.00", "2.49"},
        CasoFormato{9.995, "0.00", "10.00"},
        // Negative values: the sign is kept even when the value rounds to zero.
        CasoFormato{-0.005, "0.00", "-0.01"},
        CasoFormato{-0.004, "0.00", "-0.00"},
        CasoFormato{-0.0, "0.00", "0.00"},
        CasoFormato{-12.345, "0.00", "-12.35"}),
    NombreFormato);

// A comma between digit places turns on grouping by threes for the whole number, however the
// pattern spaces its marks: "###,###,###,####.00" still gives 1,234.50, and digits beyond the
// pattern are grouped too. Rounding comes before grouping, so 999.995 becomes 1,000.00. A comma
// after the last digit place divides by a thousand instead: 1234567 becomes 1234.567 and is
// written 1,235. Without a 0 before the point, zero has no integer digit.
INSTANTIATE_TEST_SUITE_P(
    Agrupacion, FormatoNumero,
    ::testing::Values(
        CasoFormato{1234567.5, "###,###,##0.00", "1,234,567.50"},
        CasoFormato{-1234567.5, "###,###,##0.00", "-1,234,567.50"},
        CasoFormato{1234567891.239, "###,###,##0.00", "1,234,567,891.24"},
        CasoFormato{999.995, "###,###,##0.00", "1,000.00"},
        CasoFormato{0.5, "###,###,##0.00", "0.50"},
        CasoFormato{-0.5, "###,###,##0.00", "-0.50"},
        CasoFormato{123456.789, "###,##0.00", "123,456.79"},
        CasoFormato{12.5, "###,##0.00", "12.50"},
        CasoFormato{0.0, "#,##0.00", "0.00"},
        CasoFormato{1000.0, "#,##0.00", "1,000.00"},
        CasoFormato{-999999.999, "#,##0.00", "-1,000,000.00"},
        CasoFormato{1234.5, "###,###,###,####.00", "1,234.50"},
        CasoFormato{0.0, "###,###,###,####.00", ".00"},
        CasoFormato{1234.5678, "########0.00", "1234.57"},
        CasoFormato{1234567.891, "###########0.00", "1234567.89"},
        CasoFormato{5.5, "##0.00", "5.50"},
        CasoFormato{1234567.0, "#,##0,", "1,235"}),
    NombreFormato);

// A # leaves out a digit that is not needed but the point stays, hence "5.". Literals between
// digit places are filled from the right, so 123456 comes out as 12-34-56. Sections are read as
// positive, negative and zero: the negative one replaces the minus, giving (5.00), while an empty
// one falls back to the first section and the minus returns, giving -5.00. The minus goes before a
// leading literal.
INSTANTIATE_TEST_SUITE_P(
    MarcadoresYLiterales, FormatoNumero,
    ::testing::Values(
        CasoFormato{0.5, "#.##", ".5"},
        CasoFormato{5.0, "#.##", "5."},
        CasoFormato{5.25, "#.##", "5.25"},
        CasoFormato{5.2, "0.0#", "5.2"},
        CasoFormato{7.0, "00", "07"},
        CasoFormato{123.0, "00", "123"},
        CasoFormato{7.0, "000000", "000007"},
        CasoFormato{1234567.0, "000000", "1234567"},
        CasoFormato{0.0, "0", "0"},
        CasoFormato{0.0, "#", ""},
        CasoFormato{0.125, "0.0%", "12.5%"},
        CasoFormato{5.0, "\"S/. \"0.00", "S/. 5.00"},
        CasoFormato{-5.0, "\"S/. \"0.00", "-S/. 5.00"},
        CasoFormato{123456.0, "00-00-00", "12-34-56"},
        CasoFormato{-5.0, "0.00;(0.00)", "(5.00)"},
        CasoFormato{0.0, "0.00;(0.00);\"cero\"", "cero"},
        CasoFormato{5.0, "0.00;(0.00);\"cero\"", "5.00"},
        CasoFormato{-5.0, "0.00;;\"cero\"", "-5.00"},
        CasoFormato{1e15, "0.00", "1000000000000000.00"},
        CasoFormato{2.5, "", "2.5"}),
    NombreFormato);

// The amounts' pattern is written without reading it; "#0.00" means the same
// and is read like any other pattern. Every cent and half cent of a day's
// amounts, both signs, the binary values next to them, and values spread over
// the whole range an amount box holds.
TEST(FormatoNumeroMontos, ElPatronDeLosMontosEscribeLoMismoQueLeyendolo)
{
    std::vector<double> valores;
    // The loop counts whole cents and divides, because adding 0.01 at each turn would pile up
    // binary error and drift away from the intended halves.
    for (int centimos = -200000; centimos <= 200000; ++centimos) {
        const double v = centimos / 100.0;
        // Six values per cent: the amount, half a cent to either side, the doubles adjacent to the
        // upper half, and an amount a thousand times larger ending just under half a cent. For v =
        // 1.00 these are 1.00, 1.005, 0.995, the two neighbours of 1.005 and 1000.0049. The
        // neighbours matter because they share the 15-digit form of the half and so have to round
        // as it does.
        valores.insert(valores.end(), {v, v + 0.005, v - 0.005, std::nextafter(v + 0.005, 0.0),
                                       std::nextafter(v + 0.005, 1e300), v * 1000.0 + 0.0049});
    }
    // The fixed seed makes a failure repeatable with the same standard library; the engine's
    // sequence is set by the standard, but the distributions' output may differ between libraries.
    std::mt19937_64 azar(20261216);
    std::uniform_real_distribution<double> mantisa(-1.0, 1.0);
    // Multiplied by 3 this gives binary exponents from -36 to 48, so magnitudes spread from tiny
    // fractions up to about 2.8e14. A plain uniform draw over that range would almost never
    // produce small amounts.
    std::uniform_int_distribution<int> exponente(-12, 16);
    for (int i = 0; i < 200000; ++i)
        valores.push_back(std::ldexp(mantisa(azar), exponente(azar) * 3));
    // Edges the random draw would miss: both zeros, the limit of 15 whole digits, and the smallest
    // and largest doubles. 999999999999999.9 has 16 digits and becomes 1e15 in its 15-digit form;
    // 0.004999999999999999 becomes 0.005 in the same way and so lies on the rounding half.
    valores.insert(valores.end(), {0.0, -0.0, 1e15, -1e15, 999999999999999.9, 0.004999999999999999,
                                   5e-324, -5e-324, 1.7976931348623157e308});
    // Counts every mismatch but lets only the first ten print, since a broken rule could fail on
    // millions of values. Seventeen digits identify a double exactly, so a printed value can be
    // pasted into a test.
    int distintos = 0;
    for (const double v : valores) {
        // Comparing two patterns shows only that they agree; that the shared result is right rests
        // on the literal rows of the tables above.
        const QString rapido = Formato(v, QStringLiteral("0.00"));
        const QString leido = Formato(v, QStringLiteral("#0.00"));
        if (rapido != leido && ++distintos <= 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << rapido.toStdString() << " / " << leido.toStdString();
    }
    EXPECT_EQ(distintos, 0);
}

// The text is read as a number first and only then formatted, so separators and outer blanks in
// the input do not survive: "1,234.5" becomes 1234.50. Text that is not a number comes back
// unchanged instead of raising an error, so a caller cannot tell from the call alone whether it
// was formatted.
TEST(FormatoTexto, UnTextoNumericoSeFormateaYElRestoQuedaIgual)
{
    EXPECT_EQ(FormatoTexto(QStringLiteral("1,234.5"), QStringLiteral("########0.00")), QStringLiteral("1234.50"));
    EXPECT_EQ(FormatoTexto(QStringLiteral(" 12.345 "), QStringLiteral("0.00")), QStringLiteral("12.35"));
    EXPECT_EQ(FormatoTexto(QStringLiteral("abc"), QStringLiteral("0.00")), QStringLiteral("abc"));
    // Qt compares a null string equal to an empty one, so this row does not fix which of the two
    // is returned.
    EXPECT_EQ(FormatoTexto(QString(), QStringLiteral("0.00")), QString());
    EXPECT_EQ(FormatoTexto(QStringLiteral("0"), QStringLiteral("###,###,###,####.00")), QStringLiteral(".00"));
}

// The entire text has to be a number, unlike Val below, which takes the leading part: "12abc" is
// no value here and 12 there. Likewise an exponent mark without digits is refused here, where Val
// reads "1e" as 1.
TEST(CDoble, LeeSoloTextosQueSonNumeros)
{
    EXPECT_EQ(CDoble(QStringLiteral("1,234.50")), std::optional<double>(1234.5));
    EXPECT_EQ(CDoble(QStringLiteral("  -3 ")), std::optional<double>(-3.0));
    EXPECT_EQ(CDoble(QStringLiteral("+.5")), std::optional<double>(0.5));
    EXPECT_EQ(CDoble(QStringLiteral("1e3")), std::optional<double>(1000.0));
    EXPECT_EQ(CDoble(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(CDoble(QString()), std::nullopt);
    EXPECT_EQ(CDoble(QStringLiteral("1.2.3")), std::nullopt);
    EXPECT_EQ(CDoble(QStringLiteral("12abc")), std::nullopt);
    EXPECT_EQ(CDoble(QStringLiteral(",5")), std::nullopt);
    EXPECT_EQ(CDoble(QStringLiteral("1e")), std::nullopt);
    // "1e400" is well formed but larger than a double can hold, so it throws instead of giving
    // nullopt. Callers have two failure paths to handle, not one.
    EXPECT_THROW(CDoble(QStringLiteral("1e400")), ErrorDesbordamiento);
}

// ---- Whole numbers and Round -------------------------------------------------------

TEST(CEntero, RedondeaLaMitadAlParYDesbordaFueraDeRango)
{
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The 16-bit range is
    // checked after rounding: -32768.5 goes to the even -32768 and fits.
    struct Caso { double valor; int esperado; };
    for (const Caso c : {Caso{2.5, 2}, Caso{3.5, 4}, Caso{-2.5, -2}, Caso{-3.5, -4}, Caso{0.5, 0},
                         Caso{1.5, 2}, Caso{2.6, 3}, Caso{-2.6, -3}, Caso{2.4999, 2},
                         Caso{32767.4, 32767}, Caso{-32768.5, -32768}}) {
        EXPECT_EQ(CEntero(c.valor), c.esperado) << c.valor;
    }
    // 32767 is odd, so its half goes up to 32768, one past the range; 32767.4 above still fits.
    EXPECT_THROW(CEntero(32767.5), ErrorDesbordamiento);
    EXPECT_THROW(CEntero(40000.0), ErrorDesbordamiento);
    EXPECT_THROW(CEntero(-32769.0), ErrorDesbordamiento);
}

// The same rule as CEntero with a 32-bit range, again checked after rounding: 2147483646.5 goes
// down to the even 2147483646, while 2147483647.5 goes up to 2147483648 and overflows.
TEST(CEnteroLargo, RedondeaLaMitadAlParYDesbordaFueraDeRango)
{
    EXPECT_EQ(CEnteroLargo(70000.5), 70000);
    EXPECT_EQ(CEnteroLargo(70001.5), 70002);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so the
    // negated literal would have a wider type than the result.
    EXPECT_EQ(CEnteroLargo(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(CEnteroLargo(2147483646.5), 2147483646);
    EXPECT_THROW(CEnteroLargo(2147483647.5), ErrorDesbordamiento);
    EXPECT_THROW(CEnteroLargo(2.5e9), ErrorDesbordamiento);
}

// The value is scaled by the power of ten, rounded half to even and scaled back, so the product
// decides: 0.125 gives exactly 12.5 and goes to 12, or 0.12; 1.005 gives just under 100.5 and goes
// to 100; 2.345 gives just over 234.5 and goes to 235.
TEST(Redondear, MitadAlParSobreElValorBinario)
{
    struct Caso { double valor; int decimales; double esperado; };
    for (const Caso c : {Caso{2.5, 0, 2.0}, Caso{3.5, 0, 4.0}, Caso{-2.5, 0, -2.0},
                         Caso{1234.5, 0, 1234.0}, Caso{0.125, 2, 0.12}, Caso{12.345, 2, 12.34},
                         // 2.675 * 100 is exactly 267.5 in double: the even neighbour.
                         Caso{2.675, 2, 2.68},
                         // Decimal halves that are not halves in binary follow the binary product.
                         Caso{1.005, 2, 1.0}, Caso{2.345, 2, 2.35}, Caso{-2.345, 2, -2.35},
                         Caso{1.2344, 3, 1.234}, Caso{7.0, 2, 7.0}}) {
        EXPECT_DOUBLE_EQ(Redondear(c.valor, c.decimales), c.esperado)
            << c.valor << " to " << c.decimales;
    }
    // A negative number of decimals is a misuse of the function, so it raises a different
    // exception type from the overflow error used for values out of range.
    EXPECT_THROW(Redondear(1.0, -1), std::invalid_argument);
}

// Not interchangeable with Redondear: with two decimals, 0.125 gives 0.13 here and 0.12 there, and
// 1.005 gives 1.01 here and 1.0 there. Swapping one for the other moves amounts by a cent.
TEST(RedondearPorFormato, RedondeaComoElPatronYDevuelveUnNumero)
{
    EXPECT_DOUBLE_EQ(RedondearPorFormato(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(10.0 / 3.0, 2), 3.33);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(0.004, 2), 0.0);
    EXPECT_DOUBLE_EQ(RedondearPorFormato(2.5, 0), 3.0);
}

TEST(Centimos, RedondeaComoLasCajasMuestranElMonto)
{
    struct Caso {
        double valor;
        // 64 bits are needed: 46197530612 is already past a 32-bit integer. The largest count in
        // the table, 1000000000000010, is below 2^53, so converting it to double for the check
        // below loses nothing.
        std::int64_t centimos;
    };
    // Halves go away from zero on the decimal form, where the runtime's Round
    // would send 13.125 (exact in binary) to 13.12: the box shows 13.13.
    for (const Caso c : {Caso{13.125, 1313}, Caso{3.5 * 3.75, 1313}, Caso{2.675, 268}, Caso{1.005, 101},
                         Caso{-0.005, -1}, Caso{-3.125, -313}, Caso{3.742 * 3.55, 1328}, Caso{3.742 * 12.37, 4629},
                         Caso{0.004, 0}, Caso{86.5, 8650}, Caso{0.1 + 0.2, 30},
                         // Large amounts, either sign, halves included.
                         Caso{-1234567.895, -123456790}, Caso{123456789.45 * 3.742, 46197530612},
                         Caso{1e8 + 0.125, 10000000013}, Caso{-(1e9 + 0.005), -100000000001},
                         Caso{9999999999.995, 1000000000000}, Caso{-9999999999.994, -999999999999},
                         Caso{1e10 + 0.015, 1000000000002}, Caso{1e13 + 0.125, 1000000000000010}}) {
        // The second check ties the cents to the written text. A negative amount that rounds to
        // zero would not pass it: -0.004 is written "-0.00", while zero cents give "0.00".
        EXPECT_EQ(Centimos(c.valor), c.centimos) << c.valor;
        // The same figure the box writes.
        EXPECT_EQ(Formato(static_cast<double>(c.centimos) / 100.0, QStringLiteral("0.00")),
                  Formato(c.valor, QStringLiteral("0.00")))
            << c.valor;
    }
}

// Amounts as the program meets them - read from a database, sums of payments,
// conversions at the day's rate, thousandths near half a cent, either sign, up to
// the largest amounts - come to the cent the 15-digit decimal form gives.
TEST(Centimos, CadaMontoDaElCentimoDeSuFormaDecimal)
{
    std::vector<double> montos;
    for (int k = -20000; k <= 20000; ++k)
        montos.push_back(k / 1000.0);
    for (int k = 0; k < 20000; ++k) {
        montos.push_back(k * 0.01 + 0.005);
        // These products and quotients leave long binary tails, so many land close to half a cent
        // without being typed as such.
        montos.push_back(k * 0.37 * 3.742);
        montos.push_back(k * 1.13 / 3.7385);
        montos.push_back(-k * 0.19 * 3.75);
    }
    // Kept running on purpose, not rounded at each step, so that it carries the binary error a
    // long sum of payments gathers.
    double suma = 0;
    for (int k = 0; k < 5000; ++k)
        montos.push_back(suma += 0.1 * (k % 7) + 0.01);
    for (double grande : {1e8, 1e9, 9999999999.0, 1e10, 1e11, 1e13})
        for (double resto : {0.0, 0.004, 0.005, 0.015, 0.125, 0.4949, 0.5051})
            for (double signo : {1.0, -1.0})
                montos.push_back(signo * (grande + resto));
    // RedondearPorFormato serves as the reference. Its result times 100 may miss the whole number
    // by a tiny binary error, which llround removes. ASSERT stops at the first failure, as there
    // are more than 125,000 values.
    for (double v : montos)
        ASSERT_EQ(Centimos(v), std::llround(RedondearPorFormato(v, 2) * 100.0)) << std::setprecision(17) << v;
}

// The floor goes toward minus infinity, so -2.5 gives -3 where a cast to int would give -2.
TEST(ParteEntera, EsElPiso)
{
    EXPECT_DOUBLE_EQ(ParteEntera(2.7), 2.0);
    EXPECT_DOUBLE_EQ(ParteEntera(-2.5), -3.0);
    EXPECT_DOUBLE_EQ(ParteEntera(41.0 / 2.0), 20.0);
}

// ---- Val and number to text ------------------------------------------------------

TEST(Val, LeeElNumeroDelPrincipio)
{
    // Blanks are skipped wherever they stand, so " 1 2" is 12 and "- 3" is -3, and reading stops
    // at the first character that cannot continue the number, a comma included. D marks an
    // exponent as E does. After & comes hexadecimal with H, or octal with O or nothing: "&17" is 8
    // + 7 = 15. Four hexadecimal digits are read as a signed 16-bit value, so "&HFFFF" is -1,
    // while "&H10000" is 65536.
    struct Caso { const char* texto; double esperado; };
    for (const Caso c : {Caso{"12abc", 12}, Caso{" 1 2", 12}, Caso{"-3.5x", -3.5}, Caso{"abc", 0},
                         Caso{"", 0}, Caso{"- 3", -3}, Caso{"+4", 4}, Caso{"\t7\n", 7},
                         Caso{".5", 0.5}, Caso{"5.", 5}, Caso{".", 0}, Caso{"1,234", 1},
                         Caso{"1.2.3", 1.2}, Caso{"1e3", 1000}, Caso{"2D2", 200}, Caso{"1e", 1},
                         Caso{"1e+2x", 100}, Caso{"0001", 1}, Caso{"--3", 0},
                         Caso{"&H10", 16}, Caso{"&HFFFF", -1}, Caso{"&H10000", 65536},
                         Caso{"&O17", 15}, Caso{"&17", 15}, Caso{"&Hzz", 0}}) {
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.esperado) << '"' << c.texto << '"';
    }
    // Only overflow throws; a number too small for a double, as in the next check, quietly becomes
    // zero.
    EXPECT_THROW(Val(QStringLiteral("1e400")), ErrorDesbordamiento);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("1e-400")), 0.0);
}

// Fifteen digits hide the binary tail: 0.1 + 0.2 is stored as 0.30000000000000004 and written 0.3.
// Large and small values are spelled out in full, and negative zero loses its sign.
TEST(NumeroATexto, QuinceCifrasSinCerosFinalesNiExponente)
{
    struct Caso { double valor; const char* esperado; };
    for (const Caso c : {Caso{0.5, "0.5"}, Caso{-3.25, "-3.25"}, Caso{0.0, "0"}, Caso{-0.0, "0"},
                         Caso{0.1 + 0.2, "0.3"}, Caso{1234567.5, "1234567.5"}, Caso{100.0, "100"},
                         Caso{2.675, "2.675"}, Caso{1.0 / 3.0, "0.333333333333333"},
                         Caso{1e15, "1000000000000000"}, Caso{1e-7, "0.0000001"},
                         Caso{-0.05, "-0.05"}}) {
        EXPECT_EQ(NumeroATexto(c.valor).toStdString(), c.esperado) << c.valor;
    }
}

// ---- Dates -------------------------------------------------------------------------

class FormatoFechaTest : public ::testing::Test {
protected:
    // Tuesday 5 March 2024, 14:07:09.
    const QDateTime momento{QDate(2024, 3, 5), QTime(14, 7, 9)};
    // The language is passed explicitly so that day names do not depend on the settings of the
    // machine running the tests.
    const QLocale espanol{QLocale::Spanish, QLocale::Peru};
};

// Letters are read without regard to case, so "mm" is told apart by its neighbours: minutes after
// an hour or before seconds, the month otherwise. "DD/MM/YYYY HH:MM" therefore shows 03 and then
// 14:07, and "nn" is minutes regardless. An AM/PM mark switches the hour to twelve-hour form, 14
// to 02. In "w q y" the week starts on Sunday, so Tuesday is 3, and the day of the year is 31 + 29
// + 5 = 65.
TEST_F(FormatoFechaTest, PatronesDelPrograma)
{
    struct Caso { const char* patron; const char* esperado; };
    for (const Caso c : {Caso{"dd/mm/yyyy", "05/03/2024"},
                         Caso{"DD/MM/YYYY", "05/03/2024"},
                         Caso{"DD/MM/YYYY hh:mm", "05/03/2024 14:07"},
                         Caso{"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},
                         Caso{"hh:mm", "14:07"},
                         Caso{"HH:MM", "14:07"},
                         Caso{"DD/MM/YYYY (DDD)", "05/03/2024 (mar)"},
                         Caso{"(DDD) DD/MM/YYYY ", "(mar) 05/03/2024 "},
                         Caso{"DD/MM/YYYY HH:MM (DDD)", "05/03/2024 14:07 (mar)"},
                         Caso{"yyyyMMdd", "20240305"},
                         Caso{"YYYYMMDD", "20240305"},
                         Caso{"MM/dd/yyyy", "03/05/2024"},
                         Caso{"yyyy/mm/dd hh:nn:ss", "2024/03/05 14:07:09"},
                         Caso{"yyyy/dd/mm hh:nn:ss", "2024/05/03 14:07:09"},
                         Caso{"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
                         Caso{"ddmmyyyy", "05032024"},
                         Caso{"MM/YYYY", "03/2024"},
                         Caso{"mm:ss", "07:09"},
                         Caso{"d/m/yy h:n:s", "5/3/24 14:7:9"},
                         Caso{"dddd d", "martes 5"},
                         Caso{"hh:mm AM/PM", "02:07 PM"},
                         Caso{"w q y", "3 1 65"}}) {
        EXPECT_EQ(FormatoFecha(momento, QString::fromUtf8(c.patron), espanol).toStdString(), c.esperado)
            << c.patron;
    }
}

// In twelve-hour form the hour 0 is written 12, and the mark keeps the case used in the pattern.
// Quoted text and a character after a backslash are copied as they are, so the last d is a letter
// and not the day.
TEST_F(FormatoFechaTest, MediaNocheEnDoceHorasYNombresDeOtroIdioma)
{
    const QDateTime medianoche(QDate(2024, 3, 10), QTime(0, 30, 0));
    EXPECT_EQ(FormatoFecha(medianoche, QStringLiteral("h:mm am/pm"), espanol), QStringLiteral("12:30 am"));
    EXPECT_EQ(FormatoFecha(medianoche, QStringLiteral("(DDD)"), espanol), QStringLiteral("(dom)"));
    EXPECT_EQ(FormatoFecha(medianoche, QStringLiteral("(DDD)"), QLocale::c()), QStringLiteral("(Sun)"));
    EXPECT_EQ(FormatoFecha(momento, QStringLiteral("\"Hoy\" dd \\d"), espanol), QStringLiteral("Hoy 05 d"));
}

// A date alone counts as midnight, so time marks in its pattern give zeros. An invalid date or
// moment gives empty text, not a row of zeros.
TEST_F(FormatoFechaTest, FechaSolaYMomentoInvalido)
{
    EXPECT_EQ(FormatoFecha(QDate(2024, 12, 31), QStringLiteral("dd/mm/yyyy hh:nn"), espanol),
              QStringLiteral("31/12/2024 00:00"));
    EXPECT_EQ(FormatoFecha(QDateTime(), QStringLiteral("dd/mm/yyyy"), espanol), QString());
    EXPECT_EQ(FormatoFecha(QDate(), QStringLiteral("dd/mm/yyyy"), espanol), QString());
}

// ---- Fixed-width text ---------------------------------------------------------------

TEST(TextoFijo, EspaciosRepetirYCortes)
{
    EXPECT_EQ(Espacios(3), QStringLiteral("   "));
    EXPECT_EQ(Espacios(0), QString());
    EXPECT_EQ(Espacios(-2), QString());
    EXPECT_EQ(Repetir(39, u'-'), QString(39, u'-'));
    // Only the first character of the text is repeated, and an empty text has none to repeat, so
    // the result is empty whatever the count.
    EXPECT_EQ(Repetir(3, QStringLiteral("=x")), QStringLiteral("==="));
    EXPECT_EQ(Repetir(3, QString()), QString());
    EXPECT_EQ(Izquierda(QStringLiteral("ABCDEF"), 3), QStringLiteral("ABC"));
    EXPECT_EQ(Izquierda(QStringLiteral("AB"), 5), QStringLiteral("AB"));
    // The zero-padding idiom: put zeros in front and keep the last six characters. A number longer
    // than six digits would lose its leading ones.
    EXPECT_EQ(Derecha(QStringLiteral("000000") + QStringLiteral("123"), 6), QStringLiteral("000123"));
    // Positions count from 1, not from 0 as in QString::mid. Without a length the rest of the text
    // is taken, and a start beyond the end gives empty text.
    EXPECT_EQ(Medio(QStringLiteral("ABCDEF"), 2, 3), QStringLiteral("BCD"));
    EXPECT_EQ(Medio(QStringLiteral("ABCDEF"), 4), QStringLiteral("DEF"));
    EXPECT_EQ(Medio(QStringLiteral("ABC"), 5), QString());
}

// Both return exactly the width asked for but cut opposite ends: RellenarDerecha keeps the
// beginning, AlinearDerecha the end. For an amount the latter would drop the leading digits, which
// CampoMonto avoids.
TEST(TextoFijo, RellenarDerechaYAlinearDerechaCortanAlAncho)
{
    EXPECT_EQ(RellenarDerecha(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
    EXPECT_EQ(RellenarDerecha(QStringLiteral("ABCDEFG"), 5), QStringLiteral("ABCDE"));
    EXPECT_EQ(RellenarDerecha(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(AlinearDerecha(QStringLiteral("12"), 5), QStringLiteral("   12"));
    EXPECT_EQ(AlinearDerecha(QStringLiteral("ABCDEFG"), 5), QStringLiteral("CDEFG"));
}

TEST(TextoFijo, CentrarConLaFormulaDeLasCabeceras)
{
    // The margin is half of the free columns, rounded down: (40 - 4) / 2 = 18, and for three
    // letters 18.5 also gives 18. No blanks are added on the right.
    EXPECT_EQ(Centrar(QStringLiteral("HOLA"), 40), Espacios(18) + QStringLiteral("HOLA"));
    EXPECT_EQ(Centrar(QStringLiteral("ABC"), 40), Espacios(18) + QStringLiteral("ABC"));
    EXPECT_EQ(Centrar(QStringLiteral("ABC"), 28), Espacios(12) + QStringLiteral("ABC"));
    const QString exacta(40, u'x');
    EXPECT_EQ(Centrar(exacta, 40), exacta);
    // A line longer than the width loses its first characters.
    const QString larga = QStringLiteral("0123456789") + QString(32, u'x');
    // With 42 characters the margin comes to (40 - 42) / 2 = -1, so one character is dropped and
    // 41 remain, still one over the width.
    EXPECT_EQ(Centrar(larga, 40), larga.right(41));
}

TEST(TextoFijo, CentrarEnColumnaComoLosTitulos)
{
    // The second argument is the middle column and the third the blanks available. Half the text
    // is taken from the middle and the result rounded down: 20 - 1.5 gives 18, 20 - 3 gives 17, 20
    // - 3.5 gives 16. Two letters would ask for 19 and are held to 18.
    EXPECT_EQ(CentrarEnColumna(QStringLiteral("N/C"), 20, 18), Espacios(18) + QStringLiteral("N/C"));
    EXPECT_EQ(CentrarEnColumna(QStringLiteral("LIQPAD"), 20, 18), Espacios(17) + QStringLiteral("LIQPAD"));
    EXPECT_EQ(CentrarEnColumna(QStringLiteral("VOUCHER"), 20, 18), Espacios(16) + QStringLiteral("VOUCHER"));
    // A short line gets all the blanks there are.
    EXPECT_EQ(CentrarEnColumna(QStringLiteral("AB"), 20, 18), Espacios(18) + QStringLiteral("AB"));
    // The 28-column header rule: 14 blanks, the middle at column 14.
    EXPECT_EQ(CentrarEnColumna(QStringLiteral("ABC"), 14, 14), Centrar(QStringLiteral("ABC"), 28));
}

// The width is a minimum, not a limit. The prefix is joined to the number before padding and
// counts toward the width: "*-10.00" has 7 characters, so a field of 11 gets 4 blanks in front.
TEST(TextoFijo, CampoMontoAlineaALaDerechaSinCortarCifras)
{
    EXPECT_EQ(CampoMonto(12.5, QStringLiteral("###,###,##0.00"), 7), QStringLiteral("  12.50"));
    EXPECT_EQ(CampoMonto(-10.0, QStringLiteral("###,##0.00"), 11, QStringLiteral("*")),
              QStringLiteral("    *-10.00"));
    EXPECT_EQ(CampoMonto(1234.5, QStringLiteral("###,###,##0.00"), 29, QStringLiteral("*")),
              Espacios(20) + QStringLiteral("*1,234.50"));
    // Too long for its field: printed whole, never "000.00".
    EXPECT_EQ(CampoMonto(1000.0, QStringLiteral("###,###,##0.00"), 6), QStringLiteral("1,000.00"));
    EXPECT_EQ(CampoMonto(QStringLiteral("S/.1,234,567.00"), 10), QStringLiteral("S/.1,234,567.00"));
    EXPECT_EQ(CampoMonto(QStringLiteral("5.00"), 6), QStringLiteral("  5.00"));
}

TEST(TextoFijo, TextoYCifrasCabenEnLaLineaSinPerderUnaCifra)
{
    const QString fin = QStringLiteral("\r\n");
    struct Caso {
        const char* nombre;
        QString texto;
        QString cifras;
        QString esperado;
    };
    const QString cifras22 = QStringLiteral("    2  20.00     40.00");   // 22: the usual figures
    const QString cifras27 = QStringLiteral(" 1200 1,500.00 1,800,000.00");         // 27: 5 too wide
    const QString cifras35 = QStringLiteral(" 1234 1,234,567.00 1,523,455,678.00"); // would leave 4
    const std::vector<Caso> casos{
        {"todo cabe", QStringLiteral("ENTRADA ADULTO FIN"), cifras22,
         QStringLiteral("ENTRADA ADULTO F") + cifras22},
        {"las cifras toman el sitio del texto", QStringLiteral("ENTRADA ADULTO FIN"), cifras27,
         QStringLiteral("ENTRADA ADUL") + cifras27},
        {"el texto va solo encima de sus cifras", QStringLiteral("ENTRADA ADULTO FIN"), cifras35,
         QStringLiteral("ENTRADA ADULTO FIN") + fin + Espacios(4) + cifras35},
        {"un texto corto se rellena", QStringLiteral("GASEOSA"), cifras22, QStringLiteral("GASEOSA         ") + cifras22},
    };
    for (const Caso& c : casos) {
        const QString linea = TextoYCifras(c.texto, 16, c.cifras, 39, 8, fin);
        EXPECT_EQ(linea, c.esperado) << c.nombre;
        for (const QString& l : linea.split(fin))
            EXPECT_LE(l.size(), 39) << c.nombre;
        EXPECT_TRUE(linea.endsWith(c.cifras)) << c.nombre; // every figure whole
    }
    // An amount line: the label keeps what it shows, or goes on its own line.
    EXPECT_EQ(EtiquetaYCifras(QStringLiteral(" TOTAL VTA"), 23, QStringLiteral("        86.50"), 39, fin),
              QStringLiteral(" TOTAL VTA") + Espacios(13) + QStringLiteral("        86.50"));
    // The label's column gives way first: 39 - 18 leaves 21 of its 23 columns, enough for the 10
    // characters of the label, so 11 blanks follow it.
    EXPECT_EQ(EtiquetaYCifras(QStringLiteral(" TOTAL VTA"), 23, QStringLiteral("123,456,789,012.50"), 39, fin),
              QStringLiteral(" TOTAL VTA") + Espacios(11) + QStringLiteral("123,456,789,012.50"));
    // 31 figures leave 8 columns, fewer than the label's 10, so the label is not cut but moves to
    // a line of its own.
    EXPECT_EQ(EtiquetaYCifras(QStringLiteral(" TOTAL VTA"), 23, QString(31, u'9'), 39, fin),
              QStringLiteral(" TOTAL VTA") + fin + Espacios(8) + QString(31, u'9'));
}

TEST(TextoFijo, AjustarLineasAlAnchoDeLaImpresora)
{
    const QString fin = QStringLiteral("\r\n");
    const QString pie = QStringLiteral("No se realizan devoluciones del pago de "); // 40, ends in a blank
    struct Caso {
        const char* nombre;
        QString texto;
        QString esperado;
    };
    const std::vector<Caso> casos{
        {"lo que cabe no cambia", QStringLiteral("  A  \r\n") + QString(39, u'x'),
         QStringLiteral("  A  \r\n") + QString(39, u'x')},
        {"el blanco final sobra", pie, pie.left(39)},
        {"la sangria cede", QStringLiteral("   ") + pie, pie.left(39)},
        {"se parte en los blancos",
         QStringLiteral(" NOMBRE: QUISPE MAMANI ROSA ELENA DE LOS ANGELES"),
         QStringLiteral(" NOMBRE: QUISPE MAMANI ROSA ELENA DE") + fin + QStringLiteral("LOS ANGELES")},
        {"una palabra larga se corta", QString(45, u'z'), QString(39, u'z') + fin + QString(6, u'z')},
        {"un retorno solo separa lineas", QStringLiteral("TX103\r") + QString(40, u'y'),
         QStringLiteral("TX103\r") + QString(39, u'y') + fin + QStringLiteral("y")},
    };
    for (const Caso& c : casos) {
        // A line that fits is left alone, trailing blanks included. One that does not first gives
        // up its end blanks and, if that makes it fit, its indent; only then is it split. The name
        // line breaks after "DE" at 36 columns, since " LOS" would make 40, and it keeps its
        // leading blank because removing it would not be enough.
        const QString r = AjustarLineas(c.texto, 39, fin);
        EXPECT_EQ(r, c.esperado) << c.nombre;
        // The copy is needed because replace works in place and r is const. Turning returns into
        // line feeds makes a lone return count as a line end too; each "\r\n" then yields an extra
        // empty piece, which passes the width check.
        for (const QString& l : QString(r).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
            EXPECT_LE(l.size(), 39) << c.nombre;
    }
    // Partir gives the pieces as a list, without line ends, for callers that place each line
    // themselves. The first piece is 35 columns, and " LIMA" would bring it to 40.
    EXPECT_EQ(Partir(QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA LIMA PERU"), 39),
              (QStringList{QStringLiteral("CORPORACION DE PARQUES LOS PINOS SA"), QStringLiteral("LIMA PERU")}));
}

TEST(TextoFijo, LineaDeDescuentoDeVeintiseisColumnas)
{
    // 4 blanks, "%Dscto" in 10 columns, a blank, the starred percentage in 11.
    const QString linea = Espacios(4) + RellenarDerecha(QStringLiteral("%Dscto"), 10) + QStringLiteral(" ")
                          + CampoMonto(-10.0, QStringLiteral("###,##0.00"), 11, QStringLiteral("*"));
    // The 9 blanks are 4 of padding after the 6 letters of "%Dscto", the single separator and 4 in
    // front of the 7-character amount; the columns add up to 4 + 10 + 1 + 11 = 26.
    EXPECT_EQ(linea, Espacios(4) + QStringLiteral("%Dscto") + Espacios(9) + QStringLiteral("*-10.00"));
    EXPECT_EQ(linea.size(), 26);
}

} // namespace
} // namespace teskpos::formato

namespace {

TEST(LeerNumero, SoloNumerosUsablesYNuncaUnaExcepcion)
{
    struct Caso {
        QString texto;
        teskpos::formato::ReglaNumero regla;
        // nullopt covers both text that is no number and a number the rule does not admit, so a
        // caller gets a single kind of refusal and no exception.
        std::optional<double> esperado;
    };
    using teskpos::formato::ReglaNumero;
    // The default rule takes decimals and thousands groups but no sign and no exponent. It has an
    // upper limit as well: 12,345,678.9 passes and 1000000000 does not.
    const ReglaNumero monto;
    // These values are positional, so reordering the fields of ReglaNumero would silently change
    // what the rules mean. The last two are the most decimals allowed and the largest value: tasa
    // refuses 3.76543 for its fifth decimal, and entero refuses 1000 because its limit is 999.
    const ReglaNumero entero{false, false, false, 0, 999};
    const ReglaNumero conSigno{true, true, true, 15, 1e9};
    const ReglaNumero tasa{true, false, false, 4, 99.9999};
    const ReglaNumero sinMiles{false, false, false, 0, 1e9};
    // Named fields leave the others at their defaults, so this is the default rule with only the
    // treatment of blanks changed. A blank then acts as a thousands separator, which is why "1
    // 000" is refused once bMiles is off too, while blanks at the ends or after the sign are still
    // skipped.
    const ReglaNumero estricto{.bBlancosLibres = false};
    const ReglaNumero estrictoConSigno{.bNegativo = true, .bBlancosLibres = false};
    const ReglaNumero estrictoSinMiles{.bDecimales = false, .bMiles = false, .bBlancosLibres = false};
    const Caso casos[] = {
        {QStringLiteral("42.50"), monto, 42.5},
        {QStringLiteral(" 1,234.50 "), monto, 1234.5},
        {QStringLiteral("1 000"), monto, 1000},
        {QStringLiteral(".5"), monto, 0.5},
        {QStringLiteral("7."), monto, 7},
        {QStringLiteral(""), monto, std::nullopt},
        {QStringLiteral("   "), monto, std::nullopt},
        {QStringLiteral("."), monto, std::nullopt},
        {QStringLiteral("-50"), monto, std::nullopt},
        {QStringLiteral("-50"), conSigno, -50},
        {QStringLiteral("9e9"), monto, std::nullopt},
        {QStringLiteral("1.2.3"), monto, std::nullopt},
        {QStringLiteral("12a"), monto, std::nullopt},
        {QStringLiteral(",5"), monto, std::nullopt},
        {QStringLiteral("1,"), monto, std::nullopt},
        {QStringLiteral("1.000,5"), monto, std::nullopt},
        // A comma only between groups of three: a decimal comma is no number.
        {QStringLiteral("3,76"), monto, std::nullopt},
        {QStringLiteral("1500,50"), monto, std::nullopt},
        {QStringLiteral("1234,567"), monto, std::nullopt},
        {QStringLiteral("1,2345"), monto, std::nullopt},
        {QStringLiteral("1,234,56"), monto, std::nullopt},
        {QStringLiteral("12,345,678.9"), monto, 12345678.9},
        {QStringLiteral("-1,234"), conSigno, -1234},
        {QString(400, QLatin1Char('9')), monto, std::nullopt},
        {QStringLiteral("0000000000000000000001"), monto, 1},
        {QStringLiteral("1234567890123456"), conSigno, std::nullopt},
        {QStringLiteral("1000000000"), monto, std::nullopt},
        {QStringLiteral("3"), entero, 3},
        {QStringLiteral("3.5"), entero, std::nullopt},
        {QStringLiteral("1000"), entero, std::nullopt},
        {QStringLiteral("3,76"), tasa, std::nullopt},
        {QStringLiteral("3.76"), tasa, 3.76},
        {QStringLiteral("3.76543"), tasa, std::nullopt},
        // Blanks are ignored as the runtime's Val ignores them...
        {QStringLiteral("1 5"), monto, 15},
        {QStringLiteral("1 2"), sinMiles, 12},
        // ...or, for a box that asks so, taken only between groups of three: "1 5" is no 15.
        {QStringLiteral("1 5"), estricto, std::nullopt},
        {QStringLiteral("12 34"), estricto, std::nullopt},
        {QStringLiteral("1 50.5"), estricto, std::nullopt},
        {QStringLiteral("1. 5"), estricto, std::nullopt},
        {QStringLiteral("1.5 0"), estricto, std::nullopt},
        {QStringLiteral("1  000"), estricto, 1000},
        {QStringLiteral("\t12 345.50 "), estricto, 12345.5},
        {QStringLiteral("1,000 000"), estricto, 1000000},
        {QStringLiteral("- 50"), estrictoConSigno, -50},
        {QStringLiteral(" 12 "), estricto, 12},
        {QStringLiteral("1 000"), estrictoSinMiles, std::nullopt},
    };
    // Comparing optionals checks presence and value together. The text is cut to 40 characters so
    // that the row of 400 nines does not flood the output; that row is beyond the range of a
    // double and still gives nullopt, where CDoble throws on overflow.
    for (const Caso& c : casos)
        EXPECT_EQ(teskpos::formato::LeerNumero(c.texto, c.regla), c.esperado) << c.texto.left(40).toStdString();
}

} // namespace
