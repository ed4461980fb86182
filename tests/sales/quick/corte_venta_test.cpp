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
        if (bPermisosParaTodos && ::geteuid() == 0)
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
        return venta.exitStatus() == QProcess::CrashExit;
    }

    // Records one sale in a process of its own whose ticket goes through the print
    // queue, and kills it once the queue's worker is done with the ticket, before
    // the window's thread (hung meanwhile) heard of its outcome.
    void VenderYCortarTrasLaCola(const QString& puerto)
    {
        QProcess venta;
        Iniciar(venta, puerto, {QStringLiteral("colgada")});
        ASSERT_TRUE(venta.waitForStarted());
        QByteArray salida;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (salida += venta.readAllStandardOutput()).contains("cola vacia"); }, 20000))
            << venta.readAllStandardError().toStdString();
        venta.kill();
        venta.waitForFinished();
    }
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

} // namespace
