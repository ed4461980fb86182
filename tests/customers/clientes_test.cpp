// The customer work that needs no server: the checks of the entry, the card
// number of a code, the photo files of the drop folder and the celebration's
// currency.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "customers/clientes.h"
#include "customers/estadistica.h"
#include "core/utilidades.h"
#include "customers/foto.h"

using namespace teskpos;

namespace {

// The checks, in order; the first that fails names its message and control, and
// the card typed is padded once its check passed.
TEST(RevisarDatosCliente, ChequeosEnOrden)
{
    // A fixed day stands for today, so the birth-date cases give the same result whenever the test
    // runs.
    const QDate hoy(2024, 3, 15);
    // Builds an entry that passes every check, so each case below fails only through its own
    // change. The birth date equals `hoy` on purpose: today is the last day accepted, and the
    // "nacido manana" case moves one day past it.
    auto completo = [&] {
        DatosCliente d;
        d.txtTarjeta = QStringLiteral("55");
        d.txtApellidos = QStringLiteral("A");
        d.txtNombres = QStringLiteral("B");
        d.cDepaCode = 150;
        d.cProvCode = 10;
        d.cDistCode = 1;
        d.chkFNacimiento = true;
        d.dtpFNacimiento = hoy;
        d.IdLocal = 1;
        return d;
    };
    // Several cases also break a field that is checked later, which is what proves the order. "sin
    // apellidos", for example, clears the names too and still expects the surnames message; if the
    // two checks were swapped, the names message would come back and the case would fail.
    const struct {
        const char* caso;
        std::function<void(DatosCliente&)> cambio;
        // The mode matters for an empty card: it is refused for a new customer and accepted when
        // editing.
        short modo;
        // An empty message means the entry has to be accepted; `campo` is then `Ninguno`.
        QString mensaje;
        CampoCliente campo;
    } casos[] = {
        {"sin tarjeta", [](DatosCliente& d) { d.txtTarjeta = QStringLiteral("  "); d.txtApellidos.clear(); },
         kClienteNuevo, kMsgIngresarTarjeta, CampoCliente::Tarjeta},
        {"sin tarjeta al editar", [](DatosCliente& d) { d.txtTarjeta.clear(); }, kClienteEditar, QString(),
         CampoCliente::Ninguno},
        {"sin apellidos", [](DatosCliente& d) { d.txtApellidos = QStringLiteral(" "); d.txtNombres.clear(); },
         kClienteNuevo, kMsgIngresarApellidos, CampoCliente::Apellidos},
        {"sin nombres", [](DatosCliente& d) { d.txtNombres.clear(); d.cDepaCode.reset(); }, kClienteNuevo,
         kMsgIngresarNombres, CampoCliente::Nombres},
        {"sin departamento", [](DatosCliente& d) { d.cDepaCode.reset(); d.IdLocal.reset(); }, kClienteNuevo,
         kMsgSeleccionarDepartamento, CampoCliente::Departamento},
        {"sin provincia", [](DatosCliente& d) { d.cProvCode.reset(); }, kClienteNuevo, kMsgSeleccionarProvincia,
         CampoCliente::Provincia},
        {"sin distrito", [](DatosCliente& d) { d.cDistCode.reset(); }, kClienteNuevo, kMsgSeleccionarDistrito,
         CampoCliente::Distrito},
        {"nacido manana", [&](DatosCliente& d) { d.dtpFNacimiento = hoy.addDays(1); }, kClienteNuevo,
         kMsgFechaNacimientoFutura, CampoCliente::FechaNacimiento},
        {"manana sin marcar", [&](DatosCliente& d) { d.dtpFNacimiento = hoy.addDays(1); d.chkFNacimiento = false; },
         kClienteNuevo, QString(), CampoCliente::Ninguno},
        {"sin local", [](DatosCliente& d) { d.IdLocal.reset(); }, kClienteNuevo, kMsgSeleccionarLocal,
         CampoCliente::Local},
        {"todo bien", [](DatosCliente&) {}, kClienteNuevo, QString(), CampoCliente::Ninguno},
    };
    for (const auto& c : casos) {
        // A new entry for every case, because both `cambio` and `RevisarDatos` write to it.
        DatosCliente d = completo();
        c.cambio(d);
        // Taken after `cambio` and before the check, since `RevisarDatos` pads the card in place.
        // A card of "55" must end as "00000055" even when a later field fails, while the two
        // blanks of "sin tarjeta" must stay two blanks.
        const QString antes = d.txtTarjeta;
        const std::optional<FalloDatos> fallo = RevisarDatos(c.modo, d, hoy);
        if (c.mensaje.isEmpty()) {
            EXPECT_FALSE(fallo.has_value()) << c.caso;
        } else {
            // Must be an ASSERT: the next lines read through `fallo`, which would be undefined
            // behaviour on an empty optional.
            ASSERT_TRUE(fallo.has_value()) << c.caso;
            EXPECT_EQ(fallo->mensaje, c.mensaje) << c.caso;
            EXPECT_EQ(fallo->campo, c.campo) << c.caso;
        }
        // Padded once its check passed, left as typed when it failed.
        EXPECT_EQ(d.txtTarjeta, c.campo == CampoCliente::Tarjeta
                                    ? antes
                                    : RellenarIzquierda(antes.trimmed(), 8, QStringLiteral("0")))
            << c.caso;
    }
    DatosCliente largo = completo();
    largo.txtTarjeta = QStringLiteral("1234567890");
    EXPECT_FALSE(RevisarDatos(kClienteNuevo, largo, hoy).has_value());
    EXPECT_EQ(largo.txtTarjeta, QStringLiteral("1234567890")); // padded, never cut
}

// The fixture's `ClienteConTarjeta` numbers its cards with this same function, so the card numbers
// the window tests look up depend on this padding.
TEST(TarjetaDeCodigo, OchoDigitos)
{
    EXPECT_EQ(TarjetaDeCodigo(1), QStringLiteral("00000001"));
    EXPECT_EQ(TarjetaDeCodigo(124), QStringLiteral("00000124"));
    EXPECT_EQ(TarjetaDeCodigo(12345678), QStringLiteral("12345678"));
}

// The picture a poll takes from the drop folder: the highest number among the files
// of the extension (any case), whose name rebuilt with the prefix and the number
// padded to three digits is in the folder.
TEST(FotoNueva, ElNumeroMasAlto)
{
    const struct {
        const char* caso;
        // In "numero corto" the 7 is rebuilt as FOTO007, which is not in the folder, so nothing is
        // taken. In "numero largo" the digits 0012 already exceed three and are kept, and 12 beats
        // 11.
        QStringList archivos;
        const char* tomada; // "" none
    } casos[] = {
        {"dos fotos", {"FOTO001.jpg", "FOTO002.jpg"}, "FOTO002.jpg"},
        {"mayusculas", {"FOTO003.JPG", "FOTO002.jpg"}, "FOTO003.JPG"},
        {"numero corto", {"foto7.JPG"}, ""},
        {"numero largo", {"FOTO0012.jpg", "FOTO011.jpg"}, "FOTO0012.jpg"},
        {"no numerico", {"FOTOabc.jpg", "FOTO004.jpg"}, "FOTO004.jpg"},
        {"otra extension", {"FOTO009.png", "FOTO001.jpg"}, "FOTO001.jpg"},
        {"prefijo distinto", {"CAMA005.jpg"}, ""},
        {"vacia", {}, ""},
    };
    for (const auto& c : casos) {
        // A folder per case, deleted at the end of the iteration, so no picture is left over to
        // win in the next case.
        QTemporaryDir dir;
        for (const QString& nombre : c.archivos) {
            QFile f(dir.filePath(nombre));
            // Opening for writing is enough to create the file. It stays empty, so the search has
            // to work from the names alone.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const std::optional<QString> foto = BuscarFotoNueva(dir.path(), QStringLiteral("FOTO"), QStringLiteral("jpg"));
        if (QString::fromLatin1(c.tomada).isEmpty())
            EXPECT_FALSE(foto.has_value()) << c.caso;
        else
            EXPECT_EQ(foto, dir.filePath(QString::fromLatin1(c.tomada))) << c.caso;
    }
}

TEST(FotoNueva, NombresYCarpetas)
{
    // Three digits is a minimum width: "12" gains a zero, "1234" keeps all four digits.
    EXPECT_EQ(NombreFoto(QStringLiteral("FOTO"), QStringLiteral("12")), QStringLiteral("FOTO012.jpg"));
    EXPECT_EQ(NombreFoto(QStringLiteral("FOTO"), QStringLiteral("0")), QStringLiteral("FOTO000.jpg"));
    EXPECT_EQ(NombreFoto(QStringLiteral("F"), QStringLiteral("1234")), QStringLiteral("F1234.jpg"));
    // With the root as program folder the slash must not be doubled. Both results end in a slash,
    // ready for a file name to be appended.
    Estado().psRutaApp = QStringLiteral("/");
    EXPECT_EQ(CarpetaBajoPrograma(kCarpetaFotos), QStringLiteral("/Fotos/"));
    Estado().psRutaApp = QStringLiteral("/opt/tesk");
    EXPECT_EQ(CarpetaBajoPrograma(kCarpetaFotosNuevas), QStringLiteral("/opt/tesk/Fotos Nuevas/"));
    // `Estado()` is shared by the whole process, so the changed path would otherwise reach the
    // tests that run after this one. The checks above are EXPECTs, which let a failure still get
    // here.
    ReiniciarEstado();
}

// The currency of a celebration: soles are 1 (0 and empty read as soles too).
TEST(Cumpleanos, Moneda)
{
    EXPECT_EQ(MonedaCumpleanos(QString()), QStringLiteral("S/."));
    EXPECT_EQ(MonedaCumpleanos(QStringLiteral("0")), QStringLiteral("S/."));
    EXPECT_EQ(MonedaCumpleanos(QStringLiteral("1")), QStringLiteral("S/."));
    EXPECT_EQ(MonedaCumpleanos(QStringLiteral("2")), QStringLiteral("$"));
}

} // namespace
