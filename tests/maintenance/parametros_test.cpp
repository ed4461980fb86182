// The parameters: the numbering seed and its placeholder row, the service
// percentage, the warehouse (never relabelling products, an empty code refused, a
// failed configuration write reported), and the window's order of steps.
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/ini.h"
#include "maintenance/frmParametros.h"
#include "maintenance/parametros.h"
#include "maintenance/servicios_mantenimiento.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;
using prueba::Boton;
using prueba::Caja;

namespace {

// Each test gets a new fixture and so a new program folder, but Estado() and the service registry
// are shared by the whole program. SetUp therefore sets again the values these tests compare:
// warehouse 01, service 10, no reload service.
class Parametros : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psAlmacen = QStringLiteral("01");
        e.psPorcServ = QStringLiteral("10");
        // A server that does not answer lets the window open without a warehouse list, which the
        // last test depends on.
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        ServiciosMantenimiento() = {};
    }
    // Tests register lambdas that hold references to their own locals. Once the body has returned
    // those locals are gone, so the registry is emptied here.
    void TearDown() override { ServiciosMantenimiento() = {}; }

    // Adds one operation for each code in a list separated by single blanks: "1199 1200" makes two
    // rows. They get type 1, which tells them apart from a placeholder row, whose type is null.
    void Codigos(const QString& codigos)
    {
        for (const QString& c : codigos.split(QLatin1Char(' ')))
            carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, cOperTipo, dOperFech) VALUES (%1, 1, 1,"
                                            " '2024-03-05 10:00:00')")
                                 .arg(c));
    }
    // Gives the table as "code:type" pairs in order of insertion id, with "-" for a null type, so
    // "1200:1 1499:-" is a real operation followed by a placeholder.
    QString Operaciones() const
    {
        return carpeta.Valor(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT cOperCode || ':' || COALESCE(cOperTipo, '-')"
                                            " AS x FROM Operacion ORDER BY cOperID)"));
    }
    // Reads one setting from both places where it is kept, as "file/column", so "12/12" means they
    // agree and "<falta>/<null>" that neither was written. The key is also put into the SQL as the
    // column name, so it must be one of that table's columns.
    QString Config(const QString& clave) const
    {
        return LeerPerfil(kSeccionParametros, clave, QStringLiteral("<falta>"), carpeta.RutaConfig()) + QStringLiteral("/")
               + carpeta.Valor(QStringLiteral("SELECT COALESCE(%1, '<null>') FROM Configuracion").arg(clave));
    }

    prueba::CarpetaPrograma carpeta;
};

TEST_F(Parametros, Numeracion_LaFilaMarcadorDejaLaSemillaComoSiguienteCodigo)
{
    // With 1200 as the largest code, 1200 and 900 are refused and 1201 is the lowest seed that
    // passes.
    Codigos(QStringLiteral("1199 1200"));
    struct Caso {
        const char* semilla;
        QString mensaje;
        const char* operaciones;
    };
    // The cases share one table and run in order, so the accepted seeds stand last. Seed 1500 puts
    // in 1499, one less than itself; the repeated 1500 still passes because 1499 is below it. An
    // empty message marks a case that must succeed.
    const Caso casos[] = {
        {"", kMsgNumeracionVacia, "1199:1 1200:1"},
        {"   ", kMsgNumeracionVacia, "1199:1 1200:1"},
        {"0", kMsgNumeracionCero, "1199:1 1200:1"},
        {"1200", kMsgNumeracionMaximo, "1199:1 1200:1"},
        {"900", kMsgNumeracionMaximo, "1199:1 1200:1"},
        {"99999999999", kMsgNumeracionNoValida, "1199:1 1200:1"},
        {"12a", kMsgNumeracionNoValida, "1199:1 1200:1"},
        {"1201", {}, "1199:1 1200:1"},           // 1200 is there: nothing to insert
        {"1 500", {}, "1199:1 1200:1 1499:-"},  // blanks between the digits are ignored
        {"1500", {}, "1199:1 1200:1 1499:-"},   // again: 1499 is already the largest
    };
    for (const Caso& c : casos) {
        // The dialog log builds up over calls, so it is emptied for each case to compare that
        // case's messages alone.
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(GrabarNumeracion(QString::fromLatin1(c.semilla)), c.mensaje.isEmpty()) << c.semilla;
        EXPECT_EQ(prueba::Dialogos().Mensajes(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje}) << c.semilla;
        // An accepted seed leaves the log empty, so entry 0 exists only for the refused ones.
        if (!c.mensaje.isEmpty())
            EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Ninguno);
        EXPECT_EQ(Operaciones(), QString::fromLatin1(c.operaciones)) << c.semilla;
    }
    // The placeholder holds its code alone: the rest are the table's defaults.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COALESCE(cProdCode, 'n') || COALESCE(dOperFech, 'n') || cOperFlagAnula"
                                           " FROM Operacion WHERE cOperCode = 1499")),
              QStringLiteral("nn0"));
    // The next operation code handed out (largest + 1) is the seed.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT MAX(cOperCode) + 1 FROM Operacion")), QStringLiteral("1500"));
}

