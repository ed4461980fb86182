#include "maintenance/regla_depuracion.h"

namespace teskpos::sincro {

QString CondicionDepurableParalela()
{
    return QStringLiteral(
        "(cOperFlagAbierto = 0 AND cFlagSincronizacion = '1' AND COALESCE(cEstado, '') <> '1'"
        " AND cOperCode < (SELECT MAX(m.cOperCode) FROM OperacionParalela m)"
        " AND NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
        "                 AND OperacionParalela.cOperCode > z.cOperIdPIni AND OperacionParalela.cOperCode <= z.cOperIdPFin)"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela v WHERE v.cOperFlagAbierto = 1"
        "                 AND v.cOperCodeRela = OperacionParalela.cOperCode)"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela v WHERE v.cOperFlagAbierto = 1"
        "                 AND v.cOperCode = OperacionParalela.cOperCodeRela))");
}

QString CondicionDepurableOperacion()
{
    return QStringLiteral(
        "(cOperFlagAbierto = 0"
        " AND cOperCode < (SELECT MAX(m.cOperCode) FROM Operacion m)"
        " AND NOT EXISTS (SELECT 1 FROM CabeceraZ z WHERE z.bFlagSincro = 0"
        "                 AND Operacion.cOperID > z.cOperIdIni AND Operacion.cOperID <= z.cOperIdFin)"
        " AND NOT EXISTS (SELECT 1 FROM Operacion t WHERE t.cOperCode = Operacion.cOperCode"
        "                 AND COALESCE(t.cProdCode, 0) <> 0 AND COALESCE(t.cOperTipo, 0) NOT IN (10, 11)"
        "                 AND COALESCE(t.cFlagSincronizacion, '0') <> '1')"
        " AND NOT EXISTS (SELECT 1 FROM OperacionParalela p WHERE p.cOperCode = Operacion.cOperCode"
        "                 AND COALESCE(p.cFlagSincronizacion, '0') <> '1'"
        "                 AND substr(p.dOperFech, 1, 10) = substr(Operacion.dOperFech, 1, 10)))");
}

} // namespace teskpos::sincro
