#include "core/bloqueo_instancia.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teskpos {

namespace {

// A file the lock was taken on can be removed by the copy that held it before
// (it removes its file on leaving) between our open and our lock: a few turns
// are more than any such handover needs.
constexpr int kVueltas = 8;

bool EsElMismoArchivo(int descriptor, const QByteArray& ruta)
{
    struct stat abierto {};
    struct stat enCarpeta {};
    return ::fstat(descriptor, &abierto) == 0 && ::stat(ruta.constData(), &enCarpeta) == 0
        && abierto.st_dev == enCarpeta.st_dev && abierto.st_ino == enCarpeta.st_ino;
}

void EscribirDatos(int descriptor)
{
    const QByteArray datos = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                           + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
                           + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(descriptor, 0) != 0)
        return;
    const char* p = datos.constData();
    qsizetype resta = datos.size();
    while (resta > 0) {
        const ssize_t n = ::pwrite(descriptor, p, static_cast<size_t>(resta), datos.size() - resta);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // only for whoever looks: the lock does not depend on it
        p += n;
        resta -= n;
    }
}

} // namespace

std::unique_ptr<BloqueoInstancia> BloqueoInstancia::Tomar(const QString& rutaArchivo)
{
    const QByteArray ruta = QFile::encodeName(rutaArchivo);
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return nullptr;
        int r;
        do
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            // EWOULDBLOCK: a running copy holds it.
            ::close(fd);
            return nullptr;
        }
        if (!EsElMismoArchivo(fd, ruta)) {
            ::close(fd);
            continue;
        }
        EscribirDatos(fd);
        return std::unique_ptr<BloqueoInstancia>(new BloqueoInstancia(rutaArchivo, fd));
    }
    return nullptr;
}

BloqueoInstancia::BloqueoInstancia(QString ruta, int descriptor)
    : ruta_(std::move(ruta))
    , descriptor_(descriptor)
{
}

BloqueoInstancia::~BloqueoInstancia()
{
    // Removed while still held: a copy that opened it meanwhile finds, once it has
    // the lock, that the file is no longer the folder's and starts over.
    const QByteArray ruta = QFile::encodeName(ruta_);
    if (EsElMismoArchivo(descriptor_, ruta))
        ::unlink(ruta.constData());
    ::close(descriptor_);
}

} // namespace teskpos
