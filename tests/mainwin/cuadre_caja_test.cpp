// Cash balancing: the two sets of figures of the open period, the counted cash and
// FALT/SOB, the two balancing slips (layout, storing, printing) and the window.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "core/estado.h"
#include "core/impresion.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/cuadre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/principal.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

void PrintTo(const TextosCuadre& t, std::ostream* os)
{
    *os << "{Pagos " << t.sPagos.toStdString() << ", Voucher " << t.sVoucher.toStdString() << " / "
        << t.sVoucherDolares.toStdString() << ", Apertura " << t.sAperSoles.toStdString() << " / "
        << t.sAperDolares.toStdString() << ", Cash " << t.sCash.toStdString() << " / " << t.sCashDolares.toStdString()
        << ", DRW " << t.sCashDRW.toStdString() << " / " << t.sCashDRWDolares.toStdString() << ", Caja "
        << t.sCaja.toStdString() << " / " << t.sCajaDolares.toStdString() << ", FaltSob " << t.sFaltSob.toStdString()
        << " / " << t.sFaltSobDolares.toStdString() << "}";
}

TextosCuadre Textos(QStringList v)
{
    // Shorter lists are padded with null strings, which compare equal to empty ones, so an
    // expectation can stop at the last box written: seven texts leave the drawer, the counted cash
    // and FALT/SOB blank.
    v.resize(13);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
}

// A period of every kind of row the balancing counts, with opening amounts of
// 1,500 soles and 20 dollars. Rows 5 (Operacion) and 3 (OperacionParalela) belong
// to an earlier period, already flagged closed.
QStringList Periodo()
{
    // Amounts that must stay out of the totals are large: 999 and 777 in the earlier period, 500
    // and 1000 in voided rows. If one slipped in, the figure would be off by a sum that is easy to
    // recognise. Keep to that when adding rows, and work out both expected sets below again.
    const QString anterior = QStringLiteral("0");
    const QString op = QStringLiteral(
        "INSERT INTO Operacion (cOperID, cOperCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, cOperTipo, cDocTipo,"
        " nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor, cOperFlagAnula, cOperFlagAbierto) VALUES ");
    const QString par = QStringLiteral(
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, nMoneda, nEfectivoSoles, nEfectivoDolares, cEstado,"
        " cOperCodeAnul, cOperFlagAbierto) VALUES ");
    return {
        QStringLiteral("UPDATE Configuracion SET nImporApertSol = 1500, nImporApertDol = 20"),
        // earlier period: a cash sale of 999 soles
        op + QStringLiteral("(5, 1, 0, 1, 0, 0, 1, '02', 999, 0, 0, NULL, 0, ") + anterior + QStringLiteral(")"),
        // cash sale: product line and money line (50 received, 30 change; 12 dollars, 2 change)
        op + QStringLiteral("(11, 2, 7, 2, 10, 0, 1, '02', 0, 0, 0, NULL, 0, 1)"),
        op + QStringLiteral("(12, 2, 0, 1, -30, 0, 1, '02', 50, 12, 2, NULL, 0, 1)"),
        // cash-sale money line paid by card: 40 on card, 5 change
        op + QStringLiteral("(13, 3, 0, 1, -5, 0, 1, '01', 40, 0, 0, 'VIS', 0, 1)"),
        // card sale of 100 with a 10% discount, and its money line
        op + QStringLiteral("(14, 4, 9, 1, 100, -10, 2, '02', 0, 0, 0, NULL, 0, 1)"),
        op + QStringLiteral("(15, 4, 0, 1, 0, 0, 2, '02', 0, 0, 0, 'MC', 0, 1)"),
        // withdrawal of 30, and a voided one of 1000
        op + QStringLiteral("(16, 5, 0, 1, 30, 0, 5, NULL, 0, 0, 0, NULL, 0, 1)"),
        op + QStringLiteral("(17, 6, 0, 1, 1000, 0, 5, NULL, 0, 0, 0, NULL, 1, 1)"),
        // liquidation money taken on card: 60
        op + QStringLiteral("(18, 7, 0, 1, 0, 0, 2, '14', 60, 0, 0, NULL, 0, 1)"),
        // sale completing a liquidation: 25 soles, 5 dollars
        op + QStringLiteral("(19, 8, 0, 1, 0, 0, 3, '02', 25, 5, 0, NULL, 0, 1)"),
        // money line of an order of consumption: 70
        op + QStringLiteral("(20, 9, 0, 1, 0, 0, 1, '10', 70, 0, 0, NULL, 0, 1)"),
        // voided cash sale of 500
        op + QStringLiteral("(21, 10, 0, 1, 0, 0, 1, '02', 500, 0, 0, NULL, 1, 1)"),
        // earlier period: a live PADE of 777
        par + QStringLiteral("(3, 22, 1, 777, 0, '1', 0, ") + anterior + QStringLiteral(")"),
        // PADE live 40 / 15; liquidated in dollars (8) and in soles (12)
        par + QStringLiteral("(6, 22, 1, 40, 15, '1', 0, 1)"),
        par + QStringLiteral("(7, 22, 2, 11, 8, '2', 0, 1)"),
        par + QStringLiteral("(8, 22, 1, 12, 9, '2', 0, 1)"),
        // PADV live 200 / 3; liquidated in soles (33) and in dollars (4)
        par + QStringLiteral("(9, 23, 1, 200, 3, '1', 0, 1)"),
        par + QStringLiteral("(10, 23, 1, 33, NULL, '2', 0, 1)"),
        par + QStringLiteral("(11, 23, 2, NULL, 4, '2', 0, 1)"),
        // a voided PADE and its ANULACION row
        par + QStringLiteral("(12, 22, 1, 1000, 0, '1', 13, 1)"),
        par + QStringLiteral("(13, 22, 1, 1000, 0, '0', 0, 1)"),
    };
}

