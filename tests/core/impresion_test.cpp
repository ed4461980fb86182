// Ticket-printer output: raw job bytes, report blocks, destinations, the
// correlative, the serial, the header lines, the drawer and the printer object.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "core/destino_impresion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/utilidades.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

using prueba::ArchivosEn;
using prueba::kFinTrabajo;
using prueba::LeerArchivo;
// Expected jobs below are built as kInicio, the text, CRLF and kFinTrabajo. Only the first block
// of a report carries kInicio and only the last carries kFinTrabajo, so the two are kept apart and
// not wrapped in one helper.
const QByteArray& kInicio = prueba::kInicioTrabajo;

// Googletest builds a new fixture object for each TEST_F, so edits a test makes to its members,
// such as the printer list or the recorded pauses, do not reach the next test through them.
class ImpresionTest : public ::testing::Test {
protected:
    // Declared before salida, so it is built first and destroyed last: the program folder and its
    // database are there for the whole life of the print output.
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;

    QString Salida(const QString& nombre) const { return salida.Ruta(nombre); }
    QString Temp(const QString& nombre) const { return carpeta.Temp(nombre); }
    // Changes the setting in the database, not in Estado(). The print code picks up the new value
    // for the next job, even between two blocks of one report, which the retry test relies on to
    // take the printer away and bring it back.
    void PuertoPrinter(const QString& valor) const
    {
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='") + valor + QStringLiteral("'"));
    }
    // Decoding as Latin-1 maps each byte to one character and cannot fail, so the text can be
    // searched whatever bytes the log holds. The log grows during a test; a check that a line is
    // absent has to come before the step that writes it.
    QString Log() const { return QString::fromLatin1(LeerArchivo(RutaLog(QDate::currentDate()))); }
};

// ---------------------------------------------------------------- one raw job

TEST_F(ImpresionTest, UnTextoSaleByteAByteConAcentosEnCp1252)
{
    PuertoPrinter(Salida(QStringLiteral("impresora.prn")));
    Estado().kPAR_IMPRESORA = QStringLiteral("EPSON TM-T20");

    ASSERT_TRUE(ImprimirTexto(QStringLiteral("A\u00F1o \u00BFQu\u00E9? \u00A1S\u00ED! \u00C1\u00C9\u00CD\u00D3\u00DA \u00D1 \u20AC"),
                              1, QStringLiteral("   ")));

    // The euro sign tells CP1252 from Latin-1: CP1252 has it at 0x80 and Latin-1 has no place for
    // it, while the other letters have the same byte in both. The CRLF is not in the text passed
    // in; the print function adds it.
    const QByteArray esperado = kInicio + QByteArray("A\xF1o \xBFQu\xE9? \xA1S\xED! \xC1\xC9\xCD\xD3\xDA \xD1 \x80\r\n")
                                + kFinTrabajo;
    EXPECT_EQ(LeerArchivo(Temp(QStringLiteral("textfile.prn"))), esperado);  // blank name: textfile
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("impresora.prn"))), esperado);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(ImpresionTest, LaTrazaDelTrabajoVaAlLogAntesDeEnviar)
{
    // The port given here, USB001, is what the trace must show as printer.Port, though the job
    // itself goes to neither that port nor PuertoPrinter.
    salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("USB001")}};
    Estado().kPAR_IMPRESORA = QStringLiteral("Caja 1");
    Estado().kPAR_IMPRESORA_ALTERNA = Salida(QStringLiteral("alterna.prn"));
    PuertoPrinter(Salida(QStringLiteral("principal.prn")));

    // The blanks around the name are trimmed: " 000123 " gives the job file 000123.prn.
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("hola"), 2, QStringLiteral(" 000123 ")));

    const QString archivo = Temp(QStringLiteral("000123.prn"));
    EXPECT_TRUE(Log().contains(QStringLiteral("p:2;kPAR_IMPRESORA:Caja 1;printer.Port:USB001;psPuertoPrint:")
                               + Salida(QStringLiteral("principal.prn")) + QStringLiteral(";kPAR_IMPRESORA_ALTERNA:")
                               + Salida(QStringLiteral("alterna.prn")) + QStringLiteral(";NameArchivo:") + archivo
                               + QStringLiteral(";\r\n")))
        << Log().toStdString();
    // PuertoPrinter's value is stored in the state even for a job of printer 2, which does not use
    // it as its destination.
    EXPECT_EQ(Estado().psPuertoPrint, Salida(QStringLiteral("principal.prn")));
    // Printer 2 named by a path goes to that path, not to printer 1's port.
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("alterna.prn"))), LeerArchivo(archivo));
    EXPECT_FALSE(QFile::exists(Salida(QStringLiteral("principal.prn"))));
}

TEST_F(ImpresionTest, UnDestinoQueNoSePuedeEscribirEsUnFalloMostradoYRegistrado)
{
    // A plain file where the path needs a folder makes the open fail for any user. Removing write
    // permission would not do: root could still write.
    QFile archivoComun(Salida(QStringLiteral("no_es_carpeta")));
    ASSERT_TRUE(archivoComun.open(QIODevice::WriteOnly));
    archivoComun.close();

    // The two ports fail at different stages: the first is a well-formed path that cannot be
    // opened, the second is a name that resolves to no device, since USB ports count from 1.
    for (const QString& puerto : {Salida(QStringLiteral("no_es_carpeta/ticket.prn")), QStringLiteral("USB0")}) {
        SCOPED_TRACE(puerto.toStdString());
        // The dialogs are cleared for each port so that the size check below counts one message
        // per failure. The log is not cleared, but its line repeats the message, which contains
        // the port, so the second pass cannot match the first one's line.
        prueba::Dialogos().Limpiar();
        PuertoPrinter(puerto);
        EXPECT_FALSE(ImprimirTexto(QStringLiteral("x"), 1, QStringLiteral("venta")));
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion);
        EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(puerto)) << prueba::Dialogos().Mensajes()[0].toStdString();
        EXPECT_TRUE(Log().contains(QStringLiteral("Error de impresion: ") + prueba::Dialogos().Mensajes()[0]));
        // The job file stays for a reprint.
        EXPECT_TRUE(QFile::exists(Temp(QStringLiteral("venta.prn"))));
    }
}

