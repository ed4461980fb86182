// The customer photo taken through a stand-in camera program (a shell script that
// drops numbered pictures into "Fotos Nuevas"), against the test PostgreSQL that
// holds the photo settings and number.
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "customers/clientes_prueba.h"
#include "customers/foto.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

class FotoPg : public prueba::BaseClientes {
protected:
    void SetUp() override
    {
        BaseClientes::SetUp();
        CapturaFoto::EstablecerIntervalo(100);
        imagen_ = carpeta_.Archivo(QStringLiteral("imagen.png"));
        Imagen(imagen_);
    }
    QString Fotos(const QString& nombre) const { return carpeta_.Archivo(QStringLiteral("Fotos/") + nombre); }
    QString NuevasFotos(const QString& nombre) const
    {
        return carpeta_.Archivo(QStringLiteral("Fotos Nuevas/") + nombre);
    }
    bool CamaraCerrada() const { return QFileInfo::exists(carpeta_.Archivo(QStringLiteral("camara_cerrada"))); }
    // Waits for the camera to say it closed (a loaded machine can take seconds to run
    // its script).
    bool CamaraCerradaAlFin() const { return QTest::qWaitFor([&] { return CamaraCerrada(); }, 20000); }
    // Waits for the camera just started to be up (it can be closed then); its mark
    // is taken away for the next one.
    bool CamaraAbierta() const
    {
        const QString marca = carpeta_.Archivo(QStringLiteral("camara_abierta"));
        return QTest::qWaitFor([&] { return QFileInfo::exists(marca); }, 20000) && QFile::remove(marca);
    }
    // Runs a capture to its end (a photo, a refusal or the minute given up).
    void Capturar(CapturaFoto& captura)
    {
        ASSERT_TRUE(captura.Iniciar());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !captura.Capturando(); }, 10000));
    }
    QString imagen_;
};

// Settings FOTO / jpg and last number 11: of FOTO001 and FOTO002 the second is moved
// into "Fotos" as FOTO012.jpg, the number becomes 12 and the camera is closed.
TEST_F(FotoPg, FotoTomadaConElProgramaDeCaptura)
{
    ConfiguracionFoto(ScriptCamara({QStringLiteral("FOTO002.jpg"), QStringLiteral("FOTO001.jpg")}, imagen_),
                      QStringLiteral("11"));
    CapturaFoto captura;
    QSignalSpy tomada(&captura, &CapturaFoto::FotoTomada);
    Capturar(captura);
    ASSERT_EQ(tomada.size(), 1);
    EXPECT_EQ(tomada[0][0].toString(), Fotos(QStringLiteral("FOTO012.jpg")));
    EXPECT_EQ(tomada[0][1].toString(), QStringLiteral("FOTO012.jpg"));
    EXPECT_EQ(captura.RutaFoto(), Fotos(QStringLiteral("FOTO012.jpg")));
    EXPECT_FALSE(QImage(Fotos(QStringLiteral("FOTO012.jpg"))).isNull());
    EXPECT_FALSE(QFileInfo::exists(NuevasFotos(QStringLiteral("FOTO002.jpg"))));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("12"));
    EXPECT_TRUE(CamaraCerradaAlFin());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // The next capture empties the drop folder first and takes the next number.
    QFile::remove(carpeta_.Archivo(QStringLiteral("camara_cerrada")));
    Capturar(captura);
    EXPECT_EQ(captura.RutaFoto(), Fotos(QStringLiteral("FOTO013.jpg")));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("13"));
}

// Before the first photo the number is empty: the photo is FOTO000.jpg.
TEST_F(FotoPg, PrimeraFoto)
{
    ConfiguracionFoto(ScriptCamara({QStringLiteral("FOTO001.jpg")}, imagen_));
    CapturaFoto captura;
    Capturar(captura);
    EXPECT_EQ(captura.RutaFoto(), Fotos(QStringLiteral("FOTO000.jpg")));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("0"));
}

