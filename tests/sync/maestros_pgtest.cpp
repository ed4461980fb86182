// The master download: units, articles and their activation, customers and
// cards, on a first synchronisation and from a last-synchronisation day.
#include <QDateTime>
#include <QThread>
#include <gtest/gtest.h>

#include "core/servidores.h"
#include "core/transaccion_local.h"
#include "sync/maestros.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

class Maestros : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        Pg(QStringLiteral("INSERT INTO Linea VALUES ('04', 'BEBIDAS')"));
        Pg(QStringLiteral("INSERT INTO Proveedor VALUES ('20100000001', 'DISTRIBUIDORA D''ANGELO')"));
    }

    // An article with its dates and flags; a price entry when `precio` is not 0.
    void Articulo(const QString& codigo, const QString& descripcion, const QString& creado, const QString& cambiado,
                  int venta = 1, int descontinuado = 0, int activo = 1, int detraccion = 0, double precio = 0)
    {
        Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, cCodCatal, vDscartic, vDscartCt, bSwActivo, nFlagServ, cCodLinea,"
                          " cCodProve, bFlagDetracc, bFlagVenta, bFlagDesc, dFechCrea, dFechModi) VALUES ('%1', 'CAT%1', '%2',"
                          " left('%2', 10), %3, 1, '04', '20100000001', %4, %5, %6, '%7', '%8')")
               .arg(codigo, QString(descripcion).replace(QLatin1Char('\''), QStringLiteral("''")))
               .arg(activo)
               .arg(detraccion)
               .arg(venta)
               .arg(descontinuado)
               .arg(creado, cambiado));
        if (precio != 0)
            Pg(QStringLiteral("INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES ('%1', 1, 1), ('%1', 2, %2)")
                   .arg(codigo)
                   .arg(precio));
    }
    void ProductoLocal(const QString& almacen, int codigo, int activo, const QString& descripcion = QStringLiteral("LOCAL"))
    {
        Local(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, nProdPrecUnit, nActivo) VALUES (?, ?, ?, 9.5, ?)"),
              {almacen, codigo, descripcion, activo});
    }
    void UltimaSincronizacion(const QString& dia)
    {
        carpeta.Ejecutar(QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '%1'").arg(dia));
    }
    QString Productos(const QString& columnas)
    {
        return LocalValor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT ") + columnas
                          + QStringLiteral(" AS fila FROM Producto ORDER BY cProdCode, cAlmaCode)"));
    }
};

