// Facturas and boletas of both sales screens on one desk made from db/local, in
// every order: each prints the desk's own series and follows the desk's last
// document of its kind (on the quick screen, of both kinds) without the numbering
// message, Config_Documento keeps the desk's series, and the Z's ranges are those
// of that one series. A counter really behind the documents is still announced.
// Counters made before the first sale give their series; the previous version's
// factura counter at F01 moves to the desk's series at the first start; a start of
// a file that is not behind writes nothing; a placeholder is no document.
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

#include <QFile>

#include "core/marcas_caja.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_xz.h"
#include "sales/full/registro_full_prueba.h"
#include "reprint_void/busqueda_documento.h"
#include "sales/quick/registro_venta.h"
#include "support/log_prueba.h"
#include "support/nombre_caso.h"
#include "sync/identidad.h"
#include "sync/numeracion.h"

using namespace teskpos;

namespace {

const QString kMensajeNumeracion = QStringLiteral("Ocurrio un error en la numeración");
const QString kRuc = QStringLiteral("20512345678");

enum class Pantalla { Rapida, Completa };

struct Paso {
    Pantalla pantalla;
    bool bFactura;
    qint64 nNumero; // the number its ticket prints
};

constexpr Paso RF(qint64 n) { return {Pantalla::Rapida, true, n}; }
constexpr Paso RB(qint64 n) { return {Pantalla::Rapida, false, n}; }
constexpr Paso CF(qint64 n) { return {Pantalla::Completa, true, n}; }
constexpr Paso CB(qint64 n) { return {Pantalla::Completa, false, n}; }

struct Orden {
    const char* nombre;
    std::vector<Paso> pasos;
    qint64 nContadorFactura; // Config_Documento's '01' afterwards (0: no row)
    qint64 nContadorBoleta;  // '02'
    QString sRangoBoleta, sRangoFactura;
};

// The quick screen numbers facturas and boletas in one sequence (the boleta row),
// the full screen each kind in its own; a factura of either follows the desk's
// last factura, a boleta of the full screen its last boleta, and the quick screen
// the larger of the two.
const std::vector<Orden>& Ordenes()
{
    static const std::vector<Orden> ordenes{
        {"rapida primero", {RB(1), RF(2), RB(3), RF(4), CF(5), CF(6), CB(5), RB(7)}, 6, 7,
         QStringLiteral("1  ---  7"), QStringLiteral("2  ---  6")},
        {"completa primero", {CF(1), CB(1), CF(2), RF(3), RB(4), CF(4), CB(5)}, 4, 5, QStringLiteral("1  ---  5"),
         QStringLiteral("1  ---  4")},
        {"intercaladas", {RF(1), CF(2), RF(3), RB(4), CF(4), CB(5), RB(6), RF(7), CF(8)}, 8, 7,
         QStringLiteral("4  ---  6"), QStringLiteral("1  ---  8")},
        {"boletas rapida primero", {RB(1), CB(2), RB(3), CB(4)}, 0, 4, QStringLiteral("1  ---  4"),
         QStringLiteral("  ---  ")},
        {"boletas completa primero", {CB(1), RB(2), CB(3)}, 0, 3, QStringLiteral("1  ---  3"), QStringLiteral("  ---  ")},
    };
    return ordenes;
}

struct Caja {
    QString sCodigo;
    QString sSerie;
};

const std::vector<Caja>& Cajas()
{
    static const std::vector<Caja> cajas{{QStringLiteral("001"), QStringLiteral("001")},
                                         {QStringLiteral("0012"), QStringLiteral("012")},
                                         {QStringLiteral("7"), QStringLiteral("007")}};
    return cajas;
}

class NumeracionEntrePantallasBase : public prueba::RegistroFullPrueba {
protected:
    // One sale on the screen; the text of the ticket it printed on printer 1.
    QString Vender(const Paso& p, qint64 nPaso)
    {
        const QStringList trabajos = Trabajos1();
        const QSet<QString> antes(trabajos.begin(), trabajos.end());
        bool bGrabada = false;
        bool bCorregido = true;
        if (p.pantalla == Pantalla::Rapida) {
            VentaRapida v;
            TomarDatosCaja(v);
            v.iTipoVenta = kVentaCash;
            v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.5)};
            v.sRuc = p.bFactura ? kRuc : QString();
            const ResultadoVentaRapida r = RegistrarVentaRapida(v);
            bGrabada = r.bGrabada;
            bCorregido = r.bNumeroCorregido;
        } else {
            VentaFull v = prueba::OperacionFull(kTipoEfectivo);
            prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
            prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3.5);
            CalculaTotales(v);
            v.txtRUC = p.bFactura ? kRuc : QString();
            const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
            bGrabada = r.bGrabada;
            bCorregido = r.bNumeroCorregido;
        }
        EXPECT_TRUE(bGrabada) << "step " << nPaso << ": " << Mensajes().join(u'|').toStdString();
        EXPECT_FALSE(bCorregido) << "step " << nPaso;
        QStringList nuevos;
        for (const QString& t : Trabajos1())
            if (!antes.contains(t))
                nuevos << t;
        EXPECT_EQ(nuevos.size(), 1) << "step " << nPaso;
        return nuevos.isEmpty() ? QString() : TextoTrabajo(QStringLiteral("spool1/") + nuevos.last());
    }

    // "cSerieDoc/nDocCodigo" of a kind's counter ("" without one).
    QString Contador(const QString& tipo) const
    {
        return Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '%1'")
                         .arg(tipo));
    }

    // The Z's ranges of the open period, as it prints them.
    static QStringList RangosZ()
    {
        DatosReporteXZ d;
        d.sLetra = QStringLiteral("Z");
        d.f = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, true);
        return LineasReporteXZ(d).filter(QStringLiteral("RANGO "));
    }

    QStringList Conflictos() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    }
    QStringList MensajesNumeracion() const { return Mensajes().filter(kMensajeNumeracion); }
};

