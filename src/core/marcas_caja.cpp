#include "core/marcas_caja.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <unistd.h>

#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kArchivoCierres = QStringLiteral("CierresCaja.log");

// The non-blank lines of a journal; none when there is no journal yet.
// std::nullopt when it is there but could not be read (said in the daily log).
std::optional<QList<QByteArray>> Lineas(const QString& ruta, QString* motivo = nullptr)
{
    QFile f(ruta);
    if (!f.exists())
        return QList<QByteArray>();
    if (!f.open(QIODevice::ReadOnly)) {
        GrabarLog(QStringLiteral("No se pudo leer ") + ruta + QStringLiteral(": ") + f.errorString());
        if (motivo)
            *motivo = f.errorString();
        return std::nullopt;
    }
    QList<QByteArray> lineas;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QByteArray l = linea.trimmed();
        if (!l.isEmpty())
            lineas << l;
    }
    return lineas;
}

// A whole number of a journal's field; 0 when it is none.
qint64 Numero(const QByteArray& campo)
{
    bool ok = false;
    const qint64 n = campo.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double Decimal(const QByteArray& campo)
{
    bool ok = false;
    const double n = campo.trimmed().toDouble(&ok);
    return ok ? n : 0;
}

// The fields of each kind of line of the journal of closings, before the desk's
// code (lines of earlier versions end there: they are the desk's own).
constexpr int kCamposZ1 = 8;
constexpr int kCamposZ = 3;
constexpr int kCamposCierre = 5;

QString CajaPropia()
{
    return Estado().psCaja.trimmed();
}

// Appends one line to the journal of closings, with the desk's code, synced to
// the disk, on a line of its own even after a line a stop cut short.
void Anotar(QStringList campos)
{
    campos << CajaPropia();
    static std::mutex escritura;
    std::lock_guard escribiendo(escritura);
    const QString ruta = RutaDiarioCierres();
    QFile f(ruta);
    const QByteArray linea = '\n' + campos.join(QLatin1Char('\t')).toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linea) != linea.size() || !f.flush()
        || ::fsync(f.handle()) != 0)
        GrabarLog(QStringLiteral("No se pudo anotar el cierre ") + campos.join(QLatin1Char(' ')) + QStringLiteral(" en ")
                  + ruta + QStringLiteral(": ") + f.errorString());
}

QString Texto(double n)
{
    return QString::number(n, 'f', 2);
}

} // namespace

QString ClaveSerieImpresa(const QString& sTipoDoc, const QString& sSerie)
{
    return sTipoDoc.trimmed() + QLatin1Char('|') + sSerie.trimmed().toUpper();
}

std::optional<NumerosImpresos> LeerNumerosImpresos()
{
    const std::optional<QList<QByteArray>> lineas = Lineas(RutaDiarioTickets());
    if (!lineas)
        return std::nullopt;
    NumerosImpresos n;
    for (const QByteArray& linea : *lineas) {
        // origin, code, kind, series, number, date (a short note: origin and code).
        const QList<QByteArray> c = linea.split('\t');
        if (c.size() < 2)
            continue;
        const QByteArray origen = c[0].trimmed();
        const qint64 codigo = Numero(c[1]);
        if (origen == "V" || origen == "AV")
            n.nCodigoVenta = std::max(n.nCodigoVenta, codigo);
        else if (origen == "P" || origen == "AP")
            n.nCodigoParalela = std::max(n.nCodigoParalela, codigo);
        if (c.size() < 5)
            continue;
        const QString tipo = QString::fromUtf8(c[2]).trimmed();
        const QString serie = QString::fromUtf8(c[3]).trimmed();
        const qint64 numero = Numero(c[4]);
        if (tipo.isEmpty() || serie.isEmpty() || numero <= 0)
            continue;
        qint64& mayor = n.documentos[ClaveSerieImpresa(tipo, serie)];
        mayor = std::max(mayor, numero);
    }
    return n;
}

std::optional<CierresImpresos> LeerCierresImpresos(QString* motivo)
{
    const std::optional<QList<QByteArray>> lineas = Lineas(RutaDiarioCierres(), motivo);
    if (!lineas)
        return std::nullopt;
    const QByteArray caja = CajaPropia().toUtf8();
    CierresImpresos c;
    int ajenas = 0;
    QByteArray otra;
    for (const QByteArray& linea : *lineas) {
        const QList<QByteArray> f = linea.split('\t');
        const QByteArray clase = f[0].trimmed();
        const int campos = clase == "Z1" ? kCamposZ1 : clase == "Z" ? kCamposZ : clase == "CIERRE" ? kCamposCierre : 0;
        // A line of another desk (a folder copied from it) says nothing of this one.
        if (campos > 0 && f.size() > campos && f[campos].trimmed() != caja) {
            ++ajenas;
            otra = f[campos].trimmed();
            continue;
        }
        if (clase == "Z1" && f.size() >= kCamposZ1) {
            c.nIdZ = std::max(c.nIdZ, Numero(f[1]));
            if (Numero(f[2]) >= c.nCodigoZ1) {
                c.nCodigoZ1 = Numero(f[2]);
                c.nAcumuladoZ1 = Decimal(f[3]);
            }
            c.nFinLinea = std::max(c.nFinLinea, Numero(f[5]));
            c.nFinParalela = std::max(c.nFinParalela, Numero(f[7]));
        } else if (clase == "Z" && f.size() >= kCamposZ) {
            if (Numero(f[1]) >= c.nCodigoZ) {
                c.nCodigoZ = Numero(f[1]);
                c.nAcumuladoZ = Decimal(f[2]);
            }
        } else if (clase == "CIERRE" && f.size() >= 3) {
            c.nFinLinea = std::max(c.nFinLinea, Numero(f[1]));
            c.nFinParalela = std::max(c.nFinParalela, Numero(f[2]));
            if (f.size() >= kCamposCierre) {
                c.nCorrelativo1 = std::max(c.nCorrelativo1, Numero(f[3]));
                c.nCorrelativo2 = std::max(c.nCorrelativo2, Numero(f[4]));
            }
        }
    }
    if (ajenas > 0)
        GrabarLog(QStringLiteral("El registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" tiene ") + QString::number(ajenas)
                  + QStringLiteral(" líneas de otra caja (") + QString::fromUtf8(otra) + QStringLiteral(", no la caja ") + CajaPropia()
                  + QStringLiteral("): no se tomaron en cuenta."));
    return c;
}

void AnotarZ1Impreso(qint64 nIdZ, qint64 nCodigoZ1, double nAcumuladoZ1, qint64 nIni, qint64 nFin, qint64 nIniP,
                     qint64 nFinP)
{
    Anotar({QStringLiteral("Z1"), QString::number(nIdZ), QString::number(nCodigoZ1), Texto(nAcumuladoZ1),
            QString::number(nIni), QString::number(nFin), QString::number(nIniP), QString::number(nFinP)});
}

void AnotarZImpreso(qint64 nCodigoZ, double nAcumuladoZ)
{
    Anotar({QStringLiteral("Z"), QString::number(nCodigoZ), Texto(nAcumuladoZ)});
}

void AnotarPeriodoCerrado(qint64 nFinLinea, qint64 nFinParalela, qint64 nCorrelativo1, qint64 nCorrelativo2)
{
    Anotar({QStringLiteral("CIERRE"), QString::number(nFinLinea), QString::number(nFinParalela), QString::number(nCorrelativo1),
            QString::number(nCorrelativo2)});
}

QString RutaDiarioCierres()
{
    return RutaEnCarpeta(CarpetaPrograma(), kArchivoCierres);
}

} // namespace teskpos
