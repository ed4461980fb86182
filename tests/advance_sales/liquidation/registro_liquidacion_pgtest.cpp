// The liquidation of advance documents on the test back office: the tab's lists
// and totals from the document, its live notes and its payments; a liquidation
// with a balance still owed, one with a balance in the customer's favour (its
// question), one exact with cash taken; the rows on both sides and the ticket; a
// second liquidation of the same document refused (this desk, another desk); the
// back office failing its commit, and the mark owed done once; the consumed
// amount of a liquidated document after the history purge.
#include <QProcess>
#include <QTemporaryDir>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "advance_sales/tickets_prueba.h"
#include "core/clsDBAdmin.h"
#include "core/numeracion_documentos.h"
#include "reprint_void/anulacion.h"
#include "support/log_prueba.h"
#include "sync/contexto.h"
#include "sync/depuracion.h"

using namespace teskpos;

namespace {

const QString kFilaLiquidacion = QStringLiteral(
    "SELECT cOperCode, cOperTipo, length(dOperFech) = 19, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles,"
    " nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela,"
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo FROM OperacionParalela WHERE cOperTipo = 24");
const QString kEstados = QStringLiteral(
    "SELECT group_concat(cOperCode || ':' || cEstado, ' ') FROM (SELECT cOperCode, cEstado FROM OperacionParalela"
    " WHERE cOperTipo = 21 ORDER BY cOperCode)");

class LiquidacionPg : public prueba::MesaVentaFutura {
protected:
    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        RegistrarTrabajoLiquidacionVentaFutura();
    }

    // The tab with the document chosen in the picker (its code, series, number
    // and currency), loaded.
    Liquidacion Cargar(qint64 cCodVta, const QString& serie = QStringLiteral("005"),
                       const QString& numero = QStringLiteral("000001"))
    {
        Liquidacion l;
        l.cboTipoDocumento3 = 0;
        l.txtTXL[0] = QString::number(cCodVta);
        l.vSerie = serie;
        l.vNumero = numero;
        l.vMoneda = QStringLiteral("SOLES");
        EXPECT_EQ(CmdAdd_Click(l), CargaLiquidacion::Hecha);
        return l;
    }
    QString Oficina(qint64 cCodVta)
    {
        return pg.Valor(QStringLiteral("SELECT bLiquidado || '|' || coalesce(cCajaLiquidacion, '') || '|' ||"
                                       " coalesce(cOperCodeLiquidacion::text, '') FROM venta01 WHERE cCodVta = %1")
                            .arg(cCodVta));
    }
    ResultadoLiquidacion Liquidar(Liquidacion& l)
    {
        AccesoSupervisor acceso;
        return RegistrarLiquidacion(l, acceso, nullptr);
    }
};

TEST_F(LiquidacionPg, ListasYTotalesDelDocumento)
{
    // A FADE of 200.00 (2 day passes and 10 roller-coaster rides) with two notes of
    // 80.00 and 50.00 and a voided one; a note of another document; payments.
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {10, 10}});
    const qint64 bade = Documento(kIndiceBADE, {{2, 4}});
    ASSERT_TRUE(Nota(fade, {{10, 10}}).bGrabada);
    ASSERT_TRUE(Nota(fade, {{1, 2}}).bGrabada);
    const ResultadoNotaConsumo anulada = Nota(fade, {{13, 1}});
    ASSERT_TRUE(Nota(bade, {{2, 1}}, QStringLiteral("02")).bGrabada);
    const CargaAnulacion c = CargarParaAnular(anulada.nOperCode, true);
    ASSERT_EQ(c.estado, EstadoCarga::Cargada);
    ASSERT_EQ(RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion)),
                                 ContextoActual(QStringLiteral("admin")))
                  .resultado,
              ResultadoAnulacion::Anulada);
    // The FADE and the BADE are both 005-000001: the BADE's payment is not the FADE's,
    // nor is a voided one; a payment in dollars counts at its own rate.
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 100);
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 10, QStringLiteral("E"), 3.75);
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 20, QStringLiteral("N"), 3.742, true);
    PagoACuenta(QStringLiteral("02"), QStringLiteral("005"), QStringLiteral("000001"), 30);

    Liquidacion l = Cargar(fade);
    ASSERT_EQ(l.lvwTX[0].size(), 1u);
    EXPECT_EQ(l.lvwTX[0][0].cOperCode, QString::number(fade));
    EXPECT_EQ(l.lvwTX[0][0].columnas,
              (QStringList{QStringLiteral("FADE"), QStringLiteral("005-000001"), QStringLiteral("00000002"),
                           QStringLiteral("200.00"), QStringLiteral("10/12/2026"), QStringLiteral("S/. 200.00"),
                           QStringLiteral("TORRES VEGA CARLOS")}));
    ASSERT_EQ(l.lvwTX[1].size(), 2u);
    EXPECT_EQ(l.lvwTX[1][0].cOperCode, QStringLiteral("1"));
    EXPECT_EQ(l.lvwTX[1][0].columnas.mid(0, 4), (QStringList{QStringLiteral("N/C"), QStringLiteral("NC5-1"),
                                                             QStringLiteral(""), QStringLiteral("80.00")}));
    EXPECT_EQ(l.lvwTX[1][0].Columna(kLiqRelacion), QString::number(fade));
    EXPECT_EQ(l.lvwTX[1][1].Columna(kLiqTotal), QStringLiteral("50.00"));
    EXPECT_EQ(l.txtTotalPA, QStringLiteral("200.00"));
    EXPECT_EQ(l.txtTotalNC, QStringLiteral("130.00"));
    EXPECT_EQ(l.txtSolesLQ, QStringLiteral("-70.00"));
    EXPECT_EQ(l.txtDolaresLQ, QStringLiteral("-18.71"));
    EXPECT_EQ(l.txtTotalPagos, QStringLiteral("-137.50"));
    EXPECT_EQ(l.txtSaldoFB, QStringLiteral("62.50"));
    EXPECT_TRUE(l.documento && l.documento->NroRuc == QStringLiteral("20601234567"));

    // The same document again: refused, nothing changes.
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(CmdAdd_Click(l), CargaLiquidacion::Repetida);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("El código de transacciòn ya existe.")});
    EXPECT_EQ(l.lvwTX[1].size(), 2u);

    // A payment recorded meanwhile: the reload shows it.
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 62.50);
    EXPECT_EQ(RecargarLiquidacion(l), CargaLiquidacion::Hecha);
    EXPECT_EQ(l.lvwTX[1].size(), 2u);
    EXPECT_EQ(l.txtTotalPagos, QStringLiteral("-200.00"));
    EXPECT_EQ(l.txtSaldoFB, QStringLiteral("0.00"));

    // A code without a document loads nothing; an empty box says so.
    Liquidacion otra;
    otra.txtTXL[0] = QStringLiteral("999");
    EXPECT_EQ(CmdAdd_Click(otra), CargaLiquidacion::Hecha);
    EXPECT_TRUE(otra.lvwTX[0].empty());
    EXPECT_EQ(otra.txtSolesLQ, QStringLiteral("0.00"));
    otra.txtTXL[0] = QStringLiteral("  ");
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(CmdAdd_Click(otra), CargaLiquidacion::FaltaCodigo);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Debe ingresar el código de transacción.")});
}

