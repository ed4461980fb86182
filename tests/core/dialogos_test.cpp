// The Qt message boxes of the dialog port: the default answer of a question is
// the button Enter presses, and Escape never answers Yes.
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogos.h"
#include "core/reglas_ventanas.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// One key pressed on a question with a given default button, and the answer expected: true for
// Yes.
struct CasoTecla {
    const char* nombre;
    RespuestaDefecto defecto;
    Qt::Key tecla;
    bool esperado;
};

class PreguntaQt : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(PreguntaQt, LaTeclaDaLaRespuestaQueLaPreguntaPromete)
{
    const CasoTecla c = GetParam();
    // Must be set up before the question is asked, since PreguntaSiNo doesn't return until the box
    // is closed; the key is pressed from this callback while the box is open.
    prueba::RespuestaModal<QMessageBox> respuesta([&c](QMessageBox& caja) {
        QTest::keyClick(&caja, c.tecla);
    });
    DialogosQt qt;
    EXPECT_EQ(qt.PreguntaSiNo(QStringLiteral("Esta Operación Cerrará Caja\n Desea Continuar?"),
                              QStringLiteral("Confirmar Cierre de Caja"), IconoMensaje::Pregunta, c.defecto),
              c.esperado);
    // Makes sure the callback really met a box, so that an expected false can't come from a
    // question that was never shown.
    EXPECT_TRUE(respuesta.Atendida());
}

// Escape is tried with Yes as the default button: a false there can't come from the default, so it
// shows that Escape answers No by itself.
INSTANTIATE_TEST_SUITE_P(Casos, PreguntaQt,
                         ::testing::Values(CasoTecla{"EnterConDefectoNoEsNo", RespuestaDefecto::No, Qt::Key_Return, false},
                                           CasoTecla{"EnterConDefectoSiEsSi", RespuestaDefecto::Si, Qt::Key_Return, true},
                                           CasoTecla{"EscapeEsNo", RespuestaDefecto::Si, Qt::Key_Escape, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(PreguntaQt, MuestraSusBotonesEnCastellano)
{
    QStringList textos;
    prueba::RespuestaModal<QMessageBox> respuesta([&textos](QMessageBox& caja) {
        for (QAbstractButton* b : caja.buttons())
            textos << b->text();
        // Clicking the default button closes the box, and as the default here is No, the question
        // returns false.
        caja.defaultButton()->click();
    });
    DialogosQt qt;
    EXPECT_FALSE(qt.PreguntaSiNo(QStringLiteral("¿Seguro?"), {}, IconoMensaje::Critico, RespuestaDefecto::No));
    // Sorted because the order of the buttons in a Qt box depends on the platform's style. The
    // ampersand marks the shortcut letter and is part of the text.
    textos.sort();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));
}

// Qt's own buttons (the input box of "Z Fecha" and "Sincronizar", a message's OK)
// speak Spanish with Qt's translation that the program loads at start-up.
TEST(DialogosQtEnCastellano, LaEntradaYElMensajeMuestranSusBotonesEnCastellano)
{
    // Without the translation installed the buttons would keep their English texts, so the test
    // stops here with the reason instead of failing on the comparisons.
    ASSERT_TRUE(CargarTraduccionQt()) << "Qt's Spanish translation (qt6-translations-l10n) is not installed";
    DialogosQt qt;
    QStringList entrada;
    {
        prueba::RespuestaModal<QInputDialog> respuesta([&entrada](QInputDialog& caja) {
            for (QAbstractButton* b : caja.findChild<QDialogButtonBox*>()->buttons())
                entrada << b->text();
            caja.reject();
        });
        // Cancelling gives no value at all, which callers can tell from a text that was accepted
        // empty.
        EXPECT_EQ(qt.Entrada(QStringLiteral("Ingrese la fecha (dd/mm/yyyy)"), QStringLiteral("Z Fecha"), {}), std::nullopt);
        EXPECT_TRUE(respuesta.Atendida());
    }
    entrada.sort();
    EXPECT_EQ(entrada, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));

    QStringList mensaje;
    // The input box's responder went out of scope with the block above, so only this one is
    // waiting when the message appears.
    prueba::RespuestaModal<QMessageBox> respuesta([&mensaje](QMessageBox& caja) {
        for (QAbstractButton* b : caja.buttons())
            mensaje << b->text();
        caja.accept();
    });
    qt.Mensaje(QStringLiteral("Sincronización concluida"), IconoMensaje::Informacion, {});
    EXPECT_EQ(mensaje, QStringList{QStringLiteral("Aceptar")});
}

} // namespace
