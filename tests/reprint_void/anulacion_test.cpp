// Recording a void on the local database (the servers are down here): the mirror
// rows of a sale, the "ANULACION" row of a parallel operation, the marks, the
// release of a liquidation, the refusals, and the printout.
#include <gtest/gtest.h>

#include "core/cola_impresion.h"
#include "core/tickets_pendientes.h"
#include "support/cajon_prueba.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/extorno_puntos.h"
#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"

using namespace teskpos;

namespace {

class Anulacion : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;

    QString Valor(const QString& sql) { return caja.Valor(sql); }
    QString Filas(const QString& sql)
    {
        return Valor(QStringLiteral("SELECT group_concat(fila, ' | ') FROM (") + sql + QStringLiteral(")"));
    }

    // Loads and voids `codigo`, as the window does once the supervisor has said yes.
    AnulacionHecha Anular(qint64 codigo, bool bParalela)
    {
        const CargaAnulacion c = CargarParaAnular(codigo, bParalela);
        EXPECT_EQ(c.estado, EstadoCarga::Cargada);
        if (!c.transaccion)
            return {};
        const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*c.transaccion);
        EXPECT_TRUE(datos.has_value());
        return RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*datos), ContextoActual(QStringLiteral("supervisora")));
    }
};

// A boleta and a factura: one mirror row per product line under a new code, the
// void flag on every row of the sale (its money row included), no mirror of the
// money row; the printout on printer 1 named after the new code.
TEST_F(Anulacion, BoletaYFacturaDejanSusFilasEspejo)
{
    for (const QString& ruc : {QString(), QStringLiteral("20512345678")}) {
        SCOPED_TRACE(ruc.toStdString());
        const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25),
                                          prueba::LineaVendida(14, QStringLiteral("GASEOSA"), 3, 4)},
                                         ruc);
        const int trabajos = caja.Trabajos(1).size();
        prueba::Dialogos().Limpiar();

        const AnulacionHecha h = Anular(venta, false);

        ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
        EXPECT_EQ(h.nCodigoAnulacion, venta + 1);
        EXPECT_EQ(Filas(QStringLiteral("SELECT cProdCode || ',' || cAlmaCode || ',' || nProdCant || ',' || nProdPrecUnit "
                                       "|| ',' || cOperTipo || ',' || cOperFlagAnula || ',' || cOperCodeAnula || ',' || "
                                       "cUserDesc || ',' || cCajaCodi || ',' || cTurnoCodi || ',' || IFNULL(cDocTipo, '-') "
                                       "|| ',' || cOperFlagAbierto AS fila FROM Operacion WHERE cOperCode = %1 "
                                       "ORDER BY cOperID")
                            .arg(venta + 1)),
                  QStringLiteral("1,01,-2.0,25.0,1,1,%1,cajero01,05,02,-,1 | 14,01,-3.0,4.0,1,1,%1,cajero01,05,02,-,1")
                      .arg(venta));
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cOperFlagAnula) FROM Operacion WHERE cOperCode = %1").arg(venta)),
                  QStringLiteral("1,1,1"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND cProdCode = 0").arg(venta + 1)),
                  QStringLiteral("0"));
        // The mirror rows carry the void's date (the computer's clock: no back office).
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND "
                                       "dOperFech >= datetime('now', 'localtime', '-1 minutes')")
                            .arg(venta + 1)),
                  QStringLiteral("2"));

        ASSERT_EQ(caja.Trabajos(1).size(), trabajos + 1);
        EXPECT_TRUE(caja.NombresTrabajos(1).last().endsWith(QStringLiteral("_%1.prn").arg(venta + 1)));
        EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()), h.sConstancia);
        EXPECT_TRUE(h.sConstancia.contains(QStringLiteral("TRANSACCION ANULADA")));
        EXPECT_TRUE(h.sConstancia.contains(QStringLiteral("Supervisor: supervisor")));
        EXPECT_TRUE(h.sConstancia.endsWith(QStringLiteral("Correlativo: ") + Valor(QStringLiteral(
                                                                                        "SELECT substr('000000' || idct, -6) FROM _Tmp1 WHERE prn = 1"))));
        EXPECT_TRUE(TicketsPendientes().isEmpty());
        // The back office is down: the payment mark says so once, after the rest.
        EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        EXPECT_TRUE(prueba::Dialogos().Mensajes().value(0).startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")));
    }
}

