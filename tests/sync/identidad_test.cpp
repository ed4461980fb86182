// What lies beside the desk's file, without the back office: the journal of
// printed tickets moves the numbering above what the desk printed (a file put back
// from an older copy does not print a number again), its placeholders are no
// operations for the reports, and the journal of closings tells a file older than
// a closing the desk printed, which makes the closing wait for the back office.
#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/transaccion_local.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/datos_caja_prueba.h"
#include "reports/cash/reporte_xz.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/log_prueba.h"
#include "support/nombre_caso.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "sync/identidad.h"
#include "sync/numeracion.h"

using namespace teskpos;

namespace {

void Escribir(const QString& ruta, const QStringList& lineas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lineas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

class MarcasCaja : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
};

// The highest number of each series and the highest codes of the printed tickets;
// notes cut short and a short note (origin and code) count for what they hold.
TEST_F(MarcasCaja, LosTicketsImpresosDanLoMasAltoDeCadaSerie)
{
    Escribir(RutaDiarioTickets(),
             {QStringLiteral("V\t41\t02\t005\t118\t2026-12-13 10:00:00"), QStringLiteral("V\t44\t02\t005\t121\t2026-12-13 10:05:00"),
              QStringLiteral("V\t43\t01\t005\t9\t2026-12-13 10:04:00"), QStringLiteral("P\t12\t12\tPA1\t7\t2026-12-13 11:00:00"),
              QStringLiteral("AP\t15\t12\tPA1\t6\t2026-12-13 11:30:00"), QStringLiteral("AV\t47\t02\t005\t121\t2026-12-13 12:00:00"),
              QStringLiteral("F\t3\t01\tF001\t33\t2026-12-13 12:10:00"), QStringLiteral("V\t52"), QStringLiteral("V\t50\t02\t00"),
              QStringLiteral("AV 53")});
    const std::optional<NumerosImpresos> n = LeerNumerosImpresos();
    ASSERT_TRUE(n.has_value());
    EXPECT_TRUE(n->sDano.isEmpty()) << n->sDano.toStdString();
    EXPECT_EQ(n->nCodigoVenta, 53);
    EXPECT_EQ(n->nCodigoParalela, 15);
    EXPECT_EQ(n->documentos,
              (std::map<QString, qint64>{{QStringLiteral("02|005"), 121}, {QStringLiteral("01|005"), 9},
                                         {QStringLiteral("12|PA1"), 7}, {QStringLiteral("01|F001"), 33}}));
}

// The tickets whose print began count as well (a stop as the printer took them
// left no note): every mark, one cut short for what it holds; with a journal of
// printed tickets that cannot be read, the marks alone.
TEST_F(MarcasCaja, LasImpresionesEmpezadasTambienCuentan)
{
    Escribir(RutaDiarioTickets(), {QStringLiteral("V\t41\t01\t005\t16\t2026-12-13 10:00:00"),
                                   QStringLiteral("P\t11\t12\tPA1\t6\t2026-12-13 10:02:00")});
    Escribir(carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log")),
             {QStringLiteral("EMPIEZA\tV\t42\t01\t005\t17\t2026-12-13 10:05:00"),
              QStringLiteral("IMPRESO\tP\t12\t12\tPA1\t7\t2026-12-13 10:06:00"),
              QStringLiteral("FALLO\tAV\t44\t02\t005\t3\t2026-12-13 10:07:00"), QStringLiteral("EMPIEZA\tV\t45\t01\t00")});
    const std::map<QString, qint64> documentos{
        {QStringLiteral("01|005"), 17}, {QStringLiteral("12|PA1"), 7}, {QStringLiteral("02|005"), 3}};
    const std::optional<NumerosImpresos> n = LeerNumerosImpresos();
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->nCodigoVenta, 45);
    EXPECT_EQ(n->nCodigoParalela, 12);
    EXPECT_EQ(n->documentos, documentos);

    ASSERT_TRUE(QFile::remove(RutaDiarioTickets()));
    ASSERT_TRUE(QDir().mkpath(RutaDiarioTickets()));
    const std::optional<NumerosImpresos> soloMarcas = LeerNumerosImpresos();
    ASSERT_TRUE(soloMarcas.has_value());
    EXPECT_EQ(soloMarcas->nCodigoVenta, 45);
    EXPECT_EQ(soloMarcas->documentos, documentos);
}

TEST_F(MarcasCaja, SinDiarioNadaYUnDiarioIlegibleNoSeToma)
{
    const std::optional<NumerosImpresos> nada = LeerNumerosImpresos();
    ASSERT_TRUE(nada.has_value());
    EXPECT_TRUE(nada->documentos.empty());
    EXPECT_EQ(nada->nCodigoVenta, 0);
    ASSERT_TRUE(QDir().mkpath(RutaDiarioTickets()));
    EXPECT_FALSE(LeerNumerosImpresos().has_value());
    ASSERT_TRUE(QDir().mkpath(RutaDiarioCierres()));
    EXPECT_FALSE(LeerCierresImpresos().has_value());
}

