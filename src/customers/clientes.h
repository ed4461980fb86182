#pragma once
// The customer window's work on the customer database: the sites, the location
// lists, the default site, the card number proposed for a new customer, the checks
// of the entry and the writes of a customer (a new one with its first loyalty card,
// an update, a delete).
//
// Everything runs on the shared connection of the customer database
// (servidores.h); every value goes to the server bound to a "?" placeholder, so a
// name, an address or an e-mail with an apostrophe is stored as typed.
//
// A new customer and its first card are one transaction:
//   1. the site's row of `local` is locked (FOR UPDATE), so that two desks never
//      take the same code nor both let the same name in;
//   2. duplicate check: a customer of that site whose whole name (trimmed
//      surnames, a blank, trimmed names) equals the new one without regard to
//      case refuses the save with "El Cliente ya existe" ("PEREZ JUAN" does not
//      block "PEREZ JUANA");
//   3. the code is the site's largest plus one (1 on an empty site) and the card
//      number that code padded with zeros to eight digits;
//   4. the customer row, the card row, and the card's expiry (one year after its
//      emission less one day);
//   5. commit. Only then the cashier is told when the card number typed is not the
//      one assigned: "Nro. de Tarjeta ya se encuentra registrado en la Base de
//      datos" when the typed card exists at that site, a plain notice of the
//      number otherwise. The typed number is never stored.
// Any refusal or failure rolls everything back and leaves the window as it was.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace teskpos {

// Modes of the customer window (its public iEditar).
inline constexpr short kClienteNuevo = 0;
inline constexpr short kClienteEditar = 1;
inline constexpr short kClienteBorrar = 2;
inline constexpr short kClienteVer = 3;

// The code of the location lists' "other" row (a place typed by hand).
inline constexpr int kLocalidadOtra = 999;
// The departamento and province proposed when the window opens.
inline constexpr int kDepartamentoPropuesto = 150;
inline constexpr int kProvinciaPropuesta = 10;

// Texts of the checks and of the save.
inline const QString kMsgIngresarTarjeta = QStringLiteral("Ingresar Nro. de Tarjeta");
inline const QString kMsgIngresarApellidos = QStringLiteral("Ingresar Apellidos");
inline const QString kMsgIngresarNombres = QStringLiteral("Ingresar Nombres");
inline const QString kMsgSeleccionarDepartamento = QStringLiteral("Seleccionar Departamento");
inline const QString kMsgSeleccionarProvincia = QStringLiteral("Seleccionar Provincia");
inline const QString kMsgSeleccionarDistrito = QStringLiteral("Seleccionar Distrito");
inline const QString kMsgFechaNacimientoFutura = QStringLiteral("Fecha de Nacimiento no puede ser mayor al día de hoy");
inline const QString kMsgSeleccionarLocal = QStringLiteral("Seleccionar Local");
inline const QString kMsgClienteExiste = QStringLiteral("El Cliente ya existe");
inline const QString kMsgTarjetaRegistrada = QStringLiteral("Nro. de Tarjeta ya se encuentra registrado en la Base de datos");
inline const QString kMsgSeAsignara = QStringLiteral(" Se asignará el número ");
inline const QString kMsgClienteNoEncontrado = QStringLiteral("El Cliente no se encuentra registrado en la Base de datos");
inline const QString kMsgSinLocalPorDefecto = QStringLiteral("No se ha definido el local por defecto para los nuevos clientes");

// A text as the customer database takes it: never the null text (its text
// columns are NOT NULL; an empty box is an empty text).
QString TextoServidor(const QString& texto);

// The clock of the customer window: today's date and the time stamps it writes.
// By default the program's clock (FechaHoraActual: the back office's, else the
// computer's); tests set their own. An empty function restores the default.
QDateTime AhoraClientes();
void EstablecerRelojClientes(std::function<QDateTime()> reloj);

// A row of a list bound to a code: the site list and the location lists.
struct OpcionCodigo {
    int codigo = 0;
    QString nombre;
};

// "SELECT idlocal, dsclocal FROM local". std::nullopt when the customer database
// cannot be reached (the connection message shown) or the query failed (the data
// layer's message shown).
std::optional<std::vector<OpcionCodigo>> LeerSitios();

// The site proposed for new customers (Activo = 1; the first when several).
// Ninguno: the query failed (its message shown) or no site is marked.
struct SitioPorDefecto {
    bool bConsultado = false; // the query ran
    std::optional<int> idLocal;
};
SitioPorDefecto LeerSitioPorDefecto();

