#pragma once
// The full sales screen's row of the speed benchmark (bench/banco_full.cpp).
#include <QString>

namespace teskpos_banco {

// Records `n` boletas of five lines through the full screen's recording (the
// program opened on its folder by the caller) and prints, on one line, their
// median and 95th percentile beside the same statements replayed by a bare SQLite
// transaction on `copia` (a copy of the program's file) and a one-row commit
// there, with both ratios.
void BoletaFull(const char* nombre, const QString& copia, int n);

} // namespace teskpos_banco
