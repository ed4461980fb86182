#include "mainwin/apertura_caja.h"

#include "core/conciliacion.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/utilidades.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"

namespace teskpos {

namespace {

// -- Watermarks of the new period: the last closed row of each table, never below
// -- the stored ones (a desk put back from a copy has them past its own rows, at the
// -- end of the back office's last closing of the desk).
const QString kSqlMarcaOperacion = QStringLiteral(
    "SELECT MAX(COALESCE(MAX(cOperID), 0), COALESCE((SELECT cOperId FROM Configuracion), 0)) AS cOperIDx"
    " FROM Operacion WHERE cOperFlagAbierto = 0");
const QString kSqlMarcaParalela = QStringLiteral(
    "SELECT MAX(COALESCE(MAX(cOperCode), 0), COALESCE((SELECT cOperIdP FROM Configuracion), 0)) AS cOperCodex"
    " FROM OperacionParalela WHERE cOperFlagAbierto = 0");

// -- Rows still open from before the last printed Z or Z1. With no row in _Tmp the
// -- subquery is NULL and nothing compares below it.
const QString kSqlAnterioresOperacion = QStringLiteral(
    "SELECT COUNT(*) AS nCount FROM Operacion WHERE cOperFlagAbierto = 1 "
    "AND dOperFech < (SELECT MAX(fec) FROM _Tmp)");
const QString kSqlAnterioresParalela = QStringLiteral(
    "SELECT COUNT(*) AS nCount FROM OperacionParalela WHERE cOperFlagAbierto = 1 "
    "AND dOperFech < (SELECT MAX(fec) FROM _Tmp)");
const QString kSqlCerrarOperacion = QStringLiteral(
    "UPDATE Operacion SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1 "
    "AND dOperFech < (SELECT MAX(fec) FROM _Tmp)");
const QString kSqlCerrarParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1 "
    "AND dOperFech < (SELECT MAX(fec) FROM _Tmp)");

// -- The opening itself: turn, opening amounts, watermarks.
const QString kSqlGrabarApertura = QStringLiteral(
    "UPDATE Configuracion SET cCodiTurno = ?, nImporApertSol = ?, nImporApertDol = ?, "
    "cOperId = ?, cOperIdP = ?");

// -- A turn opened while the desk has not reconciled with the back office since
// -- it started is the cashier's own: the reconciliation never takes it for the
// -- turn a copy put back came with.
const QString kSqlAperturaSinConciliar = QStringLiteral(
    "UPDATE Configuracion SET bAperturaSinConciliar = 1 WHERE nConciliaLinea IS NOT NULL");

// The first column of the first row of a query, as a whole number.
std::optional<qlonglong> LeerEntero(const QString& sql)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return std::nullopt;
    if (rs.Vacio())
        return 0;
    return rs.Valor(0, 0).toLongLong();
}

// Steps 1 to 4 of the header notes, inside the caller's transaction.
bool GrabarApertura(double importeSoles, double importeDolares, ResultadoApertura& r)
{
    const auto marca = LeerEntero(kSqlMarcaOperacion);
    if (!marca)
        return false;
    const auto marcaP = LeerEntero(kSqlMarcaParalela);
    if (!marcaP)
        return false;
    const auto anteriores = LeerEntero(kSqlAnterioresOperacion);
    if (!anteriores)
        return false;
    const auto anterioresP = LeerEntero(kSqlAnterioresParalela);
    if (!anterioresP)
        return false;

    if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlGrabarApertura,
                                     {kTurnoApertura, importeSoles, importeDolares, *marca, *marcaP}, true)
        || !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlAperturaSinConciliar, true))
        return false;
    if (*anteriores > 0 && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlCerrarOperacion, true))
        return false;
    if (*anterioresP > 0 && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlCerrarParalela, true))
        return false;

    r.cOperId = *marca;
    r.cOperIdP = *marcaP;
    r.nOperacionesAnteriores = static_cast<int>(*anteriores);
    r.nParalelasAnteriores = static_cast<int>(*anterioresP);
    return true;
}

} // namespace

QString FormatearImporteApertura(const QString& texto)
{
    const std::optional<double> importe = LeerImporteApertura(texto);
    return importe ? formato::Formato(*importe, kFormatoImporteApertura) : texto;
}

std::optional<double> LeerImporteApertura(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bNegativo = true;
    return formato::LeerNumero(texto, regla);
}

bool CierreImpideApertura()
{
    if (!CierreEnCurso(LeerPasoCierre()))
        return false;
    Dialogos().Mensaje(kMensajeCierrePendiente, IconoMensaje::Informacion, kTituloMensaje);
    return true;
}

ResultadoApertura AperturarCaja(double importeSoles, double importeDolares, IVentanaPrincipal& principal)
{
    ResultadoApertura r;
    // Nothing else changes the desk until the opening ends (its messages included).
    const GrabacionEnCurso grabacion(false);
    // A closing interrupted after its Z report leaves the desk closed but its
    // period still open: it must be finished first.
    if (CierreImpideApertura())
        return r;
    if (!(importeSoles >= 0) || !(importeDolares >= 0)) {
        MsgInfo(kMensajeImporteNegativo);
        return r;
    }
    clsConexion& cnn = CnnLocal();
    bool grabado = false;
    if (cnn.BeginTrans()) {
        grabado = GrabarApertura(importeSoles, importeDolares, r) && cnn.CommitTrans();
        if (!grabado)
            cnn.RollbackTrans();
    }
    if (!grabado) {
        r = ResultadoApertura{};
        Dialogos().Mensaje(kMensajeNoAperturada, IconoMensaje::Informacion, kTituloMensaje);
        return r;
    }
    r.bAperturada = true;

    Estado().psTurno = kTurnoApertura;
    Dialogos().Mensaje(kMensajeCajaAperturada, IconoMensaje::Ninguno);
    principal.HabilitarBotonesCaja(true);
    principal.ProcesoCaja(true);

    if (r.nOperacionesAnteriores > 0) {
        Dialogos().Mensaje(kMensajeOperacionesAnteriores, IconoMensaje::Informacion, kTituloMensaje);
        principal.HabilitarSincronizarDiaAnterior(true);
        GrabarLog(kLogOperacionesAnteriores);
    }
    if (r.nParalelasAnteriores > 0) {
        Dialogos().Mensaje(kMensajeOperacionesAnteriores, IconoMensaje::Informacion, kTituloMensaje);
        GrabarLog(kLogOperacionesAnteriores);
    }
    return r;
}

} // namespace teskpos
