// A desk put back from its nightly copy, taken with the turn open and a sale on
// it; the back office's closing closed that turn afterwards. Started without the
// back office (it is reached through a proxy that refuses connections), the desk
// shows the copy's turn open. When the back office answers, the reconciliation
// (registered as the program registers it) leaves the desk closed, as that closing
// left it - unless something was recorded on the turn since.
//
// Whatever a recording is doing when the back office answers, nothing lands on no
// turn: answered before the recording, the recording refuses with the closed
// desk's message and writes nothing (a sale keyed before: at Ctrl+Enter, before
// its cash or its card vouchers are asked); answered while one of the recording's
// own dialogs is up (the quick sale's cash dialog and the full screen's "Caja
// Voucher" among them), the reconciliation waits for the recording to end and runs
// then; answered after, it runs at once. A void whose sale that closing closed says
// so.
//
// The back office may also answer while such a dialog is up and then hang (its
// host stops answering with the connection open): the watcher's notice and the
// program's periodic check, both run by the dialog's own loop, neither run the
// reconciliation nor wait on the hung back office nor show anything (a notice
// for the supervisor waits for the recording's end); the recording ends within
// the program's bounds, and the reconciliation it held back runs after it, cut
// within the statement bound, silent.
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/arranque.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/frmAutorizarOperacion.h"
#include "core/limite_servidor.h"
#include "core/trabajos_pendientes.h"
#include "core/servicios_arranque.h"
#include "core/servidores.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/registro.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/frmAnulaTransaccion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/full/FrmCajaVoucher.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full_prueba.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/frmVuelto.h"
#include "sales/quick/registro_venta.h"
#include "sales/quick/retiro_caja.h"
#include "support/cierre_dia_prueba.h"
#include "support/log_prueba.h"
#include "support/pantalla_full_prueba.h"
#include "support/principal_prueba.h"
#include "support/proxy_tcp.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/copia_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/identidad.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

// Rows of the recordings (placeholders aside) and how many stand on no turn.
const QString kFilas = QStringLiteral(
    "SELECT (SELECT count(*) FROM Operacion WHERE cOperTipo <> 0) || '|' || (SELECT count(*) FROM OperacionParalela"
    " WHERE cOperTipo <> 0)");
const QString kSinTurno = QStringLiteral(
    "SELECT (SELECT count(*) FROM Operacion WHERE cOperTipo <> 0 AND TRIM(COALESCE(cTurnoCodi, '')) = '') +"
    " (SELECT count(*) FROM OperacionParalela WHERE cOperTipo <> 0 AND TRIM(COALESCE(cTurnoCodi, '')) = '')");

class CopiaConTurnoCerrado : public prueba::MesaVentaFutura {
protected:
    prueba::ServiciosLimpios servicios;
    std::unique_ptr<prueba::ProxyTcp> proxy;
    qint64 fade = 0;  // the advance factura 005-000001
    qint64 venta = 0; // the copy's sale

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        // What the program registers when it starts (the reconciliation with the
        // synchronisation).
        RegistrarReportesCaja();
        RegistrarResumenZ1();
        RegistrarVentanaPrincipal();
        RegistrarSincronizacion();
        RegistrarTrabajoLiquidacionVentaFutura();
        proxy = std::make_unique<prueba::ProxyTcp>(prueba::PuertoServidor());
        Estado().psCnnLogistica = proxy->Cadena(pg.nombre);
    }
    void TearDown() override
    {
        frmUpdt::Descargar();
        prueba::MesaVentaFutura::TearDown();
        proxy.reset();
    }

    ResultadoVentaRapida Vender(std::vector<LineaVenta> lineas)
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.lineas = std::move(lineas);
        return RegistrarVentaRapida(v);
    }

    // The advance factura 005-000001 the payments go on, a sale, the nightly copy,
    // the day's closing (the back office holds it), and the copy put back. `antes`
    // runs then, with the back office still answering (what a window loads of it).
    // Without `bCierre` the desk sells on after the copy instead (its ticket
    // printed), and the back office closes nothing of that turn.
    void Preparar(const std::function<void()>& antes = {}, bool bCierre = true)
    {
        fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        const ResultadoVentaRapida r = Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
        ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        venta = r.nOperCode;
        const QString copia = prueba::CopiarBase(carpeta);
        if (bCierre)
            prueba::CerrarDia();
        else
            ASSERT_TRUE(Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 4, 3.50)}).bGrabada);
        prueba::RestaurarBase(carpeta, copia);
        if (antes)
            antes();
        // The program started on the restored file without the back office.
        proxy->Cortar();
        DetenerServidores();
        Estado().psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
        RecuperarNumeracionAlIniciar();
        ASSERT_EQ(Estado().psTurno, QStringLiteral("01"));
        ASSERT_FALSE(IdentidadConciliada());
        ASSERT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Caido);
        prueba::Dialogos().Limpiar();
    }

    // The back office answers again: its watcher sees it, and its notice reaches
    // the window's thread.
    static void OficinaResponde(prueba::ProxyTcp& proxy)
    {
        proxy.Reenviar();
        RevisarServidor(Servidor::Logistica);
        ASSERT_TRUE(QTest::qWaitFor([] { return AlcanceSinEsperar(Servidor::Logistica) == Alcance::Disponible; }, 15000));
    }
    void OficinaResponde() { OficinaResponde(*proxy); }
    static void EsperarConciliacion()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return IdentidadConciliada(); }, 15000))
            << UltimoFalloConciliacion().toStdString();
    }

    static void SinSentencias()
    {
        for (const QString& m : prueba::Dialogos().Textos())
            EXPECT_FALSE(m.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << m.toStdString();
    }
};

