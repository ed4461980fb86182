// The shared server connections with servers that cannot be reached: a refused
// port and a port that never answers. The window's thread waits once per outage.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_pg_falso.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QString kSinConexion = QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n");

class Servidores : public ::testing::Test {
protected:
    void SetUp() override { ReiniciarEstado(); }
    void TearDown() override
    {
        DetenerServidores();
        ReiniciarEstado();
    }
};

TEST_F(Servidores, UnServidorQueRechazaSeInformaConSuMotivoYNoSeReintentaEnCadaLlamada)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(ConexionServidor(Servidor::Logistica, true), nullptr);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(kSinConexion));
    EXPECT_GT(prueba::Dialogos().Mensajes()[0].size(), kSinConexion.size()) << "the reason is given";

    // The next callers learn it from what is known: no connection attempt of theirs.
    const int intentos = IntentosConexionServidor();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ConexionServidor(Servidor::Logistica, false), nullptr);
        EXPECT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Caido);
    }
    EXPECT_LE(IntentosConexionServidor() - intentos, 1) << "only the watcher's own retry, at most";
    EXPECT_EQ(FechaServidor(), std::nullopt);
    EXPECT_EQ(RelojLogistica(), std::nullopt);
}

TEST_F(Servidores, UnServidorMudoSeEsperaUnaSolaVezPorCorte)
{
    prueba::ServidorMudo mudo;
    Estado().psCnnLogistica = mudo.Cadena();

    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(ConexionServidor(Servidor::Logistica, true), nullptr);
    const qint64 primera = reloj.elapsed();
    EXPECT_LT(primera, kEsperaPrimeraRespuestaMs + 1500) << "the first wait is bounded";
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(kSinConexion));

    // Nobody waits again while it stays silent.
    reloj.restart();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ConexionServidor(Servidor::Logistica, false), nullptr);
        EXPECT_EQ(FechaServidor(), std::nullopt);
    }
    EXPECT_LT(reloj.elapsed(), 500);
}

TEST_F(Servidores, UnaCadenaNuevaEmpiezaDeCero)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Caido);
    const QString motivoAnterior = MotivoServidor(Servidor::Logistica);
    Estado().psCnnLogistica = QStringLiteral("no es una cadena");
    EXPECT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Caido);
    EXPECT_NE(MotivoServidor(Servidor::Logistica), motivoAnterior);
    EXPECT_EQ(MotivoServidor(Servidor::Logistica), QStringLiteral("Cadena de conexión no válida"));
}

// Opening a connection is bounded as a statement is: the driver's statements after
// the login wait for the server too.
TEST_F(Servidores, UnaAperturaQueNoRecibeRespuestaSeCorta)
{
    // It lets the program in (without a password) and never answers a statement.
    prueba::ServidorPgFalso mudo(prueba::ServidorPgFalso::Saludo::SilencioTrasEntrar);
    QElapsedTimer reloj;
    reloj.start();
    QString motivo;
    EXPECT_FALSE(AbrirConexionServidor(QStringLiteral("apertura-muda"), mudo.Cadena(), 2, &motivo));
    QSqlDatabase::removeDatabase(QStringLiteral("apertura-muda"));
    EXPECT_LT(reloj.elapsed(), 3000 + 1000);
    EXPECT_EQ(motivo, MotivoSentenciaCortada(3000));
}

TEST(SqlConValores, LosValoresEnlazadosSeLeenEnElMensaje)
{
    struct Caso {
        const char* sql;
        QVariantList valores;
        const char* esperado;
    };
    const Caso casos[] = {
        {"UPDATE t SET a=? WHERE b=?", {QStringLiteral("O'Brien"), 7}, "UPDATE t SET a='O''Brien' WHERE b=7"},
        {"SELECT '?' , ?", {QVariant()}, "SELECT '?' , Null"},
        {"INSERT INTO t VALUES (?, ?, ?)", {2.5, QDate(2026, 12, 1), QString()}, "INSERT INTO t VALUES (2.5, '2026-12-01', '')"},
        {"SELECT 1", {}, "SELECT 1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SqlConValores(QString::fromUtf8(c.sql), c.valores), QString::fromUtf8(c.esperado)) << c.sql;
}

} // namespace
