#pragma once
// "Anula Transacción" for documents kept on the back office: an invoice or receipt
// of this desk (anulacion_servidor.h). It opens on the latest live one of the desk;
// "&Buscar", Enter in the series or number box, or leaving a number box that holds
// a number, search by series and number. "&Anular" refuses a document that still
// has live payments, asks a supervisor, has the back office void it and prints
// the "TRANSACCION ANULADA" printout.
//
// The window also carries the payment mode of its hidden check box ("PADE, PADV"):
// nothing in the program shows or ticks it, so the window works on invoices and
// receipts; the payment mode is there for the day something offers it.
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/anulacion_servidor.h"
#include "reprint_void/ventana_documento.h"

namespace teskpos {

class frmAnulaTransaccionSQL final : public VentanaDocumento {
    Q_OBJECT
public:
    explicit frmAnulaTransaccionSQL(QWidget* parent = nullptr);

    AccesoSupervisor acceso;

    void MuestraTransaccion() override;
    void cmdAnular_Click();

    const std::optional<TransaccionServidor>& Transaccion() const { return cargada_; }

protected:
    DocumentosHallados UltimaVenta() override;
    DocumentosHallados UltimaParalela() override;
    DocumentosHallados Buscar(const FiltroDocumento& filtro) override;
    bool Cargar(qint64 codigo) override;
    void Olvidar() override;
    std::optional<QString> FechaCargada() const override;
    void TrasBusqueda(bool bUnico) override;

private:
    std::optional<TransaccionServidor> cargada_;
    PartesVistaAnulacion partes_;
};

// Shows the window modal (nothing in the program opens it).
void MostrarAnulaTransaccionSQL(QWidget* padre);

} // namespace teskpos