TEST_F(Maestros, PrimeraSincronizacionTraeTodoYNoActualizaNada)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Sincronizacion"));
    Pg(QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND', 'UNIDAD', 'UND'),"
                      " ('CAJ', 'CAJA D''ORO', 'CJ'), ('KG', 'KILO', 'KG')"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO UnidadMedida VALUES ('KG', 'KILOGRAMO', 'KG')"));
    Articulo(QStringLiteral("000120"), QStringLiteral("VASO D'AGUA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 1, 0, 1,
             1, 3);
    Articulo(QStringLiteral("000050"), QStringLiteral("GORRO"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 1, 0, 0, 0);
    Articulo(QStringLiteral("000013"), QStringLiteral("AGUA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"));
    Articulo(QStringLiteral("000200"), QStringLiteral("FUERA DE VENTA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 0);
    Articulo(QStringLiteral("000201"), QStringLiteral("DESCONTINUADO"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 1, 1);
    ProductoLocal(QStringLiteral("02"), 13, 1);

    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cUndMedid || '=' || vDscUndMd, ' ') FROM "
                                        "(SELECT * FROM UnidadMedida ORDER BY cUndMedid)")),
              QStringLiteral("CAJ=CAJA D'ORO KG=KILOGRAMO UND=UNIDAD"));
    // New products of the desk's warehouse, with the latest price and the flags
    // turned around as the desk keeps them; a product of another warehouse stays there.
    EXPECT_EQ(Productos(QStringLiteral("cAlmaCode || ':' || cProdCode || ':' || sProdDesc || ':' || nProdPrecUnit || ':' || cProdEstd"
                                       " || ':' || cFlagServicio || ':' || cFlagDetracc || ':' || sDescLinea || ':' || vDescProv"
                                       " || ':' || nActivo")),
              QStringLiteral("02:13:LOCAL:9.5:1:0:0:::1 01:50:GORRO:0.0:1:1:0:BEBIDAS:DISTRIBUIDORA D'ANGELO:1 "
                             "01:120:VASO D'AGUA:3.0:0:1:1:BEBIDAS:DISTRIBUIDORA D'ANGELO:1"));
    for (const char* linea : {"Se inserto UM de código: UND", "Se inserto UM de código: CAJ", "No se pudo insertar UM de código: KG",
                              "Se insertó Artículo de código: 000120", "Sincronizando Clientes", "Sincronizando Tarjetas"})
        EXPECT_TRUE(r.lineas.contains(QString::fromUtf8(linea))) << linea;
    for (const QString& l : r.lineas)
        EXPECT_FALSE(l.startsWith(QStringLiteral("Se actualizó"))) << l.toStdString();
    // The masters are worth 70 of the bar, as the bar budget gives them.
    EXPECT_EQ(r.nBarra, 90);
}

struct CasoDetraccion {
    int servidor;
    int local;
};

class Detraccion : public Maestros, public ::testing::WithParamInterface<CasoDetraccion> {};

// The detraction flag reads the same on a new product and on a changed one.
TEST_P(Detraccion, IgualAlInsertarYAlActualizar)
{
    UltimaSincronizacion(QStringLiteral("2024-03-01"));
    const int d = GetParam().servidor;
    Articulo(QStringLiteral("000121"), QStringLiteral("NUEVO"), QStringLiteral("2024-03-02"), QStringLiteral("2024-03-02"), 1, 0, 1, d);
    Articulo(QStringLiteral("000120"), QStringLiteral("CAMBIADO"), QStringLiteral("2024-02-01"), QStringLiteral("2024-03-05"), 1, 0, 1, d);
    ProductoLocal(QStringLiteral("01"), 120, 1);
    ASSERT_TRUE(Correr(true).bTerminada);
    EXPECT_EQ(Productos(QStringLiteral("cProdCode || ':' || cFlagDetracc")),
              QStringLiteral("120:%1 121:%1").arg(GetParam().local));
}

INSTANTIATE_TEST_SUITE_P(Flags, Detraccion, ::testing::Values(CasoDetraccion{1, 1}, CasoDetraccion{0, 0}),
                         [](const auto& info) { return std::string(info.param.servidor ? "con" : "sin"); });

TEST_F(Maestros, DesdeLaUltimaSincronizacionNuevosYCambiados)
{
    UltimaSincronizacion(QStringLiteral("2024-03-01"));
    Pg(QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta, dFechCrea, dFechModi) VALUES"
                      " ('UND', 'UNIDADES', 'UND', '2024-01-01', '2024-03-04'), ('PAQ', 'PAQUETE', 'PQ', '2024-03-02', '2024-03-02'),"
                      " ('OLD', 'VIEJA', 'VJ', '2024-01-01', '2024-01-01')"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO UnidadMedida VALUES ('UND', 'UNIDAD', 'UND')"));
    // A changed article with products in two warehouses; a new one; a changed one
    // the desk does not have (changed since the day, it counts as new); one
    // untouched since before the day.
    Articulo(QStringLiteral("000120"), QStringLiteral("VASO GRANDE"), QStringLiteral("2024-02-01"), QStringLiteral("2024-03-05"), 1, 0,
             1, 0, 4.5);
    Articulo(QStringLiteral("000121"), QStringLiteral("TAZA"), QStringLiteral("2024-03-02"), QStringLiteral("2024-03-02"));
    Articulo(QStringLiteral("000122"), QStringLiteral("PLATO"), QStringLiteral("2024-02-01"), QStringLiteral("2024-03-05"));
    Articulo(QStringLiteral("000123"), QStringLiteral("JARRA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"));
    ProductoLocal(QStringLiteral("01"), 120, 1);
    ProductoLocal(QStringLiteral("02"), 120, 1);

    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cUndMedid || '=' || vDscUndMd, ' ') FROM "
                                        "(SELECT * FROM UnidadMedida ORDER BY cUndMedid)")),
              QStringLiteral("PAQ=PAQUETE UND=UNIDADES"));
    EXPECT_EQ(Productos(QStringLiteral("cAlmaCode || ':' || cProdCode || ':' || sProdDesc || ':' || nProdPrecUnit || ':' || nActivo")),
              QStringLiteral("01:120:VASO GRANDE:4.5:1 02:120:VASO GRANDE:4.5:1 01:121:TAZA:0.0:1 01:122:PLATO:0.0:1"));
    for (const char* linea : {"Se actualizó UM de código: UND", "Se inserto UM de código: PAQ",
                              "Se actualizó Artículo de código: 000120", "Se insertó Artículo de código: 000121",
                              "Se insertó Artículo de código: 000122", "Se actualizó Artículo de código: 000122"})
        EXPECT_TRUE(r.lineas.contains(QString::fromUtf8(linea))) << linea;
    for (const QString& l : r.lineas)
        EXPECT_FALSE(l.contains(QStringLiteral("000123")) || l.contains(QStringLiteral("OLD"))) << l.toStdString();
}

