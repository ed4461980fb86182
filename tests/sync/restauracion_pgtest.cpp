// A desk put back from its nightly copy, taken before a closing the back office
// then received: the desk sells on and closes again, as a park runs it, through
// the program's own recordings and its whole closing. Every sale is in exactly one
// Z, at the desk and on the back office; the day closed before the restore is not
// counted again; a note liquidated after the restore reaches the back office
// liquidated. Whether the start-up met the back office or not: a desk that starts
// offline catches up at the closing, before its period is counted.
#include <QDir>
#include <QFile>
#include <functional>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/trabajos_pendientes.h"
#include "core/clsDBAdmin.h"
#include "core/formato.h"
#include "core/marcas_caja.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/cabecera_z.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_xz.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/quick/registro_venta.h"
#include "sales/quick/retiro_caja.h"
#include "core/conciliacion.h"
#include "core/servicios_arranque.h"
#include "core/trabajos_pendientes.h"
#include "support/cierre_dia_prueba.h"
#include "sync/copia_prueba.h"
#include "support/log_prueba.h"
#include "support/principal_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/identidad.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

using prueba::CerrarDia;
using prueba::IntentarCierre;

struct CasoArranque {
    const char* nombre;
    bool bOficina; // the start-up after the restore meets the back office
};

class MesaRestaurada : public prueba::MesaVentaFutura {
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

    // The day opened, as the cashier opens it, when the desk's file has no turn open.
    void AbrirSiCerrada()
    {
        if (!Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")).isEmpty())
            return;
        prueba::AbrirDia(300.00);
    }

    // The nightly copy of the desk's database (a consistent copy, as a backup
    // tool takes it while the program runs), and the copy put back in place of the
    // current file.
    QString CopiarBase() { return prueba::CopiarBase(carpeta); }
    void RestaurarBase(const QString& copia) { prueba::RestaurarBase(carpeta, copia); }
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

class CajaRestaurada : public MesaRestaurada, public ::testing::WithParamInterface<CasoArranque> {};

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
    AbrirSiCerrada();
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
    // The back office answers (after a start without it, its watcher sees it): the
    // copy's turn, which the closing closed, is left closed; the cashier opens the day.
    EsperarServidores();
    QCoreApplication::processEvents();
    ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    AbrirSiCerrada();
    Liquidacion l;
    ASSERT_EQ(LiquidacionSobre(l, fade, QStringLiteral("005"), QStringLiteral("000001")), CargaLiquidacion::Hecha);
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

// A copy older than a closed day. The desk's notes drawn after the copy went up
// with that day and are on the back office only: the liquidation the desk records
// after the restore settles them there too, with the document. And a note of the
// copy that the back office holds liquidated (the desk liquidated it after the
// copy) takes that state at the desk when it reaches the back office; nothing of
// it is owed back.
TEST_F(MesaRestaurada, LaLiquidacionNoDejaNotasVivasEnNingunLado)
{
    const QString estados = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cEstado, ' ' ORDER BY cOperCode) FROM OperacionParalela"
        " WHERE cCajaCodi = '05' AND cOperTipo = 21 AND cOperCodeRela = %1");
    // Two FADE of 142.50 (2 day passes and 3 hot dogs).
    const qint64 primero = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const qint64 segundo = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const ResultadoNotaConsumo copiaNota = Nota(segundo, {{4, 2}, {17, 3}});
    ASSERT_TRUE(copiaNota.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    CerrarDia();
    const QString copia = CopiarBase();
    prueba::AbrirDia(300.00);
    // After the copy: the first document consumed whole, the second liquidated.
    const ResultadoNotaConsumo pases = Nota(primero, {{4, 2}});
    const ResultadoNotaConsumo hotdogs = Nota(primero, {{17, 3}});
    ASSERT_TRUE(pases.bGrabada && hotdogs.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const auto liquidar = [&](qint64 cCodVta, const QString& numero) {
        Liquidacion l;
        ASSERT_EQ(LiquidacionSobre(l, cCodVta, QStringLiteral("005"), numero), CargaLiquidacion::Hecha);
        AccesoSupervisor acceso;
        ASSERT_TRUE(RegistrarLiquidacion(l, acceso, nullptr).bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    };
    liquidar(segundo, QStringLiteral("000002"));
    Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 4, 3.50)});
    CerrarDia();
    ASSERT_EQ(pg.Valor(estados.arg(primero)), QStringLiteral("%1:1 %2:1").arg(pases.nOperCode).arg(hotdogs.nOperCode));
    ASSERT_EQ(pg.Valor(estados.arg(segundo)), QStringLiteral("%1:2").arg(copiaNota.nOperCode));

    RestaurarBase(copia);
    Arrancar(true);
    // The copy's note, liquidated on the back office, is liquidated at the desk.
    EXPECT_EQ(Local(QStringLiteral("SELECT cEstado FROM OperacionParalela WHERE cOperCode = %1").arg(copiaNota.nOperCode)),
              QStringLiteral("2"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));
    // The first document liquidated at the desk, which never saw its notes.
    AbrirSiCerrada();
    liquidar(primero, QStringLiteral("000001"));
    EXPECT_EQ(pg.Valor(estados.arg(primero)), QStringLiteral("%1:2 %2:2").arg(pases.nOperCode).arg(hotdogs.nOperCode));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT bLiquidado FROM venta01 WHERE cCodVta = %1").arg(primero)), QStringLiteral("1"));
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)});
    CerrarDia();
    EXPECT_EQ(pg.Valor(estados.arg(primero)), QStringLiteral("%1:2 %2:2").arg(pases.nOperCode).arg(hotdogs.nOperCode));
    EXPECT_EQ(pg.Valor(estados.arg(segundo)), QStringLiteral("%1:2").arg(copiaNota.nOperCode));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));
}

// The desk's disk fails the morning after its evening copy: that morning the desk
// liquidated a document, which settled its notes on the back office, and sold. The
// copy is put back with what lay beside the file and started without the back
// office: the journal of printed tickets moves its numbers past the back office's.
// When the back office answers, the desk takes its notes' state from it all the
// same: they are liquidated at the desk too, and nothing of it is owed back.
TEST_F(MesaRestaurada, UnaCopiaArrancadaSinOficinaTomaLosEstadosDelServidor)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    const ResultadoNotaConsumo pases = Nota(fade, {{4, 2}});
    const ResultadoNotaConsumo hotdogs = Nota(fade, {{17, 3}});
    ASSERT_TRUE(pases.bGrabada && hotdogs.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    CerrarDia();
    const QString copia = CopiarBase();

    prueba::AbrirDia(300.00);
    Liquidacion l;
    ASSERT_EQ(LiquidacionSobre(l, fade, QStringLiteral("005"), QStringLiteral("000001")), CargaLiquidacion::Hecha);
    AccesoSupervisor acceso;
    ASSERT_TRUE(RegistrarLiquidacion(l, acceso, nullptr).bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 4, 3.50)});
    const QString estados = QStringLiteral(
        "SELECT string_agg(cOperCode || ':' || cEstado, ' ' ORDER BY cOperCode) FROM OperacionParalela WHERE cCajaCodi = '05'"
        " AND cOperTipo = 21");
    const QString estadosLocales =
        QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado, ' ') FROM (SELECT * FROM OperacionParalela"
                       " WHERE cOperTipo = 21 ORDER BY cOperCode)");
    const QString liquidadas = QStringLiteral("%1:2 %2:2").arg(pases.nOperCode).arg(hotdogs.nOperCode);
    ASSERT_EQ(pg.Valor(estados), liquidadas);

    RestaurarBase(copia);
    Arrancar(false);
    ASSERT_EQ(Local(estadosLocales), QStringLiteral("%1:1 %2:1").arg(pases.nOperCode).arg(hotdogs.nOperCode));
    // The back office answers (its watcher sees it).
    prueba::Dialogos().Limpiar();
    EsperarServidores();
    QCoreApplication::processEvents();
    EXPECT_EQ(Local(estadosLocales), liquidadas);
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("2 notas o pagos que el servidor tiene liquidados o anulados se"
                                                            " pusieron igual en la caja")));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    prueba::AbrirDia(300.00);
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)});
    CerrarDia();
    EXPECT_EQ(pg.Valor(estados), liquidadas);
    EXPECT_EQ(Local(estadosLocales), liquidadas);
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
}

