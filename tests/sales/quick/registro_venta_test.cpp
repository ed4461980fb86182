// Recording a quick sale on the local database with the back office unreachable:
// the shared numbering, the rows of each sale kind, one transaction, the number
// check, the drawer, printing and the plans of the queries with a year of history.
#include <QDateTime>
#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/pie_ticket.h"
#include "core/tickets_pendientes.h"
#include "maintenance/cabecera_impresion.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/log_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// Compared as a prefix, since the message may go on after it.
const QString kSinLogistica = QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. ");

using prueba::LeerArchivo;
using prueba::LineaVendida;

// The back office cannot be reached in these tests, so a recorded sale shows its connection
// message and numbers itself from the local database alone. Tests that look for other messages use
// Mensajes(), which drops that one; those that check whether the back office was tried at all read
// the full list from Dialogos().
class RegistroVentaTest : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    // One printer, "Caja"; raw jobs go to the folder "spool" of the output.
    prueba::SalidaImpresion salida;

    void SetUp() override
    {
        salida.pdf.lista = {{QStringLiteral("Caja"), QStringLiteral("USB001")}};
        // The turn is 02, which the rows of a sale must repeat. The port is a folder of the test's
        // output, so raw jobs can be read back as files.
        prueba::CajaDeVentaSinServidores(carpeta, QStringLiteral("02"), salida.Ruta(QStringLiteral("spool/")));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES')"));
    }

    // Lists raw jobs alone: drawer openings and tickets. A ticket that goes through the PDF
    // printer does not appear here.
    QStringList Trabajos() const { return salida.Trabajos(QStringLiteral("spool")); }

    // Takes the desk's data from the program's state and leaves cash, change, card and names at
    // their defaults, which a test then sets as it needs.
    VentaRapida Venta(int tipo, std::vector<LineaVenta> lineas, const QString& ruc = {}) const
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = tipo;
        v.lineas = std::move(lineas);
        v.sRuc = ruc;
        return v;
    }
    // The smallest sale: one ENTRADA at 15.00 in cash. It stores two rows, the product and the
    // money received.
    VentaRapida Simple(const QString& ruc = {}) const
    {
        return Venta(kVentaCash, {LineaVendida(7, QStringLiteral("ENTRADA"), 1, 15)}, ruc);
    }

    // Puts the shared counter at this number, so the next sale takes the one after it. The old
    // date and the user admin make it visible when a sale rewrites the row.
    void Contador(qint64 numero, const QString& serie = QStringLiteral("005")) const
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, "
                                        "cUserDesc, dUltAct, observacion) VALUES ('02', '%1', %2, 0, 'admin', "
                                        "'2024-01-01', 'Primer Registro')")
                             .arg(serie)
                             .arg(numero));
    }
    // An earlier document of the desk.
    void Documento(const QString& tipo, qint64 numero, qint64 operacion = 1) const
    {
        // The operation code defaults to 1, so the next sale takes operation 2 unless a test gives
        // a higher one.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
                                        "dOperFech, cOperTipo, cDocTipo, cDocSerie, cDocCodigo) VALUES "
                                        "(%1, 7, 1, 15, '2024-01-01 10:00:00', 1, '%2', '005', %3)")
                             .arg(operacion)
                             .arg(tipo)
                             .arg(numero));
    }

    // The rows of a transaction, each as column -> value (Null kept as an invalid QVariant).
    std::vector<QVariantMap> Filas(qint64 operacion) const
    {
        std::vector<QVariantMap> filas;
        QSqlQuery q(CnnLocal().Bd());
        // The order by cOperID returns the rows as they were inserted: product lines first, in the
        // order of the sale, and the money row last. Tests pick rows by position and depend on it.
        q.prepare(QStringLiteral("SELECT * FROM Operacion WHERE cOperCode = ? ORDER BY cOperID"));
        q.addBindValue(operacion);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) {
            QVariantMap fila;
            for (int i = 0; i < q.record().count(); ++i)
                fila.insert(q.record().fieldName(i), q.value(i));
            filas.push_back(fila);
        }
        return filas;
    }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }

    // The messages other than the back office's connection message (which every
    // recording shows once while the back office cannot be reached).
    QStringList Mensajes() const
    {
        // Filters by the start of the text, so a message that merely mentions the back office
        // further on would still be kept.
        QStringList m;
        for (const QString& texto : prueba::Dialogos().Mensajes())
            if (!texto.startsWith(kSinLogistica))
                m << texto;
        return m;
    }
};

