// Numbers, dates and fixed-width text as the old runtime wrote them (see formato.h).
#include "core/formato.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace teskpos::formato {

namespace {

// ---- Decimal form of a double ------------------------------------------------

// A non-negative decimal number: 0.digitos x 10^punto. digitos has no leading or
// trailing zeros; an empty digitos is zero.
struct Decimal {
    // Significant digits only, without a point: 123.45 is "12345" with punto 3.
    std::string digitos;
    // Place of the point counted from the start of digitos; it may be negative, as in 0.05, which
    // is "5" with punto -1.
    int punto = 0;
};

// Restores the rule that digitos has no trailing zeros after a step that may leave some. Zero also
// gets punto 0, so it has a single form.
void QuitarCerosFinales(Decimal& d)
{
    while (!d.digitos.empty() && d.digitos.back() == '0')
        d.digitos.pop_back();
    if (d.digitos.empty())
        d.punto = 0;
}

// The magnitude of a finite double with 15 significant digits, the form in which
// the runtime turned a Double into text.
Decimal QuinceDigitos(double valor)
{
    Decimal d;
    valor = std::fabs(valor);
    if (valor == 0.0)
        return d;
    char buf[64];
    // One digit before the point and 14 after it make 15 significant digits. This hides binary
    // noise: 0.1 + 0.2 comes out as 3.00000000000000e-01 and ends as "3" with punto 0.
    const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    const std::string texto(buf, res.ptr);            // d.dddddddddddddde+XX
    const auto e = texto.find('e');
    // The digit before the point and those from index 2 up to the 'e' are joined, which skips the
    // point itself.
    d.digitos.push_back(texto[0]);
    d.digitos.append(texto, 2, e - 2);
    int exponente = 0;
    const char* inicio = texto.c_str() + e + 1;
    // std::from_chars takes a leading '-' but not a '+', so the plus sign has to be stepped over.
    if (*inicio == '+')
        ++inicio;
    std::from_chars(inicio, texto.c_str() + texto.size(), exponente);
    // Scientific form has one digit before the point and Decimal has none, hence the extra 1:
    // 1.5e+02 becomes "15" with punto 3.
    d.punto = exponente + 1;
    QuitarCerosFinales(d);
    return d;
}

// Rounds to `decimales` places after the point, half away from zero (the number
// is a magnitude, so "away from zero" is "up").
void RedondearMitadArriba(Decimal& d, int decimales)
{
    // Number of stored digits to keep, and also the index of the first one dropped. For 2.345 at 2
    // places, "2345" has punto 1, so 3 digits stay and the dropped '5' raises the result to 2.35.
    const int conservar = d.punto + decimales;
    if (conservar >= static_cast<int>(d.digitos.size()))
        return;
    // The first dropped place lies before the stored digits, so it is a zero and the value rounds
    // to zero: 0.0004 at 2 places gives -1. A result of exactly 0 must go on, because 0.005 still
    // rounds up to 0.01.
    if (conservar < 0) {
        d = Decimal{};
        return;
    }
    const bool sube = d.digitos[static_cast<std::size_t>(conservar)] >= '5';
    d.digitos.resize(static_cast<std::size_t>(conservar));
    if (sube) {
        int i = conservar - 1;
        // The carry turns each trailing 9 into 0 and stops at the first digit that can grow.
        while (i >= 0 && d.digitos[static_cast<std::size_t>(i)] == '9') {
            d.digitos[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digitos[static_cast<std::size_t>(i)];
        } else {
            // The carry ran past the first digit, or no digit was kept. A new leading 1 moves the
            // point one place: 9.999 at 2 places goes from "999" to "1000" with punto 2, which is
            // 10.
            d.digitos.insert(d.digitos.begin(), '1');
            ++d.punto;
        }
    }
    QuitarCerosFinales(d);
}

// Digits of the whole part ("" for a value below 1).
std::string DigitosEnteros(const Decimal& d)
{
    if (d.punto <= 0 || d.digitos.empty())
        return {};
    // Trailing zeros are not stored, so they are put back here: 1500 is held as "15" with punto 4
    // and needs two more.
    const auto n = static_cast<std::size_t>(d.punto);
    std::string r = d.digitos.substr(0, std::min(n, d.digitos.size()));
    if (n > r.size())
        r.append(n - r.size(), '0');
    return r;
}

// The i-th digit after the point (0-based).
char DigitoDecimal(const Decimal& d, int i)
{
    // Outside the stored digits the answer is '0'. For 0.05, with punto -1, place 0 maps to index
    // -1 and gives '0', and place 1 maps to index 0 and gives '5'.
    const int j = d.punto + i;
    if (j < 0 || j >= static_cast<int>(d.digitos.size()))
        return '0';
    return d.digitos[static_cast<std::size_t>(j)];
}

// Plain text of a magnitude: no exponent, no trailing zeros, "0.5" style.
std::string TextoPlano(const Decimal& d)
{
    if (d.digitos.empty())
        return "0";
    const int largo = static_cast<int>(d.digitos.size());
    // Three layouts follow from the point's place: "5" with punto -1 gives "0.05", "15" with punto
    // 4 gives "1500", and "12345" with punto 3 gives "123.45".
    if (d.punto <= 0)
        return "0." + std::string(static_cast<std::size_t>(-d.punto), '0') + d.digitos;
    if (d.punto >= largo)
        return d.digitos + std::string(static_cast<std::size_t>(d.punto - largo), '0');
    return d.digitos.substr(0, static_cast<std::size_t>(d.punto)) + "."
           + d.digitos.substr(static_cast<std::size_t>(d.punto));
}

// Reads a plain decimal text (digits, one point, an exponent "e[+-]digits"; no
// sign, no separators) into a double. The runtime's overflow for a value beyond
// a Double; a value too small for a Double reads as 0.
double LeerDecimal(const std::string& texto, int ordenMagnitud)
{
    double r = 0.0;
    const auto res = std::from_chars(texto.data(), texto.data() + texto.size(), r);
    // std::from_chars reports too large and too small values with the same code, so the caller's
    // order of magnitude tells them apart: 1e400 comes with 401 and throws, 1e-400 comes with -399
    // and reads as 0.
    if (res.ec == std::errc::result_out_of_range) {
        if (ordenMagnitud > 0)
            throw ErrorDesbordamiento();
        return 0.0;
    }
    if (res.ec != std::errc())
        return 0.0;
    if (std::isinf(r))
        throw ErrorDesbordamiento();
    return r;
}

// Nearest whole number, a half going to the even neighbour, on the binary value.
double MitadAPar(double x)
{
    // Working from the floor makes the same test hold for negatives: 2.5 gives 2, 3.5 gives 4, and
    // -2.5 has floor -3, which is odd, so it gives -2.
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1.0;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0.0 ? piso : piso + 1.0;
}

// QChar::isDigit would also accept other scripts' digits, which the conversions to Latin-1 in the
// readers below could not carry.
bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// ---- Number patterns ----------------------------------------------------------

struct ElementoNumero {
    // Cero is a place that prints a digit even when it is a padding zero; Almohadilla prints one
    // only when the number has it.
    enum class Tipo { Cero, Almohadilla, Punto, Coma, Literal };
    Tipo tipo;
    QString texto; // literal text
};

using Tipo = ElementoNumero::Tipo;

// Splits a pattern into its sections at ';' outside quotes and escapes.
QStringList Secciones(const QString& patron)
{
    QStringList secciones;
    QString actual;
    bool enComillas = false;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const QChar c = patron[i];
        // Quotes and backslashes stay in the section's text, because AnalizarSeccionNumero has to
        // interpret them again.
        if (c == u'"') {
            enComillas = !enComillas;
        } else if (c == u'\\' && !enComillas && i + 1 < patron.size()) {
            // The escaped character is copied together with its backslash, so an escaped ';' does
            // not split and an escaped quote does not open a literal.
            actual += c;
            actual += patron[++i];
            continue;
        } else if (c == u';' && !enComillas) {
            secciones << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    // The last piece is added even when empty, so the list has at least one section and Formato
    // can read secciones[0] without a check.
    secciones << actual;
    return secciones;
}

// Turns one section into a list of elements and sets `porcentaje` when a bare '%' appears. A '%'
// inside quotes or after a backslash is plain text and does not scale the number.
std::vector<ElementoNumero> AnalizarSeccionNumero(const QString& seccion, bool& porcentaje)
{
    std::vector<ElementoNumero> elementos;
    bool hayPunto = false;
    porcentaje = false;
    for (qsizetype i = 0; i < seccion.size(); ++i) {
        const QChar c = seccion[i];
        if (c == u'0') {
            elementos.push_back({Tipo::Cero, {}});
        } else if (c == u'#') {
            elementos.push_back({Tipo::Almohadilla, {}});
        } else if (c == u'.' && !hayPunto) {
            hayPunto = true;
            elementos.push_back({Tipo::Punto, {}});
        } else if (c == u',') {
            elementos.push_back({Tipo::Coma, {}});
        } else if (c == u'\\') {
            // A backslash that ends the section has nothing to escape and is dropped.
            if (i + 1 < seccion.size())
                elementos.push_back({Tipo::Literal, QString(seccion[++i])});
        } else if (c == u'"') {
            // A quote without its closing partner takes the rest of the section as literal text.
            const qsizetype cierre = seccion.indexOf(u'"', i + 1);
            const qsizetype fin = cierre < 0 ? seccion.size() : cierre;
            elementos.push_back({Tipo::Literal, seccion.mid(i + 1, fin - i - 1)});
            // Leaves the index on the closing quote, and the loop's own increment steps past it.
            i = fin;
        } else {
            // The sign is still printed as a literal; the flag makes FormatoSeccion move the point
            // two places.
            if (c == u'%')
                porcentaje = true;
            elementos.push_back({Tipo::Literal, QString(c)});
        }
    }
    return elementos;
}

bool EsMarcador(const ElementoNumero& e) { return e.tipo == Tipo::Cero || e.tipo == Tipo::Almohadilla; }

// Formats a magnitude with one section of a number pattern.
QString FormatoSeccion(double magnitud, const QString& seccion)
{
    bool porcentaje = false;
    const std::vector<ElementoNumero> elementos = AnalizarSeccionNumero(seccion, porcentaje);

    // Whole part (before the point) and decimal part.
    std::vector<ElementoNumero> entero;
    std::vector<ElementoNumero> decimal;
    bool hayPunto = false;
    for (const ElementoNumero& e : elementos) {
        if (e.tipo == Tipo::Punto)
            hayPunto = true;
        else if (hayPunto)
            decimal.push_back(e);
        else
            entero.push_back(e);
    }

    // Commas of the whole part: between placeholders they ask for groups of
    // three; after the last placeholder each divides by 1000; before any
    // placeholder they are plain text.
    bool agrupar = false;
    int divisionesMil = 0;
    {
        std::vector<ElementoNumero> limpio;
        for (std::size_t i = 0; i < entero.size(); ++i) {
            if (entero[i].tipo != Tipo::Coma) {
                limpio.push_back(entero[i]);
                continue;
            }
            bool antes = false;
            bool despues = false;
            for (std::size_t j = 0; j < i; ++j)
                antes = antes || EsMarcador(entero[j]);
            for (std::size_t j = i + 1; j < entero.size(); ++j)
                despues = despues || EsMarcador(entero[j]);
            // "#,##0" has placeholders on both sides of its comma, so 1234567 prints as
            // "1,234,567". In "0," the comma has them only on its left, so 1500000 prints as
            // "1500".
            if (antes && despues)
                agrupar = true;
            else if (antes)
                ++divisionesMil;
            else
                limpio.push_back({Tipo::Literal, QStringLiteral(",")});
        }
        entero = std::move(limpio);
    }
    // After the point a comma neither groups nor scales; it prints where it stands.
    for (ElementoNumero& e : decimal)
        if (e.tipo == Tipo::Coma)
            e = {Tipo::Literal, QStringLiteral(",")};

    // Without any whole-part placeholder the whole digits go right before the point.
    if (std::none_of(entero.begin(), entero.end(), EsMarcador))
        entero.push_back({Tipo::Almohadilla, {}});

    // The number of places after the point sets the rounding, which has to come before any digit
    // is taken because a carry can reach the whole part.
    int decimales = 0;
    for (const ElementoNumero& e : decimal)
        decimales += EsMarcador(e) ? 1 : 0;

    Decimal d = QuinceDigitos(magnitud);
    // Scaling moves the point in the decimal form instead of multiplying, so it adds no binary
    // error: 0.125 with "0%" becomes 12.5 and rounds to "13%". Zero is left alone so that it keeps
    // punto 0.
    if (!d.digitos.empty())
        d.punto += (porcentaje ? 2 : 0) - 3 * divisionesMil;
    RedondearMitadArriba(d, decimales);

    // Whole part: minimum digits from the first '0' placeholder on.
    int marcadores = 0;
    int primerCero = -1;
    for (const ElementoNumero& e : entero) {
        if (e.tipo == Tipo::Cero && primerCero < 0)
            primerCero = marcadores;
        marcadores += EsMarcador(e) ? 1 : 0;
    }
    // Counts the places from the first '0' to the last placeholder. "0##" asks for 3 digits, so 5
    // prints as "005", while "#,##0" asks for 1.
    const int minimo = primerCero < 0 ? 0 : marcadores - primerCero;
    std::string digitos = DigitosEnteros(d);
    // Padding happens before the digits are placed, so below a placeholder that finds no digit
    // left simply prints nothing.
    if (static_cast<int>(digitos.size()) < minimo)
        digitos.insert(0, static_cast<std::size_t>(minimo) - digitos.size(), '0');

    // Digits go into the placeholders from the right; the leftmost placeholder
    // takes every digit left over. Built backwards.
    QString reves;
    int siguiente = static_cast<int>(digitos.size()) - 1;
    int escritos = 0;
    int marcadoresRestantes = marcadores;
    // Only digits are counted, so literals between placeholders do not shift the groups. The text
    // is built backwards, which puts the comma after every third digit seen from the point.
    auto escribirDigito = [&](char c) {
        if (agrupar && escritos > 0 && escritos % 3 == 0)
            reves += u',';
        reves += QChar::fromLatin1(c);
        ++escritos;
    };
    for (auto it = entero.rbegin(); it != entero.rend(); ++it) {
        if (EsMarcador(*it)) {
            --marcadoresRestantes;
            // This is the leftmost placeholder: it takes all the digits left, so 12345 with "00"
            // is not cut and prints "12345".
            if (marcadoresRestantes == 0) {
                while (siguiente >= 0)
                    escribirDigito(digitos[static_cast<std::size_t>(siguiente--)]);
            } else if (siguiente >= 0) {
                escribirDigito(digitos[static_cast<std::size_t>(siguiente--)]);
            }
        } else {
            // Literals go in reversed too, because the whole text is turned around afterwards.
            for (auto c = it->texto.crbegin(); c != it->texto.crend(); ++c)
                reves += *c;
        }
    }
    QString resultado;
    resultado.reserve(reves.size() + 8);
    for (auto c = reves.crbegin(); c != reves.crend(); ++c)
        resultado += *c;

    // The point prints whenever the pattern has one, even if no digit follows: 5 with "0.##" gives
    // "5.".
    if (hayPunto) {
        resultado += u'.';
        // A '#' shows its digit unless only zeros follow it in '#' places.
        int ultimoNecesario = -1;
        int k = 0;
        for (const ElementoNumero& e : decimal) {
            if (!EsMarcador(e))
                continue;
            // The index k counts placeholders only, not literals. With "0.##", 1.05 needs place 1
            // because of its 5, so the zero before it also prints, while 1.5 stops at place 0.
            if (e.tipo == Tipo::Cero || DigitoDecimal(d, k) != '0')
                ultimoNecesario = k;
            ++k;
        }
        k = 0;
        for (const ElementoNumero& e : decimal) {
            if (EsMarcador(e)) {
                if (k <= ultimoNecesario)
                    resultado += QChar::fromLatin1(DigitoDecimal(d, k));
                ++k;
            } else {
                resultado += e.texto;
            }
        }
    }
    return resultado;
}

// ---- Date patterns --------------------------------------------------------------

struct ElementoFecha {
    char clase;   // 'd','m','y','h','n','s','w','q'; 'M' minutes; 'A' half of day; 'L' literal
    // Length of the letter run, which picks the form to print; for the 'A' class it is the length
    // of the marker: 5, 4 or 3.
    int largo = 0;
    QString texto; // literal text, or the AM/PM form as written
};

// Near the end of the pattern mid() returns a shorter piece, which cannot match, so no bounds
// check is needed.
bool EmpiezaCon(const QString& patron, qsizetype i, QLatin1StringView marca)
{
    return patron.mid(i, marca.size()).compare(marca, Qt::CaseInsensitive) == 0;
}

// Works in two passes: the first cuts the pattern into fields and literals, the second decides
// which "m" fields are minutes, since that depends on their neighbours on both sides.
std::vector<ElementoFecha> AnalizarPatronFecha(const QString& patron)
{
    std::vector<ElementoFecha> elementos;
    // Adjacent literal characters are merged into one element, so a separator of several
    // characters takes one place in the list.
    auto literal = [&](const QString& t) {
        if (!elementos.empty() && elementos.back().clase == 'L')
            elementos.back().texto += t;
        else
            elementos.push_back({'L', 0, t});
    };
    for (qsizetype i = 0; i < patron.size();) {
        const QChar c = patron[i];
        if (c == u'\\') {
            if (i + 1 < patron.size())
                literal(QString(patron[i + 1]));
            i += 2;
            continue;
        }
        if (c == u'"') {
            const qsizetype cierre = patron.indexOf(u'"', i + 1);
            const qsizetype fin = cierre < 0 ? patron.size() : cierre;
            literal(patron.mid(i + 1, fin - i - 1));
            i = fin + 1;
            continue;
        }
        // The markers are tested before single letters, otherwise the M of "AM/PM" would be read
        // as a month.
        if (EmpiezaCon(patron, i, QLatin1StringView("AM/PM"))) {
            elementos.push_back({'A', 5, patron.mid(i, 5)});
            i += 5;
            continue;
        }
        if (EmpiezaCon(patron, i, QLatin1StringView("AMPM"))) {
            elementos.push_back({'A', 4, patron.mid(i, 4)});
            i += 4;
            continue;
        }
        if (EmpiezaCon(patron, i, QLatin1StringView("A/P"))) {
            elementos.push_back({'A', 3, patron.mid(i, 3)});
            i += 3;
            continue;
        }
        // A character outside Latin-1 becomes 0 here, matches no case and is kept as literal text.
        const char letra = static_cast<char>(c.toLower().toLatin1());
        int maximo = 0;
        switch (letra) {
        case 'd': case 'm': case 'y': maximo = 4; break;
        case 'h': case 'n': case 's': case 'w': maximo = 2; break;
        case 'q': maximo = 1; break;
        default: break;
        }
        if (maximo == 0) {
            literal(QString(c));
            ++i;
            continue;
        }
        int corrida = 0;
        while (i + corrida < patron.size()
               && patron[i + corrida].toLower().toLatin1() == letra)
            ++corrida;
        i += corrida;
        // A run longer than its letter allows is cut into several fields: "ddddd" gives "dddd" and
        // then "d".
        while (corrida > 0) {
            int largo = std::min(corrida, maximo);
            if (letra == 'y' && largo == 3)
                largo = 2; // "yyy" reads as "yy" then "y"
            elementos.push_back({letra, largo, {}});
            corrida -= largo;
        }
    }

    // "m" and "mm" next to an hour (before) or a second (after) are minutes.
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        ElementoFecha& e = elementos[i];
        // Three or four letters ask for a month name, so they stay a month even beside an hour.
        if (e.clase != 'm' || e.largo > 2)
            continue;
        bool minutos = false;
        // Looks back for the nearest field that is not literal, and that one alone decides. In
        // "dd/mm/yyyy hh:mm:ss" the first "mm" finds a day, then a year ahead, and stays a month;
        // the second finds an hour and becomes minutes.
        for (std::size_t j = i; j-- > 0;) {
            if (elementos[j].clase == 'L')
                continue;
            minutos = elementos[j].clase == 'h';
            break;
        }
        // Looking ahead is needed only when the field before gave no answer, as for the "mm" of
        // "mm:ss".
        for (std::size_t j = i + 1; !minutos && j < elementos.size(); ++j) {
            if (elementos[j].clase == 'L')
                continue;
            minutos = elementos[j].clase == 's';
            break;
        }
        if (minutos)
            e.clase = 'M';
    }
    return elementos;
}

QString DosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

// What FormatoSeccion gives for "0.00", the amounts' pattern, without reading the
// pattern: every whole digit (at least one), the point, two decimals rounded half
// away from zero on the 15-digit form. The screens and tickets write every amount
// with it.
QString DosDecimales(double magnitud)
{
    Decimal d = QuinceDigitos(magnitud);
    // Rounding on the decimal digits keeps what the user sees: 1234.565 is held as "1234565", so
    // its last 5 rounds up to 1234.57 whatever its binary value.
    RedondearMitadArriba(d, 2);
    const std::string digitos = DigitosEnteros(d);
    QString texto;
    texto.reserve(static_cast<qsizetype>(digitos.size()) + 4);
    if (digitos.empty())
        texto += u'0';
    else
        texto += QLatin1StringView(digitos.data(), static_cast<qsizetype>(digitos.size()));
    texto += u'.';
    // Places without a stored digit read as '0', so 3 gives "3.00" although its trailing zeros
    // were removed.
    texto += QChar::fromLatin1(DigitoDecimal(d, 0));
    texto += QChar::fromLatin1(DigitoDecimal(d, 1));
    return texto;
}

} // namespace

// ---- Numbers ---------------------------------------------------------------------

QString Formato(double valor, const QString& patron)
{
    // NaN and infinity have no decimal digits to lay out, so Qt's own text for them is returned
    // before any pattern is read.
    if (!std::isfinite(valor))
        return QString::number(valor);
    if (patron.isEmpty())
        return NumeroATexto(valor);
    // A shortcut for the commonest pattern. It must keep giving the same text as the general way
    // below, so a change in FormatoSeccion or in the rounding has to hold for both.
    if (patron == QLatin1StringView("0.00")) {
        const QString texto = DosDecimales(std::fabs(valor));
        return valor < 0.0 ? QStringLiteral("-") + texto : texto;
    }

    const QStringList secciones = Secciones(patron);
    const bool negativo = valor < 0.0;
    const double magnitud = std::fabs(valor);
    // The third section serves zero and the second serves negatives; a missing or empty one falls
    // back to the first.
    if (valor == 0.0 && secciones.size() >= 3 && !secciones[2].isEmpty())
        return FormatoSeccion(0.0, secciones[2]);
    // The second section gets the magnitude without a minus sign and has to show the sign itself:
    // -5 with "0.00;(0.00)" gives "(5.00)". With the first section the minus is added in front.
    if (negativo && secciones.size() >= 2 && !secciones[1].isEmpty())
        return FormatoSeccion(magnitud, secciones[1]);
    const QString texto = FormatoSeccion(magnitud, secciones[0]);
    return negativo ? QStringLiteral("-") + texto : texto;
}

// Strict reading: the whole text must be a number, or the answer is std::nullopt. A number beyond
// a Double throws ErrorDesbordamiento instead, so callers have two kinds of failure to handle.
std::optional<double> CDoble(const QString& texto)
{
    qsizetype i = 0;
    qsizetype fin = texto.size();
    auto esBlanco = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < fin && esBlanco(texto[i]))
        ++i;
    while (fin > i && esBlanco(texto[fin - 1]))
        --fin;

