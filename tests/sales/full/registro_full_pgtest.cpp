// Recording an operation of the full sales screen with the back office
// reachable: the server's clock on the rows and the desk's highest factura and
// boleta numbers on venta01.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "sales/full/registro_full_prueba.h"
#include "support/log_prueba.h"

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
    // A document of venta01 (of the desk's series unless another is given).
    void Venta01(int codigo, const QString& tipo, const QString& numero, const QString& caja,
                 const QString& serie = QStringLiteral("005"))
    {
        Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                          "VALUES (%1, '%2', '%5', '%3', '%4')")
               .arg(codigo)
               .arg(tipo, numero, caja, serie));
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
    // venta01 of desk 05: facturas up to 150, boletas up to 149; other series
    // (another desk's own, one the desk numbered before) and kinds do not count.
    Venta01(1, QStringLiteral("02"), QStringLiteral("149"), QStringLiteral("05"));
    Venta01(2, QStringLiteral("01"), QStringLiteral(" 150 "), QStringLiteral("05"));
    Venta01(3, QStringLiteral("02"), QStringLiteral("999"), QStringLiteral("06"), QStringLiteral("006"));
    Venta01(5, QStringLiteral("01"), QStringLiteral("977"), QStringLiteral("05"), QStringLiteral("F01"));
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

// A number another desk holds in the desk's series (the advance documents it
// issued there) is passed over, and said; the desk's own documents there are
// followed silently.
TEST_F(RegistroFullPg, UnNumeroDeOtraCajaDeLaSerieNoSePasaEnSilencio)
{
    struct Caso {
        const char* nombre;
        bool bFactura;
        const char* oficina; // what the back office holds of the series
        qint64 numero;
        bool bAviso;
    };
    const std::vector<Caso> casos{
        {"a boleta of desk 06 in series 005", false, "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja)"
                                                     " VALUES (10, '02', '005', '160', '06')", 161, true},
        {"an advance factura of desk 06 in series 005", true, "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja)"
                                                              " VALUES (10, '01', '005', '42', '06')", 43, true},
        {"a boleta of this desk", false, "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja)"
                                         " VALUES (10, '02', '005', '160', '05')", 161, false},
        {"a factura of desk 06 under a boleta of its number", false,
         "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (10, '01', '005', '160', '06')", 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        QDir(carpeta.Archivo(QStringLiteral("Temp"))).removeRecursively();
        QDir().mkpath(carpeta.Archivo(QStringLiteral("Temp")));
        Pg(QStringLiteral("DELETE FROM venta01"));
        Pg(QStringLiteral("DELETE FROM Operacion"));
        Pg(QString::fromLatin1(c.oficina));
        VentaFull v = Venta(c.bFactura ? QStringLiteral("20512345678") : QString());
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.sSerie, QStringLiteral("005"));
        EXPECT_EQ(r.nNumero, c.numero);
        EXPECT_EQ(Mensajes(), c.bAviso ? QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el ")
                                                     + QString::number(c.numero) + QStringLiteral(" al documento ")}
                                       : QStringList{});
        EXPECT_EQ(Conflictos().size(), c.bAviso ? 1 : 0);
    }
}

