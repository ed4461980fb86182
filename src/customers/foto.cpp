/*
 * Drives an outside camera program and brings the picture it drops into the photos folder under a
 * number reserved on the customer database. Iniciar prepares the folder, starts the program and
 * then the timer, which calls Sondear until a picture is moved, no number can be reserved or the
 * poll limit is reached. These three ends pass through Terminar, which stops the timer and lets go
 * of the held number. The prefix and extension are kept from the start of the capture, so a later
 * change to the settings only touches the next one.
 */
#include "customers/foto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kSqlConfiguracion = QStringLiteral("SELECT * FROM Configuracion");
// One statement, so that two desks never take the same number.
const QString kSqlReservarNumero = QStringLiteral(
    "UPDATE Configuracion SET nUFotNumb = COALESCE(nUFotNumb, -1) + 1 RETURNING nUFotNumb");

// Numbers tried when the photos folder already holds the files of the numbers
// reserved (files left by hand): never more reservations than this in one poll.
constexpr int kReservasPorSondeo = 20;

// One value shared by all captures. Iniciar reads it again, so a change takes effect at the next
// start, not during a running capture.
int& Intervalo()
{
    static int ms = 1000;
    return ms;
}

bool SoloDigitos(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A file moved to its new name, also across file systems.
bool Mover(const QString& origen, const QString& destino)
{
    // Neither rename nor copy overwrites an existing destination, so a photo that appears there
    // after the caller's check is kept and the move reports failure.
    if (QFile::rename(origen, destino))
        return true;
    if (!QFile::copy(origen, destino))
        return false;
    QFile::remove(origen);
    return true;
}

} // namespace

LecturaConfiguracionFoto LeerConfiguracionFoto()
{
    LecturaConfiguracionFoto lectura;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlConfiguracion, rs))
        return lectura;
    if (rs.Vacio()) {
        lectura.estado = LecturaConfiguracionFoto::Estado::SinFila;
        return lectura;
    }
    lectura.estado = LecturaConfiguracionFoto::Estado::Leida;
    ConfiguracionFoto& c = lectura.configuracion;
    c.sWebCName = NuloACadena(rs[QStringLiteral("sWebCName")]);
    c.sWebCRout = NuloACadena(rs[QStringLiteral("sWebCRout")]);
    c.nUFotNumb = NuloACadena(rs[QStringLiteral("nUFotNumb")]);
    c.sFotoPref = NuloACadena(rs[QStringLiteral("sFotoPref")]);
    c.sFotoExte = NuloACadena(rs[QStringLiteral("sFotoExte")]);
    return lectura;
}

QString CarpetaBajoPrograma(const QString& nombre)
{
    QString ruta = Estado().psRutaApp;
    if (!ruta.endsWith(QLatin1Char('/')))
        ruta += QLatin1Char('/');
    return ruta + nombre + QLatin1Char('/');
}

QString NombreFoto(const QString& prefijo, const QString& numero)
{
    return prefijo + RellenarIzquierda(numero, 3, QStringLiteral("0")) + QStringLiteral(".jpg");
}

// Numbers are compared by value, not as text. With prefix "F" and extension "jpg", "F002.jpg" and
// "F010.jpg" give 2 and 10, so the rebuilt name is "F010.jpg". Only the highest number is looked
// up: when no file bears its rebuilt name the result is std::nullopt, without falling back to a
// lower one.
std::optional<QString> BuscarFotoNueva(const QString& carpeta, const QString& prefijo, const QString& extension)
{
    const QDir dir(carpeta);
    const QStringList archivos = dir.entryList(QDir::Files | QDir::Hidden);
    const QString final = QLatin1Char('.') + extension;
    // Below zero, so that a picture numbered 000 can win.
    qint64 mejor = -1;
    QString numeroMejor;
    for (const QString& nombre : archivos) {
        if (!nombre.endsWith(final, Qt::CaseInsensitive) || nombre.size() < prefijo.size() + final.size())
            continue;
        // The first characters stand for the prefix: they are skipped, not compared.
        const QString numero = nombre.mid(prefijo.size(), nombre.size() - prefijo.size() - final.size());
        // Any eighteen digits fit in a qint64; a longer number could overflow toLongLong, which
        // would then return 0.
        if (!SoloDigitos(numero) || numero.size() > 18)
            continue;
        const qint64 valor = numero.toLongLong();
        if (valor > mejor) {
            mejor = valor;
            numeroMejor = numero;
        }
    }
    if (mejor < 0)
        return std::nullopt;
    // The picture is the one named as the camera program names them.
    const QString esperado = prefijo + RellenarIzquierda(numeroMejor, 3, QStringLiteral("0")) + final;
    for (const QString& nombre : archivos)
        if (nombre.compare(esperado, Qt::CaseInsensitive) == 0)
            return dir.filePath(nombre);
    return std::nullopt;
}

// An empty nUFotNumb counts as -1, so the first number is 0 and its photo ends in "000.jpg". The
// number is raised at once and not given back here, so gaps in the numbering are normal.
std::optional<qint64> ReservarNumeroFoto()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlReservarNumero, rs))
        return std::nullopt;
    if (rs.Vacio()) {
        // No settings row: there is no number to take.
        MsgInfo(kMsgSinConfiguracionFoto);
        return std::nullopt;
    }
    return static_cast<qint64>(formato::Val(NuloACadena(rs.Campo(0))));
}

CapturaFoto::CapturaFoto(QObject* parent)
    : QObject(parent)
{
    timer_.setInterval(Intervalo());
    connect(&timer_, &QTimer::timeout, this, &CapturaFoto::Sondear);
}

