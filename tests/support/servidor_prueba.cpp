/*
 * Gives the tests their databases on the running PostgreSQL and the servers that fail on purpose.
 * The port is read once from a file, and the database connections made here go through one helper
 * that opens a uniquely named QPSQL connection as postgres. Databases are created and dropped over
 * a short-lived connection to the postgres database. Failures are reported with ADD_FAILURE, which
 * does not stop the function, so a connection that could not be opened is still returned, closed.
 */
#include "support/servidor_prueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace prueba {

namespace {

// Zero means no port: the file cannot be opened, it has no PUERTO= line, or the value is not a
// number. "PUERTO=5433" gives 5433, since mid(7) skips the seven characters of the key.
int LeerPuerto()
{
    QFile f(QStringLiteral(TESKPOS_PG_ENV_FILE));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("PUERTO="))
            return linea.mid(7).trimmed().toInt();
    return 0;
}

QSqlDatabase Abrir(const QString& base)
{
    // addDatabase replaces a connection registered under the same name, so a fresh UUID keeps open
    // connections apart.
    const QString nombre = QStringLiteral("pg-prueba-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
    bd.setHostName(QStringLiteral("127.0.0.1"));
    bd.setPort(PuertoServidor());
    bd.setUserName(QStringLiteral("postgres"));
    bd.setDatabaseName(base);
    if (!bd.open())
        ADD_FAILURE() << "cannot connect to " << base.toStdString() << ": "
                      << bd.lastError().text().toStdString();
    return bd;
}

} // namespace

int PuertoServidor()
{
    // Read on the first call and kept; a zero is kept too, so later calls fail their tests as
    // well.
    static const int puerto = LeerPuerto();
    if (puerto == 0)
        ADD_FAILURE() << "the test PostgreSQL is not running (" << TESKPOS_PG_ENV_FILE
                      << " missing): run the tests through ctest";
    return puerto;
}

QString CrearBaseDatos(const QString& plantilla)
{
    static std::atomic<int> contador{0};
    // For teskpos_cliente_plantilla, process 4321 and the third call, the name is
    // prueba_cliente_4321_3. The process id separates test programs running at once.
    const QString nombre = QStringLiteral("prueba_%1_%2_%3")
                               .arg(plantilla.section(QLatin1Char('_'), 1, 1))
                               .arg(::getpid())
                               .arg(++contador);
    {
        QSqlDatabase admin = Abrir(QStringLiteral("postgres"));
        QSqlQuery q(admin);
        // A process id can come round again, and CREATE DATABASE fails on an existing name.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre);
        // PostgreSQL refuses to copy a template while another session is connected to it.
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(nombre, plantilla)))
            ADD_FAILURE() << "CREATE DATABASE failed: " << q.lastError().text().toStdString();
        admin.close();
    }
    return nombre;
}

void BorrarBaseDatos(const QString& nombre)
{
    QSqlDatabase admin = Abrir(QStringLiteral("postgres"));
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombre)))
        ADD_FAILURE() << "DROP DATABASE failed: " << q.lastError().text().toStdString();
    admin.close();
}

QSqlDatabase ConectarPg(const QString& nombreBase)
{
    return Abrir(nombreBase);
}

QString BloqueoDeOtraCaja(QSqlDatabase& otra, const QString& sql)
{
    QSqlQuery q(otra);
    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SET LOCAL lock_timeout = '200ms'")))
        return q.lastError().text();
    const bool tomado = q.exec(sql);
    const QString error = tomado ? QString() : q.lastError().text();
    // Frees the locks just taken or clears the failed transaction, and ends the SET LOCAL timeout
    // with it, so `otra` can be used again.
    QSqlQuery(otra).exec(QStringLiteral("ROLLBACK"));
    return error;
}

QString CadenaServidor(const QString& nombreBase)
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=%1;Data Source=127.0.0.1,%2")
        .arg(nombreBase)
        .arg(PuertoServidor());
}

QString CadenaServidorCaido()
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=nada;Data Source=127.0.0.1,1");
}

int EscucharEnLoopback(int& puerto, int pendientes)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname then writes the chosen port into
    // `dir`.
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(s, pendientes) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) {
        ADD_FAILURE() << "could not listen on the loopback";
        if (s >= 0)
            ::close(s);
        return -1;
    }
    puerto = ntohs(dir.sin_port);
    return s;
}

ServidorMudo::ServidorMudo()
{
    socket_ = EscucharEnLoopback(puerto_, 64);
}

ServidorMudo::~ServidorMudo()
{
    if (socket_ >= 0)
        ::close(socket_);
}

QString ServidorMudo::Cadena() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=postgres;Password=;Initial Catalog=nada;Data Source=127.0.0.1,%1")
        .arg(puerto_);
}

} // namespace prueba
