// The change dialog: the arithmetic on the boxes, and the window driven from the
// keyboard as a cashier would, over one table of cases.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "core/estado.h"
#include "sales/quick/frmVuelto.h"
#include "sales/quick/vuelto.h"
#include "support/dialogos_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// What the cashier does. Teclear types over the box that has the focus (its whole
// text is selected, so typing replaces it; "" deletes it). Salir leaves the box
// with Tab; Enter presses Enter in it; Ir moves to a box with its access key.
struct Paso {
    enum Tipo { Teclear, Salir, Enter, Ir } tipo;
    CajaVuelto caja;
    QString texto;
};

Paso Teclear(CajaVuelto c, const char* t) { return {Paso::Teclear, c, QString::fromUtf8(t)}; }
Paso Salir(CajaVuelto c) { return {Paso::Salir, c, {}}; }
Paso Enter(CajaVuelto c) { return {Paso::Enter, c, {}}; }
Paso Ir(CajaVuelto c) { return {Paso::Ir, c, {}}; }

constexpr auto E = CajaVuelto::Efectivo;
constexpr auto D = CajaVuelto::EfectivoDolares;
constexpr auto W = CajaVuelto::VueltoDolares;

struct Montos {
    double efectivo, efectivoDolares, vuelto, vueltoDolares;
};

struct CasoVuelto {
    std::string nombre;
    double total, tasa;
    std::vector<Paso> pasos;
    // The boxes after the steps: cash in soles, in dollars, change in dollars, in soles.
    QString E, D, W, V;
    // Ctrl+Enter afterwards: the amounts handed back, or std::nullopt when the
    // confirmation is refused with "No pueden existir montos negativos".
    std::optional<Montos> resultado;
    bool enVentana;
};

void PrintTo(const CasoVuelto& c, std::ostream* os) { *os << c.nombre; }

const std::vector<CasoVuelto> kCasos = {
    {"AbreComoPagoExactoEnSoles", 42.50, 3.00, {}, "42.50", "0.00", "0.00", "0.00", Montos{42.5, 0, 0, 0}, true},
    {"CincuentaSolesDanSieteCincuenta", 42.50, 3.00, {Teclear(E, "50"), Salir(E)},
     "50.00", "0.00", "0.00", "7.50", Montos{50, 0, 7.5, 0}, true},
    {"VeinteDolaresSobreCienSolesDanSesentaDeVuelto", 100, 3,
     {Salir(E), Teclear(D, "20"), Salir(D)}, "100.00", "20.00", "0.00", "60.00", Montos{100, 20, 60, 0}, true},
    {"ElVueltoEnDolaresNoLlegaALoRecibido", 100, 3,
     {Salir(E), Teclear(D, "20"), Salir(D), Ir(W), Teclear(W, "20"), Salir(W)},
     "100.00", "20.00", "0.00", "60.00", Montos{100, 20, 60, 0}, true},
    {"CuarentaDolaresPaganTodoYLosSolesQuedanEnCero", 100, 3,
     {Salir(E), Teclear(D, "40"), Salir(D)}, "0.00", "40.00", "0.00", "20.00", Montos{0, 40, 20, 0}, true},
    {"VueltoPartidoEnDolaresYSoles", 100, 3,
     {Salir(E), Teclear(D, "50"), Salir(D), Ir(W), Teclear(W, "10"), Salir(W)},
     "0.00", "50.00", "10.00", "20.00", Montos{0, 50, 20, 10}, true},
    {"CeroSolesConfirmadoSinSalirEsPagoExacto", 42.50, 3.00, {Teclear(E, "0")},
     "0", "0.00", "0.00", "0.00", Montos{42.5, 0, 0, 0}, true},
    {"SolesPorDebajoDelTotalNoSeConfirman", 42.50, 3.00, {Teclear(E, "40"), Salir(E)},
     "40.00", "0.00", "0.00", "-2.50", std::nullopt, true},
    // Left at 0 the soles box gives a change of -42.50: the negative amount is
    // refused before an exact payment is considered.
    {"CeroSolesDejadosNoSeConfirman", 42.50, 3.00, {Teclear(E, "0"), Salir(E)},
     "0.00", "0.00", "0.00", "-42.50", std::nullopt, true},
    {"EnterCalculaSinDejarLaCaja", 42.50, 3.00, {Teclear(E, "50"), Enter(E)},
     "50.00", "0.00", "0.00", "7.50", Montos{50, 0, 7.5, 0}, true},
    // The confirmation alone computes nothing (the window computes the box first:
    // VentanaVuelto.CtrlEnterCalculaLaCajaQueTieneElFoco).
    {"ConfirmarNoCalculaLaCajaQueTieneElFoco", 42.50, 3.00, {Teclear(E, "50")},
     "50", "0.00", "0.00", "0.00", Montos{50, 0, 0, 0}, false},
    {"VueltoEnDolaresSinDolaresRecibidosVuelveACero", 42.50, 3.00,
     {Ir(W), Teclear(W, "5"), Salir(W)}, "42.50", "0.00", "0.00", "0.00", Montos{42.5, 0, 0, 0}, true},
    {"MilesConComas", 1234.50, 3.50, {Teclear(E, "2000"), Salir(E)},
     "2,000.00", "0.00", "0.00", "765.50", Montos{2000, 0, 765.5, 0}, true},
    {"EnterEnDolaresVuelveALosSoles", 100, 3,
     {Salir(E), Teclear(D, "10"), Enter(D), Teclear(E, "80"), Salir(E)},
     "80.00", "10.00", "0.00", "10.00", Montos{80, 10, 10, 0}, true},
    {"UnaCajaVaciaCuentaCero", 42.50, 3.00, {Salir(E), Teclear(D, ""), Salir(D)},
     "42.50", "0.00", "0.00", "0.00", Montos{42.5, 0, 0, 0}, true},
    {"LosMontosSeRedondeanADosDecimalesAlConfirmar", 42.50, 3.00, {Teclear(E, "50.555")},
     "50.555", "0.00", "0.00", "0.00", Montos{50.56, 0, 0, 0}, false},
};

