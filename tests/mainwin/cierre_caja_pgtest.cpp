/*
 * Runs the whole cash closing against a PostgreSQL back office and the desk's own SQLite file,
 * then checks what each side holds. The fixture fills both with a few rows and makes the closing
 * steps small recorders; EjecutarCierre starts from the step stored in iCierreCaja. The connection
 * string in Estado() decides which server the program reaches, while the fixture's own connection
 * keeps reading the live database. The last test leaves the closing aside and shows that the
 * server's date picks the exchange rate of the day.
 */
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/caja_dia.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "core/trabajos_pendientes.h"
#include "sync/resumen_z1.h"

using namespace teskpos;

namespace {

class CierreServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        Estado().psCaja = QStringLiteral("001");
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        // Two desks in the middle of a closing on the back office.
        QSqlQuery(bd).exec(QStringLiteral("INSERT INTO TCABECERAZ1 (cCajaCodi, nTipo, nidEstado) VALUES ('001', -1, -1), ('002', -1, -1)"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cOperTipo, cOperFlagAbierto) VALUES (1, 1, 0), (2, 1, 1), (3, 5, 1)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cOperFlagAbierto) VALUES (7, 20, 1)"));
        // The close of the closing's Z1 header, as the program registers it; the
        // other steps stand in for their parts.
        RegistrarResumenZ1();
        // Steps 1 to 4 only count themselves, so pasos tells how many ran after a resume. The loop
        // goes over addresses because the assignment must reach the members of the shared Cierre()
        // object.
        for (auto* paso : {&Cierre().EnviarZ1, &Cierre().ReporteZ1, &Cierre().ReporteZ, &Cierre().CuadreCaja})
            *paso = [this](IVentanaPrincipal&) {
                ++pasos;
                return true;
            };
        // The two flags are written down at the moment of the call, "0" for false and "1" for
        // true. Once EjecutarCierre has returned they hold the opposite values, so the test body
        // could not see what the synchronisation saw.
        Cierre().Sincronizar = [this] {
            sincronizacion = QStringLiteral("%1/%2").arg(Estado().pbSincronizaMaestros).arg(Estado().pbOmitirCabeceraZ1);
            return true;
        };
    }
    void TearDown() override { OlvidarEjecutoresTrabajo(); }
    QString EstadoServidor(const char* caja)
    {
        QSqlQuery q(bd);
        q.exec(QStringLiteral("SELECT nidEstado FROM TCABECERAZ1 WHERE cCajaCodi='%1'").arg(QLatin1String(caja)));
        return q.next() ? q.value(0).toString() : QString();
    }

    prueba::CarpetaPrograma carpeta;
    prueba::ServiciosLimpios servicios;
    QString base;
    QSqlDatabase bd;
    prueba::PrincipalPrueba principal;
    int pasos = 0;
    QString sincronizacion;
};

class ReanudarCierre : public CierreServidor, public ::testing::WithParamInterface<int> {};

// A closing interrupted at any step resumes there after a restart and ends at 6.
TEST_P(ReanudarCierre, DesdeElPasoGuardadoHastaSeis)
{
    const int guardado = GetParam();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja=%1").arg(guardado));
    EXPECT_EQ(EjecutarCierre(principal), 6);
    // A resume at step 3 runs steps 3 and 4, that is 5 - 3 = 2, and one at step 5 runs none of the
    // counted steps. Both 0 (nothing begun) and 6 (the last closing ended) start from step 1 and
    // run all four.
    EXPECT_EQ(pasos, (guardado == 0 || guardado == 6) ? 4 : 5 - guardado);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    // Both watermarks must end on the last row of their own table: cOperId on the highest cOperID,
    // cOperIdP on 7, the code of the one parallel row inserted in SetUp.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperId || '/' || cOperIdP FROM Configuracion")),
              carpeta.Valor(QStringLiteral("SELECT MAX(cOperID) FROM Operacion")) + QStringLiteral("/7"));
    EXPECT_EQ(EstadoServidor("001"), QStringLiteral("0"));
    EXPECT_EQ(EstadoServidor("002"), QStringLiteral("-1")); // another desk's closing is left alone
    EXPECT_EQ(sincronizacion, QStringLiteral("0/1"));
    EXPECT_TRUE(Estado().pbSincronizaMaestros);
    EXPECT_FALSE(Estado().pbOmitirCabeceraZ1);
    EXPECT_EQ(principal.llamadas, (QStringList{QStringLiteral("Botones(0)"), QStringLiteral("ProcesoCaja(0)")}));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
}

