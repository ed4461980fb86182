// The lookup dialog on the local database: products, cards from the local copies,
// advance payments and liquidation documents; pages of 17 rows, the two match
// modes of products, the chosen row handed back to the caller, search texts that
// carry quotes and LIKE wildcards.
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/clsListAdmin.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "sales/comun/busqueda.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// The dialog's controls, reached by their names as a user reaches them by sight.
struct Controles {
    // The pointers belong to the dialog, so a Controles must not be used after its dialog is gone.
    // findChild gives null for a name that does not exist, and the helpers below use the pointers
    // without a check.
    explicit Controles(frmBusquedaArticulos& d)
        : txtBuscar(d.findChild<QLineEdit*>(QStringLiteral("txtBuscar")))
        , cmdBuscar(d.findChild<QPushButton*>(QStringLiteral("cmdBuscar")))
        , lista(d.findChild<QTreeWidget*>(QStringLiteral("lvwListado")))
        , txtNroPagina(d.findChild<QLineEdit*>(QStringLiteral("txtNroPagina")))
        , cmdSeleccionar(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")))
        , cmdSalir(d.findChild<QPushButton*>(QStringLiteral("cmdSalir")))
    {
        // The index in the button's name fixes its place: 0 is "<<", 1 is "<", 2 is ">" and 3 is
        // ">>". Paginado() builds its text in the same order.
        for (int i = 0; i < 4; ++i)
            paginado[i] = d.findChild<QPushButton*>(QStringLiteral("cmdPaginado_%1").arg(i));
    }

    // Column `c` of every row shown.
    QStringList Columna(int c) const
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(c);
        return r;
    }
    // Which of "<<", "<", ">", ">>" are enabled, as "1100".
    QString Paginado() const
    {
        QString r;
        for (QPushButton* b : paginado)
            r += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    }
    // keyClicks sends one key event per character, so a search made on typing runs for each prefix
    // of the text, as it does for a user. The text is added to what the box holds; call Borrar
    // first to replace it.
    void Escribir(const QString& texto) const
    {
        txtBuscar->setFocus();
        QTest::keyClicks(txtBuscar, texto);
    }
    // With the whole text selected a single Backspace empties the box, so the dialog sees one
    // change and not one for each character removed.
    void Borrar() const
    {
        txtBuscar->selectAll();
        QTest::keyClick(txtBuscar, Qt::Key_Backspace);
    }
    void Clic(QPushButton* b) const { QTest::mouseClick(b, Qt::LeftButton); }
    // visualItemRect gives viewport coordinates, so the events go to the viewport and not to the
    // list itself. The plain click comes first to make the row the pressed one, as in a real
    // double click. The row must exist, since topLevelItem gives null beyond the end.
    void DobleClicFila(int fila) const
    {
        const QPoint punto = lista->visualItemRect(lista->topLevelItem(fila)).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
    }
    // Clicks the middle of the header section, away from the edges where a press would start a
    // resize. A section that begins at 200 and is 80 wide is clicked at 240.
    void ClicCabecera(int columna) const
    {
        QHeaderView* cabecera = lista->header();
        const QPoint punto(cabecera->sectionViewportPosition(columna) + cabecera->sectionSize(columna) / 2,
                           cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, punto);
    }

    QLineEdit* txtBuscar;
    QPushButton* cmdBuscar;
    QTreeWidget* lista;
    QLineEdit* txtNroPagina;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdSalir;
    QPushButton* paginado[4] = {};
};

// Dates relative to today keep the expiry cases true on any day: Iso(-1) is yesterday and Iso(365)
// about a year ahead, both as yyyy-MM-dd.
QString Iso(int diasDesdeHoy)
{
    return QDate::currentDate().addDays(diasDesdeHoy).toString(Qt::ISODate);
}

// Base of the local-database tests. The offline flag set here keeps card searches on the local
// copies; a test that needs a connection attempt clears it itself. Derived fixtures call this
// SetUp before they add their rows.
class Busqueda : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado().pbClienteFueraLinea = true; // the customer server is not tried unless a test says so
        ReiniciarEstadoOrden();
    }

    // A product of warehouse `alma`.
    void Producto(int codigo, const QString& desc, const QString& corta = {}, const QString& proveedor = {},
                  const QString& catalogo = {}, const QString& alma = QStringLiteral("01"),
                  const QString& resto = QStringLiteral("4.5, 1, 1, 0, 0, 0, ''"))
    {
        // The last seven columns, from price to line, come as raw SQL in `resto`, and the texts go
        // between quotes unescaped, so a caller doubles a quote itself. The five texts are
        // replaced in a single arg() call, so a percent sign in a description such as "DSCTO 10%"
        // is not taken for a place marker.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, vDescProv, "
                                        "cCodCatalogo, nProdPrecUnit, cProdEstd, nActivo, cFlagCanje, nPuntos, "
                                        "cFlagServicio, sDescLinea) VALUES ('%1', %2, '%3', '%4', '%5', '%6', %7)")
                             .arg(alma)
                             .arg(codigo)
                             .arg(desc, corta, proveedor, catalogo, resto));
    }
    // Products "<prefijo> 01" ... "<prefijo> n".
    void Productos(const QString& prefijo, int n, int desdeCodigo = 100)
    {
        // Two digits with a leading zero make the text order equal the number order, so "HELADO
        // 02" comes before "HELADO 10"; this holds up to 99. Number 18 gets code 118 with the
        // default start.
        for (int i = 1; i <= n; ++i)
            Producto(desdeCodigo + i, QStringLiteral("%1 %2").arg(prefijo).arg(i, 2, 10, QLatin1Char('0')));
    }

    prueba::CarpetaPrograma carpeta;
};

// ------------------------------------------------------------------ pages

