// The purge: only what the back office holds goes (closed periods, sent sales,
// parallel operations no longer live), the chosen days whole, the latest
// operation kept for the numbering, all in one transaction; the window's
// confirmation, supervisor and closing synchronisation.
#include <QCheckBox>
#include <QDateEdit>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "maintenance/depuracion.h"
#include "maintenance/frmDepurarTablas.h"
#include "maintenance/servicios_mantenimiento.h"
#include "sales/quick/retiro_caja.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using prueba::Boton;
using prueba::RespuestaModal;

namespace {

class DepuracionTablas : public ::testing::Test {
protected:
    // Rows with the same code form one operation. Codes 20 and 9 are closed and sent, so only the
    // rule that keeps the latest code can hold them. The rows 10:0 and 16 are marked unsent and
    // still go in the tests below: for product 0 that mark does not hold an operation back.
    void SetUp() override
    {
        // (code, product, kind, date, open, sent)
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cProdCode, cOperTipo, dOperFech, cOperFlagAbierto, cFlagSincronizacion) VALUES"
            " (10, 1, 1, '2024-03-05 10:00:00', 0, '1'), (10, 0, 1, '2024-03-05 10:00:00', 0, '0'),"
            " (11, 1, 1, '2024-03-05 11:00:00', 0, '0'), (11, 0, 1, '2024-03-05 11:00:00', 0, '0'),"
            " (12, 1, 1, '2024-03-06 09:00:00', 1, '1'),"
            " (13, 1, 2, '2024-03-06 23:59:59', 0, '1'),"
            " (14, 1, 1, '2024-03-07 00:00:00', 0, '1'),"
            " (15, 1, 1, '2024-03-04 23:59:59', 0, '1'),"
            " (16, 0, 11, '2024-03-05 18:00:00', 0, '0'),"
            " (20, 1, 1, '2024-03-06 12:00:00', 0, '1')"));
        // (code, state, date, open, sent)
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cEstado, dOperFech, cOperFlagAbierto, cFlagSincronizacion) VALUES"
            " (5, '0', '2024-03-05 10:00:00', 0, '1'), (6, '1', '2024-03-05 10:00:00', 0, '1'),"
            " (7, '2', '2024-03-05 10:00:00', 0, '0'), (8, '2', '2024-03-05 10:00:00', 1, '1'),"
            " (9, '0', '2024-03-06 10:00:00', 0, '1')"));
        // These lines carry no date or flag of their own, so they stay or go with their operation.
        // Operation 8 has none, which matters when the kept rows are counted.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode) VALUES (5, 1), (5, 2), (6, 1), (7, 1), (9, 1)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea) VALUES"
                                        " ('2024-03-05 20:00:00', 1, 1), ('2024-03-07 20:00:00', 2, 1)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO canje_punto (cClieCode, dCanjDate) VALUES (1, '2024-03-06'), (2, '2024-03-08')"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO canje_ticket (cClieCode, dCanjDate) VALUES (1, '2024-03-05'), (2, '2024-03-04')"));
        // A real date, so that the reset to 1900-01-01 after a purge shows up in Resto.
        carpeta.Ejecutar(QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '2024-03-07 08:00:00'"));
        // The same product in two stores makes two rows, the 2 that Maestros reports.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', 1, 'A'), ('02', 1, 'A')"));
        carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = 1, cTeclFlagAsig = '1' WHERE cTeclCode = 1"));
        ServiciosMantenimiento() = {};
    }
    // The services outlive the fixture, and the function set by VentanaDepuracion captures its
    // this pointer; left in place, it would point to a destroyed object.
    void TearDown() override { ServiciosMantenimiento() = {}; }

    // The synchronisation's product reload with a back office that sells nothing:
    // "Reprocesar Artículos" leaves no product.
    static void ListaDeArticulosVacia()
    {
        // Reading and writing are separate steps: this call deletes nothing, it hands back the
        // function that will. The products go only when the purge runs that function.
        ServiciosMantenimiento().LeerProductos = [](const QString&, bool bReemplazar) {
            EXPECT_TRUE(bReemplazar);
            return std::optional<ServiciosMant::EscribirProductos>(
                [] { return DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DELETE FROM producto"), true); });
        };
    }

    // The query passed in must name its column x, because the outer select joins the values of x
    // with spaces.
    QString Lista(const QString& sql) const { return carpeta.Valor(QStringLiteral("SELECT group_concat(x, ' ') FROM (") + sql + QStringLiteral(")")); }
    QString Operaciones() const
    {
        return Lista(QStringLiteral("SELECT cOperCode || ':' || cProdCode AS x FROM Operacion ORDER BY cOperID"));
    }
    // The order belongs to this inner query; the wrapper in Lista adds none.
    QString Paralelas() const { return Lista(QStringLiteral("SELECT cOperCode AS x FROM OperacionParalela ORDER BY 1")); }
    QString LineasParalelas() const
    {
        return Lista(QStringLiteral("SELECT cOperCode || ':' || cProdCode AS x FROM OperacionParalelaProducto ORDER BY nItem"));
    }
    // P marks rows of canje_punto and T rows of canje_ticket. Plain dates begin with a digit and
    // sort before both letters, so the closings come first. The synchronisation date follows the
    // slash.
    QString Resto() const
    {
        return Lista(QStringLiteral("SELECT x FROM (SELECT dCuadreFecha AS x FROM CUADRE_CAJA UNION ALL SELECT 'P' || dCanjDate"
                                    " FROM canje_punto UNION ALL SELECT 'T' || dCanjDate FROM canje_ticket) ORDER BY x"))
               + QStringLiteral(" / ") + carpeta.Valor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion"));
    }
    // Gives the product count, a space, then the product and flag of key 1 run together. "2 11" is
    // two products and key 1 holding product 1 with flag 1; "0 01" is no products and a key
    // emptied of its product with the flag still 1.
    QString Maestros() const
    {
        return carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Producto")) + QStringLiteral(" ")
               + carpeta.Valor(QStringLiteral("SELECT cProdCode || cTeclFlagAsig FROM ConfiguracionTeclado WHERE cTeclCode = 1"));
    }
    // One string for the watched tables, so a row lost from any of them breaks the comparison with
    // kIntacto.
    QString Todo() const { return Operaciones() + " # " + Paralelas() + " # " + LineasParalelas() + " # " + Resto() + " # " + Maestros(); }

    prueba::CarpetaPrograma carpeta;
};

const QString kIntacto = QStringLiteral(
    "10:1 10:0 11:1 11:0 12:1 13:1 14:1 15:1 16:0 20:1 # 5 6 7 8 9 # 5:1 5:2 6:1 7:1 9:1"
    " # 2024-03-05 20:00:00 2024-03-07 20:00:00 P2024-03-06 P2024-03-08 T2024-03-04 T2024-03-05"
    " / 2024-03-07 08:00:00 # 2 11");

TEST_F(DepuracionTablas, SoloLoCerradoYEnviado_LosDiasEnteros_LaUltimaOperacionQueda)
{
    // Checks the seed first, so that later differences can only come from the purge.
    ASSERT_EQ(Todo(), kIntacto);
    const auto r = DepurarTablas({QDate(2024, 3, 5), QDate(2024, 3, 6), false, false});
    ASSERT_TRUE(r);
    // 10 went with its money row; 11 has a sale to send; 12 is open; 13 ends the last
    // day; 14 and 15 lie outside; the Z marker 16 went; 20 is the latest code.
    // Parallel: 5 went with its lines; 6 is live, 7 unsent, 8 open, 9 the latest.
    EXPECT_EQ(Todo(), QStringLiteral("11:1 11:0 12:1 14:1 15:1 20:1 # 6 7 8 9 # 6:1 7:1 9:1"
                                     " # 2024-03-07 20:00:00 P2024-03-08 T2024-03-04 / 1900-01-01 # 2 11"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // Deleted: 10 (2 rows), 13, 16; 5 with its 2 lines. Kept: open 12 and 8; unsent
    // 11 (2 rows) and 7 with its line; needed 20, 6 and 9 with a line each.
    EXPECT_EQ(r->nEliminados, 7);
    // The kept rows add up to 2 + 4 + 5 = 11, the total in the sentence below. The closing and the
    // two canje rows that also went are not among the 7 deleted, since the counts cover operations
    // and their lines.
    EXPECT_EQ(r->nAbiertos, 2);
    EXPECT_EQ(r->nSinEnviar, 4);
    EXPECT_EQ(r->nEnUso, 5);
    EXPECT_EQ(MensajeDepuracion(*r),
              QStringLiteral("Se eliminaron 7 registros de ventas de los días elegidos.\r\n"
                             "Se conservaron 11 registros: 2 de operaciones abiertas, 4 aún no enviados al servidor y 5 "
                             "que la caja todavía necesita."));
}

// A day the rule lets go whole is the success the window always said; a day whose
// rows all stay says that nothing was deleted, and why.
TEST_F(DepuracionTablas, TodoBorrado_EsElExito_NadaBorrado_LoDice)
{
    // Only operation 14, at midnight, falls on this day. Nothing dated that day is kept, so the
    // short success text is used. The closing of that evening is not counted.
    const auto todo = DepurarTablas({QDate(2024, 3, 7), QDate(2024, 3, 7), false, false});
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->nEliminados, 1);
    EXPECT_EQ(MensajeDepuracion(*todo), kMsgDepuracionExitosa);

    // 11 (unsent, 2 rows) and 7 (unsent, with its line); 8 is open.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cOperCode IN (10, 16)"));
    // The product lines of 5 and 6 stay behind without their operation and add nothing to the
    // counts expected below.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela WHERE cOperCode IN (5, 6)"));
    ListaDeArticulosVacia();
    // Both options are on, so the text must report them even though no sales row was deleted.
    const auto nada = DepurarTablas({QDate(2024, 3, 5), QDate(2024, 3, 5), true, true});
    ASSERT_TRUE(nada);
    EXPECT_EQ(nada->nEliminados, 0);
    EXPECT_EQ(Operaciones(), QStringLiteral("11:1 11:0 12:1 13:1 15:1 20:1"));
    EXPECT_EQ(Paralelas(), QStringLiteral("7 8 9"));
    // Five kept rows: operation 8 is open; the two rows of 11, operation 7 and its one line are
    // unsent.
    EXPECT_EQ(MensajeDepuracion(*nada),
              QStringLiteral("No se eliminó ningún registro de ventas de los días elegidos.\r\n"
                             "Se conservaron 5 registros: 1 de operaciones abiertas y 4 aún no enviados al servidor.\r\n"
                             "Se reprocesaron los artículos.\r\n"
                             "Se quitaron los productos de las teclas."));
}

TEST(MensajeDepuracion, CadaCasoEnPalabrasDeLaVentana)
{
    // The result is filled by position: deleted, open, unsent, still needed, then the flags for
    // the keys and for the articles.
    struct Caso {
        ResultadoDepuracion r;
        QString texto;
    };
    // With nothing kept, the text is the plain success, even for zero deleted rows and both
    // options on. Otherwise it gives the total and leaves out reasons that are zero: 19 open, 0
    // unsent and 1 needed become 20 records with two reasons joined by "y". One record takes the
    // singular.
    const Caso casos[] = {
        {{0, 0, 0, 0, true, true}, kMsgDepuracionExitosa},
        {{12, 0, 0, 0, false, false}, kMsgDepuracionExitosa},
        {{1, 0, 1, 0, false, false},
         QStringLiteral("Se eliminó 1 registro de ventas de los días elegidos.\r\n"
                        "Se conservó 1 registro: 1 aún no enviado al servidor.")},
        {{0, 0, 0, 3, false, true},
         QStringLiteral("No se eliminó ningún registro de ventas de los días elegidos.\r\n"
                        "Se conservaron 3 registros: 3 que la caja todavía necesita.\r\n"
                        "Se reprocesaron los artículos.")},
        {{4, 19, 0, 1, false, false},
         QStringLiteral("Se eliminaron 4 registros de ventas de los días elegidos.\r\n"
                        "Se conservaron 20 registros: 19 de operaciones abiertas y 1 que la caja todavía necesita.")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensajeDepuracion(c.r), c.texto);
}

TEST_F(DepuracionTablas, UnSoloDia_DiasAlReves_YLasOpcionesDeTecladoYProductos)
{
    // Only operation 15 goes, one second before the day ends, so a single day is covered up to
    // 23:59:59.
    ASSERT_TRUE(DepurarTablas({QDate(2024, 3, 4), QDate(2024, 3, 4), false, false}));
    EXPECT_EQ(Operaciones(), QStringLiteral("10:1 10:0 11:1 11:0 12:1 13:1 14:1 16:0 20:1"));
    // First day after the last: no dated row goes; the options and the date still do.
    ListaDeArticulosVacia();
    // No date can be on or after the 7th and on or before the 1st, so the operations stay as they
    // were. The range does not limit products and keys.
    ASSERT_TRUE(DepurarTablas({QDate(2024, 3, 7), QDate(2024, 3, 1), true, true}));
    EXPECT_EQ(Operaciones(), QStringLiteral("10:1 10:0 11:1 11:0 12:1 13:1 14:1 16:0 20:1"));
    EXPECT_EQ(Maestros(), QStringLiteral("0 01"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM ConfiguracionTeclado WHERE cProdCode <> 0")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
}

TEST_F(DepuracionTablas, UnaSentenciaQueFalla_NoBorraNada)
{
    // The trigger aborts the first delete that reaches a canje_ticket row. The range used below
    // includes both seeded ones, so it is sure to fire.
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER tr_no BEFORE DELETE ON canje_ticket BEGIN SELECT RAISE(ABORT, 'bloqueada'); END"));
    ListaDeArticulosVacia();
    EXPECT_FALSE(DepurarTablas({QDate(2024, 3, 1), QDate(2024, 3, 31), true, true}));
    // Whatever was deleted before the failure must be back, products, keys and synchronisation
    // date included.
    EXPECT_EQ(Todo(), kIntacto);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    // The database's own error text reaches the user, in a single message.
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(QStringLiteral("bloqueada")));
}

// ---------------------------------------------------------------- the window

class VentanaDepuracion : public DepuracionTablas {
protected:
    // The base goes first because it clears the services; run afterwards, it would wipe the
    // functions set here.
    void SetUp() override
    {
        DepuracionTablas::SetUp();
        ListaDeArticulosVacia();
        // The flags are checked inside the call, since they have to be right at the moment the
        // synchronisation runs.
        ServiciosMantenimiento().Sincronizar = [this] {
            ++sincronizaciones;
            EXPECT_TRUE(Estado().pbSincronizaMaestros);
            EXPECT_FALSE(Estado().pbOmitirCabeceraZ1);
        };
    }
    // Opens the window as the menu does and runs `accion` in it.
    void Abrir(const std::function<void(frmDepurarTablas&)>& accion)
    {
        // The window opens on yesterday and today, which would miss the seeded rows, so the whole
        // of March 2024 is set before the action runs.
        RespuestaModal<frmDepurarTablas> ventana([&](frmDepurarTablas& w) {
            w.findChild<QDateEdit*>(QStringLiteral("dtpFechaInicial"))->setDate(QDate(2024, 3, 1));
            w.findChild<QDateEdit*>(QStringLiteral("dtpFechaFinal"))->setDate(QDate(2024, 3, 31));
            accion(w);
        });
        // The handler has to exist before this call: Atendida is checked straight after it, so the
        // window must be served while the call runs.
        MostrarDepurarTablas();
        ASSERT_TRUE(ventana.Atendida());
    }
    // Plays the supervisor: either cancels at once, or fills in user and password and accepts.
    static void Supervisor(frmAutorizarOperacion& d, bool conceder)
    {
        if (!conceder) {
            QTest::mouseClick(Boton(d, QStringLiteral("cmdCancelar")), Qt::LeftButton);
            return;
        }
        prueba::Caja(d, QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
        prueba::Caja(d, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    }
    int sincronizaciones = 0;
};

TEST_F(VentanaDepuracion, AlAbrir_AyerYHoySinMarcas)
{
    // Built directly, because Abrir would overwrite the dates this test looks at.
    frmDepurarTablas w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Depuración de Tablas"));
    EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("dtpFechaInicial"))->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("dtpFechaFinal"))->date(), QDate::currentDate());
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->isChecked());
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkTeclado"))->isChecked());
}

TEST_F(VentanaDepuracion, ConfirmadoYAutorizado_DepuraAvisaCierraYSincroniza)
{
    Abrir([&](frmDepurarTablas& w) {
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(true);
        // The answer and the supervisor's handler are both prepared before the click, since
        // question, authorisation, purge and closing all take place inside it.
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, true); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(supervisor.Atendida());
        EXPECT_FALSE(w.isVisible());
    });
    // Two entries, the question and the result; the supervisor's window is not recorded here.
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    const auto& pregunta = prueba::Dialogos().Registro()[0];
    EXPECT_EQ(pregunta.texto, kMsgConfirmarDepuracion);
    EXPECT_EQ(pregunta.titulo, QStringLiteral("Pregunta"));
    // With No as the default, a stray Enter deletes nothing.
    EXPECT_EQ(pregunta.defecto, RespuestaDefecto::No);
    // Nine rows: the 7 of the two-day purge plus operations 14 and 15, which the full month takes
    // in. The 11 kept rows are the same.
    EXPECT_EQ(prueba::Dialogos().Registro()[1].texto,
              QStringLiteral("Se eliminaron 9 registros de ventas de los días elegidos.\r\n"
                             "Se conservaron 11 registros: 2 de operaciones abiertas, 4 aún no enviados al servidor y 5 "
                             "que la caja todavía necesita.\r\n"
                             "Se reprocesaron los artículos."));
    EXPECT_EQ(prueba::Dialogos().Registro()[1].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(prueba::Dialogos().Registro()[1].icono, IconoMensaje::Informacion);
    EXPECT_EQ(Operaciones(), QStringLiteral("11:1 11:0 12:1 20:1"));
    // The products are gone but key 1 still holds product 1, because only the articles box was
    // ticked.
    EXPECT_EQ(Maestros(), QStringLiteral("0 11"));
    EXPECT_EQ(sincronizaciones, 1);
}

TEST_F(VentanaDepuracion, EnterEnLaPreguntaEsNo_NoBorraPeroSincroniza_SalirNoSincroniza)
{
    Abrir([&](frmDepurarTablas& w) {
        // Enter takes the default answer, here No.
        prueba::Dialogos().ResponderEnter();
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(Todo(), kIntacto);
    // Declining the purge still closes the window and synchronises.
    EXPECT_EQ(sincronizaciones, 1);

    // Leaves by the other button; the counter stays at 1, so this way out does not synchronise.
    Abrir([&](frmDepurarTablas& w) { QTest::mouseClick(Boton(w, QStringLiteral("cmdCancelar")), Qt::LeftButton); });
    EXPECT_EQ(sincronizaciones, 1);
}

TEST_F(VentanaDepuracion, SupervisorRechazado_LaVentanaSigueYNadaCambia)
{
    Abrir([&](frmDepurarTablas& w) {
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, false); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(supervisor.Atendida());
        EXPECT_TRUE(w.isVisible());
        // The refusal leaves the window open, so the test has to close it. The counter at 0 covers
        // both the refusal and this exit.
        QTest::mouseClick(Boton(w, QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    EXPECT_EQ(Todo(), kIntacto);
    EXPECT_EQ(sincronizaciones, 0);
}

TEST_F(VentanaDepuracion, SinSincronizacion_NoSeReprocesanArticulos_YLoDemasTerminaDiciendoloAsi)
{
    // Removes the product reload and the synchronisation that SetUp installed.
    ServiciosMantenimiento() = {};
    Abrir([&](frmDepurarTablas& w) {
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(true);
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        // The only message is the refusal: the purge stops before the supervisor and before any
        // row is touched.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgReprocesarSinSincronizacion});
        EXPECT_EQ(Todo(), kIntacto);

        prueba::Dialogos().Limpiar();
        // The articles option is what needed the missing service; without it the same button goes
        // through.
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(false);
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, true); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    // Mensajes leaves out the yes/no question, which Registro does include, so these two are the
    // result and the notice that there is no synchronisation.
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 2);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(QStringLiteral("Se eliminaron 9 registros")));
    EXPECT_EQ(prueba::Dialogos().Mensajes()[1], kMsgSincronizacionNoDisponible);
    EXPECT_EQ(Maestros(), QStringLiteral("2 11"));
}

// The days of the open period (the window's own days, yesterday and today), with
// "Reprocesar Artículos": the withdrawals stay, and the window says so instead of
// its success.
TEST_F(VentanaDepuracion, DiasAbiertos_DiceQueNoBorroNadaYPorQue)
{
    // Register, open shift and user are set before the withdrawals are saved.
    Estado().psCaja = QStringLiteral("05");
    prueba::TurnoAbierto(QStringLiteral("01"));
    Estado().psUsuario = QStringLiteral("cajero01");
    ASSERT_TRUE(GrabarRetiro(30.5, FechaRetiro()));
    ASSERT_TRUE(GrabarRetiro(12.75, FechaRetiro()));
    // Taken after the two withdrawals, so it includes them.
    const QString antes = Operaciones();
    // Abrir is not used because it would move the dates to March 2024; the window's own days are
    // the ones that hold the withdrawals.
    RespuestaModal<frmDepurarTablas> ventana([&](frmDepurarTablas& w) {
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(true);
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, true); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(supervisor.Atendida());
    });
    MostrarDepurarTablas();
    ASSERT_TRUE(ventana.Atendida());
    EXPECT_EQ(Operaciones(), antes);
    // The articles were reprocessed although no sales row could go.
    EXPECT_EQ(Maestros(), QStringLiteral("0 11"));
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    // The 2 are the withdrawals just saved. Seeded operations 12 and 8 are open too, but their
    // dates lie outside the window's days and they are not counted.
    EXPECT_EQ(prueba::Dialogos().Registro()[1].texto,
              QStringLiteral("No se eliminó ningún registro de ventas de los días elegidos.\r\n"
                             "Se conservaron 2 registros: 2 de operaciones abiertas.\r\n"
                             "Se reprocesaron los artículos."));
    EXPECT_EQ(sincronizaciones, 1);
}

} // namespace
