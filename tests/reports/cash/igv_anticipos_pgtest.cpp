// The IGV of the desk's advance documents in the X and Z it prints, over days of
// one desk closed and opened as the main window does it: each document counts in
// the Z of the period it was issued in and in the X of its turn, whatever its
// series (a factura counter moved off F01 in the middle of a period), whatever the
// calendar (two Zs on one date), also when its rows reach the back office late;
// another desk's never.
#include <QSqlError>
#include <QSqlQuery>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "core/anticipos_contados.h"
#include "core/conciliacion.h"
#include "core/arranque.h"
#include "core/formato.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "mainwin/caja_dia.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/reporte_xz.h"
#include "sales/quick/registro_venta.h"
#include "support/venta_prueba.h"
#include "support/cierre_dia_prueba.h"
#include "support/principal_prueba.h"
#include "sync/copia_prueba.h"
#include "sync/frmUpdt.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

// What a report printed under "IGV FACTURA" and "IGV BOLETA".
struct IGV {
    QString factura;
    QString boleta;
    bool operator==(const IGV&) const = default;
};

void PrintTo(const IGV& igv, std::ostream* os)
{
    *os << "factura " << igv.factura.toStdString() << ", boleta " << igv.boleta.toStdString();
}

class IGVAnticipos : public prueba::MesaVentaFutura {
protected:
    prueba::ServiciosLimpios servicios;
    prueba::PrincipalPrueba principal;

    void SetUp() override
    {
        prueba::MesaVentaFutura::SetUp();
        prueba::RegistrarServiciosDelDia();
        RegistrarTrabajoDocumentoVentaFutura();
    }
    void TearDown() override
    {
        frmUpdt::Descargar();
        prueba::MesaVentaFutura::TearDown();
    }

