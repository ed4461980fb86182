#pragma once
// Hands the parallel-operation query and the X-1 spreadsheet export to the main
// window:
//   Ventanas().ConsultaOP        "Consulta OP": the query window, modeless
//   Ventanas().ExportaX1aExcel   "Reporte X-1 formato  Excel" (after the main
//                                window's supervisor authorisation): the workbook
namespace teskpos {

void RegistrarOperacionesParalelas();

} // namespace teskpos
