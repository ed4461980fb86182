/*
 * Reads and records customers and their cards on the Servidor::Cliente connection, and supplies
 * the lists of sites and locations used to fill in a customer. RevisarDatos has to run before
 * GrabarCliente: it names the first field at fault and pads the card number. GrabarCliente then
 * picks insert, update or delete, each in its own transaction with its dialogs held back until
 * that has ended. A customer is identified by code and site together, since codes are numbered per
 * site. The moments written come from AhoraClientes, whose clock can be replaced.
 */
#include "customers/clientes.h"

#include <QVariant>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

// A Qt pattern, used both to write moments and to read the server's: MM is the month and mm the
// minutes. The patterns given to formato::FormatoFecha below write the month as mm.
const QString kPatronMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// -- Lists
const QString kSqlSitios = QStringLiteral("SELECT idlocal, dsclocal FROM local ORDER BY idlocal");
// LeerSitioPorDefecto takes the first row, so with several active sites the order makes the lowest
// IdLocal win.
const QString kSqlSitioPorDefecto = QStringLiteral("SELECT IdLocal FROM local WHERE Activo=1 ORDER BY IdLocal");
// Localidad holds three levels in one table: zeros in cProvCode and cDistCode mark a department.
// The UNION adds the 999/999/999 row, which is sorted by name among the others.
const QString kSqlDepartamentos = QStringLiteral(
    "SELECT cDepaCode AS codigo, sLocaName FROM Localidad WHERE cProvCode = 0 AND cDistCode = 0 "
    "UNION SELECT cDepaCode, sLocaName FROM Localidad "
    "WHERE cDepaCode = 999 AND cProvCode = 999 AND cDistCode = 999 "
    "ORDER BY sLocaName, codigo");
// cProvCode <> 0 leaves out the department's own row and cDistCode = 0 leaves out the districts.
// The 999 row is added whichever department is asked for.
const QString kSqlProvincias = QStringLiteral(
    "SELECT cProvCode AS codigo, sLocaName FROM Localidad WHERE cDepaCode = ? AND cProvCode <> 0 AND cDistCode = 0 "
    "UNION SELECT cProvCode, sLocaName FROM Localidad "
    "WHERE cDepaCode = 999 AND cProvCode = 999 AND cDistCode = 999 "
    "ORDER BY sLocaName, codigo");
const QString kSqlDistritos = QStringLiteral(
    "SELECT cDistCode AS codigo, sLocaName FROM Localidad WHERE cDepaCode = ? AND cProvCode = ? AND cDistCode <> 0 "
    "UNION SELECT cDistCode, sLocaName FROM Localidad "
    "WHERE cDepaCode = 999 AND cProvCode = 999 AND cDistCode = 999 "
    "ORDER BY sLocaName, codigo");

// -- New customer
const QString kSqlMaximoCodigo = QStringLiteral("SELECT MAX(cClieCode) AS Codigo FROM Cliente WHERE IdLocal = ?");
// Holds the site's row until the transaction ends, so that two recordings for one site take turns.
// Without it both could read the same MAX(cClieCode) and give two customers the same code.
const QString kSqlBloquearSitio = QStringLiteral("SELECT idlocal FROM local WHERE idlocal = ? FOR UPDATE");
// Surname and name are compared as one text, ignoring case: "Soto" + "Ana Rosa" matches a stored
// "SOTO ANA" + "Rosa". The bound text has to be joined with a single blank too, as NombreCompleto
// does.
const QString kSqlDuplicado = QStringLiteral(
    "SELECT count(*) AS existe FROM Cliente "
    "WHERE IdLocal = ? AND upper(trim(sClieApel) || ' ' || trim(sClieName)) = upper(?)");
