#include "core/tickets_pendientes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "core/clsDBAdmin.h"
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
    " cTrabajo, cClaveTrabajo, cClase, sDatos) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlBorrar = QStringLiteral("DELETE FROM TicketPendiente WHERE cOrigen = ? AND cOperCode = ?");
const QString kSqlLeer = QStringLiteral(
    "SELECT cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech, cTrabajo, cClaveTrabajo, cClase, sDatos,"
    " dAtendido FROM TicketPendiente");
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
    // The cashier was told that the journal cannot be written (once a start, and
    // again only after a note was written since).
    bool bDiarioAvisado = false;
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

// Appends a note to the journal, the caller holding the writers' lock: on a line
// of its own even after a line a stop cut short, synced to the disk. False (logged)
// when it could not be written.
bool AnadirAlDiario(const QString& ruta, const QString& nota)
{
    QFile f(ruta);
    const QByteArray linea = '\n' + nota.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        GrabarLog(QStringLiteral("No se pudo anotar el ticket impreso ") + nota + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

// Appends the note of the ticket `clave` to the journal (any thread), once. False
// when it could not be written (it is tried again by the next caller).
bool EscribirNota(const QString& ruta, const QString& clave, const QString& nota)
{
    Notas& n = LasNotas();
    std::lock_guard escribiendo(n.escritura);
    {
        std::lock_guard lk(n.cerrojo);
        if (n.anotados.contains(clave))
            return true;
    }
    if (!AnadirAlDiario(ruta, nota))
        return false;
    std::lock_guard lk(n.cerrojo);
    n.anotados.insert(clave);
    n.bDiarioAvisado = false;
    return true;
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
    QList<TicketPendiente> lista;
    for (const TicketPendiente& t : *filas)
        if (t.dAtendido.isEmpty() && !Anotado(*atendidos, t))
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
        }
    }
    Atendidos().clear();
    const QVariant nulo(QMetaType::fromType<QString>());
    const auto texto = [&nulo](const QString& v) { return v.isEmpty() ? nulo : QVariant(v); };
    if (!DBAdmin().EjecutarSentencia(
            cnn, kSqlMarcar,
            {t.cOrigen, t.cOperCode, t.cDocTipo, t.cDocSerie, t.cDocCodigo, t.dOperFech, texto(t.cTrabajo),
             texto(t.cClaveTrabajo), texto(t.cClase),
             t.cClase.isEmpty() ? nulo
                                : QVariant(QString::fromUtf8(t.datosJson.isEmpty()
                                                                 ? QJsonDocument(t.datos).toJson(QJsonDocument::Compact)
                                                                 : t.datosJson))},
            true))
        return false;
    std::lock_guard lk(n.cerrojo);
    const QString clave = Clave(t.cOrigen, t.cOperCode);
    n.marcados.insert(clave, ClaveNota(t));
    if (t.cTrabajo.isEmpty())
        n.conTrabajo.remove(clave);
    else
        n.conTrabajo.insert(clave);
    n.enImpresion.remove(clave);
    // A new row under a code marked before (a recording that rolled back): its
    // ticket is not noted yet.
    n.anotados.remove(clave);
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

// On a thread other than the window's (the print queue's worker), whose note of a
// printed ticket could not be written: the ticket's row in the desk's file at
// `rutaBD` says it was attended, through a connection of that thread's own (the
// window's connection belongs to the window's thread), committed and synced to the
// disk before the caller goes on. A recording's transaction that holds the file is
// waited for (it commits in milliseconds); the recordings hand a ticket to the
// queue only after the commit that wrote its row, so the row is there. A mark
// that fails is logged: the window's thread marks the row when it hears of the
// print.
void MarcarAtendidoDesdeOtroHilo(const QString& rutaBD, const QString& cOrigen, qint64 cOperCode)
{
    static std::atomic<int> conexiones{0};
    const QString nombre = QStringLiteral("marca-ticket-") + QString::number(++conexiones);
    QString error;
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        bd.setDatabaseName(rutaBD);
        bd.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // SQLite would make a missing file: a desk without its file has no row to mark.
        if (!QFileInfo(rutaBD).isFile()) {
            error = QStringLiteral("no se encuentra ") + rutaBD;
        } else if (!bd.open()) {
            error = bd.lastError().text();
        } else {
            QSqlQuery q(bd);
            if (!q.exec(QStringLiteral("PRAGMA synchronous = FULL")) || !q.prepare(kSqlAtendidoSinNota)) {
                error = q.lastError().text();
            } else {
                q.addBindValue(Ahora());
                q.addBindValue(cOrigen);
                q.addBindValue(cOperCode);
                if (!q.exec())
                    error = q.lastError().text();
            }
            q.finish();
            bd.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    if (!error.isEmpty())
        GrabarLog(QStringLiteral("No se pudo marcar como atendido el ticket ") + Clave(cOrigen, cOperCode)
                  + QStringLiteral(": ") + error);
}

} // namespace

std::function<void()> NotaTicketImpreso(const QString& cOrigen, qint64 cOperCode)
{
    const QString nota = NotaDelTicket(cOrigen, cOperCode);
    if (nota.isEmpty())
        return {};
    // A ticket the printer took is never offered again: when its note cannot be
    // written, its row is marked before the outcome goes on to the window's thread.
    return [ruta = RutaDiario(), rutaBD = CnnLocal().Bd().databaseName(), cOrigen, cOperCode, nota] {
        if (!EscribirNota(ruta, Clave(cOrigen, cOperCode), nota))
            MarcarAtendidoDesdeOtroHilo(rutaBD, cOrigen, cOperCode);
    };
}

void TicketAtendido(const QString& cOrigen, qint64 cOperCode)
{
    const QString clave = Clave(cOrigen, cOperCode);
    const QString nota = NotaDelTicket(cOrigen, cOperCode);
    if (!nota.isEmpty())
        EscribirNota(RutaDiario(), clave, nota);
    else
        GrabarLog(QStringLiteral("Ticket atendido sin marca: ") + clave);
    Atendidos().append({cOrigen, cOperCode});
    Notas& n = LasNotas();
    bool bAnotado = false;
    {
        std::lock_guard lk(n.cerrojo);
        n.enImpresion.remove(clave);
        bAnotado = n.anotados.contains(clave);
    }
    if (nota.isEmpty() || bAnotado)
        return;
    // Its note is not on the disk: its row says it was attended, at once unless a
    // recording's transaction is open (that recording marks it), so that no start
    // announces it as not printed.
    if (!CnnLocal().EnTransaccion()
        && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAtendidoSinNota, {Ahora(), cOrigen, cOperCode}, false))
        GrabarLog(QStringLiteral("No se pudo marcar como atendido el ticket ") + clave + QStringLiteral(": ")
                  + DBAdmin().UltimoError());
    AvisarDiarioNoEscribible();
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
    GrabarLog(QStringLiteral("Ticket no impreso, sigue pendiente: ") + Clave(cOrigen, cOperCode));
    Notas& n = LasNotas();
    std::lock_guard lk(n.cerrojo);
    n.enImpresion.remove(Clave(cOrigen, cOperCode));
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
               + QStringLiteral(") quedó registrada pero su constancia TRANSACCION ANULADA no se imprimió.");
    // A document with no operation of its own is named by its date alone.
    const QString origen = t.cOrigen == kOrigenVentaFutura
                               ? QStringLiteral(" (") + t.dOperFech
                               : QStringLiteral(" (operación ") + QString::number(t.cOperCode) + QStringLiteral(", ") + t.dOperFech;
    return QStringLiteral("El ticket ") + documento + t.cDocSerie + QLatin1Char('-') + numeroSeis + origen
           + QStringLiteral(") quedó registrado pero no se imprimió. Reimprímalo.");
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

QStringList AnunciarTicketsPendientes()
{
    QStringList avisos;
    {
        // A new start tells again what it finds.
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        n.bDiarioAvisado = false;
    }
    // The rows and the journal, each read once. Should either read fail, which
    // tickets printed is not known: nothing is announced, printed or deleted, and
    // the next start looks again.
    const std::optional<QList<TicketPendiente>> filas = LeerFilas({}, {});
    QString dano;
    const std::optional<NotasDiario> atendidos = LeerDiario(&dano);
    const bool bEscribible = DiarioEscribible();
    if (!filas)
        return avisos; // (its message shown)
    if (!atendidos) {
        Dialogos().Mensaje(dano.isEmpty() ? kMensajeDiarioIlegible : MensajeDiarioTicketsDanado(dano),
                           IconoMensaje::Exclamacion);
        if (!bEscribible)
            AvisarDiarioNoEscribible();
        return avisos;
    }
    if (!bEscribible)
        AvisarDiarioNoEscribible();
    // The rows that stay: the tickets held back by a work still owed, those
    // attended whose note cannot be written yet, and those still owed.
    QSet<QString> conservar;
    for (const TicketPendiente& t : *filas) {
        if (Anotado(*atendidos, t))
            continue;
        if (!t.dAtendido.isEmpty()) {
            // Attended while the journal could not be written: its note now, then
            // its row goes.
            if (Vencida(t.dOperFech))
                continue;
            bool bAnotado = false;
            if (bEscribible) {
                std::lock_guard escribiendo(LasNotas().escritura);
                bAnotado = AnadirAlDiario(RutaDiario(), ClaveNota(t));
            }
            if (!bAnotado)
                conservar.insert(Clave(t.cOrigen, t.cOperCode));
            continue;
        }
        if (Retenido(t)) {
            GrabarLog(QStringLiteral("El ticket del documento ") + t.cDocSerie + QLatin1Char('-')
                      + QString::number(t.cDocCodigo) + QStringLiteral(" espera el trabajo pendiente ") + t.cTrabajo
                      + QLatin1Char(' ') + t.cClaveTrabajo);
            conservar.insert(Clave(t.cOrigen, t.cOperCode));
            continue;
        }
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
    for (const TicketPendiente& t : *filas) {
        if (conservar.contains(Clave(t.cOrigen, t.cOperCode)))
            continue;
        if (DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {t.cOrigen, t.cOperCode}, true))
            Atendidos().removeAll(QPair<QString, qint64>(t.cOrigen, t.cOperCode));
    }
    PodarDiario();
    return avisos;
}

QString RutaDiarioTickets()
{
    return RutaDiario();
}

} // namespace teskpos
