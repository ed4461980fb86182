// Issuing advance facturas and boletas on the test back office: the rows of each
// kind and currency, the detraction around its threshold, the numbering against
// the back office and the desk, the back office failing at each write and at its
// commit, two desks taking the same sale code or number at once, the pending work
// of a document's server side, and the supervisor of a discounted line.
#include <QDir>
#include <QJsonObject>
#include <QTest>
#include <atomic>
#include <thread>

#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "core/frmAutorizarOperacion.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "support/consultas_servidor.h"
#include "support/dialogos_prueba.h"
#include "support/log_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

using prueba::FacturaDePrueba;
using Estado_ = ResultadoFactura::Estado;

const QString kVenta01 = QStringLiteral(
    "SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, NroRuc, ValorVta::text,"
    " Igv::text, Serv::text, TotVta::text, nPorcIGV::text, TotVtaUSD::text, cCodMoneda, nTipoCambio::text,"
    " cCodTipoCredito, to_char(fechaemision, 'YYYY-MM-DD HH24:MI'), FechaAnulacion IS NULL, FechaVencimiento IS NULL,"
    " cCodCabVtaRef IS NULL, bTieneDetraccion, bLiquidado FROM venta01 ORDER BY cCodVta");
const QString kVenta02 = QStringLiteral(
    "SELECT cCodVta, NroItem, cCodArtic, sProdDscCrta, nPrecioOrig::text, nQtdVendida::text, nDescuento::text,"
    " nServicio::text FROM venta02 ORDER BY cCodVta, NroItem");
const QString kDetraccion = QStringLiteral(
    "SELECT SerieDoc, NroDoc, MontoDetracc::text, PorcDetracc::text, Estado, Observaciones IS NULL FROM Detraccion"
    " ORDER BY SerieDoc, NroDoc");

