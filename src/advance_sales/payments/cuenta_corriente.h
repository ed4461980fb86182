#pragma once
// Every customer's current account (the query window frmConsCtaCteCliente): the
// live documents of venta01 by customer and site, and under each document its
// live payments. It only reads.
//
// Figures (a payment's Monto is in its own currency, converted at its own rate):
//   a payment:   "Pag Sol" (soles: Monto; dollars: Monto x its rate) and "Pag USD"
//                (dollars: Monto; soles: Monto / its rate), each to the cent
//                (MontosDelPago, the rule of every balance);
//   a document:  "Pag Sol" and "Pag USD", the sums of those of its live payments (the
//                document's type, series and number); "Estado" "Cancelado" when
//                what is paid in the document's currency reaches its total (an
//                overpaid document included), otherwise "Pendiente";
//   a customer:  "Tot.Ventas" the totals of its live documents, "Tot.Pagos" the
//                live payments of those documents, "Tot.Deuda" the difference.
// Voided payments and the payments of voided documents count nowhere.
//
// A customer is one code at one site (a customer at two sites is listed twice);
// its name is that of its latest document.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace teskpos {

struct PagoCtaCte {
    QString cSerieDoc;
    QString NroDoc;
    QString cSerieDocPago;
    QString NroDocPago;
    QDateTime FechaPago;
    QString sFormaPago;     // "Forma Pago"
    QString sMoneda;        // "Soles" or "Dolares"
    double nPagSol = 0;
    double nPagUSD = 0;
};

struct DocumentoCtaCteCliente {
    QString cSerieDoc;
    QString NroDoc;
    QString cClienteCode;
    int IdLocal = 0;
    double nVtaSoles = 0;   // "Vta Soles"
    double nVtaUSD = 0;     // "Vta USD"
    QString sMoneda;        // "Soles" or "Dolares"
    QString sCredito;
    QDateTime FechaEmision;
    double nPagSol = 0;
    double nPagUSD = 0;
    QString sEstado;        // "Cancelado", "Pendiente"
    std::vector<PagoCtaCte> pagos;
};

struct ClienteCtaCte {
    QString cClienteCode;
    int IdLocal = 0;
    QString DscCliente;
    QString sLocal;         // "Sur" (1), "Norte" (2), "" otherwise
    double nTotVentas = 0;
    double nTotPagos = 0;
    double nTotDeuda = 0;
    std::vector<DocumentoCtaCteCliente> documentos;
};

inline const QString kEstadoCancelado = QStringLiteral("Cancelado");
inline const QString kEstadoPendiente = QStringLiteral("Pendiente");

// The accounts, customers by name; documents by issue date; payments by date.
// std::nullopt when the back office could not be read (its message shown).
std::optional<std::vector<ClienteCtaCte>> LeerCuentasCorrientes();

// The customers whose name contains `texto` (letter case ignored; "" all of them).
std::vector<const ClienteCtaCte*> FiltrarClientes(const std::vector<ClienteCtaCte>& clientes, const QString& texto);

// The grid's columns: the row-header column 0, then the customer's fields 1 to 7,
// the document's 8 to 19 ("Estado" is 19) and the payment's 20 to 28.
QStringList ColumnasCtaCte();
inline constexpr int kColumnaEstadoCtaCte = 19;
// The cells of each level's row in those columns ("" elsewhere).
QStringList CeldasCliente(const ClienteCtaCte& c);
QStringList CeldasDocumento(const DocumentoCtaCteCliente& d);
QStringList CeldasPago(const PagoCtaCte& p);

} // namespace teskpos
