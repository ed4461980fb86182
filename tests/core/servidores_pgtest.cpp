// The shared server connections with a back office that answers: one connection
// for every caller, the clock without a query, a lost connection reopened; and,
// through a proxy, a server that hangs or drops while the desk is connected.
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/limite_servidor.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "support/dialogos_prueba.h"
#include "support/proxy_tcp.h"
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
    // The shared one and the watcher's own (which its thread opens when it will).
    QElapsedTimer reloj;
    reloj.start();
    int sesiones = SesionesDelPrograma();
    while (sesiones < 2 && reloj.elapsed() < 10000) {
        QThread::msleep(20);
        sesiones = SesionesDelPrograma();
    }
    EXPECT_EQ(sesiones, 2);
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

// Polls `listo` every 50 ms for at most `ms`; the time it took, or -1.
qint64 Esperar(const std::function<bool()>& listo, int ms)
{
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) {
        if (listo())
            return reloj.elapsed();
        QThread::msleep(50);
    }
    return listo() ? reloj.elapsed() : -1;
}

// The server drops every session of the program (a restart): the next caller finds
// the shared connection closed and reopens it, for either server, without a message.
TEST_F(ServidoresPg, UnaConexionCerradaPorElServidorLaReabreElSiguienteLlamador)
{
    const QString cliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    Estado().psCnnCliente = prueba::CadenaServidor(cliente);
    struct Caso {
        Servidor servidor;
        QString base;
    };
    for (const Caso& c : {Caso{Servidor::Logistica, base}, Caso{Servidor::Cliente, cliente}}) {
        SCOPED_TRACE(c.base.toStdString());
        clsConexion* cnn = ConexionServidor(c.servidor, true);
        ASSERT_NE(cnn, nullptr);
        // Each session ended, and waited for (within a bound) until it is gone. A
        // session already on its way out when it is told to end counts as gone too.
        QSqlQuery q(pg);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity "
                                          "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                               .arg(c.base)));
        ASSERT_TRUE(q.next() && !q.value(0).toString().isEmpty());
        const QString sesiones = q.value(0).toString();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM unnest('{%1}'::int[]) AS pid").arg(sesiones)));
        const auto vivas = [&] {
            QSqlQuery v(pg);
            return v.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ANY ('{%1}'::int[])").arg(sesiones))
                           && v.next()
                       ? v.value(0).toInt()
                       : -1;
        };
        ASSERT_GE(Esperar([&] { return vivas() == 0; }, 30000), 0) << vivas() << " of " << sesiones.toStdString();

        // A statement straight on the shared connection, as the card lookups run theirs.
        clsRecordset rs;
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT 1 AS uno"), rs));
        EXPECT_EQ(rs.Campo(QStringLiteral("uno")).toInt(), 1);
        EXPECT_TRUE(cnn->EstaAbierta());
        EXPECT_EQ(ConexionServidor(c.servidor, false), cnn);
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    }
    EXPECT_TRUE(Estado().pbClienteEnLinea);
    EXPECT_FALSE(Estado().pbClienteFueraLinea);
}

// A connection dropped in the middle of a statement fails it (with its message),
// is released, and the next caller reopens it.
TEST_F(ServidoresPg, UnaConexionPerdidaDuranteUnaConsultaSeReabre)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    clsRecordset rs;
    EXPECT_FALSE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"), rs));
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_FALSE(cnn->EstaAbierta()) << "a dead connection is released";

    prueba::Dialogos().Limpiar();
    clsConexion* otra = nullptr;
    EXPECT_GE(Esperar([&] { return (otra = ConexionServidor(Servidor::Logistica, false)) != nullptr; }, 5000), 0);
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(*otra, QStringLiteral("SELECT 1 AS uno"), rs));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// Through a proxy in front of the test server: it forwards, holds (sockets kept
// open, nothing forwarded: a host that hangs) or drops.
class ServidorColgadoPg : public ServidoresPg {
protected:
    prueba::ProxyTcp proxy{prueba::PuertoServidor()};
    void SetUp() override
    {
        ServidoresPg::SetUp();
        Estado().psCnnLogistica = proxy.Cadena(base);
    }
    int Filas(const QString& sql)
    {
        QSqlQuery q(pg);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
};

// The server ended the desk's session while it was idle and the desk has not seen
// it yet (a restart): the read sent on it gets nothing back. It is read again on a
// reopened connection, without a message, whether it carries values or not; the
// watcher is not told of anything, and the reopened connection is not left inside
// the read-only transaction of the second try.
TEST_F(ServidorColgadoPg, UnaLecturaEnviadaAUnaConexionQueElServidorYaCerroSeLeeDeNuevo)
{
    struct Caso {
        const char* sql;
        QVariantList valores;
        double esperado;
        const char* codigo; // of a row written afterwards
    };
    const Caso casos[] = {
        {"SELECT nmonto1 FROM parametro WHERE cCodParam = 'IGV'", {}, 18, "LEC1"},
        {"SELECT nmonto1 FROM parametro WHERE cCodParam = ?", {QStringLiteral("DETRS")}, 700.5, "LEC2"},
    };
    QSqlQuery q(pg);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO parametro (cCodParam, vDscParam, nmonto1) VALUES "
                                      "('IGV', 'IGV', 18), ('DETRS', 'Monto minimo de detraccion', 700.50)")));
    const QString kInsertar = QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES (?, ?)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
        ASSERT_NE(cnn, nullptr);
        const QString sql = QString::fromLatin1(c.sql);
        clsRecordset rs;
        ASSERT_TRUE(DBAdmin().EjecutarConsulta(*cnn, sql, c.valores, rs)); // prepared once, as on a hot path
        const int intentos = IntentosConexionServidor();

        proxy.Abandonar();
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(*cnn, sql, c.valores, rs));
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(rs[QStringLiteral("nmonto1")].toDouble(), c.esperado);
        EXPECT_EQ(IntentosConexionServidor(), intentos + 1) << "one connection opened again";
        EXPECT_TRUE(cnn->EstaAbierta());
        EXPECT_EQ(ConexionServidor(Servidor::Logistica, false), cnn);
        EXPECT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Disponible);
        EXPECT_TRUE(DBAdmin().EjecutarSentencia(*cnn, kInsertar, {QString::fromLatin1(c.codigo), 3.75}, true));
    }
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM parametro WHERE nmonto1 = 3.75")), 2);
}

