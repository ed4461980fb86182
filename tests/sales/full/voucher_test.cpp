// The card-voucher split: what a card gets when it is added, the cash and change
// that follow its amount, removing a card, the refusals of Aceptar, and the
// dialog driven by its keys.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sales/full/FrmCajaVoucher.h"
#include "sales/full/voucher.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// Builds a split in soles by hand, with no database: three cards on offer, none paying yet, and
// the whole total in the cash box. The index passed to AgregarTarjeta counts in this list, so 0 is
// code 001 and 2 is code 003.
SplitVoucher Split(const char* total)
{
    SplitVoucher s;
    s.tarjetas = {{QStringLiteral("001"), QStringLiteral("VISA")},
                  {QStringLiteral("002"), QStringLiteral("MASTERCARD")},
                  {QStringLiteral("003"), QStringLiteral("AMERICAN EXPRESS")}};
    s.txtSoles = QString::fromLatin1(total);
    s.txtEfectivoSoles = s.txtSoles;
    return s;
}

// Flattens the payments to "code=amount" strings, so one comparison checks the codes, the amounts,
// their order and how many there are.
QStringList Pagos(const SplitVoucher& s)
{
    QStringList r;
    for (const PagoTarjeta& p : s.pagos)
        r << p.cod_tar + QLatin1Char('=') + p.Pago;
    return r;
}

class VoucherPrueba : public ::testing::Test {
protected:
    // The message recorder outlives a single test, so it is emptied first. TearDown resets the
    // global state because tests here write pbPagoConfirmado and pnTipoCambio, which would
    // otherwise leak into the next one.
    void SetUp() override { prueba::Dialogos().Limpiar(); }
    void TearDown() override { ReiniciarEstado(); }
};

TEST_F(VoucherPrueba, CadaTarjetaRecibeLoQueFaltaPagar)
{
    SplitVoucher s = Split("100.00");
    ASSERT_TRUE(AgregarTarjeta(s, 0));
    EXPECT_EQ(Pagos(s), QStringList{QStringLiteral("001=100.00")});
    EXPECT_EQ(s.pagos[0].descrip, QStringLiteral("VISA"));
    EXPECT_EQ(s.pagos[0].SD, QStringLiteral("Soles"));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("0.00"));
    // The index here is a row of s.pagos, not of s.tarjetas. The typed "60" is stored as "60.00"
    // and the cash box is worked out again: 100.00 - 60.00 = 40.00.
    ASSERT_TRUE(EditarPagoTarjeta(s, 0, QStringLiteral("60")));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("40.00"));
    EXPECT_EQ(s.txtVueltoSoles, QStringLiteral("0.00"));
    // The second card is offered only what the first leaves, 40.00, and that brings the cash down
    // to zero.
    ASSERT_TRUE(AgregarTarjeta(s, 1));
    EXPECT_EQ(Pagos(s), (QStringList{QStringLiteral("001=60.00"), QStringLiteral("002=40.00")}));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_TRUE(AceptarVoucher(s));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(VoucherPrueba, TarjetaRepetidaOSinMonto)
{
    SplitVoucher s = Split("100.00");
    AgregarTarjeta(s, 0);
    EXPECT_FALSE(AgregarTarjeta(s, 0));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeTarjetaRepetida});
    prueba::Dialogos().Limpiar();
    // A card whose amount was typed as 0 (in any form) blocks the next one.
    for (const char* cero : {"0", "0.00", "0,000"}) {
        SCOPED_TRACE(cero);
        // Typing zero succeeds; the refusal comes only when another card is added. All three
        // spellings, the one with a comma included, must count as zero.
        ASSERT_TRUE(EditarPagoTarjeta(s, 0, QString::fromLatin1(cero)));
        // Emptied on each pass so that the list compared below holds just the message of this one
        // attempt.
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(AgregarTarjeta(s, 1));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeIngreseMonto});
    }
    EXPECT_EQ(s.pagos.size(), 1u);
    // An amount that is no amount is refused and the card keeps its own.
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(EditarPagoTarjeta(s, 0, QStringLiteral("12.5.0")));
    EXPECT_FALSE(EditarPagoTarjeta(s, 0, QStringLiteral("-5")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMensajeMontoNoValido, kMensajeMontoNoValido}));
    // Still the zero from the last pass of the loop, where "0,000" was stored as "0.00". Neither
    // refused text replaced it.
    EXPECT_EQ(s.pagos[0].Pago, QStringLiteral("0.00"));
}

