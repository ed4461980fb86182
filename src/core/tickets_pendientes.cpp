#include "core/tickets_pendientes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/marcas_caja.h"
#include "core/sqltexto.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kSqlMarcar = QStringLiteral(
    "INSERT OR REPLACE INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech,"
    " cTrabajo, cClaveTrabajo, cClase, sDatos, bImpresionSinMarca) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlBorrar = QStringLiteral("DELETE FROM TicketPendiente WHERE cOrigen = ? AND cOperCode = ?");
const QString kSqlLeer = QStringLiteral(
    "SELECT cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech, cTrabajo, cClaveTrabajo, cClase, sDatos,"
    " dAtendido, bImpresionSinMarca FROM TicketPendiente");
// The print of a ticket may go without its start mark (the journal of prints
// fails), or its refusal is known (its print did not happen).
const QString kSqlSinMarca = QStringLiteral(
    "UPDATE TicketPendiente SET bImpresionSinMarca = 1 WHERE cOrigen = ? AND cOperCode = ?"
    " AND bImpresionSinMarca IS NULL");
const QString kSqlNoImpresoSinMarca = QStringLiteral(
    "UPDATE TicketPendiente SET bImpresionSinMarca = NULL WHERE cOrigen = ? AND cOperCode = ?");
// A ticket attended whose note could not be written.
const QString kSqlAtendidoSinNota = QStringLiteral(
    "UPDATE TicketPendiente SET dAtendido = ? WHERE cOrigen = ? AND cOperCode = ? AND dAtendido IS NULL");
// What a ticket's note names of its row (ClaveNota).
const QString kSqlClaveNota = QStringLiteral(
    "SELECT cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech FROM TicketPendiente"
    " WHERE cOrigen = ? AND cOperCode = ?");
const QString kSqlSiguiente =
    QStringLiteral("SELECT coalesce(max(cOperCode), 0) + 1 AS codigo FROM TicketPendiente WHERE cOrigen = ?");
const QString kSqlSeguir = QStringLiteral(
    "UPDATE TicketPendiente SET cDocSerie = ?, cDocCodigo = ? WHERE cTrabajo = ? AND cClaveTrabajo = ?");

// Tickets attended in this run whose rows are still to be deleted.
QList<QPair<QString, qint64>>& Atendidos()
{
    static QList<QPair<QString, qint64>> atendidos;
    return atendidos;
}

// What the notes of this run share between the window's thread and the print
// queue's worker: the rows marked (their short key to their note) and those whose
// note is on the disk already, under `cerrojo`, held only to read or change them;
// and one writer of the journal at a time, under `escritura`, held while the note
// is written and synced (a recording never waits for that sync).
struct Notas {
    std::mutex cerrojo;
    QHash<QString, QString> marcados;
    // Tickets kept whole handed to the printer in this run, their outcome not known.
    QSet<QString> enImpresion;
    // Rows marked in this run that wait for a work (their number may change).
    QSet<QString> conTrabajo;
    QSet<QString> anotados;
    // Tickets whose start mark is on the disk, their print not over yet; and those
    // whose print is marked over (IMPRESO) because their note could not be written.
    QSet<QString> empezados;
    QSet<QString> terminados;
    // The cashier was told that the journal cannot be written (once a start, and
    // again only after a note was written since).
    bool bDiarioAvisado = false;
    // Rows whose print may go without its start mark (their row says so).
    QSet<QString> sinMarca;
    // The same for the journal of prints (again only after its marks were written
    // as they should since).
    bool bImpresionesAvisado = false;
    std::mutex escritura;
};
Notas& LasNotas()
{
    static Notas notas;
    return notas;
}

// Beside the database, whose rows it completes.
QString RutaDiario()
{
    QString carpeta = Estado().psRutaApp;
    if (carpeta.isEmpty())
        carpeta = QFileInfo(Estado().psRutaBDLocal).absolutePath();
    return carpeta + QStringLiteral("/TicketsAtendidos.log");
}

QString Clave(const QString& origen, qint64 codigo)
{
    return origen + QLatin1Char(' ') + QString::number(codigo);
}

// A ticket's note names its row whole: a row of the same code recorded later (a
// database restored from a copy numbers again) is another ticket.
QString ClaveNota(const TicketPendiente& t)
{
    return QStringList{t.cOrigen, QString::number(t.cOperCode), t.cDocTipo, t.cDocSerie, QString::number(t.cDocCodigo),
                       t.dOperFech}
        .join(QLatin1Char('\t'));
}

// The day of a stored date text ("YYYY-MM-DD ..." or the day-first "DD/MM/YYYY ...").
QDate DiaDe(const QString& fecha)
{
    const QDate iso = QDate::fromString(fecha.left(10), QStringLiteral("yyyy-MM-dd"));
    return iso.isValid() ? iso : QDate::fromString(fecha.left(10), QStringLiteral("dd/MM/yyyy"));
}

// Too old for its note to be kept (a row of that day is logged, not announced).
bool Vencida(const QString& fecha)
{
    const QDate dia = DiaDe(fecha);
    return dia.isValid() && dia.addDays(kNotaTicketDias) < QDate::currentDate();
}

// The ticket a whole note names (origin, code, kind, series, number and a date
// that reads as one); std::nullopt for a note cut short or a short note.
std::optional<TicketPendiente> TicketDeNota(const QString& nota)
{
    const QStringList c = nota.split(QLatin1Char('\t'));
    if (c.size() != 6)
        return std::nullopt;
    bool bCodigo = false;
    bool bNumero = false;
    TicketPendiente t{c[0], c[1].toLongLong(&bCodigo), c[2], c[3], c[4].toLongLong(&bNumero), c[5]};
    if (!bCodigo || !bNumero || !DiaDe(t.dOperFech).isValid())
        return std::nullopt;
    return t;
}

