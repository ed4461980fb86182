/*
 * Builds SQL text and runs nothing: each function returns a condition in parentheses to be placed
 * in a statement. The two CondicionDepurable functions join closed, sent and free with AND, so a
 * row that fails one part stays. The subqueries name the outer table in full, so the statement
 * must use OperacionParalela or Operacion without an alias.
 */
#include "maintenance/regla_depuracion.h"

namespace teskpos::sincro {

namespace {

QString Todas(const QString& cerrada, const QString& enviada, const QString& libre)
{
    return QStringLiteral("(") + cerrada + QStringLiteral(" AND ") + enviada + QStringLiteral(" AND ") + libre
           + QStringLiteral(")");
}

// Nothing on the desk still needs the row.
QString CondicionLibreParalela()
{
    // A null cEstado counts as not '1'. Links are followed both ways: an open row that points at
    // this one, or one that this row points at, holds it back.
    return QStringLiteral(
        "(COALESCE(cEstado, '') <> '1'"
        " AND cOperCode < (SELECT MAX(m.cOperCode) FROM OperacionParalela m)"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela v WHERE v.cOperFlagAbierto = 1"
        "                 AND v.cOperCodeRela = OperacionParalela.cOperCode)"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela v WHERE v.cOperFlagAbierto = 1"
        "                 AND v.cOperCode = OperacionParalela.cOperCodeRela))");
}

QString CondicionLibreOperacion()
{
    // Strictly below the largest code, so all rows sharing that code stay, and numbering by
    // largest + 1 does not fall back.
    return QStringLiteral("(cOperCode < (SELECT MAX(m.cOperCode) FROM Operacion m))");
}

} // namespace

QString CondicionCerrada()
{
    return QStringLiteral("(cOperFlagAbierto = 0)");
}

QString CondicionEnviadaParalela()
{
    // The range leaves out its start and takes in its end: an unsent CabeceraZ from 100 to 120
    // holds back codes 101 to 120.
    return QStringLiteral(
        "(cFlagSincronizacion = '1'"
        " AND NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
        "                 AND OperacionParalela.cOperCode > z.cOperIdPIni AND OperacionParalela.cOperCode <= z.cOperIdPFin))");
}

QString CondicionEnviadaOperacion()
{
    // One unsent product row holds back every row with its cOperCode. A missing flag counts as
    // unsent, and a missing cOperTipo as 0, so that row is checked too; rows without a product are
    // passed over. Unsent OperacionParalela rows count only when the first ten characters of
    // dOperFech match.
    return QStringLiteral(
        "(NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
        "             AND Operacion.cOperID > z.cOperIdIni AND Operacion.cOperID <= z.cOperIdFin)"
        " AND NOT EXISTS (SELECT 1 FROM Operacion t WHERE t.cOperCode = Operacion.cOperCode"
        "                 AND COALESCE(t.cProdCode, 0) <> 0 AND COALESCE(t.cOperTipo, 0) NOT IN (10, 11)"
        "                 AND COALESCE(t.cFlagSincronizacion, '0') <> '1')"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela p WHERE p.cOperCode = Operacion.cOperCode"
        "                 AND COALESCE(p.cFlagSincronizacion, '0') <> '1'"
        "                 AND substr(p.dOperFech, 1, 10) = substr(Operacion.dOperFech, 1, 10)))");
}

QString CondicionDepurableParalela()
{
    return Todas(CondicionCerrada(), CondicionEnviadaParalela(), CondicionLibreParalela());
}

QString CondicionDepurableOperacion()
{
    return Todas(CondicionCerrada(), CondicionEnviadaOperacion(), CondicionLibreOperacion());
}

} // namespace teskpos::sincro