    // An advance document of the desk issued today through the invoice tab: its
    // IGV as the back office holds it (or as its work owed keeps it).
    double Emitir(int indiceTipo, int cantidad, ResultadoFactura::Estado estado = ResultadoFactura::Estado::Grabada)
    {
        FacturaAnticipo f = prueba::FacturaDePrueba(indiceTipo, kIndiceSoles, {{17, cantidad}});
        f.DTPFechaEmision = QDate::currentDate();
        const ResultadoFactura r = RegistrarFactura(f, nullptr);
        EXPECT_EQ(r.estado, estado) << prueba::Dialogos().Textos().join(u'|').toStdString();
        ultimaSerie = r.sSerie;
        return formato::Redondear(f.nTotalIGV, 2);
    }
    static QString Monto(double igv) { return formato::Formato(igv, QStringLiteral("###,###,##0.00")); }
    // The back office refuses the rows of the advance documents (those that meet
    // `condicion`, all when empty) at their commit, or takes them again.
    void CentralRechaza(bool bRechaza, const QString& condicion = QString())
    {
        pg.Ejecutar(bRechaza ? QStringLiteral("CREATE OR REPLACE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS"
                                              " $$ BEGIN RAISE EXCEPTION 'la central rechaza'; END $$;"
                                              " CREATE CONSTRAINT TRIGGER falla AFTER INSERT ON venta01 DEFERRABLE"
                                              " INITIALLY DEFERRED FOR EACH ROW %1 EXECUTE FUNCTION falla()")
                                   .arg(condicion.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condicion))
                             : QStringLiteral("DROP TRIGGER falla ON venta01"));
    }

    // The IGV of the report that `imprimir` has printer 1 print (the job that
    // holds `marca`, among those it printed).
    template <class F>
    IGV Impreso(const QByteArray& marca, F imprimir)
    {
        const QStringList antes = salida.Trabajos(QStringLiteral("spool"));
        prueba::Dialogos().Limpiar();
        imprimir();
        for (const QString& t : salida.Trabajos(QStringLiteral("spool"))) {
            const QByteArray bytes = salida.Leer(QStringLiteral("spool/") + t);
            if (antes.contains(t) || !bytes.contains(marca))
                continue;
            const QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
            const auto total = [&l](const QString& titulo) {
                const qsizetype i = l.indexOf(titulo);
                return i < 0 || i + 2 >= l.size() ? QStringLiteral("<sin bloque>") : l[i + 2].section(u'*', 1);
            };
            return {total(QStringLiteral("        IGV FACTURA        ")), total(QStringLiteral("        IGV BOLETA         "))};
        }
        return {QStringLiteral("<sin reporte>"), prueba::Dialogos().Textos().join(u'|')};
    }
    // The X of the turn, the closing's Z and the Z of a typed date (today), as
    // printed.
    IGV X()
    {
        return Impreso("\r\nX  CHECK ", [this] { ReporteX(principal); });
    }
    IGV Z()
    {
        return Impreso("Rep. Z: ", [] { prueba::CerrarDia(); });
    }
    IGV ZDelDia()
    {
        return Impreso("\r\nZ  CHECK ", [this] {
            prueba::Dialogos().ResponderEntrada(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            ReportesEspecialesFecha(principal, QStringLiteral("Z"), false);
        });
    }

    // A quick cash boleta of 2 x 15.90 recorded by the sales screen: the desk's own
    // rows of the period.
    void VenderBoleta()
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.90)};
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    }
    // The IGV of the open period's boletas in the desk's own rows.
    static double IGVBoletasDeLaCaja()
    {
        return LeerCifrasOperacion(AlcancePeriodoAbierto(), std::nullopt, Estado().pnIGV).igv.A2;
    }
    // The back office stops answering, or answers again.
    void SinCentral()
    {
        oficina = Estado().psCnnLogistica;
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
        DetenerServidores();
    }
    void ConCentral()
    {
        Estado().psCnnLogistica = oficina;
        DetenerServidores();
    }
    // Every live document of the desk on the back office carries the mark of a Z
    // snapshot of the desk the back office holds, each Z its own.
    QString MarcasEnLaCentral()
    {
        return pg.Valor(QStringLiteral(
            "SELECT string_agg(v.TipoDoc || '-' || v.NroDoc || ':' || COALESCE(z.nCodigoZ::text, 'sin Z'), ' ' ORDER BY v.TipoDoc, v.NroDoc)"
            " FROM venta01 v LEFT JOIN CabeceraZ z ON z.IdZ = v.nIdZ AND z.Caja = v.cCodCaja"
            " WHERE v.cCodCaja = '05' AND v.FechaAnulacion IS NULL"));
    }

    QString ultimaSerie;
    QString oficina;
};

// A desk the previous version left numbering its facturas in F01 prints a FADE
// there; then its factura counter moves to its own series, 005, and it prints
// another: the period's X and Z count both. So they do a FADE of F01 the previous
// version wrote (no period on the back office) issued since the day of the last Z,
// and not one of a day closed before it.
TEST_F(IGVAnticipos, UnFADEDeF01AntesDelCambioDeSerieCuentaEnSuPeriodo)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (1, 0, datetime('now', 'localtime',"
                                    " '-1 day', 'start of day', '+21 hours'), 1)"));
    // The desk's file upgraded then (the version before the mark).
    ASSERT_TRUE(AnotarAnticiposAnteriores(CnnLocal()));
    for (const bool bAnterior : {false, true}) {
        SCOPED_TRACE(bAnterior ? "FADE F01 de la version anterior" : "FADE F01 de esta version");
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc,"
                                        " dUltAct, observacion) VALUES ('01', 'F01', 130, 0, '', date('now'), ''),"
                                        " ('02', '005', 0, 0, '', date('now'), '')"));
        pg.Ejecutar(QStringLiteral("DELETE FROM venta02; DELETE FROM Detraccion; DELETE FROM venta01"));
        double enF01 = 4.50;
        if (bAnterior) {
            pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, Igv, fechaemision)"
                                       " VALUES (1, '01', 'F01', '000131', '05', 4.50, CURRENT_DATE),"
                                       " (2, '01', 'F01', '000130', '05', 70.00, CURRENT_DATE - 2)"));
        } else {
            enF01 = Emitir(kIndiceFADE, 2);
            ASSERT_EQ(ultimaSerie, QStringLiteral("F01"));
        }
        carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET cSerieDoc = '005', nDocCodigo = 0 WHERE cTipoDoc = '01'"));
        const double en005 = Emitir(kIndiceFADE, 3);
        ASSERT_EQ(ultimaSerie, QStringLiteral("005"));
        const IGV esperado{Monto(enF01 + en005), QStringLiteral("0.00")};
        EXPECT_EQ(X(), esperado);
        EXPECT_EQ(Z(), esperado);
        prueba::AbrirDia(0);
    }
}

