#pragma once
// " Caja Registradora - Versión FULL ": the grid sales screen. The cashier picks a
// sale kind, enters the lines in the product grid, names the customer by loyalty
// card, takes cash and change (or splits the amount over card vouchers) and
// records the operation with AC/TC (Ctrl+Enter).
//
// The operation on the screen lives in a VentaFull (venta_full.h) that the
// window shows and that the record commands hand to RegistrarOperacion
// (registro_full.h); the work is done by plain functions: the totals and the
// checks (venta_full.h), the lines (lineas_full.h), the liquidation lists
// (liquidacion_full.h) and the card split (voucher.h). The customer frame and the
// grid's glue are shared with the advance-sale window (sales/comun/ventana_venta.h).
// Every command (AC/TC, "&VOUCHER", the others) first completes a cell being
// edited, whatever key or button started it.
//
// Sale kinds and their screen modes: EFECTIVO (cash frame, product grid),
// VOUCHER (product grid; AC/TC asks for the card split), O/C (cash frame), N/C
// (the advance document frame), PADE and PADV (tab "Pago Adelantado" with the
// advance-payment frame), LIQPAD (tab " Liquidación de Pago - N/C", the cash
// frame and "&VOUCHER"), "ANULAR TRANSACCION" and "RECAUDACION - PAGO" (they open
// their windows and come back to EFECTIVO).
//
// The window sees every key before the control that has the focus (the table
// of keys is in TeclaVentana). Space goes back to the quick screen, but not from
// a box the cashier types into (it types a blank there). Escape cancels the edit
// of a grid cell and does nothing else: the window closes with "&Salir", Alt+F4
// and its close box. Only a character typed into the cash box in soles (not Tab,
// not Escape) keeps the cash the cashier typed from being proposed again.
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "sales/comun/ventana_venta.h"
#include "sales/full/lineas_full.h"
#include "sales/full/venta_full.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace teskpos {

class VistaLineas;
struct TraspasoVentaFull;

class frmCajaRegistradoraFull final : public QDialog {
    Q_OBJECT
public:
    explicit frmCajaRegistradoraFull(QWidget* parent = nullptr);
    ~frmCajaRegistradoraFull() override;
    frmCajaRegistradoraFull(const frmCajaRegistradoraFull&) = delete;
    frmCajaRegistradoraFull& operator=(const frmCajaRegistradoraFull&) = delete;

    // The operation on the screen.
    VentaFull& Venta() { return venta_; }
    const VentaFull& Venta() const { return venta_; }
    int iTipoVenta() const { return venta_.iTipoVenta; }

    // True while lines handed over by the quick screen wait for Inicio.
    bool bSincronizaPantalla = false;

    // False when the load stopped (a system date before the last operation).
    bool CargaCompleta() const { return cargaCompleta_; }

    // Resets the window for a new operation (or binds a handed-over sale).
    void Inicio();
    // The sale of the quick screen: its lines, card, name and kind; Inicio binds it.
    void RecibirTraspaso(const TraspasoVentaFull& traspaso);
    // Totals of the lines, then cash and change; the boxes show them.
    void CalculaTotales();

    // The commands: 0 "&Cancelar ", 1 "Caja &Registradora", 2 "&AC/TC", 3 "&Salir",
    // 4 "&Imprimir Tickets".
    void cmdTecla_Click(int Index);
    // "&VOUCHER" of the LIQPAD mode.
    void cmdVoucher_Click();
    // "+" of a liquidation list (the lookup calls it too while it is open).
    void CmdAdd_Click(int Index);
    void CmdDel_Click(int Index);
    void cmdTXL_Click(int Index);
    // The advance-payment lookup.
    void cmdBuscaPago_Click();
    // "A&dicionar" and "E&liminar" of the grid.
    void CmdAddArt_Click();
    void CmdDelArt_Click();
    // The grid's lookup button (column 4).
    void BotonCelda(int columna);
    // The customer search (".F2.", F2).
    void txtBuscaCliente_Click();
    // The card lookup (Enter in the card box).
    void BuscaTarjeta();
    // The sales document that completes the recorded LIQPAD `cOperCode`.
    void CargarProductosLiquidacion(qint64 cOperCode);

    // What the checks before recording read of the screen.
    VistaVenta Vista() const;
    int PestanaActiva() const;

    // The kind list as it stands.
    QStringList EntradasTipoVenta() const;
    int EntradaTipoVenta() const;
    // Selects an entry as the cashier would (its screen mode follows).
    void SeleccionarTipoVenta(int indice);

    // The window open from the quick screen's hand-over (modeless), if any.
    static frmCajaRegistradoraFull* Abierta();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void ConstruirVentana();
    void Form_Load();
    bool GuardiaFecha(bool bEnComando);
    void LlenarTiposVenta();
    void LlenarLocales();
    void cboTipoVenta_Click();
    void AplicarModo(int tipo);
    void cmdCambio_Click();
    void IrACajaRapida();
    void AcTc();
    bool Validar();
    // Records the operation; with `pagar`, from the command on (its payment step
    // inside the recording: RegistrarOperacionConPago).
    void Registrar(const std::function<bool(VentaFull&)>& pagar = {});
    void TrasRegistrar(const struct ResultadoRegistroFull& r);
    bool PreguntaLiquidacion();
    bool TeclaVentana(QKeyEvent* tecla);

