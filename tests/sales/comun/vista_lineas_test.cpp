// The product grid as the windows show it: the rows "Adicionar", "Eliminar" and
// the lookup button go to, the handlers of leaving a row, of the lookup button
// and of the focus leaving the grid, sorting by a heading, and nothing reaching
// the window once the grid is disconnected.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "sales/comun/vista_lineas.h"


using namespace teskpos;

namespace {

class GrillaVentana : public ::testing::Test {
protected:
    void SetUp() override
    {
        ventana = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(ventana.get());
        tabla = new QTableView(ventana.get());
        caja = new QLineEdit(ventana.get());
        l->addWidget(tabla);
        l->addWidget(caja);
        grilla = new VistaLineas(tabla, lineas, ventana.get());
        grilla->salioDeFila = [this](int fila) { salidas << fila; };
        grilla->perdioFoco = [this] { ++focosPerdidos; };
        grilla->botonCelda = [this](int columna) { botones << columna; };
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    void TearDown() override
    {
        if (grilla)
            grilla->Desconectar();
    }

    // Rows holding the given products (code, catalogue code, description); an
    // empty code leaves a row without a product.
    void Filas(const std::vector<std::array<const char*, 3>>& filas)
    {
        lineas.Redimensionar(0);
        for (const auto& f : filas) {
            const int i = lineas.AgregarFila();
            if (*f[0]) {
                lineas.Escribir(i, kColCodigo, QString::fromLatin1(f[0]));
                lineas.Escribir(i, kColCatalogo, QString::fromLatin1(f[1]));
                lineas.Escribir(i, kColDescripcion, QString::fromLatin1(f[2]));
                lineas.Escribir(i, kColCantidad, QStringLiteral("2"));
                lineas.Escribir(i, kColPrecio, QStringLiteral("7.50"));
            }
        }
        grilla->Refrescar();
    }
    QStringList Descripciones() const
    {
        QStringList r;
        for (int i = 0; i < lineas.Filas(); ++i)
            r << lineas.Texto(i, kColDescripcion);
        return r;
    }
    QModelIndex Actual() const { return tabla->currentIndex(); }
    void Cursor(int fila)
    {
        if (fila < 0)
            tabla->selectionModel()->clearCurrentIndex();
        else
            tabla->setCurrentIndex(grilla->Modelo().index(fila, kColCantidad));
    }

    AlmacenLineas lineas;
    std::unique_ptr<QWidget> ventana;
    QTableView* tabla = nullptr;
    QLineEdit* caja = nullptr;
    VistaLineas* grilla = nullptr;
    QList<int> salidas;
    QList<int> botones;
    int focosPerdidos = 0;
};

const std::vector<std::array<const char*, 3>> kDosProductos = {{"000012", "100012", "HOT DOG"},
                                                               {"000031", "100031", "ENT ADULTO"}};

TEST_F(GrillaVentana, LaVistaSeArmaSobreLasLineas)
{
    Filas(kDosProductos);
    EXPECT_EQ(tabla->model(), &grilla->Modelo());
    EXPECT_EQ(tabla->itemDelegate(), &grilla->Delegado());
    EXPECT_EQ(tabla->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(tabla->tabKeyNavigation());
    for (int c = 0; c < kColumnasLinea; ++c) {
        EXPECT_EQ(tabla->isColumnHidden(c), ColumnaOculta(c)) << c;
        if (!ColumnaOculta(c))
            EXPECT_EQ(tabla->columnWidth(c), AnchoColumna(c)) << c;
    }
    // Two product rows and the new line.
    EXPECT_EQ(grilla->Modelo().rowCount(), 3);
}

// The row a product picked with the lookup button fills.
TEST_F(GrillaVentana, FilaParaElProductoBuscado)
{
    struct Caso {
        const char* nombre;
        bool bConProductos;
        int cursor; // -1: none; 2: the new line of two products
        int esperada;
        int filasDespues;
    };
    const Caso casos[] = {
        {"la fila actual", true, 1, 1, 2},
        {"sin cursor, la primera", true, -1, 0, 2},
        {"en la linea nueva, una fila abierta", true, 2, 2, 3},
        {"grilla vacia sin cursor, una fila abierta", false, -1, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Filas(c.bConProductos ? kDosProductos : std::vector<std::array<const char*, 3>>{});
        Cursor(c.cursor);
        EXPECT_EQ(grilla->FilaParaProducto(), c.esperada);
        EXPECT_EQ(lineas.Filas(), c.filasDespues);
        EXPECT_EQ(grilla->Modelo().rowCount(), c.filasDespues + 1);
    }
}

TEST_F(GrillaVentana, AdicionarVaAlCodigoDeCatalogo)
{
    struct Caso {
        const char* nombre;
        std::vector<std::array<const char*, 3>> filas;
        int cursor;
        bool bPermiteAgregar;
        int esperada;
    };
    const Caso casos[] = {
        {"de una fila con producto a la linea nueva", kDosProductos, 0, true, 2},
        {"sin agregar se queda en la fila", kDosProductos, 0, false, 0},
        {"una fila sin producto se queda", {{"", "", ""}, {"", "", ""}}, 1, true, 1},
        {"sin cursor a la primera", kDosProductos, -1, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        grilla->Modelo().EstablecerPermisos(c.bPermiteAgregar, true, true);
        Filas(c.filas);
        Cursor(c.cursor);
        caja->setFocus();
        grilla->Adicionar();
        EXPECT_EQ(Actual().row(), c.esperada);
        EXPECT_EQ(Actual().column(), kColCatalogo);
        EXPECT_TRUE(tabla->hasFocus());
        EXPECT_EQ(lineas.Filas(), static_cast<int>(c.filas.size())); // nothing added yet
    }
}

TEST_F(GrillaVentana, EliminarQuitaLaFilaActual)
{
    Filas({{"000012", "100012", "HOT DOG"}, {"000031", "100031", "ENT ADULTO"}, {"000040", "100040", "GASEOSA"}});
    Cursor(1);
    grilla->EliminarFilaActual();
    EXPECT_EQ(Descripciones(), (QStringList{QStringLiteral("HOT DOG"), QStringLiteral("GASEOSA")}));
    EXPECT_EQ(Actual().row(), 1);
    EXPECT_EQ(Actual().column(), kColCatalogo);

    // On the new line nothing goes; the cursor goes to the last shown row.
    Cursor(2);
    grilla->EliminarFilaActual();
    EXPECT_EQ(lineas.Filas(), 2);
    EXPECT_EQ(Actual().row(), 2);

    // While removing is not allowed the row stays.
    grilla->Modelo().EstablecerPermisos(false, false, false);
    Cursor(0);
    grilla->EliminarFilaActual();
    EXPECT_EQ(Descripciones(), (QStringList{QStringLiteral("HOT DOG"), QStringLiteral("GASEOSA")}));
    EXPECT_EQ(Actual().row(), 0);
}

TEST_F(GrillaVentana, SalirDeUnaFilaDeLasLineas)
{
    Filas(kDosProductos);
    Cursor(0);
    salidas.clear();
    Cursor(1);
    Cursor(2); // to the new line
    Cursor(0); // from the new line: not a row of the lines
    EXPECT_EQ(salidas, (QList<int>{0, 1}));
}

TEST_F(GrillaVentana, BotonDeBusquedaLlevaElCursorASuCelda)
{
    Filas(kDosProductos);
    Cursor(0);
    emit grilla->Delegado().botonPulsado(1, kColBoton);
    EXPECT_EQ(botones, QList<int>{kColBoton});
    EXPECT_EQ(Actual().row(), 1);
    EXPECT_EQ(Actual().column(), kColBoton);
}

TEST_F(GrillaVentana, UnEncabezadoOrdena)
{
    Filas({{"000012", "100012", "HOT DOG"}, {"000031", "100031", "ENT ADULTO"}, {"000040", "100040", "GASEOSA"}});
    QHeaderView* h = tabla->horizontalHeader();
    const QPoint punto(h->sectionViewportPosition(kColDescripcion) + 5, 5);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(Descripciones(),
              (QStringList{QStringLiteral("ENT ADULTO"), QStringLiteral("GASEOSA"), QStringLiteral("HOT DOG")}));
    EXPECT_EQ(grilla->Modelo().data(grilla->Modelo().index(0, kColDescripcion)).toString(), QStringLiteral("ENT ADULTO"));
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(Descripciones(),
              (QStringList{QStringLiteral("HOT DOG"), QStringLiteral("GASEOSA"), QStringLiteral("ENT ADULTO")}));
    EXPECT_EQ(grilla->Modelo().data(grilla->Modelo().index(0, kColDescripcion)).toString(), QStringLiteral("HOT DOG"));
}

TEST_F(GrillaVentana, LaGrillaPierdeElFocoSoloHaciaLaVentana)
{
    Filas(kDosProductos);
    tabla->setFocus();
    ASSERT_TRUE(tabla->hasFocus());
    caja->setFocus();
    EXPECT_EQ(focosPerdidos, 1);
    // From a control of the window to another: not the grid's.
    auto* otra = new QLineEdit(ventana.get());
    otra->show();
    otra->setFocus();
    EXPECT_EQ(focosPerdidos, 1);
    // To a window of its own (a dialog the grid opened): not a loss.
    tabla->setFocus();
    ASSERT_TRUE(tabla->hasFocus());
    QLineEdit fuera;
    fuera.show();
    fuera.setFocus();
    fuera.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fuera));
    ASSERT_EQ(QApplication::focusWidget(), &fuera);
    EXPECT_EQ(focosPerdidos, 1);
}

TEST_F(GrillaVentana, DesconectadaNadaLlegaALaVentana)
{
    Filas(kDosProductos);
    Cursor(0);
    tabla->setFocus();
    grilla->Desconectar();
    salidas.clear();
    Cursor(1);
    caja->setFocus();
    emit grilla->Delegado().botonPulsado(0, kColBoton);
    EXPECT_TRUE(salidas.isEmpty());
    EXPECT_TRUE(botones.isEmpty());
    EXPECT_EQ(focosPerdidos, 0);
    EXPECT_EQ(grilla->Modelo().rowCount(), 0);
    EXPECT_EQ(lineas.Filas(), 2); // the lines themselves stay
}

// The frame of a grid: its buttons named by the window's index, beside the grid
// or below it.
TEST(MarcoLineas, LaGrillaYSusBotones)
{
    for (const bool bAlLado : {true, false}) {
        SCOPED_TRACE(bAlLado);
        QWidget marco;
        const auto [vista, adicionar, eliminar] =
            ArmarMarcoLineas(&marco, QStringLiteral("TDGNotaConsumo"), bAlLado ? 0 : 2, bAlLado);
        marco.resize(600, 300);
        marco.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&marco));
        EXPECT_EQ(vista->objectName(), QStringLiteral("TDGNotaConsumo"));
        EXPECT_EQ(adicionar->objectName(), bAlLado ? QStringLiteral("CmdAddArt_0") : QStringLiteral("CmdAddArt_2"));
        EXPECT_EQ(eliminar->objectName(), bAlLado ? QStringLiteral("CmdDelArt_0") : QStringLiteral("CmdDelArt_2"));
        EXPECT_EQ(adicionar->text(), QStringLiteral("A&dicionar"));
        EXPECT_EQ(eliminar->text(), QStringLiteral("E&liminar"));
        // Enter in a box does not press them.
        EXPECT_FALSE(adicionar->autoDefault());
        EXPECT_FALSE(eliminar->autoDefault());
        const QRect g = vista->geometry();
        const QRect a = adicionar->geometry();
        const QRect e = eliminar->geometry();
        if (bAlLado) {
            EXPECT_GE(a.left(), g.right());
            EXPECT_GE(e.top(), a.bottom()); // stacked
        } else {
            EXPECT_GE(a.top(), g.bottom());
            EXPECT_GE(e.left(), a.right()); // in a row
        }
    }
}

} // namespace