// The day of the 7th closed on the morning of the 8th, then the 8th's own Z: each
// counts the documents of its period, none twice; the Z of the typed date counts
// each of the day once.
TEST_F(IGVAnticipos, DosZDeUnMismoDiaCuentanCadaDocumentoUnaVez)
{
    const double fade = Emitir(kIndiceFADE, 2);
    const double bade = Emitir(kIndiceBADE, 4);
    EXPECT_EQ(Z(), (IGV{Monto(fade), Monto(bade)}));

    prueba::AbrirDia(0);
    EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    const double otra = Emitir(kIndiceBADE, 6);
    EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), Monto(otra)}));
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), Monto(otra)}));

    EXPECT_EQ(ZDelDia(), (IGV{Monto(fade), Monto(bade + otra)}));
}

// Documents whose rows the back office could not take when they were issued count
// in their own period, once: one still owed at the Z (from the work that owes its
// rows), written only the next day and then not counted again; one written before
// the Z whose work comes back as a copy of the file taken while it was owed brings
// it back.
TEST_F(IGVAnticipos, UnDocumentoDebidoCuentaEnElPeriodoEnQueSeEmitio)
{
    CentralRechaza(true);
    const double debida = Emitir(kIndiceBADE, 4, ResultadoFactura::Estado::Pendiente);
    const double escrita = Emitir(kIndiceBADE, 6, ResultadoFactura::Estado::Pendiente);
    const QList<TrabajoPendiente> trabajos = TrabajosPendientes(kTrabajoDocumentoVentaFutura);
    ASSERT_EQ(trabajos.size(), 2);
    const IGV esperado{QStringLiteral("0.00"), Monto(debida + escrita)};
    EXPECT_EQ(X(), esperado);

    CentralRechaza(false);
    EXPECT_EQ(CompletarTrabajoPendiente(trabajos[1].cTipo, trabajos[1].cClave).resultado, ResultadoTrabajo::Hecho);
    CentralRechaza(true);
    EXPECT_EQ(X(), esperado);
    ASSERT_TRUE(RegistrarTrabajoPendiente(trabajos[1].cTipo, trabajos[1].cClave, trabajos[1].datos));
    EXPECT_EQ(X(), esperado);
    EXPECT_EQ(Z(), esperado);

    prueba::AbrirDia(0);
    CentralRechaza(false);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("2"));
    EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
}

