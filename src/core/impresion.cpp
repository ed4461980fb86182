#include "core/impresion.h"

#include "core/cola_impresion.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/config_en_memoria.h"
#include "core/configuracion.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QByteArray kFinLinea("\r\n");
const QByteArray kInicializar("\x1B\x40\r\n", 4);
const QByteArray kCorte("\x1D\x56\x01\r\n", 5);

QByteArray AvancePapel()
{
    return kFinLinea.repeated(8);
}

// ---------------------------------------------------------------- printer object

class SistemaImpresionQt final : public ISistemaImpresion {
public:
    QList<ImpresoraSistema> Impresoras() override
    {
        QList<ImpresoraSistema> lista;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            lista.append(Datos(info.printerName()));
        return lista;
    }
    ImpresoraSistema Predeterminada() override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        return info.isNull() ? ImpresoraSistema{} : Datos(info.printerName());
    }
    void Preparar(QPrinter& impresora, const ImpresoraSistema& datos) override
    {
        impresora.setOutputFormat(QPrinter::NativeFormat);
        impresora.setPrinterName(datos.nombre);
    }

private:
    static ImpresoraSistema Datos(const QString& nombre) { return {nombre, QStringLiteral("cups:") + nombre}; }
};

struct ModuloImpresion {
    ISistemaImpresion* sistema = nullptr;  // nullptr: Qt's printers
    bool iniciado = false;                 // the default printer has been looked up
    ImpresoraSistema actual;
    QString carpeta;                       // the current printer is a folder destination: its documents go there as PDF
    QString pedida;                        // the device name last asked for
    std::unique_ptr<QPrinter> impresora;
    std::function<void(int)> pausa;
    bool esperando = false;                // a print wait is in progress
};

ModuloImpresion& Modulo()
{
    static ModuloImpresion modulo;
    return modulo;
}

ISistemaImpresion& Sistema()
{
    static SistemaImpresionQt qt;
    ModuloImpresion& m = Modulo();
    return m.sistema ? *m.sistema : qt;
}

// The program starts on the system's default printer; looked up on first use.
void Iniciar()
{
    ModuloImpresion& m = Modulo();
    if (m.iniciado)
        return;
    m.iniciado = true;
    m.actual = Sistema().Predeterminada();
}

// A desk printer that is a folder destination (the demo folder's spool) stands in
// for a printer of the system: the printer object writes each document there as a
// PDF file, named as the folder names its raw jobs.
bool UsarCarpeta(const QString& nombre)
{
    const QString carpeta = CarpetaDeTrabajos(nombre);
    if (carpeta.isEmpty())
        return false;
    ModuloImpresion& m = Modulo();
    m.actual = {nombre, nombre};
    m.carpeta = carpeta;
    m.impresora.reset();
    return true;
}

// With no printer in the system at all, the printer object is the desk's main
// printer when that is a folder destination.
void SinImpresoraDelSistema()
{
    Iniciar();
    ModuloImpresion& m = Modulo();
    if (m.actual.nombre.isEmpty() && m.carpeta.isEmpty())
        UsarCarpeta(Estado().kPAR_IMPRESORA);
}

// ---------------------------------------------------------------- raw jobs

QString NombreTrabajo(const QString& nombre)
{
    QString s = nombre.trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return s.isEmpty() ? QStringLiteral("textfile") : s;
}

// A job file is written whole or not at all: the bytes go into a file beside it,
// which then takes its name in one step. A stop halfway leaves the old file (or
// none) and a stray ".tmp", never a short job.
// The folder is made here when it is missing (a job names its file without
// touching the disk).
bool EscribirArchivo(const QString& ruta, const QByteArray& bytes, QString* error)
{
    const QString temporal = ruta + QStringLiteral(".tmp");
    QFile f(temporal);
    bool abierto = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!abierto && QDir().mkpath(QFileInfo(ruta).path()))
        abierto = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!abierto || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("No se pudo escribir el archivo ") + ruta + QStringLiteral(": ") + f.errorString();
        f.close();
        QFile::remove(temporal);
        return false;
    }
    f.close();
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0) {
        *error = QStringLiteral("No se pudo escribir el archivo ") + ruta + QStringLiteral(": ")
                 + QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporal);
        return false;
    }
    return true;
}