TEST_F(Busqueda, PaginasDeDiecisieteFilas)
{
    // Expected page count and rows on the last page for a given number of products.
    struct Caso {
        int filas;
        int paginas;
        int filasUltimaPagina;
    };
    // The cases sit on the page limit: 17 rows still fit one page, 18 leave one row for a second,
    // and 35 = 2 x 17 + 1 need a third. No rows means zero pages, not one empty page.
    for (const Caso& c : {Caso{0, 0, 0}, Caso{1, 1, 1}, Caso{17, 1, 17}, Caso{18, 2, 1}, Caso{35, 3, 1}}) {
        SCOPED_TRACE(c.filas);
        // Each case gets its own folder, so the products of one case do not add to the count of
        // the next.
        prueba::CarpetaPrograma otra;
        Estado().pbClienteFueraLinea = true;
        for (int i = 1; i <= c.filas; ++i)
            otra.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', %1, 'P%2')")
                              .arg(i)
                              .arg(i, 3, 10, QLatin1Char('0')));
        const auto primera = ListarBusqueda(OpcionBusqueda::Producto, {}, ModoCoincidencia::Contiene, 1);
        ASSERT_TRUE(primera);
        EXPECT_EQ(primera->nPaginas, c.paginas);
        EXPECT_EQ(static_cast<int>(primera->filas.size()), std::min(c.filas, kFilasPorPagina));
        // With no products this asks for page 0, which must still give a result with no rows and
        // not a failure.
        const auto ultima = ListarBusqueda(OpcionBusqueda::Producto, {}, ModoCoincidencia::Contiene, c.paginas);
        ASSERT_TRUE(ultima);
        EXPECT_EQ(static_cast<int>(ultima->filas.size()), c.filasUltimaPagina);
        // A page beyond the last shows the last one.
        const auto masAlla = ListarBusqueda(OpcionBusqueda::Producto, {}, ModoCoincidencia::Contiene, c.paginas + 3);
        ASSERT_TRUE(masAlla);
        // nPagina reports the page really delivered: with 35 rows a request for page 6 comes back
        // as page 3, and with no rows a request for page 3 comes back as 0.
        EXPECT_EQ(masAlla->nPagina, c.paginas);
        EXPECT_EQ(static_cast<int>(masAlla->filas.size()), c.filasUltimaPagina);
    }
}

// Eighteen HELADO rows and ZUMO make 19 listed products, so page 1 holds 17 and page 2 the last
// two. The button states are checked at both ends of that range.
TEST_F(Busqueda, Productos_InicioListaLaPrimeraPaginaYLosBotonesPasanDePagina)
{
    Productos(QStringLiteral("HELADO"), 18);
    // Not listed: inactive, switched off, and no warehouse condition: another warehouse's row is listed.
    Producto(900, QStringLiteral("AAA INACTIVO"), {}, {}, {}, QStringLiteral("01"), QStringLiteral("1, 0, 1, 0, 0, 0, ''"));
    // In the last argument the second value is cProdEstd and the third nActivo; a zero in either
    // hides the product. Both names begin with AAA, so one that slipped through would be the first
    // row and push HELADO 01 down.
    Producto(901, QStringLiteral("AAA APAGADO"), {}, {}, {}, QStringLiteral("01"), QStringLiteral("1, 1, 0, 0, 0, 0, ''"));
    Producto(902, QStringLiteral("ZUMO"), {}, {}, {}, QStringLiteral("02"));

    frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Listado de Articulos"));
    EXPECT_EQ(c.lista->columnCount(), 11);
    EXPECT_EQ(c.lista->headerItem()->text(1), QStringLiteral("Cod. Catálogo"));
    EXPECT_EQ(c.lista->headerItem()->text(9), QStringLiteral("(%)Serv"));
    EXPECT_EQ(c.lista->topLevelItemCount(), 17);
    EXPECT_EQ(c.Columna(2).first(), QStringLiteral("HELADO 01"));
    EXPECT_EQ(c.Columna(2).last(), QStringLiteral("HELADO 17"));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("1"));
    EXPECT_EQ(c.Paginado(), QStringLiteral("0011"));
    // focusWidget() names the child that last took the focus inside the dialog, so the check does
    // not depend on the test window being the active one.
    EXPECT_EQ(dlg.focusWidget(), c.txtBuscar);

    c.Clic(c.paginado[2]); // ">"
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("HELADO 18"), QStringLiteral("ZUMO")}));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("2"));
    EXPECT_EQ(c.Paginado(), QStringLiteral("1100"));

    // From page 2 of 2 "<<" and "<" lead to the same page, as do ">" and ">>" from page 1. Each of
    // the four buttons is therefore clicked once, and the page number is read back after the
    // single steps.
    c.Clic(c.paginado[0]); // "<<"
    EXPECT_EQ(c.lista->topLevelItemCount(), 17);
    EXPECT_EQ(c.Paginado(), QStringLiteral("0011"));
    c.Clic(c.paginado[3]); // ">>"
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("2"));
    c.Clic(c.paginado[1]); // "<"
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("1"));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

TEST_F(Busqueda, SinFilas_PaginadoApagadoYElegirNoHaceNada)
{
    frmBusquedaArticulos dlg(kPadreCajaFacturacionPagos, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    EXPECT_EQ(c.lista->topLevelItemCount(), 0);
    EXPECT_EQ(c.Paginado(), QStringLiteral("0000"));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("0"));
    // With no row there is nothing to hand back, so neither the button nor Enter may close the
    // dialog or mark a choice.
    c.Clic(c.cmdSeleccionar);
    c.lista->setFocus();
    QTest::keyClick(c.lista, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Resultado().bElegido);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // Visibility has to be checked as well, because Rejected is also the result a QDialog has
    // before it is closed.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.Resultado().bElegido);
}

