#include "core/tickets_pendientes.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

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
        const QString t = QString::fromLatin1(linea).trimmed();
        if (!t.isEmpty())
            claves.insert(t);
    }
    return claves;
}

} // namespace

bool MarcarTicketPendiente(const TicketPendiente& t)
{
    clsConexion& cnn = CnnLocal();
    for (const auto& [origen, codigo] : Atendidos())
        if (!DBAdmin().EjecutarSentencia(cnn, kSqlBorrar, {origen, codigo}, true))
            return false;
    // Should the transaction not commit, those rows stay: the journal still names
    // them, so the next start drops them without a word.
    Atendidos().clear();
    return DBAdmin().EjecutarSentencia(cnn, kSqlMarcar,
                                       {t.cOrigen, t.cOperCode, t.cDocTipo, t.cDocSerie, t.cDocCodigo, t.dOperFech},
                                       true);
}

void TicketAtendido(const QString& cOrigen, qint64 cOperCode)
{
    QFile f(RutaDiario());
    const QByteArray linea = Clave(cOrigen, cOperCode).toLatin1() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size())
        GrabarLog(QStringLiteral("No se pudo anotar el ticket impreso ") + Clave(cOrigen, cOperCode) + QStringLiteral(": ")
                  + f.errorString());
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
        if (!atendidos.contains(Clave(t.cOrigen, t.cOperCode)))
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
        Dialogos().Mensaje(aviso, IconoMensaje::Exclamacion);
        avisos << aviso;
        if (Atencion())
            Atencion()(t);
    }
    if (DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("DELETE FROM TicketPendiente"), true)) {
        QFile::remove(RutaDiario());
        Atendidos().clear();
    }
    return avisos;
}

} // namespace teskpos