// The closings counted, as the closing's steps note them (a line repeated by a
// step done again changes nothing).
TEST_F(MarcasCaja, LosCierresDanLoMasAltoDeCadaContador)
{
    AnotarZ1Impreso(6, 6, 1234.5, 300, 412, 20, 25);
    AnotarZImpreso(6, 1180.25);
    AnotarPeriodoCerrado(415, 25, 1207, 388);
    AnotarZ1Impreso(7, 7, 1500.75, 415, 470, 25, 25);
    AnotarZ1Impreso(7, 7, 1500.75, 415, 470, 25, 25);
    const std::optional<CierresImpresos> c = LeerCierresImpresos();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->nIdZ, 7);
    EXPECT_EQ(c->nCodigoZ1, 7);
    EXPECT_DOUBLE_EQ(c->nAcumuladoZ1, 1500.75);
    EXPECT_EQ(c->nCodigoZ, 6);
    EXPECT_DOUBLE_EQ(c->nAcumuladoZ, 1180.25);
    EXPECT_EQ(c->nFinLinea, 470);
    EXPECT_EQ(c->nFinParalela, 25);
    EXPECT_EQ(c->nCorrelativo1, 1207);
    EXPECT_EQ(c->nCorrelativo2, 388);
}

// ---- The numbering after the printed tickets.

class NumeracionImpresa : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    void SetUp() override
    {
        prueba::CargarDatosCaja(carpeta);
        Estado().psCaja = QStringLiteral("001");
        Estado().psAlmacen = QStringLiteral("01");
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode)"
                                        " VALUES ('02', 'B01', 7, 13), ('12', 'PA1', 2, 0)"));
    }
};

// A file older than the tickets the desk printed (the boletas up to B01-12, sale
// 20 and payment 9): the series and codes move above them, once; the placeholders
// are no sale for the reports.
TEST_F(NumeracionImpresa, LaNumeracionSigueALosTicketsImpresosUnaVez)
{
    const FigurasReporteXZ antes = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, true);
    Escribir(RutaDiarioTickets(), {QStringLiteral("V\t20\t02\tB01\t12\t2026-12-13 10:00:00"),
                                   QStringLiteral("P\t9\t12\tPA1\t4\t2026-12-13 11:00:00")});
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    ASSERT_TRUE(impresos.has_value());
    EXPECT_EQ(RecuperarNumeracionImpresa(*impresos), 2);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cTipoDoc || ':' || nDocCodigo, ' ') FROM"
                                           " (SELECT * FROM Config_Documento ORDER BY cTipoDoc)")),
              QStringLiteral("02:12 12:4"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT MAX(cOperCode) FROM Operacion")), QStringLiteral("20"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT MAX(cOperCode) FROM OperacionParalela")), QStringLiteral("9"));
    // Placeholders: closed, sent, of kind 0.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperTipo || cOperFlagAbierto || cFlagSincronizacion FROM Operacion"
                                           " WHERE cOperCode = 20")),
              QStringLiteral("001"));
    EXPECT_EQ(RecuperarNumeracionImpresa(*impresos), 0) << "nothing moves twice";

    const FigurasReporteXZ despues = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, true);
    EXPECT_EQ(despues.nTickets, antes.nTickets);
    EXPECT_EQ(despues.sBoletaMax, antes.sBoletaMax);
    EXPECT_DOUBLE_EQ(despues.nMontoVentas, antes.nMontoVentas);
    EXPECT_EQ(despues.nItems, antes.nItems);
}

// Every number printed moves the counter that issued it: the quick screen numbers
// facturas from the boleta counter of its series; the full screen each kind from
// its own; a kind numbered in another series now is not moved by the old one's
// tickets; a kind the file never issued gets its counter where its tickets went.
struct CasoContador {
    const char* nombre;
    const char* linea;      // a line of the journal of printed tickets
    const char* contadores; // Config_Documento after the catch-up: kind:series:number
};

class ContadorDelTicket : public NumeracionImpresa, public ::testing::WithParamInterface<CasoContador> {
protected:
    void SetUp() override
    {
        NumeracionImpresa::SetUp();
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode)"
                                        " VALUES ('01', 'F01', 3, 11)"));
    }
};

