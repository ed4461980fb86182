// The back office and the customer database of earlier versions of the program
// (tests/db/anteriores: their schema files as each version made them), with rows
// in them, brought up to date by the schema files of db/ as the scripts run them:
// the result has the shape of a database made anew, keeps its rows, and the
// program reads from it what it reads from one made anew with the same rows. Run
// again, the upgrade changes nothing.
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

#include "advance_sales/payments/cuenta_corriente.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "support/carpeta_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QStringList kEsquemaLogistica{QStringLiteral("db/backoffice/schema.sql"), QStringLiteral("db/backoffice/procedures.sql")};
const QStringList kEsquemaCliente{QStringLiteral("db/customer/schema.sql")};

struct SalidaPsql {
    int codigo = -1;
    QString errores;
};

// psql on a database, as the scripts run the schema files: every file in one
// transaction, stopping at the first error.
SalidaPsql Psql(const QString& base, const QStringList& archivos, bool bUnaTransaccion = true)
{
    QStringList argumentos{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("-p"), QString::number(prueba::PuertoServidor()), QStringLiteral("-U"),
                           QStringLiteral("postgres"), QStringLiteral("-d"), base, QStringLiteral("-v"),
                           QStringLiteral("ON_ERROR_STOP=1")};
    if (bUnaTransaccion)
        argumentos << QStringLiteral("-1");
    for (const QString& archivo : archivos)
        argumentos << QStringLiteral("-f") << prueba::Repo(archivo);
    QProcess psql;
    psql.start(QStringLiteral("psql"), argumentos);
    SalidaPsql salida;
    if (!psql.waitForFinished(120000))
        return salida;
    salida.codigo = psql.exitCode();
    salida.errores = QString::fromUtf8(psql.readAllStandardError());
    return salida;
}

// The shape of a database, one line per table, column (its place, type, default,
// nullability), index, constraint, trigger, function and view, in order: two
// databases of one shape give the same lines.
const QString kSqlForma = QStringLiteral(R"(
SELECT x FROM (
 SELECT 'tabla ' || c.relname || ' ' || c.relkind::text || coalesce(' ' || pg_get_partkeydef(c.oid), '')
        || coalesce(' ' || pg_get_expr(c.relpartbound, c.oid), '') AS x
   FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'S')
 UNION ALL
 SELECT 'columna ' || c.relname || '.' || a.attname || ' #' || row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum)
        || ' ' || format_type(a.atttypid, a.atttypmod) || CASE WHEN a.attnotnull THEN ' not null' ELSE '' END
        || coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), '')
        || CASE a.attgenerated WHEN 's' THEN ' generated' ELSE '' END
        || CASE WHEN a.attidentity <> '' THEN ' identity ' || a.attidentity::text ELSE '' END
   FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
   LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
  WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v')
 UNION ALL
 SELECT 'indice ' || pg_get_indexdef(i.indexrelid)
   FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid WHERE c.relnamespace = 'public'::regnamespace
 UNION ALL
 SELECT 'restriccion ' || conrelid::regclass::text || ' ' || conname || ' ' || pg_get_constraintdef(oid)
   FROM pg_constraint WHERE connamespace = 'public'::regnamespace
 UNION ALL
 SELECT 'disparador ' || pg_get_triggerdef(t.oid)
   FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
  WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal
 UNION ALL
 SELECT 'funcion ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') '
        || pg_get_function_result(p.oid) || ' ' || p.provolatile::text || ' '
        || coalesce(array_to_string(p.proconfig, ','), '-') || ' ' || md5(p.prosrc)
   FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace
 UNION ALL
 SELECT 'vista ' || c.relname || ' ' || md5(pg_get_viewdef(c.oid))
   FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'v'
) f ORDER BY x)");

// Every table's rows (the rows of a split table through the table), one line per
// table with its count and a digest of its rows in order.
const QString kSqlTablas = QStringLiteral(
    "SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p')"
    " AND NOT c.relispartition ORDER BY c.relname");

