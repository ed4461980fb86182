/*
 * Reads and writes single values of an INI text file, with no state kept between calls: both entry
 * points load the whole file again through Leer. Reading walks the lines, tracking whether the
 * current section is the wanted one, and returns the first matching key. Writing changes or
 * inserts one line in that list and replaces the file, so other lines, comments included, keep
 * their text and order.
 */
#include "core/ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace teskpos {

namespace {

struct Lineas {
    QStringList lineas;
    QString finLinea = QStringLiteral("\r\n");
    bool terminaEnSalto = true;
};

// A file that cannot be opened or is empty gives no lines and the CR LF defaults, so writing to a
// missing file starts a new one.
Lineas Leer(const QString& archivo)
{
    Lineas r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Latin-1 maps each byte to one character, so untouched lines go back with the same bytes.
    const QString texto = QString::fromLatin1(f.readAll());
    if (texto.isEmpty())
        return r;
    // One CR LF anywhere makes the whole file CR LF when it is written back.
    if (!texto.contains(QStringLiteral("\r\n")) && texto.contains(QLatin1Char('\n')))
        r.finLinea = QStringLiteral("\n");
    r.terminaEnSalto = texto.endsWith(QLatin1Char('\n'));
    QString normal = texto;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.lineas = normal.split(QLatin1Char('\n'));
    // "a\n" splits into "a" and ""; the empty tail is dropped here and terminaEnSalto restores it
    // on writing.
    if (r.terminaEnSalto)
        r.lineas.removeLast();
    return r;
}

// The section name of a "[name]" line, or a null string.
QString NombreSeccion(const QString& linea)
{
    const QString t = linea.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return {};
}

// Splits a "key=value" line; false for comments and lines without "=".
bool ClaveValor(const QString& linea, QString& clave, QString& valor)
{
    const QString t = linea.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    // Only the first "=" separates: "a=b=c" gives "a" and "b=c".
    const int igual = t.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    clave = t.left(igual).trimmed();
    valor = t.mid(igual + 1).trimmed();
    return true;
}

// Only `b` is trimmed, so the caller's name goes second; names from the file arrive trimmed.
bool Igual(const QString& a, const QString& b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString LeerPerfil(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo)
{
    const Lineas l = Leer(archivo);
    bool enSeccion = false;
    for (const QString& linea : l.lineas) {
        const QString nombre = NombreSeccion(linea);
        if (!nombre.isNull()) {
            enSeccion = Igual(nombre, seccion);
            continue;
        }
        QString k, v;
        if (enSeccion && ClaveValor(linea, k, v) && Igual(k, clave)) {
            // Strips one pair of equal quotes; the size check keeps a lone quote as it is.
            if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
                && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v.left(kLargoMaximoPerfil);
        }
    }
    return porDefecto.left(kLargoMaximoPerfil);
}

bool EscribirPerfil(const QString& seccion, const QString& clave, const QString& valor,
                    const QString& archivo)
{
    Lineas l = Leer(archivo);
    const QString nueva = clave + QLatin1Char('=') + valor;
    int inicioSeccion = -1;
    int ultimaDeSeccion = -1; // last key line of the section
    bool enSeccion = false;
    bool escrita = false;
    for (int i = 0; i < l.lineas.size() && !escrita; ++i) {
        const QString nombre = NombreSeccion(l.lineas[i]);
        if (!nombre.isNull()) {
            if (enSeccion)
                break;
            enSeccion = Igual(nombre, seccion);
            if (enSeccion) {
                inicioSeccion = i;
                ultimaDeSeccion = i;
            }
            continue;
        }
        QString k, v;
        if (enSeccion && ClaveValor(l.lineas[i], k, v)) {
            ultimaDeSeccion = i;
            if (Igual(k, clave)) {
                // Keeps the file's spelling of the key but drops blanks around "=", so "x = 1" is
                // rewritten even when the value is equal.
                const QString linea = k + QLatin1Char('=') + valor;
                if (l.lineas[i] == linea)
                    return true; // already so: the file is not rewritten
                l.lineas[i] = linea;
                escrita = true;
            }
        }
    }
    if (!escrita) {
        if (inicioSeccion >= 0) {
            // Goes right after the section's last key, or its header when it has none, ahead of
            // trailing blanks and comments.
            l.lineas.insert(ultimaDeSeccion + 1, nueva);
        } else {
            l.lineas << QLatin1Char('[') + seccion + QLatin1Char(']') << nueva;
        }
        l.terminaEnSalto = true;
    }

    // QSaveFile replaces the target only in commit(), so a failed write leaves the old file whole.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString texto = l.lineas.join(l.finLinea);
    if (l.terminaEnSalto)
        texto += l.finLinea;
    f.write(texto.toLatin1());
    return f.commit();
}

} // namespace teskpos
