// The Z1 summary on the back office: the closing's header, its lines and their
// averaging; a repeated step 1 that converges to one header; failures that leave
// nothing behind and keep the closing at its step 1.
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/estado.h"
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
    }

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

// Step 1 run again (the closing stopped before it stored its next step): the
// same header, its lines sent again in place of the first ones.
TEST_F(ResumenZ1Servidor, UnPasoUnoRepetidoDejaUnaCabecera)
{
    ASSERT_TRUE(EnviarZ1(-1));
    prueba::Linea(carpeta, 30, 102, 1, 5, 0, 0, QStringLiteral("2024-07-08 20:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("02"), QStringLiteral("B01"), 9);
    ASSERT_TRUE(EnviarZ1(-1));
    EXPECT_EQ(Estado().psIdZ1, QStringLiteral("201"));
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:6:14:143"));
    EXPECT_EQ(ValorServidor(QStringLiteral("SELECT COUNT(*) FROM TDETALLEZ1 WHERE nidZ1 = 201")), QStringLiteral("6"));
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

// A failure anywhere leaves nothing on the back office and is no success; the
// number of the last header stays; an earlier attempt's header keeps its lines.
TEST_F(ResumenZ1Servidor, UnFalloNoDejaNada)
{
    struct Caso {
        const char* nombre;
        const char* preparar;
        const char* mensaje;  // the start of the one message shown
    };
    const Caso casos[] = {
        {"una linea rechazada",
         "CREATE FUNCTION rechazar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.cDocTipo = '11' THEN "
         "RAISE EXCEPTION 'linea rechazada'; END IF; RETURN NEW; END $$; "
         "CREATE TRIGGER rechazo BEFORE INSERT ON TDETALLEZ1 FOR EACH ROW EXECUTE FUNCTION rechazar()",
         ""},
        {"sin numero de cabecera",
         "CREATE OR REPLACE FUNCTION spr_insertar_cabecera_z1(p_caja text, p_tipo integer) RETURNS TABLE (idZ1 integer) "
         "LANGUAGE sql AS $$ SELECT 1 WHERE false $$",
         "El servidor no devolvió el número de la cabecera Z1."},
        {"el promedio falla",
         "CREATE OR REPLACE FUNCTION spr_promediar_montos_z1(p_idz1 integer) RETURNS void LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'sin promedio'; END $$",
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes = Cabeceras() + Lineas(QStringLiteral("101"));
        Servidor(QStringLiteral("BEGIN"));
        Servidor(QString::fromUtf8(c.preparar));
        Servidor(QStringLiteral("COMMIT"));
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(EnviarZ1(-1));
        EXPECT_EQ(Cabeceras() + Lineas(QStringLiteral("101")), antes);
        EXPECT_EQ(Estado().psIdZ1, QStringLiteral("101"));
        const QStringList m = prueba::Dialogos().Mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(m[0].startsWith(QString::fromUtf8(c.mensaje))) << m[0].toStdString();
        // The template's procedures back for the next case.
        Servidor(QStringLiteral("DROP TRIGGER IF EXISTS rechazo ON TDETALLEZ1"));
        QFile procedimientos(prueba::Repo(QStringLiteral("db/backoffice/procedures.sql")));
        ASSERT_TRUE(procedimientos.open(QIODevice::ReadOnly));
        Servidor(QString::fromUtf8(procedimientos.readAll()));
    }
    // A repeat after an attempt that got through: a failed repeat keeps its lines.
    ASSERT_TRUE(EnviarZ1(-1));
    const QString id = Estado().psIdZ1;
    Servidor(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON TDETALLEZ1 FOR EACH ROW EXECUTE FUNCTION rechazar()"));
    EXPECT_FALSE(EnviarZ1(-1));
    EXPECT_EQ(Estado().psIdZ1, id);
    EXPECT_EQ(Lineas(id), kLineasPeriodo);
    EXPECT_EQ(ValorServidor(QStringLiteral("SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCajaCodi = '001' AND nidEstado = -1")),
              QStringLiteral("1"));
}

// The closing's step 1: done only when the summary is on the back office. With
// the back office down the closing stays at step 1; a stop after the summary but
// before its next step was stored sends it again under the same header.
TEST_F(ResumenZ1Servidor, ElPasoUnoDelCierre)
{
    RegistrarResumenZ1();
    prueba::PrincipalPrueba principal;
    int reportesZ1 = 0;
    Cierre().ReporteZ1 = [&](IVentanaPrincipal&) {
        ++reportesZ1;
        return false;
    };
    const QString servidor = Estado().psCnnLogistica;
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(EjecutarCierre(principal), 1);
    EXPECT_EQ(reportesZ1, 0);
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_EQ(m[1], QStringLiteral("El cierre de caja no ha concluido (Envío del resumen Z1). Elija \"Reporte Z\" para continuar "
                                   "desde este paso."));

    Estado().psCnnLogistica = servidor;
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte BEFORE UPDATE OF iCierreCaja ON Configuracion WHEN NEW.iCierreCaja = 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'corte'); END"));
    EXPECT_EQ(EjecutarCierre(principal), 1);
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:5:13:138"));
    carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));
    EXPECT_EQ(EjecutarCierre(principal), 2);
    EXPECT_EQ(reportesZ1, 1);
    EXPECT_EQ(Cabeceras(), QStringLiteral("101:-1:0:0:0:0|201:-1:-1:5:13:138"));
    EXPECT_EQ(Lineas(QStringLiteral("201")), kLineasPeriodo);
}

} // namespace
