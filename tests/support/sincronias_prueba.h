#pragma once
// Counts the disk syncs of the SQLite files this process opens from now on, by
// the thread that makes them: a file system of SQLite's own that is the default
// one's, except that each sync of a file is counted before it is done. Installed once per process (the files
// opened before it are not counted: open the local database again after it).
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace prueba {

class ContadorSincronias {
public:
    // Installs the counter as the default file system (once).
    static void Instalar()
    {
        static std::once_flag una;
        std::call_once(una, [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs = *real;
            Real() = real;
            vfs.zName = "teskpos_cuenta_sincronias";
            vfs.pNext = nullptr;
            vfs.xOpen = &Abrir;
            sqlite3_vfs_register(&vfs, 1);
        });
    }
    // Syncs of every file made by the calling thread so far.
    static int Sincronias() { return Cuenta(); }

private:
    static sqlite3_vfs*& Real()
    {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static int& Cuenta()
    {
        thread_local int cuenta = 0;
        return cuenta;
    }
    // Each kind of file of the real file system, with its sync counted.
    static const sqlite3_io_methods* Contados(const sqlite3_io_methods* reales)
    {
        static std::mutex m;
        static std::map<const sqlite3_io_methods*, sqlite3_io_methods> copias;
        static std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> originales;
        std::lock_guard<std::mutex> candado(m);
        auto [it, nuevo] = copias.try_emplace(reales, *reales);
        if (nuevo) {
            it->second.xSync = &Sincronizar;
            originales[&it->second] = reales;
        }
        Originales() = &originales;
        return &it->second;
    }
    static std::map<const sqlite3_io_methods*, const sqlite3_io_methods*>*& Originales()
    {
        static std::map<const sqlite3_io_methods*, const sqlite3_io_methods*>* o = nullptr;
        return o;
    }
    static int Sincronizar(sqlite3_file* f, int flags)
    {
        ++Cuenta();
        return Originales()->at(f->pMethods)->xSync(f, flags);
    }
    static int Abrir(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
    {
        const int r = Real()->xOpen(Real(), nombre, f, flags, salida);
        if (r == SQLITE_OK && f->pMethods)
            f->pMethods = Contados(f->pMethods);
        return r;
    }
};

} // namespace prueba