class RegistroAnticipoPg : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    prueba::SalidaImpresion salida;
    prueba::ServidorDePrueba pg;

    void SetUp() override
    {
        pg.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        pg.Ejecutar(prueba::kParametrosDetraccion);
        prueba::CajaAnticipo();
        prueba::ProductosAnticipo(carpeta);
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(pg.nombre);
        e.psCnnCliente = prueba::CadenaServidorCaido();
        e.pbClienteFueraLinea = true;
        salida.Impresora1(QStringLiteral("spool/"));
        OlvidarEjecutoresTrabajo();
    }
    void TearDown() override
    {
        EstablecerRelojTicketFull(nullptr);
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
    }

    QString Local(const QString& sql) const { return carpeta.Valor(sql); }
    QStringList Trabajos() const { return salida.Trabajos(QStringLiteral("spool")); }
    QStringList Conflictos() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("Error_Full_1*.log")}, QDir::Files);
    }
    QString Contador(const QString& tipo) const
    {
        return Local(QStringLiteral("SELECT cSerieDoc || '-' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '%1'")
                         .arg(tipo));
    }
    QString Correlativo() const { return Local(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")); }
    ResultadoFactura Registrar(FacturaAnticipo f)
    {
        return RegistrarFactura(f, nullptr);
    }
    // A statement of the back office that fails when `condicion` holds (at the
    // insert of `tabla`, or at the commit of a transaction that wrote it).
    void FallarEn(const QString& tabla, bool bAlConfirmar = false)
    {
        pg.Ejecutar(QStringLiteral("CREATE OR REPLACE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$ BEGIN RAISE EXCEPTION 'la central rechaza %' , TG_TABLE_NAME; END $$"));
        pg.Ejecutar(bAlConfirmar ? QStringLiteral("CREATE CONSTRAINT TRIGGER falla AFTER INSERT ON %1 DEFERRABLE INITIALLY "
                                                  "DEFERRED FOR EACH ROW EXECUTE FUNCTION falla()")
                                       .arg(tabla)
                                 : QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION falla()")
                                       .arg(tabla));
    }
    void QuitarFalla(const QString& tabla) { pg.Ejecutar(QStringLiteral("DROP TRIGGER falla ON %1").arg(tabla)); }
};

// ---------------------------------------------------------------- the rows

TEST_F(RegistroAnticipoPg, FacturaEnSolesConDetraccion)
{
    // 15 day passes (subject to detraction) and 10 hot dogs with service: 975.00.
    const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 15}, {17, 10}}));
    ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(pg.Filas(kVenta01),
              QStringList{QStringLiteral("1|01|005|000001|05|00000002|1|TORRES VEGA CARLOS|20601234567|821.30|147.84|5.86|"
                                         "975.00|0.1800|260.56|N|3.7420|02|2026-12-10 00:00|true|true|true|1|0")});
    EXPECT_EQ(pg.Filas(kVenta02), (QStringList{QStringLiteral("1|1|4|PASE LIBRE|60.0000|15.0000|0.0000|0.0000"),
                                               QStringLiteral("1|2|17|HOT DOG|7.5000|10.0000|0.0000|10.0000")}));
    EXPECT_EQ(pg.Filas(kDetraccion), QStringList{QStringLiteral("005|000001|117.00|0.1200|P|true")});

    // The desk: its first factura's counter, the correlative, nothing owed.
    EXPECT_EQ(Contador(QStringLiteral("01")), QStringLiteral("005-1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT observacion FROM Config_Documento WHERE cTipoDoc = '01'")),
              QStringLiteral("Primer Registro"));
    EXPECT_EQ(Correlativo(), QStringLiteral("1"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
    EXPECT_EQ(Estado().psSerieFactura, QStringLiteral("005"));
    EXPECT_TRUE(Conflictos().isEmpty());

    // The ticket, handed to printer 1 under the sale code.
    EXPECT_EQ(r.cCodVta, 1);
    EXPECT_TRUE(r.bDetraccion);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n TK NRO: 005-000001 NS:FFCF123456\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n Monto S/.117.00\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n         Correlativo: 000001\r\n")));
    const QStringList trabajos = Trabajos();
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_TRUE(trabajos[0].endsWith(QStringLiteral("_1.prn"))) << trabajos[0].toStdString();
    EXPECT_EQ(salida.Leer(QStringLiteral("spool/") + trabajos[0]),
              prueba::kInicioTrabajo + BytesImpresora(r.sTicket) + "\r\n" + prueba::kFinTrabajo);
}

TEST_F(RegistroAnticipoPg, BoletaEnDolaresSinDetraccion)
{
    // A boleta is never subject to detraction, even above the threshold with a
    // product subject to it.
    const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceBADE, kIndiceDolares, {{14, 3}, {22, 2}, {4, 12}}));
    ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(pg.Filas(kVenta01),
              QStringList{QStringLiteral("1|02|005|000001|05|00000002|1|TORRES VEGA CARLOS||670.39|120.67|0.94|792.00|"
                                         "0.1800|211.65|E|3.7420|02|2026-12-10 00:00|true|true|true|0|0")});
    EXPECT_EQ(pg.Filas(kVenta02), (QStringList{QStringLiteral("1|1|14|GASEOSA|4.0000|3.0000|0.0000|10.0000"),
                                               QStringLiteral("1|2|22|POLO|30.0000|2.0000|0.0000|0.0000"),
                                               QStringLiteral("1|3|4|PASE LIBRE|60.0000|12.0000|0.0000|0.0000")}));
    EXPECT_TRUE(pg.Filas(kDetraccion).isEmpty());
    EXPECT_EQ(Contador(QStringLiteral("02")), QStringLiteral("005-1"));
    EXPECT_EQ(Estado().psSerieBoleta, QStringLiteral("005"));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" BADE(U$)").leftJustified(23) + QStringLiteral("211.65").rightJustified(15)));
    EXPECT_EQ(Trabajos().size(), 1);
}

