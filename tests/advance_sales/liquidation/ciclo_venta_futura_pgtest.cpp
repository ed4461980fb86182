// The advance-sale window driven as a cashier drives it, with both servers
// answering: a FADE issued on its invoice tab, consumption notes drawn on it on the
// note tab, and the document liquidated on the liquidation tab, whatever the
// invoice tab holds meanwhile.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/ventana_venta_futura_prueba.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/principal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/registro.h"
#include "reprint_void/anulacion.h"
#include "support/principal_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

const QString kRaya = QStringLiteral("=======================================");

class CicloVentaFutura : public prueba::MesaVentaFutura, protected prueba::ManejoVentanaVentaFutura {
protected:
    prueba::ServiciosLimpios servicios;
    prueba::ServidorDePrueba cliente;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        cliente.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
        QFile demo(prueba::Repo(QStringLiteral("db/demo/customer_demo.sql")));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        cliente.Ejecutar(QString::fromUtf8(demo.readAll()));
        EstadoPrograma& e = Estado();
        e.psCnnCliente = prueba::CadenaServidor(cliente.nombre);
        e.pbClienteFueraLinea = false;
        RegistrarVentaFutura();
        RegistrarNotasConsumo();
        RegistrarLiquidaciones();
        // The pickers of pending documents: the back office's list, its row of the
        // document (as the cashier chooses it).
        EstablecerSelectorDocumentoNC([this](const QString& tipo, QWidget*) { return PendienteNC(elegido, tipo); });
        EstablecerSelectorDocumentoLQ([this](const QString&, QWidget*) -> std::optional<EleccionLiquidacion> {
            const QStringList f = pg.Filas(QStringLiteral("SELECT cCodVta, cSerieDoc, NroDoc, cCodMoneda FROM venta01"
                                                          " WHERE cCodVta = %1")
                                               .arg(elegido));
            if (f.isEmpty())
                return std::nullopt;
            const QStringList c = f.first().split(u'|');
            return EleccionLiquidacion{c[0], c[1], c[2],
                                       c[3] == QLatin1String("E") ? QStringLiteral("DOLARES") : QStringLiteral("SOLES")};
        });
    }
    void TearDown() override
    {
        frmUpdt::Descargar();
        w.reset();
        EstablecerSelectorDocumentoNC(nullptr);
        EstablecerSelectorDocumentoLQ(nullptr);
        EstablecerPestanaVentaFutura(PestanaVentaFutura::NotaConsumo, nullptr);
        EstablecerPestanaVentaFutura(PestanaVentaFutura::Liquidacion, nullptr);
        prueba::MesaVentaFutura::TearDown();
    }

    // A FADE in soles of card 2, RUC 20601234567, with these lines (catalogue
    // code, quantity), issued on the invoice tab; its sale code.
    qint64 FacturaEnPestana(const std::vector<std::pair<QString, QString>>& lineas)
    {
        Pestana(0);
        Tarjeta(QStringLiteral("2"));
        Elegir("cboTipoDocumento", kIndiceFADE);
        Elegir("cboMoneda", kIndiceSoles);
        Elegir("dcbTipoCredito", 0);
        Control("txtRUC")->setFocus();
        Escribir(QStringLiteral("20601234567"));
        for (size_t i = 0; i < lineas.size(); ++i) {
            if (i > 0)
                Clic("CmdAddArt_2");
            Celda("TDGFacturacion", static_cast<int>(i), kColCatalogo, lineas[i].first);
            Celda("TDGFacturacion", static_cast<int>(i), kColCantidad, lineas[i].second);
        }
        prueba::Dialogos().Limpiar();
        Clic("cmdGrabarFactura");
        EXPECT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada)
            << prueba::Dialogos().Textos().join(u'|').toStdString();
        return w->UltimoResultado().cCodVta;
    }

    // A note on the document `elegido` with these lines, on the note tab.
    ResultadoNotaConsumo NotaEnPestana(const std::vector<std::pair<QString, QString>>& lineas)
    {
        Pestana(PestanaVentaFutura::NotaConsumo);
        Elegir("cboTipoDocumento2", 0);
        Clic("cmdBuscarDocumentoNC");
        for (size_t i = 0; i < lineas.size(); ++i) {
            if (i > 0)
                Clic("CmdAddArt_0");
            Celda("TDGNotaConsumo", static_cast<int>(i), kColCatalogo, lineas[i].first);
            Celda("TDGNotaConsumo", static_cast<int>(i), kColCantidad, lineas[i].second);
        }
        prueba::Dialogos().Limpiar();
        Clic("cmdGrabarNC");
        return PestanaNotaConsumoDe(*w)->UltimaNota();
    }

    // A note voided as the void window does it, by a supervisor.
    void AnularNota(qint64 cOperCode)
    {
        const CargaAnulacion c = CargarParaAnular(cOperCode, true);
        ASSERT_EQ(c.estado, EstadoCarga::Cargada);
        ASSERT_EQ(RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion)),
                                     ContextoActual(QStringLiteral("admin")))
                      .resultado,
                  ResultadoAnulacion::Anulada);
    }
    // "Reporte X-1": the text printer 2 received for it.
    QString ReporteX1()
    {
        const QStringList antes = Trabajos2();
        prueba::PrincipalPrueba principal;
        EXPECT_TRUE(Ventanas().ReporteX1(principal)) << prueba::Dialogos().Textos().join(u'|').toStdString();
        QByteArray impreso;
        for (const QString& t : Trabajos2())
            if (!antes.contains(t))
                impreso += salida.Leer(QStringLiteral("spool2/") + t);
        return QString::fromLatin1(impreso).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The lines of a report's block, from its title to the next block's.
    static QStringList Bloque(const QString& reporte, const QString& titulo)
    {
        const QStringList l = reporte.split(u'\n');
        const qsizetype i = l.indexOf(titulo);
        if (i < 0)
            return {QStringLiteral("<no block ") + titulo + QLatin1Char('>')};
        qsizetype fin = i + 1;
        while (fin < l.size() && !l[fin].startsWith(QStringLiteral("X1 CHECK")))
            ++fin;
        return l.mid(i, fin - i - 1);
    }


    // "..." pressed, and Enter on the first document of the program's own picker.
    template <class Picker>
    void Elegido(const char* boton)
    {
        prueba::RespuestaModal<Picker> picker([](Picker& d) {
            QTest::keyClick(d.template findChild<QTableView*>(QStringLiteral("DgdPendientes")), Qt::Key_Return);
        });
        Clic(boton);
        EXPECT_TRUE(picker.Atendida()) << boton;
        Volver();
    }
    // The program's note picker in place of the fixture's.
    ResultadoNotaConsumo NotaEnPestanaConSuLista(const std::vector<std::pair<QString, QString>>& lineas)
    {
        Pestana(PestanaVentaFutura::NotaConsumo);
        Elegir("cboTipoDocumento2", 0);
        Elegido<frmDocumentosPendientesNC>("cmdBuscarDocumentoNC");
        for (size_t i = 0; i < lineas.size(); ++i) {
            if (i > 0)
                Clic("CmdAddArt_0");
            Celda("TDGNotaConsumo", static_cast<int>(i), kColCatalogo, lineas[i].first);
            Celda("TDGNotaConsumo", static_cast<int>(i), kColCantidad, lineas[i].second);
        }
        prueba::Dialogos().Limpiar();
        Clic("cmdGrabarNC");
        return PestanaNotaConsumoDe(*w)->UltimaNota();
    }
    // A cash payment in soles of the document the payments tab holds, saved with
    // "&Grabar"; whether a new payment was recorded.
    bool Pagar(PestanaPagosCuenta& tab, const QString& monto)
    {
        const qint64 antes = tab.UltimoPago().nOperCode;
        // "E" typed into the form of payment after a pause, as the cashier does it.
        Volver();
        auto* forma = Control<QComboBox>("dcbFormaPago");
        forma->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(forma, QStringLiteral("E"));
        EXPECT_EQ(forma->currentData().toString(), kFormaEfectivo);
        auto* moneda = Control<QComboBox>("cboMoneda1");
        if (moneda->currentText() != kMonedaSoles) {
            moneda->setCurrentIndex(moneda->findText(kMonedaSoles));
            emit moneda->activated(moneda->currentIndex());
        }
        QApplication::processEvents();
        QLineEdit* soles = Control("txtMontoSoles");
        soles->setFocus();
        soles->selectAll();
        QTest::keyClick(soles, Qt::Key_Delete);
        QTest::keyClicks(soles, monto);
        prueba::Dialogos().Limpiar();
        Clic("cmdBoton3");
        return tab.UltimoPago().bGrabado && tab.UltimoPago().nOperCode != antes;
    }

    qint64 elegido = 0; // the document the pickers choose
};

