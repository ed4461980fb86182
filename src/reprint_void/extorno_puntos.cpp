#include "reprint_void/extorno_puntos.h"

#include <QSqlError>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/puntos.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kSqlTitulares = QStringLiteral("SELECT cClieCode, IdLocal FROM Tarjeta WHERE nTarjNumb = ? ORDER BY IdLocal");
const QString kSqlTitularEnLocal =
    QStringLiteral("SELECT cClieCode, IdLocal FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?");
const QString kSqlCliente =
    QStringLiteral("SELECT cClieCode, IdLocal FROM Cliente WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlBloquear =
    QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = ? AND IdLocal = ? FOR UPDATE");
const QString kSqlAcumulado = QStringLiteral(
    "SELECT COALESCE(SUM(nPuntCant), 0) AS puntos, COUNT(*) AS filas FROM Acumulacion_Punto"
    " WHERE cClieCode = ? AND IdLocal = ? AND cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?");
const QString kSqlBorrar = QStringLiteral(
    "DELETE FROM Acumulacion_Punto"
    " WHERE cClieCode = ? AND IdLocal = ? AND cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?");
const QString kSqlRestar = QStringLiteral(
    "UPDATE Cliente SET nPuntCant = GREATEST(nPuntCant - ?, 0) WHERE cClieCode = ? AND IdLocal = ?");
const QString kSqlRegla = QStringLiteral("SELECT nImpoMaxi, nPuntImpo, nPuntCant FROM Regla_Punto");
const QString kSqlCopiarRegla =
    QStringLiteral(" UPDATE Regla_Punto SET nImpoMaxi = ?, nPuntImpo = ?, nPuntCant = ?");

struct Titular {
    QString cClieCode;
    QString IdLocal;
};

// One transaction of the customer database, rolled back unless confirmed.
class TransaccionCliente {
public:
    explicit TransaccionCliente(clsConexion& cnn) : cnn_(cnn) {}
    ~TransaccionCliente()
    {
        if (activa_)
            cnn_.RollbackTrans();
    }
    TransaccionCliente(const TransaccionCliente&) = delete;
    TransaccionCliente& operator=(const TransaccionCliente&) = delete;
    bool Iniciar() { return activa_ = cnn_.BeginTrans(); }
    bool Confirmar()
    {
        activa_ = false;
        if (cnn_.CommitTrans())
            return true;
        cnn_.RollbackTrans();
        return false;
    }

private:
    clsConexion& cnn_;
    bool activa_ = false;
};

// The customer database, connected now (with its message when a connect is tried).
bool Conectado()
{
    EstadoPrograma& e = Estado();
    if (!e.pbClienteFueraLinea)
        ConectarBDCliente(true);
    return e.pbClienteEnLinea && e.pcnnCliente.EstaAbierta();
}

// The local copy of the loyalty rule takes the customer database's.
void CopiarRegla()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(Estado().pcnnCliente, kSqlRegla, rs) || rs.Vacio())
        return;
    DBAdmin().EjecutarSentencia(CnnLocal(), kSqlCopiarRegla,
                                {rs[QStringLiteral("nImpoMaxi")], rs[QStringLiteral("nPuntImpo")],
                                 rs[QStringLiteral("nPuntCant")]},
                                true);
}

// Takes the document's accruals off each holder, in one transaction.
ResultadoExtorno Extornar(const std::vector<Titular>& titulares, const DocumentoTransaccion& doc)
{
    ResultadoExtorno r;
    r.cClieCode = titulares.empty() ? QStringLiteral("0") : titulares.front().cClieCode;
    clsConexion& cnn = Estado().pcnnCliente;
    clsDBAdmin& db = DBAdmin();
    TransaccionCliente transaccion(cnn);
    if (!transaccion.Iniciar()) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode), IconoMensaje::Ninguno);
        return r;
    }
    qint64 total = 0;
    for (const Titular& t : titulares) {
        r.cClieCode = t.cClieCode;
        const QVariantList clave{t.cClieCode, t.IdLocal, doc.cDocTipo, doc.cDocSerie, doc.cDocCodigo};
        clsRecordset rs;
        if (!db.EjecutarConsulta(cnn, kSqlBloquear, {t.cClieCode, t.IdLocal}, rs)
            || !db.EjecutarConsulta(cnn, kSqlAcumulado, clave, rs)) {
            Dialogos().Mensaje(MensajeExtornoFallido(t.cClieCode), IconoMensaje::Ninguno);
            return r;
        }
        const qint64 puntos = rs[QStringLiteral("puntos")].toLongLong();
        if (rs[QStringLiteral("filas")].toLongLong() == 0)
            continue;
        if (!db.EjecutarSentencia(cnn, kSqlBorrar, clave, true)
            || !db.EjecutarSentencia(cnn, kSqlRestar, {puntos, t.cClieCode, t.IdLocal}, true)) {
            Dialogos().Mensaje(MensajeExtornoFallido(t.cClieCode), IconoMensaje::Ninguno);
            return r;
        }
        total += puntos;
    }
    if (!transaccion.Confirmar()) {
        Dialogos().Mensaje(cnn.Bd().lastError().text() + QStringLiteral("\n") + MensajeExtornoFallido(r.cClieCode),
                           IconoMensaje::Ninguno);
        return r;
    }
    r.bExtornado = true;
    r.nPuntos = total;
    CopiarRegla();
    return r;
}

