// The parallel-operation query: what a search finds for each filter, the texts of
// its rows and of an operation's product lines, and the window as the user works
// it (a new window searches every state, a second "Consulta OP" brings the open
// window forward, a search without results leaves no stale lines).
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "reports/parallel/consulta_op.h"
#include "reports/parallel/frmOperacionParalelaConsulta.h"
#include "reports/parallel/registro.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// The desk of the cash-report tests with its parallel operations (codes 3 to 18,
// see datos_x1z1_prueba.h) and, for the product lines:
//   ('01', 101): service "SI", unit UND "UNIDAD"; ('01', 102): points exchange
//   (cFlagCanje 2), 15 points, inactive; ('02', 101) named "ENTRADA ALMACEN 2",
//   exchanged for sales (cFlagCanje 1);
//   N/C 8 has two more lines: 101 of warehouse 02 and 999, a product that exists
//   nowhere;
//   17 took S/ 12,400.00 cash with S/ 55.00 change;
//   30: a row of an unknown kind (25) and state ('5'), without a document number
//   or amount, on 9 July at 23:59:59.
void CargarConsulta(const prueba::CarpetaPrograma& c)
{
    prueba::CargarDatosX1Z1(c);
    c.Ejecutar(QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND', 'UNIDAD', 'U')"));
    c.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagServicio = 1, cUndSalida = 'UND' WHERE cAlmaCode = '01' AND cProdCode = 101"));
    c.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagCanje = 2, nPuntos = 15, cProdEstd = 0 WHERE cProdCode = 102"));
    c.Ejecutar(QStringLiteral("UPDATE Producto SET sProdDesc = 'ENTRADA ALMACEN 2', cFlagCanje = 1"
                              " WHERE cAlmaCode = '02' AND cProdCode = 101"));
    prueba::LineaParalela(c, 8, 101, 1, 20, 0, 0, QStringLiteral("02"));
    prueba::LineaParalela(c, 8, 999, 1, 3.5);
    c.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET nEfectivoSoles = 12400, nVueltoSoles = 55 WHERE cOperCode = 17"));
    c.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, dOperFech, sGlosa, cDocSerie,"
                              " cDocCodigo, cCajaCodi, cTurnoCodi, cUserDesc) VALUES (30, 25, '5', '2024-07-09 23:59:59',"
                              " 'RARO', 'XX1', NULL, '001', '02', 'cajero')"));
}

QStringList Codigos(const std::vector<FilaConsultaOP>& filas)
{
    QStringList l;
    for (const FilaConsultaOP& f : filas)
        l << f.value(0);
    return l;
}

QStringList Textos(const QTreeWidgetItem* item)
{
    QStringList l;
    for (int c = 0; c < item->columnCount(); ++c)
        l << item->text(c);
    return l;
}

QStringList Columna(const QTreeWidget* lista, int columna)
{
    QStringList l;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        l << lista->topLevelItem(i)->text(columna);
    return l;
}

class ConsultaOP : public ::testing::Test {
protected:
    void SetUp() override { CargarConsulta(carpeta); }
    prueba::CarpetaPrograma carpeta;
};

// ---------------------------------------------------------------- searches