// Products gone from the back office, no longer for sale, or for sale again; the
// hot keys of switched-off products are released.
TEST_F(Maestros, ActivacionYTeclasLiberadas)
{
    UltimaSincronizacion(QStringLiteral("2024-03-01"));
    Articulo(QStringLiteral("000060"), QStringLiteral("YA NO SE VENDE"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 0);
    Articulo(QStringLiteral("000070"), QStringLiteral("VUELVE"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 1, 0, 1, 0, 8);
    ProductoLocal(QStringLiteral("01"), 45, 1);
    ProductoLocal(QStringLiteral("01"), 60, 1);
    ProductoLocal(QStringLiteral("01"), 70, 0, QStringLiteral("VIEJO"));
    ProductoLocal(QStringLiteral("01"), 80, 0);
    const auto tecla = [this](int tecla, int producto) {
        carpeta.Ejecutar(QStringLiteral("UPDATE ConfiguracionTeclado SET cProdCode = %1, cTeclFlagAsig = '1' WHERE cTeclCode = %2")
                             .arg(producto)
                             .arg(tecla));
    };
    tecla(1, 45);
    tecla(2, 60);
    tecla(3, 80);
    tecla(4, 70);
    const auto teclas = [this] {
        return LocalValor(QStringLiteral("SELECT group_concat(cTeclCode || ':' || cProdCode || ':' || cTeclFlagAsig, ' ') FROM "
                                         "(SELECT * FROM ConfiguracionTeclado WHERE cTeclCode <= 4 ORDER BY cTeclCode)"));
    };

    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    // 70 is on sale again with the back office's names, its price as it was.
    EXPECT_EQ(Productos(QStringLiteral("cProdCode || ':' || nActivo || ':' || sProdDesc || ':' || nProdPrecUnit || ':' || cCodCatalogo")),
              QStringLiteral("45:0:LOCAL:9.5: 60:0:LOCAL:9.5: 70:1:VUELVE:9.5:CAT000070 80:0:LOCAL:9.5:"));
    // The keys of 45 (gone) and of 80 and 70 (off when the keys were released)
    // are free; 60, switched off later in this run because it is no longer for
    // sale, keeps its key until the next run.
    EXPECT_EQ(teclas(), QStringLiteral("1:0:0 2:60:1 3:0:0 4:0:0"));
    for (const char* linea : {"Se inhabilitó Artículo de código: 45", "Se inhabilitó Artículo de código: 000060",
                              "Se habilitó Artículo de código: 70", "Desactivando / Activando Articulos"})
        EXPECT_TRUE(r.lineas.contains(QString::fromUtf8(linea))) << linea;

    ASSERT_TRUE(Correr(true).bTerminada);
    EXPECT_EQ(teclas(), QStringLiteral("1:0:0 2:0:0 3:0:0 4:0:0"));
}

TEST_F(Maestros, ClientesYTarjetas)
{
    UltimaSincronizacion(QStringLiteral("2024-03-01"));
    Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, sClieApel, sClieName, dNacmDate, dFechCrea, dFechModi) VALUES"
                      " (1, 'QUISPE', 'ROSA', '1990-07-19', '2024-03-02', '2024-03-02'),"
                      " (2, 'O''HIGGINS', 'ANA', NULL, '2024-03-03', '2024-03-03'),"
                      " (3, 'PEREZ', 'LUIS', NULL, '2024-01-01', '2024-03-04'),"
                      " (4, 'SIN CAMBIO', 'X', NULL, '2024-01-01', '2024-01-01')"));
    Pg(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, dEmisDate, sUserDesc, dFechCrea, dFechModi) VALUES"
                      " ('00000001', 1, 1, '2024-03-02', 'admin', '2024-03-02', '2024-03-02'),"
                      " ('00000002', 3, 0, '2024-02-01', 'cajero', '2024-01-01', '2024-03-04')"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Cliente (cClieCode, sClieApel, sClieName) VALUES (3, 'PERES', 'LUIS')"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, sUserDesc) VALUES ('00000002', 9, 1, 'x')"));
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(fila, ' | ') FROM (SELECT cClieCode || ':' || sClieApel || ':' ||"
                                        " COALESCE(dNacmDate, 'nulo') || ':' || cSincroFlag AS fila FROM Cliente ORDER BY cClieCode)")),
              QStringLiteral("1:QUISPE:1990-07-19:1 | 2:O'HIGGINS:nulo:1 | 3:PEREZ:nulo:1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(fila, ' | ') FROM (SELECT nTarjNumb || ':' || cClieCode || ':' ||"
                                        " cTarjActi || ':' || dEmisDate || ':' || sUserDesc AS fila FROM Tarjeta ORDER BY nTarjNumb)")),
              QStringLiteral("00000001:1:1:2024-03-02:admin | 00000002:3:0:2024-02-01:cajero"));
    // The moment of the copy, written the local way.
    EXPECT_GE(LocalValor(QStringLiteral("SELECT min(dUltOper) FROM Tarjeta")), antes);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Tarjeta WHERE dUltOper LIKE '____-__-__ __:__:__'")), QStringLiteral("2"));
    for (const char* linea : {"Se insertó Cliente de código: 1", "Se insertó Cliente de código: 2", "Se actualizó Cliente de código: 3",
                              "Se insertó Tarjeta de número: 00000001", "Se actualió Tarjeta de número: 00000002"})
        EXPECT_TRUE(r.lineas.contains(QString::fromUtf8(linea))) << linea;
}

