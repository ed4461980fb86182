#pragma once
// A statement's outcome read two ways, to compare them: through the program's
// data access (clsDBAdmin), and through Qt's driver alone, as the program ran it
// before its statements went to the database's own prepared statements.
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace teskpos {
class clsDBAdmin;
class clsConexion;
} // namespace teskpos

namespace prueba {

struct LecturaDriver {
    bool bOk = false;
    QStringList columnas;
    std::vector<QVariantList> filas;
    QSqlError error;
    int filasAfectadas = 0;
};

// `sql` with `valores` through the driver alone on `bd`: its rows affected, then
// every row (an error while reading them is the outcome), unless `bSentencia`
// (run and finished, as the program runs a statement).
LecturaDriver PorElDriver(const QSqlDatabase& bd, const QString& sql, const QVariantList& valores,
                          bool bSentencia = false);

// The same read through clsDBAdmin::EjecutarConsulta (its rows affected are not
// read).
LecturaDriver PorElPrograma(teskpos::clsDBAdmin& admin, teskpos::clsConexion& cnn, const QString& sql,
                            const QVariantList& valores);

// How much of the database's sentence must be the same: all of it, its first
// line (a server's message goes on to point into the text it was sent), or none
// (the server words it otherwise).
enum class Frase { Entera, PrimeraLinea, Ninguna };

// The program's outcome is the driver's: success, the error's words, kind and
// code, the columns, and every value's kind, nullness, value and text.
void IgualQueElDriver(const LecturaDriver& programa, const LecturaDriver& driver, Frase frase);

} // namespace prueba