// A document's back-office side is one transaction of what it cannot do without:
// the kind's highest number, the header, every line in one statement. Nothing is
// prepared again for the next document of as many lines on the same connection.
TEST_F(RegistroAnticipoPg, UnDocumentoEsUnaTransaccionDeTresSentencias)
{
    ASSERT_EQ(Registrar(FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{14, 3}, {22, 2}, {4, 1}})).estado, Estado_::Grabada);
    pg_conn* conexion = prueba::ConexionLogistica();
    ASSERT_NE(conexion, nullptr);
    const FacturaAnticipo segunda = FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{4, 2}, {17, 5}, {22, 3}});
    prueba::ConsultasEnviadas consultas(conexion);
    const ResultadoFactura r = Registrar(segunda);
    const QStringList enviadas = consultas.Terminar();
    ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(enviadas, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("EXECUTE"), QStringLiteral("EXECUTE"),
                                     QStringLiteral("EXECUTE"), QStringLiteral("COMMIT")}));
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT NroItem || ' ' || cCodArtic || ' ' || nQtdVendida::int FROM venta02"
                                      " WHERE cCodVta = 2 ORDER BY NroItem")),
              (QStringList{QStringLiteral("1 4 2"), QStringLiteral("2 17 5"), QStringLiteral("3 22 3")}));
}

TEST_F(RegistroAnticipoPg, UmbralDeLaDetraccion)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd,"
                                    " nActivo, cFlagDetracc, cCodCatalogo) VALUES ('01', 50, 'PAQ EMPRESA', 0, 1, 1, 1, '900050')"));
    const struct {
        const char* precio;
        int moneda;
        const char* detraccion; // the Detraccion row, "" when none
    } casos[] = {
        {"699.99", kIndiceSoles, ""},
        {"700.00", kIndiceSoles, ""},
        {"700.01", kIndiceSoles, "84.00"},
        {"700.01", kIndiceDolares, "84.00"},
    };
    int documentos = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.precio) + (c.moneda == kIndiceDolares ? " en dolares" : ""));
        carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET nProdPrecUnit = %1 WHERE cProdCode = 50").arg(QLatin1String(c.precio)));
        const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceFADE, c.moneda, {{50, 1}}));
        ASSERT_EQ(r.estado, Estado_::Grabada);
        ++documentos;
        const QString numero = QStringLiteral("%1").arg(documentos, 6, 10, QLatin1Char('0'));
        const QString detraccion = QString::fromLatin1(c.detraccion);
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT bTieneDetraccion || '|' || TotVta FROM venta01 WHERE NroDoc = '%1'").arg(numero)),
                  (detraccion.isEmpty() ? QStringLiteral("0|") : QStringLiteral("1|")) + QLatin1String(c.precio));
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT MontoDetracc::text FROM Detraccion WHERE NroDoc = '%1'").arg(numero)), detraccion);
        EXPECT_EQ(r.sTicket.contains(QStringLiteral(" OPERACION AFECTA A LA DETRACCION ")), !detraccion.isEmpty());
    }
}

// ---------------------------------------------------------------- numbering