// A back office whose card query fails stops the run after the customers:
// customers stay, nothing is uploaded and the day is not moved.
TEST_F(Maestros, OtroAlmacenRecibeLosArticulosSinTocarLosDelAnterior)
{
    Articulo(QStringLiteral("000013"), QStringLiteral("AGUA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 1, 0, 1,
             0, 2.5);
    Articulo(QStringLiteral("000014"), QStringLiteral("GASEOSA D'ORO"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"));
    Articulo(QStringLiteral("000200"), QStringLiteral("FUERA DE VENTA"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"), 0);
    ProductoLocal(QStringLiteral("01"), 13, 1, QStringLiteral("AGUA DEL 01"));
    ProductoLocal(QStringLiteral("02"), 14, 1, QStringLiteral("YA EN EL 02"));

    // The list read whole, then written in one local transaction.
    const auto recargar = [](const QString& almacen, bool bReemplazar) {
        const std::shared_ptr<const sincro::ListaArticulos> lista = sincro::LeerArticulosEnVenta();
        if (!lista)
            return false;
        TransaccionLocal transaccion;
        return transaccion.Iniciar() && sincro::GrabarProductos(*lista, almacen, bReemplazar) && transaccion.Confirmar();
    };
    ASSERT_TRUE(recargar(QStringLiteral("02"), false));
    EXPECT_EQ(Productos(QStringLiteral("cAlmaCode || ':' || cProdCode || ':' || sProdDesc")),
              QStringLiteral("01:13:AGUA DEL 01 02:13:AGUA 02:14:YA EN EL 02"));
    // Done again, nothing more.
    ASSERT_TRUE(recargar(QStringLiteral("02"), false));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("3"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // Replacing: every product of every warehouse goes, the list comes in whole.
    ASSERT_TRUE(recargar(QStringLiteral("01"), true));
    EXPECT_EQ(Productos(QStringLiteral("cAlmaCode || ':' || cProdCode || ':' || sProdDesc")),
              QStringLiteral("01:13:AGUA 01:14:GASEOSA D'ORO"));

    // The back office down: said, and nothing written.
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    EXPECT_EQ(sincro::LeerArticulosEnVenta(), nullptr);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("2"));
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

TEST_F(Maestros, UnaConsultaQueFallaDetieneLaCorrida)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Sincronizacion"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Sincronizacion VALUES ('2024-03-01')"));
    Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, sClieApel, sClieName, dFechCrea) VALUES (1, 'QUISPE', 'ROSA', '2024-03-02')"));
    Pg(QStringLiteral("DROP TABLE Tarjeta"));
    Linea({.id = 1});
    Periodo(1, 0, 1, 0, 0);
    const ResultadoSincronizacion r = Correr(true);
    EXPECT_FALSE(r.bTerminada);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Cliente")), QStringLiteral("1"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 0);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(r.sEtiqueta, QStringLiteral("Hubieron errores en la sincronización"));
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(QStringLiteral("tarjeta"), Qt::CaseInsensitive));
}

// The articles are stored as the back office sends them: a failure in the middle
// of the list stops the run with the server's message, and the next run brings
// the rest - every article once, none lost.
TEST_F(Maestros, UnFalloAMitadDeLaListaDetieneLaCorridaYLaSiguienteTraeElResto)
{
    // Two lines under one code: the article of that line cannot be read.
    Pg(QStringLiteral("ALTER TABLE Linea DROP CONSTRAINT linea_pkey CASCADE"));
    Pg(QStringLiteral("INSERT INTO Linea VALUES ('05', 'SNACKS'), ('05', 'SNACKS BIS')"));
    Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, cCodLinea)"
                      " SELECT lpad(n::text, 6, '0'), 'ARTICULO ' || n, 'ART ' || n, CASE WHEN n = 2500 THEN '05' ELSE '04' END"
                      " FROM generate_series(1, 3000) n"));
    Pg(QStringLiteral("INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew)"
                      " SELECT lpad(n::text, 6, '0'), 1, 3.742 + n / 100.0 FROM generate_series(1, 3000) n"));

    const ResultadoSincronizacion fallida = Correr(true);
    EXPECT_FALSE(fallida.bTerminada);
    EXPECT_EQ(fallida.sEtiqueta, QStringLiteral("Hubieron errores en la sincronización"));
    ASSERT_FALSE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(QStringLiteral("more than one row"))) << prueba::Dialogos().Mensajes().front().toStdString();
    const int primeros = LocalValor(QStringLiteral("SELECT count(*) FROM Producto")).toInt();
    EXPECT_LT(primeros, 2500) << "nothing after the article that failed";

    Pg(QStringLiteral("DELETE FROM Linea WHERE vDscLinea = 'SNACKS BIS'"));
    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) || ':' || count(DISTINCT cProdCode) || ':' || printf('%.3f', sum(nProdPrecUnit))"
                                        " FROM Producto WHERE cAlmaCode = '01'")),
              QStringLiteral("3000:3000:%1").arg(3.742 * 3000 + 3000.0 * 3001 / 2 / 100, 0, 'f', 3));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT sDescLinea FROM Producto WHERE cProdCode = 2500")), QStringLiteral("SNACKS"));
}

