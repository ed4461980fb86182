/*
 * Gives a test a local SQLite desk and a PostgreSQL back office, so one synchronisation run can be
 * judged from both ends. SetUp creates the back office and points the program state's connection
 * strings at it; the builders then insert local rows, Correr runs the synchronisation, and the Pg
 * and Local readers return what each side holds. The row structs carry defaults that fit together,
 * so a test names just the values it cares about. Lines and parallel operations belong to a closed
 * period through the id ranges given to Periodo, which has to agree with the ids the test chose.
 */
#pragma once
// A desk with its back office for the synchronisation tests: a program folder, a
// fresh back-office database, and builders for the local rows a closed period
// leaves (ticket lines, parallel operations with their products, the Z1
// snapshot).
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "core/estado.h"
#include "sync/frmUpdt.h"
#include "sync/sincronizacion.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

namespace prueba {

// A ticket line of the local Operacion table.
struct LineaLocal {
    // Tests fill this struct with designated initializers, which C++ accepts only in declaration
    // order, so moving a field breaks their compilation. The id becomes cOperID, the number that
    // Periodo's ranges refer to.
    qint64 id = 0;
    qint64 codigo = 1;
    qint64 producto = 7;
    double cantidad = 1;
    double precio = 10;
    double descuento = 0;
    QString fecha = QStringLiteral("2024-03-05 10:00:00");
    int tipo = 1;
    // 1 marks a line of the period still open, which a run leaves at home; 0 marks a closed one.
    int abierta = 0;
    QString docTipo = QStringLiteral("02");
    QString serie = QStringLiteral("B01");
    qint64 documento = 58;
    QString tarjeta;
    // A QVariant so that the default is bound as NULL, a sale with no site, instead of site 0.
    QVariant sitio;
    QString usuario = QStringLiteral("cajero");
    QString enviada = QStringLiteral("0");
    int anulada = 0;
};

// A parallel operation of the local OperacionParalela table.
struct ParalelaLocal {
    qint64 codigo = 1;
    int tipo = 20;
    QString fecha = QStringLiteral("2024-03-05 11:00:00");
    QString estado = QStringLiteral("1");
    qint64 anulacion = 0;
    QString docTipo = QStringLiteral("10");
    QString serie = QStringLiteral("OC1");
    qint64 documento = 7;
    QString glosa;
    double monto = 12.5;
    int abierta = 0;
    QString enviada = QStringLiteral("0");
    QString tarjeta;
};

// A product row of a parallel operation; it has no operation code because Paralela gives it the
// one of its parent.
struct ProductoLocal {
    qint64 producto = 13;
    double cantidad = 1;
    double precio = 5;
    double descuento = 0;
};

struct DetalleLocal {
    int item;
    qint64 producto;
    QString descripcion;
    double cantidad;
};

// A back office of the test's own on the test PostgreSQL, with the queries the
// tests look at it through.
class OficinaPrueba {
public:
    QString base;
    QSqlDatabase pg;

    void Crear()
    {
        base = CrearBaseDatos(kPlantillaLogistica);
        pg = ConectarPg(base);
    }
    void Cerrar()
    {
        // The name is copied and the member handle dropped first, because Qt expects no
        // QSqlDatabase copy to remain when a connection is removed.
        const QString nombre = pg.connectionName();
        pg.close();
        pg = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }

    void Pg(const QString& sql)
    {
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on.
        QSqlQuery q(pg);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The rows of a query, each as its columns joined by "|".
    QStringList PgFilas(const QString& sql)
    {
        QStringList filas;
        QSqlQuery q(pg);
        if (!q.exec(sql)) {
            // ASSERT macros need a void function, so a failed query is recorded with ADD_FAILURE
            // and gives an empty list.
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return filas;
        }
        while (q.next()) {
            QStringList columnas;
            for (int i = 0; i < q.record().count(); ++i)
                columnas << q.value(i).toString();
            filas << columnas.join(QLatin1Char('|'));
        }
        return filas;
    }
    QString PgValor(const QString& sql)
    {
        // Returns the first row only, with its columns joined by "|". No row and a NULL both come
        // back as empty text, and PgCuenta turns that into 0.
        const QStringList filas = PgFilas(sql);
        return filas.isEmpty() ? QString() : filas.front();
    }
    int PgCuenta(const QString& sql) { return PgValor(sql).toInt(); }
    // The back office's clock fixed at a moment.
    void RelojServidor(const QString& momento)
    {
        Pg(QStringLiteral("CREATE OR REPLACE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS $$ SELECT timestamptz '%1' $$")
               .arg(momento));
        // PostgreSQL searches pg_catalog first unless the path names it, so public is listed ahead
        // to let the fake now() win. The setting reaches only sessions opened afterwards: call
        // this before the run connects. Later calls just replace the function's moment.
        Pg(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(base));
    }
};

class SincroPg : public ::testing::Test, public OficinaPrueba {
protected:
    CarpetaPrograma carpeta;
    ServiciosLimpios servicios;