TEST_F(VoucherPrueba, TarjetasPorEncimaDelTotalDanVuelto)
{
    SplitVoucher s = Split("100.00");
    AgregarTarjeta(s, 0);
    // 120 on cards against a total of 100: cash stops at 0.00 instead of going to -20.00, and the
    // excess of 20.00 becomes change. Paying too much by card does not stop Aceptar.
    EditarPagoTarjeta(s, 0, QStringLiteral("120"));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(s.txtVueltoSoles, QStringLiteral("20.00"));
    EXPECT_TRUE(AceptarVoucher(s));
}

// A card removed: what it paid is paid in cash, so the split still pays the whole
// amount.
TEST_F(VoucherPrueba, QuitarUnaTarjetaDevuelveSuParteAlEfectivo)
{
    SplitVoucher s = Split("100.00");
    AgregarTarjeta(s, 0);
    EditarPagoTarjeta(s, 0, QStringLiteral("60"));
    AgregarTarjeta(s, 1);
    // Row 1 is the MASTERCARD payment of 40.00, and that amount goes back to the cash box.
    QuitarTarjeta(s, 1);
    EXPECT_EQ(Pagos(s), QStringList{QStringLiteral("001=60.00")});
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("40.00"));
    EXPECT_TRUE(AceptarVoucher(s));
    // Cards that paid too much: removing one takes its change away.
    EditarPagoTarjeta(s, 0, QStringLiteral("70"));
    AgregarTarjeta(s, 2);
    // The third card of the list sits in payment row 1, since the MASTERCARD row is gone. It was
    // offered 30.00; raising it to 50 makes 70 + 50 = 120, so 20.00 of change.
    EditarPagoTarjeta(s, 1, QStringLiteral("50"));
    EXPECT_EQ(s.txtVueltoSoles, QStringLiteral("20.00"));
    QuitarTarjeta(s, 1);
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("30.00"));
    EXPECT_EQ(s.txtVueltoSoles, QStringLiteral("0.00"));
    QuitarTarjeta(s, 0);
    EXPECT_TRUE(s.pagos.empty());
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("100.00"));
}

// One attempt at Aceptar on a total of 100.00. An empty mensajes means the split must be accepted.
// The nombre becomes part of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct CasoAceptar {
    const char* nombre;
    const char* efectivo; // the cash box as the cashier left it
    bool conTarjeta;
    QStringList mensajes;
};

class Aceptar : public VoucherPrueba, public ::testing::WithParamInterface<CasoAceptar> {};

TEST_P(Aceptar, Rechazos)
{
    SplitVoucher s = Split("100.00");
    if (GetParam().conTarjeta) {
        AgregarTarjeta(s, 0);
        EditarPagoTarjeta(s, 0, QStringLiteral("60"));
    }
    // Set after the card steps because editing a card recalculates the cash box and would
    // overwrite this value.
    s.txtEfectivoSoles = QString::fromLatin1(GetParam().efectivo);
    prueba::Dialogos().Limpiar();
    // The return value and the messages are tied together: true exactly when the case expects no
    // message.
    EXPECT_EQ(AceptarVoucher(s), GetParam().mensajes.isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), GetParam().mensajes);
}

// With the card at 60.00, cash of 40.00 pays exactly and 50.00 pays 110.00, which is also
// accepted. Cash of 39.99 leaves it one cent short. Cash of -1.00 falls short too, yet its message
// is the one for negative cash, so that check wins over the coverage one. Without a card, even
// cash that pays the full total is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, Aceptar,
    ::testing::Values(CasoAceptar{"Cubre", "40.00", true, {}},
                      CasoAceptar{"EfectivoDeMas", "50.00", true, {}},
                      CasoAceptar{"EfectivoNegativo", "-1.00", true, {kMensajeVoucherMayor}},
                      CasoAceptar{"SinTarjeta", "100.00", false, {kMensajeFaltaTarjeta}},
                      // Cards and cash that do not pay the amount are not a split.
                      CasoAceptar{"NoCubre", "39.99", true, {kMensajePagoIncompleto}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(VoucherPrueba, MontosDeUnaVentaYDeUnPagoAdelantado)
{
    VentaFull v;
    v.iTipoVenta = kTipoVoucher;
    v.txtSoles = QStringLiteral("75.00");
    v.txtDolares = QStringLiteral("25.00");
    v.txtPagoAdelantado = QStringLiteral("30.00");
    // The same split is loaded three times, so each load must replace what the one before left in
    // it.
    SplitVoucher s;
    CargarMontosVoucher(s, v);
    EXPECT_EQ(s.txtSoles, QStringLiteral("75.00"));
    EXPECT_EQ(s.txtDolares, QStringLiteral("25.00"));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("75.00"));
    // For this sale type the total comes from txtPagoAdelantado, and the 75.00 and 25.00 still in
    // the sale are ignored. Cash starts at zero instead of at the total.
    v.iTipoVenta = kTipoPADV;
    CargarMontosVoucher(s, v);
    EXPECT_EQ(s.txtSoles, QStringLiteral("30.00"));
    EXPECT_EQ(s.txtDolares, QStringLiteral("0.00"));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("0.00"));
    // A PADV in dollars: the cards pay its amount in soles at the day's rate
    // (25.50 x 3.742 = 95.421), not 0.00.
    Estado().pnTipoCambio = 3.742;
    // The soles amount is zeroed so that the total has to come from the dollar one. The converted
    // 95.421 is rounded to two decimals.
    v.txtPagoAdelantado = QStringLiteral("0.00");
    v.txtPADEDolares = QStringLiteral("25.50");
    CargarMontosVoucher(s, v);
    EXPECT_EQ(s.txtSoles, QStringLiteral("95.42"));
    EXPECT_EQ(s.txtDolares, QStringLiteral("0.00"));
    EXPECT_EQ(s.txtEfectivoSoles, QStringLiteral("0.00"));
    // The first card proposes that amount.
    s.tarjetas = {{QStringLiteral("001"), QStringLiteral("VISA")}};
    // The cash box holds 0.00 here, yet the card is offered 95.42: the proposal is the total less
    // what the cards already pay, not the content of the cash box.
    ASSERT_TRUE(AgregarTarjeta(s, 0));
    EXPECT_EQ(Pagos(s), QStringList{QStringLiteral("001=95.42")});
}