TEST_F(ImpresionTest, UnArchivoDeTrabajoSeEscribeEnteroONoSeEscribe)
{
    PuertoPrinter(Salida(QStringLiteral("impresora.prn")));
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("primero"), 1, QStringLiteral("venta")));
    const QByteArray primero = LeerArchivo(Temp(QStringLiteral("venta.prn")));
    ASSERT_TRUE(primero.contains("primero"));
    // The job is written under this scratch name and then takes its final name, so after a success
    // no scratch file remains.
    EXPECT_FALSE(QFile::exists(Temp(QStringLiteral("venta.prn.tmp"))));

    // The new job cannot be written (its scratch file is taken by a folder): the
    // job file keeps the last whole job, never a part of the new one.
    ASSERT_TRUE(QDir().mkpath(Temp(QStringLiteral("venta.prn.tmp"))));
    // The failure comes while writing the job file, before there is a destination to blame, and it
    // still returns false with a single message.
    EXPECT_FALSE(ImprimirTexto(QStringLiteral("segundo"), 1, QStringLiteral("venta")));
    EXPECT_EQ(LeerArchivo(Temp(QStringLiteral("venta.prn"))), primero);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

// ---------------------------------------------------------------- a report in blocks

TEST_F(ImpresionTest, UnReporteSaleEnUnTrabajoPorBloqueConCopiaFechada)
{
    const QString spool = Salida(QStringLiteral("spool/impresora1"));  // missing: made a folder
    // Only the parent is created. The last part of the path is missing on purpose, so the print
    // code has to create it and then treat it as a folder, with one file per job.
    QDir().mkpath(Salida(QStringLiteral("spool")));
    PuertoPrinter(spool);
    // The lengths set the pauses checked below. The results fit length / 100 rounded half to even
    // with a minimum of 1: 100 gives 1, 450 gives 4.5 and so 4, and 10 gives 0.1, raised to 1. A
    // later test with 150 characters gives 1.5 and so 2.
    const QStringList bloques{QString(100, QLatin1Char('a')), QString(450, QLatin1Char('b')),
                              QString(10, QLatin1Char('c'))};

    // The third argument is the index of the last block, counted from 0, and not the number of
    // blocks: three blocks take 2.
    ASSERT_TRUE(ImprimirTextos(bloques, 1, 2, QStringLiteral("RptXOZ")));

    EXPECT_EQ(salida.pausas, (std::vector<int>{1, 4, 1}));
    // The checks below read the files by position, so the listing has to come back in the order
    // the jobs were sent.
    const QStringList trabajos = ArchivosEn(spool);
    ASSERT_EQ(trabajos.size(), 3) << trabajos.join(QLatin1Char(' ')).toStdString();
    const QByteArray a = bloques[0].toLatin1(), b = bloques[1].toLatin1(), c = bloques[2].toLatin1();
    // The opening bytes go with the first block and the closing bytes with the last; the middle
    // one has neither. Sent one after another, the three jobs add up to a single printed report,
    // the same bytes as in the dated copy.
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[0]), kInicio + a + "\r\n");
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[1]), b + "\r\n");
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[2]), c + "\r\n" + kFinTrabajo);
    for (const QString& t : trabajos)
        EXPECT_TRUE(t.endsWith(QStringLiteral(".prn")) && t.contains(QStringLiteral("_RptXOZ")));

    // The two files in the temp folder differ: the dated copy gathers the blocks one after
    // another, while RptXOZ.prn is overwritten by each job and ends up with the last block alone.
    const QString copia = Temp(QStringLiteral("RptXOZ_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                               + QStringLiteral(".prn"));
    EXPECT_EQ(LeerArchivo(copia), kInicio + a + "\r\n" + b + "\r\n" + c + "\r\n" + kFinTrabajo);
    EXPECT_EQ(LeerArchivo(Temp(QStringLiteral("RptXOZ.prn"))), c + "\r\n" + kFinTrabajo);  // the last job
    // One trace line per block. For printer 1 the line ends after psPuertoPrint; the alternate
    // printer and job file fields seen in the trace of printer 2 are not there.
    EXPECT_EQ(Log().count(QStringLiteral("p:1;kPAR_IMPRESORA:;printer.Port:;psPuertoPrint:") + spool
                          + QStringLiteral(";\r\n")),
              3);
}

TEST_F(ImpresionTest, UnReporteDeUnSoloBloqueIniciaYCortaEnElMismoTrabajo)
{
    // With index 0 as the last block, the one block is both first and last, so it gets the opening
    // and the closing bytes.
    PuertoPrinter(Salida(QStringLiteral("r.prn")));
    ASSERT_TRUE(ImprimirTextos({QStringLiteral("\u00D1and\u00FA")}, 1, 0, QStringLiteral("Cuadre")));
    // The literal is split after \xD1 because a hex escape takes as many hex digits as follow: the
    // "a" of "and" would be read as part of the number.
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("r.prn"))), kInicio + QByteArray("\xD1" "and\xFA\r\n") + kFinTrabajo);
}

