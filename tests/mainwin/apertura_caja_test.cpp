// The cash opening: amounts, turn "01", watermarks, rows left open by an earlier
// day, the daily log line and what the main window is told; the window as a
// cashier uses it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/utilidades.h"
#include "mainwin/FrmApertura.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/principal.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// The main window as the opening sees it: every call recorded in order.
class PrincipalGrabada final : public IVentanaPrincipal {
public:
    // The flag goes through arg as a number, so true is recorded as "ProcesoCaja(1)" and false as
    // "ProcesoCaja(0)"; the expected lists below are spelled the same way.
    void ProcesoCaja(bool b) override { llamadas << QStringLiteral("ProcesoCaja(%1)").arg(b); }
    void HabilitarBotonesCaja(bool b) override { llamadas << QStringLiteral("HabilitarBotonesCaja(%1)").arg(b); }
    void HabilitarSincronizarDiaAnterior(bool b) override
    {
        llamadas << QStringLiteral("HabilitarSincronizarDiaAnterior(%1)").arg(b);
    }
    QStringList llamadas;
};

// Compared as whole lists, so a missing, repeated or swapped call fails as surely as a wrong flag:
// the buttons come before ProcesoCaja.
const QStringList kLlamadasApertura{QStringLiteral("HabilitarBotonesCaja(1)"), QStringLiteral("ProcesoCaja(1)")};
// The same two calls with the synchronisation call last; expected when at least one stale
// Operacion row was closed.
const QStringList kLlamadasConDiaAnterior{QStringLiteral("HabilitarBotonesCaja(1)"), QStringLiteral("ProcesoCaja(1)"),
                                          QStringLiteral("HabilitarSincronizarDiaAnterior(1)")};

