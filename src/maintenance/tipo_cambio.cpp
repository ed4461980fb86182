/*
 * Keeps the exchange rate of each day: it turns typed texts into a date and an amount, checks
 * them, and lists, inserts, changes or deletes rows of Tipo_Cambio. Dates go from the text through
 * LeerFechaDiaPrimero to a QDate, then through DiaIso to the ISO text the queries compare, and
 * come back through TextoDia. ValidarTipoCambio gives the window its messages, and
 * GrabarTipoCambio parses and checks the date and the amount again before it writes. Both take the
 * amount from MontoAGrabar, so they judge the same rounded value.
 */
#include "maintenance/tipo_cambio.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/clsDBAdmin.h"
#include "core/clsListAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// -- Rates of the day, one row a day.
const QString kSqlLista = QStringLiteral("SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio ORDER BY dTipoCambFech");
// The first ten characters are the day, so a stored value with a time after it, such as
// "2024-03-05 00:00:00", still matches "2024-03-05".
const QString kSqlLeer = QStringLiteral(
    "SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?");
const QString kSqlContarDia = QStringLiteral(
    "SELECT COUNT(*) AS nCantidad FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?");
const QString kSqlInsertar = QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES (?, ?)");
const QString kSqlActualizar = QStringLiteral(
    "UPDATE Tipo_Cambio SET nTipoCambMont = ? WHERE substr(dTipoCambFech, 1, 10) = ?");
const QString kSqlBorrar = QStringLiteral("DELETE FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?");
// -- The back office's clock.

QString DiaIso(const QDate& dia)
{
    // The form the queries on the day compare with; because year, month and day run from large to
    // small, ordering by the text also orders by date.
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

// A stored day as the windows show it; a value that is no day is shown as it is.
QString TextoDiaGuardado(const QVariant& valor)
{
    const QString texto = NuloACadena(valor);
    // Only the first ten characters are parsed, so a time after the day does not make the value
    // unreadable.
    const QDate dia = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    return dia.isValid() ? TextoDia(dia) : texto;
}

// The rate text as a number rounded to two decimals; std::nullopt when the text
// is no rate: no number, a comma or a blank between its digits, above
// kTipoCambioMaximo.
// The rate field read by the number reader, a blank between digits refused.
std::optional<double> LeerTasa(const QString& txtTC, const formato::ReglaNumero& regla)
{
    // Blanks at the ends are accepted; one inside, as in "3 76", is refused here before the number
    // reader sees it.
    if (txtTC.trimmed().contains(QLatin1Char(' ')))
        return std::nullopt;
    return formato::LeerNumero(txtTC, regla);
}

std::optional<double> MontoAGrabar(const QString& txtTC)
{
    formato::ReglaNumero regla;
    // Group separators are not accepted in a rate that will be written, so a comma cannot turn
    // into a larger amount.
    regla.bMiles = false;
    regla.nMaximo = kTipoCambioMaximo;
    const std::optional<double> tasa = LeerTasa(txtTC, regla);
    if (!tasa)
        return std::nullopt;
    // Rounded after the limit has been applied to the typed number: 3.756 becomes 3.76. A tiny
    // rate can become 0 here, which is why the callers test the result and not the text.
    return formato::RedondearPorFormato(*tasa, 2);
}

void Aviso(const QString& texto)
{
    Dialogos().Mensaje(texto, IconoMensaje::Ninguno);
}

} // namespace

// Tries the day-first form, then the ISO form; a text that matches neither leaves the date invalid
// and falls to the check at the end.
std::optional<QDate> LeerFechaDiaPrimero(const QString& texto)
{
    // The \2 repeats the separator captured first, so "5/3/2024" and "5-3-2024" match but
    // "5/3-2024" does not.
    static const QRegularExpression diaPrimero(QStringLiteral(R"(^(\d{1,2})([/-])(\d{1,2})\2(\d{4}|\d{2})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    const QString limpio = texto.trimmed();
    QDate dia;
    if (const auto m = diaPrimero.match(limpio); m.hasMatch()) {
        int anio = m.captured(4).toInt();
        // The number of digits decides, not the value: "5/3/24" becomes 5 March 2024, while
        // "5/3/0024" keeps the year 24 and is refused below.
        if (m.captured(4).size() == 2)
            anio += anio < 30 ? 2000 : 1900;
        dia = QDate(anio, m.captured(3).toInt(), m.captured(1).toInt());
    } else if (const auto i = iso.match(limpio); i.hasMatch()) {
        dia = QDate(i.captured(1).toInt(), i.captured(2).toInt(), i.captured(3).toInt());
    }
    // QDate is invalid for days such as 31/02, and also when no pattern matched. Years under 100
    // can only come from four digits with leading zeros.
    if (!dia.isValid() || dia.year() < 100)
        return std::nullopt;
    return dia;
}

QString TextoDia(const QDate& dia)
{
    return formato::FormatoFecha(dia, QStringLiteral("DD/MM/YYYY"));
}

std::optional<std::vector<FilaLista>> ListarTiposCambio()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, rs))
        return std::nullopt;
    std::vector<FilaLista> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        // The row's last member stays empty because a rate has no active or inactive state, unlike
        // a user in the same kind of row.
        filas.push_back({TextoDiaGuardado(rs[QStringLiteral("dTipoCambFech")]),
                         {formato::FormatoTexto(NuloACadena(rs[QStringLiteral("nTipoCambMont")]),
                                                kFormatoTipoCambioLista)},
                         std::nullopt});
    }
    return filas;
}

