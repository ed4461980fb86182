#include "advance_sales/payments/cuenta_corriente.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

#include "advance_sales/payments/pagos_cuenta.h"
#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// The live documents with the sums of their live payments' figures and the last
// payment recorded (db/backoffice/procedures.sql); the issue moment as digits
// (YYYYMMDDhhmmss), which order the documents here: the rows then reach the desk
// while the back office is still reading them, instead of after its sort.
const QString kSqlDocumentos = QStringLiteral(
    "SELECT cCodVta, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta, TotVtaUSD, cCodMoneda,"
    " vDscTipoCredito, to_char(fechaemision, 'YYYYMMDDHH24MISS'), nPagSol, nPagUSD, nPagos, nUltimoPago"
    " FROM fn_cuentas_corrientes()");
enum { dCodVta, dSerie, dNumero, dCliente, dLocal, dNombre, dVtaSoles, dVtaUSD, dMoneda, dCredito, dEmision, dPagSol,
       dPagUSD, dPagos, dUltimoPago };

// The live payments of some documents (their codes, bound as one text), up to a
// payment.
const QString kSqlPagos = QStringLiteral(
    "SELECT v.cCodVta, p.cSerieDocPago, p.NroDocPago, to_char(p.FechaPago, 'DD/MM/YYYY'), f.vDscTipoPago, p.Moneda,"
    " p.nPagSol::float8, p.nPagUSD::float8"
    " FROM venta01 v"
    " JOIN pagos p ON p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc AND p.NroDoc = v.NroDoc"
    " LEFT JOIN tipoformapago f ON f.cCodTipoPago = p.FormaPago"
    " WHERE v.cCodVta = ANY (string_to_array(?, ',')::integer[]) AND p.FechaAnulacion IS NULL AND p.IDPAGO <= ?"
    " ORDER BY v.cCodVta, p.FechaPago, p.IDPAGO");
enum { pCodVta, pSerie, pNumero, pFecha, pForma, pMoneda, pPagSol, pPagUSD };

// An amount in cents as a number of soles or dollars.
double Unidades(qint64 centimos)
{
    return static_cast<double>(centimos) / 100.0;
}

QString Monto(double valor)
{
    return formato::Formato(valor, QStringLiteral("0.00"));
}

// The customers by name, letter case aside, those of the same name in the order
// they came. The names are compared as QString::compare without case compares
// them (code unit by code unit, each one case-folded), each name folded once; a
// name with a character beyond the 16-bit plane is compared by QString::compare
// itself.
void OrdenarPorNombre(std::vector<ClienteCtaCte>& clientes)
{
    std::vector<QString> claves;
    claves.reserve(clientes.size());
    for (const ClienteCtaCte& c : clientes) {
        QString clave = c.DscCliente;
        for (QChar& letra : clave) {
            if (letra.isSurrogate()) {
                std::stable_sort(clientes.begin(), clientes.end(), [](const ClienteCtaCte& a, const ClienteCtaCte& b) {
                    return QString::compare(a.DscCliente, b.DscCliente, Qt::CaseInsensitive) < 0;
                });
                return;
            }
            letra = QChar(static_cast<char16_t>(QChar::toCaseFolded(letra.unicode())));
        }
        claves.push_back(std::move(clave));
    }
    std::vector<size_t> orden(clientes.size());
    std::iota(orden.begin(), orden.end(), size_t{0});
    std::stable_sort(orden.begin(), orden.end(), [&claves](size_t a, size_t b) { return claves[a] < claves[b]; });
    std::vector<ClienteCtaCte> ordenados;
    ordenados.reserve(clientes.size());
    for (size_t i : orden)
        ordenados.push_back(std::move(clientes[i]));
    clientes = std::move(ordenados);
}

// The rows of the documents in issue order (the moment, then the sale code; a
// document without an issue moment last).
std::vector<int> OrdenDeEmision(const clsRecordset& docs)
{
    struct Clave {
        qint64 momento;
        int codigo;
        int fila;
    };
    constexpr qint64 kSinMomento = std::numeric_limits<qint64>::max();
    std::vector<Clave> claves;
    claves.reserve(static_cast<size_t>(docs.RecordCount()));
    for (int fila = 0; fila < docs.RecordCount(); ++fila) {
        bool ok = false;
        const qint64 momento = docs.Valor(fila, dEmision).toString().toLongLong(&ok);
        claves.push_back({ok ? momento : kSinMomento, docs.Valor(fila, dCodVta).toInt(), fila});
    }
    std::sort(claves.begin(), claves.end(), [](const Clave& a, const Clave& b) {
        return a.momento != b.momento ? a.momento < b.momento : a.codigo < b.codigo;
    });
    std::vector<int> orden;
    orden.reserve(claves.size());
    for (const Clave& c : claves)
        orden.push_back(c.fila);
    return orden;
}

