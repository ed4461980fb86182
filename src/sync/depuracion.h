#pragma once
// The last two steps of a synchronisation run.
//
// The purge keeps the live operation tables short: rows that are closed, sent to
// the back office and whose period's snapshot is uploaded, and that are older
// than the eighth newest day of their table, move into the history tables of the
// same shape (facturas, live parallel operations and payments on account stay);
// history rows older than three months are deleted. Unsent rows never move. The
// moves are one local transaction: a failure leaves both tables as they were.
//
// The stamp stores the back office's day as the day of this synchronisation
// (written the local way, "YYYY-MM-DD"); the next master download starts there.
#include <QDate>

namespace teskpos::sincro {

struct Contexto;

// The day before which rows of `tabla` move: the eighth newest day of the table,
// its oldest day when it has fewer, 1800-01-01 when it is empty or cannot be read.
QDate LimiteDepuracion(Contexto& ctx, const QString& tabla);

// Stops the run (Fallo) when a statement fails.
void DepurarHistoricos(Contexto& ctx, const QDate& hoy = QDate::currentDate());
void GrabarFechaSincronizacion(Contexto& ctx);

} // namespace teskpos::sincro