// ---- recordings x moments

// A notice for the supervisor, waiting to be shown.
const QString kAvisoEnEspera = QStringLiteral("Aviso de prueba para el supervisor");

enum class Momento { Antes, EnElDialogo, Despues, ColgadaEnElDialogo, CortadaEnElDialogo };
enum class Tipo { VentaRapida, PantallaRapida, VentaFull, PantallaFull, Retiro, Factura, Pago, Nota, Liquidacion, Anulacion };

struct CasoGrabacion {
    const char* nombre;
    Tipo tipo;
    Momento momento;
    bool bGraba;       // recorded (on the copy's turn)
    bool bTurnoAbierto; // the turn stays open: the desk's file holds rows recorded on it
    // The advance document's kind (FADE or BADE), the payment's form (cash, a
    // PADE; card, a PADV).
    int indiceFactura = kIndiceFADE;
    const char* formaPago = "01";
};

// The full screen's keys, as its cashier presses them.
class TecladoPantallaFull : public prueba::TecladoFull {
public:
    std::unique_ptr<frmCajaRegistradoraFull> w;
    frmCajaRegistradoraFull* Pantalla() const override { return w.get(); }
    using TecladoFull::Escribir;
    using TecladoFull::Tecla;
    using TecladoFull::Tipo;
};

class GrabacionYConciliacion : public CopiaConTurnoCerrado, public ::testing::WithParamInterface<CasoGrabacion> {
protected:
    EntradaPago pago;
    NotaConsumo nota;            // loaded on the factura, a line with a discount keyed
    Liquidacion liquidacion;     // the factura loaded in the liquidation tab
    std::optional<TransaccionCargada> anulable; // a sale recorded since the start
    bool bDialogoVisto = false;
    std::unique_ptr<frmCajaRegistradora> pantalla;
    TecladoPantallaFull full;
    QTimer* revision = nullptr; // the program's periodic check
    QWidget principal;          // the logged-in session's main window

    void SetUp() override
    {
        CopiaConTurnoCerrado::SetUp();
        // A session is logged in: its main window is up for the supervisor's notices.
        principal.show();
        EstablecerVentanaSesion([this] { return &principal; });
        // The housekeeping of the running program, as it starts it.
        revision = IniciarRevisionesDeFondo();
        ASSERT_NE(revision, nullptr);
        // The test fires it at the moments it looks at, not on its clock.
        revision->stop();
    }
    void TearDown() override
    {
        IniciarRevisionPeriodica(0);
        EstablecerVentanaSesion({});
        proxy->Reenviar();
        pantalla.reset();
        full.w.reset();
        EstablecerRegistroFull(nullptr);
        CopiaConTurnoCerrado::TearDown();
    }

    // The full screen open with a VOUCHER sale keyed (an ENT ADULTO), before the
    // back office answers.
    void TeclearVentaFull()
    {
        EstablecerRegistroFull(RegistrarOperacionFull);
        full.w = std::make_unique<frmCajaRegistradoraFull>();
        full.w->Inicio();
        full.w->show();
        QApplication::setActiveWindow(full.w.get());
        QApplication::processEvents();
        full.Tecla(Qt::Key_D, Qt::AltModifier);
        full.Escribir(QStringLiteral("100001"));
        full.Tecla(Qt::Key_Return);
        full.Tipo(1);
        ASSERT_EQ(full.w->iTipoVenta(), kTipoVoucher);
        ASSERT_EQ(full.w->Venta().gfax.Texto(0, kColDescripcion), QStringLiteral("ENT ADULTO"));
        prueba::Dialogos().Limpiar(); // the customer database's message at load
    }

