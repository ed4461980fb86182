#pragma once
// The nightly copy of a desk's database and the copy put back in place of the
// current file, as a backup tool takes it while the program runs and a technician
// restores it with the program stopped.
#include <QFile>
#include <QString>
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

} // namespace prueba