TEST_P(ContadorDelTicket, MueveElContadorQueLoNumero)
{
    Escribir(RutaDiarioTickets(), {QString::fromLatin1(GetParam().linea)});
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    ASSERT_TRUE(impresos.has_value());
    RecuperarNumeracionImpresa(*impresos);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                           " nDocCodigo AS fila FROM Config_Documento ORDER BY cTipoDoc)")),
              QString::fromLatin1(GetParam().contadores));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ContadorDelTicket,
    ::testing::Values(
        CasoContador{"quick factura in the boleta series", "V\t20\t01\tB01\t12\t2026-12-13 10:00:00", "01:F01:3 02:B01:12 12:PA1:2"},
        CasoContador{"boleta", "V\t20\t02\tB01\t12\t2026-12-13 10:00:00", "01:F01:3 02:B01:12 12:PA1:2"},
        CasoContador{"factura of its own series", "V\t20\t01\tF01\t9\t2026-12-13 10:00:00", "01:F01:9 02:B01:7 12:PA1:2"},
        CasoContador{"boleta of a series the desk left", "V\t5\t02\tB99\t300\t2026-01-13 10:00:00", "01:F01:3 02:B01:7 12:PA1:2"},
        CasoContador{"payment on account", "P\t9\t12\tPA1\t4\t2026-12-13 11:00:00", "01:F01:3 02:B01:7 12:PA1:4"},
        CasoContador{"note of a kind the file never issued", "P\t9\t11\tNC1\t4\t2026-12-13 11:00:00",
                     "01:F01:3 02:B01:7 11:NC1:4 12:PA1:2"}),
    [](const auto& info) {
        std::string n = info.param.nombre;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// The counter made for a kind the file never issued continues its tickets: its
// next document follows them as any other, without a numbering notice.
TEST_F(NumeracionImpresa, ElContadorNuevoSigueSinAviso)
{
    Escribir(RutaDiarioTickets(), {QStringLiteral("P\t9\t11\tNC1\t4\t2026-12-13 11:00:00")});
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    ASSERT_TRUE(impresos.has_value());
    ASSERT_GT(RecuperarNumeracionImpresa(*impresos), 0);
    ASSERT_TRUE(CnnLocal().BeginTrans());
    const std::optional<NumeroDocumento> nota = NumerarDocumento(kDocNC, QStringLiteral("001"), 0, 10, QStringLiteral("admin"));
    ASSERT_TRUE(CnnLocal().CommitTrans());
    ASSERT_TRUE(nota.has_value());
    EXPECT_EQ(nota->sSerie, QStringLiteral("NC1"));
    EXPECT_EQ(nota->nNumero, 5);
    EXPECT_FALSE(nota->bAnunciar);
}

// Without the back office, a file older than the tickets is noted as a copy put
// back, in the transaction of what moves (for the reconciliation once it answers).
TEST_F(NumeracionImpresa, UnArchivoAnteriorALosTicketsQuedaAnotadoComoCopia)
{
    Escribir(RutaDiarioTickets(), {QStringLiteral("V\t20\t02\tB01\t12\t2026-12-13 10:00:00")});
    const std::optional<NumerosImpresos> impresos = LeerNumerosImpresos();
    ASSERT_TRUE(impresos.has_value());
    RecuperarNumeracionImpresa(*impresos, false);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COALESCE(bCopiaRepuesta, 0) FROM Configuracion")), QStringLiteral("0"));
    Escribir(RutaDiarioTickets(), {QStringLiteral("V\t21\t02\tB01\t13\t2026-12-13 10:05:00")});
    RecuperarNumeracionImpresa(*LeerNumerosImpresos(), true);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT bCopiaRepuesta FROM Configuracion")), QStringLiteral("1"));
}

// ---- A file older than the closings the desk printed.

class CierreEnEspera : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::ServiciosLimpios servicios;
    void SetUp() override
    {
        Estado().psCaja = QStringLiteral("05");
        // The desk's file: 3 closings, counters at Z 3 and Z1 3, last period up to line 40.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni,"
                                        " cOperIdPFin, bFlagSincro) VALUES (3, '05', 'Código Rep. Z1: 000003', 20, 40, 2, 4, 1)"));
        carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idz = 3 WHERE prn IN (1, 2)"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = 40, cOperIdP = 4"));
    }
};

struct CasoCierres {
    const char* nombre;
    std::vector<QStringList> lineas; // the journal of closings
    const char* detalle;             // "" when the file is not older
    const char* archivo = nullptr;   // what the file holds beyond the fixture's
};

class ArchivoYCierres : public CierreEnEspera, public ::testing::WithParamInterface<CasoCierres> {};

