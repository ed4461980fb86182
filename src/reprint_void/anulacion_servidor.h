#pragma once
// Voiding a document kept on the back office: an invoice or receipt of this desk
// (a venta01 row with its venta02 lines, series ending in the desk number) or,
// in the payment mode, a payment on account taken today (a pagos row).
//
// The back office marks a voided document by writing its clock into
// FechaAnulacion. An invoice or receipt that still has live payments is refused.
// The void of a payment also voids the desk's copy of it (the "ANULACION" row, the
// copy's state '0', its money rows gone: one local transaction) and takes back
// the customer's points of that document. Every server step goes through the
// shared back-office connection (servidores.h).
//
// A document that the back office did not void (not found, already voided, or the
// back office out of reach) is not reported as voided and gets no "TRANSACCION
// ANULADA" printout.
#include <QString>
#include <optional>
#include <vector>

#include "reprint_void/anulacion.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/transaccion.h"
#include "reprint_void/vista_anulacion.h"

#include "core/numeracion_documentos.h" // NumeroCaja: the desk number the series are matched with

namespace teskpos {

// A document a search found: TipoDoc, series, number (as the back office keeps
// it) and its key (venta01.cCodVta, or pagos.IDPAGO).
struct DocumentoServidor {
    QString TipoDoc;
    QString cSerieDoc;
    QString NroDoc;
    qint64 clave = 0;
};
using BusquedaServidor = std::optional<std::vector<DocumentoServidor>>; // std::nullopt: not asked or failed

// The latest live invoice or receipt of the desk.
BusquedaServidor UltimoDocumentoServidor();
// The latest live payment of the back office (of any desk or day; loading it
// keeps to this desk and today).
BusquedaServidor UltimoPagoServidor();
// By series and number: invoices and receipts of the desk (the series a pattern,
// "" every one), or today's payments of the desk (series and number whole).
BusquedaServidor BuscarDocumentoServidor(bool bPago, const FiltroDocumento& filtro);

// A loaded document.
struct TransaccionServidor {
    bool bPago = false;
    qint64 clave = 0;
    int iTipoOperacion = 1;           // 1 an invoice or receipt; 22 a payment of a PADE, 23 of a PADV
    QString dFechaOperacion;          // fechaemision, or the payment's date
    std::vector<LineaVenta> aLineas;  // invoice or receipt lines
    QString TipoDoc;
    QString cSerieDoc;
    QString NroDoc;
    QString cClienteCode;             // the customer
    QString IdLocal;                  // payments: the customer's site
    // Payments.
    int nMoneda = 1;
    double nMontoSoles = 0;
    double nMontoDolares = 0;
    QString sFormaPago;
};

// Loads the document of `clave`. std::nullopt when it has no row here (`bFallo`
// unset) or when the back office could not be asked (`bFallo` set; its message
// shown).
std::optional<TransaccionServidor> CargarDocumentoServidor(qint64 clave, bool bPago, bool* bFallo = nullptr);

// Its preview data: the header lines after two blanks (not for a payment), the
// totals "TOTAL :  ", a payment's form of payment on its line.
DatosVistaAnulacion DatosVistaServidor(const TransaccionServidor& t);

// Whether the invoice or receipt has live payments. std::nullopt when the back
// office could not say (its message shown): the void does not go on then.
std::optional<bool> VerificaPagosDocumento(const QString& sSerie, const QString& sNumero);
inline const QString kMensajeRegistraPagos = QStringLiteral("El documento registra pagos y no puede ser anulado!");

// Marks the document voided on the back office (venta01, or pagos for a payment)
// unless it already is. "Se anuló el documento!" when a row was voided,
// kMensajeNoAnulado when none was. The rows voided (0 also when the statement
// failed or the back office is out of reach, its message shown).
int AnulaDocumentoServidor(const QString& sSerie, const QString& sNumero, bool bPago);
inline const QString kMensajeAnulado = QStringLiteral("Se anuló el documento!");
inline const QString kMensajeNoAnulado =
    QStringLiteral("No se anuló el documento: no existe en la oficina central o ya estaba anulado.");

// The local series of a payment's copy: the series the payment was printed in, as
// the back office holds it (a payment's series and number are one payment in the
// whole park: only this desk's own copy of it can match).
QString SerieLocalPago(const QString& sSerieServidor);

// Records the void of the loaded document `t` whose preview is `partes` (the
// supervisor has authorised it; an invoice's payments have been checked).
AnulacionHecha RegistrarAnulacionServidor(const TransaccionServidor& t, const PartesVistaAnulacion& partes,
                                          const ContextoAnulacion& contexto);

} // namespace teskpos