// The candidate goes above the highest factura of its series, the back office's
// (desk 09 numbers in the same series, by its configuration) and the desk's own;
// passing over a number desk 09 holds is said (file and message), passing over
// the desk's own is a line in the day's log alone. Desk 09's boletas of the
// series and its facturas of another series do not count.
TEST_F(RegistroAnticipoPg, NumeracionContraLaCentralYLaCaja)
{
    struct Caso {
        const char* nombre;
        QString contador;         // Config_Documento '01' (series-number), "" for no row
        int maximoCentral;        // desk 09's highest factura of the series on the back office, 0 for none
        int maximoLocal;          // the desk's own highest factura (Operacion), 0 for none
        QString documento;        // series-number issued
        QString conflicto;        // the conflict file, "" for none (silent)
    };
    const Caso casos[] = {
        {"sin fila ni documentos", {}, 0, 0, QStringLiteral("005-000001"), {}},
        {"sin fila con documentos en la central", {}, 7, 0, QStringLiteral("005-000008"), QStringLiteral("Error_Full_1011.log")},
        {"sin fila con documentos en la caja", {}, 0, 4, QStringLiteral("005-000005"), {}},
        {"contador detrás de la central", QStringLiteral("005-3"), 5, 0, QStringLiteral("005-000006"),
         QStringLiteral("Error_Full_1014.log")},
        {"contador detrás de la caja", QStringLiteral("005-3"), 5, 9, QStringLiteral("005-000010"),
         QStringLiteral("Error_Full_1014.log")},
        {"contador adelante se mantiene", QStringLiteral("005-10"), 5, 0, QStringLiteral("005-000011"), {}},
        {"sin documentos en ninguna parte", QStringLiteral("005-41"), 0, 0, QStringLiteral("005-000042"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        pg.Ejecutar(QStringLiteral("TRUNCATE venta01 CASCADE"));
        QDir(carpeta.Archivo(QStringLiteral("Temp"))).removeRecursively();
        if (!c.contador.isEmpty())
            carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode,"
                                            " cUserDesc) VALUES ('01', '%1', %2, 77, 'cajero02')")
                                 .arg(c.contador.section(u'-', 0, 0), c.contador.section(u'-', 1)));
        pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES"
                                   " (41, '02', '005', '000090', '09'), (42, '01', '009', '000070', '09')"));
        if (c.maximoCentral > 0)
            pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES"
                                       " (40, '01', '005', '%1', '09')")
                            .arg(c.maximoCentral, 6, 10, QLatin1Char('0')));
        if (c.maximoLocal > 0)
            carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo,"
                                            " cDocTipo, cDocSerie, cDocCodigo) VALUES (1, 2, 1, 15, 1, '01', '005', %1)")
                                 .arg(c.maximoLocal));

        const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{2, 3}}));
        ASSERT_EQ(r.estado, Estado_::Grabada);
        EXPECT_EQ(r.sSerie + QLatin1Char('-') + NumeroTicketFull(r.nNumero), c.documento);
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT cSerieDoc || '-' || NroDoc FROM venta01 WHERE cCodCaja = '05'")), c.documento);
        EXPECT_EQ(Contador(QStringLiteral("01")), QStringLiteral("005-") + QString::number(r.nNumero));
        // The counter keeps the operation code and the cashier of the desk's last sale.
        if (!c.contador.isEmpty())
            EXPECT_EQ(Local(QStringLiteral("SELECT cOperCode || cUserDesc FROM Config_Documento")), QStringLiteral("77cajero02"));
        const qint64 candidato = c.contador.isEmpty() ? 1 : c.contador.section(u'-', 1).toLongLong() + 1;
        EXPECT_EQ(prueba::LogDelDia().contains(LogCorreccionNumero(kDocFactura, QStringLiteral("005"), candidato, r.nNumero)),
                  c.conflicto.isEmpty() && r.nNumero != candidato);
        if (c.conflicto.isEmpty()) {
            EXPECT_TRUE(Conflictos().isEmpty());
            EXPECT_TRUE(prueba::Dialogos().Registro().empty());
        } else {
            EXPECT_EQ(Conflictos(), QStringList{c.conflicto});
            const QByteArray texto = prueba::LeerArchivo(carpeta.Temp(c.conflicto));
            EXPECT_TRUE(texto.startsWith("Codigo generado " + c.conflicto.mid(14).chopped(4).toLatin1() + "\rNuevo Codigo "
                                         + QByteArray::number(r.nNumero) + "\r"))
                << texto.toStdString();
            EXPECT_EQ(prueba::Dialogos().Mensajes(),
                      QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el %1 al documento ")
                                      .arg(r.nNumero)});
        }
    }
}

