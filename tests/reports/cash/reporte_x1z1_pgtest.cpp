// The X-1 and Z1 reports with the back office: the printed texts (golden files),
// the annulment checks of the advance payments, the Z1 counter and snapshot of a
// printed Z1, the retries, the closing's step 2, the report for a typed date and
// the plans of their queries on a year of history.
#include <QFile>
#include <algorithm>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/cabecera_z.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_x1z1.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"
#include "support/log_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "sync/resumen_z1.h"

using namespace teskpos;

namespace {

using prueba::PrincipalPrueba;

QString LeerGolden(const QString& nombre)
{
    return prueba::LeerGolden(QStringLiteral("reports/") + nombre).replace(QStringLiteral("{VERSION}"), VersionPrograma());
}

class ReportesX1Z1 : public ::testing::Test {
protected:
    void SetUp() override
    {
        localeAnterior = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru));
        EstablecerRelojReportes([] { return prueba::MomentoPrueba(); });
        prueba::CargarDatosX1Z1(carpeta);
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        prueba::PagosServidor(bd);
        Estado().pnFlagCortaPapelALT = 1;
        salida.Impresora2(QStringLiteral("cola2/"));
        RegistrarReportesCaja();
    }
    void TearDown() override
    {
        QLocale::setDefault(localeAnterior);
        EstablecerRelojReportes({});
    }

    void Servidor(const QString& sql)
    {
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // A destination of printer 2 that cannot be written: a path below a plain file.
    void ColaRota()
    {
        QFile archivo(salida.Ruta(QStringLiteral("archivo")));
        archivo.open(QIODevice::WriteOnly);
        salida.Impresora2(QStringLiteral("archivo/impresora.prn"));
    }
    QStringList Trabajos(const QString& cola = QStringLiteral("cola2")) const { return salida.Trabajos(cola); }
    // The text printer 2 received in the jobs of a folder, as one report (line
    // ends as LF; the first job's start and the last one's end taken off).
    QString Impreso(const QString& cola = QStringLiteral("cola2")) const
    {
        QByteArray bytes;
        for (const QString& t : Trabajos(cola))
            bytes += salida.Leer(cola + QLatin1Char('/') + t);
        if (bytes.isEmpty())
            return QStringLiteral("<no job>");
        const QByteArray& inicio = prueba::kInicioTrabajo;
        const QByteArray fin = QByteArray("\r\n") + prueba::kFinTrabajo;
        EXPECT_TRUE(bytes.startsWith(inicio));
        EXPECT_TRUE(bytes.endsWith(fin));
        bytes = bytes.mid(inicio.size(), bytes.size() - inicio.size() - fin.size());
        return QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }
    QString Marcas(int tipo) const
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperCode > 16 AND cOperTipo = %1").arg(tipo));
    }

    QLocale localeAnterior;
    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    QString base;
    QSqlDatabase bd;
    PrincipalPrueba principal;
};

// The period's rows as the tests count them: the snapshot rows, the Z1 counter
// of printer 2 and its history rows, the closing's step.
QString EstadoZ1(const prueba::CarpetaPrograma& c)
{
    return c.Valor(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM CabeceraZ) || '/' || (SELECT COUNT(*) FROM DetalleZ) || '/' || idz || '/' || Imac || '/' "
        "|| (SELECT COUNT(*) FROM _Tmp WHERE prn = 2) || '/' || iCierreCaja FROM _Tmp1, Configuracion WHERE prn = 2"));
}

// ---------------------------------------------------------------- live reports

TEST_F(ReportesX1Z1, ReporteX1DelTurno)
{
    ASSERT_TRUE(Ventanas().ReporteX1(principal));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_x1_turno.txt")));
    EXPECT_EQ(Trabajos().size(), 2);  // more than 101 lines: two blocks
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_TRUE(principal.llamadas.isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
    // Its marker row and the correlative of printer 2; no Z1 counted, no snapshot.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cOperCode || '/' || cOperTipo || '/' || cTurnoCodi || '/' || cUserDesc FROM Operacion "
                                   "WHERE cOperCode > 16")),
              QStringLiteral("17/10/02/cajero"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("21"));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("1/0/7/500.0/0/0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("02"));
}

