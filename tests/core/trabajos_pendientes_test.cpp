// Work owed after a commit: recorded with the recording, done once, kept while it
// cannot be done, reported while it is owed.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_local.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QString kTipo = QStringLiteral("PRUEBA");

class TrabajosPendientes_ : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    QStringList hechos; // keys of the works the registered work was run for

    void TearDown() override
    {
        IniciarRevisionPeriodica(0);
        EstablecerVentanaSesion({});
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
    }

    // Registers kTipo; `respuesta` says how each run ends.
    void Registrar(std::function<EjecucionTrabajo(const TrabajoPendiente&)> respuesta = {},
                   std::optional<Servidor> servidor = std::nullopt)
    {
        RegistrarEjecutorTrabajo(kTipo, servidor, QStringLiteral("devolución de prueba"),
                                 [this, respuesta](const TrabajoPendiente& t) {
                                     hechos << t.cClave;
                                     return respuesta ? respuesta(t) : EjecucionTrabajo{ResultadoTrabajo::Hecho, {}};
                                 });
    }

    // Records a work in a local transaction of its own, as a recording does.
    bool Grabar(const QString& clave, const QJsonObject& datos = {}, bool confirmar = true)
    {
        TransaccionLocal tx;
        if (!tx.Iniciar() || !RegistrarTrabajoPendiente(kTipo, clave, datos))
            return false;
        return confirmar ? tx.Confirmar() : true;
    }
};

TEST_F(TrabajosPendientes_, SeGuardaConLaGrabacionYSeDeshaceConElla)
{
    ASSERT_TRUE(Grabar(QStringLiteral("01-7"), {{QStringLiteral("puntos"), 5}}, false));
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << "rolled back with the recording";

    ASSERT_TRUE(Grabar(QStringLiteral("01-8"), {{QStringLiteral("puntos"), 12}}));
    const QList<TrabajoPendiente> lista = TrabajosPendientes(kTipo);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].cClave, QStringLiteral("01-8"));
    EXPECT_EQ(lista[0].datos.value(QStringLiteral("puntos")).toInt(), 12);
    EXPECT_EQ(lista[0].nIntentos, 0);
}

TEST_F(TrabajosPendientes_, ElMismoTrabajoNoSeDebeDosVeces)
{
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    EXPECT_FALSE(Grabar(QStringLiteral("01-8"))) << "the recording that owes it again must roll back";
    EXPECT_EQ(TrabajosPendientes().size(), 1);
}

TEST_F(TrabajosPendientes_, SeHaceUnaSolaVezEnOrdenDeGrabacion)
{
    Registrar();
    ASSERT_TRUE(Grabar(QStringLiteral("01-9")));
    ASSERT_TRUE(Grabar(QStringLiteral("01-10")));
    ASSERT_TRUE(Grabar(QStringLiteral("01-2")));

    const ResumenTrabajos r = CompletarTrabajosPendientes();
    EXPECT_EQ(r.hechos, 3);
    EXPECT_EQ(r.pendientes, 0);
    EXPECT_EQ(hechos, (QStringList{QStringLiteral("01-9"), QStringLiteral("01-10"), QStringLiteral("01-2")}));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());

    CompletarTrabajosPendientes();
    EXPECT_EQ(CompletarTrabajoPendiente(kTipo, QStringLiteral("01-9")).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(hechos.size(), 3) << "nothing is done twice";
}

TEST_F(TrabajosPendientes_, UnTrabajoRechazadoQuedaConSuMotivoYSeReintenta)
{
    bool rechazar = true;
    Registrar([&](const TrabajoPendiente&) {
        return rechazar ? EjecucionTrabajo{ResultadoTrabajo::Fallido, QStringLiteral("la tarjeta no existe")}
                        : EjecucionTrabajo{ResultadoTrabajo::Hecho, {}};
    });
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));

    EXPECT_EQ(CompletarTrabajoPendiente(kTipo, QStringLiteral("01-8")).resultado, ResultadoTrabajo::Fallido);
    const ResumenTrabajos r = CompletarTrabajosPendientes();
    EXPECT_EQ(r.pendientes, 1);
    EXPECT_EQ(r.fallidos, 1);
    const auto t = BuscarTrabajoPendiente(kTipo, QStringLiteral("01-8")).trabajo;
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->nIntentos, 2);
    EXPECT_EQ(t->sUltimoError, QStringLiteral("la tarjeta no existe"));
    const QStringList avisos = DescribirTrabajosPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("devolución de prueba (01-8), desde "))) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].endsWith(QStringLiteral(": la tarjeta no existe")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << "the work itself shows nothing";

    rechazar = false;
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
}

