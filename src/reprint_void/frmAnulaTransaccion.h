#pragma once
// "Anula Transacción": voids one transaction of the open period. Unticked, the
// check box "&O/C, NC , PADE,  PADV" means sales (facturas and boletas); ticked,
// parallel operations (O/C, N/C, PADE, PADV).
//
// The window opens on the latest sale (silently empty when it has been voided or
// belongs to a closed period); ticking the box loads the latest live parallel
// operation; "&Buscar", Enter in the series or number box, or leaving a number
// box that holds a number, search by series and number. A loaded transaction is
// shown as a ticket preview; "&Anular" asks a supervisor and records the void of
// the transaction that was loaded and checked (anulacion.h) - never of what the
// boxes say afterwards. A refused load leaves nothing to void and disables
// "&Anular" until a search loads a transaction again.
#include <QDialog>
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/transaccion.h"
#include "reprint_void/vista_anulacion.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace teskpos {

class frmAnulaTransaccion final : public QDialog {
    Q_OBJECT
public:
    explicit frmAnulaTransaccion(QWidget* parent = nullptr);
    frmAnulaTransaccion(const frmAnulaTransaccion&) = delete;
    frmAnulaTransaccion& operator=(const frmAnulaTransaccion&) = delete;

    // bAcceso and txtsupervisor, written by the supervisor authorisation.
    AccesoSupervisor acceso;

    void MuestraTransaccion();
    void CapturaTipoCambio();
    void BuscarDocumento();
    void Busca_operparalela();
    void Busca_operacion();

    void cmdAnular_Click();

    // What the window holds, for the tests.
    const std::optional<TransaccionCargada>& Transaccion() const { return cargada_; }
    const PartesVistaAnulacion& Partes() const { return partes_; }
    QString TextoVista() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CargarTransaccion();
    void chkAlterno_Click();
    // Fills the boxes from a document found and loads its transaction.
    void Llenar(const QString& tipo, const QString& serie, qint64 numero, qint64 codigo);
    // Nothing loaded: no preview, no code, nothing to void.
    void Vaciar();

    std::optional<TransaccionCargada> cargada_;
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

} // namespace teskpos
