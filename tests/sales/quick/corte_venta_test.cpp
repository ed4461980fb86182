// A sale whose process is killed after its commit and before its ticket printed:
// the sale stays, and the next start says which ticket is owed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "reprint_void/reimpresion.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/nombre_caso.h"

using namespace teskpos;

namespace {

// In a mount namespace of its own: a small file system on the folder $1, filled
// up, then the program and its arguments.
const QString kDiscoLleno = QStringLiteral(
    "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 3\n"
    "cat /dev/zero > \"$1/relleno\" 2>/dev/null\n"
    "shift\n"
    "exec \"$@\"\n");

class CorteVenta : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;

    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES')"));
    }

    // Files' permissions bind the sale's process even when the tests run as root.
    bool bPermisosParaTodos = false;

    // The printer queue's program: kills the recording process while it prints.
    void ColaQueMata() { ProgramaCola("kill -9 $PPID\nsleep 5\n"); }

    // The printer queue's program: `cuerpo` after the shell's first line.
    void ProgramaCola(const QByteArray& cuerpo)
    {
        QFile lp(carpeta.Archivo(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\n" + cuerpo);
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Starts the sale's process with `argumentos` after the folder and the port.
    void Iniciar(QProcess& venta, const QString& puerto, const QStringList& argumentos)
    {
        const QStringList todos = QStringList{carpeta.Ruta(), puerto} + argumentos;
        if (!sDiscoLleno.isEmpty())
            venta.start(QStringLiteral("unshare"),
                        QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), kDiscoLleno,
                                    QStringLiteral("sh"), sDiscoLleno, QStringLiteral(TESKPOS_CORTE_VENTA)}
                            + todos);
        else if (bPermisosParaTodos && ::geteuid() == 0)
            venta.start(QStringLiteral("setpriv"),
                        QStringList{QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                                    QStringLiteral("--"), QStringLiteral(TESKPOS_CORTE_VENTA)}
                            + todos);
        else
            venta.start(QStringLiteral(TESKPOS_CORTE_VENTA), todos);
    }

    // Records one sale in a process of its own; true when that process was killed.
    bool VenderEnOtroProceso(const QString& puerto, bool bCola = false, const QStringList& opciones = {})
    {
        QProcess venta;
        Iniciar(venta, puerto, (bCola ? QStringList{QStringLiteral("cola")} : QStringList()) + opciones);
        EXPECT_TRUE(venta.waitForFinished(30000));
        errores = venta.readAllStandardError();
        return venta.exitStatus() == QProcess::CrashExit;
    }

    // Records one sale in a process of its own whose ticket goes through the print
    // queue, and kills it once the queue's worker is done with the ticket, before
    // the window's thread (hung meanwhile) heard of its outcome.
    void VenderYCortarTrasLaCola(const QString& puerto, const QStringList& opciones = {})
    {
        QProcess venta;
        Iniciar(venta, puerto, QStringList{QStringLiteral("colgada")} + opciones);
        ASSERT_TRUE(venta.waitForStarted());
        QByteArray salida;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (salida += venta.readAllStandardOutput()).contains("cola vacia"); }, 20000))
            << venta.readAllStandardError().toStdString();
        venta.kill();
        venta.waitForFinished();
        errores = venta.readAllStandardError();
    }

    // What the last sale's process said (its messages, one a line).
    QByteArray errores;
    // When set, the sale's process runs with this folder as a file system of its
    // own, small and full (no room left in it), as a full disk.
    QString sDiscoLleno;
};

TEST_F(CorteVenta, UnaVentaSinTicketPorUnCorteSeAnunciaAlArrancarConSuNumero)
{
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte")));

    // The sale is stored whole: its line, its money row, its number.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 1")), QStringLiteral("2"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("1"));

    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
    // Said once: the next start has nothing to say.
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(CorteVenta, ConLaColaDeImpresionTambienSeAnuncia)
{
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte"), true));
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
}

TEST_F(CorteVenta, UnTicketImpresoNoSeAnuncia)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/"))));
    EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/"))));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
}

