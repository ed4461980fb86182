#include "reports/cash/ejecucion_reporte.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "core/transaccion_local.h"
#include "core/utilidades.h"
#include "mainwin/principal.h"

namespace teskpos {

namespace {

const QString kSqlGuardar = QStringLiteral(
    "INSERT OR REPLACE INTO ReporteEnImpresion (cClave, nImpresora, sTrabajo, sBloques, nBloque, nLineaBloque,"
    " nEnviados, dCreado) VALUES (?, ?, ?, ?, ?, ?, 0, ?)");
const QString kSqlLeer = QStringLiteral(
    "SELECT nImpresora, sTrabajo, sBloques, nBloque, nLineaBloque, nEnviados FROM ReporteEnImpresion WHERE cClave = ?");
const QString kSqlEnviados = QStringLiteral("UPDATE ReporteEnImpresion SET nEnviados = ? WHERE cClave = ?");
const QString kSqlQuitar = QStringLiteral("DELETE FROM ReporteEnImpresion WHERE cClave = ?");
const QString kSqlMaximaOperacion = QStringLiteral(" SELECT MAX(cOperCode) AS maximo FROM Operacion");
const QString kSqlMarca = QStringLiteral(
    "INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi) VALUES (?, ?, ?, ?, ?, ?)");

// The refusals of the desk's file in one run of a report: told once, however many
// attempts meet it; and whether the attempt that just ended met one.
struct RechazosLocales {
    bool bDicho = false;
    bool bEnIntento = false;
};
RechazosLocales& Rechazos()
{
    static RechazosLocales r;
    return r;
}

// A step of the report that the desk's database refused, with nothing of it left
// open: told in the program's words (`sPaso` says what could not be done, then
// what to do), once in the run of the report; the database's error in the day's
// log at each attempt. The attempt ends there.
[[noreturn]] void FalloLocalReporte(const QString& sPaso, const QSqlError& error)
{
    GrabarLog(QStringLiteral("No se pudo ") + sPaso + QStringLiteral(" en la base de datos de la caja: ") + error.text());
    RechazosLocales& r = Rechazos();
    r.bEnIntento = true;
    if (!r.bDicho) {
        r.bDicho = true;
        MsgInfo(QStringLiteral("No se pudo ") + sPaso + QStringLiteral(" en la base de datos de la caja (TeskPos.db): ")
                + MotivoErrorLocal(error) + QStringLiteral(". ") + RemedioErrorLocal(error) + QStringLiteral("."));
    }
    throw ErrorConsultaReporte();
}

// Between the attempts of a report the desk's file refused: another program's hold
// (a backup, a viewer) may end meanwhile.
constexpr int kPausaTrasRechazoSegundos = 2;

const QString kPasoMarca = QStringLiteral("anotar el reporte");
const QString kPasoGuardado = QStringLiteral("guardar el reporte para imprimirlo");

// A kept report notes each block it hands to the printer, at once.
void NotarEnvios(ReporteCompuesto& r)
{
    if (!r.bGuardado || r.clave.isEmpty())
        return;
    const QString clave = r.clave;
    r.envio.alEnviar = [clave](int nEnviados) {
        if (!DBAdmin().EjecutarSentencia(CnnLocal(), kSqlEnviados, {nEnviados, clave}, false))
            GrabarLog(QStringLiteral("No se pudo anotar el avance del reporte ") + clave + QStringLiteral(": bloque ")
                      + QString::number(nEnviados));
    };
}

// The end of a kept report (printed, or given up): its copy removed, in one
// transaction with what the caller stores then.
bool Concluir(const ReporteCompuesto& r, const OpcionesReporte& o)
{
    TransaccionLocal transaccion(QStringLiteral("grabación del reporte"));
    return transaccion.Iniciar() && DBAdmin().EjecutarSentencia(CnnLocal(), kSqlQuitar, {r.clave}, true)
           && (!o.alConcluir || o.alConcluir()) && transaccion.Confirmar();
}

// The report to its end from a report already composed (kept from an earlier run)
// or from a new attempt; the retries go on with the same report once it is kept
// or some of its blocks were handed over, and compose it again otherwise.
bool EjecutarDesde(IVentanaPrincipal& principal, const QString& sLetra, const IntentoDeReporte& intento,
                   const OpcionesReporte& o, std::unique_ptr<ReporteCompuesto> compuesto)
{
    ResultadoIntento r;
    RechazosLocales& rechazos = Rechazos();
    rechazos.bEnIntento = false;
    if (compuesto) {
        NotarEnvios(*compuesto);
        r = EntregarReporte(*compuesto);
    } else {
        r = intento(compuesto);
    }
    while (r.fin == FinIntento::Fallo) {
        if (!ReintentoReporte(principal, sLetra, r.descripcion, o.bAvisoReintento))
            break;
        if (rechazos.bEnIntento)
            PausarImpresion(kPausaTrasRechazoSegundos);
        rechazos.bEnIntento = false;
        if (compuesto && (compuesto->bGuardado || compuesto->envio.nEnviados > 0)) {
            r = EntregarReporte(*compuesto);
        } else {
            compuesto.reset();
            r = intento(compuesto);
        }
    }
    if (!compuesto || !compuesto->bGuardado) {
        principal.bReporteRechazadoPorLaCaja = r.fin == FinIntento::Fallo && rechazos.bEnIntento;
        return r.fin == FinIntento::Impreso;
    }
    // A live report that went through its printing step (also in a print mode that
    // prints nothing) tells the main window.
    if (r.fin != FinIntento::Fallo)
        principal.bCerrar = true;
    Concluir(*compuesto, o);
    return r.fin == FinIntento::Impreso;
}

} // namespace

std::optional<ReporteCompuesto> ReporteEnImpresion(const QString& clave)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {clave}, rs) || rs.Vacio())
        return std::nullopt;
    QStringList bloques;
    for (const QJsonValue& v : QJsonDocument::fromJson(NuloACadena(rs[QStringLiteral("sBloques")]).toUtf8()).array())
        bloques << v.toString();
    ReporteCompuesto r;
    r.buffer.Restaurar(bloques, static_cast<short>(rs[QStringLiteral("nBloque")].toInt()),
                       static_cast<short>(rs[QStringLiteral("nLineaBloque")].toInt()));
    r.trabajo = NuloACadena(rs[QStringLiteral("sTrabajo")]);
    r.nImpresora = static_cast<short>(rs[QStringLiteral("nImpresora")].toInt());
    r.envio.nEnviados = rs[QStringLiteral("nEnviados")].toInt();
    r.clave = clave;
    r.bGuardado = true;
    return r;
}