    void SetUp() override
    {
        Crear();
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psCaja = QStringLiteral("001");
        e.psAlmacen = QStringLiteral("01");
        e.psCnnLogistica = CadenaServidor(base);
        // The customer database is unreachable by default; a test that needs customer data sets
        // its own connection string after SetUp.
        e.psCnnCliente = CadenaServidorCaido();
        e.pbSincronizaMaestros = false;
        e.pbOmitirCabeceraZ1 = false;
        e.pnIGV = 0.18;
    }
    void TearDown() override
    {
        // The window is a shared instance that can outlive a run, so it is unloaded here to keep
        // its lines out of the next test.
        teskpos::frmUpdt::Descargar();
        Cerrar();
    }

    // ---- local

    void Local(const QString& sql, const QVariantList& valores)
    {
        QSqlQuery q(teskpos::Estado().pcnnLocal.Bd());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        // Values are bound by position, so each list must follow the order of the question marks
        // in its SQL.
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    void Linea(const LineaLocal& l)
    {
        Local(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode,"
                             " nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo,"
                             " cDocSerie, cDocCodigo, cOperFlagAbierto, cFlagSincronizacion, cOperFlagAnula)"
                             " VALUES (?, ?, ?, ?, ?, '01', ?, ?, ?, ?, 0, ?, ?, '001', '01', ?, ?, ?, ?, ?, ?)"),
              {l.id, l.codigo, l.usuario, l.tarjeta, l.sitio, l.producto, l.cantidad, l.precio, l.descuento, l.fecha, l.tipo,
               l.docTipo, l.serie, l.documento, l.abierta, l.enviada, l.anulada});
    }
    // The money row of a cash sale (no product).
    void Dinero(qint64 id, qint64 codigo, const QString& fecha = QStringLiteral("2024-03-05 10:00:00"))
    {
        // Product and quantity are 0, and the document is fixed at B01-58, the default of
        // LineaLocal, so the row fits a ticket whose lines keep that default. The sent flag is
        // left to the column's default.
        Local(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, cProdCode, nProdCant, nProdPrecUnit,"
                             " dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto)"
                             " VALUES (?, ?, 'cajero', 0, 0, -5, ?, 1, '001', '01', '02', 'B01', 58, 0)"),
              {id, codigo, fecha});
    }
    void Paralela(const ParalelaLocal& p, const std::vector<ProductoLocal>& productos = {})
    {
        // The amount is bound twice, as total and as cash received, with no change given. It is
        // not computed from the products.
        Local(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles,"
                             " nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc,"
                             " cOperCodeRela, cOperCodeAnul, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto, cFlagSincronizacion)"
                             " VALUES (?, ?, ?, ?, 1, ?, 0, ?, 0, ?, ?, '001', '01', 'cajero', 0, ?, ?, ?, ?, ?, ?)"),
              {p.codigo, p.tipo, p.fecha, p.tarjeta, p.monto, p.monto, p.glosa, p.estado, p.anulacion, p.docTipo, p.serie,
               p.documento, p.abierta, p.enviada});
        for (const ProductoLocal& d : productos)
            Local(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
                                 " nDscto, nServicio, cSupervisor) VALUES (?, '01', ?, ?, ?, ?, 10, '')"),
                  {p.codigo, d.producto, d.cantidad, d.precio, d.descuento});
    }
    // The Z1 snapshot of a closed period, and the watermarks its closing leaves.
    void Periodo(int idZ, qint64 ini, qint64 fin, qint64 iniP, qint64 finP, const std::vector<DetalleLocal>& detalles = {})
    {
        // SQLite's two-argument max gives NULL if either value is NULL, hence the COALESCE. Taking
        // the larger value means a later period with lower ids never moves a watermark back: after
        // an end of 4, a period ending at 0 leaves 4.
        Local(QStringLiteral("UPDATE Configuracion SET cOperId = max(COALESCE(cOperId, 0), ?), cOperIdP = max(COALESCE(cOperIdP, 0), ?)"),
              {fin, finP});
        Local(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep,"
                             " cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES (?, '001', 3, 30, '2024-03-05',"
                             " 'RANGO BOLETA [ 58  ---  60 ]', 'RANGO FACTURA [   ---   ]', ?, ?, ?, ?, ?)"),
              {idZ, QStringLiteral("Código Rep. Z1: %1").arg(idZ, 6, 10, QLatin1Char('0')), ini, fin, iniP, finP});
        for (const DetalleLocal& d : detalles)
            Local(QStringLiteral("INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES (?, '001', ?, ?, ?, ?)"),
                  {idZ, d.item, d.producto, d.descripcion, d.cantidad});
    }
    QString LocalValor(const QString& sql) const { return carpeta.Valor(sql); }

    // A run with the flags given, set back afterwards as the callers do.
    teskpos::ResultadoSincronizacion Correr(bool bMaestros = false, bool bOmitirZ1 = false)
    {
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.pbSincronizaMaestros = bMaestros;
        e.pbOmitirCabeceraZ1 = bOmitirZ1;
        const teskpos::ResultadoSincronizacion r = teskpos::Sincronizar(0);
        // This leaves the masters flag on, unlike SetUp. A test that calls Sincronizar directly
        // after Correr therefore runs with masters unless it clears the flag.
        e.pbSincronizaMaestros = true;
        e.pbOmitirCabeceraZ1 = false;
        return r;
    }
};

} // namespace prueba
