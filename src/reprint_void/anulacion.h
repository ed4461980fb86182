#pragma once
// Voiding a transaction of the open period: a sale (factura or boleta) or a
// parallel operation (O/C, N/C, PADE, PADV).
//
// Loading (CargarParaAnular) refuses what may not be voided: a code without a live
// transaction of the open period, a voided sale or the mirror of a void, a sale of
// another kind, a liquidation (LIQPAD).
//
// A sale a closing of the back office may have counted already is not voided
// while the desk has not reconciled with the back office in this run
// (core/marcas_caja.h: EsperaAnulacionVenta): the reconciliation would close it
// with its void, a refund no Z counts. That is a sale of a file known for a copy
// put back (kMensajeVentaCopiaSinConciliar: the file is older than what the desk
// printed, or than its record outside the program folder, which a folder put back
// whole leaves where it was), or a sale the file held when the program started
// while that record could not say how far the file had gone (missing, never
// verified with the back office, unreadable: MensajeVentaAnteriorSinRegistro). The
// void is refused before the supervisor is asked, and again inside the
// recording, writing nothing, saying when it can be made; once the desk has
// reconciled it goes as any void (a sale a closing closed is "no existe o ya ha
// sido cerrada"). A desk never put back voids every sale of the open period, the
// back office answering or not.
//
// Recording (RegistrarAnulacion) works on the transaction that was loaded and
// checked, never on what the boxes of the window say afterwards. In order:
//  1. checks: a sale already voided ("Esta transacción ya ha sido anulada"); a sale
//     a closing of the back office may have counted, before the desk reconciled; an
//     O/C settled by a liquidation ("La OC tiene una Liquidacion asociada...No se
//     puede eliminar!"); a sale that completes a liquidation asks "Confirmación"
//     (No by default);
//  2. one local transaction, with the checks done again inside it:
//     - a sale: one mirror row per product line (the new code, minus the
//       quantity, the line's warehouse, product, price and discount, the void's
//       date, kind and desk, the voided code in cOperCodeAnula, the sale's site)
//       and the void flag on every row of the sale (its money row too);
//     - a parallel operation: its "ANULACION" row (state '0'), its own state '0'
//       with the void's code, and its money rows (its code and its own document:
//       a liquidation's money row under the same code is another's) removed;
//     - a sale that completes a liquidation, or an O/C, releases what it is
//       related to: the documents linked to it go back to live (O/Cs keep
//       theirs; voided ones stay voided), and the related operation and its
//       money rows are removed while open;
//     - the document's loyalty accruals still waiting in the local queue are
//       dropped, the printout's correlative is drawn, and the printout is noted
//       as owed (tickets_pendientes.h);
//     - what the void owes the servers once it has committed, as work owed
//       (trabajos_pendientes.h): the card's points to take back
//       (extorno_puntos.h) and the mark of a live payment document of the same
//       series and number as voided on the back office;
//  3. after the commit: the "TRANSACCION ANULADA" printout (printer 1 for a sale,
//     printer 2 for a parallel operation; a failed print leaves the void recorded
//     and says so), then the two works owed, tried at once. A server that does
//     not answer (or a stop right after the commit) leaves them owed: they are
//     done, once, when it answers again (at start-up, at each synchronisation,
//     while the program runs), and the cashier is told.
// Each statement names its table and document kinds, so a void of one kind never
// marks or deletes rows of the other sequence that share the code.
#include <QString>
#include <functional>
#include <optional>

#include "core/marcas_caja.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/transaccion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/quick/ticket_rapido.h"