TEST_F(ConsultaOP, CadaFiltroEncuentraSusOperaciones)
{
    const QDate julio1(2024, 7, 1);
    const QDate julio31(2024, 7, 31);
    struct Caso {
        const char* nombre;
        short tipo, estado;
        QDate desde, hasta;
        const char* codigos;
    };
    const Caso casos[] = {
        {"todo", 0, 9, julio1, julio31, "3 4 6 7 8 9 10 11 12 13 14 16 17 18 30"},
        {"PADE en todo estado", 22, 9, julio1, julio31, "3 11 12 13 14"},
        {"anuladas de todo tipo", 0, 0, julio1, julio31, "7 14"},
        {"O/C vigentes", 20, 1, julio1, julio31, "6"},
        {"liquidadas", 0, 2, julio1, julio31, "3 4 13 18"},
        {"LIQPAD vigentes", 24, 1, julio1, julio31, "9 10"},
        {"N/C", 21, 9, julio1, julio31, "8"},
        {"PADV liquidadas", 23, 2, julio1, julio31, "4 18"},
        {"PADV anuladas", 23, 0, julio1, julio31, ""},
        {"vigentes de un dia", 0, 1, QDate(2024, 7, 8), QDate(2024, 7, 8), "6 8 9 10 11 12 16 17"},
        {"un dia a cualquier hora", 0, 9, QDate(2024, 7, 6), QDate(2024, 7, 6), "3 4"},
        {"el ultimo dia entero", 0, 9, QDate(2024, 7, 9), QDate(2024, 7, 9), "30"},
        {"hasta el dia anterior", 0, 9, QDate(2024, 7, 9), QDate(2024, 7, 8), ""},
        {"desde despues de hasta", 0, 9, QDate(2024, 7, 8), QDate(2024, 7, 6), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::optional<std::vector<FilaConsultaOP>> filas =
            LeerOperacionesParalelas(FiltroConsultaOP{c.tipo, c.estado, c.desde, c.hasta});
        ASSERT_TRUE(filas.has_value());
        EXPECT_EQ(Codigos(*filas).join(QLatin1Char(' ')), QString::fromLatin1(c.codigos));
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ConsultaOP, LasPosicionesDeLasListasDanSusFiltros)
{
    EXPECT_EQ(ItemsTipoOperacion(), QStringList({"-->", "O/C", "N/C", "PADE", "PADV", "LIQPAD"}));
    EXPECT_EQ(ItemsEstadoOperacion(), QStringList({"-->", "Vigente", "Liquidado", "Anulado"}));
    const short tipos[] = {0, 0, 20, 21, 22, 23, 24, 0};
    const short estados[] = {9, 9, 1, 2, 0, 9, 9, 9};
    for (int posicion = -1; posicion <= 6; ++posicion) {
        SCOPED_TRACE(posicion);
        EXPECT_EQ(FiltroTipoDePosicion(posicion), tipos[posicion + 1]);
        EXPECT_EQ(FiltroEstadoDePosicion(posicion), estados[posicion + 1]);
    }
}

TEST_F(ConsultaOP, LasFilasMuestranCadaColumnaComoLaLista)
{
    const std::optional<std::vector<FilaConsultaOP>> filas =
        LeerOperacionesParalelas(FiltroConsultaOP{0, 9, QDate(2024, 7, 1), QDate(2024, 7, 31)});
    ASSERT_TRUE(filas.has_value());
    const auto fila = [&](const QString& codigo) {
        for (const FilaConsultaOP& f : *filas)
            if (f.value(0) == codigo)
                return f;
        return FilaConsultaOP{};
    };
    EXPECT_EQ(fila(QStringLiteral("17")),
              QStringList({"17", "PADV", "08/07/2024 10:00:00", "00003334", "PV1-4", "PAGO", "12,345.00", "12,400.00", "55.00",
                           "VIGT", "001", "0", "02", "temporal", "0", "0"}));
    // A voided O/C, with the code of its void.
    EXPECT_EQ(fila(QStringLiteral("7")).mid(0, 10),
              QStringList({"7", "O/C", "08/07/2024 10:00:00", "", "OC1-2", "O/C", "15.00", "", "", "ANUL"}));
    EXPECT_EQ(fila(QStringLiteral("7")).value(15), QStringLiteral("16"));
    // A liquidated payment of a closed period, with the operation that liquidated it.
    EXPECT_EQ(fila(QStringLiteral("3")).value(9), QStringLiteral("LIQU"));
    EXPECT_EQ(fila(QStringLiteral("3")).value(14), QStringLiteral("9"));
    // Unknown kind and state show empty cells; no number shows as 0; no amount as nothing.
    EXPECT_EQ(fila(QStringLiteral("30")),
              QStringList({"30", "", "09/07/2024 23:59:59", "", "XX1-0", "RARO", "", "", "", "", "001", "0", "02", "cajero",
                           "0", "0"}));
    for (const FilaConsultaOP& f : *filas)
        EXPECT_EQ(f.size(), 16);
}

TEST_F(ConsultaOP, ElNumeroDeDocumentoSeMuestraSinCeros)
{
    const struct {
        QVariant numero;
        const char* texto;
    } casos[] = {{QVariant(QStringLiteral("000123")), "B01-123"}, {QVariant(45), "B01-45"},
                 {QVariant(), "B01-0"},                             {QVariant(QString()), "B01-0"}};
    for (const auto& c : casos)
        EXPECT_EQ(TextoDocumentoOperacion(QStringLiteral("B01"), c.numero), QString::fromLatin1(c.texto));
}

// Each line takes the product of its own warehouse, once; a line whose product
// exists nowhere is still listed, with empty product columns.
TEST_F(ConsultaOP, LasLineasTomanElProductoDeSuAlmacen)
{
    const std::optional<std::vector<FilaConsultaOP>> nc = LeerProductosOperacionParalela(QStringLiteral("8"));
    ASSERT_TRUE(nc.has_value());
    ASSERT_EQ(nc->size(), 3u);
    EXPECT_EQ((*nc)[0], QStringList({"01", "102", "CAT-102", "FICHA JUEGOS", "FICHA JUEGOS", "4.00", "5.00", "0.00", "0.00",
                                     "PTOS", "15", "NO", "", "Inactivo"}));
    EXPECT_EQ((*nc)[1], QStringList({"02", "101", "CAT-101", "ENTRADA ALMACEN 2", "ENTRADA GENERAL ADULTO", "1.00", "20.00",
                                     "0.00", "0.00", "VNTA", "0", "NO", "", "Activo"}));
    EXPECT_EQ((*nc)[2], QStringList({"01", "999", "", "", "", "1.00", "3.50", "0.00", "0.00", "PTOS", "", "NO", "",
                                     "Inactivo"}));

    const std::optional<std::vector<FilaConsultaOP>> oc = LeerProductosOperacionParalela(QStringLiteral("6"));
    ASSERT_TRUE(oc.has_value());
    ASSERT_EQ(oc->size(), 2u);
    EXPECT_EQ((*oc)[0], QStringList({"01", "101", "CAT-101", "ENTRADA GENERAL ADULTO", "ENTRADA GENERAL ADULTO", "2.00",
                                     "20.00", "0.00", "10.00", "NO", "0", "SI", "UNIDAD", "Activo"}));
    EXPECT_EQ((*oc)[1].value(7), QStringLiteral("-10.00"));
}

TEST_F(ConsultaOP, UnaOperacionSinLineasOUnCodigoQueNoEsNumeroNoTraenNada)
{
    for (const char* codigo : {"11", "9", "", "6 OR 1 = 1", "6; DELETE FROM OperacionParalelaProducto"}) {
        SCOPED_TRACE(codigo);
        const std::optional<std::vector<FilaConsultaOP>> filas = LeerProductosOperacionParalela(QString::fromLatin1(codigo));
        ASSERT_TRUE(filas.has_value());
        EXPECT_TRUE(filas->empty());
    }
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM OperacionParalelaProducto")), QStringLiteral("6"));
}

TEST_F(ConsultaOP, ElTipoDeCanjeSeComparaComoNumero)
{
    const struct {
        QVariant valor;
        const char* texto;
    } casos[] = {{QVariant(0), "NO"},      {QVariant(1), "VNTA"},           {QVariant(1.0), "VNTA"},
                 {QVariant(2), "PTOS"},    {QVariant(-1), "PTOS"},          {QVariant(), "PTOS"},
                 {QVariant(QStringLiteral("1")), "VNTA"}, {QVariant(QStringLiteral("x")), "PTOS"}};
    for (const auto& c : casos)
        EXPECT_EQ(TextoTipoCanje(c.valor), QString::fromLatin1(c.texto)) << c.valor.toString().toStdString();
}

// ---------------------------------------------------------------- the window

class VentanaConsultaOPPrueba : public ConsultaOP {
protected:
    void TearDown() override { LiberarConsultaOP(); }

    // The window "Consulta OP" shows, with the days of the fixture.
    frmOperacionParalelaConsulta& Abrir()
    {
        MostrarConsultaOP();
        frmOperacionParalelaConsulta* w = VentanaConsultaOP();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->DTDesde()->setDate(QDate(2024, 7, 1));
        w->DTHasta()->setDate(QDate(2024, 7, 31));
        return *w;
    }
    static void Buscar(frmOperacionParalelaConsulta& w) { QTest::mouseClick(w.cmdBuscar(), Qt::LeftButton); }
};

TEST_F(VentanaConsultaOPPrueba, UnaVentanaNuevaBuscaTodosLosEstados)
{
    frmOperacionParalelaConsulta& w = Abrir();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Operaciones Paralelas"));
    EXPECT_EQ(w.cboTipoVenta()->currentIndex(), -1);
    EXPECT_EQ(w.cboEstado()->currentIndex(), -1);
    EXPECT_EQ(w.lvwOperacion()->topLevelItemCount(), 0);
    Buscar(w);
    EXPECT_EQ(Columna(w.lvwOperacion(), 0).join(QLatin1Char(' ')), QStringLiteral("3 4 6 7 8 9 10 11 12 13 14 16 17 18 30"));
    // The first operation is selected and its lines shown (3 has none).
    EXPECT_EQ(w.lvwOperacion()->currentItem()->text(0), QStringLiteral("3"));
    EXPECT_EQ(w.lvwProducto()->topLevelItemCount(), 0);
    EXPECT_TRUE(w.lvwOperacion()->hasFocus() || !QApplication::focusWidget());
}

TEST_F(VentanaConsultaOPPrueba, LosFiltrosElegidosYLasLineasDeLaOperacion)
{
    frmOperacionParalelaConsulta& w = Abrir();
    w.cboTipoVenta()->setCurrentIndex(1);  // O/C
    w.cboEstado()->setCurrentIndex(0);     // -->
    Buscar(w);
    EXPECT_EQ(Columna(w.lvwOperacion(), 0), QStringList({"6", "7"}));
    EXPECT_EQ(Columna(w.lvwProducto(), 1), QStringList({"101", "102"}));
    // Down to the voided O/C: its line replaces the others.
    w.lvwOperacion()->setFocus();
    QTest::keyClick(w.lvwOperacion(), Qt::Key_Down);
    EXPECT_EQ(w.lvwOperacion()->currentItem()->text(0), QStringLiteral("7"));
    EXPECT_EQ(Columna(w.lvwProducto(), 5), QStringList({"3.00"}));
    EXPECT_EQ(Textos(w.lvwOperacion()->currentItem()).value(9), QStringLiteral("ANUL"));

    // "-->" in the kind list takes the kind filter away again.
    w.cboTipoVenta()->setCurrentIndex(0);
    w.cboEstado()->setCurrentIndex(3);  // Anulado
    Buscar(w);
    EXPECT_EQ(Columna(w.lvwOperacion(), 0), QStringList({"7", "14"}));
    EXPECT_EQ(Columna(w.lvwOperacion(), 9), QStringList({"ANUL", "ANUL"}));

    // A search that finds nothing leaves no lines of an operation no longer listed.
    w.cboTipoVenta()->setCurrentIndex(4);  // PADV
    Buscar(w);
    EXPECT_EQ(w.lvwOperacion()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvwProducto()->topLevelItemCount(), 0);
}

TEST_F(VentanaConsultaOPPrueba, UnaSegundaConsultaTraeLaVentanaAbiertaSinDuplicarColumnas)
{
    frmOperacionParalelaConsulta& w = Abrir();
    w.cboTipoVenta()->setCurrentIndex(3);  // PADE
    Buscar(w);
    ASSERT_EQ(w.lvwOperacion()->topLevelItemCount(), 5);

    MostrarConsultaOP();
    EXPECT_EQ(VentanaConsultaOP(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lvwOperacion()->columnCount(), 16);
    EXPECT_EQ(w.lvwProducto()->columnCount(), 14);
    // Brought forward as it was: its choice and its rows stay.
    EXPECT_EQ(w.cboTipoVenta()->currentIndex(), 3);
    EXPECT_EQ(w.lvwOperacion()->topLevelItemCount(), 5);
    QStringList titulos;
    for (int c = 0; c < w.lvwOperacion()->columnCount(); ++c)
        titulos << w.lvwOperacion()->headerItem()->text(c);
    EXPECT_EQ(titulos, QStringList({"TX", "Tipo", "Fecha", "Tarjeta", "Documento", "Glosa", "(S/.)", "Efectivo", "Vuelto",
                                    "Estado", "Caja", "Sinc.", "Turno", "Usuario", "TXRelac.", "TXAnul."}));

    // Closed with "&Salir" and chosen again: shown anew, nothing chosen, every state.
    QTest::mouseClick(w.cmdSalir(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    MostrarConsultaOP();
    EXPECT_EQ(VentanaConsultaOP(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.cboTipoVenta()->currentIndex(), -1);
    EXPECT_EQ(w.lvwOperacion()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvwOperacion()->columnCount(), 16);
    EXPECT_EQ(w.lvwProducto()->columnCount(), 14);
    EXPECT_EQ(w.Filtro().iTipo, 0);
    EXPECT_EQ(w.Filtro().iEstado, 9);
    EXPECT_EQ(w.DTHasta()->date(), QDate::currentDate());
    EXPECT_EQ(w.DTDesde()->date(), QDate::currentDate().addDays(-7));
}

TEST_F(VentanaConsultaOPPrueba, UnaConsultaFallidaDejaLaListaVacia)
{
    frmOperacionParalelaConsulta& w = Abrir();
    Buscar(w);
    ASSERT_GT(w.lvwProducto()->topLevelItemCount() + w.lvwOperacion()->topLevelItemCount(), 0);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE OperacionParalela RENAME TO OperacionParalelaAparte"));
    Buscar(w);
    EXPECT_EQ(w.lvwOperacion()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvwProducto()->topLevelItemCount(), 0);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().at(0).contains(QStringLiteral(" - ")
                                                             + QStringLiteral(" SELECT * FROM OperacionParalela o")));
}

// "Consulta OP" of the main window opens the query, and a second choice keeps the
// one window.
TEST_F(VentanaConsultaOPPrueba, ElMenuDeLaVentanaPrincipalAbreLaConsulta)
{
    prueba::ServiciosLimpios servicios;
    RegistrarOperacionesParalelas();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    Estado().psTurno = QStringLiteral("02");
    Estado().pnTipoCambio = 3.75;
    frmPrincipal principal;
    principal.mnuOperaciones_Click(kOpConsultaOP);
    frmOperacionParalelaConsulta* w = VentanaConsultaOP();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);  // modeless, without an owner
    principal.mnuOperaciones_Click(kOpConsultaOP);
    EXPECT_EQ(VentanaConsultaOP(), w);
    EXPECT_EQ(w->lvwOperacion()->columnCount(), 16);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

} // namespace
