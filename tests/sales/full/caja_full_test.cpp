// The full sales screen driven by its keys, as a cashier drives it: the screen
// mode of every sale kind, the window's keys, the product grid and its cell
// checks, the checks of AC/TC with their messages, the card split, the
// liquidation lists, the pending sales document of a liquidation, and the quick
// screen's hand-over.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/programa.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/full/FrmCajaVoucher.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/liquidacion_full.h"
#include "sales/full/registro_full.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/frmRetiro.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/pantalla_full_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

const QString kNoDisponible = QStringLiteral("La opción \"Registrar Operación\" no está disponible en esta versión.");

class CajaFull : public ::testing::Test, protected prueba::TecladoFull {
protected:
    void SetUp() override
    {
        prueba::CajeroFullSinServidores();
        Abrir();
    }
    void TearDown() override
    {
        EstablecerRegistroFull(nullptr);
        EstablecerVentanaAnulaTransaccion(nullptr);
        EstablecerVentanaReimpresion(nullptr);
        EstablecerPantallaFull(nullptr);
        w.reset();
        ReiniciarEstado();
    }

    void Abrir()
    {
        w = std::make_unique<frmCajaRegistradoraFull>();
        w->Inicio();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        prueba::Dialogos().Limpiar();
    }

    frmCajaRegistradoraFull* Pantalla() const override { return w.get(); }
    QLineEdit* Caja(const char* nombre) const { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QComboBox* Combo(const char* nombre) const { return w->findChild<QComboBox*>(QString::fromLatin1(nombre)); }
    QPushButton* Boton(const char* nombre) const { return w->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    QGroupBox* Marco(const char* nombre) const { return w->findChild<QGroupBox*>(QString::fromLatin1(nombre)); }
    QTableView* Grilla() const { return w->findChild<QTableView*>(QStringLiteral("TDBGrid1")); }
    QTabWidget* Pestanas() const { return w->findChild<QTabWidget*>(QStringLiteral("SSTab1")); }
    QString Texto(const char* caja) const { return Caja(caja)->text(); }
    QString C(int fila, int columna) const { return w->Venta().gfax.Texto(fila, columna); }
    QStringList Mensajes() const { return prueba::Dialogos().Mensajes(); }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    std::unique_ptr<frmCajaRegistradoraFull> w;
};

// ---------------------------------------------------------------- screen modes

struct CasoModo {
    const char* nombre;
    int entrada;
    int tipo;
    int pestana;
    bool vuelto, pade, pagoAdelantado, total, voucher, ruc, efectivoSoles, efectivoDolares;
};

class ModoPantalla : public CajaFull, public ::testing::WithParamInterface<CasoModo> {};

TEST_P(ModoPantalla, CadaTipoDeVenta)
{
    const CasoModo& c = GetParam();
    Caja("txtRUC")->setText(QStringLiteral("20123456789"));
    w->Venta().txtRUC = QStringLiteral("20123456789");
    Tipo(c.entrada);
    EXPECT_EQ(w->iTipoVenta(), c.tipo);
    EXPECT_EQ(Combo("cboTipoVenta")->currentText(), TextosTipoVenta()[c.entrada]);
    QTabWidget* tabs = Pestanas();
    EXPECT_EQ(tabs->currentIndex(), c.pestana);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->isTabVisible(i), i == c.pestana || (c.pestana == 0 && i == 0)) << i;
        EXPECT_EQ(tabs->isTabEnabled(i), i == c.pestana) << i;
    }
    EXPECT_EQ(Grilla()->isEnabled(), c.pestana == 0);
    EXPECT_EQ(Marco("frmVuelto")->isVisible(), c.vuelto);
    EXPECT_EQ(Marco("frapade")->isVisible(), c.pade);
    EXPECT_EQ(Marco("fraPagoAdelantado")->isVisible(), c.pagoAdelantado);
    EXPECT_EQ(Marco("fraTotal")->isVisible(), c.total);
    EXPECT_EQ(Boton("cmdVoucher")->isVisible(), c.voucher);
    EXPECT_EQ(Caja("txtRUC")->isEnabled(), c.ruc);
    EXPECT_EQ(Texto("txtRUC").isEmpty(), !c.ruc);
    if (c.vuelto || c.pade) {
        EXPECT_EQ(!Caja("txtEfectivoSoles")->isReadOnly(), c.efectivoSoles);
        EXPECT_EQ(!Caja("txtEfectivoDolares")->isReadOnly(), c.efectivoDolares);
    }
    for (const char* caja : {"txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoSoles", "txtVueltoDolares"})
        EXPECT_EQ(Texto(caja), QStringLiteral("0.00")) << caja;
    EXPECT_TRUE(Mensajes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, ModoPantalla,
    ::testing::Values(CasoModo{"Efectivo", 0, 1, 0, true, false, false, true, false, true, true, true},
                      CasoModo{"Voucher", 1, 2, 0, false, false, false, true, false, true, true, true},
                      CasoModo{"OrdenDeCompra", 2, 4, 0, true, false, false, true, false, false, true, true},
                      CasoModo{"NotaDeCredito", 3, 5, 0, false, true, false, true, false, false, true, false},
                      CasoModo{"Pade", 4, 6, 1, false, false, true, false, false, false, false, false},
                      CasoModo{"Padv", 5, 7, 1, false, false, true, false, false, false, false, false},
                      // Nothing to settle yet: nothing to pay, the cash box locked.
                      CasoModo{"Liquidacion", 6, 8, 2, true, false, false, true, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(CajaFull, AnularYRecaudacionVuelvenAEfectivo)
{
    int anulaciones = 0;
    EstablecerVentanaAnulaTransaccion([&](QWidget* padre) {
        EXPECT_EQ(padre, w.get());
        ++anulaciones;
    });
    Tipo(7);
    EXPECT_EQ(anulaciones, 1);
    EXPECT_EQ(Combo("cboTipoVenta")->currentText(), QStringLiteral("EFECTIVO"));
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    EXPECT_TRUE(Marco("frmVuelto")->isVisible());

    prueba::RespuestaModal<frmPago> pago([](frmPago& d) { d.done(QDialog::Rejected); });
    Tecla(Qt::Key_O, Qt::AltModifier);
    Tecla(Qt::Key_End);
    EXPECT_TRUE(pago.Atendida());
    EXPECT_EQ(Combo("cboTipoVenta")->currentText(), QStringLiteral("EFECTIVO"));
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    // Without a void window the screen says so.
    EstablecerVentanaAnulaTransaccion(nullptr);
    Tipo(7);
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La opción \"ANULAR TRANSACCION\" no está disponible en esta versión.")});
}

// ---------------------------------------------------------------- keys

TEST_F(CajaFull, TeclasDeLaVentana)
{
    QHeaderView* encabezado = Grilla()->horizontalHeader();
    const auto titulo8 = [&] { return Grilla()->model()->headerData(kColSigno, Qt::Horizontal).toString(); };
    EXPECT_TRUE(titulo8().isEmpty());
    Tecla(Qt::Key_F3);
    EXPECT_EQ(titulo8(), QStringLiteral("Dscto(S/.)"));
    Tecla(Qt::Key_F3);
    EXPECT_EQ(titulo8(), QStringLiteral("Recar(S/.)"));
    Q_UNUSED(encabezado);
    // Alt+R, Alt+T, Alt+E, Alt+V to their boxes; the captions' own letters do not win.
    Tecla(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtRUC"));
    EXPECT_TRUE(w->isVisible());
    Tecla(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtTarjeta"));
    Tecla(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtEfectivoSoles"));
    Tecla(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtVueltoDolares"));
    // Alt+2 and Alt+3: only a tab of the kind can be made active.
    Tecla(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(Pestanas()->currentIndex(), 0);
    // Escape and the unused function keys do nothing.
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F4, Qt::Key_F12}) {
        Tecla(k);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(Mensajes().isEmpty());
    Tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CajaFull, EspacioVuelveALaCajaRapida)
{
    // A blank typed into the name box stays there.
    Caja("txtNombres")->setFocus();
    Escribir(QStringLiteral("ANA MARIA"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(w->Venta().txtNombres, QStringLiteral("ANA MARIA"));
    // In PADE mode Space is not the window's: the gloss types it.
    Tipo(4);
    Pestanas()->setCurrentIndex(1);
    Caja("txtGlosa")->setFocus();
    Escribir(QStringLiteral("A B"));
    EXPECT_EQ(Texto("txtGlosa"), QStringLiteral("A B"));
    EXPECT_TRUE(w->isVisible());
    // Elsewhere Space closes this screen and opens the quick one.
    Tipo(0);
    Grilla()->setFocus();
    prueba::RespuestaModal<frmCajaRegistradora> rapida([](frmCajaRegistradora& d) { d.done(QDialog::Rejected); });
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(rapida.Atendida());
    EXPECT_FALSE(w->isVisible());
}

// A blank typed into a cell being edited stays in the cell: the sale on the
// screen is not dropped for the quick screen.
TEST_F(CajaFull, EspacioDentroDeUnaCeldaNoSaleDeLaPantalla)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("AB"));
    Tecla(Qt::Key_Space);
    Escribir(QStringLiteral("C"));
    ASSERT_TRUE(w->isVisible());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("AB C"));
}

// The cash the cashier typed goes with the boxes when the kind changes: the cash
// of the new kind is proposed again.
TEST_F(CajaFull, OtroTipoProponeElEfectivoDeNuevo)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_E, Qt::AltModifier);
    Caja("txtEfectivoSoles")->selectAll();
    Escribir(QStringLiteral("10"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Texto("txtVueltoSoles"), QStringLiteral("-15.00"));
    Tipo(2);
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("25.00"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("0.00"));
}

// A blank typed into a box that takes blanks (the cash, the RUC, the card) stays
// in the box: the sale on the screen is not dropped for the quick screen.
TEST_F(CajaFull, EspacioEnUnaCajaQueTomaBlancosNoBotaLaVenta)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(C(0, kColCodigo), QStringLiteral("000001"));
    struct Caso {
        const char* caja;
        Qt::Key acceso;
    };
    for (const Caso c : {Caso{"txtEfectivoSoles", Qt::Key_E}, Caso{"txtRUC", Qt::Key_R}, Caso{"txtTarjeta", Qt::Key_T}}) {
        SCOPED_TRACE(c.caja);
        prueba::RespuestaModal<frmCajaRegistradora> rapida([](frmCajaRegistradora& d) { d.done(QDialog::Rejected); });
        Tecla(c.acceso, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), Caja(c.caja));
        Caja(c.caja)->selectAll();
        Escribir(QStringLiteral("1"));
        Tecla(Qt::Key_Space);
        Escribir(QStringLiteral("2"));
        EXPECT_FALSE(rapida.Atendida());
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(Texto(c.caja), QStringLiteral("1 2"));
        EXPECT_EQ(C(0, kColCodigo), QStringLiteral("000001"));
    }
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("25.00"));
}

