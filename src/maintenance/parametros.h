#pragma once
// The desk's parameters: the seed of the operation numbering, the warehouse of
// the desk and the service percentage. The work of the parameters window.
//
// Numbers are typed as digits (blanks between them are ignored: "1 500" is 1500)
// and read by the number reader before anything is written.
#include <QString>
#include <optional>
#include <vector>

namespace teskpos {

inline const QString kMsgNumeracionVacia =
    QStringLiteral("Debe de ingresar un número para inicializar el comprobante");
inline const QString kMsgNumeracionCero =
    QStringLiteral("El numero ingresado en Numeración no puede ser menor o igual que cero");
inline const QString kMsgNumeracionNoValida = QStringLiteral("El numero ingresado en Numeración no es válido");
inline const QString kMsgNumeracionMaximo = QStringLiteral(
    "El número con el que desea inicializar es menor o igual que el maximo valor de los comprobantes existentes");
inline const QString kMsgServicioVacio = QStringLiteral("Debe de ingresar un número grabar el % Servicio");
inline const QString kMsgServicioCero =
    QStringLiteral("El numero ingresado en % Servicio no puede ser menor o igual que cero");
inline const QString kMsgServicioNoValido = QStringLiteral("El numero ingresado en % Servicio no es válido");
inline const QString kMsgAlmacenVacio = QStringLiteral("Debe seleccionar un almacén");
inline const QString kMsgAlmacenSinProductos = QStringLiteral(
    "No se pudieron cargar los productos del almacén desde el servidor: la caja sigue en su almacén.");
inline const QString kMsgConfiguracionGuardada = QStringLiteral("Se guardó la configuración satisfactoriamente");
// Followed by the key and " en la configuración.".
inline const QString kMsgConfiguracionNoGuardada = QStringLiteral("No se pudo guardar el parámetro ");

// The largest seed (operation codes are 32-bit numbers) and service percentage.
inline constexpr double kNumeracionMaxima = 2147483647.0;
inline constexpr double kServicioMaximo = 100.0;

// The seed: the next operation code will be `txtNumeracion`. Checks, in order:
// an empty text, a value of 0 or less, a text that is no whole number, a value not
// above the largest operation code (each with its message, no icon). Then, when
// the code seed - 1 is not stored, a placeholder row with that code alone is
// inserted, so that the next code (largest + 1) is the seed. The reading of the
// largest code and the insert are one transaction. False when refused or failed.
bool GrabarNumeracion(const QString& txtNumeracion);

// A warehouse of the back office.
struct Almacen {
    QString cCodAlmac;
    QString vDscAlmac;
};
// The back office's warehouses by description, on the shared back-office
// connection; std::nullopt when it cannot be reached or the query failed (its
// message has been shown).
std::optional<std::vector<Almacen>> ListarAlmacenes();

// Moves the desk to the warehouse `cCodAlmac`: the configuration key "Almacen"
// (file and column), psAlmacen, and then the desk's products are reloaded from
// the back office for that warehouse (other warehouses' rows are not changed).
// An empty code is refused (kMsgAlmacenVacio); a configuration write that fails
// is a failure (kMsgConfiguracionNoGuardada, nothing else changes). While the
// reload is not available it says so and the move stands. False when refused or
// failed.
bool GrabarAlmacen(const QString& cCodAlmac);

// The service percentage: a whole number above 0 and at most kServicioMaximo
// (kMsgServicioVacio, kMsgServicioCero, kMsgServicioNoValido). Stored as that
// number into the configuration key "PorcServ" and psPorcServ. False when
// refused or failed.
bool GrabarServicio(const QString& txtServicio);

} // namespace teskpos
