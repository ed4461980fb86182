#pragma once
// The void of a current-account document (frmAnularTransaccionCtaCte): an
// advance factura or boleta (FADE, BADE: a venta01 row) or a payment on account
// (PADE or PADV: a pagos row). The back office never deletes: it writes its clock
// into FechaAnulacion, and every reader counts a row without it as live.
//
// Loading reads the live row by series and number (the number compared by its
// value: "007" is 7). The checks then refuse a document already voided, an
// advance document already liquidated (on the back office, or by a LIQPAD of this
// desk whose mark is still owed), one with live payments (the back office's, and
// this desk's own whose back-office side is still owed: they would land on a
// voided document), and one with live related operations on this desk (its
// consumption notes); a check that cannot run (the back office out of reach, a
// query refused) refuses the void as well. A payment is told apart from this
// desk's owed payment of the same number only where the cashier chose its row:
// the payments tab ("Pagos Realizados") lists this desk's owed payment and another
// desk's received payment of one number as two rows, and loads the row selected
// (by that row); a row written with a desk's key (desk and operation code) is then
// a payment received, voidable as any received payment is, whatever payment this
// desk still owes under that number. By its series and number (typed, or a row
// written before the desks' key was kept), a payment whose number this desk's
// owed payment also holds is not told apart: while that payment's back-office
// side is owed, the void is refused (kMensajePagoNoRecibido), since the row the
// number finds may be another desk's payment. The void acts on the document or
// payment that was loaded and checked (a payment by its back-office row), and on
// nothing else.
//
// The void, after the confirmation and a supervisor:
//  - an advance document: in one back-office transaction, locked, checked again
//    for live payments, then voided;
//  - a payment: its pagos row voided in a back-office transaction; then, when the
//    payment is this desk's own (the desk and operation code the back office keeps
//    with it; by its series and number only for a payment written before that key
//    was kept) and its parallel operation is in the open period, that operation's void
//    (reprint_void/anulacion.h: the "ANULACION" row, the marks, its money rows) in
//    one local transaction that also records the back office's side as work owed
//    (kTrabajoAnulaPagoCuenta); the desk's commit, then the back office's. A back
//    office that fails its commit after the desk's leaves the void owed and
//    completed later, and the cashier is told.
// A void the back office did not make (the row not found any more, the statement
// refused) is not reported as done and prints nothing. A void that was made says
// "Se anuló el documento!" and prints its "TRANSACCION ANULADA" printout on
// printer 1.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "reprint_void/anulacion.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

// The kinds of the dialog (iTipo).
inline constexpr int kAnulaFADE = 0;
inline constexpr int kAnulaBADE = 1;
inline constexpr int kAnulaPago = 2;

// A loaded document.
struct DocumentoCtaCte {
    int iTipo = kAnulaFADE;
    QString sSerie;            // as loaded (trimmed)
    QString sNumero;           // as loaded (trimmed), "007" kept as typed
    QStringList columnas;      // the grid: the load query's columns
    std::vector<QStringList> filas;
    QString sMontoDoc;         // TotVta (a document) or Monto (a payment), as text
    QString sMonedaDoc;        // "Soles" or "Dolares"
    QDateTime dFechaDoc;       // FechaEmision or FechaPago
    double nMontoDolares = 0;  // a document's TotVtaUSD
    QString sFormaPago;        // a payment's form of payment code
    QString sCajaPago;         // a payment's desk ("" when the back office does not know it)
    qint64 nOperCodePago = 0;  // and that desk's operation code
    qint64 nIdPago = 0;        // the back office's row of the payment
    bool bFilaElegida = false; // a payment loaded by the row the cashier chose (nIdPago)
};

// Whether a loaded payment is a payment received from a desk, told apart from any
// payment this desk still owes under its number: the row the cashier chose, written
// on the back office with the desk's key.
inline bool PagoConClaveDeCaja(const DocumentoCtaCte& d)
{
    return d.bFilaElegida && d.nIdPago > 0 && !d.sCajaPago.trimmed().isEmpty() && d.nOperCodePago > 0;
}

enum class EstadoCargaCtaCte {
    Cargado,
    NumeroNoValido, // "Valor de Numero no válido"
    NoExiste,       // kMensajeDocumentoNoExiste
    PagoNoRecibido, // no row of that number on the back office: this desk's payment of that number is
                    // still owed to it (kMensajePagoNoRecibido)
    Fallo           // the back office could not be asked (its message shown)
};

