#pragma once
// Document numbering of the full sales screen and of the advance-sale window's
// documents, which share the desk's counters: every recorded operation carries a
// document kind, a series and a number.
//
//   '01' factura  a sale with a RUC          series "0" + the desk's last two characters
//   '02' boleta   a sale without a RUC       the same (of the desk "05": "005")
//   '10' O/C, '11' N/C, '12' PADE, '13' PADV, '14' LIQPAD: series 'OC1', 'NC1', 'PA1',
//                 'PV1', 'LQ1'
//
// Config_Documento keeps one row per kind: its series and the last number issued
// (nDocCodigo), the operation code and the cashier of the last document. The
// first document of a kind on the desk creates the row ("Primer Registro", the
// day) and takes number 1. Otherwise the candidate is the last number plus one.
// A factura or boleta row never numbered from (number 0) that still holds the
// series a first use writes into it (F01, B01; the desk's series replaces it as
// the number is stored) is a first use too: its document takes the desk's series,
// and the number after the highest of the kind the desk printed in that series
// (the quick screen makes the factura row so, and its facturas printed before the
// row followed them are counted).
//
// The check. For facturas and boletas, when the back office knows documents of
// the desk's kind (venta01, the highest number above 0), the candidate rises
// above the larger of that number and the desk's own highest number of the kind
// (Operacion), silently. Otherwise, and always for the parallel kinds, the desk's
// own highest number of the kind (Operacion or OperacionParalela) counts: a
// candidate that does not follow it is raised to that number plus one; the
// correction is written to "Error_Full_1" + kind + candidate + ".log" in the
// program's Temp folder ("Codigo generado <c>", CR, "Nuevo Codigo <n>", CR, date
// and time) and announced with "Ocurrio un error en la numeración, se asignará el
// <n> al documento ". The check only raises a number: a counter ahead of the
// documents keeps its number.
//
// All of it runs inside the recording's transaction, with the number stored at
// once (series, number, operation code and cashier in one statement); the file
// and the message come after the commit (AnunciarCorreccionNumero).
#include <QString>
#include <QStringList>
#include <optional>

namespace teskpos {

inline const QString kDocFactura = QStringLiteral("01");
inline const QString kDocBoleta = QStringLiteral("02");
inline const QString kDocOC = QStringLiteral("10");
inline const QString kDocNC = QStringLiteral("11");
inline const QString kDocPADE = QStringLiteral("12");
inline const QString kDocPADV = QStringLiteral("13");
inline const QString kDocLIQPAD = QStringLiteral("14");

// The series a kind's first document takes on the desk `sCaja`.
QString SeriePrimerUso(const QString& sTipoDoc, const QString& sCaja);

// The check of a candidate (see above). `maximoLogistica` is 0 when the back
// office knows no document of the kind (or cannot be asked); `maximoLocal` 0 when
// the desk has none.
struct RevisionNumero {
    qint64 nNumero = 0;       // the number to use
    bool bAnunciar = false;   // a correction by the desk's own documents
};
RevisionNumero RevisarNumeroFull(const QString& sTipoDoc, qint64 candidato, qint64 maximoLogistica,
                                 qint64 maximoLocal);

// The document of one recording.
struct NumeroDocumento {
    QString sTipoDoc;
    QString sSerie;
    qint64 nNumero = 0;
    qint64 nGenerado = 0;       // the candidate before the check
    bool bAnunciar = false;     // corrected by the desk's documents: file and message
};

// Inside the caller's local transaction: reads (or creates) the kind's row,
// checks the candidate and stores series, number, operation code and cashier.
// std::nullopt at the first failure (its message shown); the caller rolls back.
std::optional<NumeroDocumento> NumerarDocumento(const QString& sTipoDoc, const QString& sCaja, qint64 maximoLogistica,
                                                qint64 cOperCode, const QString& sUsuario);

// After the commit of a corrected document: the conflict file and the message.
void AnunciarCorreccionNumero(const NumeroDocumento& documento);

// The advance documents of the advance-sale window (FADE in kind '01', BADE in
// '02') take their numbers from the same counters, and so do its payments on
// account (PADE '12', PADV '13'). Their check differs: the back office's highest
// number (of the kind over every desk and series in venta01; of the payment's
// series in pagos) and the desk's own highest (Operacion; OperacionParalela for a
// payment) both count, and a candidate that does not
// follow the larger is raised above it with the conflict file and message. A
// counter ahead of both keeps its number: a number it passed may belong to a
// document the desk still owes the back office. The counter's operation code and
// cashier are left as they were.
RevisionNumero RevisarNumeroAnticipo(qint64 candidato, qint64 maximoLogistica, qint64 maximoLocal);
std::optional<NumeroDocumento> NumerarDocumentoAnticipo(const QString& sTipoDoc, const QString& sCaja,
                                                        qint64 maximoLogistica);

// The same in two steps, so that a recording reads the desk's side before its
// back-office transaction and numbers right after the back office's highest
// without another read. Inside the caller's local transaction: the kind's
// counter (its row created at its first use) and the desk's own highest.
struct ContadorAnticipo {
    NumeroDocumento numero; // its series and candidate (nGenerado)
    qint64 nMaximoLocal = 0;
};
std::optional<ContadorAnticipo> LeerContadorAnticipo(const QString& sTipoDoc, const QString& sCaja);
// The number checked against the back office's highest, and stored in the counter.
std::optional<NumeroDocumento> NumerarContadorAnticipo(const ContadorAnticipo& contador, qint64 maximoLogistica);

// The back office's highest factura or boleta number of the desk: from the read
// PrepararVentaFull asked for, else on the shared connection now. 0 when it knows
// none or cannot be reached (no message for that; a failed query shows its own).
qint64 MaximoLogisticaFull(const QString& sCaja, const QString& sTipoDoc);

// Asks the back office's watcher for the desk's highest factura and boleta
// numbers while the cashier keys the operation (the screen calls it when an
// operation opens). Nothing happens while the back office is not known to answer.
void PrepararVentaFull(const QString& sCaja);
QString ClaveMaximoVentaFull(const QString& sCaja);

// The local statements of the numbering, for checking their plans.
QStringList ConsultasLocalesNumeracionFull();

} // namespace teskpos
