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
//
// The back office adds up each document's payments (one grouped pass over the
// payments, with the figures as numbers); the payments themselves reach the desk
// only for the documents whose rows are shown (LeerPagosCtaCte), so that the
// window opens in the same time whatever the history holds. Their rows are read
// later than the sums: a document whose payments changed in between (a payment
// voided since) takes the sums of the rows read, so that its rows and its figures
// always come from one read.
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
    QString sFecPago;       // "Fec Pago", dd/MM/yyyy
    QString sFormaPago;     // "Forma Pago"
    QString sMoneda;        // "Soles" or "Dolares"
    double nPagSol = 0;
    double nPagUSD = 0;
};

struct DocumentoCtaCteCliente {
    int cCodVta = 0;
    QString cSerieDoc;
    QString NroDoc;
    QString cClienteCode;
    int IdLocal = 0;
    double nVtaSoles = 0;   // "Vta Soles"
    double nVtaUSD = 0;     // "Vta USD"
    QString sMoneda;        // "Soles" or "Dolares"
    QString cCodMoneda;     // 'N' or 'E', as the back office keeps it
    QString sCredito;
    QString sFecEmision;    // "Fec Emision", dd/MM/yyyy
    double nPagSol = 0;
    double nPagUSD = 0;
    QString sEstado;        // "Cancelado", "Pendiente"
    int nPagos = 0;         // its live payments when the accounts were read
    bool bPagosLeidos = false;
    std::vector<PagoCtaCte> pagos; // filled by LeerPagosCtaCte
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

// The accounts, customers by name; documents by issue date, with their figures
// and the number of their live payments (not the payments themselves).
// std::nullopt when the back office could not be read (its message shown).
// `nUltimoPago`, when given, gets the last payment recorded at that moment.
std::optional<std::vector<ClienteCtaCte>> LeerCuentasCorrientes(qint64* nUltimoPago = nullptr);

// The live payments of `documentos` by date, recorded up to `nUltimoPago` (the
// accounts' moment), into each one's `pagos`. One query for all of them. A
// document whose payments read no longer add up to its figures (one was voided
// since the accounts were read) takes their count, sums and state, and is added to
// `cambiados` (its customer's totals are then SumarCliente's to mend). False when
// the back office could not be read (its message shown with bMensajes).
bool LeerPagosCtaCte(const std::vector<DocumentoCtaCteCliente*>& documentos, qint64 nUltimoPago, bool bMensajes,
                     std::vector<DocumentoCtaCteCliente*>* cambiados = nullptr);

// A customer's totals from its documents' figures.
void SumarCliente(ClienteCtaCte& c);


// The grid's columns: the row-header column 0, then the customer's fields 1 to 7,
// the document's 8 to 19 ("Estado" is 19) and the payment's 20 to 28.
QStringList ColumnasCtaCte();
inline constexpr int kColumnaEstadoCtaCte = 19;
// The cells of each level's row in those columns ("" elsewhere).
QStringList CeldasCliente(const ClienteCtaCte& c);
QStringList CeldasDocumento(const DocumentoCtaCteCliente& d);
QStringList CeldasPago(const PagoCtaCte& p);

} // namespace teskpos
