// What is still in use is never cleaned away: the purge keeps the advance
// payments an open liquidation settled (its sale's void gives them back) and the
// card row a parallel operation still to be sent takes its site from; "Reprocesar
// Artículos" and the warehouse change with the back office down leave the
// products as they were.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracion.h"
#include "core/ini.h"
#include "maintenance/depuracion.h"
#include "maintenance/parametros.h"
#include "sales/full/liquidacion_full.h"
#include "sync/caja_prueba.h"

using namespace teskpos;

namespace {

class Limpieza : public prueba::CajaSincro {
protected:
    ResultadoRegistroFull Registrar(VentaFull& v) { return RegistrarOperacionFull(v, nullptr); }

    // An advance payment (PADE or PADV) of card 1 at site 2, in cash or by card.
    qint64 Pago(int tipo, const QString& soles, bool bTarjeta)
    {
        VentaFull v = prueba::OperacionFull(tipo);
        v.txtPagoAdelantado = soles;
        v.txtPADEDolares = QStringLiteral("0.00");
        v.txtGlosa = QStringLiteral("CUMPLEAÑOS");
        v.txtTarjeta = QStringLiteral("1");
        v.txtLocal = QStringLiteral("2");
        if (bTarjeta)
            PagoConTarjetas(v, {{0, soles}});
        const ResultadoRegistroFull r = Registrar(v);
        EXPECT_TRUE(r.bGrabada) << Mensajes().join(QLatin1Char('|')).toStdString();
        return r.nOperCode;
    }
    static bool DepurarHoy(bool bProductos = false)
    {
        return DepurarTablas({QDate::currentDate(), QDate::currentDate(), false, bProductos}).has_value();
    }
    QString Estados(qint64 a, qint64 b) const
    {
        return Valor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado || ':' || cOperCodeRela, ' ') FROM"
                                    " (SELECT * FROM OperacionParalela WHERE cOperCode IN (%1, %2) ORDER BY cOperCode)")
                         .arg(a)
                         .arg(b));
    }
    static bool Local(const QString& sql)
    {
        QSqlQuery q(CnnLocal().Bd());
        return q.exec(sql);
    }
    QString Productos() const
    {
        return Valor(QStringLiteral("SELECT group_concat(cAlmaCode || ':' || cProdCode, ' ') FROM"
                                    " (SELECT * FROM Producto ORDER BY cAlmaCode, cProdCode)"));
    }
};

// Yesterday's PADE and PADV, sent and closed, settled by today's open
// liquidation: the purge keeps them, and voiding the liquidation's sale gives
// them back as live payments.
TEST_F(Limpieza, LaLiquidacionAbiertaConservaLosPagosQueLiquida)
{
    const qint64 pade = Pago(kTipoPADE, QStringLiteral("100.00"), false);
    const qint64 padv = Pago(kTipoPADV, QStringLiteral("80.00"), true);
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    ASSERT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1' AND cOperCode IN (%1, %2)")
                        .arg(pade)
                        .arg(padv)),
              QStringLiteral("2"));

    VentaFull liq = prueba::OperacionFull(kTipoLIQPAD);
    for (qint64 codigo : {pade, padv}) {
        liq.txtTXL[0] = QString::number(codigo);
        ASSERT_EQ(AgregarLiquidacion(liq, 0), ResultadoAgregarLiq::Hecho);
    }
    const ResultadoRegistroFull rl = Registrar(liq);
    ASSERT_TRUE(rl.bGrabada) << Mensajes().join(QLatin1Char('|')).toStdString();
    VentaFull venta = prueba::OperacionFull(kTipoEfectivo);
    prueba::LineaFull(venta, 13, QStringLiteral("GASEOSA"), 2, 3.75);
    CalculaTotales(venta);
    venta.bLiquidaNC = true;
    venta.txtLiq = QString::number(rl.nOperCode);
    const ResultadoRegistroFull rv = Registrar(venta);
    ASSERT_TRUE(rv.bGrabada) << Mensajes().join(QLatin1Char('|')).toStdString();
    const QString liquidados = QStringLiteral("%1:2:%3 %2:2:%3").arg(pade).arg(padv).arg(rl.nOperCode);
    ASSERT_EQ(Estados(pade, padv), liquidados);

    ASSERT_TRUE(DepurarHoy());
    EXPECT_EQ(Estados(pade, padv), liquidados);

    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(Anular(rv.nOperCode).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Estados(pade, padv), QStringLiteral("%1:1:0 %2:1:0").arg(pade).arg(padv));
}

