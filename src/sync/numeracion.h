#pragma once
// The catch-up of document numbers: when the back office holds documents of this
// desk with higher numbers than the desk's numbering table (documents issued
// from another copy of the desk, a restored database), or the desk's journal of
// printed tickets names higher numbers than its file holds (a file put back from
// an older copy, with or without the back office), the numbering moves up to the
// highest number of each series, and a placeholder row carrying that number goes
// into the local operations, so that the next document of the series is
// numbered above it. A placeholder is of kind 0, closed and marked as sent: it is
// never counted by a report nor uploaded.
//
// Per series: only when the highest number is above the local last number. A
// series whose local number is 0 or that has no numbering row (a database made
// anew for a desk the back office knows) is behind when the number is above the
// desk's highest document of the series: its placeholder keeps the recordings,
// which check the desk's highest number, from issuing the number again (a
// missing numbering row is left for the first recording to make). The
// placeholder and the numbering update of a series are one local transaction.
// A back office that cannot be reached is skipped without a word (start-up has
// said so already); the desk starts offline.
#include <QString>

namespace teskpos {

struct NumerosImpresos;

// The series of the sales documents (back-office and local Operacion).
void RecuperarNumeracionOperacion();
// The series of the parallel operations (back-office and local OperacionParalela).
void RecuperarNumeracionParalela();

// The same from the journal of printed tickets (marcas_caja.h): every series of
// a printed ticket, and the operation codes (sales and parallel operations) move
// above the highest printed. Returns how many series or codes moved.
int RecuperarNumeracionImpresa(const NumerosImpresos& impresos);

} // namespace teskpos
