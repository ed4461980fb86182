// The advance sales where the cashier waits, measured on the demo back office
// filled to the size of a few years of advance sales (10,000 documents of other
// desks, 30,000 payments):
//  - the current-account window (frmConsCtaCteCliente) opened and shown, and the
//    three pickers of pending documents (payments, consumption notes,
//    liquidation) opened and shown, each against a bound in milliseconds;
//  - the recordings, through the program's own code, beside their floor: an
//    advance document (FADE and BADE in turns), a cash payment in soles (PADE), a
//    card payment in dollars (PADV), a consumption note (N/C) and the liquidation
//    of the document (LIQPAD). The floor of each is what it cannot do without:
//    its local statements replayed by a bare SQLite transaction on a copy of the
//    program's file (each as the program ran it, values in place; the program's
//    disk sync), plus one server
//    transaction of the statements its back-office side needs (prepared once on a
//    connection of the floor's own, values bound), in the order the recording
//    runs them: the server's reads, the local transaction and its commit, then
//    the server's commit. Each is timed after the same pause, so that both start
//    from the same idle machine.
// Each row also shows the processor time the measuring thread spent in the
// recording and in its floor (medians): what the program's own work adds, which a
// slow disk sync or a busy machine does not stretch as it stretches the waits.
// The tracing of the local statements a recording runs is not counted in its
// time. TESKPOS_BANCO_TRAZA=1 prints, for one round, the local statements each
// recording ran (what the replays follow).
#include "banco_anticipo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <tuple>
#include <vector>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/registro_nota.h"
#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "advance_sales/payments/documentos_pendientes.h"
#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "sales/full/lineas_full.h"

namespace teskpos_banco {

using namespace teskpos;

namespace {

// The goals: a window opens within 100 ms; a recording within 1.3 times its floor.
constexpr double kMetaVentanaMs = 100;
constexpr double kMetaRazon = 1.3;

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// The processor time of the calling thread, in ms.
double MsCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Mediana(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double P95(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
}

// ---------------------------------------------------------------- the back office

class Pg {
public:
    Pg(int puerto, const char* base)
    {
        const QByteArray cadena =
            QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=postgres").arg(puerto).arg(QLatin1String(base)).toUtf8();
        c_ = PQconnectdb(cadena.constData());
        if (PQstatus(c_) != CONNECTION_OK)
            std::fprintf(stderr, "PostgreSQL: %s\n", PQerrorMessage(c_));
    }
    ~Pg() { PQfinish(c_); }
    Pg(const Pg&) = delete;
    Pg& operator=(const Pg&) = delete;

    bool Sql(const char* sql)
    {
        PGresult* r = PQexec(c_, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c_));
        PQclear(r);
        return ok;
    }
    QString Valor(const char* sql)
    {
        PGresult* r = PQexec(c_, sql);
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else
            std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c_));
        PQclear(r);
        return v;
    }
    // A statement prepared once under `nombre`.
    void Preparar(const char* nombre, const char* sql)
    {
        PGresult* r = PQprepare(c_, nombre, sql, 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "prepare %s: %s\n", nombre, PQerrorMessage(c_));
        PQclear(r);
    }
    // Runs a prepared statement with its values as texts (nullptr: null); the
    // first column of its first row, "" when none.
    QByteArray Ejecutar(const char* nombre, std::initializer_list<QByteArray> valores)
    {
        std::vector<const char*> p;
        for (const QByteArray& v : valores)
            p.push_back(v.isNull() ? nullptr : v.constData());
        PGresult* r = PQexecPrepared(c_, nombre, static_cast<int>(p.size()), p.data(), nullptr, nullptr, 0);
        QByteArray primero;
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            if (PQntuples(r) > 0)
                primero = QByteArray(PQgetvalue(r, 0, 0));
        } else if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "execute %s: %s\n", nombre, PQerrorMessage(c_));
        }
        PQclear(r);
        return primero;
    }

private:
    PGconn* c_ = nullptr;
};

