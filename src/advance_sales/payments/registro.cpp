#include "advance_sales/payments/registro.h"

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"
#include "advance_sales/payments/frmConsCtaCteCliente.h"
#include "advance_sales/payments/registro_pago.h"
#include "advance_sales/payments/ticket_pago.h"
#include "mainwin/ventanas.h"

namespace teskpos {

namespace {

// The payments tab as the advance-sale window takes its tabs: its page, and its
// part of the window's load (its lists, then its detail fields hidden).
class PestanaPagosVentaFutura final : public IPestanaVentaFutura {
public:
    explicit PestanaPagosVentaFutura(frmCajaFacturacionPagos& ventana)
        : pagina_(new PestanaPagosCuenta(ventana.Factura().acceso))
    {
    }
    PestanaPagosVentaFutura(const PestanaPagosVentaFutura&) = delete;
    PestanaPagosVentaFutura& operator=(const PestanaPagosVentaFutura&) = delete;

    // The window's tab control owns the page once it takes it.
    QWidget* Pagina() override { return pagina_; }
    void Cargar(EtapaCargaVentaFutura etapa) override
    {
        if (etapa == EtapaCargaVentaFutura::Listas)
            pagina_->LlenarCombos();
        else if (etapa == EtapaCargaVentaFutura::Final)
            pagina_->OcultarDatosPago();
    }
    PestanaPagosCuenta* Pestana() const { return pagina_; }

private:
    PestanaPagosCuenta* pagina_;
};

} // namespace

void RegistrarPagosCuenta()
{
    RegistrarTrabajosPagosCuenta();
    RegistrarTicketPagoGuardado();
    EstablecerPestanaVentaFutura(PestanaVentaFutura::PagosACuenta, [](frmCajaFacturacionPagos& ventana) {
        return std::make_unique<PestanaPagosVentaFutura>(ventana);
    });
    EstablecerAnulacionDocumentoVentaFutura(
        [](QWidget* padre, int iTipo) { AnularTransaccionCtaCte(iTipo, {}, {}, padre); });
    Ventanas().ConsultasCtaCte = [](QWidget* padre) { MostrarConsCtaCteCliente(padre); };
}

PestanaPagosCuenta* PestanaPagosDe(frmCajaFacturacionPagos& ventana)
{
    auto* p = dynamic_cast<PestanaPagosVentaFutura*>(ventana.Pestana(PestanaVentaFutura::PagosACuenta));
    return p ? p->Pestana() : nullptr;
}

} // namespace teskpos
