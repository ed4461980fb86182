// The checks the recordings make of what they are given, by the rules of the
// sales screens' boxes: card, site, RUC and quantities, and which message says
// what is wrong.
#include <gtest/gtest.h>
#include <limits>

#include "core/entrada_venta.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// Eleven UTF-16 units, so the length is right for a RUC and only the kind of digit can fail it;
// QChar::isDigit() would accept these.
const QString kAnchos = QStringLiteral("２０１２３４５６７８９"); // eleven full-width digits

TEST(EntradaVenta, CadaValorConLaReglaDeSuCaja)
{
    struct Caso {
        const char* nombre;
        // Filled by position: card, site, RUC, quantities, then the largest quantity allowed. A
        // case that leaves out the last gets its default, under which 999 passes and 1000 fails.
        EntradaVenta entrada;
        QString mensaje; // "" when it passes
    };
    // The message ends with the limit applied, so the expected text also checks which one was
    // used: 999 here, 999999999 with kCantidadMaximaFull.
    const QString cantidadRapida = kMensajeEntradaCantidad + QStringLiteral("999.");
    // Spaces around a value pass (" 123 ") but not inside it ("12 34"), and a quantity of 0
    // passes. 2^63 is one more than a signed 64-bit integer holds, so it must be refused before
    // any conversion to one. NaN compares false with everything, so a test for only "below 0 or
    // above the limit" would let it through.
    const Caso casos[] = {
        {"todo vacio", {}, {}},
        {"todo bien", {QStringLiteral(" 123 "), QStringLiteral("2 "), QStringLiteral(" 20123456789"), {0, 1, 999}}, {}},
        {"tarjeta de 8", {QStringLiteral("12345678"), {}, {}, {}}, {}},
        {"tarjeta de 9", {QStringLiteral("123456789"), {}, {}, {}}, kMensajeEntradaTarjeta},
        {"tarjeta con letras", {QStringLiteral("12A4"), {}, {}, {}}, kMensajeEntradaTarjeta},
        {"tarjeta con nulo", {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), {}, {}, {}}, kMensajeEntradaTarjeta},
        {"tarjeta partida", {QStringLiteral("12 34"), {}, {}, {}}, kMensajeEntradaTarjeta},
        {"tarjeta en digitos anchos", {QStringLiteral("１２３"), {}, {}, {}}, kMensajeEntradaTarjeta},
        {"local 3", {{}, QStringLiteral("3"), {}, {}}, kMensajeEntradaLocal},
        {"local 1E400", {{}, QStringLiteral("1E400"), {}, {}}, kMensajeEntradaLocal},
        {"local x", {{}, QStringLiteral("x"), {}, {}}, kMensajeEntradaLocal},
        {"local 01", {{}, QStringLiteral("01"), {}, {}}, kMensajeEntradaLocal},
        {"ruc de 10", {{}, {}, QStringLiteral("2012345678"), {}}, kMensajeEntradaRuc},
        {"ruc de letras", {{}, {}, QStringLiteral("ABCDEFGHIJK"), {}}, kMensajeEntradaRuc},
        {"ruc en digitos anchos", {{}, {}, kAnchos, {}}, kMensajeEntradaRuc},
        {"ruc de diez mil", {{}, {}, QString(10000, QLatin1Char('1')), {}}, kMensajeEntradaRuc},
        {"cantidad 1000", {{}, {}, {}, {1, 1000}}, cantidadRapida},
        {"cantidad negativa", {{}, {}, {}, {-1}}, cantidadRapida},
        {"cantidad partida", {{}, {}, {}, {2.5}}, cantidadRapida},
        {"cantidad 2^63", {{}, {}, {}, {9223372036854775808.0}}, cantidadRapida},
        {"cantidad infinita", {{}, {}, {}, {std::numeric_limits<double>::infinity()}}, cantidadRapida},
        {"cantidad no numero", {{}, {}, {}, {std::numeric_limits<double>::quiet_NaN()}}, cantidadRapida},
        {"cantidad grande en la full", {{}, {}, {}, {999999999}, kCantidadMaximaFull}, {}},
        {"cantidad 2^63 en la full", {{}, {}, {}, {9223372036854775808.0}, kCantidadMaximaFull},
         kMensajeEntradaCantidad + QStringLiteral("999999999.")},
        // The first failure in the table's order is the one told.
        {"tarjeta antes que ruc", {QStringLiteral("X"), QStringLiteral("9"), QStringLiteral("X"), {-1}}, kMensajeEntradaTarjeta},
        {"local antes que ruc", {{}, QStringLiteral("9"), QStringLiteral("X"), {-1}}, kMensajeEntradaLocal},
    };
    for (const Caso& c : casos) {
        // The recorder of dialogs is shared by the cases; without this, an earlier case's message
        // would still be in the list compared below.
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(RevisarEntradaVenta(c.entrada), c.mensaje.isEmpty()) << c.nombre;
        // The whole list is compared, so a second message fails too: the card "X" with a bad site,
        // RUC and quantity must give the card's message alone.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje}) << c.nombre;
    }
}

} // namespace
