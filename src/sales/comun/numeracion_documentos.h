#pragma once
// The desk's document numbering: one model, asked by every screen, recording,
// start step and report. Nothing else writes Config_Documento or spells a series.
//
// A document is its kind, its series and its number: a factura and a boleta may
// share a series and a number.
//
//   '01' factura  a sale with a RUC          first use: "0" + the desk's last two
//   '02' boleta   a sale without a RUC       characters (of the desk "05": "005")
//   '10' O/C, '11' N/C, '12' PADE, '13' PADV, '14' LIQPAD: first use 'OC1', 'NC1',
//                 'PA1', 'PV1', 'LQ1'
//
// Counters. Config_Documento keeps one row per kind: its series and the last
// number issued (nDocCodigo), the operation code and the cashier of the last
// document. Which counter numbers which kinds:
//   - the boleta row ('02') is the quick screen's shared counter: it numbers that
//     screen's facturas and boletas in one sequence, and the full screen's and the
//     advance window's boletas;
//   - the factura row ('01') numbers the full screen's and the advance window's
//     facturas; a factura of the quick screen takes it along when it numbers the
//     same series, so that the full screen's next factura follows the desk's last;
//   - each other kind its own row.
// A row present gives its series (a park may make the rows, with series of its
// choosing, before the desk's first sale: README). The first document of a kind
// with no row makes the row with the series it prints ("Primer Registro", the
// day) and takes number 1.
//
// Checks. A candidate is the counter's last number plus one, checked against the
// highest numbers of the kinds its counter numbers in its series: the desk's own
// rows, and the back office's of every desk (the documents another desk printed
// in the same series: never printed again, never silently). Each screen keeps its
// own rule of what a correction says (below and registro_venta.h).
//
// Catch-up (start, reconciliation). A counter moves only above numbers of the
// kinds it numbers in its series (the quick screen's counter: both kinds, the
// factura row: facturas), so a start of a file that is not behind writes nothing.
// What it moves to is carried by a placeholder row (kind 0, closed, marked as
// sent): never a document, never counted, never uploaded, never offered by the
// void or reprint windows.
//
// Reports. The desk's series of a kind are the series its counters number it in.
//
// Every function that reads or writes the desk's file runs on the local
// connection, inside the caller's transaction where it says so.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace teskpos {

class clsRecordset;

inline const QString kDocFactura = QStringLiteral("01");
inline const QString kDocBoleta = QStringLiteral("02");
inline const QString kDocOC = QStringLiteral("10");
inline const QString kDocNC = QStringLiteral("11");
inline const QString kDocPADE = QStringLiteral("12");
inline const QString kDocPADV = QStringLiteral("13");
inline const QString kDocLIQPAD = QStringLiteral("14");

// The quick screen's shared counter of facturas and boletas.
inline const QString kContadorVentaRapida = kDocBoleta;

// ---- The model

// The series a kind's first document takes on the desk `sCaja`.
QString SeriePrimerUso(const QString& sTipoDoc, const QString& sCaja);

// The kinds whose numbers a counter follows: its own; the quick screen's shared
// counter, facturas too.
QStringList TiposDelContador(const QString& sTipoContador);

// A counter as the desk's file holds it.
struct ContadorDocumento {
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;
};
std::optional<std::vector<ContadorDocumento>> LeerContadores();

// The series the desk numbers a kind in now: its counter's, else its first use's.
// std::nullopt when the file could not be read (its message shown).
std::optional<QString> SerieDelTipo(const QString& sTipoDoc, const QString& sCaja);

// The series the reports count as the desk's facturas and boletas (of both
// screens and the advance documents): the series of the factura and boleta
// counters, without repeats. Empty when the desk has none yet; std::nullopt when
// the file could not be read.
std::optional<QStringList> SeriesDeVentas();

// ---- The full screen, the advance window and the parallel kinds

// The check of a candidate of the full screen (and of the parallel kinds of the
// advance window). `maximoLogistica` is the back office's highest number of the
// kind in the counter's series, of every desk (0 when it knows none or cannot be
// asked); `maximoLocal` the desk's own (0 when it has none); `maximoOtrasCajas`
// the back office's highest of the other desks alone. A sale (factura, boleta)
// follows the larger when the back office knows one, silently unless the
// candidate is a number another desk holds; otherwise, and always for the
// parallel kinds, a candidate that does not follow the larger is raised to it plus
// one with the conflict file ("Error_Full_1" + kind +
// candidate + ".log" in the program's Temp folder: "Codigo generado <c>", CR,
// "Nuevo Codigo <n>", CR, date and time) and the message "Ocurrio un error en la
// numeración, se asignará el <n> al documento ". The check only raises a number.
struct RevisionNumero {
    qint64 nNumero = 0;       // the number to use
    bool bAnunciar = false;   // a correction: file and message
};
RevisionNumero RevisarNumeroFull(const QString& sTipoDoc, qint64 candidato, qint64 maximoLogistica,
                                 qint64 maximoLocal, qint64 maximoOtrasCajas = 0);

