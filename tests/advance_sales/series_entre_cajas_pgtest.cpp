// Two desks of a park on one back office, each numbering in the series its first
// documents make: desk 05's advance documents and payments follow their own
// series, whatever desk 04 issued in its own, without a skip and without the
// numbering message; a number desk 04 holds in a series a park made shared is
// passed over with the message.
#include <QDir>

#include "advance_sales/consumption/venta_futura_prueba.h"
#include "core/estado.h"
#include "core/numeracion_documentos.h"

using namespace teskpos;

namespace {

class SeriesEntreCajas : public prueba::MesaVentaFutura {
protected:
    // What desk 04's advance documents leave on the back office: `hasta` documents
    // of a kind in the series its first one makes.
    void DocumentosDeOtraCaja(const QString& tipo, qint64 hasta)
    {
        const QString serie = SeriePrimerUso(tipo, QStringLiteral("04"));
        for (qint64 n = 1; n <= hasta; ++n)
            pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES"
                                       " (%1, '%2', '%3', '%4', '04')")
                            .arg(900 + n + (tipo == kDocBoleta ? 50 : 0))
                            .arg(tipo, serie, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))));
    }
    // What desk 04's payments on account leave there, in its first payment's series.
    void PagosDeOtraCaja(const QString& tipo, const QString& serie, qint64 hasta)
    {
        for (qint64 n = 1; n <= hasta; ++n)
            pg.Ejecutar(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem,"
                                       " FormaPago, FechaPago, Monto, Moneda, nTipoCambio, cCajaCodi, cOperCode) VALUES"
                                       " ('%1', '%2', '01', '999', '000001', %3, '%4', '2026-12-10', 10, 'N', 3.742, '04', %3)")
                            .arg(serie, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')))
                            .arg(n)
                            .arg(tipo == kDocPADE ? QStringLiteral("01") : QStringLiteral("02")));
    }
    QStringList Conflictos() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("Error_*.log")}, QDir::Files);
    }
    QStringList MensajesNumeracion() const { return prueba::Dialogos().Mensajes().filter(QStringLiteral("numeración")); }
    // A cash payment of 10.00 on desk 05's document; its series and number.
    QString Pago(const qint64 cCodVta)
    {
        const QString nro = pg.Valor(QStringLiteral("SELECT cSerieDoc || '|' || NroDoc FROM venta01 WHERE cCodVta = %1").arg(cCodVta));
        const EntradaPago entrada = prueba::EntradaDe(QStringLiteral("01"), nro.section(u'|', 0, 0), nro.section(u'|', 1),
                                                      kFormaEfectivo, kMonedaSoles, QStringLiteral("10.00"),
                                                      QDate::currentDate(), 3.742);
        const ResultadoPagoCuenta r = RegistrarPagoCuenta(entrada, AccesoSupervisor{});
        EXPECT_TRUE(r.bGrabado && !r.bOficinaPendiente) << prueba::Dialogos().Textos().join(u'|').toStdString();
        return r.sSerie + QLatin1Char('-') + QString::number(r.nNumero);
    }
};

TEST_F(SeriesEntreCajas, LosDocumentosAnticipadosSiguenLaSerieDeLaCaja)
{
    DocumentosDeOtraCaja(kDocFactura, 3);
    DocumentosDeOtraCaja(kDocBoleta, 4);
    prueba::Dialogos().Limpiar();
    for (const auto& [indice, esperado] : {std::pair{kIndiceFADE, "005-000001"}, std::pair{kIndiceBADE, "005-000001"},
                                           std::pair{kIndiceFADE, "005-000002"}}) {
        const qint64 cCodVta = Documento(indice, {{4, 2}});
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT cSerieDoc || '-' || NroDoc FROM venta01 WHERE cCodVta = %1").arg(cCodVta)),
                  QString::fromLatin1(esperado));
    }
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u'|').toStdString();
}

TEST_F(SeriesEntreCajas, LosPagosSiguenLaSerieDeLaCaja)
{
    PagosDeOtraCaja(kDocPADE, SeriePrimerUso(kDocPADE, QStringLiteral("04")), 3);
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}});
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(Pago(fade), QStringLiteral("PA5-1"));
    EXPECT_EQ(Pago(fade), QStringLiteral("PA5-2"));
    EXPECT_TRUE(MensajesNumeracion().isEmpty()) << MensajesNumeracion().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u'|').toStdString();
}

// A series the park gave both desks: desk 04 holds PA9-1 to PA9-3; desk 05's
// first payment there is passed over them, with the file and the message, and the
// next one follows silently.
TEST_F(SeriesEntreCajas, EnUnaSerieCompartidaSeDiceElNumeroQueTieneOtraCaja)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc,"
                                    " dUltAct, observacion) VALUES ('12', 'PA9', 0, 0, '', date('now'), 'Serie de la caja')"));
    PagosDeOtraCaja(kDocPADE, QStringLiteral("PA9"), 3);
    const qint64 fade = Documento(kIndiceFADE, {{4, 2}});
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(Pago(fade), QStringLiteral("PA9-4"));
    EXPECT_EQ(MensajesNumeracion(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 4 al documento ")});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1121.log")});
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(Pago(fade), QStringLiteral("PA9-5"));
    EXPECT_TRUE(MensajesNumeracion().isEmpty());
}

} // namespace
