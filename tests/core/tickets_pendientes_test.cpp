// The tickets owed and the printed-ticket journal. A journal that cannot be read
// at a start: which tickets printed is not known, so none is announced on a guess
// and no row goes; the next start that reads the journal again announces only the
// ticket that did not print. A journal that cannot be written for a run: the
// cashier is told once, no row goes without its note, and no ticket that printed
// is announced or printed again at the starts that follow.
#include <QDate>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "reprint_void/reimpresion.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

TEST(TicketsPendientesDiario, UnDiarioQueNoSePuedeLeerNoAnunciaNiBorraNada)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 11:05:00"));
    const TicketPendiente impreso{kOrigenVenta, 41, QStringLiteral("03"), QStringLiteral("B01"), 310, fecha};
    const TicketPendiente perdido{kOrigenVenta, 42, QStringLiteral("03"), QStringLiteral("B01"), 311, fecha};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(impreso));
        ASSERT_TRUE(MarcarTicketPendiente(perdido));
        ASSERT_TRUE(tx.Confirmar());
    }
    // The first printed and was noted; the program stopped before the second did.
    TicketAtendido(kOrigenVenta, 41);
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    ASSERT_TRUE(QFile::exists(diario));

    // Something the desk cannot read where the journal should be.
    ASSERT_TRUE(QFile::rename(diario, diario + QStringLiteral(".guardado")));
    ASSERT_TRUE(QDir().mkpath(diario));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMensajeDiarioIlegible, MensajeDiarioNoEscribible(diario)}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("2"));

    // Readable again: only the ticket that did not print is announced.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    ASSERT_TRUE(QFile::rename(diario + QStringLiteral(".guardado"), diario));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{AvisoTicketPendiente(perdido)});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// The same for the journal of prints: whether a ticket owed began to print is not
// known, so neither offer is made on a guess; read again, each ticket gets its own.
TEST(TicketsPendientesDiario, UnDiarioDeImpresionesQueNoSePuedeLeerNoAnunciaNiBorraNada)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 12:30:00"));
    const TicketPendiente empezado{kOrigenVenta, 51, QStringLiteral("03"), QStringLiteral("B01"), 410, fecha};
    const TicketPendiente perdido{kOrigenVenta, 52, QStringLiteral("03"), QStringLiteral("B01"), 411, fecha};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(empezado));
        ASSERT_TRUE(MarcarTicketPendiente(perdido));
        ASSERT_TRUE(tx.Confirmar());
    }
    // The first one's bytes were about to go when the program stopped; the second
    // never reached the printer.
    const NotasImpresion notas = NotaTicketImpreso(kOrigenVenta, 51);
    ASSERT_TRUE(notas.alEnviar);
    notas.alEnviar();
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    ASSERT_TRUE(QFile::exists(impresiones));

    QFile leido(impresiones);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    const QByteArray bueno = leido.readAll();
    leido.close();
    const auto escribir = [&](const QByteArray& bytes) {
        QFile f(impresiones);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };

    // A folder in its place, zero-filled by a crash, a line that is no mark before
    // the marks: nothing says which tickets began.
    const struct {
        const char* nombre;
        std::function<bool()> danar;
    } casos[] = {
        {"una carpeta", [&] { return QFile::remove(impresiones) && QDir().mkpath(impresiones); }},
        {"bytes nulos", [&] { return escribir(QByteArray(bueno.size(), '\0')); }},
        {"una linea que no es marca", [&] { return escribir("basura sin marca\n" + bueno); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_TRUE(caso.danar());
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeImpresionesIlegible});
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("2"));
        QDir(impresiones).removeRecursively();
        QFile::remove(impresiones);
    }

    // Read again, a last mark cut short by a stop left out.
    ASSERT_TRUE(escribir(bueno.trimmed() + "\nEMPI"));
    prueba::Dialogos().Limpiar();
    TicketPendiente puedeHaberse = empezado;
    puedeHaberse.bImpresionEmpezada = true;
    EXPECT_EQ(AnunciarTicketsPendientes(),
              (QStringList{AvisoTicketPendiente(puedeHaberse), AvisoTicketPendiente(perdido)}));
    EXPECT_TRUE(AvisoTicketPendiente(puedeHaberse).contains(QStringLiteral("puede haberse impreso. Revise el papel")));
    EXPECT_TRUE(AvisoTicketPendiente(perdido).contains(QStringLiteral("no se imprimió")));
}

