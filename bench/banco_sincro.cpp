// The synchronisation measured against the test back office, each figure as a
// ratio to its floor measured in the same run. Not a test: scripts/bench-sincro
// builds it, starts the private PostgreSQL with the template databases and runs it.
//
//   teskpos_bench_sincro PUERTO_PG [VECES [ROWS]]   (default 3 times, the median kept;
//                                                   ROWS: any of subida,descarga,cajas)
//
// Rows:
//  - upload of a closed period of 10,000 and 100,000 ticket lines (two lines and a
//    money row per ticket, a loyalty card on one ticket in ten) as a run does it
//    (the lines read, the current-account check, the back-office transaction, the
//    local marks and the progress lines), against COPY of the same rows, written
//    out before the clock starts, into the same table of the same back office
//    (goal: 2 or less);
//  - master download of 20,000 and 100,000 articles as a first run does it (the
//    article query, the products written, the progress lines), against the bare
//    query read row by row and one prepared insert per article in one local
//    transaction (goal: 1.5 or less);
//  - ten desks, each a process of its own (teskpos_caja_sincro), closing the day
//    at the same moment against one back office, against one desk alone: the
//    wall time from the first closing's start to the last one's end (goal: 2 or
//    less).
// Exit status 3 when a goal is not met.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "avisos_qpa.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "sync/contexto.h"
#include "sync/copia_pg.h"
#include "sync/fallo.h"
#include "sync/frmUpdt.h"
#include "sync/maestros.h"
#include "sync/subida.h"
#include "sync/valores.h"
#include "core/utilidades.h"

using namespace teskpos;

namespace {

// Root of the source tree, set once in main. AbrirCaja finds the schema and seed scripts under it.
QString gRaiz;
// Port of the bench's PostgreSQL. Both Cadena and Pg read it, so main sets it before the first
// connection.
int gPuerto = 0;
// Starts true and is only ever lowered, by Fila, so a single missed goal decides the exit status
// however the later rows turn out.
bool gCumple = true;

// Messages are counted and the first few printed; questions answered No.
class DialogosMudos final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        if (++mensajes <= 3)
            std::fprintf(stderr, "message: %s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    // A prompt gets no text back instead of waiting for a user, so a run cannot stall on it.
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int mensajes = 0;
};
DialogosMudos gDialogos;

// The back office as the program's settings name it, with host and port joined by a comma in Data
// Source. It goes into Estado().psCnnLogistica and to the desk processes, while Pg reaches the
// same server directly.
QString Cadena(const QString& base)
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=%1;Data Source=127.0.0.1,%2")
        .arg(base)
        .arg(gPuerto);
}

// A connection of the bench's own, apart from the program's. It is returned even if opening
// failed, so a caller that must know tests isOpen. The name registers it with Qt until Soltar
// removes it.
QSqlDatabase Pg(const QString& base, const QString& nombre)
{
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
    bd.setHostName(QStringLiteral("127.0.0.1"));
    bd.setPort(gPuerto);
    bd.setUserName(QStringLiteral("postgres"));
    bd.setDatabaseName(base);
    if (!bd.open())
        std::fprintf(stderr, "cannot connect to %s: %s\n", base.toLocal8Bit().constData(),
                     bd.lastError().text().toLocal8Bit().constData());
    return bd;
}

// Qt wants no handle left on a connection when it is removed. So the name is read first, the
// caller's handle is emptied by the assignment, and only then is the connection removed. Queries
// made on it must be gone by then too.
void Soltar(QSqlDatabase& bd)
{
    const QString nombre = bd.connectionName();
    bd.close();
    bd = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
}

// Runs one statement and, on failure, prints the first 120 characters of it with the server's
// message, which keeps long inserts from flooding the output.
bool Exec(QSqlDatabase& bd, const QString& sql)
{
    QSqlQuery q(bd);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", sql.left(120).toLocal8Bit().constData(), q.lastError().text().toLocal8Bit().constData());
    return false;
}