    bool negativo = false;
    if (i < fin && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    std::string numero;
    int digitosEnteros = 0;
    bool algunDigito = false;
    // Commas are skipped once a digit has been seen, without checking the size of the groups;
    // LeerNumero is the reader that checks them.
    while (i < fin && (EsDigito(texto[i]) || (texto[i] == u',' && algunDigito))) {
        if (texto[i] != u',') {
            numero += static_cast<char>(texto[i].toLatin1());
            algunDigito = true;
            // Leading zeros do not count, so "000" adds nothing to the order of magnitude given to
            // LeerDecimal.
            if (digitosEnteros > 0 || texto[i] != u'0')
                ++digitosEnteros;
        }
        ++i;
    }
    if (i < fin && texto[i] == u'.') {
        numero += '.';
        ++i;
        while (i < fin && EsDigito(texto[i])) {
            numero += static_cast<char>(texto[i].toLatin1());
            algunDigito = true;
            ++i;
        }
    }
    // A sign or a point alone is not a number.
    if (!algunDigito)
        return std::nullopt;
    int exponente = 0;
    // The letters e and d, in either case, are all written as 'e', the one that std::from_chars
    // understands.
    if (i < fin && QStringLiteral("eEdD").contains(texto[i])) {
        ++i;
        std::string exp = "e";
        if (i < fin && (texto[i] == u'+' || texto[i] == u'-'))
            exp += static_cast<char>(texto[i++].toLatin1());
        const qsizetype inicio = i;
        while (i < fin && EsDigito(texto[i]))
            exp += static_cast<char>(texto[i++].toLatin1());
        // An exponent letter without digits refuses the whole text, so "5e" gives std::nullopt,
        // whereas Val reads it as 5.
        if (i == inicio)
            return std::nullopt;
        numero += exp;
        // The exponent is also read by itself, only to tell overflow from underflow later. Its '+'
        // is stepped over because std::from_chars refuses it.
        std::from_chars(exp.data() + (exp[1] == '+' ? 2 : 1), exp.data() + exp.size(), exponente);
    }
    // Anything left after the number, such as the unit in "12 kg", refuses the text.
    if (i != fin)
        return std::nullopt;
    const double r = LeerDecimal(numero, digitosEnteros + exponente);
    return negativo ? -r : r;
}

// Reads a typed number under the limits in `regla` and refuses whatever does not fit them, with no
// exception for large values. It takes no plus sign and no exponent.
std::optional<double> LeerNumero(const QString& texto, const ReglaNumero& regla)
{
    const auto blanco = [](QChar c) { return c == u' ' || c == u'\t'; };
    // Declared outside the branch because the view t may point into it for the rest of the
    // function.
    QString sinBlancos;
    QStringView t(texto);
    if (regla.bBlancosLibres) {
        sinBlancos.reserve(texto.size());
        for (const QChar c : texto)
            if (!blanco(c))
                sinBlancos += c;
        t = sinBlancos;
    } else {
        // Blanks around the number are ignored; inside it they are group separators.
        qsizetype inicio = 0;
        qsizetype final = texto.size();
        while (inicio < final && blanco(texto[inicio]))
            ++inicio;
        while (final > inicio && blanco(texto[final - 1]))
            --final;
        t = t.mid(inicio, final - inicio);
    }
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && t[i] == u'-') {
        if (!regla.bNegativo)
            return std::nullopt;
        negativo = true;
        ++i;
        // Blanks between the minus sign and the first digit are accepted, as in "- 5".
        while (i < t.size() && blanco(t[i]))
            ++i;
    }
    std::string numero;
    int significativos = 0;
    int decimales = 0;
    bool punto = false;
    bool digito = false;
    // Group commas: the digits of the whole part since the last comma.
    bool agrupado = false;
    int digitosGrupo = 0;
    // Before any separator each length is fine; after one, the current group must have exactly
    // three digits. So "1,234.5" passes and "12,34" does not.
    const auto grupoCompleto = [&] { return !agrupado || digitosGrupo == 3; };
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (EsDigito(c)) {
            // Decimals are counted as they are read, so a trailing zero also uses up one of the
            // allowed places.
            if (punto && ++decimales > regla.nDecimalesMaximo)
                return std::nullopt;
            if (!punto)
                ++digitosGrupo;
            if (significativos > 0 || c != u'0')
                ++significativos;
            // A Double carries 15 decimal digits faithfully, so a longer number is refused rather
            // than changed silently. Leading zeros are not counted: "0.001" has one significant
            // digit.
            if (significativos > 15)
                return std::nullopt;
            numero += static_cast<char>(c.toLatin1());
            digito = true;
        } else if (c == u'.' && !punto && regla.bDecimales && grupoCompleto()) {
            punto = true;
            // The first group may have one to three digits and the later ones exactly three, so
            // "1234,567" is refused. No separator is taken after the point.
            numero += '.';
        } else if ((c == u',' || blanco(c)) && regla.bMiles && !punto && digitosGrupo >= 1
                   && (agrupado ? digitosGrupo == 3 : digitosGrupo <= 3)) {
            // A group separator: a comma, or blanks between groups of three ("1 000").
            while (blanco(c) && i + 1 < t.size() && blanco(t[i + 1]))
                ++i;
            agrupado = true;
            digitosGrupo = 0;
        } else {
            // Reached by a letter, a plus sign, a second point or a separator in the wrong place.
            return std::nullopt;
        }
    }
    // The last group is checked here when there is no point: "1,23" fails. With a point, the group
    // was already checked when the point was read.
    if (!digito || (!punto && !grupoCompleto()))
        return std::nullopt;
    double valor = 0;
    const auto [fin, error] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // The limit is inclusive and applies to the magnitude, so it bounds negatives too.
    if (error != std::errc() || fin != numero.data() + numero.size() || !(std::abs(valor) <= regla.nMaximo))
        return std::nullopt;
    return negativo ? -valor : valor;
}

