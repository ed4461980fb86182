// Recording an operation of the full sales screen with the back office
// reachable: the server's clock on the rows and the desk's highest factura and
// boleta numbers on venta01.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/servidores.h"
#include "sales/comun/numeracion_documentos.h"
#include "sales/full/registro_full_prueba.h"

using namespace teskpos;

namespace {

using prueba::LineaFull;
using prueba::OperacionFull;

class RegistroFullPg : public prueba::RegistroFullPrueba {
protected:
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        RegistroFullPrueba::SetUp();
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        pg = prueba::ConectarPg(base);
        // The server's clock, fixed so that it cannot be mistaken for the local one.
        Pg(QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                          "$$ SELECT timestamptz '2031-05-06 07:08:09' $$"));
        Pg(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(base));
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
    }
    void TearDown() override
    {
        pg.close();
        RegistroFullPrueba::TearDown();
    }

    void Pg(const QString& sql)
    {
        QSqlQuery q(pg);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // A document of venta01.
    void Venta01(int codigo, const QString& tipo, const QString& numero, const QString& caja)
    {
        Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                          "VALUES (%1, '%2', '005', '%3', '%4')")
               .arg(codigo)
               .arg(tipo, numero, caja));
    }
    void Contador(const QString& tipo, qint64 numero)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) "
                                        "VALUES ('%1', '005', %2, 0)")
                             .arg(tipo)
                             .arg(numero));
    }
    void DocumentoLocal(const QString& tipo, qint64 numero)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
                                        "cOperTipo, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, 7, 1, 1, 1, '%1', "
                                        "'005', %2)")
                             .arg(tipo)
                             .arg(numero));
    }
    static VentaFull Venta(const QString& ruc = {})
    {
        VentaFull v = OperacionFull(kTipoEfectivo);
        LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
        CalculaTotales(v);
        v.txtRUC = ruc;
        return v;
    }
    QStringList Conflictos() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    }
};

TEST_F(RegistroFullPg, LasFilasLlevanLaHoraDelServidor)
{
    VentaFull v = Venta();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sFecha, QStringLiteral("2031-05-06 07:08:09"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT dOperFech) FROM Operacion")),
              QStringLiteral("2031-05-06 07:08:09"));
    VentaFull pade = OperacionFull(kTipoPADE);
    pade.txtPagoAdelantado = QStringLiteral("50.00");
    ASSERT_TRUE(RegistrarOperacionFull(pade, nullptr).bGrabada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT dOperFech FROM OperacionParalela")), QStringLiteral("2031-05-06 07:08:09"));
    // Nothing but the customer database's message (it cannot be reached here).
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().filter(prueba::kSinLogistica).isEmpty());
}

TEST_F(RegistroFullPg, ElMaximoDeLaOficinaCentralDeCadaClase)
{
    struct Caso {
        const char* nombre;
        QString ruc;
        QString tipo;
        qint64 contador, local;
        qint64 numero;
    };
    // venta01 of desk 05: facturas up to 150, boletas up to 149; other desks and
    // kinds do not count.
    Venta01(1, QStringLiteral("02"), QStringLiteral("149"), QStringLiteral("05"));
    Venta01(2, QStringLiteral("01"), QStringLiteral(" 150 "), QStringLiteral("05"));
    Venta01(3, QStringLiteral("02"), QStringLiteral("999"), QStringLiteral("06"));
    Venta01(4, QStringLiteral("12"), QStringLiteral("800"), QStringLiteral("05"));
    const std::vector<Caso> casos{
        {"factura: la oficina central por delante", QStringLiteral("20512345678"), QStringLiteral("01"), 120, 120, 151},
        {"boleta: la oficina central por delante", {}, QStringLiteral("02"), 100, 110, 150},
        {"boleta: los documentos de la caja por delante", {}, QStringLiteral("02"), 100, 170, 171},
        {"boleta: el contador por delante no baja", {}, QStringLiteral("02"), 300, 170, 301},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        Contador(c.tipo, c.contador);
        DocumentoLocal(c.tipo, c.local);
        VentaFull v = Venta(c.ruc);
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.sTipoDoc, c.tipo);
        EXPECT_EQ(r.nNumero, c.numero);
        EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '%1'").arg(c.tipo)),
                  QString::number(c.numero));
        EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: 005-000") + QString::number(c.numero)));
        // The back office's word raises the number without a file or a message.
        EXPECT_TRUE(Conflictos().isEmpty());
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    }
}

TEST_F(RegistroFullPg, SinDocumentosDeLaCajaEnLaOficinaCentralSeMiraLoLocal)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("500"), QStringLiteral("06"));
    Contador(QStringLiteral("02"), 118);
    DocumentoLocal(QStringLiteral("02"), 120);
    VentaFull v = Venta();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 121);
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_102119.log")});
    EXPECT_EQ(Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 121 al documento ")});
}

// The highest numbers are read while the cashier keys the operation: the
// recording takes what that read found.
TEST_F(RegistroFullPg, ElMaximoSeLeeMientrasSeDigitaLaOperacion)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("149"), QStringLiteral("05"));
    Venta01(2, QStringLiteral("01"), QStringLiteral("70"), QStringLiteral("05"));
    ASSERT_TRUE(ServidorDisponible(Servidor::Logistica));
    PrepararVentaFull(QStringLiteral("05"));
    const std::optional<QVariant> leido = EsperarLecturaLogistica(ClaveMaximoVentaFull(QStringLiteral("05")), 5000);
    ASSERT_TRUE(leido);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("05"), QStringLiteral("02")), 149);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("05"), QStringLiteral("01")), 70);
    // A document that reaches the back office afterwards is not waited for.
    Venta01(3, QStringLiteral("02"), QStringLiteral("180"), QStringLiteral("05"));
    VentaFull v = Venta();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 150);
    // Without the read, the shared connection is asked at the recording.
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")), 0);
    Venta01(4, QStringLiteral("02"), QStringLiteral("12"), QStringLiteral("06"));
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")), 12);
    // The parallel kinds are not numbered by the back office.
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("05"), QStringLiteral("12")), 0);
}

// The PADV recorded twice within the minute is recognised with the server's
// clock as well.
TEST_F(RegistroFullPg, UnPadvRepetidoConLaHoraDelServidor)
{
    const auto padv = [] {
        VentaFull v = OperacionFull(kTipoPADV);
        v.txtPagoAdelantado = QStringLiteral("80.00");
        v.txtGlosa = QStringLiteral("FIESTA");
        return v;
    };
    VentaFull primero = padv();
    ASSERT_TRUE(RegistrarOperacionFull(primero, nullptr).bGrabada);
    VentaFull segundo = padv();
    EXPECT_FALSE(RegistrarOperacionFull(segundo, nullptr).bGrabada);
    EXPECT_EQ(Mensajes(), QStringList{kMensajeOperacionRepetida});
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("1"));
}

} // namespace