class AperturaCaja : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads reloj at the time of the call, so the log's file name and line time can
        // be predicted from the same member.
        EstablecerRelojLog([this] { return reloj; });
    }
    // The installed lambda holds this fixture's address and would dangle once the test object is
    // gone, so it is replaced by an empty function.
    void TearDown() override { EstablecerRelojLog({}); }

    // A sale line (its cOperID comes from the table) and a parallel operation.
    void Operacion(int flagAbierto, const QString& fecha)
    {
        // cOperID is left out on purpose: the table numbers the rows in insertion order, so the
        // first call of a test makes row 1, the next row 2. Tests rely on that order for the
        // watermark and for Flags.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech,"
                                        " cOperTipo, cCajaCodi, cTurnoCodi, cOperFlagAbierto) "
                                        "VALUES (1, 7, 1, 5, '%1', 1, '001', '01', %2)")
                             .arg(fecha)
                             .arg(flagAbierto));
    }
    // Unlike Operacion, the key is chosen by the caller, so a test can start at 5 and tell a key
    // from a row count.
    void Paralela(int cOperCode, int flagAbierto, const QString& fecha)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado,"
                                        " cOperFlagAbierto) VALUES (%1, 20, '%2', '1', %3)")
                             .arg(cOperCode)
                             .arg(fecha)
                             .arg(flagAbierto));
    }
    // A row with prn 1 counts as a printed Z; its fec is the moment against which open rows are
    // judged stale.
    void ZImpresa(const QString& fecha, int prn = 1)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (1, 100, '%1', %2)").arg(fecha).arg(prn));
    }
    // The text is pasted into the SELECT as it stands, so an expression joining several columns
    // works as well as a single name. Values come back as text, which is why amounts are compared
    // with strings.
    QString Config(const QString& columna) const
    {
        return carpeta.Valor(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM Configuracion"));
    }
    // The open flags of a table in key order, e.g. "0011".
    QString Flags(const QString& tabla, const QString& clave) const
    {
        // The inner query sorts first because GROUP_CONCAT joins rows in the order it receives
        // them. "001" therefore means that the third row by key is open and the two before it
        // closed.
        return carpeta.Valor(QStringLiteral("SELECT GROUP_CONCAT(cOperFlagAbierto, '') FROM (SELECT cOperFlagAbierto FROM ")
                             + tabla + QStringLiteral(" ORDER BY ") + clave + QStringLiteral(")"));
    }
    QString Log() const
    {
        // A log that cannot be opened reads as an empty string, so comparing with QString() covers
        // the case where no file was written at all.
        QFile f(RutaLog(reloj.date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Built with the program's own LineaLog at the fixed clock time, so tests using it check which
    // lines are written and how many, not the layout of a line.
    QString LineaDiaAnterior() const { return LineaLog(reloj, kLogOperacionesAnteriores) + QStringLiteral("\r\n"); }

    prueba::CarpetaPrograma carpeta;
    PrincipalGrabada principal;
    // Thursday 2 May at 08:30, the morning after the Z reports dated 1 May 22:00. Staleness
    // follows the Z's time, while this clock fixes the log's date and time.
    QDateTime reloj{QDate(2024, 5, 2), QTime(8, 30, 0)};
};

TEST_F(AperturaCaja, GrabaTurnoImportesYMarcasYAvisaALaVentanaPrincipal)
{
    // Closed by the last closing: operations 1-2, parallel 5-6; a row of today is open.
    Operacion(0, QStringLiteral("2024-05-01 10:00:00"));
    Operacion(0, QStringLiteral("2024-05-01 11:00:00"));
    Operacion(1, QStringLiteral("2024-05-02 08:00:00"));
    Paralela(5, 0, QStringLiteral("2024-05-01 10:00:00"));
    Paralela(6, 0, QStringLiteral("2024-05-01 10:30:00"));
    Paralela(7, 1, QStringLiteral("2024-05-02 08:10:00"));
    // This Z falls between the closed rows of 1 May and the open ones of 2 May at 08:00 and 08:10,
    // so nothing open is older than it.
    ZImpresa(QStringLiteral("2024-05-01 22:00:00"));

    const ResultadoApertura r = AperturarCaja(1500, 100.5, principal);

    EXPECT_TRUE(r.bAperturada);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("1500"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertDol")), QStringLiteral("100.5"));
    // Rows 1 and 2 are closed and row 3 is open, so the watermark stops at 2. For the parallel
    // table it is 6, the highest closed code, although just two rows are closed.
    EXPECT_EQ(Config(QStringLiteral("cOperId")), QStringLiteral("2"));
    EXPECT_EQ(Config(QStringLiteral("cOperIdP")), QStringLiteral("6"));
    EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCajaAperturada});
    EXPECT_EQ(principal.llamadas, kLlamadasApertura);
    // Today's rows are not stale: they stay open; nothing logged.
    EXPECT_EQ(Flags(QStringLiteral("Operacion"), QStringLiteral("cOperID")), QStringLiteral("001"));
    EXPECT_EQ(Flags(QStringLiteral("OperacionParalela"), QStringLiteral("cOperCode")), QStringLiteral("001"));
    EXPECT_EQ(Log(), QString());
}

TEST_F(AperturaCaja, UnaBaseVaciaAbreConMarcasCero)
{
    AperturarCaja(0, 0, principal);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("0"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertDol")), QStringLiteral("0"));
    // With no closed row to take a key from, the watermark is stored as 0. That differs from the
    // empty value the column holds before any opening.
    EXPECT_EQ(Config(QStringLiteral("cOperId")), QStringLiteral("0"));
    EXPECT_EQ(Config(QStringLiteral("cOperIdP")), QStringLiteral("0"));
}

// Rows still open and dated before the last printed Z or Z1 are closed, one as well
// as several; the watermarks are read before, so they stay inside the new period.
TEST_F(AperturaCaja, FilasAbiertasDeDiasAnteriores)
{
    // The counts say how many rows are inserted; whether they count as stale also depends on hayZ,
    // as op and par work out below.
    struct Caso {
        const char* nombre;
        int operacionesAnteriores;  // open Operacion rows dated before the last Z
        int paralelasAnteriores;    // the same for OperacionParalela
        bool hayZ;
    };
    const Caso casos[] = {
        {"una operacion", 1, 0, true},
        {"varias operaciones", 3, 0, true},
        {"solo paralelas, una", 0, 1, true},
        {"ambas tablas", 2, 2, true},
        {"sin Z impresa nada es anterior", 2, 2, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case needs its own database and log: keys must start again at 1 for the watermark
        // checks, and log lines from the case before would add up.
        prueba::CarpetaPrograma propia;
        // The dialog recorder is shared by the cases, so messages of the previous one have to be
        // dropped before the list is compared.
        prueba::Dialogos().Limpiar();
        PrincipalGrabada ventana;
        auto ejecutar = [&](const QString& sql) { propia.Ejecutar(sql); };
        auto valor = [&](const QString& sql) { return propia.Valor(sql); };

        // Closed by the last closing.
        ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech, cOperFlagAbierto) VALUES (1, '2024-04-30 10:00:00', 0)"));
        ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, dOperFech, cOperFlagAbierto) VALUES (1, '2024-04-30 10:00:00', 0)"));
        // Left open, recorded before the Z of the night of 1 May (the older Z does not count).
        for (int i = 0; i < c.operacionesAnteriores; ++i)
            ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech, cOperFlagAbierto) VALUES (2, '2024-05-01 1%1:00:00', 1)").arg(i));
        // Both loops put the index into the hour: rows 0, 1 and 2 fall at 10:00, 11:00 and 12:00,
        // all before the Z at 22:00. The pattern works for up to ten rows.
        for (int i = 0; i < c.paralelasAnteriores; ++i)
            ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, dOperFech, cOperFlagAbierto) VALUES (%1, '2024-05-01 1%2:00:00', 1)")
                         .arg(10 + i)
                         .arg(i));
        // Recorded after that Z: the day now running.
        ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech, cOperFlagAbierto) VALUES (3, '2024-05-01 23:00:00', 1)"));
        // The sale just above is dated 1 May at 23:00, the same calendar day as the Z but an hour
        // later. It must stay open, so the limit has to be the Z's time and not its date.
        ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, dOperFech, cOperFlagAbierto) VALUES (50, '2024-05-02 07:00:00', 1)"));
        if (c.hayZ) {
            // The older Z carries the higher idz, 3 against 1. The stale rows lie after this one
            // and before the next, so choosing the Z by idz instead of by date would find nothing
            // stale. The later one also has prn 2, which must count as printed too.
            ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (3, 10, '2024-04-30 22:00:00', 1)"));
            ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (1, 10, '2024-05-01 22:00:00', 2)"));
        }

        const ResultadoApertura r = AperturarCaja(10, 0, ventana);

        ASSERT_TRUE(r.bAperturada);
        // Without a printed Z there is no limit to compare with, so the open rows stay open and
        // both counts are expected to be 0.
        const int op = c.hayZ ? c.operacionesAnteriores : 0;
        const int par = c.hayZ ? c.paralelasAnteriores : 0;
        EXPECT_EQ(r.nOperacionesAnteriores, op);
        EXPECT_EQ(r.nParalelasAnteriores, par);
        // The watermarks are the rows closed before the opening, not the stale ones.
        EXPECT_EQ(valor(QStringLiteral("SELECT cOperId FROM Configuracion")), QStringLiteral("1"));
        // If the watermark were read after the stale rows are closed, it would be 10 or 11 in the
        // cases with parallel rows, and those rows would drop out of the new period.
        EXPECT_EQ(valor(QStringLiteral("SELECT cOperIdP FROM Configuracion")), QStringLiteral("1"));
        // Stale rows closed, the running day's rows still open.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1")),
                  QString::number(c.operacionesAnteriores - op + 1));
        // The 1 is the running day's row. With two stale rows and a Z this gives 2 - 2 + 1 = 1;
        // without a Z, 2 - 0 + 1 = 3.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1")),
                  QString::number(c.paralelasAnteriores - par + 1));
        // A count cannot tell which row was left open, so the running day's sale is checked by its
        // code.
        EXPECT_EQ(valor(QStringLiteral("SELECT cOperFlagAbierto FROM Operacion WHERE cOperCode = 3")), QStringLiteral("1"));

        QStringList mensajes{kMensajeCajaAperturada};
        QString log;
        // Message and log line are counted per table, not per row: three stale sales give one of
        // each, while stale rows in both tables give two. The opening message comes first.
        if (op > 0) {
            mensajes << kMensajeOperacionesAnteriores;
            log += LineaDiaAnterior();
        }
        if (par > 0) {
            mensajes << kMensajeOperacionesAnteriores;
            log += LineaDiaAnterior();
        }
        EXPECT_EQ(prueba::Dialogos().Mensajes(), mensajes);
        for (const auto& d : prueba::Dialogos().Registro())
            if (d.texto == kMensajeOperacionesAnteriores) {
                EXPECT_EQ(d.titulo, QStringLiteral("Mensaje"));
                EXPECT_EQ(d.icono, IconoMensaje::Informacion);
            }
        // Only stale sales operations make the earlier-day synchronisation usable.
        EXPECT_EQ(ventana.llamadas, op > 0 ? kLlamadasConDiaAnterior : kLlamadasApertura);
        // The log is read here without Log() to compare it with the text gathered for this case;
        // an unopened file again stands for no lines.
        QFile f(RutaLog(reloj.date()));
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString(), log);
    }
}

