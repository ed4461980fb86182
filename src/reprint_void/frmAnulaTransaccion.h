#pragma once
// "Anula Transacción": voids one transaction of the open period. Unticked, the
// check box "&O/C, NC , PADE,  PADV" means sales (facturas and boletas); ticked,
// parallel operations (O/C, N/C, PADE, PADV).
//
// The window opens on the latest sale (silently empty when it has been voided or
// belongs to a closed period); ticking the box loads the latest live parallel
// operation; "&Buscar", Enter in the series or number box, or leaving a number
// box that holds a number, search by series and number. A loaded transaction is
// shown as a ticket preview; "&Anular" refuses at once what cannot be voided yet
// (a payment on account still owed to the back office), else asks a supervisor and
// records the void of the transaction that was loaded and checked (anulacion.h) -
// never of what the boxes say afterwards. A refused load leaves nothing to void
// and disables "&Anular" until a search loads a transaction again.
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/transaccion.h"
#include "reprint_void/ventana_documento.h"
#include "reprint_void/vista_anulacion.h"

namespace teskpos {

class frmAnulaTransaccion final : public VentanaDocumento {
    Q_OBJECT
public:
    explicit frmAnulaTransaccion(QWidget* parent = nullptr);

    // bAcceso and txtsupervisor, written by the supervisor authorisation.
    AccesoSupervisor acceso;

    void MuestraTransaccion() override;
    void cmdAnular_Click();

    // What the window holds, for the tests.
    const std::optional<TransaccionCargada>& Transaccion() const { return cargada_; }
    const PartesVistaAnulacion& Partes() const { return partes_; }

protected:
    DocumentosHallados UltimaVenta() override;
    DocumentosHallados UltimaParalela() override;
    DocumentosHallados Buscar(const FiltroDocumento& filtro) override;
    bool Cargar(qint64 codigo) override;
    void Olvidar() override;
    std::optional<QString> FechaCargada() const override;
    void TrasBusqueda(bool bUnico) override;

private:
    std::optional<TransaccionCargada> cargada_;
    PartesVistaAnulacion partes_;
};

} // namespace teskpos