// Set 1 and set 0 of that period.
const TextosCuadre kPlanoPeriodo = Textos({"30.00", "110.00", "", "1,500.00", "20.00", "80.00", "15.00", "1,550.00",
                                           "35.00", "0.00", "0.00", "1,550.00", "35.00"});
// The Z1 set adds the parallel operations. Cash: 125 from the sales rows plus the PADE amounts 40
// and 12 is 177; in dollars 10 + 15 + 8 = 33. The dollar voucher is 3 + 4 = 7 from PADV. Drawer:
// opening 1,500 + 177 - 30 paid out = 1,647, and 20 + 33 = 53. The plain drawer works alike: 1,500
// + 80 - 30 = 1,550.
const TextosCuadre kZ1Periodo = Textos({"30.00", "348.00", "7.00", "1,500.00", "20.00", "177.00", "33.00", "1,647.00",
                                        "53.00", "0.00", "0.00", "1,647.00", "53.00"});

// A closed period with opening amounts of 100 soles and 20 dollars.
const QString kAperturaSinOperaciones = QStringLiteral("UPDATE Configuracion SET nImporApertSol = 100, nImporApertDol = 20");
// The comparison is on text, so the spelling of zero matters: in this set the payments are a bare
// "0" and the other zeros have two decimals.
const TextosCuadre kZ1Vacio = Textos({"0", "0.00", "0.00", "100.00", "20.00", "0.00", "0.00", "100.00", "20.00", "0.00",
                                      "0.00", "100.00", "20.00"});
// In this set the bare "0" falls on the two cash boxes, and the dollar voucher is blank instead of
// zero, because set 1 does not fill it.
const TextosCuadre kPlanoVacio = Textos({"0.00", "0.00", "", "100.00", "20.00", "0", "0", "100.00", "20.00", "0.00",
                                         "0.00", "100.00", "20.00"});

// Common ground for the tests that need a program folder. SetUp builds one through NuevaCarpeta,
// and a test that loops over cases calls it again to start from clean tables and no job files. The
// read helpers ask the folder now held in carpeta_, so they see nothing of an earlier one.
class CuadreCajaTest : public ::testing::Test {
protected:
    prueba::SalidaImpresion salida;
    prueba::PrincipalPrueba principal;

    void SetUp() override { NuevaCarpeta(); }

    const prueba::CarpetaPrograma& carpeta() const { return *carpeta_; }

    // A fresh program folder; both printers print raw jobs into files of the test folder.
    void NuevaCarpeta()
    {
        // The old folder is destroyed before the new one is built, so two never exist together.
        // The printers and the Estado() fields are set again after each change of folder; mode 1
        // on both printers is what makes the slips come out as .prn jobs.
        carpeta_.reset();
        carpeta_.emplace();
        salida.Instalar();
        salida.Impresora1(QStringLiteral("principal.prn"));
        salida.Impresora2(QStringLiteral("alterna.prn"));
        EstadoPrograma& e = Estado();
        e.psCaja = QStringLiteral("C01");
        e.pnFlagCortaPapel = 1;
        e.pnFlagCortaPapelALT = 1;
    }

    void Ejecutar(const QStringList& sentencias) const
    {
        for (const QString& s : sentencias)
            carpeta().Ejecutar(s);
    }
    // The period rows; the earlier period's rows are flagged closed.
    void CargarPeriodo() const { Ejecutar(Periodo()); }
    void Cabecera(const QStringList& lineas) const
    {
        for (int i = 0; i < lineas.size(); ++i)
            carpeta().Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (%1, '%2')")
                                 .arg(i + 1)
                                 .arg(lineas[i]));
    }
    // A job file of the Temp folder as text ("<missing>" when there is none).
    QString Trabajo(const QString& nombre) const
    {
        // Latin-1 maps one byte to one character, so positions in the returned text are byte
        // positions in the job, which the mid(4, ...) checks rely on.
        return QString::fromLatin1(prueba::LeerArchivo(carpeta().Temp(nombre + QStringLiteral(".prn"))));
    }
    bool HayTrabajo(const QString& nombre) const
    {
        return QFileInfo::exists(carpeta().Temp(nombre + QStringLiteral(".prn")));
    }
    // Last slip number drawn for a printer: 1 is the main one, 2 the alternate. It reads "0" while
    // none was drawn, so it also shows whether a failed run used up a number.
    QString Correlativo(int prn) const
    {
        return carpeta().Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = %1").arg(prn));
    }
    QString FilasCuadre() const { return carpeta().Valor(QStringLiteral("SELECT COUNT(*) FROM CUADRE_CAJA")); }

private:
    std::optional<prueba::CarpetaPrograma> carpeta_;
};

// ---------------------------------------------------------------- figures

// The open flag decides: watermarks that would take in the earlier rows change nothing.
TEST_F(CuadreCajaTest, FigurasDelPeriodoAbiertoPorLaBandera)
{
    for (const bool bMarcas : {false, true}) {
        SCOPED_TRACE(bMarcas ? "with old watermarks" : "without watermarks");
        NuevaCarpeta();
        CargarPeriodo();
        // Marks of 0 lie below rows 5 and 3 of the earlier period. Were the period taken from the
        // marks, their 999 and 777 would be eligible for the totals; equal results in both passes
        // show that cOperFlagAbierto decides.
        if (bMarcas)
            carpeta().Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = 0, cOperIdP = 0"));

        TextosCuadre plano;
        EXPECT_TRUE(CuadreCaja(plano));
        EXPECT_EQ(plano, kPlanoPeriodo);
        TextosCuadre z1;
        EXPECT_TRUE(CuadreCajaZ1(z1));
        EXPECT_EQ(z1, kZ1Periodo);
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    }
}

