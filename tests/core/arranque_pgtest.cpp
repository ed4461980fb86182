#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/frmPassword.h"
#include "core/ini.h"
#include "core/login.h"
#include "core/puntos.h"
#include "core/utilidades.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

class ArranqueServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        bd = prueba::ConectarPg(base);
    }
    void TearDown() override
    {
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
    }
    QString Dia(int desplazamiento) const
    {
        return QDate::currentDate().addDays(desplazamiento).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00");
    }
    // VARU.cfg of a desk against the test's back office and a customer database
    // of its own, logging in to the latter as `usuarioCliente`; starts without
    // the splash's pause.
    bool EscribirConfiguracion(const QString& usuarioCliente)
    {
        const QString cliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        const QString servidor = QStringLiteral("127.0.0.1,%1").arg(prueba::PuertoServidor());
        const struct {
            const QString& seccion;
            const char* clave;
            QString valor;
        } claves[] = {
            {kSeccionParametros, "Caja", QStringLiteral("001")},  {kSeccionParametros, "Almacen", QStringLiteral("01")},
            {kSeccionParametros, "PorcServ", QStringLiteral("10")}, {kSeccionInicio, "UserName", QStringLiteral("postgres")},
            {kSeccionInicio, "DataBase", base},                    {kSeccionInicio, "DataServer", servidor},
            {kSeccionSQLServer, "UserSQL", usuarioCliente},       {kSeccionSQLServer, "BaseDatosSQL", cliente},
            {kSeccionSQLServer, "ServidorSQL", servidor},
        };
        for (const auto& c : claves)
            if (!EscribirPerfil(c.seccion, QString::fromLatin1(c.clave), c.valor, carpeta.RutaConfig()))
                return false;
        EstablecerEsperaSplash(0);
        return true;
    }
    // The program started again, the dialogs recorded afresh.
    static bool Arrancar()
    {
        LiberarInstancia();
        prueba::Dialogos().Limpiar();
        return Main();
    }
    prueba::CarpetaPrograma carpeta;
    QString base;
    QSqlDatabase bd;
};

TEST_F(ArranqueServidor, IGVDelServidorComoFraccionYEnLaConfiguracion)
{
    QSqlQuery(bd).exec(QStringLiteral("DELETE FROM parametro WHERE cCodParam='IGV'"));
    QSqlQuery(bd).exec(QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)"));
    ActualizarIGV();
    EXPECT_DOUBLE_EQ(Estado().pnIGV, 0.18);
    EXPECT_EQ(LeerPerfil(kSeccionParametros, QStringLiteral("nIGV"), QString(), carpeta.RutaConfig()), QStringLiteral("0.18"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nIGV FROM Configuracion")), QStringLiteral("0.18"));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

// A back office without the rate gives 0, as before, and says so: a row missing,
// or one without its percentage.
TEST_F(ArranqueServidor, SinIGVEsCeroYSeAvisa)
{
    const char* const casos[] = {"DELETE FROM parametro WHERE cCodParam='IGV'",
                                 "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', NULL)"};
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        prueba::Dialogos().Limpiar();
        ASSERT_TRUE(QSqlQuery(bd).exec(QString::fromLatin1(sql)));
        Estado().pnIGV = 0.18;
        ActualizarIGV();
        EXPECT_EQ(Estado().pnIGV, 0);
        EXPECT_EQ(LeerPerfil(kSeccionParametros, QStringLiteral("nIGV"), QString(), carpeta.RutaConfig()), QStringLiteral("0"));
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMensajeSinIGV);
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Exclamacion);
    }
}

// The whole start-up against a back office made from its schema alone (no
// parametro rows): every start says that the IGV is missing, on screen and in the
// day's log, until the row is there.
TEST_F(ArranqueServidor, CadaArranqueAvisaQueFaltaElIGVHastaQueEste)
{
    QSqlQuery(bd).exec(QStringLiteral("DELETE FROM parametro WHERE cCodParam='IGV'"));
    ASSERT_TRUE(EscribirConfiguracion(QStringLiteral("postgres")));
    const auto enElLog = [] {
        return QString::fromLatin1(prueba::LeerArchivo(RutaLog(QDate::currentDate()))).count(kMensajeSinIGV);
    };

    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        ASSERT_TRUE(Arrancar());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinIGV});
        EXPECT_EQ(enElLog(), arranque);
        EXPECT_EQ(Estado().pnIGV, 0);
        ASSERT_NE(VentanaLoginActual(), nullptr);
        EXPECT_TRUE(VentanaLoginActual()->isVisible());
    }

    ASSERT_TRUE(QSqlQuery(bd).exec(QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)")));
    ASSERT_TRUE(Arrancar());
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{});
    EXPECT_EQ(enElLog(), 2);
    EXPECT_DOUBLE_EQ(Estado().pnIGV, 0.18);
}