TEST_F(RegistroVentaTest, FacturasYBoletasCompartenElContadorDeBoletas)
{
    Contador(120);
    Documento(QStringLiteral("02"), 120);
    // A factura row with a series and a number of its own. Neither may be used for numbering: a
    // factura must still come out as 005 and follow the boletas.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc) "
                                    "VALUES ('01', 'F01', 7, 0, 'admin')"));

    const ResultadoVentaRapida boleta = RegistrarVentaRapida(Simple());
    // The blanks around the RUC must be gone in the stored rows and on the ticket.
    const ResultadoVentaRapida factura = RegistrarVentaRapida(Simple(QStringLiteral(" 20512345678 ")));
    const ResultadoVentaRapida otra = RegistrarVentaRapida(Simple());

    ASSERT_TRUE(boleta.bGrabada && factura.bGrabada && otra.bGrabada);
    EXPECT_EQ(boleta.sTipoDoc, QStringLiteral("02"));
    // The three sales run on from the counter's 120: boleta 121, factura 122, boleta 123.
    EXPECT_EQ(boleta.nNumero, 121);
    EXPECT_EQ(factura.sTipoDoc, QStringLiteral("01"));
    EXPECT_EQ(factura.nNumero, 122);
    EXPECT_EQ(factura.sSerie, QStringLiteral("005"));
    EXPECT_EQ(otra.nNumero, 123);
    EXPECT_FALSE(boleta.bNumeroCorregido || factura.bNumeroCorregido || otra.bNumeroCorregido);
    // Recording also leaves the series in the program's state, the same one for both kinds, in
    // place of the F01 of the factura row.
    EXPECT_EQ(Estado().psSerieFactura, QStringLiteral("005"));
    EXPECT_EQ(Estado().psSerieBoleta, QStringLiteral("005"));

    // The counter is the boleta row; the factura row only records its operation and cashier.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo || '/' || cOperCode FROM Config_Documento "
                                   "WHERE cTipoDoc = '02'")),
              QStringLiteral("005/123/") + QString::number(otra.nOperCode));
    // Series F01 and number 7 stay as they were, while the operation code and the cashier are
    // those of the factura just recorded.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cSerieDoc || '/' || nDocCodigo || '/' || cOperCode || '/' || cUserDesc "
                                   "FROM Config_Documento WHERE cTipoDoc = '01'")),
              QStringLiteral("F01/7/") + QString::number(factura.nOperCode) + QStringLiteral("/cajero01"));

    // Both the product row and the money row carry the document's data, so a query on either finds
    // the factura.
    for (const auto& fila : Filas(factura.nOperCode)) {
        EXPECT_EQ(fila[QStringLiteral("cDocTipo")].toString(), QStringLiteral("01"));
        EXPECT_EQ(fila[QStringLiteral("cRuc")].toString(), QStringLiteral("20512345678"));
        EXPECT_EQ(fila[QStringLiteral("cDocCodigo")].toLongLong(), 122);
        EXPECT_EQ(fila[QStringLiteral("cDocSerie")].toString(), QStringLiteral("005"));
    }
    EXPECT_TRUE(factura.sTicket.contains(QStringLiteral("\r\n TK NRO: 005-000122 NS:FFCF123456\r\n")));
    EXPECT_TRUE(factura.sTicket.contains(QStringLiteral(" RUC Cliente: 20512345678\r\n")));
    EXPECT_TRUE(boleta.sTicket.contains(QStringLiteral(" TK NRO: 005-000121 ")));
    EXPECT_TRUE(boleta.sTicket.endsWith(
        QStringLiteral("\r\n\r\n") + formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))));
}

TEST_F(RegistroVentaTest, FilasDeCadaTipoDeVenta)
{
    // The four amounts after tipo are what the cashier enters. filaDinero says whether a money row
    // is expected, and the next four are its columns. The change in soles goes into that row as a
    // negative price: 50 received with 7.50 of change gives 50 and -7.50, which add up to the
    // 42.50 sold. Dollars received and returned keep columns of their own, so 20 and 2 are stored
    // as they are. cOperTipo is the one of the product rows.
    struct Caso {
        const char* nombre;
        int tipo;
        double efectivo, dolares, vuelto, vueltoDolares;
        bool filaDinero;
        double montoSoles, precioDinero, montoDolares, vueltoDolaresFila;
        int cOperTipo;
    };
    // Lines: 2 x 15.00 and 1 x 12.50 with service: 42.50.
    const std::vector<Caso> casos{
        {"efectivo", kVentaCash, 0, 0, 0, 0, true, 42.5, 0, 0, 0, 1},
        {"voucher", kVentaVoucher, 0, 0, 0, 0, false, 0, 0, 0, 0, 2},
        {"con vuelto en soles", kVentaConVuelto, 50, 0, 7.5, 0, true, 50, -7.5, 0, 0, 1},
        {"con dolares y vuelto en dolares", kVentaConVuelto, 0, 20, 11.5, 2, true, 0, -11.5, 20, 2, 1},
    };
    // An earlier row of another operation type. Its code must count too, so the first sale of the
    // loop takes 42 and not 1.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, cOperTipo) VALUES (41, 0, 10)"));
    qint64 esperado = 42;
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        VentaRapida v = Venta(c.tipo, {LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15),
                                       LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 12.5, true)});
        v.iEfectivo = c.efectivo;
        v.iEfectivoDolares = c.dolares;
        v.iVuelto = c.vuelto;
        v.iVueltoDolares = c.vueltoDolares;
        // The blanks here and in the site below check the trimming: " 123" must be stored as
        // 00000123 and "2 " as site 2.
        v.sTarjeta = QStringLiteral(" 123");
        v.sLocal = QStringLiteral("2 ");
        v.sNombreTitular = QStringLiteral("QUISPE ROJAS ANA");
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        ASSERT_TRUE(r.bGrabada) << c.nombre;
        // Operation codes go up by one for each sale, with no gap between the sale kinds.
        EXPECT_EQ(r.nOperCode, esperado++) << c.nombre;

        const auto filas = Filas(r.nOperCode);
        // Two product rows, plus the money row except for a voucher, which stores no money
        // received.
        ASSERT_EQ(filas.size(), c.filaDinero ? 3u : 2u) << c.nombre;
        for (size_t i = 0; i < filas.size(); ++i) {
            const QVariantMap& f = filas[i];
            EXPECT_EQ(f[QStringLiteral("cUserDesc")].toString(), QStringLiteral("cajero01")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("nTarjNumb")].toString(), QStringLiteral("00000123")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("IdLocal")].toInt(), 2) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cAlmaCode")].toString(), QStringLiteral("01")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("dOperFech")].toString(), r.sFecha) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cCajaCodi")].toString(), QStringLiteral("05")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cTurnoCodi")].toString(), QStringLiteral("02")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cDocTipo")].toString(), QStringLiteral("02")) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cDocCodigo")].toLongLong(), r.nNumero) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cDocSerie")].toString(), r.sSerie) << c.nombre;
            // Without a RUC the column holds empty text and not null. Both would read as an empty
            // string in the next check, so the null check has to be made apart.
            EXPECT_FALSE(f[QStringLiteral("cRuc")].isNull()) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cRuc")].toString(), QString()) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("nDscto")].toDouble(), 0) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cOperFlagAbierto")].toInt(), 1) << c.nombre;
            EXPECT_EQ(f[QStringLiteral("cFlagSincronizacion")].toString(), QStringLiteral("0")) << c.nombre;
        }
        EXPECT_EQ(filas[0][QStringLiteral("cProdCode")].toLongLong(), 7);
        EXPECT_EQ(filas[0][QStringLiteral("nProdCant")].toDouble(), 2);
        EXPECT_EQ(filas[0][QStringLiteral("nProdPrecUnit")].toDouble(), 15);
        EXPECT_EQ(filas[0][QStringLiteral("nServicio")].toDouble(), 0);
        // The product rows tell the sale kinds apart: 2 for a voucher, 1 for the others.
        EXPECT_EQ(filas[0][QStringLiteral("cOperTipo")].toInt(), c.cOperTipo) << c.nombre;
        EXPECT_EQ(filas[1][QStringLiteral("cProdCode")].toLongLong(), 9);
        // The service mark of the line is stored as the value 10, and as 0 for a line without it.
        EXPECT_EQ(filas[1][QStringLiteral("nServicio")].toDouble(), 10);
        // The money received stands in the money row alone; repeated on a product row it would be
        // added up twice.
        EXPECT_EQ(filas[1][QStringLiteral("nMontoSoles")].toDouble(), 0);
        if (c.filaDinero) {
            // The money row comes last and is recognised by product code 0, which is why queries
            // about products leave out that code.
            const QVariantMap& d = filas[2];
            EXPECT_EQ(d[QStringLiteral("cProdCode")].toLongLong(), 0) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nProdCant")].toDouble(), 1) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nProdPrecUnit")].toDouble(), c.precioDinero) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nMontoSoles")].toDouble(), c.montoSoles) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nMontoDolares")].toDouble(), c.montoDolares) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nVueltoDolares")].toDouble(), c.vueltoDolaresFila) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("cOperTipo")].toInt(), 1) << c.nombre;
            EXPECT_EQ(d[QStringLiteral("nServicio")].toDouble(), 0) << c.nombre;
        }
        EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" COD.TARJ.: 00000123 \r\n NOMBRE: QUISPE ROJAS ANA\r\n")))
            << c.nombre;
    }
}

