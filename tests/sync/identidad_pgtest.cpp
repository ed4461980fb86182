// Nothing the desk records is lost on the way to the back office: a desk database
// put back from a copy or made anew for a desk the back office knows goes on
// selling and every new line reaches the back office once, with numbers of its
// own; a line under an id the back office holds for another line is reported and
// never marked; a void's mirror rows go up with the voided document; a day sent
// again while open and then voided is brought up to date by the closing.
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>

#include "sync/caja_prueba.h"
#include "sync/reenvio.h"

using namespace teskpos;

namespace {

using prueba::LineaVendida;

class Identidad : public prueba::CajaSincro {
protected:
    // The messages the synchronisation would show (a run with errors, a busy
    // desk); the recordings' own messages are not its business.
    QStringList MensajesSincronizacion() const
    {
        QStringList m;
        for (const QString& texto : prueba::Dialogos().Mensajes())
            if (texto.contains(QStringLiteral("sincroniz"), Qt::CaseInsensitive) || texto.startsWith(QStringLiteral("No se pudo")))
                m << texto;
        return m;
    }
    // The documents the desk's lines carry on the back office, each once.
    int DocumentosServidor()
    {
        return PgCuenta(QStringLiteral("SELECT count(DISTINCT (cDocSerie, cDocCodigo)) FROM Operacion WHERE cCajaCodi = '05'"));
    }
};

struct CasoCopia {
    const char* nombre;
    bool bBaseNueva; // the copy is the database as the desk was installed
};

class BaseRepuesta : public Identidad, public ::testing::WithParamInterface<CasoCopia> {};

// A desk database put back from a copy (or made anew) while the back office
// holds what the desk sold since: start-up catches the desk up, and what it sells
// then goes up whole, under ids and numbers the back office has not seen.
TEST_P(BaseRepuesta, LoNuevoSubeEnteroConIdentidadesYNumerosPropios)
{
    const CasoCopia& c = GetParam();
    QString copia;
    if (c.bBaseNueva)
        copia = CopiarBase(QStringLiteral("instalada.db"));
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    if (!c.bBaseNueva)
        copia = CopiarBase(QStringLiteral("copia.db"));
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5), LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    const QStringList antes = LineasServidor();
    ASSERT_EQ(antes.size(), 4);
    ASSERT_EQ(DocumentosServidor(), 3);

    RestaurarBase(copia);
    // What start-up does while the back office answers.
    RecuperarNumeracionAlIniciar();
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 1, 20.5), LineaVendida(9, QStringLiteral("ALMUERZO"), 2, 50.5)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 4, 3.742)});
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ultima.sEtiqueta.endsWith(QStringLiteral("Hubieron 0 errores."))) << ultima.sEtiqueta.toStdString();

    // What the back office had stands; the three new lines came on top, each once,
    // as the desk holds them; no line is marked without its line there.
    const QStringList despues = LineasServidor();
    ASSERT_EQ(despues.size(), 7);
    EXPECT_EQ(despues.mid(0, 4), antes);
    for (const QString& linea : LineasLocales())
        EXPECT_TRUE(despues.contains(linea)) << linea.toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    // Five tickets, five documents: no number issued twice.
    EXPECT_EQ(DocumentosServidor(), 5);
    // Every closing's snapshot under a number of its own, each flagged at home.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(DISTINCT IdZ) FROM CabeceraZ WHERE Caja = '05'")), 3);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE bFlagSincro = 0")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Casos, BaseRepuesta,
                         ::testing::Values(CasoCopia{"copia restaurada", false}, CasoCopia{"base nueva", true}),
                         [](const auto& info) { return info.param.bBaseNueva ? std::string("BaseNueva") : std::string("Copia"); });

