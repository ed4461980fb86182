#pragma once
// The link to the customer (loyalty) database and the loyalty points.
//
// The customer database is on another server and may be unreachable while the
// desk keeps selling. Its connection is the shared one of servidores.h: opened
// once, kept open, reopened by the next caller when lost or closed by the server
// (exactly as the back office's); a connect attempt while the server is known to
// be unreachable costs nothing, so callers may always ask. Two flags of the
// shared state remember the link, kept by servidores.h:
//   pbClienteEnLinea     pcnnCliente is open after a successful connect;
//   pbClienteFueraLinea  the last connect attempt failed, or the connection was
//                        lost: the link is marked down, the cashier has been told
//                        (or was not to be told), and is not told again.
// A successful connect gives (true, false), a failed one or a loss (false, true).
// So kMensajeSinBDCliente shows once per outage, whoever finds the customer
// database out of reach (a card check, a sale's recording, a window): told again
// only after the customer database answered (its connection handed out open
// clears the mark, servidores.h) and then failed again.
//
// Store and forward. A quick sale with a card and its site queues, in its own
// local transaction, the points it earns (EncolarAcumulacionVenta): one local
// Acumulacion_Punto row with cSincroFlag 0, keyed by the sale's document. The
// queue (and the local Cliente rows with cSincroFlag 0) is sent to the customer
// database at start-up by ProcesarPendientesCliente, and while the program runs,
// whenever the customer database answers, as work owed (RegistrarEnvioPuntos).
// The queue is the one owner of a card's earned points: nothing else adds them.
//
// Each accrual is sent in one transaction of the customer database; the local
// row is flagged only after that commit. An accrual is known on the server by its
// document (kind, series, number) alone: before anything else the transaction
// looks for an accrual of the document, whoever it credited, and, when there is
// one, adds nothing (the row was sent by an earlier run that stopped before
// flagging it, perhaps before the card changed holders). So a run cut short
// anywhere never adds the points twice, nor to a second customer; the server's
// unique index ux_acumulacion_punto_documento holds the same rule. A document
// whose points were taken back by a void (Extorno_Punto) is not credited either.
//
// The local flag: 0 queued; 1 on the customer database; 2 never to be credited
// (taken out of the queue by the void of its sale, or no customer of the points
// program holds the card at that site when it is sent); 3 set aside, never sent:
// the row cannot be sent (it names no document, as rows of a file from before the
// queue kept one), said in the log with what the row holds, and the rows after it
// are sent. A row queued by a sale names no customer: the holder of the card at
// the site is looked for when it is sent. A row is kept after it is sent, with
// nSaldoTicket: the balance its ticket printed (Null when the ticket printed no
// points lines), a record of what the customer was told at the sale.
//
// The balance a desk reads (ObtenerPuntosTarjeta) counts what it still has queued
// for the card, so that its tickets show the points of its earlier sales before
// they were sent.
//
// Loyalty rule. A sale of amount A earns Int(A / nPuntImpo) * nPuntCant points.
// The rule is read from the customer database when it is reachable (refreshing
// the local copy in Regla_Punto) and from the local copy when it is not.
#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <optional>

#include "core/trabajos_pendientes.h"

