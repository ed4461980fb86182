// Settings kept in memory: read once, read again after any change of their rows
// through the local connection (whatever statement made it), and afresh on a new
// connection.
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

#include "core/config_en_memoria.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"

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
    // The statements of the database a read runs.
    static int Lecturas(const std::function<void()>& leer)
    {
        prueba::RegistroConsultas registro;
        leer();
        return static_cast<int>(registro.Sentencias().size());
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

// Kept while its rows do not change through the local connection (another
// connection's change is not seen); the program opening the local connection anew
// (the same file) keeps nothing from the one before.
TEST_F(ConfigEnMemoria, OtraConexionLeeDeNuevo)
{
    EstadoPrograma& e = Estado();
    EXPECT_EQ(Gaveta(), QStringLiteral("N"));
    {
        clsConexion otra;
        ASSERT_TRUE(e.pclsDBAdmin.AbrirBD(otra, CadenaConexionLocal(e.psRutaBDLocal), false));
        QSqlQuery q(otra.Bd());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Configuracion SET GAVETA = 'S'")));
    }
    EXPECT_EQ(Gaveta(), QStringLiteral("N"));
    ASSERT_TRUE(e.pclsDBAdmin.AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), false));
    EXPECT_EQ(Gaveta(), QStringLiteral("S"));
    EXPECT_GT(Lecturas([] { CabeceraEnMemoria(); }), 0);
    EXPECT_EQ(Lecturas([] { CabeceraEnMemoria(); }), 0);
}

} // namespace