struct CargaCtaCte {
    EstadoCargaCtaCte estado = EstadoCargaCtaCte::Fallo;
    std::optional<DocumentoCtaCte> documento;
};

// Loads the live document or payment; shows nothing of its own. A payment with
// `nIdPago` is that back-office row, the row the cashier chose in the payments grid
// (NoExiste once it is voided); without it, the live row of that series and number.
CargaCtaCte CargarDocumentoCtaCte(int iTipo, const QString& serie, const QString& numero, qint64 nIdPago = 0);

enum class RevisionCtaCte {
    Correcta,
    YaAnulado,   // kMensajeYaAnuladoCtaCte
    PagosVivos,  // kMensajePagosVivos
    NotasVivas,  // kMensajeNotasVivas
    Liquidado,   // kMensajeLiquidadoCtaCte
    PagoNoRecibido, // kMensajePagoNoRecibido
    NoSePudo     // a check could not run (its message shown, then kMensajeNoSePudoRevisar)
};

// The checks of a loaded document, in order.
RevisionCtaCte ValidaAnulacionCtaCte(const DocumentoCtaCte& documento);
QString MensajeRevisionCtaCte(RevisionCtaCte revision);

inline const QString kMensajeNumeroNoValido = QStringLiteral("Valor de Numero no válido");
inline const QString kMensajeYaAnuladoCtaCte = QStringLiteral("El documento seleccionado ya se encuentra anulado");
inline const QString kMensajePagosVivos =
    QStringLiteral("El documento seleccionado no se puede anular por presentar Pagos asociados sin anular.");
inline const QString kMensajeNotasVivas =
    QStringLiteral("El documento seleccionado no se puede anular por presentar Notas de Consumo asociadas sin anular.");
inline const QString kMensajeLiquidadoCtaCte =
    QStringLiteral("El documento seleccionado no se puede anular porque ya fue liquidado.");
inline const QString kMensajeNoSePudoRevisar =
    QStringLiteral("No se pudo comprobar si el documento se puede anular: no se anulará.");
inline const QString kMensajeCargueDocumento = QStringLiteral("Debe cargar el documento a anular");
inline const QString kPreguntaAnular = QStringLiteral("Esta seguro de anular el documento?");

struct AnulacionCtaCte {
    bool bAnulado = false;           // the back office voided it
    bool bLocalAnulada = false;      // a payment's parallel operation voided on this desk
    bool bOficinaPendiente = false;  // the back office's side is owed (the cashier was told)
    QString sConstancia;             // the printout
    EstadoImpresion impresion = EstadoImpresion::SinImprimir;
};

// Voids the loaded document (the supervisor has authorised it) and prints its
// printout.
AnulacionCtaCte AnularDocumentoCtaCte(const DocumentoCtaCte& documento, const ContextoAnulacion& contexto);

// ---------------------------------------------------------------- the printout

struct DatosConstanciaCtaCte {
    QStringList cabecera;      // the header lines (blank ones are left out)
    QDateTime ahora;           // the void's date and time (local clock)
    QDateTime dFechaDoc;
    QString sTipo;             // "FADE", "BADE", "PADE" or "PADV"
    bool bDolares = false;
    double nMonto = 0;
    QString sSerie;
    QString sNumero;
    QString sUsuario;
    QString sSupervisor;
    QString sCaja;
    QString sTurno;
    QString sCorrelativo;      // printer 1's ("" when none was drawn)
    QLocale idioma;            // the weekday names
};

// "TRANSACCION ANULADA": the header lines centred on 40 columns, the date, the
// title, the document's date and kind, the amount with its own currency's symbol
// ("S/." or "$  "), the document, the title again, the cashier and time, the
// supervisor, desk and turn, and the correlative (no line end after it).
QString TextoAnulacionCtaCte(const DatosConstanciaCtaCte& datos);

// The printout's data of a loaded document: its own kind (a payment's by its
// form of payment: '01' PADE, any other PADV) and its amount in its own currency.
DatosConstanciaCtaCte DatosConstanciaDe(const DocumentoCtaCte& documento);

} // namespace teskpos