TEST_F(ReportesX1Z1, ReporteZ1ConSuNumeroEInstantanea)
{
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_z1.txt")));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_TRUE(principal.llamadas.isEmpty());  // the Z1 leaves the turn open
    EXPECT_EQ(Estado().psTurno, QStringLiteral("02"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
    // The counter, its history row and the closing's next step.
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/3"));
    const QString marca = Valor(QStringLiteral("SELECT cOperID || '|' || dOperFech FROM Operacion WHERE cOperCode = 17 AND cOperTipo = 11"));
    const QString idMarca = marca.section(QLatin1Char('|'), 0, 0);
    const QString fecha = marca.section(QLatin1Char('|'), 1);
    EXPECT_TRUE(QDateTime::fromString(fecha, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << fecha.toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || tvd || '/' || fec FROM _Tmp WHERE prn = 2")),
              QStringLiteral("8/118.0/") + fecha);
    // The snapshot: the period's totals, ranges and code, its opening amounts and
    // its id ranges (from the watermarks to the marker row of this report).
    const QString watermark = Valor(QStringLiteral("SELECT cOperId FROM Configuracion"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Caja || '/' || CantidadTotal || '/' || MontoTotal || '/' || Fecha || '/' || RangoTKBOL "
                                   "|| '/' || RangoTKFAC || '/' || CodigoRep || '/' || cOperIdIni || '/' || cOperIdFin || '/' || "
                                   "cOperIdPIni || '/' || cOperIdPFin || '/' || nImporApertSol || '/' || nImporApertDol || '/' || "
                                   "bFlagSincro FROM CabeceraZ WHERE IdZ = 2")),
              QStringLiteral("001/9.0/118.0/2024-07-08/RANGO BOLETA [ 5  ---  7 ]/RANGO FACTURA [ 3  ---  3 ]/"
                             "Código Rep. Z1: 000008/")
                  + watermark + QLatin1Char('/') + idMarca + QStringLiteral("/5/18/100.0/20.0/0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT GROUP_CONCAT(IdZ || '/' || Caja || '/' || nItem || '/' || CodProd || '/' || DscProd "
                                   "|| '/' || Cantidad, '|') FROM (SELECT * FROM DetalleZ ORDER BY nItem)")),
              QStringLiteral("2/001/1/101/ENTRADA GENERAL ADULTO/5.0|2/001/2/102/FICHA JUEGOS/8.0"));
}

// Every printed Z1 advances the Z1 number, also one that printed on a retry; the
// accumulated total grows by each Z1's period total.
TEST_F(ReportesX1Z1, CadaZ1ImpresoAvanzaElNumero)
{
    ColaRota();
    impresoras.alSeleccionar = [this](int n) {
        if (n == 3)  // the second attempt
            salida.Impresora2(QStringLiteral("cola2/"));
    };
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    EXPECT_EQ(principal.iIntentoReporte, 2);
    EXPECT_TRUE(Impreso().contains(QStringLiteral("\nCódigo Rep. Z1: 000008\nTotal acumulado: *618.00\n")));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/3"));

    salida.Impresora2(QStringLiteral("cola3/"));
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    EXPECT_TRUE(Impreso(QStringLiteral("cola3")).contains(QStringLiteral("\nCódigo Rep. Z1: 000009\nTotal acumulado: *736.00\n")));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("3/4/9/736.0/2/3"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT GROUP_CONCAT(CodigoRep, '|') FROM (SELECT CodigoRep FROM CabeceraZ ORDER BY IdZ)")),
              QStringLiteral("Código Rep. Z1: 000004|Código Rep. Z1: 000008|Código Rep. Z1: 000009"));
}

// The closing's Z1 that fails twice at the printer and prints on its third attempt
// is one report: one marker row, one snapshot, one number, printed once.
TEST_F(ReportesX1Z1, ElCierreTieneUnaInstantaneaPorMuchosIntentosQueHaga)
{
    ColaRota();
    impresoras.alSeleccionar = [this](int n) {
        if (n == 4)  // the print walk of the third attempt
            salida.Impresora2(QStringLiteral("cola2/"));
    };
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    EXPECT_EQ(principal.iIntentoReporte, 3);
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/3"));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(Impreso().count(QStringLiteral("\nCódigo Rep. Z1: 000008\n")), 1);
    // No box between the attempts: only the printing module's reasons.
    const QStringList m = prueba::Dialogos().Mensajes();
    EXPECT_EQ(m.size(), 2) << m.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(m.contains(QString()));
}

// A Z1 whose printing ended but whose end could not be stored (a stop there, here
// a refusing trigger): the resumed closing prints nothing of it again and counts
// nothing again.
TEST_F(ReportesX1Z1, UnZ1ImpresoCuyoFinNoSeGuardoNoSeImprimeDeNuevo)
{
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte BEFORE UPDATE OF iCierreCaja ON Configuracion WHEN NEW.iCierreCaja = 3 "
                                    "BEGIN SELECT RAISE(ABORT, 'corte'); END"));
    Cierre().ReporteZ = [](IVentanaPrincipal&) { return false; };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
    EXPECT_EQ(EjecutarCierre(principal), 2);
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/2"));
    const int impresos = Trabajos().size();
    EXPECT_GT(impresos, 0);

    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), 4);  // the balancing is not there in this test
    EXPECT_EQ(Trabajos().size(), impresos);
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/4"));
}

