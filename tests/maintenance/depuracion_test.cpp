// The purge: only what the back office holds goes (closed periods, sent sales,
// parallel operations no longer live), the chosen days whole, the latest
// operation kept for the numbering, all in one transaction; the window's
// confirmation, supervisor and closing synchronisation.
#include <QCheckBox>
#include <QDateEdit>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "maintenance/depuracion.h"
#include "maintenance/frmDepurarTablas.h"
#include "maintenance/servicios_mantenimiento.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using prueba::Boton;
using prueba::RespuestaModal;

namespace {

class DepuracionTablas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // (code, product, kind, date, open, sent)
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Operacion (cOperCode, cProdCode, cOperTipo, dOperFech, cOperFlagAbierto, cFlagSincronizacion) VALUES"
            " (10, 1, 1, '2024-03-05 10:00:00', 0, '1'), (10, 0, 1, '2024-03-05 10:00:00', 0, '0'),"
            " (11, 1, 1, '2024-03-05 11:00:00', 0, '0'), (11, 0, 1, '2024-03-05 11:00:00', 0, '0'),"
            " (12, 1, 1, '2024-03-06 09:00:00', 1, '1'),"
            " (13, 1, 2, '2024-03-06 23:59:59', 0, '1'),"
            " (14, 1, 1, '2024-03-07 00:00:00', 0, '1'),"
            " (15, 1, 1, '2024-03-04 23:59:59', 0, '1'),"
            " (16, 0, 11, '2024-03-05 18:00:00', 0, '0'),"
            " (20, 1, 1, '2024-03-06 12:00:00', 0, '1')"));
        // (code, state, date, open, sent)
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cEstado, dOperFech, cOperFlagAbierto, cFlagSincronizacion) VALUES"
            " (5, '0', '2024-03-05 10:00:00', 0, '1'), (6, '1', '2024-03-05 10:00:00', 0, '1'),"
            " (7, '2', '2024-03-05 10:00:00', 0, '0'), (8, '2', '2024-03-05 10:00:00', 1, '1'),"
            " (9, '0', '2024-03-06 10:00:00', 0, '1')"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode) VALUES (5, 1), (5, 2), (6, 1), (7, 1), (9, 1)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea) VALUES"
                                        " ('2024-03-05 20:00:00', 1, 1), ('2024-03-07 20:00:00', 2, 1)"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO canje_punto (cClieCode, dCanjDate) VALUES (1, '2024-03-06'), (2, '2024-03-08')"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO canje_ticket (cClieCode, dCanjDate) VALUES (1, '2024-03-05'), (2, '2024-03-04')"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '2024-03-07 08:00:00'"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', 1, 'A'), ('02', 1, 'A')"));
        carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = 1, cTeclFlagAsig = '1' WHERE cTeclCode = 1"));
        ServiciosMantenimiento() = {};
    }
    void TearDown() override { ServiciosMantenimiento() = {}; }

    // The synchronisation's product reload with a back office that sells nothing:
    // "Reprocesar Artículos" leaves no product.
    static void ListaDeArticulosVacia()
    {
        ServiciosMantenimiento().LeerProductos = [](const QString&, bool bReemplazar) {
            EXPECT_TRUE(bReemplazar);
            return std::optional<ServiciosMant::EscribirProductos>(
                [] { return DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DELETE FROM producto"), true); });
        };
    }

    QString Lista(const QString& sql) const { return carpeta.Valor(QStringLiteral("SELECT group_concat(x, ' ') FROM (") + sql + QStringLiteral(")")); }
    QString Operaciones() const
    {
        return Lista(QStringLiteral("SELECT cOperCode || ':' || cProdCode AS x FROM Operacion ORDER BY cOperID"));
    }
    QString Paralelas() const { return Lista(QStringLiteral("SELECT cOperCode AS x FROM OperacionParalela ORDER BY 1")); }
    QString LineasParalelas() const
    {
        return Lista(QStringLiteral("SELECT cOperCode || ':' || cProdCode AS x FROM OperacionParalelaProducto ORDER BY nItem"));
    }
    QString Resto() const
    {
        return Lista(QStringLiteral("SELECT x FROM (SELECT dCuadreFecha AS x FROM CUADRE_CAJA UNION ALL SELECT 'P' || dCanjDate"
                                    " FROM canje_punto UNION ALL SELECT 'T' || dCanjDate FROM canje_ticket) ORDER BY x"))
               + QStringLiteral(" / ") + carpeta.Valor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion"));
    }
    QString Maestros() const
    {
        return carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Producto")) + QStringLiteral(" ")
               + carpeta.Valor(QStringLiteral("SELECT cProdCode || cTeclFlagAsig FROM ConfiguracionTeclado WHERE cTeclCode = 1"));
    }
    QString Todo() const { return Operaciones() + " # " + Paralelas() + " # " + LineasParalelas() + " # " + Resto() + " # " + Maestros(); }

    prueba::CarpetaPrograma carpeta;
};

const QString kIntacto = QStringLiteral(
    "10:1 10:0 11:1 11:0 12:1 13:1 14:1 15:1 16:0 20:1 # 5 6 7 8 9 # 5:1 5:2 6:1 7:1 9:1"
    " # 2024-03-05 20:00:00 2024-03-07 20:00:00 P2024-03-06 P2024-03-08 T2024-03-04 T2024-03-05"
    " / 2024-03-07 08:00:00 # 2 11");

TEST_F(DepuracionTablas, SoloLoCerradoYEnviado_LosDiasEnteros_LaUltimaOperacionQueda)
{
    ASSERT_EQ(Todo(), kIntacto);
    ASSERT_TRUE(DepurarTablas({QDate(2024, 3, 5), QDate(2024, 3, 6), false, false}));
    // 10 went with its money row; 11 has a sale to send; 12 is open; 13 ends the last
    // day; 14 and 15 lie outside; the Z marker 16 went; 20 is the latest code.
    // Parallel: 5 went with its lines; 6 is live, 7 unsent, 8 open, 9 the latest.
    EXPECT_EQ(Todo(), QStringLiteral("11:1 11:0 12:1 14:1 15:1 20:1 # 6 7 8 9 # 6:1 7:1 9:1"
                                     " # 2024-03-07 20:00:00 P2024-03-08 T2024-03-04 / 1900-01-01 # 2 11"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(DepuracionTablas, UnSoloDia_DiasAlReves_YLasOpcionesDeTecladoYProductos)
{
    ASSERT_TRUE(DepurarTablas({QDate(2024, 3, 4), QDate(2024, 3, 4), false, false}));
    EXPECT_EQ(Operaciones(), QStringLiteral("10:1 10:0 11:1 11:0 12:1 13:1 14:1 16:0 20:1"));
    // First day after the last: no dated row goes; the options and the date still do.
    ListaDeArticulosVacia();
    ASSERT_TRUE(DepurarTablas({QDate(2024, 3, 7), QDate(2024, 3, 1), true, true}));
    EXPECT_EQ(Operaciones(), QStringLiteral("10:1 10:0 11:1 11:0 12:1 13:1 14:1 16:0 20:1"));
    EXPECT_EQ(Maestros(), QStringLiteral("0 01"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM ConfiguracionTeclado WHERE cProdCode <> 0")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
}

TEST_F(DepuracionTablas, UnaSentenciaQueFalla_NoBorraNada)
{
    carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER tr_no BEFORE DELETE ON canje_ticket BEGIN SELECT RAISE(ABORT, 'bloqueada'); END"));
    ListaDeArticulosVacia();
    EXPECT_FALSE(DepurarTablas({QDate(2024, 3, 1), QDate(2024, 3, 31), true, true}));
    EXPECT_EQ(Todo(), kIntacto);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(QStringLiteral("bloqueada")));
}

// ---------------------------------------------------------------- the window

class VentanaDepuracion : public DepuracionTablas {
protected:
    void SetUp() override
    {
        DepuracionTablas::SetUp();
        ListaDeArticulosVacia();
        ServiciosMantenimiento().Sincronizar = [this] {
            ++sincronizaciones;
            EXPECT_TRUE(Estado().pbSincronizaMaestros);
            EXPECT_FALSE(Estado().pbOmitirCabeceraZ1);
        };
    }
    // Opens the window as the menu does and runs `accion` in it.
    void Abrir(const std::function<void(frmDepurarTablas&)>& accion)
    {
        RespuestaModal<frmDepurarTablas> ventana([&](frmDepurarTablas& w) {
            w.findChild<QDateEdit*>(QStringLiteral("dtpFechaInicial"))->setDate(QDate(2024, 3, 1));
            w.findChild<QDateEdit*>(QStringLiteral("dtpFechaFinal"))->setDate(QDate(2024, 3, 31));
            accion(w);
        });
        MostrarDepurarTablas();
        ASSERT_TRUE(ventana.Atendida());
    }
    static void Supervisor(frmAutorizarOperacion& d, bool conceder)
    {
        if (!conceder) {
            QTest::mouseClick(Boton(d, QStringLiteral("cmdCancelar")), Qt::LeftButton);
            return;
        }
        prueba::Caja(d, QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
        prueba::Caja(d, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    }
    int sincronizaciones = 0;
};

TEST_F(VentanaDepuracion, AlAbrir_AyerYHoySinMarcas)
{
    frmDepurarTablas w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Depuración de Tablas"));
    EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("dtpFechaInicial"))->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.findChild<QDateEdit*>(QStringLiteral("dtpFechaFinal"))->date(), QDate::currentDate());
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->isChecked());
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkTeclado"))->isChecked());
}

TEST_F(VentanaDepuracion, ConfirmadoYAutorizado_DepuraAvisaCierraYSincroniza)
{
    Abrir([&](frmDepurarTablas& w) {
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(true);
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, true); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(supervisor.Atendida());
        EXPECT_FALSE(w.isVisible());
    });
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    const auto& pregunta = prueba::Dialogos().Registro()[0];
    EXPECT_EQ(pregunta.texto, kMsgConfirmarDepuracion);
    EXPECT_EQ(pregunta.titulo, QStringLiteral("Pregunta"));
    EXPECT_EQ(pregunta.defecto, RespuestaDefecto::No);
    EXPECT_EQ(prueba::Dialogos().Registro()[1].texto, kMsgDepuracionExitosa);
    EXPECT_EQ(prueba::Dialogos().Registro()[1].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(Operaciones(), QStringLiteral("11:1 11:0 12:1 20:1"));
    EXPECT_EQ(Maestros(), QStringLiteral("0 11"));
    EXPECT_EQ(sincronizaciones, 1);
}

TEST_F(VentanaDepuracion, EnterEnLaPreguntaEsNo_NoBorraPeroSincroniza_SalirNoSincroniza)
{
    Abrir([&](frmDepurarTablas& w) {
        prueba::Dialogos().ResponderEnter();
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(Todo(), kIntacto);
    EXPECT_EQ(sincronizaciones, 1);

    Abrir([&](frmDepurarTablas& w) { QTest::mouseClick(Boton(w, QStringLiteral("cmdCancelar")), Qt::LeftButton); });
    EXPECT_EQ(sincronizaciones, 1);
}

TEST_F(VentanaDepuracion, SupervisorRechazado_LaVentanaSigueYNadaCambia)
{
    Abrir([&](frmDepurarTablas& w) {
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, false); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(supervisor.Atendida());
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(Boton(w, QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    EXPECT_EQ(Todo(), kIntacto);
    EXPECT_EQ(sincronizaciones, 0);
}

TEST_F(VentanaDepuracion, SinSincronizacion_NoSeReprocesanArticulos_YLoDemasTerminaDiciendoloAsi)
{
    ServiciosMantenimiento() = {};
    Abrir([&](frmDepurarTablas& w) {
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(true);
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgReprocesarSinSincronizacion});
        EXPECT_EQ(Todo(), kIntacto);

        prueba::Dialogos().Limpiar();
        w.findChild<QCheckBox*>(QStringLiteral("chkProducto"))->setChecked(false);
        prueba::Dialogos().ResponderSiNo(true);
        RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) { Supervisor(d, true); });
        QTest::mouseClick(Boton(w, QStringLiteral("cmdDepurar")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMsgDepuracionExitosa, kMsgSincronizacionNoDisponible}));
    EXPECT_EQ(Maestros(), QStringLiteral("2 11"));
}

} // namespace
