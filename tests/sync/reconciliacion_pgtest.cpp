// The same-day reconciliation of the sales register, and the product line names.
#include <gtest/gtest.h>

#include "sync/linea_producto.h"
#include "sync/reconciliacion.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

// Plants sales lines for one fixed day in the local database and in the back office, runs each
// check of the day against both, and reads back what was reported. A difference found is expected
// as a mail in ColaCorreo and a message box, in most cases with a row in MsgErrorRegistroVentas
// too; agreement leaves them untouched. The checks cover gaps in document numbers, total quantity,
// number of lines, and net amount per series. The day is passed to each check, so the results do
// not depend on the clock. The last test covers a separate job, which copies product line names
// from the back office to the local products.
const QDate kHoy(2024, 3, 5);

class Reconciliacion : public prueba::SincroPg {
protected:
    // The desk numbers facturas in F01 and boletas in B01, and the checks take their series from
    // these rows. With IGV at 18, the default price of 11.8 is 11.8 / 1.18 = 10 net, which keeps
    // the expected amounts round.
    void SetUp() override
    {
        SincroPg::SetUp();
        Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc) VALUES ('01', 'F01'), ('02', 'B01')"), {});
        Pg(QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)"));
    }
    // Adds one line of desk 001 to the back office. With id 0 the row takes the next number from
    // 1001 up.
    void Servidor(const QString& serie, qint64 numero, double cantidad = 1, double precio = 11.8, int id = 0,
                  const QString& dia = QStringLiteral("2024-03-05 10:00"))
    {
        // Static, so it goes on counting from one test to the next in the same run: the tests may
        // rely on the ids being distinct, not on their values.
        static int siguiente = 0;
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech,"
                          " cDocSerie, cDocCodigo) VALUES ('001', %1, 1, '000007', %2, %3, '%4', '%5', %6)")
               .arg(id ? id : ++siguiente + 1000)
               .arg(cantidad)
               .arg(precio)
               .arg(dia, serie)
               .arg(numero));
    }
    // An advance factura: venta01 keeps its number as text padded with zeros, while Operacion
    // takes it as a number, so 000101 and 101 are the same document.
    void Venta01(int codigo, const QString& serie, const QString& numero)
    {
        Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, fechaemision) VALUES (%1, '01', '%2', '%3',"
                          " '2024-03-05 12:00')")
               .arg(codigo)
               .arg(serie, numero));
    }
    // The id also serves as the operation code, so each call makes a ticket of its own with a
    // single line.
    void LocalVenta(qint64 id, const QString& serie, double cantidad = 1, double precio = 11.8)
    {
        Linea({.id = id, .codigo = id, .cantidad = cantidad, .precio = precio, .serie = serie});
    }
    // Each row comes back as subject|body, in the order the mails were queued.
    QStringList Correos() { return PgFilas(QStringLiteral("SELECT sAsunto, sCuerpo FROM ColaCorreo ORDER BY nIdCorreo")); }
    QStringList Registros() { return PgFilas(QStringLiteral("SELECT cFecha, sAsunto FROM MsgErrorRegistroVentas")); }
};

TEST_F(Reconciliacion, NumeracionCortadaDeUnaSerie)
{
    // 103 is missing, so B01 is cut: 101 to 104 spans four numbers and three are there.
    for (qint64 n : {101, 102, 104})
        Servidor(QStringLiteral("B01"), n);
    // F01: 101 on the operations, 101 to 103 among the advance documents.
    Servidor(QStringLiteral("F01"), 101);
    // 101 is in both tables and must count once. Together they give 101, 102, 103 with no gap; the
    // operations alone would hold 101 only.
    Venta01(1, QStringLiteral("F01"), QStringLiteral("000101"));
    Venta01(2, QStringLiteral("F01"), QStringLiteral("000102"));
    Venta01(3, QStringLiteral("F01"), QStringLiteral("000103"));
    // Another day of B01 does not count.
    Servidor(QStringLiteral("B01"), 200, 1, 1, 0, QStringLiteral("2024-03-04 10:00"));
    VerificarCorrelativosSQL(kHoy);
    // F01 is absent from the single mail, which shows that the advance documents were joined to
    // the operations before looking for gaps.
    EXPECT_EQ(Correos(), QStringList{QStringLiteral("Error Comparativo RegVta Correlativos SQL - Caja: Caja 01|Error en correlativo SQL Tipo Doc: B01")});
    EXPECT_EQ(Registros(), QStringList{QStringLiteral("20240305|Error Comparativo RegVta Correlativos SQL - Caja: Caja 01")});
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Error en correlativo SQL para el Tipo Doc: B01 ...Informe al administrador"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Critico);
    // Compared with the program's own sender and recipients rather than with literals, so changing
    // those addresses does not break the test.
    EXPECT_EQ(PgValor(QStringLiteral("SELECT sRemitente || ' > ' || sDestinatarios FROM ColaCorreo")),
              RemitenteCorreo() + QStringLiteral(" > ") + DestinatariosCorreo());
}