// The placeholder is the seed less one, so seed 1 stores code 0. Zero is refused as a seed, yet it
// is a valid code for the placeholder.
TEST_F(Parametros, Numeracion_TablaVacia_LaSemilla1InsertaElCodigo0)
{
    EXPECT_TRUE(GrabarNumeracion(QStringLiteral("1")));
    EXPECT_EQ(Operaciones(), QStringLiteral("0:-"));
}

TEST_F(Parametros, Servicio_NumeroEnteroMayorQueCeroEnArchivoColumnaYMemoria)
{
    const struct {
        const char* texto;
        QString mensaje;
    } casos[] = {{"", kMsgServicioVacio}, {"0", kMsgServicioCero}, {"150", kMsgServicioNoValido}, {"1x", kMsgServicioNoValido}};
    // A refused percentage must leave memory, file and column as they were. 150 gets the same
    // message as 1x, so there is an upper limit as well as a check on the digits.
    for (const auto& c : casos) {
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(GrabarServicio(QString::fromLatin1(c.texto))) << c.texto;
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje}) << c.texto;
        EXPECT_EQ(Estado().psPorcServ, QStringLiteral("10"));
        EXPECT_EQ(Config(QStringLiteral("PorcServ")), QStringLiteral("<falta>/<null>"));
    }
    prueba::Dialogos().Limpiar();
    // Blanks are dropped even between the digits, and what is stored is the cleaned number, 12,
    // rather than the text as typed.
    EXPECT_TRUE(GrabarServicio(QStringLiteral(" 1 2 ")));
    EXPECT_EQ(Estado().psPorcServ, QStringLiteral("12"));
    EXPECT_EQ(Config(QStringLiteral("PorcServ")), QStringLiteral("12/12"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The stages build on each other: the desk goes from 01 to 02 without a reload service, then to 03
// with one, and stays at 03 when the reload fails. Moving a stage changes what the later ones
// expect.
TEST_F(Parametros, Almacen_NoReetiquetaProductos_VacioRechazado_SinRecargaLoDice)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', 1, 'A'), ('03', 1, 'B')"));
    const QString productos = QStringLiteral("SELECT group_concat(cAlmaCode || ':' || cProdCode, ' ') FROM Producto");

    // A code made of blanks counts as empty, and it is refused before anything is stored.
    EXPECT_FALSE(GrabarAlmacen(QStringLiteral("  ")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgAlmacenVacio});
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("01"));
    EXPECT_EQ(Config(QStringLiteral("Almacen")), QStringLiteral("<falta>/<null>"));

    prueba::Dialogos().Limpiar();
    // With no reader registered the move still succeeds and the message is a notice. The desk ends
    // at 02 although the table holds no product of that warehouse.
    EXPECT_TRUE(GrabarAlmacen(QStringLiteral("02")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgSincronizacionNoDisponible});
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("02"));
    EXPECT_EQ(Config(QStringLiteral("Almacen")), QStringLiteral("02/02"));
    EXPECT_EQ(carpeta.Valor(productos), QStringLiteral("01:1 03:1"));

    // With the reload registered, the new warehouse's products are read and
    // written (in a transaction of their own) before the desk moves.
    QStringList recargas;
    // The service captures these two flags by reference, so the failure cases below can switch its
    // behaviour without registering it again.
    bool bLeido = true;
    bool bEscrito = true;
    // The service works in two steps. The outer call reads the list and returns an empty optional
    // if it cannot; the function it returns does the writing and reports success as a bool.
    ServiciosMantenimiento().LeerProductos = [&](const QString& almacen, bool bReemplazar) {
        EXPECT_FALSE(bReemplazar);
        recargas << almacen;
        if (!bLeido)
            return std::optional<ServiciosMant::EscribirProductos>();
        // almacen is captured by value because it belongs to the outer call, which has ended by
        // the time the writer runs.
        return std::optional<ServiciosMant::EscribirProductos>([&, almacen] {
            // The caller must have opened the transaction before it calls the writer, since the
            // writer does not open one itself.
            EXPECT_TRUE(CnnLocal().EnTransaccion());
            carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('%1', 2, 'C')").arg(almacen));
            // The row is inserted before the result is returned, so a false here leaves something
            // behind that has to be undone.
            return bEscrito;
        });
    };
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(GrabarAlmacen(QStringLiteral("03")));
    EXPECT_EQ(recargas, QStringList{QStringLiteral("03")});
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("03"));
    // The reload added 03:2 beside the rows already there; the products of 01 and the older one of
    // 03 are untouched.
    EXPECT_EQ(carpeta.Valor(productos), QStringLiteral("01:1 03:1 03:2"));

    // The list cannot be read, or its products cannot be written: the desk stays
    // where it is, without a product of the new warehouse, and is told.
    for (const auto& [leido, escrito] : {std::pair{false, true}, std::pair{true, false}}) {
        // The first pass fails on reading and the second on writing. Both must end in the same
        // message and the same state.
        bLeido = leido;
        bEscrito = escrito;
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(GrabarAlmacen(QStringLiteral("04")));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgAlmacenSinProductos});
        EXPECT_EQ(Estado().psAlmacen, QStringLiteral("03"));
        EXPECT_EQ(Config(QStringLiteral("Almacen")), QStringLiteral("03/03"));
        // On the second pass 04:2 was inserted before the writer returned false. Its absence here
        // shows that the transaction was rolled back.
        EXPECT_EQ(carpeta.Valor(productos), QStringLiteral("01:1 03:1 03:2"));
    }
}