// The copy was taken with the turn open and nothing sold on it since; the back
// office's closing closed that turn. Started without the back office, the desk
// shows the copy's turn open and the cashier opens the sales; the back office
// then answers and the desk is left closed, as that closing left it. What is keyed
// then is recorded on no turn: each recording refuses it, with the closed desk's
// message, and writes nothing.
TEST_F(MesaRestaurada, LoQueSeTeclaTrasCerrarseElTurnoNoSeGraba)
{
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    CerrarDia();
    prueba::AbrirDia(300.00);
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 3, 9.00)});
    const QString copia = CopiarBase();
    CerrarDia();
    RestaurarBase(copia);
    Arrancar(false);
    ASSERT_FALSE(Estado().psTurno.isEmpty());
    EsperarServidores();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Estado().psTurno.isEmpty()) << prueba::LogDelDia().toStdString();
    const QString filas = QStringLiteral("SELECT (SELECT count(*) FROM Operacion) || '|' || (SELECT count(*) FROM OperacionParalela)");
    const QString antes = Local(filas);

    const std::vector<std::pair<const char*, std::function<bool()>>> grabaciones{
        {"quick sale",
         [&] {
             VentaRapida v;
             TomarDatosCaja(v);
             v.lineas = {prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)};
             return RegistrarVentaRapida(v).bGrabada;
         }},
        {"consumption note", [&] { return Nota(fade, {{4, 1}}).bGrabada; }},
        {"advance document",
         [&] {
             FacturaAnticipo f = prueba::FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 1}});
             return RegistrarFactura(f, nullptr).estado == ResultadoFactura::Estado::Grabada;
         }},
    };
    for (const auto& [que, grabar] : grabaciones) {
        SCOPED_TRACE(que);
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(grabar());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCajaCerrada});
        EXPECT_EQ(Local(filas), antes);
    }
}

// The copy was taken with the desk closed (after a closing); the desk closed more
// days on the back office since. Put back and started without the back office, the
// desk is opened by the cashier, and the program is started again before anything
// is sold. When the back office answers, that turn is the cashier's own, not the
// copy's: it stays open and takes the day's sales.
TEST_F(MesaRestaurada, ElTurnoQueAbreElCajeroTrasArrancarSigueAbierto)
{
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    CerrarDia();
    const QString copia = CopiarBase();
    prueba::AbrirDia(300.00);
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 3, 9.00)});
    CerrarDia();
    RestaurarBase(copia);
    Arrancar(false);
    ASSERT_TRUE(Estado().psTurno.isEmpty());
    const QString oficina = Estado().psCnnLogistica;
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::AbrirDia(250.00);
    Estado().psCnnLogistica = oficina;
    Arrancar(false);
    ASSERT_FALSE(Estado().psTurno.isEmpty());
    EsperarServidores();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("La caja se puso al día con el servidor")));
    EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno || '|' || nImporApertSol FROM Configuracion")), QStringLiteral("01|250.0"));
    EXPECT_FALSE(Estado().psTurno.isEmpty());
    prueba::Dialogos().Limpiar();
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 2, 5.20)});
    CerrarDia();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND nProdPrecUnit = 5.20")),
              QStringLiteral("1"));
}