class BaseActualizable {
public:
    explicit BaseActualizable(const QString& nombre)
        : nombre_(nombre)
        , bd_(prueba::ConectarPg(nombre))
    {
    }
    ~BaseActualizable()
    {
        const QString conexion = bd_.connectionName();
        bd_.close();
        bd_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexion);
    }
    BaseActualizable(const BaseActualizable&) = delete;
    BaseActualizable& operator=(const BaseActualizable&) = delete;

    const QString& Nombre() const { return nombre_; }

    void Ejecutar(const QString& sql)
    {
        QSqlQuery q(bd_);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Each row's columns joined by "|" (Null as "~").
    QStringList Filas(const QString& sql)
    {
        QSqlQuery q(bd_);
        QStringList filas;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return filas;
        }
        while (q.next()) {
            QStringList celdas;
            for (int i = 0; i < q.record().count(); ++i)
                celdas << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }
    QStringList Forma() { return Filas(kSqlForma); }
    QStringList Contenido()
    {
        QStringList lineas;
        for (const QString& tabla : Filas(kSqlTablas))
            lineas << tabla + QLatin1Char(' ')
                          + Filas(QStringLiteral("SELECT count(*) || ' ' || coalesce(md5(string_agg(t::text, E'\\n' ORDER BY t::text)), '')"
                                                 " FROM %1 t")
                                      .arg(tabla))
                                .join(QString());
        return lineas;
    }

private:
    QString nombre_;
    QSqlDatabase bd_;
};

// An empty database, then an earlier version's schema in it.
QString BaseAnterior(const QString& fixtura)
{
    const QString nombre = prueba::CrearBaseDatos(QStringLiteral("template0"));
    const SalidaPsql s = Psql(nombre, {QStringLiteral("tests/db/anteriores/") + fixtura}, false);
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    return nombre;
}

// ---------------------------------------------------------------------------
// Back office
// ---------------------------------------------------------------------------

// The lists the documents name, and documents and payments as every version's
// back office holds them (the columns all of them have): advance documents in soles and in dollars, paid in part, in
// full at the payments' own rates, by a cent too much; a voided payment; a voided
// document with a live payment; a liquidated one; a factura with its detraction
// pending; a consumption note drawn on a boleta.
const QString kListas = QStringLiteral(
    "INSERT INTO TipoCredito VALUES ('01', 'CONTADO'), ('02', 'CREDITO 15 DIAS');"
    "INSERT INTO tipoformapago VALUES ('01', 'Efectivo'), ('02', 'Tarjeta de credito o debito')"
    " ON CONFLICT (cCodTipoPago) DO UPDATE SET vDscTipoPago = EXCLUDED.vDscTipoPago");
const QString kDocumentosYPagos = QStringLiteral(R"(
INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, NroRuc, TotVta,
                     TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision, FechaAnulacion, bLiquidado) VALUES
 (1, '01', '005', '000001', '05', '00000123', 1, 'QUISPE MAMANI ROSA', '10456789012', 840.00, 224.48, 'N', 3.742, '02',
  '2031-05-01', NULL, 0),
 (2, '02', '005', '000001', '05', '00000456', 2, 'TORRES VEGA LUIS', '', 379.50, 101.42, 'E', 3.742, '02', '2031-05-02',
  NULL, 0),
 (3, '02', 'B01', '000080', '07', '00000789', 1, 'ARIAS PEÑA ANA', '', 100.00, 26.67, 'N', 3.75, '01', '2031-04-01', NULL, 0),
 (4, '02', 'B01', '000081', '07', '00000789', 1, 'ARIAS PEÑA ANA', '', 100.00, 26.67, 'N', 3.75, '01', '2031-04-02', NULL, 0),
 (5, '02', 'B01', '000082', '07', '00000789', 1, 'ARIAS PEÑA ANA', '', 500.00, 133.33, 'N', 3.75, '01', '2031-04-03',
  '2031-04-09', 0),
 (6, '01', 'F01', '000130', '07', '00000999', 2, 'BRAVO SOTO JUAN', '20123456789', 80.00, 21.33, 'N', 3.75, '01',
  '2031-04-04', NULL, 1);
INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, Estado) VALUES ('005', '000001', 100.80, 12, 'P');
INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto, Moneda,
                   nTipoCambio, cClieCode, idLocal, FechaAnulacion) VALUES
 ('PV1', '000001', '01', '005', '000001', 1, '02', '2031-05-06', 40.09, 'E', 3.742, 123, 1, NULL),
 ('PA1', '000001', '01', '005', '000001', 2, '01', '2031-05-07', 37.42, 'N', 3.742, 123, 1, NULL),
 ('PA1', '000002', '02', '005', '000001', 1, '01', '2031-05-07', 200.00, 'N', 3.742, 456, 2, NULL),
 ('PV1', '000002', '02', '005', '000001', 2, '01', '2031-05-08', 48.00, 'E', 3.742, 456, 2, NULL),
 ('PA2', '000001', '02', 'B01', '000080', 1, '01', '2031-04-05', 60.00, 'N', 4.00, 789, 1, NULL),
 ('PV2', '000001', '02', 'B01', '000080', 2, '02', '2031-04-06', 10.00, 'E', 4.00, 789, 1, NULL),
 ('PA2', '000002', '02', 'B01', '000081', 1, '01', '2031-04-07', 100.01, 'N', 3.75, 789, 1, NULL),
 ('PA2', '000003', '02', 'B01', '000081', 2, '01', '2031-04-07', 55.00, 'N', 3.75, 789, 1, '2031-04-08'),
 ('PA2', '000004', '02', 'B01', '000082', 1, '01', '2031-04-08', 70.00, 'N', 3.75, 789, 1, NULL);
INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nMontoSoles, cEstado, cOperCodeRela, cDocCodigo,
                               cDocSerie, cDocTipo) VALUES
 ('05', 31, 21, '2031-05-09 10:00', 120.00, '1', 2, '000012', 'N05', '11');
)");

// What the program reads of the current accounts, of each picker and of each
// document's balance, as text.
QStringList LecturasDelPrograma(const QString& base)
{
    DetenerServidores();
    Estado().psCnnLogistica = prueba::CadenaServidor(base);
    QStringList l;
    qint64 nUltimoPago = 0;
    std::optional<std::vector<ClienteCtaCte>> cuentas = LeerCuentasCorrientes(&nUltimoPago);
    if (!cuentas) {
        l << QStringLiteral("sin cuentas corrientes");
        return l;
    }
    std::vector<DocumentoCtaCteCliente*> documentos;
    for (ClienteCtaCte& c : *cuentas)
        for (DocumentoCtaCteCliente& d : c.documentos)
            documentos.push_back(&d);
    if (!LeerPagosCtaCte(documentos, nUltimoPago, false))
        l << QStringLiteral("sin pagos de la cuenta corriente");
    for (const ClienteCtaCte& c : *cuentas) {
        l << QStringLiteral("cuenta ") + CeldasCliente(c).mid(1, 7).join(QLatin1Char('|'));
        for (const DocumentoCtaCteCliente& d : c.documentos) {
            l << QStringLiteral("  documento ") + CeldasDocumento(d).mid(8, 12).join(QLatin1Char('|'))
                     + QStringLiteral(" pagos %1").arg(d.nPagos);
            for (const PagoCtaCte& p : d.pagos)
                l << QStringLiteral("    pago ") + CeldasPago(p).mid(20, 9).join(QLatin1Char('|'));
        }
    }
    for (const Pendientes tipo : {Pendientes::Pago, Pendientes::NotaConsumo, Pendientes::Liquidacion})
        for (const QString tipoDoc : {QStringLiteral("01"), QStringLiteral("02")}) {
            const std::optional<ListaPendientes> lista = LeerPendientes(tipo, tipoDoc);
            l << QStringLiteral("pendientes %1 %2").arg(static_cast<int>(tipo)).arg(tipoDoc)
                     + (lista ? QString() : QStringLiteral(" sin lista"));
            if (!lista)
                continue;
            for (int fila = 0; fila < static_cast<int>(lista->filas.size()); ++fila) {
                QStringList celdas;
                for (int columna = 0; columna < static_cast<int>(ColumnasPendientes(tipo).size()); ++columna)
                    celdas << TextoPendiente(*lista, fila, columna);
                l << QStringLiteral("  ") + celdas.join(QLatin1Char('|'));
            }
        }
    for (const auto& [tipo, serie, numero] : {std::tuple{"01", "005", "000001"}, std::tuple{"02", "005", "000001"},
                                             std::tuple{"02", "B01", "000080"}, std::tuple{"02", "B01", "000081"}}) {
        const std::optional<CargaPagos> carga =
            CargarPagos_DesdeLiq(QLatin1String(tipo), QLatin1String(serie), QLatin1String(numero));
        if (!carga) {
            l << QStringLiteral("saldo sin leer %1 %2-%3").arg(QLatin1String(tipo), QLatin1String(serie), QLatin1String(numero));
            continue;
        }
        l << QStringLiteral("saldo %1 %2 %3 %4 %5 detraccion %6")
                 .arg(carga->lblNroDocumento2, carga->cboTipoDocumento1, carga->lblMoneda, carga->lblSaldoSoles,
                      carga->lblSaldoDolares)
                 .arg(carga->bAvisoDetraccion);
        for (const FilaPago& p : carga->pagos)
            l << QStringLiteral("  ") + QStringList{p.cSerieDocPago, p.NroDocPago, p.fechapago, p.FormaPagoDsc, p.monto, p.moneda}
                                             .join(QLatin1Char('|'));
    }
    DetenerServidores();
    return l;
}

