// Cash withdrawals: the amount box, the cash of the open period, the recorded row,
// the receipt, a receipt that fails and is printed again, and the window.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/impresion.h"
#include "sales/quick/frmRetiro.h"
#include "sales/quick/retiro_caja.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

const QString kPregunta1500 = QStringLiteral("Se registrará un retiro de 1,500.00\r ¿Desea continuar?");

// The member order matters: carpeta is built before salida and destroyed after it, and both exist
// when SetUp runs. SetUp leaves no sale in the period, so a test that needs cash in the till calls
// VentaDelPeriodo itself.
class RetiroCajaTest : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;

    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psUsuario = QStringLiteral("cajero01");
        e.psCaja = QStringLiteral("C01");
        prueba::TurnoAbierto(QStringLiteral("02"));
        // The name "Caja 1" has to match the one Pdf() asks for, and it is also the name quoted in
        // the failed-print message.
        salida.pdf.lista = {{QStringLiteral("Caja 1"), QStringLiteral("cups:Caja_1")}};
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES "
                                        "(1, 'PARQUE RECREATIVO')"));
    }

    QString Pdf() const { return salida.pdf.Pdf(QStringLiteral("Caja 1")); }
    // QFileInfo::size() is 0 for a missing file as well as for an empty one, so this means that
    // something was really written. Tests that expect no receipt check QFile::exists(Pdf())
    // instead, which also catches an empty file.
    bool Impreso() const { return QFileInfo(Pdf()).size() > 0; }
    // The printer stops taking documents (its output cannot be written) or takes them again.
    void ImpresoraEnFalla(bool bFalla) const
    {
        // Going back to Pdf(), and not to some other path, is what lets Impreso() find the receipt
        // once the printer works again.
        Impresora().setOutputFileName(bFalla ? salida.Ruta(QStringLiteral("apagada/recibo.pdf")) : Pdf());
    }
    // The count comes back as text, so tests compare it with "0", "1" or "2".
    QString Retiros() const { return carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5")); }

    // One sale of the open period: 2 x 50.00 and its change row of 7.50.
    void VentaDelPeriodo() const
    {
        // The cash is 2 x 50 - 7.50 = 92.50, the figure that decides between the two questions in
        // the tests below. Code 40 is then the largest in the table, so the next withdrawal gets
        // 41 unless a test adds a higher one. cOperFlagAbierto is left to the table, and the rows
        // count as open.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo) VALUES "
            "(40, 11, 2, 50, 1), (40, 0, 1, -7.5, 1)"));
    }
};

// ---------------------------------------------------------------- the amount box

TEST(MontoRetiro, LaCajaAlSalirYElMontoQueSeLee)
{
    struct Caso {
        QString tecleado, mostrado;
        // No value is different from 0: blank text is an amount of 0, while text that is no number
        // gives nullopt.
        std::optional<double> monto;
    };
    // 400 nines are far beyond the largest double, about 1.8e308, so the text is made of digits
    // but still cannot be read as an amount.
    const QString largo(400, QLatin1Char('9'));
    const Caso casos[] = {
        {"1500", "1,500.00", 1500},
        {"", "0.00", 0},
        {"   ", "0.00", 0},
        {"12.5", "12.50", 12.5},
        {" 7 ", "7.00", 7},
        {"1,500.00", "1,500.00", 1500},     // leaving twice changes nothing
        {"12345678", "12,345,678.00", 12345678},
        // Not an amount: left as typed, and no amount is read.
        {".", ".", std::nullopt},
        {"5..0", "5..0", std::nullopt},
        {"1,5", "1,5", std::nullopt},
        {largo, largo, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado.left(12).toStdString());
        // The amount is read from the formatted text and not from what was typed, so MontoRetiro
        // has to accept the thousands separators that FormatoMontoRetiro adds: "1500" becomes
        // "1,500.00" and is read as 1500. A comma out of place, as in "1,5", is refused.
        const QString mostrado = FormatoMontoRetiro(c.tecleado);
        EXPECT_EQ(mostrado, c.mostrado);
        // Exact comparison works here because the whole numbers and 12.5 have exact binary values.
        EXPECT_EQ(MontoRetiro(mostrado), c.monto);
    }
}