    // The boxes and the struct.
    void Mostrar();
    void MostrarListas();
    void EnlazarCaja(QLineEdit* caja, QString VentaFull::* campo);
    void CajaMontoEntra(QLineEdit* caja);
    bool CajaMontoSale(QLineEdit* caja);
    void Editable(QLineEdit* caja, bool bEditable);

    // Customer.
    void BuscaClienteLocal(int sitio);
    void SitioCambiado();
    void SeleccionarSitio(int idLocal);
    int SitioSeleccionado() const;

    VentaFull venta_;
    bool cargaCompleta_ = false;
    bool bEfectivoBloqueado_ = false;
    bool bActualizando_ = false;
    bool bBuscarPago_ = false; // a check asked for the advance document: searched once the recording ended
    QString textoAlEntrar_;

    VistaLineas* grilla_ = nullptr;
    std::unique_ptr<GrillaVenta> lineas_;

    // " Datos de la Caja ", " Datos de la Venta ", " Datos del Cliente ".
    QLineEdit* txtCajero_ = nullptr;
    QLineEdit* txtCaja_ = nullptr;
    QLineEdit* txtTurno_ = nullptr;
    QLineEdit* txtRUC_ = nullptr;
    QComboBox* cboTipoVenta_ = nullptr;
    QLineEdit* txtTC_ = nullptr;
    MarcoCliente cliente_;

    // The tabs.
    QTabWidget* SSTab1_ = nullptr;
    std::array<QWidget*, 3> pestanas_{};
    QTableView* TDBGrid1_ = nullptr;
    QPushButton* CmdAddArt_ = nullptr;
    QPushButton* CmdDelArt_ = nullptr;
    QPushButton* cmdPagoAdelantado_ = nullptr;
    QLineEdit* txtTX_ = nullptr;
    QLineEdit* txtGlosa_ = nullptr;
    std::array<QLineEdit*, 2> txtTXL_{};
    std::array<QPushButton*, 2> cmdTXL_{};
    std::array<QPushButton*, 2> CmdAdd_{};
    std::array<QPushButton*, 2> CmdDel_{};
    std::array<QTreeWidget*, 2> lvwTX_{};
    QLineEdit* txtTotalPA_ = nullptr;
    QLineEdit* txtTotalNC_ = nullptr;

    // The frames beside the tabs.
    QGroupBox* frapade_ = nullptr;
    QLineEdit* txtPADE_ = nullptr;
    QLineEdit* txtGlosa1_ = nullptr;
    QLineEdit* txtimportepago_ = nullptr;
    QLabel* Label26_ = nullptr;
    QPushButton* cmdBuscaPago_ = nullptr;
    QGroupBox* fraPagoAdelantado_ = nullptr;
    QLineEdit* txtPagoAdelantado_ = nullptr;
    QLineEdit* txtPADEDolares_ = nullptr;
    QGroupBox* frmVuelto_ = nullptr;
    QLineEdit* txtEfectivoSoles_ = nullptr;
    QLineEdit* txtEfectivoDolares_ = nullptr;
    QLineEdit* txtVueltoSoles_ = nullptr;
    QLineEdit* txtVueltoDolares_ = nullptr;
    QGroupBox* fraTotal_ = nullptr;
    QLineEdit* txtSoles_ = nullptr;
    QLineEdit* txtDolares_ = nullptr;

    // The commands.
    std::array<QPushButton*, 5> cmdTecla_{};
    QPushButton* cmdVoucher_ = nullptr;
    QPushButton* cmdCambio_ = nullptr;

    // The boxes shown from the struct.
    std::vector<std::pair<QLineEdit*, QString VentaFull::*>> cajas_;
};

// Windows this screen opens that other parts of the program provide: the void
// window ("ANULAR TRANSACCION") and the reprint window ("&Imprimir Tickets",
// given the customer's site), the entries AnulaTransaccion and Reimpresion of
// mainwin/ventanas.h, which these set. Until they are installed the screen says
// they are not available.
void EstablecerVentanaAnulaTransaccion(std::function<void(QWidget* padre)> abrir);
void EstablecerVentanaReimpresion(std::function<void(QWidget* padre, const QString& idLocal)> abrir);

// Opens the screen modal (the main window's "Caja Registradora (Versión Full)").
void MostrarCajaRegistradoraFull(QWidget* padre);
// The quick screen's hand-over: the screen opens modeless with the sale.
void AbrirCajaFullConTraspaso(const TraspasoVentaFull& traspaso);
// Makes the main window and the quick screen open this screen.
void RegistrarCajaFull();

} // namespace teskpos
