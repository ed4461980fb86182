// The desk's speed where the cashier waits, measured on a local database holding a
// year of history. Not a test: scripts/bench builds it, starts the private
// PostgreSQL with the demo back office and customer databases and runs it.
//
//   teskpos_bench PUERTO_PG [VENTAS [ventas|boleta|anticipo|parque|parque-anticipo]]
//     "ventas": the sales only; "boleta": the full-screen boleta only; "anticipo":
//     the advance sales (banco_anticipo.cpp);
//     "parque": the quick sale (back office up) and the full-screen boleta on a
//     park's back office (teskpos_parque, filled by scripts/bench from
//     bench/oficina_parque.sql), the desk its desk 001; "parque-anticipo": the
//     advance recordings there.
//
// Prints, for each case, the median and the 95th percentile in milliseconds, and
// where a case has a floor measured in the same run, its ratio to that floor:
//  - recording a quick sale through the program's own code (with what the window's
//    thread does once the printer took its ticket), against the same reads
//    and inserts done by a bare SQLite transaction on a copy of the same file, and
//    against a one-row fsync'd commit on that copy: back office up, refusing, hung
//    (the first sale's time too: no wait is left outside the timing), hanging in
//    the middle of the day (a proxy that stops forwarding with the desk connected:
//    the sales after the hang, and the first of them alone); and a sale with a
//    loyalty card;
//  - a ticket's mark once the printer took it (its note in the journal of printed
//    tickets, or with that journal a folder its end mark beside it), timed on the
//    print queue's worker from the printer taking the ticket to the mark on the
//    disk, while a recording holds the desk's file; against the journal's own line
//    (a line appended and synced) measured in turns;
//  - a full-screen boleta of five lines beside the same statements replayed and a
//    one-row commit (bench/banco_full.cpp);
//  - a product key press on the quick screen, back office up and hung (the
//    screen's opening timed too);
//  - the X, Z and Z1 reports' figures with 5,000, 50,000 and 200,000 sales of the
//    day, against one pass over the open rows (every column the figures read,
//    read once per row by SQLite itself);
//  - the X/Z and X-1/Z1 reports' figures for a typed date, against one pass over
//    that day's rows;
//  - the void window's latest document, against an index seek;
//  - start-up to the login window with the back office hung, and with both
//    servers hung.
//
// The whole measuring runs on the processor it started on (its threads too), so
// that every case and its floor, measured in turns, run on the same processor:
// the processors of a virtual machine can differ in speed from one moment to the
// next, and a thread that waits on a server is woken on whichever processor the
// system picks, which would make a ratio measure the machine instead of the
// program. TESKPOS_BANCO_SIN_FIJAR=1 leaves the process free to move.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "avisos_qpa.h"
#include "core/arranque.h"
#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/frmPassword.h"
#include "core/ini.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"
#include "reprint_void/busqueda_documento.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sales/quick/registro_venta.h"
#include "sync/identidad.h"
#include "support/proxy_tcp.h"

#include "banco_anticipo.h"
#include "banco_full.h"
#include "core/utilidades.h"

using namespace teskpos;

namespace {

QString gRaiz;
int gPuertoPg = 0;
// The back office the program works with: the demo's, or a park's years
// (scripts/bench fills it: bench/oficina_parque.sql).
const char* gOficina = "teskpos_logistica";
constexpr const char* kOficinaParque = "teskpos_parque";

// Messages are counted, never shown; questions answered No.
class DialogosMudos final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        ultimo = texto;
        ++mensajes;
        if (texto.startsWith(QStringLiteral("La venta quedó registrada con el documento")))
            ++ticketsNoImpresos;
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int mensajes = 0;
    int ticketsNoImpresos = 0;
    QString ultimo;
};
DialogosMudos gDialogos;

// A server that takes connections and never answers.
class ServidorMudo {
public:
    ServidorMudo()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&dir), sizeof dir);
        ::listen(socket_, 256);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&dir), &largo);
        puerto_ = ntohs(dir.sin_port);
    }
    ~ServidorMudo() { ::close(socket_); }
    int Puerto() const { return puerto_; }

private:
    int socket_ = -1;
    int puerto_ = 0;
};
ServidorMudo* gMudo = nullptr;
// In front of the demo PostgreSQL: the back office that hangs in the middle of the day.
prueba::ProxyTcp* gProxy = nullptr;

QString Cadena(const QString& base, int puerto)
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=%1;Data Source=127.0.0.1,%2")
        .arg(base)
        .arg(puerto);
}

struct Medida {
    double mediana = 0;
    double p95 = 0;
};

Medida Medir(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))]};
}

void Linea(const char* que, const Medida& m, const char* extra = "")
{
    std::printf("%-58s median %8.3f ms   p95 %8.3f ms  %s\n", que, m.mediana, m.p95, extra);
    std::fflush(stdout);
}

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

