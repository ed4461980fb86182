#include "sync/identidad.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/utilidades.h"
#include "sync/envio_lineas.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using sincro::Texto;

// ---- back office

// The back office's largest numbers of the desk, the ends of its Z ranges and
// the moment its last Z arrived.
const QString kSqlMayoresServidor = QStringLiteral(
    "SELECT (SELECT COALESCE(MAX(cOperIdLocal), 0) FROM Operacion WHERE cCajaCodi = ? AND cOperIdLocal IS NOT NULL) AS linea,"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela WHERE cCajaCodi = ?) AS paralela,"
    " COALESCE(MAX(IdZ), 0) AS z, COALESCE(MAX(cOperIdFin), 0) AS fin, COALESCE(MAX(cOperIdPFin), 0) AS finp,"
    " COALESCE(to_char(MAX(dFechRegistro), 'YYYY-MM-DD HH24:MI:SS'), '') AS momento"
    " FROM CabeceraZ WHERE Caja = ?");
// The desk's Z snapshots after a number, as the desk keeps them.
const QString kSqlCabecerasServidor = QStringLiteral(
    "SELECT IdZ, Caja, CantidadTotal, MontoTotal, to_char(Fecha, 'YYYY-MM-DD') AS Fecha, RangoTKBOL, RangoTKFAC, CodigoRep,"
    " cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin FROM CabeceraZ WHERE Caja = ? AND IdZ > ? ORDER BY IdZ");
// The desk's parallel operations of some codes (the first of a code repeated by
// an old upload), with their state.
const QString kSqlParalelasServidor = QStringLiteral(
    "SELECT DISTINCT ON (cOperCode) cOperCode, cOperTipo, dOperFech, nMontoSoles, cDocCodigo, cDocSerie, cDocTipo, cEstado,"
    " cOperCodeRela, cOperCodeAnul FROM OperacionParalela WHERE cCajaCodi = ? AND cOperCode = ANY (?::integer[])"
    " ORDER BY cOperCode, nIdOperacionParalela");

// ---- local

// The desk's: the line sequence (what it has handed out, also of rows moved to
// history), the largest codes the next ones are counted from, the watermarks of
// its last closing and the closing marker.
const QString kSqlMayoresLocales = QStringLiteral(
    "SELECT MAX((SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'Operacion' COLLATE NOCASE),"
    "           (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion)) AS linea,"
    " (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela) AS paralela,"
    " (SELECT COALESCE(MAX(IdZ), 0) FROM CabeceraZ) AS z,"
    " (SELECT cOperId FROM Configuracion) AS marca, (SELECT cOperIdP FROM Configuracion) AS marcap,"
    " (SELECT iCierreCaja FROM Configuracion) AS cierre");

// Rows the back office may hold closed: open rows, and product lines not marked
// as sent (the money rows of a closed period never are: they do not go up).
const QString kSqlLineasPorRevisar = QStringLiteral(" SELECT ") + QLatin1String(sincro::kColumnasLocalesLinea)
                                     + QStringLiteral(" FROM Operacion WHERE cOperID <= ? AND (cOperFlagAbierto = 1"
                                                      " OR (COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0))"
                                                      " ORDER BY cOperID");
const QString kSqlAbiertasDesde =
    QStringLiteral("SELECT cOperID FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperID >= ? ORDER BY cOperID");
const QString kSqlParalelasPorRevisar = QStringLiteral(
    "SELECT cOperCode, cOperTipo, dOperFech, nMontoSoles, cDocCodigo, cDocSerie, cDocTipo, cEstado, cOperCodeRela,"
    " cOperCodeAnul, cOperFlagAbierto FROM OperacionParalela WHERE cOperCode <= ?"
    " AND (cOperFlagAbierto = 1 OR COALESCE(cFlagSincronizacion, '0') <> '1') ORDER BY cOperCode");