const QString kSqlTarjetaExiste = QStringLiteral("SELECT count(*) AS existe FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?");
// The 1 is cTranCode and the closing zeros are nPuntCant and bFlagSincro. The 17 placeholders are
// filled in column order by GrabarNuevo.
const QString kSqlInsertarCliente = QStringLiteral(
    "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, "
    "sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, sClieRout, "
    "iTipo, IdLocal, nPuntCant, bFlagSincro) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 0, 0)");
const QString kSqlInsertarTarjeta = QStringLiteral(
    "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, sUserDesc, IdLocal, dUltOper) "
    "VALUES (?, ?, 1, ?, NULL, ?, ?, ?)");
// The server works the expiry out from the stored issue date: a card issued on 2024-03-10 ends on
// 2025-03-09.
const QString kSqlCaducidadTarjeta = QStringLiteral(
    "UPDATE Tarjeta SET dCaduDate = dEmisDate + interval '1 year' - interval '1 day', bFlagSincro = 0, dUltOper = ? "
    "WHERE nTarjNumb = ? AND IdLocal = ?");

// -- Update and delete
const QString kSqlActualizarCliente = QStringLiteral(
    "UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDepaCode = ?, cProvCode = ?, cDistCode = ?, "
    "sDepaDesc = ?, sProvDesc = ?, sDistDesc = ?, sClieTelf = ?, sClieMail = ?, dNacmDate = ?, sClieRout = ?, "
    "iTipo = ?, bFlagSincro = 0 WHERE cClieCode = ? AND IdLocal = ?");
// Runs before kSqlBorrarCliente, so that no card is left naming a customer that is gone.
const QString kSqlBorrarTarjetas = QStringLiteral("DELETE FROM Tarjeta WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlBorrarCliente = QStringLiteral("DELETE FROM Cliente WHERE cClieCode = ? AND IdLocal = ?");

// -- Reads
const QString kSqlLeerCliente = QStringLiteral("SELECT * FROM Cliente WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlTransaccion = QStringLiteral("SELECT * FROM Transaccion WHERE cTranCode = ?");
const QString kSqlTarjetasCliente = QStringLiteral(
    "SELECT nTarjNumb, cTarjActi FROM Tarjeta WHERE cClieCode = ? AND IdLocal = ? ORDER BY dEmisDate, nTarjNumb");

// Built at its first use, which spares it any dependence on the order of static initialization.
// While the function is empty, AhoraClientes asks the server.
std::function<QDateTime()>& Reloj()
{
    static std::function<QDateTime()> reloj;
    return reloj;
}

QString TextoMomento(const QDateTime& momento)
{
    return momento.toString(kPatronMomento);
}

// The day at midnight, as the server takes it.
QString TextoDia(const QDate& dia)
{
    return dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// A Null with a text type, for a column that must hold no value, as opposed to the empty text
// TextoServidor gives.
QVariant Nulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// An empty optional means the query could not run; an empty vector means it ran and found no rows.
// The fields are read by position, so a statement passed here must select the code first and the
// name second.
std::optional<std::vector<OpcionCodigo>> LeerOpciones(const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), sql, valores, rs))
        return std::nullopt;
    std::vector<OpcionCodigo> opciones;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        opciones.push_back({rs.Campo(0).toInt(), NuloACadena(rs.Campo(1))});
    return opciones;
}

// The name text of a location: typed by hand only for the "other" row.
QString DescripcionLocalidad(const std::optional<int>& codigo, const QString& texto)
{
    // An empty optional compares unequal to any number, so a location not yet chosen also gives
    // the empty text, and text left over from an earlier "other" choice is not stored.
    return codigo == kLocalidadOtra ? TextoServidor(texto.trimmed()) : QStringLiteral("");
}

// No choice is written as a Null of type Int, which keeps it apart from code 0, the mark of a
// higher level in Localidad.
QVariant Codigo(const std::optional<int>& codigo)
{
    return codigo ? QVariant(*codigo) : QVariant(QMetaType(QMetaType::Int));
}

