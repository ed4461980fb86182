#pragma once
// Exchange rates, soles per dollar, one a day, in the local table Tipo_Cambio:
// the day is kept as ISO text 'yyyy-MM-dd' (a unique index on the day refuses a
// second rate for it), the rate as a number with two decimals. The user sees and
// types the day as dd/mm/yyyy; the conversion happens here.
//
// The work of the rate windows: the list rows, the load of one rate, the checks
// and the writes. Messages go through the dialog port.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/fecha_servidor.h"
#include "maintenance/mantenimiento.h"

namespace teskpos {

// Texts of the checks and the refusals.
inline const QString kMsgFechaNoValida = QStringLiteral("Ingrese un tipo de fecha válido.");
inline const QString kMsgIngreseTipoCambio = QStringLiteral("Ingrese el tipo de cambio.");
inline const QString kMsgTipoCambioNoValido = QStringLiteral("Ingrese un tipo de cambio válido.");
// Followed by the day (dd/mm/yyyy) and ".".
inline const QString kMsgDiaConTipoCambio = QStringLiteral("Ya existe un tipo de cambio registrado para el ");

// The largest rate of a day, soles per dollar. A rate is typed with a point: the
// field drops a comma, so a rate typed "3,76" arrives as 376, which no day has.
inline constexpr double kTipoCambioMaximo = 99.99;

// Number patterns: the list and the loaded rate, the rate field once left, the
// value written.
inline const QString kFormatoTipoCambioLista = QStringLiteral("###,###,##0.00");
inline const QString kFormatoTipoCambioCampo = QStringLiteral("###,###,###,##0.00");
inline const QString kFormatoTipoCambioGrabar = QStringLiteral("########0.00");

// The day a text names: d/m/yyyy or d/m/yy (day first; "-" may stand for "/"; a
// two-digit year 00-29 is 20xx, 30-99 19xx), or yyyy-mm-dd. Blanks around it are
// ignored. std::nullopt for anything else, an impossible day included.
std::optional<QDate> LeerFechaDiaPrimero(const QString& texto);

// The day as the windows show it, "dd/mm/yyyy".
QString TextoDia(const QDate& dia);

// Every rate, oldest day first: the day "dd/mm/yyyy" as the row's text and the
// rate "###,###,##0.00" as its one further column. std::nullopt when the query
// failed (its message has been shown).
std::optional<std::vector<FilaLista>> ListarTiposCambio();

// The rate of the day that `dia` (a list row's text) names, as the detail window
// shows it: the day "dd/mm/yyyy" and the rate "###,###,##0.00". std::nullopt when
// the text names no day, the day has no rate or the query failed.
struct TextosTipoCambio {
    QString txtFecha;
    QString txtTC;
};
std::optional<TextosTipoCambio> LeerTipoCambio(const QString& dia);

// The checks of the detail window, in order; the first that fails shows its
// message (plain box, no icon) and the result is false:
//   1. the date text names a day                       "Ingrese un tipo de fecha válido."
//   2. the trimmed rate text is not empty              "Ingrese el tipo de cambio."
//   3. (new and edit only) the rate is a number above 0 and not above
//      kTipoCambioMaximo, written with a point and no group separators (the
//      number reader)                                  "Ingrese un tipo de cambio válido."
bool ValidarTipoCambio(short iEditar, const QString& txtFecha, const QString& txtTC);

// The write of the mode: 0 inserts the day with the rate, 1 changes the day's
// rate, 2 deletes the day's rate. The rate is written rounded to two decimals.
// A day that already has a rate is not inserted: "Ya existe un tipo de cambio
// registrado para el dd/mm/yyyy." and false. A failed statement shows the
// database's message; false.
bool GrabarTipoCambio(short iEditar, const QString& txtFecha, const QString& txtTC);

// The rate field's text once the user leaves it: a number (as the number reader
// reads it) in "###,###,###,##0.00", any other text unchanged.
QString FormatoCampoTipoCambio(const QString& txtTC);

// The day proposed for a new rate, "dd/mm/yyyy": the back office's day, or the
// computer's when the back office gives none (empty when the back office answers
// with an empty value).
QString FechaPropuesta();

} // namespace teskpos
