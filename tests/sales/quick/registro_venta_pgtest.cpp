// Recording a quick sale with the back office and the customer database reachable:
// the server's clock on the rows, the desk's highest number on venta01 and the
// loyalty points on the ticket.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/pie_ticket.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/log_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// The product name is made from the code, so Linea(7, 1, 15) is one unit of "PRODUCTO 7" at 15.00.
// The last argument marks the line as carrying service.
LineaVenta Linea(qint64 codigo, qint64 cantidad, double precio, bool servicio = false)
{
    return prueba::LineaVendida(codigo, QStringLiteral("PRODUCTO ") + QString::number(codigo), cantidad, precio,
                                servicio);
}

// Works against a new PostgreSQL database made from the logistics template. The tests seed it
// through pg, while the sale opens its own connection from the string put in the program's state,
// so seeded rows must be committed before a sale is recorded.
class RegistroVentaPg : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    // Built from impresoras, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    prueba::SalidaImpresion salida{impresoras};
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        pg = prueba::ConectarPg(base);
        // The server's clock, fixed so that it cannot be mistaken for the local one.
        Pg(QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                          "$$ SELECT timestamptz '2031-05-06 07:08:09' $$"));
        // PostgreSQL looks in pg_catalog first unless the path names it, so public has to be put
        // ahead of it for an unqualified now() to find the function above. The setting reaches
        // sessions opened later, such as the sale's, and leaves pg with its old path. The fixed
        // time has no zone, so a session shows 07:08:09 whatever its own zone is.
        Pg(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(base));

        prueba::CajaDeVenta(QStringLiteral("01"));
        EstadoPrograma& e = Estado();
        e.pnFlagCortaPapel = 2;  // nothing printed: these tests look at the ticket text
        e.psCnnLogistica = prueba::CadenaServidor(base);
        // The customer database is down unless a test replaces this string. Tests without a card
        // still expect no message at all, which proves that such a sale does not complain about
        // it.
        e.psCnnCliente = prueba::CadenaServidorCaido();
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
    }
    void TearDown() override { pg.close(); }

    // A failed ASSERT here leaves this function alone, not the test that called it. During SetUp,
    // though, a fatal failure keeps the test body from running.
    void Pg(const QString& sql)
    {
        QSqlQuery q(pg);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // A document of venta01 (of the desk's series unless another is given).
    void Venta01(int codigo, const QString& tipo, const QString& numero, const QString& caja,
                 const QString& serie = QStringLiteral("005"))
    {
        // The first arg fills %1 and the second call fills %2 to %5 in order, so the series lands
        // in %5 although it stands third in the list. The number is passed as text to let a test
        // store it with blanks around it.
        Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                          "VALUES (%1, '%2', '%5', '%3', '%4')")
               .arg(codigo)
               .arg(tipo, numero, caja, serie));
    }
    // Sets the shared counter, the row of kind 02. With 120 here and nothing higher elsewhere, the
    // next sale takes 121.
    void Contador(qint64 numero)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) "
                                        "VALUES ('02', '005', %1, 0)")
                             .arg(numero));
    }
    // A boleta of the desk's series already stored under operation 1. Tests that seed it must
    // filter by the new sale's operation code to leave this row out.
    void DocumentoLocal(qint64 numero)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
                                        "cOperTipo, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, 7, 1, 1, 1, '02', "
                                        "'005', %1)")
                             .arg(numero));
    }
    // A sale of one unit at 15.00. TomarDatosCaja fills in the desk's data from the program's
    // state, so SetUp must have run first. A RUC turns the sale into a factura (01); without one
    // it is a boleta (02).
    VentaRapida Venta(const QString& ruc = {})
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.lineas = {Linea(7, 1, 15)};
        v.sRuc = ruc;
        return v;
    }
    // Empty both when there are no files and when the Temp folder does not exist. The day's log is
    // not among these files: a test finds its line in LogDelDia while this list is empty.
    QStringList Logs() const
    {
        return QDir(carpeta.Archivo(QStringLiteral("Temp"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    }
    QString Log(const QString& nombre) const { return QString::fromLatin1(prueba::LeerArchivo(carpeta.Temp(nombre))); }
};

TEST_F(RegistroVentaPg, LasFilasLlevanLaHoraDelServidor)
{
    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta());
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.sFecha, QStringLiteral("2031-05-06 07:08:09"));
    // DISTINCT leaves a single value only if all the rows carry the same time; two different times
    // would come back joined by a comma.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(DISTINCT dOperFech) FROM Operacion")),
              QStringLiteral("2031-05-06 07:08:09"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    // The ticket ends with the footer, indented by three blanks and wrapped at 39 columns.
    EXPECT_TRUE(r.sTicket.endsWith(formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))));
}

