#pragma once
// The statements the local database runs, and their query plans: a test records
// what a procedure really asks of the local database and checks how SQLite reads
// each statement (which index, never a scan of the history).
#include <QString>
#include <QStringList>

#include "support/impresion_qt.h"

namespace prueba {

// While it lives, every statement the local connection runs is recorded with its
// values written in (the text SQLite itself gives). Fails the test when the
// database library does not offer it.
class RegistroConsultas {
public:
    RegistroConsultas();
    ~RegistroConsultas();
    RegistroConsultas(const RegistroConsultas&) = delete;
    RegistroConsultas& operator=(const RegistroConsultas&) = delete;

    const QStringList& Sentencias() const { return sentencias_; }

private:
    static int AlEjecutar(unsigned tipo, void* contexto, void* sentencia, void* texto);
    QStringList sentencias_;
    void* bd_ = nullptr;
};

// How SQLite reads a statement on the local database: the details of EXPLAIN QUERY
// PLAN joined by " | "; "<error ...>" when it cannot be explained.
QString PlanConsulta(const QString& sql);

} // namespace prueba
