// A series a park gave two desks alike (the park's own rows): the O/C desk 05
// printed while desk 07's were not on the back office yet repeat desk 07's
// numbers. The closing that sends them tells the supervisor the series and the
// numbers both desks printed, once, whatever stops the run after the back
// office took them; a desk with its own series sends its O/C without a word.
#include <QProcess>

#include "core/numeracion_documentos.h"
#include "core/trabajos_pendientes.h"
#include "sync/caja_prueba.h"
#include "sync/sincronizacion.h"
#include "sync/subida.h"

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
    // Desk 05's O/C OC9-1 and OC9-2 in the series both desks were given, printed
    // offline (it cannot see desk 07's numbers), desk 07's OC9-1 to OC9-3 on the
    // back office, and a sale: the closing sends the two repeats.
    void NumerosRepetidosPorEnviar()
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc,"
                                        " dUltAct, observacion) VALUES ('10', 'OC9', 0, 0, '', date('now'), 'Serie de la caja')"));
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
        EXPECT_EQ(OrdenDeCompra(), QStringLiteral("OC9-1"));
        EXPECT_EQ(OrdenDeCompra(), QStringLiteral("OC9-2"));
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        OrdenesDeOtraCaja(QStringLiteral("OC9"), 3);
        Vender({prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 1, 20)});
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
    NumerosRepetidosPorEnviar();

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

// The closing's run stopped (the process killed) after the back office took desk
// 05's O/C: at its marks, before they are kept (the next run finds the O/C there
// already), or once the look found the repeat, before its notice is kept. The
// next run tells the repeat, once.
struct CorteTrasEnvio {
    const char* nombre;
    const char* disparador;
};

class SeriesCompartidasCorte : public SeriesCompartidas, public ::testing::WithParamInterface<CorteTrasEnvio> {};

TEST_P(SeriesCompartidasCorte, UnCorteTrasElEnvioNoCallaLosNumerosRepetidos)
{
    NumerosRepetidosPorEnviar();

    // The closing's run, in a process of its own, dies at the point.
    QProcess corrida;
    Cierre().Sincronizar = [&] {
        corrida.start(QStringLiteral(TESKPOS_CORTE_SINCRO), {carpeta.Ruta(), prueba::CadenaServidor(base), QStringLiteral("05"),
                                                             QString::fromLatin1(GetParam().disparador)});
        EXPECT_TRUE(corrida.waitForFinished(60000));
        return false;
    };
    CerrarCaja();
    EXPECT_EQ(corrida.exitStatus(), QProcess::CrashExit) << corrida.readAllStandardError().toStdString();
    EXPECT_EQ(PgValor(QStringLiteral("SELECT string_agg(cDocSerie || '-' || cDocCodigo, ' ' ORDER BY cDocCodigo)"
                                     " FROM OperacionParalela WHERE cCajaCodi = '05'")),
              QStringLiteral("OC9-1 OC9-2"));

    // The next run, in the program.
    const ResultadoSincronizacion r = Sincronizar(0);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    const QStringList avisos{
        MensajeNumerosRepetidos(kDocOC, QStringLiteral("OC9"), QStringLiteral("05"), QStringLiteral("07"), {1, 2})};
    EXPECT_EQ(AvisosTrabajos(), avisos);
    EXPECT_TRUE(TrabajosPendientes(sincro::kTrabajoNumerosRepetidos).isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cFlagSincronizacion, ' ') FROM OperacionParalela")),
              QStringLiteral("1 1"));
    // Told once: another run adds nothing.
    ASSERT_TRUE(Sincronizar(0).bTerminada);
    EXPECT_EQ(AvisosTrabajos(), avisos);
}

INSTANTIATE_TEST_SUITE_P(Puntos, SeriesCompartidasCorte,
                         ::testing::Values(CorteTrasEnvio{"AlMarcar", "AFTER UPDATE OF cFlagSincronizacion ON main.OperacionParalela"
                                                                      " WHEN NEW.cFlagSincronizacion = '1'"},
                                           CorteTrasEnvio{"AlGuardarElAviso", "AFTER INSERT ON main.AvisoTrabajo"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The desk's file put back from a copy of before the closing that told the
// repeat: the notice went with the file it lived in. The catch-up that takes the
// closing's operations as sent owes the look again, and the repeat is told once.
TEST_F(SeriesCompartidas, UnaCopiaDeAntesDelCierreVuelveADecirLosNumerosRepetidos)
{
    NumerosRepetidosPorEnviar();
    const QString copia = CopiarBase(QStringLiteral("copia.db"));
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    const QStringList avisos{
        MensajeNumerosRepetidos(kDocOC, QStringLiteral("OC9"), QStringLiteral("05"), QStringLiteral("07"), {1, 2})};
    ASSERT_EQ(AvisosTrabajos(), avisos);

    RestaurarBase(copia);
    EXPECT_TRUE(AvisosTrabajos().isEmpty());
    // The start with the back office up, then a run.
    RecuperarNumeracionAlIniciar();
    ASSERT_TRUE(Sincronizar(0).bTerminada);
    // Beside the catch-up's own notice ("La caja se puso al día con el servidor: ...").
    const auto repetidos = [&] { return AvisosTrabajos().filter(QStringLiteral(" emitieron ")); };
    EXPECT_EQ(repetidos(), avisos) << AvisosTrabajos().join(u'|').toStdString();
    EXPECT_TRUE(TrabajosPendientes(sincro::kTrabajoNumerosRepetidos).isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cFlagSincronizacion, ' ') FROM OperacionParalela")),
              QStringLiteral("1 1"));
    // Told once: another run adds nothing.
    ASSERT_TRUE(Sincronizar(0).bTerminada);
    EXPECT_EQ(repetidos(), avisos);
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