// An unticked box or an invalid date is written as Null; LeerCliente turns that Null back into an
// unticked box.
QVariant FechaNacimiento(const DatosCliente& d)
{
    return d.chkFNacimiento && d.dtpFNacimiento.isValid() ? QVariant(TextoDia(d.dtpFNacimiento)) : Nulo();
}

// The whole name the duplicate check compares.
QString NombreCompleto(const DatosCliente& d)
{
    return d.txtApellidos.trimmed() + QLatin1Char(' ') + d.txtNombres.trimmed();
}

// The customer's values as the insert and the update write them (the columns
// from sClieApel to sClieMail, in the statements' order).
QVariantList ValoresDatos(const DatosCliente& d)
{
    // The values are bound by position: a column added or moved in either statement needs the same
    // change here, or values end up in the wrong columns.
    return {TextoServidor(d.txtApellidos.trimmed()),
            TextoServidor(d.txtNombres.trimmed()),
            TextoServidor(d.txtDireccion.trimmed()),
            Codigo(d.cDepaCode),
            Codigo(d.cProvCode),
            Codigo(d.cDistCode),
            DescripcionLocalidad(d.cDepaCode, d.txtDepartamento),
            DescripcionLocalidad(d.cProvCode, d.txtProvincia),
            DescripcionLocalidad(d.cDistCode, d.txtDistrito),
            TextoServidor(d.txtTelefono.trimmed()),
            TextoServidor(d.txtEMail.trimmed())};
}

// Locks the site, refuses a repeated name, takes the next code, then inserts the customer and its
// card and sets the card's expiry. bGrabado is set after the commit, so any earlier return reports
// nothing recorded.
ResultadoGrabacion GrabarNuevo(const DatosCliente& d)
{
    ResultadoGrabacion resultado;
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    clsDBAdmin& db = DBAdmin();
    const int sitio = d.IdLocal.value_or(0);
    // One reading dates both the customer and the card, so the two cannot fall on different days
    // around midnight.
    const QDateTime ahora = AhoraClientes();
    QString aviso;
    {
        // What the recording has to say is shown once its transaction has ended
        // (the site stays locked until then).
        DialogosDiferidos diferidos;
        // Declared after diferidos and therefore destroyed before it: on any return the
        // transaction object is gone before the held-back dialogs are released. Swapping the two
        // would break that order.
        TransaccionEnServidor transaccion(cnn, AvisoTransaccion::ComoSentencia);
        if (!transaccion.Iniciar())
            return resultado;
        clsRecordset rs;
        // Has to come before the duplicate check and the MAX: both must be read while no other
        // recording that takes this lock can add a customer to the site.
        if (!db.EjecutarConsulta(cnn, kSqlBloquearSitio, {sitio}, rs))
            return resultado;
        if (!db.EjecutarConsulta(cnn, kSqlDuplicado, {sitio, NombreCompleto(d)}, rs))
            return resultado;
        if (!rs.Vacio() && formato::Val(NuloACadena(rs[QStringLiteral("existe")])) > 0) {
            // Nothing has been written at this point; undoing gives the site's lock back.
            transaccion.Deshacer();
            Dialogos().Mensaje(kMsgClienteExiste, IconoMensaje::Ninguno);
            return resultado;
        }
        if (!db.EjecutarConsulta(cnn, kSqlMaximoCodigo, {sitio}, rs))
            return resultado;
        // MAX over a site without customers still returns one row, holding Null. That reads as an
        // empty text and gives code 1; a maximum of 41 gives 42.
        const QString maximo = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("Codigo")]);
        const qint64 codigo = maximo.isEmpty() ? 1 : static_cast<qint64>(formato::Val(maximo)) + 1;
        const QString tarjeta = TarjetaDeCodigo(codigo);

        const QString tecleada = d.txtTarjeta.trimmed();
        // The card number always follows from the code; the typed one serves to decide whether to
        // tell the user. If the form proposed "00000042" and another recording took code 42 first,
        // this customer gets 43 and "00000043", and the notice says so.
        if (tecleada != tarjeta) {
            if (!db.EjecutarConsulta(cnn, kSqlTarjetaExiste, {tecleada, sitio}, rs))
                return resultado;
            const bool existe = !rs.Vacio() && formato::Val(NuloACadena(rs[QStringLiteral("existe")])) > 0;
            // The parentheses end after "no corresponde al nuevo cliente", so the typed number
            // appears in that alternative alone; the number assigned follows both.
            aviso = (existe ? kMsgTarjetaRegistrada : QStringLiteral("Nro. de Tarjeta ") + tecleada
                                                        + QStringLiteral(" no corresponde al nuevo cliente"))
                + QLatin1Char('\r') + kMsgSeAsignara + tarjeta;
        }

        // The order is that of kSqlInsertarCliente: code, the shared values, birth date, today,
        // photo path, type and site.
        QVariantList cliente{codigo};
        cliente << ValoresDatos(d);
        cliente << FechaNacimiento(d) << TextoDia(ahora.date()) << TextoServidor(d.sRutaFoto) << d.iTipo << sitio;
        if (!db.EjecutarSentencia(cnn, kSqlInsertarCliente, cliente, true))
            return resultado;
        if (!db.EjecutarSentencia(cnn, kSqlInsertarTarjeta,
                                  {codigo, tarjeta, TextoDia(ahora.date()), TextoServidor(Estado().psUsuario), sitio,
                                   TextoMomento(ahora)},
                                  true))
            return resultado;
        // Needs the card already inserted, because it starts from its dEmisDate. The clock is read
        // again, so dUltOper can be a little later than the one just inserted.
        if (!db.EjecutarSentencia(cnn, kSqlCaducidadTarjeta, {TextoMomento(AhoraClientes()), tarjeta, sitio}, true))
            return resultado;
        if (!transaccion.Confirmar())
            return resultado;
        resultado.bGrabado = true;
        resultado.sCodigo = QString::number(codigo);
        resultado.sNroTarjeta = tarjeta;
    }
    // Told once the customer is recorded, so that no question waits on the cashier
    // while the site is locked.
    if (!aviso.isEmpty())
        MsgInfo(aviso);
    return resultado;
}

