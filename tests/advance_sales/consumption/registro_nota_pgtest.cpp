// Consumption notes drawn on advance documents of the test back office: the
// document loaded with what is left of it, notes up to and beyond what is left
// (also from a tab that was loaded before another note took its part), the rows
// and the counter of a note, its ticket on printer 2, a voided note, a document
// that cannot be loaded, and a line with a discount that asks a supervisor.
#include <QDir>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "core/clsDBAdmin.h"
#include "reprint_void/anulacion.h"
#include "support/consultas_servidor.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class NotaConsumoPg : public prueba::MesaVentaFutura {};

// A FADE of 142.50: 2 day passes (120.00) and 3 hot dogs (22.50).
const std::vector<prueba::LineaPrueba> kLineasFactura{{4, 2}, {17, 3}};

const QString kFilaNota = QStringLiteral(
    "SELECT cOperCode, cOperTipo, length(dOperFech) = 19, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles,"
    " nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela,"
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, cOperFlagAbierto, cOperCodeAnul"
    " FROM OperacionParalela ORDER BY cOperCode");
const QString kLineasNota = QStringLiteral(
    "SELECT cAlmaCode, cOperCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio FROM OperacionParalelaProducto"
    " ORDER BY nItem");

TEST_F(NotaConsumoPg, NotasHastaLoQueQuedaYNiUnCentimoMas)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    ASSERT_GT(cCodVta, 0);

    // The document as the picker hands it over: its total, nothing consumed yet.
    NotaConsumo n = NotaSobre(cCodVta);
    EXPECT_EQ(n.lblNroDocumentoNC, QStringLiteral("000001"));
    EXPECT_EQ(n.lblClienteNC, QStringLiteral("TORRES VEGA CARLOS"));
    EXPECT_EQ(n.lblLocalNC, QStringLiteral("SUR"));
    EXPECT_EQ(n.lblFecEmisionNC, QStringLiteral("10/12/2026"));
    EXPECT_EQ(n.lblCreditoaNC, QStringLiteral("CREDITO 15 DIAS"));
    EXPECT_EQ(n.txtMontoDocumento, QStringLiteral("142.50"));
    EXPECT_EQ(n.txtMontoPorConsumirDocumento, QStringLiteral("142.50"));
    // A second tab loaded now, before the first note is recorded.
    NotaConsumo anterior = NotaSobre(cCodVta);

    // The first note: the two day passes.
    prueba::LineasNota(n, {{4, 2}});
    ASSERT_TRUE(ValidaNotaConsumo(n));
    ASSERT_TRUE(RevisarMontoNota(n));
    AccesoSupervisor acceso;
    const ResultadoNotaConsumo r = RegistrarNotaConsumo(n, acceso, nullptr);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.nOperCode, 1);
    EXPECT_EQ(r.sSerie, QStringLiteral("NC5"));
    EXPECT_EQ(r.nNumero, 1);
    EXPECT_EQ(FilasLocales(kFilaNota),
              QStringList{QStringLiteral("1|21|1|00000002|0|120|32.07|0|0|REF. SIST. LOGISTICA|1|05|0|01|cajero01|")
                          + QString::number(cCodVta) + QStringLiteral("|0|0|NC5|1|11|1|0")});
    EXPECT_EQ(FilasLocales(kLineasNota), QStringList{QStringLiteral("01|1|4|2|60|0|0")});
    EXPECT_EQ(Local(QStringLiteral("SELECT cSerieDoc || '-' || nDocCodigo || '-' || cOperCode || '-' || cUserDesc"
                                   " FROM Config_Documento WHERE cTipoDoc = '11'")),
              QStringLiteral("NC5-1-1-cajero01"));
    EXPECT_EQ(Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("1"));
    // Its ticket, on printer 2 as a raw job.
    const QStringList trabajos = Trabajos2();
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_EQ(salida.Leer(QStringLiteral("spool2/") + trabajos[0]),
              prueba::kInicioTrabajo + BytesImpresora(r.sTicket) + "\r\n" + prueba::kFinTrabajo);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n TK NRO: NC5-000001 NS:FFCF123456\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n RUC Cliente: 20601234567\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\nPASE LIBRE          2  60.00    120.00\r\n")));
    EXPECT_TRUE(r.sTicket.endsWith(QStringLiteral("\r\n         Correlativo: 000001")));
    EXPECT_TRUE(TicketsPendientes().isEmpty());
    // The tab is empty again; the type stays.
    EXPECT_FALSE(n.bDocumentoCargado);
    EXPECT_EQ(n.cboTipoDocumento2, 0);
    EXPECT_EQ(n.gfax2.Filas(), 1);
    EXPECT_EQ(n.txtSolesNC, QStringLiteral("0.00"));

    // Loaded again, what is left; the tab loaded before still shows 142.50, but a
    // note of 30.00 from it is refused by what is left now.
    EXPECT_EQ(NotaSobre(cCodVta).txtMontoPorConsumirDocumento, QStringLiteral("22.50"));
    prueba::LineasNota(anterior, {{14, 3}, {13, 6}});
    ASSERT_EQ(anterior.txtSolesNC, QStringLiteral("30.00"));
    ASSERT_TRUE(RevisarMontoNota(anterior));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(RegistrarNotaConsumo(anterior, acceso, nullptr).bGrabada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No puede consumir mas de 22.50 Soles.")});
    EXPECT_EQ(anterior.txtMontoPorConsumirDocumento, QStringLiteral("22.50"));
    EXPECT_EQ(anterior.gfax2.Filas(), 2); // the note stays on the tab
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '11'")), QStringLiteral("1"));

    // Exactly what is left: 3 hot dogs, 22.50.
    prueba::Dialogos().Limpiar();
    const ResultadoNotaConsumo r2 = Nota(cCodVta, {{17, 3}});
    ASSERT_TRUE(r2.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r2.nNumero, 2);
    EXPECT_EQ(NotaSobre(cCodVta).txtMontoPorConsumirDocumento, QStringLiteral("0.00"));

    // Nothing left: one cent more is refused at the tab.
    NotaConsumo mas = NotaSobre(cCodVta);
    prueba::LineasNota(mas, {{13, 1}});
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(RevisarMontoNota(mas));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No puede consumir mas de 0.00 Soles.")});
    EXPECT_EQ(Local(QStringLiteral("SELECT group_concat(cDocCodigo || ':' || nMontoSoles, ' ') FROM OperacionParalela")),
              QStringLiteral("1:120.0 2:22.5"));
}

