#pragma once
// The last two steps of a synchronisation run, and the one rule of what any
// clean-up of the local operation tables may take away.
//
// The rule (CondicionDepurable...): both the run's move into the history tables
// and the purge window's deletion keep to it, each narrowing it further by days
// and kinds. A row may go only when all of these hold:
//   - its period is closed and its snapshot is on the back office (no CabeceraZ
//     range still to upload holds it);
//   - the back office has it: a parallel operation marked as sent; a ticket row
//     whose transaction has no product line still to send;
//   - it is not the latest of its table: codes are "largest plus one", and a
//     code the back office knows is never handed out again;
//   - a parallel operation: it is not live (an advance payment or note still in
//     use), no open operation refers to it and it refers to no open one (the
//     payments an open liquidation settled come back when its sale is voided,
//     and the reports of the open period list them);
//   - a ticket row: no parallel operation still to send takes its site from it
//     (the row of its code on its day).
//
// The purge keeps the live operation tables short: rows the rule lets go that
// are sent themselves and older than the eighth newest day of their table move
// into the history tables of the same shape (facturas and payments on account
// stay); history rows older than three months are deleted, and so are the
// loyalty points of sales of those days that are out of the queue (sent, or never
// to be sent; what is still queued stays until it goes). The moves are one
// local transaction: a failure leaves both tables as they were.
//
// The stamp stores the moment on the back office's clock that this run's master
// download started from ("YYYY-MM-DD HH:MM:SS"); the next download starts there.
#include <QDate>
#include <QString>

namespace teskpos::sincro {

struct Contexto;

// The rule itself: maintenance/regla_depuracion.h.

// The day before which rows of `tabla` move: the eighth newest day of the table,
// its oldest day when it has fewer, 1800-01-01 when it is empty or cannot be read.
QDate LimiteDepuracion(Contexto& ctx, const QString& tabla);

// Stops the run (Fallo) when a statement fails.
void DepurarHistoricos(Contexto& ctx, const QDate& hoy = QDate::currentDate());
void GrabarFechaSincronizacion(Contexto& ctx);

} // namespace teskpos::sincro
