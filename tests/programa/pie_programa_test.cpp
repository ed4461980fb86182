// The foot each program prints on its sales tickets. Built once per program with
// that program's own foot file, the one its executable links.
#include <QFile>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "advance_sales/payments/ticket_pago.h"
#include "core/formato.h"
#include "core/pie_ticket.h"
#include "sales/full/registro_full.h"
#include "sales/full/ticket_full.h"
#include "sales/full/venta_full_prueba.h"
#include "sales/quick/registro_venta.h"
#include "sales/quick/ticket_rapido.h"
#include "support/carpeta_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// The name is compiled in and becomes part of the golden file names, so a further program needs
// its own pie_, ticket_ and ticket_full_ files under tests/golden/programa.
const QString kPrograma = QStringLiteral(TESKPOS_PROGRAMA);

// Every line of a ticket fits the printer's 39 columns.
void EsperarQueQuepa(const QString& ticket)
{
    // A CR counts as a line end just like a LF; left in place, it would make a full line of 39
    // characters measure 40. The empty piece this leaves between CR and LF passes the check. The
    // copy is needed because replace() changes the string it is called on.
    for (const QString& linea : QString(ticket).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
        EXPECT_LE(linea.size(), 39) << linea.toStdString();
}

// Reads the bytes untranslated: without the Text flag, CR LF reaches the comparison as stored on
// any platform. A file that can't be opened marks the test as failed but still returns an empty
// array, so the caller goes on and its own comparison usually fails too.
QByteArray Golden(const QString& ruta)
{
    QFile f(QStringLiteral(TESKPOS_SOURCE_DIR "/tests/golden/") + ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return f.readAll();
}

TEST(PieDelPrograma, EsElTextoDeEsteProgramaByteAByte)
{
    // The golden file holds the foot exactly as printed: CR LF between its lines,
    // the blanks at their ends, no line end after the last.
    EXPECT_EQ(PieTicket().toLatin1(), Golden(QStringLiteral("programa/pie_") + kPrograma + QStringLiteral(".txt")));
    // Checks that the linked foot belongs to the compiled-in name. Names other than TeskRules are
    // held to the TeskSlogan foot, so a third program with a foot of its own needs another case
    // here.
    EXPECT_EQ(PieTicket(), kPrograma == QLatin1String("TeskRules") ? PieTicketTeskRules() : PieTicketTeskSlogan());
}

TEST(PieDelPrograma, UnTicketEnteroDeEstePrograma)
{
    // The fields are filled by hand, with a fixed moment, locale and version, so the text depends
    // on neither a database nor the clock. A change to a value that is printed means new golden
    // files for both programs.
    DatosTicketRapido d;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789")};
    d.sTipoDoc = QStringLiteral("02");
    d.sSerie = QStringLiteral("005");
    d.nNumero = 7;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.iTipoVenta = kVentaCash;
    d.lineas = {prueba::LineaVendida(1, QStringLiteral("ENTRADA GENERAL ADULTO"), 2, 15)};
    d.nIGV = 0.18;
    d.sPorcServ = QStringLiteral("10");
    d.nTipoCambio = 3;
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    d.momento = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = PieTicket();
    prueba::EsperarComoGolden(TextoTicketRapido(d), QStringLiteral("programa/ticket_") + kPrograma + QStringLiteral(".txt"));
    EsperarQueQuepa(TextoTicketRapido(d));
}

TEST(PieDelPrograma, UnaVentaGrabadaImprimeElPieDeEsteProgramaEnElTrabajo)
{
    // Unlike the test above, this one goes the whole way: RegistrarVentaRapida records the sale,
    // composes the ticket and writes the job, which is then read back as bytes.
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;
    salida.pdf.lista = {{QStringLiteral("Caja"), QStringLiteral("USB001")}};
    prueba::CajaDeVenta(QStringLiteral("02"));
    EstadoPrograma& e = Estado();
    // The cut flag has to be set, since the bytes expected at the end include the cut.
    e.pnFlagCortaPapel = 1;
    // Both server connections point to a server that is down, so the sale has to be recorded from
    // the local database alone.
    e.psCnnLogistica = prueba::CadenaServidorCaido();
    e.psCnnCliente = prueba::CadenaServidorCaido();
    // With GAVETA='N' the sale asks for no drawer pulse, and the printer port is a folder of the
    // test, where the job can be read back.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PuertoPrinter='")
                     + salida.Ruta(QStringLiteral("spool/")) + QStringLiteral("'"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES')"));

    VentaRapida v;
    TomarDatosCaja(v);
    v.iTipoVenta = kVentaCash;
    v.lineas = {prueba::LineaVendida(1, QStringLiteral("ENTRADA"), 1, 15)};
    const ResultadoVentaRapida r = RegistrarVentaRapida(v);
    ASSERT_TRUE(r.bGrabada);
    const QStringList trabajos = salida.Trabajos(QStringLiteral("spool"));
    // This must stop the test, not just mark it as failed, because trabajos[0] is read next and
    // would be out of range on an empty list.
    ASSERT_EQ(trabajos.size(), 1);
    const QByteArray bytes = salida.Leer(QStringLiteral("spool/") + trabajos[0]);
    // The job ends with the foot (indented, each line within the printer's 39
    // columns), then the paper feed and the cut.
    const QByteArray pie = Golden(QStringLiteral("programa/pie_") + kPrograma + QStringLiteral(".txt"));
    // The expected text is built from the golden file and not from PieTicket(), so a wrong foot
    // can't confirm itself. The three blanks go in before the wrapping, so they count towards the
    // 39 columns of the first line.
    const QByteArray impreso = formato::AjustarLineas(QStringLiteral("   ") + QString::fromLatin1(pie), 39,
                                                      QStringLiteral("\r\n"))
                                   .toLatin1();
    // A blank line must come before the foot, and nine line ends and the cut after it. On failure
    // the last 200 bytes are shown in hex, since control bytes would not be readable.
    EXPECT_TRUE(bytes.contains(QByteArray("\r\n\r\n") + impreso + QByteArray("\r\n").repeated(9) + "\x1D\x56\x01\r\n"))
        << bytes.right(200).toHex(' ').toStdString();
}

TEST(PieDelPrograma, UnTicketEnteroDeLaPantallaFull)
{
    // No totals are calculated here, so the amounts must agree by hand: 2 at 20 make the total of
    // 40, and 50 in cash leaves 10 of change.
    DatosTicketFull d;
    d.iTipoVenta = 5;
    d.cabecera = {QStringLiteral("PARQUE DE DIVERSIONES"), QStringLiteral("RUC 20123456789")};
    d.sTarjeta = QStringLiteral("00000123");
    d.sNombres = QStringLiteral("QUISPE MAMANI ROSA");
    d.sSerie = QStringLiteral("005");
    d.nNumero = 7;
    d.sSerieImpresora = QStringLiteral("FFCF123456");
    d.nTipoCambio = 3;
    d.lineas = {{QStringLiteral("ENTRADA ADULTO"), 2, 20, 0, false, 0, 6.10}};
    d.nTotal = 40;
    d.iEfectivo = 50;
    d.iVuelto = 10;
    d.sPorcServ = QStringLiteral("10");
    d.sUsuario = QStringLiteral("cajero01");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("01");
    d.sVersion = QStringLiteral("2.1.0");
    d.momento = QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000042");
    d.sPie = PieTicket();
    prueba::EsperarComoGolden(TextoTicketFull(d),
                              QStringLiteral("programa/ticket_full_") + kPrograma + QStringLiteral(".txt"));
    EsperarQueQuepa(TextoTicketFull(d));
}

TEST(PieDelPrograma, UnaOperacionDeLaPantallaFullImprimeElPieDeEsteProgramaEnElTrabajo)
{
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;
    salida.pdf.lista = {{QStringLiteral("Caja"), QStringLiteral("USB001")}};
    prueba::CajaDeVenta(QStringLiteral("02"));
    EstadoPrograma& e = Estado();
    e.pnFlagCortaPapel = 1;
    // The second printer has a cut flag of its own; the O/C's job is expected to end with a cut as
    // well, so both flags are set.
    e.pnFlagCortaPapelALT = 1;
    e.psCnnLogistica = prueba::CadenaServidorCaido();
    e.psCnnCliente = prueba::CadenaServidorCaido();
    salida.Impresora2(QStringLiteral("spool2/"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PuertoPrinter='")
                     + salida.Ruta(QStringLiteral("spool/")) + QStringLiteral("'"));
    prueba::ProductosFull(carpeta);

    // Records one sale and one O/C with the same line. Each starts from a new VentaFull, so
    // nothing typed for the first carries over, and the totals are calculated after the line is
    // added and before the recording.
    for (const int tipo : {kTipoEfectivo, kTipoOC}) {
        VentaFull v = prueba::OperacionFull(tipo);
        prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
        CalculaTotales(v);
        ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada);
    }
    const QStringList ventas = salida.Trabajos(QStringLiteral("spool"));
    const QStringList paralelas = salida.Trabajos(QStringLiteral("spool2"));
    // One job in each folder shows that the sale went only to the first printer and the O/C only
    // to the second.
    ASSERT_EQ(ventas.size(), 1);
    ASSERT_EQ(paralelas.size(), 1);
    // A sale's job ends with the foot, then the paper feed and the cut; a parallel
    // operation's has no foot.
    const QByteArray pie =
        formato::AjustarLineas(QString::fromLatin1(Golden(QStringLiteral("programa/pie_") + kPrograma
                                                          + QStringLiteral(".txt"))),
                               39, QStringLiteral("\r\n"))
            .toLatin1();
    const QByteArray corte = QByteArray("\r\n").repeated(9) + "\x1D\x56\x01\r\n";
    const QByteArray venta = salida.Leer(QStringLiteral("spool/") + ventas[0]);
    // The full screen's foot is expected without the three blanks that the quick sale puts before
    // it.
    EXPECT_TRUE(venta.endsWith(QByteArray("\r\n\r\n") + pie + corte)) << venta.right(200).toHex(' ').toStdString();
    const QByteArray oc = salida.Leer(QStringLiteral("spool2/") + paralelas[0]);
    // The correlative stands directly against the paper feed, which leaves no room for a foot
    // between them.
    EXPECT_TRUE(oc.endsWith(QByteArray("Correlativo: 000001") + corte)) << oc.right(200).toHex(' ').toStdString();
}

// A payment on account's ticket carries no foot: both programs print the same.
TEST(PieDelPrograma, ElTicketDeUnPagoACuentaEsElMismoEnAmbos)
{
    DatosTicketPago d;
    d.sTarjeta = QStringLiteral("00000123");
    d.sCliente = QStringLiteral("QUISPE MAMANI ROSA");
    d.sSerie = QStringLiteral("PV1");
    d.nNumero = 25;
    d.sSerieImpresora = QStringLiteral("FFCF654321");
    d.bPADE = false;
    d.sFormaPago = QStringLiteral("Tarjeta de credito o debito");
    d.bDolares = true;
    d.nMonto = 40.09;
    d.nSaldo = 689.98;
    d.sTipoDocumento = QStringLiteral("FADE");
    d.sSerieDoc = QStringLiteral("F01");
    d.sNroDoc = QStringLiteral("000126");
    d.sUsuario = QStringLiteral("cajero.principal");
    d.sCaja = QStringLiteral("05");
    d.sTurno = QStringLiteral("02");
    d.sVersion = QStringLiteral("2.1.0");
    d.momento = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9));
    d.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    d.sCorrelativo = QStringLiteral("000043");
    const QString ticket = TextoTicketPago(d);
    // This golden file's name has no program in it, so both builds are compared with the same text
    // and a difference between them fails at least one.
    prueba::EsperarComoGolden(ticket, QStringLiteral("advance_sales/pago_padv_dolares.txt"));
    // Looking for the foot's first line is enough to notice the foot. That line must not be empty,
    // because any string contains the empty string and the check would then fail.
    EXPECT_FALSE(ticket.contains(PieTicket().split(QStringLiteral("\r\n")).first()));
}

} // namespace
