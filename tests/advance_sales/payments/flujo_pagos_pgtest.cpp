// The payments tab driven by keys as a cashier would: a pending FADE picked, part
// paid in dollars by card, the rest in soles, the balance at 0.00, and
// "Cancelado" in the current-account window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/registro.h"
#include "core/formato.h"
#include "mainwin/ventanas.h"
#include "sales/comun/numeros_venta.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class FlujoPagosPg : public prueba::PagosPg {
protected:
    template <class T>
    T* Hijo(QWidget& w, const char* nombre)
    {
        T* hijo = w.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(hijo, nullptr) << nombre;
        return hijo;
    }
    // The payments tab on its own, opened as the advance-sale window opens it.
    std::unique_ptr<PestanaPagosCuenta> AbrirPestana()
    {
        auto tab = std::make_unique<PestanaPagosCuenta>(acceso);
        tab->LlenarCombos();
        tab->OcultarDatosPago();
        tab->show();
        return tab;
    }
    // "..." from the keyboard, and Enter on the first document of the picker.
    void ElegirDocumento(PestanaPagosCuenta& tab)
    {
        prueba::RespuestaModal<frmDocumentosPendientesPago> picker([](frmDocumentosPendientesPago& w) {
            QTest::keyClick(w.findChild<QTableView*>(QStringLiteral("DgdPendientes")), Qt::Key_Return);
        });
        QPushButton* buscar = Hijo<QPushButton>(tab, "cmdBuscarDocumento");
        buscar->setFocus();
        QTest::keyClick(buscar, Qt::Key_Space);
        EXPECT_TRUE(picker.Atendida());
    }
    // Types the first letters of an item into a list, as a cashier does it: after
    // a pause, so that the list does not take them for the rest of an earlier search.
    void Teclear(QComboBox* lista, const QString& letras)
    {
        lista->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(lista, letras);
    }
    // "&Grabar" by its key, Alt+G, once the tab's window is active again (the
    // button is pressed a moment after the key, as on screen).
    void Grabar(PestanaPagosCuenta& tab)
    {
        tab.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.window()));
        QSignalSpy pulsado(Hijo<QPushButton>(tab, "cmdBoton3"), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &tab, Qt::Key_G, Qt::AltModifier);
        ASSERT_TRUE(pulsado.wait(3000));
    }
};

