#pragma once
// Building SQL text: filling templates, reading fields as text, escaping quotes.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace teskpos {

// Fills the "$" placeholders of `plantilla` in order from `valores`.
// - A value is written as its text, trimmed of blanks. Text values have their
//   single quotes doubled, so user text can never end a literal early; callers pass
//   raw text and must not escape it themselves. Numbers are written in plain
//   decimal form, dates as 'YYYY-MM-DD HH:MM:SS'.
// - A null value (QVariant() or a null QString/date) is written as the word Null
//   and takes its quoting with it: between single quotes the quotes are dropped;
//   inside CONVERT(DATETIME,'$') the conversion is dropped.
// - More placeholders than values is an error: its description is shown and the
//   result is the empty text.
QString ArmarSQL(const QString& plantilla, const QVariantList& valores);

// The same filling without quote escaping, for texts that are not SQL (the server
// connection strings).
QString ArmarTexto(const QString& plantilla, const QVariantList& valores);

// Null or empty becomes ""; anything else its text trimmed at both ends (numbers
// in plain decimal form, dates as 'YYYY-MM-DD HH:MM:SS').
QString NuloACadena(const QVariant& valor);

// A text column the recordings write as '' rather than Null: the text as it is,
// or trimmed as the full screen's and the advance sales' templates always wrote
// their values.
QVariant TextoColumna(const QString& texto);
QVariant TextoColumnaRecortado(const QString& texto);

// Escapes the single quotes of a text for a SQL literal of our databases (each
// quote doubled), rewriting the caller's text in place, and returns it.
QString EscaparComilla(QString& texto);

// A value's text as ArmarSQL writes it (without escaping).
QString TextoDeValor(const QVariant& valor);

} // namespace teskpos