class ActualizacionLogisticaPg : public ::testing::Test {
protected:
    void SetUp() override { prueba::CajaDePagos(prueba::CadenaServidorCaido()); }
    void TearDown() override
    {
        DetenerServidores();
        OlvidarEjecutoresTrabajo();
    }

    prueba::CarpetaPrograma carpeta_;
};

struct CasoLogistica {
    const char* fixtura;
    // Rows only that version could hold, and what they become.
    QString filasPropias;
    QStringList lineasEsperadas;
};

void PrintTo(const CasoLogistica& caso, std::ostream* os)
{
    *os << caso.fixtura;
}

class ActualizacionDeCadaVersion : public ActualizacionLogisticaPg,
                                   public ::testing::WithParamInterface<CasoLogistica> {};

TEST_P(ActualizacionDeCadaVersion, QuedaComoUnaNuevaConSusFilas)
{
    const CasoLogistica& caso = GetParam();

    // The same documents and payments in a back office made anew.
    BaseActualizable nueva(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
    nueva.Ejecutar(kListas);
    nueva.Ejecutar(kDocumentosYPagos);
    const QStringList esperado = LecturasDelPrograma(nueva.Nombre());
    ASSERT_TRUE(esperado.contains(QStringLiteral(
        "  documento 005|000001|00000123|1|840.00|224.48|Soles|CREDITO 15 DIAS|01/05/2031|187.44|50.09|Pendiente pagos 2")))
        << esperado.join(u'\n').toStdString();

    BaseActualizable anterior(BaseAnterior(QString::fromLatin1(caso.fixtura)));
    anterior.Ejecutar(kListas);
    anterior.Ejecutar(kDocumentosYPagos);
    anterior.Ejecutar(caso.filasPropias);

    const SalidaPsql s = Psql(anterior.Nombre(), kEsquemaLogistica);
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.errores, QString());
    EXPECT_EQ(anterior.Forma(), nueva.Forma());
    EXPECT_EQ(LecturasDelPrograma(anterior.Nombre()), esperado);
    // The forms of payment and the detraction's bank the program reads, made where
    // they were missing; the descriptions the park gave kept.
    EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT * FROM tipoformapago ORDER BY 1")),
              (QStringList{QStringLiteral("01|Efectivo"), QStringLiteral("02|Tarjeta de credito o debito"),
                           QStringLiteral("03|CERTIFICADO DE RETENCION"), QStringLiteral("04|DEPOSITO BANCARIO")}));
    EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT * FROM banco ORDER BY 1")),
              QStringList{QStringLiteral("02|BANCO DE LA NACION")});
    EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT * FROM PagosDocumento ORDER BY 1, 2, 3")),
              nueva.Filas(QStringLiteral("SELECT * FROM PagosDocumento ORDER BY 1, 2, 3")));
    EXPECT_EQ(anterior.Filas(QStringLiteral(
                  "SELECT cCajaCodi, cOperID, cOperIdLocal, cDocCodigo, cProdCode, nProdCant, dOperFech FROM Operacion"
                  " UNION ALL SELECT 'paralela', cOperCode, NULL, cDocCodigo, cDocSerie, nMontoSoles, dOperFech"
                  " FROM OperacionParalela UNION ALL SELECT 'z', IdZ, NULL, NULL, CodigoRep, NULL, NULL FROM CabeceraZ"
                  " ORDER BY 1, 2")),
              caso.lineasEsperadas);

    // Again: nothing changes.
    const QStringList forma = anterior.Forma();
    const QStringList contenido = anterior.Contenido();
    const SalidaPsql otra = Psql(anterior.Nombre(), kEsquemaLogistica);
    ASSERT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_EQ(anterior.Forma(), forma);
    EXPECT_EQ(anterior.Contenido(), contenido);

    // The sums follow the payments from now on: a payment and a void.
    for (BaseActualizable* b : {&anterior, &nueva}) {
        b->Ejecutar(QStringLiteral(
            "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
            " Moneda, nTipoCambio, cClieCode, idLocal) VALUES ('PA1', '000003', '01', '005', '000001', 3, '01', '2031-05-10',"
            " 3.74, 'N', 3.742, 123, 1)"));
        b->Ejecutar(QStringLiteral("UPDATE pagos SET FechaAnulacion = '2031-05-11' WHERE cSerieDocPago = 'PV1' AND NroDocPago = '000001'"));
    }
    EXPECT_EQ(LecturasDelPrograma(anterior.Nombre()), LecturasDelPrograma(nueva.Nombre()));
}