CapturaFoto::~CapturaFoto()
{
    timer_.stop();
    if (proceso_) {
        proceso_->kill();
        proceso_->waitForFinished(3000);
    }
}

void CapturaFoto::EstablecerIntervalo(int ms)
{
    Intervalo() = ms;
}

bool CapturaFoto::Iniciar()
{
    // Held in an optional so that it can be ended before each message box, not only on return.
    std::optional<CursorEspera> espera(std::in_place);
    const LecturaConfiguracionFoto lectura = LeerConfiguracionFoto();
    if (lectura.estado == LecturaConfiguracionFoto::Estado::Fallo)
        return false;
    const ConfiguracionFoto& c = lectura.configuracion;
    if (lectura.estado == LecturaConfiguracionFoto::Estado::SinFila || c.sWebCRout.trimmed().isEmpty()
        || c.sWebCName.trimmed().isEmpty()) {
        espera.reset();
        MsgInfo(kMsgSinConfiguracionFoto);
        return false;
    }
    if (!QFileInfo(c.sWebCRout).isFile()) {
        espera.reset();
        MsgInfo(kMsgRutaCamaraNoValida);
        return false;
    }

    sTituloCamara_ = c.sWebCName;
    CerrarVentana(sTituloCamara_);
    timer_.stop();

    // The drop folder, empty.
    const QString carpeta = CarpetaBajoPrograma(kCarpetaFotosNuevas);
    QDir().mkpath(carpeta);
    QDir dir(carpeta);
    // Pictures left from before would be taken for the new one, so they go before the program
    // starts.
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(nombre);

    // The camera program left by an earlier capture ends in its own time.
    if (proceso_) {
        // Replacing the pointer directly would destroy a running QProcess and kill its program. It
        // is handed to this object instead and deleted when it finishes; one already stopped will
        // not emit finished again, so it is deleted without waiting for the signal.
        QProcess* anterior = proceso_.release();
        anterior->setParent(this);
        if (anterior->state() == QProcess::NotRunning)
            anterior->deleteLater();
        else
            connect(anterior, &QProcess::finished, anterior, &QObject::deleteLater);
    }
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProgram(c.sWebCRout);
    proceso_->setWorkingDirectory(Estado().psRutaApp);
    proceso_->setStandardOutputFile(QProcess::nullDevice());
    proceso_->setStandardErrorFile(QProcess::nullDevice());
    proceso_->start();
    if (!proceso_->waitForStarted(5000)) {
        espera.reset();
        MsgInfo(kMsgCamaraNoIniciada + QStringLiteral("\n") + proceso_->errorString());
        proceso_.reset();
        return false;
    }
    RegistrarVentana(proceso_.get(), sTituloCamara_);

    sPrefijoFoto_ = c.sFotoPref;
    sExtensionFoto_ = c.sFotoExte;
    nNumeroReservado_.reset();
    iContadorFoto_ = 0;
    timer_.setInterval(Intervalo());
    timer_.start();
    return true;
}

void CapturaFoto::Terminar(bool bCerrarCamara)
{
    timer_.stop();
    nNumeroReservado_.reset();
    if (bCerrarCamara)
        CerrarVentana(sTituloCamara_);
}

void CapturaFoto::Sondear()
{
    // Counted before looking: polls 1 to 59 search the folder, and the sixtieth only ends the
    // capture.
    ++iContadorFoto_;
    if (iContadorFoto_ >= kIntentosFoto) {
        Terminar(true);
        return;
    }
    const QString carpeta = CarpetaBajoPrograma(kCarpetaFotosNuevas);
    QDir().mkpath(carpeta);
    const std::optional<QString> origen = BuscarFotoNueva(carpeta, sPrefijoFoto_, sExtensionFoto_);
    if (!origen)
        return;

    // No further poll while the number is reserved (or its message is shown).
    timer_.stop();
    const QString fotos = CarpetaBajoPrograma(kCarpetaFotos);
    QDir().mkpath(fotos);
    QString destino;
    // A number held from a failed move is tried first. If prefix "F" and number 12 meet an
    // existing "F012.jpg", 12 is dropped and another is reserved, for up to 20 rounds.
    for (int i = 0; i < kReservasPorSondeo; ++i) {
        if (!nNumeroReservado_) {
            nNumeroReservado_ = ReservarNumeroFoto();
            if (!nNumeroReservado_) {
                // Nothing moved: the capture ends here, the photo taken before stays.
                Terminar(false);
                return;
            }
        }
        destino = fotos + NombreFoto(sPrefijoFoto_, QString::number(*nNumeroReservado_));
        if (!QFileInfo::exists(destino))
            break;
        // A photo is never replaced: that number is spent.
        nNumeroReservado_.reset();
        destino.clear();
    }
    // An empty destino means that all rounds met existing files; no number is held then, and the
    // next poll reserves afresh.
    if (destino.isEmpty() || !Mover(*origen, destino) || !QFileInfo(destino).isFile()) {
        // Tried again at the next poll, with the number already reserved.
        timer_.start();
        return;
    }
    // The path is stored and the capture ended before the signal, so a directly connected slot
    // already sees RutaFoto set and Capturando false.
    sRutaFoto_ = destino;
    Terminar(true);
    emit FotoTomada(destino, QFileInfo(destino).fileName());
}

void CapturaFoto::Cerrar()
{
    // Without a title no capture got as far as the camera program, so there is nothing to close.
    timer_.stop();
    if (!sTituloCamara_.isEmpty())
        CerrarVentana(sTituloCamara_);
}

} // namespace teskpos
