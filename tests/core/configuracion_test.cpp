/*
 * Checks how one setting is resolved between the single-row table Configuracion and the
 * configuration file, and how start-up turns those settings into program state. LeerConfig lets a
 * filled column win; an empty one takes the file's value, which is then written to both places.
 * LeerParametros builds on such reads to fill Estado with the desk number, the two connection
 * strings and the date format, and returns false with a message when a mandatory key or the server
 * language is unusable. GrabarParametros goes the other way and leaves file and table equal. The
 * tests therefore prepare the file or the column first, load, and then compare both places with
 * the state.
 */
#include <gtest/gtest.h>
#include <vector>

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/ini.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_pg_falso.h"

using namespace teskpos;

namespace {

class Configuracion : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    // The default "<falta>" keeps a key that is absent from the file apart from one that is there
    // but empty, a difference the tests of empty values depend on.
    QString Ini(const QString& seccion, const QString& clave)
    {
        return LeerPerfil(seccion, clave, QStringLiteral("<falta>"), carpeta.RutaConfig());
    }
    // COALESCE shows a NULL column as "<null>", so it can't pass for an empty text. The key is
    // pasted into the statement as a column name, so it must be a real column of Configuracion.
    QString Columna(const QString& clave)
    {
        return carpeta.Valor(QStringLiteral("SELECT COALESCE(") + clave + QStringLiteral(",'<null>') FROM Configuracion"));
    }
    // ASSERT_TRUE leaves only this helper when it fails: the failure is recorded, but the calling
    // test runs on.
    void Archivo(const QString& seccion, const QString& clave, const QString& valor)
    {
        ASSERT_TRUE(EscribirPerfil(seccion, clave, valor, carpeta.RutaConfig()));
    }
    // A configuration with the three mandatory keys.
    void ArchivoMinimo()
    {
        // The values go to the file alone; the table gets them when a read finds its column empty
        // and writes the file's value back.
        Archivo(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("001"));
        Archivo(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"));
        Archivo(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"));
    }
};

TEST_F(Configuracion, LaColumnaManda_ElArchivoNoSeToca)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET Caja='12'"));
    // Different values in the two places show which one was used: 12 from the column is returned,
    // and 34 must still be in the file, so a read that finds its column filled writes nothing
    // back.
    Archivo(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("34"));
    EXPECT_EQ(LeerConfig(kSeccionParametros, QStringLiteral("Caja"), carpeta.RutaConfig()), QStringLiteral("12"));
    EXPECT_EQ(Ini(kSeccionParametros, QStringLiteral("Caja")), QStringLiteral("34"));
}

TEST_F(Configuracion, ColumnaVaciaToma_ElArchivoYLoEscribeEnAmbos)
{
    Archivo(kSeccionParametros, QStringLiteral("SerieBOL"), QStringLiteral("B01"));
    EXPECT_EQ(LeerConfig(kSeccionParametros, QStringLiteral("SerieBOL"), carpeta.RutaConfig()), QStringLiteral("B01"));
    EXPECT_EQ(Columna(QStringLiteral("SerieBOL")), QStringLiteral("B01"));
    EXPECT_EQ(Ini(kSeccionParametros, QStringLiteral("SerieBOL")), QStringLiteral("B01"));
}

TEST_F(Configuracion, AmbosVaciosDejanLaClaveVaciaEnElArchivoYLaColumna)
{
    // Nothing has written GAVETA before, so the read itself must leave the key behind: without its
    // write the file would answer "<falta>", and a NULL column "<null>". No dialog may appear,
    // since an empty setting is not an error.
    EXPECT_EQ(LeerConfig(kSeccionParametros, QStringLiteral("GAVETA"), carpeta.RutaConfig()), QString());
    EXPECT_EQ(Ini(kSeccionParametros, QStringLiteral("GAVETA")), QString());
    EXPECT_EQ(Columna(QStringLiteral("GAVETA")), QString());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Configuracion, ValorConComillaSeGuardaEnLaColumna)
{
    // The apostrophe would end an SQL text literal if the value were pasted in as it is, so this
    // shows that it reaches the column intact, and that the file gets the same text without any
    // doubling.
    GrabarConfig(kSeccionInicio, QStringLiteral("PassWord"), carpeta.RutaConfig(), QStringLiteral("cl'ave"));
    EXPECT_EQ(Columna(QStringLiteral("PassWord")), QStringLiteral("cl'ave"));
    EXPECT_EQ(Ini(kSeccionInicio, QStringLiteral("PassWord")), QStringLiteral("cl'ave"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Configuracion, ClaveSinColumnaMuestraMensajeYUsaElArchivo)
{
    Archivo(kSeccionParametros, QStringLiteral("NoHay"), QStringLiteral("v"));
    EXPECT_EQ(LeerConfig(kSeccionParametros, QStringLiteral("NoHay"), carpeta.RutaConfig()), QStringLiteral("v"));
    // The failed select and the failed write-back each show their message, the
    // statement with its value in place.
    const QStringList m = prueba::Dialogos().Mensajes();
    // Two messages in this order: the read tries the column first, falls back on the file's "v",
    // and then tries to store that in the missing column. Only the end of each is compared, which
    // leaves the error text before it open.
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].endsWith(QStringLiteral(" - SELECT NoHay FROM CONFIGURACION")));
    EXPECT_TRUE(m[1].endsWith(QStringLiteral(" - UPDATE CONFIGURACION SET NoHay='v'")));
}

TEST_F(Configuracion, ValorLargoDelArchivoVuelveCortado)
{
    // 300 characters go in and 254 come back. The shortened value is also what the write-back
    // stores, so the column holds 254 as well and later reads agree with the first.
    Archivo(kSeccionParametros, QStringLiteral("DFlag"), QString(300, QLatin1Char('z')));
    EXPECT_EQ(LeerConfig(kSeccionParametros, QStringLiteral("DFlag"), carpeta.RutaConfig()).size(), 254);
    EXPECT_EQ(Ini(kSeccionParametros, QStringLiteral("DFlag")).size(), 254);
    EXPECT_EQ(Columna(QStringLiteral("DFlag")).size(), 254);
}

TEST_F(Configuracion, LeerParametrosArmaCadenasYFormatoDeFecha)
{
    ArchivoMinimo();
    Archivo(kSeccionInicio, QStringLiteral("UserName"), QStringLiteral("sa"));
    Archivo(kSeccionInicio, QStringLiteral("PassWord"), QStringLiteral("pw"));
    Archivo(kSeccionInicio, QStringLiteral("DataBase"), QStringLiteral("logistica"));
    Archivo(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("srv,5432"));
    Archivo(kSeccionSQLServer, QStringLiteral("UserSQL"), QStringLiteral("cli"));
    Archivo(kSeccionSQLServer, QStringLiteral("BaseDatosSQL"), QStringLiteral("cliente"));
    Archivo(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("srv2"));
    Archivo(kSeccionSQLServer, QStringLiteral("IdionaSQLServer"), QStringLiteral("spanish"));
    // LeerParametros takes no path, so the state must name the configuration file before the call.
    Estado().psRutaConfig = carpeta.RutaConfig();
    ASSERT_TRUE(LeerParametros());
    const EstadoPrograma& e = Estado();
    EXPECT_EQ(e.psCaja, QStringLiteral("001"));
    EXPECT_EQ(e.psCnnLogistica,
              QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=pw;Initial Catalog=logistica;Data Source=srv,5432"));
    // No password was set for this user, and its part stays in the string with nothing after the
    // equals sign instead of being dropped.
    EXPECT_EQ(e.psCnnCliente,
              QStringLiteral("Provider=SQLOLEDB.1;User ID=cli;Password=;Initial Catalog=cliente;Data Source=srv2"));
    // The file says "spanish" in small letters; the language is put in capitals, and it selects
    // the format with the day before the month, yyyy/dd/mm.
    EXPECT_EQ(e.psIdionaSQLServer, QStringLiteral("SPANISH"));
    EXPECT_EQ(e.psFORMATO_FECHA_SQL_SERVER_INS, QStringLiteral("yyyy/dd/mm hh:nn:ss"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The user, password and database reach the server whole, whatever they hold:
// ';' (where the connection string divides its parts), quotes, '=', blanks.
TEST_F(Configuracion, UnaClaveConPuntoYComaLlegaEnteraAlServidor)
{
    // The second password opens with a double quote and also holds a semicolon, an apostrophe, a
    // doubled quote, an equals sign and a final semicolon. The third opens with an apostrophe that
    // is never closed, and its database name holds an equals sign.
    const struct {
        const char* usuario;
        const char* clave;
        const char* base;
    } casos[] = {
        {"caja", "Pa;rque2024", "teskpos_logistica"},
        {"caja;01", "\"cl;a'v\"\"e=1;", "base;de \"datos\""},
        {"caja", "'abc", "x=y"},
    };
    // The server has to ask for the password, otherwise the client would not send it and there
    // would be nothing to compare.
    prueba::ServidorPgFalso servidor(prueba::ServidorPgFalso::Saludo::PedirClave);
    ArchivoMinimo();
    Estado().psRutaConfig = carpeta.RutaConfig();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        // The previous turn's read copied its values into these columns, and a filled column wins
        // over the file. Without the reset the second case would log in as "caja" again.
        // DataServer can stay, because the same server is used throughout.
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET UserName = NULL, PassWord = NULL, DataBase = NULL"));
        Archivo(kSeccionInicio, QStringLiteral("UserName"), QString::fromUtf8(c.usuario));
        Archivo(kSeccionInicio, QStringLiteral("PassWord"), QString::fromUtf8(c.clave));
        Archivo(kSeccionInicio, QStringLiteral("DataBase"), QString::fromUtf8(c.base));
        Archivo(kSeccionInicio, QStringLiteral("DataServer"), servidor.Servidor());
        ASSERT_TRUE(LeerParametros());
        clsConexion cnn;
        // The connection isn't meant to open; what matters is the login the server noted on the
        // way. The list keeps the logins of earlier cases too, hence the look at the last one.
        EXPECT_FALSE(DBAdmin().AbrirBD(cnn, Estado().psCnnLogistica, false));
        const std::vector<prueba::ServidorPgFalso::Ingreso> ingresos = servidor.Ingresos();
        ASSERT_FALSE(ingresos.empty());
        EXPECT_EQ(ingresos.back().usuario, c.usuario);
        EXPECT_EQ(ingresos.back().clave, c.clave);
        EXPECT_EQ(ingresos.back().base, c.base);
    }
}

TEST_F(Configuracion, IdiomaVacioEsIngles)
{
    ArchivoMinimo();
    Estado().psRutaConfig = carpeta.RutaConfig();
    ASSERT_TRUE(LeerParametros());
    // ArchivoMinimo writes no language, and an empty one counts as ENGLISH, with the month before
    // the day in the date format.
    EXPECT_EQ(Estado().psIdionaSQLServer, QStringLiteral("ENGLISH"));
    EXPECT_EQ(Estado().psFORMATO_FECHA_SQL_SERVER_INS, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
}

TEST_F(Configuracion, IdiomaDesconocidoTerminaAntesDeLaCadenaDelCliente)
{
    ArchivoMinimo();
    Archivo(kSeccionSQLServer, QStringLiteral("IdionaSQLServer"), QStringLiteral("FRENCH"));
    Estado().psRutaConfig = carpeta.RutaConfig();
    EXPECT_FALSE(LeerParametros());
    // The empty string shows the order inside LeerParametros: the language is checked before the
    // customer's connection string is built, so a refusal leaves that string unset.
    EXPECT_TRUE(Estado().psCnnCliente.isEmpty());
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1);
    const auto& d = prueba::Dialogos().Registro().front();
    EXPECT_EQ(d.texto, QStringLiteral("Comuníquese con el Proveedor, indicando:\n\n"
                                      "- Idioma Servidor SQL Server no es: 'SPANISH', 'ENGLISH'"));
    EXPECT_EQ(d.titulo, QStringLiteral("Problemas de Configuración"));
    EXPECT_EQ(d.icono, IconoMensaje::Critico);
}

struct CasoObligatoria {
    const char* faltante;
    const char* mensaje;
};

// Joins the fixture, with its folder and helpers, to a parameter, so each mandatory key runs as a
// test of its own.
class ClaveObligatoria : public Configuracion, public ::testing::WithParamInterface<CasoObligatoria> {};

TEST_P(ClaveObligatoria, FaltaYTermina)
{
    ArchivoMinimo();
    // Overwrites one of the three keys with an empty value; the other two stay valid, so the
    // single message expected below can only come from this key.
    Archivo(kSeccionParametros, QString::fromUtf8(GetParam().faltante), QString());
    Estado().psRutaConfig = carpeta.RutaConfig();
    EXPECT_FALSE(LeerParametros());
    ASSERT_EQ(prueba::Dialogos().Mensajes(), QStringList{QString::fromUtf8(GetParam().mensaje)});
}

// The key's name also serves for the test's name, which is passed through NombreCaso because
// googletest restricts the characters allowed there.
INSTANTIATE_TEST_SUITE_P(
    Claves, ClaveObligatoria,
    ::testing::Values(
        CasoObligatoria{"Caja", "Debe ingresar parámetro de Caja en archivo de Configuración"},
        CasoObligatoria{"Almacen", "Debe ingresar parámetro de almacén en archivo de Configuración"},
        CasoObligatoria{"PorcServ", "Debe ingresar parámetro de Porcentaje de Servicio en archivo de Configuración"}),
    [](const auto& info) { return prueba::NombreCaso(info.param.faltante); });

TEST_F(Configuracion, GrabarParametrosDejaIgualesArchivoYTabla)
{
    ArchivoMinimo();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET Caja='12'"));
    Archivo(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("34"));
    Estado().psRutaConfig = carpeta.RutaConfig();
    ASSERT_TRUE(LeerParametros());
    // The load took 12 from the column and left 34 in the file. Saving writes the state's 12 to
    // both, which is where the file catches up.
    GrabarParametros();
    EXPECT_EQ(Ini(kSeccionParametros, QStringLiteral("Caja")), QStringLiteral("12"));
    EXPECT_EQ(Columna(QStringLiteral("Caja")), QStringLiteral("12"));
    // These keys are compared between the two places, not with fixed values. An entry missing from
    // both would still fail, since the file would answer "<falta>" and the column "<null>".
    for (const char* clave : {"UserName", "PassWord", "DataBase", "DataServer", "RutaBDCliente"})
        EXPECT_EQ(Ini(kSeccionInicio, QString::fromUtf8(clave)), Columna(QString::fromUtf8(clave))) << clave;
    for (const char* clave : {"cOpeB", "NC", "OC", "PADE", "PADV", "LIQ", "cOpeF"})
        EXPECT_EQ(Ini(kSeccionParametros, QString::fromUtf8(clave)), Columna(QString::fromUtf8(clave))) << clave;
}

} // namespace
