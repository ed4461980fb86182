// Two desks of a park on one back office: a consumption note or a liquidation of
// this desk (05) never takes a number another desk (07) already holds in the same
// series, and says so when it passes one over; a desk given its own series for
// them, as the README says, numbers from 1 without a word whatever the other
// desks hold.
#include <QDir>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/estado.h"

using namespace teskpos;

namespace {

const QString kSubida = QStringLiteral(
    "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nMontoSoles, sGlosa, cEstado,"
    " cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cDocCodigo, cDocSerie, cDocTipo)"
    " VALUES ('07', %1, %2, '2026-12-10 11:00:00', 10, '', '1', '1', '01', 'cajero07', 0, 0, %3, '%4', '%5')");

class NumeracionEntreCajas : public prueba::MesaVentaFutura {
protected:
    // What desk 07's upload leaves of its documents of a kind and series, up to `hasta`.
    void OtraCaja(int cOperTipo, const QString& tipo, const QString& serie, qint64 hasta)
    {
        for (qint64 n = 1; n <= hasta; ++n)
            pg.Ejecutar(kSubida.arg(100 * cOperTipo + n).arg(cOperTipo).arg(n).arg(serie, tipo));
    }
    // The desk's own series for a kind, made as the README says, before its first use.
    void SerieDeLaCaja(const QString& tipo, const QString& serie)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc,"
                                        " dUltAct, observacion) VALUES ('%1', '%2', 0, 0, '', date('now'), 'Serie de la caja')")
                             .arg(tipo, serie));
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
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    // Desk 07 numbered its notes NC1-1 to NC1-5 (the series every desk's first
    // note takes), and its own series N07.
    OtraCaja(21, QStringLiteral("11"), QStringLiteral("NC1"), 5);
    OtraCaja(21, QStringLiteral("11"), QStringLiteral("N07"), 9);
    prueba::Dialogos().Limpiar();

    const ResultadoNotaConsumo primera = NotaDe(fade);
    ASSERT_TRUE(primera.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(primera.sSerie, QStringLiteral("NC1"));
    EXPECT_EQ(primera.nNumero, 6);
    EXPECT_TRUE(primera.sTicket.contains(QStringLiteral(" TK NRO: NC1-000006 ")));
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
    SerieDeLaCaja(QStringLiteral("11"), QStringLiteral("N05"));
    SerieDeLaCaja(QStringLiteral("14"), QStringLiteral("L05"));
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
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}, {17, 3}});
    OtraCaja(24, QStringLiteral("14"), QStringLiteral("LQ1"), 3);
    prueba::Dialogos().Limpiar();

    const ResultadoLiquidacion r = LiquidacionDe(fade);
    ASSERT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.sSerie, QStringLiteral("LQ1"));
    EXPECT_EQ(r.nNumero, 4);
    EXPECT_EQ(prueba::Dialogos().Mensajes().filter(QStringLiteral("numeración")), QStringList{Aviso(4)});
    EXPECT_EQ(Local(QStringLiteral("SELECT cDocSerie || '-' || cDocCodigo FROM OperacionParalela WHERE cDocTipo = '14'")),
              QStringLiteral("LQ1-4"));
}

} // namespace