TEST_F(ImpresionTest, UnBloqueQueFallaDetieneElReporte)
{
    PuertoPrinter(QStringLiteral("LPT9X"));
    EXPECT_FALSE(ImprimirTextos({QStringLiteral("uno"), QStringLiteral("dos")}, 1, 1, QStringLiteral("RptX1OZ1")));
    // The pause comes after a block is delivered, so a failed first block leaves no pause
    // recorded.
    EXPECT_TRUE(salida.pausas.empty());
    // One message for two blocks: the report stops at "uno" and "dos" is not attempted.
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    const QString copia = Temp(QStringLiteral("RptX1OZ1_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                               + QStringLiteral(".prn"));
    // The block reaches the dated copy before its delivery is known to have failed. There are no
    // closing bytes because "uno" is not the last block.
    EXPECT_EQ(LeerArchivo(copia), kInicio + "uno\r\n");  // incomplete, as sent
}

TEST_F(ImpresionTest, UnUltimoBloqueFueraDelReporteFallaSinEnviarNada)
{
    PuertoPrinter(Salida(QStringLiteral("r.prn")));
    // The list has one block, so 0 is its only valid last index; 1 points past the end and is
    // refused before a job goes out.
    EXPECT_FALSE(ImprimirTextos({QStringLiteral("uno")}, 1, 1, QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(Salida(QStringLiteral("r.prn"))));
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

// A report whose printer goes away after its first block: the retry, with the same
// progress, sends only the blocks left; the printer gets every block once and the
// dated copy holds the whole report once.
TEST_F(ImpresionTest, UnReintentoImprimeSoloLosBloquesQueFaltan)
{
    const QString spool = Salida(QStringLiteral("spool/impresora1"));
    QDir().mkpath(Salida(QStringLiteral("spool")));
    PuertoPrinter(spool);
    const QStringList bloques{QString(100, QLatin1Char('a')), QString(450, QLatin1Char('b')),
                              QString(10, QLatin1Char('c'))};
    // This replaces the hook that fills salida.pausas, so it has to record the seconds itself.
    // Being called after a block is delivered, it can change the port exactly between the first
    // block and the second.
    EstablecerPausaImpresion([this](int segundos) {
        salida.pausas.push_back(segundos);
        // True on the first pause alone. The retry's own pauses bring the size to 2 and 3, so the
        // printer does not go away again.
        if (salida.pausas.size() == 1)
            PuertoPrinter(QStringLiteral("LPT9X"));  // the printer goes away
    });
    // Holds the progress of the report from one call to the next. Both calls must get this same
    // object; a fresh one would start again from the first block.
    EnvioReporte envio;
    int entregas = 0;
    EXPECT_FALSE(ImprimirTextos(bloques, 1, 2, QStringLiteral("RptXOZ"), envio, [&] { ++entregas; }));
    EXPECT_EQ(envio.nEnviados, 1);
    // The callback reports that the whole report was handed over, so a report cut short must not
    // trigger it.
    EXPECT_EQ(entregas, 0);
    EXPECT_EQ(ArchivosEn(spool).size(), 1);

    PuertoPrinter(spool);  // back
    EXPECT_TRUE(ImprimirTextos(bloques, 1, 2, QStringLiteral("RptXOZ"), envio, [&] { ++entregas; }));
    EXPECT_EQ(envio.nEnviados, 3);
    EXPECT_EQ(entregas, 1);
    const QStringList trabajos = ArchivosEn(spool);
    // Three files and not four: the first block, delivered before the failure, is not sent again.
    ASSERT_EQ(trabajos.size(), 3);
    const QByteArray a = bloques[0].toLatin1(), b = bloques[1].toLatin1(), c = bloques[2].toLatin1();
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[0]), kInicio + a + "\r\n");
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[1]), b + "\r\n");
    EXPECT_EQ(LeerArchivo(spool + QLatin1Char('/') + trabajos[2]), c + "\r\n" + kFinTrabajo);
    const QString copia = Temp(QStringLiteral("RptXOZ_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                               + QStringLiteral(".prn"));
    // A failed block can already be in the copy, as the test of the failing block shows, so the
    // retry must not add the second block twice.
    EXPECT_EQ(LeerArchivo(copia), kInicio + a + "\r\n" + b + "\r\n" + c + "\r\n" + kFinTrabajo);
    // The first call contributes the 1 and the retry the 4 and the last 1. The failed attempt at
    // the second block adds nothing.
    EXPECT_EQ(salida.pausas, (std::vector<int>{1, 4, 1}));
}

// What a report stores once printed is stored as soon as its last block is handed
// over, before the wait that follows it; no print can start during a wait.
TEST_F(ImpresionTest, LoEntregadoSeAvisaAntesDeLaUltimaPausaYNadaImprimeDuranteUnaEspera)
{
    PuertoPrinter(Salida(QStringLiteral("r.prn")));
    // The pause hook and the delivery callback write to the same list, so their relative order can
    // be checked at the end.
    QStringList sucesos;
    EstablecerPausaImpresion([&](int segundos) {
        // The waiting state is set around the hook too, not just around the real wait; without
        // that, a replaced pause could not show that prints are refused.
        EXPECT_TRUE(ImpresionEnEspera());
        sucesos << QStringLiteral("pausa %1").arg(segundos);
        // Another print asked for from the window during the wait.
        EXPECT_FALSE(ImprimirTexto(QStringLiteral("otro"), 1, QStringLiteral("otro")));
        // The three ways to print are tried in turn, since each has to refuse on its own: a raw
        // text, a report in blocks and the printer object.
        EXPECT_FALSE(ImprimirTextos({QStringLiteral("otro")}, 1, 0, QStringLiteral("otro")));
        EXPECT_FALSE(ImprimirEnImpresora(QStringLiteral("otro")));
    });
    EXPECT_FALSE(ImpresionEnEspera());
    EnvioReporte envio;
    ASSERT_TRUE(ImprimirTextos({QString(150, QLatin1Char('a')), QStringLiteral("b")}, 1, 1, QStringLiteral("RptXOZ"), envio,
                               [&] {
                                   // The callback runs after the last block is delivered and
                                   // before the waiting state is set for the final pause.
                                   EXPECT_FALSE(ImpresionEnEspera());
                                   sucesos << QStringLiteral("entregado");
                               }));
    // The 150 characters of the first block give 2 seconds and the single "b" gives the minimum of
    // 1. "entregado" falls between the two pauses, not after both.
    EXPECT_EQ(sucesos, (QStringList{QStringLiteral("pausa 2"), QStringLiteral("entregado"), QStringLiteral("pausa 1")}));
    EXPECT_FALSE(ImpresionEnEspera());
    // Two pauses with three refused prints in each make six messages.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList(6, kMensajeImpresionEnCurso));
    // The refusal comes before the job file is written, so the print that was turned away leaves
    // nothing behind to be taken for a pending job.
    EXPECT_FALSE(QFile::exists(Temp(QStringLiteral("otro.prn"))));
    // The job of the report is whole.
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("r.prn"))), QByteArray("b\r\n") + kFinTrabajo);
}

