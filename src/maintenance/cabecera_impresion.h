#pragma once
// The header lines of tickets and reports (Cabecera_Impresion, one row a line,
// printed in the order of their numbers): the work of the header-line windows.
// Line numbers are never renumbered: a new line takes the largest number + 1 (1
// for the first) and keeps it; a deleted line leaves a gap.
//
// Every save brings the header the printing uses (Estado().paCabeceraImpresion)
// up to date at once; deleting the last line empties it, so the next ticket
// prints no header line.
#include <QString>
#include <optional>
#include <vector>

#include "maintenance/mantenimiento.h"

namespace teskpos {

// Followed by the line number and ".".
inline const QString kMsgLineaExiste = QStringLiteral("Ya existe la línea ");

// A line number that could not be proposed.
inline const QString kMsgLineaNoValida = QStringLiteral("El número de línea no es válido.");

// The longest line.
inline constexpr int kLargoLineaCabecera = 60;

// Every line by number: the number as the row's text, the text as its column.
// std::nullopt when the query failed (its message has been shown).
std::optional<std::vector<FilaLista>> ListarCabecera();

// The number of a new line: the largest + 1, or "1". std::nullopt when the query
// failed (its message has been shown).
std::optional<QString> SiguienteLinea();

// The line `linea` (a list row's text): its number and its text as stored.
// std::nullopt when there is no such line or the query failed.
struct TextosLinea {
    QString txtLinea;
    QString txtDescripcion;
};
std::optional<TextosLinea> LeerLinea(const QString& linea);

// The write of the mode: 0 inserts the line (a number already stored:
// kMsgLineaExiste + number + "." and false), 1 changes its text, 2 deletes it.
// The text is stored trimmed. A failed statement shows the database's message;
// false. After a success the printing's header is reloaded.
bool GrabarLinea(short iEditar, const QString& txtLinea, const QString& txtDescripcion);

// Reloads the printing's header from the table; an empty table empties it.
void RefrescarCabeceraImpresion();

} // namespace teskpos