TEST_F(RegistroVentaTest, SinTarjetaNiSitioLaFilaLlevaTextoVacioYSitioNulo)
{
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    for (const auto& f : Filas(r.nOperCode)) {
        // Card and site differ on purpose: a missing card is stored as empty text, a missing site
        // as null. The null check is needed because a null would also read as an empty string.
        EXPECT_FALSE(f[QStringLiteral("nTarjNumb")].isNull());
        EXPECT_EQ(f[QStringLiteral("nTarjNumb")].toString(), QString());
        EXPECT_TRUE(f[QStringLiteral("IdLocal")].isNull());
    }
}

TEST_F(RegistroVentaTest, ElNombreDelTicketEsElDeLaVenta)
{
    // The first sale leaves a holder's name behind it. The second has no card, so its ticket must
    // show its own customer and nothing of QUISPE.
    VentaRapida conTarjeta = Simple();
    conTarjeta.sTarjeta = QStringLiteral("55");
    conTarjeta.sLocal = QStringLiteral("1");
    conTarjeta.sNombreTitular = QStringLiteral("QUISPE ROJAS ANA");
    ASSERT_TRUE(RegistrarVentaRapida(conTarjeta).bGrabada);

    VentaRapida siguiente = Simple();
    siguiente.sNombreCliente = QStringLiteral(" luis tello ");
    const ResultadoVentaRapida r = RegistrarVentaRapida(siguiente);
    ASSERT_TRUE(r.bGrabada);
    // The typed name is trimmed and put in capitals.
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n NOMBRE: LUIS TELLO\r\n")));
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("QUISPE")));
    EXPECT_FALSE(r.sTicket.contains(QStringLiteral("COD.TARJ.")));
}

TEST_F(RegistroVentaTest, UnaFallaDeshaceTodaLaVenta)
{
    // The drawer is switched on so that opening it too early would leave a job in the spool for
    // the check below to find.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    // The trigger lets product 7 through and stops product 999, the second line. One row is then
    // already written when the sale fails, so the test proves that written rows are undone and not
    // just that later ones are skipped.
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Operacion WHEN NEW.cProdCode = 999 "
                                    "BEGIN SELECT RAISE(ABORT, 'producto bloqueado'); END"));
    const VentaRapida v = Venta(kVentaCash, {LineaVendida(7, QStringLiteral("ENTRADA"), 1, 15),
                                             LineaVendida(999, QStringLiteral("BLOQUEADO"), 1, 5)});

    const ResultadoVentaRapida r = RegistrarVentaRapida(v);

    EXPECT_FALSE(r.bGrabada);
    EXPECT_TRUE(r.sTicket.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
    // The first sale of a desk creates the counter row, so no row here means that this step was
    // undone too.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    // The print correlative belongs to the same transaction as the rows and goes back with them.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("0"));
    EXPECT_TRUE(Trabajos().isEmpty()) << Trabajos().join(u' ').toStdString();  // no drawer, no ticket
    const QStringList m = Mensajes();
    // The cashier gets one message, and it must carry the database's own reason.
    ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("producto bloqueado"))) << m[0].toStdString();

    // Nothing was used up: the next attempt takes the first number and operation.
    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER falla"));
    const ResultadoVentaRapida otra = RegistrarVentaRapida(v);
    ASSERT_TRUE(otra.bGrabada);
    EXPECT_EQ(otra.nNumero, 1);
    EXPECT_EQ(otra.nOperCode, 1);
    // Two product rows and the money row, all from the second attempt.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("3"));
}

