/*
 * Gives tests an in-memory picture of a workbook, so that they can check cells, styles, widths and
 * print setup by row and column. LeerLibroXlsx takes out one part at a time with ParteDeZip and
 * fills a LibroLeido with one HojaLeida for each tab. The order of its steps matters: the
 * relationships give a sheet its path, and the shared strings must be loaded before a cell can be
 * turned into text. Cells are kept in maps under references such as "B3", and the accessors build
 * the same key from a row and a column counted from 1.
 */
#pragma once
// A written .xlsx workbook read back for the tests: the archive is opened with the
// `unzip` command and its XML parts are read as the spreadsheet program reads
// them (workbook, relationships, shared strings, styles, sheets).
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <optional>
#include <vector>

namespace prueba {

// The three cell maps need not have the same keys: a cell with a style but no value is in estilos
// and absent from valores and tipos.
struct HojaLeida {
    QString nombre;
    QString archivo;                       // "xl/worksheets/sheet1.xml"
    std::map<QString, QString> valores;    // "D1" -> the text, or the number as written
    std::map<QString, QString> tipos;      // "D1" -> "s" text, "n" number
    std::map<QString, int> estilos;        // "D1" -> the cell's style index (0 when none)
    std::map<int, double> anchos;          // column (from 1) -> width as stored
    QMap<QString, QString> margenes;       // left, right, top, bottom, header, footer
    QString orientacion;
    QString encabezado;                    // oddHeader
    QString pie;                           // oddFooter
    QString filasTitulo;                   // the print titles ("$1:$5"), from the defined names

    static QString Referencia(int fila, int columna)
    {
        QString letras;
        // Column letters have no zero digit, hence the c - 1 in both places. Column 28: 27 % 26 =
        // 1 gives B, 27 / 26 = 1 goes on to A, so "AB"; column 26 gives Z and stops, as 25 / 26 =
        // 0.
        for (int c = columna; c > 0; c = (c - 1) / 26)
            letras.prepend(QChar(u'A' + (c - 1) % 26));
        return letras + QString::number(fila);
    }
    // The cell's text or number as written ("" for an empty cell).
    QString Celda(int fila, int columna) const
    {
        const auto it = valores.find(Referencia(fila, columna));
        return it == valores.end() ? QString() : it->second;
    }
    // True just for shared strings; an empty cell is neither text nor number, so false here does
    // not prove that a number is there.
    bool EsTexto(int fila, int columna) const
    {
        const auto it = tipos.find(Referencia(fila, columna));
        return it != tipos.end() && it->second == QLatin1String("s");
    }
    // An absent cell and a cell without a style both give 0, which is also the index of the first
    // style.
    int Estilo(int fila, int columna) const
    {
        const auto it = estilos.find(Referencia(fila, columna));
        return it == estilos.end() ? 0 : it->second;
    }
    // Columns 1 to n of a row, e.g. {"BOL", "B01", "0000005", ...}.
    QStringList Fila(int fila, int columnas) const
    {
        // The list has the asked length whatever the sheet holds, with gaps as "", so it can be
        // compared whole with an expected row.
        QStringList l;
        for (int c = 1; c <= columnas; ++c)
            l << Celda(fila, c);
        return l;
    }
    // The last row holding a value, 0 for a sheet without one; cells that have just a style do not
    // count. The whole map is scanned because its keys sort as text: "A10" comes before "A2".
    int UltimaFila() const
    {
        int ultima = 0;
        static const QRegularExpression numero(QStringLiteral("(\\d+)$"));
        for (const auto& [ref, valor] : valores)
            ultima = std::max(ultima, numero.match(ref).captured(1).toInt());
        return ultima;
    }
};

// Starts out as a failure: ok turns true at the very end of the reading, so a book returned early
// keeps ok false and has its reason in error.
struct LibroLeido {
    bool ok = false;
    QString error;
    std::vector<HojaLeida> hojas;  // in the order of their tabs
    // Counted from 0, as an index into hojas.
    int hojaActiva = 0;
    std::vector<int> formatosNumero;  // style index -> numFmtId
    QMap<int, QString> codigosFormato;  // numFmtId -> format code, the workbook's own