// A desk never put back, stopped inside its closing on a day with a payment on
// account, starts again (its start-up and the start's synchronisation both reach
// the back office): nothing tells it it was restored, and its closing ends.
TEST_F(MesaRestaurada, UnCierreInterrumpidoNoSeTomaPorUnaCopia)
{
    // A day closed before: the back office holds a closing of the desk.
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 2, 5.20)});
    CerrarDia();
    prueba::AbrirDia(300.00);
    Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 20.00);
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), 15.50);
    // The desk stops while its Z1 report prints.
    const PasoCierre reporteZ1 = Cierre().ReporteZ1;
    Cierre().ReporteZ1 = {};
    ASSERT_EQ(IntentarCierre(), 2);
    Cierre().ReporteZ1 = reporteZ1;

    Arrancar(true);
    ASSERT_TRUE(static_cast<bool>(ServiciosDeArranque().Sincronizar));
    prueba::Dialogos().Limpiar();
    ServiciosDeArranque().Sincronizar();
    frmUpdt::Descargar();
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM AvisoTrabajo")), QStringLiteral("0"))
        << Local(QStringLiteral("SELECT group_concat(sTexto, ' | ') FROM AvisoTrabajo")).toStdString();
    EXPECT_TRUE(AvisosCaja().isEmpty()) << AvisosCaja().join(u'|').toStdString();
    EXPECT_FALSE(prueba::LogDelDia().contains(QStringLiteral("La caja se puso al día")));
    EXPECT_TRUE(IdentidadConciliada());

    CerrarDia();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) || '|' || count(DISTINCT cOperCode) FROM pagos WHERE cCajaCodi = '05'")),
              QStringLiteral("2|2"));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE Caja = '05'")), QStringLiteral("2"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM AvisoTrabajo")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Casos, CajaRestaurada,
                         ::testing::Values(CasoArranque{"ConOficina", true}, CasoArranque{"SinOficina", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The copy, taken in the middle of day 1, is put back after day 1 closed and went
// up; beside it lies a journal of closings that does not tell that closing: its
// bytes zeros (a crash, a bad copy), or another desk's closings (a folder copied
// from it, no record of the desk outside it) beside a file the journal of printed
// tickets shows to be a copy put back. Started without the back office, the desk sells on; its closing waits,
// saying why, and prints nothing; once the back office answers, the day closes.
// Every sale in one Z, no Z printed twice.
struct CasoCierresJuntoALaCopia {
    const char* nombre;
    bool bDeOtraCaja;
};

class CierresJuntoALaCopia : public MesaRestaurada, public ::testing::WithParamInterface<CasoCierresJuntoALaCopia> {
protected:
    // How many reports of a printer's spool folder hold `marca`.
    int Impresos(const QString& carpetaSpool, const QByteArray& marca) const
    {
        int n = 0;
        for (const QString& t : salida.Trabajos(carpetaSpool))
            n += salida.Leer(carpetaSpool + QLatin1Char('/') + t).contains(marca) ? 1 : 0;
        return n;
    }
};

TEST_P(CierresJuntoALaCopia, ElCierreEsperaALaOficinaYNingunZSeImprimeDosVeces)
{
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.50)});
    const QString copia = CopiarBase();
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 3, 9.90)});
    CerrarDia();
    ASSERT_EQ(ZServidor().size(), 1);
    ASSERT_EQ(Impresos(QStringLiteral("spool"), "digo Rep. Z: 000001"), 1);

    RestaurarBase(copia);
    QFile diario(RutaDiarioCierres());
    const qint64 tamano = diario.size();
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (GetParam().bDeOtraCaja) {
        diario.write("\nZ1\t1\t1\t150.00\t0\t30\t0\t2\t07\n\nZ\t1\t140.00\t07\n\nCIERRE\t30\t2\t5\t3\t07\n");
        // Nor does anything outside the folder (the desk's record is not on this PC).
        QFile::remove(RutaRegistroAvance());
    } else
        diario.write(QByteArray(tamano, '\0'));
    diario.close();

    // The start without the back office.
    const QString oficina = Estado().psCnnLogistica;
    DetenerServidores();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    Estado().psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
    RecuperarNumeracionAlIniciar();
    QString espera;
    if (GetParam().bDeOtraCaja) {
        EXPECT_EQ(Local(QStringLiteral("SELECT bCopiaRepuesta FROM Configuracion")), QStringLiteral("1"));
        EXPECT_TRUE(AvisosCaja().isEmpty()) << AvisosCaja().join(u'|').toStdString();
        espera = MensajeDiarioCierresDeOtraCaja(QStringLiteral("07"));
    } else {
        const QString dano = QStringLiteral("dañado: bytes nulos en la línea 1");
        EXPECT_EQ(AvisosCaja(), QStringList{AvisoDiarioCierresIlegible(dano)});
        espera = MensajeDiarioCierresIlegible(dano);
    }
    AbrirSiCerrada();
    Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 3, 3.50)});
    const int paso = LeerPasoCierre();
    EXPECT_EQ(IntentarCierre(), paso);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{espera});
    EXPECT_EQ(LeerPasoCierre(), paso);
    EXPECT_EQ(Impresos(QStringLiteral("spool"), "digo Rep. Z: "), 1);
    EXPECT_EQ(Impresos(QStringLiteral("spool2"), "digo Rep. Z1: "), 1);

    // The back office answers (its watcher sees it).
    DetenerServidores();
    Estado().psCnnLogistica = oficina;
    EsperarServidores();
    QCoreApplication::processEvents();
    AbrirSiCerrada();
    Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.20)});
    CerrarDia();

    const QStringList z = ZServidor();
    ASSERT_EQ(z.size(), 2) << z.join(u' ').toStdString();
    SinSolaparse(z);
    EXPECT_EQ(z[0].section(u'|', 7), QStringLiteral("Código Rep. Z1: 000001"));
    EXPECT_EQ(z[1].section(u'|', 7), QStringLiteral("Código Rep. Z1: 000002"));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) - count(DISTINCT cOperIdLocal) || '|' || SUM(nProdCant * nProdPrecUnit)::float8"
                                      " FROM Operacion WHERE cCajaCodi = '05'")),
              QStringLiteral("0|96.4"));
    for (const char* numero : {"000001", "000002"}) {
        EXPECT_EQ(Impresos(QStringLiteral("spool"), QByteArray("digo Rep. Z: ") + numero), 1) << numero;
        EXPECT_EQ(Impresos(QStringLiteral("spool2"), QByteArray("digo Rep. Z1: ") + numero), 1) << numero;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CierresJuntoALaCopia,
                         ::testing::Values(CasoCierresJuntoALaCopia{"LlenoDeCeros", false},
                                           CasoCierresJuntoALaCopia{"DeOtraCaja", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace

// ---- A void before the desk has met the back office in this run.

enum class Reposicion { Ninguna, Archivo, Carpeta };
enum class OficinaAlAnular { Responde, NoResponde, RespondeDespues };

struct CasoAnulacionAlArrancar {
    const char* nombre;
    Reposicion reposicion; // never put back; the file alone put back; the whole folder put back
    OficinaAlAnular oficina; // at the start and the void
    bool bAntes;           // the sale voided is one of before the start, else one made since
};

// The program started without the back office, which stays away until it answers.
class ArranqueSinOficina : public MesaRestaurada {
protected:
    // The program started without the back office, which stays away until OficinaResponde.
    void ArrancarSinOficina()
    {
        EstadoPrograma& e = Estado();
        oficina_ = e.psCnnLogistica;
        DetenerServidores();
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
        RecuperarNumeracionAlIniciar();
    }
    void OficinaResponde()
    {
        DetenerServidores();
        Estado().psCnnLogistica = oficina_;
        EsperarServidores();
        QCoreApplication::processEvents();
        ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    }
    // The void of a sale as the void window runs it: "Anular" (before the
    // supervisor is asked), then the recording. True when voided.
    bool Anular(qint64 cOperCode)
    {
        prueba::Dialogos().Limpiar();
        const CargaAnulacion carga = CargarParaAnular(cOperCode, false);
        EXPECT_EQ(carga.estado, EstadoCarga::Cargada);
        if (!carga.transaccion)
            return false;
        const TransaccionCargada& t = *carga.transaccion;
        return !AnulacionRechazadaDeAntemano(t)
               && RegistrarAnulacion(t, ArmarVistaAnulacion(*DatosVistaDeTransaccion(t)), ContextoActual(QStringLiteral("admin")))
                          .resultado
                      == ResultadoAnulacion::Anulada;
    }

    QString oficina_;
};

class AnulacionAlArrancar : public ArranqueSinOficina, public ::testing::WithParamInterface<CasoAnulacionAlArrancar> {
protected:
    // What the Z reports printed at the desk count, all together: their money and
    // their voided tickets ("total|tickets voided|their amount").
    QString ZImpresos() const
    {
        const auto importe = [](QString t) {
            t = t.trimmed().remove(u'*');
            const bool negativo = t.startsWith(u'(');
            const double n = t.remove(u'(').remove(u')').toDouble();
            return negativo ? -n : n;
        };
        double total = 0;
        double nulos = 0;
        int tickets = 0;
        for (const QString& t : salida.Trabajos(QStringLiteral("spool"))) {
            const QString texto = QString::fromLatin1(salida.Leer(QStringLiteral("spool/") + t));
            if (!texto.contains(QStringLiteral("digo Rep. Z: ")))
                continue;
            const QStringList l = texto.split(u'\n');
            for (int i = 0; i + 1 < l.size(); ++i) {
                if (l[i].startsWith(QStringLiteral("TOTAL ")))
                    total += importe(l[i + 1]);
                if (l[i].startsWith(QStringLiteral("NULOS  TK"))) {
                    tickets += l[i].mid(9).trimmed().toInt();
                    nulos += importe(l[i + 1]);
                }
            }
        }
        return QString::number(total, 'f', 2) + u'|' + QString::number(tickets) + u'|' + QString::number(nulos, 'f', 2);
    }
    // How many Zs count the line `id` of the desk: on the back office, at the desk.
    QString ZsDeLinea(qint64 id)
    {
        return pg.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE Caja = '05' AND cOperIdIni < %1 AND cOperIdFin >= %1")
                            .arg(id))
               + u'|'
               + Local(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE cOperIdFin IS NOT NULL AND cOperIdIni < %1"
                                      " AND cOperIdFin >= %1")
                           .arg(id));
    }
};

// Three waters (4.50) and a sandwich are sold on a desk that ran with the back
// office before. A copy is taken - of the file alone, or of the whole program
// folder with the journals beside the file - the day closes and goes up, the back
// office's closing counting the waters live, and the copy is put back; or the
// desk is never put back. The program starts again (a power cut): with the back
// office answering, without it, or without it until it answers a moment later;
// a coffee (5.00) is sold. Then the waters, or the coffee, are voided:
//  - a desk never put back voids either, the back office answering or not;
//  - a desk put back voids the coffee, which no closing holds; the waters, which
//    the back office's closing counted, wait while the desk has not reconciled
//    ("Anular" says so before the supervisor is asked, with the copy's words, and
//    the recording writes nothing) - the file alone is older than its journal of
//    closings, the whole folder older than the desk's record outside it - and
//    once it has, they are a sale a closing closed.
// Without the back office the day's closing goes on on the desk never put back
// and waits on the desk put back. Every void written is counted once: in one Z
// on the back office and one at the desk, the same, each Z's money that of the
// lines that stand in its range.
TEST_P(AnulacionAlArrancar, SoloEsperaLaVentaQueUnCierreDelServidorPuedeContar)
{
    const CasoAnulacionAlArrancar& c = GetParam();
    const bool bRepuesta = c.reposicion != Reposicion::Ninguna;
    Arrancar(true); // an earlier start, with the back office
    ASSERT_TRUE(LeerRegistroAvance().Conocido());
    const qint64 aguas = Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 3, 1.50)}).nOperCode;
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 1, 9.00)});
    if (c.reposicion == Reposicion::Archivo) {
        const QString copia = CopiarBase();
        CerrarDia();
        RestaurarBase(copia);
    } else if (c.reposicion == Reposicion::Carpeta) {
        const QString copia = prueba::CopiarCarpeta(carpeta);
        CerrarDia();
        prueba::RestaurarCarpeta(carpeta, copia);
    }
    if (c.oficina == OficinaAlAnular::Responde) {
        Arrancar(true);
        ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    } else {
        ArrancarSinOficina();
        ASSERT_FALSE(IdentidadConciliada());
        EXPECT_EQ(CopiaRepuestaNotada(), bRepuesta);
    }
    AbrirSiCerrada();
    const qint64 cafe = Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.00)}).nOperCode;
    const qint64 objetivo = c.bAntes ? aguas : cafe;

    const QString rastro = QStringLiteral(
        "SELECT (SELECT count(*) FROM Operacion) || '|' || (SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1) || '|'"
        " || (SELECT count(*) FROM TicketPendiente)");
    bool bAnulada = false;
    if (bRepuesta && c.bAntes && c.oficina == OficinaAlAnular::Responde) {
        // The start's reconciliation closed them: they stand in the back office's Z.
        EXPECT_EQ(CargarParaAnular(aguas, false).estado, EstadoCarga::NoExiste);
    } else if (bRepuesta && c.bAntes) {
        const QString antes = Local(rastro);
        EXPECT_FALSE(Anular(aguas));
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});
        // The recording itself refuses it too.
        const CargaAnulacion carga = CargarParaAnular(aguas, false);
        ASSERT_TRUE(carga.transaccion);
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(RegistrarAnulacion(*carga.transaccion, ArmarVistaAnulacion(*DatosVistaDeTransaccion(*carga.transaccion)),
                                     ContextoActual(QStringLiteral("admin")))
                      .resultado,
                  ResultadoAnulacion::Rechazada);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeVentaCopiaSinConciliar});
        EXPECT_EQ(Local(rastro), antes);
    } else {
        bAnulada = Anular(objetivo);
        EXPECT_TRUE(bAnulada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }

    if (c.oficina == OficinaAlAnular::NoResponde) {
        // The day's closing without the back office.
        if (bRepuesta) {
            QString detalle;
            QString fuente;
            ASSERT_TRUE(ArchivoAnteriorACierres(&detalle, &fuente));
            EXPECT_EQ(fuente, c.reposicion == Reposicion::Archivo ? RutaDiarioCierres() : RutaRegistroAvance());
            const int paso = LeerPasoCierre();
            EXPECT_EQ(IntentarCierre(), paso);
            EXPECT_EQ(LeerPasoCierre(), paso);
            EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeCierreEnEspera(detalle, {}, fuente)});
        } else {
            ASSERT_EQ(IntentarCierre(), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
        }
    }
    if (c.oficina != OficinaAlAnular::Responde)
        OficinaResponde();
    if (bRepuesta && c.bAntes && c.oficina == OficinaAlAnular::RespondeDespues) // tried again: closed now
        EXPECT_EQ(CargarParaAnular(aguas, false).estado, EstadoCarga::NoExiste);
    AbrirSiCerrada();
    Vender({prueba::LineaVendida(4, QStringLiteral("PASE LIBRE"), 1, 60.00)});
    CerrarDia();

    // Each Z the same on both sides, its money that of the lines that stand in its
    // range; the void, when written, in one Z on each side.
    const QStringList z = ZServidor();
    EXPECT_EQ(z, ZLocales());
    SinSolaparse(z);
    double total = 0;
    for (const QString& fila : z) {
        const QStringList f = fila.split(u'|');
        EXPECT_EQ(LineasServidorEn(f[1].toLongLong(), f[2].toLongLong()), f[5] + u'|' + f[6]) << fila.toStdString();
        EXPECT_EQ(LineasLocalesEn(f[1].toLongLong(), f[2].toLongLong()), f[5] + u'|' + f[6]) << fila.toStdString();
        total += f[6].toDouble();
    }
    const double anulado = bAnulada ? (c.bAntes ? 4.50 : 5.00) : 0;
    EXPECT_NEAR(total, 78.50 - anulado, 0.001) << z.join(u' ').toStdString();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) || '|' || SUM(cOperFlagAnula) FROM Operacion WHERE cCajaCodi = '05'"
                                      " AND cOperCode = %1 AND cProdCode <> '0'")
                           .arg(objetivo)),
              bAnulada ? QStringLiteral("1|1") : QStringLiteral("1|0"));
    const QStringList lineas = FilasLocales(
        QStringLiteral("SELECT cOperID FROM Operacion WHERE cProdCode <> 0 AND (cOperCode = %1 OR cOperCodeAnula = %1)").arg(objetivo));
    EXPECT_EQ(lineas.size(), bAnulada ? 2 : 1);
    for (const QString& id : lineas)
        EXPECT_EQ(ZsDeLinea(id.toLongLong()), QStringLiteral("1|1")) << id.toStdString();
    // The Z reports the desk printed say the same: the void in one of them.
    EXPECT_EQ(ZImpresos(), QString::number(78.50 - anulado, 'f', 2) + (bAnulada ? QStringLiteral("|1|") : QStringLiteral("|0|"))
                               + QString::number(-anulado, 'f', 2));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnulacionAlArrancar,
    ::testing::Values(
        CasoAnulacionAlArrancar{"NuncaRepuesta_Responde_Antes", Reposicion::Ninguna, OficinaAlAnular::Responde, true},
        CasoAnulacionAlArrancar{"NuncaRepuesta_Responde_Despues", Reposicion::Ninguna, OficinaAlAnular::Responde, false},
        CasoAnulacionAlArrancar{"NuncaRepuesta_NoResponde_Antes", Reposicion::Ninguna, OficinaAlAnular::NoResponde, true},
        CasoAnulacionAlArrancar{"NuncaRepuesta_NoResponde_Despues", Reposicion::Ninguna, OficinaAlAnular::NoResponde, false},
        CasoAnulacionAlArrancar{"NuncaRepuesta_RespondeDespues_Antes", Reposicion::Ninguna, OficinaAlAnular::RespondeDespues, true},
        CasoAnulacionAlArrancar{"NuncaRepuesta_RespondeDespues_Despues", Reposicion::Ninguna, OficinaAlAnular::RespondeDespues,
                                false},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_Responde_Antes", Reposicion::Archivo, OficinaAlAnular::Responde, true},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_Responde_Despues", Reposicion::Archivo, OficinaAlAnular::Responde, false},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_NoResponde_Antes", Reposicion::Archivo, OficinaAlAnular::NoResponde, true},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_NoResponde_Despues", Reposicion::Archivo, OficinaAlAnular::NoResponde, false},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_RespondeDespues_Antes", Reposicion::Archivo, OficinaAlAnular::RespondeDespues, true},
        CasoAnulacionAlArrancar{"ArchivoRepuesto_RespondeDespues_Despues", Reposicion::Archivo, OficinaAlAnular::RespondeDespues,
                                false},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_Responde_Antes", Reposicion::Carpeta, OficinaAlAnular::Responde, true},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_Responde_Despues", Reposicion::Carpeta, OficinaAlAnular::Responde, false},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_NoResponde_Antes", Reposicion::Carpeta, OficinaAlAnular::NoResponde, true},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_NoResponde_Despues", Reposicion::Carpeta, OficinaAlAnular::NoResponde, false},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_RespondeDespues_Antes", Reposicion::Carpeta, OficinaAlAnular::RespondeDespues,
                                true},
        CasoAnulacionAlArrancar{"CarpetaRepuesta_RespondeDespues_Despues", Reposicion::Carpeta, OficinaAlAnular::RespondeDespues,
                                false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A void the copy put back does not have.
struct CasoAnulacionPerdida {
    const char* nombre;
    Reposicion reposicion;   // the file alone or the whole folder put back
    OficinaAlAnular oficina; // at the start after it
};

class AnulacionPerdida : public ArranqueSinOficina, public ::testing::WithParamInterface<CasoAnulacionPerdida> {};

// Three waters (4.50) and a sandwich (9.00) are sold and a copy is taken; the
// waters are voided and the day closes and goes up, the back office's closing
// counting them voided. The copy, the waters live in it, is put back and the
// program starts, with the back office answering, or without it until it answers
// a moment later. The desk takes the void the back office counted: the waters
// are voided at the desk as on the back office, each Z's money is that of the
// lines that stand in its range on both sides, and a day 2 closes with its own.
TEST_P(AnulacionPerdida, LaCajaTomaLaAnulacionQueContoElCierreDelServidor)
{
    const CasoAnulacionPerdida& c = GetParam();
    Arrancar(true);
    const qint64 aguas = Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 3, 1.50)}).nOperCode;
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 1, 9.00)});
    const QString copia = c.reposicion == Reposicion::Archivo ? CopiarBase() : prueba::CopiarCarpeta(carpeta);
    ASSERT_TRUE(Anular(aguas)) << prueba::Dialogos().Textos().join(u'|').toStdString();
    CerrarDia();
    const QString lineaAguas = QStringLiteral("SELECT group_concat(cOperFlagAnula) FROM Operacion WHERE cOperCode = %1 AND cProdCode <> 0"
                                              " AND cDocTipo IN ('01', '02')")
                                   .arg(aguas);
    ASSERT_EQ(pg.Valor(QStringLiteral("SELECT string_agg(cOperFlagAnula::text, ',') FROM Operacion WHERE cCajaCodi = '05'"
                                      " AND cOperCode = %1 AND cDocTipo IN ('01', '02')")
                           .arg(aguas)),
              QStringLiteral("1"));
    if (c.reposicion == Reposicion::Archivo)
        RestaurarBase(copia);
    else
        prueba::RestaurarCarpeta(carpeta, copia);
    ASSERT_EQ(Local(lineaAguas), QStringLiteral("0"));

    if (c.oficina == OficinaAlAnular::Responde) {
        Arrancar(true);
        ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    } else {
        ArrancarSinOficina();
        ASSERT_FALSE(IdentidadConciliada());
        OficinaResponde();
    }
    EXPECT_EQ(Local(lineaAguas), QStringLiteral("1"));
    EXPECT_EQ(CargarParaAnular(aguas, false).estado, EstadoCarga::NoExiste);
    EXPECT_TRUE(prueba::LogDelDia().contains(
        QStringLiteral("1 línea(s) de venta que el servidor tiene anuladas (una anulación que la copia no tenía) se anularon igual en la caja")))
        << prueba::LogDelDia().toStdString();

    AbrirSiCerrada();
    Vender({prueba::LineaVendida(4, QStringLiteral("PASE LIBRE"), 1, 60.00)});
    CerrarDia();
    const QStringList z = ZServidor();
    ASSERT_EQ(z.size(), 2) << z.join(u' ').toStdString();
    EXPECT_EQ(z, ZLocales());
    SinSolaparse(z);
    for (const QString& fila : z) {
        const QStringList f = fila.split(u'|');
        EXPECT_EQ(LineasServidorEn(f[1].toLongLong(), f[2].toLongLong()), f[5] + u'|' + f[6]) << fila.toStdString();
        EXPECT_EQ(LineasLocalesEn(f[1].toLongLong(), f[2].toLongLong()), f[5] + u'|' + f[6]) << fila.toStdString();
    }
    EXPECT_EQ(z[0].split(u'|').mid(5, 2), (QStringList{QStringLiteral("1"), QStringLiteral("9")})) << z[0].toStdString();
    EXPECT_EQ(z[1].split(u'|').mid(5, 2), (QStringList{QStringLiteral("1"), QStringLiteral("60")})) << z[1].toStdString();
    // Every line of the desk's closed periods voided on both sides or on neither.
    const QStringList servidor = pg.Filas(QStringLiteral("SELECT cOperIdLocal || ':' || cOperFlagAnula FROM Operacion"
                                                         " WHERE cCajaCodi = '05' ORDER BY cOperIdLocal"));
    for (const QString& fila : FilasLocales(QStringLiteral("SELECT cOperID || ':' || cOperFlagAnula FROM Operacion"
                                                           " WHERE cOperFlagAbierto = 0 AND cOperTipo <> 0 AND cProdCode <> 0"))) {
        const QString id = fila.section(u':', 0, 0) + u':';
        const auto it = std::find_if(servidor.begin(), servidor.end(), [&](const QString& s) { return s.startsWith(id); });
        if (it != servidor.end())
            EXPECT_EQ(fila, *it);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnulacionPerdida,
    ::testing::Values(CasoAnulacionPerdida{"ArchivoRepuesto_Responde", Reposicion::Archivo, OficinaAlAnular::Responde},
                      CasoAnulacionPerdida{"ArchivoRepuesto_RespondeDespues", Reposicion::Archivo, OficinaAlAnular::RespondeDespues},
                      CasoAnulacionPerdida{"CarpetaRepuesta_Responde", Reposicion::Carpeta, OficinaAlAnular::Responde},
                      CasoAnulacionPerdida{"CarpetaRepuesta_RespondeDespues", Reposicion::Carpeta, OficinaAlAnular::RespondeDespues}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A desk whose record outside the program folder is missing (removed, or a folder
// moved to another place) or cannot be read, started without the back office:
// nothing says whether its folder was put back, so a sale of before the start
// waits for the desk to reconcile, the refusal naming the record and saying when;
// a sale made since is voided. Once the back office answers the sale of before is
// voided, and the record says how far the file has gone again.
TEST_F(ArranqueSinOficina, SinRegistroFueraDeLaCarpetaLaVentaDeAntesEspera)
{
    prueba::RegistrarServiciosDelDia();
    for (const bool bIlegible : {false, true}) {
        SCOPED_TRACE(bIlegible ? "ilegible" : "ausente");
        const qint64 aguas = Vender({prueba::LineaVendida(13, QStringLiteral("AGUA"), 3, 1.50)}).nOperCode;
        QFile::remove(RutaRegistroAvance());
        if (bIlegible) {
            QFile f(RutaRegistroAvance());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(40, '\0'));
        }
        ArrancarSinOficina();
        EXPECT_FALSE(CopiaRepuestaNotada());
        const CargaAnulacion carga = CargarParaAnular(aguas, false);
        ASSERT_TRUE(carga.transaccion);
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(AnulacionRechazadaDeAntemano(*carga.transaccion));
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(u'|').toStdString();
        EXPECT_EQ(mensajes[0], MensajeVentaAnteriorSinRegistro(MotivoAvanceDesconocido()));
        EXPECT_TRUE(mensajes[0].contains(QDir::toNativeSeparators(RutaRegistroAvance()))) << mensajes[0].toStdString();
        EXPECT_TRUE(mensajes[0].contains(bIlegible ? QStringLiteral("no se puede leer") : QStringLiteral("aún no tiene")))
            << mensajes[0].toStdString();
        EXPECT_TRUE(mensajes[0].endsWith(QStringLiteral("Se podrá anular cuando la caja se ponga al día con el servidor"
                                                        " central, en cuanto éste responda.")));
        const qint64 cafe = Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.00)}).nOperCode;
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(AnulacionRechazadaDeAntemano(*CargarParaAnular(cafe, false).transaccion))
            << prueba::Dialogos().Textos().join(u'|').toStdString();

        OficinaResponde();
        EXPECT_TRUE(LeerRegistroAvance().Conocido());
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(AnulacionRechazadaDeAntemano(*CargarParaAnular(aguas, false).transaccion))
            << prueba::Dialogos().Textos().join(u'|').toStdString();
    }
}