// Transactions the back office has committed for its database: every statement
// sent outside a transaction is one. A connection's statistics reach the view
// for certain when it closes: the desk's connections (the shared one and the
// watcher's) are closed first, then the view is read until it stands still.
qint64 TransaccionesDe(const QString& base)
{
    DetenerServidores();
    DBAdmin().CerrarBD(Estado().pcnnLogistica);
    QSqlDatabase admin = prueba::ConectarPg(QStringLiteral("postgres"));
    qint64 anterior = -1;
    qint64 valor = 0;
    for (int i = 0; i < 40; ++i) {
        QSqlQuery q(admin);
        q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        q.exec(QStringLiteral("SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = '%1'").arg(base));
        valor = q.next() ? q.value(0).toLongLong() : 0;
        if (valor == anterior)
            break;
        anterior = valor;
        QThread::msleep(400);
    }
    const QString nombre = admin.connectionName();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
    return valor;
}

// 20,000 articles come down in a handful of exchanges with the back office, not
// one or more per article.
TEST_F(Maestros, VeinteMilArticulosEnPocasIdasYVueltas)
{
    Pg(QStringLiteral("INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, cCodLinea)"
                      " SELECT lpad(n::text, 6, '0'), 'ARTICULO ' || n, 'ART ' || n, '04' FROM generate_series(1, 20000) n"));
    Pg(QStringLiteral("INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew)"
                      " SELECT lpad(n::text, 6, '0'), 1, n / 100.0 FROM generate_series(1, 20000) n"));
    const qint64 antes = TransaccionesDe(base);
    const ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    const qint64 despues = TransaccionesDe(base);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) || ':' || sum(nProdPrecUnit) FROM Producto WHERE cAlmaCode = '01'")),
              QStringLiteral("20000:2000100.0"));
    // A statement with values costs three (prepare, execute, release); one per
    // article would be 20,000 or more.
    EXPECT_LE(despues - antes, 100) << "transactions of the back office for one run";
}

} // namespace