TEST_F(AperturaCaja, UnaConsultaFallidaNoAbreLaCaja)
{
    Operacion(1, QStringLiteral("2024-05-01 10:00:00"));
    // Without _Tmp the date of the last printed Z cannot be read, so the opening fails inside a
    // query and not on its input.
    carpeta.Ejecutar(QStringLiteral("DROP TABLE _Tmp"));
    // Emptied beforehand so that the check after the call shows that a failed opening does not put
    // "01" into the shared state.
    Estado().psTurno = QString();

    const ResultadoApertura r = AperturarCaja(50, 5, principal);

    EXPECT_FALSE(r.bAperturada);
    // The database layer reports the failure, then the window says so.
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    // A fatal check, because the lines below index the first two messages and would read past the
    // end of a shorter list.
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("_Tmp"))) << mensajes[0].toStdString();
    EXPECT_EQ(mensajes[1], kMensajeNoAperturada);
    EXPECT_EQ(prueba::Dialogos().Registro().back().titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(prueba::Dialogos().Registro().back().icono, IconoMensaje::Informacion);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("0"));
    EXPECT_EQ(Estado().psTurno, QString());
    EXPECT_TRUE(principal.llamadas.isEmpty());
}

// The opening is one transaction: a step that fails after the settings were
// written leaves them as they were, and a second save does the whole work.
TEST_F(AperturaCaja, UnCierreFallidoDeshaceLaAperturaYSePuedeRepetir)
{
    // Row 1 is closed and row 2 is open and older than the Z, so the opening has a stale row to
    // update and is sure to meet the trigger.
    Operacion(0, QStringLiteral("2024-04-30 10:00:00"));
    Operacion(1, QStringLiteral("2024-05-01 10:00:00"));
    ZImpresa(QStringLiteral("2024-05-01 22:00:00"));
    // The trigger aborts updates of Operacion alone, so the write to Configuracion still works.
    // This puts the failure in the middle of the transaction, where a missing rollback would show.
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE ON Operacion "
                                    "BEGIN SELECT RAISE(ABORT, 'tabla bloqueada'); END"));

    EXPECT_FALSE(AperturarCaja(80, 0, principal).bAperturada);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 2);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("tabla bloqueada")));
    EXPECT_EQ(prueba::Dialogos().Mensajes().back(), kMensajeNoAperturada);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("0"));
    // Empty and not 1: the watermark already written has been rolled back with the turn and the
    // amounts.
    EXPECT_EQ(Config(QStringLiteral("cOperId")), QString());
    EXPECT_EQ(Estado().psTurno, QString());
    EXPECT_TRUE(principal.llamadas.isEmpty());
    EXPECT_EQ(Log(), QString());

    // With the trigger gone the same call runs on the same rows. It can succeed only if the failed
    // attempt left nothing half done: row 2 still open and the settings unchanged.
    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER bloqueo"));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AperturarCaja(80, 0, principal).bAperturada);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("80"));
    EXPECT_EQ(Config(QStringLiteral("cOperId")), QStringLiteral("1"));
    // Both rows are closed now: row 1 from the start, row 2 as the stale one, which also brings
    // the third call to the main window.
    EXPECT_EQ(Flags(QStringLiteral("Operacion"), QStringLiteral("cOperID")), QStringLiteral("00"));
    EXPECT_EQ(principal.llamadas, kLlamadasConDiaAnterior);
}