    // The quick screen open with a sale with change keyed (two ENT ADULTO), before
    // the back office answers.
    void TeclearVentaRapida()
    {
        pantalla = std::make_unique<frmCajaRegistradora>();
        pantalla->show();
        QApplication::setActiveWindow(pantalla.get());
        Tecla(Qt::Key_F1);
        Tecla(Qt::Key_F1);
        ASSERT_TRUE(pantalla->VentaAbierta());
        ASSERT_EQ(pantalla->TipoVentaActual(), kVentaConVuelto);
        prueba::Dialogos().Limpiar(); // the customer database's message at load
    }
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(prueba::DestinoTecla(pantalla.get()), tecla, mod);
    }

    // While the recording's own dialog is up: the back office answers, and its
    // reconciliation waits for the recording (the desk keeps its turn meanwhile).
    void DentroDelDialogo()
    {
        if (bDialogoVisto)
            return;
        bDialogoVisto = true;
        if (SeVaEnElDialogo()) {
            ColgadaDentroDelDialogo();
            return;
        }
        OficinaResponde();
        EXPECT_TRUE(QTest::qWaitFor([] { return ConciliacionPendiente(); }, 15000));
        EXPECT_FALSE(IdentidadConciliada()) << "no reconciliation inside a recording";
        EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
        EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("01"));
    }

    // While the recording's own dialog is up: the back office answers (its
    // watcher's notice runs in the dialog's loop) and then hangs, or refuses every
    // connection (its open ones cut); the program's periodic check runs in that
    // loop too, with a notice for the supervisor waiting. Neither runs the
    // reconciliation, nor waits on the back office, nor shows anything.
    void ColgadaDentroDelDialogo()
    {
        OficinaResponde();
        EXPECT_TRUE(QTest::qWaitFor([] { return ConciliacionPendiente(); }, 15000));
        if (GetParam().momento == Momento::CortadaEnElDialogo)
            proxy->Cortar();
        else
            proxy->Retener();
        EXPECT_TRUE(RegistrarAvisoTrabajo(kAvisoEnEspera));
        const std::size_t mostrados = prueba::Dialogos().Registro().size();
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_TRUE(QMetaObject::invokeMethod(revision, "timeout"));
        QCoreApplication::processEvents();
        EXPECT_LT(reloj.elapsed(), kEsperaSentenciaMs) << "the dialog is answered without waiting on the back office";
        EXPECT_EQ(prueba::Dialogos().Registro().size(), mostrados) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_FALSE(IdentidadConciliada()) << "no reconciliation inside a recording";
        EXPECT_TRUE(UltimoFalloConciliacion().isEmpty()) << UltimoFalloConciliacion().toStdString();
        EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
        EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("01"));
    }

    // The supervisor "admin" authorises the recording's request (inside it, the
    // moment's work).
    std::unique_ptr<prueba::RespuestaModal<frmAutorizarOperacion>> Supervisor()
    {
        return std::make_unique<prueba::RespuestaModal<frmAutorizarOperacion>>([this](frmAutorizarOperacion& d) {
            if (EnElDialogo())
                DentroDelDialogo();
            d.findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
            d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
    }

    // The back office answers inside the recording's dialog, and then hangs or
    // refuses before the dialog is answered.
    bool SeVaEnElDialogo() const
    {
        return GetParam().momento == Momento::ColgadaEnElDialogo || GetParam().momento == Momento::CortadaEnElDialogo;
    }
    bool EnElDialogo() const { return GetParam().momento == Momento::EnElDialogo || SeVaEnElDialogo(); }

    // The recording of the case's kind; whether it was recorded.
    bool Grabar()
    {
        const CasoGrabacion& c = GetParam();
        const bool bRechazoAlInicio = c.momento == Momento::Antes;
        switch (c.tipo) {
        case Tipo::VentaRapida:
            // Offline, the sale says the back office's connection message.
            return Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)}).bGrabada;
        case Tipo::PantallaRapida: {
            // Ctrl+Enter, and the customer's cash in "Pago en Efectivo".
            prueba::RespuestaModal<frmVuelto> cobro([this](frmVuelto& d) {
                if (EnElDialogo())
                    DentroDelDialogo();
                auto* efectivo = d.findChild<QLineEdit*>(QStringLiteral("txtEfectivo"));
                efectivo->setFocus();
                efectivo->selectAll();
                QTest::keyClicks(efectivo, QStringLiteral("100"));
                QTest::keyClick(efectivo, Qt::Key_Return);
                QTest::keyClick(efectivo, Qt::Key_Return, Qt::ControlModifier);
            });
            Tecla(Qt::Key_Return, Qt::ControlModifier);
            // A desk closed before Ctrl+Enter is refused before the cash is asked.
            EXPECT_EQ(cobro.Atendida(), !bRechazoAlInicio);
            return !pantalla->VentaAbierta();
        }
        case Tipo::PantallaFull: {
            // Ctrl+Enter, and a card voucher for the whole amount in "Caja
            // Voucher", accepted (Alt+A).
            prueba::RespuestaModal<FrmCajaVoucher> voucher([this](FrmCajaVoucher& d) {
                if (EnElDialogo())
                    DentroDelDialogo();
                d.AgregarTarjetaActual();
                QApplication::processEvents();
                d.cmdAceptar_Click();
            });
            full.Tecla(Qt::Key_Return, Qt::ControlModifier);
            // A desk closed before Ctrl+Enter is refused before the voucher opens.
            EXPECT_EQ(voucher.Atendida(), !bRechazoAlInicio);
            return full.w->Venta().gfax.Texto(0, kColCodigo).trimmed().isEmpty();
        }
        case Tipo::VentaFull: {
            VentaFull v = prueba::OperacionFull(kTipoEfectivo);
            prueba::LineaFull(v, 1, QStringLiteral("ENT ADULTO"), 2, 25.50, QStringLiteral("-"), 10);
            CalculaTotales(v);
            const auto supervisor = Supervisor();
            return RegistrarOperacionFull(v, nullptr).bGrabada;
        }
        case Tipo::Retiro: {
            if (!bRechazoAlInicio)
                prueba::Dialogos().ResponderSiNo(true);
            std::optional<RetiroCaja> retiro;
            AceptarRetiro(QStringLiteral("30.50"), retiro);
            return retiro.has_value();
        }
        case Tipo::Factura: {
            FacturaAnticipo f = prueba::FacturaDePrueba(c.indiceFactura, kIndiceSoles, {{4, 1, -10}});
            const auto supervisor = Supervisor();
            return RegistrarFactura(f, nullptr).estado == ResultadoFactura::Estado::Grabada;
        }
        case Tipo::Pago:
            return RegistrarPagoCuenta(pago, AccesoSupervisor{}).bGrabado;
        case Tipo::Nota: {
            const auto supervisor = Supervisor();
            AccesoSupervisor acceso;
            return RegistrarNotaConsumo(nota, acceso, nullptr).bGrabada;
        }
        case Tipo::Liquidacion: {
            AccesoSupervisor acceso;
            return RegistrarLiquidacion(liquidacion, acceso, nullptr).bGrabada;
        }
        case Tipo::Anulacion:
            return RegistrarAnulacion(*anulable, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*anulable)),
                                      ContextoActual(QStringLiteral("admin")))
                       .resultado
                   == ResultadoAnulacion::Anulada;
        }
        return false;
    }
};