// ---------------------------------------------------------------- the dialog

class DialogoVoucher : public VoucherPrueba {
protected:
    // The sale is filled before the dialog is built because the constructor already loads its
    // amounts. The window is shown and made active so that QApplication::focusWidget() has
    // something to return; the key helpers depend on it.
    void SetUp() override
    {
        VoucherPrueba::SetUp();
        venta.iTipoVenta = kTipoVoucher;
        venta.txtSoles = QStringLiteral("100.00");
        venta.txtDolares = QStringLiteral("26.67");
        venta.txtEfectivoSoles = QStringLiteral("0.00");
        Estado().pbPagoConfirmado = true; // as the LIQPAD command leaves it
        dlg = std::make_unique<FrmCajaVoucher>(venta);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
    }
    // Sends the key to whichever widget of the dialog has the focus, such as an open cell editor,
    // or to the dialog itself if none has. The second round of events lets those posted during the
    // first be delivered before the test looks at the focus.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && dlg->isAncestorOf(foco) ? foco : dlg.get(), tecla, mod);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The focus is looked up again for each character, since a key can move it. Only Latin-1 text
    // can be typed this way: QChar::toLatin1 gives 0 for anything else.
    void Escribir(const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco && dlg->isAncestorOf(foco) ? foco : dlg.get(), c.toLatin1());
        }
    }
    // The name must be that of an existing QLineEdit of the dialog, as the pointer found is used
    // directly.
    QString Caja(const char* nombre) const { return dlg->findChild<QLineEdit*>(QString::fromLatin1(nombre))->text(); }

    // Declaration order matters. The folder exists before SetUp builds the dialog, which reads the
    // card types, and members are destroyed in reverse, so the dialog goes before the sale it
    // writes to and before the folder.
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    VentaFull venta;
    std::unique_ptr<FrmCajaVoucher> dlg;
};

