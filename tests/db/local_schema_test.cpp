// The local database schema (db/local/schema.sql), its seed rows (seed.sql) and
// the demo rows (db/demo/local_demo.sql).
//
// Each test builds a fresh TeskPos.db in a temporary folder with the project's
// script loader (clsDBAdmin::EjecutarScript, through prueba::CrearBaseLocal) and
// reads it back through a QSQLITE connection of its own.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/clsDBAdmin.h"
#include "support/carpeta_prueba.h"

namespace {

// Checks that the tables, defaults, keys and indexes of the local database behave as the program's
// own SQL expects, by running such statements and reading the results back. SetUp opens one
// connection under nombre_, and the helpers ask Bd() for a handle each time, because Qt wants none
// alive when TearDown removes the connection. Ejecutar returns false and keeps the message in
// ultimoError_, so a test can expect a refusal, while Filas reports a failed query itself; Valor,
// Columnas and Plan are built on Filas. CargarScript uses a second connection, the loader's, on
// the same file.
class EsquemaLocal : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests can take an open
    // connection for granted. TearDown still runs in that case, possibly with an empty nombre_.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ruta_ = dir_.filePath(QStringLiteral("TeskPos.db"));
        QString error;
        // The order of the list matters: the seed inserts into tables that the schema script has
        // to create first.
        ASSERT_TRUE(prueba::CrearBaseLocal(ruta_, {prueba::Repo(QStringLiteral("db/local/schema.sql")),
                                                  prueba::Repo(QStringLiteral("db/local/seed.sql"))},
                                           &error))
            << error.toStdString();
        // Qt keeps connection names for the whole process, and adding a name that exists replaces
        // the earlier connection. The random part keeps each test on a connection of its own.
        nombre_ = QStringLiteral("prueba_esquema_") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        bd.setDatabaseName(ruta_);
        ASSERT_TRUE(bd.open()) << bd.lastError().text().toStdString();
    }

    void TearDown() override
    {
        {
            // The inner block ends the life of this handle before removeDatabase runs. With a
            // handle still alive Qt warns that the connection is in use and its queries stop
            // working. The false argument looks the connection up without opening it.
            QSqlDatabase bd = QSqlDatabase::database(nombre_, false);
            bd.close();
        }
        QSqlDatabase::removeDatabase(nombre_);
    }

    // Gives a new handle to the shared connection, without opening it if it is closed. Use it for
    // the length of one query and do not store it in the fixture, or TearDown would remove a
    // connection still in use.
    QSqlDatabase Bd() const { return QSqlDatabase::database(nombre_, false); }

    // Runs one more script on the file, through the project's loader.
    void CargarScript(const QString& relativa)
    {
        // The ASSERTs below leave this helper only, not the test that called it, so a caller that
        // depends on the loaded rows has to ask HasFatalFailure() before going on.
        teskpos::clsDBAdmin admin;
        teskpos::clsConexion cnn;
        ASSERT_TRUE(admin.AbrirBD(cnn, teskpos::CadenaConexionLocal(ruta_), false));
        QString error;
        ASSERT_TRUE(admin.EjecutarScript(cnn, prueba::Repo(relativa), &error))
            << relativa.toStdString() << ": " << error.toStdString();
    }

    bool Ejecutar(const QString& sql)
    {
        // The result is returned and not checked here, so the same helper serves statements that
        // must work and statements that a key must refuse. The message is replaced on each call,
        // so read ultimoError_ before the next one.
        QSqlQuery q(Bd());
        const bool ok = q.exec(sql);
        ultimoError_ = q.lastError().text();
        return ok;
    }

    // Every row of a query, each as its list of values.
    std::vector<QVariantList> Filas(const QString& sql)
    {
        // A query that fails is recorded as a non-fatal failure and the method still returns, with
        // an empty list. Tests that index into the result therefore check its size with ASSERT
        // first.
        std::vector<QVariantList> filas;
        QSqlQuery q(Bd());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        while (q.next()) {
            QVariantList fila;
            for (int i = 0; i < q.record().count(); ++i)
                fila << q.value(i);
            filas.push_back(fila);
        }
        return filas;
    }

    QVariant Valor(const QString& sql)
    {
        // No row gives an invalid QVariant, which reads as 0, as empty text and as null. A test
        // that expects one of those values needs a row count beside it to show that the row was
        // there.
        const auto filas = Filas(sql);
        if (filas.empty() || filas.front().isEmpty())
            return {};
        return filas.front().front();
    }

    QStringList Columnas(const QString& tabla)
    {
        QStringList columnas;
        // In a table_info row, value 0 is the position and value 1 the column name, and the rows
        // come in the order of the table's definition. A table that does not exist gives no rows
        // and so an empty list.
        for (const auto& fila : Filas(QStringLiteral("PRAGMA table_info(%1)").arg(tabla)))
            columnas << fila.at(1).toString();
        return columnas;
    }

    QString Plan(const QString& sql)
    {
        QStringList detalles;
        // The last column of a plan row is its readable text, such as "SEARCH ... USING INDEX ..."
        // or "SCAN ...". One row per step is joined with line breaks, and the index tests split on
        // them again.
        for (const auto& fila : Filas(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            detalles << fila.back().toString();
        return detalles.join(QLatin1Char('\n'));
    }

    // The folder and the database file in it are deleted when the fixture object is destroyed,
    // which happens after TearDown has closed the connection.
    QTemporaryDir dir_;
    QString ruta_;
    QString nombre_;
    QString ultimoError_;
};

// ---------------------------------------------------------------- seed rows

TEST_F(EsquemaLocal, FilasSemillaPresentes)
{
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Configuracion").toInt(), 1);
    const auto conf = Filas("SELECT iCierreCaja, cCodiTurno, nImporApertSol, nImporApertDol, cOperId, cOperIdP, "
                            "nFlagCortaPapel, nFlagCortaPapelALT FROM Configuracion");
    ASSERT_EQ(conf.size(), 1u);
    EXPECT_EQ(conf[0][0].toInt(), 0);                  // no closing under way
    // A null QString equals an empty one, so this accepts the turn code as NULL or as empty text;
    // both mean a closed desk here.
    EXPECT_EQ(conf[0][1].toString(), QString());       // desk closed
    EXPECT_EQ(conf[0][2].toDouble(), 0.0);             // opening amounts are read as numbers
    EXPECT_EQ(conf[0][3].toDouble(), 0.0);
    // NULL would also read as 0.0 in the two checks above, so only this one shows that the seed
    // stored a real zero.
    EXPECT_FALSE(conf[0][2].isNull());
    EXPECT_TRUE(conf[0][4].isNull());                  // watermarks empty before the first closing
    EXPECT_TRUE(conf[0][5].isNull());
    EXPECT_EQ(conf[0][6].toInt(), 0);
    EXPECT_EQ(conf[0][7].toInt(), 0);

    const auto sincro = Filas("SELECT dFechSincro FROM Sincronizacion");
    ASSERT_EQ(sincro.size(), 1u);
    // The seed date lies far in the past, so a comparison by "later than the last synchronisation"
    // takes in the rows of any real date.
    EXPECT_EQ(sincro[0][0].toString(), QStringLiteral("1900-01-01"));

    const auto tmp1 = Filas("SELECT prn, idct, maxid, idz, Imac FROM _Tmp1 ORDER BY prn");
    ASSERT_EQ(tmp1.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tmp1[i][0].toInt(), i + 1);
        EXPECT_EQ(tmp1[i][1].toInt(), 0);
        EXPECT_GT(tmp1[i][2].toInt(), 0);
        EXPECT_EQ(tmp1[i][3].toInt(), 0);
        EXPECT_FALSE(tmp1[i][4].isNull());             // "Imac = Imac + total" needs a number
    }

    const auto teclas = Filas("SELECT cTeclCode, cTeclFlagAsig, cProdCode FROM ConfiguracionTeclado ORDER BY cTeclCode");
    // The keys are numbered from 1 without gaps: position 0 holds key 1 and position 23 holds key
    // 24. None is assigned yet, which the flag '0' and the product 0 state together.
    ASSERT_EQ(teclas.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(teclas[i][0].toInt(), i + 1);
        EXPECT_EQ(teclas[i][1].toString(), QStringLiteral("0"));
        EXPECT_EQ(teclas[i][2].toInt(), 0);
    }

    const auto regla = Filas("SELECT nImpoMaxi, nPuntImpo, nPuntCant FROM Regla_Punto");
    ASSERT_EQ(regla.size(), 1u);
    EXPECT_GT(regla[0][1].toInt(), 0);                 // the points computation divides by it

    // Profiles 1 and 3 are the ones the demo's two users carry. The next check asks for an active
    // user of profile 1, so that a database with the seed alone can be entered.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Perfil WHERE cPerfCode IN (1, 3)").toInt(), 2);
    EXPECT_GE(Valor("SELECT COUNT(*) FROM Usuario WHERE cPerfCode = 1 AND cUserActi = 1").toInt(), 1);
}

