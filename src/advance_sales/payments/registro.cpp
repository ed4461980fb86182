#include "advance_sales/payments/registro.h"

#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/registro_pago.h"
#include "mainwin/ventanas.h"

namespace teskpos {

void RegistrarPagosCuenta()
{
    RegistrarTrabajosPagosCuenta();
    Ventanas().ConsultasCtaCte = [](QWidget* padre) { MostrarConsCtaCteCliente(padre); };
}

} // namespace teskpos