GuardadoReporte::GuardadoReporte()
{
    abierta_ = CnnLocal().BeginTrans();
}

GuardadoReporte::~GuardadoReporte()
{
    if (abierta_)
        CnnLocal().RollbackTrans();
}

void GuardadoReporte::Guardar(ReporteCompuesto& r, const std::function<bool()>& contar)
{
    clsConexion& local = CnnLocal();
    if (!abierta_)
        FalloLocalReporte(kPasoGuardado, local.ErrorTransaccion());
    QJsonArray bloques;
    for (const QString& b : r.buffer.Bloques())
        bloques.append(b);
    if ((contar && !contar())
        || !DBAdmin().EjecutarSentencia(local, kSqlGuardar,
                                        {r.clave, r.nImpresora, r.trabajo,
                                         QString::fromUtf8(QJsonDocument(bloques).toJson(QJsonDocument::Compact)),
                                         r.buffer.Bloque(), r.buffer.LineasBloque(),
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                        true))
        throw ErrorConsultaReporte();
    abierta_ = false;
    if (!local.CommitTrans()) {
        const QSqlError error = local.ErrorTransaccion();
        local.RollbackTrans();
        FalloLocalReporte(kPasoGuardado, error);
    }
    r.bGuardado = true;
    NotarEnvios(r);
}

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
    const ErroresBDEnPalabrasDelPrograma enPalabras;
    const bool bTransaccion = local.BeginTrans();
    clsRecordset rs;
    bool ok = DBAdmin().EjecutarConsulta(local, kSqlMaximaOperacion, {}, rs, false);
    if (ok) {
        const QString maximo = TextoReporte(rs, QStringLiteral("maximo"));
        const qlonglong codigo = maximo.isEmpty() ? 1 : maximo.toLongLong() + 1;
        ok = DBAdmin().EjecutarSentencia(local, kSqlMarca, {codigo, e.psUsuario, sFecha, iTipoReporte, e.psCaja, e.psTurno},
                                         false);
    }
    QSqlError error = DBAdmin().UltimoErrorBD();
    if (ok && bTransaccion && !local.CommitTrans()) {
        ok = false;
        error = local.ErrorTransaccion();
    }
    if (ok)
        return;
    // Nothing of the marker stays open while the cashier reads why.
    if (bTransaccion)
        local.RollbackTrans();
    FalloLocalReporte(kPasoMarca, error);
}

ResultadoIntento EntregarReporte(ReporteCompuesto& r)
{
    const EstadoPrograma& e = Estado();
    const short nModo = r.nImpresora == 1 ? e.pnFlagCortaPapel : e.pnFlagCortaPapelALT;
    switch (ImprimirBloquesReporte(r.buffer, r.nImpresora, nModo, r.trabajo, r.envio, {})) {
    case ResultadoImpresion::Impreso: return {FinIntento::Impreso, {}};
    case ResultadoImpresion::Fallido: return {FinIntento::Fallo, {}};
    case ResultadoImpresion::SinModo: break;
    }
    return {FinIntento::NoImpreso, {}};
}

bool EjecutarReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const IntentoDeReporte& intento,
                     const OpcionesReporte& opciones)
{
    // A query or statement of the report that fails is told in the program's
    // words; the database's error, with the statement, goes to the day's log.
    const ErroresBDEnPalabrasDelPrograma enPalabras;
    Rechazos() = {};
    principal.bReporteRechazadoPorLaCaja = false;
    if (!opciones.clave.isEmpty()) {
        if (std::optional<ReporteCompuesto> guardado = ReporteEnImpresion(opciones.clave)) {
            const bool impreso = EjecutarDesde(principal, sLetraReporte, intento, opciones,
                                               std::make_unique<ReporteCompuesto>(std::move(*guardado)));
            if (opciones.bSoloLoQueFalta)
                return impreso;
        }
    }
    return EjecutarDesde(principal, sLetraReporte, intento, opciones, nullptr);
}

} // namespace teskpos
