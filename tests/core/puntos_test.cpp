// Loyalty points without the customer server: the points rule, the link marked
// down, the local copy of the rule and the queue left untouched.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QString kSinConexion = QStringLiteral(
    "No se pudo conectar a la Base de Datos Cliente.\n"
    "Las Operaciones se guardaran temporalmente hasta que se restablesca la conexión.");
const QString kSinRegla = QStringLiteral("Reglas en relación a los puntos no han sido establecidos");

TEST(Puntos, SiguenLaReglaDelMonto)
{
    // A price of 4.35 sold 100 times: the double lies just below 435.
    const double sumaInexacta = 4.35 * 100;
    ASSERT_LT(sumaInexacta, 435.0);

    struct Caso {
        double monto;
        int nPuntImpo;
        int nPuntCant;
        qint64 puntos;
    };
    const Caso casos[] = {
        {25.0, 10, 1, 2},         // only whole blocks count
        {30.0, 10, 2, 6},         // an exact multiple, two points a block
        {9.99, 10, 1, 0},         // below one block
        {0.0, 10, 1, 0},
        {sumaInexacta, 5, 1, 86}, // the amount as it stands: 86.99999... blocks
        {19.999, 10, 1, 1},       // 1.9999 blocks: one, not the two of 20.00
        {199.999, 10, 1, 19},
        {1000.0, 0, 1, 0},        // a rule without an amount per block earns nothing
        {1000.0, -10, 1, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PuntosPorMonto(c.monto, c.nPuntImpo, c.nPuntCant), c.puntos)
            << c.monto << " with " << c.nPuntImpo << "/" << c.nPuntCant;
}

TEST(Puntos, UsanLaReglaCargada)
{
    prueba::CarpetaPrograma carpeta;
    Estado().pnPuntImpo = 20;
    Estado().pnPuntCant = 3;
    EXPECT_EQ(PuntosPorMonto(65.0), 9);
    Estado().pnPuntImpo = 0;
    EXPECT_EQ(PuntosPorMonto(65.0), 0);
}

class PuntosSinServidor : public ::testing::Test {
protected:
    void SetUp() override { Estado().psCnnCliente = prueba::CadenaServidorCaido(); }

    prueba::CarpetaPrograma carpeta_;
};

TEST_F(PuntosSinServidor, ConectarMarcaElEnlaceCaidoYAvisaUnaVez)
{
    ConectarBDCliente(false);
    EXPECT_FALSE(Estado().pbClienteEnLinea);
    EXPECT_TRUE(Estado().pbClienteFueraLinea);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    Estado().pbClienteFueraLinea = false;
    ConectarBDCliente(true);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    const prueba::DialogoRegistrado& aviso = prueba::Dialogos().Registro().front();
    EXPECT_EQ(aviso.tipo, prueba::DialogoRegistrado::Tipo::Mensaje);
    EXPECT_EQ(aviso.texto, kSinConexion);
    EXPECT_EQ(aviso.icono, IconoMensaje::Ninguno);
    EXPECT_FALSE(Estado().pbClienteEnLinea);
    EXPECT_TRUE(Estado().pbClienteFueraLinea);

    // Marked down, it is not said again, whoever asks (once for the outage).
    prueba::Dialogos().Limpiar();
    ConectarBDCliente(true);
    clsRecordset rs;
    EXPECT_FALSE(ConsultarBDCliente(QStringLiteral("SELECT 1"), {}, rs, true));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_TRUE(Estado().pbClienteFueraLinea);
}

TEST_F(PuntosSinServidor, LaReglaSeTomaDeLaCopiaLocalSinReintentarLaConexion)
{
    carpeta_.Ejecutar(QStringLiteral("UPDATE Regla_Punto SET nImpoMaxi = 5000, nPuntImpo = 20, nPuntCant = 3"));
    for (bool conMensaje : {true, false}) {
        SCOPED_TRACE(conMensaje ? "with the connect message" : "silent connect");
        prueba::Dialogos().Limpiar();
        Estado().pbClienteFueraLinea = false;
        Estado().pnImpoMaxi = Estado().pnPuntImpo = Estado().pnPuntCant = 0;

        ASSERT_TRUE(CargarReglaPunto(conMensaje));
        EXPECT_EQ(Estado().pnImpoMaxi, 5000);
        EXPECT_EQ(Estado().pnPuntImpo, 20);
        EXPECT_EQ(Estado().pnPuntCant, 3);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), conMensaje ? QStringList{kSinConexion} : QStringList{});

        // The link is now marked down: the next window loads the rule without
        // trying the server again.
        Estado().pnPuntImpo = 0;
        ASSERT_TRUE(CargarReglaPunto(true));
        EXPECT_EQ(Estado().pnPuntImpo, 20);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), conMensaje ? QStringList{kSinConexion} : QStringList{});
    }
}

TEST_F(PuntosSinServidor, SinReglaLocalSeAvisaYSeConservaLaAnterior)
{
    carpeta_.Ejecutar(QStringLiteral("DELETE FROM Regla_Punto"));
    Estado().pnImpoMaxi = 7;
    Estado().pnPuntImpo = 8;
    Estado().pnPuntCant = 9;
    EXPECT_FALSE(CargarReglaPunto(true));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kSinConexion, kSinRegla}));
    EXPECT_EQ(Estado().pnImpoMaxi, 7);
    EXPECT_EQ(Estado().pnPuntImpo, 8);
    EXPECT_EQ(Estado().pnPuntCant, 9);
}

TEST_F(PuntosSinServidor, AlIniciarLaColaQuedaEnEspera)
{
    carpeta_.Ejecutar(QStringLiteral(
        "INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc, "
        "dAcumDate, cDocTipo, cDocSerie, cDocCodigo, cSincroFlag) "
        "VALUES (7, 1, 1, '00000007', 50, 5, 'cajero', '2024-03-05 10:00:00', '02', 'B01', 101, 0)"));
    carpeta_.Ejecutar(QStringLiteral(
        "INSERT INTO Cliente (cClieCode, IdLocal, dUltTDate, cTranCode, cSincroFlag) "
        "VALUES (7, 1, '2024-03-05 10:00:00', 2, 0)"));

    ProcesarPendientesCliente();

    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kSinConexion});
    EXPECT_FALSE(Estado().pbClienteEnLinea);
    EXPECT_TRUE(Estado().pbClienteFueraLinea);
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Cliente WHERE cClieCode = 7")), QStringLiteral("0"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PuntosSinServidor, LasConsultasDeTarjetaDanSusValoresDeFalla)
{
    // The balance that cannot be read is no balance ("-1": no points lines, never
    // a made-up 0): the connect message once, no SQL text; and not again while
    // the link stays marked down.
    EXPECT_EQ(ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("1")), QStringLiteral("-1"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kSinConexion});
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("1")), QStringLiteral("-1"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
    Estado().pbClienteFueraLinea = false;

    // The card's customer: one connect attempt, then the defaults.
    prueba::Dialogos().Limpiar();
    QString codigo = QStringLiteral("x");
    QString nombre = QStringLiteral("x");
    int iTipo = 5;
    ObtenerClienteTarjeta(QStringLiteral("00000007"), QStringLiteral("1"), codigo, nombre, iTipo);
    EXPECT_EQ(codigo, QStringLiteral("0"));
    EXPECT_EQ(nombre, QStringLiteral("Público en General"));
    EXPECT_EQ(iTipo, 0);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kSinConexion});
}

TEST_F(PuntosSinServidor, UnaColaVaciaNoEnviaNadaYDejaElPunteroNormal)
{
    EnviarPuntosPendientes();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