TEST_P(ArchivoYCierres, LoDiceElDiarioDeCierres)
{
    QStringList lineas;
    for (const QStringList& l : GetParam().lineas)
        lineas << l.join(QLatin1Char('\t'));
    if (!lineas.isEmpty())
        Escribir(RutaDiarioCierres(), lineas);
    if (GetParam().archivo)
        for (const QString& sql : QString::fromUtf8(GetParam().archivo).split(QLatin1Char(';')))
            carpeta.Ejecutar(sql);
    QString detalle;
    EXPECT_EQ(ArchivoAnteriorACierres(&detalle), *GetParam().detalle != '\0');
    EXPECT_EQ(detalle, QString::fromUtf8(GetParam().detalle));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoYCierres,
    ::testing::Values(
        CasoCierres{"no journal", {}, ""},
        CasoCierres{"the same closings",
                    {{"Z1", "3", "3", "300.00", "20", "40", "2", "4"}, {"Z", "3", "290.00"}, {"CIERRE", "40", "4"}},
                    ""},
        CasoCierres{"a Z1 the file lacks (a copy from before the closing's second step)",
                    {{"Z1", "4", "4", "350.00", "40", "55", "4", "4"}},
                    "el Z1 000004"},
        CasoCierres{"a Z the file lacks (a copy from before the third step)", {{"Z", "4", "340.00"}}, "el Z 000004"},
        CasoCierres{"a period closed past the file's (a copy from before the fifth step)", {{"CIERRE", "55", "4"}},
                    "el cierre que llegó a la operación 55"},
        CasoCierres{"a closing stopped after its Z1 (the period's marks not moved yet)",
                    {{"Z1", "4", "4", "350.00", "40", "55", "4", "4"}},
                    "",
                    "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro)"
                    " VALUES (4, '05', 'Código Rep. Z1: 000004', 40, 55, 4, 4, 0);"
                    "UPDATE _Tmp1 SET idz = 4 WHERE prn = 2"},
        CasoCierres{"a closing stopped after its Z (the period's marks not moved yet)",
                    {{"Z1", "4", "4", "350.00", "40", "55", "4", "4"}, {"Z", "4", "340.00"}},
                    "",
                    "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro)"
                    " VALUES (4, '05', 'Código Rep. Z1: 000004', 40, 55, 4, 4, 0);"
                    "UPDATE _Tmp1 SET idz = 4"},
        CasoCierres{"a period closed past the file's stopped closing (a copy from before its fifth step)",
                    {{"Z1", "4", "4", "350.00", "40", "55", "4", "4"}, {"Z", "4", "340.00"}, {"CIERRE", "60", "4"}},
                    "el cierre que llegó a la operación 60",
                    "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro)"
                    " VALUES (4, '05', 'Código Rep. Z1: 000004', 40, 55, 4, 4, 0);"
                    "UPDATE _Tmp1 SET idz = 4"},
        CasoCierres{"an older closing only", {{"Z1", "2", "2", "100.00", "0", "20", "0", "2"}}, ""},
        CasoCierres{"a Z1 the file lacks, noted with the desk", {{"Z1", "4", "4", "350.00", "40", "55", "4", "4", "05"}},
                    "el Z1 000004"},
        CasoCierres{"another desk's closings (a folder copied from it)",
                    {{"Z1", "4", "4", "350.00", "40", "55", "4", "4", "07"}, {"Z", "4", "340.00", "07"}, {"CIERRE", "55", "4", "9", "9", "07"}},
                    ""}),
    [](const auto& info) {
        std::string n = info.param.nombre;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Each line names the desk that counted it: another desk's lines are left out and
// said in the day's log.
TEST_F(CierreEnEspera, CadaLineaLlevaSuCaja)
{
    AnotarZ1Impreso(4, 4, 350.00, 40, 55, 4, 4);
    AnotarZImpreso(4, 340.00);
    QFile f(RutaDiarioCierres());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Z1\t4\t4\t350.00\t40\t55\t4\t4\t05"), QStringLiteral("Z\t4\t340.00\t05")}));
    f.close();
    EXPECT_EQ(LeerCierresImpresos()->nCodigoZ1, 4);
    Estado().psCaja = QStringLiteral("07");
    const std::optional<CierresImpresos> otra = LeerCierresImpresos();
    ASSERT_TRUE(otra.has_value());
    EXPECT_TRUE(otra->Vacio());
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("El registro de cierres ") + RutaDiarioCierres()
                                                       + QStringLiteral(" tiene 2 líneas de otra caja (05, no la caja 07): no se"
                                                                        " tomaron en cuenta.")));
}