TEST_P(GrabacionYConciliacion, NadaSeGrabaSinTurno)
{
    const CasoGrabacion& c = GetParam();
    Preparar([&] {
        if (c.tipo == Tipo::Pago)
            pago = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                     QLatin1String(c.formaPago), kMonedaSoles, QStringLiteral("20.00"),
                                     QDate::currentDate(), 3.742);
        if (c.tipo == Tipo::Pago && QLatin1String(c.formaPago) == kFormaTarjeta) {
            pago.cCodTarjeta = QStringLiteral("001");
            pago.dcbTarjeta = QStringLiteral("VISA");
        }
        // What the tabs load of the back office while it answers.
        if (c.tipo == Tipo::Nota) {
            nota = NotaSobre(fade);
            prueba::LineasNota(nota, {{4, 1, -10}});
            ASSERT_TRUE(ValidaNotaConsumo(nota) && RevisarMontoNota(nota));
            ASSERT_TRUE(NotaRequiereAutorizacion(nota));
        }
        if (c.tipo == Tipo::Liquidacion) {
            ASSERT_EQ(LiquidacionSobre(liquidacion, fade, QStringLiteral("005"), QStringLiteral("000001")), CargaLiquidacion::Hecha);
        }
    });
    if (c.tipo == Tipo::Anulacion) {
        // Sold without the back office, on the copy's turn (its connection
        // message: the turn stays open); the copy's sale, which the back office's
        // closing counted, loaded in the void window.
        const ResultadoVentaRapida r = Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 2, 5.20)});
        ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        CargaAnulacion carga = CargarParaAnular(venta, false);
        ASSERT_EQ(carga.estado, EstadoCarga::Cargada);
        anulable = std::move(carga.transaccion);
        prueba::Dialogos().Limpiar();
    }
    const QString antes = Local(kFilas);
    if (c.tipo == Tipo::PantallaRapida)
        TeclearVentaRapida();
    if (c.tipo == Tipo::PantallaFull)
        TeclearVentaFull();
    if (c.momento == Momento::Antes) {
        OficinaResponde();
        EsperarConciliacion();
        ASSERT_TRUE(Estado().psTurno.isEmpty());
        prueba::Dialogos().Limpiar();
    }
    if (EnElDialogo())
        prueba::Dialogos().AlMostrar([this](const prueba::DialogoRegistrado&) { DentroDelDialogo(); });

    const bool bGrabada = Grabar();
    prueba::Dialogos().AlMostrar({});
    EXPECT_EQ(bGrabada, c.bGraba) << prueba::Dialogos().Textos().join(u'|').toStdString();
    if (EnElDialogo())
        EXPECT_TRUE(bDialogoVisto) << "the recording showed a dialog";
    if (c.momento == Momento::Antes)
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCajaCerrada});
    else
        EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(kMensajeCajaCerrada));
    if (c.tipo == Tipo::Anulacion)
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});
    // The payment and the liquidation stop at the back office's connection
    // message, their data accepted.
    if ((c.tipo == Tipo::Pago || c.tipo == Tipo::Liquidacion) && c.momento != Momento::Antes)
        EXPECT_TRUE(prueba::Dialogos().Mensajes().value(0).startsWith(
            QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER.")))
            << prueba::Dialogos().Textos().join(u'|').toStdString();
    SinSentencias();
    if (!bGrabada)
        EXPECT_EQ(Local(kFilas), antes);

    // The back office answers after the recording, or the reconciliation held back
    // by it runs as soon as it ended.
    if (c.momento == Momento::Despues)
        OficinaResponde();
    if (SeVaEnElDialogo()) {
        // Held back by the recording, it runs at the next turn of the loop: on the
        // hung back office (unless the recording found it hung first) it is cut
        // within the statement bound; on the refusing one it finds no connection.
        // Either way it shows nothing and leaves the desk's turn as it was.
        const std::size_t mostrados = prueba::Dialogos().Registro().size();
        QElapsedTimer reloj;
        reloj.start();
        QCoreApplication::processEvents();
        EXPECT_LT(reloj.elapsed(), kEsperaSentenciaMs + kEsperaPrimeraRespuestaMs);
        EXPECT_EQ(prueba::Dialogos().Registro().size(), mostrados) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_FALSE(IdentidadConciliada());
        EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
        EXPECT_FALSE(ConciliacionPendiente());
        // The periodic check, once the recording is over, shows the notice it
        // held back (unless the recording's own end showed it): once.
        EXPECT_TRUE(QMetaObject::invokeMethod(revision, "timeout"));
        QCoreApplication::processEvents();
        EXPECT_EQ(prueba::Dialogos().Mensajes().filter(kAvisoEnEspera).size(), 1)
            << prueba::Dialogos().Textos().join(u'|').toStdString();
        // The back office answers again: the reconciliation runs then.
        Estado().pnFalloConciliacionMs = 0;
        OficinaResponde();
    }
    EsperarConciliacion();
    EXPECT_EQ(Local(kSinTurno), QStringLiteral("0"));
    // What was recorded on the copy's turn at the desk keeps it open (the next
    // closing counts it); with nothing recorded there (an advance document's rows
    // live on the back office) the desk is closed, as the back office's closing
    // left it.
    const QString turno = c.bTurnoAbierto ? QStringLiteral("01") : QString();
    EXPECT_EQ(Estado().psTurno, turno);
    EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), turno);
    if (c.bGraba)
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperTipo <> 0"
                                       " AND cTurnoCodi = '01'"))
                          .toInt()
                      + Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1"
                                             " AND cOperTipo <> 0 AND cTurnoCodi = '01'"))
                            .toInt(),
                  Local(kFilas).split(u'|')[0].toInt() + Local(kFilas).split(u'|')[1].toInt()
                      - antes.split(u'|')[0].toInt() - antes.split(u'|')[1].toInt())
            << "only what was recorded since the copy is open";
    if (c.tipo == Tipo::Anulacion)
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GrabacionYConciliacion,
    ::testing::Values(
        // Recorded without the back office: the quick sale (its connection message
        // is the dialog), the full screen's sale with a discount (the supervisor),
        // the cash withdrawal (its question).
        CasoGrabacion{"VentaRapidaAntes", Tipo::VentaRapida, Momento::Antes, false, false},
        CasoGrabacion{"VentaRapidaEnElDialogo", Tipo::VentaRapida, Momento::EnElDialogo, true, true},
        CasoGrabacion{"VentaRapidaDespues", Tipo::VentaRapida, Momento::Despues, true, true},
        // The quick screen's sale with change, keyed before the back office
        // answers: its cash dialog is part of its recording.
        CasoGrabacion{"PantallaRapidaAntes", Tipo::PantallaRapida, Momento::Antes, false, false},
        CasoGrabacion{"PantallaRapidaEnElDialogo", Tipo::PantallaRapida, Momento::EnElDialogo, true, true},
        CasoGrabacion{"PantallaRapidaDespues", Tipo::PantallaRapida, Momento::Despues, true, true},
        CasoGrabacion{"VentaFullAntes", Tipo::VentaFull, Momento::Antes, false, false},
        CasoGrabacion{"VentaFullEnElDialogo", Tipo::VentaFull, Momento::EnElDialogo, true, true},
        CasoGrabacion{"VentaFullDespues", Tipo::VentaFull, Momento::Despues, true, true},
        // The full screen's VOUCHER sale, keyed before the back office answers:
        // "Caja Voucher" is part of its recording.
        CasoGrabacion{"PantallaFullAntes", Tipo::PantallaFull, Momento::Antes, false, false},
        CasoGrabacion{"PantallaFullEnElDialogo", Tipo::PantallaFull, Momento::EnElDialogo, true, true},
        CasoGrabacion{"PantallaFullDespues", Tipo::PantallaFull, Momento::Despues, true, true},
        CasoGrabacion{"RetiroAntes", Tipo::Retiro, Momento::Antes, false, false},
        CasoGrabacion{"RetiroEnElDialogo", Tipo::Retiro, Momento::EnElDialogo, true, true},
        CasoGrabacion{"RetiroDespues", Tipo::Retiro, Momento::Despues, true, true},
        // Recorded on the back office too: the advance factura with a discount
        // (the supervisor: the back office answers before it is needed) and the
        // payment on account (its connection message: too late for it).
        CasoGrabacion{"FacturaAntes", Tipo::Factura, Momento::Antes, false, false},
        CasoGrabacion{"FacturaEnElDialogo", Tipo::Factura, Momento::EnElDialogo, true, false},
        CasoGrabacion{"FacturaDespues", Tipo::Factura, Momento::Despues, false, false},
        CasoGrabacion{"PagoAntes", Tipo::Pago, Momento::Antes, false, false},
        CasoGrabacion{"PagoEnElDialogo", Tipo::Pago, Momento::EnElDialogo, false, false},
        CasoGrabacion{"PagoDespues", Tipo::Pago, Momento::Despues, false, false},
        // The consumption note with a discount (the supervisor; it reads the back
        // office after), the liquidation (its connection message: too late for
        // it), and the void of a sale recorded since the start, which a copy put
        // back refuses until the desk reconciles (its message is the dialog; that
        // sale keeps the turn open, so no void is refused for a closed desk).
        CasoGrabacion{"NotaAntes", Tipo::Nota, Momento::Antes, false, false},
        CasoGrabacion{"NotaEnElDialogo", Tipo::Nota, Momento::EnElDialogo, true, true},
        CasoGrabacion{"NotaDespues", Tipo::Nota, Momento::Despues, false, false},
        CasoGrabacion{"LiquidacionAntes", Tipo::Liquidacion, Momento::Antes, false, false},
        CasoGrabacion{"LiquidacionEnElDialogo", Tipo::Liquidacion, Momento::EnElDialogo, false, false},
        CasoGrabacion{"LiquidacionDespues", Tipo::Liquidacion, Momento::Despues, false, false},
        CasoGrabacion{"AnulacionEnElDialogo", Tipo::Anulacion, Momento::EnElDialogo, false, true},
        CasoGrabacion{"AnulacionDespues", Tipo::Anulacion, Momento::Despues, false, true},
        // The back office answers while the recording's dialog is up and hangs
        // before it is answered: what the recording does after its dialog meets the
        // hung back office.
        CasoGrabacion{"VentaRapidaColgada", Tipo::VentaRapida, Momento::ColgadaEnElDialogo, true, true},
        CasoGrabacion{"PantallaRapidaColgada", Tipo::PantallaRapida, Momento::ColgadaEnElDialogo, true, true},
        CasoGrabacion{"VentaFullColgada", Tipo::VentaFull, Momento::ColgadaEnElDialogo, true, true},
        CasoGrabacion{"PantallaFullColgada", Tipo::PantallaFull, Momento::ColgadaEnElDialogo, true, true},
        CasoGrabacion{"RetiroColgada", Tipo::Retiro, Momento::ColgadaEnElDialogo, true, true},
        CasoGrabacion{"FacturaColgada", Tipo::Factura, Momento::ColgadaEnElDialogo, false, false},
        CasoGrabacion{"BoletaColgada", Tipo::Factura, Momento::ColgadaEnElDialogo, false, false, kIndiceBADE},
        CasoGrabacion{"PagoColgada", Tipo::Pago, Momento::ColgadaEnElDialogo, false, false},
        CasoGrabacion{"PagoTarjetaColgada", Tipo::Pago, Momento::ColgadaEnElDialogo, false, false, kIndiceFADE, "02"},
        CasoGrabacion{"NotaColgada", Tipo::Nota, Momento::ColgadaEnElDialogo, false, false},
        CasoGrabacion{"LiquidacionColgada", Tipo::Liquidacion, Momento::ColgadaEnElDialogo, false, false},
        CasoGrabacion{"AnulacionColgada", Tipo::Anulacion, Momento::ColgadaEnElDialogo, false, true},
        // The same, the back office refusing every connection instead.
        CasoGrabacion{"VentaRapidaCortada", Tipo::VentaRapida, Momento::CortadaEnElDialogo, true, true},
        CasoGrabacion{"PantallaRapidaCortada", Tipo::PantallaRapida, Momento::CortadaEnElDialogo, true, true},
        CasoGrabacion{"VentaFullCortada", Tipo::VentaFull, Momento::CortadaEnElDialogo, true, true},
        CasoGrabacion{"PantallaFullCortada", Tipo::PantallaFull, Momento::CortadaEnElDialogo, true, true},
        CasoGrabacion{"RetiroCortada", Tipo::Retiro, Momento::CortadaEnElDialogo, true, true},
        CasoGrabacion{"FacturaCortada", Tipo::Factura, Momento::CortadaEnElDialogo, false, false},
        CasoGrabacion{"BoletaCortada", Tipo::Factura, Momento::CortadaEnElDialogo, false, false, kIndiceBADE},
        CasoGrabacion{"PagoCortada", Tipo::Pago, Momento::CortadaEnElDialogo, false, false},
        CasoGrabacion{"PagoTarjetaCortada", Tipo::Pago, Momento::CortadaEnElDialogo, false, false, kIndiceFADE, "02"},
        CasoGrabacion{"NotaCortada", Tipo::Nota, Momento::CortadaEnElDialogo, false, false},
        CasoGrabacion{"LiquidacionCortada", Tipo::Liquidacion, Momento::CortadaEnElDialogo, false, false},
        CasoGrabacion{"AnulacionCortada", Tipo::Anulacion, Momento::CortadaEnElDialogo, false, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- the void of a sale that closing closed

// The void window loads the copy's sale while the desk is offline; the back office
// answers and the reconciliation closes that sale's period. "Anular" says the sale
// is closed (it is in a Z of the back office, live): before the supervisor is
// asked, and again if the back office answered while the supervisor was being
// asked. Nothing is written; it is never called voided.
TEST_F(CopiaConTurnoCerrado, LaAnulacionDeUnaVentaQueCerroElCierreLoDice)
{
    Preparar();
    const CargaAnulacion carga = CargarParaAnular(venta, false);
    ASSERT_EQ(carga.estado, EstadoCarga::Cargada);
    const TransaccionCargada& t = *carga.transaccion;
    const PartesVistaAnulacion partes = ArmarVistaAnulacion(*DatosVistaDeTransaccion(t));
    const ContextoAnulacion contexto = ContextoActual(QStringLiteral("admin"));
    const QString antes = Local(kFilas);

    OficinaResponde();
    EsperarConciliacion();
    ASSERT_TRUE(Estado().psTurno.isEmpty());
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnulacionRechazadaDeAntemano(t));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoExisteOCerrada});

    prueba::Dialogos().Limpiar();
    const AnulacionHecha h = RegistrarAnulacion(t, partes, contexto);
    EXPECT_EQ(h.resultado, ResultadoAnulacion::Detenida);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoExisteOCerrada});
    EXPECT_EQ(Local(kFilas), antes);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1")), QStringLiteral("0"));
}

