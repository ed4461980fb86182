// The X and Z reports with the back office: the printed texts (golden files), the
// writes after a real print, the retries, the closing's Z report, the reports for
// a chosen date and the IGV and service block.
#include <algorithm>
#include <limits>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <iostream>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/anticipos_contados.h"
#include "core/conciliacion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/datos_caja_prueba.h"
#include "reports/cash/igv_servicio.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_xz.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/golden_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

using prueba::PrincipalPrueba;

QString LeerGolden(const QString& nombre)
{
    return prueba::LeerGolden(QStringLiteral("reports/") + nombre)
        .replace(QStringLiteral("{VERSION}"), VersionPrograma());
}

class ReportesCaja : public ::testing::Test {
protected:
    void SetUp() override
    {
        localeAnterior = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru));
        EstablecerRelojReportes([] { return prueba::MomentoPrueba(); });
        prueba::CargarDatosCaja(carpeta);
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        // The desk numbers its facturas in F01 and its boletas in B01 (its counters).
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode)"
                                        " VALUES ('01', 'F01', 4, 11), ('02', 'B01', 7, 14)"));
        // Documents as the previous version wrote them (no period, turn or moment):
        // issue dates are days, as the back office keeps them; the last Z was
        // printed after midnight, on the 8th. The desk's advance documents are those
        // of its code (cCodCaja).
        Servidor(QStringLiteral(
            "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, FechaAnulacion, cCodCaja) VALUES "
            "(1, '02', 'B01', '8', 9.00, '2024-07-08', NULL, '%1'), "     // in the period
            "(2, '01', 'F01', '4', 4.50, '2024-07-08', NULL, '%1'), "     // in the period
            "(3, '02', 'B01', '9', 100.00, '2024-07-08', '2024-07-08', '%1'), "  // voided
            "(4, '02', 'B02', '1', 50.00, '2024-07-08', NULL, '002'), "   // another desk's series
            "(9, '02', 'B01', '1', 60.00, '2024-07-08', NULL, '002'), "   // another desk sharing the series
            "(5, '02', 'B01', '2', 70.00, '2024-07-06', NULL, '%1'), "    // before the last Z
            "(6, '01', 'F01', '1', 3.00, '2024-07-05', NULL, '%1')").arg(Estado().psCaja));    // the history day
        salida.Impresora1(QStringLiteral("cola/"));
        RegistrarReportesCaja();
        // The desk's file was upgraded from the version before the Zs marked the
        // documents they counted: the upgrade's note.
        ASSERT_TRUE(AnotarAnticiposAnteriores(CnnLocal()));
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
    // A destination of printer 1 that cannot be written: a path below a plain file.
    void ColaRota()
    {
        QFile archivo(salida.Ruta(QStringLiteral("archivo")));
        archivo.open(QIODevice::WriteOnly);
        salida.Impresora1(QStringLiteral("archivo/impresora.prn"));
    }
    QStringList Trabajos() const { return salida.Trabajos(QStringLiteral("cola")); }
    // The text of a one-block report as printed (line ends as LF).
    QString Impreso(int indice = 0) const
    {
        const QStringList trabajos = Trabajos();
        if (indice >= trabajos.size())
            return QStringLiteral("<no job>");
        QByteArray bytes = salida.Leer(QStringLiteral("cola/") + trabajos[indice]);
        const QByteArray& inicio = prueba::kInicioTrabajo;
        const QByteArray fin = QByteArray("\r\n") + prueba::kFinTrabajo;  // the last line end, then the job's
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

// ---------------------------------------------------------------- live reports

TEST_F(ReportesCaja, ReporteXDelTurno)
{
    ASSERT_TRUE(Ventanas().ReporteX(principal));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_x_turno.txt")));
    EXPECT_EQ(Trabajos().size(), 1);
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_TRUE(principal.llamadas.isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
    // Its marker row; the turn stays; no Z is counted; the correlative moved on.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cOperCode || '/' || cTurnoCodi || '/' || cUserDesc || '/' || cOperFlagAbierto "
                                   "FROM Operacion WHERE cOperCode > 16")),
              QStringLiteral("17/02/cajero/1"));
    EXPECT_EQ(Marcas(10), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("02"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("41/7"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp")), QStringLiteral("1"));
}

// An X on a desk its file holds closed (closed under a program that still holds
// its turn: before the X, or while the X is composed) counts nothing, keeps and
// prints nothing, says the desk is closed, and never opens the desk again.
TEST_F(ReportesCaja, UnXNoAbreUnaCajaCerrada)
{
    for (const bool bDuranteElX : {false, true}) {
        SCOPED_TRACE(bDuranteElX ? "closed while the X is composed" : "closed before the X");
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = '02'"));
        const QString marcas = Marcas(10);
        const QString correlativo = Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1"));
        prueba::Dialogos().Limpiar();
        if (bDuranteElX) {
            // The rate of the day is missing: its message shows while the figures
            // are read, and the desk is closed meanwhile.
            carpeta.Ejecutar(QStringLiteral("DELETE FROM Tipo_Cambio"));
            prueba::Dialogos().AlMostrar([this](const prueba::DialogoRegistrado&) {
                carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = ''"));
            });
        } else {
            carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = ''"));
        }
        EXPECT_FALSE(Ventanas().ReporteX(principal));
        prueba::Dialogos().AlMostrar({});
        EXPECT_EQ(Estado().psTurno, QStringLiteral("02"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QString());
        EXPECT_EQ(prueba::Dialogos().Mensajes().filter(kMensajeCajaCerrada).size(), 1)
            << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prueba::Dialogos().Mensajes().value(prueba::Dialogos().Mensajes().size() - 1), kMensajeCajaCerrada);
        EXPECT_TRUE(Trabajos().isEmpty());
        EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), correlativo);
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));
        // Its marker row only when the desk was open as the X began.
        EXPECT_EQ(Marcas(10).toInt(), marcas.toInt() + (bDuranteElX ? 1 : 0));
        EXPECT_FALSE(principal.bCerrar);
    }
}

