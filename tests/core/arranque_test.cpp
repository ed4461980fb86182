#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/frmPassword.h"
#include "core/frmSplash.h"
#include "core/ini.h"
#include "core/limite_servidor.h"
#include "core/puntos.h"
#include "core/servicios_arranque.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/log_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

class Arranque : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstablecerEsperaSplash(0);
        // The desk's own keys, and both servers unreachable.
        const QString cfg = carpeta.RutaConfig();
        EscribirPerfil(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("001"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,1"), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("127.0.0.1,1"), cfg);
    }
    void TearDown() override
    {
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
    }
    prueba::CarpetaPrograma carpeta;
};

TEST_F(Arranque, SegundaCopiaSeRechazaSinTocarNingunArchivo)
{
    QFile::remove(carpeta.RutaConfig());
    QLockFile otraCopia(QDir(carpeta.Ruta()).filePath(QStringLiteral("TeskPos.lock")));
    ASSERT_TRUE(otraCopia.tryLock(0));
    EXPECT_FALSE(Main());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("La aplicación ya se encuentra en uso")});
    EXPECT_FALSE(QFile::exists(carpeta.RutaConfig()));
    EXPECT_FALSE(QDir(carpeta.Ruta()).exists(QStringLiteral("Temp")));
}

// The program's start-up in a process of its own, on the test's folder; with
// `bOtroUsuario`, run by another user than this process's when this one is root
// (the user nobody).
class CopiaEnOtroProceso {
public:
    explicit CopiaEnOtroProceso(const QString& carpeta, bool bOtroUsuario = false)
    {
        if (bOtroUsuario && ::geteuid() == 0)
            proceso_.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                       QStringLiteral("--clear-groups"), QStringLiteral(TESKPOS_ARRANQUE),
                                                       carpeta});
        else
            proceso_.start(QStringLiteral(TESKPOS_ARRANQUE), {carpeta});
    }
    ~CopiaEnOtroProceso()
    {
        if (proceso_.state() != QProcess::NotRunning)
            Matar();
    }
    // True once its start-up has reached the login window (it then holds the
    // folder); false when it stopped first.
    bool Arrancada()
    {
        QElapsedTimer reloj;
        reloj.start();
        while (!proceso_.canReadLine()) {
            if (proceso_.state() == QProcess::NotRunning || reloj.elapsed() > 60000)
                return false;
            proceso_.waitForReadyRead(1000);
        }
        return proceso_.readLine().trimmed() == "arrancado";
    }
    // True when its start-up stopped because another copy holds the folder.
    bool Rechazada()
    {
        return proceso_.waitForFinished(60000) && proceso_.exitStatus() == QProcess::NormalExit
            && proceso_.exitCode() == 1
            && QString::fromLocal8Bit(proceso_.readAllStandardError()).contains(kEnUso);
    }
    // Ends as the program ends when the user leaves.
    bool Terminar()
    {
        proceso_.closeWriteChannel();
        return proceso_.waitForFinished(60000) && proceso_.exitStatus() == QProcess::NormalExit
            && proceso_.exitCode() == 0;
    }
    // Killed (SIGKILL), as by a power cut of the program alone or the task manager.
    bool Matar()
    {
        proceso_.kill();
        return proceso_.waitForFinished(60000) && proceso_.exitStatus() == QProcess::CrashExit;
    }

    static inline const QString kEnUso = QStringLiteral("La aplicación ya se encuentra en uso");

private:
    QProcess proceso_;
};

// A copy running in another process keeps this one out until it ends; then this
// one starts, and keeps the next one out.
TEST_F(Arranque, UnaCopiaEnMarchaEnOtroProcesoImpideArrancarHastaQueTermina)
{
    CopiaEnOtroProceso otra(carpeta.Ruta());
    ASSERT_TRUE(otra.Arrancada());
    EXPECT_FALSE(Main());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{CopiaEnOtroProceso::kEnUso});

    ASSERT_TRUE(otra.Terminar());
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Main());
    EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(CopiaEnOtroProceso::kEnUso));
    CopiaEnOtroProceso tercera(carpeta.Ruta());
    EXPECT_TRUE(tercera.Rechazada());
}