std::optional<TextosTipoCambio> LeerTipoCambio(const QString& dia)
{
    const std::optional<QDate> fecha = LeerFechaDiaPrimero(dia);
    if (!fecha)
        return std::nullopt;
    clsRecordset rs;
    // A failed query and a day without a rate give the same result; the caller cannot tell them
    // apart.
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {DiaIso(*fecha)}, rs) || rs.Vacio())
        return std::nullopt;
    return TextosTipoCambio{
        TextoDiaGuardado(rs[QStringLiteral("dTipoCambFech")]),
        formato::FormatoTexto(NuloACadena(rs[QStringLiteral("nTipoCambMont")]), kFormatoTipoCambioLista)};
}

// Stops at the first failure, so the user sees one message at a time. The rate must not be blank
// even when deleting, though its value is then not examined.
bool ValidarTipoCambio(short iEditar, const QString& txtFecha, const QString& txtTC)
{
    if (!LeerFechaDiaPrimero(txtFecha)) {
        Aviso(kMsgFechaNoValida);
        return false;
    }
    if (txtTC.trimmed().isEmpty()) {
        Aviso(kMsgIngreseTipoCambio);
        return false;
    }
    // A rate that is no number, or 0, would leave the sales screens without a
    // usable rate; a rate being deleted is not looked at.
    if (iEditar == kModoNuevo || iEditar == kModoEditar) {
        const std::optional<double> monto = MontoAGrabar(txtTC);
        // Compared after rounding: 0.004 is above 0 as typed but becomes 0.00, so it is refused.
        if (!monto || !(*monto > 0)) {
            Aviso(kMsgTipoCambioNoValido);
            return false;
        }
    }
    return true;
}

bool GrabarTipoCambio(short iEditar, const QString& txtFecha, const QString& txtTC)
{
    const std::optional<QDate> fecha = LeerFechaDiaPrimero(txtFecha);
    if (!fecha) {
        Aviso(kMsgFechaNoValida);
        return false;
    }
    const QString dia = DiaIso(*fecha);
    // Filled only for a new or edited rate, the two cases below that dereference it; deleting
    // needs the day alone.
    std::optional<double> monto;
    if (iEditar == kModoNuevo || iEditar == kModoEditar) {
        monto = MontoAGrabar(txtTC);
        if (!monto || !(*monto > 0)) {
            Aviso(kMsgTipoCambioNoValido);
            return false;
        }
    }

    switch (iEditar) {
    case kModoNuevo: {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContarDia, {dia}, rs))
            return false;
        // Counted first so that the user gets a message naming the day instead of the database's
        // own error.
        if (rs.Campo(0).toLongLong() > 0) {
            Aviso(kMsgDiaConTipoCambio + TextoDia(*fecha) + QStringLiteral("."));
            return false;
        }
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlInsertar, {dia, *monto}, true);
    }
    case kModoEditar:
        // The values follow the order of the question marks: the amount comes first here, but
        // second in the insert.
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlActualizar, {*monto, dia}, true);
    case kModoBorrar:
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {dia}, true);
    default:
        return false;
    }
}

QString FormatoCampoTipoCambio(const QString& txtTC)
{
    // Whatever fits the field (15 digits) is shown formatted; the checks judge it.
    formato::ReglaNumero regla;
    // Far above the limit for writing, so that a rate that is too large is still formatted and the
    // message comes from the checks.
    regla.nMaximo = 999999999999999.0;
    const std::optional<double> tasa = LeerTasa(txtTC, regla);
    return tasa ? formato::Formato(*tasa, kFormatoTipoCambioCampo) : txtTC;
}

QString FechaPropuesta()
{
    // No value means the back office did not answer and the computer's clock is used; an empty
    // value is an answer, and leads to an empty proposal below.
    const std::optional<QString> servidor = FechaServidor();
    const QString texto = servidor
        ? *servidor
        : formato::FormatoFecha(QDateTime::currentDateTime(), QStringLiteral("DD/MM/YYYY hh:mm"));
    if (texto.trimmed().isEmpty())
        return {};
    const QDateTime momento = FechaDeCelda(texto);
    // FechaCero is the mark for a text that holds no date, so it must not be formatted as if it
    // were a day.
    if (momento == FechaCero())
        return texto; // no date: shown as it came
    return TextoDia(momento.date());
}

} // namespace teskpos