// A PADV paid by card at site 2 whose period closed without a synchronisation:
// the purge keeps its card row, and the upload finds its customer by that site.
TEST_F(Limpieza, UnPadvSinEnviarConservaSuFilaDeTarjeta)
{
    const QString baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    {
        QSqlDatabase cliente = prueba::ConectarPg(baseCliente);
        QSqlQuery q(cliente);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo) VALUES"
                                          " (7, 1, 'QUISPE', 'ROSA', 1), (8, 2, 'MAMANI', 'LUIS', 2)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode) VALUES ('00000001', 1, 7),"
                                          " ('00000001', 2, 8)")));
        cliente.close();
    }
    const qint64 padv = Pago(kTipoPADV, QStringLiteral("80.00"), true);
    // The period closes; its synchronisation does not happen (the desk is
    // switched off right after).
    Cierre().Sincronizar = [] { return true; };
    CerrarCaja();
    ASSERT_EQ(Valor(QStringLiteral("SELECT cOperFlagAbierto || ':' || cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = %1")
                        .arg(padv)),
              QStringLiteral("0:0"));

    ASSERT_TRUE(DepurarHoy());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND IdLocal = 2").arg(padv)),
              QStringLiteral("1"));

    Estado().psCnnCliente = prueba::CadenaServidor(baseCliente);
    const ResultadoSincronizacion r = Sincronizar(0);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCodiCLie || ':' || vDescClie || ':' || iTipoCliente FROM OperacionParalela"
                                     " WHERE cCajaCodi = '05' AND cOperCode = %1")
                          .arg(padv)),
              QStringList{QStringLiteral("8:MAMANI LUIS:2")});
}

// A period whose snapshot an earlier run flagged while its PADV had not gone up
// (earlier runs flagged it whatever failed): the period no longer holds the
// PADV's rows back, yet the purge keeps its card row while the PADV is unsent.
TEST_F(Limpieza, UnPadvSinEnviarDeUnPeriodoYaMarcadoConservaSuFilaDeTarjeta)
{
    const qint64 padv = Pago(kTipoPADV, QStringLiteral("80.00"), true);
    Vender({prueba::LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    Cierre().Sincronizar = [] { return true; };
    CerrarCaja();
    ASSERT_EQ(Valor(QStringLiteral("SELECT cOperFlagAbierto || ':' || cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = %1")
                        .arg(padv)),
              QStringLiteral("0:0"));
    ASSERT_TRUE(Local(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 1")));
    ASSERT_TRUE(Local(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1'")));

    ASSERT_TRUE(DepurarHoy());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND IdLocal = 2").arg(padv)),
              QStringLiteral("1"));
    // Without the unsent PADV the same rows go.
    ASSERT_TRUE(Local(QStringLiteral("UPDATE OperacionParalela SET cFlagSincronizacion = '1'")));
    ASSERT_TRUE(DepurarHoy());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1").arg(padv)), QStringLiteral("0"));
}

// With the back office down neither "Reprocesar Artículos" nor a warehouse change
// touches the products (nor anything else); once it answers, the products are
// replaced from its list.
TEST_F(Limpieza, SinServidorLosProductosNoSeTocan)
{
    Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bFlagVenta, bFlagDesc) VALUES"
                      " ('000007', 'ENTRADA ADULTO', 'ENT ADULTO', 1, 0), ('000021', 'PELOTA', 'PELOTA', 1, 0)"));
    Vender({prueba::LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    const QString productos = Productos();
    ASSERT_EQ(productos, QStringLiteral("01:7 01:9 01:13"));
    const QString ventas = Valor(QStringLiteral("SELECT count(*) FROM Operacion"));
    const QString configuracion = LeerPerfil(kSeccionParametros, QStringLiteral("Almacen"), {}, carpeta.RutaConfig());

    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(DepurarHoy(true));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(kMsgReprocesarSinServidor));
    EXPECT_EQ(Productos(), productos);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), ventas);

    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(GrabarAlmacen(QStringLiteral("02")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(kMsgAlmacenSinProductos));
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("01"));
    EXPECT_EQ(LeerPerfil(kSeccionParametros, QStringLiteral("Almacen"), {}, carpeta.RutaConfig()), configuracion);
    EXPECT_EQ(Productos(), productos);

    // The back office answers again.
    Estado().psCnnLogistica = prueba::CadenaServidor(base);
    ASSERT_TRUE(GrabarAlmacen(QStringLiteral("02")));
    EXPECT_EQ(Estado().psAlmacen, QStringLiteral("02"));
    EXPECT_EQ(Productos(), QStringLiteral("01:7 01:9 01:13 02:7 02:21"));
    ASSERT_TRUE(DepurarHoy(true));
    EXPECT_EQ(Productos(), QStringLiteral("02:7 02:21"));
}

} // namespace
