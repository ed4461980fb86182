// The parameters window with the back office there: its warehouses by
// description, the desk's own chosen, and a move to another one that reloads the
// desk's products for it without relabelling any product row.
#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/ini.h"
#include "maintenance/frmParametros.h"
#include "maintenance/parametros.h"
#include "maintenance/servicios_mantenimiento.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

TEST(ParametrosServidor, ListaDeAlmacenesPorDescripcion_CambiarDeAlmacenRecargaSusProductos)
{
    prueba::CarpetaPrograma carpeta;
    // The test works on a database of its own, made from the logistics template, so the three
    // warehouses inserted below can be checked as the full list.
    const QString base = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
    {
        QSqlDatabase bd = prueba::ConectarPg(base);
        QSqlQuery q(bd);
        // Code order and description order differ here on purpose: CENTRAL is 02 but sorts first.
        // The doubled quote is SQL escaping, so the stored name is D'ONOFRIO.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('01', 'PARQUE'),"
                                          " ('02', 'CENTRAL'), ('07', 'D''ONOFRIO')")));
    }
    EstadoPrograma& e = Estado();
    e.psCnnLogistica = prueba::CadenaServidor(base);
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', 1, 'A'), ('02', 1, 'B')"));
    QStringList recargas;
    ServiciosMantenimiento() = {};
    // The reader returns a writer, and the code is noted when the writer runs, so the list proves
    // the second step happened. almacen is copied because the writer runs after the reader has
    // returned.
    ServiciosMantenimiento().LeerProductos = [&](const QString& almacen, bool) {
        return std::optional<ServiciosMant::EscribirProductos>([&recargas, almacen] {
            recargas << almacen;
            return true;
        });
    };

    {
        frmParametros w;
        prueba::Mostrar(w);
        auto* almacen = prueba::Control<QComboBox>(w, QStringLiteral("dcbAlmacen"));
        QStringList textos;
        for (int i = 0; i < almacen->count(); ++i)
            textos << almacen->itemText(i) + QLatin1Char('=') + almacen->itemData(i).toString();
        EXPECT_EQ(textos, (QStringList{"CENTRAL=02", "D'ONOFRIO=07", "PARQUE=01"}));
        EXPECT_EQ(almacen->currentText(), QStringLiteral("PARQUE"));
        EXPECT_FALSE(almacen->isEnabled());

        prueba::Control<QCheckBox>(w, QStringLiteral("chkAlmacen"))->click();
        EXPECT_TRUE(almacen->isEnabled());
        // Index 1 is D'ONOFRIO=07 in the sorted list, while the second row inserted was 02. Saving
        // 07 therefore shows that the code comes from the item's data.
        almacen->setCurrentIndex(1);
        QTest::mouseClick(prueba::Boton(w, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgConfiguracionGuardada});
    EXPECT_EQ(recargas, QStringList{QStringLiteral("07")});
    EXPECT_EQ(e.psAlmacen, QStringLiteral("07"));
    EXPECT_EQ(LeerPerfil(kSeccionParametros, QStringLiteral("Almacen"), {}, carpeta.RutaConfig()), QStringLiteral("07"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT Almacen FROM Configuracion")), QStringLiteral("07"));
    // The writer above inserts nothing, so both rows must keep their own codes. A relabelled
    // product would appear as 07:A.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cAlmaCode || ':' || sProdDesc, ' ') FROM Producto")),
              QStringLiteral("01:A 02:B"));
    // The registered lambda refers to recargas, a local of this test, so it must not stay in the
    // shared registry.
    ServiciosMantenimiento() = {};
}

} // namespace
