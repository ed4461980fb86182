// Entry point of the test executables: a QApplication (offscreen, on a 1024x768
// screen) for the window tests, and the recording dialog port so that no test ever
// blocks on a message box.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/dialogos_prueba.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"

int main(int argc, char** argv)
{
    teskpos::FijarZonaHoraria();
    // The user's data folder (where a desk keeps its record outside the program
    // folder) is the run's own, for this process and the desks it starts.
    QTemporaryDir datosUsuario;
    if (qEnvironmentVariableIsEmpty("TESKPOS_PRUEBA_DATOS") && datosUsuario.isValid()) {
        qputenv("XDG_DATA_HOME", datosUsuario.path().toUtf8());
        qputenv("TESKPOS_PRUEBA_DATOS", "1");
    }
    // Offscreen windows on a screen of a desk's size, 1024x768 (the plugin's own
    // screen is 800x800); another platform given from outside is kept.
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESKPOS_SOURCE_DIR "/tests/support/pantalla_1024x768.json");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TeskPos"));
    // The windows follow the program's own rules (keys, screen, Qt's dialogs).
    teskpos::CargarTraduccionQt();
    teskpos::InstalarReglasVentanas();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prueba::EntornoDialogos);
    ::testing::UnitTest::GetInstance()->listeners().Append(prueba::NuevoLimpiadorDialogos());
    return RUN_ALL_TESTS();
}