// A line of 200 x 60.00: the void's printout shows it as the reprint of the same
// sale does, every figure whole, within the printer's 39 columns.
TEST_F(Anulacion, UnaLineaDeCincoCifrasCabeEnLaConstancia)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(4, QStringLiteral("PASE LIBRE"), 200, 60.00)});
    const CargaReimpresion r = CargarParaReimprimir(venta, false);
    ASSERT_TRUE(r.transaccion);
    const QStringList reimpresion = TextoReimpresion(DatosReimpresionDe(*r.transaccion, 3.76)).split(QStringLiteral("\r\n"));
    const QString linea = QStringLiteral("PASE LIBRE         200  60.00 12,000.00");
    ASSERT_TRUE(reimpresion.contains(linea)) << reimpresion.join(u'|').toStdString();

    const AnulacionHecha h = Anular(venta, false);
    ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
    const QStringList constancia = prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(constancia.contains(linea)) << constancia.join(u'|').toStdString();
    EXPECT_TRUE(constancia.contains(QStringLiteral("CASH/TL") + QString(21, QLatin1Char(' ')) + QStringLiteral("*12,000.00")));
    for (const QString& l : constancia)
        EXPECT_LE(l.size(), 39) << l.toStdString();
}

// A second void of the same sale is refused with its message and writes nothing;
// the sale no longer loads.
TEST_F(Anulacion, UnaSegundaAnulacionSeRechaza)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    const CargaAnulacion c = CargarParaAnular(venta, false);
    ASSERT_TRUE(c.transaccion);
    const PartesVistaAnulacion partes = ArmarVistaAnulacion(*DatosVistaDeTransaccion(*c.transaccion));
    ASSERT_EQ(RegistrarAnulacion(*c.transaccion, partes, ContextoActual(QStringLiteral("x"))).resultado,
              ResultadoAnulacion::Anulada);
    const QString filas = Valor(QStringLiteral("SELECT count(*) FROM Operacion"));
    const int trabajos = caja.Trabajos(1).size();
    prueba::Dialogos().Limpiar();

    const AnulacionHecha otra = RegistrarAnulacion(*c.transaccion, partes, ContextoActual(QStringLiteral("x")));

    EXPECT_EQ(otra.resultado, ResultadoAnulacion::Detenida);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeYaAnulada});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), filas);
    EXPECT_EQ(caja.Trabajos(1).size(), trabajos);
    EXPECT_EQ(CargarParaAnular(venta, false).estado, EstadoCarga::Anulacion);
    EXPECT_EQ(CargarParaAnular(venta + 1, false).estado, EstadoCarga::Anulacion); // the mirror of the void
}

