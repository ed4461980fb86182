// The back-office and customer databases made from db/: every procedure the
// program calls, called the way its callers call it, and the statements the
// program runs on the server tables.
#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"

namespace {

// A fresh database made from a template, with its own connection.
class BaseServidor : public ::testing::Test {
protected:
    // Leaves the test with a database of its own, so no test sees another's rows. The name is kept
    // because the demo tests hand it to psql. A failed ASSERT leaves this method only; when it was
    // called from a SetUp, googletest sees the fatal failure and skips the test body.
    void Abrir(const QString& plantilla)
    {
        nombre_ = prueba::CrearBaseDatos(plantilla);
        bd_ = prueba::ConectarPg(nombre_);
        ASSERT_TRUE(bd_.isOpen());
    }

    void TearDown() override
    {
        // The order matters. The name is read while the handle still knows it, and the handle is
        // then closed and replaced by an empty one, since Qt warns when a connection is removed
        // while a QSqlDatabase object refers to it. The name is empty when no connection was made,
        // and then there is nothing to remove.
        const QString conexion = bd_.connectionName();
        bd_.close();
        bd_ = QSqlDatabase();
        if (!conexion.isEmpty())
            QSqlDatabase::removeDatabase(conexion);
    }

    // Runs a statement; a failure fails the test with the server's message.
    bool Ejecutar(const QString& sql)
    {
        // The failure is non-fatal: it is recorded and the test goes on, so one broken statement
        // may bring further failures after it. The returned value lets EjecutarVarias stop in
        // time.
        QSqlQuery q(bd_);
        if (q.exec(sql))
            return true;
        ADD_FAILURE() << "statement failed: " << q.lastError().text().toStdString() << "\n  " << sql.toStdString();
        return false;
    }

    // Runs statements separated by ';' (outside quotes), one by one.
    bool EjecutarVarias(const QString& sql)
    {
        // Each quote flips enComillas, and a semicolon cuts only outside quotes: "INSERT ...
        // ('a;b'); SELECT 1" gives two parts. A doubled quote inside a text flips it twice and so
        // changes nothing. SQL comments and dollar quoting are not recognised, so the statements
        // passed in must not hide semicolons there.
        QStringList partes;
        QString actual;
        bool enComillas = false;
        for (QChar c : sql) {
            if (c == QLatin1Char('\''))
                enComillas = !enComillas;
            if (c == QLatin1Char(';') && !enComillas) {
                partes << actual;
                actual.clear();
            } else {
                actual += c;
            }
        }
        // The last statement need not end in a semicolon. When it does, this part is blank, and
        // the loop below skips blank parts. The loop stops at the first failure, as later
        // statements may need the rows of the earlier ones.
        partes << actual;
        for (const QString& parte : partes)
            if (!parte.trimmed().isEmpty() && !Ejecutar(parte))
                return false;
        return true;
    }

    // Runs a statement that may fail; true when it succeeded.
    bool Intentar(const QString& sql)
    {
        // No failure is recorded, which makes this the helper for statements the server must
        // refuse. Each call is a transaction of its own in PostgreSQL, so a refused statement is
        // undone as a whole and the connection stays usable for the next check.
        QSqlQuery q(bd_);
        return q.exec(sql);
    }

    std::vector<QSqlRecord> Filas(const QString& sql)
    {
        std::vector<QSqlRecord> filas;
        QSqlQuery q(bd_);
        if (!q.exec(sql)) {
            // The empty list returned here looks like a query without rows, but the test is
            // already marked as failed with the server's message.
            ADD_FAILURE() << "query failed: " << q.lastError().text().toStdString() << "\n  " << sql.toStdString();
            return filas;
        }
        while (q.next())
            filas.push_back(q.record());
        return filas;
    }

    QVariant Valor(const QString& sql)
    {
        const auto filas = Filas(sql);
        // A missing row counts as a failure here. That keeps a check for 0 from passing just
        // because the query found nothing, since the returned QVariant would read as 0.
        if (filas.empty()) {
            ADD_FAILURE() << "no row: " << sql.toStdString();
            return {};
        }
        return filas.front().value(0);
    }

    // Reads the first value of the first row as an integer, whatever the query selects. The tests
    // use it for counts and also for single columns such as a state or an operation code.
    int Cuenta(const QString& sql) { return Valor(sql).toInt(); }

    static QStringList Columnas(const QSqlRecord& r)
    {
        QStringList nombres;
        for (int i = 0; i < r.count(); ++i)
            nombres << r.fieldName(i);
        return nombres;
    }

    // PostgreSQL folds unquoted names to lower case, while the program writes them in mixed case.
    // Lowering both sides lets a test compare the names and their order without depending on which
    // form the server returns.
    static QStringList EnMinusculas(QStringList nombres)
    {
        for (QString& n : nombres)
            n = n.toLower();
        return nombres;
    }

    QString nombre_;
    QSqlDatabase bd_;
};

// ---------------------------------------------------------------------------
// Back office
// ---------------------------------------------------------------------------

class LogisticaPg : public BaseServidor {
protected:
    void SetUp() override { Abrir(prueba::kPlantillaLogistica); }

    // A closed ticket line as the upload sends it (six-digit product and document
    // number, the date as text).
    void LineaTicket(const QString& caja, int operId, int operCode, const QString& producto, double cantidad,
                     double precio, double dscto, int anulada, const QString& docTipo, const QString& fecha,
                     const QString& almacen = QStringLiteral("01"))
    {
        // Each arg() call fills the lowest marker still open, so the chain has to follow the
        // numbers: identifiers, warehouse and product, quantity, price, date, void flag, desk,
        // percentage and document type. The sale type, the series B01 and the number 000058 are
        // fixed, so lines made here can share one document. The upload does not name nidZ1, so the
        // line waits for a grouping.
        Ejecutar(QStringLiteral(
                     " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode,"
                     " nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula,"
                     " cOperFlagAbierto, nMontoDolares, cCajacodi, cFlagSincronizacion, cTurnoCodi, "
                     " nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cdocserie, cdoctipo, cruc, iTipoCliente,idlocal) "
                     " VALUES (%1, %2, 'cajero', '', '%3','%4', %5, %6, '%7', 1, %8, 0, 0, 0 , '%9', '0', '01', %10, 0, "
                     "'0', 'Público en General','000058','B01','%11','',0,'')")
                     .arg(operId)
                     .arg(operCode)
                     .arg(almacen, producto)
                     .arg(cantidad)
                     .arg(precio)
                     .arg(fecha)
                     .arg(anulada)
                     .arg(caja)
                     .arg(dscto)
                     .arg(docTipo));
    }

    // A parallel operation as the upload sends it, with its product lines
    // (product, quantity, unit price, percentage).
    struct LineaParalela {
        QString producto;
        double cantidad;
        double precio;
        // A signed percentage added to the price: -10 takes a tenth off and -50 halves the amount,
        // as in quantity x price x (1 + dscto / 100).
        double dscto;
    };
    void OperacionParalela(const QString& caja, int operCode, int tipo, const QString& docTipo,
                           const QString& estado, int operCodeAnul, const QString& fecha, double montoSoles,
                           const std::vector<LineaParalela>& lineas = {}, int operCodeRela = 0)
    {
        // Records the header first and then its product lines, tied by desk and operation code.
        // The document number and series are fixed. A call with the same code a second time adds a
        // second header, which the tests use to imitate an operation that was uploaded twice.
        Ejecutar(QStringLiteral(
                     " INSERT INTO OperacionParalela (cCajaCodi, cOpercode , cOperTipo, dOperFech, nTarjNumb, nMoneda,"
                     " nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, "
                     " cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, "
                     " cCodiCLie, vDescClie, iTipocliente, cdoccodigo,cdocserie,cdoctipo)"
                     " VALUES ('%1', %2, %3, '%4', '', '1',%5, 0, 0, 0, '', '%6', '0', '01' , 'cajero', %7, %8, "
                     "'0', 'Público en General',0,'000001','XX1','%9')")
                     .arg(caja)
                     .arg(operCode)
                     .arg(tipo)
                     .arg(fecha)
                     .arg(montoSoles)
                     .arg(estado)
                     .arg(operCodeRela)
                     .arg(operCodeAnul)
                     .arg(docTipo));
        // Items are numbered from 1 in the order of the list. With the default empty list the
        // operation is a header alone, as a payment or a repeated upload is.
        int item = 0;
        for (const LineaParalela& l : lineas)
            Ejecutar(QStringLiteral(
                         " INSERT INTO OperacionParalelaProducto (cCajaCodi, cOpercode , cAlmaCode, cProdCode,"
                         " nProdCant, nProdPrecUnit, nDscto, nServicio, nitem, cSupervisor)"
                         " VALUES ('%1', %2, '01', '%3', %4, %5,%6, 0,%7,'' )")
                         .arg(caja)
                         .arg(operCode)
                         .arg(l.producto)
                         .arg(l.cantidad)
                         .arg(l.precio)
                         .arg(l.dscto)
                         .arg(++item));
    }

    // An advance document as the advance-sale window records it.
    void Documento(int codVta, const QString& tipo, const QString& serie, const QString& numero, double total,
                   double totalUsd, const QString& moneda = QStringLiteral("N"), int idLocal = 1)
    {
        // The total includes the 18 percent tax and is split here: 100 gives a sale value of 100 /
        // 1.18 = 84.7458 and a tax of 15.2542, with the six digits that arg() writes for a double.
        // The dollar total is passed in and not computed. The marker %1 appears twice, so document
        // 1 belongs to "CLIENTE 1".
        Ejecutar(QStringLiteral(
                     "INSERT INTO Venta01(cCodVta,TipoDoc,cSerieDoc,NroDoc,cCodCaja,cClienteCode,IdLocal,DscCliente,"
                     "NroRuc,ValorVta,Igv,Serv,TotVta,nPorcIGV,TotVtaUSD,cCodMoneda,nTipoCambio,cCodTipoCredito,"
                     "fechaemision,FechaAnulacion,FechaVencimiento,cCodCabVtaRef,bTieneDetraccion) "
                     "VALUES (%1,'%2','%3','%4','01','00000001','%5','CLIENTE %1','20123456789',%6,%7,0,%8,0.18,%9,"
                     "'%10',3.5,'01','20240305',null,null,null,0)")
                     .arg(codVta)
                     .arg(tipo, serie, numero)
                     .arg(idLocal)
                     .arg(total / 1.18)
                     .arg(total - total / 1.18)
                     .arg(total)
                     .arg(totalUsd)
                     .arg(moneda));
    }

    // A payment on account as the payments tab records it.
    void Pago(const QString& seriePago, const QString& nroPago, const QString& tipo, const QString& serie,
              const QString& numero, int item, double monto, const QString& moneda, double tipoCambio)
    {
        // The amount is in the currency given, 'N' for soles or 'E' for dollars, and the rate
        // belongs to this payment, not to the document. The balance tests depend on that: 10
        // dollars at 3.6 settle 36 soles even when the document carries 3.5. The payment is
        // recorded as an ordinary one, not as a detraction deposit.
        Ejecutar(QStringLiteral(
                     "INSERT INTO PAGOS(cSerieDocPago,NroDocPago,TipoDoc,cSerieDoc,NroDoc,NroItem,FormaPago,FechaPago,"
                     "Monto,Moneda,nTipoCambio,IdTarjeta,IdBanco,NroCtaBancaria,NroOperacion,NroCertificadoRetencion,"
                     "NroDepositoDetraccion,cClieCode,idLocal,bEsPagoDetraccion) VALUES "
                     "('%1','%2','%3','%4','%5',%6,'01','20240306',%7,'%8',%9,Null,Null,Null,Null,Null,Null,1,1,0)")
                     .arg(seriePago, nroPago, tipo, serie, numero)
                     .arg(item)
                     .arg(monto)
                     .arg(moneda)
                     .arg(tipoCambio));
    }
};

TEST_F(LogisticaPg, SeguimientoRegistraElIngresoDeLaCaja)
{
    // The procedures are called as table functions, through "SELECT * FROM name(...)", which is
    // the form used throughout these tests.
    Ejecutar(QStringLiteral("SELECT * FROM sp_inserta_seguimiento('cajero','PEREZ GARCIA','JUAN','01')"));
    // The age of the entry is worked out on the server, so a test machine whose clock differs from
    // the server's does not disturb the check.
    const auto filas = Filas(QStringLiteral(
        "SELECT sUserDesc, sUserApel, sUserName, cCajaCodi, now() - dFechIngreso < interval '1 minute' "
        "FROM SeguimientoUsuario"));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].value(0).toString(), QStringLiteral("cajero"));
    EXPECT_EQ(filas[0].value(1).toString(), QStringLiteral("PEREZ GARCIA"));
    EXPECT_EQ(filas[0].value(2).toString(), QStringLiteral("JUAN"));
    EXPECT_EQ(filas[0].value(3).toString(), QStringLiteral("01"));
    EXPECT_TRUE(filas[0].value(4).toBool());

    // A login without a user name is refused, not recorded.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM sp_inserta_seguimiento('','X','Y','01')")));
    // The earlier login is still the only entry, so the refused call left nothing behind.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM SeguimientoUsuario")), 1);
}