TEST_F(RegistroVentaTest, UnTicketQueNoSeImprimeDejaLaVentaGrabadaYLoDice)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='USB0'"));  // names no destination
    // With the counter at 120 the sale takes 121, the number that the message below has to name.
    Contador(120);

    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());

    EXPECT_TRUE(r.bGrabada);
    // A failed ticket shows in this result alone. bGrabada stays true, and a caller must not take
    // the failure as a reason to record the sale again.
    EXPECT_EQ(r.impresion, EstadoImpresion::Fallido);
    EXPECT_EQ(Filas(r.nOperCode).size(), 2u);
    // The number stays used, since the stored sale holds it and a reprint will show it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc='02'")), QStringLiteral("121"));
    const QStringList m = Mensajes();
    // The order matters: the reason first, then what happened to the sale.
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();  // the printer's reason, then ours
    EXPECT_EQ(m[1], QStringLiteral("La venta quedó registrada con el documento 005-000121, pero el ticket no se pudo "
                                   "imprimir. Puede reimprimirlo."));
    EXPECT_EQ(prueba::Dialogos().Registro().back().icono, IconoMensaje::Exclamacion);
}

// The number follows the shared counter and only rises: the desk's own facturas
// and boletas of the series ahead of the counter raise it without a file or a word
// to the cashier (no other desk holds those numbers; without the back office the
// desk sees its own alone), and the day's log says what moved.
TEST_F(RegistroVentaTest, ElNumeroSoloSube)
{
    // The cases set the counter against the highest local number, and the sale takes the higher of
    // the two plus one. A counter at 130 with 120 stored gives 131, and 118 with 120 stored gives
    // 121 instead of 119. tipoMaximo is the kind of the stored document and ruc decides the kind
    // of the new one, so both mixes are covered.
    struct Caso {
        const char* nombre;
        qint64 contador;
        qint64 maximoLocal;  // 0: no document of either kind
        QString tipoMaximo;
        QString ruc;
        qint64 numero;
    };
    const std::vector<Caso> casos{
        {"contador por delante: no baja", 130, 120, QStringLiteral("02"), QString(), 131},
        {"contador al dia", 120, 120, QStringLiteral("01"), QString(), 121},
        {"contador atrasado", 118, 120, QStringLiteral("02"), QString(), 121},
        {"factura con contador atrasado", 100, 120, QStringLiteral("02"), QStringLiteral("20512345678"), 121},
        {"sin documentos locales", 5, 0, QString(), QString(), 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        // The sale of the round before would count as the highest local number: the 131 of the
        // first case would push the second to 132 instead of 121. The counter and the Temp folder
        // are cleared for the same reason.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        QDir(carpeta.Archivo(QStringLiteral("Temp"))).removeRecursively();
        Contador(c.contador);
        if (c.maximoLocal > 0)
            Documento(c.tipoMaximo, c.maximoLocal);

        const ResultadoVentaRapida r = RegistrarVentaRapida(Simple(c.ruc));

        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.nNumero, c.numero);
        // Corrected means any number other than the one the counter offered. With 118 the offer is
        // 119, so 121 counts as corrected; with 5 and no documents 6 is the offer itself.
        const bool bCorregido = c.numero != c.contador + 1;
        EXPECT_EQ(r.bNumeroCorregido, bCorregido);
        EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc='02'")),
                  QString::number(c.numero));
        EXPECT_EQ(Filas(r.nOperCode)[0][QStringLiteral("cDocCodigo")].toLongLong(), c.numero);
        EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: 005-") + NumeroDocumentoTicket(c.numero) + QLatin1Char(' ')));

        const QStringList logs = QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.log")});
        EXPECT_TRUE(logs.isEmpty()) << logs.join(u' ').toStdString();
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        // The log line must be there when the number moved and missing when it did not. It names
        // the kind of the new sale, not that of the document which raised the number.
        EXPECT_EQ(prueba::LogDelDia().contains(LogCorreccionNumero(c.ruc.isEmpty() ? QStringLiteral("02") : QStringLiteral("01"),
                                                                   QStringLiteral("005"), c.contador + 1, c.numero)),
                  bCorregido);
    }
}

TEST_F(RegistroVentaTest, LaPrimeraVentaDeLaCajaSiembraElContadorAunqueSeaFactura)
{
    // No counter is set, so the first sale has to create it. A factura must also create the boleta
    // row, or the sales after it would have no shared number to follow.
    const ResultadoVentaRapida primera = RegistrarVentaRapida(Simple(QStringLiteral("20512345678")));
    const ResultadoVentaRapida segunda = RegistrarVentaRapida(Simple(QStringLiteral("20512345678")));
    const ResultadoVentaRapida boleta = RegistrarVentaRapida(Simple());

    ASSERT_TRUE(primera.bGrabada);
    // The second factura finds the rows already there and has to update them, not insert them
    // again.
    ASSERT_TRUE(segunda.bGrabada) << Mensajes().join(u'|').toStdString();
    ASSERT_TRUE(boleta.bGrabada);
    EXPECT_EQ(primera.nNumero, 1);
    EXPECT_EQ(primera.sSerie, QStringLiteral("005"));
    EXPECT_EQ(segunda.nNumero, 2);
    EXPECT_EQ(boleta.nNumero, 3);
    EXPECT_EQ(boleta.sSerie, QStringLiteral("005"));
    // The shared counter is the boleta row; the factura row follows the last
    // factura (its series and number, for the full screen's next factura) and
    // keeps its operation code and cashier.
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Each arg call fills the lowest marker left, wherever it appears: %1 takes the operation of
    // the second factura, %2 the date in both rows and %3 the operation of the boleta. The factura
    // row stops at 2 and the boleta row goes on to 3.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cTipoDoc || '/' || cSerieDoc || '/' || nDocCodigo || '/' || "
                                   "cOperCode || '/' || cUserDesc || '/' || observacion || '/' || dUltAct, ' ') "
                                   "FROM (SELECT * FROM Config_Documento ORDER BY cTipoDoc)")),
              QStringLiteral("01/005/2/%1/cajero01/Primer Registro/%2 02/005/3/%3/cajero01/Primer Registro/%2")
                  .arg(segunda.nOperCode)
                  .arg(hoy)
                  .arg(boleta.nOperCode));
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(RegistroVentaTest, SerieDeLaCajaEnElPrimerUso)
{
    // A series has three characters: "0012" loses its first zero and "5" gains two.
    const std::vector<std::pair<QString, QString>> casos{
        {QStringLiteral("0012"), QStringLiteral("012")}, {QStringLiteral("5"), QStringLiteral("005")}};
    for (const auto& [caja, serie] : casos) {
        // An existing row would supply its own series, so the table is emptied before each sale to
        // make the series come from the desk again.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        VentaRapida v = Simple();
        v.sCaja = caja;
        EXPECT_EQ(RegistrarVentaRapida(v).sSerie, serie);
        // The same desk once more as a factura, whose first use must give the same series.
        v.sRuc = QStringLiteral("20512345678");
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
        EXPECT_EQ(RegistrarVentaRapida(v).sSerie, serie);
    }
}