// Each kind of parallel operation: its "ANULACION" row, its own state '0' with the
// void's code, its money rows gone; its product lines stay; the printout on
// printer 2. A second void is refused.
TEST_F(Anulacion, OperacionesParalelas)
{
    struct Caso {
        int tipo;
        const char* doc;
        const char* serie;
        bool bDinero; // with a money row of its own
    };
    const std::vector<Caso> casos{{20, "10", "OC1", true}, {21, "11", "NC1", false}, {22, "12", "PA1", true}, {23, "13", "PV1", false}};
    qint64 codigo = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        prueba::DeskAnulacion::Paralela p;
        p.codigo = codigo += 10;
        p.tipo = c.tipo;
        p.docTipo = QString::fromLatin1(c.doc);
        p.serie = QString::fromLatin1(c.serie);
        p.numero = 7;
        p.soles = 50;
        caja.GrabarParalela(p);
        if (c.tipo <= 21)
            caja.LineaParalela(p.codigo, 1, 2, 25);
        if (c.bDinero)
            caja.DineroDe(p, 50);
        const int trabajos = caja.Trabajos(2).size();

        const AnulacionHecha h = Anular(p.codigo, true);

        ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
        const qint64 nuevo = h.nCodigoAnulacion;
        EXPECT_EQ(nuevo, Valor(QStringLiteral("SELECT MAX(cOperCode) FROM OperacionParalela")).toLongLong());
        EXPECT_EQ(Valor(QStringLiteral("SELECT cOperTipo || ',' || sGlosa || ',' || cEstado || ',' || cCajaCodi || ',' || "
                                       "cTurnoCodi || ',' || cUserDesc || ',' || IFNULL(cDocTipo, '-') || ',' || "
                                       "cOperCodeAnul || ',' || cOperFlagAbierto FROM OperacionParalela WHERE cOperCode = %1")
                            .arg(nuevo)),
                  QStringLiteral("%1,ANULACION,0,05,02,cajero01,-,0,1").arg(c.tipo));
        EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado || ',' || cOperCodeAnul FROM OperacionParalela WHERE cOperCode = %1")
                            .arg(p.codigo)),
                  QStringLiteral("0,%1").arg(nuevo));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1").arg(p.codigo)),
                  QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto WHERE cOperCode = %1").arg(p.codigo)),
                  c.tipo <= 21 ? QStringLiteral("1") : QStringLiteral("0"));
        ASSERT_EQ(caja.Trabajos(2).size(), trabajos + 1);
        EXPECT_TRUE(caja.NombresTrabajos(2).last().endsWith(QStringLiteral("_textfile.prn")));
        EXPECT_TRUE(caja.Trabajos(2).last().contains(QStringLiteral("Documento:%1-0000007").arg(QString::fromLatin1(c.serie))));
        EXPECT_EQ(CargarParaAnular(p.codigo, true).estado, EstadoCarga::NoExiste);
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("4"));
}

// A sale and a parallel operation that carry the same code (two sequences): the
// void of one never marks or deletes the rows of the other.
TEST_F(Anulacion, UnaVentaYUnaOperacionParalelaDelMismoCodigo)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    prueba::DeskAnulacion::Paralela p;
    p.codigo = venta;
    caja.GrabarParalela(p);
    caja.LineaParalela(p.codigo, 2, 1, 15);
    caja.DineroParalela(p.codigo, QStringLiteral("10"), 15);
    const QString kParalela = QStringLiteral("SELECT group_concat(cOperFlagAnula || cDocTipo) FROM Operacion WHERE cOperCode = %1 "
                                             "AND cDocTipo = '10'")
                                  .arg(venta);
    const QString kVenta = QStringLiteral("SELECT group_concat(cOperFlagAnula || cDocTipo) FROM Operacion WHERE cOperCode = %1 "
                                          "AND cDocTipo = '02'")
                               .arg(venta);

    // The sale loads its own rows only.
    const CargaAnulacion c = CargarParaAnular(venta, false);
    ASSERT_TRUE(c.transaccion);
    EXPECT_EQ(c.transaccion->aLineas.size(), 1u);
    EXPECT_EQ(c.transaccion->documento.cDocTipo, QStringLiteral("02"));

    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Valor(kVenta), QStringLiteral("102,102"));
    EXPECT_EQ(Valor(kParalela), QStringLiteral("010")); // the parallel operation's money row untouched
    EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = %1").arg(venta)),
              QStringLiteral("1"));

    ASSERT_EQ(Anular(venta, true).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Valor(kParalela), QString()); // its money row removed...
    EXPECT_EQ(Valor(kVenta), QStringLiteral("102,102")); // ...and the sale's rows are still there
}

// A liquidation of the advance-sale window keeps its money row (the cash taken and
// the change handed back) under the sales' next code, with its LIQPAD's document.
// An O/C or the LIQPAD a sale completes may carry that same code in the parallel
// sequence: its void removes its own money rows only, and the drawer keeps the
// liquidation's cash as every figure shows it.
struct CasoDineroLiquidacion {
    const char* nombre;
    bool bVentaDeLiquidacion; // a sale completing a LIQPAD voided, else an O/C
};

class DineroDeLiquidacion : public Anulacion, public ::testing::WithParamInterface<CasoDineroLiquidacion> {};