TEST_F(LiquidacionPg, ConSaldoAFavorDelClienteYSusFilas)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {10, 10}});
    ASSERT_TRUE(Nota(fade, {{10, 10}}).bGrabada);
    ASSERT_TRUE(Nota(fade, {{1, 2}}).bGrabada);
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 150);

    // Still owed: the question, then the warning and the payments tab; nothing recorded.
    Liquidacion l = Cargar(fade);
    ASSERT_EQ(ValidaLiquidacion(l), FocoLiquidacion::Ninguno);
    prueba::Dialogos().ResponderSiNo(true);
    EXPECT_EQ(DecidirGrabacion(l), DecisionLiquidacion::RegistrarPago);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("0"));

    // Paid in full: Yes records it.
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 50);
    ASSERT_EQ(RecargarLiquidacion(l), CargaLiquidacion::Hecha);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(DecidirGrabacion(l), DecisionLiquidacion::Registrar);
    const ResultadoLiquidacion r = Liquidar(l);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_FALSE(r.bOficinaPendiente);
    EXPECT_EQ(r.nOperCode, 5); // after the two notes and the two payments
    EXPECT_EQ(r.sSerie, QStringLiteral("LQ5"));
    EXPECT_EQ(r.nNumero, 1);

    // The desk: the LIQPAD (what its notes' lines come to, the 70.00 left to the
    // customer as change), liquidated and tied to the document; its notes liquidated;
    // the change handed back in its money row (no cash taken, the change as a
    // negative price, the sales' next code, the LIQPAD's code and number); the
    // counter; nothing owed.
    EXPECT_EQ(FilasLocales(kFilaLiquidacion),
              QStringList{QStringLiteral("5|24|1|00000002|0|130|-18.71|0|70||2|05|0|01|cajero01|") + QString::number(fade)
                          + QStringLiteral("|0|0|LQ5|1|14")});
    EXPECT_EQ(Local(kEstados), QStringLiteral("1:2 2:2"));
    EXPECT_EQ(FilasLocales(QStringLiteral(
                  "SELECT cOperCode, cProdCode, nProdCant, nProdPrecUnit, nMontoDolares, cOperTipo, nMontoSoles,"
                  " nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, cOperCodeAnula FROM Operacion")),
              QStringList{QStringLiteral("1|0|1|-70|0|1|0|0|LQ5|1|14|5")});
    EXPECT_EQ(Local(QStringLiteral("SELECT cSerieDoc || '-' || nDocCodigo || '-' || cOperCode FROM Config_Documento"
                                   " WHERE cTipoDoc = '14'")),
              QStringLiteral("LQ5-1-5"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
    // The back office: the document liquidated by this desk's LIQPAD.
    EXPECT_EQ(Oficina(fade), QStringLiteral("1|05|5"));

    // The ticket, on printer 2 (the factura's blanks and RUC, printer 1's serial).
    const QStringList trabajos = Trabajos2();
    ASSERT_EQ(trabajos.size(), 5u); // two notes, two payments and the LIQPAD
    EXPECT_EQ(salida.Leer(QStringLiteral("spool2/") + trabajos.last()),
              prueba::kInicioTrabajo + BytesImpresora(r.sTicket) + "\r\n" + prueba::kFinTrabajo);
    for (const QString& linea :
         {QStringLiteral(" TK NRO: LQ5-000001 NS:FFCF123456"), QStringLiteral(" RUC Cliente: 20601234567"),
          QStringLiteral("TX1"), QStringLiteral("M. RUSA            10   8.00     80.00"), QStringLiteral("TX2"),
          QStringLiteral("ENT ADULTO          2  25.00     50.00"), QStringLiteral(" SUB/TOTL-N/C                   130.00"),
          QStringLiteral(" FADE/BADE                      200.00"), QStringLiteral(" TOT-PADE                      -200.00"),
          QStringLiteral(" TOT-PAGAR                        0.00"), QStringLiteral(" VUELTO(S/)                      70.00"),
          QStringLiteral(" ITEM                            12.00"), QStringLiteral("         Correlativo: 000005")})
        EXPECT_TRUE(r.sTicket.split(QStringLiteral("\r\n")).contains(linea)) << linea.toStdString();

    // The tab is emptied.
    EXPECT_TRUE(l.lvwTX[0].empty() && l.lvwTX[1].empty());
    EXPECT_TRUE(l.txtTXL[0].isEmpty() && l.txtTotalPA.isEmpty() && l.txtSaldoFB.isEmpty());

    // A second liquidation of the same document, from the tab loaded again: refused.
    Liquidacion otra = Cargar(fade);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(Liquidar(otra).bGrabada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("El documento FADE 005-000001 ya fue liquidado.")});
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '14'")), QStringLiteral("1"));
}