// ---------------------------------------------------------------- the cash of the period

TEST_F(RetiroCajaTest, ElSaldoDelPeriodoFrenteAlMonto)
{
    struct Caso {
        const char* nombre;
        QStringList filas;
        double saldo;
        double monto;
        bool suficiente;
    };
    // These rows are worth 100 - 7.50 = 92.50.
    const QString venta = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo) VALUES "
        "(40, 11, 2, 50, 1), (40, 0, 1, -7.5, 1)");
    // The 30 soles are added and the 99 dollars are not: 92.50 + 30 = 122.50.
    const QString paralela = QStringLiteral(
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, nMontoSoles, nMontoDolares) VALUES (1, 22, 30, 99)");
    // Each row fails one condition and has its own amount, so a wrong total points to the row let
    // in. Counting the closed 1000 would give 1122.50 and counting the type 2 row 622.50;
    // deducting the earlier withdrawal of 50 would give 72.50.
    const QString ajenas = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cOperFlagAbierto) VALUES "
        "(10, 11, 1, 1000, 1, 0), (41, 11, 1, 500, 2, 1), (42, NULL, 1, 50, 5, 1)");
    // The first row carries the code of a voiding operation and the second is closed; counting
    // them would raise 122.50 to 322.50 or 422.50.
    const QString paralelasAjenas = QStringLiteral(
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, nMontoSoles, cOperCodeAnul, cOperFlagAbierto) VALUES "
        "(2, 22, 200, 9, 1), (3, 22, 300, 0, 0)");
    // This row is worth -20. With the parallel 30 the balance is 30 and not 10, because the
    // negative sum is raised to 0 before the parallel money is added.
    const QString devolucion = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo) VALUES (43, 11, -1, 20, 1)");
    const QString soloRetiro = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, nProdCant, nProdPrecUnit, cOperTipo) VALUES (44, 1, 80, 5)");

    // Cash is sufficient when the balance is above 0 and not below the amount. So 122.50 covers
    // 122.50 but not 122.51, and a balance of 0 does not cover even a withdrawal of 0.
    const Caso casos[] = {
        {"igual al saldo", {venta, paralela}, 122.5, 122.5, true},
        {"un centimo mas", {venta, paralela}, 122.5, 122.51, false},
        {"cero con saldo", {venta}, 92.5, 0, true},
        // Closed rows, vouchers, earlier withdrawals, voided and closed parallel
        // operations and dollar columns do not count.
        {"solo lo abierto en efectivo", {venta, paralela, ajenas, paralelasAjenas}, 122.5, 122.5, true},
        {"una suma negativa cuenta cero", {devolucion, paralela}, 30, 30, true},
        {"solo negativa", {devolucion}, 0, 0, false},
        {"solo un retiro", {soloRetiro}, 0, 0, false},
        {"periodo vacio", {}, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so both tables are emptied first; otherwise the rows of
        // one case would add to the balance of the next.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela"));
        for (const QString& sql : c.filas)
            carpeta.Ejecutar(sql);
        const std::optional<double> saldo = SaldoPeriodo();
        // An empty period has a balance of 0, not a missing one. A missing value is kept for a
        // query that failed, and it must not be dereferenced below.
        ASSERT_TRUE(saldo.has_value());
        EXPECT_DOUBLE_EQ(*saldo, c.saldo);
        EXPECT_EQ(VerificaSaldo(c.monto), c.suficiente);
    }
    // Insufficient cash is reported by the return value alone; VerificaSaldo shows no message for
    // it.
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(RetiroCajaTest, UnaConsultaFallidaEsSaldoInsuficiente)
{
    VentaDelPeriodo();
    // The sale in Operacion can still be read, but half a balance is not returned as if it were
    // the whole.
    carpeta.Ejecutar(QStringLiteral("DROP TABLE OperacionParalela"));
    EXPECT_FALSE(SaldoPeriodo().has_value());
    // SaldoPeriodo has just reported its own error. Clearing it makes the single message counted
    // below the one from VerificaSaldo.
    prueba::Dialogos().Limpiar();
    // An amount of 1 is well under the 92.50 of the sale, so the answer is false because of the
    // failed query and not for lack of cash.
    EXPECT_FALSE(VerificaSaldo(1));
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);  // the database's message
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("OperacionParalela")));
}