// Every configuration key  has its column: "SELECT <key> FROM
// CONFIGURACION" works and "UPDATE CONFIGURACION SET <key>=..." sets the one row.
TEST_F(EsquemaLocal, CadaClaveDeConfiguracionTieneColumna)
{
    const QStringList claves = {
        "UserName", "PassWord", "DataBase", "DataServer", "RutaBDCliente", "Caja", "Almacen", "PorcServ",
        "cOpeB", "cOpeF", "SerieBOL", "SerieFAC", "NC", "OC", "PADE", "PADV", "LIQ", "DFlag", "nIGV",
        "GAVETA", "PRINTER", "PuertoPrinter", "ServidorSQL", "UserSQL", "PwdUserSQL", "BaseDatosSQL",
        "IdionaSQLServer"};
    for (const QString& clave : claves) {
        SCOPED_TRACE(clave.toStdString());
        // A missing column would also end in a null value, but then Filas reports the failed
        // query. The null itself shows that the seed leaves the key unset.
        EXPECT_TRUE(Valor("SELECT " + clave + " FROM CONFIGURACION").isNull());
        // The same text goes into each key, numeric-looking ones such as nIGV included, because
        // SQLite keeps text it cannot convert. This shows that the column exists and holds a
        // value, not which type it has. The update names no row, and the count after the loop
        // confirms that there is just one.
        ASSERT_TRUE(Ejecutar("UPDATE CONFIGURACION SET " + clave + "='B01'")) << ultimoError_.toStdString();
        EXPECT_EQ(Valor("SELECT " + clave + " FROM CONFIGURACION").toString(), QStringLiteral("B01"));
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Configuracion").toInt(), 1);
}

// ---------------------------------------------------------------- defaults

// A quick sale row names only these columns; the rest must take the
// defaults so that the sums of the reports and the open-period rule count it.
TEST_F(EsquemaLocal, OperacionTomaSusDefaults)
{
    ASSERT_TRUE(Ejecutar(
        "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
        "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, cDocCodigo, cRuc, cDocSerie, "
        "cDocTipo, IdLocal) VALUES (1, 'cajero', '', '01', 5, 2, 10.5, 0, '2024-03-05 10:15:00', 1, '001', '01', "
        "10, 1, '', 'B01', '02', 0)"))
        << ultimoError_.toStdString();
    const auto filas = Filas("SELECT nDscto, nMontoSoles, nVueltoDolares, cOperFlagAnula, cOperCodeAnula, "
                             "cOperFlagAbierto, cFlagSincronizacion, cOperID FROM Operacion");
    ASSERT_EQ(filas.size(), 1u);
    const QVariantList& f = filas[0];
    // Positions 0 to 4 are the discount, the amount in soles, the change, the void flag and the
    // voiding code. A null discount would make the product in the report sum null, and SUM skips
    // nulls; with zeros the two rows of this test add up to 2 x 10.5 + 1 x 50 = 71.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(f[i].isNull()) << "column " << i;
        EXPECT_EQ(f[i].toDouble(), 0.0) << "column " << i;
    }
    EXPECT_EQ(f[5].toInt(), 1);
    EXPECT_EQ(f[6].toString(), QStringLiteral("0"));
    // The insert does not name cOperID; the first row of a new table gets 1.
    EXPECT_EQ(f[7].toInt(), 1);

    // A cash withdrawal leaves out nServicio as well.
    ASSERT_TRUE(Ejecutar("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo) "
                         "VALUES (2, 0, 1, 50, 5)"));
    EXPECT_EQ(Valor("SELECT nServicio FROM Operacion WHERE cOperCode = 2").toDouble(), 0.0);
    EXPECT_FALSE(Valor("SELECT nServicio FROM Operacion WHERE cOperCode = 2").isNull());

    // The report sum  counts both rows.
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(nProdCant * nProdPrecUnit * (1 + nDscto / 100)) FROM Operacion "
                           "WHERE cOperFlagAbierto = 1 AND cOperFlagAnula = 0").toDouble(),
                     71.0);
}

