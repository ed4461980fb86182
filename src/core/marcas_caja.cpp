#include "core/marcas_caja.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <mutex>
#include <unistd.h>

#include "core/conciliacion.h"
#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "core/valores.h"

namespace teskpos {

namespace {

const QString kArchivoCierres = QStringLiteral("CierresCaja.log");

// Says `texto` in the daily log once a run (a journal is read again and again),
// and with `bAviso` leaves it as a notice of the desk for the supervisor as well.
void DecirUnaVez(const QString& texto, bool bAviso = false)
{
    static std::mutex cerrojo;
    static QSet<QString> dichos;
    {
        std::lock_guard lk(cerrojo);
        if (dichos.contains(texto))
            return;
        dichos.insert(texto);
    }
    GrabarLog(texto);
    if (bAviso)
        AvisoCaja(texto, texto);
}

bool Cifras(const QByteArray& c)
{
    return std::all_of(c.begin(), c.end(), [](char x) { return x >= '0' && x <= '9'; });
}

// A whole number as the journals write it; with `bCortado` its beginning also (a
// line cut short ends in it).
bool EsEntero(QByteArray c, bool bCortado)
{
    c = c.trimmed();
    if (c.startsWith('-'))
        c.remove(0, 1);
    return (bCortado || !c.isEmpty()) && Cifras(c);
}

// An amount as the journal of closings writes it ("1234.50").
bool EsImporte(QByteArray c, bool bCortado)
{
    c = c.trimmed();
    if (c.startsWith('-'))
        c.remove(0, 1);
    const qsizetype punto = c.indexOf('.');
    const QByteArray entera = punto < 0 ? c : c.left(punto);
    const QByteArray decimales = punto < 0 ? QByteArray() : c.mid(punto + 1);
    if (!Cifras(entera) || !Cifras(decimales))
        return false;
    return bCortado || (!entera.isEmpty() && (punto < 0 || !decimales.isEmpty()));
}

// The origin of a ticket's note (tickets_pendientes.h: kOrigen...): a few capital
// letters.
bool EsOrigen(QByteArray c, bool bCortado)
{
    c = c.trimmed();
    return (bCortado || !c.isEmpty()) && c.size() <= 3
           && std::all_of(c.begin(), c.end(), [](char x) { return x >= 'A' && x <= 'Z'; });
}

// A line of the journal of printed tickets: a note (origin, code, kind, series,
// number and date, a tab between each), a short note (origin and code, a space
// between), or the beginning of either.
bool LineaDeTickets(const QByteArray& linea)
{
    const QList<QByteArray> c = linea.split('\t');
    if (c.size() == 1) {
        const qsizetype espacio = linea.trimmed().indexOf(' ');
        if (espacio < 0)
            return EsOrigen(linea, true);
        return EsOrigen(linea.trimmed().left(espacio), false) && EsEntero(linea.trimmed().mid(espacio + 1), true);
    }
    if (c.size() > 6 || !EsOrigen(c[0], false))
        return false;
    // Kind, series and date are text; code and number are numbers, the last field
    // of a line cut short perhaps their beginning.
    const qsizetype ultimo = c.size() - 1;
    return EsEntero(c[1], ultimo == 1) && (c.size() < 5 || EsEntero(c[4], ultimo == 4));
}

// A journal's line is text: UTF-8 with no control character but tabs.
bool EsTexto(const QByteArray& linea)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    utf8.decode(linea);
    return !utf8.hasError() && std::none_of(linea.begin(), linea.end(), [](char x) {
        return (static_cast<unsigned char>(x) < 0x20 && x != '\t') || x == 0x7f;
    });
}

// The fields of each kind of line of the journal of closings, after its kind and
// before the desk's code (lines of earlier versions end there: they are the
// desk's own).
enum class Campo { Entero, Importe };
struct ClaseCierre {
    const char* clase;
    std::vector<Campo> campos;
};
const std::array<ClaseCierre, 3>& ClasesCierre()
{
    using enum Campo;
    static const std::array<ClaseCierre, 3> clases{
        ClaseCierre{"Z1", {Entero, Entero, Importe, Entero, Entero, Entero, Entero}},
        ClaseCierre{"Z", {Entero, Importe}},
        ClaseCierre{"CIERRE", {Entero, Entero, Entero, Entero}}};
    return clases;
}
const ClaseCierre* BuscarClase(const QByteArray& clase)
{
    for (const ClaseCierre& c : ClasesCierre())
        if (clase == c.clase)
            return &c;
    return nullptr;
}

// A line of the journal of closings, or its beginning.
bool LineaDeCierres(const QByteArray& linea)
{
    const QList<QByteArray> f = linea.trimmed().split('\t');
    const QByteArray clase = f[0].trimmed();
    if (f.size() == 1)
        return std::any_of(ClasesCierre().begin(), ClasesCierre().end(),
                           [&](const ClaseCierre& c) { return QByteArray(c.clase).startsWith(clase); });
    const ClaseCierre* c = BuscarClase(clase);
    if (!c || f.size() > static_cast<qsizetype>(c->campos.size()) + 2)
        return false;
    for (qsizetype i = 1; i < f.size() && i <= static_cast<qsizetype>(c->campos.size()); ++i) {
        const bool bCortado = i == f.size() - 1;
        if (!(c->campos[static_cast<size_t>(i - 1)] == Campo::Entero ? EsEntero(f[i], bCortado) : EsImporte(f[i], bCortado)))
            return false;
    }
    return true;
}

// A journal read whole: its lines (blank ones left out, the line's end cut) but
// those that hold NUL bytes, are no text or are none of its lines (`valida`),
// the first of which `dano` names. std::nullopt when it is there but cannot be
// opened (said in the daily log and in `motivo`).
std::optional<DiarioLeido> LeerDiario(const QString& ruta, bool (*valida)(const QByteArray&), QString* motivo = nullptr)
{
    QFile f(ruta);
    if (!f.exists())
        return DiarioLeido();
    if (!f.open(QIODevice::ReadOnly)) {
        GrabarLog(QStringLiteral("No se pudo leer ") + ruta + QStringLiteral(": ") + f.errorString());
        if (motivo)
            *motivo = f.errorString();
        return std::nullopt;
    }
    DiarioLeido diario;
    int numero = 0;
    for (QByteArray linea : f.readAll().split('\n')) {
        ++numero;
        if (linea.endsWith('\r'))
            linea.chop(1);
        if (linea.trimmed().isEmpty())
            continue;
        QString falla;
        if (linea.contains('\0'))
            falla = QStringLiteral("bytes nulos en la línea %1");
        else if (!EsTexto(linea) || !valida(linea))
            falla = QStringLiteral("la línea %1 no es una línea del registro");
        if (falla.isEmpty())
            diario.lineas << QString::fromUtf8(linea);
        else if (diario.sDano.isEmpty())
            diario.sDano = QStringLiteral("dañado: ") + falla.arg(numero);
    }
    return diario;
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

// A field of a line; 0 when the line ends before it.
qint64 NumeroEn(const QList<QByteArray>& f, qsizetype i)
{
    return i < f.size() ? Numero(f[i]) : 0;
}

double DecimalEn(const QList<QByteArray>& f, qsizetype i)
{
    return i < f.size() ? Decimal(f[i]) : 0;
}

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

bool EsNotaTicket(const QByteArray& nota)
{
    return !nota.isEmpty() && EsTexto(nota) && LineaDeTickets(nota);
}

std::optional<DiarioLeido> LeerDiarioTickets()
{
    std::optional<DiarioLeido> diario = LeerDiario(RutaDiarioTickets(), LineaDeTickets);
    if (diario && !diario->sDano.isEmpty())
        DecirUnaVez(MensajeDiarioTicketsDanado(diario->sDano));
    return diario;
}

QString MensajeDiarioTicketsDanado(const QString& dano)
{
    return QStringLiteral("No se pudo leer el registro de tickets impresos TicketsAtendidos.log (") + dano
           + QStringLiteral("): no se sabe qué tickets se imprimieron. Los tickets que quedaron sin imprimir no se"
                            " ofrecerán hasta que se corrija el archivo, y la numeración de la caja solo sigue a las"
                            " líneas que se pudieron leer.");
}

namespace {

// Counts a ticket's note (origin, code, kind, series, number, date; a short note:
// origin and code, a space between; a note cut short: what it holds).
void ContarNota(NumerosImpresos& n, const QString& texto)
{
    const QByteArray linea = texto.toUtf8();
    QList<QByteArray> c = linea.split('\t');
    if (c.size() == 1)
        c = linea.trimmed().split(' ');
    if (c.size() < 2)
        return;
    const QByteArray origen = c[0].trimmed();
    const qint64 codigo = Numero(c[1]);
    if (origen == "V" || origen == "AV")
        n.nCodigoVenta = std::max(n.nCodigoVenta, codigo);
    else if (origen == "P" || origen == "AP")
        n.nCodigoParalela = std::max(n.nCodigoParalela, codigo);
    if (c.size() < 5)
        return;
    const QString tipo = QString::fromUtf8(c[2]).trimmed();
    const QString serie = QString::fromUtf8(c[3]).trimmed();
    const qint64 numero = Numero(c[4]);
    if (tipo.isEmpty() || serie.isEmpty() || numero <= 0)
        return;
    qint64& mayor = n.documentos[ClaveSerieImpresa(tipo, serie)];
    mayor = std::max(mayor, numero);
}

} // namespace

std::optional<NumerosImpresos> LeerNumerosImpresos()
{
    const std::optional<DiarioLeido> diario = LeerDiarioTickets();
    // The tickets whose print began: a stop before their note leaves them in the
    // journal of prints only (a file put back from before them lacks their rows).
    const std::optional<QStringList> empezados = NotasEnImpresion();
    if (!empezados)
        DecirUnaVez(QStringLiteral("La numeración de la caja no sigue a los tickets en impresión: no se pudo leer ")
                    + RutaDiarioImpresiones());
    if (!diario && (!empezados || empezados->isEmpty()))
        return std::nullopt;
    NumerosImpresos n;
    if (diario) {
        n.sDano = diario->sDano;
        for (const QString& texto : diario->lineas)
            ContarNota(n, texto);
    }
    if (empezados)
        for (const QString& nota : *empezados)
            ContarNota(n, nota);
    return n;
}

QString AvisoDiarioCierresIlegible(const QString& motivo)
{
    return QStringLiteral("No se puede leer el registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" (") + motivo
           + QStringLiteral("): sin él no se sabe si la base de datos de la caja es una copia anterior a cierres que esta"
                            " caja ya imprimió. Hasta que se corrija, el cierre de caja esperará a que la caja se ponga al"
                            " día con el servidor central.");
}

std::optional<CierresImpresos> LeerCierresImpresos(QString* motivo)
{
    QString motivoApertura;
    const std::optional<DiarioLeido> diario = LeerDiario(RutaDiarioCierres(), LineaDeCierres, &motivoApertura);
    if (motivo)
        *motivo = motivoApertura;
    if (!diario) {
        DecirUnaVez(AvisoDiarioCierresIlegible(motivoApertura), true);
        return std::nullopt;
    }
    const QByteArray caja = CajaPropia().toUtf8();
    CierresImpresos c;
    c.sDano = diario->sDano;
    if (!c.sDano.isEmpty())
        DecirUnaVez(AvisoDiarioCierresIlegible(c.sDano), true);
    for (const QString& texto : diario->lineas) {
        const QList<QByteArray> f = texto.toUtf8().trimmed().split('\t');
        const QByteArray clase = f[0].trimmed();
        const ClaseCierre* forma = BuscarClase(clase);
        if (!forma)
            continue; // cut short in its kind
        // A line of another desk (a folder copied from it) says nothing of this
        // one; a desk's code cut short is the beginning of this desk's.
        const qsizetype iCaja = static_cast<qsizetype>(forma->campos.size()) + 1;
        if (f.size() > iCaja) {
            const QByteArray suya = f[iCaja].trimmed();
            if (suya != caja && !caja.startsWith(suya)) {
                ++c.nAjenas;
                c.sOtraCaja = QString::fromUtf8(suya);
                continue;
            }
        }
        ++c.nPropias;
        if (clase == "Z1") {
            c.nIdZ = std::max(c.nIdZ, NumeroEn(f, 1));
            if (NumeroEn(f, 2) >= c.nCodigoZ1) {
                c.nCodigoZ1 = NumeroEn(f, 2);
                c.nAcumuladoZ1 = DecimalEn(f, 3);
            }
            c.nFinLinea = std::max(c.nFinLinea, NumeroEn(f, 5));
            c.nFinParalela = std::max(c.nFinParalela, NumeroEn(f, 7));
        } else if (clase == "Z") {
            if (NumeroEn(f, 1) >= c.nCodigoZ) {
                c.nCodigoZ = NumeroEn(f, 1);
                c.nAcumuladoZ = DecimalEn(f, 2);
            }
        } else {
            c.nFinLinea = std::max(c.nFinLinea, NumeroEn(f, 1));
            c.nFinParalela = std::max(c.nFinParalela, NumeroEn(f, 2));
            c.nCorrelativo1 = std::max(c.nCorrelativo1, NumeroEn(f, 3));
            c.nCorrelativo2 = std::max(c.nCorrelativo2, NumeroEn(f, 4));
        }
    }
    if (c.nAjenas > 0)
        DecirUnaVez(QStringLiteral("El registro de cierres ") + RutaDiarioCierres() + QStringLiteral(" tiene ")
                    + QString::number(c.nAjenas) + QStringLiteral(" líneas de otra caja (") + c.sOtraCaja
                    + QStringLiteral(", no la caja ") + CajaPropia() + QStringLiteral("): no se tomaron en cuenta."));
    return c;
}

namespace {

const QByteArray kClaseAvance = QByteArrayLiteral("AVANCE");

AvanceCaja Mayor(AvanceCaja a, const AvanceCaja& b)
{
    a.nIdZ = std::max(a.nIdZ, b.nIdZ);
    a.nCodigoZ1 = std::max(a.nCodigoZ1, b.nCodigoZ1);
    a.nCodigoZ = std::max(a.nCodigoZ, b.nCodigoZ);
    a.nFinLinea = std::max(a.nFinLinea, b.nFinLinea);
    a.nFinParalela = std::max(a.nFinParalela, b.nFinParalela);
    return a;
}

std::mutex& CerrojoAvance()
{
    static std::mutex m;
    return m;
}

// Rewrites the record whole (a new file renamed over the old one, synced to the
// disk): it is never found cut short.
void EscribirRegistroAvance(const AvanceCaja& a, bool bVerificado)
{
    const QString ruta = RutaRegistroAvance();
    QSaveFile f(ruta);
    const QByteArray linea = kClaseAvance + '\t' + (bVerificado ? "1" : "0") + '\t' + QByteArray::number(a.nIdZ) + '\t'
                             + QByteArray::number(a.nCodigoZ1) + '\t' + QByteArray::number(a.nCodigoZ) + '\t'
                             + QByteArray::number(a.nFinLinea) + '\t' + QByteArray::number(a.nFinParalela) + '\t'
                             + CajaPropia().toUtf8() + '\n';
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()) || !f.open(QIODevice::WriteOnly) || f.write(linea) != linea.size()
        || !f.commit())
        GrabarLog(QStringLiteral("No se pudo escribir el registro de la caja ") + ruta + QStringLiteral(": ") + f.errorString());
}

// A closing's step counted `a`: the record keeps the highest of each figure.
void AvanzarRegistro(const AvanceCaja& a)
{
    std::lock_guard lk(CerrojoAvance());
    const RegistroAvance r = LeerRegistroAvance();
    const bool bLeido = r.lectura == RegistroAvance::Lectura::Leido;
    EscribirRegistroAvance(bLeido ? Mayor(r.avance, a) : a, bLeido && r.bVerificado);
}

} // namespace

void AnotarZ1Impreso(qint64 nIdZ, qint64 nCodigoZ1, double nAcumuladoZ1, qint64 nIni, qint64 nFin, qint64 nIniP,
                     qint64 nFinP)
{
    AvanceCaja a;
    a.nIdZ = nIdZ;
    a.nCodigoZ1 = nCodigoZ1;
    a.nFinLinea = nFin;
    a.nFinParalela = nFinP;
    AvanzarRegistro(a);
    Anotar({QStringLiteral("Z1"), QString::number(nIdZ), QString::number(nCodigoZ1), Texto(nAcumuladoZ1),
            QString::number(nIni), QString::number(nFin), QString::number(nIniP), QString::number(nFinP)});
}

void AnotarZImpreso(qint64 nCodigoZ, double nAcumuladoZ)
{
    AvanceCaja a;
    a.nCodigoZ = nCodigoZ;
    AvanzarRegistro(a);
    Anotar({QStringLiteral("Z"), QString::number(nCodigoZ), Texto(nAcumuladoZ)});
}

void AnotarPeriodoCerrado(qint64 nFinLinea, qint64 nFinParalela, qint64 nCorrelativo1, qint64 nCorrelativo2)
{
    AvanceCaja a;
    a.nFinLinea = nFinLinea;
    a.nFinParalela = nFinParalela;
    AvanzarRegistro(a);
    Anotar({QStringLiteral("CIERRE"), QString::number(nFinLinea), QString::number(nFinParalela), QString::number(nCorrelativo1),
            QString::number(nCorrelativo2)});
}

QString RutaDiarioCierres()
{
    return RutaEnCarpeta(CarpetaPrograma(), kArchivoCierres);
}

std::optional<AvanceCaja> AvanceDelArchivo()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(
            CnnLocal(),
            QStringLiteral("SELECT (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ) AS z,"
                           " (SELECT COALESCE(idz, 0) FROM _Tmp1 WHERE prn = 1) AS codigoz,"
                           " (SELECT COALESCE(idz, 0) FROM _Tmp1 WHERE prn = 2) AS codigoz1,"
                           " (SELECT cOperId FROM Configuracion) AS marca, (SELECT cOperIdP FROM Configuracion) AS marcap,"
                           " (SELECT COALESCE(MAX(cOperIdFin), 0) FROM CabeceraZ) AS finz1,"
                           " (SELECT COALESCE(MAX(cOperIdPFin), 0) FROM CabeceraZ) AS finpz1"),
            {}, rs, false)
        || rs.Vacio())
        return std::nullopt;
    AvanceCaja a;
    a.nIdZ = EnteroTruncado(rs[QStringLiteral("z")]);
    a.nCodigoZ = EnteroTruncado(rs[QStringLiteral("codigoz")]);
    a.nCodigoZ1 = EnteroTruncado(rs[QStringLiteral("codigoz1")]);
    // A closing stopped after its Z1 was recorded has not moved the period's marks
    // yet: the file holds it all the same (its snapshot, recorded with the Z1, says
    // how far it reached), and the closing goes on from its step.
    a.nFinLinea = std::max(EnteroTruncado(rs[QStringLiteral("marca")]), EnteroTruncado(rs[QStringLiteral("finz1")]));
    a.nFinParalela = std::max(EnteroTruncado(rs[QStringLiteral("marcap")]), EnteroTruncado(rs[QStringLiteral("finpz1")]));
    return a;
}

