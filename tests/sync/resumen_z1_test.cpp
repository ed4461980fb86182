// The Z1 summary of the open period as the local database gives it.
#include <gtest/gtest.h>

#include "core/estado.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "sync/resumen_z1.h"

using namespace teskpos;

namespace {

class ResumenZ1 : public ::testing::Test {
protected:
    void SetUp() override { prueba::CargarDatosX1Z1(carpeta); }
    // The rows as "desk/day/warehouse/kind/product/quantity/amount".
    static QStringList Filas()
    {
        const std::optional<QList<LineaResumenZ1>> r = LeerResumenZ1();
        if (!r)
            return {QStringLiteral("<failed>")};
        QStringList l;
        for (const LineaResumenZ1& f : *r)
            l << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                     .arg(f.sCaja, f.dFecha.toString(QStringLiteral("yyyy-MM-dd")), f.sAlmacen, f.sDocTipo)
                     .arg(f.nProducto)
                     .arg(f.nCantidad)
                     .arg(f.nMonto);
        return l;
    }
    prueba::CarpetaPrograma carpeta;
};

// The period's sold lines (voids out) and its live O/C and N/C lines, per desk,
// day, warehouse, document kind and product.
TEST_F(ResumenZ1, LasLineasDelPeriodo)
{
    EXPECT_EQ(Filas(), (QStringList{QStringLiteral("001/2024-07-08/01/01/102/3/13.5"),
                                    QStringLiteral("001/2024-07-08/01/02/101/3/60"),
                                    QStringLiteral("001/2024-07-08/01/10/101/2/40"),
                                    QStringLiteral("001/2024-07-08/01/10/102/1/4.5"),
                                    QStringLiteral("001/2024-07-08/01/11/102/4/20")}));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Which parallel operations count: live O/C and N/C, and consumption notes in any
// state, always without a void code.
TEST_F(ResumenZ1, LasOperacionesParalelasQueCuentan)
{
    struct Caso {
        int tipo;
        const char* estado;
        int anula;
        const char* doc;
        bool cuenta;
    };
    const Caso casos[] = {
        {21, "0", 0, "11", true},   // a consumption note in any state
        {21, "2", 0, "11", true},
        {20, "0", 0, "10", false},  // an O/C that is not live
        {20, "1", 5, "10", false},  // a void code
        {21, "0", 5, "11", false},
        {22, "1", 0, "12", false},  // advance payments have no lines to count
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalela WHERE cOperCode = 40"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM OperacionParalelaProducto WHERE cOperCode = 40"));
        prueba::Paralela(carpeta, 40, c.tipo, QString::fromLatin1(c.estado), c.anula, 0, 1, 1, 7, 0, QString(), QString(),
                         QStringLiteral("02"), QString::fromLatin1(c.doc), QStringLiteral("X"), 1, QStringLiteral("cajero"),
                         QStringLiteral("2024-07-09 09:00:00"));
        prueba::LineaParalela(carpeta, 40, 101, 1, 7);
        const bool cuenta = Filas().contains(QStringLiteral("001/2024-07-09/01/%1/101/1/7").arg(QString::fromLatin1(c.doc)));
        EXPECT_EQ(cuenta, c.cuenta);
    }
}

// The two parts are added one after the other: a ticket line and a consumption
// line equal in every column are two rows. A line with a discount counts its
// amount after it; a line whose warehouse has no row for its product is left out.
TEST_F(ResumenZ1, FilasIgualesDeAmbasPartesSeEnvianAmbas)
{
    prueba::Linea(carpeta, 30, 102, 4, 5, 0, 0, QStringLiteral("2024-07-08 20:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("11"), QStringLiteral("B01"), 9);
    prueba::Linea(carpeta, 31, 102, 2, 5, -10, 0, QStringLiteral("2024-07-09 20:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("02"), QStringLiteral("B01"), 10);
    prueba::Linea(carpeta, 32, 102, 2, 5, 0, 0, QStringLiteral("2024-07-09 20:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("01"), QStringLiteral("F01"), 4);
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cAlmaCode = '09' WHERE cOperCode = 32"));
    const QStringList f = Filas();
    EXPECT_EQ(f.count(QStringLiteral("001/2024-07-08/01/11/102/4/20")), 2);
    EXPECT_TRUE(f.contains(QStringLiteral("001/2024-07-09/01/02/102/2/9")));
    EXPECT_EQ(f.size(), 7);
}

TEST_F(ResumenZ1, SinMarcasDeAguaLaBanderaAbierta)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperIdP = NULL"));
    // The sale of the 7th still carries the open flag; the payments below the
    // parallel watermark have none and no lines.
    EXPECT_TRUE(Filas().contains(QStringLiteral("001/2024-07-07/01/02/101/5/100")));
    EXPECT_EQ(Filas().size(), 6);
}

} // namespace