TEST_P(DineroDeLiquidacion, ElDeUnaLiquidacionDelMismoCodigoQueda)
{
    const CasoDineroLiquidacion& c = GetParam();
    {
        const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
        const qint64 codigo = venta + 1; // the sales' next code: the liquidation's money row takes it
        const QString kDineroLiquidacion = QStringLiteral(
            "SELECT group_concat(nMontoSoles || ':' || nProdPrecUnit || ':' || cDocSerie || '-' || cDocCodigo) FROM Operacion"
            " WHERE cOperCode = %1 AND cDocTipo = '14' AND cDocSerie = 'LQ05'").arg(codigo);
        caja.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
                                     " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares,"
                                     " cDocSerie, cDocCodigo, cDocTipo, cOperCodeAnula) VALUES (%1, 'cajero01', '', 0, 1, -12.58,"
                                     " 0, datetime('now', 'localtime'), 1, '05', '02', 50.00, 0, 'LQ05', 3, '14', 900)")
                          .arg(codigo));
        const QString antes = Valor(kDineroLiquidacion);
        ASSERT_EQ(antes, QStringLiteral("50.0:-12.58:LQ05-3"));
        const QString cajon = prueba::CajonSoles();

        prueba::DeskAnulacion::Paralela p;
        p.codigo = codigo;
        p.numero = 8;
        p.soles = 37.42;
        p.efectivo = 37.42;
        if (c.bVentaDeLiquidacion) {
            p.tipo = 24;
            p.docTipo = QStringLiteral("14");
            p.serie = QStringLiteral("LQ1");
            caja.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = 3, cOperCodeAnula = %1 WHERE cOperCode = %2")
                              .arg(codigo)
                              .arg(venta));
        }
        caja.GrabarParalela(p);
        if (!c.bVentaDeLiquidacion)
            caja.LineaParalela(p.codigo, 1, 1, 37.42);
        caja.DineroDe(p, 37.42);

        if (c.bVentaDeLiquidacion) // "Confirmación"
            prueba::Dialogos().ResponderSiNo(true);
        ASSERT_EQ(Anular(c.bVentaDeLiquidacion ? venta : p.codigo, !c.bVentaDeLiquidacion).resultado,
                  ResultadoAnulacion::Anulada);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = %1 AND cDocSerie = '%2'")
                            .arg(codigo)
                            .arg(p.serie)),
                  QStringLiteral("0")); // its own money row went
        EXPECT_EQ(Valor(kDineroLiquidacion), antes);
        if (!c.bVentaDeLiquidacion) // the sale completing it is voided with it: only the O/C leaves the drawer as it was
            EXPECT_EQ(prueba::CajonSoles(), cajon);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, DineroDeLiquidacion,
                         ::testing::Values(CasoDineroLiquidacion{"OrdenDeCompra", false},
                                           CasoDineroLiquidacion{"VentaDeLiquidacion", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A sale that completes a liquidation asks first (No by default: Enter writes nothing);
// confirmed, it is voided and the liquidation goes: the documents it settled are
// live again (O/Cs keep their state and link, voided ones stay voided), the
// LIQPAD and its money rows are removed.
TEST_F(Anulacion, VentaDeLiquidacionLiberaLaLiquidacion)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    const qint64 liquidacion = 70;
    caja.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = 3, cOperCodeAnula = %1 WHERE cOperCode = %2")
                      .arg(liquidacion)
                      .arg(venta));
    prueba::DeskAnulacion::Paralela liq;
    liq.codigo = liquidacion;
    liq.tipo = 24;
    liq.docTipo = QStringLiteral("14");
    liq.serie = QStringLiteral("LQ1");
    caja.GrabarParalela(liq);
    caja.DineroDe(liq, 25);
    for (const auto& [codigo, tipo, estado] : {std::tuple{71, 21, "2"}, std::tuple{72, 22, "2"}, std::tuple{73, 20, "2"},
                                              std::tuple{74, 21, "0"}}) {
        prueba::DeskAnulacion::Paralela p;
        p.codigo = codigo;
        p.tipo = tipo;
        p.estado = QString::fromLatin1(estado);
        p.rela = liquidacion;
        caja.GrabarParalela(p);
    }
    const QString kVinculados = QStringLiteral(
        "SELECT group_concat(cOperCode || ':' || cEstado || ':' || cOperCodeRela) FROM OperacionParalela "
        "WHERE cOperCode BETWEEN 71 AND 74");
    const QString antes = Valor(kVinculados);

    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEnter();
    EXPECT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Rechazada);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    const prueba::DialogoRegistrado& pregunta = prueba::Dialogos().Registro().front();
    EXPECT_EQ(pregunta.texto, kPreguntaLiquidacion);
    EXPECT_EQ(pregunta.titulo, QStringLiteral("Confirmación"));
    EXPECT_TRUE(pregunta.defecto == RespuestaDefecto::No);
    EXPECT_EQ(Valor(kVinculados), antes);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1")), QStringLiteral("0"));

    prueba::Dialogos().ResponderSiNo(true);
    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Valor(kVinculados), QStringLiteral("71:1:0,72:1:0,73:2:70,74:0:70"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cOperCode = 70")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCode = 70")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cOperTipo || ':' || nProdCant) FROM Operacion "
                                   "WHERE cOperCodeAnula = %1 AND cDocTipo IS NULL")
                        .arg(venta)),
              QStringLiteral("3:-1.0"));
}