// ------------------------------------------------------------------ match modes

TEST_F(Busqueda, Productos_EscribirBuscaAlInicioYBuscarEnCualquierParte)
{
    // Eighteen ARROZ rows fill page 1, so the products that tell the two match modes apart land on
    // page 2.
    Productos(QStringLiteral("ARROZ"), 18);
    // BARRA holds ARR but does not begin with it, so it shows up in one mode and not in the other.
    // QUESO and LECHE match through the short description and the supplier, not through their
    // names.
    Producto(300, QStringLiteral("BARRA"));
    Producto(301, QStringLiteral("QUESO"), QStringLiteral("ARRQ"));
    Producto(302, QStringLiteral("LECHE"), {}, QStringLiteral("ARRIBA SAC"));
    Producto(303, QStringLiteral("PAN"), {}, {}, QStringLiteral("12345"));
    Producto(304, QStringLiteral("TORTA"), {}, {}, QStringLiteral("99123"));
    Producto(305, QStringLiteral("VELA 12"));

    frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);

    // Typed "arr": fields that begin with ARR (description, short description, supplier).
    c.Escribir(QStringLiteral("arr"));
    EXPECT_EQ(dlg.Modo(), ModoCoincidencia::Empieza);
    // Twenty rows begin with ARR in one of the three fields: 18 ARROZ, LECHE and QUESO. That is
    // one full page and three more rows.
    EXPECT_EQ(dlg.NumeroPaginas(), 2);
    c.Clic(c.paginado[2]);
    // Paging keeps the typed search: page 2 has the rest of the "begins with" rows.
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("ARROZ 18"), QStringLiteral("LECHE"), QStringLiteral("QUESO")}));

    // "&Buscar" with the same text: anywhere in the field (BARRA too).
    c.Clic(c.cmdBuscar);
    EXPECT_EQ(dlg.Modo(), ModoCoincidencia::Contiene);
    // The button was pressed while page 2 was shown; a new search goes back to page 1.
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("1"));
    // BARRA now matches too, which makes 21 rows and four of them on page 2.
    c.Clic(c.paginado[2]);
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("ARROZ 18"), QStringLiteral("BARRA"), QStringLiteral("LECHE"),
                                         QStringLiteral("QUESO")}));

    // Digits also search the catalogue codes: typed, from the start; Enter, anywhere.
    c.Borrar();
    // PAN has catalogue code 12345 and so begins with the typed digits. TORTA's 99123 and the
    // names ending in 12 hold them further on and have to wait for Enter.
    c.Escribir(QStringLiteral("12"));
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("PAN")}));
    QTest::keyClick(c.txtBuscar, Qt::Key_Return);
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("ARROZ 12"), QStringLiteral("PAN"), QStringLiteral("TORTA"),
                                         QStringLiteral("VELA 12")}));
    EXPECT_TRUE(dlg.isVisible()); // Enter in the search box searches; it does not choose
    EXPECT_FALSE(dlg.Resultado().bElegido);
}

