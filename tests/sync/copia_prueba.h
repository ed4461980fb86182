#pragma once
// The nightly copy of a desk's database and the copy put back in place of the
// current file, as a backup tool takes it while the program runs and a technician
// restores it with the program stopped.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "support/carpeta_prueba.h"

namespace prueba {

// A consistent copy of the desk's file (VACUUM INTO); its path.
inline QString CopiarBase(const CarpetaPrograma& carpeta)
{
    const QString copia = carpeta.Archivo(QStringLiteral("copia.db"));
    QFile::remove(copia);
    carpeta.Ejecutar(QStringLiteral("VACUUM INTO '%1'").arg(copia));
    return copia;
}

// The copy put back in place of the file (its journal files gone), and opened.
inline void RestaurarBase(const CarpetaPrograma& carpeta, const QString& copia)
{
    teskpos::DBAdmin().CerrarBD(teskpos::CnnLocal());
    for (const char* resto : {"", "-wal", "-shm"})
        QFile::remove(carpeta.RutaBD() + QLatin1String(resto));
    ASSERT_TRUE(QFile::copy(copia, carpeta.RutaBD()));
    ASSERT_TRUE(teskpos::DBAdmin().AbrirBD(teskpos::CnnLocal(), teskpos::CadenaConexionLocal(carpeta.RutaBD()), true));
}

// The journals that lie beside the desk's file.
inline QStringList DiariosCarpeta()
{
    return {QStringLiteral("TicketsAtendidos.log"), QStringLiteral("TicketsEnImpresion.log"), QStringLiteral("CierresCaja.log")};
}

// The copy of a park that backs up the whole program folder: the file (as
// CopiarBase) and the journals beside it as they stand then. The file's copy.
inline QString CopiarCarpeta(const CarpetaPrograma& carpeta)
{
    const QString copia = CopiarBase(carpeta);
    QDir diarios(carpeta.Archivo(QStringLiteral("copia_diarios")));
    diarios.removeRecursively();
    EXPECT_TRUE(diarios.mkpath(QStringLiteral(".")));
    for (const QString& diario : DiariosCarpeta())
        if (QFile::exists(carpeta.Archivo(diario)))
            EXPECT_TRUE(QFile::copy(carpeta.Archivo(diario), diarios.filePath(diario))) << diario.toStdString();
    return copia;
}

// That copy put back whole: the file, and the journals as they were then (one the
// folder did not have then is gone).
inline void RestaurarCarpeta(const CarpetaPrograma& carpeta, const QString& copia)
{
    RestaurarBase(carpeta, copia);
    const QDir diarios(carpeta.Archivo(QStringLiteral("copia_diarios")));
    for (const QString& diario : DiariosCarpeta()) {
        QFile::remove(carpeta.Archivo(diario));
        if (diarios.exists(diario))
            ASSERT_TRUE(QFile::copy(diarios.filePath(diario), carpeta.Archivo(diario))) << diario.toStdString();
    }
}

} // namespace prueba