// A fresh back office made from the template of the test run.
bool CrearOficina(const QString& base)
{
    // The work goes through the postgres database because PostgreSQL cannot drop the database a
    // session is connected to. FORCE ends the sessions still open on the old copy, which would
    // otherwise block the DROP. The two statements are sent separately, since neither may run
    // inside a transaction block.
    QSqlDatabase admin = Pg(QStringLiteral("postgres"), QStringLiteral("admin"));
    const bool ok = admin.isOpen() && Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base))
                    && Exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE teskpos_logistica_plantilla").arg(base));
    // Released on success and on failure alike, so that the name admin is free for the next call.
    Soltar(admin);
    return ok;
}

void BorrarOficina(const QString& base)
{
    QSqlDatabase admin = Pg(QStringLiteral("postgres"), QStringLiteral("admin"));
    Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base));
    Soltar(admin);
}

// The desk's database: schema and seed, opened as the program's local connection.
bool AbrirCaja(const QString& ruta)
{
    // Every size of every row uses the same path. Deleting the file and creating it empty keeps
    // the previous measurement's rows out of this one.
    QFile::remove(ruta);
    QFile(ruta).open(QIODevice::WriteOnly);
    clsConexion& cnn = CnnLocal();
    if (!DBAdmin().AbrirBD(cnn, CadenaConexionLocal(ruta), true))
        return false;
    // The order matters: the seed fills tables that the schema creates. The first script that
    // fails ends the opening.
    for (const char* script : {"db/local/schema.sql", "db/local/seed.sql"})
        if (!DBAdmin().EjecutarScript(cnn, gRaiz + QLatin1Char('/') + QString::fromLatin1(script)))
            return false;
    return true;
}

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Takes its own copy, so sorting leaves the caller's order alone. With an even count it picks the
// upper of the two middle values: for 4 measurements, index 2, the third smallest. An empty list
// gives 0.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Fila(const QString& que, double medida, double piso, double meta)
{
    // The goal is compared with the unrounded ratio. 300 ms over a floor of 160 ms is 1.875 and
    // meets 2.0, while 2.004 prints as 2.00 and still counts as not met.
    const double r = medida / piso;
    std::printf("  %-46s %9.1f ms  floor %9.1f ms  ratio %5.2f  (goal %.1f or less)%s\n", que.toLocal8Bit().constData(), medida,
                piso, r, meta, r <= meta ? "" : "  NOT MET");
    std::fflush(stdout);
    if (r > meta)
        gCumple = false;
}

// ---------------------------------------------------------------- upload