// Only a character typed into the cash box in soles keeps it from being proposed
// again: Escape and Tab do not. At 3.75, 10 dollars handed over for a sale of
// 50.00 leave 12.50 to pay in soles and no change (not 50.00 in soles and 37.50
// of change).
TEST_F(CajaFull, TabYEscapeNoMarcanElEfectivoComoTecleado)
{
    Estado().pnTipoCambio = 3.75;
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001")); // 25.00
    Tecla(Qt::Key_Return);
    Celda(0, kColCantidad, QStringLiteral("2"));
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("50.00"));
    Tecla(Qt::Key_Escape);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Caja("txtEfectivoDolares"));
    EXPECT_TRUE(w->Venta().tagEfectivoSoles.isEmpty());
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("10"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto("txtEfectivoDolares"), QStringLiteral("10.00"));
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("12.50"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("0.00"));
}

// Moving the focus through the cash boxes again and again changes nothing: at
// 3.75 a sale of 26.25 with $3.50 (13.125 in soles) shows 13.12 and no change,
// and keeps showing it (it used to creep a cent at each move: 13.13/0.01,
// 13.15/0.03, ...).
TEST_F(CajaFull, ElEfectivoYElVueltoNoSeMuevenConElFoco)
{
    Estado().pnTipoCambio = 3.75;
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Celda(0, kColPrecio, QStringLiteral("26.25"));
    ASSERT_EQ(Texto("txtSoles"), QStringLiteral("26.25"));
    Tecla(Qt::Key_E, Qt::AltModifier);
    Tecla(Qt::Key_Tab);
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("3.5"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("13.12"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("0.00"));
    for (int i = 0; i < 4; ++i) {
        Tecla(Qt::Key_E, Qt::AltModifier);
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_V, Qt::AltModifier);
        Tecla(Qt::Key_Tab);
        Grilla()->setFocus();
        QApplication::processEvents();
    }
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("13.12"));
    EXPECT_EQ(Texto("txtEfectivoDolares"), QStringLiteral("3.50"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("0.00"));
    EXPECT_EQ(Texto("txtVueltoDolares"), QStringLiteral("0.00"));
}

