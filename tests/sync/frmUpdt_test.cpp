// The synchronisation window: its totals, its bar and its close button.
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/nombre_caso.h"
#include "sync/frmUpdt.h"

using namespace teskpos;

namespace {

class VentanaUpdt : public ::testing::Test {
protected:
    void TearDown() override { frmUpdt::Descargar(); }
    static QPushButton* Cerrar() { return frmUpdt::Instancia().findChild<QPushButton*>(QStringLiteral("cmdClose")); }
};

struct CasoTotales {
    const char* nombre;
    QStringList lineas;
    int registros;
    int errores;
};

class TotalesUpdt : public VentanaUpdt, public ::testing::WithParamInterface<CasoTotales> {};

// A line that begins with a capital N is an error; any other line, an empty one
// or one that begins with a small n included, is a record.
TEST_P(TotalesUpdt, LineasQueEmpiezanConNMayusculaSonErrores)
{
    // A line at a time, or the lines of a step in one go, after a first one: the
    // same list and the same totals.
    frmUpdt& v = frmUpdt::Instancia();
    const QStringList& lineas = GetParam().lineas;
    if (lineas.size() > 1) {
        v.InsertaLinea(lineas.front());
        v.InsertaLineas(lineas.mid(1));
    } else {
        for (const QString& l : lineas)
            v.InsertaLinea(l);
    }
    v.Refrescar();
    EXPECT_EQ(v.Etiqueta(), QStringLiteral("Se Sincronizaron %1 registros.\r\nHubieron %2 errores.")
                                .arg(GetParam().registros)
                                .arg(GetParam().errores));
    EXPECT_EQ(v.Lineas(), GetParam().lineas);
    EXPECT_TRUE(Cerrar()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Listas, TotalesUpdt,
    ::testing::Values(CasoTotales{"ninguna", {}, 0, 0},
                      CasoTotales{"un error",
                                  {QStringLiteral("Sincronizando Operaciones"), QStringLiteral("No se pudo insertar UM de código: KG"),
                                   QStringLiteral("Sincronizando los Z")},
                                  2, 1},
                      CasoTotales{"minusculas y vacia", {QString(), QStringLiteral("no se pudo, en minúsculas"), QStringLiteral("Nada")}, 2, 1}),
    prueba::PorNombre);

struct CasoBarra {
    int inicio;
    int incremento;
    int fin;
};

class Barra : public VentanaUpdt, public ::testing::WithParamInterface<CasoBarra> {};

// The bar grows only while it is below 100, and never past it.
TEST_P(Barra, CreceHastaCien)
{
    frmUpdt& v = frmUpdt::Instancia();
    v.EstablecerBarra(GetParam().inicio);
    v.AumentaBarra(GetParam().incremento);
    EXPECT_EQ(v.Barra(), GetParam().fin);
}

INSTANTIATE_TEST_SUITE_P(Valores, Barra,
                         ::testing::Values(CasoBarra{0, 70, 70}, CasoBarra{85, 15, 100}, CasoBarra{100, 5, 100},
                                           CasoBarra{90, 15, 100}, CasoBarra{70, 15, 85}),
                         [](const auto& info) {
                             return "de_" + std::to_string(info.param.inicio) + "_mas_" + std::to_string(info.param.incremento);
                         });

TEST_F(VentanaUpdt, CerrarSoloTrasRefrescarYLaSiguienteEmpiezaDeCero)
{
    frmUpdt& v = frmUpdt::Instancia();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Sincronización"));
    EXPECT_EQ(v.Titulo(), QStringLiteral("Sincronización en progreso"));
    EXPECT_EQ(v.Etiqueta(), QStringLiteral("Por favor espere a que la sincronización termine..."));
    v.show();
    v.InsertaLinea(QStringLiteral("Sincronizando Operaciones"));
    v.AumentaBarra(70);
    EXPECT_FALSE(Cerrar()->isEnabled());
    // While it is disabled the window does not close.
    v.close();
    EXPECT_TRUE(frmUpdt::Cargada());
    EXPECT_TRUE(v.isVisible());

    v.Refrescar();
    QTest::mouseClick(Cerrar(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmUpdt::Cargada());

    frmUpdt& nueva = frmUpdt::Instancia();
    EXPECT_TRUE(nueva.Lineas().isEmpty());
    EXPECT_EQ(nueva.Barra(), 0);
    EXPECT_FALSE(Cerrar()->isEnabled());
}

} // namespace
