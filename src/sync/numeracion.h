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
// Per series: every counter of the series moves above the highest number printed
// or held in it, whatever its kind (the quick screen numbers facturas from the
// boleta counter of its series). A counter whose number is 0 is behind when the
// number is above the desk's highest document of its kind in the series. A
// series no counter numbers gives a kind the desk has no counter for a counter
// there, so that its first document follows its numbers as any other; a kind the
// desk numbers in another series now is not moved by the old one's numbers. The
// placeholder and the counter are one local transaction. A back office that
// cannot be reached is skipped without a word (start-up has said so already); the
// desk starts offline.
#include <QString>

namespace teskpos {

struct NumerosImpresos;

// The series of the sales documents (back-office and local Operacion), and of the
// parallel operations (back-office and local OperacionParalela). False when the
// back office or the desk's file could not be read or written (what could move
// has moved; it is tried again).
bool RecuperarNumeracionOperacion();
bool RecuperarNumeracionParalela();

// The same from the journal of printed tickets (marcas_caja.h): every series of
// a printed ticket, and the operation codes (sales and parallel operations) move
// above the highest printed. With bMarcarCopia each move also notes, in its
// transaction, that the file is a copy put back (older than what the desk
// printed: identidad.h). Returns how many series or codes moved.
int RecuperarNumeracionImpresa(const NumerosImpresos& impresos, bool bMarcarCopia = false);

} // namespace teskpos