// A raw job that failed: the reason goes to the log and to the user.
bool Fallo(const QString& descripcion)
{
    GrabarLog(QStringLiteral("Error de impresion: ") + descripcion);
    MsgInfo(descripcion);
    return false;
}

QString LeerPuertoPrinter()
{
    EstadoPrograma& e = Estado();
    e.psPuertoPrint = LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("PuertoPrinter"), e.psRutaConfig);
    return e.psPuertoPrint;
}

QString NombrePropio(short nImpresora)
{
    return nImpresora == 1 ? Estado().kPAR_IMPRESORA : Estado().kPAR_IMPRESORA_ALTERNA;
}

// Sends the job just written to `archivo`, whose bytes the caller still holds.
bool Enviar(const QString& archivo, const QByteArray& bytes, short nImpresora, const QString& puertoActual,
            const QString& puertoPrinter, const QString& nombreTrabajo)
{
    const QString puerto = PuertoDeImpresora(nImpresora, NombrePropio(nImpresora), puertoActual, puertoPrinter);
    QString error;
    if (!EnviarTrabajo(archivo, bytes, puerto, nombreTrabajo, &error))
        return Fallo(error);
    return true;
}

// The pause after a report block: no other print starts while it lasts.
void Pausar(int segundos)
{
    ModuloImpresion& m = Modulo();
    struct Espera {
        bool& esperando;
        explicit Espera(bool& e) : esperando(e) { esperando = true; }
        ~Espera() { esperando = false; }
        Espera(const Espera&) = delete;
        Espera& operator=(const Espera&) = delete;
    } espera(m.esperando);
    if (m.pausa)
        m.pausa(segundos);
    else
        EsperarProcesandoEventos(segundos * 1000);
}

// A print asked for while a print wait is in progress (from a window still taking
// input) is refused: it would mix its jobs into the report being printed.
bool RechazarDuranteEspera()
{
    if (!Modulo().esperando)
        return false;
    MsgInfo(kMensajeImpresionEnCurso);
    return true;
}

// The bytes of block i of a report of blocks 0..nUltimo.
QByteArray BytesBloque(const QStringList& bloques, int i, int nUltimo)
{
    QByteArray trabajo;
    if (i == 0)
        trabajo += kInicializar;
    trabajo += BytesImpresora(bloques[i]) + kFinLinea;
    if (i == nUltimo)
        trabajo += AvancePapel() + kCorte;
    return trabajo;
}

QByteArray PulsoGaveta(const QString& modelo)
{
    if (modelo == QStringLiteral("SAMSUNG"))
        return QByteArray("\x1B\x70\x30\x37\x79", 5);
    if (modelo == QStringLiteral("EPSON"))
        return QByteArray("\x1B\x70\x00\x19\xFA", 5);
    if (modelo == QStringLiteral("START"))
        return QByteArray("\x1B\x07\x0B\x37\x07", 5);
    return {};
}

// Windows-1252 bytes 0x80-0x9F.
char ByteCp1252(char16_t c)
{
    switch (c) {
    case 0x20AC: return '\x80';
    case 0x201A: return '\x82';
    case 0x0192: return '\x83';
    case 0x201E: return '\x84';
    case 0x2026: return '\x85';
    case 0x2020: return '\x86';
    case 0x2021: return '\x87';
    case 0x02C6: return '\x88';
    case 0x2030: return '\x89';
    case 0x0160: return '\x8A';
    case 0x2039: return '\x8B';
    case 0x0152: return '\x8C';
    case 0x017D: return '\x8E';
    case 0x2018: return '\x91';
    case 0x2019: return '\x92';
    case 0x201C: return '\x93';
    case 0x201D: return '\x94';
    case 0x2022: return '\x95';
    case 0x2013: return '\x96';
    case 0x2014: return '\x97';
    case 0x02DC: return '\x98';
    case 0x2122: return '\x99';
    case 0x0161: return '\x9A';
    case 0x203A: return '\x9B';
    case 0x0153: return '\x9C';
    case 0x017E: return '\x9E';
    case 0x0178: return '\x9F';
    default: return '?';
    }
}

} // namespace

