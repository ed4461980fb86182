#pragma once
// The catch-up of document numbers at start-up: when the back office holds
// documents of this desk with higher numbers than the desk's numbering table
// (documents issued from another copy of the desk, a restored database), the
// numbering moves up to the back office's highest number of each series, and a
// placeholder row carrying that number goes into the local operations, so that
// the next document of the series is numbered above it.
//
// Per series of the desk on the back office: only when the back office's highest
// number is above the local last number and the local one is above 0. The
// placeholder and the numbering update of a series are one local transaction.
// A back office that cannot be reached is skipped without a word (start-up has
// said so already); the desk starts offline.
namespace teskpos {

// The series of the sales documents (back-office and local Operacion).
void RecuperarNumeracionOperacion();
// The series of the parallel operations (back-office and local OperacionParalela).
void RecuperarNumeracionParalela();

} // namespace teskpos