    // The pointer goes into hojas, so it is good while the book lives and the vector is not
    // changed. Null when no tab has exactly that name.
    const HojaLeida* Hoja(const QString& nombre) const
    {
        for (const HojaLeida& h : hojas)
            if (h.nombre == nombre)
                return &h;
        return nullptr;
    }
    QStringList Nombres() const
    {
        QStringList l;
        for (const HojaLeida& h : hojas)
            l << h.nombre;
        return l;
    }
    // The number format of a style: the workbook's own code or a built-in one
    // ("General" for none).
    QString FormatoNumero(int estilo) const
    {
        // A style outside the table, or a book without styles, falls back to id 0, which is
        // "General" unless the workbook gives that id a code of its own.
        const int id = estilo >= 0 && estilo < static_cast<int>(formatosNumero.size()) ? formatosNumero[estilo] : 0;
        if (codigosFormato.contains(id))
            return codigosFormato.value(id);
        static const QMap<int, QString> incorporados{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                                     {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
                                                     {4, QStringLiteral("#,##0.00")}};
        // An id found in neither table gives "?": style id 14 without a code in the workbook, for
        // instance.
        return incorporados.value(id, QStringLiteral("?"));
    }
};

// The spreadsheet's escapes of characters XML cannot carry as they are
// ("_x000D_" for a carriage return), decoded as the spreadsheet program does.
inline QString DecodificarEscapes(const QString& texto)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString salida;
    qsizetype desde = 0;
    // Matches do not overlap, which keeps an escaped underscore right: in "_x005F_x000D_" the
    // first seven characters become "_", the rest has lost its opening underscore and stays, and
    // the result is the literal text "_x000D_".
    for (QRegularExpressionMatchIterator it = escape.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        salida += texto.mid(desde, m.capturedStart() - desde);
        salida += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        desde = m.capturedEnd();
    }
    return salida + texto.mid(desde);
}

// One part's raw bytes, or nullopt when the command does not start, takes over 30 seconds, crashes
// or ends with an error code, as unzip does when the archive has no such part.
inline std::optional<QByteArray> ParteDeZip(const QString& archivo, const QString& parte)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, parte});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return std::nullopt;
    return unzip.readAllStandardOutput();
}