// ---------------------------------------------------------------- printer object

void EstablecerSistemaImpresion(ISistemaImpresion* sistema)
{
    ModuloImpresion& m = Modulo();
    m.sistema = sistema;
    m.iniciado = false;
    m.actual = {};
    m.carpeta.clear();
    m.pedida.clear();
    m.impresora.reset();
}

QPrinter& Impresora()
{
    SinImpresoraDelSistema();
    ModuloImpresion& m = Modulo();
    if (!m.carpeta.isEmpty()) {
        // A new PDF file for each document (no file: the document cannot begin).
        QString error;
        m.impresora = std::make_unique<QPrinter>();
        m.impresora->setOutputFormat(QPrinter::PdfFormat);
        m.impresora->setOutputFileName(NuevoArchivoDeTrabajo(m.carpeta, QStringLiteral("impresion"),
                                                             QStringLiteral(".pdf"), &error));
        if (!error.isEmpty())
            GrabarLog(error);
        return *m.impresora;
    }
    if (!m.impresora) {
        m.impresora = std::make_unique<QPrinter>();
        if (!m.actual.nombre.isEmpty())
            Sistema().Preparar(*m.impresora, m.actual);
    }
    return *m.impresora;
}

ImpresoraSistema ImpresoraActual()
{
    Iniciar();
    return Modulo().actual;
}

QString NombreImpresoraEnMensaje()
{
    SinImpresoraDelSistema();
    const ImpresoraSistema actual = Modulo().actual;
    if (!actual.nombre.isEmpty())
        return actual.nombre;
    if (!Modulo().pedida.isEmpty())
        return Modulo().pedida;
    return kSinImpresoraInstalada;
}

QList<ImpresoraSistema> ImpresorasInstaladas()
{
    return Sistema().Impresoras();
}

void SeleccionarImpresora(const QString& nombreDispositivo)
{
    Iniciar();
    ModuloImpresion& m = Modulo();
    m.pedida = nombreDispositivo;
    const QList<ImpresoraSistema> impresoras = Sistema().Impresoras();
    for (const ImpresoraSistema& imp : impresoras) {
        if (imp.nombre == nombreDispositivo) {
            m.actual = imp;
            if (!m.carpeta.isEmpty()) {
                m.carpeta.clear();
                m.impresora.reset();
            }
            if (m.impresora)
                Sistema().Preparar(*m.impresora, imp);
            return;
        }
    }
    UsarCarpeta(nombreDispositivo);
}

QFont FuenteTicket()
{
    QFont fuente(QStringLiteral("Courier New"), 8);
    fuente.setStyleHint(QFont::TypeWriter);
    fuente.setFixedPitch(true);
    return fuente;
}

bool ImprimirEnImpresora(const QString& texto)
{
    return ImprimirEnImpresoraAvisando(texto, {});
}

bool ImprimirEnImpresoraAvisando(const QString& texto, const std::function<void()>& alEnviar)
{
    if (RechazarDuranteEspera())
        return false;
    QPrinter& impresora = Impresora();
    QPainter pintor;
    if (!pintor.begin(&impresora)) {
        const QString descripcion = QStringLiteral("No se pudo imprimir en la impresora ") + NombreImpresoraEnMensaje();
        GrabarLog(descripcion);
        MsgInfo(descripcion);
        return false;
    }
    pintor.setFont(FuenteTicket());
    const QFontMetrics medidas = pintor.fontMetrics();
    const int alto = pintor.device()->height();
    int y = medidas.ascent();
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        if (y + medidas.descent() > alto && y > medidas.ascent()) {
            impresora.newPage();
            y = medidas.ascent();
        }
        pintor.drawText(0, y, linea);
        y += medidas.lineSpacing();
    }
    if (alEnviar)
        alEnviar();
    return pintor.end();
}

// ---------------------------------------------------------------- header, serial, correlative

