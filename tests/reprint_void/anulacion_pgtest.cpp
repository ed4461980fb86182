// The void and the reprint with the servers reachable: the points the voided
// document credited taken back on the customer database exactly once, the back
// office's clock on the void's rows, the payment document marked voided, and the
// points lines of a reprint worked out with the rule and balance of the day.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/programa.h"
#include "core/puntos.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/extorno_puntos.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/frmReimpresion.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"
#include "support/golden_prueba.h"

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

// The void takes back what the sale credited: its points went up with the queue
// (2 x 25.50 = 51.00: five blocks of 10.00 under the desk's rule), the void takes
// those off (not what the customer database's own rule of 20 / 2 would make of
// the total), once; only the document's accrual comes off (a document earns
// points once: the customer's others, the other site's customer's and another
// customer's stay).
TEST_F(AnulacionPg, LosPuntosDeLaVentaSeExtornanUnaVez)
{
    Cliente(10, 1, 100, QStringLiteral("00001234"));
    Cliente(10, 2, 50, QStringLiteral("00001234"));  // the same card number at the other site
    Cliente(11, 1, 30, QStringLiteral("00005678"));
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)}, {}, kVentaCash,
                                     QStringLiteral("1234"), QStringLiteral("1"));
    const QString serie = caja.Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta));
    Acumulacion(10, 1, 1, 7, QStringLiteral("02"), serie, 2);   // another document of the customer
    Acumulacion(10, 2, 1, 5, QStringLiteral("02"), serie, 3);   // the other site's customer
    Acumulacion(11, 1, 1, 3, QStringLiteral("02"), serie, 4);   // another customer
    CompletarTrabajosPendientes(); // the queue, sent while the program runs
    ASSERT_EQ(Saldo(10, 1), QStringLiteral("105"));
    prueba::Dialogos().Limpiar();

    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);

    EXPECT_EQ(Saldo(10, 1), QStringLiteral("100"));
    EXPECT_EQ(Saldo(10, 2), QStringLiteral("50"));
    EXPECT_EQ(Saldo(11, 1), QStringLiteral("30"));
    EXPECT_EQ(Acumulaciones(), QStringLiteral("10:1:02%1-2:7 10:2:02%1-3:5 11:1:02%1-4:3").arg(serie));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
    // The customer database's rule is the local copy now.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT nImpoMaxi || ',' || nPuntImpo || ',' || nPuntCant FROM Regla_Punto")),
              QStringLiteral("500,20,2"));

    const ResultadoExtorno otra =
        ExtornarPuntos({QStringLiteral("00001234"), {}, QStringLiteral("1"), {QStringLiteral("02"), serie, 1}, 51.0});
    EXPECT_TRUE(otra.bExtornado);
    EXPECT_EQ(otra.nPuntos, 0);
    EXPECT_EQ(Saldo(10, 1), QStringLiteral("100"));
}

// A sale voided before its points were sent: they are taken out of the queue and
// never sent, and the customer database, which credited nothing, takes nothing
// back.
TEST_F(AnulacionPg, PuntosAunEnColaNoSeAcreditanNiSeDevuelven)
{
    Cliente(10, 1, 100, QStringLiteral("00001234"));
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 3, 37.42)}, {}, kVentaCash,
                                     QStringLiteral("1234"), QStringLiteral("1"));
    ASSERT_EQ(caja.Valor(QStringLiteral("SELECT CAST(nPuntCant AS INTEGER) || ':' || cSincroFlag FROM Acumulacion_Punto")),
              QStringLiteral("11:0"));
    prueba::Dialogos().Limpiar();

    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);
    for (int vez = 1; vez <= 2; ++vez) {
        CompletarTrabajosPendientes();
        ProcesarPendientesCliente(false);
        EXPECT_EQ(Saldo(10, 1), QStringLiteral("100"));
        EXPECT_EQ(Acumulaciones(), QString());
        EXPECT_EQ(caja.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("2"));
    }
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

