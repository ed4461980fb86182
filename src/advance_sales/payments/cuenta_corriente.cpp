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

const QString kSqlDocumentos = QStringLiteral(
    "SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal, v.DscCliente, v.TotVta, v.TotVtaUSD,"
    " v.cCodMoneda, (SELECT vDscTipoCredito FROM TipoCredito WHERE cCodTipoCredito = v.cCodTipoCredito) AS Credito,"
    " v.fechaemision"
    " FROM venta01 v WHERE v.FechaAnulacion IS NULL ORDER BY v.fechaemision, v.cCodVta");
const QString kSqlPagos = QStringLiteral(
    "SELECT p.TipoDoc, p.cSerieDoc, p.NroDoc, p.cSerieDocPago, p.NroDocPago, p.FechaPago,"
    " (SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = p.FormaPago) AS FormaPago,"
    " p.Moneda, p.Monto, p.nTipoCambio"
    " FROM pagos p WHERE p.FechaAnulacion IS NULL ORDER BY p.FechaPago, p.IDPAGO");

double Numero(const QVariant& v)
{
    return LeerMontoCaja(NuloACadena(v));
}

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

using ClaveDocumento = std::tuple<QString, QString, QString>; // type, series, number


} // namespace

std::optional<std::vector<ClienteCtaCte>> LeerCuentasCorrientes()
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset docs;
    clsRecordset pagos;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlDocumentos, docs) || !DBAdmin().EjecutarConsulta(*cnn, kSqlPagos, pagos))
        return std::nullopt;

    // The live payments of each document.
    std::map<ClaveDocumento, std::vector<PagoCtaCte>> porDocumento;
    for (pagos.MoveFirst(); !pagos.EOF_(); pagos.MoveNext()) {
        const QString moneda = NuloACadena(pagos[QStringLiteral("Moneda")]);
        const MontosPago m = MontosDelPago(Numero(pagos[QStringLiteral("Monto")]), moneda == QLatin1String("N"),
                                           Numero(pagos[QStringLiteral("nTipoCambio")]));
        PagoCtaCte p;
        p.cSerieDoc = NuloACadena(pagos[QStringLiteral("cSerieDoc")]);
        p.NroDoc = NuloACadena(pagos[QStringLiteral("NroDoc")]);
        p.cSerieDocPago = NuloACadena(pagos[QStringLiteral("cSerieDocPago")]);
        p.NroDocPago = NuloACadena(pagos[QStringLiteral("NroDocPago")]);
        p.FechaPago = pagos[QStringLiteral("FechaPago")].toDateTime();
        p.sFormaPago = NuloACadena(pagos[QStringLiteral("FormaPago")]);
        p.sMoneda = moneda == QLatin1String("N") ? QStringLiteral("Soles") : QStringLiteral("Dolares");
        p.nPagSol = m.soles;
        p.nPagUSD = m.dolares;
        porDocumento[{NuloACadena(pagos[QStringLiteral("TipoDoc")]), p.cSerieDoc, p.NroDoc}].push_back(p);
    }

    // Customers (code and site), their documents by issue date.
    std::vector<ClienteCtaCte> clientes;
    std::map<std::pair<QString, int>, size_t> indice;
    std::map<std::pair<QString, int>, qint64> pagadoPorCliente; // in cents
    for (docs.MoveFirst(); !docs.EOF_(); docs.MoveNext()) {
        DocumentoCtaCteCliente d;
        d.cSerieDoc = NuloACadena(docs[QStringLiteral("cSerieDoc")]);
        d.NroDoc = NuloACadena(docs[QStringLiteral("NroDoc")]);
        d.cClienteCode = NuloACadena(docs[QStringLiteral("cClienteCode")]);
        d.IdLocal = docs[QStringLiteral("IdLocal")].toInt();
        d.nVtaSoles = Numero(docs[QStringLiteral("TotVta")]);
        d.nVtaUSD = Numero(docs[QStringLiteral("TotVtaUSD")]);
        const QString moneda = NuloACadena(docs[QStringLiteral("cCodMoneda")]);
        d.sMoneda = moneda == QLatin1String("N") ? QStringLiteral("Soles")
                    : moneda == QLatin1String("E") ? QStringLiteral("Dolares")
                                                   : QString();
        d.sCredito = NuloACadena(docs[QStringLiteral("Credito")]);
        d.FechaEmision = docs[QStringLiteral("fechaemision")].toDateTime();
        // What was paid: the sum of each payment's figures (the rule of every balance).
        qint64 pagadoSoles = 0;
        qint64 pagadoDolares = 0;
        const auto it = porDocumento.find({NuloACadena(docs[QStringLiteral("TipoDoc")]), d.cSerieDoc, d.NroDoc});
        if (it != porDocumento.end())
            for (const PagoCtaCte& p : it->second) {
                d.pagos.push_back(p);
                pagadoSoles += formato::Centimos(p.nPagSol);
                pagadoDolares += formato::Centimos(p.nPagUSD);
            }
        d.nPagSol = static_cast<double>(pagadoSoles) / 100.0;
        d.nPagUSD = static_cast<double>(pagadoDolares) / 100.0;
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
        c.DscCliente = NuloACadena(docs[QStringLiteral("DscCliente")]); // the latest document's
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