namespace teskpos {

enum class EstadoCarga {
    Cargada,
    NoExiste,    // "El número de transacción no existe o ya ha sido cerrada."
    Liquidacion, // kMensajeLiquidacion
    Anulacion,   // kMensajeAnulacion
    NoVenta,     // kMensajeNoVenta
    Fallo        // a query failed (its message has been shown)
};

struct CargaAnulacion {
    EstadoCarga estado = EstadoCarga::NoExiste;
    std::optional<TransaccionCargada> transaccion;
};

// Loads transaction `cOperCode` for a void (a parallel operation when bParalela).
CargaAnulacion CargarParaAnular(qint64 cOperCode, bool bParalela);

// The message of a refused load ("" for Cargada and Fallo).
QString MensajeCarga(EstadoCarga estado);

// Whether an O/C may be voided: false when the operation it is related to is a
// LIQPAD. A related code of 0, or one that names no operation, is not linked.
// std::nullopt when the query failed (its message shown).
std::optional<bool> VerificaLiquidacionOC(qint64 cOperCodeRela);

inline const QString kMensajeYaAnulada = QStringLiteral("Esta transacción ya ha sido anulada");
inline const QString kMensajeOCLiquidada = QStringLiteral("La OC tiene una Liquidacion asociada...No se puede eliminar!");
// A payment on account of this desk whose back-office side is still owed: its void
// is refused with this one text wherever it is asked for: the void of a transaction,
// the payments tab and its void dialog (frmAnularTransaccionCtaCte).
inline const QString kMensajePagoNoRecibido =
    QStringLiteral("El pago de esta caja con ese número aún no llegó a la oficina central: se podrá anular cuando la"
                   " oficina central lo reciba.");
// A sale a closing of the back office may have counted, before the desk has
// reconciled: kMensajeVentaCopiaSinConciliar, MensajeVentaAnteriorSinRegistro
// (core/marcas_caja.h).
inline const QString kPreguntaLiquidacion =
    QStringLiteral("Este es un documento proveniente de una Liquidación \rAl Anular el documento se anulara la "
                   "liquidación \rDesea Continuar?");
QString MensajeConstanciaNoImpresa(const DocumentoTransaccion& documento);

// Who voids, and when.
struct ContextoAnulacion {
    QString sUsuario;     // the logged-in cashier (written on the rows)
    QString sSupervisor;  // the authorising supervisor (printed only)
    QString sCaja;
    QString sTurno;
    QString sFecha;       // the rows' date ("YYYY-MM-DD HH:MM:SS", the back office's clock)
};

// The shared state's desk, user and the back office's clock (the computer's when
// it cannot be reached).
ContextoAnulacion ContextoActual(const QString& sSupervisor);

enum class ResultadoAnulacion {
    Anulada,   // recorded (what followed the commit is in the other fields)
    Rechazada, // refused before anything was written; the void may be tried again
    Detenida   // refused or failed; nothing was written
};

struct AnulacionHecha {
    ResultadoAnulacion resultado = ResultadoAnulacion::Detenida;
    qint64 nCodigoAnulacion = 0;  // the void's new code
    QString sConstancia;          // the printout
    EstadoImpresion impresion = EstadoImpresion::SinImprimir;
};

// Records the void of the loaded transaction `t` whose preview is `partes`. A
// payment on account of this desk whose back-office side is still owed is refused
// (kMensajePagoNoRecibido): until it is written, the back office's payment of its
// number, which the void marks, may be another desk's.
AnulacionHecha RegistrarAnulacion(const TransaccionCargada& t, const PartesVistaAnulacion& partes,
                                  const ContextoAnulacion& contexto);

// What refuses the void of `t` before anyone is asked anything (the supervisor
// included): a payment on account of this desk whose back-office side is still
// owed (kMensajePagoNoRecibido), a transaction a closing closed since it was loaded
// (kMensajeNoExisteOCerrada), a sale a closing of the back office may have counted
// before the desk reconciled (EsperaAnulacionVenta), a desk closed; its message
// shown. True when refused.
bool AnulacionRechazadaDeAntemano(const TransaccionCargada& t);

// The desk's rows alone of the void of the loaded parallel operation `t` (its
// checks, its "ANULACION" row, its own state '0' with the void's code, its money
// rows removed), in one local transaction that also runs `enLaTransaccion` (work
// the caller records with it; false rolls everything back). No printout, no points
// and no back-office mark: the caller's void has its own. The void's new code, or
// std::nullopt when nothing was written (the reason shown).
std::optional<qint64> AnularParalelaLocal(const TransaccionCargada& t, const ContextoAnulacion& contexto,
                                          const std::function<bool()>& enLaTransaccion = {});

// Marks voided, on the back office, the live payment documents (pagos) of that
// series and number. Nothing when the back office cannot be reached (its
// connection message shown). The number of payments marked.
int MarcarPagoAnulado(const QString& sSerie, qint64 nNumero);

// The kind of work owed for the payment mark of a void.
inline const QString kTrabajoPagoAnulado = QStringLiteral("pago_anulado");

// The desk's key of the works a void owes: the desk, where the void lives
// (tickets_pendientes.h) and its new code.
QString ClaveTrabajoAnulacion(const QString& sCaja, const QString& cOrigen, qint64 nCodigoAnulacion);

// Inside the void's local transaction: the payment mark owed under `clave`.
bool RegistrarPagoAnulado(const QString& clave, const QString& sSerie, qint64 nNumero);
// The work owed: the live payments of that series and number marked voided (a
// second run finds none left).
EjecucionTrabajo EjecutarPagoAnulado(const TrabajoPendiente& t);
// After the commit: the payment mark owed under `clave`, tried now (the back
// office's connection message when it cannot be reached; it stays owed).
ResultadoTrabajo CompletarPagoAnulado(const QString& clave);

// Registers the works a void owes (the points, the payment mark).
void RegistrarTrabajosAnulacion();

} // namespace teskpos