// The window fits a screen of 1024 x 768, and there every total, the customer
// search and the commands are on the window and readable.
TEST_F(CajaFull, LaVentanaCabeEnUnaPantallaDe1024Por768)
{
    EXPECT_LE(w->width(), 1024);
    EXPECT_LE(w->height(), 768);
    const QSize minimo = w->minimumSizeHint();
    EXPECT_LE(minimo.width(), 1024);
    EXPECT_LE(minimo.height(), 740); // 768 less a title bar
    w->resize(1024, 740);
    QApplication::processEvents();
    const QRect ventana = w->rect();
    const auto enLaVentana = [&](QWidget* control) {
        return control->isVisible() && ventana.contains(QRect(control->mapTo(w.get(), QPoint(0, 0)), control->size()));
    };
    for (const char* nombre : {"txtSoles", "txtDolares", "txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoSoles",
                               "txtVueltoDolares"}) {
        QLineEdit* caja = Caja(nombre);
        EXPECT_TRUE(enLaVentana(caja)) << nombre;
        // A total of five digits and cents is shown whole.
        const int texto = caja->fontMetrics().horizontalAdvance(QStringLiteral("99999.99"));
        EXPECT_GE(caja->contentsRect().width() - caja->textMargins().left() - caja->textMargins().right() - 4, texto)
            << nombre << ": " << caja->contentsRect().width() << " for " << texto;
    }
    EXPECT_TRUE(enLaVentana(Boton("txtBuscaCliente")));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(enLaVentana(Boton(QStringLiteral("cmdTecla_%1").arg(i).toLatin1().constData()))) << i;
    EXPECT_TRUE(enLaVentana(Grilla()));
}

// ---------------------------------------------------------------- the grid