// A ticket owed from an earlier run that printed while its row could not be read
// (to name it in the journal) is still noted, and the next start does not offer it.
TEST(TicketsPendientesDiario, UnTicketImpresoSinPoderLeerSuFilaQuedaAnotado)
{
    prueba::CarpetaPrograma carpeta;
    // The row an earlier run left: a payment's ticket, held back until its work was done.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo,"
                                    " dOperFech, cTrabajo, cClaveTrabajo) VALUES ('P', 7, '12', 'PA1', 3, '%1',"
                                    " 'pago-cuenta', '05-7')")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 16:40:00"))));
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TicketPendiente RENAME TO guardada"));
    TicketAtendido(kOrigenParalela, 7);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO TicketPendiente"));

    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

// A run of quick sales while the journal is a folder (it can be neither read nor
// written), with the tickets printed at once or through the print queue.
struct CasoDiario {
    std::string nombre;
    bool bCola = false;
};

class DiarioNoEscribible : public ::testing::TestWithParam<CasoDiario> {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;
    QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));

    void SetUp() override
    {
        prueba::CajaDeVentaSinServidores(carpeta, QStringLiteral("02"), salida.Ruta(QStringLiteral("spool/")));
        EstablecerImpresionDiferida(GetParam().bCola);
    }
    void TearDown() override
    {
        EsperarImpresiones();
        EstablecerImpresionDiferida(false);
        EstablecerAtencionTicketPendiente({});
    }

    void Vender()
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.9)};
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
        ASSERT_TRUE(EsperarImpresiones());
    }
    // The messages but the back office's connection message.
    static QStringList Mensajes()
    {
        QStringList m;
        for (const QString& texto : prueba::Dialogos().Mensajes())
            if (!texto.startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")))
                m << texto;
        return m;
    }
    int Impresos() const { return static_cast<int>(salida.Trabajos(QStringLiteral("spool")).size()); }
};

TEST_P(DiarioNoEscribible, LosTicketsImpresosNoSeAnuncianNiSeImprimenOtraVez)
{
    ASSERT_TRUE(QDir().mkpath(diario));
    const QString aviso = QStringLiteral("No se pueden anotar los tickets impresos en ") + QDir::toNativeSeparators(diario)
                          + QStringLiteral(": el archivo no se puede escribir. Los tickets impresos quedan anotados en"
                                           " TeskPos.db y no se volverán a ofrecer; corrija el archivo para que se"
                                           " anoten en él.");
    ASSERT_EQ(MensajeDiarioNoEscribible(diario), aviso);
    prueba::Dialogos().Limpiar();
    for (int i = 0; i < 3; ++i)
        Vender();
    EXPECT_EQ(Impresos(), 3);
    // Told once; no row went without its note, and none is owed (each ticket's end
    // is marked beside the file, its row marked by the next recording).
    EXPECT_EQ(Mensajes(), QStringList{aviso});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("3"));
    EXPECT_TRUE(TicketsPendientes().isEmpty());

    // The next start, the journal as it was: nothing is announced or printed, and
    // the journal is told for what it is, each once.
    // A ticket offered would be a question no one answers (the test fails).
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(Mensajes(), (QStringList{kMensajeDiarioIlegible, aviso}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("3"));

    // The journal mended: the start notes them and lets their rows go, quietly.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_EQ(QString::fromUtf8(prueba::LeerArchivo(diario)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(Impresos(), 3);
}

// The run stopped right after a ticket printed, before any later recording: its
// row was marked by the print itself.
TEST_P(DiarioNoEscribible, ElUltimoTicketImpresoTampocoSeAnuncia)
{
    ASSERT_TRUE(QDir().mkpath(diario));
    Vender();
    ASSERT_TRUE(QDir(diario).removeRecursively());
    // A ticket offered would be a question no one answers (the test fails).
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Impresos(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, DiarioNoEscribible,
                         ::testing::Values(CasoDiario{"al_momento", false}, CasoDiario{"por_la_cola", true}),
                         prueba::PorNombre);

} // namespace