TEST_F(ReportesCaja, ReporteZConSuNumeroContadorEHistoria)
{
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZCierre(principal));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_z.txt")));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(principal.llamadas, QStringList{QStringLiteral("ProcesoCaja(0)")});
    EXPECT_EQ(principal.iIntentoReporte, 1);
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(cCodiTurno, 'null') FROM Configuracion")), QString());
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || Imac FROM _Tmp1 WHERE prn = 1")), QStringLiteral("42/1073.5"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp")), QStringLiteral("2"));
    // The printed Z with the back office's date, which the marker row carries too.
    const QString fecha = Valor(QStringLiteral("SELECT dOperFech FROM Operacion WHERE cOperCode = 17 AND cOperTipo = 11"));
    EXPECT_TRUE(QDateTime::fromString(fecha, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << fecha.toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || tvd || '/' || fec || '/' || prn FROM _Tmp WHERE idz = 42")),
              QStringLiteral("42/73.5/") + fecha + QStringLiteral("/1"));
}

TEST_F(ReportesCaja, PeriodoVacio)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), cOperIdP = 0"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Tipo_Cambio"));
    ASSERT_TRUE(ReporteX(principal));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_x_vacio.txt")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio")});
}

// A printer that fails on every attempt: the same report (one marker row, one
// correlative) is tried four times from the menu; each failure is said by the
// printing module, and by nothing more (no box without text); the last one gives up.
TEST_F(ReportesCaja, DesdeElMenuCuatroIntentosDeUnMismoReporte)
{
    ColaRota();
    EXPECT_FALSE(Ventanas().ReporteX(principal));
    EXPECT_EQ(Marcas(10), QStringLiteral("1"));
    EXPECT_EQ(impresoras.selecciones, 5);
    EXPECT_EQ(principal.iIntentoReporte, 0);
    EXPECT_FALSE(principal.bCerrar);
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 5) << m.join(QLatin1Char('|')).toStdString();
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(m[i].trimmed().isEmpty()) << i;
    EXPECT_EQ(m[4], QStringLiteral("No fue posible imprimir reporteX"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("7"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));
}

// The closing's Z with a printer that fails three times: the Z is counted once
// (it was counted as it was kept for printing: the turn closed, its number taken),
// the report gives up, and the closing goes on to its end.
TEST_F(ReportesCaja, ConLaImpresoraRotaElCierreCuentaElZYSigue)
{
    ColaRota();
    int cuadres = 0;
    Cierre().CuadreCaja = [&](IVentanaPrincipal&) {
        ++cuadres;
        return false;
    };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 3"));
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(cuadres, 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(QStringLiteral("No fue posible imprimir reporteZ")));
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), QStringLiteral("Se han cerrado todas las operaciones."));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(cCodiTurno, '') FROM Configuracion")), QString());
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || Imac FROM _Tmp1 WHERE prn = 1")), QStringLiteral("42/1073.5"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp")), QStringLiteral("2"));
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));
}

TEST_F(ReportesCaja, UnZQueImprimeAlSegundoIntentoCuentaUnaVez)
{
    ColaRota();
    // The third printer selection is the print walk of the second attempt.
    impresoras.alSeleccionar = [this](int n) {
        if (n == 3)
            salida.Impresora1(QStringLiteral("cola/"));
    };
    principal.iIntentoReporte = 1;
    EXPECT_TRUE(ReporteZCierre(principal));
    EXPECT_EQ(principal.iIntentoReporte, 2);
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(Trabajos().size(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz FROM _Tmp1 WHERE prn = 1")), QStringLiteral("42"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM _Tmp WHERE idz = 42")), QStringLiteral("1"));
    // The text printed is the report that was counted, whole.
    EXPECT_TRUE(Impreso().contains(QStringLiteral("Código Rep. Z: 000042\nTotal acumulado: *1,073.50\n")));
}

// A print mode that prints nothing: the report says so; it went through its
// printing step, so it counts and the main window learns it.
TEST_F(ReportesCaja, SinModoDeImpresionValidoNoImprimeYCuenta)
{
    Estado().pnFlagCortaPapel = 2;
    principal.iIntentoReporte = 1;
    EXPECT_FALSE(ReporteZCierre(principal));
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || COALESCE(cCodiTurno, '') FROM _Tmp1, Configuracion WHERE prn = 1")),
              QStringLiteral("42/"));
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("No se imprimió el reporte: el modo de impresión de la impresora 1 no es válido.")});
}