QString& Texto(CajasVuelto& c, CajaVuelto caja)
{
    switch (caja) {
    case CajaVuelto::Efectivo: return c.txtEfectivo;
    case CajaVuelto::EfectivoDolares: return c.txtEfectivoDolares;
    case CajaVuelto::VueltoDolares: return c.txtVueltoDolares;
    }
    return c.txtEfectivo;
}

void EsperarResultado(const CasoVuelto& c, const ResultadoVuelto& r)
{
    ASSERT_TRUE(c.resultado.has_value());
    EXPECT_TRUE(r.bVuelto);
    EXPECT_DOUBLE_EQ(r.iEfectivo, c.resultado->efectivo);
    EXPECT_DOUBLE_EQ(r.iEfectivoDolares, c.resultado->efectivoDolares);
    EXPECT_DOUBLE_EQ(r.iVuelto, c.resultado->vuelto);
    EXPECT_DOUBLE_EQ(r.iVueltoDolares, c.resultado->vueltoDolares);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// ---------------------------------------------------------------- the arithmetic

class CalculoVueltoTest : public ::testing::TestWithParam<CasoVuelto> {};

TEST_P(CalculoVueltoTest, LasCajasYElResultado)
{
    const CasoVuelto& c = GetParam();
    CajasVuelto cajas = CargarVuelto(c.total, c.tasa);
    // Where the focus is: leaving a dollar box sends it back to the soles box, Tab
    // from the soles box goes to the dollar box.
    CajaVuelto foco = E;
    for (const Paso& p : c.pasos) {
        switch (p.tipo) {
        case Paso::Teclear:
            ASSERT_EQ(foco, p.caja);
            Texto(cajas, p.caja) = p.texto;
            break;
        case Paso::Salir:
            ASSERT_EQ(foco, p.caja);
            SalirCajaVuelto(cajas, p.caja, c.tasa);
            foco = p.caja == E ? D : E;
            break;
        case Paso::Enter:
            ASSERT_EQ(foco, p.caja);
            SalirCajaVuelto(cajas, p.caja, c.tasa);
            foco = E;
            break;
        case Paso::Ir:
            ASSERT_EQ(foco, E);  // from the soles box, which is left
            SalirCajaVuelto(cajas, E, c.tasa);
            foco = p.caja;
            break;
        }
    }
    EXPECT_EQ(cajas.txtEfectivo, c.E);
    EXPECT_EQ(cajas.txtEfectivoDolares, c.D);
    EXPECT_EQ(cajas.txtVueltoDolares, c.W);
    EXPECT_EQ(cajas.txtVuelto, c.V);

    const std::optional<ResultadoVuelto> r = ConfirmarVuelto(cajas);
    if (!c.resultado) {
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontosNegativos});
        return;
    }
    ASSERT_TRUE(r.has_value());
    EsperarResultado(c, *r);
}

INSTANTIATE_TEST_SUITE_P(Casos, CalculoVueltoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return info.param.nombre; });

