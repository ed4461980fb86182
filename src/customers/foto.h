#pragma once
// The customer's photo, taken by a camera program outside this one.
//
// The camera program and its files are named by the photo settings of the
// customer database (its single-row Configuracion): sWebCRout the program to start
// (any capture command: started with no arguments, in the program folder as its
// working folder), sWebCName the title it is known by (so that it can be closed
// again), sFotoPref and sFotoExte the names of its pictures: the prefix, a number of
// at least three digits, "." and the extension. It drops them into "Fotos Nuevas"
// under the program folder.
//
// A capture (CapturaFoto):
//  1. Iniciar: reads the settings, closes a camera program left open under the
//     same title, empties "Fotos Nuevas", starts the program and polls the folder
//     once a second;
//  2. each poll takes the picture with the highest number (its name rebuilt from
//     the prefix, the number padded to three digits and the extension, compared
//     without regard to case, must be in the folder). Before the picture is moved
//     the photo number is reserved on the customer database (nUFotNumb raised by
//     one in one statement, so two desks never get the same number); the picture
//     then moves into "Fotos" as prefix + number padded to three + ".jpg". A file
//     already there is never replaced: the next number is reserved instead. A
//     number that cannot be reserved stops the capture with the data layer's
//     message, moving nothing (the photo taken before stays the customer's). A
//     move that fails is tried again at the next poll with the same number;
//  3. a moved picture ends the capture: the camera program is closed and
//     FotoTomada is emitted with the photo's path;
//  4. after 60 polls without a picture the capture gives up silently and closes
//     the camera program.
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QProcess;

namespace teskpos {

inline const QString kMsgSinConfiguracionFoto = QStringLiteral(
    "No se ha definido configuración para el uso de la aplicación del WebCam. Consultar a su proveedor de servicios.");
inline const QString kMsgRutaCamaraNoValida = QStringLiteral(
    "Ruta de la aplicación del WebCam definida en la configuración no es válida. Consultar a su proveedor de servicios.");
inline const QString kMsgCamaraNoIniciada = QStringLiteral(
    "No se pudo iniciar la aplicación del WebCam. Consultar a su proveedor de servicios.");

inline const QString kCarpetaFotosNuevas = QStringLiteral("Fotos Nuevas");
inline const QString kCarpetaFotos = QStringLiteral("Fotos");

// Polls of a capture before it gives up.
inline constexpr int kIntentosFoto = 60;

struct ConfiguracionFoto {
    QString sWebCName;
    QString sWebCRout;
    QString nUFotNumb; // "" before the first photo
    QString sFotoPref;
    QString sFotoExte;
};

// The settings row. Estado Fallo: the query failed (its message shown); SinFila:
// there is no row.
struct LecturaConfiguracionFoto {
    enum class Estado { Fallo, SinFila, Leida } estado = Estado::Fallo;
    ConfiguracionFoto configuracion;
};
LecturaConfiguracionFoto LeerConfiguracionFoto();

// A folder under the program folder: its path, a "/" unless it ends with one, the
// name, and a final "/".
QString CarpetaBajoPrograma(const QString& nombre);

// The stored photo's file name: the prefix, the number padded with zeros to three
// characters (a longer one unchanged) and ".jpg".
QString NombreFoto(const QString& prefijo, const QString& numero);

// The picture of the drop folder that a poll takes (its full path), or std::nullopt.
std::optional<QString> BuscarFotoNueva(const QString& carpeta, const QString& prefijo, const QString& extension);

// Reserves the next photo number on the customer database (nUFotNumb + 1, 0 when
// it was empty). std::nullopt when the statement failed (its message shown).
std::optional<qint64> ReservarNumeroFoto();

class CapturaFoto : public QObject {
    Q_OBJECT
public:
    explicit CapturaFoto(QObject* parent = nullptr);
    ~CapturaFoto() override;
    CapturaFoto(const CapturaFoto&) = delete;
    CapturaFoto& operator=(const CapturaFoto&) = delete;

    // The button: starts a capture. False when none started (its message shown).
    bool Iniciar();
    // One poll of the drop folder.
    void Sondear();
    // The window closes: the camera program started by a capture is closed.
    void Cerrar();

    bool Capturando() const { return timer_.isActive(); }
    int Intentos() const { return iContadorFoto_; }
    // The camera program's title since the first capture ("" before).
    const QString& TituloCamara() const { return sTituloCamara_; }
    // The photo of this opening ("" while none was taken).
    const QString& RutaFoto() const { return sRutaFoto_; }
    void OlvidarFoto() { sRutaFoto_.clear(); }

    // Interval between polls (1000 ms; tests shorten it).
    static void EstablecerIntervalo(int ms);

signals:
    // A photo was moved into "Fotos": its full path and its file name.
    void FotoTomada(const QString& ruta, const QString& nombre);

private:
    void Terminar(bool bCerrarCamara);

    QTimer timer_;
    std::unique_ptr<QProcess> proceso_;
    QString sTituloCamara_;
    QString sPrefijoFoto_;
    QString sExtensionFoto_;
    std::optional<qint64> nNumeroReservado_;
    int iContadorFoto_ = 0;
    QString sRutaFoto_;
};

} // namespace teskpos