// ---------------------------------------------------------------- failures

TEST_F(RegistroAnticipoPg, LaCentralFallaEnCadaEscritura)
{
    QSqlDatabase otra = prueba::ConectarPg(pg.nombre);
    for (const QString tabla : {QStringLiteral("venta01"), QStringLiteral("venta02"), QStringLiteral("Detraccion")}) {
        SCOPED_TRACE(tabla.toStdString());
        prueba::Dialogos().Limpiar();
        FallarEn(tabla);
        // While the cashier reads the refusal, another desk writes a document under
        // the sale code the refused header took, at once: the header is gone.
        QStringList bloqueos;
        if (tabla != QLatin1String("venta01"))
            prueba::Dialogos().AlMostrar([&](const prueba::DialogoRegistrado&) {
                bloqueos << prueba::BloqueoDeOtraCaja(
                    otra, QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc) VALUES (1, '99', 'X', '1')"));
            });
        FacturaAnticipo f = FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 15}, {17, 10}});
        const FacturaAnticipo antes = f;
        const ResultadoFactura r = RegistrarFactura(f, nullptr);
        EXPECT_EQ(r.estado, Estado_::NoGrabada);
        if (tabla != QLatin1String("venta01"))
            EXPECT_EQ(bloqueos, (QStringList{QString(), QString()}));
        // The back office's refusal, then what became of the document.
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        ASSERT_EQ(mensajes.size(), 2);
        EXPECT_TRUE(mensajes[0].contains(QStringLiteral("la central rechaza ") + tabla.toLower())) << mensajes[0].toStdString();
        EXPECT_EQ(mensajes[1], kMensajeNoGrabado);
        // Nothing on either side, nothing printed; the invoice as it was.
        EXPECT_EQ(pg.Valor(QStringLiteral("SELECT (SELECT count(*) FROM venta01) + (SELECT count(*) FROM venta02)"
                                          " + (SELECT count(*) FROM Detraccion)")),
                  QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
        EXPECT_EQ(Correlativo(), QStringLiteral("0"));
        EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM TrabajoPendiente")), QStringLiteral("0"));
        EXPECT_TRUE(Trabajos().isEmpty());
        EXPECT_EQ(f.txtTarjeta, antes.txtTarjeta);
        EXPECT_EQ(f.gfax.Filas(), 2);
        QuitarFalla(tabla);
    }
    otra.close();
    // Then the same invoice goes through with the first number.
    const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 15}, {17, 10}}));
    ASSERT_EQ(r.estado, Estado_::Grabada);
    EXPECT_EQ(r.nNumero, 1);
}

TEST_F(RegistroAnticipoPg, LaConfirmacionDeLaCentralFallaYQuedaPendiente)
{
    FallarEn(QStringLiteral("venta01"), true);
    const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 15}, {17, 10}}));
    ASSERT_EQ(r.estado, Estado_::Pendiente);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeDocumentoPendiente(QStringLiteral("FADE"), QStringLiteral("005"), 1)});
    // The number is the desk's and the server side is owed; nothing was printed.
    EXPECT_EQ(Contador(QStringLiteral("01")), QStringLiteral("005-1"));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos().isEmpty());
    const QList<TrabajoPendiente> owed = TrabajosPendientes(kTrabajoDocumentoVentaFutura);
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(owed[0].cClave, QStringLiteral("05-01-005-000001"));
    EXPECT_EQ(owed[0].nIntentos, 1); // the try right after the commit, refused

    // The next document does not take the owed number.
    QuitarFalla(QStringLiteral("venta01"));
    prueba::Dialogos().Limpiar();
    const ResultadoFactura siguiente = Registrar(FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{2, 2}}));
    ASSERT_EQ(siguiente.estado, Estado_::Grabada);
    EXPECT_EQ(siguiente.nNumero, 2);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // The owed rows reach the back office once, and only once.
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 1);
    EXPECT_EQ(CompletarTrabajosPendientes().hechos, 0);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT NroDoc, TotVta::text, bTieneDetraccion FROM venta01 ORDER BY NroDoc")),
              (QStringList{QStringLiteral("000001|975.00|1"), QStringLiteral("000002|30.00|0")}));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta02 v JOIN venta01 c ON c.cCodVta = v.cCodVta"
                                      " WHERE c.NroDoc = '000001'")),
              QStringLiteral("2"));
    EXPECT_EQ(pg.Filas(kDetraccion), QStringList{QStringLiteral("005|000001|117.00|0.1200|P|true")});
    EXPECT_EQ(Trabajos().size(), 1); // the second document's ticket alone
}