TEST_F(ReportesCaja, UnReporteDemasiadoLargoSeRinde)
{
    // 2200 products sold: more lines than the buffer holds, on every attempt.
    QSqlQuery q(Estado().pcnnLocal.Bd());
    Estado().pcnnLocal.BeginTrans();
    for (int i = 0; i < 2200; ++i) {
        q.exec(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta) VALUES ('01', %1, 'P')").arg(1000 + i));
        q.exec(QStringLiteral("INSERT INTO Operacion (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, "
                              "cTurnoCodi, cDocTipo) VALUES (20, '01', %1, 1, 1, 1, '02', '02')")
                   .arg(1000 + i));
    }
    Estado().pcnnLocal.CommitTrans();
    EXPECT_FALSE(ReporteX(principal));
    EXPECT_TRUE(Trabajos().isEmpty());
    const QStringList m = prueba::Dialogos().Mensajes();
    EXPECT_EQ(m.count(QStringLiteral("Subíndice fuera del intervalo")), 3);
    EXPECT_EQ(m.last(), QStringLiteral("No fue posible imprimir reporteX"));
}

// ---------------------------------------------------------------- long reports, stops

class ReporteLargo : public ReportesCaja {
protected:
    // `productos` more products sold in the open period (turn 02): a report of two
    // blocks or more.
    void VentasLargas(int productos)
    {
        QSqlQuery q(Estado().pcnnLocal.Bd());
        Estado().pcnnLocal.BeginTrans();
        for (int i = 0; i < productos; ++i) {
            q.exec(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta) VALUES ('01', %1, 'P%1')").arg(1000 + i));
            q.exec(QStringLiteral("INSERT INTO Operacion (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, "
                                  "cTurnoCodi, cDocTipo, dOperFech) VALUES (20, '01', %1, 1, 1, 1, '02', '02', '2024-07-08 17:00:00')")
                       .arg(1000 + i));
        }
        Estado().pcnnLocal.CommitTrans();
    }
    // The bytes printer 1 received, jobs in order.
    QByteArray Recibido() const
    {
        QByteArray todo;
        for (const QString& t : Trabajos())
            todo += salida.Leer(QStringLiteral("cola/") + t);
        return todo;
    }
    QString Contadores() const
    {
        return Valor(QStringLiteral("SELECT idz || '/' || Imac || '/' || (SELECT COUNT(*) FROM _Tmp) || '/' || iCierreCaja || '/' "
                                    "|| COALESCE(cCodiTurno, '') FROM _Tmp1, Configuracion WHERE prn = 1"));
    }
};

