// A day closed while the back office refuses every connection: the closing walks
// every step to its end (the Z1 summary and the close of its header left owed),
// the next day opens, and once the back office answers the next synchronisation
// sends the summary, the Z snapshot and the day's rows, exactly once however many
// runs follow.
#include <QJsonArray>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "reports/cash/registro.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

class CierreSinServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        const QString ruta = carpeta.RutaConfig();
        for (const auto& [clave, valor] : {std::pair{"Caja", "001"}, {"Almacen", "01"}, {"PorcServ", "10"}})
            GrabarConfig(kSeccionParametros, QString::fromLatin1(clave), ruta, QString::fromLatin1(valor));
        ASSERT_TRUE(LeerParametros());
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora = '%1', sImpresoraAlterna = '%2', "
                                        "nFlagCortaPapel = 1, nFlagCortaPapelALT = 1")
                             .arg(salida.Ruta(QStringLiteral("cola1/")), salida.Ruta(QStringLiteral("cola2/"))));
        LeerConfiguracionImpresoras();
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(base);
        e.psCnnCliente = prueba::CadenaServidorCaido();
        e.psUsuario = QStringLiteral("admin");
        e.psCodigoPerfil = QStringLiteral("1");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.75;
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('%1', 3.75)")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) VALUES "
                                        "('01', 101, 'ENTRADA GENERAL', 'ENTRADA', 'CAT-101'), "
                                        "('01', 102, 'FICHA JUEGOS', 'FICHA', 'CAT-102')"));
        RegistrarVentanaPrincipal();
        RegistrarReportesCaja();
        RegistrarResumenZ1();
        RegistrarSincronizacion();
    }
    void TearDown() override { OlvidarEjecutoresTrabajo(); }

    static void Vender(qint64 producto, qint64 cantidad, double precio)
    {
        VentaRapida v;
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(producto, QStringLiteral("PRODUCTO"), cantidad, precio)};
        TomarDatosCaja(v);
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
    }
    QString Local(const QString& sql) const { return carpeta.Valor(sql); }
    QString Servidor(const QString& sql)
    {
        QSqlQuery q(bd);
        if (!q.exec(sql))
            return QStringLiteral("<error> ") + q.lastError().text();
        return q.next() ? q.value(0).toString() : QString();
    }
    // What the back office holds of this desk's closing: its Z1 headers (state,
    // lines, quantity, amount), its Z snapshots and its uploaded sales lines.
    QString EnElServidor()
    {
        return Servidor(QStringLiteral(
                   "SELECT string_agg(nidEstado || '/' || nLineas || '/' || nCantTotal::float8 || '/' || nMontoTotal::float8, '|' "
                   "ORDER BY nidZ1) FROM TCABECERAZ1 WHERE cCajaCodi = '001' AND nTipo = -1"))
               + QStringLiteral(" Z:")
               + Servidor(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(MAX(MontoTotal)::float8::text, '') FROM CabeceraZ "
                                         "WHERE Caja = '001'"))
               + QStringLiteral(" ventas:")
               + Servidor(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(nProdCant * nProdPrecUnit)::float8::text, '') "
                                         "FROM Operacion WHERE cCajaCodi = '001' AND cProdCode <> '0' AND cOperTipo = 1"));
    }

    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    prueba::PrincipalPrueba principal;
    QString base;
    QSqlDatabase bd;
};

TEST_F(CierreSinServidor, ElDiaSeCierraYElSiguienteAbreYLoDebidoSeEnviaUnaVez)
{
    ASSERT_TRUE(AperturarCaja(100, 20, principal).bAperturada);
    Vender(101, 2, 20.50);
    Vender(102, 3, 4.75);

    // The back office goes away: every connection is refused.
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    prueba::Dialogos().Limpiar();
    {
        prueba::RespuestaModal<frmCuadre> cuadre([](frmCuadre& c) {
            QTest::mouseClick(c.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        EXPECT_EQ(EjecutarCierre(principal), 6);
        EXPECT_TRUE(cuadre.Atendida());
    }
    const QStringList m = prueba::Dialogos().Mensajes();
    EXPECT_EQ(m.last(), QStringLiteral("Se han cerrado todas las operaciones.")) << m.join(u'|').toStdString();
    EXPECT_FALSE(m.contains(QString())) << m.join(u'|').toStdString();
    // Both reports printed, the desk closed, the period closed with its snapshot.
    EXPECT_FALSE(salida.Trabajos(QStringLiteral("cola1")).isEmpty());
    EXPECT_FALSE(salida.Trabajos(QStringLiteral("cola2")).isEmpty());
    EXPECT_EQ(Local(QStringLiteral("SELECT COALESCE(cCodiTurno, '') || '/' || (SELECT COUNT(*) FROM Operacion WHERE "
                                   "cOperFlagAbierto = 1) || '/' || (SELECT COUNT(*) FROM CabeceraZ) FROM Configuracion")),
              QStringLiteral("/0/1"));
    // What the back office is owed: the summary, to go closed.
    const QList<TrabajoPendiente> owed = TrabajosPendientes();
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(owed[0].cTipo, kTrabajoResumenZ1);
    EXPECT_TRUE(owed[0].datos.value(QStringLiteral("cerrar")).toBool());
    EXPECT_EQ(owed[0].datos.value(QStringLiteral("lineas")).toArray().size(), 2);

    // The next day opens with the back office still away, and sells.
    ASSERT_TRUE(AperturarCaja(150, 10, principal).bAperturada);
    EXPECT_EQ(Estado().psTurno, QStringLiteral("01"));
    Vender(101, 1, 20.50);

    // The back office answers again: the next synchronisation sends what was owed
    // and the closed day; a second run adds nothing.
    Estado().psCnnLogistica = prueba::CadenaServidor(base);
    prueba::Dialogos().Limpiar();
    for (int corrida = 1; corrida <= 2; ++corrida) {
        SCOPED_TRACE(corrida);
        EXPECT_TRUE(Sincronizar(0).bTerminada) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        EXPECT_EQ(EnElServidor(), QStringLiteral("0/2/5/55.25 Z:1/55.25 ventas:2/55.25"));
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
    }
}

} // namespace