// The real pause waits in an event loop: a queued event runs and a window repaints
// during it, where a sleep would have frozen both.
TEST_F(ImpresionTest, LaEsperaRealProcesaEventosYPinta)
{
    // Counts its own repaints, which is how the test can tell that the window was painted during
    // the wait.
    struct Lienzo : QWidget {
        int pintadas = 0;
        void paintEvent(QPaintEvent*) override { ++pintadas; }
    } lienzo;
    lienzo.resize(50, 50);
    lienzo.show();
    // A window that is not yet exposed may not paint at all. Waiting for it and then draining the
    // queue keeps the first paints out of the count taken in "antes".
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lienzo));
    QCoreApplication::processEvents();
    const int antes = lienzo.pintadas;
    bool atendido = false;
    bool enEspera = false;
    // Fires 10 ms into a wait of 150. update() does not paint at once but queues a repaint, so a
    // higher count later shows that the loop went on to handle the paint as well as the timer.
    QTimer::singleShot(10, &lienzo, [&] {
        atendido = true;
        enEspera = ImpresionEnEspera();
        lienzo.update();
    });
    QElapsedTimer reloj;
    reloj.start();
    EsperarProcesandoEventos(150);
    // The limit is 10 ms under the requested 150 to leave room for a timer that fires slightly
    // early.
    EXPECT_GE(reloj.elapsed(), 140);
    EXPECT_TRUE(atendido);
    EXPECT_GT(lienzo.pintadas, antes);
    EXPECT_FALSE(enEspera);  // a bare wait is no print wait

    // The pause of a report, for real (one block: one second).
    PuertoPrinter(Salida(QStringLiteral("r.prn")));
    // An empty function removes the hook and brings back the real pause, so this part takes a
    // second to run.
    EstablecerPausaImpresion({});
    atendido = false;
    // The timer can fire only while an event loop runs. Finding the waiting state set at that
    // moment shows that it ran inside the report's pause.
    QTimer::singleShot(20, &lienzo, [&] {
        atendido = true;
        enEspera = ImpresionEnEspera();
    });
    reloj.restart();
    ASSERT_TRUE(ImprimirTextos({QStringLiteral("hola")}, 1, 0, QStringLiteral("RptXOZ")));
    // Four characters round to 0 and are raised to the minimum of 1 second; again 10 ms are
    // allowed for the timer.
    EXPECT_GE(reloj.elapsed(), 990);
    EXPECT_TRUE(atendido);
    EXPECT_TRUE(enEspera);
    EXPECT_FALSE(ImpresionEnEspera());
}

// ---------------------------------------------------------------- where a job goes

// Where a raw job of each printer goes, by where a port is set: the printer's own
// name (sImpresora, sImpresoraAlterna), the current printer object's port (a
// system printer's: "cups:" and its queue), PuertoPrinter.
TEST(PuertoDeImpresora, ElNombrePropioElPuertoOPuertoPrinterSegunLaImpresora)
{
    // The inputs that decide a destination come in as arguments, so the rule can be tested as a
    // table, with no database or printer.
    struct Caso {
        short impresora;
        QString propio, puertoActual, puertoPrinter, esperado;
    };
    // The rows show an order of precedence. An own name that is itself a destination (cups:, a
    // share or an absolute path) wins. Otherwise printer 2 takes the current printer's port, while
    // printer 1 takes that port only if it is a COM one, then PuertoPrinter, then LPT1. So printer
    // 1 with "EPSON" on "LPT2:" and a blank PuertoPrinter ends at LPT1.
    const Caso casos[] = {
        // a CUPS queue as each of them
        {1, "cups:TICKET", "cups:OFICINA", "", "cups:TICKET"},  // own name: not PuertoPrinter's LPT1
        {2, "cups:ALTERNA", "cups:OFICINA", "cups:TICKET", "cups:ALTERNA"},  // own name: not the current printer
        {1, "CUPS:TICKET", "COM1:", "", "CUPS:TICKET"},
        {1, "TICKET", "cups:TICKET", "cups:CAJA", "cups:CAJA"},  // printer 1 by name: PuertoPrinter
        {1, "TICKET", "cups:TICKET", "", "LPT1"},                // ... empty: LPT1, not its own queue
        {2, "TICKET2", "cups:TICKET2", "cups:CAJA", "cups:TICKET2"},  // printer 2 by name: its queue
        {0, "Caja 2", "cups:Caja_2", "/x", "cups:Caja_2"},  // any number but 1 is printer 2
        // a share
        {1, "\\\\srv\\caja", "COM1:", "", "\\\\srv\\caja"},  // own share even on a COM port
        {2, "\\\\srv\\alterna", "LPT1:", "", "\\\\srv\\alterna"},
        // a path, a folder
        {1, "EPSON", "USB001", "/dev/usb/lp0", "/dev/usb/lp0"},
        {1, "/demo/spool/impresora1", "", "/otro", "/demo/spool/impresora1"},
        {2, "/demo/spool/impresora2", "", "/demo/spool/impresora1", "/demo/spool/impresora2"},
        {2, "Caja 2", "USB001", "/x/y.prn", "USB001"},  // the whole port, not "USB0"
        // LPTn, COMn
        {1, "EPSON", "LPT2:", "", "LPT1"},
        {1, "EPSON", "LPT2:", "  ", "LPT1"},
        {1, "EPSON", "USB001", "LPT1", "LPT1"},
        {1, "EPSON", "COM1:", "/x/y.prn", "COM1:"},  // a COM port before PuertoPrinter
        {2, "Caja 2", "COM2:", "", "COM2:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString::number(c.impresora) + " " + c.propio + " / " + c.puertoActual + " / " + c.puertoPrinter)
                         .toStdString());
        EXPECT_EQ(PuertoDeImpresora(c.impresora, c.propio, c.puertoActual, c.puertoPrinter), c.esperado);
    }
}

