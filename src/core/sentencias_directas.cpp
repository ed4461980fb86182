#include "core/sentencias_directas.h"

#include <QCoreApplication>
#include <libpq-fe.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace teskpos {

namespace {

// How many statements a connection keeps prepared this way. Statements whose
// text carries values differ at every call: past this many the store is emptied
// (outside a transaction) so that they cannot pile up on the server.
constexpr int kMaximoDirectas = 256;

// The server's type numbers of the columns whose values are read here.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kXid = 28, kCid = 29, kVoid = 2278,
              kNumeric = 1700, kFloat4 = 700, kFloat8 = 701;
// ... and of those only the driver converts (dates, times, binary data).
constexpr Oid kBytea = 17, kAbstime = 702, kReltime = 703, kDate = 1082, kTime = 1083, kTimetz = 1266,
              kTimestamp = 1114, kTimestamptz = 1184;

bool SoloDelDriver(Oid tipo)
{
    switch (tipo) {
    case kBytea:
    case kAbstime:
    case kReltime:
    case kDate:
    case kTime:
    case kTimetz:
    case kTimestamp:
    case kTimestamptz:
        return true;
    default:
        return false;
    }
}

// The kind of value a column of `tipo` reads as, as the driver reads it.
QMetaType TipoDeColumna(Oid tipo)
{
    switch (tipo) {
    case kBool:
        return QMetaType(QMetaType::Bool);
    case kInt8:
        return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kVoid:
    case kRegproc:
    case kXid:
    case kCid:
        return QMetaType(QMetaType::Int);
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return QMetaType(QMetaType::Double);
    default:
        return QMetaType(QMetaType::QString);
    }
}

QVariant ValorDeColumna(const PGresult* r, int fila, int columna)
{
    const QMetaType tipo = TipoDeColumna(PQftype(r, columna));
    if (PQgetisnull(r, fila, columna))
        return QVariant(tipo, nullptr);
    const char* v = PQgetvalue(r, fila, columna);
    switch (tipo.id()) {
    case QMetaType::Bool:
        return QVariant(v[0] == 't');
    case QMetaType::LongLong: {
        const QByteArray texto = QByteArray::fromRawData(v, static_cast<qsizetype>(qstrlen(v)));
        return v[0] == '-' ? QVariant(texto.toLongLong()) : QVariant(texto.toULongLong());
    }
    case QMetaType::Int:
        return QVariant(std::atoi(v));
    case QMetaType::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(v, static_cast<qsizetype>(qstrlen(v))).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(v, "NaN") == 0)
            return QVariant(std::nan(""));
        if (qstricmp(v, "Infinity") == 0)
            return QVariant(HUGE_VAL);
        if (qstricmp(v, "-Infinity") == 0)
            return QVariant(-HUGE_VAL);
        return QVariant();
    }
    default:
        return QVariant(QString::fromUtf8(v));
    }
}

// The driver's error for a failed run: its own words for the step, the server's
// message with the SQL state it appends, the state apart.
QSqlError ErrorDelServidor(PGconn* pg, const PGresult* r, const char* paso)
{
    QString mensaje = QString::fromUtf8(PQerrorMessage(pg));
    QString estado;
    if (r) {
        estado = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        mensaje += QStringLiteral("(") + estado + QStringLiteral(")");
    }
    return QSqlError(QStringLiteral("QPSQL: ") + QCoreApplication::translate("QPSQLResult", paso), mensaje,
                     QSqlError::StatementError, estado);
}

QByteArray NombreNuevo()
{
    static std::atomic<unsigned> contador{0};
    return "teskpos_" + QByteArray::number(contador.fetch_add(1, std::memory_order_relaxed) + 1, 16);
}

struct Liberador {
    PGresult* r = nullptr;
    ~Liberador() { PQclear(r); }
};

} // namespace