TEST_F(EsquemaLocal, OperacionParalelaTomaSusDefaults)
{
    ASSERT_TRUE(Ejecutar("INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                         "nMontoSoles, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc, cDocSerie, cDocCodigo, cDocTipo) "
                         "VALUES (1, 20, '2024-03-05 10:15:00', '', 1, 30, '', '1', '001', '01', 'cajero', 'OC1', 1, '10')"))
        << ultimoError_.toStdString();
    const auto op = Filas("SELECT cOperCodeAnul, cOperFlagAbierto, cFlagSincronizacion FROM OperacionParalela");
    ASSERT_EQ(op.size(), 1u);
    EXPECT_EQ(op[0][0].toInt(), 0);
    // toInt() turns NULL into 0, so the check above passes for both. Comparisons such as "= 0" do
    // not match NULL in SQL, which is why the difference matters.
    EXPECT_FALSE(op[0][0].isNull());
    EXPECT_EQ(op[0][1].toInt(), 1);
    EXPECT_EQ(op[0][2].toString(), QStringLiteral("0"));

    // Product lines leave nItem out: the table numbers them.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Ejecutar("INSERT INTO OPERACIONPARALELAPRODUCTO (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                             "nProdPrecUnit, nDscto, nServicio, cSupervisor) VALUES ('01', 1, 5, 1, 15, 0, 0, '')"));
    const auto items = Filas("SELECT nItem FROM OperacionParalelaProducto ORDER BY nItem");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0][0].isNull());
    // The numbers have to differ and follow the order of insertion; their exact values are left
    // open.
    EXPECT_LT(items[0][0].toInt(), items[1][0].toInt());
}