// Appends a note to the journal, the caller holding the writers' lock: on a line
// of its own even after a line a stop cut short, synced to the disk unless told
// not to. False (logged) when it could not be written.
bool AnadirAlDiario(const QString& ruta, const QString& nota, bool bSincronizar = true)
{
    QFile f(ruta);
    const QByteArray linea = '\n' + nota.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size() || !f.flush()
        || (bSincronizar && ::fsync(f.handle()) != 0)) {
        GrabarLog(QStringLiteral("No se pudo anotar el ticket impreso ") + nota + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

// Appends the note of the ticket `clave` to the journal (any thread), once. False
// when it could not be written (it is tried again by the next caller). A note
// written without its sync (`bSincronizar` false: its ticket's start mark answers
// for it should it not reach the disk) does not count as on the disk: its row is
// not deleted for it.
bool EscribirNota(const QString& ruta, const QString& clave, const QString& nota, bool bSincronizar = true)
{
    Notas& n = LasNotas();
    std::lock_guard escribiendo(n.escritura);
    {
        std::lock_guard lk(n.cerrojo);
        if (n.anotados.contains(clave))
            return true;
    }
    if (!AnadirAlDiario(ruta, nota, bSincronizar))
        return false;
    std::lock_guard lk(n.cerrojo);
    if (bSincronizar)
        n.anotados.insert(clave);
    n.empezados.remove(clave);
    n.bDiarioAvisado = false;
    return true;
}

// The journal of prints begun, "TicketsEnImpresion.log" beside the journal: one
// line a mark, its kind and the ticket's note:
//   EMPIEZA  the ticket's bytes are about to go to the printer (on the disk before
//            they go);
//   IMPRESO  the printer took it and its note could not be written in the journal;
//   FALLO    the printer refused it: its start says nothing any more.
// A ticket's last mark tells. Its one writer keeps the file open, and the file
// holds room (blank lines) after its last mark, written when the file is made and
// renewed once less than half of it is left: a mark overwrites blanks in place,
// so it needs no new room on the disk (a full disk still takes it) and its sync
// writes no size. Another process that wrote marks meanwhile (a test's) is
// followed: the room is looked at before each mark; a file removed or replaced
// meanwhile is opened again.
//
// Room that cannot be renewed (a full disk) leaves the marks going on in what is
// left, and the cashier is told; they count as failing once less than
// kHolguraMinima is left (for the tickets queued meanwhile).
const QByteArray kMarcaEmpieza = QByteArrayLiteral("EMPIEZA");
const QByteArray kMarcaImpreso = QByteArrayLiteral("IMPRESO");
const QByteArray kMarcaFallo = QByteArrayLiteral("FALLO");
constexpr qint64 kReservaMarcas = 64 * 1024;
constexpr qint64 kHolguraMinima = 4 * 1024;

QString RutaImpresiones()
{
    return QFileInfo(RutaDiario()).absolutePath() + QStringLiteral("/TicketsEnImpresion.log");
}

// Why the journal of prints last failed, and the system's words.
struct FalloImpresiones {
    FallaImpresiones falla = FallaImpresiones::Otra;
    QString detalle;
};

FalloImpresiones FalloDeError(int error)
{
    FalloImpresiones f;
    f.detalle = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case EISDIR: f.falla = FallaImpresiones::Carpeta; break;
    case ENOSPC:
    case EDQUOT: f.falla = FallaImpresiones::DiscoLleno; break;
    case EACCES:
    case EPERM:
    case EROFS: f.falla = FallaImpresiones::SinPermiso; break;
    default: f.falla = FallaImpresiones::Otra; break;
    }
    return f;
}

// A line of the journal of prints as read. A mark names its ticket once its note
// holds the ticket's origin and operation code whole (the short note: origin and
// code), and its kind tells, however short a later field of its note was cut. A
// mark cut before that (a stop or a power cut while it was written: the next mark
// goes on a line of its own, so it may lie anywhere) may name each ticket whose
// note begins as it does; a mark cut in its kind, or right after it, holds
// nothing of its ticket and so may have been any ticket's start; a damaged line
// (NUL bytes, or no mark nor the beginning of one) may have named any ticket.
struct LineaImpresiones {
    enum class Forma { Marca, Cortada, Danada };
    Forma forma = Forma::Marca;
    QByteArray marca; // its kind (but a damaged line)
    QString nota;     // its ticket's note as far as it goes
};

// The line `linea` of the journal of prints (not blank).
LineaImpresiones LeerLineaImpresiones(const QByteArray& linea)
{
    using Forma = LineaImpresiones::Forma;
    for (const QByteArray& marca : {kMarcaEmpieza, kMarcaImpreso, kMarcaFallo}) {
        if (!linea.startsWith(marca + '\t'))
            continue;
        const QByteArray nota = linea.mid(marca.size() + 1);
        if (nota.isEmpty())
            return LineaImpresiones{Forma::Cortada, marca, {}};
        if (!EsNotaTicket(nota))
            return LineaImpresiones{Forma::Danada, {}, {}};
        const qsizetype tabs = nota.count('\t');
        const bool bNombra = tabs >= 2 || (tabs == 0 && nota.contains(' '));
        return LineaImpresiones{bNombra ? Forma::Marca : Forma::Cortada, marca, QString::fromUtf8(nota)};
    }
    if (!linea.contains('\0')
        && (kMarcaEmpieza.startsWith(linea) || kMarcaImpreso.startsWith(linea) || kMarcaFallo.startsWith(linea)))
        return LineaImpresiones{Forma::Cortada, {}, {}};
    return LineaImpresiones{Forma::Danada, {}, {}};
}

// The journal of prints as read: its lines in order, the
// file's lines as they are (blank ones aside), and whether a line was damaged.
struct MarcasLeidas {
    QList<LineaImpresiones> lineas;
    QList<QByteArray> crudas;
    bool bDanado = false;
};

// What the marks say of a ticket's print: none began (or its printer refused
// it), it began and its end is not on the disk, the printer took it, or a line
// after its last mark may have been one of its own (cut short or damaged: it may
// have printed).
enum class EstadoImpresion { Ninguna, Empezada, Impresa, Fallida, Incierta };

// What the marks `lineas` say of the ticket `t`: its last mark's word, but that a
// line after it that may have been one of its own leaves it uncertain (a ticket
// the printer took stays printed).
EstadoImpresion EstadoDe(const QList<LineaImpresiones>& lineas, const TicketPendiente& t)
{
    using Forma = LineaImpresiones::Forma;
    const QString nota = ClaveNota(t);
    const QString corta = Clave(t.cOrigen, t.cOperCode);
    EstadoImpresion estado = EstadoImpresion::Ninguna;
    for (const LineaImpresiones& l : lineas) {
        if (l.forma == Forma::Marca) {
            if (l.nota == corta || (l.nota.count(QLatin1Char('\t')) >= 2 && nota.startsWith(l.nota)))
                estado = l.marca == kMarcaEmpieza  ? EstadoImpresion::Empezada
                         : l.marca == kMarcaImpreso ? EstadoImpresion::Impresa
                                                    : EstadoImpresion::Fallida;
        } else if ((l.forma == Forma::Danada || nota.startsWith(l.nota) || corta.startsWith(l.nota))
                   && estado != EstadoImpresion::Impresa) {
            estado = EstadoImpresion::Incierta;
        }
    }
    return estado;
}

class DiarioImpresiones {
public:
    DiarioImpresiones() = default;
    DiarioImpresiones(const DiarioImpresiones&) = delete;
    DiarioImpresiones& operator=(const DiarioImpresiones&) = delete;
    ~DiarioImpresiones() { Cerrar(); }

    // Writes the mark `marca` of the ticket `nota` (any thread), synced to the
    // disk when asked. False (logged) when it could not be written.
    bool Anotar(const QString& ruta, const QByteArray& marca, const QString& nota, bool bSincronizar)
    {
        std::lock_guard lk(m_);
        const QByteArray linea = '\n' + marca + '\t' + nota.toUtf8() + '\n';
        huella_ = qHash(ruta);
        if (!Abrir(ruta) || !Seguir() || !Escribir(linea, pos_)
            || (bSincronizar && ::fdatasync(fd_) != 0 && !Fallar(errno))) {
            GrabarLog(QStringLiteral("No se pudo marcar la impresión del ticket ") + nota + QStringLiteral(" en ")
                      + ruta + QStringLiteral(": ") + ultimo_.detalle);
            Cerrar();
            falla_ = true;
            return false;
        }
        pos_ += linea.size() - 1;
        tam_ = std::max(tam_, pos_ + 1);
        holgura_ = tam_ - pos_;
        falla_ = false;
        return true;
    }

    // The journal looked at as a start does: it opens, and it has room ahead of
    // its marks or room can be made (the disk is not full). Its failure, else
    // std::nullopt.
    std::optional<FalloImpresiones> Comprobar(const QString& ruta)
    {
        std::lock_guard lk(m_);
        huella_ = qHash(ruta);
        sinReserva_ = false;
        if (!Abrir(ruta) || !Seguir()) {
            Cerrar();
            falla_ = true;
            return ultimo_;
        }
        falla_ = false;
        struct statvfs disco {};
        if (::fstatvfs(fd_, &disco) == 0
            && static_cast<qint64>(disco.f_bavail) * static_cast<qint64>(disco.f_frsize) < kReservaMarcas) {
            sinReserva_ = true;
            ultimo_ = FalloDeError(ENOSPC);
        } else if (tam_ - pos_ < kReservaMarcas / 2) {
            Reservar();
        } else {
            sinReserva_ = false;
        }
        holgura_ = tam_ - pos_;
        if (sinReserva_)
            return ultimo_;
        return std::nullopt;
    }

    // Why the marks at `ruta` fail or their room ran short, or std::nullopt while
    // they are written as they should (any thread).
    std::optional<FalloImpresiones> Fallo(const QString& ruta)
    {
        if (huella_ != qHash(ruta) || (!falla_ && !sinReserva_))
            return std::nullopt;
        std::lock_guard lk(m_);
        return ultimo_;
    }

    // Whether a ticket's start mark may not reach the disk: the marks fail, the
    // room left on a full disk is almost gone, or the file at `ruta` could not be
    // opened to write. Waits for no mark (the window's thread asks it at each
    // recording).
    bool Incierto(const QString& ruta) const
    {
        if (huella_ == qHash(ruta) && (falla_ || (sinReserva_ && holgura_ < kHolguraMinima)))
            return true;
        const QByteArray archivo = QFile::encodeName(ruta);
        struct stat datos {};
        if (::stat(archivo.constData(), &datos) != 0)
            return errno != ENOENT
                   || ::access(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), W_OK | X_OK) != 0;
        if (!S_ISREG(datos.st_mode))
            return true;
        if (static_cast<quint64>(datos.st_ino) == inodo_ && static_cast<quint64>(datos.st_dev) == dispositivo_)
            return false; // the file kept open
        return ::access(archivo.constData(), R_OK | W_OK) != 0;
    }

    // The lines, in the order they were written, and whether the file is
    // damaged; none when there is no file. std::nullopt (logged) when it is there
    // but cannot be opened.
    std::optional<MarcasLeidas> Lineas(const QString& ruta)
    {
        std::lock_guard lk(m_);
        return Leer(ruta);
    }

    // Replaces the file's marks with those `marcas` gives for its lines as they
    // are now (a mark written meanwhile included), with its room, unless they are
    // the file's already. Left as it is when it cannot be (a full disk).
    void Reescribir(const QString& ruta, const std::function<QList<QByteArray>(const QList<LineaImpresiones>&)>& marcas)
    {
        std::lock_guard lk(m_);
        const std::optional<MarcasLeidas> lineas = Leer(ruta);
        if (!lineas)
            return;
        const QList<QByteArray> quedan = marcas(lineas->lineas);
        if (quedan == lineas->crudas)
            return;
        QSaveFile f(ruta);
        bool ok = f.open(QIODevice::WriteOnly);
        for (const QByteArray& linea : quedan)
            ok = ok && f.write(linea + '\n') == linea.size() + 1;
        ok = ok && f.write(QByteArray(kReservaMarcas, '\n')) == kReservaMarcas && f.commit();
        if (!ok) {
            GrabarLog(QStringLiteral("No se pudo depurar ") + ruta + QStringLiteral(": ") + f.errorString());
            return;
        }
        if (ruta_ == ruta)
            Cerrar(); // the file replaced: the next mark opens the new one
    }

private:
    // Notes the failure of `error`; false, for the caller's condition.
    bool Fallar(int error)
    {
        ultimo_ = FalloDeError(error);
        return false;
    }

    std::optional<MarcasLeidas> Leer(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.exists())
            return MarcasLeidas();
        if (!f.open(QIODevice::ReadOnly)) {
            GrabarLog(QStringLiteral("No se pudo leer ") + ruta + QStringLiteral(": ") + f.errorString());
            return std::nullopt;
        }
        const QByteArray contenido = f.readAll();
        MarcasLeidas leidas;
        for (const QByteArray& linea : contenido.split('\n')) {
            if (linea.trimmed().isEmpty())
                continue;
            leidas.crudas << linea;
            const LineaImpresiones leida = LeerLineaImpresiones(linea);
            if (leida.forma == LineaImpresiones::Forma::Danada && !leidas.bDanado) {
                leidas.bDanado = true;
                GrabarLog(ruta + QStringLiteral(" está dañado en la línea ") + QString::number(leidas.crudas.size())
                          + QStringLiteral(": los tickets pendientes que esa línea pudo nombrar se ofrecen como tickets"
                                           " que pueden haberse impreso"));
            }
            leidas.lineas << leida;
        }
        return leidas;
    }

    // The file of `ruta` open, its next mark's place found. The file kept open is
    // the one at `ruta` still (not removed or replaced meanwhile).
    bool Abrir(const QString& ruta)
    {
        if (fd_ >= 0 && ruta_ == ruta) {
            struct stat abierto {};
            struct stat actual {};
            if (::fstat(fd_, &abierto) == 0 && ::stat(QFile::encodeName(ruta).constData(), &actual) == 0
                && abierto.st_ino == actual.st_ino && abierto.st_dev == actual.st_dev)
                return true;
        }
        Cerrar();
        fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return Fallar(errno);
        ruta_ = ruta;
        if (!Buscar()) {
            Cerrar();
            return false;
        }
        struct stat abierto {};
        if (::fstat(fd_, &abierto) == 0) {
            inodo_ = static_cast<quint64>(abierto.st_ino);
            dispositivo_ = static_cast<quint64>(abierto.st_dev);
        }
        return true;
    }

    void Cerrar()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        ruta_.clear();
        inodo_ = 0;
        dispositivo_ = 0;
    }

    // The place after the last mark (the file's end when it has no room).
    bool Buscar()
    {
        struct stat datos {};
        if (::fstat(fd_, &datos) != 0)
            return Fallar(errno);
        if (!S_ISREG(datos.st_mode)) {
            ultimo_ = {S_ISDIR(datos.st_mode) ? FallaImpresiones::Carpeta : FallaImpresiones::Otra,
                       QStringLiteral("no es un archivo")};
            return false;
        }
        tam_ = datos.st_size;
        pos_ = 0;
        QByteArray bloque(4096, '\0');
        for (qint64 fin = tam_; fin > 0 && pos_ == 0;) {
            const qint64 inicio = std::max<qint64>(0, fin - bloque.size());
            const ssize_t leidos = ::pread(fd_, bloque.data(), fin - inicio, inicio);
            if (leidos != fin - inicio)
                return Fallar(errno);
            for (qint64 i = leidos - 1; i >= 0; --i)
                if (bloque[i] != '\n') {
                    pos_ = inicio + i + 1;
                    break;
                }
            fin = inicio;
        }
        return true;
    }

    // Another process may have written marks where this one's next goes.
    bool Seguir()
    {
        char c = '\n';
        if (pos_ + 1 < tam_ && ::pread(fd_, &c, 1, pos_ + 1) == 1 && c != '\n')
            return Buscar();
        return true;
    }

    // Writes `bytes` at `en`, after renewing the room when less than half of it
    // would be left (room that cannot be made is not needed yet: the mark may
    // still fit).
    bool Escribir(const QByteArray& bytes, qint64 en)
    {
        if (tam_ - (en + bytes.size() + 1) < kReservaMarcas / 2)
            Reservar();
        return EscribirEn(bytes, en) || Fallar(errno);
    }

    // Room after the file's end, synced; on a full disk what could be written.
    void Reservar()
    {
        const QByteArray reserva(kReservaMarcas, '\n');
        const bool ok = EscribirEn(reserva, tam_) && ::fsync(fd_) == 0;
        const int error = errno;
        struct stat datos {};
        if (::fstat(fd_, &datos) == 0)
            tam_ = datos.st_size;
        sinReserva_ = !ok;
        if (!ok)
            Fallar(error);
    }

    bool EscribirEn(const QByteArray& bytes, qint64 en)
    {
        for (qint64 hecho = 0; hecho < bytes.size();) {
            const ssize_t n = ::pwrite(fd_, bytes.constData() + hecho, bytes.size() - hecho, en + hecho);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            hecho += n;
        }
        return true;
    }

    std::mutex m_;
    QString ruta_;
    int fd_ = -1;
    qint64 pos_ = 0; // the end of the last mark: the next one's line starts there
    qint64 tam_ = 0;
    FalloImpresiones ultimo_;
    // What any thread reads without waiting for a mark.
    std::atomic<bool> falla_{false};      // the last mark (or the start's look) failed
    std::atomic<bool> sinReserva_{false}; // the room could not be renewed
    std::atomic<qint64> holgura_{kReservaMarcas}; // room left after the last mark
    std::atomic<quint64> inodo_{0};       // the file kept open
    std::atomic<quint64> dispositivo_{0};
    std::atomic<size_t> huella_{0};       // the journal the state above is of (its path's hash)
};

