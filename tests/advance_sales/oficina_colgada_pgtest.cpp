// The advance sales while the back office hangs: its host stops answering with
// the connections open (the proxy holds them) before or in the middle of each
// recording, each void, each picker, the current accounts and the work owed at
// start-up; or another session keeps a lock the statement needs. Each returns
// within the statement bound, having written nothing half.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/cuenta_corriente.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "core/servidores.h"
#include "support/proxy_tcp.h"
#include "support/retencion_prueba.h"
#include "support/sesion_prueba.h"

using namespace teskpos;

namespace {

class OficinaColgada : public prueba::MesaVentaFutura {
protected:
    std::unique_ptr<prueba::ProxyTcp> proxy;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        proxy = std::make_unique<prueba::ProxyTcp>(prueba::PuertoServidor());
        Estado().psCnnLogistica = proxy->Cadena(pg.nombre);
        RegistrarTrabajoLiquidacionVentaFutura();
    }
    void TearDown() override
    {
        prueba::QuitarRetencion();
        if (proxy)
            proxy->Reenviar();
        prueba::MesaVentaFutura::TearDown();
        proxy.reset();
    }

    // The back office answers again, and the desk knows it.
    void OficinaDeVuelta()
    {
        proxy->Reenviar();
        QElapsedTimer reloj;
        reloj.start();
        while (AlcanceServidor(Servidor::Logistica) != Alcance::Disponible && reloj.elapsed() < 20000) {
            RevisarServidor(Servidor::Logistica);
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        ASSERT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Disponible);
    }

    // Runs `llamar` with the back office hanging from the point named (before the
    // call when `tras` is empty): the time it took.
    qint64 Colgada(const QString& tras, const std::function<void()>& llamar)
    {
        if (tras.isEmpty())
            proxy->Retener();
        else
            EXPECT_TRUE(prueba::RetenerTras(*proxy, tras));
        prueba::Liberador liberador([this] { proxy->Reenviar(); });
        QElapsedTimer reloj;
        reloj.start();
        llamar();
        const qint64 ms = reloj.elapsed();
        prueba::QuitarRetencion();
        return ms;
    }

    QString Filas(const QString& tabla) { return Local(QStringLiteral("SELECT count(*) FROM ") + tabla); }
};

// The number stored: its counter's row changed, or made by its kind's first document.
const QString kTrasNumerar = QStringLiteral("AFTER UPDATE ON main.Config_Documento|AFTER INSERT ON main.Config_Documento");

// One operation to run while the back office hangs.
struct Caso {
    const char* que;
    QString tras; // where the back office starts to hang ("" before the call)
    std::function<std::function<void()>()> preparar; // returns the call
};

class OperacionesColgadas : public OficinaColgada {
protected:
    qint64 fade = 0;
    QString operaciones;
    QString contadores;

    QString Contadores() { return Local(QStringLiteral("SELECT group_concat(cTipoDoc || ':' || nDocCodigo) FROM Config_Documento")); }

    // A FADE with a note and a BADE with a payment, issued while the back office
    // answers.
    void SetUp() override
    {
        OficinaColgada::SetUp();
        fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        Documento(kIndiceBADE, {{2, 4}});
        ASSERT_TRUE(Nota(fade, {{17, 2}}).bGrabada);
        PagoACuenta(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), 20);
        operaciones = Filas(QStringLiteral("OperacionParalela"));
        contadores = Contadores();
    }

    // Each case returns within the bound, tells the cashier, and leaves the desk's
    // rows and the back office's documents as they were.
    void Comprobar(const std::vector<Caso>& casos)
    {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.que);
            OficinaDeVuelta();
            const std::function<void()> llamar = c.preparar();
            prueba::Dialogos().Limpiar();
            const qint64 ms = Colgada(c.tras, llamar);
            EXPECT_LT(ms, prueba::CotaEsperaServidorMs());
            EXPECT_FALSE(prueba::Dialogos().Mensajes().isEmpty()) << "the cashier is told";
            EXPECT_EQ(Filas(QStringLiteral("OperacionParalela")), operaciones);
            EXPECT_EQ(Contadores(), contadores);
            EXPECT_EQ(Filas(QStringLiteral("TrabajoPendiente")), QStringLiteral("0"));
        }
        OficinaDeVuelta();
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01 WHERE FechaAnulacion IS NULL AND bLiquidado = 0")),
                  QStringLiteral("2"));
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM pagos WHERE FechaAnulacion IS NULL")), QStringLiteral("1"));
    }
};

// Each recording, with the back office hanging in its middle (right after the desk
// numbered the document, both transactions open) or, for a note, before it.
TEST_F(OperacionesColgadas, CadaGrabacionVuelveDentroDelLimite)
{
    Comprobar({
        {"an advance factura", kTrasNumerar,
         [] {
             auto f = std::make_shared<FacturaAnticipo>(prueba::FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{1, 4}}));
             return [f] { EXPECT_EQ(RegistrarFactura(*f, nullptr).estado, ResultadoFactura::Estado::NoGrabada); };
         }},
        {"a payment on account", kTrasNumerar,
         [] {
             const EntradaPago e = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                                     kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00"));
             return [e] { EXPECT_FALSE(RegistrarPagoCuenta(e, AccesoSupervisor{}).bGrabado); };
         }},
        {"a consumption note", {},
         [this] {
             auto n = std::make_shared<NotaConsumo>(NotaSobre(fade));
             prueba::LineasNota(*n, {{17, 1}});
             return [n] {
                 AccesoSupervisor acceso;
                 EXPECT_FALSE(RegistrarNotaConsumo(*n, acceso, nullptr).bGrabada);
             };
         }},
        {"a liquidation", kTrasNumerar,
         [this] {
             auto l = std::make_shared<Liquidacion>();
             l->cboTipoDocumento3 = 0;
             l->txtTXL[0] = QString::number(fade);
             EXPECT_EQ(CmdAdd_Click(*l), CargaLiquidacion::Hecha);
             return [l] {
                 AccesoSupervisor acceso;
                 EXPECT_FALSE(RegistrarLiquidacion(*l, acceso, nullptr).bGrabada);
             };
         }},
    });
}

