#pragma once
// The two printers of the desk: the main printer (1) and the alternate one (2),
// each with its print mode (1 raw jobs ending with the paper cut, 0 through the
// printer object). They live in the single Configuracion row, read at start-up,
// and in the shared state that every print reads.
#include <QString>

namespace teskpos {

inline const QString kMsgModoImpresionNoValido =
    QStringLiteral("El modo de impresión de una impresora sólo puede ser 0 o 1.");

struct ConfigImpresoras {
    QString sImpresora;
    QString sImpresoraAlterna;
    short nFlagCortaPapel = 0;
    short nFlagCortaPapelALT = 0;
};

// What the shared state holds now.
ConfigImpresoras ImpresorasActuales();

// Writes the two printers and their modes into the Configuracion row (names as
// bound values) and then into the shared state, so that the running program and
// the next start-up agree. A mode other than 0 or 1 is refused before anything is
// written (kMsgModoImpresionNoValido); a failed statement shows the database's
// message. False in both cases, with nothing changed.
bool GrabarImpresoras(const ConfigImpresoras& config);

} // namespace teskpos
