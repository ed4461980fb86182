// The product windows: the products of the desk's warehouse only, the proposed
// code, the token and exchange boxes, the checks in their order, prices read as
// amounts, a duplicate code, the activate toggle.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "maintenance/frmProducto.h"
#include "maintenance/frmProductoLista.h"
#include "maintenance/productos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using namespace prueba;

namespace {

// These two helpers find a control by its object name and take plain literals, which keeps the
// tests below short.
QCheckBox* Casilla(const QWidget& w, const char* nombre) { return Control<QCheckBox>(w, QString::fromLatin1(nombre)); }
QLineEdit* Texto(const QWidget& w, const char* nombre) { return Caja(w, QString::fromLatin1(nombre)); }

class Productos : public ::testing::Test {
protected:
    // The desk works in warehouse 01. The tests add rows of 02, often with the same product code,
    // so that a query lacking the warehouse condition would be noticed.
    void SetUp() override { Estado().psAlmacen = QStringLiteral("01"); }

    // (warehouse, code, description, short, price, state, token flag, tokens, exchange flag, stock flag)
    void Producto(const QString& valores)
    {
        // The text goes into the SQL as it is, so one call can add several rows in brackets, and
        // quotes inside a value must be doubled.
        carpeta.Ejecutar(QStringLiteral(
                             "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd,"
                             " cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl) VALUES ")
                         + valores);
    }
    // One product as stored: the columns the windows write, joined by "|".
    QString Fila(const QString& almacen, int codigo) const
    {
        // The price is printed with two decimals so that 9 compares as "9.00". When there is no
        // such product the result is an empty string, which the delete test uses to show that a
        // row has gone.
        return carpeta.Valor(QStringLiteral("SELECT sProdDesc || '|' || sProdDescCrta || '|' || printf('%.2f', nProdPrecUnit)"
                                            " || '|' || cProdEstd || '|' || cProdFlagFicha || '|' || cProdFichaCant || '|'"
                                            " || cProdFlagCanje || '|' || cProdFlagControl FROM Producto"
                                            " WHERE cAlmaCode = '%1' AND cProdCode = %2")
                                 .arg(almacen)
                                 .arg(codigo));
    }
    // Counts the products of all warehouses, so a row written under the wrong one would show too.
    QString Cuenta() const { return carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Producto")); }

    CarpetaPrograma carpeta;
};

// ---------------------------------------------------------------- list

TEST_F(Productos, LaListaMuestraSoloElAlmacenDeLaCajaConSusFormatos)
{
    // The codes go in as 57, 3, 12 and are expected as 3, 12, 57. That is numeric order: sorted as
    // text, 12 would come before 3.
    Producto(QStringLiteral("('01', 57, 'ENTRADA', 'ENT', 1500, 1, 0, 0, 0, 1),"
                            " ('01', 3, 'FICHA CANJE', 'CANJE', 9, 0, 1, 5, 1, 0),"
                            " ('01', 12, 'PAQUETE 10 FICHAS', '10 FICHAS', 0, 1, 1, 10, 0, 0),"
                            " ('02', 900, 'OTRO ALMACEN', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    frmProductoLista lista;
    Mostrar(lista);

    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Relación de Productos"));
    EXPECT_EQ(Control<QLabel>(lista, QStringLiteral("lblLabels"))->text(), QStringLiteral("Productos"));
    auto* lvw = Control<QTreeWidget>(lista, QStringLiteral("lvwProducto"));
    QStringList titulos;
    for (int c = 0; c < lvw->columnCount(); ++c)
        titulos << lvw->headerItem()->text(c);
    EXPECT_EQ(titulos, (QStringList{"Cód.", "Producto", "Abrev.", "P.Unit.", "Tipo", "Stock"}));
    // An amount below one has no leading zero, so 0 shows as ".00". Product 3 has both flags and
    // shows Canje, so the exchange flag wins over the token flag; with neither, the type is blank.
    // The true argument adds the active state at the end of each row.
    EXPECT_EQ(Filas(lvw, true), (QStringList{"3 | FICHA CANJE | CANJE | 9.00 | Canje | NO | inactivo",
                                             "12 | PAQUETE 10 FICHAS | 10 FICHAS | .00 | Ficha | NO | activo",
                                             "57 | ENTRADA | ENT | 1,500.00 |  | SI | activo"}));
    // The first row is selected on opening. Product 3 is inactive, so the button offers to
    // activate it.
    EXPECT_EQ(Seleccionada(lvw), QStringLiteral("3"));
    EXPECT_EQ(Boton(lista, QStringLiteral("cmdActivar"))->text(), QStringLiteral("Ac&tivar"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- new

TEST_F(Productos, Nuevo_CodigoSiguienteDelAlmacen_FichasYCanje_SeGuardaConComillasYPrecioSinSeparadores)
{
    // The next code is the largest of the desk's own warehouse plus one: 57 gives 58, and the 900
    // of warehouse 02 must not count.
    Producto(QStringLiteral("('01', 57, 'ENTRADA', 'ENT', 10, 1, 0, 0, 0, 0), ('02', 900, 'OTRO', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    frmProductoLista lista;
    Mostrar(lista);

    // The handler has to be in place before the click that opens the window, because that click
    // does not return until the modal window is closed.
    RespuestaModal<frmProducto> nuevo([&](frmProducto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuevo Producto"));
        EXPECT_EQ(Texto(d, "txtCodigo")->text(), QStringLiteral("58"));
        EXPECT_TRUE(Texto(d, "txtCodigo")->isReadOnly());
        EXPECT_TRUE(Control<QRadioButton>(d, QStringLiteral("optActivo_1"))->isChecked());
        EXPECT_EQ(Texto(d, "txtFichas")->text(), QStringLiteral("0"));
        EXPECT_FALSE(Texto(d, "txtFichas")->isEnabled());

        Escribir(Texto(d, "txtCorta"), QStringLiteral("d'la 10"));
        Escribir(Texto(d, "txtDescripcion"), QStringLiteral("paquete d'oro"));
        Escribir(Texto(d, "txtPUnitario"), QStringLiteral("1500"));
        // The price is formatted on leaving the box, so the Tab is needed before the grouped text
        // can be checked.
        QTest::keyClick(Texto(d, "txtPUnitario"), Qt::Key_Tab);
        EXPECT_EQ(Texto(d, "txtPUnitario")->text(), QStringLiteral("1,500.00"));

        // The click is aimed near the left edge, where the tick mark is, instead of at the middle
        // of the control.
        QTest::mouseClick(Casilla(d, "chkFicha"), Qt::LeftButton, {}, QPoint(5, 5));
        // Ticking the token box raises the count from 0 to 1, the lowest value the checks accept,
        // and opens the box for typing.
        EXPECT_EQ(Texto(d, "txtFichas")->text(), QStringLiteral("1"));
        EXPECT_TRUE(Texto(d, "txtFichas")->isEnabled());
        Escribir(Texto(d, "txtFichas"), QStringLiteral("1x2"));
        // The letter is dropped as it is typed, so "1x2" becomes 12.
        EXPECT_EQ(Texto(d, "txtFichas")->text(), QStringLiteral("12"));
        QTest::mouseClick(Casilla(d, "chkControl"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    // Without this, a window that did not open would skip the checks in the handler and the test
    // could still pass.
    ASSERT_TRUE(nuevo.Atendida());

    // Descriptions typed in lower case are stored in capitals with their quotes intact, and the
    // displayed 1,500.00 is stored as the number 1500.
    EXPECT_EQ(Fila(QStringLiteral("01"), 58), QStringLiteral("PAQUETE D'ORO|D'LA 10|1500.00|1|1|12|0|1"));
    auto* lvw = Control<QTreeWidget>(lista, QStringLiteral("lvwProducto"));
    EXPECT_EQ(Filas(lvw, true).last(), QStringLiteral("58 | PAQUETE D'ORO | D'LA 10 | 1,500.00 | Ficha | SI | activo"));
    // After the save the list is reloaded with the new product selected, and the button's text
    // follows that row's state.
    EXPECT_EQ(Seleccionada(lvw), QStringLiteral("58"));
    EXPECT_EQ(Boton(lista, QStringLiteral("cmdActivar"))->text(), QStringLiteral("Desac&tivar"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Productos, AlmacenVacio_ElPrimerCodigoEs1_CanjePoneElPrecioEnCeroYLoDeshabilita)
{
    // Warehouse 01 has no products, so there is no largest code to add one to and numbering starts
    // at 1, whatever warehouse 02 holds.
    Producto(QStringLiteral("('02', 900, 'OTRO', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    frmProducto d(kModoNuevo);
    Mostrar(d);
    EXPECT_EQ(Texto(d, "txtCodigo")->text(), QStringLiteral("1"));
    Escribir(Texto(d, "txtPUnitario"), QStringLiteral("7.5"));
    // Ticking the exchange box replaces the typed 7.5 with 0 and locks the price. Unticking it
    // unlocks the price but does not bring 7.5 back.
    Casilla(d, "chkCanje")->click();
    EXPECT_EQ(Texto(d, "txtPUnitario")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Texto(d, "txtPUnitario")->isEnabled());
    Casilla(d, "chkCanje")->click();
    EXPECT_TRUE(Texto(d, "txtPUnitario")->isEnabled());
    EXPECT_EQ(Texto(d, "txtPUnitario")->text(), QStringLiteral("0"));
    // One click ticks and the next unticks: the count that ticking had set to 1 must return to 0
    // and the box be disabled again.
    Casilla(d, "chkFicha")->click();
    Casilla(d, "chkFicha")->click();
    EXPECT_EQ(Texto(d, "txtFichas")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Texto(d, "txtFichas")->isEnabled());
}

// The checks, in their order: the first that fails speaks, nothing is written and
// the window keeps what was typed.
TEST_F(Productos, ChequeosEnOrden_UnGrabadoRechazadoDejaLaVentanaConLoTecleado)
{
    // foco is the field that the check hands back for the window to put the cursor in; Ninguno
    // means that the refusal points to no field.
    struct Caso {
        const char* nombre;
        DatosProducto d;
        QString mensaje;
        IconoMensaje icono;
        CampoProducto foco;
    };
    // A product that passes the checks. Each case starts from it, so a refusal comes from what
    // that case changes.
    DatosProducto valido;
    valido.txtCodigo = QStringLiteral("1");
    valido.txtDescripcion = QStringLiteral("ENTRADA");
    valido.txtCorta = QStringLiteral("ENT");
    valido.txtPUnitario = QStringLiteral("10");
    valido.bActivo = true;
    // Works on a copy, so one case's change does not reach the next.
    auto con = [&](auto cambio) {
        DatosProducto d = valido;
        cambio(d);
        return d;
    };
    // Some cases break two rules at once to fix the order. The first also clears the description
    // yet expects the token message, "sin nombre" also clears the short text, and "sin corta" also
    // clears the price. A price that is missing and one that cannot be read have different
    // messages.
    const Caso casos[] = {
        {"canje sin fichas", con([](DatosProducto& d) { d.chkCanje = true; d.txtDescripcion.clear(); }),
         kMsgFichasEquivalentes, IconoMensaje::Ninguno, CampoProducto::Ninguno},
        {"fichas vacias", con([](DatosProducto& d) { d.chkFicha = true; d.txtFichas.clear(); }), kMsgNumeroFichas,
         IconoMensaje::Ninguno, CampoProducto::Fichas},
        {"fichas cero", con([](DatosProducto& d) { d.chkFicha = true; d.txtFichas = QStringLiteral("0"); }),
         kMsgNumeroFichas, IconoMensaje::Ninguno, CampoProducto::Fichas},
        {"fichas sin numero", con([](DatosProducto& d) { d.chkFicha = true; d.txtFichas = QStringLiteral("1.5"); }),
         kMsgNumeroFichas, IconoMensaje::Ninguno, CampoProducto::Fichas},
        {"sin nombre", con([](DatosProducto& d) { d.txtDescripcion = QStringLiteral("  "); d.txtCorta.clear(); }),
         kMsgNombreProducto, IconoMensaje::Informacion, CampoProducto::Descripcion},
        {"sin corta", con([](DatosProducto& d) { d.txtCorta.clear(); d.txtPUnitario.clear(); }), kMsgDescripcionCorta,
         IconoMensaje::Informacion, CampoProducto::Corta},
        {"sin precio", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral(" "); }), kMsgPrecioUnitario,
         IconoMensaje::Informacion, CampoProducto::PUnitario},
        {"coma decimal", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("3,76"); }), kMsgPrecioNoValido,
         IconoMensaje::Informacion, CampoProducto::PUnitario},
        {"dos puntos", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("1.2.3"); }), kMsgPrecioNoValido,
         IconoMensaje::Informacion, CampoProducto::PUnitario},
        {"blanco entre cifras y punto", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral(". "); }),
         kMsgPrecioNoValido, IconoMensaje::Informacion, CampoProducto::PUnitario},
        // A blank between digits is no group separator unless three digits follow it.
        {"blanco entre cifras", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("1 5"); }),
         kMsgPrecioNoValido, IconoMensaje::Informacion, CampoProducto::PUnitario},
        {"blanco en los decimales", con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("12.5 0"); }),
         kMsgPrecioNoValido, IconoMensaje::Informacion, CampoProducto::PUnitario},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        // Reset for each case, so that a field left by the one before cannot pass for this one's
        // answer.
        CampoProducto foco = CampoProducto::Ninguno;
        EXPECT_FALSE(ValidarProducto(kModoNuevo, c.d, &foco)) << c.nombre;
        // Exactly one dialog: checking stops at the first failure. The assertion also protects the
        // reads of entry 0 below.
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, c.mensaje) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, c.icono) << c.nombre;
        EXPECT_EQ(foco, c.foco) << c.nombre;
        // The write refuses the same numbers before anything is written.
        prueba::Dialogos().Limpiar();
        // Only the number cases are tried against the write itself. The missing texts are refused
        // by ValidarProducto, and this test does not ask GrabarProducto to repeat that.
        if (c.mensaje == kMsgPrecioNoValido || c.mensaje == kMsgNumeroFichas)
            EXPECT_FALSE(GrabarProducto(kModoNuevo, c.d)) << c.nombre;
        EXPECT_EQ(Cuenta(), QStringLiteral("0")) << c.nombre;
    }
    prueba::Dialogos().Limpiar();
    // The focus argument can be left out, as here, when the caller does not need the field.
    EXPECT_TRUE(ValidarProducto(kModoNuevo, valido));
    // A grouped price is an amount.
    EXPECT_TRUE(ValidarProducto(kModoNuevo, con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("1,234.50"); })));
    // A blank can group thousands when three digits follow it, so "1 234.50" passes where "1 5" in
    // the table was refused.
    EXPECT_TRUE(ValidarProducto(kModoNuevo, con([](DatosProducto& d) { d.txtPUnitario = QStringLiteral("1 234.50"); })));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // In the window: the message, the cursor in the field, the window open with its text.
    frmProductoLista lista;
    Mostrar(lista);
    // Short text and price are valid and the description is left empty, so the name check is the
    // one that stops the save.
    RespuestaModal<frmProducto> nuevo([&](frmProducto& d) {
        Escribir(Texto(d, "txtCorta"), QStringLiteral("ENT"));
        Escribir(Texto(d, "txtPUnitario"), QStringLiteral("10"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Texto(d, "txtDescripcion"));
        EXPECT_EQ(Texto(d, "txtCorta")->text(), QStringLiteral("ENT"));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgNombreProducto});
        // The refusal left the window open, so the handler has to cancel it; otherwise the click
        // that opened it would not return.
        QTest::mouseClick(Cancelar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(nuevo.Atendida());
    EXPECT_EQ(Cuenta(), QStringLiteral("0"));

    // "1 5" typed into the price stays as typed on leaving the box and is refused:
    // no product of 15.00.
    prueba::Dialogos().Limpiar();
    RespuestaModal<frmProducto> blanco([&](frmProducto& d) {
        Escribir(Texto(d, "txtDescripcion"), QStringLiteral("ENTRADA"));
        Escribir(Texto(d, "txtCorta"), QStringLiteral("ENT"));
        Escribir(Texto(d, "txtPUnitario"), QStringLiteral("1 5"));
        // Tab runs the same formatting that turns 1500 into 1,500.00. Text that is not an amount
        // must come through it unchanged, so the check on saving still sees the blank.
        QTest::keyClick(Texto(d, "txtPUnitario"), Qt::Key_Tab);
        EXPECT_EQ(Texto(d, "txtPUnitario")->text(), QStringLiteral("1 5"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgPrecioNoValido});
        QTest::mouseClick(Cancelar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(blanco.Atendida());
    EXPECT_EQ(Cuenta(), QStringLiteral("0"));
}

TEST_F(Productos, CodigoRepetidoEnElAlmacen_LoDiceYNoCambiaNada)
{
    // Code 5 is taken in the desk's warehouse and 6 in the other one only, which gives one real
    // collision and one apparent one.
    Producto(QStringLiteral("('01', 5, 'ENTRADA', 'ENT', 10, 1, 0, 0, 0, 0), ('02', 6, 'OTRO', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    DatosProducto d;
    d.txtCodigo = QStringLiteral("5");
    d.txtDescripcion = QStringLiteral("NUEVA");
    d.txtCorta = QStringLiteral("NUEVA");
    d.txtPUnitario = QStringLiteral("2");
    d.bActivo = true;
    // Called directly because the window proposes a free code and keeps it read-only, so a
    // repeated code could not be typed there.
    EXPECT_FALSE(GrabarProducto(kModoNuevo, d));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgProductoExiste + QStringLiteral("5.")});
    // The stored row keeps its old description and price: the insert was refused and did not
    // overwrite it.
    EXPECT_EQ(Fila(QStringLiteral("01"), 5), QStringLiteral("ENTRADA|ENT|10.00|1|0|0|0|0"));
    // The same code in another warehouse is no collision.
    prueba::Dialogos().Limpiar();
    d.txtCodigo = QStringLiteral("6");
    EXPECT_TRUE(GrabarProducto(kModoNuevo, d));
    // The new row takes the desk's warehouse from Estado(), as DatosProducto is given no warehouse
    // here, and the 6 of warehouse 02 is left as it was.
    EXPECT_EQ(Fila(QStringLiteral("01"), 6), QStringLiteral("NUEVA|NUEVA|2.00|1|0|0|0|0"));
    EXPECT_EQ(Fila(QStringLiteral("02"), 6), QStringLiteral("OTRO|OTRO|1.00|1|0|0|0|0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- edit, delete, view

TEST_F(Productos, EditarUnProductoDeCanje_PrecioCeroDeshabilitado_QuitarAmbasMarcasVaciaElTipo)
{
    // The exchange product is stored with a price of 9, which the window itself would not allow,
    // to see what editing makes of it.
    Producto(QStringLiteral("('01', 4, 'FICHA CANJE', 'CANJE', 9, 1, 1, 5, 1, 0), ('02', 4, 'OTRO', 'OTRO', 7, 1, 0, 0, 0, 0)"));
    frmProductoLista lista;
    Mostrar(lista);
    auto* lvw = Control<QTreeWidget>(lista, QStringLiteral("lvwProducto"));

    RespuestaModal<frmProducto> editar([&](frmProducto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Editar Producto"));
        // Loading applies the exchange rule as a click would: the price shows as 0 and is locked,
        // while the token count stays open with its 5.
        EXPECT_EQ(Texto(d, "txtPUnitario")->text(), QStringLiteral("0"));
        EXPECT_FALSE(Texto(d, "txtPUnitario")->isEnabled());
        EXPECT_EQ(Texto(d, "txtFichas")->text(), QStringLiteral("5"));
        EXPECT_TRUE(Texto(d, "txtFichas")->isEnabled());
        EXPECT_FALSE(Texto(d, "txtCodigo")->isEnabled());
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    ClicFila(lvw, 0);
    // The first call selects the row; this one, with true, opens the edit window.
    ClicFila(lvw, 0, true);
    ASSERT_TRUE(editar.Atendida());
    // Accepting without a change still writes the price shown, so the stored 9 becomes 0.00. The
    // flags and the 5 tokens are kept.
    EXPECT_EQ(Fila(QStringLiteral("01"), 4), QStringLiteral("FICHA CANJE|CANJE|0.00|1|1|5|1|0"));

    RespuestaModal<frmProducto> quitar([&](frmProducto& d) {
        // The exchange box must be unticked first, since the price is locked while it is ticked
        // and 12.5 could not be typed.
        Casilla(d, "chkCanje")->click();
        Casilla(d, "chkFicha")->click();
        Escribir(Texto(d, "txtPUnitario"), QStringLiteral("12.5"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 1), Qt::LeftButton);
    ASSERT_TRUE(quitar.Atendida());
    EXPECT_EQ(Filas(lvw, true), QStringList{"4 | FICHA CANJE | CANJE | 12.50 |  | NO | activo"});
    // Unticking the token box also takes the count from 5 to 0, so no tokens remain on a product
    // without the flag.
    EXPECT_EQ(Fila(QStringLiteral("01"), 4), QStringLiteral("FICHA CANJE|CANJE|12.50|1|0|0|0|0"));
    EXPECT_EQ(Fila(QStringLiteral("02"), 4), QStringLiteral("OTRO|OTRO|7.00|1|0|0|0|0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Productos, Borrar_UnProductoSinDescripcionCortaNoSeBorra_OtroSiYLasTeclasQuedan)
{
    // Product 1 has an empty short description. Deleting goes through that check as well, so this
    // row cannot be removed from the window.
    Producto(QStringLiteral("('01', 1, 'SIN CORTA', '', 5, 1, 0, 0, 0, 0), ('01', 2, 'BEBIDA', 'BEB', 3, 1, 0, 0, 0, 0),"
                            " ('02', 2, 'OTRO', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    // Assigns a keyboard key to product 2 before it is deleted, to see what becomes of the
    // assignment.
    carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = 2 WHERE cTeclCode = 3"));
    frmProductoLista lista;
    Mostrar(lista);
    auto* lvw = Control<QTreeWidget>(lista, QStringLiteral("lvwProducto"));

    // No row has been clicked yet: the delete acts on product 1, which the list selected on
    // opening.
    RespuestaModal<frmProducto> noBorra([&](frmProducto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Borrar Producto"));
        for (const char* campo : {"txtCorta", "txtDescripcion", "txtPUnitario", "txtFichas"})
            EXPECT_FALSE(Texto(d, campo)->isEnabled()) << campo;
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
        // The refused delete leaves the window open, so it has to be cancelled before the test can
        // go on.
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(Cancelar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
    ASSERT_TRUE(noBorra.Atendida());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgDescripcionCorta});
    EXPECT_EQ(lvw->topLevelItemCount(), 2);

    prueba::Dialogos().Limpiar();
    // Row 1 is product 2, counting from zero. It has a short description, so its delete passes the
    // check.
    ClicFila(lvw, 1);
    RespuestaModal<frmProducto> borra([&](frmProducto& d) { QTest::mouseClick(Aceptar(d), Qt::LeftButton); });
    QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
    ASSERT_TRUE(borra.Atendida());
    EXPECT_EQ(Filas(lvw), QStringList{"1 | SIN CORTA |  | 5.00 |  | NO"});
    // An empty result means that the row is gone, while the product with the same code in
    // warehouse 02 is still there.
    EXPECT_EQ(Fila(QStringLiteral("01"), 2), QString());
    EXPECT_EQ(Fila(QStringLiteral("02"), 2), QStringLiteral("OTRO|OTRO|1.00|1|0|0|0|0"));
    // Deleting a product does not clear the keys assigned to it: key 3 still holds code 2.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cProdCode FROM ConfiguracionTeclado WHERE cTeclCode = 3")),
              QStringLiteral("2"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- activate

TEST_F(Productos, Desactivar_PreguntaConNoPorDefecto_NoNoCambiaNada_SiDejaElIcono2)
{
    // Code 7 exists in both warehouses, so the last check can tell whether the update was limited
    // to the desk's own.
    Producto(QStringLiteral("('01', 7, 'ENTRADA', 'ENT', 10, 1, 0, 0, 0, 0), ('02', 7, 'OTRO', 'OTRO', 1, 1, 0, 0, 0, 0)"));
    frmProductoLista lista;
    Mostrar(lista);
    auto* lvw = Control<QTreeWidget>(lista, QStringLiteral("lvwProducto"));
    QPushButton* activar = Boton(lista, QStringLiteral("cmdActivar"));
    ASSERT_EQ(activar->text(), QStringLiteral("Desac&tivar"));

    // Answers with Enter, which takes the default button. As the default is No, a hasty Enter must
    // change nothing.
    prueba::Dialogos().ResponderEnter();
    QTest::mouseClick(activar, Qt::LeftButton);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    // This refers to an entry inside the dialog log, so it is read before the second click adds
    // another one.
    const DialogoRegistrado& pregunta = prueba::Dialogos().Registro()[0];
    EXPECT_EQ(pregunta.texto, QStringLiteral("Se procederá a desactivar a 7. Desea continuar?"));
    EXPECT_EQ(pregunta.icono, IconoMensaje::Pregunta);
    EXPECT_EQ(pregunta.defecto, RespuestaDefecto::No);
    EXPECT_EQ(Filas(lvw, true), QStringList{"7 | ENTRADA | ENT | 10.00 |  | NO | activo"});
    EXPECT_EQ(Fila(QStringLiteral("01"), 7), QStringLiteral("ENTRADA|ENT|10.00|1|0|0|0|0"));

    prueba::Dialogos().ResponderSiNo(true);
    QTest::mouseClick(activar, Qt::LeftButton);
    // The list shows the new state at once and the row stays in it: deactivating does not hide a
    // product.
    EXPECT_EQ(Filas(lvw, true), QStringList{"7 | ENTRADA | ENT | 10.00 |  | NO | inactivo"});
    EXPECT_EQ(activar->text(), QStringLiteral("Ac&tivar"));
    // The state goes from 1 to 0 and the other columns are unchanged.
    EXPECT_EQ(Fila(QStringLiteral("01"), 7), QStringLiteral("ENTRADA|ENT|10.00|0|0|0|0|0"));
    EXPECT_EQ(Fila(QStringLiteral("02"), 7), QStringLiteral("OTRO|OTRO|1.00|1|0|0|0|0"));
}

} // namespace
