// A whole day closed from the main window: the cash opening, sales of two turns,
// the X report, the turn change, and "Reporte Z" through every step of the
// closing to the closed desk. A stop in the middle of any step and a restart of
// the program resume the closing there, and the day ends with the same rows and
// numbers.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/frmPassword.h"
#include "core/programa.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "mainwin/ventanas.h"
#include "reports/cash/registro.h"
#include "sales/quick/registro_venta.h"
#include "sync/sincronizacion.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/resumen_z1.h"

using namespace teskpos;

namespace {

// Answers every supervisor authorisation that opens, as the supervisor would.
class Supervisor : public QObject {
public:
    Supervisor()
    {
        temporizador_.setInterval(20);
        QObject::connect(&temporizador_, &QTimer::timeout, this, [this] { Responder(); });
        temporizador_.start();
    }
    int Vistas() const { return vistas_; }

private:
    void Responder()
    {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg || dlg->objectName() != QLatin1String("frmAutorizarOperacion"))
            return;
        ++vistas_;
        dlg->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
        dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    }
    QTimer temporizador_;
    int vistas_ = 0;
};

// The step after whose work the closing stops (0: it does not stop).
class DiaCompleto : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        EstablecerEsperaSplash(0);
        EstablecerTerminarPrograma([this](int) { ++terminado; });
        base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
        bd = prueba::ConectarPg(base);
        // The desk's configuration, which the start-up after the turn change reads.
        const QString ruta = carpeta.RutaConfig();
        for (const auto& [clave, valor] : {std::pair{"Caja", "001"}, {"Almacen", "01"}, {"PorcServ", "10"}})
            GrabarConfig(kSeccionParametros, QString::fromLatin1(clave), ruta, QString::fromLatin1(valor));
        GrabarConfig(kSeccionInicio, QStringLiteral("UserName"), ruta, QStringLiteral("postgres"));
        GrabarConfig(kSeccionInicio, QStringLiteral("DataBase"), ruta, base);
        GrabarConfig(kSeccionInicio, QStringLiteral("DataServer"), ruta,
                     QStringLiteral("127.0.0.1,%1").arg(prueba::PuertoServidor()));
        ASSERT_TRUE(LeerParametros());
        // Both printers take raw jobs into folders of the test.
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET sImpresora = '%1', sImpresoraAlterna = '%2', "
                                        "nFlagCortaPapel = 1, nFlagCortaPapelALT = 1")
                             .arg(salida.Ruta(QStringLiteral("cola1/")), salida.Ruta(QStringLiteral("cola2/"))));
        LeerConfiguracionImpresoras();
        EstadoPrograma& e = Estado();
        e.psUsuario = QStringLiteral("admin");
        e.psCodigoPerfil = QStringLiteral("1");
        e.pnIGV = 0.18;
        e.pnTipoCambio = 3.7;
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('%1', 3.7)")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) VALUES "
                                        "('01', 101, 'ENTRADA GENERAL', 'ENTRADA', 'CAT-101'), "
                                        "('01', 102, 'FICHA JUEGOS', 'FICHA', 'CAT-102')"));
        // The parts of the program that own the closing's steps.
        RegistrarVentanaPrincipal();
        RegistrarReportesCaja();
        RegistrarResumenZ1();
        // The turn change starts the program again, with start-up's synchronisation;
        // the closing's is counted.
        RegistrarSincronizacionAlIniciar();
        Cierre().Sincronizar = [this] {
            ++sincronizaciones;
            return true;
        };
    }
    void TearDown() override
    {
        if (VentanaLoginActual())
            VentanaLoginActual()->hide();
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
        EstablecerTerminarPrograma(nullptr);
    }

    static void Vender(qint64 producto, qint64 cantidad, double precio)
    {
        VentaRapida v;
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(producto, QStringLiteral("PRODUCTO"), cantidad, precio)};
        TomarDatosCaja(v);
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
    }

    // "Reporte Z" on a main window, as the supervisor and the cashier answer it;
    // the balancing window is closed with its button (or, with bSalir, with its
    // close box: the cashier leaves it without balancing).
    void ReporteZ(frmPrincipal& w, bool bSalir = false)
    {
        prueba::Dialogos().ResponderSiNo(true);
        Supervisor supervisor;
        prueba::RespuestaModal<frmCuadre> cuadre([bSalir](frmCuadre& c) {
            if (bSalir)
                c.close();
            else
                QTest::mouseClick(c.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        w.mnuOperaciones_Click(kOpReporteZ);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }

    QString Local(const QString& sql) const { return carpeta.Valor(sql); }
    QString Servidor(const QString& sql)
    {
        QSqlQuery q(bd);
        if (!q.exec(sql))
            return QStringLiteral("<error> ") + q.lastError().text();
        return q.next() ? q.value(0).toString() : QString();
    }

    // What the day leaves, with no row and no number twice.
    QString Resultado()
    {
        return Local(QStringLiteral(
                   "SELECT iCierreCaja || '/' || COALESCE(cCodiTurno, '') || '/' "
                   "|| (cOperId = (SELECT MAX(cOperID) FROM Operacion)) || '/' "
                   "|| (SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1) || '/' "
                   "|| (SELECT COUNT(*) FROM Operacion WHERE cOperTipo NOT IN (10, 11)) || ' Z1:' "
                   "|| (SELECT GROUP_CONCAT(CantidadTotal || '/' || MontoTotal || '/' || CodigoRep || '/' || nImporApertSol "
                   "|| '/' || (cOperIdFin - cOperIdIni >= 6), '|') FROM CabeceraZ) || '/' "
                   "|| (SELECT COUNT(*) FROM DetalleZ) || ' cont:' "
                   "|| (SELECT GROUP_CONCAT(prn || '=' || idz || '/' || Imac, ' ') FROM (SELECT * FROM _Tmp1 ORDER BY prn)) "
                   "|| ' hist:' || (SELECT GROUP_CONCAT(prn || '=' || idz, ' ') FROM (SELECT * FROM _Tmp ORDER BY prn)) "
                   "|| ' cuadres:' || (SELECT COUNT(DISTINCT dCuadreID) || '/' || COUNT(*) FROM CUADRE_CAJA) FROM Configuracion"))
               + QStringLiteral(" servidor:")
               + Servidor(QStringLiteral(
                   "SELECT string_agg(nidEstado || '/' || nLineas || '/' || nCantTotal::float8 || '/' || nMontoTotal::float8 "
                   "|| '/' || (SELECT COUNT(*) FROM TDETALLEZ1 d WHERE d.nidZ1 = c.nidZ1), '|' ORDER BY c.nidZ1) FROM TCABECERAZ1 c "
                   "WHERE cCajaCodi = '001'"))
               + QStringLiteral(" sincronizaciones:") + QString::number(sincronizaciones);
    }

    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    QString base;
    QSqlDatabase bd;
    int sincronizaciones = 0;
    int terminado = 0;
};

TEST_P(DiaCompleto, HastaLaCajaCerrada)
{
    const int corte = GetParam();
    frmPrincipal w;
    w.show();

    // The opening and the sales of turn 01, the X report, the turn change.
    ASSERT_TRUE(AperturarCaja(100, 20, w).bAperturada);
    Vender(101, 2, 20);
    Vender(102, 3, 5);
    {
        Supervisor supervisor;
        w.mnuOperaciones_Click(kOpReporteX);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    EXPECT_EQ(salida.Trabajos(QStringLiteral("cola1")).size(), 3);  // two tickets and the X
    {
        prueba::Dialogos().ResponderSiNo(true);
        Supervisor supervisor;
        w.mnuOperaciones_Click(kOpCambioTurno);
        EXPECT_EQ(supervisor.Vistas(), 2);
    }
    ASSERT_EQ(Estado().psTurno, QStringLiteral("02"));
    ASSERT_EQ(terminado, 0);
    Vender(101, 1, 20);
    // "Reporte X-1" of turn 02, on the alternate printer.
    {
        Supervisor supervisor;
        w.mnuOperaciones_Click(kOpReporteX1);
        EXPECT_EQ(supervisor.Vistas(), 1);
    }
    ASSERT_EQ(salida.Trabajos(QStringLiteral("cola2")).size(), 1);
    EXPECT_TRUE(salida.Leer(QStringLiteral("cola2/") + salida.Trabajos(QStringLiteral("cola2"))[0])
                    .contains("X1 CHECK                             01\r\n=======================================\r\n"
                              "TOTAL                             *1.00\r\n                                 *20.00\r\n"));

    // "Reporte Z", stopped in step `corte` when it is asked for: right after the
    // step's work, before its next step is stored (a refusing trigger stands for
    // the stop); the balancing, while its window is open (the window is left
    // without balancing, and the stop comes before the walk goes on).
    const bool bDisparador = corte > 0;
    if (bDisparador)
        carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte BEFORE UPDATE OF iCierreCaja ON Configuracion "
                                        "WHEN NEW.iCierreCaja = %1 BEGIN SELECT RAISE(ABORT, 'corte'); END")
                             .arg(corte + 1));
    prueba::Dialogos().Limpiar();
    ReporteZ(w, corte == 4);
    if (corte > 0) {
        EXPECT_EQ(Local(QStringLiteral("SELECT iCierreCaja FROM Configuracion")), QString::number(corte));
        // The program starts again: the main window of the new run announces the
        // unfinished closing, and "Reporte Z" goes on from the step it stopped at.
        if (bDisparador)
            carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));
        w.hide();
        LeerConfiguracionImpresoras();
        prueba::Dialogos().Limpiar();
        frmPrincipal otra;
        otra.show();
        EXPECT_TRUE(prueba::Dialogos().Mensajes().contains(
            QStringLiteral("Se ha habilitado la Opcion Reporte Z, porque algunas operaciones no han concluido")));
        prueba::Dialogos().Limpiar();
        ReporteZ(otra);
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes().last(), QStringLiteral("Se han cerrado todas las operaciones."))
        << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Estado().psTurno.isEmpty());
    const QString resultado = Resultado();
    // On the back office: the empty Z1 header the turn change's synchronisation
    // asked for, then the closing's, closed with its two summary lines.
    EXPECT_EQ(resultado, QStringLiteral("6//1/0/6 Z1:6.0/75.0/Código Rep. Z1: 000001/100.0/1/2 cont:1=1/75.0 2=1/75.0 "
                                          "hist:1=1 2=1 cuadres:1/12 servidor:0/0/0/0/0|0/2/6/75/2 sincronizaciones:1"));

    // "Z1 Fecha" for the day just closed prints its Z1 again and writes nothing.
    if (corte == 0) {
        const int trabajos = salida.Trabajos(QStringLiteral("cola2")).size();
        prueba::Dialogos().ResponderEntrada(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        w.Toolbar1_ButtonClick(QStringLiteral("Z1Fecha"));
        const QStringList cola = salida.Trabajos(QStringLiteral("cola2"));
        ASSERT_GT(cola.size(), trabajos);
        QByteArray impreso;
        for (int i = trabajos; i < cola.size(); ++i)
            impreso += salida.Leer(QStringLiteral("cola2/") + cola[i]);
        // Its total is the amount of the day's live N/C: none.
        EXPECT_TRUE(impreso.contains("\r\nC\xF3" "digo Rep. Z1: 000001\r\nTotal acumulado: *0.00\r\n")) << impreso.toStdString();
        EXPECT_TRUE(impreso.contains("APERT.  S/                      *100.00\r\n"));
        EXPECT_EQ(Resultado(), resultado);
    }
}

INSTANTIATE_TEST_SUITE_P(Cortes, DiaCompleto, ::testing::Values(0, 1, 2, 3, 4, 5));

} // namespace
