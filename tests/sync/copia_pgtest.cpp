// A COPY under way: rows go to the back office a piece at a time while the next
// are written. Every row arrives exactly as written, a refused row fails the whole
// COPY with the server's reason, a COPY left unfinished keeps nothing, and a back
// office that hangs in the middle cuts the COPY at the bound instead of leaving
// the writer blocked.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"
#include "sync/copia_pg.h"

using namespace teskpos;

namespace {

const QStringList kColumnas{QStringLiteral("cCodParam"), QStringLiteral("vDscParam"), QStringLiteral("nmonto1")};

class CopiaEnCursoPg : public ::testing::Test {
protected:
    QString base;
    prueba::ProxyTcp proxy{prueba::PuertoServidor()};

    void SetUp() override
    {
        ReiniciarEstado();
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        Estado().psCnnLogistica = proxy.Cadena(base);
    }
    void TearDown() override
    {
        DetenerServidores();
        ReiniciarEstado();
    }
    clsConexion& Conexion()
    {
        clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
        EXPECT_NE(cnn, nullptr);
        return *cnn;
    }
    // count, sum of the amounts and the longest description of the rows the
    // back office holds, read on a connection of its own.
    std::tuple<int, double, int> Guardado()
    {
        QSqlDatabase pg = prueba::ConectarPg(base);
        QSqlQuery q(pg);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*), COALESCE(sum(nmonto1), 0), COALESCE(max(length(vDscParam)), 0)"
                                          " FROM parametro WHERE cCodParam LIKE 'C%'"))
                    && q.next());
        const auto r = std::make_tuple(q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt());
        q.finish();
        pg.close();
        return r;
    }
    // A row: its code, a description with a tab, a quote and an accent (escaped
    // by the COPY's text), an amount with cents.
    static QVariantList Fila(int i)
    {
        return {QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Línea\t%1 'pagó'").arg(i), 3.742 * (i % 100)};
    }
};

// Many pieces' worth of rows: every one is stored once, with its text and amount.
TEST_F(CopiaEnCursoPg, LasFilasDeMuchosTrozosLleganTodasYExactas)
{
    clsConexion& cnn = Conexion();
    constexpr int kFilas = 40000; // about a megabyte of text: several pieces
    double suma = 0;
    ASSERT_TRUE(cnn.BeginTrans());
    {
        CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
        for (int i = 0; i < kFilas; ++i) {
            copia.Agregar(Fila(i));
            suma += 3.742 * (i % 100);
        }
        EXPECT_EQ(copia.Filas(), kFilas);
        QString error;
        ASSERT_TRUE(copia.Terminar(&error)) << error.toStdString();
    }
    ASSERT_TRUE(cnn.CommitTrans());
    const auto [filas, total, largo] = Guardado();
    EXPECT_EQ(filas, kFilas);
    EXPECT_NEAR(total, suma, 0.01);
    EXPECT_EQ(largo, QStringLiteral("Línea\t39999 'pagó'").size());

    // The connection takes its next statement at once.
    clsRecordset rs;
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 1 AS uno"), rs));
}

// A row the back office refuses, pieces after the first were sent: the COPY fails
// with the server's reason and nothing of it is kept.
TEST_F(CopiaEnCursoPg, UnaFilaRechazadaHaceFallarLaCopiaSinGuardarNada)
{
    clsConexion& cnn = Conexion();
    ASSERT_TRUE(cnn.BeginTrans());
    QString error;
    bool copiado = true;
    {
        CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
        for (int i = 0; i < 30000; ++i)
            copia.Agregar(Fila(i == 25000 ? 7 : i)); // the code of row 7 again
        copiado = copia.Terminar(&error);
    }
    EXPECT_FALSE(copiado);
    EXPECT_TRUE(error.contains(QStringLiteral("duplicate key"))) << error.toStdString();
    cnn.RollbackTrans();
    EXPECT_EQ(std::get<0>(Guardado()), 0);
    EXPECT_TRUE(cnn.EstaAbierta());
    clsRecordset rs;
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 1 AS uno"), rs));
}

// A COPY left without its end (an error in the program between two rows): the
// server keeps none of its rows and the connection takes the next statement once
// the transaction is undone.
TEST_F(CopiaEnCursoPg, UnaCopiaSinTerminarNoDejaNada)
{
    clsConexion& cnn = Conexion();
    ASSERT_TRUE(cnn.BeginTrans());
    {
        CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
        for (int i = 0; i < 20000; ++i)
            copia.Agregar(Fila(i));
    }
    cnn.RollbackTrans();
    EXPECT_EQ(std::get<0>(Guardado()), 0);
    clsRecordset rs;
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 2 AS dos"), rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 2);
}

// The back office hangs after the first rows: adding rows never blocks past the
// bound (the socket fills up, the watchdog cuts it), the COPY is reported cut with
// its bound, the connection released, and nothing of it is kept.
TEST_F(CopiaEnCursoPg, ConElServidorColgadoSeCortaEnElLimite)
{
    clsConexion& cnn = Conexion();
    clsRecordset rs;
    ASSERT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    QElapsedTimer reloj;
    bool copiado = true;
    QString error;
    {
        EsperaLarga largo(4000);
        CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
        for (int i = 0; i < 1000; ++i)
            copia.Agregar(Fila(i));
        proxy.Retener();
        reloj.start();
        for (int i = 1000; i < 400000; ++i)
            copia.Agregar(Fila(i));
        copiado = copia.Terminar(&error);
    }
    const qint64 ms = reloj.elapsed();
    EXPECT_FALSE(copiado);
    EXPECT_LT(ms, 6000) << "cut at the bound, not waited for";
    EXPECT_EQ(error, MotivoSentenciaCortada(4000));
    EXPECT_FALSE(cnn.EstaAbierta());

    proxy.Reenviar();
    EXPECT_EQ(std::get<0>(Guardado()), 0);
}

} // namespace
