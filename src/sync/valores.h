#pragma once
// The value forms of the synchronisation: how the values of the rows it reads and
// uploads are read, compared and written as text.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/valores.h" // EnteroTruncado, the whole numbers the rows hold

namespace teskpos::sincro {

// The text of a column: "" for Null, otherwise its trimmed text.
QString Texto(const QVariant& valor);
// The six-character code of a product: the last six characters of "000000" and
// the code (7 -> "000007").
QString CodigoProducto(const QVariant& cProdCode);
// The six-digit document number: the number of cDocCodigo, zeros in front, the
// last six digits (58 -> "000058").
QString NumeroDocumento(const QVariant& cDocCodigo);
// A date-time value of the local database ("YYYY-MM-DD[ HH:MM:SS]") as its day,
// or an invalid date.
QDate DiaLocal(const QVariant& valor);
// A moment of the local database ("YYYY-MM-DD HH:MM:SS", a day alone is its
// midnight), or an invalid one.
QDateTime MomentoLocal(const QVariant& valor);
// A moment as the local database writes it, "YYYY-MM-DD HH:MM:SS".
QString TextoMomento(const QDateTime& momento);
// A day as the local database writes it, "YYYY-MM-DD".
QString TextoDia(const QDate& dia);
// The local clock as the local database writes it, "YYYY-MM-DD HH:MM:SS".
QString AhoraLocal();
// Two amounts as the back office keeps them (four decimals): the same.
bool MismoNumero(const QVariant& a, const QVariant& b);
// Two moments of either database (texts in their forms, or date-times): the same
// second.
bool MismoMomento(const QVariant& a, const QVariant& b);

// A PostgreSQL array literal of texts or numbers, for "= ANY (?::text[])".
QString ArregloTextos(const QStringList& textos);
QString ArregloEnteros(const QList<qint64>& numeros);
// A JSON array of numbers, for the local database's "IN (SELECT value FROM json_each(?))".
QString ListaJson(const QList<qint64>& numeros);

} // namespace teskpos::sincro