TEST_F(Parametros, UnaEscrituraDeConfiguracionFallidaEsUnFallo)
{
    // The configuration "file" is a folder: it cannot be written.
    Estado().psRutaConfig = carpeta.Ruta();
    // GrabarConfig reports the failure by its result alone: the single message checked below comes
    // from the GrabarAlmacen call that follows.
    EXPECT_FALSE(GrabarConfig(kSeccionParametros, QStringLiteral("Almacen"), Estado().psRutaConfig, QStringLiteral("02")));
    EXPECT_FALSE(GrabarAlmacen(QStringLiteral("02")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{kMsgConfiguracionNoGuardada + QStringLiteral("Almacen en la configuración.")});
    // Memory changes after the configuration has been written, so a failed write leaves the desk
    // working with its former warehouse.
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("01"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(GrabarServicio(QStringLiteral("15")));
    EXPECT_EQ(Estado().psPorcServ, QStringLiteral("10"));
    // The column is still null, so a failure on the file stops the save before the database is
    // touched. Config() reads the real file through carpeta, whatever path Estado() holds.
    EXPECT_EQ(Config(QStringLiteral("PorcServ")), QStringLiteral("<falta>/<null>"));

    // A column that cannot be written fails as well, with the database's message.
    Estado().psRutaConfig = carpeta.RutaConfig();
    // The file can be written again, so this trigger, which aborts updates of Configuracion, is
    // what makes the column write fail.
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER tr_no BEFORE UPDATE ON Configuracion BEGIN SELECT RAISE(ABORT, 'no'); END"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(GrabarServicio(QStringLiteral("15")));
    // Stops the test if there are fewer messages, because the next line reads the second one. The
    // first is the database's own text and is not compared.
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 2);
    EXPECT_EQ(prueba::Dialogos().Mensajes()[1], kMsgConfiguracionNoGuardada + QStringLiteral("PorcServ en la configuración."));
    EXPECT_EQ(Estado().psPorcServ, QStringLiteral("10"));
}

// ---------------------------------------------------------------- the window

TEST_F(Parametros, Ventana_SinServidorAbreConElServicio_LosPasosEnOrdenYElMensajeFinal)
{
    // One operation with code 100 is enough for the steps below: seed 50 falls under it and 300
    // passes.
    Codigos(QStringLiteral("100"));
    {
        frmParametros w;
        prueba::Mostrar(w);
        // The back office is not there: its message, an empty list; the service is the desk's own.
        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        // Only the start of the message is compared; what follows it is left open.
        EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Parametros"));
        EXPECT_EQ(Caja(w, QStringLiteral("txtServicio"))->text(), QStringLiteral("10"));
        EXPECT_FALSE(Caja(w, QStringLiteral("txtNumeracion"))->isEnabled());
        auto* almacen = prueba::Control<QComboBox>(w, QStringLiteral("dcbAlmacen"));
        EXPECT_FALSE(almacen->isEnabled());
        EXPECT_EQ(almacen->count(), 0);
        auto* chkNumeracion = prueba::Control<QCheckBox>(w, QStringLiteral("chkNumeracion"));
        EXPECT_EQ(QApplication::focusWidget(), chkNumeracion);

        // A refused seed: nothing else is saved and the window stays with its input.
        prueba::Dialogos().Limpiar();
        chkNumeracion->click();
        EXPECT_TRUE(Caja(w, QStringLiteral("txtNumeracion"))->isEnabled());
        // The box drops the letter while typing, which leaves 50. That is a proper number but
        // lower than 100, so the refusal comes on saving.
        prueba::Escribir(Caja(w, QStringLiteral("txtNumeracion")), QStringLiteral("5a0"));
        EXPECT_EQ(Caja(w, QStringLiteral("txtNumeracion"))->text(), QStringLiteral("50"));
        prueba::Escribir(Caja(w, QStringLiteral("txtServicio")), QStringLiteral("12"));
        QTest::mouseClick(Boton(w, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgNumeracionMaximo});
        // The service box already holds 12, but numbering goes first and its refusal ends the
        // save.
        EXPECT_EQ(Estado().psPorcServ, QStringLiteral("10"));

        // The warehouse ticked with nothing to choose: refused.
        prueba::Dialogos().Limpiar();
        // This second click unticks the numbering; otherwise seed 50 would be refused again and
        // the warehouse would not be reached.
        chkNumeracion->click();
        prueba::Control<QCheckBox>(w, QStringLiteral("chkAlmacen"))->click();
        QTest::mouseClick(Boton(w, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgAlmacenVacio});
        EXPECT_TRUE(w.isVisible());

        // A seed that passes followed by a refused service: the seed's row stays.
        prueba::Dialogos().Limpiar();
        // Unticks the warehouse and ticks the numbering again, so that the save gets past the seed
        // and stops at the service.
        prueba::Control<QCheckBox>(w, QStringLiteral("chkAlmacen"))->click();
        chkNumeracion->click();
        prueba::Escribir(Caja(w, QStringLiteral("txtNumeracion")), QStringLiteral("300"));
        prueba::Escribir(Caja(w, QStringLiteral("txtServicio")), QStringLiteral("0"));
        QTest::mouseClick(Boton(w, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgServicioCero});
        // The steps are not undone together: placeholder 299 was written before the service was
        // refused, and it stays.
        EXPECT_EQ(Operaciones(), QStringLiteral("100:1 299:-"));
        EXPECT_TRUE(w.isVisible());

        // Again with a good service: the seed passes, inserts nothing more, and all is saved.
        prueba::Dialogos().Limpiar();
        // The numbering is still ticked with 300 in its box. It passes a second time because the
        // largest code is now 299, and that row already exists.
        prueba::Escribir(Caja(w, QStringLiteral("txtServicio")), QStringLiteral("12"));
        QTest::mouseClick(Boton(w, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgConfiguracionGuardada});
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Ninguno);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(Operaciones(), QStringLiteral("100:1 299:-"));
    EXPECT_EQ(Estado().psPorcServ, QStringLiteral("12"));
    // The warehouse box was unticked, so the save leaves the desk's warehouse alone.
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("01"));
}

} // namespace