TEST_F(LogisticaPg, CabeceraZ1NuevaPorCajaYTipo)
{
    struct Caso {
        const char* caja;
        int tipo;
    };
    // The last case repeats the first one on purpose: a desk that asks again with the same type
    // gets a new header and not the one it already has.
    const Caso casos[] = {{"01", -1}, {"01", -2}, {"02", -1}, {"01", -1}};
    std::vector<int> ids;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.caja)).arg(c.tipo).toStdString());
        const auto filas =
            Filas(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('%1', %2)").arg(QLatin1String(c.caja)).arg(c.tipo));
        ASSERT_EQ(filas.size(), 1u);
        ASSERT_EQ(filas[0].count(), 1);
        // The caller reads one column by its name. The comparison is made in lower case because
        // the server folds the name; QSqlRecord finds a field without regard to case, so "idZ1"
        // works on the line below.
        EXPECT_EQ(filas[0].fieldName(0).toLower(), QStringLiteral("idz1"));
        const int id = filas[0].value(QStringLiteral("idZ1")).toInt();
        // The numbers rise across desks and types alike, since each new one is compared with the
        // whole list so far.
        for (int anterior : ids)
            EXPECT_GT(id, anterior);
        ids.push_back(id);
        const auto cab = Filas(QStringLiteral("SELECT cCajaCodi, nidEstado, nTipo FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id));
        ASSERT_EQ(cab.size(), 1u);
        EXPECT_EQ(cab[0].value(0).toString(), QLatin1String(c.caja));
        // A new header carries its type both as nTipo and as its state. The state later becomes 0
        // when the header is finished, while the closing's own update picks its headers by the
        // state -1.
        EXPECT_EQ(cab[0].value(1).toInt(), c.tipo);
        EXPECT_EQ(cab[0].value(2).toInt(), c.tipo);
    }

    // The end of the Z closing closes the Z closing's headers only.
    Ejecutar(QStringLiteral("UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidEstado = -1"));
    // Cases 1, 3 and 4 had the type -1 and are now closed. The header of case 2, with -2, belongs
    // to a synchronisation and has to keep its state, which the next check confirms.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1 WHERE nidEstado = 0")), 3);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nidEstado FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(ids[1])), -2);

    // A header without a desk is an error.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('', -1)")));
}

// The Z closing asks for a header, writes one detail row per summary row (the
// ticket half and the parallel half may give two rows of one product) and then
// has the amounts averaged.
TEST_F(LogisticaPg, PromediarUneLineasYTotalizaLaCabecera)
{
    const int id = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('01', -1)")).toInt();
    const int otra = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('02', -1)")).toInt();
    // Columns: day, document type, product, quantity and amount. The first two rows share day,
    // type and product and are to become one; the third differs from them by its document type
    // alone.
    const char* filas[][6] = {
        {"05/03/2024", "02", "7", "2", "9", ""},
        {"05/03/2024", "02", "7", "1", "5", ""},
        {"05/03/2024", "01", "7", "3", "15", ""},
        {"06/03/2024", "02", "12", "4", "24", ""},
    };
    for (const auto& f : filas)
        Ejecutar(QStringLiteral("INSERT INTO TDETALLEZ1(nidZ1,cCajaCodi,dOperFech,cAlmaCode,cdocTipo,cProdCode,nProdCant,nMonto) "
                                "VALUES(%1,'01',to_timestamp('%2','DD/MM/YYYY'),'01','%3','%4',%5,%6)")
                     .arg(id)
                     .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), QLatin1String(f[3]),
                          QLatin1String(f[4])));
    Ejecutar(QStringLiteral("INSERT INTO TDETALLEZ1(nidZ1,cCajaCodi,dOperFech,cAlmaCode,cdocTipo,cProdCode,nProdCant,nMonto) "
                            "VALUES(%1,'02',to_timestamp('05/03/2024','DD/MM/YYYY'),'01','02','7',1,5)")
                 .arg(otra));

    // Runs after the details are complete, since it merges rows, sets the average prices and
    // writes the totals of the header from what it finds at that moment.
    Ejecutar(QStringLiteral("SELECT * FROM spr_promediar_montos_z1(%1)").arg(id));

    const auto lineas = Filas(QStringLiteral(
        "SELECT to_char(dOperFech,'YYYY-MM-DD'), cDocTipo, cProdCode, nProdCant, nMonto, nPrecioPromedio "
        "FROM TDETALLEZ1 WHERE nidZ1 = %1 ORDER BY dOperFech, cDocTipo").arg(id));
    // Four rows went in and three come out, because the two ticket rows of product 7 on the first
    // day were joined.
    ASSERT_EQ(lineas.size(), 3u);
    struct Esperada {
        const char* dia;
        const char* doc;
        const char* prod;
        double cant, monto, promedio;
    };
    // The joined row has 2 + 1 = 3 units and 9 + 5 = 14 in amount, so its average is 14 / 3, kept
    // as 4.6667. The other two divide evenly: 15 / 3 = 5 and 24 / 4 = 6.
    const Esperada esperadas[] = {
        {"2024-03-05", "01", "7", 3, 15, 5},
        {"2024-03-05", "02", "7", 3, 14, 4.6667},
        {"2024-03-06", "02", "12", 4, 24, 6},
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lineas[i].value(0).toString(), QLatin1String(esperadas[i].dia));
        EXPECT_EQ(lineas[i].value(1).toString(), QLatin1String(esperadas[i].doc));
        EXPECT_EQ(lineas[i].value(2).toString(), QLatin1String(esperadas[i].prod));
        EXPECT_DOUBLE_EQ(lineas[i].value(3).toDouble(), esperadas[i].cant);
        EXPECT_DOUBLE_EQ(lineas[i].value(4).toDouble(), esperadas[i].monto);
        // The tolerance is far below the fourth decimal, so the average has to be stored rounded
        // to four places; an unrounded 4.66666... would not pass.
        EXPECT_NEAR(lineas[i].value(5).toDouble(), esperadas[i].promedio, 1e-9);
    }
    const auto cab = Filas(QStringLiteral("SELECT nLineas, nCantTotal, nMontoTotal, dFechProceso IS NOT NULL "
                                          "FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id));
    ASSERT_EQ(cab.size(), 1u);
    // The header counts the rows after the merge, not the four that were written. Its totals are 3
    // + 3 + 4 = 10 units and 15 + 14 + 24 = 53 in amount, which joining rows leaves unchanged.
    EXPECT_EQ(cab[0].value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(cab[0].value(1).toDouble(), 10);
    EXPECT_DOUBLE_EQ(cab[0].value(2).toDouble(), 53);
    EXPECT_TRUE(cab[0].value(3).toBool());

    // The other header is not touched; a summary without lines still gets its totals.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TDETALLEZ1 WHERE nidZ1 = %1 AND nPrecioPromedio IS NULL").arg(otra)), 1);
    // A closing without sales still asks for the averages, so the procedure has to accept a header
    // without details, where there is nothing to divide.
    const int vacia = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('01', -1)")).toInt();
    Ejecutar(QStringLiteral("SELECT * FROM spr_promediar_montos_z1(%1)").arg(vacia));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nLineas FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(vacia)), 0);

    // A header that does not exist is reported.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_promediar_montos_z1(999999)")));
}

// The synchronisation groups what the desk uploaded under its own header.
TEST_F(LogisticaPg, AgruparCuentaLoSubidoPorLaCajaUnaSolaVez)
{
    const QString dia = QStringLiteral("2024-03-05 10:00:00");
    // With the next line this makes one group of product 7 on tickets: 2 x 5 less 10 percent is 9,
    // plus 1 x 5 gives 14 for 3 units.
    LineaTicket(QStringLiteral("01"), 1, 10, QStringLiteral("000007"), 2, 5, -10, 0, QStringLiteral("02"), dia);
    LineaTicket(QStringLiteral("01"), 2, 10, QStringLiteral("000007"), 1, 5, 0, 0, QStringLiteral("02"), dia);
    // A voided line; its 6 soles must not show up in the group of product 12.
    LineaTicket(QStringLiteral("01"), 3, 11, QStringLiteral("000012"), 1, 6, 0, 1, QStringLiteral("02"), dia);
    LineaTicket(QStringLiteral("01"), 4, 12, QStringLiteral("000012"), 2, 6, 0, 0, QStringLiteral("01"), dia);
    // Another desk with the same operation number, product and day as desk 01, so the desk has to
    // be part of the selection.
    LineaTicket(QStringLiteral("02"), 1, 10, QStringLiteral("000007"), 5, 5, 0, 0, QStringLiteral("02"), dia);
    // live O/C: counted; N/C in any state: counted; voided O/C, voided operation, payment: not.
    OperacionParalela(QStringLiteral("01"), 5, 20, QStringLiteral("10"), QStringLiteral("1"), 0, dia, 5,
                      {{QStringLiteral("000007"), 1, 5, 0}});
    // the same O/C sent again by a later run (its lines are replaced, the header comes twice)
    OperacionParalela(QStringLiteral("01"), 5, 20, QStringLiteral("10"), QStringLiteral("1"), 0, dia, 5);
    // The state '0' does not take a consumption note out of the count. Its amount is 2 x 6 with 50
    // percent off, that is 6.
    OperacionParalela(QStringLiteral("01"), 6, 21, QStringLiteral("11"), QStringLiteral("0"), 0, dia, 6,
                      {{QStringLiteral("000012"), 2, 6, -50}});
    // Here the same state '0' does exclude the operation, as its type is 20 and not 21. The large
    // quantity would stand out in the result if it were counted.
    OperacionParalela(QStringLiteral("01"), 7, 20, QStringLiteral("10"), QStringLiteral("0"), 0, dia, 50,
                      {{QStringLiteral("000007"), 10, 5, 0}});
    // A note that refers to a voiding operation, number 9, is left out although its state is '1'.
    OperacionParalela(QStringLiteral("01"), 8, 21, QStringLiteral("11"), QStringLiteral("1"), 9, dia, 50,
                      {{QStringLiteral("000007"), 10, 5, 0}});
    OperacionParalela(QStringLiteral("01"), 9, 22, QStringLiteral("12"), QStringLiteral("1"), 0, dia, 100);

    // The synchronisation's headers have the type -2, which keeps them apart from those of the Z
    // closing.
    const int id = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('01', -2)")).toInt();
    Ejecutar(QStringLiteral("SELECT * FROM spr_agrupar_z1(%1)").arg(id));

    const auto lineas = Filas(QStringLiteral(
        "SELECT cCajaCodi, to_char(dOperFech,'YYYY-MM-DD HH24:MI'), cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto "
        "FROM TDETALLEZ1 WHERE nidZ1 = %1 ORDER BY cDocTipo").arg(id));
    struct Esperada {
        const char* doc;
        const char* prod;
        double cant, monto;
    };
    // One row per document type: 01 and 02 come from the ticket lines, 10 and 11 from the parallel
    // operations. Product codes arrive as "000007" and are grouped as "7", so they are compared
    // without their leading zeros.
    const Esperada esperadas[] = {{"01", "12", 2, 12}, {"02", "7", 3, 14}, {"10", "7", 1, 5}, {"11", "12", 2, 6}};
    ASSERT_EQ(lineas.size(), std::size(esperadas));
    for (size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].doc);
        EXPECT_EQ(lineas[i].value(0).toString(), QStringLiteral("01"));
        // The lines were sold at ten o'clock, but a group covers the whole day, so its date
        // carries midnight.
        EXPECT_EQ(lineas[i].value(1).toString(), QStringLiteral("2024-03-05 00:00"));
        EXPECT_EQ(lineas[i].value(2).toString(), QStringLiteral("01"));
        EXPECT_EQ(lineas[i].value(3).toString(), QLatin1String(esperadas[i].doc));
        EXPECT_EQ(lineas[i].value(4).toString(), QLatin1String(esperadas[i].prod));
        EXPECT_DOUBLE_EQ(lineas[i].value(5).toDouble(), esperadas[i].cant);
        EXPECT_DOUBLE_EQ(lineas[i].value(6).toDouble(), esperadas[i].monto);
    }
    // Grouping also finishes the header: its state goes from -2 to 0, without the separate update
    // that the Z closing needs.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nidEstado FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nLineas FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id)), 4);
    // 12 + 14 + 5 + 6 = 37. The repeated header of operation 5 does not double its 5 soles.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT nMontoTotal FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id)).toDouble(), 37);
    // The other desk's rows wait for that desk's own header.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '02' AND nidZ1 IS NULL")), 1);

    // A later synchronisation groups nothing twice.
    const int segunda = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('01', -2)")).toInt();
    Ejecutar(QStringLiteral("SELECT * FROM spr_agrupar_z1(%1)").arg(segunda));
    // The lines were claimed by the first header, so the second one finds nothing to take. It is
    // closed all the same, as the next check shows, and does not stay behind as an open run.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TDETALLEZ1 WHERE nidZ1 = %1").arg(segunda)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nidEstado FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(segunda)), 0);

    // A header number that does not exist (or is empty) is reported.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_agrupar_z1(999999)")));
    // The call without an argument is what the statement turns into when the header number is
    // empty text. It has to fail and not group something else.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_agrupar_z1()")));
}