bool Sql(sqlite3* bd, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(bd, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the database

// Desk 001 of a park's back office (bench/oficina_parque.sql) as its own file holds
// it besides its sales: its 50,000 parallel operations of those years under the
// same codes, kinds, series and numbers (in each block of 20 codes 8 O/C, 5 N/C, 3
// PADE, 2 PADV, 2 LIQPAD), all closed and sent, and its counters at the last
// numbers it printed (16,667 FADE of its 25,000 advance documents in F01).
const char* const kParaleloParque =
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares,"
    " nEfectivoSoles, nEfectivoDolares, nVueltoSoles, nVueltoDolares, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc,"
    " cOperCodeRela, cOperCodeAnul, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto, cFlagSincronizacion)"
    " WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < 50000),"
    " q(c, p, b) AS (SELECT c, (c - 1) % 20, (c - 1) / 20 FROM n),"
    " t(c, doc, tipo, prefijo, numero) AS (SELECT c,"
    "  CASE WHEN p < 8 THEN '10' WHEN p < 13 THEN '11' WHEN p < 16 THEN '12' WHEN p < 18 THEN '13' ELSE '14' END,"
    "  CASE WHEN p < 8 THEN 20 WHEN p < 13 THEN 21 WHEN p < 16 THEN 22 WHEN p < 18 THEN 23 ELSE 24 END,"
    "  CASE WHEN p < 8 THEN 'OC' WHEN p < 13 THEN 'NC' WHEN p < 16 THEN 'PA' WHEN p < 18 THEN 'PV' ELSE 'LQ' END,"
    "  CASE WHEN p < 8 THEN 8 * b + p WHEN p < 13 THEN 5 * b + p - 8 WHEN p < 16 THEN 3 * b + p - 13"
    "   WHEN p < 18 THEN 2 * b + p - 16 ELSE 2 * b + p - 18 END + 1 FROM q)"
    " SELECT c, tipo, strftime('%Y-%m-%d %H:%M:%S', 'now', 'start of day', '-1095 days', '+' || (c / 46) || ' days',"
    "  '+9 hours', '+' || ((c % 46) * 700) || ' seconds'), substr('0000000' || (1 + c % 2000), -8),"
    "  CASE WHEN doc = '13' THEN 2 ELSE 1 END, 20 + c % 90,"
    "  CASE WHEN doc = '13' THEN round((20 + c % 90) / 3.742, 2) ELSE 0 END,"
    "  CASE WHEN doc IN ('10', '12') THEN 20 + c % 90 ELSE 0 END, 0, 0, 0,"
    "  CASE WHEN doc = '11' THEN 'REF. SIST. LOGISTICA' ELSE '' END, CASE WHEN doc = '14' THEN '2' ELSE '1' END, '001',"
    "  CASE WHEN c % 46 < 23 THEN '01' ELSE '02' END, 'cajero',"
    "  CASE doc WHEN '11' THEN ((numero - 1) % 25000) * 4 + 1 WHEN '14' THEN (5 * numero - 1) * 4 + 1 ELSE 0 END, 0,"
    "  doc, prefijo || '1', numero, 0, '1' FROM t;"
    "INSERT OR REPLACE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)"
    " VALUES ('01', 'F01', 16667, 0, 'cajero', date('now'), 'Serie de la caja'),"
    " ('10', 'OC1', 20000, 0, 'cajero', date('now'), 'Serie de la caja'),"
    " ('11', 'NC1', 12500, 0, 'cajero', date('now'), 'Serie de la caja'),"
    " ('12', 'PA1', 7500, 0, 'cajero', date('now'), 'Serie de la caja'),"
    " ('13', 'PV1', 5000, 0, 'cajero', date('now'), 'Serie de la caja'),"
    " ('14', 'LQ1', 5000, 0, 'cajero', date('now'), 'Serie de la caja');"
    "UPDATE Configuracion SET cOperIdP = 50000;";

// The demo desk's database with a year of closed history (`historia` rows) and
// `delDia` sales of today still open; with `bParque`, desk 001 of a park's back
// office (kParaleloParque). The printer is a device: the port NUL (/dev/null), as
// a receipt printer's device file would be.
bool CrearBase(const QString& ruta, int historia, int delDia, bool bParque = false)
{
    QFile::remove(ruta);
    sqlite3* bd = nullptr;
    if (sqlite3_open(QFile::encodeName(ruta).constData(), &bd) != SQLITE_OK)
        return false;
    for (const char* script : {"db/local/schema.sql", "db/local/seed.sql", "db/demo/local_demo.sql"}) {
        QFile f(gRaiz + QLatin1Char('/') + QString::fromLatin1(script));
        if (!f.open(QIODevice::ReadOnly) || !Sql(bd, f.readAll().constData()))
            return false;
    }
    Sql(bd, "PRAGMA journal_mode=WAL");
    // A year of a busy desk: sales of both kinds, each sale a line and its money
    // row, spread over 365 days, all closed by their Z.
    const QString historial = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
        " nMontoSoles, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc,"
        " cOperFlagAbierto, cFlagSincronizacion)"
        " WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1)"
        " SELECT x / 2 + 1, 'cajero', '', '01', CASE WHEN x % 2 = 0 THEN 1 ELSE 0 END, 1, 15, 15,"
        " strftime('%Y-%m-%d %H:%M:%S', 'now', 'start of day', '-366 days', '+' || (x * 31536000 / %1) || ' seconds'),"
        " 1, '001', '01', CASE WHEN x % 20 = 0 THEN '01' ELSE '02' END, '001', x / 2 + 1, '', 0, 1 FROM n")
                                 .arg(historia);
    if (!Sql(bd, historial.toUtf8().constData()))
        return false;
    // The day: each sale a product line and its money row, in two turns, of 20
    // products; one sale in ten paid by card voucher, one in fifty in dollars, one
    // in a hundred a withdrawal, one in two hundred voided (its voided flag and a
    // mirror row).
    const QString hoy = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto,"
        " nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo,"
        " cDocSerie, cDocCodigo, cRuc, cEmisor, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto)"
        " WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %2),"
        " v(x, s, linea) AS (SELECT x, x / 2, x % 2 = 0 FROM n)"
        " SELECT %1 + s + 1, 'cajero', '', '01',"
        "  CASE WHEN s % 100 = 7 THEN 0 WHEN linea THEN 1 + s % 20 ELSE 0 END,"
        "  CASE WHEN s % 200 = 13 AND NOT linea THEN -1 ELSE 1 END, CASE WHEN s % 100 = 7 THEN 50 ELSE 15.5 END,"
        "  CASE WHEN s % 40 = 3 THEN -10 ELSE 0 END, CASE WHEN s % 3 = 0 THEN 10 ELSE 0 END,"
        "  CASE WHEN linea OR s % 100 = 7 THEN 0 WHEN s % 10 = 1 THEN 15.5 ELSE 20 END,"
        "  CASE WHEN NOT linea AND s % 50 = 9 THEN 5.25 ELSE 0 END, 0,"
        "  strftime('%Y-%m-%d %H:%M:%S', 'now', 'start of day', '+8 hours', '+' || (x * 36000 / %2) || ' seconds'),"
        "  CASE WHEN s % 100 = 7 THEN 5 WHEN s % 10 = 1 THEN 2 ELSE 1 END, '001',"
        "  CASE WHEN x * 2 < %2 THEN '01' ELSE '02' END,"
        "  CASE WHEN s % 100 = 7 THEN NULL WHEN s % 20 = 0 THEN '01' ELSE '02' END, '001', %1 + s + 1, '',"
        "  CASE WHEN s % 10 = 1 THEN ',001' ELSE '' END,"
        "  CASE WHEN s % 200 = 13 THEN 1 ELSE 0 END, CASE WHEN s % 200 = 13 AND NOT linea THEN %1 + s + 1 ELSE 0 END, 1"
        " FROM v")
                            .arg(historia / 2 + 1)
                            .arg(std::max(1, delDia * 2));
    if (delDia > 0 && !Sql(bd, hoy.toUtf8().constData()))
        return false;
    const QString config = QStringLiteral(
        "UPDATE Configuracion SET cOperId = (SELECT max(cOperID) FROM Operacion WHERE cOperFlagAbierto = 0),"
        " cOperIdP = 0, cCodiTurno = '01', iCierreCaja = 0, GAVETA = 'N', PuertoPrinter = 'NUL';"
        "INSERT OR REPLACE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc)"
        " VALUES ('02', '001', (SELECT max(cDocCodigo) FROM Operacion), 0, 'cajero');"
        "INSERT OR REPLACE INTO Tipo_Cambio VALUES (date('now'), 3.5);");
    if (!Sql(bd, config.toUtf8().constData()) || (bParque && !Sql(bd, kParaleloParque)) || !Sql(bd, "ANALYZE"))
        return false;
    sqlite3_close(bd);
    return true;
}