// The desk's database holds one closed period of `lineas` ticket lines.
bool CrearPeriodo(int lineas)
{
    QSqlDatabase bd = CnnLocal().Bd();
    QSqlQuery q(bd);
    // One transaction around all the inserts; without it SQLite would commit each row on its own
    // and preparing 100,000 lines would take far longer.
    bd.transaction();
    q.prepare(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode,"
                             " nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo,"
                             " cDocSerie, cDocCodigo, cRuc, cOperFlagAbierto, cFlagSincronizacion)"
                             " VALUES (?, ?, 'cajero', ?, ?, '01', ?, ?, ?, 0, 0, ?, 1, '001', '01', '02', 'B01', ?, '', 0, '0')"));
    qint64 id = 0;
    // Two lines per ticket until `lineas` ids are used, so 10,000 lines make 5,000 tickets. The
    // inner loop tests the id as well, so an odd count ends with a ticket of one line instead of
    // one line too many.
    for (int ticket = 1; id < lineas; ++ticket) {
        const bool conTarjeta = ticket % 10 == 0;
        // The division comes before the remainder, so hours run from 08 to 19 and move on every
        // 600 tickets. Ticket 1210 gives 1210 / 600 = 2, hour 10, and minute 1210 % 60 = 10:
        // 10:10. All tickets fall on the same day.
        const QString fecha = QStringLiteral("2024-03-05 %1:%2:00")
                                  .arg(8 + ticket / 600 % 12, 2, 10, QLatin1Char('0'))
                                  .arg(ticket % 60, 2, 10, QLatin1Char('0'));
        for (int l = 0; l < 2 && id < lineas; ++l) {
            q.addBindValue(++id);
            q.addBindValue(ticket);
            // Card numbers repeat: tickets divisible by ten leave 10, 20, 30, 40 or 0 after % 50,
            // so five cards share all the card sales. Ticket 120 carries 00000020.
            q.addBindValue(conTarjeta ? QStringLiteral("%1").arg(ticket % 50, 8, 10, QLatin1Char('0')) : QString(QLatin1String("")));
            q.addBindValue(conTarjeta ? QVariant(1) : QVariant());
            // The first line is product 7, one unit at 20.50; the second is product 8, two units
            // at 3.75. A full ticket therefore adds up to 28.00.
            q.addBindValue(7 + l);
            q.addBindValue(1 + l);
            q.addBindValue(l ? 3.75 : 20.5);
            q.addBindValue(fecha);
            q.addBindValue(ticket);
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
                return false;
            }
        }
    }
    // The money rows of the tickets (not sent) and the period's snapshot.
    QSqlQuery m(bd);
    // Both lines of a ticket share code, date and document number, so DISTINCT folds them into one
    // money row. Product code 0 is what tells these rows from ticket lines, and Copia filters on
    // it.
    m.exec(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cDocTipo,"
                          " cDocSerie, cDocCodigo, cOperFlagAbierto) SELECT DISTINCT cOperCode, 0, 0, -5, dOperFech, 1, '02', 'B01',"
                          " cDocCodigo, 0 FROM Operacion"));
    // Runs after the money rows so that max(cOperID) closes the range over them too. They raise
    // the count but not the amount, their quantity being 0: the 5,000 tickets of 10,000 lines add
    // 15,000 rows and 5,000 x 28.00 = 140,000.
    m.exec(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep,"
                          " cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) SELECT 1, '001', count(*), sum(nProdCant * nProdPrecUnit),"
                          " '2024-03-05', '', '', 'Código Rep. Z1: 000001', 0, max(cOperID), 0, 0 FROM Operacion"));
    m.exec(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 0"));
    bd.commit();
    // Refreshes SQLite's planner statistics now that the table is full, so the timed queries are
    // planned for its real size.
    QSqlQuery(bd).exec(QStringLiteral("ANALYZE"));
    return true;
}