// "dd/MM/yyyy" of an issue moment's digits (YYYYMMDDhhmmss); empty without one.
QString DiaDeEmision(const QString& digitos)
{
    if (digitos.size() < 8)
        return {};
    return digitos.mid(6, 2) + QLatin1Char('/') + digitos.mid(4, 2) + QLatin1Char('/') + digitos.left(4);
}

// A document's state by what is paid of it in its own currency.
QString EstadoDocumento(const DocumentoCtaCteCliente& d, const QString& moneda)
{
    if (moneda == QLatin1String("N"))
        return formato::Centimos(d.nVtaSoles - d.nPagSol) <= 0 ? kEstadoCancelado : kEstadoPendiente;
    if (moneda == QLatin1String("E"))
        return formato::Centimos(d.nVtaUSD - d.nPagUSD) <= 0 ? kEstadoCancelado : kEstadoPendiente;
    return {};
}

// The customers of the documents read, by name, with their documents and totals.
std::vector<ClienteCtaCte> Clientes(const clsRecordset& docs)
{
    // Customers (code and site), their documents by issue date.
    std::vector<ClienteCtaCte> clientes;
    QHash<std::pair<QString, int>, size_t> indice;
    const QString soles = QStringLiteral("Soles");
    const QString dolares = QStringLiteral("Dolares");
    const QString sur = QStringLiteral("Sur");
    const QString norte = QStringLiteral("Norte");
    for (const int fila : OrdenDeEmision(docs)) {
        const auto campo = [&](int columna) { return docs.Valor(fila, columna); };
        DocumentoCtaCteCliente d;
        d.cCodVta = campo(dCodVta).toInt();
        d.cSerieDoc = campo(dSerie).toString();
        d.NroDoc = campo(dNumero).toString();
        d.cClienteCode = campo(dCliente).toString();
        d.IdLocal = campo(dLocal).toInt();
        d.nVtaSoles = campo(dVtaSoles).toDouble();
        d.nVtaUSD = campo(dVtaUSD).toDouble();
        const QString moneda = campo(dMoneda).toString();
        d.sMoneda = moneda == QLatin1String("N") ? soles : moneda == QLatin1String("E") ? dolares : QString();
        d.sCredito = campo(dCredito).toString();
        d.sFecEmision = DiaDeEmision(campo(dEmision).toString());
        // What was paid: the sums of each payment's figures, added up by the back office.
        d.nPagSol = Unidades(formato::Centimos(campo(dPagSol).toDouble()));
        d.nPagUSD = Unidades(formato::Centimos(campo(dPagUSD).toDouble()));
        d.cCodMoneda = moneda;
        d.nPagos = campo(dPagos).toInt();
        d.sEstado = EstadoDocumento(d, moneda);

        auto pos = indice.constFind({d.cClienteCode, d.IdLocal});
        if (pos == indice.constEnd()) {
            pos = indice.insert({d.cClienteCode, d.IdLocal}, clientes.size());
            ClienteCtaCte c;
            c.cClienteCode = d.cClienteCode;
            c.IdLocal = d.IdLocal;
            c.sLocal = d.IdLocal == 1 ? sur : d.IdLocal == 2 ? norte : QString();
            clientes.push_back(std::move(c));
        }
        ClienteCtaCte& c = clientes[pos.value()];
        c.DscCliente = campo(dNombre).toString(); // the latest document's
        c.documentos.push_back(std::move(d));
    }
    for (ClienteCtaCte& c : clientes)
        SumarCliente(c);
    OrdenarPorNombre(clientes);
    return clientes;
}

} // namespace

std::optional<std::vector<ClienteCtaCte>> LeerCuentasCorrientes(qint64* nUltimoPago)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset docs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlDocumentos, docs))
        return std::nullopt;
    if (nUltimoPago)
        *nUltimoPago = docs.Vacio() ? 0 : docs.Valor(0, dUltimoPago).toLongLong();
    return Clientes(docs);
}

void SumarCliente(ClienteCtaCte& c)
{
    double vendido = 0; // added in the documents' order, then taken to the cent
    qint64 pagado = 0;  // in cents
    for (const DocumentoCtaCteCliente& d : c.documentos) {
        vendido += d.nVtaSoles;
        pagado += formato::Centimos(d.nPagSol);
    }
    const qint64 ventas = formato::Centimos(vendido);
    c.nTotVentas = Unidades(ventas);
    c.nTotPagos = Unidades(pagado);
    c.nTotDeuda = Unidades(ventas - pagado);
}

