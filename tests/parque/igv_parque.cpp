// The IGV a desk prints and stores, by how it started: with the back office, without
// it (the rate it last read holds), without it until it answers (the rate read
// again then), and without it on a desk that never read a rate. Each row runs the
// same day on a README desk of its own (a process, its printers, its network):
// a quick factura, a full-screen factura, the X and the Z, then an advance factura
// (FADE). Every factura's printed IGV is the rate times its VALOR VTA, the X's and
// the Z's IGV FACTURA are those facturas' IGV, and the FADE is stored on the back
// office with that IGV and rate.
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/ini.h"
#include "core/utilidades.h"
#include "parque/parque.h"

namespace parque {
namespace {

enum class Inicio {
    ConServidor,          // the back office answers at the start
    SinServidor,          // it does not, the whole day
    SinServidorResponde,  // it does not at the start, then answers (with another rate)
    PrimeraSinServidor,   // it does not, and the desk never read a rate
};

struct CasoIGV {
    const char* nombre;
    Inicio inicio;
    double tasaLeidaAntes;  // the back office's rate at the desk's earlier start (percent)
    double tasaServidor;    // its rate from this start on (percent)
    double tasaImpresa;     // the rate the day's sales and reports must carry (fraction)
    double tasaFade;        // the rate once the back office answers: the X, the Z and the FADE
    bool bAvisoSinTasa;     // the start says the desk has no rate
};

void PrintTo(const CasoIGV& c, std::ostream* os) { *os << c.nombre; }

const CasoIGV kCasos[] = {
    {"con_servidor", Inicio::ConServidor, 18, 18, 0.18, 0.18, false},
    {"sin_servidor", Inicio::SinServidor, 18, 18, 0.18, 0.18, false},
    {"sin_servidor_luego_responde_con_otra_tasa", Inicio::SinServidorResponde, 19, 18, 0.18, 0.18, false},
    {"primer_arranque_sin_servidor", Inicio::PrimeraSinServidor, 18, 18, 0.0, 0.18, true},
};

QJsonObject Orden(const char* nombre, QJsonObject resto = {})
{
    resto[QStringLiteral("orden")] = QString::fromLatin1(nombre);
    return resto;
}

// A figure of a ticket line ("*1,234.56" and "1234.56" alike); NAN when absent.
double Cifra(const QString& texto, const QString& etiqueta)
{
    const QRegularExpression re(QStringLiteral("^ ") + QRegularExpression::escape(etiqueta)
                                    + QStringLiteral(" +\\*?(-?[0-9,]+\\.[0-9]{2})\\s*$"),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(texto);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char(',')).toDouble() : NAN;
}

// The TOTAL under a report's block heading ("IGV FACTURA"); NAN without the block.
double TotalDeBloque(const QString& texto, const QString& titulo)
{
    const qsizetype i = texto.indexOf(QStringLiteral("        ") + titulo);
    return i < 0 ? NAN : Cifra(texto.mid(i, 200), QStringLiteral("TOTAL"));
}

std::vector<QString> TextosImpresos(const QString& spool)
{
    QDirIterator it(spool, {QStringLiteral("*.prn")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList archivos;
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    std::vector<QString> textos;
    for (const QString& a : archivos) {
        QFile f(a);
        if (f.open(QIODevice::ReadOnly))
            textos.push_back(QString::fromLatin1(f.readAll()).remove(QLatin1Char('\r')));
    }
    return textos;
}

double Centimos(double x) { return std::round(x * 100.0) / 100.0; }

class IGVSegunArranque : public ::testing::TestWithParam<CasoIGV> {};

TEST_P(IGVSegunArranque, FacturasReportesYFadeLlevanLaTasaTimesLaBase)
{
    const CasoIGV& caso = GetParam();
    Parque p({Origen::Readme});
    Caja& caja = p.CajaN(0);
    const auto tasaServidor = [&](double porcentaje) {
        ASSERT_EQ(p.FilasPg(QStringLiteral("UPDATE parametro SET nmonto1 = %1 WHERE cCodParam = 'IGV'").arg(porcentaje)),
                  QStringList{});
    };

    // An earlier start with the back office: the masters, the rate of then, and the
    // customer of the advance factura.
    tasaServidor(caso.tasaLeidaAntes);
    ASSERT_TRUE(caja.Arrancar().value(QStringLiteral("arranque")).toBool());
    const QString tarjeta = caja.Orden(Orden("cliente")).value(QStringLiteral("tarjeta")).toString();
    ASSERT_FALSE(tarjeta.isEmpty());
    caja.Salir();
    if (caso.inicio == Inicio::PrimeraSinServidor) {
        // A desk whose starts never read a rate.
        EXPECT_TRUE(teskpos::EscribirPerfil(teskpos::kSeccionParametros, QStringLiteral("nIGV"), QString(),
                                            caja.Carpeta() + QStringLiteral("/VARU.cfg")));
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("igv-parque"));
        bd.setDatabaseName(caja.Carpeta() + QStringLiteral("/TeskPos.db"));
        ASSERT_TRUE(bd.open());
        ASSERT_TRUE(QSqlQuery(bd).exec(QStringLiteral("UPDATE Configuracion SET nIGV = NULL")));
        bd.close();
        bd = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("igv-parque"));
    }
    tasaServidor(caso.tasaServidor);

    if (caso.inicio != Inicio::ConServidor)
        caja.CambiarRed(Red::Cortar);
    const QJsonObject arranque = caja.Arrancar();
    ASSERT_TRUE(arranque.value(QStringLiteral("arranque")).toBool());
    const QStringList mensajes = arranque.value(QStringLiteral("mensajes")).toVariant().toStringList();
    EXPECT_EQ(mensajes.contains(teskpos::kMensajeSinTasaIGV), caso.bAvisoSinTasa) << mensajes.join(QStringLiteral("\n")).toStdString();
    const QString log = teskpos::RutaLogEn(caja.Carpeta(), QDate::currentDate());
    const auto enElLog = [&](const QString& texto) {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && QString::fromLatin1(f.readAll()).contains(texto);
    };
    if (caso.bAvisoSinTasa)
        EXPECT_TRUE(enElLog(teskpos::kMensajeSinTasaIGV));
    if (caso.inicio == Inicio::SinServidorResponde) {
        caja.CambiarRed(Red::Reenviar);
        // The reconciliation reads the rate again, and the day's log says it changed.
        ASSERT_TRUE(EsperarQue([&] { return enElLog(QStringLiteral("La tasa del IGV del servidor central es 18 %")); }, 120000));
    }

    // The day's facturas, on each screen.
    for (const QJsonObject& o :
         {Orden("rapida", {{QStringLiteral("factura"), true}, {QStringLiteral("producto"), 1}, {QStringLiteral("cantidad"), 2}}),
          Orden("full", {{QStringLiteral("clase"), QStringLiteral("factura")}, {QStringLiteral("producto"), 2},
                         {QStringLiteral("cantidad"), 1}})}) {
        const QJsonObject r = caja.Orden(o);
        ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool()) << QJsonDocument(r).toJson().toStdString();
    }
    // The X prints only while the back office answers, and the Z's IGV block reads it;
    // the advance factura needs it: a desk without it makes them once it answers
    // again (the desk that never read a rate, once it has read it), as the cashier
    // would, trying again until the desk reaches it.
    if (caso.inicio == Inicio::SinServidor || caso.inicio == Inicio::PrimeraSinServidor) {
        caja.CambiarRed(Red::Reenviar);
        if (caso.inicio == Inicio::PrimeraSinServidor)
            ASSERT_TRUE(EsperarQue([&] { return enElLog(QStringLiteral("La tasa del IGV del servidor central es 18 %")); }, 120000));
    }
    for (const QJsonObject& o :
         {Orden("x"), Orden("cierre"),
          Orden("anticipo", {{QStringLiteral("clase"), QStringLiteral("fade")}, {QStringLiteral("dolares"), false},
                             {QStringLiteral("tarjeta"), tarjeta}, {QStringLiteral("producto"), 2},
                             {QStringLiteral("cantidad"), 3}})}) {
        QJsonObject r;
        EXPECT_TRUE(EsperarQue([&] {
            r = caja.Orden(o);
            return r.value(QStringLiteral("ok")).toBool();
        }, 60000));
        ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool()) << QJsonDocument(r).toJson().toStdString();
    }
    caja.Salir();