TEST(CargarVuelto, LlenaLosTotalesYArrancaComoPagoExacto)
{
    const CajasVuelto c = CargarVuelto(1234.5, 3.5);
    EXPECT_EQ(c.txtTotal, QStringLiteral("1,234.50"));
    EXPECT_EQ(c.txtTotalDolares, QStringLiteral("352.71"));
    EXPECT_EQ(c.txtEfectivo, QStringLiteral("1,234.50"));
    EXPECT_EQ(c.txtEfectivoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(c.txtVuelto, QStringLiteral("0.00"));
    EXPECT_EQ(c.txtVueltoDolares, QStringLiteral("0.00"));
    EXPECT_EQ(c.tagEfectivo, QStringLiteral("0"));

    // Without a rate of the day the dollar total is not a division by zero.
    EXPECT_EQ(CargarVuelto(42.5, 0).txtTotalDolares, QStringLiteral("0.00"));
}

// Texts the key filter lets through that are no amount, in each editable box:
// nothing is computed or confirmed, the boxes stay as they were.
TEST(ConfirmarVuelto, UnaCajaQueNoEsUnMontoSeRechaza)
{
    for (CajaVuelto caja : {E, D, W}) {
        for (const QString& texto : {QStringLiteral("5..0"), QStringLiteral("1.2.3"), QStringLiteral("."),
                                     QString(400, QLatin1Char('9'))}) {
            SCOPED_TRACE(texto.left(12).toStdString());
            prueba::Dialogos().Limpiar();
            CajasVuelto c = CargarVuelto(42.5, 3);
            Texto(c, caja) = texto;
            ASSERT_EQ(CajaVueltoNoValida(c), caja);
            const CajasVuelto antes = c;
            EXPECT_FALSE(SalirCajaVuelto(c, caja, 3));
            EXPECT_FALSE(CalculoVuelto(c, 3));
            EXPECT_FALSE(ConfirmarVuelto(c).has_value());
            EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList(3, kMensajeMontoVueltoNoValido));
            EXPECT_EQ(c.txtEfectivo, antes.txtEfectivo);
            EXPECT_EQ(c.txtVuelto, antes.txtVuelto);
            EXPECT_EQ(c.tagEfectivo, antes.tagEfectivo);
        }
    }
}

TEST(ConfirmarVuelto, UnMontoNegativoEnCualquierCajaBloquea)
{
    for (CajaVuelto caja : {E, D, W}) {
        prueba::Dialogos().Limpiar();
        CajasVuelto c = CargarVuelto(10, 3);
        Texto(c, caja) = QStringLiteral("-1.00");
        EXPECT_FALSE(ConfirmarVuelto(c).has_value());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontosNegativos});
    }
}

// ---------------------------------------------------------------- the window

class VentanaVueltoTest : public ::testing::TestWithParam<CasoVuelto> {
protected:
    void SetUp() override { Estado().pnTipoCambio = GetParam().tasa; }
    void TearDown() override { ReiniciarEstado(); }
};

QLineEdit* Caja(const QDialog& w, const char* nombre)
{
    auto* caja = w.findChild<QLineEdit*>(QString::fromLatin1(nombre));
    EXPECT_NE(caja, nullptr) << nombre;
    return caja;
}

QLineEdit* Caja(const QDialog& w, CajaVuelto c)
{
    return Caja(w, c == E ? "txtEfectivo" : c == D ? "txtEfectivoDolares" : "txtVueltoDolares");
}

void Procesar()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void Mostrar(QDialog& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Procesar();
}