TEST_F(CorteVenta, UnTicketQueNoSePudoImprimirYaSeDijoYNoSeVuelveAAnunciar)
{
    // A port that names nothing: the recording says the ticket did not print.
    ASSERT_FALSE(VenderEnOtroProceso(QStringLiteral("NOESUNPUERTO")));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// The print queue's worker notes the ticket as soon as the printer took it, and
// only then: a stop once the worker is done and before the outcome reaches the
// window's thread leaves a printed ticket quiet and announces one that failed.
TEST_F(CorteVenta, TrasLaColaYAntesDeQueLaVentanaSeEntereSoloSeAnunciaElQueNoSeImprimio)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    // The printer's program refuses every job.
    QFile lp(carpeta.Archivo(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write("#!/bin/sh\necho 'impresora apagada' >&2\nexit 1\n");
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Caso {
        QString puerto;
        const char* documento;
        bool bImprime;
    };
    for (const Caso& caso : {Caso{carpeta.Archivo(QStringLiteral("spool/")), "005-000001", true},
                             Caso{QStringLiteral("cups:apagada"), "005-000002", false}}) {
        SCOPED_TRACE(caso.documento);
        VenderYCortarTrasLaCola(caso.puerto);
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
        prueba::Dialogos().Limpiar();
        const QStringList avisos = AnunciarTicketsPendientes();
        if (caso.bImprime) {
            EXPECT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
            EXPECT_TRUE(prueba::Dialogos().Registro().empty());
        } else {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(avisos[0].contains(QString::fromLatin1(caso.documento))) << avisos[0].toStdString();
            // Once.
            EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        }
    }
}

// The same stop while the journal cannot be written (a folder in its place): the
// worker, unable to note the ticket the printer took, marked its end beside the
// journal before it handed the outcome on, so no start offers it again; the first
// start that can write the journal notes it there and lets the row go.
TEST_F(CorteVenta, SinPoderEscribirElDiarioUnTicketImpresoPorLaColaNoSeVuelveAOfrecer)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    ASSERT_TRUE(QDir().mkpath(diario));
    VenderYCortarTrasLaCola(carpeta.Archivo(QStringLiteral("spool/")));
    ASSERT_EQ(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));

    // The next start, the journal mended: nothing is offered or said.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_EQ(QString::fromUtf8(prueba::LeerArchivo(diario)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
}

// A ticket of the print queue is noted once, by the worker: the window's thread,
// told later, writes (and syncs) nothing more.
TEST_F(CorteVenta, UnTicketDeLaColaSeAnotaUnaSolaVez)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    QFile diario(carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
    ASSERT_TRUE(diario.open(QIODevice::ReadOnly));
    QStringList notas;
    for (const QByteArray& linea : diario.readAll().split('\n'))
        if (!linea.trimmed().isEmpty())
            notas << QString::fromUtf8(linea);
    ASSERT_EQ(notas.size(), 2) << notas.join(u'|').toStdString();
    EXPECT_NE(notas[0], notas[1]);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// The notes outlive the start that deleted the rows: a desk database restored
// from a copy brings the rows of printed tickets back, and they are not
// announced; a ticket recorded under the same code after the restore that did not
// print is.
TEST_F(CorteVenta, UnaCopiaRestauradaNoAnunciaLosTicketsImpresos)
{
    QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
    ASSERT_FALSE(VenderEnOtroProceso(carpeta.Archivo(QStringLiteral("spool/")), true));
    carpeta.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString copia = carpeta.Archivo(QStringLiteral("copia.db"));
    ASSERT_TRUE(QFile::copy(carpeta.RutaBD(), copia));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());

    // The copy comes back in place of the database.
    DBAdmin().CerrarBD(Estado().pcnnLocal);
    ASSERT_TRUE(QFile::remove(carpeta.RutaBD()));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-wal"));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
    ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLocal, CadenaConexionLocal(carpeta.RutaBD()), false));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // Restored once more; this time the same code's ticket does not print.
    DBAdmin().CerrarBD(Estado().pcnnLocal);
    ASSERT_TRUE(QFile::remove(carpeta.RutaBD()));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-wal"));
    QFile::remove(carpeta.RutaBD() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
    ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLocal, CadenaConexionLocal(carpeta.RutaBD()), false));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM TicketPendiente"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 0"));
    // (A later second: the new ticket's row differs from the printed one's only
    // by its date.)
    QTest::qWait(1100);
    ColaQueMata();
    ASSERT_TRUE(VenderEnOtroProceso(QStringLiteral("cups:corte"), true));
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
}