// The back office holds nothing of the desk's series (desk 06's boleta is of its
// own): the desk's rows raise the number, silently, being its own; the day's log
// says what moved.
TEST_F(RegistroFullPg, SinDocumentosDeLaCajaEnLaOficinaCentralSeMiraLoLocal)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("500"), QStringLiteral("06"), QStringLiteral("006"));
    Contador(QStringLiteral("02"), 118);
    DocumentoLocal(QStringLiteral("02"), 120);
    VentaFull v = Venta();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 121);
    EXPECT_TRUE(r.bNumeroCorregido);
    EXPECT_TRUE(Conflictos().isEmpty()) << Conflictos().join(u' ').toStdString();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(LogCorreccionNumero(QStringLiteral("02"), QStringLiteral("005"), 119, 121)));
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
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("05"), QStringLiteral("02")).nMaximo, 149);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("05"), QStringLiteral("01")).nMaximo, 70);
    // A document that reaches the back office afterwards is not waited for.
    Venta01(3, QStringLiteral("02"), QStringLiteral("180"), QStringLiteral("05"));
    VentaFull v = Venta();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 150);
    // Without the read (none was asked for the desk code "06"), the shared
    // connection is asked at the recording: the series' highest of every desk, and
    // that number when a desk other than the one asking holds it.
    Venta01(4, QStringLiteral("02"), QStringLiteral("190"), QStringLiteral("06"));
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")).nMaximo, 190);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")).nOtrasCajas, 0);
    Venta01(5, QStringLiteral("02"), QStringLiteral("200"), QStringLiteral("05"));
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")).nMaximo, 200);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("02")).nOtrasCajas, 200);
    // The parallel kinds: the operations the desks sent of the desk's series (desk
    // "06" numbers its N/C in NC6), not those of another desk's series.
    Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cDocTipo, cDocSerie,"
                      " cDocCodigo) VALUES ('07', 3, 21, now(), '11', 'NC6', 44), ('07', 4, 21, now(), '11', 'NC7', 90)"));
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("11")).sSerie, QStringLiteral("NC6"));
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("11")).nMaximo, 44);
    EXPECT_EQ(MaximoLogisticaFull(QStringLiteral("06"), QStringLiteral("11")).nOtrasCajas, 44);
}

// An O/C of the full screen, in the desk's own series (OC5, its first use): the
// O/C another desk sent in its own series do not count, and the desk numbers from
// 1 without a word. Where the park made another desk's O/C series the desk's own
// too, the numbers that desk sent of it are never printed again, and the cashier
// is told; a series of the park's choosing for the desk numbers from 1.
TEST_F(RegistroFullPg, UnaOrdenDeCompraNoTomaElNumeroDeOtraCaja)
{
    const auto orden = [] {
        VentaFull v = OperacionFull(kTipoOC);
        LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
        v.txtNombres = QStringLiteral("LUNA");
        CalculaTotales(v);
        prueba::EfectivoTecleado(v, 50);
        return v;
    };
    const auto empezar = [this] {
        prueba::Dialogos().Limpiar();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento WHERE cTipoDoc = '10'"));
        Pg(QStringLiteral("DELETE FROM OperacionParalela"));
    };

    // Desk 07 in its own series.
    Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cDocTipo, cDocSerie,"
                      " cDocCodigo) VALUES ('07', 8, 20, now(), '10', 'OC7', 8), ('07', 9, 20, now(), '10', 'OC7', 9)"));
    VentaFull v = orden();
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    ASSERT_TRUE(r.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(r.sSerie + QLatin1Char('-') + QString::number(r.nNumero), QStringLiteral("OC5-1"));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());

    // Desk 07 in this desk's series.
    empezar();
    Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cDocTipo, cDocSerie,"
                      " cDocCodigo) VALUES ('07', 8, 20, now(), '10', 'OC5', 8), ('07', 9, 20, now(), '10', 'OC5', 9)"));
    VentaFull compartida = orden();
    const ResultadoRegistroFull c = RegistrarOperacionFull(compartida, nullptr);
    ASSERT_TRUE(c.bGrabada) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(c.sSerie + QLatin1Char('-') + QString::number(c.nNumero), QStringLiteral("OC5-10"));
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 10 al documento ")});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1101.log")});

    empezar();
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct,"
                                    " observacion) VALUES ('10', 'O05', 0, 0, '', date('now'), 'Serie de la caja')"));
    VentaFull propia = orden();
    const ResultadoRegistroFull p = RegistrarOperacionFull(propia, nullptr);
    ASSERT_TRUE(p.bGrabada);
    EXPECT_EQ(p.sSerie + QLatin1Char('-') + QString::number(p.nNumero), QStringLiteral("O05-1"));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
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