// Keys are "largest plus one": a code written as quoted text must still be a
// number, or MAX would compare texts ('999' > '1499').
TEST_F(EsquemaLocal, CodigosEscritosComoTextoSonNumeros)
{
    ASSERT_TRUE(Ejecutar("INSERT INTO Operacion (cOperCode) VALUES (999)"));
    ASSERT_TRUE(Ejecutar("INSERT INTO Operacion(cOperCode) VALUES ('1499')"));
    // As numbers the largest code is 1499 and the next one 1500. Compared as texts the largest
    // would be '999', and the next key would come out as 1000, below a code already in use.
    EXPECT_EQ(Valor("SELECT MAX(cOperCode) + 1 FROM Operacion").toLongLong(), 1500);
    ASSERT_TRUE(Ejecutar("UPDATE Operacion SET coperflagabierto = '0' WHERE cOperCode = 999"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 0").toInt(), 1);
    // A flag written as a bare number into a one-character text column still equals '1'.
    ASSERT_TRUE(Ejecutar("UPDATE Operacion SET cFlagSincronizacion = 1 WHERE cOperCode = 999"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'").toInt(), 1);
}

// cOperID is never reused, even after the newest rows moved to history: the
// watermark Configuracion.cOperId relies on it.
TEST_F(EsquemaLocal, IdentidadDeOperacionNoSeReutiliza)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode) VALUES (%1)").arg(i)));
    // Removes the newest row, the case in which a plain SQLite rowid would be handed out again:
    // the largest id left is 2, so the next would be 3. The check below wants 4.
    ASSERT_TRUE(Ejecutar("DELETE FROM Operacion WHERE cOperID = 3"));
    ASSERT_TRUE(Ejecutar("INSERT INTO Operacion (cOperCode) VALUES (4)"));
    EXPECT_EQ(Valor("SELECT cOperID FROM Operacion WHERE cOperCode = 4").toInt(), 4);
}

TEST_F(EsquemaLocal, DefaultsDeMaestros)
{
    // The download inserts products without nActivo: they are on sale.
    ASSERT_TRUE(Ejecutar("INSERT INTO PRODUCTO (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                         "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, "
                         "sDescLinea,cFlagDetracc) VALUES ('01', 120, 'GASEOSA', 'GASEOSA', 4.5, 1,'',0, 0, 1,"
                         "'UND','000120','BEBIDAS',0)"));
    EXPECT_EQ(Valor("SELECT nActivo FROM Producto WHERE cProdCode = 120").toInt(), 1);
    // The maintenance insert leaves out the synchronised columns.
    ASSERT_TRUE(Ejecutar("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                         "cProdEstd, cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl) "
                         "VALUES ('01', 121, 'FICHA', 'FICHA', 2, 1, 1, 1, 0, 0)"));
    const auto p = Filas("SELECT nActivo, cFlagServicio, cFlagCanje, nPuntos FROM Producto WHERE cProdCode = 121");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0][0].toInt(), 1);
    // Columns 1 to 3 are the ones the insert left out. As toInt() reads NULL as 0, the null check
    // has to stand beside the value check.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(p[0][i].isNull()) << "column " << i;
        EXPECT_EQ(p[0][i].toInt(), 0) << "column " << i;
    }
    // A product code is unique within its warehouse only.
    EXPECT_FALSE(Ejecutar("INSERT INTO Producto (cAlmaCode, cProdCode) VALUES ('01', 121)"));
    EXPECT_TRUE(Ejecutar("INSERT INTO Producto (cAlmaCode, cProdCode) VALUES ('02', 121)"));

    // Downloaded customers (no cSincroFlag) are not queued for the customer database.
    ASSERT_TRUE(Ejecutar("INSERT INTO Cliente (cClieCode, sClieApel, sClieName) VALUES (7, 'PEREZ', 'ANA')"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Cliente WHERE cSincroFlag = 0").toInt(), 0);

    // Snapshot rows are born pending upload.
    ASSERT_TRUE(Ejecutar("INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,"
                         "CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,cOperIdPFin) VALUES (1,'001',3,30,'2024-03-05',"
                         "'RANGO BOLETA [ 1  ---  3 ]','RANGO FACTURA [   ---   ]','Código Rep. Z1: 000001',0, 9, 0, 0)"));
    ASSERT_TRUE(Ejecutar("INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (1,'001',1,5,'FICHA',3)"));
    EXPECT_EQ(Valor("SELECT bFlagSincro FROM CabeceraZ").toInt(), 0);
    EXPECT_EQ(Valor("SELECT bFlagSincro FROM DetalleZ").toInt(), 0);
    // The accented letter has to survive the way from the source literal through Qt into the file
    // and back.
    EXPECT_EQ(Valor("SELECT CodigoRep FROM CabeceraZ").toString(), QStringLiteral("Código Rep. Z1: 000001"));
}

// ---------------------------------------------------------------- keys

TEST_F(EsquemaLocal, UnTipoDeCambioPorDia)
{
    ASSERT_TRUE(Ejecutar("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-05', '3.75')"));
    EXPECT_FALSE(Ejecutar("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-05', '3.80')"));
    // A time of day does not make it another day: ten o'clock on a day that already has a rate is
    // refused like the plain date.
    EXPECT_FALSE(Ejecutar("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-05 10:00:00', 3.8)"));
    EXPECT_TRUE(Ejecutar("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-03-06', 3.8)"));
    // The first rate is still in place after the two refused inserts, and the amount given as
    // quoted text reads back as the number 3.75.
    EXPECT_DOUBLE_EQ(Valor("SELECT nTipoCambMont FROM Tipo_Cambio WHERE dTipoCambFech = '2024-03-05'").toDouble(), 3.75);
}

// The local database compares the login without regard to case.
TEST_F(EsquemaLocal, UsuarioSinDistinguirMayusculas)
{
    EXPECT_EQ(Valor("SELECT sUserDesc FROM Usuario WHERE sUserDesc = 'ADMIN'").toString(), QStringLiteral("admin"));
    // The key ignores case as well, so 'Admin' collides with the seeded 'admin'. Otherwise a login
    // could match two users.
    EXPECT_FALSE(Ejecutar("INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('Admin', 'x', 1, 1)"));
}

// The purge copies rows with "INSERT INTO <history> SELECT * FROM <live>"
//: same columns in the same order, and a repeated copy is accepted.
TEST_F(EsquemaLocal, HistoricosTienenLasColumnasDeSusTablas)
{
    const std::vector<std::pair<QString, QString>> pares = {
        {"Operacion", "OPERACION_HISTORICO"},
        {"OperacionParalela", "OPERACIONPARALELA_HISTORICO"},
        {"OperacionParalelaProducto", "OPERACIONPARALELAPRODUCTOHIST"}};
    for (const auto& [viva, historia] : pares) {
        SCOPED_TRACE(viva.toStdString());
        // "SELECT *" pairs the columns by position and not by name. Two columns swapped in the
        // history table would be filled with each other's values without an error, so the names
        // are compared in their order.
        EXPECT_EQ(Columnas(viva).join(','), Columnas(historia).join(','));
    }
    ASSERT_TRUE(Ejecutar("INSERT INTO Operacion (cOperCode, dOperFech, cFlagSincronizacion, cDocTipo) "
                         "VALUES (1, '2024-01-02 09:00:00', '1', '02')"));
    ASSERT_TRUE(Ejecutar("INSERT INTO OperacionParalela (cOperCode, dOperFech, cEstado, cDocTipo, cFlagSincronizacion) "
                         "VALUES (1, '2024-01-02 09:00:00', '0', '10', '1')"));
    ASSERT_TRUE(Ejecutar("INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode) VALUES (1, 5)"));
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_TRUE(Ejecutar("INSERT INTO OPERACION_HISTORICO SELECT * FROM OPERACION")) << ultimoError_.toStdString();
        EXPECT_TRUE(Ejecutar("INSERT INTO OPERACIONPARALELA_HISTORICO SELECT * FROM OPERACIONPARALELA"))
            << ultimoError_.toStdString();
        EXPECT_TRUE(Ejecutar("INSERT INTO OPERACIONPARALELAPRODUCTOHIST SELECT * FROM OPERACIONPARALELAPRODUCTO"))
            << ultimoError_.toStdString();
    }
    // Two rounds of the copy leave two equal rows, which shows that the history table has no key
    // that refuses a repeated operation.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM OPERACION_HISTORICO").toInt(), 2);
}