// The document of one recording.
struct NumeroDocumento {
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;
    qint64 nGenerado = 0;       // the candidate before the check
    bool bAnunciar = false;     // corrected: file and message
};

// Inside the caller's local transaction: reads (or makes) the kind's counter,
// checks the candidate and stores series, number, operation code and cashier.
// std::nullopt at the first failure (its message shown); the caller rolls back.
// `sSerieLeida`, when given, is the series the back office's highest numbers were
// read for: they do not count for another.
std::optional<NumeroDocumento> NumerarDocumento(const QString& sTipoDoc, const QString& sCaja, qint64 maximoLogistica,
                                                qint64 cOperCode, const QString& sUsuario, qint64 maximoOtrasCajas = 0,
                                                const QString& sSerieLeida = {});

// After the commit of a corrected document: the conflict file and the message.
void AnunciarCorreccionNumero(const NumeroDocumento& documento);

// The advance documents (FADE in the factura counter, BADE in the boleta counter)
// and the payments on account (PADE '12', PADV '13') of the advance-sale window.
// Their check: the back office's highest number (of the kind over every desk and
// series in venta01; of the payment's series in pagos) and the desk's own highest
// (of the kind: Operacion; OperacionParalela for a payment) both count, and a
// candidate that does not follow the larger is raised above it with the conflict
// file and message. A counter ahead of both keeps its number: a number it passed
// may belong to a document the desk still owes the back office. The counter's
// operation code and cashier are left as they were.
RevisionNumero RevisarNumeroAnticipo(qint64 candidato, qint64 maximoLogistica, qint64 maximoLocal);
std::optional<NumeroDocumento> NumerarDocumentoAnticipo(const QString& sTipoDoc, const QString& sCaja,
                                                        qint64 maximoLogistica);

// The same in two steps, so that a recording reads the desk's side before its
// back-office transaction and numbers right after the back office's highest
// without another read. Inside the caller's local transaction.
struct ContadorAnticipo {
    NumeroDocumento numero; // its series and candidate (nGenerado)
    qint64 nMaximoLocal = 0;
};
std::optional<ContadorAnticipo> LeerContadorAnticipo(const QString& sTipoDoc, const QString& sCaja);
// The number checked against the back office's highest, and stored in the counter.
std::optional<NumeroDocumento> NumerarContadorAnticipo(const ContadorAnticipo& contador, qint64 maximoLogistica);

// A document whose back-office side found its number taken was written under
// `nNumero`: the kind's counter follows it when it was behind (inside the
// caller's local transaction).
bool SeguirContador(const QString& sTipoDoc, qint64 nNumero);

// The back office's highest number of a kind in the series the desk numbers it in,
// of every desk (and, for facturas and boletas, of the other desks alone): from
// the read PrepararVentaFull asked for, else on the shared connection now. 0 when
// it knows none or cannot be reached (no message for that; a failed query shows
// its own).
struct MaximosLogistica {
    QString sSerie; // the series they are of
    qint64 nMaximo = 0;
    qint64 nOtrasCajas = 0;
};
MaximosLogistica MaximoLogisticaFull(const QString& sCaja, const QString& sTipoDoc);

// Asks the back office's watcher for those highest numbers, of every kind the
// full screen numbers, while the cashier keys the operation (the screen calls it
// when an operation opens). Nothing happens while the back office is not known to
// answer.
void PrepararVentaFull(const QString& sCaja);
QString ClaveMaximoVentaFull(const QString& sCaja);

// A back-office statement or expression: its text and values.
struct ConsultaServidor {
    QString sql;
    QVariantList valores;
};
// The highest number of a kind in a series, of every desk (0 without any), as an
// expression for a column of another statement: a recording that runs statements
// on the back office anyway (a note, a liquidation) asks it there. With
// `sSinCaja`, of the desks other than that one.
ConsultaServidor ExpresionMaximoServidor(const QString& sTipoDoc, const QString& sSerie, const QString& sSinCaja = {});