TEST_F(RegistroAnticipoPg, SinCentralNadaSeNumeraNiSeImprime)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    FacturaAnticipo f = FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}});
    const ResultadoFactura r = RegistrarFactura(f, nullptr);
    EXPECT_EQ(r.estado, Estado_::NoGrabada);
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")))
        << mensajes[0].toStdString();
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos().isEmpty());
}

// ---------------------------------------------------------------- two desks

// Another desk inserting into venta01 in a transaction of its own that stays open
// until `soltar` (its thread's own connection).
class OtraCaja {
public:
    OtraCaja(const QString& base, const QString& sql)
    {
        hilo_ = std::thread([this, base, sql] {
            {
                QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("otra-caja"));
                QSqlDatabase plantilla = prueba::ConectarPg(base);
                bd.setHostName(plantilla.hostName());
                bd.setPort(plantilla.port());
                bd.setUserName(plantilla.userName());
                bd.setDatabaseName(base);
                bOk_ = bd.open() && bd.transaction() && QSqlQuery(bd).exec(sql);
                listo_ = true;
                const auto inicio = std::chrono::steady_clock::now();
                while (!soltar_) {
                    if (cuandoEspere_ && (AlguienEspera(bd) || std::chrono::steady_clock::now() - inicio > std::chrono::seconds(20)))
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                bd.commit();
                bd.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("otra-caja"));
        });
        while (!listo_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~OtraCaja()
    {
        Soltar();
        hilo_.join();
    }
    bool Ok() const { return bOk_; }
    // Commits once this desk waits on the key the other one holds (however slow
    // the machine is to get there).
    void SoltarCuandoEspere() { cuandoEspere_ = true; }
    void Soltar() { soltar_ = true; }

private:
    // Whether a session of the database waits on a lock.
    static bool AlguienEspera(QSqlDatabase& bd)
    {
        QSqlQuery q(bd);
        q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        return q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND wait_event_type = 'Lock'"))
               && q.next() && q.value(0).toInt() > 0;
    }

    std::thread hilo_;
    std::atomic<bool> listo_{false};
    std::atomic<bool> soltar_{false};
    std::atomic<bool> cuandoEspere_{false};
    std::atomic<bool> bOk_{false};
};

TEST_F(RegistroAnticipoPg, DosCajasNuncaCompartenCodigoNiNumero)
{
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES"
                               " (7, '02', '002', '000003', '02')"));
    {
        // Desk 02 takes the next sale code (8) and holds it while this desk records:
        // this desk's header waits, gives way, and takes 9. (The numbers of another
        // series are no conflict: desk 02's 000003 and 000004 leave this desk's
        // first boleta at 000001, without a word.)
        OtraCaja otra(pg.nombre, QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja)"
                                                " VALUES (8, '02', '002', '000004', '02')"));
        ASSERT_TRUE(otra.Ok());
        otra.SoltarCuandoEspere();
        const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}}));
        ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(r.cCodVta, 9);
        EXPECT_EQ(r.nNumero, 1);
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(Conflictos().isEmpty());
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cCodVta, cCodCaja, cSerieDoc || '-' || NroDoc FROM venta01 ORDER BY 1")),
              (QStringList{QStringLiteral("7|02|002-000003"), QStringLiteral("8|02|002-000004"),
                           QStringLiteral("9|05|005-000001")}));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta02 WHERE cCodVta = 9")), QStringLiteral("1"));

    // Desk 15 (the same series, by its configuration) holds this desk's next
    // number: the document is numbered again above it, with the conflict's file
    // and message.
    prueba::Dialogos().Limpiar();
    {
        OtraCaja otra(pg.nombre, QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja)"
                                                " VALUES (10, '02', '005', '000002', '15')"));
        ASSERT_TRUE(otra.Ok());
        otra.SoltarCuandoEspere();
        const ResultadoFactura r = Registrar(FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 2}}));
        ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(r.nNumero, 3);
        EXPECT_EQ(r.cCodVta, 11);
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 3 al documento ")});
    EXPECT_EQ(Conflictos(), QStringList{QStringLiteral("Error_Full_1022.log")});
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cCodVta, cCodCaja, NroDoc FROM venta01 WHERE cSerieDoc = '005' ORDER BY 1")),
              (QStringList{QStringLiteral("9|05|000001"), QStringLiteral("10|15|000002"), QStringLiteral("11|05|000003")}));
    EXPECT_EQ(Contador(QStringLiteral("02")), QStringLiteral("005-3"));
    EXPECT_EQ(Trabajos().size(), 2);
}