// Rewrites the customer's own columns and leaves the cards alone; d.txtTarjeta is not used. The
// row is found by the code as a number, so "0007" and "7" reach the same customer.
ResultadoGrabacion ActualizarCliente(const DatosCliente& d, const QString& sCodigo)
{
    ResultadoGrabacion resultado;
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    DialogosDiferidos diferidos;
    TransaccionEnServidor transaccion(cnn, AvisoTransaccion::ComoSentencia);
    if (!transaccion.Iniciar())
        return resultado;
    QVariantList valores = ValoresDatos(d);
    valores << FechaNacimiento(d) << TextoServidor(d.sRutaFoto) << d.iTipo << formato::Val(sCodigo) << d.IdLocal.value_or(0);
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlActualizarCliente, valores, true))
        return resultado;
    // No row has this code in this site, for instance because it was deleted after being read. The
    // count belongs to the last statement, so nothing may run on the connection in between.
    if (cnn.FilasAfectadas() == 0) {
        transaccion.Deshacer();
        MsgInfo(kMsgClienteNoEncontrado);
        return resultado;
    }
    resultado.bGrabado = transaccion.Confirmar();
    // Filled in even when the commit fails, so a caller has to go by bGrabado and not by the
    // presence of a code.
    resultado.sCodigo = sCodigo;
    return resultado;
}

