// Every desk numbers every kind in a series of its own: a desk made from db/local
// prints its first O/C, PADE and PADV in the kind's prefix and the desk's number,
// as its facturas and boletas in "0" and its last two characters. A desk the
// previous version left on a shared first-use series (F01, OC1, NC1, PA1, PV1,
// LQ1) moves each such counter to its own at its first start, once, with the
// supervisor's notice; rows a park made stay. After a copy put back, the catch-up
// of the journals moves the boleta counter above the boletas printed, whatever
// the factura row says.
#include <QFile>
#include <gtest/gtest.h>

#include "core/marcas_caja.h"
#include "core/numeracion_documentos.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/registro_full_prueba.h"
#include "sync/copia_prueba.h"
#include "sync/identidad.h"
#include "sync/numeracion.h"

using namespace teskpos;

namespace {

class SeriesDeLaCaja : public prueba::RegistroFullPrueba {
protected:
    // A parallel operation of the full screen; the series and number it printed.
    QString Paralela(int tipo)
    {
        VentaFull v = prueba::OperacionFull(tipo);
        if (tipo == kTipoOC) {
            prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
            CalculaTotales(v);
            prueba::EfectivoTecleado(v, 50);
        } else {
            v.txtPagoAdelantado = QStringLiteral("37.42");
            v.txtTarjeta = QStringLiteral("1");
            v.txtLocal = QStringLiteral("1");
            if (tipo == kTipoPADV)
                PagoConTarjetas(v, {{0, QStringLiteral("37.42")}});
        }
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        EXPECT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        return r.sSerie + QLatin1Char('-') + QString::number(r.nNumero);
    }
    // A sale of the full screen; the series and number it printed.
    QString Venta(bool bFactura)
    {
        VentaFull v = prueba::OperacionFull(kTipoEfectivo);
        prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 1, 20);
        CalculaTotales(v);
        v.txtRUC = bFactura ? QStringLiteral("20512345678") : QString();
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        EXPECT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
        return r.sTipoDoc + QLatin1Char('/') + r.sSerie + QLatin1Char('-') + QString::number(r.nNumero);
    }
    QString Contadores() const
    {
        return Valor(QStringLiteral("SELECT group_concat(cTipoDoc || ':' || cSerieDoc || '/' || nDocCodigo, ' ') FROM"
                                    " (SELECT * FROM Config_Documento ORDER BY cTipoDoc)"));
    }
};

TEST_F(SeriesDeLaCaja, CadaClaseEnLaSerieDeLaCaja)
{
    struct Caso {
        const char* caja;
        QStringList impresos; // O/C, PADE, PADV
    };
    for (const Caso& c : {Caso{"105", {"OC5-1", "PA5-1", "PV5-1"}}, Caso{"01", {"OC1-1", "PA1-1", "PV1-1"}},
                          Caso{"110", {"OC10-1", "PA10-1", "PV10-1"}}}) {
        SCOPED_TRACE(c.caja);
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela"));
        Estado().psCaja = QString::fromLatin1(c.caja);
        EXPECT_EQ((QStringList{Paralela(kTipoOC), Paralela(kTipoPADE), Paralela(kTipoPADV)}), c.impresos);
    }
    EXPECT_TRUE(Mensajes().filter(QStringLiteral("numeración")).isEmpty());
}

