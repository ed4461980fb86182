// The numbering of facturas and boletas through a day of two desks of one back
// office, each its own process started as the program starts: the desk under test
// (made from db/local as the README says, or from the demo data with its seeded
// counters) and a README desk beside it, selling on both screens in turn (quick
// then full on one desk, full then quick on the other), both before either starts
// again, and each started after every sale, with the back office up or cut.
//
// After every step: no document (kind, series, number) is on paper twice across
// both desks; no desk skips a number in its own series (the quick screen numbers
// facturas and boletas in one sequence, the full screen each kind in its own, so
// what both kinds hold of a series runs from 1 without a gap); no numbering message
// nor supervisor notice; and a start of a file that is not behind writes nothing of
// the desk's numbering.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "parque/parque.h"
#include "support/nombre_caso.h"

namespace parque {
namespace {

enum class Pantalla { Rapida, Completa };

struct Venta {
    Pantalla pantalla;
    bool bFactura;
    bool bDolares; // the quick screen's cash in dollars (at the day's 3.742)
};

const Venta RB{Pantalla::Rapida, false, false};
const Venta RF{Pantalla::Rapida, true, true};
const Venta CB{Pantalla::Completa, false, false};
const Venta CF{Pantalla::Completa, true, false};

// Quick then full, and full then quick, each kind on each screen, the first
// screen once more at the end (it follows what the other screen numbered).
const std::vector<Venta> kRapidaPrimero{RB, RF, CB, CF, RB};
const std::vector<Venta> kCompletaPrimero{CF, CB, RF, RB, CF};

struct CasoNumeracion {
    std::string nombre;
    Origen origen;          // the desk under test; a README desk sells beside it
    bool bRapidaPrimero;    // the desk under test's order; the other desk the other
    bool bArranqueEnLinea;  // its starts with the back office up, or cut
};

std::vector<CasoNumeracion> Casos()
{
    std::vector<CasoNumeracion> casos;
    for (const bool bRapida : {true, false})
        for (const Origen origen : {Origen::Readme, Origen::Demo})
            for (const bool bEnLinea : {true, false})
                casos.push_back({std::string(bRapida ? "rapida primero" : "completa primero")
                                     + (origen == Origen::Readme ? " db/local" : " demo")
                                     + (bEnLinea ? " arranque en linea" : " arranque sin red"),
                                 origen, bRapida, bEnLinea});
    return casos;
}

// The numbering a start must leave as it was: the counters, the documents and
// placeholders of both kinds of operation, the keys' sequences and the note of a
// copy put back.
const QStringList kHuellaNumeracion{
    QStringLiteral("SELECT cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion FROM Config_Documento"
                   " ORDER BY cTipoDoc"),
    QStringLiteral("SELECT count(*), max(cOperID), max(cOperCode), sum(cOperTipo = 0) FROM Operacion"),
    QStringLiteral("SELECT DISTINCT cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo FROM Operacion ORDER BY cOperCode"),
    QStringLiteral("SELECT cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela ORDER BY cOperCode"),
    QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE name IN ('Operacion', 'OperacionParalela') ORDER BY name"),
    QStringLiteral("SELECT COALESCE(bCopiaRepuesta, 0) FROM Configuracion"),
};

// The tickets owed: a start deletes the rows of tickets the journal says were
// printed, and neither adds one nor changes another.
QStringList TicketsPendientes(const Caja& c)
{
    return c.Filas(QStringLiteral("SELECT * FROM TicketPendiente ORDER BY cOrigen, cOperCode"));
}

QString Huella(const Caja& c)
{
    QStringList partes;
    for (const QString& sql : kHuellaNumeracion)
        partes << c.Filas(sql).join(QLatin1Char(';'));
    return partes.join(QStringLiteral("\n"));
}

bool EsNumeracion(const QString& texto)
{
    return texto.contains(QStringLiteral("numeraci"), Qt::CaseInsensitive);
}

class NumeracionDelParque : public ::testing::TestWithParam<CasoNumeracion> {
protected:
    // A sale recorded on the desk as its screen records it; the document it
    // recorded goes into `vendidos` ("kind/series-number").
    void Vender(Caja& c, const Venta& v, int producto, QStringList& vendidos)
    {
        const QJsonObject orden =
            v.pantalla == Pantalla::Rapida
                ? QJsonObject{{QStringLiteral("orden"), QStringLiteral("rapida")},
                              {QStringLiteral("factura"), v.bFactura},
                              {QStringLiteral("pago"), v.bDolares ? QStringLiteral("dolares") : QStringLiteral("efectivo")},
                              {QStringLiteral("producto"), producto},
                              {QStringLiteral("cantidad"), producto}}
                : QJsonObject{{QStringLiteral("orden"), QStringLiteral("full")},
                              {QStringLiteral("clase"), v.bFactura ? QStringLiteral("factura") : QStringLiteral("boleta")},
                              {QStringLiteral("producto"), producto},
                              {QStringLiteral("cantidad"), producto}};
        const QJsonObject r = c.Orden(orden);
        ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool())
            << "desk " << c.Codigo().toStdString() << ": " << QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString();
        const QJsonArray documentos = r.value(QStringLiteral("documentos")).toArray();
        ASSERT_EQ(documentos.size(), 1);
        EXPECT_EQ(documentos.at(0).toObject().value(QStringLiteral("tipo")).toString(),
                  v.bFactura ? QStringLiteral("01") : QStringLiteral("02"));
        const QJsonObject d = documentos.at(0).toObject();
        EXPECT_FALSE(d.value(QStringLiteral("corregido")).toBool())
            << "desk " << c.Codigo().toStdString() << " corrected the number of its own sale";
        vendidos << d.value(QStringLiteral("tipo")).toString() + QLatin1Char('/') + d.value(QStringLiteral("serie")).toString()
                        + QLatin1Char('-') + QString::number(d.value(QStringLiteral("numero")).toInteger());
    }