QString MarcadoresNumerados(const QString& sql)
{
    QString resultado;
    resultado.reserve(sql.size() + 16);
    QChar cierre;
    int n = 0;
    for (const QChar c : sql) {
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
            resultado += c;
        } else if (c == QLatin1Char('?')) {
            resultado += QLatin1Char('$') + QString::number(++n);
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                cierre = c;
            resultado += c;
        }
    }
    return resultado;
}

bool TextoDirecto(const QVariant& valor, QByteArray& texto, bool& nulo)
{
    nulo = false;
    if (!valor.isValid() || valor.isNull()) {
        nulo = true;
        return true;
    }
    switch (valor.typeId()) {
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(valor.constData());
        nulo = s->isNull();
        if (!nulo)
            texto = s->toUtf8();
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        texto = valor.toString().toLatin1();
        return true;
    case QMetaType::Double: {
        const double d = valor.toDouble();
        if (std::isnan(d))
            texto = QByteArrayLiteral("NaN");
        else if (std::isinf(d))
            texto = d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        else
            texto = valor.toString().toLatin1();
        // The driver writes such a number as a numeric literal, which a text column
        // would receive without the exponent: left to it.
        return !texto.contains('e') && !texto.contains('E');
    }
    case QMetaType::Bool:
        texto = valor.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    default:
        return false;
    }
}

bool TextoParaParametro(const QVariant& valor, unsigned tipoParametro, QByteArray& texto)
{
    if (valor.typeId() != QMetaType::Double
        || (tipoParametro != kInt2 && tipoParametro != kInt4 && tipoParametro != kInt8))
        return true;
    const double d = valor.toDouble();
    if (!std::isfinite(d) || d == std::trunc(d))
        return true;
    // The driver's literal is a numeric that the server rounds, half away from
    // zero, into the whole-number column; the decimal text it writes is the
    // double's shortest, whose half is the double's own.
    if (std::fabs(d) >= 9.0e18)
        return false;
    texto = QByteArray::number(static_cast<qint64>(std::round(d)));
    return true;
}