// Escape gives an edited cell back its value; the window and the sale stay.
TEST_F(CajaFull, EscapeCancelaLaEdicionDeUnaCelda)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Grilla()->setFocus();
    Grilla()->setCurrentIndex(Grilla()->model()->index(0, kColPrecio));
    Escribir(QStringLiteral("99"));
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())); // the cell's editor
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Grilla());
    EXPECT_EQ(C(0, kColPrecio), QStringLiteral("25.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("25.00"));
    // The next edit is stored as usual.
    Celda(0, kColPrecio, QStringLiteral("30"));
    EXPECT_EQ(C(0, kColPrecio), QStringLiteral("30.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("30.00"));
}

TEST_F(CajaFull, LineasPorCatalogoCantidadYSigno)
{
    Tecla(Qt::Key_D, Qt::AltModifier); // A&dicionar: the first line, in its catalogue code
    ASSERT_EQ(QApplication::focusWidget(), Grilla());
    EXPECT_EQ(Grilla()->currentIndex().row(), 0);
    EXPECT_EQ(Grilla()->currentIndex().column(), kColCatalogo);
    Escribir(QStringLiteral("100002"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(C(0, kColCodigo), QStringLiteral("000002"));
    EXPECT_EQ(C(0, kColDescripcion), QStringLiteral("ENT NINO"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("15.00"));
    EXPECT_EQ(Texto("txtDolares"), QStringLiteral("5.00"));
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("15.00"));
    // A&dicionar on a named line opens a new one after the last.
    Tecla(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(Grilla()->currentIndex().row(), 1);
    Escribir(QStringLiteral("400001"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(w->Venta().gfax.Filas(), 2);
    EXPECT_EQ(C(1, kColDescripcion), QStringLiteral("AGUA"));
    Celda(1, kColCantidad, QStringLiteral("3"));
    EXPECT_EQ(C(1, kColCantidad), QStringLiteral("3.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("24.00"));
    EXPECT_EQ(C(1, kColMontoServicio), QStringLiteral("0.70"));
    // A quantity that rounds to no unit is refused; the line keeps its quantity.
    Celda(0, kColCantidad, QStringLiteral("0.4"));
    EXPECT_EQ(C(0, kColCantidad), QStringLiteral("1.00"));
    // A surcharge of 10 % on the water.
    Celda(1, kColSigno, QStringLiteral("+"));
    Celda(1, kColPorcentaje, QStringLiteral("10"));
    EXPECT_EQ(C(1, kColSubtotal), QStringLiteral("9.90"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("24.90"));
    // A percentage above 100 is refused with its message.
    Celda(1, kColPorcentaje, QStringLiteral("100.01"));
    EXPECT_EQ(Mensajes(), QStringList{kMensajePorcentajeIncorrecto});
    EXPECT_EQ(C(1, kColPorcentaje), QStringLiteral("10.00"));
    // E&liminar the current line.
    Grilla()->setCurrentIndex(Grilla()->model()->index(0, kColCatalogo));
    QTest::mouseClick(Boton("CmdDelArt_2"), Qt::LeftButton);
    ASSERT_EQ(w->Venta().gfax.Filas(), 1);
    EXPECT_EQ(C(0, kColDescripcion), QStringLiteral("AGUA"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("9.90"));
}

TEST_F(CajaFull, UnCatalogoQueNoExisteNoAbreLinea)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(Grilla()->currentIndex().row(), 1);
    Escribir(QStringLiteral("AB"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeArticuloNoExiste});
    EXPECT_EQ(w->Venta().gfax.Filas(), 1);
    // A line without a product changes nothing but its codes.
    prueba::Dialogos().Limpiar();
    w->Venta().gfax.AgregarFila();
    Celda(1, kColCantidad, QStringLiteral("5"));
    EXPECT_FALSE(w->Venta().gfax.Escrita(1, kColCantidad) && C(1, kColCantidad) == QLatin1String("5.00"));
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(CajaFull, F5BuscaUnProducto)
{
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([](frmBusquedaArticulos& d) {
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::Producto);
        EXPECT_EQ(d.frmPadre(), kPadreCajaRegistradoraFull);
        auto* buscar = d.findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
        buscar->setText(QStringLiteral("HOT"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(busqueda.Atendida());
    EXPECT_EQ(C(0, kColCodigo), QStringLiteral("000017"));
    EXPECT_EQ(C(0, kColCantidad), QStringLiteral("1.00"));
    EXPECT_EQ(C(0, kColSigno), QStringLiteral("-"));
    EXPECT_EQ(C(0, kColPorcentaje), QStringLiteral("0.00"));
    EXPECT_EQ(C(0, kColSubtotal), QStringLiteral("7.50"));
    EXPECT_EQ(Grilla()->currentIndex().column(), kColCantidad);
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("7.50"));
    // Closed without a choice: nothing changes.
    prueba::RespuestaModal<frmBusquedaArticulos> nada([](frmBusquedaArticulos& d) { d.reject(); });
    Tecla(Qt::Key_F5);
    EXPECT_TRUE(nada.Atendida());
    EXPECT_EQ(w->Venta().gfax.Filas(), 1);
}

TEST_F(CajaFull, OrdenarPorUnaColumna)
{
    for (const char* catalogo : {"400002", "100001", "500001"}) {
        Tecla(Qt::Key_D, Qt::AltModifier);
        Escribir(QString::fromLatin1(catalogo));
        Tecla(Qt::Key_Return);
    }
    ASSERT_EQ(w->Venta().gfax.Filas(), 3);
    QHeaderView* h = Grilla()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(kColDescripcion) + 5, 5));
    EXPECT_EQ(C(0, kColDescripcion), QStringLiteral("ENT ADULTO"));
    EXPECT_EQ(C(2, kColDescripcion), QStringLiteral("HOT DOG"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("36.50"));
}

// ---------------------------------------------------------------- AC/TC

TEST_F(CajaFull, AcTcRevisaLaVentaYLaGrabacionNoEstaDisponible)
{
    // A fresh sale holds one empty line.
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeFaltaArticulo});
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_R, Qt::AltModifier);
    Escribir(QStringLiteral("2012345678"));
    prueba::Dialogos().Limpiar();
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeRucOnceDigitos});
    Tecla(Qt::Key_R, Qt::AltModifier);
    Escribir(QStringLiteral("9"));
    prueba::Dialogos().Limpiar();
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kNoDisponible});
    // Nothing recorded: the sale is still on the screen.
    EXPECT_EQ(C(0, kColDescripcion), QStringLiteral("ENT ADULTO"));
    EXPECT_EQ(Texto("txtRUC"), QStringLiteral("20123456789"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion")), QStringLiteral("0"));
}

TEST_F(CajaFull, EfectivoTecleadoYCambioNegativo)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001")); // 25.00
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_E, Qt::AltModifier);
    Escribir(QStringLiteral("20"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("20.00"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("-5.00"));
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeVueltoNegativo});
    // AC/TC forgets that the soles were typed: 10 dollars at 3.00 pay the 25.00 and
    // leave 5.00 of change, no soles.
    Caja("txtEfectivoDolares")->setFocus();
    Caja("txtEfectivoDolares")->selectAll();
    Escribir(QStringLiteral("10"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto("txtEfectivoDolares"), QStringLiteral("10.00"));
    EXPECT_EQ(Texto("txtEfectivoSoles"), QStringLiteral("0.00"));
    EXPECT_EQ(Texto("txtVueltoSoles"), QStringLiteral("5.00"));
    // Something that is no amount is refused and the box shows what it held.
    prueba::Dialogos().Limpiar();
    Caja("txtEfectivoDolares")->setFocus();
    Caja("txtEfectivoDolares")->setText(QStringLiteral("1.2.3"));
    w->Venta().txtEfectivoDolares = QStringLiteral("1.2.3");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeMontoNoValido});
    EXPECT_EQ(Texto("txtEfectivoDolares"), QStringLiteral("10.00"));
}

TEST_F(CajaFull, NotaDeCreditoSinDocumentoAbreLaBusquedaYNoDiceNada)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tipo(3);
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([](frmBusquedaArticulos& d) {
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::PagoAdelantado);
        d.reject();
    });
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(busqueda.Atendida());
    EXPECT_TRUE(Mensajes().isEmpty());
}

// The recording that does not record gives the sale back with its own kind: a
// second attempt cannot turn an N/C... into anything else.
TEST_F(CajaFull, SinGrabarLaVentaConservaSuTipo)
{
    int llamadas = 0;
    EstablecerRegistroFull([&](VentaFull& v, QWidget*) {
        ++llamadas;
        v.iTipoVenta = v.iTipoVenta == kTipoOC ? 20 : kTipoNC; // as a recording rewrites it
        return ResultadoRegistroFull{};
    });
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    Tipo(2);
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(w->iTipoVenta(), kTipoOC);
}

TEST_F(CajaFull, VoucherPideElRepartoUnaVez)
{
    std::optional<VentaFull> grabada;
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tipo(1);
    Tecla(Qt::Key_R, Qt::AltModifier);
    Escribir(QStringLiteral("123"));
    const auto aceptarUnaTarjeta = [](FrmCajaVoucher& d) {
        d.AgregarTarjetaActual();
        QApplication::processEvents();
        d.cmdAceptar_Click();
    };
    {
        prueba::RespuestaModal<FrmCajaVoucher> voucher(aceptarUnaTarjeta);
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(voucher.Atendida());
    }
    EXPECT_EQ(Mensajes(), QStringList{kMensajeRucOnceDigitos});
    EXPECT_EQ(w->Venta().piEmitevoucher, 1);
    // The split accepted is not asked for again.
    EstablecerRegistroFull([&](VentaFull& v, QWidget*) {
        grabada = v;
        return ResultadoRegistroFull{true, std::nullopt};
    });
    Tecla(Qt::Key_R, Qt::AltModifier);
    Caja("txtRUC")->selectAll();
    Tecla(Qt::Key_Delete);
    prueba::Dialogos().Limpiar();
    prueba::RespuestaModal<FrmCajaVoucher> otra([](FrmCajaVoucher& d) { d.cmdCancelar_Click(); });
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(otra.Atendida());
    ASSERT_TRUE(grabada);
    EXPECT_EQ(grabada->iTipoVenta, kTipoVoucher);
    ASSERT_TRUE(grabada->prsPagoTarjeta);
    ASSERT_EQ(grabada->prsPagoTarjeta->size(), 1u);
    EXPECT_EQ(grabada->prsPagoTarjeta->front().Pago, QStringLiteral("25.00"));
    EXPECT_EQ(grabada->gfax.Texto(0, kColDescripcion), QStringLiteral("ENT ADULTO"));
    // Recorded: the screen is ready for the next operation.
    EXPECT_EQ(w->Venta().piEmitevoucher, 0);
    EXPECT_FALSE(w->Venta().prsPagoTarjeta);
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    EXPECT_EQ(w->Venta().gfax.Filas(), 1);
    EXPECT_TRUE(C(0, kColCodigo).isEmpty());
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("0.00"));
}

TEST_F(CajaFull, CancelarDejaLaPantallaEnBlanco)
{
    Tecla(Qt::Key_D, Qt::AltModifier);
    Escribir(QStringLiteral("100001"));
    Tecla(Qt::Key_Return);
    Tipo(1);
    w->Venta().piEmitevoucher = 1; // a split accepted for this sale
    Caja("txtTarjeta")->setFocus();
    Escribir(QStringLiteral("123"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(w->Venta().gfax.Filas(), 1);
    EXPECT_TRUE(C(0, kColCodigo).isEmpty());
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    EXPECT_EQ(Combo("cboTipoVenta")->currentText(), QStringLiteral("EFECTIVO"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("0.00"));
    EXPECT_TRUE(Texto("txtTarjeta").isEmpty());
    // The next sale carries no card split of the cancelled one.
    EXPECT_EQ(w->Venta().piEmitevoucher, 0);
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(CajaFull, ImprimirTicketsPasaElSitioSinSupervisor)
{
    std::optional<QString> sitio;
    EstablecerVentanaReimpresion([&](QWidget*, const QString& idLocal) { sitio = idLocal; });
    Caja("txtLocal")->setText(QStringLiteral("2"));
    w->Venta().txtLocal = QStringLiteral(" 2 ");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(sitio);
    EXPECT_EQ(*sitio, QStringLiteral("2"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- liquidation

class LiquidacionFull : public CajaFull {
protected:
    void SetUp() override
    {
        CajaFull::SetUp();
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, nMoneda, nMontoSoles,"
            " nMontoDolares, nTarjNumb, cDocSerie, cDocCodigo, sGlosa, dOperFech, cOperFlagAbierto) VALUES"
            " (101, 22, '1', 0, 1, 100, 33.33, '00000001', 'B01', 5, 'FIESTA', '2024-03-05 10:00:00', 1),"
            " (102, 21, '1', 101, 0, 30, 10, '00000001', 'NC1', 1, 'NOTA A', '2024-03-06 11:00:00', 1),"
            " (103, 21, '1', 101, 0, 80, 26.67, '00000001', 'NC1', 2, 'NOTA B', '2024-03-07 12:00:00', 1)"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto)"
            " VALUES (102, '01', 1, 2, 20, 0), (103, '01', 13, 1, 3, 0)"));
    }
    QTreeWidget* Lista(int i) const { return w->findChild<QTreeWidget*>(QStringLiteral("lvwTX_%1").arg(i)); }
};

TEST_F(LiquidacionFull, AgregarYQuitarDocumentos)
{
    Tipo(6);
    Caja("txtTXL_0")->setFocus();
    Escribir(QStringLiteral("101"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto("txtTXL_0"), QStringLiteral("000101"));
    QTest::mouseClick(Boton("CmdAdd_0"), Qt::LeftButton);
    ASSERT_EQ(Lista(0)->topLevelItemCount(), 1);
    ASSERT_EQ(Lista(1)->topLevelItemCount(), 2);
    EXPECT_EQ(Lista(0)->topLevelItem(0)->text(7), QStringLiteral("QUISPE MAMANI ROSA - FIESTA"));
    EXPECT_EQ(Texto("txtTotalPA"), QStringLiteral("100.00"));
    EXPECT_EQ(Texto("txtTotalNC"), QStringLiteral("110.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("10.00"));
    EXPECT_FALSE(Caja("txtEfectivoSoles")->isReadOnly());
    // Again: refused.
    QTest::mouseClick(Boton("CmdAdd_0"), Qt::LeftButton);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeTransaccionRepetida});
    // The second note removed: 30.00 of notes against 100.00.
    Lista(1)->setCurrentItem(Lista(1)->topLevelItem(1));
    QTest::mouseClick(Boton("CmdDel_1"), Qt::LeftButton);
    EXPECT_EQ(Lista(1)->topLevelItemCount(), 1);
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("-70.00"));
    // The advance payment removed takes its note.
    QTest::mouseClick(Boton("CmdDel_0"), Qt::LeftButton);
    EXPECT_EQ(Lista(0)->topLevelItemCount(), 0);
    EXPECT_EQ(Lista(1)->topLevelItemCount(), 0);
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("0.00"));
    EXPECT_TRUE(Caja("txtEfectivoSoles")->isReadOnly());
    // AC/TC with no note to settle.
    prueba::Dialogos().Limpiar();
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeFaltaNotaConsumo});
    // An empty code box.
    prueba::Dialogos().Limpiar();
    Caja("txtTXL_1")->clear();
    w->Venta().txtTXL[1].clear();
    QTest::mouseClick(Boton("CmdAdd_1"), Qt::LeftButton);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeFaltaCodigoTransaccion});
    EXPECT_EQ(QApplication::focusWidget(), Caja("txtTXL_1"));
}

TEST_F(LiquidacionFull, LaBusquedaAgregaMientrasSigueAbierta)
{
    Tipo(6);
    prueba::RespuestaModal<frmBusquedaArticulos> busqueda([this](frmBusquedaArticulos& d) {
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::Liquidacion0);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
        EXPECT_EQ(Lista(0)->topLevelItemCount(), 1);
    });
    QTest::mouseClick(Boton("cmdTXL_0"), Qt::LeftButton);
    ASSERT_TRUE(busqueda.Atendida());
    EXPECT_EQ(Texto("txtTXL_0"), QStringLiteral("000101"));
    EXPECT_EQ(Lista(1)->topLevelItemCount(), 2);
}