    // A start of a desk whose file is not behind: it starts, and writes nothing of
    // its numbering.
    void Arrancar(Caja& c, bool bEnLinea)
    {
        if (!bEnLinea)
            c.CambiarRed(Red::Cortar);
        c.Salir();
        const QString antes = Huella(c);
        const QStringList ticketsAntes = TicketsPendientes(c);
        const QJsonObject r = c.Arrancar();
        ASSERT_TRUE(r.value(QStringLiteral("arranque")).toBool())
            << "desk " << c.Codigo().toStdString() << ": " << QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(Huella(c), antes) << "desk " << c.Codigo().toStdString() << " started "
                                    << (bEnLinea ? "online" : "offline");
        for (const QString& t : TicketsPendientes(c))
            EXPECT_TRUE(ticketsAntes.contains(t)) << "desk " << c.Codigo().toStdString() << "'s start wrote the ticket owed "
                                                  << t.toStdString();
        c.CambiarRed(Red::Reenviar);
    }

    // What must hold after every step.
    void Revisar(Parque& p, const std::string& paso)
    {
        SCOPED_TRACE(paso);
        std::map<QString, QStringList> dondeImpreso;
        for (const Impreso& i : p.Impresos())
            dondeImpreso[i.Clave()] << i.caja;
        for (const auto& [clave, cajas] : dondeImpreso)
            EXPECT_EQ(cajas.size(), 1) << clave.toStdString() << " on paper from desks "
                                       << cajas.join(QStringLiteral(", ")).toStdString();

        for (size_t n = 0; n < p.Cajas(); ++n) {
            Caja& c = p.CajaN(n);
            // The facturas and boletas of each series of the desk, both kinds.
            std::map<QString, std::set<qint64>> numeros;
            for (const Impreso& i : LeerImpresos(c.Spool(), c.Codigo()))
                numeros[i.serie].insert(i.numero);
            for (const auto& [serie, enSerie] : numeros) {
                std::vector<qint64> faltan;
                for (qint64 k = 1; k < *enSerie.rbegin(); ++k)
                    if (!enSerie.count(k))
                        faltan.push_back(k);
                EXPECT_TRUE(faltan.empty()) << "desk " << c.Codigo().toStdString() << " skipped "
                                            << serie.toStdString() << "-" << faltan.front() << " (it printed up to "
                                            << *enSerie.rbegin() << ")";
            }
            const QStringList mensajes = c.Historial().filter(QStringLiteral("numeraci"), Qt::CaseInsensitive);
            EXPECT_TRUE(mensajes.isEmpty()) << "desk " << c.Codigo().toStdString() << ": "
                                            << mensajes.join(QStringLiteral(" | ")).toStdString();
            QStringList avisos = c.Filas(QStringLiteral("SELECT sTexto FROM AvisoTrabajo"));
            avisos.removeIf([](const QString& a) { return !EsNumeracion(a); });
            EXPECT_TRUE(avisos.isEmpty()) << "desk " << c.Codigo().toStdString() << "'s notices: "
                                          << avisos.join(QStringLiteral(" | ")).toStdString();
        }
    }
};

TEST_P(NumeracionDelParque, NingunNumeroSeRepiteNiSeSalta)
{
    const CasoNumeracion& caso = GetParam();
    Parque p({caso.origen, Origen::Readme});
    Caja& bajoPrueba = p.CajaN(0);
    Caja& otra = p.CajaN(1);
    const std::vector<Venta>& ventasBajoPrueba = caso.bRapidaPrimero ? kRapidaPrimero : kCompletaPrimero;
    const std::vector<Venta>& ventasOtra = caso.bRapidaPrimero ? kCompletaPrimero : kRapidaPrimero;

    // The first starts, with the back office up (a new desk takes its masters
    // from it): the files are new, not behind.
    for (Caja* c : {&bajoPrueba, &otra}) {
        ASSERT_NO_FATAL_FAILURE(Arrancar(*c, true));
        Revisar(p, "first start of desk " + c->Codigo().toStdString());
    }
    QStringList vendidosBajoPrueba, vendidosOtra;
    for (size_t i = 0; i < ventasBajoPrueba.size(); ++i) {
        // Both desks sell before either starts again.
        ASSERT_NO_FATAL_FAILURE(Vender(bajoPrueba, ventasBajoPrueba[i], static_cast<int>(i), vendidosBajoPrueba));
        ASSERT_NO_FATAL_FAILURE(Vender(otra, ventasOtra[i], static_cast<int>(i) + 1, vendidosOtra));
        Revisar(p, "sale " + std::to_string(i + 1));
        for (Caja* c : {&bajoPrueba, &otra}) {
            ASSERT_NO_FATAL_FAILURE(Arrancar(*c, caso.bArranqueEnLinea));
            Revisar(p, "start of desk " + c->Codigo().toStdString() + " after sale " + std::to_string(i + 1));
        }
    }
    // What is on each desk's paper is what its recordings numbered.
    for (const auto& [c, vendidos] : {std::pair{&bajoPrueba, vendidosBajoPrueba}, std::pair{&otra, vendidosOtra}}) {
        QStringList enPapel;
        for (const Impreso& i : LeerImpresos(c->Spool(), c->Codigo()))
            enPapel << i.Clave();
        enPapel.sort();
        QStringList esperados = vendidos;
        esperados.sort();
        EXPECT_EQ(enPapel, esperados) << "desk " << c->Codigo().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Parque, NumeracionDelParque, ::testing::ValuesIn(Casos()), prueba::PorNombre);

} // namespace
} // namespace parque