// Lines that went up under their run's own header are counted by that header's
// grouping, once; the lines of a run that stopped before its grouping are taken
// by the desk's next one; another desk's header and lines are left alone.
TEST_F(LogisticaPg, AgruparCuentaLasLineasDeSuCabeceraYLasDeUnaCorridaInconclusa)
{
    const QString dia = QStringLiteral("2024-03-05 10:00:00");
    // Makes a synchronisation header for a desk and returns its number.
    const auto cabecera = [&](const char* caja) {
        return Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('%1', -2)").arg(QLatin1String(caja))).toInt();
    };
    // A line as a run with a header of its own uploads it.
    const auto subir = [&](const QString& caja, int operId, double cantidad, double precio, int cabeceraZ1) {
        // LineaTicket does not set the header, so the number is put in afterwards by desk and line
        // number. The line number also serves as the operation code, which keeps each line an
        // operation of its own.
        LineaTicket(caja, operId, operId, QStringLiteral("000007"), cantidad, precio, 0, 0, QStringLiteral("02"), dia);
        Ejecutar(QStringLiteral("UPDATE Operacion SET nidZ1 = %1 WHERE cCajaCodi = '%2' AND cOperID = %3").arg(cabeceraZ1).arg(caja).arg(operId));
    };
    // Units grouped under a header. A header without details gives 0 through coalesce, and the
    // cast to float8 makes the driver deliver a floating-point number.
    const auto cantidad = [&](int id) {
        return Valor(QStringLiteral("SELECT coalesce(sum(nProdCant), 0)::float8 FROM TDETALLEZ1 WHERE nidZ1 = %1").arg(id)).toDouble();
    };

    // A run of desk 01 uploads under its header and stops before grouping it.
    const int inconclusa = cabecera("01");
    subir(QStringLiteral("01"), 1, 2, 3.75, inconclusa);
    // Desk 02's run is under way with its own header.
    const int otraCaja = cabecera("02");
    subir(QStringLiteral("02"), 1, 5, 20.5, otraCaja);
    // Desk 01's next run: one line under its own header, one that came without.
    const int corrida = cabecera("01");
    subir(QStringLiteral("01"), 2, 3, 20.5, corrida);
    LineaTicket(QStringLiteral("01"), 3, 3, QStringLiteral("000007"), 1, 3.75, 0, 0, QStringLiteral("02"), dia);

    Ejecutar(QStringLiteral("SELECT spr_agrupar_z1(%1)").arg(corrida));
    // 2 units from the interrupted run, 3 under the run's own header and 1 that came without a
    // header make 6. In amounts that is 7.5 + 61.5 + 3.75 = 72.75.
    EXPECT_DOUBLE_EQ(cantidad(corrida), 6);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT nMontoTotal::float8 FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(corrida)).toDouble(),
                     2 * 3.75 + 3 * 20.5 + 3.75);
    // The three lines now carry the number of the run that counted them. This mark is what keeps a
    // later header of the desk from counting them again.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '01' AND nidZ1 = %1").arg(corrida)), 3);
    // The interrupted header stays without details: its line moved to the next run and is not
    // counted under both.
    EXPECT_DOUBLE_EQ(cantidad(inconclusa), 0);
    EXPECT_DOUBLE_EQ(cantidad(otraCaja), 0);
    // Desk 02's run had not been grouped when desk 01's was, and its line keeps its own header.
    // Taking it here would count a sale under the wrong desk.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '02' AND nidZ1 = %1").arg(otraCaja)), 1);

    // Grouped again (a run that reuses the number), nothing is counted twice.
    Ejecutar(QStringLiteral("SELECT spr_agrupar_z1(%1)").arg(corrida));
    // The second grouping of the same header gives 6 again, not 12, so it rebuilds the details and
    // does not add to them.
    EXPECT_DOUBLE_EQ(cantidad(corrida), 6);
    // Desk 02's grouping counts its own line only.
    Ejecutar(QStringLiteral("SELECT spr_agrupar_z1(%1)").arg(otraCaja));
    EXPECT_DOUBLE_EQ(cantidad(otraCaja), 5);
    EXPECT_DOUBLE_EQ(cantidad(corrida), 6);
}

// The whole number a text starts with, as the grouping and the movements read
// product codes and document numbers.
TEST_F(LogisticaPg, ValorEnteroDeUnTexto)
{
    // Leading zeros, surrounding blanks and a sign are accepted, and reading stops at the first
    // character that is not a digit, so "12abc" gives 12. A blank between sign and digit gives
    // Null. The long text has 19 digits and is cut to 18, which always fits a 64-bit integer.
    const struct {
        const char* texto; // nullptr: Null
        const char* valor; // "": Null
    } casos[] = {
        {"000058", "58"}, {" 12 ", "12"},  {"+7", "7"},      {"-3", "-3"},   {"12abc", "12"}, {"abc", ""},
        {"", ""},         {nullptr, ""},   {"- 3", ""},      {"000000", "0"}, {"1234567890123456789", "123456789012345678"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto ? c.texto : "(null)");
        // A null pointer becomes the SQL word NULL without quotes; in quotes it would be a text of
        // four letters.
        const QString argumento = c.texto ? QStringLiteral("'%1'").arg(QLatin1String(c.texto)) : QStringLiteral("NULL");
        // The result is compared as text, with '' in place of Null. Read as an integer, a Null
        // could not be told from the 0 that "000000" gives.
        EXPECT_EQ(Valor(QStringLiteral("SELECT coalesce(fn_valor_entero(%1)::text, '')").arg(argumento)).toString(),
                  QLatin1String(c.valor));
    }
}

