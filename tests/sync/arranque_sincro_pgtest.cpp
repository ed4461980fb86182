// Start-up with the synchronisation in its place, and the main window's entries
// and the last closing step running the real synchronisation.
#include <QAction>
#include <gtest/gtest.h>

#include "support/venta_prueba.h"
#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/frmPassword.h"
#include "core/ini.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmPrincipal.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

class ArranqueSincro : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        RegistrarSincronizacionAlIniciar(); // start-up's steps, as the program registers them
        EstablecerEsperaSplash(0);
        const QString cfg = carpeta.RutaConfig();
        EscribirPerfil(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("001"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("UserName"), QStringLiteral("postgres"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataBase"), base, cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"),
                       QStringLiteral("127.0.0.1,%1").arg(prueba::PuertoServidor()), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("127.0.0.1,1"), cfg);
    }
    void TearDown() override
    {
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
        SincroPg::TearDown();
    }
    // A desk with a closed period waiting, a numbering behind the back office and
    // an article to download.
    void TrabajoPendiente()
    {
        Linea({.id = 1, .codigo = 10});
        Periodo(1, 0, 1, 0, 0);
        Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES ('02', 'B01', 58, 10)"), {});
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech, cDocTipo, cDocSerie, cDocCodigo)"
                          " VALUES ('001', 1, 500, now(), '02', 'B01', 70)"));
        Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic) VALUES ('000120', 'VASO')"));
    }
};

TEST_F(ArranqueSincro, AlArrancarSeAlcanzaLaNumeracionYSeSincronizaConMaestros)
{
    TrabajoPendiente();
    ASSERT_TRUE(Main());
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    // The numbering caught up with its placeholder, then the run uploaded the period
    // and brought the article down.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT nDocCodigo || ':' || cOperCode FROM Config_Documento")), QStringLiteral("70:500"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 70 AND cProdCode IS NULL")), QStringLiteral("1"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperIdLocal = 1")), 1);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cProdCode FROM Producto")), QStringLiteral("120"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1 WHERE nTipo = -2")), 1);
    EXPECT_NE(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
    EXPECT_TRUE(Estado().pbSincronizaMaestros);
    EXPECT_FALSE(Estado().pbOmitirCabeceraZ1);
    EXPECT_FALSE(frmUpdt::Cargada());
}

// With the back office down the desk starts offline: no catch-up, no run, and the
// login all the same.
TEST_F(ArranqueSincro, SinServidorLlegaAlIngresoSinTocarNada)
{
    TrabajoPendiente();
    EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,1"), carpeta.RutaConfig());
    // The IGV rate read at an earlier start holds.
    EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), carpeta.RutaConfig());
    Estado().pnIGV = 0;
    ASSERT_TRUE(Main());
    EXPECT_DOUBLE_EQ(Estado().pnIGV, 0.18);
    ASSERT_NE(VentanaLoginActual(), nullptr);
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento")), QStringLiteral("58"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT bFlagSincro FROM CabeceraZ")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
    EXPECT_FALSE(frmUpdt::Cargada());
    // One message says that the back office and the customer database could not be reached.
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_TRUE(m[0].contains(QStringLiteral("\n\nNo se pudo conectar a la Base de Datos Cliente."))) << m[0].toStdString();
}

class EntradasPrincipal : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        RegistrarSincronizacion();
        prueba::TurnoAbierto(QStringLiteral("01"));
        Linea({.id = 1, .codigo = 10});
        Periodo(1, 0, 1, 0, 0);
        Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic) VALUES ('000120', 'VASO')"));
    }
    int Corridas() { return PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja")); }
};

TEST_F(EntradasPrincipal, SincronizarDatosCorreConOSinMaestros)
{
    frmPrincipal w;
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(false);
    w.Entrada(QStringLiteral("mnu_sincronizar"))->trigger();
    EXPECT_EQ(Corridas(), 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 1);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("0"));
    EXPECT_TRUE(Estado().pbSincronizaMaestros);

    prueba::Dialogos().ResponderSiNo(true);
    w.Entrada(QStringLiteral("mnu_sincronizar"))->trigger();
    EXPECT_EQ(Corridas(), 2);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("1"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 1);
}

TEST_F(EntradasPrincipal, DiaAnteriorPreguntaYCorre)
{
    frmPrincipal w;
    w.HabilitarSincronizarDiaAnterior(true);
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(false);
    w.Entrada(QStringLiteral("mnu_sincronizar_DiaAnt"))->trigger();
    EXPECT_EQ(Corridas(), 0);
    prueba::Dialogos().ResponderSiNo(true);
    w.Entrada(QStringLiteral("mnu_sincronizar_DiaAnt"))->trigger();
    EXPECT_EQ(Corridas(), 1);
    EXPECT_EQ(prueba::Dialogos().Registro().front().texto, QStringLiteral("Seguro de Sincronizar Datos del dia anterior?"));
}

TEST_F(EntradasPrincipal, ElBotonSincronizarPideLaFecha)
{
    frmPrincipal w;
    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderEntrada(std::nullopt);
    ASSERT_NE(w.Boton(QStringLiteral("SFecha")), nullptr);
    EXPECT_EQ(w.Boton(QStringLiteral("SFecha"))->text(), QStringLiteral("Sincronizar"));
    w.Boton(QStringLiteral("SFecha"))->trigger();
    EXPECT_EQ(prueba::Dialogos().Textos(),
              (QStringList{QStringLiteral("Ingrese una fecha"), QStringLiteral("La fecha debe tener el formato dd/mm/yyyy")}));
}

// The last step of the Z closing closes the period and runs the synchronisation
// without masters and without a Z1 header: the period goes up.
TEST_F(EntradasPrincipal, ElUltimoPasoDelCierreSincroniza)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cOperFlagAbierto = 1"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 5"));
    prueba::PrincipalPrueba principal;
    EXPECT_EQ(EjecutarCierre(principal), 6);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperIdLocal = 1")), 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1")), 0);
    EXPECT_EQ(Corridas(), 1);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("0"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT bFlagSincro FROM CabeceraZ")), QStringLiteral("1"));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Se han cerrado todas las operaciones.")});
}

} // namespace
