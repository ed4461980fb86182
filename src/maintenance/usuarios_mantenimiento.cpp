/*
 * Maintains the users of the local database and guards who may change whom. Before a write, the
 * helpers read the stored user again and combine that with the logged-in user kept in Estado():
 * only a supervisor may touch a supervisor, nobody may delete or deactivate their own login, and
 * an edit or deletion may not remove the last active supervisor. Windows ask the Puede...
 * functions before opening or changing something and call ValidarUsuario before GrabarUsuario,
 * which applies the rules on rights by itself. Most refusals show their message here, so callers
 * only need the false.
 */
#include "maintenance/usuarios_mantenimiento.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// The join leaves out users whose profile code has no row in Perfil.
const QString kSqlLista = QStringLiteral(
    "SELECT sUserDesc, sPerfDesc, sUserApel, sUserName, cUserActi FROM Usuario a, Perfil b"
    " WHERE a.cPerfCode = b.cPerfCode Order by sUserName, sPerfDesc");
const QString kSqlPerfiles = QStringLiteral("SELECT * FROM Perfil");
// The one definition of "same login": blanks at the ends and the case of plain letters do not
// count. It must stay above the statements built from it, since these constants are initialised in
// the order they are written.
const QString kCondicionLogin = QStringLiteral(" TRIM(sUserDesc) = TRIM(?) COLLATE NOCASE");
const QString kSqlLeer = QStringLiteral("SELECT * FROM Usuario WHERE") + kCondicionLogin;
const QString kSqlContar = QStringLiteral("SELECT COUNT(*) FROM Usuario WHERE") + kCondicionLogin;
// The brackets after NOT make it cover the whole login condition. The literal 1 for the profile
// has to agree with kPerfilSupervisor.
const QString kSqlOtrosSupervisores = QStringLiteral(
    "SELECT COUNT(*) FROM Usuario WHERE cPerfCode = 1 AND cUserActi = 1 AND NOT (") + kCondicionLogin
    + QStringLiteral(")");
const QString kSqlInsertar = QStringLiteral(
    "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi) VALUES (?, ?, ?, ?, ?, ?)");
const QString kSqlActualizar = QStringLiteral(
    "UPDATE Usuario SET sUserPass = ?, cPerfCode = ?, sUserApel = ?, sUserName = ?, cUserActi = ? WHERE")
    + kCondicionLogin;
const QString kSqlBorrar = QStringLiteral("DELETE FROM Usuario WHERE") + kCondicionLogin;
const QString kSqlEstado = QStringLiteral("UPDATE Usuario SET cUserActi = ? WHERE") + kCondicionLogin;

constexpr int kPerfilSupervisor = 1;

// Reads the flag through its text, so it makes no difference whether the column hands back a
// number or a string.
bool EsUno(const QVariant& valor)
{
    return formato::Val(NuloACadena(valor)) == 1;
}

// What is stored of a user now: whether it is an active supervisor.
struct Registrado {
    // The defaults describe a login that is not stored: no supervisor, and profile 0, which
    // differs from kPerfilSupervisor.
    bool bExiste = false;
    bool bSupervisorActivo = false;
    qint64 cPerfCode = 0;
};
std::optional<Registrado> LeerRegistrado(const QString& login)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {login}, rs))
        return std::nullopt;
    Registrado r;
    // An unknown login is an answer, not a failure: bExiste stays false and only a failed query
    // gives std::nullopt.
    if (rs.Vacio())
        return r;
    r.bExiste = true;
    r.cPerfCode = static_cast<qint64>(formato::Val(NuloACadena(rs[QStringLiteral("cPerfCode")])));
    // Both parts are required: an inactive supervisor does not count towards the last one that
    // must remain.
    r.bSupervisorActivo = r.cPerfCode == kPerfilSupervisor && EsUno(rs[QStringLiteral("cUserActi")]);
    return r;
}