TEST_F(LogisticaPg, SincronizacionRegistraYActualizaMovimientos)
{
    LineaTicket(QStringLiteral("01"), 1, 1, QStringLiteral("000013"), 2, 3, 0, 0, QStringLiteral("02"),
                QStringLiteral("2024-03-05 09:00:00"));
    // 3 units at 3 with 10 percent off come to 8.1, the part of the day's amount that shows that
    // the percentage is applied.
    LineaTicket(QStringLiteral("01"), 2, 2, QStringLiteral("000013"), 3, 3, -10, 0, QStringLiteral("02"),
                QStringLiteral("2024-03-05 11:00:00"));
    LineaTicket(QStringLiteral("01"), 3, 3, QStringLiteral("000013"), 9, 3, 0, 1, QStringLiteral("02"),
                QStringLiteral("2024-03-05 12:00:00"));
    LineaTicket(QStringLiteral("01"), 4, 4, QStringLiteral("000013"), 4, 3, 0, 0, QStringLiteral("02"),
                QStringLiteral("2024-03-06 09:00:00"));
    OperacionParalela(QStringLiteral("01"), 1, 20, QStringLiteral("10"), QStringLiteral("1"), 0,
                      QStringLiteral("2024-03-05 13:00:00"), 3, {{QStringLiteral("000013"), 1, 3, 0}});
    LineaTicket(QStringLiteral("02"), 1, 1, QStringLiteral("000013"), 7, 3, 0, 0, QStringLiteral("02"),
                QStringLiteral("2024-03-05 09:00:00"));

    // Does two things in one call: it records how much the desk uploaded and rebuilds the sales
    // movements of the days concerned.
    Ejecutar(QStringLiteral("SELECT * FROM spr_inserta_sincronizacion('01')"));

    const auto sinc = Filas(QStringLiteral("SELECT cCajaCodi, nOperaciones, nOperacionesParalelas FROM SincronizacionCaja"));
    ASSERT_EQ(sinc.size(), 1u);
    EXPECT_EQ(sinc[0].value(0).toString(), QStringLiteral("01"));
    // The voided line counts here, because this is the number of ticket lines received. The
    // movements further down leave it out.
    EXPECT_EQ(sinc[0].value(1).toInt(), 4);
    EXPECT_EQ(sinc[0].value(2).toInt(), 1);

    // Sales movements of the two days the desk sent: voided lines left out, the
    // O/C's product counted, the amount after the percentage.
    const QString movimientos = QStringLiteral(
        "SELECT to_char(dFecha,'YYYY-MM-DD'), cCajaCodi, cAlmaCode, cCodArtic, nCantidad, nMonto "
        "FROM MovimientoVenta ORDER BY dFecha, cCajaCodi");
    const auto mov = Filas(movimientos);
    // One row per day for the single product: the first day joins two ticket lines and the order
    // of consumption, the second has one line. Desk 02's line has no movement yet.
    ASSERT_EQ(mov.size(), 2u);
    EXPECT_EQ(mov[0].value(0).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(mov[0].value(1).toString(), QStringLiteral("01"));
    // Movements keep the six-digit article code, unlike the Z1 details, which hold the number
    // without its leading zeros.
    EXPECT_EQ(mov[0].value(3).toString(), QStringLiteral("000013"));
    // 2 + 3 from the tickets and 1 from the order of consumption. The 9 voided units are missing,
    // as intended.
    EXPECT_DOUBLE_EQ(mov[0].value(4).toDouble(), 6);
    EXPECT_DOUBLE_EQ(mov[0].value(5).toDouble(), 6 + 8.1 + 3);
    EXPECT_EQ(mov[1].value(0).toString(), QStringLiteral("2024-03-06"));
    EXPECT_DOUBLE_EQ(mov[1].value(4).toDouble(), 4);
    // Only the desk's own movements are rebuilt: another desk's day is its own
    // synchronisation's (so desks closing at once never touch each other's rows),
    // and the day's reprocess rebuilds every desk of the day.
    Ejecutar(QStringLiteral("SELECT * FROM spr_inserta_sincronizacion('02')"));
    const auto conOtra = Filas(movimientos);
    // Sorted by day and desk, the new row of desk 02 stands between desk 01's two days. The rows
    // of desk 01 are still there.
    ASSERT_EQ(conOtra.size(), 3u);
    EXPECT_EQ(conOtra[1].value(1).toString(), QStringLiteral("02"));
    EXPECT_DOUBLE_EQ(conOtra[1].value(4).toDouble(), 7);
    // The table is emptied so that what follows can only come from the reprocess. It rebuilds the
    // first day for desks 01 and 02, two rows; the second day was not asked for and stays away.
    Ejecutar(QStringLiteral("DELETE FROM MovimientoVenta"));
    Ejecutar(QStringLiteral("SELECT * FROM KVBVARUMOVIVNTA_REPROCESA('05/03/2024')"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT cCajaCodi FROM MovimientoVenta ORDER BY 1")).size(), 2u);

    // The next synchronisation counts only what arrived after this one.
    Ejecutar(QStringLiteral("SELECT * FROM spr_inserta_sincronizacion('01')"));
    const auto segunda = Filas(QStringLiteral(
        "SELECT nOperaciones, nOperacionesParalelas FROM SincronizacionCaja ORDER BY nIdSincronizacion DESC LIMIT 1"));
    ASSERT_EQ(segunda.size(), 1u);
    // The lines of the first run are still in the table, so the zeros show that the procedure
    // remembers what it has counted.
    EXPECT_EQ(segunda[0].value(0).toInt(), 0);
    EXPECT_EQ(segunda[0].value(1).toInt(), 0);

    // An empty desk code is refused, so no synchronisation is recorded that belongs to nobody.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_inserta_sincronizacion('')")));
}

// Re-sending one day: the day as the cashier typed it (or in ISO form) clears the
// desk's rows of that day only.
class LimpiarCajaDia : public LogisticaPg, public ::testing::WithParamInterface<const char*> {};

TEST_P(LimpiarCajaDia, BorraSoloElDiaDeLaCaja)
{
    // The rows differ from each other by desk or by day, so each check after the clearing can tell
    // whether a neighbour was touched: desk 01 on both days, desk 02 on the first.
    const QString dia = QStringLiteral("2024-03-05 10:00:00");
    const QString otroDia = QStringLiteral("2024-03-06 10:00:00");
    LineaTicket(QStringLiteral("01"), 1, 1, QStringLiteral("000013"), 2, 3, 0, 0, QStringLiteral("02"), dia);
    LineaTicket(QStringLiteral("01"), 2, 2, QStringLiteral("000013"), 1, 3, 0, 0, QStringLiteral("02"), otroDia);
    LineaTicket(QStringLiteral("02"), 1, 1, QStringLiteral("000013"), 5, 3, 0, 0, QStringLiteral("02"), dia);
    OperacionParalela(QStringLiteral("01"), 4, 20, QStringLiteral("10"), QStringLiteral("1"), 0, dia, 3,
                      {{QStringLiteral("000013"), 1, 3, 0}});
    OperacionParalela(QStringLiteral("01"), 5, 20, QStringLiteral("10"), QStringLiteral("1"), 0, otroDia, 3,
                      {{QStringLiteral("000013"), 1, 3, 0}});
    OperacionParalela(QStringLiteral("02"), 4, 20, QStringLiteral("10"), QStringLiteral("1"), 0, dia, 3,
                      {{QStringLiteral("000013"), 1, 3, 0}});
    // Fills the movements of the first day for both desks, and the grouping below fills the
    // details of desk 01. Without them the checks for derived rows would pass on empty tables.
    Ejecutar(QStringLiteral("SELECT * FROM KVBVARUMOVIVNTA_REPROCESA('05/03/2024')"));
    const int id = Valor(QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1('01', -2)")).toInt();
    Ejecutar(QStringLiteral("SELECT * FROM spr_agrupar_z1(%1)").arg(id));
    // both days, tickets and orders of consumption
    ASSERT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TDETALLEZ1 WHERE nidZ1 = %1").arg(id)), 4);

    // The day goes in as written in the test parameter; the procedure has to read the different
    // spellings as the same day.
    Ejecutar(QStringLiteral("SELECT * FROM spr_limpiar_caja_dia('01','%1')").arg(QLatin1String(GetParam())));

    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi='01'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi='01' AND dOperFech::date = '2024-03-06'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi='02'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM OperacionParalela WHERE cCajaCodi='01'")), 1);
    // The remaining parallel operation is number 5, the one of the other day. The count above
    // would not show which of the two was kept.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE cCajaCodi='01'")), 5);
    // The product lines are inserted without a date of their own, so they can be found only
    // through their header. Removed after the header, they would be left without an operation.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto WHERE cCajaCodi='01' AND cOperCode=4")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto WHERE cCajaCodi='01' AND cOperCode=5")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto WHERE cCajaCodi='02'")), 1);
    // The movements of the cleared day go as well, since they were built from rows that no longer
    // exist; desk 02 keeps its own.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM MovimientoVenta WHERE cCajaCodi='01'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM MovimientoVenta WHERE cCajaCodi='02'")), 1);
    // The synchronisation lines of that day go, so the rows sent again are grouped once.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TDETALLEZ1 WHERE nidZ1 = %1 AND dOperFech = '2024-03-06'").arg(id)), 2);
    // The header's totals follow the removal: of the four groups, the ticket and the order of
    // consumption of the other day are left.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nLineas FROM TCABECERAZ1 WHERE nidZ1 = %1").arg(id)), 2);
}

// Five spellings of one day: day first with and without leading zeros, ISO with and without a
// time, and eight plain digits. Googletest allows letters, digits and underscores in test names,
// so the text cannot serve as a name directly and the last argument builds one from it.
INSTANTIATE_TEST_SUITE_P(FormasDeFecha, LimpiarCajaDia,
                         ::testing::Values("05/03/2024", "5/3/2024", "2024-03-05", "2024-03-05 00:00:00", "20240305"),
                         [](const auto& info) { return prueba::NombreCaso(info.param); });

TEST_F(LogisticaPg, LimpiarConFechaInvalidaNoBorraNada)
{
    LineaTicket(QStringLiteral("01"), 1, 1, QStringLiteral("000013"), 2, 3, 0, 0, QStringLiteral("02"),
                QStringLiteral("2024-03-05 10:00:00"));
    // A day that does not exist, a year of two digits, a word and an empty text. Each has to raise
    // an error in both procedures; a date guessed from such input would clear or rebuild the wrong
    // day.
    for (const char* fecha : {"31/02/2024", "19/07/79", "abc", ""}) {
        SCOPED_TRACE(fecha);
        EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM spr_limpiar_caja_dia('01','%1')").arg(QLatin1String(fecha))));
        EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM KVBVARUMOVIVNTA_REPROCESA('%1')").arg(QLatin1String(fecha))));
    }
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 1);
}

TEST_F(LogisticaPg, ReprocesarRehaceLosMovimientosDelDia)
{
    const QString dia = QStringLiteral("2024-03-05 10:00:00");
    LineaTicket(QStringLiteral("01"), 1, 1, QStringLiteral("000013"), 2, 3, 0, 0, QStringLiteral("02"), dia);
    Ejecutar(QStringLiteral("SELECT * FROM KVBVARUMOVIVNTA_REPROCESA('05/03/2024')"));
    // Valor reads the first row of the table without a condition, which is enough because the
    // single sale gives a single movement.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT nCantidad FROM MovimientoVenta")).toDouble(), 2);

    // The day sent again with other lines: the movements follow the new rows.
    Ejecutar(QStringLiteral("SELECT * FROM spr_limpiar_caja_dia('01','05/03/2024')"));
    // The day is sent again with new line numbers and a different quantity. The 2 units of the
    // first upload must not remain in the sum.
    LineaTicket(QStringLiteral("01"), 2, 1, QStringLiteral("000013"), 5, 3, 0, 0, QStringLiteral("02"), dia);
    // The product is written "13" here and "000013" in the line above; both are the same article
    // and go into one movement.
    LineaTicket(QStringLiteral("01"), 3, 2, QStringLiteral("13"), 1, 3, 0, 0, QStringLiteral("01"), dia);
    LineaTicket(QStringLiteral("01"), 4, 2, QStringLiteral("000014"), 1, 4, 0, 0, QStringLiteral("01"), dia,
                QStringLiteral("02"));
    OperacionParalela(QStringLiteral("01"), 4, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 3,
                      {{QStringLiteral("000013"), 2, 3, 0}});
    Ejecutar(QStringLiteral("SELECT * FROM KVBVARUMOVIVNTA_REPROCESA('05/03/2024')"));

    const auto mov = Filas(QStringLiteral("SELECT cAlmaCode, cCodArtic, nCantidad, nMonto FROM MovimientoVenta "
                                          "ORDER BY cAlmaCode, cCodArtic"));
    // One row per warehouse and article, although the sales came under two document types and
    // through a parallel operation.
    ASSERT_EQ(mov.size(), 2u);
    EXPECT_EQ(mov[0].value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(mov[0].value(1).toString(), QStringLiteral("000013"));
    // 5 and 1 from the tickets and 2 from the consumption note are 8 units, at 3 each 24 in
    // amount.
    EXPECT_DOUBLE_EQ(mov[0].value(2).toDouble(), 8);
    EXPECT_DOUBLE_EQ(mov[0].value(3).toDouble(), 24);
    EXPECT_EQ(mov[1].value(0).toString(), QStringLiteral("02"));
    EXPECT_EQ(mov[1].value(1).toString(), QStringLiteral("000014"));
}

// Adds warehouses, articles and movements to the empty back office for the stock listing. The
// articles are chosen to fall on different sides of its filters: two under stock control and for
// sale, of which one has no movements, one without stock control, and one taken off sale.
class SaldosPg : public LogisticaPg {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since it creates the database and opens the connection
        // that the inserts use.
        LogisticaPg::SetUp();
        // This INSERT names no columns, so it depends on the order in which the schema declares
        // them.
        Ejecutar(QStringLiteral("INSERT INTO Almacen VALUES ('01','ALMACEN PARQUE'),('02','ALMACEN CENTRAL')"));
        Ejecutar(QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND','UNIDAD','UND'),"
                                "('PAQ','PAQUETE','')"));
        Ejecutar(QStringLiteral(
            "INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bswCtrlStck, cUndSalida, bFlagVenta, bFlagDesc) VALUES "
            "('000013','AGUA MINERAL 500ML','AGUA',1,'UND',1,0),"
            "('000014','GASEOSA 500ML','GASEOSA',1,'PAQ',1,0),"
            "('000001','ENTRADA ADULTO','ENT ADULTO',0,'UND',1,0),"
            "('000022','POLO DEL PARQUE','POLO',1,'UND',1,1)"));
        // Entries are marked 'I' and issues 'S', both with positive quantities, so the direction
        // lies in the type alone. The dates fall before and inside the period the tests ask for.
        Ejecutar(QStringLiteral(
            "INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, cTipoMov, nCantidad) VALUES "
            "('01','000013','2024-01-10','I',100),"
            "('01','000013','2024-02-01','S',5),"
            "('01','000013','2024-02-20','I',20),"
            "('02','000013','2024-02-20','I',50)"));
        // The last sale is one day after the end of the period and must not be counted. Sales from
        // two desks fall inside it, because stock belongs to the warehouse and not to the desk.
        Ejecutar(QStringLiteral(
            "INSERT INTO MovimientoVenta (dFecha, cCajaCodi, cAlmaCode, cCodArtic, nCantidad, nMonto) VALUES "
            "('2024-02-01','01','01','000013',10,30),"
            "('2024-03-01','01','01','000013',4,12),"
            "('2024-03-05','02','01','000013',3,9),"
            "('2024-03-06','01','01','000013',3,9)"));
    }
};

TEST_F(SaldosPg, ListadoDelAlmacenComoLoPideLaCaja)
{
    // The statement as the stock listing builds it (16 and 15 blanks included).
    const QString b16(16, QLatin1Char(' '));
    const QString b15(15, QLatin1Char(' '));
    // Each marker %1 stands for the 16 blanks and %2 for the 15. PostgreSQL ignores blanks between
    // arguments, so the call has to work as written.
    const auto filas = Filas(QStringLiteral("SELECT * FROM usp_Log_Saldos('20240205',%1'20240305',%1'*',%1'',%1 0,%2 0,%1'01')")
                                 .arg(b16, b15));
    // The two articles that are under stock control and for sale. The one without movements is
    // listed too, because the fifth argument is 0.
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(EnMinusculas(Columnas(filas[0])),
              (QStringList{"ccodidart", "descarticulo", "unidmed", "saldoanterior", "saldos"}));
    EXPECT_EQ(filas[0].value(QStringLiteral("ccodidart")).toString(), QStringLiteral("000013"));
    EXPECT_EQ(filas[0].value(QStringLiteral("descarticulo")).toString(), QStringLiteral("AGUA MINERAL 500ML"));
    EXPECT_EQ(filas[0].value(QStringLiteral("unidmed")).toString(), QStringLiteral("UND"));
    // before 5 Feb: 100 in, 5 out, 10 sold; within the period: 20 in, 4 + 3 sold.
    EXPECT_DOUBLE_EQ(filas[0].value(QStringLiteral("saldoanterior")).toDouble(), 85);
    // This column is what went out less what came in: 4 + 3 - 20 = -13. A negative value therefore
    // means that the stock grew.
    EXPECT_DOUBLE_EQ(filas[0].value(QStringLiteral("saldos")).toDouble(), -13);
    // The stock at the end is the earlier balance less this column: 85 - (-13) = 98. Adding the
    // two would give 72.
    EXPECT_DOUBLE_EQ(filas[0].value(QStringLiteral("saldoanterior")).toDouble() -
                         filas[0].value(QStringLiteral("saldos")).toDouble(),
                     98);
    // A stock article without movements: zero balances, its unit code when the unit has no short name.
    EXPECT_EQ(filas[1].value(QStringLiteral("ccodidart")).toString(), QStringLiteral("000014"));
    EXPECT_EQ(filas[1].value(QStringLiteral("unidmed")).toString(), QStringLiteral("PAQ"));
    EXPECT_DOUBLE_EQ(filas[1].value(QStringLiteral("saldoanterior")).toDouble(), 0);
}

TEST_F(SaldosPg, FiltrosDelListado)
{
    struct Caso {
        const char* llamada;
        QStringList articulos;
    };
    // The arguments are start, end, article, a further filter, two switches and the warehouse. An
    // asterisk at the end matches by prefix, so '00001*' takes 000013 and 000014 but not 000022.
    // With the second switch on, the article without stock control and the one off sale appear as
    // well.
    const Caso casos[] = {
        // only articles with a balance or a movement
        {"'2024-02-05 00:00:00','2024-03-05 23:59:59','*','',1,0,'01'", {"000013"}},
        {"'20240205','20240305','000014','',0,0,'01'", {"000014"}},
        {"'20240205','20240305','00001*','',0,0,'01'", {"000013", "000014"}},
        {"'20240205','20240305','*','',0,1,'01'", {"000001", "000013", "000014", "000022"}},
        {"'20240205','20240305','*','XX',0,0,'01'", {}},
        // a warehouse the back office does not hold still lists its (empty) balances
        {"'20240205','20240305','*','',0,0,'99'", {"000013", "000014"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.llamada);
        QStringList obtenidos;
        // The column is read by position: the article code comes first.
        for (const QSqlRecord& r : Filas(QStringLiteral("SELECT * FROM usp_Log_Saldos(%1)").arg(QLatin1String(c.llamada))))
            obtenidos << r.value(0).toString();
        EXPECT_EQ(obtenidos, c.articulos);
    }
    // The other warehouse sees only its own entry.
    const auto central = Filas(QStringLiteral("SELECT * FROM usp_Log_Saldos('20240205','20240305','000013','',0,0,'02')"));
    // Its 50 units came in during the period, so the earlier balance is 0 and the movement column
    // is 0 - 50 = -50.
    ASSERT_EQ(central.size(), 1u);
    EXPECT_DOUBLE_EQ(central[0].value(3).toDouble(), 0);
    EXPECT_DOUBLE_EQ(central[0].value(4).toDouble(), -50);

    // A period that ends before it starts is an error, not an empty listing.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM usp_Log_Saldos('20240305','20240205','*','',0,0,'01')")));
}

// Adds seven advance documents, each in a state that the listings treat differently: partly paid,
// paid, paid with the detraction pending, voided, liquidated, a receipt of the other site, and one
// in dollars. The tests rely on these exact amounts, so a change here moves the expected balances
// below.
class DocumentosPg : public LogisticaPg {
protected:
    void SetUp() override
    {
        LogisticaPg::SetUp();
        // F01-000001: 100 soles, paid 40 soles and 10 dollars at 3.60; a voided payment does not count.
        Documento(1, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000001"), 100, 28.57);
        Pago(QStringLiteral("PA1"), QStringLiteral("000001"), QStringLiteral("01"), QStringLiteral("F01"),
             QStringLiteral("000001"), 1, 40, QStringLiteral("N"), 3.5);
        // Counts as 36 in soles, at the payment's own rate of 3.6, and as 10 in dollars.
        Pago(QStringLiteral("PV1"), QStringLiteral("000001"), QStringLiteral("01"), QStringLiteral("F01"),
             QStringLiteral("000001"), 2, 10, QStringLiteral("E"), 3.6);
        Pago(QStringLiteral("PA1"), QStringLiteral("000002"), QStringLiteral("01"), QStringLiteral("F01"),
             QStringLiteral("000001"), 3, 20, QStringLiteral("N"), 3.5);
        // Voiding fills in the date and keeps the row, so the balance has to filter on it. The
        // payment number is compared as a number, which makes '000002' equal to 2.
        Ejecutar(QStringLiteral("UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago='PA1' AND CAST(NroDocPago AS INT)=2"));
        // F01-000002: paid in full.
        Documento(2, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000002"), 50, 14.29);
        Pago(QStringLiteral("PA1"), QStringLiteral("000003"), QStringLiteral("01"), QStringLiteral("F01"),
             QStringLiteral("000002"), 1, 50, QStringLiteral("N"), 3.5);
        // F01-000003: paid in full, detraction still pending.
        Documento(3, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000003"), 800, 228.57);
        Pago(QStringLiteral("PA1"), QStringLiteral("000004"), QStringLiteral("01"), QStringLiteral("F01"),
             QStringLiteral("000003"), 1, 800, QStringLiteral("N"), 3.5);
        Ejecutar(QStringLiteral("INSERT INTO Detraccion (SerieDoc,NroDoc,MontoDetracc,PorcDetracc,Estado)VALUES "
                                "('F01','000003',96,0.12,'P')"));
        // F01-000004 voided, F01-000005 liquidated.
        Documento(4, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000004"), 70, 20);
        Ejecutar(QStringLiteral("UPDATE venta01 SET FechaAnulacion = now() WHERE cSerieDoc='F01' AND CAST(NroDoc AS INT)=4 AND TipoDoc='01' "));
        Documento(5, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000005"), 70, 20);
        Ejecutar(QStringLiteral("UPDATE Venta01 SET bLiquidado=1 WHERE cCodVta=5"));
        // B01-000001: a receipt of site 2.
        Documento(6, QStringLiteral("02"), QStringLiteral("B01"), QStringLiteral("000001"), 30, 8.57,
                  QStringLiteral("N"), 2);
        // F02-000001: a dollar document paid in full in dollars' worth of soles.
        Documento(7, QStringLiteral("01"), QStringLiteral("F02"), QStringLiteral("000001"), 350, 100, QStringLiteral("E"));
        // 330 soles at 3.3 are the full 100 dollars, although in soles 350 - 330 = 20 remain. The
        // document counts as paid because its own currency decides.
        Pago(QStringLiteral("PA1"), QStringLiteral("000005"), QStringLiteral("01"), QStringLiteral("F02"),
             QStringLiteral("000001"), 1, 330, QStringLiteral("N"), 3.3);
    }
};

TEST_F(DocumentosPg, PendientesDePagoConSusSaldos)
{
    const auto filas = Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago('01')"));
    // Documents 1 and 3 remain. Number 2 is paid, 4 voided and 5 liquidated, 6 is of another type,
    // and 7 has nothing left in dollars.
    ASSERT_EQ(filas.size(), 2u);
    // The picker reads these columns by position.
    EXPECT_EQ(EnMinusculas(Columnas(filas[0])),
              (QStringList{"tipodoc", "cseriedoc", "nrodoc", "fechaemision", "local", "dsccliente", "cclientecode",
                           "idlocal", "moneda", "totvta", "totvtausd", "montorestante", "montorestanteusd"}));
    const QSqlRecord& primero = filas[0];
    EXPECT_EQ(primero.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(primero.value(1).toString(), QStringLiteral("F01"));
    EXPECT_EQ(primero.value(2).toString(), QStringLiteral("000001"));
    EXPECT_EQ(primero.value(3).toDateTime().date(), QDate(2024, 3, 5));
    // The name of the site is derived from IdLocal, 1 giving SUR; the numeric code follows further
    // on as column 7.
    EXPECT_EQ(primero.value(4).toString(), QStringLiteral("SUR"));
    EXPECT_EQ(primero.value(5).toString(), QStringLiteral("CLIENTE 1"));
    EXPECT_EQ(primero.value(6).toString(), QStringLiteral("00000001"));
    EXPECT_EQ(primero.value(7).toInt(), 1);
    EXPECT_EQ(primero.value(8).toString(), QStringLiteral("SOLES"));
    EXPECT_DOUBLE_EQ(primero.value(9).toDouble(), 100);
    EXPECT_DOUBLE_EQ(primero.value(10).toDouble(), 28.57);
    // 100 - 40 - 10 x 3.60 ; 28.57 - 40 / 3.50 - 10
    EXPECT_DOUBLE_EQ(primero.value(11).toDouble(), 24);
    // 40 soles at 3.50 are 11.43 dollars, and 28.57 - 11.43 - 10 = 7.14.
    EXPECT_DOUBLE_EQ(primero.value(12).toDouble(), 7.14);
    // Paid in full but with its detraction pending: offered with a zero balance.
    EXPECT_EQ(filas[1].value(2).toString(), QStringLiteral("000003"));
    EXPECT_DOUBLE_EQ(filas[1].value(11).toDouble(), 0);

    const auto boletas = Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago('02')"));
    // The argument selects the document type, so the receipt appears here and the invoices do not.
    // It belongs to site 2, which is shown as NORTE.
    ASSERT_EQ(boletas.size(), 1u);
    EXPECT_EQ(boletas[0].value(1).toString(), QStringLiteral("B01"));
    EXPECT_EQ(boletas[0].value(4).toString(), QStringLiteral("NORTE"));

    // Once the detraction is paid the document is no longer offered.
    Ejecutar(QStringLiteral("UPDATE DETRACCION SET Estado='C' WHERE SerieDoc='F01' AND NroDoc='000003' "));
    // Document 3 was offered only for its pending detraction. With the state changed from 'P' to
    // 'C' it goes, and document 1 is left.
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago('01')")).size(), 1u);
}

TEST_F(DocumentosPg, DocumentoParaLaLiquidacion)
{
    // The same columns as the listing of pending documents, but without "local", so the positions
    // from the sixth on are shifted by one. Readers of the two results cannot share indexes.
    const QStringList columnas{"tipodoc",      "cseriedoc", "nrodoc", "fechaemision", "dsccliente",    "cclientecode",
                               "idlocal",      "moneda",    "totvta", "totvtausd",    "montorestante", "montorestanteusd"};
    struct Caso {
        const char* llamada;
        const char* nroDoc;
        const char* moneda;
        double restante, restanteUsd;
    };
    // This lookup does not ask whether anything is still owed: the paid document comes back with
    // zeros. The dollar document shows 20 soles and 0 dollars, since each balance is worked out in
    // its own currency.
    const Caso casos[] = {
        {"'01','F01','000001'", "000001", "SOLES", 24, 7.14},
        // the number compared by its value
        {"'01','F01','1'", "000001", "SOLES", 24, 7.14},
        {"'01','F01','000002'", "000002", "SOLES", 0, 0},
        {"'01','F02','000001'", "000001", "DOLARES", 20, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.llamada);
        const auto filas =
            Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago_AUT(%1)").arg(QLatin1String(c.llamada)));
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(EnMinusculas(Columnas(filas[0])), columnas);
        EXPECT_EQ(filas[0].value(QStringLiteral("NroDoc")).toString(), QLatin1String(c.nroDoc));
        EXPECT_EQ(filas[0].value(QStringLiteral("Moneda")).toString(), QLatin1String(c.moneda));
        // The expected amounts are exact to the cent, so the tiny tolerance absorbs floating-point
        // noise and nothing more.
        EXPECT_NEAR(filas[0].value(QStringLiteral("MontoRestante")).toDouble(), c.restante, 1e-9);
        EXPECT_NEAR(filas[0].value(QStringLiteral("MontoRestanteUSD")).toDouble(), c.restanteUsd, 1e-9);
    }
    EXPECT_TRUE(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago_AUT('01','F01','000099')")).empty());
    // The series and number exist, but under type '01'. The type is part of the key, so asking for
    // '02' finds nothing.
    EXPECT_TRUE(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago_AUT('02','F01','000001')")).empty());
}

TEST_F(DocumentosPg, PendientesDeConsumo)
{
    // The listing shows the description of the credit type, checked further down as CONTADO. The
    // fixture does not add this row.
    Ejecutar(QStringLiteral("INSERT INTO TipoCredito VALUES ('01','CONTADO')"));
    const QString dia = QStringLiteral("2024-03-06 10:00:00");
    // F01-000001 (100): a note of 30 uploaded twice by desk 01 and one of 20 by desk 02.
    OperacionParalela(QStringLiteral("01"), 5, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 30, {}, 1);
    // The same desk and operation code as the note above, so the two headers are one note. Counted
    // twice, 80 of the 100 would be used instead of 50.
    OperacionParalela(QStringLiteral("01"), 5, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 30, {}, 1);
    // The code 5 again, but from another desk and therefore another note. The last argument, 1, is
    // the sale code of the document that is being consumed.
    OperacionParalela(QStringLiteral("02"), 5, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 20, {}, 1);
    // F01-000002 (50): consumed in full; F01-000003 (800): its only note was voided.
    OperacionParalela(QStringLiteral("01"), 6, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 50, {}, 2);
    // A voided note gives its amount back, so document 3 still has its full 800 and stays in the
    // list.
    OperacionParalela(QStringLiteral("01"), 7, 21, QStringLiteral("11"), QStringLiteral("0"), 8, dia, 800, {}, 3);

    const auto filas = Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesNC('01')"));
    QStringList numeros;
    for (const QSqlRecord& r : filas)
        numeros << r.value(3).toString() + QLatin1Char('-') + r.value(4).toString();
    // Documents 4 and 5 are missing because one is voided and the other liquidated, and 2 because
    // it is used up. Being paid does not matter here: document 7 is listed with no note against
    // it.
    EXPECT_EQ(numeros, (QStringList{"F01-000001", "F01-000003", "F02-000001"}));
    // The checks below read the first row. The comparison above is non-fatal, so the test would
    // otherwise go on with an empty list.
    ASSERT_FALSE(filas.empty());
    EXPECT_EQ(EnMinusculas(Columnas(filas[0])),
              (QStringList{"ccodvta", "tipodoc", "dsctipodoc", "cseriedoc", "nrodoc", "cclientecode", "idlocal",
                           "dsclocal", "dsccliente", "nroruc", "totvta", "totvtausd", "ccodtipocredito",
                           "dsctipocredito", "fechaemision"}));
    const QSqlRecord& r = filas[0];
    EXPECT_EQ(r.value(0).toInt(), 1);
    EXPECT_EQ(r.value(2).toString(), QStringLiteral("FADE"));
    EXPECT_EQ(r.value(5).toString(), QStringLiteral("00000001"));
    EXPECT_EQ(r.value(6).toInt(), 1);
    EXPECT_EQ(r.value(7).toString(), QStringLiteral("SUR"));
    EXPECT_EQ(r.value(9).toString(), QStringLiteral("20123456789"));
    EXPECT_DOUBLE_EQ(r.value(10).toDouble(), 100);
    EXPECT_EQ(r.value(13).toString(), QStringLiteral("CONTADO"));
    EXPECT_EQ(r.value(14).toDateTime().date(), QDate(2024, 3, 5));

    // A note of 40 leaves 10 of F01-000001; one of 10 more uses it up.
    OperacionParalela(QStringLiteral("01"), 9, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 40, {}, 1);
    // The notes now come to 30 + 20 + 40 = 90 of 100, so the document stays in the list. The 10 of
    // the next note bring it to exactly 100, and a balance of zero takes it out.
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesNC('01')")).size(), 3u);
    OperacionParalela(QStringLiteral("02"), 9, 21, QStringLiteral("11"), QStringLiteral("1"), 0, dia, 10, {}, 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesNC('01')")).size(), 2u);
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesNC('02')")).size(), 1u);
}

TEST_F(LogisticaPg, IgvCorreoYRegistroDeDiferencias)
{
    // Without a parameter row the function gives 0, and a division by 1 plus the rate still works,
    // leaving the amount as it is.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT fnRetornarIGV()")).toDouble(), 0);
    Ejecutar(QStringLiteral("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)"));
    // The parameter is stored as a percentage, 18, and returned as a fraction, 0.18.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT fnRetornarIGV()")).toDouble(), 0.18);
    // The series check divides by 1 + the rate.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT round(118 / (1 + fnRetornarIGV()), 2)")).toDouble(), 100);

    Ejecutar(QStringLiteral("SELECT * FROM sp_send_cdosysmail('soporte@tesk.pe','soporte@tesk.pe;sistemas@tesk.pe',"
                            "'Error Comparativo RegVta - Caja: Caja 01','La suma de productos vendidos entre Access y SQL "
                            "para el dia de hoy no coincide')"));
    // The procedure does not send anything; it adds the message to a queue table. A null dEnvio
    // marks it as not sent yet.
    const auto correo = Filas(QStringLiteral("SELECT sRemitente, sDestinatarios, sAsunto, dEnvio IS NULL FROM ColaCorreo"));
    ASSERT_EQ(correo.size(), 1u);
    // Several recipients stay together in one field, separated by semicolons, just as they were
    // passed in.
    EXPECT_EQ(correo[0].value(1).toString(), QStringLiteral("soporte@tesk.pe;sistemas@tesk.pe"));
    EXPECT_EQ(correo[0].value(2).toString(), QStringLiteral("Error Comparativo RegVta - Caja: Caja 01"));
    EXPECT_TRUE(correo[0].value(3).toBool());
    // A message without recipients is refused and so never reaches the queue.
    EXPECT_FALSE(Intentar(QStringLiteral("SELECT * FROM sp_send_cdosysmail('a@b.pe','','x','y')")));

    Ejecutar(QStringLiteral("INSERT INTO MsgErrorRegistroVentas VALUES ('20240305','Error Comparativo RegVta - Serie: B01',"
                            "'Monto Access: 100.00, Monto SQL=99.00')"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT sMensaje FROM MsgErrorRegistroVentas WHERE cFecha = '20240305'")).toString(),
              QStringLiteral("Monto Access: 100.00, Monto SQL=99.00"));
}

// The statements the program runs on the server tables, in PostgreSQL form, one
// after the other on one database: each must be accepted.
TEST_F(LogisticaPg, SentenciasDelProgramaSobreLasTablas)
{
    struct Sentencia {
        const char* que;
        const char* sql;
    };
    // The order is part of the test: later statements use what earlier ones left. The detraction
    // deposit, for example, needs the advance invoice, and the void needs the payment. The
    // reference rows come first because the lookups and the price subquery read them. Entries may
    // hold several statements, which EjecutarVarias runs one by one.
    const Sentencia sentencias[] = {
        {"reference rows", "INSERT INTO Almacen VALUES ('01','ALMACEN PARQUE'); "
                           "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('IGV',18,NULL),('DETRP',12,NULL),"
                           "('DETRS',700,NULL),('CTABN',NULL,'00-068-123456'); "
                           "INSERT INTO TipoCredito VALUES ('01','CONTADO'); INSERT INTO tipo_tarjeta VALUES ('001','VISA'); "
                           "INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND','UNIDAD','UND'); "
                           "INSERT INTO Linea VALUES ('04','BEBIDAS'); INSERT INTO Proveedor VALUES ('20100000001','DISTRIBUIDORA LIMA'); "
                           "INSERT INTO Articulo (cCodArtic, cCodCatal, vDscartic, vDscartCt, cUndSalida, cCodLinea, cCodProve) "
                           "VALUES ('000013','400001','AGUA MINERAL 500ML','AGUA','UND','04','20100000001'),"
                           "('000120','400120','VASO','VASO','UND',NULL,NULL); "
                           "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES ('000013',1,2.5),('000013',2,3)"},
        {"start-up IGV", "select nmonto1 from parametro where cCodParam='IGV'"},
        {"warehouse name", "select vdscalmac  from almacen where ccodalmac='01'"},
        {"new units", " SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida WHERE dFechCrea > to_date('19000101','YYYYMMDD')"},
        {"articles with line and price",
         " SELECT A.cCodartic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, A.bswCtrlStck, P.vRazSocPrv,"
         " cFlagCanje, nPtosxItem, nFlagServ, cUndSalida,"
         " (SELECT L.vDscLinea FROM LINEA L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea,"
         " COALESCE((SELECT nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic AND nNumItem = "
         " (SELECT MAX(nNumItem) FROM ArticuloPrecioVenta C WHERE C.cCodArtic = B.cCodArtic)),0) AS nCostoArt,bFlagDetracc "
         " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve WHERE 1=1    AND bFlagVenta = 1   AND NOT bFlagDesc = 1"},
        {"articles no longer for sale", " SELECT cCodArtic   FROM Articulo   WHERE bFlagVenta = 0    OR bFlagDesc = 1"},
        {"customers and cards",
         "INSERT INTO Cliente (cClieCode, sClieApel, sClieName) VALUES (1,'QUISPE','ROSA'); "
         "INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, dEmisDate, sUserDesc) VALUES ('00000001',1,1,'2024-03-01','admin'); "
         "SELECT * FROM Cliente where dFechCrea > to_date('19000101','YYYYMMDD'); SELECT * FROM Tarjeta"},
        {"server line number", "SELECT COALESCE(MAX(cOperId),0) + 1 AS cOperId FROM operacion WHERE cCajaCodi='01'"},
        {"current-account test", "SELECT  Count(*) as nroreg   FROM  Cuentacte  WHERE  cSerieDoc = 'B01'    AND  cNroDoc  = '000058'    AND  cCodCaja = '01' "},
        {"ticket line upload, no card site",
         " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
         " dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, cCajacodi, cFlagSincronizacion,"
         " cTurnoCodi,  nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cdocserie, cdoctipo, cruc, iTipoCliente,idlocal) "
         " VALUES (1, 10, 'cajero', '', '01','000013', 2, 3, '2024-03-05 10:15:00', 1, 0, 0, 0, 0 , '01', '0', '01', -10, 0, "
         "'0', 'Público en General','000058','B01','02','',0,'')"},
        {"ticket line upload with card",
         " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
         " dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, cCajacodi, cFlagSincronizacion,"
         " cTurnoCodi,  nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cdocserie, cdoctipo, cruc, iTipoCliente,idlocal) "
         " VALUES (2, 11, 'cajero', '00000001', '01','000120', 1, 1.5, '2024-03-05 10:20:00', 1, 0, 0, 0, 0 , '01', '1', '01', 0, 10, "
         "'1', 'QUISPE ROSA','000125','F01','01','20123456789',1,'1')"},
        {"verification count",
         "select count(1) as nroReg from Operacion Where copercode=10  and cProdCode='000013'  and cDocTipo='02'  and "
         "CDocSerie='B01'  and cDocCodigo='000058'  and cOperFlagAnula='0' "},
        {"numbering catch-up, series",
         "select CDocSerie, MAX(cDoccodigo) as nDoccodigo From operacion where cCajaCodi='01' and "
         "ltrim(rtrim(coalesce(CDocSerie,''))) <> '' group by CDocSerie"},
        {"numbering catch-up, operation", "SELECT MAX(cOperCode) as ncOperCode From operacion where cCajaCodi='01' and CDocSerie = 'B01'"},
        {"parallel operation upload",
         " INSERT INTO OperacionParalela (cCajaCodi, cOpercode , cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
         "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado,  cFlagSincronizacion, cTurnoCodi, cUserDesc, "
         "cOperCodeRela, cOperCodeAnul,  cCodiCLie, vDescClie, iTipocliente, cdoccodigo,cdocserie,cdoctipo) VALUES ('01', 5, 20, "
         "'2024-03-05 11:00:00', '', '1',12.5, 3.57, 20, 7.5, '', '1', '0', '01' , 'cajero', 0, 0, '0', 'Público en General',0,"
         "'000007','OC1','10')"},
        {"parallel products replaced",
         "DELETE FROM operacionparalelaproducto WHERE cOperCOde = 5 AND cCajaCodi = '01'; "
         " INSERT INTO OperacionParalelaProducto (cCajaCodi, cOpercode , cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, "
         "nServicio, nitem, cSupervisor) VALUES ('01', 5, '01', '000013', 2, 6.25,0, 010,0,'' )"},
        {"parallel numbering catch-up",
         "select CDocSerie, MAX(cDoccodigo) as nDoccodigo From operacionparalela where cCajaCodi='01' group by CDocSerie"},
        {"Z snapshot",
         "INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
         "cOperIdPIni,cOperIdPFin) VALUES (1,'01',3,18.5,'2024-03-05','B01-000058 / B01-000058','F01-000125 / F01-000125',"
         "'000001', 0, 2, 0, 5 ); INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (1,'01',1,13,'AGUA',2)"},
        {"Z snapshot already there",
         "Select * from CabeceraZ where IdZ=1 and caja='01'; UPDATE CabeceraZ SET obs='Ya existe registro' WHERE IdZ=1 and caja='01'"},
        {"Z1 detail",
         "INSERT INTO TDETALLEZ1(nidZ1,cCajaCodi,dOperFech,cAlmaCode,cdocTipo,cProdCode,nProdCant,nMonto) "
         "SELECT idZ1,'01',to_timestamp('05/03/2024','DD/MM/YYYY'),'01','02','13',2,5.4 FROM spr_insertar_cabecera_z1('01', -1)"},
        {"advance invoice",
         "INSERT INTO Venta01(cCodVta,TipoDoc,cSerieDoc,NroDoc,cCodCaja,cClienteCode,IdLocal,DscCliente,NroRuc,ValorVta,Igv,Serv,"
         "TotVta,nPorcIGV,TotVtaUSD,cCodMoneda,nTipoCambio,cCodTipoCredito,fechaemision,FechaAnulacion,FechaVencimiento,"
         "cCodCabVtaRef,bTieneDetraccion) VALUES ((SELECT coalesce(max(CAST(cCodVta AS INT)),0) + 1 FROM venta01),'01','F01',"
         "'000126','01','00000001','1','QUISPE ROSA','20123456789',711.864406779661,128.135593220339,0,840,0.18,240,'N',3.5,"
         "'01','20240305',null,null,null,1); "
         "INSERT INTO Venta02(cCodVta,NroItem,cCodartic,sProdDscCrta,nPrecioOrig,nQtdVendida,nDescuento,nServicio) "
         "VALUES (1,1,'13','AGUA',3,280,0,0); "
         "INSERT INTO Detraccion (SerieDoc,NroDoc,MontoDetracc,PorcDetracc,Estado)VALUES ('F01','000126',100.8,0.12,'P')"},
        {"advance numbering", "select coalesce(max(cast(NroDoc as int)),0) as maximo from venta01 WHERE TipoDoc = '01'"},
        {"desk numbering", "select coalesce(max(cast(NroDoc as int)),0) as maximo from venta01  WHERE cCodCaja='01' AND TipoDoc in('01','02')"},
        {"consumption-note lines", "select nroitem,cCodArtic,sProdDscCrta,nPrecioOrig,nQtdVendida,nDescuento,nServicio from venta02 "
                                   "where ccodvta='1' order by nroitem"},
        {"detraction lookups", "SELECT MontoDetracc FROM DETRACCION WHERE SerieDoc='F01' and NroDoc='000126'; "
                               "select MontoDetracc from detraccion where SerieDoc='F01' and NroDoc='000126' and estado='P' "},
        {"payment numbering", "SELECT  coalesce(MAX(CAST(NroDocPago AS INT)),0) AS maximo FROM Pagos WHERE cSerieDocPago='PV1'; "
                              "SELECT coalesce(max(CAST(NroItem AS INT)),0) as maximo FROM Pagos where tipodoc='01' and "
                              "cSerieDoc='F01'  and nrodoc='000126'"},
        {"detraction deposit",
         "INSERT INTO PAGOS(cSerieDocPago,NroDocPago,TipoDoc,cSerieDoc,NroDoc,NroItem,FormaPago,FechaPago,Monto,Moneda,nTipoCambio,"
         "IdTarjeta,IdBanco,NroCtaBancaria,NroOperacion,NroCertificadoRetencion,NroDepositoDetraccion,cClieCode,idLocal,"
         "bEsPagoDetraccion) VALUES ('PV1','000001','01','F01','000126',1,'04','20240306',100.8,'N',3.5,Null,'02',"
         "'00-068-123456','778899',Null,Null,1,1,1); "
         "UPDATE DETRACCION SET Estado='C' WHERE SerieDoc='F01' AND NroDoc='000126' "},
        {"voucher note", "UPDATE Detraccion SET Estado='C',Observaciones='Cancelado por QM - Nro Voucher: 123' WHERE SerieDoc='F01' "
                         "AND NroDoc='000126'"},
        {"liquidation", "Select cCodVta,v.TipoDoc, v.cSerieDoc,v.NroDoc,v.FechaEmision,case v.IdLocal when 1 then 'SUR' when 2 "
                        "then 'NORTE' end AS Local, v.DscCliente,v.cClienteCode,v.IdLocal, Case v.cCodMoneda when 'N' then 'SOLES' "
                        "when 'E' then 'DOLARES' end AS Moneda, v.TotVta,v.TotVtaUSD from venta01 v where v.TipoDoc='01'  and  "
                        "v.fechaanulacion is null and v.bLiquidado=0 ; "
                        "select sum(monto)as Monto from pagos where cSerieDoc='F01' and NroDoc='000126'; "
                        "UPDATE Venta01 SET bLiquidado=1 WHERE cCodVta=1"},
        {"payment void", "SELECT COUNT(1) TOTAL FROM pagos WHERE FechaAnulacion IS NULL AND cSerieDocPago='PV1' AND "
                         "CAST(NroDocPago AS INT)=1; UPDATE pagos SET FechaAnulacion = now() WHERE cSerieDocPago='PV1' AND "
                         "CAST(NroDocPago AS INT)=1"},
        {"IGV of the desk's documents", "SELECT TipoDoc, sum(igv)  AS SumaIgv FROM VENTA01 WHERE cSerieDoc ='B01' or  "
                                        "cSerieDoc ='F01'  GROUP BY TipoDoc"},
        {"Z closing end", "UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidEstado = -1"},
        {"server clock", "SELECT to_char(now(),'YYYY-MM-DD HH24:MI:SS') AS fechasis"},
    };
    // The loop goes on after a failure, so one run shows each statement the server does not
    // accept, named by the trace. The texts hold accented letters, hence fromUtf8.
    for (const Sentencia& s : sentencias) {
        SCOPED_TRACE(s.que);
        EXPECT_TRUE(EjecutarVarias(QString::fromUtf8(s.sql)));
    }

    // What the statements left.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral(
                         "SELECT COALESCE((SELECT nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic AND "
                         "nNumItem = (SELECT MAX(nNumItem) FROM ArticuloPrecioVenta C WHERE C.cCodArtic = B.cCodArtic)),0) "
                         "FROM Articulo A WHERE cCodArtic = '000013'")).toDouble(),
                     3);
    // The two uploaded lines have the numbers 1 and 2, so 3 is next. Desk 02 has no lines, and
    // coalesce turns the missing maximum into 0, which makes its first number 1.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COALESCE(MAX(cOperId),0) + 1 FROM operacion WHERE cCajaCodi='01'")), 3);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COALESCE(MAX(cOperId),0) + 1 FROM operacion WHERE cCajaCodi='02'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(1) from Operacion Where copercode=10 and cProdCode='000013' and "
                                    "cDocTipo='02' and CDocSerie='B01' and cDocCodigo='000058' and cOperFlagAnula='0'")),
              1);
    // The number was uploaded as '000125' and comes back without its zeros. A MAX over padded and
    // unpadded texts would not follow the size of the numbers.
    EXPECT_EQ(Valor(QStringLiteral("select MAX(cDoccodigo) From operacion where cCajaCodi='01' and CDocSerie='F01'")).toString(),
              QStringLiteral("125"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT obs FROM CabeceraZ WHERE IdZ=1 and caja='01'")).toString(),
              QStringLiteral("Ya existe registro"));
    // The document number of an advance is text and keeps its zeros, unlike the ticket number
    // above. The payment was voided, not the document, so its own void date is still null.
    const auto venta = Filas(QStringLiteral("SELECT bLiquidado, FechaAnulacion IS NULL, NroDoc FROM venta01 WHERE cCodVta=1"));
    ASSERT_EQ(venta.size(), 1u);
    EXPECT_EQ(venta[0].value(0).toInt(), 1);
    EXPECT_TRUE(venta[0].value(1).toBool());
    EXPECT_EQ(venta[0].value(2).toString(), QStringLiteral("000126"));
    // IDPAGO was not part of the insert, so the server numbers it. The row is marked as a
    // detraction payment and now carries its void date.
    const auto pago = Filas(QStringLiteral("SELECT IDPAGO, bEsPagoDetraccion, FechaAnulacion IS NOT NULL FROM pagos"));
    ASSERT_EQ(pago.size(), 1u);
    EXPECT_GT(pago[0].value(0).toInt(), 0);
    EXPECT_EQ(pago[0].value(1).toInt(), 1);
    EXPECT_TRUE(pago[0].value(2).toBool());
    const auto det = Filas(QStringLiteral("SELECT Estado, Observaciones FROM Detraccion"));
    ASSERT_EQ(det.size(), 1u);
    // The state stayed 'C' after the deposit. Voiding the payment did not set the detraction back
    // to pending.
    EXPECT_EQ(det[0].value(0).toString(), QStringLiteral("C"));
    EXPECT_EQ(det[0].value(1).toString(), QStringLiteral("Cancelado por QM - Nro Voucher: 123"));
    // The "Z1 detail" entry opened a header with the state -1, and the closing statement after it
    // set that to 0.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1 WHERE nidEstado = -1")), 0);
}

// Keys that protect the numbering and the readers of the numbers kept as text.
TEST_F(LogisticaPg, ClavesDeLosDocumentos)
{
    Documento(1, QStringLiteral("01"), QStringLiteral("F01"), QStringLiteral("000001"), 100, 28.57);
    struct Caso {
        const char* que;
        const char* sql;
    };
    // Several cases hold the clash within a single INSERT of two rows. PostgreSQL refuses such a
    // statement as a whole, so not even the first row stays, and the cases do not disturb each
    // other or the inserts that follow.
    const Caso rechazadas[] = {
        {"same sale code",
         "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc) VALUES (1, '02', 'B01', '000001')"},
        {"same number in the kind and series",
         "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc) VALUES (2, '01', 'F01', '000001')"},
        {"document number that is not a number",
         "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc) VALUES (3, '01', 'F01', 'A-1')"},
        {"payment number that is not a number",
         "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago) VALUES ('PA1','','01','F01','000001','01')"},
        {"same line of a document", "INSERT INTO venta02 (cCodVta, NroItem) VALUES (1, 1), (1, 1)"},
        {"second detraction of a factura",
         "INSERT INTO Detraccion (SerieDoc,NroDoc,MontoDetracc,PorcDetracc,Estado) VALUES ('F01','000001',1,0.12,'P'),"
         "('F01','000001',1,0.12,'P')"},
        {"same server line number of a desk",
         "INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech) VALUES ('01', 1, 1, now()), ('01', 1, 2, now())"},
        {"same Z snapshot of a desk", "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (1, '01'), (1, '01')"},
    };
    for (const Caso& c : rechazadas) {
        SCOPED_TRACE(c.que);
        EXPECT_FALSE(Intentar(QString::fromUtf8(c.sql)));
    }
    // The same number in another kind or series, and the same Z number on another desk, are fine.
    EXPECT_TRUE(Ejecutar(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc) VALUES (2, '02', 'F01', '000001'),"
                                        "(3, '01', 'F02', '000001')")));
    // Desk 01's number 1 is free although the refused insert above tried it twice. The key is
    // number and desk together.
    EXPECT_TRUE(Ejecutar(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja) VALUES (1, '01'), (1, '02')")));
    // The insert did not name bLiquidado. Its 0 is what the listings need, since they look for
    // documents with bLiquidado = 0.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT bLiquidado FROM venta01 WHERE cCodVta = 2")), 0);
}

// ---------------------------------------------------------------------------
// Customer database
// ---------------------------------------------------------------------------

class ClientePg : public BaseServidor {
protected:
    void SetUp() override { Abrir(prueba::kPlantillaCliente); }

    // A customer and the first card as the customer window registers them.
    void RegistrarCliente(int codigo, int local, const QString& tarjeta, const QString& emision)
    {
        // The customer has to go in before the card, because the database refuses a card whose
        // customer the site does not hold. The place codes 999 are the free entry of the place
        // table. The card is inserted with a null expiry, which leaves it to the database to fill
        // in.
        Ejecutar(QStringLiteral(
                     "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, "
                     "sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, sClieRout, "
                     "itipo, IdLocal, nPuntCant, bFlagSincro) VALUES (%1, 'APELLIDO %1', 'NOMBRE', 'CALLE 1', 999, 999, 999, "
                     "'LIMA', 'LIMA', 'SURCO', '999888777', '', Null,'%3 00:00:00', 1, '', 1, %2, 0, 0)")
                     .arg(codigo)
                     .arg(local)
                     .arg(emision));
        Ejecutar(QStringLiteral("INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, sUserDesc, "
                                "IdLocal,dUltOper) VALUES(%1, '%2', 1, '%3 00:00:00',Null, 'admin', %4,'%3 10:00:00')")
                     .arg(codigo)
                     .arg(tarjeta, emision)
                     .arg(local));
    }

    // Today on the server's clock (the card lookups compare with it).
    QDate Hoy() { return Valor(QStringLiteral("SELECT current_date")).toDate(); }

    // The card lookup of the sales screens: active and not expired by day.
    int TarjetasUsables(const QString& tarjeta, int local)
    {
        // The join takes customer and site together, since both sites may use the same customer
        // code. Days are compared as eight-digit text, which sorts like the dates and ignores the
        // time, so a card stays usable through the whole of its last day.
        return Cuenta(QStringLiteral(
                          "SELECT count(*) FROM Cliente a, Transaccion b, Tarjeta c WHERE a.cTranCode = b.cTranCode AND "
                          " (c.cTarjActi=1 and to_char(dcadudate,'YYYYMMDD')>=to_char(now(),'YYYYMMDD')) and "
                          "a.cClieCode = c.cClieCode AND a.IdLocal=c.IdLocal AND nTarjNumb = '%1' AND a.IdLocal = %2 ")
                          .arg(tarjeta)
                          .arg(local));
    }
};

TEST_F(ClientePg, SitiosTiposYLugarLibre)
{
    const auto sitios = Filas(QStringLiteral("SELECT idlocal,dsclocal FROM local ORDER BY idlocal"));
    ASSERT_EQ(sitios.size(), 2u);
    EXPECT_EQ(sitios[0].value(1).toString(), QStringLiteral("Sur"));
    EXPECT_EQ(sitios[1].value(1).toString(), QStringLiteral("Norte"));
    // Site 1 is the active one in a new customer database.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT IdLocal FROM local WHERE Activo=1")), 1);
    EXPECT_FALSE(Valor(QStringLiteral("SELECT sTranDesc FROM Transaccion WHERE cTranCode = 1")).toString().isEmpty());
    // The first half of the union lists the departments and the second adds the free place 999,
    // for entries outside the list. The template has no departments yet, so the free place stands
    // alone.
    const auto departamentos = Filas(QStringLiteral(
        "SELECT * FROM Localidad WHERE cProvCode = 0 AND cDistCode = 0 UNION SELECT * FROM Localidad WHERE cDepaCode = 999 "
        "AND cProvCode = 999 AND cDistCode = 999 ORDER BY sLocaName"));
    ASSERT_EQ(departamentos.size(), 1u);
    EXPECT_EQ(departamentos[0].value(QStringLiteral("cDepaCode")).toInt(), 999);
    // The points rule is not part of the template. Until one is entered, a reader of the table
    // finds no row.
    EXPECT_TRUE(Filas(QStringLiteral("SELECT * FROM Regla_Punto")).empty());
}

TEST_F(ClientePg, TarjetaNuevaCaducaAlAnoMenosUnDia)
{
    // The day is taken from the server because the expiry is compared with the server's clock;
    // near midnight the test machine may already be on another day.
    const QDate hoy = Hoy();
    RegistrarCliente(1, 1, QStringLiteral("00000001"), hoy.toString(Qt::ISODate));
    // Inserted without an expiry, the card gets one; the window's expiry update agrees with it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT dCaduDate FROM Tarjeta WHERE nTarjNumb='00000001' AND IdLocal=1")).toDateTime().date(),
              hoy.addYears(1).addDays(-1));
    Ejecutar(QStringLiteral("Update Tarjeta SET dCaduDate=dEmisDate + interval '1 year' - interval '1 day', bFlagSincro=0,"
                            "dUltOper=now() where ntarjnumb='00000001' AND IdLocal=1 "));
    EXPECT_EQ(Valor(QStringLiteral("SELECT dCaduDate FROM Tarjeta WHERE nTarjNumb='00000001' AND IdLocal=1")).toDateTime().date(),
              hoy.addYears(1).addDays(-1));
    // The comparison is made on the server with the full timestamps, time of day included, while
    // the checks above look at the day alone.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Tarjeta WHERE dCaduDate = dEmisDate + interval '1 year' - interval '1 day'")),
              1);
}

TEST_F(ClientePg, SoloLasTarjetasActivasYVigentesSeEncuentran)
{
    const QDate hoy = Hoy();
    struct Caso {
        const char* que;
        QDate emision;
        int activa;
        int encontradas;
    };
    // The expiry is one year less one day after the issue. A card issued a year ago yesterday
    // would be long past, so the first case adds a day to the anniversary and expires today;
    // issued exactly a year ago, it expired yesterday.
    const Caso casos[] = {
        {"expires today", hoy.addYears(-1).addDays(1), 1, 1},
        {"expired yesterday", hoy.addYears(-1), 1, 0},
        {"issued today", hoy, 1, 1},
        {"inactive", hoy, 0, 0},
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        ++codigo;
        // Writes the counter with eight digits in base 10, padded with zeros, so 3 becomes
        // 00000003.
        const QString tarjeta = QStringLiteral("%1").arg(codigo, 8, 10, QLatin1Char('0'));
        RegistrarCliente(codigo, 1, tarjeta, c.emision.toString(Qt::ISODate));
        // The card is registered as active and switched off afterwards, so the inactive case
        // differs from "issued today" by its flag alone.
        Ejecutar(QStringLiteral("UPDATE Tarjeta SET cTarjActi = %1 WHERE nTarjNumb = '%2'").arg(c.activa).arg(tarjeta));
        EXPECT_EQ(TarjetasUsables(tarjeta, 1), c.encontradas);
        // The same number asked for at the other site finds nothing, whatever the state of the
        // card.
        EXPECT_EQ(TarjetasUsables(tarjeta, 2), 0);
    }
}

TEST_F(ClientePg, ClientesYTarjetasPorSitio)
{
    const QString hoy = Hoy().toString(Qt::ISODate);
    RegistrarCliente(1, 1, QStringLiteral("00000001"), hoy);
    // The same code and the same card number on the other site are another customer and card.
    RegistrarCliente(1, 2, QStringLiteral("00000001"), hoy);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Cliente WHERE cClieCode = 1")), 2);
    // Code 1 is taken at site 1, so it is refused there, though the same code was accepted at site
    // 2 just before.
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal) VALUES (1, 1)")));
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode) VALUES ('00000001', 1, 1)")));
    // A card of a customer the site does not hold, or a site that does not exist, is refused.
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode) VALUES ('00000009', 1, 9)")));
    // There is no site 3, so the insert fails and the customer is not left without a site.
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal) VALUES (5, 3)")));
    // Each site numbers its customers on its own: site 2 holds code 1, so its next one is 2.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COALESCE(MAX(cClieCode), 0) + 1 FROM Cliente WHERE IdLocal = 2")), 2);
}

TEST_F(ClientePg, PuntosAcumuladosYRevertidos)
{
    RegistrarCliente(7, 1, QStringLiteral("00000007"), Hoy().toString(Qt::ISODate));
    // The queue of accruals sends each one and raises the balance.
    for (int i = 1; i <= 2; ++i) {
        // The accrual code is the largest so far plus one, per customer and site, and is read
        // before each insert. The two rounds record 50 for 5 points on document 101 and 100 for 10
        // points on document 102. The date is written month first, and the monthly sum below looks
        // for March.
        Ejecutar(QStringLiteral(" INSERT INTO Acumulacion_Punto             (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                                "              nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal) "
                                "      VALUES (7,%1,'00000007',              %2,%3,'cajero','03/05/2024','02','B01',%4, 1)")
                     .arg(Cuenta(QStringLiteral("SELECT COALESCE(MAX(cAcumCode),0) + 1 FROM Acumulacion_Punto WHERE cClieCode = 7 AND IdLocal = 1")))
                     .arg(i * 50)
                     .arg(i * 5)
                     .arg(100 + i));
        // The balance is a separate column and does not follow from the accruals by itself. Both
        // statements are needed to keep the two in step.
        Ejecutar(QStringLiteral(" UPDATE Cliente    SET nPuntCant = nPuntCant + %1  WHERE cClieCode = 7    AND IdLocal = 1").arg(i * 5));
    }
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT MAX(cAcumCode) FROM Acumulacion_Punto WHERE cClieCode = 7 AND IdLocal = 1")), 2);
    // 5 + 10 = 15 points, the same as the sum of the accruals checked next.
    EXPECT_EQ(Cuenta(QStringLiteral(" SELECT nPuntcant    FROM CLIENTE  WHERE iTipo=1 AND cClieCode = 7     AND IdLocal = 1")), 15);
    // The insert names neither dExtoDate nor cAjusFlag. The flag needs a default that is not null,
    // because "NULL <> 1" is not true in SQL and the rows would drop out of the sum.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT SUM(nPuntCant) AS Suma FROM Acumulacion_Punto WHERE cClieCode = 7 AND IdLocal=1 AND "
                                    "extract(month from dAcumDate) = 3 AND extract(year from dAcumDate) = 2024 AND dExtoDate IS NULL "
                                    "AND cAjusFlag <> 1")),
              15);

    // The void of a sale takes its accruals and points back.
    Ejecutar(QStringLiteral("Delete From Acumulacion_Punto where cDocTipo='02' and cDocSerie='B01' and cDocCodigo=102"));
    // Document 102 had brought 10 points, so the balance goes from 15 back to 5, matching the one
    // accrual that is left.
    Ejecutar(QStringLiteral(" Update Cliente set  nPuntCant= (nPuntCant - 10)  Where cClieCode=7 AND IdLocal = 1"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Acumulacion_Punto")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = 7 AND IdLocal = 1")), 5);
}