// Two turns of one period, a document in each: the X that ends turn 01 counts
// turn 01's, the X of turn 02 only turn 02's, also when turn 01's rows are still
// owed to the back office; the period's Z counts both, once.
TEST_F(IGVAnticipos, LaXDeUnTurnoCuentaSoloLosDeEseTurno)
{
    for (const bool bDebido : {false, true}) {
        SCOPED_TRACE(bDebido ? "el del turno 01 debido a la central" : "ambos en la central");
        if (bDebido)
            CentralRechaza(true, QStringLiteral("NEW.cTurnoCodi = '01'"));
        ASSERT_EQ(Estado().psTurno, QStringLiteral("01"));
        const double fade = Emitir(kIndiceFADE, 2, bDebido ? ResultadoFactura::Estado::Pendiente
                                                           : ResultadoFactura::Estado::Grabada);
        // The turn change as the main window makes it: the X of the turn that ends,
        // then the next turn.
        EXPECT_EQ(X(), (IGV{Monto(fade), QStringLiteral("0.00")}));
        const TurnoAvanzado turno = AvanzarTurno();
        ASSERT_EQ(turno.resultado, TurnoAvanzado::Resultado::Avanzado);
        Estado().psTurno = turno.sTurno;
        ASSERT_EQ(Estado().psTurno, QStringLiteral("02"));

        const double bade = Emitir(kIndiceBADE, 4);
        EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), Monto(bade)}));
        EXPECT_EQ(Z(), (IGV{Monto(fade), Monto(bade)}));
        prueba::AbrirDia(0);
    }
}

// How the back office is away at a closing: it does not answer at all, or it
// answers the connection and then hangs on the advance documents (another
// session holds their table locked) until the statement's bound cuts the read.
enum class CentralAusente { Caida, Colgada };

class IGVAnticiposSinCentral : public IGVAnticipos, public ::testing::WithParamInterface<CentralAusente> {};

// A Z closed while the back office does not answer prints its IGV block from the
// desk's own rows and the documents the desk owes the back office; the document
// already on the back office, which it cannot see, counts in the next Z, and
// neither counts again. On the back office each document carries the Z that
// counted it. A back office that hangs halfway prints the same block, and the
// cashier sees no statement of it.
TEST_P(IGVAnticiposSinCentral, UnZSinLaCentralCuentaLasFilasDeLaCajaYLosDebidos)
{
    const double fade = Emitir(kIndiceFADE, 2);
    CentralRechaza(true);
    const double bade = Emitir(kIndiceBADE, 4, ResultadoFactura::Estado::Pendiente);
    CentralRechaza(false);
    VenderBoleta();
    const double filas = IGVBoletasDeLaCaja();
    ASSERT_GT(filas, 0);

    QSqlDatabase otra;
    if (GetParam() == CentralAusente::Caida) {
        SinCentral();
    } else {
        otra = prueba::ConectarPg(pg.nombre);
        QSqlQuery q(otra);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("LOCK TABLE venta01 IN ACCESS EXCLUSIVE MODE")))
            << q.lastError().text().toStdString();
    }
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), Monto(filas + bade)}));
    // What the cashier sees is the closing's synchronisation failing, never the
    // block's read.
    for (const QString& texto : prueba::Dialogos().Textos())
        EXPECT_FALSE(texto.startsWith(MotivoSentenciaCortada()) || texto.contains(QStringLiteral("venta01"))) << texto.toStdString();
    EXPECT_EQ(TrabajosPendientes(kTrabajoDocumentoVentaFutura).size(), 1);

    if (GetParam() == CentralAusente::Caida) {
        ConCentral();
    } else {
        QSqlQuery(otra).exec(QStringLiteral("ROLLBACK"));
        otra.close();
    }
    prueba::AbrirDia(0);
    CompletarTrabajosPendientes();
    EXPECT_TRUE(TrabajosPendientes(kTrabajoDocumentoVentaFutura).isEmpty());
    EXPECT_EQ(Z(), (IGV{Monto(fade), QStringLiteral("0.00")}));
    prueba::AbrirDia(0);
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(MarcasEnLaCentral(), QStringLiteral("01-000001:2 02-000001:1"));
}

INSTANTIATE_TEST_SUITE_P(Central, IGVAnticiposSinCentral, ::testing::Values(CentralAusente::Caida, CentralAusente::Colgada),
                         [](const auto& info) { return std::string(info.param == CentralAusente::Caida ? "Caida" : "Colgada"); });