// ---------------------------------------------------------------- accepting

TEST_F(RetiroCajaTest, ConfirmadoGrabaUnaFilaEImprimeElRecibo)
{
    VentaDelPeriodo();
    // A closed row with a code above those of the sale: it raises the next code to 58 but, being
    // closed, adds nothing to the 92.50.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, nProdCant, nProdPrecUnit, cOperTipo, "
                                    "cOperFlagAbierto) VALUES (57, 1, 10, 1, 0)"));
    // The apostrophe would end a quoted SQL literal early, so the name has to reach the row
    // intact, as the comparison below checks.
    Estado().psUsuario = QStringLiteral("d'Ana");
    // The answer is scripted beforehand because the question is asked inside AceptarRetiro, which
    // does not return until it is answered.
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;

    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(AceptarRetiro(QStringLiteral("1,500.00"), retiro), EstadoRetiro::Completado);
    const QDateTime despues = QDateTime::currentDateTime().addSecs(1);

    // Asked with the insufficient-cash wording (92.50 in the till), critical icon.
    const auto& registro = prueba::Dialogos().Registro();
    ASSERT_EQ(registro.size(), 2u);
    EXPECT_EQ(registro[0].tipo, prueba::DialogoRegistrado::Tipo::Pregunta);
    // Lack of cash changes the question but does not forbid the withdrawal: answering Yes still
    // records 1,500.00 against 92.50.
    EXPECT_EQ(registro[0].texto, kMensajeSaldoInsuficiente);
    EXPECT_EQ(registro[0].icono, IconoMensaje::Critico);
    EXPECT_EQ(registro[1].texto, QStringLiteral("Se ha registrado un retiro por 1,500.00."));

    ASSERT_TRUE(retiro.has_value());
    EXPECT_EQ(retiro->cOperCode, 58);  // the largest code of the whole table, closed rows too
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
    // IFNULL is needed because in SQL joining a NULL with || makes the whole text NULL, which
    // would hide the other columns.
    EXPECT_EQ(carpeta.Valor(QStringLiteral(
                  "SELECT cOperCode || '|' || cUserDesc || '|' || nProdCant || '|' || nProdPrecUnit || '|' || "
                  "cCajaCodi || '|' || cTurnoCodi || '|' || IFNULL(cProdCode, 'null') || '|' || nDscto || '|' || "
                  "cOperFlagAbierto || '|' || cOperFlagAnula || '|' || cFlagSincronizacion "
                  "FROM Operacion WHERE cOperTipo = 5")),
              QStringLiteral("58|d'Ana|1.0|1500.0|C01|02|null|0.0|1|0|0"));
    // No back office here: the computer's clock, stored as ISO text.
    const QDateTime fecha = QDateTime::fromString(
        carpeta.Valor(QStringLiteral("SELECT dOperFech FROM Operacion WHERE cOperTipo = 5")),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString gives an invalid date when the stored text does not follow the pattern, so this
    // checks the format too.
    ASSERT_TRUE(fecha.isValid());
    // The stored time has whole seconds, so the lower bound drops its milliseconds: a call made at
    // 10:00:01.700 has a bound of 10:00:00.000 and a stored 10:00:01.
    EXPECT_TRUE(fecha >= antes.addMSecs(-antes.time().msec()) && fecha <= despues);
    EXPECT_TRUE(Impreso());
}

