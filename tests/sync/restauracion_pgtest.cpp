// A desk put back from its nightly copy, taken before a closing the back office
// then received: the desk sells on and closes again, as a park runs it, through
// the program's own recordings and its whole closing. Every sale is in exactly one
// Z, at the desk and on the back office; the day closed before the restore is not
// counted again; a note liquidated after the restore reaches the back office
// liquidated. Whether the start-up met the back office or not: a desk that starts
// offline catches up at the closing, before its period is counted.
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/clsDBAdmin.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/registro.h"
#include "sales/quick/registro_venta.h"
#include "support/principal_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

struct CasoArranque {
    const char* nombre;
    bool bOficina; // the start-up after the restore meets the back office
};

class CajaRestaurada : public prueba::MesaVentaFutura, public ::testing::WithParamInterface<CasoArranque> {
protected:
    prueba::ServiciosLimpios servicios;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        // What the program registers when it starts.
        RegistrarReportesCaja();
        RegistrarResumenZ1();
        RegistrarVentanaPrincipal();
        RegistrarSincronizacion();
        RegistrarTrabajoLiquidacionVentaFutura();
    }
    void TearDown() override
    {
        frmUpdt::Descargar();
        prueba::MesaVentaFutura::TearDown();
    }

    ResultadoVentaRapida Vender(std::vector<LineaVenta> lineas)
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.lineas = std::move(lineas);
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        EXPECT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        return r;
    }
    // "Reporte Z": the day's closing to its end, with its synchronisation.
    void CerrarDia()
    {
        prueba::PrincipalPrueba principal;
        prueba::RespuestaModal<frmCuadre> cuadre([](frmCuadre& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        prueba::Dialogos().Limpiar();
        ASSERT_EQ(EjecutarCierre(principal), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }

    // The nightly copy of the desk's database (a consistent copy, as a backup
    // tool takes it while the program runs), and the copy put back in place of the
    // current file.
    QString CopiarBase()
    {
        const QString copia = carpeta.Archivo(QStringLiteral("copia.db"));
        QFile::remove(copia);
        carpeta.Ejecutar(QStringLiteral("VACUUM INTO '%1'").arg(copia));
        return copia;
    }
    void RestaurarBase(const QString& copia)
    {
        DBAdmin().CerrarBD(CnnLocal());
        for (const char* resto : {"", "-wal", "-shm"})
            QFile::remove(carpeta.RutaBD() + QLatin1String(resto));
        ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
        ASSERT_TRUE(DBAdmin().AbrirBD(CnnLocal(), CadenaConexionLocal(carpeta.RutaBD()), true));
    }
    // The program started on the restored file: a new process knows nothing of the
    // servers; its turn is the file's. The start-up's catch-up meets the back office
    // or finds it down.
    void Arrancar(bool bOficina)
    {
        EstadoPrograma& e = Estado();
        DetenerServidores();
        e.psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
        const QString oficina = e.psCnnLogistica;
        if (!bOficina)
            e.psCnnLogistica = prueba::CadenaServidorCaido();
        RecuperarNumeracionAlIniciar();
        e.psCnnLogistica = oficina;
        DetenerServidores();
    }

    // The Z snapshots of the desk on the back office, in order: number, ranges,
    // quantity and amount.
    QStringList ZServidor()
    {
        return pg.Filas(QStringLiteral(
            "SELECT IdZ, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, CantidadTotal::float8, MontoTotal::float8, CodigoRep"
            " FROM CabeceraZ WHERE Caja = '05' ORDER BY IdZ"));
    }
    QStringList ZLocales()
    {
        return FilasLocales(QStringLiteral(
            "SELECT IdZ, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, CantidadTotal, MontoTotal, CodigoRep"
            " FROM CabeceraZ WHERE cOperIdFin IS NOT NULL ORDER BY IdZ"));
    }
    // The ticket lines that stand (not voided, not a void's mirror row) within a
    // snapshot's range, as quantity and amount.
    QString LineasServidorEn(qint64 ini, qint64 fin)
    {
        return pg.Valor(QStringLiteral("SELECT COALESCE(SUM(nProdCant), 0)::float8 || '|' || COALESCE(SUM(nProdCant * nProdPrecUnit), 0)::float8"
                                       " FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAnula = 0"
                                       " AND cOperIdLocal > %1 AND cOperIdLocal <= %2")
                            .arg(ini)
                            .arg(fin));
    }
    QString LineasLocalesEn(qint64 ini, qint64 fin)
    {
        return Local(QStringLiteral("SELECT printf('%g|%g', COALESCE(SUM(nProdCant), 0), COALESCE(SUM(nProdCant * nProdPrecUnit), 0))"
                                    " FROM Operacion WHERE cProdCode <> 0 AND cOperFlagAnula = 0"
                                    " AND cOperID > %1 AND cOperID <= %2")
                         .arg(ini)
                         .arg(fin));
    }
    // No two snapshots share a ticket line or a parallel operation.
    static void SinSolaparse(const QStringList& z)
    {
        for (int i = 1; i < z.size(); ++i) {
            const QStringList a = z[i - 1].split(u'|');
            const QStringList b = z[i].split(u'|');
            EXPECT_LE(a[2].toLongLong(), b[1].toLongLong()) << z.join(u' ').toStdString();
            EXPECT_LE(a[4].toLongLong(), b[3].toLongLong()) << z.join(u' ').toStdString();
        }
    }
    // The last Z1 report printed (printer 2).
    QByteArray UltimoZ1Impreso() const
    {
        QByteArray ultimo;
        for (const QString& t : Trabajos2()) {
            const QByteArray b = salida.Leer(QStringLiteral("spool2/") + t);
            if (b.contains("digo Rep. Z1: "))
                ultimo = b;
        }
        return ultimo;
    }
    // The Z1 summaries of the desk's closings on the back office: amount of each.
    QStringList ResumenesZ1()
    {
        return pg.Filas(QStringLiteral("SELECT COALESCE(SUM(d.nMonto), 0)::float8 FROM TCABECERAZ1 c"
                                       " LEFT JOIN TDETALLEZ1 d ON d.nidZ1 = c.nidZ1"
                                       " WHERE c.cCajaCodi = '05' AND c.nTipo = -1 GROUP BY c.nidZ1 ORDER BY c.nidZ1"));
    }
};

// Day 1 sells 2 x 25.00 and 3 x 9.00; the nightly copy is taken; 2 x 5.00 more
// are sold (87.00 in all); the day closes and goes up. The copy is put back; day 2
// sells 1 x 60.00 and 4 x 3.00 (72.00) and closes. Each Z holds its own day, at the
// desk and on the back office, under a Z1 code of its own; the two ranges do not
// overlap; every line is on the back office once.
TEST_P(CajaRestaurada, CadaVentaEnUnSoloZ)
{
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.00)});
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 3, 9.00)});
    const QString copia = CopiarBase();
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 2, 5.00)});
    CerrarDia();
    const QStringList primero = ZServidor();
    ASSERT_EQ(primero.size(), 1);
    const QStringList z1 = primero[0].split(u'|');
    ASSERT_EQ(z1.mid(5, 2), (QStringList{QStringLiteral("7"), QStringLiteral("87")}));

    RestaurarBase(copia);
    Arrancar(GetParam().bOficina);
    Vender({prueba::LineaVendida(4, QStringLiteral("PASE LIBRE"), 1, 60.00)});
    Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 4, 3.00)});
    CerrarDia();

    const QStringList z = ZServidor();
    ASSERT_EQ(z.size(), 2) << z.join(u' ').toStdString();
    EXPECT_EQ(z[0], primero[0]);
    const QStringList z2 = z[1].split(u'|');
    EXPECT_EQ(z2.mid(5, 2), (QStringList{QStringLiteral("5"), QStringLiteral("72")})) << z[1].toStdString();
    EXPECT_EQ(z1[7], QStringLiteral("Código Rep. Z1: 000001"));
    EXPECT_EQ(z2[7], QStringLiteral("Código Rep. Z1: 000002"));
    SinSolaparse(z);
    // Each snapshot's figures are those of the lines in its range, on both sides.
    for (const QString& fila : z) {
        const QStringList c = fila.split(u'|');
        EXPECT_EQ(LineasServidorEn(c[1].toLongLong(), c[2].toLongLong()), c[5] + u'|' + c[6]) << fila.toStdString();
    }
    const QStringList locales = ZLocales();
    ASSERT_FALSE(locales.isEmpty());
    const QStringList ultimo = locales.back().split(u'|');
    EXPECT_EQ(ultimo.mid(1, 4), z2.mid(1, 4));
    EXPECT_EQ(LineasLocalesEn(ultimo[1].toLongLong(), ultimo[2].toLongLong()), QStringLiteral("5|72"));
    SinSolaparse(locales);
    // Every line once on the back office, none left unsent at the desk.
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) || '|' || count(DISTINCT cOperIdLocal) || '|' || SUM(nProdCant * nProdPrecUnit)::float8"
                                      " FROM Operacion WHERE cCajaCodi = '05'")),
              QStringLiteral("5|5|159"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cProdCode <> 0 AND cFlagSincronizacion <> '1'")),
              QStringLiteral("0"));
    // The Z1 summary of each closing holds its own day.
    EXPECT_EQ(ResumenesZ1(), (QStringList{QStringLiteral("87"), QStringLiteral("72")}));
    // Day 2's Z1 report printed the code after day 1's and the total of both.
    const QByteArray z1Impreso = UltimoZ1Impreso();
    EXPECT_TRUE(z1Impreso.contains("\r\nC\xF3" "digo Rep. Z1: 000002\r\nTotal acumulado: *159.00\r\n")) << z1Impreso.toStdString();
}

