// The park as a generated test: RapidCheck draws sequences of what a park's days
// hold - the desks' recordings of every kind, X, withdrawals, voids, closings with
// their synchronisation, starts online and offline, the network held or cut, a
// copy of a desk taken and put back (the file alone or the whole folder), a kill
// between a ticket's print and its note - runs them through the program's own
// code on two or three desks and one back office (promesas.h), checks the park's
// promises after every step and shrinks a failure to its shortest sequence.
//
// RC_PARAMS sets the run: "seed=N" (printed with any failure, with the
// "reproduce=..." string that replays the shrunk sequence), "max_success=N" (how
// many sequences), "max_size=N" (how long at most). scripts/soak runs it long.
#include <QJsonArray>
#include <cstdio>
#include <string>
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include "parque/promesas.h"

namespace parque {
namespace {

using Cmd = rc::state::Command<Modelo, Sistema>;

const char* NombreRed(Red r)
{
    return r == Red::Reenviar ? "red" : r == Red::Retener ? "red retenida" : "red cortada";
}

// A step on one desk: which desk is drawn among those the precondition allows.
struct PasoCaja : Cmd {
    size_t caja = 0;
    explicit PasoCaja(const Modelo& m)
        : caja(*rc::gen::inRange<size_t>(0, m.cajas.size()))
    {
    }
};

// ---- Recordings (on a desk that runs; a closed desk is opened first).

struct VentaRapida : PasoCaja {
    bool factura = *rc::gen::arbitrary<bool>();
    int pago = *rc::gen::inRange(0, 3); // efectivo, dolares, tarjeta
    int producto = *rc::gen::inRange(0, 8);
    int cantidad = *rc::gen::inRange(0, 3);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        static const char* pagos[] = {"efectivo", "dolares", "tarjeta"};
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                        {QStringLiteral("factura"), factura},
                        {QStringLiteral("pago"), QString::fromLatin1(pagos[pago])},
                        {QStringLiteral("producto"), producto},
                        {QStringLiteral("cantidad"), cantidad}});
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": venta rapida " << (factura ? "factura" : "boleta") << " pago " << pago;
    }
};

struct VentaFull : PasoCaja {
    int clase = *rc::gen::inRange(0, 4); // factura, boleta, oc, card voucher
    int parte = *rc::gen::inRange(0, 3);  // of the voucher: all the amount, a half, a third
    int producto = *rc::gen::inRange(0, 8);
    int cantidad = *rc::gen::inRange(0, 3);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        static const char* clases[] = {"factura", "boleta", "oc", "voucher"};
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("full")},
                        {QStringLiteral("clase"), QString::fromLatin1(clases[clase])},
                        {QStringLiteral("parte"), parte},
                        {QStringLiteral("producto"), producto},
                        {QStringLiteral("cantidad"), cantidad}});
    }
    void show(std::ostream& os) const override
    {
        static const char* clases[] = {"factura", "boleta", "O/C", "boleta con voucher de tarjeta"};
        os << "caja " << caja << ": pantalla completa " << clases[clase];
    }
};

struct Anticipo : PasoCaja {
    bool fade = *rc::gen::arbitrary<bool>();
    bool dolares = *rc::gen::arbitrary<bool>();
    int producto = *rc::gen::inRange(0, 8);
    int cantidad = *rc::gen::inRange(0, 5);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("anticipo")},
                        {QStringLiteral("clase"), fade ? QStringLiteral("fade") : QStringLiteral("bade")},
                        {QStringLiteral("dolares"), dolares},
                        {QStringLiteral("producto"), producto},
                        {QStringLiteral("cantidad"), cantidad}});
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": " << (fade ? "FADE" : "BADE") << (dolares ? " en dolares" : "");
    }
};

struct PagoACuenta : PasoCaja {
    bool padv = *rc::gen::arbitrary<bool>();
    bool dolares = *rc::gen::arbitrary<bool>();
    int documento = *rc::gen::inRange(0, 6);
    int parte = *rc::gen::inRange(0, 3);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("pago")},
                        {QStringLiteral("clase"), padv ? QStringLiteral("padv") : QStringLiteral("pade")},
                        {QStringLiteral("dolares"), dolares},
                        {QStringLiteral("documento"), documento},
                        {QStringLiteral("parte"), parte}});
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": " << (padv ? "PADV" : "PADE") << " del documento " << documento;
    }
};

