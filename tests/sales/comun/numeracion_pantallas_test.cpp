// Facturas and boletas of both sales screens on one desk made from db/local, in
// every order: each prints the desk's own series and follows the desk's last
// document of its kind (on the quick screen, of both kinds) without the numbering
// message, Config_Documento keeps the desk's series, and the Z's ranges are those
// of that one series. A counter really behind the documents is still announced.
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

#include "reports/cash/alcance_reporte.h"
#include "reports/cash/reporte_xz.h"
#include "sales/full/registro_full_prueba.h"
#include "sales/quick/registro_venta.h"
#include "support/nombre_caso.h"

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
};

// A desk whose quick facturas were printed while the factura row stayed as their
// first one made it (F01, never numbered from): the full screen's first factura
// takes the desk's series after them, silently, and the row follows from then on.
TEST_F(NumeracionHeredada, LaFilaDeFacturasSinUsarNoSeImprime)
{
    for (const Paso& p : {RB(1), RF(2), RF(3), RB(4)})
        Vender(p, p.nNumero);
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET cSerieDoc = 'F01', nDocCodigo = 0 WHERE cTipoDoc = '01'"));

    EXPECT_TRUE(Vender(CF(4), 5).contains(QStringLiteral(" TK NRO: 001-000004 NS:")));
    EXPECT_EQ(Contador(QStringLiteral("01")), QStringLiteral("001/4"));
    EXPECT_TRUE(Vender(RF(5), 6).contains(QStringLiteral(" TK NRO: 001-000005 NS:")));
    EXPECT_TRUE(Vender(CF(6), 7).contains(QStringLiteral(" TK NRO: 001-000006 NS:")));
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());
}

// A desk whose counters were made before its first sale as a first use makes them
// (F01 and B01, number 0: the demo data seeds them so): whichever screen sells
// first, every document prints the desk's series.
TEST_F(NumeracionHeredada, LasFilasSembradasTomanLaSerieDeLaCaja)
{
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
    };
    for (const Caso& c : {Caso{"rapida primero", {RF(1), CB(2), CF(2), RB(3)}},
                          Caso{"completa primero", {CB(1), CF(1), RB(2), RF(3), CF(4)}}}) {
        SCOPED_TRACE(c.nombre);
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
            " VALUES ('01', 'F01', 0, 0, '', '2026-12-01', 'Primer Registro'),"
            " ('02', 'B01', 0, 0, '', '2026-12-01', 'Primer Registro')"));
        for (std::size_t i = 0; i < c.pasos.size(); ++i) {
            const QString numero = QStringLiteral(" TK NRO: 001-%1 NS:").arg(c.pasos[i].nNumero, 6, 10, QLatin1Char('0'));
            EXPECT_TRUE(Vender(c.pasos[i], static_cast<qint64>(i) + 1).contains(numero)) << numero.toStdString();
        }
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT cSerieDoc) FROM Config_Documento")),
                  QStringLiteral("001"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT cDocSerie) FROM Operacion")), QStringLiteral("001"));
    }
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());
}

// A counter really behind the documents printed (the factura row put back by
// hand) is still corrected with its file and its message, on either screen.
TEST_F(NumeracionHeredada, UnContadorAtrasadoSeSigueAvisando)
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
    EXPECT_EQ(MensajesNumeracion(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 4 al documento ")});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1012.log")});

    prueba::Dialogos().Limpiar();
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 1"));
    VentaRapida r;
    TomarDatosCaja(r);
    r.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 1, 15.5)};
    const ResultadoVentaRapida rapida = RegistrarVentaRapida(r);
    ASSERT_TRUE(rapida.bGrabada);
    EXPECT_EQ(rapida.nNumero, 5);
    EXPECT_TRUE(rapida.bNumeroCorregido);
    EXPECT_EQ(MensajesNumeracion(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 5 al documento ")});
}

} // namespace
