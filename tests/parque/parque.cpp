/*
 * Runs desk programs as separate processes, each with its own folder, printers and network,
 * against one pair of Postgres databases they share. Parque makes the databases and then the
 * desks; a Caja lays out its files when built, Arrancar launches the program, and Orden writes one
 * line of JSON and waits for one line of answer. Each desk reaches Postgres through its own proxy,
 * so one network can be held or cut while the others run. Printers are plain folders, and
 * LeerImpresos turns the tickets found there into documents. A desk has to be stopped before its
 * files are replaced, and the desks end before the databases are dropped.
 */
#include "parque/parque.h"
#include "parque/accion_parque.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

#include "support/carpeta_prueba.h"
#include "support/readme_prueba.h"
#include "support/servidor_prueba.h"

namespace parque {

namespace {

// How long an order may take: a held network costs a statement its bound several
// times over.
constexpr int kEsperaOrdenMs = 240000;

// Replaces the whole file. Its folder must already exist; when the file can't be opened nothing is
// written and the caller isn't told.
void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Feeds the SQL to the sqlite3 shell on its standard input. With -bail the shell stops at the
// first error and exits with a code other than 0, so false covers both a shell that can't start
// and a statement that failed. Output and errors come back joined, for the caller's message.
bool Sqlite3(const QString& bd, const QByteArray& entrada, QString* salida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), bd});
    if (!p.waitForStarted(10000))
        return false;
    p.write(entrada);
    // The end of its input is what makes the shell finish; with the channel open it would go on
    // waiting for statements.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (salida)
        *salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A file that can't be opened reads as empty, the same as a file with nothing in it.
QByteArray LeerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A connection of the test to a desk's file, read-only, beside its program.
QSqlDatabase AbrirLocal(const QString& ruta)
{
    // Qt keeps connections by name, and reusing a name would replace a connection still in use, so
    // each one gets a fresh UUID. The prefix is how Filas finds them again to remove them.
    const QString nombre = QStringLiteral("parque-local-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    bd.setDatabaseName(ruta);
    // Read-only keeps a test's query from changing the desk's file. The busy timeout waits up to
    // 20 s for a lock the running desk holds instead of failing at once.
    bd.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=20000"));
    bd.open();
    return bd;
}

// The kind a ticket's text names below its number, else a factura by its
// customer's RUC, else a boleta.
QString TipoDeTicket(const QString& texto, qsizetype desde)
{
    // Kinds printed by name. With " TK NRO: OC1-000002 ..." and "O/C" alone on the next line, the
    // ticket is kind 10.
    static const std::pair<const char*, const char*> kParalelas[] = {
        {"O/C", "10"}, {"N/C", "11"}, {"PADE", "12"}, {"PADV", "13"}, {"LIQPAD", "14"}};
    const qsizetype fin = texto.indexOf(QLatin1Char('\n'), desde);
    const qsizetype finSiguiente = fin < 0 ? -1 : texto.indexOf(QLatin1Char('\n'), fin + 1);
    // When the next line is the last one and has no line break, the length -1 takes the rest of
    // the text. A ticket that ends at its number gives an empty name, which matches no kind.
    const QString siguiente = fin < 0 ? QString() : texto.mid(fin + 1, finSiguiente < 0 ? -1 : finSiguiente - fin - 1).trimmed();
    for (const auto& [nombre, tipo] : kParalelas)
        if (siguiente == QLatin1String(nombre))
            return QString::fromLatin1(tipo);
    // Only the text above the number is searched, so a RUC line further down doesn't make a
    // factura.
    return texto.left(desde).contains(QStringLiteral("RUC Cliente:")) ? QStringLiteral("01") : QStringLiteral("02");
}

} // namespace

