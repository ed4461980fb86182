// Entry point of the test executables: a QApplication (offscreen) for the window
// tests, and the recording dialog port so that no test ever blocks on a message box.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/dialogos_prueba.h"
#include "core/utilidades.h"

int main(int argc, char** argv)
{
    teskpos::FijarZonaHoraria();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TeskPos"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prueba::EntornoDialogos);
    ::testing::UnitTest::GetInstance()->listeners().Append(prueba::NuevoLimpiadorDialogos());
    return RUN_ALL_TESTS();
}