// After a LIQPAD the screen holds the sales document that completes it: the notes'
// lines at today's prices, read-only, as a cash sale, and it does not leave that
// state silently.
TEST_F(LiquidacionFull, DocumentoDeVentaPendiente)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCodeRela = 900 WHERE cOperCode IN (102, 103)"));
    w->CargarProductosLiquidacion(900);
    ASSERT_EQ(w->Venta().gfax.Filas(), 2);
    EXPECT_EQ(C(0, kColDescripcion), QStringLiteral("ENT ADULTO"));
    EXPECT_EQ(C(0, kColPrecio), QStringLiteral("25.00"));
    EXPECT_EQ(Texto("txtSoles"), QStringLiteral("53.00"));
    EXPECT_TRUE(w->Venta().bLiquidaNC);
    EXPECT_EQ(w->EntradasTipoVenta(), (QStringList{QStringLiteral("EFECTIVO"), QStringLiteral("O/C")}));
    EXPECT_EQ(w->iTipoVenta(), kTipoEfectivo);
    EXPECT_FALSE(Boton("CmdAddArt_2")->isVisible());
    EXPECT_FALSE(Marco("frmVuelto")->isVisible());
    EXPECT_FALSE(Grilla()->model()->flags(Grilla()->model()->index(0, kColCantidad)) & Qt::ItemIsEditable);
    EXPECT_EQ(Grilla()->model()->rowCount(), 2); // no new line
    // "O/C" of the reduced list is an O/C, and the screen stays as it is.
    Tipo(1);
    EXPECT_EQ(w->iTipoVenta(), kTipoOC);
    EXPECT_FALSE(Marco("frmVuelto")->isVisible());
    Tipo(0);

    int grabaciones = 0;
    int tipoGrabado = 0;
    EstablecerRegistroFull([&](VentaFull& v, QWidget*) {
        ++grabaciones;
        tipoGrabado = v.iTipoVenta;
        return ResultadoRegistroFull{};
    });
    // Salir and Cancelar ask first; No leaves everything as it was.
    for (const char* boton : {"cmdTecla_3", "cmdTecla_0"}) {
        SCOPED_TRACE(boton);
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(false);
        QTest::mouseClick(Boton(boton), Qt::LeftButton);
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        const auto& pregunta = prueba::Dialogos().Registro().front();
        EXPECT_EQ(pregunta.texto, QStringLiteral("Debe Emitir un documento de venta para la Liquidación\n"
                                                 "Se emitirá una Boleta de Venta \nDesea continuar?"));
        EXPECT_EQ(pregunta.titulo, QStringLiteral("Liquidación"));
        EXPECT_EQ(pregunta.defecto, RespuestaDefecto::Si);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Venta().bLiquidaNC);
        EXPECT_EQ(grabaciones, 0);
    }
    // Cancelar and Yes (Enter): recorded at once, as a cash sale, without the checks.
    w->Venta().txtRUC = QStringLiteral("123");
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEnter();
    QTest::mouseClick(Boton("cmdTecla_0"), Qt::LeftButton);
    EXPECT_EQ(grabaciones, 1);
    EXPECT_EQ(tipoGrabado, kTipoEfectivo);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{});
    // Salir and Yes: through AC/TC (its checks), the window stays open.
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    QTest::mouseClick(Boton("cmdTecla_3"), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeRucOnceDigitos});
    EXPECT_EQ(grabaciones, 1);
    EXPECT_TRUE(w->isVisible());
    // The close box closes at once.
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LiquidacionFull, ConRepartoDeTarjetasSigueComoVoucher)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCodeRela = 900 WHERE cOperCode IN (102, 103)"));
    w->Venta().piEmitevoucher = 1;
    w->Venta().prsPagoTarjeta = std::vector<PagoTarjeta>{{QStringLiteral("VISA"), QStringLiteral("10.00"),
                                                          QStringLiteral("Soles"), QStringLiteral("001")}};
    w->CargarProductosLiquidacion(900);
    EXPECT_EQ(w->EntradasTipoVenta(),
              (QStringList{QStringLiteral("EFECTIVO"), QStringLiteral("VOUCHER"), QStringLiteral("O/C")}));
    EXPECT_EQ(w->EntradaTipoVenta(), 1);
    EXPECT_FALSE(Combo("cboTipoVenta")->isEnabled());
    EXPECT_EQ(w->iTipoVenta(), kTipoVoucher);
    EXPECT_EQ(w->Venta().piEmitevoucher, 1);
    ASSERT_TRUE(w->Venta().prsPagoTarjeta);
    // AC/TC records it with that split, without asking for one.
    std::optional<VentaFull> grabada;
    EstablecerRegistroFull([&](VentaFull& v, QWidget*) {
        grabada = v;
        return ResultadoRegistroFull{true, std::nullopt};
    });
    Tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(grabada);
    EXPECT_TRUE(grabada->bLiquidaNC);
    EXPECT_EQ(grabada->prsPagoTarjeta->size(), 1u);
    EXPECT_FALSE(w->Venta().bLiquidaNC);
    EXPECT_EQ(w->EntradasTipoVenta().size(), 9);
}

