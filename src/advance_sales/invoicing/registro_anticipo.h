#pragma once
// Issuing an advance factura (FADE, kind '01') or boleta (BADE, kind '02') from
// the invoice tab of the advance-sale window.
//
// The document lives in both databases: its rows on the back office (one venta01
// header, one venta02 row per line, and for a factura subject to detraction one
// Detraccion row with state 'P'; the header carries the desk's period and turn it
// was issued in, read in the desk's transaction, and the moment on the desk's
// clock: core/periodo_caja.h) and its number on the desk (the kind's
// Config_Documento counter, shared with the desk's own facturas and boletas,
// numbered and checked as core/numeracion_documentos.h says for advance
// documents; and the print correlative of printer 1). No local operation row is
// written and the drawer is not opened.
//
// Each side is one transaction, and the ticket prints only after both committed:
//
//   1. a transaction on the back office's shared connection, then one on the local
//      database;
//   2. the number (the back office's highest number of the kind read inside the
//      server transaction), the detraction parameters, the print correlative;
//   3. the back-office rows. The sale code cCodVta is the largest code plus one
//      over every desk, taken in the insert itself; a code another desk took in
//      the meantime makes the insert give way (the primary key) and the next code
//      is tried. A document number another desk holds (the back office's unique
//      key on kind, series and number) undoes both transactions and the document
//      is numbered again, above it (the conflict file and message follow);
//   4. the ticket owed, kept whole (core/tickets_pendientes.h, origin
//      kOrigenVentaFutura: the document has no local row) and held back by the
//      pending mark of the server side (work "DocumentoVentaFutura", keyed by
//      desk, kind, series and number, holding every value of the rows), then the
//      local commit, then the server commit, then the mark goes;
//   5. the ticket is printed (through the print queue when the program runs one;
//      advance_sales/entrega_ticket.h), then the numbering message when the
//      number was raised.
//
// A failure before the local commit undoes both sides: nothing is numbered,
// recorded or printed, and the invoice stays on the screen with a message. A
// failure of the server commit, or a stop between the two commits, leaves the
// number taken and the mark owed: the mark's work writes the rows on the back
// office, and doing it again changes nothing (it looks for the desk's own document
// first). It is tried at once and then at start-up, at each synchronisation and
// every few seconds (core/trabajos_pendientes.h); the cashier is told that the
// document is owed and that its ticket prints once it is written, which it does
// then (the ticket held back by the work). The desk's counter never goes back, so
// the next number is right either way. A ticket that did not print (a stop after
// the commits, the printer) stays owed and is offered at the next start, printed
// from the data it was built from under the number its document holds.
//
// While its rows are owed the document's number is not promised (no ticket
// printed): when the work finds it taken by another desk of the same series, it
// writes the document under the next free number of the kind; the desk's counter,
// the work's own data (the number it was first given kept with it) and the ticket
// owed follow in one local transaction committed before the back office's, and
// the cashier is told once the document is written (a notice,
// trabajos_pendientes.h). The document's ticket then prints with the new number.
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/ticket_full.h"

class QWidget;

