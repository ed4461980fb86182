#include "sync/envio_lineas.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "core/estado.h"
#include "core/limite_servidor.h"
#include "sync/columna_servidor.h"
#include "sync/copia_pg.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos::sincro {

namespace {

// The columns of a back-office ticket line, in the order the values travel, with
// the type each value is read as.
constexpr Columna kColumnasLinea[] = {
    {"cOperID", "integer"},         {"cOperIdLocal", "integer"},   {"cOperCode", "integer"},
    {"cUserDesc", "text"},          {"nTarjNumb", "text"},         {"cAlmaCode", "text"},
    {"cProdCode", "text"},          {"nProdCant", "numeric"},      {"nProdPrecUnit", "numeric"},
    {"dOperFech", "timestamp"},     {"cOperTipo", "integer"},      {"cOperFlagAnula", "integer"},
    {"cOperCodeAnula", "integer"},  {"cOperFlagAbierto", "integer"}, {"nMontoDolares", "numeric"},
    {"cCajaCodi", "text"},          {"cFlagSincronizacion", "text"}, {"cTurnoCodi", "text"},
    {"nDscto", "numeric"},          {"nServicio", "numeric"},      {"cCodiCLie", "text"},
    {"vDescClie", "text"},          {"cDocCodigo", "integer"},     {"cDocSerie", "text"},
    {"cDocTipo", "text"},           {"cRuc", "text"},              {"iTipoCliente", "integer"},
    {"IdLocal", "text"},            {"nidZ1", "integer"},
};
// The values of a LineaTicket: every column but the two numbers, the desk, the
// flag and the Z1 header (those come from the upload).
constexpr int kAntesDeCaja = 13; // cOperCode .. nMontoDolares

// The insert of one ticket line with its values: the text the log keeps of a line
// that failed.
const QString& SqlInsertarLinea()
{
    static const QString sql = [] {
        QStringList nombres;
        QStringList marcas;
        for (const Columna& c : kColumnasLinea) {
            nombres << QString::fromLatin1(c.nombre);
            marcas << QStringLiteral("?::") + QString::fromLatin1(c.tipo);
        }
        return QStringLiteral("INSERT INTO Operacion (") + nombres.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
               + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }();
    return sql;
}

int IndiceLinea(const char* columna)
{
    // The values of a LineaTicket leave out cOperID, cOperIdLocal, the desk, the
    // flag and the Z1 header.
    int indice = 0;
    for (const Columna& c : kColumnasLinea) {
        const QLatin1String nombre(c.nombre);
        if (nombre == QLatin1String("cOperID") || nombre == QLatin1String("cOperIdLocal")
            || nombre == QLatin1String("cCajaCodi") || nombre == QLatin1String("cFlagSincronizacion")
            || nombre == QLatin1String("nidZ1"))
            continue;
        if (nombre.compare(QLatin1String(columna), Qt::CaseInsensitive) == 0)
            return indice;
        ++indice;
    }
    return -1;
}

// The back-office columns of a ticket line, in the order its values travel.
QStringList ColumnasServidorLinea()
{
    QStringList columnas;
    for (const Columna& c : kColumnasLinea)
        columnas << QString::fromLatin1(c.nombre);
    return columnas;
}

// The back office's copy of a line that went up before and was voided or closed
// at home since.
const QString kSqlActualizarLinea = QStringLiteral(
    "UPDATE Operacion SET cOperFlagAnula = ?::integer, cOperCodeAnula = ?::integer, cOperFlagAbierto = ?::integer,"
    " dFechRegistro = now() WHERE cCajaCodi = ? AND cOperIdLocal = ?::integer");

// The lines of the desk the back office holds within a stretch of local ids (the
// unique index of the desk's ids serves it), those of the stretch asked for
// picked out here.
const QString kSqlLineasEnServidor = QStringLiteral(
    "SELECT cOperIdLocal, cOperCode, cProdCode, cDocTipo, cDocSerie, cDocCodigo, nProdCant, nProdPrecUnit, dOperFech,"
    " cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto FROM Operacion"
    " WHERE cCajaCodi = ? AND cOperIdLocal >= ? AND cOperIdLocal <= ?");
const QString kSqlLineasSueltasEnServidor = QStringLiteral(
    "SELECT cOperIdLocal, cOperCode, cProdCode, cDocTipo, cDocSerie, cDocCodigo, nProdCant, nProdPrecUnit, dOperFech,"
    " cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto FROM Operacion"
    " WHERE cCajaCodi = ? AND cOperIdLocal = ANY (?::integer[])");

// A void mirror row: it voids another sale and carries no document of its own.
bool EsEspejo(const FilaOperacion& f)
{
    return EnteroTruncado(f[ColumnaLocal::cOperFlagAnula]) == 1 && EnteroTruncado(f[ColumnaLocal::cOperCodeAnula]) != 0
           && Texto(f[ColumnaLocal::cDocTipo]).isEmpty();
}

const QString kSqlDocumentoAnulado = QStringLiteral(
    "SELECT cDocTipo, cDocSerie, cDocCodigo FROM (SELECT cOperID, cDocTipo, cDocSerie, cDocCodigo FROM Operacion"
    "  WHERE cOperCode = ? AND cDocTipo IN ('01', '02')"
    " UNION ALL SELECT cOperID, cDocTipo, cDocSerie, cDocCodigo FROM Operacion_Historico"
    "  WHERE cOperCode = ? AND cDocTipo IN ('01', '02')) ORDER BY cOperID LIMIT 1");

} // namespace

