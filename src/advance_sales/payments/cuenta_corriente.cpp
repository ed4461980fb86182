#include "advance_sales/payments/cuenta_corriente.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "advance_sales/payments/pagos_cuenta.h"
#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// The live documents with the sums of their live payments' figures and the last
// payment recorded (db/backoffice/procedures.sql).
const QString kSqlDocumentos = QStringLiteral("SELECT * FROM fn_cuentas_corrientes() ORDER BY fechaemision, cCodVta");
enum { dCodVta, dSerie, dNumero, dCliente, dLocal, dNombre, dVtaSoles, dVtaUSD, dMoneda, dCredito, dEmision, dPagSol,
       dPagUSD, dPagos, dUltimoPago };

// The live payments of some documents (their codes, bound as one text), up to a
// payment.
const QString kSqlPagos = QStringLiteral(
    "SELECT v.cCodVta, p.cSerieDocPago, p.NroDocPago, p.FechaPago, f.vDscTipoPago, p.Moneda,"
    " p.nPagSol::float8, p.nPagUSD::float8"
    " FROM venta01 v"
    " JOIN pagos p ON p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc AND p.NroDoc = v.NroDoc"
    " LEFT JOIN tipoformapago f ON f.cCodTipoPago = p.FormaPago"
    " WHERE v.cCodVta = ANY (string_to_array(?, ',')::integer[]) AND p.FechaAnulacion IS NULL AND p.IDPAGO <= ?"
    " ORDER BY v.cCodVta, p.FechaPago, p.IDPAGO");
enum { pCodVta, pSerie, pNumero, pFecha, pForma, pMoneda, pPagSol, pPagUSD };

double Centavos(double valor)
{
    return formato::RedondearPorFormato(valor, 2);
}

QString Monto(double valor)
{
    return formato::Formato(valor, QStringLiteral("0.00"));
}

QString Dia(const QDateTime& momento)
{
    return momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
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

    // Customers (code and site), their documents by issue date.
    std::vector<ClienteCtaCte> clientes;
    std::map<std::pair<QString, int>, size_t> indice;
    std::map<std::pair<QString, int>, qint64> pagadoPorCliente; // in cents
    const QString soles = QStringLiteral("Soles");
    const QString dolares = QStringLiteral("Dolares");
    for (int fila = 0; fila < docs.RecordCount(); ++fila) {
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
        d.FechaEmision = campo(dEmision).toDateTime();
        // What was paid: the sums of each payment's figures, added up by the back office.
        const qint64 pagadoSoles = formato::Centimos(campo(dPagSol).toDouble());
        const qint64 pagadoDolares = formato::Centimos(campo(dPagUSD).toDouble());
        d.nPagSol = static_cast<double>(pagadoSoles) / 100.0;
        d.nPagUSD = static_cast<double>(pagadoDolares) / 100.0;
        d.nPagos = campo(dPagos).toInt();
        if (moneda == QLatin1String("N"))
            d.sEstado = Centavos(d.nVtaSoles - d.nPagSol) <= 0 ? kEstadoCancelado : kEstadoPendiente;
        else if (moneda == QLatin1String("E"))
            d.sEstado = Centavos(d.nVtaUSD - d.nPagUSD) <= 0 ? kEstadoCancelado : kEstadoPendiente;

        const std::pair<QString, int> clave{d.cClienteCode, d.IdLocal};
        auto [pos, nuevo] = indice.try_emplace(clave, clientes.size());
        if (nuevo) {
            ClienteCtaCte c;
            c.cClienteCode = d.cClienteCode;
            c.IdLocal = d.IdLocal;
            c.sLocal = d.IdLocal == 1 ? QStringLiteral("Sur") : d.IdLocal == 2 ? QStringLiteral("Norte") : QString();
            clientes.push_back(c);
        }
        ClienteCtaCte& c = clientes[pos->second];
        c.DscCliente = campo(dNombre).toString(); // the latest document's
        c.nTotVentas += d.nVtaSoles;
        pagadoPorCliente[clave] += pagadoSoles;
        c.documentos.push_back(std::move(d));
    }
    for (ClienteCtaCte& c : clientes) {
        c.nTotVentas = Centavos(c.nTotVentas);
        c.nTotPagos = static_cast<double>(pagadoPorCliente[{c.cClienteCode, c.IdLocal}]) / 100.0;
        c.nTotDeuda = Centavos(c.nTotVentas - c.nTotPagos);
    }
    std::stable_sort(clientes.begin(), clientes.end(), [](const ClienteCtaCte& a, const ClienteCtaCte& b) {
        return QString::compare(a.DscCliente, b.DscCliente, Qt::CaseInsensitive) < 0;
    });
    return clientes;
}

bool LeerPagosCtaCte(const std::vector<DocumentoCtaCteCliente*>& documentos, qint64 nUltimoPago, bool bMensajes)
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
        p.FechaPago = campo(pFecha).toDateTime();
        p.sFormaPago = campo(pForma).toString();
        p.sMoneda = campo(pMoneda).toString() == QLatin1String("N") ? soles : dolares;
        p.nPagSol = campo(pPagSol).toDouble();
        p.nPagUSD = campo(pPagUSD).toDouble();
        d.pagos.push_back(std::move(p));
    }
    return true;
}

std::vector<const ClienteCtaCte*> FiltrarClientes(const std::vector<ClienteCtaCte>& clientes, const QString& texto)
{
    std::vector<const ClienteCtaCte*> lista;
    for (const ClienteCtaCte& c : clientes)
        if (texto.isEmpty() || c.DscCliente.contains(texto, Qt::CaseInsensitive))
            lista.push_back(&c);
    return lista;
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
                    d.sMoneda, d.sCredito, Dia(d.FechaEmision), Monto(d.nPagSol), Monto(d.nPagUSD), d.sEstado});
}

QStringList CeldasPago(const PagoCtaCte& p)
{
    return Fila(20, {p.cSerieDoc, p.NroDoc, p.cSerieDocPago, p.NroDocPago, Dia(p.FechaPago), p.sFormaPago, p.sMoneda,
                     Monto(p.nPagSol), Monto(p.nPagUSD)});
}

} // namespace teskpos
