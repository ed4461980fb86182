/*
 * Builds the SQL conditions and bound values that keep a cash report to a period, a day, an id
 * range or a turn, and parses typed dates. Each scope fills the two table conditions together,
 * because outside the open-flag and one-day forms Operacion is cut by cOperId and
 * OperacionParalela by cOperCode. The turn is a separate condition, so a caller can combine it
 * with a scope.
 */
#include "reports/cash/alcance_reporte.h"

#include <QRegularExpression>

#include "core/estado.h"
#include "core/periodo_caja.h"
#include "core/sqltexto.h"

namespace teskpos {

AlcanceReporte AlcancePeriodoAbierto()
{
    AlcanceReporte a;
    QString marca;
    QString marcaP;
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT cOperId, cOperIdP FROM Configuracion"), rs)) {
        if (!rs.Vacio()) {
            marca = NuloACadena(rs[QStringLiteral("cOperId")]);
            marcaP = NuloACadena(rs[QStringLiteral("cOperIdP")]);
        }
        a.periodoServidor = PeriodoDeMarca(marca);
    }
    // Both watermarks must parse as numbers. If one is empty, both tables take the open-flag form,
    // so the two conditions never mix criteria.
    bool okMarca = false;
    bool okMarcaP = false;
    const qlonglong nMarca = marca.toLongLong(&okMarca);
    const qlonglong nMarcaP = marcaP.toLongLong(&okMarcaP);
    if (okMarca && okMarcaP) {
        a.operacion = {QStringLiteral("   and o.cOperId > ? "), {nMarca}};
        a.paralela = {QStringLiteral("   and o.cOperCode > ? "), {nMarcaP}};
    } else {
        a.operacion = {QStringLiteral("   and o.cOperflagabierto = 1 "), {}};
        a.paralela = a.operacion;
    }
    return a;
}

AlcanceReporte AlcanceDia(const QDate& dia)
{
    AlcanceReporte a;
    // A range on the column itself, so that its index serves.
    const QString formato = QStringLiteral("yyyy-MM-dd");
    // For 2024-03-31 the bounds are '2024-03-31' and '2024-04-01', so a time late on the 31st is
    // still inside.
    a.operacion = {QStringLiteral(" and o.dOperFech >= ? and o.dOperFech < ? "),
                   {dia.toString(formato), dia.addDays(1).toString(formato)}};
    a.paralela = a.operacion;
    a.diaServidor = dia;
    return a;
}

AlcanceReporte AlcanceRangos(qint64 ini, qint64 fin, qint64 iniP, qint64 finP)
{
    AlcanceReporte a;
    a.operacion = {QStringLiteral(" and o.cOperId > ? and o.cOperId <= ? "), {ini, fin}};
    a.paralela = {QStringLiteral(" and o.cOperCode > ? and o.cOperCode <= ? "), {iniP, finP}};
    return a;
}

CondicionReporte CondicionTurno(const QString& columna)
{
    return {QStringLiteral(" AND ") + columna + QStringLiteral(" = ?"), {Estado().psTurno}};
}

std::optional<QString> TurnoReporte(bool bParcial)
{
    if (!bParcial)
        return std::nullopt;
    return Estado().psTurno;
}

QDate LeerFechaTecleada(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\s*(\d{1,2})\s*[/.-]\s*(\d{1,2})\s*[/.-]\s*(\d{4})\s*$)"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    // The captures come day, month, year and QDate takes the reverse: "5/3/2024" gives QDate(2024,
    // 3, 5).
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace teskpos