QVariant LineaTicket::Valor(const char* columna) const
{
    const int i = IndiceLinea(columna);
    return i < 0 ? QVariant() : valores.value(i);
}

QHash<qint64, DocumentoVenta> DocumentosAnulados(const std::vector<FilaOperacion>& filas)
{
    QHash<qint64, DocumentoVenta> documentos;
    for (const FilaOperacion& f : filas) {
        if (!EsEspejo(f))
            continue;
        const qint64 anulada = EnteroTruncado(f[ColumnaLocal::cOperCodeAnula]);
        if (documentos.contains(anulada))
            continue;
        clsRecordset doc;
        DocumentoVenta d;
        if (DBAdmin().EjecutarConsulta(CnnLocal(), kSqlDocumentoAnulado, {anulada, anulada}, doc) && !doc.Vacio())
            d = {Texto(doc[QStringLiteral("cDocTipo")]), Texto(doc[QStringLiteral("cDocSerie")]), doc[QStringLiteral("cDocCodigo")]};
        documentos.insert(anulada, d);
    }
    return documentos;
}

namespace {

// Whether Texto of the value is empty (Null or blank text; a number never is).
bool Vacio(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->trimmed().isEmpty();
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.isNull();
    default:
        return Texto(v).isEmpty();
    }
}

} // namespace

LineaTicket LineaDeFila(const FilaOperacion& f, const ClienteTarjeta& cliente, const QHash<qint64, DocumentoVenta>& anulados)
{
    using C = ColumnaLocal;
    LineaTicket l;
    l.nOperID = EnteroTruncado(f[C::cOperID]);
    l.sOperCode = Texto(f[C::cOperCode]);
    l.nOperCode = EnteroTruncado(f[C::cOperCode]);
    DocumentoVenta documento{Texto(f[C::cDocTipo]), Texto(f[C::cDocSerie]), f[C::cDocCodigo]};
    if (EsEspejo(f)) {
        const auto it = anulados.constFind(EnteroTruncado(f[C::cOperCodeAnula]));
        if (it != anulados.constEnd())
            documento = *it;
    }
    l.valores = {
        f[C::cOperCode],
        Texto(f[C::cUserDesc]),
        Texto(f[C::nTarjNumb]),
        Texto(f[C::cAlmaCode]),
        CodigoProducto(f[C::cProdCode]),
        f[C::nProdCant],
        f[C::nProdPrecUnit],
        f[C::dOperFech],
        f[C::cOperTipo],
        f[C::cOperFlagAnula],
        f[C::cOperCodeAnula],
        f[C::cOperFlagAbierto],
        f[C::nMontoDolares],
        // the desk and the sent flag go here
        Texto(f[C::cTurnoCodi]),
        f[C::nDscto],
        Vacio(f[C::nServicio]) ? QVariant(0) : f[C::nServicio],
        cliente.codigo,
        cliente.nombre,
        documento.cDocCodigo,
        documento.cDocSerie,
        documento.cDocTipo,
        Texto(f[C::cRuc]),
        cliente.iTipo,
        Texto(f[C::IdLocal]),
    };
    return l;
}

