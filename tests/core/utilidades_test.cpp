/*
 * Exercises the helpers of core/utilidades.h against real files, Qt widgets, child processes and
 * the environment, and checks what each call leaves behind: file bytes, field text, process state
 * and the messages noted by prueba::Dialogos(). Several helpers keep program-wide state (the log
 * clock, the count of blanks typed in a row, Estado(), TZ), so tests set or reset it before the
 * call, and small guard objects or fixtures put the clock, the URL handlers and TZ back. The
 * process tests read Linux's /proc, from a second thread where the call under test blocks the
 * first. The message list is shared too, which is why loops over cases clear it before counting.
 */
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

#include <csignal>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "core/estado.h"
#include "core/utilidades.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/nombre_caso.h"

using namespace teskpos;

namespace {

// Gives a file's raw bytes, so line ends and encoding are compared exactly. A file that cannot be
// opened gives "<missing>", which keeps it apart from an empty file in a failed comparison.
QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. The ASSERT needs a void function and leaves only this helper
// when it fails, not the calling test; the QFile destructor closes the file, so the bytes are
// there for the next reader.
void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets the log clock for one test and restores the system clock afterwards.
class RelojFijo {
public:
    // The clock captures `this` and reads `momento` at each call, so a test moves time by
    // assigning the field between two log lines. The object has to stay where it was built while
    // the clock is in use.
    RelojFijo() { EstablecerRelojLog([this] { return momento; }); }
    ~RelojFijo() { EstablecerRelojLog({}); }
    // Invalid until the test assigns it, so it is set before the first GrabarLog.
    QDateTime momento;
};

// ---------------------------------------------------------------- daily log

TEST(GrabarLog, LineasAntesYDespuesDeMedianocheVanADosArchivos)
{
    // The folder is declared before the clock, so on leaving the test the system clock is back
    // before the folder goes.
    prueba::CarpetaPrograma carpeta;
    RelojFijo reloj;
    reloj.momento = QDateTime(QDate(2024, 5, 7), QTime(23, 59, 59));
    GrabarLog(QStringLiteral("Correlativo 120"));
    // Two seconds after the first line the date has changed: 23:59:59 on the 7th goes to
    // Err_20240507.log and 00:00:01 on the 8th to Err_20240508.log. The file follows the date of
    // each line, not the one that was open.
    reloj.momento = QDateTime(QDate(2024, 5, 8), QTime(0, 0, 1));
    GrabarLog(QStringLiteral("Apertura de caja"));

    // The stamp uses a twelve-hour clock, so 23:59:59 reads 11:59:59 p.m. and the first hour of
    // the day reads 12, not 00.
    EXPECT_EQ(Contenido(carpeta.Archivo(QStringLiteral("Err_20240507.log"))),
              QByteArray("07/05/2024 11:59:59 p.m. Correlativo 120\r\n"));
    EXPECT_EQ(Contenido(carpeta.Archivo(QStringLiteral("Err_20240508.log"))),
              QByteArray("08/05/2024 12:00:01 a.m. Apertura de caja\r\n"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST(GrabarLog, AgregaAlFinalEnLatin1SinBorrarLoAnterior)
{
    prueba::CarpetaPrograma carpeta;
    const QString ruta = carpeta.Archivo(QStringLiteral("Err_20241231.log"));
    // The existing line must survive, which tells appending from rewriting.
    Escribir(ruta, "linea previa\r\n");
    RelojFijo reloj;
    reloj.momento = QDateTime(QDate(2024, 12, 31), QTime(12, 5, 9));
    GrabarLog(QStringLiteral("Cajón abierto"));
    // The clock goes back from 12:05:09 to 09:00:00 on purpose: lines stay in the order of the
    // calls and are not sorted by time.
    reloj.momento = QDateTime(QDate(2024, 12, 31), QTime(9, 0, 0));
    // An empty text still writes a line: the stamp, the separating blank and the line end.
    GrabarLog(QString());

    // In Latin-1 the ó is the single byte F3, where UTF-8 would use two. The escape ends at the
    // "n", which is not a hexadecimal digit.
    EXPECT_EQ(Contenido(ruta), QByteArray("linea previa\r\n31/12/2024 12:05:09 p.m. Caj\xF3n abierto\r\n"
                                          "31/12/2024 09:00:00 a.m. \r\n"));
    EXPECT_EQ(RutaLog(QDate(2024, 12, 31)), ruta);
}

TEST(GrabarLog, UnaCarpetaQueNoExisteSePierdeLaLineaEnSilencio)
{
    // The state is reset on both sides because psRutaApp is shared by the whole program: a later
    // test would otherwise log into the folder that does not exist.
    ReiniciarEstado();
    Estado().psRutaApp = QStringLiteral("/nonexistent-teskpos-folder/sub");
    GrabarLog(QStringLiteral("se pierde"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_FALSE(QFile::exists(RutaLog(QDate::currentDate())));
    ReiniciarEstado();
}

// ---------------------------------------------------------------- files

TEST(RutaEnCarpeta, NombraComoQDir)
{
    // QDir is the reference, so the 8 folders by 5 names give 40 pairs without expected texts
    // written by hand. They cover one and two trailing slashes, the root, an empty folder, an
    // empty name and an absolute name, which QDir::filePath returns as it is.
    const QString carpetas[] = {QStringLiteral("/opt/teskpos"), QStringLiteral("/opt/teskpos/"), QStringLiteral("/"),
                                QStringLiteral("relativa/caja"), QStringLiteral("caja//"), QStringLiteral("."),
                                QStringLiteral("/opt/tesk pos/ñandú"), QString()};
    const QString nombres[] = {QStringLiteral("Temp"), QStringLiteral("Err_20261213.log"), QStringLiteral("a/b"),
                               QStringLiteral("/abs/x"), QString()};
    for (const QString& c : carpetas)
        for (const QString& n : nombres)
            EXPECT_EQ(RutaEnCarpeta(c, n), QDir(c).filePath(n)) << c.toStdString() << " + " << n.toStdString();
}

TEST(ExisteArchivo, ArchivosCarpetasYOcultos)
{
    // Blanks around a path are ignored, while folders, hidden files, missing files, a path that
    // goes through a file and an empty path count as not existing. With the last argument false
    // none of these may show a message.
    prueba::CarpetaPrograma carpeta;
    Escribir(carpeta.Archivo(QStringLiteral("VARU.cfg")), "[x]\r\n");
    Escribir(carpeta.Archivo(QStringLiteral(".oculto")), "x");
    QDir(carpeta.Ruta()).mkdir(QStringLiteral("Fotos"));

    struct Caso {
        QString ruta;
        bool esperado;
    };
    const Caso casos[] = {
        {carpeta.Archivo(QStringLiteral("VARU.cfg")), true},
        {QStringLiteral("  ") + carpeta.Archivo(QStringLiteral("VARU.cfg")) + QStringLiteral("  "), true},
        {carpeta.Archivo(QStringLiteral("Fotos")), false},
        {carpeta.Archivo(QStringLiteral(".oculto")), false},
        {carpeta.Archivo(QStringLiteral("falta.txt")), false},
        {carpeta.Archivo(QStringLiteral("VARU.cfg/dentro")), false},
        {QString(), false},
    };
    for (const Caso& c : casos) {
        // Cleared for each case, so a message from one path is not blamed on the next.
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(ExisteArchivo(c.ruta, QStringLiteral("No hay"), false), c.esperado) << c.ruta.toStdString();
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << c.ruta.toStdString();
    }
}

TEST(ExisteArchivo, NoEncontradoMuestraElMensajeSoloSiSePide)
{
    prueba::CarpetaPrograma carpeta;
    // A folder of that name exists, yet it is reported like a missing file: the caller's text
    // appears once, as an information message.
    QDir(carpeta.Ruta()).mkdir(QStringLiteral("Fotos"));
    EXPECT_FALSE(ExisteArchivo(carpeta.Archivo(QStringLiteral("Fotos")), QStringLiteral("Falta la foto"), true));
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Falta la foto"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion);
}

TEST(ExisteArchivo, RutaQueNoPuedeNombrarUnArchivoDaRutaNoExiste)
{
    // Neither path can name a file: one holds a null character in the middle, the other has a name
    // of 300 characters, beyond the 255 bytes that the usual Linux file systems take.
    const QString conNulo = QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b");
    const QString largo = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x'));
    for (const QString& ruta : {conNulo, largo}) {
        prueba::Dialogos().Limpiar();
        // The flag is false and still one message is expected, with its own text in place of "No
        // hay": the flag governs the not-found message, not this one.
        EXPECT_FALSE(ExisteArchivo(ruta, QStringLiteral("No hay"), false));
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Ruta no existe: ") + ruta);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion);
    }
}

// ---------------------------------------------------------------- key filters

struct CasoTecla {
    // Applied from left to right, each one to what the one before left.
    std::vector<int> modos;
    char16_t entrada;
    // 0 means the key was refused; 8 is the backspace character.
    char16_t salida;
};

// Ties the table below to the test body; each CasoTecla becomes a test of its own, so one failing
// key does not hide the others.
class ValidarTeclaCasos : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(ValidarTeclaCasos, AplicaLosModosEnOrden)
{
    const CasoTecla& c = GetParam();
    // ValidarTecla changes the key in place, so it works on a copy of the constant parameter.
    char16_t tecla = c.entrada;
    ValidarTecla(tecla, c.modos);
    // Compared as integers so that a failure prints key codes, which also works for 0 and 8.
    EXPECT_EQ(static_cast<int>(tecla), static_cast<int>(c.salida));
}

// The ANSI cases differ from plain Latin-1 or Unicode rules: ÿ becomes Ÿ, which lies outside
// Latin-1, and µ stays as it is although Unicode maps it to a Greek capital. For {2, 4} and "a",
// mode 2 gives "A" and mode 4 then refuses it, leaving 0.
INSTANTIATE_TEST_SUITE_P(
    Modos, ValidarTeclaCasos,
    ::testing::Values(
        // Names: letters in upper case; a digit is refused and stays refused.
        CasoTecla{{0, 2}, u'ñ', u'Ñ'}, CasoTecla{{0, 2}, u'5', 0}, CasoTecla{{0, 2}, u'é', u'É'},
        CasoTecla{{0}, u'.', u'.'}, CasoTecla{{0}, u' ', u' '}, CasoTecla{{0}, u'Ú', u'Ú'},
        CasoTecla{{0}, u'ü', 0}, CasoTecla{{0}, u'-', 0}, CasoTecla{{0}, 8, 8},
        // Amounts take the point, quantities do not.
        CasoTecla{{1}, u'.', u'.'}, CasoTecla{{4}, u'.', 0}, CasoTecla{{1}, u'7', u'7'},
        CasoTecla{{4}, u' ', u' '}, CasoTecla{{4}, 8, 8}, CasoTecla{{1}, u'a', 0}, CasoTecla{{4}, u',', 0},
        // Case changes as the ANSI code page does them.
        CasoTecla{{2}, u'a', u'A'}, CasoTecla{{2}, u'ÿ', u'Ÿ'}, CasoTecla{{2}, u'µ', u'µ'},
        CasoTecla{{2}, u'ß', u'ß'}, CasoTecla{{2}, u'÷', u'÷'}, CasoTecla{{3}, u'Ñ', u'ñ'},
        CasoTecla{{3}, u'×', u'×'}, CasoTecla{{0, 3}, u'A', u'a'}, CasoTecla{{2}, u'1', u'1'},
        // Order matters: upper case first, then refused.
        CasoTecla{{2, 4}, u'a', 0},
        // Unknown modes and an empty list change nothing.
        CasoTecla{{7}, u'x', u'x'}, CasoTecla{{}, u'x', u'x'}),
    // "modos_0_2_tecla_241": the modes, then the key's code.
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores here and needs each name once, so the
        // key goes in as its number and a pair of modes and key may not be listed twice. An empty
        // list gives "modos_tecla_120".
        std::string nombre = "modos";
        for (const int modo : info.param.modos)
            nombre += "_" + std::to_string(modo);
        return nombre + "_tecla_" + std::to_string(static_cast<int>(info.param.entrada));
    });

TEST(ValidarTeclaNombre, DosBlancosSeguidosAvisanUnaVezYDevuelvenRetroceso)
{
    // The count of blanks outlives a test, so it starts from zero here.
    ReiniciarContadorBlancos();
    const struct {
        char16_t entrada;
        char16_t salida;
    } secuencia[] = {
        {u'a', u'A'}, {u' ', u' '}, {u' ', 8},  // the second blank in a row
        {u' ', u' '},                          // counting started again
        {u'b', u'B'}, {u' ', u' '}, {u'c', u'C'}, {u' ', u' '}, // never two in a row
    };
    for (const auto& paso : secuencia) {
        char16_t tecla = paso.entrada;
        // The count runs 0, 1, then the second blank gives the message, turns into 8 and sets it
        // back to 0; the next blank makes it 1, "b" 0, a blank 1, "c" 0 and the last blank 1.
        // Hence one message for the whole sequence and a final count of 1.
        ValidarTeclaNombre(tecla, {2});
        EXPECT_EQ(static_cast<int>(tecla), static_cast<int>(paso.salida));
    }
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("No esta permitido dos espacios en blanco"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Ninguno);
    EXPECT_EQ(ContadorBlancos(), 1);
}

// Types a text key by key, letters beyond ASCII too (QTest::keyClicks only knows ASCII).
void Teclear(QWidget* campo, const QString& texto)
{
    // For letters such as ñ the Qt key code is the Unicode value of the capital (Ñ, 209), while
    // the event's text carries the character as typed. The filter therefore gets the small letter
    // and has its case change still to do.
    for (QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(campo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, campo, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// A window with name and number fields, typed into as a cashier would.
class CamposFiltrados : public ::testing::Test {
protected:
    // The four boxes cover the combinations under test: capitals with the blank rule, letters in
    // capitals with the blank rule, amounts, and quantities. The count of blanks is shared by the
    // boxes and lasts between tests, so it is reset before the first key.
    void SetUp() override
    {
        ReiniciarContadorBlancos();
        for (QLineEdit* campo : {&apellidos, &nombres, &monto, &cantidad})
            campo->show();
        FiltroTeclas::Instalar(&apellidos, {2}, FiltroTeclas::Tipo::Nombre);
        FiltroTeclas::Instalar(&nombres, {0, 2}, FiltroTeclas::Tipo::Nombre);
        FiltroTeclas::Instalar(&monto, {1});
        FiltroTeclas::Instalar(&cantidad, {4});
    }

    // Counts the blank-rule messages noted since the list was last cleared, so a test that clears
    // it midway starts again from 0.
    int AvisosDeBlancos() const
    {
        return static_cast<int>(
            prueba::Dialogos().Mensajes().count(QStringLiteral("No esta permitido dos espacios en blanco")));
    }

    QLineEdit apellidos, nombres, monto, cantidad;
};

TEST_F(CamposFiltrados, LetraYDosBlancosDejaSoloLaLetra)
{
    // After "A" and one blank, the second blank acts as a backspace: it is not entered and removes
    // the first, leaving "A".
    QTest::keyClicks(&apellidos, QStringLiteral("a  "));
    EXPECT_EQ(apellidos.text(), QStringLiteral("A"));
    EXPECT_EQ(AvisosDeBlancos(), 1);
    // The second blank takes the first one back: no blank is left there.
    QTest::keyClicks(&apellidos, QStringLiteral(" de  la"));
    EXPECT_EQ(apellidos.text(), QStringLiteral("A DELA"));
    EXPECT_EQ(AvisosDeBlancos(), 2);
}

TEST_F(CamposFiltrados, UnRetrocesoDelCajeroCortaLaSerieDeBlancos)
{
    QTest::keyClicks(&apellidos, QStringLiteral("ab "));
    // The real Backspace removes the blank and also ends the run. Without that the blank typed
    // next would count as the second, bring a message and delete the "B".
    QTest::keyClick(&apellidos, Qt::Key_Backspace);
    QTest::keyClicks(&apellidos, QStringLiteral(" c"));
    EXPECT_EQ(apellidos.text(), QStringLiteral("AB C"));
    EXPECT_EQ(AvisosDeBlancos(), 0);
}

TEST_F(CamposFiltrados, UnBlancoEnCadaCampoCuentanComoDos)
{
    // One count serves every filtered field: the blank that ends "rosas " is the first and the one
    // that starts " ana" is the second.
    QTest::keyClicks(&apellidos, QStringLiteral("rosas "));
    QTest::keyClicks(&nombres, QStringLiteral(" ana"));
    EXPECT_EQ(AvisosDeBlancos(), 1);
    // The first blank went into the other field: it stays there, and nothing of
    // this field is taken away.
    EXPECT_EQ(apellidos.text(), QStringLiteral("ROSAS "));
    EXPECT_EQ(nombres.text(), QStringLiteral("ANA"));

    prueba::Dialogos().Limpiar();
    // Here the second field already holds text. In the first round it was empty, so a stray
    // backspace could not have shown; now it would cut "ANA" to "AN".
    QTest::keyClicks(&apellidos, QStringLiteral("x "));
    QTest::keyClicks(&nombres, QStringLiteral(" "));
    EXPECT_EQ(nombres.text(), QStringLiteral("ANA"));
    EXPECT_EQ(AvisosDeBlancos(), 1);
}

TEST_F(CamposFiltrados, NombresEnMayusculasSinDigitos)
{
    // The 5 and the hyphen are refused without a trace, and the one blank stays. Mode 0 accepts
    // the small accented letters first and mode 2 then capitalises them.
    Teclear(&nombres, QStringLiteral("ñandú 5-maría"));
    EXPECT_EQ(nombres.text(), QStringLiteral("ÑANDÚ MARÍA"));
}

TEST_F(CamposFiltrados, MontoAceptaElPuntoCantidadNo)
{
    // The same keys go to both boxes: the letter is dropped by each, the blank is kept by each,
    // and the point makes the difference between "12.5 0" and "125 0".
    QTest::keyClicks(&monto, QStringLiteral("12a.5 0"));
    QTest::keyClicks(&cantidad, QStringLiteral("12a.5 0"));
    EXPECT_EQ(monto.text(), QStringLiteral("12.5 0"));
    EXPECT_EQ(cantidad.text(), QStringLiteral("125 0"));
    // Backspace also passes through the filter as a character, and mode 4 has to let it by or a
    // quantity could not be corrected.
    QTest::keyClick(&cantidad, Qt::Key_Backspace);
    EXPECT_EQ(cantidad.text(), QStringLiteral("125 "));
}

TEST_F(CamposFiltrados, EnterSigueLlegandoALaVentana)
{
    // The spy is connected before the keys so that it sees the signal. Return is no digit, yet it
    // must reach the box, which turns it into returnPressed, and it must add no text.
    QSignalSpy enter(&cantidad, &QLineEdit::returnPressed);
    QTest::keyClicks(&cantidad, QStringLiteral("3"));
    QTest::keyClick(&cantidad, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(cantidad.text(), QStringLiteral("3"));
}

TEST_F(CamposFiltrados, PegarConElTecladoPasaPorElFiltro)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("1,2a5.0"));
    // Some platforms give no usable clipboard; the text is read back first, so that the test is
    // skipped there and does not fail for a reason outside the filter.
    if (QGuiApplication::clipboard()->text() != QStringLiteral("1,2a5.0"))
        GTEST_SKIP() << "no clipboard on this platform";
    // Pasted text is taken character by character: from "1,2a5.0" the comma, the letter and the
    // point drop out and 1250 remains.
    QTest::keySequence(&cantidad, QKeySequence::Paste);
    EXPECT_EQ(cantidad.text(), QStringLiteral("1250"));

    QGuiApplication::clipboard()->setText(QStringLiteral("de  la"));
    QTest::keySequence(&apellidos, QKeySequence::Paste);
    // The blank rule holds inside pasted text too: the second blank of "de  la" takes the first
    // away and brings one message.
    EXPECT_EQ(apellidos.text(), QStringLiteral("DELA"));
    EXPECT_EQ(AvisosDeBlancos(), 1);
}

// Pastes `texto` through the box's right-click menu, as a cashier would.
void PegarConElMenu(QLineEdit& campo, const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
    bool pegado = false;
    // Queued before the menu is asked for, since the lambda can run only from an event loop.
    // `pegado` is read right after sendEvent returns, so the menu has to run its loop inside that
    // call. A failed ASSERT leaves the lambda alone and `pegado` stays false.
    QTimer::singleShot(0, [&pegado] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu open";
        // The action is found by its object name because its caption changes with the language.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste")) {
                a->trigger();
                pegado = true;
            }
        // Closes the menu so that its loop ends and sendEvent can return.
        menu->close();
    });
    QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(2, 2), campo.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&campo, &evento);
    EXPECT_TRUE(pegado) << "the menu has its Paste";
}

TEST_F(CamposFiltrados, LoQueElFiltroNoDejaTeclearNoEntraPorElMenuDelRaton)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    if (QGuiApplication::clipboard()->text() != QStringLiteral("x"))
        GTEST_SKIP() << "no clipboard on this platform";
    struct Caso {
        QLineEdit* campo;
        const char* inicial;
        const char* pegado;
        const char* resultado;
    };
    // Each box filters by its own mode: "-5" loses the sign, "9e9" the letter, and "3,76" becomes
    // 376 since the comma is dropped and not read as a decimal point. The "1" case shows that a
    // paste adds to the text already there.
    const Caso casos[] = {
        {&cantidad, "", "-5", "5"},
        {&cantidad, "", "9e9", "99"},
        {&cantidad, "1", "25", "125"},
        {&monto, "", "3,76", "376"},
        {&monto, "", "12.50", "12.50"},
        {&apellidos, "", "rosas", "ROSAS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegado);
        c.campo->setText(QString::fromUtf8(c.inicial));
        // The cursor goes to the end with nothing selected, so the paste follows the initial text
        // and does not replace it.
        c.campo->end(false);
        PegarConElMenu(*c.campo, QString::fromUtf8(c.pegado));
        EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.resultado));
    }
    // Dropped text would be another way in that involves no key, so the box takes no drops.
    EXPECT_FALSE(cantidad.acceptDrops());
}

TEST_F(CamposFiltrados, ElTextoQueEscribeElProgramaSigueEditable)
{
    // The program formats with group commas, which the key filter does not take.
    monto.setText(QStringLiteral("1,234.50"));
    monto.end(false);
    QTest::keyClick(&monto, Qt::Key_Backspace);
    QTest::keyClicks(&monto, QStringLiteral("7"));
    EXPECT_EQ(monto.text(), QStringLiteral("1,234.57"));
}

// ---------------------------------------------------------------- controls

TEST(HabilitarControl, EstadoYColorDeFondoEnTodosLosGrupos)
{
    // If both colours were the same, the checks below could not tell one call from the other.
    ASSERT_NE(ColorDeshabilitado(), ColorHabilitado());
    QLineEdit campo;
    DeshabilitarControl(&campo, true);
    EXPECT_FALSE(campo.isEnabled());
    // Qt paints from the palette group that fits the widget's state, so the colour has to be in
    // all three groups or it would change with focus or enabling.
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(campo.palette().color(grupo, QPalette::Base), ColorDeshabilitado());

    HabilitarControl(&campo, true);
    EXPECT_TRUE(campo.isEnabled());
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(campo.palette().color(grupo, QPalette::Base), ColorHabilitado());

    // Without the colour flag only the state changes.
    DeshabilitarControl(&campo, false);
    EXPECT_FALSE(campo.isEnabled());
    EXPECT_EQ(campo.palette().color(QPalette::Disabled, QPalette::Base), ColorHabilitado());
    // A null control is accepted: no crash and no message.
    HabilitarControl(nullptr, true);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- texts

TEST(RellenarIzquierda, RellenaSinCortarNunca)
{
    // The filler is repeated once for each missing character, not cut to fit: "abc" to 6 lacks 3,
    // so "xy" goes in three times and the result has 9 characters. A text as long as asked or
    // longer, and a negative length, give the text unchanged.
    const struct {
        QString texto;
        int largo;
        QString relleno;
        QString esperado;
    } casos[] = {
        {QStringLiteral("abc"), 6, QStringLiteral(" "), QStringLiteral("   abc")},
        {QStringLiteral("abc"), 6, QStringLiteral("0"), QStringLiteral("000abc")},
        {QStringLiteral("abcdefg"), 6, QStringLiteral("0"), QStringLiteral("abcdefg")},
        {QStringLiteral("abc"), 3, QStringLiteral("0"), QStringLiteral("abc")},
        {QStringLiteral("abc"), 6, QStringLiteral("xy"), QStringLiteral("xyxyxyabc")},
        {QString(), 2, QStringLiteral("0"), QStringLiteral("00")},
        {QStringLiteral("abc"), -1, QStringLiteral("0"), QStringLiteral("abc")},
        {QStringLiteral("ñ"), 3, QStringLiteral("0"), QStringLiteral("00ñ")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RellenarIzquierda(c.texto, c.largo, c.relleno), c.esperado) << c.texto.toStdString();
    // Without a third argument the filler is a blank.
    EXPECT_EQ(RellenarIzquierda(QStringLiteral("7"), 3), QStringLiteral("  7"));
}

// ---------------------------------------------------------------- links

// Stands in for the desktop's URL handler: notes the address and what the
// shortcut file held at that moment.
class ManejadorUrl : public QObject {
    Q_OBJECT
public:
    // Must be set before a link is opened, as the slot reads this file.
    QString rutaAcceso;
    QList<QUrl> urls;
    // Taken inside the slot because AbrirEnlace has deleted the file by the time it returns.
    QByteArray accesoAlAbrir;

public slots:
    // Found by its name, "abrir", through Qt's meta-object system, so it has to remain a slot that
    // takes a QUrl.
    void abrir(const QUrl& url)
    {
        urls << url;
        accesoAlAbrir = Contenido(rutaAcceso);
    }
};

class AbrirEnlaceTest : public ::testing::Test {
protected:
    // Catches the three schemes, so no mail program or browser is started by a test run.
    void SetUp() override
    {
        manejador.rutaAcceso = carpeta.Archivo(QStringLiteral("Temporal.url"));
        for (const char* esquema : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), &manejador, "abrir");
    }
    // Runs before the fixture's members are destroyed, so Qt is never left with a handler that no
    // longer exists.
    void TearDown() override
    {
        for (const char* esquema : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
    }

    prueba::CarpetaPrograma carpeta;
    ManejadorUrl manejador;
};

TEST_F(AbrirEnlaceTest, CorreoEscribeElAccesoAbreMailtoYLoBorra)
{
    // An older, longer shortcut is replaced, not written over.
    Escribir(manejador.rutaAcceso, QByteArray(200, 'x'));
    AbrirEnlace(QStringLiteral("ventas@parque.com.pe"), false, manejador.rutaAcceso);
    ASSERT_EQ(manejador.urls.size(), 1);
    EXPECT_EQ(manejador.urls[0], QUrl(QStringLiteral("mailto:ventas@parque.com.pe")));
    // The file spells the scheme "MailTo:" while the address opened has it in small letters, so
    // the two are checked separately.
    EXPECT_EQ(manejador.accesoAlAbrir, QByteArray("[InternetShortcut]\r\nURL=MailTo:ventas@parque.com.pe\r\n"));
    EXPECT_FALSE(QFile::exists(manejador.rutaAcceso));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(AbrirEnlaceTest, DireccionWebSinEsquemaSeAbreComoHttp)
{
    AbrirEnlace(QStringLiteral("www.parque.com.pe"), true, manejador.rutaAcceso);
    ASSERT_EQ(manejador.urls.size(), 1);
    EXPECT_EQ(manejador.urls[0], QUrl(QStringLiteral("http://www.parque.com.pe")));
    EXPECT_EQ(manejador.accesoAlAbrir, QByteArray("[InternetShortcut]\r\nURL=www.parque.com.pe\r\n"));
    EXPECT_FALSE(QFile::exists(manejador.rutaAcceso));
}

TEST_F(AbrirEnlaceTest, AccesoQueNoSePuedeEscribirAvisaYNoAbreNada)
{
    // The parent folder is missing, so the file cannot be created. Writing comes first and its
    // failure ends the call: one message and no address opened.
    const QString ruta = carpeta.Archivo(QStringLiteral("no-existe/Temporal.url"));
    AbrirEnlace(QStringLiteral("ventas@parque.com.pe"), false, ruta);
    EXPECT_TRUE(manejador.urls.isEmpty());
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    // Only the start is compared; what follows the path is left open.
    EXPECT_TRUE(prueba::Dialogos().Registro()[0].texto.startsWith(
        QStringLiteral("No se pudo escribir el archivo ") + ruta));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion);
}

// ---------------------------------------------------------------- processes

// True for the system calls a thread blocks in while it polls: ppoll everywhere,
// poll where the machine has it (arm64 has only ppoll).
bool EsEspera(long llamada)
{
#ifdef SYS_poll
    if (llamada == SYS_poll)
        return true;
#endif
    return llamada == SYS_ppoll;
}

// Ends process `pid` from a thread of its own once `hilo` is blocked in poll (as
// EsperarProceso waits), or after ten seconds; VioEsperar tells which.
class FinAlEsperar {
public:
    FinAlEsperar(qint64 pid, pid_t hilo)
    {
        // Started in the constructor's body, when `visto_` has its initial value, and not in the
        // initialiser list, where `hilo_` comes before it.
        hilo_ = std::thread([this, pid, hilo] {
            // `hilo` is the kernel's thread number, as gettid gives it; a std::thread or pthread
            // id would name no folder here.
            const QString ruta = QStringLiteral("/proc/self/task/%1/syscall").arg(hilo);
            QElapsedTimer reloj;
            reloj.start();
            while (!visto_ && reloj.elapsed() < 10000) {
                QFile estado(ruta);
                // The first word is the number of the system call the thread is blocked in. A
                // thread that is running shows a word there, which converts to 0, and a file that
                // does not open gives -1; neither counts as waiting.
                const long llamada = estado.open(QIODevice::ReadOnly) ? estado.readAll().split(' ').value(0).toLong() : -1;
                visto_ = EsEspera(llamada);
                if (!visto_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        });
    }
    ~FinAlEsperar()
    {
        // Destroying a std::thread that has not been joined ends the program, so this covers a
        // test that leaves before VioEsperar.
        if (hilo_.joinable())
            hilo_.join();
    }
    bool VioEsperar()
    {
        // The join comes first so that the answer is final. It may be called once per object,
        // since a second join throws.
        hilo_.join();
        return visto_;
    }

private:
    std::thread hilo_;
    std::atomic<bool> visto_ = false;
};

// True when process `pid` no longer runs (gone, or ended and not yet reaped).
bool Terminado(qint64 pid)
{
    // No such file means the process is gone.
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linea = estado.readAll();
    // The program's name stands in brackets and may itself hold blanks or brackets, so the search
    // is for the last one. In "123 (sleep) Z 1" the state letter is two places after it; Z is a
    // process that has ended but was not reaped. Without a bracket nothing useful was read, and
    // that counts as ended.
    const qsizetype fin = linea.lastIndexOf(')');
    return fin < 0 || linea.mid(fin + 2, 1) == "Z";
}

// A child, and a process that is not a child (its parent has ended): the wait
// ends when the process does, not before.
TEST(EsperarProceso, EsperaHastaQueTermineElProceso)
{
    for (const bool bHijo : {true, false}) {
        SCOPED_TRACE(bHijo ? "child" : "not a child");
        QProcess proceso;
        qint64 pid = 0;
        if (bHijo) {
            proceso.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            ASSERT_TRUE(proceso.waitForStarted());
            pid = proceso.processId();
        } else {
            // The shell leaves sleep in the background, prints its number and ends, so sleep is no
            // child of this program. Sending its output to /dev/null keeps it from holding open
            // the pipe the number comes through.
            proceso.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 60 >/dev/null & echo $!")});
            ASSERT_TRUE(proceso.waitForFinished());
            pid = proceso.readAllStandardOutput().trimmed().toLongLong();
        }
        ASSERT_GT(pid, 0);
        // A process that had already ended would make the checks below pass without any waiting.
        ASSERT_FALSE(Terminado(pid));
        // Set up before the call because EsperarProceso blocks this very thread, the one being
        // watched.
        FinAlEsperar fin(pid, ::gettid());
        EXPECT_TRUE(EsperarProceso(pid));
        // Checked before QProcess is asked about the child, so it reflects the moment the wait
        // returned.
        EXPECT_TRUE(Terminado(pid)) << "the wait ended while the process ran";
        EXPECT_TRUE(fin.VioEsperar()) << "it did not wait";
        proceso.waitForFinished();
    }
}

TEST(EsperarProceso, SinProcesoQueEsperarDaFalso)
{
    QProcess proceso;
    proceso.start(QStringLiteral("true"));
    ASSERT_TRUE(proceso.waitForStarted());
    const qint64 pid = proceso.processId();
    // Waits for the process to be collected, so its number no longer names a running child.
    ASSERT_TRUE(proceso.waitForFinished());
    EXPECT_FALSE(EsperarProceso(pid));
    // 0 and negative numbers name process groups to the system's kill call, not a single process,
    // and must give false at once.
    EXPECT_FALSE(EsperarProceso(0));
    EXPECT_FALSE(EsperarProceso(-4));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST(CerrarVentana, CierraSoloElProgramaConEseTitulo)
{
    QProcess camara, otro;
    for (QProcess* p : {&camara, &otro}) {
        p->start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(p->waitForStarted());
    }
    RegistrarVentana(&camara, QStringLiteral("Camara Web"));
    RegistrarVentana(&otro, QStringLiteral("Otro programa"));

    CerrarVentana(QStringLiteral("Nadie"));
    CerrarVentana(QStringLiteral("camara web")); // the title must be the same
    // Both calls used titles that match nothing, one of them differing just in its capitals, so
    // the camera must still be running after 300 ms.
    EXPECT_FALSE(camara.waitForFinished(300));

    CerrarVentana(QStringLiteral("Camara Web"));
    // Well below the 30 seconds sleep would last by itself, so ending within 5 means it was
    // closed.
    ASSERT_TRUE(camara.waitForFinished(5000));
    EXPECT_EQ(camara.exitStatus(), QProcess::CrashExit); // ended by the close request
    EXPECT_EQ(otro.state(), QProcess::Running);

    // Closed already: nothing happens.
    CerrarVentana(QStringLiteral("Camara Web"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // The second process was left running on purpose and is ended here, before its QProcess is
    // destroyed.
    otro.kill();
    otro.waitForFinished();
}

// A camera asked to close, and another one opened under the same title before the
// first one's end has been noticed: closing the window closes the second.
TEST(CerrarVentana, LaQueSigueAbiertaEsLaQueNoSePidioCerrar)
{
    QProcess primera, segunda;
    primera.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(primera.waitForStarted());
    RegistrarVentana(&primera, QStringLiteral("Camara Web"));
    // Nothing lets QProcess notice the end between this call and the next registration, so two
    // entries with one title exist when the title is closed again.
    CerrarVentana(QStringLiteral("Camara Web"));
    segunda.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(segunda.waitForStarted());
    RegistrarVentana(&segunda, QStringLiteral("Camara Web"));

    CerrarVentana(QStringLiteral("Camara Web"));
    // Both limits are far below the 30 seconds of sleep, so each process must have been asked to
    // close; had the second call picked the first one again, this would fail.
    EXPECT_TRUE(segunda.waitForFinished(5000));
    EXPECT_TRUE(primera.waitForFinished(5000));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // Ends the second process if the check above failed; otherwise it has nothing to do.
    segunda.kill();
    segunda.waitForFinished();
}

TEST(CerrarVentana, UnProcesoYaDestruidoNoSeBusca)
{
    {
        // The block destroys the QProcess while its title has been registered. Closing that title
        // afterwards must not touch the old pointer and shows no message.
        auto proceso = std::make_unique<QProcess>();
        proceso->start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(proceso->waitForStarted());
        RegistrarVentana(proceso.get(), QStringLiteral("Efimero"));
        proceso->kill();
        proceso->waitForFinished();
    }
    CerrarVentana(QStringLiteral("Efimero"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

} // namespace

#include "utilidades_test.moc"

// ---------------------------------------------------------------- the time zone

namespace {

// TZ as it was, put back (with the C library told) when the test ends.
class ZonaGuardada {
public:
    // Whether TZ was set is kept apart from its value, because an empty TZ and a missing one read
    // the same through qgetenv but mean different zones.
    ZonaGuardada()
        : bHabia_(qEnvironmentVariableIsSet("TZ"))
        , valor_(qgetenv("TZ"))
    {
    }
    ~ZonaGuardada()
    {
        if (bHabia_)
            qputenv("TZ", valor_);
        else
            qunsetenv("TZ");
        // The C library keeps the zone it worked out last, so changing the variable has to be
        // followed by tzset.
        tzset();
    }

private:
    bool bHabia_;
    QByteArray valor_;
};

// The local offset of a moment of winter and one of summer, as the C library
// works them out now.
std::pair<int, int> Desfases()
{
    // In seconds east of UTC. Two dates half a year apart show a zone with daylight saving as two
    // different numbers, so a change of rules is noticed as well as a change of offset.
    return {QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC).toLocalTime().offsetFromUtc(),
            QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC).toLocalTime().offsetFromUtc()};
}

} // namespace

// Without TZ the system's zone is named once: local moments stay what they were.
TEST(ZonaHoraria, SinTzSeNombraLaDelSistemaSinCambiarLaHoraLocal)
{
    // Built before TZ is touched, so that it saves the value the program was started with.
    ZonaGuardada guardada;
    qunsetenv("TZ");
    tzset();
    // Read after tzset, with TZ missing: this is the system's own zone, which the call must keep
    // while giving it a name.
    const auto antes = Desfases();
    FijarZonaHoraria();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(Desfases(), antes);
}

// A zone the user named is kept, and so are its moments.
TEST(ZonaHoraria, LaZonaQueElUsuarioNombroSeRespeta)
{
    ZonaGuardada guardada;
    qputenv("TZ", "America/Lima");
    tzset();
    FijarZonaHoraria();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/Lima"));
    // Lima is five hours behind UTC and had no daylight saving in 2024, so both dates give -18000.
    EXPECT_EQ(Desfases(), std::make_pair(-5 * 3600, -5 * 3600));
}