TEST_F(Busqueda, TextoConComillaOComodinesSeBuscaTalCual)
{
    // The special texts have near twins: 10 SOLES would match "10%" if the percent sign were a
    // wildcard, and AXB would match "a_b" if the underscore were one. The doubled quote in the
    // first product is stored as a single one.
    Producto(1, QStringLiteral("GALLETA D''ONOFRIO"));
    Producto(2, QStringLiteral("DONOFRIO"));
    Producto(3, QStringLiteral("DSCTO 10%"));
    Producto(4, QStringLiteral("10 SOLES"));
    Producto(5, QStringLiteral("A_B"));
    Producto(6, QStringLiteral("AXB"));
    // Returns the descriptions found, in list order. A gtest ASSERT cannot be used in a function
    // that returns a value, so the result is checked with EXPECT and tested again before it is
    // read.
    auto descripciones = [](const QString& texto) {
        QStringList r;
        const auto l = ListarBusqueda(OpcionBusqueda::Producto, texto, ModoCoincidencia::Contiene, 1);
        EXPECT_TRUE(l);
        if (l)
            for (const QStringList& f : l->filas)
                r << f[2];
        return r;
    };
    EXPECT_EQ(descripciones(QStringLiteral("d'on")), QStringList({QStringLiteral("GALLETA D'ONOFRIO")}));
    EXPECT_EQ(descripciones(QStringLiteral("10%")), QStringList({QStringLiteral("DSCTO 10%")}));
    EXPECT_EQ(descripciones(QStringLiteral("a_b")), QStringList({QStringLiteral("A_B")}));
    EXPECT_TRUE(descripciones(QStringLiteral("' OR '1'='1")).isEmpty());
    EXPECT_TRUE(descripciones(QStringLiteral("x'); DELETE FROM Producto; --")).isEmpty());
    // The count proves that the text with DELETE was looked for and not run: the six products
    // above are still there.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Producto")), QStringLiteral("6"));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty()); // no statement failed

    // Typed into the dialog, key by key, as the cashier would.
    frmBusquedaArticulos dlg(kPadreConfiguraBotonProducto, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    // Each key runs a search of its own, from "g" to the full text that ends in a quote. The empty
    // message list below therefore speaks for all those statements, not just for the last.
    c.Escribir(QStringLiteral("galleta d'"));
    EXPECT_EQ(c.Columna(2), QStringList({QStringLiteral("GALLETA D'ONOFRIO")}));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

// ------------------------------------------------------------------ products chosen

TEST_F(Busqueda, Productos_LaFilaElegidaVuelveConElCodigoRellenado)
{
    // cFlagCanje 0 / 1 / 2, cFlagServicio 0 / 1, prices, points.
    Producto(123, QStringLiteral("A CANJE NO"), QStringLiteral("ACN"), QStringLiteral("PROV A"), QStringLiteral("C-1"),
             QStringLiteral("01"), QStringLiteral("4.5, 1, 1, 0, 0, 0, 'BEBIDAS'"));
    // The price has three decimals on purpose, to show that the list rounds it to two: 12.345 is
    // shown as 12.35.
    Producto(45, QStringLiteral("B CANJE VENTA"), QStringLiteral("BCV"), {}, {}, QStringLiteral("01"),
             QStringLiteral("12.345, 1, 1, 1, 150, 1, 'POSTRES'"));
    // The code has seven digits, one more than the filled code holds, so the filled code keeps the
    // last six: 234567.
    Producto(1234567, QStringLiteral("C CANJE PUNTOS"), QStringLiteral("CCP"), {}, {}, QStringLiteral("01"),
             QStringLiteral("3, 1, 1, 2, 20, 0, ''"));

    // One row of the list, the window that opened the dialog, the eleven column texts and the code
    // filled to six digits.
    struct Caso {
        int fila;
        QString padre;
        QStringList columnas; // 0 .. 10
        QString relleno;
    };
    // Rows come by description, so A, B and C are rows 0, 1 and 2 whatever their codes are.
    // cFlagCanje 0, 1 and 2 are shown as NO, VNTA and PTOS, and cFlagServicio 0 and 1 as NO and
    // SI.
    const Caso casos[] = {
        {0, kPadreCajaRegistradoraFull,
         {"123", "C-1", "A CANJE NO", "ACN", "4.50", "BEBIDAS", "Activo", "NO", "0", "NO", "PROV A"}, "000123"},
        {1, kPadreCajaFacturacionPagos,
         {"45", "", "B CANJE VENTA", "BCV", "12.35", "POSTRES", "Activo", "VNTA", "150", "SI", ""}, "000045"},
        {2, kPadreConfiguraBotonProducto,
         {"1234567", "", "C CANJE PUNTOS", "CCP", "3.00", "", "Activo", "PTOS", "20", "NO", ""}, "234567"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fila);
        frmBusquedaArticulos dlg(caso.padre, OpcionBusqueda::Producto);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        ASSERT_EQ(c.lista->topLevelItemCount(), 3);
        c.lista->setFocus();
        // The first row is already selected, so row n is reached with n presses of Down.
        for (int i = 0; i < caso.fila; ++i)
            QTest::keyClick(c.lista, Qt::Key_Down);
        c.Clic(c.cmdSeleccionar);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        const ResultadoBusqueda& r = dlg.Resultado();
        ASSERT_TRUE(r.bElegido);
        ASSERT_TRUE(r.producto);
        // The result fills just the part that fits the option; for products the card and document
        // parts stay empty.
        EXPECT_FALSE(r.tarjeta);
        EXPECT_FALSE(r.documento);
        EXPECT_EQ(r.fila, caso.columnas);
        const ProductoElegido& p = *r.producto;
        // cProdCode is the code as listed and lcProdCode the same code filled with zeros: 45 and
        // 000045. The other fields are copies of column texts, so the price too is a formatted
        // text.
        EXPECT_EQ(p.cProdCode, caso.columnas[0]);
        EXPECT_EQ(p.lcProdCode, caso.relleno);
        EXPECT_EQ(p.lsCodCatalogo, caso.columnas[1]);
        EXPECT_EQ(p.sProdDesc, caso.columnas[2]);
        EXPECT_EQ(p.lsProdDescCrta, caso.columnas[3]);
        EXPECT_EQ(p.lnProdPrecUnit, caso.columnas[4]);
        EXPECT_EQ(p.lsCanje, caso.columnas[7]);
        EXPECT_EQ(p.lsPtos, caso.columnas[8]);
        EXPECT_EQ(p.lsServ, caso.columnas[9]);
        EXPECT_EQ(p.vDescProv, caso.columnas[10]);
    }
}

// The three blocks each use a dialog of their own, since a choice or Escape closes the one it was
// made in.
TEST_F(Busqueda, DobleClicYEnterEnLaListaEligen_EscapeNo)
{
    Producto(7, QStringLiteral("UNO"));
    Producto(8, QStringLiteral("DOS"));
    {
        frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        c.DobleClicFila(1); // rows by description: DOS, UNO
        ASSERT_TRUE(dlg.Resultado().bElegido);
        EXPECT_EQ(dlg.Resultado().producto->lcProdCode, QStringLiteral("000007"));
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        c.lista->setFocus();
        QTest::keyClick(c.lista, Qt::Key_Return); // the first row is selected from the start
        ASSERT_TRUE(dlg.Resultado().bElegido);
        // Code 8 is DOS, which comes before UNO by description although it was added later.
        EXPECT_EQ(dlg.Resultado().producto->cProdCode, QStringLiteral("8"));
    }
    {
        frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        c.lista->setFocus();
        // Moving to another row first shows that a selection alone is not a choice: Escape must
        // leave both bElegido and the product empty.
        QTest::keyClick(c.lista, Qt::Key_Down);
        QTest::keyClick(c.lista, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Resultado().bElegido);
        EXPECT_FALSE(dlg.Resultado().producto);
    }
}

TEST_F(Busqueda, ClicEnCabeceraOrdenaLaPaginaPorEsaColumna)
{
    // By description the short names come as Y, Z, X. That is neither of the two orders expected
    // below, so each check can pass only if its click really sorted the rows.
    Producto(1, QStringLiteral("B"), QStringLiteral("Z"));
    Producto(2, QStringLiteral("A"), QStringLiteral("Y"));
    Producto(3, QStringLiteral("C"), QStringLiteral("X"));
    frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    EXPECT_EQ(c.Columna(2), QStringList({"A", "B", "C"}));
    c.ClicCabecera(3); // "Descripción Corta"
    const QStringList primera = c.Columna(3);
    c.ClicCabecera(3);
    const QStringList segunda = c.Columna(3);
    // The first click on a column sorts it downwards, the second one upwards.
    EXPECT_EQ(primera, QStringList({"Z", "Y", "X"}));
    EXPECT_EQ(segunda, QStringList({"X", "Y", "Z"}));
}

TEST_F(Busqueda, ConsultaFallida_MensajeYListaVacia)
{
    // The table goes before the dialog is set up, so the first search, made by Inicio, is the one
    // that fails.
    carpeta.Ejecutar(QStringLiteral("DROP TABLE Producto"));
    frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Producto);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    // The size is asserted because the next lines index the list. One failed search gives two
    // messages, in this order: the statement's error and then the dialog's own text.
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("FROM Producto"))); // the data layer's message
    EXPECT_EQ(mensajes[1], QStringLiteral("No se pudo recuperar los datos"));
    EXPECT_EQ(c.lista->topLevelItemCount(), 0);
    EXPECT_EQ(c.Paginado(), QStringLiteral("0000"));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("0"));
    EXPECT_TRUE(dlg.isVisible());
}