// Deletes the cards and then the customer in one transaction, so a failure at the second step does
// not leave a customer stripped of its cards.
ResultadoGrabacion BorrarCliente(const DatosCliente& d, const QString& sCodigo)
{
    ResultadoGrabacion resultado;
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    DialogosDiferidos diferidos;
    TransaccionEnServidor transaccion(cnn, AvisoTransaccion::ComoSentencia);
    if (!transaccion.Iniciar())
        return resultado;
    const QVariantList clave{formato::Val(sCodigo), d.IdLocal.value_or(0)};
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlBorrarTarjetas, clave, true))
        return resultado;
    if (!DBAdmin().EjecutarSentencia(cnn, kSqlBorrarCliente, clave, true))
        return resultado;
    // The count is that of the customer's row, not of the cards. When it is zero, undoing also
    // brings back any cards the first statement removed.
    if (cnn.FilasAfectadas() == 0) {
        transaccion.Deshacer();
        MsgInfo(kMsgClienteNoEncontrado);
        return resultado;
    }
    resultado.bGrabado = transaccion.Confirmar();
    resultado.sCodigo = sCodigo;
    return resultado;
}

// Keeps a Null apart from a stored 0: Null or an empty text gives no choice, "0" gives 0.
std::optional<int> CodigoLeido(const QVariant& valor)
{
    const QString texto = NuloACadena(valor);
    if (texto.isEmpty())
        return std::nullopt;
    return static_cast<int>(formato::Val(texto));
}

} // namespace

// Qt tells a null QString from an empty one, and a null one can be bound as a database Null. Text
// columns get an empty text instead.
QString TextoServidor(const QString& texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

// Asks the replaced clock first, then the server, so that tills with different clocks agree on
// dates. The machine's own clock serves when the server's answer does not parse as a moment.
QDateTime AhoraClientes()
{
    if (Reloj())
        return Reloj()();
    const QDateTime momento = QDateTime::fromString(FechaHoraActual(), kPatronMomento);
    return momento.isValid() ? momento : QDateTime::currentDateTime();
}

void EstablecerRelojClientes(std::function<QDateTime()> reloj)
{
    Reloj() = std::move(reloj);
}

std::optional<std::vector<OpcionCodigo>> LeerSitios()
{
    // A missing connection gives the same empty optional as a query that fails.
    clsConexion* cnn = ConexionServidor(Servidor::Cliente, true);
    if (!cnn)
        return std::nullopt;
    return LeerOpciones(kSqlSitios, {});
}

SitioPorDefecto LeerSitioPorDefecto()
{
    SitioPorDefecto sitio;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlSitioPorDefecto, rs))
        return sitio;
    // Set before looking at the rows, which lets the caller tell "no active site" from "could not
    // ask".
    sitio.bConsultado = true;
    if (!rs.Vacio())
        sitio.idLocal = rs.Campo(0).toInt();
    return sitio;
}

std::optional<std::vector<OpcionCodigo>> LeerDepartamentos()
{
    return LeerOpciones(kSqlDepartamentos, {});
}

std::optional<std::vector<OpcionCodigo>> LeerProvincias(int cDepaCode)
{
    return LeerOpciones(kSqlProvincias, {cDepaCode});
}

std::optional<std::vector<OpcionCodigo>> LeerDistritos(int cDepaCode, int cProvCode)
{
    return LeerOpciones(kSqlDistritos, {cDepaCode, cProvCode});
}

// Pads to eight digits: 42 becomes "0000000042", whose last eight characters are "00000042".
QString TarjetaDeCodigo(qint64 codigo)
{
    return formato::Derecha(QStringLiteral("00000000") + QString::number(codigo), 8);
}

// A proposal to show, taken without locking the site: another recording may use the code first, so
// GrabarNuevo works it out again. Both must follow the same rule, or the proposed number would
// differ from the assigned one with no one else recording.
std::optional<QString> PropuestaTarjeta(const QString& idLocal)
{
    // No decimals, sign or group commas, and at most the largest 32-bit int, so the cast to int
    // below cannot overflow.
    const std::optional<double> sitio = formato::LeerNumero(
        idLocal, formato::ReglaNumero{.bDecimales = false, .bNegativo = false, .bMiles = false, .nMaximo = 2147483647});
    if (!sitio)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlMaximoCodigo, {static_cast<int>(*sitio)}, rs))
        return std::nullopt;
    const QString maximo = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("Codigo")]);
    return TarjetaDeCodigo(maximo.isEmpty() ? 1 : static_cast<qint64>(formato::Val(maximo)) + 1);
}