TEST_F(RegistroVentaPg, ElMaximoDeLaOficinaCentralSubeElNumero)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("149"), QStringLiteral("05"));
    // A factura, with blanks around its number. It must count along with the boletas and be read
    // as the number 150, which makes it the highest of the series.
    Venta01(2, QStringLiteral("01"), QStringLiteral(" 150 "), QStringLiteral("05"));
    Venta01(3, QStringLiteral("02"), QStringLiteral("999"), QStringLiteral("06"), QStringLiteral("006")); // another series
    Venta01(5, QStringLiteral("01"), QStringLiteral("977"), QStringLiteral("05"), QStringLiteral("F01")); // one the desk left
    Venta01(4, QStringLiteral("12"), QStringLiteral("800"), QStringLiteral("05"));                        // another kind
    Contador(120);
    DocumentoLocal(120);

    // The RUC makes this a factura, yet it is numbered from the counter of the boletas. The
    // counter offers 121; the highest number that counts is 150, since 999 and 977 belong to other
    // series and 800 to another kind, so the sale takes 151.
    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta(QStringLiteral("20512345678")));

    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 151);
    EXPECT_TRUE(r.bNumeroCorregido);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" TK NRO: 005-000151 ")));
    // The row of kind 02 moves to 151 although the sale was a factura, so the next document of
    // either kind follows on from there.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("151"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(DISTINCT cDocCodigo) FROM Operacion WHERE cOperCode = ")
                            + QString::number(r.nOperCode)),
              QStringLiteral("151"));
    // The back office's numbers are the desk's own: passed over without a file or
    // a word to the cashier, the day's log saying what moved.
    EXPECT_TRUE(Logs().isEmpty()) << Logs().join(u' ').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    // The log line names the kind of this sale (01), the number the counter offered (121) and the
    // one given (151).
    EXPECT_TRUE(prueba::LogDelDia().contains(LogCorreccionNumero(QStringLiteral("01"), QStringLiteral("005"), 121, 151)));
}

// The counter wins when it is ahead: of 120, the local 110 and the central 100 the highest is 120,
// so the sale takes 121 and nothing counts as corrected.
TEST_F(RegistroVentaPg, ElMaximoDeLaOficinaCentralNoBajaElNumero)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("100"), QStringLiteral("05"));
    Contador(120);
    DocumentoLocal(110);

    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta());

    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 121);
    EXPECT_FALSE(r.bNumeroCorregido);
    EXPECT_TRUE(Logs().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Another desk's documents of the series (its advance documents) count: their
// numbers are not printed again, and the cashier is told.
TEST_F(RegistroVentaPg, LosNumerosDeOtraCajaEnLaSerieCuentan)
{
    // Same series as the desk but held by desk 06. That difference alone turns the silent
    // correction of the earlier test into one with a file and a message.
    Venta01(1, QStringLiteral("01"), QStringLiteral("130"), QStringLiteral("06"));
    Contador(120);
    DocumentoLocal(120);
    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta());
    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 131);
    EXPECT_TRUE(r.bNumeroCorregido);
    ASSERT_EQ(Logs(), QStringList{QStringLiteral("Error_Full_102131.log")});
    // Both lines of the file give 131, the number after the other desk's 130, and neither gives
    // the counter's 121. Its lines end in a bare carriage return.
    EXPECT_TRUE(Log(Logs()[0]).startsWith(QStringLiteral("Codigo generado 131\rNuevo Codigo 131\r")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Ocurrio un error en la numeración, se asignará el 131 al documento ")});
}

// The back office holds nothing of the desk's series (desk 06's boleta is of its
// own): the desk's rows raise the number, silently, being its own.
TEST_F(RegistroVentaPg, SinDocumentosDeLaCajaEnLaOficinaCentralSeMiraLoLocal)
{
    Venta01(1, QStringLiteral("02"), QStringLiteral("500"), QStringLiteral("06"), QStringLiteral("006"));
    // The counter offers 119, but the local row already holds 120, so the sale takes 121 and the
    // log records the move from 119 to 121.
    Contador(118);
    DocumentoLocal(120);

    const ResultadoVentaRapida r = RegistrarVentaRapida(Venta());

    ASSERT_TRUE(r.bGrabada);
    EXPECT_EQ(r.nNumero, 121);
    EXPECT_TRUE(r.bNumeroCorregido);
    EXPECT_TRUE(Logs().isEmpty()) << Logs().join(u' ').toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(LogCorreccionNumero(QStringLiteral("02"), QStringLiteral("005"), 119, 121)));
}