void CargarCabeceraImpresion()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral(" SELECT * FROM CABECERA_IMPRESION ORDER BY 1"), rs))
        return;
    if (rs.RecordCount() <= 0)
        return;
    QStringList lineas;
    for (int i = 0; i < rs.RecordCount(); ++i)
        lineas.append(NuloACadena(rs.Valor(i, QStringLiteral("sCabeDescripcion"))));
    lineas.append(QString());
    Estado().paCabeceraImpresion = lineas;
}

QStringList LineasCabecera()
{
    const QStringList& cabecera = Estado().paCabeceraImpresion;
    return cabecera.isEmpty() ? QStringList() : cabecera.first(cabecera.size() - 1);
}

QString ObtenerSerieImpresora(short nImpresora)
{
    const QString sql = QStringLiteral(" SELECT nsmr ") + QStringLiteral("   FROM _Tmp1 ")
                        + QStringLiteral("  WHERE prn= ") + QString::number(nImpresora);
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs) && !rs.Vacio())
        return NuloACadena(rs.Campo(QStringLiteral("nsmr")));
    GrabarLog(QStringLiteral(" No se ha encontrado el codigo de impresora"));
    return {};
}

QString SiguienteCorrelativo(short nImpresora)
{
    const auto falla = [nImpresora]() {
        Dialogos().Mensaje(QStringLiteral("Error al generar Correlativo de impresion "), IconoMensaje::Ninguno);
        GrabarLog(QStringLiteral("Error al generar numeracion correlativa en impresora Cod ")
                  + QString::number(nImpresora));
        return QString();
    };

    const QString sql = QStringLiteral("SELECT idct + 1 as cod, maxid ") + QStringLiteral("FROM _tmp1 ")
                        + QStringLiteral("WHERE prn=") + QString::number(nImpresora);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return falla();

    qint64 siguiente = 1;
    if (!rs.Vacio()) {
        const QVariant cod = rs.Campo(QStringLiteral("cod"));
        bool ok = false;
        siguiente = cod.isNull() ? 0 : cod.toLongLong(&ok);
        // A Null idct (or one out of the 32-bit range) issues no number.
        if (!ok || siguiente > std::numeric_limits<qint32>::max() || siguiente < std::numeric_limits<qint32>::min())
            return falla();
        const QVariant maxid = rs.Campo(QStringLiteral("maxid"));
        if (!maxid.isNull() && siguiente > maxid.toLongLong())
            siguiente = 1;
    }

    // Bound values: one prepared statement serves every ticket.
    if (!DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE _tmp1 set idct=? WHERE prn=?"),
                                     {siguiente, static_cast<int>(nImpresora)}, true))
        return falla();
    return (QStringLiteral("000000") + QString::number(siguiente)).right(6);
}

// ---------------------------------------------------------------- raw jobs

bool ImprimirTexto(const QString& texto, short nImpresora, const QString& nombreTrabajo,
                   const std::function<void()>& alEnviar)
{
    if (RechazarDuranteEspera())
        return false;
    // The printer takes this job after what the print queue holds.
    EsperarColaVacia();
    const TrabajoCrudo t = PrepararTrabajo(texto, nImpresora, nombreTrabajo);
    QString error;
    if (!RealizarTrabajo(t, &error, alEnviar))
        return Fallo(error);
    return true;
}

void PonerTextoTrabajo(TrabajoCrudo& trabajo, const QString& texto)
{
    trabajo.bytes = kInicializar + BytesImpresora(texto) + kFinLinea + AvancePapel() + kCorte;
}