// Returns the first fault in the order of the checks, or nothing when the data can be recorded. It
// also changes d, so the same object has to go on to GrabarCliente.
std::optional<FalloDatos> RevisarDatos(short iEditar, DatosCliente& d, const QDate& hoy)
{
    if (iEditar == kClienteNuevo && d.txtTarjeta.trimmed().isEmpty())
        return FalloDatos{kMsgIngresarTarjeta, CampoCliente::Tarjeta};
    // Comes after the check for an empty number, which the padding would turn into "00000000". It
    // lets a typed "42" equal the "00000042" GrabarNuevo compares it with; eight characters or
    // more stay as they are.
    d.txtTarjeta = RellenarIzquierda(d.txtTarjeta.trimmed(), 8, QStringLiteral("0"));
    if (d.txtApellidos.trimmed().isEmpty())
        return FalloDatos{kMsgIngresarApellidos, CampoCliente::Apellidos};
    if (d.txtNombres.trimmed().isEmpty())
        return FalloDatos{kMsgIngresarNombres, CampoCliente::Nombres};
    if (!d.cDepaCode)
        return FalloDatos{kMsgSeleccionarDepartamento, CampoCliente::Departamento};
    if (!d.cProvCode)
        return FalloDatos{kMsgSeleccionarProvincia, CampoCliente::Provincia};
    if (!d.cDistCode)
        return FalloDatos{kMsgSeleccionarDistrito, CampoCliente::Distrito};
    // A birth date of today passes. With the box unticked the date is not looked at, just as
    // FechaNacimiento does not write it.
    if (d.chkFNacimiento && d.dtpFNacimiento.isValid() && d.dtpFNacimiento > hoy)
        return FalloDatos{kMsgFechaNacimientoFutura, CampoCliente::FechaNacimiento};
    if (!d.IdLocal)
        return FalloDatos{kMsgSeleccionarLocal, CampoCliente::Local};
    return std::nullopt;
}

// Does not check the data itself. A new customer ignores sCodigo, and an unknown mode touches
// nothing and returns a default result.
ResultadoGrabacion GrabarCliente(short iEditar, const DatosCliente& d, const QString& sCodigo)
{
    switch (iEditar) {
    case kClienteNuevo: return GrabarNuevo(d);
    case kClienteEditar: return ActualizarCliente(d, sCodigo);
    case kClienteBorrar: return BorrarCliente(d, sCodigo);
    default: return {};
    }
}

// A failed query and a customer not found both give an empty optional. txtTarjeta is left unset,
// because the cards are in a table of their own.
std::optional<DatosCliente> LeerCliente(const QString& sCodigo, int idLocal)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlLeerCliente, {formato::Val(sCodigo), idLocal},
                                    rs))
        return std::nullopt;
    if (rs.Vacio())
        return std::nullopt;
    DatosCliente d;
    d.txtApellidos = NuloACadena(rs[QStringLiteral("sClieApel")]);
    d.txtNombres = NuloACadena(rs[QStringLiteral("sClieName")]);
    d.txtDireccion = NuloACadena(rs[QStringLiteral("sClieAddr")]);
    d.cDepaCode = CodigoLeido(rs[QStringLiteral("cDepaCode")]);
    d.cProvCode = CodigoLeido(rs[QStringLiteral("cProvCode")]);
    d.cDistCode = CodigoLeido(rs[QStringLiteral("cDistCode")]);
    d.txtDepartamento = NuloACadena(rs[QStringLiteral("sDepaDesc")]);
    d.txtProvincia = NuloACadena(rs[QStringLiteral("sProvDesc")]);
    d.txtDistrito = NuloACadena(rs[QStringLiteral("sDistDesc")]);
    d.txtTelefono = NuloACadena(rs[QStringLiteral("sClieTelf")]);
    d.txtEMail = NuloACadena(rs[QStringLiteral("sClieMail")]);
    const QVariant nacimiento = rs[QStringLiteral("dNacmDate")];
    d.chkFNacimiento = !nacimiento.isNull();
    d.dtpFNacimiento = nacimiento.isNull() ? QDate() : nacimiento.toDate();
    // A customer stored without a type is read as type 1, and recording it again writes that 1.
    d.iTipo = CodigoLeido(rs[QStringLiteral("iTipo")]).value_or(1);
    d.IdLocal = idLocal;
    d.sRutaFoto = NuloACadena(rs[QStringLiteral("sClieRout")]);
    return d;
}