// A closing interrupted after its Z report (steps 4 and 5) leaves the desk closed
// with its period's rows still open: opening then would let the closing close a
// new day's sales unreported. Every step of an unfinished closing refuses the
// opening and writes nothing; 0 and 6 (no closing under way) open.
TEST_F(AperturaCaja, NoSeAbreMientrasUnCierreNoConcluye)
{
    Operacion(0, QStringLiteral("2024-05-01 10:00:00"));
    Operacion(1, QStringLiteral("2024-05-01 18:00:00"));  // the period the closing has still to close
    ZImpresa(QStringLiteral("2024-05-01 22:00:00"));
    // The watermark points to row 1, the last closed row, as the earlier opening would have left
    // it; row 2 is then the period still to be closed.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = 1, cOperIdP = 0"));
    // The refused steps come first because 0 and 6 really open the desk. That closes row 2, which
    // is older than the Z, and the "01" expected after a refusal would no longer hold.
    for (const int paso : {1, 2, 3, 4, 5, 0, 6}) {
        SCOPED_TRACE(paso);
        // The turn and amount are reset each time; otherwise the "01" written at step 0 would make
        // the check for step 6 pass without an opening.
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = %1, cCodiTurno = '', nImporApertSol = 0").arg(paso));
        Estado().psTurno = QString();
        prueba::Dialogos().Limpiar();
        principal.llamadas.clear();

        const ResultadoApertura r = AperturarCaja(300, 10, principal);

        const bool abre = paso == 0 || paso == 6;
        EXPECT_EQ(r.bAperturada, abre);
        if (abre) {
            EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
            continue;
        }
        // One message, where a failed query gives two: the refusal is a decision of the opening
        // and not a database error.
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeCierrePendiente);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Mensaje"));
        EXPECT_TRUE(kMensajeCierrePendiente.contains(QStringLiteral("Reporte Z")));
        // One read shows that four columns are untouched. At step 4 the text is "/0.0/1/4": no
        // turn, amount zero, watermark 1, step 4. Joined inside SQLite a real zero is written
        // "0.0", while reading the column alone gives "0".
        EXPECT_EQ(Config(QStringLiteral("cCodiTurno || '/' || nImporApertSol || '/' || cOperId || '/' || iCierreCaja")),
                  QStringLiteral("/0.0/1/%1").arg(paso));
        EXPECT_EQ(Flags(QStringLiteral("Operacion"), QStringLiteral("cOperID")), QStringLiteral("01"));
        EXPECT_EQ(Estado().psTurno, QString());
        EXPECT_TRUE(principal.llamadas.isEmpty());
    }
}