// A desk with no printer of the system whose main printer is a folder (the demo
// folder's spool): the quick screen has selected it, and the receipt lands there.
TEST_F(RetiroCajaTest, SinImpresoraDelSistemaElReciboLlegaALaCarpetaDeLaCaja)
{
    // Built before the second SalidaImpresion, which takes it as an argument. The salida of the
    // fixture stays in use just to supply a path for the folder.
    prueba::SinImpresoras ninguna;
    prueba::SalidaImpresion sin(ninguna);
    Estado().kPAR_IMPRESORA = salida.Ruta(QStringLiteral("spool/impresora1"));
    SeleccionarImpresora(Estado().kPAR_IMPRESORA);
    VentaDelPeriodo();
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;
    EXPECT_EQ(AceptarRetiro(QStringLiteral("20.00"), retiro), EstadoRetiro::Completado);
    // The test does not rely on a file name; it lists the folder, expects one file and checks that
    // it begins with the PDF signature.
    const QStringList archivos = prueba::ArchivosEn(Estado().kPAR_IMPRESORA);
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_TRUE(prueba::LeerArchivo(Estado().kPAR_IMPRESORA + QLatin1Char('/') + archivos[0]).startsWith("%PDF"));
    // Mensajes leaves out the Yes/No question that was answered above, whereas Textos, used in
    // other tests, includes it.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se ha registrado un retiro por 20.00.")});
}