QString FormatoTexto(const QString& texto, const QString& patron)
{
    if (patron.isEmpty())
        return texto;
    // Text that is not a number comes back unchanged, so a label or an empty cell can pass
    // through. An overflow thrown by CDoble is not caught here.
    const std::optional<double> numero = CDoble(texto);
    return numero ? Formato(*numero, patron) : texto;
}

int CEntero(double valor)
{
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and throws. The check must precede the cast, which is undefined for values
    // outside int's range.
    const double r = MitadAPar(valor);
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0)
        throw ErrorDesbordamiento();
    return static_cast<int>(r);
}

std::int32_t CEnteroLargo(double valor)
{
    // Same rule as CEntero with the limits of 32 bits: 2147483647.4 fits and 2147483647.5 throws.
    const double r = MitadAPar(valor);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        throw ErrorDesbordamiento();
    return static_cast<std::int32_t>(r);
}

// Goes down, not towards zero: -1.5 gives -2.
double ParteEntera(double valor) { return std::floor(valor); }

// Rounds the binary value with halves to even, so its results can differ from RedondearPorFormato:
// at 2 places 0.125 becomes 12.5, then 12, and gives 0.12, where the other gives 0.13. Choose
// between them with care for amounts.
double Redondear(double valor, int decimales)
{
    if (decimales < 0)
        throw std::invalid_argument("Llamada a procedimiento o argumento no válido");
    if (!std::isfinite(valor))
        return valor;
    const double escala = std::pow(10.0, decimales);
    const double escalado = valor * escala;
    // When the scaling overflows there is no usable result, so the value is returned as it came.
    if (!std::isfinite(escalado))
        return valor;
    return MitadAPar(escalado) / escala;
}

