#pragma once
// "Pago en Efectivo": the cash handed over for a quick sale with change, in soles,
// in dollars or both, and the change, part of which may be given in dollars. The
// arithmetic is vuelto.h; the window moves texts between its boxes and it.
//
// The caller (the recording of a quick sale) opens it modal on the sale total and
// reads the result once it has closed:
//
//     const ResultadoVuelto r = frmVuelto::PagoEnEfectivo(iTotalVenta, iTipoVenta, this);
//     if (!r.bVuelto) return;           // cancelled: nothing is recorded
//     iEfectivo = r.iEfectivo; ...
//
// Keys: the dialog sees them before the focused control. Ctrl+Enter confirms
// from anywhere. In an editable box it counts the amount being typed (that box's
// computation runs first) while some cash is given; with no cash in soles nor in
// dollars it confirms without computing, which is an exact payment. Escape
// cancels; Enter in an editable box runs that box's leave handling at once.
//
// An editable box left with a text that is no amount is refused with "Ingrese un
// monto válido.": the boxes show again what they held and the focus goes back to
// that box.
#include <QDialog>

#include "sales/quick/vuelto.h"

class QLineEdit;
class QPushButton;

namespace teskpos {

class frmVuelto final : public QDialog {
    Q_OBJECT
public:
    // Loads the boxes from the sale total at the rate of the day (pnTipoCambio).
    frmVuelto(double iTotalVenta, int iTipoVenta, QWidget* parent = nullptr);
    frmVuelto(const frmVuelto&) = delete;
    frmVuelto& operator=(const frmVuelto&) = delete;

    // Opens a new dialog modal and returns what it gave (bVuelto false when it was
    // cancelled).
    static ResultadoVuelto PagoEnEfectivo(double iTotalVenta, int iTipoVenta, QWidget* parent = nullptr);

    // The sale kind the caller gave; the dialog does not depend on it.
    int iTipoVenta() const { return iTipoVenta_; }
    // After exec(): the amounts when accepted, bVuelto false otherwise.
    const ResultadoVuelto& Resultado() const { return resultado_; }

    // Recomputes the boxes.
    void CalculoVuelto();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private slots:
    void cmdCalcular_Click();
    void cmdAceptar_Click();
    void cmdSalir_Click();

private:
    void LeerCajas();
    void EscribirCajas();
    // The leave handling of an editable box; false when it was refused.
    bool SalirDe(QLineEdit* caja);
    // After a refusal: the boxes as they were before, the focus on the box at fault.
    void Rechazar(const CajasVuelto& previas);
    QLineEdit* Caja(CajaVuelto caja) const;
    void VolverAEfectivo();
    void Enfocar(QLineEdit* caja);
    void Confirmar();
    // Runs a step of the window, showing the description of an error.
    template <typename F> void Proteger(F&& paso);

    const int iTipoVenta_;
    const double pnTipoCambio_;
    CajasVuelto cajas_;
    ResultadoVuelto resultado_;
    bool bRegresando_ = false;
    bool bCerrando_ = false;
    bool bSalidaRechazada_ = false; // the last leave handling was refused

    QLineEdit* txtTotal_ = nullptr;
    QLineEdit* txtTotalDolares_ = nullptr;
    QLineEdit* txtEfectivo_ = nullptr;
    QLineEdit* txtEfectivoDolares_ = nullptr;
    QLineEdit* txtVueltoDolares_ = nullptr;
    QLineEdit* txtVuelto_ = nullptr;
    QPushButton* cmdCalcular_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace teskpos