// A report of more than one block whose printer fails on the second: the retry
// prints the blocks left of the same report, which counts once.
TEST_F(ReportesX1Z1, UnReintentoImprimeLoQueFaltaYCuentaUnaVez)
{
    EstablecerPausaImpresion([this](int segundos) {
        salida.pausas.push_back(segundos);
        if (salida.pausas.size() == 1)
            ColaRota();
    });
    impresoras.alSeleccionar = [this](int n) {
        if (n == 3)  // the retry's print walk: the printer is back
            salida.Impresora2(QStringLiteral("cola2/"));
    };
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    ASSERT_EQ(Trabajos().size(), 3);  // more than 202 lines: three blocks, each printed once
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_z1.txt")));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/3"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("21"));
}

// A print mode that prints nothing: the Z1 says so, and counts with its snapshot
// (the period still reaches the back office).
TEST_F(ReportesX1Z1, SinModoDeImpresionValidoElZ1CuentaYLoDice)
{
    Estado().pnFlagCortaPapelALT = 2;
    principal.iIntentoReporte = 1;
    EXPECT_FALSE(ReporteZ1Cierre(principal));
    EXPECT_EQ(EstadoZ1(carpeta), QStringLiteral("2/2/8/618.0/1/3"));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("No se imprimió el reporte: el modo de impresión de la impresora 2 no es válido.")});
}

// A check of the back office that fails is shown once, in the program's words
// (the server's error and the statement go to the day's log); its payment and the
// ones after it count as not annulled and the report prints.
TEST_F(ReportesX1Z1, UnaConsultaDePagosFallidaSeMuestraUnaVez)
{
    Servidor(QStringLiteral("ALTER TABLE pagos RENAME TO pagos_antes"));
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    const QStringList m = prueba::Dialogos().Mensajes();
    EXPECT_EQ(m, QStringList{QStringLiteral("La base de datos no pudo completar la operación (código 42P01).")});
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("relation \"pagos\" does not exist")))
        << prueba::LogDelDia().toStdString();
    const QString texto = Impreso();
    EXPECT_TRUE(texto.contains(QStringLiteral("Z1 CHECK PADE ANULADOS               05\n"
                                              "=======================================\n"
                                              "TOTAL                         S/. *0.00\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Z1 CHECK PADV ANULADOS               09\n"
                                              "=======================================\n"
                                              "TOTAL                             *0.00\n")));
    // Undiminished by the annulments: the PADE and PADV in soles and dollars.
    EXPECT_TRUE(texto.contains(QStringLiteral("PADE                         0000002   \n"
                                              "                             S/. *50.00\n"
                                              "                             US$ *30.00\n")));
}