TEST_F(CicloVentaFutura, LaLiquidacionEsDelDocumentoNoDeLaPestanaDeFacturacion)
{
    Abrir();
    // A FADE of 142.50: 2 day passes (120.00) and 3 hot dogs (22.50).
    elegido = FacturaEnPestana({{QStringLiteral("100004"), QStringLiteral("2")},
                                {QStringLiteral("500001"), QStringLiteral("3")}});
    ASSERT_GT(elegido, 0);
    // Consumed whole in two notes.
    const ResultadoNotaConsumo a = NotaEnPestana({{QStringLiteral("100004"), QStringLiteral("2")}});
    ASSERT_TRUE(a.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const ResultadoNotaConsumo b = NotaEnPestana({{QStringLiteral("500001"), QStringLiteral("3")}});
    ASSERT_TRUE(b.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Texto("txtMontoPorConsumirDocumento"), QStringLiteral("0.00"));

    // Meanwhile the invoice tab holds another invoice: another RUC and name, and a
    // line with a discount (which would ask for a supervisor).
    Pestana(0);
    Control("txtRUC")->setFocus();
    Escribir(QStringLiteral("20100000001"));
    Control("txtNombres")->setText(QStringLiteral("OTRO CLIENTE SAC"));
    Celda("TDGFacturacion", 0, kColCatalogo, QStringLiteral("300001"));
    w->Factura().gfax.Escribir(0, kColSigno, QStringLiteral("-"));
    w->Factura().gfax.Escribir(0, kColPorcentaje, QStringLiteral("10"));

    // The liquidation tab: the type, "..." and the document with its two notes.
    Pestana(PestanaVentaFutura::Liquidacion);
    Elegir("cboTipoDocumento3", 0);
    Clic("cmdTXL_0");
    ASSERT_EQ(Control<QTreeWidget>("lvwTX_0")->topLevelItemCount(), 1)
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    ASSERT_EQ(Control<QTreeWidget>("lvwTX_1")->topLevelItemCount(), 2);
    EXPECT_EQ(Texto("txtTotalPA"), QStringLiteral("142.50"));
    EXPECT_EQ(Texto("txtTotalNC"), QStringLiteral("142.50"));
    EXPECT_EQ(Texto("txtSolesLQ"), QStringLiteral("0.00"));
    prueba::Dialogos().Limpiar();
    Clic("cmdGrabaLiq");
    // Exact: no question and no supervisor; the ticket names the document's card
    // and RUC.
    const ResultadoLiquidacion& r = PestanaLiquidacionDe(*w)->UltimaLiquidacion();
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const QStringList ticket = r.sTicket.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(ticket.contains(QStringLiteral(" RUC Cliente: 20601234567"))) << r.sTicket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral(" COD.TARJ.: 00000002 "))) << r.sTicket.toStdString();
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("20100000001")));
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("OTRO CLIENTE")));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT bLiquidado || '|' || cCajaLiquidacion FROM venta01 WHERE cCodVta = %1")
                           .arg(elegido)),
              QStringLiteral("1|05"));
    // The tab is emptied; the invoice tab keeps what it held.
    EXPECT_EQ(Control<QTreeWidget>("lvwTX_0")->topLevelItemCount(), 0);
    EXPECT_TRUE(Texto("txtTXL_0").isEmpty());
    EXPECT_EQ(Texto("txtRUC"), QStringLiteral("20100000001"));
    EXPECT_EQ(w->Factura().gfax.Texto(0, kColPorcentaje), QStringLiteral("10"));
}

