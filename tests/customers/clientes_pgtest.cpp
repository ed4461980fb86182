// A new customer and its first card on the customer database, the checks before
// it, the location lists and the default site, against the test PostgreSQL.
#include <gtest/gtest.h>

#include "core/estado.h"
#include "customers/clientes.h"
#include "customers/clientes_prueba.h"

using namespace teskpos;

namespace {

class NuevoClientePg : public prueba::BaseClientes {};

// The customer and its card, written together: the code is the site's largest plus
// one and the card that code padded to eight digits, emitted today and expiring a
// year later less one day.
TEST_F(NuevoClientePg, ClienteYPrimeraTarjetaEnUnaTransaccion)
{
    ClienteConTarjeta(7, 1, QStringLiteral("ROJAS"), QStringLiteral("ANA"));
    ClienteConTarjeta(41, 2, QStringLiteral("LUNA"), QStringLiteral("JOSE")); // another site's codes do not count
    DatosCliente d = Nuevo(QStringLiteral("PEREZ SOTO"), QStringLiteral("JUAN CARLOS"));
    ASSERT_EQ(d.txtTarjeta, QStringLiteral("00000008"));
    d.txtDireccion = QStringLiteral("AV. SOL 12");
    d.txtTelefono = QStringLiteral("999888777");
    d.txtEMail = QStringLiteral("juan@correo.pe");
    d.chkFNacimiento = true;
    d.dtpFNacimiento = QDate(1990, 5, 4);
    d.iTipo = 1;

    const ResultadoGrabacion r = GrabarCliente(kClienteNuevo, d);
    ASSERT_TRUE(r.bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(r.sCodigo, QStringLiteral("8"));
    EXPECT_EQ(r.sNroTarjeta, QStringLiteral("00000008"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    EXPECT_EQ(PgFilas(QStringLiteral(
                  "SELECT sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, sDepaDesc, sClieTelf, "
                  "sClieMail, to_char(dNacmDate, 'YYYY-MM-DD HH24:MI'), to_char(dUltTDate, 'YYYY-MM-DD HH24:MI'), "
                  "cTranCode, sClieRout, iTipo, nPuntCant, bFlagSincro FROM Cliente WHERE cClieCode = 8 AND IdLocal = 1")),
              QStringList{QStringLiteral("PEREZ SOTO|JUAN CARLOS|AV. SOL 12|150|10|2||999888777|juan@correo.pe|"
                                         "1990-05-04 00:00|2024-03-15 00:00|1||1|0|0")});
    EXPECT_EQ(PgFilas(QStringLiteral(
                  "SELECT nTarjNumb, cClieCode, cTarjActi, to_char(dEmisDate, 'YYYY-MM-DD HH24:MI'), "
                  "to_char(dCaduDate, 'YYYY-MM-DD'), sUserDesc, to_char(dUltOper, 'YYYY-MM-DD HH24:MI'), bFlagSincro "
                  "FROM Tarjeta WHERE cClieCode = 8 AND IdLocal = 1")),
              QStringList{QStringLiteral("00000008|8|1|2024-03-15 00:00|2025-03-14|cajero01|2024-03-15 10:30|0")});
}

// The expiry is one year after the emission less one day, the year counted as the
// calendar does (29/02 has no day in the next year).
TEST_F(NuevoClientePg, CaducidadUnAnoMenosUnDia)
{
    const struct {
        QDate emision;
        const char* caducidad;
    } casos[] = {{QDate(2024, 3, 15), "2025-03-14"}, {QDate(2024, 2, 29), "2025-02-27"},
                 {QDate(2023, 12, 31), "2024-12-30"}, {QDate(2024, 1, 1), "2024-12-31"}};
    int n = 0;
    for (const auto& c : casos) {
        Reloj(QDateTime(c.emision, QTime(9, 0)));
        const ResultadoGrabacion r =
            GrabarCliente(kClienteNuevo, Nuevo(QStringLiteral("CLIENTE"), QStringLiteral("NUMERO %1").arg(++n)));
        ASSERT_TRUE(r.bGrabado);
        EXPECT_EQ(PgValor(QStringLiteral("SELECT to_char(dCaduDate, 'YYYY-MM-DD') FROM Tarjeta WHERE nTarjNumb = '%1' "
                                         "AND IdLocal = 1")
                              .arg(r.sNroTarjeta)),
                  QString::fromLatin1(c.caducidad))
            << c.emision.toString(Qt::ISODate).toStdString();
    }
}

// The first customer of a site is proposed and given code 1, card 00000001,
// without any message.
TEST_F(NuevoClientePg, PrimerClienteDelSitio)
{
    EXPECT_EQ(PropuestaTarjeta(QStringLiteral("2")), QStringLiteral("00000001"));
    const ResultadoGrabacion r = GrabarCliente(kClienteNuevo, Nuevo(QStringLiteral("NUEVO"), QStringLiteral("SITIO"), 2));
    ASSERT_TRUE(r.bGrabado);
    EXPECT_EQ(r.sCodigo, QStringLiteral("1"));
    EXPECT_EQ(r.sNroTarjeta, QStringLiteral("00000001"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    // A site that is not a number is proposed nothing.
    EXPECT_FALSE(PropuestaTarjeta(QString()).has_value());
}

// Names, addresses, telephones and e-mails with an apostrophe are stored as typed.
TEST_F(NuevoClientePg, NombreConComilla)
{
    DatosCliente d = Nuevo(QStringLiteral("O'BRIEN D'ANGELO"), QStringLiteral("MARY'S"));
    d.txtDireccion = QStringLiteral("JR. O'HIGGINS 5");
    d.txtTelefono = QStringLiteral("'1'");
    d.txtEMail = QStringLiteral("o'brien@x.pe");
    d.cDepaCode = kLocalidadOtra;
    d.txtDepartamento = QStringLiteral("SAN JUAN D'ARCO");
    ASSERT_TRUE(GrabarCliente(kClienteNuevo, d).bGrabado);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT sClieApel, sClieName, sClieAddr, sClieTelf, sClieMail, sDepaDesc FROM Cliente")),
              QStringList{QStringLiteral("O'BRIEN D'ANGELO|MARY'S|JR. O'HIGGINS 5|'1'|o'brien@x.pe|SAN JUAN D'ARCO")});
    // The same name again is found as a duplicate.
    EXPECT_FALSE(GrabarCliente(kClienteNuevo, Nuevo(QStringLiteral("O'BRIEN D'ANGELO"), QStringLiteral("MARY'S"))).bGrabado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgClienteExiste});
}

// The duplicate check: the whole trimmed name at that site, without regard to case.
TEST_F(NuevoClientePg, DuplicadoYCasiDuplicado)
{
    ClienteConTarjeta(1, 1, QStringLiteral("PEREZ"), QStringLiteral("JUAN"));
    const struct {
        const char* apellidos;
        const char* nombres;
        int sitio;
        bool aceptado;
    } casos[] = {
        {"PEREZ", "JUAN", 1, false},
        {"  perez ", " Juan  ", 1, false},
        {"PEREZ", "JUANA", 1, true},
        {"PEREZ JUAN", "CARLOS", 1, true},
        {"PEREZ", "JUAN", 2, true},
    };
    for (const auto& c : casos) {
        prueba::Dialogos().Limpiar();
        const QString cuenta = PgValor(QStringLiteral("SELECT count(*) FROM Cliente"));
        const ResultadoGrabacion r = GrabarCliente(
            kClienteNuevo, Nuevo(QString::fromLatin1(c.apellidos), QString::fromLatin1(c.nombres), c.sitio));
        EXPECT_EQ(r.bGrabado, c.aceptado) << c.apellidos << "/" << c.nombres;
        if (c.aceptado) {
            EXPECT_TRUE(prueba::Dialogos().Registro().empty());
        } else {
            EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgClienteExiste});
            EXPECT_EQ(prueba::Dialogos().Registro().front().icono, IconoMensaje::Ninguno);
            EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Cliente")), cuenta);
            EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Tarjeta")), QStringLiteral("1"));
        }
    }
}

// The card typed is never stored; the message that it is registered appears only
// when that card exists at the site.
TEST_F(NuevoClientePg, TarjetaTecleadaDistinta)
{
    ClienteConTarjeta(3, 1, QStringLiteral("A"), QStringLiteral("B"));
    const struct {
        const char* tecleada;
        QString mensaje;
    } casos[] = {
        {"00000003", kMsgTarjetaRegistrada + QStringLiteral("\r Se asignará el número 00000004")},
        {"00000055", QStringLiteral("Nro. de Tarjeta 00000055 no corresponde al nuevo cliente\r Se asignará el número 00000005")},
        {"00000006", QString()},
    };
    int n = 0;
    for (const auto& c : casos) {
        prueba::Dialogos().Limpiar();
        DatosCliente d = Nuevo(QStringLiteral("CLIENTE"), QStringLiteral("TARJETA %1").arg(++n));
        d.txtTarjeta = QString::fromLatin1(c.tecleada);
        const ResultadoGrabacion r = GrabarCliente(kClienteNuevo, d);
        ASSERT_TRUE(r.bGrabado);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje})
            << c.tecleada;
        EXPECT_EQ(PgValor(QStringLiteral("SELECT nTarjNumb FROM Tarjeta WHERE cClieCode = %1 AND IdLocal = 1")
                              .arg(r.sCodigo)),
                  TarjetaDeCodigo(r.sCodigo.toLongLong()));
    }
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Tarjeta WHERE nTarjNumb = '00000055'")), QStringLiteral("0"));
}