// The sale's process stopped around its ticket's print, with the journal of
// printed tickets writable or not, the ticket through the print queue or printed
// at once. The next start (the journal mended) offers a ticket that never reached
// the printer as not printed, one the printer took before the stop as one that
// may have printed (look at the paper first), and one whose end was noted not at
// all; it prints nothing by itself, and a second start says the same.
enum class Diario { Escribible, Carpeta, SinPermisos };
enum class Corte {
    AntesDeImprimir,   // the drawer's pulse, sent before the ticket, stops it
    ImpresoraLoTomo,   // the printer took the ticket, the process died before it heard so
    TrasAnotarlo,      // once the ticket's end was noted
};
struct CasoCorte {
    std::string nombre;
    Diario diario;
    Corte corte;
    bool bCola;
};

std::vector<CasoCorte> CasosCorte()
{
    std::vector<CasoCorte> casos;
    for (const auto& [diario, nombreDiario] : {std::pair{Diario::Escribible, "diario_escribible"},
                                               std::pair{Diario::Carpeta, "diario_carpeta"},
                                               std::pair{Diario::SinPermisos, "diario_sin_permisos"}})
        for (const auto& [corte, nombreCorte] : {std::pair{Corte::AntesDeImprimir, "antes_de_imprimir"},
                                                 std::pair{Corte::ImpresoraLoTomo, "la_impresora_lo_tomo"},
                                                 std::pair{Corte::TrasAnotarlo, "tras_anotarlo"}})
            for (const bool bCola : {false, true})
                casos.push_back({std::string(nombreDiario) + "_" + nombreCorte + (bCola ? "_cola" : "_al_momento"),
                                 diario, corte, bCola});
    return casos;
}

class CorteImpresion : public CorteVenta, public ::testing::WithParamInterface<CasoCorte> {
protected:
    void TearDown() override { EstablecerAtencionTicketPendiente({}); }

    int Impresos() const
    {
        return static_cast<int>(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size());
    }
};

TEST_P(CorteImpresion, ElArranqueOfreceLoQueNoConstaImpresoYNadaSeImprimeDosVeces)
{
    const CasoCorte& caso = GetParam();
    ASSERT_TRUE(QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool")));
    // The printer: takes the job into the spool folder (the ticket is on paper).
    const QByteArray tomar = "for a; do f=$a; done\ncp \"$f\" '" + carpeta.Archivo(QStringLiteral("spool")).toUtf8()
                             + "/'$$.prn\n";
    QStringList opciones;
    switch (caso.corte) {
    case Corte::AntesDeImprimir:
        ColaQueMata();
        opciones << QStringLiteral("gaveta");
        break;
    case Corte::ImpresoraLoTomo: ProgramaCola(tomar + "kill -9 $PPID\nsleep 5\n"); break;
    case Corte::TrasAnotarlo: ProgramaCola(tomar); break;
    }
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    if (caso.diario == Diario::Carpeta)
        ASSERT_TRUE(QDir().mkpath(diario));
    if (caso.diario == Diario::SinPermisos) {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
        bPermisosParaTodos = true;
    }

    if (caso.corte == Corte::TrasAnotarlo && caso.bCola)
        VenderYCortarTrasLaCola(QStringLiteral("cups:corte"));
    else
        EXPECT_EQ(VenderEnOtroProceso(QStringLiteral("cups:corte"), caso.bCola, opciones),
                  caso.corte != Corte::TrasAnotarlo);
    ASSERT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 1")),
              QStringLiteral("2"));
    const int impresos = caso.corte == Corte::AntesDeImprimir ? 0 : 1;
    ASSERT_EQ(Impresos(), impresos);
    const QString operacion = carpeta.Valor(QStringLiteral("SELECT max(cOperCode) FROM Operacion"));
    const QString fecha = carpeta.Valor(QStringLiteral("SELECT max(dOperFech) FROM Operacion"));

    // The journal mended.
    if (caso.diario == Diario::Carpeta)
        ASSERT_TRUE(QDir(diario).removeRecursively());
    if (caso.diario == Diario::SinPermisos)
        ASSERT_TRUE(QFile::setPermissions(diario, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QStringList esperados;
    if (caso.corte == Corte::AntesDeImprimir)
        esperados << QStringLiteral("El ticket del documento 005-000001 (operación %1, %2) quedó registrado pero"
                                    " no se imprimió. Reimprímalo.")
                         .arg(operacion, fecha);
    if (caso.corte == Corte::ImpresoraLoTomo)
        esperados << QStringLiteral("El ticket del documento 005-000001 (operación %1, %2) quedó registrado y se"
                                    " estaba imprimiendo cuando el programa se detuvo: puede haberse impreso. Revise"
                                    " el papel antes de reimprimirlo.")
                         .arg(operacion, fecha);
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    for (const char* arranque : {"primero", "segundo"}) {
        SCOPED_TRACE(arranque);
        prueba::Dialogos().Limpiar();
        // Offered, the cashier answers No (it stays owed).
        if (!esperados.isEmpty())
            prueba::Dialogos().ResponderSiNo(false);
        EXPECT_EQ(AnunciarTicketsPendientes(), esperados);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), esperados);
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")),
                  QString::number(esperados.size()));
        EXPECT_EQ(Impresos(), impresos);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CorteImpresion, ::testing::ValuesIn(CasosCorte()), prueba::PorNombre);

