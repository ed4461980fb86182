#include "support/consultas_servidor.h"

#include <libpq-fe.h>

#include "core/clsDBAdmin.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"

namespace prueba {

pg_conn* ConexionLogistica()
{
    teskpos::clsConexion* cnn = teskpos::ConexionServidor(teskpos::Servidor::Logistica, false);
    return cnn ? teskpos::ConexionPq(cnn->Bd()) : nullptr;
}

QStringList FilasEnLaConexion(pg_conn* conexion, const char* sql)
{
    QStringList filas;
    PGresult* r = PQexec(conexion, sql);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i)
            filas << QString::fromUtf8(PQgetvalue(r, i, 0));
    } else {
        filas << QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(conexion));
    }
    PQclear(r);
    return filas;
}

ConsultasEnviadas::ConsultasEnviadas(pg_conn* conexion)
    : conexion_(conexion)
    , archivo_(std::tmpfile())
{
    PQtrace(conexion_, archivo_);
    PQsetTraceFlags(conexion_, PQTRACE_SUPPRESS_TIMESTAMPS);
}

ConsultasEnviadas::~ConsultasEnviadas()
{
    Terminar();
    std::fclose(archivo_);
}

QStringList ConsultasEnviadas::Terminar()
{
    if (conexion_) {
        PQuntrace(conexion_);
        conexion_ = nullptr;
    }
    std::fflush(archivo_);
    std::rewind(archivo_);
    // A message the program sent: "F", its length, its kind, its contents. A
    // statement prepared by the client library shows as its parse ("PREPARE"), the
    // description of its rows ("DESCRIBE") and each run ("EXECUTE", its values
    // bound); the rest of each exchange (the portal's description, the run, the
    // sync) goes in the same round trip.
    QStringList consultas;
    char linea[8192];
    while (std::fgets(linea, sizeof linea, archivo_)) {
        const QStringList campos = QString::fromUtf8(linea).split(QLatin1Char('\t'));
        if (campos.size() < 4 || campos[0] != QLatin1String("F"))
            continue;
        const QString contenido = campos[3].trimmed();
        if (campos[2] == QLatin1String("Query"))
            consultas << QString(contenido).remove(QLatin1Char('"')).section(QLatin1Char(' '), 0, 0);
        else if (campos[2] == QLatin1String("Parse"))
            consultas << QStringLiteral("PREPARE");
        else if (campos[2] == QLatin1String("Bind"))
            consultas << QStringLiteral("EXECUTE");
        else if (campos[2] == QLatin1String("Describe") && contenido.startsWith(QLatin1Char('S')))
            consultas << QStringLiteral("DESCRIBE");
    }
    return consultas;
}

} // namespace prueba