Comparacion CompararLinea(const LineaTicket& l, const QVariantMap& s)
{
    const auto campo = [&](const char* c) { return s.value(QString::fromLatin1(c).toLower()); };
    const bool misma = EnteroTruncado(l.Valor("cOperCode")) == EnteroTruncado(campo("cOperCode"))
                       && Texto(l.Valor("cProdCode")) == Texto(campo("cProdCode"))
                       && Texto(l.Valor("cDocTipo")) == Texto(campo("cDocTipo"))
                       && Texto(l.Valor("cDocSerie")) == Texto(campo("cDocSerie"))
                       && EnteroTruncado(l.Valor("cDocCodigo")) == EnteroTruncado(campo("cDocCodigo"))
                       && MismoNumero(l.Valor("nProdCant"), campo("nProdCant"))
                       && MismoNumero(l.Valor("nProdPrecUnit"), campo("nProdPrecUnit"))
                       && MismoMomento(l.Valor("dOperFech"), campo("dOperFech"));
    if (!misma)
        return Comparacion::Conflicto;
    const bool igual = EnteroTruncado(l.Valor("cOperFlagAnula")) == EnteroTruncado(campo("cOperFlagAnula"))
                       && EnteroTruncado(l.Valor("cOperCodeAnula")) == EnteroTruncado(campo("cOperCodeAnula"))
                       && EnteroTruncado(l.Valor("cOperFlagAbierto")) == EnteroTruncado(campo("cOperFlagAbierto"));
    return igual ? Comparacion::Igual : Comparacion::Cambiada;
}

QHash<qint64, QVariantMap> LineasEnServidor(clsConexion& cnn, const QString& sCaja, const QList<qint64>& ids)
{
    QHash<qint64, QVariantMap> presentes;
    if (ids.isEmpty())
        return presentes;
    const auto [menor, mayor] = std::minmax_element(ids.begin(), ids.end());
    const QSet<qint64> buscados(ids.begin(), ids.end());
    // A stretch of ids is asked for by its ends; a few ids scattered over many,
    // one by one.
    const bool tramo = *mayor - *menor < 2 * static_cast<qint64>(ids.size()) + 100;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, tramo ? kSqlLineasEnServidor : kSqlLineasSueltasEnServidor,
                                    tramo ? QVariantList{sCaja, *menor, *mayor} : QVariantList{sCaja, ArregloEnteros(ids)}, rs)) {
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo consultar las operaciones de la caja en el servidor."));
    }
    for (int f = 0; f < rs.RecordCount(); ++f) {
        const qint64 id = EnteroTruncado(rs.Valor(f, 0));
        if (!buscados.contains(id))
            continue;
        QVariantMap fila;
        for (int c = 0; c < rs.ColumnCount(); ++c)
            fila.insert(rs.Columnas().at(c).toLower(), rs.Valor(f, c));
        presentes.insert(id, fila);
    }
    return presentes;
}

namespace {

// What the back office holds under the id of a conflicting line, for the message.
QString DescribirLineaServidor(const QVariantMap& s)
{
    return QStringLiteral("operación ") + Texto(s.value(QStringLiteral("copercode"))) + QStringLiteral(", documento ")
           + Texto(s.value(QStringLiteral("cdocserie"))) + QLatin1Char('-') + NumeroDocumento(s.value(QStringLiteral("cdoccodigo")))
           + QStringLiteral(", producto ") + Texto(s.value(QStringLiteral("cprodcode")));
}

} // namespace