TEST_F(LiquidacionPg, ExactaConEfectivoYUnProductoEnDosTeclas)
{
    // The hot dog on a second hot key: its note line counts once all the same.
    carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = 17 WHERE cTeclCode = 18"));
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    ASSERT_TRUE(Nota(fade, {{17, 3}}).bGrabada);
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 100);

    Liquidacion l = Cargar(fade);
    EXPECT_EQ(l.txtSolesLQ, QStringLiteral("0.00"));
    ASSERT_EQ(DecidirGrabacion(l), DecisionLiquidacion::Registrar);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()); // no question
    l.txtEfectivoSolesLQ = QStringLiteral("42.50");
    const ResultadoLiquidacion r = Liquidar(l);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(r.nMonto, 142.5);
    EXPECT_EQ(Local(QStringLiteral("SELECT nMontoSoles || '|' || nVueltoSoles || '|' || nEfectivoSoles FROM"
                                   " OperacionParalela WHERE cOperTipo = 24")),
              QStringLiteral("142.5|0.0|42.5"));
    // The cash taken: one money row, its code the sales' next one (not the LIQPAD's
    // 4), tied to the LIQPAD by its code and its number, with the document's site.
    EXPECT_EQ(FilasLocales(QStringLiteral(
                  "SELECT cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit, nMontoDolares, cOperTipo,"
                  " cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, cOperCodeAnula,"
                  " IdLocal FROM Operacion")),
              QStringList{QStringLiteral("1|cajero01|00000002|0|1|0|0|1|05|01|42.5|0|LQ5|1|14|4|1")});
    EXPECT_EQ(r.sTicket.count(QStringLiteral("HOT DOG")), 1);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n EFECTIVO(S/)                    42.50\r\n")));
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("VUELTO")));
    // The cash frame is back to "0.00" for the next liquidation.
    EXPECT_EQ(l.txtEfectivoSolesLQ, QStringLiteral("0.00"));
}