// Each void of the current-account dialog, the back office hanging once it is
// loaded.
TEST_F(OperacionesColgadas, CadaAnulacionVuelveDentroDelLimite)
{
    const auto anular = [](int iTipo, const QString& serie) {
        return [iTipo, serie] {
            const CargaCtaCte c = CargarDocumentoCtaCte(iTipo, serie, QStringLiteral("1"));
            EXPECT_TRUE(c.documento.has_value());
            return std::function<void()>([d = c.documento.value_or(DocumentoCtaCte{})] {
                EXPECT_FALSE(AnularDocumentoCtaCte(d, ContextoActual(QStringLiteral("supervisora"))).bAnulado);
            });
        };
    };
    Comprobar({
        {"the void of an advance document", {}, anular(kAnulaFADE, QStringLiteral("005"))},
        {"the void of a payment", {}, anular(kAnulaPago, QStringLiteral("PA5"))},
    });
}

// Each picker, the payments tab's document and the current accounts.
TEST_F(OperacionesColgadas, CadaLecturaVuelveDentroDelLimite)
{
    const auto lista = [](Pendientes tipo) {
        return [tipo] { return std::function<void()>([tipo] { EXPECT_FALSE(LeerPendientes(tipo, QStringLiteral("01"))); }); };
    };
    Comprobar({
        {"the payments' picker", {}, lista(Pendientes::Pago)},
        {"the notes' picker", {}, lista(Pendientes::NotaConsumo)},
        {"the liquidations' picker", {}, lista(Pendientes::Liquidacion)},
        {"a document on the payments tab", {},
         [] {
             return [] {
                 EXPECT_FALSE(CargarPagos_DesdeLiq(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001")));
             };
         }},
        {"the current accounts", {}, [] { return [] { EXPECT_FALSE(LeerCuentasCorrientes()); }; }},
    });
}

// The work a payment owes the back office, tried at start-up while the back office
// hangs (its host held) or while another session holds `pagos` locked: start-up
// goes on within the bound, and the work stays owed, done once the back office
// answers again.
TEST_F(OficinaColgada, ElTrabajoPendienteAlIniciarNoDetieneElArranque)
{
    Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central no confirma'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION falla()"));
    const ResultadoPagoCuenta pago = RegistrarPagoCuenta(
        prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo, kMonedaSoles,
                          QStringLiteral("50.00")),
        AccesoSupervisor{});
    ASSERT_TRUE(pago.bGrabado && pago.bOficinaPendiente);
    pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON pagos"));

    // The host hangs.
    OficinaDeVuelta();
    ResumenTrabajos resumen;
    qint64 ms = Colgada({}, [&] { resumen = CompletarTrabajosPendientes(); });
    EXPECT_LT(ms, prueba::CotaEsperaServidorMs());
    EXPECT_EQ(resumen.pendientes, 1);

    // Another session keeps the payments locked.
    OficinaDeVuelta();
    {
        prueba::SesionPg bloqueo(pg.nombre,
                                 {QStringLiteral("BEGIN"), QStringLiteral("LOCK TABLE pagos IN ACCESS EXCLUSIVE MODE")},
                                 {QStringLiteral("ROLLBACK")});
        ASSERT_TRUE(bloqueo.Lista());
        QElapsedTimer reloj;
        reloj.start();
        resumen = CompletarTrabajosPendientes();
        ms = reloj.elapsed();
    }
    EXPECT_LT(ms, prueba::CotaEsperaServidorMs());
    EXPECT_EQ(resumen.pendientes, 1);

    OficinaDeVuelta();
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("1"));
}

// Another desk's payment of the same number sits in a transaction that never ends
// (its host hung mid-recording): this desk's payment waits for it at most the
// bound, and nothing of it remains.
TEST_F(OficinaColgada, UnPagoQueEsperaAOtraCajaColgada)
{
    // Both desks pay in a series the park gave them: desk 07 holds its PA1-000001.
    SerieDelParque(QStringLiteral("12"), QStringLiteral("PA1"));
    Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const EntradaPago e = prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"),
                                            kFormaEfectivo, kMonedaSoles, QStringLiteral("50.00"));
    prueba::Dialogos().Limpiar();
    qint64 ms = 0;
    {
        prueba::SesionPg otraCaja(
            pg.nombre,
            {QStringLiteral("BEGIN"),
             QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago,"
                            " FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES ('PA1', '000001', '01',"
                            " '005', '000001', 1, '01', '2026-12-10', 30, 'N', 3.742, '07', 4)")},
            {QStringLiteral("ROLLBACK")});
        ASSERT_TRUE(otraCaja.Lista());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(RegistrarPagoCuenta(e, AccesoSupervisor{}).bGrabado);
        ms = reloj.elapsed();
    }
    EXPECT_LT(ms, prueba::CotaEsperaServidorMs());
    EXPECT_FALSE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("OperacionParalela")), QStringLiteral("0"));
    EXPECT_EQ(Filas(QStringLiteral("TrabajoPendiente")), QStringLiteral("0"));
    OficinaDeVuelta();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM pagos")), QStringLiteral("0"));
}

} // namespace