struct NotaConsumo : PasoCaja {
    int documento = *rc::gen::inRange(0, 6);
    int producto = *rc::gen::inRange(0, 8);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("nota")},
                        {QStringLiteral("documento"), documento},
                        {QStringLiteral("producto"), producto}});
    }
    void show(std::ostream& os) const override { os << "caja " << caja << ": N/C del documento " << documento; }
};

struct Liquidacion : PasoCaja {
    int documento = *rc::gen::inRange(0, 6);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("liquidacion")}, {QStringLiteral("documento"), documento}});
    }
    void show(std::ostream& os) const override { os << "caja " << caja << ": LIQPAD del documento " << documento; }
};

struct Anulacion : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("anular")}});
    }
    void show(std::ostream& os) const override { os << "caja " << caja << ": anula la ultima venta"; }
};

struct Reimpresion : PasoCaja {
    bool paralela = *rc::gen::arbitrary<bool>();
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("reimprimir")}, {QStringLiteral("paralela"), paralela}});
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": reimprime " << (paralela ? "la ultima operacion paralela" : "la ultima venta");
    }
};

// The void window up, the latest sale loaded, while the back office comes back:
// the desk reconciles in the background before the supervisor confirms.
struct AnulacionAlVolverLaRed : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva && m.cajas[caja].red != Red::Reenviar); }
    void apply(Modelo& m) const override { m.cajas[caja].red = Red::Reenviar; }
    void run(const Modelo&, Sistema& s) const override
    {
        s.CambiarRed(caja, Red::Reenviar);
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("anular")}, {QStringLiteral("esperar_conciliacion"), true}});
    }
    void show(std::ostream& os) const override { os << "caja " << caja << ": anula la ultima venta mientras vuelve la red"; }
};

struct AnulacionPago : PasoCaja {
    int documento = *rc::gen::inRange(0, 6);
    int pago = *rc::gen::inRange(0, 4);
    bool porFila = *rc::gen::arbitrary<bool>();
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("anular_pago")},
                        {QStringLiteral("documento"), documento},
                        {QStringLiteral("pago"), pago},
                        {QStringLiteral("por_fila"), porFila}});
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": anula un pago del documento " << documento << (porFila ? " (la fila elegida)" : " (por su numero)");
    }
};

struct Retiro : PasoCaja {
    int monto = *rc::gen::inRange(0, 20);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override
    {
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("retiro")}, {QStringLiteral("monto"), monto}});
    }
    void show(std::ostream& os) const override { os << "caja " << caja << ": retiro"; }
};

struct ReporteX : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override { s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("x")}}); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": reporte X"; }
};

struct Cierre : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override { s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("cierre")}}); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": reporte Z (cierre y sincronizacion)"; }
};

// ---- The desk's program and its network.

// A closing stopped at its first print (its X1/Z1), the program killed; the next
// order after a start finishes it, as the cashier's "Reporte Z" does.
struct CierreCortado : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = false; }
    void run(const Modelo&, Sistema& s) const override { s.CortarEnCierre(caja); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": muere en la impresion del cierre"; }
};

struct Arranque : PasoCaja {
    bool loginLento = *rc::gen::inRange(0, 4) == 0; // the login window up a while
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(!m.cajas[caja].viva); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = true; }
    void run(const Modelo&, Sistema& s) const override { s.Arrancar(caja, loginLento); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": arranca" << (loginLento ? " (login lento)" : ""); }
};

// The power cut between two orders, and the start that follows, on the network as
// it is.
struct Reinicio : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void run(const Modelo&, Sistema& s) const override { s.Reiniciar(caja); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": se corta la luz y arranca de nuevo"; }
};

struct Salida : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = false; }
    void run(const Modelo&, Sistema& s) const override { s.Salir(caja); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": sale del programa"; }
};