// The closing of such a file, without the back office, waits for it and says why;
// nothing of the closing is done.
TEST_F(CierreEnEspera, SinLaOficinaElCierreEspera)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RegistrarConciliacionIdentidad();
    Escribir(RutaDiarioCierres(), {QStringLiteral("Z1\t4\t4\t350.00\t40\t55\t4\t4")});
    prueba::PrincipalPrueba principal;
    EXPECT_EQ(EjecutarCierre(principal), 0);
    EXPECT_EQ(LeerPasoCierre(), 0);
    QString detalle;
    ASSERT_TRUE(ArchivoAnteriorACierres(&detalle));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeCierreEnEspera(detalle)});
    EXPECT_EQ(MensajeCierreEnEspera(detalle),
              QStringLiteral("La base de datos de la caja es una copia anterior a cierres que esta caja ya imprimió (el Z1 000004,"
                             " según ")
                  + RutaDiarioCierres()
                  + QStringLiteral("). Para no contar de nuevo un día ya cerrado, el cierre de caja continuará cuando responda el"
                                   " servidor central."));
    DetenerServidores();
}

// "Reporte Z" of such a file says so before it asks anything: no question, no
// supervisor.
TEST_F(CierreEnEspera, SeRehusaAntesDePreguntar)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RegistrarConciliacionIdentidad();
    Escribir(RutaDiarioCierres(), {QStringLiteral("Z1\t4\t4\t350.00\t40\t55\t4\t4")});
    prueba::PrincipalPrueba principal;
    bool autorizacion = false;
    EXPECT_EQ(CerrarCaja(principal, [&] { return autorizacion = true; }), 0);
    EXPECT_FALSE(autorizacion);
    QString detalle;
    ASSERT_TRUE(ArchivoAnteriorACierres(&detalle));
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].tipo, prueba::DialogoRegistrado::Tipo::Mensaje);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, MensajeCierreEnEspera(detalle));
    EXPECT_EQ(LeerPasoCierre(), 0);
    DetenerServidores();
}

// A journal of closings that cannot be read says nothing of the file: the closing
// waits for the back office, saying the journal cannot be read.
TEST_F(CierreEnEspera, UnRegistroDeCierresIlegibleHaceEsperar)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RegistrarConciliacionIdentidad();
    ASSERT_TRUE(QDir().mkpath(RutaDiarioCierres()));
    QString motivo;
    ASSERT_FALSE(LeerCierresImpresos(&motivo).has_value());
    ASSERT_FALSE(motivo.isEmpty());
    prueba::PrincipalPrueba principal;
    EXPECT_EQ(EjecutarCierre(principal), 0);
    EXPECT_EQ(LeerPasoCierre(), 0);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{MensajeDiarioCierresIlegible(motivo)});
    EXPECT_EQ(MensajeDiarioCierresIlegible(motivo),
              QStringLiteral("No se puede leer el registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" (") + motivo
                  + QStringLiteral("): sin él no se sabe si la base de datos de la caja es una copia anterior a cierres que esta"
                                   " caja ya imprimió. Para no contar de nuevo un día ya cerrado, el cierre de caja continuará"
                                   " cuando responda el servidor central."));
    DetenerServidores();
}

// ---- The journals as they may lie beside the file.

QString Linea(const QStringList& campos)
{
    return campos.join(QLatin1Char('\t'));
}

// As the program appends a line: on a line of its own.
QByteArray Anotada(const QString& linea)
{
    return '\n' + linea.toUtf8() + '\n';
}

void EscribirBytes(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(contenido), contenido.size());
}

// The journal of closings of desk 05, whose file counted up to Z 3 (CierreEnEspera),
// in each state it may be found in; the file the desk's own or a copy put back
// (Configuracion.bCopiaRepuesta). What the start without the back office leaves
// for the supervisor, what the day's log says, and whether the closing waits (and
// why) or goes on to Z 4.
const QByteArray kCierresPropios = Anotada(QStringLiteral("Z1\t3\t3\t300.00\t20\t40\t2\t4\t05"))
                                   + Anotada(QStringLiteral("Z\t3\t290.00\t05"))
                                   + Anotada(QStringLiteral("CIERRE\t40\t4\t1207\t388\t05"));
const QByteArray kZ1Siguiente = Anotada(QStringLiteral("Z1\t4\t4\t350.00\t40\t55\t4\t4\t05"));
const QByteArray kCierresDeOtra = Anotada(QStringLiteral("Z1\t4\t4\t350.00\t40\t55\t4\t4\t07"))
                                  + Anotada(QStringLiteral("Z\t4\t340.00\t07"));

struct CasoDiarioCierres {
    const char* nombre;
    std::optional<QByteArray> contenido; // std::nullopt: no journal
    const char* dano;                    // what the reader finds damaged ("" nothing)
    // Why the closing waits ("" it goes on): "ilegible", "anterior:<detail>" or
    // "otra:<desk>"; on the desk's own file and on a copy put back.
    const char* espera;
    const char* esperaCopia;
    const char* log; // besides the damage, in the day's log ("" nothing)
};

