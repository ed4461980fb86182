// The advance-sale window driven as a cashier drives it, with both servers
// answering: a FADE issued on its invoice tab, consumption notes drawn on it on the
// note tab, and the document liquidated on the liquidation tab, whatever the
// invoice tab holds meanwhile.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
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

class CicloVentaFutura : public prueba::MesaVentaFutura {
protected:
    prueba::ServiciosLimpios servicios;
    prueba::ServidorDePrueba cliente;
    std::unique_ptr<frmCajaFacturacionPagos> w;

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

    void Abrir()
    {
        w = std::make_unique<frmCajaFacturacionPagos>();
        w->show();
        Volver();
        prueba::Dialogos().Limpiar();
    }
    // Back from a dialog: the window is active again.
    void Volver()
    {
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    template <class T = QLineEdit>
    T* Control(const char* nombre) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QString Texto(const char* caja) const { return Control(caja)->text(); }
    void Tecla(Qt::Key tecla)
    {
        Volver();
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w.get(), tecla);
        QApplication::processEvents();
    }
    void Escribir(const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w.get(), c.toLatin1());
        }
        QApplication::processEvents();
    }
    void Clic(const char* boton)
    {
        Volver();
        QTest::mouseClick(Control<QPushButton>(boton), Qt::LeftButton);
        QApplication::processEvents();
    }
    void Pestana(int i)
    {
        Control<QTabWidget>("SSTab1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void Pestana(PestanaVentaFutura p) { Pestana(static_cast<int>(p)); }
    void Elegir(const char* lista, int indice)
    {
        auto* c = Control<QComboBox>(lista);
        c->setFocus();
        c->setCurrentIndex(indice);
        emit c->activated(indice);
        QApplication::processEvents();
    }
    // A cell of a grid typed into and confirmed with Enter.
    void Celda(const char* grilla, int fila, int columna, const QString& texto)
    {
        Volver();
        auto* g = Control<QTableView>(grilla);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(fila, columna));
        Escribir(texto);
        Tecla(Qt::Key_Return);
    }
    // The card typed into the invoice tab, and Enter.
    void Tarjeta(const QString& tarjeta)
    {
        Control("txtLocal")->setFocus();
        Control("txtLocal")->selectAll();
        Tecla(Qt::Key_Delete);
        Control("txtTarjeta")->setFocus();
        Control("txtTarjeta")->selectAll();
        Tecla(Qt::Key_Delete);
        Escribir(tarjeta);
        Tecla(Qt::Key_Return);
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
    const ResultadoLiquidacion& r = PestanaLiquidacionDe(*w)->UltimaLiquidacion();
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
        QStringLiteral("%1:21:2:NC1-1:120 %2:21:2:NC1-3:22.5 %3:24:2:LQ1-1:142.5").arg(a.nOperCode).arg(c.nOperCode).arg(r.nOperCode);
    const QString lineasEsperadas = QStringLiteral("%1:000004x2 %2:000017x3").arg(a.nOperCode).arg(c.nOperCode);
    EXPECT_EQ(pg.Valor(subidas), esperadas);
    EXPECT_EQ(pg.Valor(lineas), lineasEsperadas);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    const ResultadoSincronizacion otra = Sincronizar(0);
    EXPECT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_EQ(pg.Valor(subidas), esperadas);
    EXPECT_EQ(pg.Valor(lineas), lineasEsperadas);
}

} // namespace