struct CorteAlImprimir : PasoCaja {
    bool factura = *rc::gen::arbitrary<bool>();
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].viva); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = false; }
    void run(const Modelo&, Sistema& s) const override { s.CortarAlImprimir(caja, factura); }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": muere entre la impresion y su nota (venta rapida " << (factura ? "factura" : "boleta") << ")";
    }
};

struct CambioRed : PasoCaja {
    Red red = *rc::gen::element(Red::Reenviar, Red::Retener, Red::Cortar);
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].red != red); }
    void apply(Modelo& m) const override { m.cajas[caja].red = red; }
    void run(const Modelo&, Sistema& s) const override { s.CambiarRed(caja, red); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": " << NombreRed(red); }
};

struct Copia : PasoCaja {
    using PasoCaja::PasoCaja;
    void apply(Modelo& m) const override { m.cajas[caja].copia = true; }
    void run(const Modelo&, Sistema& s) const override { s.TomarCopia(caja); }
    void show(std::ostream& os) const override { os << "caja " << caja << ": copia de la base de datos"; }
};

struct Reposicion : PasoCaja {
    bool entera = *rc::gen::arbitrary<bool>();
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].copia); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = false; }
    void run(const Modelo&, Sistema& s) const override { s.ReponerCopia(caja, entera); }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": copia repuesta (" << (entera ? "la carpeta entera" : "el archivo solo") << ")";
    }
};

// One copy put back twice: put back, started, left, put back again and started
// (a restore done again from the same night's copy).
struct ReposicionRepetida : PasoCaja {
    bool entera = *rc::gen::arbitrary<bool>();
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].copia); }
    void apply(Modelo& m) const override { m.cajas[caja].viva = true; }
    void run(const Modelo& m, Sistema& s) const override
    {
        if (m.cajas[caja].viva)
            s.Salir(caja);
        s.ReponerCopia(caja, entera);
        s.Arrancar(caja);
        s.Salir(caja);
        s.ReponerCopia(caja, entera);
        s.Arrancar(caja);
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": copia repuesta dos veces (" << (entera ? "la carpeta entera" : "el archivo solo")
           << "), arrancando tras cada una";
    }
};

// A night's copy of the whole program folder put back after the day closed with
// the back office (the desk's PC restored), started while the back office does not
// answer; the cashier voids the latest sale the window offers, the back office
// comes back and the day closes again.
struct ReposicionSinOficina : PasoCaja {
    using PasoCaja::PasoCaja;
    void checkPreconditions(const Modelo& m) const override { RC_PRE(m.cajas[caja].copia && m.cajas[caja].viva); }
    void apply(Modelo& m) const override { m.cajas[caja].red = Red::Reenviar; }
    void run(const Modelo&, Sistema& s) const override
    {
        const QJsonObject cierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};
        s.CambiarRed(caja, Red::Reenviar);
        s.Grabar(caja, cierre);
        s.ReponerCopia(caja, true);
        s.CambiarRed(caja, Red::Cortar);
        s.Arrancar(caja);
        s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("anular")}});
        s.CambiarRed(caja, Red::Reenviar);
        s.Grabar(caja, cierre);
    }
    void show(std::ostream& os) const override
    {
        os << "caja " << caja << ": cierra, repone la carpeta entera, arranca sin la central, anula la ultima venta, vuelve la"
                                 " red y cierra";
    }
};

// The park's desks: two from the README, or one of them of the previous version,
// or the demo desk beside them, or two whose O/C, N/C and LIQPAD series the park
// made shared.
const std::vector<std::vector<Origen>> kParques{
    {Origen::Readme, Origen::Readme},
    {Origen::Readme, Origen::Anterior},
    {Origen::Readme, Origen::Readme, Origen::Demo},
    {Origen::Compartida, Origen::Compartida},
    {Origen::Readme, Origen::Version1},
};