INSTANTIATE_TEST_SUITE_P(
    Versiones, ActualizacionDeCadaVersion,
    ::testing::Values(
        // Document numbers of the uploads kept as text; the report's code a number.
        CasoLogistica{"logistica_inicial.sql",
                      QStringLiteral(
                          "INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, cProdCode, nProdCant, nProdPrecUnit,"
                          " dOperFech, cDocCodigo, cDocSerie, cDocTipo) VALUES"
                          " ('05', 1, 10, '000120', 2, 12.5, '2031-05-01 10:00', '000058', 'B01', '02'),"
                          " ('07', 1, 4, '000003', 1, 25, '2031-05-01 11:00', '', 'B02', '02');"
                          "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep) VALUES (3, '05', 123)"),
                      {QStringLiteral("05|1|~|58|000120|2|2031-05-01T10:00:00.000"),
                       QStringLiteral("07|1|~|0|000003|1|2031-05-01T11:00:00.000"),
                       QStringLiteral("paralela|31|~|12|N05|120|2031-05-09T10:00:00.000"), QStringLiteral("z|3|~|~|123|~|~")}},
        // The desks' own keys already there, the lines in one table.
        CasoLogistica{"logistica_sin_particion.sql",
                      QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, cProdCode, nProdCant,"
                                     " nProdPrecUnit, dOperFech, cDocCodigo, cDocSerie, cDocTipo, nidZ1) VALUES"
                                     " ('05', 1, 7, 10, '000120', 2, 12.5, '2031-05-01 10:00', 58, 'B01', '02', 4),"
                                     " ('33', 2, 9, 11, '000121', 3, 1.25, '2031-05-02 10:00', 59, 'B33', '02', NULL)"),
                      {QStringLiteral("05|1|7|58|000120|2|2031-05-01T10:00:00.000"),
                       QStringLiteral("33|2|9|59|000121|3|2031-05-02T10:00:00.000"),
                       QStringLiteral("paralela|31|~|12|N05|120|2031-05-09T10:00:00.000")}},
        // The version before each document's sums were kept.
        CasoLogistica{"logistica_sin_sumas.sql",
                      QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, cProdCode, nProdCant,"
                                     " nProdPrecUnit, dOperFech, cDocCodigo, cDocSerie, cDocTipo) VALUES"
                                     " ('05', 1, 7, 10, '000120', 2, 12.5, '2031-05-01 10:00', 58, 'B01', '02')"),
                      {QStringLiteral("05|1|7|58|000120|2|2031-05-01T10:00:00.000"),
                       QStringLiteral("paralela|31|~|12|N05|120|2031-05-09T10:00:00.000")}}),
    [](const ::testing::TestParamInfo<CasoLogistica>& i) {
        return QString::fromLatin1(i.param.fixtura).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// A back office made by the files of db/ is made in one run and left as it is by
// the next one.
TEST_F(ActualizacionLogisticaPg, LaNuevaNoCambiaAlActualizarla)
{
    BaseActualizable nueva(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
    nueva.Ejecutar(kListas);
    nueva.Ejecutar(kDocumentosYPagos);
    const QStringList forma = nueva.Forma();
    const QStringList contenido = nueva.Contenido();
    const SalidaPsql s = Psql(nueva.Nombre(), kEsquemaLogistica);
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(nueva.Forma(), forma);
    EXPECT_EQ(nueva.Contenido(), contenido);
}

// The demo folder of an earlier version started again: the start keeps its back
// office and customer database (made before the back office added up the
// payments, their accruals known by customer) and brings them up to date with
// what was done in them, so the current-account window reads them; a second
// start changes nothing.
// The running test server stands for the demo's cluster (found running, reused).
TEST_F(ActualizacionLogisticaPg, LaDemostracionAnteriorSeActualizaAlIniciar)
{
    QTemporaryDir carpetaPg;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESKPOS_PG_ENV_FILE), carpetaPg.filePath(QStringLiteral("servidor.env"))));
    const auto administrar = [](const QString& sql) {
        BaseActualizable admin(QStringLiteral("postgres"));
        admin.Ejecutar(sql);
    };
    const QString logistica = QStringLiteral("teskpos_logistica");
    const QString cliente = QStringLiteral("teskpos_cliente");
    for (const QString& base : {logistica, cliente}) {
        administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base));
        administrar(QStringLiteral("CREATE DATABASE ") + base);
    }
    for (const auto& [base, archivos] :
         {std::pair{logistica, QStringList{QStringLiteral("tests/db/anteriores/logistica_sin_particion.sql"),
                                           QStringLiteral("db/demo/backoffice_demo.sql")}},
          std::pair{cliente, QStringList{QStringLiteral("tests/db/anteriores/cliente_anterior.sql"),
                                         QStringLiteral("db/demo/customer_demo.sql")}}}) {
        const SalidaPsql s = Psql(base, archivos, false);
        ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    }
    const auto iniciar = [&carpetaPg] {
        QProcess script;
        script.start(prueba::Repo(QStringLiteral("scripts/pg-servidor")), {QStringLiteral("demo-iniciar"), carpetaPg.path()});
        EXPECT_TRUE(script.waitForFinished(120000));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    };
    {
        BaseActualizable demo(logistica);
        demo.Ejecutar(kDocumentosYPagos);
        const QStringList articulos = demo.Filas(QStringLiteral("SELECT count(*) FROM Articulo"));

        iniciar();
        BaseActualizable nueva(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        EXPECT_EQ(demo.Forma(), nueva.Forma());
        EXPECT_EQ(demo.Filas(QStringLiteral("SELECT count(*) FROM Articulo")), articulos);
        const QStringList lecturas = LecturasDelPrograma(logistica);
        EXPECT_TRUE(lecturas.contains(QStringLiteral(
            "  documento 005|000001|00000123|1|840.00|224.48|Soles|CREDITO 15 DIAS|01/05/2031|187.44|50.09|Pendiente pagos 2")))
            << lecturas.join(u'\n').toStdString();
        BaseActualizable clientes(cliente);
        BaseActualizable clientesNueva(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
        EXPECT_EQ(clientes.Forma(), clientesNueva.Forma());

        const QStringList contenido = demo.Contenido();
        const QStringList contenidoClientes = clientes.Contenido();
        iniciar();
        EXPECT_EQ(demo.Contenido(), contenido);
        EXPECT_EQ(clientes.Contenido(), contenidoClientes);
    }
    for (const QString& base : {logistica, cliente})
        administrar(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(base));
}

// A payment number that an earlier back office let two payments hold (a voided one
// and a later live one: the earlier key kept the numbers apart among live payments
// only): every row is kept as it is, the later holders are marked and named at
// each upgrade; from then on no number is written twice, voided or not.
TEST_F(ActualizacionLogisticaPg, UnNumeroRepetidoSeConservaYSeNombra)
{
    BaseActualizable anterior(BaseAnterior(QStringLiteral("logistica_sin_sumas.sql")));
    anterior.Ejecutar(kListas);
    anterior.Ejecutar(kDocumentosYPagos);
    // PA2-000003 is voided; a desk wrote a live payment under its number.
    anterior.Ejecutar(QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
        " Moneda, nTipoCambio, cClieCode, idLocal, cCajaCodi, cOperCode) VALUES ('PA2', '000003', '02', 'B01', '000081',"
        " 3, '01', '2031-04-09', 21.54, 'N', 3.75, 789, 1, '07', 44)"));
    const QString kFilas = QStringLiteral(
        "SELECT IDPAGO, cSerieDocPago, NroDocPago, NroDoc, Monto, FechaAnulacion, cCajaCodi FROM pagos ORDER BY IDPAGO");
    const QStringList filas = anterior.Filas(kFilas);
    ASSERT_EQ(filas.size(), 10);

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const SalidaPsql s = Psql(anterior.Nombre(), kEsquemaLogistica);
        ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
        EXPECT_TRUE(s.errores.contains(QStringLiteral("WARNING:  Pagos con un numero que otro pago ya tenia: PA2-000003."
                                                      " Se conservan marcados con bNumeroRepetido = 1 hasta que se"
                                                      " corrijan.")))
            << s.errores.toStdString();
        EXPECT_EQ(s.errores.count(QStringLiteral("WARNING")), 1) << s.errores.toStdString();
        EXPECT_EQ(anterior.Filas(kFilas), filas);
        // The live payment keeps its number; the voided one is the one marked.
        EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT NroDocPago, FechaAnulacion IS NULL FROM pagos"
                                                " WHERE bNumeroRepetido <> 0")),
                  QStringList{QStringLiteral("000003|false")});
    }
    // The live payments' sums are the same as a back office made anew with them.
    EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT MontoRestante FROM vSaldoDocumento WHERE cCodVta = 4")),
              QStringList{QStringLiteral("-21.55")});

    // No number written again, voided or not.
    {
        QSqlDatabase bd = prueba::ConectarPg(anterior.Nombre());
        for (const char* numero : {"000003", "3", "000001"}) {
            SCOPED_TRACE(numero);
            QSqlQuery q(bd);
            EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc,"
                                               " FormaPago, Monto) VALUES ('PA2', '%1', '02', 'B01', '000080', '01', 5)")
                                    .arg(QLatin1String(numero))));
            EXPECT_TRUE(q.lastError().text().contains(QStringLiteral("ux_pagos_numero"))) << q.lastError().text().toStdString();
        }
        const QString conexion = bd.connectionName();
        bd.close();
        bd = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexion);
    }
}