DiarioImpresiones& LasImpresiones()
{
    static DiarioImpresiones impresiones;
    return impresiones;
}

// A ticket's print begins: its start mark, synced. When it cannot be written the
// ticket prints all the same (a stop then leaves it as a ticket that did not print).
void MarcarInicio(const QString& ruta, const QString& clave, const QString& nota)
{
    const bool bMarcado = LasImpresiones().Anotar(ruta, kMarcaEmpieza, nota, true);
    const bool bSano = bMarcado && !LasImpresiones().Fallo(ruta);
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    n.terminados.remove(clave);
    if (bMarcado)
        n.empezados.insert(clave);
    else
        n.empezados.remove(clave);
    // Written as it should again: a later failure is news.
    if (bSano)
        n.bImpresionesAvisado = false;
}

// A ticket's print did not happen: its start says nothing any more (no sync: a
// start mark that outlives a power cut only asks to look at the paper).
void MarcarFallo(const QString& ruta, const QString& clave, const QString& nota)
{
    Notas& n = LasNotas();
    {
        std::lock_guard lk(n.cerrojo);
        if (!n.empezados.contains(clave))
            return;
        n.empezados.remove(clave);
    }
    LasImpresiones().Anotar(ruta, kMarcaFallo, nota, false);
}

// A ticket the printer took whose note could not be written: its mark says it
// printed. False when that could not be written either.
bool MarcarImpreso(const QString& ruta, const QString& clave, const QString& nota, bool bSincronizar)
{
    if (!LasImpresiones().Anotar(ruta, kMarcaImpreso, nota, bSincronizar))
        return false;
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    n.empezados.remove(clave);
    n.terminados.insert(clave);
    return true;
}