// The empty text covers a failed query, an unknown code and a description that is Null.
QString DescripcionTransaccion(int cTranCode)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlTransaccion, {cTranCode}, rs) || rs.Vacio())
        return {};
    return NuloACadena(rs[QStringLiteral("sTranDesc")]);
}

// Builds the seven columns of a customer's row in the list, so that one row can be refreshed after
// recording. Their order is birth date, active cards, inactive cards and four more, which a new
// customer fills with starting values and an edited one leaves empty. Other modes, such as a
// deletion, give no row.
std::optional<FilaListaClientes> FilaActualizadaCliente(short iEditar, const QString& sCodigo, int idLocal,
                                                       bool chkFNacimiento, const QDate& dtpFNacimiento,
                                                       const QDate& hoy)
{
    if (iEditar != kClienteNuevo && iEditar != kClienteEditar)
        return std::nullopt;
    QString activas;
    QString inactivas;
    if (iEditar == kClienteEditar) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlTarjetasCliente,
                                        {formato::Val(sCodigo), idLocal}, rs))
            return std::nullopt;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            // Each number brings its separator in front, and mid(3) later drops the first one: " -
            // 00000042 - 00000043" becomes "00000042 - 00000043". An empty list stays empty.
            const QString tarjeta = QStringLiteral(" - ") + NuloACadena(rs[QStringLiteral("nTarjNumb")]);
            if (formato::Val(NuloACadena(rs[QStringLiteral("cTarjActi")])) == 1)
                activas += tarjeta;
            else
                inactivas += tarjeta;
        }
    }
    FilaListaClientes fila;
    fila.columnas << (chkFNacimiento ? formato::FormatoFecha(dtpFNacimiento, QStringLiteral("dd/mm/yyyy")) : QString())
                  << activas.mid(3) << inactivas.mid(3);
    // These mirror what GrabarNuevo stores: no points, today as the date and cTranCode 1, whose
    // description is looked up here.
    if (iEditar == kClienteNuevo)
        fila.columnas << QStringLiteral("0") << QStringLiteral("0")
                      << formato::FormatoFecha(hoy, QStringLiteral("dd/mm/yyyy")) << DescripcionTransaccion(1);
    else
        fila.columnas << QString() << QString() << QString() << QString();
    if (chkFNacimiento && dtpFNacimiento.isValid()) {
        const QDate cumpleanos(hoy.year(), dtpFNacimiento.month(), dtpFNacimiento.day());
        // A birthday on 29 February does not exist in a common year. Without this check daysTo
        // would return 0 for the invalid date and the icon would be set.
        if (cumpleanos.isValid()) {
            const qint64 dias = hoy.daysTo(cumpleanos);
            // Today and the next 15 days count: on 10 March a birthday on the 25th gets the icon
            // and one on the 26th does not. One already past this year gives a negative number.
            if (dias >= 0 && dias <= 15)
                fila.iIcono = 2;
        }
    }
    return fila;
}

} // namespace teskpos