TEST_F(RegistroVentaTest, FueraDeLineaLaFechaEsElRelojLocal)
{
    // The recorded time must fall between two readings of the local clock. The text can be
    // compared directly because year, month, day and time stand in that order with fixed widths.
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    const QString despues = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    ASSERT_TRUE(r.bGrabada);
    EXPECT_GE(r.sFecha, antes);
    EXPECT_LE(r.sFecha, despues);
    EXPECT_EQ(r.sFecha.size(), 19);
    EXPECT_EQ(Filas(r.nOperCode)[0][QStringLiteral("dOperFech")].toString(), r.sFecha);
    // One attempt to reach the back office, with its message; nothing else.
    const QStringList m = prueba::Dialogos().Mensajes();
    // Reads the full list, not the filtered one. The sale needs the back office both for the time
    // and for the highest number, and a second attempt would show a second message.
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(kSinLogistica)) << m[0].toStdString();
}

TEST_F(RegistroVentaTest, LaGavetaSeAbreDespuesDeGrabarYAntesDelTicket)
{
    // Lower case and blanks around the letter still mean yes.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA=' s '"));
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.impresion, EstadoImpresion::Impreso);
    ASSERT_EQ(Trabajos().size(), 2) << Trabajos().join(u' ').toStdString();
    const QStringList gaveta = Trabajos().filter(QStringLiteral("_gaveta.prn"));
    // A drawer job's name ends in _gaveta.prn, a ticket's in its operation code, which is how the
    // two are told apart.
    const QStringList ticket = Trabajos().filter(QStringLiteral("_") + QString::number(r.nOperCode) + QStringLiteral(".prn"));
    ASSERT_EQ(gaveta.size(), 1);
    ASSERT_EQ(ticket.size(), 1);
    // The length 7 is given because the third byte is zero, and without it the expected array
    // would end after two bytes.
    EXPECT_EQ(salida.Leer(QStringLiteral("spool/") + gaveta[0]), QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7));
    // Sent no later than the ticket (the spool names start with the moment of sending).
    EXPECT_LE(gaveta[0].left(19), ticket[0].left(19));
    // The ticket job holds the stored number.
    EXPECT_TRUE(salida.Leer(QStringLiteral("spool/") + ticket[0]).contains(" TK NRO: 005-000001 NS:FFCF123456"));

    // The setting is read at each sale.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
    ASSERT_TRUE(RegistrarVentaRapida(Simple()).bGrabada);
    // Still the one opening of the first sale, so the second sale saw the changed setting.
    EXPECT_EQ(Trabajos().filter(QStringLiteral("_gaveta.prn")).size(), 1);
}

TEST_F(RegistroVentaTest, ModosDeImpresion)
{
    // In this mode the ticket goes through the installed printer and comes out as a PDF, with no
    // raw job in the spool.
    Estado().pnFlagCortaPapel = 0;
    ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.impresion, EstadoImpresion::Impreso);
    EXPECT_TRUE(QFile::exists(salida.pdf.Pdf(QStringLiteral("Caja"))));
    EXPECT_TRUE(Trabajos().isEmpty());

    Estado().pnFlagCortaPapel = 2;
    prueba::Dialogos().Limpiar();
    r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    // SinImprimir is no failure: the mode asks for no printing, so the cashier gets no message,
    // and the ticket text is still returned.
    EXPECT_EQ(r.impresion, EstadoImpresion::SinImprimir);
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_TRUE(Mensajes().isEmpty());
    // The correlative is taken for every ticket built, printed or not.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("2"));
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n         Correlativo: 000002\r\n")));
}

TEST_F(RegistroVentaTest, UnaVentaSinLineasNoGrabaNada)
{
    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta(kVentaCash, {}));
    EXPECT_FALSE(r.bGrabada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
    // The full list is empty, without even the connection message, so the sale is turned away
    // before the back office is tried.
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Counts the commits of the program's local connection (SQLite's own hook).
class ContadorCommits {
public:
    // Set it up after the local connection is open and let it go before that connection closes,
    // since it keeps the connection's raw pointer.
    ContadorCommits()
    {
        const QVariant manejador = CnnLocal().Bd().driver()->handle();
        // Qt's handle() returns a QVariant holding a sqlite3 pointer, and data() gives the address
        // of that pointer, hence the cast to a pointer to a pointer.
        bd_ = *static_cast<sqlite3* const*>(manejador.data());
        // SQLite keeps one commit hook for a connection, so a second counter alive at the same
        // time would replace this one.
        sqlite3_commit_hook(bd_, &ContadorCommits::Contar, this);
    }
    // Takes the hook away, or the next commit would call Contar with an object that is gone.
    ~ContadorCommits() { sqlite3_commit_hook(bd_, nullptr, nullptr); }
    // The hook holds this object's address; a copy would not be the one counted, and its
    // destructor would take away the hook of the first.
    ContadorCommits(const ContadorCommits&) = delete;
    ContadorCommits& operator=(const ContadorCommits&) = delete;
    int Commits() const { return commits_; }

private:
    // Static because SQLite calls it as a plain C function; the object comes back through the
    // pointer given at registration.
    static int Contar(void* yo)
    {
        ++static_cast<ContadorCommits*>(yo)->commits_;
        // Zero lets the commit go on. Any other value would make SQLite turn it into a rollback.
        return 0;
    }
    sqlite3* bd_ = nullptr;
    int commits_ = 0;
};