// A copy killed while it runs leaves its lock file behind; the next start does not
// mind it, and holds the folder for itself.
TEST_F(Arranque, UnaCopiaMuertaNoImpideArrancar)
{
    {
        CopiaEnOtroProceso muerta(carpeta.Ruta());
        ASSERT_TRUE(muerta.Arrancada());
        ASSERT_TRUE(muerta.Matar());
    }
    ASSERT_TRUE(QFile::exists(carpeta.Archivo(QStringLiteral("TeskPos.lock")))) << "the kill left its file";
    ASSERT_TRUE(Main());
    EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(CopiaEnOtroProceso::kEnUso));
    CopiaEnOtroProceso otra(carpeta.Ruta());
    EXPECT_TRUE(otra.Rechazada());
}

// Lock files that nobody holds, as a kill at any moment of a start-up may leave
// them: empty, cut short, or naming a process number that a running program has
// taken since (this very process, with its name and host).
TEST_F(Arranque, UnArchivoDeBloqueoQueNadieTieneNoImpideArrancar)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
    };
    const Caso casos[] = {
        {"vacio", QByteArray()},
        {"cortado", QByteArray("1")},
        {"proceso vivo ajeno", QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                   + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
                                   + QSysInfo::machineHostName().toUtf8() + '\n'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LiberarInstancia();
        prueba::Dialogos().Limpiar();
        QFile archivo(carpeta.Archivo(QStringLiteral("TeskPos.lock")));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(c.contenido);
        archivo.close();
        ASSERT_TRUE(Main());
        EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(CopiaEnOtroProceso::kEnUso));
        CopiaEnOtroProceso otra(carpeta.Ruta());
        EXPECT_TRUE(otra.Rechazada()) << "the folder is held now";
    }
}

// A lock file that cannot be opened is not taken for a running copy: the message
// names the file and says what is wrong with it.
TEST_F(Arranque, UnArchivoDeBloqueoQueNoSePuedeAbrirDiceQuePasa)
{
    struct Caso {
        const char* nombre;
        std::function<QString()> preparar; // makes the case; returns the program folder
        const char* motivo;
    };
    const Caso casos[] = {
        {"una carpeta en su lugar",
         [&] {
             EXPECT_TRUE(QDir(carpeta.Ruta()).mkdir(QStringLiteral("TeskPos.lock")));
             return carpeta.Ruta();
         },
         "en su lugar hay una carpeta"},
        {"una ruta que pasa por un archivo", [&] { return carpeta.RutaConfig(); },
         "una parte de su ruta no es una carpeta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LiberarInstancia();
        prueba::Dialogos().Limpiar();
        const QString programa = c.preparar();
        Estado().psRutaApp = programa;
        EXPECT_FALSE(Main());
        EXPECT_EQ(prueba::Dialogos().Mensajes(),
                  QStringList{QStringLiteral("No se pudo abrir el archivo de bloqueo ")
                              + QDir::toNativeSeparators(QDir(programa).filePath(QStringLiteral("TeskPos.lock")))
                              + QStringLiteral(": ") + QString::fromUtf8(c.motivo)});
        EXPECT_FALSE(QDir(programa).exists(QStringLiteral("Temp"))) << "start-up stopped at once";
    }
}

// The lock file left behind by a copy of another user that was killed (this user
// may read it, not write it) does not keep the desk from starting; the copy that
// starts on it keeps the next one out, and removes the file when it ends.
TEST_F(Arranque, UnArchivoDeBloqueoAjenoNoImpideArrancar)
{
    // The folder and its files open to the other user (a root test runs the copy as
    // nobody); the lock file is this process's, with the killed copy's data.
    Estado().pclsDBAdmin.CerrarBD(Estado().pcnnLocal);
    const QString bloqueo = carpeta.Archivo(QStringLiteral("TeskPos.lock"));
    {
        QFile archivo(bloqueo);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("4242\nTeskRules\ncaja05\n");
    }
    const auto todos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                     | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(carpeta.Ruta(),
                                      todos | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(carpeta.RutaBD(), todos));
    ASSERT_TRUE(QFile::setPermissions(carpeta.RutaConfig(), todos));
    // Readable by everybody, writable by nobody but root.
    const QFileDevice::Permissions escritura = ::geteuid() == 0 ? QFileDevice::WriteOwner : QFileDevice::Permissions();
    ASSERT_TRUE(QFile::setPermissions(
        bloqueo, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther | escritura));

    CopiaEnOtroProceso otra(carpeta.Ruta(), true);
    ASSERT_TRUE(otra.Arrancada());
    EXPECT_FALSE(Main());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{CopiaEnOtroProceso::kEnUso});

    ASSERT_TRUE(otra.Terminar());
    EXPECT_FALSE(QFile::exists(bloqueo));
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Main());
    EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(CopiaEnOtroProceso::kEnUso));
}