// An O/C settled by a LIQPAD is refused; one whose related code names nothing
// (even beyond 32,767) is not linked and is voided.
TEST_F(Anulacion, OrdenDeCompraConLiquidacion)
{
    prueba::DeskAnulacion::Paralela liq;
    liq.codigo = 40000;
    liq.tipo = 24;
    liq.docTipo = QStringLiteral("14");
    caja.GrabarParalela(liq);
    prueba::DeskAnulacion::Paralela oc;
    oc.codigo = 40001;
    oc.rela = 40000;
    caja.GrabarParalela(oc);
    caja.LineaParalela(oc.codigo, 1, 1, 25);

    EXPECT_FALSE(VerificaLiquidacionOC(40000).value_or(true));
    EXPECT_TRUE(VerificaLiquidacionOC(0).value_or(false));
    EXPECT_TRUE(VerificaLiquidacionOC(99999).value_or(false));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(Anular(oc.codigo, true).resultado, ResultadoAnulacion::Rechazada);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeOCLiquidada});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("2"));

    caja.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperCodeRela = 99999 WHERE cOperCode = 40001"));
    EXPECT_EQ(Anular(oc.codigo, true).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = 40001")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = 40000")), QStringLiteral("1"));
}

// A product kept in two warehouses gives its line once; a product no longer in
// Producto is still a line of the sale and gets its mirror row.
TEST_F(Anulacion, UnaFilaEspejoPorLinea)
{
    caja.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta) "
                                 "VALUES ('02', 1, 'ENTRADA ADULTO', 'ENT ADULTO 02')"));
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25),
                                      prueba::LineaVendida(99, QStringLiteral("RETIRADO"), 1, 5)});
    const CargaAnulacion c = CargarParaAnular(venta, false);
    ASSERT_TRUE(c.transaccion);
    ASSERT_EQ(c.transaccion->aLineas.size(), 2u);
    EXPECT_EQ(c.transaccion->aLineas[0].sDescripcion, QStringLiteral("ENT ADULTO"));
    EXPECT_EQ(c.transaccion->aLineas[1].sDescripcion, QString());
    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cProdCode || ':' || nProdCant) FROM Operacion WHERE cOperCode = %1")
                        .arg(venta + 1)),
              QStringLiteral("1:-2.0,99:-1.0"));
}