TEST_F(ClientePg, ReglaYConfiguracionDeUnaSolaFila)
{
    Ejecutar(QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)"));
    // The table accepts one row. The values differ from the first rule, so it is the second row as
    // such that is refused.
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 5, 1)")));
    // A rule that would divide by zero is refused.
    EXPECT_FALSE(Intentar(QStringLiteral("UPDATE Regla_Punto SET nPuntImpo = 0")));
    const auto regla = Filas(QStringLiteral("SELECT * FROM Regla_Punto"));
    ASSERT_EQ(regla.size(), 1u);
    // Neither the second insert nor the update to zero changed the rule in force.
    EXPECT_EQ(regla[0].value(QStringLiteral("nPuntImpo")).toInt(), 10);

    Ejecutar(QStringLiteral("INSERT INTO Configuracion (sWebCName, sWebCRout, nUFotNumb, sFotoPref, sFotoExte) "
                            "VALUES ('Camara', '/usr/bin/camara', 0, 'FOTO', 'jpg')"));
    EXPECT_FALSE(Intentar(QStringLiteral("INSERT INTO Configuracion (sWebCName) VALUES ('Otra')")));
    // The update has no condition, which works because the table cannot hold more than one row.
    Ejecutar(QStringLiteral("UPDATE Configuracion SET nUFotNumb = 1"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), 1);

    // The birthday entry below refers to this customer at this site, so the customer is registered
    // first.
    RegistrarCliente(3, 1, QStringLiteral("00000003"), Hoy().toString(Qt::ISODate));
    // The table name holds a letter outside ASCII, so this also shows that such a name reaches the
    // server unharmed and matches the schema.
    Ejecutar(QStringLiteral("INSERT INTO Cumpleaños (cClieCode, IdLocal, nIdcump, dCelebCump, cDescCump, nImportCump, nMoneda) "
                            "VALUES (3, 1, 1, '2024-03-20 15:00:00', 'FIESTA', 850, 1)"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM Cumpleaños WHERE cClieCode = 3 AND IdLocal=1 ")).size(), 1u);
}

// ---------------------------------------------------------------------------
// Demo data
// ---------------------------------------------------------------------------

// Loads a demo script with psql into a fresh copy of a template.
class DemoPg : public BaseServidor {
protected:
    void CargarDemo(const QString& plantilla, const QString& script)
    {
        // The connection opened here reads the result afterwards; psql makes its own and loads the
        // script through it. The database name comes from Abrir, so this call has to be first.
        Abrir(plantilla);
        QProcess psql;
        // The -X option keeps a personal psql start-up file from changing the run. ON_ERROR_STOP
        // is what makes the exit code meaningful: without it psql goes on after a failed statement
        // and still ends with 0. The program has to be on the search path of the test run.
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"), QString::number(prueba::PuertoServidor()), QStringLiteral("-U"),
                    QStringLiteral("postgres"), QStringLiteral("-d"), nombre_, QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"),
                    QStringLiteral(TESKPOS_SOURCE_DIR "/") + script});
        // Also false when psql could not be started, not just when it takes longer than a minute.
        // The exit code below has a meaning only after the process has ended.
        ASSERT_TRUE(psql.waitForFinished(60000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }
};

TEST_F(DemoPg, LogisticaDeDemostracion)
{
    CargarDemo(prueba::kPlantillaLogistica, QStringLiteral("db/demo/backoffice_demo.sql"));
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select nmonto1 from parametro where cCodParam='IGV'")).toDouble(), 18);
    // The percentage and the threshold of the detraction have to be positive; their exact values
    // are left to the demo script.
    for (const char* codigo : {"DETRP", "DETRS"})
        EXPECT_GT(Valor(QStringLiteral("select nmonto1 from parametro where cCodParam='%1'").arg(QLatin1String(codigo))).toDouble(), 0);
    EXPECT_FALSE(Valor(QStringLiteral("select vtexto1 from parametro where cCodParam='CTABN'")).toString().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select vdscalmac  from almacen where ccodalmac='01'")).toString(),
              QStringLiteral("ALMACEN PARQUE"));
    // Articles 000001 to 000012 (and more) for sale, each with a current price.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Articulo WHERE cCodArtic BETWEEN '000001' AND '000012' AND "
                                    "bFlagVenta = 1 AND NOT bFlagDesc = 1")),
              12);
    // An article without a price would be offered at 0, since the download query replaces a
    // missing price with 0.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Articulo A WHERE NOT EXISTS (SELECT 1 FROM ArticuloPrecioVenta B "
                                    "WHERE B.cCodArtic = A.cCodArtic)")),
              0);
    // The current price is the one with the highest item number; older prices may remain in the
    // table below it.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT nPrecioVtaNew FROM ArticuloPrecioVenta WHERE cCodArtic = '000001' ORDER BY "
                                          "nNumItem DESC LIMIT 1")).toDouble(),
                     25);
    // Lists the windows choose from. An empty one would leave nothing to select, so one row each
    // is enough for this check.
    for (const char* tabla : {"tipoformapago", "banco", "TipoCredito", "tipo_tarjeta", "Linea"})
        EXPECT_GT(Cuenta(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabla))), 0) << tabla;
    EXPECT_EQ(Valor(QStringLiteral("SELECT vDscBanco FROM banco WHERE cCodBanco = '02'")).toString(),
              QStringLiteral("BANCO DE LA NACION"));
    // The stock listing of the desk's warehouse has the stock-controlled articles with their opening stock.
    const auto saldos = Filas(QStringLiteral("SELECT * FROM usp_Log_Saldos(to_char(now() - interval '1 month','YYYYMMDD'),"
                                             "to_char(now(),'YYYYMMDD'),'*','',0,0,'01')"));
    // Needed before the loop: over an empty list the loop would check nothing and the test would
    // pass.
    ASSERT_FALSE(saldos.empty());
    // The first column less the second is the stock at the end of the period, as in the listing
    // test above. The demo has to leave each listed article with something in stock.
    for (const QSqlRecord& r : saldos)
        EXPECT_GT(r.value(QStringLiteral("saldoanterior")).toDouble() - r.value(QStringLiteral("saldos")).toDouble(), 0);
}

TEST_F(DemoPg, ClientesDeDemostracion)
{
    CargarDemo(prueba::kPlantillaCliente, QStringLiteral("db/demo/customer_demo.sql"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM Regla_Punto")).size(), 1u);
    // The query compares with today's date, so the demo cards have to be valid on the day the test
    // runs, whenever that is.
    EXPECT_GE(Cuenta(QStringLiteral(
                  "SELECT count(*) FROM Cliente a, Transaccion b, Tarjeta c WHERE a.cTranCode = b.cTranCode AND "
                  " (c.cTarjActi=1 and to_char(dcadudate,'YYYYMMDD')>=to_char(now(),'YYYYMMDD')) and "
                  "a.cClieCode = c.cClieCode AND a.IdLocal=c.IdLocal AND a.IdLocal = 1")),
              3);
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM Configuracion")).size(), 1u);
    // Looks for districts below one department and province; the code 0 marks the entry for the
    // province itself and is left out.
    EXPECT_GT(Cuenta(QStringLiteral("SELECT count(*) FROM Localidad WHERE cDepaCode = 150 AND cProvCode = 10 AND cDistCode <> 0")), 0);
}

} // namespace
