// The upload of a closed period, measured against the test back office. Not a
// test: scripts/bench-sincro builds it, starts the private PostgreSQL with the
// template databases and runs it.
//
//   teskpos_bench_sincro PUERTO_PG [LINEAS [VECES]]     (default 10,000 lines, 3 times)
//
// A desk's local database holds one closed period of LINEAS ticket lines (two
// lines and a money row per ticket, a loyalty card on one ticket in ten) and its
// Z1 snapshot. Each time:
//  - the period's upload as a synchronisation run does it (the lines read, the
//    current-account check, the customers, the back-office transaction with a
//    savepoint per statement and per failed line, the local marks and the
//    progress lines), from a fresh back office;
//  - a plain batched insert of the same rows (1,000 to a statement written out
//    with the driver's literals before the clock starts, one transaction) into
//    the same table of the same back office.
// Prints both medians and their ratio, and the whole run (upload, Z snapshot,
// bookkeeping procedures, purge) for reference.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "sync/comun.h"
#include "sync/frmUpdt.h"
#include "sync/sincronizacion.h"
#include "sync/subida.h"

using namespace teskpos;

namespace {

QString gRaiz;
int gPuerto = 0;

// Messages are counted and the first few printed; questions answered No.
class DialogosMudos final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        if (++mensajes <= 3)
            std::fprintf(stderr, "message: %s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int mensajes = 0;
};
DialogosMudos gDialogos;

QString Cadena(const QString& base)
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=%1;Data Source=127.0.0.1,%2")
        .arg(base)
        .arg(gPuerto);
}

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
    QSqlDatabase admin = Pg(QStringLiteral("postgres"), QStringLiteral("admin"));
    const bool ok = admin.isOpen() && Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + base)
                    && Exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE teskpos_logistica_plantilla").arg(base));
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return ok;
}

// The desk's database with one closed period of `lineas` ticket lines.
bool CrearCaja(const QString& ruta, int lineas)
{
    QFile(ruta).open(QIODevice::WriteOnly);
    clsConexion& cnn = CnnLocal();
    if (!DBAdmin().AbrirBD(cnn, CadenaConexionLocal(ruta), true))
        return false;
    for (const char* script : {"db/local/schema.sql", "db/local/seed.sql"})
        if (!DBAdmin().EjecutarScript(cnn, gRaiz + QLatin1Char('/') + QString::fromLatin1(script)))
            return false;
    QSqlDatabase bd = cnn.Bd();
    QSqlQuery q(bd);
    bd.transaction();
    q.prepare(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode,"
                             " nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo,"
                             " cDocSerie, cDocCodigo, cRuc, cOperFlagAbierto, cFlagSincronizacion)"
                             " VALUES (?, ?, 'cajero', ?, ?, '01', ?, ?, ?, 0, 0, ?, 1, '001', '01', '02', 'B01', ?, '', 0, '0')"));
    qint64 id = 0;
    for (int ticket = 1; id < lineas; ++ticket) {
        const bool conTarjeta = ticket % 10 == 0;
        const QString fecha = QStringLiteral("2024-03-05 %1:%2:00")
                                  .arg(8 + ticket / 600 % 12, 2, 10, QLatin1Char('0'))
                                  .arg(ticket % 60, 2, 10, QLatin1Char('0'));
        for (int l = 0; l < 2 && id < lineas; ++l) {
            q.addBindValue(++id);
            q.addBindValue(ticket);
            q.addBindValue(conTarjeta ? QStringLiteral("%1").arg(ticket % 50, 8, 10, QLatin1Char('0')) : QString(QLatin1String("")));
            q.addBindValue(conTarjeta ? QVariant(1) : QVariant());
            q.addBindValue(7 + l);
            q.addBindValue(1 + l);
            q.addBindValue(15.0);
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
    m.exec(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cDocTipo,"
                          " cDocSerie, cDocCodigo, cOperFlagAbierto) SELECT DISTINCT cOperCode, 0, 0, -5, dOperFech, 1, '02', 'B01',"
                          " cDocCodigo, 0 FROM Operacion"));
    m.exec(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep,"
                          " cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) SELECT 1, '001', count(*), sum(nProdCant * nProdPrecUnit),"
                          " '2024-03-05', '', '', 'Código Rep. Z1: 000001', 0, max(cOperID), 0, 0 FROM Operacion"));
    m.exec(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 0"));
    bd.commit();
    QSqlQuery(bd).exec(QStringLiteral("ANALYZE"));
    return true;
}