TEST(ResolverPuerto, TablaDeNombresDePuerto)
{
    using T = DestinoImpresion::Tipo;
    struct Caso {
        QString puerto;
        T tipo;
        QString valor;
    };
    // Numbered ports count from 1 and their devices from 0: " COM3: " is trimmed, loses its colon
    // and becomes /dev/ttyS2, while COM0 and USB0 are invalid. An empty name means the first
    // parallel port. A share gives its second part as the queue, ignoring the server and anything
    // after. Other paths must start with "/", so a relative name or a drive letter is refused.
    const Caso casos[] = {
        {"", T::Ruta, "/dev/lp0"},
        {"LPT1", T::Ruta, "/dev/lp0"},
        {"lpt2:", T::Ruta, "/dev/lp1"},
        {"PRN", T::Ruta, "/dev/lp0"},
        {"COM1", T::Ruta, "/dev/ttyS0"},
        {" COM3: ", T::Ruta, "/dev/ttyS2"},
        {"USB001", T::Ruta, "/dev/usb/lp0"},
        {"usb002", T::Ruta, "/dev/usb/lp1"},
        {"NUL", T::Ruta, "/dev/null"},
        {"/var/spool/caja/impresora1", T::Ruta, "/var/spool/caja/impresora1"},
        {"\\\\servidor\\TM-T20", T::Cola, "TM-T20"},
        {"\\\\servidor\\TM-T20\\x", T::Cola, "TM-T20"},
        {"cups:Caja_2", T::Cola, "Caja_2"},
        {"USB0", T::Invalido, {}},
        {"COM0", T::Invalido, {}},
        {"COMX", T::Invalido, {}},
        {"\\\\servidor", T::Invalido, {}},
        {"cups:", T::Invalido, {}},
        {"C:\\temp\\x.prn", T::Invalido, {}},
        {"FILE:", T::Invalido, {}},
        {"impresora.prn", T::Invalido, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.puerto.toStdString());
        const DestinoImpresion d = ResolverPuerto(c.puerto);
        EXPECT_EQ(d.tipo, c.tipo);
        // For an invalid port only the type is checked; valor has no meaning there, and the {} in
        // those rows is just filler.
        if (c.tipo != T::Invalido)
            EXPECT_EQ(d.valor, c.valor);
    }
}

TEST_F(ImpresionTest, UnaCarpetaRecibeUnArchivoNuevoPorTrabajoYUnArchivoSeReemplaza)
{
    const QString carpetaSpool = Salida(QStringLiteral("spool")) + QLatin1Char('/');  // trailing '/': a folder
    PuertoPrinter(carpetaSpool);
    // The same job name is used twice on purpose: in a folder the second job must get a file of
    // its own and not overwrite the first.
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("uno"), 1, QStringLiteral("7")));
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("dos"), 1, QStringLiteral("7")));
    const QStringList trabajos = ArchivosEn(carpetaSpool);
    ASSERT_EQ(trabajos.size(), 2);
    EXPECT_TRUE(LeerArchivo(carpetaSpool + trabajos[0]).contains("uno"));
    EXPECT_TRUE(LeerArchivo(carpetaSpool + trabajos[1]).contains("dos"));

    PuertoPrinter(Salida(QStringLiteral("ticket.prn")));
    // The first text is longer than the second, so if the file were written over without being
    // cut, the tail of the first would show after "dos".
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("uno larguisimo"), 1, QStringLiteral("7")));
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("dos"), 1, QStringLiteral("7")));
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("ticket.prn"))), kInicio + "dos\r\n" + kFinTrabajo);
}