// ---- What the reconciliation tells of the rows made since the copy.

struct CasoRenumeradas {
    const char* nombre;
    int nRetiros;   // cash withdrawals since the start: a row each
    int nVentas;    // quick sales since the start: two rows each (the line, the money)
    const char* texto; // what the notice says of them, with %1 the first one's id before and %2 after ("" nothing)
};

class RenumeradasTrasLaCopia : public ArranqueSinOficina, public ::testing::WithParamInterface<CasoRenumeradas> {};

// A sale, the copy (the file alone), another sale whose ticket prints, the day's
// closing on the back office; the copy is put back and started without the back
// office: the start moves the boleta counter above the ticket it printed, its
// placeholder a row of its own. What the cashier records then is numbered again
// after the back office's rows when it answers. The notice for the supervisor
// tells the rows recorded - how many and from where - and never the start's
// placeholder: with nothing recorded it tells no rows.
TEST_P(RenumeradasTrasLaCopia, ElAvisoCuentaLoRegistradoNoElMarcador)
{
    const CasoRenumeradas& c = GetParam();
    Vender({prueba::LineaVendida(1, QStringLiteral("ENT ADULTO"), 2, 25.00)});
    const QString copia = CopiarBase();
    Vender({prueba::LineaVendida(19, QStringLiteral("SANDWICH"), 3, 9.00)});
    CerrarDia();
    RestaurarBase(copia);
    ArrancarSinOficina();
    const QString marcadores = QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperTipo = 0");
    ASSERT_EQ(Local(marcadores), QStringLiteral("1"));
    const QString primera = QStringLiteral("SELECT COALESCE(MIN(cOperID), 0) FROM Operacion WHERE cOperTipo <> 0 AND cOperID > %1")
                                .arg(Local(QStringLiteral("SELECT cOperID FROM Operacion WHERE cOperTipo = 0")));
    QString codigo;
    for (int i = 0; i < c.nRetiros; ++i) {
        const std::optional<RetiroCaja> r = GrabarRetiro(10.00, FechaRetiro());
        ASSERT_TRUE(r) << prueba::Dialogos().Textos().join(u'|').toStdString();
        if (codigo.isEmpty())
            codigo = QString::number(r->cOperCode);
    }
    for (int i = 0; i < c.nVentas; ++i) {
        const qint64 venta = Vender({prueba::LineaVendida(16, QStringLiteral("CAFE"), 1, 5.00)}).nOperCode;
        if (codigo.isEmpty())
            codigo = QString::number(venta);
    }
    const QString antes = Local(primera);

    OficinaResponde();
    const QString aviso = Local(QStringLiteral("SELECT group_concat(sTexto, ' / ') FROM AvisoTrabajo"
                                               " WHERE sTexto LIKE 'La caja se puso al día con el servidor:%'"));
    ASSERT_FALSE(aviso.isEmpty());
    EXPECT_FALSE(aviso.contains(QStringLiteral(" 1 filas"))) << aviso.toStdString();
    if (QLatin1String(c.texto).isEmpty()) {
        EXPECT_FALSE(aviso.contains(QStringLiteral("renumer"))) << aviso.toStdString();
    } else {
        const QString despues = Local(QStringLiteral("SELECT MIN(cOperID) FROM Operacion WHERE cOperCode = %1 AND cOperTipo <> 0")
                                          .arg(codigo));
        ASSERT_NE(despues, antes);
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(c.texto).arg(antes, despues))) << aviso.toStdString();
    }
    EXPECT_EQ(Local(marcadores), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RenumeradasTrasLaCopia,
    ::testing::Values(CasoRenumeradas{"SoloElMarcador", 0, 0, ""},
                      CasoRenumeradas{"UnRetiro", 1, 0, "; 1 fila registrada después de la copia se renumeró del %1 al %2"},
                      CasoRenumeradas{"UnaVenta", 0, 1,
                                      "; 2 filas registradas después de la copia se renumeraron desde el %1 al %2"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Every point a copy can come from, and every state of the back office.

namespace {

// Where in the days the nightly copy was taken.
enum class PuntoCopia {
    MedioDia,          // day 2, between two sales
    TrasX,             // day 2, after the X report of the turn
    Paso1,             // day 2's closing, at each of its steps
    Paso2,
    Paso3,
    Paso4,
    Paso5,
    TrasCierre,        // day 2's closing done, its synchronisation not yet
    TrasSincronizacion, // day 2 closed and sent (the desk then works day 3)
    DosCierresAtras    // day 1, before its closing
};

// What the back office is to the desk put back.
enum class Oficina {
    AlArrancar,         // it answers the start
    MasTarde,           // it answers later in the day
    TrasCierreSinOficina, // the closing is tried without it first
    NuncaEseDia,        // not that day: the next day's start meets it
    SinDiariosNiOficina // without it, and nothing beside or outside the file (the folder put back whole on
                        // another PC: no journals beside it, no record of the desk outside it)
};

struct CasoCopia {
    const char* nombre;
    PuntoCopia punto;
    Oficina oficina;
};

// The sales of the days: product, quantity, price.
struct Venta {
    qint64 producto;
    const char* descripcion;
    qint64 cantidad;
    double precio;
    double Monto() const { return static_cast<double>(cantidad) * precio; }
};
const Venta kV1{1, "ENT ADULTO", 2, 25.50};
const Venta kV2{19, "SANDWICH", 3, 9.90};
const Venta kV3{4, "PASE LIBRE", 1, 60.00};
const Venta kV4{13, "AGUA", 4, 3.50};
const Venta kV5{16, "CAFE", 2, 5.20};
const Venta kV6{1, "ENT ADULTO", 1, 25.50};
const Venta kR1{19, "SANDWICH", 2, 9.90};
const Venta kR2{13, "AGUA", 3, 3.50};
const Venta kR3{16, "CAFE", 1, 5.20};

class CopiaRepuesta : public MesaRestaurada, public ::testing::WithParamInterface<CasoCopia> {
protected:
    QString oficina_;
    QString copia_;
    double vendido_ = 0;
    bool bCierreDeLaCopia_ = false; // day 2's closing runs (the copy of a step is taken in it)
    QString ultimaVenta_;           // the last sale's document, "series-number"
    qint64 ultimoCodigo_ = 0;       // and its operation code

    void SetUp() override
    {
        MesaRestaurada::SetUp();
        oficina_ = Estado().psCnnLogistica;
        // The copy taken at a closing's step, as a backup tool takes it beside the
        // running program (what is committed).
        const auto copiarEn = [this](PuntoCopia punto, auto& servicio) {
            auto original = servicio;
            servicio = [this, punto, original](auto&&... args) {
                if (bCierreDeLaCopia_ && GetParam().punto == punto && copia_.isEmpty())
                    copia_ = CopiarAparte();
                return original(std::forward<decltype(args)>(args)...);
            };
        };
        copiarEn(PuntoCopia::Paso1, Cierre().EnviarZ1);
        copiarEn(PuntoCopia::Paso2, Cierre().ReporteZ1);
        copiarEn(PuntoCopia::Paso3, Cierre().ReporteZ);
        copiarEn(PuntoCopia::Paso4, Cierre().CuadreCaja);
        copiarEn(PuntoCopia::Paso5, Cierre().CerrarCabeceraZ1);
        copiarEn(PuntoCopia::TrasCierre, Cierre().Sincronizar);
    }

    QString CopiarAparte()
    {
        const QString copia = carpeta.Archivo(QStringLiteral("copia.db"));
        QFile::remove(copia);
        {
            QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia"));
            bd.setDatabaseName(carpeta.RutaBD());
            EXPECT_TRUE(bd.open());
            QSqlQuery q(bd);
            EXPECT_TRUE(q.exec(QStringLiteral("VACUUM INTO '%1'").arg(copia))) << q.lastError().text().toStdString();
            bd.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copia"));
        return copia;
    }
    void Copiar(PuntoCopia punto)
    {
        if (GetParam().punto == punto)
            copia_ = CopiarAparte();
    }

    void Vender(const Venta& v)
    {
        const ResultadoVentaRapida r =
            MesaRestaurada::Vender({prueba::LineaVendida(v.producto, QString::fromLatin1(v.descripcion), v.cantidad, v.precio)});
        vendido_ += v.Monto();
        ultimaVenta_ = r.sSerie + QLatin1Char('-') + QString::number(r.nNumero);
        ultimoCodigo_ = r.nOperCode;
    }
    void Pagar(double monto) { PagoACuenta(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"), monto); }
    void SinOficina()
    {
        DetenerServidores();
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    }
    // The back office answers again (its watcher sees it).
    void VuelveOficina()
    {
        DetenerServidores();
        Estado().psCnnLogistica = oficina_;
        EsperarServidores();
    }
    // A new start of the program on the file, with or without the back office.
    void ArrancarCon(bool bOficina)
    {
        DetenerServidores();
        Estado().psCnnLogistica = bOficina ? oficina_ : prueba::CadenaServidorCaido();
        Estado().psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
        RecuperarNumeracionAlIniciar();
    }

    // The days before the restore, the copy taken at its point; what the desk did
    // after the copy is lost with the file, but for what reached the back office.
    void DiasAnteriores()
    {
        // The advance document the payments go on (142.50: 2 day passes, 3 hot dogs).
        Documento(kIndiceFADE, {{4, 2}, {17, 3}});
        Vender(kV1);
        Copiar(PuntoCopia::DosCierresAtras);
        Vender(kV2);
        CerrarDia();
        AbrirSiCerrada();
        Vender(kV3);
        Copiar(PuntoCopia::MedioDia);
        Vender(kV4);
        // A payment on account (its code keys it on the back office at once).
        Pagar(20.00);
        prueba::PrincipalPrueba principal;
        ASSERT_TRUE(ReporteX(principal)) << prueba::Dialogos().Textos().join(u'|').toStdString();
        Copiar(PuntoCopia::TrasX);
        Vender(kV5);
        bCierreDeLaCopia_ = true;
        CerrarDia();
        bCierreDeLaCopia_ = false;
        Copiar(PuntoCopia::TrasSincronizacion);
        if (GetParam().punto == PuntoCopia::TrasSincronizacion) {
            AbrirSiCerrada();
            Vender(kV6);
            CerrarDia();
        }
        ASSERT_FALSE(copia_.isEmpty());
    }

    // Puts the copy back in place of the file (and, with it, what lay beside it).
    void Reponer()
    {
        RestaurarBase(copia_);
        if (GetParam().oficina == Oficina::SinDiariosNiOficina) {
            QFile::remove(RutaDiarioTickets());
            QFile::remove(RutaDiarioCierres());
            QFile::remove(RutaRegistroAvance());
        }
    }

    // A day after the restore, as each state of the back office lets it go.
    void DiasRepuestos()
    {
        const bool enCurso = CierreEnCurso(LeerPasoCierre());
        switch (GetParam().oficina) {
        case Oficina::AlArrancar:
            ArrancarCon(true);
            EXPECT_FALSE(CierreEnCurso(LeerPasoCierre())) << "a closing the back office holds is taken as done";
            // The turn the copy had open was closed by the back office's closing:
            // the desk is left closed, as that closing left it, and says so.
            EXPECT_EQ(Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QString());
            if (GetParam().punto == PuntoCopia::MedioDia || GetParam().punto == PuntoCopia::TrasX)
                EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM AvisoTrabajo WHERE sTexto LIKE '%abierto en la copia, ya lo"
                                               " cerró el cierre del servidor%la caja queda cerrada y debe aperturarse%'")),
                          QStringLiteral("1"));
            AbrirSiCerrada();
            Vender(kR1);
            Pagar(15.00);
            Vender(kR2);
            CerrarDia();
            break;
        case Oficina::MasTarde:
            ArrancarCon(false);
            if (!enCurso) {
                AbrirSiCerrada();
                Vender(kR1);
            } else {
                EsperaPorLaOficina();
            }
            VuelveOficina();
            if (enCurso)
                CierreYaHecho();
            AbrirSiCerrada();
            Pagar(15.00);
            Vender(kR2);
            CerrarDia();
            break;
        case Oficina::TrasCierreSinOficina:
        case Oficina::NuncaEseDia: {
            ArrancarCon(false);
            if (!enCurso) {
                AbrirSiCerrada();
                Vender(kR1);
                Vender(kR2);
            }
            const bool anterior = ArchivoAnteriorACierres();
            if (anterior) {
                EsperaPorLaOficina();
            } else {
                // Nothing beside the file says a closing is missing: it closes.
                ASSERT_EQ(IntentarCierre(), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
            }
            if (GetParam().oficina == Oficina::TrasCierreSinOficina) {
                VuelveOficina();
                if (enCurso)
                    CierreYaHecho();
            } else {
                ArrancarCon(true);
            }
            AbrirSiCerrada();
            Pagar(15.00);
            Vender(kR3);
            CerrarDia();
            break;
        }
        case Oficina::SinDiariosNiOficina:
            ArrancarCon(false);
            EXPECT_FALSE(ArchivoAnteriorACierres());
            // What only the back office knows is not known: a closing under way goes
            // on, or the day closes, without it.
            if (!enCurso) {
                AbrirSiCerrada();
                Vender(kR1);
                Vender(kR2);
            }
            ASSERT_EQ(IntentarCierre(), kCierreTerminado) << prueba::Dialogos().Textos().join(u'|').toStdString();
            ArrancarCon(true);
            AbrirSiCerrada();
            Pagar(15.00);
            Vender(kR3);
            CerrarDia();
            break;
        }
    }

    // A closing tried without the back office on a file older than the closings
    // the desk printed waits, saying why; nothing of it is done.
    void EsperaPorLaOficina()
    {
        const int antes = LeerPasoCierre();
        QString detalle;
        ASSERT_TRUE(ArchivoAnteriorACierres(&detalle));
        EXPECT_EQ(IntentarCierre(), antes);
        EXPECT_EQ(LeerPasoCierre(), antes);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeCierreEnEspera(detalle)});
    }
    // The back office answers: the closing the copy was in the middle of is done
    // there, and is not done again.
    void CierreYaHecho()
    {
        EXPECT_EQ(IntentarCierre(), kCierreTerminado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCierreYaHecho});
        EXPECT_FALSE(CierreEnCurso(LeerPasoCierre()));
    }

    // The print correlatives printed more than once in a printer's spool folder.
    QStringList CorrelativosRepetidos(const QString& carpetaSpool) const
    {
        static const QRegularExpression correlativo(QStringLiteral("Correlativo: *(\\d+)"));
        QMap<qint64, int> vistos;
        for (const QString& t : salida.Trabajos(carpetaSpool)) {
            const QString texto = QString::fromLatin1(salida.Leer(carpetaSpool + QLatin1Char('/') + t));
            for (auto it = correlativo.globalMatch(texto); it.hasNext();)
                ++vistos[it.next().captured(1).toLongLong()];
        }
        QStringList repetidos;
        for (auto it = vistos.cbegin(); it != vistos.cend(); ++it)
            if (it.value() > 1)
                repetidos << QString::number(it.key());
        return repetidos;
    }

    // The last printed report of a printer's spool folder holding `marca`.
    QByteArray UltimoImpreso(const QString& carpetaSpool, const QByteArray& marca) const
    {
        QByteArray ultimo;
        QStringList trabajos = salida.Trabajos(carpetaSpool);
        trabajos.sort();
        for (const QString& t : trabajos) {
            const QByteArray b = salida.Leer(carpetaSpool + QLatin1Char('/') + t);
            if (b.contains(marca))
                ultimo = b;
        }
        return ultimo;
    }
};

TEST_P(CopiaRepuesta, CadaVentaUnaVezEnUnSoloZYNingunNumeroDosVeces)
{
    DiasAnteriores();
    Reponer();
    DiasRepuestos();

    // The back office: the desk's Zs one after another, each holding exactly its
    // own lines, numbered and accumulated as on a desk never put back.
    const QStringList z = pg.Filas(QStringLiteral(
        "SELECT IdZ, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, MontoTotal::float8, CodigoRep, nCodigoZ,"
        " nAcumuladoZ::float8, nAcumuladoZ1::float8 FROM CabeceraZ WHERE Caja = '05' ORDER BY IdZ"));
    ASSERT_GE(z.size(), 3) << z.join(u' ').toStdString();
    double acumulado = 0;
    qint64 fin = 0, finP = 0;
    for (int i = 0; i < z.size(); ++i) {
        SCOPED_TRACE(z[i].toStdString());
        const QStringList c = z[i].split(u'|');
        EXPECT_EQ(c[0].toLongLong(), i + 1);
        EXPECT_GE(c[1].toLongLong(), fin) << "no range overlaps another";
        EXPECT_GE(c[3].toLongLong(), finP);
        EXPECT_GE(c[2].toLongLong(), c[1].toLongLong());
        fin = c[2].toLongLong();
        finP = c[4].toLongLong();
        const double monto = c[5].toDouble();
        EXPECT_EQ(LineasServidorEn(c[1].toLongLong(), c[2].toLongLong()).section(u'|', 1).toDouble(), monto);
        acumulado += monto;
        EXPECT_EQ(c[6], LineaCodigoZ1(i + 1));
        EXPECT_EQ(c[7].toLongLong(), i + 1);
        EXPECT_NEAR(c[8].toDouble(), acumulado, 0.005);
        EXPECT_NEAR(c[9].toDouble(), acumulado, 0.005);
    }
    EXPECT_NEAR(acumulado, vendido_, 0.005);

    // Every sale on the back office once, none unsent at the desk.
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) - count(DISTINCT cOperIdLocal) FROM Operacion WHERE cCajaCodi = '05'")),
              QStringLiteral("0"));
    EXPECT_NEAR(pg.Valor(QStringLiteral("SELECT COALESCE(SUM(nProdCant * nProdPrecUnit), 0)::float8 FROM Operacion"
                                        " WHERE cCajaCodi = '05' AND cOperFlagAnula = 0"))
                    .toDouble(),
                vendido_, 0.005);
    // No document number printed for two sales, no code for two operations. (A
    // folder put back whole keeps nothing of what the desk printed after the copy:
    // what it sells before it meets the back office may print those numbers again,
    // the one limit; what it prints after, never.)
    const QString repetidos = pg.Valor(QStringLiteral(
        "SELECT COALESCE(string_agg(cDocSerie || '-' || cDocCodigo, ' '), '') FROM (SELECT cDocSerie, cDocCodigo FROM Operacion"
        " WHERE cCajaCodi = '05' GROUP BY 1, 2 HAVING count(DISTINCT cOperCode) > 1) d"));
    if (GetParam().oficina != Oficina::SinDiariosNiOficina)
        EXPECT_EQ(repetidos, QString());
    EXPECT_FALSE(repetidos.contains(ultimaVenta_)) << repetidos.toStdString();
    const QStringList codigos = pg.Filas(QStringLiteral("SELECT cOperCode FROM Operacion WHERE cCajaCodi = '05'"
                                                        " GROUP BY 1 HAVING count(DISTINCT (cDocSerie, cDocCodigo)) > 1"));
    if (GetParam().oficina != Oficina::SinDiariosNiOficina)
        EXPECT_EQ(codigos, QStringList());
    EXPECT_FALSE(codigos.contains(QString::number(ultimoCodigo_))) << codigos.join(u' ').toStdString();
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) - count(DISTINCT cOperCode) FROM OperacionParalela WHERE cCajaCodi = '05'")),
              QStringLiteral("0"));
    // No print correlative of a printer printed twice (what the closings left beside
    // the file keeps it above the closings the copy lacks).
    if (GetParam().oficina != Oficina::SinDiariosNiOficina)
        for (const QString& impresora : {QStringLiteral("spool"), QStringLiteral("spool2")})
            EXPECT_EQ(CorrelativosRepetidos(impresora), QStringList{}) << impresora.toStdString();
    // Both payments on the back office, each under a key and number of its own.
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) || '|' || count(DISTINCT cOperCode) || '|' ||"
                                      " count(DISTINCT (cSerieDocPago, NroDocPago)) FROM pagos WHERE cCajaCodi = '05'")),
              QStringLiteral("2|2|2"));

    // The reports the desk printed, each Z1 and Z once (the back office's the copy
    // lacked among them).
    if (GetParam().oficina != Oficina::SinDiariosNiOficina) {
        QStringList numeros;
        for (int i = 1; i <= z.size(); ++i)
            numeros << QString::number(i);
        for (const char* prn : {"1", "2"})
            EXPECT_EQ(Local(QStringLiteral("SELECT group_concat(idz, ',') FROM (SELECT idz FROM _Tmp WHERE prn = %1 ORDER BY idz)")
                                .arg(QLatin1String(prn))),
                      numeros.join(u',')) << prn;
    }

    // Nothing left owed at the desk.
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion WHERE cProdCode <> 0 AND cFlagSincronizacion <> '1'")),
              QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE bFlagSincro = 0")), QStringLiteral("0"));
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
    // (The last tickets' rows go with the next recording; their notes say they
    // printed. Without the journal the copy's own look owed.)
    if (GetParam().oficina != Oficina::SinDiariosNiOficina)
        EXPECT_TRUE(TicketsPendientes().isEmpty());
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM EstadoParalelaPendiente")), QStringLiteral("0"));

    // The last closing printed the Z and Z1 numbers and totals of a desk never put back.
    const QString total = formato::Formato(acumulado, QStringLiteral("###,###,##0.00"));
    const QByteArray ultimoZ = UltimoImpreso(QStringLiteral("spool"), "digo Rep. Z: ");
    EXPECT_TRUE(ultimoZ.contains(("digo Rep. Z: " + QStringLiteral("%1").arg(z.size(), 6, 10, QLatin1Char('0')) + "\r\nTotal acumulado: *"
                                  + total + "\r\n")
                                     .toLatin1()))
        << ultimoZ.toStdString();
    const QByteArray ultimoZ1 = UltimoImpreso(QStringLiteral("spool2"), "digo Rep. Z1: ");
    EXPECT_TRUE(ultimoZ1.contains(("digo Rep. Z1: " + QStringLiteral("%1").arg(z.size(), 6, 10, QLatin1Char('0'))
                                   + "\r\nTotal acumulado: *" + total + "\r\n")
                                      .toLatin1()))
        << ultimoZ1.toStdString();
}

