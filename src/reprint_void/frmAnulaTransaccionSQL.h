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
#include <QDialog>
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/anulacion_servidor.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace teskpos {

class frmAnulaTransaccionSQL final : public QDialog {
    Q_OBJECT
public:
    explicit frmAnulaTransaccionSQL(QWidget* parent = nullptr);
    frmAnulaTransaccionSQL(const frmAnulaTransaccionSQL&) = delete;
    frmAnulaTransaccionSQL& operator=(const frmAnulaTransaccionSQL&) = delete;

    AccesoSupervisor acceso;

    void MuestraTransaccion();
    void CapturaTipoCambio();
    void BuscarDocumento();
    void Busca_operparalela();
    void Busca_operacion();

    void cmdAnular_Click();

    const std::optional<TransaccionServidor>& Transaccion() const { return cargada_; }
    QString TextoVista() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CargarTransaccion();
    void chkAlterno_Click();
    void Llenar(const DocumentoServidor& d);
    void Vaciar();
    bool ModoPago() const;

    std::optional<TransaccionServidor> cargada_;
    PartesVistaAnulacion partes_;
    double nTipoCambio_ = 0;
    bool bCargando_ = false;

    QLineEdit* txtSerie_ = nullptr;
    QLineEdit* txtNumero_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
    QCheckBox* chkAlterno_ = nullptr;
    QLineEdit* txtTransaccion_ = nullptr;
    QPlainTextEdit* txtTexto_ = nullptr;
    QPushButton* cmdAnular_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    QLineEdit* txttipo_ = nullptr;
    QLineEdit* txtsupervisor_ = nullptr;
};

// Shows the window modal (nothing in the program opens it).
void MostrarAnulaTransaccionSQL(QWidget* padre);

} // namespace teskpos