// ---- The quick screen

// What a quick sale reads of its counters, within its one read: the columns
// ColumnasVentaRapida names (each "?" takes the desk's first-use series), read
// back with ContadorVentaRapidaDe.
struct ContadorVentaRapida {
    bool bFila = false;            // the shared counter's row exists
    QString sSerie;                // its series (the first use's without the row)
    qint64 nNumero = 0;            // its last number
    std::optional<qint64> nFactura; // the factura row's number, when it numbers the same series
    qint64 nMaximoLocal = 0;       // the desk's highest factura or boleta of the series
};
QString ColumnasVentaRapida();
int ValoresColumnasVentaRapida(); // how many "?" ColumnasVentaRapida holds
ContadorVentaRapida ContadorVentaRapidaDe(const clsRecordset& rs, const QString& sCaja);
// The same read on its own (when the one read could not run). std::nullopt at a
// failure (its message shown).
std::optional<ContadorVentaRapida> LeerContadorVentaRapida(const QString& sCaja);

// The candidate: the shared counter's next number, after the factura row's when it
// numbers the same series.
qint64 CandidatoVentaRapida(const ContadorVentaRapida& c);

// Stores the sale's number (inside its transaction): a boleta in the shared
// counter with its operation code and cashier; a factura in the shared counter,
// and the factura row takes the operation code and cashier (made with the series
// the factura printed when the desk has none) and follows the number when it
// numbers that series.
bool GuardarNumeroVentaRapida(bool bFactura, const QString& sSerie, qint64 nNumero, qint64 cOperCode,
                              const QString& sUsuario);

// The back-office statement of the quick screen's check: the highest factura or
// boleta number of the series, of every desk.
ConsultaServidor ConsultaMaximoVentaRapida(const QString& sSerie);
// The key of that read at the back office's watcher.
QString ClaveMaximoVentaRapida(const QString& sSerie);

// ---- Catch-up

// A number printed or held elsewhere (the journal of printed tickets, the back
// office) of a kind in a series.
struct NumeroSerie {
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;
};

// The operation code a placeholder carries: for a sales series, the code it
// carries (nothing is done without one: std::nullopt, with `bFallo` set when a
// statement failed); for a parallel series, the lowest code it may take.
using CodigoMarcador = std::function<std::optional<qint64>(const QString& serie, bool& bFallo)>;

// What else goes into the transaction of each move (the note that the file is a
// copy put back); false undoes the move.
using AlMover = std::function<bool()>;

// Every counter behind a number of a kind it numbers in its series moves to it,
// with its placeholder, in one local transaction (with `alMover`, when given). A
// kind the desk has no counter for gets one in the series of its numbers; a kind
// the desk numbers in another series now is not moved by the old one's numbers.
// Returns how many counters moved; `bFallo` when a statement failed (what could
// move has moved).
int SeguirNumeros(const std::vector<NumeroSerie>& numeros, const CodigoMarcador& codigoVenta,
                  const CodigoMarcador& codigoParalela, const AlMover& alMover, bool& bFallo);

// A placeholder that carries an operation code alone, when the desk's largest is
// below it (sales or parallel operations). Returns true when it moved; `bFallo`
// when a statement failed.
bool SeguirCodigo(bool bParalela, qint64 codigo, const AlMover& alMover, bool& bFallo);

// The previous version's first use of a quick factura left the factura counter at
// F01, beside a boleta counter in the desk's own series: the full screen's
// facturas and the advance facturas then went on in F01 on every such desk. Such a
// factura counter moves to the desk's own series, above every factura the desk
// holds in it (one local transaction; what lies beside the file and the back
// office follow through the catch-up). A counter in any other series is kept.
// The move leaves a notice for the supervisor (MensajeFacturasEnSerieDeLaCaja).
// Returns the series it left ("" when nothing moved); std::nullopt at a failure.
std::optional<QString> PasarFacturasASerieDeLaCaja(const QString& sCaja);
QString MensajeFacturasEnSerieDeLaCaja(const QString& sAnterior, const QString& sSerie, qint64 nSiguiente);

// Another desk printed documents of a kind in a series this desk numbers its own
// in, up to `nNumero`: the desk's numbering followed them (the reconciliation's
// notice for the supervisor and the day's log).
QString MensajeSerieDeOtraCaja(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja, qint64 nNumero);

// ---- For checking the plans of the local statements
QStringList ConsultasLocalesNumeracion();

} // namespace teskpos