TEST_F(Arranque, SinBaseDeDatosTermina)
{
    Estado().pclsDBAdmin.CerrarBD(Estado().pcnnLocal);
    ASSERT_TRUE(QFile::remove(carpeta.RutaBD()));
    EXPECT_FALSE(Main());
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Base de Datos TeskPos.db no existe en la ruta de la aplicación")});
}

TEST_F(Arranque, ConLosServidoresCaidosLlegaAlLogin)
{
    RegistrarSincronizacionAlIniciar(); // start-up's steps of the synchronisation, as the program registers them
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno='03', iCierreCaja=6"));
    ASSERT_TRUE(Main());
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    const EstadoPrograma& e = Estado();
    EXPECT_EQ(e.psCaja, QStringLiteral("001"));
    EXPECT_EQ(e.psTurno, QStringLiteral("03"));
    EXPECT_EQ(e.pnIGV, 0);
    EXPECT_TRUE(e.pbSincronizaMaestros);
    EXPECT_FALSE(e.pcnnLogistica.EstaAbierta());
    EXPECT_TRUE(e.pcnnLocal.EstaAbierta());
    EXPECT_TRUE(QDir(carpeta.Ruta()).exists(QStringLiteral("Temp")));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QStringLiteral("0"));
    // The configuration was written back: the file now names the desk in the table too.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT Caja FROM Configuracion")), QStringLiteral("001"));
    // One message says that neither server could be reached; the next, that the
    // desk never read an IGV rate (it calculates it as 0 until it reconciles);
    // nothing else.
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 2) << m.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_TRUE(m[0].endsWith(QStringLiteral("\n\n") + kMensajeSinBDCliente)) << m[0].toStdString();
    EXPECT_EQ(m[1], kMensajeSinTasaIGV);
    // The customer database's message names no reason: the day's log has it.
    const QString motivo = MotivoServidor(Servidor::Cliente);
    ASSERT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(prueba::LogDelDia().contains(kLogSinBDCliente + motivo)) << prueba::LogDelDia().toStdString();
    EXPECT_FALSE(e.pbClienteEnLinea);
    EXPECT_TRUE(e.pbClienteFueraLinea);
    // A second pass (a turn change) in the same process is not a second copy.
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Main());
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
}