TEST_F(NotaConsumoPg, UnaNotaAnuladaNoConsume)
{
    const qint64 cCodVta = Documento(kIndiceBADE, kLineasFactura);
    const ResultadoNotaConsumo a = Nota(cCodVta, {{4, 1}}, QStringLiteral("02"));
    const ResultadoNotaConsumo b = Nota(cCodVta, {{17, 2}}, QStringLiteral("02"));
    ASSERT_TRUE(a.bGrabada && b.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(ObtenerMontoConsumido(cCodVta), std::optional<double>(75.0));

    // The second note voided as the void window does it.
    const CargaAnulacion c = CargarParaAnular(b.nOperCode, true);
    ASSERT_EQ(c.estado, EstadoCarga::Cargada);
    const AnulacionHecha anulada = RegistrarAnulacion(
        *c.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion)), ContextoActual(QStringLiteral("admin")));
    ASSERT_EQ(anulada.resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(ObtenerMontoConsumido(cCodVta), std::optional<double>(60.0));
    EXPECT_EQ(NotaSobre(cCodVta, QStringLiteral("02")).txtMontoPorConsumirDocumento, QStringLiteral("82.50"));
    // Another document's notes are not this one's.
    EXPECT_EQ(ObtenerMontoConsumido(cCodVta + 1), std::optional<double>(0.0));
}