// ------------------------------------------------------------------ cards from the local copies

class BusquedaTarjetasLocal : public Busqueda {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it sets the offline flag that sends the searches
        // below to the local copies.
        Busqueda::SetUp();
        // Customers: code, site (NULL as the download leaves it), surnames, names, birth, points, tickets, last.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, dNacmDate, nPuntCant, nTickCant, dUltTDate) VALUES "
            "(1, 1, 'PEREZ ROJAS', 'JUAN', '1980-03-07', 120, 3, '2024-01-15 10:20:00'),"
            "(2, NULL, 'O''BRIEN', 'ANA', NULL, 0, 0, NULL),"
            "(3, 1, 'PEREZ VIEJO', 'LUIS', NULL, 0, 0, NULL),"
            "(4, 1, 'PEREZ INACTIVO', 'EVA', NULL, 0, 0, NULL),"
            "(5, 1, 'PEREZ OTRO SITIO', 'RAUL', NULL, 0, 0, NULL),"
            "(6, 2, 'PEREZ HOY', 'SARA', NULL, 0, 0, NULL),"
            "(7, 1, 'PEREZ BLANCO', 'TITO', NULL, 0, 0, NULL)"));
        // Three rules are hidden in these rows. Card and customer must agree on the site, which
        // leaves out 00009999 (2 against 1), but two NULL sites count as agreeing. A NULL or blank
        // expiry means no expiry. An expiry of today at 00:00:00 is still valid, so the day counts
        // and not the hour.
        carpeta.Ejecutar(QStringLiteral(
                             "INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, IdLocal, dCaduDate) VALUES "
                             "('00001234', 1, 1, 1, '%1'),"  // valid until next year
                             "('00005555', 2, 1, NULL, NULL)," // copy without site nor expiry
                             "('00007777', 3, 1, 1, '%2'),"   // expired yesterday
                             "('00008888', 4, 0, 1, '%1'),"   // inactive
                             "('00009999', 5, 1, 2, '%1'),"   // the customer is of the other site
                             "('00001235', 6, 1, 2, '%3'),"   // expires today
                             "('00004444', 7, 1, 1, '')")     // blank expiry
                             .arg(Iso(365), Iso(-1), Iso(0) + QStringLiteral(" 00:00:00")));
    }
};

TEST_F(BusquedaTarjetasLocal, SoloTarjetasActivasYVigentes_ConSuCliente)
{
    const auto l = ListarBusqueda(OpcionBusqueda::Cliente, {}, ModoCoincidencia::Contiene, 1);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->bCopiaLocal);
    // Seven cards are stored and three drop out: 00007777 expired, 00008888 inactive, 00009999
    // with its customer at the other site. Rows come by card number, and a NULL site or date is
    // shown as an empty text.
    ASSERT_EQ(l->filas.size(), 4u);
    EXPECT_EQ(l->filas[0], QStringList({"00001234", "1", "PEREZ ROJAS JUAN", "07/03/1980", "120.00", "3.00", "15/01/2024"}));
    EXPECT_EQ(l->filas[1], QStringList({"00001235", "2", "PEREZ HOY SARA", "", "0.00", "0.00", ""}));
    EXPECT_EQ(l->filas[2], QStringList({"00004444", "1", "PEREZ BLANCO TITO", "", "0.00", "0.00", ""}));
    EXPECT_EQ(l->filas[3], QStringList({"00005555", "", "O'BRIEN ANA", "", "0.00", "0.00", ""}));
}

