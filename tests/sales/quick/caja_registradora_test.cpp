/*
 * Sells on the quick screen while neither server can be reached, so what is checked is what the
 * desk does alone. Tests press keys as the cashier would, then compare the open lines and labels
 * of the window with the rows stored in the program folder's local database and the raw tickets in
 * its spool folder. Program state, the spool path and the window are rebuilt for each test, and
 * the window must be built after the state and the database are ready. A modal dialog blocks the
 * key press that opens it, so its answer has to be registered before that key.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/frmVuelto.h"
#include "sales/quick/registro_venta.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// Holds one desk: its program folder, loaded with the demo data, and the screen under test. Demo
// prices the totals rely on: F1 sells product 1 at 25.00 and F2 sells product 2 at 15.00.
class CajaRegistradora : public ::testing::Test {
protected:
    // The order matters: state and configuration first, then the window, then the clearing of the
    // recorded dialogs, so that a test finds just the messages it caused itself.
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psCaja = QStringLiteral("001");
        prueba::TurnoAbierto(QStringLiteral("01"));
        e.psUsuario = QStringLiteral("cajero");
        e.psPorcServ = QStringLiteral("10");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.75;
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        e.pbClienteFueraLinea = true; // the customer database is known to be down
        e.pnFlagCortaPapel = 1;
        // The printer is a path inside the program folder, set to the same value in the state and
        // in Configuracion. Tickets() reads this path back from the state, so a test that changes
        // it also changes where tickets are looked for.
        e.kPAR_IMPRESORA = carpeta.Archivo(QStringLiteral("spool"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='%1', GAVETA='N'").arg(e.kPAR_IMPRESORA));
        w = std::make_unique<frmCajaRegistradora>();
        w->show();
        // Qt gives keyboard focus to widgets of the active window, and the tests send keys to the
        // focused control; without this, focus checks and key targets would not be dependable.
        QApplication::setActiveWindow(w.get());
        prueba::Dialogos().Limpiar(); // the customer database's message at load
    }
    // The full screen handler outlives the fixture, and tests install lambdas that capture their
    // own locals by reference. Removing it here keeps a later test from calling into a finished
    // one.
    void TearDown() override { EstablecerPantallaFull(nullptr); }

    // A key as the cashier presses it: it goes to the control that has the focus.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // The target is looked up again at each press, so after a shortcut that moves the focus
        // the next key lands in the new control.
        QTest::keyClick(prueba::DestinoTecla(w.get()), tecla, mod);
    }
    void Escribir(const QString& texto)
    {
        // The target is looked up once for the whole text: all its characters go to the control
        // that had the focus at the start.
        QTest::keyClicks(prueba::DestinoTecla(w.get()), texto);
    }
    // Gives a null pointer when the screen has no line edit of that name, and callers use the
    // result unchecked, so renaming a control in the form breaks the tests that name it.
    QLineEdit* Caja(const char* nombre) { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QString Valor(const QString& sql) { return carpeta.Valor(sql); }
    // The tickets printed so far, oldest first (raw jobs of the spool folder).
    QStringList Tickets() const
    {
        QStringList tickets;
        const QDir spool(Estado().kPAR_IMPRESORA);
        // Oldest first holds as long as the spool's file names sort in printing order. A folder
        // that does not exist yet gives an empty list.
        for (const QString& nombre : spool.entryList(QDir::Files, QDir::Name)) {
            QFile f(spool.filePath(nombre));
            // Latin-1 maps each byte to one character, so the printer's control bytes survive next
            // to the text that the tests search for.
            if (f.open(QIODevice::ReadOnly))
                tickets << QString::fromLatin1(f.readAll());
        }
        return tickets;
    }
    // A sale writes one row per line, plus a money row when change is given, all under one
    // cOperCode; DISTINCT makes them count as one sale.
    int Ventas() { return Valor(QStringLiteral("SELECT COUNT(DISTINCT cOperCode) FROM Operacion")).toInt(); }

    // Declared before the window on purpose: members are destroyed in reverse order, so the screen
    // goes away while its folder and database still exist.
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    std::unique_ptr<frmCajaRegistradora> w;
};

// Covers what a key shows and sells: its product's short name, the cut of a long name, and a
// binding that does not count because the product belongs to another warehouse.
TEST_F(CajaRegistradora, LasTeclasMuestranSusProductos)
{
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("cmdTecla_1")), QStringLiteral("ENT ADULTO"));
    EXPECT_EQ(w->ProductoTecla(24), 24);
    // A name longer than 25 characters shows its first 25 and "...".
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET sProdDescCrta='ABCDEFGHIJKLMNOPQRSTUVWXYZ0' WHERE cProdCode=2"));
    // A key bound to a product of another warehouse shows nothing.
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cAlmaCode='02' WHERE cProdCode=3"));
    // A second screen is needed because w was built in SetUp, before these two updates.
    frmCajaRegistradora otra;
    // The stored name has 27 characters, A to Z and a 0; the first 25 end at Y, and the dots take
    // the place of Z0.
    EXPECT_EQ(otra.TextoEtiqueta(QStringLiteral("cmdTecla_2")), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY..."));
    EXPECT_EQ(otra.TextoEtiqueta(QStringLiteral("cmdTecla_3")), QString());
    EXPECT_EQ(otra.ProductoTecla(3), 0);
    prueba::Dialogos().Limpiar();
    // A key without a usable product gives 0, and capturing product 0 must end in the message
    // instead of a line.
    otra.CapturaDatosProducto(otra.ProductoTecla(3));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Este botón no tiene un producto asignado")});
}

// Repeating a key does not add to the line already there: three presses leave three lines of 1
// unit, 3 x 25.00 = 75.00.
TEST_F(CajaRegistradora, TresPulsacionesSonTresLineas)
{
    for (int i = 0; i < 3; ++i)
        Tecla(Qt::Key_F1);
    ASSERT_EQ(w->Lineas().size(), 3u);
    for (const LineaVenta& l : w->Lineas())
        EXPECT_EQ(l.nCantidad, 1);
    EXPECT_DOUBLE_EQ(w->iTotalVenta, 75.0);
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblProducto")), QStringLiteral("ENT ADULTO       25.00"));
    // The amount is right-aligned in 14 characters after the prefix, so these label texts depend
    // on the exact number of blanks.
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         75.00"));
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTipo")), QStringLiteral("C/VUELTO"));
}

// A product key leaves the quantity box ready to be overwritten: the typed 3 replaces the 1 of the
// new line, and the next product key confirms it before adding its own line.
TEST_F(CajaRegistradora, LaCantidadTecleadaQuedaEnSuLinea)
{
    Tecla(Qt::Key_F1);
    Escribir(QStringLiteral("3"));
    Tecla(Qt::Key_F2);
    ASSERT_EQ(w->Lineas().size(), 2u);
    EXPECT_EQ(w->Lineas()[0].nCantidad, 3);
    EXPECT_EQ(w->Lineas()[1].nCantidad, 1);
    // 3 x 25.00 + 1 x 15.00 = 90.00.
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         90.00"));
    // Emptying the box and leaving it makes the line 0.
    Caja("txtCantidad")->clear();
    Tecla(Qt::Key_Return);
    // The line stays in the sale with 0 units; it is not removed. The total falls by its 15.00, to
    // 75.00.
    EXPECT_EQ(w->Lineas()[1].nCantidad, 0);
    EXPECT_EQ(Caja("txtCantidad")->text(), QStringLiteral("0"));
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         75.00"));
}

// Ctrl+A steps from C/VUELTO to CASH and then to VOUCHER. The sale is cancelled while on VOUCHER,
// so a kind carried over to the next sale would show here.
TEST_F(CajaRegistradora, CadaVentaNuevaEmpiezaConVuelto)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->TipoVentaActual(), kVentaCash);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->TipoVentaActual(), kVentaVoucher);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w->VentaAbierta());
    EXPECT_TRUE(Caja("txtCantidad")->text().isEmpty());
    Tecla(Qt::Key_F2);
    EXPECT_EQ(w->TipoVentaActual(), kVentaConVuelto);
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTipo")), QStringLiteral("C/VUELTO"));
}

// The keys stay where they are while the displays fill: the first product, the
// sale kind shown larger once it is chosen, a cancelled sale.
TEST_F(CajaRegistradora, LasTeclasNoSeMuevenAlLlenarseLosVisores)
{
    // Lets the first layout finish before the reference position is taken; otherwise the key could
    // move for reasons that have nothing to do with the displays.
    QApplication::processEvents();
    QPushButton* tecla = w->findChild<QPushButton*>(QStringLiteral("cmdTecla_1"));
    ASSERT_NE(tecla, nullptr);
    const QPoint donde = tecla->mapTo(w.get(), QPoint(0, 0));
    // Pending layout work runs before the comparison, since a label that changes its size moves
    // its neighbours when events are processed, not at the moment the text is set.
    const auto mismaPosicion = [&] {
        QApplication::processEvents();
        return tecla->mapTo(w.get(), QPoint(0, 0)) == donde;
    };
    Tecla(Qt::Key_F1);
    EXPECT_TRUE(mismaPosicion());
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->TipoVentaActual(), kVentaCash);
    EXPECT_TRUE(mismaPosicion());
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(mismaPosicion());
}

// With an exchange rate of 0 the step after VOUCHER, a sale in dollars, is refused with a message
// and the cycle goes on to CASH, so the cashier is not left in a kind that cannot be recorded.
TEST_F(CajaRegistradora, DeVoucherSinTasaPasaACash)
{
    Estado().pnTipoCambio = 0;
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_A, Qt::ControlModifier); // CASH
    Tecla(Qt::Key_A, Qt::ControlModifier); // VOUCHER
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->TipoVentaActual(), kVentaCash);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio")});
}

// Shortcuts depend on whether a sale is open. Recording and changing the kind do nothing without
// one, not even a message; the void and withdrawal windows do not open during one.
TEST_F(CajaRegistradora, AtajosQueNoActuanSegunLaVenta)
{
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Ventas(), 0);
    EXPECT_FALSE(w->VentaAbierta());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_S, Qt::ControlModifier); // void window: disabled while a sale is open
    Tecla(Qt::Key_X, Qt::ControlModifier); // withdrawal: disabled too
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_TRUE(w->VentaAbierta());
}

// One RUC typed at recording and its outcome. tipoDoc is the document type expected in the stored
// rows; it is not looked at when grabada is false, because the test returns before that.
struct CasoRuc {
    const char* ruc;
    bool grabada;
    const char* tipoDoc;
};

class RucAlGrabar : public CajaRegistradora, public ::testing::WithParamInterface<CasoRuc> {};

// An empty RUC records document type 02 and one of 11 characters records type 01. Ten characters
// stop the recording, and the sale stays open to be corrected.
TEST_P(RucAlGrabar, VacioOOnceCaracteres)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_A, Qt::ControlModifier); // CASH: no change dialog
    // Ctrl+R moves the focus to the RUC box, which is where the text that follows is typed.
    Tecla(Qt::Key_R, Qt::ControlModifier);
    Escribir(QString::fromLatin1(GetParam().ruc));
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    if (!GetParam().grabada) {
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("El RUC debe poseer 11 dígitos")});
        EXPECT_EQ(Ventas(), 0);
        EXPECT_TRUE(w->VentaAbierta());
        return;
    }
    EXPECT_EQ(Ventas(), 1);
    // DISTINCT folds the sale's rows into one value, as long as they share the same document type.
    EXPECT_EQ(Valor(QStringLiteral("SELECT DISTINCT cDocTipo FROM Operacion")), QString::fromLatin1(GetParam().tipoDoc));
    EXPECT_FALSE(w->VentaAbierta());
    EXPECT_TRUE(w->Lineas().empty());
    EXPECT_TRUE(Caja("txtRUC")->text().isEmpty());
    EXPECT_FALSE(Caja("txtCantidad")->isEnabled());
    EXPECT_FALSE(QDir(Estado().kPAR_IMPRESORA).entryList(QDir::Files).isEmpty()) << "the ticket was printed";
}

// GoogleTest needs a distinct, non-empty name for each case; the "ruc " prefix gives the case with
// the empty RUC something to be named by.
INSTANTIATE_TEST_SUITE_P(Casos, RucAlGrabar,
                         ::testing::Values(CasoRuc{"", true, "02"}, CasoRuc{"2012345678", false, ""},
                                           CasoRuc{"20123456789", true, "01"}),
                         [](const auto& info) { return prueba::NombreCaso(std::string("ruc ") + info.param.ruc); });

// Answers the change dialog when it opens: the cash in soles, then Ctrl+Enter; or
// Escape to cancel it.
void ResponderVuelto(const QString& efectivo, bool aceptar)
{
    // Both values are captured by copy: the answer runs later, when the dialog opens, after this
    // function has returned. Call it before the key that opens the dialog. With aceptar false the
    // cash is ignored.
    prueba::AlAbrirseModal([efectivo, aceptar](QWidget* dlg) {
        ASSERT_EQ(dlg->objectName(), QStringLiteral("frmVuelto"));
        if (!aceptar) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            return;
        }
        auto* caja = dlg->findChild<QLineEdit*>(QStringLiteral("txtEfectivo"));
        caja->setFocus();
        // Typing replaces whatever amount the dialog offered instead of being added to it.
        caja->selectAll();
        QTest::keyClicks(caja, efectivo);
        // The plain Enter confirms the amount in the box; Ctrl+Enter then accepts the dialog with
        // that amount.
        QTest::keyClick(caja, Qt::Key_Return);
        QTest::keyClick(caja, Qt::Key_Return, Qt::ControlModifier);
    });
}

// A sale with change stores, besides its two product rows, a row with product 0 that holds the
// money: 50.00 received for a sale of 40.00 gives nMontoSoles 50 and the change as a negative unit
// price, -10.
TEST_F(CajaRegistradora, VentaConVueltoGrabaLaFilaDeDinero)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2); // 25 + 15 = 40
    ResponderVuelto(QStringLiteral("50"), true);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Ventas(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cProdCode <> 0")), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT nMontoSoles || '/' || nProdPrecUnit FROM Operacion WHERE cProdCode = 0")),
              QStringLiteral("50.0/-10.0"));
    EXPECT_FALSE(w->VentaAbierta());
}

TEST_F(CajaRegistradora, VueltoCanceladoNoGrabaYLaCantidadSigueEnLaLineaActual)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    ResponderVuelto(QString(), false);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Ventas(), 0);
    EXPECT_TRUE(w->VentaAbierta());
    // After the stopped recording the quantity box still edits the current line,
    // and the total is the open sale's.
    QLineEdit* cantidad = Caja("txtCantidad");
    cantidad->selectAll();
    QTest::keyClicks(cantidad, QStringLiteral("4"));
    QTest::keyClick(cantidad, Qt::Key_Return);
    // The edit must land in the second line, the current one, and not in the first: 4 x 15.00 =
    // 60.00 as the subtotal, and 25.00 + 60.00 = 85.00 as the total.
    EXPECT_EQ(w->Lineas()[0].nCantidad, 1);
    EXPECT_EQ(w->Lineas()[1].nCantidad, 4);
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblSubtotal")), QStringLiteral("Sub:         60.00"));
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         85.00"));
}

// After Ctrl+Z the quantity box is empty; leaving it shows 0.00 in both labels,
// not the total of the cancelled sale.
TEST_F(CajaRegistradora, TrasCancelarLaCajaVaciaMuestraCeros)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->TextoEtiqueta(QStringLiteral("lblTotal")).isEmpty());
    // Ctrl+C puts the focus in the quantity box, here with no line behind it, and the Enter below
    // then leaves it.
    Tecla(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Caja("txtCantidad")->hasFocus());
    EXPECT_TRUE(Caja("txtCantidad")->text().isEmpty());
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Caja("txtCantidad")->text(), QStringLiteral("0"));
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblSubtotal")), QStringLiteral("Sub:          0.00"));
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:          0.00"));
    // The next sale starts from nothing.
    Tecla(Qt::Key_F1);
    // One line and 25.00 show that nothing of the cancelled 40.00, nor the 0 left in the box,
    // enters the new sale.
    EXPECT_EQ(w->Lineas().size(), 1u);
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         25.00"));
}

// Whatever reaches the quantity box (the key filter keeps these out of typing),
// only a whole number of units is taken: anything else is refused and the box
// shows again what the line holds.
TEST_F(CajaRegistradora, UnaCantidadQueNoEsUnNumeroEnteroSeRechaza)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    for (const char* texto : {"1.5", "abc", "-2", "1e2", "2,5"}) {
        SCOPED_TRACE(texto);
        prueba::Dialogos().Limpiar();
        // setText goes around the key filter, so the check made on leaving the box is the one
        // under test. The box belongs to the second line, which holds 1 unit.
        Caja("txtCantidad")->setText(QString::fromLatin1(texto));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCantidadNoValida});
        EXPECT_EQ(Caja("txtCantidad")->text(), QStringLiteral("1"));
        EXPECT_EQ(w->Lineas()[1].nCantidad, 1);
        EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         40.00"));
    }
    // Blanks around a number do not matter.
    prueba::Dialogos().Limpiar();
    Caja("txtCantidad")->setText(QStringLiteral(" 3 "));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(w->Lineas()[1].nCantidad, 3);
}

// A sale of 0 units is not recorded, whatever its kind: nothing is numbered,
// written or printed, the change dialog is not opened and the sale stays.
TEST_F(CajaRegistradora, UnaVentaDeCeroUnidadesNoSeGraba)
{
    // Joins the counters of all document types into one text, so a number taken from any of them
    // would show as a difference.
    const QString kContadores = QStringLiteral("SELECT group_concat(cTipoDoc || '=' || nDocCodigo) FROM Config_Documento");
    const QString contadores = Valor(kContadores);
    for (const bool bConVuelto : {false, true}) {
        SCOPED_TRACE(bConVuelto ? "C/VUELTO" : "CASH");
        // A refused sale stays open, so the second pass has to cancel the one left by the first
        // before keying its own.
        Tecla(Qt::Key_Z, Qt::ControlModifier);
        Tecla(Qt::Key_F1);
        Escribir(QStringLiteral("0"));
        Tecla(Qt::Key_F2);
        // This second 0 is still being typed when the C/VUELTO pass presses Ctrl+Enter: recording
        // must take the pending quantity first, or it would see 1 unit and go ahead.
        Escribir(QStringLiteral("0"));
        if (!bConVuelto)
            Tecla(Qt::Key_A, Qt::ControlModifier); // CASH
        prueba::Dialogos().Limpiar();
        // Stands ready to reject the change dialog should it open, so a failure would not leave
        // the test blocked in it; Atendida() then tells whether it did open.
        prueba::RespuestaModal<frmVuelto> vuelto([](frmVuelto& d) { d.done(QDialog::Rejected); });
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(vuelto.Atendida());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCantidadCero});
        EXPECT_EQ(Ventas(), 0);
        EXPECT_EQ(Valor(kContadores), contadores);
        EXPECT_TRUE(Tickets().isEmpty());
        EXPECT_TRUE(w->VentaAbierta());
        EXPECT_EQ(w->Lineas().size(), 2u);
    }
    // The quantity corrected, the sale is recorded, the line taken back at 0 with it.
    Caja("txtCantidad")->setFocus();
    Caja("txtCantidad")->selectAll();
    Escribir(QStringLiteral("2"));
    ResponderVuelto(QStringLiteral("100"), true);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Ventas(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cProdCode = 2 AND nProdCant = 2")),
              QStringLiteral("1"));
}

// The holder a check found belongs to that card: a card typed over it, without
// Enter, prints no holder's name; nor does the next sale.
TEST_F(CajaRegistradora, UnaTarjetaTecleadaSinEnterNoLlevaElNombreDeOtra)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_A, Qt::ControlModifier); // CASH
    // As an earlier check of card 2 left the screen (the customer database is down here).
    w->sNombreCliente = QStringLiteral("TORRES VEGA CARLOS");
    Caja("txtCliente")->setText(QStringLiteral("00000002 - TORRES VEGA CARLOS"));
    Caja("txtCliente")->setEnabled(false);
    // Ctrl+L moves the focus to the card box. The first character typed there must already drop
    // the earlier holder, before any check or recording.
    Tecla(Qt::Key_L, Qt::ControlModifier);
    Escribir(QStringLiteral("3"));
    EXPECT_TRUE(w->sNombreCliente.isEmpty());
    EXPECT_TRUE(Caja("txtCliente")->text().isEmpty());
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Ventas(), 1);
    ASSERT_EQ(Tickets().size(), 1);
    // The typed 3 is filled up to eight digits when the sale is recorded, even though no Enter
    // confirmed it.
    EXPECT_TRUE(Tickets()[0].contains(QStringLiteral(" COD.TARJ.: 00000003")));
    EXPECT_FALSE(Tickets()[0].contains(QStringLiteral("TORRES"))) << Tickets()[0].toStdString();
}

// The customer database cannot say who holds the card at the site chosen: the
// name stays as the check left it.
TEST_F(CajaRegistradora, SinBaseDeClientesElNombreSeQueda)
{
    // The result of a check is written straight into the screen because no check can succeed with
    // the server down; the site change is then called directly.
    Caja("txtTarjeta")->setText(QStringLiteral("00000002"));
    Caja("txtCliente")->setText(QStringLiteral("00000002 - TORRES VEGA CARLOS"));
    w->sNombreCliente = QStringLiteral("TORRES VEGA CARLOS");
    w->BuscaClienteLocal(2);
    EXPECT_EQ(Caja("txtCliente")->text(), QStringLiteral("00000002 - TORRES VEGA CARLOS"));
    EXPECT_EQ(w->sNombreCliente, QStringLiteral("TORRES VEGA CARLOS"));
}

// Space hands the open sale to the full screen when one is registered. Without it, the cashier
// gets one message and keeps the sale; with it, this window hides and nothing is recorded here.
TEST_F(CajaRegistradora, TraspasoALaPantallaCompleta)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = 42 WHERE cTeclCode = 3"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                                    "cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo) VALUES "
                                    "('01', 42, 'PRODUCTO 42', 'P42', 1000, '1', 5, '1', 'CAT42')"));
    // Built again so that key 3 shows its new product, and made active again because the window
    // activated in SetUp is destroyed by this assignment.
    w = std::make_unique<frmCajaRegistradora>();
    w->show();
    QApplication::setActiveWindow(w.get());
    // Without the full screen the sale stays here.
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F3);
    Escribir(QStringLiteral("2")); // typed, not yet confirmed
    prueba::Dialogos().Limpiar();
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Lineas().size(), 2u);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);

    std::optional<TraspasoVentaFull> recibido;
    EstablecerPantallaFull([&](const TraspasoVentaFull& t) { recibido = t; });
    // Space hands the sale over from the quantity box; in a text box such as the customer's name
    // it is just a character.
    Caja("txtCantidad")->setFocus();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(recibido);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(recibido->bSincronizaPantalla);
    EXPECT_EQ(recibido->nProducto, 2);
    EXPECT_EQ(recibido->iTipoVenta, kVentaCash); // C/VUELTO arrives as CASH
    ASSERT_EQ(recibido->gfax.size(), 2u);
    // The second line, product 42: its code filled to six digits, and 2 x 1,000.00 = 2,000.00. The
    // quantity of 2 shows that the handover takes what was typed but not yet confirmed.
    const QVariantList& fila = recibido->gfax[1];
    EXPECT_EQ(fila.size(), 14);
    EXPECT_EQ(fila[1].toString(), QStringLiteral("000042"));
    EXPECT_EQ(fila[2].toString(), QStringLiteral("CAT42"));
    EXPECT_EQ(fila[3].toString(), QStringLiteral("PRODUCTO 42"));
    EXPECT_EQ(fila[6].toString(), QStringLiteral("2.00"));
    EXPECT_EQ(fila[7].toString(), QStringLiteral("1,000.00"));
    EXPECT_EQ(fila[8].toString(), QStringLiteral("0.00"));
    EXPECT_EQ(fila[9].toString(), QStringLiteral("2,000.00"));
    EXPECT_EQ(fila[10].toString(), QStringLiteral("VNTA"));
    EXPECT_DOUBLE_EQ(fila[11].toDouble(), 5);
    EXPECT_EQ(fila[12].toString(), QStringLiteral("SI"));
    EXPECT_EQ(Ventas(), 0);
}

// The full screen is registered here, so a blank in the name wrongly taken as the handover key
// would raise the count.
TEST_F(CajaRegistradora, EspacioEnElNombreEscribeUnBlanco)
{
    int traspasos = 0;
    EstablecerPantallaFull([&](const TraspasoVentaFull&) { ++traspasos; });
    Tecla(Qt::Key_F1);
    Caja("txtCliente")->setFocus();
    Escribir(QStringLiteral("ANA MARIA"));
    EXPECT_EQ(Caja("txtCliente")->text(), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(traspasos, 0);
}

// Escape is not a key of the screen: wherever the focus is, the sale being keyed
// stays and the window stays open. "Salir" closes it.
TEST_F(CajaRegistradora, EscapeNoCierraLaPantallaNiSueltaLaVenta)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    // Boxes of different kinds, a product key and the window itself: each could treat Escape in
    // its own way, so the key is sent straight to each of them.
    QWidget* focos[] = {Caja("txtCantidad"), Caja("txtTarjeta"), Caja("txtRUC"),
                        w->findChild<QPushButton*>(QStringLiteral("cmdTecla_41")), w.get()};
    for (QWidget* foco : focos) {
        SCOPED_TRACE(foco->objectName().toStdString());
        foco->setFocus();
        QTest::keyClick(foco, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->VentaAbierta());
        EXPECT_EQ(w->Lineas().size(), 2u);
    }
    EXPECT_EQ(w->TextoEtiqueta(QStringLiteral("lblTotal")), QStringLiteral("TOT:         40.00"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSalir")), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Ventas(), 0);
}

// The simulated Alt+F4 reaches the focused control and not the window manager, so the screen has
// to act on the key itself. The open sale is dropped without leaving a row.
TEST_F(CajaRegistradora, CerrarConVentaAbiertaNoGrabaNada)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Ventas(), 0);
}

// Plain functions, tested without a window. A card number is filled with zeros to eight digits,
// and a longer one keeps its last eight, so 123456789 becomes 23456789; blanks give an empty text.
// An empty RUC is valid because it is optional.
TEST(CajaRapida, TarjetaYRuc)
{
    EXPECT_EQ(NormalizarTarjeta(QStringLiteral("123")), QStringLiteral("00000123"));
    EXPECT_EQ(NormalizarTarjeta(QStringLiteral(" ")), QString());
    EXPECT_EQ(NormalizarTarjeta(QStringLiteral("123456789")), QStringLiteral("23456789"));
    EXPECT_TRUE(ValidaRUC(QString()));
    EXPECT_TRUE(ValidaRUC(QStringLiteral("20123456789")));
    EXPECT_FALSE(ValidaRUC(QStringLiteral("2012345678")));
    // The amount has 16 characters, more than the 14 reserved for it: the label grows and no digit
    // is cut.
    EXPECT_EQ(TextoSubtotal(1234567890.5), QStringLiteral("Sub:1,234,567,890.50"));
}

} // namespace