bool LeerPagosCtaCte(const std::vector<DocumentoCtaCteCliente*>& documentos, qint64 nUltimoPago, bool bMensajes,
                     std::vector<DocumentoCtaCteCliente*>* cambiados)
{
    if (documentos.empty())
        return true;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, bMensajes);
    if (!cnn)
        return false;
    std::map<int, DocumentoCtaCteCliente*> porCodigo;
    QStringList codigos;
    for (DocumentoCtaCteCliente* d : documentos) {
        porCodigo[d->cCodVta] = d;
        codigos << QString::number(d->cCodVta);
    }
    clsRecordset pagos;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPagos, {codigos.join(QLatin1Char(',')), nUltimoPago}, pagos, bMensajes))
        return false;
    for (DocumentoCtaCteCliente* d : documentos) {
        d->pagos.clear();
        d->bPagosLeidos = true;
    }
    const QString soles = QStringLiteral("Soles");
    const QString dolares = QStringLiteral("Dolares");
    for (int fila = 0; fila < pagos.RecordCount(); ++fila) {
        const auto campo = [&](int columna) { return pagos.Valor(fila, columna); };
        const auto it = porCodigo.find(campo(pCodVta).toInt());
        if (it == porCodigo.end())
            continue;
        DocumentoCtaCteCliente& d = *it->second;
        PagoCtaCte p;
        p.cSerieDoc = d.cSerieDoc;
        p.NroDoc = d.NroDoc;
        p.cSerieDocPago = campo(pSerie).toString();
        p.NroDocPago = campo(pNumero).toString();
        p.sFecPago = campo(pFecha).toString();
        p.sFormaPago = campo(pForma).toString();
        p.sMoneda = campo(pMoneda).toString() == QLatin1String("N") ? soles : dolares;
        p.nPagSol = campo(pPagSol).toDouble();
        p.nPagUSD = campo(pPagUSD).toDouble();
        d.pagos.push_back(std::move(p));
    }
    // The figures shown above the rows are those of the rows: a document whose
    // payments changed since the accounts were read takes the sums of those read.
    for (DocumentoCtaCteCliente* d : documentos) {
        qint64 soles = 0;
        qint64 dolares = 0;
        for (const PagoCtaCte& p : d->pagos) {
            soles += formato::Centimos(p.nPagSol);
            dolares += formato::Centimos(p.nPagUSD);
        }
        if (static_cast<size_t>(d->nPagos) == d->pagos.size() && soles == formato::Centimos(d->nPagSol)
            && dolares == formato::Centimos(d->nPagUSD))
            continue;
        d->nPagos = static_cast<int>(d->pagos.size());
        d->nPagSol = Unidades(soles);
        d->nPagUSD = Unidades(dolares);
        d->sEstado = EstadoDocumento(*d, d->cCodMoneda);
        if (cambiados)
            cambiados->push_back(d);
    }
    return true;
}

QStringList ColumnasCtaCte()
{
    return {QString(),
            QStringLiteral("cClienteCode"), QStringLiteral("IdLocal"), QStringLiteral("DscCliente"), QStringLiteral("Local"),
            QStringLiteral("Tot.Ventas"), QStringLiteral("Tot.Pagos"), QStringLiteral("Tot.Deuda"),
            QStringLiteral("cSerieDoc"), QStringLiteral("NroDoc"), QStringLiteral("cClienteCode"), QStringLiteral("IdLocal"),
            QStringLiteral("Vta Soles"), QStringLiteral("Vta USD"), QStringLiteral("Moneda"), QStringLiteral("Credito"),
            QStringLiteral("Fec Emision"), QStringLiteral("Pag Sol"), QStringLiteral("Pag USD"), QStringLiteral("Estado"),
            QStringLiteral("cSerieDoc"), QStringLiteral("NroDoc"), QStringLiteral("cSerieDocPago"), QStringLiteral("NroDocPago"),
            QStringLiteral("Fec Pago"), QStringLiteral("Forma Pago"), QStringLiteral("Moneda"), QStringLiteral("Pag Sol"),
            QStringLiteral("Pag USD")};
}

namespace {
QStringList Fila(int desde, const QStringList& celdas)
{
    QStringList fila(ColumnasCtaCte().size());
    for (int i = 0; i < celdas.size(); ++i)
        fila[desde + i] = celdas[i];
    return fila;
}
} // namespace

QStringList CeldasCliente(const ClienteCtaCte& c)
{
    return Fila(1, {c.cClienteCode, QString::number(c.IdLocal), c.DscCliente, c.sLocal, Monto(c.nTotVentas),
                    Monto(c.nTotPagos), Monto(c.nTotDeuda)});
}

QStringList CeldasDocumento(const DocumentoCtaCteCliente& d)
{
    return Fila(8, {d.cSerieDoc, d.NroDoc, d.cClienteCode, QString::number(d.IdLocal), Monto(d.nVtaSoles), Monto(d.nVtaUSD),
                    d.sMoneda, d.sCredito, d.sFecEmision, Monto(d.nPagSol), Monto(d.nPagUSD), d.sEstado});
}

QStringList CeldasPago(const PagoCtaCte& p)
{
    return Fila(20, {p.cSerieDoc, p.NroDoc, p.cSerieDocPago, p.NroDocPago, p.sFecPago, p.sFormaPago, p.sMoneda,
                     Monto(p.nPagSol), Monto(p.nPagUSD)});
}

} // namespace teskpos