TEST_F(TrabajosPendientes_, SinSuServidorNoSeIntentaYQuedaDebido)
{
    Estado().psCnnCliente = prueba::CadenaServidorCaido();
    Registrar({}, Servidor::Cliente);
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));

    const ResumenTrabajos r = CompletarTrabajosPendientes();
    EXPECT_EQ(r.hechos, 0);
    EXPECT_EQ(r.pendientes, 1);
    EXPECT_EQ(r.fallidos, 0);
    EXPECT_TRUE(hechos.isEmpty()) << "the work never ran without its server";
    const auto t = BuscarTrabajoPendiente(kTipo, QStringLiteral("01-8")).trabajo;
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->nIntentos, 0) << "an unreachable server is not a failed attempt";
}

TEST_F(TrabajosPendientes_, NoSeMeteEnLaTransaccionDeOtraGrabacion)
{
    Registrar();
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    {
        TransaccionLocal otra;
        ASSERT_TRUE(otra.Iniciar());
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
        EXPECT_TRUE(hechos.isEmpty());
    } // rolled back: had the work joined it, its delete would be undone too
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
}

TEST_F(TrabajosPendientes_, UnTipoSinTrabajoRegistradoSeConserva)
{
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    EXPECT_EQ(CompletarTrabajosPendientes().pendientes, 1);
    EXPECT_EQ(TrabajosPendientes().size(), 1);
    EXPECT_EQ(DescribirTrabajosPendientes().value(0).left(13), QStringLiteral("PRUEBA (01-8)"));
}