// The marks of the journal of prints as the start reads them.
struct ImpresionesLeidas {
    // The journal is there and could not be opened: which marks it holds is not
    // known.
    bool bSinAbrir = false;
    QList<LineaImpresiones> lineas;

    EstadoImpresion De(const TicketPendiente& t) const { return EstadoDe(lineas, t); }
};

ImpresionesLeidas LeerImpresiones()
{
    ImpresionesLeidas leidas;
    std::optional<MarcasLeidas> lineas = LasImpresiones().Lineas(RutaImpresiones());
    if (!lineas)
        leidas.bSinAbrir = true;
    else
        leidas.lineas = std::move(lineas->lineas);
    return leidas;
}

// Whether a note can be appended to the journal now: the journal opens to append,
// or, while there is none, its folder takes new files.
bool DiarioEscribible()
{
    const QFileInfo diario(RutaDiario());
    if (!diario.exists())
        return QFileInfo(diario.absolutePath()).isWritable();
    QFile f(diario.absoluteFilePath());
    return f.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Tells the cashier, once, that printed tickets cannot be noted in the journal.
void AvisarDiarioNoEscribible()
{
    Notas& n = LasNotas();
    {
        std::lock_guard lk(n.cerrojo);
        if (n.bDiarioAvisado)
            return;
        n.bDiarioAvisado = true;
    }
    GrabarLog(MensajeDiarioNoEscribible(RutaDiario()));
    Dialogos().Mensaje(MensajeDiarioNoEscribible(RutaDiario()), IconoMensaje::Exclamacion);
}

// Tells the cashier, once, that the journal of prints cannot take the marks.
void AvisarImpresionesNoEscribibles()
{
    const std::optional<FalloImpresiones> fallo = LasImpresiones().Fallo(RutaImpresiones());
    if (!fallo)
        return;
    Notas& n = LasNotas();
    {
        std::lock_guard lk(n.cerrojo);
        if (n.bImpresionesAvisado)
            return;
        n.bImpresionesAvisado = true;
    }
    const QString mensaje = MensajeImpresionesNoEscribibles(RutaImpresiones(), fallo->falla, fallo->detalle);
    GrabarLog(mensaje);
    Dialogos().Mensaje(mensaje, IconoMensaje::Exclamacion);
}

QString Ahora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The notes of the journal. A note cut short after its document's number (a stop
// while it was written) still names its ticket, which printed: its date as far as
// it was written is kept under its document (origin, code, kind, series, number).
struct NotasDiario {
    QSet<QString> notas;
    QMultiHash<QString, QString> fechas;
};

std::optional<NotasDiario> LeerDiario(QString* dano = nullptr);

std::function<bool(const TicketPendiente&)>& Atencion()
{
    static std::function<bool(const TicketPendiente&)> atender;
    return atender;
}

std::map<QString, std::function<bool(const TicketPendiente&)>>& Clases()
{
    static std::map<QString, std::function<bool(const TicketPendiente&)>> clases;
    return clases;
}

// The rows of TicketPendiente (oldest first) that `filtro` keeps.
// The columns of the current row that name its ticket (what ClaveNota joins).
TicketPendiente ClaveDeFila(const clsRecordset& rs)
{
    TicketPendiente t;
    t.cOrigen = NuloACadena(rs[QStringLiteral("cOrigen")]);
    t.cOperCode = rs[QStringLiteral("cOperCode")].toLongLong();
    t.cDocTipo = NuloACadena(rs[QStringLiteral("cDocTipo")]);
    t.cDocSerie = NuloACadena(rs[QStringLiteral("cDocSerie")]);
    t.cDocCodigo = rs[QStringLiteral("cDocCodigo")].toLongLong();
    t.dOperFech = NuloACadena(rs[QStringLiteral("dOperFech")]);
    return t;
}

// std::nullopt when the read failed (its message shown): whether a ticket is owed
// is then not known, and nothing is printed, announced or deleted on it.
std::optional<QList<TicketPendiente>> LeerFilas(const QString& filtro, const QVariantList& valores)
{
    QList<TicketPendiente> lista;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer + filtro + QStringLiteral(" ORDER BY dOperFech, cOperCode"),
                                    valores, rs))
        return std::nullopt;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        TicketPendiente t = ClaveDeFila(rs);
        t.cTrabajo = NuloACadena(rs[QStringLiteral("cTrabajo")]);
        t.cClaveTrabajo = NuloACadena(rs[QStringLiteral("cClaveTrabajo")]);
        t.cClase = NuloACadena(rs[QStringLiteral("cClase")]);
        t.datos = QJsonDocument::fromJson(NuloACadena(rs[QStringLiteral("sDatos")]).toUtf8()).object();
        t.dAtendido = NuloACadena(rs[QStringLiteral("dAtendido")]);
        t.bImpresionSinMarca = rs[QStringLiteral("bImpresionSinMarca")].toInt() == 1;
        lista.append(t);
    }
    return lista;
}

// The document a note names: its fields but the date.
QString DocumentoDeNota(const QString& nota)
{
    return nota.section(QLatin1Char('\t'), 0, 4);
}

// Whether the journal notes the ticket as attended: its note, its short note, or
// its note cut short in its date.
bool Anotado(const NotasDiario& atendidos, const TicketPendiente& t)
{
    const QString nota = ClaveNota(t);
    if (atendidos.notas.contains(nota) || atendidos.notas.contains(Clave(t.cOrigen, t.cOperCode)))
        return true;
    const QString documento = DocumentoDeNota(nota);
    for (auto it = atendidos.fechas.constFind(documento); it != atendidos.fechas.cend() && it.key() == documento; ++it)
        if (t.dOperFech.startsWith(it.value()))
            return true;
    return false;
}