// ---- the void of the copy's sale before the desk reconciles

// The supervisor "admin" authorises what is asked while it lives.
class SupervisorAdmin {
public:
    SupervisorAdmin()
        : respuesta_([](frmAutorizarOperacion& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
            d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        })
    {
    }
    bool Visto() const { return respuesta_.Atendida(); }

private:
    prueba::RespuestaModal<frmAutorizarOperacion> respuesta_;
};

// What a void writes: its rows, the void flag, the printouts and the works it owes.
const QString kRastroAnulacion = QStringLiteral(
    "SELECT (SELECT count(*) FROM Operacion) || '|' || (SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1) || '|'"
    " || (SELECT count(*) FROM TicketPendiente) || '|' || (SELECT count(*) FROM TrabajoPendiente)");

// The void window, on the desk put back and started without the back office, holds
// the copy's sale, which the back office's closing counted in its Z. Until the desk
// reconciles, nothing here tells it so: "Anular" refuses the void with its message
// before the supervisor is asked, and so does the recording itself, writing
// nothing. Once the desk has reconciled, the window says the sale is closed.
TEST_F(CopiaConTurnoCerrado, LaAnulacionDeUnaVentaDeLaCopiaEsperaALaConciliacion)
{
    Preparar();
    ASSERT_TRUE(CopiaRepuestaNotada());
    frmAnulaTransaccion w;
    w.show();
    // The cashier keys the sale's document.
    for (const auto& [caja, columna] : {std::pair{"txtSerie", "cDocSerie"}, std::pair{"txtNumero", "cDocCodigo"}}) {
        auto* texto = w.findChild<QLineEdit*>(QLatin1String(caja));
        texto->clear();
        QTest::keyClicks(texto, Local(QStringLiteral("SELECT %1 FROM Operacion WHERE cOperCode = %2 LIMIT 1")
                                          .arg(QLatin1String(columna))
                                          .arg(venta)));
    }
    QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("txtNumero")), Qt::Key_Return);
    ASSERT_TRUE(w.Transaccion().has_value()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    ASSERT_EQ(w.Transaccion()->cOperCode, venta);
    auto* anular = w.findChild<QPushButton*>(QStringLiteral("cmdAnular"));
    const QString antes = Local(kRastroAnulacion);
    const qsizetype impresos = salida.Trabajos(QStringLiteral("spool")).size();
    prueba::Dialogos().Limpiar();
    {
        SupervisorAdmin supervisor;
        QTest::mouseClick(anular, Qt::LeftButton);
        EXPECT_FALSE(supervisor.Visto());
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});
    EXPECT_TRUE(anular->isEnabled()) << "it may be tried again";
    prueba::Dialogos().Limpiar();
    const AnulacionHecha h = RegistrarAnulacion(*w.Transaccion(), w.Partes(), ContextoActual(QStringLiteral("admin")));
    EXPECT_EQ(h.resultado, ResultadoAnulacion::Rechazada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});
    EXPECT_EQ(Local(kRastroAnulacion), antes);
    EXPECT_EQ(salida.Trabajos(QStringLiteral("spool")).size(), impresos) << "no void printout";

    OficinaResponde();
    EsperarConciliacion();
    prueba::Dialogos().Limpiar();
    {
        SupervisorAdmin supervisor;
        QTest::mouseClick(anular, Qt::LeftButton);
        EXPECT_FALSE(supervisor.Visto());
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNoExisteOCerrada});
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1")), QStringLiteral("0"));
}