double RedondearPorFormato(double valor, int decimales)
{
    if (!std::isfinite(valor))
        return valor;
    // Rounds the 15-digit form, so the result agrees with what Formato prints. 1.005 is slightly
    // lower in binary, but its digits are "1005", and at 2 places it gives 1.01; Redondear gives
    // 1.
    Decimal d = QuinceDigitos(valor);
    RedondearMitadArriba(d, std::max(decimales, 0));
    // Values that round to nothing return a plain zero, without the sign of a small negative.
    if (d.digitos.empty())
        return 0.0;
    // The digits are read back as text, "0.101e1" for 1.01, which gives the nearest Double without
    // the error of a division.
    const double r = LeerDecimal("0." + d.digitos + "e" + std::to_string(d.punto), d.punto);
    return valor < 0.0 ? -r : r;
}

std::int64_t Centimos(double valor)
{
    if (!std::isfinite(valor))
        return 0;
    // The product can miss the whole number by a hair, since 1.15 * 100 is just under 115 in
    // binary, so std::llround is needed where a cast would lose a cent.
    return std::llround(RedondearPorFormato(valor, 2) * 100.0);
}

// Lenient reading: takes the number at the start of the text and ignores what follows, giving 0
// when there is none. "12 kg" gives 12, and "1,234" gives 1 because a comma ends the number.
double Val(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    // Blanks, tabs and line feeds are dropped everywhere, even between digits, so "1 234" reads as
    // 1234.
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;

    qsizetype i = 0;
    if (s.startsWith(u'&')) {
        // Octal is the base when no letter follows the '&': "&17" gives 15, the same as "&O17".
        int base = 8;
        i = 1;
        if (i < s.size() && (s[i] == u'H' || s[i] == u'h')) {
            base = 16;
            ++i;
        } else if (i < s.size() && (s[i] == u'O' || s[i] == u'o')) {
            ++i;
        }
        std::uint64_t v = 0;
        for (; i < s.size(); ++i) {
            const char c = static_cast<char>(s[i].toLower().toLatin1());
            const int digito = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digito < 0 || digito >= base)
                break;
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digito);
            // Tested after each digit, so the 64-bit accumulator cannot wrap round however long
            // the text is.
            if (v > 0xFFFFFFFFull)
                throw ErrorDesbordamiento();
        }
        // Values of up to 16 bits are read as signed 16-bit numbers and larger ones as signed
        // 32-bit numbers: "&HFFFF" gives -1, "&H10000" gives 65536 and "&HFFFFFFFF" gives -1.
        if (v <= 0xFFFFull)
            return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }

    bool negativo = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negativo = s[i] == u'-';
        ++i;
    }
    std::string numero;
    bool algunDigito = false;
    int digitosEnteros = 0;
    while (i < s.size() && EsDigito(s[i])) {
        if (digitosEnteros > 0 || s[i] != u'0')
            ++digitosEnteros;
        numero += static_cast<char>(s[i++].toLatin1());
        algunDigito = true;
    }
    if (i < s.size() && s[i] == u'.') {
        numero += '.';
        ++i;
        while (i < s.size() && EsDigito(s[i])) {
            numero += static_cast<char>(s[i++].toLatin1());
            algunDigito = true;
        }
    }
    if (!algunDigito)
        return 0.0;
    int exponente = 0;
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        // Looks ahead with a separate index, so that an exponent letter without digits is left out
        // and the number before it still counts.
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += static_cast<char>(s[j++].toLatin1());
        const qsizetype inicio = j;
        while (j < s.size() && EsDigito(s[j]))
            exp += static_cast<char>(s[j++].toLatin1());
        if (j > inicio) {
            numero += exp;
            std::from_chars(exp.data() + (exp[1] == '+' ? 2 : 1), exp.data() + exp.size(), exponente);
        }
    }
    const double r = LeerDecimal(numero, digitosEnteros + exponente);
    return negativo ? -r : r;
}

