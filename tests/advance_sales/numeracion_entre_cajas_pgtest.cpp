// Two desks of a park on one back office: a consumption note or a liquidation of
// this desk (05) never takes a number another desk (07) already holds in a series
// the park gave both, and says so when it passes one over; a desk given its own
// series for them, as the README says, numbers from 1 without a word whatever the
// other desks hold.
#include <QDir>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/estado.h"

using namespace teskpos;

namespace {

class NumeracionEntreCajas : public prueba::MesaVentaFutura {
protected:
    // What desk 07's upload leaves of its documents of a kind and series, up to `hasta`.
    void OtraCaja(int cOperTipo, const QString& tipo, const QString& serie, qint64 hasta)
    {
        for (qint64 n = 1; n <= hasta; ++n)
            ParalelaDeOtraCaja(QStringLiteral("07"), 100 * cOperTipo + n, cOperTipo, tipo, serie, n);
    }
    QStringList Conflictos() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("Error_*.log")}, QDir::Files);
    }
    ResultadoNotaConsumo NotaDe(qint64 cCodVta)
    {
        NotaConsumo n = NotaSobre(cCodVta);
        prueba::LineasNota(n, {{17, 1}});
        AccesoSupervisor acceso;
        return RegistrarNotaConsumo(n, acceso, nullptr);
    }
    ResultadoLiquidacion LiquidacionDe(qint64 cCodVta)
    {
        Liquidacion l;
        l.cboTipoDocumento3 = 0;
        l.txtTXL[0] = QString::number(cCodVta);
        l.vMoneda = QStringLiteral("SOLES");
        EXPECT_EQ(CmdAdd_Click(l), CargaLiquidacion::Hecha);
        AccesoSupervisor acceso;
        return RegistrarLiquidacion(l, acceso, nullptr);
    }
    static QString Aviso(qint64 numero)
    {
        return QStringLiteral("Ocurrio un error en la numeración, se asignará el ") + QString::number(numero)
               + QStringLiteral(" al documento ");
    }
};

TEST_F(NumeracionEntreCajas, UnaNotaNoTomaElNumeroDeOtraCaja)
{
    // The park gave desks 05 and 07 the series NC9 for their notes: desk 07
    // numbered NC9-1 to NC9-5 there, and N07-1 to N07-9 in a series of its own.
    SerieDelParque(QStringLiteral("11"), QStringLiteral("NC9"));
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    OtraCaja(21, QStringLiteral("11"), QStringLiteral("NC9"), 5);
    OtraCaja(21, QStringLiteral("11"), QStringLiteral("N07"), 9);
    prueba::Dialogos().Limpiar();

    const ResultadoNotaConsumo primera = NotaDe(fade);
    ASSERT_TRUE(primera.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(primera.sSerie, QStringLiteral("NC9"));
    EXPECT_EQ(primera.nNumero, 6);
    EXPECT_TRUE(primera.sTicket.contains(QStringLiteral(" TK NRO: NC9-000006 ")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{Aviso(6)});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1111.log")});

    // The next follows its own, silently.
    prueba::Dialogos().Limpiar();
    const ResultadoNotaConsumo segunda = NotaDe(fade);
    ASSERT_TRUE(segunda.bGrabada);
    EXPECT_EQ(segunda.nNumero, 7);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
}

TEST_F(NumeracionEntreCajas, ConSuPropiaSerieLaCajaNumeraDesdeUno)
{
    SerieDelParque(QStringLiteral("11"), QStringLiteral("N05"));
    SerieDelParque(QStringLiteral("14"), QStringLiteral("L05"));
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    OtraCaja(21, QStringLiteral("11"), QStringLiteral("NC1"), 5);
    OtraCaja(24, QStringLiteral("14"), QStringLiteral("LQ1"), 3);
    prueba::Dialogos().Limpiar();

    const ResultadoNotaConsumo nota = NotaDe(fade);
    ASSERT_TRUE(nota.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(nota.sSerie + QString::number(nota.nNumero), QStringLiteral("N051"));
    const ResultadoLiquidacion liquidacion = LiquidacionDe(fade);
    ASSERT_TRUE(liquidacion.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(liquidacion.sSerie + QString::number(liquidacion.nNumero), QStringLiteral("L051"));
    EXPECT_TRUE(liquidacion.sTicket.contains(QStringLiteral(" TK NRO: L05-000001 ")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());
}

TEST_F(NumeracionEntreCajas, UnaLiquidacionNoTomaElNumeroDeOtraCaja)
{
    // The park gave desks 05 and 07 the series LQ9 for their LIQPADs: desk 07 holds LQ9-1 to LQ9-3.
    SerieDelParque(QStringLiteral("14"), QStringLiteral("LQ9"));
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    OtraCaja(24, QStringLiteral("14"), QStringLiteral("LQ9"), 3);
    prueba::Dialogos().Limpiar();

    const ResultadoLiquidacion r = LiquidacionDe(fade);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.sSerie, QStringLiteral("LQ9"));
    EXPECT_EQ(r.nNumero, 4);
    EXPECT_EQ(prueba::Dialogos().Mensajes().filter(QStringLiteral("numeración")), QStringList{Aviso(4)});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1141.log")});
    EXPECT_EQ(Local(QStringLiteral("SELECT cDocSerie || '-' || cDocCodigo FROM OperacionParalela WHERE cDocTipo = '14'")),
              QStringLiteral("LQ9-4"));
}

} // namespace
