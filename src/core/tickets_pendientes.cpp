#include "core/tickets_pendientes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <mutex>
#include <unistd.h>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kSqlMarcar = QStringLiteral(
    "INSERT OR REPLACE INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech)"
    " VALUES (?, ?, ?, ?, ?, ?)");
const QString kSqlBorrar = QStringLiteral("DELETE FROM TicketPendiente WHERE cOrigen = ? AND cOperCode = ?");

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
    QSet<QString> anotados;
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

// Appends the note of the ticket `clave` to the journal (any thread), once: on a
// line of its own even after a line a stop cut short, synced to the disk. False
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
    QFile f(ruta);
    const QByteArray linea = '\n' + nota.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        GrabarLog(QStringLiteral("No se pudo anotar el ticket impreso ") + nota + QStringLiteral(": ") + f.errorString());
        return false;
    }
    std::lock_guard lk(n.cerrojo);
    n.anotados.insert(clave);
    return true;
}

std::function<void(const TicketPendiente&)>& Atencion()
{
    static std::function<void(const TicketPendiente&)> atender;
    return atender;
}

QSet<QString> LeerDiario()
{
    QSet<QString> claves;
    QFile f(RutaDiario());
    if (!f.open(QIODevice::ReadOnly))
        return claves;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QString t = QString::fromUtf8(linea).trimmed();
        if (!t.isEmpty())
            claves.insert(t);
    }
    return claves;
}

// Start-up: the journal keeps the notes that may still be needed.
void PodarDiario()
{
    QStringList vigentes;
    for (const QString& nota : LeerDiario()) {
        const QStringList campos = nota.split(QLatin1Char('\t'));
        // Notes of the old short form answered for one run's rows only.
        if (campos.size() == 6 && !Vencida(campos[5]))
            vigentes << nota;
    }
    vigentes.sort();
    QSaveFile f(RutaDiario());
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString& nota : vigentes)
        f.write(nota.toUtf8() + '\n');
    if (!f.commit())
        GrabarLog(QStringLiteral("No se pudo depurar ") + RutaDiario() + QStringLiteral(": ") + f.errorString());
}

} // namespace

bool MarcarTicketPendiente(const TicketPendiente& t)
{
    clsConexion& cnn = CnnLocal();
    for (const auto& [origen, codigo] : Atendidos())
        if (!DBAdmin().EjecutarSentencia(cnn, kSqlBorrar, {origen, codigo}, true))
            return false;
    // Should the transaction not commit, those rows stay: the journal still names
    // them, so the next start drops them without a word. Nothing of this run
    // asks for their notes any more.
    Notas& n = LasNotas();
    {
        std::lock_guard lk(n.cerrojo);
        for (const auto& [origen, codigo] : Atendidos()) {
            n.marcados.remove(Clave(origen, codigo));
            n.anotados.remove(Clave(origen, codigo));
        }
    }
    Atendidos().clear();
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlMarcar,
                                     {t.cOrigen, t.cOperCode, t.cDocTipo, t.cDocSerie, t.cDocCodigo, t.dOperFech}, true))
        return false;
    std::lock_guard lk(n.cerrojo);
    const QString clave = Clave(t.cOrigen, t.cOperCode);
    n.marcados.insert(clave, ClaveNota(t));
    // A new row under a code marked before (a recording that rolled back): its
    // ticket is not noted yet.
    n.anotados.remove(clave);
    return true;
}

std::function<void()> NotaTicketImpreso(const QString& cOrigen, qint64 cOperCode)
{
    QString nota;
    {
        Notas& n = LasNotas();
        std::lock_guard lk(n.cerrojo);
        nota = n.marcados.value(Clave(cOrigen, cOperCode));
    }
    if (nota.isEmpty())
        return {};
    return [ruta = RutaDiario(), clave = Clave(cOrigen, cOperCode), nota] { EscribirNota(ruta, clave, nota); };
}

void TicketAtendido(const QString& cOrigen, qint64 cOperCode)
{
    if (const std::function<void()> nota = NotaTicketImpreso(cOrigen, cOperCode))
        nota();
    else
        GrabarLog(QStringLiteral("Ticket atendido sin marca: ") + Clave(cOrigen, cOperCode));
    Atendidos().append({cOrigen, cOperCode});
}

QList<TicketPendiente> TicketsPendientes()
{
    QList<TicketPendiente> lista;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech"
                                                   " FROM TicketPendiente ORDER BY dOperFech, cOperCode"),
                                    rs))
        return lista;
    const QSet<QString> atendidos = LeerDiario();
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        TicketPendiente t;
        t.cOrigen = NuloACadena(rs[QStringLiteral("cOrigen")]);
        t.cOperCode = rs[QStringLiteral("cOperCode")].toLongLong();
        t.cDocTipo = NuloACadena(rs[QStringLiteral("cDocTipo")]);
        t.cDocSerie = NuloACadena(rs[QStringLiteral("cDocSerie")]);
        t.cDocCodigo = rs[QStringLiteral("cDocCodigo")].toLongLong();
        t.dOperFech = NuloACadena(rs[QStringLiteral("dOperFech")]);
        if (!atendidos.contains(ClaveNota(t)) && !atendidos.contains(Clave(t.cOrigen, t.cOperCode)))
            lista.append(t);
    }
    return lista;
}
QString AvisoTicketPendiente(const TicketPendiente& t)
{
    const QString documento = t.cDocTipo == QLatin1String("01") ? QStringLiteral("la factura ") : QStringLiteral("el documento ");
    const QString numero = QString::number(t.cDocCodigo);
    const QString numeroSeis = numero.size() < 6 ? QString(6 - numero.size(), QLatin1Char('0')) + numero : numero;
    if (t.cOrigen == kOrigenAnulacionVenta || t.cOrigen == kOrigenAnulacionParalela)
        return QStringLiteral("La anulación ")
               + (t.cDocTipo == QLatin1String("01") ? QStringLiteral("de la factura ") : QStringLiteral("del documento "))
               + t.cDocSerie + QLatin1Char('-') + numeroSeis
               + QStringLiteral(" (operación ") + QString::number(t.cOperCode) + QStringLiteral(", ") + t.dOperFech
               + QStringLiteral(") quedó registrada pero su constancia TRANSACCION ANULADA no se imprimió.");
    return QStringLiteral("El ticket de ") + documento + t.cDocSerie + QLatin1Char('-') + numeroSeis
           + QStringLiteral(" (operación ") + QString::number(t.cOperCode) + QStringLiteral(", ") + t.dOperFech
           + QStringLiteral(") quedó registrado pero no se imprimió. Reimprímalo.");
}

void EstablecerAtencionTicketPendiente(std::function<void(const TicketPendiente&)> atender)
{
    Atencion() = std::move(atender);
}

QStringList AnunciarTicketsPendientes()
{
    QStringList avisos;
    const QList<TicketPendiente> pendientes = TicketsPendientes();
    for (const TicketPendiente& t : pendientes) {
        const QString aviso = AvisoTicketPendiente(t);
        GrabarLog(aviso);
        if (Vencida(t.dOperFech))
            continue;
        Dialogos().Mensaje(aviso, IconoMensaje::Exclamacion);
        avisos << aviso;
        if (Atencion())
            Atencion()(t);
    }
    if (DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DELETE FROM TicketPendiente"), true))
        Atendidos().clear();
    PodarDiario();
    return avisos;
}

} // namespace teskpos
