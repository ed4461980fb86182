// The Z1 summary on the back office: the closing's header, its lines and their
// averaging; a summary sent again that finds its header and adds nothing;
// failures that leave nothing behind and the summary owed, while the closing
// goes on.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/trabajos_pendientes.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "sync/resumen_z1.h"

using namespace teskpos;

namespace {

class ResumenZ1Servidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        prueba::CargarDatosX1Z1(carpeta);
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        Estado().psCnnLogistica = prueba::CadenaServidor(base);
        // Another desk in the middle of its closing, and this desk's last closing.
        Servidor(QStringLiteral("INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, nTipo, nidEstado) VALUES "
                                "(100, '002', -1, -1), (101, '001', -1, 0)"));
        Servidor(QStringLiteral("INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cProdCode, nProdCant, nMonto) VALUES "
                                "(100, '002', '2024-07-08', '101', 1, 20), (101, '001', '2024-07-07', '101', 5, 100)"));
        Servidor(QStringLiteral("SELECT setval(pg_get_serial_sequence('tcabeceraz1', 'nidz1'), 200)"));
        Estado().psIdZ1 = QStringLiteral("101");
        RegistrarResumenZ1();
    }
    void TearDown() override { OlvidarEjecutoresTrabajo(); }

    void Servidor(const QString& sql)
    {
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    QString ValorServidor(const QString& sql)
    {
        QSqlQuery q(bd);
        if (!q.exec(sql))
            return QStringLiteral("<error> ") + q.lastError().text();
        return q.next() ? q.value(0).toString() : QString();
    }
    // This desk's closing headers and their lines, as the back office holds them.
    QString Cabeceras()
    {
        return ValorServidor(QStringLiteral(
            "SELECT string_agg(c.nidZ1 || ':' || c.nTipo || ':' || c.nidEstado || ':' || c.nLineas || ':' || c.nCantTotal::float8 "
            "|| ':' || c.nMontoTotal::float8, '|' ORDER BY c.nidZ1) FROM TCABECERAZ1 c WHERE c.cCajaCodi = '001'"));
    }
    QString Lineas(const QString& id)
    {
        return ValorServidor(QStringLiteral(
            "SELECT string_agg(to_char(dOperFech, 'YYYY-MM-DD') || '/' || cAlmaCode || '/' || cDocTipo || '/' || cProdCode || '/' "
            "|| nProdCant::float8 || '/' || nMonto::float8 || '/' || COALESCE(nPrecioPromedio::float8::text, ''), '|' "
            "ORDER BY dOperFech, cAlmaCode, cDocTipo, cProdCode) FROM TDETALLEZ1 WHERE nidZ1 = %1").arg(id));
    }

    prueba::CarpetaPrograma carpeta;
    prueba::ServiciosLimpios servicios;
    QString base;
    QSqlDatabase bd;
};

const QString kLineasPeriodo = QStringLiteral(
    "2024-07-08/01/01/102/3/13.5/4.5|2024-07-08/01/02/101/3/60/20|2024-07-08/01/10/101/2/40/20|"
    "2024-07-08/01/10/102/1/4.5/4.5|2024-07-08/01/11/102/4/20/5");