TEST_F(DialogoVoucher, DosTarjetasConElTeclado)
{
    // Loading leaves the payment step unconfirmed until Aceptar.
    EXPECT_FALSE(Estado().pbPagoConfirmado);
    EXPECT_EQ(Caja("txtSoles"), QStringLiteral("100.00"));
    EXPECT_EQ(Caja("txtEfectivoSoles"), QStringLiteral("100.00"));
    auto* tarjetas = dlg->findChild<QTableWidget*>(QStringLiteral("grdTar"));
    // These come from the demo data, not from the three cards that Split() makes up.
    ASSERT_EQ(tarjetas->rowCount(), 4);
    // F1, the first card, Enter: it gets the whole amount and its amount is being typed.
    Tecla(Qt::Key_F1);
    ASSERT_EQ(QApplication::focusWidget(), tarjetas);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dlg->Split().pagos.size(), 1u);
    EXPECT_EQ(Caja("txtEfectivoSoles"), QStringLiteral("0.00"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    // Selecting the proposed amount makes the typed digits replace it instead of adding to it.
    qobject_cast<QLineEdit*>(editor)->selectAll();
    Escribir(QStringLiteral("60"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dlg->Split().pagos[0].Pago, QStringLiteral("60.00"));
    EXPECT_EQ(Caja("txtEfectivoSoles"), QStringLiteral("40.00"));
    // The second card: Down in the card list, Enter.
    Tecla(Qt::Key_F1);
    // One Down reaches the second card because the list still has the first one current after the
    // earlier Enter.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Escape); // the amount stays as proposed
    ASSERT_EQ(dlg->Split().pagos.size(), 2u);
    EXPECT_EQ(dlg->Split().pagos[1].cod_tar, QStringLiteral("002"));
    EXPECT_EQ(dlg->Split().pagos[1].Pago, QStringLiteral("40.00"));
    // Escape goes to "&Cancelar" without cancelling; F5 and Enter accept.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdCancelar"));
    Tecla(Qt::Key_F5);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(Estado().pbPagoConfirmado);
    // Accepting is what copies the result into the sale: the flag, the card payments and the cash
    // and change, both zero here because 60.00 + 40.00 pays the 100.00.
    EXPECT_EQ(venta.piEmitevoucher, 1);
    ASSERT_TRUE(venta.prsPagoTarjeta);
    EXPECT_EQ(venta.prsPagoTarjeta->size(), 2u);
    EXPECT_EQ(venta.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(venta.txtliqefectivosoles, QStringLiteral("0.00"));
    EXPECT_EQ(venta.txtVueltoSoles, QStringLiteral("0.00"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(DialogoVoucher, SuprimirQuitaUnaTarjetaYCancelarNoEntregaNada)
{
    // Set after the dialog loaded its amounts, and different from both the 0.00 of the fixture and
    // the 100.00 in the cash box, so a cancel that wrote cash back would show.
    venta.txtEfectivoSoles = QStringLiteral("5.00");
    venta.prsPagoTarjeta = std::vector<PagoTarjeta>{}; // a split of an earlier opening
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_Return);
    // Closes the amount editor and leaves the focus on the payments grid. With the editor open,
    // Delete would act on its text and not on the row.
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(dlg->Split().pagos.size(), 1u);
    auto* pagos = dlg->findChild<QTableWidget*>(QStringLiteral("grdPagTar"));
    ASSERT_EQ(QApplication::focusWidget(), pagos);
    Tecla(Qt::Key_Delete);
    EXPECT_TRUE(dlg->Split().pagos.empty());
    EXPECT_EQ(Caja("txtEfectivoSoles"), QStringLiteral("100.00"));
    // Aceptar with no card is refused.
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeFaltaTarjeta});
    EXPECT_TRUE(dlg->isVisible());
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(Estado().pbPagoConfirmado);
    // Cancel empties the optional itself. The earlier split was a present but empty list, so a
    // dialog that left it alone would fail here.
    EXPECT_FALSE(venta.prsPagoTarjeta);
    EXPECT_EQ(venta.piEmitevoucher, 0);
    EXPECT_EQ(venta.txtEfectivoSoles, QStringLiteral("5.00"));
}

TEST_F(DialogoVoucher, EfectivoTecleado)
{
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_Return);
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
    Escribir(QStringLiteral("70"));
    Tecla(Qt::Key_Return);
    auto* efectivo = dlg->findChild<QLineEdit*>(QStringLiteral("txtEfectivoSoles"));
    efectivo->setFocus();
    efectivo->selectAll();
    Escribir(QStringLiteral("1.2.3"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoNoValido});
    // The refused text is replaced by the last valid cash, 100.00 - 70.00 = 30.00.
    EXPECT_EQ(efectivo->text(), QStringLiteral("30.00"));
    // A negative cash amount makes Aceptar refuse.
    prueba::Dialogos().Limpiar();
    efectivo->selectAll();
    Escribir(QStringLiteral("-5"));
    // No Enter after typing, so the click must pick up the text as it stands in the box. Unlike a
    // card amount, where "-5" is refused as not valid, negative cash gets its own message from
    // Aceptar.
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVoucherMayor});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(venta.piEmitevoucher, 0);
}

// The card types cannot be read: the cashier can only cancel, and the step stays
// unconfirmed whatever the caller had set.
TEST_F(VoucherPrueba, SinTiposDeTarjeta)
{
    // The fixture with the ready dialog does not serve here: the table has to be gone before the
    // constructor reads it.
    prueba::CarpetaPrograma carpeta;
    carpeta.Ejecutar(QStringLiteral("DROP TABLE tipo_tarjeta"));
    VentaFull v;
    v.txtSoles = QStringLiteral("10.00");
    Estado().pbPagoConfirmado = true;
    FrmCajaVoucher dlg(v);
    EXPECT_FALSE(Estado().pbPagoConfirmado);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1); // the data layer's message
    // The sale says 10.00, but the amounts are not loaded once reading the cards has failed, so
    // the box stays at zero.
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("txtSoles"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.findChild<QTableWidget*>(QStringLiteral("grdTar"))->rowCount(), 0);
}

} // namespace