// A customer database that refuses the desk at start: the message on screen is the
// one it always was, and the day's log says why. A login corrected in VARU.cfg is
// not read while the settings row holds one; emptied in the row, it is read from
// the file at the next start (and written into the row).
TEST_F(ArranqueServidor, SinBDClienteElLogDiceElMotivoYLaClaveCorregidaSeLeeAlVaciarSuColumna)
{
    QSqlQuery(bd).exec(QStringLiteral("DELETE FROM parametro WHERE cCodParam='IGV'"));
    ASSERT_TRUE(QSqlQuery(bd).exec(QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)")));
    ASSERT_TRUE(EscribirConfiguracion(QStringLiteral("cajañ")));
    const auto lineasDelLog = [] {
        return QString::fromLatin1(prueba::LeerArchivo(RutaLog(QDate::currentDate())))
            .count(kLogSinBDCliente);
    };

    ASSERT_TRUE(Arrancar());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinBDCliente});
    const QString log = QString::fromLatin1(prueba::LeerArchivo(RutaLog(QDate::currentDate())));
    EXPECT_TRUE(log.contains(QStringLiteral("role \"cajañ\" does not exist"))) << log.toStdString();
    EXPECT_EQ(lineasDelLog(), 1) << log.toStdString();

    // Corrected in the file only: the row's login is still the one used.
    ASSERT_TRUE(EscribirPerfil(kSeccionSQLServer, QStringLiteral("UserSQL"), QStringLiteral("postgres"),
                              carpeta.RutaConfig()));
    ASSERT_TRUE(Arrancar());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinBDCliente});
    EXPECT_EQ(lineasDelLog(), 2);

    // Emptied in the row: the file's login is read, and the desk reaches the server.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET UserSQL = NULL"));
    ASSERT_TRUE(Arrancar());
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{});
    EXPECT_EQ(lineasDelLog(), 2);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT UserSQL FROM Configuracion")), QStringLiteral("postgres"));
    EXPECT_TRUE(Estado().pbClienteEnLinea);
}

TEST_F(ArranqueServidor, FechaDelSistemaFrenteALaUltimaOperacion)
{
    const QDate hoy = QDate::currentDate();
    EXPECT_TRUE(ValidarFechaSistema(hoy)); // empty tables
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech) VALUES (1, '%1')").arg(Dia(-1)));
    EXPECT_TRUE(ValidarFechaSistema(hoy));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, dOperFech) VALUES (2, '%1')").arg(
        hoy.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")));
    EXPECT_TRUE(ValidarFechaSistema(hoy)); // later today is still today
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, dOperFech) VALUES (1, '%1')").arg(Dia(1)));
    EXPECT_FALSE(ValidarFechaSistema(hoy)); // a parallel operation dated tomorrow
}

TEST_F(ArranqueServidor, IngresoSeRegistraYElAvisoNombraElAlmacen)
{
    Estado().psCaja = QStringLiteral("007");
    Estado().psAlmacen = QStringLiteral("01");
    QSqlQuery(bd).exec(QStringLiteral("DELETE FROM Almacen WHERE cCodAlmac='01'"));
    ASSERT_TRUE(QSqlQuery(bd).exec(QStringLiteral("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('01', 'ALMACEN PARQUE')")));
    ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLogistica, Estado().psCnnLogistica, true));
    LogicaLogin login;
    login.InicializarVariables();
    ASSERT_TRUE(login.Aceptar(QStringLiteral("ADMIN"), QStringLiteral("admin")).bCerrar);
    QSqlQuery q(bd);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT sUserDesc, cCajaCodi FROM SeguimientoUsuario")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("007"));
    EXPECT_FALSE(q.next());
    MostrarAvisoAlmacen();
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("El almacen seteado por defecto para esta caja es: ALMACEN PARQUE")});
}

} // namespace
