/*
 * Turns column values into the texts, dates and numbers that the synchronisation compares or
 * sends. Texto is the common first step: the date readers, the number comparison and the general
 * path of the product code work on the text it returns. An unreadable date comes back as an
 * invalid object, not as an error, so callers have to test it. The list builders write a whole
 * list as one text, to be bound as a single parameter.
 */
#include "sync/valores.h"

#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos::sincro {

namespace {

// Backslashes are doubled first; done after the quotes, that step would also double the
// backslashes just put before them. The surrounding quotes keep commas, braces and an empty text
// inside one element.
QString EscaparElemento(QString texto)
{
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

QDateTime Momento(const QVariant& valor)
{
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime();
    const QString texto = Texto(valor);
    for (const char* forma : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                              "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        // Cut to 19 characters, the length of a full date and time, so a fraction of a second
        // after it does not stop the match.
        const QDateTime m = QDateTime::fromString(texto.left(19), QString::fromLatin1(forma));
        if (m.isValid())
            return m;
    }
    return {};
}

} // namespace

QString Texto(const QVariant& valor)
{
    // The values the local database gives, taken the short way: a text with
    // nothing to trim is that text (shared, not made again), a whole number its
    // digits.
    if (valor.typeId() == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(valor.constData());
        // A null string also lands here and comes out as an empty, non-null one.
        if (t.isEmpty())
            return QStringLiteral("");
        if (!t.front().isSpace() && !t.back().isSpace())
            return t;
    } else if (valor.typeId() == QMetaType::LongLong && !valor.isNull()) {
        return QString::number(*static_cast<const qlonglong*>(valor.constData()));
    }
    return NuloACadena(valor);
}

QString CodigoProducto(const QVariant& cProdCode)
{
    if (EsEntero(cProdCode)) {
        qint64 codigo = cProdCode.toLongLong();
        if (codigo >= 0 && codigo <= 999999) {
            QChar cifras[6];
            // Fills from the right, one digit per turn: 17 writes 7, then 1, then four zeros,
            // giving 000017.
            for (int i = 5; i >= 0; --i, codigo /= 10)
                cifras[i] = QLatin1Char(static_cast<char>('0' + codigo % 10));
            return QString(cifras, 6);
        }
        // Negative or longer numbers come here: 1234567 keeps its last six digits, 234567.
        return formato::Derecha(QStringLiteral("000000") + QString::number(codigo), 6);
    }
    return formato::Derecha(QStringLiteral("000000") + Texto(cProdCode), 6);
}

QString NumeroDocumento(const QVariant& cDocCodigo)
{
    return formato::Derecha(QStringLiteral("000000") + QString::number(EnteroTruncado(cDocCodigo)), 6);
}

QDate DiaLocal(const QVariant& valor)
{
    const QString texto = Texto(valor);
    QDate dia = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!dia.isValid())
        dia = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
    return dia;
}

QDateTime MomentoLocal(const QVariant& valor)
{
    const QString texto = Texto(valor);
    // Tries seconds, then minutes, then the day alone: 2026-12-10 16:40 is too short for the first
    // form and is read by the second, with 0 seconds.
    QDateTime momento = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!momento.isValid())
        momento = QDateTime::fromString(texto.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!momento.isValid()) {
        const QDate dia = DiaLocal(valor);
        if (dia.isValid())
            momento = QDateTime(dia, QTime(0, 0));
    }
    return momento;
}

QString TextoMomento(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TextoDia(const QDate& dia)
{
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

QString AhoraLocal()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool MismoNumero(const QVariant& a, const QVariant& b)
{
    // Compared as whole ten-thousandths, so 7.5 and 7.50001 both give 75000 and count as equal.
    return qRound64(formato::Val(Texto(a)) * 10000) == qRound64(formato::Val(Texto(b)) * 10000);
}

bool MismoMomento(const QVariant& a, const QVariant& b)
{
    const QDateTime ma = Momento(a);
    const QDateTime mb = Momento(b);
    // Fractions of a second are dropped. If either side cannot be read as a date the texts decide,
    // so two empty columns count as the same moment.
    if (ma.isValid() && mb.isValid())
        return ma.toSecsSinceEpoch() == mb.toSecsSinceEpoch();
    return Texto(a) == Texto(b);
}

QString ArregloTextos(const QStringList& textos)
{
    QStringList elementos;
    elementos.reserve(textos.size());
    for (const QString& t : textos)
        elementos << EscaparElemento(t);
    return QLatin1Char('{') + elementos.join(QLatin1Char(',')) + QLatin1Char('}');
}

namespace {

// An empty list gives just the two brackets, which is still a valid empty array in either form.
QString ListaEnteros(const QList<qint64>& numeros, QChar abre, QChar cierra)
{
    QStringList elementos;
    elementos.reserve(numeros.size());
    for (qint64 n : numeros)
        elementos << QString::number(n);
    return abre + elementos.join(QLatin1Char(',')) + cierra;
}

} // namespace

QString ArregloEnteros(const QList<qint64>& numeros)
{
    return ListaEnteros(numeros, QLatin1Char('{'), QLatin1Char('}'));
}

QString ListaJson(const QList<qint64>& numeros)
{
    return ListaEnteros(numeros, QLatin1Char('['), QLatin1Char(']'));
}

} // namespace teskpos::sincro
