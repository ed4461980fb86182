// The ticket of the advance documents, each kind as this program prints it (the
// same test is built once per program, with that program's foot).
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "advance_sales/invoicing/ticket_anticipo.h"
#include "core/pie_ticket.h"
#include "support/golden_prueba.h"

using namespace teskpos;

namespace {

// The build must define TESKPOS_PROGRAMA as a string literal. It ends the name of each golden
// file, so a build for another program compares with its own set of texts.
const QString kPrograma = QStringLiteral(TESKPOS_PROGRAMA);

// Holds what the documents share; the kind, customer, lines and totals are left to the functions
// below. Those type their totals by hand, so a new exchange rate here means working out each
// nTotalDolares again.
DatosTicketAnticipo Base()
{
    DatosTicketAnticipo d;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789"), QStringLiteral("   ")};
    d.sSerie = QStringLiteral("005");
    d.nNumero = 318;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.nTipoCambio = 3.742;
    d.sPorcServ = QStringLiteral("10");
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    // A fixed moment, as the golden texts would differ on each run if the clock were read.
    d.momento = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = PieTicket();
    return d;
}

// The total is 15 x 60 + 10 x 7.5 = 975, which at 3.742 gives 260.56 dollars. The detraction of
// 117 is 12% of that total.
DatosTicketAnticipo FacturaConDetraccion()
{
    DatosTicketAnticipo d = Base();
    d.bFactura = true;
    d.sTipoDocumento = QStringLiteral("FADE");
    // The blanks around the number are part of the case: they reach the ticket's code as typed.
    d.txtRUC = QStringLiteral(" 20601234567 ");
    d.lineas = {{QStringLiteral("PASE LIBRE"), 15, 60, 0, QStringLiteral("NO"), 0, 137.29},
                {QStringLiteral("HOT DOG"), 10, 7.5, 0, QStringLiteral("SI"), 5.86, 10.55}};
    d.nTotal = 975;
    d.nTotalDolares = 260.56;
    d.bDetraccion = true;
    d.sCuentaDetraccion = QStringLiteral("00-068-123456");
    d.nMontoDetraccion = 117;
    return d;
}

DatosTicketAnticipo Boleta()
{
    DatosTicketAnticipo d = Base();
    d.bFactura = false;
    d.sTipoDocumento = QStringLiteral("BADE");
    d.sTarjeta = QStringLiteral("00000123");
    d.txtNombres = QStringLiteral("QUISPE MAMANI ROSA");
    d.lineas = {{QStringLiteral("ENT ADULTO"), 4, 25, 0, QStringLiteral("NO"), 0, 15.25},
                {QStringLiteral("CANCHITA"), 2, 5, 0, QStringLiteral("SI"), 0.78, 1.41}};
    d.nTotal = 110;
    d.nTotalDolares = 29.40;
    return d;
}

// The dollar flag does not change the unit of the data: lines and nTotal stay in soles (140 + 60 +
// 40 = 240), and nTotalDolares carries 240 / 3.742 = 64.14.
DatosTicketAnticipo Dolares()
{
    DatosTicketAnticipo d = Base();
    d.bFactura = true;
    d.sTipoDocumento = QStringLiteral("FADE");
    d.bDolares = true;
    d.sTarjeta = QStringLiteral("00000007");
    d.txtNombres = QStringLiteral("COLEGIO SAN MARCOS");
    d.txtRUC = QStringLiteral("20512345678");
    d.lineas = {{QStringLiteral("PELUCHE"), 4, 35, 0, QStringLiteral("NO"), 0, 21.36},
                {QStringLiteral("POLO"), 2, 30, 0, QStringLiteral("NO"), 0, 9.15},
                {QStringLiteral("GORRA"), 2, 20, 0, QStringLiteral("NO"), 0, 6.10}};
    d.nTotal = 240;
    d.nTotalDolares = 64.14;
    return d;
}

// The sign of the percentage matters: -10 lowers 3 x 15 = 45 to 40.50, while 12.5 raises 2 x 8 =
// 16 to 18. Together they make the 58.50 of the total.
DatosTicketAnticipo Descuento()
{
    DatosTicketAnticipo d = Base();
    d.bFactura = false;
    d.sTipoDocumento = QStringLiteral("BADE");
    d.txtNombres = QStringLiteral("  maria chavez ");
    d.lineas = {{QStringLiteral("ENT NINO"), 3, 15, -10, QStringLiteral("NO"), 0, 6.18},
                {QStringLiteral("M. RUSA"), 2, 8, 12.5, QStringLiteral("NO"), 0, 2.75}};
    d.nTotal = 58.50;
    d.nTotalDolares = 15.63;
    d.bAcceso = true;
    d.sSupervisor = QStringLiteral("admin");
    return d;
}

// The first header line (49 characters) and the customer's name (50) are both wider than the 39
// columns, so this case puts the width check under strain, along with a seven-digit number.
DatosTicketAnticipo NombreLargo()
{
    DatosTicketAnticipo d = Base();
    d.cabecera.prepend(QStringLiteral("PARQUE DE DIVERSIONES LA QUINTA - SEDE CENTRAL 01"));
    d.bFactura = false;
    d.sTipoDocumento = QStringLiteral("BADE");
    d.sTarjeta = QStringLiteral("00004521");
    d.txtNombres = QStringLiteral("DE LA CRUZ HUAMANCHUMO MARIA DEL ROSARIO ESPERANZA");
    d.nNumero = 1234567;
    d.lineas = {{QStringLiteral("PAQUETE CUMPLEANOS PREMIUM 20 NINOS"), 1, 1500, 0, QStringLiteral("NO"), 0, 228.81}};
    d.nTotal = 1500;
    d.nTotalDolares = 400.86;
    return d;
}

TEST(TicketAnticipoDelPrograma, CadaClaseDeDocumento)
{
    const struct {
        const char* clase;
        DatosTicketAnticipo datos;
    } casos[] = {{"factura_detraccion", FacturaConDetraccion()},
                 {"boleta", Boleta()},
                 {"dolares", Dolares()},
                 {"descuento", Descuento()},
                 {"nombre_largo", NombreLargo()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        const QString texto = TextoTicketAnticipo(c.datos);
        // No line wider than the printer's 39 columns, the foot's included.
        for (const QString& linea : texto.split(QStringLiteral("\r\n")))
            EXPECT_LE(linea.size(), 39) << linea.toStdString();
        // The case's name is part of the path, as in boleta_ followed by the program and .txt;
        // renaming a case means renaming its golden file for every program.
        prueba::EsperarComoGolden(texto, QStringLiteral("advance_sales/invoicing/")
                                                                    + QString::fromLatin1(c.clase) + QLatin1Char('_')
                                                                    + kPrograma + QStringLiteral(".txt"));
    }
}

// A ticket kept whole (its data as the recording writes it) prints again as the
// same text, whatever its names and header hold.
TEST(TicketAnticipoDelPrograma, ElGuardadoSeImprimeIgual)
{
    // Quotes, a backslash, a tab and accented letters must all be escaped or encoded properly to
    // survive the JSON.
    DatosTicketAnticipo raro = Boleta();
    raro.txtNombres = QStringLiteral("PEÑA \"EL CHATO\" D'ÁVILA \\ HNOS");
    raro.cabecera << QStringLiteral("LÍNEA\tCON TAB");
    raro.lineas.front().sDescripcion = QStringLiteral("ENT \"VIP\"");
    for (const DatosTicketAnticipo& d : {FacturaConDetraccion(), Boleta(), Dolares(), Descuento(), NombreLargo(), raro}) {
        SCOPED_TRACE(d.txtNombres.toStdString());
        const QJsonObject guardado = QJsonDocument::fromJson(TextoJsonTicketAnticipo(d)).object();
        // Text that does not parse gives an empty object, so the test stops here instead of
        // comparing a ticket built from nothing.
        ASSERT_FALSE(guardado.isEmpty());
        // Compares the printed texts, not the fields: a field lost on the way is noticed only if
        // it changes the ticket of one of these documents.
        EXPECT_EQ(TextoTicketAnticipo(TicketAnticipoDeJson(guardado)), TextoTicketAnticipo(d));
    }
}

} // namespace