TEST_F(CicloVentaFutura, NotasYLiquidacionHastaLaSincronizacion)
{
    RegistrarReportesCaja();
    RegistrarResumenZ1();
    RegistrarVentanaPrincipal();
    RegistrarSincronizacion();
    Abrir();
    elegido = FacturaEnPestana({{QStringLiteral("100004"), QStringLiteral("2")},
                                {QStringLiteral("500001"), QStringLiteral("3")}});
    ASSERT_GT(elegido, 0);
    const ResultadoNotaConsumo a = NotaEnPestana({{QStringLiteral("100004"), QStringLiteral("2")}});
    ASSERT_TRUE(a.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const ResultadoNotaConsumo b = NotaEnPestana({{QStringLiteral("500001"), QStringLiteral("1")}});
    ASSERT_TRUE(b.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // the notes not yet liquidated, by product.
    const QString titulo = QStringLiteral("X1 CHECK NC S/LIQUIDAR                ");
    QString x1 = ReporteX1();
    QStringList bloque = Bloque(x1, titulo);
    EXPECT_EQ(bloque.mid(0, 4), (QStringList{titulo, kRaya, QStringLiteral("TOTAL                             *3.00"),
                                             QStringLiteral("                                *127.50")}))
        << x1.toStdString();
    EXPECT_TRUE(bloque.contains(QStringLiteral("100004     PASE LIBRE TODO E       2.00")));
    EXPECT_TRUE(bloque.contains(QStringLiteral("500001     HOT DOG                 1.00")));

    // The second note voided, a third drawn: the voided one is no longer there.
    AnularNota(b.nOperCode);
    const ResultadoNotaConsumo c = NotaEnPestana({{QStringLiteral("500001"), QStringLiteral("3")}});
    ASSERT_TRUE(c.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    x1 = ReporteX1();
    bloque = Bloque(x1, titulo);
    EXPECT_EQ(bloque.mid(0, 4), (QStringList{titulo, kRaya, QStringLiteral("TOTAL                             *5.00"),
                                             QStringLiteral("                                *142.50")}))
        << x1.toStdString();
    EXPECT_TRUE(bloque.contains(QStringLiteral("500001     HOT DOG                 3.00")));

    // Liquidated (exactly what the document came to): no note is left to liquidate.
    Pestana(PestanaVentaFutura::Liquidacion);
    Elegir("cboTipoDocumento3", 0);
    Clic("cmdTXL_0");
    prueba::Dialogos().Limpiar();
    Clic("cmdGrabaLiq");
    // A copy: the window is closed below, before its number is looked for.
    const ResultadoLiquidacion r = PestanaLiquidacionDe(*w)->UltimaLiquidacion();
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    x1 = ReporteX1();
    EXPECT_FALSE(x1.contains(titulo)) << x1.toStdString();

    // The day's closing, to its synchronisation; then the synchronisation again.
    w.reset();
    prueba::PrincipalPrueba principal;
    prueba::RespuestaModal<frmCuadre> cuadre([](frmCuadre& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const QString subidas = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cOperTipo || ':' || cEstado || ':' || cDocSerie || '-' || cDocCodigo"
        " || ':' || nMontoSoles::float8, ' ' ORDER BY cOperCode) FROM OperacionParalela WHERE cCajaCodi = '05'");
    const QString lineas = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cProdCode || 'x' || nProdCant::float8, ' ' ORDER BY cOperCode, cProdCode)"
        " FROM OperacionParalelaProducto WHERE cCajaCodi = '05'");
    // Each live note and the LIQPAD once, liquidated, with the notes' lines; the
    // voided note and its void stay at the desk. A second run adds nothing.
    const QString esperadas =
        QStringLiteral("%1:21:2:NC5-1:120 %2:21:2:NC5-3:22.5 %3:24:2:LQ5-1:142.5").arg(a.nOperCode).arg(c.nOperCode).arg(r.nOperCode);
    const QString lineasEsperadas = QStringLiteral("%1:000004x2 %2:000017x3").arg(a.nOperCode).arg(c.nOperCode);
    EXPECT_EQ(pg.Valor(subidas), esperadas);
    EXPECT_EQ(pg.Valor(lineas), lineasEsperadas);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    const ResultadoSincronizacion otra = Sincronizar(0);
    EXPECT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_EQ(pg.Valor(subidas), esperadas);
    EXPECT_EQ(pg.Valor(lineas), lineasEsperadas);
}

// The whole cycle from the window's tabs: a FADE issued, part of it paid, two
// notes drawn and one voided, the liquidation that first sends the cashier to pay
// the rest and then settles the document with the change in the customer's
// favour; each step in the X-1, the day's closing, and the synchronisation run
// twice sending each row once.
TEST_F(CicloVentaFutura, ElCicloEntero)
{
    RegistrarNotasConsumo(); // the pickers of the program, not the fixture's
    RegistrarLiquidaciones();
    RegistrarPagosCuenta();
    RegistrarReportesCaja();
    RegistrarResumenZ1();
    RegistrarVentanaPrincipal();
    RegistrarSincronizacion();
    Abrir();
    // A FADE of 142.50: 2 day passes (120.00) and 3 hot dogs (22.50).
    const qint64 fade = FacturaEnPestana({{QStringLiteral("100004"), QStringLiteral("2")},
                                          {QStringLiteral("500001"), QStringLiteral("3")}});
    ASSERT_GT(fade, 0);

    // 100.00 of it paid in cash.
    Pestana(PestanaVentaFutura::PagosACuenta);
    ASSERT_NE(PestanaPagosDe(*w), nullptr);
    PestanaPagosCuenta& pagos = *PestanaPagosDe(*w);
    auto* tipoPago = Control<QComboBox>("cboTipoDocumento1");
    tipoPago->setFocus();
    QTest::keyClick(tipoPago, Qt::Key_Down);
    ASSERT_EQ(tipoPago->currentText(), kFADE);
    Elegido<frmDocumentosPendientesPago>("cmdBuscarDocumento");
    EXPECT_EQ(Control<QLabel>("lblSaldoSoles")->text(), QStringLiteral("142.50"));
    ASSERT_TRUE(Pagar(pagos, QStringLiteral("100.00"))) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const qint64 pago = pagos.UltimoPago().nOperCode;

    // Two notes: the passes, and one hot dog.
    const ResultadoNotaConsumo a = NotaEnPestanaConSuLista({{QStringLiteral("100004"), QStringLiteral("2")}});
    ASSERT_TRUE(a.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const ResultadoNotaConsumo b = NotaEnPestanaConSuLista({{QStringLiteral("500001"), QStringLiteral("1")}});
    ASSERT_TRUE(b.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // the notes to liquidate by product, and the payment.
    const QString notas = QStringLiteral("X1 CHECK NC S/LIQUIDAR                ");
    const QString pades = QStringLiteral("X1 CHECK PADE                        02");
    QString x1 = ReporteX1();
    QStringList bloque = Bloque(x1, notas);
    EXPECT_EQ(bloque.mid(0, 4), (QStringList{notas, kRaya, QStringLiteral("TOTAL                             *3.00"),
                                             QStringLiteral("                                *127.50")}))
        << x1.toStdString();
    EXPECT_TRUE(bloque.contains(QStringLiteral("100004     PASE LIBRE TODO E       2.00")));
    EXPECT_TRUE(bloque.contains(QStringLiteral("500001     HOT DOG                 1.00")));
    EXPECT_EQ(Bloque(x1, pades).mid(2, 2), (QStringList{QStringLiteral("TOTAL                         S/. *1.00"),
                                                        QStringLiteral("                            S/. *100.00")}))
        << x1.toStdString();

    // The hot dog's note voided: only the passes are left to liquidate.
    AnularNota(b.nOperCode);
    x1 = ReporteX1();
    EXPECT_EQ(Bloque(x1, notas).mid(2, 2), (QStringList{QStringLiteral("TOTAL                             *2.00"),
                                                        QStringLiteral("                                *120.00")}))
        << x1.toStdString();

    // The liquidation: 120.00 consumed of 142.50, 22.50 in the customer's favour,
    // 42.50 still to pay. "&Grabar" asks, then sends the cashier to the payments
    // tab with the document loaded; nothing is recorded.
    Pestana(PestanaVentaFutura::Liquidacion);
    Elegir("cboTipoDocumento3", 0);
    Elegido<frmDocumentosPendientesLQ>("cmdTXL_0");
    ASSERT_EQ(Control<QTreeWidget>("lvwTX_1")->topLevelItemCount(), 1);
    EXPECT_EQ(Texto("txtTotalNC"), QStringLiteral("120.00"));
    EXPECT_EQ(Texto("txtSolesLQ"), QStringLiteral("-22.50"));
    EXPECT_EQ(Texto("txtTotalPagos"), QStringLiteral("-100.00"));
    EXPECT_EQ(Texto("txtSaldoFB"), QStringLiteral("42.50"));
    const QString pregunta = QStringLiteral("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?");
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    Clic("cmdGrabaLiq");
    EXPECT_EQ(prueba::Dialogos().Textos(),
              (QStringList{pregunta, QStringLiteral("Debe registrar un Pago a Cuenta (PADE), porque tiene un saldo a favor"
                                                    " de: S/.42.50")}));
    EXPECT_FALSE(PestanaLiquidacionDe(*w)->UltimaLiquidacion().bGrabada);
    ASSERT_EQ(Control<QTabWidget>("SSTab1")->currentIndex(), static_cast<int>(PestanaVentaFutura::PagosACuenta));
    EXPECT_EQ(Control<QLabel>("lblSaldoSoles")->text(), QStringLiteral("42.50"));

    // The rest paid there: the liquidation tab is loaded again with it.
    ASSERT_TRUE(Pagar(pagos, QStringLiteral("42.50"))) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Texto("txtTotalPagos"), QStringLiteral("-142.50"));
    EXPECT_EQ(Texto("txtSaldoFB"), QStringLiteral("0.00"));
    Pestana(PestanaVentaFutura::Liquidacion);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    Clic("cmdGrabaLiq");
    // A copy: the window is closed below, before its number is looked for.
    const ResultadoLiquidacion r = PestanaLiquidacionDe(*w)->UltimaLiquidacion();
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{pregunta});
    const QStringList ticket = r.sTicket.split(QStringLiteral("\r\n"));
    for (const QString& linea : {QStringLiteral("TX%1").arg(a.nOperCode),
                                 QStringLiteral("PASE LIBRE          2  60.00    120.00"),
                                 QStringLiteral(" SUB/TOTL-N/C                   120.00"),
                                 QStringLiteral(" FADE/BADE                      142.50"),
                                 QStringLiteral(" TOT-PADE                      -142.50"),
                                 QStringLiteral(" TOT-PAGAR                        0.00"),
                                 QStringLiteral(" VUELTO(S/)                      22.50")})
        EXPECT_TRUE(ticket.contains(linea)) << linea.toStdString() << "\n" << r.sTicket.toStdString();
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("TX%1\r\n").arg(b.nOperCode)));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT bLiquidado || '|' || cCajaLiquidacion || '|' || cOperCodeLiquidacion"
                                      " FROM venta01 WHERE cCodVta = %1")
                           .arg(fade)),
              QStringLiteral("1|05|%1").arg(r.nOperCode));
    x1 = ReporteX1();
    EXPECT_FALSE(x1.contains(notas)) << x1.toStdString();
    EXPECT_EQ(Bloque(x1, pades).mid(2, 2), (QStringList{QStringLiteral("TOTAL                         S/. *2.00"),
                                                        QStringLiteral("                            S/. *142.50")}))
        << x1.toStdString();

    // The day's closing, to its synchronisation; then the synchronisation again.
    w.reset();
    prueba::PrincipalPrueba principal;
    prueba::RespuestaModal<frmCuadre> cuadre([](frmCuadre& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    const QString subidas = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cOperTipo || ':' || cEstado || ':' || cDocSerie || '-' || cDocCodigo"
        " || ':' || nMontoSoles::float8, ' ' ORDER BY cOperCode) FROM OperacionParalela WHERE cCajaCodi = '05'");
    const QString lineas = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cProdCode || 'x' || nProdCant::float8, ' ' ORDER BY cOperCode, cProdCode)"
        " FROM OperacionParalelaProducto WHERE cCajaCodi = '05'");
    const QString primera = pg.Valor(subidas);
    const QString lineasPrimera = pg.Valor(lineas);
    // The payments, the live note and the LIQPAD, each once; the voided note and
    // its void stay at the desk.
    for (const QString& fila : {QStringLiteral("%1:22:").arg(pago), QStringLiteral("%1:21:2:NC5-1:120").arg(a.nOperCode),
                                QStringLiteral("%1:24:2:LQ5-1:120").arg(r.nOperCode)})
        EXPECT_EQ(primera.count(fila), 1) << fila.toStdString() << " in " << primera.toStdString();
    EXPECT_FALSE(primera.contains(QStringLiteral("%1:21:").arg(b.nOperCode))) << primera.toStdString();
    EXPECT_EQ(primera.split(u' ').size(), 4) << primera.toStdString();
    EXPECT_EQ(lineasPrimera, QStringLiteral("%1:000004x2").arg(a.nOperCode));
    const ResultadoSincronizacion otra = Sincronizar(0);
    EXPECT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_EQ(pg.Valor(subidas), primera);
    EXPECT_EQ(pg.Valor(lineas), lineasPrimera);
}

} // namespace