// A failure the test's own support reports inside a sequence (a database of the
// park it could not create, a statement of its own that failed, an assertion in a
// helper that returned early) fails that sequence with its words: RapidCheck then
// shrinks it like any broken promise and the round's report says what broke, where
// otherwise the sequence would go on, pass, and leave only the test's failure.
class FallasDelArnes final : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        if (!r.failed())
            return;
        std::string texto = "the test's support failed";
        if (r.file_name())
            texto += std::string(" at ") + r.file_name() + ':' + std::to_string(r.line_number());
        texto += std::string(": ") + r.message();
        rc::detail::ImplicitParam<rc::detail::param::CurrentPropertyContext>::value()->reportResult(
            rc::detail::CaseResult(rc::detail::CaseResult::Type::Failure, texto));
    }
};

// Listens for the support's failures while it lives (a test's own scope).
class EscuchaDelArnes {
public:
    EscuchaDelArnes() { ::testing::UnitTest::GetInstance()->listeners().Append(escucha_); }
    ~EscuchaDelArnes() { delete ::testing::UnitTest::GetInstance()->listeners().Release(escucha_); }
    EscuchaDelArnes(const EscuchaDelArnes&) = delete;
    EscuchaDelArnes& operator=(const EscuchaDelArnes&) = delete;

private:
    FallasDelArnes* escucha_ = new FallasDelArnes;
};

} // namespace

// One sequence: a park of one of the kinds above, its desks started, then the
// commands drawn, each checked.
void UnaSecuencia()
{
    const std::vector<Origen> origenes = *rc::gen::elementOf(kParques);
    Sistema sistema(origenes);
    Modelo modelo;
    modelo.cajas.resize(origenes.size());
    for (ModeloCaja& c : modelo.cajas)
        c.viva = true;
    rc::state::check(modelo, sistema,
                     rc::state::gen::execOneOfWithArgs<VentaRapida, VentaRapida, VentaRapida, VentaFull, VentaFull, Anticipo, Anticipo,
                                                       PagoACuenta, PagoACuenta, NotaConsumo, NotaConsumo, Liquidacion,
                                                       Anulacion, Anulacion, AnulacionAlVolverLaRed, AnulacionPago, Reimpresion, Retiro, ReporteX, Cierre, Cierre,
                                                       CierreCortado, Arranque, Arranque, Reinicio, Salida, CorteAlImprimir, CambioRed, Copia,
                                                       Reposicion, ReposicionRepetida, ReposicionSinOficina>());
    sistema.Terminar();
}

TEST(Parque, SusPromesasSeCumplenTrasCadaPaso)
{
    const EscuchaDelArnes escucha;
    const bool ok = rc::check("the park's promises after every step", UnaSecuencia);
    // What ran (shrinking included), for the soak's count.
    std::printf("parque: %d secuencias, %d pasos\n", Sistema::Secuencias(), Sistema::Pasos());
    EXPECT_TRUE(ok);
}

// A failure of the support inside a sequence fails it with its words (RapidCheck
// shrinks a failed sequence like any other); a success leaves it as it was, and the
// same failure outside a sequence is the test's own, as before.
TEST(Parque, UnaFallaDelArnesFallaLaSecuenciaConSusPalabras)
{
    using rc::detail::CaseResult;
    FallasDelArnes escucha;
    const ::testing::TestPartResult falla(::testing::TestPartResult::kNonFatalFailure, "servidor_prueba.cpp", 68,
                                          "CREATE DATABASE failed: too many clients");
    const ::testing::TestPartResult bien(::testing::TestPartResult::kSuccess, "servidor_prueba.cpp", 68, "");
    for (const bool falló : {false, true}) {
        rc::detail::AdapterContext secuencia;
        {
            const rc::detail::ImplicitParam<rc::detail::param::CurrentPropertyContext> dentro(&secuencia);
            escucha.OnTestPartResult(bien);
            if (falló)
                escucha.OnTestPartResult(falla);
        }
        const CaseResult r = secuencia.result().result;
        EXPECT_EQ(r.type, falló ? CaseResult::Type::Failure : CaseResult::Type::Success);
        if (falló)
            EXPECT_EQ(r.description,
                      "the test's support failed at servidor_prueba.cpp:68: CREATE DATABASE failed: too many clients");
    }
    escucha.OnTestPartResult(falla); // outside a sequence: nothing to report it to
}

} // namespace parque