TEST_F(RegistroVentaTest, UnaLineaPuestaEnCeroJuntoAOtrasQuedaEnLaVenta)
{
    // Typing 0 is how the cashier takes a product back on this screen.
    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta(
        kVentaCash, {LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15), LineaVendida(9, QStringLiteral("GASEOSA"), 0, 3)}));
    ASSERT_TRUE(r.bGrabada);
    // Leaving out product code 0 removes the money row, and the cast prints 2 instead of 2.0. The
    // line with quantity 0 keeps its row beside the one sold.
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(CAST(nProdCant AS INTEGER), '/') FROM (SELECT nProdCant FROM Operacion "
                                   "WHERE cProdCode <> 0 ORDER BY cOperID)")),
              QStringLiteral("2/0"));
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(RegistroVentaTest, CadaVentaEsUnSoloCommit)
{
    struct Caso {
        const char* nombre;
        int tipo;
        QString ruc;
    };
    // The order matters because the sales share one database. The first has to create the counter
    // row and the second the factura row, the voucher writes no money row, and the last finds
    // everything in place. These different writes must each fit in one commit.
    const Caso casos[] = {
        {"boleta en efectivo, primera de la caja", kVentaCash, {}},
        {"factura, primera de su tipo", kVentaCash, QStringLiteral("20512345678")},
        {"voucher", kVentaVoucher, {}},
        {"boleta en efectivo", kVentaCash, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Made anew for each sale, so the count starts at zero and covers that sale alone.
        ContadorCommits contador;
        const ResultadoVentaRapida r =
            RegistrarVentaRapida(Venta(c.tipo, {LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15)}, c.ruc));
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.impresion, EstadoImpresion::Impreso);
        // The number, the rows, the print correlative and the ticket owed together.
        EXPECT_EQ(contador.Commits(), 1);
    }
    // One correlative for each of the four tickets, taken inside the sale's own commit.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("4"));
}

// A sale that sells no unit, or holds a negative quantity, makes no sale: nothing
// numbered, written or printed.
TEST_F(RegistroVentaTest, UnaVentaSinUnidadesNoGrabaNada)
{
    Contador(120);
    // In 2 and -1 the sum is positive, so checking the total alone would let a negative line
    // through. The other two pairs sell no unit at all.
    const struct {
        qint64 primera;
        qint64 segunda;
    } casos[] = {{0, 0}, {2, -1}, {0, -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.primera) + "/" + std::to_string(c.segunda));
        prueba::Dialogos().Limpiar();
        const ResultadoVentaRapida r = RegistrarVentaRapida(
            Venta(kVentaCash, {LineaVendida(7, QStringLiteral("ENTRADA"), c.primera, 15),
                               LineaVendida(9, QStringLiteral("GASEOSA"), c.segunda, 3)}));
        EXPECT_FALSE(r.bGrabada);
        EXPECT_TRUE(r.sTicket.isEmpty());
        // Exactly one message, without the back office's connection message: the sale is refused
        // before anything is asked of the server.
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeCantidadCero});
        EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")), QStringLiteral("120"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion")), QStringLiteral("0"));
        EXPECT_TRUE(Trabajos().isEmpty());
    }
}

// What a box of the screen keeps out, the recording refuses before anything is
// numbered, written or printed: a caller other than the screen cannot store it.
TEST_F(RegistroVentaTest, LoQueUnaCajaRechazaNoSeGraba)
{
    Contador(120);
    // cambio spoils one field of a sale that is otherwise good, so the message expected can come
    // from that field alone.
    struct Caso {
        const char* nombre;
        std::function<void(VentaRapida&)> cambio;
        QString mensaje;
    };
    // The values are ones that a loose check could accept: 1E400 has the form of a number but is
    // too big for a double, the card hides a null character between two letters, and the wide
    // digits are digits to Unicode though not plain 0 to 9. For the quantity, 1000 is the first
    // value over the limit, and the largest qint64 would overflow if it were added to another
    // quantity before the check.
    const Caso casos[] = {
        {"local 1E400", [](VentaRapida& v) { v.sLocal = QStringLiteral("1E400"); }, kMensajeEntradaLocal},
        {"local x", [](VentaRapida& v) { v.sLocal = QStringLiteral("x"); }, kMensajeEntradaLocal},
        {"tarjeta A nulo B", [](VentaRapida& v) { v.sTarjeta = QStringLiteral("A") + QChar(0) + QStringLiteral("B"); },
         kMensajeEntradaTarjeta},
        {"ruc de letras", [](VentaRapida& v) { v.sRuc = QStringLiteral("ABCDEFGHIJK"); }, kMensajeEntradaRuc},
        {"ruc en digitos anchos", [](VentaRapida& v) { v.sRuc = QStringLiteral("２０１２３４５６７８９"); }, kMensajeEntradaRuc},
        {"ruc de diez mil", [](VentaRapida& v) { v.sRuc = QString(10000, QLatin1Char('2')); }, kMensajeEntradaRuc},
        {"cantidad enorme", [](VentaRapida& v) { v.lineas[0].nCantidad = std::numeric_limits<qint64>::max(); },
         kMensajeEntradaCantidad + QStringLiteral("999.")},
        {"cantidad de cuatro cifras", [](VentaRapida& v) { v.lineas[0].nCantidad = 1000; },
         kMensajeEntradaCantidad + QStringLiteral("999.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        VentaRapida v = Simple();
        c.cambio(v);
        ResultadoVentaRapida r;
        // Bad input must be answered with a message and a result that is not recorded, not with an
        // exception that the caller would have to catch.
        EXPECT_NO_THROW(r = RegistrarVentaRapida(v));
        EXPECT_FALSE(r.bGrabada);
        EXPECT_TRUE(r.sTicket.isEmpty());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")), QStringLiteral("120"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion")), QStringLiteral("0"));
        EXPECT_TRUE(Trabajos().isEmpty());
    }

    // The boxes' own values go through: a factura of the card at site 2.
    prueba::Dialogos().Limpiar();
    // The counterpart of the refusals: blanks around eleven digits are accepted and trimmed.
    VentaRapida v = Simple(QStringLiteral(" 20123456789 "));
    // The highest quantity allowed, one below the 1000 refused above.
    v.lineas[0].nCantidad = 999;
    v.sTarjeta = QStringLiteral("123");
    v.sLocal = QStringLiteral("2");
    const ResultadoVentaRapida r = RegistrarVentaRapida(v);
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sTipoDoc, QStringLiteral("01"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cRuc || '|' || nTarjNumb || '|' || IdLocal || '|' || CAST(nProdCant AS INTEGER)"
                                   " FROM Operacion WHERE cProdCode = 7")),
              QStringLiteral("20123456789|00000123|2|999"));
}