TEST(ImporteApertura, FormatoAlSalirYLectura)
{
    struct Caso {
        const char* escrito;
        const char* mostrado;        // the box once left
        // This is read from the text shown, not from the text typed, so rounding carries over:
        // 1234567.891 is shown as 1,234,567.89 and saved as 1234567.89. No value means that the
        // text is refused.
        std::optional<double> leido; // the number saved
    };
    const Caso casos[] = {
        {"1500", "1,500.00", 1500},
        {"1234567.891", "1,234,567.89", 1234567.89},
        {"100.5", "100.50", 100.5},
        {"0.005", "0.01", 0.01},
        {"-20", "-20.00", -20},
        {" 75 ", "75.00", 75},
        {"1,500.00", "1,500.00", 1500},
        {"abc", "abc", std::nullopt},
        {"12abc", "12abc", std::nullopt},
        {"", "", std::nullopt},
        // A decimal comma is no thousands separator: 1500,50 is not 150050.
        {"1500,50", "1500,50", std::nullopt},
        {"1,5", "1,5", std::nullopt},
        {"1e3", "1e3", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        const QString mostrado = FormatearImporteApertura(QString::fromUtf8(c.escrito));
        EXPECT_EQ(mostrado, QString::fromUtf8(c.mostrado));
        // The two functions have to agree: what the formatter writes, thousands separators
        // included, must be readable, and text it leaves alone because it is no number must be
        // refused.
        EXPECT_EQ(LeerImporteApertura(mostrado), c.leido);
    }
    // More digits than any amount has: left as typed, never read.
    const QString largo(400, QLatin1Char('9'));
    // 400 nines are far beyond the largest double, about 1.8e308, so no finite number can stand
    // for them.
    EXPECT_EQ(FormatearImporteApertura(largo), largo);
    EXPECT_EQ(LeerImporteApertura(largo), std::nullopt);
}

// A negative opening amount opens nothing, wherever it comes from.
TEST_F(AperturaCaja, UnImporteNegativoNoAbreLaCaja)
{
    // Each pair has one negative amount, the other being zero or positive. With 100 and -20 the
    // sum is still positive, so the currencies must be checked separately; -0.01 checks the
    // smallest step below zero.
    for (const auto& [soles, dolares] : {std::pair{-0.01, 0.0}, std::pair{100.0, -20.0}}) {
        SCOPED_TRACE(soles);
        prueba::Dialogos().Limpiar();
        // Called without the window, which shows that AperturarCaja refuses by itself and does not
        // depend on the boxes having been checked.
        const ResultadoApertura r = AperturarCaja(soles, dolares, principal);
        EXPECT_FALSE(r.bAperturada);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeImporteNegativo});
        EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
        EXPECT_EQ(Estado().psTurno, QString());
        EXPECT_TRUE(principal.llamadas.isEmpty());
    }
}