std::vector<Titular> Titulares(const clsRecordset& rs)
{
    std::vector<Titular> lista;
    for (int i = 0; i < rs.RecordCount(); ++i)
        lista.push_back({NuloACadena(rs.Valor(i, QStringLiteral("cClieCode"))),
                         NuloACadena(rs.Valor(i, QStringLiteral("IdLocal")))});
    return lista;
}

} // namespace

QString MensajeExtornoFallido(const QString& cClieCode)
{
    return QStringLiteral("No se logró Extornar los puntos acumulados del cliente Cod:") + cClieCode;
}

QString MensajeTarjetaNoRegistrada(const QString& tarjeta, const QString& idLocal)
{
    QString texto = MensajeExtornoFallido(QStringLiteral("0")) + QStringLiteral("\nLa tarjeta ") + tarjeta
                    + QStringLiteral(" no está registrada");
    if (!idLocal.trimmed().isEmpty())
        texto += QStringLiteral(" en el local ") + idLocal.trimmed();
    return texto + QLatin1Char('.');
}

ResultadoExtorno Extorna_puntos(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento)
{
    ResultadoExtorno r;
    r.cClieCode = QStringLiteral("0");
    if (!Conectado()) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode), IconoMensaje::Ninguno);
        return r;
    }
    const QString sitio = nIdLocal.trimmed();
    clsRecordset rs;
    const bool leido = sitio.isEmpty()
                           ? DBAdmin().EjecutarConsulta(Estado().pcnnCliente, kSqlTitulares, {tarjeta.trimmed()}, rs)
                           : DBAdmin().EjecutarConsulta(Estado().pcnnCliente, kSqlTitularEnLocal,
                                                        {tarjeta.trimmed(), sitio}, rs);
    if (!leido) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode), IconoMensaje::Ninguno);
        return r;
    }
    if (rs.Vacio()) {
        Dialogos().Mensaje(MensajeTarjetaNoRegistrada(tarjeta.trimmed(), sitio), IconoMensaje::Ninguno);
        return r;
    }
    return Extornar(Titulares(rs), documento);
}

ResultadoExtorno ExtornaPuntosCliente(const QString& cClieCode, const QString& nIdLocal,
                                      const DocumentoTransaccion& documento)
{
    ResultadoExtorno r;
    r.cClieCode = cClieCode.trimmed().isEmpty() ? QStringLiteral("0") : cClieCode.trimmed();
    if (!Conectado()) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode), IconoMensaje::Ninguno);
        return r;
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(Estado().pcnnCliente, kSqlCliente, {cClieCode.trimmed(), nIdLocal.trimmed()}, rs)) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode), IconoMensaje::Ninguno);
        return r;
    }
    if (rs.Vacio()) {
        Dialogos().Mensaje(MensajeExtornoFallido(r.cClieCode) + QStringLiteral("\nEl cliente no está registrado en el local ")
                               + nIdLocal.trimmed() + QLatin1Char('.'),
                           IconoMensaje::Ninguno);
        return r;
    }
    return Extornar(Titulares(rs), documento);
}

bool QuitarAcumulacionesEnCola(const QString& tarjeta, const QString& nIdLocal, const DocumentoTransaccion& documento)
{
    QString sql = QStringLiteral(
        "DELETE FROM Acumulacion_Punto WHERE cSincroFlag = 0 AND nTarjNumb = ? AND cDocTipo = ? AND cDocSerie = ?"
        " AND cDocCodigo = ?");
    QVariantList valores{tarjeta.trimmed(), documento.cDocTipo, documento.cDocSerie, documento.cDocCodigo};
    if (!nIdLocal.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND IdLocal = ?");
        valores << nIdLocal.trimmed();
    }
    return DBAdmin().EjecutarSentencia(CnnLocal(), sql, valores, true);
}

} // namespace teskpos