// A photo is never replaced: a file already at the reserved number's name makes
// the capture take the next number.
TEST_F(FotoPg, UnaFotoExistenteNoSeReemplaza)
{
    ConfiguracionFoto(ScriptCamara({QStringLiteral("FOTO001.jpg")}, imagen_), QStringLiteral("11"));
    QDir().mkpath(carpeta_.Archivo(QStringLiteral("Fotos")));
    {
        QFile previa(Fotos(QStringLiteral("FOTO012.jpg")));
        ASSERT_TRUE(previa.open(QIODevice::WriteOnly));
        previa.write("foto de otro cliente");
    }
    CapturaFoto captura;
    Capturar(captura);
    EXPECT_EQ(captura.RutaFoto(), Fotos(QStringLiteral("FOTO013.jpg")));
    EXPECT_EQ(prueba::LeerArchivo(Fotos(QStringLiteral("FOTO012.jpg"))), QByteArray("foto de otro cliente"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("13"));
}

// A number that cannot be reserved moves nothing: the message of the data layer,
// the picture stays in the drop folder and the photo taken before is the one kept.
TEST_F(FotoPg, SinNumeroNoSeMueveNada)
{
    ConfiguracionFoto(ScriptCamara({QStringLiteral("FOTO001.jpg")}, imagen_), QStringLiteral("11"));
    CapturaFoto captura;
    Capturar(captura);
    const QString previa = captura.RutaFoto();
    ASSERT_EQ(previa, Fotos(QStringLiteral("FOTO012.jpg")));

    Pg(QStringLiteral("ALTER TABLE Configuracion ADD CONSTRAINT hasta_12 CHECK (nUFotNumb <= 12)"));
    Capturar(captura);
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("UPDATE Configuracion")));
    EXPECT_EQ(captura.RutaFoto(), previa);
    EXPECT_TRUE(QFileInfo::exists(NuevasFotos(QStringLiteral("FOTO001.jpg"))));
    EXPECT_EQ(QDir(carpeta_.Archivo(QStringLiteral("Fotos"))).entryList(QDir::Files),
              QStringList{QStringLiteral("FOTO012.jpg")});
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("12"));
}

// The settings that start nothing.
TEST_F(FotoPg, ConfiguracionQueNoInicia)
{
    CapturaFoto captura;
    EXPECT_FALSE(captura.Iniciar()); // no row
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgSinConfiguracionFoto});

    ConfiguracionFoto(carpeta_.Archivo(QStringLiteral("no_existe.sh")));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(captura.Iniciar());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgRutaCamaraNoValida});

    Pg(QStringLiteral("UPDATE Configuracion SET sWebCRout = '  '"));
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(captura.Iniciar());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgSinConfiguracionFoto});
    EXPECT_TRUE(captura.TituloCamara().isEmpty());
}

// A camera that saves nothing usable: after 60 polls the capture gives up without a
// word, closes the camera and leaves the number as it was. A second press first
// closes the camera left open.
TEST_F(FotoPg, SinFotoSeRindeYCierraLaCamara)
{
    ConfiguracionFoto(ScriptCamara({QStringLiteral("foto7.JPG")}, imagen_), QStringLiteral("11"));
    CapturaFoto::EstablecerIntervalo(1000);
    CapturaFoto captura;
    ASSERT_TRUE(captura.Iniciar());
    ASSERT_TRUE(CamaraAbierta());
    ASSERT_FALSE(CamaraCerrada());
    ASSERT_TRUE(captura.Iniciar()); // the camera left open is closed first
    EXPECT_TRUE(CamaraCerradaAlFin());
    QFile::remove(carpeta_.Archivo(QStringLiteral("camara_cerrada")));

    ASSERT_TRUE(CamaraAbierta()); // the second camera
    captura.Cerrar(); // the window closes
    EXPECT_TRUE(CamaraCerradaAlFin());

    QFile::remove(carpeta_.Archivo(QStringLiteral("camara_cerrada")));
    CapturaFoto::EstablecerIntervalo(5);
    Capturar(captura);
    EXPECT_EQ(captura.Intentos(), kIntentosFoto);
    EXPECT_TRUE(captura.RutaFoto().isEmpty());
    EXPECT_TRUE(CamaraCerradaAlFin());
    EXPECT_EQ(PgValor(QStringLiteral("SELECT nUFotNumb FROM Configuracion")), QStringLiteral("11"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

} // namespace