TEST_P(VentanaVueltoTest, ElCajeroTecleaYConfirmaConCtrlEnter)
{
    const CasoVuelto& c = GetParam();
    frmVuelto w(c.total, 5);
    Mostrar(w);

    for (const Paso& p : c.pasos) {
        QLineEdit* caja = Caja(w, p.caja);
        ASSERT_NE(caja, nullptr);
        switch (p.tipo) {
        case Paso::Teclear:
            ASSERT_TRUE(caja->hasFocus()) << caja->objectName().toStdString();
            EXPECT_EQ(caja->selectedText(), caja->text());  // typing replaces the box
            if (p.texto.isEmpty())
                QTest::keyClick(caja, Qt::Key_Backspace);
            else
                QTest::keyClicks(caja, p.texto);
            break;
        case Paso::Salir:
            ASSERT_TRUE(caja->hasFocus());
            QTest::keyClick(caja, Qt::Key_Tab);
            break;
        case Paso::Enter:
            ASSERT_TRUE(caja->hasFocus());
            QTest::keyClick(caja, Qt::Key_Return);
            EXPECT_TRUE(w.isVisible());  // Enter is no confirmation
            break;
        case Paso::Ir:
            ASSERT_EQ(p.caja, W);
            ASSERT_TRUE(Caja(w, E)->hasFocus());
            QTest::keyClick(Caja(w, E), Qt::Key_V, Qt::AltModifier);
            break;
        }
        Procesar();
        // Tab from the soles box goes to the dollars; leaving a dollar box, or Enter
        // anywhere, ends in the soles box.
        if (p.tipo == Paso::Salir || p.tipo == Paso::Enter) {
            const CajaVuelto esperado = p.tipo == Paso::Salir && p.caja == E ? D : E;
            EXPECT_TRUE(Caja(w, esperado)->hasFocus()) << Caja(w, esperado)->objectName().toStdString();
        }
    }
    EXPECT_EQ(Caja(w, E)->text(), c.E);
    EXPECT_EQ(Caja(w, D)->text(), c.D);
    EXPECT_EQ(Caja(w, W)->text(), c.W);
    EXPECT_EQ(Caja(w, "txtVuelto")->text(), c.V);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    Procesar();
    if (!c.resultado) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Resultado().bVuelto);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontosNegativos});
        return;
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EsperarResultado(c, w.Resultado());
}

std::vector<CasoVuelto> CasosDeVentana()
{
    std::vector<CasoVuelto> casos;
    for (const CasoVuelto& c : kCasos)
        if (c.enVentana)
            casos.push_back(c);
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Casos, VentanaVueltoTest, ::testing::ValuesIn(CasosDeVentana()),
                         [](const auto& info) { return info.param.nombre; });

class VentanaVuelto : public ::testing::Test {
protected:
    void SetUp() override { Estado().pnTipoCambio = 3; }
    void TearDown() override { ReiniciarEstado(); }
};

TEST_F(VentanaVuelto, AbreConLosTotalesYElFocoEnLosSoles)
{
    frmVuelto w(42.5, 5);
    Mostrar(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pago en Efectivo"));
    EXPECT_EQ(w.iTipoVenta(), 5);
    EXPECT_EQ(Caja(w, "txtTotal")->text(), QStringLiteral("42.50"));
    EXPECT_EQ(Caja(w, "txtTotalDolares")->text(), QStringLiteral("14.17"));
    EXPECT_TRUE(Caja(w, E)->hasFocus());
    EXPECT_EQ(Caja(w, E)->selectedText(), QStringLiteral("42.50"));
    for (const char* soloLectura : {"txtTotal", "txtTotalDolares", "txtVuelto"}) {
        EXPECT_TRUE(Caja(w, soloLectura)->isReadOnly()) << soloLectura;
        EXPECT_EQ(Caja(w, soloLectura)->focusPolicy(), Qt::NoFocus) << soloLectura;
    }

    // Only digits, the point and the blank get into an amount box.
    QTest::keyClicks(Caja(w, E), QStringLiteral("5a0,x"));
    EXPECT_EQ(Caja(w, E)->text(), QStringLiteral("50"));
}

TEST_F(VentanaVuelto, LosBotonesCalcularYAceptar)
{
    frmVuelto w(42.5, 5);
    Mostrar(w);
    QTest::keyClicks(Caja(w, E), QStringLiteral("50"));
    // The access key of "Ca&lcular": the soles box is left first, as with a click.
    QTest::keyClick(Caja(w, E), Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(prueba::EsperarBotonSoltado(&w)); // an access key shows the button pressed before it clicks
    EXPECT_EQ(Caja(w, E)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(Caja(w, "txtVuelto")->text(), QStringLiteral("7.50"));
    EXPECT_TRUE(w.isVisible());

    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    Procesar();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.Resultado().bVuelto);
    EXPECT_DOUBLE_EQ(w.Resultado().iEfectivo, 50);
    EXPECT_DOUBLE_EQ(w.Resultado().iVuelto, 7.5);
}

// Typing 50 on a 42.50 sale and confirming at once hands back the change of the
// 50 typed, not a change of 0.
TEST_F(VentanaVuelto, CtrlEnterCalculaLaCajaQueTieneElFoco)
{
    frmVuelto w(42.5, 5);
    Mostrar(w);
    QTest::keyClicks(Caja(w, E), QStringLiteral("50"));
    QTest::keyClick(Caja(w, E), Qt::Key_Return, Qt::ControlModifier);
    Procesar();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(w.Resultado().iEfectivo, 50);
    EXPECT_DOUBLE_EQ(w.Resultado().iVuelto, 7.5);
}

// Aceptar takes the focus, so the soles box typed at 0 is left and computed
// first: the change of -42.50 is refused, not recorded as an exact payment.
TEST_F(VentanaVuelto, AceptarConCeroSolesPideCorregir)
{
    frmVuelto w(42.5, 5);
    Mostrar(w);
    QTest::keyClicks(Caja(w, E), QStringLiteral("0"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    Procesar();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Resultado().bVuelto);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontosNegativos});
    EXPECT_EQ(Caja(w, "txtVuelto")->text(), QStringLiteral("-42.50"));
}

// A box left with a text that is no amount: the message, the box as it was, the
// focus back on it; the dialog then confirms what the boxes hold.
TEST_F(VentanaVuelto, UnaCajaQueNoEsUnMontoVuelveASuValor)
{
    for (CajaVuelto cual : {E, D, W}) {
        SCOPED_TRACE(cual == E ? "soles" : cual == D ? "dolares" : "vuelto en dolares");
        frmVuelto w(42.5, 5);
        Mostrar(w);
        if (cual == D)
            QTest::keyClick(Caja(w, E), Qt::Key_Tab);
        if (cual == W)
            QTest::keyClick(Caja(w, E), Qt::Key_V, Qt::AltModifier);
        Procesar();
        QLineEdit* caja = Caja(w, cual);
        ASSERT_TRUE(caja->hasFocus());
        const QString antes = caja->text();
        prueba::Dialogos().Limpiar();
        QTest::keyClicks(caja, QStringLiteral("5..0"));
        QTest::keyClick(caja, Qt::Key_Tab);
        Procesar();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoVueltoNoValido});
        EXPECT_EQ(caja->text(), antes);
        EXPECT_TRUE(caja->hasFocus());
        EXPECT_EQ(Caja(w, E)->text(), QStringLiteral("42.50"));
        EXPECT_EQ(Caja(w, "txtVuelto")->text(), QStringLiteral("0.00"));

        // So long that no amount has as many digits.
        prueba::Dialogos().Limpiar();
        QTest::keyClicks(caja, QString(400, QLatin1Char('9')));
        QTest::keyClick(caja, Qt::Key_Return, Qt::ControlModifier);
        Procesar();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoVueltoNoValido});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(caja->text(), antes);

        prueba::Dialogos().Limpiar();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        Procesar();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(w.Resultado().iEfectivo, 42.5);
        EXPECT_DOUBLE_EQ(w.Resultado().iVuelto, 0);
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    }
}