// Puts both ends back to the state before an upload: the server's tables emptied, the local rows
// marked as not sent. It runs before the upload and before the COPY, so both write into an empty
// Operacion and every repetition does the same work.
void ReiniciarSubida(QSqlDatabase& oficina)
{
    Exec(oficina, QStringLiteral("TRUNCATE Operacion, OperacionParalela, OperacionParalelaProducto, CabeceraZ, DetalleZ,"
                                 " TDETALLEZ1, TCABECERAZ1, SincronizacionCaja, MovimientoVenta"));
    // Sent as a statement of its own because PostgreSQL refuses VACUUM inside a transaction block.
    Exec(oficina, QStringLiteral("VACUUM ANALYZE Operacion"));
    QSqlQuery q(CnnLocal().Bd());
    q.exec(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '0'"));
    q.exec(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 0"));
    q.exec(QStringLiteral("DELETE FROM Histdescuentos"));
}

// A step of a run timed as the run does it (its window shown), then the rows it
// must have left counted: its milliseconds, or -1.
double PasoCronometrado(const char* que, const std::function<void(sincro::Contexto&)>& paso, const QString& cuenta, int esperadas)
{
    // The connection is obtained before the clock starts, so the time to connect is not charged to
    // the step.
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return -1;
    frmUpdt& ventana = frmUpdt::Instancia();
    ventana.show();
    sincro::Contexto ctx{*servidor, CnnLocal(), QStringLiteral("001"), QStringLiteral("01"), {}, {}, &ventana, {}, {}};
    QElapsedTimer t;
    t.start();
    try {
        paso(ctx);
    } catch (const sincro::Fallo& f) {
        std::fprintf(stderr, "%s failed: %s\n", que, f.Motivo().toLocal8Bit().constData());
        return -1;
    }
    // The time is taken before the window is unloaded and the rows are counted, so neither weighs
    // on the figure.
    const double ms = Ms(t);
    frmUpdt::Descargar();
    QSqlQuery q(CnnLocal().Bd());
    q.exec(cuenta);
    // The count must match exactly: fewer rows or more both turn the run into -1. A step that
    // skipped work would otherwise pass for a fast one.
    if (!q.next() || q.value(0).toInt() != esperadas) {
        std::fprintf(stderr, "%s left %d rows of %d\n", que, q.value(0).toInt(), esperadas);
        return -1;
    }
    return ms;
}

// The period's upload as the run does it.
double Subida(int lineas)
{
    // The expected count is the ticket lines alone, so the check also fails if a money row were
    // marked as sent.
    return PasoCronometrado("upload", [](sincro::Contexto& ctx) { sincro::SubirPeriodos(ctx); },
                            QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'"), lineas);
}

// The same rows COPYed into the same table in one transaction, the text written
// out before the clock starts.
double Copia(int lineas)
{
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return -1;
    QSqlQuery l(CnnLocal().Bd());
    l.setForwardOnly(true);
    // Leaves out the money rows, so the floor carries exactly the lines that the upload is
    // expected to mark.
    l.exec(QStringLiteral("SELECT cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech,"
                          " cOperTipo, cTurnoCodi, cDocCodigo, cDocSerie, cDocTipo FROM Operacion WHERE cProdCode <> 0"
                          " ORDER BY cOperCode, cOperID"));
    // The values given to lote.Agregar follow this list by position, 28 in each. Adding or moving
    // a column means making the same change there.
    const QStringList columnas{
        QStringLiteral("cOperID"),       QStringLiteral("cOperIdLocal"),  QStringLiteral("cOperCode"),   QStringLiteral("cUserDesc"),
        QStringLiteral("nTarjNumb"),     QStringLiteral("cAlmaCode"),     QStringLiteral("cProdCode"),   QStringLiteral("nProdCant"),
        QStringLiteral("nProdPrecUnit"), QStringLiteral("dOperFech"),     QStringLiteral("cOperTipo"),   QStringLiteral("cOperFlagAnula"),
        QStringLiteral("cOperCodeAnula"), QStringLiteral("cOperFlagAbierto"), QStringLiteral("nMontoDolares"), QStringLiteral("cCajaCodi"),
        QStringLiteral("cFlagSincronizacion"), QStringLiteral("cTurnoCodi"), QStringLiteral("nDscto"), QStringLiteral("nServicio"),
        QStringLiteral("cCodiCLie"),     QStringLiteral("vDescClie"),     QStringLiteral("cDocCodigo"),  QStringLiteral("cDocSerie"),
        QStringLiteral("cDocTipo"),      QStringLiteral("cRuc"),          QStringLiteral("iTipoCliente"), QStringLiteral("IdLocal")};
    LoteCopia lote(static_cast<int>(columnas.size()));
    qint64 n = 0;
    while (l.next()) {
        // The server's cOperID is a fresh counter from 1, and the desk's own id goes to
        // cOperIdLocal. The same counter then tells whether all the lines were read.
        lote.Agregar({++n, l.value(0), l.value(1), l.value(2), l.value(3), l.value(4), sincro::CodigoProducto(l.value(5)), l.value(6),
                      l.value(7), l.value(8), l.value(9), 0, 0, 0, 0, QStringLiteral("001"), QStringLiteral("0"), l.value(10), 0, 0,
                      QStringLiteral("0"), QStringLiteral("Público en General"), l.value(11), l.value(12), l.value(13),
                      QString(QLatin1String("")), 0, QString(QLatin1String(""))});
    }
    if (n != lineas)
        return -1;
    QElapsedTimer t;
    t.start();
    QString error;
    // The clock covers the opening of the transaction, the COPY and the commit. The chain stops at
    // the first step that fails, and the rollback then leaves nothing half written.
    if (!servidor->BeginTrans() || !CopiarLote(*servidor, QStringLiteral("Operacion"), columnas, lote, &error)
        || !servidor->CommitTrans()) {
        std::fprintf(stderr, "copy: %s\n", error.toLocal8Bit().constData());
        servidor->RollbackTrans();
        return -1;
    }
    return Ms(t);
}

bool FilasSubida(const QString& base, int lineas, int veces, const QString& carpeta)
{
    // Set before anything asks for the Logistica server, since the timed steps reach the back
    // office through the program's own connection.
    Estado().psCnnLogistica = Cadena(base);
    if (!CrearOficina(base) || !AbrirCaja(carpeta + QStringLiteral("/TeskPos.db")) || !CrearPeriodo(lineas))
        return false;
    QSqlDatabase oficina = Pg(base, QStringLiteral("oficina"));
    std::vector<double> subidas, copias;
    // Upload and COPY alternate within each round, so a machine that slows down or speeds up
    // during the run affects both sides alike.
    for (int i = 0; i < veces; ++i) {
        ReiniciarSubida(oficina);
        const double s = Subida(lineas);
        ReiniciarSubida(oficina);
        const double c = Copia(lineas);
        if (s < 0 || c < 0) {
            std::fprintf(stderr, "an upload measurement failed\n");
            return false;
        }
        subidas.push_back(s);
        copias.push_back(c);
    }
    // Everything is let go before the next size, which drops this same back office and deletes
    // this same local file.
    Soltar(oficina);
    DetenerServidores();
    DBAdmin().CerrarBD(CnnLocal());
    Fila(QStringLiteral("upload, %1 lines, against COPY").arg(lineas), Mediana(subidas), Mediana(copias), 2.0);
    return true;
}

// ---------------------------------------------------------------- master download

bool CrearArticulos(QSqlDatabase& oficina, int articulos)
{
    // The unit, line and supplier come first because the articles refer to them; ON CONFLICT
    // tolerates a template that already has them. Article 7 becomes 000007, with prices 3.75 + 7 +
    // 0.1 = 10.85 and 10.95; the download query takes the highest item, 10.95. All pass that
    // query's filter, being for sale and not discontinued by bFlagDesc. Codes hold six digits, and
    // lpad cuts longer ones, so from 1,000,000 articles on they would repeat.
    return Exec(oficina, QStringLiteral("INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND', 'UNIDAD', 'UND')"
                                        " ON CONFLICT DO NOTHING"))
           && Exec(oficina, QStringLiteral("INSERT INTO Linea VALUES ('04', 'BEBIDAS') ON CONFLICT DO NOTHING"))
           && Exec(oficina, QStringLiteral("INSERT INTO Proveedor VALUES ('20100000001', 'DISTRIBUIDORA D''ANGELO') ON CONFLICT DO NOTHING"))
           && Exec(oficina, QStringLiteral("INSERT INTO Articulo (cCodArtic, cCodCatal, vDscartic, vDscartCt, bSwActivo, nFlagServ,"
                                           " cCodLinea, cCodProve, cUndSalida, bFlagVenta, bFlagDesc, bFlagDetracc)"
                                           " SELECT lpad(g::text, 6, '0'), 'CAT-' || g, 'ARTICULO NUMERO ' || g, 'ART ' || g, 1,"
                                           " g % 2, '04', '20100000001', 'UND', 1, 0, 0 FROM generate_series(1, %1) g")
                                        .arg(articulos))
           && Exec(oficina, QStringLiteral("INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew)"
                                           " SELECT lpad(g::text, 6, '0'), i, 3.75 + g % 100 + i / 10.0"
                                           " FROM generate_series(1, %1) g, generate_series(1, 2) i")
                                        .arg(articulos))
           && Exec(oficina, QStringLiteral("ANALYZE"));
}

// The query of a first download, as the download sends it.
const QString kSqlArticulosPiso = QStringLiteral(
    " SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, A.bswCtrlStck, P.vRazSocPrv,"
    " A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida,"
    " (SELECT L.vDscLinea FROM Linea L WHERE L.cCodLinea = A.cCodLinea) AS Linea,"
    " COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic"
    "           ORDER BY B.nNumItem DESC LIMIT 1), 0) AS nCostoArt,"
    " A.bFlagDetracc, A.dFechCrea"
    " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1");

// The download of the articles as a first run does it.
double Descarga(int articulos)
{
    // The whole Producto table is counted, which works only because the caller empties it before
    // each run.
    return PasoCronometrado("download", [](sincro::Contexto& ctx) { sincro::DescargarArticulos(ctx); },
                            QStringLiteral("SELECT count(*) FROM Producto"), articulos);
}

// The floor: the same query read row by row, one prepared insert per article.
double DescargaPiso(QSqlDatabase& oficina, int articulos)
{
    QSqlDatabase local = CnnLocal().Bd();
    QElapsedTimer t;
    // Starts before the query is sent, so the server's time to produce the articles is part of the
    // floor.
    t.start();
    QSqlQuery s(oficina);
    s.setForwardOnly(true);
    if (!s.exec(kSqlArticulosPiso))
        return -1;
    // Opened only once the server's query has succeeded, so a failed query leaves no local
    // transaction open.
    local.transaction();
    QSqlQuery i(local);
    i.prepare(QStringLiteral("INSERT INTO PRODUCTO (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, vDescProv,"
                             " cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, sDescLinea, cFlagDetracc)"
                             " VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int n = 0;
    while (s.next()) {
        // The values follow the column order of the INSERT, not that of the SELECT, which is why
        // the indexes jump: 13 is the price and 2 the catalogue code. The article code turns from
        // text into a number, 000007 into 7. After each exec the binding starts again at the first
        // placeholder.
        i.addBindValue(s.value(0).toString().toLongLong());
        i.addBindValue(s.value(1));
        i.addBindValue(s.value(3));
        i.addBindValue(s.value(13));
        i.addBindValue(s.value(4));
        i.addBindValue(s.value(7));
        i.addBindValue(s.value(8));
        i.addBindValue(s.value(9));
        i.addBindValue(s.value(10));
        i.addBindValue(s.value(11));
        i.addBindValue(s.value(2));
        i.addBindValue(s.value(12));
        i.addBindValue(s.value(14));
        if (!i.exec())
            return -1;
        ++n;
    }
    // The commit is inside the measured time, as it is the point where the rows reach the file.
    local.commit();
    const double ms = Ms(t);
    return n == articulos ? ms : -1;
}

bool FilasDescarga(const QString& base, int articulos, int veces, const QString& carpeta)
{
    Estado().psCnnLogistica = Cadena(base);
    if (!CrearOficina(base) || !AbrirCaja(carpeta + QStringLiteral("/TeskPos.db")))
        return false;
    QSqlDatabase oficina = Pg(base, QStringLiteral("oficina"));
    if (!CrearArticulos(oficina, articulos))
        return false;
    std::vector<double> descargas, pisos;
    // Run before each half of a round, so the download and its floor both fill an empty table.
    const auto vaciar = [] { QSqlQuery(CnnLocal().Bd()).exec(QStringLiteral("DELETE FROM Producto")); };
    for (int i = 0; i < veces; ++i) {
        vaciar();
        const double d = Descarga(articulos);
        vaciar();
        const double p = DescargaPiso(oficina, articulos);
        if (d < 0 || p < 0) {
            std::fprintf(stderr, "a download measurement failed\n");
            return false;
        }
        descargas.push_back(d);
        pisos.push_back(p);
    }
    Soltar(oficina);
    DetenerServidores();
    DBAdmin().CerrarBD(CnnLocal());
    Fila(QStringLiteral("master download, %1 articles").arg(articulos), Mediana(descargas), Mediana(pisos), 1.5);
    return true;
}

// ---------------------------------------------------------------- desks at once

// `cajas` desks, each a process, closing at once; the wall time from the first
// closing's start to the last one's end, or -1.
double CajasALaVez(const QString& base, int cajas, int ventas, const QString& carpeta)
{
    if (!CrearOficina(base))
        return -1;
    // The two signal files carry the number of desks in their names. They are deleted before any
    // desk starts, because one left by the previous repetition would count as a signal already
    // given.
    const QString senal = carpeta + QStringLiteral("/ya-%1").arg(cajas);
    const QString senalFin = senal + QStringLiteral(".fin");
    QFile::remove(senal);
    QFile::remove(senalFin);
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < cajas; ++i) {
        // Held by pointer because a QProcess cannot be copied or moved. On an early return the
        // vector's destruction kills the desks still running.
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TESKPOS_CAJA_SINCRO),
                 {carpeta + QStringLiteral("/caja%1").arg(i), Cadena(base), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')),
                  QString::number(ventas), senal, senalFin});
        if (!p->waitForStarted())
            return -1;
        procesos.push_back(std::move(p));
    }
    std::vector<QByteArray> salidas(static_cast<size_t>(cajas));
    for (int i = 0; i < cajas; ++i) {
        // Waits for the whole line, newline included. Taking the desks one after another costs
        // nothing, as none may start until all are ready. Reading in slices of 100 ms lets the
        // loop notice a desk that died before getting there.
        while (!salidas[i].contains("listo\n")) {
            if (procesos[i]->state() == QProcess::NotRunning)
                return -1;
            procesos[i]->waitForReadyRead(100);
            salidas[i] += procesos[i]->readAllStandardOutput();
        }
    }
    // Created only when every desk has reported ready, so preparing their databases stays out of
    // the measurement.
    QFile(senal).open(QIODevice::WriteOnly);
    qint64 primero = std::numeric_limits<qint64>::max();
    qint64 ultimo = 0;
    // Every desk has closed before any ends its process.
    for (int i = 0; i < cajas; ++i)
        while (!salidas[i].contains("fin ") && procesos[i]->state() != QProcess::NotRunning) {
            procesos[i]->waitForReadyRead(100);
            salidas[i] += procesos[i]->readAllStandardOutput();
        }
    QFile(senalFin).open(QIODevice::WriteOnly);
    const bool bDetalle = qEnvironmentVariableIsSet("TESKPOS_BANCO_DETALLE");
    for (int i = 0; i < cajas; ++i) {
        // Waits up to ten minutes per desk. The rest of the output is read afterwards because the
        // loop above stops as soon as it sees the word fin, perhaps before the figures behind it
        // have arrived.
        procesos[i]->waitForFinished(600000);
        salidas[i] += procesos[i]->readAllStandardOutput();
        if (procesos[i]->exitCode() != 0) {
            std::fprintf(stderr, "desk %d:\n%s", i, salidas[i].constData());
            return -1;
        }
        const int k = salidas[i].indexOf("fin ");
        // Fields 1 and 2 are the closing's start and end, 3 and 4 the synchronisation's, in
        // milliseconds. They are compared between processes, so all desks must take them from one
        // common clock. In "fin 1000 1450 1450 2100" the closing took 450 ms and the
        // synchronisation 650.
        const QList<QByteArray> campos = salidas[i].mid(k).split('\n').front().split(' ');
        if (bDetalle)
            std::fprintf(stderr, "  desk %d of %d: closing %lld ms, synchronisation %lld ms\n", i + 1, cajas,
                         campos.value(2).toLongLong() - campos.value(1).toLongLong(),
                         campos.value(4).toLongLong() - campos.value(3).toLongLong());
        primero = std::min(primero, campos.value(1).toLongLong());
        ultimo = std::max(ultimo, campos.value(2).toLongLong());
    }
    // Spans all the desks: closings of 1000 to 1400 and 1050 to 1700 give 700 ms. The
    // synchronisation's fields do not enter.
    return static_cast<double>(ultimo - primero);
}

// The floor is one desk alone with the same sales, so desks that did not hinder each other at all
// would give a ratio near 1. Each measurement builds its back office anew, so nothing carries over
// from one to the next.
bool FilaCajas(const QString& base, int cajas, int ventas, int veces, const QString& carpeta)
{
    std::vector<double> solas, juntas;
    for (int i = 0; i < veces; ++i) {
        const double una = CajasALaVez(base, 1, ventas, carpeta);
        const double todas = CajasALaVez(base, cajas, ventas, carpeta);
        if (una < 0 || todas < 0) {
            std::fprintf(stderr, "a desks measurement failed\n");
            return false;
        }
        solas.push_back(una);
        juntas.push_back(todas);
    }
    Fila(QStringLiteral("%1 desks closing at once, %2 lines each").arg(cajas).arg(ventas * 2), Mediana(juntas), Mediana(solas), 2.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    FijarZonaHoraria();
    // Qt reads this when QApplication is built, so it has to be set earlier. It lets the progress
    // window be shown on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    banco::SilenciarAvisosPlataforma();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: teskpos_bench_sincro PUERTO_PG [VECES [ROWS]]\n");
        return 2;
    }
    gPuerto = QString::fromLocal8Bit(argv[1]).toInt();
    // Text that is not a number reads as 0 and is raised to 1, so there is always a measurement to
    // take a median of.
    const int veces = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString filas = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("subida,descarga,cajas");
    gRaiz = QStringLiteral(TESKPOS_SOURCE_DIR);
    // Installed before any of the program's code runs, so none of its messages can wait for an
    // answer.
    EstablecerDialogos(&gDialogos);
    QTemporaryDir dir;
    EstadoPrograma& e = Estado();
    e.psRutaApp = dir.path();
    e.psCaja = QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    // The process id keeps two benches on one server from dropping each other's database. The name
    // must stay in lower case: PostgreSQL folds it in the unquoted CREATE DATABASE, but the
    // connections use it as written.
    const QString base = QStringLiteral("bench_sincro_%1").arg(QCoreApplication::applicationPid());

    std::printf("Medians of %d times, each beside its floor measured in the same run:\n", veces);
    std::fflush(stdout);
    // Once a measurement fails, the && chains skip all the remaining ones, though the clean-up
    // below still runs.
    bool ok = true;
    if (filas.contains(QStringLiteral("subida")))
        for (int lineas : {10000, 100000})
            ok = ok && FilasSubida(base, lineas, veces, dir.path());
    if (filas.contains(QStringLiteral("descarga")))
        for (int articulos : {20000, 100000})
            ok = ok && FilasDescarga(base, articulos, veces, dir.path());
    if (filas.contains(QStringLiteral("cajas")))
        ok = ok && FilaCajas(base, 10, 500, veces, dir.path());

    ReiniciarEstado();
    BorrarOficina(base);
    if (!ok)
        return 1;
    // Status 1 is kept for measurements that could not be completed; 3 means that all of them ran
    // and some ratio exceeded its goal.
    return gCumple ? 0 : 3;
}
