// The void and the reprint with the servers reachable: the points of the voided
// document taken back on the customer database exactly once, the back office's
// clock on the void's rows, the payment document marked voided, and the holder's
// balance on a reprint.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/extorno_puntos.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"

using namespace teskpos;

namespace {

class AnulacionPg : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    QSqlDatabase cliente;
    QSqlDatabase logistica;

    void SetUp() override
    {
        const QString baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        const QString baseLogistica = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        cliente = prueba::ConectarPg(baseCliente);
        logistica = prueba::ConectarPg(baseLogistica);
        // The back office's clock, fixed so that it cannot be mistaken for the local one.
        Pg(logistica, QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                                     "$$ SELECT timestamptz '2031-05-06 07:08:09' $$"));
        Pg(logistica, QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(baseLogistica));
        EstadoPrograma& e = Estado();
        e.psCnnCliente = prueba::CadenaServidor(baseCliente);
        e.psCnnLogistica = prueba::CadenaServidor(baseLogistica);
        e.pbClienteFueraLinea = false;
        Pg(cliente, QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 20, 2)"));
    }
    void TearDown() override
    {
        cliente.close();
        logistica.close();
    }

    static void Pg(QSqlDatabase& bd, const QString& sql)
    {
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static QString PgValor(QSqlDatabase& bd, const QString& sql)
    {
        QSqlQuery q(bd);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0).toString() : QString();
    }
    void Cliente(int codigo, int sitio, int puntos, const QString& tarjeta)
    {
        Pg(cliente, QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, iTipo, nPuntCant) "
                                   "VALUES (%1, %2, 'CLIENTE', 1, %3)")
                        .arg(codigo)
                        .arg(sitio)
                        .arg(puntos));
        Pg(cliente, QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) VALUES ('%1', %2, %3, now())")
                        .arg(tarjeta)
                        .arg(sitio)
                        .arg(codigo));
    }
    void Acumulacion(int codigo, int sitio, int numero, int puntos, const QString& tipo, const QString& serie, int documento)
    {
        Pg(cliente, QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nPuntCant, cDocTipo, "
                                   "cDocSerie, cDocCodigo) VALUES (%1, %2, %3, %4, '%5', '%6', %7)")
                        .arg(codigo)
                        .arg(sitio)
                        .arg(numero)
                        .arg(puntos)
                        .arg(tipo, serie)
                        .arg(documento));
    }
    QString Saldo(int codigo, int sitio)
    {
        return PgValor(cliente, QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = %1 AND IdLocal = %2")
                                    .arg(codigo)
                                    .arg(sitio));
    }
    QString Acumulaciones()
    {
        return PgValor(cliente, QStringLiteral("SELECT string_agg(cClieCode || ':' || IdLocal || ':' || cDocTipo || cDocSerie "
                                               "|| '-' || cDocCodigo || ':' || nPuntCant, ' ' ORDER BY cClieCode, IdLocal, "
                                               "cDocCodigo) FROM Acumulacion_Punto"));
    }
    AnulacionHecha Anular(qint64 codigo, bool bParalela)
    {
        const CargaAnulacion c = CargarParaAnular(codigo, bParalela);
        EXPECT_TRUE(c.transaccion.has_value());
        if (!c.transaccion)
            return {};
        return RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion)),
                                  ContextoActual(QStringLiteral("supervisora")));
    }
};

// The balance of that customer at that site is lowered by the points the sale's
// total is worth under the customer database's rule (2 x 25.50 = 51.00: two
// blocks of 20.00, 2 points each), whatever its accruals held; only that
// customer's accruals of that document at that site come off; a second reversal
// takes nothing more.
TEST_F(AnulacionPg, LosPuntosDeLaVentaSeExtornanUnaVez)
{
    Cliente(10, 1, 100, QStringLiteral("00001234"));
    Cliente(10, 2, 50, QStringLiteral("00001234"));  // the same card number at the other site
    Cliente(11, 1, 30, QStringLiteral("00005678"));
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)}, {}, kVentaCash,
                                     QStringLiteral("1234"), QStringLiteral("1"));
    const QString serie = caja.Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta));
    Acumulacion(10, 1, 1, 12, QStringLiteral("02"), serie, 1);  // this sale's
    Acumulacion(10, 1, 2, 7, QStringLiteral("02"), serie, 2);   // another document of the customer
    Acumulacion(10, 2, 1, 5, QStringLiteral("02"), serie, 1);   // the other site's customer
    Acumulacion(11, 1, 1, 3, QStringLiteral("02"), serie, 1);   // another customer
    prueba::Dialogos().Limpiar();

    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);

    EXPECT_EQ(Saldo(10, 1), QStringLiteral("96"));
    EXPECT_EQ(Saldo(10, 2), QStringLiteral("50"));
    EXPECT_EQ(Saldo(11, 1), QStringLiteral("30"));
    EXPECT_EQ(Acumulaciones(), QStringLiteral("10:1:02%1-2:7 10:2:02%1-1:5 11:1:02%1-1:3").arg(serie));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    // The customer database's rule is the local copy now.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT nImpoMaxi || ',' || nPuntImpo || ',' || nPuntCant FROM Regla_Punto")),
              QStringLiteral("500,20,2"));

    const ResultadoExtorno otra =
        ExtornarPuntos({QStringLiteral("00001234"), {}, QStringLiteral("1"), {QStringLiteral("02"), serie, 1}, 51.0});
    EXPECT_TRUE(otra.bExtornado);
    EXPECT_EQ(otra.nPuntos, 0);
    EXPECT_EQ(Saldo(10, 1), QStringLiteral("96"));
}