// The same stops while the journal of prints cannot be written: a folder in its
// place, no permission, a full disk. The desk's run is told so as it starts, once.
// A ticket the printer took before the stop, and one the stop kept from it, are
// offered (the journal mended) as tickets that may have printed, never as not
// printed, Enter answering No to their reprint; one whose end was noted is not
// offered. Nothing prints by itself, and a second start says the same.
enum class Impresiones { Carpeta, SinPermisos, Lleno };
struct CasoSinMarcas {
    std::string nombre;
    Impresiones impresiones;
    Corte corte;
    bool bCola;
};

std::vector<CasoSinMarcas> CasosSinMarcas()
{
    std::vector<CasoSinMarcas> casos;
    for (const auto& [impresiones, nombreImpresiones] : {std::pair{Impresiones::Carpeta, "impresiones_carpeta"},
                                                         std::pair{Impresiones::SinPermisos, "impresiones_sin_permisos"},
                                                         std::pair{Impresiones::Lleno, "disco_lleno"}})
        for (const auto& [corte, nombreCorte] : {std::pair{Corte::AntesDeImprimir, "antes_de_imprimir"},
                                                 std::pair{Corte::ImpresoraLoTomo, "la_impresora_lo_tomo"},
                                                 std::pair{Corte::TrasAnotarlo, "tras_anotarlo"}})
            for (const bool bCola : {false, true})
                casos.push_back({std::string(nombreImpresiones) + "_" + nombreCorte + (bCola ? "_cola" : "_al_momento"),
                                 impresiones, corte, bCola});
    return casos;
}

class CorteSinMarcas : public CorteVenta, public ::testing::WithParamInterface<CasoSinMarcas> {
protected:
    void TearDown() override { EstablecerAtencionTicketPendiente({}); }

    int Impresos() const
    {
        return static_cast<int>(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size());
    }
};