TEST_F(ResumenZ1Servidor, CabeceraLineasYPromedio)
{
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_EQ(Estado().psIdZ1, QStringLiteral("201"));
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
    // Nobody else's header or lines are touched.
    EXPECT_EQ(Lineas(QStringLiteral("100")), QStringLiteral("2024-07-08///101/1/20/"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
}

// A period without product lines: its header is still asked for and averaged.
TEST_F(ResumenZ1Servidor, UnPeriodoSinLineasDejaSuCabecera)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion WHERE cProdCode <> 0"));
    carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalelaProducto"));
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:0:0:0"));
    EXPECT_EQ(ValorServidor(QStringLiteral("SELECT dFechProceso IS NOT NULL FROM TCABECERAZ1 WHERE nidZ1 = 201")),
              QStringLiteral("true"));
}

// A work of the summary, with its lines.
TrabajoPendiente TrabajoResumen(const QString& clave, const QJsonArray& lineas, bool bCerrar)
{
    TrabajoPendiente t;
    t.cTipo = kTrabajoResumenZ1;
    t.cClave = clave;
    t.datos = {{QStringLiteral("caja"), QStringLiteral("001")}, {QStringLiteral("tipo"), -1},
               {QStringLiteral("lineas"), lineas}, {QStringLiteral("cerrar"), bCerrar}};
    return t;
}

// Lines another run of the same period would have sent: one line of 102.
const QJsonArray kOtrasLineas{QJsonObject{{QStringLiteral("caja"), QStringLiteral("001")},
                                          {QStringLiteral("fecha"), QStringLiteral("2024-07-08")},
                                          {QStringLiteral("almacen"), QStringLiteral("01")},
                                          {QStringLiteral("doc"), QStringLiteral("01")},
                                          {QStringLiteral("producto"), QStringLiteral("102")},
                                          {QStringLiteral("cantidad"), 1},
                                          {QStringLiteral("monto"), 5}}};

// The desk's own lines of its open period, as its closing records them.
QJsonArray LineasDeLaCaja()
{
    QJsonArray filas;
    for (const LineaResumenZ1& l : LeerResumenZ1().value_or(QList<LineaResumenZ1>{}))
        filas.append(QJsonObject{{QStringLiteral("caja"), l.sCaja},
                                 {QStringLiteral("fecha"), l.dFecha.toString(QStringLiteral("yyyy-MM-dd"))},
                                 {QStringLiteral("almacen"), l.sAlmacen},
                                 {QStringLiteral("doc"), l.sDocTipo},
                                 {QStringLiteral("producto"), QString::number(l.nProducto)},
                                 {QStringLiteral("cantidad"), l.nCantidad},
                                 {QStringLiteral("monto"), l.nMonto}});
    return filas;
}

// A summary sent again (a stop after the back office committed, before the desk
// knew it) finds its header by the closing's key: the same lines, no second
// header; once its closing finished, nothing sent under its key changes it.
TEST_F(ResumenZ1Servidor, UnResumenEnviadoDeNuevoNoAgregaNada)
{
    ASSERT_TRUE(EnviarZ1(-1));
    const std::optional<QString> clave = ClaveCierreZ1();
    ASSERT_TRUE(clave);
    EXPECT_EQ(ValorServidor(QStringLiteral("SELECT cClave FROM TCABECERAZ1 WHERE nidZ1 = 201")), *clave);
    EXPECT_TRUE(ResumenZ1Enviado(*clave));
    // The same work once more, as a restarted desk would find it owed, now with its close.
    ASSERT_EQ(LineasDeLaCaja().size(), 5);
    EXPECT_EQ(EnviarResumenZ1Pendiente(TrabajoResumen(*clave, LineasDeLaCaja(), true)).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:0:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
    // Closed: whatever comes under its key adds nothing.
    EXPECT_EQ(EnviarResumenZ1Pendiente(TrabajoResumen(*clave, kOtrasLineas, true)).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:0:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
}

// A closing stopped after it sent its summary, its run then lost (the program
// folder put back from a copy made before it): the closing of the file put back
// has the same key (its first row) and other lines. The header its stopped
// closing left open takes the lines the desk's file holds, not the lost run's.
TEST_F(ResumenZ1Servidor, ElResumenDeUnaCorridaPerdidaDejaSuLugar)
{
    const std::optional<QString> clave = ClaveCierreZ1();
    ASSERT_TRUE(clave);
    EXPECT_EQ(EnviarResumenZ1Pendiente(TrabajoResumen(*clave, kOtrasLineas, false)).resultado, ResultadoTrabajo::Hecho);
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:1:1:5"));
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
    EXPECT_EQ(Estado().psIdZ1, QStringLiteral("201"));
}

// Identical rows of the two parts both reach the back office, which adds them up.
TEST_F(ResumenZ1Servidor, FilasIgualesSeSumanEnElServidor)
{
    prueba::Linea(carpeta, 30, 102, 4, 5, 0, 0, QStringLiteral("2024-07-08 20:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("11"), QStringLiteral("B01"), 9);
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_TRUE(Lineas(QStringLiteral("201")).endsWith(QStringLiteral("|2024-07-08/01/11/102/8/40/5")));
}

// A day is a day whatever the server's settings: 5 March is stored as 5 March.
TEST_F(ResumenZ1Servidor, ElDiaSeGuardaComoDia)
{
    Servidor(QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'SQL, DMY'").arg(base));
    prueba::Linea(carpeta, 30, 102, 1, 5, 0, 0, QStringLiteral("2024-03-05 09:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("02"), QStringLiteral("B01"), 9);
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_TRUE(Lineas(QStringLiteral("201")).startsWith(QStringLiteral("2024-03-05/01/02/102/1/5/5|")));
}

// A failure anywhere leaves nothing on the back office; the summary stays owed
// with its reason (the closing is told once and goes on); the number of the last
// header stays. Once the back office takes it, it goes once.
TEST_F(ResumenZ1Servidor, UnFalloNoDejaNadaYQuedaDebido)
{
    struct Caso {
        const char* nombre;
        const char* preparar;
        const char* motivo;  // in the one message shown
    };
    const Caso casos[] = {
        {"una linea rechazada",
         "CREATE FUNCTION rechazar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.cDocTipo = '11' THEN "
         "RAISE EXCEPTION 'linea rechazada'; END IF; RETURN NEW; END $$; "
         "CREATE TRIGGER rechazo BEFORE INSERT ON TDETALLEZ1 FOR EACH ROW EXECUTE FUNCTION rechazar()",
         "linea rechazada"},
        {"sin numero de cabecera",
         "CREATE OR REPLACE FUNCTION spr_insertar_cabecera_z1(p_caja text, p_tipo integer) RETURNS TABLE (idZ1 integer) "
         "LANGUAGE sql AS $$ SELECT 1 WHERE false $$",
         "El servidor no devolvió el número de la cabecera Z1."},
        {"el promedio falla",
         "CREATE OR REPLACE FUNCTION spr_promediar_montos_z1(p_idz1 integer) RETURNS void LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'sin promedio'; END $$",
         "sin promedio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes = Cabeceras() + Lineas(QStringLiteral("101"));
        Servidor(QStringLiteral("BEGIN"));
        Servidor(QString::fromUtf8(c.preparar));
        Servidor(QStringLiteral("COMMIT"));
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(EnviarZ1(-1));
        EXPECT_EQ(Cabeceras() + Lineas(QStringLiteral("101")), antes);
        EXPECT_EQ(Estado().psIdZ1, QStringLiteral("101"));
        const QStringList m = prueba::Dialogos().Mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo enviar el resumen Z1 al servidor: "))) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(QString::fromUtf8(c.motivo))) << m[0].toStdString();
        const QList<TrabajoPendiente> owed = TrabajosPendientes(kTrabajoResumenZ1);
        ASSERT_EQ(owed.size(), 1);
        EXPECT_EQ(owed[0].nIntentos, 1);
        EXPECT_TRUE(owed[0].sUltimoError.contains(QString::fromUtf8(c.motivo)));
        // The template's procedures back for the next case.
        Servidor(QStringLiteral("DROP TRIGGER IF EXISTS rechazo ON TDETALLEZ1"));
        QFile procedimientos(prueba::Repo(QStringLiteral("db/backoffice/procedures.sql")));
        ASSERT_TRUE(procedimientos.open(QIODevice::ReadOnly));
        Servidor(QString::fromUtf8(procedimientos.readAll()));
    }
    // The back office takes it now: one header, once (the numbers the failed
    // attempts drew are not used again).
    for (int corrida = 0; corrida < 2; ++corrida) {
        CompletarTrabajosPendientes();
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
        const QString id = ValorServidor(QStringLiteral("SELECT MAX(nidZ1) FROM TCABECERAZ1"));
        EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|%1:-1:-1:5:13:138").arg(id));
        EXPECT_EQ(Lineas(id), kLineasPeriodo);
    }
}

// The closing's step 1 with the back office down: the summary is owed, said with
// the back office's connection message, and the closing goes on. A stop before the
// step's marker is stored leaves nothing owed and nothing sent: the step runs
// again, and its summary goes once.
TEST_F(ResumenZ1Servidor, ElPasoUnoDelCierre)
{
    prueba::PrincipalPrueba principal;
    int reportesZ1 = 0;
    Cierre().ReporteZ1 = [&](IVentanaPrincipal&) {
        ++reportesZ1;
        return false;
    };
    const QString servidor = Estado().psCnnLogistica;
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte BEFORE UPDATE OF iCierreCaja ON Configuracion WHEN NEW.iCierreCaja = 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'corte'); END"));
    EXPECT_EQ(EjecutarCierre(principal), 1);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0"));
    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));

    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), 3);  // the Z report is not there in this test
    EXPECT_EQ(reportesZ1, 1);
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_EQ(TrabajosPendientes(kTrabajoResumenZ1).size(), 1);

    Estado().psCnnLogistica = servidor;
    CompletarTrabajosPendientes();
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
}

} // namespace