TEST_F(ImpresionTest, UnaColaCupsRecibeElTrabajoPorLpEnCrudo)
{
    const QString registro = Salida(QStringLiteral("lp.txt"));
    // A script takes the place of lp. It records its arguments and then the contents of the fifth
    // one, the job file, after -d, the queue, -o and raw. For the queue "rota" it writes to the
    // error output and exits with 1.
    const QString script = Salida(QStringLiteral("lp"));
    {
        // The inner block closes the file before the script is run: its text has to be flushed to
        // disk, and Linux refuses to execute a file that is still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // arg() replaces each occurrence of %1, so the arguments and the job contents end up in
        // the same record file.
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\ncat \"$5\" >> '%1'\n"
                               "[ \"$2\" = rota ] && { echo 'lp: cola detenida' >&2; exit 1; }\nexit 0\n")
                    .arg(registro)
                    .toLocal8Bit());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EstablecerProgramaCola(script);

    Estado().kPAR_IMPRESORA_ALTERNA = QStringLiteral("\\\\servidor\\TM-T20");
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("pago"), 2, QStringLiteral("Pago")));
    // "-o raw" tells CUPS to pass the bytes on without converting them, which a job made of
    // printer commands needs. The server name of the share does not appear; only the queue is
    // used.
    EXPECT_EQ(LeerArchivo(registro), ("-d TM-T20 -o raw " + Temp(QStringLiteral("Pago.prn"))).toLocal8Bit() + "\n"
                                         + kInicio + "pago\r\n" + kFinTrabajo);

    // The non-zero exit makes the print fail, and the message carries what the command wrote to
    // its error output, so the user sees the reason.
    Estado().kPAR_IMPRESORA_ALTERNA = QStringLiteral("\\\\servidor\\rota");
    EXPECT_FALSE(ImprimirTexto(QStringLiteral("pago"), 2, QStringLiteral("Pago")));
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("lp: cola detenida")));

    // A command that cannot even be started is a failure as well, not a job taken as sent.
    EstablecerProgramaCola(Salida(QStringLiteral("no-existe")));
    EXPECT_FALSE(ImprimirTexto(QStringLiteral("pago"), 2, QStringLiteral("Pago")));
}

// ---------------------------------------------------------------- correlative and serial

TEST_F(ImpresionTest, ElCorrelativoAvanzaYVuelveAUnoPasadoMaxid)
{
    // idct and maxid are kept as text because they are put straight into the SQL, which lets a row
    // use the keyword NULL.
    struct Caso {
        const char* idct;
        const char* maxid;
        QString esperado;
        QString guardado;
    };
    // The next number is idct + 1, or 1 when that exceeds maxid: 41 + 1 = 42 is over 41 and
    // restarts, while 999998 + 1 = 999999 is still allowed. The stored value is the whole number;
    // the returned one is padded to six digits or cut to the last six.
    const Caso casos[] = {
        {"41", "41", "000001", "1"},
        {"5", "41", "000006", "6"},
        {"0", "999999", "000001", "1"},
        {"999998", "999999", "999999", "999999"},
        {"999999", "NULL", "000000", "1000000"},  // Null maxid never resets; last six digits
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idct);
        carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idct=%1, maxid=%2 WHERE prn=2").arg(c.idct, c.maxid));
        EXPECT_EQ(SiguienteCorrelativo(2), c.esperado);
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn=2")), c.guardado);
    }
    // Printer 1 keeps its 0: each printer has its own counter, and advancing one must not touch
    // the other.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn=1")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(ImpresionTest, UnaImpresoraSinFilaEmiteSiempreUno)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp1 WHERE prn=2"));
    // Without a row there is nothing to advance, so the second call gives the same number as the
    // first. The count afterwards shows that the call does not create the missing row.
    EXPECT_EQ(SiguienteCorrelativo(2), QStringLiteral("000001"));
    EXPECT_EQ(SiguienteCorrelativo(2), QStringLiteral("000001"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp1 WHERE prn=2")), QStringLiteral("0"));
}

TEST_F(ImpresionTest, UnCorrelativoQueNoSePuedeGenerarDaVacioMensajeYLog)
{
    // NULL + 1 is still NULL in SQL, so no number can be formed. The caller gets an empty text,
    // which it can tell from a valid number, as those have six digits.
    carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idct=NULL WHERE prn=1"));
    EXPECT_EQ(SiguienteCorrelativo(1), QString());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Error al generar Correlativo de impresion ")});
    EXPECT_EQ(prueba::Dialogos().Registro().back().icono, IconoMensaje::Ninguno);
    EXPECT_TRUE(Log().contains(QStringLiteral("Error al generar numeracion correlativa en impresora Cod 1\r\n")));
    // The row still holds NULL: the failed attempt neither repairs the counter nor starts it again
    // at 1.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp1 WHERE idct IS NULL")), QStringLiteral("1"));

    prueba::Dialogos().Limpiar();
    carpeta.Ejecutar(QStringLiteral("DROP TABLE _Tmp1"));
    EXPECT_EQ(SiguienteCorrelativo(2), QString());
    // Only the last message is compared, since a missing table may lead to other messages before
    // it. The printer code 2 in the log line keeps it from matching the line of the first half.
    ASSERT_FALSE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes().back(), QStringLiteral("Error al generar Correlativo de impresion "));
    EXPECT_TRUE(Log().contains(QStringLiteral("Error al generar numeracion correlativa en impresora Cod 2\r\n")));
}

TEST_F(ImpresionTest, LaSerieRegistradaSeLeePorImpresora)
{
    // The stored serial is trimmed. A NULL one reads as empty without a log line, because the
    // printer does exist.
    carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET nsmr='  FFGF123456 ' WHERE prn=1"));
    carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET nsmr=NULL WHERE prn=2"));
    EXPECT_EQ(ObtenerSerieImpresora(1), QStringLiteral("FFGF123456"));
    EXPECT_EQ(ObtenerSerieImpresora(2), QString());
    EXPECT_FALSE(Log().contains(QStringLiteral("No se ha encontrado")));

    // There is no row for printer 3. It gives the same empty text as a missing serial, and the log
    // line is what sets the two apart.
    EXPECT_EQ(ObtenerSerieImpresora(3), QString());
    EXPECT_TRUE(Log().contains(QStringLiteral("  No se ha encontrado el codigo de impresora\r\n")));
}

// ---------------------------------------------------------------- header lines