// ---------------------------------------------------------------- the window

class VentanaApertura : public AperturaCaja {
protected:
    void SetUp() override
    {
        // This override replaces the base one, so the log clock is installed by an explicit call,
        // before the window exists.
        AperturaCaja::SetUp();
        ventana = new FrmApertura(principal);
        // Closing the window now deletes it, so a test can take its destruction as proof that it
        // closed. From then on ventana and the child pointers are invalid.
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        destruida = false;
        // The lambda writes to the fixture, so the window must not outlive it; TearDown sees to
        // that.
        QObject::connect(ventana, &QObject::destroyed, [this] { destruida = true; });
        ventana->show();
        QApplication::setActiveWindow(ventana);
        // Focus checks, Tab and access keys need an active window. A fatal failure here skips the
        // test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
        soles = ventana->findChild<QLineEdit*>(QStringLiteral("txtimporsoles"));
        dolares = ventana->findChild<QLineEdit*>(QStringLiteral("TxtImporDolares"));
        grabar = ventana->findChild<QPushButton*>(QStringLiteral("CmdGrabar"));
        cancelar = ventana->findChild<QPushButton*>(QStringLiteral("Command1"));
        // findChild returns null when no child has that exact object name, so this stops the test
        // before a null box or button is used.
        ASSERT_TRUE(soles && dolares && grabar && cancelar);
    }
    void TearDown() override
    {
        // A window closed during the test has already deleted itself, and deleting it again would
        // be a double free. If it is still there it goes before the base TearDown resets the
        // clock.
        if (!destruida)
            delete ventana;
        AperturaCaja::TearDown();
    }
    // Lets a closed window delete itself (its deletion is posted by the close).
    void Procesar()
    {
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions when called outside an event loop, so
        // they are sent explicitly; without this line destruida would stay false after a close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FrmApertura* ventana = nullptr;
    // Must be looked at before ventana or its children are used after any step that may close the
    // window.
    bool destruida = false;
    QLineEdit* soles = nullptr;
    QLineEdit* dolares = nullptr;
    QPushButton* grabar = nullptr;
    QPushButton* cancelar = nullptr;
};

TEST_F(VentanaApertura, ElCajeroEscribeLosImportesYGraba)
{
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Información de Apertura de Caja"));
    EXPECT_FALSE(ventana->isModal());
    EXPECT_EQ(soles->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dolares->text(), QStringLiteral("0.00"));
    // The soles box has the focus with its text selected: typing replaces it.
    EXPECT_TRUE(soles->hasFocus());
    // The selection is checked after pending events have run, since it need not be in place at the
    // moment the box gets the focus.
    QCoreApplication::processEvents();
    EXPECT_EQ(soles->selectedText(), QStringLiteral("0.00"));
    QTest::keyClicks(soles, QStringLiteral("1500"));
    // Leaving the box is what formats it: 1500 becomes 1,500.00, and the save further down must
    // read that back as 1500.
    QTest::keyClick(soles, Qt::Key_Tab);
    EXPECT_EQ(soles->text(), QStringLiteral("1,500.00"));
    EXPECT_TRUE(dolares->hasFocus());
    // Again the selection has to be in place first; otherwise the keys would be added to "0.00"
    // and not replace it.
    QCoreApplication::processEvents();
    QTest::keyClicks(dolares, QStringLiteral("20.5"));
    // Saved with the access key while still in the box (the button shows its press first).
    QTest::keyClick(dolares, Qt::Key_G, Qt::AltModifier);
    // The access key presses the button through a short animation that ends on a timer, so one
    // pass of Procesar could come too early. The wait ends as soon as the window is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return destruida; }, 2000));
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("1500"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertDol")), QStringLiteral("20.5"));
    EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCajaAperturada});
    EXPECT_EQ(principal.llamadas, kLlamadasApertura);
}

