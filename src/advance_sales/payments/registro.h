#pragma once
// What the payments on account add to the program: the payments tab of the
// advance-sale window (tab 1, "Pagos a Cuenta"), the void dialog of its "Anular
// Documento", the work owed of a payment's and a payment void's back-office side,
// and the main window's "Venta Futura" / "Consultas" entry (the current-account
// query).
namespace teskpos {

class PestanaPagosCuenta;
class frmCajaFacturacionPagos;

void RegistrarPagosCuenta();

// The payments tab of an open advance-sale window (nullptr when the window has
// none): the liquidation tab reaches it to load a document (CargarPagos_DesdeLiq)
// and to give it its document code and reload.
PestanaPagosCuenta* PestanaPagosDe(frmCajaFacturacionPagos& ventana);

} // namespace teskpos