// ---------------------------------------------------------------- report for a date

TEST_F(ReportesX1Z1, Z1DeUnDiaDeLaHistoria)
{
    // The day's period: its snapshot with its own opening amounts.
    carpeta.Ejecutar(QStringLiteral("UPDATE CabeceraZ SET cOperIdIni = 0, cOperIdFin = (SELECT MAX(cOperID) FROM Operacion "
                                    "WHERE cOperCode = 4), nImporApertSol = 80, nImporApertDol = 5 WHERE IdZ = 1"));
    const QString antes = Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(cOperID) FROM Operacion")) + EstadoZ1(carpeta);
    prueba::Dialogos().ResponderEntrada(QStringLiteral("05/07/2024"));
    ASSERT_TRUE(Ventanas().ReporteZ1Fecha(principal, nullptr));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_z1_fecha.txt")));
    const auto& entrada = prueba::Dialogos().Registro().front();
    EXPECT_EQ(entrada.tipo, prueba::DialogoRegistrado::Tipo::Entrada);
    EXPECT_EQ(entrada.texto, QStringLiteral("Ingrese una fecha"));
    EXPECT_EQ(entrada.titulo, QStringLiteral("Fecha de Reporte"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    // It writes nothing: no marker row, no counter, no correlative.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(cOperID) FROM Operacion")) + EstadoZ1(carpeta), antes);
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("20"));
    EXPECT_FALSE(principal.bCerrar);
}

TEST_F(ReportesX1Z1, X1DeUnDiaDeLaHistoria)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE CabeceraZ SET cOperIdIni = 0, cOperIdFin = (SELECT MAX(cOperID) FROM Operacion "
                                    "WHERE cOperCode = 4), nImporApertSol = 80, nImporApertDol = 5 WHERE IdZ = 1"));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("5/7/2024"));
    ASSERT_TRUE(ReportesEspeciales1Fecha(principal, QStringLiteral("X")));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_x1_fecha.txt")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// The open period's day typed as 8/7/2024: every block of the whole day (both
// turns), the open period's opening amounts once, before and after its Z1.
TEST_F(ReportesX1Z1, Z1DelDiaAbiertoEsElDelCierre)
{
    prueba::Dialogos().ResponderEntrada(QStringLiteral("8/7/2024"));
    ASSERT_TRUE(ReportesEspeciales1Fecha(principal, QStringLiteral("Z")));
    const QString porFecha = Impreso();

    salida.Impresora2(QStringLiteral("colaz/"));
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    const QString z1 = Impreso(QStringLiteral("colaz"));
    // The same report but for its date line, its footer and its code.
    const auto cuerpo = [](QString t) {
        t = t.section(QStringLiteral(" NS:NS-0001\n"), 1);
        return t.left(t.indexOf(QRegularExpression(QStringLiteral("\n\n ?cajero 18:30 \n"))))
            .replace(QStringLiteral("8/7/2024"), QStringLiteral("08/07/2024"));
    };
    EXPECT_EQ(cuerpo(porFecha), cuerpo(z1));
    EXPECT_TRUE(porFecha.startsWith(LeerGolden(QStringLiteral("reporte_z1.txt")).section(QLatin1Char('\n'), 0, 3)));
    EXPECT_TRUE(porFecha.contains(QStringLiteral("\n\n8/7/2024 18:30 (lun) NS:NS-0001\n")));
    // Its total is the amount of the day's live N/C (8: 4 x 5.00), not of its sales.
    EXPECT_TRUE(porFecha.endsWith(QStringLiteral("\n\ncajero 18:30 \n1\nTotal acumulado: *20.00\nCAJA: 001   TURNO: 02\nVersión ")
                                  + VersionPrograma() + QStringLiteral("\n")))
        << porFecha.toStdString();

    // Once the Z1 has written the day's snapshot: its code, the opening amounts once.
    salida.Impresora2(QStringLiteral("colaf/"));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("08/07/2024"));
    ASSERT_TRUE(ReportesEspeciales1Fecha(principal, QStringLiteral("Z")));
    const QString despues = Impreso(QStringLiteral("colaf"));
    EXPECT_EQ(cuerpo(despues), cuerpo(z1));
    EXPECT_TRUE(despues.contains(QStringLiteral("\nCódigo Rep. Z1: 000008\nTotal acumulado: *20.00\n")));
}