struct Caso {
    std::string nombre;
    Orden orden;
    Caja caja;
};

std::vector<Caso> Casos()
{
    std::vector<Caso> casos;
    for (const Orden& o : Ordenes())
        for (const Caja& c : Cajas())
            casos.push_back({std::string(o.nombre) + " caja " + c.sCodigo.toStdString(), o, c});
    return casos;
}

class NumeracionEntrePantallas : public NumeracionEntrePantallasBase, public ::testing::WithParamInterface<Caso> {};

TEST_P(NumeracionEntrePantallas, CadaDocumentoSigueASuSerieSinAviso)
{
    const Caso& c = GetParam();
    Estado().psCaja = c.caja.sCodigo;
    QStringList impresos, esperados;
    for (std::size_t i = 0; i < c.orden.pasos.size(); ++i) {
        const Paso& p = c.orden.pasos[i];
        const QString ticket = Vender(p, static_cast<qint64>(i) + 1);
        const QString numero = c.caja.sSerie + QStringLiteral("-") + QStringLiteral("%1").arg(p.nNumero, 6, 10, QLatin1Char('0'));
        esperados << numero;
        impresos << (ticket.contains(QStringLiteral(" TK NRO: ") + numero + QStringLiteral(" NS:")) ? numero : ticket);
    }
    EXPECT_EQ(impresos, esperados);

    EXPECT_EQ(Contador(QStringLiteral("01")),
              c.orden.nContadorFactura ? c.caja.sSerie + QStringLiteral("/") + QString::number(c.orden.nContadorFactura)
                                       : QString());
    EXPECT_EQ(Contador(QStringLiteral("02")), c.caja.sSerie + QStringLiteral("/") + QString::number(c.orden.nContadorBoleta));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT cDocSerie) FROM Operacion")), c.caja.sSerie);

    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u'|').toStdString();
    EXPECT_EQ(RangosZ(), (QStringList{QStringLiteral("RANGO BOLETA [ ") + c.orden.sRangoBoleta + QStringLiteral(" ]"),
                                      QStringLiteral("RANGO FACTURA [ ") + c.orden.sRangoFactura + QStringLiteral(" ]")}));
}

INSTANTIATE_TEST_SUITE_P(Ordenes, NumeracionEntrePantallas, ::testing::ValuesIn(Casos()), prueba::PorNombre);

class NumeracionHeredada : public NumeracionEntrePantallasBase {
protected:
    void SetUp() override
    {
        NumeracionEntrePantallasBase::SetUp();
        Estado().psCaja = QStringLiteral("001");
    }
    void Sembrar(const QString& factura, const QString& boleta)
    {
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
            " VALUES ('01', '%1', 0, 0, '', '2026-12-01', 'Primer Registro'),"
            " ('02', '%2', 0, 0, '', '2026-12-01', 'Primer Registro')")
                             .arg(factura, boleta));
    }
};

