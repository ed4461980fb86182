/*
 * Tests ExisteRegistro against a real back-office database: what it answers, which dialog it
 * shows, and how a query that cannot run reaches the caller. Each test starts from a reset shared
 * state whose Logistica connection points to a newly created database with card type 001 added.
 * Outcomes are checked twice, in the returned value or exception and in the recorded dialogs.
 */
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/servidores.h"
#include "core/utilidades.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// The back-office connection of the shared state, on a fresh copy of the back office.
class ExisteRegistroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarEstado();
        Estado().psCnnLogistica = prueba::CadenaServidor(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
        // connection and row.
        ASSERT_TRUE(ConexionServidor(Servidor::Logistica, true));
        ASSERT_TRUE(DBAdmin().EjecutarSentencia(
            Estado().pcnnLogistica, QStringLiteral("INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'Oro')"),
            true));
    }
    void TearDown() override { ReiniciarEstado(); }
};

TEST_F(ExisteRegistroTest, SinMensajesSoloResponde)
{
    // With both texts empty, neither answer, false here or true below, may leave a dialog.
    EXPECT_FALSE(ExisteRegistro(QStringLiteral("SELECT 1 WHERE 1=0"), QString(), QString()));
    EXPECT_TRUE(ExisteRegistro(QStringLiteral("select * from tipo_tarjeta Where cod_tar = '001'"), QString(), QString()));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ExisteRegistroTest, CadaResultadoMuestraSuMensajeConSuTitulo)
{
    // Each call fills the $ in a copy, because replace edits in place: 001 is found, 002 is not.
    const QString sql = QStringLiteral("select * from tipo_tarjeta Where cod_tar = '$'");
    EXPECT_TRUE(ExisteRegistro(QString(sql).replace(QLatin1Char('$'), QStringLiteral("001")), QStringLiteral("No existe"),
                               QStringLiteral("Se Registro Anteriormente")));
    EXPECT_FALSE(ExisteRegistro(QString(sql).replace(QLatin1Char('$'), QStringLiteral("002")),
                                QStringLiteral("No existe"), QStringLiteral("Se Registro Anteriormente")));
    const auto& registro = prueba::Dialogos().Registro();
    // Checked before indexing; the entries follow the order of the calls.
    ASSERT_EQ(registro.size(), 2u);
    EXPECT_EQ(registro[0].texto, QStringLiteral("Se Registro Anteriormente"));
    EXPECT_EQ(registro[0].titulo, QStringLiteral("Si Found"));
    EXPECT_EQ(registro[0].icono, IconoMensaje::Critico);
    EXPECT_EQ(registro[1].texto, QStringLiteral("No existe"));
    EXPECT_EQ(registro[1].titulo, QStringLiteral("No Found"));
    EXPECT_EQ(registro[1].icono, IconoMensaje::Critico);
}

TEST_F(ExisteRegistroTest, ValoresEnlazadosNoSeMezclanConElSql)
{
    const QString sql = QStringLiteral("select * from tipo_tarjeta Where cod_tar = ?");
    EXPECT_TRUE(ExisteRegistro(sql, {QStringLiteral("001")}, QString(), QString()));
    // Bound, the quotes are just part of the value compared. Spliced into the text, the condition
    // would become cod_tar = 'x' OR '1'='1' and match every row.
    EXPECT_FALSE(ExisteRegistro(sql, {QStringLiteral("x' OR '1'='1")}, QString(), QString()));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ExisteRegistroTest, UnaConsultaQueNoCorreLlegaAlLlamadorComoError)
{
    // A failed check must never read as "not there": the caller would go on and write.
    const QString malo = QStringLiteral("select * from no_existe");
    EXPECT_THROW(ExisteRegistro(malo, QStringLiteral("No existe"), QString()), ErrorConsulta);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().endsWith(QStringLiteral(" - ") + malo));

    // Cleared so that the count below covers only the second failure.
    prueba::Dialogos().Limpiar();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    // This SQL is valid, so the error comes from the unreachable server.
    EXPECT_THROW(ExisteRegistro(QStringLiteral("SELECT 1"), QString(), QString()), ErrorConsulta);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

} // namespace