TEST_F(ImpresionTest, LasLineasDeCabeceraSeCarganEnOrdenYUnaTablaVaciaLasConserva)
{
    CargarCabeceraImpresion();
    EXPECT_TRUE(Estado().paCabeceraImpresion.isEmpty());  // never loaded: nothing to print
    EXPECT_TRUE(LineasCabecera().isEmpty());

    // The rows go in as 3, 1, 4, 2, so the expected result can come only from sorting by number.
    // The NULL line must keep its place as an empty one and not be dropped.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (3, 'AV. LOS JUEGOS 123'), "
                                    "(1, '  PARQUE TESK  '), (4, NULL), (2, 'RUC: 20512345678')"));
    CargarCabeceraImpresion();
    // Four rows give five entries: the list ends with an extra empty one, which LineasCabecera
    // leaves out.
    const QStringList esperado{QStringLiteral("PARQUE TESK"), QStringLiteral("RUC: 20512345678"),
                               QStringLiteral("AV. LOS JUEGOS 123"), QString(), QString()};
    EXPECT_EQ(Estado().paCabeceraImpresion, esperado);
    EXPECT_EQ(LineasCabecera(), esperado.first(4));

    carpeta.Ejecutar(QStringLiteral("DELETE FROM Cabecera_Impresion"));
    // An empty table leaves the lines loaded earlier as they were, so tickets keep their header.
    CargarCabeceraImpresion();
    EXPECT_EQ(Estado().paCabeceraImpresion, esperado);

    // The number sets only the order, not the position: a single row numbered 9 becomes the first
    // line. The new list replaces the five earlier entries as a whole.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (9, 'SOLO')"));
    CargarCabeceraImpresion();
    EXPECT_EQ(Estado().paCabeceraImpresion, (QStringList{QStringLiteral("SOLO"), QString()}));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// ---------------------------------------------------------------- drawer

TEST_F(ImpresionTest, LaGavetaRecibeElPulsoDeSuModeloEnElDestinoDeLaImpresora)
{
    struct Caso {
        QString modelo;
        QByteArray bytes;  // empty: nothing sent
    };
    // The length 7 is given because the first sequence contains a zero byte, where a plain C
    // string would end. It counts five bytes and the CRLF. "  epson " shows that blanks and case
    // in the model are ignored.
    const Caso casos[] = {
        {"  epson ", QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7)},
        {"Samsung", QByteArray("\x1B\x70\x30\x37\x79\r\n", 7)},
        {"START", QByteArray("\x1B\x07\x0B\x37\x07\r\n", 7)},
        {"IBM", {}},
        {"", {}},
    };
    const QString destino = Salida(QStringLiteral("gaveta.prn"));
    PuertoPrinter(destino);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo.toStdString());
        // Removed before each model, so that finding the file afterwards means that this model
        // sent something.
        QFile::remove(destino);
        EXPECT_EQ(AbrirGaveta(c.modelo), !c.bytes.isEmpty());
        // IBM comes right after START, so this also checks that an unknown model does not leave
        // the previous pulse in the job file.
        EXPECT_EQ(LeerArchivo(Temp(QStringLiteral("textfile.prn"))), c.bytes);
        EXPECT_EQ(QFile::exists(destino), !c.bytes.isEmpty());
        if (!c.bytes.isEmpty())
            EXPECT_EQ(LeerArchivo(destino), c.bytes);
    }
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(ImpresionTest, LaGavetaDeLaImpresoraDosVaASuDestinoYUnFalloSoloSeRegistra)
{
    Estado().kPAR_IMPRESORA_ALTERNA = Salida(QStringLiteral("caja2.prn"));
    PuertoPrinter(Salida(QStringLiteral("caja1.prn")));
    // The second argument is the printer number. The other calls leave it out and reach
    // PuertoPrinter's destination, that of printer 1.
    EXPECT_TRUE(AbrirGaveta(QStringLiteral("EPSON"), 2));
    EXPECT_EQ(LeerArchivo(Salida(QStringLiteral("caja2.prn"))), QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7));
    EXPECT_FALSE(QFile::exists(Salida(QStringLiteral("caja1.prn"))));

    // The folder "falta" does not exist, so the pulse cannot be written. Unlike a failed ticket,
    // this shows no dialog and leaves just a log line.
    PuertoPrinter(Salida(QStringLiteral("falta/caja1.prn")));
    EXPECT_FALSE(AbrirGaveta(QStringLiteral("EPSON")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Error al abrir la gaveta: ")));
}

// ---------------------------------------------------------------- printer object

TEST_F(ImpresionTest, SeleccionarImpresoraBuscaElNombreExacto)
{
    salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("USB001")},
                        {QStringLiteral("Caja 2"), QStringLiteral("COM2:")},
                        {QStringLiteral("Caja 2"), QStringLiteral("LPT3:")}};

    EXPECT_EQ(ImpresoraActual().nombre, QStringLiteral("Caja 1"));  // the default at start
    // A different case, a trailing blank and an unknown name all fail to match, and a failed
    // search keeps the current printer instead of clearing it.
    for (const char* nombre : {"caja 2", "Caja 2 ", "Nada"}) {
        SeleccionarImpresora(QString::fromLatin1(nombre));
        EXPECT_EQ(ImpresoraActual().nombre, QStringLiteral("Caja 1")) << nombre;
    }
    SeleccionarImpresora(QStringLiteral("Caja 2"));
    EXPECT_EQ(ImpresoraActual().puerto, QStringLiteral("COM2:"));  // the first of that name
    // Differs from an existing name in case alone; the selection stays on the printer chosen
    // before, not on the default.
    SeleccionarImpresora(QStringLiteral("CAJA 1"));
    EXPECT_EQ(ImpresoraActual().nombre, QStringLiteral("Caja 2"));
}

