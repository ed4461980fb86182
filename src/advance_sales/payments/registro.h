#pragma once
// What the payments on account add to the program: the work owed of a payment's
// and a payment void's back-office side, and the main window's "Venta Futura" /
// "Consultas" entry (the current-account query).
namespace teskpos {

void RegistrarPagosCuenta();

} // namespace teskpos