TEST_F(BusquedaTarjetasLocal, DialogoFueraDeLinea_BuscaPorApellidoOTarjeta)
{
    // Follows one dialog through three searches, so each one must replace the rows of the one
    // before.
    frmBusquedaArticulos dlg(kPadreCajaRegistradora, OpcionBusqueda::Cliente);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    // The card list starts empty; the columns are the card columns.
    EXPECT_EQ(c.lista->topLevelItemCount(), 0);
    EXPECT_EQ(c.lista->columnCount(), 7);
    EXPECT_EQ(c.lista->headerItem()->text(6), QStringLiteral("Ult.Transacción"));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Listado de Artículos"));

    // Typing does not search.
    c.Escribir(QStringLiteral("perez"));
    EXPECT_EQ(c.lista->topLevelItemCount(), 0);
    QTest::keyClick(c.txtBuscar, Qt::Key_Return);
    // The first search also changes the title, which until then is the one of the product list.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Listado de Clientes"));
    EXPECT_EQ(c.Columna(0), QStringList({"00001234", "00001235", "00004444"}));
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("1"));

    c.Borrar();
    c.Escribir(QStringLiteral("o'b"));
    EXPECT_EQ(c.Columna(0), QStringList({"00001234", "00001235", "00004444"})); // still the last search
    EXPECT_EQ(c.txtNroPagina->text(), QStringLiteral("1"));
    c.Clic(c.cmdBuscar);
    EXPECT_EQ(c.Columna(0), QStringList({"00005555"}));

    c.Borrar();
    c.Escribir(QStringLiteral("123"));
    c.Clic(c.cmdBuscar);
    // Digits match inside the card number: 123 is found in 00001234 and 00001235 but not in
    // 00004444 or 00005555.
    EXPECT_EQ(c.Columna(0), QStringList({"00001234", "00001235"}));
    c.lista->setFocus();
    // Down moves from 00001234 to 00001235, whose customer belongs to site 2, so the site handed
    // back is not the one of the first row.
    QTest::keyClick(c.lista, Qt::Key_Down);
    QTest::keyClick(c.lista, Qt::Key_Return);
    const ResultadoBusqueda& r = dlg.Resultado();
    ASSERT_TRUE(r.bElegido);
    ASSERT_TRUE(r.tarjeta);
    EXPECT_EQ(r.tarjeta->nTarjNumb, QStringLiteral("00001235"));
    EXPECT_EQ(r.tarjeta->IdLocal, QStringLiteral("2"));
    EXPECT_EQ(r.tarjeta->sNombre, QStringLiteral("PEREZ HOY SARA"));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty()); // offline: no connection attempt, no message
}

TEST_F(BusquedaTarjetasLocal, ServidorCaido_AvisaYBuscaEnLasCopiasLocales)
{
    // Undoes the fixture's offline flag so that a connection is tried, against an address where no
    // server answers.
    Estado().pbClienteFueraLinea = false;
    Estado().psCnnCliente = prueba::CadenaServidorCaido();
    ResultadoBusqueda r;
    // The steps must be registered before AbrirBusqueda, which returns only after the dialog has
    // closed. An ASSERT in here leaves just the lambda, not the test.
    prueba::AlAbrirseModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmBusquedaArticulos*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(frmBusquedaArticulos::Visible());
        Controles c(*dlg);
        // The preset text was already searched when the dialog opened, and its trailing space was
        // dropped: "1234 " finds 00001234 and not 00001235.
        EXPECT_EQ(c.Columna(0), QStringList({"00001234"}));
        c.Clic(c.cmdSeleccionar);
    });
    EXPECT_FALSE(frmBusquedaArticulos::Visible());
    r = AbrirBusqueda({kPadreCajaFacturacionPagos, OpcionBusqueda::Cliente, QStringLiteral("1234 "), 0, {}});
    EXPECT_FALSE(frmBusquedaArticulos::Visible());
    // Exactly one message is expected, so the failed connection is reported once and the search in
    // the local copies adds nothing.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList({kMensajeSinBDCliente}));
    // The failed attempt sets the offline flag that this test had cleared.
    EXPECT_TRUE(Estado().pbClienteFueraLinea);
    ASSERT_TRUE(r.bElegido);
    EXPECT_EQ(r.tarjeta->nTarjNumb, QStringLiteral("00001234"));
    EXPECT_EQ(r.tarjeta->sNombre, QStringLiteral("PEREZ ROJAS JUAN"));
    EXPECT_EQ(r.tarjeta->IdLocal, QStringLiteral("1"));
}

TEST_F(BusquedaTarjetasLocal, ClienteSinEscrituraYSinBusquedaPrevia)
{
    // The customer window: no preset, no search; a choice just closes the dialog.
    frmBusquedaArticulos dlg(kPadreCliente, OpcionBusqueda::Cliente);
    dlg.Inicio();
    dlg.show();
    Controles c(dlg);
    EXPECT_EQ(c.lista->topLevelItemCount(), 0);
    // The list is still empty, so the button must leave the dialog open; after the search the same
    // button closes it.
    c.Clic(c.cmdSeleccionar);
    EXPECT_TRUE(dlg.isVisible());
    c.Clic(c.cmdBuscar);
    // An empty search text lists the four valid cards, the same ones as in the first test of this
    // fixture.
    EXPECT_EQ(c.lista->topLevelItemCount(), 4);
    c.Clic(c.cmdSeleccionar);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// ------------------------------------------------------------------ advance payments and liquidations

class BusquedaDocumentos : public Busqueda {
protected:
    void SetUp() override
    {
        Busqueda::SetUp();
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (1, 1, 'PEREZ', 'JUAN')"));
        // The card is stored without a site or an expiry. Operation 101 still shows its holder's
        // name through it, so the document list does not need the card's site to match the
        // customer's.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi) VALUES ('00001234', 1, 1)"));
        // code, kind, state, card, currency, soles, dollars, gloss, series, number, date
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, nTarjNumb, nMoneda, nMontoSoles, "
            "nMontoDolares, sGlosa, cDocSerie, cDocCodigo, dOperFech) VALUES "
            "(101, 22, '1', '00001234', 1, 35, 0, 'CUMPLEAÑOS', 'B001', 45, '2024-05-06 09:00:00'),"
            "(102, 23, '1', NULL, 2, 0, 10, 'D''ANGELO', 'F001', NULL, '2024-05-07'),"
            "(103, 22, '1', NULL, 3, 7.5, 2, 'OTRA', 'B002', 7, '2024-05-08'),"
            "(104, 22, '0', NULL, 1, 9, 0, 'ANULADA', 'B003', 1, '2024-05-08'),"
            "(105, 21, '1', '00001234', 1, 20, 0, 'NOTA', 'N001', 12, '2024-05-09'),"
            "(106, 21, '2', NULL, 1, 20, 0, 'LIQUIDADA', 'N001', 13, '2024-05-09'),"
            "(1234, 23, '1', NULL, 1, 1, 0, 'X', 'B009', 9, '2024-05-10')"));
    }
};

