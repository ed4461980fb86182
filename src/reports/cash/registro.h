#pragma once
// Hands the cash reports to the main window and the closing:
//   Ventanas().ReporteX        "Reporte X": the X report of the current turn
//   Ventanas().ReporteZFecha   "Z Fecha": the Z report of a day the user types
//   Ventanas().ReporteX1       "Reporte X-1": the X-1 report of the current turn
//   Ventanas().ReporteZ1Fecha  "Z1 Fecha": the Z1 report of a day the user types
//   Cierre().ReporteZ1         step 2 of the day's closing: the Z1 report, with the
//                              period's snapshot; done only when it printed
//   Cierre().ReporteZ          step 3 of the day's closing: the Z report, which
//                              closes the turn; done only when it printed
namespace teskpos {

void RegistrarReportesCaja();

} // namespace teskpos