TEST_F(ReportesX1Z1, FechaCanceladaOInvalida)
{
    for (const std::optional<QString>& respuesta : {std::optional<QString>(), std::optional<QString>(QStringLiteral("31/02/2024"))}) {
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderEntrada(respuesta);
        EXPECT_FALSE(ReportesEspeciales1Fecha(principal, QStringLiteral("Z")));
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 2);
        const auto& m = prueba::Dialogos().Registro()[1];
        EXPECT_EQ(m.texto, QStringLiteral("La fecha debe tener el formato dd/mm/yyyy"));
        EXPECT_EQ(m.icono, IconoMensaje::Critico);
    }
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_EQ(principal.iIntentoReporte, 0);
}

// ---------------------------------------------------------------- a year of history

// A desk with a year of closed history (500,000 Operacion rows, 1,400 a day, and
// 60,000 parallel operations of every kind and state with the product lines of
// their O/C and N/C, a Z1 snapshot per day) and a busy open day, 8 July 2024:
// 5,000 rows above the watermark in two turns and 300 parallel operations, some
// liquidating payments of the history; statistics gathered.
class X1Z1ConHistoria : public ReportesX1Z1 {
protected:
    static QString Filas(int cuantas, const QString& codigo, const QString& fecha, const QString& turno, int abierto)
    {
        return QStringLiteral(
                   "INSERT INTO Operacion (cOperCode, cUserDesc, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, "
                   "nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, nMontoSoles, "
                   "nMontoDolares, cEmisor, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto) "
                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ")
               + QString::number(cuantas) + QStringLiteral(") SELECT ") + codigo
               + QStringLiteral(", 'cajero', '01', CASE WHEN x % 2 = 0 THEN 0 ELSE 100 + x % 50 END, 1, 10, 0, 10, ") + fecha
               + QStringLiteral(", CASE WHEN x % 100 < 85 THEN 1 WHEN x % 100 < 93 THEN 2 WHEN x % 100 < 95 THEN 3 "
                                "WHEN x % 100 < 96 THEN 5 ELSE 1 END, '001', ")
               + turno
               + QStringLiteral(", CASE WHEN x % 100 < 10 THEN '01' WHEN x % 100 < 90 THEN '02' WHEN x % 100 < 93 THEN '10' "
                                "WHEN x % 100 < 95 THEN '14' ELSE '' END, 'B01', ")
               + codigo
               + QStringLiteral(", CASE WHEN x % 2 = 0 THEN 20 ELSE 0 END, CASE WHEN x % 97 = 0 THEN 5 ELSE 0 END, "
                                "CASE WHEN x % 33 = 0 THEN 'VIS' ELSE '' END, CASE WHEN x % 211 = 0 THEN 1 ELSE 0 END, "
                                "CASE WHEN x % 422 = 0 THEN x / 2 ELSE 0 END, ")
               + QString::number(abierto) + QStringLiteral(" FROM n");
    }
    static QString Paralelas(int desde, int cuantas, const QString& fecha, int abierto)
    {
        return QStringLiteral(
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                   "nMontoDolares, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cDocTipo, "
                   "cDocSerie, cDocCodigo, cOperFlagAbierto) "
                   "WITH RECURSIVE n(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM n WHERE x < %2) "
                   "SELECT x, 20 + x % 5, %3, '0000' || x, 1 + x % 2, 10 + x % 7, CASE WHEN x % 2 = 1 THEN 3 ELSE 0 END, "
                   "'G' || x, CASE WHEN x % 5 IN (2, 3) THEN '2' WHEN x % 13 = 0 THEN '0' ELSE '1' END, '001', "
                   "CASE WHEN x % 3 = 0 THEN '01' ELSE '02' END, 'cajero', CASE WHEN x % 5 IN (2, 3) THEN x + 150 "
                   "WHEN x % 5 = 4 THEN x - 150 ELSE 0 END, CASE WHEN x % 13 = 0 THEN x + 1 ELSE 0 END, '1' || (x % 5), "
                   "'S' || (x % 5), x, %4 FROM n")
            .arg(desde)
            .arg(desde + cuantas - 1)
            .arg(fecha)
            .arg(abierto);
    }
    void SetUp() override
    {
        ReportesX1Z1::SetUp();
        for (const char* tabla : {"Operacion", "OperacionParalela", "OperacionParalelaProducto", "CabeceraZ"})
            carpeta.Ejecutar(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabla)));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'Operacion'"));  // ids from 1 again
        carpeta.Ejecutar(Filas(500000, QStringLiteral("x / 2 + 1"),
                               QStringLiteral("date('2023-07-01', '+' || (x / 1400) || ' days') || ' ' || "
                                              "printf('%02d:%02d:00', 9 + (x % 700) / 60, x % 60)"),
                               QStringLiteral("'01'"), 0));
        carpeta.Ejecutar(Paralelas(1, 60000, QStringLiteral("date('2023-07-01', '+' || (x / 160) || ' days') || ' 10:00:00'"), 0));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), cOperIdP = 60000"));
        carpeta.Ejecutar(Filas(5000, QStringLiteral("300000 + x / 2"),
                               QStringLiteral("'2024-07-08 ' || printf('%02d:%02d:00', 9 + (x % 600) / 60, x % 60)"),
                               QStringLiteral("CASE WHEN x < 2500 THEN '01' ELSE '02' END"), 1));
        carpeta.Ejecutar(Paralelas(60001, 300, QStringLiteral("'2024-07-08 11:00:00'"), 1));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                                        "nProdPrecUnit, nServicio) SELECT cOperCode, '01', 100 + cOperCode % 50, 1 + cOperCode % 3, 10, 10 "
                                        "FROM OperacionParalela WHERE cOperTipo IN (20, 21)"));
        // A snapshot per day of the history, with its periods.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, "
            "cOperIdPFin, nImporApertSol, nImporApertDol, bFlagSincro) "
            "WITH RECURSIVE n(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM n WHERE d < 356) "
            "SELECT d + 1, '001', 700, 7000, date('2023-07-01', '+' || d || ' days'), 'Código Rep. Z1: ' || printf('%06d', d + 1), "
            "MAX(d * 1400 - 1, 0), d * 1400 + 1399, d * 160, d * 160 + 159, 50 + d % 10, d % 3, 1 FROM n"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) "
                                        "WITH RECURSIVE n(x) AS (SELECT 103 UNION ALL SELECT x + 1 FROM n WHERE x < 149) "
                                        "SELECT '01', x, 'P' || x, 'P' || x, 'C' || x FROM n"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-15', 3.71)"));
        carpeta.Ejecutar(QStringLiteral("ANALYZE"));
    }

    // Every statement that reads the history (the operations, the parallel
    // operations and their lines, the snapshots) must reach its rows through the
    // watermark, the date range or a key: no scan, and no index walked without a
    // bound. (The largest keys are read from the end of their index: one entry.)
    static void EsperarIndices(const QStringList& sentencias)
    {
        static const QRegularExpression historia(QStringLiteral("\\b(Operacion|OperacionParalela|OperacionParalelaProducto|"
                                                                "CabeceraZ)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QStringList extremos{QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion"),
                                          QStringLiteral("SELECT COALESCE(MAX(IdZ), 0) + 1 AS IdZ FROM CabeceraZ"),
                                          QStringLiteral("SELECT COALESCE(MAX(cOperID), 0) AS Fin FROM Operacion"),
                                          QStringLiteral("SELECT COALESCE(MAX(cOperCode), 0) AS Fin FROM OperacionParalela"),
                                          // the last snapshot, for the journal of closings
                                          QStringLiteral("SELECT IdZ, CodigoRep, COALESCE(nAcumuladoZ1, 0)")};
        static const QStringList cotas{QStringLiteral("rowid>?"),        QStringLiteral("cOperCode>?"),
                                       QStringLiteral("rowid=?"),        QStringLiteral("cOperCode=?"),
                                       QStringLiteral("cOperCodeRela=?"), QStringLiteral("dOperFech>? AND dOperFech<?"),
                                       QStringLiteral("Fecha>? AND Fecha<?"), QStringLiteral("cOperIdFin>?")};
        static const QRegularExpression escaneo(QStringLiteral("^SCAN (o|x|d|p|Operacion|OperacionParalela|"
                                                               "OperacionParalelaProducto|CabeceraZ)\\b"));
        int revisadas = 0;
        for (const QString& sql : sentencias) {
            const QString t = sql.trimmed();
            if (!t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || !historia.match(t).hasMatch())
                continue;
            if (std::any_of(extremos.begin(), extremos.end(), [&](const QString& e) { return t.startsWith(e); }))
                continue;
            ++revisadas;
            const QString plan = prueba::PlanConsulta(t);
            for (const QString& paso : plan.split(QStringLiteral(" | "))) {
                // No scan of the history tables (their aliases o, x, d and p); the
                // users' table and the rows of a subquery may be read whole.
                EXPECT_FALSE(escaneo.match(paso).hasMatch()) << t.toStdString() << "\n  " << plan.toStdString();
                if (paso.contains(QStringLiteral(" USING ")) && !paso.contains(QStringLiteral("Producto"))
                    && !paso.contains(QStringLiteral("Usuario")))
                    EXPECT_TRUE(std::any_of(cotas.begin(), cotas.end(), [&](const QString& c) { return paso.contains(c); }))
                        << t.toStdString() << "\n  " << plan.toStdString();
            }
        }
        EXPECT_GT(revisadas, 40);
    }
};

TEST_F(X1Z1ConHistoria, CadaConsultaUsaLaMarcaOLaFecha)
{
    prueba::RegistroConsultas registro;
    ASSERT_TRUE(Ventanas().ReporteX1(principal));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("15/03/2024"));
    ASSERT_TRUE(Ventanas().ReporteZ1Fecha(principal, nullptr));
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZ1Cierre(principal));
    ASSERT_TRUE(LeerResumenZ1());
    EsperarIndices(registro.Sentencias());
    // The report of the history day was printed, with that day's opening amount.
    const QString impreso = Impreso();
    EXPECT_TRUE(impreso.contains(QStringLiteral("\n15/03/2024 18:30 (vie) NS:NS-0001\n")));
    EXPECT_TRUE(impreso.contains(QStringLiteral("\nAPERT.  S/                       *58.00\n"))) << impreso.toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM CabeceraZ")), QStringLiteral("358"));
}

} // namespace