// ---------------------------------------------------------------- customer

TEST_F(CajaFull, BusquedaDeClienteSinTarjetaDejaEscribirElNombre)
{
    prueba::RespuestaModal<frmBusquedaArticulos> cerrar([](frmBusquedaArticulos& d) {
        EXPECT_EQ(d.pOpcion(), OpcionBusqueda::Cliente);
        d.reject();
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(cerrar.Atendida());
    EXPECT_TRUE(Caja("txtNombres")->isEnabled());
    EXPECT_FALSE(Caja("txtNombres")->isReadOnly());
    // Choosing a card (from the desk's copies here) fills card, name and site, and
    // the name is then the card's.
    prueba::RespuestaModal<frmBusquedaArticulos> elegir([](frmBusquedaArticulos& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    });
    QTest::mouseClick(Boton("txtBuscaCliente"), Qt::LeftButton);
    ASSERT_TRUE(elegir.Atendida());
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000001"));
    EXPECT_EQ(Texto("txtNombres"), QStringLiteral("QUISPE MAMANI ROSA"));
    EXPECT_EQ(Texto("txtLocal"), QStringLiteral("1"));
    EXPECT_FALSE(Caja("txtNombres")->isEnabled());
}

TEST_F(CajaFull, TarjetaConCerosAlSalirSinBuscarla)
{
    Caja("txtTarjeta")->setFocus();
    Escribir(QStringLiteral("123"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("00000123"));
    EXPECT_TRUE(Mensajes().isEmpty());
    // Letters cannot be typed into the card, the RUC or the site box.
    Caja("txtTarjeta")->clear();
    Caja("txtTarjeta")->setFocus();
    Escribir(QStringLiteral("12ab-3"));
    EXPECT_EQ(Texto("txtTarjeta"), QStringLiteral("123"));
    Caja("txtRUC")->setFocus();
    Escribir(QStringLiteral("20a.1"));
    EXPECT_EQ(Texto("txtRUC"), QStringLiteral("201"));
    Caja("txtLocal")->setFocus();
    Escribir(QStringLiteral("3"));
    EXPECT_TRUE(Texto("txtLocal").isEmpty());
    Caja("txtLocal")->insert(QStringLiteral("x")); // as a paste
    EXPECT_TRUE(Texto("txtLocal").isEmpty());
    Escribir(QStringLiteral("2"));
    EXPECT_EQ(Texto("txtLocal"), QStringLiteral("2"));
}

// ---------------------------------------------------------------- the quick screen's hand-over

TEST_F(CajaFull, LaCajaRapidaEntregaSuVenta)
{
    w.reset();
    prueba::ServiciosLimpios servicios;
    RegistrarCajaFull();
    EstadoPrograma& e = Estado();
    e.pnFlagCortaPapel = 1;
    e.kPAR_IMPRESORA = carpeta.Archivo(QStringLiteral("spool"));
    auto rapida = std::make_unique<frmCajaRegistradora>();
    rapida->show();
    QApplication::setActiveWindow(rapida.get());
    prueba::Dialogos().Limpiar();
    QTest::keyClick(rapida.get(), Qt::Key_F1); // ENT ADULTO 25.00
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier); // HOT DOG 7.50
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(rapida->isVisible());
    frmCajaRegistradoraFull* full = frmCajaRegistradoraFull::Abierta();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->isVisible());
    EXPECT_TRUE(full->isModal() == false);
    const VentaFull& v = full->Venta();
    ASSERT_EQ(v.gfax.Filas(), 2);
    EXPECT_EQ(v.gfax.Texto(0, kColDescripcion), QStringLiteral("ENTRADA ADULTO"));
    EXPECT_EQ(v.gfax.Texto(1, kColCodigo), QStringLiteral("000017"));
    EXPECT_EQ(v.gfax.Texto(1, kColCantidad), QStringLiteral("2.00"));
    EXPECT_EQ(v.gfax.Texto(1, kColSubtotal), QStringLiteral("15.00"));
    EXPECT_EQ(v.gfax.Texto(1, kColMontoServicio), QStringLiteral("1.17"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("40.00"));
    // It goes on as a VOUCHER sale.
    EXPECT_EQ(full->iTipoVenta(), kTipoVoucher);
    EXPECT_EQ(full->EntradaTipoVenta(), 1);
    EXPECT_FALSE(full->bSincronizaPantalla);
    full->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmCajaRegistradoraFull::Abierta());
}

} // namespace

