/*
 * Judges each desk of the park test by its JSON answers, its message log and its local database,
 * and reports each breach as a line of text. After an order, TrasOrden compares the answer with
 * the desk's record in cajas_, chiefly ventaViva, and then updates that record. Revisar matches
 * the rows of AvisoTrabajo with the lines LeerMostrados counts in the log, and Terminar repeats it
 * until running desks list nothing unshown. The index i must mean the same desk in cajas_ and in
 * the park. TrasReposicion must follow a file put back, or the stricter checks go on for that
 * desk.
 */
#include "parque/accion_parque.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

#include "support/carpeta_prueba.h"

namespace parque {

namespace {

// LeerMostrados knows a message with notices by this exact beginning. If the program's wording
// changes, the notices go uncounted and are reported as unshown.
const QString kCabeceraAvisos = QStringLiteral("Trabajos pendientes completados que un supervisor debe revisar:");
// May follow the first list in the same message, after a blank line. LeerMostrados cuts the text
// there, because what comes after it is not from AvisoTrabajo.
const QString kCabeceraAvisosCaja = QStringLiteral("Avisos de la caja que un supervisor debe revisar:");
// The message shows the notices a line each, and a notice of several series holds
// a line for each: a notice is told by its lines.
const QString kEntreLineas = QStringLiteral("\n- ");

// Used on both the table's text and the message's body, so that their lines compare equal. "\n-
// A\n- B" gives "A" and "B": the empty piece before the first separator is dropped.
QStringList LineasDeAviso(const QString& aviso)
{
    return aviso.split(kEntreLineas, Qt::SkipEmptyParts);
}

// The recordings a desk makes on its own file, the back office answering or not
// (what it owes the back office waits in its file): both screens' sales and the
// withdrawals. The advance-sale window works on the documents the back office
// holds and records nothing it cannot reach at the start of a recording, as it
// always did; the X prints only while the back office can be reached.
const QSet<QString>& Grabaciones()
{
    // The names are keys of the desk's order table (Ordenes in caja_parque.cpp). TrasOrden reports
    // the refusal of a recording only for an order listed here.
    static const QSet<QString> g{QStringLiteral("rapida"), QStringLiteral("full"), QStringLiteral("retiro")};
    return g;
}

QString Compacto(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString NombreRed(Red r)
{
    return r == Red::Reenviar ? QStringLiteral("back office answering")
           : r == Red::Retener ? QStringLiteral("network held")
                               : QStringLiteral("network cut");
}

} // namespace

namespace {

struct Documento {
    QString tipo, serie, numero;
};

// "02/b001-000123" gives "02", "B001" and "123": the series goes to upper case, and the number
// passes through an integer to lose its zeros, as the queries compare it unquoted.
Documento DeClave(const QString& clave)
{
    return {clave.section(QLatin1Char('/'), 0, 0),
            clave.section(QLatin1Char('/'), 1).section(QLatin1Char('-'), 0, 0).toUpper(),
            QString::number(clave.section(QLatin1Char('-'), -1).toLongLong())};
}

} // namespace

// Adds the counts of four tables, so one row in any of them is enough. Numbers kept as text are
// trimmed and cast, so "000123" matches 123. The payments count only for kinds 12 and 13. An empty
// result is taken as not held.
bool EnLaOficina(Parque& parque, const QString& clave)
{
    const auto [tipo, serie, n] = DeClave(clave);
    const QString sql =
        QStringLiteral("SELECT (SELECT count(*) FROM Operacion WHERE cDocTipo = '%1' AND upper(cDocSerie) = '%2' AND cDocCodigo = %3)"
                       " + (SELECT count(*) FROM OperacionParalela WHERE cDocTipo = '%1' AND upper(cDocSerie) = '%2' AND cDocCodigo = %3)"
                       " + (SELECT count(*) FROM venta01 WHERE TipoDoc = '%1' AND upper(cSerieDoc) = '%2'"
                       "    AND CAST(btrim(NroDoc) AS bigint) = %3)"
                       " + (SELECT count(*) FROM pagos WHERE '%1' IN ('12', '13') AND upper(btrim(cSerieDocPago)) = '%2'"
                       "    AND CAST(btrim(NroDocPago) AS bigint) = %3)")
            .arg(tipo, serie, n);
    const QString v = parque.ValorPg(sql);
    return !v.isEmpty() && v != QLatin1String("0");
}

// Narrower than EnLaOficina: it looks only at the two operation tables, which are filtered by
// cCajaCodi. A document found only in venta01 or pagos gives false here.
bool EnLaOficinaDe(Parque& parque, const QString& clave, const QString& caja)
{
    const auto [tipo, serie, n] = DeClave(clave);
    const QString sql =
        QStringLiteral("SELECT (SELECT count(*) FROM Operacion WHERE cDocTipo = '%1' AND upper(cDocSerie) = '%2' AND cDocCodigo = %3"
                       "    AND btrim(cCajaCodi) = '%4')"
                       " + (SELECT count(*) FROM OperacionParalela WHERE cDocTipo = '%1' AND upper(cDocSerie) = '%2'"
                       "    AND cDocCodigo = %3 AND btrim(cCajaCodi) = '%4')")
            .arg(tipo, serie, n, caja);
    const QString v = parque.ValorPg(sql);
    return !v.isEmpty() && v != QLatin1String("0");
}

// "02" gives both kinds whatever the order; "01" gives both for "rapida" but only itself for
// "full".
QStringList TiposDeSuContador(const QString& tipo, const QString& orden)
{
    if (tipo == QLatin1String("02") || (tipo == QLatin1String("01") && orden == QLatin1String("rapida")))
        return {QStringLiteral("01"), QStringLiteral("02")};
    return {tipo};
}

// Goes by the question recorded in the answer, matched by its beginning. DialogosCaja answers that
// question Yes.
bool CerroDuranteLaOrden(const QJsonObject& r)
{
    for (const QJsonValue& v : r.value(QStringLiteral("preguntas")).toArray())
        if (v.toString().startsWith(QStringLiteral("Esta Operación Cerrará Caja")))
            return true;
    return false;
}

// A folder /p/caja1 of desk 001 gives /p/mensajes001.jsonl, beside the folder and not in it.
QString ArchivoMensajes(const Caja& caja)
{
    return QFileInfo(caja.Carpeta()).path() + QStringLiteral("/mensajes") + caja.Codigo() + QStringLiteral(".jsonl");
}

// Checks the answer against the desk's record before updating it. The steps that clear ventaViva
// come before the one that sets it, so a sale recorded after a closing within the same order stays
// as the new period's live sale.
void Acciones::TrasOrden(Caja& c, size_t i, const QString& orden, const QJsonObject& r, QStringList& fallas)
{
    Caja_& a = cajas_[i];
    // A desk that died during the order gave no result to judge, and its record stays as it was.
    if (r.value(QStringLiteral("muerta")).toBool())
        return;
    const QString mensajes = r.value(QStringLiteral("mensajes")).toVariant().toStringList().join(QStringLiteral(" | "));
    if (CerroDuranteLaOrden(r))
        a.ventaViva.reset();
    // A desk whose file was never put back is never taken for a copy (its closing
    // would wait for the back office).
    if (!a.bRepuesta && mensajes.contains(QStringLiteral("es una copia anterior")))
        fallas << QStringLiteral("desk %1, whose file was never put back, took its file for a copy (%2): %3")
                      .arg(c.Codigo(), NombreRed(c.RedActual()), mensajes);
    if (orden == QLatin1String("anular")) {
        // Without "ultimo" (nothing to void) the key becomes "/-0", which equals no recorded sale,
        // so no refusal is reported.
        const QJsonObject ultimo = r.value(QStringLiteral("ultimo")).toObject();
        const QString clave = ultimo.value(QStringLiteral("tipo")).toString() + QLatin1Char('/')
                              + ultimo.value(QStringLiteral("serie")).toString() + QLatin1Char('-')
                              + QString::number(ultimo.value(QStringLiteral("numero")).toInteger());
        if (!a.bRepuesta && a.ventaViva && clave == *a.ventaViva && !r.value(QStringLiteral("ok")).toBool())
            fallas << QStringLiteral("desk %1, whose file was never put back, refused the void of %2, a live sale of its open"
                                     " period (%3): %4")
                          .arg(c.Codigo(), clave, NombreRed(c.RedActual()), mensajes + QLatin1Char(' ') + Compacto(r));
        // Cleared whichever document was voided, a parallel one included. The check on refused
        // voids then rests until the next sale.
        if (r.value(QStringLiteral("ok")).toBool())
            a.ventaViva.reset();
        return;
    }
    if (orden == QLatin1String("reimprimir")) {
        if (!r.value(QStringLiteral("ok")).toBool() && !r.value(QStringLiteral("omitida")).toBool())
            fallas << QStringLiteral("desk %1's reprint window did not print the document it offered (%2): %3")
                          .arg(c.Codigo(), NombreRed(c.RedActual()), mensajes + QLatin1Char(' ') + Compacto(r));
        // Both are missing, and so equal, when the order ended before printing.
        const QString antes = r.value(QStringLiteral("huella_antes")).toString();
        const QString despues = r.value(QStringLiteral("huella_despues")).toString();
        if (antes != despues)
            fallas << QStringLiteral("desk %1's reprint wrote its numbering or rows: %2 -> %3").arg(c.Codigo(), antes, despues);
        return;
    }
    if (orden == QLatin1String("cierre")) {
        // Closed (or half closed, finished before the next order): no longer of the
        // open period.
        a.ventaViva.reset();
        return;
    }
    // An answer with "error" could not prepare its recording, for want of products for example,
    // which is not a refusal.
    if (Grabaciones().contains(orden) && !r.value(QStringLiteral("ok")).toBool() && !r.value(QStringLiteral("omitida")).toBool()
        && !r.contains(QStringLiteral("error")))
        fallas << QStringLiteral("desk %1 refused the recording \"%2\" (%3): %4")
                      .arg(c.Codigo(), orden, NombreRed(c.RedActual()), mensajes + QLatin1Char(' ') + Compacto(r));
    // An O/C sale answers "venta" false, so it is never taken as the live sale whose void must
    // succeed.
    if (r.value(QStringLiteral("venta")).toBool() && r.value(QStringLiteral("ok")).toBool())
        for (const QJsonValue& v : r.value(QStringLiteral("documentos")).toArray()) {
            const QJsonObject d = v.toObject();
            // Must be built just as the key of the "anular" branch is, with the number free of
            // leading zeros. With several documents the last one stays.
            a.ventaViva = d.value(QStringLiteral("tipo")).toString() + QLatin1Char('/') + d.value(QStringLiteral("serie")).toString()
                          + QLatin1Char('-') + QString::number(d.value(QStringLiteral("numero")).toInteger());
        }
}

void Acciones::TrasReposicion(size_t i)
{
    Caja_& a = cajas_[i];
    // Never goes back to false: from now on this desk is excused from the checks on copies,
    // refused voids and repeated notices.
    a.bRepuesta = true;
    a.ventaViva.reset();
    // The file's notices are the copy's now: those shown since may be shown again.
    a.avisos.clear();
    a.avisosVistos.clear();
}

// Reads the whole log anew at each call, so the counts cover all the desk's starts. A file that
// cannot be opened gives empty counts, and the empty piece after the last newline parses to an
// empty object and is passed over.
Acciones::Mostrados Acciones::LeerMostrados(const Caja& caja) const
{
    Mostrados m;
    QFile f(ArchivoMensajes(caja));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    // Each start clears it, so a login of an earlier run does not excuse a notice shown before the
    // next one.
    bool bEntro = false;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(linea).object();
        const QString marca = o.value(QStringLiteral("marca")).toString();
        if (marca == QLatin1String("arranque"))
            bEntro = false;
        else if (marca == QLatin1String("login"))
            bEntro = true;
        const QString texto = o.value(QStringLiteral("mensaje")).toString();
        if (!texto.startsWith(kCabeceraAvisos))
            continue;
        QString cuerpo = texto.mid(kCabeceraAvisos.size());
        const qsizetype otros = cuerpo.indexOf(QStringLiteral("\n\n") + kCabeceraAvisosCaja);
        if (otros >= 0)
            cuerpo.truncate(otros);
        for (const QString& linea : LineasDeAviso(cuerpo)) {
            ++m.veces[linea];
            if (!bEntro)
                m.antesDeEntrar << linea;
        }
    }
    return m;
}

QStringList Acciones::RevisarAvisos(Caja& c, size_t i)
{
    QStringList fallas;
    Caja_& a = cajas_[i];
    // Ordered by nAviso, the key that tells one notice from another even when their texts are
    // equal.
    QMap<qint64, QString> listados;
    for (const QString& f : c.Filas(QStringLiteral("SELECT nAviso, sTexto FROM AvisoTrabajo ORDER BY nAviso"))) {
        if (f.startsWith(QStringLiteral("ERROR: ")))
            return fallas; // a file without the table yet (the previous version's, before its start)
        // Only the first bar separates: the text keeps any bars of its own.
        listados.insert(f.section(QLatin1Char('|'), 0, 0).toLongLong(), f.section(QLatin1Char('|'), 1));
    }
    // Read after the table, on purpose. In the other order, a notice shown and removed between the
    // two readings would look as if it had left unshown.
    const Mostrados m = LeerMostrados(c);
    for (auto it = listados.cbegin(); it != listados.cend(); ++it)
        if (!a.avisos.contains(it.key())) {
            a.avisos.insert(it.key(), it.value());
            // Counts notices, not showings: a line that two notices hold may be shown twice.
            for (const QString& linea : LineasDeAviso(it.value()))
                ++a.avisosVistos[linea];
        }
    for (auto it = a.avisos.begin(); it != a.avisos.end();) {
        if (listados.contains(it.key())) {
            ++it;
            continue;
        }
        // It left the list: shown, every line of it, after a login.
        const QStringList lineas = LineasDeAviso(it.value());
        if (std::any_of(lineas.cbegin(), lineas.cend(), [&](const QString& l) { return m.veces.value(l) == 0; }))
            fallas << QStringLiteral("desk %1's notice \"%2\" left its list unshown").arg(c.Codigo(), it.value());
        // Erased whether or not it failed, so the same notice is not reported again at the next
        // step.
        it = a.avisos.erase(it);
    }
    for (const QString& aviso : m.antesDeEntrar)
        fallas << QStringLiteral("desk %1 showed the notice \"%2\" before anyone logged in").arg(c.Codigo(), aviso);
    if (!a.bRepuesta)
        for (auto it = m.veces.cbegin(); it != m.veces.cend(); ++it)
            if (it.value() > a.avisosVistos.value(it.key(), it.value()))
                fallas << QStringLiteral("desk %1 showed the notice \"%2\" %3 times").arg(c.Codigo(), it.key()).arg(it.value());
    return fallas;
}

QStringList Acciones::Revisar(Parque& parque)
{
    // The version a file made now carries (db/local/schema.sql's last word): every
    // desk's file is at it once its program started (an earlier one's upgraded
    // through the program's own steps).
    static const QString version = [] {
        QFile f(prueba::Repo(QStringLiteral("db/local/schema.sql")));
        f.open(QIODevice::ReadOnly);
        static const QRegularExpression re(QStringLiteral("PRAGMA user_version = (\\d+);"));
        return re.match(QString::fromUtf8(f.readAll())).captured(1);
    }();
    QStringList fallas;
    for (size_t i = 0; i < parque.Cajas(); ++i) {
        Caja& c = parque.CajaN(i);
        fallas += RevisarAvisos(c, i);
        // Compared as text with the digits taken from the schema file, which is read once for the
        // whole run.
        const QString v = c.Valor(QStringLiteral("PRAGMA user_version"));
        if (v != version)
            fallas << QStringLiteral("desk %1's file is at version %2, the program's is %3").arg(c.Codigo(), v, version);
    }
    return fallas;
}

QStringList Acciones::Terminar(Parque& parque)
{
    // The program's periodic check shows what is listed within its interval (ten
    // seconds) while no window waits on the cashier: waited for, with a margin.
    QStringList fallas;
    QStringList pendientes;
    const bool vistos = EsperarQue(
        [&] {
            // Each try replaces both lists, so after the wait they hold the last try's result. A
            // failure ends the wait at once.
            fallas = Revisar(parque);
            pendientes.clear();
            for (size_t i = 0; i < parque.Cajas(); ++i)
                if (parque.CajaN(i).Viva())
                    for (const QString& aviso : std::as_const(cajas_[i].avisos))
                        pendientes << parque.CajaN(i).Codigo() + QStringLiteral(": ") + aviso;
            return !fallas.isEmpty() || pendientes.isEmpty();
        },
        40000);
    if (!fallas.isEmpty())
        return fallas;
    if (!vistos)
        return {QStringLiteral("notices still unshown on running desks after 40 s: ") + pendientes.join(QStringLiteral(" | "))};
    return {};
}

} // namespace parque