// The condition is tried before the clock is looked at, so it runs at least once even with ms at
// 0. The limit is checked between tries and doesn't interrupt one: a condition that itself takes
// long can end well after ms.
bool EsperarQue(const std::function<bool()>& condicion, int ms)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!condicion()) {
        if (reloj.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Gives one entry for each file with a number, not one for each document, so a ticket printed
// twice appears twice and a test can catch the repeat.
std::vector<Impreso> LeerImpresos(const QString& spool, const QString& caja)
{
    std::vector<Impreso> impresos;
    // The series runs to the last dash before the digits: "F01-000003" gives series F01 and, once
    // converted, number 3.
    static const QRegularExpression re(QStringLiteral(" TK NRO: (\\S+)-(\\d+) "));
    QDirIterator it(spool, {QStringLiteral("*.prn")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList archivos;
    while (it.hasNext())
        archivos << it.next();
    // Sorting full paths groups the tickets by printer folder. Within one queue the names are time
    // stamps, so they follow the order of printing, but tickets of two queues aren't interleaved
    // by time.
    archivos.sort();
    for (const QString& archivo : archivos) {
        const QString texto = QString::fromLatin1(LeerArchivo(archivo)).remove(QLatin1Char('\r'));
        const QRegularExpressionMatch m = re.match(texto);
        // Reports and other jobs without a ticket number are left out.
        if (!m.hasMatch())
            continue;
        impresos.push_back({TipoDeTicket(texto, m.capturedStart()), m.captured(1), m.captured(2).toLongLong(), caja,
                            archivo});
    }
    return impresos;
}

// ---------------------------------------------------------------- a desk

Caja::Caja(const QString& raiz, const QString& codigo, Origen origen, const QString& logistica, const QString& cliente)
    : codigo_(codigo)
    , origen_(origen)
    , carpeta_(raiz + QStringLiteral("/caja") + codigo)
    , spool_(raiz + QStringLiteral("/papel") + codigo)
    , copia_(raiz + QStringLiteral("/copia") + codigo)
    , proxy_(prueba::PuertoServidor())
{
    // The queue folders must be there before the first print, because the print command copies
    // into them and doesn't create them.
    QDir().mkpath(carpeta_);
    QDir().mkpath(spool_ + QStringLiteral("/impresora1"));
    QDir().mkpath(spool_ + QStringLiteral("/impresora2"));
    const QString bd = carpeta_ + QStringLiteral("/TeskPos.db");
    // The first version's file is built from its own script alone; the other origins get today's
    // schema followed by its seed rows.
    QByteArray esquema = origen == Origen::Version1
                             ? LeerArchivo(prueba::Repo(QStringLiteral("tests/db/anteriores/local_version1.sql")))
                             : LeerArchivo(prueba::Repo(QStringLiteral("db/local/schema.sql")))
                                   + LeerArchivo(prueba::Repo(QStringLiteral("db/local/seed.sql")));
    // Appended last, since the demo rows need the tables the schema makes.
    if (origen == Origen::Demo)
        esquema += LeerArchivo(prueba::Repo(QStringLiteral("db/demo/local_demo.sql")));
    // A desk without its file can't be tested, so a failure here ends the whole test program with
    // the shell's message.
    QString error;
    if (!Sqlite3(bd, esquema, &error))
        qFatal("cannot make the desk's file: %s", qPrintable(error));
    ::chmod(QFile::encodeName(bd).constData(), 0600);

    // The printers, as "Configuración Impresora" leaves them: raw queues.
    QByteArray ajustes = "UPDATE Configuracion SET sImpresora = 'cups:impresora1', sImpresoraAlterna = 'cups:impresora2',"
                         " nFlagCortaPapel = 1, nFlagCortaPapelALT = 1, GAVETA = 'N', PuertoPrinter = 'cups:impresora1';\n";
    if (origen == Origen::Demo)
        // The demo's settings row names the demo folder's server: this park's instead.
        ajustes += "UPDATE Configuracion SET DataServer = NULL, DataBase = NULL, UserName = NULL, PassWord = NULL,"
                   " ServidorSQL = NULL, BaseDatosSQL = NULL, UserSQL = NULL, PwdUserSQL = NULL, Caja = NULL;\n";
    if (origen == Origen::Anterior) {
        // The previous version's first uses: the factura counter at F01 beside the
        // boleta counter in the desk's series, and the shared series of every
        // parallel kind, each with its numbers on paper.
        const QString serie = QStringLiteral("0") + codigo.right(2);
        // For desk 105 the series is "005". Each counter equals the highest number laid on paper
        // below, F01 at 3 with tickets 1 to 3, so that file and paper agree as they would after
        // real use.
        ajustes += QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion) VALUES"
                                  " ('01', 'F01', 3, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('02', '%1', 4, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('10', 'OC1', 2, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('11', 'NC1', 2, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('12', 'PA1', 2, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('13', 'PV1', 1, 0, '', date('now', '-30 days'), 'Primer Registro'),"
                                  " ('14', 'LQ1', 1, 0, '', date('now', '-30 days'), 'Primer Registro');\n")
                       .arg(serie)
                       .toUtf8();
        // Kind, series and last number printed; a null series stands for the desk's own.
        const std::vector<std::tuple<const char*, const char*, int>> papel{
            {"01", "F01", 3}, {"02", nullptr, 4}, {"10", "OC1", 2}, {"11", "NC1", 2}, {"12", "PA1", 2}, {"13", "PV1", 1}, {"14", "LQ1", 1}};
        // The name goes on the line below the number, where TipoDeTicket looks for it. Facturas
        // and boletas have no entry: the RUC line above the number tells them apart.
        const std::map<QString, QString> nombres{{QStringLiteral("10"), QStringLiteral("O/C")}, {QStringLiteral("11"), QStringLiteral("N/C")},
                                                 {QStringLiteral("12"), QStringLiteral("PADE")}, {QStringLiteral("13"), QStringLiteral("PADV")},
                                                 {QStringLiteral("14"), QStringLiteral("LIQPAD")}};
        QDir().mkpath(spool_ + QStringLiteral("/anterior"));
        for (const auto& [tipo, s, hasta] : papel)
            for (int n = 1; n <= hasta; ++n) {
                const QString t = QString::fromLatin1(tipo);
                const QString texto = QStringLiteral("\r\n") + (t == QLatin1String("01") ? QStringLiteral(" RUC Cliente: 20512345678\r\n") : QString())
                                      + QStringLiteral(" TK NRO: %1-%2 NS:FFCF000000\r\n").arg(s ? QString::fromLatin1(s) : serie).arg(n, 6, 10, QLatin1Char('0'))
                                      + QStringLiteral("                  ") + (nombres.count(t) ? nombres.at(t) : QString());
                Escribir(spool_ + QStringLiteral("/anterior/%1-%2.prn").arg(t).arg(n), texto.toLatin1() + "\r\n");
            }
    }
    // Each entry reads "kind/series": the part before the slash becomes cTipoDoc and the rest
    // cSerieDoc. The counter at 0 means no number has been used yet.
    if (origen == Origen::Compartida)
        // The park's rows, made as the README says, before the desk's first day.
        for (const QString& ts : kSeriesCompartidas)
            ajustes += QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct,"
                                      " observacion) VALUES ('%1', '%2', 0, 0, '', date('now'), 'Serie de la caja');\n")
                           .arg(ts.section(QLatin1Char('/'), 0, 0), ts.section(QLatin1Char('/'), 1))
                           .toUtf8();
    // Runs after the schema because these statements update and insert rows in its tables.
    if (!Sqlite3(bd, ajustes, &error))
        qFatal("cannot set the desk's printers: %s", qPrintable(error));

    // VARU.cfg as the README writes it (Windows-1252).
    const QString servidor = QStringLiteral("127.0.0.1,%1").arg(proxy_.Puerto());
    // Both server entries name the proxy's port, not the one Postgres listens on. CambiarRed
    // therefore acts on both databases at once, and a direct port here would leave the desk online
    // after a cut.
    const QString cfg = QStringLiteral(
                            "[INICIO]\r\nDataServer=%1\r\nDataBase=%2\r\nUserName=postgres\r\nPassWord=\r\n"
                            "[SQLServer]\r\nServidorSQL=%1\r\nBaseDatosSQL=%3\r\nUserSQL=postgres\r\nPwdUserSQL=\r\n"
                            "IdionaSQLServer=ENGLISH\r\n"
                            "[PARAMETROS]\r\nCaja=%4\r\nAlmacen=01\r\nPorcServ=10\r\nGAVETA=N\r\nPRINTER=EPSON\r\n"
                            "PuertoPrinter=cups:impresora1\r\n")
                            .arg(servidor, logistica, cliente, codigo);
    Escribir(carpeta_ + QStringLiteral("/VARU.cfg"), QStringEncoder(QStringEncoder::Latin1).encode(cfg));
    ::chmod(QFile::encodeName(carpeta_ + QStringLiteral("/VARU.cfg")).constData(), 0600);

    // The print command: the job laid in the printer's spool folder (written
    // whole, then named); with the stop armed, the desk is killed right after.
    const QString lp = QStringLiteral(
                           "#!/bin/sh\n"
                           "# lp -d QUEUE -o raw FILE\n"
                           "cola=\"$2\"; archivo=\"$5\"\n"
                           "n=$(date +%s%N)\n"
                           "cp \"$archivo\" \"%1/$cola/.$n\" && mv \"%1/$cola/.$n\" \"%1/$cola/$n.prn\" || exit 1\n"
                           "if [ -e \"%2/matar\" ]; then rm -f \"%2/matar\"; kill -9 $PPID; fi\n"
                           "exit 0\n")
                           .arg(spool_, carpeta_);
    // For "lp -d impresora1 -o raw T", $2 is impresora1 and $5 is T. The dotted name has no .prn
    // ending, so a ticket half copied is never read as printed. The marker is removed before the
    // kill, so it stops the desk at one print and not at the next start's.
    Escribir(carpeta_ + QStringLiteral("/lp"), lp.toUtf8());
    QFile::setPermissions(carpeta_ + QStringLiteral("/lp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Caja::~Caja()
{
    // Kills without asking, so a failed test doesn't leave a program running on a folder about to
    // be removed. A test that wants an orderly close calls Salir first.
    Matar();
}

// False before the first start and after Matar, when there is no process, and also when the
// process ended by itself.
bool Caja::Viva() const
{
    return proceso_ && proceso_->state() != QProcess::NotRunning;
}

// Takes the next answer, a line that starts with "@@ "; other lines are dropped. Bytes after that
// line stay in leido_ for the next call. Without an answer the result carries "muerta", and also
// "colgada" when the desk was still running but used up its time.
QJsonObject Caja::Leer(int esperaMs)
{
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        qsizetype fin;
        while ((fin = leido_.indexOf('\n')) >= 0) {
            const QByteArray linea = leido_.left(fin);
            leido_.remove(0, fin + 1);
            if (linea.startsWith("@@ ")) {
                const QJsonObject r = QJsonDocument::fromJson(linea.mid(3)).object();
                if (qEnvironmentVariableIsSet("PARQUE_TRAZA"))
                    std::fprintf(stderr, "  %s <- %s\n", qPrintable(codigo_), linea.mid(3).constData());
                // Messages pile up across orders and restarts, since Arrancar doesn't clear them;
                // Historial can then answer for the desk's whole life.
                for (const QJsonValue& m : r.value(QStringLiteral("mensajes")).toArray())
                    historial_ << m.toString();
                return r;
            }
        }
        // A desk may answer and end before its output is read, as with "salir". What is left in
        // the pipe is collected first, and only then does the desk count as dead.
        if (!proceso_ || proceso_->state() == QProcess::NotRunning) {
            if (proceso_)
                leido_ += proceso_->readAllStandardOutput();
            if (leido_.contains("@@ "))
                continue;
            return {{QStringLiteral("muerta"), true}};
        }
        // The desk is killed rather than left running: a late answer would be taken for the answer
        // to the next order.
        if (reloj.elapsed() > esperaMs) {
            Matar();
            return {{QStringLiteral("muerta"), true}, {QStringLiteral("colgada"), true}};
        }
        // A short wait, so that the desk's end and the time limit are looked at again even when
        // nothing arrives.
        proceso_->waitForReadyRead(50);
        leido_ += proceso_->readAllStandardOutput();
    }
}

// Ends any process still running by force, then starts a new one on the same folder and returns
// its first answer, the one that carries "arranque". The proxy isn't touched: a network cut before
// the start stays cut during it.
QJsonObject Caja::Arrancar(bool bLoginLento)
{
    Matar();
    // A marker left from an earlier run would kill this one at its first print.
    DesarmarCorte();
    // Bytes of the previous process would otherwise be read as this one's first answer.
    leido_.clear();
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessChannelMode(QProcess::SeparateChannels);
    // Errors go to a file so they can't mix with the answers. It is appended to across starts, and
    // its "Temp-" prefix keeps it out of the folder copies.
    proceso_->setStandardErrorFile(carpeta_ + QStringLiteral("/Temp-stderr.txt"), QIODevice::Append);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Lets the windows run on a machine without a display.
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("PARQUE_MENSAJES"), ArchivoMensajes(*this));
    if (bLoginLento)
        entorno.insert(QStringLiteral("PARQUE_LOGIN_LENTO"), QStringLiteral("1"));
    proceso_->setProcessEnvironment(entorno);
    proceso_->setWorkingDirectory(carpeta_);
    proceso_->start(QStringLiteral(TESKPOS_CAJA_PARQUE), {carpeta_});
    if (!proceso_->waitForStarted(30000))
        return {{QStringLiteral("arranque"), false}};
    return Leer(kEsperaOrdenMs);
}

// Handles one order at a time, since answers carry no mark of the order they belong to. A desk
// that isn't running gives "muerta" at once.
QJsonObject Caja::Orden(const QJsonObject& orden)
{
    if (!Viva())
        return {{QStringLiteral("muerta"), true}};
    if (qEnvironmentVariableIsSet("PARQUE_TRAZA"))
        std::fprintf(stderr, "  %s -> %s\n", qPrintable(codigo_), QJsonDocument(orden).toJson(QJsonDocument::Compact).constData());
    // Compact JSON holds no line breaks, so the newline added here marks the end of the order.
    proceso_->write(QJsonDocument(orden).toJson(QJsonDocument::Compact) + "\n");
    proceso_->waitForBytesWritten(10000);
    return Leer(kEsperaOrdenMs);
}

// The orderly end: the desk is asked to leave, its input is closed, and it is killed only if it
// hasn't finished within 60 s.
void Caja::Salir()
{
    if (!Viva())
        return;
    Orden({{QStringLiteral("orden"), QStringLiteral("salir")}});
    proceso_->closeWriteChannel();
    if (!proceso_->waitForFinished(60000))
        Matar();
}

// The abrupt end, like a power cut for the program: it gets no chance to finish what it was
// writing. Calling it with no process does nothing.
void Caja::Matar()
{
    if (!proceso_)
        return;
    if (proceso_->state() != QProcess::NotRunning) {
        proceso_->kill();
        // Waiting for the process to be gone means its locks are released before the files are
        // opened or replaced.
        proceso_->waitForFinished(30000);
    }
    proceso_.reset();
}

// The stop falls after the ticket is on paper and before the print command reports success. Only
// the marker's existence counts, not its content.
void Caja::ArmarCorte()
{
    Escribir(carpeta_ + QStringLiteral("/matar"), "1");
}

void Caja::DesarmarCorte()
{
    QFile::remove(carpeta_ + QStringLiteral("/matar"));
}

void Caja::CambiarRed(Red red)
{
    // The state belongs to the desk and not to its process, so it lasts through restarts until
    // changed here.
    red_ = red;
    switch (red) {
    case Red::Reenviar:
        proxy_.Reenviar();
        break;
    case Red::Retener:
        proxy_.Retener();
        break;
    case Red::Cortar:
        proxy_.Cortar();
        break;
    }
}

// The journals and files beside TeskPos.db a whole copy of the folder holds.
static QStringList ArchivosDeCarpeta(const QString& carpeta)
{
    // The print script and the stop marker belong to the test, the lock to a running program, and
    // the database files are copied separately.
    QStringList archivos;
    for (const QString& f : QDir(carpeta).entryList(QDir::Files))
        if (f != QLatin1String("lp") && f != QLatin1String("matar") && !f.startsWith(QStringLiteral("TeskPos.db"))
            && !f.startsWith(QStringLiteral("Temp-")) && f != QLatin1String("TeskPos.lock"))
            archivos << f;
    return archivos;
}

// Can be taken with the desk running; a new copy replaces the previous one.
void Caja::TomarCopia()
{
    // Emptied first, so no file of an earlier copy survives, and because QFile::copy refuses to
    // overwrite.
    QDir(copia_).removeRecursively();
    QDir().mkpath(copia_);
    QString error;
    // The shell's backup gives a consistent database even with changes still in the write-ahead
    // log, which a plain file copy could miss. It waits up to 20 s for a lock.
    if (!Sqlite3(carpeta_ + QStringLiteral("/TeskPos.db"), QStringLiteral(".timeout 20000\n.backup '%1/TeskPos.db'\n").arg(copia_).toUtf8(), &error))
        qFatal("backup failed: %s", qPrintable(error));
    for (const QString& f : ArchivosDeCarpeta(carpeta_))
        QFile::copy(carpeta_ + QLatin1Char('/') + f, copia_ + QLatin1Char('/') + f);
    bCopia_ = true;
}

// With bEntera false only the database goes back in time, and the journals beside it keep what
// happened since the copy. With true the whole folder returns to that moment.
void Caja::ReponerCopia(bool bEntera)
{
    Salir();
    // A write-ahead log or journal of the newer file must not stay beside the older one, because
    // SQLite could apply it to the restored data.
    for (const char* resto : {"", "-wal", "-shm", "-journal"})
        QFile::remove(carpeta_ + QStringLiteral("/TeskPos.db") + QLatin1String(resto));
    QFile::copy(copia_ + QStringLiteral("/TeskPos.db"), carpeta_ + QStringLiteral("/TeskPos.db"));
    if (bEntera) {
        // Removes files created after the copy too, and clears the way for the copies below.
        for (const QString& f : ArchivosDeCarpeta(carpeta_))
            QFile::remove(carpeta_ + QLatin1Char('/') + f);
        for (const QString& f : ArchivosDeCarpeta(copia_))
            QFile::copy(copia_ + QLatin1Char('/') + f, carpeta_ + QLatin1Char('/') + f);
    }
}

// Each row is its values joined with "|", and a NULL reads as an empty string. A failed query
// gives a single row starting with "ERROR: ", so a comparison fails and shows the cause.
QStringList Caja::Filas(const QString& sql) const
{
    QStringList filas;
    {
        // The inner block ends the life of the connection and query objects before removeDatabase
        // is called; Qt warns that a connection is still in use otherwise.
        QSqlDatabase bd = AbrirLocal(carpeta_ + QStringLiteral("/TeskPos.db"));
        QSqlQuery q(bd);
        if (!q.exec(sql))
            filas << QStringLiteral("ERROR: ") + q.lastError().text();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            filas << c.join(QLatin1Char('|'));
        }
        q.finish();
        bd.close();
    }
    for (const QString& n : QSqlDatabase::connectionNames())
        if (n.startsWith(QStringLiteral("parque-local-")))
            QSqlDatabase::removeDatabase(n);
    return filas;
}

// Gives the first row whole: a query of two columns returns something like "F01|3". No rows give
// an empty string.
QString Caja::Valor(const QString& sql) const
{
    const QStringList f = Filas(sql);
    return f.isEmpty() ? QString() : f.first();
}

std::vector<Contador> Caja::Contadores() const
{
    std::vector<Contador> c;
    for (const QString& f : Filas(QStringLiteral("SELECT cTipoDoc, cSerieDoc, nDocCodigo FROM Config_Documento ORDER BY cTipoDoc"))) {
        const QStringList p = f.split(QLatin1Char('|'));
        // Rows that don't split into exactly three parts are left out, the error row among them.
        if (p.size() == 3)
            c.push_back({p[0], p[1], p[2].toLongLong()});
    }
    return c;
}

// SQLite answers "ok" for a sound file; otherwise the problems it found come back joined by
// spaces.
QString Caja::Integridad() const
{
    return Filas(QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- the park

Parque::Parque(const std::vector<Origen>& cajas)
{
    logistica_ = prueba::CrearBaseDatos(prueba::kPlantillaLogistica);
    cliente_ = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    // PARQUE_CONSERVAR keeps the desks' folders and paper and databases for a look afterwards.
    if (qEnvironmentVariableIsSet("PARQUE_CONSERVAR")) {
        // The folder must outlive the test, so its automatic removal is turned off; the destructor
        // checks the same variable before dropping the databases.
        raiz_.setAutoRemove(false);
        std::fprintf(stderr, "parque en %s, %s\n", qPrintable(raiz_.path()), qPrintable(logistica_));
    }
    pg_ = prueba::ConectarPg(logistica_);
    {
        // Statements are cut at each semicolon, so a README row can't have one inside a text
        // value. The rows go in before any desk is built.
        QSqlQuery q(pg_);
        for (const QString& s : prueba::FilasDelReadme(QStringLiteral("teskpos_logistica")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty() && !q.exec(s))
                qFatal("README row: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
        QSqlDatabase c = prueba::ConectarPg(cliente_);
        QSqlQuery qc(c);
        for (const QString& s : prueba::FilasDelReadme(QStringLiteral("teskpos_cliente")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty() && !qc.exec(s))
                qFatal("README row: %s: %s", qPrintable(s), qPrintable(qc.lastError().text()));
        // Customer data for the customer window: the districts a new customer needs.
        c.close();
    }
    // Demo desks are 001 and the others count from 104: Readme, Demo, Readme gives 104, 001, 105.
    // Folders and proxies go by desk, so a park has room for one Demo desk at most.
    int siguiente = 104;
    for (Origen o : cajas) {
        const QString codigo = o == Origen::Demo ? QStringLiteral("001") : QString::number(siguiente++);
        // Held by pointer, so a reference to a desk stays valid when the vector grows.
        cajas_.push_back(std::make_unique<Caja>(raiz_.path(), codigo, o, logistica_, cliente_));
    }
}

Parque::~Parque()
{
    // The desks and then the test's own connection go first, because Postgres refuses to drop a
    // database that still has sessions.
    cajas_.clear();
    pg_.close();
    // A soak makes a park for every sequence it draws.
    if (qEnvironmentVariableIsSet("PARQUE_CONSERVAR"))
        return;
    prueba::BorrarBaseDatos(logistica_);
    prueba::BorrarBaseDatos(cliente_);
}

// Works like Caja::Filas but on the connection kept open for the park, and it may write. A
// successful UPDATE returns no rows, so an empty list means it went through.
QStringList Parque::FilasPg(const QString& sql)
{
    QStringList filas;
    QSqlQuery q(pg_);
    if (!q.exec(sql))
        filas << QStringLiteral("ERROR: ") + q.lastError().text();
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            c << q.value(i).toString();
        filas << c.join(QLatin1Char('|'));
    }
    return filas;
}

QString Parque::ValorPg(const QString& sql)
{
    const QStringList f = FilasPg(sql);
    return f.isEmpty() ? QString() : f.first();
}

// Tickets come grouped by desk, in the order the desks were made, and not by time across desks.
std::vector<Impreso> Parque::Impresos() const
{
    std::vector<Impreso> todos;
    for (const auto& c : cajas_) {
        std::vector<Impreso> i = LeerImpresos(c->Spool(), c->Codigo());
        todos.insert(todos.end(), i.begin(), i.end());
    }
    return todos;
}

} // namespace parque