// A document a Z closed without the back office counted from the desk's record,
// whose number another desk took meanwhile: its rows go up under the next free
// number, and that document keeps the Z's mark and counts in no other Z.
TEST_F(IGVAnticipos, UnDebidoNumeradoOtraVezConservaSuZ)
{
    CentralRechaza(true);
    const double bade = Emitir(kIndiceBADE, 4, ResultadoFactura::Estado::Pendiente);
    CentralRechaza(false);
    const QList<TrabajoPendiente> trabajos = TrabajosPendientes(kTrabajoDocumentoVentaFutura);
    ASSERT_EQ(trabajos.size(), 1);
    const QString numero = trabajos[0].datos.value(QStringLiteral("NroDoc")).toString();
    SinCentral();
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), Monto(bade)}));
    ConCentral();
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, Igv, fechaemision)"
                               " VALUES (900, '02', '%1', '%2', '06', 1.00, CURRENT_DATE)")
                    .arg(ultimaSerie, numero));

    prueba::AbrirDia(0);
    CompletarTrabajosPendientes();
    ASSERT_TRUE(TrabajosPendientes(kTrabajoDocumentoVentaFutura).isEmpty());
    ASSERT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01 WHERE cCodCaja = '05' AND NroDoc <> '%1'").arg(numero)),
              QStringLiteral("1"));
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    prueba::AbrirDia(0);
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(MarcasEnLaCentral(), QStringLiteral("02-%1:1").arg(QString::number(numero.toInt() + 1).rightJustified(6, u'0')));
}

// The desk's file put back from a copy taken in the middle of a day whose Z the
// back office then received: the day's documents are not counted again, the
// restored desk's next day counts its own. Whether the start-up met the back
// office or not.
class IGVAnticiposRestaurada : public IGVAnticipos, public ::testing::WithParamInterface<bool> {};

TEST_P(IGVAnticiposRestaurada, UnaCajaRepuestaNoLosCuentaDosVeces)
{
    const double fade = Emitir(kIndiceFADE, 2);
    const QString copia = prueba::CopiarBase(carpeta);
    const double bade = Emitir(kIndiceBADE, 4);
    EXPECT_EQ(Z(), (IGV{Monto(fade), Monto(bade)}));

    prueba::RestaurarBase(carpeta, copia);
    // The program started on the restored file: a new process knows nothing of the
    // servers; its turn is the file's.
    EstadoPrograma& e = Estado();
    DetenerServidores();
    e.psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
    const QString oficina = e.psCnnLogistica;
    if (!GetParam())
        e.psCnnLogistica = prueba::CadenaServidorCaido();
    RecuperarNumeracionAlIniciar();
    e.psCnnLogistica = oficina;
    DetenerServidores();
    // The back office answers (after a start without it, its watcher sees it).
    EsperarServidores();
    QCoreApplication::processEvents();
    ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    if (Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")).isEmpty())
        prueba::AbrirDia(0);

    EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    const double otra = Emitir(kIndiceBADE, 6);
    EXPECT_EQ(X(), (IGV{QStringLiteral("0.00"), Monto(otra)}));
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), Monto(otra)}));
}