// As the program runs: the ticket goes through the print queue. The recording is
// back once its commit is made; the ticket, written by the queue's worker, and its
// outcome follow.
TEST_F(RegistroVentaTest, ConLaColaDeImpresionElTicketSigueALaVenta)
{
    // This setting belongs to the program and not to the test's folder, so it is turned off at the
    // end; the other tests expect the ticket printed when the sale returns.
    EstablecerImpresionDiferida(true);
    {
        // The block ends the counter before the second sale, so the hook does not outlive the part
        // that uses it.
        ContadorCommits contador;
        const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
        ASSERT_TRUE(r.bGrabada);
        EXPECT_EQ(r.impresion, EstadoImpresion::EnCola);
        // The sale comes back before the ticket is at hand, so the text has to be checked in the
        // printed job and not in the result.
        EXPECT_TRUE(r.sTicket.isEmpty());
        EXPECT_EQ(contador.Commits(), 1);
        // The job can be read only after this wait; before it the worker may not have written the
        // file yet.
        ASSERT_TRUE(EsperarImpresiones());
        const QStringList trabajos = Trabajos();
        ASSERT_EQ(trabajos.size(), 1);
        const QByteArray trabajo = salida.Leer(QStringLiteral("spool/") + trabajos[0]);
        EXPECT_TRUE(trabajo.startsWith(prueba::kInicioTrabajo));
        // The footer is turned into the printer's own bytes before comparing, because the job
        // holds those and not Unicode text.
        EXPECT_TRUE(trabajo.endsWith(
            BytesImpresora(formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))) + "\r\n"
            + prueba::kFinTrabajo));
        EXPECT_TRUE(trabajo.contains("PARQUE DE DIVERSIONES"));
        EXPECT_TRUE(trabajo.contains(" TK NRO: " + r.sSerie.toLatin1() + "-" + NumeroDocumentoTicket(r.nNumero).toLatin1()
                                     + " NS:FFCF123456\r\n"));
        EXPECT_TRUE(Mensajes().isEmpty());
    }
    // A ticket the queue could not print: the printer's reason, then the sale's.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='NOESUNPUERTO'"));
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    // The bad port is not reported while the sale is being recorded. The outcome reaches the
    // cashier once the queue has been attended, as the wait below makes happen.
    EXPECT_TRUE(Mensajes().isEmpty());
    ASSERT_TRUE(EsperarImpresiones());
    // The same order as when printing at once: the printer's reason, then the notice that the sale
    // is stored.
    EXPECT_EQ(Mensajes(), (QStringList{QStringLiteral("Puerto de impresora no reconocido: NOESUNPUERTO"),
                                       MensajeTicketNoImpreso(r.sSerie, r.nNumero)}));
    // Both were attended: the next start owes nothing.
    EXPECT_TRUE(TicketsPendientes().isEmpty());
    EstablecerImpresionDiferida(false);
}

TEST_F(RegistroVentaTest, ConUnAnoDeHistoriaCadaConsultaUsaUnIndice)
{
    // A year of a busy desk: 200,000 rows, documents of both kinds.
    QElapsedTimer reloj;
    reloj.start();
    // The recursive query counts x from 1 to 200000. Integer division puts about three rows in
    // each operation, and the last is 200000 / 3 + 1 = 66667. One row in ten is a factura, so both
    // kinds share the series.
    carpeta.Ejecutar(QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
        "dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
        "SELECT x / 3 + 1, 'cajero01', '', '01', 7, 1, 15, '2024-01-01 10:00:00', 1, '05', '01', "
        "CASE WHEN x % 10 = 0 THEN '01' ELSE '02' END, '005', x / 3 + 1, '' FROM n"));
    // The counter stands level with the history, so the sale must take 66668 without a correction.
    Contador(66667);

    for (const QString& sql : ConsultasLocalesVentaRapida()) {
        QSqlQuery q(CnnLocal().Bd());
        ASSERT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) << sql.toStdString();
        // Every marker needs a value or Qt refuses to run the statement. The plan is what matters
        // here, so the same text serves for all of them.
        for (int i = 0; i < sql.count(QLatin1Char('?')); ++i)
            q.addBindValue(QStringLiteral("02"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList plan;
        while (q.next())
            plan << q.value(QStringLiteral("detail")).toString();
        const QString texto = plan.join(u'|');
        // A scan of a table reads the history; the one constant row of a SELECT
        // without FROM is no table, and the settings table holds one row.
        EXPECT_FALSE(QString(texto)
                         .remove(QStringLiteral("SCAN CONSTANT ROW"))
                         .remove(QRegularExpression(QStringLiteral("SCAN Configuracion(?=\\||$)")))
                         .contains(QStringLiteral("SCAN")))
            << sql.toStdString() << ": " << texto.toStdString();
        // Having no scan is not enough: the plan must also name an index, which a search by row id
        // alone would not do.
        EXPECT_TRUE(texto.contains(QStringLiteral("INDEX"))) << sql.toStdString() << ": " << texto.toStdString();
    }

    // Started again so that filling the history is left out of the time measured.
    reloj.restart();
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    const qint64 ms = reloj.elapsed();
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 66668);
    EXPECT_EQ(r.nOperCode, 66668);
    EXPECT_LT(ms, 1000) << "recording with a year of history took " << ms << " ms";
}