// The rows the previous version's first uses made, as a desk of it leaves them.
TEST_F(SeriesDeLaCaja, LasSeriesCompartidasDeLaVersionAnteriorPasanALasDeLaCaja)
{
    struct Caso {
        const char* nombre;
        const char* caja;
        const char* filas;       // Config_Documento's rows before the start
        const char* contadores;  // after it
        QStringList avisos;
    };
    const char* kPrimerUso = "'Primer Registro'";
    const QString anteriores = QStringLiteral(
        "('01', 'F01', 7, %1), ('10', 'OC1', 2, %1), ('11', 'NC1', 4, %1), ('12', 'PA1', 9, %1), ('13', 'PV1', 1, %1),"
        " ('14', 'LQ1', 3, %1)");
    const std::vector<Caso> casos{
        {"every shared series of a desk that never sold on the quick screen", "105", "",
         "01:005/0 10:OC5/0 11:NC5/0 12:PA5/0 13:PV5/0 14:LQ5/0",
         {MensajeSerieDeLaCaja(kDocFactura, QStringLiteral("F01"), QStringLiteral("005"), 1),
          MensajeSerieDeLaCaja(kDocOC, QStringLiteral("OC1"), QStringLiteral("OC5"), 1),
          MensajeSerieDeLaCaja(kDocNC, QStringLiteral("NC1"), QStringLiteral("NC5"), 1),
          MensajeSerieDeLaCaja(kDocPADE, QStringLiteral("PA1"), QStringLiteral("PA5"), 1),
          MensajeSerieDeLaCaja(kDocPADV, QStringLiteral("PV1"), QStringLiteral("PV5"), 1),
          MensajeSerieDeLaCaja(kDocLIQPAD, QStringLiteral("LQ1"), QStringLiteral("LQ5"), 1)}},
        {"desk 01: the parallel series are its own, F01 is not", "01", "",
         "01:001/0 10:OC1/2 11:NC1/4 12:PA1/9 13:PV1/1 14:LQ1/3",
         {MensajeSerieDeLaCaja(kDocFactura, QStringLiteral("F01"), QStringLiteral("001"), 1)}},
        {"rows the park made", "105", "Serie de la caja", "01:F01/7 10:OC1/2 11:NC1/4 12:PA1/9 13:PV1/1 14:LQ1/3", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM AvisoTrabajo"));
        Estado().psCaja = QString::fromLatin1(c.caja);
        const QString observacion = *c.filas ? QStringLiteral("'") + QString::fromLatin1(c.filas) + QStringLiteral("'")
                                             : QString::fromLatin1(kPrimerUso);
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, observacion) VALUES ")
                         + anteriores.arg(observacion));
        const QString contadores = QString::fromLatin1(c.contadores);
        ConciliarIdentidadAlIniciar(Estado().psCaja);
        EXPECT_EQ(Contadores(), contadores);
        // Once: the next start moves nothing.
        ConciliarIdentidadAlIniciar(Estado().psCaja);
        EXPECT_EQ(Contadores(), contadores);
        EXPECT_EQ(AvisosTrabajos(), c.avisos);
    }
    EXPECT_EQ(MensajeSerieDeLaCaja(kDocNC, QStringLiteral("NC1"), QStringLiteral("NC5"), 5),
              QStringLiteral("Los documentos N/C de la caja se numeran desde ahora en la serie NC5, desde el 000005: la serie"
                             " NC1 que les daba la versión anterior del programa era la misma en otras cajas."));
}

// Full-screen factura 1, boleta 1, factura 2; a copy; boleta 2; the file put back
// (the journals beside it hold boleta 2): the start's catch-up moves the boleta
// counter above boleta 2 although the factura row stands at 2.
TEST_F(SeriesDeLaCaja, TrasLaCopiaLaBoletaNoSeRepite)
{
    Estado().psCaja = QStringLiteral("105");
    EXPECT_EQ(Venta(true), QStringLiteral("01/005-1"));
    EXPECT_EQ(Venta(false), QStringLiteral("02/005-1"));
    EXPECT_EQ(Venta(true), QStringLiteral("01/005-2"));
    const QString copia = prueba::CopiarBase(carpeta);
    EXPECT_EQ(Venta(false), QStringLiteral("02/005-2"));
    prueba::RestaurarBase(carpeta, copia);

    ASSERT_GT(RecuperarNumeracionImpresa(*LeerNumerosImpresos()).value_or(0), 0);
    EXPECT_EQ(Venta(false), QStringLiteral("02/005-3"));
    EXPECT_EQ(Venta(true), QStringLiteral("01/005-3"));
}

// The supervisor's notice of numbers two desks printed in a series they share
// says one number in the singular.
TEST(AvisoNumerosRepetidos, UnNumeroOVarios)
{
    EXPECT_EQ(MensajeNumerosRepetidos(kDocNC, QStringLiteral("NC9"), QStringLiteral("05"), QStringLiteral("07"), {4}),
              QStringLiteral("La caja 05 y la caja 07 emitieron el mismo número de N/C en la serie NC9, que comparten:"
                             " NC9-000004. Revise esos documentos; cada caja debe tener sus propias series."));
    EXPECT_EQ(MensajeNumerosRepetidos(kDocNC, QStringLiteral("NC9"), QStringLiteral("05"), QStringLiteral("07"), {4, 5}),
              QStringLiteral("La caja 05 y la caja 07 emitieron los mismos números de N/C en la serie NC9, que comparten:"
                             " NC9-000004, NC9-000005. Revise esos documentos; cada caja debe tener sus propias series."));
}

} // namespace