// The file put back from a copy taken before documents of the run it lost: one
// still owed when the copy was taken (the lost run wrote it on the back office),
// two more of the lost run, no Z. Each counts in one Z: started without the back
// office, the Z closed then counts the one the copy owes, the next Z the lost
// run's; started with it, the first Z all three.
TEST_P(IGVAnticiposRestaurada, LosDeLaCorridaPerdidaCuentanUnaVez)
{
    CentralRechaza(true);
    const double debida = Emitir(kIndiceFADE, 2, ResultadoFactura::Estado::Pendiente);
    CentralRechaza(false);
    const QString copia = prueba::CopiarBase(carpeta);
    ASSERT_EQ(CompletarTrabajosPendientes().hechos, 1);
    const double fade = Emitir(kIndiceFADE, 3);
    const double bade = Emitir(kIndiceBADE, 4);

    prueba::RestaurarBase(carpeta, copia);
    EstadoPrograma& e = Estado();
    DetenerServidores();
    e.psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
    if (!GetParam()) {
        SinCentral();
        RecuperarNumeracionAlIniciar();
        EXPECT_EQ(Z(), (IGV{Monto(debida), QStringLiteral("0.00")}));
        ConCentral();
    } else {
        RecuperarNumeracionAlIniciar();
        DetenerServidores();
    }
    EsperarServidores();
    QCoreApplication::processEvents();
    ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    if (Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")).isEmpty())
        prueba::AbrirDia(0);
    CompletarTrabajosPendientes();

    EXPECT_EQ(Z(), GetParam() ? (IGV{Monto(debida + fade), Monto(bade)}) : (IGV{Monto(fade), Monto(bade)}));
    prueba::AbrirDia(0);
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(MarcasEnLaCentral(), GetParam() ? QStringLiteral("01-000001:1 01-000002:1 02-000001:1")
                                              : QStringLiteral("01-000001:1 01-000002:2 02-000001:2"));
}

// The file put back from a copy taken before a Z of the run it lost, which counted
// the document issued before the copy and one after it, and before more documents
// of that run: those the Z counted carry its mark and are not counted again, the
// later ones count once, in the restored desk's first Z.
TEST_P(IGVAnticiposRestaurada, UnaCopiaDeAntesDeUnZDeLaCorridaPerdida)
{
    const double fade = Emitir(kIndiceFADE, 2);
    const QString copia = prueba::CopiarBase(carpeta);
    const double bade = Emitir(kIndiceBADE, 4);
    EXPECT_EQ(Z(), (IGV{Monto(fade), Monto(bade)}));
    prueba::AbrirDia(0);
    const double otraFade = Emitir(kIndiceFADE, 3);
    const double otraBade = Emitir(kIndiceBADE, 6);

    prueba::RestaurarBase(carpeta, copia);
    EstadoPrograma& e = Estado();
    DetenerServidores();
    e.psTurno = Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion"));
    if (!GetParam())
        SinCentral();
    RecuperarNumeracionAlIniciar();
    if (!GetParam())
        ConCentral();
    DetenerServidores();
    EsperarServidores();
    QCoreApplication::processEvents();
    ASSERT_TRUE(IdentidadConciliada()) << UltimoFalloConciliacion().toStdString();
    if (Local(QStringLiteral("SELECT cCodiTurno FROM Configuracion")).isEmpty())
        prueba::AbrirDia(0);

    EXPECT_EQ(Z(), (IGV{Monto(otraFade), Monto(otraBade)}));
    prueba::AbrirDia(0);
    EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(MarcasEnLaCentral(), QStringLiteral("01-000001:1 01-000002:2 02-000001:1 02-000002:2"));
}

INSTANTIATE_TEST_SUITE_P(Arranque, IGVAnticiposRestaurada, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ConOficina" : "SinOficina"; });

// Another desk's documents never count: those the previous version wrote in the
// series every desk shared, and those its program writes in its own period and
// turn. Beside them the desk's own document in the other desk's series, of the
// open period, the same turn and moment, counts: only the desk tells them apart.
TEST_F(IGVAnticipos, NuncaLosDeOtraCaja)
{
    const double propia = Emitir(kIndiceFADE, 2);
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, Igv, fechaemision)"
                               " VALUES (101, '01', 'F01', '000131', '06', 40.00, CURRENT_DATE),"
                               " (102, '02', 'B01', '000007', '06', 50.00, CURRENT_DATE)"));
    const QString periodo = Local(QStringLiteral("SELECT coalesce(nullif(cOperId, ''), 0) FROM Configuracion"));
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, Igv, fechaemision,"
                               " cOperIdPeriodo, cTurnoCodi, dOperFech) VALUES"
                               " (103, '01', '006', '000001', '06', 60.00, CURRENT_DATE, 999999, '01', now()),"
                               " (104, '02', '006', '000002', '06', 70.00, CURRENT_DATE, %1, '01', now()),"
                               " (105, '02', '006', '000003', '05', 8.00, CURRENT_DATE, %1, '01', now())")
                    .arg(periodo));
    const IGV esperado{Monto(propia), QStringLiteral("8.00")};
    EXPECT_EQ(X(), esperado);
    EXPECT_EQ(ZDelDia(), esperado);
    EXPECT_EQ(Z(), esperado);
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01 WHERE cCodCaja = '06' AND cOperIdPeriodo IS NULL")),
              QStringLiteral("2"));
}