namespace {

// The main window's "Caja Registradora (Versión Full)" opens the screen modal and
// reset; while a screen the quick screen handed a sale to is open, that one is
// brought forward instead (its sale stays).
TEST_F(CajaFull, ElMenuAbreLaPantalla)
{
    w.reset();
    prueba::ServiciosLimpios servicios;
    RegistrarCajaFull();
    ASSERT_TRUE(Ventanas().CajaFull);
    prueba::RespuestaModal<frmCajaRegistradoraFull> modal([](frmCajaRegistradoraFull& d) {
        EXPECT_EQ(d.iTipoVenta(), kTipoEfectivo);
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtCajero"))->text(), QStringLiteral("cajero"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtTC"))->text(), QStringLiteral("3"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdTecla_3")), Qt::LeftButton);
    });
    Ventanas().CajaFull(nullptr);
    EXPECT_TRUE(modal.Atendida());

    // Space on a quick screen with no sale open: an empty screen.
    AbrirCajaFullConTraspaso(TraspasoVentaFull{});
    frmCajaRegistradoraFull* abierta = frmCajaRegistradoraFull::Abierta();
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abierta->iTipoVenta(), kTipoEfectivo);
    EXPECT_EQ(abierta->Venta().gfax.Filas(), 1);
    abierta->Venta().txtRUC = QStringLiteral("20123456789");
    prueba::RespuestaModal<frmCajaRegistradoraFull> otra([](frmCajaRegistradoraFull& d) { d.reject(); });
    Ventanas().CajaFull(nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(otra.Atendida());
    EXPECT_EQ(frmCajaRegistradoraFull::Abierta(), abierta);
    EXPECT_EQ(abierta->Venta().txtRUC, QStringLiteral("20123456789"));
    abierta->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmCajaRegistradoraFull::Abierta());
}

} // namespace
