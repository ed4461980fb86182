// The shared server connections with a back office that answers: one connection
// for every caller, the clock without a query, a lost connection reopened.
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/servidores.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

class ServidoresPg : public ::testing::Test {
protected:
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        ReiniciarEstado();
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        pg = prueba::ConectarPg(base);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
    }
    void TearDown() override
    {
        DetenerServidores();
        ReiniciarEstado();
        pg.close();
    }
    int SesionesDelPrograma()
    {
        QSqlQuery q(pg);
        q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' AND pid <> pg_backend_pid()")
                   .arg(base));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(ServidoresPg, TodosLosLlamadoresUsanLaMismaConexion)
{
    clsConexion* primera = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(primera, nullptr);
    const int intentos = IntentosConexionServidor();
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(ConexionServidor(Servidor::Logistica, true), primera);
        EXPECT_TRUE(FechaServidor().has_value());
    }
    EXPECT_EQ(IntentosConexionServidor(), intentos);
    EXPECT_EQ(primera, &Estado().pcnnLogistica);
    // The shared one and the watcher's own.
    EXPECT_EQ(SesionesDelPrograma(), 2);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ServidoresPg, ElRelojEsElDelServidor)
{
    QSqlQuery q(pg);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                                      "$$ SELECT pg_catalog.now() + interval '3 days' $$")));
    ASSERT_TRUE(q.exec(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(base)));
    const std::optional<QString> fecha = FechaServidor();
    ASSERT_TRUE(fecha.has_value());
    EXPECT_EQ(fecha->left(10), QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(FechaHoraActual().left(10), fecha->left(10));
}

TEST_F(ServidoresPg, UnaConexionPerdidaSeReabre)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    // The back office drops every session of the program.
    QSqlQuery q(pg);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                           .arg(base)));
    QThread::msleep(100);

    clsRecordset rs;
    EXPECT_FALSE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_FALSE(cnn->EstaAbierta()) << "a dead connection is released";

    // The watcher hears from the server again and the next caller reopens.
    prueba::Dialogos().Limpiar();
    clsConexion* otra = nullptr;
    for (int i = 0; i < 100 && !otra; ++i) {
        otra = ConexionServidor(Servidor::Logistica, false);
        if (!otra)
            QThread::msleep(50);
    }
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(*otra, QStringLiteral("SELECT 1 AS uno"), rs));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ServidoresPg, LaLecturaPedidaLlegaSinEsperarAlLlamador)
{
    ASSERT_TRUE(ServidorDisponible(Servidor::Logistica));
    PedirLecturaLogistica(QStringLiteral("dos"), [](QSqlDatabase& bd) -> std::optional<QVariant> {
        QSqlQuery q(bd);
        if (!q.exec(QStringLiteral("SELECT 1 + 1")) || !q.next())
            return std::nullopt;
        return q.value(0);
    });
    const std::optional<QVariant> v = EsperarLecturaLogistica(QStringLiteral("dos"), 5000);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->toInt(), 2);
    EXPECT_EQ(LecturaLogistica(QStringLiteral("otra")), std::nullopt);
}

} // namespace
