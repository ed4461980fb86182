#pragma once
// A tab of the advance-sale window whose page is one widget, made when the window
// asks for it (the consumption note, the liquidation). The window's tab control
// owns the page; this adaptor, which the window holds, passes the window's load
// steps on to the page's Cargar(etapa) while the page lives. A tab that does more
// (its focus rule, its keys) derives from it.
#include <QPointer>

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"

namespace teskpos {

template <class TPagina>
class PestanaDePagina : public IPestanaVentaFutura {
public:
    explicit PestanaDePagina(frmCajaFacturacionPagos& ventana)
        : ventana_(ventana)
    {
    }

    QWidget* Pagina() override
    {
        pagina_ = new TPagina(ventana_);
        return pagina_;
    }
    void Cargar(EtapaCargaVentaFutura etapa) override
    {
        if (pagina_)
            pagina_->Cargar(etapa);
    }

protected:
    frmCajaFacturacionPagos& ventana_;
    QPointer<TPagina> pagina_;
};

} // namespace teskpos