// The printer fails on the second block of an X report: the retry prints the blocks
// left of the same report; the printer gets every block once, with one marker row
// and one correlative. The printer's reason is said once, no box follows it.
TEST_F(ReporteLargo, UnReintentoImprimeLoQueFaltaDelMismoReporte)
{
    VentasLargas(110);
    EstablecerPausaImpresion([this](int segundos) {
        salida.pausas.push_back(segundos);
        if (salida.pausas.size() == 1)
            ColaRota();
    });
    impresoras.alSeleccionar = [this](int n) {
        if (n == 3)  // the retry's print walk: the printer is back
            salida.Impresora1(QStringLiteral("cola/"));
    };
    ASSERT_TRUE(Ventanas().ReporteX(principal));
    EXPECT_EQ(principal.iIntentoReporte, 1);
    EXPECT_EQ(Marcas(10), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("7"));
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(m[0].isEmpty());
    ASSERT_EQ(Trabajos().size(), 2);
    const QByteArray recibido = Recibido();
    EXPECT_EQ(recibido.count("X  CHECK                             01"), 1);
    EXPECT_EQ(recibido.count("Correlativo: 000007"), 1);
    EXPECT_EQ(recibido.count("P1005 "), 1);
    EXPECT_TRUE(recibido.startsWith(prueba::kInicioTrabajo));
    EXPECT_TRUE(recibido.endsWith(prueba::kFinTrabajo));
    // The dated copy is the report once, as the printer got it.
    const QString copia = carpeta.Temp(QStringLiteral("RptXOZ_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                                       + QStringLiteral(".prn"));
    EXPECT_EQ(prueba::LeerArchivo(copia), recibido);
    EXPECT_TRUE(principal.bCerrar);
}

// An X report stopped between its blocks (here the wait after its first block
// never returns) is kept: the next "Reporte X" first prints what is left of it,
// under its correlative, then the report asked for, under the next one.
TEST_F(ReporteLargo, UnXDetenidoSeTerminaAntesDelSiguiente)
{
    VentasLargas(110);
    struct Corte {};
    EstablecerPausaImpresion([this](int segundos) {
        salida.pausas.push_back(segundos);
        if (salida.pausas.size() == 1)
            throw Corte{};
    });
    EXPECT_THROW(Ventanas().ReporteX(principal), Corte);
    ASSERT_EQ(Trabajos().size(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cClave || '/' || nEnviados FROM ReporteEnImpresion")), QStringLiteral("X/1"));

    EstablecerPausaImpresion([this](int segundos) { salida.pausas.push_back(segundos); });
    principal.iIntentoReporte = 0;
    ASSERT_TRUE(Ventanas().ReporteX(principal));
    ASSERT_EQ(Trabajos().size(), 4);  // the stopped one's second block, then the new one's two
    const QByteArray recibido = Recibido();
    EXPECT_EQ(recibido.count("X  CHECK                             01"), 2);
    EXPECT_EQ(recibido.count("Correlativo: 000007"), 1);
    EXPECT_EQ(recibido.count("Correlativo: 000008"), 1);
    EXPECT_LT(recibido.indexOf("Correlativo: 000007"), recibido.indexOf("Correlativo: 000008"));
    EXPECT_EQ(Marcas(10), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));
}

// The closing's Z counts (number, total, history row, the closed turn) as it is
// kept for printing, before its first block goes out: during the waits between
// its blocks it is counted already, and the closing's next step is stored once
// its printing ended.
TEST_F(ReporteLargo, ElZCuentaAntesDeSuPrimerBloque)
{
    VentasLargas(110);
    QStringList durante;
    EstablecerPausaImpresion([&](int) { durante << Contadores(); });
    Cierre().CuadreCaja = [](IVentanaPrincipal&) { return false; };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 3"));

    EXPECT_EQ(EjecutarCierre(principal), 6);
    ASSERT_EQ(Trabajos().size(), 2);
    EXPECT_EQ(durante, (QStringList{QStringLiteral("42/1183.5/2/3/"), QStringLiteral("42/1183.5/2/3/")}));
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    EXPECT_EQ(principal.llamadas.first(), QStringLiteral("ProcesoCaja(0)"));
}

// A Z whose printing ended but whose end could not be stored (a stop there, here
// a refusing trigger): the next "Reporte Z" prints nothing of it again, counts
// nothing again, and goes on.
TEST_F(ReporteLargo, UnZImpresoCuyoFinNoSeGuardoNoSeImprimeDeNuevo)
{
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte BEFORE UPDATE OF iCierreCaja ON Configuracion WHEN NEW.iCierreCaja = 4 "
                                    "BEGIN SELECT RAISE(ABORT, 'corte'); END"));
    Cierre().CuadreCaja = [](IVentanaPrincipal&) { return false; };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 3"));

    EXPECT_EQ(EjecutarCierre(principal), 3);
    EXPECT_EQ(Contadores(), QStringLiteral("42/1073.5/2/3/"));
    EXPECT_EQ(Trabajos().size(), 1);

    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(Trabajos().size(), 1);
    EXPECT_EQ(Marcas(11), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT GROUP_CONCAT(idz) FROM _Tmp")), QStringLiteral("41,42"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || Imac FROM _Tmp1 WHERE prn = 1")), QStringLiteral("42/1073.5"));
}

// ---------------------------------------------------------------- reports for a date

TEST_F(ReportesCaja, ZDeUnDiaDeLaHistoria)
{
    const QString antes = Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(cOperID) FROM Operacion"));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("5/7/2024"));
    ASSERT_TRUE(Ventanas().ReporteZFecha(principal, nullptr));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_z_fecha.txt")));
    const auto& entrada = prueba::Dialogos().Registro().front();
    EXPECT_EQ(entrada.tipo, prueba::DialogoRegistrado::Tipo::Entrada);
    EXPECT_EQ(entrada.texto, QStringLiteral("Ingrese una fecha"));
    EXPECT_EQ(entrada.titulo, QStringLiteral("Fecha de Reporte"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    // It writes nothing.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(cOperID) FROM Operacion")), antes);
    EXPECT_EQ(Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 1")), QStringLiteral("41/6"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("02"));
    EXPECT_FALSE(principal.bCerrar);
}

TEST_F(ReportesCaja, XDeUnDiaDeLaHistoria)
{
    prueba::Dialogos().ResponderEntrada(QStringLiteral("05/07/2024"));
    ASSERT_TRUE(ReportesEspecialesFecha(principal, QStringLiteral("X"), false));
    EXPECT_EQ(Impreso(), LeerGolden(QStringLiteral("reporte_x_fecha.txt")));
}

TEST_F(ReportesCaja, ZDeUnDiaSinCabeceraZ)
{
    // The open period's day: both turns, no Z1 snapshot yet, the turn-change X marker.
    prueba::Dialogos().ResponderEntrada(QStringLiteral("8/7/2024"));
    ASSERT_TRUE(ReportesEspecialesFecha(principal, QStringLiteral("Z"), false));
    const QString texto = Impreso();
    EXPECT_TRUE(texto.contains(QStringLiteral("\n\n8/7/2024 18:30 (lun) NS:NS-0001\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("                                 *73.50\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(" cajero 18:30 \n1\nTotal acumulado: *73.50\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Correlativo: 16\n"))) << texto.toStdString();
}

TEST_F(ReportesCaja, FechaCanceladaOInvalida)
{
    for (const std::optional<QString>& respuesta : {std::optional<QString>(), std::optional<QString>(QStringLiteral("32/07/2024"))}) {
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderEntrada(respuesta);
        EXPECT_FALSE(ReportesEspecialesFecha(principal, QStringLiteral("Z"), false));
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 2);
        const auto& m = prueba::Dialogos().Registro()[1];
        EXPECT_EQ(m.texto, QStringLiteral("La fecha debe tener el formato dd/mm/yyyy"));
        EXPECT_EQ(m.icono, IconoMensaje::Critico);
    }
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_EQ(principal.iIntentoReporte, 0);
}

TEST_F(ReportesCaja, PorFechaUnaImpresionFallidaPreguntaOtraVez)
{
    ColaRota();
    principal.iIntentoReporte = 2;
    prueba::Dialogos().ResponderEntrada(QStringLiteral("5/7/2024"));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("5/7/2024"));
    EXPECT_FALSE(ReportesEspecialesFecha(principal, QStringLiteral("Z"), false));
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), QStringLiteral("No fue posible imprimir reporteZ"));
    EXPECT_EQ(principal.iIntentoReporte, 0);
}