namespace teskpos {

class clsConexion;

// The kind of the pending work of a document's server side.
inline const QString kTrabajoDocumentoVentaFutura = QStringLiteral("DocumentoVentaFutura");

// The messages of the recording.
extern const QString kMensajeSinAutorizacion; // the supervisor did not authorise
extern const QString kMensajeNoGrabado;       // a failure undid both sides
extern const QString kMensajeNumeroOcupado;   // other desks kept taking the number
// "El documento FADE 001-000007 quedó grabado en la caja, pero ..."
QString MensajeDocumentoPendiente(const QString& sTipoDocumento, const QString& sSerie, qint64 nNumero);
// "El documento FADE 001-000007 quedó registrado, pero el ticket no se pudo imprimir."
QString MensajeTicketAnticipoNoImpreso(const QString& sTipoDocumento, const QString& sSerie, qint64 nNumero);

// One line of the back office's venta02.
struct LineaDocumentoAnticipo {
    QString cCodartic;     // the product code without leading zeros
    QString sProdDscCrta;
    double nPrecioOrig = 0;
    qint64 nQtdVendida = 0;
    double nDescuento = 0; // signed percentage (a discount below 0)
    double nServicio = 0;  // the service percentage of a line "SI", else 0
};

// What the back office receives of a document (its venta01, venta02 and Detraccion
// rows, but the sale code, which the back office gives).
struct DocumentoAnticipo {
    QString TipoDoc;
    QString cSerieDoc;
    QString NroDoc; // six digits
    QString cCodCaja;
    QString cClienteCode;
    QString IdLocal;
    QString DscCliente;
    QString NroRuc;
    double ValorVta = 0;
    double Igv = 0;
    double Serv = 0;
    double TotVta = 0;
    double nPorcIGV = 0;
    double TotVtaUSD = 0;
    QString cCodMoneda;
    double nTipoCambio = 0;
    QString cCodTipoCredito;
    QDate fechaemision;
    bool bTieneDetraccion = false;
    double MontoDetracc = 0;
    double PorcDetracc = 0; // a fraction (0.12 for 12 %)
    std::vector<LineaDocumentoAnticipo> lineas;
    // Where the desk's reports count it (core/periodo_caja.h): the period and the
    // turn it was issued in, and the moment on the desk's clock. A work owed by the
    // previous version has none (its rows are written without them).
    std::optional<qint64> cOperIdPeriodo;
    QString cTurnoCodi;
    QString dOperFech; // "YYYY-MM-DD HH:MM:SS"
};

// The document as the pending mark keeps it (its text as the recording writes
// it; the object is that text read), and back.
QByteArray TextoDatosDocumento(const DocumentoAnticipo& d);
QJsonObject DatosDocumento(const DocumentoAnticipo& d);
DocumentoAnticipo DocumentoDeDatos(const QJsonObject& datos);
// The mark's key: desk, kind, series and number ("05-01-005-000007").
QString ClaveDocumentoAnticipo(const DocumentoAnticipo& d);

// What writing the rows came to.
enum class EscrituraDocumento {
    Escrito,  // the rows are in (cCodVta set)
    Existente, // the desk's own document with that number was already there (cCodVta set)
    Ocupado,  // another desk holds that document number
    Fallo     // a statement failed (its message shown, unless messages are off)
};

// Writes the rows inside the caller's transaction on `cnn`. With bMensajes false
// nothing is shown and the failure's text goes to `motivo`.
EscrituraDocumento EscribirDocumentoAnticipo(clsConexion& cnn, const DocumentoAnticipo& d, qint64& cCodVta,
                                              bool bMensajes, QString* motivo = nullptr);

// The outcome of RegistrarFactura.
struct ResultadoFactura {
    enum class Estado {
        NoGrabada, // nothing numbered, recorded or printed (a message said why, or the
                   // kind or currency was not chosen)
        Grabada,   // both sides committed and the ticket handed to the printer (or queued)
        Pendiente  // numbered on the desk; its rows are owed to the back office; no ticket
    };
    Estado estado = Estado::NoGrabada;
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;
    qint64 cCodVta = 0;
    bool bNumeroCorregido = false;
    bool bDetraccion = false;
    double nMontoDetraccion = 0;
    QString sTicket;
    bool bEnCola = false; // the ticket went to the print queue
    ImpresionTicketFull impresion = ImpresionTicketFull::SinImprimir;
};

// "&Grabar" after ValidaFactura passed: asks a supervisor when a line carries a
// discount or surcharge (a refusal records nothing, with kMensajeSinAutorizacion),
// then numbers, records and prints as the header says. The supervisor's grant is
// cleared after every document, recorded or not. The caller clears the tab only
// when the result is not NoGrabada.
ResultadoFactura RegistrarFactura(FacturaAnticipo& f, QWidget* padre = nullptr);

// The pending work of a document's server side, as the pending-work runner calls
// it: Hecho once the rows are on the back office (written now - under the next
// free number when another desk holds its own, with a notice and the new data -
// or found there), Reintentar while the back office cannot take them, Fallido
// when the back office refuses the rows (with the reason). Shows nothing.
EjecucionTrabajo EjecutarDocumentoVentaFutura(const TrabajoPendiente& trabajo);

// Registers that work (start-up does it before it completes what is owed).
void RegistrarTrabajoDocumentoVentaFutura();

} // namespace teskpos