// What is not tried again on a connection the server had closed: a statement that
// writes, a query that writes, a read inside a transaction. Each fails once, with
// its message, and nothing is written.
TEST_F(ServidorColgadoPg, LoQueEscribeOEstaEnUnaTransaccionNoSeRepite)
{
    struct Caso {
        const char* nombre;
        std::function<bool(clsConexion&)> ejecutar;
        const char* sql;
        bool bTransaccion = false;
    };
    const Caso casos[] = {
        {"sentencia",
         [](clsConexion& cnn) {
             return DBAdmin().EjecutarSentencia(cnn, QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('PRB1', 3.75)"),
                                                true);
         },
         "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('PRB1', 3.75)"},
        {"consulta que escribe",
         [](clsConexion& cnn) {
             clsRecordset rs;
             return DBAdmin().EjecutarConsulta(
                 cnn, QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES (?, ?) RETURNING cCodParam"),
                 {QStringLiteral("PRB2"), 3.742}, rs);
         },
         "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('PRB2', 3.742) RETURNING cCodParam"},
        {"lectura en una transaccion",
         [](clsConexion& cnn) {
             clsRecordset rs;
             return DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT count(*) FROM parametro"), rs);
         },
         "SELECT count(*) FROM parametro", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        clsConexion* cnn = nullptr;
        ASSERT_GE(Esperar([&] { return (cnn = ConexionServidor(Servidor::Logistica, false)) != nullptr; }, 10000), 0);
        if (c.bTransaccion)
            ASSERT_TRUE(cnn->BeginTrans());
        proxy.Abandonar();
        EXPECT_FALSE(c.ejecutar(*cnn));
        if (c.bTransaccion)
            cnn->RollbackTrans();
        const QStringList m = prueba::Dialogos().Mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
        EXPECT_TRUE(m[0].endsWith(QStringLiteral(" - ") + QString::fromLatin1(c.sql))) << m[0].toStdString();
    }
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM parametro WHERE cCodParam LIKE 'PRB%'")), 0);
}

// A read whose connection the server had closed, on a server that then hangs: the
// second try ends with the first one's bound, and the server is counted down.
TEST_F(ServidorColgadoPg, UnaLecturaQueSeReintentaNoEsperaMasQueSuLimite)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    proxy.Abandonar();
    proxy.Retener();
    QElapsedTimer reloj;
    reloj.start();
    clsRecordset rs;
    EXPECT_FALSE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    EXPECT_LT(reloj.elapsed(), kEsperaSentenciaMs + 1000);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_FALSE(cnn->EstaAbierta());
    EXPECT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Caido);
}

// A wait for a server started under a TopeEspera ends at its moment, sooner than
// its own bound.
TEST_F(ServidoresPg, UnaEsperaTerminaEnElTopeDeSuHilo)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    QElapsedTimer reloj;
    reloj.start();
    {
        TopeEspera tope(std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
        clsRecordset rs;
        EXPECT_FALSE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT pg_sleep(10)"), rs));
    }
    EXPECT_GE(reloj.elapsed(), 450);
    EXPECT_LT(reloj.elapsed(), kEsperaSentenciaMs - 500) << "cut at the moment, not at the statement's bound";
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MotivoSentenciaCortada() + QStringLiteral(" - SELECT pg_sleep(10)")});
}