std::vector<EnvioLinea> EnviarLineas(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                     const std::vector<LineaTicket>& lineas, bool bPuntoGuardado, const QVariant& idZ1,
                                     const MientrasGuarda& mientras, qint64* siguiente)
{
    std::vector<EnvioLinea> resultado(lineas.size());
    if (lineas.empty()) {
        if (mientras && !bPuntoGuardado)
            mientras(resultado, [] { return false; });
        return resultado;
    }
    // A block of many thousand lines: its look-up and its COPY may take longer
    // than a single statement's bound.
    EsperaLarga espera;

    // Lines the back office holds already: compared, brought up to date when only
    // their void or closing changed since.
    QList<qint64> ids;
    ids.reserve(static_cast<qsizetype>(lineas.size()));
    for (const LineaTicket& l : lineas)
        ids << l.nOperID;
    const QHash<qint64, QVariantMap> presentes = LineasEnServidor(cnn, sCaja, ids);
    std::vector<size_t> faltan;
    faltan.reserve(lineas.size());
    for (size_t i = 0; i < lineas.size(); ++i) {
        const auto it = presentes.constFind(lineas[i].nOperID);
        if (it == presentes.constEnd()) {
            faltan.push_back(i);
            continue;
        }
        switch (CompararLinea(lineas[i], *it)) {
        case Comparacion::Igual:
            resultado[i].estado = EnvioLinea::Estado::YaEstaba;
            break;
        case Comparacion::Cambiada: {
            const LineaTicket& l = lineas[i];
            const bool hecho = EnPuntoGuardado(cnn, [&] {
                return DBAdmin().EjecutarSentencia(cnn, kSqlActualizarLinea,
                                                   {l.Valor("cOperFlagAnula"), l.Valor("cOperCodeAnula"), l.Valor("cOperFlagAbierto"),
                                                    sCaja, l.nOperID},
                                                   false);
            });
            if (!hecho)
                RevisarConexionServidor(cnn);
            resultado[i].estado = hecho ? EnvioLinea::Estado::Actualizada : EnvioLinea::Estado::Fallida;
            break;
        }
        case Comparacion::Conflicto:
            resultado[i].estado = EnvioLinea::Estado::Conflicto;
            resultado[i].sMotivo = DescribirLineaServidor(*it);
            break;
        }
    }
    if (faltan.empty()) {
        if (mientras && !bPuntoGuardado)
            mientras(resultado, [] { return false; });
        return resultado;
    }

    qint64 primero = siguiente ? *siguiente : 0;
    if (primero <= 0) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT COALESCE(MAX(cOperID), 0) AS n FROM Operacion WHERE cCajaCodi = ?"),
                                        {sCaja}, rs)) {
            RevisarConexionServidor(cnn);
            throw Fallo(QStringLiteral("No se pudo leer la numeración de la caja en el servidor."));
        }
        primero = EnteroTruncado(rs.Campo(0)) + 1;
    }

    // The missing lines straight into Operacion in one COPY, numbered after the
    // desk's highest number in their order (the desk's lock makes this run the
    // only one numbering the desk's lines).
    const auto valores = [&](const LineaTicket& l, qint64 numero) {
        QVariantList v;
        v.reserve(l.valores.size() + 5);
        v << numero << l.nOperID;
        for (int i = 0; i < l.valores.size(); ++i) {
            if (i == kAntesDeCaja)
                v << sCaja << bandera;
            v << l.valores[i];
        }
        v << (idZ1.isValid() ? idZ1 : QVariant(QMetaType::fromType<qint64>()));
        return v;
    };
    static const QStringList columnas = ColumnasServidorLinea();
    const auto enviadas = [&] {
        for (size_t k = 0; k < faltan.size(); ++k)
            resultado[faltan[k]] = {EnvioLinea::Estado::Enviada, primero + static_cast<qint64>(k), {}, {}};
        if (siguiente)
            *siguiente = primero + static_cast<qint64>(faltan.size());
        return resultado;
    };
    QString error;
    if (!bPuntoGuardado) {
        // The server stores the first rows while the next are written.
        CopiaEnCurso copia(cnn, QStringLiteral("Operacion"), columnas);
        // Each line written straight into the COPY's text, in the order of `valores`.
        const QVariant z1 = idZ1.isValid() ? idZ1 : QVariant(QMetaType::fromType<qint64>());
        for (size_t k = 0; k < faltan.size(); ++k) {
            const LineaTicket& l = lineas[faltan[k]];
            LoteCopia& fila = copia.Fila();
            fila.Poner(primero + static_cast<qint64>(k));
            fila.Poner(l.nOperID);
            for (int i = 0; i < l.valores.size(); ++i) {
                if (i == kAntesDeCaja) {
                    fila.Poner(sCaja);
                    fila.Poner(bandera);
                }
                fila.Poner(l.valores[i]);
            }
            fila.Poner(z1);
            copia.FinFila();
        }
        // The caller's own work goes on while the server stores the rows; what it
        // does stands only once they are stored.
        if (mientras) {
            copia.Cerrar();
            mientras(enviadas(), [&copia] { return copia.Guardando(); });
        }
        if (!copia.Terminar(&error)) {
            RevisarConexionServidor(cnn);
            throw CopiaFallida(error);
        }
        return enviadas();
    }
    LoteCopia lote(static_cast<int>(columnas.size()));
    for (size_t k = 0; k < faltan.size(); ++k)
        lote.Agregar(valores(lineas[faltan[k]], primero + static_cast<qint64>(k)));
    if (EnPuntoGuardado(cnn, [&] { return CopiarLote(cnn, QStringLiteral("Operacion"), columnas, lote, &error); }))
        return enviadas();
    RevisarConexionServidor(cnn);
    // Line by line: a line that fails keeps no number.
    qint64 numero = primero;
    for (size_t k = 0; k < faltan.size(); ++k) {
        const QVariantList v = valores(lineas[faltan[k]], numero);
        const bool enviada = EnPuntoGuardado(cnn, [&] { return DBAdmin().EjecutarSentencia(cnn, SqlInsertarLinea(), v, false); });
        EnvioLinea& r = resultado[faltan[k]];
        if (enviada) {
            r = {EnvioLinea::Estado::Enviada, numero++, {}, {}};
            continue;
        }
        RevisarConexionServidor(cnn);
        r = {EnvioLinea::Estado::Fallida, numero, SqlConValores(SqlInsertarLinea(), v), {}};
    }
    if (siguiente)
        *siguiente = numero;
    return resultado;
}

} // namespace teskpos::sincro