namespace teskpos {

class clsRecordset;

// The failure message of ConectarBDCliente.
inline const QString kMensajeSinBDCliente =
    QStringLiteral("No se pudo conectar a la Base de Datos Cliente.\n"
                   "Las Operaciones se guardaran temporalmente hasta que se restablesca la conexión.");

// Shown when neither the customer database nor the local copy holds a rule.
inline const QString kMensajeSinReglaPunto =
    QStringLiteral("Reglas en relación a los puntos no han sido establecidos");

// ---------------------------------------------------------------- the link

// Makes sure the shared pcnnCliente is open on psCnnCliente (no message of the
// data layer) and sets the two flags. On failure, with bMensaje, shows
// kMensajeSinBDCliente (OK only, no icon) unless the link was already marked down.
// An unexpected error shows the same message whatever bMensaje is and leaves the
// flags as they were.
void ConectarBDCliente(bool bMensaje);

// A query on the customer database's shared connection (reopened when the server
// is back). When the customer database cannot be reached, or is lost during the
// query, it shows kMensajeSinBDCliente (with bMensaje, unless the link was already
// marked down; marking it down: pbClienteFueraLinea) and no SQL text; a failure
// the server reported shows the data layer's message (its description, " - " and
// the SQL). False then, with `rs` empty.
bool ConsultarBDCliente(const QString& sql, const QVariantList& valores, clsRecordset& rs, bool bMensaje);

// Points balance of the customer who holds card `tarjeta` on site `idLocal`:
//   the balance as text  the card exists on that site and its customer is of
//                        type 1 (iTipo = 1);
//   "-1"                 no balance to print: no such card on that site, its
//                        customer not of type 1, or the balance could not be read
//                        (the customer database unreachable or lost, or a query
//                        failed). A ticket prints no points lines for it: an
//                        unread balance is never printed as a number.
// The balance as text counts the points this desk still has queued for the card
// at that site (PuntosEnCola).
// When the customer database cannot be reached, kMensajeSinBDCliente shows, unless
// the link is already marked down (the cashier has been told). The connection
// stays open.
QString ObtenerPuntosTarjeta(const QString& tarjeta, const QString& idLocal);

// The customer of a card, for the operations uploaded to the back office.
struct ClienteTarjeta {
    QString codigo = QStringLiteral("0");
    QString nombre = QStringLiteral("Público en General");
    int iTipo = 0;
};

// The customer holding card `tarjeta` on site `idLocal`: its code, its surnames, a
// blank and its names (at most 50 characters) and its type. The defaults (code
// "0", "Público en General", 0) when the card is not on that site, the query
// fails (its message shown) or the customer database cannot be reached (one
// connect attempt with the message when pbClienteEnLinea is false). An empty site
// finds nothing. A type that is not a 16-bit whole number throws
// formato::ErrorDesbordamiento to the caller.
ClienteTarjeta ObtenerClienteTarjeta(const QString& tarjeta, const QString& idLocal);
// The same through three output arguments.
void ObtenerClienteTarjeta(const QString& tarjeta, const QString& idLocal, QString& codigo,
                           QString& nombre, int& iTipo);

// ---------------------------------------------------------------- the queue

// The points a sale earns, as its recording queues them.
struct AcumulacionVenta {
    QString sTarjeta;        // the card, 8 digits
    qint64 nIdLocal = 0;     // its site
    double nImporte = 0;     // the amount that earned them
    qint64 nPuntos = 0;      // the points the ticket prints as earned
    QString sUsuario;        // the cashier
    QString sFecha;          // the sale's moment, "YYYY-MM-DD HH:MM:SS"
    QString sDocTipo;        // the sale's document
    QString sDocSerie;
    qint64 nDocCodigo = 0;
    std::optional<qint64> nSaldoTicket; // the balance the ticket prints (none: no points lines)
};

// Inside the sale's local transaction: queues the accrual and records that the
// queue is owed to the customer database. False when a statement failed (its
// message shown): the caller rolls back.
bool EncolarAcumulacionVenta(const AcumulacionVenta& a);

// The points this desk still has queued for card `tarjeta` at site `idLocal`.
qint64 PuntosEnCola(const QString& tarjeta, const QString& idLocal);

// Sends the customer data queued in the local database to the customer database
// (pcnnCliente must be open):
//  1. each local Cliente row with cSincroFlag 0, oldest dUltTDate first: the
//     server customer's dUltTDate (the day) and cTranCode, then the local flag;
//  2. each local Acumulacion_Punto row with cSincroFlag 0, in one server
//     transaction: skip when the document already has its accrual (flag 1) or a
//     reversal (flag 2); otherwise its customer (the row's, or else the card's
//     holder of type 1 at the site: none, and the row is flagged 2), lock the
//     customer, insert the accrual with the customer's next cAcumCode and add its
//     points to the customer's balance; commit; then the local flag. A row that
//     cannot be sent is set aside (flag 3, a line in the log) and the run goes on.
// The run stops at the first failure (its message shown); rows sent before stay
// flagged, the rest stay queued for the next run. The hourglass is shown while
// it runs.
void EnviarPuntosPendientes();

// Start-up step: ConectarBDCliente (with its message when bMensaje); only when
// then connected, EnviarPuntosPendientes. The connection stays open for the rest
// of the run.
void ProcesarPendientesCliente(bool bMensaje = true);

// The accruals queued, sent as EnviarPuntosPendientes sends them but without a
// message: Hecho when the queue is empty, Reintentar when the customer database
// was lost on the way, Fallido (with the reason) when it refused a row; the rest
// of the queue then waits.
EjecucionTrabajo EnviarAcumulacionesEnCola();

// The work owed that sends the queue while the program runs (trabajos_pendientes.h):
// its kind, and its registration (the program does it when it starts).
inline const QString kTrabajoEnvioPuntos = QStringLiteral("envio_puntos");
void RegistrarEnvioPuntos();

// ---------------------------------------------------------------- the rule

struct ReglaPunto {
    int nImpoMaxi = 0; // kept with the rule, enters no computation
    int nPuntImpo = 0; // amount that earns one block of points
    int nPuntCant = 0; // points per block
};

// Reads the loyalty rule the way the sales screens do when they open:
//  - ConectarBDCliente, with its failure message when bMensajeConexion and the
//    link is not already marked down (pbClienteFueraLinea): a customer database
//    that is back is used again, and one known down costs no wait;
//  - connected: Regla_Punto of the customer database. A row: the rule, and the
//    local copy is updated with it (the connection stays open). No row: kMensajeSinReglaPunto and no rule. A failed query
//    (message shown): no rule, and the local copy is not read;
//  - not connected: Regla_Punto of the local database; no row gives
//    kMensajeSinReglaPunto and no rule.
// std::nullopt whenever no rule was read: the caller keeps what it had.
std::optional<ReglaPunto> LeerReglaPunto(bool bMensajeConexion);

// LeerReglaPunto into the shared pnImpoMaxi, pnPuntImpo and pnPuntCant (left as
// they were when no rule was read). True when a rule was loaded.
bool CargarReglaPunto(bool bMensajeConexion);

// Points earned by a sale of `monto`: Int(monto / nPuntImpo) * nPuntCant, the
// whole blocks of the amount as it stands (19.999 holds one block of 10, not
// two). A rule without an amount per block (nPuntImpo 0 or less) earns nothing.
qint64 PuntosPorMonto(double monto, int nPuntImpo, int nPuntCant);
// The same with the rule last loaded into the shared state.
qint64 PuntosPorMonto(double monto);

} // namespace teskpos