// ---------------------------------------------------------------- the bare transaction

// What the recording reads and writes, with nothing around it: prepared once,
// run in one transaction per sale.
class TransaccionDesnuda {
public:
    explicit TransaccionDesnuda(const QString& ruta)
    {
        sqlite3_open(QFile::encodeName(ruta).constData(), &bd_);
        Sql(bd_, "PRAGMA journal_mode=WAL");
        const char* textos[] = {
            "SELECT * FROM Config_Documento WHERE cTipoDoc='02'",
            "SELECT MAX(m) FROM (SELECT MAX(cDocCodigo) AS m FROM Operacion INDEXED BY ixOperacion_DocTipoCodigo"
            " WHERE cDocTipo = '01' UNION ALL SELECT MAX(cDocCodigo) FROM Operacion INDEXED BY ixOperacion_DocTipoCodigo"
            " WHERE cDocTipo = '02')",
            "UPDATE Config_Documento SET cSerieDoc=?, nDocCodigo=? WHERE cTipoDoc='02'",
            "SELECT MAX(cOperCode) FROM Operacion",
            "UPDATE Config_Documento SET cOperCode=?, cUserDesc='cajero' WHERE cTipoDoc='02'",
            "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
            " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, cDocCodigo, cRuc, cDocSerie, cDocTipo,"
            " IdLocal) VALUES (?, 'cajero', '', '01', 1, 2, 15, 0, datetime('now'), 1, '001', '01', 0, ?, '', '001', '02', NULL)",
            "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
            " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocCodigo, cRuc,"
            " cDocSerie, cDocTipo, IdLocal) VALUES (?, 'cajero', '', '01', 0, 1, 0, 0, datetime('now'), 1, '001', '01', 30, 0,"
            " ?, '', '001', '02', NULL)",
            "SELECT idct + 1, maxid FROM _tmp1 WHERE prn=1",
            "UPDATE _tmp1 SET idct=idct+1 WHERE prn=1",
            "INSERT OR REPLACE INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech)"
            " VALUES ('V', ?, '02', '001', ?, datetime('now'))",
        };
        for (const char* t : textos) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(bd_, t, -1, &s, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(bd_));
            s_.push_back(s);
        }
        // A card sale also queues its points and marks the work that sends them.
        const char* tarjeta[] = {
            "INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc,"
            " dAcumDate, cDocTipo, cDocSerie, cDocCodigo, cSincroFlag, nSaldoTicket)"
            " VALUES (NULL, 1, NULL, '00000001', 30, 3, 'cajero', datetime('now'), '02', '001', ?, 0, 120)",
            "INSERT OR IGNORE INTO TrabajoPendiente (cTipo, cClave, sDatos, dCreado, nIntentos)"
            " VALUES ('envio_puntos', 'cola', '{}', datetime('now'), 0)",
        };
        indiceTarjeta_ = static_cast<int>(s_.size());
        for (const char* t : tarjeta) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(bd_, t, -1, &s, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(bd_));
            s_.push_back(s);
        }
        Sql(bd_, "CREATE TABLE IF NOT EXISTS SueloUnaFila (x INTEGER)");
        sqlite3_prepare_v2(bd_, "INSERT INTO SueloUnaFila VALUES (?)", -1, &unaFila_, nullptr);
        unaFilaIndice_ = static_cast<int>(s_.size());
        s_.push_back(unaFila_);
    }
    ~TransaccionDesnuda()
    {
        for (sqlite3_stmt* s : s_)
            sqlite3_finalize(s);
        sqlite3_close(bd_);
    }

    // `conTarjeta`: with the card's writes (the work's mark taken away after the
    // commit, untimed, as the program's sender takes it).
    void Vender(bool conTarjeta)
    {
        Sql(bd_, "BEGIN");
        Paso(0);
        const qint64 numero = Entero(1) + 1;
        Ligar(2, {0}, numero, true);
        const qint64 codigo = Entero(3) + 1;
        Ligar(4, {codigo});
        Ligar(5, {codigo, numero});
        Ligar(6, {codigo, numero});
        Paso(7);
        Paso(8);
        Ligar(9, {codigo, numero});
        if (conTarjeta) {
            Ligar(indiceTarjeta_, {numero});
            Paso(indiceTarjeta_ + 1);
        }
        Sql(bd_, "COMMIT");
    }

    void QuitarMarcaPuntos() { Sql(bd_, "DELETE FROM TrabajoPendiente WHERE cTipo = 'envio_puntos'"); }

    // The floor of any recording: one row in its own fsync'd commit.
    void UnaFila()
    {
        Sql(bd_, "BEGIN");
        sqlite3_bind_int64(unaFila_, 1, ++filas_);
        Paso(unaFilaIndice_);
        Sql(bd_, "COMMIT");
    }