// A back office that hangs while connected: the statement waiting for it is cut at
// the bound, the server counted down, nobody waits again; when it answers again
// the next caller has its connection back.
TEST_F(ServidorColgadoPg, UnaSentenciaSinRespuestaSeCortaEnElLimite)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    clsRecordset rs;
    ASSERT_TRUE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT 1 AS uno"), rs));

    proxy.Retener();
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    const qint64 espera = reloj.elapsed();
    EXPECT_GE(espera, kEsperaSentenciaMs - 100) << "cut by the bound, not by anything sooner";
    EXPECT_LT(espera, kEsperaSentenciaMs + 1000);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{MotivoSentenciaCortada() + QStringLiteral(" - SELECT 1 AS uno")});
    EXPECT_FALSE(cnn->EstaAbierta());
    EXPECT_EQ(AlcanceSinEsperar(Servidor::Logistica), Alcance::Caido);
    EXPECT_EQ(MotivoServidor(Servidor::Logistica), MotivoSentenciaCortada());

    reloj.restart();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ConexionServidor(Servidor::Logistica, false), nullptr);
        EXPECT_EQ(FechaServidor(), std::nullopt);
    }
    EXPECT_LT(reloj.elapsed(), 300) << "a server known down costs no wait";

    proxy.Reenviar();
    clsConexion* otra = nullptr;
    const qint64 vuelta = Esperar([&] { return (otra = ConexionServidor(Servidor::Logistica, false)) != nullptr; }, 10000);
    EXPECT_GE(vuelta, 0) << "the back office is used again once it answers";
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(*otra, QStringLiteral("SELECT 1 AS uno"), rs));
}

// The watcher notices a hang by itself: stuck in its clock query, it counts the
// server down without any caller's statement.
TEST_F(ServidorColgadoPg, ElVigiaColgadoCuentaAlServidorComoCaido)
{
    ASSERT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Disponible);
    proxy.Retener();
    RevisarServidor(Servidor::Logistica);
    const qint64 visto = Esperar([] { return AlcanceSinEsperar(Servidor::Logistica) == Alcance::Caido; },
                                 kEsperaSentenciaMs + 2000);
    EXPECT_GE(visto, 0) << "still counted as answering";
    EXPECT_EQ(MotivoServidor(Servidor::Logistica), MotivoSentenciaCortada());
    EXPECT_EQ(RelojLogistica(), std::nullopt);
}

// A statement cut inside a server transaction loses the transaction with it: no
// later statement of it runs (so none is written outside it), its commit reports
// failure, and the server keeps nothing of it.
TEST_F(ServidorColgadoPg, UnaTransaccionCortadaNoDejaNadaEscrito)
{
    const QString kInsertar = QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES (?, ?)");
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    ASSERT_NE(cnn, nullptr);
    ASSERT_TRUE(cnn->BeginTrans());
    ASSERT_TRUE(DBAdmin().EjecutarSentencia(*cnn, kInsertar, {QStringLiteral("PRB1"), 3.75}, true));

    proxy.Retener();
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(DBAdmin().EjecutarSentencia(*cnn, kInsertar, {QStringLiteral("PRB2"), 3.742}, true));
    EXPECT_LT(reloj.elapsed(), kEsperaSentenciaMs + 1000);
    EXPECT_TRUE(cnn->TransaccionPerdida());

    // The server answers again: the rest of the lost transaction still runs nowhere.
    proxy.Reenviar();
    ASSERT_GE(Esperar([] { return AlcanceSinEsperar(Servidor::Logistica) == Alcance::Disponible; }, 10000), 0);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(DBAdmin().EjecutarSentencia(*cnn, kInsertar, {QStringLiteral("PRB3"), 1.5}, true));
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_FALSE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("duplicate")));
    EXPECT_FALSE(cnn->CommitTrans()) << "a lost transaction is never reported committed";
    EXPECT_FALSE(cnn->TransaccionPerdida());

    // The next caller works in a connection of its own again.
    clsConexion* otra = ConexionServidor(Servidor::Logistica, false);
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(DBAdmin().EjecutarSentencia(*otra, kInsertar, {QStringLiteral("PRB4"), 2.25}, true));
    // The server rolled the cut transaction back once it saw its connection closed.
    EXPECT_GE(Esperar([&] { return Filas(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                                                        "AND state LIKE 'idle in transaction%'").arg(base))
                                   == 0; },
                      5000),
              0);
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM parametro WHERE cCodParam IN ('PRB1','PRB2','PRB3')")), 0);
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM parametro WHERE cCodParam = 'PRB4'")), 1);
}

TEST_F(ServidoresPg, LaLecturaPedidaLlegaSinEsperarAlLlamador)
{
    ASSERT_TRUE(ServidorDisponible(Servidor::Logistica));
    PedirLecturaLogistica(QStringLiteral("dos"), {QStringLiteral("SELECT 1 + 1")});
    const std::optional<QVariant> v = EsperarLecturaLogistica(QStringLiteral("dos"), 5000);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->toInt(), 2);
    EXPECT_EQ(LecturaLogistica(QStringLiteral("otra")), std::nullopt);
}

} // namespace
