// A series a park gave two desks alike (the park's own rows): the O/C desk 05
// printed while desk 07's were not on the back office yet repeat desk 07's
// numbers. The closing that sends them tells the supervisor the series and the
// numbers both desks printed, once; a desk with its own series sends its O/C
// without a word.
#include "core/numeracion_documentos.h"
#include "core/trabajos_pendientes.h"
#include "sync/caja_prueba.h"

using namespace teskpos;

namespace {

class SeriesCompartidas : public prueba::CajaSincro {
protected:
    // An O/C of the full screen: its series and number.
    QString OrdenDeCompra()
    {
        VentaFull v = prueba::OperacionFull(kTipoOC);
        prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
        CalculaTotales(v);
        prueba::EfectivoTecleado(v, 50);
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        EXPECT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        return r.sSerie + QLatin1Char('-') + QString::number(r.nNumero);
    }
    // What desk 07's closing left on the back office: its O/C of `serie` up to `hasta`.
    void OrdenesDeOtraCaja(const QString& serie, qint64 hasta)
    {
        for (qint64 n = 1; n <= hasta; ++n)
            Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nMontoSoles, sGlosa,"
                              " cEstado, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cDocCodigo,"
                              " cDocSerie, cDocTipo) VALUES ('07', %1, 20, '2026-12-10 11:00:00', 40, '', '1', '1', '01',"
                              " 'cajero07', 0, 0, %1, '%2', '10')")
                   .arg(n)
                   .arg(serie));
    }
};

TEST_F(SeriesCompartidas, LosNumerosRepetidosSeDicenAlEnviarlos)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc,"
                                    " dUltAct, observacion) VALUES ('10', 'OC9', 0, 0, '', date('now'), 'Serie de la caja')"));
    // Desk 05 is offline while it prints: it cannot see desk 07's numbers.
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(OrdenDeCompra(), QStringLiteral("OC9-1"));
    EXPECT_EQ(OrdenDeCompra(), QStringLiteral("OC9-2"));
    Estado().psCnnLogistica = prueba::CadenaServidor(base);
    OrdenesDeOtraCaja(QStringLiteral("OC9"), 3);
    Vender({prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 1, 20)});

    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    const QString aviso = MensajeNumerosRepetidos(kDocOC, QStringLiteral("OC9"), QStringLiteral("05"), QStringLiteral("07"), {1, 2});
    EXPECT_EQ(AvisosTrabajos(), QStringList{aviso});
    EXPECT_EQ(aviso, QStringLiteral("La caja 05 y la caja 07 emitieron los mismos números de O/C en la serie OC9, que"
                                    " comparten: OC9-000001, OC9-000002. Revise esos documentos; cada caja debe tener sus"
                                    " propias series."));
    // Nothing shown to the cashier.
    EXPECT_TRUE(Mensajes().filter(QStringLiteral("emitieron")).isEmpty());
}

TEST_F(SeriesCompartidas, ConSuPropiaSerieNoHayNadaQueDecir)
{
    OrdenesDeOtraCaja(SeriePrimerUso(kDocOC, QStringLiteral("07")), 3);
    EXPECT_EQ(OrdenDeCompra(), QStringLiteral("OC5-1"));
    Vender({prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 1, 20)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(AvisosTrabajos().isEmpty()) << AvisosTrabajos().join(u'|').toStdString();
}

} // namespace