TEST_F(RetiroCajaTest, ConSaldoSuficienteLaPreguntaLlevaElMonto)
{
    VentaDelPeriodo();
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;
    EXPECT_EQ(AceptarRetiro(QStringLiteral("0.50"), retiro), EstadoRetiro::Completado);
    // 0.50 is within the 92.50 in the till, so the question names the amount instead of warning
    // about the cash. The line break in it is a lone carriage return, and the comparison depends
    // on that.
    EXPECT_EQ(prueba::Dialogos().Textos().first(),
              QStringLiteral("Se registrará un retiro de 0.50\r ¿Desea continuar?"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nProdPrecUnit FROM Operacion WHERE cOperTipo = 5")),
              QStringLiteral("0.5"));

    // A second withdrawal is compared with the same cash: earlier ones are not deducted.
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    // An empty optional asks for a new withdrawal. One that still holds a withdrawal is how the
    // failed-receipt test gets a reprint without a second row.
    std::optional<RetiroCaja> segundo;
    // The amount is exactly the cash of the sale. If the earlier 0.50 had been deducted, 92.00
    // would remain and the question would be the insufficient-cash one.
    EXPECT_EQ(AceptarRetiro(QStringLiteral("92.50"), segundo), EstadoRetiro::Completado);
    EXPECT_EQ(prueba::Dialogos().Textos().first(), QStringLiteral("Se registrará un retiro de 92.50\r ¿Desea continuar?"));
    EXPECT_EQ(Retiros(), QStringLiteral("2"));
    EXPECT_EQ(segundo->cOperCode, retiro->cOperCode + 1);
}

// The question is Yes/No with the critical icon and No as its default: Enter
// answers No, and nothing is written or printed.
TEST_F(RetiroCajaTest, EnterEnLaPreguntaEsNoYNoRegistraNada)
{
    VentaDelPeriodo();
    for (const QString& texto : {QStringLiteral("50.00"), QStringLiteral("500.00")}) {  // enough cash, and not
        SCOPED_TRACE(texto.toStdString());
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderEnter();
        std::optional<RetiroCaja> retiro;
        EXPECT_EQ(AceptarRetiro(texto, retiro), EstadoRetiro::NoConfirmado);
        const auto& registro = prueba::Dialogos().Registro();
        ASSERT_EQ(registro.size(), 1u);
        EXPECT_EQ(registro[0].tipo, prueba::DialogoRegistrado::Tipo::Pregunta);
        EXPECT_EQ(registro[0].icono, IconoMensaje::Critico);
        EXPECT_EQ(registro[0].defecto, RespuestaDefecto::No);
        EXPECT_FALSE(retiro.has_value());
        EXPECT_EQ(Retiros(), QStringLiteral("0"));
        EXPECT_FALSE(QFile::exists(Pdf()));
    }
}

// An amount of nothing, or one that is no amount, is refused before the cashier
// is asked anything: nothing written or printed.
TEST_F(RetiroCajaTest, UnMontoQueNoEsMayorQueCeroNoSeRetira)
{
    VentaDelPeriodo();
    struct Caso {
        QString texto;
        QString mensaje;
    };
    // Text that reads as 0 has its own message; the rest are not valid amounts. The empty text
    // belongs to the second group here because it comes in unformatted, while the box would have
    // turned it into "0.00" first.
    const Caso casos[] = {
        {QStringLiteral("0.00"), kMensajeMontoRetiroCero},
        {QStringLiteral("0"), kMensajeMontoRetiroCero},
        {QStringLiteral("-5.00"), kMensajeMontoRetiroNoValido},
        {QStringLiteral(""), kMensajeMontoRetiroNoValido},
        {QStringLiteral("5..0"), kMensajeMontoRetiroNoValido},
        {QString(400, QLatin1Char('9')), kMensajeMontoRetiroNoValido},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.left(12).toStdString());
        prueba::Dialogos().Limpiar();
        std::optional<RetiroCaja> retiro;
        // No answer is scripted, since the refusal has to come before the question. The comparison
        // of the whole dialog list confirms that the refusal is the one dialog shown.
        EXPECT_EQ(AceptarRetiro(c.texto, retiro), EstadoRetiro::MontoNoValido);
        EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{c.mensaje});
        EXPECT_FALSE(retiro.has_value());
    }
    // Where the row is written, too.
    prueba::Dialogos().Limpiar();
    // Called directly, GrabarRetiro does not have the check of AceptarRetiro in front of it, so it
    // has to refuse 0 by itself.
    EXPECT_FALSE(GrabarRetiro(0, QStringLiteral("2026-12-10 10:00:00")).has_value());
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{kMensajeMontoRetiroCero});
    EXPECT_EQ(Retiros(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(RetiroCajaTest, ElPrimerRetiroDeUnaTablaVaciaEsLaOperacionUno)
{
    // With no sale the balance is 0, so this Yes answers the insufficient-cash question. The table
    // has no largest code to add 1 to, and numbering starts at 1.
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;
    EXPECT_EQ(AceptarRetiro(QStringLiteral("10.00"), retiro), EstadoRetiro::Completado);
    ASSERT_TRUE(retiro.has_value());
    EXPECT_EQ(retiro->cOperCode, 1);
}

TEST_F(RetiroCajaTest, ResponderNoNoGrabaNiImprime)
{
    VentaDelPeriodo();
    prueba::Dialogos().ResponderSiNo(false);
    std::optional<RetiroCaja> retiro;
    EXPECT_EQ(AceptarRetiro(QStringLiteral("50.00"), retiro), EstadoRetiro::NoConfirmado);
    EXPECT_FALSE(retiro.has_value());
    EXPECT_EQ(Retiros(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(Pdf()));
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{QStringLiteral("Se registrará un retiro de 50.00\r ¿Desea continuar?")});
}

TEST_F(RetiroCajaTest, UnaFilaQueNoSeGrabaNoDejaNadaNiImprime)
{
    VentaDelPeriodo();
    // The trigger has to come after VentaDelPeriodo, because it aborts any insert into Operacion,
    // the sale included.
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER sinRetiros BEFORE INSERT ON Operacion "
                                    "BEGIN SELECT RAISE(ABORT, 'tabla bloqueada'); END"));
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;
    EXPECT_EQ(AceptarRetiro(QStringLiteral("50.00"), retiro), EstadoRetiro::NoGrabado);
    EXPECT_FALSE(retiro.has_value());
    EXPECT_EQ(Retiros(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(Pdf()));
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("tabla bloqueada")));
    // Nothing of the transaction stays open: the next statement writes normally.
    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER sinRetiros"));
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    // The failed attempt left retiro empty, so the same variable starts a new withdrawal, with its
    // question, instead of a reprint.
    EXPECT_EQ(AceptarRetiro(QStringLiteral("50.00"), retiro), EstadoRetiro::Completado);
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
}