// A card that cannot be written takes the customer row with it; the shared
// connection is back in autocommit afterwards. The failure is told once the
// transaction has ended: while the cashier reads it, another desk registers a
// customer of the site (its row locked by the recording) at once.
TEST_F(NuevoClientePg, FalloDeLaTarjetaNoDejaNada)
{
    Estado().psUsuario = QString(40, QLatin1Char('X')); // longer than the card's sUserDesc
    QStringList bloqueos;
    prueba::Dialogos().AlMostrar([&](const prueba::DialogoRegistrado&) {
        bloqueos << prueba::BloqueoDeOtraCaja(pg_, QStringLiteral("SELECT idlocal FROM local WHERE idlocal = 1 FOR UPDATE NOWAIT"));
    });
    const ResultadoGrabacion r = GrabarCliente(kClienteNuevo, Nuevo(QStringLiteral("SIN"), QStringLiteral("TARJETA")));
    EXPECT_FALSE(r.bGrabado);
    EXPECT_EQ(bloqueos, QStringList{QString()});
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("INSERT INTO Tarjeta")));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Cliente")), QStringLiteral("0"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT count(*) FROM Tarjeta")), QStringLiteral("0"));

    Estado().psUsuario = QStringLiteral("cajero01");
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(GrabarCliente(kClienteNuevo, Nuevo(QStringLiteral("SIN"), QStringLiteral("TARJETA"))).bGrabado);
}