// Another program holds the desk's file while the program starts (a backup, a
// database viewer): the start's own writes (the closing marker of a day closed
// yesterday in the settings row, the row of a ticket the journal says printed)
// wait for it, then are told once in the program's words, what happened and what
// to do, their statements in the day's log only; the start reaches the login (0
// and 6 both say no closing is under way; the ticket's row stays, named printed by
// the journal), and the next start, with the file free, does them.
TEST_F(Arranque, ArchivoTomadoPorOtroProgramaSeDiceEnPalabrasYArranca)
{
    // The rate read at an earlier start, and a first start that filled the settings row.
    EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), carpeta.RutaConfig());
    ASSERT_TRUE(Main());
    LiberarInstancia();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja=6"));
    {
        const TicketPendiente impreso{kOrigenVenta, 41, QStringLiteral("03"), QStringLiteral("B01"), 310,
                                      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 11:05:00"))};
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(impreso));
        ASSERT_TRUE(tx.Confirmar());
        TicketAtendido(kOrigenVenta, 41);
    }
    prueba::Dialogos().Limpiar();

    const QString otroPrograma = QStringLiteral("otro programa");
    {
        QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otroPrograma);
        otro.setDatabaseName(carpeta.RutaBD());
        ASSERT_TRUE(otro.open());
        QSqlQuery bloqueo(otro);
        ASSERT_TRUE(bloqueo.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_TRUE(Main());
        bloqueo.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(otroPrograma);
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    QStringList propios;
    for (const QString& m : prueba::Dialogos().Mensajes())
        if (!m.startsWith(QStringLiteral("No se pudo conectar")))
            propios << m;
    EXPECT_EQ(propios,
              QStringList{QStringLiteral(
                  "Al iniciar, la caja no pudo grabar en su base de datos (TeskPos.db): otro programa la tiene bloqueada."
                  " Cierre el programa que tenga abierto el archivo TeskPos.db (un visor de bases de datos, una copia de"
                  " respaldo en curso). Lo que la caja ya tiene grabado no se pierde: mientras tanto, una venta u"
                  " operación que no se pueda grabar lo dirá sin grabar nada.")});
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("database is locked - update configuracion set iCierreCaja=0")))
        << prueba::LogDelDia().toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("database is locked - DELETE FROM TicketPendiente WHERE")))
        << prueba::LogDelDia().toStdString();
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QStringLiteral("6"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));

    LiberarInstancia();
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Main());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    for (const QString& m : prueba::Dialogos().Mensajes())
        EXPECT_FALSE(m.contains(QStringLiteral("TeskPos.db"))) << m.toStdString();
}

// The splash's second does not freeze the window: events are handled while it is
// up, before the login window shows.
TEST_F(Arranque, ElSplashSePintaMientrasEspera)
{
    EstablecerEsperaSplash(400);
    int vistasConSplash = 0;
    QTimer tic;
    QObject::connect(&tic, &QTimer::timeout, [&] {
        bool splash = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            splash = splash || (qobject_cast<frmSplash*>(w) && w->isVisible());
        if (splash && (!VentanaLoginActual() || !VentanaLoginActual()->isVisible()))
            ++vistasConSplash;
    });
    tic.start(20);
    ASSERT_TRUE(Main());
    tic.stop();
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    EXPECT_GE(vistasConSplash, 2);
}

// The steps registered from above the core run once each at their places: the
// numbers before the printers and the turn are read, the synchronisation after.
TEST_F(Arranque, LosPasosRegistradosCorrenEnSuLugar)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno='03'"));
    Estado().psTurno.clear();
    QStringList pasos;
    ServiciosDeArranque().RecuperarNumeracion = [&] { pasos << QStringLiteral("numeracion:") + Estado().psTurno; };
    ServiciosDeArranque().Sincronizar = [&] { pasos << QStringLiteral("sincronizacion:") + Estado().psTurno; };
    const bool llego = Main();
    ServiciosDeArranque() = {};
    ASSERT_TRUE(llego);
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("numeracion:"), QStringLiteral("sincronizacion:03")}));
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
}

// Both servers on a host that hangs (connections taken, never answered): start-up
// waits for both at once, within one bound, and says so in one message.
TEST_F(Arranque, ConLosServidoresColgadosUnaSolaEsperaYUnSoloMensaje)
{
    prueba::ServidorMudo logistica;
    prueba::ServidorMudo cliente;
    const QString cfg = carpeta.RutaConfig();
    EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,%1").arg(logistica.Puerto()), cfg);
    EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("127.0.0.1,%1").arg(cliente.Puerto()), cfg);
    // A desk that read the IGV rate at an earlier start: it holds it, nothing said.
    EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), cfg);
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_TRUE(Main());
    const qint64 ms = reloj.elapsed();
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    EXPECT_LT(ms, kEsperaPrimeraRespuestaMs + 1500) << "one wait for both servers";
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(m[0], QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")
                        + MotivoSentenciaCortada(kEsperaPrimeraRespuestaMs) + QStringLiteral("\n\n")
                        + kMensajeSinBDCliente);
}

