#pragma once
// Numbers, dates and fixed-width text exactly as the old runtime wrote them.
//
// Every number that reaches a ticket, a report, a grid cell or an SQL text goes
// through this module; nothing formats money with printf or QString::number.
// All functions live in namespace teskpos::formato and are free functions
// without state.
//
// Rules kept from the old runtime (and the reason for each choice):
//
//  * Formato(valor, patron) - the runtime's Format with a number pattern.
//    The value is first written with 15 significant digits (the way the runtime
//    turns a Double into text), and that decimal text is rounded half away from
//    zero: 2.675 -> "2.68", 0.125 -> "0.13", 1.005 -> "1.01" even though the
//    binary doubles lie just below the half. No binary arithmetic is used for
//    the rounding step.
//    The decimal point is always '.', the thousands separator ',' (the park's
//    machines used these).
//    A negative value keeps its "-" even when it rounds to zero:
//    Formato(-0.004, "0.00") == "-0.00", as the runtime printed it (the sign is
//    chosen from the value before rounding). -0.005 rounds away from zero to
//    "-0.01". A negative zero (-0.0) is zero and shows no sign.
//    The "-" goes in front of the whole result, literals included.
//  * CEntero / CEnteroLargo - the runtime's CInt / CLng: nearest whole number,
//    a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
//    decided on the binary value (as the processor rounds). Out of range they
//    throw ErrorDesbordamiento, the runtime's "overflow" error.
//  * Redondear(valor, decimales) - the runtime's Round: the value is scaled by
//    10^decimales in double arithmetic and the scaled double is rounded half to
//    even, then scaled back. So exact binary halves go to the even neighbour
//    (0.125 -> 0.12, 2.5 -> 2) while a decimal half that is not exact in binary
//    follows the binary product: Round(2.675, 2) -> 2.68 (2.675 * 100 is exactly
//    267.5 in double, even neighbour 268), Round(1.005, 2) -> 1 (100.4999...),
//    Round(2.345, 2) -> 2.35 (234.50000000000003). This is how the runtime's
//    Round behaves ("banker's rounding" on the binary value), and it differs
//    from Formato on such values: Formato(1.005, "0.00") is "1.01".
//  * RedondearPorFormato(valor, decimales) - "the text put into the pattern
//    "0.00" and read back as a number": Formato's rounding, as a number.
//  * Val(texto) - the runtime's Val: blanks, tabs and line feeds are removed
//    from the whole text, then the leading number is read (sign, digits, one
//    '.', an exponent E or D with digits); anything else ends it; no number is
//    0. "&H" and "&O" read hexadecimal and octal whole numbers (a value that
//    fits 16 bits is a signed 16-bit number, so "&HFFFF" is -1, as in the
//    runtime). A ',' ends the number: callers remove group separators first.
//  * NumeroATexto(valor) - the runtime's conversion of a Double to text:
//    15 significant digits, no trailing zeros, "0.5" (not ".5"), "-3.25", "0".
//    Deliberately never in exponent form (the runtime switched to "1E+15" style
//    for very large or very small values; amounts and codes never get there).
//  * FormatoFecha(momento, patron) - the runtime's Format with a date pattern;
//    the tokens are read without regard to case ("DD/MM/YYYY" == "dd/mm/yyyy").
//    "m"/"mm" mean minutes when the nearest date/time token before them is an
//    hour ("h"/"hh") or the nearest one after them is a second ("s"/"ss");
//    otherwise the month. Names of days and months ("ddd", "dddd", "mmm",
//    "mmmm") come from the locale given, by default the application's locale.
//
// Fixed-width helpers reproduce the string idioms of the old program:
//   RellenarDerecha(t, n)   == Left$(t & Space(n), n)     pad right and cut
//   AlinearDerecha(t, n)    == Right$(Space(n) & t, n)    pad left and cut
//   Centrar(t, ancho)       == Right$(Space(ancho) & t, Int((ancho + Len(t)) / 2))
//                              Int((ancho - L) / 2) blanks before t when it fits;
//                              a longer t loses its first characters
//   CentrarEnColumna(t, c, b) == Right$(Space(b) & t, Int(Len(t) / 2) + c)
//   CampoMonto(v, patron, n, prefijo)  an amount right-aligned in n columns that
//                              is NEVER cut: when prefijo & Formato(v, patron) is
//                              longer than n it is returned whole and the line
//                              grows. (The old program cut "1,000.00" in a
//                              6-column field to "000.00", printing a wrong
//                              amount; a whole amount is the sound behaviour.)
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace teskpos::formato {

// The runtime's "overflow" error (a whole-number conversion or a number read
// from text that does not fit its type). what() is the runtime's description.
class ErrorDesbordamiento : public std::overflow_error {
public:
    ErrorDesbordamiento() : std::overflow_error("Desbordamiento") {}
};

// ---- Numbers ---------------------------------------------------------------

// Format(valor, patron) with a number pattern. Supported: digit placeholders
// '0' (always a digit) and '#' (a digit only when there is one), one '.'
// (shown whenever the pattern has it: Formato(5, "#.##") == "5."), ',' between
// placeholders for groups of three, ',' right after the last integer
// placeholder to divide by 1000, '%' (times 100), literal characters, "\x" and
// "quoted" literals, and up to three sections "positive;negative;zero" (a
// negative section formats the absolute value and adds no sign; the zero
// section is used for an exact 0). Integer digits beyond the placeholders are
// all shown ("00" with 123 gives "123"). An empty pattern gives NumeroATexto.
QString Formato(double valor, const QString& patron);

// Format applied to a text: a text that reads as a number (CDoble) is
// formatted as that number; any other text comes back unchanged, as the
// runtime did ("1,234.5" with "########0.00" gives "1234.50").
QString FormatoTexto(const QString& texto, const QString& patron);

// Strict conversion of a text to a number, like the runtime's CDbl: leading and
// trailing blanks, an optional sign, digits with ',' group separators in the
// whole part, one '.', an optional exponent. std::nullopt where the runtime
// raised "type mismatch" (an empty text, letters, two points, ...).
std::optional<double> CDoble(const QString& texto);

// What a box accepts as a number (LeerNumero).
struct ReglaNumero {
    bool bDecimales = true;       // a '.' and decimals
    bool bNegativo = false;       // a leading '-'
    bool bMiles = true;           // ',' between groups of three digits of the whole part
    int nDecimalesMaximo = 15;    // digits after the point
    double nMaximo = 999999999.99; // the largest value (in absolute terms)
    // Blanks anywhere are ignored ("1 5" reads 15, as the runtime's Val reads it);
    // false: only around the number and as group separators where the rule
    // allows a comma ("1 500" reads 1500, "1 5" is no number).
    bool bBlancosLibres = true;
};

// The one reader of numbers typed or pasted by the user. Blanks are ignored (or,
// without bBlancosLibres, taken only around the number, after its '-' and as
// group separators); digits with at most one '.', group commas when the rule
// allows them (each followed by exactly three digits, the first group of one to
// three: "1,234.50" but never "3,76", which a decimal comma would make), a '-' in
// front when it allows it; no exponent, no letters, at most 15 significant digits
// and nothing above nMaximo. std::nullopt for anything else (an empty box
// included): never an exception, whatever the length of the text.
std::optional<double> LeerNumero(const QString& texto, const ReglaNumero& regla = {});

// Whole-number conversions, half to even on the binary value.
// CEntero: the runtime's CInt (16-bit, -32768..32767).
// CEnteroLargo: the runtime's CLng (32-bit).
// Both throw ErrorDesbordamiento when the rounded value does not fit.
int CEntero(double valor);
std::int32_t CEnteroLargo(double valor);

// The runtime's Int: the greatest whole number not above the value (-2.5 -> -3).
double ParteEntera(double valor);

// The runtime's Round (see the header notes). decimales must be 0 or more,
// otherwise std::invalid_argument.
double Redondear(double valor, int decimales = 0);

// The value rounded as Formato rounds it (half away from zero on its
// 15-significant-digit form) and read back as a number.
double RedondearPorFormato(double valor, int decimales);

// An amount in whole cents, rounded as Formato(valor, "0.00") rounds it (half
// away from zero on its 15-significant-digit form): 13.125 -> 1313, 2.675 -> 268,
// -0.005 -> -1. The one rounding of money that the boxes of a screen and the
// checks of what they show share: amounts kept in cents add up exactly.
std::int64_t Centimos(double valor);

// The runtime's Val. Throws ErrorDesbordamiento for a number beyond the range
// of a Double ("1E400").
double Val(const QString& texto);

// A Double as text: 15 significant digits, no trailing zeros, no exponent.
QString NumeroATexto(double valor);

// ---- Dates -----------------------------------------------------------------

// Format(momento, patron) with a date pattern. Tokens (any case):
//   d dd ddd dddd       day, two-digit day, short and full weekday name
//   m mm mmm mmmm       month, two-digit month, short and full month name
//                       (m, mm are minutes next to hours/seconds, see above)
//   yy yyyy y           two- and four-digit year, day of the year
//   h hh                hour (0-23; 1-12 when the pattern has AM/PM)
//   n nn                minutes           s ss   seconds
//   w                   weekday number, 1 = Sunday      q   quarter
//   AM/PM am/pm A/P a/p AMPM   the half of the day (AMPM: the locale's texts)
// Everything else ("/", "-", ":", " ", "(", ")", ...) is written as it stands;
// "\x" and "quoted" texts are literals. An invalid moment gives "".
QString FormatoFecha(const QDateTime& momento, const QString& patron,
                     const QLocale& idioma = QLocale());
QString FormatoFecha(const QDate& fecha, const QString& patron,
                     const QLocale& idioma = QLocale());

// ---- Fixed-width text ------------------------------------------------------

// Space(n): n blanks ("" for n <= 0).
QString Espacios(int n);
// String(n, c): c repeated n times ("" for n <= 0). The text form uses the
// first character of the text, as the runtime did ("" for an empty text).
QString Repetir(int n, QChar caracter);
QString Repetir(int n, const QString& caracter);

// Left$, Right$, Mid$ (Mid's start counts from 1; largo < 0 means "to the end").
QString Izquierda(const QString& texto, int n);
QString Derecha(const QString& texto, int n);
QString Medio(const QString& texto, int inicio, int largo = -1);

// Left$(texto & Space(ancho), ancho): padded with blanks on the right, cut to
// ancho characters.
QString RellenarDerecha(const QString& texto, int ancho);
// Right$(Space(ancho) & texto, ancho): padded with blanks on the left; a longer
// text keeps only its last ancho characters.
QString AlinearDerecha(const QString& texto, int ancho);
// Centred on a line of ancho columns by the old formula (see above).
QString Centrar(const QString& texto, int ancho);
// Right$(Space(blancos) & texto, Int(Len(texto) / 2) + columna): the middle of
// the text near column `columna`, with at most `blancos` leading blanks.
QString CentrarEnColumna(const QString& texto, int columna, int blancos);

// prefijo & Formato(valor, patron), right-aligned with blanks in ancho columns;
// never cut (a longer amount is returned whole). E.g. a starred amount is
// CampoMonto(v, "###,###,##0.00", 15, "*").
QString CampoMonto(double valor, const QString& patron, int ancho,
                   const QString& prefijo = {});
// The same for an amount already written as text.
QString CampoMonto(const QString& montoTexto, int ancho);

// ---- Lines that fit a printer ------------------------------------------------

// A text and its figures on one line of at most `ancho` columns: the text padded
// or cut to `anchoTexto` columns, then the figures whole. Figures wider than their
// columns take their room from the text, which is cut further; when that would
// leave it fewer than `minimoTexto` columns, the text goes on a line of its own
// (cut to `ancho`) and the figures on the next one, right-aligned in `ancho`
// columns, the two joined by `salto`. While everything fits this is
// RellenarDerecha(texto, anchoTexto) + cifras.
QString TextoYCifras(const QString& texto, int anchoTexto, const QString& cifras, int ancho, int minimoTexto,
                     const QString& salto);

// A label and its figures (an amount line): TextoYCifras where the label keeps
// all of what it shows in `anchoEtiqueta` columns, or goes on a line of its own.
QString EtiquetaYCifras(const QString& etiqueta, int anchoEtiqueta, const QString& cifras, int ancho,
                        const QString& salto);

// `texto` broken at blanks into pieces of at most `ancho` columns (a word longer
// than that is cut into pieces of `ancho`); the blanks where it breaks are
// dropped. A text that fits is one piece, unchanged.
QStringList Partir(const QString& texto, int ancho);

// Every line of `texto` (lines end with CR LF, CR or LF, which stay as they are)
// made to fit `ancho` columns: blanks past the width at its end are dropped; then,
// when that is enough, as many blanks at its start as it needs; otherwise the line
// is broken at blanks (Partir), its pieces joined by `salto`. A line that fits is
// left as it is.
QString AjustarLineas(const QString& texto, int ancho, const QString& salto);

} // namespace teskpos::formato
