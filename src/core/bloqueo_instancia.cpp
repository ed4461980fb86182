#include "core/bloqueo_instancia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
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

// A lock file that cannot be opened for writing (another user's file, left by a
// copy of theirs that was killed; a read-only disk) locks all the same when it can
// be read: the kernel's lock does not need the right to write. Only a regular file
// (never waited on, as a FIFO would make an open wait).
int AbrirParaLeer(const QByteArray& ruta)
{
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat datos {};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Why the lock file could not be opened or locked, in the cashier's words.
QString MotivoError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para abrirlo ni para crearlo en su carpeta");
    case EROFS:
        return QStringLiteral("su carpeta está en un disco de solo lectura");
    case EISDIR:
        return QStringLiteral("en su lugar hay una carpeta");
    case ENOTDIR:
        return QStringLiteral("una parte de su ruta no es una carpeta");
    case ENOENT:
        return QStringLiteral("su carpeta no existe");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("el disco donde está no permite bloquearlo");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

std::unique_ptr<BloqueoInstancia> BloqueoInstancia::Tomar(const QString& rutaArchivo, QString* motivo)
{
    if (motivo)
        motivo->clear();
    const auto fallo = [&](const char* accion, int error) -> std::unique_ptr<BloqueoInstancia> {
        if (motivo)
            *motivo = QStringLiteral("No se pudo %1 el archivo de bloqueo %2: %3")
                          .arg(QLatin1String(accion), QDir::toNativeSeparators(rutaArchivo), MotivoError(error));
        return nullptr;
    };
    const QByteArray ruta = QFile::encodeName(rutaArchivo);
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            fd = error == EACCES || error == EPERM || error == EROFS ? AbrirParaLeer(ruta) : -1;
            if (fd < 0)
                return fallo("abrir", error);
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int error = errno;
            ::close(fd);
            // EWOULDBLOCK: a running copy holds it.
            if (error == EWOULDBLOCK)
                return nullptr;
            return fallo("bloquear", error);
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