QString NumeroATexto(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    // Going through the 15-digit form gives 0.1 + 0.2 as "0.3", and TextoPlano writes large values
    // in full without an exponent.
    const Decimal d = QuinceDigitos(valor);
    const QString texto = QString::fromLatin1(TextoPlano(d));
    return valor < 0.0 && !d.digitos.empty() ? QStringLiteral("-") + texto : texto;
}

// ---- Dates ---------------------------------------------------------------------

QString FormatoFecha(const QDateTime& momento, const QString& patron, const QLocale& idioma)
{
    if (!momento.isValid())
        return {};
    const QDate fecha = momento.date();
    const QTime hora = momento.time();
    const std::vector<ElementoFecha> elementos = AnalizarPatronFecha(patron);
    // A half-of-day marker anywhere in the pattern turns every hour field to the 12-hour clock,
    // even one that stands before it.
    const bool doceHoras = std::any_of(elementos.begin(), elementos.end(),
                                       [](const ElementoFecha& e) { return e.clase == 'A'; });
    // Qt numbers the days from Monday 1 to Sunday 7; the remainder takes Sunday to 0, so Sunday
    // becomes 1 and Saturday 7.
    const int diaSemana = fecha.dayOfWeek() % 7 + 1; // 1 = Sunday

    QString r;
    for (const ElementoFecha& e : elementos) {
        switch (e.clase) {
        case 'L':
            r += e.texto;
            break;
        case 'd':
            // The run length picks the form: plain number, two digits, short name or full name.
            // Months follow the same scheme.
            if (e.largo == 1)
                r += QString::number(fecha.day());
            else if (e.largo == 2)
                r += DosDigitos(fecha.day());
            else
                r += idioma.dayName(fecha.dayOfWeek(),
                                    e.largo == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'm':
            if (e.largo == 1)
                r += QString::number(fecha.month());
            else if (e.largo == 2)
                r += DosDigitos(fecha.month());
            else
                r += idioma.monthName(fecha.month(),
                                      e.largo == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        // 'M' is an "m" that AnalizarPatronFecha recognised as minutes; 'n' asks for minutes
        // wherever it stands.
        case 'M':
        case 'n':
            r += e.largo == 1 ? QString::number(hora.minute()) : DosDigitos(hora.minute());
            break;
        case 'y':
            // A single "y" is the day of the year, not a short year.
            if (e.largo == 1)
                r += QString::number(fecha.dayOfYear());
            else if (e.largo == 2)
                r += DosDigitos(fecha.year() % 100);
            else
                r += QStringLiteral("%1").arg(fecha.year(), 4, 10, QChar(u'0'));
            break;
        case 'h': {
            int h = hora.hour();
            if (doceHoras) {
                // Midnight and noon both leave 0 and are shown as 12, while 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += e.largo == 1 ? QString::number(h) : DosDigitos(h);
            break;
        }
        case 's':
            r += e.largo == 1 ? QString::number(hora.second()) : DosDigitos(hora.second());
            break;
        case 'w':
            if (e.largo == 1) {
                r += QString::number(diaSemana);
            } else {
                // Week of the year, weeks starting on Sunday, week 1 holding 1 January.
                const int primerDia = QDate(fecha.year(), 1, 1).dayOfWeek() % 7; // 0 = Sunday
                // The offset fills the first week up to 1 January. In a year that starts on a
                // Wednesday the offset is 3, so day 4, a Saturday, is still in week 1 and day 5, a
                // Sunday, opens week 2.
                r += QString::number((fecha.dayOfYear() - 1 + primerDia) / 7 + 1);
            }
            break;
        case 'q':
            // Whole division groups the months by three: May gives 4 / 3 + 1 = 2.
            r += QString::number((fecha.month() - 1) / 3 + 1);
            break;
        case 'A': {
            const bool tarde = hora.hour() >= 12;
            // "AMPM" takes the words of the given locale; the other two markers print their own
            // letters.
            if (e.largo == 4) {
                r += tarde ? idioma.pmText() : idioma.amText();
            } else {
                // The form as written: "AM/PM" -> AM, "am/pm" -> am, "A/P" -> A ...
                const QString forma = tarde ? e.texto.mid(e.largo == 5 ? 3 : 2, e.largo == 5 ? 2 : 1)
                                            : e.texto.left(e.largo == 5 ? 2 : 1);
                r += forma;
            }
            break;
        }
        default:
            break;
        }
    }
    return r;
}

QString FormatoFecha(const QDate& fecha, const QString& patron, const QLocale& idioma)
{
    if (!fecha.isValid())
        return {};
    // A date alone counts as midnight, so hour fields print zero, or 12 with a half-of-day marker.
    return FormatoFecha(QDateTime(fecha, QTime(0, 0)), patron, idioma);
}

// ---- Fixed-width text -------------------------------------------------------------

QString Espacios(int n) { return n > 0 ? QString(n, u' ') : QString(); }

QString Repetir(int n, QChar caracter) { return n > 0 ? QString(n, caracter) : QString(); }

// Only the first character is repeated; an empty text gives an empty result.
QString Repetir(int n, const QString& caracter)
{
    return caracter.isEmpty() ? QString() : Repetir(n, caracter.front());
}

QString Izquierda(const QString& texto, int n) { return n > 0 ? texto.left(n) : QString(); }

QString Derecha(const QString& texto, int n) { return n > 0 ? texto.right(n) : QString(); }

// Positions start at 1 and a negative `largo` means up to the end: from "ABCDE", start 2 and
// length 3 give "BCD". A start outside the text gives an empty result.
QString Medio(const QString& texto, int inicio, int largo)
{
    if (inicio < 1 || inicio > texto.size())
        return {};
    return largo < 0 ? texto.mid(inicio - 1) : texto.mid(inicio - 1, largo);
}

// The result is exactly `ancho` characters: "AB" at 4 gets two blanks after it, and "ABCDE" at 4
// is cut to "ABCD".
QString RellenarDerecha(const QString& texto, int ancho)
{
    return Izquierda(texto + Espacios(ancho), ancho);
}

// Also exactly `ancho` characters, but a long text loses its beginning: "ABCDE" at 4 gives "BCDE".
// For amounts, CampoMonto keeps every digit.
QString AlinearDerecha(const QString& texto, int ancho)
{
    return Derecha(Espacios(ancho) + texto, ancho);
}

QString Centrar(const QString& texto, int ancho)
{
    ancho = std::max(ancho, 0);
    const int largo = static_cast<int>(texto.size());
    // Keeps half of the free space on the left and adds none on the right: "ABCD" at 10 keeps 7
    // characters, three blanks and the text. A text wider than `ancho` loses characters at its
    // start.
    return Derecha(Espacios(ancho) + texto, (ancho + largo) / 2);
}

QString CentrarEnColumna(const QString& texto, int columna, int blancos)
{
    const int largo = static_cast<int>(texto.size());
    // Centres on a column instead of within a width: "ABCD" on column 20 ends at 22, after 18
    // blanks. `blancos` caps that margin, so a smaller value moves the text to the left.
    return Derecha(Espacios(blancos) + texto, largo / 2 + columna);
}

// Aligns to the right without ever cutting: an amount wider than the field comes back whole, since
// a lost digit would change its value.
QString CampoMonto(const QString& montoTexto, int ancho)
{
    const int largo = static_cast<int>(montoTexto.size());
    return largo >= ancho ? montoTexto : Espacios(ancho - largo) + montoTexto;
}

QString CampoMonto(double valor, const QString& patron, int ancho, const QString& prefijo)
{
    // The prefix is joined before the padding, so it counts in the width and stays next to the
    // number.
    return CampoMonto(prefijo + Formato(valor, patron), ancho);
}

// ---- Lines that fit a printer ---------------------------------------------------

QString TextoYCifras(const QString& texto, int anchoTexto, const QString& cifras, int ancho, int minimoTexto,
                     const QString& salto)
{
    // The text gives up columns so that the figures stay whole: with a line of 20, a text field of
    // 15 and "1234.50", it gets 13 columns.
    const int espacio = std::min(anchoTexto, ancho - static_cast<int>(cifras.size()));
    // A text with something to show keeps at least one column.
    const int minimo = texto.trimmed().isEmpty() ? 0 : std::max(1, std::min(minimoTexto, anchoTexto));
    // One line is enough, and it does not exceed `ancho`, because the text takes at most what the
    // figures leave.
    if (espacio >= minimo)
        return RellenarDerecha(texto, espacio) + cifras;
    // On a line of its own the text may use the full width, not just its column; the figures
    // follow below, aligned to the right.
    QString solo = Izquierda(texto, ancho);
    while (solo.endsWith(u' '))
        solo.chop(1);
    return solo + salto + CampoMonto(cifras, ancho);
}

QString EtiquetaYCifras(const QString& etiqueta, int anchoEtiqueta, const QString& cifras, int ancho,
                        const QString& salto)
{
    // The visible length of the label is the minimum it must keep, so a label is moved to its own
    // line rather than shortened for the figures. "TOTAL:" needs 6 columns: with figures of 9 it
    // shares a line of 15 but not one of 14.
    QString visible = Izquierda(etiqueta, anchoEtiqueta);
    while (visible.endsWith(u' '))
        visible.chop(1);
    return TextoYCifras(etiqueta, anchoEtiqueta, cifras, ancho, static_cast<int>(visible.size()), salto);
}

QStringList Partir(const QString& texto, int ancho)
{
    // A width below 1 must return here, because the loop below would cut empty pieces and never
    // end.
    if (ancho < 1 || texto.size() <= ancho)
        return {texto};
    QStringList piezas;
    QString resto = texto;
    while (resto.size() > ancho) {
        // The search starts at index `ancho`, one past the last column, so a word that fills the
        // width exactly still fits: "HOLA MUNDO" at 4 gives "HOLA" first.
        const qsizetype corte = resto.lastIndexOf(u' ', ancho);
        // Without a blank to break at, or with one only at the very start, the piece is cut at the
        // width. This also makes the rest shorter on each turn.
        if (corte <= 0) {
            piezas << resto.left(ancho);
            resto = resto.mid(ancho);
            continue;
        }
        QString pieza = resto.left(corte);
        while (pieza.endsWith(u' '))
            pieza.chop(1);
        if (!pieza.isEmpty())
            piezas << pieza;
        // The blanks at the break are dropped, so the next piece starts with a word.
        resto = resto.mid(corte + 1);
        while (resto.startsWith(u' '))
            resto.remove(0, 1);
    }
    // The rest can be empty when the text ended in blanks; it is then left out, unless that would
    // leave the list without any piece.
    if (!resto.isEmpty() || piezas.isEmpty())
        piezas << resto;
    return piezas;
}

namespace {

QString AjustarLinea(QString linea, int ancho, const QString& salto)
{
    // Tries the least harmful change first: trailing blanks go before the indent is touched, and
    // only as many as needed.
    while (linea.size() > ancho && linea.endsWith(u' '))
        linea.chop(1);
    if (linea.size() <= ancho)
        return linea;
    // The indent gives way when that is enough; otherwise the line is broken.
    qsizetype sangria = 0;
    while (sangria < linea.size() && linea[sangria] == u' ')
        ++sangria;
    // Removes just the excess from the indent: four blanks and "ABCDEF" at 8 keep two blanks. The
    // text itself is untouched because it fits without the indent.
    if (linea.size() - sangria <= ancho)
        return linea.mid(linea.size() - ancho);
    return Partir(linea, ancho).join(salto);
}

} // namespace

QString AjustarLineas(const QString& texto, int ancho, const QString& salto)
{
    QString r;
    r.reserve(texto.size() + 8);
    qsizetype inicio = 0;
    // Runs one step past the end so that the last line, which may have no line break, is adjusted
    // too.
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i < texto.size() && texto[i] != u'\r' && texto[i] != u'\n')
            continue;
        r += AjustarLinea(texto.mid(inicio, i - inicio), ancho, salto);
        if (i == texto.size())
            break;
        // A CR LF pair is one break; taken as two it would add an empty line between them. The
        // breaks of the text are kept as they were, and `salto` is used only for new ones.
        if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') {
            r += QStringLiteral("\r\n");
            ++i;
        } else {
            r += texto[i];
        }
        inicio = i + 1;
    }
    return r;
}

} // namespace teskpos::formato
