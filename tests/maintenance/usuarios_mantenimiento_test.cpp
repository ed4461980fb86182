// The user windows: the list with its profiles, the checks in order, the
// logged-in user's own record guarded in any case of its letters, the last active
// supervisor kept, logins with quotes, the own password kept in memory.
#include <QComboBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/utilidades.h"
#include "maintenance/frmUsuario.h"
#include "maintenance/frmUsuarioLista.h"
#include "maintenance/usuarios_mantenimiento.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using prueba::Aceptar;
using prueba::Boton;
using prueba::BotonLista;
using prueba::Caja;
using prueba::Filas;
using prueba::RespuestaModal;

namespace {

// Checks the user functions and windows against the Usuario table, seeded in SetUp with users of
// several profiles and states. Who is logged in comes from Estado(), not from the table, so a test
// changes the actor by setting psUsuario and psCodigoPerfil. Actions run either through the list
// and its modal window or by calling functions such as GrabarUsuario directly, which shows that
// the rules hold without the window too. Afterwards Guardado reads the stored row and
// prueba::Dialogos() gives the messages, which must be cleared between steps that are counted
// separately.
class UsuariosMant : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed holds admin (supervisor); the logged-in user types its name in another case.
        Estado().psUsuario = QStringLiteral("ADMIN");
        // The same password as the stored admin row, so a later change can be followed both in the
        // table and in memory.
        Estado().psPasswordUsuario = QStringLiteral("admin");
        Estado().psCodigoPerfil = QStringLiteral("1");
        // Each row has its use: o'brien carries quotes, viejo is inactive, raro has a state that
        // is neither 0 nor 1, and fantasma has a profile code, 9, for which the list finds no
        // profile.
        Usuario(QStringLiteral("('cajero', 'c1', 2, 'PEREZ', 'JUAN', 1), ('o''brien', 'x', 2, 'O''BRIEN', 'ANA', 1),"
                               " ('viejo', '', 3, 'ROJAS', 'ZOILA', 0), ('raro', '', 2, 'LUNA', 'BETO', 2),"
                               " ('fantasma', '', 9, 'SIN', 'PERFIL', 1)"));
    }
    // The tuples are pasted unchanged after VALUES, so quotes inside them must already be doubled,
    // as in 'o''brien'.
    void Usuario(const QString& valores)
    {
        carpeta.Ejecutar(QStringLiteral(
                             "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi) VALUES ")
                         + valores);
    }
    // Gives login, password, profile, surnames, names and state joined by bars, or an empty string
    // when the login has no row. The quotes of the login are doubled for the statement. In SQL a
    // NULL column would make the whole string NULL, so "nuevo||2|..." proves an empty password and
    // not a missing one.
    QString Guardado(const QString& login) const
    {
        return carpeta.Valor(QStringLiteral("SELECT sUserDesc || '|' || sUserPass || '|' || cPerfCode || '|' || sUserApel"
                                            " || '|' || sUserName || '|' || cUserActi FROM Usuario WHERE sUserDesc = '%1'")
                                 .arg(QString(login).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    // Clicks the first row whose login matches exactly, letter case included. A missing row is
    // reported but does not stop the test, which then goes on with the earlier selection.
    void Seleccionar(QTreeWidget* lvw, const QString& login)
    {
        for (int i = 0; i < lvw->topLevelItemCount(); ++i)
            if (lvw->topLevelItem(i)->text(0) == login) {
                prueba::ClicFila(lvw, i);
                return;
            }
        ADD_FAILURE() << "no row " << login.toStdString();
    }
    static QTreeWidget* Lista(const QWidget& w) { return prueba::Control<QTreeWidget>(w, QStringLiteral("lvwUsuario")); }
    static QComboBox* Perfil(const QWidget& w) { return prueba::Control<QComboBox>(w, QStringLiteral("dcbPerfil")); }

    prueba::CarpetaPrograma carpeta;
};

TEST_F(UsuariosMant, LaListaPorNombresConSuPerfil_ElUsuarioSinPerfilNoAparece)
{
    frmUsuarioLista lista;
    prueba::Mostrar(lista);
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Relación de Usuarios"));
    // The order follows the first names: ANA, BETO, JUAN, SISTEMA, ZOILA. Only state 1 shows as
    // active, so raro with its 2 reads inactivo, and fantasma is left out for want of a profile.
    EXPECT_EQ(Filas(Lista(lista), true),
              (QStringList{"o'brien | CAJERO | O'BRIEN ANA | activo", "raro | CAJERO | LUNA BETO | inactivo",
                           "cajero | CAJERO | PEREZ JUAN | activo", "admin | SUPERVISOR | ADMINISTRADOR SISTEMA | activo",
                           "viejo | OPERADOR | ROJAS ZOILA | inactivo"}));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(UsuariosMant, ElPropioUsuarioNoSeBorraNiSeDesactiva_EnCualquierCasoDeSuNombre)
{
    frmUsuarioLista lista;
    prueba::Mostrar(lista);
    QTreeWidget* lvw = Lista(lista);
    Seleccionar(lvw, QStringLiteral("admin"));

    // Registered although no window may open: if one did, it would be rejected and Atendida would
    // turn true, so the test would fail instead of hanging.
    RespuestaModal<frmUsuario> ninguna([](frmUsuario& d) { d.done(QDialog::Rejected); });
    // In this list button 0 creates, 1 edits and 2 deletes.
    QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
    QTest::mouseClick(Boton(lista, QStringLiteral("cmdActivar")), Qt::LeftButton);
    // Gives the event loop time to show a window that should not come before Atendida is asked.
    QTest::qWait(30);
    EXPECT_FALSE(ninguna.Atendida());
    // Two different messages, one for the delete button and one for the state button, although
    // psUsuario is "ADMIN" and the row says "admin".
    EXPECT_EQ(prueba::Dialogos().Textos(), (QStringList{kMsgNoBorrarseASiMismo, kMsgNoDesactivarseASiMismo}));
    EXPECT_EQ(Guardado(QStringLiteral("admin")), QStringLiteral("admin|admin|1|ADMINISTRADOR|SISTEMA|1"));

    // Another row: the pattern's question, No by default, then the state.
    prueba::Dialogos().Limpiar();
    Seleccionar(lvw, QStringLiteral("cajero"));
    // The answer has to be set before the click, because the question is asked and answered during
    // it.
    prueba::Dialogos().ResponderSiNo(true);
    QTest::mouseClick(Boton(lista, QStringLiteral("cmdActivar")), Qt::LeftButton);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Se procederá a desactivar a cajero. Desea continuar?"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].defecto, RespuestaDefecto::No);
    EXPECT_EQ(Guardado(QStringLiteral("cajero")), QStringLiteral("cajero|c1|2|PEREZ|JUAN|0"));
    // Once the user is inactive the button offers the opposite action; the & marks its keyboard
    // letter.
    EXPECT_EQ(Boton(lista, QStringLiteral("cmdActivar"))->text(), QStringLiteral("Ac&tivar"));

    // The own record cannot be made inactive through "&Editar" either.
    prueba::Dialogos().Limpiar();
    // The dereference relies on the row being there. Only the state changes in this copy, so the
    // refusal can have no other cause.
    DatosUsuarioMant propio = *LeerUsuario(QStringLiteral("admin"));
    propio.bActivo = false;
    EXPECT_FALSE(GrabarUsuario(kModoEditar, propio));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgNoDesactivarseASiMismo});
    // The delete is refused by the write as well, not only by the button of the list.
    EXPECT_FALSE(GrabarUsuario(kModoBorrar, propio));
    EXPECT_EQ(Guardado(QStringLiteral("admin")), QStringLiteral("admin|admin|1|ADMINISTRADOR|SISTEMA|1"));
}

TEST_F(UsuariosMant, ElUltimoSupervisorActivoNoSeDesactivaNiSeBorraNiCambiaDePerfil)
{
    // Another supervisor is logged in (without a row of its own).
    Estado().psUsuario = QStringLiteral("gerente");
    // Since "gerente" is logged in, the rule about one's own record does not apply, and
    // psCodigoPerfil is still "1" from SetUp, so rank does not either. What remains to refuse is
    // the rule of the last active supervisor.
    DatosUsuarioMant admin = *LeerUsuario(QStringLiteral("admin"));
    struct Caso {
        const char* nombre;
        std::function<bool()> accion;
    };
    // Four ways of losing the last active supervisor. The lambdas that alter a field work on their
    // own copy, so admin reaches the next case unchanged.
    const Caso casos[] = {
        {"desactivar", [] { return PuedeCambiarEstadoUsuario(QStringLiteral("admin"), false); }},
        {"borrar", [&] { return GrabarUsuario(kModoBorrar, admin); }},
        {"otro perfil", [&] { DatosUsuarioMant d = admin; d.cPerfCode = QStringLiteral("2"); return GrabarUsuario(kModoEditar, d); }},
        {"inactivo al editar", [&] { DatosUsuarioMant d = admin; d.bActivo = false; return GrabarUsuario(kModoEditar, d); }},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(c.accion()) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgUltimoSupervisor}) << c.nombre;
        // Checked after each case, because a refusal that had already written would spoil the
        // cases that follow.
        EXPECT_EQ(Guardado(QStringLiteral("admin")), QStringLiteral("admin|admin|1|ADMINISTRADOR|SISTEMA|1")) << c.nombre;
    }
    // With a second active supervisor each of them may go on; an inactive one does not count.
    Usuario(QStringLiteral("('jefa', 'j', 1, 'DIAZ', 'EVA', 0)"));
    prueba::Dialogos().Limpiar();
    // jefa has profile 1 but state 0, so admin still counts as the only active supervisor.
    EXPECT_FALSE(PuedeCambiarEstadoUsuario(QStringLiteral("admin"), false));
    carpeta.Ejecutar(QStringLiteral("UPDATE Usuario SET cUserActi = 1 WHERE sUserDesc = 'jefa'"));
    prueba::Dialogos().Limpiar();
    // This call only answers whether the change may be made; it writes nothing, and the row read
    // below still ends in state 1.
    EXPECT_TRUE(PuedeCambiarEstadoUsuario(QStringLiteral("admin"), false));
    DatosUsuarioMant d = admin;
    d.cPerfCode = QStringLiteral("2");
    // Allowed because jefa, now active, remains as a supervisor after admin moves to profile 2.
    EXPECT_TRUE(GrabarUsuario(kModoEditar, d));
    EXPECT_EQ(Guardado(QStringLiteral("admin")), QStringLiteral("admin|admin|2|ADMINISTRADOR|SISTEMA|1"));
    // jefa is now the last one.
    EXPECT_FALSE(GrabarUsuario(kModoBorrar, *LeerUsuario(QStringLiteral("jefa"))));
    // The list was last cleared before the two permitted actions, so the single message also
    // proves that they raised none.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgUltimoSupervisor});
}

