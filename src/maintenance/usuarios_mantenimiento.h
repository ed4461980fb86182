#pragma once
// Users of the desk (Usuario, with their profiles of Perfil): the work of the
// user windows. The login is the key; it is compared trimmed and without regard
// to case, as the login window does, and goes into every statement as a bound
// value (a login holding a quote can be loaded, changed, (de)activated and
// deleted).
//
// Guards: the logged-in user (psUsuario, in any case of its letters) cannot
// delete or deactivate the own record, nor change its profile; the last active
// supervisor (profile 1) cannot be deleted, deactivated or given another profile;
// only a supervisor (psCodigoPerfil 1) creates, changes, (de)activates or deletes
// a supervisor, or gives a user profile 1 (kMsgSoloSupervisor).
//
// Profiles grant less as their code grows (1 the supervisor, 3 not even the users
// window): a new user starts with the least one, the highest code.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "maintenance/mantenimiento.h"

namespace teskpos {

// Texts of the checks and refusals.
inline const QString kMsgIngresarUsuario = QStringLiteral("Ingresar Nombre de Usuario");
inline const QString kMsgReingresarPassword = QStringLiteral("Reingresar Password de Usuario");
inline const QString kMsgPasswordIncorrecto = QStringLiteral("Password reingresado incorrecto");
inline const QString kMsgSeleccionarPerfil = QStringLiteral("Seleccionar Perfil");
inline const QString kMsgUsuarioApellidos = QStringLiteral("Ingresar Apellidos");
inline const QString kMsgUsuarioNombres = QStringLiteral("Ingresar Nombres");
inline const QString kMsgNoBorrarseASiMismo = QStringLiteral("El usuario no puede borrarse a si mismo");
inline const QString kMsgNoDesactivarseASiMismo = QStringLiteral("El usuario no puede desactivarse a si mismo");
inline const QString kMsgUltimoSupervisor = QStringLiteral("Debe quedar al menos un supervisor activo.");
inline const QString kMsgSoloSupervisor =
    QStringLiteral("Usuario no autorizado. Sólo el SUPERVISOR puede crear, modificar o borrar un supervisor.");
// Followed by the login and ".".
inline const QString kMsgUsuarioExiste = QStringLiteral("Ya existe el usuario ");

// The fields of the user detail window as they stand.
struct DatosUsuarioMant {
    QString txtUsuario;
    QString txtPassword;
    QString txtReingresarPassword;
    QString cPerfCode; // the profile combo's bound value; empty: none
    QString txtApellidos;
    QString txtNombres;
    bool bActivo = false;
};

enum class CampoUsuario { Ninguno, Usuario, ReingresarPassword, Perfil, Apellidos, Nombres };

// True when `login` is the logged-in user's (trimmed, without regard to case).
bool EsUsuarioActual(const QString& login);

// Every user with a known profile, by names and profile: the login as the row's
// text, then the profile's description and "surnames names", with the state
// (cUserActi 1 active). std::nullopt when the query failed.
std::optional<std::vector<FilaLista>> ListarUsuarios();

// True when the logged-in user is a supervisor (psCodigoPerfil 1).
bool EsSupervisorActual();

// The profiles in the order of their table: code and description. std::nullopt
// when the query failed.
std::optional<std::vector<std::pair<QString, QString>>> ListarPerfiles();

// The profile a new user starts with: the least one, the highest code of
// `perfiles` ("" when none is a number).
QString PerfilInicial(const std::vector<std::pair<QString, QString>>& perfiles);

// The user `login` (a list row's text); std::nullopt when there is none or the
// query failed. The confirmation holds the password.
std::optional<DatosUsuarioMant> LeerUsuario(const QString& login);

// The checks of the detail window, in order, on trimmed values; the first that
// fails shows its message (information icon) and points `foco` at its field.
bool ValidarUsuario(const DatosUsuarioMant& datos, CampoUsuario* foco = nullptr);

// The write of the mode: 0 inserts the user (a login already stored, in any case:
// kMsgUsuarioExiste + login + "." and false), 1 changes it, 2 deletes it, each
// after the guards above. Texts are stored trimmed. Changing the own password
// changes psPasswordUsuario. A failed statement shows the database's message.
bool GrabarUsuario(short iEditar, const DatosUsuarioMant& datos);

// The list's refusals: deleting the own record; deactivating the own record or
// the last active supervisor; changing, deleting or (de)activating a supervisor
// when the logged-in user is none. True when the action may go on.
bool PuedeBorrarUsuario(const QString& login);
bool PuedeModificarUsuario(const QString& login);
bool PuedeCambiarEstadoUsuario(const QString& login, bool activo);

// The activate toggle: writes the user's state (a supervisor's only when the
// logged-in user is one).
bool GrabarEstadoUsuario(const QString& login, bool activo);

} // namespace teskpos
