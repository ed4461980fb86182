#pragma once
// A withdrawal of cash from the till ("PAGO"): the amount is compared with the cash
// taken in the open period, confirmed, recorded as one Operacion row of kind 5 and
// its receipt printed through the current printer object. The window frmPago
// (frmRetiro.h) reads its box and calls these functions.
//
// A withdrawal is recorded once: the largest-code read and the insert run in one
// local transaction, and when its receipt does not print the recorded withdrawal
// is kept so that the next "&Aceptar" prints that one again instead of writing a
// second row.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace teskpos {

extern const QString kPatronMontoRetiro;        // the amount box: "###,###,###,##0.00"
extern const QString kMensajeSaldoInsuficiente; // the question when the cash falls short
extern const QString kMensajeReciboNoImpreso;   // a recorded withdrawal whose receipt failed
extern const QString kMensajeMontoRetiroNoValido; // the box holds no amount
extern const QString kMensajeMontoRetiroCero;     // an amount of 0 or less

// The amount box once left: an empty text becomes "0", then the trimmed text in
// kPatronMontoRetiro (a text that is not an amount stays as it is).
QString FormatoMontoRetiro(const QString& texto);

// The amount of the box, read by the number reader (group commas allowed, as the
// box shows them once left); std::nullopt for an empty box or a text that is not
// an amount (letters, two points, more digits than any amount has, ...).
std::optional<double> MontoRetiro(const QString& texto);

// The cash of the open period: the kind 1 rows (cash sales and their change rows)
// plus the soles of the parallel operations not voided. Each sum counts as 0 when
// it is null or negative; withdrawals are not deducted. std::nullopt when a query
// failed (its message has been shown).
std::optional<double> SaldoPeriodo();

// True when the cash of the open period is above 0 and not below `monto`; false
// otherwise and when the cash cannot be read.
bool VerificaSaldo(double monto);

// The confirmation question: the plain one with the box's text, or the
// insufficient-cash one.
QString PreguntaRetiro(bool bSaldoSuficiente, const QString& textoCaja);

// A recorded withdrawal.
struct RetiroCaja {
    qint64 cOperCode = 0;
    QString cUserDesc;
    double nMonto = 0;
    QString dOperFech; // "yyyy-MM-dd HH:mm:ss"
    QString cCajaCodi;
    QString cTurnoCodi;
};

// The date of a withdrawal: the back office's clock when it answers, else this
// computer's, as "yyyy-MM-dd HH:mm:ss".
QString FechaRetiro();

// Writes the withdrawal row (kind 5, quantity 1, the amount as price, the user,
// desk and turn of the shared state) with the next operation code, in one local
// transaction. std::nullopt when it could not be written (the database's message
// has been shown) - nothing is left behind then. An amount that is not above 0 is
// not written (kMensajeMontoRetiroCero), nor one on a desk whose file holds it
// closed (kMensajeCajaCerrada).
std::optional<RetiroCaja> GrabarRetiro(double monto, const QString& dOperFech);

// One print of the printer object: its font size and weight and its text (the
// line end that closes every print is not part of the text).
struct ImpresionRecibo {
    int nPuntos = 8;
    bool bNegrita = false;
    QString sTexto;
};

// The receipt of a withdrawal: the header lines centred on 28 columns, the date
// "DD/MM/YYYY (DDD)", "PAGO" with the starred amount in 15 columns (never cut),
// then the user (10 characters), the time and the operation code in six digits.
std::vector<ImpresionRecibo> ReciboRetiro(const QStringList& cabecera, const RetiroCaja& retiro,
                                          const QDateTime& momento, const QLocale& idioma = QLocale());

// The receipt as text: every print followed by CR LF.
QString TextoRecibo(const std::vector<ImpresionRecibo>& impresiones);

// Prints the prints through the current printer object ("Courier New" in each
// print's size and weight) and ends the document. False (the reason shown with
// the information icon and logged) when the printer did not take it.
bool ImprimirRecibo(const std::vector<ImpresionRecibo>& impresiones);

// Reloads the header lines and prints the receipt of `retiro` now.
bool ImprimirReciboRetiro(const RetiroCaja& retiro);

// What one press of "&Aceptar" came to.
enum class EstadoRetiro {
    MontoNoValido,    // no amount, or not above 0: its message shown, nothing asked or written
    NoConfirmado,     // the cashier answered No: nothing written
    NoGrabado,        // the row could not be written: nothing printed
    ReciboNoImpreso,  // recorded, the receipt failed: "&Aceptar" prints it again
    Completado,       // recorded and printed; the dialog closes
};

// One press of "&Aceptar" with the amount box's text. `registrado` is the
// withdrawal this opening of the dialog has recorded. Empty: the cash is checked,
// the cashier asked, the row written and the receipt printed; `registrado` then
// holds the new withdrawal (unless nothing was written). A box that holds no
// amount (kMensajeMontoRetiroNoValido) or an amount of 0 or less
// (kMensajeMontoRetiroCero) is refused before the cashier is asked. Holding one (its receipt
// failed): nothing is asked or written, its receipt is printed again. On
// Completado the dialog closes; no further press follows.
EstadoRetiro AceptarRetiro(const QString& textoCaja, std::optional<RetiroCaja>& registrado);

} // namespace teskpos
