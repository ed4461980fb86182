#pragma once
// Card types accepted for card payments (local table tipo_tarjeta: a code of up
// to 5 characters, normally three digits, and a description of up to 50): the
// work of the card-type windows. Everything is local, so card types can be added
// while the back office is down; every text goes in as a bound value.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace teskpos {

// Modes of the detail window.
inline const QString kModoTablaAdicionar = QStringLiteral("A");
inline const QString kModoTablaModificar = QStringLiteral("M");
inline const QString kModoTablaConsultar = QStringLiteral("C");

// The one kind of table these windows keep.
inline constexpr short kTablaTipoTarjeta = 9;

inline const QString kMsgRegistradoAnteriormente = QStringLiteral("Se Registro Anteriormente");
inline const QString kMsgIngresarDescripcionTabla = QStringLiteral("Debe ingresar Descripcion");
inline const QString kMsgIngresarCodigoTabla = QStringLiteral("Debe ingresar Codigo");
inline const QString kMsgSinRegistros = QStringLiteral("No Existen registros.....");
inline const QString kMsgDatoNoEncontrado = QStringLiteral("El dato no fue encontrado");

inline constexpr int kLargoCodigoTarjeta = 5;
inline constexpr int kLargoDescripcionTarjeta = 50;

struct FilaTipoTarjeta {
    QString cod_tar;
    QString descrip;
};

// Every card type by code. std::nullopt when the query failed (its message shown).
std::optional<std::vector<FilaTipoTarjeta>> ListarTiposTarjeta();

// The proposed code: the largest code read as a number, + 1, as the last three
// characters of "000" and the number ("001" on an empty table, "010" after
// "009", "000" after "999"). Empty when the query failed.
QString SiguienteCodigoTarjeta();

enum class CampoTarjeta { Ninguno, Codigo, Descripcion };

// The checks of the save button, in order; the first that fails shows its
// message and points `foco` at its field:
//   (add) an empty code                       kMsgIngresarCodigoTabla, "Atención"
//   (add) a code the table already holds      kMsgRegistradoAnteriormente, critical, "Si Found"
//         (trimmed, letters in any case, digits by their value: "1" is "001")
//   an empty description                      kMsgIngresarDescripcionTabla, "Atención"
bool ValidarTipoTarjeta(const QString& modo, const QString& codigo, const QString& descripcion,
                        CampoTarjeta* foco = nullptr);

// Writes the card type: "A" inserts it (a code the table already holds, in any
// of its forms: kMsgRegistradoAnteriormente and false), "M" changes its
// description. A failed statement shows the database's message; false.
bool GrabarTipoTarjeta(const QString& modo, const QString& codigo, const QString& descripcion);

// The first row (from the top) whose description begins with `texto`, letters
// compared without regard to case; -1 when none does.
int BuscarTipoTarjeta(const std::vector<FilaTipoTarjeta>& filas, const QString& texto);

} // namespace teskpos