INSTANTIATE_TEST_SUITE_P(Pasos, ReanudarCierre, ::testing::Values(0, 1, 2, 3, 4, 5, 6));

// The closing refreshes the planner's statistics once its rows are closed: they
// count the day's rows, not those of the last measurement.
TEST_F(CierreServidor, ElCierreActualizaLasEstadisticas)
{
    carpeta.Ejecutar(QStringLiteral("ANALYZE"));
    // The stat text of an index begins with its row count, and CAST keeps just that leading
    // number. It reads 3 for the rows of SetUp; after 40 more the closing must bring it to 43.
    const QString sqlFilas = QStringLiteral("SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE idx = 'ixOperacion_Abierto'");
    ASSERT_EQ(carpeta.Valor(sqlFilas), QStringLiteral("3"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cOperTipo, cOperFlagAbierto) "
                                    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) "
                                    "SELECT 10 + x, 1, 1 FROM n"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja=5"));
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(carpeta.Valor(sqlFilas), QStringLiteral("43"));
}

// With the back office down step 5 closes the period all the same: the close of
// the Z1 header is owed, and done (once) when the back office answers.
TEST_F(CierreServidor, PasoCincoSinServidorCierraYLaCabeceraQuedaDebida)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja=5"));
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperId || '/' || cOperIdP FROM Configuracion")),
              carpeta.Valor(QStringLiteral("SELECT MAX(cOperID) FROM Operacion")) + QStringLiteral("/7"));
    EXPECT_EQ(sincronizacion, QStringLiteral("0/1"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
    const QList<TrabajoPendiente> owed = TrabajosPendientes(kTrabajoCierreZ1);
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(EstadoServidor("001"), QStringLiteral("-1"));

    Estado().psCnnLogistica = prueba::CadenaServidor(base);
    // The first pass closes the header and empties the list; the second finds nothing owed and
    // must leave the states of both desks as they are.
    for (int corrida = 0; corrida < 2; ++corrida) {
        CompletarTrabajosPendientes();
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
        EXPECT_EQ(EstadoServidor("001"), QStringLiteral("0"));
        EXPECT_EQ(EstadoServidor("002"), QStringLiteral("-1"));
    }
}

TEST_F(CierreServidor, LaFechaDelServidorDecideLaTasa)
{
    // The back office already lives tomorrow: today's local rate is not the day's.
    QSqlQuery q(bd);
    // Moves the server's clock one day ahead. The body names pg_catalog.now() in full, because a
    // bare now() would resolve to this same function once public comes first in the search path.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS "
                                      "$$ SELECT pg_catalog.now() + interval '1 day' $$")));
    // PostgreSQL searches pg_catalog first unless the path names it, so it is listed after public.
    // The setting reaches only sessions opened from now on: the connection in bd keeps its old
    // path.
    ASSERT_TRUE(q.exec(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(base)));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio VALUES ('%1', 3.7)")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(FechaDelDia(), QDate::currentDate().addDays(1));
    int ventanas = 0;
    EstablecerVentanaTipoCambioNuevo([&](QWidget*) { ++ventanas; });
    CapturaTipoCambio();
    EstablecerVentanaTipoCambioNuevo(nullptr);
    EXPECT_EQ(Estado().pnTipoCambio, 0);
    EXPECT_EQ(ventanas, 1);
    prueba::Dialogos().Limpiar();
}

} // namespace