// True when another active supervisor than `login` exists; std::nullopt when
// the query failed.
std::optional<bool> HayOtroSupervisor(const QString& login)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlOtrosSupervisores, {login}, rs))
        return std::nullopt;
    // COUNT returns one row even when nothing matches, so the first field can be read directly.
    return rs.Campo(0).toLongLong() > 0;
}

// False (with its message) when the change would leave no active supervisor:
// `login` is an active supervisor now and would stop being one.
bool ConservaSupervisor(const QString& login, bool dejaDeSerlo)
{
    // A change that keeps the user an active supervisor cannot lower their number, so no query is
    // made.
    if (!dejaDeSerlo)
        return true;
    const std::optional<Registrado> actual = LeerRegistrado(login);
    if (!actual)
        return false;
    // Someone who is not an active supervisor now can be changed freely under this rule; the
    // others are counted only when it matters.
    if (!actual->bSupervisorActivo)
        return true;
    const std::optional<bool> otro = HayOtroSupervisor(login);
    if (!otro)
        return false;
    if (!*otro) {
        MsgInfo(kMsgUltimoSupervisor);
        return false;
    }
    return true;
}

// False (with its message) when the logged-in user is no supervisor.
bool SupervisorAutoriza()
{
    if (EsSupervisorActual())
        return true;
    MsgInfo(kMsgSoloSupervisor);
    return false;
}

// False (with its message) when `login` is a supervisor and the logged-in user
// is none; false without one when the read failed.
bool PuedeTocarSupervisor(const QString& login)
{
    // Judged by the stored profile, not by what a window shows. An unknown login has profile 0 and
    // passes.
    const std::optional<Registrado> actual = LeerRegistrado(login);
    if (!actual)
        return false;
    return actual->cPerfCode != kPerfilSupervisor || SupervisorAutoriza();
}

} // namespace

bool EsSupervisorActual()
{
    // A profile code that cannot be read as a number yields an empty optional, which never equals
    // 1, so the answer is then no.
    return LeerEntero(Estado().psCodigoPerfil) == kPerfilSupervisor;
}

// Chooses the profile with the highest number and returns its code as it was given; the result is
// empty when no code is a number.
QString PerfilInicial(const std::vector<std::pair<QString, QString>>& perfiles)
{
    QString elegido;
    qint64 mayor = 0;
    for (const auto& [codigo, descripcion] : perfiles) {
        const std::optional<qint64> valor = LeerEntero(codigo);
        // The empty test lets the first readable code in whatever its value; after that only a
        // larger one replaces it. Codes "1", "3", "2" give "3".
        if (valor && (elegido.isEmpty() || *valor > mayor)) {
            elegido = codigo;
            mayor = *valor;
        }
    }
    return elegido;
}

bool EsUsuarioActual(const QString& login)
{
    // Ignores case and outer blanks, in line with the login condition of the queries, so a user
    // cannot pass for someone else by typing the login differently.
    return login.trimmed().compare(Estado().psUsuario.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<std::vector<FilaLista>> ListarUsuarios()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, rs))
        return std::nullopt;
    std::vector<FilaLista> filas;
    // Each row carries the login as its text, then the profile and the full name as columns, and
    // the active flag as its state.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        filas.push_back({NuloACadena(rs[QStringLiteral("sUserDesc")]),
                         {NuloACadena(rs[QStringLiteral("sPerfDesc")]),
                          NuloACadena(rs[QStringLiteral("sUserApel")]) + QStringLiteral(" ")
                              + NuloACadena(rs[QStringLiteral("sUserName")])},
                         EsUno(rs[QStringLiteral("cUserActi")])});
    return filas;
}

std::optional<std::vector<std::pair<QString, QString>>> ListarPerfiles()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlPerfiles, rs))
        return std::nullopt;
    std::vector<std::pair<QString, QString>> perfiles;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        perfiles.emplace_back(NuloACadena(rs[QStringLiteral("cPerfCode")]),
                              NuloACadena(rs[QStringLiteral("sPerfDesc")]));
    return perfiles;
}

