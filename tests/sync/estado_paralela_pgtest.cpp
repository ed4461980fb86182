// A parallel operation whose state changes after it went up (liquidated, made live
// again by the void of its liquidation): the change is owed from the transaction
// that made it, and the next run sets it on the back office's copy, once, however
// the run is cut.
#include <gtest/gtest.h>

#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

class EstadoParalela : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        // A closed period with two notes and an O/C, uploaded by a run.
        Paralela({.codigo = 1, .tipo = 21, .docTipo = QStringLiteral("11"), .serie = QStringLiteral("NC1"), .documento = 7,
                  .monto = 120.00},
                 {{.producto = 4, .cantidad = 2, .precio = 60.00}});
        Paralela({.codigo = 2, .tipo = 21, .docTipo = QStringLiteral("11"), .serie = QStringLiteral("NC1"), .documento = 8,
                  .monto = 22.50},
                 {{.producto = 17, .cantidad = 3, .precio = 7.50}});
        Paralela({.codigo = 3, .tipo = 20, .docTipo = QStringLiteral("10"), .serie = QStringLiteral("OC1"), .documento = 4,
                  .monto = 37.42},
                 {{.producto = 13, .cantidad = 2, .precio = 18.71}});
        Periodo(1, 0, 0, 0, 3);
        const ResultadoSincronizacion r = Correr();
        ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
        ASSERT_EQ(Estados(), QStringLiteral("1:1:0:0 2:1:0:0 3:1:0:0"));
    }
    QString Estados()
    {
        return PgValor(QStringLiteral("SELECT string_agg(cOperCode || ':' || cEstado || ':' || cOperCodeRela || ':' || cOperCodeAnul,"
                                      " ' ' ORDER BY cOperCode) FROM OperacionParalela WHERE cCajaCodi = '001'"));
    }
    QString Registro(int codigo)
    {
        return PgValor(QStringLiteral("SELECT dFechRegistro::text FROM OperacionParalela WHERE cCajaCodi = '001' AND cOperCode = %1")
                           .arg(codigo));
    }
    // The marks a liquidation (code 40) leaves on the operations it settles.
    void Liquidar(int codigo)
    {
        Local(QStringLiteral("UPDATE OPERACIONPARALELA SET cOpercodeRela = ?, cEstado = '2' WHERE cOperCode = ?"), {40, codigo});
    }
    static QStringList Cambios(const ResultadoSincronizacion& r)
    {
        return r.lineas.filter(QStringLiteral("estado de la Operación Paralela"));
    }
};

TEST_F(EstadoParalela, UnaLiquidacionPosteriorLlegaALaOficinaUnaVez)
{
    Liquidar(1);
    Liquidar(2);
    // The back office holds another operation under code 2 (a desk database made
    // anew): it is not touched.
    Pg(QStringLiteral("UPDATE OperacionParalela SET cDocCodigo = 99 WHERE cCajaCodi = '001' AND cOperCode = 2"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado, ' ') FROM EstadoParalelaPendiente")),
              QStringLiteral("1:2 2:2"));

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(Estados(), QStringLiteral("1:2:40:0 2:1:0:0 3:1:0:0"));
    EXPECT_EQ(Cambios(r), QStringList{QStringLiteral("Se actualizó en el Servidor el estado de la Operación Paralela de código: 1")});
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));

    // Nothing owed: the next run changes nothing.
    const QString registro = Registro(1);
    const ResultadoSincronizacion otra = Correr();
    ASSERT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_TRUE(Cambios(otra).isEmpty());
    EXPECT_EQ(Registro(1), registro);
}

// The desk's copy put back from before the marks of an upload (the operations
// went up, the copy holds them unsent) and a note liquidated at the desk since:
// the next run finds the three on the back office and brings the note up to date
// there, the others as they were; each is marked as sent, and a run after that
// changes nothing.
TEST_F(EstadoParalela, UnaOperacionQueYaEstabaSePoneAlDia)
{
    Local(QStringLiteral("UPDATE OperacionParalela SET cFlagSincronizacion = '0'"), {});
    Local(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 0"), {});
    Liquidar(1);
    ASSERT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(Estados(), QStringLiteral("1:2:40:0 2:1:0:0 3:1:0:0"));
    EXPECT_EQ(Cambios(r), QStringList{QStringLiteral("Se actualizó en el Servidor el estado de la Operación Paralela de código: 1")});
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cFlagSincronizacion, '') FROM OperacionParalela")),
              QStringLiteral("111"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cCajaCodi = '001'")), 3);

    const QString registro = Registro(1);
    const ResultadoSincronizacion otra = Correr();
    ASSERT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    EXPECT_TRUE(Cambios(otra).isEmpty());
    EXPECT_EQ(Registro(1), registro);
}

// The run stops after the back office took the change and before the desk knew
// it: the next run finds it there and changes nothing more. A change made again
// before a run goes as it stands at the run (live again, after its liquidation).
TEST_F(EstadoParalela, UnCorteTrasElServidorNoLoCambiaDosVeces)
{
    Liquidar(3);
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER tg_corte BEFORE DELETE ON EstadoParalelaPendiente "
                                    "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    const ResultadoSincronizacion cortada = Correr();
    EXPECT_FALSE(cortada.bTerminada);
    EXPECT_EQ(Estados(), QStringLiteral("1:1:0:0 2:1:0:0 3:2:40:0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("1"));

    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER tg_corte"));
    const QString registro = Registro(3);
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(Estados(), QStringLiteral("1:1:0:0 2:1:0:0 3:2:40:0"));
    EXPECT_TRUE(Cambios(r).isEmpty());
    EXPECT_EQ(Registro(3), registro);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));

    // The liquidation voided (its operations live again) before the next run: the
    // O/C goes back to live there; the note, liquidated and made live again between
    // two runs, was live there all along and is not touched.
    Liquidar(1);
    Local(QStringLiteral("UPDATE OperacionParalela SET cEstado = '1', cOperCodeRela = 0 WHERE cOperCode IN (1, 3)"), {});
    const ResultadoSincronizacion vuelta = Correr();
    ASSERT_TRUE(vuelta.bTerminada) << vuelta.sMotivo.toStdString();
    EXPECT_EQ(Estados(), QStringLiteral("1:1:0:0 2:1:0:0 3:1:0:0"));
    EXPECT_EQ(Cambios(vuelta), QStringList{QStringLiteral("Se actualizó en el Servidor el estado de la Operación Paralela de código: 3")});
}

} // namespace