TEST_F(VentanaApertura, ConLosCerosAbreLaCajaSinImportes)
{
    // Nothing is typed: the initial "0.00" in both boxes is a valid amount and is saved as 0.
    QTest::mouseClick(grabar, Qt::LeftButton);
    Procesar();
    EXPECT_TRUE(destruida);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("0"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertDol")), QStringLiteral("0"));
}

// Enter in a box does not save; Enter on the focused "Grabar" does, as Space would.
TEST_F(VentanaApertura, EnterEnGrabarConElFocoGraba)
{
    QTest::keyClicks(soles, QStringLiteral("250"));
    QTest::keyClick(soles, Qt::Key_Return);
    Procesar();
    EXPECT_FALSE(destruida);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
    QTest::keyClick(soles, Qt::Key_Tab);
    QTest::keyClick(dolares, Qt::Key_Tab);
    // Two Tabs lead from soles through dolares to the button. The key is sent to the button
    // directly, so this check is what proves that a cashier's Enter would arrive there.
    ASSERT_TRUE(grabar->hasFocus());
    QTest::keyClick(grabar, Qt::Key_Return);
    Procesar();
    EXPECT_TRUE(destruida);
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("250"));
}

TEST_F(VentanaApertura, UnImporteQueNoEsNumeroNoSeGraba)
{
    soles->selectAll();
    QTest::keyClicks(soles, QStringLiteral("mil"));
    QTest::keyClick(soles, Qt::Key_Tab);
    EXPECT_EQ(soles->text(), QStringLiteral("mil"));
    QTest::mouseClick(grabar, Qt::LeftButton);
    Procesar();

    EXPECT_FALSE(destruida);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeImporteNoValido});
    // Tab had moved the focus to dolares, so finding it here shows that the refusal sent the
    // cashier back to the box at fault.
    EXPECT_TRUE(soles->hasFocus());
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
    EXPECT_TRUE(principal.llamadas.isEmpty());
}