class DiarioDeCierres : public CierreEnEspera,
                        public ::testing::WithParamInterface<std::tuple<CasoDiarioCierres, bool>> {};

TEST_P(DiarioDeCierres, LoQueDiceElArranqueYSiElCierreEspera)
{
    const auto& [caso, bCopia] = GetParam();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RegistrarConciliacionIdentidad();
    if (bCopia)
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET bCopiaRepuesta = 1"));
    if (caso.contenido)
        EscribirBytes(RutaDiarioCierres(), *caso.contenido);

    // The start without the back office.
    ConciliarIdentidadAlIniciar(QStringLiteral("05"));
    const QString dano = QString::fromUtf8(caso.dano);
    if (dano.isEmpty()) {
        EXPECT_TRUE(AvisosCaja().isEmpty()) << AvisosCaja().join(u'|').toStdString();
        EXPECT_FALSE(prueba::LogDelDia().contains(QStringLiteral("No se puede leer el registro de cierres")));
    } else {
        EXPECT_EQ(AvisosCaja(), QStringList{AvisoDiarioCierresIlegible(dano)});
        EXPECT_EQ(prueba::LogDelDia().count(AvisoDiarioCierresIlegible(dano)), 1);
    }
    if (*caso.log != '\0')
        EXPECT_TRUE(prueba::LogDelDia().contains(QString::fromUtf8(caso.log))) << prueba::LogDelDia().toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // "Reporte Z".
    const QString espera = QString::fromUtf8(bCopia ? caso.esperaCopia : caso.espera);
    QStringList mensajes;
    if (espera == QLatin1String("ilegible"))
        mensajes << MensajeDiarioCierresIlegible(dano);
    else if (espera.startsWith(QLatin1String("anterior:")))
        mensajes << MensajeCierreEnEspera(espera.section(u':', 1));
    else if (espera.startsWith(QLatin1String("otra:")))
        mensajes << MensajeDiarioCierresDeOtraCaja(espera.section(u':', 1));
    EXPECT_EQ(Cierre().PuedeCerrar(), mensajes.isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), mensajes);
    // The damage is told once a run, however often the journal is read.
    if (!dano.isEmpty())
        EXPECT_EQ(prueba::LogDelDia().count(AvisoDiarioCierresIlegible(dano)), 1);
    DetenerServidores();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DiarioDeCierres,
    ::testing::Combine(
        ::testing::Values(
            CasoDiarioCierres{"sin registro", std::nullopt, "", "", "", ""},
            CasoDiarioCierres{"vacio", QByteArray(), "", "", "", ""},
            CasoDiarioCierres{"los cierres del archivo", kCierresPropios, "", "", "", ""},
            CasoDiarioCierres{"un Z1 que el archivo no tiene", kCierresPropios + kZ1Siguiente, "", "anterior:el Z1 000004",
                              "anterior:el Z1 000004", ""},
            // A crash or a bad copy left the journal's bytes zeros: it named Z1 4.
            CasoDiarioCierres{"lleno de ceros", QByteArray(kCierresPropios.size() + kZ1Siguiente.size(), '\0'),
                              "dañado: bytes nulos en la línea 1", "ilegible", "ilegible", ""},
            CasoDiarioCierres{"bytes nulos en medio",
                              kCierresPropios + QByteArray(48, '\0') + Anotada(QStringLiteral("Z\t3\t290.00\t05")),
                              "dañado: bytes nulos en la línea 7", "ilegible", "ilegible", ""},
            CasoDiarioCierres{"una linea que no se entiende en medio",
                              kCierresPropios + Anotada(QStringLiteral("Z1\t4\tcuatro\t350.00\t40\t55\t4\t4\t05"))
                                  + Anotada(QStringLiteral("Z\t3\t290.00\t05")),
                              "dañado: la línea 8 no es una línea del registro", "ilegible", "ilegible", ""},
            CasoDiarioCierres{"una linea de otro archivo",
                              kCierresPropios + Anotada(QStringLiteral("V\t20\t02\tB01\t12\t2026-12-13 10:00:00")),
                              "dañado: la línea 8 no es una línea del registro", "ilegible", "ilegible", ""},
            // A stop while the last line was written: the line counts for what it holds.
            CasoDiarioCierres{"la ultima linea cortada", kCierresPropios + "\nCIERRE\t4", "", "", "", ""},
            CasoDiarioCierres{"la ultima linea cortada tras un Z1 que el archivo no tiene", kCierresPropios + "\nZ1\t4\t4\t35",
                              "", "anterior:el Z1 000004", "anterior:el Z1 000004", ""},
            // The next line was written on a line of its own: the cut one (its desk
            // cut short too) lies in the middle.
            CasoDiarioCierres{"una linea cortada en medio",
                              kCierresPropios + "\nZ\t4\t340.00\t0" + Anotada(QStringLiteral("CIERRE\t55\t4\t1300\t400\t05")),
                              "", "anterior:el Z 000004", "anterior:el Z 000004", ""},
            // A folder copied from desk 07: nothing says which closings desk 05 counted.
            CasoDiarioCierres{"solo cierres de otra caja", kCierresDeOtra, "", "", "otra:07",
                              "tiene 2 líneas de otra caja (07, no la caja 05): no se tomaron en cuenta."},
            CasoDiarioCierres{"cierres de dos cajas", kCierresDeOtra + kCierresPropios, "", "", "",
                              "tiene 2 líneas de otra caja (07, no la caja 05): no se tomaron en cuenta."}),
        ::testing::Bool()),
    [](const auto& info) {
        return prueba::NombreCaso(std::get<0>(info.param).nombre) + (std::get<1>(info.param) ? "_copia" : "_propio");
    });