TEST_F(TrabajosPendientes_, MientrasElProgramaCorreSeReintentaSolo)
{
    bool rechazar = true;
    Registrar([&](const TrabajoPendiente&) {
        return rechazar ? EjecucionTrabajo{ResultadoTrabajo::Reintentar, QStringLiteral("servidor caído")}
                        : EjecucionTrabajo{ResultadoTrabajo::Hecho, {}};
    });
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    IniciarRevisionPeriodica(20);
    QElapsedTimer reloj;
    reloj.start();
    while (hechos.isEmpty() && reloj.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(hechos.isEmpty()) << "tried while the program runs";
    EXPECT_EQ(TrabajosPendientes().size(), 1);

    rechazar = false;
    while (!TrabajosPendientes().isEmpty() && reloj.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    const int veces = hechos.size();
    reloj.restart();
    while (reloj.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(hechos.size(), veces) << "nothing owed: nothing run";
}

// A work done with something to tell: its notice is kept with the removal of the
// work (a notice that cannot be kept leaves the work owed, to be done and told
// again), and shown once - by the periodic check while no window waits on the
// cashier.
TEST_F(TrabajosPendientes_, UnTrabajoHechoConAvisoLoDiceUnaVez)
{
    const QString aviso = QStringLiteral("El documento BADE 005-000001 quedó registrado como BADE 005-000002.");
    Registrar([&](const TrabajoPendiente&) {
        EjecucionTrabajo r{ResultadoTrabajo::Hecho, {}};
        r.aviso = aviso;
        return r;
    });
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    // A logged-in session's main window is up.
    QWidget principal;
    principal.show();
    EstablecerVentanaSesion([&] { return &principal; });

    carpeta.Ejecutar(QStringLiteral("ALTER TABLE AvisoTrabajo RENAME TO guardada"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(TrabajosPendientes().size(), 1) << "the notice could not be kept: still owed";
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO AvisoTrabajo"));
    EXPECT_TRUE(AvisosTrabajos().isEmpty());

    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(AvisosTrabajos(), QStringList{aviso});
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << "a work owed shows nothing itself";

    IniciarRevisionPeriodica(20);
    QElapsedTimer reloj;
    reloj.start();
    while (prueba::Dialogos().Mensajes().isEmpty() && reloj.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAvisosTrabajos + QStringLiteral("\n- ") + aviso});
    EXPECT_TRUE(AvisosTrabajos().isEmpty());
    IniciarRevisionPeriodica(0);
    AvisarTrabajosPendientes();
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1) << "told once";
}

// The supervisor's notices wait for a logged-in session's main window: never shown
// over the login window (not modal: a key of the password would dismiss them
// unread), nor while a turn change has hidden the main window; shown there once,
// and forgotten only once the message is closed.
TEST_F(TrabajosPendientes_, UnAvisoEsperaLaVentanaPrincipalDeUnaSesion)
{
    const QString aviso = QStringLiteral("Las facturas de la caja se numeran desde ahora en la serie 003, desde el 000001.");
    const QString deCaja = QStringLiteral("La caja aún no pudo poner al día su numeración con el servidor central.");
    ASSERT_TRUE(RegistrarAvisoTrabajo(aviso));
    AvisoCaja(QStringLiteral("conciliacion"), deCaja);
    const QString texto = kMensajeAvisosTrabajos + QStringLiteral("\n- ") + aviso + QStringLiteral("\n\n")
                          + kMensajeAvisosCaja + QStringLiteral("\n- ") + deCaja;

    QWidget login;
    QWidget principal;
    bool bSesion = false;
    EstablecerVentanaSesion([&]() -> QWidget* { return bSesion ? &principal : nullptr; });
    login.show();
    RevisarPendientes();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << "over the login window";
    bSesion = true;
    RevisarPendientes();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << "the main window hidden";
    EXPECT_EQ(AvisosTrabajos(), QStringList{aviso});
    EXPECT_EQ(AvisosCaja(), QStringList{deCaja});

    login.hide();
    principal.show();
    QStringList mientras;
    prueba::Dialogos().AlMostrar([&](const prueba::DialogoRegistrado&) { mientras = AvisosTrabajos() + AvisosCaja(); });
    RevisarPendientes();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{texto});
    EXPECT_EQ(mientras, (QStringList{aviso, deCaja})) << "kept while the message is up";
    EXPECT_TRUE(AvisosTrabajos().isEmpty());
    EXPECT_TRUE(AvisosCaja().isEmpty());
    RevisarPendientes();
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1) << "told once";
}

// A work owed that cannot be read is not taken for done (its document would be
// reported recorded and its ticket printed on that guess): it stays owed and the
// cashier is told; the ticket it holds back is not offered at a start; the runner
// does not stop looking for it, and the supervisor's list says the works could
// not be read. Once the desk reads it again it is done, and its ticket prints once.
TEST_F(TrabajosPendientes_, UnTrabajoQueNoSePuedeLeerNoSeDaPorHecho)
{
    Registrar();
    ASSERT_TRUE(Grabar(QStringLiteral("01-8")));
    int impresos = 0;
    RegistrarClaseTicket(QStringLiteral("prueba"), [&impresos](const TicketPendiente& t) {
        ++impresos;
        TicketAtendido(t.cOrigen, t.cOperCode);
        return true;
    });
    struct Olvidar {
        ~Olvidar() { RegistrarClaseTicket(QStringLiteral("prueba"), {}); }
    } olvidar;
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        TicketPendiente t{kOrigenVentaFutura, 1, QStringLiteral("01"), QStringLiteral("005"), 12,
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 10:20:00"))};
        t.cTrabajo = kTipo;
        t.cClaveTrabajo = QStringLiteral("01-8");
        t.cClase = QStringLiteral("prueba");
        t.datos = {{QStringLiteral("total"), 142.5}};
        ASSERT_TRUE(MarcarTicketPendiente(t));
        ASSERT_TRUE(tx.Confirmar());
    }

    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TrabajoPendiente RENAME TO guardada"));
    prueba::Dialogos().Limpiar();
    const EjecucionTrabajo r = CompletarTrabajoPendiente(kTipo, QStringLiteral("01-8"));
    EXPECT_EQ(r.resultado, ResultadoTrabajo::Reintentar);
    EXPECT_TRUE(hechos.isEmpty());
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    const QString mensaje = prueba::Dialogos().Mensajes()[0];
    EXPECT_TRUE(mensaje.startsWith(
        QStringLiteral("No se pudo leer en TeskPos.db el trabajo pendiente de devolución de prueba (01-8): ")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith(QStringLiteral("\nQueda pendiente: se intentará de nuevo en cuanto la caja pueda leerlo.")))
        << mensaje.toStdString();

    // A start: the ticket waits, nothing is done, the supervisor learns it.
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_EQ(impresos, 0);
    EXPECT_TRUE(DescribirTrabajosPendientes().value(0).startsWith(kTrabajosIlegibles + QStringLiteral(": ")));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // Read again: done, and its ticket prints, once.
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO TrabajoPendiente"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(hechos, QStringList{QStringLiteral("01-8")});
    EXPECT_EQ(impresos, 1);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(impresos, 1);
}

} // namespace