TrabajoCrudo PrepararTrabajo(const QString& texto, short nImpresora, const QString& nombreTrabajo)
{
    TrabajoCrudo t;
    t.nombre = NombreTrabajo(nombreTrabajo);
    t.archivo = RutaCarpetaTrabajos() + QLatin1Char('/') + t.nombre + QStringLiteral(".prn");
    PonerTextoTrabajo(t, texto);
    const EstadoPrograma& e = Estado();
    const QString puertoPrinter = LeerPuertoPrinter();
    const QString puertoActual = ImpresoraActual().puerto;
    t.puerto = PuertoDeImpresora(nImpresora, NombrePropio(nImpresora), puertoActual, puertoPrinter);
    t.carpetaLog = CarpetaPrograma();
    t.momentoLog = AhoraLog();
    t.mensajeLog = QStringLiteral("p:") + QString::number(nImpresora) + QStringLiteral(";kPAR_IMPRESORA:") + e.kPAR_IMPRESORA
                   + QStringLiteral(";printer.Port:") + puertoActual + QStringLiteral(";psPuertoPrint:") + puertoPrinter
                   + QStringLiteral(";kPAR_IMPRESORA_ALTERNA:") + e.kPAR_IMPRESORA_ALTERNA
                   + QStringLiteral(";NameArchivo:") + t.archivo + QStringLiteral(";");
    return t;
}

bool RealizarTrabajo(const TrabajoCrudo& t, QString* error, const std::function<void()>& alEnviar)
{
    if (!EscribirArchivo(t.archivo, t.bytes, error))
        return false;
    if (!t.carpetaLog.isEmpty()) {
        QFile log(RutaLogEn(t.carpetaLog, t.momentoLog.date()));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write((LineaLog(t.momentoLog, t.mensajeLog) + QStringLiteral("\r\n")).toLatin1());
    }
    if (alEnviar)
        alEnviar();
    return EnviarTrabajo(t.archivo, t.bytes, t.puerto, t.nombre, error);
}

bool ImprimirTextos(const QStringList& bloques, short nImpresora, short nUltimo, const QString& nombreTrabajo)
{
    EnvioReporte envio;
    return ImprimirTextos(bloques, nImpresora, nUltimo, nombreTrabajo, envio);
}

bool ImprimirTextos(const QStringList& bloques, short nImpresora, short nUltimo, const QString& nombreTrabajo,
                    EnvioReporte& envio, const std::function<void()>& alEntregar)
{
    if (RechazarDuranteEspera())
        return false;
    EsperarColaVacia();
    if (nUltimo >= bloques.size())
        return Fallo(QStringLiteral("El reporte no tiene el bloque ") + QString::number(nUltimo));
    if (envio.nEnviados > nUltimo + 1)
        envio.nEnviados = nUltimo + 1;

    const QString nombre = NombreTrabajo(nombreTrabajo);
    const QString carpeta = CarpetaTrabajos();
    const QString archivo = carpeta + QLatin1Char('/') + nombre + QStringLiteral(".prn");
    QFile copia(carpeta + QLatin1Char('/') + nombre + QLatin1Char('_')
                + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".prn"));
    const auto falloCopia = [&copia] {
        return Fallo(QStringLiteral("No se pudo escribir el archivo ") + copia.fileName() + QStringLiteral(": ")
                     + copia.errorString());
    };
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return falloCopia();
    // Going on after a failed block: the copy gets again what was handed over, so
    // that it holds the whole report once.
    for (int i = 0; i < envio.nEnviados; ++i) {
        const QByteArray trabajo = BytesBloque(bloques, i, nUltimo);
        if (copia.write(trabajo) != trabajo.size())
            return falloCopia();
    }

    const EstadoPrograma& e = Estado();
    for (int i = envio.nEnviados; i <= nUltimo; ++i) {
        const QByteArray trabajo = BytesBloque(bloques, i, nUltimo);
        QString error;
        if (!EscribirArchivo(archivo, trabajo, &error))
            return Fallo(error);
        if (copia.write(trabajo) != trabajo.size() || !copia.flush())
            return falloCopia();

        const QString puertoPrinter = LeerPuertoPrinter();
        const QString puertoActual = ImpresoraActual().puerto;
        GrabarLog(QStringLiteral("p:") + QString::number(nImpresora) + QStringLiteral(";kPAR_IMPRESORA:")
                  + e.kPAR_IMPRESORA + QStringLiteral(";printer.Port:") + puertoActual
                  + QStringLiteral(";psPuertoPrint:") + puertoPrinter + QStringLiteral(";"));
        if (!Enviar(archivo, trabajo, nImpresora, puertoActual, puertoPrinter, nombre))
            return false;
        envio.nEnviados = i + 1;
        if (envio.alEnviar)
            envio.alEnviar(envio.nEnviados);
        if (i == nUltimo) {
            copia.close();
            if (alEntregar)
                alEntregar();
        }
        Pausar(static_cast<int>(bloques[i].size() / 150) + 1);
    }
    return true;
}