// A desk whose counters were made before its first sale (the demo desk's B01 and
// F01): a row present gives its series, whichever screen sells first. The quick
// screen numbers both kinds in the boleta counter's series; the full screen its
// facturas in the factura counter's and its boletas in the boleta counter's. No
// document looks like a numbering error to the other screen.
TEST_F(NumeracionHeredada, LasFilasSembradasDanSuSerie)
{
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        QStringList impresos;
    };
    for (const Caso& c : {Caso{"rapida primero", {RF(1), CB(2), CF(1), RB(3)},
                               {"B01-000001", "B01-000002", "F01-000001", "B01-000003"}},
                          Caso{"completa primero", {CB(1), CF(1), RB(2), RF(3), CF(2)},
                               {"B01-000001", "F01-000001", "B01-000002", "B01-000003", "F01-000002"}}}) {
        SCOPED_TRACE(c.nombre);
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        Sembrar(QStringLiteral("F01"), QStringLiteral("B01"));
        for (std::size_t i = 0; i < c.pasos.size(); ++i) {
            const QString numero = QStringLiteral(" TK NRO: ") + c.impresos[static_cast<int>(i)] + QStringLiteral(" NS:");
            EXPECT_TRUE(Vender(c.pasos[i], static_cast<qint64>(i) + 1).contains(numero)) << numero.toStdString();
        }
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cTipoDoc || ':' || cSerieDoc, ' ') FROM"
                                       " (SELECT * FROM Config_Documento ORDER BY cTipoDoc)")),
                  QStringLiteral("01:F01 02:B01"));
    }
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());
}

// A desk made from db/local prints its own series in every order of the two
// screens: the factura counter a quick factura makes carries the series that
// factura printed.
TEST_F(NumeracionHeredada, LaFacturaRapidaHaceSuFilaConSuSerie)
{
    for (const Paso& p : {RB(1), RF(2), RF(3), RB(4)})
        Vender(p, p.nNumero);
    EXPECT_EQ(Contador(QStringLiteral("01")), QStringLiteral("001/3"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT observacion FROM Config_Documento WHERE cTipoDoc = '01'")),
              QStringLiteral("Primer Registro"));
    EXPECT_TRUE(Vender(CF(4), 5).contains(QStringLiteral(" TK NRO: 001-000004 NS:")));
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
}

// A desk the previous version left with its factura counter at F01 (its quick
// screen's first factura made the row so; the full screen then printed its
// facturas there, as every such desk did): at its first start it numbers its
// facturas in its own series, after the last factura it holds there, and a
// supervisor is told once. A counter at F01 on a desk that chose it (its boleta
// counter not in its own series) stays.
TEST_F(NumeracionHeredada, LaSerieF01DeLaVersionAnteriorPasaALaDeLaCaja)
{
    struct Caso {
        const char* nombre;
        const char* boleta;       // the boleta counter's series
        qint64 nFacturaF01;       // the factura counter's number at F01
        const char* contador;     // the factura counter after the start
        const char* impreso;      // the full screen's next factura
        const char* rapida;       // then the quick screen's next boleta
        bool bAviso;
    };
    for (const Caso& c : {Caso{"numbered in F01", "001", 1177, "001/3", "001-000004", "001-000005", true},
                          Caso{"never numbered from", "001", 0, "001/3", "001-000004", "001-000005", true},
                          Caso{"a desk that chose F01 and B01", "B01", 1177, "F01/1177", "F01-001178", "B01-000005", false}}) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM AvisoTrabajo"));
        QFile::remove(RutaDiarioTickets());
        QFile::remove(RutaDiarioImpresiones());
        // The quick screen's sales of the previous version: boletas and facturas in
        // the boleta counter's series.
        Sembrar(QStringLiteral("F01"), QString::fromLatin1(c.boleta));
        for (const Paso& p : {RB(1), RF(2), RF(3), RB(4)})
            Vender(p, p.nNumero);
        carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET cSerieDoc = 'F01', nDocCodigo = %1 WHERE cTipoDoc = '01'")
                             .arg(c.nFacturaF01));

        ConciliarIdentidadAlIniciar(QStringLiteral("001"));
        EXPECT_EQ(Contador(QStringLiteral("01")), QString::fromLatin1(c.contador));
        // Once: the next start finds nothing to move.
        ConciliarIdentidadAlIniciar(QStringLiteral("001"));
        EXPECT_EQ(Contador(QStringLiteral("01")), QString::fromLatin1(c.contador));
        EXPECT_EQ(AvisosTrabajos(),
                  c.bAviso ? QStringList{MensajeSerieDeLaCaja(kDocFactura, QStringLiteral("F01"), QStringLiteral("001"), 4)}
                           : QStringList{});

        EXPECT_TRUE(Vender(CF(0), 9).contains(QStringLiteral(" TK NRO: ") + QString::fromLatin1(c.impreso)
                                               + QStringLiteral(" NS:")));
        // A factura of another series is no numbering error to the quick screen.
        EXPECT_TRUE(Vender(RB(0), 10).contains(QStringLiteral(" TK NRO: ") + QString::fromLatin1(c.rapida)
                                                + QStringLiteral(" NS:")));
        EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    }
    EXPECT_EQ(MensajeSerieDeLaCaja(kDocFactura, QStringLiteral("F01"), QStringLiteral("001"), 4),
              QStringLiteral("Las facturas de la caja se numeran desde ahora en la serie 001, la de sus boletas, desde el"
                             " 000004: la serie F01 que les daba la versión anterior del programa era la misma en otras"
                             " cajas."));
}