std::optional<DatosUsuarioMant> LeerUsuario(const QString& login)
{
    clsRecordset rs;
    // A login that does not exist and a failed query both come back as std::nullopt.
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {login}, rs) || rs.Vacio())
        return std::nullopt;
    DatosUsuarioMant d;
    d.txtUsuario = NuloACadena(rs[QStringLiteral("sUserDesc")]);
    d.txtPassword = NuloACadena(rs[QStringLiteral("sUserPass")]);
    // The confirmation starts out equal to the password, so a user saved without touching either
    // passes ValidarUsuario.
    d.txtReingresarPassword = d.txtPassword;
    d.cPerfCode = NuloACadena(rs[QStringLiteral("cPerfCode")]);
    d.txtApellidos = NuloACadena(rs[QStringLiteral("sUserApel")]);
    d.txtNombres = NuloACadena(rs[QStringLiteral("sUserName")]);
    d.bActivo = EsUno(rs[QStringLiteral("cUserActi")]);
    return d;
}

bool ValidarUsuario(const DatosUsuarioMant& d, CampoUsuario* foco)
{
    // Shows the message, points the caller at the field and returns false, so that each check
    // below is a single return. A null foco is allowed.
    const auto fallo = [foco](const QString& texto, CampoUsuario campo) {
        MsgInfo(texto);
        if (foco)
            *foco = campo;
        return false;
    };
    if (foco)
        *foco = CampoUsuario::Ninguno;
    const QString password = d.txtPassword.trimmed();
    const QString confirmacion = d.txtReingresarPassword.trimmed();
    if (d.txtUsuario.trimmed().isEmpty())
        return fallo(kMsgIngresarUsuario, CampoUsuario::Usuario);
    // Comes before the comparison so that a confirmation left blank gets its own message and not
    // the one for a mismatch.
    if (!password.isEmpty() && confirmacion.isEmpty())
        return fallo(kMsgReingresarPassword, CampoUsuario::ReingresarPassword);
    if (password != confirmacion)
        return fallo(kMsgPasswordIncorrecto, CampoUsuario::ReingresarPassword);
    // The code must read as a number, because GrabarUsuario stores it as one.
    if (d.cPerfCode.trimmed().isEmpty() || !LeerEntero(d.cPerfCode))
        return fallo(kMsgSeleccionarPerfil, CampoUsuario::Perfil);
    if (d.txtApellidos.trimmed().isEmpty())
        return fallo(kMsgUsuarioApellidos, CampoUsuario::Apellidos);
    if (d.txtNombres.trimmed().isEmpty())
        return fallo(kMsgUsuarioNombres, CampoUsuario::Nombres);
    return true;
}