void PausarImpresion(int segundos)
{
    Pausar(segundos);
}

bool ImpresionEnEspera()
{
    return Modulo().esperando;
}

void EsperarProcesandoEventos(int milisegundos)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(std::max(milisegundos, 0)));
        return;
    }
    QEventLoop bucle;
    QTimer::singleShot(std::max(milisegundos, 0), &bucle, &QEventLoop::quit);
    bucle.exec();
}

void EstablecerPausaImpresion(std::function<void(int segundos)> pausa)
{
    Modulo().pausa = std::move(pausa);
}

std::optional<TrabajoCrudo> PrepararPulsoGaveta(const QString& modelo, short nImpresora)
{
    const QByteArray pulso = PulsoGaveta(modelo.trimmed().toUpper());
    if (pulso.isEmpty())
        return std::nullopt;
    TrabajoCrudo t;
    t.nombre = QStringLiteral("gaveta");
    t.archivo = RutaCarpetaTrabajos() + QStringLiteral("/textfile.prn");
    t.bytes = pulso + kFinLinea;
    t.puerto = PuertoDeImpresora(nImpresora, NombrePropio(nImpresora), ImpresoraActual().puerto, LeerPuertoPrinter());
    return t;
}

bool AbrirGaveta(const QString& modelo, short nImpresora)
{
    const QString archivo = CarpetaTrabajos() + QStringLiteral("/textfile.prn");
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        GrabarLog(QStringLiteral("Error al abrir la gaveta: no se pudo escribir ") + archivo + QStringLiteral(": ")
                  + f.errorString());
        return false;
    }
    const QByteArray pulso = PulsoGaveta(modelo.trimmed().toUpper());
    if (pulso.isEmpty())
        return false;
    const QByteArray linea = pulso + kFinLinea;
    const bool escrito = f.write(linea) == linea.size() && f.flush();
    f.close();
    if (!escrito) {
        GrabarLog(QStringLiteral("Error al abrir la gaveta: no se pudo escribir ") + archivo);
        return false;
    }
    const QString puerto = PuertoDeImpresora(nImpresora, NombrePropio(nImpresora), ImpresoraActual().puerto,
                                             LeerPuertoPrinter());
    QString error;
    if (!EnviarTrabajo(archivo, puerto, QStringLiteral("gaveta"), &error)) {
        GrabarLog(QStringLiteral("Error al abrir la gaveta: ") + error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- pieces

bool EsDestinoCrudo(const QString& nombrePropio)
{
    return nombrePropio.startsWith(QLatin1Char('\\')) || nombrePropio.startsWith(QLatin1Char('/'))
           || nombrePropio.startsWith(QStringLiteral("cups:"), Qt::CaseInsensitive);
}

QString PuertoDeImpresora(short nImpresora, const QString& nombrePropio, const QString& puertoActual,
                          const QString& puertoPrinter)
{
    if (EsDestinoCrudo(nombrePropio))
        return nombrePropio;
    if (puertoActual.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return puertoActual;
    if (nImpresora == 1)
        return puertoPrinter.trimmed().isEmpty() ? QStringLiteral("LPT1") : puertoPrinter;
    return puertoActual;
}

QByteArray BytesImpresora(const QString& texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(static_cast<char>(u));
        else
            bytes.append(ByteCp1252(u));
    }
    return bytes;
}

QString RutaCarpetaTrabajos()
{
    return RutaEnCarpeta(CarpetaPrograma(), QStringLiteral("Temp"));
}

QString CarpetaTrabajos()
{
    const QString carpeta = RutaCarpetaTrabajos();
    QDir().mkpath(carpeta);
    return carpeta;
}

} // namespace teskpos
