#pragma once
// Numbers as every window that sells reads and prints them (the quick and full
// sales screens and the advance-sale window with its documents):
//
//   NumeroCelda       a box or a grid cell read as a number: every "," removed,
//                     then the leading number (0 when there is none, or when it
//                     is beyond a Double)
//   NumeroTicketFull  a document number as tickets and messages print it: six
//                     digits with zeros in front; a number of more digits whole
#include <QString>
#include <QtGlobal>

namespace teskpos {

// Cells hold what the program wrote or what the cell check accepted.
double NumeroCelda(const QString& texto);

QString NumeroTicketFull(qint64 numero);

} // namespace teskpos