// The workbook, its relationships and each listed sheet are required; shared strings and styles
// may be absent, which leaves their tables empty.
inline LibroLeido LeerLibroXlsx(const QString& archivo)
{
    LibroLeido libro;
    const std::optional<QByteArray> workbook = ParteDeZip(archivo, QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> rels = ParteDeZip(archivo, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels) {
        libro.error = QStringLiteral("no se pudo abrir ") + archivo;
        return libro;
    }
    QMap<QString, QString> destinos;
    for (QXmlStreamReader x(*rels); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
            destinos[x.attributes().value(QStringLiteral("Id")).toString()] =
                x.attributes().value(QStringLiteral("Target")).toString();

    // Set aside until the sheets are all listed, because localSheetId is a position among them.
    QMap<int, QString> titulos;  // localSheetId -> print titles
    for (QXmlStreamReader x(*workbook); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("sheet")) {
            HojaLeida h;
            h.nombre = x.attributes().value(QStringLiteral("name")).toString();
            // Targets are taken as relative to xl/: "worksheets/sheet1.xml" becomes
            // "xl/worksheets/sheet1.xml". The id is looked up by its qualified name, prefix
            // included.
            h.archivo = QStringLiteral("xl/") + destinos.value(x.attributes().value(QStringLiteral("r:id")).toString());
            libro.hojas.push_back(h);
        } else if (x.name() == QLatin1String("workbookView")) {
            libro.hojaActiva = x.attributes().value(QStringLiteral("activeTab")).toInt();
        } else if (x.name() == QLatin1String("definedName")
                   && x.attributes().value(QStringLiteral("name")) == QLatin1String("_xlnm.Print_Titles")) {
            const int hoja = x.attributes().value(QStringLiteral("localSheetId")).toInt();
            const QString texto = x.readElementText();
            // "'Enero'!$1:$5" becomes "$1:$5". The last "!" is the one that counts, since a sheet
            // name may hold one too; without any, -1 + 1 = 0 keeps the whole text.
            titulos[hoja] = texto.mid(texto.lastIndexOf(QLatin1Char('!')) + 1);
        }
    }
    for (int i = 0; i < static_cast<int>(libro.hojas.size()); ++i)
        libro.hojas[i].filasTitulo = titulos.value(i);

    QStringList compartidas;
    if (const std::optional<QByteArray> ss = ParteDeZip(archivo, QStringLiteral("xl/sharedStrings.xml"))) {
        QString actual;
        bool enSi = false;
        for (QXmlStreamReader x(*ss); !x.atEnd();) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("si")) {
                enSi = true;
                actual.clear();
            } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("t") && enSi) {
                // Text with mixed formatting comes as several t elements inside one si; they are
                // joined into a single string.
                actual += x.readElementText();
            } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
                enSi = false;
                // An empty string is added as well: cells refer to these entries by position, so
                // skipping one would shift those after it.
                compartidas << DecodificarEscapes(actual);
            }
        }
    }
    if (const std::optional<QByteArray> estilos = ParteDeZip(archivo, QStringLiteral("xl/styles.xml"))) {
        // Other style lists hold xf elements too, such as cellStyleXfs; a cell's style index
        // counts just those inside cellXfs.
        bool enXfs = false;
        for (QXmlStreamReader x(*estilos); !x.atEnd();) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("cellXfs"))
                enXfs = true;
            else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs"))
                enXfs = false;
            else if (t == QXmlStreamReader::StartElement && enXfs && x.name() == QLatin1String("xf"))
                libro.formatosNumero.push_back(x.attributes().value(QStringLiteral("numFmtId")).toInt());
            else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("numFmt"))
                libro.codigosFormato[x.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                    x.attributes().value(QStringLiteral("formatCode")).toString();
        }
    }

    for (HojaLeida& h : libro.hojas) {
        const std::optional<QByteArray> xml = ParteDeZip(archivo, h.archivo);
        if (!xml) {
            libro.error = QStringLiteral("falta ") + h.archivo;
            return libro;
        }
        // The reader goes through the elements as a flat stream, so the cell's reference and type
        // are remembered here until its v element arrives.
        QString ref;
        QString tipo;
        for (QXmlStreamReader x(*xml); !x.atEnd();) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == QLatin1String("c")) {
                ref = a.value(QStringLiteral("r")).toString();
                tipo = a.value(QStringLiteral("t")).toString();
                h.estilos[ref] = a.value(QStringLiteral("s")).toInt();
            } else if (x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                if (tipo == QLatin1String("s")) {
                    // For a shared string, v holds an index, not the text; an index outside the
                    // table reads as "".
                    h.valores[ref] = compartidas.value(v.toInt());
                    h.tipos[ref] = QStringLiteral("s");
                } else {
                    // Whatever is not a shared string is filed as "n", with its v text kept as
                    // written, so no digits are lost to a conversion.
                    h.valores[ref] = v;
                    h.tipos[ref] = QStringLiteral("n");
                }
            } else if (x.name() == QLatin1String("col")) {
                // One col element may cover a range: min 2 and max 4 store the same width under 2,
                // 3 and 4.
                const int desde = a.value(QStringLiteral("min")).toInt();
                const int hasta = a.value(QStringLiteral("max")).toInt();
                for (int c = desde; c <= hasta; ++c)
                    h.anchos[c] = a.value(QStringLiteral("width")).toDouble();
            } else if (x.name() == QLatin1String("pageMargins")) {
                for (const char* m : {"left", "right", "top", "bottom", "header", "footer"})
                    h.margenes[QString::fromLatin1(m)] = a.value(QString::fromLatin1(m)).toString();
            } else if (x.name() == QLatin1String("pageSetup")) {
                h.orientacion = a.value(QStringLiteral("orientation")).toString();
            } else if (x.name() == QLatin1String("oddHeader")) {
                h.encabezado = x.readElementText();
            } else if (x.name() == QLatin1String("oddFooter")) {
                h.pie = x.readElementText();
            }
        }
    }
    libro.ok = true;
    return libro;
}

} // namespace prueba
