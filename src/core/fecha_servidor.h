#pragma once
// The back office's clock: the date and time every operation is stamped with,
// and the local clock when the back office cannot be reached.
//
// The clock is the back office's watcher's (servidores.h): read on its own
// connection and carried forward with a monotonic clock between readings, so
// asking for it neither opens a connection nor waits for the network (beyond the
// bounded first wait of a server nobody has heard from yet).
#include <QString>
#include <optional>

class QDateTime;

namespace teskpos {

// The back office's clock as "YYYY-MM-DD HH:MM:SS"; std::nullopt when the back
// office cannot be reached (with bMensajes, after its connection message).
std::optional<QString> FechaServidor(bool bMensajes = false);

// The back office's clock when it answers, else the computer's, in the same form.
QString FechaHoraActual();

// A moment as "YYYY-MM-DD HH:MM:SS" (QDateTime::toString with the pattern
// "yyyy-MM-dd HH:mm:ss").
QString TextoFechaHora(const QDateTime& momento);

} // namespace teskpos