// 400 digits typed and the box left: the text stays as typed (nothing ends the
// program); saving refuses it. A negative amount is refused with its own message.
TEST_F(VentanaApertura, ImportesLargosONegativosNoSeGraban)
{
    const QString largo(400, QLatin1Char('9'));
    struct Caso {
        QLineEdit* caja;
        QString texto;
        QString mensaje;
    };
    const Caso casos[] = {
        {soles, largo, kMensajeImporteNoValido},
        {dolares, largo, kMensajeImporteNoValido},
        {dolares, QStringLiteral("-20"), kMensajeImporteNegativo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString() + " " + c.texto.left(8).toStdString());
        prueba::Dialogos().Limpiar();
        // The window survives a refusal, so both boxes are reset; otherwise the 400 digits left in
        // soles would be refused in place of the dolares amount under test.
        for (QLineEdit* caja : {soles, dolares})
            caja->setText(QStringLiteral("0.00"));
        c.caja->setFocus();
        c.caja->selectAll();
        QTest::keyClicks(c.caja, c.texto);
        QTest::keyClick(c.caja, Qt::Key_Tab);
        // The negative case is left out because it is a number and gets formatted: -20 is shown as
        // -20.00.
        if (c.texto == largo)
            EXPECT_EQ(c.caja->text(), largo);
        QTest::mouseClick(grabar, Qt::LeftButton);
        Procesar();
        EXPECT_FALSE(destruida);
        EXPECT_TRUE(ventana->isVisible());
        // Exactly one message, so leaving the box with bad text reports nothing; the refusal comes
        // with the save.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        EXPECT_TRUE(c.caja->hasFocus());
        EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
        EXPECT_TRUE(principal.llamadas.isEmpty());
    }
}

TEST_F(VentanaApertura, UnaAperturaFallidaDejaLaVentanaAbierta)
{
    carpeta.Ejecutar(QStringLiteral("DROP TABLE _Tmp"));
    // The amounts are the valid zeros, so the save gets past the boxes and fails in the database.
    QTest::mouseClick(grabar, Qt::LeftButton);
    Procesar();
    EXPECT_FALSE(destruida);
    EXPECT_TRUE(ventana->isVisible());
    // The last message is checked because the database layer reports its own error before it.
    EXPECT_EQ(prueba::Dialogos().Mensajes().back(), kMensajeNoAperturada);
    EXPECT_TRUE(principal.llamadas.isEmpty());
}

// "&Cancelar" and the close box close without writing; Escape does nothing, the
// amount typed stays.
TEST_F(VentanaApertura, CancelarYLaCajaDeCierreCierranSinGrabar_EscapeNo)
{
    QTest::keyClicks(soles, QStringLiteral("300"));
    QTest::mouseClick(cancelar, Qt::LeftButton);
    Procesar();
    EXPECT_TRUE(destruida);

    auto* otra = FrmApertura::Mostrar(principal);
    // While the first window is open, Mostrar gives the same one back, so two openings cannot be
    // under way side by side.
    EXPECT_EQ(FrmApertura::Mostrar(principal), otra);  // one at a time
    bool otraDestruida = false;
    QObject::connect(otra, &QObject::destroyed, [&] { otraDestruida = true; });
    EXPECT_TRUE(otra->isVisible());
    auto* solesOtra = otra->findChild<QLineEdit*>(QStringLiteral("txtimporsoles"));
    ASSERT_NE(solesOtra, nullptr);
    solesOtra->setFocus();
    QTest::keyClicks(solesOtra, QStringLiteral("250"));
    QTest::keyClick(solesOtra, Qt::Key_Escape);
    Procesar();
    EXPECT_FALSE(otraDestruida);
    EXPECT_TRUE(otra->isVisible());
    // Not "250.00": Escape neither clears the box nor leaves it, so no formatting takes place.
    EXPECT_EQ(solesOtra->text(), QStringLiteral("250"));
    otra->close();
    // The window from Mostrar is also destroyed once closed, without the test setting the
    // attribute as SetUp does.
    Procesar();
    EXPECT_TRUE(otraDestruida);

    // These checks cover both windows: the 300 cancelled in the first and the 250 abandoned in the
    // second leave no trace, and no message is shown.
    EXPECT_EQ(Config(QStringLiteral("cCodiTurno")), QString());
    EXPECT_EQ(Config(QStringLiteral("nImporApertSol")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_TRUE(principal.llamadas.isEmpty());
}

} // namespace