// The texts of a journal of closings that cannot be read and of one of another
// desk only, as the supervisor reads them.
TEST_F(CierreEnEspera, LosTextosDeUnRegistroDeCierresQueNoSirve)
{
    EXPECT_EQ(AvisoDiarioCierresIlegible(QStringLiteral("dañado: bytes nulos en la línea 1")),
              QStringLiteral("No se puede leer el registro de cierres ") + RutaDiarioCierres()
                  + QStringLiteral(" (dañado: bytes nulos en la línea 1): sin él no se sabe si la base de datos de la caja es una"
                                   " copia anterior a cierres que esta caja ya imprimió. Hasta que se corrija, el cierre de caja"
                                   " esperará a que la caja se ponga al día con el servidor central."));
    EXPECT_EQ(MensajeDiarioCierresDeOtraCaja(QStringLiteral("07")),
              QStringLiteral("El registro de cierres ") + RutaDiarioCierres()
                  + QStringLiteral(" solo tiene cierres de otra caja (07, no la caja 05) y la base de datos de la caja es una"
                                   " copia repuesta: no se sabe si es anterior a cierres que esta caja ya imprimió. Para no"
                                   " contar de nuevo un día ya cerrado, el cierre de caja continuará cuando responda el"
                                   " servidor central."));
}

// The journal of printed tickets as it may lie beside a file put back from a copy
// (its boletas up to B01-7), the desk started without the back office: what the
// start says, which tickets it offers as not printed, and where the boletas go on.
// The copy holds two tickets owed: B01-6, which did not print, and B01-7, which
// did (printed again from the reprint window after the copy: its note is last);
// the desk printed B01-8 to B01-10 after the copy.
struct CasoDiarioTickets {
    const char* nombre;
    std::optional<QByteArray> contenido; // std::nullopt: no journal
    const char* dano;                    // "" nothing
    std::vector<int> ofrecidos;          // the boletas announced as not printed
    qint64 nBoleta;                      // the boletas' counter after the start
};

const QString kHoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
const TicketPendiente kNoImpreso{kOrigenVenta, 12, QStringLiteral("02"), QStringLiteral("B01"), 6, kHoy + QStringLiteral(" 09:40:00")};
const TicketPendiente kImpreso{kOrigenVenta, 13, QStringLiteral("02"), QStringLiteral("B01"), 7, kHoy + QStringLiteral(" 09:45:00")};
QString NotaDe(qint64 codigo, qint64 boleta, const QString& hora)
{
    return Linea({QStringLiteral("V"), QString::number(codigo), QStringLiteral("02"), QStringLiteral("B01"), QString::number(boleta),
                  kHoy + QLatin1Char(' ') + hora});
}
const QByteArray kTicketsDespues = Anotada(NotaDe(14, 8, QStringLiteral("10:05:00")))
                                   + Anotada(NotaDe(15, 9, QStringLiteral("10:20:00")))
                                   + Anotada(NotaDe(16, 10, QStringLiteral("10:31:00")));
const QString kNotaImpreso = NotaDe(13, 7, QStringLiteral("09:45:00"));

class DiarioDeTickets : public NumeracionImpresa, public ::testing::WithParamInterface<CasoDiarioTickets> {};

