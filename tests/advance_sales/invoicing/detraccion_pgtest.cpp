// The detraction lookups the advance-sale window and its payments share: the back
// office's minimum, percentage and account, a parameter without its row, the back
// office down (told apart from a 0), and the products subject to detraction.
#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/detraccion.h"
#include "core/servidores.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// Each test gets its own program folder and its own server database. TearDown runs before the
// members are destroyed, so DetenerServidores is called while the pg object still exists.
class Detraccion : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    prueba::ServidorDePrueba pg;

    void SetUp() override
    {
        // The database is opened and given its parameter rows first; the connection string the
        // lookups use is set last, from the name pg holds by then.
        pg.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        pg.Ejecutar(prueba::kParametrosDetraccion);
        prueba::CajaAnticipo();
        Estado().psCnnLogistica = prueba::CadenaServidor(pg.nombre);
    }
    void TearDown() override { DetenerServidores(); }
};

TEST_F(Detraccion, ParametrosDeLaCentral)
{
    // An amount set here, with cents, shows that the minimum comes from the DETRS row and not from
    // a constant.
    pg.Ejecutar(QStringLiteral("UPDATE parametro SET nmonto1 = 699.99 WHERE cCodParam = 'DETRS'"));
    bool leido = false;
    EXPECT_DOUBLE_EQ(ObtenerMinimoDetraccion(&leido), 699.99);
    EXPECT_TRUE(leido);
    EXPECT_DOUBLE_EQ(ObtenerPorcDetraccion(), 12.0);
    EXPECT_EQ(ObtenerCuentaDetraccion(), QStringLiteral("00-068-123456"));
    // The same three parameters are also read in one go over a connection obtained here. They have
    // to agree with the single lookups above, and the pointer and the optional are asserted before
    // use because a null or empty one would end the run.
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, false);
    ASSERT_NE(cnn, nullptr);
    const std::optional<ParametrosDetraccion> p = LeerParametrosDetraccion(*cnn);
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(p->nMinimo, 699.99);
    EXPECT_DOUBLE_EQ(p->nPorcentaje, 12.0);
    EXPECT_EQ(p->sCuenta, QStringLiteral("00-068-123456"));

    // A parameter without its row counts 0 (or ""), read all the same.
    pg.Ejecutar(QStringLiteral("DELETE FROM parametro WHERE cCodParam IN ('DETRP', 'CTABN')"));
    // Starts at false so that a true afterwards can only have been written by the lookup.
    leido = false;
    EXPECT_EQ(ObtenerPorcDetraccion(&leido), 0.0);
    EXPECT_TRUE(leido);
    EXPECT_EQ(ObtenerCuentaDetraccion(&leido), QString());
    EXPECT_TRUE(leido);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Detraccion, SinCentralUnCeroQueSeDistingue)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    // Starts at true, the opposite of the test above, so that the false has to come from the
    // failed lookup. The returned 0.0 alone would look the same as a parameter without its row.
    bool leido = true;
    EXPECT_EQ(ObtenerMinimoDetraccion(&leido), 0.0);
    EXPECT_FALSE(leido);
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
}

TEST_F(Detraccion, ProductosSujetos)
{
    // The flag goes on product 4 and the lookup asks for "000004": the code is matched as a
    // number, leading zeros and all.
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagDetracc = 1 WHERE cProdCode = 4"));
    // Product 9 is subject in another warehouse only: the desk's own row counts.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, cFlagDetracc) VALUES"
                                    " ('00', 9, '50 FICHAS', 1), ('02', 31, 'COMBO', 1)"));
    bool leido = false;
    EXPECT_TRUE(ProductoConDetraccion(QStringLiteral("000004"), &leido));
    EXPECT_TRUE(leido);
    EXPECT_FALSE(ProductoConDetraccion(QStringLiteral("9")));
    EXPECT_TRUE(ProductoConDetraccion(QStringLiteral("31"))); // only elsewhere: that row
    EXPECT_FALSE(ProductoConDetraccion(QStringLiteral("999")));
    EXPECT_FALSE(ProductoConDetraccion(QStringLiteral("4'; DROP TABLE Producto; --"), &leido));
    EXPECT_TRUE(leido);
    // The code asked for above is no number: the answer is false, and product 4 still has its
    // single row afterwards.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Producto WHERE cProdCode = 4")), QStringLiteral("1"));

    // Three conditions must hold together: document type "01", a product subject to detraction,
    // and a total strictly above the minimum. With 700 as minimum, 700.01 qualifies and 700.00
    // does not; type "02" or no such product fails even at 5000.
    EXPECT_TRUE(DocumentoConDetraccion(QStringLiteral("01"), true, 700.01, 700));
    EXPECT_FALSE(DocumentoConDetraccion(QStringLiteral("01"), true, 700.00, 700));
    EXPECT_FALSE(DocumentoConDetraccion(QStringLiteral("02"), true, 5000, 700));
    EXPECT_FALSE(DocumentoConDetraccion(QStringLiteral("01"), false, 5000, 700));
    // The percentage is passed as 12, not as 0.12: 1000 * 12 / 100 = 120. The small tolerance
    // allows for binary rounding.
    EXPECT_NEAR(MontoDetraccion(1000, 12), 120.0, 1e-12);
}

} // namespace