// In the advance-sale window itself: its tab 1 reached with Ctrl+Tab from the
// invoice tab, the document picked with "...", each payment saved with Alt+G.
TEST_F(FlujoPagosPg, UnaFacturaPagadaEnDosPartesQuedaCancelada)
{
    RegistrarPagosCuenta();
    frmCajaFacturacionPagos ventana;
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    prueba::Dialogos().Limpiar(); // the sites' list: the fixture has no customer database
    ASSERT_EQ(ventana.Pestanas()->currentIndex(), 0);
    // A RUC left typed on the invoice tab is not the payment's: its ticket keeps
    // the customer of the document paid.
    QLineEdit* ruc = Hijo<QLineEdit>(ventana, "txtRUC");
    ruc->setFocus();
    QTest::keyClicks(ruc, QStringLiteral("20512345678"));
    ASSERT_EQ(ruc->text(), QStringLiteral("20512345678"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(ventana.Pestanas()->currentIndex(), 1);
    PestanaPagosCuenta* pestana = PestanaPagosDe(ventana);
    ASSERT_NE(pestana, nullptr);
    PestanaPagosCuenta& tab = *pestana;
    ASSERT_TRUE(tab.isVisible());
    // The invoice tab's "&Grabar" is out of sight: Alt+G reaches the payment's only.
    ASSERT_FALSE(ventana.findChild<QPushButton*>(QStringLiteral("cmdGrabarFactura"))->isVisible());

    // Right after the load no currency is chosen: the amount boxes take no key.
    QTest::keyClick(Hijo<QLineEdit>(tab, "txtMontoSoles"), Qt::Key_5);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSeleccioneMoneda});
    EXPECT_TRUE(Hijo<QLineEdit>(tab, "txtMontoSoles")->text().isEmpty());
    // No document type: no picker.
    prueba::Dialogos().Limpiar();
    QTest::keyClick(Hijo<QPushButton>(tab, "cmdBuscarDocumento"), Qt::Key_Space);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSeleccioneTipo});

    QComboBox* tipo = Hijo<QComboBox>(tab, "cboTipoDocumento1");
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Down);
    ASSERT_EQ(tipo->currentText(), kFADE);
    ElegirDocumento(tab);
    EXPECT_EQ(Hijo<QLabel>(tab, "lblNroDocumento2")->text(), QStringLiteral("000001"));
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoSoles")->text(), QStringLiteral("840.00"));
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoDolares")->text(), QStringLiteral("224.48"));
    EXPECT_FALSE(tipo->isEnabled());

    // Part in dollars, by card.
    QComboBox* forma = Hijo<QComboBox>(tab, "dcbFormaPago");
    Teclear(forma, QStringLiteral("T"));
    ASSERT_EQ(forma->currentData().toString(), kFormaTarjeta);
    EXPECT_TRUE(Hijo<QComboBox>(tab, "dcbTarjeta")->isVisible());
    EXPECT_FALSE(Hijo<QComboBox>(tab, "dcbBanco")->isVisible());
    QComboBox* tarjeta = Hijo<QComboBox>(tab, "dcbTarjeta");
    Teclear(tarjeta, QStringLiteral("V"));
    ASSERT_EQ(tarjeta->currentText(), QStringLiteral("VISA"));
    QComboBox* moneda = Hijo<QComboBox>(tab, "cboMoneda1");
    moneda->setFocus();
    QTest::keyClick(moneda, Qt::Key_Down);
    ASSERT_EQ(moneda->currentText(), kMonedaDolares);
    EXPECT_FALSE(Hijo<QLineEdit>(tab, "txtMontoSoles")->isEnabled());
    QTest::keyClicks(Hijo<QLineEdit>(tab, "txtMontoDolares"), QStringLiteral("100.00"));
    // Enter in the amount presses no button of the window: nothing opens, nothing is cleared.
    prueba::Dialogos().Limpiar();
    bool bAbrioAlgo = false;
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&bAbrioAlgo] {
        if (auto* abierta = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            bAbrioAlgo = true;
            abierta->reject();
        }
    });
    cerrar.start(5);
    QTest::keyClick(Hijo<QLineEdit>(tab, "txtMontoDolares"), Qt::Key_Return);
    QTest::qWait(50);
    cerrar.stop();
    EXPECT_FALSE(bAbrioAlgo);
    EXPECT_TRUE(ventana.isVisible());
    EXPECT_FALSE(tab.UltimoPago().bGrabado);
    EXPECT_EQ(Hijo<QLabel>(tab, "lblNroDocumento2")->text(), QStringLiteral("000001"));
    EXPECT_EQ(Hijo<QLineEdit>(tab, "txtMontoDolares")->text(), QStringLiteral("100.00"));
    EXPECT_EQ(Hijo<QLineEdit>(tab, "txtMontoSoles")->text(), QStringLiteral("374.20"));
    prueba::Dialogos().Limpiar();
    Grabar(tab);
    ASSERT_TRUE(tab.UltimoPago().bGrabado) << prueba::Dialogos().Mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tab.UltimoPago().sSerie, QStringLiteral("PV5"));
    EXPECT_TRUE(tab.UltimoPago().sTicket.contains(QStringLiteral("US$ 100.00")));
    EXPECT_TRUE(tab.UltimoPago().sTicket.contains(QStringLiteral("\r\n NOMBRE: QUISPE MAMANI ROSA\r\n")));
    EXPECT_FALSE(tab.UltimoPago().sTicket.contains(QStringLiteral("RUC")));
    EXPECT_FALSE(tab.UltimoPago().sTicket.contains(QStringLiteral("____")));
    EXPECT_TRUE(tab.UltimoPago().sTicket.contains(QStringLiteral("  Saldo x pagar (S/)            465.80")));
    // The tab is cleared for the next payment, its type kept, soles chosen.
    EXPECT_TRUE(Hijo<QLabel>(tab, "lblNroDocumento2")->text().isEmpty());
    EXPECT_TRUE(tipo->isEnabled());
    EXPECT_EQ(moneda->currentText(), kMonedaSoles);

    // The rest in soles, in cash.
    ElegirDocumento(tab);
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoSoles")->text(), QStringLiteral("465.80"));
    ASSERT_EQ(Hijo<QTableWidget>(tab, "dgdPagos")->rowCount(), 1);
    EXPECT_EQ(Hijo<QTableWidget>(tab, "dgdPagos")->item(0, 4)->text(), QStringLiteral("VISA"));
    Teclear(forma, QStringLiteral("E"));
    ASSERT_EQ(forma->currentData().toString(), kFormaEfectivo);
    EXPECT_FALSE(Hijo<QComboBox>(tab, "dcbTarjeta")->isVisible());
    QTest::keyClicks(Hijo<QLineEdit>(tab, "txtMontoSoles"), QStringLiteral("465.81"));
    Grabar(tab);
    EXPECT_FALSE(tab.UltimoPago().bGrabado);
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), kMensajeMontoMayorSaldo);
    EXPECT_TRUE(Hijo<QLineEdit>(tab, "txtMontoSoles")->hasFocus());
    QTest::keyClick(Hijo<QLineEdit>(tab, "txtMontoSoles"), Qt::Key_Backspace);
    QTest::keyClicks(Hijo<QLineEdit>(tab, "txtMontoSoles"), QStringLiteral("0"));
    Grabar(tab);
    ASSERT_TRUE(tab.UltimoPago().bGrabado);
    EXPECT_TRUE(tab.UltimoPago().sTicket.contains(QStringLiteral("  Saldo x pagar (S/)              0.00")));

    // Nothing left in soles; the factura's detraction is what it still owes.
    ElegirDocumento(tab);
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoSoles")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoDolares")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Hijo<QTableWidget>(tab, "dgdPagos")->rowCount(), 2);
    EXPECT_TRUE(Hijo<QLabel>(tab, "lblDetraccion")->isVisible());
    EXPECT_TRUE(Hijo<QPushButton>(tab, "cmdActualizarDetracc")->isVisible());
    EXPECT_EQ(Trabajos(2).size(), 2);

    // The invoice tab was not touched by the payments.
    EXPECT_EQ(ventana.UltimoResultado().estado, ResultadoFactura{}.estado);

    // The current-account window from the main window's entry.
    QString estado;
    QString pagado;
    prueba::RespuestaModal<frmConsCtaCteCliente> consulta([&](frmConsCtaCteCliente& w) {
        QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("txtFiltro")), QStringLiteral("quispe"));
        const QAbstractItemModel* m = w.Grilla()->model();
        if (m->rowCount() == 1 && m->rowCount(m->index(0, 0)) == 1) {
            estado = m->index(0, kColumnaEstadoCtaCte, m->index(0, 0)).data().toString();
            pagado = m->index(0, 17, m->index(0, 0)).data().toString();
        }
        w.close();
    });
    Ventanas().ConsultasCtaCte(&tab);
    EXPECT_TRUE(consulta.Atendida());
    EXPECT_EQ(estado, kEstadoCancelado);
    EXPECT_EQ(pagado, QStringLiteral("840.00"));
}

