#include "reports/cash/ejecucion_reporte.h"

#include <QSqlError>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// The report to its end from an attempt or, for a print that failed after some
// blocks were handed over, from that report's first block not yet printed.
bool EjecutarDesde(IVentanaPrincipal& principal, const QString& sLetra, const IntentoDeReporte& intento,
                   ReporteCompuesto* pendiente)
{
    std::unique_ptr<ReporteCompuesto> compuesto;
    const ResultadoIntento r = pendiente ? EntregarReporte(*pendiente) : intento(compuesto);
    if (r.fin != FinIntento::Fallo)
        return r.fin == FinIntento::Impreso;
    ReporteCompuesto* siguiente = pendiente ? pendiente : compuesto.get();
    if (siguiente && siguiente->envio.nEnviados == 0)
        siguiente = nullptr;
    return RutaReintentoReporte(principal, sLetra, r.descripcion,
                                [&] { return EjecutarDesde(principal, sLetra, intento, siguiente); });
}

} // namespace

double NumeroReporte(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    return ok ? numero : formato::Val(NuloACadena(valor));
}

clsRecordset ConsultarReporte(const QString& base, QVariantList valores, const CondicionReporte& alcance,
                              const std::optional<CondicionReporte>& turno, const QString& cola)
{
    QString sql = base + alcance.sql;
    valores += alcance.valores;
    if (turno) {
        sql += turno->sql;
        valores += turno->valores;
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql + cola, valores, rs))
        throw ErrorConsultaReporte();
    return rs;
}

clsRecordset ConsultarReporte(const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        throw ErrorConsultaReporte();
    return rs;
}

double SumaReporte(const clsRecordset& rs, const QString& columna)
{
    return rs.Vacio() ? 0 : NumeroReporte(rs.Valor(0, columna));
}

qint64 CuentaReporte(const clsRecordset& rs, const QString& columna)
{
    return rs.Vacio() ? 0 : static_cast<qint64>(NumeroReporte(rs.Valor(0, columna)));
}

QString TextoReporte(const clsRecordset& rs, const QString& columna)
{
    return rs.Vacio() ? QString() : NuloACadena(rs.Valor(0, columna));
}

void InsertarMarcaReporte(short iTipoReporte, const QString& sFecha)
{
    const EstadoPrograma& e = Estado();
    clsConexion& local = CnnLocal();
    const bool bTransaccion = local.BeginTrans();
    try {
        const clsRecordset rs = ConsultarReporte(QStringLiteral(" SELECT MAX(cOperCode) AS maximo FROM Operacion"));
        const QString maximo = TextoReporte(rs, QStringLiteral("maximo"));
        const qlonglong codigo = maximo.isEmpty() ? 1 : maximo.toLongLong() + 1;
        if (!DBAdmin().EjecutarSentencia(local,
                                         QStringLiteral("INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperTipo, "
                                                        "cCajaCodi, cTurnoCodi) VALUES (?, ?, ?, ?, ?, ?)"),
                                         {codigo, e.psUsuario, sFecha, iTipoReporte, e.psCaja, e.psTurno}, true))
            throw ErrorConsultaReporte();
    } catch (...) {
        if (bTransaccion)
            local.RollbackTrans();
        throw;
    }
    if (bTransaccion && !local.CommitTrans()) {
        local.RollbackTrans();
        MsgInfo(local.Bd().lastError().text());
        throw ErrorConsultaReporte();
    }
}

ResultadoIntento EntregarReporte(ReporteCompuesto& r)
{
    bool contado = true;
    const auto alEntregar = [&] {
        if (r.alEntregar)
            contado = r.alEntregar();
    };
    const EstadoPrograma& e = Estado();
    const short nModo = r.nImpresora == 1 ? e.pnFlagCortaPapel : e.pnFlagCortaPapelALT;
    switch (ImprimirBloquesReporte(r.buffer, r.nImpresora, nModo, r.trabajo, r.envio, alEntregar)) {
    case ResultadoImpresion::Impreso: return {contado ? FinIntento::Impreso : FinIntento::NoImpreso, {}};
    case ResultadoImpresion::Fallido: return {FinIntento::Fallo, {}};
    case ResultadoImpresion::SinModo: break;
    }
    return {FinIntento::NoImpreso, {}};
}

bool EjecutarReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const IntentoDeReporte& intento)
{
    return EjecutarDesde(principal, sLetraReporte, intento, nullptr);
}

} // namespace teskpos