// The location lists, ordered by name (then code), each with the "other" row
// (999 / 999 / 999). std::nullopt when the query failed (its message shown).
std::optional<std::vector<OpcionCodigo>> LeerDepartamentos();
std::optional<std::vector<OpcionCodigo>> LeerProvincias(int cDepaCode);
std::optional<std::vector<OpcionCodigo>> LeerDistritos(int cDepaCode, int cProvCode);

// The card number of a customer code: the code padded with zeros to 8 digits
// (the last 8 characters of "00000000" followed by it).
QString TarjetaDeCodigo(qint64 codigo);

// The card proposed when the window opens for a new customer: the number the save
// would assign at that site now (the largest code plus one, 1 on an empty site).
// std::nullopt when the site is not a number or the query failed (its message
// shown).
std::optional<QString> PropuestaTarjeta(const QString& idLocal);

// What the window holds of a customer.
struct DatosCliente {
    QString txtTarjeta;
    QString txtApellidos;
    QString txtNombres;
    QString txtDireccion;
    std::optional<int> cDepaCode; // the chosen row's code; std::nullopt: none chosen
    std::optional<int> cProvCode;
    std::optional<int> cDistCode;
    QString txtDepartamento; // the name typed for the "other" row
    QString txtProvincia;
    QString txtDistrito;
    QString txtTelefono;
    QString txtEMail;
    bool chkFNacimiento = true;
    QDate dtpFNacimiento;
    int iTipo = 1; // 1 "PN", 2 "Colegios", 3 "Empresas"
    std::optional<int> IdLocal; // the site chosen
    QString sRutaFoto;          // the photo taken in this opening ("" without one)
};

// The control a refused check points at.
enum class CampoCliente {
    Ninguno,
    Tarjeta,
    Apellidos,
    Nombres,
    Departamento,
    Provincia,
    Distrito,
    FechaNacimiento,
    Local
};

struct FalloDatos {
    QString mensaje;
    CampoCliente campo = CampoCliente::Ninguno;
};

// The checks before any write, in order (the first that fails is returned):
//   1 mode 0 and no card number          "Ingresar Nro. de Tarjeta"
//   2 no surnames                        "Ingresar Apellidos"
//   3 no names                           "Ingresar Nombres"
//   4-6 no departamento, province, district chosen
//   7 birth date ticked and after `hoy`  "Fecha de Nacimiento no puede ser mayor al día de hoy"
//   8 no site chosen                     "Seleccionar Local"
// Once check 1 passes, d.txtTarjeta becomes its trimmed text padded with zeros to
// 8 characters (a longer text is not cut).
std::optional<FalloDatos> RevisarDatos(short iEditar, DatosCliente& d, const QDate& hoy);

// The result of a save.
struct ResultadoGrabacion {
    bool bGrabado = false;
    QString sCodigo;     // mode 0: the new customer's code
    QString sNroTarjeta; // mode 0: its card number
};

// The save of the mode, one transaction on the customer database: 0 inserts the
// customer with its first card (see the top of this file), 1 updates the customer
// `sCodigo` of the site d.IdLocal, 2 deletes its cards and then the customer.
// Refusals and failures have shown their message; nothing is left written.
ResultadoGrabacion GrabarCliente(short iEditar, const DatosCliente& d, const QString& sCodigo = {});

// The stored customer `sCodigo` of site `idLocal` as the window shows it (the
// card number is left empty). std::nullopt when there is no such customer or the
// query failed (its message shown).
std::optional<DatosCliente> LeerCliente(const QString& sCodigo, int idLocal);

// The description of a transaction kind, trimmed; "" when the query fails or
// finds nothing.
QString DescripcionTransaccion(int cTranCode);

// The values of a customer-list row after the cards of the customer changed:
// birth date, active cards, inactive cards, and in mode 0 points, tickets, the
// last transaction's day and kind; the icon 2 when the birthday is today or in the
// next 15 days, else 1.
struct FilaListaClientes {
    QStringList columnas; // columns 1 to 7 ("" where the mode gives nothing)
    int iIcono = 1;
};
// std::nullopt in modes 2 and 3, and in mode 1 when the cards query failed.
std::optional<FilaListaClientes> FilaActualizadaCliente(short iEditar, const QString& sCodigo, int idLocal,
                                                       bool chkFNacimiento, const QDate& dtpFNacimiento,
                                                       const QDate& hoy);

} // namespace teskpos
