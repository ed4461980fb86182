#pragma once
// The catch-up of document numbers at start-up: when the back office holds
// documents of this desk with higher numbers than the desk's numbering table
// (documents issued from another copy of the desk, a restored database), the
// numbering moves up to the back office's highest number of each series, and a
// placeholder row carrying that number goes into the local operations, so that
// the next document of the series is numbered above it.
//
// Per series of the desk on the back office: only when the back office's highest
// number is above the local last number. A series whose local number is 0 or that
// has no numbering row (a database made anew for a desk the back office knows) is
// behind when the back office's number is above the desk's highest document of
// the series: its placeholder keeps the recordings, which check the desk's
// highest number, from issuing the back office's numbers again (a missing
// numbering row is left for the first recording to make). The placeholder and
// the numbering update of a series are one local transaction.
// A back office that cannot be reached is skipped without a word (start-up has
// said so already); the desk starts offline.
namespace teskpos {

// The series of the sales documents (back-office and local Operacion).
void RecuperarNumeracionOperacion();
// The series of the parallel operations (back-office and local OperacionParalela).
void RecuperarNumeracionParalela();

} // namespace teskpos