// The desk's file holds passwords: one left readable by other users (sqlite3
// under the usual umask) is its owner's alone from the start on, and so are its
// write-ahead log and shared memory, which SQLite made with the file's mode. A file
// shared on purpose (writable by its group or by others) keeps its mode. Either
// way the desk starts and writes to it.
struct CasoModoArchivo {
    mode_t antes;
    mode_t despues;
};

class ModoArchivoLocal : public Arranque, public ::testing::WithParamInterface<CasoModoArchivo> {};

TEST_P(ModoArchivoLocal, ElArchivoDeLaCajaQuedaParaSuDuenoSalvoSiSeComparte)
{
    const CasoModoArchivo caso = GetParam();
    // A file of the user running the program, as the README's command leaves it.
    Estado().pclsDBAdmin.CerrarBD(Estado().pcnnLocal);
    ASSERT_FALSE(QFile::exists(carpeta.RutaBD() + QStringLiteral("-wal")));
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta.RutaBD()).constData(), caso.antes), 0);
    ASSERT_TRUE(Main());
    const auto modo = [](const QString& ruta) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0) << ruta.toStdString();
        return st.st_mode & 0777;
    };
    for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        SCOPED_TRACE(sufijo.toStdString());
        EXPECT_EQ(modo(carpeta.RutaBD() + sufijo), caso.despues);
    }
    // The start wrote its settings into the file, and it takes more.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT Caja FROM Configuracion")), QStringLiteral("001"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PorcServ = '12'"));
}

INSTANTIATE_TEST_SUITE_P(Modos, ModoArchivoLocal,
                         ::testing::Values(CasoModoArchivo{0644, 0600}, CasoModoArchivo{0640, 0600},
                                           CasoModoArchivo{0604, 0600}, CasoModoArchivo{0600, 0600},
                                           CasoModoArchivo{0664, 0664}, CasoModoArchivo{0666, 0666}));

struct CasoMarca {
    const char* valor;
    const char* esperado;
};

class MarcaCierre : public Arranque, public ::testing::WithParamInterface<CasoMarca> {};

TEST_P(MarcaCierre, SeisOVacioVuelvenACero)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja=") + QString::fromUtf8(GetParam().valor));
    ASSERT_TRUE(ReiniciarMarcaCierre());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Valores, MarcaCierre,
                         ::testing::Values(CasoMarca{"NULL", "0"}, CasoMarca{"6", "0"}, CasoMarca{"3", "3"},
                                           CasoMarca{"1", "1"}, CasoMarca{"5", "5"}, CasoMarca{"0", "0"}),
                         [](const auto& info) { return prueba::NombreCaso(std::string("marca ") + info.param.valor); });

TEST_F(Arranque, MarcaSinFilasNoActualizaNada)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Configuracion"));
    EXPECT_TRUE(ReiniciarMarcaCierre());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Configuracion")), QStringLiteral("0"));
}

TEST_F(Arranque, ImpresorasYTurnoDeUnaSolaFila)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora='TICKET1', sImpresoraAlterna='TICKET2', "
                                    "nFlagCortaPapel=1, nFlagCortaPapelALT=0, cCodiTurno='02'"));
    LeerConfiguracionImpresoras();
    const EstadoPrograma& e = Estado();
    EXPECT_EQ(e.kPAR_IMPRESORA, QStringLiteral("TICKET1"));
    EXPECT_EQ(e.kPAR_IMPRESORA_ALTERNA, QStringLiteral("TICKET2"));
    EXPECT_EQ(e.pnFlagCortaPapel, 1);
    EXPECT_EQ(e.pnFlagCortaPapelALT, 0);
    EXPECT_EQ(e.psTurno, QStringLiteral("02"));
}