// Other desks' advance documents and payments: 2,000 customers at two sites,
// facturas and boletas in soles and in dollars, one document in fifty voided and
// one in ten liquidated; three payments a document on average, in soles and in
// dollars at three rates, in every form, one in forty voided.
void LlenarOficina(Pg& pg)
{
    if (pg.Valor("SELECT count(*) FROM venta01 WHERE cCodVta > 500000") != QLatin1String("0"))
        return; // filled by an earlier run on the same cluster
    pg.Sql("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, NroRuc,"
           " ValorVta, Igv, Serv, TotVta, nPorcIGV, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision,"
           " FechaAnulacion, bLiquidado)"
           " SELECT 500000 + g, CASE WHEN g % 3 = 0 THEN '02' ELSE '01' END, 'H0' || (1 + g % 4), lpad(g::text, 6, '0'),"
           " '1' || (g % 7), lpad((1 + g % 2000)::text, 8, '0'), 1 + (g / 2000) % 2,"
           " (ARRAY['QUISPE','TORRES','RAMIREZ','FLORES','MAMANI','GARCIA','ROJAS','CHAVEZ'])[1 + g % 8] || ' '"
           " || (ARRAY['VEGA','SOTO','PEÑA','ARIAS','LEON','CRUZ'])[1 + (g / 8) % 6] || ' CLIENTE ' || (1 + g % 2000),"
           " CASE WHEN g % 3 = 0 THEN '' ELSE '20' || lpad(g::text, 9, '0') END,"
           " t.total / 1.18, t.total - t.total / 1.18, 0, t.total, 0.18, round(t.total / 3.742, 2),"
           " CASE WHEN g % 5 = 0 THEN 'E' ELSE 'N' END, 3.742, '0' || (1 + g % 3),"
           " date_trunc('day', now()) - ((10000 - g) / 10) * interval '1 day',"
           " CASE WHEN g % 50 = 0 THEN now() END, CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END"
           " FROM generate_series(1, 10000) g, LATERAL (SELECT round(40 + (g * 37) % 900 + (g % 100) / 100.0, 2) AS total) t");
    pg.Sql("INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto,"
           " Moneda, nTipoCambio, IdTarjeta, cClieCode, idLocal, FechaAnulacion, cCajaCodi, cOperCode)"
           " SELECT 'PH' || (1 + p % 2), lpad(p::text, 6, '0'), v.TipoDoc, v.cSerieDoc, v.NroDoc, 1 + p / 10000,"
           " '0' || (1 + p % 4), v.fechaemision + (p % 20) * interval '1 day',"
           " round(5 + (p * 13) % 120 + (p % 100) / 100.0, 2), CASE WHEN p % 4 = 0 THEN 'E' ELSE 'N' END,"
           " CASE p % 3 WHEN 0 THEN 3.742 WHEN 1 THEN 3.75 ELSE 3.7385 END, CASE WHEN p % 4 = 1 THEN '001' END,"
           " CAST(v.cClienteCode AS integer), v.IdLocal, CASE WHEN p % 40 = 0 THEN now() END, '1' || (p % 7), p"
           " FROM generate_series(1, 30000) p JOIN venta01 v ON v.cCodVta = 500000 + 1 + (p * 7) % 10000");
    pg.Sql("VACUUM ANALYZE venta01, pagos");
}

// ---------------------------------------------------------------- the windows

// Opens a window (made by `abrir`) and shows it: what the cashier waits for.
void Ventana(const char* nombre, const std::function<QWidget*()>& abrir)
{
    std::vector<double> ms;
    int filas = 0;
    for (int i = 0; i < 13; ++i) {
        QElapsedTimer t;
        t.start();
        QWidget* w = abrir();
        w->show();
        QCoreApplication::processEvents();
        const double m = Ms(t);
        if (i >= 3)
            ms.push_back(m);
        if (auto* cuentas = qobject_cast<frmConsCtaCteCliente*>(w))
            filas = cuentas->Grilla()->model()->rowCount();
        else if (auto* picker = qobject_cast<frmDocumentosPendientes*>(w))
            filas = static_cast<int>(picker->Visibles().size());
        w->close();
        delete w;
        QCoreApplication::processEvents();
    }
    const double m = Mediana(ms);
    std::printf("%-58s median %8.3f ms   p95 %8.3f ms  %d rows  goal < %.0f ms  %s\n", nombre, m, P95(ms), filas,
                kMetaVentanaMs, m < kMetaVentanaMs ? "met" : "NOT MET");
    std::fflush(stdout);
}

// ---------------------------------------------------------------- tracing