// The free-text names of the locations are stored only for the "other" row; an
// unticked birth date is stored as empty.
TEST_F(NuevoClientePg, LocalidadOtraYFechaVacia)
{
    DatosCliente d = Nuevo(QStringLiteral("LUGAR"), QStringLiteral("PROPIO"));
    d.cDepaCode = kLocalidadOtra;
    d.txtDepartamento = QStringLiteral(" LIMA SUR ");
    d.txtProvincia = QStringLiteral("IGNORADA");
    d.txtDistrito = QStringLiteral("IGNORADO");
    d.chkFNacimiento = false;
    d.dtpFNacimiento = QDate(2000, 1, 1);
    d.iTipo = 3;
    ASSERT_TRUE(GrabarCliente(kClienteNuevo, d).bGrabado);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cDepaCode, sDepaDesc, sProvDesc, sDistDesc, dNacmDate, iTipo FROM Cliente")),
              QStringList{QStringLiteral("999|LIMA SUR|||<null>|3")});
}

// The location lists: each level with the "other" row, by name; a departamento
// whose only row is the "other" row has only that row below it.
TEST_F(NuevoClientePg, ListasDeLocalidades)
{
    Localidades();
    auto nombres = [](const std::optional<std::vector<OpcionCodigo>>& lista) {
        QStringList n;
        if (lista)
            for (const OpcionCodigo& o : *lista)
                n << QStringLiteral("%1 %2").arg(o.codigo).arg(o.nombre);
        return n;
    };
    EXPECT_EQ(nombres(LeerDepartamentos()),
              (QStringList{QStringLiteral("130 LA LIBERTAD"), QStringLiteral("150 LIMA"), QStringLiteral("999 OTRO")}));
    EXPECT_EQ(nombres(LeerProvincias(150)),
              (QStringList{QStringLiteral("20 BARRANCA"), QStringLiteral("10 LIMA"), QStringLiteral("999 OTRO")}));
    EXPECT_EQ(nombres(LeerDistritos(150, 10)),
              (QStringList{QStringLiteral("1 LIMA"), QStringLiteral("2 MIRAFLORES"), QStringLiteral("999 OTRO"),
                           QStringLiteral("3 SAN ISIDRO")}));
    EXPECT_EQ(nombres(LeerProvincias(kLocalidadOtra)), QStringList{QStringLiteral("999 OTRO")});
    EXPECT_EQ(nombres(LeerDistritos(kLocalidadOtra, kLocalidadOtra)), QStringList{QStringLiteral("999 OTRO")});

    const SitioPorDefecto sitio = LeerSitioPorDefecto();
    EXPECT_TRUE(sitio.bConsultado);
    EXPECT_EQ(sitio.idLocal, 1);
    Pg(QStringLiteral("UPDATE local SET Activo = 0"));
    EXPECT_FALSE(LeerSitioPorDefecto().idLocal.has_value());
}