private:
    void Paso(int i)
    {
        while (sqlite3_step(s_[i]) == SQLITE_ROW) {
        }
        sqlite3_reset(s_[i]);
    }
    qint64 Entero(int i)
    {
        qint64 v = 0;
        if (sqlite3_step(s_[i]) == SQLITE_ROW)
            v = sqlite3_column_int64(s_[i], 0);
        sqlite3_reset(s_[i]);
        return v;
    }
    void Ligar(int i, std::vector<qint64> valores, qint64 numero = 0, bool serie = false)
    {
        int n = 1;
        if (serie) {
            sqlite3_bind_text(s_[i], n++, "001", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s_[i], n++, numero);
        } else {
            for (qint64 v : valores)
                sqlite3_bind_int64(s_[i], n++, v);
        }
        Paso(i);
        sqlite3_clear_bindings(s_[i]);
    }

    sqlite3* bd_ = nullptr;
    std::vector<sqlite3_stmt*> s_;
    sqlite3_stmt* unaFila_ = nullptr;
    int indiceTarjeta_ = 0;
    int unaFilaIndice_ = 0;
    qint64 filas_ = 0;
};

// ---------------------------------------------------------------- the program

void AbrirPrograma(const QString& carpeta)
{
    DetenerServidores();
    ReiniciarEstado();
    // As the program registers it: a recording reconciles the desk's numbers with
    // the back office first when that is not done yet.
    RegistrarConciliacionIdentidad();
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = carpeta + QStringLiteral("/TeskPos.db");
    e.psRutaConfig = carpeta + QStringLiteral("/VARU.cfg");
    DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true);
    e.psUsuario = QStringLiteral("cajero");
    e.psCaja = QStringLiteral("001");
    e.psTurno = QStringLiteral("01");
    // The desk open in that turn, as its file holds it.
    DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = '01'"), false);
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3.5;
    e.pnPuntImpo = 10;
    e.pnPuntCant = 1;
    e.pnFlagCortaPapel = 1;
    e.psCnnCliente = Cadena(QStringLiteral("teskpos_cliente"), gPuertoPg);
    // As the program runs: tickets go through the print queue.
    EstablecerImpresionDiferida(true);
}

enum class Oficina { Arriba, Rechaza, Colgada, ColgadaAMedioDia };

void PonerOficina(Oficina o)
{
    EstadoPrograma& e = Estado();
    switch (o) {
    case Oficina::Arriba: e.psCnnLogistica = Cadena(QString::fromLatin1(gOficina), gPuertoPg); break;
    case Oficina::Rechaza: e.psCnnLogistica = Cadena(QStringLiteral("nada"), 1); break;
    case Oficina::Colgada: e.psCnnLogistica = Cadena(QStringLiteral("nada"), gMudo->Puerto()); break;
    case Oficina::ColgadaAMedioDia:
        gProxy->Reenviar();
        e.psCnnLogistica = gProxy->Cadena(QString::fromLatin1(gOficina));
        break;
    }
    // What the desk knows of it once start-up is behind it. A hung back office is
    // not waited for here: its first sale waits, and is timed.
    if (o != Oficina::Colgada)
        AlcanceServidor(Servidor::Logistica);
    AlcanceServidor(Servidor::Cliente);
}

VentaRapida Venta(bool conTarjeta)
{
    VentaRapida v;
    TomarDatosCaja(v);
    v.iTipoVenta = kVentaCash;
    LineaVenta l;
    l.sAlmaCode = QStringLiteral("01");
    l.nProdCode = 1;
    l.sDescripcion = QStringLiteral("ENTRADA GENERAL");
    l.nCantidad = 2;
    l.nPrecioUnit = 15;
    l.sCanje = QStringLiteral("NO");
    l.sServicio = QStringLiteral("NO");
    v.lineas = {l};
    if (conTarjeta) {
        v.sTarjeta = QStringLiteral("00000001");
        v.sLocal = QStringLiteral("1");
        // The card check read the balance while the cashier keyed the sale.
        v.puntosLeidos = VentaRapida::PuntosLeidos{v.sTarjeta, v.sLocal, ObtenerPuntosTarjeta(v.sTarjeta, v.sLocal)};
    }
    return v;
}