// A document that credited nothing takes nothing back, and the balance is not
// lowered below what the card earned; its points arriving afterwards (a desk's
// queue sent late) are not credited either.
TEST_F(AnulacionPg, UnDocumentoSinAcumulacionNoDevuelveNada)
{
    Cliente(10, 1, 5, QStringLiteral("00001234"));
    const ResultadoExtorno r =
        ExtornarPuntos({QStringLiteral("00001234"), {}, QStringLiteral("1"), {QStringLiteral("02"), QStringLiteral("B01"), 9},
                        125.50});
    EXPECT_TRUE(r.bExtornado);
    EXPECT_EQ(r.nPuntos, 0);
    EXPECT_EQ(r.cClieCode, QStringLiteral("10"));
    EXPECT_EQ(Saldo(10, 1), QStringLiteral("5"));

    ASSERT_TRUE(EncolarAcumulacionVenta({QStringLiteral("00001234"), 1, 125.50, 12, QStringLiteral("cajero01"),
                                         QStringLiteral("2031-05-06 07:08:09"), QStringLiteral("02"), QStringLiteral("B01"), 9,
                                         std::nullopt}));
    ProcesarPendientesCliente(false);
    EXPECT_EQ(Saldo(10, 1), QStringLiteral("5"));
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("2"));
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
    // PA1-3 twice, as a back office of an earlier version may hold it (the voided one
    // marked by its upgrade).
    const QString pago = QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, FechaPago, Monto, "
        "FechaAnulacion, bNumeroRepetido) VALUES ('%1', '%2', '12', 'B01', '7', '01', '2031-05-06', 100, %3, %4)");
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral(" 3"), QStringLiteral("NULL"), QStringLiteral("0")));
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral("3"), QStringLiteral("'2030-01-01'"), QStringLiteral("1")));
    Pg(logistica, pago.arg(QStringLiteral("PA1"), QStringLiteral("4"), QStringLiteral("NULL"), QStringLiteral("0")));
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

// A card sale reprinted after the loyalty rule and the holder's balance changed:
// its points lines are worked out with the rule in force and the balance now, not
// the figures its own ticket printed. The card is looked up at the sale's site,
// whatever site the opener gives. With the customer database out of reach the
// lines are left out (said once), never replaced by the old figures.
TEST_F(AnulacionPg, LaReimpresionCalculaLosPuntosConLaReglaYElSaldoDeHoy)
{
    Cliente(10, 1, 120, QStringLiteral("00001234"));
    Cliente(11, 2, 900, QStringLiteral("00001234")); // the same number at the other site
    Estado().pnPuntImpo = 10;
    Estado().pnPuntCant = 1;
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 5, 25.00)}, {}, kVentaCash,
                                     QStringLiteral("1234"), QStringLiteral("1"));
    ASSERT_TRUE(caja.ultimoTicket.contains(QStringLiteral(" UD. ACUMULO: 12 PUNTOS\r\n TIENE ACUMULADO: 132 PUNTOS\r\n")))
        << caja.ultimoTicket.toStdString();
    CompletarTrabajosPendientes();
    ASSERT_EQ(Saldo(10, 1), QStringLiteral("132"));

    // Later: one point per 5.00 (loaded as a sales screen loads it when it opens),
    // and the holder's balance is 500.
    Pg(cliente, QStringLiteral("UPDATE Regla_Punto SET nPuntImpo = 5, nPuntCant = 1"));
    ASSERT_TRUE(CargarReglaPunto(false));
    Pg(cliente, QStringLiteral("UPDATE Cliente SET nPuntCant = 500 WHERE cClieCode = 10 AND IdLocal = 1"));

    // The sale's day has its rate (the window looks it up); weekday names in Spanish.
    caja.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2031-05-06', 3.742)"));
    struct Idioma {
        const QLocale antes;
        Idioma() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru)); }
        ~Idioma() { QLocale::setDefault(antes); }
    } idioma;
    for (const QString& sitio : {QStringLiteral("1"), QStringLiteral("2"), QString()}) {
        SCOPED_TRACE(sitio.toStdString());
        prueba::Dialogos().Limpiar();
        frmReimpresion w(sitio);
        ASSERT_TRUE(w.Transaccion().has_value());
        ASSERT_EQ(w.Transaccion()->cOperCode, venta);
        prueba::EsperarComoGolden(w.Texto().chopped(2).replace(VersionPrograma(), QStringLiteral("{VERSION}")),
                                  QStringLiteral("reprint_void/reimpresion_puntos.txt"));
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }

    // The customer database out of reach: no points lines; the cashier is told once.
    DetenerServidores();
    Estado().psCnnCliente = prueba::CadenaServidorCaido();
    Estado().pbClienteEnLinea = false;
    Estado().pbClienteFueraLinea = false;
    const CargaReimpresion c = CargarParaReimprimir(venta, false);
    ASSERT_TRUE(c.transaccion);
    prueba::Dialogos().Limpiar();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const QString texto = TextoReimpresion(DatosReimpresionDe(*c.transaccion, 3.76, QStringLiteral("1")));
        EXPECT_FALSE(texto.contains(QStringLiteral("PUNTOS"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral(" ITEM") + QString(29, u' ') + QStringLiteral("5.00\r\n\r\n         (")))
            << texto.toStdString();
    }
    EXPECT_EQ(prueba::Dialogos().Textos(), QStringList{kMensajeSinBDCliente});
}

} // namespace