// ---------------------------------------------------------------- the pending work

TEST_F(RegistroAnticipoPg, ElTrabajoPendienteNoDuplicaNiPisaOtraCaja)
{
    DocumentoAnticipo d;
    d.TipoDoc = QStringLiteral("01");
    d.cSerieDoc = QStringLiteral("005");
    d.NroDoc = QStringLiteral("000012");
    d.cCodCaja = QStringLiteral("05");
    d.cClienteCode = QStringLiteral("00000002");
    d.IdLocal = QStringLiteral("1");
    d.DscCliente = QStringLiteral("O'BRIEN TORRES");
    d.NroRuc = QStringLiteral("20601234567");
    d.TotVta = 85.5;
    d.Igv = 13.04;
    d.ValorVta = 72.46;
    d.TotVtaUSD = 22.85;
    d.cCodMoneda = QStringLiteral("N");
    d.nTipoCambio = 3.742;
    d.nPorcIGV = 0.18;
    d.cCodTipoCredito = QStringLiteral("01");
    d.fechaemision = QDate(2026, 12, 10);
    d.lineas = {{QStringLiteral("19"), QStringLiteral("SANDWICH"), 9, 9, -5, 0}, {QStringLiteral("16"), QStringLiteral("CAFE"), 5, 1, 0, 10}};
    TrabajoPendiente t;
    t.cTipo = kTrabajoDocumentoVentaFutura;
    t.cClave = ClaveDocumentoAnticipo(d);
    t.datos = DatosDocumento(d);

    EXPECT_EQ(EjecutarDocumentoVentaFutura(t).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(EjecutarDocumentoVentaFutura(t).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT cCodVta, DscCliente, TotVta::text, TotVtaUSD::text FROM venta01")),
              QStringList{QStringLiteral("1|O'BRIEN TORRES|85.50|22.85")});
    EXPECT_EQ(pg.Filas(kVenta02), (QStringList{QStringLiteral("1|1|19|SANDWICH|9.0000|9.0000|-5.0000|0.0000"),
                                               QStringLiteral("1|2|16|CAFE|5.0000|1.0000|0.0000|10.0000")}));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()); // a pending work shows nothing

    // The same number held by another desk (its ticket never printed, the number
    // was not promised): written under the next free number of the kind, the
    // desk's counter following, and the cashier told.
    d.NroDoc = QStringLiteral("000013");
    pg.Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (2, '01', '005', '000013', '15')"));
    t.cClave = ClaveDocumentoAnticipo(d);
    t.datos = DatosDocumento(d);
    const EjecucionTrabajo e = EjecutarDocumentoVentaFutura(t);
    EXPECT_EQ(e.resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(e.aviso, QStringLiteral("El documento FADE 005-000013 de esta caja quedó registrado en la central como FADE"
                                      " 005-000014: otra caja tomó su número mientras la central no lo recibía."));
    EXPECT_EQ(e.datos.value(QStringLiteral("NroDoc")).toString(), QStringLiteral("000014"));
    EXPECT_EQ(pg.Filas(QStringLiteral("SELECT NroDoc, cCodCaja FROM venta01 ORDER BY cCodVta")),
              (QStringList{QStringLiteral("000012|05"), QStringLiteral("000013|15"), QStringLiteral("000014|05")}));
    EXPECT_EQ(Local(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '01'")), QStringLiteral("14"));
    // Done again with the data it ended with: nothing more.
    t.datos = e.datos;
    EXPECT_EQ(EjecutarDocumentoVentaFutura(t).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT count(*) FROM venta01")), QStringLiteral("3"));

    // A back office that refuses the rows: refused with its reason, nothing shown.
    d.NroDoc = QStringLiteral("000015");
    d.IdLocal = QStringLiteral("X");
    t.datos = DatosDocumento(d);
    const EjecucionTrabajo rechazo = EjecutarDocumentoVentaFutura(t);
    EXPECT_EQ(rechazo.resultado, ResultadoTrabajo::Fallido);
    EXPECT_TRUE(rechazo.motivo.contains(QStringLiteral("integer"))) << rechazo.motivo.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// ---------------------------------------------------------------- the supervisor

TEST_F(RegistroAnticipoPg, UnDescuentoPideSupervisorYSuPermisoSirveUnDocumento)
{
    // Refused: nothing is numbered, the cashier is told.
    {
        prueba::RespuestaModal<frmAutorizarOperacion> cancela(
            [](frmAutorizarOperacion& d) { QTest::mouseClick(prueba::Boton(d, QStringLiteral("cmdCancelar")), Qt::LeftButton); });
        FacturaAnticipo f = FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 4, -10}});
        EXPECT_EQ(RegistrarFactura(f, nullptr).estado, Estado_::NoGrabada);
        EXPECT_TRUE(cancela.Atendida());
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSinAutorizacion});
    EXPECT_EQ(Local(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));

    // Granted: the ticket names the supervisor; the next document does not.
    prueba::Dialogos().Limpiar();
    FacturaAnticipo f = FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 4, -10}});
    ResultadoFactura r;
    {
        prueba::RespuestaModal<frmAutorizarOperacion> admin([](frmAutorizarOperacion& d) {
            prueba::Caja(d, QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
            prueba::Caja(d, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
            QTest::mouseClick(prueba::Boton(d, QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        r = RegistrarFactura(f, nullptr);
        EXPECT_TRUE(admin.Atendida());
    }
    ASSERT_EQ(r.estado, Estado_::Grabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n       SUPERVISOR: admin\r\n")));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("*Dscto 10 %").leftJustified(16) + QString(13, u' ')
                                   + QStringLiteral("-6.00").rightJustified(9)));
    EXPECT_EQ(pg.Valor(QStringLiteral("SELECT nDescuento::text FROM venta02")), QStringLiteral("-10.0000"));
    EXPECT_FALSE(f.acceso.bAcceso);
    EXPECT_TRUE(f.acceso.txtsupervisor.isEmpty());

    FacturaAnticipo otra = FacturaDePrueba(kIndiceBADE, kIndiceSoles, {{2, 1}});
    const ResultadoFactura sinDescuento = RegistrarFactura(otra, nullptr);
    ASSERT_EQ(sinDescuento.estado, Estado_::Grabada);
    EXPECT_FALSE(sinDescuento.sTicket.contains(QStringLiteral("SUPERVISOR")));
}

} // namespace