// What may not be voided does not load.
TEST_F(Anulacion, RechazosAlCargar)
{
    const qint64 cerrada = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    caja.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 0 WHERE cOperCode = %1").arg(cerrada));
    const qint64 retiro = cerrada + 1;
    caja.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cDocTipo) "
                                 "VALUES (%1, 1, 1, 1, 5, '02')")
                      .arg(retiro));
    prueba::DeskAnulacion::Paralela liq;
    liq.codigo = 90;
    liq.tipo = 24;
    liq.docTipo = QStringLiteral("14");
    caja.GrabarParalela(liq);
    prueba::DeskAnulacion::Paralela liquidada;
    liquidada.codigo = 91;
    liquidada.estado = QStringLiteral("2");
    caja.GrabarParalela(liquidada);
    prueba::DeskAnulacion::Paralela anulada;
    anulada.codigo = 92;
    anulada.estado = QStringLiteral("0");
    caja.GrabarParalela(anulada);
    prueba::DeskAnulacion::Paralela cerradaP;
    cerradaP.codigo = 93;
    cerradaP.abierto = 0;
    caja.GrabarParalela(cerradaP);

    const std::vector<std::tuple<qint64, bool, EstadoCarga>> casos{
        {cerrada, false, EstadoCarga::NoExiste}, {retiro, false, EstadoCarga::NoVenta},
        {999, false, EstadoCarga::NoExiste},     {90, true, EstadoCarga::Liquidacion},
        {91, true, EstadoCarga::NoExiste},       {92, true, EstadoCarga::NoExiste},
        {93, true, EstadoCarga::NoExiste}};
    for (const auto& [codigo, paralela, estado] : casos) {
        const CargaAnulacion c = CargarParaAnular(codigo, paralela);
        EXPECT_EQ(c.estado, estado) << codigo;
        EXPECT_FALSE(c.transaccion.has_value()) << codigo;
    }
    EXPECT_EQ(MensajeCarga(EstadoCarga::NoExiste), QStringLiteral("El número de transacción no existe o ya ha sido cerrada."));
}

// A card sale: its accruals still waiting in the local queue are taken out of it
// with the void (they would add the points after it); the customer database being down,
// the reversal says so and stays owed, with what it needs to be done later.
TEST_F(Anulacion, VentaConTarjetaSinBaseDeClientes)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25)}, {},
                                     kVentaCash, QStringLiteral("1234"), QStringLiteral("1"));
    const QString numero = Valor(QStringLiteral("SELECT cDocCodigo FROM Operacion WHERE cOperCode = %1").arg(venta));
    const QString serie = Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta));
    const QString kCola = QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, nTarjNumb, nPuntCant, cDocTipo, "
                                         "cDocSerie, cDocCodigo, cSincroFlag) VALUES (10, %1, '00001234', 5, '02', '%2', %3, %4)");
    caja.Ejecutar(kCola.arg(1).arg(serie).arg(numero).arg(0));            // this document, queued
    caja.Ejecutar(kCola.arg(1).arg(serie).arg(numero).arg(1));            // this document, sent
    caja.Ejecutar(kCola.arg(1).arg(serie).arg(numero.toInt() + 1).arg(0)); // another document
    caja.Ejecutar(kCola.arg(2).arg(serie).arg(numero).arg(0));            // another site
    prueba::Dialogos().Limpiar();

    ASSERT_EQ(Anular(venta, false).resultado, ResultadoAnulacion::Anulada);

    // The sale's own (queued by its recording) and this document's queued one are
    // out of the queue, kept; the sent one, another document's and another site's
    // stay as they were.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(IdLocal || ':' || cDocCodigo || ':' || cSincroFlag) "
                                   "FROM Acumulacion_Punto")),
              QStringLiteral("1:%1:2,1:%1:2,1:%1:1,1:%2:0,2:%1:0").arg(numero).arg(numero.toInt() + 1));
    EXPECT_EQ(prueba::Dialogos().Mensajes().value(0),
              MensajeExtornoFallido(QStringLiteral("0")) + QStringLiteral("\n") + kMensajeExtornoPendiente);
    const auto owed = BuscarTrabajoPendiente(kTrabajoExtornoPuntos, ClaveTrabajoAnulacion(QStringLiteral("05"), kOrigenAnulacionVenta, venta + 1)).trabajo;
    ASSERT_TRUE(owed.has_value());
    EXPECT_EQ(owed->datos.value(QStringLiteral("tarjeta")).toString(), QStringLiteral("00001234"));
    EXPECT_EQ(owed->datos.value(QStringLiteral("local")).toString(), QStringLiteral("1"));
    EXPECT_EQ(owed->datos.value(QStringLiteral("numero")).toString(), numero);
    EXPECT_DOUBLE_EQ(owed->datos.value(QStringLiteral("total")).toDouble(), 50.0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdLocal FROM Operacion WHERE cOperCode = %1 LIMIT 1").arg(venta + 1)),
              QStringLiteral("1"));
}