bool GrabarUsuario(short iEditar, const DatosUsuarioMant& d)
{
    // The texts are prepared once, so the checks on the login and the statements work with the
    // same value.
    const QString login = TextoGuardar(d.txtUsuario.trimmed());
    const QString password = TextoGuardar(d.txtPassword.trimmed());
    const QString apellidos = TextoGuardar(d.txtApellidos.trimmed());
    const QString nombres = TextoGuardar(d.txtNombres.trimmed());
    const int estado = d.bActivo ? 1 : 0;

    switch (iEditar) {
    case kModoNuevo: {
        const std::optional<qint64> perfil = LeerEntero(d.cPerfCode);
        if (!perfil) {
            MsgInfo(kMsgSeleccionarPerfil);
            return false;
        }
        // Creating a supervisor is itself reserved to supervisors; other profiles need no such
        // permission here.
        if (*perfil == kPerfilSupervisor && !SupervisorAutoriza())
            return false;
        // Keeps the count and the insert in one transaction; the returns in between leave it
        // unconfirmed.
        TransaccionLocal transaccion;
        if (!transaccion.Iniciar())
            return false;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContar, {login}, rs))
            return false;
        if (rs.Campo(0).toLongLong() > 0) {
            MsgInfo(kMsgUsuarioExiste + login + QStringLiteral("."));
            return false;
        }
        // Confirmar runs only after the insert has succeeded, and the user counts as saved only
        // when both have.
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlInsertar,
                                           {login, password, *perfil, apellidos, nombres, estado}, true)
            && transaccion.Confirmar();
    }
    case kModoEditar: {
        const bool propio = EsUsuarioActual(login);
        // Refused before anything is read: users would lock themselves out of the session they are
        // working in.
        if (propio && !d.bActivo) {
            MsgInfo(kMsgNoDesactivarseASiMismo);
            return false;
        }
        // The stored row is needed for two things below: the user's own profile, and whether the
        // user is a supervisor before the change.
        const std::optional<Registrado> actual = LeerRegistrado(login);
        if (!actual)
            return false;
        // The own profile is never changed here.
        std::optional<qint64> perfil = propio && actual->bExiste ? std::optional<qint64>(actual->cPerfCode)
                                                                 : LeerEntero(d.cPerfCode);
        if (!perfil) {
            MsgInfo(kMsgSeleccionarPerfil);
            return false;
        }
        // Looks at the profile before and after, so that both changing a supervisor and promoting
        // someone to supervisor need a supervisor's rights.
        if ((actual->cPerfCode == kPerfilSupervisor || *perfil == kPerfilSupervisor) && !SupervisorAutoriza())
            return false;
        // The user stops being an active supervisor by either route: another profile, or the same
        // profile with the active box cleared.
        if (!ConservaSupervisor(login, *perfil != kPerfilSupervisor || !d.bActivo))
            return false;
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlActualizar,
                                         {password, *perfil, apellidos, nombres, estado, login}, true))
            return false;
        // The session keeps its own copy of the password; it follows the new one only after the
        // update has succeeded.
        if (propio && password != Estado().psPasswordUsuario)
            Estado().psPasswordUsuario = password;
        return true;
    }
    case kModoBorrar:
        // The checks stop at the first refusal, so at most one message appears. Deleting always
        // counts as ceasing to be a supervisor, hence the true.
        if (!PuedeBorrarUsuario(login) || !PuedeTocarSupervisor(login) || !ConservaSupervisor(login, true))
            return false;
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {login}, true);
    default:
        return false;
    }
}

bool PuedeBorrarUsuario(const QString& login)
{
    // Needs no query, which lets a window call it before it asks the user to confirm.
    if (EsUsuarioActual(login)) {
        MsgInfo(kMsgNoBorrarseASiMismo);
        return false;
    }
    return true;
}

bool PuedeModificarUsuario(const QString& login)
{
    // The same rule GrabarUsuario applies to the stored profile, made available before the edit
    // window is opened.
    return PuedeTocarSupervisor(login);
}

bool PuedeCambiarEstadoUsuario(const QString& login, bool activo)
{
    // Only deactivating oneself is refused; activating takes nothing away from the user.
    if (!activo && EsUsuarioActual(login)) {
        MsgInfo(kMsgNoDesactivarseASiMismo);
        return false;
    }
    if (!PuedeTocarSupervisor(login))
        return false;
    // Activating cannot reduce the number of active supervisors, so the last-supervisor rule is
    // consulted only when deactivating.
    return activo || ConservaSupervisor(login, true);
}

// Writes the flag after checking the right to touch this login. The rules on one's own login and
// on the last supervisor are in PuedeCambiarEstadoUsuario, so ask that one first.
bool GrabarEstadoUsuario(const QString& login, bool activo)
{
    if (!PuedeTocarSupervisor(login))
        return false;
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlEstado, {activo ? 1 : 0, login.trimmed()}, true);
}

} // namespace teskpos