TEST_F(EsquemaLocal, HistdescuentosExisteConSusColumnas)
{
    EXPECT_EQ(Columnas("Histdescuentos").join(','),
              QStringLiteral("codhistdescuento,fechahora,serie,nrodoc,codiprod,descuento,anulado"));
}

// ---------------------------------------------------------------- indexes

// Recording a sale reads these maxima and lookups; none may scan a table.
TEST_F(EsquemaLocal, ConsultasDeGrabacionUsanIndices)
{
    struct Caso {
        const char* sql;
        bool indiceSecundario;   // the plan must name an index (not only the rowid)
    };
    // False stands for lookups on a key that SQLite can resolve by the rowid; such a plan speaks
    // of the integer primary key and names no index, so the second check is left out for them.
    const Caso casos[] = {
        {"SELECT MAX(cOperCode) AS maximo FROM Operacion", true},
        {"SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo = '02'", true},
        {"SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo IN ('01','02')", true},
        {"SELECT * FROM Operacion WHERE cDocTipo = '02' AND cDocSerie = 'B01' AND cDocCodigo = 15", true},
        {"SELECT * FROM Operacion WHERE cOperCode = 15", true},
        {"SELECT SUM(nProdPrecUnit) AS TOTAL FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperTipo = 5 "
         "AND cOperFlagAnula = 0", true},
        {"SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1 AND dOperFech < '2024-03-05'", true},
        {"SELECT * FROM Operacion o WHERE o.cOperID > 120", false},
        {"SELECT MAX(cDocCodigo) AS maximo FROM OperacionParalela WHERE cDocTipo = '11'", true},
        {"SELECT MAX(cOperCode) FROM OperacionParalela", false},
        {"SELECT max(fec) FROM _Tmp", true},
        {"SELECT MAX(dCuadreID) FROM CUADRE_CAJA", true},
        {"SELECT MAX(IdZ) FROM CabeceraZ", true},
        {"SELECT * FROM OperacionParalelaProducto WHERE cOperCode = 3", true},
    };
    for (const Caso& caso : casos) {
        const QString plan = Plan(QString::fromUtf8(caso.sql));
        SCOPED_TRACE(std::string(caso.sql) + "\n" + plan.toStdString());
        EXPECT_FALSE(plan.isEmpty());
        // A plan line that starts with SCAN reads a whole table, or a whole index, from end to
        // end. A MAX that an index can answer appears as a SEARCH, so this rule fits those queries
        // too.
        for (const QString& linea : plan.split(QLatin1Char('\n')))
            EXPECT_FALSE(linea.startsWith(QLatin1String("SCAN"))) << linea.toStdString();
        if (caso.indiceSecundario) {
            // Both spellings are needed, because a plan that answers from the index alone says
            // "USING COVERING INDEX", which does not contain "USING INDEX".
            EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("COVERING INDEX")));
        }
    }
}