TEST_F(BusquedaDocumentos, CadaTipoListaSusOperacionesVivas)
{
    struct Caso {
        OpcionBusqueda opcion;
        QString titulo;
        QStringList codigos;
        QStringList tipos;
    };
    // The kind decides the list and the label: 22 is PADE, 23 is PADV and 21 is N/C. Only state
    // '1' is listed, which leaves out 104 (state '0') and 106 (state '2'). Liquidacion0 shows the
    // same operations as PagoAdelantado, and Liquidacion1 just kind 21.
    const Caso casos[] = {
        {OpcionBusqueda::PagoAdelantado, "Seleccione Pago Adelantado", {"101", "102", "103", "1234"},
         {"PADE", "PADV", "PADE", "PADV"}},
        {OpcionBusqueda::Liquidacion0, "Liquidación", {"101", "102", "103", "1234"}, {"PADE", "PADV", "PADE", "PADV"}},
        {OpcionBusqueda::Liquidacion1, "Liquidación", {"105"}, {"N/C"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(TextoOpcion(caso.opcion).toStdString());
        frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, caso.opcion);
        dlg.Inicio();
        // The dialog is not shown here; Inicio alone sets the title and the columns and fills the
        // list.
        Controles c(dlg);
        EXPECT_EQ(dlg.windowTitle(), caso.titulo);
        EXPECT_EQ(c.lista->columnCount(), 9);
        EXPECT_EQ(c.Columna(0), caso.codigos);
        EXPECT_EQ(c.Columna(1), caso.tipos);
    }
    // The whole rows: name and gloss, document, amount by currency, hidden amount and currency.
    const auto l = ListarBusqueda(OpcionBusqueda::PagoAdelantado, {}, ModoCoincidencia::Contiene, 1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->filas[0], QStringList({"101", "PADE", "00001234", "B001-45", "PEREZ JUAN CUMPLEAÑOS", "S/. 35.00",
                                        "06/05/2024", "35.00", "1"}));
    // A NULL document number is shown as 0, giving F001-0. Without a holder the name is empty, but
    // the space before the gloss stays, so the text begins with a blank.
    EXPECT_EQ(l->filas[1], QStringList({"102", "PADV", "", "F001-0", " D'ANGELO", "US$ 10.00", "07/05/2024", "10.00", "2"}));
    // Currency 3 takes the soles amount, 7.50, and leaves the 2 dollars out; the dollar amount is
    // used for currency 2.
    EXPECT_EQ(l->filas[2], QStringList({"103", "PADE", "", "B002-7", " OTRA", "S/. 7.50", "08/05/2024", "7.50", "3"}));
}

TEST_F(BusquedaDocumentos, BuscaPorNombreDocumentoGlosaYCodigo)
{
    struct Caso {
        QString texto;
        QStringList codigos;
    };
    // The text is matched against several fields at once, and the series and number also as the
    // joined text B001-45. The case 123 finds 101 by its card 00001234 and 1234 by its own code.
    const Caso casos[] = {
        {"perez", {"101"}},           // the holder's name
        {"b001-45", {"101"}},         // series and number
        {"f001", {"102"}},            // series
        {"d'angelo", {"102"}},        // gloss with a quote
        {"123", {"101", "1234"}},     // a number: also the operation's code (and the card of 101)
        {"1234", {"101", "1234"}},
        {"X", {"1234"}},
        {"' OR 1=1 --", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        const auto l = ListarBusqueda(OpcionBusqueda::Liquidacion0, caso.texto, ModoCoincidencia::Contiene, 1);
        ASSERT_TRUE(l);
        QStringList codigos;
        for (const QStringList& f : l->filas)
            codigos << f[0];
        EXPECT_EQ(codigos, caso.codigos);
    }
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

TEST_F(BusquedaDocumentos, PagoAdelantadoElegido_GlosaImporteYMoneda)
{
    struct Caso {
        int fila;
        QString codigo, glosa, monto, etiqueta;
    };
    // The gloss is the list's joined name and gloss, leading space included. The amount comes from
    // the hidden column and so carries no currency sign; the label is handed back on its own.
    const Caso casos[] = {
        {0, "101", "PEREZ JUAN CUMPLEAÑOS", "35.00", "S/."},
        {1, "102", " D'ANGELO", "10.00", "US$"},
        {2, "103", " OTRA", "7.50", "US$"}, // currency 3: soles amount, dollar label
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fila);
        frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::PagoAdelantado);
        // Sale type 1 is not one of the two that lock the choice in this window (6 and 7), so the
        // rows can be chosen.
        dlg.EstablecerTipoVentaPadre(1);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        c.lista->setFocus();
        for (int i = 0; i < caso.fila; ++i)
            QTest::keyClick(c.lista, Qt::Key_Down);
        c.Clic(c.cmdSeleccionar);
        const ResultadoBusqueda& r = dlg.Resultado();
        ASSERT_TRUE(r.bElegido);
        ASSERT_TRUE(r.documento);
        EXPECT_EQ(r.documento->cOperCode, caso.codigo);
        EXPECT_EQ(r.documento->sClienteGlosa, caso.glosa);
        EXPECT_EQ(r.documento->sMontoVal, caso.monto);
        EXPECT_EQ(r.documento->sEtiquetaMoneda, caso.etiqueta);
    }
}

// The choice is locked only when both conditions meet: the full register window as parent and a
// sale of type 6 or 7. The last two cases break one condition each.
TEST_F(BusquedaDocumentos, PagoAdelantadoEnVentaPadeOPadv_SeBuscaPeroNoSeElige)
{
    struct Caso {
        QString padre;
        int tipoVenta;
        bool bloqueada;
    };
    const Caso casos[] = {
        {kPadreCajaRegistradoraFull, 6, true},
        {kPadreCajaRegistradoraFull, 7, true},
        {kPadreCajaRegistradoraFull, 5, false},
        {kPadreCajaFacturacionPagos, 6, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipoVenta);
        frmBusquedaArticulos dlg(caso.padre, OpcionBusqueda::PagoAdelantado);
        dlg.EstablecerTipoVentaPadre(caso.tipoVenta);
        dlg.Inicio();
        dlg.show();
        Controles c(dlg);
        EXPECT_EQ(c.cmdSeleccionar->isEnabled(), !caso.bloqueada);
        c.Escribir(QStringLiteral("B00"));
        c.Clic(c.cmdBuscar);
        // Searching works in locked dialogs too. B00 is found in the series B001, B002 and B009;
        // operation 102 has F001 and drops out.
        EXPECT_EQ(c.Columna(0), QStringList({"101", "103", "1234"}));
        // In a locked dialog both ways of choosing past the disabled button are tried, and neither
        // may work. In the free cases the double click has already closed the dialog, and the
        // Enter that follows must not change the outcome.
        c.DobleClicFila(0);
        c.lista->setFocus();
        QTest::keyClick(c.lista, Qt::Key_Return);
        EXPECT_EQ(dlg.isVisible(), caso.bloqueada);
        EXPECT_EQ(dlg.Resultado().bElegido, !caso.bloqueada);
    }
}

TEST_F(BusquedaDocumentos, Liquidacion_ElCodigoRellenadoLlegaAlPadreConElDialogoAbierto)
{
    for (int Index : {0, 1}) {
        SCOPED_TRACE(Index);
        QStringList txtTXL;
        bool abiertoAlAgregar = false;
        // Registered anew in each turn of the loop, before AbrirBusqueda opens that turn's dialog.
        // The double click on the first row is the user's whole part.
        prueba::AlAbrirseModal([](QWidget* modal) {
            auto* dlg = qobject_cast<frmBusquedaArticulos*>(modal);
            ASSERT_NE(dlg, nullptr);
            Controles c(*dlg);
            c.DobleClicFila(0);
        });
        AperturaBusqueda a;
        a.frmPadre = kPadreCajaRegistradoraFull;
        // Index 0 gives the list of kinds 22 and 23, whose first row is 101; index 1 gives kind
        // 21, with 105.
        a.pOpcion = OpcionLiquidacion(Index);
        // The callback runs while the dialog is still open: Visible() is true in here and false
        // once AbrirBusqueda has returned. The locals are captured by reference, which holds
        // because the call ends within the same turn of the loop.
        a.alElegir = [&](const ResultadoBusqueda& r) {
            txtTXL << r.documento->lcOperCode; // then the full screen's CmdAdd_Click(Index)
            abiertoAlAgregar = frmBusquedaArticulos::Visible();
        };
        const ResultadoBusqueda r = AbrirBusqueda(a);
        EXPECT_TRUE(r.bElegido);
        EXPECT_EQ(txtTXL, QStringList({Index == 0 ? QStringLiteral("000101") : QStringLiteral("000105")}));
        EXPECT_TRUE(abiertoAlAgregar);
        EXPECT_FALSE(frmBusquedaArticulos::Visible());
    }
}

// ------------------------------------------------------------------ plain helpers

TEST(BusquedaTexto, PatronesYCodigos)
{
    // Outer blanks are removed and the text is put in capitals; the blanks between words stay.
    EXPECT_EQ(TextoBusqueda(QStringLiteral("  arroz con leche ")), QStringLiteral("ARROZ CON LECHE"));
    // Percent sign, underscore and backslash each get a backslash before them, so LIKE takes them
    // as plain characters. With the C++ escapes removed, 10%_A\B becomes %10\%\_A\\B%, where just
    // the outer percent signs are wildcards.
    EXPECT_EQ(PatronBusqueda(QStringLiteral("10%_A\\B"), ModoCoincidencia::Contiene), QStringLiteral("%10\\%\\_A\\\\B%"));
    // The "begins with" pattern has its wildcard at the end alone.
    EXPECT_EQ(PatronBusqueda(QStringLiteral("ARR"), ModoCoincidencia::Empieza), QStringLiteral("ARR%"));
    EXPECT_EQ(RellenarCodigo(QStringLiteral("123")), QStringLiteral("000123"));
    // Short codes are filled with zeros on the left and long ones lose their leading digits, so
    // the result has six characters in each case, even for an empty code.
    EXPECT_EQ(RellenarCodigo(QStringLiteral("1234567")), QStringLiteral("234567"));
    EXPECT_EQ(RellenarCodigo({}), QStringLiteral("000000"));
    EXPECT_EQ(OpcionDesdeTexto(QStringLiteral("Liquidacion1")), OpcionBusqueda::Liquidacion1);
    // The option's name is matched with regard to case, and an unknown name gives no value instead
    // of a default option.
    EXPECT_EQ(OpcionDesdeTexto(QStringLiteral("producto")), std::nullopt);
    // The search text never reaches the statement's text.
    const SentenciaBusqueda s = SentenciaProductos(QStringLiteral("D'ON"), ModoCoincidencia::Contiene);
    EXPECT_FALSE(s.sql.contains(QStringLiteral("D'ON")));
    EXPECT_EQ(s.valores.size(), 3); // not a number: the catalogue code is not searched
    // A numeric text adds the catalogue code as a fourth field, so one more value has to be bound.
    EXPECT_EQ(SentenciaProductos(QStringLiteral("12"), ModoCoincidencia::Contiene).valores.size(), 4);
}

} // namespace
