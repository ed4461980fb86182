#pragma once
// The cash opening: the amounts put in the drawer, turn "01", the period
// watermarks and the rows an earlier, unfinished day left open.
//
// The database work of an opening is one local transaction, done before anything
// is shown or changed in memory:
//   1. watermarks: the largest closed Operacion.cOperID and the largest closed
//      OperacionParalela.cOperCode (0 when there are none), read BEFORE the stale
//      rows are closed, so that those rows stay inside the new period for the
//      cash reports;
//   2. stale rows: rows still open and dated before the last printed Z or Z1
//      (MAX(_Tmp.fec)); with no printed Z no row is stale. One stale row is
//      stale too: every one of them is closed;
//   3. Configuracion: turn "01", the two opening amounts, the two watermarks;
//   4. the stale rows of both tables closed.
// While a day closing is under way (Configuracion.iCierreCaja 1 to 5) the desk
// cannot be opened: the closing has still to close the rows of its period, and a
// new day's sales would be closed with them and reported by no Z. The opening says
// so (kMensajeCierrePendiente) and writes nothing.
// Any failed step rolls everything back: the desk stays closed, psTurno keeps its
// value and "No se pudo aperturar la Caja." is shown (the database layer has
// reported the failure itself first). Saving again repeats the whole sequence.
//
// After the commit: psTurno = "01", "Se ha aperturado la caja.", the desk buttons
// and the open-desk menus of the main window; for stale sales operations the
// notice about the earlier day, the earlier-day synchronisation entry and a line
// in the daily log; for stale parallel operations the same notice and log line
// (the synchronisation entry is left as it is).
#include <QString>
#include <optional>

namespace teskpos {

class IVentanaPrincipal;

inline const QString kTurnoApertura = QStringLiteral("01");
inline const QString kMensajeCajaAperturada = QStringLiteral("Se ha aperturado la caja.");
inline const QString kMensajeNoAperturada = QStringLiteral("No se pudo aperturar la Caja.");
inline const QString kMensajeOperacionesAnteriores =
    QStringLiteral("NO se cerraron operaciones anteriores. ") + QStringLiteral("\r\n")
    + QStringLiteral("Recuerde que debe procesar el menu SINCRONIZAR DATOS (DIA ANTERIOR) antes del mediodia!!! ");
inline const QString kMensajeCierrePendiente =
    QStringLiteral("No se puede aperturar la caja: el cierre de caja no ha concluido. "
                   "Elija \"Reporte Z\" para terminarlo.");
inline const QString kTituloMensaje = QStringLiteral("Mensaje");
inline const QString kLogOperacionesAnteriores =
    QStringLiteral("frmApertura.cmdGrabar_Click - ") + QStringLiteral("No se cerraron operaciones");
// Shown when an amount box does not hold a number; nothing is stored.
inline const QString kMensajeImporteNoValido = QStringLiteral("Ingrese un importe válido.");
// Shown when an opening amount is below 0; nothing is stored.
inline const QString kMensajeImporteNegativo = QStringLiteral("El importe inicial no puede ser negativo.");

// The number pattern of the amount boxes.
inline const QString kFormatoImporteApertura = QStringLiteral("###,###,###,##0.00");

// The text an amount box shows once the cashier leaves it: a number rewritten with
// the amount pattern (1500 -> "1,500.00"); any other text is left as it is.
QString FormatearImporteApertura(const QString& texto);

// The number an amount box holds, read by the number reader: thousands
// separators between groups of three, a leading minus (refused later, with its
// own message), blanks ignored; std::nullopt for a text that is not a number (an
// empty box, a decimal comma, more digits than an amount has, ...).
std::optional<double> LeerImporteApertura(const QString& texto);

struct ResultadoApertura {
    bool bAperturada = false;        // committed: the desk is open
    qlonglong cOperId = 0;           // watermarks stored
    qlonglong cOperIdP = 0;
    int nOperacionesAnteriores = 0;  // stale Operacion rows closed
    int nParalelasAnteriores = 0;    // stale OperacionParalela rows closed
};

// True, after saying so (kMensajeCierrePendiente), while a day closing is under
// way; the "Iniciar Caja" entry asks before it shows the opening window.
bool CierreImpideApertura();

// Opens the cash desk with the given opening amounts (see above): not while a
// closing is under way; an amount below 0 opens nothing (kMensajeImporteNegativo).
ResultadoApertura AperturarCaja(double importeSoles, double importeDolares, IVentanaPrincipal& principal);

} // namespace teskpos
