#pragma once
// The recording of the operation on the full sales screen: the one function the
// screen's record commands call (AC/TC, Ctrl+Enter, the LIQPAD "&VOUCHER"
// command, and Cancelar or Salir when a liquidation's sales document is pending).
//
// It takes the screen's data as it stands (VentaFull: the kind, the lines, the
// customer, the money boxes, the liquidation lists, the card payments) after the
// screen's checks have passed. Until a recording is installed it says that the
// recording is not available and records nothing.
//
// What the screen does with the answer: a recorded operation resets the screen
// for the next one (and, after a LIQPAD, prepares the sales document that
// completes it); an operation not recorded leaves everything the cashier entered
// as it was, its sale kind included, so that a second attempt is the same sale.
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace teskpos {

struct VentaFull;

struct ResultadoRegistroFull {
    bool bGrabada = false;
    // A recorded LIQPAD: its operation code, for the sales document that follows.
    std::optional<qint64> cOperCodeLiquidacion;
};

using RegistroFull = std::function<ResultadoRegistroFull(VentaFull& venta, QWidget* padre)>;

// Installs the recording (nullptr: not available again).
void EstablecerRegistroFull(RegistroFull registro);

// Records the operation on the screen. `padre` owns the dialogs it opens.
ResultadoRegistroFull RegistrarOperacion(VentaFull& venta, QWidget* padre);

} // namespace teskpos