// The local statements a recording runs, as it ran them (values in place): the
// floor replays them. TESKPOS_BANCO_TRAZA=1 also prints them.
class Traza {
public:
    explicit Traza(const char* que, bool bImprimir)
        : bImprimir_(bImprimir)
    {
        const QVariant h = CnnLocal().Bd().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") != 0)
            return;
        bd_ = *static_cast<sqlite3* const*>(h.constData());
        if (bImprimir_)
            std::printf("---- %s: local statements\n", que);
        sqlite3_trace_v2(
            bd_, SQLITE_TRACE_STMT,
            [](unsigned, void* yo, void* p, void*) {
                QElapsedTimer reloj;
                reloj.start();
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
                auto* t = static_cast<Traza*>(yo);
                if (sql) {
                    t->sentencias.emplace_back(sql);
                    if (t->bImprimir_)
                        std::printf("  %s\n", sql);
                }
                sqlite3_free(sql);
                t->msPropios += Ms(reloj);
                return 0;
            },
            this);
    }
    ~Traza() { Detener(); }
    void Detener()
    {
        if (bd_)
            sqlite3_trace_v2(bd_, 0, nullptr, nullptr);
        bd_ = nullptr;
    }
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    std::vector<QByteArray> sentencias;
    // The time the tracing itself took, inside the recording (not the program's).
    double msPropios = 0;

private:
    sqlite3* bd_ = nullptr;
    bool bImprimir_ = false;
};

