/*
 * Fills "$" templates with values and turns values of many types into text. ArmarSQL and
 * ArmarTexto share one pass, Llenar, which copies the template character by character and takes
 * the next value at each "$"; they differ in quote doubling and in how a null is written. EsNulo
 * decides what counts as null for the filling and for TextoDeValor, which gives each value its
 * text. The TextoColumna pair works on the other side of that test, making sure a null text
 * reaches the filling as an empty one.
 */
#include "core/sqltexto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/dialogos.h"

namespace teskpos {

namespace {

// Null: no value, or a value whose type has its own null (a null text, date, time
// or moment): QVariant no longer looks inside for them.
bool EsNulo(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    // An empty text that is not null is a value, so '$' filled with it stays ''.
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    default: return false;
    }
}

QString NumeroSimple(double n)
{
    // Up to 15 significant digits, never an exponent, no trailing zeros.
    QString t = QString::number(n, 'f', 15);
    QString g = QString::number(n, 'g', 15);
    if (!g.contains(QLatin1Char('e')))
        return g;
    // Large or tiny numbers: fixed form trimmed of trailing zeros.
    if (t.contains(QLatin1Char('.'))) {
        // For 0.00001 the short form is 1e-05, so the fixed 0.000010000000000 is cut to 0.00001; a
        // whole number also loses its point.
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

QString Llenar(const QString& plantilla, const QVariantList& valores, bool escapar)
{
    static const QString kConvert = QStringLiteral("CONVERT(DATETIME,'");
    QString resultado;
    resultado.reserve(plantilla.size() + 32);
    int j = 0;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const QChar c = plantilla[i];
        if (c != QLatin1Char('$')) {
            resultado += c;
            continue;
        }
        if (j >= valores.size()) {
            MsgInfo(QStringLiteral("Faltan valores para la plantilla SQL: ") + plantilla);
            return {};
        }
        // A null uses up its turn too, so later values stay aligned with their "$". Inserted text
        // is not scanned again: a "$" inside a value is plain text.
        const QVariant& valor = valores[j++];
        // Outside SQL (a connection string) a missing value is simply empty.
        if (!escapar && EsNulo(valor))
            continue;
        if (!EsNulo(valor)) {
            QString texto = TextoDeValor(valor);
            if (escapar && (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QChar))
                texto.replace(QLatin1Char('\''), QStringLiteral("''"));
            resultado += texto;
            continue;
        }
        const bool enConvert = i >= kConvert.size()
            && plantilla.mid(i - kConvert.size(), kConvert.size()) == kConvert
            && plantilla.mid(i + 1, 2) == QStringLiteral("')");
        const bool entreComillas = i >= 1 && i + 1 < plantilla.size()
            && plantilla[i - 1] == QLatin1Char('\'') && plantilla[i + 1] == QLatin1Char('\'');
        // This case goes first because the quote test matches it too and would leave
        // CONVERT(DATETIME,Null). The opening part is already in the result and is chopped off;
        // moving i skips the closing part.
        if (enConvert) {
            resultado.chop(kConvert.size());
            i += 2;
        } else if (entreComillas) {
            resultado.chop(1);
            i += 1;
        }
        resultado += QStringLiteral("Null");
    }
    return resultado;
}

} // namespace

QString TextoDeValor(const QVariant& valor)
{
    if (EsNulo(valor))
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumeroSimple(valor.toDouble());
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    // QVariant's own text for a bool would be true or false.
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return valor.toString().trimmed();
    }
}

QString ArmarSQL(const QString& plantilla, const QVariantList& valores)
{
    return Llenar(plantilla, valores, true);
}

// A null leaves the template's quotes alone here: x='$' becomes x='', where ArmarSQL gives x=Null.
QString ArmarTexto(const QString& plantilla, const QVariantList& valores)
{
    return Llenar(plantilla, valores, false);
}

QString NuloACadena(const QVariant& valor)
{
    // Always a real (empty) text, never a null one: put back into ArmarSQL it
    // stays '' rather than turning into Null.
    const QString texto = TextoDeValor(valor).trimmed();
    return texto.isNull() ? QStringLiteral("") : texto;
}

QVariant TextoColumna(const QString& texto)
{
    return texto.isNull() ? QVariant(QStringLiteral("")) : QVariant(texto);
}

QVariant TextoColumnaRecortado(const QString& texto)
{
    return TextoColumna(texto.trimmed());
}

// Each call doubles again, and so does ArmarSQL: one quote escaped here and then passed there ends
// up as four.
QString EscaparComilla(QString& texto)
{
    if (!texto.isEmpty())
        texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return texto;
}

} // namespace teskpos
