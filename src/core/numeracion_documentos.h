#pragma once
// The desk's document numbering: one model, asked by every screen, recording,
// start step and report. Nothing else writes Config_Documento or spells a series.
//
// A document is its kind, its series and its number: a factura and a boleta may
// share a series and a number.
//
//   '01' factura  a sale with a RUC          first use: "0" + the desk's last two
//   '02' boleta   a sale without a RUC       characters (of the desk "05": "005")
//   '10' O/C, '11' N/C, '12' PADE, '13' PADV, '14' LIQPAD: first use the kind's
//                 prefix and the desk's number (its last two characters as a
//                 number: desk "105" gives 'OC5', 'NC5', 'PA5', 'PV5', 'LQ5')
// So every desk numbers every kind in a series of its own (the last two characters
// of the desks' codes are unique in a park: README); a series shared by several
// desks only where a park made the rows so.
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
// highest numbers of its kind in its series: the desk's own rows, and the back
// office's of every desk (the documents another desk printed in the same series:
// never printed again, never silently). The candidate goes above the larger; a
// correction is said only where another desk holds the number passed over
// (RevisarNumeroDocumento). Each back-office read is the top row of an index on the
// kind, the series and the number, and then its desk: its cost does not grow with
// the back office's history.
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

// The desk's number: its code's last two characters, as a number ("105" gives 5).
int NumeroCaja(const QString& sCaja);

// The series a kind's first document takes on the desk `sCaja`.
QString SeriePrimerUso(const QString& sTipoDoc, const QString& sCaja);

// How a notice names a kind's documents ("factura", "O/C", "N/C", "PADE", ...).
QString NombreTipoDocumento(const QString& sTipoDoc);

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

// The series the desk numbers its facturas and boletas in now: each kind's
// counter's, else the series its first document would take (a file that has
// recorded no sale of a kind yet still numbers it somewhere). Blank series left
// out, no repeats; std::nullopt when the file could not be read (no message).
std::optional<QStringList> SeriesDeVentasNumeradas(const QString& sCaja);

// ---- The full screen, the advance window and the parallel kinds

// The check of a candidate. `maximoLogistica` is the back office's highest number
// of the kind in the counter's series, of every desk (0 when it knows none or
// cannot be asked); `maximoLocal` the desk's own; `maximoOtrasCajas` the back
// office's highest when another desk holds it (0 when the desk itself holds the
// top of the series). A candidate not above the larger of the first two goes to
// it plus one; the correction is announced (bAnunciar: the conflict file
// "Error_Full_1" + kind + candidate + ".log" in the program's Temp folder, "Codigo
// generado <c>", CR, "Nuevo Codigo <n>", CR, date and time, and the message
// "Ocurrio un error en la numeración, se asignará el <n> al documento ") only when
// another desk holds the candidate's number: the desk's own numbers are passed
// over silently. The check only raises a number.
struct RevisionNumero {
    qint64 nNumero = 0;       // the number to use
    bool bAnunciar = false;   // a correction: file and message
};
RevisionNumero RevisarNumeroDocumento(qint64 candidato, qint64 maximoLogistica, qint64 maximoLocal,
                                      qint64 maximoOtrasCajas);

// The back office's highest number of a kind in a series, of every desk, and the
// same when another desk holds it (see RevisarNumeroDocumento).
struct MaximosServidor {
    qint64 nMaximo = 0;
    qint64 nOtrasCajas = 0;
};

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

// After the commit of a corrected document: the conflict file and the message when
// another desk held the number; otherwise a line in the day's log
// (LogCorreccionNumero), nothing on screen.
void AnunciarCorreccionNumero(const NumeroDocumento& documento);
QString LogCorreccionNumero(const QString& sTipoDoc, const QString& sSerie, qint64 nGenerado, qint64 nNumero);

// The advance documents (FADE in the factura counter, BADE in the boleta counter)
// and the payments on account (PADE '12', PADV '13') of the advance-sale window:
// checked as every document (RevisarNumeroDocumento) against their kind in their
// series, on the desk and on the back office (venta01; the payments in pagos and
// the parallel operations sent). The counter's operation code and cashier are
// left as they were.
std::optional<NumeroDocumento> NumerarDocumentoAnticipo(const QString& sTipoDoc, const QString& sCaja,
                                                        const MaximosServidor& maximos);