// ---------------------------------------------------------------- IGV and service block

class BloqueIGV : public ReportesCaja {
protected:
    void SetUp() override
    {
        ReportesCaja::SetUp();
        // Only the worked example in the period: one boleta line of 2 x 64.00 with
        // service 10, no back-office document in scope.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cOperCode >= 10"));
        prueba::Linea(carpeta, 10, 101, 2, 64, 0, 10, QStringLiteral("2024-07-08 09:00:00"), 1, QStringLiteral("02"),
                      QStringLiteral("02"), QStringLiteral("B01"), 5);
        Servidor(QStringLiteral("DELETE FROM venta01 WHERE cCodVta IN (1, 2)"));
    }
    QStringList Lineas(const BufferReporte& b) const
    {
        QStringList l = b.Bloques()[0].split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    static QString Total(const QString& monto)
    {
        return QStringLiteral(" TOTAL    ") + QString(28 - monto.size(), QLatin1Char(' ')) + QStringLiteral("*") + monto;
    }
};

TEST_F(BloqueIGV, EjemploDeDosEntradas)
{
    BufferReporte b;
    b.AgregarLineaBloque(QStringLiteral("antes"));
    ReportesConsolidado(b, false, 1);
    const QStringList l = Lineas(b);
    ASSERT_EQ(l.size(), 18);
    EXPECT_EQ(l[0], QStringLiteral("antes"));
    EXPECT_EQ(l[4], Total(QStringLiteral("0.00")));
    EXPECT_EQ(l[8], Total(QStringLiteral("18.00")));
    EXPECT_EQ(l[8].size(), 39);
    EXPECT_EQ(l[12], Total(QStringLiteral("18.00")));
    EXPECT_EQ(l[14], QStringLiteral("     SERVICIOS ( 10 % )       "));
    EXPECT_EQ(l[16], Total(QStringLiteral("10.00")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

TEST_F(BloqueIGV, ConServicioParaleloVeintidosLineas)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cTurnoCodi, cOperCodeAnul) VALUES "
                                    "(1, 20, '02', 0), (2, 20, '02', 3), (3, 20, '01', 0)"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
                                    "nDscto, nServicio) VALUES (1, 101, 1, 128, 0, 10), (2, 101, 1, 640, 0, 10), "
                                    "(3, 101, 1, 1280, 0, 10)"));
    BufferReporte b;
    ReportesConsolidado(b, true, 2);
    const QStringList l = Lineas(b);
    ASSERT_EQ(l.size(), 22);
    EXPECT_EQ(l[18], QStringLiteral("     SERV PARALELO( 10 % )       "));
    // The live O/C of the turn: 128.00 holds a service of 10.00; the voided one and
    // the other turn's do not count.
    EXPECT_EQ(l[20], Total(QStringLiteral("10.00")));
}