TEST_P(DiarioDeTickets, LoQueDiceElArranqueYDondeSigueLaNumeracion)
{
    const CasoDiarioTickets& caso = GetParam();
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(kNoImpreso));
        ASSERT_TRUE(MarcarTicketPendiente(kImpreso));
        ASSERT_TRUE(tx.Confirmar());
    }
    if (caso.contenido)
        EscribirBytes(RutaDiarioTickets(), *caso.contenido);
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();

    ConciliarIdentidadAlIniciar(QStringLiteral("001"));
    const QStringList avisos = AnunciarTicketsPendientes();

    const QString dano = QString::fromUtf8(caso.dano);
    QStringList esperados;
    for (const int boleta : caso.ofrecidos)
        esperados << AvisoTicketPendiente(boleta == 6 ? kNoImpreso : kImpreso);
    EXPECT_EQ(avisos, esperados);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), dano.isEmpty() ? esperados : QStringList{MensajeDiarioTicketsDanado(dano)});
    EXPECT_EQ(prueba::LogDelDia().count(MensajeDiarioTicketsDanado(dano)), dano.isEmpty() ? 0 : 1);
    // A damaged journal lets no row go: the tickets are offered once it is mended.
    if (!dano.isEmpty())
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("2"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02' AND cSerieDoc = 'B01'")),
              QString::number(caso.nBoleta));
    DetenerServidores();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DiarioDeTickets,
    ::testing::Values(
        // Nothing beside the file tells what printed: the one limit.
        CasoDiarioTickets{"sin registro", std::nullopt, "", {6, 7}, 7},
        CasoDiarioTickets{"vacio", QByteArray(), "", {6, 7}, 7},
        CasoDiarioTickets{"completo", kTicketsDespues + Anotada(kNotaImpreso), "", {6}, 10},
        // Which tickets printed is not known: none is offered, and the boletas
        // follow what could be read (here nothing: the message says so).
        CasoDiarioTickets{"lleno de ceros", QByteArray(kTicketsDespues.size() + kNotaImpreso.size() + 2, '\0'),
                          "dañado: bytes nulos en la línea 1", {}, 7},
        CasoDiarioTickets{"bytes nulos en medio",
                          Anotada(NotaDe(14, 8, QStringLiteral("10:05:00"))) + QByteArray(41, '\0')
                              + Anotada(NotaDe(16, 10, QStringLiteral("10:31:00"))) + Anotada(kNotaImpreso),
                          "dañado: bytes nulos en la línea 3", {}, 10},
        CasoDiarioTickets{"una linea que no se entiende en medio",
                          Anotada(NotaDe(14, 8, QStringLiteral("10:05:00")))
                              + Anotada(QStringLiteral("V\t15\t02\tB01\tnueve\t") + kHoy + QStringLiteral(" 10:20:00"))
                              + Anotada(NotaDe(16, 10, QStringLiteral("10:31:00"))) + Anotada(kNotaImpreso),
                          "dañado: la línea 4 no es una línea del registro", {}, 10},
        // A stop while the last note was written, in its date: it still names its
        // ticket, which printed.
        CasoDiarioTickets{"la ultima linea cortada en su fecha",
                          kTicketsDespues + '\n' + kNotaImpreso.left(kNotaImpreso.size() - 7).toUtf8(), "", {6}, 10},
        // Cut before its number: which ticket it names is not known for sure.
        CasoDiarioTickets{"la ultima linea cortada antes de su numero", kTicketsDespues + "\nV\t13\t02\tB0", "", {6, 7}, 10},
        CasoDiarioTickets{"una linea cortada en medio",
                          Anotada(NotaDe(14, 8, QStringLiteral("10:05:00"))) + "\nV\t15\t02\tB01\t9"
                              + Anotada(NotaDe(16, 10, QStringLiteral("10:31:00"))) + Anotada(kNotaImpreso),
                          "", {6}, 10},
        // A short note (written when the ticket's row could not be read) names it.
        CasoDiarioTickets{"una nota corta", kTicketsDespues + Anotada(QStringLiteral("V 13")), "", {6}, 10},
        // Its last lines lost cannot be told from a whole journal: B01-10 and the
        // printed B01-7 are not known to have printed (the one limit).
        CasoDiarioTickets{"las ultimas lineas perdidas",
                          Anotada(NotaDe(14, 8, QStringLiteral("10:05:00"))) + Anotada(NotaDe(15, 9, QStringLiteral("10:20:00"))),
                          "", {6, 7}, 9}),
    prueba::PorNombre);

TEST(DiarioDeTicketsDanado, ElTextoDelArranque)
{
    EXPECT_EQ(MensajeDiarioTicketsDanado(QStringLiteral("dañado: bytes nulos en la línea 3")),
              QStringLiteral("No se pudo leer el registro de tickets impresos TicketsAtendidos.log (dañado: bytes nulos en la"
                             " línea 3): no se sabe qué tickets se imprimieron. Los tickets que quedaron sin imprimir no se"
                             " ofrecerán hasta que se corrija el archivo, y la numeración de la caja solo sigue a las líneas"
                             " que se pudieron leer."));
}

} // namespace