TEST_F(LiquidacionPg, OtraCajaLoLiquidoPrimero)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    Liquidacion l = Cargar(fade);

    // Another desk (a program folder of its own, with the same note) liquidates the
    // document meanwhile.
    QTemporaryDir otraCaja;
    ASSERT_TRUE(prueba::CrearBaseLocal(otraCaja.filePath(QStringLiteral("TeskPos.db")),
                                       {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                        prueba::Repo(QStringLiteral("db/local/seed.sql")),
                                        prueba::Repo(QStringLiteral("db/demo/local_demo.sql"))}));
    QDir(otraCaja.path()).mkpath(QStringLiteral("spool2"));
    QProcess p;
    p.start(QStringLiteral(TESKPOS_CORTE_VENTA_FUTURA), {otraCaja.path(), prueba::CadenaServidor(pg.nombre),
                                                          QStringLiteral("liquidacion"), QString::number(fade), QString()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(Oficina(fade), QStringLiteral("1|05|1"));

    // The refusal is read inside the back office's transaction, the document locked:
    // it is shown once that has ended, and a third desk takes the lock at once then.
    prueba::Dialogos().Limpiar();
    QSqlDatabase tercera = prueba::ConectarPg(pg.nombre);
    QStringList bloqueos;
    prueba::Dialogos().AlMostrar([&](const prueba::DialogoRegistrado&) {
        bloqueos << prueba::BloqueoDeOtraCaja(
            tercera, QStringLiteral("SELECT cCodVta FROM venta01 WHERE cCodVta = %1 FOR UPDATE NOWAIT").arg(fade));
    });
    EXPECT_FALSE(Liquidar(l).bGrabada);
    EXPECT_EQ(bloqueos, QStringList{QString()});
    tercera.close();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("El documento FADE 005-000001 ya fue liquidado.")});
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("0"));
    EXPECT_EQ(Local(kEstados), QStringLiteral("1:1"));
    EXPECT_EQ(l.lvwTX[1].size(), 1u); // the tab keeps its document
}

TEST_F(LiquidacionPg, UnaNotaAnuladaDespuesDeCargarPideVolverACargar)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    const ResultadoNotaConsumo b = Nota(fade, {{17, 3}});
    Liquidacion l = Cargar(fade);
    const CargaAnulacion c = CargarParaAnular(b.nOperCode, true);
    ASSERT_EQ(RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion)),
                                 ContextoActual(QStringLiteral("admin")))
                  .resultado,
              ResultadoAnulacion::Anulada);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(Liquidar(l).bGrabada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeLiquidacionCambio});
    // The voided note stays voided (3 is the void's own row).
    EXPECT_EQ(Local(kEstados), QStringLiteral("1:1 2:0 3:0"));
    EXPECT_EQ(Oficina(fade), QStringLiteral("0||"));
}