// A printout that cannot be printed leaves the void recorded and says so.
TEST_F(Anulacion, UnaConstanciaNoImpresaLoDice)
{
    const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25)});
    Estado().kPAR_IMPRESORA = QStringLiteral("NOESUNAIMPRESORA");
    caja.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter = 'NOESUNPUERTO'"));
    prueba::Dialogos().Limpiar();

    const AnulacionHecha h = Anular(venta, false);

    EXPECT_EQ(h.resultado, ResultadoAnulacion::Anulada);
    EXPECT_EQ(h.impresion, EstadoImpresion::Fallido);
    const QString serie = Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(MensajeConstanciaNoImpresa({QStringLiteral("02"), serie, 1})))
        << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperCodeAnula = %1").arg(venta)), QStringLiteral("1"));
}

// As the program runs, the printout goes through the print queue behind the sale's
// ticket: one worker sends both, the ticket first. The printout owed is attended
// once its outcome is known: printed, or not (and said so).
TEST_F(Anulacion, ConLaColaLaConstanciaVaTrasElTicket)
{
    struct ColaEncendida {
        ColaEncendida() { EstablecerImpresionDiferida(true); }
        ~ColaEncendida()
        {
            EsperarImpresiones();
            EstablecerImpresionDiferida(false);
        }
    } cola;
    const auto debida = [](qint64 codigo) {
        for (const TicketPendiente& t : TicketsPendientes())
            if (t.cOperCode == codigo && t.cOrigen == kOrigenAnulacionVenta)
                return true;
        return false;
    };
    const auto mensajes = [] {
        QStringList m;
        for (const QString& t : prueba::Dialogos().Mensajes())
            if (!t.startsWith(QStringLiteral("No se pudo conectar")))
                m << t;
        return m;
    };
    const struct {
        const char* nombre;
        bool bFalla;
    } casos[] = {{"printed", false}, {"not printed", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Counted before the sale: the queue's worker may print the sale's ticket
        // at any moment after it.
        const int antes = caja.NombresTrabajos(1).size();
        const qint64 venta = caja.Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 1, 25.5)});
        if (c.bFalla) {
            ASSERT_TRUE(EsperarImpresiones());
            Estado().kPAR_IMPRESORA = QStringLiteral("NOESUNAIMPRESORA");
            caja.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter = 'NOESUNPUERTO'"));
        }
        prueba::Dialogos().Limpiar();

        const AnulacionHecha h = Anular(venta, false);

        ASSERT_EQ(h.resultado, ResultadoAnulacion::Anulada);
        EXPECT_EQ(h.impresion, EstadoImpresion::EnCola);
        // Owed from the void's commit (the worker may already have printed and
        // noted it, so the row is looked at, not the notes) until the queue has
        // answered.
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente WHERE cOrigen = '%1' AND cOperCode = %2")
                            .arg(kOrigenAnulacionVenta)
                            .arg(h.nCodigoAnulacion)),
                  QStringLiteral("1"));
        ASSERT_TRUE(EsperarImpresiones());
        EXPECT_FALSE(debida(h.nCodigoAnulacion));
        const QStringList nombres = caja.NombresTrabajos(1);
        if (c.bFalla) {
            EXPECT_EQ(nombres.size(), antes + 1); // the sale's ticket only
            const DocumentoTransaccion documento{
                QStringLiteral("02"), Valor(QStringLiteral("SELECT cDocSerie FROM Operacion WHERE cOperCode = %1").arg(venta)),
                Valor(QStringLiteral("SELECT cDocCodigo FROM Operacion WHERE cOperCode = %1").arg(venta)).toLongLong()};
            EXPECT_EQ(mensajes(), (QStringList{QStringLiteral("Puerto de impresora no reconocido: NOESUNPUERTO"),
                                               MensajeConstanciaNoImpresa(documento)}));
        } else {
            // The sale's ticket, then the printout named after the void's code.
            ASSERT_EQ(nombres.size(), antes + 2);
            EXPECT_TRUE(nombres[antes].endsWith(QStringLiteral("_%1.prn").arg(venta))) << nombres[antes].toStdString();
            EXPECT_TRUE(nombres[antes + 1].endsWith(QStringLiteral("_%1.prn").arg(h.nCodigoAnulacion)))
                << nombres[antes + 1].toStdString();
            EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()), h.sConstancia);
            EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(u'|').toStdString();
        }
    }
}

} // namespace