TEST_P(CorteSinMarcas, ElArranqueOfreceComoPosiblementeImpresoLoQueNoSePudoMarcar)
{
    const CasoSinMarcas& caso = GetParam();
    ASSERT_TRUE(QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool")));
    const QByteArray tomar = "for a; do f=$a; done\ncp \"$f\" '" + carpeta.Archivo(QStringLiteral("spool")).toUtf8()
                             + "/'$$.prn\n";
    QStringList opciones{QStringLiteral("arranque")};
    switch (caso.corte) {
    case Corte::AntesDeImprimir:
        ColaQueMata();
        opciones << QStringLiteral("gaveta");
        break;
    case Corte::ImpresoraLoTomo: ProgramaCola(tomar + "kill -9 $PPID\nsleep 5\n"); break;
    case Corte::TrasAnotarlo: ProgramaCola(tomar); break;
    }
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    QString causa;
    QString arreglo;
    switch (caso.impresiones) {
    case Impresiones::Carpeta:
        ASSERT_TRUE(QDir().mkpath(impresiones));
        causa = QStringLiteral("hay una carpeta en su lugar");
        arreglo = QStringLiteral("Quite esa carpeta");
        break;
    case Impresiones::SinPermisos: {
        QFile f(impresiones);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
        bPermisosParaTodos = true;
        causa = QStringLiteral("el usuario de la caja no tiene permiso para escribirlo");
        arreglo = QStringLiteral("Dé al usuario de la caja permiso para escribir el archivo y su carpeta");
        break;
    }
    case Impresiones::Lleno: {
        // The journal of prints on the small file system, which only the sale's
        // process sees.
        sDiscoLleno = carpeta.Archivo(QStringLiteral("lleno"));
        ASSERT_TRUE(QDir().mkpath(sDiscoLleno));
        ASSERT_TRUE(QFile::link(sDiscoLleno + QStringLiteral("/TicketsEnImpresion.log"), impresiones));
        QProcess prueba;
        prueba.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), kDiscoLleno,
                                                 QStringLiteral("sh"), sDiscoLleno, QStringLiteral("true")});
        ASSERT_TRUE(prueba.waitForFinished(30000));
        ASSERT_EQ(prueba.exitCode(), 0) << "a small file system needs a mount namespace (unshare -rm): "
                                        << prueba.readAllStandardError().toStdString();
        causa = QStringLiteral("el disco está lleno");
        arreglo = QStringLiteral("Libere espacio en el disco");
        break;
    }
    }

    if (caso.corte == Corte::TrasAnotarlo && caso.bCola)
        VenderYCortarTrasLaCola(QStringLiteral("cups:corte"), opciones);
    else
        EXPECT_EQ(VenderEnOtroProceso(QStringLiteral("cups:corte"), caso.bCola, opciones),
                  caso.corte != Corte::TrasAnotarlo);
    ASSERT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 1")),
              QStringLiteral("2"))
        << errores.toStdString();
    const int impresos = caso.corte == Corte::AntesDeImprimir ? 0 : 1;
    ASSERT_EQ(Impresos(), impresos);
    // Told once, as the run started.
    const QString aviso = QStringLiteral("No se pueden marcar los tickets en impresión en ")
                          + QDir::toNativeSeparators(impresiones) + QStringLiteral(": el archivo no se puede escribir (")
                          + causa + QStringLiteral("). ") + arreglo
                          + QStringLiteral(" para que los tickets se marquen en él. Mientras tanto los tickets se imprimen"
                                           " igual, y uno que quede sin anotar como impreso por un corte se ofrecerá al"
                                           " iniciar como un ticket que puede haberse impreso.");
    EXPECT_EQ(QString::fromLocal8Bit(errores).count(aviso), 1) << errores.toStdString();
    const QString operacion = carpeta.Valor(QStringLiteral("SELECT max(cOperCode) FROM Operacion"));
    const QString fecha = carpeta.Valor(QStringLiteral("SELECT max(dOperFech) FROM Operacion"));

    // The journal of prints mended.
    if (caso.impresiones == Impresiones::Carpeta)
        ASSERT_TRUE(QDir(impresiones).removeRecursively());
    if (caso.impresiones == Impresiones::SinPermisos)
        ASSERT_TRUE(QFile::setPermissions(impresiones, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (caso.impresiones == Impresiones::Lleno)
        ASSERT_TRUE(QFile::remove(impresiones));

    QStringList esperados;
    if (caso.corte != Corte::TrasAnotarlo)
        esperados << QStringLiteral("El ticket del documento 005-000001 (operación %1, %2) quedó registrado y se"
                                    " estaba imprimiendo cuando el programa se detuvo: puede haberse impreso. Revise"
                                    " el papel antes de reimprimirlo.")
                         .arg(operacion, fecha);
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    for (const char* arranque : {"primero", "segundo"}) {
        SCOPED_TRACE(arranque);
        prueba::Dialogos().Limpiar();
        if (!esperados.isEmpty())
            prueba::Dialogos().ResponderSiNo(false);
        EXPECT_EQ(AnunciarTicketsPendientes(), esperados);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), esperados);
        for (const prueba::DialogoRegistrado& r : prueba::Dialogos().Registro())
            if (r.tipo == prueba::DialogoRegistrado::Tipo::Pregunta)
                EXPECT_TRUE(r.defecto == RespuestaDefecto::No) << r.texto.toStdString();
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")),
                  QString::number(esperados.size()));
        EXPECT_EQ(Impresos(), impresos);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CorteSinMarcas, ::testing::ValuesIn(CasosSinMarcas()), prueba::PorNombre);

} // namespace
