// The rules every window follows: a window fitted to the free area of its screen,
// Enter on a focused button pressing it as Space does, and the windows that do
// not close on Escape.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/reglas_ventanas.h"

using namespace teskpos;

namespace {

struct CasoGeometria {
    const char* nombre;
    QRect ventana;
    QSize minimo;
    bool ubicada;
    QRect esperada;
};

// A 1024x768 screen whose free area leaves a 40-pixel panel at the bottom, and a
// frame of 4 pixels with a 30-pixel title bar.
const QRect kDisponible(0, 0, 1024, 728);
const QMargins kMarco(4, 30, 4, 4);

class GeometriaEnPantallaCasos : public ::testing::TestWithParam<CasoGeometria> {};

TEST_P(GeometriaEnPantallaCasos, LaVentanaQuedaDentroDelAreaLibre)
{
    const CasoGeometria& c = GetParam();
    EXPECT_EQ(GeometriaEnPantalla(c.ventana, c.minimo, kMarco, kDisponible, c.ubicada), c.esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GeometriaEnPantallaCasos,
    ::testing::Values(
        // Its design size where it fits: nothing changes.
        CasoGeometria{"cabe", QRect(62, 64, 900, 600), QSize(400, 300), true, QRect(62, 64, 900, 600)},
        // Wider and taller than the free area: as large as the area less the frame,
        // moved in.
        CasoGeometria{"demasiadoAncha", QRect(-78, 44, 1180, 680), QSize(872, 509), true, QRect(4, 44, 1016, 680)},
        CasoGeometria{"demasiadoAlta", QRect(100, 0, 700, 900), QSize(300, 300), true, QRect(100, 30, 700, 694)},
        // Fits, but hangs off the bottom right: moved back in whole.
        CasoGeometria{"fueraDelBorde", QRect(500, 400, 600, 400), QSize(), true, QRect(420, 324, 600, 400)},
        // Never below what its layout needs.
        CasoGeometria{"minimoMayor", QRect(0, 0, 1200, 900), QSize(1100, 700), true, QRect(4, 30, 1100, 700)},
        // Not placed yet: the window system places it; only its size is fitted.
        CasoGeometria{"sinUbicar", QRect(0, 0, 1180, 680), QSize(872, 509), false, QRect(0, 0, 1016, 680)}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A window shown with a design size wider than the screen opens within it, its
// layout's minimum kept; one that fits keeps its design size.
TEST(ReglasVentanas, UnaVentanaSeMuestraDentroDeSuPantalla)
{
    const QRect disponible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget ancha;
    auto* capa = new QVBoxLayout(&ancha);
    capa->addWidget(new QLineEdit(&ancha));
    TamanoVentana(&ancha, disponible.size() + QSize(156, 100));
    ancha.show();
    EXPECT_TRUE(disponible.contains(ancha.frameGeometry()));
    EXPECT_LE(ancha.width(), disponible.width() - kMarcoSupuesto.left() - kMarcoSupuesto.right());

    QWidget chica;
    TamanoVentana(&chica, QSize(420, 240));
    chica.show();
    EXPECT_EQ(chica.size(), QSize(420, 240));

    // A window resized past the screen after it was built is fitted when shown.
    QWidget tarde;
    tarde.resize(disponible.width() * 2, 300);
    tarde.show();
    EXPECT_TRUE(disponible.contains(tarde.frameGeometry()));
}

// Enter (either key) on a focused push or tool button presses it once, as Space
// does; with Ctrl, on a check box or in a box it is left to the window; a held key
// presses it once.
TEST(ReglasVentanas, EnterEnUnBotonConElFocoLoPresiona)
{
    InstalarReglasVentanas();
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* boton = new QPushButton(QStringLiteral("&Grabar"), &ventana);
    boton->setAutoDefault(false);
    auto* herramienta = new QToolButton(&ventana);
    auto* caja = new QCheckBox(QStringLiteral("Impresora Corta Papel"), &ventana);
    auto* texto = new QLineEdit(&ventana);
    for (QWidget* w : {static_cast<QWidget*>(boton), static_cast<QWidget*>(herramienta), static_cast<QWidget*>(caja),
                       static_cast<QWidget*>(texto)})
        capa->addWidget(w);
    int pulsados = 0;
    int herramientas = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsados; });
    QObject::connect(herramienta, &QToolButton::clicked, [&] { ++herramientas; });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));