// The lines still to upload are found by day on an index that holds only them,
// so marking a line sent takes its entry out and nothing else (a sent line is
// never looked for there).
TEST_F(EsquemaLocal, LasLineasPorEnviarDeUnDiaSeBuscanEnSuIndice)
{
    // A desk's history: a month of sent lines, and three lines of two days not sent.
    EXPECT_TRUE(Ejecutar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                         " INSERT INTO Operacion (cOperID, cOperCode, cProdCode, dOperFech, cOperFlagAbierto, cOperTipo,"
                         " cFlagSincronizacion) SELECT 100 + i, 100 + i / 2, 7 + i % 2,"
                         " datetime('2024-02-04 09:00:00', '+' || (i / 100) || ' days'), 0, 1, '1' FROM n"))
        << ultimoError_.toStdString();
    EXPECT_TRUE(Ejecutar("INSERT INTO Operacion (cOperID, cOperCode, cProdCode, dOperFech, cOperFlagAbierto, cOperTipo,"
                         " cFlagSincronizacion) VALUES (1, 1, 7, '2024-03-05 10:00:00', 0, 1, '0'),"
                         " (2, 1, 8, '2024-03-05 10:00:00', 0, 1, '1'), (3, 2, 7, '2024-03-06 09:00:00', 0, 1, NULL)"))
        << ultimoError_.toStdString();
    // Gathers the statistics the planner uses, so that it chooses among the indexes with some 3000
    // sent rows in view and not by its defaults for an unknown table.
    EXPECT_TRUE(Ejecutar("ANALYZE"));
    // SQLite uses a partial index only when the query's conditions imply the condition of the
    // index, so the COALESCE expression has to stay in step with the schema. It makes a NULL flag
    // count as not sent. The upper day is exclusive, which takes in the whole of the day before
    // it.
    const QString porEnviar = QStringLiteral(
        "SELECT cOperID FROM Operacion WHERE cOperFlagAbierto = 0 AND cProdCode <> 0 AND COALESCE(cFlagSincronizacion, '0') <> '1'"
        " AND dOperFech >= '2024-03-05' AND dOperFech < '2024-03-07' AND cOperTipo NOT IN (10, 11) ORDER BY cOperID");
    EXPECT_TRUE(Plan(porEnviar).contains(QLatin1String("ixOperacion_PorEnviar"))) << Plan(porEnviar).toStdString();
    const auto filas = Filas(porEnviar);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0][0].toInt(), 1);
    EXPECT_EQ(filas[1][0].toInt(), 3);

    // Marked sent, a line leaves the index; the purge still finds sent lines by day.
    EXPECT_TRUE(Ejecutar("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID = 3"));
    EXPECT_EQ(Filas(porEnviar).size(), 1u);
    EXPECT_EQ(Valor("SELECT count(*) FROM Operacion INDEXED BY ixOperacion_PorEnviar"
                    " WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND dOperFech >= '2024-01-01'").toInt(), 1);
    const QString enviadas = QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1' AND dOperFech < '2024-03-07'");
    EXPECT_EQ(Valor(enviadas).toInt(), 3002);
    for (const QString& linea : Plan(enviadas).split(QLatin1Char('\n')))
        EXPECT_FALSE(linea.startsWith(QLatin1String("SCAN"))) << linea.toStdString();
}