// "Anular Pago" from the tab: no row chosen says so; a chosen payment is voided
// through the void dialog and the document is read again from the back office.
TEST_F(FlujoPagosPg, AnularUnPagoDesdeLaPestana)
{
    ASSERT_TRUE(Pagar(prueba::EntradaDe(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                        kMonedaDolares, QStringLiteral("20.50")))
                    .bGrabado);
    const std::unique_ptr<PestanaPagosCuenta> pestana = AbrirPestana();
    PestanaPagosCuenta& tab = *pestana;
    prueba::Dialogos().Limpiar();
    tab.cmdAnularTransaccionPag_Click();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSeleccionePago});

    tab.CargarPagos_DesdeLiq(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"));
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoDolares")->text(), QStringLiteral("80.92"));
    QTableWidget* pagos = Hijo<QTableWidget>(tab, "dgdPagos");
    ASSERT_EQ(pagos->rowCount(), 1);
    pagos->setCurrentCell(0, 0);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEnter();
    prueba::Supervisor supervisor(true);
    prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([](frmAnularTransaccionCtaCte& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    tab.cmdAnularTransaccionPag_Click();
    EXPECT_TRUE(anular.Atendida());
    EXPECT_EQ(supervisor.Vistas(), 1);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos WHERE FechaAnulacion IS NOT NULL")), QStringLiteral("1"));
    // Read again: no live payment, the whole balance back.
    EXPECT_EQ(pagos->rowCount(), 0);
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoDolares")->text(), QStringLiteral("101.42"));
    EXPECT_EQ(Hijo<QLabel>(tab, "lblSaldoSoles")->text(), QStringLiteral("379.50"));
}

// A payment of this desk whose back-office side is owed (the back office refused
// its commit) counts in "Saldo por Pagar" and is listed in "Pagos Realizados"
// after the back office's, its "Estado" saying it has not been sent: the payments
// listed and the balance make the document's total. Its void is refused at once,
// before anything is asked, with nothing voided on either side.
TEST_F(FlujoPagosPg, UnPagoPendienteDeEnvioSeListaYSuAnulacionSeRechazaSinPreguntar)
{
    ASSERT_TRUE(Pagar(prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                        kMonedaSoles, QStringLiteral("100.00")))
                    .bGrabado);
    OficinaRechazaLaCaja05();
    EntradaPago tarjeta = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                            kFormaTarjeta, kMonedaSoles, QStringLiteral("150.00"));
    tarjeta.cCodTarjeta = QStringLiteral("002");
    tarjeta.dcbTarjeta = QStringLiteral("MASTERCARD");
    const ResultadoPagoCuenta pendiente = Pagar(tarjeta);
    ASSERT_TRUE(pendiente.bGrabado && pendiente.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();

    const std::unique_ptr<PestanaPagosCuenta> pestana = AbrirPestana();
    PestanaPagosCuenta& tab = *pestana;
    prueba::Dialogos().Limpiar();
    tab.CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    QTableWidget* pagos = Hijo<QTableWidget>(tab, "dgdPagos");
    EXPECT_EQ(pagos->horizontalHeaderItem(7)->text(), QStringLiteral("Estado"));
    EXPECT_FALSE(pagos->isColumnHidden(7));
    QStringList filas;
    double listado = 0;
    for (int r = 0; r < pagos->rowCount(); ++r) {
        QStringList celdas;
        for (int c = 0; c < kColumnasVisiblesPagos; ++c)
            celdas << pagos->item(r, c)->text();
        filas << celdas.join(QLatin1Char('|'));
        listado += NumeroCelda(pagos->item(r, 5)->text());
    }
    EXPECT_EQ(filas, (QStringList{QStringLiteral("PA5|000001|06/05/2031|Efectivo||100.00|Soles|"),
                                  QStringLiteral("PV5|000001|06/05/2031|Tarjeta de credito o debito|MASTERCARD|150.00|"
                                                 "Soles|Pendiente de envío")}));
    const QString saldo = Hijo<QLabel>(tab, "lblSaldoSoles")->text();
    EXPECT_EQ(saldo, QStringLiteral("590.00"));
    EXPECT_EQ(formato::Centimos(listado + NumeroCelda(saldo)), formato::Centimos(840.00));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    pagos->setCurrentCell(1, 0);
    prueba::Supervisor supervisor(true);
    prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([](frmAnularTransaccionCtaCte& w) { w.reject(); });
    tab.cmdAnularTransaccionPag_Click();
    EXPECT_FALSE(anular.Atendida());
    EXPECT_EQ(supervisor.Vistas(), 0);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajePagoNoRecibido});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos WHERE FechaAnulacion IS NOT NULL")), QStringLiteral("0"));
    EXPECT_EQ(LocalFilas(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = %1").arg(pendiente.nOperCode)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(pagos->rowCount(), 2);
}

// The detraction deposit on the tab: the bank of the detraction fills and locks
// the account and the factura's detraction amount, in soles; the deposit is
// recorded as the detraction's payment. Cash afterwards hides every detail field
// and the mark, empties the amounts and the account and unlocks the amount.
TEST_F(FlujoPagosPg, ElDepositoDeDetraccionEnLaPestana)
{
    AccesoSupervisor acceso;
    PestanaPagosCuenta tab(acceso);
    tab.LlenarCombos();
    tab.show();
    tab.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    QComboBox* tipo = Hijo<QComboBox>(tab, "cboTipoDocumento1");
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Down);
    ElegirDocumento(tab);

    QComboBox* forma = Hijo<QComboBox>(tab, "dcbFormaPago");
    Teclear(forma, QStringLiteral("D"));
    ASSERT_EQ(forma->currentData().toString(), kFormaDeposito);
    EXPECT_TRUE(Hijo<QComboBox>(tab, "dcbBanco")->isVisible());
    EXPECT_TRUE(Hijo<QLineEdit>(tab, "txtNroCuenta")->isVisible());
    EXPECT_TRUE(Hijo<QLineEdit>(tab, "txtNroOperacion")->isVisible());
    EXPECT_FALSE(Hijo<QLineEdit>(tab, "txtNroDepositoDetraccion")->isVisible());
    EXPECT_FALSE(Hijo<QCheckBox>(tab, "chkEsDetraccion")->isVisible());
    QComboBox* moneda = Hijo<QComboBox>(tab, "cboMoneda1");
    moneda->setFocus();
    QTest::keyClick(moneda, Qt::Key_Down);
    ASSERT_EQ(moneda->currentText(), kMonedaDolares);

    Teclear(Hijo<QComboBox>(tab, "dcbBanco"), QStringLiteral("BANCO"));
    ASSERT_EQ(Hijo<QComboBox>(tab, "dcbBanco")->currentData().toString(), kBancoDetraccion);
    QLineEdit* cuenta = Hijo<QLineEdit>(tab, "txtNroCuenta");
    QLineEdit* soles = Hijo<QLineEdit>(tab, "txtMontoSoles");
    EXPECT_TRUE(Hijo<QCheckBox>(tab, "chkEsDetraccion")->isVisible());
    EXPECT_EQ(cuenta->text(), QStringLiteral("00-068-123456"));
    EXPECT_TRUE(cuenta->isReadOnly());
    EXPECT_EQ(moneda->currentText(), kMonedaSoles);
    EXPECT_EQ(soles->text(), QStringLiteral("100.8"));
    EXPECT_TRUE(soles->isReadOnly());
    EXPECT_EQ(Hijo<QLineEdit>(tab, "txtMontoDolares")->text(), QStringLiteral("26.94"));
    QTest::keyClicks(Hijo<QLineEdit>(tab, "txtNroOperacion"), QStringLiteral("778899"));
    Grabar(tab);
    ASSERT_TRUE(tab.UltimoPago().bGrabado) << prueba::Dialogos().Mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT Monto::text, IdBanco, bEsPagoDetraccion FROM pagos")),
              QStringList{QStringLiteral("100.80|02|1")});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT Estado FROM Detraccion")), QStringLiteral("C"));

    // The frame after a detraction deposit, then cash.
    ElegirDocumento(tab);
    Teclear(forma, QStringLiteral("D"));
    Teclear(Hijo<QComboBox>(tab, "dcbBanco"), QStringLiteral("BANCO"));
    EXPECT_EQ(soles->text(), QStringLiteral("0")); // paid: not offered again
    Teclear(forma, QStringLiteral("E"));
    for (const char* campo : {"dcbBanco", "txtNroCuenta", "txtNroOperacion", "dcbTarjeta", "txtNroCertificadoRetencion"})
        EXPECT_FALSE(tab.findChild<QWidget*>(QString::fromLatin1(campo))->isVisible()) << campo;
    EXPECT_FALSE(Hijo<QCheckBox>(tab, "chkEsDetraccion")->isVisible());
    EXPECT_TRUE(soles->text().isEmpty());
    EXPECT_TRUE(Hijo<QLineEdit>(tab, "txtMontoDolares")->text().isEmpty());
    EXPECT_TRUE(cuenta->text().isEmpty());
    EXPECT_FALSE(soles->isReadOnly());
}