QString RutaRegistroAvance()
{
    // One for each program folder (where it is) and desk: a folder put back in
    // the same place finds it; another desk's folder or a test's has its own.
    const QString carpeta = CarpetaPrograma();
    QString canonica = QDir(carpeta).canonicalPath();
    if (canonica.isEmpty())
        canonica = QDir(carpeta).absolutePath();
    const QByteArray huella = QCryptographicHash::hash(canonica.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(datos).filePath(QStringLiteral("TeskPos/avance-") + CajaPropia() + QLatin1Char('-')
                                + QString::fromLatin1(huella) + QStringLiteral(".txt"));
}

RegistroAvance LeerRegistroAvance()
{
    RegistroAvance r;
    QFile f(RutaRegistroAvance());
    if (!f.exists())
        return r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.lectura = RegistroAvance::Lectura::Ilegible;
        r.sMotivo = f.errorString();
        return r;
    }
    const QList<QByteArray> c = f.readAll().trimmed().split('\t');
    bool ok = c.size() == 8 && c[0] == kClaseAvance && (c[1] == "0" || c[1] == "1")
              && c[7] == CajaPropia().toUtf8();
    for (int i = 2; ok && i < 7; ++i)
        ok = Cifras(c[i]);
    if (!ok) {
        r.lectura = RegistroAvance::Lectura::Ilegible;
        r.sMotivo = QStringLiteral("no es un registro de la caja ") + CajaPropia();
        return r;
    }
    r.lectura = RegistroAvance::Lectura::Leido;
    r.bVerificado = c[1] == "1";
    r.avance.nIdZ = c[2].toLongLong();
    r.avance.nCodigoZ1 = c[3].toLongLong();
    r.avance.nCodigoZ = c[4].toLongLong();
    r.avance.nFinLinea = c[5].toLongLong();
    r.avance.nFinParalela = c[6].toLongLong();
    return r;
}