// Two notes drawn on day 3 go up live with its closing; the copy, taken before
// that closing, is put back; on day 4 the document is liquidated and the day
// closes: the notes reach the back office liquidated, and day 4's Z does not count
// them again.
TEST_P(CajaRestaurada, UnaNotaLiquidadaTrasLaRestauracionLlegaLiquidada)
{
    // A FADE of 142.50 (2 day passes and 3 hot dogs), consumed whole in two notes.
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const ResultadoNotaConsumo pases = Nota(fade, {{4, 2}});
    const ResultadoNotaConsumo hotdogs = Nota(fade, {{17, 3}});
    ASSERT_TRUE(pases.bGrabada && hotdogs.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.00)});
    const QString copia = CopiarBase();
    CerrarDia();
    const QString estados = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cEstado || ':' || cOperCodeRela, ' ' ORDER BY cOperCode)"
        " FROM OperacionParalela WHERE cCajaCodi = '05' AND cOperTipo = 21");
    const QString estadosLocales = QStringLiteral(
        "SELECT group_concat(cOperCode || ':' || cEstado || ':' || cOperCodeRela, ' ') FROM"
        " (SELECT * FROM OperacionParalela WHERE cOperTipo = 21 ORDER BY cOperCode)");
    const QString vivas = QStringLiteral("%1:1:%3 %2:1:%3").arg(pases.nOperCode).arg(hotdogs.nOperCode).arg(fade);
    ASSERT_EQ(pg.Valor(estados), vivas);
    ASSERT_EQ(Local(estadosLocales), vivas);

    RestaurarBase(copia);
    Arrancar(GetParam().bOficina);
    Liquidacion l;
    l.cboTipoDocumento3 = 0;
    l.txtTXL[0] = QString::number(fade);
    l.vSerie = QStringLiteral("005");
    l.vNumero = QStringLiteral("000001");
    l.vMoneda = QStringLiteral("SOLES");
    ASSERT_EQ(CmdAdd_Click(l), CargaLiquidacion::Hecha);
    ASSERT_EQ(l.txtSolesLQ, QStringLiteral("0.00"));
    AccesoSupervisor acceso;
    const ResultadoLiquidacion r = RegistrarLiquidacion(l, acceso, nullptr);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 4, 3.00)});
    CerrarDia();

    const QString liquidadas = QStringLiteral("%1:2:%3 %2:2:%3").arg(pases.nOperCode).arg(hotdogs.nOperCode).arg(fade);
    EXPECT_EQ(Local(estadosLocales), liquidadas);
    EXPECT_EQ(pg.Valor(estados), liquidadas);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));
    const QStringList z = ZServidor();
    ASSERT_EQ(z.size(), 2) << z.join(u' ').toStdString();
    SinSolaparse(z);
    // Day 4's Z1 summary counts its own sale, not day 3's notes.
    const QStringList resumenes = ResumenesZ1();
    ASSERT_EQ(resumenes.size(), 2) << resumenes.join(u' ').toStdString();
    EXPECT_EQ(resumenes[1], QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Casos, CajaRestaurada,
                         ::testing::Values(CasoArranque{"ConOficina", true}, CasoArranque{"SinOficina", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