const QString kSqlCerrarLineas = QStringLiteral(
    "UPDATE Operacion SET cOperFlagAbierto = 0, cFlagSincronizacion = '1' WHERE cOperID IN (SELECT value FROM json_each(?))");
const QString kSqlRenumerarLinea = QStringLiteral("UPDATE Operacion SET cOperID = ? WHERE cOperID = ?");
const QString kSqlCerrarParalela = QStringLiteral(
    "UPDATE OperacionParalela SET cOperFlagAbierto = 0, cFlagSincronizacion = '1' WHERE cOperCode = ?");
const QString kSqlCerrarParalelaComoServidor = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = ?, cOperCodeRela = ?, cOperCodeAnul = ?, cOperFlagAbierto = 0,"
    " cFlagSincronizacion = '1' WHERE cOperCode = ?");
const QString kSqlDeberEstadoParalela = QStringLiteral(
    "INSERT OR REPLACE INTO EstadoParalelaPendiente (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio)"
    " SELECT cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, datetime('now', 'localtime') FROM OperacionParalela"
    " WHERE cOperCode = ?");
const QString kSqlMarcas = QStringLiteral("UPDATE Configuracion SET cOperId = ?, cOperIdP = ?");

const QString kSqlNombreTablaOperacion =
    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Operacion' COLLATE NOCASE");
const QString kSqlSubirSecuencia = QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
const QString kSqlCrearSecuencia = QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
const QString kSqlReservaParalela = QStringLiteral(
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc,"
    " cOperFlagAbierto, cFlagSincronizacion) VALUES (?, 0, ?, 'RESERVA', '0', ?, '', 'ADMIN', 0, '1')");
const QString kSqlReservaZ = QStringLiteral(
    "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, bFlagSincro) VALUES (?, ?, 0, 0, 1)");