// ---- A start of a file that is not behind (never put back) writes nothing: no
// placeholder, no counter moved, no note of a copy put back, whatever the order of
// the screens; the void window's latest document stays the last sale and the next
// full-screen factura follows the last factura.

enum class Origen { Local, Sembrada };

struct CasoArranque {
    std::string nombre;
    Origen origen;
    std::vector<Paso> pasos;
};

std::vector<CasoArranque> CasosArranque()
{
    std::vector<CasoArranque> casos;
    std::vector<Orden> ordenes = Ordenes();
    // A full-screen factura among the quick screen's boletas (the boleta counter
    // goes past the factura row's number).
    ordenes.push_back({"factura completa entre boletas", {RB(1), RB(2), CF(1), RB(3), RB(4), RB(5)}, 0, 0, {}, {}});
    for (const Orden& o : ordenes)
        for (const Origen origen : {Origen::Local, Origen::Sembrada})
            casos.push_back({std::string(o.nombre) + (origen == Origen::Local ? " db/local" : " sembrada"), origen, o.pasos});
    return casos;
}

class ArranqueSinAtraso : public NumeracionHeredada, public ::testing::WithParamInterface<CasoArranque> {};

TEST_P(ArranqueSinAtraso, NoEscribeNada)
{
    const CasoArranque& c = GetParam();
    if (c.origen == Origen::Sembrada)
        Sembrar(QStringLiteral("F01"), QStringLiteral("B01"));
    for (std::size_t i = 0; i < c.pasos.size(); ++i)
        Vender(c.pasos[i], static_cast<qint64>(i) + 1);
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    ASSERT_TRUE(impresos.has_value());
    ASSERT_FALSE(impresos->documentos.empty()) << "the tickets are in the journal of printed tickets";
    const QString contadores = Valor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cTipoDoc || ':' ||"
                                                    " cSerieDoc || ':' || nDocCodigo AS fila FROM Config_Documento ORDER BY 1)"));
    const QString ultima = Valor(QStringLiteral("SELECT MAX(cOperCode) FROM Operacion"));

    // Two starts without the back office.
    ConciliarIdentidadAlIniciar(QStringLiteral("001"));
    ConciliarIdentidadAlIniciar(QStringLiteral("001"));

    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperTipo = 0")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                   " nDocCodigo AS fila FROM Config_Documento ORDER BY 1)")),
              contadores);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(bCopiaRepuesta, 0) FROM Configuracion")), QStringLiteral("0"));
    EXPECT_FALSE(prueba::LogDelDia().contains(QStringLiteral("siguió a los tickets")));

    const DocumentosEncontrados latest = Busca_operacion(VentanaBusqueda::Anulacion);
    ASSERT_TRUE(latest.has_value());
    ASSERT_EQ(latest->size(), 1u);
    EXPECT_EQ(QString::number(latest->front().cOperCode), ultima);

    const QString factura = Valor(QStringLiteral("SELECT cSerieDoc || '-' || printf('%06d', nDocCodigo + 1) FROM"
                                                 " Config_Documento WHERE cTipoDoc = '01'"));
    const QString ticket = Vender(CF(0), 99);
    if (!factura.isEmpty())
        EXPECT_TRUE(ticket.contains(QStringLiteral(" TK NRO: ") + factura + QStringLiteral(" NS:"))) << factura.toStdString();
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ordenes, ArranqueSinAtraso, ::testing::ValuesIn(CasosArranque()), prueba::PorNombre);