// A copy put back whose sale no closing of the back office holds (the desk sold
// on after the copy, and its ticket says the file is older): the void waits the
// same while the desk has not reconciled; once it has, the sale is voided as any
// sale of the open period.
TEST_F(CopiaConTurnoCerrado, UnaVentaDeLaCopiaSeAnulaTrasLaConciliacion)
{
    Preparar({}, false);
    ASSERT_TRUE(CopiaRepuestaNotada());
    const CargaAnulacion carga = CargarParaAnular(venta, false);
    ASSERT_EQ(carga.estado, EstadoCarga::Cargada);
    const TransaccionCargada& t = *carga.transaccion;
    const PartesVistaAnulacion partes = ArmarVistaAnulacion(*DatosVistaDeTransaccion(t));
    EXPECT_TRUE(AnulacionRechazadaDeAntemano(t));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});

    OficinaResponde();
    EsperarConciliacion();
    EXPECT_FALSE(CopiaRepuestaNotada());
    ASSERT_EQ(Estado().psTurno, QStringLiteral("01"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(AnulacionRechazadaDeAntemano(t));
    const AnulacionHecha h = RegistrarAnulacion(t, partes, ContextoActual(QStringLiteral("admin")));
    EXPECT_EQ(h.resultado, ResultadoAnulacion::Anulada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND cOperFlagAnula = 0").arg(venta)),
              QStringLiteral("0"));
    EXPECT_NE(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCodeAnula = %1").arg(venta)),
              QStringLiteral("0"));
}

// ---- the quick screen left open on the desk the reconciliation closes

// The quick screen is open, nothing keyed, when the back office answers and the
// reconciliation closes the desk: the first product key says the desk is closed
// and opens no sale.
TEST_F(CopiaConTurnoCerrado, LaPrimeraTeclaDeUnaVentaDiceQueLaCajaEstaCerrada)
{
    Preparar();
    frmCajaRegistradora pantalla;
    pantalla.show();
    QApplication::setActiveWindow(&pantalla);
    OficinaResponde();
    EsperarConciliacion();
    ASSERT_TRUE(Estado().psTurno.isEmpty());
    prueba::Dialogos().Limpiar();
    const QString antes = Local(kFilas);
    QTest::keyClick(prueba::DestinoTecla(&pantalla), Qt::Key_F1);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCajaCerrada});
    EXPECT_FALSE(pantalla.VentaAbierta());
    EXPECT_TRUE(pantalla.Lineas().empty());
    EXPECT_EQ(Local(kFilas), antes);
}