// ---------------------------------------------------------------------------
// Customer database
// ---------------------------------------------------------------------------

// Customers, cards and accruals as every version's customer database holds them;
// the customer window's own site name.
const QString kClientesYPuntos = QStringLiteral(R"(
UPDATE local SET dsclocal = 'Sur - Lima' WHERE idlocal = 1;
INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, sDistDesc, sClieTelf, iTipo, nPuntCant) VALUES
 (7, 1, 'PEREZ', 'ANA', 'AV. LOS PRÓCERES 1234, SANTIAGO DE SURCO', 'SANTIAGO DE SURCO', '01 2345678', 1, 27),
 (3, 2, 'ROJAS', 'LUIS', '', '', '', 1, 3);
INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) VALUES ('00000007', 1, 7, '2031-01-02'), ('00000007', 2, 3, '2031-01-03');
INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc, dAcumDate,
                               cDocTipo, cDocSerie, cDocCodigo, cAjusFlag) VALUES
 (7, 1, 1, '00000007', 125.50, 12, 'cajero01', '2031-05-01', '02', '005', 41, 0),
 (7, 1, 2, '00000007', 150.00, 15, 'cajero01', '2031-05-02', '02', '005', 43, 0),
 (7, 1, 3, '00000007', 0, 5, 'admin', '2031-05-03', '02', '005', 43, 1),
 (3, 2, 1, '00000007', 37.42, 3, 'cajero01', '2031-05-02', '02', '005', 42, 0);
)");