// A placeholder is no document: the void and reprint windows never offer one,
// as the latest document nor when searched by its series and number.
TEST_F(NumeracionHeredada, UnMarcadorNoEsUnDocumento)
{
    for (const Paso& p : {RB(1), RF(2)})
        Vender(p, p.nNumero);
    // The journal says the desk printed up to 001-000007: the file is behind.
    QFile diario(RutaDiarioTickets());
    ASSERT_TRUE(diario.open(QIODevice::Append));
    diario.write("V\t30\t02\t001\t7\t2026-12-13 10:00:00\n");
    diario.close();
    ASSERT_GT(RecuperarNumeracionImpresa(*LeerNumerosImpresos()), 0);
    ASSERT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperTipo = 0 AND cDocCodigo = 7")), QStringLiteral("1"));

    const QString ultima = Valor(QStringLiteral("SELECT MAX(cOperCode) FROM Operacion WHERE cOperTipo <> 0"));
    for (const VentanaBusqueda ventana : {VentanaBusqueda::Anulacion, VentanaBusqueda::Reimpresion}) {
        const DocumentosEncontrados latest = Busca_operacion(ventana);
        ASSERT_TRUE(latest.has_value());
        ASSERT_EQ(latest->size(), 1u);
        EXPECT_EQ(QString::number(latest->front().cOperCode), ultima);
        const DocumentosEncontrados buscado =
            BuscarDocumento(ventana, false, {QStringLiteral("001"), QStringLiteral("7")});
        ASSERT_TRUE(buscado.has_value());
        EXPECT_TRUE(buscado->empty());
        const DocumentosEncontrados todos = BuscarDocumento(ventana, false, {QStringLiteral("001"), QString()});
        ASSERT_TRUE(todos.has_value());
        EXPECT_EQ(todos->size(), 2u);
    }
    // The next sale follows the placeholder.
    EXPECT_TRUE(Vender(RB(8), 3).contains(QStringLiteral(" TK NRO: 001-000008 NS:")));
}

// A counter really behind the desk's own documents (the factura row put back by
// hand) is corrected on either screen without a word to the cashier: no other
// desk holds those numbers. The day's log says what moved.
TEST_F(NumeracionHeredada, UnContadorAtrasadoSeCorrigeSinAviso)
{
    for (const Paso& p : {RF(1), CF(2), RF(3)})
        Vender(p, p.nNumero);
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 1"));

    VentaFull v = prueba::OperacionFull(kTipoEfectivo);
    prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
    CalculaTotales(v);
    v.txtRUC = kRuc;
    const ResultadoRegistroFull full = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(full.bGrabada);
    EXPECT_EQ(full.nNumero, 4);
    EXPECT_TRUE(full.bNumeroCorregido);
    EXPECT_EQ(full.sSerie, QStringLiteral("001"));

    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 1"));
    VentaRapida r;
    TomarDatosCaja(r);
    r.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 1, 15.5)};
    const ResultadoVentaRapida rapida = RegistrarVentaRapida(r);
    ASSERT_TRUE(rapida.bGrabada);
    EXPECT_EQ(rapida.nNumero, 5);
    EXPECT_TRUE(rapida.bNumeroCorregido);

    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u'|').toStdString();
    const QString log = prueba::LogDelDia();
    EXPECT_TRUE(log.contains(LogCorreccionNumero(kDocFactura, QStringLiteral("001"), 2, 4))) << log.toStdString();
    EXPECT_TRUE(log.contains(LogCorreccionNumero(kDocBoleta, QStringLiteral("001"), 2, 5))) << log.toStdString();
}

} // namespace
