#pragma once
// Values read as whole numbers, the ways the program's recordings read them:
//
//   Entero(QVariant)         a field: the leading number of its trimmed text (the
//                            runtime's Val; Null, "" and a text without a number
//                            are 0), rounded half away from zero. A number beyond
//                            a Double throws formato::ErrorDesbordamiento.
//   Entero(double)           a number rounded half away from zero (2.5 -> 3,
//                            -2.5 -> -3); formato::CEnteroLargo is the runtime's
//                            CLng, which goes to the even neighbour instead.
//   EnteroTruncado(QVariant) a field whose whole numbers are taken as they are
//                            (no trip through a Double); a Double or a text
//                            loses its fraction (3.7 -> 3, "-3.7" -> -3).
//   EsEntero(QVariant)       a whole number as a database gives it (not Null).
//
// A box or grid cell with group commas is read by EnteroCelda
// (sales/comun/numeros_venta.h).
#include <QVariant>
#include <QtGlobal>

namespace teskpos {

qint64 Entero(const QVariant& valor);
qint64 Entero(double valor);
qint64 EnteroTruncado(const QVariant& valor);
bool EsEntero(const QVariant& valor);

} // namespace teskpos
