#pragma once
// Sending one day of the desk to the back office again ("Sincronizar" of the
// toolbar). The back office first clears that desk's day, then receives every
// ticket line and every live parallel operation of the day with its product
// lines, taken from the live and the history tables alike, whatever their sent
// marks say, and reprocesses the day. It all happens in one back-office
// transaction: the day is replaced once or, when something stops it, left as it
// was. No local sent mark changes; discounted lines are recorded again in
// Histdescuentos. Each row sent or refused leaves a line in the daily log.
#include <QDate>
#include <QString>
#include <optional>

class QWidget;

namespace teskpos {

// A day typed day/month/year ("05/03/2024", "5/3/2024"); std::nullopt when the
// text is not such a day.
std::optional<QDate> LeerFechaDigitada(const QString& texto);

// The toolbar's entry: the back office must answer; the day is asked for (an
// answer that is not a day: "La fecha debe tener el formato dd/mm/yyyy"), then a
// confirmation (No by default) and a supervisor; then ReenviarDia.
void SincronizarFecha(QWidget* padre = nullptr);

// Sends the day again; `textoFecha` is the day as typed, for the final message.
// True when the day was replaced on the back office ("Proceso Terminado. ..."
// shown); false when it stopped (its message shown; the back office unchanged).
bool ReenviarDia(const QDate& dia, const QString& textoFecha);

} // namespace teskpos