TEST_F(LiquidacionPg, LaMarcaDeLaCentralQuedaPendienteYSeHaceUnaVez)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    ASSERT_TRUE(Nota(fade, {{17, 3}}).bGrabada);
    // The back office refuses to commit the mark (checked at its commit).
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la marca'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER UPDATE ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION falla()"));
    Liquidacion l = Cargar(fade);
    const int tickets = static_cast<int>(Trabajos2().size());
    prueba::Dialogos().Limpiar();
    const ResultadoLiquidacion r = Liquidar(l);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_TRUE(r.bOficinaPendiente);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeLiquidacionPendiente(QStringLiteral("LQ5"), 1)});
    // Recorded at the desk with the mark owed; its ticket not printed, owed.
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("1"));
    EXPECT_EQ(Local(kEstados), QStringLiteral("1:2 2:2"));
    EXPECT_EQ(Local(QStringLiteral("SELECT cTipo || '|' || cClave FROM TrabajoPendiente")),
              QStringLiteral("LiquidacionVentaFutura|05-3"));
    EXPECT_EQ(static_cast<int>(Trabajos2().size()), tickets);
    EXPECT_EQ(TicketsPendientes().size(), 1);
    EXPECT_EQ(Oficina(fade), QStringLiteral("0||"));

    // Meanwhile the desk's two notes went up live (uploaded before the
    // liquidation), beside another desk's note on the same document.
    pg.Ejecutar(QStringLiteral(
        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nMontoSoles, cEstado, cOperCodeRela,"
        " cDocTipo) VALUES ('05', 1, 21, now(), 51.00, '1', %1, '11'), ('05', 2, 21, now(), 22.50, '1', %1, '11'),"
        " ('07', 4, 21, now(), 8.50, '1', %1, '11')")
                    .arg(fade));
    // The back office takes it again: the work owed writes the mark, once, and
    // settles this desk's notes of the document there with it.
    pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON venta01"));
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(Oficina(fade), QStringLiteral("1|05|3"));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT string_agg(cCajaCodi || ':' || cOperCode || ':' || cEstado, ' '"
                                      " ORDER BY cCajaCodi, cOperCode) FROM OperacionParalela WHERE cOperCodeRela = %1")
                           .arg(fade)),
              QStringLiteral("05:1:2 05:2:2 07:4:1"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    // Done again (a stop between the back office's commit and the row's delete):
    // nothing changes.
    const TrabajoPendiente t{kTrabajoLiquidacionVentaFutura, QStringLiteral("05-3"),
                             QJsonObject{{QStringLiteral("cCodVta"), fade},
                                         {QStringLiteral("cCaja"), QStringLiteral("05")},
                                         {QStringLiteral("cOperCode"), 3},
                                         {QStringLiteral("documento"), QStringLiteral("FADE 005-000001")}},
                             {}, 0, {}};
    EXPECT_EQ(EjecutarLiquidacionVentaFutura(t).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(Oficina(fade), QStringLiteral("1|05|3"));
    // A mark owed by another desk's LIQPAD of the same document can never be
    // written: that work ends, with what stands to tell, and the mark stays.
    TrabajoPendiente otro = t;
    otro.datos[QStringLiteral("cCaja")] = QStringLiteral("07");
    const EjecucionTrabajo e = EjecutarLiquidacionVentaFutura(otro);
    EXPECT_EQ(e.resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(e.aviso, QStringLiteral("La liquidación LQ5-000001 de la caja 07 (operación 3) quedó grabada, pero la"
                                      " central no la registró: el documento FADE 005-000001 ya fue liquidado por la"
                                      " liquidación de la caja 05 (operación 3). Un supervisor debe revisar ambas"
                                      " liquidaciones."));
    EXPECT_EQ(Oficina(fade), QStringLiteral("1|05|3"));
    EXPECT_TRUE(prueba::Dialogos().Registro().size() == 1);
}

// A mark owed that can never be written: the LIQPAD of this desk (05) was recorded
// while the back office refused its mark, and meanwhile another desk (07, a
// process with a database of its own) liquidated the same document, or the
// document was voided. The work owed ends instead of failing at every run, the
// supervisor is told what stands, and the ticket it held back prints, once.
TEST_F(LiquidacionPg, UnaMarcaQueNuncaSePodraEscribirTerminaYSuTicketSale)
{
    prueba::RegistrarTicketsVentaFutura();
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la marca'; END $$"));
    const struct {
        const char* nombre;
        std::function<void(qint64 fade)> entretanto;
        QString oficina; // the document's mark on the back office afterwards
        QString aviso;
    } casos[] = {
        {"another desk liquidated it",
         [this](qint64 fade) {
             QTemporaryDir otraCaja;
             ASSERT_TRUE(prueba::CrearBaseLocal(otraCaja.filePath(QStringLiteral("TeskPos.db")),
                                                {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                                 prueba::Repo(QStringLiteral("db/local/seed.sql")),
                                                 prueba::Repo(QStringLiteral("db/demo/local_demo.sql"))}));
             QDir(otraCaja.path()).mkpath(QStringLiteral("spool2"));
             QProcess p;
             p.start(QStringLiteral(TESKPOS_CORTE_VENTA_FUTURA),
                     {otraCaja.path(), prueba::CadenaServidor(pg.nombre), QStringLiteral("liquidacion"),
                      QString::number(fade), QString(), QStringLiteral("07")});
             ASSERT_TRUE(p.waitForFinished(60000));
             ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
         },
         QStringLiteral("1|07|1"),
         QStringLiteral("La liquidación LQ5-000001 de la caja 05 (operación 3) quedó grabada, pero la central no la"
                        " registró: el documento FADE 005-000001 ya fue liquidado por la liquidación de la caja 07"
                        " (operación 1). Un supervisor debe revisar ambas liquidaciones.")},
        {"voided on the back office",
         [this](qint64 fade) {
             pg.Ejecutar(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE cCodVta = %1").arg(fade));
         },
         QStringLiteral("0||"),
         QStringLiteral("La liquidación LQ5-000002 de la caja 05 (operación 6) quedó grabada, pero la central no la"
                        " registró: el documento FADE 005-000002 está anulado. Un supervisor debe revisar la"
                        " liquidación.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
        ASSERT_TRUE(Nota(fade, {{17, 3}}).bGrabada);
        Liquidacion l =
            Cargar(fade, QStringLiteral("005"), pg.Valor(QStringLiteral("SELECT NroDoc FROM venta01 WHERE cCodVta = %1").arg(fade)));
        pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER UPDATE ON venta01 DEFERRABLE INITIALLY"
                                   " DEFERRED FOR EACH ROW EXECUTE FUNCTION falla()"));
        const ResultadoLiquidacion r = Liquidar(l);
        pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON venta01"));
        ASSERT_TRUE(r.bGrabada && r.bOficinaPendiente);
        const QStringList antes = Trabajos2();
        c.entretanto(fade);

        prueba::Dialogos().Limpiar();
        const ResumenTrabajos hechos = CompletarTrabajosPendientes();
        EXPECT_EQ(hechos.hechos, 1);
        EXPECT_EQ(hechos.pendientes, 0);
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
        EXPECT_EQ(Oficina(fade), c.oficina);
        QStringList impresos = Trabajos2();
        for (const QString& t : antes)
            impresos.removeOne(t);
        ASSERT_EQ(impresos.size(), 1);
        EXPECT_TRUE(salida.Leer(QStringLiteral("spool2/") + impresos[0]).contains(BytesImpresora(r.sTicket)));
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << "a work owed shows nothing itself";
        EXPECT_EQ(AvisosTrabajos(), QStringList{c.aviso});
        EXPECT_EQ(MostrarAvisosTrabajos(), QStringList{c.aviso});
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeAvisosTrabajos + QStringLiteral("\n- ") + c.aviso});

        // Nothing more: no work, no notice, no second ticket at the next start.
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_TRUE(MostrarAvisosTrabajos().isEmpty());
        EXPECT_EQ(Trabajos2().size(), antes.size() + 1);
        EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    }
}

// A document this desk liquidated while the back office has not received the mark
// counts as liquidated here: not offered by the pickers, and a second LIQPAD, a
// note, a payment or its void refused; once the mark is written, still so.
TEST_F(LiquidacionPg, UnDocumentoLiquidadoEnEstaCajaNoSeOfreceNiSeAceptaOtraVez)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    pg.Ejecutar(QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'la central rechaza la marca'; END $$"));
    pg.Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER UPDATE ON venta01 DEFERRABLE INITIALLY DEFERRED"
                               " FOR EACH ROW EXECUTE FUNCTION falla()"));
    Liquidacion l = Cargar(fade);
    ASSERT_TRUE(Liquidar(l).bOficinaPendiente);
    ASSERT_EQ(Oficina(fade), QStringLiteral("0||"));
    const NotaConsumo nota = [&] {
        NotaConsumo n = NotaSobre(fade); // the back office's list still has it
        prueba::LineasNota(n, {{17, 1}});
        return n;
    }();

    for (const bool bMarcaEscrita : {false, true}) {
        SCOPED_TRACE(bMarcaEscrita ? "the mark written" : "the mark owed");
        for (const Pendientes tipo : {Pendientes::Liquidacion, Pendientes::NotaConsumo}) {
            const std::optional<ListaPendientes> lista = LeerPendientes(tipo, QStringLiteral("01"));
            ASSERT_TRUE(lista.has_value());
            for (int i = 0; i < static_cast<int>(lista->filas.size()); ++i)
                EXPECT_NE(TextoPendiente(*lista, i, 0), QString::number(fade)) << "offered again";
        }
        // A second liquidation (the whole document as change).
        Liquidacion otra = Cargar(fade);
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(Liquidar(otra).bGrabada);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("El documento FADE 005-000001 ya fue liquidado.")});
        // A note on it, from a tab loaded before.
        NotaConsumo n = nota;
        AccesoSupervisor acceso;
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(RegistrarNotaConsumo(n, acceso, nullptr).bGrabada);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeDocumentoNCLiquidado(QStringLiteral("FADE 005-000001"))});
        // A payment on it.
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(RegistrarPagoCuenta(prueba::EntradaDe(QStringLiteral("01"), QStringLiteral("005"),
                                                           QStringLiteral("000001"), kFormaEfectivo, kMonedaSoles,
                                                           QStringLiteral("10.00")),
                                         AccesoSupervisor{})
                         .bGrabado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeDocumentoLiquidadoPago});
        // Its void.
        const CargaCtaCte carga = CargarDocumentoCtaCte(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1"));
        ASSERT_TRUE(carga.documento.has_value());
        EXPECT_EQ(ValidaAnulacionCtaCte(*carga.documento), RevisionCtaCte::Liquidado);
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 24")), QStringLiteral("1"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperTipo IN (21, 22)")),
                  QStringLiteral("1"));

        pg.Ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS falla ON venta01"));
        ASSERT_EQ(CompletarTrabajosPendientes().pendientes, 0);
        ASSERT_EQ(Oficina(fade), QStringLiteral("1|05|2"));
    }
    // The desk's liquidation is of that document only: a note on another is taken.
    const qint64 otro = Documento(kIndiceFADE, {{4, 2}});
    EXPECT_TRUE(Nota(otro, {{4, 1}}).bGrabada);
}