const QString kSqlCopiaZ = QStringLiteral(
    "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni,"
    " cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
const QString kSqlContadorZ1 = QStringLiteral("UPDATE _Tmp1 SET idz = ?, Imac = Imac + ? WHERE prn = 2");
const QString kSqlCrearContadorZ1 = QStringLiteral("INSERT INTO _Tmp1 (prn, idz, Imac) VALUES (2, ?, ?)");

struct LoDelServidor {
    qint64 linea = 0;
    qint64 paralela = 0;
    qint64 z = 0;
    qint64 fin = 0;  // the end of the desk's last Z range of lines
    qint64 finP = 0; // of parallel operations
    QDateTime momento; // when its last Z arrived
};

struct LoLocal {
    qint64 linea = 0;
    qint64 paralela = 0;
    qint64 z = 0;
    QString marca;
    QString marcaP;
    int cierre = 6;
};

// A parallel operation of the copy that a closed range of the back office holds.
struct ParalelaRepuesta {
    qint64 codigo = 0;
    enum class Estado { Igual, DelServidor, Debido } estado = Estado::Igual;
    QVariant cEstado, cOperCodeRela, cOperCodeAnul; // the back office's (DelServidor)
};

// What the catch-up of a restored copy writes.
struct Restauracion {
    QList<qint64> lineasCerradas;
    std::vector<std::pair<qint64, qint64>> renumeradas; // (id, new id), in order
    std::vector<ParalelaRepuesta> paralelas;
    qint64 marca = 0;
    qint64 marcaP = 0;
    qint64 mayorLinea = 0; // the largest line id handed out after it
    int paralelasNuevas = 0; // new operations under codes of the back office's range
};

std::optional<LoDelServidor> LeerServidor(clsConexion& servidor, const QString& caja)
{
    clsRecordset srv;
    if (!DBAdmin().EjecutarConsulta(servidor, kSqlMayoresServidor, {caja, caja, caja}, srv) || srv.Vacio())
        return std::nullopt;
    LoDelServidor s;
    s.linea = EnteroTruncado(srv[QStringLiteral("linea")]);
    s.paralela = EnteroTruncado(srv[QStringLiteral("paralela")]);
    s.z = EnteroTruncado(srv[QStringLiteral("z")]);
    s.fin = EnteroTruncado(srv[QStringLiteral("fin")]);
    s.finP = EnteroTruncado(srv[QStringLiteral("finp")]);
    s.momento = sincro::MomentoLocal(srv[QStringLiteral("momento")]);
    return s;
}

std::optional<LoLocal> LeerLocal(clsConexion& local)
{
    clsRecordset loc;
    if (!DBAdmin().EjecutarConsulta(local, kSqlMayoresLocales, loc) || loc.Vacio())
        return std::nullopt;
    LoLocal l;
    l.linea = EnteroTruncado(loc[QStringLiteral("linea")]);
    l.paralela = EnteroTruncado(loc[QStringLiteral("paralela")]);
    l.z = EnteroTruncado(loc[QStringLiteral("z")]);
    l.marca = Texto(loc[QStringLiteral("marca")]);
    l.marcaP = Texto(loc[QStringLiteral("marcap")]);
    const QString cierre = Texto(loc[QStringLiteral("cierre")]);
    l.cierre = cierre.isEmpty() ? 6 : static_cast<int>(EnteroTruncado(cierre));
    return l;
}

// Whether a row was recorded before the back office's last Z arrived (a row of
// the copy): to the second, so that a row of the same second counts as recorded
// after it.
bool Anterior(const QVariant& fecha, const QDateTime& momento)
{
    const QDateTime m = sincro::MomentoLocal(fecha);
    return !momento.isValid() || (m.isValid() && m < momento);
}

// The lines: which of the copy's rows the back office holds closed, and the new
// open lines under ids it holds, numbered again after them.
bool RevisarLineas(clsConexion& servidor, const QString& caja, const LoDelServidor& s, const LoLocal& l, Restauracion& r)
{
    clsConexion& local = CnnLocal();
    const qint64 limite = std::max(s.linea, s.fin);
    const std::optional<std::vector<sincro::FilaOperacion>> filas = sincro::LeerFilasOperacion(local, kSqlLineasPorRevisar, {limite});
    if (!filas)
        return false;
    using C = sincro::ColumnaLocal;
    QList<qint64> ids;
    for (const sincro::FilaOperacion& f : *filas)
        if (EnteroTruncado(f[C::cProdCode]) != 0)
            ids << EnteroTruncado(f[C::cOperID]);
    const QHash<qint64, QVariantMap> enServidor = sincro::LineasEnServidor(servidor, caja, ids);
    const QHash<qint64, sincro::DocumentoVenta> anulados = sincro::DocumentosAnulados(*filas);

    // A transaction is the copy's or new as a whole: its product lines tell.
    enum class Origen { Copia, Nueva, Incierta };
    QHash<qint64, Origen> transacciones;
    const auto origenLinea = [&](const sincro::FilaOperacion& f) {
        const auto it = enServidor.constFind(EnteroTruncado(f[C::cOperID]));
        if (it == enServidor.constEnd())
            return Origen::Incierta;
        const sincro::LineaTicket linea = sincro::LineaDeFila(f, ClienteTarjeta{}, anulados);
        return sincro::CompararLinea(linea, *it) == sincro::Comparacion::Conflicto ? Origen::Nueva : Origen::Copia;
    };
    for (const sincro::FilaOperacion& f : *filas) {
        if (EnteroTruncado(f[C::cProdCode]) == 0)
            continue;
        const Origen o = origenLinea(f);
        const qint64 codigo = EnteroTruncado(f[C::cOperCode]);
        const Origen t = transacciones.value(codigo, Origen::Incierta);
        if (o == Origen::Nueva || (o == Origen::Copia && t != Origen::Nueva))
            transacciones.insert(codigo, o);
    }
    qint64 primeraNueva = 0;
    for (const sincro::FilaOperacion& f : *filas) {
        const qint64 id = EnteroTruncado(f[C::cOperID]);
        const bool abierta = EnteroTruncado(f[C::cOperFlagAbierto]) == 1;
        Origen o = transacciones.value(EnteroTruncado(f[C::cOperCode]), Origen::Incierta);
        if (o == Origen::Incierta) {
            // Nothing of its transaction on the back office: a closed row is left to
            // its own period's upload; an open one is the copy's when it is older
            // than the back office's last Z.
            if (!abierta)
                continue;
            o = Anterior(f[C::dOperFech], s.momento) ? Origen::Copia : Origen::Nueva;
        }
        if (o == Origen::Copia) {
            if (id <= s.fin)
                r.lineasCerradas << id;
        } else if (abierta && primeraNueva == 0) {
            primeraNueva = id;
        }
    }
    r.mayorLinea = std::max({l.linea, s.linea, s.fin});
    if (primeraNueva > 0) {
        // The open rows from the first new one on, in their order, after
        // everything the back office holds (the copy's rows among them that it
        // holds closed are closed instead).
        clsRecordset abiertas;
        if (!DBAdmin().EjecutarConsulta(local, kSqlAbiertasDesde, {primeraNueva}, abiertas))
            return false;
        const QSet<qint64> cerradas(r.lineasCerradas.begin(), r.lineasCerradas.end());
        for (abiertas.MoveFirst(); !abiertas.EOF_(); abiertas.MoveNext()) {
            const qint64 id = EnteroTruncado(abiertas.Campo(0));
            if (!cerradas.contains(id))
                r.renumeradas.emplace_back(id, ++r.mayorLinea);
        }
    }
    r.marca = std::max(EnteroTruncado(l.marca), s.fin);
    return true;
}

// The parallel operations: which of the copy's the back office holds closed, and
// with which state; the period's start stays below a new open operation under a
// code of the back office's range.
bool RevisarParalelas(clsConexion& servidor, const QString& caja, const LoDelServidor& s, const LoLocal& l, Restauracion& r)
{
    clsConexion& local = CnnLocal();
    const qint64 limite = std::max(s.paralela, s.finP);
    clsRecordset ops;
    if (!DBAdmin().EjecutarConsulta(local, kSqlParalelasPorRevisar, {limite}, ops))
        return false;
    r.marcaP = std::max(EnteroTruncado(l.marcaP), s.finP);
    if (ops.Vacio())
        return true;
    QList<qint64> codigos;
    for (ops.MoveFirst(); !ops.EOF_(); ops.MoveNext())
        codigos << EnteroTruncado(ops[QStringLiteral("cOperCode")]);
    clsRecordset srv;
    if (!DBAdmin().EjecutarConsulta(servidor, kSqlParalelasServidor, {caja, sincro::ArregloEnteros(codigos)}, srv)) {
        sincro::RevisarConexionServidor(servidor);
        return false;
    }
    QHash<qint64, int> filaServidor;
    for (int i = 0; i < srv.RecordCount(); ++i)
        filaServidor.insert(EnteroTruncado(srv.Valor(i, QStringLiteral("cOperCode"))), i);

    const auto campo = [](const clsRecordset& rs, int fila, const char* c) { return rs.Valor(fila, QString::fromLatin1(c)); };
    const auto misma = [&](int fl, int fs) {
        return EnteroTruncado(campo(ops, fl, "cOperTipo")) == EnteroTruncado(campo(srv, fs, "cOperTipo"))
               && sincro::MismoMomento(campo(ops, fl, "dOperFech"), campo(srv, fs, "dOperFech"))
               && sincro::MismoNumero(campo(ops, fl, "nMontoSoles"), campo(srv, fs, "nMontoSoles"))
               && EnteroTruncado(campo(ops, fl, "cDocCodigo")) == EnteroTruncado(campo(srv, fs, "cDocCodigo"))
               && Texto(campo(ops, fl, "cDocSerie")) == Texto(campo(srv, fs, "cDocSerie"))
               && Texto(campo(ops, fl, "cDocTipo")) == Texto(campo(srv, fs, "cDocTipo"));
    };
    // Which are the copy's (by the back office's own copy, else by age), which new.
    std::vector<int> copia;
    QSet<qint64> nuevas;
    qint64 primeraNueva = 0;
    for (int fl = 0; fl < ops.RecordCount(); ++fl) {
        const qint64 codigo = EnteroTruncado(campo(ops, fl, "cOperCode"));
        const bool abierta = EnteroTruncado(campo(ops, fl, "cOperFlagAbierto")) == 1;
        const auto it = filaServidor.constFind(codigo);
        bool deLaCopia;
        if (it != filaServidor.constEnd())
            deLaCopia = misma(fl, *it);
        else if (abierta)
            deLaCopia = Anterior(campo(ops, fl, "dOperFech"), s.momento);
        else
            continue; // closed, not there: left to its own period's upload
        if (deLaCopia) {
            if (codigo <= s.finP)
                copia.push_back(fl);
            continue;
        }
        nuevas.insert(codigo);
        if (abierta && codigo <= r.marcaP && primeraNueva == 0)
            primeraNueva = codigo;
    }
    // An operation made after the copy: new here, or beyond what the back office holds.
    const auto nueva = [&](const QVariant& v) {
        const qint64 c = EnteroTruncado(v);
        return c != 0 && (c > limite || nuevas.contains(c));
    };
    for (int fl : copia) {
        ParalelaRepuesta p;
        p.codigo = EnteroTruncado(campo(ops, fl, "cOperCode"));
        const auto it = filaServidor.constFind(p.codigo);
        if (it != filaServidor.constEnd()) {
            const int fs = *it;
            const bool igual = Texto(campo(ops, fl, "cEstado")) == Texto(campo(srv, fs, "cEstado"))
                               && EnteroTruncado(campo(ops, fl, "cOperCodeRela")) == EnteroTruncado(campo(srv, fs, "cOperCodeRela"))
                               && EnteroTruncado(campo(ops, fl, "cOperCodeAnul")) == EnteroTruncado(campo(srv, fs, "cOperCodeAnul"));
            if (!igual) {
                // Changed at the desk since the copy was put back (liquidated or
                // voided there while the back office holds it live, or through an
                // operation made after the copy): the change is owed to the back
                // office. Otherwise the back office's state is the later one (the
                // closing the copy missed changed it).
                const bool viva = Texto(campo(ops, fl, "cEstado")) == QLatin1String("1");
                const bool vivaServidor = Texto(campo(srv, fs, "cEstado")) == QLatin1String("1");
                if ((!viva && vivaServidor) || nueva(campo(ops, fl, "cOperCodeRela")) || nueva(campo(ops, fl, "cOperCodeAnul"))) {
                    p.estado = ParalelaRepuesta::Estado::Debido;
                } else {
                    p.estado = ParalelaRepuesta::Estado::DelServidor;
                    p.cEstado = Texto(campo(srv, fs, "cEstado"));
                    p.cOperCodeRela = EnteroTruncado(campo(srv, fs, "cOperCodeRela"));
                    p.cOperCodeAnul = EnteroTruncado(campo(srv, fs, "cOperCodeAnul"));
                }
            }
        }
        r.paralelas.push_back(p);
    }
    if (primeraNueva > 0) {
        r.marcaP = std::max(EnteroTruncado(l.marcaP), primeraNueva - 1);
        r.paralelasNuevas = static_cast<int>(nuevas.size());
    }
    return true;
}

QString ListaJson(const QList<qint64>& ids)
{
    QStringList textos;
    textos.reserve(ids.size());
    for (qint64 id : ids)
        textos << QString::number(id);
    return QLatin1Char('[') + textos.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool EscribirRestauracion(clsConexion& local, const Restauracion& r)
{
    if (!r.lineasCerradas.isEmpty()
        && !DBAdmin().EjecutarSentencia(local, kSqlCerrarLineas, {ListaJson(r.lineasCerradas)}, true))
        return false;
    for (const auto& [id, nuevo] : r.renumeradas)
        if (!DBAdmin().EjecutarSentencia(local, kSqlRenumerarLinea, {nuevo, id}, true))
            return false;
    for (const ParalelaRepuesta& p : r.paralelas) {
        const bool ok =
            p.estado == ParalelaRepuesta::Estado::DelServidor
                ? DBAdmin().EjecutarSentencia(local, kSqlCerrarParalelaComoServidor,
                                              {p.cEstado, p.cOperCodeRela, p.cOperCodeAnul, p.codigo}, true)
                : DBAdmin().EjecutarSentencia(local, kSqlCerrarParalela, {p.codigo}, true)
                      && (p.estado != ParalelaRepuesta::Estado::Debido
                          || DBAdmin().EjecutarSentencia(local, kSqlDeberEstadoParalela, {p.codigo}, true));
        if (!ok)
            return false;
    }
    return DBAdmin().EjecutarSentencia(local, kSqlMarcas, {r.marca, r.marcaP}, true);
}

void RegistrarRestauracion(const Restauracion& r, const LoDelServidor& s)
{
    GrabarLog(QStringLiteral("La caja se puso al día con el servidor (base de datos repuesta): ")
              + QString::number(r.lineasCerradas.size()) + QStringLiteral(" filas y ")
              + QString::number(r.paralelas.size())
              + QStringLiteral(" operaciones paralelas ya cerradas en el servidor; el periodo abierto empieza después de ")
              + QString::number(r.marca) + QStringLiteral(" / ") + QString::number(r.marcaP) + QLatin1Char('.'));
    if (!r.renumeradas.empty())
        GrabarLog(QStringLiteral("Filas registradas tras reponer la base de datos renumeradas desde ")
                  + QString::number(r.renumeradas.front().first) + QStringLiteral(" al ")
                  + QString::number(r.renumeradas.front().second) + QStringLiteral(": ")
                  + QString::number(r.renumeradas.size()) + QStringLiteral(" filas."));
    if (r.paralelasNuevas > 0)
        GrabarLog(QStringLiteral("Hay ") + QString::number(r.paralelasNuevas)
                  + QStringLiteral(" operaciones paralelas registradas tras reponer la base de datos con códigos que el servidor"
                                   " ya tiene hasta ")
                  + QString::number(s.finP) + QLatin1Char('.'));
}

// The number at the end of a Z1 report's code line ("Código Rep. Z1: 000123").
qint64 NumeroCodigoZ1(const QString& codigo)
{
    static const QRegularExpression cifras(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch m = cifras.match(codigo);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

} // namespace

bool AlcanzarIdentidades(clsConexion& servidor, const QString& sCaja)
{
    const QString caja = sCaja.trimmed();
    const std::optional<LoDelServidor> s = LeerServidor(servidor, caja);
    if (!s)
        return false;
    clsConexion& local = CnnLocal();
    const std::optional<LoLocal> l = LeerLocal(local);
    if (!l)
        return false;
    // The back office holds closed a range past the desk's last closing: the desk
    // runs on a copy from before it. Not while a closing has counted its period.
    const bool repuesta = (s->fin > EnteroTruncado(l->marca) || s->finP > EnteroTruncado(l->marcaP))
                          && (l->cierre == 0 || l->cierre == 1 || l->cierre == 6);
    const qint64 linea = std::max(s->linea, s->fin);
    const qint64 paralela = std::max(s->paralela, s->finP);
    bool subirLinea = linea > l->linea;
    const bool subirParalela = paralela > l->paralela;
    const bool subirZ = s->z > l->z;
    if (!repuesta && !subirLinea && !subirParalela && !subirZ)
        return true;

    // What is read of the back office, before the local transaction.
    Restauracion restauracion;
    if (repuesta) {
        try {
            if (!RevisarLineas(servidor, caja, *s, *l, restauracion) || !RevisarParalelas(servidor, caja, *s, *l, restauracion))
                return false;
        } catch (const sincro::Fallo&) {
            return false; // its message was shown
        }
        subirLinea = subirLinea || restauracion.mayorLinea > l->linea;
    }
    clsRecordset cabeceras;
    if (subirZ && !DBAdmin().EjecutarConsulta(servidor, kSqlCabecerasServidor, {caja, l->z}, cabeceras))
        return false;

    if (!local.BeginTrans())
        return false;
    bool ok = !repuesta || EscribirRestauracion(local, restauracion);
    if (ok && subirLinea) {
        clsRecordset nombre;
        ok = DBAdmin().EjecutarConsulta(local, kSqlNombreTablaOperacion, nombre) && !nombre.Vacio();
        const QString tabla = ok ? Texto(nombre.Campo(0)) : QString();
        const qint64 secuencia = std::max(linea, restauracion.mayorLinea);
        ok = ok && DBAdmin().EjecutarSentencia(local, kSqlSubirSecuencia, {secuencia, tabla}, true);
        if (ok && local.FilasAfectadas() == 0)
            ok = DBAdmin().EjecutarSentencia(local, kSqlCrearSecuencia, {tabla, secuencia}, true);
    }
    if (ok && subirParalela)
        ok = DBAdmin().EjecutarSentencia(local, kSqlReservaParalela, {paralela, sincro::AhoraLocal(), caja}, true);
    if (ok && subirZ) {
        // The back office's snapshots the desk lacks, and the Z1 report's count
        // past them; a placeholder of the number when none could be read.
        qint64 codigoZ1 = 0;
        double acumulado = 0;
        for (cabeceras.MoveFirst(); ok && !cabeceras.EOF_(); cabeceras.MoveNext()) {
            const auto c = [&](const char* columna) { return cabeceras[QString::fromLatin1(columna)]; };
            ok = DBAdmin().EjecutarSentencia(local, kSqlCopiaZ,
                                             {EnteroTruncado(c("IdZ")), Texto(c("Caja")), c("CantidadTotal").toDouble(),
                                              c("MontoTotal").toDouble(), Texto(c("Fecha")).isEmpty() ? QVariant() : QVariant(Texto(c("Fecha"))),
                                              Texto(c("RangoTKBOL")),
                                              Texto(c("RangoTKFAC")), Texto(c("CodigoRep")), c("cOperIdIni"), c("cOperIdFin"),
                                              c("cOperIdPIni"), c("cOperIdPFin")},
                                             true);
            if (const qint64 n = NumeroCodigoZ1(Texto(c("CodigoRep"))); n > 0)
                codigoZ1 = n;
            acumulado += c("MontoTotal").toDouble();
        }
        if (ok && cabeceras.Vacio())
            ok = DBAdmin().EjecutarSentencia(local, kSqlReservaZ, {s->z, caja}, true);
        if (ok && codigoZ1 > 0) {
            ok = DBAdmin().EjecutarSentencia(local, kSqlContadorZ1, {codigoZ1, acumulado}, true);
            if (ok && local.FilasAfectadas() == 0)
                ok = DBAdmin().EjecutarSentencia(local, kSqlCrearContadorZ1, {codigoZ1, acumulado}, true);
        }
    }
    if (!ok || !local.CommitTrans()) {
        local.RollbackTrans();
        return false;
    }
    if (repuesta)
        RegistrarRestauracion(restauracion, *s);
    return true;
}

bool AlcanzarIdentidadesSiResponde(const QString& sCaja)
{
    if (AlcanceSinEsperar(Servidor::Logistica) == Alcance::Caido)
        return false;
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, false);
    return servidor && AlcanzarIdentidades(*servidor, sCaja);
}

} // namespace teskpos
