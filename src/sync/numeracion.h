#pragma once
// The catch-up of document numbers: when the back office holds documents of this
// desk with higher numbers than the desk's numbering (documents issued from
// another copy of the desk, a restored database), or the desk's journal of
// printed tickets names higher numbers than its file holds (a file put back from
// an older copy, with or without the back office), the counters that number
// those kinds in those series move up to them, each with its placeholder row
// (core/numeracion_documentos.h says which counter numbers what and what
// moves). A back office that cannot be reached is skipped without a word
// (start-up has said so already); the desk starts offline.
#include <QString>
#include <optional>
#include <vector>

#include "core/numeracion_documentos.h"

namespace teskpos {

struct NumerosImpresos;

// The series of the sales documents (back-office and local Operacion, and the
// desk's advance documents in the back office's venta01), and of the parallel
// operations (back-office and local OperacionParalela). False when the
// back office or the desk's file could not be read or written (what could move
// has moved; it is tried again).
bool RecuperarNumeracionOperacion();
bool RecuperarNumeracionParalela();

// The same from the journal of printed tickets (marcas_caja.h): the counters of
// every printed ticket's kind and series, and the operation codes (sales and
// parallel operations) move above the highest printed. With bMarcarCopia each
// move also notes, in its transaction, that the file is a copy put back (older
// than what the desk printed: identidad.h). Returns how many counters or codes
// moved: 0 on a file that is not behind; std::nullopt when a statement failed
// (what could move has moved; the database layer has said why).
std::optional<int> RecuperarNumeracionImpresa(const NumerosImpresos& impresos, bool bMarcarCopia = false);

// For checking the plans of the back-office statements: the reads above, of the
// desk `sCaja` (its sales series as its file holds them).
std::vector<ConsultaServidor> ConsultasServidorRecuperacion(const QString& sCaja);

} // namespace teskpos
