/*
 * From construction to destruction, an instance has SQLite call its static callback as a
 * transaction commits, raising its count.
 */
#pragma once
// Counts the commits of the program's local connection (SQLite's own hook).
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include "core/estado.h"

namespace prueba {

class ContadorCommitsLocal {
public:
    ContadorCommitsLocal()
    {
        const QVariant manejador = teskpos::CnnLocal().Bd().driver()->handle();
        bd_ = *static_cast<sqlite3* const*>(manejador.data());
        // A connection keeps one commit hook, so a second live counter would silence this one.
        sqlite3_commit_hook(bd_, &ContadorCommitsLocal::Contar, this);
    }
    ~ContadorCommitsLocal() { sqlite3_commit_hook(bd_, nullptr, nullptr); }
    ContadorCommitsLocal(const ContadorCommitsLocal&) = delete;
    ContadorCommitsLocal& operator=(const ContadorCommitsLocal&) = delete;
    int Commits() const { return commits_; }

private:
    static int Contar(void* yo)
    {
        ++static_cast<ContadorCommitsLocal*>(yo)->commits_;
        // Zero lets the commit proceed; nonzero would turn it into a rollback.
        return 0;
    }
    sqlite3* bd_ = nullptr;
    int commits_ = 0;
};

} // namespace prueba