// Those rows but the tickets the journal or their own row say were attended;
// std::nullopt when the rows or the journal could not be read.
std::optional<QList<TicketPendiente>> SinAtender(const std::optional<QList<TicketPendiente>>& filas)
{
    const std::optional<NotasDiario> atendidos = LeerDiario();
    if (!filas || !atendidos)
        return std::nullopt;
    QSet<QString> terminados;
    {
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        terminados = n.terminados;
    }
    QList<TicketPendiente> lista;
    for (const TicketPendiente& t : *filas)
        if (t.dAtendido.isEmpty() && !Anotado(*atendidos, t) && !terminados.contains(Clave(t.cOrigen, t.cOperCode)))
            lista.append(t);
    return lista;
}

// Held back by a work still owed, or that may be (its read failed: the ticket
// waits, it is not printed on a guess).
bool Retenido(const TicketPendiente& t)
{
    if (t.cTrabajo.isEmpty())
        return false;
    const BusquedaTrabajo b = BuscarTrabajoPendiente(t.cTrabajo, t.cClaveTrabajo);
    if (!b.bLeida)
        GrabarLog(QStringLiteral("No se pudo saber si el trabajo ") + t.cTrabajo + QLatin1Char(' ') + t.cClaveTrabajo
                  + QStringLiteral(" sigue pendiente: su ticket espera"));
    return b.PuedeDeberse();
}

QString NombreDocumento(const TicketPendiente& t)
{
    if (t.cOrigen == kOrigenVentaFutura)
        return t.cDocTipo == QLatin1String("01") ? QStringLiteral("FADE") : QStringLiteral("BADE");
    if (t.cOrigen != kOrigenParalela)
        return {};
    static const QHash<QString, QString> nombres{{QStringLiteral("10"), QStringLiteral("O/C")},
                                                 {QStringLiteral("11"), QStringLiteral("N/C")},
                                                 {QStringLiteral("12"), QStringLiteral("PADE")},
                                                 {QStringLiteral("13"), QStringLiteral("PADV")},
                                                 {QStringLiteral("14"), QStringLiteral("LIQPAD")}};
    return nombres.value(t.cDocTipo);
}

// The journal's lines (blank ones left out; a note ends in a tab when its
// ticket's date is empty: only the line's end is cut); none when there is no
// journal yet. std::nullopt when it is there but could not be opened, or is
// damaged (marcas_caja.h; `dano` says where): which tickets printed is then not
// known.
std::optional<QStringList> LineasDiario(QString* dano = nullptr)
{
    std::optional<DiarioLeido> diario = LeerDiarioTickets();
    if (!diario)
        return std::nullopt;
    if (!diario->sDano.isEmpty()) {
        if (dano)
            *dano = diario->sDano;
        return std::nullopt;
    }
    return std::move(diario->lineas);
}

std::optional<NotasDiario> LeerDiario(QString* dano)
{
    const std::optional<QStringList> lineas = LineasDiario(dano);
    if (!lineas)
        return std::nullopt;
    NotasDiario n;
    n.notas = QSet<QString>(lineas->begin(), lineas->end());
    for (const QString& nota : *lineas)
        if (nota.count(QLatin1Char('\t')) == 5)
            n.fechas.insert(DocumentoDeNota(nota), nota.section(QLatin1Char('\t'), 5));
    return n;
}

// The notes of those lines the journal keeps, in order, once each.
QStringList Vigentes(const QStringList& lineas)
{
    QStringList vigentes;
    for (const QString& nota : lineas) {
        const QStringList campos = nota.split(QLatin1Char('\t'));
        // Short notes (origin and code: the old form, or a ticket whose row could
        // not be read when it printed) answer until the next start has used them.
        if (campos.size() == 6 && !Vencida(campos[5]))
            vigentes << nota;
    }
    vigentes.sort();
    vigentes.removeDuplicates();
    return vigentes;
}

std::function<void()>& AlPodar()
{
    static std::function<void()> alPodar;
    return alPodar;
}

// Start-up: the journal keeps the notes that may still be needed. A ticket
// printed again at this start may be noted by the print queue's worker while the
// journal is pruned: the journal is read and replaced under the writers' lock, so
// that note is either read into the new journal or appended to it afterwards,
// never written into the file being replaced. A journal with nothing to drop is
// left as it is.
void PodarDiario()
{
    const std::optional<QStringList> leidas = LineasDiario();
    if (!leidas || Vigentes(*leidas).size() == leidas->size())
        return;
    if (AlPodar())
        AlPodar()();
    Notas& n = LasNotas();
    std::lock_guard escribiendo(n.escritura);
    const std::optional<QStringList> lineas = LineasDiario();
    if (!lineas)
        return;
    QSaveFile f(RutaDiario());
    if (!f.open(QIODevice::WriteOnly)) {
        GrabarLog(QStringLiteral("No se pudo depurar ") + RutaDiario() + QStringLiteral(": ") + f.errorString());
        return;
    }
    for (const QString& nota : Vigentes(*lineas))
        f.write(nota.toUtf8() + '\n');
    if (!f.commit())
        GrabarLog(QStringLiteral("No se pudo depurar ") + RutaDiario() + QStringLiteral(": ") + f.errorString());
}

} // namespace

void EstablecerAlPodarDiario(std::function<void()> alPodar)
{
    AlPodar() = std::move(alPodar);
}

bool MarcarTicketPendiente(const TicketPendiente& t)
{
    clsConexion& cnn = CnnLocal();
    Notas& n = LasNotas();
    // The rows of tickets attended since the last recording: deleted when their
    // note is on the disk, else marked attended on their row.
    for (const auto& [origen, codigo] : Atendidos()) {
        bool bAnotado = false;
        {
            std::lock_guard lk(n.cerrojo);
            bAnotado = n.anotados.contains(Clave(origen, codigo));
        }
        if (!(bAnotado ? DBAdmin().EjecutarSentencia(cnn, kSqlBorrar, {origen, codigo}, true)
                       : DBAdmin().EjecutarSentencia(cnn, kSqlAtendidoSinNota, {Ahora(), origen, codigo}, true)))
            return false;
    }
    // Should the transaction not commit, those rows stay: the journal still names
    // them (or the ticket's print marked its row), so the next start does not
    // announce them. Nothing of this run asks for their notes any more.
    {
        std::lock_guard lk(n.cerrojo);
        for (const auto& [origen, codigo] : Atendidos()) {
            n.marcados.remove(Clave(origen, codigo));
            n.conTrabajo.remove(Clave(origen, codigo));
            n.anotados.remove(Clave(origen, codigo));
            n.empezados.remove(Clave(origen, codigo));
            n.terminados.remove(Clave(origen, codigo));
            n.sinMarca.remove(Clave(origen, codigo));
        }
    }
    Atendidos().clear();
    // While the journal of prints fails, the row says that the ticket's print may
    // go without its start mark.
    const bool bSinMarca = LasImpresiones().Incierto(RutaImpresiones());
    const QVariant nulo(QMetaType::fromType<QString>());
    const auto texto = [&nulo](const QString& v) { return v.isEmpty() ? nulo : QVariant(v); };
    if (!DBAdmin().EjecutarSentencia(
            cnn, kSqlMarcar,
            {t.cOrigen, t.cOperCode, t.cDocTipo, t.cDocSerie, t.cDocCodigo, t.dOperFech, texto(t.cTrabajo),
             texto(t.cClaveTrabajo), texto(t.cClase),
             t.cClase.isEmpty() ? nulo
                                : QVariant(QString::fromUtf8(t.datosJson.isEmpty()
                                                                 ? QJsonDocument(t.datos).toJson(QJsonDocument::Compact)
                                                                 : t.datosJson)),
             bSinMarca ? QVariant(1) : QVariant(QMetaType::fromType<int>())},
            true))
        return false;
    std::lock_guard lk(n.cerrojo);
    const QString clave = Clave(t.cOrigen, t.cOperCode);
    n.marcados.insert(clave, ClaveNota(t));
    if (bSinMarca)
        n.sinMarca.insert(clave);
    else
        n.sinMarca.remove(clave);
    if (t.cTrabajo.isEmpty())
        n.conTrabajo.remove(clave);
    else
        n.conTrabajo.insert(clave);
    n.enImpresion.remove(clave);
    // A new row under a code marked before (a recording that rolled back): its
    // ticket is not noted yet, nor its print begun.
    n.anotados.remove(clave);
    n.empezados.remove(clave);
    n.terminados.remove(clave);
    return true;
}