void Ventas(const char* nombre, Oficina o, bool conTarjeta, int n, TransaccionDesnuda& desnuda)
{
    PonerOficina(o);
    // A back office hanging in the middle of the day stops answering before this
    // sale; the sales from there on are the ones measured.
    const int colgarEn = o == Oficina::ColgadaAMedioDia ? 5 + n / 2 : -1;
    // The sale also shown alone: the first one with a hung back office, the first
    // one after the hang.
    const int destacada = o == Oficina::Colgada ? 0 : colgarEn;
    double msDestacada = 0;
    std::vector<double> programa;
    std::vector<double> base;
    std::vector<double> unaFila;
    int fallidas = 0;
    const int noImpresosAntes = gDialogos.ticketsNoImpresos;
    for (int i = 0; i < n + 5; ++i) {
        if (i == colgarEn)
            gProxy->Retener();
        // The cashier keys the sale: the screen asks for what the recording needs.
        PrepararVentaRapida(Estado().psCaja);
        const VentaRapida v = Venta(conTarjeta);
        QThread::msleep(15);
        QElapsedTimer t;
        t.start();
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        double ms = Ms(t);
        // The ticket reaches the printer while the cashier keys the next sale;
        // then the window's thread is told, as its event loop tells it: that is
        // the cashier's too.
        EsperarColaVacia();
        t.restart();
        EntregarResultadosImpresion();
        ms += Ms(t);
        fallidas += r.bGrabada && (r.impresion == EstadoImpresion::Impreso || r.impresion == EstadoImpresion::EnCola) ? 0 : 1;
        // The same pause before the bare transaction: both start from the same idle
        // machine (caches and clock speed as a cashier's keying leaves them).
        QThread::msleep(15);
        t.restart();
        desnuda.Vender(conTarjeta);
        const double msBase = Ms(t);
        if (conTarjeta)
            desnuda.QuitarMarcaPuntos();
        QThread::msleep(15);
        t.restart();
        desnuda.UnaFila();
        const double msUnaFila = Ms(t);
        if (i == destacada)
            msDestacada = ms;
        if (colgarEn >= 0 ? i >= colgarEn : i >= 5) { // the first ones warm the caches
            programa.push_back(ms);
            base.push_back(msBase);
            unaFila.push_back(msUnaFila);
        }
    }
    // Every ticket reached the printer: a failed one would have said so.
    EsperarImpresiones();
    fallidas += gDialogos.ticketsNoImpresos - noImpresosAntes;
    const Medida m = Medir(programa);
    const Medida b = Medir(base);
    const Medida u = Medir(unaFila);
    char primera[64] = "";
    if (destacada >= 0)
        std::snprintf(primera, sizeof primera, "  first%s %.0f ms", colgarEn >= 0 ? " after the hang" : "", msDestacada);
    char linea[260];
    std::snprintf(linea, sizeof linea,
                  "bare %.3f ratio %.2f (goal <= 1.5: %s; <= 1.3: %s)  one-row commit %.3f ratio %.2f%s%s", b.mediana,
                  m.mediana / b.mediana, m.mediana / b.mediana <= 1.5 ? "met" : "NOT MET",
                  m.mediana / b.mediana <= 1.3 ? "met" : "NOT MET", u.mediana,
                  m.mediana / u.mediana, primera, fallidas ? "  (SOME SALES FAILED)" : "");
    Linea(nombre, m, linea);
}