// A document that earned its points without an accrual row still gives them
// back, and the balance may go below 0.
TEST_F(AnulacionPg, ElSaldoPuedeQuedarBajoCero)
{
    Cliente(10, 1, 5, QStringLiteral("00001234"));
    const ResultadoExtorno r =
        ExtornarPuntos({QStringLiteral("00001234"), {}, QStringLiteral("1"), {QStringLiteral("02"), QStringLiteral("B01"), 9},
                        125.50});
    EXPECT_TRUE(r.bExtornado);
    EXPECT_EQ(r.nPuntos, 12);  // six blocks of 20.00
    EXPECT_EQ(r.cClieCode, QStringLiteral("10"));
    EXPECT_EQ(Saldo(10, 1), QStringLiteral("-7"));
}

// A card that the site does not hold has nothing to take back, and that is said;
// nothing changes.
TEST_F(AnulacionPg, UnaTarjetaNoRegistradaLoDice)
{
    Cliente(10, 2, 40, QStringLiteral("00001234"));
    Acumulacion(10, 2, 1, 12, QStringLiteral("02"), QStringLiteral("B01"), 9);
    const ResultadoExtorno r =
        ExtornarPuntos({QStringLiteral("00001234"), {}, QStringLiteral("1"), {QStringLiteral("02"), QStringLiteral("B01"), 9},
                        60.0});
    EXPECT_TRUE(r.bExtornado);
    EXPECT_EQ(r.nPuntos, 0);
    EXPECT_EQ(r.sMotivo, MensajeTarjetaNoRegistrada(QStringLiteral("00001234"), QStringLiteral("1")));
    EXPECT_EQ(Saldo(10, 2), QStringLiteral("40"));
    EXPECT_EQ(Acumulaciones(), QStringLiteral("10:2:02B01-9:12"));
}

// A parallel operation stores no site: the holder of its card is found at any site.
// Its void also carries the back office's clock and marks the live payment
// document of its series and number (only that one, only once).
TEST_F(AnulacionPg, ParalelaConTarjetaYPagoDelServidor)
{
    Cliente(20, 2, 40, QStringLiteral("00005555"));
    Acumulacion(20, 2, 1, 10, QStringLiteral("12"), QStringLiteral("PA1"), 3);
    prueba::DeskAnulacion::Paralela pade;
    pade.codigo = 6;
    pade.tipo = 22;
    pade.docTipo = QStringLiteral("12");
    pade.serie = QStringLiteral("PA1");
    pade.numero = 3;
    pade.tarjeta = QStringLiteral("00005555");
    pade.soles = 100;
    caja.GrabarParalela(pade);
    const QString pago = QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, FechaPago, Monto, "
        "FechaAnulacion) VALUES ('%1', '%2', '12', 'B01', '7', '01', '2031-05-06', 100, %3)");
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral(" 3"), QStringLiteral("NULL")));
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral("3"), QStringLiteral("'2030-01-01'")));
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral("4"), QStringLiteral("NULL")));
    prueba::Dialogos().Limpiar();

    const AnulacionHecha h = Anular(6, true);

    ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Saldo(20, 2), QStringLiteral("30"));
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT dOperFech FROM OperacionParalela WHERE cOperCode = %1").arg(h.nCodigoAnulacion)),
              QStringLiteral("2031-05-06 07:08:09"));
    EXPECT_EQ(PgValor(logistica, QStringLiteral("SELECT string_agg(trim(NroDocPago) || ':' || coalesce(to_char(FechaAnulacion, "
                                                "'YYYY-MM-DD HH24:MI:SS'), '-'), ' ' ORDER BY IDPAGO) FROM pagos")),
              QStringLiteral("3:2031-05-06 07:08:09 3:2030-01-01 00:00:00 4:-"));
    EXPECT_TRUE(h.sConstancia.contains(QStringLiteral("06/05/2031")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_EQ(MarcarPagoAnulado(QStringLiteral("PA1"), 3), 0);
}

// The reprint's points lines: the holder's balance now; a balance of 0 is printed,
// a balance that could not be read is not printed as 0.
TEST_F(AnulacionPg, PuntosDeLaReimpresion)
{
    Cliente(10, 1, 0, QStringLiteral("00001234"));
    Estado().pnPuntImpo = 10;
    Estado().pnPuntCant = 1;
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25)}, {}, kVentaCash,
                                     QStringLiteral("1234"), QStringLiteral("1"));
    const CargaReimpresion c = CargarParaReimprimir(venta, false);
    ASSERT_TRUE(c.transaccion);
    QString texto = TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76, QString()));
    EXPECT_TRUE(texto.contains(QStringLiteral(" UD. ACUMULO: 5 PUNTOS\r\n TIENE ACUMULADO: 0 PUNTOS\r\n"))) << texto.toStdString();

    Pg(cliente, QStringLiteral("ALTER TABLE Cliente RENAME COLUMN nPuntCant TO nPuntos"));
    prueba::Dialogos().Limpiar();
    texto = TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76, QString()));
    EXPECT_FALSE(texto.contains(QStringLiteral("PUNTOS"))) << texto.toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1); // the failed query's own message

    // With no rule amount, no points and nothing asked.
    Estado().pnPuntImpo = 0;
    prueba::Dialogos().Limpiar();
    texto = TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76, QString()));
    EXPECT_FALSE(texto.contains(QStringLiteral("PUNTOS")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

} // namespace