    // Every factura: IGV = rate x VALOR VTA. The X, the Z and the Z1: at the rate in
    // force when they print, the IGV of the turn's facturas.
    int facturas = 0;
    int reportes = 0;
    double igvDelTurno = 0;
    for (const QString& t : TextosImpresos(caja.Spool())) {
        if (t.contains(QStringLiteral("RUC Cliente:")) && t.contains(QStringLiteral(" VALOR VTA"))) {
            SCOPED_TRACE(t.toStdString());
            const double base = Cifra(t, QStringLiteral("VALOR VTA"));
            const double igv = Cifra(t, QStringLiteral("IGV"));
            EXPECT_NEAR(igv, Centimos((facturas < 2 ? caso.tasaImpresa : caso.tasaFade) * base), 0.005);
            // The FADE is the last factura, after the Z.
            if (facturas < 2)
                igvDelTurno += (base + igv) * caso.tasaFade / (1 + caso.tasaFade);
            ++facturas;
        } else if (t.contains(QStringLiteral("IGV FACTURA"))) {
            SCOPED_TRACE(t.toStdString());
            EXPECT_NEAR(TotalDeBloque(t, QStringLiteral("IGV FACTURA")), igvDelTurno, 0.015);
            ++reportes;
        }
    }
    EXPECT_EQ(facturas, 3);
    EXPECT_EQ(reportes, 3) << "the X, the Z and the Z1";

    // The FADE on the back office.
    const QString filaFade = QStringLiteral("SELECT ValorVta, Igv, nPorcIGV FROM venta01 WHERE TipoDoc = '01' AND cCodCaja = '%1'")
                                 .arg(caja.Codigo());
    const QStringList fila = p.ValorPg(filaFade).split(QLatin1Char('|'));
    ASSERT_EQ(fila.size(), 3);
    EXPECT_NEAR(fila[1].toDouble(), Centimos(caso.tasaFade * fila[0].toDouble()), 0.005) << fila.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(fila[2].toDouble(), caso.tasaFade, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Arranques, IGVSegunArranque, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoIGV>& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace parque
