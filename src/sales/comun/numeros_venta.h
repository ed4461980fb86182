#pragma once
// Numbers as every window that sells reads and prints them (the quick and full
// sales screens and the advance-sale window with its documents):
//
//   NumeroCelda       a box or a grid cell read as a number: every "," removed,
//                     then the leading number (0 when there is none, or when it
//                     is beyond a Double)
//   EnteroCelda       a field read the same way (Null is 0), rounded half away
//                     from zero to a whole number
//   TextoEntero       a whole number as text, without leading zeros: the text's
//                     leading number (the runtime's Val, no "," removed) rounded
//                     as the runtime's Round; "" and "abc" give "0"
//   TextoEnteroCelda  the same from NumeroCelda; "" stays ""
//   NumeroTicketFull  a document number as tickets and messages print it: six
//                     digits with zeros in front; a number of more digits whole
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace teskpos {

// Cells hold what the program wrote or what the cell check accepted.
double NumeroCelda(const QString& texto);
qint64 EnteroCelda(const QVariant& valor);

QString TextoEntero(const QString& texto);
QString TextoEnteroCelda(const QString& texto);

QString NumeroTicketFull(qint64 numero);

} // namespace teskpos