qint64 SiguienteCodigoTicket(const QString& cOrigen)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlSiguiente, {cOrigen}, rs) || rs.Vacio())
        return 0;
    return rs[QStringLiteral("codigo")].toLongLong();
}

bool SeguirNumeroTicketRetenido(const QString& cTrabajo, const QString& cClaveTrabajo, const QString& sSerie,
                                qint64 nNumero)
{
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlSeguir, {sSerie, nNumero, cTrabajo, cClaveTrabajo}, true))
        return false;
    // The notes of this run name the tickets by their new number.
    const std::optional<QList<TicketPendiente>> seguidos =
        LeerFilas(QStringLiteral(" WHERE cTrabajo = ? AND cClaveTrabajo = ?"), {cTrabajo, cClaveTrabajo});
    if (!seguidos)
        return false;
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    for (const TicketPendiente& t : *seguidos) {
        const QString clave = Clave(t.cOrigen, t.cOperCode);
        if (n.marcados.contains(clave))
            n.marcados.insert(clave, ClaveNota(t));
        n.anotados.remove(clave);
    }
    return true;
}

void TrabajoDelTicketHecho(const QString& cOrigen, qint64 cOperCode)
{
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    n.conTrabajo.remove(Clave(cOrigen, cOperCode));
}

namespace {

// The journal's note of the ticket of (origin, code); empty when the ticket has no
// row. The note of this run names a row marked in it, unless the row waits for a
// work; else its row names it as it stands now (marked in an earlier run, or its
// document numbered again since, perhaps by another process), and the note of
// this run serves once the row is gone.
QString NotaDelTicket(const QString& cOrigen, qint64 cOperCode)
{
    QString nota;
    bool bLeerFila = false;
    {
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        const QString clave = Clave(cOrigen, cOperCode);
        nota = n.marcados.value(clave);
        bLeerFila = nota.isEmpty() || n.conTrabajo.contains(clave);
    }
    if (bLeerFila) {
        // The columns the note names only (the ticket's own data is not needed).
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlClaveNota, {cOrigen, cOperCode}, rs))
            // Its row cannot be read now: the short note (origin and code) answers
            // for it at the next start, so that a ticket that printed is not offered.
            nota = Clave(cOrigen, cOperCode);
        else if (!rs.Vacio())
            nota = ClaveNota(ClaveDeFila(rs));
    }
    return nota;
}

} // namespace

NotasImpresion NotaTicketImpreso(const QString& cOrigen, qint64 cOperCode)
{
    const QString nota = NotaDelTicket(cOrigen, cOperCode);
    if (nota.isEmpty())
        return {};
    const QString clave = Clave(cOrigen, cOperCode);
    // Its start mark may not reach the disk: its row says so first (a row marked
    // by its recording says so already), so that a stop after the printer took it
    // never leaves it offered as not printed.
    if (LasImpresiones().Incierto(RutaImpresiones())) {
        bool bDicho = false;
        {
            Notas& n = LasNotas();
            std::lock_guard lk(n.cerrojo);
            bDicho = n.sinMarca.contains(clave);
        }
        if (!bDicho) {
            if (DBAdmin().EjecutarSentencia(CnnLocal(), kSqlSinMarca, {cOrigen, cOperCode}, false)) {
                Notas& n = LasNotas();
                std::lock_guard lk(n.cerrojo);
                n.sinMarca.insert(clave);
            } else {
                GrabarLog(QStringLiteral("No se pudo anotar que el ticket ") + clave
                          + QStringLiteral(" se imprime sin su marca de inicio: ") + DBAdmin().UltimoError());
            }
        }
    }
    NotasImpresion notas;
    notas.alEnviar = [marcas = RutaImpresiones(), clave, nota] { MarcarInicio(marcas, clave, nota); };
    // A ticket the printer took is never offered as not printed: its note, or when
    // that cannot be written its mark, is on the disk before the outcome goes on to
    // the window's thread.
    notas.alSalir = [ruta = RutaDiario(), marcas = RutaImpresiones(), clave, nota](bool bImpreso) {
        if (!bImpreso)
            MarcarFallo(marcas, clave, nota);
        else if (!EscribirNota(ruta, clave, nota))
            MarcarImpreso(marcas, clave, nota, true);
    };
    return notas;
}

namespace {

// TicketAtendido but the word of the journal of prints.
void AnotarAtendido(const QString& cOrigen, qint64 cOperCode)
{
    const QString clave = Clave(cOrigen, cOperCode);
    const QString nota = NotaDelTicket(cOrigen, cOperCode);
    Atendidos().append({cOrigen, cOperCode});
    Notas& n = LasNotas();
    bool bAnotado = false;
    bool bEmpezado = false;
    bool bTerminado = false;
    {
        std::lock_guard lk(n.cerrojo);
        n.enImpresion.remove(clave);
        bAnotado = n.anotados.contains(clave);
        bEmpezado = n.empezados.contains(clave);
        bTerminado = n.terminados.contains(clave);
    }
    if (nota.isEmpty()) {
        GrabarLog(QStringLiteral("Ticket atendido sin marca: ") + clave);
        return;
    }
    if (bAnotado)
        return;
    // The print queue's worker could not note it, and marked that it printed.
    if (bTerminado) {
        AvisarDiarioNoEscribible();
        return;
    }
    // A ticket printed at once whose start mark is on the disk: its note (or, the
    // journal not written, its end mark) needs no sync of its own, should a power
    // cut keep it from the disk the start mark still says it may have printed. So
    // the cashier's path holds no more disk syncs than before the start mark.
    if (EscribirNota(RutaDiario(), clave, nota, !bEmpezado))
        return;
    if (bEmpezado && MarcarImpreso(RutaImpresiones(), clave, nota, false)) {
        AvisarDiarioNoEscribible();
        return;
    }
    // Nothing beside the file says it was attended: its row says so, at once
    // unless a recording's transaction is open (that recording marks it), so that
    // no start announces it as not printed.
    if (!CnnLocal().EnTransaccion()
        && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAtendidoSinNota, {Ahora(), cOrigen, cOperCode}, false))
        GrabarLog(QStringLiteral("No se pudo marcar como atendido el ticket ") + clave + QStringLiteral(": ")
                  + DBAdmin().UltimoError());
    AvisarDiarioNoEscribible();
}

} // namespace

void TicketAtendido(const QString& cOrigen, qint64 cOperCode)
{
    AnotarAtendido(cOrigen, cOperCode);
    // The marks of its print failed meanwhile: said once.
    AvisarImpresionesNoEscribibles();
}

bool TicketRetenido(const QString& cOrigen, qint64 cOperCode)
{
    const std::optional<QList<TicketPendiente>> filas =
        LeerFilas(QStringLiteral(" WHERE cOrigen = ? AND cOperCode = ?"), {cOrigen, cOperCode});
    if (!filas)
        return true;
    return std::any_of(filas->begin(), filas->end(), [](const TicketPendiente& t) { return Retenido(t); });
}

