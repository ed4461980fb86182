#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/caja_dia.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/log_prueba.h"
#include "support/nombre_caso.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

class CierreCaja : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cOperTipo, cOperFlagAbierto) VALUES (1, 1, 1)"));
    }

    // Every step but the last two stands in for the parts that own them and
    // records that it ran; `falla` makes that step not do its work.
    void Servicios(int falla = 0)
    {
        auto paso = [this, falla](int n) {
            return [this, n, falla](IVentanaPrincipal&) {
                pasos << n;
                return n != falla;
            };
        };
        Cierre().EnviarZ1 = paso(1);
        Cierre().ReporteZ1 = paso(2);
        Cierre().ReporteZ = paso(3);
        Cierre().CuadreCaja = paso(4);
        Cierre().Sincronizar = [this] {
            sincronizado = true;
            return true;
        };
    }
    int Paso() { return carpeta.Valor(QStringLiteral("SELECT iCierreCaja FROM Configuracion")).toInt(); }

    prueba::CarpetaPrograma carpeta;
    prueba::ServiciosLimpios servicios;
    prueba::PrincipalPrueba principal;
    QList<int> pasos;
    bool sincronizado = false;
};

TEST_F(CierreCaja, SinOperacionesNoSeCierra)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = 20"));
    EXPECT_FALSE(VerificaOperaciones());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Debe registrar operaciones.")});
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperTipo = 5"));
    EXPECT_TRUE(VerificaOperaciones());
    // With a watermark the period is the rows above it.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion)"));
    EXPECT_FALSE(VerificaOperaciones());
}

// A step moves on once it returns, whatever it achieved (it has said so itself):
// a report that gave up, a summary that did not go, a balancing left without its
// slips do not keep the day from closing.
TEST_F(CierreCaja, UnPasoQueNoHizoSuTrabajoNoDetieneElCierre)
{
    for (int falla : {1, 2, 3, 4}) {
        SCOPED_TRACE(falla);
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 0"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 1"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = NULL"));
        pasos.clear();
        sincronizado = false;
        prueba::Dialogos().Limpiar();
        Servicios(falla);
        EXPECT_EQ(EjecutarCierre(principal), 6);
        EXPECT_EQ(Paso(), 6);
        EXPECT_EQ(pasos, (QList<int>{1, 2, 3, 4}));
        EXPECT_TRUE(sincronizado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
    }
}

TEST_F(CierreCaja, PasoNoDisponibleNoAvanza)
{
    EXPECT_EQ(EjecutarCierre(principal), 1);
    EXPECT_EQ(Paso(), 1);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              (QStringList{QStringLiteral("La opción \"Envío del resumen Z1\" no está disponible en esta versión."),
                           QStringLiteral("El cierre de caja no ha concluido (Envío del resumen Z1). Elija \"Reporte Z\" para continuar desde este paso.")}));
}

TEST_F(CierreCaja, ElPasoDosBorraBCerrarYPoneElIntento)
{
    Servicios();
    bool bCerrar = true;
    short intento = 0;
    Cierre().ReporteZ1 = [&](IVentanaPrincipal& p) {
        bCerrar = p.bCerrar;
        intento = p.iIntentoReporte;
        return false;
    };
    principal.bCerrar = true;
    EjecutarCierre(principal);
    EXPECT_FALSE(bCerrar);
    EXPECT_EQ(intento, 1);
}

struct CasoTurno {
    const char* actual;
    const char* siguiente;
};

class Turnos : public ::testing::TestWithParam<CasoTurno> {};

TEST_P(Turnos, DosCifras)
{
    EXPECT_EQ(SiguienteTurno(QString::fromUtf8(GetParam().actual)), QString::fromUtf8(GetParam().siguiente));
}

INSTANTIATE_TEST_SUITE_P(Codigos, Turnos,
                         ::testing::Values(CasoTurno{"01", "02"}, CasoTurno{"09", "10"}, CasoTurno{"99", "00"},
                                           CasoTurno{"", "01"}, CasoTurno{"x", "01"}, CasoTurno{" 5 ", "06"}),
                         [](const auto& info) { return prueba::NombreCaso(std::string("tras ") + info.param.actual); });

TEST_F(CierreCaja, AvanzarTurnoLoGuarda)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = '09'"));
    Estado().psTurno = QStringLiteral("09");
    const TurnoAvanzado r = AvanzarTurno();
    EXPECT_EQ(r.resultado, TurnoAvanzado::Resultado::Avanzado);
    EXPECT_EQ(r.sTurno, QStringLiteral("10"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("10"));
}

// A desk whose file holds it closed (the reconciliation took the back office's
// closing) keeps no turn: the change stores nothing.
TEST_F(CierreCaja, AvanzarTurnoNoAbreUnaCajaCerrada)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = ''"));
    Estado().psTurno = QStringLiteral("01");
    EXPECT_EQ(AvanzarTurno().resultado, TurnoAvanzado::Resultado::CajaCerrada);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QString());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// A statement that fails (the desk's file refuses the write) is a failure, not a
// closed desk: nothing is stored, nothing is shown (the caller says it), and the
// database's reason goes to the day's log.
TEST_F(CierreCaja, AvanzarTurnoQueNoSeGuardaEsUnFallo)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cCodiTurno = '03'"));
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER TurnoRechazado BEFORE UPDATE OF cCodiTurno ON Configuracion"
                                    " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    Estado().psTurno = QStringLiteral("03");
    const TurnoAvanzado r = AvanzarTurno();
    EXPECT_EQ(r.resultado, TurnoAvanzado::Resultado::Fallo);
    EXPECT_EQ(r.sTurno, QStringLiteral("04"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("03"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("No se pudo guardar el turno 04 en la base de datos de la caja: ")))
        << prueba::LogDelDia().toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("disco lleno")));
}

// ------------------------------------------------------------ rate of the day

class TasaDelDia : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
        EstablecerVentanaTipoCambioNuevo([this](QWidget*) { ++ventanas; });
    }
    void TearDown() override { EstablecerVentanaTipoCambioNuevo(nullptr); }
    QString Hoy(int dias = 0) const { return QDate::currentDate().addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); }
    prueba::CarpetaPrograma carpeta;
    int ventanas = 0;
};

TEST_F(TasaDelDia, SinServidorUsaElRelojLocal)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio VALUES ('%1', 3.5), ('%2 08:00:00', 3.72)").arg(Hoy(-1), Hoy()));
    Estado().pnTipoCambio = 9;
    CapturaTipoCambio();
    EXPECT_DOUBLE_EQ(Estado().pnTipoCambio, 3.72);
    EXPECT_EQ(ventanas, 0);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(TasaDelDia, CeroODosFilasCuentanComoFalta)
{
    const QString falta = QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio");
    Estado().pnTipoCambio = 3.5;
    CapturaTipoCambio();
    EXPECT_EQ(Estado().pnTipoCambio, 0);
    EXPECT_EQ(ventanas, 1);
    // Two rows for today can only come from an old file without the one-per-day key.
    carpeta.Ejecutar(QStringLiteral("DROP INDEX uxTipo_Cambio_Dia"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio VALUES ('%1', 3.5), ('%1 10:00:00', 3.6)").arg(Hoy()));
    CapturaTipoCambio();
    EXPECT_EQ(Estado().pnTipoCambio, 0);
    EXPECT_EQ(ventanas, 2);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{falta, falta}));
}

} // namespace