// ---------------------------------------------------------------- demo

TEST_F(EsquemaLocal, DemoCargaEncimaDeLaSemilla)
{
    CargarScript(QStringLiteral("db/demo/local_demo.sql"));
    // CargarScript asserts inside a helper, which does not end this test. Without this return a
    // script that failed to load would bring a long list of misleading failures.
    if (HasFatalFailure())
        return;
    // The demo has to change the row the seed made and not add a second one, since the program
    // reads its configuration without saying which row.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Configuracion").toInt(), 1);
    const auto conf = Filas("SELECT Caja, Almacen, PorcServ, SerieBOL, SerieFAC, nFlagCortaPapel, nFlagCortaPapelALT "
                            "FROM Configuracion");
    ASSERT_EQ(conf.size(), 1u);
    EXPECT_EQ(conf[0][0].toString(), QStringLiteral("001"));
    EXPECT_EQ(conf[0][1].toString(), QStringLiteral("01"));
    EXPECT_EQ(conf[0][2].toString(), QStringLiteral("10"));
    EXPECT_EQ(conf[0][3].toString(), QStringLiteral("B01"));
    EXPECT_EQ(conf[0][4].toString(), QStringLiteral("F01"));
    EXPECT_EQ(conf[0][5].toInt(), 1);
    EXPECT_EQ(conf[0][6].toInt(), 1);

    EXPECT_EQ(Valor("SELECT cPerfCode FROM Usuario WHERE sUserDesc = 'admin' AND sUserPass = 'admin' "
                    "AND cUserActi = 1").toInt(), 1);
    EXPECT_EQ(Valor("SELECT cPerfCode FROM Usuario WHERE sUserDesc = 'cajero' AND sUserPass = 'cajero' "
                    "AND cUserActi = 1").toInt(), 3);

    // The hot-key window's query: all 24 keys show a product of the desk's warehouse.
    const auto teclas = Filas(" SELECT C.cTeclCode, C.sTeclDesc, C.sTeclRapd, C.cTeclFlagAsig, C.cProdCode, "
                              "P.sProdDescCrta FROM ConfiguracionTeclado AS C LEFT JOIN Producto AS P ON "
                              "C.cProdCode = P.cProdCode WHERE C.cTeclCode between 1 and 24 AND P.cAlmaCode ='01' "
                              "ORDER BY cTeclCode");
    // The condition on P.cAlmaCode drops the rows the LEFT JOIN left without a product, so a key
    // whose product is missing from warehouse 01 would not be listed. The count of 24 is what
    // shows that each key has one.
    ASSERT_EQ(teclas.size(), 24u);
    for (const auto& t : teclas) {
        EXPECT_EQ(t[3].toString(), QStringLiteral("1"));
        EXPECT_FALSE(t[5].toString().isEmpty());
        EXPECT_LE(t[5].toString().size(), 10);
    }
    EXPECT_GE(Valor("SELECT COUNT(*) FROM Producto WHERE cAlmaCode = '01' AND cProdEstd = 1 AND nActivo = 1 "
                    "AND nProdPrecUnit > 0").toInt(), 12);
    EXPECT_GE(Valor("SELECT COUNT(*) FROM Cabecera_Impresion").toInt(), 1);
    // The demo's exchange rate is dated by the local day on which it is loaded, so the lookup has
    // to use 'localtime' as well; the plain 'now' of SQLite is in UTC.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Tipo_Cambio WHERE dTipoCambFech = date('now', 'localtime')").toInt(), 1);

    // Applying the demo again changes nothing and fails nowhere.
    CargarScript(QStringLiteral("db/demo/local_demo.sql"));
    // The two users are 'admin', which the seed already has, and 'cajero'. A demo that inserted
    // blindly would fail on the login key or add more rows.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM Usuario").toInt(), 2);
}

} // namespace