TEST_F(CuadreCajaTest, PeriodoSinOperacionesMuestraLaApertura)
{
    carpeta().Ejecutar(kAperturaSinOperaciones);
    TextosCuadre plano;
    ASSERT_TRUE(CuadreCaja(plano));
    EXPECT_EQ(plano, kPlanoVacio);
    TextosCuadre z1;
    ASSERT_TRUE(CuadreCajaZ1(z1));
    EXPECT_EQ(z1, kZ1Vacio);
}

TEST_F(CuadreCajaTest, SentenciaFallidaTerminaEseConjuntoConLoYaEscrito)
{
    CargarPeriodo();
    carpeta().Ejecutar(QStringLiteral("DROP TABLE OperacionParalela"));

    TextosCuadre plano;
    EXPECT_TRUE(CuadreCaja(plano));  // set 1 never reads parallel operations
    EXPECT_EQ(plano, kPlanoPeriodo);

    // Cash stops at 125.00 and 10.00, the sales part alone; the 52 soles and 23 dollars of PADE
    // are never added. Boxes already filled are kept, and false tells the caller that the set is
    // incomplete.
    TextosCuadre z1;
    EXPECT_FALSE(CuadreCajaZ1(z1));
    // Written before the first read of OperacionParalela; the rest stays empty.
    EXPECT_EQ(z1, Textos({"30.00", "150.00", "", "", "", "125.00", "10.00"}));
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("no such table: OperacionParalela - ")));
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("FROM OperacionParalela"))) << mensajes[0].toStdString();

    // FALT/SOB still follows what the boxes hold.
    CuadreCajaTotal(z1);
    EXPECT_EQ(z1.sFaltSob, QStringLiteral("0.00"));
    EXPECT_EQ(z1.sFaltSobDolares, QStringLiteral("0.00"));
}

TEST_F(CuadreCajaTest, SinFilaDeConfiguracionSeAvisaYSeDetieneEnLaApertura)
{
    // The opening amounts are the point where both calculations stop: sales figures worked out
    // before it stay, while the opening, the drawer and the boxes after them remain blank. Each
    // call warns for itself, hence the same text twice.
    carpeta().Ejecutar(QStringLiteral("DELETE FROM Configuracion"));
    TextosCuadre plano;
    EXPECT_FALSE(CuadreCaja(plano));
    EXPECT_EQ(plano, Textos({"0.00", "0.00", "", "", "", "0", "0"}));
    TextosCuadre z1;
    EXPECT_FALSE(CuadreCajaZ1(z1));
    EXPECT_EQ(z1, Textos({"0", "0.00", "0.00", "", "", "0.00", "0.00"}));
    const QString aviso =
        QStringLiteral("No se encontró el registro de Configuracion: no se pueden leer los importes de apertura.");
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList({aviso, aviso}));
}