TEST_F(RetiroCajaTest, UnReciboFallidoSeReimprimeSinGrabarOtroRetiro)
{
    VentaDelPeriodo();
    ImpresoraEnFalla(true);
    prueba::Dialogos().ResponderSiNo(true);
    std::optional<RetiroCaja> retiro;

    EXPECT_EQ(AceptarRetiro(QStringLiteral("20.00"), retiro), EstadoRetiro::ReciboNoImpreso);
    // The row stays recorded although the receipt failed, and retiro keeps the withdrawal. Passing
    // it back filled is what makes the next calls print without asking or recording.
    ASSERT_TRUE(retiro.has_value());
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    // The order is part of the check: the printer's error comes first, then the message that the
    // receipt was not printed.
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_EQ(mensajes[0], QStringLiteral("No se pudo imprimir en la impresora Caja 1"));
    EXPECT_EQ(mensajes[1], kMensajeReciboNoImpreso);

    // Once more while the printer still fails, then with the printer back: no
    // question (none is scripted), no second row, the same withdrawal printed.
    const qint64 codigo = retiro->cOperCode;
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AceptarRetiro(QStringLiteral("20.00"), retiro), EstadoRetiro::ReciboNoImpreso);
    ImpresoraEnFalla(false);
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AceptarRetiro(QStringLiteral("20.00"), retiro), EstadoRetiro::Completado);
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{QStringLiteral("Se ha registrado un retiro por 20.00.")});
    EXPECT_EQ(retiro->cOperCode, codigo);
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
    EXPECT_TRUE(Impreso());
}

// ---------------------------------------------------------------- the receipt

RetiroCaja RetiroDePrueba(double monto)
{
    RetiroCaja r;
    r.cOperCode = 123;
    r.cUserDesc = QStringLiteral("cajero_principal");
    r.nMonto = monto;
    return r;
}

// A fixed moment and a fixed locale keep the receipt text independent of the clock and the
// settings of the computer. The minute 5 shows the zero padding, 14:05, and the 31 seconds are not
// printed.
const QDateTime kMomento(QDate(2026, 12, 10), QTime(14, 5, 31));
const QLocale kPeru(QLocale::Spanish, QLocale::Peru);

TEST(ReciboRetiro, ComoElGolden)
{
    const QStringList cabecera{QStringLiteral("PARQUE RECREATIVO"), QStringLiteral("V. LOS JARDINES 1234"),
                               QStringLiteral("AV. LAS PALMERAS 567 - LIMA 01")};
    const std::vector<ImpresionRecibo> recibo = ReciboRetiro(cabecera, RetiroDePrueba(1500), kMomento, kPeru);
    QString texto = TextoRecibo(recibo);
    ASSERT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
    // The receipt ends its lines with CR LF and the golden text is compared with LF alone. After
    // the replacement, a remaining CR could only be one without its LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_FALSE(texto.contains(QLatin1Char('\r')));
    EXPECT_EQ(texto, prueba::LeerGolden(QStringLiteral("sales/quick/recibo_retiro.txt")));

    // Six prints: the amount and the blank after it in 9 points bold, the rest in 8.
    ASSERT_EQ(recibo.size(), 6u);
    const int puntos[] = {8, 9, 9, 8, 8, 8};
    const bool negrita[] = {false, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(recibo[i].nPuntos, puntos[i]) << i;
        EXPECT_EQ(recibo[i].bNegrita, negrita[i]) << i;
    }
}