// The advance-sale window carries the payments tab as its tab 1 (its lists filled,
// its detail fields hidden), and its "Anular Documento" opens the void dialog with
// the kind chosen.
TEST_F(FlujoPagosPg, LaVentanaDeVentaFuturaLlevaLaPestanaDePagos)
{
    RegistrarPagosCuenta();
    {
        frmCajaFacturacionPagos w;
        PestanaPagosCuenta* pagos = PestanaPagosDe(w);
        ASSERT_NE(pagos, nullptr);
        EXPECT_EQ(w.Pestanas()->widget(1), pagos);
        EXPECT_EQ(w.Pestanas()->tabText(1), QStringLiteral("Pagos a Cuenta"));
        EXPECT_EQ(Hijo<QComboBox>(*pagos, "dcbFormaPago")->count(), 5);
        EXPECT_EQ(Hijo<QComboBox>(*pagos, "dcbFormaPago")->currentIndex(), -1);
        EXPECT_EQ(Hijo<QComboBox>(*pagos, "cboMoneda1")->currentIndex(), -1);
        EXPECT_FALSE(Hijo<QLineEdit>(*pagos, "txtNroCuenta")->isVisibleTo(pagos));
        EXPECT_FALSE(Hijo<QComboBox>(*pagos, "dcbTarjeta")->isVisibleTo(pagos));

        w.findChild<QComboBox*>(QStringLiteral("cboTipoDocumento"))->setCurrentIndex(1);
        int tipo = -1;
        prueba::RespuestaModal<frmAnularTransaccionCtaCte> anular([&tipo](frmAnularTransaccionCtaCte& d) {
            tipo = d.iTipo;
            d.reject();
        });
        w.cmdAnulacionFact_Click();
        EXPECT_TRUE(anular.Atendida());
        EXPECT_EQ(tipo, kAnulaBADE);
    }
}

} // namespace
