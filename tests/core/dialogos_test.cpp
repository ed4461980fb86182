// The Qt message boxes of the dialog port: the default answer of a question is
// the button Enter presses, and Escape never answers Yes.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogos.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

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
    prueba::RespuestaModal<QMessageBox> respuesta([&c](QMessageBox& caja) {
        QTest::keyClick(&caja, c.tecla);
    });
    DialogosQt qt;
    EXPECT_EQ(qt.PreguntaSiNo(QStringLiteral("Esta Operación Cerrará Caja\n Desea Continuar?"),
                              QStringLiteral("Confirmar Cierre de Caja"), IconoMensaje::Pregunta, c.defecto),
              c.esperado);
    EXPECT_TRUE(respuesta.Atendida());
}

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
        caja.defaultButton()->click();
    });
    DialogosQt qt;
    EXPECT_FALSE(qt.PreguntaSiNo(QStringLiteral("¿Seguro?"), {}, IconoMensaje::Critico, RespuestaDefecto::No));
    textos.sort();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));
}

} // namespace