TEST_F(ImpresionTest, ElObjetoImpresoraImprimeUnPdfConLaFuenteDelTicket)
{
    salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("USB001")},
                        {QStringLiteral("Caja 2"), QStringLiteral("USB002")}};
    SeleccionarImpresora(QStringLiteral("Caja 2"));

    QStringList lineas;
    for (int i = 0; i < 150; ++i)  // more than a page
        lineas << QStringLiteral("LINEA %1  A\u00D1O  S/ 12.50").arg(i, 3);
    ASSERT_TRUE(ImprimirEnImpresora(lineas.join(QStringLiteral("\r\n"))));

    // The PDF must come from the selected printer, so the default one must have produced no file.
    EXPECT_FALSE(QFile::exists(salida.pdf.Pdf(QStringLiteral("Caja 1"))));
    const QByteArray pdf = LeerArchivo(salida.pdf.Pdf(QStringLiteral("Caja 2")));
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString();
    // Searching for "/Type /Page" also finds "/Type /Pages", the node that groups them, so those
    // are subtracted to leave the real pages.
    EXPECT_GT(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);  // two pages at least
    // QFontInfo describes the font the system really uses, which may differ from the one
    // requested. A fixed pitch is needed for the columns of the ticket to line up.
    EXPECT_TRUE(QFontInfo(FuenteTicket()).fixedPitch());
    EXPECT_EQ(FuenteTicket().pointSize(), 8);
}

TEST_F(ImpresionTest, UnaImpresoraQueNoEmpiezaElDocumentoEsUnFallo)
{
    salida.pdf.lista = {{QStringLiteral("falta/Caja"), QStringLiteral("USB001")}};
    EXPECT_FALSE(ImprimirEnImpresora(QStringLiteral("x")));
    // The whole list is compared, so a second message for the same failure would also break the
    // test.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No se pudo imprimir en la impresora falta/Caja")});
}

// A desk whose printers are folders (the demo folder's spool) and a system with
// no printer: what goes through the printer object lands in the folder as a PDF,
// one file per document, whether the printer was selected or the program just
// started; a printer of the system, once selected, takes over again.
TEST_F(ImpresionTest, SinImpresoraDelSistemaElObjetoImpresoraEscribeEnLaCarpetaDeLaCaja)
{
    prueba::SinImpresoras ninguna;
    // Replaces the fixture's output until salida.Instalar() is called below. It is declared after
    // "ninguna", which it is given, so it is destroyed first.
    prueba::SalidaImpresion sin(ninguna);
    const QString spool1 = Salida(QStringLiteral("spool/impresora1"));
    const QString spool2 = Salida(QStringLiteral("spool/impresora2"));
    Estado().kPAR_IMPRESORA = spool1;
    Estado().kPAR_IMPRESORA_ALTERNA = spool2;

    // Just started: the main printer.
    ASSERT_TRUE(ImprimirEnImpresora(QStringLiteral("LISTADO DE SALDOS\r\n 001  GASEOSA  UND  12")));
    // No printer has been selected yet, so the document lands in the folder named by
    // kPAR_IMPRESORA.
    QStringList archivos = ArchivosEn(spool1);
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_TRUE(archivos[0].endsWith(QStringLiteral("_impresion.pdf"))) << archivos[0].toStdString();
    EXPECT_TRUE(LeerArchivo(spool1 + QLatin1Char('/') + archivos[0]).startsWith("%PDF"));

    // Selected: the alternate one, a new file for each document.
    SeleccionarImpresora(spool2);
    EXPECT_EQ(ImpresoraActual().nombre, spool2);
    ASSERT_TRUE(ImprimirEnImpresora(QStringLiteral("uno")));
    ASSERT_TRUE(ImprimirEnImpresora(QStringLiteral("dos")));
    archivos = ArchivosEn(spool2);
    ASSERT_EQ(archivos.size(), 2);
    for (const QString& a : archivos)
        EXPECT_TRUE(LeerArchivo(spool2 + QLatin1Char('/') + a).startsWith("%PDF")) << a.toStdString();
    // The documents of the alternate printer must not have reached the folder of the main one.
    EXPECT_EQ(ArchivosEn(spool1).size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());

    // A system printer selected after it takes the documents again.
    salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("USB001")}};
    salida.Instalar();
    // The folder is selected first so that "Caja 1" has to displace it. The count of files in that
    // folder, still 2 at the end, shows that it did.
    SeleccionarImpresora(spool2);
    SeleccionarImpresora(QStringLiteral("Caja 1"));
    ASSERT_TRUE(ImprimirEnImpresora(QStringLiteral("tres")));
    EXPECT_TRUE(LeerArchivo(salida.pdf.Pdf(QStringLiteral("Caja 1"))).startsWith("%PDF"));
    EXPECT_EQ(ArchivosEn(spool2).size(), 2);
}

// A printout that cannot start names the printer it was meant for: the current
// one, else the one asked for, else says that there is none.
TEST_F(ImpresionTest, ElMensajeDeUnaImpresionFallidaNombraLaImpresora)
{
    prueba::SinImpresoras ninguna;
    prueba::SalidaImpresion sin(ninguna);
    // Set for the three cases, yet the case with no request must not show this name: a configured
    // name that nobody selected is not reported as the printer.
    Estado().kPAR_IMPRESORA = QStringLiteral("EPSON TM-T20");
    struct Caso {
        const char* pedida;  // nullptr: none asked for
        QString nombre;
    };
    for (const Caso& c : {Caso{nullptr, kSinImpresoraInstalada}, Caso{"EPSON TM-T20", QStringLiteral("EPSON TM-T20")},
                          Caso{"/dev/usb/lp7", QStringLiteral("/dev/usb/lp7")}}) {
        SCOPED_TRACE(c.nombre.toStdString());
        // Installed again for each case, so that a case starts with no printer and not with the
        // name asked for in the one before.
        sin.Instalar();
        if (c.pedida)
            SeleccionarImpresora(QString::fromLatin1(c.pedida));
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(ImprimirEnImpresora(QStringLiteral("x")));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("No se pudo imprimir en la impresora ") + c.nombre});
    }
}

} // namespace
