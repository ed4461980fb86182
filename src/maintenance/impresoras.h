#pragma once
// The two printers of the desk: the main printer (1) and the alternate one (2),
// each with its print mode (1 raw jobs ending with the paper cut, 0 through the
// printer object). They live in the single Configuracion row, read at start-up,
// and in the shared state that every print reads.
#include <QString>

namespace teskpos {

inline const QString kMsgModoImpresionNoValido =
    QStringLiteral("El modo de impresión de una impresora sólo puede ser 0 o 1.");

inline const QString kMsgDestinoSoloDirecto = QStringLiteral(
    "Una ruta de impresión directa sólo imprime como \"Impresora Corta Papel\": marque la casilla de esa impresora.");
inline const QString kMsgDestinoNoValido = QStringLiteral(
    "La ruta no es un destino de impresión directa (un dispositivo o archivo que empieza con \"/\", \\\\equipo\\cola"
    " o cups:cola).");
// The question of "Otra &ruta..." (and "Otra r&uta..." beside the alternate printer).
inline const QString kPreguntaDestinoDirecto = QStringLiteral(
    "Ruta de impresión directa (un dispositivo, un archivo, una carpeta, \\\\equipo\\cola o cups:cola):");

struct ConfigImpresoras {
    QString sImpresora;
    QString sImpresoraAlterna;
    short nFlagCortaPapel = 0;
    short nFlagCortaPapelALT = 0;
};

// What the shared state holds now.
ConfigImpresoras ImpresorasActuales();

// A name that can stand for a printer without being installed: a raw destination
// (a path, a share or "cups:queue", core's EsDestinoCrudo) that names somewhere
// to send jobs.
bool DestinoDirectoValido(const QString& nombre);

// Writes the two printers and their modes into the Configuracion row (names as
// bound values) and then into the shared state, so that the running program and
// the next start-up agree. Refused before anything is written: a mode other than
// 0 or 1 (kMsgModoImpresionNoValido), and mode 0 for a raw destination, which
// has no printer object to print through (kMsgDestinoSoloDirecto). A failed
// statement shows the database's message. False in each case, with nothing
// changed.
bool GrabarImpresoras(const ConfigImpresoras& config);

} // namespace teskpos
