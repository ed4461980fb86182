#pragma once
// "Anular Documento": the void of an advance factura or boleta (opened from the
// invoice tab with its kind, the series and number typed here) or of a payment
// (opened from the payments tab with the payment of the row selected: its series
// and number shown, its back-office row loaded and checked as it opens).
// anulacion_ctacte.h does the work.
//
// Once a document is loaded and has passed its checks, its series and number
// boxes and "Cargar Doc." are locked: "Aceptar" voids that document and no other.
// A refusal of the checks shows its message and closes the window (a payment
// refused while the window opens never shows it). "Aceptar" asks "Esta seguro de
// anular el documento?" (Yes by default) and a supervisor; No or a refused
// supervisor leave the window open; any void attempt past them closes it.
#include <QDialog>
#include <optional>

#include "advance_sales/payments/anulacion_ctacte.h"
#include "core/frmAutorizarOperacion.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace teskpos {

class frmAnularTransaccionCtaCte final : public QDialog {
    Q_OBJECT
public:
    // `iTipo`: 0 FADE, 1 BADE, 2 a payment (`sNroSerie`, `sNroDoc`).
    frmAnularTransaccionCtaCte(int iTipo, const QString& sNroSerie = {}, const QString& sNroDoc = {},
                               QWidget* parent = nullptr);
    // A payment by its back-office row `nIdPago` (a row of the payments grid).
    frmAnularTransaccionCtaCte(const QString& sNroSerie, const QString& sNroDoc, qint64 nIdPago,
                               QWidget* parent = nullptr);
    frmAnularTransaccionCtaCte(const frmAnularTransaccionCtaCte&) = delete;
    frmAnularTransaccionCtaCte& operator=(const frmAnularTransaccionCtaCte&) = delete;

    const int iTipo;
    const QString sNroSerie;
    const QString sNroDoc;
    const qint64 nIdPago = 0;
    AccesoSupervisor acceso; // bAcceso, txtsupervisor

    // False when a refusal ended the opening: the window is not to be shown.
    bool Abierta() const { return bAbierta_; }
    const std::optional<DocumentoCtaCte>& Cargado() const { return cargado_; }
    const AnulacionCtaCte& Resultado() const { return resultado_; }

    void cmdCargar_Click();
    void cmdAceptar_Click();

private:
    frmAnularTransaccionCtaCte(int iTipo, const QString& sNroSerie, const QString& sNroDoc, qint64 nIdPago,
                               QWidget* parent);
    void LlenarTiposDocumento();
    void CargarDocumento(int tipo, const QString& serie, const QString& numero);
    bool ValidaAnulacion();
    void Desligar();

    bool bAbierta_ = true;
    std::optional<DocumentoCtaCte> cargado_;
    AnulacionCtaCte resultado_;
    QComboBox* cboTipoDocumento_ = nullptr;
    QLineEdit* txtSerie_ = nullptr;
    QLineEdit* txtNumero_ = nullptr;
    QPushButton* cmdCargar_ = nullptr;
    QTableWidget* dgdDetalle_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    QLineEdit* txtsupervisor_ = nullptr;
};

// Opens the dialog modal (unless a refusal ended its opening). True when a void
// was made.
bool AnularTransaccionCtaCte(int iTipo, const QString& sNroSerie, const QString& sNroDoc, QWidget* padre);
// The same for the payment of back-office row `nIdPago`.
bool AnularPagoCtaCte(const QString& sNroSerie, const QString& sNroDoc, qint64 nIdPago, QWidget* padre);

} // namespace teskpos
