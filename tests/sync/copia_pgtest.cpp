// Rows streamed to and from the back office. A COPY under way: rows go a piece at
// a time while the next are written; every row arrives exactly as written, a
// refused row fails the whole COPY with the server's reason, a COPY closed without
// waiting reports the server's answer afterwards, a COPY left unfinished keeps
// nothing, and a back office that hangs in the middle cuts the
// COPY at the bound instead of leaving the writer blocked. A reading row by row:
// the same rows and values as the query read whole, a failure in the middle told
// with the server's reason, a reading left early cancelled, a hang cut.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "support/oficina_por_proxy.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"
#include "sync/copia_pg.h"

using namespace teskpos;

namespace {

const QStringList kColumnas{QStringLiteral("cCodParam"), QStringLiteral("vDscParam"), QStringLiteral("nmonto1")};

class CopiaEnCursoPg : public prueba::OficinaPorProxy {
protected:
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

// A COPY closed without waiting, while the program does other work: Terminar then
// reports what the server made of it - every row kept, or the refused row's
// reason and nothing kept - and a COPY closed and then left (the other work
// failed) keeps nothing; the connection takes the next statement each time.
TEST_F(CopiaEnCursoPg, UnaCopiaCerradaSinEsperarDiceLuegoLoQueHizoElServidor)
{
    struct Caso {
        const char* nombre;
        bool repetida;   // a row the server refuses
        bool abandonada; // left without Terminar
        int guardadas;
    };
    const Caso casos[] = {
        {"aceptada", false, false, 30000},
        {"rechazada", true, false, 0},
        {"abandonada", false, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsConexion& cnn = Conexion();
        ASSERT_TRUE(cnn.BeginTrans());
        bool copiado = false;
        QString error;
        {
            CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
            for (int i = 0; i < 30000; ++i)
                copia.Agregar(Fila(c.repetida && i == 29999 ? 7 : i));
            copia.Cerrar();
            // Work of the program's own while the server stores the rows.
            QThread::msleep(20);
            if (!c.abandonada)
                copiado = copia.Terminar(&error);
        }
        EXPECT_EQ(copiado, c.guardadas > 0);
        EXPECT_EQ(error.contains(QStringLiteral("duplicate key")), c.repetida) << error.toStdString();
        if (copiado)
            ASSERT_TRUE(cnn.CommitTrans());
        else
            cnn.RollbackTrans();
        EXPECT_EQ(std::get<0>(Guardado()), c.guardadas);
        clsRecordset rs;
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 3 AS tres"), rs));
        EXPECT_EQ(rs.Campo(0).toInt(), 3);
        QSqlDatabase pg = prueba::ConectarPg(base);
        QSqlQuery(pg).exec(QStringLiteral("DELETE FROM parametro WHERE cCodParam LIKE 'C%'"));
        pg.close();
    }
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
    // The longest single call: the rows' own making, slow on a busy machine, is no wait.
    qint64 ms = 0;
    const auto medir = [&ms](const auto& llamada) {
        QElapsedTimer reloj;
        reloj.start();
        llamada();
        ms = std::max(ms, reloj.elapsed());
    };
    bool copiado = true;
    QString error;
    {
        EsperaLarga largo(4000);
        CopiaEnCurso copia(cnn, QStringLiteral("parametro"), kColumnas);
        for (int i = 0; i < 1000; ++i)
            copia.Agregar(Fila(i));
        proxy.Retener();
        for (int i = 1000; i < 400000; ++i) {
            const QVariantList fila = Fila(i);
            medir([&] { copia.Agregar(fila); });
        }
        medir([&] { copiado = copia.Terminar(&error); });
    }
    EXPECT_FALSE(copiado);
    EXPECT_LT(ms, 6000) << "cut at the bound, not waited for";
    EXPECT_EQ(error, MotivoSentenciaCortada(4000));
    EXPECT_FALSE(cnn.EstaAbierta());

    proxy.Reenviar();
    EXPECT_EQ(std::get<0>(Guardado()), 0);
}

// ---------------------------------------------------------------- reading

// Every kind of value the downloads read, in the query's order: the same values
// the query read whole gives.
TEST_F(CopiaEnCursoPg, LaLecturaFilaAFilaDaLoMismoQueLaConsultaEntera)
{
    clsConexion& cnn = Conexion();
    const QString sql = QStringLiteral(
        "SELECT g AS n, g * 3.742 AS monto, 'Línea ' || g AS texto, g % 2 = 0 AS par, DATE '2024-03-05' + g AS dia,"
        " TIMESTAMP '2024-03-05 10:15:30' + g * INTERVAL '1 minute' AS momento, CASE WHEN g % 3 = 0 THEN NULL ELSE g END AS nulo"
        " FROM generate_series(1, ?::int) g ORDER BY g");
    const std::optional<ResultadoPg> entera = ConsultarPg(cnn, sql, {2500});
    ASSERT_TRUE(entera.has_value());
    LecturaPg lectura(cnn, sql, {2500});
    int filas = 0;
    while (lectura.Siguiente()) {
        ASSERT_EQ(lectura.Fila().RecordCount(), 1);
        ASSERT_EQ(lectura.Fila().ColumnCount(), 7);
        EXPECT_EQ(lectura.Fila().IndiceColumna(QStringLiteral("MOMENTO")), 5);
        for (int c = 0; c < 7; ++c)
            ASSERT_EQ(lectura.Fila().Valor(0, c), entera->Valor(filas, c)) << "row " << filas << " column " << c;
        ++filas;
    }
    EXPECT_FALSE(lectura.Fallida()) << lectura.Motivo().toStdString();
    EXPECT_EQ(filas, 2500);

    // No row: nothing read, nothing failed.
    LecturaPg vacia(cnn, sql, {0});
    EXPECT_FALSE(vacia.Siguiente());
    EXPECT_FALSE(vacia.Fallida());
}

// The server fails after sending rows: the rows before came, then the reading
// ends failed with the server's reason and the connection takes the next statement.
TEST_F(CopiaEnCursoPg, UnFalloAMitadDeLaLecturaSeDiceConElMotivoDelServidor)
{
    clsConexion& cnn = Conexion();
    int filas = 0;
    {
        LecturaPg lectura(cnn, QStringLiteral("SELECT g, 10 / (g - 3000) AS cociente FROM generate_series(1, 5000) g"));
        while (lectura.Siguiente())
            ++filas;
        EXPECT_TRUE(lectura.Fallida());
        EXPECT_TRUE(lectura.Motivo().contains(QStringLiteral("division by zero"))) << lectura.Motivo().toStdString();
    }
    EXPECT_LT(filas, 3000);
    EXPECT_TRUE(cnn.EstaAbierta());
    clsRecordset rs;
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 3 AS tres"), rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 3);
}

// A reading left after a few rows of a very long query: the query is cancelled,
// not read to its end, and the connection answers its next statement at once.
TEST_F(CopiaEnCursoPg, UnaLecturaDejadaAntesDeSuFinSeCancela)
{
    clsConexion& cnn = Conexion();
    QElapsedTimer reloj;
    {
        LecturaPg lectura(cnn, QStringLiteral("SELECT g, pg_sleep(0.001) FROM generate_series(1, 100000) g"));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(lectura.Siguiente());
        reloj.start();
    }
    EXPECT_LT(reloj.elapsed(), 2000) << "cancelled, not read to its end";
    clsRecordset rs;
    EXPECT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 4 AS cuatro"), rs));
    EXPECT_EQ(rs.Campo(0).toInt(), 4);
}

// The back office hangs in the middle of the rows: the reading ends cut at the
// bound, and the connection is released.
TEST_F(CopiaEnCursoPg, UnaLecturaConElServidorColgadoSeCortaEnElLimite)
{
    clsConexion& cnn = Conexion();
    clsRecordset rs;
    ASSERT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    QElapsedTimer reloj;
    int filas = 0;
    QString motivo;
    {
        LecturaPg lectura(cnn, QStringLiteral("SELECT g, pg_sleep(0.0005) FROM generate_series(1, 200000) g"));
        reloj.start();
        ASSERT_TRUE(lectura.Siguiente());
        proxy.Retener();
        while (lectura.Siguiente())
            ++filas;
        EXPECT_TRUE(lectura.Fallida());
        motivo = lectura.Motivo();
    }
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_LT(filas, 199999);
    EXPECT_EQ(motivo, MotivoSentenciaCortada());
    EXPECT_FALSE(cnn.EstaAbierta());
    proxy.Reenviar();
}

} // namespace