// The same in two steps, so that a recording reads the desk's side before its
// back-office transaction and numbers right after the back office's highest
// without another read. Inside the caller's local transaction.
struct ContadorAnticipo {
    NumeroDocumento numero; // its series and candidate (nGenerado)
    qint64 nMaximoLocal = 0;
};
std::optional<ContadorAnticipo> LeerContadorAnticipo(const QString& sTipoDoc, const QString& sCaja);
// The number checked against the back office's highest, and stored in the counter.
std::optional<NumeroDocumento> NumerarContadorAnticipo(const ContadorAnticipo& contador, const MaximosServidor& maximos);

// A document whose back-office side found its number taken was written under
// `nNumero`: the kind's counter follows it when it was behind (inside the
// caller's local transaction).
bool SeguirContador(const QString& sTipoDoc, qint64 nNumero);

// The back office's highest number of a kind in the series the desk numbers it in,
// of every desk, and the same when another desk holds it: from the read
// PrepararVentaFull asked for, else on the shared connection now. 0 when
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
// `sSinCaja`, that number when a desk other than that one holds it (else 0).
ConsultaServidor ExpresionMaximoServidor(const QString& sTipoDoc, const QString& sSerie, const QString& sSinCaja = {});
// Both, as a statement of their own: columns "maximo" and "otras", read back with
// MaximosServidorDe.
ConsultaServidor ConsultaMaximosServidor(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja);
MaximosServidor MaximosServidorDe(const clsRecordset& rs);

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

// The back-office read of the quick screen's check (a map): the highest factura and
// boleta numbers of the series, of every desk, and those another desk holds;
// MaximosVentaRapidaDe reads the answer.
ConsultaServidor ConsultaMaximoVentaRapida(const QString& sSerie, const QString& sCaja);
MaximosServidor MaximosVentaRapidaDe(const QVariant& leido);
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

// The previous version gave every desk the same first-use series: F01 to the
// factura counter (a quick factura's first use), OC1, NC1, PA1, PV1 and LQ1 to the
// parallel kinds; so desks printed the same documents. At the first start on this
// version, each counter a first use made in one of them ("Primer Registro") moves
// to the desk's own series, above every number the desk holds there (one local
// transaction each; what lies beside the file and the back office follow through
// the catch-up), and leaves a notice for the supervisor (MensajeSerieDeLaCaja).
// Rows a park made (another observation) are kept, and so is the factura row of a
// desk whose boleta counter is in a series the park chose (not the desk's own).
// Returns what moved; std::nullopt at a failure (what moved before it stays).
struct SerieMovida {
    QString sTipoDoc;
    QString sAnterior;
    QString sSerie;
    qint64 nSiguiente = 0;
};
std::optional<std::vector<SerieMovida>> PasarSeriesAnteriores(const QString& sCaja);
QString MensajeSerieDeLaCaja(const QString& sTipoDoc, const QString& sAnterior, const QString& sSerie, qint64 nSiguiente);

// The desk `sCaja` and the desks `sOtras` printed the same numbers of a kind in a
// series they share (the upload's notice for the supervisor and the day's log).
QString MensajeNumerosRepetidos(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja,
                                const QString& sOtras, const QList<qint64>& numeros);

// Another desk printed documents of a kind in a series this desk numbers its own
// in, up to `nNumero`: the desk's numbering followed them (the reconciliation's
// notice for the supervisor and the day's log).
QString MensajeSerieDeOtraCaja(const QString& sTipoDoc, const QString& sSerie, const QString& sCaja, qint64 nNumero);

// ---- For checking the plans of the statements
QStringList ConsultasLocalesNumeracion();
// The back office's reads of the desk `sCaja`'s number checks, as its file numbers
// now: the quick screen's, the full screen's, and each kind's (the advance
// window's; a note's and a liquidation's ask the same as columns).
std::vector<ConsultaServidor> ConsultasServidorNumeracion(const QString& sCaja);

} // namespace teskpos