// A row kept with mode 0 for a raw destination (a path, a share or a CUPS queue,
// which have no printer object) prints raw all the same; an installed printer
// keeps its mode.
TEST_F(Arranque, UnaRutaDirectaGuardadaConModoCeroImprimeDirecto)
{
    struct Caso {
        const char* impresora1;
        const char* impresora2;
        short modo1;
        short modo2;
    };
    const Caso casos[] = {
        {"/dev/usb/lp0", "EPSON TM", 1, 0},
        {"EPSON TM", "\\\\caja2\\tickets", 0, 1},
        {"/srv/spool/", "/dev/ttyS0", 1, 1},
        {"cups:TICKET", "CUPS:ALTERNA", 1, 1},
        {"EPSON TM", "STAR TSP", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.impresora1 + std::string("/") + c.impresora2);
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora='%1', sImpresoraAlterna='%2', "
                                        "nFlagCortaPapel=0, nFlagCortaPapelALT=0")
                             .arg(QString::fromLatin1(c.impresora1), QString::fromLatin1(c.impresora2)));
        LeerConfiguracionImpresoras();
        EXPECT_EQ(Estado().kPAR_IMPRESORA, QString::fromLatin1(c.impresora1));
        EXPECT_EQ(Estado().kPAR_IMPRESORA_ALTERNA, QString::fromLatin1(c.impresora2));
        EXPECT_EQ(Estado().pnFlagCortaPapel, c.modo1);
        EXPECT_EQ(Estado().pnFlagCortaPapelALT, c.modo2);
    }
}

TEST_F(Arranque, DosFilasDejanLasImpresorasComoEstabanYElTurnoVacio)
{
    Estado().kPAR_IMPRESORA = QStringLiteral("ANTERIOR");
    Estado().pnFlagCortaPapel = 1;
    Estado().psTurno = QStringLiteral("05");
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora='NUEVA', cCodiTurno='02'"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Configuracion (sImpresora, cCodiTurno) VALUES ('OTRA', '09')"));
    LeerConfiguracionImpresoras();
    EXPECT_EQ(Estado().kPAR_IMPRESORA, QStringLiteral("ANTERIOR"));
    EXPECT_EQ(Estado().pnFlagCortaPapel, 1);
    EXPECT_TRUE(Estado().psTurno.isEmpty());
}

TEST_F(Arranque, UnModoDeImpresionQueNoEsUnNumeroCortoSeExplicaYElArranqueSigue)
{
    struct Caso {
        const char* modo1;
        const char* modo2;
        const char* mensaje;
        short esperado1;
        short esperado2;
    };
    // The values before the modes are read; those after the faulty one keep what
    // they held (7 and 8), the turn stays empty.
    const Caso casos[] = {
        {"70000", "0", "Desbordamiento", 7, 8},
        {"1", "-40000", "Desbordamiento", 1, 8},
        {"'uno'", "0", "No coinciden los tipos", 7, 8},
        {"NULL", "0", "No coinciden los tipos", 7, 8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo1 + std::string("/") + c.modo2);
        prueba::Dialogos().Limpiar();
        Estado().pnFlagCortaPapel = 7;
        Estado().pnFlagCortaPapelALT = 8;
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora='TICKET1', sImpresoraAlterna='', "
                                        "cCodiTurno='02', nFlagCortaPapel=%1, nFlagCortaPapelALT=%2")
                             .arg(QString::fromLatin1(c.modo1), QString::fromLatin1(c.modo2)));
        EXPECT_NO_THROW(LeerConfiguracionImpresoras());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(Estado().kPAR_IMPRESORA, QStringLiteral("TICKET1"));
        EXPECT_EQ(Estado().kPAR_IMPRESORA_ALTERNA, QString()) << "the step ended before the default printer";
        EXPECT_EQ(Estado().pnFlagCortaPapel, c.esperado1);
        EXPECT_EQ(Estado().pnFlagCortaPapelALT, c.esperado2);
        EXPECT_TRUE(Estado().psTurno.isEmpty());
    }
    // The whole start-up reaches the login all the same.
    prueba::Dialogos().Limpiar();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET nFlagCortaPapel=70000"));
    ASSERT_TRUE(Main());
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(QStringLiteral("Desbordamiento")));
}

TEST_F(Arranque, FechaSinServidorNoSeComprueba)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech) VALUES (1, '2999-01-01 10:00:00')"));
    EXPECT_TRUE(ValidarFechaSistema(QDate(2024, 1, 1)));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST(Splash, LineaDeVersion)
{
    frmSplash splash;
    EXPECT_EQ(splash.TextoVersion(), QStringLiteral(" Versión 2.1.0"));
}

} // namespace