void Reiniciar(QSqlDatabase& oficina)
{
    Exec(oficina, QStringLiteral("TRUNCATE Operacion, OperacionParalela, OperacionParalelaProducto, CabeceraZ, DetalleZ,"
                                 " TDETALLEZ1, TCABECERAZ1, SincronizacionCaja, MovimientoVenta"));
    Exec(oficina, QStringLiteral("VACUUM ANALYZE Operacion"));
    QSqlQuery q(CnnLocal().Bd());
    q.exec(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '0'"));
    q.exec(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 0"));
    q.exec(QStringLiteral("DELETE FROM Histdescuentos"));
    q.exec(QStringLiteral("UPDATE Sincronizacion SET dFechSincro = '1900-01-01'"));
}

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// The period's upload as the run does it.
double Subida(int lineas)
{
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return -1;
    frmUpdt& ventana = frmUpdt::Instancia();
    ventana.show();
    sincro::Contexto ctx{*servidor, CnnLocal(), QStringLiteral("001"), QStringLiteral("01"), {}, {}, &ventana, {}};
    QElapsedTimer t;
    t.start();
    try {
        sincro::SubirPeriodos(ctx);
    } catch (const sincro::Fallo& f) {
        std::fprintf(stderr, "upload failed: %s\n", f.Motivo().toLocal8Bit().constData());
        return -1;
    }
    const double ms = Ms(t);
    frmUpdt::Descargar();
    QSqlQuery q(CnnLocal().Bd());
    q.exec(QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'"));
    if (!q.next() || q.value(0).toInt() != lineas) {
        std::fprintf(stderr, "upload marked %d lines of %d\n", q.value(0).toInt(), lineas);
        return -1;
    }
    return ms;
}

// The same rows in plain multi-row inserts, 1,000 to a statement, one transaction.
double Lote(QSqlDatabase& oficina, int lineas)
{
    // The rows as the upload sends them, read before the clock starts.
    QSqlQuery l(CnnLocal().Bd());
    l.exec(QStringLiteral("SELECT * FROM Operacion WHERE cProdCode <> 0 ORDER BY cOperCode, cOperID"));
    std::vector<QVariantList> filas;
    while (l.next()) {
        filas.push_back({static_cast<qint64>(filas.size() + 1), l.value(QStringLiteral("cOperID")), l.value(QStringLiteral("cOperCode")),
                         l.value(QStringLiteral("cUserDesc")), l.value(QStringLiteral("nTarjNumb")), l.value(QStringLiteral("cAlmaCode")),
                         sincro::CodigoProducto(l.value(QStringLiteral("cProdCode"))), l.value(QStringLiteral("nProdCant")),
                         l.value(QStringLiteral("nProdPrecUnit")), l.value(QStringLiteral("dOperFech")),
                         l.value(QStringLiteral("cOperTipo")), 0, 0, 0, 0, QStringLiteral("BAT"), QStringLiteral("0"),
                         l.value(QStringLiteral("cTurnoCodi")), 0, 0, QStringLiteral("0"), QStringLiteral("Público en General"),
                         l.value(QStringLiteral("cDocCodigo")), l.value(QStringLiteral("cDocSerie")),
                         l.value(QStringLiteral("cDocTipo")), QString(QLatin1String("")), 0, QString(QLatin1String(""))});
    }
    if (static_cast<int>(filas.size()) != lineas)
        return -1;
    const QString columnas = QStringLiteral(
        "cOperID, cOperIdLocal, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech,"
        " cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, cCajaCodi, cFlagSincronizacion, cTurnoCodi,"
        " nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cDocSerie, cDocTipo, cRuc, iTipoCliente, IdLocal");
    // The statements are written before the clock starts: it measures the back
    // office taking the rows, nothing else.
    QSqlDriver* driver = oficina.driver();
    QStringList sentencias;
    for (size_t inicio = 0; inicio < filas.size(); inicio += 1000) {
        const size_t fin = std::min(filas.size(), inicio + 1000);
        QStringList tuplas;
        for (size_t i = inicio; i < fin; ++i) {
            QStringList valores;
            for (const QVariant& v : filas[i]) {
                QSqlField campo(QString(), v.metaType());
                campo.setValue(v);
                valores << driver->formatValue(campo);
            }
            tuplas << QLatin1Char('(') + valores.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sentencias << QStringLiteral("INSERT INTO Operacion (") + columnas + QStringLiteral(") VALUES ") + tuplas.join(QLatin1Char(','));
    }
    QElapsedTimer t;
    t.start();
    oficina.transaction();
    for (const QString& sentencia : std::as_const(sentencias)) {
        QSqlQuery q(oficina);
        if (!q.exec(sentencia)) {
            std::fprintf(stderr, "batch: %s\n", q.lastError().text().toLocal8Bit().constData());
            oficina.rollback();
            return -1;
        }
    }
    oficina.commit();
    return Ms(t);
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: teskpos_bench_sincro PUERTO_PG [LINEAS [VECES]]\n");
        return 2;
    }
    gPuerto = QString::fromLocal8Bit(argv[1]).toInt();
    const int lineas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int veces = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 3;
    gRaiz = QStringLiteral(TESKPOS_SOURCE_DIR);
    EstablecerDialogos(&gDialogos);

    const QString base = QStringLiteral("bench_sincro_%1").arg(QCoreApplication::applicationPid());
    if (!CrearOficina(base))
        return 1;
    QTemporaryDir dir;
    EstadoPrograma& e = Estado();
    e.psRutaApp = dir.path();
    e.psCaja = QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    e.psCnnLogistica = Cadena(base);
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    std::printf("A closed period of %d ticket lines (and their money rows) in the desk's database...\n", lineas);
    std::fflush(stdout);
    if (!CrearCaja(dir.filePath(QStringLiteral("TeskPos.db")), lineas))
        return 1;
    QSqlDatabase oficina = Pg(base, QStringLiteral("oficina"));

    std::vector<double> subidas, lotes, corridas;
    for (int i = 0; i < veces; ++i) {
        Reiniciar(oficina);
        const double s = Subida(lineas);
        Reiniciar(oficina);
        const double b = Lote(oficina, lineas);
        Reiniciar(oficina);
        e.pbSincronizaMaestros = false;
        e.pbOmitirCabeceraZ1 = false;
        QElapsedTimer t;
        t.start();
        const bool terminada = Sincronizar(0).bTerminada;
        const double c = Ms(t);
        if (s < 0 || b < 0 || !terminada) {
            std::fprintf(stderr, "a measurement failed\n");
            return 1;
        }
        subidas.push_back(s);
        lotes.push_back(b);
        corridas.push_back(c);
    }
    const double s = Mediana(subidas);
    const double b = Mediana(lotes);
    std::printf("\nMedian of %d times, %d lines:\n", veces, lineas);
    std::printf("  upload of the period (as the run does it)   %9.1f ms\n", s);
    std::printf("  plain batched insert of the same rows       %9.1f ms\n", b);
    std::printf("  ratio upload / batched insert               %9.2f   (target: 10 or less)\n", s / b);
    std::printf("  whole run without masters, for reference   %9.1f ms\n", Mediana(corridas));
    std::fflush(stdout);

    oficina.close();
    oficina = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("oficina"));
    DetenerServidores();
    ReiniciarEstado();
    {
        QSqlDatabase admin = Pg(QStringLiteral("postgres"), QStringLiteral("admin"));
        Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return s / b <= 10 ? 0 : 3;
}