TEST_F(VentanaVuelto, EscapeOSalirCancelan)
{
    for (const bool bEscape : {true, false}) {
        SCOPED_TRACE(bEscape ? "Escape" : "Salir");
        frmVuelto w(42.5, 5);
        Mostrar(w);
        QTest::keyClicks(Caja(w, E), QStringLiteral("50"));
        QTest::keyClick(Caja(w, E), Qt::Key_Tab);
        Procesar();
        if (bEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdSalir")), Qt::LeftButton);
        Procesar();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.Resultado().bVuelto);
        EXPECT_DOUBLE_EQ(w.Resultado().iEfectivo, 0);
        EXPECT_DOUBLE_EQ(w.Resultado().iVuelto, 0);
    }
}

TEST_F(VentanaVuelto, ElLlamadorLeeElResultadoAlCerrarse)
{
    // Cancelled with Escape while the dialog waits modal.
    prueba::AlAbrirseModal([](QWidget* modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
    });
    const ResultadoVuelto cancelado = frmVuelto::PagoEnEfectivo(42.5, 5);
    EXPECT_FALSE(cancelado.bVuelto);

    // Confirmed: 100 soles for 42.50.
    prueba::AlAbrirseModal([](QWidget* modal) {
        auto* efectivo = modal->findChild<QLineEdit*>(QStringLiteral("txtEfectivo"));
        ASSERT_NE(efectivo, nullptr);
        efectivo->selectAll();
        QTest::keyClicks(efectivo, QStringLiteral("100"));
        QTest::keyClick(efectivo, Qt::Key_Return);
        QTest::keyClick(efectivo, Qt::Key_Return, Qt::ControlModifier);
    });
    const ResultadoVuelto confirmado = frmVuelto::PagoEnEfectivo(42.5, 5);
    EXPECT_TRUE(confirmado.bVuelto);
    EXPECT_DOUBLE_EQ(confirmado.iEfectivo, 100);
    EXPECT_DOUBLE_EQ(confirmado.iVuelto, 57.5);
    EXPECT_DOUBLE_EQ(confirmado.iEfectivoDolares, 0);
    EXPECT_DOUBLE_EQ(confirmado.iVueltoDolares, 0);
}

} // namespace