// An advance document another desk liquidated (without notes of this desk) is
// refused by the void, checked again inside the void itself.
TEST_F(LiquidacionPg, LaAnulacionRechazaUnDocumentoLiquidado)
{
    const qint64 fade = Documento(kIndiceFADE, {{17, 2}});
    QTemporaryDir otraCaja;
    ASSERT_TRUE(prueba::CrearBaseLocal(otraCaja.filePath(QStringLiteral("TeskPos.db")),
                                       {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                        prueba::Repo(QStringLiteral("db/local/seed.sql")),
                                        prueba::Repo(QStringLiteral("db/demo/local_demo.sql"))}));
    QDir(otraCaja.path()).mkpath(QStringLiteral("spool2"));
    const CargaCtaCte carga = CargarDocumentoCtaCte(kAnulaFADE, QStringLiteral("005"), QStringLiteral("1"));
    ASSERT_TRUE(carga.documento.has_value());
    ASSERT_EQ(ValidaAnulacionCtaCte(*carga.documento), RevisionCtaCte::Correcta);

    QProcess p;
    p.start(QStringLiteral(TESKPOS_CORTE_VENTA_FUTURA), {otraCaja.path(), prueba::CadenaServidor(pg.nombre),
                                                          QStringLiteral("liquidacion"), QString::number(fade), QString()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_EQ(Oficina(fade).left(1), QStringLiteral("1"));

    EXPECT_EQ(ValidaAnulacionCtaCte(*carga.documento), RevisionCtaCte::Liquidado);
    EXPECT_EQ(MensajeRevisionCtaCte(RevisionCtaCte::Liquidado), kMensajeLiquidadoCtaCte);
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(AnularDocumentoCtaCte(*carga.documento, ContextoActual(QStringLiteral("supervisora"))).bAnulado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeLiquidadoCtaCte});
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01 WHERE FechaAnulacion IS NOT NULL")), QStringLiteral("0"));
}

TEST_F(LiquidacionPg, LoConsumidoCuentaLasNotasQueLaDepuracionMovio)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_TRUE(Nota(fade, {{4, 2}}).bGrabada);
    ASSERT_TRUE(Nota(fade, {{17, 2}}).bGrabada);
    Liquidacion l = Cargar(fade);
    ASSERT_TRUE(Liquidar(l).bGrabada);
    ASSERT_EQ(ObtenerMontoConsumido(fade), std::optional<double>(135.0));

    // Days later: the closing closed the period and the synchronisation sent its
    // rows; the rows are three weeks old and the desk has worked eight days since.
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperFlagAbierto = 0, cFlagSincronizacion = '1',"
                                    " dOperFech = '2026-11-19 10:00:00'"));
    for (int d = 1; d <= 8; ++d)
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cDocTipo,"
                                        " cOperFlagAbierto) VALUES (%1, 20, '2026-12-%2 11:00:00', '1', '10', 1)")
                             .arg(100 + d)
                             .arg(d, 2, 10, QLatin1Char('0')));
    clsConexion sinServidor;
    sincro::Contexto ctx{sinServidor, CnnLocal(), QStringLiteral("05"), QStringLiteral("01"), {}, {}, nullptr, {}, {}};
    sincro::DepurarHistoricos(ctx, QDate(2026, 12, 10));
    ASSERT_EQ(Local(QStringLiteral("SELECT count(*) FROM OPERACIONPARALELA_HISTORICO WHERE cDocTipo = '11'")),
              QStringLiteral("2"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cDocTipo = '11'")), QStringLiteral("0"));
    EXPECT_EQ(ObtenerMontoConsumido(fade), std::optional<double>(135.0));
}

} // namespace