SentenciasDirectas::Resultado SentenciasDirectas::Ejecutar(PGconn* pg, const QString& sql, const QVariantList& valores,
                                                           bool bEnTransaccion, QStringList* columnas,
                                                           std::vector<QVariantList>* filas)
{
    Resultado res;
    if (!pg || valores.isEmpty())
        return res;
    const size_t nValores = static_cast<size_t>(valores.size());
    std::vector<QByteArray> textos(nValores);
    std::vector<bool> nulos(nValores, false);
    for (size_t i = 0; i < nValores; ++i) {
        bool nulo = false;
        if (!TextoDirecto(valores[static_cast<qsizetype>(i)], textos[i], nulo))
            return res;
        nulos[i] = nulo;
    }

    auto it = preparadas_.find(sql);
    if (it != preparadas_.end() && !it->bDirecta)
        return res;
    if (it == preparadas_.end() && preparadas_.size() >= kMaximoDirectas) {
        if (bEnTransaccion)
            return res;
        QByteArray liberar;
        for (const Preparada& p : std::as_const(preparadas_))
            liberar += "DEALLOCATE " + p.nombre + ";";
        Liberador l{PQexec(pg, liberar.constData())};
        preparadas_.clear();
    }

    // Whatever an earlier query of the driver left unread goes, as the driver's
    // own next statement would discard it.
    while (PGresult* resto = PQgetResult(pg))
        PQclear(resto);

    // Statements the server still keeps that no longer serve (their result's
    // shape changed inside a transaction, which could not free them then).
    if (!bEnTransaccion && !porLiberar_.isEmpty()) {
        QByteArray liberar;
        for (const QByteArray& nombre : std::as_const(porLiberar_))
            liberar += "DEALLOCATE " + nombre + ";";
        Liberador l{PQexec(pg, liberar.constData())};
        porLiberar_.clear();
    }

    res.bTomada = true;
    for (int intento = 0;; ++intento) {
        if (it == preparadas_.end()) {
            Preparada p;
            p.nombre = NombreNuevo();
            {
                Liberador l{PQprepare(pg, p.nombre.constData(), MarcadoresNumerados(sql).toUtf8().constData(), 0, nullptr)};
                if (PQresultStatus(l.r) != PGRES_COMMAND_OK) {
                    res.error = ErrorDelServidor(pg, l.r, "Unable to prepare statement");
                    return res;
                }
            }
            {
                Liberador l{PQdescribePrepared(pg, p.nombre.constData())};
                if (PQresultStatus(l.r) != PGRES_COMMAND_OK) {
                    res.error = ErrorDelServidor(pg, l.r, "Unable to prepare statement");
                    return res;
                }
                p.bDirecta = true;
                for (int c = 0; c < PQnfields(l.r); ++c)
                    p.bDirecta = p.bDirecta && !SoloDelDriver(PQftype(l.r, c));
                for (int i = 0; i < PQnparams(l.r); ++i)
                    p.tiposParametros.push_back(PQparamtype(l.r, i));
            }
            it = preparadas_.insert(sql, p);
            if (!p.bDirecta) {
                // Its rows are the driver's to read: it runs the statement from now on.
                res.bTomada = false;
                return res;
            }
        }

        // Each value as the driver's literal reaches its parameter.
        std::vector<const char*> punteros(nValores, nullptr);
        for (size_t i = 0; i < nValores; ++i) {
            if (nulos[i])
                continue;
            if (i < it->tiposParametros.size()
                && !TextoParaParametro(valores[static_cast<qsizetype>(i)], it->tiposParametros[i], textos[i])) {
                res.bTomada = false;
                return res;
            }
            punteros[i] = textos[i].constData();
        }

        Liberador l{PQexecPrepared(pg, it->nombre.constData(), static_cast<int>(punteros.size()), punteros.data(), nullptr,
                                   nullptr, 0)};
        if (!l.r) {
            res.error = ErrorDelServidor(pg, nullptr, "Unable to send query");
            return res;
        }
        const ExecStatusType estado = PQresultStatus(l.r);
        if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
            res.error = ErrorDelServidor(pg, l.r, "Unable to create query");
            // A statement the server no longer keeps (its statements discarded),
            // or whose rows changed their shape (a column added to a table it
            // reads): prepared anew. Nothing ran; outside a transaction it runs
            // once more now, inside one the error has ended the transaction and
            // the next run prepares it.
            const QString sqlState = res.error.nativeErrorCode();
            const bool bOlvidada = sqlState == QLatin1String("26000");
            if (bOlvidada || sqlState == QLatin1String("0A000")) {
                if (!bOlvidada) {
                    if (bEnTransaccion) {
                        porLiberar_ << it->nombre;
                    } else {
                        Liberador d{PQexec(pg, ("DEALLOCATE " + it->nombre).constData())};
                    }
                }
                preparadas_.erase(it);
                it = preparadas_.end();
                if (!bEnTransaccion && intento == 0) {
                    res.error = QSqlError();
                    continue;
                }
            }
            return res;
        }
        res.bHecha = true;
        const char* tuplas = PQcmdTuples(l.r);
        res.filasAfectadas = QByteArray::fromRawData(tuplas, static_cast<qsizetype>(qstrlen(tuplas))).toInt();
        if (estado == PGRES_TUPLES_OK && columnas && filas) {
            const int nColumnas = PQnfields(l.r);
            for (int c = 0; c < nColumnas; ++c)
                *columnas << QString::fromUtf8(PQfname(l.r, c));
            const int nFilas = PQntuples(l.r);
            filas->reserve(static_cast<size_t>(nFilas));
            for (int f = 0; f < nFilas; ++f) {
                QVariantList fila;
                fila.reserve(nColumnas);
                for (int c = 0; c < nColumnas; ++c)
                    fila << ValorDeColumna(l.r, f, c);
                filas->push_back(std::move(fila));
            }
        }
        return res;
    }
}

} // namespace teskpos
