// The synchronisation's long statements - a block's COPY, a master download, the
// rebuilding of a desk's movements - wait for the back office longer than a single
// statement, and only inside their scope; a back office that hangs during a COPY
// or a download still cuts it, and the connection is released for its next
// caller.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "support/dialogos_prueba.h"
#include "support/nombre_caso.h"
#include "support/oficina_por_proxy.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"
#include "sync/copia_pg.h"

using namespace teskpos;

namespace {

// A statement that answers after 3.6 seconds: past a single statement's bound.
const QString kLenta = QStringLiteral("SELECT pg_sleep(3.6) AS espera, 'ok' AS fin");

class EsperaLargaPg : public prueba::OficinaPorProxy {
protected:
    // The back office's connection; after a cut, once its watcher finds it
    // answering again.
    clsConexion& Conexion()
    {
        clsConexion* cnn = nullptr;
        QElapsedTimer reloj;
        reloj.start();
        while (!(cnn = ConexionServidor(Servidor::Logistica, false)) && reloj.elapsed() < 10000)
            QThread::msleep(50);
        EXPECT_NE(cnn, nullptr);
        return *cnn;
    }
};

struct CasoEspera {
    const char* nombre;
    int msLarga;   // 0: outside any scope
    bool bResponde; // the slow statement gets its answer
};

class EsperaDeUnaSentencia : public EsperaLargaPg, public ::testing::WithParamInterface<CasoEspera> {};

// Through the data-access layer and through the client library alike: outside a
// scope the slow statement is cut at the single bound, with that bound in its
// message and its connection released; inside a long enough scope it answers.
TEST_P(EsperaDeUnaSentencia, SoloDentroDelAlcanceEsperaMas)
{
    const CasoEspera& c = GetParam();
    for (const bool bBiblioteca : {false, true}) {
        SCOPED_TRACE(bBiblioteca ? "client library" : "data-access layer");
        prueba::Dialogos().Limpiar();
        clsConexion& cnn = Conexion();
        std::optional<EsperaLarga> alcance;
        if (c.msLarga > 0)
            alcance.emplace(c.msLarga);
        QElapsedTimer reloj;
        reloj.start();
        QString fin;
        if (bBiblioteca) {
            const std::optional<ResultadoPg> rs = ConsultarPg(cnn, kLenta);
            if (rs && rs->RecordCount() == 1)
                fin = rs->Valor(0, rs->IndiceColumna(QStringLiteral("fin"))).toString();
        } else {
            clsRecordset rs;
            if (DBAdmin().EjecutarConsulta(cnn, kLenta, {}, rs, true) && rs.RecordCount() == 1)
                fin = rs.Campo(QStringLiteral("fin")).toString();
        }
        const qint64 ms = reloj.elapsed();
        alcance.reset();
        if (c.bResponde) {
            EXPECT_EQ(fin, QStringLiteral("ok")) << c.nombre;
            EXPECT_TRUE(cnn.EstaAbierta());
            EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(fin, QString()) << c.nombre;
        EXPECT_GE(ms, kEsperaSentenciaMs - 100) << c.nombre;
        EXPECT_LT(ms, 3500) << c.nombre << ": cut at the bound, not answered";
        EXPECT_FALSE(cnn.EstaAbierta()) << "a cut connection is released";
        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(MotivoSentenciaCortada(kEsperaSentenciaMs)))
            << prueba::Dialogos().Mensajes()[0].toStdString();
        // The next caller has its connection back, under the single bound again.
        clsRecordset rs;
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(Conexion(), QStringLiteral("SELECT 1 AS uno"), rs));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, EsperaDeUnaSentencia,
                         ::testing::Values(CasoEspera{"outside any scope", 0, false},
                                           CasoEspera{"inside a long scope", 6000, true},
                                           CasoEspera{"inside a scope no longer than the bound", 2000, false}),
                         prueba::PorNombre);

// Scopes nest: the inner one's bound while it lives, the outer one's after it,
// and the single bound once both ended.
TEST_F(EsperaLargaPg, LosAlcancesAnidadosDevuelvenElDeAfuera)
{
    clsRecordset rs;
    {
        EsperaLarga fuera(6000);
        {
            EsperaLarga dentro(2000);
            EXPECT_FALSE(DBAdmin().EjecutarConsulta(Conexion(), kLenta, {}, rs, false));
        }
        EXPECT_TRUE(DBAdmin().EjecutarConsulta(Conexion(), kLenta, {}, rs, false));
    }
    EXPECT_FALSE(DBAdmin().EjecutarConsulta(Conexion(), kLenta, {}, rs, false));
}

// A back office that hangs in the middle of a block's COPY: the COPY is cut at the
// long bound (not waited for for ever), reported failed with that bound, the
// connection released and the server keeps nothing of the block.
TEST_F(EsperaLargaPg, UnCopyConElServidorColgadoSeCortaEnElLimiteLargo)
{
    clsConexion& cnn = Conexion();
    clsRecordset rs;
    ASSERT_TRUE(DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT 1 AS uno"), rs));
    LoteCopia lote(2);
    for (int i = 0; i < 20000; ++i)
        lote.Agregar({QStringLiteral("P%1").arg(i), 3.742 * i});

    proxy.Retener();
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    bool copiado = true;
    {
        EsperaLarga largo(4500);
        copiado = CopiarLote(cnn, QStringLiteral("parametro"), {QStringLiteral("cCodParam"), QStringLiteral("nmonto1")}, lote, &error);
    }
    const qint64 ms = reloj.elapsed();
    EXPECT_FALSE(copiado);
    EXPECT_GE(ms, 4400) << "the long bound, not the single one";
    EXPECT_LT(ms, 6000);
    EXPECT_EQ(error, MotivoSentenciaCortada(4500));
    EXPECT_FALSE(cnn.EstaAbierta());

    proxy.Reenviar();
    QSqlDatabase pg = prueba::ConectarPg(base);
    QSqlQuery q(pg);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM parametro WHERE cCodParam LIKE 'P%'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    pg.close();
}

} // namespace