// A card without its site names no holder (a card number is unique only with its
// site): the sale is stored and printed without points, and the cashier sees no
// error of the customer database.
TEST_F(RegistroVentaPg, UnaTarjetaSinSitioNoPreguntaPorPuntos)
{
    // The customer database is reachable here, so missing points come from the missing site and
    // not from a failed connection.
    const QString cliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    Estado().psCnnCliente = prueba::CadenaServidor(cliente);
    // A site of blanks has to be treated like an empty one.
    for (const char* sitio : {"", "  "}) {
        SCOPED_TRACE(std::string("site '") + sitio + "'");
        // Messages pile up over the test, so they are cleared before each round.
        prueba::Dialogos().Limpiar();
        VentaRapida v = Venta();
        v.lineas = {Linea(7, 2, 15)};
        v.sTarjeta = QStringLiteral("2");
        v.sLocal = QString::fromLatin1(sitio);
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        ASSERT_TRUE(r.bGrabada);
        EXPECT_TRUE(r.sTicket.contains(QStringLiteral(" COD.TARJ.: 00000002")));
        EXPECT_FALSE(r.sTicket.contains(QStringLiteral("PUNTOS")));
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        // The two rows are the product and the money received; both carry a null site.
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE IdLocal IS NULL AND cOperCode = ")
                                + QString::number(r.nOperCode)),
                  QStringLiteral("2"));
        // A queued row would later credit points to a holder that nobody identified.
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Acumulacion_Punto")), QStringLiteral("0"));
    }
}

TEST_F(RegistroVentaPg, ElTicketMuestraLosPuntosDelTitular)
{
    const QString cliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    Estado().psCnnCliente = prueba::CadenaServidor(cliente);
    QSqlDatabase pc = prueba::ConectarPg(cliente);
    QSqlQuery q(pc);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant) "
                                      "VALUES (77, 1, 'QUISPE ROJAS', 'ANA', 1, 100)")))
        << q.lastError().text().toStdString();
    // The card is stored with eight digits, while the sale below brings "12345". The sale has to
    // pad it to 00012345 before looking up the holder.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) "
                                      "VALUES ('00012345', 1, 77, now())")))
        << q.lastError().text().toStdString();
    pc.close();

    VentaRapida v = Venta();
    // 2 x 15.00 plus the service line of 10.00 make 40.00, which earns 4 points. The service line
    // therefore counts, and the balance printed is 100 + 4 = 104.
    v.lineas = {Linea(7, 2, 15), Linea(9, 1, 10, true)};
    v.sTarjeta = QStringLiteral("12345");
    v.sLocal = QStringLiteral("1");
    v.sNombreTitular = QStringLiteral("QUISPE ROJAS ANA");
    const ResultadoVentaRapida r = RegistrarVentaRapida(v);

    ASSERT_TRUE(r.bGrabada);
    EXPECT_TRUE(r.sTicket.contains(QStringLiteral("\r\n UD. ACUMULO: 4 PUNTOS\r\n TIENE ACUMULADO: 104 PUNTOS\r\n\r\n")))
        << r.sTicket.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    // The points the ticket prints, queued with the sale for the card's holder at
    // its site (the customer's balance itself does not move yet).
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nTarjNumb || '|' || IdLocal || '|' || nAcumImpo || '|' || nPuntCant || '|'"
                                           " || nSaldoTicket || '|' || sUserDesc || '|' || dAcumDate || '|' || cDocTipo || '|'"
                                           " || cDocSerie || '|' || cDocCodigo || '|' || cSincroFlag FROM Acumulacion_Punto")),
              QStringLiteral("00012345|1|40.0|4.0|104.0|cajero01|2031-05-06 07:08:09|02|%1|%2|0").arg(r.sSerie).arg(r.nNumero));
}

} // namespace