bool TicketSaldadoPorReimpresion(const QString& cOrigen, qint64 cOperCode)
{
    const std::optional<QList<TicketPendiente>> filas =
        SinAtender(LeerFilas(QStringLiteral(" WHERE cOrigen = ? AND cOperCode = ?"), {cOrigen, cOperCode}));
    return filas && filas->size() == 1 && filas->first().cClase.isEmpty() && filas->first().cTrabajo.isEmpty();
}

void TicketEnImpresion(const QString& cOrigen, qint64 cOperCode)
{
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    n.enImpresion.insert(Clave(cOrigen, cOperCode));
}

void TicketNoImpreso(const QString& cOrigen, qint64 cOperCode)
{
    const QString clave = Clave(cOrigen, cOperCode);
    GrabarLog(QStringLiteral("Ticket no impreso, sigue pendiente: ") + clave);
    Notas& n = LasNotas();
    bool bEmpezado = false;
    {
        std::lock_guard lk(n.cerrojo);
        n.enImpresion.remove(clave);
        bEmpezado = n.empezados.contains(clave);
    }
    // Printed at once and refused: its start mark says nothing any more.
    if (bEmpezado) {
        const QString nota = NotaDelTicket(cOrigen, cOperCode);
        if (!nota.isEmpty())
            MarcarFallo(RutaImpresiones(), clave, nota);
    }
    // Nor does its row's word that its print went without a mark: it did not
    // happen (the cashier was told).
    bool bSinMarca = false;
    {
        std::lock_guard lk(n.cerrojo);
        bSinMarca = n.sinMarca.contains(clave);
    }
    if (bSinMarca && !CnnLocal().EnTransaccion()
        && DBAdmin().EjecutarSentencia(CnnLocal(), kSqlNoImpresoSinMarca, {cOrigen, cOperCode}, false)) {
        std::lock_guard lk(n.cerrojo);
        n.sinMarca.remove(clave);
    }
    AvisarImpresionesNoEscribibles();
}

QList<TicketPendiente> TicketsPendientes()
{
    return SinAtender(LeerFilas({}, {})).value_or(QList<TicketPendiente>());
}

QString AvisoTicketPendiente(const TicketPendiente& t)
{
    const QString nombre = NombreDocumento(t);
    const QString documento = !nombre.isEmpty()                      ? QStringLiteral("del documento ") + nombre + QLatin1Char(' ')
                              : t.cDocTipo == QLatin1String("01") ? QStringLiteral("de la factura ")
                                                                    : QStringLiteral("del documento ");
    const QString numero = QString::number(t.cDocCodigo);
    const QString numeroSeis = numero.size() < 6 ? QString(6 - numero.size(), QLatin1Char('0')) + numero : numero;
    if (t.cOrigen == kOrigenAnulacionVenta || t.cOrigen == kOrigenAnulacionParalela)
        return QStringLiteral("La anulación ")
               + (t.cDocTipo == QLatin1String("01") ? QStringLiteral("de la factura ") : QStringLiteral("del documento "))
               + t.cDocSerie + QLatin1Char('-') + numeroSeis
               + QStringLiteral(" (operación ") + QString::number(t.cOperCode) + QStringLiteral(", ") + t.dOperFech
               + (t.bImpresionEmpezada
                      ? QStringLiteral(") quedó registrada y su constancia TRANSACCION ANULADA se estaba imprimiendo"
                                       " cuando el programa se detuvo: puede haberse impreso. Revise el papel.")
                      : QStringLiteral(") quedó registrada pero su constancia TRANSACCION ANULADA no se imprimió."));
    // A document with no operation of its own is named by its date alone.
    const QString origen = t.cOrigen == kOrigenVentaFutura
                               ? QStringLiteral(" (") + t.dOperFech
                               : QStringLiteral(" (operación ") + QString::number(t.cOperCode) + QStringLiteral(", ") + t.dOperFech;
    return QStringLiteral("El ticket ") + documento + t.cDocSerie + QLatin1Char('-') + numeroSeis + origen
           + (t.bImpresionEmpezada ? QStringLiteral(") quedó registrado y se estaba imprimiendo cuando el programa se"
                                                    " detuvo: puede haberse impreso. Revise el papel antes de"
                                                    " reimprimirlo.")
                                   : QStringLiteral(") quedó registrado pero no se imprimió. Reimprímalo."));
}

void EstablecerAtencionTicketPendiente(std::function<bool(const TicketPendiente&)> atender)
{
    Atencion() = std::move(atender);
}

void RegistrarClaseTicket(const QString& cClase, std::function<bool(const TicketPendiente&)> imprimir)
{
    if (imprimir)
        Clases()[cClase] = std::move(imprimir);
    else
        Clases().erase(cClase);
}

bool ImprimirTicketGuardado(const TicketPendiente& t)
{
    const auto it = Clases().find(t.cClase);
    if (t.cClase.isEmpty() || it == Clases().end()) {
        GrabarLog(QStringLiteral("Ticket sin clase que lo imprima: ") + Clave(t.cOrigen, t.cOperCode) + QLatin1Char(' ')
                  + t.cClase);
        return false;
    }
    {
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        if (n.enImpresion.contains(Clave(t.cOrigen, t.cOperCode)))
            return false;
    }
    return it->second(t);
}

int ImprimirTicketsRetenidos(const QString& cTrabajo, const QString& cClaveTrabajo)
{
    int impresos = 0;
    const std::optional<QList<TicketPendiente>> retenidos =
        SinAtender(LeerFilas(QStringLiteral(" WHERE cTrabajo = ? AND cClaveTrabajo = ?"), {cTrabajo, cClaveTrabajo}));
    if (!retenidos) {
        // Not printed on a guess: no longer held back, the next start offers them.
        GrabarLog(QStringLiteral("No se pudieron leer los tickets retenidos por el trabajo ") + cTrabajo
                  + QLatin1Char(' ') + cClaveTrabajo);
        return 0;
    }
    for (const TicketPendiente& t : *retenidos) {
        GrabarLog(QStringLiteral("Se imprime el ticket retenido por el trabajo ") + cTrabajo + QLatin1Char(' ')
                  + cClaveTrabajo);
        if (ImprimirTicketGuardado(t))
            ++impresos;
    }
    return impresos;
}

QString MensajeDiarioNoEscribible(const QString& ruta)
{
    return QStringLiteral("No se pueden anotar los tickets impresos en ") + QDir::toNativeSeparators(ruta)
           + QStringLiteral(": el archivo no se puede escribir. Los tickets impresos quedan anotados en TeskPos.db y"
                            " no se volverán a ofrecer; corrija el archivo para que se anoten en él.");
}

QString MensajeImpresionesNoEscribibles(const QString& ruta, FallaImpresiones falla, const QString& detalle)
{
    QString causa;
    QString arreglo;
    switch (falla) {
    case FallaImpresiones::Carpeta:
        causa = QStringLiteral("hay una carpeta en su lugar");
        arreglo = QStringLiteral("Quite esa carpeta");
        break;
    case FallaImpresiones::DiscoLleno:
        causa = QStringLiteral("el disco está lleno");
        arreglo = QStringLiteral("Libere espacio en el disco");
        break;
    case FallaImpresiones::SinPermiso:
        causa = QStringLiteral("el usuario de la caja no tiene permiso para escribirlo");
        arreglo = QStringLiteral("Dé al usuario de la caja permiso para escribir el archivo y su carpeta");
        break;
    case FallaImpresiones::Otra:
        causa = detalle;
        arreglo = QStringLiteral("Corrija el archivo");
        break;
    }
    return QStringLiteral("No se pueden marcar los tickets en impresión en ") + QDir::toNativeSeparators(ruta)
           + QStringLiteral(": el archivo no se puede escribir (") + causa + QStringLiteral("). ") + arreglo
           + QStringLiteral(" para que los tickets se marquen en él. Mientras tanto los tickets se imprimen igual, y uno"
                            " que quede sin anotar como impreso por un corte se ofrecerá al iniciar como un ticket que"
                            " puede haberse impreso.");
}