TEST_F(UsuariosMant, EditarElPropio_LoginYPerfilBloqueados_CambiarLaClaveLaGuardaEnMemoria)
{
    frmUsuarioLista lista;
    prueba::Mostrar(lista);
    QTreeWidget* lvw = Lista(lista);
    Seleccionar(lvw, QStringLiteral("admin"));

    // Editing one's own record: the login and the profile are locked, while the passwords, the
    // names and the state buttons stay enabled.
    RespuestaModal<frmUsuario> editar([&](frmUsuario& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Editar Usuario"));
        EXPECT_FALSE(Caja(d, QStringLiteral("txtUsuario"))->isEnabled());
        EXPECT_FALSE(Perfil(d)->isEnabled());
        // The colour is read from the Active group by name, because a disabled widget would
        // otherwise answer from its Disabled group.
        EXPECT_EQ(Perfil(d)->palette().color(QPalette::Active, QPalette::Base), ColorDeshabilitado());
        EXPECT_EQ(Perfil(d)->currentText(), QStringLiteral("SUPERVISOR"));
        for (const char* campo : {"txtPassword", "txtReingresarPassword", "txtApellidos", "txtNombres"})
            EXPECT_TRUE(Caja(d, QString::fromLatin1(campo))->isEnabled()) << campo;
        EXPECT_TRUE(prueba::Control<QRadioButton>(d, QStringLiteral("optActivo_0"))->isEnabled());
        prueba::Escribir(Caja(d, QStringLiteral("txtPassword")), QStringLiteral("Nueva1"));
        prueba::Escribir(Caja(d, QStringLiteral("txtReingresarPassword")), QStringLiteral("Nueva1"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 1), Qt::LeftButton);
    ASSERT_TRUE(editar.Atendida());
    EXPECT_EQ(Guardado(QStringLiteral("admin")), QStringLiteral("admin|Nueva1|1|ADMINISTRADOR|SISTEMA|1"));
    // The password in memory must follow the stored one, or the session would go on holding
    // "admin" after the table says "Nueva1".
    EXPECT_EQ(Estado().psPasswordUsuario, QStringLiteral("Nueva1"));

    // Another user's password is not the logged-in user's.
    DatosUsuarioMant cajero = *LeerUsuario(QStringLiteral("cajero"));
    // Both fields get the same value, because a password that differs from its confirmation does
    // not pass ValidarUsuario.
    cajero.txtPassword = cajero.txtReingresarPassword = QStringLiteral("otra");
    EXPECT_TRUE(GrabarUsuario(kModoEditar, cajero));
    EXPECT_EQ(Estado().psPasswordUsuario, QStringLiteral("Nueva1"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(UsuariosMant, ChequeosEnOrdenConElCursorEnSuCampo)
{
    // A record that passes the checks, with both passwords left empty. Each case below spoils a
    // copy of it.
    DatosUsuarioMant valido;
    valido.txtUsuario = QStringLiteral("nuevo");
    valido.cPerfCode = QStringLiteral("2");
    valido.txtApellidos = QStringLiteral("RAMOS");
    valido.txtNombres = QStringLiteral("LIA");
    valido.bActivo = true;
    struct Caso {
        const char* nombre;
        std::function<void(DatosUsuarioMant&)> cambio;
        QString mensaje;
        CampoUsuario foco;
    };
    // The cases follow the order of the checks. "sin login" also clears the names and "sin perfil"
    // also clears the surnames, so they prove that the earlier check answers first. Blanks alone
    // count as empty, both in the login and in the names.
    const Caso casos[] = {
        {"sin login", [](DatosUsuarioMant& d) { d.txtUsuario = QStringLiteral(" "); d.txtNombres.clear(); },
         kMsgIngresarUsuario, CampoUsuario::Usuario},
        {"sin confirmacion", [](DatosUsuarioMant& d) { d.txtPassword = QStringLiteral("abc"); }, kMsgReingresarPassword,
         CampoUsuario::ReingresarPassword},
        {"confirmacion distinta",
         [](DatosUsuarioMant& d) { d.txtPassword = QStringLiteral("abc"); d.txtReingresarPassword = QStringLiteral("abd"); },
         kMsgPasswordIncorrecto, CampoUsuario::ReingresarPassword},
        {"sin perfil", [](DatosUsuarioMant& d) { d.cPerfCode.clear(); d.txtApellidos.clear(); }, kMsgSeleccionarPerfil,
         CampoUsuario::Perfil},
        {"sin apellidos", [](DatosUsuarioMant& d) { d.txtApellidos.clear(); }, kMsgUsuarioApellidos,
         CampoUsuario::Apellidos},
        {"sin nombres", [](DatosUsuarioMant& d) { d.txtNombres = QStringLiteral("  "); }, kMsgUsuarioNombres,
         CampoUsuario::Nombres},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        DatosUsuarioMant d = valido;
        c.cambio(d);
        CampoUsuario foco = CampoUsuario::Ninguno;
        EXPECT_FALSE(ValidarUsuario(d, &foco)) << c.nombre;
        // One message per attempt: validation stops at the first fault. ASSERT is needed because
        // the next lines read element 0.
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, c.mensaje) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Informacion) << c.nombre;
        EXPECT_EQ(foco, c.foco) << c.nombre;
    }
    prueba::Dialogos().Limpiar();
    // Both passwords empty: a user without a password (an empty one, not Null).
    EXPECT_TRUE(ValidarUsuario(valido));
    EXPECT_TRUE(GrabarUsuario(kModoNuevo, valido));
    EXPECT_EQ(Guardado(QStringLiteral("nuevo")), QStringLiteral("nuevo||2|RAMOS|LIA|1"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    // Frees the login for the window below; otherwise the final check that nothing was saved would
    // find this row.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Usuario WHERE sUserDesc = 'nuevo'"));

    // In the window: the names left empty keep the window open with the cursor there.
    frmUsuario d(kModoNuevo);
    prueba::Mostrar(d);
    // The profile stays as the window proposes it and the passwords stay empty, so the missing
    // names are the first fault to be found.
    prueba::Escribir(Caja(d, QStringLiteral("txtUsuario")), QStringLiteral("nuevo"));
    prueba::Escribir(Caja(d, QStringLiteral("txtApellidos")), QStringLiteral("ramos"));
    QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Caja(d, QStringLiteral("txtNombres")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgUsuarioNombres});
    // An empty string means that no row was written.
    EXPECT_EQ(Guardado(QStringLiteral("nuevo")), QString());
}

TEST_F(UsuariosMant, NuevoUsuarioConComillas_SeCreaEditaDesactivaYBorra_UnLoginRepetidoLoDice)
{
    frmUsuarioLista lista;
    prueba::Mostrar(lista);
    QTreeWidget* lvw = Lista(lista);

    RespuestaModal<frmUsuario> nuevo([&](frmUsuario& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuevo Usuario"));
        EXPECT_TRUE(prueba::Control<QRadioButton>(d, QStringLiteral("optActivo_1"))->isChecked());
        // A new user starts with the least profile.
        EXPECT_EQ(Perfil(d)->currentText(), QStringLiteral("OPERADOR"));
        EXPECT_TRUE(Caja(d, QStringLiteral("txtUsuario"))->isEnabled());
        prueba::Escribir(Caja(d, QStringLiteral("txtUsuario")), QStringLiteral("d'Arcy"));
        prueba::Escribir(Caja(d, QStringLiteral("txtPassword")), QStringLiteral("Ab'1"));
        prueba::Escribir(Caja(d, QStringLiteral("txtReingresarPassword")), QStringLiteral("Ab'1"));
        // Picked by its text, so the test does not depend on the order of the profiles in the
        // combo.
        Perfil(d)->setCurrentIndex(Perfil(d)->findText(QStringLiteral("CAJERO")));
        prueba::Escribir(Caja(d, QStringLiteral("txtApellidos")), QStringLiteral("d'souza núñez"));
        prueba::Escribir(Caja(d, QStringLiteral("txtNombres")), QStringLiteral("rosa"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(nuevo.Atendida());
    // The names are stored in capitals, accented letters included, while the login and the
    // password stay exactly as typed.
    EXPECT_EQ(Guardado(QStringLiteral("d'Arcy")), QStringLiteral("d'Arcy|Ab'1|2|D'SOUZA NÚÑEZ|ROSA|1"));
    // By first name ROSA would come before SISTEMA, so the last place shows that the new row is
    // added at the end of the open list, not sorted in.
    EXPECT_EQ(Filas(lvw, true).last(), QStringLiteral("d'Arcy | CAJERO | D'SOUZA NÚÑEZ ROSA | activo"));
    // The new row is left selected, which is why the edit and the state change below click their
    // buttons without calling Seleccionar.
    EXPECT_EQ(prueba::Seleccionada(lvw), QStringLiteral("d'Arcy"));

    // The new row loads, changes, deactivates and deletes by its login.
    RespuestaModal<frmUsuario> editar([&](frmUsuario& d) {
        EXPECT_EQ(Caja(d, QStringLiteral("txtUsuario"))->text(), QStringLiteral("d'Arcy"));
        EXPECT_EQ(Caja(d, QStringLiteral("txtApellidos"))->text(), QStringLiteral("D'SOUZA NÚÑEZ"));
        prueba::Escribir(Caja(d, QStringLiteral("txtNombres")), QStringLiteral("rosa'maria"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 1), Qt::LeftButton);
    ASSERT_TRUE(editar.Atendida());
    // The password was not touched in the window, and saving must keep "Ab'1" instead of emptying
    // it.
    EXPECT_EQ(Guardado(QStringLiteral("d'Arcy")), QStringLiteral("d'Arcy|Ab'1|2|D'SOUZA NÚÑEZ|ROSA'MARIA|1"));

    prueba::Dialogos().ResponderSiNo(true);
    QTest::mouseClick(Boton(lista, QStringLiteral("cmdActivar")), Qt::LeftButton);
    EXPECT_EQ(Guardado(QStringLiteral("d'Arcy")), QStringLiteral("d'Arcy|Ab'1|2|D'SOUZA NÚÑEZ|ROSA'MARIA|0"));

    // The same login in another case is the same user.
    prueba::Dialogos().Limpiar();
    // The surnames and names are filled in so that the login is the only thing left to refuse.
    RespuestaModal<frmUsuario> repetido([&](frmUsuario& d) {
        prueba::Escribir(Caja(d, QStringLiteral("txtUsuario")), QStringLiteral("D'ARCY"));
        prueba::Escribir(Caja(d, QStringLiteral("txtApellidos")), QStringLiteral("x"));
        prueba::Escribir(Caja(d, QStringLiteral("txtNombres")), QStringLiteral("y"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
        // After the refusal the window stays open with the login as typed, so it can be corrected.
        // Cancelling is what closes it here.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Caja(d, QStringLiteral("txtUsuario"))->text(), QStringLiteral("D'ARCY"));
        QTest::mouseClick(prueba::Cancelar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(repetido.Atendida());
    // The message ends with the login as typed, D'ARCY, and not with the stored spelling.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgUsuarioExiste + QStringLiteral("D'ARCY.")});

    prueba::Dialogos().Limpiar();
    // Uses the stored spelling, because Seleccionar compares the letters exactly.
    Seleccionar(lvw, QStringLiteral("d'Arcy"));
    // Deleting goes through the same window under another title. Accepting it is enough: no
    // question is recorded.
    RespuestaModal<frmUsuario> borrar([&](frmUsuario& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Borrar Usuario"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
    ASSERT_TRUE(borrar.Atendida());
    EXPECT_EQ(Guardado(QStringLiteral("d'Arcy")), QString());
    EXPECT_FALSE(Filas(lvw).join(QLatin1Char('\n')).contains(QStringLiteral("d'Arcy")));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// A cashier (profile 2) keeps the users of lower rank, but creates, changes,
// (de)activates or deletes no supervisor and gives no one profile 1; nothing of
// it reaches the table.
TEST_F(UsuariosMant, SoloUnSupervisorTocaAUnSupervisorODaElPerfil1)
{
    Estado().psUsuario = QStringLiteral("cajero");
    Estado().psCodigoPerfil = QStringLiteral("2");
    // jefa is inactive, so admin is also the last active supervisor. The cases on admin therefore
    // prove that the rank check answers before that rule, since they expect only
    // kMsgSoloSupervisor.
    Usuario(QStringLiteral("('jefa', 'j', 1, 'DIAZ', 'EVA', 0)"));
    const DatosUsuarioMant admin = *LeerUsuario(QStringLiteral("admin"));
    const DatosUsuarioMant obrien = *LeerUsuario(QStringLiteral("o'brien"));
    // cPerfCode is left unset on purpose: the same record is tried as a supervisor, then saved
    // with profile 2 and finally with profile 1.
    DatosUsuarioMant jefe;
    jefe.txtUsuario = QStringLiteral("jefe");
    jefe.txtPassword = jefe.txtReingresarPassword = QStringLiteral("1234");
    jefe.txtApellidos = QStringLiteral("ALVA");
    jefe.txtNombres = QStringLiteral("LUIS");
    jefe.bActivo = true;
    // Takes login, password, profile and state of every user as one string, in a fixed order, so a
    // change to any of them, or a row added or removed, shows as a difference.
    const auto antes = [this] {
        return carpeta.Valor(QStringLiteral("SELECT group_concat(fila, ',') FROM (SELECT sUserDesc || '|' || sUserPass"
                                            " || '|' || cPerfCode || '|' || cUserActi AS fila FROM Usuario"
                                            " ORDER BY sUserDesc)"));
    };
    // Taken once before the cases, so each of them is compared with the untouched table and not
    // with the result of the one before.
    const QString tabla = antes();
    struct Caso {
        const char* nombre;
        std::function<bool()> accion;
    };
    // The rule looks at both sides of a change: the profile a user has, as in "quitar el perfil
    // 1", and the one to be given, as in "dar el perfil 1". There the code is " 1", so a leading
    // blank does not get round the comparison. The state is refused both when asked and when
    // written, and "ADMIN" finds admin in spite of its case.
    const Caso casos[] = {
        {"crear un supervisor", [&] { DatosUsuarioMant d = jefe; d.cPerfCode = QStringLiteral("1"); return GrabarUsuario(kModoNuevo, d); }},
        {"dar el perfil 1", [&] { DatosUsuarioMant d = obrien; d.cPerfCode = QStringLiteral(" 1"); return GrabarUsuario(kModoEditar, d); }},
        {"cambiar la clave de un supervisor", [&] { DatosUsuarioMant d = admin; d.txtPassword = d.txtReingresarPassword = QStringLiteral("x"); return GrabarUsuario(kModoEditar, d); }},
        {"quitar el perfil 1", [&] { DatosUsuarioMant d = admin; d.cPerfCode = QStringLiteral("3"); return GrabarUsuario(kModoEditar, d); }},
        {"borrar un supervisor", [&] { return GrabarUsuario(kModoBorrar, admin); }},
        {"desactivar un supervisor", [] { return PuedeCambiarEstadoUsuario(QStringLiteral("admin"), false); }},
        {"activar un supervisor", [] { return PuedeCambiarEstadoUsuario(QStringLiteral("jefa"), true); }},
        {"grabar el estado de un supervisor", [] { return GrabarEstadoUsuario(QStringLiteral("jefa"), true); }},
        {"abrir un supervisor para editarlo", [] { return PuedeModificarUsuario(QStringLiteral("ADMIN")); }},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(c.accion()) << c.nombre;
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgSoloSupervisor}) << c.nombre;
        EXPECT_EQ(antes(), tabla) << c.nombre;
    }

    // Users of lower rank: created, changed and deleted as before.
    prueba::Dialogos().Limpiar();
    // A cashier may give its own rank, 2, as well as the lower 3 used for o'brien.
    jefe.cPerfCode = QStringLiteral("2");
    EXPECT_TRUE(GrabarUsuario(kModoNuevo, jefe));
    DatosUsuarioMant d = obrien;
    d.cPerfCode = QStringLiteral("3");
    EXPECT_TRUE(GrabarUsuario(kModoEditar, d));
    EXPECT_EQ(Guardado(QStringLiteral("o'brien")), QStringLiteral("o'brien|x|3|O'BRIEN|ANA|1"));
    // Besides proving the delete, this frees the login for the supervisor to create jefe again
    // below.
    EXPECT_TRUE(GrabarUsuario(kModoBorrar, jefe));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // The same actions by a supervisor go through.
    Estado().psCodigoPerfil = QStringLiteral("1");
    // Name and profile are both switched, so the same kind of actions now run as admin.
    Estado().psUsuario = QStringLiteral("admin");
    jefe.cPerfCode = QStringLiteral("1");
    EXPECT_TRUE(GrabarUsuario(kModoNuevo, jefe));
    EXPECT_EQ(Guardado(QStringLiteral("jefe")), QStringLiteral("jefe|1234|1|ALVA|LUIS|1"));
    // The call that was refused to the cashier now succeeds for the same user.
    EXPECT_TRUE(GrabarEstadoUsuario(QStringLiteral("jefa"), true));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// In the windows, as a cashier: "&Editar" and "&Borrar" on a supervisor's row open
// nothing; a new user starts with the least profile and the supervisor's profile
// cannot be picked.
TEST_F(UsuariosMant, ElCajeroNoAbreAUnSupervisorNiPuedeElegirSuPerfil)
{
    Estado().psUsuario = QStringLiteral("cajero");
    Estado().psCodigoPerfil = QStringLiteral("2");
    frmUsuarioLista lista;
    prueba::Mostrar(lista);
    Seleccionar(Lista(lista), QStringLiteral("admin"));
    // Neither click may open a window; if one did, this would close it and the check on Atendida
    // would fail.
    RespuestaModal<frmUsuario> ninguna([](frmUsuario& d) { d.done(QDialog::Rejected); });
    QTest::mouseClick(BotonLista(lista, 1), Qt::LeftButton);
    QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
    QTest::qWait(30);
    EXPECT_FALSE(ninguna.Atendida());
    // One message for the edit button and one for the delete button, the same text in both.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMsgSoloSupervisor, kMsgSoloSupervisor}));

    frmUsuario d(kModoNuevo);
    prueba::Mostrar(d);
    QComboBox* perfil = Perfil(d);
    EXPECT_EQ(perfil->currentText(), QStringLiteral("OPERADOR"));
    // Whether a single entry can be chosen is a property of its item, so the test needs the
    // combo's item model; the check below stops the test before a null model is used.
    const auto* modelo = qobject_cast<const QStandardItemModel*>(perfil->model());
    ASSERT_NE(modelo, nullptr);
    for (int i = 0; i < perfil->count(); ++i)
        EXPECT_EQ(modelo->item(i)->isEnabled(), perfil->itemText(i) != QStringLiteral("SUPERVISOR")) << i;
    // The keyboard skips it as well.
    perfil->setFocus();
    // Home looks for the first entry that can be chosen, so it must pass over the disabled
    // supervisor wherever that stands.
    QTest::keyClick(perfil, Qt::Key_Home);
    EXPECT_NE(perfil->currentText(), QStringLiteral("SUPERVISOR"));
}

} // namespace