// The documents this version wrote count by the period each carries, not by its
// issue day: one of the period the Z of the 8th closed, issued that day, does not;
// one of the open period whose issue date was typed as the 7th does.
TEST_F(BloqueIGV, ElIGVDelServidorEsDelPeriodoYNoAnulado)
{
    const qint64 periodo = Valor(QStringLiteral("SELECT cOperId FROM Configuracion")).toLongLong();
    Servidor(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, cCodCaja) VALUES "
                            "(7, '02', 'B01', '10', 2.25, '2024-07-08', '%1'), (8, '01', 'F01', '5', 1.10, '2024-07-08', '%1')")
                 .arg(Estado().psCaja));
    Servidor(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, cCodCaja,"
                            " cOperIdPeriodo, cTurnoCodi, dOperFech) VALUES "
                            "(10, '02', 'B01', '12', 30.00, '2024-07-08', '%1', %2, '02', '2024-07-08 00:20:00'),"
                            " (11, '02', 'B01', '13', 0.75, '2024-07-07', '%1', %3, '01', '2024-07-08 10:00:00')")
                 .arg(Estado().psCaja)
                 .arg(periodo - 1)
                 .arg(periodo));
    BufferReporte b;
    ReportesConsolidado(b, false, 1);
    const QStringList l = Lineas(b);
    ASSERT_EQ(l.size(), 17);
    EXPECT_EQ(l[3], Total(QStringLiteral("1.10")));
    EXPECT_EQ(l[7], Total(QStringLiteral("21.00")));
    EXPECT_EQ(l[11], Total(QStringLiteral("22.10")));
    // Before any Z every live document the previous version wrote counts; those of
    // this version still by their period.
    Servidor(QStringLiteral("UPDATE venta01 SET cOperIdPeriodo = NULL, cTurnoCodi = NULL, nIdZ = NULL WHERE dOperFech IS NULL"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp"));
    ASSERT_TRUE(AnotarAnticiposAnteriores(CnnLocal()));
    BufferReporte todo;
    ReportesConsolidado(todo, false, 1);
    EXPECT_EQ(Lineas(todo)[7], Total(QStringLiteral("91.00")));
}

// The desk's advance documents are those of its code in any series (its own, the
// F01 every desk of the previous version numbered its facturas in, another), and
// no other desk's of the same series.
TEST_F(BloqueIGV, CuentaLosDocumentosDeLaCajaEnCualquierSerie)
{
    Servidor(QStringLiteral("DELETE FROM venta01"));
    Servidor(QStringLiteral(
        "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, FechaAnulacion, cCodCaja) VALUES "
        "(1, '01', '001', '7', 1.10, '2024-07-08', NULL, '%1'),"
        " (2, '02', '001', '8', 2.25, '2024-07-08', NULL, '%1'),"
        " (3, '02', '001', '9', 40.00, '2024-07-08', NULL, '099'),"
        " (4, '01', 'F01', '9', 50.00, '2024-07-08', NULL, '%1'),"
        " (5, '02', 'B99', '9', 60.00, '2024-07-08', NULL, '%1'),"
        " (6, '01', 'F01', '10', 30.00, '2024-07-08', NULL, '002')")
                 .arg(Estado().psCaja));
    BufferReporte b;
    ReportesConsolidado(b, false, 1);
    const QStringList l = Lineas(b);
    ASSERT_EQ(l.size(), 17);
    EXPECT_EQ(l[3], Total(QStringLiteral("51.10")));
    EXPECT_EQ(l[7], Total(QStringLiteral("80.25")));
    EXPECT_EQ(l[11], Total(QStringLiteral("131.35")));
}

// The documents the previous version wrote (no period) join the open period by
// day, as the upgrade noted it: from the day after the last Z, or from the
// period's first sale when that is later. A Z printed after midnight or in the
// morning (closing the day before) leaves its own day's documents to the new
// period; one printed from noon on keeps its day's documents to itself, also when
// the upgrade comes on that day. Those before go to the periods closed already,
// for good: a desk put back from a copy older than its last Z does not count them
// again.
TEST_F(BloqueIGV, LosDocumentosDeLaVersionAnteriorSeTomanPorDia)
{
    Servidor(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, cCodCaja) VALUES "
                            "(7, '02', 'B01', '10', 2.25, '2024-07-08', '%1'), (8, '02', 'B01', '11', 1.00, '2024-07-07', '%1')")
                 .arg(Estado().psCaja));
    struct Caso {
        const char* nombre;
        const char* ultimoZ;   // empty: no Z printed yet
        bool conVenta;         // the period has its sale of the 8th
        const char* boleta;    // the TOTAL under IGV BOLETA
    };
    const Caso casos[] = {
        {"Z despues de medianoche", "2024-07-08 00:40:00", true, "20.25"},
        {"Z por la manana", "2024-07-08 08:15:00", true, "20.25"},
        {"Z por la noche", "2024-07-07 21:00:00", true, "20.25"},
        {"Z por la noche del mismo dia, con la venta antes", "2024-07-08 21:00:00", true, "18.00"},
        {"Z por la noche del mismo dia, sin ventas", "2024-07-08 21:00:00", false, "18.00"},
        {"periodo sin ventas tras un Z de madrugada", "2024-07-08 00:40:00", false, "20.25"},
        {"sin Z", "", true, "91.25"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Servidor(QStringLiteral("UPDATE venta01 SET cOperIdPeriodo = NULL, cTurnoCodi = NULL, nIdZ = NULL"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp"));
        if (*c.ultimoZ)
            carpeta.Ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (41, 250, '%1', 1)")
                                 .arg(QString::fromLatin1(c.ultimoZ)));
        carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = %1 WHERE cOperCode = 10").arg(c.conVenta ? 1 : 20));
        // The upgrade to the mark, on the file as it stood.
        ASSERT_TRUE(AnotarAnticiposAnteriores(CnnLocal()));
        BufferReporte b;
        ReportesConsolidado(b, false, 1);
        const QStringList l = Lineas(b);
        ASSERT_EQ(l.size(), 17);
        EXPECT_EQ(l[7], Total(QString::fromLatin1(c.boleta)));
        if (!*c.ultimoZ)
            continue;
        // Taken in by the period; then the copy put back, without its Z.
        carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp"));
        BufferReporte copia;
        ReportesConsolidado(copia, false, 1);
        EXPECT_EQ(Lineas(copia)[7], Total(QString::fromLatin1(c.boleta)));
    }
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// A day's block counts the desk's documents recorded that day on its clock
// (dOperFech), whatever their issue date, and of the turn for a turn's report;
// those the previous version wrote (no moment, no turn) by their issue day, in the
// whole day's report only.
TEST_F(BloqueIGV, PorFechaLosDocumentosRegistradosEseDia)
{
    Servidor(QStringLiteral(
        "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, fechaemision, FechaAnulacion, cCodCaja,"
        " cOperIdPeriodo, cTurnoCodi, dOperFech) VALUES "
        "(20, '02', '001', '20', 1.00, '2024-07-06', NULL, '%1', 1, '01', '2024-07-05 10:00:00'),"
        " (21, '02', '001', '21', 2.00, '2024-07-05', NULL, '%1', 1, '02', '2024-07-06 09:00:00'),"
        " (22, '01', '001', '22', 4.00, '2024-07-05', NULL, '%1', 1, '02', '2024-07-05 23:59:59'),"
        " (23, '02', '001', '23', 8.00, '2024-07-05', '2024-07-05', '%1', 1, '02', '2024-07-05 12:00:00'),"
        " (24, '01', '001', '24', 16.00, '2024-07-05', NULL, '002', 1, '02', '2024-07-05 12:00:00')")
                 .arg(Estado().psCaja));
    struct Caso {
        const char* turno; // empty: the whole day
        const char* factura;
        const char* boleta;
    };
    // The day's local boleta (turn 01, 20.00, no service) holds 3.05; the
    // previous version's factura of the 5th 3.00.
    for (const Caso& c : {Caso{"", "7.00", "4.05"}, Caso{"02", "4.00", "0.00"}, Caso{"01", "0.00", "4.05"}}) {
        SCOPED_TRACE(c.turno);
        prueba::TurnoAbierto(QString::fromLatin1(c.turno));
        BufferReporte b;
        ReportesConsolidadoFecha(b, QDate(2024, 7, 5), *c.turno != 0, 1);
        const QStringList l = Lineas(b);
        ASSERT_EQ(l.size(), 17);
        EXPECT_EQ(l[3], Total(QString::fromLatin1(c.factura)));
        EXPECT_EQ(l[7], Total(QString::fromLatin1(c.boleta)));
        EXPECT_EQ(l[15], Total(QStringLiteral("0.00")));
    }
}

// Without the back office the open period's block (the closing's Z) counts the
// desk's own rows and says nothing; a day's block needs the back office, and
// says why it stops.
TEST_F(BloqueIGV, SinServidorElPeriodoCuentaLasFilasDeLaCaja)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    BufferReporte b;
    ReportesConsolidado(b, false, 2);
    const QStringList l = Lineas(b);
    ASSERT_EQ(l.size(), 22);
    EXPECT_EQ(l[3], Total(QStringLiteral("0.00")));
    EXPECT_EQ(l[7], Total(QStringLiteral("18.00")));
    EXPECT_EQ(l[11], Total(QStringLiteral("18.00")));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();

    BufferReporte dia;
    ReportesConsolidadoFecha(dia, QDate(2024, 7, 8), false, 2);
    EXPECT_EQ(dia.LineasBloque(), 0);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")));
}

// ---------------------------------------------------------------- a year of history

// A desk with a year of closed history (500,000 Operacion rows, 1,400 a day from
// 1 July 2023 to 7 July 2024, every kind of row) and a busy open day, 8 July 2024:
// 5,000 rows above the watermark in two turns; statistics gathered.
class ReportesConHistoria : public ReportesCaja {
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
    void SetUp() override
    {
        ReportesCaja::SetUp();
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(Filas(500000, QStringLiteral("x / 2 + 1"),
                               QStringLiteral("date('2023-07-01', '+' || (x / 1400) || ' days') || ' ' || "
                                              "printf('%02d:%02d:00', 9 + (x % 700) / 60, x % 60)"),
                               QStringLiteral("'01'"), 0));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), cOperIdP = 0"));
        carpeta.Ejecutar(Filas(5000, QStringLiteral("300000 + x / 2"),
                               QStringLiteral("'2024-07-08 ' || printf('%02d:%02d:00', 9 + (x % 600) / 60, x % 60)"),
                               QStringLiteral("CASE WHEN x < 2500 THEN '01' ELSE '02' END"), 1));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) "
                                        "WITH RECURSIVE n(x) AS (SELECT 103 UNION ALL SELECT x + 1 FROM n WHERE x < 149) "
                                        "SELECT '01', x, 'P' || x, 'P' || x, 'C' || x FROM n"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-15', 3.71)"));
        carpeta.Ejecutar(QStringLiteral("ANALYZE"));
    }

    // Every statement that reads the history (Operacion, OperacionParalela,
    // CabeceraZ) must reach its rows through the watermark or the date range:
    // no scan, and no index walked without a bound. (The largest operation code
    // of the marker row is read from the end of its index: one entry.)
    static void EsperarIndices(const QStringList& sentencias)
    {
        static const QRegularExpression historia(QStringLiteral("\\b(Operacion|OperacionParalela|CabeceraZ)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        int revisadas = 0;
        for (const QString& sql : sentencias) {
            const QString t = sql.trimmed();
            if (!t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || !historia.match(t).hasMatch()
                || t.startsWith(QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion")))
                continue;
            ++revisadas;
            const QString plan = prueba::PlanConsulta(t);
            for (const QString& paso : plan.split(QStringLiteral(" | "))) {
                EXPECT_FALSE(paso.startsWith(QStringLiteral("SCAN "))) << t.toStdString() << "\n  " << plan.toStdString();
                if (paso.contains(QStringLiteral(" USING ")) && !paso.contains(QStringLiteral("Producto")))
                    EXPECT_TRUE(paso.contains(QStringLiteral("rowid>?")) || paso.contains(QStringLiteral("cOperCode>?"))
                                || paso.contains(QStringLiteral("rowid=?")) || paso.contains(QStringLiteral("cOperCode=?"))
                                || paso.contains(QStringLiteral("dOperFech>? AND dOperFech<?"))
                                || paso.contains(QStringLiteral("Fecha>? AND Fecha<?")))
                        << t.toStdString() << "\n  " << plan.toStdString();
            }
        }
        // The figures of each report read the rows once (one pass); the statements
        // of the reports above over the history are about a dozen.
        EXPECT_GE(revisadas, 10);
    }
};

TEST_F(ReportesConHistoria, CadaConsultaDeLosReportesUsaLaMarcaOLaFecha)
{
    prueba::RegistroConsultas registro;
    ASSERT_TRUE(Ventanas().ReporteX(principal));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("15/03/2024"));
    ASSERT_TRUE(ReportesEspecialesFecha(principal, QStringLiteral("Z"), false));
    prueba::Dialogos().ResponderEntrada(QStringLiteral("08/07/2024"));
    ASSERT_TRUE(ReportesEspecialesFecha(principal, QStringLiteral("X"), true));
    principal.iIntentoReporte = 1;
    ASSERT_TRUE(ReporteZCierre(principal));
    // The block of the alternate printer's reports, with its parallel service.
    BufferReporte periodo;
    ReportesConsolidado(periodo, true, 2);
    BufferReporte dia;
    ReportesConsolidadoFecha(dia, QDate(2024, 3, 15), true, 2);
    EXPECT_EQ(periodo.LineasBloque(), 22);
    EXPECT_EQ(dia.LineasBloque(), 22);
    EsperarIndices(registro.Sentencias());
    // The report of the history day was printed.
    QByteArray impreso;
    for (const QString& t : Trabajos())
        impreso += salida.Leer(QStringLiteral("cola/") + t);
    EXPECT_TRUE(impreso.contains("\r\n15/03/2024 18:30 (vie) NS:NS-0001\r\n"));
}

TEST_F(ReportesConHistoria, LasCifrasSeLeenEnMilisegundos)
{
    // The program opens the back office's connection at start-up.
    ASSERT_NE(ConexionServidor(Servidor::Logistica, true), nullptr);
    QElapsedTimer reloj;
    reloj.start();
    const FigurasReporteXZ x = LeerFigurasReporteXZ(AlcancePeriodoAbierto(), true, false);
    const qint64 msX = reloj.restart();
    const FigurasReporteXZ z = LeerFigurasReporteXZ(AlcanceDia(QDate(2024, 3, 15)), false, true);
    const qint64 msDia = reloj.restart();
    // The whole reports print too: the best of three tries, so that a moment the
    // machine is busy elsewhere is not taken for a slow reading.
    qint64 msReporteDia = std::numeric_limits<qint64>::max();
    qint64 msReporteX = std::numeric_limits<qint64>::max();
    for (int intento = 0; intento < 3; ++intento) {
        reloj.restart();
        prueba::Dialogos().ResponderEntrada(QStringLiteral("15/03/2024"));
        ASSERT_TRUE(ReportesEspecialesFecha(principal, QStringLiteral("Z"), false));
        msReporteDia = std::min(msReporteDia, reloj.restart());
        ASSERT_TRUE(ReporteX(principal));
        msReporteX = std::min(msReporteX, reloj.elapsed());
    }
    std::cout << "X figures of the day: " << msX << " ms; Z figures of a history day: " << msDia
              << " ms; Z report of a typed date: " << msReporteDia << " ms; whole X report: " << msReporteX << " ms\n";
    // The same rows as a plain reading of the table.
    EXPECT_EQ(QString::number(x.nItems),
              Valor(QStringLiteral("SELECT SUM(nProdCant) FROM Operacion WHERE cOperFlagAbierto = 1 AND cTurnoCodi = '02' "
                                   "AND cOperTipo IN (1, 2, 3) AND cProdCode <> 0 AND cOperFlagAnula = 0")));
    EXPECT_EQ(QString::number(z.nItems),
              Valor(QStringLiteral("SELECT SUM(nProdCant) FROM Operacion WHERE substr(dOperFech, 1, 10) = '2024-03-15' "
                                   "AND cOperTipo IN (1, 2, 3) AND cProdCode <> 0 AND cOperFlagAnula = 0")));
    // A scan of the history takes far longer than this on any machine.
    EXPECT_LT(msX, 250);
    EXPECT_LT(msDia, 250);
    EXPECT_LT(msReporteDia, 500);
    EXPECT_LT(msReporteX, 500);
}

} // namespace