std::vector<CasoCopia> CasosCopia()
{
    const std::vector<std::pair<const char*, PuntoCopia>> puntos{
        {"MedioDia", PuntoCopia::MedioDia},     {"TrasX", PuntoCopia::TrasX},
        {"Paso1", PuntoCopia::Paso1},           {"Paso2", PuntoCopia::Paso2},
        {"Paso3", PuntoCopia::Paso3},           {"Paso4", PuntoCopia::Paso4},
        {"Paso5", PuntoCopia::Paso5},           {"TrasCierre", PuntoCopia::TrasCierre},
        {"TrasSincronizacion", PuntoCopia::TrasSincronizacion}, {"DosCierresAtras", PuntoCopia::DosCierresAtras}};
    const std::vector<std::pair<const char*, Oficina>> oficinas{
        {"OficinaAlArrancar", Oficina::AlArrancar},
        {"OficinaMasTarde", Oficina::MasTarde},
        {"CierreSinOficina", Oficina::TrasCierreSinOficina},
        {"NuncaEseDia", Oficina::NuncaEseDia},
        {"SinDiariosNiOficina", Oficina::SinDiariosNiOficina}};
    std::vector<CasoCopia> casos;
    static std::vector<std::string> nombres;
    nombres.reserve(puntos.size() * oficinas.size());
    for (const auto& [p, punto] : puntos)
        for (const auto& [o, oficina] : oficinas) {
            nombres.push_back(std::string(p) + "_" + o);
            casos.push_back({nombres.back().c_str(), punto, oficina});
        }
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Casos, CopiaRepuesta, ::testing::ValuesIn(CasosCopia()),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