QString RutaDiarioImpresiones()
{
    return RutaImpresiones();
}

std::optional<QStringList> NotasEnImpresion()
{
    const std::optional<MarcasLeidas> leidas = LasImpresiones().Lineas(RutaImpresiones());
    if (!leidas)
        return std::nullopt;
    QStringList notas;
    for (const LineaImpresiones& linea : leidas->lineas)
        if (linea.forma != LineaImpresiones::Forma::Danada)
            notas << linea.nota;
    return notas;
}

QStringList AnunciarTicketsPendientes()
{
    QStringList avisos;
    {
        // A new start tells again what it finds.
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        n.bDiarioAvisado = false;
        n.bImpresionesAvisado = false;
        // The rows of earlier runs say for themselves how their print went.
        n.sinMarca.clear();
    }
    // The rows and the journal, each read once. Should either read fail, which
    // tickets printed is not known: nothing is announced, printed or deleted, and
    // the next start looks again.
    const std::optional<QList<TicketPendiente>> filas = LeerFilas({}, {});
    QString dano;
    const std::optional<NotasDiario> atendidos = LeerDiario(&dano);
    const ImpresionesLeidas impresiones = LeerImpresiones();
    const bool bEscribible = DiarioEscribible();
    // The journal of prints takes marks (and has room for them) this run.
    const bool bMarcasEscribibles = !LasImpresiones().Comprobar(RutaImpresiones());
    if (!filas)
        return avisos; // (its message shown)
    if (!atendidos) {
        Dialogos().Mensaje(dano.isEmpty() ? kMensajeDiarioIlegible : MensajeDiarioTicketsDanado(dano),
                           IconoMensaje::Exclamacion);
        if (!bEscribible)
            AvisarDiarioNoEscribible();
        if (!bMarcasEscribibles)
            AvisarImpresionesNoEscribibles();
        return avisos;
    }
    if (!bEscribible)
        AvisarDiarioNoEscribible();
    if (!bMarcasEscribibles)
        AvisarImpresionesNoEscribibles();
    // A journal of prints that cannot be opened (a folder in its place) says
    // nothing of which prints began: any ticket owed may have printed.
    const bool bMarcasDesconocidas = impresiones.bSinAbrir;
    // The rows that stay: the tickets held back by a work still owed, those
    // attended whose note cannot be written yet, and those still owed.
    QSet<QString> conservar;
    for (TicketPendiente t : *filas) {
        if (Anotado(*atendidos, t))
            continue;
        const EstadoImpresion impresion = impresiones.De(t);
        if (!t.dAtendido.isEmpty() || impresion == EstadoImpresion::Impresa) {
            // Attended while the journal could not be written (its row or its
            // print's mark says so): its note now, then its row goes.
            if (Vencida(t.dOperFech))
                continue;
            bool bAnotado = false;
            if (bEscribible) {
                std::lock_guard escribiendo(LasNotas().escritura);
                bAnotado = AnadirAlDiario(RutaDiario(), ClaveNota(t));
            }
            if (!bAnotado) {
                conservar.insert(Clave(t.cOrigen, t.cOperCode));
                // Its row says it too (the mark is kept all the same).
                if (t.dAtendido.isEmpty()
                    && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAtendidoSinNota, {Ahora(), t.cOrigen, t.cOperCode},
                                                    false))
                    GrabarLog(QStringLiteral("No se pudo marcar como atendido el ticket ")
                              + Clave(t.cOrigen, t.cOperCode) + QStringLiteral(": ") + DBAdmin().UltimoError());
            }
            continue;
        }
        if (Retenido(t)) {
            GrabarLog(QStringLiteral("El ticket del documento ") + t.cDocSerie + QLatin1Char('-')
                      + QString::number(t.cDocCodigo) + QStringLiteral(" espera el trabajo pendiente ") + t.cTrabajo
                      + QLatin1Char(' ') + t.cClaveTrabajo);
            conservar.insert(Clave(t.cOrigen, t.cOperCode));
            continue;
        }
        // Its print began in an earlier run and its end is not on the disk, or a
        // mark cut short or a damaged line after its last mark may have been its
        // own: it may have printed. So may one whose print went without its start
        // mark, and any while the marks cannot be read.
        t.bImpresionEmpezada = impresion == EstadoImpresion::Empezada || impresion == EstadoImpresion::Incierta
                               || t.bImpresionSinMarca || bMarcasDesconocidas;
        const QString aviso = AvisoTicketPendiente(t);
        GrabarLog(aviso);
        if (Vencida(t.dOperFech))
            continue;
        Dialogos().Mensaje(aviso, IconoMensaje::Exclamacion);
        avisos << aviso;
        const bool bSaldado = Atencion() ? Atencion()(t) : t.cClase.isEmpty();
        if (!bSaldado)
            conservar.insert(Clave(t.cOrigen, t.cOperCode));
    }
    QSet<QString> quedan = conservar;
    for (const TicketPendiente& t : *filas) {
        if (conservar.contains(Clave(t.cOrigen, t.cOperCode)))
            continue;
        if (DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {t.cOrigen, t.cOperCode}, true))
            Atendidos().removeAll(QPair<QString, qint64>(t.cOrigen, t.cOperCode));
        else
            quedan.insert(Clave(t.cOrigen, t.cOperCode));
    }
    PodarDiario();
    // While the catch-up of the numbers the desk printed has not finished, the
    // journal of prints keeps every line: its marks may be all that is left of a
    // ticket the printer took (its row not in a file put back from a copy).
    if (NumeracionImpresaPendiente())
        return avisos;
    // Else it keeps one mark for each row that stays (a ticket printed again at
    // this start included: its row stays until its print is noted), the one that
    // says what its marks said: a ticket that may have printed stays so, whatever
    // cut or damaged line said so. So does each ticket the file has no row of
    // (the file was put back from a copy made before it) whose print began and
    // whose note the journal lacks: its mark may be all that tells its number is
    // on paper, and the start's catch-up follows it again should an older copy
    // be put back once more; it goes once its note is written or kNotaTicketDias
    // days after its date. The marks of rows gone, lines cut short and damaged
    // lines go.
    QSet<QString> notasDeFilas;
    for (const TicketPendiente& t : *filas)
        notasDeFilas.insert(ClaveNota(t));
    LasImpresiones().Reescribir(RutaImpresiones(), [&](const QList<LineaImpresiones>& lineas) {
        QList<QByteArray> marcas;
        const auto conservarMarca = [&](const TicketPendiente& t) {
            switch (EstadoDe(lineas, t)) {
            case EstadoImpresion::Empezada:
            case EstadoImpresion::Incierta: marcas << kMarcaEmpieza + '\t' + ClaveNota(t).toUtf8(); break;
            case EstadoImpresion::Impresa: marcas << kMarcaImpreso + '\t' + ClaveNota(t).toUtf8(); break;
            case EstadoImpresion::Ninguna:
            case EstadoImpresion::Fallida: break;
            }
        };
        for (const TicketPendiente& t : *filas)
            if (quedan.contains(Clave(t.cOrigen, t.cOperCode)))
                conservarMarca(t);
        QSet<QString> sinFila;
        for (const LineaImpresiones& l : lineas) {
            if (l.forma != LineaImpresiones::Forma::Marca || notasDeFilas.contains(l.nota) || sinFila.contains(l.nota))
                continue;
            const std::optional<TicketPendiente> t = TicketDeNota(l.nota);
            if (!t || Anotado(*atendidos, *t) || Vencida(t->dOperFech))
                continue;
            sinFila.insert(l.nota);
            conservarMarca(*t);
        }
        return marcas;
    });
    return avisos;
}

QString RutaDiarioTickets()
{
    return RutaDiario();
}

} // namespace teskpos
