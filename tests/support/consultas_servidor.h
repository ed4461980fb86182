#pragma once
// What the program sends a server: the queries it writes on the libpq connection
// of the shared back-office connection, from libpq's own trace of the messages.
#include <QStringList>
#include <cstdio>

struct pg_conn;

namespace prueba {

// The libpq connection under the program's shared back-office connection (opened
// if it was not); nullptr when it cannot be opened.
pg_conn* ConexionLogistica();

// The first column of each row `sql` reads on `conexion` (the program's own
// session: what only it can see, such as its prepared statements).
QStringList FilasEnLaConexion(pg_conn* conexion, const char* sql);

// While it lives, the queries sent on `conexion` are recorded.
class ConsultasEnviadas {
public:
    explicit ConsultasEnviadas(pg_conn* conexion);
    ~ConsultasEnviadas();
    ConsultasEnviadas(const ConsultasEnviadas&) = delete;
    ConsultasEnviadas& operator=(const ConsultasEnviadas&) = delete;

    // Stops recording; each query's first word ("BEGIN", "EXECUTE", "PREPARE"...),
    // in the order they were sent. A statement the client library prepared shows
    // as "PREPARE" and "DESCRIBE" when it is prepared, and "EXECUTE" at each run.
    QStringList Terminar();

private:
    pg_conn* conexion_;
    std::FILE* archivo_;
};

} // namespace prueba