TEST(CuadreCajaMontos, LecturaDeUnaCajaComoNumero)
{
    struct Caso { const char* texto; double valor; };
    // Thousands commas are dropped and the value is rounded to two decimals. 1.005 is held in
    // binary slightly under its decimal value, so plain rounding of the double would give 1.00;
    // the expected 1.01 asks for decimal rounding. Text that is not a number counts as 0 as a
    // whole: "1..2" does not yield 1.
    for (const Caso c : {Caso{"", 0}, Caso{"  ", 0}, Caso{"95", 95}, Caso{"1,500.00", 1500}, Caso{"-20.00", -20},
                         Caso{"1.005", 1.01}, Caso{"12.344", 12.34}, Caso{"abc", 0}, Caso{"1..2", 0}}) {
        EXPECT_DOUBLE_EQ(LeerMontoCuadre(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    }
}

TEST(CuadreCajaMontos, FaltanteYSobranteDeAmbasMonedas)
{
    struct Caso { const char* drw; const char* caja; const char* faltSob; };
    // FALT/SOB is drawer minus count, so a shortage is positive and a surplus negative: 100.00 -
    // 95.00 = 5.00, but 100.00 - 120.00 = -20.00. Two blank boxes give 0.00, and a large result
    // gets its thousands comma back.
    for (const Caso c : {Caso{"100.00", "95.00", "5.00"}, Caso{"100.00", "120.00", "-20.00"},
                         Caso{"1,550.00", "0.00", "1,550.00"}, Caso{"", "", "0.00"},
                         Caso{"123,456.78", "0.78", "123,456.00"}}) {
        TextosCuadre t;
        t.sCashDRW = t.sCashDRWDolares = QString::fromUtf8(c.drw);
        t.sCaja = t.sCajaDolares = QString::fromUtf8(c.caja);
        CuadreCajaTotal(t);
        EXPECT_EQ(t.sFaltSob, QString::fromUtf8(c.faltSob)) << c.drw << " - " << c.caja;
        EXPECT_EQ(t.sFaltSobDolares, QString::fromUtf8(c.faltSob)) << c.drw << " - " << c.caja;
    }
}

// ---------------------------------------------------------------- slip layout

TEST(CuadreCajaImpreso, CeldasDeMontoNuncaPierdenDigitos)
{
    struct Caso { const char* monto; const char* celda; };
    // A cell is filled with blanks on the left to nine characters, with an asterisk before the
    // amount. "1,500.00" has eight and fits with its asterisk; "12,345.67" already has nine and
    // goes without; anything longer widens the line so that no digit is lost.
    for (const Caso c : {Caso{"0.00", "    *0.00"}, Caso{"0", "       *0"}, Caso{"", "        *"},
                         Caso{"-20.00", "  *-20.00"}, Caso{"1,500.00", "*1,500.00"}, Caso{"12,345.67", "12,345.67"},
                         Caso{"123,456.78", "123,456.78"}, Caso{"1,234,567.89", "1,234,567.89"}}) {
        EXPECT_EQ(CeldaMontoCuadre(QString::fromUtf8(c.monto)), QString::fromUtf8(c.celda)) << c.monto;
    }
}

TEST(CuadreCajaImpreso, TituloYLineasDeCabecera)
{
    EXPECT_EQ(TituloCuadre(QStringLiteral("CUADRE CAJA Z1")), QStringLiteral("CUADRE CAJA Z1"));
    EXPECT_EQ(TituloCuadre(QStringLiteral("CUADRE CAJA")), QStringLiteral("   CUADRE CAJA"));
    struct Caso { const char* linea; const char* impresa; };
    // Header lines are centred on 28 columns with the fraction dropped: 10 characters give (28 -
    // 10) / 2 = 9 blanks, 11 give 8 and an empty line gives 14. A line of 30 gives -1, and then
    // its first character goes.
    for (const Caso c : {Caso{"0123456789", "         0123456789"}, Caso{"01234567890", "        01234567890"},
                         Caso{"012345678901234567890123456789", "12345678901234567890123456789"},
                         Caso{"", "              "}}) {
        EXPECT_EQ(CabeceraCuadre(QString::fromUtf8(c.linea)), QString::fromUtf8(c.impresa)) << c.linea;
    }
}

PieCuadre PieDePrueba(const QString& correlativo)
{
    // Values that would vary by machine or day are fixed, because the slips are compared with
    // stored text. The locale belongs to them: it gives the weekday its Spanish short form,
    // "(jue)" for this Thursday.
    PieCuadre pie;
    pie.fecha = QDate(2026, 12, 10);
    pie.sCaja = QStringLiteral("C01");
    pie.sVersion = QStringLiteral("2.1.0");
    pie.sCorrelativo = correlativo;
    pie.idioma = QLocale(QLocale::Spanish, QLocale::Peru);
    return pie;
}

TEST(CuadreCajaImpreso, CuadreZ1ConMontosQueNoCabenEnLaCelda)
{
    // Two of these amounts do not fit the cell: 12,345.67 goes without its asterisk, and
    // 123,456.78 also widens its line. The counted 123,450.00 leaves 6.78 missing, so the set
    // agrees with itself.
    const TextosCuadre t = Textos({"30.00", "348.00", "7.00", "1,500.00", "20.00", "12,345.67", "33.00", "123,456.78",
                                   "53.00", "123,450.00", "0.00", "6.78", "53.00"});
    const QStringList tabla = LineasTablaCuadre(t, QString(), true);
    ASSERT_EQ(tabla.size(), 12);
    prueba::EsperarComoGolden(TextoCuadreZ1(tabla, PieDePrueba(QStringLiteral("000007"))),
                              QStringLiteral("mainwin/cuadre_caja_z1.txt"));
}

TEST(CuadreCajaImpreso, CuadrePlanoConCabeceraDelLocal)
{
    TextosCuadre t = kPlanoVacio;
    t.sVoucher = QStringLiteral("110.00");
    t.sVoucherDolares = QStringLiteral("9.99");  // set 1 prints no dollar voucher
    const QStringList cabecera{QStringLiteral("PARQUE RECREATIVO"), QStringLiteral("RUC 20123456789"),
                               QStringLiteral("AV. LOS JARDINES 1234 - LIMA 1")};
    prueba::EsperarComoGolden(
        TextoCuadre(cabecera, LineasTablaCuadre(t, QString(), false), PieDePrueba(QStringLiteral("000008"))),
        QStringLiteral("mainwin/cuadre_caja.txt"));

    // Without header lines the slip starts at the date line.
    const QString sinCabecera =
        TextoCuadre({}, LineasTablaCuadre(t, QString(), false), PieDePrueba(QStringLiteral("000008")));
    EXPECT_TRUE(sinCabecera.startsWith(QStringLiteral("      10/12/2026 (jue)\r\n----")));
}

// ---------------------------------------------------------------- storing and printing

TEST_F(CuadreCajaTest, ImprimirGuardaLasDoceLineasYMandaAmbosTrabajos)
{
    Cabecera({QStringLiteral("PARQUE RECREATIVO")});
    // A count numbered 4 is already stored, so the new one must take 5, the highest plus one, and
    // leave that row in place: 1 + 12 = 13 rows at the end.
    carpeta().Ejecutar(QStringLiteral(
        "INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea, dCuadreDetalle) VALUES ('2026-12-09 18:00:00', 4, 1, 'x')"));
    // The stored time has whole seconds. One second of slack keeps a count made within the same
    // second from seeming earlier than the moment before it.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);

    const ResultadoCuadre r = ImprimirCuadre(kZ1Periodo, kPlanoPeriodo, QString());

    ASSERT_TRUE(r.bNumerado);
    EXPECT_TRUE(r.bGuardado);
    EXPECT_EQ(r.nCuadreID, 5);
    // No back office: the local clock, as ISO text.
    const QDateTime fecha = QDateTime::fromString(r.sFecha, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(fecha.isValid()) << r.sFecha.toStdString();
    EXPECT_GE(fecha, antes);
    EXPECT_LE(fecha, QDateTime::currentDateTime());

    const QStringList tabla = LineasTablaCuadre(kZ1Periodo, QString(), true);
    for (int linea = 1; linea <= 12; ++linea) {
        const QString sql = QStringLiteral("SELECT '[' || dCuadreDetalle || ']' FROM CUADRE_CAJA WHERE dCuadreID = 5 AND dCuadreLinea = %1"
                                           " AND dCuadreFecha = '%2'")
                                .arg(linea)
                                .arg(r.sFecha);
        EXPECT_EQ(carpeta().Valor(sql), QLatin1Char('[') + tabla[linea - 1] + QLatin1Char(']')) << linea;
    }
    EXPECT_EQ(FilasCuadre(), QStringLiteral("13"));
    EXPECT_EQ(carpeta().Valor(QStringLiteral("SELECT '[' || dCuadreDetalle || ']' FROM CUADRE_CAJA WHERE dCuadreID = 5"
                                             " AND dCuadreLinea = 9")),
              QStringLiteral("[    CASH  *177.00   *33.00]"));

    // Z1 on the alternate printer, plain on the main printer, each with its correlative.
    const QString z1 = Trabajo(QStringLiteral("Cuadre1"));
    EXPECT_TRUE(z1.contains(QStringLiteral("\r\nCUADRE CAJA Z1\r\n")));
    EXPECT_TRUE(z1.contains(QStringLiteral("\r\nCASH-DRW*1,647.00   *53.00\r\n")));
    EXPECT_TRUE(z1.contains(QStringLiteral("\r\nCAJA: C01\r\nVersi\u00F3n ") + QStringLiteral(TESKPOS_VERSION)
                            + QStringLiteral("\r\nCorrelativo: 000001\r\n")));
    const QString plano = Trabajo(QStringLiteral("Cuadre"));
    // ESC @ resets the printer and opens the job, followed by a line break. The header line of 17
    // characters gets (28 - 17) / 2 = 5 blanks.
    EXPECT_TRUE(plano.contains(QStringLiteral("\x1B@\r\n     PARQUE RECREATIVO\r\n\r\n      ")));
    EXPECT_TRUE(plano.contains(QStringLiteral("\r\n   CUADRE CAJA\r\n")));
    EXPECT_TRUE(plano.contains(QStringLiteral("\r\n VOUCHER  *110.00\r\n")));
    EXPECT_TRUE(plano.contains(QStringLiteral("\r\nFALT/SOB*1,550.00   *35.00\r\n")));
    EXPECT_TRUE(plano.contains(QStringLiteral("\r\nCorrelativo: 000001\r\n")));
    // The first four characters are ESC, @, CR and LF; from there on the job must match the text
    // given in the result.
    EXPECT_EQ(z1.mid(4, r.sTextoZ1.size()), r.sTextoZ1);
    EXPECT_EQ(plano.mid(4, r.sTexto.size()), r.sTexto);
    // The jobs reached the printers' destinations.
    EXPECT_TRUE(QFileInfo::exists(salida.Ruta(QStringLiteral("alterna.prn"))));
    EXPECT_TRUE(QFileInfo::exists(salida.Ruta(QStringLiteral("principal.prn"))));
    EXPECT_EQ(Correlativo(1), QStringLiteral("1"));
    EXPECT_EQ(Correlativo(2), QStringLiteral("1"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(" | ").toStdString();
}

TEST_F(CuadreCajaTest, UnaLineaQueNoSeGuardaDeshaceElConteoYSoloSaleElPlano)
{
    // The first three lines go in before the trigger stops the fourth, so zero rows afterwards
    // prove that the twelve inserts succeed or fail together. The Z1 slip depends on the stored
    // count and is not printed; the plain one does not and is.
    carpeta().Ejecutar(QStringLiteral("CREATE TRIGGER rechazar_linea4 BEFORE INSERT ON CUADRE_CAJA WHEN NEW.dCuadreLinea = 4"
                                    " BEGIN SELECT RAISE(ABORT, 'linea 4 rechazada'); END"));

    const ResultadoCuadre r = ImprimirCuadre(kZ1Periodo, kPlanoPeriodo, QString());

    EXPECT_TRUE(r.bNumerado);
    EXPECT_FALSE(r.bGuardado);
    EXPECT_EQ(FilasCuadre(), QStringLiteral("0"));
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("linea 4 rechazada - "))) << mensajes[0].toStdString();
    EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre1")));
    EXPECT_TRUE(HayTrabajo(QStringLiteral("Cuadre")));
    // The alternate printer's correlative was drawn all the same.
    EXPECT_EQ(Correlativo(2), QStringLiteral("1"));
    EXPECT_EQ(Correlativo(1), QStringLiteral("1"));

    // The next count stores normally with the number the failed one would have had.
    carpeta().Ejecutar(QStringLiteral("DROP TRIGGER rechazar_linea4"));
    const ResultadoCuadre otra = ImprimirCuadre(kZ1Periodo, kPlanoPeriodo, QString());
    EXPECT_TRUE(otra.bGuardado);
    EXPECT_EQ(otra.nCuadreID, 1);
    EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
}

TEST_F(CuadreCajaTest, SinNumeroDeConteoNoSeGuardaNiSeImprimeNada)
{
    // The number comes from MAX(dCuadreID) on this table, so its absence stops the work at the
    // first step, before either printer draws a slip number. With a rejected line, in the test
    // above, the number is known and both correlatives move on.
    carpeta().Ejecutar(QStringLiteral("DROP TABLE CUADRE_CAJA"));

    const ResultadoCuadre r = ImprimirCuadre(kZ1Periodo, kPlanoPeriodo, QString());

    EXPECT_FALSE(r.bNumerado);
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0], QStringLiteral("no such table: CUADRE_CAJA -  SELECT MAX(dCuadreID) AS TOTAL FROM CUADRE_CAJA"));
    EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre1")));
    EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre")));
    EXPECT_EQ(Correlativo(1), QStringLiteral("0"));
    EXPECT_EQ(Correlativo(2), QStringLiteral("0"));
}

TEST_F(CuadreCajaTest, CadaImpresoraImprimeSegunSuModo)
{
    salida.pdf.lista = {{QStringLiteral("Principal"), QStringLiteral("cups:Principal")},
                        {QStringLiteral("Alterna"), QStringLiteral("cups:Alterna")}};
    EstadoPrograma& e = Estado();
    // With mode 0 a printer is found by the name given here and its slip comes out as a PDF, where
    // mode 1 of the fixture writes a raw job. The other modes tried, 2, 5 and 7, give neither.
    // Each printer follows its own mode, which the mixed cases show.
    e.kPAR_IMPRESORA = QStringLiteral("Principal");
    e.kPAR_IMPRESORA_ALTERNA = QStringLiteral("Alterna");

    struct Caso { short modoPrincipal; short modoAlterna; bool pdfPrincipal; bool pdfAlterna; };
    for (const Caso c : {Caso{0, 0, true, true}, Caso{0, 5, true, false}, Caso{7, 0, false, true}, Caso{2, 2, false, false}}) {
        SCOPED_TRACE(testing::Message() << "modes " << c.modoPrincipal << "/" << c.modoAlterna);
        // Old PDFs go first, since a file left by the previous pass would be taken for a new one.
        // The size of a missing file is 0, so the checks below treat a missing and an empty file
        // alike.
        QFile::remove(salida.pdf.Pdf(QStringLiteral("Principal")));
        QFile::remove(salida.pdf.Pdf(QStringLiteral("Alterna")));
        e.pnFlagCortaPapel = c.modoPrincipal;
        e.pnFlagCortaPapelALT = c.modoAlterna;

        const ResultadoCuadre r = ImprimirCuadre(kZ1Periodo, kPlanoPeriodo, QString());

        // The count is stored in all four cases, so storing does not depend on a slip coming out.
        EXPECT_TRUE(r.bGuardado);
        EXPECT_EQ(QFileInfo(salida.pdf.Pdf(QStringLiteral("Principal"))).size() > 0, c.pdfPrincipal);
        EXPECT_EQ(QFileInfo(salida.pdf.Pdf(QStringLiteral("Alterna"))).size() > 0, c.pdfAlterna);
        EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre1")));
        EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre")));
    }
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(" | ").toStdString();
}

// ---------------------------------------------------------------- the window

class VentanaCuadreTest : public CuadreCajaTest {
protected:
    // ASSERT macros need a void function, so a missing box is reported with EXPECT and comes back
    // as null; Texto and Contar test for that before they use it.
    static QLineEdit* Caja(const frmCuadre& w, const char* nombre)
    {
        auto* caja = w.findChild<QLineEdit*>(QString::fromLatin1(nombre));
        EXPECT_NE(caja, nullptr) << nombre;
        return caja;
    }
    static QString Texto(const frmCuadre& w, const char* nombre)
    {
        const QLineEdit* caja = Caja(w, nombre);
        return caja ? caja->text() : QStringLiteral("<none>");
    }
    // Keyboard focus needs an active window, and Contar asserts that its box has the focus. Call
    // this first.
    static void Mostrar(frmCuadre& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Types into a counted-cash box as a cashier would and leaves it with Tab.
    static void Contar(frmCuadre& w, const char* nombre, const QString& tecleado)
    {
        QLineEdit* caja = Caja(w, nombre);
        ASSERT_NE(caja, nullptr);
        caja->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(caja->hasFocus());
        // Ctrl+A selects the old figure so that the keys replace it. Tab then moves the focus on;
        // the tests read the formatted amount and FALT/SOB after that.
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, tecleado);
        QTest::keyClick(caja, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void Cerrar(frmCuadre& w)
    {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(VentanaCuadreTest, MuestraElConjuntoZ1YSoloLaPestanaDeCaja)
{
    CargarPeriodo();
    frmCuadre w(principal);
    w.Inicio(1);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cuadre del Día"));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabCuadre"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Cuadre de Caja"));
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_FALSE(tabs->isTabEnabled(0));
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_TRUE(tabs->isTabEnabled(2));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("&Cerrar Caja"));

    // The boxes on screen show set 0, the Z1 figures. Set 1, the plain ones, is kept behind them
    // and goes to the other slip.
    EXPECT_EQ(w.Conjunto0(), kZ1Periodo);
    EXPECT_EQ(w.Conjunto1(), kPlanoPeriodo);
    EXPECT_EQ(Texto(w, "txtCashDRW"), QStringLiteral("1,647.00"));
    EXPECT_TRUE(Caja(w, "txtCashDRW")->isReadOnly());
    EXPECT_FALSE(Caja(w, "txtCaja")->isReadOnly());
    // The window has not been shown, so isVisible() would be false for every box. isVisibleTo(&w)
    // tells whether the box would appear once the window does.
    EXPECT_FALSE(Caja(w, "txtEntregado")->isVisibleTo(&w));
}

TEST_F(VentanaCuadreTest, ElCajeroTecleaLoContadoYVeElFaltanteOSobrante)
{
    // The drawer holds 100 soles and 20 dollars: counting 95 leaves 5.00 missing, 120 gives
    // -20.00, and 25.5 dollars give 20 - 25.50 = -5.50. Until dollars are counted, their full
    // 20.00 shows as missing.
    carpeta().Ejecutar(kAperturaSinOperaciones);
    frmCuadre w(principal);
    w.Inicio(1);
    Mostrar(w);

    Contar(w, "txtCaja", QStringLiteral("9a5"));  // the letter is refused
    EXPECT_EQ(Texto(w, "txtCaja"), QStringLiteral("95.00"));
    EXPECT_EQ(Texto(w, "txtFALTSOB"), QStringLiteral("5.00"));
    EXPECT_EQ(Texto(w, "txtFALTSOBDolares"), QStringLiteral("20.00"));

    Contar(w, "txtCaja", QStringLiteral("120"));
    EXPECT_EQ(Texto(w, "txtCaja"), QStringLiteral("120.00"));
    EXPECT_EQ(Texto(w, "txtFALTSOB"), QStringLiteral("-20.00"));

    Contar(w, "txtCajaDolares", QStringLiteral("25.5"));
    EXPECT_EQ(Texto(w, "txtCajaDolares"), QStringLiteral("25.50"));
    EXPECT_EQ(Texto(w, "txtFALTSOBDolares"), QStringLiteral("-5.50"));
    EXPECT_EQ(Texto(w, "txtFALTSOB"), QStringLiteral("-20.00"));

    // Set 1 keeps nothing counted.
    EXPECT_EQ(w.Conjunto1(), kPlanoVacio);

    // Enter in a counted-cash box does not close the window.
    Caja(w, "txtCaja")->setFocus();
    // In a Qt dialog Enter normally presses the default button, which could end the count while
    // the cashier is still typing.
    QTest::keyClick(Caja(w, "txtCaja"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(VentanaCuadreTest, ElBotonCerrarImprimeSoloConBCerrar)
{
    // The button accepts the dialog in both passes; bCerrar decides whether the count is also
    // stored and printed, and UltimaImpresion() holds a value only then. Each pass needs its own
    // folder, because the checks look at rows, job files and slip numbers.
    for (const bool bCerrar : {false, true}) {
        SCOPED_TRACE(bCerrar ? "bCerrar" : "no bCerrar");
        NuevaCarpeta();
        CargarPeriodo();
        principal.bCerrar = bCerrar;
        frmCuadre w(principal);
        w.Inicio(1);
        Mostrar(w);
        Contar(w, "txtCaja", QStringLiteral("1650"));
        Contar(w, "txtCajaDolares", QStringLiteral("50"));

        Cerrar(w);

        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.UltimaImpresion().has_value(), bCerrar);
        if (!bCerrar) {
            EXPECT_EQ(FilasCuadre(), QStringLiteral("0"));
            EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre1")));
            EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre")));
            EXPECT_EQ(Correlativo(2), QStringLiteral("0"));
            continue;
        }
        EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
        // The Z1 drawer of 1,647 minus 1,650 counted is -3.00, and 53 minus 50 dollars is 3.00.
        EXPECT_EQ(carpeta().Valor(QStringLiteral("SELECT dCuadreDetalle FROM CUADRE_CAJA WHERE dCuadreLinea = 12")),
                  QStringLiteral("FALT/SOB   *-3.00    *3.00"));
        const QString z1 = Trabajo(QStringLiteral("Cuadre1"));
        EXPECT_TRUE(z1.contains(QStringLiteral("\r\n    CAJA*1,650.00   *50.00\r\nFALT/SOB   *-3.00    *3.00\r\n")));
        EXPECT_TRUE(z1.contains(QStringLiteral("\r\nENTREG.         *\r\n")));
        const QString plano = Trabajo(QStringLiteral("Cuadre"));
        // Counted cash goes on the Z1 slip alone. The plain slip keeps 0.00, so its whole drawer
        // of 1,550 soles and 35 dollars appears as missing.
        EXPECT_TRUE(plano.contains(QStringLiteral("\r\n    CAJA    *0.00    *0.00\r\nFALT/SOB*1,550.00   *35.00\r\n")));
    }
}

// Escape, wherever the focus is, leaves the window open with the count typed; the
// close box closes it without printing or storing anything.
TEST_F(VentanaCuadreTest, EscapeNoLaCierra_SuCajaDeCierreNoImprime)
{
    CargarPeriodo();
    // Set so that the absence of rows and jobs at the end comes from the way the window was closed
    // and not from this flag.
    principal.bCerrar = true;
    frmCuadre w(principal);
    w.Inicio(1);
    Mostrar(w);
    Contar(w, "txtCaja", QStringLiteral("1650"));

    // QDialog rejects on Escape by default, and the key reaches the dialog through the widget that
    // has the focus, so it is tried from both counted-cash boxes and from the button.
    for (const char* nombre : {"txtCaja", "txtCajaDolares", "Command1"}) {
        SCOPED_TRACE(nombre);
        auto* foco = w.findChild<QWidget*>(QString::fromLatin1(nombre));
        foco->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(foco->hasFocus());
        QTest::keyClick(foco, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(Texto(w, "txtCaja"), QStringLiteral("1,650.00"));
    EXPECT_EQ(Texto(w, "txtFALTSOB"), QStringLiteral("-3.00"));

    w.close();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Concluido());
    EXPECT_FALSE(w.UltimaImpresion().has_value());
    EXPECT_EQ(FilasCuadre(), QStringLiteral("0"));
    EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre")));
    EXPECT_FALSE(HayTrabajo(QStringLiteral("Cuadre1")));
}

// ---------------------------------------------------------------- the closing's balancing step

// The day closing stopped at the balancing (stored step 4) and the program started
// again: a fresh main window, whose bCerrar is false. The back office is down: the
// closing ends all the same, the close of its Z1 header owed.
class PasoCuadre : public VentanaCuadreTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, as it creates the folder that the statements below write to.
        // With step 4 stored, steps 1 to 3 do not run and need no functions; the balancing opens
        // the program's own window and the synchronisation simply succeeds.
        VentanaCuadreTest::SetUp();
        CargarPeriodo();
        carpeta().Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 4"));
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
        Cierre().CuadreCaja = [](IVentanaPrincipal& p) { return MostrarCuadreCaja(p, nullptr); };
        Cierre().Sincronizar = [] { return true; };
    }
    QString Paso() const { return carpeta().Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")); }
    // Meant for the modal window: it only clicks, and the dialog's own event loop does the rest.
    // Cerrar also handles pending events, for windows opened with show().
    static void CerrarCaja(frmCuadre& w) { QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton); }

    prueba::ServiciosLimpios servicios;
};

const QString kCuadrePendiente =
    QStringLiteral("El cierre de caja no ha concluido (Cuadre de Caja). Elija \"Reporte Z\" para continuar desde este paso.");

TEST_F(PasoCuadre, AlReanudarseDespuesDeUnReinicioGuardaEImprimeElCuadre)
{
    // With bCerrar false the button alone stores and prints nothing, as
    // ElBotonCerrarImprimeSoloConBCerrar shows. The twelve rows below therefore prove that the
    // flag gets set on the way from EjecutarCierre to the button, also after a restart.
    ASSERT_FALSE(principal.bCerrar);
    prueba::RespuestaModal<frmCuadre> respuesta(CerrarCaja);
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_TRUE(respuesta.Atendida());
    EXPECT_EQ(Paso(), QStringLiteral("6"));
    EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
    EXPECT_TRUE(Trabajo(QStringLiteral("Cuadre1")).contains(QStringLiteral("\r\nCUADRE CAJA Z1\r\n")));
    EXPECT_TRUE(Trabajo(QStringLiteral("Cuadre")).contains(QStringLiteral("\r\n   CUADRE CAJA\r\n")));
    EXPECT_FALSE(prueba::Dialogos().Mensajes().contains(kCuadrePendiente));
}

// Escape in the balancing window of the closing (the focus in "Saldo CAJA") leaves
// the window open and the closing at its step; "Cerrar Caja" then stores the count
// typed and prints both slips.
TEST_F(PasoCuadre, EscapeNoDejaElCuadreAtras)
{
    QString pasoConLaVentanaAbierta;
    prueba::RespuestaModal<frmCuadre> respuesta([&](frmCuadre& w) {
        QLineEdit* caja = Caja(w, "txtCaja");
        // The window must open with the focus already in the counted soles, so nothing here sets
        // it and the cashier can type at once.
        ASSERT_TRUE(caja->hasFocus());
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, QStringLiteral("1650"));
        QTest::keyClick(caja, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(caja->hasFocus());
        // Read while the window is open: the file still says 4, so the step moves on only after
        // the window has closed. A restart at this moment would come back to the balancing.
        pasoConLaVentanaAbierta = Paso();
        CerrarCaja(w);
    });
    EXPECT_EQ(EjecutarCierre(principal), 6);
    ASSERT_TRUE(respuesta.Atendida());
    EXPECT_EQ(pasoConLaVentanaAbierta, QStringLiteral("4"));
    EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
    EXPECT_EQ(carpeta().Valor(QStringLiteral("SELECT dCuadreDetalle FROM CUADRE_CAJA WHERE dCuadreLinea = 11")),
              QStringLiteral("CAJA*1,650.00    *0.00"));
    EXPECT_TRUE(Trabajo(QStringLiteral("Cuadre1")).contains(QStringLiteral("\r\n    CAJA*1,650.00    *0.00\r\n")));
    EXPECT_TRUE(Trabajo(QStringLiteral("Cuadre")).contains(QStringLiteral("\r\n   CUADRE CAJA\r\n")));
}

// The balancing moves the closing on once its window closes, as every step does: a
// slip that fails (printer 2 broken) is said by the printing module, the count is
// stored and the plain slip printed; a window closed with its close box stores
// nothing. Either way the day closes.
TEST_F(PasoCuadre, SinSusBoletasOSinCuadreElCierreSigue)
{
    // A plain file takes the place of a folder in the path of printer 2, so nothing can be created
    // below it and writing to that printer fails.
    QFile archivo(salida.Ruta(QStringLiteral("archivo")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    salida.Impresora2(QStringLiteral("archivo/alterna.prn"));  // cannot be written
    {
        prueba::RespuestaModal<frmCuadre> respuesta(CerrarCaja);
        EXPECT_EQ(EjecutarCierre(principal), 6);
    }
    QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 2) << m.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("archivo"))) << m[0].toStdString();  // the printing module's reason
    EXPECT_EQ(m[1], QStringLiteral("Se han cerrado todas las operaciones."));
    EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
    EXPECT_TRUE(HayTrabajo(QStringLiteral("Cuadre")));  // the plain slip printed all the same

    // The first run ended at 6; putting the step back to 4 makes the next one reach the balancing
    // again. The rows of the first run stay, so 12 at the end means that the close box added none.
    // No printer message appears either, because no slip was sent.
    carpeta().Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 4"));
    prueba::Dialogos().Limpiar();
    {
        prueba::RespuestaModal<frmCuadre> respuesta([](frmCuadre& w) { w.close(); });
        EXPECT_EQ(EjecutarCierre(principal), 6);
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
    EXPECT_EQ(FilasCuadre(), QStringLiteral("12"));
}

} // namespace