TEST_F(NotaConsumoPg, UnDocumentoQueNoSePuedeCargarNoQuedaEnLaPestana)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    NotaConsumo n = NotaSobre(cCodVta);
    prueba::LineasNota(n, {{17, 2}});
    const std::optional<DocumentoNC> d = PendienteNC(cCodVta);
    ASSERT_TRUE(d);

    // What was consumed cannot be read: the document is not loaded (fails closed).
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE OPERACIONPARALELA_HISTORICO RENAME TO guardada"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(CargarDocumentoNC(n, *d));
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), kMensajeConsumoIlegible);
    EXPECT_FALSE(n.bDocumentoCargado);
    EXPECT_TRUE(n.documento.NC_cCodVta.isEmpty());
    EXPECT_TRUE(n.lblClienteNC.isEmpty());
    EXPECT_EQ(n.txtMontoPorConsumirDocumento, QStringLiteral("0.00"));
    EXPECT_EQ(n.gfax2.Filas(), 1); // the lines the cashier entered stay
    EXPECT_EQ(n.txtSolesNC, QStringLiteral("15.00"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(RevisarMontoNota(n));
    AccesoSupervisor acceso;
    EXPECT_FALSE(RegistrarNotaConsumo(n, acceso, nullptr).bGrabada);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO OPERACIONPARALELA_HISTORICO"));

    // The back office gone: the same.
    ASSERT_TRUE(CargarDocumentoNC(n, *d));
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(CargarDocumentoNC(n, *d));
    EXPECT_FALSE(n.bDocumentoCargado);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().value(0).startsWith(
        QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. ")));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
}

// A tab kept open while the document changes on the back office: the note's own
// recording reads the document again and refuses one voided or liquidated from
// another desk, or one it cannot read because the back office is out of reach.
TEST_F(NotaConsumoPg, LaNotaLeeElDocumentoEnLaCentralAlGrabar)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    struct Caso {
        const char* que;
        std::function<void()> antes;
        std::function<void()> despues;
        QString mensaje; // "" for the connection message
    };
    const QString base = pg.nombre;
    const std::vector<Caso> casos{
        {"voided", [this] { pg.Ejecutar(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now()")); },
         [this] { pg.Ejecutar(QStringLiteral("UPDATE venta01 SET FechaAnulacion = NULL")); },
         MensajeDocumentoNCAnulado(QStringLiteral("FADE 005-000001"))},
        {"liquidated by another desk",
         [this] {
             pg.Ejecutar(QStringLiteral("UPDATE venta01 SET bLiquidado = 1, cCajaLiquidacion = '07', cOperCodeLiquidacion = 9"));
         },
         [this] { pg.Ejecutar(QStringLiteral("UPDATE venta01 SET bLiquidado = 0, cCajaLiquidacion = NULL")); },
         MensajeDocumentoNCLiquidado(QStringLiteral("FADE 005-000001"))},
        {"the back office out of reach", [] { Estado().psCnnLogistica = prueba::CadenaServidorCaido(); },
         [base] { Estado().psCnnLogistica = prueba::CadenaServidor(base); }, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        NotaConsumo n = NotaSobre(cCodVta);
        prueba::LineasNota(n, {{4, 1}});
        c.antes();
        prueba::Dialogos().Limpiar();
        AccesoSupervisor acceso;
        EXPECT_FALSE(RegistrarNotaConsumo(n, acceso, nullptr).bGrabada);
        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1) << prueba::Dialogos().Textos().join(u'|').toStdString();
        if (c.mensaje.isEmpty())
            EXPECT_TRUE(prueba::Dialogos().Mensajes().first().startsWith(
                QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. ")));
        else
            EXPECT_EQ(prueba::Dialogos().Mensajes().first(), c.mensaje);
        EXPECT_EQ(n.gfax2.Filas(), 1); // the note stays on the tab
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento WHERE cTipoDoc = '11'")), QStringLiteral("0"));
        c.despues();
    }
    // Back as it was: the note goes through.
    EXPECT_TRUE(Nota(cCodVta, {{4, 1}}).bGrabada);
}

// The note's back-office side is one read: the document as the back office holds
// it, with the notes every desk uploaded of it.
TEST_F(NotaConsumoPg, LaNotaLeeLaCentralEnUnaSolaConsulta)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    ASSERT_TRUE(Nota(cCodVta, {{4, 1}}).bGrabada); // the connection's statements prepared
    NotaConsumo n = NotaSobre(cCodVta);
    prueba::LineasNota(n, {{17, 1}});
    pg_conn* conexion = prueba::ConexionLogistica();
    ASSERT_NE(conexion, nullptr);
    prueba::ConsultasEnviadas consultas(conexion);
    AccesoSupervisor acceso;
    const ResultadoNotaConsumo r = RegistrarNotaConsumo(n, acceso, nullptr);
    EXPECT_EQ(consultas.Terminar(), QStringList{QStringLiteral("EXECUTE")});
    EXPECT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(NotaSobre(cCodVta).txtMontoPorConsumirDocumento, QStringLiteral("75.00"));
}

// What is left counts the notes of every desk that the back office holds (as each
// desk's upload leaves them), and this desk's own, each note once: this desk's
// note already uploaded is not counted twice, and a voided one of another desk
// not at all. A tab loaded before another desk's note reached the back office is
// refused by the recording's own count.
TEST_F(NotaConsumoPg, LoQueQuedaCuentaLasNotasDeTodasLasCajas)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura); // 142.50
    const ResultadoNotaConsumo propia = Nota(cCodVta, {{4, 1}});    // 60.00
    ASSERT_TRUE(propia.bGrabada);
    NotaConsumo n = NotaSobre(cCodVta);
    EXPECT_EQ(n.txtMontoPorConsumirDocumento, QStringLiteral("82.50"));
    prueba::LineasNota(n, {{14, 5}, {13, 5}}); // 35.00

    const QString subida = QStringLiteral(
        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nTarjNumb, nMontoSoles, nMontoDolares,"
        " sGlosa, cEstado, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cDocCodigo, cDocSerie,"
        " cDocTipo) VALUES ('%1', %2, 21, '2026-12-10 11:00:00', '00000002', %3, 16.03, 'REF. SIST. LOGISTICA', '%4', '1',"
        " '01', 'cajero01', %5, %6, %7, '%8', '11')");
    // This desk's note as its upload left it; desk 07's live note of 60.00 (the
    // same series and number, a series the park gave both desks) and its voided one.
    const QString serie = propia.sSerie;
    pg.Ejecutar(subida.arg(QStringLiteral("05")).arg(propia.nOperCode).arg(60).arg(1).arg(cCodVta).arg(0).arg(propia.nNumero).arg(serie));
    pg.Ejecutar(subida.arg(QStringLiteral("07")).arg(3).arg(60).arg(1).arg(cCodVta).arg(0).arg(1).arg(serie));
    pg.Ejecutar(subida.arg(QStringLiteral("07")).arg(4).arg(40).arg(0).arg(cCodVta).arg(5).arg(2).arg(serie));
    EXPECT_EQ(ObtenerMontoConsumido(cCodVta), std::optional<double>(120.0));
    EXPECT_EQ(NotaSobre(cCodVta).txtMontoPorConsumirDocumento, QStringLiteral("22.50"));

    ASSERT_TRUE(RevisarMontoNota(n)); // the tab still shows 82.50
    prueba::Dialogos().Limpiar();
    AccesoSupervisor acceso;
    EXPECT_FALSE(RegistrarNotaConsumo(n, acceso, nullptr).bGrabada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No puede consumir mas de 22.50 Soles.")});
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("1"));
}

TEST_F(NotaConsumoPg, UnDescuentoPideSupervisorYLoNombraElTicket)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    AccesoSupervisor acceso;

    // Refused: nothing is recorded and the note stays.
    {
        NotaConsumo n = NotaSobre(cCodVta);
        prueba::LineasNota(n, {{17, 2, -10}});
        prueba::RespuestaModal<frmAutorizarOperacion> cancelar(
            [](frmAutorizarOperacion& d) { QTest::mouseClick(prueba::Boton(d, QStringLiteral("cmdCancelar")), Qt::LeftButton); });
        EXPECT_FALSE(RegistrarNotaConsumo(n, acceso, nullptr).bGrabada);
        EXPECT_EQ(n.txtSolesNC, QStringLiteral("13.50"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("0"));
        EXPECT_TRUE(Trabajos2().isEmpty());
    }
    // Granted: the ticket names the supervisor, the line keeps its discount, and
    // the grant serves this note only.
    NotaConsumo n = NotaSobre(cCodVta);
    prueba::LineasNota(n, {{17, 2, -10}});
    prueba::RespuestaModal<frmAutorizarOperacion> aceptar([](frmAutorizarOperacion& d) {
        prueba::Caja(d, QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
        prueba::Caja(d, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(prueba::Boton(d, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    const ResultadoNotaConsumo r = RegistrarNotaConsumo(n, acceso, nullptr);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n*Dscto 10 %                      -1.50\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n       SUPERVISOR: admin\r\n")));
    EXPECT_EQ(FilasLocales(QStringLiteral("SELECT nDscto, nServicio FROM OperacionParalelaProducto")),
              QStringList{QStringLiteral("-10|10")});
    EXPECT_FALSE(acceso.bAcceso);
    EXPECT_TRUE(acceso.txtsupervisor.isEmpty());
}

// In the advance-sale window: the note's quantity typed into its cell and
// "&Grabar" pressed by its access key (Alt+G) without leaving the cell: the note
// takes the quantity typed.
TEST_F(NotaConsumoPg, AltGGrabaLaCantidadQueLaCeldaTieneAbierta)
{
    const qint64 cCodVta = Documento(kIndiceFADE, kLineasFactura);
    const std::optional<DocumentoNC> documento = PendienteNC(cCodVta);
    ASSERT_TRUE(documento.has_value());
    RegistrarNotasConsumo();
    struct Fin {
        ~Fin() { EstablecerPestanaVentaFutura(PestanaVentaFutura::NotaConsumo, nullptr); }
    } fin;
    frmCajaFacturacionPagos w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Pestanas()->setCurrentIndex(static_cast<int>(PestanaVentaFutura::NotaConsumo));
    PestanaNotaConsumo* pestana = PestanaNotaConsumoDe(w);
    ASSERT_NE(pestana, nullptr);
    auto* tipo = pestana->findChild<QComboBox*>(QStringLiteral("cboTipoDocumento2"));
    tipo->setCurrentIndex(kIndiceFADE);
    emit tipo->activated(kIndiceFADE);
    pestana->CargarDocumentoNC(*documento);

    auto* grilla = pestana->findChild<QTableView*>(QStringLiteral("TDGNotaConsumo"));
    const auto teclear = [&](int columna, const QString& texto) {
        grilla->setFocus();
        grilla->setCurrentIndex(grilla->model()->index(0, columna));
        for (const QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    teclear(kColCatalogo, QStringLiteral("500001")); // HOT DOG 7.50
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    teclear(kColCantidad, QStringLiteral("3"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor->objectName() == QStringLiteral("editorCelda"));
    prueba::Dialogos().Limpiar();
    QSignalSpy pulsado(pestana->findChild<QPushButton*>(QStringLiteral("cmdGrabarNC")), &QPushButton::clicked);
    QTest::keyClick(editor, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(pulsado.count() > 0 || pulsado.wait(3000));

    ASSERT_TRUE(pestana->UltimaNota().bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(FilasLocales(QStringLiteral("SELECT cProdCode, nProdCant FROM OperacionParalelaProducto")),
              QStringList{QStringLiteral("17|3")});
    EXPECT_EQ(Local(QStringLiteral("SELECT nMontoSoles FROM OperacionParalela WHERE cOperTipo = 21")),
              QStringLiteral("22.5"));
}

} // namespace
