#pragma once
// The "Pagos a Cuenta" tab of the advance-sale window as one widget: its three
// frames with the controls named as the window names them, and its handlers. The
// window puts it on its tab 1 and gives it what belongs to the window: the
// supervisor grant (bAcceso, txtsupervisor) and, for a liquidation in progress,
// its document code box (txtTXL(0)) and its reload (RecargarLiquidacion).
//
//   "Datos de la Boleta/Factura"  cboTipoDocumento1, cmdBuscarDocumento ("..."),
//                                 lblNroDocumento2, lblMoneda, lblSaldoSoles,
//                                 lblSaldoDolares, lblDetraccion, cmdActualizarDetracc
//   "Registro de Pago:"           dcbFormaPago, DTPFechaPago, cboMoneda1,
//                                 txtMontoSoles, txtMontoDolares, the detail fields
//                                 (dcbTarjeta, dcbBanco, txtNroCertificadoRetencion,
//                                 txtNroDepositoDetraccion, txtNroCuenta,
//                                 txtNroOperacion, chkEsDetraccion), cmdBoton0 to 3
//                                 ("&Nuevo", "&Modific.", "&Eliminar", "&Grabar")
//   "Pagos Realizados"            dgdPagos (this desk's payments still owed to
//                                 the back office listed too, their "Estado"
//                                 kEstadoPagoPendiente), cmdAnularTransaccionPag
//                                 ("Anular Pago")
//
// The work is in pagos_cuenta.h (what is shown, the checks), registro_pago.h (the
// recording) and the pickers and the void dialog; the widget reads its controls
// into EntradaPago and writes the answers back.
#include <QWidget>
#include <array>
#include <functional>

#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/frmAutorizarOperacion.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace teskpos {

class PestanaPagosCuenta final : public QWidget {
    Q_OBJECT
public:
    explicit PestanaPagosCuenta(AccesoSupervisor& acceso, QWidget* parent = nullptr);
    PestanaPagosCuenta(const PestanaPagosCuenta&) = delete;
    PestanaPagosCuenta& operator=(const PestanaPagosCuenta&) = delete;

    // The document being paid (the window's P_ values).
    DocumentoPago P;

    // What the window gives: its liquidation tab's document code (txtTXL(0)) and
    // that tab's reload, run after a payment while a code is there.
    std::function<QString()> codigoLiquidacion;
    std::function<void()> recargarLiquidacion;

    // The window's load: the lists (FADE/BADE, SOLES/DOLARES and the back office's
    // forms of payment, banks and card types), then the detail fields hidden (as
    // a new tab already has them).
    void LlenarCombos();
    void LlenarCombos(const ListasPagos& listas);
    void OcultarDatosPago();

    // The public methods the pickers and the liquidation tab call.
    void LimpiarPagos();
    void CargarPagos(const DocumentoPago& documento);
    void CargarPagos_DesdeLiq(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc,
                              const QString& moneda = {});

    // The tab's inputs as they stand.
    EntradaPago Entrada() const;
    // What the last "&Grabar" recorded (nothing when its checks refused it).
    const ResultadoPagoCuenta& UltimoPago() const { return ultimoPago_; }

    // Handlers (the buttons call them; tests may too).
    void cmdBuscarDocumento_Click();
    void cmdBoton_Click(int indice);
    void cmdAnularTransaccionPag_Click();
    void cmdActualizarDetracc_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Mostrar(const CargaPagos& carga);
    void AnchoColumnaEstado();
    void cboMoneda1_Click();
    void txtMontoSoles_Change();
    void txtMontoDolares_Change();
    void dcbFormaPago_Change();
    void dcbBanco_Click();
    void Aplicar(const EfectoFormaPago& efecto);
    void Enfocar(const QString& control);

    AccesoSupervisor& acceso_;
    DocumentoPago ultimaCarga_; // the last-load record
    std::vector<FilaPago> pagos_; // the rows dgdPagos lists
    ResultadoPagoCuenta ultimoPago_;

    QComboBox* cboTipoDocumento1_ = nullptr;
    QPushButton* cmdBuscarDocumento_ = nullptr;
    QLabel* lblNroDocumento2_ = nullptr;
    QLabel* lblMoneda_ = nullptr;
    QLabel* lblSaldoSoles_ = nullptr;
    QLabel* lblSaldoDolares_ = nullptr;
    QLabel* lblDetraccion_ = nullptr;
    QPushButton* cmdActualizarDetracc_ = nullptr;

    QComboBox* dcbFormaPago_ = nullptr;
    QDateEdit* DTPFechaPago_ = nullptr;
    QComboBox* cboMoneda1_ = nullptr;
    QLineEdit* txtMontoSoles_ = nullptr;
    QLineEdit* txtMontoDolares_ = nullptr;
    QLabel* lblTipoTarjeta_ = nullptr;
    QComboBox* dcbTarjeta_ = nullptr;
    QLabel* lblBanco_ = nullptr;
    QComboBox* dcbBanco_ = nullptr;
    QLabel* lblCertificadoRetencion_ = nullptr;
    QLineEdit* txtNroCertificadoRetencion_ = nullptr;
    QLabel* lblDepositoDetraccion_ = nullptr;
    QLineEdit* txtNroDepositoDetraccion_ = nullptr;
    QLabel* lblNroCuenta_ = nullptr;
    QLineEdit* txtNroCuenta_ = nullptr;
    QLabel* lblNroOperacion_ = nullptr;
    QLineEdit* txtNroOperacion_ = nullptr;
    QCheckBox* chkEsDetraccion_ = nullptr;
    std::array<QPushButton*, 4> cmdBoton_{};

    QTableWidget* dgdPagos_ = nullptr;
    QPushButton* cmdAnularTransaccionPag_ = nullptr;
};

} // namespace teskpos