// ---- "Reporte Z" on a desk the reconciliation has just closed

// The back office answers and the reconciliation leaves the desk closed, as the
// back office's closing left it: in the background before "Reporte Z" is chosen,
// or at the closing's own gate - a try that failed a moment ago kept the watcher's
// from running, or the back office came back a moment ago and its watcher has not
// looked again (the closing asks it then, and does not say it waits for the back
// office). "Reporte Z" says the desk is closed before it asks anything (no
// question, no supervisor) and stores nothing.
enum class MomentoZ { EnSegundoPlano, TrasUnFallo, RecienVuelta };

class ReporteZTrasLaConciliacion : public CopiaConTurnoCerrado, public ::testing::WithParamInterface<MomentoZ> {};

TEST_P(ReporteZTrasLaConciliacion, DiceQueLaCajaEstaCerradaAntesDePreguntar)
{
    Preparar();
    switch (GetParam()) {
    case MomentoZ::EnSegundoPlano:
        OficinaResponde();
        EsperarConciliacion();
        break;
    case MomentoZ::TrasUnFallo:
        // A try that failed a moment ago keeps the watcher's from running.
        Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
        OficinaResponde();
        QCoreApplication::processEvents();
        ASSERT_FALSE(IdentidadConciliada());
        Estado().pnFalloConciliacionMs = 0;
        break;
    case MomentoZ::RecienVuelta:
        proxy->Reenviar();
        ASSERT_NE(AlcanceSinEsperar(Servidor::Logistica), Alcance::Disponible);
        break;
    }
    prueba::Dialogos().Limpiar();
    prueba::PrincipalPrueba principal;
    bool bAutorizacion = false;
    CerrarCaja(principal, [&] { return bAutorizacion = true; });
    EXPECT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(prueba::Dialogos().Registro()[0].tipo, prueba::DialogoRegistrado::Tipo::Mensaje);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeCajaCerrada);
    EXPECT_FALSE(bAutorizacion);
    EXPECT_FALSE(CierreEnCurso(LeerPasoCierre()));
}

