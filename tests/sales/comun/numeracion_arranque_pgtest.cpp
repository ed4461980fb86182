// A start with the back office answering, of a desk that is not behind (it never
// was put back): whatever the order of the two screens, on a desk made from
// db/local or one whose counters were made before its first sale, with the desk's
// documents on the back office as its upload left them, the start writes nothing:
// no placeholder, no counter moved, no note of a copy put back.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/marcas_caja.h"
#include "core/servidores.h"
#include "sales/full/registro_full_prueba.h"
#include "sales/quick/registro_venta.h"
#include "support/nombre_caso.h"
#include "sync/identidad.h"

using namespace teskpos;

namespace {

enum class Pantalla { Rapida, Completa };

struct Paso {
    Pantalla pantalla;
    bool bFactura;
};

struct CasoArranqueEnLinea {
    std::string nombre;
    bool bSembrada; // counters made before the first sale (F01, B01)
    std::vector<Paso> pasos;
};

const Paso RF{Pantalla::Rapida, true};
const Paso RB{Pantalla::Rapida, false};
const Paso CF{Pantalla::Completa, true};
const Paso CB{Pantalla::Completa, false};

std::vector<CasoArranqueEnLinea> Casos()
{
    const std::vector<std::pair<std::string, std::vector<Paso>>> ordenes{
        {"rapida primero", {RB, RF, RB, RF, CF, CF, CB, RB}},
        {"completa primero", {CF, CB, CF, RF, RB, CF, CB}},
        {"factura completa entre boletas", {RB, RB, CF, RB, RB, RB}},
    };
    std::vector<CasoArranqueEnLinea> casos;
    for (const auto& [nombre, pasos] : ordenes)
        for (const bool bSembrada : {false, true})
            casos.push_back({nombre + (bSembrada ? " sembrada" : " db/local"), bSembrada, pasos});
    return casos;
}

class ArranqueEnLinea : public prueba::RegistroFullPrueba, public ::testing::WithParamInterface<CasoArranqueEnLinea> {
protected:
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        RegistroFullPrueba::SetUp();
        Estado().psCaja = QStringLiteral("001");
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        pg = prueba::ConectarPg(base);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
    }
    void TearDown() override
    {
        DetenerServidores();
        pg.close();
        RegistroFullPrueba::TearDown();
    }
    void Pg(const QString& sql)
    {
        QSqlQuery q(pg);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    void Vender(const Paso& p)
    {
        bool bGrabada = false;
        if (p.pantalla == Pantalla::Rapida) {
            VentaRapida v;
            TomarDatosCaja(v);
            v.iTipoVenta = kVentaCash;
            v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.5)};
            v.sRuc = p.bFactura ? QStringLiteral("20512345678") : QString();
            bGrabada = RegistrarVentaRapida(v).bGrabada;
        } else {
            VentaFull v = prueba::OperacionFull(kTipoEfectivo);
            prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
            CalculaTotales(v);
            v.txtRUC = p.bFactura ? QStringLiteral("20512345678") : QString();
            bGrabada = RegistrarOperacionFull(v, nullptr).bGrabada;
        }
        EXPECT_TRUE(bGrabada) << Mensajes().join(u'|').toStdString();
    }
    QString Contadores() const
    {
        return Valor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                    " nDocCodigo AS fila FROM Config_Documento ORDER BY 1)"));
    }
};

TEST_P(ArranqueEnLinea, NoEscribeNada)
{
    const CasoArranqueEnLinea& c = GetParam();
    if (c.bSembrada)
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
            " VALUES ('01', 'F01', 0, 0, '', '2026-12-01', 'Primer Registro'), ('02', 'B01', 0, 0, '', '2026-12-01',"
            " 'Primer Registro')"));
    for (const Paso& p : c.pasos)
        Vender(p);
    // The desk's documents on the back office, as its upload leaves them.
    QSqlQuery q(CnnLocal().Bd());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT cOperID, cOperCode, cDocTipo, cDocSerie, cDocCodigo FROM Operacion")));
    while (q.next())
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, dOperFech, cDocTipo, cDocSerie,"
                          " cDocCodigo, cFlagSincronizacion) VALUES ('001', %1, %1, %2, now(), '%3', '%4', %5, '1')")
               .arg(q.value(0).toLongLong())
               .arg(q.value(1).toLongLong())
               .arg(q.value(2).toString(), q.value(3).toString())
               .arg(q.value(4).toLongLong()));
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1'"));
    ASSERT_FALSE(LeerNumerosImpresos()->documentos.empty()) << "the tickets are in the journal of printed tickets";
    const QString contadores = Contadores();
    const QString filas = Valor(QStringLiteral("SELECT count(*) FROM Operacion"));

    ASSERT_EQ(AlcanceServidor(Servidor::Logistica), Alcance::Disponible);
    ConciliarIdentidadAlIniciar(QStringLiteral("001"));
    ConciliarIdentidadAlIniciar(QStringLiteral("001"));

    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperTipo = 0")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), filas);
    EXPECT_EQ(Contadores(), contadores);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(bCopiaRepuesta, 0) FROM Configuracion")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Ordenes, ArranqueEnLinea, ::testing::ValuesIn(Casos()), prueba::PorNombre);

// The previous version's factura counter at F01, on a desk whose back office holds
// more of its facturas in its own series than the file does (the quick screen's,
// from a copy put back): the first start moves the counter to the desk's series
// and above every factura of the desk there, so no number is printed twice.
class SerieAnteriorEnLinea : public ArranqueEnLinea {};

TEST_F(SerieAnteriorEnLinea, LasFacturasSiguenALasDeLaOficinaCentral)
{
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
        " VALUES ('01', 'F01', 1177, 0, '', '2026-12-01', 'Primer Registro'), ('02', '001', 0, 0, '', '2026-12-01',"
        " 'Primer Registro')"));
    for (const Paso& p : {RB, RF, RF, RB})
        Vender(p);
    // The back office: the desk's quick facturas up to 001-000010, and desk 002's
    // full-screen facturas in F01 (where both desks printed them).
    Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, dOperFech, cDocTipo, cDocSerie,"
                      " cDocCodigo, cFlagSincronizacion) VALUES ('001', 1, 1, 1, now(), '01', '001', 10, '1')"));
    Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (1, '01', 'F01', '1177', '002')"));

    ConciliarIdentidadAlIniciar(QStringLiteral("001"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '01'")),
              QStringLiteral("001/10"));
    prueba::Dialogos().Limpiar();
    VentaFull v = prueba::OperacionFull(kTipoEfectivo);
    prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
    CalculaTotales(v);
    v.txtRUC = QStringLiteral("20512345678");
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sSerie + QLatin1Char('-') + QString::number(r.nNumero), QStringLiteral("001-11"));
}

} // namespace
