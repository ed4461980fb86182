#pragma once
// Hands the parallel-operation query to the main window:
//   Ventanas().ConsultaOP        "Consulta OP": the query window, modeless
namespace teskpos {

void RegistrarOperacionesParalelas();

} // namespace teskpos