// The local side of a floor: the statements a recording ran, replayed in one bare
// transaction on the copy of the program's file (kept in step with it: every
// statement the program runs is replayed there once), with the program's disk
// sync at its commit. The program's own transaction statements are left out.
class Replica {
public:
    explicit Replica(const QString& ruta)
    {
        sqlite3_open(QFile::encodeName(ruta).constData(), &bd_);
        sqlite3_exec(bd_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(bd_, 5000);
    }
    ~Replica() { sqlite3_close(bd_); }
    Replica(const Replica&) = delete;
    Replica& operator=(const Replica&) = delete;

    void Repetir(const std::vector<QByteArray>& sentencias)
    {
        sqlite3_exec(bd_, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray& sql : sentencias) {
            const QByteArray t = sql.trimmed().toUpper();
            if (t.startsWith("BEGIN") || t.startsWith("COMMIT") || t.startsWith("ROLLBACK") || t.startsWith("PRAGMA")
                || t.startsWith("SAVEPOINT") || t.startsWith("RELEASE") || t.startsWith("END"))
                continue;
            char* error = nullptr;
            if (sqlite3_exec(bd_, sql.constData(), [](void*, int, char**, char**) { return 0; }, nullptr, &error)
                != SQLITE_OK) {
                if (!bAvisado_)
                    std::fprintf(stderr, "replay: %s: %s\n", error ? error : "?", sql.left(200).constData());
                bAvisado_ = true;
            }
            sqlite3_free(error);
        }
        sqlite3_exec(bd_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* bd_ = nullptr;
    bool bAvisado_ = false;
};

// The server side of the floors: one transaction of the statements each
// recording's back-office side needs, prepared once on a connection of its own,
// values bound. They write rows of their own (documents of kinds Z1 and Z2, series
// Z99, payments of series ZP9, desk ZZ), which never count in the program's
// documents' balances.
class OficinaSuelo {
public:
    OficinaSuelo(int puerto, const char* base)
        : pg_(puerto, base)
    {
        // The top of the kind in the desk's series, as the program's numbering reads it.
        pg_.Preparar("s_max_doc",
                     "SELECT coalesce((SELECT CAST(NroDoc AS integer) FROM venta01 WHERE TipoDoc = $1 AND cSerieDoc = $2"
                     " ORDER BY CAST(NroDoc AS integer) DESC LIMIT 1), 0)");
        pg_.Preparar("s_doc",
                     "INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente,"
                     " NroRuc, ValorVta, Igv, Serv, TotVta, nPorcIGV, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito,"
                     " fechaemision) SELECT coalesce(max(cCodVta), 0) + 1, 'Z' || right($1, 1), 'Z99', $2, 'ZZ', '00000002', 1,"
                     " 'TORRES VEGA CARLOS', '', 68.57, 12.34, 0.59, 81.50, 0.18, 23.29, 'N', 3.5, '02', now() FROM venta01"
                     " RETURNING cCodVta");
        // The document's three lines in one statement, as the program writes them.
        pg_.Preparar("s_lineas",
                     "INSERT INTO venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, nQtdVendida, nDescuento,"
                     " nServicio) VALUES ($1, $2, $3, $4, CAST($5 AS numeric), CAST($6 AS numeric), 0, 0),"
                     " ($1, $7, $8, $9, CAST($10 AS numeric), CAST($11 AS numeric), 0, 0),"
                     " ($1, $12, $13, $14, CAST($15 AS numeric), CAST($16 AS numeric), 0, 0)");
        pg_.Preparar("s_bloqueo",
                     "SELECT cCodVta, cCodMoneda, bLiquidado FROM venta01 WHERE TipoDoc = $1 AND cSerieDoc = $2 AND NroDoc = $3"
                     " FOR UPDATE");
        pg_.Preparar("s_saldo", "SELECT MontoRestante, MontoRestanteUSD FROM vSaldoDocumento WHERE cCodVta = $1");
        pg_.Preparar("s_max_pago",
                     "SELECT coalesce(max(CAST(btrim(NroDocPago) AS bigint)), 0) FROM pagos WHERE cSerieDocPago = $1");
        // A live payment, as the document's next item, unless a unique key holds it.
        pg_.Preparar("s_pago",
                     "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago,"
                     " Monto, Moneda, nTipoCambio, cClieCode, idLocal, cCajaCodi, cOperCode)"
                     " SELECT 'ZP9', $1, d.TipoDoc, d.cSerieDoc, d.NroDoc, (SELECT coalesce(max(i.NroItem), 0) + 1 FROM pagos i"
                     " WHERE i.TipoDoc = d.TipoDoc AND i.cSerieDoc = d.cSerieDoc AND i.NroDoc = d.NroDoc), '01', now(), 40.00,"
                     " 'N', 3.5, 2, 1, 'ZZ', $5 FROM (SELECT CAST($2 AS varchar) AS TipoDoc, CAST($3 AS varchar) AS cSerieDoc,"
                     " CAST($4 AS varchar) AS NroDoc) d ON CONFLICT DO NOTHING RETURNING IDPAGO");
        // The note's read of its document and of the notes every desk uploaded.
        pg_.Preparar("s_nota",
                     "SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, CASE WHEN v.FechaAnulacion IS NULL THEN 0 ELSE 1 END,"
                     " v.bLiquidado, n.cCajaCodi, n.cDocSerie, n.cDocCodigo, n.nMontoSoles FROM venta01 v LEFT JOIN ("
                     "SELECT cCajaCodi, cDocSerie, cDocCodigo, max(nMontoSoles) AS nMontoSoles FROM OperacionParalela"
                     " WHERE cOperCodeRela = $1 AND cDocTipo = '11' AND sGlosa LIKE '%REF. SIST. LOGISTICA%'"
                     " AND cOperCodeAnul = 0 AND btrim(cEstado) <> '0' GROUP BY cCajaCodi, cDocSerie, cDocCodigo) n"
                     " ON true WHERE v.cCodVta = $1");
        pg_.Preparar("s_liq_bloqueo", "SELECT bLiquidado, cCajaLiquidacion FROM venta01 WHERE cCodVta = $1 FOR UPDATE");
        operacion_ = pg_.Valor("SELECT coalesce(max(cOperCode), 0) FROM pagos WHERE cCajaCodi = 'ZZ'").toInt();
        // The mark and the settling of the desk's live notes and payments of the
        // document, in one statement as the program writes them.
        pg_.Preparar("s_liq",
                     "WITH marca AS (UPDATE venta01 SET bLiquidado = 1, cCajaLiquidacion = 'ZZ', cOperCodeLiquidacion = $1"
                     " WHERE cCodVta = $2 AND bLiquidado = 0 AND FechaAnulacion IS NULL RETURNING cCodVta),"
                     " liquidadas AS (UPDATE OperacionParalela SET cEstado = '2', dFechRegistro = now()"
                     " WHERE cCajaCodi = 'ZZ' AND cOperCodeRela IN (SELECT cCodVta FROM marca)"
                     " AND cOperTipo IN (21, 22, 23) AND cEstado = '1' AND cOperCodeAnul = 0 RETURNING 1)"
                     " SELECT COUNT(*) FROM marca");
    }

    // An advance document of three lines, numbered after the program's documents of
    // its kind in the desk's series `serie` (read as the program reads them) under a
    // kind of its own, so that the program's numbering never finds it; its code.
    QByteArray Documento(const QByteArray& tipo, const QByteArray& serie)
    {
        Iniciar();
        const QByteArray numero = QByteArray::number(pg_.Ejecutar("s_max_doc", {tipo, serie}).toLongLong() + 1);
        const QByteArray codigo = pg_.Ejecutar("s_doc", {tipo, numero});
        pg_.Ejecutar("s_lineas", {codigo, "1", "1", "PRODUCTO", "25", "2", "2", "2", "PRODUCTO", "25", "2", "3", "3",
                                  "PRODUCTO", "25", "2"});
        ultimoDocumento_ = codigo;
        ultimo_ = {"Z" + tipo.right(1), "Z99", numero};
        return codigo;
    }
    // A live payment on the floor's own last document (its row locked and its
    // balance read, as the program's payment does on the program's document).
    void Pago()
    {
        Iniciar();
        const auto& [tipo, serie, numero] = ultimo_;
        const QByteArray codigo = pg_.Ejecutar("s_bloqueo", {tipo, serie, numero});
        pg_.Ejecutar("s_saldo", {codigo});
        const QByteArray nro = QByteArray::number(pg_.Ejecutar("s_max_pago", {"ZP9"}).toLongLong() + 1);
        pg_.Ejecutar("s_pago", {nro, tipo, serie, numero, QByteArray::number(++operacion_)});
    }
    // The note's read of the program's document.
    void Nota(const ResultadoFactura& d) { pg_.Ejecutar("s_nota", {QByteArray::number(d.cCodVta)}); }
    // The liquidation mark, on the floor's own last document.
    void Liquidacion()
    {
        Iniciar();
        pg_.Ejecutar("s_liq_bloqueo", {ultimoDocumento_});
        pg_.Ejecutar("s_liq", {QByteArray::number(++operacion_), ultimoDocumento_});
    }
    // The commit of the transaction a recording's floor opened, if any.
    void Confirmar()
    {
        if (enTransaccion_)
            pg_.Sql("COMMIT");
        enTransaccion_ = false;
    }

private:
    void Iniciar()
    {
        pg_.Sql("BEGIN");
        enTransaccion_ = true;
    }

    Pg pg_;
    bool enTransaccion_ = false;
    QByteArray ultimoDocumento_;
    std::tuple<QByteArray, QByteArray, QByteArray> ultimo_; // its kind, series and number
    int operacion_ = 0; // after those of an earlier run on the same cluster
};

// ---------------------------------------------------------------- the recordings

// An advance document of the demo's products as the invoice tab enters it (its
// cells checked one by one): two adult entries, three roller-coaster rides and a
// hot dog with its service, for customer 00000002 at site 1, issued today.
FacturaAnticipo Documento(bool bFactura)
{
    FacturaAnticipo f;
    f.txtTarjeta = QStringLiteral("00000002");
    f.txtNombres = QStringLiteral("TORRES VEGA CARLOS");
    f.txtLocal = QStringLiteral("1");
    f.dcbLocal = QStringLiteral("1");
    f.dcbLocalTexto = QStringLiteral("Sur");
    f.cboTipoDocumento = bFactura ? kIndiceFADE : kIndiceBADE;
    f.cboMoneda = kIndiceSoles;
    f.txtRUC = bFactura ? QStringLiteral("20601234567") : QString();
    f.dcbTipoCredito = QStringLiteral("02");
    f.dcbTipoCreditoTexto = QStringLiteral("CREDITO 15 DIAS");
    f.DTPFechaEmision = QDate::currentDate();
    f.gfax.Redimensionar(0);
    for (const auto& [codigo, cantidad] : {std::pair{1, 2}, std::pair{10, 3}, std::pair{17, 1}}) {
        const int fila = AgregarFilaNueva(f.gfax);
        for (const auto& [columna, texto] : {std::pair{kColCodigo, QString::number(codigo)},
                                             std::pair{kColCantidad, QString::number(cantidad)}}) {
            const ResultadoCelda r = ValidarCeldaFactura(f, fila, columna, texto);
            if (r.bAceptada)
                f.gfax.Escribir(fila, columna, r.texto);
            CalculaTotales(f);
        }
        SalirDeFilaFactura(f, fila);
    }
    return f;
}

// The payments tab's inputs for a payment of `monto` on the document.
std::optional<EntradaPago> Pago(const ResultadoFactura& d, bool bEfectivo, const QString& monto)
{
    const std::optional<CargaPagos> carga = CargarPagos_DesdeLiq(d.sTipoDoc, d.sSerie, NumeroTicketFull(d.nNumero));
    if (!carga)
        return std::nullopt;
    EntradaPago e;
    e.documento = carga->documento;
    e.lblNroDocumento2 = carga->lblNroDocumento2;
    e.lblSaldoSoles = carga->lblSaldoSoles;
    e.lblSaldoDolares = carga->lblSaldoDolares;
    e.cboTipoDocumento1 = carga->cboTipoDocumento1;
    e.cCodFormaPago = bEfectivo ? kFormaEfectivo : kFormaTarjeta;
    e.dcbFormaPago = bEfectivo ? QStringLiteral("EFECTIVO") : QStringLiteral("TARJETA");
    if (!bEfectivo) {
        e.cCodTarjeta = QStringLiteral("001");
        e.dcbTarjeta = QStringLiteral("VISA");
    }
    e.cboMoneda1 = bEfectivo ? kMonedaSoles : kMonedaDolares;
    (bEfectivo ? e.txtMontoSoles : e.txtMontoDolares) = monto;
    (bEfectivo ? e.txtMontoDolares : e.txtMontoSoles) =
        ConvertirMonto(monto, bEfectivo, Estado().pnTipoCambio).value_or(QString());
    e.DTPFechaPago = QDate::currentDate();
    return e;
}

// The consumption-note tab with the document loaded (as its picker leaves it) and
// the adult entries and rides of the document consumed.
std::optional<NotaConsumo> Nota(const ResultadoFactura& d, double total)
{
    NotaConsumo n;
    n.cboTipoDocumento2 = d.sTipoDoc == QLatin1String("01") ? 0 : 1;
    DocumentoNC doc;
    doc.NC_cCodVta = QString::number(d.cCodVta);
    doc.NC_NroDoc = NumeroTicketFull(d.nNumero);
    doc.NC_DscCliente = QStringLiteral("TORRES VEGA CARLOS");
    doc.NC_cClienteCode = QStringLiteral("00000002");
    doc.NC_IdLocal = QStringLiteral("1");
    doc.NC_DscLocal = QStringLiteral("SUR");
    doc.NC_DscTipoCredito = QStringLiteral("CREDITO 15 DIAS");
    doc.NC_FecEmision = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    doc.NC_TotVta = total;
    if (!CargarDocumentoNC(n, doc))
        return std::nullopt;
    n.gfax2.Redimensionar(0);
    for (const auto& [codigo, cantidad] : {std::pair{1, 2}, std::pair{10, 3}}) {
        const int fila = AgregarFilaNueva(n.gfax2);
        for (const auto& [columna, texto] : {std::pair{kColCodigo, QString::number(codigo)},
                                             std::pair{kColCantidad, QString::number(cantidad)}}) {
            const ResultadoCelda r = ValidarCeldaNota(n, fila, columna, texto);
            if (r.bAceptada)
                n.gfax2.Escribir(fila, columna, r.texto);
            CalculaTotales2(n);
        }
        SalirDeFilaNota(n, fila);
    }
    if (!ValidaNotaConsumo(n) || !RevisarMontoNota(n))
        return std::nullopt;
    return n;
}

// The liquidation tab with the document chosen in its picker, loaded.
std::optional<Liquidacion> ALiquidar(const ResultadoFactura& d)
{
    Liquidacion l;
    l.cboTipoDocumento3 = d.sTipoDoc == QLatin1String("01") ? 0 : 1;
    l.txtTXL[0] = QString::number(d.cCodVta);
    l.vSerie = d.sSerie;
    l.vNumero = NumeroTicketFull(d.nNumero);
    l.vMoneda = QStringLiteral("SOLES");
    if (CmdAdd_Click(l) != CargaLiquidacion::Hecha)
        return std::nullopt;
    return l;
}

// Messages are kept, never shown (the last ones tell why a recording failed);
// questions are answered No.
class DialogosGuardados final : public IDialogos {
public:
    DialogosGuardados()
        : anterior_(&Dialogos())
    {
        EstablecerDialogos(this);
    }
    ~DialogosGuardados() override { EstablecerDialogos(anterior_); }
    DialogosGuardados(const DialogosGuardados&) = delete;
    DialogosGuardados& operator=(const DialogosGuardados&) = delete;

    void Mensaje(const QString& texto, IconoMensaje, const QString&) override { ultimo = texto; }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }

    QString ultimo;

private:
    IDialogos* anterior_;
};

// One row: the recording's samples beside its floor's.
struct Fila {
    const char* nombre;
    std::vector<double> programa;
    std::vector<double> suelo;
    std::vector<double> cpuPrograma; // the thread's processor time in each
    std::vector<double> cpuSuelo;
    int fallidas = 0;
    QString motivo; // the last failure's message

    void Fallo(const DialogosGuardados& d)
    {
        ++fallidas;
        motivo = d.ultimo;
    }

    void Imprimir() const
    {
        const double m = Mediana(programa);
        if (suelo.empty()) {
            std::printf("%-58s median %8.3f ms   p95 %8.3f ms  (floor not measured yet)%s\n", nombre, m, P95(programa),
                        fallidas ? "  (SOME RECORDINGS FAILED)" : "");
            if (fallidas)
                std::printf("    %d failed; the last one: %s\n", fallidas, motivo.toUtf8().constData());
            std::fflush(stdout);
            return;
        }
        const double s = Mediana(suelo);
        const double razon = s > 0 ? m / s : 0;
        std::printf("%-58s median %8.3f ms   p95 %8.3f ms  floor %.3f  ratio %.2f  goal <= %.1fx  %s%s\n", nombre, m,
                    P95(programa), s, razon, kMetaRazon, razon > 0 && razon <= kMetaRazon ? "met" : "NOT MET",
                    fallidas ? "  (SOME RECORDINGS FAILED)" : "");
        std::printf("    processor time of the window's thread: %.3f ms, its floor's %.3f ms\n", Mediana(cpuPrograma),
                    Mediana(cpuSuelo));
        if (fallidas)
            std::printf("    %d failed; the last one: %s\n", fallidas, motivo.toUtf8().constData());
        std::fflush(stdout);
    }
};

// The wall time of f(), after the pause; its thread's processor time in `cpu`.
template <typename F>
double Cronometrar(F&& f, double& cpu)
{
    // TESKPOS_BANCO_SIN_PAUSA=1: each recording right after the one before, as a
    // loop of recordings meets the print queue's worker still marking the last ticket.
    static const bool bSinPausa = qEnvironmentVariableIsSet("TESKPOS_BANCO_SIN_PAUSA");
    if (!bSinPausa)
        QThread::msleep(15);
    const double cpuAntes = MsCpu();
    QElapsedTimer t;
    t.start();
    f();
    const double ms = Ms(t);
    cpu = MsCpu() - cpuAntes;
    return ms;
}

} // namespace

void VentaFutura(const QString& copia, int n, int puertoPg, const char* base)
{
    EstadoPrograma& e = Estado();
    e.psSerieImpresora1 = QStringLiteral("FFCF123456");
    e.psSerieImpresora2 = QStringLiteral("FFCF654321");
    e.pnFlagCortaPapelALT = 1;
    // Printer 2, where these documents' tickets go, a device as printer 1 is: the
    // tickets print, and their marks are made as a desk makes them.
    e.kPAR_IMPRESORA_ALTERNA = QStringLiteral("/dev/null");
    RegistrarTrabajosPagosCuenta();
    RegistrarTrabajoLiquidacionVentaFutura();

    // The demo back office, filled here, with the windows; a park's (filled by
    // scripts/bench: bench/oficina_parque.sql), the recordings alone.
    const bool bDemo = qstrcmp(base, "teskpos_logistica") == 0;
    if (bDemo) {
        Pg pg(puertoPg, base);
        std::printf("Filling the back office with 10,000 advance documents and 30,000 payments of other desks...\n");
        std::fflush(stdout);
        LlenarOficina(pg);

        Ventana("current-account window (10,000 documents, 30,000 payments)",
                [] { return new frmConsCtaCteCliente; });
        Ventana("picker of documents pending payment (FADE)",
                [] { return new frmDocumentosPendientesPago(QStringLiteral("01"), [](const DocumentoPago&) {}); });
        Ventana("picker of documents for a consumption note (FADE)",
                [] { return new frmDocumentosPendientesNC(QStringLiteral("01"), [](const DocumentoNC&) {}); });
        Ventana("picker of documents to liquidate (FADE)",
                [] { return new frmDocumentosPendientesLQ(QStringLiteral("01"), [](const DocumentoLQ&) {}); });
    }

    Fila documento{"advance document (FADE and BADE in turns)", {}, {}};
    Fila pade{"payment on account, cash in soles (PADE)", {}, {}};
    Fila padv{"payment on account, card in dollars (PADV)", {}, {}};
    Fila nota{"consumption note (N/C)", {}, {}};
    Fila liquidacion{"liquidation (LIQPAD)", {}, {}};
    const bool bTraza = qEnvironmentVariableIsSet("TESKPOS_BANCO_TRAZA");
    DialogosGuardados dialogos;
    Replica replica(copia);
    OficinaSuelo oficina(puertoPg, base);
    const QByteArray serieFADE = SerieDelTipo(kDocFactura, e.psCaja).value_or(QString()).toLatin1();
    const QByteArray serieBADE = SerieDelTipo(kDocBoleta, e.psCaja).value_or(QString()).toLatin1();
    // A recording, then its floor (its server statements, its local statements
    // replayed and committed, then the server's commit), each after the same pause.
    const auto medir = [&](Fila& fila, const char* que, bool bMedir, bool bTrazar, const std::function<void()>& grabar,
                           const std::function<void()>& servidor) {
        Traza traza(que, bTrazar);
        double cpu = 0;
        const double ms = Cronometrar(grabar, cpu) - traza.msPropios;
        cpu -= traza.msPropios;
        traza.Detener();
        double cpuSuelo = 0;
        const double suelo = Cronometrar(
            [&] {
                servidor();
                replica.Repetir(traza.sentencias);
                oficina.Confirmar();
            },
            cpuSuelo);
        if (bMedir) {
            fila.programa.push_back(ms);
            fila.suelo.push_back(suelo);
            fila.cpuPrograma.push_back(cpu);
            fila.cpuSuelo.push_back(cpuSuelo);
        }
    };
    for (int i = 0; i < n + 3; ++i) {
        const bool bMedir = i >= 3; // the first ones warm the caches
        const bool bTrazar = bTraza && i == 2;
        // The document.
        const bool bFactura = i % 2 == 0;
        FacturaAnticipo f = Documento(bFactura);
        ResultadoFactura d;
        medir(documento, "advance document", bMedir, bTrazar, [&] { d = RegistrarFactura(f, nullptr); },
              [&] { oficina.Documento(bFactura ? "01" : "02", bFactura ? serieFADE : serieBADE); });
        if (d.estado != ResultadoFactura::Estado::Grabada) {
            documento.Fallo(dialogos);
            continue;
        }
        // Its payments.
        for (const bool bEfectivo : {true, false}) {
            Fila& fila = bEfectivo ? pade : padv;
            const std::optional<EntradaPago> entrada = Pago(d, bEfectivo, bEfectivo ? QStringLiteral("40.00") : QStringLiteral("10.00"));
            ResultadoPagoCuenta r;
            if (entrada)
                medir(fila, bEfectivo ? "PADE" : "PADV", bMedir, bTrazar,
                      [&] { r = RegistrarPagoCuenta(*entrada, AccesoSupervisor{}); }, [&] { oficina.Pago(); });
            if (!r.bGrabado || r.bOficinaPendiente)
                fila.Fallo(dialogos);
        }
        // A note on it (its back-office side a read: the document live, what every
        // desk consumed of it), then its liquidation.
        std::optional<NotaConsumo> nc = Nota(d, NumeroCelda(f.txtSoles));
        ResultadoNotaConsumo rn;
        if (nc) {
            AccesoSupervisor acceso;
            medir(nota, "N/C", bMedir, bTrazar, [&] { rn = RegistrarNotaConsumo(*nc, acceso, nullptr); },
                  [&] { oficina.Nota(d); });
        }
        if (!rn.bGrabada)
            nota.Fallo(dialogos);
        std::optional<Liquidacion> l = ALiquidar(d);
        ResultadoLiquidacion rl;
        if (l) {
            AccesoSupervisor acceso;
            medir(liquidacion, "LIQPAD", bMedir, bTrazar, [&] { rl = RegistrarLiquidacion(*l, acceso, nullptr); },
                  [&] { oficina.Liquidacion(); });
        }
        if (!rl.bGrabada || rl.bOficinaPendiente)
            liquidacion.Fallo(dialogos);
    }
    EsperarImpresiones();
    for (const Fila* fila : {&documento, &pade, &padv, &nota, &liquidacion})
        fila->Imprimir();
}

} // namespace teskpos_banco