INSTANTIATE_TEST_SUITE_P(Momentos, ReporteZTrasLaConciliacion,
                         ::testing::Values(MomentoZ::EnSegundoPlano, MomentoZ::TrasUnFallo, MomentoZ::RecienVuelta),
                         [](const auto& info) {
                             switch (info.param) {
                             case MomentoZ::EnSegundoPlano: return std::string("EnSegundoPlano");
                             case MomentoZ::TrasUnFallo: return std::string("EnSuPropiaPuerta");
                             case MomentoZ::RecienVuelta: return std::string("RecienVuelta");
                             }
                             return std::string();
                         });

// ---- a turn recorded on before the reconciliation could run

// The back office answers, but a reconciliation that failed a moment before makes
// the next ones wait: the cashier records a payment on account on the copy's turn
// (written on the back office at once). When the reconciliation then runs, that
// turn is the cashier's: it stays open, with the payment in it for the next
// closing - the back office holding the payment does not make it the copy's.
TEST_F(CopiaConTurnoCerrado, UnTurnoConUnPagoDesdeElArranqueSigueAbierto)
{
    EntradaPago pago;
    Preparar([&] {
        pago = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                 kMonedaSoles, QStringLiteral("20.00"), QDate::currentDate(), 3.742);
    });
    Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
    OficinaResponde();
    QCoreApplication::processEvents();
    ASSERT_FALSE(IdentidadConciliada());
    const ResultadoPagoCuenta r = RegistrarPagoCuenta(pago, AccesoSupervisor{});
    ASSERT_TRUE(r.bGrabado && !r.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();

    Estado().pnFalloConciliacionMs = 0;
    EXPECT_TRUE(Conciliar(Entrada::SegundoPlano)) << UltimoFalloConciliacion().toStdString();
    EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("01"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cOperFlagAbierto || '|' || cTurnoCodi FROM OperacionParalela WHERE cOperCode = %1")
                        .arg(r.nOperCode)),
              QStringLiteral("1|01"));
    EXPECT_FALSE(prueba::LogDelDia().contains(QStringLiteral("ya lo cerró el cierre del servidor")));
}

// ---- every recording takes its turn inside its own transaction

// The desk's file holds the desk closed while the program still holds its turn
// open (whatever closed it - the rule keeps the reconciliation out of a recording,
// and this is the recording's own last check): each kind refuses inside its
// transaction, with the closed desk's message, and writes nothing.
TEST_F(CopiaConTurnoCerrado, CadaGrabacionTomaSuTurnoEnSuTransaccion)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const ResultadoVentaRapida vendida = Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    ASSERT_TRUE(vendida.bGrabada);
    const EntradaPago entradaPago =
        prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo, kMonedaSoles,
                          QStringLiteral("20.00"), QDate::currentDate(), 3.742);
    const CargaAnulacion carga = CargarParaAnular(vendida.nOperCode, false);
    ASSERT_EQ(carga.estado, EstadoCarga::Cargada);

    const std::vector<std::pair<const char*, std::function<bool()>>> grabaciones{
        {"quick sale", [&] { return Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)}).bGrabada; }},
        {"full-screen sale",
         [&] {
             VentaFull v = prueba::OperacionFull(kTipoEfectivo);
             prueba::LineaFull(v, 16, QStringLiteral("CAFE"), 3, 5.20);
             CalculaTotales(v);
             return RegistrarOperacionFull(v, nullptr).bGrabada;
         }},
        {"consumption note", [&] { return Nota(fade, {{4, 1}}).bGrabada; }},
        {"advance factura",
         [&] {
             FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 1}});
             return RegistrarFactura(f, nullptr).estado == ResultadoFactura::Estado::Grabada;
         }},
        {"payment on account", [&] { return RegistrarPagoCuenta(entradaPago, AccesoSupervisor{}).bGrabado; }},
        {"cash withdrawal", [&] { return GrabarRetiro(30.50, FechaRetiro()).has_value(); }},
        {"void of a sale",
         [&] {
             return RegistrarAnulacion(*carga.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*carga.transaccion)),
                                       ContextoActual(QStringLiteral("admin")))
                        .resultado
                    == ResultadoAnulacion::Anulada;
         }},
    };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = ''"));
    ASSERT_EQ(Estado().psTurno, QStringLiteral("01"));
    const QString antes = Local(kFilas);
    const QString pagos = pg.Valor(QStringLiteral("SELECT count(*) FROM pagos"));
    for (const auto& [que, grabar] : grabaciones) {
        SCOPED_TRACE(que);
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(grabar());
        // The closed desk's message, once (besides the customer database's, and what
        // the window says of a document left on screen).
        EXPECT_EQ(prueba::Dialogos().Mensajes().count(kMensajeCajaCerrada), 1) << prueba::Dialogos().Textos().join(u'|').toStdString();
        SinSentencias();
        EXPECT_EQ(Local(kFilas), antes);
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM pagos")), pagos);
    }
}

} // namespace
