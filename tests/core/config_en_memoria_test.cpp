// Settings kept in memory: read once, read again after any change of their rows
// through the local connection (whatever statement made it), by another
// connection or program (the sqlite3 command) or of the configuration file, and
// afresh on a new connection.
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

#include "core/config_en_memoria.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/ini.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

class ConfigEnMemoria : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA = 'N'"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE'), (2, 'RUC 20123456789')"));
    }
    static QString Gaveta()
    {
        return LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("GAVETA"), Estado().psRutaConfig);
    }
    // The statements of the database a read runs, besides the look at the file's
    // version every read makes.
    static int Lecturas(const std::function<void()>& leer)
    {
        prueba::RegistroConsultas registro;
        leer();
        int n = 0;
        for (const QString& sql : registro.Sentencias())
            n += sql.compare(QStringLiteral("PRAGMA data_version"), Qt::CaseInsensitive) != 0;
        return n;
    }
    prueba::CarpetaPrograma carpeta;
};

TEST_F(ConfigEnMemoria, UnaLecturaHastaQueSusFilasCambian)
{
    EXPECT_EQ(Gaveta(), QStringLiteral("N"));
    EXPECT_EQ(CabeceraEnMemoria(), (QStringList{QStringLiteral("PARQUE"), QStringLiteral("RUC 20123456789")}));
    EXPECT_EQ(Lecturas([] {
                  Gaveta();
                  CabeceraEnMemoria();
              }),
              0);

    const struct {
        const char* nombre;
        std::function<void()> cambio;
        QString gaveta;
        QStringList cabecera;
    } casos[] = {
        {"a statement", [&] { carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA = 'S'")); },
         QStringLiteral("S"), {QStringLiteral("PARQUE"), QStringLiteral("RUC 20123456789")}},
        {"the settings' own writing",
         [] { GrabarConfig(kSeccionParametros, QStringLiteral("GAVETA"), Estado().psRutaConfig, QStringLiteral("N")); },
         QStringLiteral("N"), {QStringLiteral("PARQUE"), QStringLiteral("RUC 20123456789")}},
        {"every header line deleted and one written",
         [&] {
             carpeta.Ejecutar(QStringLiteral("DELETE FROM Cabecera_Impresion"));
             carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE ACUATICO')"));
         },
         QStringLiteral("N"), {QStringLiteral("PARQUE ACUATICO")}},
        {"a change rolled back",
         [&] {
             carpeta.Ejecutar(QStringLiteral("BEGIN"));
             carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA = 'X'"));
             carpeta.Ejecutar(QStringLiteral("UPDATE Cabecera_Impresion SET sCabeDescripcion = 'OTRO'"));
             carpeta.Ejecutar(QStringLiteral("ROLLBACK"));
         },
         QStringLiteral("N"), {QStringLiteral("PARQUE ACUATICO")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.cambio();
        EXPECT_EQ(Gaveta(), c.gaveta);
        EXPECT_EQ(CabeceraEnMemoria(), c.cabecera);
        EXPECT_EQ(Lecturas([] {
                      Gaveta();
                      CabeceraEnMemoria();
                  }),
                  0);
    }
}

// A change committed by another connection to the file, while the program's
// connection stays open, is read by the next read, and only once; a commit of
// another table by it reads the settings again too (nothing tells which table it
// changed), a rolled-back one does not. The program opening the local connection
// anew (the same file) keeps nothing from the one before.
TEST_F(ConfigEnMemoria, OtraConexionLeeDeNuevo)
{
    EstadoPrograma& e = Estado();
    EXPECT_EQ(Gaveta(), QStringLiteral("N"));
    EXPECT_EQ(CabeceraEnMemoria().size(), 2);
    {
        clsConexion otra;
        ASSERT_TRUE(e.pclsDBAdmin.AbrirBD(otra, CadenaConexionLocal(e.psRutaBDLocal), false));
        const auto ejecutar = [&](const char* sql) {
            QSqlQuery q(otra.Bd());
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        };
        ejecutar("UPDATE Configuracion SET GAVETA = 'S'");
        ejecutar("INSERT INTO Cabecera_Impresion VALUES (3, 'LIMA')");
        EXPECT_EQ(Gaveta(), QStringLiteral("S"));
        EXPECT_EQ(CabeceraEnMemoria().size(), 3);
        EXPECT_EQ(Lecturas([] {
                      Gaveta();
                      CabeceraEnMemoria();
                  }),
                  0);

        ejecutar("BEGIN");
        ejecutar("UPDATE Configuracion SET GAVETA = 'X'");
        ejecutar("ROLLBACK");
        EXPECT_EQ(Lecturas([] { EXPECT_EQ(Gaveta(), QStringLiteral("S")); }), 0);
        ejecutar("INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA')");
        EXPECT_GT(Lecturas([] { EXPECT_EQ(Gaveta(), QStringLiteral("S")); }), 0);
        EXPECT_EQ(Lecturas([] { EXPECT_EQ(Gaveta(), QStringLiteral("S")); }), 0);
    }

    ASSERT_TRUE(e.pclsDBAdmin.AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), false));
    EXPECT_GT(Lecturas([] { CabeceraEnMemoria(); }), 0);
    EXPECT_EQ(Lecturas([] { CabeceraEnMemoria(); }), 0);
}

// The printer's port as a technician sets it while the desk runs: the desk's
// first job found no PuertoPrinter anywhere (its row and the file then hold it
// empty); the port written into VARU.cfg reaches the next job, and a change of
// the row through the program the one after. A job whose settings did not change
// reads nothing. The paths differ in length, so the file's change shows in its
// size whatever the file system's clock.
TEST_F(ConfigEnMemoria, ElPuertoDeLaImpresoraCambiadoLlegaAlSiguienteTrabajo)
{
    prueba::SalidaImpresion salida;
    EstadoPrograma& e = Estado();
    e.kPAR_IMPRESORA = QStringLiteral("EPSON TM-T20");
    ASSERT_EQ(LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("PuertoPrinter"), e.psRutaConfig), QString());
    ASSERT_EQ(LeerPerfil(kSeccionParametros, QStringLiteral("PuertoPrinter"), QStringLiteral("?"), e.psRutaConfig), QString());

    const QString enArchivo = salida.Ruta(QStringLiteral("cola/")), enFila = salida.Ruta(QStringLiteral("otra_cola_de_la_caja/"));
    const auto imprimir = [](const char* texto) { return ImprimirTexto(QString::fromLatin1(texto), 1, QStringLiteral("venta")); };
    ASSERT_TRUE(EscribirPerfil(kSeccionParametros, QStringLiteral("PuertoPrinter"), enArchivo, e.psRutaConfig));
    ASSERT_TRUE(imprimir("uno"));
    EXPECT_EQ(prueba::ArchivosEn(enArchivo).size(), 1);
    EXPECT_EQ(Lecturas([&] { EXPECT_TRUE(imprimir("otra")); }), 0);
    EXPECT_EQ(prueba::ArchivosEn(enArchivo).size(), 2);

    // The row holds the file's value now and wins over the file from here on.
    ASSERT_TRUE(EscribirPerfil(kSeccionParametros, QStringLiteral("PuertoPrinter"), QStringLiteral("LPT1"), e.psRutaConfig));
    EXPECT_EQ(LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("PuertoPrinter"), e.psRutaConfig), enArchivo);
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter = '") + enFila + QLatin1Char('\''));
    ASSERT_TRUE(imprimir("dos"));
    EXPECT_EQ(prueba::ArchivosEn(enArchivo).size(), 2);
    ASSERT_EQ(prueba::ArchivosEn(enFila).size(), 1);
    EXPECT_TRUE(prueba::LeerArchivo(enFila + prueba::ArchivosEn(enFila).front()).contains("dos"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// The technician changes the printer's port with the sqlite3 command while the
// desk runs, its connection open: the next print job goes to the new port.
TEST_F(ConfigEnMemoria, ElPuertoCambiadoConSqlite3LlegaAlSiguienteTrabajo)
{
    prueba::SalidaImpresion salida;
    EstadoPrograma& e = Estado();
    e.kPAR_IMPRESORA = QStringLiteral("EPSON TM-T20");
    const QString antes = salida.Ruta(QStringLiteral("cola/")), despues = salida.Ruta(QStringLiteral("nueva/"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter = '") + antes + QLatin1Char('\''));
    const auto imprimir = [](const char* texto) { return ImprimirTexto(QString::fromLatin1(texto), 1, QStringLiteral("venta")); };
    ASSERT_TRUE(imprimir("uno"));
    ASSERT_EQ(prueba::ArchivosEn(antes).size(), 1);

    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"),
                  {e.psRutaBDLocal, QStringLiteral("UPDATE Configuracion SET PuertoPrinter='") + despues + QLatin1Char('\'')});
    ASSERT_TRUE(sqlite3.waitForFinished(30000)) << sqlite3.errorString().toStdString();
    ASSERT_EQ(sqlite3.exitCode(), 0) << sqlite3.readAllStandardError().toStdString();

    ASSERT_TRUE(imprimir("dos"));
    EXPECT_EQ(prueba::ArchivosEn(antes).size(), 1);
    ASSERT_EQ(prueba::ArchivosEn(despues).size(), 1);
    EXPECT_TRUE(prueba::LeerArchivo(despues + prueba::ArchivosEn(despues).front()).contains("dos"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

} // namespace