// A ticket's mark once the printer took it: tickets of rows recorded by the
// program's own MarcarTicketPendiente go through the print queue with their own
// marks (NotaTicketImpreso), the end one timed on the worker, while the window's
// thread holds a recording's transaction open on the desk's file (as a payment
// holds it across its back-office write). The floor: the journal's own line, a
// line appended to a file of the folder and synced, after the same pause.
void MarcasTrasImprimir(const QString& carpeta, int n)
{
    const QString diario = RutaDiarioTickets();
    const QString guardado = diario + QStringLiteral(".banco");
    static qint64 codigo = 900000000;
    for (const bool bEscribible : {true, false}) {
        if (!bEscribible) {
            QFile::rename(diario, guardado);
            QDir().mkpath(diario);
        }
        std::vector<double> marca;
        std::vector<double> suelo;
        int fallidas = 0;
        for (int i = 0; i < n + 5; ++i) {
            const TicketPendiente t{kOrigenVenta, ++codigo, QStringLiteral("02"), QStringLiteral("B99"), codigo,
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
            {
                TransaccionLocal tx;
                if (!tx.Iniciar() || !MarcarTicketPendiente(t) || !tx.Confirmar()) {
                    ++fallidas;
                    continue;
                }
            }
            const NotasImpresion notas = NotaTicketImpreso(t.cOrigen, t.cOperCode);
            double ms = -1;
            QThread::msleep(15);
            {
                // A recording holds the desk's file while the printer takes the ticket.
                TransaccionLocal tx;
                tx.Iniciar();
                DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE _Tmp1 SET idct = idct WHERE prn = 1"),
                                            {}, true);
                ImprimirTextoEnCola(QStringLiteral("TICKET ") + QString::number(t.cOperCode), 1, QString(), {},
                                    {notas.alEnviar, [&ms, alSalir = notas.alSalir](bool bImpreso) {
                                         QElapsedTimer reloj;
                                         reloj.start();
                                         alSalir(bImpreso);
                                         ms = bImpreso ? Ms(reloj) : -1;
                                     }});
                EsperarColaVacia();
                tx.Confirmar();
            }
            EntregarResultadosImpresion();
            QThread::msleep(15);
            QElapsedTimer reloj;
            reloj.start();
            {
                QFile f(carpeta + QStringLiteral("/linea-banco.log"));
                const QByteArray linea =
                    "\nV\t" + QByteArray::number(t.cOperCode) + "\t02\tB99\t1\t2026-01-01 00:00:00\n";
                if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size() || !f.flush()
                    || ::fsync(f.handle()) != 0)
                    ++fallidas;
            }
            const double msSuelo = Ms(reloj);
            if (ms < 0)
                ++fallidas;
            else if (i >= 5) {
                marca.push_back(ms);
                suelo.push_back(msSuelo);
            }
        }
        if (!bEscribible) {
            QDir(diario).removeRecursively();
            QFile::rename(guardado, diario);
        }
        DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DELETE FROM TicketPendiente WHERE cDocSerie = 'B99'"),
                                    {}, true);
        const Medida m = Medir(marca);
        const Medida f = Medir(suelo);
        char extra[200];
        std::snprintf(extra, sizeof extra, "journal's line %.3f ratio %.2f (goal <= 1.5: %s)%s", f.mediana,
                      m.mediana / f.mediana, m.mediana / f.mediana <= 1.5 ? "met" : "NOT MET",
                      fallidas ? "  (SOME MARKS FAILED)" : "");
        Linea(bEscribible ? "ticket's note once the printer took it, journal writable"
                          : "ticket's mark once the printer took it, journal a folder",
              m, extra);
    }
    QFile::remove(carpeta + QStringLiteral("/linea-banco.log"));
}

void Teclas(const char* nombre, Oficina o)
{
    PonerOficina(o);
    // The screen's opening is timed too (it checks the date against the back office).
    QElapsedTimer apertura;
    apertura.start();
    frmCajaRegistradora w;
    w.show();
    QCoreApplication::processEvents();
    const double msApertura = Ms(apertura);
    std::vector<double> ms;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer t;
        t.start();
        w.cmdTecla_Click(1 + i % 3);
        ms.push_back(Ms(t));
    }
    w.CancelarACTC();
    char extra[64];
    std::snprintf(extra, sizeof extra, "screen opened in %.0f ms", msApertura);
    Linea(nombre, Medir(ms), extra);
}

Medida Figuras(std::function<void()> leer, int veces = 15)
{
    std::vector<double> ms;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        leer();
        ms.push_back(Ms(t));
    }
    return Medir(ms);
}

// A case and its floor measured in turns, each read after the other, so that a
// slower moment of the machine falls on both: {the case, the floor}.
std::pair<Medida, Medida> EnTurnos(std::function<void()> leer, std::function<void()> suelo, int veces = 15)
{
    std::vector<double> caso;
    std::vector<double> piso;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        suelo();
        piso.push_back(Ms(t));
        t.restart();
        leer();
        caso.push_back(Ms(t));
    }
    return {Medir(caso), Medir(piso)};
}

// A case beside its floor, with the goal it is held to: "ratio" (at most that
// many times the floor) or "ms" (at most that many milliseconds).
void LineaConSuelo(const char* que, const Medida& m, const char* suelo, const Medida& f, double meta, bool bRazon)
{
    const double razon = m.mediana / f.mediana;
    const bool cumple = bRazon ? razon <= meta : m.mediana <= meta;
    char extra[200];
    std::snprintf(extra, sizeof extra, "%s %.3f  ratio %.2f  goal %s%.1f%s  %s", suelo, f.mediana, razon,
                  bRazon ? "<= " : "< ", meta, bRazon ? "x" : " ms", cumple ? "met" : "NOT MET");
    Linea(que, m, extra);
}