// The customer-list row after card changes: the cards by state, and the birthday
// icon when the birthday is within the next 15 days.
TEST_F(NuevoClientePg, FilaDeLaListaDeClientes)
{
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2023-01-01"));
    Tarjeta(QStringLiteral("00000099"), 1, 5, QStringLiteral("2024-01-01"), 0);
    ClienteConTarjeta(5, 2, QStringLiteral("OTRO"), QStringLiteral("SITIO")); // another site's customer 5
    const QDate hoy(2024, 3, 15);
    std::optional<FilaListaClientes> fila = FilaActualizadaCliente(kClienteEditar, QStringLiteral("5"), 1, true,
                                                                  QDate(1990, 3, 30), hoy);
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->columnas.mid(0, 3),
              (QStringList{QStringLiteral("30/03/1990"), QStringLiteral("00000005"), QStringLiteral("00000099")}));
    EXPECT_EQ(fila->iIcono, 2);
    fila = FilaActualizadaCliente(kClienteNuevo, QStringLiteral("5"), 1, true, QDate(1990, 3, 31), hoy);
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->columnas, (QStringList{QStringLiteral("31/03/1990"), QString(), QString(), QStringLiteral("0"),
                                           QStringLiteral("0"), QStringLiteral("15/03/2024"),
                                           QStringLiteral("REGISTRO")}));
    EXPECT_EQ(fila->iIcono, 1);
    EXPECT_FALSE(FilaActualizadaCliente(kClienteBorrar, QStringLiteral("5"), 1, true, hoy, hoy).has_value());
}

// Edit and delete act on the customer of that site only.
TEST_F(NuevoClientePg, EditarYBorrar)
{
    ClienteConTarjeta(4, 1, QStringLiteral("VIEJO"), QStringLiteral("NOMBRE"));
    ClienteConTarjeta(4, 2, QStringLiteral("OTRO"), QStringLiteral("SITIO"));
    std::optional<DatosCliente> d = LeerCliente(QStringLiteral("4"), 1);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->txtApellidos, QStringLiteral("VIEJO"));
    d->txtApellidos = QStringLiteral("D'NUEVO");
    ASSERT_TRUE(GrabarCliente(kClienteEditar, *d, QStringLiteral("4")).bGrabado);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdLocal, sClieApel FROM Cliente ORDER BY IdLocal")),
              (QStringList{QStringLiteral("1|D'NUEVO"), QStringLiteral("2|OTRO")}));

    ASSERT_TRUE(GrabarCliente(kClienteBorrar, *d, QStringLiteral("4")).bGrabado);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdLocal FROM Cliente")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdLocal FROM Tarjeta")), QStringList{QStringLiteral("2")});
    // A customer that is not there is not "updated".
    EXPECT_FALSE(GrabarCliente(kClienteEditar, *d, QStringLiteral("4")).bGrabado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgClienteNoEncontrado});
}

} // namespace