namespace {

// A counter set back (the desk's database restored from an older copy) is raised
// past the desk's own documents of its kind without a word to the cashier (no
// other desk holds those numbers): no message, no conflict file, a line in the
// day's log; a counter ahead of them keeps its number. For notes and LIQPADs alike.
TEST_F(LiquidacionPg, ElNumeroSoloSube)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    ASSERT_EQ(Nota(fade, {{17, 1}}).nNumero, 1);
    ASSERT_EQ(Nota(fade, {{17, 1}}).nNumero, 2);
    const auto conflictos = [this] {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("Error_*.log")}, QDir::Files);
    };

    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 1 WHERE cTipoDoc = '11'"));
    prueba::Dialogos().Limpiar();
    ResultadoNotaConsumo n = Nota(fade, {{17, 1}});
    ASSERT_TRUE(n.bGrabada);
    EXPECT_EQ(n.nNumero, 3);
    EXPECT_TRUE(n.bNumeroCorregido);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(conflictos().isEmpty()) << conflictos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(LogCorreccionNumero(kDocNC, QStringLiteral("NC5"), 2, 3)));
    EXPECT_TRUE(n.sTicket.contains(QStringLiteral("NC5-000003")));

    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 9 WHERE cTipoDoc = '11'"));
    prueba::Dialogos().Limpiar();
    n = Nota(fade, {{17, 1}});
    EXPECT_EQ(n.nNumero, 10);
    EXPECT_FALSE(n.bNumeroCorregido);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_FALSE(prueba::LogDelDia().contains(LogCorreccionNumero(kDocNC, QStringLiteral("NC5"), 10, 10)));

    // LIQPADs: the first one is LQ5-1; with its counter set back, the second is 2.
    Liquidacion l = Cargar(fade);
    ASSERT_EQ(Liquidar(l).nNumero, 1);
    const qint64 otra = Documento(kIndiceFADE, {{17, 2}});
    ASSERT_TRUE(Nota(otra, {{17, 2}}).bGrabada);
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 0 WHERE cTipoDoc = '14'"));
    l = Cargar(otra, QStringLiteral("005"), QStringLiteral("000002"));
    prueba::Dialogos().Limpiar();
    const ResultadoLiquidacion r = Liquidar(l);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.nNumero, 2);
    EXPECT_TRUE(r.bNumeroCorregido);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(conflictos().isEmpty()) << conflictos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(LogCorreccionNumero(kDocLIQPAD, QStringLiteral("LQ5"), 1, 2)));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("LQ5-000002")));
    EXPECT_EQ(Local(QStringLiteral("SELECT group_concat(cDocCodigo, ' ') FROM OperacionParalela WHERE cDocTipo = '14'")),
              QStringLiteral("1 2"));
}

} // namespace
