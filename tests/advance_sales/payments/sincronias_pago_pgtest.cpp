// What a payment on account costs the desk's disk: its local transaction's commit
// is the one sync of the local file; the removal of its work owed, once the back
// office has its side, is not synced on its own (the next commit carries it).
// And what it costs the back office's connection: one message a statement, each
// statement prepared once for the connection.
#include <gtest/gtest.h>

#include "advance_sales/payments/fixtura_pagos.h"
#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/trabajos_pendientes.h"
#include "support/consultas_servidor.h"
#include "support/sincronias_prueba.h"

using namespace teskpos;

namespace {

class SincroniasPagoPg : public prueba::PagosPg {
protected:
    void SetUp() override
    {
        prueba::PagosPg::SetUp();
        // The local file opened again, through the counter.
        prueba::ContadorSincronias::Instalar();
        ASSERT_TRUE(DBAdmin().AbrirBD(Estado().pcnnLocal, CadenaConexionLocal(Estado().psRutaBDLocal), true));
    }

    // The payments tab loaded with the document, as the cashier keys the payment.
    static EntradaPago EntradaEnSoles(const QString& monto)
    {
        return prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), kFormaEfectivo,
                                 kMonedaSoles, monto);
    }
    ResultadoPagoCuenta PagoEnSoles(const QString& monto) { return Pagar(EntradaEnSoles(monto)); }
};

// A payment's back-office side is one transaction of what it cannot do without:
// the document locked, its balance, the series' last number, the payment's row.
// Nothing is prepared again for the second payment on the same connection.
TEST_F(SincroniasPagoPg, UnPagoEsUnaTransaccionDeCuatroSentenciasPreparadasUnaVez)
{
    ASSERT_TRUE(PagoEnSoles(QStringLiteral("10.50")).bGrabado);
    pg_conn* conexion = prueba::ConexionLogistica();
    ASSERT_NE(conexion, nullptr);
    const EntradaPago entrada = EntradaEnSoles(QStringLiteral("25.35"));
    prueba::ConsultasEnviadas consultas(conexion);
    const ResultadoPagoCuenta r = Pagar(entrada);
    const QStringList enviadas = consultas.Terminar();
    ASSERT_TRUE(r.bGrabado);
    ASSERT_FALSE(r.bOficinaPendiente);
    EXPECT_EQ(enviadas, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("EXECUTE"), QStringLiteral("EXECUTE"),
                                     QStringLiteral("EXECUTE"), QStringLiteral("EXECUTE"), QStringLiteral("COMMIT")}));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT NroItem::text || ' ' || Monto::text FROM pagos"
                                     " WHERE FechaAnulacion IS NULL AND cCajaCodi IS NOT NULL ORDER BY IDPAGO")),
              (QStringList{QStringLiteral("1 10.50"), QStringLiteral("2 25.35")}));
}

// On a back office where other desks' series hold thousands of payments, a
// prepared statement of the payment is planned for its values a few times at
// most, then runs on its one plan: none is planned again on every payment (the
// series' last number was, where planning cost more than reading).
TEST_F(SincroniasPagoPg, NingunaSentenciaDelPagoSePlaneaEnCadaPago)
{
    Pg(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago,"
                      " FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode)"
                      " SELECT 'PH' || (1 + g % 2), lpad(g::text, 6, '0'), '01', 'H0' || (1 + g % 4),"
                      " lpad((g / 12)::text, 6, '0'), 1 + g % 3, '0' || (1 + g % 4), DATE '2031-04-01' + g % 30,"
                      " round(5 + (g * 13) % 120 + (g % 100) / 100.0, 2), CASE WHEN g % 4 = 0 THEN 'E' ELSE 'N' END,"
                      " CASE g % 3 WHEN 0 THEN 3.742 WHEN 1 THEN 3.75 ELSE 3.7385 END, '1' || (g % 7), g"
                      " FROM generate_series(1, 20000) g"));
    Pg(QStringLiteral("ANALYZE pagos"));
    // The tab loaded once, its payment keyed again and again (the recording's own
    // statements are the ones run more than a few times).
    const EntradaPago entrada = EntradaEnSoles(QStringLiteral("1.25"));
    for (int i = 0; i < 9; ++i) {
        const ResultadoPagoCuenta r = Pagar(entrada);
        ASSERT_TRUE(r.bGrabado) << i;
        ASSERT_FALSE(r.bOficinaPendiente) << i;
    }
    pg_conn* conexion = prueba::ConexionLogistica();
    ASSERT_NE(conexion, nullptr);
    EXPECT_EQ(prueba::FilasEnLaConexion(conexion, "SELECT statement FROM pg_prepared_statements WHERE custom_plans > 5"),
              QStringList{});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM pagos WHERE cCajaCodi = '05'")), QStringLiteral("9"));
}

TEST_F(SincroniasPagoPg, UnPagoSincronizaElArchivoLocalUnaVez)
{
    ASSERT_TRUE(PagoEnSoles(QStringLiteral("10.50")).bGrabado);
    const int antes = prueba::ContadorSincronias::Sincronias();
    const ResultadoPagoCuenta r = PagoEnSoles(QStringLiteral("25.35"));
    const int sincronias = prueba::ContadorSincronias::Sincronias() - antes;
    ASSERT_TRUE(r.bGrabado);
    ASSERT_FALSE(r.bOficinaPendiente);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT Monto::text FROM pagos WHERE FechaAnulacion IS NULL AND cCajaCodi IS NOT NULL"
                                     " ORDER BY IDPAGO")),
              (QStringList{QStringLiteral("10.50"), QStringLiteral("25.35")}));
    EXPECT_EQ(sincronias, 1);
    // Every later commit is synced again.
    EXPECT_EQ(LocalFilas(QStringLiteral("PRAGMA synchronous")), QStringList{QStringLiteral("2")});
}

} // namespace