void AnotarAvanceConciliado()
{
    const std::optional<AvanceCaja> a = AvanceDelArchivo();
    if (!a)
        return;
    std::lock_guard lk(CerrojoAvance());
    EscribirRegistroAvance(*a, true);
}

bool NotarCopiaRepuesta(clsConexion& cnn)
{
    return DBAdmin().EjecutarSentencia(cnn, QStringLiteral("UPDATE Configuracion SET bCopiaRepuesta = 1"), {}, true);
}

bool CopiaRepuestaNotada()
{
    clsRecordset rs;
    return DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT COALESCE(bCopiaRepuesta, 0) FROM Configuracion"),
                                      {}, rs, false)
           && !rs.Vacio() && EnteroTruncado(rs.Campo(0)) == 1;
}

namespace {

// What this run's start knew of the record outside the program folder: empty when
// it said how far the file had gone, else why not.
QString& MotivoAlIniciar()
{
    static QString motivo = QStringLiteral("el programa aún no se inició");
    return motivo;
}

} // namespace

void NotarArranqueCaja(const RegistroAvance& registro, qint64 nLineaAlIniciar)
{
    Estado().pnLineaAlIniciar = nLineaAlIniciar;
    const QString ruta = QDir::toNativeSeparators(RutaRegistroAvance());
    QString& motivo = MotivoAlIniciar();
    switch (registro.lectura) {
    case RegistroAvance::Lectura::Ausente:
        motivo = QStringLiteral("la caja aún no tiene, fuera de la carpeta del programa, el registro de hasta dónde llegó su"
                                " base de datos (")
                 + ruta + QStringLiteral(", que se hace al ponerse al día con el servidor central)");
        break;
    case RegistroAvance::Lectura::Ilegible:
        motivo = QStringLiteral("no se puede leer el registro de hasta dónde llegó la base de datos de la caja, fuera de la"
                                " carpeta del programa (")
                 + ruta + QStringLiteral(": ") + registro.sMotivo + QLatin1Char(')');
        break;
    case RegistroAvance::Lectura::Leido:
        motivo = registro.bVerificado
                     ? QString()
                     : QStringLiteral("el registro de hasta dónde llegó la base de datos de la caja, fuera de la carpeta del"
                                      " programa (")
                           + ruta + QStringLiteral("), aún no se comprobó con el servidor central");
        break;
    }
}

QString MotivoAvanceDesconocido()
{
    return MotivoAlIniciar();
}

QString MensajeVentaAnteriorSinRegistro(const QString& motivo)
{
    return QStringLiteral("Esta venta es de antes de que se iniciara el programa y ") + motivo
           + QStringLiteral(": no se sabe si la carpeta de la caja se repuso de una copia, y la venta podría estar ya"
                            " contada en un cierre del servidor central. Se podrá anular cuando la caja se ponga al día"
                            " con el servidor central, en cuanto éste responda.");
}

std::optional<QString> EsperaAnulacionVenta(qint64 primera)
{
    // A sale recorded since the start is in no closing of the back office: nothing
    // of the desk goes up before it reconciles.
    const EstadoPrograma& e = Estado();
    if (IdentidadConciliada() || primera > e.pnLineaAlIniciar)
        return std::nullopt;
    if (CopiaRepuestaNotada())
        return kMensajeVentaCopiaSinConciliar;
    if (!MotivoAlIniciar().isEmpty())
        return MensajeVentaAnteriorSinRegistro(MotivoAlIniciar());
    return std::nullopt;
}

} // namespace teskpos