// A desk put back from a copy that sells before it meets the back office hands
// out an id the back office holds for another line. When it reaches the back
// office (here at its closing's synchronisation) the line is numbered again after
// everything the back office holds, and goes up once with its closing, under a Z
// of its own; the back office's line is left alone and nothing is reported as
// failed.
TEST_F(Identidad, UnaLineaBajoElIdDeOtraSeRenumeraYSubeUnaVez)
{
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    CerrarCaja();
    const QString copia = CopiarBase(QStringLiteral("copia.db"));
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5)});
    CerrarCaja();
    const QStringList antes = LineasServidor();
    ASSERT_EQ(antes.size(), 2);

    RestaurarBase(copia);
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    const QString id = carpeta.Valor(QStringLiteral("SELECT MAX(cOperID) FROM Operacion WHERE cProdCode = 13"));
    ASSERT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperIdLocal = ") + id), 1);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();

    const QString nuevo = carpeta.Valor(QStringLiteral("SELECT cOperID FROM Operacion WHERE cProdCode = 13"));
    EXPECT_GT(nuevo.toLongLong(), PgValor(QStringLiteral("SELECT MAX(cOperIdLocal) FROM Operacion WHERE cOperIdLocal <> ") + nuevo)
                                      .toLongLong());
    const QStringList despues = LineasServidor();
    ASSERT_EQ(despues.size(), 3) << despues.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(despues.mid(0, 2), antes);
    EXPECT_TRUE(despues[2].startsWith(nuevo + QLatin1Char(':'))) << despues[2].toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    // Three closings, three snapshots on the back office, one after another.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdZ || ':' || (cOperIdIni >= lag(cOperIdFin, 1, 0) OVER (ORDER BY IdZ))"
                                     " FROM CabeceraZ WHERE Caja = '05' ORDER BY IdZ")),
              (QStringList{QStringLiteral("1:true"), QStringLiteral("2:true"), QStringLiteral("3:true")}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE bFlagSincro = 0")), QStringLiteral("0"));
}

// A voided sale goes up with its mirror rows, which carry the voided document.
TEST_F(Identidad, LasFilasEspejoDeUnaAnulacionSubenConElDocumentoAnulado)
{
    const qint64 venta =
        Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5), LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5)});
    ASSERT_EQ(Anular(venta).resultado, ResultadoAnulacion::Anulada);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    EXPECT_EQ(LineasServidor(), LineasLocales());
    // The two mirror rows: minus the quantities, the voided sale's document.
    const QString documento = carpeta.Valor(
        QStringLiteral("SELECT cDocTipo || ':' || cDocSerie || ':' || cDocCodigo FROM Operacion WHERE cOperCode = %1 LIMIT 1")
            .arg(venta));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cDocTipo || ':' || cDocSerie || ':' || cDocCodigo || ' ' || nProdCant::float8 || ' '"
                                     " || cOperCodeAnula FROM Operacion WHERE cCajaCodi = '05' AND cOperCodeAnula <> 0"
                                     " ORDER BY cOperIdLocal")),
              (QStringList{documento + QStringLiteral(" -2 %1").arg(venta), documento + QStringLiteral(" -1 %1").arg(venta)}));
    // The day's movements count only the sale that stands.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCodArtic || ':' || nCantidad::float8 FROM MovimientoVenta WHERE cCajaCodi = '05'")),
              QStringList{QStringLiteral("000009:1")});
}

// A day sent again while still open and then changed (a sale voided) is not left
// different on the back office: the closing's upload brings the lines that went
// up open to their state at home, and the day's movements follow.
TEST_F(Identidad, UnDiaReenviadoAbiertoYLuegoAnuladoQuedaAlDiaTrasElCierre)
{
    const qint64 anulada = Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    ASSERT_TRUE(ReenviarDia(QDate::currentDate(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    ASSERT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto = 1")), 2);
    ASSERT_EQ(Anular(anulada).resultado, ResultadoAnulacion::Anulada);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LineasServidor(), LineasLocales());
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto = 1")), 0);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCodArtic || ':' || nCantidad::float8 FROM MovimientoVenta WHERE cCajaCodi = '05'")),
              QStringList{QStringLiteral("000013:3")});
}

} // namespace