TEST(ReciboRetiro, LosMontosSalenEnterosYSinCabeceraEmpiezaPorLaFecha)
{
    struct Caso {
        double monto;
        QString linea;
    };
    // The label and five fixed blanks come before the 15 columns. "*99,999,999.99" has 14
    // characters and gets one more blank, six in total; "*123,456,789,012.50" has 19 and gets
    // none, so the line grows instead of losing digits.
    const Caso casos[] = {
        {0, "PAGO               *0.00"},            // "*0.00" right-aligned in 15 columns
        {99999999.99, "PAGO      *99,999,999.99"},
        {123456789012.5, "PAGO     *123,456,789,012.50"},  // wider than its 15 columns: whole
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        const std::vector<ImpresionRecibo> recibo = ReciboRetiro({}, RetiroDePrueba(c.monto), kMomento, kPeru);
        // The line break is at the start of the amount's print and not at the end of the one
        // before. With no heading the date is still print 0, so the positions of the other prints
        // do not move.
        EXPECT_EQ(recibo[1].sTexto, QStringLiteral("\r\n") + c.linea);
        EXPECT_EQ(recibo[0].sTexto, QStringLiteral("\r\n\r\n      10/12/2026 (jue)"));
    }
    RetiroCaja largo = RetiroDePrueba(1);
    // The line has room for six digits of the code and keeps the last ones: 12345678 is printed as
    // 345678.
    largo.cOperCode = 12345678;
    largo.cUserDesc = QStringLiteral("ana");
    EXPECT_EQ(ReciboRetiro({}, largo, kMomento, kPeru)[3].sTexto, QStringLiteral(" ana 14:05 345678"));
}

// ---------------------------------------------------------------- the window