    boton->setFocus();
    QTest::keyClick(boton, Qt::Key_Return);
    EXPECT_EQ(pulsados, 1);
    QTest::keyClick(boton, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pulsados, 2);
    QTest::keyClick(boton, Qt::Key_Space);
    EXPECT_EQ(pulsados, 3);
    QTest::keyClick(boton, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pulsados, 3);
    QTest::keyEvent(QTest::Press, boton, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(boton, &repetida);
    QTest::keyEvent(QTest::Release, boton, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(pulsados, 4);
    boton->setEnabled(false);
    QTest::keyClick(boton, Qt::Key_Return);
    EXPECT_EQ(pulsados, 4);

    herramienta->setFocus();
    QTest::keyClick(herramienta, Qt::Key_Return);
    EXPECT_EQ(herramientas, 1);

    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_Return);
    EXPECT_FALSE(caja->isChecked());

    texto->setFocus();
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_EQ(pulsados, 4);
    EXPECT_EQ(herramientas, 1);
}

// A window that keeps what was typed in it does not close on Escape, wherever the
// focus is; a cell being edited still takes its Escape (its text comes back), and
// the close box still closes the window. Without the rule the same window closes.
TEST(ReglasVentanas, SinCierrePorEscape)
{
    for (const bool bRegla : {true, false}) {
        SCOPED_TRACE(bRegla ? "with the rule" : "without it");
        QDialog ventana;
        auto* capa = new QVBoxLayout(&ventana);
        auto* texto = new QLineEdit(&ventana);
        auto* tabla = new QTableWidget(1, 1, &ventana);
        tabla->setItem(0, 0, new QTableWidgetItem(QStringLiteral("12.50")));
        auto* boton = new QPushButton(QStringLiteral("&Cerrar Caja"), &ventana);
        for (QWidget* w : {static_cast<QWidget*>(texto), static_cast<QWidget*>(tabla), static_cast<QWidget*>(boton)})
            capa->addWidget(w);
        if (bRegla)
            SinCierrePorEscape(&ventana);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));

        texto->setFocus();
        QTest::keyClicks(texto, QStringLiteral("95"));
        QTest::keyClick(texto, Qt::Key_Escape);
        EXPECT_EQ(ventana.isVisible(), bRegla);
        if (!bRegla)
            continue;
        EXPECT_EQ(texto->text(), QStringLiteral("95"));
        boton->setFocus();
        QTest::keyClick(boton, Qt::Key_Escape);
        EXPECT_TRUE(ventana.isVisible());

        tabla->setFocus();
        tabla->setCurrentCell(0, 0);
        tabla->editItem(tabla->item(0, 0));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && tabla->isAncestorOf(editor) && editor != tabla);
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(tabla->item(0, 0)->text(), QStringLiteral("12.50"));
        EXPECT_TRUE(ventana.isVisible());
        QTest::keyClick(tabla, Qt::Key_Escape);
        EXPECT_TRUE(ventana.isVisible());

        ventana.close();
        EXPECT_FALSE(ventana.isVisible());
        EXPECT_EQ(ventana.result(), QDialog::Rejected);
    }
}

// A caption aligned to the right that does not fit its column (the lookup's
// "Fecha Nacimiento", a picker's "Total Vta USD") reads from its start: its first
// letters are drawn where a caption that fits would draw them.
TEST(ReglasVentanas, UnTituloQueNoCabeSeLeeDesdeSuInicio)
{
    InstalarReglasVentanas();
    const auto cabecera = [](const QString& texto, Qt::Alignment alineacion) {
        QTreeWidget lista;
        lista.setColumnCount(2);
        lista.setHeaderLabels({texto, QStringLiteral("Cantidad")});
        lista.headerItem()->setTextAlignment(0, alineacion | Qt::AlignVCenter);
        lista.setColumnWidth(0, 70);
        lista.resize(300, 100);
        lista.show();
        QApplication::processEvents();
        const QImage imagen = lista.header()->grab(QRect(0, 0, 70, lista.header()->height())).toImage();
        return imagen.copy(0, 0, 20, imagen.height());
    };
    EXPECT_EQ(cabecera(QStringLiteral("Fecha Nacimiento"), Qt::AlignRight), cabecera(QStringLiteral("Fecha"), Qt::AlignLeft));
    EXPECT_EQ(cabecera(QStringLiteral("Precio Unitario"), Qt::AlignRight), cabecera(QStringLiteral("Precio"), Qt::AlignLeft));
    // A caption that fits keeps its alignment.
    EXPECT_NE(cabecera(QStringLiteral("Total"), Qt::AlignRight), cabecera(QStringLiteral("Total"), Qt::AlignLeft));
}

} // namespace