// Both series are configured but have no document that day; an empty series is not a gap.
TEST_F(Reconciliacion, SinDocumentosHoyNoHayNadaQueReportar)
{
    VerificarCorrelativosSQL(kHoy);
    EXPECT_TRUE(Correos().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Reconciliacion, SumaYCantidadDeProductos)
{
    // Locally 30 + 27 = 57 units, in the back office 30 + 26 = 56, with two lines on each side.
    LocalVenta(1, QStringLiteral("B01"), 30);
    LocalVenta(2, QStringLiteral("F01"), 27);
    Servidor(QStringLiteral("B01"), 1, 30);
    Servidor(QStringLiteral("F01"), 1, 26);
    // The line counts agree (two and two): only the quantities are reported.
    VerificarCantidadProductos(kHoy);
    EXPECT_TRUE(Correos().isEmpty());
    VerificarSumaProductos(kHoy);
    EXPECT_EQ(Correos(), QStringList{QStringLiteral("Error Comparativo RegVta - Caja: Caja 01|La suma de productos vendidos entre Access y"
                                                    " SQL para el dia de hoy no coincide")});
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Error No cuadran la suma de productos vendidos en esta caja, entre Access y SQL...Informe al"
                                         " administrador!")});
    // The extra unit brings the back office to 57, equal to the local sum, but in three lines
    // against two. Now the count check is the one that must report.
    Servidor(QStringLiteral("B01"), 2, 1);
    VerificarCantidadProductos(kHoy);
    ASSERT_EQ(Correos().size(), 2);
    EXPECT_TRUE(Correos()[1].endsWith(QStringLiteral("La cantidad de productos vendidos entre Access y SQL para el dia de hoy no coincide")));
    EXPECT_EQ(Registros().size(), 2);
}

TEST_F(Reconciliacion, TotalesPorSerie)
{
    // B01 agrees (10.00 net each); F01 differs; the back office's N01 has nothing here.
    Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc) VALUES ('03', 'N01')"), {});
    // B01 nets 10 + 10 = 20 on both sides. F01 nets 23.6 / 1.18 = 20 here and 11.8 / 1.18 = 10 in
    // the back office.
    LocalVenta(1, QStringLiteral("B01"));
    LocalVenta(2, QStringLiteral("B01"));
    LocalVenta(3, QStringLiteral("F01"), 1, 23.6);
    Servidor(QStringLiteral("B01"), 1);
    Servidor(QStringLiteral("B01"), 2);
    Servidor(QStringLiteral("F01"), 1);
    Servidor(QStringLiteral("N01"), 1);
    int cantidad = 0;
    double monto = 0;
    ASSERT_TRUE(ObtenerTotalSerieLocal(QStringLiteral("B01"), cantidad, monto, kHoy));
    EXPECT_EQ(cantidad, 2);
    EXPECT_NEAR(monto, 20, 1e-9);
    // A series with no lines returns false and also resets the count, which still held 2 from the
    // call before.
    EXPECT_FALSE(ObtenerTotalSerieLocal(QStringLiteral("X99"), cantidad, monto, kHoy));
    EXPECT_EQ(cantidad, 0);

    VerificarTotalesSerie(kHoy);
    // N01 has a back office line and nothing here, yet no mail names it, because its kind is 03 at
    // this point.
    EXPECT_EQ(Correos(), QStringList{QStringLiteral("Error Comparativo RegVta - Serie: F01|Monto Access: 20, Monto SQL=10")});
    EXPECT_EQ(Registros().size(), 1);
    // N01 is not a factura or boleta series of the desk: it is not asked for.
    Local(QStringLiteral("UPDATE Config_Documento SET cTipoDoc = '01', cSerieDoc = 'N01' WHERE cTipoDoc = '01'"), {});
    prueba::Dialogos().Limpiar();
    // Emptied so that the next check sees the second pass alone. F01 still differs in the data,
    // but the desk no longer numbers it, so it must not come back.
    Pg(QStringLiteral("DELETE FROM ColaCorreo"));
    VerificarTotalesSerie(kHoy);
    EXPECT_EQ(Correos(), QStringList{QStringLiteral("Error Comparativo RegVta - Serie: N01|No hay informacion en Access para el dia de hoy")});
    // The register was not emptied, so 1 is still the row of F01: a series with no local lines
    // queues a mail without adding a row.
    EXPECT_EQ(Registros().size(), 1);
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("Error No cuadran la cantidad y/o totales emitidos en esta caja entre Access y SQL...Informe"
                                         " al administrador!")});
}

TEST_F(Reconciliacion, NombresDeLineaEnTodosLosAlmacenes)
{
    // The quote in D'ORO must reach the local table intact; a name pasted unescaped into the
    // update would break the statement.
    Pg(QStringLiteral("INSERT INTO Linea VALUES ('04', 'BEBIDAS D''ORO'), ('05', 'VASOS')"));
    // Codes are six-character text here and plain numbers in the local table: 000120 must match
    // 120. Code 99 has no local product and must not create one.
    Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic, cCodLinea) VALUES ('000120', 'VASO', '05'), ('000013', 'AGUA', '04'),"
                      " ('000099', 'SIN PRODUCTO', '05'), ('000098', 'SIN LINEA', NULL)"));
    // Product 120 is in two warehouses, one with an empty name and one with an old name, and both
    // must end as VASOS. Product 98 has no line in the back office, so it keeps the name it had.
    Local(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sDescLinea) VALUES ('01', 120, ''), ('02', 120, 'VIEJA'),"
                         " ('01', 13, ''), ('01', 98, 'QUEDA')"),
          {});
    ActualizarLineaProducto();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(fila, ' | ') FROM (SELECT cAlmaCode || ':' || cProdCode || ':' || sDescLinea"
                                        " AS fila FROM Producto ORDER BY cProdCode, cAlmaCode)")),
              QStringLiteral("01:13:BEBIDAS D'ORO | 01:98:QUEDA | 01:120:VASOS | 02:120:VASOS"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

} // namespace