// The floors measured by SQLite itself on the program's file.
class Suelos {
public:
    explicit Suelos(const QString& ruta)
    {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &bd_, SQLITE_OPEN_READONLY, nullptr);
        // One pass over rows: every column the report figures read, read once per
        // row by SQLite and handed to one trivial function.
        const QString columnas = QStringLiteral(
            "SELECT COUNT(*), MAX(max(cOperTipo, cProdCode, cOperFlagAnula, cOperCodeAnula, nProdCant, nProdPrecUnit, nDscto,"
            " nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, cDocTipo, cEmisor, cOperCode, cTurnoCodi, cAlmaCode,"
            " cDocCodigo, dOperFech)) FROM Operacion ");
        Preparar(columnas + QStringLiteral("WHERE cOperID > (SELECT cOperId FROM Configuracion)"), &periodo_);
        Preparar(columnas + QStringLiteral("WHERE dOperFech >= ? AND dOperFech < ?"), &dia_);
        // An index seek: the end of the operation codes' index.
        Preparar(QStringLiteral("SELECT MAX(cOperCode) FROM Operacion"), &busqueda_);
    }
    ~Suelos()
    {
        for (sqlite3_stmt* s : {periodo_, dia_, busqueda_})
            sqlite3_finalize(s);
        sqlite3_close(bd_);
    }
    void UnaPasadaPeriodo() { Paso(periodo_); }
    Medida PasadaDia(const QDate& dia)
    {
        const QByteArray desde = dia.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        const QByteArray hasta = dia.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        return Figuras([&] {
            sqlite3_bind_text(dia_, 1, desde.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(dia_, 2, hasta.constData(), -1, SQLITE_STATIC);
            Paso(dia_);
        }, 40);
    }
    Medida Busqueda() { return Figuras([this] { Paso(busqueda_); }, 200); }

private:
    void Preparar(const QString& sql, sqlite3_stmt** s)
    {
        if (sqlite3_prepare_v2(bd_, sql.toUtf8().constData(), -1, s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(bd_));
    }
    static void Paso(sqlite3_stmt* s)
    {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }
    sqlite3* bd_ = nullptr;
    sqlite3_stmt* periodo_ = nullptr;
    sqlite3_stmt* dia_ = nullptr;
    sqlite3_stmt* busqueda_ = nullptr;
};

// The goals of the reports: at most 1.5 times one pass over the open rows; a
// typed date within 3 ms; the void window's latest document within 1 ms.
constexpr double kMetaPasada = 1.5;
constexpr double kMetaFechaMs = 3;
constexpr double kMetaUltimoMs = 1;

void Reportes(const QString& carpetaBase, int delDia, bool bDiaYUltimo)
{
    const QString carpeta = carpetaBase + QStringLiteral("/x%1").arg(delDia);
    QDir().mkpath(carpeta + QStringLiteral("/spool"));
    CrearBase(carpeta + QStringLiteral("/TeskPos.db"), 500000, delDia);
    AbrirPrograma(carpeta);
    PonerOficina(Oficina::Rechaza);
    Suelos suelos(carpeta + QStringLiteral("/TeskPos.db"));
    // Each report beside one pass over the open rows, measured in turns with it.
    const auto conPasada = [&](const char* que, std::function<void()> leer) {
        char nombre[96];
        std::snprintf(nombre, sizeof nombre, "%s report figures, %d sales of the day", que, delDia);
        const auto [caso, pasada] = EnTurnos(std::move(leer), [&] { suelos.UnaPasadaPeriodo(); });
        LineaConSuelo(nombre, caso, "one pass", pasada, kMetaPasada, true);
    };
    conPasada("X", [] { LeerFigurasReporteXZ(AlcancePeriodoAbierto(), true, false); });
    conPasada("Z", [] { LeerFigurasReporteXZ(AlcancePeriodoAbierto(), false, true); });
    conPasada("Z1", [] {
        LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), false, true, AperturaPeriodoAbierto(), nullptr);
    });
    if (!bDiaYUltimo)
        return;

    // A day of the history: its rows through the date index.
    const QDate dia = QDate::currentDate().addDays(-100);
    const Medida pasadaDia = suelos.PasadaDia(dia);
    Linea("  floor: one pass over a day's rows of the history", pasadaDia);
    LineaConSuelo("X/Z report figures for a typed date",
                  Figuras([dia] { LeerFigurasReporteXZ(AlcanceDia(dia), false, true); }, 40), "one pass", pasadaDia,
                  kMetaFechaMs, false);
    LineaConSuelo("X-1/Z1 report figures for a typed date",
                  Figuras([dia] {
                      // As the report reads them: one pass, the opening amounts of its periods.
                      const AlcanceReporte alcance = AlcanceDia(dia);
                      const CifrasOperacion cifras = LeerCifrasOperacion(alcance, std::nullopt, Estado().pnIGV);
                      FigurasReporteX1Z1De(cifras, alcance, true, AperturaDelDia(cifras), nullptr);
                  }, 40),
                  "one pass", pasadaDia, kMetaFechaMs, false);

    // The void window's latest document.
    const Medida busqueda = suelos.Busqueda();
    char nombre[96];
    std::snprintf(nombre, sizeof nombre, "void window's latest document (%d rows)", 500000 + 2 * delDia);
    LineaConSuelo(nombre, Figuras([] { Busca_operacion(VentanaBusqueda::Anulacion); }, 200), "index seek", busqueda,
                  kMetaUltimoMs, false);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the threads made later keep the same processor.
    if (!qEnvironmentVariableIsSet("TESKPOS_BANCO_SIN_FIJAR")) {
        cpu_set_t uno;
        CPU_ZERO(&uno);
        CPU_SET(sched_getcpu(), &uno);
        if (sched_setaffinity(0, sizeof uno, &uno) != 0)
            std::perror("sched_setaffinity");
    }
    FijarZonaHoraria();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    banco::SilenciarAvisosPlataforma();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru));
    if (argc < 2) {
        std::fprintf(stderr, "usage: teskpos_bench PUERTO_PG [VENTAS [ventas|anticipo|parque|parque-anticipo]]\n");
        return 2;
    }
    gPuertoPg = QString::fromLocal8Bit(argv[1]).toInt();
    const int n = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    gRaiz = QStringLiteral(TESKPOS_SOURCE_DIR);
    EstablecerDialogos(&gDialogos);
    ServidorMudo mudo;
    gMudo = &mudo;
    prueba::ProxyTcp proxy(gPuertoPg);
    gProxy = &proxy;

    QTemporaryDir dir;
    const QString carpeta = dir.path() + QStringLiteral("/caja");
    QDir().mkpath(carpeta + QStringLiteral("/spool"));
    // "ventas": the sales only; "anticipo": the advance sales; "parque" and
    // "parque-anticipo": the recordings of each on a park's back office.
    const QString modo = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const bool bParque = modo.startsWith(QLatin1String("parque"));
    if (bParque)
        gOficina = kOficinaParque;
    std::printf("Building a local database with a year of history (500,000 Operacion rows%s)...\n",
                bParque ? ", 50,000 OperacionParalela rows" : "");
    std::fflush(stdout);
    if (!CrearBase(carpeta + QStringLiteral("/TeskPos.db"), 500000, 0, bParque))
        return 1;
    const QString copia = dir.path() + QStringLiteral("/copia.db");
    QFile::copy(carpeta + QStringLiteral("/TeskPos.db"), copia);
    TransaccionDesnuda desnuda(copia);
    AbrirPrograma(carpeta);
    // The whole run with the journal of printed tickets unwritable (a folder in
    // its place), as a desk whose journal was broken runs.
    if (qEnvironmentVariableIsSet("TESKPOS_BANCO_DIARIO_CARPETA"))
        QDir().mkpath(RutaDiarioTickets());

    if (modo == QLatin1String("anticipo") || modo == QLatin1String("parque-anticipo")) {
        std::printf("\nThe advance sales (%d rounds of recordings)\n", n);
        PonerOficina(Oficina::Arriba);
        teskpos_banco::VentaFutura(copia, n, gPuertoPg, gOficina);
        DetenerServidores();
        ReiniciarEstado();
        return 0;
    }
    if (modo == QLatin1String("boleta")) {
        std::printf("\nRecording a full-screen boleta of five lines (%d each; both floors on the copy)\n", n);
        PonerOficina(Oficina::Arriba);
        teskpos_banco::BoletaFull("full-screen boleta of 5 lines, back office up", copia, n);
        DetenerServidores();
        ReiniciarEstado();
        return 0;
    }
    if (modo == QLatin1String("parque")) {
        std::printf("\nRecording a quick sale and a full-screen boleta (%d each)\n", n);
        Ventas("quick sale, back office up", Oficina::Arriba, false, n, desnuda);
        PonerOficina(Oficina::Arriba);
        teskpos_banco::BoletaFull("full-screen boleta of 5 lines, back office up", copia, n);
        DetenerServidores();
        ReiniciarEstado();
        return 0;
    }

    std::printf("\nRecording a quick sale (%d sales each; the bare transaction on a copy of the file)\n", n);
    Ventas("quick sale, back office up", Oficina::Arriba, false, n, desnuda);
    Ventas("quick sale with a loyalty card, back office up", Oficina::Arriba, true, n, desnuda);
    Ventas("quick sale, back office refusing", Oficina::Rechaza, false, n, desnuda);
    Ventas("quick sale, back office hung", Oficina::Colgada, false, n, desnuda);
    Ventas("quick sale, back office hangs mid-day", Oficina::ColgadaAMedioDia, false, n, desnuda);

    std::printf("\nA ticket's mark once the printer took it, a recording holding the desk's file (%d each)\n", n);
    PonerOficina(Oficina::Arriba);
    MarcasTrasImprimir(carpeta, n);

    std::printf("\nRecording a full-screen boleta of five lines (%d each; both floors on the copy)\n", n);
    PonerOficina(Oficina::Arriba);
    teskpos_banco::BoletaFull("full-screen boleta of 5 lines, back office up", copia, n);

    std::printf("\nA product key press on the quick screen\n");
    Teclas("product key, back office up", Oficina::Arriba);
    Teclas("product key, back office hung", Oficina::Colgada);

    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("ventas")) {
        DetenerServidores();
        ReiniciarEstado();
        return 0;
    }
    std::printf("\nReports on a year of history (500,000 rows) and the sales of the day\n");
    Reportes(dir.path(), 5000, false);
    Reportes(dir.path(), 50000, false);
    Reportes(dir.path(), 200000, true);

    std::printf("\nStart-up to the login window (splash pause left out)\n");
    for (const bool ambos : {false, true}) {
        DetenerServidores();
        ReiniciarEstado();
        Estado().psRutaApp = carpeta;
        const QString cfg = carpeta + QStringLiteral("/VARU.cfg");
        QSqlDatabase::database(); // nothing: the program opens its own
        EscribirPerfil(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("001"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,%1").arg(mudo.Puerto()), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataBase"), QStringLiteral("nada"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("UserName"), QStringLiteral("postgres"), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"),
                       QStringLiteral("127.0.0.1,%1").arg(ambos ? mudo.Puerto() : gPuertoPg), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("BaseDatosSQL"), QStringLiteral("teskpos_cliente"), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("UserSQL"), QStringLiteral("postgres"), cfg);
        {
            sqlite3* bd = nullptr;
            sqlite3_open(QFile::encodeName(carpeta + QStringLiteral("/TeskPos.db")).constData(), &bd);
            Sql(bd, "UPDATE Configuracion SET UserName=NULL, PassWord=NULL, DataBase=NULL, DataServer=NULL,"
                    " ServidorSQL=NULL, UserSQL=NULL, PwdUserSQL=NULL, BaseDatosSQL=NULL");
            sqlite3_close(bd);
        }
        EstablecerEsperaSplash(0);
        const int mensajesAntes = gDialogos.mensajes;
        QElapsedTimer t;
        t.start();
        const bool ok = Main();
        const double ms = Ms(t);
        char extra[96];
        std::snprintf(extra, sizeof extra, "%s, %d message(s)",
                      ok && VentanaLoginActual() && VentanaLoginActual()->isVisible() ? "login shown" : "FAILED",
                      gDialogos.mensajes - mensajesAntes);
        std::printf("%-58s %8.0f ms  (%s)\n",
                    ambos ? "  both servers hung" : "  back office hung, customer database up", ms, extra);
        LiberarInstancia();
    }
    std::printf("%-58s %8d ms\n", "  the bound for a server heard from for the first time", kEsperaPrimeraRespuestaMs);
    DetenerServidores();
    ReiniciarEstado();
    return 0;
}