class ActualizacionClientePg : public ::testing::TestWithParam<const char*> {};

TEST_P(ActualizacionClientePg, QuedaComoUnaNuevaConSusFilas)
{
    BaseActualizable nueva(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
    nueva.Ejecutar(kClientesYPuntos);
    BaseActualizable anterior(BaseAnterior(QString::fromLatin1(GetParam())));
    anterior.Ejecutar(kClientesYPuntos);

    const SalidaPsql s = Psql(anterior.Nombre(), kEsquemaCliente);
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.errores, QString());
    EXPECT_EQ(anterior.Forma(), nueva.Forma());
    EXPECT_EQ(anterior.Contenido(), nueva.Contenido());
    EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT dsclocal FROM local ORDER BY idlocal")),
              (QStringList{QStringLiteral("Sur - Lima"), QStringLiteral("Norte")}));
    // A document is credited once, whoever the accrual names.
    EXPECT_NE(anterior.Filas(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'ux_acumulacion_punto_documento'"))
                  .join(QString())
                  .indexOf(QStringLiteral("(cdoctipo, cdocserie, cdoccodigo)")),
              -1);

    const QStringList forma = anterior.Forma();
    const QStringList contenido = anterior.Contenido();
    const SalidaPsql otra = Psql(anterior.Nombre(), kEsquemaCliente);
    ASSERT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_EQ(anterior.Forma(), forma);
    EXPECT_EQ(anterior.Contenido(), contenido);
}