// The counter, the highest number and the largest operation code are read by one
// statement that runs (it did not through Qt once, and three reads followed every
// sale): the only read before the sale writes.
TEST_F(RegistroVentaTest, LasLecturasDeLaVentaSonUnaSentencia)
{
    Contador(120);
    // A factura of operation 40 above the counter, so the number and the operation code can both
    // come out right only if the one read looked at the stored rows as well as at the counter.
    Documento(QStringLiteral("01"), 125, 40);
    // Made after the seeding, whose own INSERT statements would otherwise end the loop below at
    // once.
    prueba::RegistroConsultas registro;
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    // Raised past the factura 125 and the operation 40 the one read found.
    EXPECT_EQ(r.nNumero, 126);
    EXPECT_EQ(r.nOperCode, 41);
    QStringList lecturas;
    for (const QString& sql : registro.Sentencias()) {
        // Stops at the first write, since the promise is about the reads made before it; reads
        // made later by the ticket are not counted.
        if (sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive)
            || sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
            break;
        if (sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            lecturas << sql;
    }
    ASSERT_EQ(lecturas.size(), 1) << lecturas.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(lecturas[0].contains(QStringLiteral("FROM Config_Documento")));
    EXPECT_TRUE(lecturas[0].contains(QStringLiteral("MAX(cDocCodigo)")));
    EXPECT_TRUE(lecturas[0].contains(QStringLiteral("MAX(cOperCode)")));
    EXPECT_TRUE(lecturas[0].contains(QStringLiteral("cCodiTurno FROM Configuracion"))) << "the sale takes its turn there";
    // The desk's own factura passed over: no word to the cashier.
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

// The drawer, the printer's port and the header lines are read by the first sale
// and kept while they do not change; any change of their rows (the maintenance
// windows, a statement of any kind) is seen by the next sale.
TEST_F(RegistroVentaTest, LosAjustesSeLeenDeNuevoSoloCuandoCambian)
{
    static const QRegularExpression ajustes(QStringLiteral("\\b(Configuracion|Cabecera_Impresion)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Records one more sale at each call and returns the reads of the two settings tables that it
    // made. The sale's numbering read also takes the turn from Configuracion, so it is left out by
    // the table it reads first.
    const auto leidos = [&] {
        prueba::RegistroConsultas registro;
        EXPECT_TRUE(RegistrarVentaRapida(Simple()).bGrabada);
        // The sale's own read takes the desk's turn with its numbers: not a setting.
        QStringList l;
        for (const QString& sql : registro.Sentencias())
            if (sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && ajustes.match(sql).hasMatch()
                && !sql.contains(QStringLiteral("FROM Config_Documento")))
                l << sql;
        return l;
    };
    // The first sale has nothing kept yet and must read the settings; the second, with nothing
    // changed, must not.
    EXPECT_FALSE(leidos().isEmpty());
    EXPECT_TRUE(leidos().isEmpty()) << leidos().join(QStringLiteral("\n")).toStdString();

    // The header through the maintenance window's own writing, the drawer by a
    // statement of its own: both seen by the next sale.
    ASSERT_TRUE(GrabarLinea(1, QStringLiteral("1"), QStringLiteral("PARQUE ACUATICO")));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='S'"));
    EXPECT_FALSE(leidos().isEmpty());
    // One opening from three sales: the setting was changed just before the third, and the first
    // two left the drawer shut.
    EXPECT_EQ(Trabajos().filter(QStringLiteral("_gaveta.prn")).size(), 1);
    // Ticket names end in digits, which leaves out the drawer job. One ticket for each of the
    // three sales must remain.
    const QStringList tickets = Trabajos().filter(QRegularExpression(QStringLiteral("_\\d+\\.prn$")));
    ASSERT_EQ(tickets.size(), 3);
    // Job names start with the moment of sending, so the last one is the ticket of the third sale.
    const QByteArray ultimo = salida.Leer(QStringLiteral("spool/") + tickets.last());
    EXPECT_TRUE(ultimo.contains("PARQUE ACUATICO")) << ultimo.toStdString();
    EXPECT_FALSE(ultimo.contains("PARQUE DE DIVERSIONES"));
}

// The printer's port changed in the settings row by another connection while the
// desk's stays open (a technician's sqlite3): the next sale's ticket goes there.
TEST_F(RegistroVentaTest, ElPuertoCambiadoPorOtraConexionLlegaALaSiguienteVenta)
{
    // This sale makes the program read the port and keep it, without which the change below would
    // prove nothing.
    ASSERT_TRUE(RegistrarVentaRapida(Simple()).bGrabada);
    ASSERT_EQ(Trabajos().size(), 1);
    const QString nuevo = salida.Ruta(QStringLiteral("nueva/"));
    {
        // A second connection to the same file, closed at the end of the block. The desk's own
        // connection runs no statement for this change, so it cannot learn of it by watching its
        // own writes.
        clsConexion otra;
        ASSERT_TRUE(DBAdmin().AbrirBD(otra, CadenaConexionLocal(Estado().psRutaBDLocal), false));
        QSqlQuery q(otra.Bd());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Configuracion SET PuertoPrinter = '") + nuevo + QLatin1Char('\'')));
    }
    const ResultadoVentaRapida r = RegistrarVentaRapida(Simple());
    ASSERT_TRUE(r.bGrabada);
    // The old folder still holds the first ticket alone; the second went to the new one.
    EXPECT_EQ(Trabajos().size(), 1);
    const QStringList nuevos = prueba::ArchivosEn(nuevo);
    ASSERT_EQ(nuevos.size(), 1);
    // The number shows that it is the second sale's ticket and not a copy of the first.
    EXPECT_TRUE(LeerArchivo(nuevo + nuevos.front()).contains("TK NRO: 005-000002"));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

} // namespace