namespace {

struct CasoTarjeta {
    const char* nombre;
    int minutosAntes; // the card's creation before the first run
};

class TarjetaDelDia : public Maestros, public ::testing::WithParamInterface<CasoTarjeta> {};

// A card created and deactivated on the same day as the runs that download it:
// the deactivation reaches the desk, and no run reports the day's card as an
// error, then or later.
TEST_P(TarjetaDelDia, SuCambioLlegaYNadaSeReportaComoError)
{
    const CasoTarjeta& c = GetParam();
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Sincronizacion"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Sincronizacion VALUES ('2024-03-01 08:00:00')"));
    Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, sClieApel, sClieName) VALUES (4, 'ROJAS', 'ANA')"));
    Pg(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, sUserDesc, dFechCrea, dFechModi)"
                      " VALUES ('00000044', 4, 1, 'admin', now() - interval '%1 minutes', now() - interval '%1 minutes')")
           .arg(c.minutosAntes));
    const auto activa = [this] { return LocalValor(QStringLiteral("SELECT cTarjActi FROM Tarjeta WHERE nTarjNumb = '00000044'")); };
    const auto sinErrores = [](const ResultadoSincronizacion& r) {
        for (const QString& l : r.lineas)
            EXPECT_FALSE(l.startsWith(QLatin1Char('N'))) << l.toStdString();
    };

    ResultadoSincronizacion r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(activa(), QStringLiteral("1"));
    sinErrores(r);
    QThread::msleep(1100);
    Pg(QStringLiteral("UPDATE Tarjeta SET cTarjActi = 0 WHERE nTarjNumb = '00000044'"));
    r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(activa(), QStringLiteral("0")) << c.nombre;
    sinErrores(r);
    r = Correr(true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(activa(), QStringLiteral("0")) << c.nombre;
    sinErrores(r);
}

INSTANTIATE_TEST_SUITE_P(Casos, TarjetaDelDia,
                         ::testing::Values(CasoTarjeta{"created an hour before", 60}, CasoTarjeta{"created a moment before", 0}),
                         [](const auto& info) { return info.param.minutosAntes ? std::string("UnaHoraAntes") : std::string("Recien"); });

} // namespace