// The desk's file upgraded to this version on the day of its last Z, the back
// office holding documents the earlier versions wrote: two without a period (the
// release that counted them by day: one of today, one of yesterday), one of a
// period closed before, one of the open period. The first Z counts only what no
// Z counted: a Z printed this evening counted today's, one printed after midnight
// closed yesterday; with no Z printed, every one without a period is the open
// period's. The next Z counts none again.
TEST_F(IGVAnticipos, LaActualizacionElDiaDelUltimoZNoLosCuentaDosVeces)
{
    struct Caso {
        const char* nombre;
        const char* ultimoZ; // the last Z's time today; empty: no Z printed
        const char* factura;
        const char* boleta;
    };
    const Caso casos[] = {
        {"Z por la noche de hoy", "+20 hours", "3.42", "0.00"},
        {"Z de madrugada de hoy", "+40 minutes", "3.42", "6.30"},
        {"sin Z", "", "3.42", "15.75"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString periodo = Local(QStringLiteral("SELECT coalesce(nullif(cOperId, ''), 0) FROM Configuracion"));
        pg.Ejecutar(QStringLiteral("DELETE FROM venta02; DELETE FROM Detraccion; DELETE FROM venta01"));
        pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, Igv, fechaemision,"
                                   " cOperIdPeriodo) VALUES"
                                   " (1, '02', 'B05', '000101', '05', 6.30, CURRENT_DATE, NULL),"
                                   " (2, '02', 'B05', '000100', '05', 9.45, CURRENT_DATE - 1, NULL),"
                                   " (3, '01', 'F05', '000050', '05', 12.60, CURRENT_DATE - 1, %1 - 1),"
                                   " (4, '01', 'F05', '000051', '05', 3.42, CURRENT_DATE, %1)")
                        .arg(periodo));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp"));
        if (*c.ultimoZ)
            carpeta.Ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (1, 0,"
                                            " datetime('now', 'localtime', 'start of day', '%1'), 1)")
                                 .arg(QString::fromLatin1(c.ultimoZ)));
        // The file as the version before the mark left it, and the start that
        // upgrades it.
        carpeta.Ejecutar(QStringLiteral("DROP TABLE AnticipoContadoZ"));
        carpeta.Ejecutar(QStringLiteral("ALTER TABLE Configuracion DROP COLUMN dAnterioresDesde"));
        carpeta.Ejecutar(QStringLiteral("ALTER TABLE Configuracion DROP COLUMN cOperIdAnteriores"));
        carpeta.Ejecutar(QStringLiteral("PRAGMA user_version = 6"));
        ASSERT_TRUE(ActualizarEsquemaLocal()) << prueba::Dialogos().Textos().join(u'|').toStdString();
        ASSERT_EQ(Local(QStringLiteral("PRAGMA user_version")), QString::number(kVersionBaseLocal));

        EXPECT_EQ(Z(), (IGV{QString::fromLatin1(c.factura), QString::fromLatin1(c.boleta)}));
        prueba::AbrirDia(0);
        EXPECT_EQ(Z(), (IGV{QStringLiteral("0.00"), QStringLiteral("0.00")}));
        prueba::AbrirDia(0);
    }
}

} // namespace