INSTANTIATE_TEST_SUITE_P(Versiones, ActualizacionClientePg,
                         ::testing::Values("cliente_inicial.sql", "cliente_anterior.sql"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return QString::fromLatin1(i.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

// A document that the earlier key let two holders of its card be credited: every
// row is kept as it is, under the earlier key, and the upgrade names the document;
// the rest of the upgrade is done.
TEST(ActualizacionClienteRepetidos, ConservaLasFilasYNombraElDocumento)
{
    BaseActualizable anterior(BaseAnterior(QStringLiteral("cliente_anterior.sql")));
    anterior.Ejecutar(kClientesYPuntos);
    anterior.Ejecutar(QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo,"
                                     " nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo) VALUES"
                                     " (3, 2, 2, '00000007', 125.50, 12, 'cajero01', '2031-05-01', '02', '005', 41)"));
    const QStringList contenido = anterior.Contenido();

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const SalidaPsql s = Psql(anterior.Nombre(), kEsquemaCliente);
        ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
        EXPECT_TRUE(s.errores.contains(QStringLiteral("WARNING:  Documentos con puntos acreditados a mas de un cliente: 02 005-41.")))
            << s.errores.toStdString();
        EXPECT_EQ(anterior.Contenido(), contenido);
        EXPECT_EQ(anterior.Filas(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'ux_acumulacion_punto_documento'")),
                  QStringList{QStringLiteral("CREATE UNIQUE INDEX ux_acumulacion_punto_documento ON public.acumulacion_punto USING btree"
                                             " (ccliecode, idlocal, cdoctipo, cdocserie, cdoccodigo) WHERE ((cdoccodigo IS NOT NULL)"
                                             " AND (cajusflag <> 1))")});
    }
}

} // namespace