class VentanaRetiroTest : public RetiroCajaTest {
protected:
    static void Mostrar(QDialog& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        // A failed ASSERT ends this helper but not the test that called it. The wait is needed
        // because the focus checks and the typed keys depend on the window being active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // The box is found by its object name, as is the button below, so renaming either in the form
    // breaks these tests.
    static QLineEdit* Monto(const frmPago& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtMonto")); }
    static void Aceptar(const frmPago& w)
    {
        // Tests click without leaving the box by Tab first, and the amount is still formatted by
        // the time it is accepted: "50" is asked about as 50.00.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(VentanaRetiroTest, LaCajaDelMontoSoloTomaOchoCifrasYSeFormateaAlSalir)
{
    frmPago w;
    Mostrar(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pago - Monto a retirar"));
    QLineEdit* monto = Monto(w);
    ASSERT_NE(monto, nullptr);
    EXPECT_TRUE(monto->hasFocus());
    EXPECT_TRUE(monto->text().isEmpty());

    // The letter and the comma are dropped as they are typed, which leaves the digits 1500.
    QTest::keyClicks(monto, QStringLiteral("15a,00"));
    EXPECT_EQ(monto->text(), QStringLiteral("1500"));
    QTest::keyClick(monto, Qt::Key_Tab);
    EXPECT_EQ(monto->text(), QStringLiteral("1,500.00"));

    monto->setFocus();
    monto->selectAll();
    // The selection is replaced, and the box stops at eight digits: the 9 and the 0 are lost. The
    // limit applies to typing, since the formatted text that follows has 13 characters.
    QTest::keyClicks(monto, QStringLiteral("1234567890"));
    EXPECT_EQ(monto->text(), QStringLiteral("12345678"));
    QTest::keyClick(monto, Qt::Key_Tab);
    EXPECT_EQ(monto->text(), QStringLiteral("12,345,678.00"));  // the shown text is not cut

    monto->setFocus();
    monto->selectAll();
    QTest::keyClick(monto, Qt::Key_Backspace);
    QTest::keyClick(monto, Qt::Key_Tab);
    EXPECT_EQ(monto->text(), QStringLiteral("0.00"));
}

// 400 digits pasted with the box's right-click menu (past the eight that may be
// typed): leaving the box keeps them as they are, accepting refuses them, and the
// dialog stays open with nothing written.
TEST_F(VentanaRetiroTest, UnMontoPegadoDemasiadoLargoSeRechaza)
{
    VentaDelPeriodo();
    frmPago w;
    Mostrar(w);
    QLineEdit* monto = Monto(w);
    const QString largo(400, QLatin1Char('9'));
    QGuiApplication::clipboard()->setText(largo);
    ASSERT_EQ(QGuiApplication::clipboard()->text(), largo);
    bool pegado = false;
    // The timer is set before the event is sent because pegado is checked as soon as sendEvent
    // returns, so the callback has to run during that call, while the menu is open.
    QTimer::singleShot(0, [&pegado] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // This ASSERT leaves just the callback. If there is no menu, pegado stays false and the
        // check after sendEvent ends the test.
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste")) {
                a->trigger();
                pegado = true;
            }
        menu->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), monto->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(monto, &menu);
    ASSERT_TRUE(pegado);
    ASSERT_EQ(monto->text(), largo);
    // The menu gone, the dialog is the active window again.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(monto->hasFocus());

    QTest::keyClick(monto, Qt::Key_Tab);
    EXPECT_EQ(monto->text(), largo);
    Aceptar(w);
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{kMensajeMontoRetiroNoValido});
    EXPECT_TRUE(w.isVisible());
    // After a refusal the focus is back in the box, so the cashier can correct the amount at once.
    EXPECT_TRUE(monto->hasFocus());
    EXPECT_EQ(Retiros(), QStringLiteral("0"));

    // An amount of 0 is refused the same way.
    prueba::Dialogos().Limpiar();
    monto->selectAll();
    QTest::keyClick(monto, Qt::Key_Backspace);
    // The box is empty and has not been left with Tab, yet it is formatted to "0.00" before the
    // amount is read. That is why the message is the one for 0 and not the one for text that is no
    // amount.
    Aceptar(w);
    EXPECT_EQ(monto->text(), QStringLiteral("0.00"));
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{kMensajeMontoRetiroCero});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Retiros(), QStringLiteral("0"));
}

TEST_F(VentanaRetiroTest, UnReciboFallidoDejaElRetiroYAceptarLoReimprime)
{
    VentaDelPeriodo();
    ImpresoraEnFalla(true);
    frmPago w;
    Mostrar(w);
    QTest::keyClicks(Monto(w), QStringLiteral("50"));
    prueba::Dialogos().ResponderSiNo(true);
    Aceptar(w);

    EXPECT_EQ(prueba::Dialogos().Textos().first(), QStringLiteral("Se registrará un retiro de 50.00\r ¿Desea continuar?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
    // Once the row exists the amount is locked, so what the box shows cannot drift from the
    // withdrawal that will be printed again.
    EXPECT_TRUE(Monto(w)->isReadOnly());
    ASSERT_TRUE(w.Retiro().has_value());
    EXPECT_DOUBLE_EQ(w.Retiro()->nMonto, 50);

    ImpresoraEnFalla(false);
    // No answer is scripted for the second click: it reprints the recorded withdrawal without a
    // question, and success closes the dialog as accepted.
    prueba::Dialogos().Limpiar();
    Aceptar(w);
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{QStringLiteral("Se ha registrado un retiro por 50.00.")});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Retiros(), QStringLiteral("1"));
    EXPECT_TRUE(Impreso());
}

TEST_F(VentanaRetiroTest, NoDejaElMontoEnLaCajaYEscapeCierraSinGrabar)
{
    VentaDelPeriodo();
    frmPago w;
    Mostrar(w);
    QTest::keyClicks(Monto(w), QStringLiteral("200"));
    prueba::Dialogos().ResponderSiNo(false);
    Aceptar(w);
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{kMensajeSaldoInsuficiente});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Monto(w)->text(), QStringLiteral("200.00"));
    // Nothing was recorded, so the box stays editable, unlike after a failed receipt.
    EXPECT_FALSE(Monto(w)->isReadOnly());
    // This one takes no argument: it checks the amount in the window's own box.
    EXPECT_FALSE(w.VerificaSaldo());  // 200 against 92.50

    QTest::keyClick(Monto(w), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // A caller can tell from the empty Retiro() and the Rejected result that there is no
    // withdrawal.
    EXPECT_FALSE(w.Retiro().has_value());
    EXPECT_EQ(Retiros(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(Pdf()));
}

} // namespace
